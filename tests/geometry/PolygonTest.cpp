// Tests of polygon planes, point-in-polygon, segment hits, planarity and area.
#include "geometry/Polygon.h"
#include "geometry/Kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Checks polygon routines on small shapes whose normals, hits and areas are known, starting from
// the square built here. Its point order sets the sign of normal and area: anticlockwise gives +z
// and +1, clockwise -z and -1. Rings come open or with the first point repeated at the end.
// Routines for tilted polygons turn the points into the polygon's plane in place and back again,
// so several tests also look at the points after the call.
std::vector<PointRecord> UnitSquare(bool closed, bool clockwise = false)
{
    std::vector<PointRecord> p = {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}};
    if (clockwise)
        p = {{0, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}, {1, 0, 0, 1}};
    if (closed)
        p.push_back(p[0]);
    p.reserve(p.size() + 1);
    return p;
}

// Two points do not fix a plane, so a third point Q is supplied and a normal is still found. Four
// points on one line give 0. NormalOfPoints and PlaneOfPoints must agree on this.
TEST(PolygonTest, PlaneOfPointsCases)
{
    struct Case {
        std::vector<PointRecord> points;
        int orient;
        int found;
        double n[3];
    } cases[] = {
        {UnitSquare(false), 1, 1, {0, 0, 1}},
        {UnitSquare(true), 1, 1, {0, 0, 1}},
        {UnitSquare(false, true), 0, 1, {0, 0, -1}},
        {{{0, 0, 0, 1}, {1, 0, 0, 1}}, 1, 1, {0, 0, 1}}, // Q = (0, 10, 0)
        {{{0, 0, 0, 1}, {0, 5, 0, 1}}, 1, 1, {0, 0, 1}}, // Q = (10, 0, 0)
        {{{0, 0, 0, 1}, {1, 1, 1, 1}, {2, 2, 2, 1}, {3, 3, 3, 1}}, 1, 0, {}},
    };
    for (const Case& c : cases) {
        double n[3];
        const int found =
            NormalOfPoints(c.points.data(), int(c.points.size()), &n[0], &n[1], &n[2], c.orient);
        EXPECT_EQ(found, c.found) << c.points.size();
        PlaneRotation r;
        EXPECT_EQ(PlaneOfPoints(c.points.data(), int(c.points.size()), &r, c.orient), c.found);
        // Without a plane the normal is not looked at. The comparison ignores the sign, which is
        // checked separately for orientation 1, where the normal must point to +z.
        if (c.found == 1) {
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(std::fabs(n[i]), std::fabs(c.n[i]), 1e-12);
        }
        if (c.found == 1 && c.orient == 1) {
            EXPECT_NEAR(n[2], 1.0, 1e-12);
        }
    }
    // A tilted quadrilateral: the rotation flattens every point.
    std::vector<PointRecord> tilted = {{0, 0, 0, 1}, {2, 0, 2, 1}, {2, 3, 2, 1}, {0, 3, 0, 1}};
    PlaneRotation r;
    // Stops the test on failure, since the rotation used next would have no meaning.
    ASSERT_EQ(PlaneOfPoints(tilted.data(), 4, &r, 1), 1);
    RotatePointsToPlane(tilted.data(), 4, r, 1, 0.0);
    for (const PointRecord& p : tilted)
        EXPECT_NEAR(p.z, tilted[0].z, 1e-12);
}

// The answer is 1 inside, -1 outside and 0 on an edge or corner. The border has a small width: a
// point 1e-10 inside the left edge still counts as on it.
TEST(PolygonTest, PointInPolygonOnEdgeAndVertex)
{
    struct {
        double x, y;
        int expected;
    } cases[] = {{0.5, 0.5, 1},  {2, 0.5, -1},    {1, 0.5, 0},    {0, 0, 0},
                 {1, 1, 0},      {0.5, 0, 0},     {0.5, 1, 0},    {0, 0.5, 0},
                 {0.5, 1.5, -1}, {0.5, -0.5, -1}, {1e-10, 0.5, 0}};
    for (bool closed : {false, true}) {
        for (const auto& c : cases) {
            std::vector<PointRecord> sq = UnitSquare(closed);
            // For an open ring the function stores the closing point behind the last one, so a
            // caller passing n points needs an array of at least n + 1.
            sq.resize(sq.size() + 1); // room for the closing point
            const int n = closed ? 5 : 4;
            EXPECT_EQ(PointInPolygon2D(sq.data(), n, c.x, c.y), c.expected)
                << c.x << "," << c.y << (closed ? " closed" : " open");
            if (!closed) {
                EXPECT_EQ(sq[4].x, 0.0); // the closing point written into the fifth slot
                EXPECT_EQ(sq[4].y, 0.0);
            }
        }
    }
}

// Code 1 is a hit between the segment's ends, 2 a start and 3 an end lying on the plane, 0 a hit
// on the polygon's border. A parallel segment, one that stops short and one that passes outside
// all give -1.
TEST(PolygonTest, IntersectSegmentPolygonCodes)
{
    struct Case {
        PointRecord a, b;
        int code;
        double x, y, z;
    } cases[] = {
        {{0.5, 0.5, -1, 1}, {0.5, 0.5, 1, 1}, 1, 0.5, 0.5, 0},
        {{0.5, 0.5, 0, 1}, {0.5, 0.5, 1, 1}, 2, 0.5, 0.5, 0},
        {{0.5, 0.5, -1, 1}, {0.5, 0.5, 0, 1}, 3, 0.5, 0.5, 0},
        {{0, 0, 1, 1}, {1, 1, 1, 1}, -1, 0, 0, 0},
        {{2, 0.5, -1, 1}, {2, 0.5, 1, 1}, -1, 2, 0.5, 0},
        {{1, 0.5, -1, 1}, {1, 0.5, 1, 1}, 0, 1, 0.5, 0},
        {{0.5, 0.5, 1, 1}, {0.5, 0.5, 2, 1}, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<PointRecord> sq = UnitSquare(true);
        PointRecord out{};
        const int code = IntersectSegmentPolygon(sq.data(), 5, c.a, c.b, &out, 1, 1);
        EXPECT_EQ(code, c.code) << c.a.x << "," << c.a.z;
        // The point is compared only for a hit, so the coordinates in the table's -1 rows have no
        // effect.
        if (code >= 0) {
            EXPECT_NEAR(out.x, c.x, 1e-12);
            EXPECT_NEAR(out.y, c.y, 1e-12);
            EXPECT_NEAR(out.z, c.z, 1e-12);
        }
        EXPECT_NEAR(sq[2].x, 1.0, 1e-12); // polygon turned back
    }
}

// The last argument decides what is measured: with 0 the spread of the z values as they stand,
// with 1 the spread after turning the polygon into its own plane. A square tilted along x = z
// therefore fails with 0 and passes with 1.
TEST(PolygonTest, PlanarityAndFirstEdge)
{
    std::vector<PointRecord> p = {{0, 0, 1, 1}, {1, 0, 1.0005, 1}, {1, 1, 0.9995, 1}, {0, 1, 1, 1}};
    EXPECT_EQ(IsPolygonPlanar(p.data(), 4, 0), 1);
    // Lifts one corner 0.002 above its neighbours, which is too much; the deviations of 0.0005
    // before were accepted.
    p[2].z = 1.002;
    EXPECT_EQ(IsPolygonPlanar(p.data(), 4, 0), 0);
    std::vector<PointRecord> tilted = {{0, 0, 0, 1}, {2, 0, 2, 1}, {2, 3, 2, 1}, {0, 3, 0, 1}};
    EXPECT_EQ(IsPolygonPlanar(tilted.data(), 4, 0), 0);
    EXPECT_EQ(IsPolygonPlanar(tilted.data(), 4, 1), 1);
    EXPECT_NEAR(tilted[1].z, 2.0, 1e-12); // turned back

    PlaneRotation r;
    double angle;
    std::vector<PointRecord> sq = UnitSquare(false);
    PolygonFirstEdgeAngle(sq.data(), 4, &r, &angle);
    // The first edge lies along x; the remainder by kPi accepts it in either direction.
    EXPECT_NEAR(std::fmod(angle, kPi), 0.0, 1e-12);
}

TEST(PolygonTest, AreaOfSquaresFlatAndTilted)
{
    std::vector<PointRecord> ccw = UnitSquare(true);
    EXPECT_NEAR(PolygonArea3D(ccw.data(), 5), 1.0, 1e-12);
    std::vector<PointRecord> cw = UnitSquare(true, true);
    EXPECT_NEAR(PolygonArea3D(cw.data(), 5), -1.0, 1e-12);
    // Two points enclose nothing, so the area is 0.
    EXPECT_EQ(PolygonArea3D(ccw.data(), 2), 0.0);

    // A 2 x 2 square in the plane x = z tilted by 45 degrees, and one in a vertical plane.
    const double s = std::sqrt(2.0);
    std::vector<PointRecord> tilted = {
        {0, 0, 0, 1}, {s, 0, s, 1}, {s, 2, s, 1}, {0, 2, 0, 1}, {0, 0, 0, 1}};
    // The slanted side measures sqrt(2 + 2) = 2, giving 2 * 2 = 4. The sign depends on which way
    // the normal is chosen, so only the size is checked.
    EXPECT_NEAR(std::fabs(PolygonArea3D(tilted.data(), 5)), 4.0, 1e-9);
    EXPECT_NEAR(tilted[1].x, s, 1e-12); // points turned back
    EXPECT_NEAR(tilted[1].z, s, 1e-12);
    // In the plane x = 5 the projection onto xy has no area, so the 3 x 3 result shows that the
    // polygon was measured in its own plane.
    std::vector<PointRecord> wall = {
        {5, 0, 0, 1}, {5, 3, 0, 1}, {5, 3, 3, 1}, {5, 0, 3, 1}, {5, 0, 0, 1}};
    EXPECT_NEAR(std::fabs(PolygonArea3D(wall.data(), 5)), 9.0, 1e-9);
    // L-shaped (concave) polygon: area 3.
    std::vector<PointRecord> ell = {{0, 0, 0, 1}, {2, 0, 0, 1}, {2, 1, 0, 1}, {1, 1, 0, 1},
                                    {1, 2, 0, 1}, {0, 2, 0, 1}, {0, 0, 0, 1}};
    // The lower bar of 2 x 1 and the upper block of 1 x 1 add up to 3; the inward corner must take
    // area away.
    EXPECT_NEAR(PolygonArea3D(ell.data(), 7), 3.0, 1e-12);
}

} // namespace
