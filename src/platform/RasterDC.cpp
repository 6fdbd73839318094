// The memory drawing surface: lines, shapes, fills, blits and clipping, by the old pixel rules.
#include "platform/RasterDC.h"

#include "platform/DeviceText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

// Draws in software into a block of 32-bit pixels held in memory. Drawing calls shift their
// coordinates by the viewport origin, cut the shape to m_clipBox and combine pixels through Rop2
// or BlitRop or write them directly. WalkLine steps along line segments; polygons and wide
// polylines gather their pixels in a PixelMask first. m_state is what SaveDC and RestoreDC copy.
// The effective clip is derived from m_state.clip and the surface size, so UpdateEffectiveClip
// must follow a change of either. Text is left to a separately installed renderer.
constexpr std::uint32_t kRgbMask = 0x00FFFFFF;
// Returned for a point that cannot be drawn or read. SetPixel masks its result to 24 bits, so a
// colour it has drawn cannot equal this.
constexpr ColorRef kInvalidColor = 0xFFFFFFFF;

// A palette-relative colour (high byte 2) draws as its RGB part on a true-colour surface.
std::uint32_t PenPixel(ColorRef c)
{
    return ColorRefToPixel(c & kRgbMask);
}

// d is the pixel already there, p the pen's. Modes that mix the two depend on how often a pixel is
// touched: d = 0x0000FF under XOR with p = 0xFFFFFF becomes 0xFFFF00, and a second pass brings
// 0x0000FF back. The shapes below therefore take care to draw a pixel once. An unknown mode leaves
// d as it is.
std::uint32_t Rop2(int rop, std::uint32_t d, std::uint32_t p)
{
    std::uint32_t r = d;
    switch (rop) {
    case R2_BLACK:
        r = 0;
        break;
    case R2_NOTMERGEPEN:
        r = ~(d | p);
        break;
    case R2_MASKNOTPEN:
        r = d & ~p;
        break;
    case R2_NOTCOPYPEN:
        r = ~p;
        break;
    case R2_MASKPENNOT:
        r = p & ~d;
        break;
    case R2_NOT:
        r = ~d;
        break;
    case R2_XORPEN:
        r = d ^ p;
        break;
    case R2_NOTMASKPEN:
        r = ~(d & p);
        break;
    case R2_MASKPEN:
        r = d & p;
        break;
    case R2_NOTXORPEN:
        r = ~(d ^ p);
        break;
    case R2_NOP:
        r = d;
        break;
    case R2_MERGENOTPEN:
        r = d | ~p;
        break;
    case R2_COPYPEN:
        r = p;
        break;
    case R2_MERGEPENNOT:
        r = p | ~d;
        break;
    case R2_MERGEPEN:
        r = d | p;
        break;
    case R2_WHITE:
        r = kRgbMask;
        break;
    default:
        r = d;
        break;
    }
    // The complements above also set the unused high byte: ~0x123456 is 0xFFEDCBA9, which the mask
    // turns into 0xEDCBA9.
    return r & kRgbMask;
}

// Must name the same codes for which BlitRop reads s. A code missing here would be combined with s
// = 0, because the blits then fetch no source pixel.
bool BlitNeedsSource(std::uint32_t rop)
{
    return rop == SRCCOPY || rop == SRCINVERT || rop == SRCAND || rop == SRCPAINT;
}

std::uint32_t BlitRop(std::uint32_t rop, std::uint32_t s, std::uint32_t d)
{
    switch (rop) {
    case SRCCOPY:
        return s & kRgbMask;
    case SRCINVERT:
        return (s ^ d) & kRgbMask;
    case SRCAND:
        return (s & d) & kRgbMask;
    case SRCPAINT:
        return (s | d) & kRgbMask;
    case DSTINVERT:
        return ~d & kRgbMask;
    case BLACKNESS:
        return 0;
    case WHITENESS:
        return kRgbMask;
    default:
        return d;
    }
}

DCRect Intersection(const DCRect& a, const DCRect& b)
{
    DCRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
    // Boxes that do not meet would give a right edge left of the left one. Returning a default box
    // keeps such widths out of the loops and out of PixelMask's size.
    return r.IsEmpty() ? DCRect{} : r;
}

DCRect Normalized(const DCRect& r)
{
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

DCRect Offset(const DCRect& r, DCPoint d)
{
    return {r.left + d.x, r.top + d.y, r.right + d.x, r.bottom + d.y};
}

DCRect Inflate(const DCRect& r, int by)
{
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    // Division truncates towards zero, which is wrong for negative fractions: -3 / 4 gives 0 with
    // remainder -3, and the correction makes it -1. An exact -8 / 4 stays -2.
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

int ClampToInt(std::int64_t v)
{
    // Half the int range leaves room to add a pen's reach later. Even a box between both limits
    // has a width that fits: 1073741823 + 1073741824 = 2147483647.
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min() / 2,
                                        std::numeric_limits<int>::max() / 2));
}

// Visits the Bresenham pixels of a line from `a` towards `b` (step 0 is `a`; the end pixel
// only when asked), limited to `bounds`; returns the number of steps of the whole line.
// Pixels are given in closed form (minor = round-half-up of the exact offset), so lines
// thousands of screens long cost only their visible part.
template <class Visit>
std::int64_t WalkLine(DCPoint a, DCPoint b, bool includeEnd, const DCRect& bounds, Visit&& visit)
{
    const std::int64_t dx = std::int64_t(b.x) - a.x;
    const std::int64_t dy = std::int64_t(b.y) - a.y;
    // The longer axis is the major one, with ties going to x. A step moves one pixel along it and
    // at most one along the other, so m never exceeds n.
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy);
    const std::int64_t m = xMajor ? std::llabs(dy) : std::llabs(dx);
    const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t major0 = xMajor ? a.x : a.y;
    const std::int64_t minor0 = xMajor ? a.y : a.x;
    const std::int64_t majorLo = xMajor ? bounds.left : bounds.top;
    const std::int64_t majorHi = (xMajor ? bounds.right : bounds.bottom) - 1;
    const std::int64_t minorLo = xMajor ? bounds.top : bounds.left;
    const std::int64_t minorHi = (xMajor ? bounds.bottom : bounds.right) - 1;
    // The length is returned even when nothing is visible, because callers advance their dash
    // phase by it.
    if (bounds.IsEmpty())
        return n;

    std::int64_t first = 0;
    // Leaving out the end pixel lets the next segment of a chain draw the shared point once. A
    // line of zero length has n = 0, so it visits one pixel with includeEnd and none without.
    std::int64_t last = includeEnd ? n : n - 1;
    // Solves for the steps whose major coordinate is within bounds. A line starting at x = -1000
    // and going right over a surface 800 wide begins at step 1000 and ends at 1799 at the latest.
    if (majorStep > 0) {
        first = std::max(first, majorLo - major0);
        last = std::min(last, majorHi - major0);
    } else {
        first = std::max(first, major0 - majorHi);
        last = std::min(last, major0 - majorLo);
    }
    // The minor offset q(i) is within 1 of i*m/n: narrow the range by it, with a margin.
    std::int64_t qLo = minorStep > 0 ? minorLo - minor0 : minor0 - minorHi;
    std::int64_t qHi = minorStep > 0 ? minorHi - minor0 : minor0 - minorLo;
    // The minor coordinate never changes here, so the line is either within bounds on that axis or
    // wholly outside; n / m below would divide by zero.
    if (m == 0) {
        if (qLo > 0 || qHi < 0)
            return n;
    } else {
        // Turns the allowed minor offsets back into steps, i = q * n / m. The margins absorb
        // rounding in the doubles; a range slightly too wide costs a few steps, one too narrow
        // would lose pixels. The clamp keeps the casts to 64 bits defined.
        const double scale = double(n) / double(m);
        const double limit = 4.0e18;
        const double lo = std::clamp(std::floor((double(qLo) - 1.0) * scale) - 1.0, -limit, limit);
        const double hi = std::clamp(std::ceil((double(qHi) + 1.0) * scale) + 1.0, -limit, limit);
        first = std::max(first, std::int64_t(lo));
        last = std::min(last, std::int64_t(hi));
    }
    if (first > last)
        return n;

    // q = floor((2*i*m + n) / (2*n)), kept as quotient and remainder while stepping.
    std::int64_t q = 0;
    std::int64_t r = 0;
    const std::int64_t den = 2 * std::max<std::int64_t>(n, 1);
    if (n > 0) {
        // Coordinate differences can approach 2^32, so 2 * first * m can pass 2^64 and needs 128
        // bits. For (0,0) to (5,2), den is 10 and the numerators 5, 9, 13, 17, 21, 25 give minor
        // offsets 0, 0, 1, 1, 2, 2.
        const __int128 num = __int128(2) * first * m + n;
        q = std::int64_t(num / den);
        r = std::int64_t(num % den);
    }
    for (std::int64_t i = first; i <= last; ++i) {
        const std::int64_t major = major0 + majorStep * i;
        const std::int64_t minor = minor0 + minorStep * q;
        const std::int64_t x = xMajor ? major : minor;
        const std::int64_t y = xMajor ? minor : major;
        // The step range was only estimated on the minor axis, so this exact test decides;
        // visitors may rely on pixels lying within bounds.
        if (x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom)
            visit(int(x), int(y), i);
        // Since m <= n, 2 * m is at most den, so a single carry is enough to keep r below den.
        r += 2 * m;
        if (r >= den) {
            r -= den;
            ++q;
        }
    }
    return n;
}

// Dash patterns of 1-pixel pens in pixels: on, off, on, off ...
const std::vector<int>& DashPattern(PenStyle style)
{
    static const std::vector<int> dash{18, 6};
    static const std::vector<int> dot{3, 3};
    static const std::vector<int> dashDot{9, 6, 3, 6};
    static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
    static const std::vector<int> none;
    switch (style) {
    case PenStyle::Dash:
        return dash;
    case PenStyle::Dot:
        return dot;
    case PenStyle::DashDot:
        return dashDot;
    case PenStyle::DashDotDot:
        return dashDotDot;
    default:
        return none;
    }
}

bool DashOn(const std::vector<int>& pattern, std::int64_t step)
{
    int total = 0;
    for (int len : pattern)
        total += len;
    // The pattern must not be empty, or total is zero. For DashDot, 9 6 3 6 with total 24, step 40
    // has phase 16; taking off 9 and 6 leaves 1, which falls in the third run, and runs with an
    // even index are on.
    int phase = int(step % total);
    for (size_t k = 0; k < pattern.size(); ++k) {
        if (phase < pattern[k])
            return k % 2 == 0;
        phase -= pattern[k];
    }
    return true;
}

int PatternLength(const std::vector<int>& pattern)
{
    int total = 0;
    for (int len : pattern)
        total += len;
    return total;
}

// Offsets of the pixels a round pen of `width` covers around its centre pixel.
std::vector<DCPoint> PenDisc(int width)
{
    std::vector<DCPoint> disc;
    const int lo = -(width / 2);
    // An even width has its centre between pixels, so the disc reaches one pixel further up and
    // left. Width 4 covers offsets -2 to 1 around -0.5 and loses its four corners, whose squared
    // distance 4.5 exceeds the squared radius 4.
    const double centre = lo + (width - 1) / 2.0;
    const double radius2 = (width / 2.0) * (width / 2.0);
    for (int oy = lo; oy < lo + width; ++oy)
        for (int ox = lo; ox < lo + width; ++ox) {
            const double ddx = ox - centre;
            const double ddy = oy - centre;
            if (ddx * ddx + ddy * ddy <= radius2)
                disc.push_back({ox, oy});
        }
    return disc;
}

bool InsideEllipse(const DCRect& r, int x, int y)
{
    const double rx = (std::int64_t(r.right) - r.left) / 2.0;
    const double ry = (std::int64_t(r.bottom) - r.top) / 2.0;
    // An inner ellipse that the pen has used up has no radius left. Answering false for it makes
    // the whole shape pen-coloured and avoids dividing by zero.
    if (rx <= 0 || ry <= 0)
        return false;
    // Tests the pixel's centre. In a 4 by 4 box at the origin, pixel (0,0) gives 0.5625 + 0.5625 =
    // 1.125 and is outside, while (1,0) gives 0.0625 + 0.5625 = 0.625 and is inside.
    const double ex = (x + 0.5 - (double(r.left) + rx)) / rx;
    const double ey = (y + 0.5 - (double(r.top) + ry)) / ry;
    return ex * ex + ey * ey <= 1.0;
}

// Not owned. While it is null, text draws nothing and measures as default sizes.
DeviceTextRenderer* g_textRenderer = nullptr;

class MemoryDCFactory : public DeviceContextFactory {
public:
    std::unique_ptr<DeviceContext> CreateRasterDC(int width, int height) override
    {
        return std::make_unique<RasterDC>(width, height);
    }
};

MemoryDCFactory g_memoryFactory;
// Not owned; null selects g_memoryFactory.
DeviceContextFactory* g_factory = nullptr;

} // namespace

DeviceTextRenderer* GetDeviceTextRenderer()
{
    return g_textRenderer;
}
void SetDeviceTextRenderer(DeviceTextRenderer* renderer)
{
    g_textRenderer = renderer;
}

DeviceContextFactory& GetDeviceContextFactory()
{
    return g_factory ? *g_factory : g_memoryFactory;
}
void SetDeviceContextFactory(DeviceContextFactory* factory)
{
    g_factory = factory;
}

// A set of pixels over a box, so a shape sets each pixel once whatever its pieces overlap.
class RasterDC::PixelMask {
public:
    explicit PixelMask(const DCRect& box)
        : m_box(box.IsEmpty() ? DCRect{} : box),
          m_bits(size_t(m_box.Width()) * size_t(m_box.Height()), 0)
    {
    }
    const DCRect& Box() const { return m_box; }
    void Set(int x, int y)
    {
        // Pixels outside the box are dropped silently, so pen discs can be stamped across the edge
        // without clipping them first.
        if (m_box.Contains(x, y))
            m_bits[Index(x, y)] = 1;
    }
    void Clear(int x, int y)
    {
        if (m_box.Contains(x, y))
            m_bits[Index(x, y)] = 0;
    }
    bool Get(int x, int y) const { return m_box.Contains(x, y) && m_bits[Index(x, y)]; }
    void Remove(const PixelMask& other)
    {
        // The two masks may have different boxes and row lengths, so the loop covers the shared
        // part and computes a start in each. Bits are 0 or 1, and flipping theirs clears mine
        // exactly where theirs is set.
        const DCRect r = Intersection(m_box, other.m_box);
        for (int y = r.top; y < r.bottom; ++y) {
            std::uint8_t* mine = &m_bits[Index(r.left, y)];
            const std::uint8_t* theirs = &other.m_bits[other.Index(r.left, y)];
            for (int i = 0; i < r.Width(); ++i)
                mine[i] &= std::uint8_t(theirs[i] ^ 1);
        }
    }
    // The bits of row y from the box's left edge; y must lie within the box.
    const std::uint8_t* Row(int y) const { return &m_bits[Index(m_box.left, y)]; }

private:
    size_t Index(int x, int y) const
    {
        return size_t(y - m_box.top) * size_t(m_box.Width()) + size_t(x - m_box.left);
    }
    // Must stay declared before m_bits: members are initialised in this order, and the size of
    // m_bits is taken from m_box.
    DCRect m_box;
    std::vector<std::uint8_t> m_bits;
};

RasterDC::RasterDC(int width, int height, ColorRef background, int pixelsPerInch)
    : m_pixelsPerInch(pixelsPerInch)
{
    // A negative size becomes an empty surface instead of a huge unsigned pixel count.
    m_surface.width = std::max(width, 0);
    m_surface.height = std::max(height, 0);
    m_surface.pixels.assign(size_t(m_surface.width) * size_t(m_surface.height),
                            PenPixel(background));
    // Comes last because the clip is built from the surface size set above.
    UpdateEffectiveClip();
}

void RasterDC::Clear(ColorRef color)
{
    std::fill(m_surface.pixels.begin(), m_surface.pixels.end(), PenPixel(color));
}

DCPen RasterDC::SelectPen(const DCPen& pen)
{
    // Returns the previous pen so the caller can put it back; the other setters of m_state do the
    // same with their values.
    return std::exchange(m_state.pen, pen);
}
DCBrush RasterDC::SelectBrush(const DCBrush& brush)
{
    return std::exchange(m_state.brush, brush);
}
DCFont RasterDC::SelectFont(const DCFont& font)
{
    return std::exchange(m_state.font, font);
}
int RasterDC::SetROP2(int rop2)
{
    return std::exchange(m_state.rop2, rop2);
}
ColorRef RasterDC::SetTextColor(ColorRef c)
{
    return std::exchange(m_state.textColor, c);
}
ColorRef RasterDC::SetBkColor(ColorRef c)
{
    return std::exchange(m_state.bkColor, c);
}
int RasterDC::SetBkMode(int mode)
{
    return std::exchange(m_state.bkMode, mode);
}

DCPoint RasterDC::SetViewportOrg(int x, int y)
{
    // The clip is held in device pixels and does not move with the origin, so it needs no update
    // here.
    return std::exchange(m_state.viewportOrg, DCPoint{x, y});
}

int RasterDC::SaveDC()
{
    m_saved.push_back(m_state);
    return int(m_saved.size());
}

bool RasterDC::RestoreDC(int saved)
{
    // A negative number counts back from the newest save: with three saved, -1 gives level 3 and
    // -3 gives level 1. SaveDC returns the level to pass as a positive number.
    const int level = saved < 0 ? int(m_saved.size()) + 1 + saved : saved;
    if (level < 1 || level > int(m_saved.size()))
        return false;
    m_state = m_saved[size_t(level - 1)];
    // Drops the restored level together with those saved after it, so a level can be restored
    // once.
    m_saved.resize(size_t(level - 1));
    UpdateEffectiveClip();
    return true;
}

// ---- clipping ----

void RasterDC::UpdateEffectiveClip()
{
    // Starting from the surface rectangle keeps the effective clip inside the pixel memory.
    // ApplyRop, FillRect and the blits index pixels on the strength of this and make no other
    // bounds test.
    m_effectiveClip = DCRegion(DCRect{0, 0, m_surface.width, m_surface.height});
    if (m_state.clip)
        m_effectiveClip.Intersect(*m_state.clip);
    m_clipBox = m_effectiveClip.BoundingBox();
    // When the region is not complex, the box test alone decides, which spares InClip a region
    // lookup per pixel.
    m_clipIsBox = m_effectiveClip.Kind() != COMPLEXREGION;
}

bool RasterDC::InClip(int x, int y) const
{
    if (!m_clipBox.Contains(x, y))
        return false;
    return m_clipIsBox || m_effectiveClip.Contains(x, y);
}

int RasterDC::SelectClipRegion(const DCRegion* region)
{
    if (region)
        m_state.clip = *region;
    else
        m_state.clip.reset();
    UpdateEffectiveClip();
    return m_effectiveClip.Kind();
}

int RasterDC::IntersectClipRect(const DCRect& rect)
{
    if (m_state.clip)
        m_state.clip->Intersect(rect);
    else
        m_state.clip = DCRegion(rect);
    UpdateEffectiveClip();
    return m_effectiveClip.Kind();
}

int RasterDC::ExcludeClipRect(const DCRect& rect)
{
    // Subtracting needs a region to start from, so the unset clip is first spelled out as the
    // whole surface.
    if (!m_state.clip)
        m_state.clip = DCRegion(DCRect{0, 0, m_surface.width, m_surface.height});
    m_state.clip->Subtract(rect);
    UpdateEffectiveClip();
    return m_effectiveClip.Kind();
}

int RasterDC::GetClipBox(DCRect& box) const
{
    box = m_clipBox;
    return m_effectiveClip.Kind();
}

// ---- pixels ----

void RasterDC::ApplyRop(int x, int y, std::uint32_t pixel, int rop)
{
    // This is the bounds check for the index below as well as the clip test.
    if (!InClip(x, y))
        return;
    std::uint32_t& d = m_surface.pixels[size_t(y) * size_t(m_surface.width) + size_t(x)];
    d = Rop2(rop, d, pixel);
}

void RasterDC::ApplyMask(const PixelMask& mask, std::uint32_t pixel, int rop)
{
    // Row by row over the part inside the clip box; whole-surface shapes pass here.
    const DCRect box = Intersection(mask.Box(), m_clipBox);
    for (int y = box.top; y < box.bottom; ++y) {
        // Aligns the mask's row with the clipped box: the mask may begin left of it, and bits is
        // then indexed from box.left.
        const std::uint8_t* bits = mask.Row(y) + (box.left - mask.Box().left);
        std::uint32_t* row = &m_surface.pixels[size_t(y) * size_t(m_surface.width)];
        for (int x = box.left; x < box.right; ++x) {
            if (bits[x - box.left] && (m_clipIsBox || m_effectiveClip.Contains(x, y)))
                row[x] = Rop2(rop, row[x], pixel);
        }
    }
}

ColorRef RasterDC::SetPixel(int x, int y, ColorRef color)
{
    const int dx = x + m_state.viewportOrg.x;
    const int dy = y + m_state.viewportOrg.y;
    if (!InClip(dx, dy))
        return kInvalidColor;
    // Copies the colour whatever mode SetROP2 has chosen.
    ApplyRop(dx, dy, PenPixel(color), R2_COPYPEN);
    return color & kRgbMask;
}

ColorRef RasterDC::GetPixel(int x, int y) const
{
    // Added in 64 bits, so a far-off point cannot wrap round onto the surface. The test is against
    // the surface and not the clip, so clipped-out pixels can still be read.
    const std::int64_t dx = std::int64_t(x) + m_state.viewportOrg.x;
    const std::int64_t dy = std::int64_t(y) + m_state.viewportOrg.y;
    if (dx < 0 || dy < 0 || dx >= m_surface.width || dy >= m_surface.height)
        return kInvalidColor;
    return PixelToColorRef(m_surface.pixels[size_t(dy) * size_t(m_surface.width) + size_t(dx)]);
}

// ---- lines ----

int RasterDC::PenWidth() const
{
    // Width 0 means a one-pixel pen, so the callers' tests for 1 send it down the thin path.
    return std::max(m_state.pen.width, 1);
}

void RasterDC::MoveTo(int x, int y)
{
    m_state.position = {x, y};
    // Dashes begin afresh after a move and then run on through the following LineTo calls.
    m_styleStep = 0;
}

void RasterDC::StrokeThin(DCPoint from, DCPoint to)
{
    const std::uint32_t pen = PenPixel(m_state.pen.color);
    const int rop = m_state.rop2;
    const std::vector<int>& pattern = DashPattern(m_state.pen.style);
    if (pattern.empty()) {
        WalkLine(from, to, false, m_clipBox,
                 [&](int x, int y, std::int64_t) { ApplyRop(x, y, pen, rop); });
        return;
    }
    const std::uint32_t bk = PenPixel(m_state.bkColor);
    const bool opaque = m_state.bkMode == BK_OPAQUE;
    // Taken before the walk, so the phase of a pixel is start plus its step on the whole line.
    // Clipping away the beginning does not shift the dashes.
    const int start = m_styleStep;
    const std::int64_t steps =
        WalkLine(from, to, false, m_clipBox, [&](int x, int y, std::int64_t i) {
            if (DashOn(pattern, start + i))
                ApplyRop(x, y, pen, rop);
            else if (opaque)
                ApplyRop(x, y, bk, rop);
        });
    // Kept modulo the pattern's length so it cannot grow without limit. Ten steps of a dotted pen,
    // 3 on and 3 off, leave 10 % 6 = 4, so the next line starts inside a gap.
    m_styleStep = int((start + steps) % PatternLength(pattern));
}

void RasterDC::StrokeWide(const DCPoint* devicePoints, int count, bool closed)
{
    const int width = PenWidth();
    const int reach = width / 2 + 1;
    // Extremes are kept in 64 bits, so adding the reach cannot overflow before ClampToInt.
    std::int64_t minX = devicePoints[0].x, maxX = minX, minY = devicePoints[0].y, maxY = minY;
    for (int i = 1; i < count; ++i) {
        minX = std::min<std::int64_t>(minX, devicePoints[i].x);
        maxX = std::max<std::int64_t>(maxX, devicePoints[i].x);
        minY = std::min<std::int64_t>(minY, devicePoints[i].y);
        maxY = std::max<std::int64_t>(maxY, devicePoints[i].y);
    }
    const DCRect shapeBox{ClampToInt(minX - reach), ClampToInt(minY - reach),
                          ClampToInt(maxX + reach + 1), ClampToInt(maxY + reach + 1)};
    const DCRect box = Intersection(shapeBox, m_clipBox);
    if (box.IsEmpty())
        return;
    const std::vector<DCPoint> disc = PenDisc(width);
    // A centre just outside the box still covers pixels inside it, so the walk needs bounds wider
    // by the pen's reach.
    const DCRect walkBounds = Inflate(box, reach);
    if (count == 2 && !closed) {
        // One segment is convex: a span per row covers it, without a mask over the box.
        std::vector<std::pair<int, int>> spans(size_t(box.Height()),
                                               {std::numeric_limits<int>::max(), 0});
        WalkLine(devicePoints[0], devicePoints[1], true, walkBounds,
                 [&](int x, int y, std::int64_t) {
                     for (const DCPoint& o : disc) {
                         const int py = y + o.y;
                         // The disc may stick out above or below the box, where spans has no
                         // entry.
                         if (py < box.top || py >= box.bottom)
                             continue;
                         auto& span = spans[size_t(py - box.top)];
                         span.first = std::min(span.first, x + o.x);
                         span.second = std::max(span.second, x + o.x + 1);
                     }
                 });
        const std::uint32_t pen = PenPixel(m_state.pen.color);
        for (int y = box.top; y < box.bottom; ++y) {
            // A row that no disc touched still holds the largest int and 0, so its loop does not
            // run. Others fill from their leftmost to their rightmost pixel, each drawn once.
            const auto& span = spans[size_t(y - box.top)];
            for (int x = std::max(span.first, box.left); x < std::min(span.second, box.right); ++x)
                ApplyRop(x, y, pen, m_state.rop2);
        }
        return;
    }
    // Discs overlap along a line and at corners. Gathering them in a mask first keeps XOR from
    // cancelling the overlaps.
    PixelMask mask(box);
    // closed adds the segment from the last point back to the first, which the modulo below
    // supplies.
    const int segments = closed ? count : count - 1;
    for (int s = 0; s < segments; ++s) {
        const DCPoint a = devicePoints[s];
        const DCPoint b = devicePoints[(s + 1) % count];
        WalkLine(a, b, true, walkBounds, [&](int x, int y, std::int64_t) {
            for (const DCPoint& o : disc)
                mask.Set(x + o.x, y + o.y);
        });
    }
    ApplyMask(mask, PenPixel(m_state.pen.color), m_state.rop2);
}

void RasterDC::LineTo(int x, int y)
{
    const DCPoint org = m_state.viewportOrg;
    const DCPoint from{m_state.position.x + org.x, m_state.position.y + org.y};
    const DCPoint to{x + org.x, y + org.y};
    // Stored without the viewport origin and before the pen test, so the position moves even when
    // nothing is drawn and a later origin applies to it.
    m_state.position = {x, y};
    if (!HasPen())
        return;
    if (PenWidth() == 1) {
        StrokeThin(from, to);
    } else {
        const DCPoint points[2] = {from, to};
        StrokeWide(points, 2, false);
    }
}

void RasterDC::Polyline(const DCPoint* points, int count)
{
    if (!points || count < 2 || !HasPen())
        return;
    const DCPoint org = m_state.viewportOrg;
    std::vector<DCPoint> device(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        device[size_t(i)] = {points[i].x + org.x, points[i].y + org.y};
    if (PenWidth() == 1) {
        // The pattern starts afresh, then runs on round the corners because StrokeThin carries
        // m_styleStep along. The thin path leaves out the very last point, while the wide one
        // covers it. The current position is neither used nor moved.
        m_styleStep = 0;
        for (int i = 0; i + 1 < count; ++i)
            StrokeThin(device[size_t(i)], device[size_t(i) + 1]);
    } else {
        StrokeWide(device.data(), count, false);
    }
}

// ---- shapes ----

void RasterDC::FillPolygonMask(const std::vector<DCPoint>& pts, PixelMask& mask) const
{
    const DCRect& box = mask.Box();
    const size_t count = pts.size();
    std::vector<double> crossings;
    for (int y = box.top; y < box.bottom; ++y) {
        // Vertices lie on whole numbers, so a scan line through pixel centres never passes exactly
        // through one, and a corner cannot be counted twice.
        const double yc = y + 0.5;
        crossings.clear();
        for (size_t i = 0; i < count; ++i) {
            const DCPoint a = pts[i];
            const DCPoint b = pts[(i + 1) % count];
            // A horizontal edge crosses no scan line, and the interpolation below would divide by
            // zero for it.
            if (a.y == b.y)
                continue;
            const double ya = a.y, yb = b.y;
            if ((yc >= ya && yc < yb) || (yc >= yb && yc < ya))
                crossings.push_back(a.x + (yc - ya) * (double(b.x) - a.x) / (yb - ya));
        }
        std::sort(crossings.begin(), crossings.end());
        // Alternate fill: inside between the 1st and 2nd crossing, the 3rd and 4th ...
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // The first pixel whose centre is at or beyond the crossing. Crossings at 2.0 and 5.0
            // give 2 and 5, so pixels 2 to 4 are set, and a polygon that shares the edge at 5
            // begins with pixel 5.
            const double fromX = std::ceil(crossings[k] - 0.5);
            const double toX = std::ceil(crossings[k + 1] - 0.5);
            // Limited to the box while still a double, because a crossing far away might not fit
            // an int.
            const int x0 = int(std::max<double>(fromX, box.left));
            const int x1 = int(std::min<double>(toX, box.right));
            for (int x = x0; x < x1; ++x)
                mask.Set(x, y);
        }
    }
}

void RasterDC::Polygon(const DCPoint* points, int count)
{
    if (!points || count < 2)
        return;
    const DCPoint org = m_state.viewportOrg;
    std::vector<DCPoint> device(static_cast<size_t>(count));
    std::int64_t minX = std::int64_t(points[0].x) + org.x, maxX = minX;
    std::int64_t minY = std::int64_t(points[0].y) + org.y, maxY = minY;
    for (int i = 0; i < count; ++i) {
        device[size_t(i)] = {points[i].x + org.x, points[i].y + org.y};
        minX = std::min<std::int64_t>(minX, device[size_t(i)].x);
        maxX = std::max<std::int64_t>(maxX, device[size_t(i)].x);
        minY = std::min<std::int64_t>(minY, device[size_t(i)].y);
        maxY = std::max<std::int64_t>(maxY, device[size_t(i)].y);
    }
    // Half the pen's width plus one pixel of margin, since the outline sticks out beyond the
    // points.
    const int reach = PenWidth() / 2 + 1;
    const DCRect box =
        Intersection(DCRect{ClampToInt(minX - reach), ClampToInt(minY - reach),
                            ClampToInt(maxX + reach + 1), ClampToInt(maxY + reach + 1)},
                     m_clipBox);
    if (box.IsEmpty())
        return;

    // Without a brush the mask has an empty box, so removing pen pixels from it and applying it do
    // nothing and the paths below need no further test.
    PixelMask fill(HasBrush() ? box : DCRect{});
    if (HasBrush())
        FillPolygonMask(device, fill);
    if (!HasPen()) {
        ApplyMask(fill, PenPixel(m_state.brush.color), m_state.rop2);
        return;
    }
    if (PenWidth() > 1) {
        // Pen pixels are drawn by the pen alone, so the fill leaves them out.
        PixelMask pen(box);
        const DCPoint* pts = device.data();
        const int width = PenWidth();
        const std::vector<DCPoint> disc = PenDisc(width);
        for (int s = 0; s < count; ++s)
            WalkLine(pts[s], pts[(s + 1) % count], true, Inflate(box, reach),
                     [&](int x, int y, std::int64_t) {
                         for (const DCPoint& o : disc)
                             pen.Set(x + o.x, y + o.y);
                     });
        fill.Remove(pen);
        ApplyMask(fill, PenPixel(m_state.brush.color), m_state.rop2);
        ApplyMask(pen, PenPixel(m_state.pen.color), m_state.rop2);
        return;
    }
    PixelMask on(box);
    PixelMask off(box);
    const std::vector<int>& pattern = DashPattern(m_state.pen.style);
    // Each edge starts where the last one stopped in the pattern, so dashes run round the whole
    // outline. The end pixel is left out because the next edge begins there.
    std::int64_t step = 0;
    for (int s = 0; s < count; ++s) {
        const std::int64_t start = step;
        step += WalkLine(device[size_t(s)], device[size_t(s + 1) % size_t(count)], false, box,
                         [&](int x, int y, std::int64_t i) {
                             if (pattern.empty() || DashOn(pattern, start + i))
                                 on.Set(x, y);
                             else
                                 off.Set(x, y);
                         });
    }
    fill.Remove(on);
    // Gaps are taken from the fill as well, so with a transparent background they show what was
    // there before and not the brush.
    fill.Remove(off);
    ApplyMask(fill, PenPixel(m_state.brush.color), m_state.rop2);
    if (m_state.bkMode == BK_OPAQUE)
        ApplyMask(off, PenPixel(m_state.bkColor), m_state.rop2);
    // An outline that crosses itself can have a pixel in both masks. Dashes are applied last, so a
    // copying pen wins there.
    ApplyMask(on, PenPixel(m_state.pen.color), m_state.rop2);
}

void RasterDC::Rectangle(const DCRect& rect)
{
    DCRect r = Offset(Normalized(rect), m_state.viewportOrg);
    const int rop = m_state.rop2;
    if (!HasPen()) {
        // Without a pen the shape loses its last column and row: a 10 by 10 rectangle fills 9 by 9
        // pixels.
        r.right -= 1;
        r.bottom -= 1;
        const DCRect box = Intersection(r, m_clipBox);
        if (!HasBrush() || box.IsEmpty())
            return;
        const std::uint32_t brush = PenPixel(m_state.brush.color);
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                ApplyRop(x, y, brush, rop);
        return;
    }
    const DCRect box = Intersection(r, m_clipBox);
    if (box.IsEmpty())
        return;
    const int width = PenWidth();
    const DCRect inner{r.left + width, r.top + width, r.right - width, r.bottom - width};
    const std::uint32_t pen = PenPixel(m_state.pen.color);
    const std::uint32_t brush = PenPixel(m_state.brush.color);
    // Only one-pixel pens are dashed; a wider pen gets the empty pattern and so a solid frame.
    const std::vector<int>& pattern =
        width == 1 ? DashPattern(m_state.pen.style) : DashPattern(PenStyle::Solid);
    if (pattern.empty()) {
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                // Each pixel is either frame or inside, so the loop draws it once and needs no
                // mask.
                if (inner.Contains(x, y)) {
                    if (HasBrush())
                        ApplyRop(x, y, brush, rop);
                } else {
                    ApplyRop(x, y, pen, rop);
                }
            }
        return;
    }
    // A dashed frame runs clockwise from the top left corner, each corner once.
    PixelMask on(box);
    PixelMask off(box);
    const DCPoint corners[4] = {
        {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    std::int64_t step = 0;
    for (int s = 0; s < 4; ++s) {
        const std::int64_t start = step;
        // Each edge leaves its end corner to the next one. A 4 by 3 rectangle takes 3 + 2 + 3 + 2
        // = 10 steps, exactly its 10 border pixels.
        step += WalkLine(corners[s], corners[(s + 1) % 4], false, box,
                         [&](int x, int y, std::int64_t i) {
                             if (DashOn(pattern, start + i))
                                 on.Set(x, y);
                             else
                                 off.Set(x, y);
                         });
    }
    if (HasBrush()) {
        // The fill stays within the frame, so transparent gaps in the dashes keep the old
        // background.
        const DCRect fillBox = Intersection(inner, box);
        for (int y = fillBox.top; y < fillBox.bottom; ++y)
            for (int x = fillBox.left; x < fillBox.right; ++x)
                ApplyRop(x, y, brush, rop);
    }
    if (m_state.bkMode == BK_OPAQUE)
        ApplyMask(off, PenPixel(m_state.bkColor), rop);
    ApplyMask(on, pen, rop);
}

void RasterDC::Ellipse(const DCRect& rect)
{
    DCRect r = Offset(Normalized(rect), m_state.viewportOrg);
    const int rop = m_state.rop2;
    const std::uint32_t pen = PenPixel(m_state.pen.color);
    const std::uint32_t brush = PenPixel(m_state.brush.color);
    if (!HasPen()) {
        r.right -= 1;
        r.bottom -= 1;
    }
    const DCRect box = Intersection(r, m_clipBox);
    if (box.IsEmpty())
        return;
    // Zero marks the case without a pen, where the whole ellipse goes to the brush. With a pen the
    // outline is a solid ring whatever the pen's style.
    const int width = HasPen() ? PenWidth() : 0;
    const DCRect inner{r.left + width, r.top + width, r.right - width, r.bottom - width};
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            if (!InsideEllipse(r, x, y))
                continue;
            // The pen's ring is what lies in the outer ellipse but not in the inner one. Comparing
            // the two per pixel draws each once.
            if (width == 0 || InsideEllipse(inner, x, y)) {
                if (HasBrush())
                    ApplyRop(x, y, brush, rop);
            } else {
                ApplyRop(x, y, pen, rop);
            }
        }
}

void RasterDC::FillRect(const DCRect& rect, const DCBrush& brush)
{
    if (brush.hollow)
        return;
    const DCRect r = Offset(rect, m_state.viewportOrg);
    const std::uint32_t pixel = PenPixel(brush.color);
    // Going through the clip's own rectangles replaces a test per pixel with whole-row fills. The
    // brush colour is copied in, regardless of SetROP2.
    for (const DCRect& clip : m_effectiveClip.Rects()) {
        const DCRect part = Intersection(r, clip);
        for (int y = part.top; y < part.bottom; ++y)
            std::fill_n(m_surface.pixels.begin() +
                            std::ptrdiff_t(size_t(y) * size_t(m_surface.width) + size_t(part.left)),
                        part.Width(), pixel);
    }
}

void RasterDC::InvertRect(const DCRect& rect)
{
    const DCRect r = Offset(rect, m_state.viewportOrg);
    // Relies on the clip's rectangles not overlapping: a pixel inverted twice would be back at its
    // old value.
    for (const DCRect& clip : m_effectiveClip.Rects()) {
        const DCRect part = Intersection(r, clip);
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x) {
                std::uint32_t& d =
                    m_surface.pixels[size_t(y) * size_t(m_surface.width) + size_t(x)];
                d = ~d & kRgbMask;
            }
    }
}

// ---- text ----

void RasterDC::TextOut(int x, int y, std::string_view text)
{
    DeviceTextRenderer* renderer = GetDeviceTextRenderer();
    if (!renderer || text.empty())
        return;
    const DCPoint origin{x + m_state.viewportOrg.x, y + m_state.viewportOrg.y};
    if (m_state.bkMode == BK_OPAQUE) {
        // The background box turns with the text.
        const DCSize size = renderer->MeasureText(m_state.font, text);
        // escapement is in tenths of a degree, anticlockwise. y grows downwards on the surface,
        // hence the minus sign of the sine. At 900 the text direction is (0,-1), straight up, and
        // the direction down through its lines is (1,0), to the right.
        const double angle = m_state.font.escapement / 10.0 * 3.14159265358979323846 / 180.0;
        const double ux = std::cos(angle), uy = -std::sin(angle);
        const double vx = -uy, vy = ux;
        auto corner = [&](double along, double down) {
            return DCPoint{int(std::lround(origin.x + along * ux + down * vx)),
                           int(std::lround(origin.y + along * uy + down * vy))};
        };
        const std::vector<DCPoint> box{corner(0, 0), corner(size.cx, 0), corner(size.cx, size.cy),
                                       corner(0, size.cy)};
        int minX = box[0].x, maxX = minX, minY = box[0].y, maxY = minY;
        for (const DCPoint& p : box) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        // The corners are pixels and the box is half-open, hence the extra 1 on the right and
        // bottom.
        PixelMask mask(Intersection(DCRect{minX, minY, maxX + 1, maxY + 1}, m_clipBox));
        FillPolygonMask(box, mask);
        // The background box is always copied, even when SetROP2 has chosen a mixing mode.
        ApplyMask(mask, PenPixel(m_state.bkColor), R2_COPYPEN);
    }
    // The renderer writes straight into the surface, so it receives the effective clip and a point
    // already in device pixels.
    renderer->RenderText(m_surface, origin, m_state.font, text, m_state.textColor & kRgbMask,
                         m_effectiveClip);
}

DCSize RasterDC::GetTextExtent(std::string_view text)
{
    DeviceTextRenderer* renderer = GetDeviceTextRenderer();
    return renderer ? renderer->MeasureText(m_state.font, text) : DCSize{};
}

DCTextMetrics RasterDC::GetTextMetrics()
{
    DeviceTextRenderer* renderer = GetDeviceTextRenderer();
    return renderer ? renderer->GetMetrics(m_state.font) : DCTextMetrics{};
}

// ---- bitmaps ----

void RasterDC::StretchDIBits(const DCRect& dest, const DCBitmap& bitmap, const DCRect& source,
                             std::uint32_t rop)
{
    // These sizes keep their sign: a reversed destination or source rectangle mirrors the picture,
    // so only zero is turned away.
    const std::int64_t dw = std::int64_t(dest.right) - dest.left;
    const std::int64_t dh = std::int64_t(dest.bottom) - dest.top;
    const std::int64_t sw = std::int64_t(source.right) - source.left;
    const std::int64_t sh = std::int64_t(source.bottom) - source.top;
    if (dw == 0 || dh == 0)
        return;
    const bool needsSource = BlitNeedsSource(rop);
    if (needsSource) {
        if (sw == 0 || sh == 0 || bitmap.width <= 0 || bitmap.height <= 0)
            return;
        // Never trust the pixel count to match the size.
        if (bitmap.pixels.size() < size_t(bitmap.width) * size_t(bitmap.height))
            return;
    }
    const DCPoint org = m_state.viewportOrg;
    const DCRect area = Intersection(Offset(Normalized(dest), org), m_clipBox);
    const std::int64_t destLeft = std::int64_t(dest.left) + org.x;
    const std::int64_t destTop = std::int64_t(dest.top) + org.y;
    for (int y = area.top; y < area.bottom; ++y) {
        // Maps the centre of the destination row to a source row. Two rows stretched over four
        // give 2/8, 6/8, 10/8 and 14/8, that is rows 0, 0, 1, 1. With dest.top = 4 and dest.bottom
        // = 0, row 3 gives -2 / -8, source row 0, and row 0 gives -14 / -8, source row 1: the
        // picture is flipped.
        const std::int64_t sy = source.top + FloorDiv((2 * (y - destTop) + 1) * sh, 2 * dh);
        // A source rectangle may reach past the bitmap; the destination keeps its pixels there.
        if (needsSource && (sy < 0 || sy >= bitmap.height))
            continue;
        for (int x = area.left; x < area.right; ++x) {
            if (!InClip(x, y))
                continue;
            std::uint32_t s = 0;
            if (needsSource) {
                const std::int64_t sx =
                    source.left + FloorDiv((2 * (x - destLeft) + 1) * sw, 2 * dw);
                if (sx < 0 || sx >= bitmap.width)
                    continue;
                s = bitmap.pixels[size_t(sy) * size_t(bitmap.width) + size_t(sx)];
            }
            std::uint32_t& d = m_surface.pixels[size_t(y) * size_t(m_surface.width) + size_t(x)];
            d = BlitRop(rop, s, d);
        }
    }
}

void RasterDC::BitBlt(int x, int y, int width, int height, DeviceContext& source, int sx, int sy,
                      std::uint32_t rop)
{
    // Unlike StretchDIBits, a negative size draws nothing here and does not mirror.
    if (width <= 0 || height <= 0)
        return;
    const bool needsSource = BlitNeedsSource(rop);
    const DCBitmap* src = source.GetSurface();
    // A source without a surface still serves for codes such as BLACKNESS that read no source.
    if (needsSource && !src)
        return;
    const DCPoint org = m_state.viewportOrg;
    const DCRect area = Intersection(
        DCRect{x + org.x, y + org.y, x + org.x + width, y + org.y + height}, m_clipBox);
    if (area.IsEmpty())
        return;
    const DCPoint srcOrg = source.GetViewportOrg();
    // Added to a destination pixel, these give its source pixel, with both viewport origins
    // counted in. For x = 10 and sx = 3 with origins at zero the shift is -7, so pixel 10 reads 3.
    const std::int64_t shiftX = std::int64_t(sx) + srcOrg.x - (std::int64_t(x) + org.x);
    const std::int64_t shiftY = std::int64_t(sy) + srcOrg.y - (std::int64_t(y) + org.y);
    // Take the source block first: the source may be this very surface.
    std::vector<std::int64_t> block;
    if (needsSource) {
        // Entries are 64 bits wide so that -1 can mark a pixel without a source: no 32-bit pixel
        // value can be mistaken for it.
        block.assign(size_t(area.Width()) * size_t(area.Height()), -1);
        for (int yy = area.top; yy < area.bottom; ++yy)
            for (int xx = area.left; xx < area.right; ++xx) {
                const std::int64_t px = xx + shiftX;
                const std::int64_t py = yy + shiftY;
                if (px < 0 || py < 0 || px >= src->width || py >= src->height)
                    continue;
                const size_t index = size_t(py) * size_t(src->width) + size_t(px);
                // Guards against a surface that holds fewer pixels than its size promises; the
                // entry then stays -1.
                if (index < src->pixels.size())
                    block[size_t(yy - area.top) * size_t(area.Width()) + size_t(xx - area.left)] =
                        src->pixels[index];
            }
    }
    for (int yy = area.top; yy < area.bottom; ++yy)
        for (int xx = area.left; xx < area.right; ++xx) {
            if (!InClip(xx, yy))
                continue;
            std::uint32_t s = 0;
            if (needsSource) {
                const std::int64_t v =
                    block[size_t(yy - area.top) * size_t(area.Width()) + size_t(xx - area.left)];
                // Nothing was read for this pixel, so the destination keeps what it has.
                if (v < 0)
                    continue;
                s = std::uint32_t(v);
            }
            std::uint32_t& d = m_surface.pixels[size_t(yy) * size_t(m_surface.width) + size_t(xx)];
            d = BlitRop(rop, s, d);
        }
}
