// Throughput of the DXF import (entities per second) for generated R12 files of 10,000,
// 100,000 and 400,000 LINE and 3DFACE entities.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "doc/CTarvDoc.h"
#include "exchange/CTvImport.h"

namespace {

// Times the parsing of a DXF text held in memory into a fresh document. The text is built once,
// before the timed loop. An iteration then makes an empty CTarvDoc with the clock stopped, imports
// with it running, and stops it again to check the entity count and free the document. The LINE
// and 3DFACE benchmarks share this path and differ in the records that GeneratedDxf writes.
std::string GeneratedDxf(int count, bool faces)
{
    std::string out = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
    char buffer[512];
    for (int i = 0; i < count; ++i) {
        // Entities stand in rows of 1000: i = 2500 gives x = 500 * 1.5 = 750 and y = 2 * 2.25 =
        // 4.5.
        const double x = (i % 1000) * 1.5;
        const double y = (i / 1000) * 2.25;
        if (faces)
            std::snprintf(buffer, sizeof buffer,
                          "0\r\n3DFACE\r\n8\r\nFACES\r\n10\r\n%.4f\r\n20\r\n%.4f\r\n30\r\n0.0\r\n"
                          "11\r\n%.4f\r\n21\r\n%.4f\r\n31\r\n0.0\r\n12\r\n%.4f\r\n22\r\n%.4f\r\n"
                          "32\r\n1.0\r\n13\r\n%.4f\r\n23\r\n%.4f\r\n33\r\n1.0\r\n",
                          x, y, x + 1.0, y, x + 1.0, y + 1.0, x, y + 1.0);
        else
            std::snprintf(buffer, sizeof buffer,
                          "0\r\nLINE\r\n8\r\nLINES\r\n62\r\n3\r\n10\r\n%.4f\r\n20\r\n%.4f\r\n"
                          "30\r\n0.0\r\n11\r\n%.4f\r\n21\r\n%.4f\r\n31\r\n0.0\r\n",
                          x, y, x + 1.0, y + 0.5);
        out += buffer;
    }
    out += "0\r\nENDSEC\r\n0\r\nEOF\r\n";
    return out;
}

void ImportGenerated(benchmark::State& state, bool faces)
{
    const int count = int(state.range(0));
    const std::string text = GeneratedDxf(count, faces);
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CTarvDoc>();
        state.ResumeTiming();
        {
            // The block ends before the clock stops, so the worker's destructor counts as import
            // time and the worker is gone before its document is freed.
            CTvImport worker(doc.get());
            benchmark::DoNotOptimize(worker.ImportDxfBytes(text, "bench.dxf"));
        }
        state.PauseTiming();
        // A wrong count turns the run into an error, so a reader that drops entities cannot report
        // a high rate.
        if (doc->GetEntityCount() != count)
            state.SkipWithError("not every entity imported");
        doc.reset();
        state.ResumeTiming();
    }
    // kIsRate divides by the measured time, so the value handed over is the total: 5 passes of
    // 100,000 make 500,000.
    state.counters["entities/s"] =
        benchmark::Counter(double(count) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(std::int64_t(text.size()) * state.iterations());
}

void BM_ImportDxfLines(benchmark::State& state)
{
    ImportGenerated(state, false);
}

void BM_ImportDxfFaces(benchmark::State& state)
{
    ImportGenerated(state, true);
}

} // namespace

BENCHMARK(BM_ImportDxfLines)->Arg(10000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportDxfFaces)->Arg(10000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);
