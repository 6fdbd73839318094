// Selecting by point and by window: Shift and Ctrl clicks, groups taken whole or not at all,
// groups, solids and meshes in screen and world windows, Ctrl windows, texts crossed through
// their box, rectangle edges, mesh rows, locked layers, the reference point after a selection.
#include "EditFixture.h"

namespace {

// Each test builds a few lines, texts or meshes, plays a pick or window command on them through
// Run and then reads the marks back from the document. Click and Window pass the modifier bits on
// in arg: 4 adds and toggles, 8 lets a window take what it merely crosses, and 0 starts a new
// selection. Tests with several cases call Fresh before each one, so entity numbers begin at 0
// again. SelectWithPointer is application-wide and decides between screen and world windows, so
// the tests that change it set it again at their end.
class SelectionTest : public EditTest {
protected:
    int Click(const PointRecord& p, uint32_t arg = 0) { return Run(10157, {p}, arg); }
    int Window(const PointRecord& a, const PointRecord& b, uint32_t arg = 0)
    {
        return Run(10158, {a, b}, arg);
    }
    void Group(std::initializer_list<int32_t> members, uint16_t group)
    {
        doc.UseGroupId(group);
        for (int32_t e : members)
            doc.SetEntityGroup(e, group);
    }
};

// Both clicks at height 1 miss their line by one unit and still hit. With Shift a second line
// joins the first, and the same Shift click on a marked line takes only that line out again, so
// the count goes 1, 2, 1.
TEST_F(SelectionTest, ShiftClicksAddToggleAndClear)
{
    const int32_t a = Line(P(-40, 0), P(-20, 0));
    const int32_t b = Line(P(20, 0), P(40, 0));
    Click(P(-30, 1));
    EXPECT_TRUE(Marked(a));
    EXPECT_FALSE(Marked(b));
    Click(P(30, 1), 4);
    EXPECT_TRUE(Marked(a));
    EXPECT_TRUE(Marked(b));
    EXPECT_EQ(doc.GetMarkedCount(), 2);
    Click(P(-30, 1), 4);
    EXPECT_FALSE(Marked(a));
    EXPECT_TRUE(Marked(b));
    EXPECT_EQ(doc.GetMarkedCount(), 1);
    // Empty space (farther than the pick's 20 units) clears everything, Shift or not.
    Click(P(0, 50), 4);
    EXPECT_FALSE(Marked(b));
    EXPECT_EQ(doc.GetMarkedCount(), 0);
    EXPECT_EQ(doc.GetReferencePoints().count, 0);
}

// A plain click leaves the clicked point itself, (-30, 1), not the nearest point on the line. The
// Shift click at (30, 1) adds a line but must not move that point.
TEST_F(SelectionTest, ReferencePointFollowsFreshSelectionsOnly)
{
    Line(P(-40, 0), P(-20, 0));
    Line(P(20, 0), P(40, 0));
    Click(P(-30, 1));
    ASSERT_EQ(doc.GetReferencePoints().count, 1);
    ExpectNear(doc.GetReferencePoints().points[0], -30, 1, 0);
    Click(P(30, 1), 4);
    ExpectNear(doc.GetReferencePoints().points[0], -30, 1, 0);
    Window(P(10, -10), P(50, 10));
    ASSERT_EQ(doc.GetReferencePoints().count, 1);
    // A window has no single clicked point. (30, 0) is the middle of the window from (10, -10) to
    // (50, 10) and also the middle of the line inside it.
    ExpectNear(doc.GetReferencePoints().points[0], 30, 0, 0);
    // A window that marks nothing leaves no reference point.
    Window(P(-5, 30), P(5, 40));
    EXPECT_EQ(doc.GetMarkedCount(), 0);
    EXPECT_EQ(doc.GetReferencePoints().count, 0);
}

// With arg 0 every member must lie inside, so the window from x -45 to -15 holds the first line
// completely and still marks neither. With arg 8 one touched member is enough: x -35 to -25 cuts
// only the first line, yet both become marked.
TEST_F(SelectionTest, GroupsAreTakenWholeOrNotAtAll)
{
    struct Case {
        const char* name;
        PointRecord a, b;
        uint32_t arg;
        bool marked;
    } cases[] = {
        {"window over one member", P(-45, -5), P(-15, 5), 0, false},
        {"window over both", P(-45, -5), P(45, 5), 0, true},
        {"crossing one member", P(-35, -5), P(-25, 5), 8, true},
        {"crossing nothing", P(-5, -5), P(5, 5), 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const int32_t a = Line(P(-40, 0), P(-20, 0));
        const int32_t b = Line(P(20, 0), P(40, 0));
        Group({a, b}, 3);
        Window(c.a, c.b, c.arg);
        EXPECT_EQ(Marked(a), c.marked);
        EXPECT_EQ(Marked(b), c.marked);
        // The visited bit never outlives the window.
        EXPECT_EQ(doc.GetEntityFlags(a) & 0x40, 0);
        EXPECT_EQ(doc.GetEntityFlags(b) & 0x40, 0);
    }
}

// The text's box runs from (0, 0) to (20, 5). The window covers x 5 to 8 and holds none of the
// four corners, so only a test against the box itself can find it. For lines, a containing window
// includes its own edges: an end at x 10 fits a window ending at 10, one at 11 does not. A line of
// zero length lying exactly on the edge does not count as crossed.
TEST_F(SelectionTest, TextCrossedThroughItsBoxAndRectangleEdges)
{
    struct Case {
        const char* name;
        uint16_t type;
        std::vector<PointRecord> points;
        PointRecord a, b;
        uint32_t arg;
        bool marked;
    } cases[] = {
        {"text crossed", 3, {P(0, 0), P(20, 0), P(0, 5), P(20, 5)}, P(5, -10), P(8, 20), 8, true},
        {"point on the edge", 1, {P(10, 0), P(10, 0)}, P(10, -5), P(20, 5), 8, false},
        {"box on the edges", 1, {P(0, 0), P(10, 0)}, P(0, -5), P(10, 5), 0, true},
        {"box past an edge", 1, {P(0, 0), P(11, 0)}, P(0, -5), P(10, 5), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // The add call reports success and not an index, so the new entity's number is taken from
        // the count. The -1 makes the assertion below stop the test before a missing entity is
        // asked for its mark.
        const int32_t e = doc.AddEntityWithPoints(c.type, c.points.data(), int(c.points.size()),
                                                  c.type == 3 ? "Hallo" : "")
                              ? doc.GetEntityCount() - 1
                              : -1;
        ASSERT_GE(e, 0);
        Window(c.a, c.b, c.arg);
        EXPECT_EQ(Marked(e), c.marked);
    }
}

TEST_F(SelectionTest, ClickOnAMeshRowTakesTheWholeMesh)
{
    // The header of type 32 carries the number of rows, here 2, where other entities carry their
    // points. The rows of type 33 have to follow it directly.
    ASSERT_EQ(doc.AddEntityWithPoints(32, nullptr, 2, {}), 1);
    Add(33, {P(0, 0), P(10, 0), P(20, 0)});
    Add(33, {P(0, 10), P(10, 10), P(20, 10)});
    const int32_t other = Line(P(-40, -40), P(-30, -40));
    Click(P(10, 10));
    EXPECT_TRUE(Marked(0));
    EXPECT_TRUE(Marked(1));
    EXPECT_TRUE(Marked(2));
    EXPECT_FALSE(Marked(other));
    // Header and rows all carry the mark, but the mesh counts as one selected object, not three.
    EXPECT_EQ(doc.GetMarkedCount(), 1);
}

TEST_F(SelectionTest, LockedMemberKeepsTheGroupUnmarked)
{
    const int32_t a = Line(P(-40, 0), P(-20, 0));
    const int32_t b = Line(P(20, 0), P(40, 0));
    Group({a, b}, 4);
    // Layer 9 gets only the in-use and visible flags, which makes it a layer that can be seen but
    // not selected from.
    doc.SetLayerFlags(9, kLayerInUse | kLayerVisible);
    doc.SetEntityLayer(b, 9);
    // The click lands on the first line, whose own layer is untouched. It stays unmarked because
    // its partner cannot be marked, and a group is never split.
    Click(P(-30, 0));
    EXPECT_FALSE(Marked(a));
    EXPECT_FALSE(Marked(b));
    // The crossing window covers both lines, so here too only the locked layer can be the cause.
    Window(P(-50, -5), P(50, 5), 8);
    EXPECT_FALSE(Marked(a));
    EXPECT_FALSE(Marked(b));
}

// The two lines lie at different heights, y 0 and y 10, and on opposite sides of x 0, so a half
// window holds exactly one of them. The mesh has its rows at the same two heights, so a window
// from y -5 to 5, or from 5 to 15, holds one full row and must still refuse the mesh.
TEST_F(SelectionTest, WindowsTakeGroupsSolidsAndMeshesByTheirWholeBox)
{
    enum Kind { kGroup, kSolid, kMesh };
    struct Case {
        const char* name;
        Kind kind;
        int16_t withPointer; // 1 a screen rectangle, 0 a box in the world
        PointRecord a, b;
        bool marked;
    } cases[] = {
        {"group, screen, whole", kGroup, 1, P(-45, -5), P(45, 15), true},
        {"group, screen, half", kGroup, 1, P(-45, -5), P(0, 15), false},
        {"group, world, whole", kGroup, 0, P(-45, -5), P(45, 15), true},
        {"group, world, half", kGroup, 0, P(-45, -5), P(0, 15), false},
        {"solid, screen, whole", kSolid, 1, P(-45, -5), P(45, 15), true},
        {"solid, world, half", kSolid, 0, P(0, -5), P(45, 15), false},
        {"solid, world, whole", kSolid, 0, P(-45, -5), P(45, 15), true},
        {"mesh, screen, whole", kMesh, 1, P(-45, -5), P(45, 15), true},
        {"mesh, screen, one row", kMesh, 1, P(-45, -5), P(45, 5), false},
        {"mesh, world, whole", kMesh, 0, P(-45, -5), P(45, 15), true},
        {"mesh, world, one row", kMesh, 0, P(-45, 5), P(45, 15), false},
    };
    const int16_t withPointer = GetTarvApp().SelectWithPointer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // Set for each case after Fresh, so that the world windows work in the plane across z in
        // which all the parts are drawn.
        views[0].dominantAxis = 2;
        GetTarvApp().SelectWithPointer = c.withPointer;
        std::vector<int32_t> parts;
        if (c.kind == kMesh) {
            ASSERT_EQ(doc.AddEntityWithPoints(32, nullptr, 2, {}), 1);
            // Only the header is listed, so for a mesh the mark is checked on entity 0 alone.
            parts.push_back(0);
            Add(33, {P(-40, 0), P(0, 0), P(40, 0)});
            Add(33, {P(-40, 10), P(0, 10), P(40, 10)});
        } else {
            parts = {Line(P(-40, 0), P(-20, 0)), Line(P(20, 10), P(40, 10))};
            doc.UseGroupId(3);
            doc.UseSolidId(5);
            for (int32_t e : parts)
                c.kind == kGroup ? doc.SetEntityGroup(e, 3) : doc.SetEntitySolid(e, 5);
        }
        // This line lies at y -40, below all the windows, and shows that taking a whole group,
        // solid or mesh does not pull in strangers.
        const int32_t other = Line(P(-40, -40), P(-30, -40));
        Window(c.a, c.b);
        for (int32_t e : parts)
            EXPECT_EQ(Marked(e), c.marked) << e;
        EXPECT_FALSE(Marked(other));
        // The visited bit never outlives the window.
        for (int32_t e = 0; e < doc.GetEntityCount(); ++e)
            EXPECT_EQ(doc.GetEntityFlags(e) & 0x40, 0) << e;
    }
    GetTarvApp().SelectWithPointer = withPointer;
}

// Of the three lines one is marked outside the window, one marked inside and one unmarked inside.
// The Ctrl window must leave the first alone, clear the second and mark the third, whether it is
// measured on the screen or in the world.
TEST_F(SelectionTest, CtrlWindowsKeepOtherMarksAndToggleTheirOwn)
{
    const int16_t withPointer = GetTarvApp().SelectWithPointer;
    for (int16_t screen : {1, 0}) {
        SCOPED_TRACE(screen ? "screen" : "world");
        Fresh();
        views[0].dominantAxis = 2;
        GetTarvApp().SelectWithPointer = screen;
        const int32_t outside = Line(P(-40, 0), P(-30, 0));
        const int32_t markedInside = Line(P(0, 0), P(10, 0));
        const int32_t inside = Line(P(0, 5), P(10, 5));
        Mark(outside);
        Mark(markedInside);
        Window(P(-5, -5), P(15, 10), 4);
        EXPECT_TRUE(Marked(outside));
        EXPECT_FALSE(Marked(markedInside));
        EXPECT_TRUE(Marked(inside));
        // Without Ctrl the old marks go first.
        Window(P(-5, -5), P(15, 10));
        EXPECT_FALSE(Marked(outside));
        EXPECT_TRUE(Marked(markedInside));
        EXPECT_TRUE(Marked(inside));
    }
    GetTarvApp().SelectWithPointer = withPointer;
}

// Both corners have z 0, so the box has no depth. The raised line fits it in x and y and is
// refused only because it lies at z 1.
TEST_F(SelectionTest, WorldBoxSelectsWithinItsPlane)
{
    GetTarvApp().SelectWithPointer = 0;
    views[0].dominantAxis = 2;
    const int32_t flat = Line(P(0, 0, 0), P(10, 0, 0));
    const int32_t raised = Line(P(0, 5, 1), P(10, 5, 1));
    Window(P(-5, -5, 0), P(15, 15, 0));
    EXPECT_TRUE(Marked(flat));
    EXPECT_FALSE(Marked(raised));
    GetTarvApp().SelectWithPointer = 1;
}

} // namespace
