// Keeps the main window's floating tool windows above it whatever the window manager does.
#include "ui/ToolWindowStacking.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QTimer>

ToolWindowKeeper::ToolWindowKeeper(QWidget* mainWindow) : QObject(mainWindow), m_main(mainWindow)
{
    qApp->installEventFilter(this);
}

ToolWindowKeeper::~ToolWindowKeeper()
{
    qApp->removeEventFilter(this);
}

int ToolWindowKeeper::RaiseToolWindows()
{
    m_pending = false;
    if (!m_main)
        return 0;
    int raised = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == m_main || !w->isVisible() || w->windowType() != Qt::Tool)
            continue;
        QWidget* owner = w->parentWidget();
        if (!owner || owner->window() != m_main)
            continue;
        w->raise();
        ++raised;
    }
    m_raised += raised;
    return raised;
}

void ToolWindowKeeper::ScheduleRaise()
{
    if (m_pending)
        return;
    m_pending = true;
    // After the event: the window manager has raised the main window by then.
    QTimer::singleShot(0, this, [this] { RaiseToolWindows(); });
}

bool ToolWindowKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_main || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::WindowActivate:
    case QEvent::FocusIn:
        // A view taking the focus asks the window manager to activate the main window,
        // which raises it again without a new activation event.
        if (widget->window() == m_main)
            ScheduleRaise();
        break;
    case QEvent::WindowStateChange:
        // A drawing window maximised or restored by its title bar's buttons: the window
        // manager restacks the main window after the click that asked for it.
        if (widget != m_main && widget->window() == m_main)
            ScheduleRaise();
        break;
    case QEvent::Hide:
        // A menu of the main window closing hands it back the stacking order's top.
        if (qobject_cast<QMenu*>(widget) && widget->parentWidget() &&
            widget->parentWidget()->window() == m_main)
            ScheduleRaise();
        break;
    default:
        break;
    }
    return false;
}
