// Tests of circles, arcs and conics: point counts, sweep directions, planes and drawing.
#include "display/Conics.h"
#include "doc/CTarvView.h"
#include "geometry/Kernel.h"
#include "ParallelView.h"
#include "platform/RasterDC.h"
#include "platform/RecordingDC.h"
#include "support/ActiveViewScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kDeg = kPi / 180.0;

PointRecord Polar(double radius, double degrees)
{
    return {radius * std::cos(degrees * kDeg), radius * std::sin(degrees * kDeg), 0, 1};
}

class ConicsTest : public testing::Test {
protected:
    ActiveViewScope active;
};

TEST_F(ConicsTest, ArcPointCountsAcrossZeroBothWays)
{
    const PointRecord centre{0, 0, 0, 1};
    const PointRecord planePoint{3, 4, 0, 1};
    struct {
        double start, end;
        size_t count;
    } cases[] = {
        {350, 10, 3},                // increasing through 0
        {10, 350, 35},               // the long way, through 180
        {0, 90, 10},   {45, 45, 37}, // full circle
        {0, 355, 37}, // the point at 350 + 10 steps is dropped as a near-duplicate end
    };
    for (const auto& c : cases) {
        std::vector<PointRecord> pts = {centre, Polar(10, c.start), Polar(10, c.end), planePoint};
        if (c.start == c.end)
            pts.pop_back(); // end = start and no plane point: the plane comes from elsewhere
        TessellateArc(pts, kArcStepsPerHalfTurn);
        EXPECT_EQ(pts.size(), c.count) << c.start << " to " << c.end;
        for (const PointRecord& p : pts)
            EXPECT_NEAR(std::hypot(p.x, p.y), 10.0, 1e-9);
        EXPECT_NEAR(pts.front().x, Polar(10, c.start).x, 1e-9);
        EXPECT_NEAR(pts.back().y, Polar(10, c.end).y, 1e-9);
    }
    // The arc from 350 passes through 0 degrees.
    std::vector<PointRecord> arc = {centre, Polar(10, 350), Polar(10, 10), planePoint};
    TessellateArc(arc, kArcStepsPerHalfTurn);
    EXPECT_NEAR(arc[1].x, 10.0, 1e-9);
    EXPECT_NEAR(arc[1].y, 0.0, 1e-9);
}

TEST_F(ConicsTest, FullCircleHas37PointsAndCloses)
{
    std::vector<PointRecord> pts = {{1, 2, 3, 1}, {6, 2, 3, 1}};
    TessellateArc(pts, kArcStepsPerHalfTurn);
    ASSERT_EQ(pts.size(), 37u);
    EXPECT_EQ(pts.front().x, pts.back().x);
    EXPECT_EQ(pts.front().y, pts.back().y);
    EXPECT_EQ(pts.front().z, pts.back().z);
    // Without any view the circle lies in the plane z = const through its centre.
    for (const PointRecord& p : pts)
        EXPECT_NEAR(p.z, 3.0, 1e-9);
}

TEST_F(ConicsTest, TwoPointCircleTakesThePlaneOfTheActiveView)
{
    CTarvView front, top;
    MakeParallelView(front, 100, 100);
    MakeParallelView(top, 100, 100, 89.999 * kDeg);
    const std::vector<PointRecord> def = {{0, 0, 0, 1}, {10, 0, 0, 1}};
    active.Activate(&front);
    std::vector<PointRecord> a = def;
    TessellateArc(a, kArcStepsPerHalfTurn);
    active.Activate(&top);
    std::vector<PointRecord> b = def;
    TessellateArc(b, kArcStepsPerHalfTurn);
    ASSERT_EQ(a.size(), 37u);
    ASSERT_EQ(b.size(), 37u);
    double maxZa = 0, maxYb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        maxZa = std::max(maxZa, std::fabs(a[i].z));
        maxYb = std::max(maxYb, std::fabs(b[i].y));
    }
    EXPECT_LT(maxZa, 1e-6); // seen from the front: in the screen plane z = 0
    EXPECT_LT(maxYb, 1e-6); // seen from above: in the ground plane y = 0
}

// A two-point circle far beyond int's range in view coordinates: its plane still comes from
// the view (no conversion of the far point to int), and drawing it puts nothing on screen.
TEST_F(ConicsTest, FarCircleTakesTheViewPlaneAndDrawsNothingOnScreen)
{
    CTarvView front;
    MakeParallelView(front, 50.5, 50.5);
    active.Activate(&front);
    for (double far : {5.0e11, -3.0e14, 1.0e18}) {
        SCOPED_TRACE(far);
        const std::vector<PointRecord> def = {{far, 0, 0, 1}, {far + 7.0 * far * 1e-11, 0, 0, 1}};
        std::vector<PointRecord> circle = def;
        TessellateArc(circle, kArcStepsPerHalfTurn);
        ASSERT_EQ(circle.size(), 37u);
        for (const PointRecord& p : circle) {
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            EXPECT_EQ(p.z, 0.0); // the screen plane of the front view
        }
        RasterDC raster(100, 100);
        raster.SelectPen(DCPen{PenStyle::Solid, 1, 0x000000});
        DrawEllipseEntity(raster, front, 2, def.data(), 2);
        DrawArcEntity(raster, front, def.data(), 2);
        int ink = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                ink += raster.GetPixel(x, y) != 0xFFFFFFu;
        EXPECT_EQ(ink, 0);
    }
}

TEST_F(ConicsTest, DegenerateCircles)
{
    // Start on the centre: unchanged. Collinear points: the chord from end to start.
    std::vector<PointRecord> same = {{1, 1, 1, 1}, {1, 1, 1, 1}, {5, 5, 5, 1}};
    TessellateArc(same, kArcStepsPerHalfTurn);
    EXPECT_EQ(same.size(), 3u);
    std::vector<PointRecord> line = {{0, 0, 0, 1}, {10, 0, 0, 1}, {-10, 0, 0, 1}, {20, 0, 0, 1}};
    TessellateArc(line, kArcStepsPerHalfTurn);
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(line[0].x, -10.0);
    EXPECT_EQ(line[1].x, 10.0);
    std::vector<PointRecord> generated = {{9, 9, 9, 1}};
    GenerateArcPoints(0.0, 0, 1, 0, 1, 0, 0, 0, 1, 0, PlaneRotation{}, generated, 18);
    EXPECT_EQ(generated.size(), 1u); // nothing written for a zero radius
}

TEST_F(ConicsTest, EllipsesAndConicArcs)
{
    const PointRecord c{0, 0, 0, 1}, axisEnd{10, 0, 0, 1};
    const PointRecord onCurve{6, 4, 0, 1}; // along 6, across 4: ratio 0.5
    bool circle = true;
    std::vector<PointRecord> ellipse = {c, axisEnd, onCurve};
    ASSERT_TRUE(ConicPointsFromDefinition(2, ellipse, &circle));
    EXPECT_FALSE(circle);
    ASSERT_EQ(ellipse.size(), 37u);
    EXPECT_NEAR(ellipse.front().x, 10.0, 1e-9);
    EXPECT_EQ(ellipse.front().x, ellipse.back().x);
    double maxY = 0;
    for (const PointRecord& p : ellipse) {
        EXPECT_NEAR(p.x * p.x / 100 + p.y * p.y / 25, 1.0, 1e-9);
        maxY = std::max(maxY, std::fabs(p.y));
    }
    EXPECT_NEAR(maxY, 5.0, 1e-9);

    // Types 5 and 7 sweep in opposite directions from the axis end to the point.
    std::vector<PointRecord> arc5 = {c, axisEnd, onCurve}, arc7 = {c, axisEnd, onCurve};
    ASSERT_TRUE(ConicPointsFromDefinition(5, arc5, &circle));
    ASSERT_TRUE(ConicPointsFromDefinition(7, arc7, &circle));
    EXPECT_LT(arc5[1].y, 0.0);
    EXPECT_GT(arc7[1].y, 0.0);
    EXPECT_NEAR(arc5.back().x, 6.0, 1e-9);
    EXPECT_NEAR(arc7.back().y, 4.0, 1e-9);
    EXPECT_LT(arc7.size(), arc5.size());

    // A point beyond the axis end is not drawn; a ratio of 1.00005 is a circle.
    std::vector<PointRecord> beyond = {c, axisEnd, {12, 1, 0, 1}};
    EXPECT_FALSE(ConicPointsFromDefinition(7, beyond, &circle));
    std::vector<PointRecord> round = {c, axisEnd, {6, 8 * 1.00005, 0, 1}};
    ASSERT_TRUE(ConicPointsFromDefinition(7, round, &circle));
    EXPECT_TRUE(circle);
    EXPECT_EQ(round.size(), 3u);
    // Types 5 and 7 with start equal to end draw nothing.
    std::vector<PointRecord> flat = {c, axisEnd, axisEnd};
    EXPECT_FALSE(ConicPointsFromDefinition(5, flat, &circle));
    // Seven points: the minor radius comes from point 6.
    std::vector<PointRecord> seven = {
        c, axisEnd, {0, 3, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, axisEnd, {0, 3, 0, 1}};
    ASSERT_TRUE(ConicPointsFromDefinition(2, seven, &circle));
    EXPECT_FALSE(circle);
    EXPECT_EQ(seven.size(), 37u);
}

TEST_F(ConicsTest, DrawnCircleIsOneRunOnLogAndRaster)
{
    CTarvView view;
    MakeParallelView(view, 50.5, 50.5);
    active.Activate(&view);
    RecordingDC dc(100, 100);
    const std::vector<PointRecord> def = {{0, 0, 0, 1}, {20, 0, 0, 1}};
    DrawArcEntity(dc, view, def.data(), 2);
    const auto& log = dc.GetLog();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("MoveTo", 0) == 0; }),
              1);
    EXPECT_EQ(log.size(), 1u + 36u + 1u);

    RasterDC raster(100, 100);
    raster.SelectPen(DCPen{PenStyle::Solid, 1, 0x000000});
    DrawEllipseEntity(raster, view, 2, def.data(), 2);
    EXPECT_EQ(raster.GetPixel(70, 50), 0x000000u); // on the circle at angle 0
    EXPECT_EQ(raster.GetPixel(50, 30), 0x000000u); // at 90 degrees (screen up)
    EXPECT_EQ(raster.GetPixel(50, 50), 0xFFFFFFu); // centre stays empty
    EXPECT_EQ(raster.GetPixel(85, 50), 0xFFFFFFu);
}

} // namespace
