// Rubber bands of selection mode and of placing the selection: the screen rectangle that
// vanishes when drawn again, the placement box moved by the entered points, and the frame
// that SelectCopy and SelectMove fill.
#include "EngineFixture.h"

#include "commands/SelectionPreviews.h"
#include "display/Polyline3D.h"
#include "modelling/CTarvCmdExec.h"
#include "platform/RecordingDC.h"

namespace {

// Checks rubber bands in two ways: by comparing the pixels of view 0 before and after drawing, and
// by comparing the call log of a RecordingDC with a reference. Each test starts a command,
// directly or through its handler, adds points where needed and reads the result back. The tests
// meet in doc.placementFrame, which one fills by hand and another lets OnSelectMove fill.
class SelectionPreviewTest : public EngineTest {};

TEST_F(SelectionPreviewTest, SelectionWindowShowsAndVanishesDrawnTwice)
{
    Start(kCmdSelectMode, StartCompletesRunning);
    doc.AddLevelPoint(P(-20, -10));
    const std::vector<uint32_t> before = Surface(0).pixels;
    // Cursor and view must be the same here and in the second call below, since only an identical
    // band restores each pixel.
    DrawRubberBand(kCmdSelectMode, P(30, 20), 0, views[0]);
    EXPECT_NE(Surface(0).pixels, before);
    RecordingDC dc(kWidth, kHeight);
    const PointRecord cursor = P(30, 20);
    DrawCommandPreview(dc, views[0], kCmdSelectMode, &cursor, 0);
    int lines = 0;
    for (const std::string& call : dc.GetLog())
        lines += call.rfind("LineTo", 0) == 0 ? 1 : 0;
    // One call for each side of the rectangle between the entered corner (-20, -10) and the cursor
    // (30, 20).
    EXPECT_EQ(lines, 4);
    DrawRubberBand(kCmdSelectMode, P(30, 20), 0, views[0]);
    EXPECT_EQ(Surface(0).pixels, before);
}

TEST_F(SelectionPreviewTest, PlacementBoxMovedByOneVectorIsTheBoxMoved)
{
    PlacementFrame& f = doc.placementFrame;
    f.size = P(10, 5, 2);
    f.count = 3;
    f.points = {P(0, 0), P(10, 0), P(0, 5)};
    const PointRecord v = P(7, -3, 1);
    auto moved = [&](const PointRecord& p) { return P(p.x + v.x, p.y + v.y, p.z + v.z); };
    Start(10170, StartNoPane);
    // Two frame points arrive as entered points and the third as the cursor, all shifted by v, so
    // (10, 0, 0) becomes (17, -3, 1). With one common vector the box may only shift, not turn.
    doc.AddLevelPoint(moved(f.points[0]));
    doc.AddLevelPoint(moved(f.points[1]));
    const PointRecord cursor = moved(f.points[2]);
    RecordingDC preview(kWidth, kHeight);
    DrawCommandPreview(preview, views[0], 10170, &cursor, 0);

    const PointRecord& S = f.size;
    const PointRecord bottom[5] = {moved(P(0, 0, 0)), moved(P(S.x, 0, 0)), moved(P(S.x, S.y, 0)),
                                   moved(P(0, S.y, 0)), moved(P(0, 0, 0))};
    // The top outline starts at the corner diagonal to bottom[0], hence the (i + 2) % 4 below:
    // bottom[0] meets top[2], the corner straight above it. The logs are compared call by call, so
    // start corner and direction count.
    const PointRecord top[5] = {moved(P(S.x, S.y, S.z)), moved(P(0, S.y, S.z)), moved(P(0, 0, S.z)),
                                moved(P(S.x, 0, S.z)), moved(P(S.x, S.y, S.z))};
    RecordingDC expected(kWidth, kHeight);
    DrawPolyline3D(expected, views[0], bottom, 5);
    DrawPolyline3D(expected, views[0], top, 5);
    for (int i = 0; i < 4; ++i) {
        const PointRecord edge[2] = {bottom[i], top[(i + 2) % 4]};
        DrawPolyline3D(expected, views[0], edge, 2);
    }
    EXPECT_EQ(preview.GetLog(), expected.GetLog());
}

TEST_F(SelectionPreviewTest, SelectMoveFillsTheFrameAndTakesTheReferenceForm)
{
    const PointRecord line[2] = {P(4, 2), P(14, 7)};
    ASSERT_EQ(doc.AddEntityWithPoints(1, line, 2, {}), 1);
    CTarvCmdExec(doc).SelectEntity(nullptr, 0, 1, 0);
    const PointRecord ref = P(6, 3);
    doc.SetReferencePoints(&ref, 1);
    doc.OnSelectMove();
    EXPECT_EQ(doc.GetRunningCommand(), 10170);
    const PlacementFrame& f = doc.placementFrame;
    EXPECT_NEAR(f.size.x, 10.0, 0.02);
    EXPECT_NEAR(f.size.y, 5.0, 0.02);
    EXPECT_EQ(f.count, 1);
    // Reference points are kept relative to the box's low corner: (6, 3) less (4, 2) gives (2, 1).
    EXPECT_NEAR(f.points[0].x, 2.0, 0.01);
    EXPECT_NEAR(f.points[0].y, 1.0, 0.01);
    EXPECT_EQ(f.origin.x, 0.0);
    // Without reference points the plain form runs; without a selection nothing starts.
    EndCommand(0, EndDropLevel, 0, doc);
    doc.SetReferencePoints(nullptr, 0);
    doc.OnSelectCopy();
    EXPECT_EQ(doc.GetRunningCommand(), 10167);
    EndCommand(0, EndDropLevel, 0, doc);
    doc.UnmarkEntities(0);
    doc.OnSelectMove();
    EXPECT_NE(doc.GetRunningCommand(), 10169);
    EXPECT_NE(doc.GetRunningCommand(), 10170);
}

} // namespace
