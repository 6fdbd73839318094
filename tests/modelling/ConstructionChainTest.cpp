// Constructions on picked lines (tangent circle, perpendiculars, parallels, perpendicular faces)
// and entity chains (Combine, MakePlane), with Undo of a line picked twice.
#include "modelling/EditFixture.h"

#include <cmath>
#include <random>

#include "commands/Dispatch.h"
#include "doc/CTarvApp.h"
#include "geometry/Kernel.h"
#include "modelling/CTarvCmdSave.h"
#include "modelling/ExpandedPoints.h"

namespace {

// Runs construction and chain commands against a small in-memory drawing and compares the entities
// they add, point by point, with values worked out by hand. Tests fill the drawing, enter points
// through Build or Run, then read the newest entity back with Last and Points. The random
// parallels and the 255-point ring call ComputeParallel directly, since they need its raw output
// rather than a stored entity. Radius, length and width settings live in the shared application
// object, so tests set them first and the fixtures put them back afterwards.
class ConstructionTest : public EditTest {
protected:
    void TearDown() override
    {
        // The application object outlives the test, so a radius of 5 left here would reach
        // whichever test runs next. These are fixed values, not ones saved beforehand.
        CTarvApp& app = GetTarvApp();
        app.CircTangentRadius = 160.0;
        app.Perp2Length = 400.0;
        app.VPlaneWidth = 400.0;
        EditTest::TearDown();
    }
    // A finished point command: its points entered, then the point dispatcher.
    int Build(uint16_t id, std::vector<PointRecord> points)
    {
        Start(id, StartNoPane);
        for (const PointRecord& p : points)
            doc.AddLevelPoint(p);
        // The dispatcher's result is kept before the command is ended, so callers see whether the
        // construction succeeded, not how the ending went.
        const int result = ExecutePointCommand(id, doc);
        EndCommand(0, EndDropLevel, 0, doc);
        return result;
    }
    // Gives -1 for an empty document, so callers check the entity count or the build result first.
    int32_t Last() const { return doc.GetEntityCount() - 1; }
    static double Distance(const PointRecord& a, const PointRecord& b)
    {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                         (a.z - b.z) * (a.z - b.z));
    }
    void ExpectPoints(int32_t entity, const std::vector<PointRecord>& want)
    {
        const std::vector<PointRecord> got = Points(entity);
        // A differing size leaves this helper before the loop can index past the shorter list. It
        // does not leave the calling test, which goes on with its next line.
        ASSERT_EQ(got.size(), want.size());
        for (size_t k = 0; k < got.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_NEAR(got[k].x, want[k].x, 1e-6);
            EXPECT_NEAR(got[k].y, want[k].y, 1e-6);
            EXPECT_NEAR(got[k].z, want[k].z, 1e-6);
        }
    }
};

TEST_F(ConstructionTest, TangentCircleSitsInThePickedAngle)
{
    // With radius 5 and lines along the axes, the centre lies 5 from both lines, at (5, 5) for
    // picks on the positive halves and (-5, -5) for picks on the negative ones. The picks
    // therefore choose among the four angles. In the tilted case the second line runs along (0, 1,
    // 1), so 5 units along it give 5 / sqrt(2) = 2.5 * sqrt(2) in both y and z.
    GetTarvApp().CircTangentRadius = 5.0;
    struct Case {
        const char* name;
        std::vector<PointRecord> line1, line2;
        PointRecord pick1, pick2;
        int result;
        PointRecord centre;
    } cases[] = {
        {"first quadrant",
         {P(-20, 0), P(20, 0)},
         {P(0, -20), P(0, 20)},
         P(10, 0),
         P(0, 10),
         1,
         P(5, 5)},
        {"the opposite angle",
         {P(-20, 0), P(20, 0)},
         {P(0, -20), P(0, 20)},
         P(-10, 0),
         P(0, -10),
         1,
         P(-5, -5)},
        {"parallel lines", {P(-20, 0), P(20, 0)}, {P(-20, 8), P(20, 8)}, P(10, 0), P(10, 8), 0, {}},
        {"a tilted plane",
         {P(-20, 0), P(20, 0)},
         {P(0, -20, -20), P(0, 20, 20)},
         P(10, 0),
         P(0, 10, 10),
         1,
         P(5, 2.5 * std::sqrt(2.0), 2.5 * std::sqrt(2.0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Add(1, c.line1);
        Add(1, c.line2);
        EXPECT_EQ(Build(10202, {c.pick1, c.pick2}), c.result);
        // Two source lines plus the circle make 3. Parallel lines have no crossing to start from,
        // so the command returns 0 and the two lines stay alone.
        ASSERT_EQ(doc.GetEntityCount(), c.result ? 3 : 2);
        if (!c.result)
            continue;
        ASSERT_EQ(doc.GetEntityType(Last()), 16);
        const std::vector<PointRecord> circle = Points(Last());
        ASSERT_EQ(circle.size(), 4u);
        ExpectNear(circle[0], c.centre.x, c.centre.y, c.centre.z);
        // The second point lies on the circumference, so its distance from the centre is the
        // radius. Where on the circle it lies is left open.
        EXPECT_NEAR(Distance(circle[0], circle[1]), 5.0, 1e-9);
        // Start and end coincide, which makes the arc entity a full circle.
        ExpectNear(circle[2], circle[1].x, circle[1].y, circle[1].z);
        ExpectNear(circle[3], 0, 0, 0); // the lines' crossing
    }
}

TEST_F(ConstructionTest, PerpendicularsAndPerpendicularFaces)
{
    Line(P(0, 0), P(10, 0));
    // From a point beyond the segment's end onto the line's extension.
    EXPECT_EQ(Build(10203, {P(15, 5), P(5, 0)}), 1);
    // The foot is at x = 15 although the segment ends at x = 10: the second point chooses the
    // line, and the line is treated as endless.
    ExpectPoints(Last(), {P(15, 5), P(15, 0)});
    // Standing on the line, towards the second point's side, Perp2Length long.
    GetTarvApp().Perp2Length = 40.0;
    EXPECT_EQ(Build(10204, {P(4, 0), P(6, 3)}), 1);
    // The second point (6, 3) settles just the side. Neither its x nor its distance of 3 shows in
    // the result, which rises from (4, 0) by the set length of 40.
    ExpectPoints(Last(), {P(4, 0), P(4, 40)});
    Fresh(); // the new line would be picked at its foot
    Line(P(0, 0), P(10, 0));
    EXPECT_EQ(Build(10204, {P(4, 0), P(6, -3)}), 1);
    ExpectPoints(Last(), {P(4, 0), P(4, -40)});

    // A square face across the segment, centred on the picked point.
    Fresh();
    Line(P(0, 0), P(100, 0));
    GetTarvApp().VPlaneWidth = 40.0;
    // The segment runs along x, so the face lies in the plane x = 50. A width of 40 reaches 20 to
    // either side in y and z. The centre is at y = 0, so it follows the second point and not (50,
    // 3).
    EXPECT_EQ(Build(10323, {P(50, 3), P(50, 0)}), 1);
    ASSERT_EQ(doc.GetEntityType(Last()), 31);
    const std::vector<PointRecord> face = Points(Last());
    ASSERT_EQ(face.size(), 5u);
    // Absolute values leave the starting corner and the direction of travel open.
    for (const PointRecord& p : face) {
        EXPECT_NEAR(p.x, 50.0, 1e-9);
        EXPECT_NEAR(std::fabs(p.y), 20.0, 1e-9);
        EXPECT_NEAR(std::fabs(p.z), 20.0, 1e-9);
    }
    // A face stores its first corner again at the end, hence five points for four corners.
    ExpectNear(face[4], face[0].x, face[0].y, face[0].z);

    // Without a line nothing is built.
    Fresh();
    // The points are the same as in the first build, so the missing line is the sole reason for
    // the 0.
    EXPECT_EQ(Build(10203, {P(15, 5), P(5, 0)}), 0);
    EXPECT_EQ(doc.GetEntityCount(), 0);
}

TEST_F(ConstructionTest, ParallelsKeepTheirDistanceOnEverySegment)
{
    // The first point picks the segment, and the second sets distance, side and height. Inner
    // corners are where neighbouring offset lines meet: in the open polyline y = 2 and x = 8 cross
    // at (8, 2), while the free ends move straight sideways to (0, 2) and (8, 10). A closed
    // outline has its joining corner cut the same way, so the 10 by 10 square becomes 6 by 6.
    // Collinear neighbours have no single crossing, yet their shared vertex must survive, here as
    // (5, 2).
    struct Case {
        const char* name;
        uint16_t type;
        std::vector<PointRecord> shape;
        PointRecord pick, through;
        uint16_t resultType;
        std::vector<PointRecord> want;
    } cases[] = {
        {"two-point line, at the through point's height",
         1,
         {P(0, 0), P(10, 0)},
         P(5, 0),
         P(5, 3, 7),
         1,
         {P(0, 3, 7), P(10, 3, 7)}},
        {"open polyline",
         1,
         {P(0, 0), P(10, 0), P(10, 10)},
         P(5, 0),
         P(5, 2),
         1,
         {P(0, 2), P(8, 2), P(8, 10)}},
        {"closed polyline",
         1,
         {P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)},
         P(5, 0),
         P(5, 2),
         1,
         {P(2, 2), P(8, 2), P(8, 8), P(2, 8), P(2, 2)}},
        {"collinear vertices",
         1,
         {P(0, 0), P(5, 0), P(10, 0)},
         P(7, 0),
         P(7, 2),
         1,
         {P(0, 2), P(5, 2), P(10, 2)}},
        {"circle through a point at 50",
         16,
         {P(0, 0), P(10, 0), P(10, 0), P(0, 10)},
         P(0, 10),
         P(30, 40),
         16,
         {P(0, 0), P(50, 0), P(50, 0), P(0, 50)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Add(c.type, c.shape);
        // For the circle the through point (30, 40) is 50 from the centre. The radius grows from
        // 10 to 50, and the fourth point is carried out with it from (0, 10) to (0, 50).
        EXPECT_EQ(Build(10328, {c.pick, c.through}), 1);
        ASSERT_EQ(doc.GetEntityCount(), 2);
        EXPECT_EQ(doc.GetEntityType(Last()), c.resultType);
        ExpectPoints(Last(), c.want);
    }

    // A Bezier curve's parallel is a curve through the offset points.
    Fresh();
    Add(11, {P(0, 0), P(10, 20), P(30, 20), P(40, 0)});
    EXPECT_EQ(Build(10328, {P(0, 0), P(0, -5)}), 1);
    ASSERT_EQ(doc.GetEntityCount(), 2);
    EXPECT_EQ(doc.GetEntityType(Last()), 4);
    // The exact number depends on how finely the curve is sampled, so the test asks for more than
    // the four control points and no more than that.
    EXPECT_GT(doc.GetEntityPointCount(Last()), 4);

    // A closed polyline of 255 points: its parallel holds more points than a command level.
    Fresh();
    std::vector<PointRecord> ring;
    // 254 distinct vertices and the repeated first one give the 255 points expected below.
    for (int k = 0; k < 254; ++k) {
        const double a = kTwoPi * k / 254;
        ring.push_back(P(100 * std::cos(a), 100 * std::sin(a)));
    }
    ring.push_back(ring.front());
    Add(1, ring);
    // The vector is both input and output: it enters with the pick and the through point, and
    // count changes from 2 to the number of points in the result.
    std::vector<PointRecord> work = {P(100, 0), P(50, 0)};
    int count = 2;
    uint16_t type = 0;
    CTarvCmdSave save(doc, &views[0]);
    EXPECT_EQ(save.ComputeParallel(work, count, type), 1);
    EXPECT_EQ(count, 255);
    EXPECT_EQ(doc.GetEntityCount(), 1); // a compute operation adds nothing
}

TEST_F(ConstructionTest, ParallelsOfRandomPolylinesStayOnTheirOffsetLines)
{
    // The fixed seed repeats the same shapes from run to run with a given standard library.
    std::mt19937 random(18);
    // Turns stay between about 20 and 160 degrees, away from straight runs and full reversals
    // where offset lines barely cross. At the extreme, an offset of 3 and a turn of 2.8 move a
    // corner 3 * tan(1.4), about 17.4, along its segment, which is still below the shortest length
    // of 20.
    std::uniform_real_distribution<double> length(20.0, 40.0), turn(0.35, 2.8), offset(1.0, 3.0);
    std::uniform_int_distribution<int> points(3, 12), sign(0, 1);
    // Measures to the endless line through a and b, because an offset corner may lie beyond the
    // ends of the source segment.
    auto lineDistance = [](const PointRecord& a, const PointRecord& b, const PointRecord& p) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / std::hypot(dx, dy);
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        Fresh();
        std::vector<PointRecord> w{P(0, 0)};
        double heading = 0.0;
        const int n = points(random);
        for (int k = 1; k < n; ++k) {
            const double l = length(random);
            w.push_back(P(w.back().x + l * std::cos(heading), w.back().y + l * std::sin(heading)));
            heading += sign(random) ? turn(random) : -turn(random);
        }
        Add(1, w);
        // Any of the n - 1 segments may be picked, so the offset has to spread from the middle of
        // a polyline as well as from its ends.
        const int s = int(random() % unsigned(n - 1));
        const PointRecord& a = w[size_t(s)];
        const PointRecord& b = w[size_t(s) + 1];
        const double d = offset(random), len = std::hypot(b.x - a.x, b.y - a.y);
        const PointRecord mid = P((a.x + b.x) / 2, (a.y + b.y) / 2);
        // The segment's direction turned left by 90 degrees and scaled to d. For a segment along
        // +x with d = 2, the through point lies 2 above the midpoint.
        const PointRecord through = P(mid.x - d * (b.y - a.y) / len, mid.y + d * (b.x - a.x) / len);
        std::vector<PointRecord> work = {mid, through};
        int count = 2;
        uint16_t type = 0;
        ASSERT_EQ(CTarvCmdSave(doc, &views[0]).ComputeParallel(work, count, type), 1);
        // The parallel keeps one vertex for each source vertex, which lets the loop below pair
        // them by index.
        ASSERT_EQ(count, n);
        EXPECT_EQ(type, 1);
        for (int i = 0; i + 1 < n; ++i) {
            SCOPED_TRACE(i);
            // Both ends of segment i are measured against source line i, so an inner vertex is
            // tested twice, once for each line that meets there.
            EXPECT_NEAR(lineDistance(w[size_t(i)], w[size_t(i) + 1], work[size_t(i)]), d, 1e-6);
            EXPECT_NEAR(lineDistance(w[size_t(i)], w[size_t(i) + 1], work[size_t(i) + 1]), d, 1e-6);
        }
    }
}

class ChainTest : public ConstructionTest {
protected:
    void TearDown() override
    {
        // With this setting left on, later joins would work from marked entities instead of picks.
        // The base class then restores the other settings.
        GetTarvApp().JoinSelectOnly = 0;
        ConstructionTest::TearDown();
    }
};

TEST_F(ChainTest, CombineAndMakePlaneFromTheirEdgeCases)
{
    // Joined sources leave the document, so the entity count tells whether a join took place.
    // Three lines forming a zigzag become one polyline of 4 points, since shared ends are stored
    // once. The rectangle keeps its closing point and has 5. A corner raised by 0.002 is enough to
    // refuse a face, and a gap of 0.04 is bridged where 0.05 is not.
    struct Case {
        const char* name;
        uint16_t id;
        std::vector<std::vector<PointRecord>> lines;
        std::vector<PointRecord> picks;
        int32_t count;            // entities afterwards
        std::vector<int> results; // point counts of the new entities, last first
        uint16_t type;
    } cases[] = {
        {"zigzag in any order and direction",
         10302,
         {{P(0, 0), P(10, 0)}, {P(10, 10), P(10, 0)}, {P(20, 10), P(10, 10)}},
         {P(10, 5), P(15, 10), P(5, 0)},
         1,
         {4},
         1},
        {"closed rectangle",
         10314,
         {{P(0, 0), P(10, 0)}, {P(10, 0), P(10, 5)}, {P(0, 5), P(10, 5)}, {P(0, 5), P(0, 0)}},
         {P(5, 0), P(10, 2), P(5, 5), P(0, 2)},
         1,
         {5},
         31},
        {"one closed polyline as a face",
         10314,
         {{P(0, 0), P(10, 0), P(10, 5), P(0, 0)}},
         {P(5, 0)},
         1,
         {4},
         31},
        {"one entity is left alone", 10302, {{P(0, 0), P(10, 0), P(10, 5)}}, {P(5, 0)}, 1, {3}, 1},
        {"not flat",
         10314,
         {{P(0, 0), P(10, 0)},
          {P(10, 0), P(10, 5)},
          {P(10, 5), P(0, 5, 0.002)},
          {P(0, 5, 0.002), P(0, 0)}},
         {P(5, 0), P(10, 2), P(5, 5), P(0, 2)},
         4,
         {2},
         1},
        {"ends 0.04 apart",
         10302,
         {{P(0, 0), P(10, 0)}, {P(10.04, 0), P(20, 5)}},
         {P(5, 0), P(15, 2.5)},
         1,
         {3},
         1},
        {"ends 0.05 apart",
         10302,
         {{P(0, 0), P(10, 0)}, {P(10.05, 0), P(20, 5)}},
         {P(5, 0), P(15, 2.5)},
         2,
         {2},
         1},
        {"two disjoint pairs",
         10302,
         {{P(0, 0), P(10, 0)}, {P(10, 0), P(10, 10)}, {P(50, 0), P(60, 0)}, {P(60, 0), P(60, 10)}},
         {P(5, 0), P(10, 5), P(55, 0), P(60, 5)},
         2,
         {3, 3},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        for (const auto& line : c.lines)
            Add(1, line);
        // The command reports 1 even where it joins nothing, so success has to be read from the
        // document.
        EXPECT_EQ(Run(c.id, c.picks), 1);
        ASSERT_EQ(doc.GetEntityCount(), c.count);
        for (size_t k = 0; k < c.results.size(); ++k) {
            // Counts back from the newest entity. Where sources stay, as in the case that is not
            // flat, one listed result checks just the last of them.
            const int32_t e = Last() - int32_t(k);
            EXPECT_EQ(doc.GetEntityPointCount(e), c.results[k]);
            EXPECT_EQ(doc.GetEntityType(e), c.type);
            EXPECT_EQ(doc.GetEntityFlags(e) & 0x85, 0);
        }
    }

    // An arc brings its arc points, closed by a line into a face.
    Fresh();
    const int32_t arc = Add(16, {P(0, 0), P(10, 0), P(-10, 0), P(0, 10)});
    std::vector<PointRecord> arcPoints;
    // The arc is expanded beforehand because the command replaces it, and its points are needed
    // for the count at the end.
    ExpandEntityPoints(doc, arc, arcPoints, &views[0]);
    ASSERT_GT(arcPoints.size(), 4u);
    Line(P(-10, 0), P(10, 0));
    EXPECT_EQ(Run(10314, {P(0, 10), P(3, 0)}), 1);
    ASSERT_EQ(doc.GetEntityCount(), 1);
    EXPECT_EQ(doc.GetEntityType(0), 31);
    // The line starts where the arc ends, so it contributes a single point, the one that closes
    // the outline.
    EXPECT_EQ(doc.GetEntityPointCount(0), int(arcPoints.size()) + 1);
}

TEST_F(ChainTest, SelectOnlyJoinsTheMarkedAndTakesTheFirstOnesLook)
{
    const int32_t a = Line(P(0, 0), P(10, 0));
    const int32_t b = Line(P(10, 0), P(10, 10));
    const int32_t c = Line(P(10, 10), P(0, 10)); // touches, but is not marked
    EntityRecord r;
    // Only the first line gets a distinct colour, layer and material, so the joined entity shows
    // which source it took them from. Layer 3 is then made visible and editable for the entity now
    // on it.
    doc.GetEntity(a, r);
    r.color = 0x020000FF;
    r.layer = 3;
    r.material = 7;
    doc.PutEntity(a, r);
    doc.SetLayerFlags(3, kLayerInUse | kLayerVisible | kLayerEditable);
    Mark(a);
    Mark(b);
    GetTarvApp().JoinSelectOnly = 1;
    EXPECT_EQ(Run(10302), 1);
    ASSERT_EQ(doc.GetEntityCount(), 2);
    // Both joined lines are gone, so the unmarked line moves down to index 0 and the new polyline
    // follows at 1.
    ExpectPoints(0, {P(10, 10), P(0, 10)});
    (void)c;
    doc.GetEntity(1, r);
    EXPECT_EQ(r.type, 1);
    EXPECT_EQ(r.pointCount, 3);
    EXPECT_EQ(r.color, 0x020000FFu);
    EXPECT_EQ(r.layer, 3);
    EXPECT_EQ(r.material, 7);

    // Without a selection and without points nothing runs.
    Fresh();
    Line(P(0, 0), P(10, 0));
    EXPECT_EQ(Run(10302), 0);
}

TEST_F(ChainTest, ALinePickedTwiceComesBackOnceByUndo)
{
    Line(P(0, 0), P(10, 0));
    Line(P(10, 0), P(20, 5));
    // The first two picks hit the same line. It must count as one source, giving 3 points here and
    // two entities, not three, after Undo.
    EXPECT_EQ(Run(10302, {P(3, 0), P(6, 0), P(15, 2.5)}), 1);
    ASSERT_EQ(doc.GetEntityCount(), 1);
    EXPECT_EQ(doc.GetEntityPointCount(0), 3);
    EXPECT_EQ(Run(kCmdUndo), 1);
    ASSERT_EQ(doc.GetEntityCount(), 2);
    // Undo also brings back the original order and the direction of both lines.
    ExpectPoints(0, {P(0, 0), P(10, 0)});
    ExpectPoints(1, {P(10, 0), P(20, 5)});
}

} // namespace
