// Full wireframe repaints into a 1920 x 1080 view: two-point lines and circles per second.
#include <benchmark/benchmark.h>

#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/RasterDC.h"

namespace {

// Times DrawEntities over a grid of equal entities on a raster that is not cleared between passes.
// Scene centres the view in 1920 x 1080 and fills the document; Repaint does the timing for lines
// and circles alike.
struct Scene {
    CTarvDoc doc;
    CTarvView view;
    Scene(int count, bool circles)
    {
        view.Attach(&doc, nullptr);
        view.windowCenterX = 960;
        view.windowCenterY = 540;
        view.BuildViewMatrix();
        for (int i = 0; i < count; ++i) {
            const double x = (i % 640) * 3.0 - 960.0;
            // Rows wrap after 360, so entity 230,400 lands on (-960, -540) again and larger
            // drawings overlay their first rows.
            const double y = (i / 640 % 360) * 3.0 - 540.0;
            const PointRecord points[2] = {{x, y, 0, 1}, {x + 20.0, y + 7.0, 0, 1}};
            // Both kinds use the same two points; only the type, 16 or 1, differs.
            doc.AddEntityWithPoints(circles ? 16 : 1, points, 2, {});
        }
    }
};

void Repaint(benchmark::State& state, bool circles)
{
    Scene scene(int(state.range(0)), circles);
    RasterDC dc(1920, 1080);
    for (auto _ : state)
        scene.doc.DrawEntities(dc, scene.view, nullptr);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // Takes the entities of one pass; the flag brings in the iterations and the time.
    state.counters["entities/s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Lines(benchmark::State& state) { Repaint(state, false); }
void BM_Circles(benchmark::State& state) { Repaint(state, true); }

BENCHMARK(BM_Lines)->Arg(100000)->Arg(409600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Circles)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
