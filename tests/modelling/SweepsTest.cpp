// Sweeps, spirals and extrusions: header splitting and repeated rows, caps, solid numbers,
// tapers and per-point scales, repeated path points, mesh sources and refused settings.
#include <gtest/gtest.h>

#include <span>

#include "MeshFixture.h"
#include "doc/CMainFrame.h"
#include "platform/CommandRouting.h"

namespace {

// The tests mark source entities, set step counts, angles or scales in the application or the
// frame's table, and call the mesh builder directly with a list of points. The results are
// compared as rows of entities: a header of type 32 with its row count, followed by rows of type
// 33, with faces of type 31 as caps. Settings must be in place before the builder is called, and
// each extrusion sets the scale table back to one. The last tests go through the command routing
// instead and check when a command may start at all.
class SweepsTest : public MeshTest {
protected:
    // A closed face: the fifth point repeats the first, which is why its rows and caps have five
    // points below.
    int32_t Square(double z = 0.0)
    {
        return Add(31, {P(0, 0, z), P(2, 0, z), P(2, 2, z), P(0, 2, z), P(0, 0, z)});
    }
    // A mesh of three rows of four points in the plane z = 0.
    int32_t Mesh()
    {
        EXPECT_EQ(doc.AddEntityWithPoints(32, nullptr, 3, {}), 1);
        // Taken before the rows are added, while the header is still the last entity.
        const int32_t header = doc.GetEntityCount() - 1;
        for (int r = 0; r < 3; ++r)
            Add(33, {P(0, r), P(1, r), P(2, r), P(3, r)});
        return header;
    }
    // The first two points give a shift of the start, the last two the axis. The builder receives
    // a bare pointer and a count, so the list is first enlarged to the full room it expects.
    int Sweep(std::vector<PointRecord> pts)
    {
        pts.resize(kBuilderPointRoom);
        return Builder().BuildCircularExtrusion(pts.data(), 4);
    }
    // With three points the third alone places the axis, which then runs parallel to z.
    int Sweep3(std::vector<PointRecord> pts)
    {
        pts.resize(kBuilderPointRoom);
        return Builder().BuildCircularExtrusion(pts.data(), 3);
    }
    int Extrude(uint16_t id, std::vector<PointRecord> path)
    {
        return Builder().BuildExtrusion(id, path.data(), int(path.size()));
    }
    // A view of the frame's own table, not a copy: writing through it sets the scales for the next
    // extrusion.
    std::span<float> Scales() { return frame.ExtrudeVaryTable().first(kExtrudeVaryFactors); }
    bool ScalesAllOne()
    {
        for (float s : Scales())
            if (s != 1.0f)
                return false;
        return true;
    }
};

// A sweep of n steps has n + 1 rows, and a header takes at most 200. A further header opens as
// soon as 200 rows are reached and repeats the last one, so 199 steps give 200 and 1, and 250
// steps give 251 rows plus one repeat, 200 and 52. For 1000 steps it is 1001 rows plus five
// repeats, 1006 in all.
TEST_F(SweepsTest, StepsSplitHeadersAndRepeatTheLastRow)
{
    struct Case {
        int steps;
        std::vector<int> headers;
    } cases[] = {
        {20, {21}},
        {199, {200, 1}},
        {200, {200, 2}},
        {250, {200, 52}},
        {1000, {200, 200, 200, 200, 200, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        Fresh();
        Mark(Line(P(10, 0, 0), P(10, 0, 10)));
        GetTarvApp().SelectSweepNCopy = int16_t(c.steps);
        GetTarvApp().SelectSweepAngle = 360.0f;
        ASSERT_EQ(Sweep({P(0, 0), P(0, 0), P(0, 0), P(0, 0, 1)}), 1);
        EXPECT_EQ(Headers(1), c.headers);
        // Each further header starts with the row its predecessor ended with.
        for (int32_t e = 2; e < doc.GetEntityCount(); ++e)
            if (doc.GetEntityType(e) == 32) {
                // The entity before a header is the last row of the previous mesh, the one after
                // it the first row of its own.
                const auto before = Points(e - 1), after = Points(e + 1);
                ASSERT_EQ(before.size(), after.size());
                for (size_t i = 0; i < before.size(); ++i)
                    ExpectNear(after[i], before[i].x, before[i].y, before[i].z);
            }
        EXPECT_TRUE(AllFinite());
        // The last row of a full turn lies on the first.
        const auto last = Points(doc.GetEntityCount() - 1);
        ExpectClose(last[0], 10.0, 0.0, 0.0);
    }
}

// A full turn gets no caps, even with a shift along the way. At 270 degrees without a shift the
// source square itself closes the start, so only the end needs a cap; with a shift the start has
// left the source and needs one too. Four steps give five rows.
TEST_F(SweepsTest, FacesGetCapsAndNewSolidsPolylinesNone)
{
    struct Case {
        float angle;
        PointRecord moved;
        bool start, end;
    } cases[] = {
        {360.0f, P(0, 0), false, false},
        {360.0f, P(0, 0, 3), false, false},
        {270.0f, P(0, 0), false, true},
        {270.0f, P(1, 0), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        Fresh();
        Mark(Square());
        // The open line is swept in the same call, to show that it gets neither caps nor a solid
        // number.
        Mark(Line(P(5, 0), P(6, 0)));
        GetTarvApp().SelectSweepNCopy = 4;
        GetTarvApp().SelectSweepAngle = c.angle;
        ASSERT_EQ(Sweep({P(0, 0), c.moved, P(-5, 0), P(-5, 1)}), 1);
        std::vector<std::string> want;
        if (c.start)
            want.push_back("31:5");
        want.push_back("32:5");
        for (int i = 0; i < 5; ++i)
            want.push_back("33:5");
        if (c.end)
            want.push_back("31:5");
        want.push_back("32:5");
        for (int i = 0; i < 5; ++i)
            want.push_back("33:2");
        EXPECT_EQ(Layout(2), want);
        // The line's mesh is always the last six entities, one header and five rows. What comes
        // before belongs to the square.
        const int faceEntities = int(want.size()) - 6;
        const uint16_t solid = doc.GetEntitySolid(2);
        EXPECT_NE(solid, 0);
        EXPECT_TRUE(doc.IsSolidIdUsed(solid));
        for (int i = 0; i < faceEntities; ++i)
            EXPECT_EQ(doc.GetEntitySolid(2 + i), solid);
        for (int32_t e = 2 + faceEntities; e < doc.GetEntityCount(); ++e)
            EXPECT_EQ(doc.GetEntitySolid(e), 0);
    }
}

TEST_F(SweepsTest, ThreePointsTurnAboutAParallelToZAndSpiralsRise)
{
    Mark(Line(P(10, 0), P(10, 1)));
    GetTarvApp().SelectSweepNCopy = 2;
    GetTarvApp().SelectSweepAngle = 180.0f;
    // Two steps of 90 degrees about the axis through (5, 0) carry (10, 0) to (0, 0).
    ASSERT_EQ(Sweep3({P(0, 0), P(0, 0), P(5, 0)}), 1);
    ExpectClose(Points(doc.GetEntityCount() - 1)[0], 0.0, 0.0, 0.0);

    Fresh();
    Mark(Line(P(10, 0), P(10, 1)));
    CTarvApp& app = GetTarvApp();
    app.SelectSpiralNCopy = 4;
    app.SelectSpiralAngle = 720.0f;
    app.SelectSpiralOffset = 40.0f;
    std::vector<PointRecord> pts = {P(0, 0), P(0, 0), P(0, 0), P(0, 0, 1)};
    pts.resize(kBuilderPointRoom);
    ASSERT_EQ(Builder().BuildSpiralExtrusion(pts.data(), 4), 1);
    EXPECT_EQ(Headers(1), std::vector<int>{5});
    // Angle and offset are totals for the whole spiral: 720 degrees in four steps is half a turn
    // each, so x alternates between 10 and -10, and 40 units of offset lift each row by 10.
    for (int k = 0; k <= 4; ++k)
        ExpectClose(Points(2 + k)[0], k % 2 == 0 ? 10.0 : -10.0, 0.0, 10.0 * k);
}

// A refused count must leave the drawing as it was, not half built. The accepted ones include 199
// and 200, on both sides of the change to a second header.
TEST_F(SweepsTest, StepSettingsBelowOneAreRefused)
{
    struct Case {
        int steps;
        int result;
    } cases[] = {{0, 0}, {-1, 0}, {199, 1}, {200, 1}, {1000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        for (uint16_t id : {10135, 10136}) {
            Fresh();
            Mark(Square());
            const int32_t entities = doc.GetEntityCount();
            CTarvApp& app = GetTarvApp();
            // Both settings get the count, since the sweep and the spiral each read their own.
            app.SelectSweepNCopy = app.SelectSpiralNCopy = int16_t(c.steps);
            std::vector<PointRecord> pts = {P(0, 0), P(1, 0), P(-5, 0), P(-5, 1)};
            pts.resize(kBuilderPointRoom);
            const int r = id == 10136 ? Builder().BuildCircularExtrusion(pts.data(), 4)
                                      : Builder().BuildSpiralExtrusion(pts.data(), 4);
            EXPECT_EQ(r, c.result);
            if (r == 0) {
                EXPECT_EQ(doc.GetEntityCount(), entities);
            } else {
                Headers(entities);
            }
            EXPECT_TRUE(AllFinite());
        }
    }
    // Wrong point counts.
    std::vector<PointRecord> pts(kBuilderPointRoom);
    EXPECT_EQ(Builder().BuildCircularExtrusion(pts.data(), 2), 0);
    // Five points are refused although the 20 steps would be valid.
    EXPECT_EQ(Builder().SweepSelection(pts.data(), 5, 20, 1.0f, 0.0), 0);
}

// The single scale belongs to the end of the path, and the points between are interpolated. Three
// path points give 1, 0.75 and 0.5, so the corner at x 2 moves to 2, 1.5 and 1. The end face
// follows the rows and has the size of the last one.
TEST_F(SweepsTest, ExtrudeTapersLinearlyToTheEndFace)
{
    Mark(Square());
    GetTarvApp().ResetExtrudeVaryTable(0.5f); // what the pane's single scale leaves
    ASSERT_EQ(Extrude(10151, {P(0, 0, 0), P(0, 0, 5), P(0, 0, 10)}), 1);
    EXPECT_EQ(Layout(1), (std::vector<std::string>{"32:3", "33:5", "33:5", "33:5", "31:5"}));
    ExpectNear(Points(2)[1], 2.0, 0.0, 0.0);
    ExpectNear(Points(3)[1], 1.5, 0.0, 5.0);
    ExpectNear(Points(4)[2], 1.0, 1.0, 10.0);
    ExpectNear(Points(5)[1], 1.0, 0.0, 10.0);
    const uint16_t solid = doc.GetEntitySolid(1);
    EXPECT_NE(solid, 0);
    EXPECT_EQ(doc.GetEntitySolid(5), solid);
    EXPECT_TRUE(ScalesAllOne());
}

// The first path point always keeps scale 1, so factor 0 belongs to the second point and factor 1
// to the third. Factor 2 takes the corner (2, 2) to (4, 4). Factor 0 draws the last row together
// into a single point, which leaves no area for an end face.
TEST_F(SweepsTest, ExtrudeVaryTakesEachPointsScaleAndAZeroEndHasNoFace)
{
    Mark(Square());
    Scales()[0] = 2.0f;
    Scales()[1] = 0.0f;
    ASSERT_EQ(Extrude(10152, {P(0, 0, 0), P(0, 0, 5), P(0, 0, 10)}), 1);
    EXPECT_EQ(Layout(1), (std::vector<std::string>{"32:3", "33:5", "33:5", "33:5"}));
    ExpectNear(Points(3)[2], 4.0, 4.0, 5.0);
    for (const PointRecord& p : Points(4))
        ExpectNear(p, 0.0, 0.0, 10.0);
    EXPECT_TRUE(ScalesAllOne());
}

// The third path point equals the second. At the same scale it would give an identical row and is
// dropped, so the header must say 3 and not 4. At scale 0.5 it is a step in size at the same
// height and keeps its row.
TEST_F(SweepsTest, RepeatedPathPointsAddNoRowAndTheHeaderCountsWhatFollows)
{
    struct Case {
        uint16_t id;
        float scaleAtRepeat;
        int rows;
    } cases[] = {{10151, 1.0f, 3}, {10152, 1.0f, 3}, {10152, 0.5f, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        Fresh();
        Mark(Line(P(0, 0), P(1, 0)));
        GetTarvApp().ResetExtrudeVaryTable(1.0f);
        Scales()[1] = c.scaleAtRepeat;
        // The last point gets the same factor, so that the size changes only at the repeat.
        Scales()[2] = c.scaleAtRepeat;
        ASSERT_EQ(Extrude(c.id, {P(0, 0, 0), P(0, 0, 5), P(0, 0, 5), P(0, 0, 10)}), 1);
        EXPECT_EQ(Headers(1), std::vector<int>{c.rows});
        EXPECT_EQ(doc.GetEntitySolid(1), 0);
    }
}

// The four sides come from the first row, the first column, the last row and the last column. That
// is why rows of four points alternate with rows of three in the expected list. Each side has two
// rows, one per path point, and the copy at the end repeats all three source rows.
TEST_F(SweepsTest, AMeshSourceGetsFourSideMeshesAndAnEndCopy)
{
    Mark(Mesh());
    const int32_t first = doc.GetEntityCount();
    ASSERT_EQ(Extrude(10151, {P(0, 0, 0), P(0, 0, 4)}), 1);
    EXPECT_EQ(Layout(first), (std::vector<std::string>{
                                 "32:2", "33:4", "33:4", "32:2", "33:3", "33:3", "32:2", "33:4",
                                 "33:4", "32:2", "33:3", "33:3", "32:3", "33:4", "33:4", "33:4"}));
    // The first column and the last row moved along the path; the end copy at the path's end.
    ExpectNear(Points(first + 5)[2], 0.0, 2.0, 4.0);
    ExpectNear(Points(first + 8)[3], 3.0, 2.0, 4.0);
    ExpectNear(Points(first + 11)[0], 3.0, 0.0, 4.0);
    ExpectNear(Points(first + 15)[3], 3.0, 2.0, 4.0);
    const uint16_t solid = doc.GetEntitySolid(first);
    EXPECT_NE(solid, 0);
    // Sides and end copy form one closed body and so share one number.
    for (int32_t e = first; e < doc.GetEntityCount(); ++e)
        EXPECT_EQ(doc.GetEntitySolid(e), solid);
}

TEST_F(SweepsTest, EveryExtrusionLeavesTheScalesAtOne)
{
    Mark(Square());
    for (float& s : Scales())
        s = 3.0f;
    // A path of one point is refused, and the scales go back to one on this way out as well.
    // Otherwise old factors would spoil the next extrusion.
    EXPECT_EQ(Extrude(10152, {P(0, 0, 0)}), 0);
    EXPECT_TRUE(ScalesAllOne());
    EXPECT_EQ(doc.GetEntityCount(), 1);
    Scales()[0] = 0.25f;
    EXPECT_EQ(Extrude(10151, {P(0, 0, 0), P(0, 0, 1)}), 1);
    EXPECT_TRUE(ScalesAllOne());
    EXPECT_TRUE(AllFinite());
}

TEST_F(SweepsTest, ExtrudeVaryStartsOnlyWithASelectionAndResetsTheScales)
{
    Scales()[3] = 9.0f;
    // The message counts as handled although nothing starts, and a refused start must not touch
    // the scales.
    EXPECT_TRUE(doc.OnCmdMsg(10152, 0));
    EXPECT_NE(doc.GetRunningCommand(), 10152);
    EXPECT_EQ(Scales()[3], 9.0f);
    Mark(Square());
    EXPECT_TRUE(doc.OnCmdMsg(10152, 0));
    EXPECT_EQ(doc.GetRunningCommand(), 10152);
    // The 9 left in the table is gone once the command really starts, so the extrusion begins with
    // fresh scales.
    EXPECT_TRUE(ScalesAllOne());
    EndCommand(0, EndDropLevel, 0, doc);
}

} // namespace

namespace {

class MeshCommandMapTest : public MeshTest {};

// The marked-entity commands start and enable only with a selection, the curve commands only
// with something in the drawing.
TEST_F(MeshCommandMapTest, HandlersStartAndUpdatesEnableByWhatTheDrawingHolds)
{
    const uint16_t marked[] = {10134, 10135, 10136, 10151, 10152, 10159, 10160, 10161};
    const uint16_t curves[] = {10199, 10200, 10201, 10205};
    // Asks for the menu state of one command. The update must be answered even if the answer is
    // disabled, hence the check inside.
    auto enabled = [&](uint16_t id) {
        CCmdUI ui;
        ui.id = id;
        EXPECT_TRUE(doc.OnUpdateCmdMsg(ui)) << id;
        return ui.enabled;
    };
    for (uint16_t id : marked)
        EXPECT_FALSE(enabled(id)) << id;
    for (uint16_t id : curves)
        EXPECT_FALSE(enabled(id)) << id;
    // With an unmarked line in the drawing the two lists differ: the curve commands are free, the
    // others still wait for a mark.
    const int32_t line = Line(P(0, 0), P(1, 0));
    for (uint16_t id : marked) {
        EXPECT_FALSE(enabled(id)) << id;
        EXPECT_TRUE(doc.OnCmdMsg(id, 0));
        EXPECT_NE(doc.GetRunningCommand(), id);
    }
    for (uint16_t id : curves) {
        EXPECT_TRUE(enabled(id)) << id;
        EXPECT_TRUE(doc.OnCmdMsg(id, 0));
        EXPECT_EQ(doc.GetRunningCommand(), id);
        // Ended at once, so that the next check does not find this command still running.
        EndCommand(0, EndDropLevel, 0, doc);
    }
    Mark(line);
    for (uint16_t id : marked) {
        EXPECT_TRUE(enabled(id)) << id;
        EXPECT_TRUE(doc.OnCmdMsg(id, 0));
        EXPECT_EQ(doc.GetRunningCommand(), id);
        EndCommand(0, EndDropLevel, 0, doc);
    }
}

} // namespace
