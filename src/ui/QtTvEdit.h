// The number field widget of bars, boxes, panes and dialogs over the core's CTvEdit.
#pragma once

#include <functional>
#include <string>

#include <QLineEdit>

#include "bars/CTvEdit.h"

class QtTvEdit : public QLineEdit, public CTvEditWindow {
public:
    // id is the control id the parent is told (message 10033) when typing ends.
    explicit QtTvEdit(int id, QWidget* parent = nullptr);

    int ControlId() const { return m_id; }
    CTvEdit& Field() { return m_edit; }
    // The parent's handler of message 10033; runs before the focus has moved on.
    void SetEditedHandler(std::function<void(int id)> handler) { m_edited = std::move(handler); }

    // Reads the field as CTvEdit::ReadNumber does, rewriting it.
    int ReadNumber(double min, double max, int wrap, double scale, double* value, int decimals)
    {
        return m_edit.ReadNumber(min, max, wrap, scale, value, decimals);
    }

    std::string GetFieldText() const override;
    void SetFieldText(const std::string& text) override;

    // Whether the field holds the keys of a box that otherwise never takes the focus.
    bool HasBorrowedFocus() const { return m_borrowed; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // A field in a floating box takes the keys while it is edited; Return or Esc gives them
    // back to the active view.
    void BorrowFocus();
    void GiveBackFocus();

    int m_id;
    CTvEdit m_edit;
    std::function<void(int)> m_edited;
    bool m_borrowed = false;
    QString m_before;
};
