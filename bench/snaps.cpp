// The object snaps over whole drawings: the end-point and two-line intersection snaps over
// lines, the plane snap over faces, at 100,000 and 409,600 entities.
#include <benchmark/benchmark.h>

#include "FrontView.h"
#include "commands/Snaps.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"

namespace {

// Unit squares side by side, each at its own height.
void FillFaces(CTarvDoc& doc, int n)
{
    for (int i = 0; i < n; ++i) {
        const double x = double(i % 640) * 2.0, y = double(i / 640) * 2.0, z = double(i % 7);
        const PointRecord p[4] = {
            {x, y, z, 1.0}, {x + 1.0, y, z, 1.0}, {x + 1.0, y + 1.0, z, 1.0}, {x, y + 1.0, z, 1.0}};
        doc.AddEntityWithPoints(31, p, 4, {});
    }
}

void BM_SnapToEndPoint(benchmark::State& state)
{
    CTarvDoc doc;
    FillLines(doc, int(state.range(0)));
    FrontView front(&doc);
    for (auto _ : state) {
        PointRecord p{320.3, 80.2, 0.0, 1.0};
        benchmark::DoNotOptimize(SnapToEndPoint(front.view, p));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SnapToEndPoint)->Arg(100000)->Arg(409600)->Unit(benchmark::kMillisecond);

void BM_SnapIntersectLines(benchmark::State& state)
{
    CTarvDoc doc;
    FillLines(doc, int(state.range(0)));
    FrontView front(&doc);
    for (auto _ : state) {
        // Between the lines: no exact hit ends either pick early.
        PointRecord p{320.9, 80.1, 0.0, 1.0};
        benchmark::DoNotOptimize(SnapIntersectLines(front.view, p));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SnapIntersectLines)->Arg(100000)->Arg(409600)->Unit(benchmark::kMillisecond);

void BM_SnapToPlane(benchmark::State& state)
{
    CTarvDoc doc;
    FillFaces(doc, int(state.range(0)));
    FrontView front(&doc);
    for (auto _ : state) {
        PointRecord p{640.4, 160.6, 30.0, 1.0};
        int32_t entity = -1;
        double distance = -1.0;
        benchmark::DoNotOptimize(SnapToPlane(&front.view, doc, p, entity, distance, 0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SnapToPlane)->Arg(100000)->Arg(409600)->Unit(benchmark::kMillisecond);

} // namespace
