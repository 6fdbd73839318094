// The recording device context: a text log of every call, and the state those calls leave.
#include "platform/RecordingDC.h"

#include "platform/DeviceText.h"

#include <cstdio>
#include <utility>

namespace {

// Turns each drawing or state-setting call into one line of text and draws nothing. Setters log
// first, then swap the new value into m_state and hand back the old one, so a caller can restore
// it by passing it back. SaveDC and RestoreDC copy that whole state to and from the m_saved stack,
// while the log is not rolled back. Clip calls change an optional region, which EffectiveClip cuts
// to the surface whenever a result is reported. Text measuring takes the selected font from the
// same state but leaves the work to the installed DeviceTextRenderer.
std::string Num(int value)
{
    return std::to_string(value);
}

// A missing list or a negative count logs as no points.
std::string FormatPoints(const DCPoint* points, int count)
{
    if (!points || count < 0)
        count = 0;
    std::string s = Num(count);
    for (int i = 0; i < count; ++i)
        s += " " + Num(points[i].x) + "," + Num(points[i].y);
    return s;
}

} // namespace

std::string FormatColorRef(std::uint32_t value)
{
    char buffer[16];
    // Pads to eight digits, so 0xFF logs as 0x000000ff; prefix, digits and terminator take 11 of
    // the 16 bytes.
    std::snprintf(buffer, sizeof buffer, "0x%08x", unsigned(value));
    return buffer;
}

std::string FormatDCRect(const DCRect& rect)
{
    return Num(rect.left) + " " + Num(rect.top) + " " + Num(rect.right) + " " + Num(rect.bottom);
}

RecordingDC::RecordingDC(int width, int height, int pixelsPerInch, bool isPrinter)
    : m_size{width, height}, m_pixelsPerInch(pixelsPerInch), m_isPrinter(isPrinter)
{
}

std::string RecordingDC::GetLogText() const
{
    std::string text;
    for (const std::string& line : m_log)
        text += line + "\n";
    return text;
}

DCPen RecordingDC::SelectPen(const DCPen& pen)
{
    Log("SelectPen " + Num(int(pen.style)) + " " + Num(pen.width) + " " +
        FormatColorRef(pen.color));
    return std::exchange(m_state.pen, pen);
}

DCBrush RecordingDC::SelectBrush(const DCBrush& brush)
{
    Log("SelectBrush " + Num(brush.hollow) + " " + FormatColorRef(brush.color));
    return std::exchange(m_state.brush, brush);
}

DCFont RecordingDC::SelectFont(const DCFont& font)
{
    // The face name goes last because it may hold spaces, which would blur the fields after it.
    Log("SelectFont " + Num(font.height) + " " + Num(font.width) + " " + Num(font.escapement) +
        " " + Num(font.weight) + " " + Num(font.italic) + " " + Num(font.underline) + " " +
        Num(font.strikeOut) + " " + Num(font.charSet) + " " + font.face);
    return std::exchange(m_state.font, font);
}

int RecordingDC::SetROP2(int rop2)
{
    Log("SetROP2 " + Num(rop2));
    return std::exchange(m_state.rop2, rop2);
}

ColorRef RecordingDC::SetTextColor(ColorRef color)
{
    Log("SetTextColor " + FormatColorRef(color));
    return std::exchange(m_state.textColor, color);
}

ColorRef RecordingDC::SetBkColor(ColorRef color)
{
    Log("SetBkColor " + FormatColorRef(color));
    return std::exchange(m_state.bkColor, color);
}

int RecordingDC::SetBkMode(int mode)
{
    Log("SetBkMode " + Num(mode));
    return std::exchange(m_state.bkMode, mode);
}

DCPoint RecordingDC::SetViewportOrg(int x, int y)
{
    Log("SetViewportOrg " + Num(x) + " " + Num(y));
    // The origin is only stored: later calls log their coordinates as given, not shifted by it.
    return std::exchange(m_state.viewportOrg, DCPoint{x, y});
}

int RecordingDC::SaveDC()
{
    Log("SaveDC");
    // The clip and current position are saved too. The returned level is the new depth, so the
    // first save gives 1.
    m_saved.push_back(m_state);
    return int(m_saved.size());
}

bool RecordingDC::RestoreDC(int saved)
{
    Log("RestoreDC " + Num(saved));
    // A negative value counts back from the newest save: with three saves, -1 gives 3 + 1 - 1 = 3
    // and -3 gives 1.
    const int level = saved < 0 ? int(m_saved.size()) + 1 + saved : saved;
    // Zero, a level above the depth or a count back past the first save fails with state and stack
    // unchanged, though the call is already logged.
    if (level < 1 || level > int(m_saved.size()))
        return false;
    // Copied out first, because the resize below destroys this level.
    m_state = m_saved[size_t(level - 1)];
    // Drops the restored level and those above it: restoring 2 of 3 leaves a depth of 1.
    m_saved.resize(size_t(level - 1));
    return true;
}

// Without a clip this is the whole surface. The cut is made on a local region, so the stored clip
// keeps its parts outside the surface.
DCRegion RecordingDC::EffectiveClip() const
{
    DCRegion region(DCRect{0, 0, m_size.cx, m_size.cy});
    if (m_state.clip)
        region.Intersect(*m_state.clip);
    return region;
}

// Gives the stored clip, not cut to the surface. The pointer leads into m_state, so it must not be
// kept across a call that clears the clip or restores another state.
const DCRegion* RecordingDC::GetClipRegion() const
{
    return m_state.clip ? &*m_state.clip : nullptr;
}

int RecordingDC::SelectClipRegion(const DCRegion* region)
{
    if (!region) {
        Log("SelectClipRegion null");
        m_state.clip.reset();
    } else {
        std::string line = "SelectClipRegion " + Num(int(region->Rects().size()));
        for (const DCRect& r : region->Rects())
            line += " " + Num(r.left) + "," + Num(r.top) + "," + Num(r.right) + "," + Num(r.bottom);
        Log(line);
        m_state.clip = *region;
    }
    // The kind is that of the clip after the cut to the surface, so it can differ from the kind of
    // the region passed in.
    return EffectiveClip().Kind();
}

int RecordingDC::IntersectClipRect(const DCRect& rect)
{
    Log("IntersectClipRect " + FormatDCRect(rect));
    // No clip means no limit, so the rectangle itself becomes the clip.
    if (m_state.clip)
        m_state.clip->Intersect(rect);
    else
        m_state.clip = DCRegion(rect);
    return EffectiveClip().Kind();
}

int RecordingDC::ExcludeClipRect(const DCRect& rect)
{
    Log("ExcludeClipRect " + FormatDCRect(rect));
    // Subtracting needs a region to start from, so a missing clip first becomes the surface: at
    // 640 by 480, excluding 0 0 100 480 leaves 100 0 640 480.
    if (!m_state.clip)
        m_state.clip = DCRegion(DCRect{0, 0, m_size.cx, m_size.cy});
    m_state.clip->Subtract(rect);
    return EffectiveClip().Kind();
}

int RecordingDC::GetClipBox(DCRect& box) const
{
    const DCRegion region = EffectiveClip();
    box = region.BoundingBox();
    return region.Kind();
}

void RecordingDC::MoveTo(int x, int y)
{
    Log("MoveTo " + Num(x) + " " + Num(y));
    m_state.position = {x, y};
}

void RecordingDC::LineTo(int x, int y)
{
    Log("LineTo " + Num(x) + " " + Num(y));
    // The end point becomes the current position, so successive LineTo calls chain.
    m_state.position = {x, y};
}

void RecordingDC::Polyline(const DCPoint* points, int count)
{
    // Unlike LineTo, this leaves the current position alone.
    Log("Polyline " + FormatPoints(points, count));
}

void RecordingDC::Polygon(const DCPoint* points, int count)
{
    Log("Polygon " + FormatPoints(points, count));
}

void RecordingDC::Rectangle(const DCRect& rect)
{
    Log("Rectangle " + FormatDCRect(rect));
}

void RecordingDC::Ellipse(const DCRect& rect)
{
    Log("Ellipse " + FormatDCRect(rect));
}

void RecordingDC::FillRect(const DCRect& rect, const DCBrush& brush)
{
    // The brush comes with the call; the selected one is neither used nor replaced.
    Log("FillRect " + FormatDCRect(rect) + " " + Num(brush.hollow) + " " +
        FormatColorRef(brush.color));
}

void RecordingDC::InvertRect(const DCRect& rect)
{
    Log("InvertRect " + FormatDCRect(rect));
}

ColorRef RecordingDC::SetPixel(int x, int y, ColorRef color)
{
    Log("SetPixel " + Num(x) + " " + Num(y) + " " + FormatColorRef(color));
    // The log keeps the full value but the result loses its top byte: 0x02FF0000 returns
    // 0x00FF0000.
    return color & 0x00FFFFFF;
}

ColorRef RecordingDC::GetPixel(int, int) const
{
    // SetPixel results have a zero top byte, so this value can't be mistaken for one.
    return 0xFFFFFFFF;
}

void RecordingDC::TextOut(int x, int y, std::string_view text)
{
    Log("TextOut " + Num(x) + " " + Num(y) + " " + std::string(text));
}

DCSize RecordingDC::GetTextExtent(std::string_view text)
{
    DeviceTextRenderer* renderer = GetDeviceTextRenderer();
    // Uses the font selected at this moment, so SelectFont or RestoreDC can change the size of the
    // same text.
    return renderer ? renderer->MeasureText(m_state.font, text) : DCSize{};
}

DCTextMetrics RecordingDC::GetTextMetrics()
{
    DeviceTextRenderer* renderer = GetDeviceTextRenderer();
    return renderer ? renderer->GetMetrics(m_state.font) : DCTextMetrics{};
}

void RecordingDC::StretchDIBits(const DCRect& dest, const DCBitmap& bitmap, const DCRect& source,
                                std::uint32_t rop)
{
    // Only the bitmap's size is logged, so two bitmaps that differ just in their pixels give the
    // same line.
    Log("StretchDIBits " + FormatDCRect(dest) + " " + Num(bitmap.width) + " " + Num(bitmap.height) +
        " " + FormatDCRect(source) + " " + FormatColorRef(rop));
}

void RecordingDC::BitBlt(int x, int y, int width, int height, DeviceContext&, int sx, int sy,
                         std::uint32_t rop)
{
    Log("BitBlt " + Num(x) + " " + Num(y) + " " + Num(width) + " " + Num(height) + " " + Num(sx) +
        " " + Num(sy) + " " + FormatColorRef(rop));
}

void RecordingDC::SelectPalette(const std::vector<ColorRef>& palette)
{
    // Only the entry count is logged, and the palette is not part of the saved state.
    Log("SelectPalette " + Num(int(palette.size())));
}

int RecordingDC::RealizePalette()
{
    Log("RealizePalette");
    return 0;
}
