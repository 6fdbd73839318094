// Resampling by equal arc length and by kept vertices, and the start and direction alignment
// of curve pairs.
#include <gtest/gtest.h>

#include <vector>

#include "modelling/Resampling.h"

namespace {

PointRecord P(double x, double y, double z = 0.0)
{
    return PointRecord{x, y, z, 1.0};
}

void ExpectPoints(const std::vector<PointRecord>& got, const std::vector<PointRecord>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].x, want[i].x, 1e-9);
        EXPECT_NEAR(got[i].y, want[i].y, 1e-9);
        EXPECT_NEAR(got[i].z, want[i].z, 1e-9);
    }
}

using Resampler = int (*)(const PointRecord*, int, PointRecord*, int, int&);

std::vector<PointRecord> Resample(Resampler f, const std::vector<PointRecord>& src, int m)
{
    std::vector<PointRecord> out(static_cast<size_t>(m));
    int count = -1;
    EXPECT_EQ(f(src.data(), int(src.size()), out.data(), m, count), 1);
    EXPECT_EQ(count, m);
    return out;
}

TEST(ResamplingTest, EqualArcLengthSkipsTinySegmentsAndEndsOnTheLastPoint)
{
    // The 0.001 step does not advance the positions: the walk goes on from its far end.
    const std::vector<PointRecord> src = {P(0, 0), P(10, 0), P(10, 0.001), P(20, 0.001)};
    const double step = 20.001 / 4;
    ExpectPoints(Resample(&ResamplePolyline, src, 5),
                 {P(0, 0), P(step, 0), P(10 + (2 * step - 10), 0.001),
                  P(10 + (3 * step - 10), 0.001), P(20, 0.001)});
    // Many segments of 0.0005 in a row: still m points, the last one the source's last.
    std::vector<PointRecord> crowd = {P(0, 0)};
    for (int i = 1; i <= 40; ++i)
        crowd.push_back(P(0.0005 * i, 0));
    crowd.push_back(P(10, 0));
    const auto out = Resample(&ResamplePolyline, crowd, 6);
    EXPECT_EQ(out.back().x, 10.0);
    for (size_t i = 1; i < out.size(); ++i)
        EXPECT_GE(out[i].x, out[i - 1].x);
}

TEST(ResamplingTest, VertexKeepingGivesIntervalsByLengthAndKeepsCorners)
{
    ExpectPoints(Resample(&ResampleClosedPolyline, {P(0, 0), P(10, 0), P(10, 10)}, 5),
                 {P(0, 0), P(5, 0), P(10, 0), P(10, 5), P(10, 10)});
    // A segment too short for an interval loses its end vertex.
    ExpectPoints(Resample(&ResampleClosedPolyline, {P(0, 0), P(1, 0), P(1, 10)}, 4),
                 {P(0, 0), P(1, 10.0 / 3), P(1, 20.0 / 3), P(1, 10)});
    // A closed square of four equal sides at 9 points keeps all its corners.
    const auto square =
        Resample(&ResampleClosedPolyline, {P(0, 0), P(4, 0), P(4, 4), P(0, 4), P(0, 0)}, 9);
    ExpectPoints(square,
                 {P(0, 0), P(2, 0), P(4, 0), P(4, 2), P(4, 4), P(2, 4), P(0, 4), P(0, 2), P(0, 0)});
    // Whole copies carry the source's w, generated points get 1.0.
    std::vector<PointRecord> weighted = {P(0, 0), P(10, 0)};
    weighted[0].w = 3.0;
    weighted[1].w = 4.0;
    const auto w = Resample(&ResampleClosedPolyline, weighted, 3);
    EXPECT_EQ(w[0].w, 3.0);
    EXPECT_EQ(w[1].w, 1.0);
    EXPECT_EQ(w[2].w, 4.0);
}

TEST(ResamplingTest, ListsWithoutLengthFailAndLeaveTheDestination)
{
    const std::vector<PointRecord> same = {P(2, 3), P(2, 3), P(2, 3)};
    for (Resampler f : {&ResamplePolyline, &ResampleClosedPolyline}) {
        std::vector<PointRecord> out(4, P(7, 7));
        int count = 99;
        EXPECT_EQ(f(same.data(), 3, out.data(), 4, count), 0);
        EXPECT_EQ(count, 99);
        EXPECT_EQ(out[1].x, 7.0);
        // One point out would divide by m - 1.
        EXPECT_EQ(f(same.data(), 3, out.data(), 1, count), 0);
        const std::vector<PointRecord> line = {P(0, 0), P(1, 0)};
        EXPECT_EQ(f(line.data(), 2, out.data(), 1, count), 0);
    }
}

TEST(ResamplingTest, AlignmentStartsClosedListsAtTheStartAndFollowsTheReference)
{
    const std::vector<PointRecord> square = {P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)};
    std::vector<PointRecord> out(square.size());
    int count = 0, start = 2;
    double rx = 0, ry = 0, rz = 0;
    ASSERT_EQ(AlignCurvePair(square.data(), 5, out.data(), count, 0, start, rx, ry, rz), 1);
    out.resize(size_t(count));
    ExpectPoints(out, {P(10, 10), P(0, 10), P(0, 0), P(10, 0), P(10, 10)});
    EXPECT_NEAR(rx, -1.0, 1e-12);
    EXPECT_NEAR(ry, 0.0, 1e-12);

    // An open list against the reference is turned round; the start index goes to 0.
    const std::vector<PointRecord> back = {P(10, 5), P(5, 5), P(0, 5)};
    std::vector<PointRecord> turned(3);
    start = 1;
    rx = 1.0, ry = 0.0, rz = 0.0;
    ASSERT_EQ(AlignCurvePair(back.data(), 3, turned.data(), count, 1, start, rx, ry, rz), 1);
    EXPECT_EQ(start, 0);
    ExpectPoints(turned, {P(0, 5), P(5, 5), P(10, 5)});
    EXPECT_NEAR(rx, 1.0, 1e-12);

    // Repeats are dropped; a first list without direction cannot set the reference.
    const std::vector<PointRecord> dot = {P(1, 1), P(1, 1)};
    std::vector<PointRecord> one(2);
    EXPECT_EQ(AlignCurvePair(dot.data(), 2, one.data(), count, 0, start, rx, ry, rz), 0);
    EXPECT_EQ(count, 1);
}

} // namespace
