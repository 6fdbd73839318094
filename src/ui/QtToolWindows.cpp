// Panes over the tool bar and modal command dialogs, made from the core's templates.
#include "ui/QtToolWindows.h"

#include <QApplication>

#include "app/MainFrameWindow.h"
#include "commands/CommandPane.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "ui/TemplateWindow.h"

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
    if (auto* pane = dynamic_cast<PaneWidget*>(doc->commandPane->Window()))
        PlaceOverToolbar(m_mainWindow(), pane);
}

bool QtToolWindows::HoldsFocus()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (dynamic_cast<PaneWidget*>(w))
            return true;
    return false;
}

int QtCommandDialogs::RunModal(PaneWindowOwner& dialog, const DialogTemplate& tmpl)
{
    QWidget* main = m_mainWindow();
    ModalTemplateDialog window(main, dialog, tmpl);
    dialog.AttachWindow(&window);
    dialog.OnInitDialog();
    window.adjustSize();
    if (main)
        CenterDialogOnWindow(&window, 0, main);
    const int result = window.exec();
    window.Destroy();
    dialog.AttachWindow(nullptr);
    return result;
}
