// The default clock: the system's steady clock and the thread's sleep.
#include "platform/ClockPort.h"

#include <chrono>
#include <thread>

namespace {

// Supplies time and sleeping through a replaceable clock: GetClockPort returns the one given to
// SetClockPort or, while that is null, the steady clock.
class SteadyClock : public ClockPort {
public:
    std::int64_t WholeSeconds() override
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        // The cast cuts off the fraction: 1999 ms count as 1 second.
        return std::chrono::duration_cast<std::chrono::seconds>(now).count();
    }
    std::int64_t Milliseconds() override
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    }
    void Sleep(int milliseconds) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

SteadyClock g_steady;
ClockPort* g_clock = nullptr;

} // namespace

ClockPort& GetClockPort()
{
    return g_clock ? *g_clock : g_steady;
}

void SetClockPort(ClockPort* clock)
{
    // Only the pointer is kept, so the clock must outlive its use.
    g_clock = clock;
}
