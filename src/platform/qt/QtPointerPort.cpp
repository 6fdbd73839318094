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

// Asked again at each call from the platform plugin's name. The minimal plugin counts as well as
// offscreen, since neither has a real pointer to move.
bool CursorCanMove()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen") &&
           QGuiApplication::platformName() != QLatin1String("minimal");
}

} // namespace

// The remembered position answers only where the pointer cannot move and only after a first
// SetCursorPos. In all other cases QCursor is asked, so movements of the user's hand are seen.
DCPoint QtPointerPort::GetCursorPos()
{
    if (!CursorCanMove() && m_haveSetPosition)
        return m_setPosition;
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

void QtPointerPort::SetCursorPos(DCPoint screen)
{
    // Remembered on every platform, although GetCursorPos reads it only where the cursor stays
    // put.
    m_setPosition = screen;
    m_haveSetPosition = true;
    QCursor::setPos(screen.x, screen.y);
}

// With the view's widget at global (100, 50), client (10, 20) becomes (110, 70). A view without a
// widget gets its point back unchanged, so the caller cannot tell that case from a widget at the
// origin.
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

// The null receiver takes in every object, not just the view widgets.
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
    // The flags are tested bit by bit: 0x000C gives Shift and Control together, and other bits are
    // ignored.
    Qt::KeyboardModifiers modifiers;
    if (keyFlags & kMkShift)
        modifiers |= Qt::ShiftModifier;
    if (keyFlags & kMkControl)
        modifiers |= Qt::ControlModifier;
    const QPointF local(client.x, client.y);
    const QPointF global = widget->mapToGlobal(local);
    // The buttons argument is the state after the event: the left button is down after the press,
    // and none is down after the release. sendEvent delivers at once, so the widget has handled
    // both before this method returns.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      modifiers);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        modifiers);
    QCoreApplication::sendEvent(widget, &release);
}

// The resource number counts only for CommandCursor::Resource, which breaks out to the second
// switch. Resource with 1004 gives the four-way arrow, while a number not listed, such as 1007,
// gives the plain arrow.
Qt::CursorShape QtPointerPort::ShapeOf(CommandCursor cursor, int resource)
{
    switch (cursor) {
    case CommandCursor::None:
        return Qt::BlankCursor;
    case CommandCursor::Arrow:
        return Qt::ArrowCursor;
    case CommandCursor::SizeWE:
        return Qt::SizeHorCursor;
    case CommandCursor::SizeNS:
        return Qt::SizeVerCursor;
    case CommandCursor::SizeNESW:
        return Qt::SizeBDiagCursor;
    case CommandCursor::SizeNWSE:
        return Qt::SizeFDiagCursor;
    case CommandCursor::Cross:
        return Qt::CrossCursor;
    case CommandCursor::Resource:
        break;
    }
    // The program's own cursors stand in by the nearest system shapes.
    switch (resource) {
    case 1000: // zoom
    case 1001: // zoom in
    case 1002: // zoom out
    case 1003: // zoom window
        return Qt::CrossCursor;
    case 1004: // pan and drag
        return Qt::SizeAllCursor;
    case 1005: // pick an entity
        return Qt::PointingHandCursor;
    case 1009: // selection while recording
        return Qt::WhatsThisCursor;
    default:
        return Qt::ArrowCursor;
    }
}

void QtPointerPort::SetCommandCursor(CommandCursor cursor, int resource)
{
    // Stored before the views are visited, so IsPointerShown is right even when no view is
    // registered. A view registered later keeps its own cursor until the next call.
    m_shape = ShapeOf(cursor, resource);
    for (QWidget* canvas : ViewWidgets())
        if (canvas && canvas->cursor().shape() != m_shape)
            canvas->setCursor(QCursor(m_shape));
}
