// Area, volume and centre of gravity: the dialog's texts, volumes anywhere, centroids, the snap.
#include "SolidFixture.h"
#include "commands/CommandDialogs.h"
#include "commands/Snaps.h"
#include "solids/CTarvFillet.h"

namespace {

// Checks areas, volumes and centres of gravity against plain arithmetic or the separate
// ClosedVolume sum. Measure runs the command on one pick, and its texts land in the dialogs object
// that SetUp registers as the command's port. Volume goes round the command and feeds a solid's
// faces and mesh cells one by one into the worker's accumulation. The snap tests instead hand over
// a point and look at where it has been moved to.
PointRecord Q(double x, double y, double z)
{
    return {x, y, z, 1.0};
}

class MassTest : public SolidTest {
protected:
    void SetUp() override
    {
        // The port refers to a member of this fixture, so TearDown has to take it back before the
        // fixture is destroyed.
        SetCommandDialogPort(&dialogs);
        Doc().SetUnitsFactor(1.0);
    }
    void TearDown() override { SetCommandDialogPort(nullptr); }

    int Measure(uint16_t id, PointRecord p)
    {
        // A new worker for each call, so that nothing one measurement leaves in it can reach the
        // next.
        CTarvSolid worker(Doc());
        return worker.MassPropertiesCommand(id, p, 1);
    }

    // Every face of the solid through the worker's own accumulation.
    double Volume(int solid, double m[3])
    {
        CTarvSolid w(Doc());
        double s = 0, v = 0;
        // The accumulation adds to s, v and m, so they start from zero. m gathers position times
        // volume: divided by the volume it gives the centre of gravity.
        m[0] = m[1] = m[2] = 0;
        for (int32_t e = 0; e < Doc().GetEntityCount(); ++e) {
            if (Doc().GetEntitySolid(e) != solid)
                continue;
            if (Doc().GetEntityType(e) == 31) {
                // The face has to be loaded into set[1] and pointCount first, since the
                // accumulating call is not handed any points.
                w.LoadFacePoints(e, w.set[1], w.pointCount);
                w.SolidAreaVolume(10308, s, int16_t(solid), v, m);
            } else if (Doc().GetEntityType(e) == 32) {
                // The header's point count is its number of rows, which follow it as entities.
                // Each row is paired with the next, so 3 rows of 3 points give r = e + 1 and e + 2
                // with k = 0 and 1: 4 cells.
                for (int32_t r = e + 1; r < e + Doc().GetEntityPointCount(e); ++r)
                    for (int k = 0; k + 1 < Doc().GetEntityPointCount(r); ++k) {
                        w.LoadMeshCell(w.set[1], w.pointCount, r, k);
                        // With the first point repeated at the end a triangle counts 4 points, so
                        // a cell of 3 or fewer spans no area.
                        if (w.pointCount > 3)
                            w.SolidAreaVolume(10308, s, int16_t(solid), v, m);
                    }
            }
        }
        return v;
    }

    // An L-shaped prism: the L in the x-z plane, 10 deep in y.
    void AddL(int solid)
    {
        Doc().UseSolidId(solid);
        const double l[6][2] = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
        std::vector<P3> front, back;
        for (const auto& p : l)
            front.push_back({p[0], 0, p[1]}), back.push_back({p[0], 10, p[1]});
        AddFace(front, solid);
        // The back runs in reverse order, so that the two ends of the prism face opposite ways.
        AddFace(std::vector<P3>(back.rbegin(), back.rend()), solid);
        for (size_t i = 0; i < 6; ++i) {
            const size_t j = (i + 1) % 6;
            AddFace({front[j], front[i], back[i], back[j]}, solid);
        }
    }

    AreaVolumeDialogs dialogs;
};

} // namespace

TEST_F(MassTest, TheUnitCubeShowsItsAreaAndVolumeInDrawingUnits)
{
    AddBox(0, 0, 0, 1, 1, 1, 1);
    struct Case {
        double unit;
        const char *area, *volume;
    };
    // Areas are divided by the unit squared and volumes by the unit cubed. For unit 8 that is 6 /
    // 64 = 0.09375, shown as 0.094, and 1 / 512 = 0.00195, shown as 0.002.
    for (const Case& c :
         {Case{1, "6.000", "1.000"}, Case{10, "0.060", "0.001"}, Case{8, "0.094", "0.002"}}) {
        SCOPED_TRACE(c.unit);
        Doc().SetUnitsFactor(c.unit);
        ASSERT_EQ(Measure(10308, Q(0.5, 0, 0)), 1);
        EXPECT_EQ(dialogs.area, c.area);
        EXPECT_EQ(dialogs.volume, c.volume);
    }
    Doc().SetUnitsFactor(1.0);
}

TEST_F(MassTest, AreaMeasuresThePickedEntityAlone)
{
    AddBox(0, 0, 0, 2, 3, 4, 1);
    // The face in z = 0 of 2 x 3; a circle's 36-segment polygon; a loose face.
    ASSERT_EQ(Measure(10307, Q(1, 0, 0)), 1);
    // The pick lies on the edge between the 2 x 3 face and the 2 x 4 face, so either area is
    // right.
    EXPECT_TRUE(dialogs.area == "6.000" || dialogs.area == "8.000") << dialogs.area;
    EXPECT_EQ(dialogs.volume, "");
    std::vector<PointRecord> circle = {Q(100, 0, 0), Q(110, 0, 0), Q(110, 0, 0)};
    ASSERT_EQ(Doc().AddEntityWithPoints(16, circle.data(), 3, ""), 1);
    ASSERT_EQ(Measure(10307, Q(110, 0, 0)), 1);
    char expected[32];
    // The circle has radius 10, and its 36 triangles make 312.567, not the 314.159 of a true
    // circle.
    snprintf(expected, sizeof expected, "%.3f", 0.5 * 36 * 100 * std::sin(M_PI / 18));
    EXPECT_EQ(dialogs.area, expected);
}

TEST_F(MassTest, VolumeOnALooseFaceOrNothingDoesNothing)
{
    AddFace({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 0);
    // The face belongs to solid 0, that is to none, so there is no volume to measure and no dialog
    // comes up.
    EXPECT_EQ(Measure(10308, Q(5, 0, 0)), 0);
    EXPECT_EQ(dialogs.runs, 0);
    Doc().SetEntityCount(0);
    EXPECT_EQ(Measure(10307, Q(5, 0, 0)), 0);
    EXPECT_EQ(dialogs.runs, 0);
}

TEST_F(MassTest, AVolumeDoesNotDependOnWhereTheOriginLies)
{
    struct Case {
        double x, y, z;
    };
    // The origin lies at a corner, outside, far off and, with -5, inside the box. Shares measured
    // from it change with each place, but their sum must stay 10 x 20 x 30 = 6000.
    for (const Case& c :
         {Case{0, 0, 0}, Case{100, 1, 0}, Case{-5000, 3000, 20}, Case{-5, -5, -5}}) {
        SCOPED_TRACE(c.x);
        Doc().SetEntityCount(0);
        Doc().SetPointCount(0);
        AddBox(c.x, c.y, c.z, c.x + 10, c.y + 20, c.z + 30, 1);
        double m[3];
        EXPECT_NEAR(Volume(1, m), 6000, 1e-6);
        EXPECT_NEAR(m[0] / 6000, c.x + 5, 1e-6);
        EXPECT_NEAR(m[1] / 6000, c.y + 10, 1e-6);
        EXPECT_NEAR(m[2] / 6000, c.z + 15, 1e-6);
    }
}

TEST_F(MassTest, VolumesOfBooleanResultsMatchTheClosedCheck)
{
    struct Case {
        uint16_t command;
        double box[6];
    };
    // The first box of the table sticks out through the side x = 10; the last runs from z = -1 to
    // 11 and so passes right through the solid.
    const Case cases[] = {
        {10103, {5, 2, 2, 15, 8, 8}},
        {10104, {5, 2, 2, 15, 8, 8}},
        {10108, {5, 2, 2, 15, 8, 8}},
        {10104, {2, 2, -1, 8, 8, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Doc().SetEntityCount(0);
        Doc().SetPointCount(0);
        AddBox(0, 0, 0, 10, 10, 10, 1);
        AddBox(c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5], 2);
        CTarvSolid worker(Doc());
        ASSERT_EQ(worker.BooleanCommand(c.command, Q(1, 0, 0), Q(2, 0, 0), 1), 1);
        const double closed = ClosedVolume(1);
        // ClosedVolume gives NaN for an open surface. Stopping here tells a result that is not
        // closed from a wrong sum.
        ASSERT_FALSE(std::isnan(closed));
        double m[3];
        EXPECT_NEAR(Volume(1, m), closed, 1e-6);
    }
}

TEST_F(MassTest, CentresOfGravityOfABoxAnLAndALooseFace)
{
    AddBox(0, 0, 0, 10, 10, 10, 1);
    AddL(2);
    // The last 8 entities are the L's two ends and six sides. They move 100 along x, clear of the
    // box, so that a pick meets just one solid.
    for (int32_t e = Doc().GetEntityCount() - 8; e < Doc().GetEntityCount(); ++e) {
        std::vector<PointRecord> pts;
        int n = 0;
        Doc().GetEntityPointList(e, pts, n);
        for (PointRecord& p : pts)
            p.x += 100;
        Doc().PutPoints(Doc().GetEntityFirstPoint(e), n, pts.data());
    }
    AddFace({{200, 0, 0}, {230, 0, 0}, {200, 30, 0}}, 0);
    struct Case {
        PointRecord pick;
        double x, y, z;
    };
    // The L is a 20 x 10 and a 10 x 10 block: (200 * 10 + 100 * 5) / 300 = 25 / 3 in x, and the
    // same in z. The triangle's centre is the mean of its corners.
    const Case cases[] = {
        {Q(5, 0, 0), 5, 5, 5},
        {Q(105, 0, 0), 100 + 25.0 / 3, 5, 25.0 / 3},
        {Q(215, 0, 0), 210, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick.x);
        // The snap overwrites the point it is given, so it gets a copy of the pick.
        PointRecord p = c.pick;
        CTarvSolid worker(Doc());
        ASSERT_EQ(worker.SnapCentreOfGravity(p), 1);
        EXPECT_NEAR(p.x, c.x, 1e-6);
        EXPECT_NEAR(p.y, c.y, 1e-6);
        EXPECT_NEAR(p.z, c.z, 1e-6);
    }
    EXPECT_EQ(dialogs.runs, 0);
    // A loose line has no area and so no centre: the point stays.
    Doc().SetEntityCount(0);
    const PointRecord line[2] = {Q(0, 0, 0), Q(10, 0, 0)};
    ASSERT_EQ(Doc().AddEntityWithPoints(1, line, 2, ""), 1);
    PointRecord p = Q(5, 1, 0);
    CTarvSolid worker(Doc());
    EXPECT_EQ(worker.SnapCentreOfGravity(p), 0);
    EXPECT_EQ(p.y, 1);
}

TEST_F(MassTest, TheObjectSnapsMoveAClickToTheCentreOfGravity)
{
    AddBox(0, 0, 0, 10, 10, 10, 1);
    for (uint16_t snap : {10315, 10380}) {
        PointRecord p = Q(5, 0, 0);
        ASSERT_EQ(ApplyObjectSnap(drawing.View(0), snap, p), 1);
        EXPECT_NEAR(p.x, 5, 1e-6);
        EXPECT_NEAR(p.y, 5, 1e-6);
        EXPECT_NEAR(p.z, 5, 1e-6);
    }
}

// Solids whose faces the ray from a step inside each face judged wrongly: a rounded box
// corner, a plate thinner than the step, a box with a hollow. The dialog shows what the
// closed surface holds.
TEST_F(MassTest, RoundedCornersThinWallsAndHollowsShowTheVolumeTheyHold)
{
    CTarvApp& app = GetTarvApp();
    // These settings belong to the application, not to the fixture, so their values are kept and
    // put back at the end for later tests.
    const double radius = app.FilletCornerRadius;
    const uint8_t inPlane = app.PickInViewPlane;
    struct Case {
        const char* name;
        int build;
        PointRecord pick;
    };
    const Case cases[] = {{"rounded corner", 0, Q(50, 0, 0)},
                          {"plate 0.04 thick", 1, Q(50, 0, 0)},
                          {"hollow box", 2, Q(5, 0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().ResetDrawing();
        Doc().SetUnitsFactor(1.0);
        double exact = 0;
        if (c.build == 0) {
            AddBox(0, 0, 0, 100, 60, 40, 1);
            app.FilletCornerRadius = 10;
            app.PickInViewPlane = 1;
            PointRecord corner = Q(100, 60, 40);
            CTarvFillet fillet(Doc());
            ASSERT_EQ(fillet.FilletCorner(&corner, 1), 1);
            int bad = -1;
            // Its fan's points lie hundredths apart: welded only within round-off.
            exact = ClosedVolume(1, &bad, nullptr, 1e-6);
            ASSERT_EQ(bad, 0);
            // The rounding takes something off the box's 240000, but less than the 10 x 10 x 10
            // cube at the corner.
            EXPECT_LT(exact, 240000);
            EXPECT_GT(exact, 240000 - 1000);
        } else if (c.build == 1) {
            AddBox(0, 0, 0, 100, 60, 0.04, 1);
            exact = 100 * 60 * 0.04;
        } else {
            AddBox(0, 0, 0, 10, 10, 10, 1);
            AddBox(1, 1, 1, 9, 9, 9, 1); // the hollow's walls, however they run
            // The inner box is 8 wide, so 488 remain; adding its volume instead of taking it off
            // would show 1512.
            exact = 1000 - 512;
        }
        ASSERT_EQ(Measure(10308, c.pick), 1);
        // The text has three decimals. Even for the plate's volume of 240 the tolerance is 0.024,
        // far above what rounding takes away.
        EXPECT_NEAR(std::stod(dialogs.volume), exact, exact * 1e-4);
    }
    app.FilletCornerRadius = radius;
    app.PickInViewPlane = inPlane;
}
