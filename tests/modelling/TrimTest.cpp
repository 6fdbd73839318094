// Trim1 and Trim2: the shorter or the picked side, extension to the crossing, corners, splits of
// polylines with their attributes, arcs and full circles, refusals, and Undo of a split.
#include "modelling/EditFixture.h"

#include <cmath>
#include <random>

#include "doc/CTarvApp.h"

namespace {

// Sends the trim commands 10155 and 10156 to small drawings and compares the stored entities point
// by point. A test adds lines, polylines or arcs, picks two places by points lying on them, runs
// the command and reads the drawing back, with store order as part of the expectation. The side
// rule comes from Trim1Type, which lives in the application object and not in the document, so a
// changed value has to be put back afterwards.
class TrimTest : public EditTest {
protected:
    void TearDown() override
    {
        // The first table test ends with the value 0 and relies on this reset; 0 would otherwise
        // carry over into the next test.
        GetTarvApp().Trim1Type = 1;
        EditTest::TearDown();
    }
    // The entities of the drawing as point lists, in store order.
    std::vector<std::vector<PointRecord>> Drawing() const
    {
        std::vector<std::vector<PointRecord>> out;
        for (int32_t i = 0; i < doc.GetEntityCount(); ++i)
            out.push_back(Points(i));
        return out;
    }
    static void ExpectPoints(const std::vector<PointRecord>& got,
                             const std::vector<PointRecord>& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (size_t k = 0; k < got.size(); ++k) {
            SCOPED_TRACE(k);
            ExpectNear(got[k], want[k].x, want[k].y, want[k].z);
        }
    }
};

TEST_F(TrimTest, LinesLoseTheirShorterOrUnpickedSideAndReachTheCrossing)
{
    // The crossing is (8, 0) in the four rows. It cuts the 10 long line into 8 and 2: type 1 drops
    // the 2 although the pick (9, 0) lies on it, type 0 keeps it for that pick. The 5 long line
    // grows by 3 to reach x = 8. For the corner both entities are cut, and the pick (8, 3) keeps
    // the upper half of the second.
    struct Case {
        const char* name;
        uint16_t id;
        int16_t type;
        std::vector<PointRecord> a, b;
        PointRecord pickA, pickB;
        std::vector<PointRecord> wantA, wantB;
    } cases[] = {
        {"shorter side",
         10155,
         1,
         {P(0, 0), P(10, 0)},
         {P(8, -5), P(8, 5)},
         P(9, 0),
         P(8, 3),
         {P(0, 0), P(8, 0)},
         {P(8, -5), P(8, 5)}},
        {"picked side, however short",
         10155,
         0,
         {P(0, 0), P(10, 0)},
         {P(8, -5), P(8, 5)},
         P(9, 0),
         P(8, 3),
         {P(8, 0), P(10, 0)},
         {P(8, -5), P(8, 5)}},
        {"extended to the crossing",
         10155,
         1,
         {P(0, 0), P(5, 0)},
         {P(8, -5), P(8, 5)},
         P(2, 0),
         P(8, 3),
         {P(0, 0), P(8, 0)},
         {P(8, -5), P(8, 5)}},
        {"a corner",
         10156,
         0,
         {P(0, 0), P(10, 0)},
         {P(8, -5), P(8, 5)},
         P(2, 0),
         P(8, 3),
         {P(0, 0), P(8, 0)},
         {P(8, 0), P(8, 5)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        GetTarvApp().Trim1Type = c.type;
        Add(1, c.a);
        Add(1, c.b);
        // The order of the picks matters: 10155 changes the entity picked first and uses the
        // second as the cutting edge, 10156 changes both.
        EXPECT_EQ(Run(c.id, {c.pickA, c.pickB}), 1);
        ASSERT_EQ(doc.GetEntityCount(), 2);
        ExpectPoints(Points(0), c.wantA);
        ExpectPoints(Points(1), c.wantB);
    }
}

TEST_F(TrimTest, PolylinesSplitIntoPiecesWithTheirAttributes)
{
    // The cutters meet this staircase once, and the shorter part of the picked segment goes. For
    // "between", y = 3 cuts the segment from (10, 0) to (10, 10) into 3 and 7; the 3 vanish,
    // leaving a gap, and the runs before and after the segment become entities of their own.
    const std::vector<PointRecord> poly = {P(0, 0), P(10, 0), P(10, 10), P(20, 10), P(20, 20)};
    struct Case {
        const char* name;
        std::vector<PointRecord> cutter;
        PointRecord pick;
        std::vector<std::vector<PointRecord>> pieces; // after the cutter, in store order
    } cases[] = {
        {"first segment",
         {P(3, -5), P(3, 30)},
         P(1, 0),
         {{P(10, 0), P(10, 10), P(20, 10), P(20, 20)}, {P(3, 0), P(10, 0)}}},
        {"last segment",
         {P(-5, 14), P(30, 14)},
         P(20, 19),
         {{P(0, 0), P(10, 0), P(10, 10), P(20, 10)}, {P(20, 14), P(20, 20)}}},
        {"between",
         {P(-5, 3), P(30, 3)},
         P(10, 8),
         {{P(0, 0), P(10, 0)}, {P(10, 10), P(20, 10), P(20, 20)}, {P(10, 3), P(10, 10)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const int32_t line = Add(1, poly);
        EntityRecord r;
        doc.GetEntity(line, r);
        r.color = 0x020000FF;
        r.layer = 7;
        r.material = 3;
        r.group = 4;
        r.lineWidth = 2.5f;
        doc.PutEntity(line, r);
        doc.SetLayerFlags(7, kLayerInUse | kLayerVisible | kLayerEditable);
        Add(1, c.cutter);
        EXPECT_EQ(Run(10155, {c.pick, c.cutter[0]}), 1);
        ASSERT_EQ(doc.GetEntityCount(), int32_t(1 + c.pieces.size()));
        ExpectPoints(Points(0), c.cutter);
        for (size_t k = 0; k < c.pieces.size(); ++k) {
            SCOPED_TRACE(k);
            // With the split polyline removed, the cutter, added second, moves down to index 0 and
            // the pieces follow from 1.
            const int32_t piece = int32_t(k + 1);
            ExpectPoints(Points(piece), c.pieces[k]);
            EntityRecord pr;
            doc.GetEntity(piece, pr);
            EXPECT_EQ(pr.color, r.color);
            EXPECT_EQ(pr.layer, r.layer);
            EXPECT_EQ(pr.material, r.material);
            EXPECT_EQ(pr.group, r.group);
            EXPECT_EQ(pr.lineWidth, r.lineWidth);
        }
    }
}

TEST_F(TrimTest, ArcsCirclesAndRefusals)
{
    // An arc cut by a line keeps its longer side.
    const int32_t arc = Add(16, {P(0, 0), P(10, 0), P(-10, 0), P(0, 10)});
    Line(P(5, -5), P(5, 20));
    EXPECT_EQ(Run(10155, {P(-7.07, 7.07), P(5, 15)}), 1);
    const std::vector<PointRecord> def = Points(arc);
    // The points are centre, start, end and a fourth one. At x = 5 the circle of radius 10 has y =
    // sqrt(100 - 25), which is 60 degrees along the half circle. The 120 degrees beyond are
    // longer, so the start moves there and the end stays.
    ExpectNear(def[1], 5, std::sqrt(75.0), 0);
    ExpectNear(def[2], -10, 0, 0);
    ExpectNear(def[0], 0, 0, 0);

    // With the pick rule the picked side stays, here the shorter one.
    Fresh();
    GetTarvApp().Trim1Type = 0;
    const int32_t picked = Add(16, {P(0, 0), P(10, 0), P(-10, 0), P(0, 10)});
    Line(P(5, -5), P(5, 20));
    EXPECT_EQ(Run(10155, {P(9.6, 2.8), P(5, 15)}), 1);
    const std::vector<PointRecord> kept = Points(picked);
    ExpectNear(kept[1], 10, 0, 0);
    EXPECT_NEAR(kept[2].x, 5, 1e-9);
    EXPECT_NEAR(kept[2].y, std::sqrt(75.0), 1e-9);
    GetTarvApp().Trim1Type = 1;

    // A full circle may be Trim1's cutting edge, never a trimmed entity nor Trim2's second.
    struct Refusal {
        const char* name;
        uint16_t id;
        bool circleFirst;
        int result;
    } rows[] = {
        {"Trim1 at a full circle", 10155, false, 1},
        {"Trim2 with a full circle", 10156, false, 0},
        {"Trim1 of a full circle", 10155, true, 0},
        {"Trim2 of a full circle", 10156, true, 0},
    };
    for (const Refusal& row : rows) {
        SCOPED_TRACE(row.name);
        Fresh();
        const int32_t line = Line(P(0, 0), P(20, 0));
        const int32_t circle = Add(16, {P(0, 0), P(10, 0), P(10, 0), P(0, 10)});
        const PointRecord onLine = P(15, 0), onCircle = P(0, 10);
        const auto before = Drawing();
        EXPECT_EQ(Run(row.id, row.circleFirst ? std::vector<PointRecord>{onCircle, onLine}
                                              : std::vector<PointRecord>{onLine, onCircle}),
                  row.result);
        if (row.result) {
            // The crossing at x = 10 halves the 20 long line. Neither side is shorter, and the
            // half at the start stays although the pick is on the other.
            ExpectPoints(Points(line), {P(0, 0), P(10, 0)});
            ExpectPoints(Points(circle), before[size_t(circle)]);
        } else {
            EXPECT_EQ(Drawing().size(), before.size());
            for (size_t k = 0; k < before.size(); ++k)
                ExpectPoints(Drawing()[k], before[k]);
        }
    }

    // Lines in different planes are not trimmed.
    Fresh();
    Line(P(0, 0, 0), P(10, 0, 0));
    // Seen from above the lines cross at (5, 0), but there this one is at height 3.5 and the first
    // at 0, so they have no common point.
    Line(P(5, -5, 3), P(5, 5, 4));
    const auto before = Drawing();
    EXPECT_EQ(Run(10155, {P(2, 0), P(5, 3)}), 0);
    for (size_t k = 0; k < before.size(); ++k)
        ExpectPoints(Drawing()[k], before[k]);
}

TEST_F(TrimTest, CornerOnOnePolylineSplitsItOnceAndUndoPutsItBackOnce)
{
    // A self-crossing polyline: its first and last segments cross at (5, 5).
    const std::vector<PointRecord> poly = {P(0, 0), P(10, 10), P(10, 0), P(0, 10)};
    Add(1, poly);
    // Both picks hit the same entity. The picked parts stay, (0, 0) to (5, 5) and (10, 0) to (5,
    // 5), while the middle segment is untouched and is stored ahead of them.
    EXPECT_EQ(Run(10156, {P(2, 2), P(8, 2)}), 1);
    const auto after = Drawing();
    ASSERT_EQ(after.size(), 3u);
    ExpectPoints(after[0], {P(10, 10), P(10, 0)});
    ExpectPoints(after[1], {P(0, 0), P(5, 5)});
    ExpectPoints(after[2], {P(10, 0), P(5, 5)});

    EXPECT_EQ(Run(kCmdUndo), 1);
    ASSERT_EQ(doc.GetEntityCount(), 1);
    ExpectPoints(Points(0), poly);
}

TEST_F(TrimTest, ASplitTheStoreRefusesLeavesThePolylineAsItWas)
{
    const int32_t poly = Add(1, {P(0, 0), P(10, 0), P(10, 10)});
    Line(P(3, -5), P(3, 30));
    // Room for one piece only: the split needs two.
    const int32_t full = kMaxEntityPages * kEntityPageSize - 1;
    const PointRecord far[2] = {P(1e6, 1e6), P(1e6 + 1, 1e6)};
    while (doc.GetEntityCount() < full && doc.AddEntityWithPoints(1, far, 2, {})) {
    }
    ASSERT_EQ(doc.GetEntityCount(), full);
    const std::vector<PointRecord> cut = {P(1, 0), P(3, -5)};
    CTarvCmdExec exec(doc);
    EXPECT_EQ(exec.OnTrim(10155, cut.data(), 2), 0);
    // Cutting at x = 3 gives (10, 0) to (10, 10) and (3, 0) to (10, 0). One of them would still
    // fit, so an unchanged count shows that no lone piece stays behind.
    EXPECT_EQ(doc.GetEntityCount(), full);
    ExpectPoints(Points(poly), {P(0, 0), P(10, 0), P(10, 10)});
    EXPECT_EQ(doc.GetEntityFlags(poly) & 0x81, 0);
}

TEST_F(TrimTest, CrossingsOfRandomCirclesAndLinesLieOnBoth)
{
    std::mt19937 random(116);
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0), radius(5.0, 40.0);
    int crossed = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        Fresh();
        const PointRecord ca = P(coordinate(random), coordinate(random));
        const PointRecord cb = P(coordinate(random), coordinate(random));
        const double ra = radius(random), rb = radius(random);
        const int32_t a = Add(16, {ca, P(ca.x + ra, ca.y), P(ca.x + ra, ca.y), P(ca.x, ca.y + ra)});
        const int32_t b = Add(16, {cb, P(cb.x + rb, cb.y), P(cb.x + rb, cb.y), P(cb.x, cb.y + rb)});
        CTarvCmdExec exec(doc);
        PlaneRotation rot;
        double z = 0.0;
        // Crossings come back in the coordinates of the arc's plane; the rotation and height
        // fetched here turn them into drawing coordinates.
        ASSERT_EQ(CTarvCmdExec::ArcPlaneOf(doc, a, rot, z), 1);
        const double d = std::hypot(cb.x - ca.x, cb.y - ca.y);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        const int found = exec.IntersectArcs(a, b, x0, y0, x1, y1);
        // Circles meet when the centre distance lies between the difference and the sum of the
        // radii: for 10 and 4, from 6 to 14.
        EXPECT_EQ(found, d <= ra + rb && d >= std::fabs(ra - rb) ? 1 : 0);
        if (found) {
            ++crossed;
            for (PointRecord p : {PointRecord{x0, y0, z, 1.0}, PointRecord{x1, y1, z, 1.0}}) {
                RotateFromPlane(p, rot);
                EXPECT_NEAR(std::hypot(p.x - ca.x, p.y - ca.y), ra, 1e-6);
                EXPECT_NEAR(std::hypot(p.x - cb.x, p.y - cb.y), rb, 1e-6);
            }
        }
        // The line through both centres crosses circle a where it meets it.
        x0 = y0 = x1 = y1 = 0.0;
        // The two centres stand for an endless line: a crossing is expected even where cb lies
        // inside circle a.
        if (d > 0.0 && exec.IntersectLineArc(ca, cb, a, x0, y0, x1, y1)) {
            for (PointRecord p : {PointRecord{x0, y0, z, 1.0}, PointRecord{x1, y1, z, 1.0}}) {
                RotateFromPlane(p, rot);
                EXPECT_NEAR(std::hypot(p.x - ca.x, p.y - ca.y), ra, 1e-6);
                // The cross product over d is the distance from the line. With ca = (0, 0), cb =
                // (3, 4) and p = (5, 0) it is 20 / 5 = 4.
                const double cross = (p.x - ca.x) * (cb.y - ca.y) - (p.y - ca.y) * (cb.x - ca.x);
                EXPECT_NEAR(cross / d, 0.0, 1e-6);
            }
        } else {
            ADD_FAILURE() << "the line through the centre misses its circle";
        }
    }
    EXPECT_GT(crossed, 20);
}

} // namespace
