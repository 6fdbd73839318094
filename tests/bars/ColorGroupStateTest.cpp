// The colour group's click, 300 ms hold and fly-out release on a fake timer.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "bars/ColorGroupState.h"
#include "bars/ToolGroups.h"
#include "bars/ToolboxContents.h"
#include "platform/TimerService.h"
#include "support/WholeDrawing.h"

namespace {

// Drives a ColorGroupState without a window or a real clock. The fake timer service keeps each
// callback under its id, and a test fires it by hand where the hold time would have run out. The
// group reports back through callbacks that fill posted and opened and read drawing, so a test
// presses, perhaps fires the timer, releases, and then compares these records with the group's
// slots.
class StepTimers : public TimerService {
public:
    std::map<int, std::function<void()>> timers;
    void SetTimer(int id, int, std::function<void()> cb) override { timers[id] = std::move(cb); }
    void KillTimer(int id) override { timers.erase(id); }
    void Fire(int id)
    {
        auto it = timers.find(id);
        if (it != timers.end()) {
            // The callback is copied before it runs, because it may kill its own timer, and
            // erasing the map entry would destroy the function during the call.
            auto cb = it->second;
            cb();
        }
    }
};

class ColorGroupTest : public testing::Test {
protected:
    StepTimers timers;
    std::vector<std::uint16_t> posted;
    std::vector<int> opened;
    bool drawing = true;
    // The group is declared after the members it uses, so they exist before it and outlive it. The
    // drawing callback reads the flag at each call, which lets a test change it between presses.
    ColorGroupState group{timers, 200, [this](std::uint16_t id) { posted.push_back(id); },
                          [this](int slot) {
                              opened.push_back(slot);
                              return true;
                          },
                          [this] { return drawing; }};
    static constexpr int kTimer = 200 + ColorGroupState::kHoldTimer;

    void SetUp() override { group.SetButtons(GetToolGroupInfo(ToolGroup::Color).ids, 5003); }
    bool Pressed(int slot) const { return group.Slots()[std::size_t(slot)].style & kButtonPressed; }
    // The button stays down afterwards, so the caller must end the press. If the press set no
    // timer, Fire does nothing.
    void Hold(int slot)
    {
        group.MouseDown(slot);
        timers.Fire(kTimer);
    }
};

TEST_F(ColorGroupTest, HoldingOpensTheRowsFlyoutOnlyOnARowSlotWithADrawing)
{
    struct Case {
        int slot;
        bool drawing;
        bool opens;
    };
    // Slots 0 and 7 are the first and last row slots; 8 and 9 lie past the rows, -1 is no slot,
    // and 3 fails only for want of a drawing.
    const Case cases[] = {{8, true, false},  {9, true, false}, {-1, true, false},
                          {3, false, false}, {0, true, true},  {7, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        opened.clear();
        drawing = c.drawing;
        Hold(c.slot);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
        group.MouseUp(-1);
    }
}

TEST_F(ColorGroupTest, AClickPostsTheSlotsColourAndStaysPressedUntilTheNextPress)
{
    group.MouseDown(2);
    group.MouseUp(2);
    EXPECT_EQ(posted, (std::vector<std::uint16_t>{10246}));
    EXPECT_TRUE(Pressed(2));
    // The release must also kill the hold timer, or a fly-out could open after the click is over.
    EXPECT_TRUE(timers.timers.empty());
    group.MouseDown(9);
    group.MouseUp(9);
    EXPECT_FALSE(Pressed(2));
    EXPECT_TRUE(Pressed(9));
    EXPECT_EQ(posted.back(), 10338);
}

TEST_F(ColorGroupTest, PickingTheFourthShadeOfRowFiveTakesItsCommandAndShade)
{
    WholeDrawing whole;
    DCBitmap flyout;
    ASSERT_TRUE(BuildColorFlyoutBitmap(5, flyout));
    Hold(5);
    ASSERT_EQ(group.FlyoutSlot(), 5);
    // Cells count from 0, so the fourth shade is cell 3.
    group.FlyoutUp(3, flyout);
    EXPECT_EQ(posted, (std::vector<std::uint16_t>{10273}));
    EXPECT_EQ(group.Slots()[5].id, 10273);
    ASSERT_TRUE(group.SlotPicture(5).has_value());
    // 0x0200DBB6 as a pixel 0x00rrggbb.
    EXPECT_EQ(group.SlotPicture(5)->pixels[0], 0xB6DB00u);
    // A later click posts the picked shade.
    group.MouseDown(5);
    group.MouseUp(5);
    EXPECT_EQ(posted.back(), 10273);
}

TEST_F(ColorGroupTest, ReleasingAwayFromTheCellsPostsNothingAndRaisesTheSlot)
{
    DCBitmap flyout;
    Hold(4);
    group.FlyoutUp(-1, flyout);
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(Pressed(4));
    EXPECT_EQ(group.Slots()[4].id, 10262);
    EXPECT_FALSE(group.SlotPicture(4).has_value());
}

} // namespace
