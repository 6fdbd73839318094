// Benchmarks of the view camera and polyline drawing: segments projected and clipped per second.
#include "display/Polyline3D.h"
#include "doc/CTarvView.h"
#include "platform/RecordingDC.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Times the projection of segments together with their 2D clipping, the drawing of whole polylines
// into a device that counts calls, and the conversion of client positions to world points. The
// benchmarks set up their view through MakeView before the loop, with no document or window
// attached. The first two run over the points of Spiral and count segments, one fewer than the
// points.
void MakeView(CTarvView& view, int projection)
{
    view.SetDefaultCamera(8.0);
    view.projection = int16_t(projection);
    view.windowCenterX = 960;
    view.windowCenterY = 540;
    // The matrix is built last, once the projection and the centre of a 1920 x 1080 window are in
    // place.
    view.BuildViewMatrix();
}

std::vector<PointRecord> Spiral(int n)
{
    std::vector<PointRecord> p;
    p.reserve(size_t(n));
    // The radius grows by 1 and z by 0.5 per point, at 0.1 radian a step: point 0 is (10, 0, 0)
    // and a full turn takes about 63 points.
    for (int i = 0; i < n; ++i)
        p.push_back({std::cos(i * 0.1) * (10 + i), std::sin(i * 0.1) * (10 + i), i * 0.5, 1});
    return p;
}

void BM_ProjectClipSegment(benchmark::State& state)
{
    CTarvView view;
    MakeView(view, int(state.range(0)));
    std::vector<PointRecord> pts = Spiral(4096);
    double a[2], b[2];
    for (auto _ : state) {
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            // These are copies, so whatever the call does to them cannot alter the spiral that
            // later passes read.
            PointRecord p = pts[i], q = pts[i + 1];
            benchmark::DoNotOptimize(view.ProjectClipSegment(p, q, a, b));
            double x0 = a[0], y0 = a[1], x1 = b[0], y1 = b[1];
            benchmark::DoNotOptimize(ClipLine2D(&x0, &y0, &x1, &y1, 0, 0, 1920, 1080));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pts.size() - 1));
}
BENCHMARK(BM_ProjectClipSegment)->Arg(0)->Arg(1);

// A device that only counts, so the drawing path itself is measured.
class CountingDC : public RecordingDC {
public:
    CountingDC() : RecordingDC(1920, 1080) {}
    void MoveTo(int, int) override { ++moves; }
    void LineTo(int, int) override { ++lines; }
    long moves = 0;
    long lines = 0;
};

void BM_DrawPolyline3D(benchmark::State& state)
{
    CTarvView view;
    MakeView(view, 0);
    const std::vector<PointRecord> pts = Spiral(int(state.range(0)));
    CountingDC dc;
    for (auto _ : state)
        DrawPolyline3D(dc, view, pts.data(), int(pts.size()));
    benchmark::DoNotOptimize(dc.lines);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pts.size() - 1));
}
// Two points make a single segment and show mainly the fixed cost of a call; 4096 points show the
// cost per segment.
BENCHMARK(BM_DrawPolyline3D)->Arg(2)->Arg(200)->Arg(4096);

void BM_ClientToWorld(benchmark::State& state)
{
    CTarvView view;
    MakeView(view, 0);
    PointRecord out{};
    int x = 0;
    for (auto _ : state) {
        // The mask keeps x within 0 to 1023, so 1030 becomes 6, and the input changes from one
        // call to the next.
        view.ClientToWorld({x & 1023, 300}, out);
        benchmark::DoNotOptimize(out);
        ++x;
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ClientToWorld);

} // namespace
