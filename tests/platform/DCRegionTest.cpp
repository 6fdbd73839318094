// Clip regions: set operations, canonical form, kinds and bounding boxes.
#include "platform/DeviceContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

namespace {

// Tests regions by their pixels: set operations from a table, equality whatever the order of
// steps, and random chains against a plain grid. This sum of areas equals the number of pixels
// just as long as the rectangles do not overlap, so comparing it with an independent count also
// checks for overlap. Edges are half-open: left and top belong to a rectangle, right and bottom do
// not, so 1 to 3 is 2 wide.
int CountPixels(const DCRegion& region)
{
    int count = 0;
    for (const DCRect& r : region.Rects())
        count += r.Width() * r.Height();
    return count;
}

TEST(DCRegion, OperationsKindsAndBoxes)
{
    struct Case {
        const char* name;
        DCRegion region;
        int kind;
        DCRect box;
        int pixels;
    };
    // Applies the given steps to a 10 by 10 square and returns the region, so the table can hold
    // finished results.
    auto make = [](auto build) {
        DCRegion r(DCRect{0, 0, 10, 10});
        build(r);
        return r;
    };
    const Case cases[] = {
        {"empty", DCRegion(), NULLREGION, {}, 0},
        {"empty rect", DCRegion(DCRect{5, 5, 5, 9}), NULLREGION, {}, 0},
        {"rect", DCRegion(DCRect{1, 2, 3, 4}), SIMPLEREGION, {1, 2, 3, 4}, 4},
        {"intersect",
         make([](DCRegion& r) {
             r.Intersect(DCRect{5, -5, 20, 5});
         }),
         SIMPLEREGION,
         {5, 0, 10, 5},
         25},
        {"intersect disjoint",
         make([](DCRegion& r) {
             r.Intersect(DCRect{20, 20, 30, 30});
         }),
         NULLREGION,
         {},
         0},
        {"hole",
         make([](DCRegion& r) {
             // A hole of 9 pixels leaves 91 and the same box, but the region is no longer one
             // rectangle.
             r.Subtract(DCRect{3, 3, 6, 6});
         }),
         COMPLEXREGION,
         {0, 0, 10, 10},
         91},
        {"cut off side",
         make([](DCRegion& r) {
             r.Subtract(DCRect{5, -1, 11, 11});
         }),
         SIMPLEREGION,
         {0, 0, 5, 10},
         50},
        {"subtract all",
         make([](DCRegion& r) {
             r.Subtract(DCRect{-1, -1, 11, 11});
         }),
         NULLREGION,
         {},
         0},
        {"unite halves is one rect",
         make([](DCRegion& r) {
             // Cut apart and joined again, the halves must merge back into one rectangle, or the
             // kind would be complex.
             r.Subtract(DCRect{0, 5, 10, 10});
             r.Unite(DCRect{0, 5, 10, 10});
         }),
         SIMPLEREGION,
         {0, 0, 10, 10},
         100},
        {"unite overlapping",
         make([](DCRegion& r) {
             // Two squares of 100 share 5 by 5 pixels: 100 + 100 - 25 = 175.
             r.Unite(DCRect{5, 5, 15, 15});
         }),
         COMPLEXREGION,
         {0, 0, 15, 15},
         175},
        {"offset", make([](DCRegion& r) { r.Offset(3, -2); }), SIMPLEREGION, {3, -2, 13, 8}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.region.Kind(), c.kind);
        EXPECT_EQ(c.region.BoundingBox(), c.box);
        EXPECT_EQ(CountPixels(c.region), c.pixels);
        EXPECT_EQ(c.region.IsEmpty(), c.pixels == 0);
    }
}

TEST(DCRegion, SamePointSetCompareEqualWhateverTheOrder)
{
    DCRegion a(DCRect{0, 0, 4, 4});
    a.Unite(DCRect{4, 0, 8, 4});
    // The first two squares merge to 8 by 4, and the strip below makes it 8 by 6, so one rectangle
    // remains.
    a.Unite(DCRect{0, 4, 8, 6});
    DCRegion b(DCRect{0, 0, 8, 6});
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.Rects().size(), 1u);

    DCRegion c(DCRect{0, 0, 10, 10});
    c.Subtract(DCRect{2, 2, 4, 4});
    c.Subtract(DCRect{6, 6, 8, 8});
    DCRegion d(DCRect{0, 0, 10, 10});
    d.Subtract(DCRect{6, 6, 8, 8});
    d.Subtract(DCRect{2, 2, 4, 4});
    EXPECT_EQ(c, d);
    EXPECT_FALSE(c == b);
    EXPECT_TRUE(c.Contains(1, 1));
    EXPECT_FALSE(c.Contains(3, 3));
    EXPECT_FALSE(c.Contains(10, 5));

    // Rectangles never overlap.
    const auto& rects = c.Rects();
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const DCRect& p = rects[i];
            const DCRect& q = rects[j];
            // One of these four must hold for two rectangles apart; touching edges count as apart
            // because right and bottom are exclusive.
            EXPECT_TRUE(p.right <= q.left || q.right <= p.left || p.bottom <= q.top ||
                        q.bottom <= p.top);
        }

    DCRegion e = c;
    e.Intersect(DCRegion(DCRect{0, 0, 5, 5}));
    // Of the 25 pixels the hole from 2 to 4 takes 4; the other hole lies outside the clip.
    EXPECT_EQ(CountPixels(e), 21);
    e.Unite(c);
    EXPECT_EQ(e, c);
    e.Subtract(c);
    EXPECT_TRUE(e.IsEmpty());
}

// Random chains of every operation against a plain pixel grid.
TEST(DCRegion, AgreesWithAPixelGridOverRandomOperations)
{
    constexpr int kSize = 24;
    using Grid = std::array<bool, kSize * kSize>;
    std::mt19937 random(1234);
    // Reaching 3 beyond the grid on both sides lets rectangles overlap its border.
    std::uniform_int_distribution<int> coordinate(-3, kSize + 3);
    auto randomRect = [&] {
        return DCRect{coordinate(random), coordinate(random), coordinate(random),
                      coordinate(random)};
    };
    auto gridOf = [](const DCRect& r) {
        Grid g{};
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                g[size_t(y * kSize + x)] = r.Contains(x, y);
        return g;
    };
    // Everything stays inside the grid, so the grid is the whole truth.
    const DCRect world{0, 0, kSize, kSize};
    for (int round = 0; round < 100; ++round) {
        // Region and model both start empty, so nothing appears until the first union.
        DCRegion region;
        Grid model{};
        for (int step = 0; step < 8; ++step) {
            DCRegion other(randomRect());
            other.Unite(randomRect());
            // Clipping the operand is enough to keep the region inside the grid, since none of the
            // three operations adds a pixel outside both operands.
            other.Intersect(world);
            const Grid single = gridOf(other.BoundingBox());
            Grid otherGrid{};
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                    otherGrid[size_t(y * kSize + x)] = other.Contains(x, y);
            // A region of one rectangle must fill its bounding box.
            ASSERT_TRUE(other.Kind() != SIMPLEREGION || otherGrid == single);
            const int op = int(random() % 3);
            for (size_t i = 0; i < model.size(); ++i) {
                if (op == 0)
                    model[i] = model[i] && otherGrid[i];
                else if (op == 1)
                    model[i] = model[i] && !otherGrid[i];
                else
                    model[i] = model[i] || otherGrid[i];
            }
            if (op == 0)
                region.Intersect(other);
            else if (op == 1)
                region.Subtract(other);
            else
                region.Unite(other);

            int count = 0;
            bool any = false;
            // Starts inside out so that the first pixel sets the four edges: (3, 4) gives left 3,
            // top 4, right 4, bottom 5.
            DCRect box{kSize, kSize, 0, 0};
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    const bool in = model[size_t(y * kSize + x)];
                    ASSERT_EQ(region.Contains(x, y), in)
                        << round << "/" << step << " " << x << "," << y;
                    if (in) {
                        ++count;
                        any = true;
                        box = {std::min(box.left, x), std::min(box.top, y),
                               std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
                    }
                }
            // Disjoint rectangles: their areas add up to the pixel count.
            ASSERT_EQ(CountPixels(region), count);
            ASSERT_EQ(region.IsEmpty(), !any);
            // Without pixels the box is still inside out and must not be compared.
            if (!any) {
                ASSERT_EQ(region.Kind(), NULLREGION);
                continue;
            }
            ASSERT_EQ(region.BoundingBox(), box);
            // The region is one rectangle exactly when its pixels fill the box: 12 pixels in a 4
            // by 4 box are complex.
            ASSERT_EQ(region.Kind(),
                      count == box.Width() * box.Height() ? SIMPLEREGION : COMPLEXREGION);
        }
    }
}

} // namespace
