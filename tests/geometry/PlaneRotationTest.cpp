// Tests of plane rotations and the working plane transforms.
#include "geometry/PlaneRotation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the rotations that carry a plane's normal onto the z axis, and the working plane
// transforms built on the same idea. A rotation is kept as cosine and sine pairs; turning points
// into the plane, working there and turning them back must restore the start values. Axis normals
// are compared exactly with known pairs, slanted ones by their effect alone.
TEST(PlaneRotationTest, FromNormalTurnsNormalOntoZ)
{
    const double s = std::sqrt(1.0 / 3.0);
    struct {
        double n[3];
        PlaneRotation expected;
        bool checkExpected;
    } cases[] = {
        {{0, 0, 1}, {1, 0, 1, 0}, true}, {{0, 1, 0}, {1, 0, 0, 1}, true},
        {{1, 0, 0}, {0, 1, 1, 0}, true}, {{s, s, s}, {}, false},
        {{0, -0.6, -0.8}, {}, false},
    };
    for (const auto& c : cases) {
        PlaneRotation r;
        PlaneRotationFromNormal(c.n[0], c.n[1], c.n[2], &r);
        if (c.checkExpected) {
            EXPECT_EQ(r.cosY, c.expected.cosY);
            EXPECT_EQ(r.sinY, c.expected.sinY);
            EXPECT_EQ(r.cosX, c.expected.cosX);
            EXPECT_EQ(r.sinX, c.expected.sinX);
        }
        double p[3] = {c.n[0], c.n[1], c.n[2]};
        RotateToPlane(p, r.cosY, r.sinY, r.cosX, r.sinX);
        EXPECT_NEAR(p[0], 0, 1e-12);
        EXPECT_NEAR(p[1], 0, 1e-12);
        EXPECT_NEAR(p[2], 1, 1e-12);
        RotateFromPlane(p, r.cosY, r.sinY, r.cosX, r.sinX);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], c.n[i], 1e-12);
    }
}

// Mode 1 keeps the z that the rotation gives, so going in and out restores the points; w is
// carried along unchanged in both directions.
TEST(PlaneRotationTest, PointArraysIntoAndOutOfPlane)
{
    PlaneRotation r;
    PlaneRotationFromNormal(0, 0.6, 0.8, &r);
    const PointRecord original[3] = {{1, 2, 3, 0.5}, {4, -5, 6, 1}, {-7, 8, 9, 2}};
    PointRecord p[3] = {original[0], original[1], original[2]};
    RotatePointsToPlane(p, 3, r, 1, 0.0);
    RotatePointsFromPlane(p, 3, r, 1, 0.0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(p[i].x, original[i].x, 1e-12);
        EXPECT_NEAR(p[i].y, original[i].y, 1e-12);
        EXPECT_NEAR(p[i].z, original[i].z, 1e-12);
        EXPECT_EQ(p[i].w, original[i].w);
    }
    // Mode -1: all z the mean of points 0 and 1 (3 / 2 = 1), computed before any change.
    PointRecord q[3] = {original[0], original[1], original[2]};
    // Rotated copies of the first two points supply the expected mean, because the call below
    // overwrites all z values.
    double z0[3] = {q[0].x, q[0].y, q[0].z}, z1[3] = {q[1].x, q[1].y, q[1].z};
    RotateToPlane(z0, r.cosY, r.sinY, r.cosX, r.sinX);
    RotateToPlane(z1, r.cosY, r.sinY, r.cosX, r.sinX);
    RotatePointsToPlane(q, 3, r, -1, 0.0);
    for (const PointRecord& pt : q)
        EXPECT_NEAR(pt.z, (z0[2] + z1[2]) / 2, 1e-12);
    // With a single point there is no second one to average with, so its own rotated z is used.
    PointRecord one[1] = {original[0]};
    RotatePointsToPlane(one, 1, r, -1, 0.0);
    EXPECT_NEAR(one[0].z, z0[2], 1e-12);
    // Other modes set the given z; own-z 0 back ignores the points' z.
    PointRecord flat[2] = {original[0], original[1]};
    RotatePointsToPlane(flat, 2, r, 0, 42.0);
    EXPECT_EQ(flat[0].z, 42.0);
    // A z this far off would spoil the result if it were read; the return trip must use the 42
    // passed in.
    flat[0].z = 1e9;
    RotatePointsFromPlane(flat, 2, r, 0, 42.0);
    // The product with the plane's normal (0, 0.6, 0.8) is the height above the origin, which must
    // again be 42.
    EXPECT_NEAR(flat[0].y * 0.6 + flat[0].z * 0.8, 42.0, 1e-9);
    EXPECT_EQ(flat[0].w, 0.5);
}

// A segment of zero length has no direction and yields the identity rotation. Otherwise the
// segment is turned onto z: (1, 2, 2) has length 3 and becomes (0, 0, 3).
TEST(PlaneRotationTest, FromSegment)
{
    PlaneRotation r;
    PlaneRotationFromSegment({1, 2, 3, 1}, {1, 2, 3, 1}, &r);
    EXPECT_EQ(r.cosY, 1.0);
    EXPECT_EQ(r.sinY, 0.0);
    EXPECT_EQ(r.cosX, 1.0);
    EXPECT_EQ(r.sinX, 0.0);
    PlaneRotationFromSegment({0, 0, 0, 1}, {1, 2, 2, 1}, &r);
    double d[3] = {1, 2, 2};
    RotateToPlane(d, r.cosY, r.sinY, r.cosX, r.sinX);
    EXPECT_NEAR(d[0], 0, 1e-12);
    EXPECT_NEAR(d[1], 0, 1e-12);
    EXPECT_NEAR(d[2], 3, 1e-12);
}

TEST(PlaneRotationTest, WorkplaneRoundTripAndOffset)
{
    WorkplaneRecord shift;
    // The offset is added on the way into the plane, 5 + (-5) = 0, so it holds the negated origin
    // of a plane that is not turned.
    shift.offsetX = -5;
    double p[3] = {5, 1, 2};
    WorldToWorkplane(p, shift);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 1);
    EXPECT_EQ(p[2], 2);

    WorkplaneRecord w;
    // Three different angles with an offset, so an inverse that undoes the steps in the wrong
    // order cannot return to the start.
    w.cosX = std::cos(0.4), w.sinX = std::sin(0.4);
    w.cosY = std::cos(-1.2), w.sinY = std::sin(-1.2);
    w.cosZ = std::cos(2.5), w.sinZ = std::sin(2.5);
    w.offsetX = 3, w.offsetY = -7, w.offsetZ = 11;
    PointRecord q{10, 20, -30, 1};
    WorldToWorkplane(q, w);
    WorkplaneToWorld(q, w);
    EXPECT_NEAR(q.x, 10, 1e-12);
    EXPECT_NEAR(q.y, 20, 1e-12);
    EXPECT_NEAR(q.z, -30, 1e-12);
}

// The four numbers are cosine and sine for z, then cosine and sine for y. The turn about y takes x
// to +z, which is the opposite sense to MatrixRotateY, where z goes to x.
TEST(PlaneRotationTest, RotateAboutZThenY)
{
    double x = 1, y = 0, z = 0;
    RotateAboutZThenY(&x, &y, &z, 0, 1, 1, 0); // quarter turn about z
    EXPECT_NEAR(x, 0, 1e-15);
    EXPECT_NEAR(y, 1, 1e-15);
    x = 1, y = 0, z = 0;
    RotateAboutZThenY(&x, &y, &z, 1, 0, 0, 1); // about y: x goes to z
    EXPECT_NEAR(x, 0, 1e-15);
    EXPECT_NEAR(z, 1, 1e-15);
}

} // namespace
