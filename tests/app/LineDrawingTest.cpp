// Drawing a line with the mouse, end to end: Draw > Line, Qt mouse events on a view widget,
// a double click that ends it, the polyline's world points, and Undo.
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
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"

namespace {

// Draws lines by sending mouse events to a view's canvas while command 10025 runs, then inspects
// the entity in the document. Each click adds a point, and a double click ends the line through a
// posted Enter, so events must be processed before the result is read. The tests cover the points
// and Undo, the colour and width a new line takes, and the pull of the cursor grid.
TEST(LineDrawingTest, TwoSegmentLineFromMouseEvents)
{
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    ViewWidget* widget = ActivateFirstView(program);
    ASSERT_NE(widget, nullptr);
    QWidget* canvas = widget->Canvas();
    CTarvView& view = widget->View();
    CTarvDoc* doc = view.GetDocument();
    ASSERT_NE(doc, nullptr);
    // The clicks keep 20 pixels away from the edges; on a smaller canvas they could coincide or
    // fall outside.
    ASSERT_GT(canvas->width(), 100);
    ASSERT_GT(canvas->height(), 60);

    // Draw > Line, as the menu sends it.
    program.Window()->DispatchCommand(10025, 0);
    ASSERT_EQ(doc->GetRunningCommand(), 10025);
    // Over the views the program's 3-D cursor stands in for the pointer.
    EXPECT_EQ(canvas->cursor().shape(), Qt::BlankCursor);

    const QPoint clicks[3] = {
        {20, 20}, {canvas->width() - 20, 30}, {canvas->width() / 2, canvas->height() - 20}};
    // The same view converts the pixels to world points before the first click, so the expectation
    // is fixed before the drawing changes.
    PointRecord expected[3];
    for (int i = 0; i < 3; ++i)
        view.ClientToWorld(DCPoint{clicks[i].x(), clicks[i].y()}, expected[i]);
    MoveAndClick(canvas, clicks[0]);
    MoveAndClick(canvas, clicks[1]);
    MoveAndClick(canvas, clicks[2]);
    DoubleClickAt(canvas, clicks[2]);
    EXPECT_EQ(doc->GetEntityCount(), 0); // the double click's Enter is still posted
    QApplication::processEvents();

    ASSERT_EQ(doc->GetEntityCount(), 1);
    EXPECT_EQ(doc->GetEntityType(0), 1);
    // Three clicks and a double click on the last position give three points: the double click
    // ends the line without adding a fourth.
    ASSERT_EQ(doc->GetEntityPointCount(0), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        PointRecord p;
        doc->GetEntityPoint(0, i, p);
        EXPECT_NEAR(p.x, expected[i].x, 1e-9);
        EXPECT_NEAR(p.y, expected[i].y, 1e-9);
        EXPECT_NEAR(p.z, expected[i].z, 1e-9);
    }
    EXPECT_NE(doc->GetRunningCommand(), 10025);
    EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor); // idle again
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetEntityUndoLevel(0), 1);

    // Undo takes the line back.
    program.Window()->DispatchCommand(57643, 0);
    QApplication::processEvents();
    EXPECT_EQ(doc->GetEntityCount(), 0);
    program.Finish();
}

TEST(LineDrawingTest, ANewLineTakesTheColourAndWidthSetBeforehand)
{
    CTarvApp& app = GetTarvApp();
    // These settings belong to the application object, which outlasts this test, so the old values
    // are kept and put back at the end for the tests that follow.
    const ColorRef oldColor = app.CurrentColor;
    const float oldWidth = app.CurrentLineWidth;
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    // Set after Start, so that nothing done during startup can replace them, and before the
    // command, so that the new line picks them up.
    app.CurrentColor = 0x020000FF;
    app.CurrentLineWidth = 2.0f;
    ViewWidget* widget = ActivateFirstView(program);
    ASSERT_NE(widget, nullptr);
    QWidget* canvas = widget->Canvas();
    CTarvDoc* doc = widget->View().GetDocument();
    ASSERT_NE(doc, nullptr);

    program.Window()->DispatchCommand(10025, 0);
    const QPoint from{25, 25}, to{canvas->width() - 25, canvas->height() - 25};
    MoveAndClick(canvas, from);
    MoveAndClick(canvas, to);
    DoubleClickAt(canvas, to);
    QApplication::processEvents();

    ASSERT_EQ(doc->GetEntityCount(), 1);
    EntityRecord record;
    doc->GetEntity(0, record);
    EXPECT_EQ(record.color, 0x020000FFu);
    // 2.0 is exactly representable as a float, so an exact comparison is fine here.
    EXPECT_EQ(record.lineWidth, 2.0f);
    program.Finish();
    app.CurrentColor = oldColor;
    app.CurrentLineWidth = oldWidth;
}

TEST(LineDrawingTest, CursorGridPullsThePointerOntoGridPoints)
{
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    ViewWidget* widget = ActivateFirstView(program);
    ASSERT_NE(widget, nullptr);
    CTarvView& view = widget->View();
    CTarvDoc* doc = view.GetDocument();
    ASSERT_NE(doc, nullptr);
    doc->cursorGridOn = 1;
    // The point under the pixel without the grid's pull, kept as the reference for how far the
    // cursor was moved.
    PointRecord raw;
    view.ClientToWorld(DCPoint{37, 41}, raw);
    SendMouse(widget->Canvas(), QEvent::MouseMove, QPoint(37, 41), Qt::NoButton, Qt::NoButton);
    QApplication::processEvents(); // the posted move to the grid point runs
    const double g = doc->cursorGridStep;
    // std::remainder measures the signed distance to the nearest multiple of the step, so it is
    // zero just on a grid point. With a step of 5, 10 gives 0, 12 gives 2 and 13 gives -2. Being a
    // hair below a multiple therefore does not show up as almost a whole step, as it would with
    // fmod.
    for (double c : {view.cursorPoint.x, view.cursorPoint.y, view.cursorPoint.z})
        EXPECT_DOUBLE_EQ(std::remainder(c, g), 0.0) << c;
    // Guards against a grid that does nothing: at least one of the two coordinates must differ
    // from the raw point. The bounds of two steps then make sure that the cursor went to a nearby
    // grid point and not to a distant one.
    EXPECT_FALSE(view.cursorPoint.x == raw.x && view.cursorPoint.y == raw.y);
    EXPECT_LT(std::fabs(view.cursorPoint.x - raw.x), 2 * g);
    EXPECT_LT(std::fabs(view.cursorPoint.y - raw.y), 2 * g);
    program.Finish();
}

} // namespace
