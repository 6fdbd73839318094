// The Shading kind's commands of the command dispatcher, by id.
#pragma once

#include <cstdint>
#include <span>

#include "store/StoreTypes.h"

class CTarvDoc;

struct ShadingCommandRow {
    uint16_t id;
    int (*run)(CTarvDoc& doc, uint16_t id, PointRecord* points, int count);
};
std::span<const ShadingCommandRow> GetShadingCommandTable();

// The Shading worker: the row of the id runs; an id without a row fails its step.
int RunShadingCommand(CTarvDoc& doc, uint16_t id, uint32_t arg, PointRecord* points, int count);
