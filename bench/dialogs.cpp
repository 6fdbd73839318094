// The options dialog's layer buttons on the program's largest drawing, and the open dialog's
// preview of a 100,000-line drawing that has no preview file yet.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "FrontView.h"
#include "dialogs/COptionsDialog.h"
#include "dialogs/DrawingFileDialogs.h"
#include "platform/RasterDC.h"

namespace {

// Times two buttons of the options dialog by sending it their click notifications, and the preview
// of a saved drawing in a small 110 x 102 raster. A click changes the drawing, so the button
// benchmarks restore it with the clock stopped before each pass. The preview benchmark deletes the
// preview file instead.
constexpr int kEntities = 409600;

// The Layer page open on the drawing, as button 6397 or 6393 finds it.
struct LayerPage {
    explicit LayerPage(PreviewDrawing& drawing)
    {
        // Set before OnInitDialog, so that the dialog opens on this page.
        drawing.frame.m_optionsPage = 4;
        dialog.OnInitDialog();
    }
    COptionsDialog dialog;
};

void BM_AssignLayersByColour(benchmark::State& state)
{
    PreviewDrawing drawing;
    FillLines(drawing.doc, kEntities);
    // 64 colours in turn, so 6,400 lines share each of them.
    for (int32_t i = 0; i < kEntities; ++i)
        drawing.doc.SetEntityColor(i, PaletteEntryColor(i % 64) | 0x02000000);
    LayerPage page(drawing);
    for (auto _ : state) {
        state.PauseTiming();
        // Puts every line back on layer 0, so each click starts from the same state as the first.
        for (int32_t i = 0; i < kEntities; ++i)
            drawing.doc.SetEntityLayer(i, 0);
        state.ResumeTiming();
        page.dialog.OnControlNotify(6397, ControlNotify::Clicked);
        benchmark::DoNotOptimize(drawing.doc.GetEntityLayer(kEntities - 1));
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_AssignLayersByColour)->Unit(benchmark::kMillisecond);

void BM_DeleteLayer(benchmark::State& state)
{
    PreviewDrawing drawing;
    // Made current before the page opens; the loop below puts lines on this same layer.
    drawing.doc.SetCurrentLayer(1);
    LayerPage page(drawing);
    for (auto _ : state) {
        state.PauseTiming();
        // Empties and refills the drawing for each click. Every second line goes to layer 1, which
        // makes 204,800 of them.
        drawing.doc.SetEntityCount(0);
        FillLines(drawing.doc, kEntities);
        for (int32_t i = 0; i < kEntities; i += 2)
            drawing.doc.SetEntityLayer(i, 1);
        state.ResumeTiming();
        page.dialog.OnControlNotify(6393, ControlNotify::Clicked);
        benchmark::DoNotOptimize(drawing.doc.GetEntityCount());
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_DeleteLayer)->Unit(benchmark::kMillisecond);

void BM_PreviewWithoutPreviewFile(benchmark::State& state)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tarv-bench-prv";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "lines.tw3").string();
    PreviewDrawing drawing;
    {
        // A second drawing exists only to write the file. It makes its own frame the main frame,
        // and its destructor sets the main frame to null.
        PreviewDrawing source;
        FillLines(source.doc, 100000);
        source.doc.OnSaveDocument(path.c_str());
    }
    // Puts the outer drawing's frame back after the source cleared it.
    SetMainFrame(&drawing.frame);
    RasterDC dc(110, 102);
    CDrawingPreview preview;
    for (auto _ : state) {
        state.PauseTiming();
        // Run could otherwise find a preview file left by an earlier pass and skip the work to be
        // measured.
        std::filesystem::remove(dir / "lines.prv");
        state.ResumeTiming();
        const PreviewPlan plan = preview.Run(path, dc, DCRect{0, 0, 110, 102});
        benchmark::DoNotOptimize(plan.kind);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PreviewWithoutPreviewFile)->Unit(benchmark::kMillisecond);

} // namespace
