// Text, linear dimension and point-move previews per second into a 1920 x 1080 raster view
// (each under a millisecond, so that typing and dragging keep up).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "FrontView.h"
#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "doc/AppSeams.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"

namespace {

// Times the redrawing of one command's preview at a fixed cursor. Each benchmark sets up its own
// PreviewDrawing and whatever the command needs, then calls RunPreview, which starts the command,
// enters the points already clicked and draws the preview over and over on the view's screen
// context. P makes these points, with a w of 1.
PointRecord P(double x, double y, double z = 0.0)
{
    return PointRecord{x, y, z, 1.0};
}

// The id is used twice, to start the command and to choose the preview, so the two cannot differ.
// The cursor is not added to the entered points.
void RunPreview(benchmark::State& state, PreviewDrawing& drawing, uint16_t id,
                const std::vector<PointRecord>& entered, const PointRecord& cursor,
                int threshold = 0)
{
    StartCommand(drawing.doc, MakeStartWord(StartNoPane, id), GetTarvApp());
    for (const PointRecord& p : entered)
        drawing.doc.AddLevelPointEx(p, 0);
    DeviceContext& dc = *drawing.view.GetScreenDC();
    const DCPen pen = dc.SelectPen(DCPen{PenStyle::Solid, 1, 0x0200FF00});
    // In this mode drawing the same stroke twice restores the pixels, so repeated previews do not
    // pile up on the raster.
    const int rop = dc.SetROP2(R2_NOTXORPEN);
    for (auto _ : state)
        DrawCommandPreview(dc, drawing.view, id, &cursor, threshold);
    // Mode and pen go back to what the select calls returned.
    dc.SetROP2(rop);
    dc.SelectPen(pen);
    state.SetItemsProcessed(state.iterations());
}

void BM_PreviewText(benchmark::State& state)
{
    PreviewDrawing drawing;
    CTarvApp& app = GetTarvApp();
    // The text lives in the application object, not in the drawing, so it is cleared again after
    // the run.
    app.Text2DText = "Tarvendix 3-D Vorschau";
    app.Text2DSize = 40.0;
    RunPreview(state, drawing, 10110, {}, P(-400, 0), -1); // the cursor point alone
    app.Text2DText.clear();
}

void BM_PreviewLinearDimension(benchmark::State& state)
{
    PreviewDrawing drawing;
    // The two measured points lie 1000 apart, and the cursor is 300 above them.
    RunPreview(state, drawing, 10120, {P(-500, -200), P(500, -200)}, P(0, 100));
}

void BM_PreviewPointMove(benchmark::State& state)
{
    PreviewDrawing drawing;
    // A linear dimension of 500 with its line 150 above the measured points; its text end
    // is dragged.
    const PointRecord d[12] = {P(0, 0),     P(500, 0),   P(0, 80),    P(0, 190),
                               P(500, 80),  P(500, 190), P(150, 150), P(0, 150),
                               P(350, 150), P(500, 150), P(250, 110), P(250, 190)};
    EntityRecord record;
    record.type = 75;
    drawing.doc.AddEntityRecord(record, "500", d, 12, 0);
    // The entered point (0, 150) is the dimension's eighth point, d[7]; the cursor pulls it to
    // (60, 250).
    RunPreview(state, drawing, 10337, {P(0, 150)}, P(60, 250));
}

} // namespace

BENCHMARK(BM_PreviewText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewLinearDimension)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewPointMove)->Unit(benchmark::kMicrosecond);
