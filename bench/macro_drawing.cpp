// Lines per second that a program draws through Line sections into four 1920 x 1080 views;
// the first and the last 10,000 lines are reported apart, so a cost growing with the drawing
// shows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <memory>
#include <string>

#include "doc/AppSeams.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "macro/MacroPlayback.h"
#include "macro/VelmacroRunner.h"
#include "platform/CommandPoster.h"

namespace {

// Posts go into a queue that the loop below delivers to the frame, as the event loop would.
class DirectPoster : public CommandPoster {
public:
    explicit DirectPoster(CMainFrame& frame) : m_frame(frame) {}
    void PostCommand(std::uint16_t id, int source) override { queue.push_back({id, source}); }
    // Unlike a post, this runs the command before returning, ahead of anything queued. The source
    // goes into the high word, as in the delivery loop.
    void SendCommand(std::uint16_t id, int source) override
    {
        m_frame.OnCommand(id, std::uint32_t(source) << 16);
    }
    std::deque<std::pair<std::uint16_t, int>> queue;

private:
    // Held by reference, so the frame must outlive the poster.
    CMainFrame& m_frame;
};

// Sets up a frame, a poster, a document with four views and a runner inside the loop, then starts
// the program with a single post. Handling a command may post the next one, so the program
// advances through the queue and the run is over when the queue is empty.
void ProgramDrawsLines(benchmark::State& state)
{
    constexpr int kLines = 100000;
    constexpr int kStretch = 10000;
    // A turn draws one line to a point 1 further in x and y: I = 1000 gives (0, 2) to (1, 3).
    const std::string program = "FOR I = 1 TO 100000\n>Line\n{\n<PointXYZ [I MOD 200],[I / 500],0\n"
                                "<PointXYZ [I MOD 200 + 1],[I / 500 + 1],0\n}\nNEXT I\n";
    double first = 0.0, last = 0.0, total = 0.0;
    for (auto _ : state) {
        CMainFrame frame;
        SetMainFrame(&frame);
        DirectPoster poster(frame);
        SetCommandPoster(&poster);
        auto doc = std::make_unique<CTarvDoc>();
        CTarvView views[4];
        std::unique_ptr<HeadlessViewWindow> windows[4];
        for (int i = 0; i < 4; ++i) {
            windows[i] = std::make_unique<HeadlessViewWindow>(views[i]);
            views[i].Attach(doc.get(), windows[i].get());
            doc->AddView(&views[i]);
            // The view has its window, document and size before the initial update runs.
            views[i].OnSize(1920, 1080);
            views[i].OnInitialUpdate();
        }
        frame.SetActiveChild(doc.get(), &views[0]);
        VelmacroRunner& runner = AttachNewRunner(*doc);
        if (runner.LoadProgramBytes(program, "bench.vmc") == 0) {
            state.SkipWithError("program did not load");
            break;
        }
        runner.State = VelmacroRunner::kStateRunning;
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        Clock::time_point firstDone{}, lastStart{};
        poster.PostCommand(10361, CMDSRC_MENU);
        while (!poster.queue.empty()) {
            // The entry is copied and removed before delivery, because OnCommand may post again
            // and change the queue.
            const auto [id, source] = poster.queue.front();
            poster.queue.pop_front();
            frame.OnCommand(id, std::uint32_t(source) << 16);
            const int count = doc->GetEntityCount();
            // A default time point means not yet taken, so later commands that leave the count as
            // it is do not move the mark. The test needs the count to stand at exactly 10,000, and
            // below at 90,000, after some command.
            if (count == kStretch && firstDone == Clock::time_point{})
                firstDone = Clock::now();
            if (count == kLines - kStretch && lastStart == Clock::time_point{})
                lastStart = Clock::now();
        }
        const Clock::time_point end = Clock::now();
        if (doc->GetEntityCount() != kLines) {
            state.SkipWithError("the program did not draw every line");
            break;
        }
        // Lines divided by seconds: 10,000 lines in half a second give 20,000.
        first = kStretch / std::chrono::duration<double>(firstDone - start).count();
        last = kStretch / std::chrono::duration<double>(end - lastStart).count();
        total = kLines / std::chrono::duration<double>(end - start).count();
        // The program ends first, then the frame lets go of the active view, and then the views
        // leave the document, while all of these objects still exist.
        EndDocumentProgram(*doc);
        frame.SetActiveChild(nullptr, nullptr);
        for (CTarvView& view : views)
            doc->RemoveView(&view);
        SetCommandPoster(nullptr);
        SetMainFrame(nullptr);
    }
    state.counters["lines_per_s"] = total;
    state.counters["first_10k_lines_per_s"] = first;
    state.counters["last_10k_lines_per_s"] = last;
}

} // namespace

// The three rates are assigned in the loop and not summed, so they describe a single pass.
BENCHMARK(ProgramDrawsLines)->Unit(benchmark::kMillisecond)->Iterations(1);
