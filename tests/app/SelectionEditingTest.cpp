// Selecting and editing with the mouse, end to end: a click on a line, a Shift-click on
// another, a window, Rotate about a clicked point, Delete and Undo, through Qt mouse events
// on a view widget.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>

#include <cmath>

#include "ProgramDriving.h"
#include "app/DrawingFrame.h"
#include "app/MainFrameWindow.h"
#include "app/TarvApplication.h"
#include "app/ViewWidget.h"
#include "doc/AppStartup.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "support/FakeMessageSink.h"

namespace {

// The event loop is run after the click, so that work the click has queued is done before the
// caller checks the drawing.
void Click(QWidget* canvas, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    MoveAndClick(canvas, pos, modifiers);
    QApplication::processEvents();
}

void Drag(QWidget* canvas, QPoint from, QPoint to)
{
    // The move with no button held brings the pointer to the start before the press.
    SendMouse(canvas, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    SendMouse(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // In Qt a move has no button of its own but lists the held ones, and a release names its
    // button while no longer listing it as held. Hence the different last two arguments.
    SendMouse(canvas, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    SendMouse(canvas, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
}

TEST(SelectionEditingTest, ClickShiftClickWindowRotateDeleteUndo)
{
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    ViewWidget* widget = ActivateFirstView(program);
    ASSERT_NE(widget, nullptr);
    QWidget* canvas = widget->Canvas();
    CTarvView& view = widget->View();
    CTarvDoc* doc = view.GetDocument();
    ASSERT_NE(doc, nullptr);
    // The pixels used below reach x = 150 and y = 95 and must lie on the canvas.
    ASSERT_GT(canvas->width(), 160);
    ASSERT_GT(canvas->height(), 100);

    // Two lines on the cursor plane under known pixels.
    auto world = [&](int x, int y) {
        PointRecord p;
        view.ClientToWorld(DCPoint{x, y}, p);
        p.w = 1.0;
        return p;
    };
    const PointRecord a[2] = {world(30, 30), world(130, 30)};
    const PointRecord b[2] = {world(30, 80), world(130, 80)};
    ASSERT_EQ(doc->AddEntityWithPoints(1, a, 2, {}), 1);
    ASSERT_EQ(doc->AddEntityWithPoints(1, b, 2, {}), 1);
    doc->SetEntityUndoLevel(0, -1);
    doc->SetEntityUndoLevel(1, -1);
    // Cleared so that adding the two lines cannot satisfy the IsModified check after Rotate.
    doc->SetModifiedFlag(false);
    auto marked = [&](int32_t e) { return (doc->GetEntityFlags(e) & 1) != 0; };

    // One pixel beside the first line, which runs along y = 30, so the pick has to allow a small
    // miss.
    Click(canvas, {80, 31});
    EXPECT_TRUE(marked(0));
    EXPECT_FALSE(marked(1));
    Click(canvas, {80, 79}, Qt::ShiftModifier);
    EXPECT_TRUE(marked(0));
    EXPECT_TRUE(marked(1));
    // The window spans x 10 to 150 and y 65 to 95. It encloses the second line at y = 80 and
    // leaves out the first at y = 30. Without Shift it replaces the earlier selection, so entity 0
    // loses its mark.
    Drag(canvas, {10, 65}, {150, 95});
    EXPECT_FALSE(marked(0));
    EXPECT_TRUE(marked(1));
    EXPECT_EQ(doc->GetReferencePoints().count, 1);

    // Rotate (about Z by 90 degrees) about a clicked point.
    program.Window()->DispatchCommand(10171, 0);
    const PointRecord centre = world(80, 80);
    Click(canvas, {80, 80});
    PointRecord p0, p1;
    doc->GetEntityPoint(1, 0, p0);
    doc->GetEntityPoint(1, 1, p1);
    const double before = std::hypot(b[0].x - centre.x, b[0].y - centre.y);
    // The distance alone would hold for any angle; the next two checks fix the angle and its
    // direction.
    EXPECT_NEAR(std::hypot(p0.x - centre.x, p0.y - centre.y), before, 1e-6);
    // A turn by +90 degrees takes an offset (dx, dy) from the centre to (-dy, dx): (-5, 0) becomes
    // (0, -5).
    EXPECT_NEAR(p0.x, centre.x + (b[0].y - centre.y) * -1.0, 1e-6);
    EXPECT_NEAR(p0.y, centre.y + (b[0].x - centre.x), 1e-6);
    EXPECT_TRUE(doc->IsModified());

    // Delete acts on the marked line, entity 1, and leaves the other; command 57643 then brings
    // the count back to 2.
    program.Window()->DispatchCommand(10111, 0);
    QApplication::processEvents();
    EXPECT_EQ(doc->GetEntityCount(), 1);
    EXPECT_EQ(doc->GetMarkedCount(), 0);
    program.Window()->DispatchCommand(57643, 0);
    QApplication::processEvents();
    EXPECT_EQ(doc->GetEntityCount(), 2);
    EXPECT_TRUE(doc->IsModified());
    {
        // Closing asks whether to save; No closes without saving.
        FakeMessageSink messages;
        // The answer must be queued before the call, which asks its question and needs the reply
        // at once.
        messages.QueueAnswer(IDNO);
        EXPECT_TRUE(SaveModifiedDrawing(*doc));
        ASSERT_EQ(messages.Messages().size(), 1u);
        // The low four bits of a message box style hold the button set; the mask drops the icon
        // and other bits, so 0x33 gives 3, MB_YESNOCANCEL.
        EXPECT_EQ(messages.Messages()[0].style & 0x0F, unsigned(MB_YESNOCANCEL));
    }
    program.Finish();
}

} // namespace
