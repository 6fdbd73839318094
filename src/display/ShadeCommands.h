// The shading commands' workers, a table by command id under the dispatcher's Shading kind.
#pragma once

#include <cstdint>
#include <span>

#include "commands/Dispatch.h"

struct ShadingCommandRow {
    std::uint16_t id;
    CommandWorker worker;
};
std::span<const ShadingCommandRow> GetShadingCommandTable();

// The Shading kind's worker: runs the row of the id; 0 for an id without one.
int RunShadingCommand(CTarvDoc& doc, std::uint16_t id, std::uint32_t arg, PointRecord* points,
                      int count);
