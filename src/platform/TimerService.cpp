// The default timer service, whose timers never fire (no event loop runs them).
#include "platform/TimerService.h"

namespace {

class SilentTimerService : public TimerService {
public:
    void SetTimer(int, int, std::function<void()>) override {}
    void KillTimer(int) override {}
};

SilentTimerService g_silentTimers;
TimerService* g_timers = nullptr;

} // namespace

TimerService& GetTimerService()
{
    return g_timers ? *g_timers : g_silentTimers;
}

void SetTimerService(TimerService* timers)
{
    g_timers = timers;
}
