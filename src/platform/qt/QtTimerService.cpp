// The Qt timer service. Timers are stopped, never deleted, while they might be firing, so a
// callback may kill or restart its own timer.
#include "platform/qt/QtTimerService.h"

#include <algorithm>

void QtTimerService::SetTimer(int id, int milliseconds, std::function<void()> callback)
{
    Entry& entry = m_timers[id];
    if (!entry.timer) {
        entry.timer = std::make_unique<QTimer>();
        QObject::connect(entry.timer.get(), &QTimer::timeout, [this, id] {
            auto it = m_timers.find(id);
            if (it == m_timers.end())
                return;
            // A copy: the callback may replace itself.
            std::function<void()> callback = it->second.callback;
            if (callback)
                callback();
        });
    }
    entry.callback = std::move(callback);
    entry.timer->start(std::max(milliseconds, 0));
}

void QtTimerService::KillTimer(int id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    it->second.timer->stop();
    it->second.callback = nullptr;
}

bool QtTimerService::IsActive(int id) const
{
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second.timer->isActive();
}
