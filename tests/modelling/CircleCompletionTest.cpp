// Circle and arc completions: the four records each command's points become, the degenerate
// inputs that give none, and arcs that tessellate to what their angles say.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "display/Conics.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvView.h"
#include "geometry/Kernel.h"
#include "modelling/ArcPlacement.h"
#include "modelling/CircleCompletion.h"

namespace {

PointRecord P(double x, double y, double z = 0.0)
{
    return PointRecord{x, y, z, 1.0};
}

constexpr double kDeg = kPi / 180.0;

// The completions work in place: they read the entered points from the buffer and replace them and
// the count with the finished records.
class CircleCompletionTest : public testing::Test {
protected:
    // The setting lives in the application object and outlasts a test. Left at 1, it would reverse
    // the sweeps of later tests; TearDown also runs after a failed ASSERT.
    void TearDown() override { GetTarvApp().AnglesClockwise = 0; }
    // Must be longer than the input, since two entered points grow to four records.
    std::vector<PointRecord> points = std::vector<PointRecord>(202);
    int count = 0;

    void Enter(std::initializer_list<PointRecord> entered)
    {
        count = 0;
        for (const PointRecord& p : entered)
            points[size_t(count++)] = p;
    }
    void ExpectRecords(std::initializer_list<PointRecord> expected, double tolerance = 1e-9)
    {
        // An ASSERT here leaves only this helper, not the calling test; it keeps the loop from
        // comparing records that were not made.
        ASSERT_EQ(count, 4);
        int i = 0;
        // Only the records listed are compared, so a caller may pass just the centre.
        for (const PointRecord& e : expected) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(points[size_t(i)].x, e.x, tolerance);
            EXPECT_NEAR(points[size_t(i)].y, e.y, tolerance);
            EXPECT_NEAR(points[size_t(i)].z, e.z, tolerance);
            ++i;
        }
    }
};

// Each command's edge cases with their stored records.
TEST_F(CircleCompletionTest, CommandsCompleteToTheirFourRecords)
{
    // Expected records stand in the order centre, start, end, plane point, and a circle repeats
    // its radius point as the end. Arcs are stored counterclockwise, so a sweep of -90 from (10,
    // 0) is kept as running from (0, -10) to (10, 0). In the arc2 case with a side point, half the
    // chord is 6 and the radius 10, so the centre lies 8 off the chord, on the side of (6, -5).
    struct Case {
        const char* name;
        uint16_t id;
        std::vector<PointRecord> entered;
        double setting; // sweep (degrees) or radius
        int clockwise;
        std::vector<PointRecord> expected; // empty: refused
    } cases[] = {
        {"circle, plane point given",
         10030,
         {P(0, 0), P(10, 0), P(0, 0, 5)},
         0,
         0,
         {P(0, 0), P(10, 0), P(10, 0), P(0, 0, 5)}},
        {"circle without a view: the plane of two points",
         10030,
         {P(0, 0), P(10, 0)},
         0,
         0,
         {P(0, 0), P(10, 0), P(10, 0), P(0, 10)}},
        {"circle, radius point on the centre", 10030, {P(1, 2, 3), P(1, 2, 3)}, 0, 0, {}},
        {"circle3 through three points",
         10075,
         {P(10, 0), P(0, 10), P(-10, 0)},
         0,
         0,
         {P(0, 0), P(10, 0), P(10, 0), P(0, 10)}},
        {"circle3, collinear", 10075, {P(0, 0), P(1, 1), P(2, 2)}, 0, 0, {}},
        {"arc3, collinear", 10076, {P(0, 0, 0), P(0, 0, 1), P(0, 0, 2)}, 0, 0, {}},
        {"arc3 runs from the first point over the second to the third",
         10076,
         {P(10, 0), P(0, 10), P(-10, 0)},
         0,
         0,
         {P(0, 0), P(10, 0), P(-10, 0), P(0, 10)}},
        {"arc3 entered clockwise is stored counterclockwise",
         10076,
         {P(-10, 0), P(0, 10), P(10, 0)},
         0,
         0,
         {P(0, 0), P(10, 0), P(-10, 0), P(0, 10)}},
        {"arc by sweep",
         10068,
         {P(0, 0), P(10, 0)},
         90,
         0,
         {P(0, 0), P(10, 0), P(0, 10), P(0, 20)}},
        {"arc, negative sweep exchanges start and end",
         10068,
         {P(0, 0), P(10, 0)},
         -90,
         0,
         {P(0, 0), P(0, -10), P(10, 0), P(0, 20)}},
        {"arc, clockwise angles negate the sweep",
         10068,
         {P(0, 0), P(10, 0)},
         90,
         1,
         {P(0, 0), P(0, -10), P(10, 0), P(0, 20)}},
        {"arc, start on the centre", 10068, {P(0, 0), P(0, 0)}, 90, 0, {}},
        {"arc4, end pulled onto the circle",
         10220,
         {P(0, 0), P(10, 0), P(0, 20)},
         0,
         0,
         {P(0, 0), P(10, 0), P(0, 10), P(0, 20)}},
        {"arc4, end on the line: plane through start + 10 y",
         10220,
         {P(0, 0), P(10, 0), P(-30, 0)},
         0,
         0,
         {P(0, 0), P(10, 0), P(-10, 0), P(0, 20)}},
        {"arc4, too few points", 10220, {P(0, 0), P(10, 0)}, 0, 0, {}},
        {"arc2, half circle",
         10219,
         {P(-10, 0), P(10, 0)},
         10,
         0,
         {P(0, 0), P(-10, 0), P(10, 0), P(10, 10)}},
        {"arc2, side point picks the centre's side",
         10219,
         {P(0, 0), P(12, 0), P(6, -5)},
         10,
         0,
         {P(6, -8), P(0, 0), P(12, 0), P(6, -5)}},
        {"arc2, radius 0", 10219, {P(-10, 0), P(10, 0)}, 0, 0, {}},
        {"arc2, radius below half the chord", 10219, {P(-10, 0), P(10, 0)}, 9.99, 0, {}},
        {"arc2, start on the end", 10219, {P(3, 3), P(3, 3)}, 10, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        count = 0;
        for (const PointRecord& p : c.entered)
            points[size_t(count++)] = p;
        GetTarvApp().AnglesClockwise = int16_t(c.clockwise);
        // An id without a case below leaves this at 0, so a row that expects records fails instead
        // of passing unnoticed.
        int ok = 0;
        switch (c.id) {
        case 10030:
            ok = CompleteCircleCentreRadius(points.data(), &count, nullptr);
            break;
        case 10075:
        // Both commands share one function; the id decides whether the points become a circle or
        // an arc.
        case 10076:
            ok = CompleteCircleThreePoints(c.id, points.data(), &count);
            break;
        case 10068:
            // The table gives sweeps in degrees and the function takes radians. For 10219 the same
            // field is a radius and is passed on unchanged.
            ok = CompleteArcCentreRadiusAngle(points.data(), &count, c.setting * kDeg);
            break;
        case 10220:
            ok = CompleteArcCentreStartEnd(points.data(), &count);
            break;
        case 10219:
            ok = CompleteArcStartEndRadius(c.id, points.data(), &count, c.setting);
            break;
        }
        // For refused input only the result 0 is checked, not what the buffer or the count then
        // hold.
        if (c.expected.empty()) {
            EXPECT_EQ(ok, 0);
            continue;
        }
        ASSERT_EQ(ok, 1);
        ASSERT_EQ(count, 4);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(points[i].x, c.expected[i].x, 1e-9);
            EXPECT_NEAR(points[i].y, c.expected[i].y, 1e-9);
            EXPECT_NEAR(points[i].z, c.expected[i].z, 1e-9);
        }
    }
}

TEST_F(CircleCompletionTest, TwoPointCircleTakesItsPlanePointFromTheView)
{
    CTarvView view;
    view.SetDefaultCamera(8.0);
    view.projection = 1;
    // The angles must be set before BuildViewMatrix, which works from them.
    view.elevation = view.azimuth = 0.0;
    view.BuildViewMatrix();
    // The checks on z below hold only if the view looks along z; this stops the test early if the
    // set-up no longer does that.
    ASSERT_EQ(view.dominantAxis, 2);
    Enter({P(0, 0), P(10, 0)});
    ASSERT_EQ(CompleteCircleCentreRadius(points.data(), &count, &view), 1);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(points[2].x, 10.0); // the end repeats the radius point
    EXPECT_EQ(points[2].y, 0.0);
    // On the cursor plane (z = 0), 10 view units off the radius point, off the line.
    EXPECT_NEAR(points[3].z, 0.0, 1e-9);
    EXPECT_NEAR(points[3].x, 10.0, 1e-9);
    double r[3], p[3];
    view.WorldToView(points[1], r);
    view.WorldToView(points[3], p);
    // The distance is measured in view coordinates, and fabs accepts either side of the line.
    // Equal first coordinates show that the offset is square to the line, which runs along x.
    EXPECT_NEAR(std::fabs(p[1] - r[1]), 10.0, 1e-9);
    EXPECT_NEAR(p[0], r[0], 1e-9);
}

// A flat arc's bisectors meet far beyond the kernel's segment test: the centre is still
// found.
TEST_F(CircleCompletionTest, Circle3OfRadiusFiftyThousand)
{
    const double r = 50000.0;
    // The points lie only 0.001 radians apart, about 50 units on this radius, and the middle one
    // stands just 0.025 off the chord of the outer two.
    Enter({P(r * std::cos(-0.001), r * std::sin(-0.001), 7), P(r, 0, 7),
           P(r * std::cos(0.001), r * std::sin(0.001), 7)});
    ASSERT_EQ(CompleteCircleThreePoints(10075, points.data(), &count), 1);
    // Small rounding in so flat an arc moves the centre a long way, hence the wider tolerance.
    // Only the centre is compared; the line below checks the radius.
    ExpectRecords({P(0, 0, 7)}, 1e-3);
    EXPECT_NEAR(std::hypot(points[1].x, points[1].y), r, 1e-6);
}

// Half and full arcs keep a plane point off their diameter, so they tessellate to the arc
// they are and not to a chord.
TEST_F(CircleCompletionTest, HalfAndFullArcsTessellateToTheirSweep)
{
    struct Case {
        double start, sweep;
        size_t points;
    } cases[] = {{0, 180, 19}, {0, 360, 37}, {240, 180, 19}, {240, 360, 37}, {90, -180, 19}};
    // The expected sizes follow from 18 steps per half turn: 180 degrees give 18 steps and 19
    // points, 360 degrees give 37.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.sweep);
        const double a = c.start * kDeg;
        Enter({P(1, 2, 3), P(1 + 10 * std::cos(a), 2 + 10 * std::sin(a), 3)});
        ASSERT_EQ(CompleteArcCentreRadiusAngle(points.data(), &count, c.sweep * kDeg), 1);
        // TessellateArc replaces the vector's contents with the curve, so it gets a copy of just
        // the four records, not the whole buffer.
        std::vector<PointRecord> curve(points.begin(), points.begin() + 4);
        TessellateArc(curve, kArcStepsPerHalfTurn);
        ASSERT_EQ(curve.size(), c.points);
        // A negative sweep is stored with its ends exchanged, so the curve begins at the far end:
        // 90 with -180 runs counterclockwise from -90 to 90.
        const double from = c.sweep < 0 ? a + c.sweep * kDeg : a;
        for (const PointRecord& q : curve) {
            EXPECT_NEAR(std::hypot(q.x - 1, q.y - 2), 10.0, 1e-9);
            EXPECT_NEAR(q.z, 3.0, 1e-9);
            double angle, d;
            AngleOfVector2D(q.x - 1, q.y - 2, &angle);
            AngleDifference(from, angle, &d);
            // Rounding can put the first point a hair before the start, which reads as almost a
            // full turn; it is counted as 0.
            if (d > kTwoPi - 1e-6)
                d = 0.0;
            EXPECT_LE(d, std::fabs(c.sweep) * kDeg + 1e-6);
        }
    }
}

TEST_F(CircleCompletionTest, ArcEndPlacementOnPointRecords)
{
    // The start is 3 across and 4 up from the centre, a radius of 5. The end lies 10 straight
    // above the centre, so it is pulled down to (1, 6).
    Enter({P(1, 1), P(4, 5), P(1, 11)});
    ASSERT_EQ(PlaceArcEndOnCircle(points.data(), 3), 1);
    EXPECT_DOUBLE_EQ(points[2].x, 1.0);
    EXPECT_DOUBLE_EQ(points[2].y, 6.0);
    Enter({P(1, 1), P(4, 5), P(1, 1)}); // an end on the centre closes the circle
    ASSERT_EQ(PlaceArcEndOnCircle(points.data(), 3), 1);
    EXPECT_DOUBLE_EQ(points[2].x, 4.0);
    EXPECT_DOUBLE_EQ(points[2].y, 5.0);
    // With the start on the centre there is no radius and so no circle to place the end on.
    Enter({P(1, 1), P(1, 1), P(3, 3)});
    EXPECT_EQ(PlaceArcEndOnCircle(points.data(), 3), 0);
    EXPECT_EQ(PlaceArcEndOnCircle(points.data(), 2), 0);
}

} // namespace
