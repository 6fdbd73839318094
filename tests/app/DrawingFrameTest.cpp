// The drawing frame's window tells the view file its state and normal place, and takes them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/DrawingFrame.h"
#include "app/MainFrameWindow.h"
#include "app/TarvApplication.h"

namespace {

// Takes the first drawing frame through a move, show state 1 and a restore, and checks that the
// normal rectangle stays the one set by the move.
TEST(DrawingFrameTest, ShowStateAndNormalRectFollowTheWindow)
{
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    QApplication::processEvents();
    const QList<QMdiSubWindow*> frames =
        program.Window()->MdiArea()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_FALSE(frames.isEmpty());
    // The area lists its windows as plain QMdiSubWindow pointers; the unchecked cast relies on
    // this one being a DrawingFrame. Creation order puts the oldest frame first.
    auto* frame = static_cast<DrawingFrame*>(frames[0]);
    frame->MoveWindow({10, 20, 310, 220});
    QApplication::processEvents();
    EXPECT_EQ(frame->GetShowState(), 0);
    EXPECT_EQ(frame->GetNormalRect(), (DCRect{10, 20, 310, 220}));

    frame->ShowState(1);
    QApplication::processEvents();
    EXPECT_EQ(frame->GetShowState(), 1);
    EXPECT_EQ(frame->GetNormalRect(), (DCRect{10, 20, 310, 220})); // where it comes back to
    frame->Restore();
    QApplication::processEvents();
    EXPECT_EQ(frame->GetShowState(), 0);
    EXPECT_EQ(frame->GetNormalRect(), (DCRect{10, 20, 310, 220}));
    program.Finish();
}

} // namespace
