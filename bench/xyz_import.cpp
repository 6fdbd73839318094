// Throughput of the XYZ import (points per second): 1,000,000 points from memory as polylines
// into a drawing without views.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "exchange/CTvImport.h"

namespace {

std::string GeneratedPoints(int count)
{
    std::string out;
    out.reserve(size_t(count) * 24);
    char buffer[96];
    for (int i = 0; i < count; ++i) {
        std::snprintf(buffer, sizeof buffer, "%.3f %.3f %.3f\r\n", (i % 1000) * 1.5,
                      (i / 1000) * 2.25, (i % 7) * 0.5);
        out += buffer;
    }
    return out;
}

void XyzPolylines(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::string text = GeneratedPoints(count);
    GetTarvApp().XyzInType = 3;
    GetTarvApp().XyzInSize = 1.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CTarvDoc>();
        state.ResumeTiming();
        {
            CTvImport worker(doc.get());
            benchmark::DoNotOptimize(worker.ImportXyzBytes(text, "bench.xyz"));
        }
        state.PauseTiming();
        // Batches of 200 points, each later one starting at the previous one's last point.
        if (doc->GetEntityCount() != 1 + (count - 200 + 198) / 199)
            state.SkipWithError("points refused");
        doc.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
}

} // namespace

BENCHMARK(XyzPolylines)->Arg(1000000)->Unit(benchmark::kMillisecond);
