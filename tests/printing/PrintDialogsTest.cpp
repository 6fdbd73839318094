// The print options and print job models over fake controls: units, fit, margins, orientation,
// the size texts and the copies' limits.
#include <gtest/gtest.h>

#include "printing/PrintDialogs.h"
#include "printing/TiledPrint.h"

namespace {

// Drives the print options and print job models through fake controls: a test writes text, a check
// or a list index, calls the handler the event would call, then reads the model's fields and the
// control texts. The printer is a fake page of 100 pixels per inch with a settable limit of
// copies, reached through the global printer port. The fixture sets lengths first, then derives
// the printable area and the ratios from them, and only then attaches the controls and initialises
// the dialog.
class PrinterWithCopies : public NoPrinterPort {
public:
    bool HasPrinter() override { return true; }
    std::optional<PrinterPage> GetPage(const PrintSettings& s) override
    {
        PrinterPage p;
        p.pixelsPerInch = {100, 100};
        p.printable = s.landscape ? DCSize{1050, 800} : DCSize{800, 1050};
        p.offset = s.landscape ? DCPoint{25, 25} : DCPoint{25, 25};
        p.paperCode = 1;
        return p;
    }
    int GetMaxCopies(const PrintSettings&) override { return copies; }
    int copies = 1;
};

using D = CPrintOptionsDlg;

class PrintOptionsTest : public ::testing::Test {
protected:
    // Also called again inside a test to start over, so it must set every value the tests change.
    void SetUp() override
    {
        SetPrinterPort(&printer);
        CurrentPrintSettings() = PrintSettings();
        // Letter in inches, quarter-inch edges, half-inch margins, a 4 x 3 drawing.
        dlg.paperHeight = 11.0f;
        dlg.paperWidth = 8.5f;
        dlg.devicePrintableHeight = 10.5f;
        dlg.devicePrintableWidth = 8.0f;
        dlg.printingOffsetX = dlg.printingOffsetY = 0.25f;
        dlg.topMargin = dlg.bottomMargin = dlg.leftMargin = dlg.rightMargin = 0.5f;
        // Needs the paper, offsets and margins above it. It gives a printable area of 8.5 - 0.5 -
        // 0.5 = 7.5 by 11 - 0.5 - 0.5 = 10 inches, which the panel counts in the tests rest on.
        dlg.ComputeEdgesAndPrintable();
        dlg.drawingWidth = 4.0f;
        dlg.drawingHeight = 3.0f;
        dlg.scale = 1.0f;
        dlg.printedWidth = 4.0f;
        dlg.printedHeight = 3.0f;
        dlg.ComputeRatios();
        dlg.printQuality = 0;
        // The controls have to be attached before OnInitDialog, which fills them.
        dlg.Attach(&controls);
        dlg.OnInitDialog();
    }
    void TearDown() override { SetPrinterPort(nullptr); }

    PrinterWithCopies printer;
    ControlSet controls;
    CPrintOptionsDlg dlg;
};

TEST_F(PrintOptionsTest, UnitChangeScalesEveryLengthAndBack)
{
    // Index 3 is millimetres, a factor of 25.4: the paper becomes 215.9 x 279.4 and the half-inch
    // margin 12.7.
    controls[D::kUnitList].listIndex = 3;
    dlg.OnUnitChange();
    EXPECT_FLOAT_EQ(dlg.topMargin, 0.5f * 25.4f);
    EXPECT_FLOAT_EQ(dlg.paperWidth, 8.5f * 25.4f);
    EXPECT_FLOAT_EQ(dlg.printedWidth, 4.0f * 25.4f);
    EXPECT_FLOAT_EQ(dlg.topEdge, 0.25f * 25.4f);
    EXPECT_FLOAT_EQ(dlg.printingOffsetX, 0.25f * 25.4f);
    EXPECT_EQ(controls[D::kPaperSizeText].text, "Paper Size: 215.9 x 279.4");
    EXPECT_EQ(controls[D::kTopMarginEdit].text, "12.7");
    // The unit just left behind; the next change converts from it, so it must follow each change.
    EXPECT_EQ(dlg.previousUnit, 3);
    controls[D::kUnitList].listIndex = 0;
    dlg.OnUnitChange();
    // Two conversions in float leave a rounding error, so the way back is compared with a
    // tolerance.
    EXPECT_NEAR(dlg.paperWidth, 8.5f, 1e-5);
    EXPECT_NEAR(dlg.topMargin, 0.5f, 1e-6);
    EXPECT_EQ(controls[D::kPaperSizeText].text, "Paper Size: 8.50 x 11.00");
}

TEST_F(PrintOptionsTest, FitGreysTheSizeEditsAndKeepsOnePanel)
{
    // At scale 1 this drawing would need 6 x 3 panels of 7.5 x 10 inches; fitting has to bring it
    // down to one.
    dlg.drawingWidth = 40.0f;
    dlg.drawingHeight = 30.0f;
    controls[D::kFitCheck].check = 1;
    dlg.OnFitClicked();
    for (int id : {int(D::kScaleEdit), int(D::kPrintedHeightEdit), int(D::kPrintedWidthEdit)})
        EXPECT_FALSE(controls[id].enabled) << id;
    EXPECT_LE(dlg.printedWidth, dlg.printableWidth);
    EXPECT_LE(dlg.printedHeight, dlg.printableHeight);
    EXPECT_EQ(controls[D::kPanelsText].text, "Panels: 1  (1 x 1)");
    controls[D::kFitCheck].check = 0;
    dlg.OnFitClicked();
    EXPECT_TRUE(controls[D::kScaleEdit].enabled);
}

TEST_F(PrintOptionsTest, MarginsAreRaisedToTheEdgeOrPutBack)
{
    // The pointer to member lets each row name the margin it checks.
    struct Case {
        int edit;
        const char* typed;
        float D::*margin;
        float expected;
    };
    // The two margins put back leave less than nothing: 10.6 + 0.5 is more than the 11 inches of
    // height, and 9 + 0.5 more than the 8.5 of width.
    const Case cases[] = {
        {D::kTopMarginEdit, "0.1", &D::topMargin, 0.25f},    // below the edge: the edge
        {D::kTopMarginEdit, "10.6", &D::topMargin, 0.5f},    // no area left: put back
        {D::kBottomMarginEdit, "1", &D::bottomMargin, 1.0f}, // taken
        {D::kLeftMarginEdit, "0", &D::leftMargin, 0.25f},    // the edge
        {D::kRightMarginEdit, "9", &D::rightMargin, 0.5f},   // put back
    };
    for (const Case& c : cases) {
        // Each row starts from the half-inch margins again, or an accepted value would carry over
        // to the next.
        SetUp();
        controls[c.edit].text = c.typed;
        if (c.edit == D::kTopMarginEdit)
            dlg.OnTopMarginKillFocus();
        else if (c.edit == D::kBottomMarginEdit)
            dlg.OnBottomMarginKillFocus();
        else if (c.edit == D::kLeftMarginEdit)
            dlg.OnLeftMarginKillFocus();
        else
            dlg.OnRightMarginKillFocus();
        EXPECT_FLOAT_EQ(dlg.*c.margin, c.expected) << c.typed;
        EXPECT_GT(dlg.printableHeight, 0.0f);
        EXPECT_GT(dlg.printableWidth, 0.0f);
    }
}

TEST_F(PrintOptionsTest, ScaleAndPrintedSizesFollowEachOther)
{
    // The 4 x 3 drawing becomes 8 x 6 inches; 8 is wider than the 7.5 printable, hence two panels
    // across.
    controls[D::kScaleEdit].text = "2";
    dlg.OnScaleKillFocus();
    EXPECT_FLOAT_EQ(dlg.printedWidth, 8.0f);
    EXPECT_EQ(controls[D::kPanelsText].text, "Panels: 2  (2 x 1)");
    // Each entry starts from the drawing's size: a height of 1.5 / 3 gives scale 0.5 and width 2,
    // and later a width of 12 / 4 gives scale 3 and height 9.
    controls[D::kPrintedHeightEdit].text = "1.5";
    dlg.OnPrintedHeightKillFocus();
    EXPECT_FLOAT_EQ(dlg.scale, 0.5f);
    EXPECT_FLOAT_EQ(dlg.printedWidth, 2.0f);
    controls[D::kPrintedWidthEdit].text = "12";
    dlg.OnPrintedWidthKillFocus();
    EXPECT_FLOAT_EQ(dlg.printedHeight, 9.0f);
}

TEST_F(PrintOptionsTest, OrientationExchangesPaperAndTurnsTheMargins)
{
    // The margins are only typed, without a focus handler, so the orientation change itself has to
    // read the edits before it turns them.
    controls[D::kTopMarginEdit].text = "1";
    controls[D::kRightMarginEdit].text = "2";
    controls[D::kBottomMarginEdit].text = "0.75";
    controls[D::kLeftMarginEdit].text = "0.5";
    controls[D::kOrientationList].listIndex = 1;
    dlg.OnOrientationChange();
    EXPECT_FLOAT_EQ(dlg.paperWidth, 11.0f);
    EXPECT_FLOAT_EQ(dlg.paperHeight, 8.5f);
    // Each margin takes the value of its neighbour clockwise: top from right, right from bottom,
    // bottom from left and left from top.
    EXPECT_FLOAT_EQ(dlg.topMargin, 2.0f);
    EXPECT_FLOAT_EQ(dlg.rightMargin, 0.75f);
    EXPECT_FLOAT_EQ(dlg.bottomMargin, 0.5f);
    EXPECT_FLOAT_EQ(dlg.leftMargin, 1.0f);
    EXPECT_TRUE(CurrentPrintSettings().landscape);
}

TEST_F(PrintOptionsTest, MarkedOnlyNeedsMarkedEntitiesAndButtonsCloseWithTheirResult)
{
    EXPECT_FALSE(controls[D::kMarkedOnlyCheck].enabled);
    dlg.hasMarkedEntities = true;
    // The check box is enabled during initialisation, so the new flag shows only after a second
    // call.
    dlg.OnInitDialog();
    EXPECT_TRUE(controls[D::kMarkedOnlyCheck].enabled);
    dlg.OnPreview();
    EXPECT_TRUE(dlg.IsAccepted());
    // Result 2 asks for the preview and 1 for the print; a later cancel withdraws the acceptance.
    EXPECT_EQ(dlg.result, 2);
    dlg.OnPrint();
    EXPECT_EQ(dlg.result, 1);
    dlg.OnCancel();
    EXPECT_FALSE(dlg.IsAccepted());
}

TEST(PrintJob, MaximumCopiesAndCopiesValidation)
{
    PrinterWithCopies printer;
    SetPrinterPort(&printer);
    struct Case {
        int driver;
        int maxCopies;
    };
    // A limit of -1 gives the most a signed 16-bit number holds, 32767, and 70000 is cut to the
    // same; 0 is raised to one copy.
    for (const Case c :
         {Case{-1, 32767}, Case{0, 1}, Case{1, 1}, Case{99, 99}, Case{70000, 32767}}) {
        printer.copies = c.driver;
        CPrintJobDlg dlg;
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.maxCopies, c.maxCopies) << c.driver;
    }
    ControlSet controls;
    CPrintJobDlg dlg;
    EXPECT_EQ(dlg.copies, 0);
    EXPECT_EQ(dlg.printMode, -1);
    dlg.copies = 3;
    dlg.printMode = 2;
    dlg.Attach(&controls);
    dlg.OnInitDialog();
    EXPECT_EQ(controls[CPrintJobDlg::kCopiesEdit].text, "3");
    // 32000 is the largest count accepted, so 32001 is refused just as 0 and text without a number
    // are.
    for (const char* bad : {"0", "32001", "x", ""}) {
        controls[CPrintJobDlg::kCopiesEdit].text = bad;
        EXPECT_FALSE(dlg.OnOK()) << bad;
    }
    controls[CPrintJobDlg::kCopiesEdit].text = "32000";
    controls[CPrintJobDlg::kModeList].listIndex = 4;
    controls[CPrintJobDlg::kToFileCheck].check = 1;
    EXPECT_TRUE(dlg.OnOK());
    EXPECT_EQ(dlg.copies, 32000);
    EXPECT_EQ(dlg.printMode, 4);
    EXPECT_EQ(dlg.printToFile, 1);
    // The printer is a local object, so the port must let go of it before the test returns.
    SetPrinterPort(nullptr);
}

} // namespace
