// Pumping pending events during long operations, and the user's abort request.
#pragma once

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
