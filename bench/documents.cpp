// How fast a new, empty drawing is there (the document alone, a new drawing in four views), and
// how fast a used document is as good as new again.
#include <benchmark/benchmark.h>

#include "doc/CTarvDoc.h"
#include "doc/DocTemplate.h"

namespace {

void BM_ConstructDocument(benchmark::State& state)
{
    for (auto _ : state) {
        CTarvDoc doc;
        benchmark::DoNotOptimize(doc.GetEntityCapacity());
    }
}
BENCHMARK(BM_ConstructDocument)->Unit(benchmark::kMicrosecond);

// What File New does without a desktop: the document, its defaults and four headless views.
void BM_NewDrawingInFourViews(benchmark::State& state)
{
    CTarvDocTemplate docTemplate;
    SetDocTemplate(&docTemplate);
    for (auto _ : state) {
        CTarvDoc* doc = docTemplate.OpenDocumentFile(nullptr, false);
        benchmark::DoNotOptimize(doc);
        state.PauseTiming();
        docTemplate.CloseAllDocuments();
        state.ResumeTiming();
    }
    SetDocTemplate(nullptr);
}
BENCHMARK(BM_NewDrawingInFourViews)->Unit(benchmark::kMicrosecond);

// A reset after a drawing of n lines with a text each (what the fuzz targets do between runs).
void BM_ResetUsedDocument(benchmark::State& state)
{
    CTarvDoc doc;
    const PointRecord line[2] = {{0, 0, 0, 1}, {1, 1, 1, 1}};
    for (auto _ : state) {
        state.PauseTiming();
        for (int64_t i = 0; i < state.range(0); ++i)
            doc.AddEntityWithPoints(3, line, 1, "Beschriftung");
        state.ResumeTiming();
        doc.ResetDrawing();
        benchmark::DoNotOptimize(doc.GetEntityCount());
    }
}
BENCHMARK(BM_ResetUsedDocument)->Arg(0)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
