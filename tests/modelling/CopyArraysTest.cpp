// Circular copies and copy arrays: positions, rises, arcs that keep their direction, group
// numbers per copy, skipped first copies, counts of the arrays and refused counts.
#include <gtest/gtest.h>

#include "MeshFixture.h"
#include "display/Conics.h"
#include "geometry/Kernel.h"

namespace {

// Checks circular copies, copy arrays and sweeps by marking source entities, running a builder and
// reading the new entities from the end of the document. Copies are appended behind the sources,
// so their indexes and order are predictable, and Starts turns them into a list of positions.
// Counts, angles and rises come from the shared application settings, which must be set before the
// builder runs. Later fixtures reach the same builders through the point dispatcher and check
// failed steps and Undo.
class CopyArraysTest : public MeshTest {
protected:
    int Circ(std::vector<PointRecord> pts)
    {
        // The true count is taken before the buffer is enlarged, so the padding is not mistaken
        // for entered points.
        const int n = int(pts.size());
        pts.resize(kBuilderPointRoom);
        return Builder().BuildCircularCopies(pts.data(), n);
    }
    int Repeat(uint16_t id, std::vector<PointRecord> pts)
    {
        return Builder().BuildCopyArray(id, pts.data(), int(pts.size()));
    }
    // The first point of every entity from first on.
    std::vector<PointRecord> Starts(int32_t first) const
    {
        // Reading starts at the first index behind the sources. The list is empty if nothing was
        // added.
        std::vector<PointRecord> out;
        for (int32_t e = first; e < doc.GetEntityCount(); ++e)
            out.push_back(Points(e)[0]);
        return out;
    }
};

TEST_F(CopyArraysTest, CircularPositionsAnglesAndRises)
{
    // The flat full turn divides by n, 360 / 4 = 90, because its end would fall on its start. The
    // other two divide by n - 1: 90 / 3 = 30 degrees, and 360 / 3 = 120 degrees with a rise of 30
    // / 3 = 10. A first copy that would land on the source is left out, which gives three entries
    // in the first case and four in the others.
    struct Case {
        const char* name;
        int n;
        float angle, offset;
        PointRecord copy;
        std::vector<double> degrees, rises;
    } cases[] = {
        // The sources stand at the first position.
        {"full turn", 4, 360.0f, 0.0f, P(10, 0), {90, 180, 270}, {0, 0, 0}},
        // The first copy point's own rise is not applied.
        {"quarter", 4, 90.0f, 0.0f, P(10, 0, 5), {0, 30, 60, 90}, {0, 0, 0, 0}},
        {"rising", 4, 360.0f, 30.0f, P(10, 0, 1), {0, 120, 240, 360}, {0, 10, 20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Mark(Line(P(10, 0), P(11, 0)));
        CTarvApp& app = GetTarvApp();
        app.SelectCircNCopy = int16_t(c.n);
        app.SelectCircAngle = c.angle;
        app.SelectCircOffset = c.offset;
        // The points are the reference point, the first copy's position, and two points of the
        // axis, here the z axis.
        ASSERT_EQ(Circ({P(10, 0), c.copy, P(0, 0), P(0, 0, 1)}), 1);
        const auto starts = Starts(1);
        ASSERT_EQ(starts.size(), c.degrees.size());
        for (size_t i = 0; i < starts.size(); ++i) {
            const double a = c.degrees[i] * kPi / 180.0;
            ExpectClose(starts[i], 10 * std::cos(a), 10 * std::sin(a), c.rises[i]);
        }
    }
}

TEST_F(CopyArraysTest, CopiedArcRunsTheWayItsSourceRuns)
{
    // Half a turn about the x axis flips the arc's plane.
    const int32_t arc = Add(16, {P(0, 5), P(3, 5), P(0, 8), P(1, 6)});
    Mark(arc);
    CTarvApp& app = GetTarvApp();
    app.SelectCircNCopy = 2;
    app.SelectCircAngle = 360.0f;
    app.SelectCircOffset = 0.0f;
    // Two positions on a full turn are 180 degrees apart. The first coincides with the source and
    // is skipped, so one copy remains.
    ASSERT_EQ(Circ({P(0, 0), P(0, 0), P(0, 0), P(1, 0)}), 1);
    ASSERT_EQ(doc.GetEntityCount(), 2);
    std::vector<PointRecord> source = Points(arc), copy = Points(1);
    TessellateArc(source, kArcStepsPerHalfTurn, &views[0]);
    TessellateArc(copy, kArcStepsPerHalfTurn, &views[0]);
    // The copy covers the turned source's quarter, not the rest of the circle, whichever
    // end its definition starts from.
    ASSERT_EQ(copy.size(), source.size());
    // The source's ends differ in y, 5 and 8, so comparing y alone tells which end the copy starts
    // from.
    const bool reversed = std::fabs(copy[0].y + source.back().y) < 1e-6;
    for (size_t i = 0; i < copy.size(); ++i) {
        SCOPED_TRACE(i);
        const PointRecord& s = reversed ? source[source.size() - 1 - i] : source[i];
        // Half a turn about the x axis keeps x and negates y and z.
        EXPECT_NEAR(copy[i].x, s.x, 1e-6);
        EXPECT_NEAR(copy[i].y, -s.y, 1e-6);
        EXPECT_NEAR(copy[i].z, -s.z, 1e-6);
    }
}

TEST_F(CopyArraysTest, GroupsAndSolidsAreRenumberedPerCopy)
{
    const int32_t a = Line(P(0, 0), P(1, 0)), b = Line(P(0, 1), P(1, 1));
    for (int32_t e : {a, b}) {
        doc.SetEntityGroup(e, 5);
        doc.SetEntitySolid(e, 7);
        doc.SetEntityColor(e, 0x020000FF);
        Mark(e);
    }
    // The numbers were put on the entities directly, so the document is also told that 5 and 7 are
    // taken before new ones are drawn.
    doc.UseGroupId(5);
    doc.UseSolidId(7);
    GetTarvApp().Repeat1NCopy = 2;
    ASSERT_EQ(Repeat(10159, {P(0, 0), P(10, 0), P(20, 0)}), 1);
    ASSERT_EQ(doc.GetEntityCount(), 6);
    std::vector<uint16_t> groups;
    for (int copy = 0; copy < 2; ++copy) {
        // Copies are stored as whole sets, so entities 2 and 3 form the first copy and 4 and 5 the
        // second. Members of a set share a new number, and the two sets must not share one.
        const int32_t e = 2 + 2 * copy;
        EXPECT_EQ(doc.GetEntityGroup(e), doc.GetEntityGroup(e + 1));
        EXPECT_EQ(doc.GetEntitySolid(e), doc.GetEntitySolid(e + 1));
        EXPECT_NE(doc.GetEntityGroup(e), 5);
        EXPECT_NE(doc.GetEntitySolid(e), 7);
        EXPECT_EQ(doc.GetEntityColor(e), 0x020000FFu);
        groups.push_back(doc.GetEntityGroup(e));
    }
    EXPECT_NE(groups[0], groups[1]);
}

TEST_F(CopyArraysTest, ArraysPlaceTheirCopiesAndSkipACopyOnTheSource)
{
    // The first offset is the second point minus the first, and later steps are measured from the
    // second point. With 0, 10 and 20 the copies stand at 10, 20 and 30. With the second point on
    // the first, the copy at offset 0 is dropped, so counts of 2 by 3 give five copies and 2 by 2
    // by 2 give seven. The first direction runs fastest.
    struct Case {
        const char* name;
        uint16_t id;
        std::vector<PointRecord> pts;
        std::vector<int16_t> counts;
        std::vector<PointRecord> offsets;
    } cases[] = {
        {"Repeat1 F apart",
         10159,
         {P(0, 0), P(10, 0), P(20, 0)},
         {3},
         {P(10, 0), P(20, 0), P(30, 0)}},
        {"Repeat1 F on R", 10159, {P(0, 0), P(0, 0), P(10, 0)}, {3}, {P(10, 0), P(20, 0)}},
        {"Repeat2 F apart",
         10160,
         {P(0, 0), P(10, 0), P(20, 0), P(10, 5)},
         {2, 3},
         {P(10, 0), P(20, 0), P(10, 5), P(20, 5), P(10, 10), P(20, 10)}},
        {"Repeat2 F on R",
         10160,
         {P(0, 0), P(0, 0), P(10, 0), P(0, 5)},
         {2, 3},
         {P(10, 0), P(0, 5), P(10, 5), P(0, 10), P(10, 10)}},
        {"Repeat3 F on R",
         10161,
         {P(0, 0), P(0, 0), P(10, 0), P(0, 5), P(0, 0, 2)},
         {2, 2, 2},
         {P(10, 0), P(0, 5), P(10, 5), P(0, 0, 2), P(10, 0, 2), P(0, 5, 2), P(10, 5, 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // An unmarked entity between two marked ones is never copied.
        Mark(Line(P(0, 0), P(1, 0)));
        Line(P(50, 50), P(51, 50));
        Mark(Line(P(0, 1), P(1, 1)));
        CTarvApp& app = GetTarvApp();
        app.Repeat1NCopy = c.counts[0];
        for (size_t i = 0; i < c.counts.size() && c.id == 10160; ++i)
            app.Repeat2NCopy[i] = c.counts[i];
        for (size_t i = 0; i < c.counts.size() && c.id == 10161; ++i)
            app.Repeat3NCopy[i] = c.counts[i];
        ASSERT_EQ(Repeat(c.id, c.pts), 1);
        // Three entities exist before the command, so copies begin at index 3. Each offset
        // contributes two, one for either marked line, the second starting 1 higher in y.
        const auto starts = Starts(3);
        ASSERT_EQ(starts.size(), 2 * c.offsets.size());
        for (size_t i = 0; i < c.offsets.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectNear(starts[2 * i], c.offsets[i].x, c.offsets[i].y, c.offsets[i].z);
            ExpectNear(starts[2 * i + 1], c.offsets[i].x, c.offsets[i].y + 1, c.offsets[i].z);
        }
    }
}

TEST_F(CopyArraysTest, CountSettingsGiveCopiesOrACleanZero)
{
    // Zero and negative counts must be refused without adding anything, while large ones must be
    // carried out in full.
    struct Case {
        int16_t n;
        int result;
    } cases[] = {{0, 0}, {-1, 0}, {199, 1}, {200, 1}, {1000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        for (uint16_t id : {10134, 10159, 10160, 10161}) {
            SCOPED_TRACE(id);
            Fresh();
            Mark(Line(P(10, 0), P(11, 0)));
            CTarvApp& app = GetTarvApp();
            app.SelectCircNCopy = app.Repeat1NCopy = c.n;
            app.Repeat2NCopy[0] = c.n;
            app.Repeat2NCopy[1] = 2;
            app.Repeat3NCopy[0] = c.n;
            app.Repeat3NCopy[1] = app.Repeat3NCopy[2] = 2;
            app.SelectCircAngle = 360.0f;
            const std::vector<PointRecord> pts = {P(0, 0), P(1, 0), P(2, 0), P(0, 3), P(0, 0, 4)};
            const int r =
                id == 10134 ? Circ({P(10, 0), P(10, 0), P(0, 0), P(0, 0, 1)}) : Repeat(id, pts);
            EXPECT_EQ(r, c.result);
            // The further directions have a count of 2, so one step in the first direction stands
            // for 2 or 4 copies. With n = 1000, command 10161 must add 4000. The circular copy
            // loses the one on its source, hence n - 1.
            const int per = id == 10160 ? 2 : id == 10161 ? 4 : 1;
            const int expected = id == 10134 ? c.n - 1 : c.n * per;
            EXPECT_EQ(doc.GetEntityCount(), 1 + (r ? expected : 0));
            EXPECT_TRUE(AllFinite());
        }
    }
    std::vector<PointRecord> few(kBuilderPointRoom);
    // One point fewer than these commands need: the circular copy is given 2, and the arrays 3 and
    // 4 where they take 4 and 5.
    EXPECT_EQ(Builder().BuildCircularCopies(few.data(), 2), 0);
    EXPECT_EQ(Builder().BuildCopyArray(10160, few.data(), 3), 0);
    EXPECT_EQ(Builder().BuildCopyArray(10161, few.data(), 4), 0);
}

} // namespace

namespace {

class PointRowsTest : public MeshTest {};

// The point dispatcher reaches each builder of these commands; a failed step adds nothing.
TEST_F(PointRowsTest, EachRowReachesItsBuilder)
{
    struct Case {
        uint16_t id;
        std::vector<PointRecord> points;
        int added; // entities the step adds, 0 when it fails
    } cases[] = {
        {10134, {P(10, 0), P(10, 0), P(0, 0)}, 1},
        {10135, {P(0, 0), P(0, 0), P(0, 0)}, 22},
        {10136, {P(0, 0), P(0, 0), P(0, 0), P(0, 0, 1)}, 22},
        {10136, {P(0, 0), P(0, 0)}, 0},
        {10151, {P(0, 0), P(0, 0, 1)}, 3},
        {10152, {P(0, 0)}, 0},
        {10159, {P(0, 0), P(0, 5), P(0, 10)}, 2},
        {10160, {P(0, 0), P(0, 5), P(0, 10), P(5, 5)}, 4},
        {10161, {P(0, 0), P(0, 5), P(0, 10), P(5, 5), P(0, 5, 5)}, 8},
        {10205, {P(10, 5), P(40, 40), P(10, 20)}, 0},
    };
    // These settings determine the added counts in the table: two positions on a circle less the
    // one on the source give 1, and arrays of 2, 2 by 2 and 2 by 2 by 2 give 2, 4 and 8.
    CTarvApp& app = GetTarvApp();
    app.SelectCircNCopy = 2;
    app.SelectCircAngle = app.SelectSweepAngle = app.SelectSpiralAngle = 360.0f;
    app.SelectSweepNCopy = app.SelectSpiralNCopy = 20;
    app.Repeat1NCopy = app.Repeat2NCopy[0] = app.Repeat2NCopy[1] = 2;
    app.Repeat3NCopy[0] = app.Repeat3NCopy[1] = app.Repeat3NCopy[2] = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Fresh();
        Mark(Line(P(10, 0), P(10, 1)));
        // Counted after the source line is drawn and compared after the command has ended, so the
        // difference is what the command left behind.
        const int32_t entities = doc.GetEntityCount(), points = doc.GetPointCount();
        Start(c.id, StartNoPane);
        for (const PointRecord& p : c.points)
            doc.AddLevelPoint(p);
        EXPECT_EQ(ExecutePointCommand(c.id, doc), c.added > 0 ? 1 : 0);
        EndCommand(0, EndDropLevel, 0, doc);
        EXPECT_EQ(doc.GetEntityCount(), entities + c.added);
        if (c.added == 0) {
            // A refused step must not leave loose points behind either, which the entity count
            // alone would not show.
            EXPECT_EQ(doc.GetPointCount(), points);
        }
    }
}

} // namespace

namespace {

class SweepUndoTest : public MeshTest {};

// Undo takes the sweep away and leaves its profile.
TEST_F(SweepUndoTest, UndoLeavesTheProfile)
{
    // A full circle of radius 2 around (10, 0). Its fourth point lies above the centre, which
    // stands the profile upright in the xz plane.
    const int32_t circle = Add(16, {P(10, 0), P(12, 0), P(12, 0), P(10, 0, 1)});
    doc.SetEntityUndoLevel(circle, 1); // as the command that drew it left it
    Mark(circle);
    Start(10136, StartNoPane);
    for (const PointRecord& p : {P(0, 0), P(0, 0), P(0, 0)})
        doc.AddLevelPoint(p);
    ASSERT_EQ(ExecutePointCommand(10136, doc), 1);
    EndCommand(0, EndDropLevel, 0, doc);
    ASSERT_GT(doc.GetEntityCount(), 2);
    ASSERT_EQ(Run(57643), 1);
    // Undone entities can stay in the store with flags of 0xFE, so live ones are counted by flag
    // instead of by the entity count.
    int live = 0;
    for (int32_t e = 0; e < doc.GetEntityCount(); ++e)
        live += doc.GetEntityFlags(e) != 0xFE ? 1 : 0;
    EXPECT_EQ(live, 1);
    EXPECT_EQ(doc.GetEntityType(0), 16);
    EXPECT_NE(doc.GetEntityFlags(0), 0xFE);
}

} // namespace
