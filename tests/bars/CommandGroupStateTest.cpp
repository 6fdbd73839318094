// The command group's press, 300 ms hold, fly-out release, menu start and repeat latch.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "bars/CommandGroupState.h"
#include "bars/ToolGroups.h"
#include "doc/CMainFrame.h"
#include "platform/TimerService.h"

namespace {

// Drives a CommandGroupState by hand, with a timer service that stores callbacks until a test
// fires them. A press followed by a release is a click, while a press followed by the fired timer
// is a hold, which ends with FlyoutUp on a cell or on -1. Results are read from the posted
// commands, the opened slots and the group's own slots. The repeat latch is also kept in the
// CMainFrame that the group shares with the test.
class StepTimers : public TimerService {
public:
    std::map<int, std::function<void()>> timers;
    void SetTimer(int id, int, std::function<void()> cb) override { timers[id] = std::move(cb); }
    void KillTimer(int id) override { timers.erase(id); }
    void Fire(int id)
    {
        auto it = timers.find(id);
        if (it != timers.end()) {
            // A copy is run, since the callback may erase its own entry through KillTimer.
            auto cb = it->second;
            cb();
        }
    }
};

class CommandGroupTest : public testing::Test {
protected:
    CMainFrame frame;
    StepTimers timers;
    std::vector<std::uint16_t> posted;
    std::vector<int> opened;
    CommandGroupState group{frame, timers, 100, [this](std::uint16_t id) { posted.push_back(id); },
                            [this](int slot) {
                                // Returning true tells the group that the fly-out did open.
                                opened.push_back(slot);
                                return true;
                            }};
    static constexpr int kTimer = 100 + CommandGroupState::kHoldTimer;

    void SetUp() override
    {
        group.SetButtons(GetToolGroupInfo(ToolGroup::Command).ids, 5001);
        // Every fixture test starts with slot 0 down, so a press on another slot can be seen to
        // raise it.
        group.PressButton(0);
    }
    bool Pressed(int slot) const { return group.Slots()[slot].style & kButtonPressed; }
    void Click(int slot)
    {
        group.MouseDown(slot);
        group.MouseUp(slot);
    }
};

TEST(FlyoutTables, GroupsAndBitmaps)
{
    const int lengths[kFlyoutGroups] = {0, 7, 7, 6, 2, 3, 3, 3, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::uint16_t bitmaps[] = {5020, 5006, 5007, 5008, 5009, 5010, 5011, 5012, 5013, 5018};
    for (int g = 0; g < kFlyoutGroups; ++g)
        EXPECT_EQ(FlyoutGroupLength(g), lengths[g]) << g;
    for (int g = 0; g < 10; ++g)
        EXPECT_EQ(FlyoutGroupBitmap(g), bitmaps[g]) << g;
    // A group without a bitmap of its own falls back to 5020, the one group 0 has; lengths outside
    // the table are 0.
    EXPECT_EQ(FlyoutGroupBitmap(12), 5020);
    EXPECT_EQ(FlyoutGroupLength(-1), 0);
    EXPECT_EQ(FlyoutGroupLength(18), 0);
    // Each group starts with its slot's own command.
    const auto& ids = GetToolGroupInfo(ToolGroup::Command).ids;
    // Group 0 is empty and has no first command to compare, so the loop starts at 1.
    for (int g = 1; g <= 9; ++g)
        EXPECT_EQ(FlyoutTable()[g][0], ids[g]) << g;
}

TEST(FlyoutTables, FlyoutOpensBesideTheButtonOrToItsLeft)
{
    const DCSize button{27, 27};
    const DCSize screen{1024, 768};
    const DCRect cell{100, 200, 127, 227};
    // Neighbouring buttons share one pixel, so seven of 27 are 27 + 6 * 26 = 183 wide. From a box
    // the fly-out starts one pixel inside the cell's right edge, 126 to 309; from a horizontal bar
    // it starts one pixel beyond it and four lower.
    EXPECT_EQ(FlyoutRect(FormKind::Box, cell, 7, button, screen), (DCRect{126, 200, 309, 227}));
    EXPECT_EQ(FlyoutRect(FormKind::HorizontalBar, cell, 2, button, screen),
              (DCRect{128, 204, 181, 231}));
    const DCRect edge{990, 750, 1017, 777};
    // To the right it would end at 1016 + 183 = 1199, past the screen's 1024, so it goes to the
    // left of the button and ends at 989. Its bottom would be 777, past 768, so it also moves up
    // by one button height to 723.
    EXPECT_EQ(FlyoutRect(FormKind::VerticalBar, edge, 7, button, screen),
              (DCRect{1016 - 27 - 183, 723, 1016 - 27, 750}));
}

TEST_F(CommandGroupTest, AQuickClickPostsTheButtonsCommandAndStaysDown)
{
    Click(2);
    EXPECT_EQ(posted, (std::vector<std::uint16_t>{10025}));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(Pressed(2));
    EXPECT_FALSE(Pressed(0));
    EXPECT_EQ(timers.timers.count(kTimer), 0u);
}

TEST_F(CommandGroupTest, HoldingSelectionOpensNothing)
{
    // Slot 0 belongs to the group of length 0, so there is nothing to open.
    group.MouseDown(0);
    timers.Fire(kTimer);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(group.FlyoutSlot(), -1);
}

TEST_F(CommandGroupTest, APickOnTheFlyoutTakesTheButtonsPlace)
{
    group.MouseDown(2);
    timers.Fire(kTimer);
    ASSERT_EQ(opened, (std::vector<int>{2}));
    // The picked cell becomes the slot's image index, and the slot takes that cell's command and
    // its group's bitmap, so the next plain click repeats the pick.
    group.FlyoutUp(2);
    EXPECT_EQ(posted, (std::vector<std::uint16_t>{10017}));
    const ButtonSlot& s = group.Slots()[2];
    EXPECT_EQ(s.id, 10017);
    EXPECT_EQ(s.bitmap, 5007);
    EXPECT_EQ(s.image, 2);
    EXPECT_EQ(group.FlyoutSlot(), -1);
    Click(2);
    EXPECT_EQ(posted.back(), 10017);
}

TEST_F(CommandGroupTest, ReleaseAwayPostsNothingAndRaisesTheButton)
{
    group.MouseDown(4);
    timers.Fire(kTimer);
    group.FlyoutUp(-1);
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(Pressed(4));
    EXPECT_EQ(group.PressedIndex(), -1);
    EXPECT_TRUE(group.FocusToFrame());
    EXPECT_EQ(group.Slots()[4].id, 10068);
}

TEST_F(CommandGroupTest, AMenuStartShowsTheCommandOnItsGroupsButton)
{
    group.MouseDown(2);
    timers.Fire(kTimer);
    group.FlyoutUp(1); // 10211
    group.SelectCommand(10211);
    EXPECT_TRUE(Pressed(2));
    // 10025 is the first command of group 2, so the image goes back to 0 although the fly-out pick
    // had left another command on the slot.
    group.SelectCommand(10025);
    EXPECT_EQ(group.Slots()[2].id, 10025);
    EXPECT_EQ(group.Slots()[2].image, 0);
    EXPECT_EQ(group.Slots()[2].bitmap, 5007);
    EXPECT_TRUE(Pressed(2));
    EXPECT_EQ(group.PressedIndex(), 2);
    group.SelectCommand(10022);
    EXPECT_EQ(group.PressedIndex(), 2) << "a command in no group leaves the buttons";
    // 10114 belongs to group 9 at cell 2, so the press moves from slot 2 to slot 9.
    group.SelectCommand(10114);
    EXPECT_FALSE(Pressed(2));
    EXPECT_TRUE(Pressed(9));
    EXPECT_EQ(group.Slots()[9].image, 2);
}

TEST_F(CommandGroupTest, ADoubleClickLatchesAndAnotherClickReleases)
{
    Click(3);
    // The second press of a double click arrives as DoubleClick instead of MouseDown, so only a
    // release follows. The command is posted twice in all, once for the click and once for the
    // double click.
    group.DoubleClick(3);
    group.MouseUp(3);
    EXPECT_EQ(posted, (std::vector<std::uint16_t>{10029, 10029}));
    EXPECT_EQ(frame.m_flyoutHeld, 1);
    EXPECT_EQ(frame.m_flyoutCommand, 10029);
    EXPECT_EQ(group.LatchedIndex(), 3);
    EXPECT_TRUE(Pressed(3));
    // The latch ends on the press already, before the release posts the new command.
    group.MouseDown(5);
    EXPECT_EQ(frame.m_flyoutHeld, 0);
    EXPECT_EQ(group.LatchedIndex(), -1);
    EXPECT_FALSE(Pressed(3));
    EXPECT_TRUE(Pressed(5));
    group.MouseUp(5);
    EXPECT_EQ(posted.back(), 10030);
}

TEST_F(CommandGroupTest, EscapeReleasesTheLatchAndDisabledSlotsDoNotLatch)
{
    group.DoubleClick(6);
    group.MouseUp(6);
    group.ReleaseFlyoutButton();
    EXPECT_EQ(frame.m_flyoutHeld, 0);
    EXPECT_FALSE(Pressed(6));
    group.Slots()[7].style |= kButtonDisabled;
    group.DoubleClick(7);
    EXPECT_EQ(group.LatchedIndex(), -1);
    EXPECT_EQ(group.CapturedIndex(), -1);
    // Neither -1 nor 42 is a slot; both calls must leave the pressed index at 0.
    group.DoubleClick(-1);
    group.PressButton(42);
    group.PressButton(-1);
    EXPECT_EQ(group.PressedIndex(), 0);
}

} // namespace
