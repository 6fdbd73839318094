// The Qt event pump: bounded processEvents, click holding for views, Escape watching.
#include "platform/qt/QtEventPump.h"

#include "platform/qt/QtCommandPoster.h"
#include "platform/qt/QtViewRegistry.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

QtEventPump::QtEventPump(int maxMilliseconds) : m_maxMilliseconds(maxMilliseconds)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    // The loop is about to wait: nothing is pumping any more, the held clicks can go.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (m_pumpDepth == 0 && !m_held.empty())
                ReleaseHeldClicks();
        });
}

QtEventPump::~QtEventPump()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void QtEventPump::PumpPendingEvents()
{
    ++m_pumpRuns;
    ++m_pumpDepth;
    QCoreApplication::processEvents(QEventLoop::AllEvents, m_maxMilliseconds);
    --m_pumpDepth;
}

bool QtEventPump::IsLeftClickWaiting()
{
    // Drawing loops ask every few entities: the whole queue is pumped by time, so the asking
    // costs little; a press posted meanwhile is looked at every time.
    if (!m_clickWaiting) {
        if (m_clickPacer.Due()) {
            PumpPendingEvents();
        } else {
            ++m_pumpDepth;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MouseButtonPress);
            --m_pumpDepth;
        }
    }
    return m_clickWaiting;
}

bool QtEventPump::IsAbortRequested()
{
    return m_abort;
}

void QtEventPump::ClearAbort()
{
    m_abort = false;
}

bool QtEventPump::PollEscape()
{
    const bool wasHolding = QtCommandPoster::IsHolding();
    QtCommandPoster::SetHolding(true);
    m_holdAll = true;
    ++m_pumpDepth;
    // The program runs inside a posted command: without this the events posted behind it (an
    // Escape, the user's commands) would wait until it ends.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --m_pumpDepth;
    m_holdAll = false;
    QtCommandPoster::SetHolding(wasHolding);
    return m_abort;
}

void QtEventPump::ReleaseHeldClicks()
{
    std::vector<Held> held = std::move(m_held);
    m_held.clear();
    m_released.clear(); // the ones of an earlier release have been delivered by now
    m_clickWaiting = false;
    for (Held& h : held) {
        if (h.receiver.isNull())
            continue; // the view has gone, and its clicks with it
        QEvent* event = h.event.release();
        m_released.push_back(event);
        QCoreApplication::postEvent(h.receiver, event);
    }
}

bool QtEventPump::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        m_abort = true;
    if (m_holdAll) {
        if (type == QEvent::ShortcutOverride) {
            event->accept(); // no shortcut fires while a program runs its lines
            return true;
        }
        const bool input = type == QEvent::KeyPress || type == QEvent::KeyRelease ||
                           type == QEvent::MouseButtonPress ||
                           type == QEvent::MouseButtonRelease ||
                           type == QEvent::MouseButtonDblClick || type == QEvent::Wheel;
        if (input && std::find(m_released.begin(), m_released.end(), event) == m_released.end()) {
            if (type == QEvent::KeyPress &&
                static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                return true; // the program's Escape
            m_held.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
            return true;
        }
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    auto released = std::find(m_released.begin(), m_released.end(), event);
    if (released != m_released.end()) {
        m_released.erase(released);
        return false;
    }
    // Once a click is held, everything after it waits too, so the order stays.
    if ((m_pumpDepth == 0 && m_held.empty()) || !IsViewWidget(watched))
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (m_held.empty() && (type != QEvent::MouseButtonPress || mouse->button() != Qt::LeftButton))
        return false;
    if (type != QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
        m_clickWaiting = true;
    m_held.push_back({watched, std::unique_ptr<QEvent>(mouse->clone())});
    return true;
}
