// Tiled printing: the print options command, the print of every panel, the preview's pages.
#include "printing/TiledPrint.h"

#include "display/CTarvHide.h"
#include "display/CTarvShade.h"
#include "doc/AppStartup.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "handlers/DocCommandTable.h"
#include "platform/CNumbers.h"
#include "platform/CommandPoster.h"
#include "platform/EventPump.h"
#include "platform/FileDialogs.h"
#include "platform/MainWindowPort.h"
#include "platform/MessageSink.h"
#include "platform/Paths.h"
#include "platform/WindowPorts.h"
#include "printing/PrintDialogs.h"
#include "resources/Strings.h"

#include <algorithm>
#include <cmath>

namespace {

// Inches per millimetre, so the table's metric sizes come out in inches: 210 mm is 210 / 25.4 =
// 8.27.
constexpr double kMm = 1.0 / 25.4;

// Inches, as the table stores them. GetPaperSize does the swap for landscape, so entries must not
// be turned here.
struct PaperSize {
    double width;
    double height;
};

// Index = paper code; the program's own table (code 7 is 7.5 wide, 22 is 4.5, 26 is 36 x 48).
constexpr PaperSize kPaper[42] = {
    {0, 0},
    {8.5, 11},
    {8.5, 11},
    {11, 17},
    {17, 11},
    {8.5, 14},
    {5.5, 8.5},
    {7.5, 10.5},
    {297 * kMm, 420 * kMm},
    {210 * kMm, 297 * kMm},
    {210 * kMm, 297 * kMm},
    {148 * kMm, 210 * kMm},
    {250 * kMm, 354 * kMm},
    {182 * kMm, 257 * kMm},
    {8.5, 13},
    {215 * kMm, 275 * kMm},
    {10, 14},
    {11, 17},
    {8.5, 11},
    {3.875, 8.875},
    {4.125, 9.5},
    {4.5, 10.375},
    {4.5, 11},
    {5, 11.5},
    {17, 22},
    {22, 34},
    {36, 48},
    {110 * kMm, 220 * kMm},
    {162 * kMm, 229 * kMm},
    {324 * kMm, 458 * kMm},
    {229 * kMm, 324 * kMm},
    {114 * kMm, 162 * kMm},
    {114 * kMm, 229 * kMm},
    {250 * kMm, 353 * kMm},
    {176 * kMm, 250 * kMm},
    {176 * kMm, 125 * kMm},
    {110 * kMm, 230 * kMm},
    {3.875, 7.5},
    {3.625, 6.5},
    {14.875, 11},
    {8.5, 12},
    {8.5, 13},
};

// Used both as the background for the time of a print and behind the panel numbers, so a number's
// box matches the page around it.
constexpr ColorRef kPrintWhite = 0x02ffffff;
constexpr ColorRef kPrintBlack = 0x02000000;

// Answering false makes the options and job commands return before they store anything. Because
// CreateProgress may give null, OnFilePrint tests its progress pointer before each use.
class NoPrintDialogs : public PrintDialogPort {
public:
    bool RunOptions(CPrintOptionsDlg&) override { return false; }
    bool RunJob(CPrintJobDlg&) override { return false; }
    std::unique_ptr<PrintProgressWindow> CreateProgress() override { return nullptr; }
    void RunPreview(CTarvView&, int) override {}
};

// Not owned: whoever sets a port must keep it alive until it is replaced or reset to null.
PrintDialogPort* g_printDialogs = nullptr;

void ShowProgress()
{
    if (CMainFrame* frame = GetMainFrame())
        frame->ShowProgressPercent(0, 0, 0, 100);
}

std::string ResText(unsigned id, const char* fallback)
{
    return LoadResString(id).value_or(fallback);
}

// The view's camera fields and the background colour, kept for the time of a print.
struct SavedForPrint {
    // The initialisers run before the body, so background holds the old colour by the time the
    // body overwrites it.
    explicit SavedForPrint(CTarvView& v)
        : view(v), cx(v.windowCenterX), cy(v.windowCenterY), scale(v.scale), aspect(v.aspect),
          background(GetTarvApp().BackgroundColor)
    {
        GetTarvApp().BackgroundColor = kPrintWhite;
    }
    // There is no destructor doing this, so each path that leaves after construction has to call
    // it. The matrix is rebuilt only once all four camera fields are back, since it is derived
    // from them.
    void Restore()
    {
        view.windowCenterX = cx;
        view.windowCenterY = cy;
        view.scale = scale;
        view.aspect = aspect;
        view.BuildViewMatrix();
        GetTarvApp().BackgroundColor = background;
    }
    CTarvView& view;
    double cx, cy, scale, aspect;
    ColorRef background;
};

// Print marked only: the marked entities in their own colours, as Copy draws them.
int MarkedOnly(const CTarvDoc& doc)
{
    // The same answer goes to GetViewExtents and picks the drawing path, so a print of marked
    // entities is also measured by them.
    return GetTarvApp().PrintMarkedOnly && doc.HasMarkedEntities() ? 1 : 0;
}

// Marked entities are chosen through the document's running command: it is 57634 while they are
// drawn and then gets its former value back, so the command in progress is not disturbed.
void DrawForPrint(CTarvDoc& doc, DeviceContext& dc, CTarvView& view, const double* rect)
{
    if (!MarkedOnly(doc)) {
        doc.DrawEntities(dc, view, rect);
        return;
    }
    const std::uint16_t running = doc.GetRunningCommand();
    doc.SetRunningCommand(57634);
    doc.DrawEntities(dc, view, rect);
    doc.SetRunningCommand(running);
}

// Turns a size ratio into a panel count from 1 to 32767: 2.1 gives 3, 0.4 gives 1. The negated
// test also catches NaN, and the cap comes before the conversion to int, so the result fits the
// 16-bit panel counts.
int RoundUpCount(float ratio)
{
    if (!(ratio > 0.0f))
        return 1;
    return ratio > 32767.0f ? 32767 : std::max(1, int(std::ceil(double(ratio))));
}

} // namespace

PrintDialogPort& GetPrintDialogPort()
{
    static NoPrintDialogs fallback;
    return g_printDialogs ? *g_printDialogs : fallback;
}

void SetPrintDialogPort(PrintDialogPort* port)
{
    g_printDialogs = port;
}

// One shared object that callers change in place. CreatePrinterDC leaves its quality and
// orientation in it, while OnFilePrint works on it and puts the earlier copy back.
PrintSettings& CurrentPrintSettings()
{
    static PrintSettings settings;
    return settings;
}

bool RunPrinterSetup()
{
    return GetPrinterPort().ShowPageSetupDialog(CurrentPrintSettings());
}

// Entry 0 is only a filler, so codes 1 to 41 are valid. For any other code height and width stay
// untouched and the caller must find the size another way.
bool PaperSizeOfCode(int code, double& height, double& width)
{
    if (code < 1 || code > 41)
        return false;
    width = kPaper[code].width;
    height = kPaper[code].height;
    return true;
}

// Tries the paper code first, then the physical size in pixels, then the size in millimetres. Only
// the table's size is swapped for landscape; the other two are taken as the printer reports them.
// Code 9 is 8.27 wide and 11.69 high, and in landscape 11.69 wide and 8.27 high.
void CTarvApp::GetPaperSize(const PrinterPage& page, bool landscape, double& height, double& width)
{
    if (PaperSizeOfCode(page.paperCode, height, width)) {
        if (landscape)
            std::swap(height, width);
        return;
    }
    if (page.physical.cx > 0 && page.physical.cy > 0 && page.pixelsPerInch.cx > 0 &&
        page.pixelsPerInch.cy > 0) {
        height = double(page.physical.cy) / page.pixelsPerInch.cy;
        width = double(page.physical.cx) / page.pixelsPerInch.cx;
        return;
    }
    height = page.sizeMillimetres.cy / 25.4;
    width = page.sizeMillimetres.cx / 25.4;
}

std::optional<PrinterMeasure> MeasureCurrentPrinter()
{
    const PrintSettings& settings = CurrentPrintSettings();
    const std::optional<PrinterPage> page = GetPrinterPort().GetPage(settings);
    // A resolution of zero counts as failure too, because the offsets below are divided by it.
    if (!page || page->pixelsPerInch.cx <= 0 || page->pixelsPerInch.cy <= 0) {
        const PrinterPage names = page.value_or(PrinterPage());
        TarvMessageBox("CreateDC ERROR!");
        TarvMessageBox(names.driverName);
        TarvMessageBox(names.deviceName.empty() ? settings.printerName : names.deviceName);
        TarvMessageBox(names.portName);
        return std::nullopt;
    }
    PrinterMeasure m;
    m.horzRes = page->printable.cx;
    m.vertRes = page->printable.cy;
    m.ppiX = page->pixelsPerInch.cx;
    m.ppiY = page->pixelsPerInch.cy;
    CTarvApp::GetPaperSize(*page, settings.landscape, m.paperHeight, m.paperWidth);
    m.hasOffset = true;
    m.offsetX = page->offset.x / m.ppiX;
    m.offsetY = page->offset.y / m.ppiY;
    m.landscape = settings.landscape;
    return m;
}

// Measures the printer, fills the dialog in the user's unit, and on OK converts everything back to
// inches for the application. The panel counts set here are what printing and preview depend on.
// After a cancel the options stay as they were, but the printing offsets and the printer's quality
// and orientation have already been refreshed.
void CTarvApp::CreatePrinterDC(CTarvDoc& doc)
{
    PrintSettings& settings = CurrentPrintSettings();
    // Quality and orientation have to be in the settings before the measurement, which reads the
    // page and the paper's orientation from them.
    settings.quality = PrintQualityCode(PrintQuality);
    settings.landscape = PrintLandscape != 0;
    PrintOffsetX = PrintOffsetY = 0.0f;
    const std::optional<PrinterMeasure> m = MeasureCurrentPrinter();
    if (!m)
        return;
    PrintOffsetX = float(m->offsetX);
    PrintOffsetY = float(m->offsetY);

    const int unit = PrintUnitIndex(UnitsPerInch);
    // Units per inch. The application keeps lengths in inches, so with a factor of 2.54 a margin
    // of 0.5 is shown as 1.27.
    const float f = float(PrintUnitFactor(unit));
    CPrintOptionsDlg dlg;
    dlg.centreOnPaper = PrintCentered;
    dlg.orientation = std::int16_t(PrintLandscape ? 1 : 0);
    dlg.panelMarks = PanelMarks;
    dlg.unit = dlg.previousUnit = std::int16_t(unit);
    dlg.result = 0;
    dlg.topMargin = PrintMarginTop * f;
    dlg.bottomMargin = PrintMarginBottom * f;
    dlg.leftMargin = PrintMarginLeft * f;
    dlg.rightMargin = PrintMarginRight * f;
    dlg.devicePrintableHeight = float(m->vertRes / m->ppiY) * f;
    dlg.devicePrintableWidth = float(m->horzRes / m->ppiX) * f;
    dlg.paperHeight = float(m->paperHeight) * f;
    dlg.paperWidth = float(m->paperWidth) * f;
    dlg.printingOffsetX = PrintOffsetX * f;
    dlg.printingOffsetY = PrintOffsetY * f;
    // The order from here on matters: the printable area comes first, then the scale and printed
    // size, and the ratios last.
    dlg.ComputeEdgesAndPrintable();
    dlg.scale = float(PrintScale);
    // A stored scale of 0 would give a printed size of 0, so it is taken as fit to page.
    dlg.fitToPage = std::int16_t(PrintScale == 0.0 ? 1 : (PrintScaleToFit ? 1 : 0));
    // Without an active view on this very document the drawing's size stays 0 by 0.
    if (CTarvView* view = CTarvDoc::GetActiveView(); view && view->GetDocument() == &doc) {
        double rect[4] = {0.0, 0.0, 0.0, 0.0};
        doc.GetViewExtents(*view, rect, 0);
        const double units = doc.GetUnitsFactor() != 0.0 ? doc.GetUnitsFactor() : 1.0;
        dlg.drawingHeight = float((rect[3] - rect[1]) / units);
        dlg.drawingWidth = float((rect[2] - rect[0]) / units);
    }
    dlg.FitScale();
    if (!dlg.fitToPage) {
        dlg.printedHeight = dlg.scale * dlg.drawingHeight;
        dlg.printedWidth = dlg.scale * dlg.drawingWidth;
    }
    dlg.ComputeRatios();
    // A fitted drawing belongs on one panel. Without the cap, a ratio a rounding error above 1
    // would be rounded up to 2 panels further down.
    if (dlg.fitToPage) {
        dlg.acrossRatio = std::min(dlg.acrossRatio, 1.0f);
        dlg.downRatio = std::min(dlg.downRatio, 1.0f);
    }
    dlg.printPanelNumbers = PrintPanelNumbers;
    dlg.printMarkedOnly = PrintMarkedOnly;
    dlg.printQuality = PrintQuality;
    dlg.hasMarkedEntities = doc.HasMarkedEntities() != 0;

    if (!GetPrintDialogPort().RunOptions(dlg))
        return;

    // Taken afresh from the dialog, because the user may have changed the unit; dividing by the
    // earlier factor would then give wrong inches.
    const float k = float(PrintUnitFactor(dlg.unit));
    PrintCentered = dlg.centreOnPaper;
    PrintLandscape = std::int16_t(dlg.orientation ? 1 : 0);
    UnitsPerInch = PrintUnitFactor(dlg.unit);
    PanelMarks = dlg.panelMarks;
    PrintMarginTop = dlg.topMargin / k;
    PrintMarginBottom = dlg.bottomMargin / k;
    PrintMarginLeft = dlg.leftMargin / k;
    PrintMarginRight = dlg.rightMargin / k;
    PrintedWidth = dlg.printedWidth / k;
    PrintedHeight = dlg.printedHeight / k;
    PrintPanelNumbers = dlg.printPanelNumbers;
    PrintScale = dlg.scale;
    PrintScaleToFit = dlg.fitToPage;
    PrintMarkedOnly = dlg.printMarkedOnly;
    // Part of a panel needs a whole one: a ratio of 2.3 across gives 3 panels.
    PanelsAcross = std::int16_t(RoundUpCount(dlg.acrossRatio));
    PanelsDown = std::int16_t(RoundUpCount(dlg.downRatio));
    PrintableWidth = dlg.printableWidth / k;
    PrintableHeight = dlg.printableHeight / k;
    PrintQuality = dlg.printQuality;
    PrintOffsetX = dlg.printingOffsetX / k;
    PrintOffsetY = dlg.printingOffsetY / k;

    settings.quality = PrintQualityCode(PrintQuality);
    settings.landscape = PrintLandscape != 0;
    // Posted after the options are stored, so the command that follows works with the new values.
    // Any other result posts nothing.
    if (dlg.result == 1)
        GetCommandPoster().PostCommand(57607, 0);
    else if (dlg.result == 2)
        GetCommandPoster().PostCommand(57608, 0);
}

// The panel in device pixels with a border of one pixel around the printable area. With a left
// margin of 0.5, an offset of 0.25, 8 inches of width and 600 pixels per inch, left is 150 - 1 =
// 149 and right is 149 + 4800 + 2 = 4951. An edge at 0 or below is not moved out by the extra
// pixel.
DCRect PrintPageRect(double leftMargin, double topMargin, double offsetX, double offsetY,
                     double printableWidth, double printableHeight, int px, int py)
{
    const int pw = int(px * printableWidth);
    const int ph = int(py * printableHeight);
    DCRect r;
    r.left = int((leftMargin - offsetX) * px);
    if (r.left > 0)
        --r.left;
    r.top = int((topMargin - offsetY) * py);
    if (r.top > 0)
        --r.top;
    r.right = r.left + pw + 2;
    r.bottom = r.top + ph + 2;
    return r;
}

// 0 draws nothing, 2 a closed frame, and any other value the four corner marks.
void DrawPanelMarks(DeviceContext& dc, const DCRect& page, int marks, int px, int py)
{
    if (marks == 0)
        return;
    dc.SelectPen(DCPen{PenStyle::Solid, 1, kPrintBlack});
    // Takes the border of PrintPageRect off again, so the marks lie on the printable area and
    // inside the clip region.
    const int l = page.left + 1, t = page.top + 1, r = page.right - 1, b = page.bottom - 1;
    if (marks == 2) {
        dc.MoveTo(l, t);
        dc.LineTo(r, t);
        dc.LineTo(r, b);
        dc.LineTo(l, b);
        dc.LineTo(l, t);
        return;
    }
    // Each arm is a quarter inch long. The sign tables point the arms inwards: from the top right
    // corner they run left and down.
    const int h = px / 4, v = py / 4;
    const DCPoint corners[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    const int dx[4] = {1, -1, -1, 1};
    const int dy[4] = {1, 1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        dc.MoveTo(corners[i].x, corners[i].y);
        dc.LineTo(corners[i].x + dx[i] * h, corners[i].y);
        dc.MoveTo(corners[i].x, corners[i].y);
        dc.LineTo(corners[i].x, corners[i].y + dy[i] * v);
    }
}

// Column and row count from 0 but are printed from 1, so the first panel reads (1,1). The font is
// an eighth of an inch high and must be selected before the text metrics are read, since they
// decide how far above the bottom edge the text starts.
void DrawPanelNumber(DeviceContext& dc, const DCRect& page, int column, int row, int py)
{
    DCFont font;
    font.face.clear();
    font.height = py / 8;
    font.weight = 300;
    dc.SelectFont(font);
    // Black on white over the panel's drawing, whatever colours the drawing left selected.
    dc.SetTextColor(kPrintBlack);
    dc.SetBkColor(kPrintWhite);
    dc.SetBkMode(BK_OPAQUE);
    const std::string text = FormatC(" (%d,%d) ", column + 1, row + 1);
    // Aligned at its bottom: the cell ends on bottom - 4.
    const int y = page.bottom - 4 - dc.GetTextMetrics().height;
    dc.TextOut(page.left + 2, y, text);
}

// Scales and moves the view's camera so that the drawing takes up the printed size on the panel
// grid, with panel (1,1) at the page's origin. It overwrites scale, aspect and centre, so callers
// must hold a SavedForPrint beforehand.
void CTarvView::PlaceForPrint(int px, int py)
{
    const CTarvApp& app = GetTarvApp();
    double e[4] = {0.0, 0.0, 0.0, 0.0};
    m_document->GetViewExtents(*this, e, MarkedOnly(*m_document));
    // The middle of the extents is kept as a world point before the scale changes, so that
    // projecting it later shows where the new camera puts it.
    const double mid[2] = {(e[0] + e[2]) / 2.0, (e[1] + e[3]) / 2.0};
    PointRecord w;
    ViewXYToWorld(mid, w);
    w.w = 1.0;
    aspect = double(py) / double(px);
    const double sx = px * app.PrintedWidth / (e[2] - e[0]);
    const double sy = py * app.PrintedHeight * aspect / (e[3] - e[1]);
    // The smaller factor lets both directions fit. A flat drawing has an infinite factor in one
    // direction and is scaled by the other; if neither is usable, the scale stays as it is.
    const double s = std::min(sx, sy);
    if (s > 0.0 && std::isfinite(s))
        scale *= s;
    // Centred, the target is the middle of the whole grid: two panels of 8 inches put it 8 inches
    // from the margin. Otherwise the drawing starts at the margins, and a printed width of 10 puts
    // it at 5.
    const double areaW =
        app.PrintCentered ? app.PanelsAcross * app.PrintableWidth : app.PrintedWidth;
    const double areaH =
        app.PrintCentered ? app.PanelsDown * app.PrintableHeight : app.PrintedHeight;
    windowCenterX = (app.PrintMarginLeft - app.PrintOffsetX + areaW / 2.0) * px;
    windowCenterY = (app.PrintMarginTop - app.PrintOffsetY + areaH / 2.0) * py;
    BuildViewMatrix();
    double q[3];
    ProjectPoint(w, q);
    // Moves the centre by the amount the middle missed its target. With a target of 1000 and a
    // projection at 1030, the centre becomes 970.
    windowCenterX = 2.0 * windowCenterX - q[0];
    windowCenterY = 2.0 * windowCenterY - q[1];
    BuildViewMatrix();
}

// One page per panel, so 3 across and 2 down make 6 pages. It refuses when no panel counts are
// set.
int CTarvView::OnPreparePrinting(CPrintInfo& info)
{
    const CTarvApp& app = GetTarvApp();
    info.minPage = 1;
    info.maxPage = app.PanelsAcross * app.PanelsDown;
    return info.maxPage > 0 ? 1 : 0;
}

void CTarvView::OnBeginPrinting(DeviceContext*, CPrintInfo&) {}

// The device context can be null here: the preview passes none, and a print passes null when its
// first page could not be started.
void CTarvView::OnEndPrinting(DeviceContext*, CPrintInfo& info)
{
    if (info.preview)
        GetCommandPoster().PostCommand(10016, 0);
}

// Preview pages place, clip and mark themselves in PrintPanel. For a real print OnFilePrint has
// already set the camera, the clip region and drawRect, and it adds marks and numbers afterwards,
// so only the drawing is made here.
void CTarvView::OnPrint(DeviceContext& dc, CPrintInfo& info)
{
    if (info.preview) {
        PrintPanel(dc, info);
        return;
    }
    CTarvApp& app = GetTarvApp();
    CTarvDoc* doc = m_document;
    if (!doc)
        return;
    app.PrintingBusy = 1;
    double rect[4];
    RectToDoubleRect(info.drawRect, rect);
    // The command is lent to the document for the time of the rendering only and the running one
    // is put back.
    auto shade = [&](std::uint16_t command, std::int16_t quality) {
        CTarvShade shader(doc);
        const std::uint16_t running = doc->GetRunningCommand();
        doc->SetRunningCommand(command);
        doc->shadingQuality = quality;
        shader.Render(&dc, this, rect);
        doc->SetRunningCommand(running);
    };
    switch (app.PrintMode) {
    case 0:
        DrawForPrint(*doc, dc, *this, rect);
        break;
    case 1:
        shade(10014, 0);
        break;
    case 2:
        shade(10013, 1);
        break;
    case 3:
    // Both modes run the hide pass first and then a shading pass under command 10020; they differ
    // only in whether surface edges are skipped.
    case 4: {
        CTarvHide hide(*doc);
        hide.SetSkipSurfaceEdges(app.PrintMode == 3);
        hide.Run(&dc, *this, nullptr);
        shade(10020, 0);
        break;
    }
    // A mode outside 0 to 4, such as the job dialog's initial -1, leaves the page without a
    // drawing.
    default:
        break;
    }
    app.PrintingBusy = 0;
}

// Draws one preview page from scratch, with its own camera placement, and leaves the camera as it
// found it.
void CTarvView::PrintPanel(DeviceContext& dc, CPrintInfo& info)
{
    CTarvApp& app = GetTarvApp();
    if (!m_document || app.PanelsAcross <= 0 || app.PanelsDown <= 0)
        return;
    SavedForPrint saved(*this);
    const DCSize ppi = dc.GetPixelsPerInch();
    const int px = ppi.cx, py = ppi.cy;
    PlaceForPrint(px, py);
    // Pages count from 1, row by row: with 3 panels across, page 5 is column 1, row 1, both
    // counted from 0. This has to match the order of the loops in OnFilePrint.
    const int n = std::max(1, info.currentPage);
    const int column = (n - 1) % app.PanelsAcross;
    const int row = (n - 1) / app.PanelsAcross;
    // Shifting the centre back by whole panels brings the wanted panel onto the same page
    // rectangle: column 1 at 600 pixels per inch and 8 inches moves it by 4800 pixels.
    windowCenterX -= column * px * double(app.PrintableWidth);
    windowCenterY -= row * py * double(app.PrintableHeight);
    BuildViewMatrix();
    const DCRect page =
        PrintPageRect(app.PrintMarginLeft, app.PrintMarginTop, app.PrintOffsetX, app.PrintOffsetY,
                      app.PrintableWidth, app.PrintableHeight, px, py);
    printPanel = page;
    // The panel clips as on the printed page.
    const DCRegion clip(page);
    dc.SelectClipRegion(&clip);
    double rect[4];
    RectToDoubleRect(page, rect);
    DrawForPrint(*m_document, dc, *this, rect);
    DrawPanelMarks(dc, page, app.PanelMarks, px, py);
    if (app.PrintPanelNumbers)
        DrawPanelNumber(dc, page, column, row, py);
    dc.SelectClipRegion(nullptr);
    saved.Restore();
}

void CTarvView::OnFilePrintPreview()
{
    CTarvApp& app = GetTarvApp();
    if (!m_document)
        return;
    // Before any print options the panel counts are 0: ask for them first.
    if (app.PanelsAcross <= 0 || app.PanelsDown <= 0) {
        app.CreatePrinterDC(*m_document);
        return;
    }
    CPrintInfo info;
    info.preview = true;
    if (!OnPreparePrinting(info))
        return;
    GetPrintDialogPort().RunPreview(*this, info.maxPage);
    OnEndPrinting(nullptr, info);
}

// Runs the job dialog, asks for a file if needed, places the drawing once and then sends each
// panel as a page, shifting the camera from panel to panel. Without panel counts it opens the
// print options instead and returns.
void CTarvView::OnFilePrint()
{
    CTarvApp& app = GetTarvApp();
    CTarvDoc* doc = m_document;
    if (!doc)
        return;
    if (app.PanelsAcross <= 0 || app.PanelsDown <= 0) {
        app.CreatePrinterDC(*doc);
        return;
    }
    CPrintJobDlg job;
    job.copies = app.PrintCopies;
    job.printMode = app.PrintMode;
    job.printToFile = app.PrintToFile;
    // Set only while the job dialog is open; OnPrintOptions returns at once as long as it is.
    doc->printRunning = 1;
    const bool ok = GetPrintDialogPort().RunJob(job);
    doc->printRunning = 0;
    if (!ok)
        return;
    app.PrintCopies = job.copies;
    app.PrintMode = job.printMode;
    app.PrintToFile = job.printToFile;
    const int copies = std::max<int>(1, job.copies);
    // If the printer can make all the copies, each panel is sent once and the count goes into the
    // settings. Otherwise each panel's page is repeated: 3 copies with a maximum of 1 give 3
    // passes and a settings count of 1.
    const bool driverCopies = copies <= job.maxCopies;
    const int passes = driverCopies ? 1 : copies;

    PrinterPort& printer = GetPrinterPort();
    PrintSettings& settings = CurrentPrintSettings();
    const PrintSettings before = settings; // the port is put back however the print ends
    settings.quality = PrintQualityCode(app.PrintQuality);
    settings.landscape = app.PrintLandscape != 0;
    settings.copies = driverCopies ? copies : 1;
    settings.toFile = app.PrintToFile != 0 || !printer.HasPrinter(); // no printer: a PDF file
    if (settings.toFile) {
        FileDialogRequest request;
        request.filters = {{"PDF-Dateien (*.pdf)", "*.pdf"}};
        request.defaultExtension = "pdf";
        // "teil1.tw3" proposes "teil1.pdf": the drawing's extension gives way.
        request.initialName = ReplaceExtension(doc->GetTitle(), "pdf");
        const FileDialogResult chosen = GetFileDialogs().GetSaveFileName(request);
        if (!chosen.accepted || chosen.paths.empty()) {
            settings = before;
            return;
        }
        settings.fileName = chosen.paths.front();
        // The closed dialog leaves the screen before the pages are made.
        GetEventPump().PumpPendingEvents();
    }
    CPrintInfo info;
    // Measured only now, because the resolution must belong to the final quality, orientation and
    // output target.
    const std::optional<PrinterPage> measured = printer.GetPage(settings);
    if (!OnPreparePrinting(info) || !measured || measured->pixelsPerInch.cx <= 0 ||
        measured->pixelsPerInch.cy <= 0) {
        settings = before;
        return;
    }
    // From here on, every way out has to go through finish, which restores the camera and the
    // background.
    SavedForPrint saved(*this);
    const int px = measured->pixelsPerInch.cx, py = measured->pixelsPerInch.cy;
    PlaceForPrint(px, py);
    OnBeginPrinting(nullptr, info);

    std::unique_ptr<PrintProgressWindow> progress = GetPrintDialogPort().CreateProgress();
    // Cleared for each print, or an earlier cancel would stop this one before its first panel.
    PrintAbortWord() = 0;
    app.ProgressDialog = progress.get();
    if (progress) {
        progress->SetItemText(6107, doc->GetTitle());
        progress->SetItemText(6108, measured->deviceName);
        std::string on = ResText(61504, "auf %1");
        if (const size_t at = on.find("%1"); at != std::string::npos)
            on.replace(at, 2, measured->portName);
        progress->SetItemText(6109, on);
    }
    ShowProgress();
    // The application's pointer is cleared before the window is destroyed, so it never refers to a
    // window that is gone.
    auto finish = [&] {
        saved.Restore();
        app.ProgressDialog = nullptr;
        progress.reset();
        settings = before;
    };
    // A failure here comes before the main window is disabled, so finish alone undoes everything.
    if (!printer.StartDoc(doc->GetTitle().substr(0, 31), settings)) {
        TarvMessageBox(ResText(61702, "Druckjob kann nicht gestartet werden."));
        finish();
        return;
    }
    GetMainWindowPort().EnableMainWindow(false);
    // Each panel's centre is worked out from this first one rather than from the panel before.
    const double cx = windowCenterX, cy = windowCenterY;
    // Cut to whole pixels just as in PrintPageRect, so the step between panels equals the
    // printable width and height of the page rectangle and neighbouring panels join.
    const int pw = int(px * double(app.PrintableWidth));
    const int ph = int(py * double(app.PrintableHeight));
    const DCRect page =
        PrintPageRect(app.PrintMarginLeft, app.PrintMarginTop, app.PrintOffsetX, app.PrintOffsetY,
                      app.PrintableWidth, app.PrintableHeight, px, py);
    // Must follow PlaceForPrint: these extents are compared with the page rectangle and so have to
    // be in the printer's pixels.
    double d[4] = {0.0, 0.0, 0.0, 0.0};
    doc->GetViewExtents(*this, d, MarkedOnly(*doc));
    const int across = app.PanelsAcross, down = app.PanelsDown;
    bool failed = false;
    DeviceContext* dc = nullptr;
    info.currentPage = 0;
    for (int r = 0; r < down && !PrintAbortWord() && !failed; ++r) {
        for (int c = 0; c < across && !PrintAbortWord() && !failed; ++c) {
            ++info.currentPage;
            windowCenterX = cx - double(c) * pw;
            windowCenterY = cy - double(r) * ph;
            BuildViewMatrix();
            if ((across > 1 || down > 1) && progress)
                progress->SetItemText(6111,
                                      FormatC("Panel %d (%d, %d) of %d (%d x %d)", info.currentPage,
                                              c + 1, r + 1, across * down, across, down));
            // This panel's placement of the drawing.
            const double minX = d[0] - double(c) * pw, maxX = d[2] - double(c) * pw;
            const double minY = d[1] - double(r) * ph, maxY = d[3] - double(r) * ph;
            for (int pass = 0; pass < passes && !PrintAbortWord(); ++pass) {
                // The device context is fetched anew for each page, after the page has been
                // started.
                if (!printer.StartPage() || !(dc = printer.GetDC())) {
                    failed = true;
                    break;
                }
                printPanel = page;
                const DCRegion clip(page);
                dc->SelectClipRegion(&clip);
                // A panel the drawing doesn't reach skips the drawing but still comes out as a
                // page with its marks and number. With left at 149 and a step of 4800, a drawing
                // ending at 4900 ends at 100 on the second panel and misses it.
                const bool meets = !(page.right < minX || page.left > maxX || page.bottom < minY ||
                                     page.top > maxY);
                if (meets) {
                    ShowProgress();
                    info.drawRect = page;
                    OnPrint(*dc, info);
                }
                // Leaves the page unfinished on purpose; the loops then end and the whole job is
                // aborted below.
                if (PrintAbortWord())
                    break;
                DrawPanelMarks(*dc, page, app.PanelMarks, px, py);
                if (app.PrintPanelNumbers)
                    DrawPanelNumber(*dc, page, c, r, py);
                dc->SelectClipRegion(nullptr);
                if (!printer.EndPage()) {
                    failed = true;
                    break;
                }
                PrintAbortProc(dc, 0);
            }
        }
    }
    // One failed page discards the job just as a cancel does, so EndDoc is reached only when every
    // page was completed.
    if (PrintAbortWord() || failed)
        printer.AbortDoc();
    else
        printer.EndDoc();
    OnEndPrinting(dc, info);
    GetMainWindowPort().EnableMainWindow(true);
    finish();
    // Comes after finish, so the windows are redrawn with the restored camera and background.
    for (CTarvView* view : doc->GetViews())
        if (view && view->GetWindow())
            view->GetWindow()->Invalidate(nullptr, true);
}

void OnPrintOptions(CTarvDoc& doc, uint16_t)
{
    // The print job's dialog is open: a second print would start inside it.
    if (doc.printRunning)
        return;
    GetTarvApp().CreatePrinterDC(doc);
}

// The set-up works directly on the current printer settings, so its answer isn't needed here.
// Quality and orientation chosen there last only until the print options write the application's
// own values over them.
void CTarvAppCommands::OnFilePrintSetup()
{
    RunPrinterSetup();
}
