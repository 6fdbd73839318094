// Removal and undo throughput on a full drawing of 409,600 entities.
#include <benchmark/benchmark.h>

#include <string>

#include "doc/CTarvDoc.h"

namespace {

void FillDrawing(CTarvDoc& doc, bool texts)
{
    PointRecord points[2] = {{0, 0, 0, 1}, {1, 1, 1, 1}};
    for (int32_t i = 0; i < 409600; ++i) {
        points[0].x = double(i);
        bool text = texts && i % 4 == 0;
        doc.AddEntityWithPoints(text ? 3 : 1, points, text ? 1 : 2,
                                text ? "T" + std::to_string(i) : std::string());
        doc.SetEntityUndoLevel(i, 1);
    }
}

// Removes every other entity (a quarter of them with texts).
void BM_RemoveFlaggedEntities(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CTarvDoc doc;
        FillDrawing(doc, true);
        for (int32_t i = 0; i < doc.GetEntityCount(); i += 2)
            doc.SetEntityFlags(i, 0x81);
        state.ResumeTiming();
        doc.RemoveFlaggedEntities(0x81, 1);
        benchmark::DoNotOptimize(doc.GetEntityCount());
    }
    state.SetItemsProcessed(state.iterations() * 409600);
}
BENCHMARK(BM_RemoveFlaggedEntities)->Unit(benchmark::kMillisecond)->Iterations(3);

// Saves undo copies of every entity of the drawing (SecDel saves everything).
void BM_SaveUndoWholeDrawing(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CTarvDoc doc;
        FillDrawing(doc, true);
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc.SaveUndoForCommand(10198, nullptr, 0));
    }
    state.SetItemsProcessed(state.iterations() * 409600);
}
BENCHMARK(BM_SaveUndoWholeDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
