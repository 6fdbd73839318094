// The default event pump: no events to pump, no clicks waiting, never an abort.
#include "platform/EventPump.h"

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
