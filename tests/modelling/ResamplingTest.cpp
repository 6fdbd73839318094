// Resampling by equal arc length and by kept vertices, and the start and direction alignment
// of curve pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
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

// The arc-length position of each output point along the source, walking forward only;
// empty when a point lies off the source or behind its predecessor.
std::vector<double> ArcPositions(const std::vector<PointRecord>& src,
                                 const std::vector<PointRecord>& out)
{
    std::vector<double> positions;
    size_t seg = 0;
    double before = 0.0; // length of the segments before seg
    for (const PointRecord& p : out) {
        bool found = false;
        while (seg + 1 < src.size()) {
            const PointRecord& a = src[seg];
            const PointRecord& b = src[seg + 1];
            const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
            const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
            const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / (len * len);
            const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y, ez = a.z + t * dz - p.z;
            if (t >= -1e-9 && t <= 1 + 1e-9 && std::sqrt(ex * ex + ey * ey + ez * ez) < 1e-7 &&
                (positions.empty() || before + t * len >= positions.back() - 1e-7)) {
                positions.push_back(before + t * len);
                found = true;
                break;
            }
            before += len;
            ++seg;
        }
        if (!found)
            return {};
    }
    return positions;
}

// Random polylines with segments of 0.5 or more: both resamplings give m points on the source
// in order, from its first to its last point; equal arc length spaces them evenly, and the
// vertex-keeping one keeps every vertex that bounds a segment longer than two steps.
TEST(ResamplingTest, RandomPolylinesStayOnTheSourceInOrder)
{
    std::mt19937 random(19);
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
    std::uniform_int_distribution<int> points(2, 30), outputs(2, 199);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::vector<PointRecord> src = {P(coordinate(random), coordinate(random))};
        const int n = points(random);
        while (int(src.size()) < n) {
            const PointRecord p = P(coordinate(random), coordinate(random), coordinate(random));
            const PointRecord& q = src.back();
            if (std::hypot(p.x - q.x, p.y - q.y, p.z - q.z) >= 0.5)
                src.push_back(p);
        }
        double total = 0.0;
        std::vector<double> lengths;
        for (size_t i = 0; i + 1 < src.size(); ++i) {
            lengths.push_back(std::hypot(src[i + 1].x - src[i].x, src[i + 1].y - src[i].y,
                                         src[i + 1].z - src[i].z));
            total += lengths.back();
        }
        const int m = outputs(random);
        const double step = total / (m - 1);
        const auto even = Resample(&ResamplePolyline, src, m);
        const auto evenAt = ArcPositions(src, even);
        ASSERT_EQ(int(evenAt.size()), m);
        for (int k = 0; k < m; ++k)
            EXPECT_NEAR(evenAt[size_t(k)], k * step, 1e-6 * total);
        const auto kept = Resample(&ResampleClosedPolyline, src, m);
        ASSERT_EQ(int(ArcPositions(src, kept).size()), m);
        double at = 0.0;
        for (size_t i = 0; i + 1 < lengths.size(); ++i) {
            at += lengths[i];
            if (lengths[i] <= 2 * step)
                continue;
            bool found = false;
            for (const PointRecord& p : kept)
                found =
                    found || (p.x == src[i + 1].x && p.y == src[i + 1].y && p.z == src[i + 1].z);
            EXPECT_TRUE(found) << "vertex " << i + 1;
        }
    }
}

} // namespace
