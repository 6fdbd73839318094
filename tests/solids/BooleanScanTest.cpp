// Mesh spheres at random and grid offsets: which results are refused, open or folded, and
// where the volume identities fail (run by hand or from the benchmark folder).
#include <cstdio>

#include "SolidFixture.h"

class BooleanScanTest : public SolidTest {};

// Two spheres of radius 10 and equal ring counts (24/24, 36/36), 100 seeded offsets in
// -8..8 (steps of 0.01) and a grid of steps of 4, each added, subtracted and intersected;
// prints the cases that fail and the counts.
TEST_F(BooleanScanTest, DISABLED_RandomOffsetsOfMeshSpheres)
{
    unsigned long long seed = 27;
    auto next = [&] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(seed >> 11) / double(1ULL << 53);
    };
    std::vector<P3> offsets;
    for (int i = 0; i < 100; ++i) {
        const double dx = std::round((next() * 16 - 8) * 100) / 100;
        const double dy = std::round((next() * 16 - 8) * 100) / 100;
        const double dz = std::round((next() * 16 - 8) * 100) / 100;
        offsets.push_back({dx, dy, dz});
    }
    for (double x = -8; x <= 8; x += 4)
        for (double y = -8; y <= 8; y += 4)
            offsets.push_back({x, y, 4});
    int refused = 0, open = 0, identity = 0, runs = 0;
    for (int rings : {24, 36}) {
        Doc().ResetDrawing();
        AddMeshSphere(0, 0, 0, 10, rings, rings, 1);
        const double va = ClosedVolume(1);
        for (const P3& o : offsets) {
            double v[3] = {0, 0, 0};
            bool all = true;
            const int ops[3] = {1, 0, 2};
            for (int k = 0; k < 3; ++k) {
                Doc().ResetDrawing();
                AddMeshSphere(0, 0, 0, 10, rings, rings, 1);
                AddMeshSphere(o.x, o.y, o.z, 10, rings, rings, 2);
                CTarvSolid worker(Doc());
                worker.operation = int16_t(ops[k]);
                worker.CombineSolids(1, 2, 0);
                ++runs;
                int bad = -1;
                if (worker.State() != 0) {
                    ++refused;
                    all = false;
                    std::printf("refused %d rings (%g, %g, %g) op %d state %d\n", rings, o.x, o.y,
                                o.z, ops[k], worker.State());
                } else if (CountSolid(1) > 0 && std::isnan(v[k] = ClosedVolume(1, &bad))) {
                    ++open;
                    all = false;
                    std::printf("open or folded %d rings (%g, %g, %g) op %d, %d pieces\n", rings,
                                o.x, o.y, o.z, ops[k], bad);
                }
            }
            if (all && (std::fabs(v[0] + v[2] - 2 * va) > 2 * va * 1e-6 ||
                        std::fabs(v[1] + v[2] - va) > va * 1e-6)) {
                ++identity;
                std::printf("identity %d rings (%g, %g, %g): %g %g %g\n", rings, o.x, o.y, o.z,
                            v[0], v[1], v[2]);
            }
        }
    }
    std::printf("%d runs, %d refused, %d open or folded, %d offsets off the identities\n", runs,
                refused, open, identity);
}
