// The GDI-like drawing surface that all drawing code in the program uses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// 0x00bbggrr; a high byte of 0x02 marks a palette-relative colour.
using ColorRef = std::uint32_t;

constexpr ColorRef MakeRgb(int r, int g, int b)
{
    return ColorRef(r & 0xFF) | (ColorRef(g & 0xFF) << 8) | (ColorRef(b & 0xFF) << 16);
}
constexpr int GetRValue(ColorRef c)
{
    return int(c & 0xFF);
}
constexpr int GetGValue(ColorRef c)
{
    return int((c >> 8) & 0xFF);
}
constexpr int GetBValue(ColorRef c)
{
    return int((c >> 16) & 0xFF);
}

struct DCPoint {
    int x = 0;
    int y = 0;
    bool operator==(const DCPoint&) const = default;
};

struct DCSize {
    int cx = 0;
    int cy = 0;
    bool operator==(const DCSize&) const = default;
};

// Right and bottom edges are exclusive, as in GDI.
struct DCRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const DCRect&) const = default;
};

// Raster operations for pens (numbering as the drawing code has always used it).
enum : int {
    R2_BLACK = 1,
    R2_NOTMERGEPEN = 2,
    R2_MASKNOTPEN = 3,
    R2_NOTCOPYPEN = 4,
    R2_MASKPENNOT = 5,
    R2_NOT = 6,
    R2_XORPEN = 7,
    R2_NOTMASKPEN = 8,
    R2_MASKPEN = 9,
    R2_NOTXORPEN = 10,
    R2_NOP = 11,
    R2_MERGENOTPEN = 12,
    R2_COPYPEN = 13,
    R2_MERGEPENNOT = 14,
    R2_MERGEPEN = 15,
    R2_WHITE = 16,
};

// Raster operations for blits.
enum : std::uint32_t {
    SRCCOPY = 0x00CC0020,
    SRCINVERT = 0x00660046,
    SRCAND = 0x008800C6,
    SRCPAINT = 0x00EE0086,
    DSTINVERT = 0x00550009,
    BLACKNESS = 0x00000042,
    WHITENESS = 0x00FF0062,
};

// Kinds of clip region, as GetClipBox reports them.
enum : int { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

enum class PenStyle : int { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Null = 5 };

struct DCPen {
    PenStyle style = PenStyle::Solid;
    int width = 1; // device pixels; 0 draws as 1
    ColorRef color = 0;
    bool operator==(const DCPen&) const = default;
};

struct DCBrush {
    bool hollow = false; // a null brush fills nothing
    ColorRef color = 0xFFFFFF;
    bool operator==(const DCBrush&) const = default;
};

enum : int { BK_TRANSPARENT = 1, BK_OPAQUE = 2 };

struct DCFont {
    std::string face = "Arial"; // Windows-1252 bytes
    int height = -12;           // negative: character height in pixels; positive: cell height
    int width = 0;              // 0: the face's own aspect
    int escapement = 0;         // tenths of a degree, counter-clockwise
    int weight = 400;           // 100..900, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 0;
    bool operator==(const DCFont&) const = default;
};

struct DCTextMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
};

// A device-independent bitmap held as 32-bit pixels 0x00rrggbb, top row first.
struct DCBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// A clip region as a set of non-overlapping rectangles.
class DCRegion {
public:
    DCRegion() = default;
    explicit DCRegion(const DCRect& rect);

    bool IsEmpty() const { return m_rects.empty(); }
    const std::vector<DCRect>& Rects() const { return m_rects; }
    DCRect BoundingBox() const;
    int Kind() const; // NULLREGION, SIMPLEREGION or COMPLEXREGION
    bool Contains(int x, int y) const;

    void Intersect(const DCRect& rect);
    void Intersect(const DCRegion& other);
    void Subtract(const DCRect& rect);
    void Subtract(const DCRegion& other);
    void Unite(const DCRect& rect);
    void Unite(const DCRegion& other);
    void Offset(int dx, int dy);

    bool operator==(const DCRegion& other) const; // same point set

private:
    std::vector<DCRect> m_rects;
};

// The drawing surface. Coordinates are device pixels after the viewport origin.
// Pixel rules are GDI's: a 1-pixel solid line draws its start pixel and not its end pixel;
// fills exclude the right and bottom edges.
class DeviceContext {
public:
    virtual ~DeviceContext() = default;

    // Objects and modes; each setter returns the previous value.
    virtual DCPen SelectPen(const DCPen& pen) = 0;
    virtual DCBrush SelectBrush(const DCBrush& brush) = 0;
    virtual DCFont SelectFont(const DCFont& font) = 0;
    virtual int SetROP2(int rop2) = 0;
    virtual int GetROP2() const = 0;
    virtual ColorRef SetTextColor(ColorRef color) = 0;
    virtual ColorRef SetBkColor(ColorRef color) = 0;
    virtual int SetBkMode(int mode) = 0;
    virtual DCPoint SetViewportOrg(int x, int y) = 0;
    virtual DCPoint GetViewportOrg() const = 0;
    virtual int SaveDC() = 0;
    virtual bool RestoreDC(int saved) = 0; // -1: the most recent

    // Clipping, in device coordinates before the viewport origin is applied.
    virtual int SelectClipRegion(const DCRegion* region) = 0; // null: no clipping
    virtual int IntersectClipRect(const DCRect& rect) = 0;
    virtual int ExcludeClipRect(const DCRect& rect) = 0;
    virtual int GetClipBox(DCRect& box) const = 0;

    // Lines and shapes with the current pen, brush and ROP2 mode.
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual DCPoint GetCurrentPosition() const = 0;
    virtual void Polyline(const DCPoint* points, int count) = 0;
    virtual void Polygon(const DCPoint* points, int count) = 0;
    virtual void Rectangle(const DCRect& rect) = 0;
    virtual void Ellipse(const DCRect& rect) = 0;
    virtual void FillRect(const DCRect& rect, const DCBrush& brush) = 0;
    virtual void InvertRect(const DCRect& rect) = 0;
    virtual ColorRef SetPixel(int x, int y, ColorRef color) = 0;
    virtual ColorRef GetPixel(int x, int y) const = 0; // 0xFFFFFFFF outside the surface

    // Text in Windows-1252 bytes with the selected font, colour and escapement.
    virtual void TextOut(int x, int y, std::string_view text) = 0;
    virtual DCSize GetTextExtent(std::string_view text) = 0;
    virtual DCTextMetrics GetTextMetrics() = 0;

    // Bitmaps.
    virtual void StretchDIBits(const DCRect& dest, const DCBitmap& bitmap, const DCRect& source,
                               std::uint32_t rop) = 0;
    virtual void BitBlt(int x, int y, int width, int height, DeviceContext& source, int sx, int sy,
                        std::uint32_t rop) = 0;
    // The surface's pixels where it has them (raster surfaces), else null.
    virtual const DCBitmap* GetSurface() const { return nullptr; }

    // Device capabilities.
    virtual DCSize GetDeviceSize() const = 0;    // pixels
    virtual DCSize GetPixelsPerInch() const = 0; // logical pixels per inch
    virtual bool IsPrinter() const { return false; }
    virtual bool HasPalette() const { return false; }
    virtual int GetBitsPerPixel() const { return 24; }
    // Colours the device shows: -1 for more than a palette holds (true colour).
    virtual int GetColorCount() const { return -1; }
    // The colour the device would show for c (palette flag dropped); true colour shows c.
    virtual ColorRef GetNearestColor(ColorRef c) const { return c & 0xFFFFFF; }

    // Palette hooks: an 8-bit device maps colours through the palette it realises.
    virtual void SelectPalette(const std::vector<ColorRef>& palette) { (void)palette; }
    virtual int RealizePalette() { return 0; }
};

// Makes the raster surfaces the core draws on (the views' screen and off-screen bitmaps,
// previews); the shell provides it, tests use the core's memory surface or a recorder.
class DeviceContextFactory {
public:
    virtual ~DeviceContextFactory() = default;
    virtual std::unique_ptr<DeviceContext> CreateRasterDC(int width, int height) = 0;
};

// The factory the core asks for raster surfaces; the default makes plain memory surfaces.
DeviceContextFactory& GetDeviceContextFactory();
void SetDeviceContextFactory(DeviceContextFactory* factory); // null restores the default
