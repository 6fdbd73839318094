// Join, Stretch and SecDel on a section, 2-D and 3-D, at the tolerance of its border; groups
// with locked members, meshes partly outside; Hammer's weights, its radius and its Undo.
#include "modelling/EditFixture.h"

#include "doc/CTarvApp.h"

namespace {

class SectionEditTest : public EditTest {
protected:
    void TearDown() override
    {
        CTarvApp& app = GetTarvApp();
        app.Join2DRange = 1;
        app.JoinEndPoint = 1;
        app.HammerRadius = 160.0;
        app.HammerType = 0;
        EditTest::TearDown();
    }
    // A mesh of rows along x at the given heights y, with points at x = 0, 10, 20.
    int32_t Mesh(std::vector<double> rows, double z = 0.0)
    {
        EXPECT_EQ(doc.AddEntityWithPoints(32, nullptr, int(rows.size()), {}), 1);
        const int32_t header = doc.GetEntityCount() - 1;
        for (double y : rows)
            Add(33, {P(0, y, z), P(10, y, z), P(20, y, z)});
        return header;
    }
};

TEST_F(SectionEditTest, JoinMovesTheEndsInTheSectionOntoTheirCentre)
{
    const int32_t a = Line(P(0, 0), P(10, 0));
    const int32_t b = Line(P(10.5, 0.5), P(20, 5));
    const int32_t poly = Add(1, {P(30, 0), P(40, 1), P(50, 0)});
    EXPECT_EQ(Run(10195, {P(9, -1), P(12, 2)}), 1);
    ExpectNear(Points(a)[1], 10.25, 0.25, 0);
    ExpectNear(Points(b)[0], 10.25, 0.25, 0);
    ExpectNear(Points(a)[0], 0, 0, 0);
    EXPECT_EQ(Points(a)[0].w, 0.0);
    EXPECT_EQ(Points(a)[1].w, 1.0);

    // With JoinEndPoint 1 a middle point is not tested; with 0 it joins.
    EXPECT_EQ(Run(10195, {P(39, 0), P(41, 2)}), 0);
    GetTarvApp().JoinEndPoint = 0;
    EXPECT_EQ(Run(10195, {P(39, -1), P(51, 2)}), 1);
    ExpectNear(Points(poly)[1], 45, 0.5, 0);
    ExpectNear(Points(poly)[2], 45, 0.5, 0);
    ExpectNear(Points(poly)[0], 30, 0, 0);
}

TEST_F(SectionEditTest, AnEmptyJoinKeepsTheReferenceMarks)
{
    Line(P(0, 0), P(10, 0));
    Mark(0);
    SetReference({P(5, 0)});
    const auto unmarked = Surface(0).pixels;
    DrawReferencePoints(1, doc);
    const auto before = Surface(0).pixels;
    ASSERT_NE(before, unmarked);
    const PointRecord section[2] = {P(30, 30), P(40, 40)};
    EXPECT_EQ(CTarvCmdExec(doc).OnJoin(section, 2), 0);
    EXPECT_EQ(Surface(0).pixels, before);
}

TEST_F(SectionEditTest, StretchMovesOnlyPointsStrictlyInsideTheWidenedSection)
{
    struct Case {
        const char* name;
        int16_t twoD;
        PointRecord point;
        bool moves;
    } cases[] = {
        {"inside", 1, P(5, 5), true},
        {"just inside the tolerance", 0, P(10.009, 5), true},
        {"0.01 outside the corner", 0, P(10.01, 5), false},
        {"3-D: inside", 0, P(5, 5, 0), true},
        {"3-D: outside in depth", 0, P(5, 5, 3), false},
        {"2-D: depth is ignored", 1, P(5, 5, 3), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        GetTarvApp().Join2DRange = c.twoD;
        const int32_t line = Line(c.point, P(-20, -20));
        EXPECT_EQ(Run(10196, {P(0, 0), P(10, 10), P(0, 0), P(5, 0)}), 1);
        ExpectNear(Points(line)[0], c.point.x + (c.moves ? 5 : 0), c.point.y, c.point.z);
        ExpectNear(Points(line)[1], -20, -20, 0);
    }

    // With JoinSelectOnly and a selection only the marked take part.
    Fresh();
    const int32_t marked = Line(P(5, 5), P(-20, -20));
    const int32_t unmarked = Line(P(6, 6), P(-20, -20));
    Mark(marked);
    GetTarvApp().JoinSelectOnly = 1;
    EXPECT_EQ(Run(10196, {P(0, 0), P(10, 10), P(0, 0), P(5, 0)}), 1);
    ExpectNear(Points(marked)[0], 10, 5, 0);
    ExpectNear(Points(unmarked)[0], 6, 6, 0);
    GetTarvApp().JoinSelectOnly = 0;

    // Each row of a mesh moves once, through its header.
    Fresh();
    const int32_t header = Mesh({0, 5});
    EXPECT_EQ(Run(10196, {P(-1, -1), P(11, 6), P(0, 0), P(3, 0)}), 1);
    ExpectNear(Points(header + 1)[0], 3, 0, 0);
    ExpectNear(Points(header + 1)[1], 13, 0, 0);
    ExpectNear(Points(header + 2)[1], 13, 5, 0);
    ExpectNear(Points(header + 2)[2], 20, 5, 0);
}

TEST_F(SectionEditTest, SecDelDeletesWhatLiesWhollyInside)
{
    struct Case {
        const char* name;
        int16_t twoD;
        std::vector<PointRecord> line;
        bool deleted;
    } cases[] = {
        {"on the border", 1, {P(0, 0), P(10, 0)}, true},
        {"0.01 outside, inclusive", 0, {P(-0.01, 0), P(10, 10.01)}, true},
        {"one point outside", 1, {P(5, 5), P(15, 5)}, false},
        {"3-D: outside in z", 0, {P(5, 5, 2), P(6, 6, 2)}, false},
        {"3-D: inside", 0, {P(5, 5, 0), P(6, 6, 0)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        GetTarvApp().Join2DRange = c.twoD;
        Add(1, c.line);
        const int32_t outside = Line(P(30, 30), P(40, 40));
        Mark(outside);
        SetReference({P(30, 30)});
        EXPECT_EQ(Run(10198, {P(0, 0), P(10, 10)}), 1);
        EXPECT_EQ(doc.GetEntityCount(), c.deleted ? 1 : 2);
        EXPECT_FALSE(doc.HasMarkedEntities());
        EXPECT_EQ(doc.GetReferencePoints().count, 0);
    }
}

TEST_F(SectionEditTest, SecDelTakesGroupsAndMeshesWholeOrNotAtAll)
{
    // A group inside whose one member lies on a locked layer stays whole.
    const int32_t a = Line(P(1, 1), P(2, 2));
    const int32_t b = Line(P(3, 3), P(4, 4));
    doc.SetEntityGroup(a, 9);
    doc.SetEntityGroup(b, 9);
    doc.SetEntityLayer(b, 5);
    doc.SetLayerFlags(5, kLayerInUse | kLayerVisible);
    EXPECT_EQ(Run(10198, {P(0, 0), P(10, 10)}), 1);
    EXPECT_EQ(doc.GetEntityCount(), 2);
    // Editable again, both go.
    doc.SetLayerFlags(5, kLayerInUse | kLayerVisible | kLayerEditable);
    EXPECT_EQ(Run(10198, {P(0, 0), P(10, 10)}), 1);
    EXPECT_EQ(doc.GetEntityCount(), 0);

    // A mesh partly outside keeps header and rows; wholly inside, it goes whole.
    Mesh({0, 5});
    EXPECT_EQ(Run(10198, {P(-1, -1), P(11, 6)}), 1);
    EXPECT_EQ(doc.GetEntityCount(), 3);
    EXPECT_EQ(Run(10198, {P(-1, -1), P(21, 6)}), 1);
    EXPECT_EQ(doc.GetEntityCount(), 0);

    // A row wholly inside never goes without its mesh.
    Mesh({0, 50});
    EXPECT_EQ(Run(10198, {P(-1, -1), P(21, 6)}), 1);
    EXPECT_EQ(doc.GetEntityCount(), 3);
}

TEST_F(SectionEditTest, HammerWeightsFallFromThePickToTheRadius)
{
    struct Case {
        const char* name;
        int16_t type;
        double distance;
        double moved; // share of the vector
    } cases[] = {
        {"at the pick, rounded", 0, 0.0, 1.0}, {"at the pick, pointed", 1, 0.0, 1.0},
        {"half way, rounded", 0, 5.0, 0.5},    {"half way, pointed", 1, 5.0, 0.25},
        {"beyond the radius", 0, 10.5, 0.0},   {"at the radius", 1, 10.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        GetTarvApp().HammerRadius = 10.0;
        GetTarvApp().HammerType = c.type;
        const int32_t header = Mesh({0, 40});
        // The point at (c.distance, 0): the first row's first point moved along x beforehand.
        std::vector<PointRecord> row = Points(header + 1);
        row[0] = P(-c.distance, 0, 0);
        doc.PutPoints(doc.GetEntityFirstPoint(header + 1), 3, row.data());
        EXPECT_EQ(Run(10178, {P(0, 0, 0), P(0, 0, 8)}), 1);
        ExpectNear(Points(header + 1)[0], -c.distance, 0, 8 * c.moved);
        ExpectNear(Points(header + 2)[0], 0, 40, 0);
    }
}

TEST_F(SectionEditTest, HammerWithoutRadiusOrMeshMovesNothingAndUndoRestoresTheRows)
{
    Line(P(-50, -50), P(-40, -50));
    const int32_t header = Mesh({0, 10});
    const auto before = Points(header + 1);
    GetTarvApp().HammerRadius = 0.0;
    EXPECT_EQ(Run(10178, {P(10, 0), P(10, 0, 5)}), 1);
    ExpectNear(Points(header + 1)[1], 10, 0, 0);
    // The same point twice changes nothing.
    GetTarvApp().HammerRadius = 10.0;
    EXPECT_EQ(Run(10178, {P(10, 0), P(10, 0)}), 1);
    ExpectNear(Points(header + 1)[1], 10, 0, 0);

    // A dent, then Undo: the mesh comes back whole, its rows behind its header.
    EXPECT_EQ(Run(10178, {P(10, 0), P(10, 0, 5)}), 1);
    ExpectNear(Points(header + 1)[1], 10, 0, 5);
    EXPECT_EQ(Run(kCmdUndo), 1);
    ASSERT_EQ(doc.GetEntityCount(), 4);
    int32_t mesh = -1;
    for (int32_t i = 0; i < doc.GetEntityCount(); ++i)
        if (doc.GetEntityType(i) == 32)
            mesh = i;
    ASSERT_GE(mesh, 0);
    ASSERT_EQ(doc.GetEntityPointCount(mesh), 2);
    ASSERT_LT(mesh + 2, doc.GetEntityCount());
    EXPECT_EQ(doc.GetEntityType(mesh + 1), 33);
    EXPECT_EQ(doc.GetEntityType(mesh + 2), 33);
    ExpectNear(Points(mesh + 1)[1], before[1].x, before[1].y, before[1].z);
    ExpectNear(Points(mesh + 2)[1], 10, 10, 0);
}

} // namespace
