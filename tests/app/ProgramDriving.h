// Driving the started program as the window system does: the first drawing's view made
// active, mouse moves, clicks, drags and the double click that ends a command.
#pragma once

#include <QApplication>
#include <QList>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "app/DrawingFrame.h"
#include "app/MainFrameWindow.h"
#include "app/TarvApplication.h"
#include "app/ViewWidget.h"

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons,
                      modifiers);
    QApplication::sendEvent(widget, &event);
}

inline void MoveAndClick(QWidget* canvas, QPoint pos,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    SendMouse(canvas, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, modifiers);
    SendMouse(canvas, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, modifiers);
    SendMouse(canvas, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, modifiers);
}

// The second press of a double click and its release.
inline void DoubleClickAt(QWidget* canvas, QPoint pos)
{
    SendMouse(canvas, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
    SendMouse(canvas, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

// The view of the first drawing frame of a started program, made the active one; null when
// the program opened no frame.
inline ViewWidget* ActivateFirstView(TarvApplication& program)
{
    QApplication::processEvents();
    const QList<QMdiSubWindow*> frames =
        program.Window()->MdiArea()->subWindowList(QMdiArea::CreationOrder);
    if (frames.isEmpty())
        return nullptr;
    program.Window()->MdiArea()->setActiveSubWindow(frames[0]);
    QApplication::processEvents();
    return static_cast<DrawingFrame*>(frames[0])->View();
}

// The program started without a file, its window shown and exposed, the first view active;
// null when any step fails.
inline ViewWidget* StartShownWithFirstView(TarvApplication& program)
{
    if (!program.Start(""))
        return nullptr;
    program.Window()->show();
    if (!QTest::qWaitForWindowExposed(program.Window()))
        return nullptr;
    return ActivateFirstView(program);
}

// The menu bar's popup of that title ("&Datei"), or null.
inline QMenu* FindPopup(QMenuBar* bar, const QString& title)
{
    for (QAction* action : bar->actions())
        if (action->menu() && action->text() == title)
            return action->menu();
    return nullptr;
}

// The item of a menu or its submenus that runs the command, or null.
inline QAction* FindCommandItem(QMenu* menu, unsigned id)
{
    for (QAction* action : menu->actions()) {
        if (action->property("tarvCommand").toUInt() == id)
            return action;
        if (action->menu())
            if (QAction* inner = FindCommandItem(action->menu(), id))
                return inner;
    }
    return nullptr;
}
