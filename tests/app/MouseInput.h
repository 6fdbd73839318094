// Mouse events sent to a widget as the window system delivers them: moves, clicks, the double
// click that ends a command.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void MoveAndClick(QWidget* canvas, QPoint pos)
{
    SendMouse(canvas, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
    SendMouse(canvas, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    SendMouse(canvas, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

// The second press of a double click and its release.
inline void DoubleClickAt(QWidget* canvas, QPoint pos)
{
    SendMouse(canvas, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
    SendMouse(canvas, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}
