// Timers through Qt: one QTimer per timer id.
#pragma once

#include "platform/TimerService.h"

#include <QTimer>

#include <map>
#include <memory>

// Keeps one map entry per timer id with its QTimer and callback; KillTimer leaves the entry in
// place, and SetTimer reuses it.
class QtTimerService : public TimerService {
public:
    void SetTimer(int id, int milliseconds, std::function<void()> callback) override;
    void KillTimer(int id) override;
    bool IsActive(int id) const;

private:
    struct Entry {
        std::unique_ptr<QTimer> timer;
        std::function<void()> callback;
    };
    std::map<int, Entry> m_timers;
};
