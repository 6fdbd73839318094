// Random drawings through every pass: huge, tiny, infinite and undefined coordinates, random
// materials, smoothing and solids; no conversion may leave its range, the points stay put.
#include "ShadeFixture.h"

#include <cstring>
#include <limits>
#include <random>

namespace {

// Feeds eight random drawings of ten planes or meshes to four render commands, each run once on
// its own and once with a 256-entry palette DC. One generator supplies coordinates, materials,
// smoothing and solids, so a draw added in the middle changes the drawings after it. The points
// are copied before the passes and compared afterwards.
class ShadeRobustnessTest : public ShadeFixture {};

TEST_F(ShadeRobustnessTest, RandomDrawingsThroughEveryPass)
{
    // The fixed seed repeats the same drawings on the next run, so the traced drawing number is
    // enough to find a failure again.
    std::mt19937 random(24);
    const double specials[] = {1e300,        -1e300,  std::numeric_limits<double>::infinity(),
                               std::nan(""), 1e-300,  0.0,
                               32767.5,      -32768.5};
    // One pick in 40 gives a special value, four in 40 a scale of 1e6, the rest a scale of 60. A
    // draw of 15000 becomes 0.5, so 30 at the usual scale.
    auto coordinate = [&]() {
        const unsigned pick = random() % 40;
        if (pick == 0)
            return specials[random() % 8];
        const double scale = pick < 5 ? 1e6 : 60.0;
        return (double(random() % 20001) / 10000.0 - 1.0) * scale;
    };
    const char* materials[] = {"General", "Marble", "Brick", "Oak", "Concrete", "Leaves", "Chrome"};
    for (int drawing = 0; drawing < 8; ++drawing) {
        SCOPED_TRACE(drawing);
        doc.SetEntityCount(0);
        doc.SetPointCount(0);
        view.projection = std::int16_t(drawing % 2);
        view.elevation = 0.3 * drawing;
        view.BuildViewMatrix();
        for (int f = 0; f < 10; ++f) {
            const char* material = materials[random() % 7];
            const std::uint8_t smooth = std::uint8_t(random() % 2);
            const std::uint16_t solid = std::uint16_t(random() % 3);
            if (random() % 2) {
                std::vector<PointRecord> points;
                const int n = 3 + int(random() % 8);
                for (int i = 0; i < n; ++i)
                    points.push_back(SP(coordinate(), coordinate(), coordinate()));
                AddPlane(points, ColorRef(random() & 0xFFFFFF), material, smooth, solid);
            } else {
                std::vector<std::vector<PointRecord>> rows(2 + random() % 4);
                const int columns = 2 + int(random() % 5);
                for (auto& row : rows)
                    for (int k = 0; k < columns; ++k)
                        row.push_back(SP(coordinate(), coordinate(), coordinate()));
                AddMesh(rows, ColorRef(random() & 0xFFFFFF), material, smooth, solid);
            }
        }
        const std::vector<PointRecord> before = AllPoints();
        doc.uniformPalette = std::int16_t(drawing % 3 == 0);
        for (std::uint16_t command : {10013, 10014, 10020, 10297}) {
            const double window[4] = {-5.0, 3.0, 70.0, 80.0};
            Render(command, nullptr, command == 10297 ? window : nullptr);
            LimitedColorDC palette(width, height, std::vector<ColorRef>(256, 0x808080), true);
            Render(command, &palette);
        }
        const std::vector<PointRecord> after = AllPoints();
        ASSERT_EQ(after.size(), before.size());
        // Bytes are compared because an undefined coordinate is not equal to itself, so comparing
        // the doubles would fail even on untouched points.
        EXPECT_EQ(std::memcmp(after.data(), before.data(), after.size() * sizeof(PointRecord)), 0);
    }
}

} // namespace
