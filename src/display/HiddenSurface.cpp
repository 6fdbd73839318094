// The hidden-surface picture: the end pixels of every visible span, by rows and then columns.
#include "display/CTarvShade.h"

#include <algorithm>
#include <cmath>

#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/MainWindowPort.h"

namespace {

// Cuts the fraction off, so callers that want the nearest pixel add 0.5 first. NaN is caught
// before the clamp, which would let it through to an undefined conversion to int.
int ToPixel(double v)
{
    if (!(v == v))
        return 0;
    return int(std::clamp(v, -32768.0, 32767.0));
}

} // namespace

// The window holds left, top, right and bottom in that order. The result is 1 even after a cancel
// or when nothing lies inside the window.
int CTarvShade::RenderHiddenSurface(DeviceContext& dc, CTarvView& view, const double* window)
{
    CTarvDoc& doc = *m_document;
    CTarvApp& app = GetTarvApp();
    m_view = &view;
    m_onPrinter = dc.IsPrinter();
    if (doc.IsPaletteCreated()) {
        dc.SelectPalette(doc.GetPalette());
        dc.RealizePalette();
    }
    m_printingOutput = 0;
    if (m_onPrinter) {
        const int colors = dc.GetColorCount();
        // With 0 to 2 colours, OutlineColor starts from the background instead of the face colour,
        // so all outlines come out in its inverse. A negative count does not switch this on.
        if (colors >= 0 && colors < 3)
            m_printingOutput = 1;
    }
    const bool printing = m_onPrinter || app.PrintingBusy;
    if (!printing && m_frame)
        m_frame->BeginProgressStatus();
    MainWindowPort& mainWindow = GetMainWindowPort();
    // Input to the main window stays off until the matching call near the end. An early return
    // between the two would leave it disabled.
    mainWindow.EnableMainWindow(false);

    double top, bottom, left, right;
    ProjectFacesToView(view, top, bottom, &left, &right);
    // No face at all leaves the start values: nothing to draw, and nothing to truncate.
    const bool anyFace = top <= bottom && left <= right;
    if (anyFace && top < window[3] && bottom > window[1] && left < window[2] && right > window[0]) {
        const int firstRow = ToPixel(std::max(window[1], top));
        const int lastRow = ToPixel(std::min(window[3], bottom));
        const int firstColumn = ToPixel(std::max(window[0], left));
        const int lastColumn = ToPixel(std::min(window[2], right));
        // One pixel is added on each side, so edges cut down by ToPixel are still swept. Faces
        // from 12.7 to 40.2 in a window from 0 to 100 give rows 12 to 40, swept as 11 to 41. These
        // members are also the bounds at which OutlineRow and OutlineColumn clip spans.
        m_left = firstColumn - 1;
        m_right = lastColumn + 1;
        m_top = firstRow - 1;
        m_bottom = lastRow + 1;
        const bool pump = !m_onPrinter && !m_preview;
        bool cancelled = false;
        for (int y = m_top; y <= m_bottom && !cancelled; ++y) {
            if (PumpAndCheckCancel(view, pump)) {
                // The flag also keeps the column sweep from starting.
                cancelled = true;
                break;
            }
            if (m_frame) {
                if (m_onPrinter)
                    m_frame->ShowProgressPercent(y - m_top, m_bottom - m_top, 10, 45);
                else
                    m_frame->ShowProgressBar(y - m_top, m_bottom - m_top, 10, 45);
            }
            OutlineRow(dc, view, double(y));
        }
        // The row sweep marks just the two ends of a span, which leaves gaps along flat edges. An
        // edge that falls one pixel over ten columns gets about one mark from the rows but one in
        // every column here.
        for (int x = m_left; x <= m_right && !cancelled; ++x) {
            if (PumpAndCheckCancel(view, pump))
                break;
            if (m_frame) {
                if (m_onPrinter)
                    m_frame->ShowProgressPercent(x - m_left, m_right - m_left, 55, 45);
                else
                    m_frame->ShowProgressBar(x - m_left, m_right - m_left, 55, 45);
            }
            OutlineColumn(dc, view, double(x));
        }
    }
    // Reached after a cancel and with no visible face too, so each projection is paired with one
    // restore.
    RestoreFacesFromView(view);
    mainWindow.EnableMainWindow(true);
    if (!printing && m_frame)
        m_frame->EndProgressStatus();
    return 1;
}

namespace {

// The outline colour of a span's face: never one the device shows as the background.
ColorRef OutlineColor(const DeviceContext& dc, ColorRef face, ColorRef background, bool plain)
{
    ColorRef c = plain ? background : face;
    // The comparison uses the colours the device can show, since two different values may end up
    // as the same one. On a white background a plain outline therefore turns black.
    if (dc.GetNearestColor(c) == dc.GetNearestColor(background))
        c = 0x02000000 | MakeRgb(255 - GetRValue(background), 255 - GetGValue(background),
                                 255 - GetBValue(background));
    return c;
}

// The end pixels of the collected spans along one row or column, low … high being the
// window's bounds there: an end the window cuts off is no edge of the face and stays unset.
// mark(at, colour) sets the pixel at an end's place along the line.
template <class Mark>
void OutlineSpans(const CTarvShade& shade, const DeviceContext& dc, const CTarvDoc& doc, int low,
                  int high, Mark mark)
{
    const ColorRef background = GetTarvApp().BackgroundColor;
    for (int i = 0; i < shade.GetSpanCount(); ++i) {
        const CTarvShade::Span span = shade.GetSpan(i);
        double start = span.start, end = span.end;
        bool drawStart = true, drawEnd = true;
        // With bounds 10 and 50, a span from 5 to 20.3 is cut to start at 10 without a mark there,
        // and its end is marked at pixel 20.
        if (low > start) {
            start = low;
            drawStart = false;
        } else if (start > high) {
            // Stopping here relies on the spans being sorted by their start: once one begins
            // beyond the window, so do the rest.
            break;
        }
        if (high < end) {
            end = high;
            drawEnd = false;
        } else if (end < low) {
            // A span that ends before the window is just passed over, as later ones may still
            // reach into it.
            continue;
        }
        const int a = ToPixel(start + 0.5), b = ToPixel(end + 0.5);
        if (b < a)
            continue;
        const ColorRef c =
            OutlineColor(dc, doc.GetEntityColor(span.face), background, shade.IsPrintingOutput());
        if (drawStart)
            mark(a, c);
        if (drawEnd)
            mark(b, c);
    }
}

} // namespace

void CTarvShade::OutlineRow(DeviceContext& dc, CTarvView& view, double y)
{
    (void)view;
    // Fills the span list that OutlineSpans then reads from this object, so it has to come first.
    CollectRowSpans(y);
    const int row = ToPixel(y + 0.5);
    OutlineSpans(*this, dc, *m_document, m_left, m_right,
                 [&](int x, ColorRef c) { SetOutlinePixel(dc, x, row, c); });
}

// The counterpart of OutlineRow with the axes exchanged: spans now run along y, so they are
// clipped at m_top and m_bottom and the column stays fixed.
void CTarvShade::OutlineColumn(DeviceContext& dc, CTarvView& view, double x)
{
    (void)view;
    CollectColumnSpans(x);
    const int column = ToPixel(x + 0.5);
    OutlineSpans(*this, dc, *m_document, m_top, m_bottom,
                 [&](int y, ColorRef c) { SetOutlinePixel(dc, column, y, c); });
}
