// The colour group's command rows, fly-out shades and which holds open a fly-out.
#include <gtest/gtest.h>

#include "bars/ColorGroup.h"
#include "bars/ToolGroups.h"

namespace {

// Checks the colour group's fixed tables and its rule for opening a fly-out, with no group object
// or timer. Commands and shades are both looked up by row and cell, and the tool group's ids must
// agree with the first command of each row.
TEST(ColorGroup, RowsAndShades)
{
    const auto& table = ColorCommandTable();
    EXPECT_EQ(table[0][0], 10230);
    EXPECT_EQ(table[5][3], 10273);
    EXPECT_EQ(table[7][7], 10293);
    // The eight shades use cells 0 to 7; this ninth entry holds no command.
    EXPECT_EQ(table[3][8], 0);
    EXPECT_EQ(ColorFlyoutCells(5)[3], 0x0200DBB6u);
    const std::array<ColorRef, 8> row2 = {0x02FF0000, 0x02FF0000, 0x02AA0000, 0x02AA0000,
                                          0x02AA0000, 0x02550000, 0x02550000, 0x02550000};
    EXPECT_EQ(ColorFlyoutCells(2), row2);
    // Rows outside the table, above or below, get the shades of row 7.
    EXPECT_EQ(ColorFlyoutCells(9), ColorFlyoutCells(7));
    EXPECT_EQ(ColorFlyoutCells(-1), ColorFlyoutCells(7));
    // The group's row slots start their rows.
    const auto& ids = GetToolGroupInfo(ToolGroup::Color).ids;
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(ids[r], table[r][0]) << r;
}

TEST(ColorGroup, OnlyRowSlotsWithADrawingOpenAFlyout)
{
    struct Case {
        int slot;
        bool drawing, opens;
    };
    const Case cases[] = {{0, true, true},  {7, true, true},  {8, true, false},
                          {9, true, false}, {-1, true, false}, {3, false, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ColorSlotOpensFlyout(c.slot, c.drawing), c.opens) << c.slot;
}

} // namespace
