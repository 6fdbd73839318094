// The main frame's core half: palette, scratch blocks, command source, bars, profile keys.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/FrameTestSupport.h"
#include "platform/Paths.h"
#include "support/RecordingToolWindows.h"

namespace {

// Members are built in this order and destroyed in reverse, so the temporary profile is in place
// before the fakes and outlasts them. Each test creates its frame as a local, so the keys it reads
// at construction and writes at destruction stay in that temporary file.
class MainFrameTest : public testing::Test {
protected:
    TempProfile profile;
    RecordingToolWindows tools;
    RecordingFrameWindow window;
};

struct PaletteCase {
    int index;
    int r, g, b;
};

// Opening a menu sets a flag on the active view, which marks the next click as the one that closes
// the menu. Without an active child the call must leave the view alone, even though the view is
// already attached to a document.
TEST_F(MainFrameTest, TheClickThatClosesAMenuEntersNoPoint)
{
    CMainFrame frame;
    CTarvDoc doc;
    CTarvView view;
    view.Attach(&doc, nullptr);
    frame.OnInitMenu(); // no drawing active: nothing to mark
    EXPECT_EQ(view.clickAfterMenu, 0);
    frame.SetActiveChild(&doc, &view);
    frame.OnInitMenu();
    EXPECT_EQ(view.clickAfterMenu, 1);
}

TEST_F(MainFrameTest, PaletteFollowsTheColourRule)
{
    CMainFrame frame;
    const PaletteCase cases[] = {
        {0, 0, 0, 0},   {1, 0, 0, 85},    {8, 0, 109, 170},   {15, 0, 109, 255},
        {16, 36, 0, 0}, {128, 0, 146, 0}, {143, 0, 255, 255}, {255, 255, 255, 255},
    };
    // The table is flat, with red, green and blue in a row for each index: entry 143 occupies
    // elements 429 to 431. The palette must hold the same colours packed into single values.
    const auto& table = frame.GetColorTable();
    ASSERT_EQ(frame.GetPalette().size(), 256u);
    for (const PaletteCase& c : cases) {
        EXPECT_EQ(table[3 * c.index], c.r) << c.index;
        EXPECT_EQ(table[3 * c.index + 1], c.g) << c.index;
        EXPECT_EQ(table[3 * c.index + 2], c.b) << c.index;
        EXPECT_EQ(frame.GetPalette()[c.index], MakeRgb(c.r, c.g, c.b)) << c.index;
    }
}

// An index outside a block's range gives an empty result instead of an error, so callers must
// check for emptiness. Valid indices are 0 to 2 for the point buffers, up to 1 for the large ones
// and up to 10 for the small ones.
TEST_F(MainFrameTest, ScratchBlocksHaveTheirSizesAndRefuseOtherIndices)
{
    CMainFrame frame;
    EXPECT_FALSE(frame.IsConstructionIncomplete());
    EXPECT_EQ(frame.OnCreate(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frame.PointBuffer(i).size(), 202u);
    EXPECT_TRUE(frame.PointBuffer(3).empty());
    EXPECT_TRUE(frame.PointBuffer(-1).empty());
    EXPECT_EQ(frame.LargePointBuffer(1).size(), 1000u);
    EXPECT_TRUE(frame.LargePointBuffer(2).empty());
    // Compared in bytes: 3232 bytes are 404 doubles of 8 bytes. The extrude table holds as many
    // elements in half the space, 1616 bytes, because its elements are 4-byte floats.
    EXPECT_EQ(frame.SmallBuffer(10).size() * sizeof(double), 3232u);
    EXPECT_TRUE(frame.SmallBuffer(11).empty());
    EXPECT_EQ(frame.ProfileBuffer().size(), 32400u);
    EXPECT_EQ(frame.ExtrudeVaryTable().size() * sizeof(float), 1616u);
}

// The source is the upper 16 bits of the second argument, so 0x00040000 gives 4. It is overwritten
// by each message, which the last row shows by returning to 0 after the 4.
TEST_F(MainFrameTest, CommandSourceWordComesFromEveryCommandMessage)
{
    CMainFrame frame;
    // The command goes to the active view and its drawing.
    CTarvDoc doc;
    CTarvView view;
    view.Attach(&doc, nullptr);
    frame.SetActiveChild(&doc, &view);
    const std::pair<std::uint32_t, int> cases[] = {
        {0x00000000, 0}, // menu item or button
        {0x00010000, 1}, // accelerator
        {0x00040000, 4}, // posted by the macro runner
        {0x00000000, 0}, // a later menu pick resets it
    };
    for (const auto& [lParam, source] : cases) {
        frame.OnCommand(10025, lParam);
        EXPECT_EQ(frame.m_commandSource, source) << std::hex << lParam;
        EXPECT_EQ(doc.GetRunningCommand(), 10025);
        // Cleared so that the next row proves its own command arrived, not the one left from the
        // row before.
        doc.SetRunningCommand(0);
    }
}

// One window width under one layout setting; wide is the expected choice of bar.
struct WidthCase {
    int width;
    bool wideLayout;
    bool wide;
};

// The wide bar appears from 910 with the wide layout and from 730 without it. The rows sit on both
// sides of each limit, and width 909 gives a different bar under each layout.
TEST_F(MainFrameTest, CoordinateBarFollowsTheWidthThreshold)
{
    CMainFrame frame;
    frame.AttachWindow(&window);
    const WidthCase cases[] = {
        {909, true, false},  {910, true, true},  {2000, true, true},
        {729, false, false}, {730, false, true}, {909, false, true},
    };
    for (const WidthCase& c : cases) {
        frame.m_wideLayout = c.wideLayout ? 1 : 0;
        frame.OnSize(c.width);
        EXPECT_EQ(tools.barsShown[int(FrameBar::WideCoordBar)], c.wide ? 1 : 0) << c.width;
        EXPECT_EQ(tools.barsShown[int(FrameBar::NarrowCoordBar)], c.wide ? 0 : 1) << c.width;
        // GetCoordinateBar takes no width, so the fake window is given the same one OnSize
        // received; both ways of choosing must agree.
        window.windowRect = DCRect{0, 0, c.width, 500};
        EXPECT_EQ(frame.GetCoordinateBar(),
                  c.wide ? FrameBar::WideCoordBar : FrameBar::NarrowCoordBar)
            << c.width;
        EXPECT_EQ(frame.GetOtherCoordinateBar(),
                  c.wide ? FrameBar::NarrowCoordBar : FrameBar::WideCoordBar)
            << c.width;
    }
    // The counters run on through the loop: six sizes, with one layout and one pane placement for
    // each.
    EXPECT_EQ(window.layouts, 6);
    EXPECT_EQ(tools.panePlacements, 6);
}

TEST_F(MainFrameTest, HiddenCoordinateBarKeyHidesBothBarsAtEveryResize)
{
    // Written before the frame exists, because the constructor reads the key. Both widths, one on
    // each side of the limits, must then leave both bars hidden.
    GetProfile().WriteInt("coord bar", "show", 0);
    CMainFrame frame;
    frame.AttachWindow(&window);
    for (int width : {500, 1200}) {
        frame.OnSize(width);
        EXPECT_EQ(tools.barsShown[0], 0);
        EXPECT_EQ(tools.barsShown[1], 0);
    }
    EXPECT_EQ(frame.m_coordBarShown, 0);
}

TEST_F(MainFrameTest, ConstructorReadsItsKeysCaseBlind)
{
    // The keys are spelled here with mixed capitals and are still found, so lookups ignore case in
    // section and key names.
    GetProfile().WriteInt("Off-Screen BMP", "BMP", 0);
    GetProfile().WriteInt("scrollbar", "Show", 0);
    GetProfile().WriteInt("Tool Tips", "show", 0);
    CMainFrame frame;
    EXPECT_EQ(frame.m_offScreenBitmap, 0);
    EXPECT_EQ(frame.m_scrollBars, 0);
    EXPECT_EQ(frame.m_toolTips, 0);
    // No key was written for this bar, so the field shows its default. That default is -1, so
    // shown means nonzero and a comparison with 1 would fail.
    EXPECT_EQ(frame.m_coordBarShown, -1);
}

TEST_F(MainFrameTest, DestroyWritesPlacementAndBarKeys)
{
    {
        // The inner block ends the frame's life before any key is read, since the destructor still
        // has one to write.
        CMainFrame frame;
        frame.AttachWindow(&window);
        window.placement.normal = DCRect{10, 20, 810, 620};
        window.placement.minimized = true;
        window.placement.restoreToMaximized = true;
        frame.m_snapTool.location = 3;
        frame.m_materialTool.shown = 0;
        frame.m_scrollBars = 0;
        frame.OnSize(1000);
        frame.OnDestroy();
    }
    struct Key {
        const char* section;
        const char* name;
        int value;
    };
    // The off-screen key is written by the destructor, the others by OnDestroy.
    const Key written[] = {
        {"Window Size", "Left", 10},   {"Window Size", "Top", 20},
        {"Window Size", "Right", 810}, {"Window Size", "Bottom", 620},
        {"Window Size", "Icon", 1},    {"Window Size", "Max", 1},
        {"Tool Bar", "Show", 1},       {"Coord Bar", "Show", 1},
        {"Status Bar", "Show", 1},     {"Snap Tool", "Location", 3},
        {"Material Tool", "Show", 0},  {"Command Tool", "Location", 1},
        {"ScrollBAR", "Show", 0},      {"Off-Screen BMP", "BMP", 1},
    };
    // Fields left untouched are written with their defaults, so the table checks those together
    // with the changed ones. The coordinate bar is stored as 1 although its field starts at -1.
    for (const Key& key : written)
        EXPECT_EQ(profile.Get(key.section, key.name), key.value) << key.section << "/" << key.name;
    // The scroll-bar key lives in one section whatever its spelling.
    int sections = 0;
    // Counts sections by a case-blind comparison, because a second spelling would otherwise add a
    // duplicate section that lookups by name would not reveal.
    for (const std::string& name : GetProfile().GetSectionNames())
        sections += EqualsNoCase(name, "ScrollBar") ? 1 : 0;
    EXPECT_EQ(sections, 1);
}

// With no readable placement, the stored position 77 must survive rather than be replaced by a
// default rectangle. Icon was never stored, so the fallback -999 shows that no window key was
// added.
TEST_F(MainFrameTest, UnreadablePlacementKeepsTheWindowKeysButWritesTheBars)
{
    GetProfile().WriteInt("Window Size", "Left", 77);
    window.placementReadable = false;
    CMainFrame frame;
    frame.AttachWindow(&window);
    frame.m_toolBarShown = 0;
    frame.OnDestroy();
    EXPECT_EQ(profile.Get("Window Size", "Left"), 77);
    EXPECT_EQ(profile.Get("Window Size", "Icon"), -999);
    EXPECT_EQ(profile.Get("Tool Bar", "Show"), 0);
}

// Max is 1 for a window that is maximized now, or minimized and due to return to maximized. Every
// row writes to the same profile, so each run must also replace what the previous one stored,
// including back to 0.
TEST_F(MainFrameTest, PlacementMaxKeyCases)
{
    struct Case {
        bool minimized, maximized, restoreToMaximized;
        int icon, max;
    };
    const Case cases[] = {
        {false, false, false, 0, 0},
        {false, true, false, 0, 1},
        {true, false, false, 1, 0},
        {true, false, true, 1, 1},
    };
    for (const Case& c : cases) {
        CMainFrame frame;
        frame.AttachWindow(&window);
        window.placement.minimized = c.minimized;
        window.placement.maximized = c.maximized;
        window.placement.restoreToMaximized = c.restoreToMaximized;
        frame.OnDestroy();
        EXPECT_EQ(profile.Get("Window Size", "Icon"), c.icon);
        EXPECT_EQ(profile.Get("Window Size", "Max"), c.max);
    }
}

} // namespace

namespace {

// The infoboxes reported as visible, and the one the frame has to pick from them.
struct InfoboxCase {
    std::vector<InfoboxKind> visible;
    InfoboxKind expected;
};

// The result follows the frame's own order, not the order of the list: with Dimension listed
// before Text, Text is still chosen. With nothing visible the answer is None.
TEST_F(MainFrameTest, VisibleInfoboxIsTheFirstInTheFramesOrder)
{
    const InfoboxCase cases[] = {
        {{}, InfoboxKind::None},
        {{InfoboxKind::Dimension, InfoboxKind::Text}, InfoboxKind::Text},
        {{InfoboxKind::Vector, InfoboxKind::Multi}, InfoboxKind::Multi},
        {{InfoboxKind::Dimension, InfoboxKind::Plain}, InfoboxKind::Plain},
        {{InfoboxKind::Attribute}, InfoboxKind::Attribute}, // the attribute box is asked too
        {{InfoboxKind::Attribute, InfoboxKind::Dimension}, InfoboxKind::Attribute},
        {{InfoboxKind::Dimension}, InfoboxKind::Dimension},
    };
    CMainFrame frame;
    for (const InfoboxCase& c : cases) {
        // A single frame serves all rows, so it has to ask the tool windows again at each call and
        // keep no earlier answer.
        tools.visibleInfoboxes = c.visible;
        EXPECT_EQ(int(frame.GetVisibleInfobox()), int(c.expected))
            << "case " << (&c - cases);
    }
}

} // namespace
