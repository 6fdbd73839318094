// The drag outline of a docked bar: its own place, the zone strips and the floating box size.
#include <gtest/gtest.h>

#include "bars/ToolGroups.h"

namespace {

// Checks the outline drawn while a bar is dragged. Each case computes the dock zones from the
// bar's kind and present side, then asks for the outline at one point. Over a zone the kind may
// dock in, the outline is a strip along that edge, or the bar's own window where it is docked
// already. Elsewhere it is a floating box sized from the group's columns.
constexpr DCRect kWindow{0, 0, 1000, 800};
constexpr DCRect kFree{0, 120, 1000, 760};

struct BarCase {
    // Becomes the end of the gtest name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    BoxKind kind;
    bool vertical;
    DockedSide side;
    int current; // the bar's location now
    DCRect own;  // the bar's window
    int columns; // the group's floating columns
    DCPoint point;
    bool docks;
    int location;
    DCRect rect; // the outline; floating ones are checked by size only
};

class BarOutlineTest : public testing::TestWithParam<BarCase> {};

TEST_P(BarOutlineTest, GivesTheOutlineForThePoint)
{
    const BarCase& c = GetParam();
    const DockZones zones = ComputeDockZones(c.kind, c.vertical, c.side, kFree, kWindow);
    // Goes in and comes back changed for a floating outline, where y turns from 5 into 13; the
    // checks below use the new value.
    DCPoint grab{5, 5};
    const MoveOutline out =
        BarMoveOutline(c.kind, c.current, zones, kFree, c.own, c.columns, c.point, grab, 4, 4);
    EXPECT_EQ(out.docks, c.docks);
    EXPECT_EQ(out.location, c.location);
    // Docked outlines must match on all four edges: the bottom strip is 31 high, from 729 to the
    // free area's end at 760.
    if (c.docks) {
        EXPECT_EQ(out.rect.left, c.rect.left);
        EXPECT_EQ(out.rect.top, c.rect.top);
        EXPECT_EQ(out.rect.right, c.rect.right);
        EXPECT_EQ(out.rect.bottom, c.rect.bottom);
    } else {
        // For the view box, 4 * 27 + 8 gives a width of 116; 34 * 27 / 4 is cut to 229, so the
        // height is 233.
        EXPECT_EQ(out.rect.Width(), c.rect.Width());
        EXPECT_EQ(out.rect.Height(), c.rect.Height());
        // The corner is the point minus the grab offset, which keeps the pointer on the same spot
        // of the outline.
        EXPECT_EQ(out.rect.left, c.point.x - grab.x);
        EXPECT_EQ(grab.y, 4 + 9) << "a floating outline is held by its caption band";
    }
}

// The command bar at the top (89 to 120 on screen, above F), the view bar docked left.
INSTANTIATE_TEST_SUITE_P(
    Bars, BarOutlineTest,
    testing::Values(
        BarCase{"CommandBarOverItsOwnZone", BoxKind::Command, false, DockedSide::None,
                kLocationTop, {0, 89, 295, 120}, 2, {500, 125}, true, kLocationTop,
                {0, 89, 295, 120}},
        BarCase{"CommandBarToTheBottom", BoxKind::Command, false, DockedSide::None, kLocationTop,
                {0, 89, 295, 120}, 2, {500, 770}, true, kLocationBottom, {0, 729, 1000, 760}},
        BarCase{"CommandBarToTheLeft", BoxKind::Command, false, DockedSide::None, kLocationTop,
                {0, 89, 295, 120}, 2, {10, 400}, true, kLocationLeft, {0, 120, 31, 760}},
        BarCase{"ViewBarToTheCentreFloatsAsTheViewBox", BoxKind::View, true, DockedSide::Left,
                kLocationLeft, {0, 120, 116, 760}, 4, {500, 400}, false, kLocationFloating,
                {0, 0, 4 * 27 + 8, (4 + 30) * 27 / 4 + 4}},
        BarCase{"ViewBarToTheRightTakesTheWideStrip", BoxKind::View, true, DockedSide::Left,
                kLocationLeft, {0, 120, 116, 760}, 4, {990, 400}, true, kLocationRight,
                {888, 120, 1000, 760}},
        BarCase{"MaterialBarOverTheTopZoneFloats", BoxKind::Material, true, DockedSide::Left,
                kLocationLeft, {0, 120, 116, 760}, 4, {500, 125}, false, kLocationFloating,
                {0, 0, 4 * 27 + 8, (4 + 24) * 27 / 4 + 4}},
        BarCase{"SnapBarFloatsWithItsOneColumn", BoxKind::Snap, true, DockedSide::Right,
                kLocationRight, {969, 120, 1000, 760}, 1, {500, 400}, false, kLocationFloating,
                {0, 0, 27 + 8, (1 + 7) * 27 + 4}}),
    [](const testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

} // namespace
