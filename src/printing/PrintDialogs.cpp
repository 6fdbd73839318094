// The print options and print job dialogs' handlers over their controls.
#include "printing/PrintDialogs.h"

#include "platform/CNumbers.h"
#include "platform/PrinterPort.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Does the arithmetic and control traffic of the print options and print job dialogs.
// Exchange(true) reads the controls into the fields and Exchange(false) writes them back, so the
// edit handlers read, compute, then write. Paper, margins and printed sizes are held in the chosen
// unit; the printable area and the drawing size lead to the scale, the printed size and the panel
// counts. Changes to paper, margins or orientation end in Recompute, which fits the scale again
// when fitToPage is set.
constexpr double kUnitFactors[4] = {1.0, 0.0254, 2.54, 25.4};

// A ratio of lengths; an empty extent gives 0 instead of an infinite scale.
float Ratio(double a, double b)
{
    return b > 0.0 ? float(a / b) : 0.0f;
}

int RoundUp(float v)
{
    // Written as a negated test so that NaN also ends here and never reaches the conversion to
    // int.
    if (!(v > 0.0f))
        return 0;
    return v > 32767.0f ? 32767 : int(std::ceil(double(v)));
}

} // namespace

double PrintUnitFactor(int unit)
{
    return unit >= 0 && unit < 4 ? kUnitFactors[unit] : 1.0;
}

// The comparison is exact, so it finds only values equal to the table's own. The loop skips index
// 0 because inches are the fallback too: both 1.0 and an unknown factor give 0.
int PrintUnitIndex(double unitsPerInch)
{
    for (int i = 1; i < 4; ++i)
        if (unitsPerInch == kUnitFactors[i])
            return i;
    return 0;
}

int PrintQualityCode(int quality)
{
    switch (quality) {
    case 1:
        return -3;
    case 2:
        return -2;
    case 3:
        return -1;
    default:
        return -4;
    }
}

CPrintOptionsDlg::CPrintOptionsDlg(void*) {}

namespace {

template <size_t N> void FillList(ControlSet& controls, int id, const char* const (&names)[N])
{
    ControlState& list = controls[id];
    // Filled only when empty, so attaching again neither doubles the items nor replaces a list
    // already there.
    if (list.items.empty())
        list.items.assign(std::begin(names), std::end(names));
}

} // namespace

void CPrintOptionsDlg::Attach(ControlSet* controls)
{
    // Null detaches the dialog; the handlers can still compute on the fields, as the control
    // accesses are guarded.
    m_controls = controls;
    if (!controls)
        return;
    FillList(*controls, kUnitList, kPrintUnitNames);
    FillList(*controls, kOrientationList, kOrientationNames);
    FillList(*controls, kPanelMarksList, kPanelMarkNames);
    FillList(*controls, kQualityList, kPrintQualityNames);
}

void CPrintOptionsDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Check(kCentreCheck, centreOnPaper);
    dx.ListIndex(kOrientationList, orientation);
    dx.ListIndex(kUnitList, unit);
    dx.ListIndex(kPanelMarksList, panelMarks);
    dx.Text(kBottomMarginEdit, bottomMargin);
    dx.Text(kLeftMarginEdit, leftMargin);
    dx.Text(kRightMarginEdit, rightMargin);
    dx.Text(kTopMarginEdit, topMargin);
    dx.Check(kFitCheck, fitToPage);
    dx.Text(kPrintedHeightEdit, printedHeight);
    dx.Text(kPrintedWidthEdit, printedWidth);
    dx.Check(kPanelNumbersCheck, printPanelNumbers);
    dx.Text(kScaleEdit, scale);
    dx.Check(kMarkedOnlyCheck, printMarkedOnly);
    dx.ListIndex(kQualityList, printQuality);
}

void CPrintOptionsDlg::Exchange(bool save)
{
    if (!m_controls)
        return;
    CDataExchange dx(*m_controls, save);
    DoDataExchange(dx);
}

void CPrintOptionsDlg::EnableSizeEdits(bool enable)
{
    if (!m_controls)
        return;
    for (int id : {int(kScaleEdit), int(kPrintedHeightEdit), int(kPrintedWidthEdit)})
        (*m_controls)[id].enabled = enable;
}

void CPrintOptionsDlg::UpdateSizeTexts()
{
    // Unit index 3, with 25.4 to the inch, shows one decimal; the smaller indexes show two.
    paperSizeText =
        unit >= 3 ? FormatC("Paper Size: %.1f x %.1f", double(paperWidth), double(paperHeight))
                  : FormatC("Paper Size: %.2f x %.2f", double(paperWidth), double(paperHeight));
    drawingSizeText =
        FormatC("Drawing Size: %.2f x %.2f", double(drawingWidth), double(drawingHeight));
    // A part of a panel costs a whole one: ratios of 2.3 across and 1.0 down give 3 x 1, so 3
    // panels. RoundUp's cap of 32767 keeps the product within a 32-bit int.
    const int a = RoundUp(acrossRatio);
    const int d = RoundUp(downRatio);
    panelsText = FormatC("Panels: %d  (%d x %d)", a * d, a, d);
    if (m_controls) {
        (*m_controls)[kPaperSizeText].text = paperSizeText;
        (*m_controls)[kDrawingSizeText].text = drawingSizeText;
        (*m_controls)[kPanelsText].text = panelsText;
    }
}

void CPrintOptionsDlg::OnInitDialog()
{
    UpdateSizeTexts();
    EnableSizeEdits(!fitToPage);
    if (m_controls)
        (*m_controls)[kMarkedOnlyCheck].enabled = hasMarkedEntities;
    Exchange(false);
}

// Takes the smaller of the two scales so that both sides fit. A drawing 36 wide and 24 high on a
// printable 10 by 7.5 has 0.278 and 0.3125 to choose from; 0.278 gives a print 10 wide and about
// 6.67 high. If neither drawing side is positive, the scale stays as it was.
void CPrintOptionsDlg::FitScale()
{
    if (!fitToPage)
        return;
    const bool hasH = drawingHeight > 0.0f;
    const bool hasW = drawingWidth > 0.0f;
    if (hasH && hasW)
        scale = std::min(printableHeight / drawingHeight, printableWidth / drawingWidth);
    else if (hasH)
        scale = printableHeight / drawingHeight;
    else if (hasW)
        scale = printableWidth / drawingWidth;
    printedHeight = scale * drawingHeight;
    // Rounding can leave the product a hair above the limit. Without the clamp the ratio would
    // pass 1 and RoundUp would count two panels where one is enough.
    if (printedHeight > printableHeight) {
        printedHeight = printableHeight;
        scale = Ratio(printableHeight, drawingHeight);
    }
    printedWidth = scale * drawingWidth;
    if (printedWidth > printableWidth) {
        printedWidth = printableWidth;
        scale = Ratio(printableWidth, drawingWidth);
        // The height follows the scale just lowered for the width, which keeps the proportions.
        printedHeight = scale * drawingHeight;
    }
}

void CPrintOptionsDlg::ComputeRatios()
{
    acrossRatio = Ratio(printedWidth, printableWidth);
    downRatio = Ratio(printedHeight, printableHeight);
}

void CPrintOptionsDlg::Recompute()
{
    // Reads the controls first, so a caller that changed fields must have written them with
    // Exchange(false), or the old texts would come back over them.
    Exchange(true);
    FitScale();
    ComputeRatios();
    if (fitToPage)
        EnableSizeEdits(true);
    Exchange(false);
    if (fitToPage)
        EnableSizeEdits(false);
    UpdateSizeTexts();
}

void CPrintOptionsDlg::OnFitClicked()
{
    // Only the check box is read here. The Exchange(false) below then writes the fields over the
    // edits, so Recompute reads back those values and not text still being typed.
    if (m_controls)
        fitToPage = std::int16_t((*m_controls)[kFitCheck].check ? 1 : 0);
    EnableSizeEdits(!fitToPage);
    Exchange(false);
    Recompute();
}

void CPrintOptionsDlg::OnCentreClicked()
{
    if (m_controls)
        centreOnPaper = std::int16_t((*m_controls)[kCentreCheck].check ? 1 : 0);
}

// The scale leads here and both sizes follow: 0.5 on a drawing of 40 by 30 gives 20 by 15. The two
// size handlers go the other way, deriving the scale from one side and then the other side from
// the scale.
void CPrintOptionsDlg::OnScaleKillFocus()
{
    Exchange(true);
    printedHeight = scale * drawingHeight;
    printedWidth = scale * drawingWidth;
    ComputeRatios();
    Exchange(false);
    UpdateSizeTexts();
}

void CPrintOptionsDlg::OnPrintedHeightKillFocus()
{
    Exchange(true);
    // A drawing without height gives a scale of 0, and with it a printed width of 0.
    scale = Ratio(printedHeight, drawingHeight);
    printedWidth = scale * drawingWidth;
    ComputeRatios();
    Exchange(false);
    UpdateSizeTexts();
}

void CPrintOptionsDlg::OnPrintedWidthKillFocus()
{
    Exchange(true);
    scale = Ratio(printedWidth, drawingWidth);
    printedHeight = scale * drawingHeight;
    ComputeRatios();
    Exchange(false);
    UpdateSizeTexts();
}

void CPrintOptionsDlg::OnMarginKillFocus(Margin which)
{
    float* margin = nullptr;
    float edge = 0.0f;
    switch (which) {
    case Margin::Top:
        margin = &topMargin;
        edge = topEdge;
        break;
    case Margin::Bottom:
        margin = &bottomMargin;
        edge = bottomEdge;
        break;
    case Margin::Left:
        margin = &leftMargin;
        edge = leftEdge;
        break;
    case Margin::Right:
        margin = &rightMargin;
        edge = rightEdge;
        break;
    }
    // Taken before Exchange(true) overwrites the field, as it is the value to return to if the new
    // margin is rejected.
    const float previous = *margin;
    Exchange(true);
    // A margin cannot be smaller than the strip the printer leaves unprinted.
    if (*margin < edge)
        *margin = edge;
    const bool vertical = which == Margin::Top || which == Margin::Bottom;
    auto extent = [&] {
        return vertical ? paperHeight - (bottomMargin + topMargin)
                        : paperWidth - (leftMargin + rightMargin);
    };
    const float device = vertical ? devicePrintableHeight : devicePrintableWidth;
    float printable = extent();
    // With paper 11 high and a bottom margin of 0.5, a top margin of 11 would leave -0.5, so the
    // previous one returns and the extent is worked out again. An extent beyond the device's own
    // is rejected as well.
    if (printable > device || !(printable > 0.0f)) {
        *margin = previous;
        printable = extent();
    }
    (vertical ? printableHeight : printableWidth) = printable;
    // The corrected margin must be in the controls before Recompute reads them.
    Exchange(false);
    Recompute();
}

void CPrintOptionsDlg::OnTopMarginKillFocus()
{
    OnMarginKillFocus(Margin::Top);
}
void CPrintOptionsDlg::OnBottomMarginKillFocus()
{
    OnMarginKillFocus(Margin::Bottom);
}
void CPrintOptionsDlg::OnLeftMarginKillFocus()
{
    OnMarginKillFocus(Margin::Left);
}
void CPrintOptionsDlg::OnRightMarginKillFocus()
{
    OnMarginKillFocus(Margin::Right);
}

void CPrintOptionsDlg::OnUnitChange()
{
    Exchange(true);
    if (unit == previousUnit)
        return;
    // Goes from the old unit to the new by way of inches: from index 0 to index 3 it is 25.4.
    const float k = float(PrintUnitFactor(unit) / PrintUnitFactor(previousUnit));
    // The scale is converted too because the drawing size is not: 10 inches printed from 20 units
    // is 0.5, and 254 mm from the same 20 is 12.7. The panel ratios need no update, since both of
    // their sides grow by the same factor.
    for (float* v : {&topMargin, &bottomMargin, &leftMargin, &rightMargin, &topEdge, &bottomEdge,
                     &leftEdge, &rightEdge, &printedHeight, &printedWidth, &devicePrintableHeight,
                     &devicePrintableWidth, &printableHeight, &printableWidth, &paperHeight,
                     &paperWidth, &printingOffsetX, &printingOffsetY, &scale})
        *v *= k;
    Exchange(false);
    if (fitToPage)
        EnableSizeEdits(false);
    UpdateSizeTexts();
    // Updated last, because the factor above needs the unit the fields were in.
    previousUnit = unit;
}

// Works in order: the unprintable edges, then margins raised to at least those edges, then the
// printable extent. Paper 11 high with an offset of 0.25 and a device extent of 10.5 leaves a
// bottom edge of 0.25.
void CPrintOptionsDlg::ComputeEdgesAndPrintable()
{
    topEdge = std::max(0.0f, printingOffsetY);
    leftEdge = std::max(0.0f, printingOffsetX);
    bottomEdge = std::max(0.0f, paperHeight - printingOffsetY - devicePrintableHeight);
    rightEdge = std::max(0.0f, paperWidth - printingOffsetX - devicePrintableWidth);
    topMargin = std::max(topMargin, topEdge);
    leftMargin = std::max(leftMargin, leftEdge);
    bottomMargin = std::max(bottomMargin, bottomEdge);
    rightMargin = std::max(rightMargin, rightEdge);
    printableHeight = std::min(paperHeight - (bottomMargin + topMargin), devicePrintableHeight);
    printableWidth = std::min(paperWidth - (leftMargin + rightMargin), devicePrintableWidth);
    // Margins that leave nothing to print (a smaller paper chosen since) fall back to the edges.
    if (!(printableHeight > 0.0f)) {
        topMargin = topEdge;
        bottomMargin = bottomEdge;
        printableHeight = std::min(paperHeight - (bottomMargin + topMargin), devicePrintableHeight);
        // When even the edges leave nothing, the device's own extent is the last resort.
        if (!(printableHeight > 0.0f))
            printableHeight = devicePrintableHeight;
    }
    if (!(printableWidth > 0.0f)) {
        leftMargin = leftEdge;
        rightMargin = rightEdge;
        printableWidth = std::min(paperWidth - (leftMargin + rightMargin), devicePrintableWidth);
        if (!(printableWidth > 0.0f))
            printableWidth = devicePrintableWidth;
    }
}

void CPrintOptionsDlg::OnOrientationChange()
{
    Exchange(true);
    const float f = float(PrintUnitFactor(unit));
    PrintSettings& settings = CurrentPrintSettings();
    // Stored before the measuring call, so the current settings already carry the new orientation
    // by then.
    settings.landscape = orientation != 0;
    settings.quality = PrintQualityCode(printQuality);
    const std::optional<PrinterMeasure> m = MeasureCurrentPrinter();
    if (!m)
        return;
    if (m->hasOffset) {
        printingOffsetX = float(m->offsetX) * f;
        printingOffsetY = float(m->offsetY) * f;
    }
    // Paper and device extents are turned by swapping; only the offset is taken from the new
    // measurement.
    std::swap(paperHeight, paperWidth);
    std::swap(printedHeight, printedWidth);
    std::swap(devicePrintableHeight, devicePrintableWidth);
    // Copies are needed because the four margins move round in a ring. Top 1, right 2, bottom 3,
    // left 4 become top 2, right 3, bottom 4, left 1.
    const float oldTop = topMargin, oldRight = rightMargin, oldBottom = bottomMargin,
                oldLeft = leftMargin;
    topMargin = oldRight;
    rightMargin = oldBottom;
    bottomMargin = oldLeft;
    leftMargin = oldTop;
    ComputeEdgesAndPrintable();
    if (fitToPage) {
        scale =
            std::min(Ratio(printableWidth, drawingWidth), Ratio(printableHeight, drawingHeight));
        printedHeight = scale * drawingHeight;
        printedWidth = scale * drawingWidth;
    }
    ComputeRatios();
    Exchange(false);
    Recompute();
}

void CPrintOptionsDlg::OnPrinterSetup()
{
    Exchange(true);
    const float f = float(PrintUnitFactor(unit));
    // If the setup returns false, the paper and margins keep their values.
    if (!RunPrinterSetup())
        return;
    const std::optional<PrinterMeasure> m = MeasureCurrentPrinter();
    if (!m)
        return;
    paperHeight = float(m->paperHeight) * f;
    paperWidth = float(m->paperWidth) * f;
    orientation = std::int16_t(m->landscape ? 1 : 0);
    if (m->hasOffset) {
        printingOffsetX = float(m->offsetX) * f;
        printingOffsetY = float(m->offsetY) * f;
    }
    // Pixels divided by pixels per inch give inches, and f turns them into the chosen unit: 6000
    // rows at 600 per inch are 10 inches, or 254 with a factor of 25.4.
    devicePrintableHeight = float(m->vertRes / m->ppiY) * f;
    devicePrintableWidth = float(m->horzRes / m->ppiX) * f;
    ComputeEdgesAndPrintable();
    Exchange(false);
    Recompute();
}

void CPrintOptionsDlg::OnPrint()
{
    // Tells printing (1) from preview (2); both close the dialog as accepted.
    result = 1;
    Exchange(true);
    m_closed = true;
    m_accepted = true;
}

void CPrintOptionsDlg::OnPreview()
{
    result = 2;
    Exchange(true);
    m_closed = true;
    m_accepted = true;
}

// The controls are not read, but earlier handlers may already have changed the fields, so
// m_accepted has to be consulted before they are used.
void CPrintOptionsDlg::OnCancel()
{
    m_closed = true;
    m_accepted = false;
}

CPrintJobDlg::CPrintJobDlg(void*) {}

void CPrintJobDlg::Attach(ControlSet* controls)
{
    m_controls = controls;
    if (controls)
        FillList(*controls, kModeList, kPrintModeNames);
}

void CPrintJobDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Text(kCopiesEdit, copies);
    // Checked right after the copies are exchanged; a failure is reported through Failed and makes
    // Exchange return false.
    dx.MinMax(int(copies), 1, 32000);
    dx.ListIndex(kModeList, printMode);
    dx.Check(kToFileCheck, printToFile);
}

bool CPrintJobDlg::Exchange(bool save)
{
    // Without controls there is nothing to validate, which counts as success.
    if (!m_controls)
        return true;
    CDataExchange dx(*m_controls, save);
    DoDataExchange(dx);
    return !dx.Failed();
}

void CPrintJobDlg::OnInitDialog()
{
    // The answer is brought into 1 to 32767 to fit the 16-bit field: 0 becomes 1, and 40000
    // becomes 32767.
    const int n = GetPrinterPort().GetMaxCopies(CurrentPrintSettings());
    // An error answer (negative) counts as the most there is.
    maxCopies = std::int16_t(n < 0 || n > 32767 ? 32767 : (n < 1 ? 1 : n));
    Exchange(false);
}

// False means the exchange failed, for example with 0 copies.
bool CPrintJobDlg::OnOK()
{
    return Exchange(true);
}
