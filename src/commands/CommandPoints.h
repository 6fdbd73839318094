// What each command asks of its points, parameter storage and the pane and cursor tables.
#pragma once

#include <cstdint>
#include <span>

#include "platform/PointerPort.h"

class CTarvDoc;

// The question asked of a command's point rules.
enum : int { SpecMost = 1, SpecFewest = 0, SpecInterrupt = -1 };

// How a row's answer depends on the settings or the document.
enum class SpecRule : uint8_t {
    Fixed,
    HemisphereMost,   // most 2 when HemisphereOrientation is 2
    ReferenceMost,    // most = the document's reference-point count
    PlacementMost,    // most = the placement-point count
    SelectMode,       // end flags 160 for the most, else 36
    ZoomType,         // effective 10329 while ZoomType is set, else 10229
    RunnerPoints,     // every count = the points a program asked for
    MarkedSelectOnly, // fewest 0 with marked entities and JoinSelectOnly set
    SliceSelectOnly,  // effective 10306 while JoinSelectOnly is set
};

struct PointSpecRow {
    uint16_t id;
    uint16_t effective; // 0: the id itself
    int16_t most;
    int16_t fewest;
    int16_t interrupt;
    uint16_t endFlags;
    SpecRule rule;
};

// The table, one row per id, sorted by id. Ids without a row: themselves, 200, 7.
std::span<const PointSpecRow> GetPointSpecTable();

// Writes the effective id and the count for `which`; the end flags when outMode is given.
void GetCommandPointSpec(const CTarvDoc& doc, uint16_t id, uint16_t* outId, int* outCount,
                         int which, uint16_t* outMode);
// Stores the running command's pane into the settings, then (with outId and outCount) answers
// as GetCommandPointSpec. 0 while a pane exchange runs (nothing stored, no answer) or when the
// pane's input was invalid.
int StoreCommandParameters(CTarvDoc& doc, uint16_t id, uint16_t* outId, int* outCount, int which,
                           uint16_t* outMode);

// Commands with a pane: the pane class and template of each.
struct PaneRow {
    uint16_t id;
    const char* paneClass;
    int templateId;
};
std::span<const PaneRow> GetPaneTable();
const PaneRow* FindPaneRow(uint16_t id);

// Cursors by command id.
struct CursorRow {
    uint16_t first;
    uint16_t last;
    CommandCursor cursor;
    int resource;
};
std::span<const CursorRow> GetCursorTable();
