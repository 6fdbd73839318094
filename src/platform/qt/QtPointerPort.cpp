// The Qt pointer port.
#include "platform/qt/QtPointerPort.h"

#include "platform/qt/QtViewRegistry.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>

namespace {

// The first platform's key flags of mouse messages.
constexpr unsigned kMkShift = 0x0004;
constexpr unsigned kMkControl = 0x0008;

bool CursorCanMove()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen") &&
           QGuiApplication::platformName() != QLatin1String("minimal");
}

} // namespace

DCPoint QtPointerPort::GetCursorPos()
{
    if (!CursorCanMove() && m_haveSetPosition)
        return m_setPosition;
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

void QtPointerPort::SetCursorPos(DCPoint screen)
{
    m_setPosition = screen;
    m_haveSetPosition = true;
    QCursor::setPos(screen.x, screen.y);
}

DCPoint QtPointerPort::ClientToScreen(PointerView view, DCPoint client)
{
    QWidget* widget = FindViewWidget(view);
    if (!widget)
        return client;
    const QPoint p = widget->mapToGlobal(QPoint(client.x, client.y));
    return {p.x(), p.y()};
}

DCPoint QtPointerPort::ScreenToClient(PointerView view, DCPoint screen)
{
    QWidget* widget = FindViewWidget(view);
    if (!widget)
        return screen;
    const QPoint p = widget->mapFromGlobal(QPoint(screen.x, screen.y));
    return {p.x(), p.y()};
}

void QtPointerPort::DiscardPendingMouseEvents()
{
    // Only events already posted can be taken back; native ones arrive as they come.
    QCoreApplication::removePostedEvents(nullptr, QEvent::MouseMove);
}

void QtPointerPort::SetFocusToView(PointerView view)
{
    if (QWidget* widget = FindViewWidget(view))
        widget->setFocus(Qt::OtherFocusReason);
}

void QtPointerPort::SynthesizeClick(PointerView view, DCPoint client, unsigned keyFlags)
{
    QWidget* widget = FindViewWidget(view);
    if (!widget)
        return;
    Qt::KeyboardModifiers modifiers;
    if (keyFlags & kMkShift)
        modifiers |= Qt::ShiftModifier;
    if (keyFlags & kMkControl)
        modifiers |= Qt::ControlModifier;
    const QPointF local(client.x, client.y);
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      modifiers);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        modifiers);
    QCoreApplication::sendEvent(widget, &release);
}
