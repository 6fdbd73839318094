// Tiled printing on a fake printer that gives a recording surface per page: the options'
// fill, the panel order, clipping, marks and numbers, copies, preview, cancel and failure.
#include <gtest/gtest.h>

#include "doc/AppSeams.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/CommandPoster.h"
#include "platform/EventPump.h"
#include "platform/FileDialogs.h"
#include "platform/MainWindowPort.h"
#include "platform/RecordingDC.h"
#include "printing/PrintDialogs.h"
#include "printing/TiledPrint.h"
#include "support/FakeClock.h"
#include "support/FakeMessageSink.h"

#include <algorithm>
#include <map>

namespace {

// Prints, previews and opens the options on a fake printer that keeps one recording device context
// per page, so a test reads the drawing calls as text lines. Fakes for the dialogs, the command
// poster and the main window sit in global slots and record what the print code asks of them. The
// fixture installs them around one view and one document with two crossing lines, and puts the
// application's print fields back afterwards. A print runs from the job dialog through StartDoc
// and the panels' pages to EndDoc or AbortDoc; cancelling goes through the global abort word.
class FakePrinter : public PrinterPort {
public:
    bool HasPrinter() override { return true; }
    bool ShowPrintDialog(PrintSettings&, int) override { return true; }
    bool ShowPageSetupDialog(PrintSettings& s) override
    {
        s.landscape = setupLandscape;
        return true;
    }
    // Without a page the printer counts as one that can't be measured, although HasPrinter still
    // says yes.
    std::optional<PrinterPage> GetPage(const PrintSettings&) override
    {
        if (!available)
            return std::nullopt;
        return page;
    }
    int GetMaxCopies(const PrintSettings&) override { return maxCopies; }
    // Name and settings are kept even when the start is refused, so a test can look at what was
    // asked for.
    bool StartDoc(const std::string& name, const PrintSettings& s) override
    {
        docName = name;
        started = s;
        return canStart;
    }
    // abortOnPage counts from 1. The word is set as that page starts, and the page is still
    // recorded: with 2 there, the aborted job leaves two pages.
    bool StartPage() override
    {
        if (int(pages.size()) + 1 == abortOnPage)
            PrintAbortWord() = 1;
        pages.push_back(std::make_unique<RecordingDC>(page.printable.cx, page.printable.cy,
                                                      page.pixelsPerInch.cx, true));
        return true;
    }
    // The newest page takes the drawing; before the first StartPage there is none. Older pages
    // stay in the list for the checks.
    DeviceContext* GetDC() override { return pages.empty() ? nullptr : pages.back().get(); }
    bool EndPage() override { return true; }
    bool EndDoc() override
    {
        ended = true;
        return true;
    }
    void AbortDoc() override { aborted = true; }
    // Stays false, so a cancel reaches the print only through the abort word.
    bool IsAbortRequested() override { return false; }

    PrinterPage page;
    bool available = true;
    bool canStart = true;
    bool setupLandscape = false;
    int maxCopies = 99;
    // 0 means no abort, as the number of the next page is at least 1.
    int abortOnPage = 0;
    std::string docName;
    PrintSettings started;
    bool ended = false, aborted = false;
    std::vector<std::unique_ptr<RecordingDC>> pages;
};

// Writes its texts into a list owned by FakeDialogs, because the window itself goes away with the
// print and the tests read the texts afterwards.
class FakeProgress : public PrintProgressWindow {
public:
    explicit FakeProgress(std::vector<std::pair<int, std::string>>& log) : m_log(log) {}
    // No field has a rectangle or a device context here, so only the item texts can be checked.
    bool GetFieldClientRect(int, DCRect&) override { return false; }
    DeviceContext* GetFieldDC(int) override { return nullptr; }
    void ReleaseFieldDC(int, DeviceContext*) override {}
    DCFont GetDialogFont() override { return {}; }
    void SetItemText(int id, const std::string& text) override { m_log.push_back({id, text}); }

private:
    std::vector<std::pair<int, std::string>>& m_log;
};

class FakeDialogs : public PrintDialogPort {
public:
    // The dialog is copied before the result is written, so the copy shows exactly what the
    // application filled in. A result of 0 stands for cancel.
    bool RunOptions(CPrintOptionsDlg& dlg) override
    {
        options.push_back(dlg);
        if (optionsResult)
            dlg.result = std::int16_t(optionsResult);
        return optionsResult != 0;
    }
    // The count of copies is set after OnInitDialog and so is what the print sees. The call is
    // counted even when the answer is no.
    bool RunJob(CPrintJobDlg& dlg) override
    {
        dlg.OnInitDialog();
        dlg.copies = std::int16_t(copies);
        ++jobs;
        return jobOk;
    }
    std::unique_ptr<PrintProgressWindow> CreateProgress() override
    {
        return std::make_unique<FakeProgress>(texts);
    }
    // Only the number of pages is kept. previewPages starts at -1, so a preview that never ran
    // differs from one with no pages.
    void RunPreview(CTarvView&, int count) override { previewPages = count; }

    std::vector<CPrintOptionsDlg> options;
    int optionsResult = 0;
    int copies = 1;
    bool jobOk = true;
    int jobs = 0;
    int previewPages = -1;
    std::vector<std::pair<int, std::string>> texts;
};

// Keeps the command ids without running them. Posted and sent commands go into one list, so their
// order shows but not which way they came.
class RecordingPoster : public CommandPoster {
public:
    void PostCommand(std::uint16_t id, int) override { posted.push_back(id); }
    void SendCommand(std::uint16_t id, int) override { posted.push_back(id); }
    std::vector<std::uint16_t> posted;
};

// Notes each switch of the main window; {false, true} means it was disabled once and enabled again
// once.
class EnableRecorder : public HeadlessMainWindow {
public:
    void EnableMainWindow(bool enable) override { states.push_back(enable); }
    std::vector<bool> states;
};

// Found again in the recorded log as the pen line "SelectPen 0 1 0x020000ff", which tells whether
// a page holds the drawing.
constexpr ColorRef kLineColor = 0x020000FF;

// Matches a whole log line, so "LineTo 225 25" does not match "LineTo 225 250".
bool HasLine(const RecordingDC& dc, const std::string& line)
{
    const auto& log = dc.GetLog();
    return std::find(log.begin(), log.end(), line) != log.end();
}

// rfind with position 0 can match only at the start of the line, so the text further inside it
// doesn't count.
bool HasPrefix(const RecordingDC& dc, const std::string& prefix)
{
    for (const std::string& line : dc.GetLog())
        if (line.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// The application's print settings and background, put back after each test.
struct SavedPrintSettings {
    // Copies field by field. A print setting that a test begins to change needs a member, an
    // initialiser here and a line in Restore, or it leaks into the tests that follow.
    explicit SavedPrintSettings(const CTarvApp& a)
        : PrintScale(a.PrintScale), UnitsPerInch(a.UnitsPerInch), PrintCentered(a.PrintCentered),
          PrintScaleToFit(a.PrintScaleToFit), PrintPanelNumbers(a.PrintPanelNumbers),
          PrintToFile(a.PrintToFile), PrintMarkedOnly(a.PrintMarkedOnly),
          PrintMarginTop(a.PrintMarginTop), PrintMarginLeft(a.PrintMarginLeft),
          PrintMarginBottom(a.PrintMarginBottom), PrintMarginRight(a.PrintMarginRight),
          PrintedHeight(a.PrintedHeight), PrintedWidth(a.PrintedWidth),
          PrintableWidth(a.PrintableWidth), PrintableHeight(a.PrintableHeight),
          PrintOffsetX(a.PrintOffsetX), PrintOffsetY(a.PrintOffsetY), PanelsAcross(a.PanelsAcross),
          PanelsDown(a.PanelsDown), PanelMarks(a.PanelMarks), PrintLandscape(a.PrintLandscape),
          PrintMode(a.PrintMode), PrintCopies(a.PrintCopies), PrintQuality(a.PrintQuality),
          BackgroundColor(a.BackgroundColor)
    {
    }
    void Restore(CTarvApp& a) const
    {
        a.PrintScale = PrintScale;
        a.UnitsPerInch = UnitsPerInch;
        a.PrintCentered = PrintCentered;
        a.PrintScaleToFit = PrintScaleToFit;
        a.PrintPanelNumbers = PrintPanelNumbers;
        a.PrintToFile = PrintToFile;
        a.PrintMarkedOnly = PrintMarkedOnly;
        a.PrintMarginTop = PrintMarginTop;
        a.PrintMarginLeft = PrintMarginLeft;
        a.PrintMarginBottom = PrintMarginBottom;
        a.PrintMarginRight = PrintMarginRight;
        a.PrintedHeight = PrintedHeight;
        a.PrintedWidth = PrintedWidth;
        a.PrintableWidth = PrintableWidth;
        a.PrintableHeight = PrintableHeight;
        a.PrintOffsetX = PrintOffsetX;
        a.PrintOffsetY = PrintOffsetY;
        a.PanelsAcross = PanelsAcross;
        a.PanelsDown = PanelsDown;
        a.PanelMarks = PanelMarks;
        a.PrintLandscape = PrintLandscape;
        a.PrintMode = PrintMode;
        a.PrintCopies = PrintCopies;
        a.PrintQuality = PrintQuality;
        a.BackgroundColor = BackgroundColor;
    }
    // The types are taken from the application's own fields, so a change of type there can't
    // narrow a saved value.
    decltype(CTarvApp::PrintScale) PrintScale;
    decltype(CTarvApp::UnitsPerInch) UnitsPerInch;
    decltype(CTarvApp::PrintCentered) PrintCentered;
    decltype(CTarvApp::PrintScaleToFit) PrintScaleToFit;
    decltype(CTarvApp::PrintPanelNumbers) PrintPanelNumbers;
    decltype(CTarvApp::PrintToFile) PrintToFile;
    decltype(CTarvApp::PrintMarkedOnly) PrintMarkedOnly;
    decltype(CTarvApp::PrintMarginTop) PrintMarginTop;
    decltype(CTarvApp::PrintMarginLeft) PrintMarginLeft;
    decltype(CTarvApp::PrintMarginBottom) PrintMarginBottom;
    decltype(CTarvApp::PrintMarginRight) PrintMarginRight;
    decltype(CTarvApp::PrintedHeight) PrintedHeight;
    decltype(CTarvApp::PrintedWidth) PrintedWidth;
    decltype(CTarvApp::PrintableWidth) PrintableWidth;
    decltype(CTarvApp::PrintableHeight) PrintableHeight;
    decltype(CTarvApp::PrintOffsetX) PrintOffsetX;
    decltype(CTarvApp::PrintOffsetY) PrintOffsetY;
    decltype(CTarvApp::PanelsAcross) PanelsAcross;
    decltype(CTarvApp::PanelsDown) PanelsDown;
    decltype(CTarvApp::PanelMarks) PanelMarks;
    decltype(CTarvApp::PrintLandscape) PrintLandscape;
    decltype(CTarvApp::PrintMode) PrintMode;
    decltype(CTarvApp::PrintCopies) PrintCopies;
    decltype(CTarvApp::PrintQuality) PrintQuality;
    decltype(CTarvApp::BackgroundColor) BackgroundColor;
};

class TiledPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetPrinterPort(&printer);
        SetPrintDialogPort(&dialogs);
        SetCommandPoster(&poster);
        SetMainWindowPort(&mainWindow);
        PrintAbortWord() = 0;
        // Global like the ports: an orientation or number of copies left by another test would
        // change the page and the print.
        CurrentPrintSettings() = PrintSettings();
        GetTarvApp().PrintLandscape = 0;
        // Letter at 100 pixels per inch, a quarter inch unprintable all round.
        printer.page.printable = {800, 1050};
        printer.page.pixelsPerInch = {100, 100};
        printer.page.offset = {25, 25};
        printer.page.paperCode = 1;
        printer.page.deviceName = "Fake";
        printer.page.portName = "fake:";

        window = std::make_unique<HeadlessViewWindow>(view);
        // The view gets its document and window before it is sized and initialised; the projection
        // and angles follow, and the matrix is built from them last.
        view.Attach(&doc, window.get());
        view.OnSize(200, 200);
        view.OnInitialUpdate();
        view.projection = 1;
        view.elevation = view.azimuth = 0.0;
        view.BuildViewMatrix();
        // The two lines are the diagonals of a square from -50 to 50. Both carry the same pen
        // colour, so a single log line finds either.
        const PointRecord a[2] = {{-50, -50, 0, 1}, {50, 50, 0, 1}};
        const PointRecord b[2] = {{-50, 50, 0, 1}, {50, -50, 0, 1}};
        doc.AddEntityWithPoints(1, a, 2, {});
        doc.AddEntityWithPoints(1, b, 2, {});
        doc.SetEntityColor(0, kLineColor);
        doc.SetEntityColor(1, kLineColor);
        // The title is what StartDoc receives as the job's name, and what a print to a file builds
        // its proposed name from.
        doc.SetTitle("Plan");
    }
    // The slots are emptied while the fakes still exist. The application outlives each test, so
    // its saved fields go back last.
    void TearDown() override
    {
        SetPrinterPort(nullptr);
        SetPrintDialogPort(nullptr);
        SetCommandPoster(nullptr);
        SetMainWindowPort(nullptr);
        PrintAbortWord() = 0;
        saved.Restore(GetTarvApp());
    }
    // A 2 x 3 tiling of 2-inch pages; the drawing, 2 inches square, centred on the tiled area,
    // lies in the middle row only.
    void SetTwoByThree()
    {
        CTarvApp& app = GetTarvApp();
        // The tiled area is 4 x 6 inches with its centre at (2, 3). That lies on the border of the
        // two columns and in the middle of the second row, which reaches from 2 to 4, so both
        // panels of that row get a part of the drawing.
        app.PanelsAcross = 2;
        app.PanelsDown = 3;
        app.PrintableWidth = 2.0f;
        app.PrintableHeight = 2.0f;
        app.PrintedWidth = 1.0f;
        app.PrintedHeight = 1.0f;
        app.PrintCentered = 1;
        // The distance from the printable corner to a panel is 0.5 - 0.25 = 0.25 inch, 25 pixels
        // on the fake page.
        app.PrintMarginLeft = app.PrintMarginTop = 0.5f;
        app.PrintOffsetX = app.PrintOffsetY = 0.25f;
        app.PanelMarks = 2;
        app.PrintPanelNumbers = 1;
        app.PrintMode = 0;
        app.PrintToFile = 0;
    }
    // Picks the texts set on item 6111 out of everything the progress window was told, in their
    // order.
    std::vector<std::string> PanelTexts() const
    {
        std::vector<std::string> out;
        for (const auto& [id, text] : dialogs.texts)
            if (id == 6111)
                out.push_back(text);
        return out;
    }

    // Initialised when the fixture is built, before SetUp runs, so it holds the values from before
    // the test.
    SavedPrintSettings saved{GetTarvApp()};
    FakePrinter printer;
    FakeDialogs dialogs;
    RecordingPoster poster;
    EnableRecorder mainWindow;
    FakeMessageSink messages;
    CTarvDoc doc;
    CTarvView view;
    std::unique_ptr<HeadlessViewWindow> window;
};

TEST(PaperSize, CodesTableLandscapeAndDeviceSize)
{
    struct Case {
        int code;
        bool landscape;
        DCSize physical;
        double height, width;
    };
    // A known code gives its size from a table. Code 0 takes the device's pixels, 1700 / 100 = 17
    // and 2200 / 100 = 22 inches. Without these, and for a code such as 42, the size in
    // millimetres counts.
    const Case cases[] = {
        {1, false, {}, 11.0, 8.5},
        {4, true, {}, 17.0, 11.0}, // 17 x 11 exchanged to 11 wide
        {7, false, {}, 10.5, 7.5},
        {22, false, {}, 11.0, 4.5},
        {26, false, {}, 48.0, 36.0},
        {9, false, {}, 297 / 25.4, 210 / 25.4},
        {0, true, {1700, 2200}, 22.0, 17.0}, // the device's own size, not exchanged
        {0, false, {}, 100 / 25.4, 50 / 25.4},
        {42, false, {}, 100 / 25.4, 50 / 25.4},
    };
    for (const Case& c : cases) {
        PrinterPage page;
        page.paperCode = c.code;
        page.physical = c.physical;
        page.pixelsPerInch = {100, 100};
        // Width first: 50 mm becomes the width and 100 mm the height in the rows that fall back to
        // it.
        page.sizeMillimetres = {50, 100};
        double h = 0, w = 0;
        CTarvApp::GetPaperSize(page, c.landscape, h, w);
        EXPECT_NEAR(h, c.height, 1e-9) << c.code;
        EXPECT_NEAR(w, c.width, 1e-9) << c.code;
    }
}

TEST_F(TiledPrintTest, OptionsAreFilledInTheChosenUnitWithRaisedMargins)
{
    struct Case {
        double unitsPerInch;
        int unit;
    };
    // The units per inch select the list entry. 7.0 matches none of them and falls back to entry
    // 0, inches.
    for (const Case c :
         {Case{1.0, 0}, Case{0.0254, 1}, Case{2.54, 2}, Case{25.4, 3}, Case{7.0, 0}}) {
        // The fake appends each dialog, so the list is emptied to make entry 0 the one from this
        // pass.
        dialogs.options.clear();
        CTarvApp& app = GetTarvApp();
        app.UnitsPerInch = c.unitsPerInch;
        app.PrintMarginTop = 0.1f; // below the quarter-inch edge
        app.PrintMarginBottom = 1.0f;
        app.PrintMarginLeft = app.PrintMarginRight = 0.5f;
        app.PrintScale = 0.0;
        app.CreatePrinterDC(doc);
        ASSERT_EQ(dialogs.options.size(), 1u);
        const CPrintOptionsDlg& d = dialogs.options[0];
        // The factor converts the expected inches into the chosen unit. The tolerance is
        // multiplied by it as well and so stays the same length on paper.
        const float f = float(PrintUnitFactor(c.unit));
        EXPECT_EQ(d.unit, c.unit);
        EXPECT_EQ(d.previousUnit, c.unit);
        EXPECT_NEAR(d.topEdge, 0.25f * f, 1e-4 * f);
        EXPECT_NEAR(d.bottomEdge, 0.25f * f, 1e-4 * f);
        EXPECT_NEAR(d.leftEdge, 0.25f * f, 1e-4 * f);
        EXPECT_NEAR(d.rightEdge, 0.25f * f, 1e-4 * f);
        EXPECT_NEAR(d.topMargin, 0.25f * f, 1e-4 * f);
        EXPECT_NEAR(d.bottomMargin, 1.0f * f, 1e-4 * f);
        EXPECT_NEAR(d.paperHeight, 11.0f * f, 1e-4 * f);
        EXPECT_NEAR(d.paperWidth, 8.5f * f, 1e-4 * f);
        // The raised top margin counts: 11 - 0.25 - 1 = 9.75 high and 8.5 - 0.5 - 0.5 = 7.5 wide.
        EXPECT_NEAR(d.printableHeight, 9.75f * f, 1e-4 * f);
        EXPECT_NEAR(d.printableWidth, 7.5f * f, 1e-4 * f);
        EXPECT_EQ(d.fitToPage, 1); // print scale 0
        EXPECT_LE(d.acrossRatio, 1.0f);
        EXPECT_LE(d.downRatio, 1.0f);
        // The offset stays in inches whatever the unit: 25 pixels at 100 per inch.
        EXPECT_FLOAT_EQ(app.PrintOffsetX, 0.25f);
    }
    EXPECT_TRUE(poster.posted.empty()); // cancelled: nothing posted
}

TEST_F(TiledPrintTest, MarginsLeavingNoPrintableAreaFallBackToTheEdges)
{
    CTarvApp& app = GetTarvApp();
    app.UnitsPerInch = 1.0;
    // 6 + 6 is more than the 11 inches of height and 5 + 5 more than the 8.5 of width. The area is
    // then taken between the quarter-inch edges, 10.5 x 8, so the ratios can't turn negative.
    app.PrintMarginTop = app.PrintMarginBottom = 6.0f;
    app.PrintMarginLeft = app.PrintMarginRight = 5.0f;
    app.CreatePrinterDC(doc);
    ASSERT_EQ(dialogs.options.size(), 1u);
    const CPrintOptionsDlg& d = dialogs.options[0];
    EXPECT_FLOAT_EQ(d.topMargin, 0.25f);
    EXPECT_FLOAT_EQ(d.leftMargin, 0.25f);
    EXPECT_FLOAT_EQ(d.printableHeight, 10.5f);
    EXPECT_FLOAT_EQ(d.printableWidth, 8.0f);
    EXPECT_GE(d.acrossRatio, 0.0f);
    EXPECT_GE(d.downRatio, 0.0f);
}

TEST_F(TiledPrintTest, OptionsOkStoresInInchesAndPostsPrintOrPreview)
{
    for (int result : {1, 2}) {
        poster.posted.clear();
        dialogs.optionsResult = result;
        // The dialog works in millimetres here, which makes a value stored without conversion
        // obvious: the height would be 254 instead of 10.
        GetTarvApp().UnitsPerInch = 25.4;
        GetTarvApp().CreatePrinterDC(doc);
        ASSERT_EQ(poster.posted.size(), 1u);
        // Result 1 posts the print command and 2 the preview command; the options themselves print
        // nothing.
        EXPECT_EQ(poster.posted[0], result == 1 ? 57607 : 57608);
        EXPECT_DOUBLE_EQ(GetTarvApp().UnitsPerInch, 25.4);
        EXPECT_NEAR(GetTarvApp().PrintableHeight, 10.0, 1e-5); // the half-inch margins
        EXPECT_EQ(GetTarvApp().PanelsAcross, 1);
        EXPECT_EQ(GetTarvApp().PanelsDown, 1);
    }
}

TEST_F(TiledPrintTest, PrinterThatCannotBeMeasuredShowsTheFourBoxes)
{
    printer.available = false;
    GetTarvApp().CreatePrinterDC(doc);
    // The options dialog must not open on a page without measurements.
    EXPECT_TRUE(dialogs.options.empty());
    ASSERT_EQ(messages.Texts().size(), 4u);
    EXPECT_EQ(messages.Texts()[0], "CreateDC ERROR!");
}

TEST_F(TiledPrintTest, TwoByThreePrintsRowByRowClippedMarkedAndNumbered)
{
    SetTwoByThree();
    view.OnFilePrint();
    ASSERT_EQ(printer.pages.size(), 6u);
    EXPECT_TRUE(printer.ended);
    EXPECT_EQ(printer.docName, "Plan");
    // Column first, then row, both counted from 1: the column runs fastest, so a row is finished
    // before the next begins.
    const std::vector<std::string> expected = {" (1,1) ", " (2,1) ", " (1,2) ",
                                               " (2,2) ", " (1,3) ", " (2,3) "};
    // Page rectangle: (0.5 - 0.25) * 100 - 1 = 24 on both axes, 200 + 2 wide and high.
    for (size_t i = 0; i < 6; ++i) {
        const RecordingDC& dc = *printer.pages[i];
        SCOPED_TRACE(i);
        EXPECT_TRUE(HasPrefix(dc, "TextOut 26 ")) << dc.GetLogText();
        bool numbered = false;
        // Each label is 7 characters long with its blanks, so the end of a text line is compared;
        // what stands before it may vary.
        for (const std::string& line : dc.GetLog())
            numbered |= line.size() > 7 && line.substr(line.size() - 7) == expected[i];
        EXPECT_TRUE(numbered) << dc.GetLogText();
        // The clip reaches one pixel beyond the 200 pixels of the panel on each side, from 24 to
        // 226. The frame then runs from 25 to 225, one pixel inside.
        EXPECT_TRUE(HasLine(dc, "SelectClipRegion 1 24,24,226,226")) << dc.GetLogText();
        // Marks 2: a frame one pixel inside the page.
        EXPECT_TRUE(HasLine(dc, "MoveTo 25 25"));
        EXPECT_TRUE(HasLine(dc, "LineTo 225 25"));
        EXPECT_TRUE(HasLine(dc, "LineTo 225 225"));
        // Only the middle row holds the drawing.
        const bool drawn = HasLine(dc, "SelectPen 0 1 0x020000ff");
        // Pages 2 and 3, counted from 0, are panels (1,2) and (2,2). The others carry a number and
        // a frame but no drawing pen.
        EXPECT_EQ(drawn, i == 2 || i == 3) << dc.GetLogText();
    }
    const std::vector<std::string> panels = PanelTexts();
    ASSERT_EQ(panels.size(), 6u);
    EXPECT_EQ(panels[2], "Panel 3 (1, 2) of 6 (2 x 3)");
    EXPECT_EQ(GetTarvApp().ProgressDialog, nullptr);
    // The frame is disabled for the length of the job and must be usable again afterwards.
    EXPECT_EQ(mainWindow.states, (std::vector<bool>{false, true}));
}

TEST_F(TiledPrintTest, OnePanelNeverSetsThePanelText)
{
    SetTwoByThree();
    // Set after SetTwoByThree, which would put the tiling back to 2 x 3.
    GetTarvApp().PanelsAcross = GetTarvApp().PanelsDown = 1;
    view.OnFilePrint();
    EXPECT_EQ(printer.pages.size(), 1u);
    EXPECT_TRUE(PanelTexts().empty());
}

TEST_F(TiledPrintTest, CopiesAreTheDriversOrPrintedAgain)
{
    struct Case {
        int maxCopies;
        int pages;
        int deviceCopies;
    };
    // With a limit of 1 the page is printed three times at one device copy. With 99, or with -1
    // where no limit is known, it is printed once and the driver is asked for three.
    for (const Case c : {Case{1, 3, 1}, Case{99, 1, 3}, Case{-1, 1, 3}}) {
        SetTwoByThree();
        GetTarvApp().PanelsAcross = GetTarvApp().PanelsDown = 1;
        printer.pages.clear();
        printer.maxCopies = c.maxCopies;
        dialogs.copies = 3;
        view.OnFilePrint();
        EXPECT_EQ(int(printer.pages.size()), c.pages) << c.maxCopies;
        EXPECT_EQ(printer.started.copies, c.deviceCopies) << c.maxCopies;
        // The device copies are written into the shared settings for the job only; left there,
        // they would multiply the next print.
        EXPECT_EQ(CurrentPrintSettings().copies, 1); // put back after the print
    }
}

TEST_F(TiledPrintTest, PreviewPageThreeEqualsPrintedPageThree)
{
    SetTwoByThree();
    view.OnFilePrint();
    ASSERT_EQ(printer.pages.size(), 6u);
    // Same size and resolution as the fake printer's page, so equal drawing gives equal
    // coordinates in the log.
    RecordingDC preview(800, 1050, 100, true);
    CPrintInfo info;
    info.preview = true;
    // Page numbers start at 1, so page 3 is compared with printer.pages[2].
    info.currentPage = 3;
    view.OnPrint(preview, info);
    // The same drawing calls, and the same panel clips (the printer's page clip aside).
    auto split = [](const std::vector<std::string>& log, std::vector<std::string>& clips) {
        // Sorts the clip calls out of the log and keeps the order of the rest. The printed page
        // has a clip more than the preview, which would make a comparison of the whole logs
        // differ.
        std::vector<std::string> drawn;
        for (const std::string& line : log)
            (line.rfind("SelectClipRegion", 0) == 0 ? clips : drawn).push_back(line);
        return drawn;
    };
    std::vector<std::string> previewClips, printedClips;
    const std::vector<std::string> shown = split(preview.GetLog(), previewClips);
    const std::vector<std::string> printed = split(printer.pages[2]->GetLog(), printedClips);
    EXPECT_EQ(shown, printed) << preview.GetLogText();
    ASSERT_FALSE(previewClips.empty());
    EXPECT_NE(std::find(printedClips.begin(), printedClips.end(), previewClips.front()),
              printedClips.end())
        << previewClips.front();
}

TEST_F(TiledPrintTest, PreviewShowsEveryPanelAndClosingReopensTheOptions)
{
    SetTwoByThree();
    view.OnFilePrintPreview();
    EXPECT_EQ(dialogs.previewPages, 6);
    // Command 10016 is posted when the preview closes and brings the options back.
    EXPECT_EQ(poster.posted, (std::vector<std::uint16_t>{10016}));
}

TEST_F(TiledPrintTest, PrintAndPreviewBeforeAnyOptionsRunTheOptions)
{
    // Zero panels says that no options have been accepted yet. The fake cancels them, so neither
    // the job dialog nor a preview may follow.
    GetTarvApp().PanelsAcross = 0;
    GetTarvApp().PanelsDown = 0;
    view.OnFilePrint();
    view.OnFilePrintPreview();
    EXPECT_EQ(dialogs.options.size(), 2u);
    EXPECT_EQ(dialogs.jobs, 0);
    EXPECT_EQ(dialogs.previewPages, -1);
    EXPECT_TRUE(printer.pages.empty());
}

TEST_F(TiledPrintTest, CancelAndFailedStartRestoreCameraBackgroundAndFrame)
{
    const ColorRef background = 0x02123456;
    // Pass 0 is a cancel on the second page, pass 1 a StartDoc that refuses.
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind);
        SetTwoByThree();
        printer.pages.clear();
        printer.aborted = printer.ended = false;
        mainWindow.states.clear();
        messages.Clear();
        GetTarvApp().BackgroundColor = background;
        // Uneven values that a print's own camera would hardly hit by chance, so one left
        // unrestored shows.
        view.windowCenterX = 17.0;
        view.windowCenterY = 19.0;
        view.scale = 2.5;
        view.aspect = 1.0;
        view.BuildViewMatrix();
        printer.canStart = kind == 0;
        printer.abortOnPage = kind == 0 ? 2 : 0;
        view.OnFilePrint();
        EXPECT_DOUBLE_EQ(view.windowCenterX, 17.0);
        EXPECT_DOUBLE_EQ(view.windowCenterY, 19.0);
        EXPECT_DOUBLE_EQ(view.scale, 2.5);
        EXPECT_DOUBLE_EQ(view.aspect, 1.0);
        EXPECT_EQ(GetTarvApp().BackgroundColor, background);
        EXPECT_EQ(GetTarvApp().ProgressDialog, nullptr);
        EXPECT_FALSE(printer.ended);
        if (kind == 0) {
            EXPECT_TRUE(printer.aborted);
            // The second page had already been started when the cancel was noticed; none follows
            // it.
            EXPECT_EQ(printer.pages.size(), 2u);
            EXPECT_EQ(mainWindow.states, (std::vector<bool>{false, true}));
        } else {
            EXPECT_TRUE(printer.pages.empty());
            // A refused start leaves the main window untouched: it is disabled only once the job
            // is running. The user gets one message instead.
            EXPECT_TRUE(mainWindow.states.empty());
            EXPECT_EQ(messages.Texts(),
                      std::vector<std::string>{"Druckjob kann nicht gestartet werden."});
        }
        // The word is global and would otherwise carry the cancel into the next pass.
        PrintAbortWord() = 0;
    }
}

TEST_F(TiledPrintTest, MarkedOnlyPrintsTheMarkedEntitiesInTheirColours)
{
    SetTwoByThree();
    GetTarvApp().PanelsAcross = GetTarvApp().PanelsDown = 1;
    doc.SetEntityColor(1, 0x0200ff00);
    // Marking takes two steps, the entity's flag and the document's list of marked entities; the
    // assertion below confirms the result.
    doc.SetEntityFlags(1, 1);
    doc.UpdateMarkedList(1, 1);
    ASSERT_TRUE(doc.HasMarkedEntities());
    for (int markedOnly : {0, 1}) {
        printer.pages.clear();
        GetTarvApp().PrintMarkedOnly = std::int16_t(markedOnly);
        view.OnFilePrint();
        ASSERT_EQ(printer.pages.size(), 1u);
        const RecordingDC& dc = *printer.pages[0];
        // The first line is not marked, so its pen appears only when everything is printed. The
        // second line's own colour is missing in that case, as a marked entity is then drawn in
        // the mark's colour.
        EXPECT_EQ(HasLine(dc, "SelectPen 0 1 0x020000ff"), markedOnly == 0) << dc.GetLogText();
        // Printed alone it is drawn in its own colour, not the mark's.
        EXPECT_EQ(HasLine(dc, "SelectPen 0 1 0x0200ff00"), markedOnly == 1) << dc.GetLogText();
    }
}

// Cancel pressed while a page draws: the drawing loop lets it through and the job aborts.
class CancelWhileDrawing : public EventPump {
public:
    // Waits for PrintingBusy, so the cancel falls into the drawing of a page and not into the
    // steps before the job.
    void PumpPendingEvents() override
    {
        if (GetTarvApp().PrintingBusy)
            PrintAbortWord() = 1;
    }
    bool IsLeftClickWaiting() override { return false; }
    bool IsAbortRequested() override { return false; }
    void ClearAbort() override {}
};

TEST_F(TiledPrintTest, CancelWhileAPageDrawsAbortsTheJob)
{
    PumpEveryItemClock clock; // the events come by pump, as many as there are items
    SetTwoByThree();
    CancelWhileDrawing pump;
    SetEventPump(&pump);
    view.OnFilePrint();
    // The pump is a local object and is taken out before the checks.
    SetEventPump(nullptr);
    EXPECT_TRUE(printer.aborted);
    EXPECT_FALSE(printer.ended);
    // The two panels of the top row hold no drawing, so their pages go through. The third is the
    // first whose items let the pump run.
    EXPECT_EQ(printer.pages.size(), 3u); // the first page with drawing
    EXPECT_EQ(GetTarvApp().PrintingBusy, 0);
}

TEST(PanelMarks, CornerMarksAreEightQuarterInchStrokes)
{
    RecordingDC dc(400, 400, 100, true);
    // The corners lie one pixel inside the rectangle, at 11, 209 and 309. A quarter inch is 25
    // pixels, so the strokes end at 11 + 25 = 36, 209 - 25 = 184 and 309 - 25 = 284.
    DrawPanelMarks(dc, {10, 10, 210, 310}, 1, 100, 100);
    const std::vector<std::string> expected = {
        "SelectPen 0 1 0x02000000",
        "MoveTo 11 11",
        "LineTo 36 11",
        "MoveTo 11 11",
        "LineTo 11 36",
        "MoveTo 209 11",
        "LineTo 184 11",
        "MoveTo 209 11",
        "LineTo 209 36",
        "MoveTo 209 309",
        "LineTo 184 309",
        "MoveTo 209 309",
        "LineTo 209 284",
        "MoveTo 11 309",
        "LineTo 36 309",
        "MoveTo 11 309",
        "LineTo 11 284",
    };
    EXPECT_EQ(dc.GetLog(), expected);
    dc.ClearLog();
    // Kind 0 must leave the log empty; not even a pen is selected.
    DrawPanelMarks(dc, {10, 10, 210, 310}, 0, 100, 100);
    EXPECT_TRUE(dc.GetLog().empty());
}

} // namespace

namespace {

// Records the save prompt's proposal and cancels it.
class ProposalDialogs : public FileDialogs {
public:
    FileDialogResult GetOpenFileName(const FileDialogRequest&) override { return {}; }
    FileDialogResult GetSaveFileName(const FileDialogRequest& request) override
    {
        // An empty result means not accepted, so the print stops here, but the name it proposed is
        // kept.
        proposed.push_back(request.initialName);
        return {};
    }
    std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::vector<std::string> proposed;
};

TEST_F(TiledPrintTest, APrintToFileProposesTheDrawingsNameWithThePdfExtension)
{
    ProposalDialogs files;
    SetFileDialogs(&files);
    SetTwoByThree();
    // Has to follow SetTwoByThree, which turns printing to a file off.
    GetTarvApp().PrintToFile = 1;
    // An extension of the drawing is replaced in either case of letters, and a title without one
    // gets .pdf appended.
    for (const char* title : {"teil1.tw3", "PLAN.TV3", "Namenlos-1"}) {
        doc.SetTitle(title);
        view.OnFilePrint();
    }
    SetFileDialogs(nullptr);
    EXPECT_EQ(files.proposed,
              (std::vector<std::string>{"teil1.pdf", "PLAN.pdf", "Namenlos-1.pdf"}));
    EXPECT_TRUE(printer.pages.empty()); // cancelled: nothing printed
}

} // namespace
