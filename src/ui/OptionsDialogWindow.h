// The options dialog's window: two rows of owner-drawn tabs over eight stacked pages.
#pragma once

#include <array>

#include <QDialog>
#include <QPushButton>

#include "platform/PaneWindow.h"

class COptionsDialog;
class QStackedWidget;
class QHBoxLayout;
class TemplateControls;

// One tab: a push button the model draws (COptionsDialog::OnDrawItem).
class OptionsTabButton : public QPushButton {
    Q_OBJECT
public:
    OptionsTabButton(COptionsDialog& model, int id, QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    COptionsDialog& m_model;
    int m_id;
};

class OptionsDialogWindow : public QDialog, public PaneWindow {
    Q_OBJECT
public:
    OptionsDialogWindow(QWidget* parent, COptionsDialog& model);
    void ReadControls(ControlSet& controls) override;
    void WriteControls(const ControlSet& controls) override;
    void FocusControl(int id) override;
    bool HasFocus() const override;
    bool IsVisible() const override { return isVisible(); }
    void Show(bool show) override { setVisible(show); }
    void EndModal(int result) override { done(result); }
    void Destroy() override;
    void OpenPopup(PaneWindowOwner& popup, int besideControlId) override;
    QWidget* Control(int id) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SyncPages();
    COptionsDialog& m_model;
    std::array<OptionsTabButton*, 8> m_tabs{};
    QWidget* m_backRow = nullptr;
    QWidget* m_frontRow = nullptr;
    QStackedWidget* m_stack = nullptr;
    std::array<TemplateControls*, 8> m_pages{};
    TemplateControls* m_frame = nullptr;
    int m_rowsFor = -1;
    int m_focus = 0;
    bool m_syncing = false;
};

// The palette pop-up's window: 256 colour cells of 12 x 12 pixels; a click picks, a double
// click closes.
class PalettePopupWindow : public QWidget, public PaneWindow {
    Q_OBJECT
public:
    PalettePopupWindow(QWidget* owner, PaneWindowOwner& model);
    void ReadControls(ControlSet& controls) override;
    void WriteControls(const ControlSet& controls) override;
    void FocusControl(int) override {}
    bool HasFocus() const override { return hasFocus(); }
    bool IsVisible() const override { return isVisible(); }
    void Show(bool show) override { setVisible(show); }
    void Destroy() override;
    int Selection() const { return m_selection; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int CellAt(QPoint p) const;
    PaneWindowOwner* m_model;
    int m_selection = -1;
};

// The floating tool boxes whose column count the Toolbox page changed take it at once.
void ResizeChangedToolboxes(COptionsDialog& model);
// OK and Cancel as the bitmap buttons "OKU" and "CANCELU" of the image table.
void UseBitmapButtons(TemplateControls& controls);
