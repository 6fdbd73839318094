// The availability table: one row per greyed command or range, one switch per area.
#include "handlers/CommandAvailability.h"

namespace {

using A = CommandArea;

// The part of the program that brings an area's work switches it on here.
constexpr bool kAreaOn[size_t(A::Count)] = {
    true,  // Shading
    true,  // HiddenLines
    true,  // Printing
    false, // ImportExport
    true,  // Programs
    true,  // Bitmaps
    true,  // Solids
    false, // Dialogs
    true,  // Exports
    true,  // PointImports
    true,  // SolidBooleans
    true,  // SolidRounding
};

// clang-format off
const AvailabilityRow kRows[] = {
    {10013, 10014, A::Shading},
    {10105, 10105, A::Shading},
    {10296, 10297, A::Shading},
    {10299, 10299, A::Shading},
    {10020, 10020, A::HiddenLines},
    {10295, 10295, A::HiddenLines},
    {10298, 10298, A::HiddenLines},
    {10016, 10016, A::Printing},
    {57607, 57608, A::Printing},
    {10126, 10126, A::Exports},
    {10320, 10320, A::Exports},
    {10331, 10331, A::Exports},
    {10340, 10340, A::PointImports},
    {10354, 10354, A::PointImports},
    {10001, 10010, A::Programs},
    {10123, 10125, A::Programs},
    {10361, 10363, A::Programs},
    {10365, 10367, A::Programs},
    {10368, 10368, A::Programs},
    {10370, 10370, A::Programs},
    {10373, 10373, A::Programs},
    {10316, 10317, A::Bitmaps},
    {10343, 10344, A::Bitmaps},
    {10348, 10348, A::Bitmaps},
    {10103, 10104, A::SolidBooleans},
    {10108, 10109, A::SolidBooleans},
    {10303, 10303, A::SolidBooleans},
    {10305, 10305, A::Solids},
    {10307, 10313, A::Solids},
    {10324, 10325, A::Solids},
    {10326, 10327, A::SolidRounding},
};
// clang-format on

} // namespace

std::span<const AvailabilityRow> GetAvailabilityTable()
{
    return kRows;
}

bool IsCommandAreaOn(CommandArea area)
{
    return area < A::Count && kAreaOn[size_t(area)];
}

const AvailabilityRow* FindGreyedCommand(uint16_t id)
{
    for (const AvailabilityRow& row : kRows)
        if (id >= row.first && id <= row.last)
            return IsCommandAreaOn(row.area) ? nullptr : &row;
    return nullptr;
}
