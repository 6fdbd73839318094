// The entity builders: what each command stores (types, point counts, corners), one solid
// number per body, the current settings on every new entity, refused settings and a store
// that fills half-way through a body.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "commands/CommandEngine.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "geometry/Kernel.h"
#include "modelling/CTarvCmdSave.h"
#include "modelling/PolygonPoints.h"
#include "modelling/SolidPrimitives.h"

namespace {

PointRecord P(double x, double y, double z = 0.0)
{
    // The fourth component is fixed at 1.0 here, and ExpectPoints does not compare it.
    return PointRecord{x, y, z, 1.0};
}

// The application's settings as a new drawing session has them.
void ResetSettings(CTarvApp& app)
{
    // Tests write straight into the application object, so a setting left out of this list would
    // leak from one case into the next. A new setting that a builder reads belongs here too.
    app.CircleAsFace = app.CircleAsPolyline = app.ArcType = 0;
    app.CurveType = app.BezierAsPolyline = 0;
    app.PolyEdgeNSide = 6;
    app.PolyEdgeType = 1;
    app.PolyCenterOrientation = 0;
    // The layouts expected below follow from these counts: 18 latitude steps give meridians of 19
    // points, and 16 longitude steps give 17 rows, the last closing the turn on the first.
    app.SphereLatitude = 18;
    // Half the sphere's steps, hence the 10 points in each row of the default hemisphere
    // ("33:10").
    app.HemisphereLatitude = 9;
    app.SphereLongitude = app.HemisphereLongitude = app.CylinderNFace = app.ConeNFace = 16;
    app.SphereOrientation = app.HemisphereOrientation = 0;
    app.CylinderOrientation = app.ConeOrientation = 0;
    // The wall test expects its back face at exactly this distance, so a change here must be made
    // there as well.
    app.WallThick = 4.0;
    app.ArcAngle = 30.0;
    app.CurrentColor = 0x02000000;
    app.CurrentLineWidth = 0.0f;
    app.CurrentSecondAttribute = 0.0f;
    app.CurrentSmoothing = 1;
}

// Fixture that calls the builders directly through CTarvCmdSave, without the command stack. Build
// runs one command, Layout and Points read back what was stored. Googletest makes a new fixture
// object for each test, so a test begins with its own document, while the settings object outlives
// it and has to be reset.
class EntityBuilderTest : public testing::Test {
protected:
    void SetUp() override { ResetSettings(app); }
    // Resetting on the way out as well keeps changed settings from reaching tests that do not use
    // this fixture.
    void TearDown() override { ResetSettings(app); }

    // Runs the builder of a command on a fresh copy of the points, as the dispatcher does.
    int Build(uint16_t id, std::vector<PointRecord> entered, CTarvView* view = nullptr)
    {
        // The builders take a bare pointer and at most a point count, so they cannot tell how
        // large the array is. The buffer therefore has the full kBuilderPointRoom, and the entered
        // points must fit in it because the copy does not check.
        std::vector<PointRecord> room(kBuilderPointRoom);
        std::copy(entered.begin(), entered.end(), room.begin());
        CTarvCmdSave save(doc, view);
        const int n = int(entered.size());
        PointRecord* p = room.data();
        // Box, sphere and wall take no count, so a case must enter every point they read. The
        // polygon and circle builders serve several commands and get the id to tell them apart.
        switch (id) {
        case 10026:
            return save.BuildCurve(p, n);
        case 10027:
            return save.BuildBezier4(p, n);
        case 10028:
            return save.BuildBezier(p, n);
        case 10029:
            return save.BuildBox(p);
        case 10062:
            return save.BuildSphere(p);
        case 10064:
            return save.BuildHemisphere(p, n);
        case 10065:
            return save.BuildCylinder(p, n);
        case 10067:
            return save.BuildCone(p, n);
        case 10069:
            return save.BuildPlane(p, n);
        case 10077:
        case 10078:
            return save.BuildPolygon(id, p, n);
        case 10079:
            return save.BuildWall(p);
        default:
            // Every id not listed above lands here, so a mistyped id in a test is not reported by
            // this switch but runs the circle and arc builder.
            return save.BuildCircleOrArc(id, p, n);
        }
    }

    // "type:points" of every entity, in order.
    std::vector<std::string> Layout() const
    {
        // One string per entity lets a whole body be compared in a single EXPECT_EQ, and a
        // mismatch prints both lists. A default box reads 31:5, 31:5, 32:2, 33:5, 33:5.
        std::vector<std::string> out;
        for (int32_t e = 0; e < doc.GetEntityCount(); ++e)
            out.push_back(std::to_string(doc.GetEntityType(e)) + ":" +
                          std::to_string(doc.GetEntityPointCount(e)));
        return out;
    }

    std::vector<PointRecord> Points(int32_t e) const
    {
        std::vector<PointRecord> out;
        int n = 0;
        doc.GetEntityPointList(e, out, n);
        // The count handed back, not the length of the vector, says how many points belong to the
        // entity, so the list is cut to it before anyone uses size() or back().
        out.resize(size_t(n));
        return out;
    }

    static void ExpectPoints(const std::vector<PointRecord>& got,
                             std::initializer_list<PointRecord> want, double tolerance = 1e-9)
    {
        // Guards the indexing below. A failed ASSERT leaves just this helper, so the calling test
        // carries on with its next statement.
        ASSERT_EQ(got.size(), want.size());
        size_t i = 0;
        for (const PointRecord& w : want) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(got[i].x, w.x, tolerance);
            EXPECT_NEAR(got[i].y, w.y, tolerance);
            EXPECT_NEAR(got[i].z, w.z, tolerance);
            ++i;
        }
    }

    // A reference to the application's own settings object: writing through it changes what the
    // builders see on the next call.
    CTarvApp& app = GetTarvApp();
    // Lives for one test. Tests that build several bodies empty it by setting the entity and point
    // counts to 0, so that entity numbers start from 0 again.
    CTarvDoc doc;
};

using Strings = std::vector<std::string>;

Strings Repeat(const std::string& s, int n)
{
    return Strings(size_t(n), s);
}

// Puts the parts of a round body in storage order: the header, then its rows, then its caps.
Strings Join(std::initializer_list<Strings> parts)
{
    Strings out;
    for (const Strings& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(EntityBuilderTest, StoredLayoutsOfEveryCommand)
{
    struct Case {
        const char* name;
        uint16_t id;
        std::vector<PointRecord> entered;
        // Changes made on top of the defaults; nullptr leaves the defaults as they are.
        std::function<void(CTarvApp&)> settings;
        Strings layout;
    } cases[] = {
        {"circle", 10030, {P(0, 0), P(10, 0), P(0, 5)}, nullptr, {"16:4"}},
        {"circle as face: 37 points, closed",
         10030,
         {P(0, 0), P(1, 0), P(0, 1)},
         [](CTarvApp& a) { a.CircleAsFace = 1; },
         {"31:37"}},
        {"both circle flags give a face",
         10074,
         {P(0, 0), P(2, 0), P(0, 1)},
         [](CTarvApp& a) { a.CircleAsFace = a.CircleAsPolyline = 1; },
         {"31:37"}},
        {"circle as polyline",
         10075,
         {P(1, 0), P(0, 1), P(-1, 0)},
         [](CTarvApp& a) { a.CircleAsPolyline = 1; },
         {"1:37"}},
        {"arc as polyline",
         10068,
         {P(0, 0), P(10, 0)},
         [](CTarvApp& a) {
             // The face and polyline circles have 37 points, which is 36 steps of 10 degrees and a
             // closing point. A 90 degree arc in the same steps has 9 of them, hence 10 points.
             a.ArcType = 1;
             a.ArcAngle = 90;
         },
         {"1:10"}},
        {"arc4", 10220, {P(0, 0), P(10, 0), P(0, 10)}, nullptr, {"16:4"}},
        {"flat box: one face, no solid", 10029, {P(0, 0, 3), P(10, 20, 3.0005)}, nullptr, {"31:5"}},
        {"box", 10029, {P(0, 0), P(10, 20, 5)}, nullptr, {"31:5", "31:5", "32:2", "33:5", "33:5"}},
        {"wall", 10079, {P(0, 0), P(10, 5)}, nullptr, Repeat("31:5", 6)},
        {"default sphere",
         10062,
         {P(0, 0), P(1, 0), P(0, 0, 9)},
         nullptr,
         Join({{"32:17"}, Repeat("33:19", 17)})},
        {"default cylinder",
         10065,
         {P(0, 0), P(5, 0), P(0, 8)},
         nullptr,
         Join({{"32:17"}, Repeat("33:2", 17), {"31:18", "31:18"}})},
        {"default hemisphere: one cap",
         10064,
         {P(0, 0), P(5, 0)},
         nullptr,
         Join({{"32:17"}, Repeat("33:10", 17), {"31:18"}})},
        {"default cone: base cap",
         10067,
         {P(0, 0), P(5, 0), P(0, 8)},
         nullptr,
         Join({{"32:17"}, Repeat("33:2", 17), {"31:18"}})},
        {"hexagon face", 10077, {P(0, 0), P(10, 0)}, nullptr, {"31:7"}},
        {"polygon as polyline",
         10078,
         {P(0, 0), P(10, 0)},
         [](CTarvApp& a) {
             // Type 0 stores an open entity type 1 instead of a face of type 31. Four sides still
             // need five points, since the first corner is repeated at the end.
             a.PolyEdgeType = 0;
             a.PolyEdgeNSide = 4;
         },
         {"1:5"}},
        {"curve", 10026, {P(0, 0), P(5, 5), P(10, 0)}, nullptr, {"4:3"}},
        {"bezier4", 10027, {P(0, 0), P(1, 1), P(3, 0), P(4, 1)}, nullptr, {"11:4"}},
        {"bcurve of five points stores four",
         10028,
         {P(0, 0), P(1, 1), P(3, 0), P(4, 1), P(9, 9)},
         nullptr,
         {"12:4"}},
        {"bcurve as polylines: one a span",
         10028,
         {P(0, 0), P(1, 1), P(3, 0), P(4, 1), P(6, 0), P(7, 1)},
         [](CTarvApp& a) { a.BezierAsPolyline = 1; },
         {"1:18", "1:18"}},
        {"plane of three points", 10069, {P(0, 0), P(1, 0), P(0, 1)}, nullptr, {"31:4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the case's own settings, or those of the previous case would still
        // hold.
        ResetSettings(app);
        // A std::function made from nullptr is empty, and calling it would throw.
        if (c.settings)
            c.settings(app);
        // Layout lists the document from entity 0, so what the previous case stored has to go
        // first.
        doc.SetEntityCount(0);
        doc.SetPointCount(0);
        doc.ClearSolidIds();
        ASSERT_EQ(Build(c.id, c.entered), 1);
        EXPECT_EQ(Layout(), c.layout);
    }
}

TEST_F(EntityBuilderTest, BoxCornersAlongTheViewAxisAndTheWorkingPlane)
{
    struct Case {
        // Axis along which the box is extruded: 0 is x, 1 is y, 2 is z. Each ring keeps that
        // coordinate constant.
        int axis;
        // The bottom ring lies at the first corner's value on the axis and the top ring at the
        // second's. For axis 0 these are x = 0 and x = 10, and the ring runs along y first, then
        // z.
        std::initializer_list<PointRecord> bottom, top;
    } cases[] = {
        {2,
         {P(0, 0, 0), P(10, 0, 0), P(10, 20, 0), P(0, 20, 0), P(0, 0, 0)},
         {P(0, 0, 5), P(10, 0, 5), P(10, 20, 5), P(0, 20, 5), P(0, 0, 5)}},
        {0,
         {P(0, 0, 0), P(0, 20, 0), P(0, 20, 5), P(0, 0, 5), P(0, 0, 0)},
         {P(10, 0, 0), P(10, 20, 0), P(10, 20, 5), P(10, 0, 5), P(10, 0, 0)}},
        {1,
         {P(0, 0, 0), P(10, 0, 0), P(10, 0, 5), P(0, 0, 5), P(0, 0, 0)},
         {P(0, 20, 0), P(10, 20, 0), P(10, 20, 5), P(0, 20, 5), P(0, 20, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        doc.SetEntityCount(0);
        doc.SetPointCount(0);
        CTarvView view;
        view.dominantAxis = int16_t(c.axis);
        ASSERT_EQ(Build(10029, {P(0, 0, 0), P(10, 20, 5)}, &view), 1);
        // Entities 0 and 1 are the two faces, 2 is the header, and 3 and 4 are the rows. The first
        // row repeats the bottom ring.
        ExpectPoints(Points(0), c.bottom);
        ExpectPoints(Points(1), c.top);
        ExpectPoints(Points(3), c.bottom);
        EXPECT_EQ(doc.GetEntityPointCount(2), 2); // the header's two rows
    }

    // With the working plane on the rings are built along its z and stored in the world:
    // a plane turned a quarter about x puts its z along world -y.
    doc.SetEntityCount(0);
    doc.SetPointCount(0);
    WorkplaneRecord plane;
    plane.cosX = 0.0;
    plane.sinX = 1.0;
    doc.SetWorkplane(plane);
    doc.SetWorkplaneOn(true);
    // The corners are chosen in plane coordinates, where the height is 5 along z, and then turned
    // into the world, since that is what the builder is given.
    PointRecord a = P(0, 0, 0), b = P(10, 20, 5);
    WorkplaneToWorld(a, plane);
    WorkplaneToWorld(b, plane);
    CTarvView view;
    // Chosen to disagree with the plane. If the view axis still decided, the rings would stand
    // across the plane's x and their z would vary between 0 and 5, failing the checks below.
    view.dominantAxis = 0;
    ASSERT_EQ(Build(10029, {a, b}, &view), 1);
    ASSERT_EQ(doc.GetEntityCount(), 5);
    for (int i = 0; i < 5; ++i) {
        PointRecord bottom = Points(0)[size_t(i)], top = Points(1)[size_t(i)];
        // Stored points are world points, so they go back into the plane before their height can
        // be read as z.
        WorldToWorkplane(bottom, plane);
        WorldToWorkplane(top, plane);
        EXPECT_NEAR(bottom.z, 0.0, 1e-9);
        EXPECT_NEAR(top.z, 5.0, 1e-9);
    }
    doc.SetWorkplaneOn(false);
}

TEST_F(EntityBuilderTest, WallFacesStandOnTheEnteredFace)
{
    ASSERT_EQ(Build(10079, {P(0, 0), P(10, 5)}), 1);
    // Two opposite corners are enough for the front face: the entered points share z = 0, so the
    // rectangle spans x and y.
    ExpectPoints(Points(0), {P(0, 0), P(10, 0), P(10, 5), P(0, 5), P(0, 0)});
    // The back face lies the thickness behind the front one, along the wall's normal.
    for (const PointRecord& q : Points(1))
        EXPECT_NEAR(std::fabs(q.z), 4.0, 1e-9);
    EXPECT_EQ(Build(10079, {P(3, 0, 1), P(3, 9, 1)}), 0); // differs only in y: no plane
}

TEST_F(EntityBuilderTest, RoundSolidsGeometry)
{
    // Circumscribed cylinder: the faceted rim touches the entered radius, so its corners
    // lie at r / cos(pi / n).
    app.CylinderOrientation = 1;
    // With 8 faces the entities are the header at 0, rows at 1 to 9 (row 9 closing the turn) and
    // caps at 10 and 11.
    app.CylinderNFace = 8;
    ASSERT_EQ(Build(10065, {P(0, 0), P(5, 0), P(0, 8)}), 1);
    // For radius 5 and 8 faces this is 5 / cos(22.5 degrees), about 5.412. The axis runs along y,
    // so the distance is measured in x and z.
    const double corner = 5.0 / std::cos(kPi / 8);
    for (int32_t row = 1; row <= 9; ++row) {
        const PointRecord q = Points(row)[0];
        EXPECT_NEAR(std::hypot(q.x, q.z), corner, 1e-9) << row;
    }
    EXPECT_NEAR(Points(1)[1].y, 8.0, 1e-9); // the top rim above the base

    // Cylinder of two points: height 0, two coincident caps.
    doc.SetEntityCount(0);
    doc.SetPointCount(0);
    app.CylinderOrientation = 0;
    ASSERT_EQ(Build(10065, {P(0, 0), P(5, 0)}), 1);
    // The cap numbers rely on CylinderNFace still being 8 from the step above. With the default 16
    // faces these entities would be rows.
    const std::vector<PointRecord> capA = Points(10), capB = Points(11);
    ASSERT_EQ(capA.size(), capB.size());
    for (size_t i = 0; i < capA.size(); ++i)
        EXPECT_NEAR(capA[i].y, capB[i].y, 1e-12);

    // The sphere's meridian runs pole to pole at the radius; the last row is the first.
    doc.SetEntityCount(0);
    doc.SetPointCount(0);
    // The radius is the distance between the two points, 3 here. The centre away from the origin
    // shows that the body is moved to it.
    ASSERT_EQ(Build(10062, {P(1, 2, 3), P(4, 2, 3)}), 1);
    for (int32_t row : {1, 9, 17})
        for (const PointRecord& q : Points(row))
            EXPECT_NEAR(std::hypot(q.x - 1, q.y - 2, q.z - 3), 3.0, 1e-9) << row;
    const std::vector<PointRecord> first = Points(1), last = Points(17);
    ASSERT_EQ(first.size(), last.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_NEAR(first[i].x, last[i].x, 1e-9);
        EXPECT_NEAR(first[i].y, last[i].y, 1e-9);
        EXPECT_NEAR(first[i].z, last[i].z, 1e-9);
    }

    // Hemisphere: a dome on the side of the direction point, capped on its equator.
    doc.SetEntityCount(0);
    doc.SetPointCount(0);
    app.SphereOrientation = 0;
    // The third point picks the side of the dome and does not set its size: it is 8 away, yet the
    // radius stays 5.
    ASSERT_EQ(Build(10064, {P(0, 0), P(5, 0), P(0, 8)}), 1);
    for (int32_t row = 1; row <= 17; ++row)
        for (const PointRecord& q : Points(row)) {
            EXPECT_NEAR(std::hypot(q.x, q.y, q.z), 5.0, 1e-9) << row;
            EXPECT_GE(q.y, -1e-9) << row;
        }
    // With 16 steps the rows are entities 1 to 17, so the cap is entity 18.
    for (const PointRecord& q : Points(18))
        EXPECT_NEAR(q.y, 0.0, 1e-9);

    // Cone: the base ring round the centre, the apex above it.
    doc.SetEntityCount(0);
    doc.SetPointCount(0);
    ASSERT_EQ(Build(10067, {P(0, 0), P(5, 0), P(0, 8)}), 1);
    for (int32_t row = 1; row <= 17; ++row) {
        // A cone row has two points, the base rim first and the apex second, so all 17 rows share
        // the same second point.
        const std::vector<PointRecord> q = Points(row);
        EXPECT_NEAR(std::hypot(q[0].x, q[0].z), 5.0, 1e-9) << row;
        EXPECT_NEAR(q[0].y, 0.0, 1e-9) << row;
        EXPECT_NEAR(std::hypot(q[1].x, q[1].z), 0.0, 1e-9) << row;
        EXPECT_NEAR(q[1].y, 8.0, 1e-9) << row;
    }

    // Turned poles: the axis lies along the radius, and the meridian still has its plane.
    doc.SetEntityCount(0);
    doc.SetPointCount(0);
    app.SphereOrientation = 2;
    ASSERT_EQ(Build(10062, {P(0, 0), P(4, 0)}), 1);
    // Checked first because front() and back() below need a meridian that has points.
    ASSERT_EQ(doc.GetEntityPointCount(1), 19);
    const std::vector<PointRecord> meridian = Points(1);
    // Either pole may come first, so the sign is left open; the last check in this test makes sure
    // the other end is the opposite pole.
    EXPECT_NEAR(std::fabs(meridian.front().x), 4.0, 1e-9);
    EXPECT_NEAR(meridian.front().y, 0.0, 1e-9);
    EXPECT_NEAR(meridian.front().x, -meridian.back().x, 1e-9);
}

TEST_F(EntityBuilderTest, PolygonCorners)
{
    struct Case {
        const char* name;
        uint16_t id;
        int sides;
        // For a polygon about its centre, 0 makes the entered second point a corner and 1 makes it
        // the middle of an edge.
        int orientation;
        // With an edge midpoint entered at 10, a hexagon's corners lie at 10 / cos(30 degrees),
        // about 11.547, from the centre.
        double cornerRadius; // 0: not checked
        std::initializer_list<PointRecord> corners;
    } cases[] = {
        {"square by an edge", 10077, 4, 0, 0, {P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)}},
        {"hexagon about its centre", 10078, 6, 0, 10, {}},
        {"hexagon by an edge midpoint", 10078, 6, 1, 10 / std::cos(kPi / 6), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.SetEntityCount(0);
        doc.SetPointCount(0);
        app.PolyEdgeNSide = int16_t(c.sides);
        app.PolyCenterOrientation = uint8_t(c.orientation);
        ASSERT_EQ(Build(c.id, {P(0, 0), P(10, 0)}), 1);
        const std::vector<PointRecord> got = Points(0);
        ASSERT_EQ(got.size(), size_t(c.sides + 1));
        // Compared without tolerance: the closing point has to equal the first corner exactly, not
        // merely lie near it.
        EXPECT_EQ(got.front().x, got.back().x);
        EXPECT_EQ(got.front().y, got.back().y);
        if (c.corners.size())
            ExpectPoints(got, c.corners);
        // Looks for a corner at (10, 0). It must be found with orientation 0, while with
        // orientation 1 the corners are farther out and none can match.
        bool throughEntered = false;
        for (const PointRecord& q : got) {
            if (c.cornerRadius > 0) {
                EXPECT_NEAR(std::hypot(q.x, q.y), c.cornerRadius, 1e-9);
            }
            throughEntered |= std::fabs(q.x - 10) < 1e-9 && std::fabs(q.y) < 1e-9;
        }
        EXPECT_EQ(throughEntered, c.orientation == 0);
    }
}

TEST_F(EntityBuilderTest, CurvesBeziersAndPlanes)
{
    ASSERT_EQ(Build(10027, {P(0, 0), P(1, 1), P(3, 0), P(4, 1)}), 1);
    // The points are entered as end, handle, end, handle, and the second handle is mirrored
    // through its end to become the inner control point: 2 * (3, 0) - (4, 1) = (2, -1). The end
    // itself is stored last.
    ExpectPoints(Points(0), {P(0, 0), P(1, 1), P(2, -1), P(3, 0)});

    // A plane of more points is flattened into the plane of its first three.
    ASSERT_EQ(Build(10069, {P(0, 0, 0), P(10, 0, 0), P(10, 10, 0), P(0, 10, 3), P(-5, 5, -2)}), 1);
    // The document is not emptied after the Bezier above, so the face is entity 1. Its five
    // corners become six points with the closing one.
    const std::vector<PointRecord> face = Points(1);
    ASSERT_EQ(face.size(), 6u);
    for (const PointRecord& q : face)
        EXPECT_NEAR(q.z, 0.0, 1e-9);
    // Points on one line span no plane, so the builder refuses them.
    EXPECT_EQ(Build(10069, {P(0, 0), P(1, 1), P(2, 2), P(3, 3)}), 0); // no plane

    // A long curve stored as polylines: chunks in order, each starting where the last ended.
    doc.SetEntityCount(0);
    doc.SetPointCount(0);
    app.CurveType = 1;
    // A zigzag of 40 points is long enough to need more than one polyline, and its x grows
    // steadily from 0 to 390, so the end of the last chunk is easy to check.
    std::vector<PointRecord> wave;
    for (int i = 0; i < 40; ++i)
        wave.push_back(P(10.0 * i, i % 2 ? 5.0 : -5.0));
    ASSERT_EQ(Build(10026, wave), 1);
    // With a single chunk the joins would never be compared, so fewer than two ends the test.
    ASSERT_GE(doc.GetEntityCount(), 2);
    for (int32_t e = 0; e < doc.GetEntityCount(); ++e) {
        EXPECT_EQ(doc.GetEntityType(e), 1);
        EXPECT_LE(doc.GetEntityPointCount(e), 200);
        if (e > 0) {
            // Exact equality: the shared point has to be the same in both chunks, or a gap would
            // open between the polylines.
            EXPECT_EQ(Points(e).front().x, Points(e - 1).back().x);
            EXPECT_EQ(Points(e).front().y, Points(e - 1).back().y);
        }
    }
    // The last entered point has x = 10 * 39 = 390, so no tail of the curve may be lost in the
    // splitting.
    EXPECT_NEAR(Points(doc.GetEntityCount() - 1).back().x, 390.0, 1e-9);
}

TEST_F(EntityBuilderTest, BodiesTakeOneNewSolidNumberAndEntitiesTheCurrentSettings)
{
    // Numbers 1 and 2 are taken by hand, which makes 3 the next free one.
    doc.UseSolidId(1);
    doc.UseSolidId(2);
    doc.SetCurrentLayer(7);
    doc.SetCurrentMaterial(3);
    // These values differ from the ones ResetSettings gives, so an entity that ignored the current
    // settings would show up.
    app.CurrentColor = 0x020000FF;
    app.CurrentLineWidth = 2.5f;
    app.CurrentSecondAttribute = 1.5f;
    app.CurrentSmoothing = 0;
    const int32_t first = doc.GetEntityCount();
    ASSERT_EQ(Build(10067, {P(0, 0), P(5, 0), P(0, 8)}), 1);
    // Without a new entity the loop below would check nothing and still pass.
    ASSERT_GT(doc.GetEntityCount(), first);
    for (int32_t e = first; e < doc.GetEntityCount(); ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(doc.GetEntitySolid(e), 3);
        EXPECT_EQ(doc.GetEntityColor(e), 0x020000FFu);
        EXPECT_EQ(doc.GetEntityLayer(e), 7);
        EXPECT_EQ(doc.GetEntityMaterial(e), 3);
        EXPECT_EQ(doc.GetEntitySmooth(e), 0);
        EntityRecord record;
        doc.GetEntity(e, record);
        EXPECT_EQ(record.lineWidth, 2.5f);
        EXPECT_EQ(record.attribute2, 1.5f);
    }
    EXPECT_EQ(doc.IsSolidIdUsed(3), 1);
    // The next body gets the next number; a circle none.
    ASSERT_EQ(Build(10029, {P(0, 0), P(1, 1, 1)}), 1);
    // This box has a height of 1. A flat one would be stored as a single face and would not serve
    // to show the next number.
    EXPECT_EQ(doc.GetEntitySolid(doc.GetEntityCount() - 1), 4);
    ASSERT_EQ(Build(10030, {P(0, 0), P(1, 0), P(0, 1)}), 1);
    EXPECT_EQ(doc.GetEntitySolid(doc.GetEntityCount() - 1), 0);
}

// Steps and sides are held to what the header, the cap lists and the point room take.
TEST_F(EntityBuilderTest, StepAndSideCountsOutOfRangeAreRefused)
{
    struct Case {
        int value;
        bool built;
    } cases[] = {{0, false},   {2, false},   {3, true},    {200, true},
                 {201, false}, {255, false}, {300, false}, {-3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Pairs each command with the setting that holds its step or side count, so every value is
        // tried on all six.
        struct Run {
            uint16_t id;
            std::function<void(CTarvApp&, int)> set;
        } runs[] = {
            {10062, [](CTarvApp& a, int v) { a.SphereLongitude = int16_t(v); }},
            {10064, [](CTarvApp& a, int v) { a.HemisphereLongitude = int16_t(v); }},
            {10065, [](CTarvApp& a, int v) { a.CylinderNFace = int16_t(v); }},
            {10067, [](CTarvApp& a, int v) { a.ConeNFace = int16_t(v); }},
            {10077, [](CTarvApp& a, int v) { a.PolyEdgeNSide = int16_t(v); }},
            {10078, [](CTarvApp& a, int v) { a.PolyEdgeNSide = int16_t(v); }},
        };
        for (const Run& r : runs) {
            SCOPED_TRACE(r.id);
            ResetSettings(app);
            r.set(app, c.value);
            doc.SetEntityCount(0);
            doc.SetPointCount(0);
            // The same three points serve all the commands, so the count under test is what
            // decides between 1 and 0.
            EXPECT_EQ(Build(r.id, {P(0, 0), P(5, 0), P(0, 8)}), c.built ? 1 : 0);
            // Ids below 10077 are the solids, whose entity 0 is a header with one point per row: 3
            // steps give 4 points and 200 give 201. For the polygons entity 0 is the figure
            // itself.
            if (c.built && r.id < 10077) {
                EXPECT_EQ(doc.GetEntityPointCount(0), c.value + 1); // the header's rows
            }
        }
    }
    // Latitudes: 1 to 200.
    for (int latitude : {0, 1, 200, 201, 255}) {
        SCOPED_TRACE(latitude);
        const bool built = latitude >= 1 && latitude <= 200;
        ResetSettings(app);
        app.SphereLatitude = int16_t(latitude);
        app.HemisphereLatitude = int16_t(latitude);
        // The smallest longitude that is accepted, so a refusal can come from the latitude alone
        // and the bodies stay small.
        app.SphereLongitude = app.HemisphereLongitude = 3;
        doc.SetEntityCount(0);
        doc.SetPointCount(0);
        EXPECT_EQ(Build(10062, {P(0, 0), P(5, 0)}), built ? 1 : 0);
        if (built) {
            // Entity 1 is the first row, a meridian with both its ends: 1 step gives 2 points, 200
            // give 201.
            EXPECT_EQ(doc.GetEntityPointCount(1), latitude + 1);
        }
        // The hemisphere must start in an empty document too, or entity 1 would still be the
        // sphere's first row.
        doc.SetEntityCount(0);
        doc.SetPointCount(0);
        EXPECT_EQ(Build(10064, {P(0, 0), P(5, 0)}), built ? 1 : 0);
        if (built) {
            EXPECT_EQ(doc.GetEntityPointCount(1), latitude + 1);
        }
    }
}

// A store that fills up in the middle of a body: the step is dropped whole and no solid
// number is taken.
TEST(EntityBuilderStoreTest, RefusedHalfWayLeavesCountsAndTakesNoNumber)
{
    StorePageSizes sizes;
    sizes.entityPage = 4; // at most 400 entities
    sizes.pointPage = 64;
    CTarvDoc doc(sizes);
    // This test has no fixture to reset the shared settings, so it does so itself.
    ResetSettings(GetTarvApp());
    const PointRecord line[2] = {P(0, 0), P(1, 1)};
    // Stops with room for 3 more entities. A box needs 5 (two faces, a header and two rows), so it
    // starts well and is refused on the way.
    while (doc.GetEntityCount() < 397)
        ASSERT_EQ(doc.AddEntityWithPoints(1, line, 2, {}), 1);
    const int32_t entities = doc.GetEntityCount();
    const int32_t points = doc.GetPointCount();
    // The Box step as the dispatcher runs it, from a level holding the two corners.
    CommandStack& stack = doc.GetCommandStack();
    // One level with two points is set up by hand, because ExecutePointCommand takes its points
    // from the command stack and not as arguments.
    stack.count = 1;
    stack.Top().commandId = 10029;
    stack.Top().points[0] = P(0, 0);
    stack.Top().points[1] = P(10, 20, 5);
    stack.Top().pointCount = 2;
    EXPECT_EQ(ExecutePointCommand(10029, doc), 0);
    // Both counts must return to their values from before the step, so the faces already stored
    // are taken back along with their points.
    EXPECT_EQ(doc.GetEntityCount(), entities);
    EXPECT_EQ(doc.GetPointCount(), points);
    // Number 1 is still on offer, so the failed box did not use it up. Asking for a number does
    // not take it either, as the next check shows.
    EXPECT_EQ(doc.NewSolidId(), 1);
    EXPECT_EQ(doc.IsSolidIdUsed(1), 0);
}

} // namespace
