// One-shot and repeating timers for the core's state machines.
#pragma once

#include <functional>

class TimerService {
public:
    virtual ~TimerService() = default;
    // Starts (or restarts) timer `id`; the callback runs on the main thread every
    // `milliseconds` until KillTimer.
    virtual void SetTimer(int id, int milliseconds, std::function<void()> callback) = 0;
    virtual void KillTimer(int id) = 0;
};

TimerService& GetTimerService();
void SetTimerService(TimerService* timers); // null restores the default (never fires)
