// Shaded and hidden-surface pictures of five 200-row mesh spheres in a 1920 x 1080 view:
// quick and smooth fine shading, the hidden-surface outlines; triangles and pixels per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "display/CTarvShade.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"

namespace {

constexpr int kRows = 200;
constexpr int kColumns = 51;
constexpr int kCopies = 5;
constexpr double kTriangles = 2.0 * (kRows - 1) * (kColumns - 1) * kCopies;
constexpr double kPixels = 1920.0 * 1080.0;

struct Scene {
    CTarvDoc doc;
    CTarvView view;
    explicit Scene(bool smooth)
    {
        view.Attach(&doc, nullptr);
        view.OnSize(1920, 1080);
        view.SetDefaultCamera(8.0);
        view.projection = 1;
        view.elevation = 0.3;
        view.azimuth = 0.2;
        view.windowCenterX = 960;
        view.windowCenterY = 540;
        view.BuildViewMatrix();
        const double pi = 3.1415926535898;
        for (int copy = 0; copy < kCopies; ++copy) {
            doc.AddEntityWithPoints(32, nullptr, kRows, {});
            doc.SetEntitySmooth(doc.GetEntityCount() - 1, smooth ? 1 : 0);
            const double cx = -800.0 + 400.0 * copy;
            for (int i = 0; i < kRows; ++i) {
                const double lat = -pi / 2 + pi * i / (kRows - 1);
                std::vector<PointRecord> row;
                for (int j = 0; j < kColumns; ++j) {
                    const double lon = 2 * pi * j / (kColumns - 1);
                    row.push_back({cx + 430 * std::cos(lat) * std::cos(lon),
                                   430 * std::cos(lat) * std::sin(lon), 430 * std::sin(lat), 1.0});
                }
                doc.AddEntityWithPoints(33, row.data(), kColumns, {});
                doc.SetEntityColor(doc.GetEntityCount() - 1, 0x02000000u | (0x204080u << copy));
            }
            doc.SetEntityColor(doc.GetEntityCount() - kRows - 1, 0x02000000u | (0x204080u << copy));
        }
    }
};

void Run(benchmark::State& state, std::uint16_t command, bool smooth)
{
    Scene scene(smooth);
    scene.doc.SetRunningCommand(command);
    scene.doc.shadingQuality = command == 10013 ? 1 : 0;
    for (auto _ : state) {
        CTarvShade shade(&scene.doc);
        benchmark::DoNotOptimize(shade.Render(nullptr, &scene.view, nullptr));
    }
    state.counters["triangles/s"] =
        benchmark::Counter(kTriangles, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["pixels/s"] =
        benchmark::Counter(kPixels, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_QuickShading(benchmark::State& state)
{
    Run(state, 10014, false);
}
void BM_FineShadingSmoothed(benchmark::State& state)
{
    Run(state, 10013, true);
}
void BM_HiddenSurface(benchmark::State& state)
{
    Run(state, 10020, false);
}

BENCHMARK(BM_QuickShading)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FineShadingSmoothed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HiddenSurface)->Unit(benchmark::kMillisecond);

} // namespace
