// Drawing a circle and a box with the mouse, end to end: Draw menu commands, Qt mouse events
// on a view widget, Enter, the stored entities and their solid number, and Undo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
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

class BuilderDrawingTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.Start(""));
        widget = ActivateFirstView(program);
        ASSERT_NE(widget, nullptr);
        canvas = widget->Canvas();
        doc = widget->View().GetDocument();
        ASSERT_NE(doc, nullptr);
    }
    void TearDown() override
    {
        GetTarvApp().CurrentColor = 0x02000000;
        program.Finish();
    }
    PointRecord World(QPoint p)
    {
        PointRecord w;
        widget->View().ClientToWorld(DCPoint{p.x(), p.y()}, w);
        return w;
    }
    PointRecord Stored(int32_t entity, int k)
    {
        PointRecord p;
        doc->GetEntityPoint(entity, k, p);
        return p;
    }
    static void ExpectNear(const PointRecord& a, const PointRecord& b)
    {
        EXPECT_NEAR(a.x, b.x, 1e-9);
        EXPECT_NEAR(a.y, b.y, 1e-9);
        EXPECT_NEAR(a.z, b.z, 1e-9);
    }

    TarvApplication program;
    ViewWidget* widget = nullptr;
    QWidget* canvas = nullptr;
    CTarvDoc* doc = nullptr;
};

TEST_F(BuilderDrawingTest, CircleByTwoClicksAndEnter)
{
    GetTarvApp().CurrentColor = 0x020000FF;
    program.Window()->DispatchCommand(10030, 0);
    ASSERT_EQ(doc->GetRunningCommand(), 10030);
    const QPoint centre(canvas->width() / 2, canvas->height() / 2);
    const QPoint rim(centre.x() + 30, centre.y() + 10);
    MoveAndClick(canvas, centre);
    MoveAndClick(canvas, rim);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(canvas, &press);
    QApplication::processEvents();

    ASSERT_EQ(doc->GetEntityCount(), 1);
    EXPECT_EQ(doc->GetEntityType(0), 16);
    ASSERT_EQ(doc->GetEntityPointCount(0), 4);
    ExpectNear(Stored(0, 0), World(centre));
    ExpectNear(Stored(0, 1), World(rim));
    ExpectNear(Stored(0, 2), World(rim)); // a full circle ends where it starts
    EXPECT_EQ(doc->GetEntityColor(0), 0x020000FFu);
    EXPECT_EQ(doc->GetEntityUndoLevel(0), 1);
    EXPECT_NE(doc->GetRunningCommand(), 10030);

    program.Window()->DispatchCommand(57643, 0);
    QApplication::processEvents();
    EXPECT_EQ(doc->GetEntityCount(), 0);
}

TEST_F(BuilderDrawingTest, BoxByTwoClicksIsOneSolid)
{
    program.Window()->DispatchCommand(10029, 0);
    ASSERT_EQ(doc->GetRunningCommand(), 10029);
    const QPoint a(canvas->width() / 3, canvas->height() / 3);
    const QPoint b(2 * canvas->width() / 3, 2 * canvas->height() / 3);
    MoveAndClick(canvas, a);
    const PointRecord near = World(a);
    // The second corner on a cursor plane moved 40 along the view's axis, as the coordinate
    // bar moves it.
    widget->View().cursorPlane += 40.0;
    program.Window()->DispatchCommand(10215, 0);
    QApplication::processEvents();
    MoveAndClick(canvas, b); // the second corner ends the command
    QApplication::processEvents();

    ASSERT_EQ(doc->GetEntityCount(), 5);
    const int types[5] = {31, 31, 32, 33, 33};
    const int solid = doc->GetEntitySolid(0);
    EXPECT_NE(solid, 0);
    for (int32_t e = 0; e < 5; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(doc->GetEntityType(e), types[e]);
        EXPECT_EQ(doc->GetEntitySolid(e), solid);
    }
    // Bottom ring from the first corner; the top ring at the second corner's height.
    ExpectNear(Stored(0, 0), near);
    const PointRecord far = World(b);
    const int axis = widget->View().dominantAxis;
    auto along = [axis](const PointRecord& p) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
    EXPECT_NEAR(along(Stored(1, 0)), along(far), 1e-9);
    EXPECT_NEAR(along(far) - along(Stored(0, 0)), 40.0, 1e-9);
    EXPECT_EQ(doc->GetEntityPointCount(2), 2);

    program.Window()->DispatchCommand(57643, 0);
    QApplication::processEvents();
    EXPECT_EQ(doc->GetEntityCount(), 0);
}

} // namespace
