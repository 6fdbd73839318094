// Throughput of the binary drawing writer and reader for 10,000 to 409,600 entities.
#include <benchmark/benchmark.h>

#include <memory>

#include "LineDrawing.h"
#include "doc/CTarvApp.h"
#include "files/BinaryDrawingFile.h"

namespace {

// Times the binary writer and reader with the application's SaveDoublePrecision switched on for
// 8-byte runs and off for 4-byte ones. The switch is global and outlives a run, so both benchmarks
// set it before anything is written. Saving reuses one drawing; loading decodes one prepared
// stream into a new, empty drawing each time.
void SetValueSize(const benchmark::State& state)
{
    GetTarvApp().SaveDoublePrecision = state.range(1) == 8 ? 1 : 0;
}

void BM_SaveBinary(benchmark::State& state)
{
    SetValueSize(state);
    LineDrawing drawing(int(state.range(0)), 1.0, 1.0);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::optional<std::vector<std::uint8_t>> stream = WriteBinaryDrawing(drawing.doc, false);
        bytes = stream ? stream->size() : 0;
        benchmark::DoNotOptimize(stream);
    }
    state.SetBytesProcessed(std::int64_t(bytes) * state.iterations());
    state.counters["entities"] = double(drawing.doc.GetEntityCount());
}

void BM_LoadBinary(benchmark::State& state)
{
    SetValueSize(state);
    std::vector<std::uint8_t> stream;
    {
        LineDrawing drawing(int(state.range(0)), 1.0, 1.0);
        // Written after SetValueSize, so the stream to be read has the value size of this run.
        stream = *WriteBinaryDrawing(drawing.doc, false);
    }
    for (auto _ : state) {
        state.PauseTiming();
        // No lines are added, but the document still has its view attached, as in the saving
        // benchmark.
        auto target = std::make_unique<LineDrawing>(0, 1.0, 1.0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReadBinaryDrawing(target->doc, stream));
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(stream.size()) * state.iterations());
}

} // namespace

// The product gives six runs: the first number is range(0), the entities, and the second is
// range(1), the value size.
BENCHMARK(BM_SaveBinary)
    ->ArgsProduct({{10000, 100000, 409600}, {4, 8}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBinary)
    ->ArgsProduct({{10000, 100000, 409600}, {4, 8}})
    ->Unit(benchmark::kMillisecond);
