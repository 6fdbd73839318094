// A memory drawing surface over a DCBitmap with the first platform's pixel rules.
#pragma once

#include "platform/DeviceContext.h"

#include <optional>
#include <vector>

// Pixels of a DCBitmap are 0x00rrggbb, colours of the drawing calls 0x00bbggrr.
constexpr std::uint32_t ColorRefToPixel(ColorRef c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr ColorRef PixelToColorRef(std::uint32_t p)
{
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

// The rules that drawing code depends on:
// - a 1-pixel line is Bresenham's, draws its start pixel and not its end pixel, so a chain
//   of LineTo calls sets every pixel once and an XOR mark drawn twice vanishes;
// - wider pens are round and cover each pixel once per call, whatever the overlap;
// - dashes and dots apply to 1-pixel pens; with BK_OPAQUE the gaps get the background colour;
// - pens and brushes of the shapes combine with the surface by the ROP2 mode on 24 bits;
//   FillRect copies, InvertRect inverts, SetPixel sets, whatever the mode;
// - fills exclude the right and bottom edges; Rectangle and Ellipse draw their outline
//   inside [left, right) x [top, bottom) and fill what is inside the outline; without a pen
//   the filled shape shrinks by one pixel on the right and bottom, as on the first platform;
// - every primitive respects the clip region (device pixels, the viewport origin does not
//   move it); coordinates of the drawing calls are logical, device = logical + origin.
class RasterDC : public DeviceContext {
public:
    RasterDC(int width, int height, ColorRef background = 0xFFFFFF, int pixelsPerInch = 96);

    DCBitmap& GetBitmap() { return m_surface; }
    const DCBitmap* GetSurface() const override { return &m_surface; }
    // Fills the whole surface, ignoring clip and mode (a fresh page).
    void Clear(ColorRef color);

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

    int SelectClipRegion(const DCRegion* region) override;
    int IntersectClipRect(const DCRect& rect) override;
    int ExcludeClipRect(const DCRect& rect) override;
    int GetClipBox(DCRect& box) const override;
    // The region drawing is limited to now: the clip region within the surface.
    const DCRegion& GetEffectiveClip() const { return m_effectiveClip; }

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

    // Drawn and measured by the installed DeviceTextRenderer; none installed: nothing, 0.
    void TextOut(int x, int y, std::string_view text) override;
    DCSize GetTextExtent(std::string_view text) override;
    DCTextMetrics GetTextMetrics() override;

    // Nearest-neighbour stretch; SRCCOPY, SRCINVERT, SRCAND, SRCPAINT, DSTINVERT, BLACKNESS,
    // WHITENESS. A negative source or destination width or height mirrors.
    void StretchDIBits(const DCRect& dest, const DCBitmap& bitmap, const DCRect& source,
                       std::uint32_t rop) override;
    // From another surface's pixels (source coordinates are the source's logical ones).
    void BitBlt(int x, int y, int width, int height, DeviceContext& source, int sx, int sy,
                std::uint32_t rop) override;

    DCSize GetDeviceSize() const override { return {m_surface.width, m_surface.height}; }
    DCSize GetPixelsPerInch() const override { return {m_pixelsPerInch, m_pixelsPerInch}; }

private:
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
        std::optional<DCRegion> clip;
    };
    class PixelMask;

    void UpdateEffectiveClip();
    bool InClip(int x, int y) const;
    void ApplyRop(int x, int y, std::uint32_t pixel, int rop);
    void ApplyMask(const PixelMask& mask, std::uint32_t pixel, int rop);
    void StrokeThin(DCPoint from, DCPoint to);
    void StrokeWide(const DCPoint* devicePoints, int count, bool closed);
    void FillPolygonMask(const std::vector<DCPoint>& devicePoints, PixelMask& mask) const;
    int PenWidth() const;
    bool HasPen() const { return m_state.pen.style != PenStyle::Null; }
    bool HasBrush() const { return !m_state.brush.hollow; }

    DCBitmap m_surface;
    int m_pixelsPerInch;
    State m_state;
    std::vector<State> m_saved;
    DCRegion m_effectiveClip;
    DCRect m_clipBox; // bounding box of m_effectiveClip
    bool m_clipIsBox = true;
    int m_styleStep = 0; // position in the dash pattern, carried from one LineTo to the next
};
