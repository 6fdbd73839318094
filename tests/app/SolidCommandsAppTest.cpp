// "Körper addieren" end to end: the command from the frame, two clicks on two boxes in a view.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>

#include "ProgramDriving.h"
#include "app/MainFrameWindow.h"
#include "app/TarvApplication.h"
#include "app/ViewWidget.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "support/FakeMessageSink.h"

namespace {

// An axis-aligned box between two world points, as deep as it is wide where they agree.
void AddBoxBetween(CTarvDoc& doc, PointRecord a, PointRecord b, int solid)
{
    // Sorting each axis lets the two points be any opposite corners, even where world y runs
    // against pixel y.
    double lo[3] = {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    double hi[3] = {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    const double size = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    // Two points from a view's cursor plane can agree on an axis, which would leave a flat box.
    // That axis is widened evenly about the plane by the largest extent: (0,0,0) and (6,4,0) give
    // z from -3 to 3.
    for (int k = 0; k < 3; ++k)
        if (hi[k] - lo[k] < 1e-6) {
            lo[k] -= size / 2;
            hi[k] += size / 2;
        }
    // Corners 0 to 3 go round the low z side, and 4 to 7 lie above them in the same order.
    const PointRecord c[8] = {{lo[0], lo[1], lo[2], 1}, {hi[0], lo[1], lo[2], 1},
                              {hi[0], hi[1], lo[2], 1}, {lo[0], hi[1], lo[2], 1},
                              {lo[0], lo[1], hi[2], 1}, {hi[0], lo[1], hi[2], 1},
                              {hi[0], hi[1], hi[2], 1}, {lo[0], hi[1], hi[2], 1}};
    // Each face runs anticlockwise seen from outside, so all normals point outwards; 0, 3, 2, 1
    // gives -z for the bottom. Keep this sense when changing the table.
    const int f[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                         {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& q : f) {
        // The first corner is repeated as the fifth point to close the outline.
        const PointRecord pts[5] = {c[q[0]], c[q[1]], c[q[2]], c[q[3]], c[q[0]]};
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(doc.AddEntityWithPoints(31, pts, 5, {}), 1);
        // The face just added is the last entity, hence the count less one.
        doc.SetEntitySolid(doc.GetEntityCount() - 1, uint16_t(solid));
        doc.SetEntityUndoLevel(doc.GetEntityCount() - 1, -1);
    }
    doc.UseSolidId(solid);
}

TEST(SolidCommandsAppTest, AddTwoBoxesByTwoClicks)
{
    // Created before the program, so it outlives it and also catches messages from start-up.
    FakeMessageSink messages;
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    ViewWidget* widget = ActivateFirstView(program);
    ASSERT_NE(widget, nullptr);
    QWidget* canvas = widget->Canvas();
    CTarvView& view = widget->View();
    CTarvDoc* doc = view.GetDocument();
    ASSERT_NE(doc, nullptr);
    auto world = [&](int x, int y) {
        PointRecord p;
        view.ClientToWorld(DCPoint{x, y}, p);
        p.w = 1.0;
        return p;
    };
    // In pixels, A covers x 20 to 80 and B x 50 to 110, so they overlap from 50 to 80. Both are 60
    // wide and therefore equally deep.
    AddBoxBetween(*doc, world(20, 30), world(80, 90), 1);
    AddBoxBetween(*doc, world(50, 40), world(110, 80), 2);
    program.Window()->DispatchCommand(10103, 0);
    // Each click hits one box alone, two pixels inside its outer edge: x = 108 is beyond A, and x
    // = 22 is before B. B is clicked first and A second, and the sum carries A's number.
    MoveAndClick(canvas, {108, 60});
    QApplication::processEvents();
    MoveAndClick(canvas, {22, 60});
    QApplication::processEvents();
    int ofA = 0, ofB = 0;
    for (int32_t e = 0; e < doc->GetEntityCount(); ++e) {
        ofA += doc->GetEntitySolid(e) == 1;
        ofB += doc->GetEntitySolid(e) == 2;
    }
    EXPECT_EQ(ofB, 0);
    EXPECT_GT(ofA, 10); // both boxes' outer pieces under A's number
    // With every entity counted under number 1, no piece is left with another number or with none.
    EXPECT_EQ(ofA, doc->GetEntityCount());
    EXPECT_TRUE(messages.Messages().empty());
    program.Finish();
}

} // namespace
