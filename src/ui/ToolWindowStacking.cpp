// Keeps the main window's floating tool windows above it whatever the window manager does.
#include "ui/ToolWindowStacking.h"

#include <QApplication>
#include <QEvent>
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
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::WindowActivate) && m_main &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == m_main)
        ScheduleRaise();
    return false;
}
