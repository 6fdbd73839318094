// Hidden-line passes over 10,000 four-sided planes in a tilted grid crossed by 2,000 lines,
// in segment-face tests per second; with the planes' own edges and without (as Hide runs).
#include <benchmark/benchmark.h>

#include "display/CTarvHide.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/RasterDC.h"

namespace {

struct TiltedGrid {
    TiltedGrid()
    {
        view.Attach(&doc, nullptr);
        doc.AddView(&view);
        view.SetDefaultCamera(8.0);
        view.projection = 1;
        view.elevation = 0.35;
        view.azimuth = -0.25;
        view.windowCenterX = 960;
        view.windowCenterY = 540;
        view.BuildViewMatrix();
        // 100 x 100 planes of 9 x 9 units on a plane that rises along x.
        EntityRecord record;
        record.type = 31;
        for (int i = 0; i < 100; ++i)
            for (int j = 0; j < 100; ++j) {
                const double x = -500 + 10.0 * i;
                const double y = -500 + 10.0 * j;
                auto p = [](double px, double py) { return PointRecord{px, py, 0.3 * px, 1.0}; };
                const PointRecord face[5] = {p(x, y), p(x + 9, y), p(x + 9, y + 9), p(x, y + 9),
                                             p(x, y)};
                doc.AddEntityRecord(record, "", face, 5, 0);
            }
        // 2,000 lines across the grid, half above and half below its plane.
        record.type = 1;
        for (int k = 0; k < 2000; ++k) {
            const double y = -500 + k * 0.5;
            const double z = (k % 2 ? 40.0 : -40.0);
            const PointRecord line[2] = {{-520, y, -156 + z, 1.0}, {520, y + 30, 156 + z, 1.0}};
            doc.AddEntityRecord(record, "", line, 2, 0);
        }
    }
    ~TiltedGrid() { doc.RemoveView(&view); }
    CTarvDoc doc;
    CTarvView view;
};

void BM_HiddenLinePass(benchmark::State& state)
{
    static TiltedGrid grid;
    RasterDC dc(1920, 1080);
    std::uint64_t tests = 0;
    for (auto _ : state) {
        CTarvHide hide(grid.doc);
        hide.SetSkipSurfaceEdges(state.range(0) != 0);
        hide.Run(&dc, grid.view, nullptr);
        tests += hide.GetFaceTestCount();
    }
    state.counters["segment_face_tests"] =
        benchmark::Counter(double(tests), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HiddenLinePass)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
