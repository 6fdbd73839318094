// Pumping pending events during long operations, and the user's abort request.
#pragma once

#include <cstdint>

class EventPump {
public:
    virtual ~EventPump() = default;
    // Handles the events waiting now and returns; never blocks.
    virtual void PumpPendingEvents() = 0;
    // True when a left button press is waiting for a view (long drawing stops then).
    virtual bool IsLeftClickWaiting() = 0;
    // True once Escape was pressed since the last ClearAbort.
    virtual bool IsAbortRequested() = 0;
    virtual void ClearAbort() = 0;
    // Looks for an Escape waiting in the queue without running anything else: what arrives
    // meanwhile is held and runs once the caller has returned to the event loop.
    virtual bool PollEscape() { return IsAbortRequested(); }
};

EventPump& GetEventPump();
void SetEventPump(EventPump* pump); // null restores the default (no events, no abort)

// Paces the pumping of a long loop by the clock port: the loop asks once per item (row, face,
// entity) and the events are pumped only when the last pump is kPumpIntervalMs ago, so Escape
// and the window stay alive while the pumping costs a few percent of the work at most.
class PumpPacer {
public:
    static constexpr int kPumpIntervalMs = 40;
    PumpPacer() { Restart(); }
    void Restart();
    // True (once) when the interval has passed since the start or the last true answer.
    bool Due();
    // Pumps the installed event pump when due; true when it pumped.
    bool PumpIfDue();

private:
    std::int64_t m_last = 0;
};
