// The edit executor's transforms: rotations about the axes, mirrors that keep an arc's sweep,
// moves by reference points, copies of groups, and entities with a file's 255 points.
#include "EditFixture.h"

#include <cmath>

#include "commands/Snaps.h"
#include "display/Conics.h"

namespace {

// Checks what the edit commands do to the coordinates of marked entities. A test adds entities,
// marks them, sets reference points and settings, and runs a command with its entered points,
// either through Run or by starting a level and calling ExecutePointCommand. Moves, rotations and
// scaling change the marked entity itself, while mirroring and copying add new entities at the end
// of the drawing. The settings live in the shared application object, so TearDown puts them back
// to fixed values.
class EditExecutorTest : public EditTest {
protected:
    void TearDown() override
    {
        CTarvApp& app = GetTarvApp();
        // The rotation tests count on 90 degrees without setting it. RotateAxis is not put back
        // here, so each test that rotates sets its own.
        app.RotateAngle = 90.0f;
        app.AnglesClockwise = 0;
        app.SelectMirrorAxis = 0;
        app.PickInViewPlane = 1;
        EditTest::TearDown();
    }
};

TEST_F(EditExecutorTest, RotationsAboutTheAxesByNinetyDegrees)
{
    // About z the turn is counterclockwise, taking x to y. About x and y it runs against the
    // right-hand rule: y goes to -z, and x goes to z.
    struct Case {
        uint16_t id;
        int axis;
        PointRecord from;
        PointRecord to;
    } cases[] = {
        {10174, 2, P(1, 0, 0), P(0, 1, 0)},
        {10172, 0, P(0, 1, 0), P(0, 0, -1)},
        {10173, 1, P(1, 0, 0), P(0, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Fresh();
        const int32_t e = Line(c.from, c.from);
        Mark(e);
        // The reference point lies away from the entered origin, so the result shows that the turn
        // is about the entered point.
        SetReference({P(5, 5, 5)});
        GetTarvApp().RotateAxis = int16_t(c.axis);
        EXPECT_EQ(Run(c.id, {P(0, 0, 0)}), 1);
        ExpectNear(Points(e)[0], c.to.x, c.to.y, c.to.z);
    }
}

TEST_F(EditExecutorTest, ClockwiseAnglesTurnTheOtherWayAndTheReferencePointTurnsAlong)
{
    GetTarvApp().AnglesClockwise = 1;
    GetTarvApp().RotateAxis = 2;
    const int32_t e = Line(P(1, 0), P(2, 0));
    Mark(e);
    SetReference({P(1, 0)});
    // With 90 degrees clockwise about the origin, (2, 0) goes to (0, -2) and the reference point
    // (1, 0) to (0, -1).
    EXPECT_EQ(Run(10174, {P(0, 0)}), 1);
    ExpectNear(Points(e)[1], 0, -2, 0);
    ExpectNear(doc.GetReferencePoints().points[0], 0, -1, 0);
}

TEST_F(EditExecutorTest, RotateLineOnAVerticalSegmentOffTheGroundChangesNothing)
{
    GetTarvApp().RotateAxis = 4;
    GetTarvApp().PickInViewPlane = 0;
    const int32_t axis = Line(P(0, 0, 1), P(0, 0, 5));
    const int32_t e = Line(P(10, 0), P(20, 0));
    Mark(e);
    // The point lies on the axis segment and picks it, yet the command returns 0 and the selection
    // must stay where it was.
    EXPECT_EQ(Run(10176, {P(0, 0, 2)}), 0);
    ExpectNear(Points(e)[0], 10, 0, 0);
    // The same axis with one end on the ground turns the selection about it.
    Fresh();
    Line(P(0, 0, 0), P(0, 0, 5));
    const int32_t f = Line(P(10, 0), P(20, 0));
    Mark(f);
    EXPECT_EQ(Run(10176, {P(0, 0, 2)}), 1);
    // Only the distance from the axis and the height are checked, which leaves the sense of the
    // turn open.
    EXPECT_NEAR(std::hypot(Points(f)[0].x, Points(f)[0].y), 10.0, 1e-9);
    EXPECT_NEAR(Points(f)[0].z, 0.0, 1e-9);
    (void)axis;
}

TEST_F(EditExecutorTest, RotationsAboutTwoPointsAndAPickedPlaneStayInTheirPlane)
{
    // Axis 3 runs through two entered points. Axis 5 takes the plane of a picked face: the first
    // point lies on the left edge of the square at x 30, and the second is the centre of the turn.
    struct Case {
        const char* name;
        int axis;
        uint16_t id;
        std::vector<PointRecord> entered;
    } cases[] = {
        {"two points along z", 3, 10175, {P(0, 0, 0), P(0, 0, 5)}},
        {"picked face in xy", 5, 10177, {P(30, 35), P(0, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Add(31, {P(30, 30), P(40, 30), P(40, 40), P(30, 40)});
        const int32_t e = Line(P(10, 0), P(10, 0));
        Mark(e);
        SetReference({P(0, 0)});
        GetTarvApp().RotateAxis = int16_t(c.axis);
        EXPECT_EQ(Run(c.id, c.entered), 1);
        const PointRecord p = Points(e)[0];
        EXPECT_NEAR(p.z, 0.0, 1e-9);
        EXPECT_NEAR(p.x, 0.0, 1e-9);
        // The sense of the turn depends on which way the axis or the face's normal points, so (10,
        // 0) may land on either side, at y 10 or -10.
        EXPECT_NEAR(std::fabs(p.y), 10.0, 1e-9);
    }
}

TEST_F(EditExecutorTest, CircleMirroredInXKeepsCoveringTheMirroredArc)
{
    // A quarter arc from (10, 0) to (0, 10) about the origin, counterclockwise.
    const int32_t arc = Add(16, {P(0, 0), P(10, 0), P(0, 10)});
    Mark(arc);
    SetReference({P(0, 0)});
    GetTarvApp().SelectMirrorAxis = 0;
    Start(10194, StartNoPane);
    doc.AddLevelPoint(P(0, 0));
    ASSERT_EQ(ExecutePointCommand(10194, doc), 1);
    const int32_t copy = doc.GetEntityCount() - 1;
    std::vector<PointRecord> pts = Points(copy);
    ASSERT_EQ(pts.size(), 3u);
    // The mirrored arc runs through the second quadrant: every polyline point has x <= 0.
    std::vector<PointRecord> polyline(pts.begin(), pts.end());
    // Mirroring turns the sweep around. With the end points mirrored but left in order, the arc
    // would run counterclockwise from (-10, 0) through the lower half to (0, 10), three quarters
    // of a circle. Starting at (0, 10) and ending at (-10, 0) keeps it a quarter.
    TessellateArc(polyline, kArcStepsPerHalfTurn);
    ASSERT_GT(polyline.size(), 3u);
    for (const PointRecord& p : polyline)
        EXPECT_LE(p.x, 1e-9);
    // The middle of the right quarter lies at 135 degrees, where y is about 7.07; an arc through
    // the lower half would fail here.
    EXPECT_GT(polyline[polyline.size() / 2].y, 5.0);
}

TEST_F(EditExecutorTest, SelectMirrorWithTwoPointsGivesItsBorrowedReferencePointBack)
{
    const int32_t e = Line(P(1, 1), P(2, 1));
    Mark(e);
    SetReference({P(7, 8, 9)});
    Start(10194, StartNoPane);
    doc.AddLevelPoint(P(0, 0));
    // Relative to the borrowed point, (1, 1) becomes (-1, 1), and placing it at (4, 0) gives the
    // (3, 1) expected below.
    doc.AddLevelPoint(P(4, 0));
    ASSERT_EQ(ExecutePointCommand(10194, doc), 1);
    EXPECT_EQ(doc.GetReferencePoints().count, 1);
    ExpectNear(doc.GetReferencePoints().points[0], 7, 8, 9);
    // Mirrored in X about the borrowed point (0, 0) and placed at (4, 0).
    ExpectNear(Points(doc.GetEntityCount() - 1)[0], 3, 1, 0);
}

TEST_F(EditExecutorTest, SelectMirrorEndedWithoutAPointAddsNothing)
{
    const int32_t e = Line(P(1, 1), P(2, 1));
    Mark(e);
    SetReference({P(0, 0)});
    Start(10194, StartNoPane);
    // Without an entered point there is nowhere to place the copy, so the command returns 0.
    EXPECT_EQ(ExecutePointCommand(10194, doc), 0);
    EXPECT_EQ(doc.GetEntityCount(), 1);
}

TEST_F(EditExecutorTest, MoveAndTransformByReferencePoints)
{
    // In the turned case the target distance 20 over the reference distance 10 gives scale 2, and
    // with the quarter turn (10, 0) lands on (0, 20). The plain move ignores the reference point
    // and shifts by the difference of the entered points, (1, 2, 3).
    struct Case {
        const char* name;
        uint16_t id;
        std::vector<PointRecord> refs;
        std::vector<PointRecord> entered;
        PointRecord expectStart; // where (10, 0, 0) lands
    } cases[] = {
        // One reference point: a plain move from it to the first point; the second is ignored.
        {"one reference", 10170, {P(0, 0)}, {P(5, 5), P(100, 100)}, P(15, 5, 0)},
        // Two coinciding reference points: scale 1, no turn.
        {"coinciding", 10170, {P(0, 0), P(0, 0)}, {P(1, 1), P(1, 3)}, P(11, 1, 0)},
        // Two reference points along x, targets along y: turned by 90 degrees and doubled.
        {"turned", 10170, {P(0, 0), P(10, 0)}, {P(0, 0), P(0, 20)}, P(0, 20, 0)},
        {"plain move", 10169, {P(0, 0)}, {P(1, 2, 3), P(2, 4, 6)}, P(11, 2, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const int32_t e = Line(P(10, 0), P(10, 0, 1));
        Mark(e);
        SetReference(c.refs);
        EXPECT_EQ(Run(c.id, c.entered), 1);
        ExpectNear(Points(e)[0], c.expectStart.x, c.expectStart.y, c.expectStart.z);
        // The box follows the points.
        PointRecord min, max;
        ASSERT_EQ(doc.GetEntityBox(e, min, max), 1);
        EXPECT_NEAR(min.x, std::min(Points(e)[0].x, Points(e)[1].x), 1e-9);
    }
}

TEST_F(EditExecutorTest, SelectScaleWithoutAPointScalesAboutTheReferencePoint)
{
    const int32_t e = Line(P(2, 2), P(4, 2));
    Mark(e);
    SetReference({P(2, 2)});
    GetTarvApp().SelectZoomZoom = 2.0f;
    EXPECT_EQ(Run(10193), 1);
    // The point (4, 2) lies 2 from the centre (2, 2), and doubled that gives x = 2 + 4 = 6. The
    // centre itself stays.
    ExpectNear(Points(e)[1], 6, 2, 0);
    ExpectNear(doc.GetReferencePoints().points[0], 2, 2, 0);
    // TearDown does not cover this setting, so the test puts it back itself.
    GetTarvApp().SelectZoomZoom = 1.0f;
}

TEST_F(EditExecutorTest, CopiedGroupSharesOneNewNumber)
{
    const int32_t a = Line(P(0, 0), P(1, 0));
    const int32_t b = Line(P(0, 1), P(1, 1));
    // The number is taken into use in the document before the entities carry it, and the copies
    // must then get a different one.
    doc.UseGroupId(5);
    doc.SetEntityGroup(a, 5);
    doc.SetEntityGroup(b, 5);
    Mark(a);
    // Marking one member marks the whole group, so both lines are copied although only the first
    // was marked.
    ASSERT_TRUE(Marked(b));
    Start(10167, StartNoPane);
    doc.AddLevelPoint(P(0, 0));
    doc.AddLevelPoint(P(0, 10));
    ASSERT_EQ(ExecutePointCommand(10167, doc), 1);
    ASSERT_EQ(doc.GetEntityCount(), 4);
    EXPECT_EQ(doc.GetEntityGroup(2), doc.GetEntityGroup(3));
    EXPECT_NE(doc.GetEntityGroup(2), 5);
    EXPECT_NE(doc.GetEntityGroup(2), 0);
    EXPECT_FALSE(Marked(2));
    // Entity 3 is the copy of the second line, moved from (0, 1) by the 10 between the entered
    // points.
    ExpectNear(Points(3)[0], 0, 11, 0);
    // A face whose last point closes it gains no point in the copy.
    Fresh();
    const int32_t face = Add(31, {P(0, 0), P(5, 0), P(5, 5), P(0, 0)});
    Mark(face);
    Start(10167, StartNoPane);
    doc.AddLevelPoint(P(0, 0));
    doc.AddLevelPoint(P(1, 0));
    ASSERT_EQ(ExecutePointCommand(10167, doc), 1);
    EXPECT_EQ(doc.GetEntityPointCount(1), doc.GetEntityPointCount(face));
}

// A polyline of 255 points, as drawing files carry them (more than the 202 of a command).
int32_t AddFilePolyline(CTarvDoc& doc)
{
    std::vector<PointRecord> points;
    // The points run in rows of 50, with x from -25 to 24 and rows 4 apart. The last one, number
    // 254, has column 4 and row 5 and lies at (-21, 10).
    for (int i = 0; i < kMaxEntityPoints; ++i)
        points.push_back({double(i % 50) - 25.0, double(i / 50) * 4.0 - 10.0, 0.0, 1.0});
    EXPECT_EQ(doc.AddEntityWithPoints(1, points.data(), int(points.size()), {}), 1);
    return doc.GetEntityCount() - 1;
}

TEST_F(EditExecutorTest, FilePolylineOf255PointsIsMovedRotatedCopiedPickedAndWindowed)
{
    const int32_t e = AddFilePolyline(doc);
    ASSERT_EQ(doc.GetEntityPointCount(e), 255);
    Mark(e);
    SetReference({P(0, 0)});
    EXPECT_EQ(Run(10169, {P(0, 0), P(1, 0)}), 1);
    ExpectNear(Points(e)[254], 1.0 + double(254 % 50) - 25.0, double(254 / 50) * 4.0 - 10.0, 0);
    // The commands below work on the same marked polyline one after the other, each starting from
    // the coordinates the last one left.
    GetTarvApp().RotateAxis = 2;
    EXPECT_EQ(Run(10174, {P(1, 0)}), 1);
    EXPECT_EQ(Run(10170, {P(0, 0), P(10, 0), P(0, 10)}), 1);
    Start(10167, StartNoPane);
    doc.AddLevelPoint(P(0, 0));
    doc.AddLevelPoint(P(0, 1));
    ASSERT_EQ(ExecutePointCommand(10167, doc), 1);
    EXPECT_EQ(doc.GetEntityPointCount(1), 255);

    // The pick point is the polyline's last point as it now stands, while the copy lies one unit
    // away in y.
    PointRecord pick[3] = {Points(e)[254], {}, {}};
    int32_t found = -1;
    int16_t segment = 0, code = 0;
    ASSERT_EQ(PickNearestSegment(&views[0], doc, pick, found, segment, code, kPickSegmentEnds, 0.0,
                                 nullptr, -1),
              1);
    EXPECT_EQ(found, e);
    // 255 points make 254 segments, counted from 0, so the segment ending at the last point is
    // 253.
    EXPECT_EQ(segment, 253);

    // The marks are cleared first so that the window alone accounts for those checked below.
    doc.UnmarkEntities(0);
    EXPECT_EQ(Run(10158, {P(-500, -500), P(500, 500)}), 1);
    EXPECT_TRUE(Marked(e));
    EXPECT_TRUE(Marked(1));
}

} // namespace
