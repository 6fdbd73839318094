// The edit executor's big loops: the nearest-segment pick over 100,000 lines, a window
// selection and a move of the marked entities over 409,600 lines (no views attached).
#include <benchmark/benchmark.h>

#include "FrontView.h"
#include "commands/Snaps.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "modelling/CTarvCmdExec.h"

namespace {

// Times three operations on a document that FillLines has filled with as many lines as the
// benchmark's argument says, with the filling kept out of the timed loop. The pick and the window
// selection look through the view of a FrontView, while the move needs no view and works on
// entities marked beforehand. The rates count the lines in the document per pass, whether or not a
// line was hit.
void BM_PickNearestSegment(benchmark::State& state)
{
    CTarvDoc doc;
    FillLines(doc, int(state.range(0)));
    FrontView front;
    for (auto _ : state) {
        // The points and the three results are set anew in each pass, so no pass starts from what
        // the last one left in them.
        PointRecord p[3] = {{320.25, -40.0, 0.0, 1.0}, {}, {}};
        int32_t entity = -1;
        int16_t segment = 0, code = 0;
        benchmark::DoNotOptimize(
            PickNearestSegment(&front.view, doc, p, entity, segment, code, 0, 0.0, nullptr, -1));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PickNearestSegment)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WindowSelect(benchmark::State& state)
{
    CTarvDoc doc;
    FillLines(doc, int(state.range(0)));
    FrontView front;
    CTarvCmdExec exec(doc);
    const PointRecord corners[2] = {{-10.0, -10.0, 0.0, 1.0}, {700.0, 700.0, 0.0, 1.0}};
    for (auto _ : state) {
        exec.SelectInRectangle(front.view, corners, 2, 0);
        benchmark::DoNotOptimize(doc.GetMarkedCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WindowSelect)->Arg(409600)->Unit(benchmark::kMillisecond);

void BM_SelectMove(benchmark::State& state)
{
    CTarvDoc doc;
    FillLines(doc, int(state.range(0)));
    for (int32_t i = 0; i < doc.GetEntityCount(); ++i)
        doc.SetEntityFlags(i, 1);
    // The flags are set entity by entity and the list of marked entities is rebuilt once
    // afterwards, before the executor uses the selection.
    doc.RebuildMarkedList();
    CTarvCmdExec exec(doc);
    const PointRecord points[2] = {{0.0, 0.0, 0.0, 1.0}, {1.0, 2.0, 3.0, 1.0}};
    // Nothing puts the lines back between passes, so the step from the first point to the second
    // adds up: ten passes of (1, 2, 3) shift a line by (10, 20, 30).
    for (auto _ : state)
        benchmark::DoNotOptimize(exec.OnSelectMove(10169, points, 2));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SelectMove)->Arg(409600)->Unit(benchmark::kMillisecond);

} // namespace
