// Mouse moves per second while a line collects points: cursor marks and the rubber band
// drawn in XOR into four views, for lines of 1 to 199 entered points.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "commands/CommandEngine.h"
#include "doc/AppSeams.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"

namespace {

// Times OnMouseMove on the first of four views that share one document while a line command is
// running. Drawing wires up the frame, document, views and headless windows and undoes this in its
// destructor. The benchmark starts the command, enters the asked number of points and then keeps
// sending moves.
struct Drawing {
    Drawing()
    {
        SetMainFrame(&frame);
        for (auto& view : views) {
            windows.push_back(std::make_unique<HeadlessViewWindow>(view));
            // The view gets a plain pointer; the window sits behind a unique_ptr, so it stays put
            // when the vector grows.
            view.Attach(&doc, windows.back().get());
            doc.AddView(&view);
            view.OnSize(640, 480);
            view.OnInitialUpdate();
        }
        frame.SetActiveChild(&doc, &views[0]);
    }
    ~Drawing()
    {
        frame.SetActiveChild(nullptr, nullptr);
        SetMainFrame(nullptr);
        for (auto& view : views)
            doc.RemoveView(&view);
    }
    CMainFrame frame;
    CTarvDoc doc;
    CTarvView views[4];
    // Declared after the views, so the windows are destroyed before the views they were built on.
    std::vector<std::unique_ptr<HeadlessViewWindow>> windows;
};

void BM_MouseMoveDuringLine(benchmark::State& state)
{
    Drawing drawing;
    CTarvView& view = drawing.views[0];
    StartCommand(drawing.doc, MakeStartWord(StartCompletesRunning, kCmdLine), GetTarvApp());
    // Points run 50 to a row: point 51 is at (4, 9).
    for (int i = 0; i < state.range(0); ++i)
        drawing.doc.AddLevelPointEx(
            PointRecord{double(i % 50) * 4.0, double(i / 50) * 9.0, 0.0, 1.0}, 0);
    int x = 0;
    for (auto _ : state) {
        // x & 63 sweeps the cursor from 100 to 163 and starts over, so each move differs from the
        // one before.
        view.OnMouseMove(0, DCPoint{100 + (x & 63), 200});
        ++x;
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_MouseMoveDuringLine)->Arg(1)->Arg(20)->Arg(199);
