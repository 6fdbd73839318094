// The document's stack of command levels and the document's reference points.
#pragma once

#include <cstdint>
#include <vector>

#include "store/StoreTypes.h"

struct CommandLevel {
    static constexpr int kParameterRoom = 256;
    uint16_t commandId = 0;
    uint16_t flags = 0;
    int16_t pointCount = 0;
    PointRecord points[kLevelPointRoom] = {};
    char parameter[kParameterRoom] = {};
};

// Level 1 is the outermost, level count the top. The storage always holds at least one
// level, so the top-level accessors have a level to act on even when no command runs.
struct CommandStack {
    static constexpr int kMaxLevels = 9;

    int16_t count = 0;
    std::vector<CommandLevel> levels = std::vector<CommandLevel>(1);

    CommandLevel& Top() { return levels[count > 0 ? count - 1 : 0]; }
    const CommandLevel& Top() const { return levels[count > 0 ? count - 1 : 0]; }
};

struct ReferencePoints {
    int16_t count = 0;
    PointRecord points[kReferencePointRoom] = {};
};
