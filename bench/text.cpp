// Throughput of glyph outlines (glyphs per second) and of text box layouts (texts per second).
#include "display/CTvText.h"
#include "doc/CTarvApp.h"
#include "platform/FontService.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_GlyphOutlines(benchmark::State& state)
{
    LogFont request;
    request.height = CTvText::kFontHeight;
    request.faceName = "Arial";
    auto font = GetFontService().CreateFont(request);
    if (!font) {
        state.SkipWithError("no outline font");
        return;
    }
    const std::string text = "The quick brown fox jumps over the lazy dog 0123456789";
    GlyphOutline outline;
    GlyphMetrics metrics;
    for (auto _ : state) {
        for (unsigned char c : text) {
            font->GetGlyphOutline(c, metrics, outline);
            benchmark::DoNotOptimize(outline.points.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_GlyphOutlines);

// The readers' and writers' use: the box of a text without drawing it.
void BM_TextBoxLayout(benchmark::State& state)
{
    GetTarvApp().TextFont().faceName = "Arial";
    const int points = int(state.range(0));
    for (auto _ : state) {
        CTvText text(nullptr, nullptr, "Schnitt A-A", nullptr);
        PointRecord box[5] = {{0, 0, 0, 1}, {120, 30, 5, 1}, {10, 40, 5, 1}, {0, 40, 0, 1}};
        int count = points;
        text.DrawText(nullptr, box, count, 0, 0);
        benchmark::DoNotOptimize(box[2].x);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextBoxLayout)->Arg(1)->Arg(2)->Arg(3)->Arg(4);

} // namespace
