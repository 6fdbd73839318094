// The font service: faces through Fontconfig, native outlines and metrics of a pinned font.
#include "platform/FontService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

const std::string kPinnedFont = std::string(TARV_TEST_DATA) + "/fonts/LiberationSans-Regular.ttf";

LogFont FontOfHeight(int height)
{
    LogFont font;
    font.height = height;
    font.faceName = "Arial";
    return font;
}

double ToDouble(FixedPoint16 f) { return double(f.value) + double(f.fract) / 65536.0; }

TEST(FontService, FixedPointRoundTrip)
{
    for (double v : {0.0, 2.5, -2.5, 181.15625, -0.015625, 250.0}) {
        FixedPoint16 f = FixedFromDouble(v);
        EXPECT_DOUBLE_EQ(ToDouble(f), v) << v;
    }
    EXPECT_EQ(FixedFromDouble(-2.5).value, -3);
    EXPECT_EQ(FixedFromDouble(-2.5).fract, 0x8000);
}

TEST(FontService, PinnedFontMetricsAtTheDrawingHeight)
{
    auto font = GetFontService().OpenFontFile(kPinnedFont, FontOfHeight(-250));
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->IsTrueType());
    EXPECT_EQ(font->GetFamilyName(), "Liberation Sans");
    DCTextMetrics m = font->GetTextMetrics();
    // winAscent 1854, winDescent 434 of 2048 units, scaled to an em of 250.
    EXPECT_EQ(m.ascent, 226);
    EXPECT_EQ(m.descent, 53);
    EXPECT_EQ(m.height, 279);
    EXPECT_EQ(m.internalLeading, 29);

    GlyphMetrics g;
    ASSERT_TRUE(font->GetGlyphMetrics('H', g));
    EXPECT_EQ(g.cellIncX, 181); // 1479 units
    EXPECT_EQ(g.blackBoxY, 172); // cap height 1409 units
    ASSERT_TRUE(font->GetGlyphMetrics(' ', g));
    EXPECT_EQ(g.blackBoxX, 0);
    EXPECT_EQ(g.blackBoxY, 0);
    EXPECT_EQ(g.cellIncX, 69);
    EXPECT_EQ(font->GetTextExtent("HH ").cx, 181 * 2 + 69);

    // A positive height asks for the cell: the em shrinks by the font's leading.
    auto cell = GetFontService().OpenFontFile(kPinnedFont, FontOfHeight(279));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->GetTextMetrics().height, 279);
    EXPECT_NEAR(cell->GetEmPixels(), 250.0, 0.5);
}

TEST(FontService, NativeOutlineOfKnownGlyphs)
{
    auto font = GetFontService().OpenFontFile(kPinnedFont, FontOfHeight(-250));
    ASSERT_TRUE(font);
    GlyphMetrics g;
    GlyphOutline outline;

    // "I" is one rectangle: one contour, one line run of three points after its start.
    ASSERT_TRUE(font->GetGlyphOutline('I', g, outline));
    ASSERT_EQ(outline.contours.size(), 1u);
    ASSERT_EQ(outline.curves.size(), 1u);
    EXPECT_EQ(outline.curves[0].kind, kOutlineLine);
    EXPECT_EQ(outline.curves[0].pointCount, 3);

    // "O" is two closed contours of quadratic splines, each ending where it starts.
    ASSERT_TRUE(font->GetGlyphOutline('O', g, outline));
    ASSERT_EQ(outline.contours.size(), 2u);
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const GlyphOutline::Contour& contour : outline.contours) {
        ASSERT_GT(contour.curveCount, 0);
        const GlyphOutline::Curve& last =
            outline.curves[std::size_t(contour.firstCurve + contour.curveCount - 1)];
        if (last.kind == kOutlineQSpline) {
            const PointFx& end = outline.points[std::size_t(last.firstPoint + last.pointCount - 1)];
            EXPECT_DOUBLE_EQ(ToDouble(end.x), ToDouble(contour.start.x));
            EXPECT_DOUBLE_EQ(ToDouble(end.y), ToDouble(contour.start.y));
        }
    }
    for (const PointFx& p : outline.points) {
        minX = std::min(minX, ToDouble(p.x));
        maxX = std::max(maxX, ToDouble(p.x));
        minY = std::min(minY, ToDouble(p.y));
        maxY = std::max(maxY, ToDouble(p.y));
    }
    // The control points stay within the black box.
    EXPECT_GE(minX, g.originX - 1);
    EXPECT_LE(maxX, g.originX + g.blackBoxX + 1);
    EXPECT_GE(minY, g.originY - g.blackBoxY - 1);
    EXPECT_LE(maxY, g.originY + 1);

    ASSERT_TRUE(font->GetGlyphOutline(' ', g, outline));
    EXPECT_TRUE(outline.contours.empty());
}

TEST(FontService, FacesThroughFontconfig)
{
    FontService& fonts = GetFontService();
    // The drawings' default face finds its installed metric twin.
    std::string arial = fonts.ResolveFace("Arial", 400, false);
    ASSERT_FALSE(arial.empty());
    auto font = fonts.CreateFont(FontOfHeight(-250));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetFamilyName(), "Liberation Sans");
    EXPECT_TRUE(font->IsTrueType());

    FontFamilyInfo info;
    EXPECT_TRUE(fonts.FindFontFamily("Liberation Sans", info));
    EXPECT_TRUE(info.trueType);
    EXPECT_TRUE(fonts.FindFontFamily("Arial", info));
    EXPECT_EQ(info.faceName, "Arial");
    EXPECT_FALSE(fonts.FindFontFamily("LIBERATION SANS", info));
    EXPECT_FALSE(fonts.FindFontFamily("Nonexistent Face 12", info));

    const auto& families = fonts.EnumFontFamilies();
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end(),
                               [](const FontFamilyInfo& a, const FontFamilyInfo& b) {
                                   return a.faceName < b.faceName;
                               }));

    // A registered file answers before Fontconfig.
    fonts.RegisterFontFile("Pinned Face", kPinnedFont);
    EXPECT_EQ(fonts.ResolveFace("Pinned Face", 700, true), kPinnedFont);
    fonts.ClearRegisteredFonts();
}

} // namespace
