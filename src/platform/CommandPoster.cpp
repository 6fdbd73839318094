// The default command poster, which drops every command (nothing is there to receive them).
#include "platform/CommandPoster.h"

namespace {

class DroppingCommandPoster : public CommandPoster {
public:
    void PostCommand(std::uint16_t, int) override {}
    void SendCommand(std::uint16_t, int) override {}
};

DroppingCommandPoster g_droppingPoster;
CommandPoster* g_poster = nullptr;

} // namespace

CommandPoster& GetCommandPoster()
{
    return g_poster ? *g_poster : g_droppingPoster;
}

void SetCommandPoster(CommandPoster* poster)
{
    g_poster = poster;
}
