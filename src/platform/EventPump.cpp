// The default event pump (no events, no abort) and the pacer of long loops' pumping.
#include "platform/EventPump.h"

#include "platform/ClockPort.h"

namespace {

class IdleEventPump : public EventPump {
public:
    void PumpPendingEvents() override {}
    bool IsLeftClickWaiting() override { return false; }
    bool IsAbortRequested() override { return false; }
    void ClearAbort() override {}
};

IdleEventPump g_idlePump;
EventPump* g_pump = nullptr;

} // namespace

EventPump& GetEventPump()
{
    return g_pump ? *g_pump : g_idlePump;
}

void SetEventPump(EventPump* pump)
{
    g_pump = pump;
}

void PumpPacer::Restart()
{
    m_last = GetClockPort().Milliseconds();
}

bool PumpPacer::Due()
{
    const std::int64_t now = GetClockPort().Milliseconds();
    if (now >= m_last && now - m_last < kPumpIntervalMs)
        return false; // (a clock put in meanwhile may read earlier: then it is due)
    m_last = now;
    return true;
}

bool PumpPacer::PumpIfDue()
{
    if (!Due())
        return false;
    GetEventPump().PumpPendingEvents();
    return true;
}
