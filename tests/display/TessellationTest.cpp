// Tests of curve tessellation: spline, Bezier and B-curve point counts and their drawing.
#include "display/Tessellation.h"
#include "ParallelView.h"
#include "doc/CTarvView.h"
#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<PointRecord> Zigzag(int n, double step = 10.0)
{
    std::vector<PointRecord> p;
    for (int i = 0; i < n; ++i)
        p.push_back({i * step, (i % 2) * step, 0, 1});
    return p;
}

bool AllFinite(const std::vector<PointRecord>& pts)
{
    return std::all_of(pts.begin(), pts.end(), [](const PointRecord& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    });
}

int CountPrefix(const RecordingDC& dc, const std::string& prefix)
{
    return int(std::count_if(dc.GetLog().begin(), dc.GetLog().end(),
                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

TEST(SplineTest, NaturalSecondDerivatives)
{
    const double t[3] = {0, 1, 2}, y[3] = {0, 1, 0};
    double m[3] = {9, 9, 9};
    SplineSecondDerivatives(t, y, m, 3);
    EXPECT_EQ(m[0], 0.0);
    EXPECT_NEAR(m[1], -3.0, 1e-12);
    EXPECT_EQ(m[2], 0.0);
    EXPECT_NEAR(SplineEvaluate(1.0, t, y, m, 0, 3), 1.0, 1e-12);
    EXPECT_NEAR(SplineEvaluate(0.5, t, y, m, 0, 3), 0.6875, 1e-12);
    const double line[4] = {0, 2, 4, 6}, tl[4] = {0, 1, 2, 3};
    double ml[4];
    SplineSecondDerivatives(tl, line, ml, 4);
    for (double v : ml)
        EXPECT_NEAR(v, 0.0, 1e-12);
}

TEST(CurveTest, PointCountsOfTheEdgeCases)
{
    struct Case {
        int points;
        bool withFlag;
        std::vector<int> chunks;
    } cases[] = {
        {2, true, {2}},        // unchanged
        {2, false, {5}},       // 100 / 2 steps, held at 4
        {3, true, {25}},       // 12 + 12 + 1
        {20, true, {200, 30}}, // the second chunk starts with the 200th point
        {25, false, {97}},     // 4 per span
        {34, false, {67}},     // 2 per span
        {255, false, {255}},   // one per span, all at once
        {17, true, {193}},     {18, true, {200, 6}},
    };
    for (const Case& c : cases) {
        std::vector<PointRecord> pts = Zigzag(c.points);
        int flag = 0;
        std::vector<int> sizes;
        PointRecord lastOfChunk{};
        do {
            TessellateCurve(pts, c.withFlag ? &flag : nullptr);
            if (!sizes.empty()) {
                EXPECT_EQ(pts.front().x, lastOfChunk.x);
                EXPECT_EQ(pts.front().y, lastOfChunk.y);
            }
            sizes.push_back(int(pts.size()));
            lastOfChunk = pts.back();
            ASSERT_TRUE(AllFinite(pts));
        } while (flag == 1);
        EXPECT_EQ(sizes, c.chunks) << c.points << (c.withFlag ? " with flag" : "");
        EXPECT_EQ(pts.back().x, (c.points - 1) * 10.0); // ends on the last point
    }
    // Two points without a flag: 5 points on the segment.
    std::vector<PointRecord> seg = {{0, 0, 0, 1}, {8, 4, 2, 1}};
    TessellateCurve(seg, nullptr);
    ASSERT_EQ(seg.size(), 5u);
    for (const PointRecord& p : seg) {
        EXPECT_NEAR(p.y, p.x / 2, 1e-12);
        EXPECT_NEAR(p.z, p.x / 4, 1e-12);
    }
}

// Far from the origin a span a hair long has a step lost in the parameter's rounding; the
// sampler must still end (it once went round for ever).
TEST(CurveTest, SpanShorterThanTheParameterRoundingEnds)
{
    std::vector<PointRecord> pts = {{0, 0, 0, 1}, {1e6, 0, 0, 1}, {1e6, 1e-10, 0, 1}};
    TessellateCurve(pts, nullptr);
    EXPECT_LE(pts.size(), 40u);
    ASSERT_FALSE(pts.empty());
    EXPECT_EQ(pts.back().y, 1e-10);
    EXPECT_TRUE(AllFinite(pts));
}

TEST(CurveTest, LongCurveInChunksAndRepeatedPoints)
{
    // 255 points, 254 spans of 12: chunks of 200 sharing their joints.
    std::vector<PointRecord> pts = Zigzag(255);
    int flag = 0, total = 0, chunks = 0;
    do {
        TessellateCurve(pts, &flag);
        total += chunks == 0 ? int(pts.size()) : int(pts.size()) - 1;
        ++chunks;
        ASSERT_LE(pts.size(), 200u);
    } while (flag == 1);
    EXPECT_EQ(total, 254 * 12 + 1);

    // Equal consecutive points get a knot step of 0.1 and stay finite.
    std::vector<PointRecord> dup = {{0, 0, 0, 1}, {10, 5, 0, 1}, {10, 5, 0, 1}, {20, 0, 0, 1}};
    flag = 0;
    TessellateCurve(dup, &flag);
    EXPECT_EQ(dup.size(), 37u);
    EXPECT_TRUE(AllFinite(dup));
}

TEST(CurveTest, ClosedCurveRunsThroughItsStart)
{
    // P1 = P0 marks a closed curve: phantom points widen it; spans 1 .. n' - 3 are drawn.
    std::vector<PointRecord> pts = {{0, 0, 0, 1},   {0, 0, 0, 1},  {10, 0, 0, 1},
                                    {10, 10, 0, 1}, {0, 10, 0, 1}, {0, 0, 0, 1}};
    int flag = 0;
    TessellateCurve(pts, &flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(pts.size(), size_t(5 * 12 + 1));
    EXPECT_EQ(pts.front().x, 0.0);
    EXPECT_EQ(pts.back().x, 0.0);
    EXPECT_EQ(pts.back().y, 0.0);
}

TEST(CurveTest, DrawnInBatchesOf200)
{
    CTarvView view;
    MakeParallelView(view, 10, 1000);
    RecordingDC dc(4000, 2000);
    const std::vector<PointRecord> pts = Zigzag(20, 100);
    DrawCurveEntity(dc, view, pts.data(), 20);
    EXPECT_EQ(CountPrefix(dc, "MoveTo"), 2);
    EXPECT_EQ(CountPrefix(dc, "LineTo"), 200 + 30);
    dc.ClearLog();
    DrawCurveEntity(dc, view, pts.data(), 2); // a straight segment
    EXPECT_EQ(dc.GetLog().size(), 3u);

    // 200 points give 199 * 12 + 1 = 2389 = 200 + 11 * 199 points: the last batch ends on the
    // end point, and no batch of that point alone paints its pixel a second time.
    dc.ClearLog();
    const std::vector<PointRecord> exact = Zigzag(200, 5);
    DrawCurveEntity(dc, view, exact.data(), 200);
    EXPECT_EQ(CountPrefix(dc, "MoveTo"), 12);
    EXPECT_EQ(CountPrefix(dc, "LineTo"), 12 * 200);
}

TEST(BezierTest, PointCounts)
{
    CTarvView zoomed;
    zoomed.scale = 1000;
    CTarvView tiny;
    tiny.scale = 0.001;
    const std::vector<PointRecord> control = {
        {0, 0, 0, 1}, {10, 20, 0, 1}, {30, 20, 0, 1}, {40, 0, 5, 1}, {99, 99, 99, 1}};
    struct {
        const CTarvView* view;
        std::vector<PointRecord> points;
        int result;
        size_t count;
    } cases[] = {
        {nullptr, control, 1, 18},
        {&zoomed, control, 1, 199},
        {&tiny, control, 1, 5},
        {nullptr, std::vector<PointRecord>(4, PointRecord{1, 2, 3, 1}), 0, 4},
        {nullptr, {control[0], control[1], control[2]}, 0, 3},
    };
    for (auto& c : cases) {
        std::vector<PointRecord> pts = c.points;
        EXPECT_EQ(TessellateBezier(c.view, pts), c.result);
        EXPECT_EQ(pts.size(), c.count);
        if (c.result == 1) {
            EXPECT_EQ(pts.front().x, 0.0);
            EXPECT_EQ(pts.back().x, 40.0);
            EXPECT_EQ(pts.back().z, 5.0);
        }
    }
    EXPECT_EQ(BezierPointCount(&zoomed, 1e308), 199);
}

TEST(BCurveTest, SpansAndJoining)
{
    auto anchors = [](int n) {
        std::vector<PointRecord> p;
        for (int i = 0; i < n; ++i)
            p.push_back({i * 20.0 + (i % 2) * 5.0, (i % 2) * 10.0, 0, 1});
        return p;
    };
    struct {
        int points;
        std::vector<int> spanResults;
    } spans[] = {{4, {1}}, {5, {1, 0}}, {6, {1, 1}}, {3, {0}}};
    for (const auto& c : spans) {
        const std::vector<PointRecord> input = anchors(c.points);
        int more = 0;
        std::vector<int> results;
        do {
            std::vector<PointRecord> span = input;
            results.push_back(TessellateBCurveSpan(nullptr, span, &more));
        } while (more != 0);
        EXPECT_EQ(results, c.spanResults) << c.points;
    }
    // Six points: two spans of 18 joined, the middle anchor twice.
    std::vector<PointRecord> six = anchors(6);
    const PointRecord middle = six[2];
    EXPECT_EQ(TessellateBCurve(nullptr, six), 1);
    ASSERT_EQ(six.size(), 36u);
    EXPECT_EQ(six[17].x, middle.x);
    EXPECT_EQ(six[18].x, middle.x);
    // Fewer than four points: unchanged.
    std::vector<PointRecord> three = anchors(3);
    TessellateBCurve(nullptr, three);
    EXPECT_EQ(three.size(), 3u);
}

TEST(BCurveTest, ReductionOfLongJoins)
{
    // 16 points: 7 spans of 18 = 126 joined, runs of 1: 127 points, the first twice.
    std::vector<PointRecord> p16;
    for (int i = 0; i < 16; ++i)
        p16.push_back({i * 10.0, (i % 2) * 3.0, 0, 1});
    const PointRecord first = p16[0];
    TessellateBCurve(nullptr, p16);
    ASSERT_EQ(p16.size(), 127u);
    EXPECT_EQ(p16[0].x, first.x);
    EXPECT_EQ(p16[1].x, first.x);

    // Two spans of 125 (scale 31.25, polygons of length 40): runs of 2, 1 + 125 points.
    CTarvView view;
    view.scale = 31.25;
    std::vector<PointRecord> p6 = {{0, 0, 0, 1},  {10, 0, 0, 1}, {40, 0, 0, 1},
                                   {50, 0, 0, 1}, {80, 0, 0, 1}, {90, 0, 0, 1}};
    TessellateBCurve(&view, p6);
    ASSERT_EQ(p6.size(), 126u);
    EXPECT_EQ(p6.back().x, 80.0);

    // 255 points at high zoom: 127 spans of 199 joined without any fixed block.
    std::vector<PointRecord> p255;
    for (int i = 0; i < 255; ++i)
        p255.push_back({i * 100.0, (i % 2) * 50.0, i * 1.0, 1});
    CTarvView zoomed;
    zoomed.scale = 1000;
    TessellateBCurve(&zoomed, p255);
    EXPECT_EQ(p255.size(), size_t(1 + (127 * 199 + 209) / 210));
    EXPECT_TRUE(AllFinite(p255));
}

TEST(BCurveTest, DrawnSpanBySpanSkippingFlatSpans)
{
    CTarvView view;
    MakeParallelView(view, 10, 500);
    RecordingDC dc(2000, 1000);
    // The second span has no length (all its control points equal): only one is drawn.
    const std::vector<PointRecord> pts = {{0, 0, 0, 1},   {50, 80, 0, 1}, {200, 0, 0, 1},
                                          {200, 0, 0, 1}, {200, 0, 0, 1}, {200, 0, 0, 1}};
    DrawBCurveEntity(dc, view, pts.data(), 6);
    EXPECT_EQ(CountPrefix(dc, "MoveTo"), 1);
}

} // namespace
