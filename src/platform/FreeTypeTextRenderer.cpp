// FreeType monochrome device text over the font service's outline fonts.
#include "platform/FreeTypeTextRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Draws single-byte text in one colour into a pixel surface, using monochrome glyph bitmaps from
// outline fonts that are opened on first use and then cached. FontFor is the way to an opened font
// for measuring, metrics and drawing, so all three agree on its size. RenderText walks a
// fractional pen along the turned baseline, copies each glyph's set pixels through the clip, then
// draws strike-out and underline bars over the distance the pen covered. The cached face is shared
// state: its rotation must be taken off after use.
LogFont LogFontFromDCFont(const DCFont& font)
{
    LogFont log;
    log.faceName = font.face;
    log.height = font.height;
    log.width = font.width;
    log.escapement = font.escapement;
    // Run and glyphs share one angle, so orientation repeats the escapement.
    log.orientation = font.escapement;
    log.weight = font.weight;
    log.italic = font.italic ? 1 : 0;
    log.underline = font.underline ? 1 : 0;
    log.strikeOut = font.strikeOut ? 1 : 0;
    log.charSet = std::uint8_t(font.charSet);
    return log;
}

// Green stays in place while the outer bytes swap, so 0x00102030 becomes 0x00302010; the top byte
// is dropped.
std::uint32_t SurfacePixelOf(ColorRef color)
{
    // Colour values are 0x00bbggrr, surface pixels 0x00rrggbb.
    return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

} // namespace

FreeTypeTextRenderer::FreeTypeTextRenderer(FontService& fonts) : m_fontService(fonts) {}

// The map owns the font, so the returned pointer is valid only until ClearCache. A null result is
// cached too, which means a failed font is not tried again before then; callers must test for
// null.
OutlineFont* FreeTypeTextRenderer::FontFor(const DCFont& font)
{
    // Escapement, underline and strike-out are not in the key, so fonts differing only in these
    // share an entry. RenderText takes them from the DCFont instead.
    FontKey key{font.face, font.height, font.width, font.weight, font.italic, font.charSet};
    auto it = m_fonts.find(key);
    if (it == m_fonts.end())
        it = m_fonts.emplace(key, m_fontService.CreateFont(LogFontFromDCFont(font))).first;
    return it->second.get();
}

DCSize FreeTypeTextRenderer::MeasureText(const DCFont& font, std::string_view text)
{
    OutlineFont* outline = FontFor(font);
    if (!outline)
        return DCSize{};
    return outline->GetTextExtent(text);
}

DCTextMetrics FreeTypeTextRenderer::GetMetrics(const DCFont& font)
{
    OutlineFont* outline = FontFor(font);
    return outline ? outline->GetTextMetrics() : DCTextMetrics{};
}

// The origin is the top-left corner of the text cell before turning, and the cell turns about it.
// Later glyphs overwrite earlier ones where they overlap; the background is left alone.
void FreeTypeTextRenderer::RenderText(DCBitmap& surface, DCPoint origin, const DCFont& font,
                                      std::string_view text, ColorRef color, const DCRegion& clip)
{
    OutlineFont* outline = FontFor(font);
    if (!outline || text.empty() || surface.width <= 0 || surface.height <= 0)
        return;
    FT_Face face = static_cast<FT_Face>(outline->GetFace());
    const DCTextMetrics metrics = outline->GetTextMetrics();
    // Escapement counts tenths of a degree, anticlockwise. With 900, c is 0 and s is 1, so an
    // ascent of 12 and origin (100, 100) put the pen at (112, 100), and the text runs straight up.
    const double angle = double(font.escapement) / 10.0 * 3.1415926535898 / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // On the surface (y down) the text runs along (c, -s); its baseline lies the ascent
    // below the top of the cell, perpendicular to that.
    double penX = origin.x + metrics.ascent * s;
    double penY = origin.y + metrics.ascent * c;

    // FreeType wants 16.16 fixed point with y pointing up, hence the plain anticlockwise matrix
    // although surface y points down.
    FT_Matrix rotation;
    rotation.xx = FT_Fixed(std::lround(c * 65536.0));
    rotation.xy = FT_Fixed(std::lround(-s * 65536.0));
    rotation.yx = FT_Fixed(std::lround(s * 65536.0));
    rotation.yy = FT_Fixed(std::lround(c * 65536.0));
    const std::uint32_t pixel = SurfacePixelOf(color);
    const bool clipEmpty = clip.IsEmpty();
    const double startX = penX;
    const double startY = penY;

    for (unsigned char code : text) {
        unsigned index = outline->GetGlyphIndex(code);
        // The pen's whole part places the bitmap and its fraction shifts the outline in 1/64
        // pixels. A pen at (10.25, 20.5) gives base (10, 20) and delta (16, -32), with y negated
        // because FreeType's y points up.
        double baseX = std::floor(penX);
        double baseY = std::floor(penY);
        FT_Vector delta;
        delta.x = FT_Pos(std::lround((penX - baseX) * 64.0));
        delta.y = FT_Pos(std::lround(-(penY - baseY) * 64.0));
        FT_Set_Transform(face, &rotation, &delta);
        // Embedded bitmaps are refused because the transform acts on outlines only. A glyph that
        // fails to load or render leaves a gap, as the pen still advances below.
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0) {
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            const int left = int(baseX) + face->glyph->bitmap_left;
            const int top = int(baseY) - face->glyph->bitmap_top;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                const unsigned char* bits = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
                const int y = top + int(row);
                if (y < 0 || y >= surface.height)
                    continue;
                for (unsigned col = 0; col < bitmap.width; ++col) {
                    // Pixels are packed eight to a byte, leftmost in the highest bit: column 10 is
                    // tested in byte 1 with mask 0x20.
                    if (!(bits[col >> 3] & (0x80 >> (col & 7))))
                        continue;
                    const int x = left + int(col);
                    if (x < 0 || x >= surface.width || clipEmpty || !clip.Contains(x, y))
                        continue;
                    surface.pixels[std::size_t(y) * std::size_t(surface.width) + std::size_t(x)] =
                        pixel;
                }
            }
        }
        // Whole-pixel advances, as the text extent measures them.
        FT_Fixed advance = 0;
        // The advance must be an unrotated length, since c and s turn it below; a rotation still
        // set could be applied twice.
        FT_Set_Transform(face, nullptr, nullptr);
        if (FT_Get_Advance(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP, &advance) == 0) {
            double step = std::lround(double(advance) / 65536.0);
            penX += step * c;
            penY -= step * s;
        }
    }
    FT_Set_Transform(face, nullptr, nullptr);
    if (!font.strikeOut && !font.underline)
        return;

    // Strike-out and underline bars from the face's own metrics, along the text's run.
    const int ppem = face->size ? int(face->size->metrics.y_ppem) : 0;
    const double unitsPerEm = face->units_per_EM > 0 ? double(face->units_per_EM) : 0.0;
    // Scales font units to pixels: 512 units at 16 pixels per em and 2048 units per em give 4.
    auto toPixels = [&](double units) { return unitsPerEm > 0 ? units * ppem / unitsPerEm : 0; };
    struct Bar {
        double below; // distance of the bar's top below the baseline
        int thickness;
    };
    std::vector<Bar> bars;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (font.strikeOut) {
        const double position =
            os2 && os2->yStrikeoutPosition > 0 ? toPixels(os2->yStrikeoutPosition)
                                               : metrics.ascent * 0.3;
        const double size = os2 && os2->yStrikeoutSize > 0 ? toPixels(os2->yStrikeoutSize) : 1;
        // Negative means above the baseline; a position of 3.2 puts the bar's top row 4 pixels up.
        // The thickness is at least one pixel.
        bars.push_back({-std::ceil(position), std::max(1, int(std::lround(size)))});
    }
    if (font.underline) {
        const double position = face->underline_position < 0
                                    ? toPixels(-face->underline_position)
                                    : metrics.descent * 0.5;
        const double size =
            face->underline_thickness > 0 ? toPixels(face->underline_thickness) : 1;
        bars.push_back({std::round(position), std::max(1, int(std::lround(size)))});
    }
    const double length = std::hypot(penX - startX, penY - startY);
    for (const Bar& bar : bars) {
        for (int row = 0; row < bar.thickness; ++row) {
            const double down = bar.below + row;
            // Half-pixel steps leave no holes in a slanted bar; a pixel hit twice just gets the
            // same colour again. Further rows are offset along (s, c), perpendicular to the run.
            for (double t = 0; t < length; t += 0.5) {
                const int x = int(std::floor(startX + t * c + down * s));
                const int y = int(std::floor(startY - t * s + down * c));
                if (x < 0 || x >= surface.width || y < 0 || y >= surface.height || clipEmpty ||
                    !clip.Contains(x, y))
                    continue;
                surface.pixels[std::size_t(y) * std::size_t(surface.width) + std::size_t(x)] =
                    pixel;
            }
        }
    }
}

void InstallFreeTypeTextRenderer()
{
    // The static object is built on the first call and outlives the function, as the installed
    // pointer requires.
    static FreeTypeTextRenderer renderer(GetFontService());
    SetDeviceTextRenderer(&renderer);
}
