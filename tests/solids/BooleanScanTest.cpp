// Mesh spheres at random and grid offsets: which results are refused, open or folded, and
// where the volume identities fail (run by hand or from the benchmark folder).
#include <cstdio>

#include "SolidFixture.h"

class BooleanScanTest : public SolidTest {};

namespace {

struct ScanCounts {
    int runs = 0, refused = 0, open = 0, identity = 0;
};

// Two spheres of radius 10 and equal ring counts at each offset, added, subtracted and
// intersected; prints the cases that fail.
void ScanOffsets(SolidKit& t, const std::vector<int>& ringCounts, const std::vector<P3>& offsets,
                 ScanCounts& c)
{
    for (int rings : ringCounts) {
        t.Doc().ResetDrawing();
        t.AddMeshSphere(0, 0, 0, 10, rings, rings, 1);
        const double va = t.ClosedVolume(1);
        for (const P3& o : offsets) {
            double v[3] = {0, 0, 0};
            bool all = true;
            const int ops[3] = {1, 0, 2};
            for (int k = 0; k < 3; ++k) {
                t.Doc().ResetDrawing();
                t.AddMeshSphere(0, 0, 0, 10, rings, rings, 1);
                t.AddMeshSphere(o.x, o.y, o.z, 10, rings, rings, 2);
                CTarvSolid worker(t.Doc());
                worker.operation = int16_t(ops[k]);
                worker.CombineSolids(1, 2, 0);
                ++c.runs;
                int bad = -1;
                if (worker.State() != 0) {
                    ++c.refused;
                    all = false;
                    std::printf("refused %d rings (%g, %g, %g) op %d state %d\n", rings, o.x, o.y,
                                o.z, ops[k], worker.State());
                } else if (t.CountSolid(1) > 0 && std::isnan(v[k] = t.ClosedVolume(1, &bad))) {
                    ++c.open;
                    all = false;
                    std::printf("open or folded %d rings (%g, %g, %g) op %d, %d pieces\n", rings,
                                o.x, o.y, o.z, ops[k], bad);
                }
            }
            if (all && (std::fabs(v[0] + v[2] - 2 * va) > 2 * va * 1e-6 ||
                        std::fabs(v[1] + v[2] - va) > va * 1e-6)) {
                ++c.identity;
                std::printf("identity %d rings (%g, %g, %g): %g %g %g\n", rings, o.x, o.y, o.z,
                            v[0], v[1], v[2]);
            }
        }
    }
    std::printf("%d runs, %d refused, %d open or folded, %d offsets off the identities\n", c.runs,
                c.refused, c.open, c.identity);
}

// Offsets in -8..8, steps of 0.01, from a seeded generator.
std::vector<P3> SeededOffsets(unsigned long long seed, int count)
{
    auto next = [&] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(seed >> 11) / double(1ULL << 53);
    };
    std::vector<P3> offsets;
    for (int i = 0; i < count; ++i) {
        const double dx = std::round((next() * 16 - 8) * 100) / 100;
        const double dy = std::round((next() * 16 - 8) * 100) / 100;
        const double dz = std::round((next() * 16 - 8) * 100) / 100;
        offsets.push_back({dx, dy, dz});
    }
    return offsets;
}

} // namespace

// 24/24 and 36/36 rings, 100 seeded offsets and a grid of steps of 4.
TEST_F(BooleanScanTest, DISABLED_RandomOffsetsOfMeshSpheres)
{
    std::vector<P3> offsets = SeededOffsets(27, 100);
    for (double x = -8; x <= 8; x += 4)
        for (double y = -8; y <= 8; y += 4)
            offsets.push_back({x, y, 4});
    ScanCounts c;
    ScanOffsets(*this, {24, 36}, offsets, c);
}

// 36/36 rings at 300 other seeded offsets.
TEST_F(BooleanScanTest, DISABLED_MoreRandomOffsetsOfMeshSpheres)
{
    ScanCounts c;
    ScanOffsets(*this, {36}, SeededOffsets(91, 300), c);
}

// 36/36 rings at 300 offsets of a third seed, and 30/30 rings at 200 of a fourth.
TEST_F(BooleanScanTest, DISABLED_OtherSeedsAndThirtyRings)
{
    ScanCounts c;
    ScanOffsets(*this, {36}, SeededOffsets(5, 300), c);
    ScanOffsets(*this, {30}, SeededOffsets(11, 200), c);
}
