// A 3 x 3 tiled print of 400,000 two-point lines onto A4 at 600 dpi into a PDF file, wireframe.
#include <benchmark/benchmark.h>

#include "LineDrawing.h"
#include "doc/AppSeams.h"
#include "doc/CTarvApp.h"
#include "platform/FileDialogs.h"
#include "platform/qt/QtPrinterPort.h"
#include "printing/PrintDialogs.h"
#include "printing/TiledPrint.h"

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

// Times OnFilePrint from the job dialog to the PDF file, with nobody at the screen. The printer
// port is the Qt one, while the print and file dialogs are replaced by classes that answer at once
// with a single copy to a temporary file. These ports are global, so they are installed before the
// loop and cleared after it. The page layout is passed through the fields of the application
// object.
class PrintJobOnly : public PrintDialogPort {
public:
    bool RunOptions(CPrintOptionsDlg&) override { return false; }
    bool RunJob(CPrintJobDlg& dlg) override
    {
        dlg.copies = 1;
        dlg.printMode = 0;
        dlg.printToFile = 1;
        return true;
    }
    std::unique_ptr<PrintProgressWindow> CreateProgress() override { return nullptr; }
    void RunPreview(CTarvView&, int) override {}
};

class SaveTo : public CancellingFileDialogs {
public:
    FileDialogResult GetSaveFileName(const FileDialogRequest&) override
    {
        FileDialogResult r;
        r.accepted = true;
        // The same path is given for every print, so repeated passes write to one file and a
        // single remove at the end is enough.
        r.paths = {path};
        return r;
    }
    std::string path;
};

QGuiApplication& Application()
{
    // Qt keeps using argc and argv for as long as the application lives, so they are static like
    // the application itself.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    // Qt reads this variable while the application is constructed, so it is set before that. A
    // value already in the environment wins.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(argc, argv);
    return app;
}

void BM_TiledPrintToPdf(benchmark::State& state)
{
    Application();
    LineDrawing drawing(400'000, 1.0, 1.0);
    QtPrinterPort printer;
    PrintJobOnly jobs;
    SaveTo files;
    // The process id in the name keeps benchmark runs started side by side apart.
    files.path = (std::filesystem::temp_directory_path() /
                  ("tarv-bench-" + std::to_string(::getpid()) + ".pdf"))
                     .string();
    SetPrinterPort(&printer);
    SetPrintDialogPort(&jobs);
    SetFileDialogs(&files);
    CTarvApp& app = GetTarvApp();
    // A4 inside half-inch margins, the drawing three pages across and down.
    app.PanelsAcross = app.PanelsDown = 3;
    // A4 is 8.27 x 11.69 inches, and half an inch off each side leaves 7.27 x 10.69. Three pages
    // each way then make 21.81 x 32.07.
    app.PrintableWidth = 7.27f;
    app.PrintableHeight = 10.69f;
    app.PrintedWidth = 3 * app.PrintableWidth;
    app.PrintedHeight = 3 * app.PrintableHeight;
    app.PrintMarginLeft = app.PrintMarginTop = 0.5f;
    app.PrintOffsetX = app.PrintOffsetY = 0.0f;
    app.PrintCentered = 1;
    app.PrintLandscape = 0;
    app.PrintMode = 0;
    app.PrintToFile = 1;
    for (auto _ : state)
        drawing.view.OnFilePrint();
    // Three panels across and three down make nine pages per pass.
    state.counters["pages/s"] =
        benchmark::Counter(double(state.iterations()) * 9, benchmark::Counter::kIsRate);
    std::filesystem::remove(files.path);
    SetPrinterPort(nullptr);
    SetPrintDialogPort(nullptr);
    SetFileDialogs(nullptr);
}
BENCHMARK(BM_TiledPrintToPdf)->Unit(benchmark::kMillisecond);

} // namespace
