// Throughput of the memory surface: lines (thin, XOR, wide, far off-screen), fills, blits.
#include "platform/RasterDC.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

std::vector<DCPoint> RandomPoints(int count, int width, int height, int margin)
{
    std::mt19937 random(42);
    std::uniform_int_distribution<int> xs(-margin, width + margin);
    std::uniform_int_distribution<int> ys(-margin, height + margin);
    std::vector<DCPoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back({xs(random), ys(random)});
    return points;
}

// Draws the points as separate lines, two points each, and counts the lines.
void DrawLinePairs(benchmark::State& state, RasterDC& dc, const std::vector<DCPoint>& points)
{
    for (auto _ : state) {
        for (size_t i = 0; i + 1 < points.size(); i += 2) {
            dc.MoveTo(points[i].x, points[i].y);
            dc.LineTo(points[i + 1].x, points[i + 1].y);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(points.size() / 2));
}

// Lines per second on a view-sized surface; range(0) is the pen width, range(1) the mode.
void BM_Lines(benchmark::State& state)
{
    RasterDC dc(1280, 1024);
    dc.SelectPen({PenStyle::Solid, int(state.range(0)), MakeRgb(0, 0, 0)});
    dc.SetROP2(int(state.range(1)));
    const std::vector<DCPoint> points = RandomPoints(4096, 1280, 1024, 0);
    DrawLinePairs(state, dc, points);
}
BENCHMARK(BM_Lines)->Args({1, R2_COPYPEN})->Args({1, R2_XORPEN})->Args({3, R2_COPYPEN});

// Zoomed-in drawings: most lines run far outside the surface and must cost little.
void BM_LinesFarOutside(benchmark::State& state)
{
    RasterDC dc(1280, 1024);
    const std::vector<DCPoint> points = RandomPoints(4096, 1280, 1024, 10000000);
    DrawLinePairs(state, dc, points);
}
BENCHMARK(BM_LinesFarOutside);

void BM_Polygon(benchmark::State& state)
{
    RasterDC dc(1280, 1024);
    dc.SelectBrush({false, MakeRgb(200, 200, 0)});
    const std::vector<DCPoint> points = RandomPoints(int(state.range(0)), 1280, 1024, 0);
    for (auto _ : state) {
        dc.Polygon(points.data(), int(points.size()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_Polygon)->Arg(8)->Arg(256);

void BM_FillAndBlit(benchmark::State& state)
{
    RasterDC screen(1280, 1024);
    RasterDC offscreen(1280, 1024);
    for (auto _ : state) {
        offscreen.FillRect({0, 0, 1280, 1024}, {false, MakeRgb(255, 255, 255)});
        screen.BitBlt(0, 0, 1280, 1024, offscreen, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 1280 * 1024 * 4 * 2);
}
BENCHMARK(BM_FillAndBlit);

} // namespace
