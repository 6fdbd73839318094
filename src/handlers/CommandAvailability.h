// The commands whose work comes with a later part of the program: greyed until it lands.
#pragma once

#include <cstdint>
#include <span>

enum class CommandArea : uint8_t {
    Shading,
    HiddenLines,
    Printing,
    ImportExport,
    Programs,
    Bitmaps,
    Solids,
    Dialogs,
    Exports, // the DXF and metafile exports and the parts list
    PointImports, // the metafile and XYZ imports
    SolidBooleans, // add, subtract, intersect, interference, drill
    SolidRounding, // the rounding of a solid's corner or edge
    Count,
};

struct AvailabilityRow {
    uint16_t first;
    uint16_t last;
    CommandArea area;
};

std::span<const AvailabilityRow> GetAvailabilityTable();
// Whether the work of an area is in the program; its commands are greyed until then.
bool IsCommandAreaOn(CommandArea area);
// The row of a greyed command, null when the command is available.
const AvailabilityRow* FindGreyedCommand(uint16_t id);
