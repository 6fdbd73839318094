// Arrow heads of every style and the screen corners and handles of pictures.
#include "display/Arrows.h"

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

// Records what pictures ask of the bitmap drawing and the view's window.
class RecordingPictureSeams : public PictureSeams {
public:
    void DrawBitmapFile(DeviceContext&, CTarvView&, const std::string& path,
                        const PointRecord* corners, int count) override
    {
        paths.push_back(path);
        bitmapCorners.assign(corners, corners + count);
    }
    void InvalidateViewRect(CTarvView&, const DCRect& rect) override { invalid.push_back(rect); }
    void DiscardOffscreenBitmap(CTarvView&) override { ++discarded; }
    std::vector<std::string> paths;
    std::vector<PointRecord> bitmapCorners;
    std::vector<DCRect> invalid;
    int discarded = 0;
};

TEST(Pictures, DrawnUprightWithHandlesOnlyWhenMarked)
{
    RecordingPictureSeams seams;
    SetPictureSeams(&seams);
    CTarvView view;
    view.projection = 1;
    view.BuildViewMatrix();
    const PointRecord stored[4] = {{0, 0, 0, 1}, {0, 0, 40, 1}, {0, 20, 40, 1}, {0, 20, 0, 1}};
    PointRecord corners[4];
    PictureScreenCorners(view, stored, corners);
    for (bool marked : {false, true}) {
        seams.paths.clear();
        RecordingDC dc;
        DrawPictureEntity(dc, view, "bild.bmp", stored, 4, marked);
        ASSERT_EQ(seams.paths.size(), 1u);
        EXPECT_EQ(seams.paths[0], "bild.bmp");
        // The bitmap gets point 0 and the diagonal corner of the screen-aligned rectangle.
        ASSERT_EQ(seams.bitmapCorners.size(), 2u);
        ExpectPoint(seams.bitmapCorners[0], corners[0].x, corners[0].y, corners[0].z);
        ExpectPoint(seams.bitmapCorners[1], corners[2].x, corners[2].y, corners[2].z);
        EXPECT_EQ(CountLines(dc, "Rectangle"), marked ? 8 : 0);
    }
    SetPictureSeams(nullptr);
}

TEST(Pictures, ErasingInvalidatesTheAreaAndDropsTheBitmap)
{
    RecordingPictureSeams seams;
    SetPictureSeams(&seams);
    CTarvDoc doc;
    CTarvView view;
    view.projection = 1;
    view.BuildViewMatrix();
    view.Attach(&doc, nullptr);
    const PointRecord stored[4] = {{0, 0, 0, 1}, {30, 0, 0, 1}, {30, 10, 0, 1}, {0, 10, 0, 1}};
    EntityRecord record;
    record.type = 90;
    ASSERT_NE(doc.AddEntityRecord(record, "bild.bmp", stored, 4, 0), 0);
    const int32_t picture = doc.GetEntityCount() - 1;

    view.bitmapDisplay = 1;
    InvalidatePictureEntity(picture, view);
    ASSERT_EQ(seams.invalid.size(), 1u);
    const DCRect expected = PictureInvalidRect(view, stored);
    EXPECT_EQ(seams.invalid[0], expected);
    EXPECT_EQ(seams.discarded, 1);
    EXPECT_EQ(view.bitmapDisplay, 0);

    // An index the drawing does not hold, or a view without a document: nothing.
    InvalidatePictureEntity(picture + 1, view);
    CTarvView detached;
    InvalidatePictureEntity(picture, detached);
    EXPECT_EQ(seams.invalid.size(), 1u);
    SetPictureSeams(nullptr);
}

} // namespace
