// A command poster for tests: records every posted and sent command; sends can be forwarded.
#pragma once

#include "platform/CommandPoster.h"

#include <cstdint>
#include <functional>
#include <vector>

// Installs itself while it lives and puts the previous poster back afterwards.
// Posted commands wait in Posted() until RunPosted(); sent ones reach `target` at once.
class FakeCommandPoster : public CommandPoster {
public:
    struct Command {
        std::uint16_t id = 0;
        int source = 0;
        bool sent = false; // true: SendCommand, false: PostCommand
        bool operator==(const Command&) const = default;
    };

    FakeCommandPoster() : m_previous(&GetCommandPoster()) { SetCommandPoster(this); }
    ~FakeCommandPoster() override { SetCommandPoster(m_previous); }
    FakeCommandPoster(const FakeCommandPoster&) = delete;
    FakeCommandPoster& operator=(const FakeCommandPoster&) = delete;

    std::function<void(std::uint16_t id, int source)> target;

    void PostCommand(std::uint16_t id, int source) override
    {
        m_log.push_back({id, source, false});
        m_queue.push_back({id, source, false});
    }
    void SendCommand(std::uint16_t id, int source) override
    {
        m_log.push_back({id, source, true});
        if (target)
            target(id, source);
    }

    // Every post and send in order.
    const std::vector<Command>& Log() const { return m_log; }
    const std::vector<Command>& Posted() const { return m_queue; }
    // Delivers the waiting posts to `target`, as the event loop would; posts made meanwhile
    // are delivered too.
    void RunPosted()
    {
        while (!m_queue.empty()) {
            const Command c = m_queue.front();
            m_queue.erase(m_queue.begin());
            if (target)
                target(c.id, c.source);
        }
    }
    void Clear()
    {
        m_log.clear();
        m_queue.clear();
    }

private:
    CommandPoster* m_previous;
    std::vector<Command> m_log;
    std::vector<Command> m_queue;
};
