// Throughput of the binary drawing writer and reader for 10,000 to 409,600 entities.
#include <benchmark/benchmark.h>

#include <memory>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "files/BinaryDrawingFile.h"

namespace {

struct Drawing {
    explicit Drawing(int entities)
    {
        view.Attach(&doc, nullptr);
        view.SetDefaultCamera(doc.GetUnitsFactor());
        view.BuildViewMatrix();
        doc.AddView(&view);
        for (int i = 0; i < entities; ++i) {
            const double x = double(i % 640);
            const double y = double(i / 640);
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

void SetValueSize(const benchmark::State& state)
{
    GetTarvApp().SaveDoublePrecision = state.range(1) == 8 ? 1 : 0;
}

void BM_SaveBinary(benchmark::State& state)
{
    SetValueSize(state);
    Drawing drawing(int(state.range(0)));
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
        Drawing drawing(int(state.range(0)));
        stream = *WriteBinaryDrawing(drawing.doc, false);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<Drawing>(0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReadBinaryDrawing(target->doc, stream));
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(stream.size()) * state.iterations());
}

} // namespace

BENCHMARK(BM_SaveBinary)
    ->ArgsProduct({{10000, 100000, 409600}, {4, 8}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBinary)
    ->ArgsProduct({{10000, 100000, 409600}, {4, 8}})
    ->Unit(benchmark::kMillisecond);
