// Pixel rules of the memory surface: lines, modes, clipping, fills, shapes and blits.
#include "platform/RasterDC.h"

#include "platform/DeviceText.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

// Small surfaces are drawn on and then read back pixel by pixel, since the rules at stake concern
// single pixels: which end of a line is left out, which edges a fill leaves out, and what
// overlapping strokes do under XOR. Marked turns a surface into a set of changed coordinates,
// which is compared with Box or with a literal set. A new surface is white unless a colour is
// given, and its pen starts as a thin black line. Text goes through a global renderer that a test
// has to install and take away again.
constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kBlack = 0x000000;
constexpr ColorRef kRed = MakeRgb(255, 0, 0);

using PixelSet = std::set<std::pair<int, int>>;

// The surface pixels that differ from `background`.
PixelSet Marked(const RasterDC& dc, ColorRef background = kWhite)
{
    // The surface is read directly, so neither the clip nor the viewport origin of the context
    // affects the result. Pixels are stored row by row in a channel order other than ColorRef's,
    // hence the conversion before comparing.
    PixelSet set;
    const DCBitmap& surface = *dc.GetSurface();
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x)
            if (surface.pixels[size_t(y * surface.width + x)] != ColorRefToPixel(background))
                set.insert({x, y});
    return set;
}

// Right and bottom are excluded, as in the rectangles passed to the context: Box(2, 3, 7, 6) holds
// 5 by 3, or 15, pixels.
PixelSet Box(int left, int top, int right, int bottom)
{
    PixelSet set;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            set.insert({x, y});
    return set;
}

// A pattern of distinct colours, so a mode that loses a bit shows.
void PaintPattern(RasterDC& dc)
{
    const DCSize size = dc.GetDeviceSize();
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            dc.SetPixel(x, y, MakeRgb(x * 37 + y, y * 53 + 7, (x ^ y) * 11));
}

struct LineCase {
    const char* name;
    DCPoint from;
    DCPoint to;
};

// Most directions appear with their reverse, because the excluded end pixel changes sides when a
// line is drawn backwards.
const LineCase kLines[] = {
    {"horizontal right", {2, 5}, {12, 5}},
    {"horizontal left", {12, 5}, {2, 5}},
    {"vertical down", {7, 1}, {7, 14}},
    {"vertical up", {7, 14}, {7, 1}},
    {"diagonal", {1, 1}, {10, 10}},
    {"diagonal up left", {10, 10}, {1, 1}},
    {"shallow", {0, 3}, {15, 8}},
    {"shallow negative", {15, 8}, {0, 3}},
    {"steep", {3, 0}, {8, 15}},
    {"steep negative", {8, 15}, {3, 0}},
    {"steep up right", {2, 14}, {6, 1}},
    {"one step", {4, 4}, {5, 4}},
};

TEST(RasterDCLines, StartPixelDrawnEndPixelNot)
{
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.name);
        RasterDC dc(16, 16);
        dc.SelectPen({PenStyle::Solid, 1, kBlack});
        dc.MoveTo(c.from.x, c.from.y);
        dc.LineTo(c.to.x, c.to.y);
        EXPECT_EQ(dc.GetPixel(c.from.x, c.from.y), kBlack);
        EXPECT_EQ(dc.GetPixel(c.to.x, c.to.y), kWhite);
        // One pixel per step of the major axis, and the pen ends at the end point.
        const int steps = std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y));
        // The shallow line from (0,3) to (15,8) takes 15 steps across and 5 down, so it must mark
        // 15 pixels.
        EXPECT_EQ(int(Marked(dc).size()), steps);
        EXPECT_EQ(dc.GetCurrentPosition(), c.to);
    }
}

TEST(RasterDCLines, ExactBresenhamPixels)
{
    RasterDC dc(8, 4);
    dc.MoveTo(0, 0);
    dc.LineTo(6, 2);
    // The slope is 1/3, and y is rounded to the nearest row: 0.33 at x = 1 stays at 0, 0.67 at x =
    // 2 becomes 1, and 1.67 at x = 5 becomes 2. The end point (6,2) is left out.
    EXPECT_EQ(Marked(dc), (PixelSet{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}));
}

TEST(RasterDCLines, ChainOfLinesSetsEachPixelOnceUnderXor)
{
    RasterDC dc(20, 20);
    dc.SetROP2(R2_XORPEN);
    dc.SelectPen({PenStyle::Solid, 1, kWhite});
    // The path returns to its start. As a line leaves out its end pixel, a corner is set only by
    // the line that starts there; setting it twice would turn it white again.
    const DCPoint path[] = {{2, 2}, {15, 4}, {12, 17}, {3, 12}, {2, 2}};
    dc.MoveTo(path[0].x, path[0].y);
    for (int i = 1; i < 5; ++i)
        dc.LineTo(path[i].x, path[i].y);
    // White XOR white is black: every vertex drawn exactly once shows as black.
    for (const DCPoint& p : path)
        EXPECT_EQ(dc.GetPixel(p.x, p.y), kBlack);
    RasterDC poly(20, 20);
    poly.SetROP2(R2_XORPEN);
    poly.SelectPen({PenStyle::Solid, 1, kWhite});
    poly.Polyline(path, 5);
    // Polyline must mark the same pixels as the chain of separate LineTo calls.
    EXPECT_EQ(Marked(poly), Marked(dc));
}

TEST(RasterDCLines, LongLinesFarOutsideAreClippedExactly)
{
    // Same slope, one starting far away: the visible pixels must agree with a short line.
    RasterDC shortLine(32, 32);
    shortLine.MoveTo(0, 0);
    shortLine.LineTo(31, 31);
    RasterDC longLine(32, 32);
    // The line spans 200 million steps. Arithmetic that multiplies such lengths in 32 bits would
    // overflow, and clipping must not shift the visible part.
    longLine.MoveTo(-100000000, -100000000);
    longLine.LineTo(100000000, 100000000);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(longLine.GetPixel(i, i), kBlack) << i;
    // The end point lies far outside, so all 32 diagonal pixels show; the short line ends at
    // (31,31) and loses that one.
    EXPECT_EQ(Marked(longLine).size(), 32u);
    EXPECT_EQ(Marked(shortLine).size(), 31u);
}

TEST(RasterDCLines, DashedPenAndOpaqueGaps)
{
    RasterDC dc(40, 3);
    dc.SelectPen({PenStyle::Dot, 1, kBlack});
    dc.SetBkMode(BK_TRANSPARENT);
    dc.MoveTo(0, 1);
    dc.LineTo(12, 1);
    // The dot pattern is three pixels on and three off, so x % 6 below 3 is drawn. With a
    // transparent background the gaps keep the white surface.
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(dc.GetPixel(x, 1), (x % 6) < 3 ? kBlack : kWhite) << x;
    // The pattern carries on to the next LineTo.
    dc.LineTo(16, 1);
    EXPECT_EQ(dc.GetPixel(12, 1), kBlack);
    EXPECT_EQ(dc.GetPixel(15, 1), kWhite);

    RasterDC opaque(40, 3);
    opaque.SelectPen({PenStyle::Dash, 1, kBlack});
    opaque.SetBkMode(BK_OPAQUE);
    opaque.SetBkColor(kRed);
    opaque.MoveTo(0, 0);
    opaque.LineTo(30, 0);
    // A dash is 18 pixels long with a gap of 6: x = 0 to 17 is pen, 18 to 23 is gap, and 24 starts
    // the next dash. In opaque mode the gap is painted in the background colour.
    EXPECT_EQ(opaque.GetPixel(17, 0), kBlack);
    EXPECT_EQ(opaque.GetPixel(18, 0), kRed);
    EXPECT_EQ(opaque.GetPixel(23, 0), kRed);
    EXPECT_EQ(opaque.GetPixel(24, 0), kBlack);
}

TEST(RasterDCLines, WidePenIsRoundAndXorsEachPixelOnce)
{
    RasterDC dc(30, 30);
    dc.SelectPen({PenStyle::Solid, 5, kWhite});
    dc.SetROP2(R2_XORPEN);
    const DCPoint zigzag[] = {{5, 5}, {20, 6}, {8, 20}, {22, 24}};
    dc.Polyline(zigzag, 4);
    // Overlaps at the joins would XOR back to white; a single XOR makes black.
    const PixelSet once = Marked(dc);
    for (const auto& [x, y] : once)
        EXPECT_EQ(dc.GetPixel(x, y), kBlack);
    EXPECT_TRUE(once.count({20, 6}) && once.count({22, 24})); // round caps reach the ends
    // The cap is centred on (5,5). The pixel (3,3) is about 2.83 away, beyond the radius of 2.5,
    // while a square end of width 5 would cover it.
    EXPECT_FALSE(once.count({3, 3}));                         // a round cap, not a square
    // The same stroke again removes the first one, which also leaves a white surface for the part
    // below.
    dc.Polyline(zigzag, 4);
    EXPECT_TRUE(Marked(dc).empty());

    // A single wide LineTo: each pixel once, a round cap on both ends.
    for (int pass = 0; pass < 2; ++pass) {
        // LineTo moves the current position, so the second pass has to set the start again to
        // cover the same pixels.
        dc.MoveTo(4, 25);
        dc.LineTo(26, 3);
        if (pass == 0) {
            EXPECT_EQ(dc.GetPixel(4, 25), kBlack);
            // Unlike a thin line, a wide one covers its end point, because the round cap reaches
            // over it.
            EXPECT_EQ(dc.GetPixel(26, 3), kBlack);
            EXPECT_EQ(dc.GetPixel(15, 14), kBlack);
        }
    }
    EXPECT_TRUE(Marked(dc).empty());
}

TEST(RasterDCModes, XorTwiceRestoresEveryPixel)
{
    const int modes[] = {R2_XORPEN, R2_NOTXORPEN};
    const ColorRef pens[] = {kWhite, kRed, MakeRgb(0x12, 0x34, 0x56), kBlack};
    for (int mode : modes)
        for (ColorRef pen : pens) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " pen " << pen);
            RasterDC dc(24, 24);
            PaintPattern(dc);
            // This is a copy of the bitmap; a reference would follow the drawing and make the
            // comparison meaningless.
            const DCBitmap before = *dc.GetSurface();
            dc.SetROP2(mode);
            dc.SelectPen({PenStyle::Solid, 1, pen});
            dc.SelectBrush({false, pen});
            // Both operations undo themselves: with d on the surface and p in the pen, ~(d ^ p)
            // applied twice gives d again. This holds only if both passes touch the same pixels
            // equally often, fills and outlines included.
            for (int pass = 0; pass < 2; ++pass) {
                dc.MoveTo(1, 2);
                dc.LineTo(22, 19);
                dc.LineTo(3, 21);
                dc.Rectangle({4, 4, 15, 12});
                const DCPoint tri[] = {{2, 20}, {12, 1}, {21, 22}};
                dc.Polygon(tri, 3);
                dc.Ellipse({6, 6, 20, 17});
            }
            EXPECT_EQ(dc.GetSurface()->pixels, before.pixels);
        }
}

TEST(RasterDCModes, AllSixteenModesOnTwentyFourBits)
{
    // In each channel the bits of the two colours form all four combinations of 0 and 1. For red,
    // 0xC3 and 0x99 already give 11, 10, 00 and 01 in their upper four bits. The sixteen modes
    // differ only in their answers to these four, so confusing two modes would show.
    const ColorRef dest = MakeRgb(0xC3, 0x5A, 0x0F);
    const ColorRef pen = MakeRgb(0x99, 0xF0, 0x33);
    // The complements below also set the top eight bits, so the expected value is cut to 24 bits
    // with m before comparing.
    const std::uint32_t d = dest, p = pen, m = 0xFFFFFF;
    const std::pair<int, std::uint32_t> cases[] = {
        {R2_BLACK, 0},
        {R2_NOTMERGEPEN, ~(d | p)},
        {R2_MASKNOTPEN, d & ~p},
        {R2_NOTCOPYPEN, ~p},
        {R2_MASKPENNOT, p & ~d},
        {R2_NOT, ~d},
        {R2_XORPEN, d ^ p},
        {R2_NOTMASKPEN, ~(d & p)},
        {R2_MASKPEN, d & p},
        {R2_NOTXORPEN, ~(d ^ p)},
        {R2_NOP, d},
        {R2_MERGENOTPEN, d | ~p},
        {R2_COPYPEN, p},
        {R2_MERGEPENNOT, p | ~d},
        {R2_MERGEPEN, d | p},
        {R2_WHITE, m},
    };
    for (const auto& [mode, expected] : cases) {
        RasterDC dc(4, 1, dest);
        dc.SetROP2(mode);
        dc.SelectPen({PenStyle::Solid, 1, pen});
        dc.MoveTo(0, 0);
        dc.LineTo(3, 0);
        EXPECT_EQ(dc.GetPixel(1, 0), expected & m) << "mode " << mode;
        // The end pixel keeps the surface colour in all the modes, even those that ignore the
        // destination.
        EXPECT_EQ(dc.GetPixel(3, 0), dest) << "mode " << mode;
    }
}

TEST(RasterDCModes, NotXorWithBlackInvertsAndRopNotIgnoresPen)
{
    RasterDC dc(8, 2);
    dc.SetPixel(1, 0, kRed);
    dc.SetROP2(R2_NOTXORPEN);
    dc.SelectPen({PenStyle::Solid, 1, kBlack});
    dc.MoveTo(0, 0);
    // With a black pen this mode computes ~(d ^ 0), which is the plain inverse of the surface.
    dc.LineTo(3, 0);
    EXPECT_EQ(dc.GetPixel(0, 0), kBlack);               // white -> black
    EXPECT_EQ(dc.GetPixel(1, 0), MakeRgb(0, 255, 255)); // red -> cyan
    dc.SetROP2(R2_NOT);
    dc.SelectPen({PenStyle::Solid, 1, kRed});
    dc.MoveTo(0, 1);
    dc.LineTo(2, 1);
    EXPECT_EQ(dc.GetPixel(0, 1), kBlack);
    EXPECT_EQ(dc.GetPixel(2, 1), kWhite);
    // A palette-relative pen draws as its RGB part.
    dc.SetROP2(R2_COPYPEN);
    dc.SelectPen({PenStyle::Solid, 1, 0x02000000 | kRed});
    dc.MoveTo(4, 1);
    dc.LineTo(5, 1);
    EXPECT_EQ(dc.GetPixel(4, 1), kRed);
}

TEST(RasterDCClip, IntersectExcludeSelectAndKinds)
{
    RasterDC dc(20, 20);
    DCRect box;
    // The call returns the kind of region and writes the bounding box into its argument.
    EXPECT_EQ(dc.GetClipBox(box), SIMPLEREGION);
    EXPECT_EQ(box, (DCRect{0, 0, 20, 20}));

    EXPECT_EQ(dc.IntersectClipRect({2, 2, 12, 12}), SIMPLEREGION);
    // A hole makes the region complex but leaves its bounding box as it was, so the box alone does
    // not tell what is visible.
    EXPECT_EQ(dc.ExcludeClipRect({5, 5, 8, 8}), COMPLEXREGION);
    EXPECT_EQ(dc.GetClipBox(box), COMPLEXREGION);
    EXPECT_EQ(box, (DCRect{2, 2, 12, 12}));
    // The fill covers the whole surface, yet only the clip's 100 pixels less the 9 of the hole may
    // change.
    dc.FillRect({0, 0, 20, 20}, {false, kBlack});
    PixelSet expected = Box(2, 2, 12, 12);
    for (const auto& p : Box(5, 5, 8, 8))
        expected.erase(p);
    EXPECT_EQ(Marked(dc), expected);

    // Lines, pixels and shapes all stay inside.
    RasterDC lines(20, 20);
    lines.IntersectClipRect({2, 2, 12, 12});
    // This strip runs over the full height and splits the clip into columns 2 to 4 and 8 to 11.
    lines.ExcludeClipRect({5, 0, 8, 20});
    lines.MoveTo(0, 3);
    lines.LineTo(20, 3);
    lines.SetPixel(6, 6, kBlack);
    lines.SetPixel(15, 15, kBlack);
    lines.SelectBrush({false, kBlack});
    lines.Ellipse({0, 8, 20, 20});
    for (const auto& [x, y] : Marked(lines)) {
        EXPECT_TRUE(x >= 2 && x < 12 && y >= 2 && y < 12) << x << "," << y;
        EXPECT_FALSE(x >= 5 && x < 8) << x << "," << y;
    }
    EXPECT_EQ(lines.GetPixel(2, 3), kBlack);
    // The line must resume behind the strip, not stop where it first leaves the clip.
    EXPECT_EQ(lines.GetPixel(8, 3), kBlack);

    // The rectangle does not meet the current clip, so nothing is left to draw on.
    EXPECT_EQ(dc.IntersectClipRect({30, 30, 40, 40}), NULLREGION);
    EXPECT_EQ(dc.GetClipBox(box), NULLREGION);
    // A null region removes the clip, and the whole surface is available again.
    EXPECT_EQ(dc.SelectClipRegion(nullptr), SIMPLEREGION);
    DCRegion two(DCRect{0, 0, 4, 4});
    two.Unite(DCRect{10, 10, 14, 14});
    EXPECT_EQ(dc.SelectClipRegion(&two), COMPLEXREGION);
    EXPECT_EQ(dc.GetEffectiveClip(), two);
}

TEST(RasterDCClip, ClipIgnoresViewportOriginAndSaveRestoreBringsItBack)
{
    RasterDC dc(20, 20);
    const int saved = dc.SaveDC();
    dc.SetViewportOrg(5, 5);
    // The clip rectangle is in device coordinates and stays at 0 to 9 although the origin has
    // moved. If it were shifted too, the second pixel at device (11,11) would be drawn.
    dc.IntersectClipRect({0, 0, 10, 10});
    dc.SetPixel(0, 0, kBlack); // device 5,5: inside
    dc.SetPixel(6, 6, kBlack); // device 11,11: outside
    EXPECT_EQ(Marked(dc), (PixelSet{{5, 5}}));
    // Restoring brings back both the viewport origin and the clip, and uses up the saved state;
    // the attempts below therefore find nothing to restore.
    EXPECT_TRUE(dc.RestoreDC(saved));
    EXPECT_EQ(dc.GetViewportOrg(), (DCPoint{0, 0}));
    DCRect box;
    dc.GetClipBox(box);
    EXPECT_EQ(box, (DCRect{0, 0, 20, 20}));
    EXPECT_FALSE(dc.RestoreDC(-1));
    EXPECT_FALSE(dc.RestoreDC(3));
}

TEST(RasterDCFills, RightAndBottomEdgesExcluded)
{
    // The drawing function is a plain pointer, so the lambdas in the table cannot capture anything
    // and work only on the context passed in.
    struct FillCase {
        const char* name;
        void (*draw)(RasterDC&);
        PixelSet expected;
    };
    const FillCase cases[] = {
        {"FillRect",
         [](RasterDC& dc) {
             dc.FillRect({2, 3, 7, 6}, {false, kBlack});
         },
         Box(2, 3, 7, 6)},
        {"FillRect with origin",
         [](RasterDC& dc) {
             dc.SetViewportOrg(1, 1);
             dc.FillRect({2, 3, 7, 6}, {false, kBlack});
         },
         Box(3, 4, 8, 7)},
        {"Polygon without pen",
         [](RasterDC& dc) {
             dc.SelectPen({PenStyle::Null, 1, kBlack});
             dc.SelectBrush({false, kBlack});
             const DCPoint square[] = {{2, 2}, {8, 2}, {8, 6}, {2, 6}};
             dc.Polygon(square, 4);
         },
         Box(2, 2, 8, 6)},
        {"Rectangle with pen",
         [](RasterDC& dc) {
             dc.SelectBrush({false, kBlack});
             // Pen and brush are both black, so frame and inside together fill the rectangle up to
             // its excluded edges.
             dc.Rectangle({1, 1, 9, 7});
         },
         Box(1, 1, 9, 7)},
        {"Rectangle hollow",
         [](RasterDC& dc) {
             dc.SelectBrush({true, kBlack});
             dc.Rectangle({1, 1, 5, 4});
         },
         PixelSet{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {4, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}},
        {"Rectangle without pen shrinks",
         [](RasterDC& dc) {
             dc.SelectPen({PenStyle::Null, 1, kBlack});
             dc.SelectBrush({false, kBlack});
             // Without a pen the rectangle loses one more column and row: {1, 1, 9, 7} fills only
             // up to x = 7 and y = 5.
             dc.Rectangle({1, 1, 9, 7});
         },
         Box(1, 1, 8, 6)},
        {"Rectangle wide pen inside",
         [](RasterDC& dc) {
             dc.SelectPen({PenStyle::Solid, 3, kBlack});
             dc.SelectBrush({true, kBlack});
             // The wide pen is kept inside the rectangle. Three pixels on each side of a 10 by 8
             // area leave an opening from (3,3) up to, but not including, (7,5).
             dc.Rectangle({0, 0, 10, 8});
         },
         [] {
             PixelSet s = Box(0, 0, 10, 8);
             for (const auto& p : Box(3, 3, 7, 5))
                 s.erase(p);
             return s;
         }()},
        {"InvertRect",
         [](RasterDC& dc) {
             dc.InvertRect({0, 0, 3, 2});
         },
         Box(0, 0, 3, 2)},
        {"Polygon alternate fill",
         [](RasterDC& dc) {
             // Two nested squares in one outline: the inner one is a hole.
             dc.SelectPen({PenStyle::Null, 1, kBlack});
             dc.SelectBrush({false, kBlack});
             // Both squares are closed by repeating their first point. The connecting edge from
             // (0,0) to (3,3) is walked out and back, so it cancels in the even-odd count and
             // leaves no seam.
             const DCPoint ring[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0},
                                     {3, 3}, {7, 3},  {7, 7},   {3, 7},  {3, 3}};
             dc.Polygon(ring, 10);
         },
         [] {
             PixelSet s = Box(0, 0, 10, 10);
             for (const auto& p : Box(3, 3, 7, 7))
                 s.erase(p);
             return s;
         }()},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        RasterDC dc(12, 12);
        c.draw(dc);
        EXPECT_EQ(Marked(dc), c.expected);
    }
}

TEST(RasterDCShapes, PolygonOutlineAndFillDoNotOverlap)
{
    RasterDC dc(12, 12);
    dc.SelectPen({PenStyle::Solid, 1, kRed});
    dc.SelectBrush({false, kBlack});
    const DCPoint square[] = {{1, 1}, {9, 1}, {9, 8}, {1, 8}};
    dc.Polygon(square, 4);
    // The outline draws on its vertices, so column 9 and row 8 are marked, which a fill without a
    // pen would leave out.
    EXPECT_EQ(Marked(dc), Box(1, 1, 10, 9)); // outline closes on the last vertex
    EXPECT_EQ(dc.GetPixel(9, 8), kRed);
    EXPECT_EQ(dc.GetPixel(5, 5), kBlack);
}

TEST(RasterDCShapes, EllipseStaysInsideItsRect)
{
    RasterDC dc(20, 20);
    dc.SelectBrush({false, kRed});
    // The rectangle excludes its right and bottom edge, so the ellipse may use columns 2 to 15 and
    // rows 3 to 12.
    dc.Ellipse({2, 3, 16, 13});
    const PixelSet marked = Marked(dc);
    for (const auto& [x, y] : marked)
        EXPECT_TRUE(x >= 2 && x < 16 && y >= 3 && y < 13) << x << "," << y;
    EXPECT_EQ(dc.GetPixel(9, 8), kRed);
    EXPECT_EQ(dc.GetPixel(2, 8), kBlack); // the outline touches the sides
    EXPECT_EQ(dc.GetPixel(9, 3), kBlack);
    EXPECT_EQ(dc.GetPixel(2, 3), kWhite); // not the corners
}

TEST(RasterDCBlits, StretchAndBitBltOperations)
{
    // Bitmap pixels carry red in the upper of the three bytes and run row by row from the top: red
    // and green above, blue and white below.
    DCBitmap bitmap{2, 2, {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF}};
    RasterDC dc(8, 8, kBlack);
    // Each source pixel becomes a block of 2 by 2, so red covers (0,0) to (1,1) and green starts
    // at x = 2.
    dc.StretchDIBits({0, 0, 4, 4}, bitmap, {0, 0, 2, 2}, SRCCOPY);
    EXPECT_EQ(dc.GetPixel(0, 0), kRed);
    EXPECT_EQ(dc.GetPixel(1, 1), kRed);
    EXPECT_EQ(dc.GetPixel(2, 0), MakeRgb(0, 255, 0));
    EXPECT_EQ(dc.GetPixel(0, 3), MakeRgb(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(3, 3), kWhite);
    EXPECT_EQ(dc.GetPixel(4, 0), kBlack);
    // Mirrored destination.
    dc.StretchDIBits({6, 4, 4, 6}, bitmap, {0, 0, 2, 2}, SRCCOPY);
    EXPECT_EQ(dc.GetPixel(5, 4), kRed);
    EXPECT_EQ(dc.GetPixel(4, 4), MakeRgb(0, 255, 0));
    // A bitmap whose pixels do not match its size is refused.
    DCBitmap broken{4, 4, {0x00FF0000}};
    // The bitmap claims 16 pixels but holds one. Nothing at all is drawn, so the corner stays
    // black.
    dc.StretchDIBits({0, 0, 8, 8}, broken, {0, 0, 4, 4}, SRCCOPY);
    EXPECT_EQ(dc.GetPixel(7, 7), kBlack);

    RasterDC target(8, 8, MakeRgb(0x0F, 0xF0, 0x55));
    // The source pixel is red, the target 0F F0 55. XOR gives F0 F0 55, AND gives 0F 00 00 and OR
    // gives FF F0 55. DSTINVERT ignores the source and gives F0 0F AA.
    const std::pair<std::uint32_t, ColorRef> ops[] = {
        {SRCCOPY, kRed},
        {SRCINVERT, MakeRgb(0xF0, 0xF0, 0x55)},
        {SRCAND, MakeRgb(0x0F, 0, 0)},
        {SRCPAINT, MakeRgb(0xFF, 0xF0, 0x55)},
        {DSTINVERT, MakeRgb(0xF0, 0x0F, 0xAA)},
    };
    for (const auto& [rop, expected] : ops) {
        RasterDC t(8, 8, MakeRgb(0x0F, 0xF0, 0x55));
        t.BitBlt(1, 1, 2, 2, dc, 0, 0, rop);
        EXPECT_EQ(t.GetPixel(1, 1), expected) << std::hex << rop;
        // The blit covers columns and rows 1 and 2 only, so (3,3) shows that its size is kept.
        EXPECT_EQ(t.GetPixel(3, 3), MakeRgb(0x0F, 0xF0, 0x55)) << std::hex << rop;
    }
    // A blit onto itself that overlaps reads the source before writing.
    dc.BitBlt(1, 0, 4, 4, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(dc.GetPixel(1, 0), kRed);
    EXPECT_EQ(dc.GetPixel(3, 0), MakeRgb(0, 255, 0));
    EXPECT_EQ(dc.GetPixel(4, 3), kWhite);
}

// A stand-in glyph renderer: every glyph is a filled 4x6 cell with a one-pixel gap.
class BlockTextRenderer : public DeviceTextRenderer {
public:
    DCSize MeasureText(const DCFont&, std::string_view text) override
    {
        return {int(text.size()) * 5, 8};
    }
    DCTextMetrics GetMetrics(const DCFont&) override { return {8, 7, 1, 0, 0, 5, 5}; }
    // The renderer writes straight into the surface, so it has to apply the clip itself. The same
    // test keeps the pixel index in range, provided that the clip lies within the surface. Rows 0
    // and 7 of the cell stay free, which lets the test see the background there.
    void RenderText(DCBitmap& surface, DCPoint origin, const DCFont&, std::string_view text,
                    ColorRef color, const DCRegion& clip) override
    {
        for (size_t i = 0; i < text.size(); ++i)
            for (int y = 1; y < 7; ++y)
                for (int x = 0; x < 4; ++x) {
                    const int px = origin.x + int(i) * 5 + x;
                    const int py = origin.y + y;
                    if (clip.Contains(px, py))
                        surface.pixels[size_t(py * surface.width + px)] = ColorRefToPixel(color);
                }
    }
};

TEST(RasterDCText, DelegatesToRendererAndFillsOpaqueBox)
{
    RasterDC dc(20, 10);
    // With no renderer installed, text leaves no marks and measures zero by zero.
    dc.TextOut(0, 0, "ab");
    EXPECT_TRUE(Marked(dc).empty());
    EXPECT_EQ(dc.GetTextExtent("ab"), (DCSize{0, 0}));

    BlockTextRenderer renderer;
    SetDeviceTextRenderer(&renderer);
    dc.SetTextColor(kRed);
    dc.SetBkColor(kBlack);
    dc.SetBkMode(BK_OPAQUE);
    // The clip ends after column 6. Drawn at x = 1, the "a" covers columns 1 to 4, column 5 is the
    // gap, and only the first column of "b" at 6 remains visible.
    dc.IntersectClipRect({0, 0, 7, 10});
    dc.TextOut(1, 1, "ab");
    EXPECT_EQ(dc.GetTextExtent("ab"), (DCSize{10, 8}));
    EXPECT_EQ(dc.GetTextMetrics().ascent, 7);
    // The renderer is a local object behind a global pointer, so it is taken out before the test
    // ends. Extent and metrics have to be asked before this.
    SetDeviceTextRenderer(nullptr);
    EXPECT_EQ(dc.GetPixel(1, 1), kBlack); // background row above the glyph
    EXPECT_EQ(dc.GetPixel(1, 2), kRed);
    EXPECT_EQ(dc.GetPixel(5, 2), kBlack); // the gap between glyphs
    EXPECT_EQ(dc.GetPixel(6, 2), kRed);
    EXPECT_EQ(dc.GetPixel(7, 2), kWhite); // clipped
    EXPECT_EQ(dc.GetPixel(1, 9), kWhite); // below the box
}

TEST(RasterDCFactory, DefaultFactoryMakesMemorySurfaces)
{
    std::unique_ptr<DeviceContext> dc = GetDeviceContextFactory().CreateRasterDC(7, 5);
    ASSERT_NE(dc->GetSurface(), nullptr);
    EXPECT_EQ(dc->GetDeviceSize(), (DCSize{7, 5}));
    // Reading outside the surface gives a value with all 32 bits set, which differs from white,
    // 0xFFFFFF. With a width of 7 the last valid column is 6.
    EXPECT_EQ(dc->GetPixel(7, 0), 0xFFFFFFFFu);
    EXPECT_EQ(dc->GetPixel(-1, 0), 0xFFFFFFFFu);
}

} // namespace
