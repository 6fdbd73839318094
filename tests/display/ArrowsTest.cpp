// Arrow heads of every style and the screen corners and handles of pictures.
#include "display/Arrows.h"
#include "doc/AppSeams.h"

#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

void ExpectPoint(const PointRecord& p, double x, double y, double z)
{
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
    EXPECT_NEAR(p.z, z, 1e-9);
}

int CountLines(const RecordingDC& dc, const std::string& prefix)
{
    int n = 0;
    for (const std::string& line : dc.GetLog())
        n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

TEST(Arrows, OpenVWingsOfSizeTen)
{
    struct Case {
        std::vector<PointRecord> points;
    } cases[] = {
        // Two-point shaft along +x to the origin, head size 10 (plane from the size point).
        {{{-30, 0, 0, 1}, {0, 0, 0, 1}, {0, 5, 0, 1}, {10, 5, 0, 1}}},
        // The size point equal to the tip: the plane comes from the shaft alone.
        {{{-30, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {10, 0, 0, 1}}},
        // Three-point shaft whose last segment arrives along +x.
        {{{-30, -30, 0, 1}, {-20, 0, 0, 1}, {0, 0, 0, 1}, {3, 3, 0, 1}, {3, 13, 0, 1}}},
    };
    for (const Case& c : cases) {
        PointRecord head[3];
        ASSERT_EQ(ArrowVHeadPoints(c.points.data(), int(c.points.size()), head), 1);
        // The wings' order depends on the plane's side; the set does not.
        const bool upFirst = head[0].y > 0;
        ExpectPoint(head[upFirst ? 0 : 2], -10, 2, 0);
        ExpectPoint(head[1], 0, 0, 0);
        ExpectPoint(head[upFirst ? 2 : 0], -10, -2, 0);
    }
}

TEST(Arrows, HeadsByStyle)
{
    CTarvView view;
    view.windowCenterX = 200;
    view.windowCenterY = 200;
    view.BuildViewMatrix();
    // A collinear three-point shaft has no plane: no V head.
    const PointRecord straight[5] = {
        {-20, 0, 0, 1}, {-10, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {10, 0, 0, 1}};
    PointRecord head[3];
    EXPECT_EQ(ArrowVHeadPoints(straight, 5, head), 0);

    const PointRecord arrow[4] = {{-30, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {10, 0, 0, 1}};
    struct Case {
        int style;
        const PointRecord* points;
        int count;
        int result;
        int moves; // pen runs: shaft, then the head when there is one
    } cases[] = {
        {0, arrow, 4, 1, 1}, {1, arrow, 4, 1, 2},    {2, arrow, 4, 1, 2},
        {3, arrow, 4, 1, 2}, {7, arrow, 4, 1, 1},    {1, straight, 5, 1, 1},
        {1, arrow, 3, 0, 0},
    };
    for (const Case& c : cases) {
        RecordingDC dc;
        EXPECT_EQ(DrawArrowEntity(dc, view, c.points, c.count, c.style), c.result) << c.style;
        EXPECT_EQ(CountLines(dc, "MoveTo"), c.moves) << c.style;
    }

    // The tick runs diagonally through the tip, half the size each way.
    PointRecord tick[2];
    ArrowTickPoints(arrow, 4, tick);
    ExpectPoint(tick[0], 5, 5, 0);
    ExpectPoint(tick[1], -5, -5, 0);
}

TEST(Pictures, ScreenAlignedCornersAndHandles)
{
    CTarvView view;
    view.projection = 1;
    view.BuildViewMatrix();
    // Stored rotated in space: still upright on the screen, 40 by 20 world units.
    const PointRecord stored[4] = {{0, 0, 0, 1}, {0, 0, 40, 1}, {0, 20, 40, 1}, {0, 20, 0, 1}};
    PointRecord corners[4];
    PictureScreenCorners(view, stored, corners);
    double v0[3], v1[3], v2[3], v3[3];
    view.WorldToView(corners[0], v0);
    view.WorldToView(corners[1], v1);
    view.WorldToView(corners[2], v2);
    view.WorldToView(corners[3], v3);
    EXPECT_NEAR(v1[1], v0[1], 1e-6); // the width runs along the screen's x
    EXPECT_GT(v1[0], v0[0]);
    EXPECT_NEAR(v2[0], v1[0], 1e-6); // the height runs up the screen
    EXPECT_LT(v2[1], v1[1]);
    EXPECT_NEAR(v3[0], v0[0], 1e-6);
    auto length = [](const PointRecord& a, const PointRecord& b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                         (a.z - b.z) * (a.z - b.z));
    };
    EXPECT_NEAR(length(corners[0], corners[1]), 40.0, 1e-6);
    EXPECT_NEAR(length(corners[1], corners[2]), 20.0, 1e-6);

    RecordingDC dc;
    DrawPictureFrame(dc, view, corners, 4);
    EXPECT_EQ(CountLines(dc, "Rectangle"), 8);

    const DCRect rect = PictureInvalidRect(view, stored);
    EXPECT_EQ(rect.left, int(std::min(v0[0], v3[0])) - 5);
    EXPECT_EQ(rect.bottom, int(std::max(v0[1], v1[1])) + 5);
}

TEST(Pictures, DrawnUprightWithHandlesOnlyWhenMarked)
{
    CTarvView view;
    view.projection = 1;
    view.BuildViewMatrix();
    const PointRecord stored[4] = {{0, 0, 0, 1}, {0, 0, 40, 1}, {0, 20, 40, 1}, {0, 20, 0, 1}};
    PointRecord corners[4];
    PictureScreenCorners(view, stored, corners);
    // The bitmap gets point 0 and the diagonal corner of the screen-aligned rectangle; fewer
    // stored points go as they are.
    PointRecord bitmapCorners[2];
    ASSERT_EQ(PictureBitmapCorners(view, stored, 4, bitmapCorners), 2);
    ExpectPoint(bitmapCorners[0], corners[0].x, corners[0].y, corners[0].z);
    ExpectPoint(bitmapCorners[1], corners[2].x, corners[2].y, corners[2].z);
    ASSERT_EQ(PictureBitmapCorners(view, stored, 1, bitmapCorners), 1);
    ExpectPoint(bitmapCorners[0], 0, 0, 0);
    for (bool marked : {false, true}) {
        RecordingDC dc;
        DrawPictureEntity(dc, view, "bild.bmp", stored, 4, marked);
        EXPECT_EQ(CountLines(dc, "Rectangle"), marked ? 8 : 0);
    }
}

TEST(Pictures, ErasingInvalidatesTheAreaAndDropsTheBitmap)
{
    CTarvDoc doc;
    CTarvView view;
    HeadlessViewWindow window(view);
    view.Attach(&doc, &window);
    view.OnSize(200, 200);
    view.projection = 1;
    view.windowCenterX = 100;
    view.windowCenterY = 100;
    view.BuildViewMatrix();
    const PointRecord stored[4] = {{0, 0, 0, 1}, {30, 0, 0, 1}, {30, 10, 0, 1}, {0, 10, 0, 1}};
    EntityRecord record;
    record.type = 90;
    ASSERT_NE(doc.AddEntityRecord(record, "bild.bmp", stored, 4, 0), 0);
    const int32_t picture = doc.GetEntityCount() - 1;

    view.bitmapDisplay = 1;
    view.AttachOffscreenBitmap(std::make_unique<RecordingDC>(20, 20));
    window.invalid = DCRegion(); // what the resize asked for
    window.erase = false;
    InvalidatePictureEntity(picture, view);
    const DCRect expected = PictureInvalidRect(view, stored);
    EXPECT_EQ(window.invalid.BoundingBox(), expected);
    EXPECT_TRUE(window.erase);
    EXPECT_FALSE(view.HasOffscreenBitmap());
    EXPECT_EQ(view.bitmapDisplay, 0);

    // An index the drawing does not hold, or a view without a document: nothing.
    window.invalid = DCRegion();
    InvalidatePictureEntity(picture + 1, view);
    CTarvView detached;
    InvalidatePictureEntity(picture, detached);
    EXPECT_TRUE(window.invalid.IsEmpty());
}

} // namespace
