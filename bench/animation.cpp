// Animations in a 1920 x 1080 view: preview steps over 10,000 lines, and slides played from
// 1920 x 1080 bitmap files (read, decoded and painted).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "display/Bitmaps.h"
#include "display/Keyframes.h"
#include "display/SlideShows.h"
#include "doc/AppSeams.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/ClockPort.h"

namespace {

// Every reading of the clock is a second later: the player never waits.
class RushingClock : public ClockPort {
public:
    // Counts up before returning, so the first reading is 1 and two readings are never equal.
    std::int64_t WholeSeconds() override { return ++seconds; }
    void Sleep(int) override {}
    std::int64_t seconds = 0;
};

// A document with one view on a headless window, made the main frame's active child for as long as
// the scene lives. The window is built on the view, so it is declared after it.
struct Scene {
    CTarvDoc doc;
    CTarvView view;
    HeadlessViewWindow window{view};
    CMainFrame frame;
    // Member initialisers run before the constructor body, so this still holds the frame that was
    // set before SetMainFrame replaces it.
    CMainFrame* previous = GetMainFrame();
    explicit Scene(int lines)
    {
        view.Attach(&doc, &window);
        doc.AddView(&view);
        view.OnSize(1920, 1080);
        view.windowCenterX = 960;
        view.windowCenterY = 540;
        view.projection = 1;
        view.BuildViewMatrix();
        SetMainFrame(&frame);
        frame.SetActiveChild(&doc, &view);
        for (int i = 0; i < lines; ++i) {
            const double x = (i % 100) * 15.0 - 750.0;
            const double y = (i / 100) * 8.0 - 400.0;
            const PointRecord points[2] = {{x, y, 0, 1}, {x + 12.0, y + 5.0, 0, 1}};
            doc.AddEntityWithPoints(1, points, 2, {});
        }
    }
    ~Scene()
    {
        // The frame lets go of the document and view, and the earlier main frame returns, before
        // the members are destroyed.
        frame.SetActiveChild(nullptr, nullptr);
        SetMainFrame(previous);
        doc.RemoveView(&view);
    }
};

// Sets two keyframes with the camera turned between them, then times the whole preview run from
// one to the other.
void BM_PreviewSteps(benchmark::State& state)
{
    Scene scene(10000);
    const int steps = int(state.range(0));
    BeginKeyframes(scene.doc);
    SetKeyframe(1, scene.doc.animationCount, scene.doc);
    scene.view.elevation += 0.5;
    scene.view.azimuth += 0.3;
    // With 50 steps this stores 49. It is set before the second keyframe is taken.
    scene.doc.animationSteps = std::int16_t(steps - 1);
    SetKeyframe(2, scene.doc.animationCount, scene.doc);
    scene.doc.animationCurrent = 3;
    for (auto _ : state)
        PreviewAnimation(scene.doc);
    // The rate counter multiplies by the number of iterations, so it is given the steps of one
    // pass only.
    state.counters["steps/s"] =
        benchmark::Counter(double(steps), benchmark::Counter::kIsIterationInvariantRate);
    EndKeyframes(scene.doc);
}

void BM_PlaySlides(benchmark::State& state)
{
    namespace fs = std::filesystem;
    Scene scene(0);
    RushingClock clock;
    // The port keeps pointing at a local object, so it has to be cleared before this function
    // returns.
    SetClockPort(&clock);
    const fs::path dir = fs::temp_directory_path() / "tarv-bench-slides";
    fs::create_directories(dir);
    DCBitmap picture{1920, 1080, std::vector<std::uint32_t>(1920u * 1080u)};
    // Multiplying the index by a large odd constant scatters the values, and the mask keeps 24
    // bits, so neighbouring pixels differ.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = std::uint32_t(i * 2654435761u) & 0xFFFFFFu;
    const int slides = int(state.range(0));
    const std::string list = (dir / "bench.shw").string();
    {
        // The inner block closes the stream, so the list is completely on disk before the first
        // pass opens it.
        std::ofstream out(list, std::ios::binary);
        out << "TV3-V05.00-01/95 Tarvendix Animation BMP Listdatei\r\n";
        for (int n = 0; n < slides; ++n) {
            const std::string name = SlideBitmapName(list, n);
            WriteBitmapFile(picture, name);
            // A slide takes two lines in the list: the bitmap's name, then four numbers.
            out << name << "\r\n0 1080 1920 1080\r\n";
        }
    }
    for (auto _ : state) {
        // Opened anew in each pass, so every playback starts at the head of the list.
        std::FILE* file = std::fopen(list.c_str(), "rb");
        PlaySlides(scene.view.GetScreenDC(), scene.view, file, 1.0f, scene.doc);
        std::fclose(file);
    }
    state.counters["slides/s"] =
        benchmark::Counter(double(slides), benchmark::Counter::kIsIterationInvariantRate);
    SetClockPort(nullptr);
    fs::remove_all(dir);
}

BENCHMARK(BM_PreviewSteps)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaySlides)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace
