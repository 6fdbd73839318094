// The Boolean engine over pairs of small solids: closed results of the right volume.
#include "SolidFixture.h"

class BooleanEngineTest : public SolidTest {
public:
    void Box(double x0, double y0, double z0, double x1, double y1, double z1, int solid)
    {
        const int32_t first = Doc().GetEntityCount();
        AddBox(x0, y0, z0, x1, y1, z1, solid, solid == 1 ? 0x02000011 : 0x02000022,
               uint16_t(solid + 3));
        for (int32_t e = first; e < Doc().GetEntityCount(); ++e) {
            Doc().SetEntityGroup(e, uint16_t(solid + 10));
            Doc().SetEntitySmooth(e, solid == 1 ? 0 : 1);
            Doc().SetEntityLayer(e, uint8_t(solid + 1));
        }
    }
    // Every face kept carries the attributes of the box it came from.
    bool AttributesKept()
    {
        for (int32_t e = 0; e < Doc().GetEntityCount(); ++e) {
            const int from = Doc().GetEntityColor(e) == 0x02000011 ? 1 : 2;
            if (Doc().GetEntityColor(e) != (from == 1 ? 0x02000011u : 0x02000022u) ||
                Doc().GetEntityMaterial(e) != from + 3 || Doc().GetEntityGroup(e) != from + 10 ||
                Doc().GetEntitySmooth(e) != (from == 1 ? 0 : 1) ||
                Doc().GetEntityLayer(e) != from + 1)
                return false;
        }
        return true;
    }
    // The intersection stage of solids 1 and 2 alone; its state.
    int Intersect(CTarvSolid& worker)
    {
        int hit = 0;
        worker.IntersectSolids(1, 2, 0, false, hit);
        return worker.State();
    }
    double Combine(int op)
    {
        CTarvSolid worker(Doc());
        worker.operation = int16_t(op);
        worker.CombineSolids(1, 2, 0);
        EXPECT_EQ(worker.State(), 0);
        return ClosedVolume(1);
    }
};

struct BoxPair {
    const char* name;
    double a[6];
    double b[6];
    double add, sub, inter; // volumes; 0 means nothing left
};

const BoxPair kPairs[] = {
    {"apart", {0, 0, 0, 10, 10, 10}, {20, 0, 0, 30, 10, 10}, 2000, 1000, 0},
    // A minus B inside it keeps B as an inner shell: the check adds the two shells' volumes.
    {"B in A", {0, 0, 0, 10, 10, 10}, {2, 2, 2, 8, 8, 8}, 1000, 1216, 216},
    {"half overlap", {0, 0, 0, 10, 10, 10}, {5, 2, 2, 15, 8, 8}, 1180, 820, 180},
    {"box on box", {0, 0, 0, 10, 10, 10}, {2, 2, 10, 8, 8, 15}, 1180, 1000, 0},
    {"A in B", {2, 2, 2, 8, 8, 8}, {0, 0, 0, 10, 10, 10}, 1000, 0, 216},
    {"pocket flush with top", {0, 0, 0, 10, 10, 10}, {3, 3, 5, 7, 7, 10}, 1000, 920, 80},
    {"coplanar tops", {0, 0, 0, 10, 10, 10}, {5, 5, 0, 15, 15, 10}, 1750, 750, 250},
    {"corner through", {0, 0, 0, 10, 10, 10}, {5, 5, 5, 15, 15, 15}, 1875, 875, 125},
};

TEST_F(BooleanEngineTest, BoxPairsGiveClosedSolidsOfTheRightVolume)
{
    for (const BoxPair& c : kPairs) {
        const int ops[3] = {1, 0, 2};
        const double want[3] = {c.add, c.sub, c.inter};
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(std::string(c.name) + " op " + std::to_string(ops[k]));
            Doc().ResetDrawing();
            Box(c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5], 1);
            Box(c.b[0], c.b[1], c.b[2], c.b[3], c.b[4], c.b[5], 2);
            const double v = Combine(ops[k]);
            EXPECT_EQ(CountSolid(2), 0);
            EXPECT_TRUE(NoTemporaries());
            EXPECT_TRUE(AttributesKept());
            if (want[k] == 0) {
                EXPECT_EQ(CountSolid(1), 0);
                continue;
            }
            int bad = -1;
            ClosedVolume(1, &bad);
            EXPECT_EQ(bad, 0);
            EXPECT_NEAR(v, want[k], want[k] * 1e-6);
        }
    }
}

TEST_F(BooleanEngineTest, CylinderThroughABox)
{
    const double r = 3, n = 64;
    const double prism = 0.5 * n * r * r * std::sin(2 * M_PI / n); // per unit height
    const int ops[3] = {1, 0, 2};
    const double want[3] = {1000 + prism * 10, 1000 - prism * 10, prism * 10};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(ops[k]);
        Doc().ResetDrawing();
        Box(0, 0, 0, 10, 10, 10, 1);
        AddCylinder(5, 5, r, -5, 15, 64, 2);
        const double v = Combine(ops[k]);
        EXPECT_NEAR(v, want[k], want[k] * 1e-6);
        EXPECT_TRUE(NoTemporaries());
        EXPECT_EQ(CountSolid(2), 0);
    }
}

TEST_F(BooleanEngineTest, MeshSpheresKeepTheVolumeSum)
{
    Doc().ResetDrawing();
    AddMeshSphere(0, 0, 0, 10, 12, 12, 1);
    const double va = ClosedVolume(1);
    ASSERT_FALSE(std::isnan(va));
    double vu = 0, vi = 0;
    for (int op : {1, 2}) {
        Doc().ResetDrawing();
        AddMeshSphere(0, 0, 0, 10, 12, 12, 1);
        AddMeshSphere(7, 3, 2, 10, 12, 12, 2);
        (op == 1 ? vu : vi) = Combine(op);
        EXPECT_TRUE(NoTemporaries());
    }
    EXPECT_NEAR(vu + vi, 2 * va, 2 * va * 1e-6);
}

// Finer spheres: edges of the two meshes pass within a few thousandths of each other, and
// the benchmark's pair at half its resolution.
TEST_F(BooleanEngineTest, FineMeshSpheresGiveClosedResultsForAllThreeOperations)
{
    struct Case {
        int rings;
        double r, dx, dy, dz;
    };
    for (const Case& c : {Case{36, 10, 7, 3, 2}, Case{100, 100, 100, 0, 0}}) {
        SCOPED_TRACE(c.rings);
        Doc().ResetDrawing();
        AddMeshSphere(0, 0, 0, c.r, c.rings, c.rings, 1);
        const double va = ClosedVolume(1);
        ASSERT_FALSE(std::isnan(va));
        double v[3] = {0, 0, 0};
        const int ops[3] = {1, 0, 2};
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(ops[k]);
            Doc().ResetDrawing();
            AddMeshSphere(0, 0, 0, c.r, c.rings, c.rings, 1);
            AddMeshSphere(c.dx, c.dy, c.dz, c.r, c.rings, c.rings, 2);
            v[k] = Combine(ops[k]);
            int bad = -1;
            ClosedVolume(1, &bad);
            EXPECT_EQ(bad, 0);
            EXPECT_TRUE(NoTemporaries());
            EXPECT_EQ(CountSolid(2), 0);
        }
        // Equal spheres: V(A+B) + V(A*B) = 2 V, V(A-B) + V(A*B) = V.
        EXPECT_NEAR(v[0] + v[2], 2 * va, 2 * va * 1e-6);
        EXPECT_NEAR(v[1] + v[2], va, va * 1e-6);
    }
}

TEST_F(BooleanEngineTest, RepeatedOperationsStayClosed)
{
    // A plate minus three cylinders (the second cutting the first hole), plus a box,
    // intersected with a box.
    Box(0, 0, 0, 40, 20, 5, 1);
    const double n = 16, r = 3;
    const double disc = 0.5 * n * r * r * std::sin(2 * M_PI / n);
    double want = 40 * 20 * 5;
    const double cx[3] = {8, 11, 30};
    for (int i = 0; i < 3; ++i) {
        AddCylinder(cx[i], 10, r, -2, 8, 16, 2);
        const double before = want;
        (void)before;
        CTarvSolid worker(Doc());
        worker.operation = 0;
        worker.CombineSolids(1, 2, 0);
        ASSERT_EQ(worker.State(), 0);
        int bad = -1;
        ClosedVolume(1, &bad);
        EXPECT_EQ(bad, 0) << "hole " << i;
    }
    // The two overlapping holes: their union's area by the total volume check alone.
    const double v1 = ClosedVolume(1);
    EXPECT_LT(v1, want - 2 * disc * 5 + 1e-6);
    EXPECT_GT(v1, want - 3 * disc * 5 - 1e-6);
    want = v1;
    Box(35, 5, 5, 45, 15, 10, 2);
    EXPECT_NEAR(Combine(1), want + 500, (want + 500) * 1e-6);
    want += 500;
    Box(-1, -1, -1, 20, 21, 20, 2);
    const double v3 = Combine(2);
    EXPECT_FALSE(std::isnan(v3));
    EXPECT_LT(v3, want);
}

TEST_F(BooleanEngineTest, ACutDeletesItsBoxApartOrInsideAndKeepsA)
{
    for (double x : {30.0, 2.0}) {
        SCOPED_TRACE(x);
        Doc().ResetDrawing();
        Box(0, 0, 0, 10, 10, 10, 1);
        Box(x, 2, 2, x + 4, 6, 6, 2);
        EXPECT_NEAR(Combine(-3), 1000, 1e-6);
        EXPECT_EQ(CountSolid(2), 0);
        EXPECT_EQ(CountSolid(1), 6);
    }
}

TEST_F(BooleanEngineTest, SolidsTouchingInOnePointMakeNoLineAndJoinOrGo)
{
    const int ops[3] = {1, 0, 2};
    const double want[3] = {2000, 1000, 0};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(ops[k]);
        Doc().ResetDrawing();
        Box(0, 0, 0, 10, 10, 10, 1);
        Box(10, 10, 10, 20, 20, 20, 2);
        const int32_t count = Doc().GetEntityCount();
        CTarvSolid worker(Doc());
        EXPECT_EQ(Intersect(worker), 0);
        EXPECT_EQ(Doc().GetEntityCount(), count); // no line
        const double v = Combine(ops[k]);
        EXPECT_EQ(CountSolid(2), 0);
        if (want[k] == 0)
            EXPECT_EQ(CountSolid(1), 0);
        else
            EXPECT_NEAR(v, want[k], 1e-6);
    }
}

TEST_F(BooleanEngineTest, ASegmentFoundFromTwoFacePairsIsOneLine)
{
    // A roof standing on its ridge on A's top face: both sloped faces meet A's top in the ridge.
    Box(0, 0, 0, 10, 10, 10, 1);
    Doc().UseSolidId(2);
    AddFace({{5, 2, 10}, {5, 8, 10}, {8, 8, 13}, {8, 2, 13}}, 2);
    AddFace({{5, 2, 10}, {2, 2, 13}, {2, 8, 13}, {5, 8, 10}}, 2);
    AddFace({{2, 2, 13}, {8, 2, 13}, {8, 8, 13}, {2, 8, 13}}, 2);
    const int32_t count = Doc().GetEntityCount();
    CTarvSolid worker(Doc());
    int hit = 0;
    worker.IntersectSolids(1, 2, 0, false, hit);
    EXPECT_EQ(worker.State(), 1);
    int lines = 0;
    for (int32_t e = count; e < Doc().GetEntityCount(); ++e)
        lines += Doc().GetEntityType(e) == 1 && int16_t(Doc().GetEntitySolid(e)) == -11;
    EXPECT_EQ(lines, 1);
}

TEST_F(BooleanEngineTest, CoplanarFacesMakeNoLine)
{
    // Two squares in the plane z = 0, overlapping by half, each a solid of its own.
    Doc().UseSolidId(1);
    Doc().UseSolidId(2);
    AddFace({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 1);
    AddFace({{5, 2, 0}, {15, 2, 0}, {15, 8, 0}, {5, 8, 0}}, 2);
    const int32_t count = Doc().GetEntityCount();
    CTarvSolid worker(Doc());
    int hit = 0;
    worker.IntersectSolids(1, 2, 0, false, hit);
    EXPECT_EQ(worker.State(), 0);
    EXPECT_EQ(Doc().GetEntityCount(), count);
    EXPECT_EQ(Doc().GetEntitySolid(0), 1);
    EXPECT_EQ(Doc().GetEntitySolid(1), 2);
}

// Each hit mesh is broken up once: its hit cells become faces and the rest stays in meshes the
// stage does not break up again; no cell is lost or doubled.
TEST_F(BooleanEngineTest, IntersectedMeshesAreBrokenUpOnce)
{
    AddMeshSphere(0, 0, 0, 10, 12, 12, 1);
    AddMeshSphere(8, 0, 0, 10, 12, 12, 2);
    const int32_t limit = Doc().GetEntityCount();
    CTarvSolid w(Doc());
    ASSERT_EQ(Intersect(w), 1);
    for (int32_t header : {0, 14})
        EXPECT_TRUE(w.HasStateBits(header, 129)) << header;
    int lines = 0;
    std::map<int, int> cells, faces; // by solid number
    for (int32_t e = limit; e < Doc().GetEntityCount(); ++e) {
        const int16_t solid = int16_t(Doc().GetEntitySolid(e));
        switch (Doc().GetEntityType(e)) {
        case 1:
            ++lines;
            break;
        case 31:
            ++faces[solid];
            break;
        case 32:
            EXPECT_FALSE(w.HasStateBits(e, 129)) << e;
            for (int32_t m = e + 1; m < e + Doc().GetEntityPointCount(e); ++m)
                cells[solid] +=
                    std::min(Doc().GetEntityPointCount(m), Doc().GetEntityPointCount(m + 1)) - 1;
            break;
        }
    }
    EXPECT_GT(lines, 0);
    EXPECT_GT(faces[-15], 0);
    EXPECT_GT(faces[-14], 0);
    EXPECT_EQ(faces[-15] + cells[1], 144);
    EXPECT_EQ(faces[-14] + cells[2], 144);
}

// A thin slab's two faces cross the same cells of a mesh sphere: each cell is met by both.
TEST_F(BooleanEngineTest, AMeshCellCrossedByTwoFacesGetsBothLines)
{
    AddMeshSphere(0, 0, 0, 10, 12, 12, 2);
    const double vs = ClosedVolume(2);
    const double vslab = 0.3 * 40 * 40;
    double vu = 0, vi = 0;
    for (int op : {1, 2}) {
        Doc().ResetDrawing();
        AddBox(1.7, -20, -20, 2.0, 20, 20, 1);
        AddMeshSphere(0, 0, 0, 10, 12, 12, 2);
        (op == 1 ? vu : vi) = Combine(op);
        EXPECT_TRUE(NoTemporaries());
    }
    EXPECT_FALSE(std::isnan(vu));
    EXPECT_FALSE(std::isnan(vi));
    EXPECT_NEAR(vu + vi, vs + vslab, (vs + vslab) * 1e-6);
}
