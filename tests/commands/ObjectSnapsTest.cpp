// The object snaps: one table of snaps and their edge cases, the two-click snaps, the line/arc
// and arc/arc crossings, a tilted arc, and what clicks and keys do with a pending snap.
#include "EngineFixture.h"

#include <cmath>

#include "commands/Snaps.h"
#include "doc/CTarvApp.h"

namespace {

class ObjectSnapTest : public EngineTest {
protected:
    void TearDown() override
    {
        frame.m_commandSource = 0;
        frame.m_snapHeld = 0;
        EngineTest::TearDown();
    }
    // A new drawing in the same front views (a reset gives the views a new camera).
    void Fresh()
    {
        doc.ResetDrawing();
        for (auto& view : views) {
            view.OnInitialUpdate();
            view.projection = 1;
            view.elevation = view.azimuth = 0.0;
            view.BuildViewMatrix();
        }
    }
    int32_t Add(uint16_t type, std::vector<PointRecord> points)
    {
        EXPECT_EQ(doc.AddEntityWithPoints(type, points.data(), int(points.size()), {}), 1);
        return doc.GetEntityCount() - 1;
    }
    // A click of the mouse at a world point (not a synthetic one).
    void RealClick(const PointRecord& p)
    {
        views[0].cursorPoint = p;
        views[0].inputMode = 4;
        views[0].OnLButtonDown(MK_LBUTTON, DCPoint{});
        views[0].OnLButtonUp(0, DCPoint{});
    }
    const PointRecord& Entered(int k) { return doc.GetCommandStack().Top().points[size_t(k)]; }
    static void ExpectAt(const PointRecord& p, double x, double y, double z = 0.0)
    {
        EXPECT_NEAR(p.x, x, 1e-6);
        EXPECT_NEAR(p.y, y, 1e-6);
        EXPECT_NEAR(p.z, z, 1e-6);
    }
};

TEST_F(ObjectSnapTest, SnapsFindTheirPointOrLeaveItAlone)
{
    struct Case {
        const char* name;
        std::vector<std::pair<uint16_t, std::vector<PointRecord>>> entities;
        uint16_t snap;
        PointRecord at;
        int result;
        PointRecord expected;
    };
    const double s = std::sqrt(0.5) * 10.0;
    const std::vector<Case> cases = {
        {"line snap far from every line", {{1, {P(0, 0), P(10, 0)}}}, 10072, P(5, -50), 1, P(5, 0)},
        {"end point, nearest anywhere",
         {{1, {P(0, 0), P(10, 0)}}, {1, {P(40, 40), P(50, 50)}}},
         10071,
         P(38, 30),
         1,
         P(40, 40)},
        {"end point of an empty drawing", {}, 10071, P(3, 4), 0, P(3, 4)},
        {"corner beyond both segments",
         {{1, {P(0, 0), P(10, 0)}}, {1, {P(20, 5), P(20, 30)}}},
         10163,
         P(18, 2),
         1,
         P(20, 0)},
        {"parallel lines",
         {{1, {P(0, 0), P(10, 0)}}, {1, {P(0, 2), P(10, 2)}}},
         10163,
         P(5, 1),
         0,
         P(5, 1)},
        {"line crossing a circle",
         {{1, {P(-20, 0), P(20, 0)}}, {16, {P(0, 0), P(10, 0), P(10, 0), P(0, 10)}}},
         10163,
         P(9, 1),
         1,
         P(10, 0)},
        {"line short of the circle",
         {{1, {P(-5, 0), P(5, 0)}}, {16, {P(0, 0), P(10, 0), P(10, 0), P(0, 10)}}},
         10163,
         P(6, 0.5),
         0,
         P(6, 0.5)},
        {"two circles, the crossing by the hint",
         {{16, {P(0, 0), P(10, 0), P(10, 0), P(0, 10)}},
          {16, {P(12, 0), P(22, 0), P(22, 0), P(12, 10)}}},
         10163,
         P(6, 7),
         1,
         P(6, 8)},
        {"nested circles do not cross",
         {{16, {P(0, 0), P(10, 0), P(10, 0), P(0, 10)}},
          {16, {P(1, 0), P(4, 0), P(4, 0), P(1, 3)}}},
         10163,
         P(4, 0.5),
         0,
         P(4, 0.5)},
        {"midpoint of a segment",
         {{1, {P(0, 0), P(10, 0), P(10, 20)}}},
         10207,
         P(11, 8),
         1,
         P(10, 10)},
        {"midpoint of a full circle",
         {{16, {P(0, 0), P(10, 0), P(10, 0), P(0, 10)}}},
         10207,
         P(9, 1),
         1,
         P(-10, 0)},
        {"midpoint of an arc through angle 0",
         {{16, {P(0, 0), P(s, -s), P(s, s), P(0, 10)}}},
         10379,
         P(s, s),
         1,
         P(10, 0)},
        {"plane: the foot in its middle",
         {{31, {P(0, 0, 5), P(10, 0, 5), P(10, 10, 5), P(0, 10, 5)}}},
         10221,
         P(5, 5, 20),
         1,
         P(5, 5, 5)},
        {"plane: beside it, its outline",
         {{31, {P(0, 0, 5), P(10, 0, 5), P(10, 10, 5), P(0, 10, 5)}}},
         10381,
         P(15, 5, 5),
         1,
         P(10, 5, 5)},
        {"plane: no plane", {{1, {P(0, 0), P(10, 0)}}}, 10221, P(5, 5), 0, P(5, 5)},
        {"centre of gravity finds nothing yet",
         {{1, {P(0, 0), P(10, 0)}}},
         10315,
         P(5, 5),
         0,
         P(5, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        for (const auto& [type, points] : c.entities)
            Add(type, points);
        PointRecord p = c.at;
        EXPECT_EQ(ApplyObjectSnap(views[0], c.snap, p), c.result);
        ExpectAt(p, c.expected.x, c.expected.y, c.expected.z);
        EXPECT_EQ(doc.snapPickList.count, 0);
    }
}

TEST_F(ObjectSnapTest, PlaneSnapFindsMeshCellsAndTheNearestFace)
{
    // A mesh of one cell at z = 0 and a face above it at z = 10.
    ASSERT_EQ(doc.AddEntityWithPoints(32, nullptr, 2, {}), 1);
    Add(33, {P(0, 0), P(10, 0)});
    Add(33, {P(0, 10), P(10, 10)});
    const int32_t face = Add(31, {P(0, 0, 10), P(10, 0, 10), P(10, 10, 10), P(0, 10, 10)});
    struct Case {
        const char* name;
        PointRecord at;
        int32_t entity;
        PointRecord expected;
        double distance;
    } cases[] = {
        {"nearer the mesh", P(4, 6, 2), 0, P(4, 6, 0), 2.0},
        {"nearer the face", P(4, 6, 7), face, P(4, 6, 10), 3.0},
        {"beside the mesh", P(13, 6, -4), 0, P(10, 6, 0), 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointRecord p = c.at;
        int32_t entity = -1;
        double distance = -1.0;
        EXPECT_EQ(SnapToPlane(&views[0], doc, p, entity, distance, 0), 1);
        EXPECT_EQ(entity, c.entity);
        EXPECT_NEAR(distance, c.distance, 1e-9);
        ExpectAt(p, c.expected.x, c.expected.y, c.expected.z);
        // The short form the undo table uses finds the same.
        int32_t again = -1;
        EXPECT_EQ(SnapToPlane(doc, c.at, again), 1);
        EXPECT_EQ(again, c.entity);
    }
    // Marked only: nothing is marked.
    PointRecord p = P(4, 6, 2);
    int32_t entity = -1;
    double distance = -1.0;
    EXPECT_EQ(SnapToPlane(&views[0], doc, p, entity, distance, kPickMarkedOnly), 0);
    EXPECT_EQ(entity, -1);
    ExpectAt(p, 4, 6, 2);
}

TEST_F(ObjectSnapTest, EndPointsAreNearestInTheViewPlaneOrInSpace)
{
    Add(1, {P(0, 0, 0), P(40, 0, 0)});
    Add(1, {P(1, 1, 50), P(40, 40, 50)});
    PointRecord p = P(1, 1, 0);
    EXPECT_EQ(SnapToEndPoint(views[0], p), 1);
    ExpectAt(p, 1, 1, 50); // the same place on the screen
    GetTarvApp().PickInViewPlane = 0;
    p = P(1, 1, 0);
    EXPECT_EQ(SnapToEndPoint(views[0], p), 1);
    GetTarvApp().PickInViewPlane = 1;
    ExpectAt(p, 0, 0, 0);
    // The points entered so far count as end points too.
    Start(kCmdLine, StartCompletesRunning);
    Click(P(20, 20, 0));
    p = P(19, 19, 0);
    EXPECT_EQ(SnapToEndPoint(views[0], p), 1);
    ExpectAt(p, 20, 20, 0);
}

TEST_F(ObjectSnapTest, TwoClickSnapsPickFirstThenIntersect)
{
    Add(1, {P(0, 0), P(10, 0)});
    Add(1, {P(20, 5), P(20, 30)});
    PointRecord p = P(3, 1);
    EXPECT_EQ(ApplyObjectSnap(views[0], 10164, p), -1); // the first pick only
    ExpectAt(p, 3, 1);
    EXPECT_EQ(doc.snapPickList.count, 1);
    p = P(21, 12);
    EXPECT_EQ(ApplyObjectSnap(views[0], 10377, p), 1);
    ExpectAt(p, 20, 0);
    EXPECT_EQ(doc.snapPickList.count, 0);

    // Line and plane: a line along z through a face in the plane z = 0.
    Fresh();
    Add(1, {P(5, 5, -10), P(5, 5, 10)});
    Add(31, {P(0, 0), P(10, 0), P(10, 10), P(0, 10)});
    p = P(5, 5);
    EXPECT_EQ(ApplyObjectSnap(views[0], 10319, p), -1);
    p = P(1, 1);
    EXPECT_EQ(ApplyObjectSnap(views[0], 10378, p), 1);
    ExpectAt(p, 5, 5, 0);
    EXPECT_EQ(doc.snapPickList.count, 0);
    // A second pick that finds no plane empties the list and moves nothing.
    Fresh();
    Add(1, {P(5, 5, -10), P(5, 5, 10)});
    p = P(5, 5);
    EXPECT_EQ(ApplyObjectSnap(views[0], 10319, p), -1);
    p = P(1, 1);
    EXPECT_EQ(ApplyObjectSnap(views[0], 10319, p), 0);
    ExpectAt(p, 1, 1);
    EXPECT_EQ(doc.snapPickList.count, 0);
}

TEST_F(ObjectSnapTest, IntersectionsOfTiltedArcsLieInTheirPlane)
{
    // A full circle of radius 10 about the origin in the plane y = z, cut by a line in it.
    const double s = std::sqrt(0.5) * 10.0;
    const int32_t arc = Add(16, {P(0, 0), P(10, 0), P(10, 0), P(0, s, s)});
    PointRecord out;
    ASSERT_EQ(SnapLineArcIntersection(doc, P(0, -20, -20), P(0, 20, 20), arc, P(0, 6, 7), out), 1);
    ExpectAt(out, 0, s, s);
    ASSERT_EQ(SnapLineArcIntersection(doc, P(0, -20, -20), P(0, 20, 20), arc, P(0, -6, -7), out),
              1);
    ExpectAt(out, 0, -s, -s);
    // A line out of the arc's plane crosses only its projection; off the segment it misses.
    EXPECT_EQ(SnapLineArcIntersection(doc, P(-20, 0, 5), P(20, 0, 5), arc, P(9, 0, 0), out), 0);

    const int32_t second = Add(16, {P(12, 0), P(22, 0), P(22, 0), P(12, s, s)});
    ASSERT_EQ(SnapArcArcIntersection(doc, arc, second, P(6, 5, 5), out), 1);
    ExpectAt(out, 6, 8 * std::sqrt(0.5), 8 * std::sqrt(0.5));

    // IntersectLines3D: beyond the segments, but not farther than 10000 from the first start.
    ASSERT_EQ(IntersectLines3D(doc, P(0, 0, 3), P(1, 0, 3), P(5, 5, 3), P(5, 6, 3), out), 1);
    ExpectAt(out, 5, 0, 3);
    EXPECT_EQ(IntersectLines3D(doc, P(0, 0), P(1, 0), P(20000, 5), P(20000, 6), out), 0);
}

TEST_F(ObjectSnapTest, ClicksApplyThePendingSnap)
{
    Add(1, {P(0, 0), P(10, 0)});
    Start(kCmdLine, StartCompletesRunning);

    // A cursor-only snap moves the cursor and enters nothing.
    doc.pendingSnap = 10374;
    RealClick(P(9, 2));
    EXPECT_EQ(doc.GetPointsEntered(), 0);
    ExpectAt(views[0].cursorPoint, 10, 0);
    EXPECT_EQ(doc.pendingSnap, 0);

    // A held snap stays armed over its click.
    frame.m_snapHeld = 1;
    doc.pendingSnap = 10071;
    RealClick(P(1, 2));
    ASSERT_EQ(doc.GetPointsEntered(), 1);
    ExpectAt(Entered(0), 0, 0);
    EXPECT_EQ(doc.pendingSnap, 10071);
    frame.m_snapHeld = 0;
    doc.pendingSnap = 0;

    // A snap that finds nothing lets the click enter its own point.
    doc.pendingSnap = 10221;
    RealClick(P(4, 7));
    ASSERT_EQ(doc.GetPointsEntered(), 2);
    ExpectAt(Entered(1), 4, 7);
}

TEST_F(ObjectSnapTest, SnapCommandsActAtOnceByKeyAndArmFromAMenu)
{
    Add(1, {P(0, 0), P(10, 0)});
    Start(kCmdLine, StartCompletesRunning);
    views[0].cursorPoint = P(8, 3);

    frame.m_commandSource = 0; // a menu only arms the snap
    EXPECT_TRUE(doc.OnCmdMsg(10072, 0));
    EXPECT_EQ(doc.pendingSnap, 10072);
    EXPECT_EQ(doc.GetPointsEntered(), 0);
    EXPECT_TRUE(doc.OnCmdMsg(10222, 0));
    EXPECT_EQ(doc.pendingSnap, 0);

    frame.m_commandSource = 1; // a key acts at once at the cursor point
    EXPECT_TRUE(doc.OnCmdMsg(10375, 1));
    EXPECT_EQ(doc.GetPointsEntered(), 0);
    ExpectAt(views[0].cursorPoint, 8, 0);
    EXPECT_TRUE(doc.OnCmdMsg(10071, 1));
    ASSERT_EQ(doc.GetPointsEntered(), 1);
    ExpectAt(Entered(0), 10, 0);
    EXPECT_EQ(doc.pendingSnap, 0);

    // The two-click snap only arms, even by key, and empties the pick list first.
    doc.snapPickList.Append(0, 0);
    EXPECT_TRUE(doc.OnCmdMsg(10164, 1));
    EXPECT_EQ(doc.pendingSnap, 10164);
    EXPECT_EQ(doc.snapPickList.count, 0);
    doc.pendingSnap = 0;

    // A key snap that finds nothing does nothing.
    Fresh();
    Start(kCmdLine, StartCompletesRunning);
    views[0].cursorPoint = P(8, 3);
    EXPECT_TRUE(doc.OnCmdMsg(10221, 1));
    EXPECT_EQ(doc.GetPointsEntered(), 0);
    ExpectAt(views[0].cursorPoint, 8, 3);
    frame.m_commandSource = 0;
}

} // namespace
