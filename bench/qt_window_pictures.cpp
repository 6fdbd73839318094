// Pictures in the running program's window against the same pictures off-screen: quick and fine
// shading and Hide of five mesh spheres, and a DXF import of 409,600 lines to a settled picture
// in four views, each through the window's real event pump.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

#include "app/DrawingFrame.h"
#include "app/MainFrameWindow.h"
#include "app/TarvApplication.h"
#include "app/ViewWidget.h"
#include "display/CTarvHide.h"
#include "display/CTarvShade.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/DocTemplate.h"
#include "platform/DeviceContext.h"
#include "platform/FileDialogs.h"
#include "MeshSpheres.h"

namespace {

namespace fs = std::filesystem;

// Compares pictures made through the program's window with the same work on a view without one,
// and times a DXF import shown in four views. Program starts the application and provides the
// first drawing's widget and document. The benchmarks then dispatch menu commands to the main
// window and call Settle, so that the painting these cause falls inside the measured time. One
// QApplication, made on first use, serves every Program.
QApplication& Application()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    // Both environment variables are set before the application is constructed; a platform already
    // chosen in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The process id gives each benchmark process a profile path of its own. The string is static,
    // so it is built once.
    static const std::string profile =
        (fs::temp_directory_path() / ("tarv-bench-" + std::to_string(::getpid()) + ".ini"))
            .string();
    setenv("TARV_PROFILE", profile.c_str(), 1);
    static QApplication app(argc, argv);
    return app;
}

// Handling an event can post further events, such as a resize that leads to a repaint, so the
// queue is worked through several times.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// The program started with its first drawing's view active.
struct Program {
    // The comma expression calls Application for its effect and yields true. Members are
    // initialised in the order of declaration, so this one must stay above program.
    bool applicationMade = (Application(), true); // before the program's own members
    TarvApplication program;
    ViewWidget* widget = nullptr;
    CTarvDoc* doc = nullptr;
    Program()
    {
        program.Start("");
        Settle();
        // Creation order makes frames[0] the first drawing opened, whichever window is on top.
        const QList<QMdiSubWindow*> frames =
            program.Window()->MdiArea()->subWindowList(QMdiArea::CreationOrder);
        // widget and doc stay null here, so callers test widget before they use either.
        if (frames.isEmpty())
            return;
        program.Window()->MdiArea()->setActiveSubWindow(frames[0]);
        Settle();
        // The cast is unchecked and relies on the MDI area's first subwindow being a DrawingFrame.
        widget = static_cast<DrawingFrame*>(frames[0])->View();
        doc = widget->View().GetDocument();
    }
    // The destructor's body runs before the members are destroyed, so the program is still whole
    // when it finishes.
    ~Program() { program.Finish(); }
};

// Gives a view the camera used for both variants, so that the window and the off-screen view show
// the same picture. The default camera comes first, because the scale is halved from the value it
// sets, and the matrix is built last from the finished fields.
void PlaceCamera(CTarvView& view, int w, int h)
{
    view.SetDefaultCamera(8.0);
    view.projection = 1;
    view.elevation = 0.3;
    view.azimuth = 0.2;
    view.scale *= 0.5;
    view.windowCenterX = w / 2;
    view.windowCenterY = h / 2;
    view.BuildViewMatrix();
}

// The command from the menu in the window, against the same work on a view without one.
void RunPicture(benchmark::State& state, std::uint16_t command, bool inWindow)
{
    Program p;
    if (!p.widget) {
        state.SkipWithError("no view");
        return;
    }
    CTarvView& view = p.widget->View();
    // The size comes from the window's view and is used for the twin and its surface too, so both
    // variants fill the same number of pixels.
    const DCSize size = view.GetClientSize();
    PlaceCamera(view, size.cx, size.cy);
    AddMeshSpheres(*p.doc, command == 10013, 180.0);
    // The twin looks at the same document but has no window and is not added to the document's
    // views. It is declared after p and therefore destroyed before the document it refers to.
    CTarvView twin;
    twin.Attach(p.doc, nullptr);
    twin.OnSize(size.cx, size.cy);
    PlaceCamera(twin, size.cx, size.cy);
    std::unique_ptr<DeviceContext> surface =
        GetDeviceContextFactory().CreateRasterDC(size.cx, size.cy);
    view.RegenerateView();
    Settle();
    for (auto _ : state) {
        if (inWindow) {
            p.program.Window()->DispatchCommand(command, 0);
            Settle(); // the finished picture painted
            // The plain picture is put back with the clock stopped, so each pass in the window
            // starts from the same state.
            state.PauseTiming();
            view.RegenerateView();
            Settle();
            state.ResumeTiming();
            continue;
        }
        // No menu command is dispatched in this branch, so the running command and the shading
        // quality are set by hand. The running command is put back at the end of the pass.
        const std::uint16_t running = p.doc->GetRunningCommand();
        p.doc->SetRunningCommand(command);
        p.doc->shadingQuality = command == 10013 ? 1 : 0;
        CTarvShade shade(p.doc);
        benchmark::DoNotOptimize(shade.Render(surface.get(), &twin, nullptr));
        // Hide takes two steps on the same surface, the shading and then the line pass, and both
        // count as its time.
        if (command == 10020) {
            CTarvHide hide(*p.doc);
            hide.SetSkipSurfaceEdges(true);
            hide.Run(surface.get(), twin, nullptr);
        }
        p.doc->SetRunningCommand(running);
    }
    // The first factor is converted before multiplying, so the product is formed in double: 800 x
    // 600 gives 480,000.
    state.counters["pixels"] = double(size.cx) * size.cy;
}

// Each command is run once off-screen and once in the window, so the difference within a pair is
// what the window and its events add.
void BM_QuickShadingOffscreen(benchmark::State& s) { RunPicture(s, 10014, false); }
void BM_QuickShadingInWindow(benchmark::State& s) { RunPicture(s, 10014, true); }
void BM_FineShadingOffscreen(benchmark::State& s) { RunPicture(s, 10013, false); }
void BM_FineShadingInWindow(benchmark::State& s) { RunPicture(s, 10013, true); }
void BM_HideOffscreen(benchmark::State& s) { RunPicture(s, 10020, false); }
void BM_HideInWindow(benchmark::State& s) { RunPicture(s, 10020, true); }

BENCHMARK(BM_QuickShadingOffscreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickShadingInWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FineShadingOffscreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FineShadingInWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HideOffscreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HideInWindow)->Unit(benchmark::kMillisecond);

// Answers the open dialog at once with a fixed path, so the import command runs without a user.
// Save and folder requests get an empty answer.
class OneFile : public FileDialogs {
public:
    FileDialogResult GetOpenFileName(const FileDialogRequest&) override
    {
        FileDialogResult r;
        r.accepted = true;
        r.paths = {path};
        return r;
    }
    FileDialogResult GetSaveFileName(const FileDialogRequest&) override { return {}; }
    std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::string path;
};

// Datei > Importieren > Import DXF of the store's 409,600 lines into a drawing shown in four
// views, until the fitted pictures stand and the event loop is idle.
void BM_DxfImportToFourSettledViews(benchmark::State& state)
{
    constexpr int kLines = 409600;
    const fs::path file =
        fs::temp_directory_path() / ("tarv-bench-" + std::to_string(::getpid()) + ".dxf");
    {
        // The stream lives in a block of its own, so the file is flushed and closed before the
        // import reads it.
        std::ofstream out(file, std::ios::binary);
        out << "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
        // The lines stand in 640 rows of 640: i = 1285 gives (5, 2) to (5.5, 2.5).
        for (int i = 0; i < kLines; ++i)
            out << "0\r\nLINE\r\n8\r\nL\r\n10\r\n"
                << (i % 640) << "\r\n20\r\n" << (i / 640) << "\r\n11\r\n"
                << (i % 640) + 0.5 << "\r\n21\r\n" << (i / 640) + 0.5 << "\r\n";
        out << "0\r\nENDSEC\r\n0\r\nEOF\r\n";
    }
    OneFile dialogs;
    dialogs.path = file.string();
    for (auto _ : state) {
        state.PauseTiming();
        // A new program for each pass means that the import meets a fresh drawing. Starting it and
        // switching to four views happen with the clock stopped.
        auto p = std::make_unique<Program>();
        if (!p->widget) {
            state.SkipWithError("no view");
            break;
        }
        p->program.Window()->DispatchCommand(10353, 0); // four views
        Settle();
        SetFileDialogs(&dialogs);
        state.ResumeTiming();
        p->program.Window()->DispatchCommand(10332, 0);
        // This call belongs to the measured time, since the views are painted from events handled
        // after the command has returned.
        Settle();
        state.PauseTiming();
        // The counters are assigned and not summed, so they show the state after the last pass; a
        // full import into four views gives 409,600 and 4.
        state.counters["entities"] = double(p->doc->GetEntityCount());
        state.counters["views"] = double(p->doc->GetViews().size());
        // The dialogs are withdrawn and the program is destroyed off the clock, while the
        // QApplication stays for the next pass.
        SetFileDialogs(nullptr);
        p.reset();
        state.ResumeTiming();
    }
    fs::remove(file);
}
BENCHMARK(BM_DxfImportToFourSettledViews)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
