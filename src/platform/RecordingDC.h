// A device context that records every drawing call as one line of text, for tests and export.
#pragma once

#include "platform/DeviceContext.h"

#include <optional>
#include <string>
#include <vector>

// The log has one line per call that changes the surface or its state; queries (Get...) are
// not logged. Words are separated by one space; numbers are decimal, colours and blit
// operations are 0x%08x, flags 0/1, points x,y, rectangles `left top right bottom`:
//   SelectPen <style> <width> <colour>        SelectBrush <hollow> <colour>
//   SelectFont <height> <width> <escapement> <weight> <italic> <underline> <strikeOut>
//              <charSet> <face>
//   SetROP2 <mode>   SetTextColor <colour>   SetBkColor <colour>   SetBkMode <mode>
//   SetViewportOrg <x> <y>   SaveDC   RestoreDC <saved>
//   SelectClipRegion null | SelectClipRegion <count> <l,t,r,b> ...
//   IntersectClipRect <rect>   ExcludeClipRect <rect>
//   MoveTo <x> <y>   LineTo <x> <y>   Polyline <count> <x,y> ...   Polygon <count> <x,y> ...
//   Rectangle <rect>   Ellipse <rect>   FillRect <rect> <hollow> <colour>   InvertRect <rect>
//   SetPixel <x> <y> <colour>   TextOut <x> <y> <text bytes as given>
//   StretchDIBits <dest rect> <bitmap width> <bitmap height> <source rect> <rop>
//   BitBlt <x> <y> <width> <height> <sx> <sy> <rop>
//   SelectPalette <count>   RealizePalette
// Setters are logged even when the value does not change, as the drawing code issued them.
class RecordingDC : public DeviceContext {
public:
    explicit RecordingDC(int width = 640, int height = 480, int pixelsPerInch = 96,
                         bool isPrinter = false);

    const std::vector<std::string>& GetLog() const { return m_log; }
    void ClearLog() { m_log.clear(); }
    // The log as one string, lines ended by '\n' (handy for test failure output).
    std::string GetLogText() const;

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
    ColorRef GetPixel(int x, int y) const override; // always 0xFFFFFFFF: no pixels kept

    // Measured by the installed DeviceTextRenderer, else 0.
    void TextOut(int x, int y, std::string_view text) override;
    DCSize GetTextExtent(std::string_view text) override;
    DCTextMetrics GetTextMetrics() override;

    void StretchDIBits(const DCRect& dest, const DCBitmap& bitmap, const DCRect& source,
                       std::uint32_t rop) override;
    void BitBlt(int x, int y, int width, int height, DeviceContext& source, int sx, int sy,
                std::uint32_t rop) override;

    DCSize GetDeviceSize() const override { return m_size; }
    DCSize GetPixelsPerInch() const override { return {m_pixelsPerInch, m_pixelsPerInch}; }
    bool IsPrinter() const override { return m_isPrinter; }

    void SelectPalette(const std::vector<ColorRef>& palette) override;
    int RealizePalette() override;

    // The state as the calls so far left it.
    const DCPen& GetPen() const { return m_state.pen; }
    const DCBrush& GetBrush() const { return m_state.brush; }
    const DCFont& GetFont() const { return m_state.font; }
    ColorRef GetTextColor() const { return m_state.textColor; }
    ColorRef GetBkColor() const { return m_state.bkColor; }
    int GetBkMode() const { return m_state.bkMode; }
    // Null when there is no clip region.
    const DCRegion* GetClipRegion() const;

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

    void Log(std::string line) { m_log.push_back(std::move(line)); }
    DCRegion EffectiveClip() const;

    DCSize m_size;
    int m_pixelsPerInch;
    bool m_isPrinter;
    State m_state;
    std::vector<State> m_saved;
    std::vector<std::string> m_log;
};

// Shared by the recorder and the surfaces: a colour as 0x%08x, a rectangle as four numbers.
std::string FormatColorRef(std::uint32_t value);
std::string FormatDCRect(const DCRect& rect);
