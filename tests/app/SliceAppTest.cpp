// Slice by three clicks in the running program: a cube cut through its middle keeps its top half.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "ProgramDriving.h"
#include "app/MainFrameWindow.h"
#include "app/TarvApplication.h"
#include "app/ViewWidget.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "solids/SolidFixture.h"
#include "support/FakeMessageSink.h"

namespace {

// Lets the SolidKit helpers work on the running program's document, so the box they add is the one
// the clicks cut and the faces they read are the result. It keeps a reference, so the document
// must outlive it.
class DocumentSolids : public SolidKit {
public:
    explicit DocumentSolids(CTarvDoc& doc) : m_doc(doc) {}
    CTarvDoc& Doc() override { return m_doc; }

private:
    CTarvDoc& m_doc;
};

double Along(const PointRecord& p, int axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

TEST(SliceAppTest, ThreeClicksInAViewCutACubeAndKeepItsUpperHalf)
{
    // The clicks in either turn: three points alone take away what lies below the plane.
    for (const bool reversed : {false, true}) {
        // Each turn starts a fresh program with an empty drawing, and the trace tells which order
        // of clicks failed.
        SCOPED_TRACE(reversed);
        FakeMessageSink messages;
        TarvApplication program;
        ASSERT_TRUE(program.Start(""));
        program.Window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(program.Window()));
        ViewWidget* widget = ActivateFirstView(program);
        ASSERT_NE(widget, nullptr);
        QWidget* canvas = widget->Canvas();
        CTarvView& view = widget->View();
        CTarvDoc* doc = view.GetDocument();
        ASSERT_NE(doc, nullptr);

        // Clicks land in the view's cursor plane: the cutting plane, across the cube's middle.
        const int cx = canvas->width() / 2, cy = canvas->height() / 2;
        // The clicks stay within a sixteenth of the shorter side from the centre, while the cube
        // reaches a quarter of the width. On an 800 by 480 canvas that is 30 pixels against 200,
        // so all three fall inside the cube's section.
        const int d = std::min(canvas->width(), canvas->height()) / 16;
        QPoint clicks[3] = {{cx - d, cy - d}, {cx + d, cy - d}, {cx, cy + d}};
        // Swapping two corners keeps the plane but turns the triangle's sense round, and with it
        // the normal the three points would give.
        if (reversed)
            std::swap(clicks[1], clicks[2]);
        PointRecord at[3];
        for (int i = 0; i < 3; ++i)
            view.ClientToWorld(DCPoint{clicks[i].x(), clicks[i].y()}, at[i]);
        // Finds the axis on which all three points have exactly the same coordinate, which is the
        // normal of the cutting plane; -1 remains when there is none.
        int axis = -1;
        for (int k = 0; k < 3; ++k)
            if (Along(at[0], k) == Along(at[1], k) && Along(at[0], k) == Along(at[2], k))
                axis = k;
        ASSERT_GE(axis, 0) << "the clicks share no plane of the axes";
        PointRecord mid, edge;
        view.ClientToWorld(DCPoint{cx, cy}, mid);
        view.ClientToWorld(DCPoint{cx + canvas->width() / 4, cy}, edge);
        // Twice the distance from the centre to a point a quarter of the width away: the cube is
        // half the canvas wide.
        const double side = 2 * std::hypot(edge.x - mid.x, edge.y - mid.y, edge.z - mid.z);
        DocumentSolids solids(*doc);
        // Centred on mid, which lies in the cursor plane, so the cut halves the cube and the kept
        // part runs from plane to plane + side / 2.
        solids.AddBox(mid.x - side / 2, mid.y - side / 2, mid.z - side / 2, mid.x + side / 2,
                      mid.y + side / 2, mid.z + side / 2, 1);
        const double plane = Along(mid, axis), top = plane + side / 2;

        program.Window()->DispatchCommand(10305, 0);
        ASSERT_EQ(doc->GetRunningCommand(), 10305);
        for (const QPoint& p : clicks)
            MoveAndClick(canvas, p);
        // The three clicks give the points; the double click on the last one ends the entry, after
        // which the command is no longer running.
        DoubleClickAt(canvas, clicks[2]);
        QApplication::processEvents();
        EXPECT_NE(doc->GetRunningCommand(), 10305);

        // Starts at -1 so that the 0 expected below must have been written by ClosedVolume.
        int bad = -1;
        const double cube = side * side * side;
        // Tolerances scale with the cube, whose size depends on the canvas and the view.
        EXPECT_NEAR(solids.ClosedVolume(1, &bad), cube / 2, 1e-9 * cube);
        EXPECT_EQ(bad, 0);
        const auto faces = solids.Faces(1);
        // The top, the four shortened sides and the new face in the cut; the old bottom is gone.
        EXPECT_EQ(faces.size(), 6u);
        int caps = 0;
        // Each bound starts at the opposite end, so the corners themselves must carry low down to
        // the plane and high up to the top.
        double low = top, high = plane;
        for (const auto& f : faces) {
            bool inPlane = true;
            for (const P3& p : f) {
                const double c = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
                low = std::min(low, c), high = std::max(high, c);
                // A cap has every corner in the plane, whereas a side face merely touches it with
                // some.
                inPlane = inPlane && std::fabs(c - plane) < 1e-9 * side;
            }
            caps += inPlane ? 1 : 0;
        }
        EXPECT_EQ(caps, 1);
        EXPECT_NEAR(low, plane, 1e-9 * side);
        EXPECT_NEAR(high, top, 1e-9 * side);
        EXPECT_TRUE(messages.Messages().empty());
        program.Finish();
    }
}

} // namespace
