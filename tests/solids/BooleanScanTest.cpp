// Mesh spheres at random offsets: which results are refused or open (run by hand).
#include <cstdio>

#include "SolidFixture.h"

class BooleanScanTest : public SolidTest {};

// 60 offsets in -8..8 (steps of 0.01, a fixed sequence) of two 36-ring spheres of radius 10,
// each added, subtracted and intersected; prints the cases that fail and the counts.
TEST_F(BooleanScanTest, DISABLED_RandomOffsetsOfMeshSpheres)
{
    const int count = 60, rings = 36;
    unsigned long long seed = 27;
    auto next = [&] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(seed >> 11) / double(1ULL << 53);
    };
    int refused = 0, open = 0, runs = 0;
    for (int i = 0; i < count; ++i) {
        const double dx = std::round((next() * 16 - 8) * 100) / 100;
        const double dy = std::round((next() * 16 - 8) * 100) / 100;
        const double dz = std::round((next() * 16 - 8) * 100) / 100;
        for (int op : {1, 0, 2}) {
            Doc().ResetDrawing();
            AddMeshSphere(0, 0, 0, 10, rings, rings, 1);
            AddMeshSphere(dx, dy, dz, 10, rings, rings, 2);
            CTarvSolid worker(Doc());
            worker.operation = int16_t(op);
            worker.CombineSolids(1, 2, 0);
            ++runs;
            int bad = -1;
            if (worker.State() != 0) {
                ++refused;
                std::printf("refused %d (%g, %g, %g) op %d state %d\n", i, dx, dy, dz, op,
                            worker.State());
            } else if (std::isnan(ClosedVolume(1, &bad))) {
                ++open;
                std::printf("open %d (%g, %g, %g) op %d, %d open edges\n", i, dx, dy, dz, op, bad);
            }
        }
    }
    std::printf("%d runs, %d refused, %d open\n", runs, refused, open);
}
