// The colour group's tables: the colour commands per row and the shades their fly-outs show.
#include "bars/ColorGroup.h"

namespace {

// Links each colour row and column to a command id and to a shade. Both tables use the same row
// and column order, so a fly-out cell and the command it posts share their indexes; reordering one
// means reordering the other.
constexpr ColorRef kShades[kColorRows][8] = {
    {0x02FFFFFF, 0x02FFDBDB, 0x02AAB6B6, 0x02AA9292, 0x02556D6D, 0x02554949, 0x02002424,
     0x02000000},
    {0x02FF00FF, 0x02FF24DB, 0x02FF00DB, 0x02FF00B6, 0x02AA00B6, 0x02AA0092, 0x02AA006D,
     0x0255006D},
    {0x02FF0000, 0x02FF0000, 0x02AA0000, 0x02AA0000, 0x02AA0000, 0x02550000, 0x02550000,
     0x02550000},
    {0x02FFFF00, 0x02FFFF24, 0x02FFDB00, 0x02AAB600, 0x02AA9200, 0x02AA9224, 0x02556D24,
     0x02554900},
    {0x0200FF00, 0x0200DB00, 0x0200B600, 0x0200AA00, 0x02009200, 0x02006D00, 0x02004900,
     0x02002400},
    {0x0200FFFF, 0x0200FFDB, 0x0200DBDB, 0x0200DBB6, 0x0200B6B6, 0x02009292, 0x02006D6D,
     0x02004949},
    {0x020000FF, 0x020000DB, 0x020000B6, 0x020000AA, 0x02000092, 0x0200006D, 0x02000049,
     0x02000024},
    {0x020082FF, 0x028200F0, 0x02C800C8, 0x02FF0082, 0x02FF8200, 0x02B9C800, 0x0282FF00,
     0x0200FFB9},
};

} // namespace

const std::array<std::array<std::uint16_t, kColorRowLength>, kColorRows>& ColorCommandTable()
{
    // Built once, on the first call, so the returned reference stays valid. Row 2, column 3 gives
    // 10230 + 16 + 3 = 10249. Columns 8 to 15 keep the 0 they start with.
    static const auto table = [] {
        std::array<std::array<std::uint16_t, kColorRowLength>, kColorRows> t{};
        for (int r = 0; r < kColorRows; ++r)
            for (int k = 0; k < 8; ++k)
                t[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] =
                    static_cast<std::uint16_t>(10230 + 8 * r + k);
        return t;
    }();
    return table;
}

std::array<ColorRef, 8> ColorFlyoutCells(int row)
{
    // Rows such as -1 or 9 become 7, which keeps the index inside kShades.
    const int r = row >= 0 && row <= 6 ? row : 7;
    std::array<ColorRef, 8> cells{};
    for (int k = 0; k < 8; ++k)
        cells[static_cast<std::size_t>(k)] = kShades[r][k];
    return cells;
}

bool ColorSlotOpensFlyout(int slot, bool drawingActive)
{
    // Slots from 8 on have no row of shades to show.
    return drawingActive && slot >= 0 && slot < 8;
}
