// HPGL import throughput: a generated plot of a million commands read from memory into a
// drawing without views, in commands per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "doc/CTarvDoc.h"
#include "exchange/HpglReader.h"

namespace {

// PU x,y; PD with three pairs; SP n; repeated: one polyline of four points per three commands.
std::string GeneratePlot(int commands)
{
    std::string plot = "IN;";
    plot.reserve(static_cast<std::size_t>(commands) * 14);
    for (int i = 0; i < commands / 3; ++i) {
        const std::string x = std::to_string(i % 10000);
        const std::string y = std::to_string((i * 7) % 10000);
        plot += "PU" + x + "," + y + ";PD" + x + ",5," + y + ",15,20,25;SP" +
                std::to_string(i % 8 + 1) + ";";
    }
    return plot;
}

void BM_ImportHpgl(benchmark::State& state)
{
    const int commands = static_cast<int>(state.range(0));
    const std::string plot = GeneratePlot(commands);
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CTarvDoc>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ImportHpglBytes(*doc, plot));
        benchmark::DoNotOptimize(doc->GetEntityCount());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * commands);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(plot.size()));
}
BENCHMARK(BM_ImportHpgl)->Arg(30000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
