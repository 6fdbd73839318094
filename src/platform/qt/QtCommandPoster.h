// Posting commands through the Qt event loop, sending them at once.
#pragma once

#include "platform/CommandPoster.h"

#include <QObject>

#include <functional>

// Both go to `target` (the main frame's command entry, set by the application); posted
// commands wait in the event loop, so they run after the current handler has returned.
// Posts still waiting when the poster goes away are dropped.
class QtCommandPoster : public CommandPoster {
public:
    using Target = std::function<void(std::uint16_t id, int source)>;

    void SetTarget(Target target) { m_target = std::move(target); }
    void PostCommand(std::uint16_t id, int source) override;
    void SendCommand(std::uint16_t id, int source) override;

private:
    Target m_target;
    QObject m_context; // queued calls die with it
};
