// Posting and sending command ids to the command targets.
#pragma once

#include <cstdint>

// Where a command message came from, as the frame records it.
enum : int { CMDSRC_MENU = 0, CMDSRC_ACCELERATOR = 1, CMDSRC_MACRO = 4 };

class CommandPoster {
public:
    virtual ~CommandPoster() = default;
    // Queued: the command runs once the current handler has returned.
    virtual void PostCommand(std::uint16_t id, int source) = 0;
    // Immediate: the command runs before this returns.
    virtual void SendCommand(std::uint16_t id, int source) = 0;
};

CommandPoster& GetCommandPoster();
void SetCommandPoster(CommandPoster* poster); // null restores the default (drops commands)
