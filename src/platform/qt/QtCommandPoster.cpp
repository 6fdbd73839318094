// The Qt command poster.
#include "platform/qt/QtCommandPoster.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QTimer>

namespace {

bool g_holding = false;
QtCommandPoster* g_poster = nullptr;

} // namespace

QtCommandPoster::QtCommandPoster()
{
    g_poster = this;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &m_context,
                         [this] { ReleaseHeld(); });
}

QtCommandPoster::~QtCommandPoster()
{
    if (g_poster == this)
        g_poster = nullptr;
}

void QtCommandPoster::SetHolding(bool holding)
{
    g_holding = holding;
    // The held posts go once the loop comes round again (a zero timer waits for the
    // handler that holds them to return).
    if (!holding && g_poster != nullptr && !g_poster->m_held.empty())
        QTimer::singleShot(0, &g_poster->m_context, [] {
            if (g_poster != nullptr)
                g_poster->ReleaseHeld();
        });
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
    // Posts keep their order: a post behind held ones waits with them.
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
