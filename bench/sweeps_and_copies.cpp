// The mesh and copy builders' big loops: SelectSweep of 100 profiles of 200 points over 200
// steps (4 million points) and Repeat3 of 400 entities 10 x 10 x 10, as points added per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "modelling/CTarvCmdSave.h"

namespace {

// Both benchmarks build their source entities once, mark them all, put the copy counts into the
// application object and then call a builder of CTarvCmdSave on each pass. The builder adds to the
// document, so each pass notes how many points were gained and sets both counts back. Without
// that, later passes would start from an ever larger document.
void MarkAll(CTarvDoc& doc)
{
    for (int32_t i = 0; i < doc.GetEntityCount(); ++i)
        doc.SetEntityFlags(i, 1);
    doc.RebuildMarkedList();
}

void BM_SelectSweep(benchmark::State& state)
{
    const int profiles = int(state.range(0));
    CTarvDoc doc;
    std::vector<PointRecord> profile(200);
    for (int p = 0; p < profiles; ++p) {
        // Each profile is a wave in the plane y = 0, rising from z = 0 to 199; profile p swings
        // around x = 10 + p.
        for (int i = 0; i < 200; ++i)
            profile[size_t(i)] = {10.0 + p + std::sin(i * 0.1), 0.0, double(i), 1.0};
        doc.AddEntityWithPoints(1, profile.data(), 200, {});
    }
    MarkAll(doc);
    CTarvApp& app = GetTarvApp();
    app.SelectSweepNCopy = 200;
    app.SelectSweepAngle = 360.0f;
    const int32_t entities = doc.GetEntityCount(), points = doc.GetPointCount();
    int64_t added = 0;
    for (auto _ : state) {
        std::vector<PointRecord> pts(kBuilderPointRoom);
        pts[3] = {0.0, 0.0, 1.0, 1.0};
        if (CTarvCmdSave(doc, nullptr).BuildCircularExtrusion(pts.data(), 4) != 1)
            state.SkipWithError("sweep refused");
        // The gain has to be read before the counts are set back; afterwards the difference would
        // be 0.
        added += doc.GetPointCount() - points;
        doc.SetEntityCount(entities);
        doc.SetPointCount(points);
    }
    state.SetItemsProcessed(added);
}
BENCHMARK(BM_SelectSweep)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_Repeat3(benchmark::State& state)
{
    const int sources = int(state.range(0));
    CTarvDoc doc;
    for (int i = 0; i < sources; ++i) {
        const PointRecord p[2] = {{double(i), 0.0, 0.0, 1.0}, {double(i), 1.0, 0.0, 1.0}};
        doc.AddEntityWithPoints(1, p, 2, {});
    }
    MarkAll(doc);
    CTarvApp& app = GetTarvApp();
    // The builder does not get these numbers as arguments, so they must be set before it runs.
    app.Repeat3NCopy[0] = app.Repeat3NCopy[1] = app.Repeat3NCopy[2] = 10;
    const PointRecord pts[5] = {{0.0, 0.0, 0.0, 1.0},
                                {500.0, 0.0, 0.0, 1.0},
                                {1000.0, 0.0, 0.0, 1.0},
                                {500.0, 10.0, 0.0, 1.0},
                                {500.0, 0.0, 10.0, 1.0}};
    const int32_t entities = doc.GetEntityCount(), points = doc.GetPointCount();
    int64_t added = 0;
    for (auto _ : state) {
        if (CTarvCmdSave(doc, nullptr).BuildCopyArray(10161, pts, 5) != 1)
            state.SkipWithError("array refused");
        added += doc.GetPointCount() - points;
        doc.SetEntityCount(entities);
        doc.SetPointCount(points);
    }
    state.SetItemsProcessed(added);
}
BENCHMARK(BM_Repeat3)->Arg(400)->Unit(benchmark::kMillisecond);

} // namespace
