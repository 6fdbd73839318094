// The real printer port offscreen: a tiled print into a PDF file, its page count, its ink, and
// an aborted job that keeps the older file.
#include <gtest/gtest.h>

#include "doc/AppSeams.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/PrintDialogs.h"
#include "doc/TiledPrint.h"
#include "platform/FileDialogs.h"
#include "platform/qt/QtPainterDC.h"
#include "platform/qt/QtPrinterPort.h"

#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class JobOnly : public PrintDialogPort {
public:
    bool RunOptions(CPrintOptionsDlg&) override { return false; }
    bool RunJob(CPrintJobDlg& dlg) override
    {
        dlg.OnInitDialog();
        dlg.copies = 1;
        dlg.printToFile = 1;
        return true;
    }
    std::unique_ptr<PrintProgressWindow> CreateProgress() override { return nullptr; }
    void RunPreview(CTarvView&, int) override {}
};

class SaveAs : public CancellingFileDialogs {
public:
    FileDialogResult GetSaveFileName(const FileDialogRequest&) override
    {
        FileDialogResult r;
        r.accepted = true;
        r.paths = {path};
        return r;
    }
    std::string path;
};

std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

int PdfPages(const std::string& path)
{
    const std::string info = RunCommand("pdfinfo '" + path + "' 2>/dev/null");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

class QtPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("tarv-print-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        dialogs.path = (dir / "plan.pdf").string();
        SetPrinterPort(&printer);
        SetPrintDialogPort(&jobs);
        SetFileDialogs(&dialogs);
        CurrentPrintSettings() = PrintSettings();
        window = std::make_unique<HeadlessViewWindow>(view);
        view.Attach(&doc, window.get());
        view.OnSize(200, 200);
        view.OnInitialUpdate();
        view.projection = 1;
        view.elevation = view.azimuth = 0.0;
        view.BuildViewMatrix();
        const PointRecord a[2] = {{-50, -50, 0, 1}, {50, 50, 0, 1}};
        doc.AddEntityWithPoints(1, a, 2, {});
        doc.SetEntityColor(0, 0x02000000);
        CTarvApp& app = GetTarvApp();
        app.PanelsAcross = 2;
        app.PanelsDown = 3;
        app.PrintableWidth = app.PrintableHeight = 2.0f;
        app.PrintedWidth = 4.0f;
        app.PrintedHeight = 6.0f;
        app.PrintCentered = 0;
        app.PrintMarginLeft = app.PrintMarginTop = 0.5f;
        app.PrintOffsetX = app.PrintOffsetY = 0.0f;
        app.PanelMarks = 2;
        app.PrintPanelNumbers = 0;
        app.PrintMode = 0;
        app.PrintLandscape = 0;
        PrintAbortWord() = 0;
    }
    void TearDown() override
    {
        SetPrinterPort(nullptr);
        SetPrintDialogPort(nullptr);
        SetFileDialogs(nullptr);
        GetTarvApp().PanelsAcross = GetTarvApp().PanelsDown = 0;
        PrintAbortWord() = 0;
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    QtPrinterPort printer;
    JobOnly jobs;
    SaveAs dialogs;
    CTarvDoc doc;
    CTarvView view;
    std::unique_ptr<HeadlessViewWindow> window;
};

TEST_F(QtPrintTest, TwoByThreeTilingMakesSixPagesWithInk)
{
    if (std::system("command -v pdfinfo >/dev/null 2>&1 && command -v pdftoppm >/dev/null 2>&1"))
        GTEST_SKIP() << "pdfinfo or pdftoppm (poppler-utils) is missing";
    view.OnFilePrint();
    ASSERT_TRUE(std::filesystem::exists(dialogs.path));
    EXPECT_EQ(PdfPages(dialogs.path), 6);
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().extension(), ".pdf") << entry.path(); // no part file left
    // The first panel's frame mark lies one pixel inside the page at 600 dpi.
    const std::string png = (dir / "page").string();
    RunCommand("pdftoppm -r 75 -f 1 -l 1 -png '" + dialogs.path + "' '" + png + "' 2>/dev/null");
    QImage image;
    for (const char* name : {"page-1.png", "page-01.png", "page-001.png"})
        if (image.load(QString::fromStdString((dir / name).string())))
            break;
    ASSERT_FALSE(image.isNull());
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100);
}

TEST_F(QtPrintTest, AbortedJobKeepsTheOlderFile)
{
    {
        std::ofstream old(dialogs.path);
        old << "older";
    }
    ASSERT_TRUE(printer.StartDoc("Plan", [&] {
        PrintSettings s;
        s.toFile = true;
        s.fileName = dialogs.path;
        return s;
    }()));
    ASSERT_TRUE(printer.StartPage());
    printer.GetDC()->MoveTo(0, 0);
    printer.GetDC()->LineTo(600, 600);
    printer.AbortDoc();
    std::ifstream in(dialogs.path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "older");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(QtPrintTest, PdfPageIsLayoutAt600DotsWithPaperCode)
{
    PrintSettings s;
    s.toFile = true;
    const std::optional<PrinterPage> page = printer.GetPage(s);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pixelsPerInch, (DCSize{600, 600}));
    EXPECT_GT(page->printable.cx, 3000);
    EXPECT_TRUE(page->paperCode == 9 || page->paperCode == 1) << page->paperCode;
    EXPECT_EQ(printer.GetMaxCopies(s), 1);
}

TEST(QtPainterDCTest, LinesAndFillsLandOnTheImage)
{
    QImage image(100, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QtPainterDC dc(painter, {100, 80}, {96, 96}, false);
        dc.SelectPen({PenStyle::Solid, 1, 0x000000});
        dc.MoveTo(10, 10);
        dc.LineTo(90, 10);
        const DCRegion clip(DCRect{0, 0, 50, 80});
        dc.SelectClipRegion(&clip);
        dc.FillRect({0, 40, 100, 50}, DCBrush{false, MakeRgb(255, 0, 0)});
    }
    EXPECT_EQ(qGray(image.pixel(50, 10)), 0);
    EXPECT_EQ(image.pixel(20, 45), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(70, 45), qRgb(255, 255, 255)); // clipped
}

} // namespace
