// The Qt command poster.
#include "platform/qt/QtCommandPoster.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>

namespace {

bool g_holding = false;

} // namespace

QtCommandPoster::QtCommandPoster()
{
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &m_context,
                         [this] { ReleaseHeld(); });
}

void QtCommandPoster::SetHolding(bool holding)
{
    g_holding = holding;
}

bool QtCommandPoster::IsHolding()
{
    return g_holding;
}

void QtCommandPoster::ReleaseHeld()
{
    if (g_holding || m_held.empty())
        return;
    std::vector<std::pair<std::uint16_t, int>> held = std::move(m_held);
    m_held.clear();
    for (const auto& [id, source] : held)
        PostCommand(id, source);
}

void QtCommandPoster::PostCommand(std::uint16_t id, int source)
{
    if (g_holding || !m_held.empty()) {
        m_held.emplace_back(id, source);
        return;
    }
    QMetaObject::invokeMethod(
        &m_context,
        [this, id, source] {
            if (g_holding)
                m_held.emplace_back(id, source);
            else
                SendCommand(id, source);
        },
        Qt::QueuedConnection);
}

void QtCommandPoster::SendCommand(std::uint16_t id, int source)
{
    // A copy: the handler may set another target.
    if (Target target = m_target)
        target(id, source);
}
