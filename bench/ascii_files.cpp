// Throughput of the ASCII drawing writer and reader for 100,000 and 409,600 two-point lines.
#include <benchmark/benchmark.h>

#include <memory>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "files/AsciiDrawingFile.h"

namespace {

struct Drawing {
    explicit Drawing(int entities)
    {
        view.Attach(&doc, nullptr);
        view.SetDefaultCamera(doc.GetUnitsFactor());
        view.BuildViewMatrix();
        doc.AddView(&view);
        for (int i = 0; i < entities; ++i) {
            const double x = double(i % 640) * 1.25;
            const double y = double(i / 640) * 0.75;
            PointRecord line[2] = {{x, y, 0.0, 1.0}, {x + 0.5, y + 0.5, 1.0, 1.0}};
            EntityRecord record;
            record.type = 1;
            record.color = 0x02000000u | std::uint32_t(i % 7);
            record.layer = std::uint8_t(1 + i % 3);
            doc.AddEntityRecord(record, "", line, 2, 0);
        }
    }
    ~Drawing() { doc.RemoveView(&view); }
    CTarvDoc doc;
    CTarvView view;
};

void BM_SaveAscii(benchmark::State& state)
{
    Drawing drawing(int(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::optional<std::string> text = WriteAsciiDrawing(drawing.doc, false);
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
        Drawing drawing(int(state.range(0)));
        text = *WriteAsciiDrawing(drawing.doc, false);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<Drawing>(0);
        state.ResumeTiming();
        CTarvRetrieveAscii reader(&target->doc);
        benchmark::DoNotOptimize(reader.ReadDrawingText(text, false, nullptr, 0));
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(text.size()) * state.iterations());
}

} // namespace

BENCHMARK(BM_SaveAscii)->Arg(100000)->Arg(409600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAscii)->Arg(100000)->Arg(409600)->Unit(benchmark::kMillisecond);
