// The tool groups' tables, box geometry, resize and dock rules and the restore from the profile.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bars/ToolGroupRestore.h"
#include "bars/ToolGroups.h"
#include "doc/CMainFrame.h"
#include "doc/FrameTestSupport.h"
#include "platform/Profile.h"

namespace {

// Checks the tool groups from their static tables up to their restore from the profile. The
// geometry tests feed fixed metrics and rectangles into pure calculations and compare sizes, hit
// indexes, grid shapes and dock outlines. The restore tests write profile values first, then run
// the restore against FakeForms, which records each form asked for instead of creating windows.
// The hide and show test continues from such a restore, because those calls work on the state it
// left in the frame.
constexpr int kFrame = 4; // the frame width the tests assume for both directions
// Cells step by 26 pixels but are 27 wide and high, so neighbours share a border line and a window
// needs one extra pixel after its last cell.
const GridMetrics kBox = FloatingBoxMetrics(kFrame, kFrame); // L 7, T 15, R 7, B 7

// The first id of the View and Material groups is 0, so a zero is a valid entry in these tables
// and their length has to come from ids.size().
TEST(ToolGroupTable, GroupsCarryTheirButtonsIdsAndDefaults)
{
    struct Row {
        ToolGroup group;
        const char* section;
        std::size_t buttons;
        int closeId, bitmap, columns;
        std::uint16_t first;
    };
    const Row rows[] = {
        {ToolGroup::Command, "Command Tool", 11, 6144, 5001, 2, 10022},
        {ToolGroup::View, "View Tool", 30, 6145, 5000, 4, 0},
        {ToolGroup::Color, "Color Tool", 10, 6146, 5003, 2, 10230},
        {ToolGroup::Material, "Material Tool", 24, 6149, 5004, 4, 0},
        {ToolGroup::Snap, "Snap Tool", 7, 6170, 5019, 1, 10222},
        {ToolGroup::Macro, "Macro Tool", 4, 6514, 5044, 2, 10365},
    };
    for (const Row& r : rows) {
        const ToolGroupInfo& info = GetToolGroupInfo(r.group);
        SCOPED_TRACE(r.section);
        EXPECT_STREQ(info.section, r.section);
        EXPECT_EQ(info.ids.size(), r.buttons);
        EXPECT_EQ(info.closeId, r.closeId);
        EXPECT_EQ(info.bitmap, r.bitmap);
        EXPECT_EQ(info.defaultColumns, r.columns);
        EXPECT_EQ(info.ids[0], r.first);
    }
    EXPECT_EQ(GetToolGroupInfo(ToolGroup::Command).ids[10], 10091);
    EXPECT_EQ(GetToolGroupInfo(ToolGroup::Material).ids[23], 10339);
    EXPECT_FALSE(GetToolGroupInfo(ToolGroup::Material).horizontalBar);
    EXPECT_FALSE(GetToolGroupInfo(ToolGroup::Macro).verticalBar);
    // Here a zero ends the list: three ids are counted and 10020 behind it is not. A null list
    // counts as empty.
    const std::uint16_t flyout[] = {10017, 10018, 10019, 0, 10020};
    EXPECT_EQ(IdListLength(flyout), 3);
    EXPECT_EQ(IdListLength(nullptr), 0);
}

TEST(ToolboxGeometry, SizesAndCells)
{
    // Ten buttons in 2 columns take 5 rows, giving 67 by 153. Eleven in 3 columns round up to 4
    // rows, a height of 127.
    EXPECT_EQ(GridWindowSize(kBox, 2, 10), (DCSize{2 * 26 + 7 + 7 + 1, 5 * 26 + 15 + 7 + 1}));
    EXPECT_EQ(GridWindowSize(kBox, 3, 11).cy, 4 * 26 + 23);
    // Index 3 in 2 columns is column 1 of row 1, so the cell runs from (33,41) to (60,68).
    EXPECT_EQ(GridItemRect(kBox, 2, 3), (DCRect{7 + 26, 15 + 26, 7 + 26 + 27, 15 + 26 + 27}));
}

// Columns are held between 1 and the number of buttons, so 65535 with 11 buttons gives 11 columns
// in one row. With no buttons the count is still 1, which keeps the division for the rows valid,
// and the rows are 0.
TEST(ToolboxGeometry, ColumnCountsOutsideTheGridAreCut)
{
    struct Case {
        int columns, buttons, usable, rows;
    };
    const Case cases[] = {
        {0, 11, 1, 11}, {-3, 11, 1, 11}, {65535, 11, 11, 1}, {12, 11, 11, 1}, {3, 11, 3, 4},
        {5, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        EXPECT_EQ(UsableColumns(c.columns, c.buttons), c.usable);
        EXPECT_EQ(GridRows(c.columns, c.buttons), c.rows);
    }
    // The window size and the hit test apply the same limit themselves: 0 columns behaves as one
    // column, 41 wide, where y = 275 falls on the eleventh button.
    EXPECT_EQ(GridWindowSize(kBox, 0, 11).cx, 26 + 15);
    EXPECT_EQ(GridHitTest(kBox, 0, 11, {7, 15 + 26 * 10}), 10);
}

TEST(ToolboxGeometry, HitTests)
{
    // 11 buttons in 2 columns: rows 0 to 5, the last row holds one button.
    struct Case {
        int x, y, index;
        const char* what;
    };
    // The tested area is a little larger than the drawn cells: two columns step by 52, yet x
    // offsets up to 53 still hit. Offset 52 divided by 26 would be column 2, so it is held to the
    // last column, and the bottom border likewise belongs to the last row. The empty cell would be
    // 5 * 2 + 1 = 11, which is past the last index 10, hence -1.
    const Case cases[] = {
        {7, 15, 0, "first cell"},
        {7, 14, -1, "caption band"},
        {6, 20, -1, "left frame"},
        {7 + 26, 15, 1, "second column"},
        {7 + 52, 15, 1, "last column's right border pixel"},
        {7 + 53, 15, 1, "still inside the tested width"},
        {7 + 54, 15, -1, "right strip past the buttons"},
        {7, 15 + 26 * 5, 10, "last row"},
        {7 + 26, 15 + 26 * 5, -1, "empty cell of the last row"},
        {7, 15 + 26 * 6, 10, "last row's bottom border pixel"},
        {7, 15 + 27 * 6, -1, "below the grid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GridHitTest(kBox, 2, 11, {c.x, c.y}), c.index);
    }
}

TEST(ToolboxGeometry, ResizeRulesPerKind)
{
    // s and t are the cell steps; r = 7 + 7 + 1 and q = 15 + 7 + 1 are what the window adds around
    // the cells in width and height.
    const int s = 26, r = 15, t = 26, q = 23;
    struct Case {
        BoxKind kind;
        bool byWidth;
        int buttons, at;
        GridShape shape;
        const char* what;
    };
    // By width, the frame is taken off and only whole cells count: 3 * 26 + 15 gives 3 columns and
    // 11 buttons then need 4 rows, while one pixel less than a full cell still gives 1 column. The
    // view box stops at 4 columns, the info box at 18, and the material box keeps 4 by 6 in both
    // directions. By height, four rows for 11 buttons give 11 / 4 = 2 columns, which then need 6
    // rows, so the box can end up taller than the dragged height.
    const Case cases[] = {
        {BoxKind::Command, true, 11, 3 * s + r, {3, 4}, "command to three cells"},
        {BoxKind::Command, true, 11, s + r - 1, {1, 11}, "command narrower than a cell"},
        {BoxKind::Command, true, 11, 40 * s, {11, 1}, "command past its buttons"},
        {BoxKind::View, true, 30, 12 * s + r, {12, 3}, "view to twelve cells"},
        {BoxKind::View, true, 30, 33 * s + r, {30, 1}, "view to one row"},
        {BoxKind::View, true, 30, 2 * s, {4, 8}, "view at its narrowest"},
        {BoxKind::Material, true, 24, 20 * s, {4, 6}, "material by width"},
        {BoxKind::Infobox, true, 40, 19 * s + r, {18, 3}, "info box"},
        {BoxKind::View, false, 30, 3 * t + q, {12, 3}, "view at three rows"},
        {BoxKind::View, false, 30, 9 * t + q, {4, 8}, "view tall"},
        {BoxKind::View, false, 30, q, {30, 1}, "view one row"},
        {BoxKind::Material, false, 24, 2 * t + q, {4, 6}, "material by height"},
        {BoxKind::Command, false, 11, 4 * t + q, {2, 6}, "command four rows"},
        {BoxKind::Command, false, 11, 20 * t + q, {1, 11}, "command past its buttons"},
        {BoxKind::Command, false, 11, t + q - 1, {11, 1}, "command above one row"},
        {BoxKind::Infobox, false, 40, 6 * t + q, {12, 6}, "info box by height"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GridShape got = c.byWidth ? ResizeByWidth(c.kind, kBox, c.buttons, c.at)
                                        : ResizeByHeight(c.kind, kBox, c.buttons, c.at);
        EXPECT_EQ(got.columns, c.shape.columns);
        EXPECT_EQ(got.rows, c.shape.rows);
    }
    // Three columns and four rows give 93 by 127, placed with the top left corner at (10,20).
    EXPECT_EQ(ResizeOutline(kBox, {3, 4}, {10, 20}), (DCRect{10, 20, 10 + 78 + r, 20 + 104 + q}));
}

TEST(ToolboxGeometry, ZonesAndOutlines)
{
    // The window is larger than the free area, and the drag to y = 790 lies between the two
    // bottoms; it still docks, with the outline kept inside the free area.
    const DCRect window{0, 0, 1000, 800};
    const DCRect free{10, 100, 990, 760};
    const DCRect own{300, 300, 367, 453};
    struct Case {
        BoxKind kind;
        DCPoint point;
        bool docks;
        int location;
        DCRect rect;
        const char* what;
    };
    // Horizontal bars and the snap bar are 31 deep, the view and material bars 112. A floating
    // outline keeps the 67 by 153 size of own: at (500,400) its left is 500 - 20 = 480, while its
    // top lies 13 above the point rather than the 40 that was passed in. A kind without a bar for
    // the side under the point floats there instead of docking.
    const Case cases[] = {
        {BoxKind::Command, {500, 110}, true, kLocationTop, {10, 100, 990, 131}, "command on top"},
        {BoxKind::Command, {500, 790}, true, kLocationBottom, {10, 729, 990, 760}, "bottom"},
        {BoxKind::Snap, {20, 400}, true, kLocationLeft, {10, 100, 41, 760}, "snap left"},
        {BoxKind::View, {900, 400}, true, kLocationRight, {878, 100, 990, 760}, "view right"},
        {BoxKind::View, {500, 400}, false, kLocationFloating, {480, 387, 547, 540}, "centre"},
        {BoxKind::Material, {500, 110}, false, kLocationFloating, {480, 97, 547, 250}, "top"},
        {BoxKind::Material, {50, 400}, true, kLocationLeft, {10, 100, 122, 760}, "material"},
        {BoxKind::Macro, {20, 400}, false, kLocationFloating, {0, 387, 67, 540}, "macro"},
        {BoxKind::Infobox, {500, 110}, false, kLocationFloating, {480, 97, 547, 250}, "info"},
        {BoxKind::Flyout, {500, 110}, false, kLocationFloating, own, "fly-out keeps its place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DockZones zones = ComputeDockZones(c.kind, false, DockedSide::None, free, window);
        // Passed by reference and possibly changed by the call, so each case starts with its own.
        DCPoint grab{20, 40};
        const MoveOutline out = BoxMoveOutline(c.kind, zones, free, own, c.point, grab, kFrame,
                                               kFrame);
        EXPECT_EQ(out.docks, c.docks);
        EXPECT_EQ(out.location, c.location);
        EXPECT_EQ(out.rect, c.rect);
    }
    // A bar docked on a side has no zone on that side: dragging it there keeps it.
    const DockZones left = ComputeDockZones(BoxKind::View, true, DockedSide::Left, free, window);
    // The zone ends where the free area begins, so no point inside the free area falls into it.
    // The opposite zone reaches 96 pixels in, less than the 112 of the bar that would dock there.
    EXPECT_EQ(left.left.right, free.left);
    EXPECT_EQ(left.right.left, free.right - 96);
    const DockZones mtrl =
        ComputeDockZones(BoxKind::Material, true, DockedSide::Right, free, window);
    // The material group has no horizontal bar, so its top zone is an empty rectangle whatever
    // side it is docked on.
    EXPECT_EQ(mtrl.top, DCRect{});
    EXPECT_EQ(mtrl.right.left, free.right);
    // A grab point past a narrow outline is pulled inside it.
    DCPoint grab{60, 20};
    BoxMoveOutline(BoxKind::Command, ComputeDockZones(BoxKind::Command, false, DockedSide::None,
                                                      free, window),
                   free, own, {20, 400}, grab, kFrame, kFrame);
    // The docked outline is 31 wide, so the grab moves from 60 to 31 - 4 - 1 = 26, the last pixel
    // inside the right frame.
    EXPECT_EQ(grab.x, 31 - kFrame - 1);
}

TEST(ToolboxGeometry, FreeClientRectLosesTheDockedBars)
{
    const DockedBarExtent bars[] = {
        {kLocationTop, 28}, {kLocationTop, 30}, {kLocationTop, 31},
        {kLocationBottom, 20}, {kLocationLeft, 112}, {kLocationRight, 31},
    };
    // Bars on the same side add up: 28 + 30 + 31 puts the top at 89. The bottom becomes 600 - 20
    // and the right edge 800 - 31.
    EXPECT_EQ(FreeClientRect({0, 0, 800, 600}, bars), (DCRect{112, 89, 769, 580}));
}

// The forms as the restore creates them.
class FakeForms : public ToolGroupForms {
public:
    // One record per created form. Boxes carry a position and a column count; bars carry their
    // location and leave the other two at zero.
    struct Made {
        ToolGroup group;
        char form; // 'b' box, 'h' horizontal, 'v' vertical
        int location;
        DCPoint at;
        int columns;
        bool visible;
    };
    std::vector<Made> made;
    std::map<ToolGroup, DCRect> boxes;

    bool CreateBox(ToolGroup g, DCPoint at, int columns, bool visible) override
    {
        made.push_back({g, 'b', kLocationFloating, at, columns, visible});
        // The fixed size of 60 by 150 makes positions predictable for a box that is placed beside
        // an earlier one.
        boxes[g] = {at.x, at.y, at.x + 60, at.y + 150};
        return true;
    }
    bool CreateHorizontalBar(ToolGroup g, int location, bool visible) override
    {
        made.push_back({g, 'h', location, {}, 0, visible});
        return true;
    }
    bool CreateVerticalBar(ToolGroup g, int location, bool visible) override
    {
        made.push_back({g, 'v', location, {}, 0, visible});
        return true;
    }
    // Only boxes have an entry; a group that was never made, or was made as a bar, yields nothing.
    std::optional<DCRect> BoxWindowRect(ToolGroup g) override
    {
        auto it = boxes.find(g);
        return it == boxes.end() ? std::nullopt : std::optional<DCRect>(it->second);
    }
    DCPoint ClientOrigin() override { return {4, 50}; }
    struct Shown {
        ToolGroup group;
        int location;
        bool show;
    };
    std::vector<Shown> shows;
    int layouts = 0;
    void ShowForm(ToolGroup g, int location, bool show) override
    {
        shows.push_back({g, location, show});
    }
    void RecalcLayout() override { ++layouts; }

    // Points into the made vector, so the result must not be kept across another creation. Null
    // means the group has no form.
    const Made* Find(ToolGroup g) const
    {
        for (const Made& m : made)
            if (m.group == g)
                return &m;
        return nullptr;
    }
};

// The temporary profile is declared first, so it is in place before the frame is constructed and
// is removed only after the frame is gone.
class ToolGroupRestoreTest : public testing::Test {
protected:
    TempProfile profile;
    CMainFrame frame;
    FakeForms forms;
};

TEST_F(ToolGroupRestoreTest, AFreshProfileFloatsEveryGroup)
{
    ASSERT_TRUE(RestoreToolGroups(frame, forms));
    ASSERT_EQ(forms.made.size(), 6u);
    // The creation order differs from the order of the table test: Macro comes before Material and
    // Snap.
    const ToolGroup order[] = {ToolGroup::Command, ToolGroup::View,     ToolGroup::Color,
                               ToolGroup::Macro,   ToolGroup::Material, ToolGroup::Snap};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(forms.made[i].group, order[i]);
        EXPECT_EQ(forms.made[i].form, 'b');
    }
    // Command starts at the client origin (4,50) and View stands at its right edge, 4 + 60 = 64.
    // Color starts at (100,100) and Material at its right edge, 160. Snap gets the same point as
    // Color.
    EXPECT_EQ(forms.Find(ToolGroup::Command)->at, (DCPoint{4, 50}));
    EXPECT_EQ(forms.Find(ToolGroup::View)->at, (DCPoint{64, 50}));
    EXPECT_EQ(forms.Find(ToolGroup::Color)->at, (DCPoint{100, 100}));
    EXPECT_EQ(forms.Find(ToolGroup::Material)->at, (DCPoint{160, 100}));
    EXPECT_EQ(forms.Find(ToolGroup::Snap)->at, (DCPoint{100, 100}));
    EXPECT_EQ(forms.Find(ToolGroup::Command)->columns, 2);
    EXPECT_EQ(forms.Find(ToolGroup::View)->columns, 4);
    EXPECT_TRUE(forms.Find(ToolGroup::Snap)->visible);
    // Macro gets its box like the others, but hidden, and its shown flag in the frame stays 0.
    EXPECT_FALSE(forms.Find(ToolGroup::Macro)->visible);
    EXPECT_EQ(frame.m_macroTool.shown, 0);
}

TEST_F(ToolGroupRestoreTest, LocationsPickTheForm)
{
    struct Case {
        ToolGroup group;
        int location, show, column;
        char form; // 0: nothing made
        bool visible;
        int columns;
        const char* what;
    };
    // Location 1 floats; 2 to 5 are top, left, bottom and right. A side the group has no bar for,
    // or an unknown value such as 7, falls back to the box. A docked bar with Show 0 is not
    // created at all. Column 0 becomes 1, while -1 ends at 10, the number of colour buttons. The
    // Macro box stays hidden even with Show 1.
    const Case cases[] = {
        {ToolGroup::Material, 2, 1, 4, 'b', true, 4, "material has no top bar"},
        {ToolGroup::Material, 5, 1, 4, 'v', true, 0, "material right"},
        {ToolGroup::View, 5, 1, 4, 'v', true, 0, "view right"},
        {ToolGroup::View, 5, 0, 4, 0, false, 0, "view right hidden"},
        {ToolGroup::Command, 4, 1, 2, 'h', true, 0, "command bottom"},
        {ToolGroup::Snap, 7, 1, 1, 'b', true, 1, "unknown location"},
        {ToolGroup::Command, 1, 1, 0, 'b', true, 1, "column 0"},
        {ToolGroup::Color, 1, 1, -1, 'b', true, 10, "column -1"},
        {ToolGroup::Macro, 3, 1, 2, 'b', false, 2, "macro left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Several cases write the same section, so a fresh profile per case keeps one row's values
        // from reaching the next. It must exist before the writes below.
        TempProfile fresh;
        const char* section = GetToolGroupInfo(c.group).section;
        GetProfile().WriteInt(section, "Location", c.location);
        GetProfile().WriteInt(section, "Show", c.show);
        GetProfile().WriteInt(section, "Column", c.column);
        CMainFrame f;
        FakeForms made;
        // A hidden bar that is skipped also counts as success, so the result alone does not tell
        // whether a form exists.
        EXPECT_TRUE(RestoreToolGroup(f, made, c.group));
        const FakeForms::Made* m = made.Find(c.group);
        if (c.form == 0) {
            EXPECT_EQ(m, nullptr);
            continue;
        }
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->form, c.form);
        EXPECT_EQ(m->visible, c.visible);
        // A box is always recorded as floating, whatever location the profile held, so its column
        // count is compared; for a bar only the location carries information.
        if (c.form == 'b')
            EXPECT_EQ(m->columns, c.columns);
        else
            EXPECT_EQ(m->location, c.location);
    }
}

TEST_F(ToolGroupRestoreTest, ADockedMacroLocationStillRestoresTheLaterGroups)
{
    // The Macro group has no vertical bar and is restored ahead of Material and Snap, so a restore
    // that stopped at it would leave those two without a form.
    GetProfile().WriteInt("Macro Tool", "Location", 3);
    ASSERT_TRUE(RestoreToolGroups(frame, forms));
    EXPECT_NE(forms.Find(ToolGroup::Macro), nullptr);
    EXPECT_NE(forms.Find(ToolGroup::Material), nullptr);
    EXPECT_NE(forms.Find(ToolGroup::Snap), nullptr);
}

// Snap is switched off in the profile and Macro starts hidden, so neither appears in the hide pass
// or the show pass. That leaves four groups per pass, eight entries in all, and showing brings
// back only what was visible before.
TEST_F(ToolGroupRestoreTest, HideAndShowKeepTheForms)
{
    GetProfile().WriteInt("View Tool", "Location", 3);
    GetProfile().WriteInt("Snap Tool", "Show", 0);
    GetProfile().WriteInt("Material Tool", "Location", 2); // no top form: the box
    ASSERT_TRUE(RestoreToolGroups(frame, forms));
    HideToolGroups(frame, forms);
    ShowToolGroups(frame, forms);
    ASSERT_EQ(forms.shows.size(), 8u);
    // Material was stored with location 2 but is expected at 1: after the fallback to the box, the
    // form actually made counts and not the profile's value.
    const std::pair<ToolGroup, int> want[] = {{ToolGroup::Command, 1}, {ToolGroup::View, 3},
                                              {ToolGroup::Color, 1}, {ToolGroup::Material, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(forms.shows[i].group, want[i].first);
        EXPECT_EQ(forms.shows[i].location, want[i].second);
        EXPECT_FALSE(forms.shows[i].show);
        // The second pass repeats the groups in the same order, so its entries lie four places
        // further on.
        EXPECT_EQ(forms.shows[i + 4].group, want[i].first);
        EXPECT_EQ(forms.shows[i + 4].location, want[i].second);
        EXPECT_TRUE(forms.shows[i + 4].show);
    }
    // The layout is recalculated once per pass, not once for each form.
    EXPECT_EQ(forms.layouts, 2);
}

} // namespace
