// Benchmarks of tessellation: points produced per second for curves, Beziers, B-curves, arcs.
#include "display/Tessellation.h"
#include "display/Conics.h"
#include "doc/CTarvView.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Every benchmark keeps its input unchanged and hands the tessellator a fresh copy on each pass,
// because the result comes back in the same vector. The vector's size after the call is added up,
// so the rate counts points produced, not points put in. The curve and B-curve runs take a zigzag
// of chosen length, the Bezier and arc runs fixed points.
std::vector<PointRecord> Zigzag(int n)
{
    std::vector<PointRecord> p;
    for (int i = 0; i < n; ++i)
        p.push_back({i * 10.0, (i % 2) * 10.0, i * 0.1, 1});
    return p;
}

void BM_TessellateCurveChunks(benchmark::State& state)
{
    const std::vector<PointRecord> input = Zigzag(int(state.range(0)));
    int64_t produced = 0;
    for (auto _ : state) {
        std::vector<PointRecord> pts = input;
        int flag = 0;
        // The call is repeated for as long as it leaves flag at 1. Each chunk is counted at once,
        // because the next call works on the same vector.
        do {
            TessellateCurve(pts, &flag);
            produced += int64_t(pts.size());
        } while (flag == 1);
    }
    state.SetItemsProcessed(produced);
}
BENCHMARK(BM_TessellateCurveChunks)->Arg(3)->Arg(20)->Arg(255);

void BM_TessellateBezier(benchmark::State& state)
{
    CTarvView view;
    // The argument is the view's scale here, not a number of points; both runs use the same four
    // control points.
    view.scale = double(state.range(0));
    const std::vector<PointRecord> control = {
        {0, 0, 0, 1}, {100, 200, 0, 1}, {300, 200, 0, 1}, {400, 0, 50, 1}};
    int64_t produced = 0;
    for (auto _ : state) {
        std::vector<PointRecord> pts = control;
        TessellateBezier(&view, pts);
        produced += int64_t(pts.size());
    }
    state.SetItemsProcessed(produced);
}
BENCHMARK(BM_TessellateBezier)->Arg(1)->Arg(10);

void BM_TessellateBCurve(benchmark::State& state)
{
    const std::vector<PointRecord> input = Zigzag(int(state.range(0)));
    CTarvView view;
    int64_t produced = 0;
    for (auto _ : state) {
        std::vector<PointRecord> pts = input;
        TessellateBCurve(&view, pts);
        produced += int64_t(pts.size());
    }
    state.SetItemsProcessed(produced);
}
BENCHMARK(BM_TessellateBCurve)->Arg(6)->Arg(255);

void BM_TessellateArc(benchmark::State& state)
{
    const std::vector<PointRecord> input = {
        {0, 0, 0, 1}, {10, 0, 0, 1}, {0, 10, 0, 1}, {3, 3, 5, 1}};
    const size_t count = size_t(state.range(0)); // 2: full circle; 4: quarter arc in a plane
    int64_t produced = 0;
    for (auto _ : state) {
        // Only the first count points are passed on: 2 gives {0, 0, 0} and {10, 0, 0}, 4 the whole
        // input.
        std::vector<PointRecord> pts(input.begin(), input.begin() + long(count));
        TessellateArc(pts, kArcStepsPerHalfTurn);
        produced += int64_t(pts.size());
    }
    state.SetItemsProcessed(produced);
}
BENCHMARK(BM_TessellateArc)->Arg(2)->Arg(4);

} // namespace
