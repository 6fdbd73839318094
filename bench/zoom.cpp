// Zoom throughput: a perspective fit and a static zoom over the program's largest drawing of
// two-point lines, entities per second, without the repaint (the view has no window).
#include <benchmark/benchmark.h>

#include "LineDrawing.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvZoom.h"

namespace {

constexpr int kLines = 409600;

void BM_FitToWindowPerspective(benchmark::State& state)
{
    LineDrawing drawing(kLines, 1.0, 1.0);
    drawing.view.OnSize(800, 600);
    drawing.view.projection = 0;
    drawing.view.BuildViewMatrix();
    CTarvZoom zoom(drawing.doc);
    for (auto _ : state) {
        drawing.view.scale = 1.0;
        drawing.view.BuildViewMatrix();
        zoom.FitToWindow(&drawing.view, 1);
        benchmark::DoNotOptimize(drawing.view.scale);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_FitToWindowPerspective)->Unit(benchmark::kMillisecond);

void BM_ZoomStatic(benchmark::State& state)
{
    LineDrawing drawing(kLines, 1.0, 1.0);
    drawing.view.OnSize(800, 600);
    CTarvApp& app = GetTarvApp();
    const double factor = app.ZoomSize;
    CTarvZoom zoom(drawing.doc);
    bool grow = true;
    for (auto _ : state) {
        // Alternate the factor so the coordinates stay in range over many iterations.
        app.ZoomSize = grow ? 2.0 : 0.5;
        grow = !grow;
        drawing.view.scale = 1.0;
        zoom.ZoomAtPoint(&drawing.view, 10329, nullptr, 0);
        benchmark::DoNotOptimize(drawing.doc.GetPointCount());
    }
    app.ZoomSize = factor;
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ZoomStatic)->Unit(benchmark::kMillisecond);

} // namespace
