// The file commands' workers (imports and exports), a table by command id under the
// dispatcher's Files kind.
#pragma once

#include <cstdint>
#include <span>

#include "commands/Dispatch.h"

struct FilesCommandRow {
    std::uint16_t id;
    CommandWorker worker;
};
std::span<const FilesCommandRow> GetFilesCommandTable();

// The Files kind's worker: runs the row of the id; 0 for an id without one.
int RunFilesCommand(CTarvDoc& doc, std::uint16_t id, std::uint32_t arg, PointRecord* points,
                    int count);
