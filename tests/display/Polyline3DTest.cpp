// Tests of polyline projection and clipping: ClipLine2D cases and the runs DrawPolyline3D draws.
#include "display/Polyline3D.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "ParallelView.h"
#include "platform/RasterDC.h"
#include "platform/RecordingDC.h"
#include "support/ActiveViewScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// A parallel view whose world x, y map to client pixels 1:1 (y downwards) around (100, 100).
void MakePixelView(CTarvView& view)
{
    MakeParallelView(view, 100, 100);
}

// The world point that lands a quarter pixel inside client pixel (px, py).
PointRecord Pix(double px, double py)
{
    return {px - 100 + 0.25, 100 - py - 0.25, 0, 1};
}

std::vector<std::string> Lines(std::initializer_list<const char*> lines)
{
    return std::vector<std::string>(lines.begin(), lines.end());
}

class PolylineTest : public testing::Test {
protected:
    void SetUp() override
    {
        view.Attach(&doc, nullptr);
        MakePixelView(view);
    }
    void TearDown() override { GetTarvApp().PreviewDC.reset(); }

    // The document's drawing switches and the main frame's preview word are what the drawing
    // code reads.
    ActiveViewScope mainFrame;
    CTarvDoc doc;
    CTarvView view;
};

TEST(ClipLine2DTest, TableOfSegments)
{
    struct Case {
        double x0, y0, x1, y1;
        int result;
        double ex0, ey0, ex1, ey1; // expected points when visible
    } cases[] = {
        {10, 10, 50, 50, 0, 10, 10, 50, 50},
        {-10, 10, -5, 90, -1, 0, 0, 0, 0},     // both left
        {10, 120, 90, 150, -1, 0, 0, 0, 0},    // both below
        {50, 50, 150, 50, 0, 100, 50, 50, 50}, // start inside: comes back reversed
        {-50, 50, 50, 50, 0, 0, 50, 50, 50},
        {50, -50, 50, 150, 0, 50, 100, 50, 0},   // vertical through the window
        {0, 10, 0, 90, 0, 0, 10, 0, 90},         // on the left edge: inside
        {-1e-9, 10, -1e-9, 90, -1, 0, 0, 0, 0},  // a hair to the left
        {-50, -50, 150, 150, 0, 100, 100, 0, 0}, // diagonal through two corners
        {-10, 60, 60, -10, 0, 50, 0, 0, 50},
        // Steep but not vertical, outside only to the left: must end, on the edge.
        {-1e-22, 50, 0, 60, 0, 0, 60, 0, 60},
        {-1e-37, 0, 0, 100, 0, 0, 100, 0, 100},       // slope overflows a float
        {-1e-30, 100, 0, 0, 0, 0, 0, 0, 0},           // steep negative slope
        {-1e-45, 100, 1e-45, -1e300, -1, 0, 0, 0, 0}, // slope overflows a double
        {50, -1, 1e52, 99, -1, 0, 0, 0, 0},           // slope underflows to 0 as a float
        {50, -1, 60, -1 + 1e-30, -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        double x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
        const int r = ClipLine2D(&x0, &y0, &x1, &y1, 0, 0, 100, 100);
        EXPECT_EQ(r, c.result) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
        if (r == 0 && c.result == 0) {
            EXPECT_NEAR(x0, c.ex0, 1e-6) << c.x0 << "," << c.y0;
            EXPECT_NEAR(y0, c.ey0, 1e-6) << c.x0 << "," << c.y0;
            EXPECT_NEAR(x1, c.ex1, 1e-6) << c.x0 << "," << c.y0;
            EXPECT_NEAR(y1, c.ey1, 1e-6) << c.x0 << "," << c.y0;
        }
    }
}

TEST(ClipLine2DTest, EndsForEveryInputAndStaysInside)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double bad : {inf, -inf, nan}) {
        double x0 = bad, y0 = 5, x1 = 50, y1 = 50;
        EXPECT_EQ(ClipLine2D(&x0, &y0, &x1, &y1, 0, 0, 100, 100), -1);
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> magnitude(-40, 40);
    auto value = [&] { return unit(rng) * std::pow(10.0, magnitude(rng)); };
    for (int i = 0; i < 20000; ++i) {
        double x0 = value(), y0 = value(), x1 = value(), y1 = value();
        if (i % 3 == 0)
            x1 = x0 + value() * 1e-25; // nearly vertical
        if (ClipLine2D(&x0, &y0, &x1, &y1, -3000, -3000, 3000, 3000) == 0) {
            for (double v : {x0, y0, x1, y1}) {
                ASSERT_GE(v, -3000.5);
                ASSERT_LE(v, 3000.5);
            }
        }
    }
}

TEST_F(PolylineTest, RunsSplitWithOneMoveEachAndEndPixels)
{
    RecordingDC dc(200, 200);
    const std::vector<PointRecord> pts = {Pix(10, 10),  Pix(50, 10), Pix(50, 250),
                                          Pix(60, 250), Pix(60, 50), Pix(80, 50)};
    DrawPolyline3D(dc, view, pts.data(), int(pts.size()));
    EXPECT_EQ(dc.GetLog(), Lines({"MoveTo 10 10", "LineTo 50 10", "LineTo 51 10", "MoveTo 50 200",
                                  "LineTo 50 10", "MoveTo 60 200", "LineTo 60 50", "LineTo 80 50",
                                  "LineTo 81 50"}))
        << dc.GetLogText();
}

TEST_F(PolylineTest, ClosedPolylineIsOneRun)
{
    RecordingDC dc(200, 200);
    const std::vector<PointRecord> pts = {Pix(10, 10), Pix(50, 10), Pix(50, 50), Pix(10, 10)};
    DrawPolyline3D(dc, view, pts.data(), 4);
    EXPECT_EQ(dc.GetLog(), Lines({"MoveTo 10 10", "LineTo 50 10", "LineTo 50 50", "LineTo 10 10",
                                  "LineTo 11 10"}));
    dc.ClearLog();
    DrawPolyline3D(dc, view, pts.data(), 1);
    EXPECT_TRUE(dc.GetLog().empty());
}

TEST_F(PolylineTest, ComplexRegionFallsBackToTheLargerOfDeviceAndThreeThousand)
{
    DCRegion twoParts(DCRect{0, 0, 100, 100});
    twoParts.Unite(DCRect{200, 0, 300, 100});
    const std::vector<PointRecord> pts = {Pix(100, 50), Pix(7000, 50)};
    {
        RecordingDC wide(8000, 600);
        wide.SelectClipRegion(&twoParts);
        wide.ClearLog();
        DrawPolyline3D(wide, view, pts.data(), 2);
        EXPECT_EQ(wide.GetLog(), Lines({"MoveTo 100 50", "LineTo 7000 50", "LineTo 7001 50"}));
    }
    {
        RecordingDC small(640, 480);
        small.SelectClipRegion(&twoParts);
        small.ClearLog();
        DrawPolyline3D(small, view, pts.data(), 2);
        // The clipped segment comes back from its cut end.
        EXPECT_EQ(small.GetLog(), Lines({"MoveTo 3000 50", "LineTo 100 50", "LineTo 101 50"}));
    }
}

TEST_F(PolylineTest, PrintingClipsToThePanel)
{
    RecordingDC printer(2000, 2000, 300, true);
    view.printPanel = DCRect{0, 0, 50, 50};
    const std::vector<PointRecord> pts = {Pix(10, 10), Pix(100, 10)};
    DrawPolyline3D(printer, view, pts.data(), 2);
    EXPECT_EQ(printer.GetLog(), Lines({"MoveTo 50 10", "LineTo 10 10", "LineTo 11 10"}));
}

TEST_F(PolylineTest, DirectDrawingSkipsTheWindowClip)
{
    doc.directDrawing = 1;
    RecordingDC dc(200, 200);
    const std::vector<PointRecord> pts = {Pix(-500, 50), Pix(100, 50)};
    DrawPolyline3D(dc, view, pts.data(), 2);
    EXPECT_EQ(dc.GetLog(), Lines({"MoveTo -499 50", "LineTo 100 50", "LineTo 101 50"}))
        << dc.GetLogText();
}

TEST_F(PolylineTest, MirrorsIntoOffscreenAndPreview)
{
    RecordingDC screen(200, 200);
    auto& offscreen = static_cast<RecordingDC&>(
        *view.AttachOffscreenBitmap(std::make_unique<RecordingDC>(100, 100)));
    GetTarvApp().PreviewDC = std::make_unique<RecordingDC>(200, 200);
    auto& preview = static_cast<RecordingDC&>(*GetTarvApp().PreviewDC);
    offscreen.ClearLog();
    doc.drawIntoBitmaps = 1;
    mainFrame.frame.m_previewDrawing = 1;
    view.bitmapDisplay = 1;
    view.SetClipRect(DCRect{20, 30, 120, 130});
    const std::vector<PointRecord> pts = {Pix(10, 50), Pix(60, 50)};
    DrawPolyline3D(screen, view, pts.data(), 2);
    // Clipped to the off-screen bitmap's box, moved to the bitmap's origin there.
    EXPECT_EQ(screen.GetLog(), Lines({"MoveTo 20 50", "LineTo 60 50", "LineTo 61 50"}));
    EXPECT_EQ(offscreen.GetLog(), Lines({"MoveTo 0 20", "LineTo 40 20", "LineTo 41 20"}));
    EXPECT_EQ(preview.GetLog(), screen.GetLog());

    // Printing never mirrors; without bitmap display neither.
    view.bitmapDisplay = 0;
    offscreen.ClearLog();
    DrawPolyline3D(screen, view, pts.data(), 2);
    EXPECT_TRUE(offscreen.GetLog().empty());
}

TEST_F(PolylineTest, SegmentsBehindTheEyeAreCut)
{
    view.projection = 0;
    view.BuildViewMatrix();
    RecordingDC dc(200, 200);
    // The eye sits 8000 in front of the target (world z -8000); this segment runs from
    // behind the eye to the target.
    const std::vector<PointRecord> pts = {{0, 0, -20000, 1}, {0, 0, -10000, 1}, {0, 0, 0, 1}};
    DrawPolyline3D(dc, view, pts.data(), 3);
    ASSERT_FALSE(dc.GetLog().empty());
    EXPECT_EQ(dc.GetLog().front().rfind("MoveTo", 0), 0u);
    EXPECT_EQ(dc.GetLog().back(), "LineTo 101 100");
}

TEST_F(PolylineTest, RasterLinesIncludeTheRunEndAndXorTwiceRestores)
{
    RasterDC raster(20, 20);
    raster.SelectPen(DCPen{PenStyle::Solid, 1, 0x000000});
    const std::vector<PointRecord> pts = {Pix(2, 5), Pix(10, 5), Pix(10, 12)};
    DrawPolyline3D(raster, view, pts.data(), 3);
    for (int x = 2; x <= 10; ++x)
        EXPECT_EQ(raster.GetPixel(x, 5), 0x000000u) << x;
    EXPECT_EQ(raster.GetPixel(1, 5), 0xFFFFFFu);
    EXPECT_EQ(raster.GetPixel(10, 12), 0x000000u); // the run's final pixel, by the extension
    EXPECT_EQ(raster.GetPixel(11, 12), 0xFFFFFFu);
    EXPECT_EQ(raster.GetPixel(10, 13), 0xFFFFFFu);

    RasterDC xorDC(20, 20);
    xorDC.SelectPen(DCPen{PenStyle::Solid, 1, 0xFFFFFF});
    xorDC.SetROP2(R2_XORPEN);
    const DCBitmap before = *xorDC.GetSurface();
    DrawPolyline3D(xorDC, view, pts.data(), 3);
    EXPECT_NE(xorDC.GetSurface()->pixels, before.pixels);
    DrawPolyline3D(xorDC, view, pts.data(), 3);
    EXPECT_EQ(xorDC.GetSurface()->pixels, before.pixels);
}

// A line drawn whole and drawn over by a paint of a smaller rectangle (unmarking, erasing by
// overdraw) must take the same pixels there, or the overdraw leaves a fringe.
TEST_F(PolylineTest, APartialPaintTakesTheWholeLinesPixels)
{
    struct Case {
        PointRecord a, b;
        DCRect box;
    };
    const Case cases[] = {
        {Pix(3, 7), Pix(190, 121), DCRect{50, 20, 130, 90}},
        {Pix(-40, 180), Pix(230, 13), DCRect{61, 40, 97, 150}},
        {Pix(17, -60), Pix(120, 260), DCRect{0, 33, 200, 71}},
        {Pix(5, 5), Pix(197, 31), DCRect{37, 0, 38, 200}},
    };
    for (const Case& c : cases) {
        const PointRecord pts[2] = {c.a, c.b};
        RasterDC whole(200, 200);
        whole.SelectPen(DCPen{PenStyle::Solid, 1, 0x000000});
        DrawPolyline3D(whole, view, pts, 2);
        whole.IntersectClipRect(c.box);
        whole.SelectPen(DCPen{PenStyle::Solid, 1, 0xFFFFFF});
        DrawPolyline3D(whole, view, pts, 2);
        int left = 0;
        for (int y = c.box.top; y < c.box.bottom; ++y)
            for (int x = c.box.left; x < c.box.right; ++x)
                left += whole.GetPixel(x, y) != 0xFFFFFFu;
        EXPECT_EQ(left, 0) << "box " << c.box.left << " " << c.box.top;
    }
}

// A line redrawn through the window's box and the same line drawn straight over it (erasing a
// marked entity before a Boolean, or the other way round) must take the same pixels where they
// cross the window's edges: lines whose ends lie a whole diagonal apart but whose true slope is
// not 1 included, and lines less than a pixel outside the left or top edge, which truncate onto
// its pixels.
TEST_F(PolylineTest, DirectAndBoxedDrawsTakeTheSamePixels)
{
    struct Segment {
        double ax, ay, bx, by;
    };
    std::vector<Segment> segments = {
        {96.94, -0.404, -24.03, -121.22}, // starts in the band above the top edge
        {-0.5, 10.3, -0.7, 150.2},        // upright, in the band left of the left edge
        {10.2, -0.3, 150.7, -0.9},        // level, in the band above the top edge
        {150.99, 10.0, 250.0, 110.99},    // a whole diagonal apart, slope 1.02
    };
    std::mt19937 random(48);
    std::uniform_real_distribution<double> place(-60.0, 260.0);
    std::uniform_real_distribution<double> fraction(0.0, 0.99);
    std::uniform_int_distribution<int> length(20, 180);
    for (int n = 0; n < 400; ++n) {
        // Every fourth line slanted anyhow, the others a whole diagonal apart in pixels.
        Segment s;
        s.ax = std::floor(place(random)) + fraction(random);
        s.ay = std::floor(place(random)) + fraction(random);
        const int d = length(random);
        s.bx = n % 4 == 3 ? place(random) : std::floor(s.ax) + (n % 2 ? d : -d) + fraction(random);
        s.by = n % 4 == 3 ? place(random) : std::floor(s.ay) + (n % 3 ? d : -d) + fraction(random);
        segments.push_back(s);
    }
    int offEdge = 0;
    for (const Segment& s : segments) {
        const PointRecord pts[2] = {Pix(s.ax - 0.25, s.ay - 0.25), Pix(s.bx - 0.25, s.by - 0.25)};
        offEdge += s.ax < 0 || s.ax >= 200 || s.ay < 0 || s.ay >= 200 || s.bx < 0 || s.bx >= 200 ||
                   s.by < 0 || s.by >= 200;
        for (const int first : {0, 1}) {
            RasterDC dc(200, 200);
            doc.directDrawing = first;
            dc.SelectPen(DCPen{PenStyle::Solid, 1, 0x000000});
            DrawPolyline3D(dc, view, pts, 2);
            doc.directDrawing = 1 - first;
            dc.SelectPen(DCPen{PenStyle::Solid, 1, 0xFFFFFF});
            DrawPolyline3D(dc, view, pts, 2);
            int left = 0;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 200; ++x)
                    left += dc.GetPixel(x, y) != 0xFFFFFFu;
            EXPECT_EQ(left, 0) << "(" << s.ax << ", " << s.ay << ") - (" << s.bx << ", " << s.by
                               << "), direct first " << first;
        }
    }
    doc.directDrawing = 0;
    EXPECT_GT(offEdge, 200);
}

} // namespace
