// Removal and undo throughput on a full drawing of 409,600 entities.
#include <benchmark/benchmark.h>

#include <string>

#include "doc/CTarvDoc.h"

namespace {

// Times three bulk operations on a 409,600-entity drawing: removal by flag, saving undo copies,
// and undoing a full removal. Each pass builds a fresh drawing while the clock is paused, because
// the operation uses up the state it measures. The entity count is then checked, so a run that did
// the wrong amount of work reports an error, not a speed.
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
        // Texts sit at multiples of 4, so all 102,400 of them are among the 204,800 entities
        // flagged here.
        for (int32_t i = 0; i < doc.GetEntityCount(); i += 2)
            doc.SetEntityFlags(i, 0x81);
        state.ResumeTiming();
        doc.RemoveFlaggedEntities(0x81, 1);
        benchmark::DoNotOptimize(doc.GetEntityCount());
        if (doc.GetEntityCount() != 204800) {
            state.SkipWithError("removal left the wrong count");
            // SkipWithError only marks the run as failed; the break is what leaves the loop.
            break;
        }
    }
    // Counts every entity in the drawing, not just the half removed.
    state.SetItemsProcessed(state.iterations() * 409600);
}
// The fixed count bounds the untimed setup, which the library ignores when it picks iterations by
// measured time.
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
        if (doc.GetUndoEntityCount() != 409600) {
            state.SkipWithError("the undo set did not take every entity");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 409600);
}
BENCHMARK(BM_SaveUndoWholeDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);

// Takes back a SecDel that removed the whole drawing: 409,600 copies come back.
void BM_UndoWholeDrawing(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CTarvDoc doc;
        FillDrawing(doc, true);
        // Must precede the removal, since these copies are what the undo brings back.
        doc.SaveUndoForCommand(10198, nullptr, 0);
        for (int32_t i = 0; i < doc.GetEntityCount(); ++i)
            doc.SetEntityFlags(i, 0x81);
        doc.RemoveFlaggedEntities(0x81, 1);
        state.ResumeTiming();
        UndoLastCommand(doc);
        if (doc.GetEntityCount() != 409600) {
            state.SkipWithError("the undo did not bring every entity back");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 409600);
}
BENCHMARK(BM_UndoWholeDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
