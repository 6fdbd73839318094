// Throughput of the ASCII drawing writer and reader for 100,000 and 409,600 two-point lines.
#include <benchmark/benchmark.h>

#include <memory>

#include "LineDrawing.h"
#include "doc/CTarvApp.h"
#include "files/AsciiDrawingFile.h"

namespace {

// Times writing a line drawing to text and reading such text back, both measured in bytes of text.
// The writer works on one drawing built before the loop. The reader gets text written once
// beforehand, and a new, empty target in each pass.
void BM_SaveAscii(benchmark::State& state)
{
    LineDrawing drawing(int(state.range(0)), 1.25, 0.75);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::optional<std::string> text = WriteAsciiDrawing(drawing.doc, false);
        // A failed write counts as 0 bytes.
        bytes = text ? text->size() : 0;
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(std::int64_t(bytes) * state.iterations());
    state.counters["entities"] = double(drawing.doc.GetEntityCount());
}

void BM_LoadAscii(benchmark::State& state)
{
    std::string text;
    {
        LineDrawing drawing(int(state.range(0)), 1.25, 0.75);
        // The text is moved out of the block, so the source drawing is gone before loading is
        // timed.
        text = *WriteAsciiDrawing(drawing.doc, false);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<LineDrawing>(0, 1.25, 0.75);
        state.ResumeTiming();
        CTarvRetrieveAscii reader(&target->doc);
        benchmark::DoNotOptimize(reader.ReadDrawingText(text, false, nullptr, 0));
        state.PauseTiming();
        // Freed while the clock is stopped, so tearing down a full drawing does not count as
        // loading.
        target.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(text.size()) * state.iterations());
}

} // namespace

BENCHMARK(BM_SaveAscii)->Arg(100000)->Arg(409600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAscii)->Arg(100000)->Arg(409600)->Unit(benchmark::kMillisecond);
