// The floating command box: its size, button clicks, the caption drag and the close button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <vector>

#include "bars/ToolGroups.h"
#include "platform/CommandPoster.h"
#include "ui/QtToolbox.h"

namespace {

// Drives one floating box without a main window, by mouse events sent straight to the widget, and
// judges it by its size, its position and the commands it issues. The fixture installs the
// recording poster before the box is filled and shown, so a button click ends up as an id in
// `posted`, in click order, and takes the poster out again afterwards. Send expects points in the
// box's own coordinates and derives the screen point; the drag test builds its move and release by
// hand because it needs the two to differ.
class RecordingPoster : public CommandPoster {
public:
    std::vector<std::uint16_t> posted;
    void PostCommand(std::uint16_t id, int) override { posted.push_back(id); }
    void SendCommand(std::uint16_t id, int) override { posted.push_back(id); }
};

void Send(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button,
          Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

class ToolboxWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetCommandPoster(&poster);
        const ToolGroupInfo& info = GetToolGroupInfo(ToolGroup::Command);
        box.SetButtonsAndColumns(info.ids, 2);
        box.move(200, 150);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    }
    void TearDown() override { SetCommandPoster(nullptr); }
    void Click(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        Send(&box, QEvent::MouseButtonPress, p, b, b);
        Send(&box, QEvent::MouseButtonRelease, p, b, Qt::NoButton);
    }

    // Declared before the box and so destroyed after it.
    RecordingPoster poster;
    CTvToolbox box{nullptr, 5001, 6144};
};

TEST_F(ToolboxWindowTest, SizedByItsGridAndNeverTakesTheFocus)
{
    const DCSize want = GridWindowSize(FloatingBoxMetrics(4, 4), 2, 11);
    EXPECT_EQ(box.size(), QSize(want.cx, want.cy));
    EXPECT_EQ(box.focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(box.testAttribute(Qt::WA_ShowWithoutActivating));
    box.SetColumns(0);
    EXPECT_EQ(box.Columns(), 1) << "a column count below 1 counts as 1";
    box.SetColumns(-1);
    EXPECT_EQ(box.Columns(), 1);
    // Far more than the 11 buttons, so the count is cut to 11, a single row.
    box.SetColumns(65535);
    EXPECT_EQ(box.Columns(), 11);
    box.SetColumns(2);
}

TEST_F(ToolboxWindowTest, ButtonsPostTheirCommandsTheCaptionNone)
{
    Click(box.GetItemRect(2).center());
    Click(QPoint(40, 8));                       // caption band
    Click(box.GetItemRect(3).center(), Qt::RightButton);
    Click(box.CloseButtonRect().center());
    // Slot 2 gives 10025. The right click on slot 3 counts as well and gives 10036; 6144 is the id
    // handed to the box's constructor, posted by the close button.
    EXPECT_EQ(poster.posted, (std::vector<std::uint16_t>{10025, 10036, 6144}));
    // A press released away from its button posts nothing.
    Send(&box, QEvent::MouseButtonPress, box.GetItemRect(4).center(), Qt::LeftButton,
         Qt::LeftButton);
    EXPECT_EQ(box.PressedSlot(), 4);
    Send(&box, QEvent::MouseButtonRelease, box.GetItemRect(6).center(), Qt::LeftButton,
         Qt::NoButton);
    EXPECT_EQ(poster.posted.size(), 3u);
    EXPECT_EQ(box.PressedSlot(), -1);
}

TEST_F(ToolboxWindowTest, TheCaptionDragMovesTheBox)
{
    const QPoint start = box.pos();
    const QPoint grab(40, 8);
    Send(&box, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    // Only the screen point shifts; the box-relative one stays at the grab point, as it does when
    // a window follows the pointer. A drag measured in box coordinates would see no movement.
    const QPoint global = box.mapToGlobal(grab) + QPoint(30, 20);
    QMouseEvent move(QEvent::MouseMove, QPointF(grab), QPointF(global), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &move);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(grab), QPointF(global), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &up);
    EXPECT_EQ(box.pos(), start + QPoint(30, 20));
    EXPECT_TRUE(poster.posted.empty());
}

} // namespace
