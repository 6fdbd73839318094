// Rubber-band previews per second into a 1920 x 1080 raster view: the round solids at their
// default steps, a circle, a curve of 200 points and a plane of 199.
#include <benchmark/benchmark.h>

#include <cmath>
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

// Times DrawCommandPreview for six commands, each started in a drawing that already holds the
// points entered so far. RunPreview does this setup once and then draws the same preview again and
// again with a fixed cursor. The benchmarks differ in the command id, the entered points and the
// cursor position.
PointRecord P(double x, double y, double z = 0.0)
{
    return PointRecord{x, y, z, 1.0};
}

void RunPreview(benchmark::State& state, uint16_t id, const std::vector<PointRecord>& entered,
                const PointRecord& cursor)
{
    PreviewDrawing drawing;
    // The command is started first, so the points are added to a command already under way.
    StartCommand(drawing.doc, MakeStartWord(StartNoPane, id), GetTarvApp());
    for (const PointRecord& p : entered)
        drawing.doc.AddLevelPointEx(p, 0);
    DeviceContext& dc = *drawing.view.GetScreenDC();
    const DCPen pen = dc.SelectPen(DCPen{PenStyle::Solid, 1, 0x0200FF00});
    // Under R2_NOTXORPEN, drawing the same picture twice restores the pixels, so every second pass
    // wipes out the preview of the pass before it.
    const int rop = dc.SetROP2(R2_NOTXORPEN);
    for (auto _ : state)
        DrawCommandPreview(dc, drawing.view, id, &cursor, 0);
    // The old mode and pen go back while the drawing that owns the context still exists.
    dc.SetROP2(rop);
    dc.SelectPen(pen);
    state.SetItemsProcessed(state.iterations());
}

void BM_PreviewSphere(benchmark::State& state)
{
    RunPreview(state, 10062, {P(0, 0)}, P(400, 30));
}

void BM_PreviewCylinder(benchmark::State& state)
{
    RunPreview(state, 10065, {P(0, -300), P(300, -300)}, P(0, 400));
}

void BM_PreviewCone(benchmark::State& state)
{
    RunPreview(state, 10067, {P(0, -300), P(300, -300)}, P(0, 400));
}

void BM_PreviewCircle(benchmark::State& state)
{
    RunPreview(state, 10030, {P(0, 0)}, P(450, 120));
}

void BM_PreviewCurve200(benchmark::State& state)
{
    std::vector<PointRecord> wave;
    // 199 points and the cursor make the 200 of the name. The last entered x is -900 + 9 * 198 =
    // 882, and the cursor follows at 900.
    for (int i = 0; i < 199; ++i)
        wave.push_back(P(-900.0 + 9.0 * i, 400.0 * std::sin(i * 0.3)));
    RunPreview(state, 10026, wave, P(900, 0));
}

void BM_PreviewPlane199(benchmark::State& state)
{
    std::vector<PointRecord> ring;
    // The angle is divided by 199 although 198 points are entered, which leaves the last place on
    // the ring free for the cursor.
    for (int i = 0; i < 198; ++i) {
        const double a = 6.2831853071796 * i / 199.0;
        ring.push_back(P(500.0 * std::cos(a), 450.0 * std::sin(a), 0.5 * std::sin(3 * a)));
    }
    // The cursor stands at step 198 of 199, so the ring closes with even spacing. Its z is 0,
    // while the entered points vary by up to 0.5.
    const double a = 6.2831853071796 * 198 / 199.0;
    RunPreview(state, 10069, ring, P(500.0 * std::cos(a), 450.0 * std::sin(a)));
}

} // namespace

BENCHMARK(BM_PreviewSphere)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewCylinder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewCone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewCircle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewCurve200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewPlane199)->Unit(benchmark::kMicrosecond);
