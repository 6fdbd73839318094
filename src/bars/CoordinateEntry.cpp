// The coordinate bar's typed values: the typed flags and how they pin the cursor point.
#include "bars/CoordinateEntry.h"

#include <charconv>
#include <cmath>

#include "bars/CTvEdit.h"
#include "doc/CTarvView.h"

// Keeps one absolute and one relative typed flag per axis and turns the typed texts into cursor
// coordinates. SetTypedFlag sets a flag and clears its partner three places away, so DX at index 3
// clears X at (3 + 3) % 6 = 0. AllAxesTyped tells when the point is complete, and
// SetEnterTypedFlags fills the axes still open. ApplyTypedCoordinates reads the texts of the set
// flags through ReadTypedNumber and replaces just those coordinates.
bool SetTypedFlag(std::int16_t flags[kCoordFieldCount], int fieldId)
{
    const int i = fieldId - kCoordFieldFirst;
    if (i < 0 || i >= kCoordFieldCount)
        return false;
    flags[i] = 1;
    flags[(i + 3) % kCoordFieldCount] = 0;
    return true;
}

bool AnyTypedFlag(const std::int16_t flags[kCoordFieldCount])
{
    for (int i = 0; i < kCoordFieldCount; ++i)
        if (flags[i] != 0)
            return true;
    return false;
}

bool AllAxesTyped(const std::int16_t flags[kCoordFieldCount])
{
    for (int axis = 0; axis < 3; ++axis)
        if (flags[axis] == 0 && flags[axis + 3] == 0)
            return false;
    return true;
}

bool ReadTypedNumber(const std::string& text, double scale, double& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    // from_chars takes a minus sign but refuses a leading plus, so the plus is skipped by hand.
    if (begin < end && *begin == '+')
        ++begin;
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || ptr != end || begin == end) {
        // Not a plain number: a formula, feet and inches or an angle, read as every number
        // field reads (plain numbers keep all their digits, the reader keeps three).
        std::string typedText(begin, end);
        if (begin == end || typedText == "." ||
            ReadNumberText(typedText, -1e10, 1e10, 0, 1.0, &v, 4) != 1)
            return false;
    }
    if (!std::isfinite(v) || std::fabs(v) > 1e10)
        return false;
    value = v * scale;
    return true;
}

void ApplyTypedCoordinates(const std::int16_t flags[kCoordFieldCount],
                           const TypedCoordinates& typed, double xyz[3])
{
    double base[3] = {typed.base.x, typed.base.y, typed.base.z};
    const double origin[3] = {typed.origin.x, typed.origin.y, typed.origin.z};
    // Both points go into plane coordinates before single axes are replaced; xyz is turned back at
    // the end.
    if (typed.plane) {
        WorldToWorkplane(base, *typed.plane);
        WorldToWorkplane(xyz, *typed.plane);
    }
    for (int axis = 0; axis < 3; ++axis) {
        double v = 0.0;
        // With origin.x at 100 and scale 1, a typed 5 gives 105, but plain 5 when the working
        // plane is on.
        if (flags[axis] && ReadTypedNumber(typed.texts[axis], typed.scale, v))
            xyz[axis] = typed.plane ? v : v + origin[axis];
        // This runs after the absolute value, so the relative one wins if both flags are set.
        if (flags[axis + 3] && ReadTypedNumber(typed.texts[axis + 3], typed.scale, v))
            xyz[axis] = v + base[axis];
    }
    if (typed.plane)
        WorkplaneToWorld(xyz, *typed.plane);
}

void SetEnterTypedFlags(std::int16_t flags[kCoordFieldCount], bool relative)
{
    for (int axis = 0; axis < 3; ++axis)
        if (flags[axis] == 0 && flags[axis + 3] == 0)
            flags[relative ? axis + 3 : axis] = 1;
}

bool CTarvView::TypedPointComplete() const
{
    return AllAxesTyped(typedFlags);
}
