// The frame's show and hide commands, close buttons, check marks and status panes.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "bars/ToolGroupRestore.h"
#include "doc/AppStartup.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/FrameTestSupport.h"
#include "support/RecordingToolWindows.h"

namespace {

// Forms that keep which windows exist, whether they show, and where boxes are.
class WindowForms : public ToolGroupForms {
public:
    // Hidden and destroyed differ here: a hidden window keeps its entry with visible set to false,
    // a destroyed one has no entry.
    struct Window {
        bool visible = false;
        DCRect rect{};
    };
    // key: group and 'b', 'h' or 'v'
    std::map<std::pair<ToolGroup, char>, Window> windows;
    // Counts layout requests, so a test can compare the number before and after a command.
    int layouts = 0;
    int focused = 0;
    // The bars as they stand before any command: all shown but the narrow coordinate bar.
    std::map<FixedBar, bool> fixed{{FixedBar::ToolBar, true},
                                   {FixedBar::WideCoordBar, true},
                                   {FixedBar::NarrowCoordBar, false},
                                   {FixedBar::StatusBar, true}};

    // Top and bottom share one key, as do left and right, so these forms can't tell a bar at the
    // top from one at the bottom. Any other location counts as the floating box.
    static char FormOf(int location)
    {
        if (location == kLocationTop || location == kLocationBottom)
            return 'h';
        if (location == kLocationLeft || location == kLocationRight)
            return 'v';
        return 'b';
    }
    bool CreateBox(ToolGroup g, DCPoint at, int, bool visible) override
    {
        // The size is fixed at 60 by 150, so only the corner tells where the caller wanted the
        // box: (300, 220) gives 300, 220, 360, 370. An existing entry is overwritten.
        windows[{g, 'b'}] = {visible, {at.x, at.y, at.x + 60, at.y + 150}};
        return true;
    }
    bool CreateHorizontalBar(ToolGroup g, int, bool visible) override
    {
        windows[{g, 'h'}] = {visible, {}};
        return true;
    }
    bool CreateVerticalBar(ToolGroup g, int, bool visible) override
    {
        windows[{g, 'v'}] = {visible, {}};
        return true;
    }
    std::optional<DCRect> BoxWindowRect(ToolGroup g) override
    {
        // A hidden box still reports its rectangle; only a missing one gives nullopt.
        auto it = windows.find({g, 'b'});
        if (it == windows.end())
            return std::nullopt;
        return it->second.rect;
    }
    // Not zero, so a saved place that wrongly gained or lost this offset would differ from the
    // window's.
    DCPoint ClientOrigin() override { return {10, 40}; }
    void RecalcLayout() override { ++layouts; }
    void ShowForm(ToolGroup g, int location, bool show) override
    {
        // Showing never creates a window: for a missing form the call does nothing, so a test sees
        // whether the frame created it first.
        auto it = windows.find({g, FormOf(location)});
        if (it != windows.end())
            it->second.visible = show;
    }
    bool FormExists(ToolGroup g, int location) override
    {
        return windows.count({g, FormOf(location)}) != 0;
    }
    bool IsFormVisible(ToolGroup g, int location) override
    {
        auto it = windows.find({g, FormOf(location)});
        return it != windows.end() && it->second.visible;
    }
    void DestroyForm(ToolGroup g, int location) override { windows.erase({g, FormOf(location)}); }
    void FocusFrame() override { ++focused; }
    bool IsFixedBarVisible(FixedBar bar) override { return fixed[bar]; }
    void ShowFixedBar(FixedBar bar, bool show) override { fixed[bar] = show; }
};

class FrameBarCommandsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The route helpers are called without a frame argument, so this one is registered first.
        // The forms must be in place before a test calls CreateControlBars, which makes its
        // windows through them.
        SetMainFrame(&frame);
        frame.SetToolGroupForms(&forms);
    }
    void TearDown() override
    {
        // The document and view given to the frame are locals of the test body, so the frame must
        // not keep pointers to them. The global frame pointer is cleared too, as the frame dies
        // with the fixture.
        frame.SetActiveChild(nullptr, nullptr);
        SetMainFrame(nullptr);
    }
    // A failed assertion here leaves only this helper; the calling test goes on.
    void Run(std::uint16_t id) { ASSERT_TRUE(RouteDocumentCommand(nullptr, id, 0)) << id; }
    bool Checked(std::uint16_t id) { return QueryDocumentCommand(nullptr, id).checked; }

    // Declared before the frame, so it is set up first and outlives the frame.
    TempProfile profile;
    CMainFrame frame;
    WindowForms forms;
};

TEST_F(FrameBarCommandsTest, HidingAndShowingTheCommandBoxPutsItWhereItWas)
{
    ASSERT_TRUE(frame.CreateControlBars());
    ASSERT_TRUE(forms.IsFormVisible(ToolGroup::Command, kLocationFloating));
    // The user moved the box meanwhile.
    forms.windows[{ToolGroup::Command, 'b'}].rect = {300, 220, 360, 370};
    EXPECT_TRUE(Checked(10035));
    Run(10035);
    // Hiding by the command destroys the window rather than making it invisible, so the place has
    // to be saved before it goes.
    EXPECT_FALSE(forms.FormExists(ToolGroup::Command, kLocationFloating));
    EXPECT_EQ(frame.m_commandTool.shown, 0);
    EXPECT_FALSE(Checked(10035));
    Run(10035);
    ASSERT_TRUE(forms.IsFormVisible(ToolGroup::Command, kLocationFloating));
    // This is a new window. Its corner can only be 300, 220 if the frame read the moved box's
    // rectangle on hiding and passed it to CreateBox on showing.
    const DCRect shown = forms.windows[{ToolGroup::Command, 'b'}].rect;
    EXPECT_EQ(shown.left, 300);
    EXPECT_EQ(shown.top, 220);
    EXPECT_TRUE(Checked(10035));
    EXPECT_EQ(forms.focused, 2) << "hiding and showing each give the frame the focus";
}

TEST_F(FrameBarCommandsTest, DockedGroupsComeBackInTheirDockedForm)
{
    // Locations are read while the bars are created, so they are written before that call. The
    // cases below show 3 as left and 5 as right.
    GetProfile().WriteInt("View Tool", "Location", 3);
    GetProfile().WriteInt("Snap Tool", "Location", 5);
    ASSERT_TRUE(frame.CreateControlBars());
    const struct {
        std::uint16_t command;
        ToolGroup group;
        int location;
    } cases[] = {{10050, ToolGroup::View, kLocationLeft}, {10165, ToolGroup::Snap, kLocationRight}};
    for (const auto& c : cases) {
        ASSERT_TRUE(forms.IsFormVisible(c.group, c.location)) << c.command;
        // Creating the bars may have asked for layouts already, so only the difference counts.
        const int layouts = forms.layouts;
        Run(c.command);
        EXPECT_FALSE(forms.FormExists(c.group, c.location)) << c.command;
        EXPECT_EQ(forms.layouts, layouts + 1) << "a docked bar going changes the layout";
        Run(c.command);
        EXPECT_TRUE(forms.IsFormVisible(c.group, c.location)) << c.command;
        // Coming back must not leave a floating box next to the docked bar.
        EXPECT_FALSE(forms.FormExists(c.group, kLocationFloating)) << c.command;
        EXPECT_EQ(GroupState(frame, c.group).location, c.location);
    }
}

TEST_F(FrameBarCommandsTest, CloseButtonsKeepThePlaceAndHideTheGroup)
{
    ASSERT_TRUE(frame.CreateControlBars());
    const struct {
        std::uint16_t close;
        ToolGroup group;
    } cases[] = {{6144, ToolGroup::Command},
                 {6145, ToolGroup::View},
                 {6146, ToolGroup::Color},
                 {6149, ToolGroup::Material},
                 {6170, ToolGroup::Snap},
                 {6514, ToolGroup::Macro}};
    for (const auto& c : cases) {
        // Indexing adds a hidden entry where a group has no box, so each close command finds a
        // window at this place.
        forms.windows[{c.group, 'b'}].rect = {410, 230, 470, 380};
        Run(c.close);
        EXPECT_FALSE(forms.FormExists(c.group, kLocationFloating)) << c.close;
        EXPECT_EQ(GroupState(frame, c.group).shown, 0) << c.close;
        // The window is gone by now, so these numbers come from the state the frame saved while
        // closing it.
        EXPECT_EQ(GroupState(frame, c.group).left, 410) << c.close;
        EXPECT_EQ(GroupState(frame, c.group).top, 230) << c.close;
    }
}

TEST_F(FrameBarCommandsTest, FixedBarsToggleAndRememberTheirWords)
{
    const struct {
        std::uint16_t command;
        FixedBar bar;
        // Points to the frame member that holds the bar's shown state, so one loop can check the
        // window and its word together.
        std::int16_t CMainFrame::*word;
    } cases[] = {{59392, FixedBar::ToolBar, &CMainFrame::m_toolBarShown},
                 {59393, FixedBar::StatusBar, &CMainFrame::m_statusBarShown},
                 {10034, FixedBar::WideCoordBar, &CMainFrame::m_coordBarShown}};
    for (const auto& c : cases) {
        EXPECT_TRUE(Checked(c.command)) << c.command;
        // The first run hides the bar and the second shows it; window, word and check mark must
        // agree after each.
        Run(c.command);
        EXPECT_FALSE(forms.fixed[c.bar]) << c.command;
        EXPECT_EQ(frame.*c.word, 0) << c.command;
        EXPECT_FALSE(Checked(c.command)) << c.command;
        Run(c.command);
        EXPECT_TRUE(forms.fixed[c.bar]) << c.command;
        EXPECT_EQ(frame.*c.word, 1) << c.command;
    }
}

TEST_F(FrameBarCommandsTest, HideAndShowToolboxesKeepTheForms)
{
    // Location 4 docks the colour group at the bottom, so the test covers a docked form beside
    // floating ones.
    GetProfile().WriteInt("Color Tool", "Location", 4);
    ASSERT_TRUE(frame.CreateControlBars());
    // Unlike the single group commands, this pair is checked by visibility: a docked group must
    // come back in the same form.
    frame.HideToolboxes();
    EXPECT_FALSE(forms.IsFormVisible(ToolGroup::Command, kLocationFloating));
    EXPECT_FALSE(forms.IsFormVisible(ToolGroup::Color, kLocationBottom));
    EXPECT_FALSE(forms.IsFormVisible(ToolGroup::Macro, kLocationFloating));
    frame.ShowToolboxes();
    EXPECT_TRUE(forms.IsFormVisible(ToolGroup::Command, kLocationFloating));
    EXPECT_TRUE(forms.IsFormVisible(ToolGroup::Color, kLocationBottom));
    EXPECT_FALSE(forms.FormExists(ToolGroup::Color, kLocationFloating));
    EXPECT_FALSE(forms.IsFormVisible(ToolGroup::Macro, kLocationFloating))
        << "only the recorder shows the macro box";
}

TEST_F(FrameBarCommandsTest, ShowingTheLeftDockedMaterialBarFillsItsList)
{
    GetProfile().WriteInt("Material Tool", "Location", 3);
    // With Show at 0 no window is made at the start, so the command below has to create the bar as
    // well as fill it.
    GetProfile().WriteInt("Material Tool", "Show", 0);
    ASSERT_TRUE(frame.CreateControlBars());
    EXPECT_FALSE(forms.FormExists(ToolGroup::Material, kLocationLeft));
    // Must exist before the command runs, as it records the materials sent to the list.
    RecordingToolWindows tools;
    CTarvDoc doc;
    CTarvView view;
    // The list comes from the active document, so the child is set before the command.
    frame.SetActiveChild(&doc, &view);
    Run(10102);
    EXPECT_TRUE(forms.IsFormVisible(ToolGroup::Material, kLocationLeft));
    EXPECT_EQ(int(tools.boxMaterials.size()), doc.GetMaterialCount());
    // Rules out a match of zero with zero in the line above.
    EXPECT_FALSE(tools.boxMaterials.empty());
}

TEST_F(FrameBarCommandsTest, PanesShowTheActiveDrawingAndGoBlankWithoutOne)
{
    // Blank means a text that is set and empty. A state without any text would not equal the
    // optional holding an empty string, and the check would fail.
    const std::uint16_t panes[] = {26, 25, 10115, 28};
    // No drawing: blank panes, nothing of a drawing closed before.
    for (std::uint16_t id : panes)
        EXPECT_EQ(QueryDocumentCommand(nullptr, id).text, std::optional<std::string>("")) << id;
    CTarvDoc doc;
    CTarvView view;
    view.scale = 2.5;
    view.projection = 0;
    view.bitmapDisplay = 1;
    doc.SetPointsEntered(3);
    frame.SetActiveChild(&doc, &view);
    const struct {
        std::uint16_t id;
        const char* text;
    } cases[] = {{26, "3"}, {25, "2.50X"}, {10115, "PERS"}, {28, "BMP"}};
    for (const auto& c : cases) {
        const CCmdUI ui = QueryDocumentCommand(nullptr, c.id);
        // Stops before an optional without a value is dereferenced.
        ASSERT_TRUE(ui.text.has_value()) << c.id;
        EXPECT_EQ(*ui.text, c.text) << c.id;
    }
    // The view changes without a new SetActiveChild, so the panes must read it at each query and
    // not keep a copy.
    view.projection = 1;
    view.bitmapDisplay = 0;
    EXPECT_EQ(*QueryDocumentCommand(nullptr, 10115).text, "PARA");
    EXPECT_EQ(*QueryDocumentCommand(nullptr, 28).text, "NO BMP");
}

TEST_F(FrameBarCommandsTest, ManyStatesOverOneRouteMatchTheSingleQueries)
{
    // Mixes toggle commands with a pane id; the states must come back in the order of the ids, as
    // they are compared by index.
    const std::vector<std::uint16_t> ids = {10035, 57637, 10034, 26, 10091};
    const std::vector<CCmdUI> states = QueryDocumentCommands(nullptr, ids);
    ASSERT_EQ(states.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const CCmdUI one = QueryDocumentCommand(nullptr, ids[i]);
        EXPECT_EQ(states[i].enabled, one.enabled) << ids[i];
        EXPECT_EQ(states[i].checked, one.checked) << ids[i];
    }
}

} // namespace
