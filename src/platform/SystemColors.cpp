// The desktop's system colours, the classic set until the shell reports its own.
#include "platform/SystemColors.h"

#include <array>

namespace {

// Keeps one table of desktop colours, which starts as a copy of a classic set built at compile
// time. Reads and changes go through Table(), while the constant stays untouched so that a reset
// can copy it back.
constexpr std::array<ColorRef, kSysColorCount> kClassic = [] {
    // Indices not assigned below stay 0, which is black.
    std::array<ColorRef, kSysColorCount> c{};
    c[COLOR_WINDOW] = MakeRgb(255, 255, 255);
    c[COLOR_WINDOWTEXT] = MakeRgb(0, 0, 0);
    c[COLOR_HIGHLIGHT] = MakeRgb(0, 0, 128);
    c[COLOR_HIGHLIGHTTEXT] = MakeRgb(255, 255, 255);
    c[COLOR_BTNFACE] = MakeRgb(192, 192, 192);
    c[COLOR_BTNSHADOW] = MakeRgb(128, 128, 128);
    c[COLOR_GRAYTEXT] = MakeRgb(128, 128, 128);
    c[COLOR_BTNTEXT] = MakeRgb(0, 0, 0);
    c[COLOR_BTNHIGHLIGHT] = MakeRgb(255, 255, 255);
    return c;
}();

std::array<ColorRef, kSysColorCount>& Table()
{
    static std::array<ColorRef, kSysColorCount> table = kClassic;
    return table;
}

} // namespace

ColorRef GetSysColor(int index)
{
    if (index < 0 || index >= kSysColorCount)
        return 0;
    return Table()[static_cast<std::size_t>(index)];
}

void SetSysColor(int index, ColorRef color)
{
    // An index out of range is ignored, and the mask keeps the stored value in 0x00bbggrr form.
    if (index >= 0 && index < kSysColorCount)
        Table()[static_cast<std::size_t>(index)] = color & 0xFFFFFF;
}

void ResetSysColors()
{
    Table() = kClassic;
}
