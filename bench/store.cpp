// Store throughput: entities added per second with and without texts, and a whole-store walk.
#include <benchmark/benchmark.h>

#include <string>

#include "doc/CTarvDoc.h"

namespace {

// Both insert benchmarks fill a document that is made anew for each pass with the clock stopped,
// so every pass measures growth from nothing to the full count. The walk fills its document once,
// before timing, and then reads every entity's record and first point by index.
void AddLines(CTarvDoc& doc, int64_t n, bool withText)
{
    PointRecord points[2] = {{0, 0, 0, 1}, {1, 1, 1, 1}};
    std::string text = "Beschriftung";
    for (int64_t i = 0; i < n; ++i) {
        points[1].x = double(i);
        // With text an entity is of type 3 and takes only points[0]; without, it is of type 1 and
        // takes both, so the x set above reaches the document only for lines.
        doc.AddEntityWithPoints(withText ? 3 : 1, points, withText ? 1 : 2,
                                withText ? text : std::string());
    }
}

void BM_AddEntities(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CTarvDoc doc;
        state.ResumeTiming();
        AddLines(doc, state.range(0), false);
        benchmark::DoNotOptimize(doc.GetEntityCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddEntities)->Arg(4096)->Arg(65536)->Arg(409600)->Unit(benchmark::kMillisecond);

void BM_AddTextEntities(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CTarvDoc doc;
        state.ResumeTiming();
        AddLines(doc, state.range(0), true);
        benchmark::DoNotOptimize(doc.GetEntityCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddTextEntities)->Arg(4096)->Arg(65536)->Arg(409600)->Unit(benchmark::kMillisecond);

void BM_WalkStore(benchmark::State& state)
{
    CTarvDoc doc;
    AddLines(doc, 409600, false);
    for (auto _ : state) {
        double sum = 0.0;
        EntityRecord record;
        PointRecord point;
        for (int32_t i = 0; i < doc.GetEntityCount(); ++i) {
            doc.GetEntity(i, record);
            doc.GetPoints(record.firstPoint, 1, &point);
            // Both reads feed the sum and DoNotOptimize keeps it alive, so the compiler cannot
            // drop the work as unused.
            sum += point.x + record.layer;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * doc.GetEntityCount());
}
BENCHMARK(BM_WalkStore)->Unit(benchmark::kMillisecond);

} // namespace
