// Windows laid out from the core's templates: the command panes over the tool bar, the
// modeless command dialogs in their place, and the modal command dialogs.
#pragma once

#include <QDialog>
#include <QMap>
#include <QSet>
#include <QWidget>

#include "platform/PaneWindow.h"

class QButtonGroup;

// The controls of one template, built into a host widget, read and written as plain values.
class TemplateControls : public QObject {
    Q_OBJECT
public:
    TemplateControls(QWidget* host, PaneWindowOwner& owner, const DialogTemplate& tmpl);
    void Read(ControlSet& controls) const;
    void Write(const ControlSet& controls);
    void Focus(int id);
    // The owner is gone: no further calls reach it.
    void Detach() { m_owner = nullptr; }
    QWidget* Control(int id) const { return m_widgets.value(id, nullptr); }
    PaneWindowOwner* Owner() const { return m_owner; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* MakeMicroScroll(QWidget* host, int id);
    QWidget* m_host;
    PaneWindowOwner* m_owner;
    QMap<int, QWidget*> m_widgets;
    QMap<QObject*, int> m_ids;
    QSet<int> m_textButtons; // plain push buttons, whose captions the model may change
    QList<QButtonGroup*> m_groups;
    bool m_writing = false;
};

// A frameless child of the main window (panes, the Cancel and save-view dialogs), or, for a
// template with a caption, a modeless tool window over it ("Textformat").
class PaneWidget : public QWidget, public PaneWindow {
    Q_OBJECT
public:
    PaneWidget(QWidget* mainWindow, PaneWindowOwner& owner, const DialogTemplate& tmpl);
    void ReadControls(ControlSet& controls) override { m_controls->Read(controls); }
    void WriteControls(const ControlSet& controls) override { m_controls->Write(controls); }
    void FocusControl(int id) override { m_controls->Focus(id); }
    bool HasFocus() const override;
    bool IsVisible() const override { return isVisible(); }
    void Show(bool show) override { setVisible(show); }
    void MoveOntoControl(PaneWindow& other, int controlId) override;
    void Destroy() override;
    TemplateControls* Controls() const { return m_controls; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TemplateControls* m_controls;
};

// A modal dialog with a caption.
class ModalTemplateDialog : public QDialog, public PaneWindow {
    Q_OBJECT
public:
    ModalTemplateDialog(QWidget* parent, PaneWindowOwner& owner, const DialogTemplate& tmpl);
    void ReadControls(ControlSet& controls) override { m_controls->Read(controls); }
    void WriteControls(const ControlSet& controls) override { m_controls->Write(controls); }
    void FocusControl(int id) override
    {
        m_focus = id;
        m_controls->Focus(id);
    }
    bool HasFocus() const override;
    bool IsVisible() const override { return isVisible(); }
    void Show(bool show) override { setVisible(show); }
    void EndModal(int result) override { done(result); }
    void Destroy() override { m_controls->Detach(); }
    TemplateControls* Controls() const { return m_controls; }

protected:
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    PaneWindowOwner& m_owner;
    TemplateControls* m_controls;
    int m_focus = 0; // the control the model gave the focus before the dialog showed
};

// The font of the templates ("MS Sans Serif" 8 points, as the font service maps it).
QFont TemplateFont();
// Puts a pane over the main tool bar (id 0xE800), or as a strip atop the client area while
// the main window has no tool bar.
void PlaceOverToolbar(QWidget* mainWindow, QWidget* pane);
