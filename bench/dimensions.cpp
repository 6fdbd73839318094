// Repaint of 10,000 linear and of 10,000 angular dimensions into a 1920 x 1080 view, each
// value measured and formatted afresh: dimensions per second.
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "modelling/CTarvCmdSave.h"
#include "platform/RasterDC.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Builds a full grid of dimensions through CTarvCmdSave and times painting them all into a raster.
// The command id chooses the kind: it goes from the benchmark through RepaintDimensions to the
// drawing's constructor, which sets up the application's font and orientation, then the camera,
// then the entities. The id also decides where the third point lies.
constexpr int kDimensions = 10000;

struct DimensionDrawing {
    explicit DimensionDrawing(uint16_t id)
    {
        GetTarvApp().TextFont().faceName = "Arial";
        GetTarvApp().DimensionOrientation = 4;
        view.Attach(&doc, nullptr);
        view.OnSize(1920, 1080);
        view.shown = 1;
        // Defaults come first, since the lines after this override some of them, and
        // BuildViewMatrix comes last to take in the final values.
        view.SetDefaultCamera(doc.GetUnitsFactor());
        view.projection = 1;
        view.elevation = view.azimuth = 0.0;
        view.scale = 1.0;
        view.windowCenterX = 960;
        view.windowCenterY = 540;
        view.BuildViewMatrix();
        // One buffer of kBuilderPointRoom points serves all the dimensions; the first three are
        // set anew for each.
        std::vector<PointRecord> room(kBuilderPointRoom);
        CTarvCmdSave save(doc, &view);
        for (int i = 0; i < kDimensions; ++i) {
            // A grid of 100 x 100 cells over the view, each 19 x 10 units.
            const double x = -950.0 + 19.0 * double(i % 100);
            const double y = -530.0 + 10.6 * double(i / 100);
            room[0] = {x, y, 0.0, 1.0};
            // Lengths go through 15.00 to 15.06, so the values to be measured are not all alike.
            room[1] = {x + 15.0 + 0.01 * (i % 7), y, 0.0, 1.0};
            // For 10120 the third point is 7 across and 6 up from the first; for the other id it
            // is 8 straight above it.
            room[2] = id == 10120 ? PointRecord{x + 7.0, y + 6.0, 0.0, 1.0}
                                  : PointRecord{x, y + 8.0, 0.0, 1.0};
            save.BuildDimension(id, room.data(), 3);
        }
    }
    CTarvDoc doc;
    CTarvView view;
};

void RepaintDimensions(benchmark::State& state, uint16_t id)
{
    DimensionDrawing drawing(id);
    // The rate below counts kDimensions items a pass, so a drawing with any other number is
    // reported as an error.
    if (drawing.doc.GetEntityCount() != kDimensions) {
        state.SkipWithError("not every dimension was built");
        return;
    }
    RasterDC dc(1920, 1080, 0xFFFFFF);
    for (auto _ : state) {
        drawing.doc.DrawEntities(dc, drawing.view, nullptr);
        // Makes the compiler treat the painted pixels as read, so the drawing cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kDimensions);
}

void BM_RepaintLinearDimensions(benchmark::State& state)
{
    RepaintDimensions(state, 10120);
}
BENCHMARK(BM_RepaintLinearDimensions)->Unit(benchmark::kMillisecond);

void BM_RepaintAngularDimensions(benchmark::State& state)
{
    RepaintDimensions(state, 10121);
}
BENCHMARK(BM_RepaintAngularDimensions)->Unit(benchmark::kMillisecond);

} // namespace
