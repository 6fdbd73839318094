// The snap group's one-shot snap, the held snap and a click while a snap is held.
#include <gtest/gtest.h>

#include <vector>

#include "bars/SnapGroupState.h"
#include "bars/ToolGroups.h"
#include "doc/CMainFrame.h"

namespace {

// Drives SnapGroupState with mouse events and checks the posted ids, the pending snap and the
// pressed buttons. The two callbacks stand in for the document: one records a posted id and arms
// it, the other clears the pending snap when a drawing is active. PlacePoint plays the view's
// part, and frame.m_snapHeld decides whether a snap survives it.
class SnapGroupTest : public testing::Test {
protected:
    CMainFrame frame;
    std::vector<std::uint16_t> posted;
    int pending = 0; // the drawing's pending snap, as the document keeps it
    bool drawing = true;
    SnapGroupState snaps{frame,
                         [this](std::uint16_t id) {
                             posted.push_back(id);
                             // 10222 is the id of slot 0, which clears the pending snap; other ids
                             // become the pending one.
                             pending = id == 10222 ? 0 : id;
                         },
                         [this] {
                             // False reports that there is no active drawing, and pending is left
                             // alone.
                             if (!drawing)
                                 return false;
                             pending = 0;
                             return true;
                         }};

    void SetUp() override
    {
        // The buttons must be set before slot 0 can be pressed; tests then start with slot 0 alone
        // down.
        snaps.SetButtons(GetToolGroupInfo(ToolGroup::Snap).ids, 5019);
        snaps.PressButton(0);
    }
    std::vector<int> PressedSlots() const
    {
        std::vector<int> out;
        for (std::size_t i = 0; i < snaps.Slots().size(); ++i)
            if (snaps.Slots()[i].style & kButtonPressed)
                out.push_back(int(i));
        return out;
    }
    void Click(int slot)
    {
        snaps.MouseDown(slot);
        snaps.MouseUp(slot);
    }
    // The view placed a point: a one-shot snap is used up.
    void PlacePoint()
    {
        if (frame.m_snapHeld == 0) {
            pending = 0;
            snaps.Refresh();
        }
    }
};

TEST_F(SnapGroupTest, AOneShotSnapServesOnePoint)
{
    Click(5);
    EXPECT_EQ(pending, 10207);
    EXPECT_EQ(PressedSlots(), (std::vector<int>{5}));
    PlacePoint();
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(PressedSlots(), (std::vector<int>{0}));
}

TEST_F(SnapGroupTest, AHeldSnapServesTheWholeCommand)
{
    Click(1);
    // Follows the mouse order of a double click: down, up, double click, up. The id is therefore
    // posted twice.
    snaps.DoubleClick(1);
    snaps.MouseUp(1);
    EXPECT_EQ(posted, (std::vector<std::uint16_t>{10071, 10071}));
    EXPECT_EQ(frame.m_snapHeld, 1);
    PlacePoint();
    PlacePoint();
    EXPECT_EQ(pending, 10071);
    EXPECT_EQ(PressedSlots(), (std::vector<int>{1}));
    snaps.ReleaseSnap(); // the command ended
    EXPECT_EQ(frame.m_snapHeld, 0);
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(snaps.HeldIndex(), -1);
    EXPECT_EQ(PressedSlots(), (std::vector<int>{0}));
}

TEST_F(SnapGroupTest, AClickWhileHeldEndsTheHoldThenArmsTheClickedSnap)
{
    Click(1);
    snaps.DoubleClick(1);
    snaps.MouseUp(1);
    // The release zeroes pending, so it has to come before 10163 is posted; the reverse order
    // would leave 0.
    Click(3);
    EXPECT_EQ(frame.m_snapHeld, 0);
    EXPECT_EQ(pending, 10163);
    EXPECT_EQ(PressedSlots(), (std::vector<int>{3}));
    PlacePoint();
    EXPECT_EQ(PressedSlots(), (std::vector<int>{0}));
}

TEST_F(SnapGroupTest, SlotZeroClearsAndNoDrawingLeavesTheButtons)
{
    Click(2);
    Click(0);
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(PressedSlots(), (std::vector<int>{0}));
    snaps.DoubleClick(4);
    snaps.MouseUp(4);
    drawing = false;
    // The frame's held flag is cleared even so, but the held slot stays at 4.
    snaps.ReleaseSnap();
    EXPECT_EQ(frame.m_snapHeld, 0);
    EXPECT_EQ(snaps.HeldIndex(), 4) << "nothing more without an active drawing";
    // The seven slots run from 0 to 6, so 7 and -1 both fall outside.
    snaps.PressButton(7);
    snaps.DoubleClick(-1);
    EXPECT_EQ(snaps.ShownIndex(), 0) << "a slot past the table is ignored";
}

} // namespace
