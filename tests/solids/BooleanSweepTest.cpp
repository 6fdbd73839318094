// Mesh spheres at many offsets and boxes and prisms with coincident faces: every result closed.
#include "SolidFixture.h"

namespace {

struct Offset {
    int rings;
    double dx, dy, dz;
};

// Offsets that put rings level with each other, corners shallowly clipped, and odd ones.
const Offset kOffsets[] = {
    {24, 10, 0, 0},   {24, 4, 4, 0},       {24, 7, 3, 2},       {24, 0, 0, 5},
    {24, 3, 0, 0},    {24, 1.3, 8.1, 0.4}, {24, -6.2, 2.9, 3.3}, {24, 0.01, 0.02, 9.7},
    {24, 12.5, 3, 0}, {36, 7, 3, 2},       {36, 0, 0, 5},       {36, 0.01, 0.02, 9.7},
    {36, 12.5, 3, 0},
};

} // namespace

class BooleanSweepTest : public SolidTest {
public:
    // The result of A op B: its volume (NaN when not closed) and the open pieces.
    double Combine(int op, int& bad)
    {
        CTarvSolid worker(Doc());
        worker.operation = int16_t(op);
        worker.CombineSolids(1, 2, 0);
        EXPECT_EQ(worker.State(), 0);
        EXPECT_TRUE(NoTemporaries());
        EXPECT_EQ(CountSolid(2), 0);
        bad = -1;
        return ClosedVolume(1, &bad);
    }
};

TEST_F(BooleanSweepTest, MeshSpheresAtManyOffsetsKeepTheVolumeIdentities)
{
    for (const Offset& o : kOffsets) {
        SCOPED_TRACE(std::to_string(o.rings) + " rings, offset " + std::to_string(o.dx) + " " +
                     std::to_string(o.dy) + " " + std::to_string(o.dz));
        Doc().ResetDrawing();
        AddMeshSphere(0, 0, 0, 10, o.rings, o.rings, 1);
        const double va = ClosedVolume(1);
        ASSERT_FALSE(std::isnan(va));
        const int ops[3] = {1, 0, 2};
        double v[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(ops[k]);
            Doc().ResetDrawing();
            AddMeshSphere(0, 0, 0, 10, o.rings, o.rings, 1);
            AddMeshSphere(o.dx, o.dy, o.dz, 10, o.rings, o.rings, 2);
            int bad = -1;
            v[k] = Combine(ops[k], bad);
            EXPECT_EQ(bad, 0);
        }
        EXPECT_NEAR(v[0] + v[2], 2 * va, 2 * va * 1e-6);
        EXPECT_NEAR(v[1] + v[2], va, va * 1e-6);
    }
}
