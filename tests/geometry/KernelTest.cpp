// Tests of the geometry kernel: angles, segment intersections, feet, tangents, normals.
#include "geometry/Kernel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the kernel's plain 2D and 3D functions against tables of inputs with known results. Most
// of them return a code and write coordinates through pointers, so the tests check both, including
// what happens to the outputs when no result exists. Degenerate input has a defined answer: a zero
// vector has angle 0, and coinciding points have distance 0.
TEST(KernelTest, AnglesAndDifferences)
{
    struct {
        double dx, dy, expected;
    } angles[] = {
        {-1, 0, kPi}, {0, -1, 3 * kPi / 2}, {0, 0, 0}, {1, 1, kPi / 4}, {1, -1e-300, kTwoPi}};
    for (const auto& c : angles) {
        double a = -1;
        AngleOfVector2D(c.dx, c.dy, &a);
        EXPECT_NEAR(a, c.expected, 1e-12) << c.dx << "," << c.dy;
        // The upper bound is included: for (1, -1e-300) the angle is so close below a full turn
        // that it rounds to kTwoPi itself.
        EXPECT_LE(a, kTwoPi);
    }
    double d;
    AngleDifference(3 * kPi / 2, kPi / 2, &d);
    EXPECT_NEAR(d, kPi, 1e-12);
    AngleDifference(1, 1, &d);
    EXPECT_EQ(d, 0.0);
    double dx, dy, len;
    Delta2D(0, 0, 3, 4, &dx, &dy, &len);
    EXPECT_EQ(len, 5.0);
    double dz;
    Delta3D(1, 1, 1, 1, 1, 1, &dx, &dy, &dz, &len);
    EXPECT_EQ(len, 0.0);
}

// A crossing inside both segments gives 1; at the start of the first, its end or the start of the
// second it gives 3, 5 or 9, which is 1 plus 2, 4 or 8. Code 0 means that the lines meet outside
// the segments. Parallel lines and a first segment of length 1e-7 give -1.
TEST(KernelTest, IntersectSegmentsResultCodes)
{
    struct Case {
        double s[8];
        // With 1, collinear segments are also compared for a shared stretch: 0..10 and 5..15 give
        // -13, while 0..10 and 20..30 give -1.
        int overlap;
        int code;
        // Kept apart from the code because a negative code does not imply untouched outputs: the
        // crossing at x = 50000 returns -1 and still writes the point.
        bool written;
        double x, y;
    } cases[] = {
        {{0, 0, 10, 0, 5, -5, 5, 5}, 0, 1, true, 5, 0},
        {{0, 0, 10, 0, 10, -5, 10, 5}, 0, 5, true, 10, 0},
        {{0, 0, 10, 0, 0, -5, 0, 5}, 0, 3, true, 0, 0},
        {{0, 0, 10, 0, 5, 0, 5, 5}, 0, 9, true, 5, 0},
        {{0, 0, 10, 0, 20, -5, 20, 5}, 0, 0, true, 20, 0},
        {{0, 0, 10, 0, 0, 1, 10, 1}, 0, -1, false, 0, 0},
        {{0, 0, 10, 0, 5, 0, 15, 0}, 1, -13, false, 0, 0},
        {{0, 0, 10, 0, 20, 0, 30, 0}, 1, -1, false, 0, 0},
        {{0, 0, 0, 10, 0, 5, 0, 15}, 1, -13, false, 0, 0},
        {{0, 0, 1e-7, 0, 5, -5, 5, 5}, 0, -1, false, 0, 0},
        {{0, 0, 10, 0, 50000, -5, 50000, 5}, 0, -1, true, 50000, 0},
    };
    for (const Case& c : cases) {
        // Marker values that reveal a write where none is expected.
        double x = 123, y = 456;
        const int code = IntersectSegments2D(c.s[0], c.s[1], c.s[2], c.s[3], c.s[4], c.s[5], c.s[6],
                                             c.s[7], &x, &y, c.overlap);
        EXPECT_EQ(code, c.code) << c.s[4] << "," << c.s[5];
        if (c.written) {
            EXPECT_NEAR(x, c.x, 1e-9);
            EXPECT_NEAR(y, c.y, 1e-9);
        } else {
            EXPECT_EQ(x, 123);
            EXPECT_EQ(y, 456);
        }
    }
}

// The foot is written even when it falls outside the segment, as with x = -2 and code 0. Code 1 is
// strictly inside, 2 the start, 3 the end.
TEST(KernelTest, FootOnSegmentAndTangent)
{
    struct {
        double px, py;
        int code;
        double x, y;
    } cases[] = {{5, 3, 1, 5, 0}, {-2, 3, 0, -2, 0}, {10, 7, 3, 10, 0}, {0, -4, 2, 0, 0}};
    for (const auto& c : cases) {
        double x, y;
        EXPECT_EQ(FootOnSegment2D(0, 0, 10, 0, c.px, c.py, &x, &y), c.code);
        EXPECT_NEAR(x, c.x, 1e-12);
        EXPECT_NEAR(y, c.y, 1e-12);
    }
    double x, y;
    // The projection parameter is (10 * 10 + 0 * 10) / 200 = 0.5, which gives the middle of the
    // diagonal.
    EXPECT_EQ(FootOnSegment2D(0, 0, 10, 10, 10, 0, &x, &y), 1);
    EXPECT_NEAR(x, 5, 1e-9);
    EXPECT_NEAR(y, 5, 1e-9);
    // Centre (5, 5), radius 2: of the two tangent points parallel to the line, the one on the side
    // of (5, 10) is wanted, so y = 5 + 2 = 7.
    TangentPointParallel(0, 0, 10, 0, 5, 5, 5, 10, 2, &x, &y);
    EXPECT_NEAR(x, 5, 1e-12);
    EXPECT_NEAR(y, 7, 1e-12);
    TangentPointParallel(0, 0, 0, 10, 5, 5, -3, 5, 2, &x, &y); // vertical line
    EXPECT_NEAR(x, 3, 1e-12);
    TangentPointParallel(0, 0, 10, 10, 0, 0, 10, -10, 1, &x, &y); // normal (1, -1)
    EXPECT_NEAR(x, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(y, -std::sqrt(0.5), 1e-12);
}

// Code 0 means a true plane; 12 and 23 name the pair of points that coincide, 27 means distinct
// points on one line. A unit vector is written in those cases too, so only the code tells a real
// normal from a substitute. Orientation 1 may reverse the result, as (0, 0, -1) to (0, 0, 1).
TEST(KernelTest, PlaneNormalOf3PointsCodes)
{
    struct Case {
        PointRecord a, b, c;
        int orient;
        int code;
        double n[3];
    } cases[] = {
        {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, 0, 0, {0, 0, 1}},
        {{0, 0, 0, 1}, {0, 1, 0, 1}, {1, 0, 0, 1}, 0, 0, {0, 0, -1}},
        {{0, 0, 0, 1}, {0, 1, 0, 1}, {1, 0, 0, 1}, 1, 0, {0, 0, 1}},
        {{0, 0, 0, 1}, {1, 0, 0, 1}, {5, 0, 0, 1}, 0, 27, {0, 1, 0}},
        {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 3, 1}, 0, 12, {1, 0, 0}},
        {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 3, 1}, 1, 12, {-1, 0, 0}},
        {{0, 0, 0, 1}, {1, 2, 3, 1}, {1, 2, 3, 1}, 0, 23, {0, 0, 1}},
        {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}, 1, 0, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        double n[3];
        EXPECT_EQ(PlaneNormalOf3Points(c.a, c.b, c.c, &n[0], &n[1], &n[2], c.orient), c.code);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(n[i], c.n[i], 1e-12) << "case code " << c.code << " axis " << i;
    }
}

TEST(KernelTest, BoxDirectionsAndVertexCosine)
{
    const PointRecord a{0, 0, 0, 1}, b{2, 3, 4, 1};
    // The faces belong to the box, and the next call shows that the corners may come in either
    // order.
    EXPECT_EQ(PointInBox(a, b, 2, 0, 4), 1);
    EXPECT_EQ(PointInBox(b, a, 1, 1, 1), 1);
    EXPECT_EQ(PointInBox(a, b, 2.0001, 1, 1), 0);
    // The first argument is the vertex. An arm of zero length has no direction, and the cosine is
    // then 1.
    EXPECT_EQ(CosAngleAtVertex(a, a, b), 1.0);
    EXPECT_NEAR(CosAngleAtVertex(a, {1, 0, 0, 1}, {0, 1, 0, 1}), 0.0, 1e-15);
    // Two cosine and sine pairs: first the direction in the xy plane, -3/5 and 4/5, then the rise
    // out of it, here level with 1 and 0.
    double out[4];
    DirectionAnglesOfSegment({0, 0, 0, 1}, {-3, 4, 0, 1}, out);
    EXPECT_NEAR(out[0], -0.6, 1e-12);
    EXPECT_NEAR(out[1], 0.8, 1e-12);
    EXPECT_NEAR(out[2], 1.0, 1e-12);
    EXPECT_NEAR(out[3], 0.0, 1e-12);
    DirectionAnglesOfSegment(a, a, out);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[2], 1.0);
}

} // namespace
