// The colour group's tables: the colour commands per row and the shades their fly-outs show.
#pragma once

#include <array>
#include <cstdint>

#include "platform/DeviceContext.h"

inline constexpr int kColorRows = 8;
inline constexpr int kColorRowLength = 16; // of which the first 8 are used

// Row r: 10230 + 8r to 10237 + 8r, then zeros.
const std::array<std::array<std::uint16_t, kColorRowLength>, kColorRows>& ColorCommandTable();
// The eight shades of a row's fly-out; rows outside 0 to 6 take row 7's.
std::array<ColorRef, 8> ColorFlyoutCells(int row);
// Whether holding a slot opens a colour fly-out: only the eight row slots, with a drawing.
bool ColorSlotOpensFlyout(int slot, bool drawingActive);
