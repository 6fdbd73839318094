// The real printer port offscreen: a tiled print into a PDF file, its page count, its ink, and
// an aborted job that keeps the older file.
#include <gtest/gtest.h>

#include "doc/AppSeams.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/FileDialogs.h"
#include "platform/qt/QtPainterDC.h"
#include "platform/qt/QtPrinterPort.h"
#include "printing/PrintDialogs.h"
#include "printing/TiledPrint.h"
#include "ui/PrintDialogWidgets.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPrinter>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Prints through the real Qt printer port with every dialog answered by a small class, then judges
// the result from outside: poppler's tools count and rasterise the PDF pages, and the directory
// shows which files remain. The fixture puts its ports into global slots and sets one view, one
// document and the application's print fields; its teardown empties the slots before those objects
// die. One test replays a recorded preview page against the raster of the printed one. The two
// tests at the end skip printing and draw with QtPainterDC straight on an image.
class JobOnly : public PrintDialogPort {
public:
    bool RunOptions(CPrintOptionsDlg&) override { return false; }
    // Accepts the job without showing anything. The values are set after OnInitDialog, so they are
    // what the caller finds, and printToFile sends the print through the save dialog to a path.
    bool RunJob(CPrintJobDlg& dlg) override
    {
        dlg.OnInitDialog();
        dlg.copies = 1;
        dlg.printToFile = 1;
        return true;
    }
    // With no progress window at all, the print has to manage on a null pointer here.
    std::unique_ptr<PrintProgressWindow> CreateProgress() override { return nullptr; }
    void RunPreview(CTarvView&, int) override {}
};

// Accepts every save request with the one path the fixture has set beforehand, whatever name the
// request proposes.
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

// Collects what the command writes to its standard output, in pieces of at most 255 characters.
// Reading to the end and pclose also wait for the command, so files it writes are complete on
// return. The exit status is dropped, and a pipe that can't be opened gives an empty string.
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

// Takes the number after "Pages:" in pdfinfo's report; the label has 6 characters and atoi skips
// the blanks behind it. A file pdfinfo can't read gives no such label and so -1, which no expected
// count equals.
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
        // The process id keeps test processes that run side by side out of each other's directory.
        dir = std::filesystem::temp_directory_path() / ("tarv-print-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        dialogs.path = (dir / "plan.pdf").string();
        SetPrinterPort(&printer);
        SetPrintDialogPort(&jobs);
        SetFileDialogs(&dialogs);
        // The settings are global, so what an earlier test left in them would otherwise steer this
        // print.
        CurrentPrintSettings() = PrintSettings();
        window = std::make_unique<HeadlessViewWindow>(view);
        view.Attach(&doc, window.get());
        view.OnSize(200, 200);
        view.OnInitialUpdate();
        view.projection = 1;
        view.elevation = view.azimuth = 0.0;
        // Comes after projection and the angles, so that the matrix is built from the values set
        // here.
        view.BuildViewMatrix();
        const PointRecord a[2] = {{-50, -50, 0, 1}, {50, 50, 0, 1}};
        doc.AddEntityWithPoints(1, a, 2, {});
        doc.SetEntityColor(0, 0x02000000);
        CTarvApp& app = GetTarvApp();
        // The numbers fit together: 2 panels of 2 inches are the 4 inches of width, 3 panels the 6
        // inches of height.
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
    // The slots hold pointers to members of this fixture and must be empty before it is destroyed.
    // Zero panels is the state in which no options have been chosen yet.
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
    // Declared after the view, and the view after the document, so that destruction runs window,
    // view, document and none outlives what it refers to.
    std::unique_ptr<HeadlessViewWindow> window;
};

TEST_F(QtPrintTest, TwoByThreeTilingMakesSixPagesWithInk)
{
    // The shell answers non-zero when either tool is missing, and the test is then skipped instead
    // of failed.
    if (std::system("command -v pdfinfo >/dev/null 2>&1 && command -v pdftoppm >/dev/null 2>&1"))
        GTEST_SKIP() << "pdfinfo or pdftoppm (poppler-utils) is missing";
    view.OnFilePrint();
    ASSERT_TRUE(std::filesystem::exists(dialogs.path));
    EXPECT_EQ(PdfPages(dialogs.path), 6);
    // Has to run before pdftoppm, which puts its PNG into the same directory.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().extension(), ".pdf") << entry.path(); // no part file left
    // The first panel's frame mark lies one pixel inside the page at 600 dpi.
    const std::string png = (dir / "page").string();
    RunCommand("pdftoppm -r 75 -f 1 -l 1 -png '" + dialogs.path + "' '" + png + "' 2>/dev/null");
    QImage image;
    // pdftoppm may pad the page number with zeros, so each width is tried until one loads.
    for (const char* name : {"page-1.png", "page-01.png", "page-001.png"})
        if (image.load(QString::fromStdString((dir / name).string())))
            break;
    ASSERT_FALSE(image.isNull());
    // A panel side of 2 inches is 150 pixels at 75 dpi, so the limit of 100 asks for less than one
    // full dark stroke.
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100);
}

// Loads the page under whichever padded number exists. If none loads, the image stays null through
// the conversion, so callers check isNull before they read pixels.
QImage LoadPage(const std::filesystem::path& dir, const std::string& stem)
{
    QImage image;
    for (const char* suffix : {"-1.png", "-01.png", "-001.png"})
        if (image.load(QString::fromStdString((dir / (stem + suffix)).string())))
            break;
    return image.convertToFormat(QImage::Format_RGB32);
}

// A loaded bitmap larger than a panel: the preview's first page shows what the PDF's first
// page shows (the picture's colours, not a block), and nothing of it beyond the sheet.
TEST_F(QtPrintTest, PreviewPageIsThePdfPageWithItsPicture)
{
    QImage bitmap(4, 4, QImage::Format_RGB888);
    // A checkerboard: an odd x + y gives red, an even one blue. Only the red passes the later test
    // for red above 180 and green below 90.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            bitmap.setPixelColor(x, y, (x + y) % 2 ? QColor(220, 30, 30) : QColor(30, 60, 220));
    const std::string bmp = (dir / "check.bmp").string();
    ASSERT_TRUE(bitmap.save(QString::fromStdString(bmp), "BMP"));
    const PointRecord corners[4] = {
        {-70, -70, 0, 1}, {70, -70, 0, 1}, {70, 70, 0, 1}, {-70, 70, 0, 1}};
    // The fixture's line is entity 0, so the bitmap must become entity 1.
    ASSERT_EQ(doc.AddEntityWithPoints(90, corners, 4, bmp), 1);

    view.OnFilePrint();
    ASSERT_TRUE(std::filesystem::exists(dialogs.path));
    constexpr int kDpi = 75;
    RunCommand("pdftoppm -r " + std::to_string(kDpi) + " -f 1 -l 1 -png '" + dialogs.path +
               "' '" + (dir / "pdf").string() + "' 2>/dev/null");
    const QImage pdf = LoadPage(dir, "pdf");
    ASSERT_FALSE(pdf.isNull());

    // The preview records its pages and paints them later, as the preview widget does.
    QPrinter printer(QPrinter::HighResolution);
    // This local printer hides the fixture's port of the same name. It prints nothing and only
    // supplies a page layout, at the port's resolution so that both count in the same dots.
    printer.setResolution(QtPrinterPort::kDotsPerInch);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QPageLayout layout = printer.pageLayout();
    QPicture recorded;
    {
        // The inner block ends the painter, which completes the recording before it is replayed.
        QPainter painter(&recorded);
        PaintPreviewPage(painter, layout, view, 1);
    }
    constexpr int kBorder = 20; // room around the sheet, where nothing may land
    const double k = double(kDpi) / QtPrinterPort::kDotsPerInch;
    const QRect full = layout.fullRectPixels(QtPrinterPort::kDotsPerInch);
    const QRect paint = layout.paintRectPixels(QtPrinterPort::kDotsPerInch);
    QImage shown(pdf.width() + 2 * kBorder, pdf.height() + 2 * kBorder, QImage::Format_RGB32);
    shown.fill(Qt::white);
    {
        QPainter painter(&shown);
        // Qt applies the last transform first: a recorded point is moved by the unprintable edge
        // in printer dots, then scaled by 75/600 = 0.125, then moved 20 pixels into the border. An
        // edge of 100 dots thus lands at 12.5 + 20 pixels.
        painter.translate(kBorder, kBorder);
        painter.scale(k, k);
        painter.translate(paint.topLeft() - full.topLeft());
        painter.drawPicture(0, 0, recorded);
    }
    int differing = 0, coloured = 0, outside = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor a = shown.pixelColor(x, y);
            const bool onSheet = x >= kBorder && y >= kBorder && x < kBorder + pdf.width() &&
                                 y < kBorder + pdf.height();
            if (!onSheet) {
                outside += a != QColor(Qt::white);
                continue;
            }
            const QColor b = pdf.pixelColor(x - kBorder, y - kBorder);
            // The largest difference of the three channels. Up to 80 is accepted, which leaves
            // room for edges the two renderers smooth differently.
            const int d = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                    std::abs(a.blue() - b.blue())});
            differing += d > 80;
            coloured += b.red() > 180 && b.green() < 90; // the picture's red squares
        }
    // For a sheet of 600 x 800 pixels, 480000 in all, more than 2400 must be red and fewer than
    // 4800 may differ.
    const int sheet = pdf.width() * pdf.height();
    EXPECT_GT(coloured, sheet / 200); // the picture is on the page (its panel's part)
    EXPECT_LT(differing, sheet / 100) << differing << " of " << sheet;
    EXPECT_EQ(outside, 0);
    // TearDown deletes the directory, so after a failure the images are copied out of it for a
    // look.
    if (HasFailure()) {
        shown.save(QString::fromStdString((dir / "preview.png").string()));
        std::filesystem::copy(dir, std::filesystem::temp_directory_path() / "tarv-preview-fail",
                              std::filesystem::copy_options::overwrite_existing |
                                  std::filesystem::copy_options::recursive);
    }
}

TEST_F(QtPrintTest, AbortedJobKeepsTheOlderFile)
{
    {
        // The block closes the stream, so "older" is on disk before the job starts.
        std::ofstream old(dialogs.path);
        old << "older";
    }
    // The settings are built in place with the file name already in them, so no dialog takes part.
    ASSERT_TRUE(printer.StartDoc("Plan", [&] {
        PrintSettings s;
        s.toFile = true;
        s.fileName = dialogs.path;
        return s;
    }()));
    ASSERT_TRUE(printer.StartPage());
    // Something is drawn first, so the abort has real output to throw away.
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
    // Only the older file itself; a part file left behind would make it 2.
    EXPECT_EQ(files, 1);
}

TEST_F(QtPrintTest, PdfPageIsLayoutAt600DotsWithPaperCode)
{
    PrintSettings s;
    s.toFile = true;
    const std::optional<PrinterPage> page = printer.GetPage(s);
    ASSERT_TRUE(page);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(page->pixelsPerInch, (DCSize{600, 600}));
    EXPECT_GT(page->printable.cx, 3000);
    // Code 9 is the 210 x 297 mm sheet and code 1 the 8.5 x 11 inch one; which is the default
    // depends on the machine.
    EXPECT_TRUE(page->paperCode == 9 || page->paperCode == 1) << page->paperCode;
    // With a limit of 1 the port makes no copies itself, so further copies have to be printed as
    // further pages.
    EXPECT_EQ(printer.GetMaxCopies(s), 1);
}

// The panel number stands black on white over whatever the panel drew, whichever colours the
// drawing left selected.
TEST(QtPainterDCTest, PanelNumberIsBlackAndOpaqueOverTheDrawing)
{
    QImage image(600, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    const DCRect page{0, 0, 600, 400};
    {
        QPainter painter(&image);
        QtPainterDC dc(painter, {600, 400}, {300, 300}, true);
        dc.SetTextColor(MakeRgb(0, 200, 0)); // left by a text of the drawing
        dc.SetBkMode(BK_TRANSPARENT);
        dc.SelectPen({PenStyle::Solid, 3, MakeRgb(255, 0, 0)});
        for (int y = 300; y < 400; y += 6) {
            dc.MoveTo(0, y);
            dc.LineTo(600, y);
        }
        DrawPanelNumber(dc, page, 0, 1, 300);
    }
    // The number's cell: from the left edge, above the bottom.
    int red = 0, green = 0, dark = 0;
    // With 300 / 8 = 37 the rows run from 361 to 393, a band that several of the red lines cross.
    for (int y = 400 - 4 - 300 / 8 + 2; y < 400 - 6; ++y)
        for (int x = 4; x < 60; ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 80;
            green += c.green() > 150 && c.red() < 80;
            // Pure red has a grey value of 87 and the drawing's green one of 100, so neither can
            // count as dark.
            dark += qGray(c.rgb()) < 80;
        }
    EXPECT_EQ(red, 0);   // no line runs through "(1,2)"
    EXPECT_EQ(green, 0); // not in the drawing's colour
    EXPECT_GT(dark, 20); // but black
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
        // Selected after the line is drawn, so it limits the fill alone. Pixel (50, 10) of the
        // line lies just outside it and must still be black.
        const DCRegion clip(DCRect{0, 0, 50, 80});
        dc.SelectClipRegion(&clip);
        dc.FillRect({0, 40, 100, 50}, DCBrush{false, MakeRgb(255, 0, 0)});
    }
    EXPECT_EQ(qGray(image.pixel(50, 10)), 0);
    EXPECT_EQ(image.pixel(20, 45), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(70, 45), qRgb(255, 255, 255)); // clipped
}

} // namespace
