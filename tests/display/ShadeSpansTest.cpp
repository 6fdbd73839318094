// Span lists of one row: crossings of vertices on the row, horizontal edges, and the visible
// parts where faces overlap.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/CTarvShade.h"

namespace {

// Checks the spans that CTarvShade keeps for one pixel row. Polygons go in through
// AddPolygonRowSpans, which finds their crossings with the row, and bare spans through InsertSpan,
// which settles overlaps by depth, the smaller depth being nearer. The resulting list is read back
// through GetSpan, mostly as text, and compared with tables, with a brute-force search or with
// expected counts. Each test sets the bounds and empties the list before it adds spans.
PointRecord V(double x, double y, double depth = 0.0)
{
    return {x, y, depth, 1.0};
}

// "face:start-end" per span, ends rounded to whole pixels.
std::string Spans(const CTarvShade& shade)
{
    std::string out;
    for (int i = 0; i < shade.GetSpanCount(); ++i) {
        const CTarvShade::Span s = shade.GetSpan(i);
        if (!out.empty())
            out += " ";
        out += std::to_string(s.face) + ":" + std::to_string(int(std::lround(s.start))) + "-" +
               std::to_string(int(std::lround(s.end)));
    }
    return out;
}

TEST(ShadeSpanTest, CrossingsOfOnePolygon)
{
    // The expected spans fit one rule: an edge counts the row at its end with the larger y, not at
    // its end with the smaller y. In the first case the edge from (10,0) to (20,10) counts at 20,
    // the edge from (20,10) to (10,20) does not, and the left edge counts at 10, giving 10-20.
    // Horizontal edges add nothing, so the crossings stay paired.
    struct Row {
        const char* name;
        std::vector<PointRecord> polygon;
        double y;
        const char* spans;
    } rows[] = {
        {"vertex on the row, edges to both sides: one crossing",
         {V(10, 0), V(20, 10), V(10, 20), V(10, 0)},
         10,
         "1:10-20"},
        {"vertex on the row, both edges below it: none",
         {V(10, 10), V(20, 20), V(0, 20), V(10, 10)},
         10,
         ""},
        {"vertex on the row, both edges above it: two at the vertex",
         {V(10, 10), V(20, 0), V(0, 0), V(10, 10)},
         10,
         "1:10-10"},
        {"horizontal edge on the row: no crossing of its own",
         {V(0, 0), V(30, 0), V(30, 10), V(0, 10), V(0, 0)},
         10,
         "1:0-30"},
        {"concave outline: two spans",
         {V(0, 0), V(40, 0), V(40, 20), V(30, 20), V(30, 5), V(10, 5), V(10, 20), V(0, 20),
          V(0, 0)},
         10,
         "1:0-10 1:30-40"},
        {"wholly left of the window: skipped",
         {V(-50, 0), V(-20, 0), V(-20, 20), V(-50, 0)},
         10,
         ""},
    };
    for (const Row& r : rows) {
        CTarvShade shade;
        shade.SetBounds(0, 100, 0, 100);
        shade.CollectRowSpans(-1000.0); // empties the list
        shade.AddPolygonRowSpans(1, 0, 0, r.y, r.polygon.data(), int(r.polygon.size()));
        EXPECT_EQ(Spans(shade), r.spans) << r.name;
    }
}

TEST(ShadeSpanTest, VisiblePartsOfOverlappingSpans)
{
    struct Entry {
        double x0, z0, x1, z1;
        std::int32_t face;
    };
    // In the crossing case face 1 has depth x and face 2 has depth 40 - x. They are equal at x =
    // 20, so face 1 is nearer up to 20 and face 2 after it.
    struct Row {
        const char* name;
        std::vector<Entry> entries;
        const char* spans;
    } rows[] = {
        {"coplanar: the earlier keeps the overlap",
         {{0, 5, 20, 5, 1}, {10, 5, 30, 5, 2}},
         "1:0-20 2:20-30"},
        {"depths crossing in the overlap: cut at the crossing",
         {{0, 0, 40, 40, 1}, {0, 40, 40, 0, 2}},
         "1:0-20 2:20-40"},
        {"inside a farther span: split in three",
         {{0, 50, 100, 50, 1}, {40, 10, 60, 10, 2}},
         "1:0-40 2:40-60 1:60-100"},
        {"inside a nearer span: hidden", {{0, 10, 100, 10, 1}, {40, 50, 60, 50, 2}}, "1:0-100"},
        {"covering a farther span: replaces it",
         {{20, 50, 30, 50, 1}, {0, 10, 60, 10, 2}},
         "2:0-60"},
        {"reaching past a nearer span on both sides",
         {{20, 10, 30, 10, 1}, {0, 50, 60, 50, 2}},
         "2:0-20 1:20-30 2:30-60"},
        {"nearer over a farther one's left part",
         {{10, 50, 40, 50, 1}, {0, 10, 20, 10, 2}},
         "2:0-20 1:20-40"},
        {"sorted by start",
         {{50, 5, 60, 5, 1}, {0, 5, 10, 5, 2}, {20, 5, 30, 5, 3}},
         "2:0-10 3:20-30 1:50-60"},
    };
    for (const Row& r : rows) {
        CTarvShade shade;
        shade.SetBounds(0, 100, 0, 100);
        shade.CollectRowSpans(-1000.0);
        // Each entry is taken as a copy, so nothing InsertSpan does to its arguments can reach the
        // table.
        for (Entry p : r.entries)
            shade.InsertSpan(p.x0, p.z0, p.x1, p.z1, p.face, 0, 0);
        EXPECT_EQ(Spans(shade), r.spans) << r.name;
        // Neighbours may share an end, as 0-20 and 20-30 do, but may not overlap.
        for (int i = 1; i < shade.GetSpanCount(); ++i)
            EXPECT_LE(shade.GetSpan(i - 1).end, shade.GetSpan(i).start) << r.name;
    }
}

TEST(ShadeSpanTest, SpansInScatteredOrderKeepTheNearestEverywhere)
{
    // Flat spans at distinct depths, arriving far from and next to each other: the list stays
    // sorted without overlaps, covers just their union, and shows the nearest everywhere.
    struct Entry {
        double x0, x1, depth;
    };
    std::vector<Entry> entries;
    // A generator of its own gives the same spans with every standard library. The unsigned
    // product wraps at 32 bits by definition.
    std::uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        // The lowest bits of such a generator repeat after a few steps, so they are shifted out
        // before the remainder is taken.
        return int((seed >> 8) % std::uint32_t(range));
    };
    for (int i = 0; i < 300; ++i) {
        // Every third span starts anywhere from 0 to 2999, and the two after it start where the
        // one before ended. With lengths of 1 to 40 the furthest end is 2999 + 3 * 40 = 3119,
        // inside the bounds of 4000.
        const double x0 = i % 3 == 0 ? next(3000) : (entries.empty() ? 0 : entries.back().x1);
        // 7919 and 300 have no common factor, so the 300 depths are 1 to 300 in mixed order
        // without a tie; i = 1 gives 1 + 119 = 120. A tie would make the nearest face depend on
        // the order of arrival.
        entries.push_back({x0, x0 + 1 + next(40), double(1 + (i * 7919) % 300)});
    }
    CTarvShade shade;
    shade.SetBounds(0, 4000, 0, 100);
    shade.CollectRowSpans(-1000.0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry e = entries[i];
        shade.InsertSpan(e.x0, e.depth, e.x1, e.depth, std::int32_t(i + 1), 0, 0);
    }
    double covered = 0.0;
    for (int i = 0; i < shade.GetSpanCount(); ++i) {
        const CTarvShade::Span s = shade.GetSpan(i);
        ASSERT_LT(s.start, s.end);
        if (i > 0)
            ASSERT_LE(shade.GetSpan(i - 1).end, s.start);
        covered += s.end - s.start;
        // The middle can stand for the whole span: a nearer entry reaching it, even with its end,
        // would have cut the span.
        const double mid = (s.start + s.end) / 2;
        double nearest = 1e300;
        std::int32_t face = 0;
        for (std::size_t k = 0; k < entries.size(); ++k)
            if (entries[k].x0 <= mid && mid <= entries[k].x1 && entries[k].depth < nearest) {
                nearest = entries[k].depth;
                face = std::int32_t(k + 1);
            }
        EXPECT_EQ(s.face, face) << mid;
    }
    double united = 0.0;
    for (int x = 0; x < 4000 * 4; ++x) {
        // Sample points lie at odd eighths, the first at 0.125, so they never fall on a
        // whole-numbered end. A span from 10 to 13 holds 12 of them, which add up to 3.
        const double at = (x + 0.5) / 4;
        for (const Entry& e : entries)
            if (e.x0 <= at && at < e.x1) {
                united += 0.25;
                break;
            }
    }
    EXPECT_DOUBLE_EQ(covered, united); // the ends are whole, so quarter steps measure exactly
}

TEST(ShadeSpanTest, MoreThanFourHundredSpansGrowTheArrays)
{
    CTarvShade shade;
    shade.SetBounds(0, 5000, 0, 100);
    shade.CollectRowSpans(-1000.0);
    EXPECT_EQ(shade.GetSpanCapacity(), 400);
    // Spans are 5 wide with gaps of 5, so none hides or joins another and each needs its own
    // place.
    for (int i = 0; i < 450; ++i) {
        double x0 = i * 10.0, z0 = 1.0, x1 = i * 10.0 + 5.0, z1 = 1.0;
        shade.InsertSpan(x0, z0, x1, z1, i + 1, 0, 0);
    }
    EXPECT_EQ(shade.GetSpanCount(), 450);
    // The 401st span exceeds the first capacity; the new one of 500 also holds the 49 that follow.
    EXPECT_EQ(shade.GetSpanCapacity(), 500);
    EXPECT_EQ(shade.GetSpan(449).face, 450);
    EXPECT_DOUBLE_EQ(shade.GetSpan(449).start, 4490.0);
}

TEST(ShadeSpanTest, ManyCrossingsOfOnePolygonGrowTheCrossingList)
{
    // A comb of 60 teeth crosses the row 120 times.
    std::vector<PointRecord> comb;
    // Tooth t covers 4t to 4t + 2 on row 10: its left side comes down to the row at 4t, its right
    // side at 4t + 2. The spans are therefore 0-2, 4-6 and so on up to 236-238.
    for (int t = 0; t < 60; ++t) {
        comb.push_back(V(t * 4.0, 0));
        comb.push_back(V(t * 4.0 + 2.0, 0));
        comb.push_back(V(t * 4.0 + 2.0, 20));
        comb.push_back(V(t * 4.0 + 4.0, 20));
    }
    // The back of the comb runs along y = 30, beyond the row, and the edge from (0,30) to (0,0)
    // supplies the first tooth's left crossing.
    comb.push_back(V(240, 30));
    comb.push_back(V(0, 30));
    comb.push_back(comb.front());
    CTarvShade shade;
    shade.SetBounds(0, 1000, 0, 100);
    shade.CollectRowSpans(-1000.0);
    shade.AddPolygonRowSpans(1, 0, 0, 10.0, comb.data(), int(comb.size()));
    EXPECT_EQ(shade.GetSpanCount(), 60);
}

} // namespace
