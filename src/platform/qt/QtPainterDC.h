// A device context over a QPainter: printer pages, PDF files and the print preview.
#pragma once

#include "platform/DeviceContext.h"

#include <QPainter>

#include <optional>
#include <vector>

// Implements the DeviceContext drawing calls on a QPainter held by reference, so the painter must
// outlive this object. What a caller can select or set, along with the position, origin and clip,
// sits together in one State value. The inline getters for those read the current State, and a
// vector of the same type stands beside it for saved ones. Size, resolution, the printer flag and
// the sheet limit are kept outside State.
class QtPainterDC : public DeviceContext {
public:
    // The painter stays the caller's; size in device pixels, isPrinter for printer pages.
    QtPainterDC(QPainter& painter, DCSize size, DCSize pixelsPerInch, bool isPrinter = true);

    DCPen SelectPen(const DCPen& pen) override;
    DCBrush SelectBrush(const DCBrush& brush) override;
    DCFont SelectFont(const DCFont& font) override;
    int SetROP2(int rop2) override;
    int GetROP2() const override { return m_state.rop2; }
    ColorRef SetTextColor(ColorRef color) override;
    ColorRef SetBkColor(ColorRef color) override;
    int SetBkMode(int mode) override;
    DCPoint SetViewportOrg(int x, int y) override;
    DCPoint GetViewportOrg() const override { return m_state.viewportOrg; }
    int SaveDC() override;
    bool RestoreDC(int saved) override;

    // The region comes as a pointer so that null can be passed, as QtPrinterPort::StartPage does
    // before each page.
    int SelectClipRegion(const DCRegion* region) override;
    int IntersectClipRect(const DCRect& rect) override;
    int ExcludeClipRect(const DCRect& rect) override;
    int GetClipBox(DCRect& box) const override;

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    DCPoint GetCurrentPosition() const override { return m_state.position; }
    void Polyline(const DCPoint* points, int count) override;
    void Polygon(const DCPoint* points, int count) override;
    void Rectangle(const DCRect& rect) override;
    void Ellipse(const DCRect& rect) override;
    void FillRect(const DCRect& rect, const DCBrush& brush) override;
    void InvertRect(const DCRect& rect) override;
    ColorRef SetPixel(int x, int y, ColorRef color) override;
    ColorRef GetPixel(int x, int y) const override;

    void TextOut(int x, int y, std::string_view text) override;
    DCSize GetTextExtent(std::string_view text) override;
    DCTextMetrics GetTextMetrics() override;

    void StretchDIBits(const DCRect& dest, const DCBitmap& bitmap, const DCRect& source,
                       std::uint32_t rop) override;
    void BitBlt(int x, int y, int width, int height, DeviceContext& source, int sx, int sy,
                std::uint32_t rop) override;

    DCSize GetDeviceSize() const override { return m_size; }
    DCSize GetPixelsPerInch() const override { return m_ppi; }
    bool IsPrinter() const override { return m_isPrinter; }

    // The sheet's edge in device pixels: nothing lands beyond it, whatever the clip says (a
    // printer's page ends there by itself; a preview would draw past it).
    void SetSheetLimit(const QRect& sheet);

private:
    // One plain value, so a whole drawing state can be copied in a single assignment. A new
    // attribute that has to travel with the others belongs here; a member placed beside m_size
    // would not be part of such a copy.
    struct State {
        DCPen pen;
        DCBrush brush;
        DCFont font;
        int rop2 = R2_COPYPEN;
        ColorRef textColor = 0x000000;
        ColorRef bkColor = 0xFFFFFF;
        int bkMode = BK_OPAQUE;
        DCPoint viewportOrg;
        DCPoint position;
        // An optional without a value can be told apart from a region that has no area: the first
        // can stand for no clipping, the second for nothing visible.
        std::optional<DCRegion> clip;
    };
    void ApplyClip();
    void ApplyPen();
    void ApplyBrush();
    QFont MakeFont() const;

    QPainter& m_painter;
    DCSize m_size;
    DCSize m_ppi;
    bool m_isPrinter;
    State m_state;
    std::vector<State> m_saved;
    // Separate from the clip in State, so replacing a State leaves the sheet's edge as it was.
    std::optional<QRect> m_sheet;
};

QColor ToQColor(ColorRef c);
