// Shaded and hidden-surface pictures of five 200-row mesh spheres in a 1920 x 1080 view:
// quick and smooth fine shading, the hidden-surface outlines; triangles and pixels per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "display/CTarvShade.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "MeshSpheres.h"

namespace {

// The three benchmarks differ only in the command number and the smoothing; one shared loop does
// the work. It builds the document and its view once before timing starts, then makes a new shader
// and renders on every pass. After the last pass the view's picture is hashed into the label, and
// the triangles (two for each mesh cell) and pixels of one picture become rates.
constexpr double kTriangles =
    2.0 * (kSphereRows - 1) * (kSphereColumns - 1) * kSphereCopies;
constexpr double kPixels = 1920.0 * 1080.0;

// doc stands before view, so it is built first and destroyed last: the address handed to Attach
// stays valid for the view's whole life.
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
        AddMeshSpheres(doc, smooth, 430.0);
    }
};

// A digest of the picture drawn, so that a faster pass can be seen to draw the same pixels.
std::string PictureDigest(const CTarvView& view)
{
    const DeviceContext* dc = view.GetOffscreenBitmap() ? view.GetOffscreenBitmap()
                                                        : view.GetScreenDC();
    if (!dc)
        return "no picture";
    // Xor, then multiply modulo 2^64: each pixel changes what the next ones are mixed with, so the
    // digest depends on the order of the pixels as well as on their colours.
    std::uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) {
            h ^= std::uint64_t(dc->GetPixel(x, y));
            h *= 1099511628211ull;
        }
    char text[32];
    std::snprintf(text, sizeof text, "picture %016llx", static_cast<unsigned long long>(h));
    return text;
}

void Run(benchmark::State& state, std::uint16_t command, bool smooth)
{
    Scene scene(smooth);
    scene.doc.SetRunningCommand(command);
    scene.doc.shadingQuality = command == 10013 ? 1 : 0;
    for (auto _ : state) {
        CTarvShade shade(&scene.doc);
        benchmark::DoNotOptimize(shade.Render(nullptr, &scene.view, nullptr));
    }
    // The 2,073,600 pixels are read back only after the loop, so the digest does not count in the
    // time.
    state.SetLabel(PictureDigest(scene.view));
    // kIsIterationInvariantRate multiplies by the passes and divides by the time, so the value
    // given must be that of one picture.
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
