// Fontconfig face lookup and FreeType outlines, metrics and font list of the font service.
#include "platform/FontService.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

namespace {

// The pixel height of a font that asks for height 0.
constexpr double kDefaultEmPixels = 12.0;

FT_Face AsFace(void* face) { return static_cast<FT_Face>(face); }

// Both callers turn Fontconfig's family names into Windows-1252 bytes here, so names from the list
// and from a substitution compare byte for byte.
std::string Cp1252FromUtf8(const char* text)
{
    // Family names are ASCII in practice; anything beyond Latin-1 becomes '?'.
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        unsigned c = *p++;
        if (c < 0x80) {
            out.push_back(char(c));
            continue;
        }
        // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For C3
        // BC, one byte follows, C3 leaves 3, and (3 << 6) | 0x3C gives 0xFC.
        int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : 1;
        unsigned cp = c & (0x3F >> extra);
        // The continuation test also stops at the terminating zero, so a sequence cut short at the
        // end of the text never carries p past it.
        for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i)
            cp = (cp << 6) | (*p++ & 0x3F);
        // From 0xA0 to 0xFF a Windows-1252 byte equals its Unicode code point, so these pass
        // without a table.
        out.push_back(cp >= 0xA0 && cp <= 0xFF ? char(cp) : '?');
    }
    return out;
}

// Fontconfig takes UTF-8, while face names are kept as Windows-1252. Three bytes are enough
// because UnicodeFromCp1252 yields 16-bit values at most; byte 0x80 becomes U+20AC and is written
// as E2 82 AC.
std::string Utf8FromCp1252(const std::string& text)
{
    std::string out;
    // Reading as unsigned char keeps bytes from 0x80 up positive; a signed char would be negative
    // there.
    for (unsigned char c : text) {
        char32_t cp = UnicodeFromCp1252(c);
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::uint8_t PitchAndFamilyOf(const std::string& family, int spacing)
{
    // GDI's pitch (low bits) and family (high nibble) guessed from what Fontconfig knows.
    if (spacing == FC_MONO || spacing == FC_DUAL || spacing == FC_CHARCELL ||
        family.find("Mono") != std::string::npos)
        return 0x31; // fixed pitch, modern
    // A name with both words, such as "MS Sans Serif", counts as swiss, which is why "Sans" has to
    // be ruled out too.
    bool serif = family.find("Serif") != std::string::npos &&
                 family.find("Sans") == std::string::npos;
    return serif ? 0x12 : 0x22; // variable pitch, roman or swiss
}

// The caller owns the pattern and must destroy it; null means that none could be allocated. The
// pattern is still raw: both callers run the configuration's substitutions on it before reading
// anything from it.
FcPattern* MakeFacePattern(const std::string& face, int weight, bool italic, bool trueTypeOnly)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return nullptr;
    std::string utf8 = Utf8FromCp1252(face);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
    // The clamp keeps the weight within 1 to 1000, the scale the conversion to Fontconfig's own
    // weights expects.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    if (trueTypeOnly)
        FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    return pattern;
}

// Outline coordinates come in 26.6; the native outline form is 16.16.
PointFx PointFxFrom26Dot6(const FT_Vector& v)
{
    PointFx p;
    // A 26.6 value counts 64ths of a pixel: 96 is 1.5, which becomes value 1 and fract 0x8000.
    p.x = FixedFromDouble(double(v.x) / 64.0);
    p.y = FixedFromDouble(double(v.y) / 64.0);
    return p;
}

FT_Vector Midpoint(const FT_Vector& a, const FT_Vector& b)
{
    FT_Vector m;
    m.x = (a.x + b.x) / 2;
    m.y = (a.y + b.y) / 2;
    return m;
}

// Builds the native records of one FreeType contour.
void AppendContour(const FT_Outline& outline, int first, int last, GlyphOutline& out)
{
    const int n = last - first + 1;
    if (n < 1)
        return;
    // Indices wrap around the contour, so a walk that begins in the middle runs on past the last
    // point. With n = 4 and a start at point 2, the walk asks for 3, 4 and 5 and gets points 3, 0
    // and 1.
    auto point = [&](int i) { return outline.points[first + ((i % n) + n) % n]; };
    auto tagOf = [&](int i) { return FT_CURVE_TAG(outline.tags[first + ((i % n) + n) % n]); };

    // A contour must start on the curve: the first on-curve point, else the midpoint of the
    // first and last control points.
    FT_Vector start;
    int startIndex = -1;
    for (int i = 0; i < n; ++i) {
        if (tagOf(i) == FT_CURVE_TAG_ON) {
            startIndex = i;
            break;
        }
    }
    // A start on the curve goes into contour.start and is left out of the walk, hence n - 1
    // points. A start made from a midpoint is no point of the contour, so all n control points are
    // still to be walked.
    int walkFrom = 0;
    int walkCount = n;
    if (startIndex >= 0) {
        start = point(startIndex);
        walkFrom = startIndex + 1;
        walkCount = n - 1;
    } else {
        start = Midpoint(point(0), point(n - 1));
    }

    GlyphOutline::Contour contour;
    contour.start = PointFxFrom26Dot6(start);
    // Records are appended to arrays shared by all contours; this index and the count taken at the
    // end mark out the part belonging to this one.
    contour.firstCurve = int(out.curves.size());

    int openKind = 0; // 0 none, else the kind of the record being filled
    FT_Vector current = start;
    // Asking for the kind already open continues that record, so a run of line points or of
    // control points shares one. On A, off B, off C, on D, on E gives start A, a spline record B C
    // D and a line record E.
    auto openRecord = [&](int kind) {
        if (openKind == kind)
            return;
        GlyphOutline::Curve curve;
        curve.kind = kind;
        curve.firstPoint = int(out.points.size());
        out.curves.push_back(curve);
        openKind = kind;
    };
    // Needs at least one record in out.curves, since it counts the point on the last one; each
    // call below follows an openRecord.
    auto addPoint = [&](const FT_Vector& v) {
        out.points.push_back(PointFxFrom26Dot6(v));
        out.curves.back().pointCount++;
    };
    // The record itself stays in place. Forgetting its kind makes the next openRecord start a new
    // one even for the same kind, which keeps two splines in a row apart.
    auto closeRecord = [&]() { openKind = 0; };

    for (int k = 0; k < walkCount; ++k) {
        int i = walkFrom + k;
        FT_Vector v = point(i);
        int tag = tagOf(i);
        if (tag == FT_CURVE_TAG_ON) {
            // A point on the curve ends a spline, so it goes into the spline's record as its last
            // point and the record closes there.
            if (openKind == kOutlineQSpline) {
                addPoint(v);
                closeRecord();
            } else {
                openRecord(kOutlineLine);
                addPoint(v);
            }
            current = v;
        } else if (tag == FT_CURVE_TAG_CONIC) {
            if (openKind == kOutlineLine)
                closeRecord();
            openRecord(kOutlineQSpline);
            // Control points in a row gather in one record; the on-curve midpoint between two of
            // them stays implied, as the native form wants.
            addPoint(v);
        } else {
            // A cubic piece (not a TrueType outline): one quadratic through the end points.
            FT_Vector c1 = v;
            // A cubic piece takes two control points and an end point. When the contour's last
            // piece runs out of points, its end is the start point.
            FT_Vector c2 = (k + 1 < walkCount) ? point(i + 1) : c1;
            FT_Vector end = (k + 2 < walkCount) ? point(i + 2) : start;
            // Together with the loop's own step this passes over the second control point and the
            // end point, both used here.
            k += 2;
            if (openKind == kOutlineLine)
                closeRecord();
            if (openKind == kOutlineQSpline) {
                // Cubic outlines put no quadratic control before a cubic one.
                addPoint(current);
                closeRecord();
            }
            FT_Vector control;
            // This gives the exact control point when the cubic is really a quadratic in cubic
            // form, and an approximation otherwise. With 0, 40, 80 and 120 on one axis it is (3 *
            // 120 - 120) / 4 = 60.
            control.x = (3 * (c1.x + c2.x) - (current.x + end.x)) / 4;
            control.y = (3 * (c1.y + c2.y) - (current.y + end.y)) / 4;
            openRecord(kOutlineQSpline);
            addPoint(control);
            addPoint(end);
            closeRecord();
            current = end;
        }
    }
    // Trailing control points curve back to the start point.
    if (openKind == kOutlineQSpline)
        addPoint(start);

    contour.curveCount = int(out.curves.size()) - contour.firstCurve;
    out.contours.push_back(contour);
}

int RoundToInt(double v) { return int(std::lround(v)); }

} // namespace

// Each glyph lookup of OutlineFont goes through this mapping, and so do face names on their way to
// Fontconfig.
char32_t UnicodeFromCp1252(unsigned char code)
{
    static const char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Only these 32 codes need the table; all other bytes are their own code point.
    if (code >= 0x80 && code < 0xA0)
        return kHigh[code - 0x80];
    return code;
}

// The integer part is rounded down and the fraction always counts upwards, also for negative
// numbers: -0.25 is raw -16384, which splits into value -1 and fract 0xC000, that is -1 + 0.75.
FixedPoint16 FixedFromDouble(double v)
{
    double scaled = std::round(v * 65536.0);
    // Clamped before the cast, because converting a double outside the int32 range is undefined.
    // 32768.0 therefore ends as value 32767 with fract 0xFFFF.
    scaled = std::clamp(scaled, -2147483648.0, 2147483647.0);
    auto raw = static_cast<std::int32_t>(scaled);
    FixedPoint16 f;
    f.fract = static_cast<std::uint16_t>(static_cast<std::uint32_t>(raw) & 0xFFFFu);
    f.value = static_cast<std::int16_t>(raw >> 16);
    return f;
}

// Orientation, the precisions, quality and pitchAndFamily are not carried over, so a change to
// those fields of a LogFont does not reach a surface by this way.
DCFont DCFontFromLogFont(const LogFont& font)
{
    DCFont out;
    out.face = font.faceName;
    out.height = font.height;
    out.width = font.width;
    out.escapement = font.escapement;
    out.weight = font.weight;
    out.italic = font.italic != 0;
    out.underline = font.underline != 0;
    out.strikeOut = font.strikeOut != 0;
    out.charSet = font.charSet;
    return out;
}

// ---- OutlineFont ----

OutlineFont::~OutlineFont()
{
    // Members are destroyed after this body, so m_bytes still holds the file data while FreeType
    // closes the face that reads it.
    if (m_face)
        FT_Done_Face(AsFace(m_face));
}

unsigned OutlineFont::GetGlyphIndex(unsigned char code) const
{
    return FT_Get_Char_Index(AsFace(m_face), UnicodeFromCp1252(code));
}

// The glyph is left in the face's single glyph slot, where GetGlyphMetrics and GetGlyphOutline
// read it. The next load on the same face overwrites it.
bool OutlineFont::LoadGlyph(unsigned char code)
{
    FT_Face face = AsFace(m_face);
    // A code the font lacks gives index 0, so the font's missing-glyph shape is loaded for it.
    unsigned index = FT_Get_Char_Index(face, UnicodeFromCp1252(code));
    // Native outlines: no hinting, no embedded bitmaps, no transform.
    FT_Set_Transform(face, nullptr, nullptr);
    // The format check matters because the callers read slot->outline, which holds the glyph only
    // in this format.
    return FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
           face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
}

bool OutlineFont::GetGlyphMetrics(unsigned char code, GlyphMetrics& metrics)
{
    metrics = GlyphMetrics();
    if (!LoadGlyph(code))
        return false;
    FT_GlyphSlot slot = AsFace(m_face)->glyph;
    // The linear advance is the unhinted one in 16.16 pixels, hence the division by 65536.
    metrics.cellIncX = RoundToInt(double(slot->linearHoriAdvance) / 65536.0);
    // A blank glyph such as a space has no points: its box and origin stay 0, but it has an
    // advance and counts as success.
    if (slot->outline.n_points > 0) {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        // The box grows outwards to whole pixels so that no part of the glyph is cut off. From
        // xMin -10 and xMax 330 in 64ths come left -1, right 6 and a width of 7. It encloses the
        // control points too, so it can be larger than the visible shape.
        int left = int(std::floor(double(box.xMin) / 64.0));
        int right = int(std::ceil(double(box.xMax) / 64.0));
        int bottom = int(std::floor(double(box.yMin) / 64.0));
        int top = int(std::ceil(double(box.yMax) / 64.0));
        metrics.blackBoxX = right - left;
        metrics.blackBoxY = top - bottom;
        metrics.originX = left;
        metrics.originY = top;
    }
    return true;
}

bool OutlineFont::GetGlyphOutline(unsigned char code, GlyphMetrics& metrics, GlyphOutline& outline)
{
    outline.Clear();
    if (!GetGlyphMetrics(code, metrics))
        return false;
    // GetGlyphMetrics has just loaded this glyph, so its outline is still in the slot; nothing may
    // load another glyph in between.
    const FT_Outline& ftOutline = AsFace(m_face)->glyph->outline;
    int first = 0;
    for (int c = 0; c < ftOutline.n_contours; ++c) {
        int last = ftOutline.contours[c];
        // Contour ends must rise and stay within the point array; at the first one that does not,
        // the walk stops and keeps the contours built so far.
        if (last < first || last >= ftOutline.n_points)
            break;
        AppendContour(ftOutline, first, last, outline);
        first = last + 1;
    }
    return true;
}

// Each advance is rounded before it is added, as cellIncX is: three characters of 6.4 pixels
// measure 18, not 19. There is no kerning, an advance that cannot be read adds nothing, and empty
// text still has the font's height.
DCSize OutlineFont::GetTextExtent(std::string_view text)
{
    int width = 0;
    FT_Face face = AsFace(m_face);
    for (unsigned char c : text) {
        unsigned index = FT_Get_Char_Index(face, UnicodeFromCp1252(c));
        FT_Fixed advance = 0;
        if (FT_Get_Advance(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP, &advance) == 0)
            width += RoundToInt(double(advance) / 65536.0);
    }
    return DCSize{width, m_metrics.height};
}

// ---- FontService ----

FontService::FontService()
{
    FT_Library library = nullptr;
    // When FreeType does not start, m_library stays null; FileIsTrueType then answers false and
    // OpenFontFile returns null.
    if (FT_Init_FreeType(&library) == 0)
        m_library = library;
}

FontService::~FontService()
{
    // This also frees faces still open in the library, so every OutlineFont must be destroyed
    // before the service that made it.
    if (m_library)
        FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

void FontService::RegisterFontFile(const std::string& face, const std::string& path)
{
    // ResolveFace looks here before its cache, so a registration takes effect at once and serves
    // every weight and slant of the name.
    m_registered[face] = path;
}

void FontService::ClearRegisteredFonts()
{
    m_registered.clear();
    m_resolved.clear();
}

// Files are read once and shared between the cache and the open fonts. A failed or empty read is
// not remembered, so a later call tries the disk again.
std::shared_ptr<const std::vector<unsigned char>> FontService::FileBytes(const std::string& path)
{
    auto known = m_files.find(path);
    if (known != m_files.end())
        return known->second;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    auto bytes = std::make_shared<std::vector<unsigned char>>(
        (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes->empty())
        return nullptr;
    m_files[path] = bytes;
    return bytes;
}

std::string FontService::ResolveFace(const std::string& face, int weight, bool italic)
{
    auto registered = m_registered.find(face);
    if (registered != m_registered.end())
        return registered->second;
    // The separator keeps name and weight apart: without it "Arial1" at 400 and "Arial" at 1400
    // would share a key.
    const std::string key = face + '\x01' + std::to_string(weight) + (italic ? "i" : "r");
    if (auto cached = m_resolved.find(key); cached != m_resolved.end())
        return cached->second;
    std::string found;
    FcPattern* pattern = MakeFacePattern(face.empty() ? kDefaultFace : face, weight, italic,
                                         false);
    if (!pattern)
        return found;
    // Fontconfig needs both substitutions before a match: the configuration's aliases first, then
    // defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // The match is the nearest font, not necessarily the named one, so an unknown name usually
    // still yields a file.
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* file = nullptr;
        FcBool scalable = FcFalse;
        // The file string belongs to the match, so it is copied into found before the match is
        // destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file &&
            FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable)
            found = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    // An empty answer is remembered as well, so a face without a scalable font is not searched for
    // again.
    m_resolved[key] = found;
    return found;
}

// The answer is kept by path, a negative one too, even when it came from a file that could not be
// read.
bool FontService::FileIsTrueType(const std::string& path)
{
    if (!m_library || path.empty())
        return false;
    if (auto known = m_trueTypeFiles.find(path); known != m_trueTypeFiles.end())
        return known->second;
    auto bytes = FileBytes(path);
    FT_Face face = nullptr;
    bool trueType = false;
    if (bytes && FT_New_Memory_Face(static_cast<FT_Library>(m_library), bytes->data(),
                                    FT_Long(bytes->size()), 0, &face) == 0) {
        FT_ULong length = 0;
        // With no buffer and length 0 FreeType only reports the table's size. An OpenType font
        // with cubic outlines is an SFNT file too, but has no glyf table and so answers false.
        trueType = FT_IS_SFNT(face) &&
                   FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &length) == 0 && length > 0;
        FT_Done_Face(face);
    }
    m_trueTypeFiles[path] = trueType;
    return trueType;
}

std::unique_ptr<OutlineFont> FontService::CreateFont(const LogFont& font)
{
    const std::string face = font.faceName.empty() ? kDefaultFace : font.faceName;
    std::string path = ResolveFace(face, font.weight, font.italic != 0);
    if (!FileIsTrueType(path)) {
        // No TrueType outlines under that name: the default face takes its place.
        std::string fallback = ResolveFace(kDefaultFace, font.weight, font.italic != 0);
        // If the default face has no TrueType outlines either, the first path stays, and a font of
        // another outline format may still be opened.
        if (FileIsTrueType(fallback))
            path = fallback;
    }
    if (path.empty())
        return nullptr;
    return OpenFontFile(path, font);
}

std::unique_ptr<OutlineFont> FontService::OpenFontFile(const std::string& path,
                                                        const LogFont& font)
{
    if (!m_library)
        return nullptr;
    auto bytes = FileBytes(path);
    FT_Face face = nullptr;
    if (!bytes || FT_New_Memory_Face(static_cast<FT_Library>(m_library), bytes->data(),
                                     FT_Long(bytes->size()), 0, &face) != 0)
        return nullptr;
    // From here the object owns the face, so the early returns below release it through the
    // destructor. The constructor is private, which rules out make_unique.
    std::unique_ptr<OutlineFont> result(new OutlineFont());
    result->m_face = face;
    // FreeType does not copy a face opened from memory, so the font must hold on to the bytes as
    // long as the face.
    result->m_bytes = bytes;
    result->m_path = path;
    result->m_family = face->family_name ? face->family_name : "";
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)
        return nullptr;

    FT_ULong glyfLength = 0;
    result->m_trueType = FT_IS_SFNT(face) &&
                         FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &glyfLength) == 0 &&
                         glyfLength > 0;

    // The values up to the size calculation are in the font's design units; multiplying by em /
    // upem turns them into pixels.
    const double upem = face->units_per_EM;
    double ascentUnits = face->ascender;
    // FreeType gives the descender as negative below the baseline; here descent is a positive
    // distance.
    double descentUnits = -face->descender;
    double avgWidthUnits = upem / 2.0;
    double lineGapUnits = face->height - (face->ascender - face->descender);
    // FreeType marks a missing OS/2 table with version 0xFFFF. Where the table is present, its
    // Windows ascent and descent define the cell, as GDI does.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            ascentUnits = os2->usWinAscent;
            descentUnits = os2->usWinDescent;
        }
        if (os2->xAvgCharWidth > 0)
            avgWidthUnits = os2->xAvgCharWidth;
    }
    // The cell height in units is a divisor below, so it must not be 0 or less.
    if (ascentUnits + descentUnits <= 0) {
        ascentUnits = upem * 0.8;
        descentUnits = upem * 0.2;
    }

    // Negative heights ask for the em, positive ones for the whole cell.
    double em = kDefaultEmPixels;
    // With upem 2048, ascent 1854 and descent 434, height -16 gives em 16 and a cell of 14 + 3 =
    // 17. Height 16 gives em 16 * 2048 / 2288 = 14.32 and a cell of 13 + 3 = 16.
    if (font.height < 0)
        em = -double(font.height);
    else if (font.height > 0)
        em = double(font.height) * upem / (ascentUnits + descentUnits);
    double emX = em;
    // A width asks for an average character width and stretches only horizontally; 0 or less keeps
    // the font's own proportions. Width 8 with an average of 904 units in 2048 gives emX 18.12,
    // and aveCharWidth comes out as 8 again.
    if (font.width > 0)
        emX = double(font.width) * upem / avgWidthUnits;
    em = std::min(em, 16000.0);
    emX = std::min(emX, 16000.0);
    // At 72 dpi one point is one pixel, so the em in 64ths can be passed as the character size.
    if (FT_Set_Char_Size(face, FT_F26Dot6(std::lround(emX * 64.0)),
                         FT_F26Dot6(std::lround(em * 64.0)), 72, 72) != 0)
        return nullptr;
    result->m_emPixels = em;

    DCTextMetrics& m = result->m_metrics;
    m.ascent = RoundToInt(ascentUnits * em / upem);
    m.descent = RoundToInt(descentUnits * em / upem);
    // Summed from the rounded parts so that ascent plus descent equals height exactly; it can
    // therefore differ by a pixel from the cell height asked for.
    m.height = m.ascent + m.descent;
    m.internalLeading = std::max(0, m.height - RoundToInt(em));
    m.externalLeading = std::max(0, RoundToInt(lineGapUnits * em / upem));
    m.aveCharWidth = RoundToInt(avgWidthUnits * emX / upem);
    m.maxCharWidth = RoundToInt(double(face->max_advance_width) * emX / upem);
    return result;
}

const std::vector<FontFamilyInfo>& FontService::EnumFontFamilies()
{
    if (m_familiesRead)
        return m_families;
    // Set before the reading, so a failed attempt leaves an empty list and is not repeated. Fonts
    // installed later do not appear while the service lives.
    m_familiesRead = true;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, FC_SPACING, nullptr);
    if (pattern && objects) {
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
        if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
            std::set<std::string> seen;
            for (int i = 0; i < set->nfont; ++i) {
                FcPattern* font = set->fonts[i];
                FcChar8* format = nullptr;
                bool trueType =
                    FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
                    format && std::strcmp(reinterpret_cast<const char*>(format), "TrueType") == 0;
                int spacing = FC_PROPORTIONAL;
                FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
                FcChar8* family = nullptr;
                // A font can carry several family names, for instance in different languages, and
                // each becomes an entry of its own.
                for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &family) == FcResultMatch;
                     ++n) {
                    std::string name = Cp1252FromUtf8(reinterpret_cast<const char*>(family));
                    // A longer name would not fit the face name limit of a LogFont, so it could
                    // not be chosen.
                    if (name.empty() || name.size() > size_t(kLogFontFaceMax))
                        continue;
                    auto known = std::find_if(m_families.begin(), m_families.end(),
                                              [&](const FontFamilyInfo& f) {
                                                  return f.faceName == name;
                                              });
                    if (known != m_families.end()) {
                        // One TrueType file is enough to mark the family; its pitch stays that of
                        // the first file met.
                        known->trueType = known->trueType || trueType;
                        continue;
                    }
                    if (!seen.insert(name).second)
                        continue;
                    FontFamilyInfo info;
                    info.faceName = name;
                    info.charSet = 0;
                    info.pitchAndFamily = PitchAndFamilyOf(name, spacing);
                    info.trueType = trueType;
                    m_families.push_back(info);
                }
            }
            FcFontSetDestroy(set);
        }
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    // Names are ordered by their bytes, so capitals come before small letters.
    std::sort(m_families.begin(), m_families.end(),
              [](const FontFamilyInfo& a, const FontFamilyInfo& b) {
                  return a.faceName < b.faceName;
              });
    return m_families;
}

bool FontService::FindFontFamily(const std::string& face, FontFamilyInfo& info)
{
    const auto& families = EnumFontFamilies();
    auto byName = [&](const std::string& name) {
        return std::find_if(families.begin(), families.end(),
                            [&](const FontFamilyInfo& f) { return f.faceName == name; });
    };
    // The lambda searches the list that EnumFontFamilies keeps, so comparing with families.end()
    // is valid for each lookup here.
    if (auto it = byName(face); it != families.end()) {
        info = *it;
        return true;
    }
    if (face.empty())
        return false;
    // A name Fontconfig binds firmly to an installed family (a metric twin such as
    // Arial for Liberation Sans); the weak generic fallbacks every name gets do not count.
    FcPattern* pattern = MakeFacePattern(face, 400, false, false);
    if (!pattern)
        return false;
    // Only the configuration's rules are applied, without a match, because a match would return
    // some font for any name.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    bool found = false;
    FcValue value;
    FcValueBinding binding = FcValueBindingWeak;
    // Counting starts after the first family, the place the asked name has when the pattern is
    // made, as that name was looked up above.
    for (int n = 1; !found && FcPatternGetWithBinding(pattern, FC_FAMILY, n, &value, &binding) ==
                                  FcResultMatch;
         ++n) {
        if (binding == FcValueBindingWeak || value.type != FcTypeString)
            continue;
        std::string name = Cp1252FromUtf8(reinterpret_cast<const char*>(value.u.s));
        if (auto it = byName(name); it != families.end()) {
            info = *it;
            // The caller gets the name it asked for, with the character set, pitch and TrueType
            // flag of the installed twin.
            info.faceName = face;
            found = true;
        }
    }
    FcPatternDestroy(pattern);
    return found;
}

FontService& GetFontService()
{
    // Built on the first call and destroyed at program exit, so a font held by a static object set
    // up earlier would outlive it.
    static FontService service;
    return service;
}
