// Chamfer and fillet of two lines, a polyline's middle segment and a plane's corner.
#include "FilletFixture.h"

namespace {

// Checks chamfers and fillets on small drawings whose tangent points can be worked out by hand. A
// typical case adds lines or planes, calls Run with a command number, two picks and a size, and
// reads the result back by entity index. Refusals compare a snapshot taken before the call with
// one taken after it. The cases of one test share a document, so the loops zero both the entity
// and the point count before building again. The tests for a full store build a small document of
// their own and drive CTarvFillet directly.
class FilletTest : public FilletFixture {
protected:
    static bool Near(const PointRecord& p, double x, double y, double z = 0)
    {
        return std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9 && std::fabs(p.z - z) < 1e-9;
    }
};

} // namespace

// The lines cross at the origin, and the picks (8, 0) and (0, 8) say which arms stay, so the stubs
// running to -2 go. With size 2 the tangent points are (2, 0) and (0, 2) for both commands.
TEST_F(FilletTest, RightAngledLinesGetAQuarterCircleOrAChamferBetweenTheTangentPoints)
{
    for (uint16_t id : {10325, 10324}) {
        SCOPED_TRACE(id);
        Doc().SetEntityCount(0);
        Doc().SetPointCount(0);
        Add(1, {Q(-2, 0), Q(10, 0)});
        Add(1, {Q(0, -2), Q(0, 10)});
        ASSERT_EQ(Run(id, Q(8, 0), Q(0, 8), 2), 1);
        ASSERT_EQ(Doc().GetEntityCount(), 3);
        // The second line's copy, the fillet, the first line's copy.
        const auto l = Points(0), f = Points(1), e = Points(2);
        ASSERT_EQ(l.size(), 2u);
        EXPECT_TRUE(Near(l[0], 0, 10) && Near(l[1], 0, 2));
        EXPECT_TRUE(Near(e[0], 2, 0) && Near(e[1], 10, 0));
        // 10325 turns through 90 degrees in steps of 10, which takes 9 + 1 = 10 points; 10324
        // gives just the two tangent points.
        ASSERT_EQ(f.size(), id == 10325 ? 10u : 2u); // 9 steps of a quarter turn
        EXPECT_TRUE(Near(f.front(), 2, 0) || Near(f.front(), 0, 2));
        for (const PointRecord& p : f) {
            if (id == 10325) {
                // A circle of radius 2 touching both axes in this quarter has its centre at (2,
                // 2).
                EXPECT_NEAR(std::hypot(p.x - 2, p.y - 2), 2, 1e-9);
            }
        }
    }
}

TEST_F(FilletTest, RefusalsLeaveTheDrawingAsItWas)
{
    struct Case {
        const char* name;
        std::vector<std::vector<PointRecord>> lines;
        PointRecord a, b;
        double size;
    };
    const Case cases[] = {
        {"parallel lines", {{Q(0, 0), Q(10, 0)}, {Q(0, 5), Q(10, 5)}}, Q(5, 0), Q(5, 5), 2},
        {"different heights",
         {{Q(0, 0, 0), Q(10, 0, 0)}, {Q(0, -5, 1), Q(0, 5, 1)}},
         Q(5, 0),
         Q(0, 3, 1),
         2},
        {"radius larger than the lines",
         {{Q(0, 0), Q(3, 0)}, {Q(0, 0), Q(0, 3)}},
         Q(2, 0),
         Q(0, 2),
         10},
        {"one line twice", {{Q(0, 0), Q(10, 0)}}, Q(2, 0), Q(8, 0), 2},
        {"no size", {{Q(-2, 0), Q(10, 0)}, {Q(0, -2), Q(0, 10)}}, Q(8, 0), Q(0, 8), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().SetEntityCount(0);
        Doc().SetPointCount(0);
        for (const auto& l : c.lines)
            Add(1, l);
        const auto before = Snapshot();
        // Counted apart from the snapshot, so that points stored for a fillet that is then given
        // up would show as well.
        const int32_t points = Doc().GetPointCount();
        EXPECT_EQ(Run(10325, c.a, c.b, c.size), 0);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(Doc().GetPointCount(), points);
    }
}

TEST_F(FilletTest, APolylinePickedOnItsMiddleSegmentIsSplitInThree)
{
    Add(1, {Q(0, 10), Q(5, 0), Q(15, 0), Q(20, 10)});
    Add(1, {Q(10, -5), Q(10, 10)});
    // The line meets the middle segment at (10, 0), so radius 2 puts the tangent points at (8, 0)
    // and (10, 2). The pick at x = 7 keeps the part from 5 to 8; the stretch from 8 to 15 goes.
    ASSERT_EQ(Run(10325, Q(7, 0), Q(10, 8), 2), 1);
    // The line's copy, the fillet, then the polyline's three pieces.
    ASSERT_EQ(Doc().GetEntityCount(), 5);
    EXPECT_EQ(Points(2).size(), 2u);
    EXPECT_TRUE(Near(Points(2)[0], 0, 10) && Near(Points(2)[1], 5, 0));
    EXPECT_TRUE(Near(Points(3)[0], 8, 0) && Near(Points(3)[1], 5, 0));
    EXPECT_TRUE(Near(Points(4)[0], 15, 0) && Near(Points(4)[1], 20, 10));
}

TEST_F(FilletTest, APlanesCornerFollowsTheFillet)
{
    // A corner inside the outline, and the one where it closes.
    const PointRecord picks[][2] = {{Q(10, 5), Q(5, 10)}, {Q(5, 0), Q(0, 5)}};
    for (const auto& p : picks) {
        SCOPED_TRACE(p[0].x);
        Doc().SetEntityCount(0);
        Doc().SetPointCount(0);
        Add(31, {Q(0, 0), Q(10, 0), Q(10, 10), Q(0, 10), Q(0, 0)});
        ASSERT_EQ(Run(10325, p[0], p[1], 2), 1);
        ASSERT_EQ(Doc().GetEntityCount(), 1);
        EXPECT_EQ(Doc().GetEntityType(0), 31);
        const auto pts = Points(0);
        // The corner's point gives way to the arc's 10, a gain of 9. Where the outline closes, its
        // first and last point both go and the ring is closed anew: 5 - 2 + 10 + 1 = 14.
        EXPECT_EQ(pts.size(), 5u + 9u);
        EXPECT_TRUE(Near(pts.front(), pts.back().x, pts.back().y));
        // Shoelace sum over the closed outline. Its sign follows the winding, hence the fabs in
        // the comparison.
        double area = 0;
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            area += (pts[i].x * pts[i + 1].y - pts[i + 1].x * pts[i].y) / 2;
        // The square less the corner outside the quarter circle, as a 9-step polygon.
        const double polygon = 0.5 * 36 * 4 * std::sin(M_PI / 18) / 4;
        // A 36-sided polygon of radius 2 covers about 12.503, a quarter of it 3.126. The corner's
        // 2 x 2 square so loses 4 - 3.126 = 0.874, leaving about 99.126.
        EXPECT_NEAR(std::fabs(area), 100 - (4 - polygon), 1e-9);
    }
}

TEST_F(FilletTest, APlanesCornerIsRefusedWhereTheFilletDoesNotFit)
{
    struct Case {
        const char* name;
        double lift; // of the corner opposite the origin
        PointRecord a, b;
        double size;
    };
    // The plane is 10 x 4, so radius 5 fits the long edge but not the short one. In the last case
    // radius 1 fits both edges, which leaves the lifted corner as the reason to refuse.
    const Case cases[] = {
        {"radius beyond both edges", 0, Q(10, 2), Q(5, 4), 20},
        {"radius beyond the shorter edge", 0, Q(10, 2), Q(5, 4), 5},
        {"edges not meeting", 0, Q(5, 0), Q(5, 4), 1},
        {"a warped plane", 0.1, Q(5, 0), Q(10, 2), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().SetEntityCount(0);
        Doc().SetPointCount(0);
        Add(31, {Q(0, 0), Q(10, 0), Q(10, 4, c.lift), Q(0, 4), Q(0, 0)});
        ExpectRefused(c.a, c.b, c.size);
    }
}

TEST_F(FilletTest, AFullStoreLeavesEntitiesAndPointsAsTheyWere)
{
    CTarvDoc small(StorePageSizes{1, 64});
    const PointRecord a[2] = {Q(-2, 0), Q(10, 0)}, b[2] = {Q(0, -2), Q(0, 10)};
    const PointRecord far[2] = {Q(0, 90), Q(1, 90)};
    ASSERT_EQ(small.AddEntityWithPoints(1, a, 2, ""), 1);
    ASSERT_EQ(small.AddEntityWithPoints(1, b, 2, ""), 1);
    // Fills the store with short lines far from the picks until an add fails; the limit of 99 ends
    // the loop should none fail.
    while (small.AddEntityWithPoints(1, far, 2, "") == 1 && small.GetEntityCount() < 99) {
    }
    const int32_t entities = small.GetEntityCount(), points = small.GetPointCount();
    CTarvFillet fillet(small);
    const PointRecord picks[2] = {Q(8, 0), Q(0, 8)};
    // The same lines, picks and size give a fillet in the first test, so here the lack of room is
    // what stops it.
    EXPECT_EQ(fillet.ChamferOrFillet(10325, picks, 2, 2), 0);
    EXPECT_EQ(small.GetEntityCount(), entities);
    EXPECT_EQ(small.GetPointCount(), points);
}

TEST_F(FilletTest, AnOffsetSegmentMovesAlongItsLeftNormal)
{
    double out[4];
    // Running along +x, left is +y: distance 2 lifts the segment to y = 2, and -2 puts it on the
    // right at y = -2. The result holds x and y of the start, then of the end.
    CTarvFillet::OffsetSegment(0, 0, 10, 0, 2, out);
    EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{0, 2, 10, 2}));
    CTarvFillet::OffsetSegment(0, 0, 10, 0, -2, out);
    EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{0, -2, 10, -2}));
}

TEST_F(FilletTest, LongPolylinesAndPlanesAreReadWhole)
{
    // A 200-point polyline with a line across its 100th segment, and a closed 199-point plane.
    std::vector<PointRecord> poly;
    for (int i = 0; i < 200; ++i)
        poly.push_back(Q(i, 0));
    Add(1, poly);
    Add(1, {Q(99.5, -5), Q(99.5, 10)});
    // The corner is at (99.5, 0) and the pick lies left of it, so the segment from x = 99 is cut
    // back to 99.3.
    ASSERT_EQ(Run(10324, Q(99.2, 0), Q(99.5, 8), 0.2), 1);
    int points = 0;
    for (int32_t e = 0; e < Doc().GetEntityCount(); ++e)
        points += int(Points(e).size());
    // Only the total of 206 is compared: 2 points each for the line's copy, the chamfer and the
    // shortened segment, and the polyline's 200 points shared between head and tail. A reader that
    // stopped early would come out lower.
    EXPECT_EQ(points, 2 + 2 + 99 + 2 + 101);
    Doc().SetEntityCount(0);
    Doc().SetPointCount(0);
    std::vector<PointRecord> ring;
    for (int i = 0; i < 198; ++i)
        ring.push_back(Q(50 * std::cos(2 * M_PI * i / 198), 50 * std::sin(2 * M_PI * i / 198)));
    ring.push_back(ring.front());
    Add(31, ring);
    // The picks lie on the two edges beside (50, 0), the point where the ring closes, so the
    // corner joins its first and last edge. It turns by only 360 / 198, about 1.8 degrees.
    EXPECT_EQ(Run(10325, Q(49.9, 0.5), Q(49.9, -0.5), 0.1), 1);
}

TEST_F(FilletTest, SplittingAPolylineInsertsItsSecondPieceRightBehindIt)
{
    std::vector<PointRecord> five;
    for (int i = 0; i < 5; ++i)
        five.push_back(Q(i, i * i));
    const int32_t first = Add(1, five);
    Add(31, {Q(10, 0), Q(20, 0), Q(20, 10), Q(10, 0)});
    Doc().SetEntityFlags(1, 1);
    Doc().RebuildMarkedList();
    CTarvFillet fillet(Doc());
    // Points count from 1 here: 3 means (2, 4), which ends the first piece and starts the second,
    // so five points become 3 + 3.
    ASSERT_NE(fillet.SplitPolylineAt(first, 3), 0);
    ASSERT_EQ(Doc().GetEntityCount(), 3);
    const auto a = Points(0), b = Points(1), c = Points(2);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Near(a[size_t(i)], i, i * i));
        EXPECT_TRUE(Near(b[size_t(i)], i + 2, (i + 2) * (i + 2)));
    }
    EXPECT_EQ(c.size(), 4u);
    EXPECT_TRUE(Near(c[1], 20, 0));
    PointRecord lo, hi;
    ASSERT_EQ(Doc().GetEntityBox(0, lo, hi), 1);
    EXPECT_TRUE(Near(hi, 2, 4));
    // The boxes must follow the split: the new piece has its own, and the plane's moves with it
    // from index 1 to 2.
    ASSERT_EQ(Doc().GetEntityBox(1, lo, hi), 1);
    EXPECT_TRUE(Near(lo, 2, 4) && Near(hi, 4, 16));
    ASSERT_EQ(Doc().GetEntityBox(2, lo, hi), 1);
    EXPECT_TRUE(Near(lo, 10, 0) && Near(hi, 20, 10));
    // The marked plane moved up and is still the marked one.
    EXPECT_EQ(Doc().GetEntityFlags(2) & 1, 1);
    EXPECT_EQ(Doc().GetEntityFlags(1) & 1, 0);
    // Neither end, and not a face: nothing.
    for (int b : {1, 3}) {
        // Entity 0 has three points by now, so 1 and 3 are its ends and a split there would leave
        // a piece of one point.
        const auto before = Snapshot();
        EXPECT_EQ(fillet.SplitPolylineAt(0, b), 0);
        EXPECT_EQ(Snapshot(), before);
    }
    EXPECT_EQ(fillet.SplitPolylineAt(2, 2), 0);
}

TEST_F(FilletTest, ASplitInAFullStoreChangesNothing)
{
    CTarvDoc small(StorePageSizes{1, 64});
    const PointRecord line[4] = {Q(0, 0), Q(1, 0), Q(2, 0), Q(3, 0)};
    while (small.AddEntityWithPoints(1, line, 4, "") == 1) {
    }
    const int32_t entities = small.GetEntityCount();
    CTarvFillet fillet(small);
    // Clears the error flags after the filling, so that the split does not start with one already
    // set.
    small.SetStoreErrorFlags(0);
    EXPECT_EQ(fillet.SplitPolylineAt(0, 2), 0);
    EXPECT_EQ(small.GetEntityCount(), entities);
    std::vector<PointRecord> pts;
    int n = 0;
    small.GetEntityPointList(0, pts, n);
    // Point 2 is a valid place to split, so a line cut short before the second piece found no room
    // would show here as fewer than 4 points.
    EXPECT_EQ(n, 4);
    EXPECT_TRUE(Near(pts[3], 3, 0));
}

TEST_F(FilletTest, TwoNeighbouringSegmentsOfOnePolylineAreRoundedAtTheirSharedPoint)
{
    struct Case {
        const char* name;
        std::vector<PointRecord> line;
        PointRecord a, b;
        int result;
        int entities; // afterwards
    };
    // Pieces of a split polyline become entities of their own: two shortened segments and the
    // fillet make 3, and a head and a tail bring it to 5.
    const Case cases[] = {
        {"two segments", {Q(0, 0), Q(10, 0), Q(10, 10)}, Q(5, 0), Q(10, 5), 1, 3},
        {"picked the other way", {Q(0, 0), Q(10, 0), Q(10, 10)}, Q(10, 5), Q(5, 0), 1, 3},
        {"with a head and a tail", {Q(-5, 0), Q(0, 0), Q(10, 0), Q(10, 10), Q(20, 10)},
         Q(5, 0), Q(10, 5), 1, 5},
        {"segments not neighbours", {Q(0, 0), Q(10, 0), Q(10, 10), Q(0, 10)}, Q(5, 0),
         Q(5, 10), 0, 1},
        {"one segment twice", {Q(0, 0), Q(10, 0), Q(10, 10)}, Q(4, 0), Q(6, 0), 0, 1},
        {"a segment shorter than the radius", {Q(0, 0), Q(1, 0), Q(1, 10)}, Q(0.5, 0),
         Q(1, 5), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().SetEntityCount(0);
        Doc().SetPointCount(0);
        Add(1, c.line);
        const auto before = Snapshot();
        ASSERT_EQ(Run(10325, c.a, c.b, 2), c.result);
        ASSERT_EQ(Doc().GetEntityCount(), c.entities);
        if (c.result == 0) {
            EXPECT_EQ(Snapshot(), before);
            continue;
        }
        // The fillet joins (8, 0) and (10, 2) around (8, 2); the ends stay where they were.
        bool fillet = false, first = false, second = false;
        // The pieces are looked up by shape instead of index, so their order does not matter. Ten
        // points mark the fillet, which may run either way; the two shortened segments must keep
        // the polyline's direction, whichever was picked first.
        for (int32_t e = 0; e < Doc().GetEntityCount(); ++e) {
            const auto p = Points(e);
            if (p.size() == 10u) {
                fillet = (Near(p.front(), 8, 0) && Near(p.back(), 10, 2)) ||
                         (Near(p.front(), 10, 2) && Near(p.back(), 8, 0));
                for (const PointRecord& q : p)
                    EXPECT_NEAR(std::hypot(q.x - 8, q.y - 2), 2, 1e-9);
            }
            first |= p.size() == 2u && Near(p[0], 0, 0) && Near(p[1], 8, 0);
            second |= p.size() == 2u && Near(p[0], 10, 2) && Near(p[1], 10, 10);
        }
        EXPECT_TRUE(fillet && first && second);
    }
}
