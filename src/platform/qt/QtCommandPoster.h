// Posting commands through the Qt event loop, sending them at once.
#pragma once

#include "platform/CommandPoster.h"

#include <QObject>

#include <functional>
#include <utility>
#include <vector>

// Both go to `target` (the main frame's command entry, set by the application); posted
// commands wait in the event loop, so they run after the current handler has returned.
// Posts still waiting when the poster goes away are dropped.
class QtCommandPoster : public CommandPoster {
public:
    using Target = std::function<void(std::uint16_t id, int source)>;

    QtCommandPoster();
    ~QtCommandPoster() override;
    void SetTarget(Target target) { m_target = std::move(target); }
    // While a running program looks for Escape or waits for a key, posted commands wait (in
    // order) and run once the loop is idle and the hold is over.
    static void SetHolding(bool holding);
    static bool IsHolding();
    void PostCommand(std::uint16_t id, int source) override;
    void SendCommand(std::uint16_t id, int source) override;

private:
    void ReleaseHeld();
    Target m_target;
    std::vector<std::pair<std::uint16_t, int>> m_held;
    QObject m_context; // queued calls die with it
};
