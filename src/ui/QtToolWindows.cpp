// Panes over the tool bar and modal command dialogs, made from the core's templates.
#include "ui/QtToolWindows.h"

#include <QApplication>
#include <QMainWindow>

#include "app/MainFrameWindow.h"
#include "commands/CommandPane.h"
#include "dialogs/COptionsDialog.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "ui/OptionsDialogWindow.h"
#include "ui/QtCoordinateBar.h"
#include "ui/QtToolGroups.h"
#include "ui/QtToolbox.h"
#include "ui/TemplateWindow.h"

// Carries requests of the program's core to the Qt windows that serve them: command panes,
// coordinate bars, tool groups and modal dialogs. A pane whose template has no title is placed
// over the tool bar. CreateControlBars sets up the tool group forms that ShowFrameBar and
// EnableToolboxes later reach through the frame. A modal dialog has its window attached before
// OnInitDialog and detached once the window is destroyed.
PaneWindow* QtToolWindows::CreatePaneWindow(PaneWindowOwner& owner, const DialogTemplate& tmpl)
{
    QWidget* main = m_mainWindow();
    if (!main)
        return nullptr;
    auto* pane = new PaneWidget(main, owner, tmpl);
    if (!tmpl.title || !*tmpl.title)
        PlaceOverToolbar(main, pane);
    return pane;
}

void QtToolWindows::PositionCommandPane()
{
    CMainFrame* frame = GetMainFrame();
    CTarvDoc* doc = frame ? frame->GetActiveChildDoc() : nullptr;
    if (!doc || !doc->commandPane)
        return;
    // The cast gives null for a missing window or one of another kind, which is then left where it
    // is.
    if (auto* pane = dynamic_cast<PaneWidget*>(doc->commandPane->Window()))
        PlaceOverToolbar(m_mainWindow(), pane);
}

void QtToolWindows::ShowCoordinates(CTarvView& view, const double xyz[3])
{
    if (CoordinateBar* bar = FindCoordinateBar(m_mainWindow()))
        bar->ShowValues(6001, xyz, view.typedFlags);
}

void QtToolWindows::ShowOffsets(CTarvView& view, const double dxyz[3])
{
    if (CoordinateBar* bar = FindCoordinateBar(m_mainWindow()))
        bar->ShowValues(6004, dxyz, view.typedFlags);
}

// Gives false and leaves the point alone when there is no coordinate bar; otherwise the bar
// decides.
bool QtToolWindows::ApplyTypedCoordinates(CTarvView& view, PointRecord& w)
{
    CoordinateBar* bar = FindCoordinateBar(m_mainWindow());
    return bar && bar->ApplyTyped(view, w);
}

void QtToolWindows::CreateControlBars()
{
    auto* main = qobject_cast<QMainWindow*>(m_mainWindow());
    CMainFrame* frame = GetMainFrame();
    if (!main || !frame)
        return;
    // Forms already under the main window are used again, so a second call does not add another
    // set with its own idle timer.
    auto* forms = main->findChild<QtToolGroupForms*>();
    if (!forms)
        forms = new QtToolGroupForms(*main, *frame);
    // The forms are registered first so that the frame has them while it creates the bars.
    frame->SetToolGroupForms(forms);
    frame->CreateControlBars();
}

void QtToolWindows::ShowFrameBar(FrameBar bar, bool show)
{
    CMainFrame* frame = GetMainFrame();
    // Any value other than WideCoordBar selects the narrow bar.
    if (ToolGroupForms* forms = frame ? frame->GetToolGroupForms() : nullptr)
        forms->ShowFixedBar(bar == FrameBar::WideCoordBar ? FixedBar::WideCoordBar
                                                          : FixedBar::NarrowCoordBar,
                            show);
}

void QtToolWindows::ShowToolboxes()
{
    if (CMainFrame* frame = GetMainFrame())
        frame->ShowToolboxes();
}

void QtToolWindows::HideToolboxes()
{
    if (CMainFrame* frame = GetMainFrame())
        frame->HideToolboxes();
}

void QtToolWindows::EnableToolboxes(bool enable)
{
    CMainFrame* frame = GetMainFrame();
    ToolGroupForms* forms = frame ? frame->GetToolGroupForms() : nullptr;
    if (!forms)
        return;
    // Only these four groups are switched; another one, such as Macro, keeps its state. EnableBox
    // also skips boxes that are not visible.
    for (ToolGroup g : {ToolGroup::Command, ToolGroup::View, ToolGroup::Color, ToolGroup::Material})
        forms->EnableBox(g, enable);
}

bool QtToolWindows::HoldsFocus()
{
    // Climbs from the focused widget through its parents, so focus in an edit field inside a pane
    // counts as the pane's.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (dynamic_cast<PaneWidget*>(w) || dynamic_cast<CTvToolbox*>(w) ||
            dynamic_cast<CoordinateBar*>(w))
            return true;
    return false;
}

int QtCommandDialogs::RunModal(PaneWindowOwner& dialog, const DialogTemplate& tmpl)
{
    QWidget* main = m_mainWindow();
    // Both the dialog's type and the template id must match to take this path; otherwise the
    // generic template window is used.
    if (auto* options = dynamic_cast<COptionsDialog*>(&dialog); options && tmpl.id == 4059)
        return RunOptionsDialog(main, *options);
    ModalTemplateDialog window(main, dialog, tmpl);
    // The lighting, view-parameter and move-to-layer dialogs have bitmap OK and Cancel.
    if (tmpl.id == 4014 || tmpl.id == 4005 || tmpl.id == 4074)
        UseBitmapButtons(*window.Controls());
    // The window is attached before OnInitDialog so that the dialog can reach it there. Size and
    // centring follow, since initialising may change the contents.
    dialog.AttachWindow(&window);
    dialog.OnInitDialog();
    window.adjustSize();
    if (main)
        CenterDialogOnWindow(&window, 0, main);
    const int result = window.exec();
    window.Destroy();
    // The window is a local that ends with this call while the dialog lives on, so the dialog must
    // not keep the pointer.
    dialog.AttachWindow(nullptr);
    return result;
}

int RunOptionsDialog(QWidget* main, COptionsDialog& dialog)
{
    OptionsDialogWindow window(main, dialog);
    dialog.AttachWindow(&window);
    dialog.OnInitDialog();
    window.adjustSize();
    if (main)
        CenterDialogOnWindow(&window, 0, main);
    const int result = window.exec();
    // Runs whatever the result was, while the window still exists and is attached.
    ResizeChangedToolboxes(dialog);
    window.Destroy();
    dialog.AttachWindow(nullptr);
    return result;
}
