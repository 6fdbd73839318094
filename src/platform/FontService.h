// Outline fonts for the core: faces through Fontconfig, glyph outlines and metrics through FreeType.
#pragma once

#include "platform/DeviceContext.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A logical font as the drawing code and the settings describe it (GDI's field order).
struct LogFont {
    int height = 0;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 400;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::string faceName; // at most kLogFontFaceMax characters
    bool operator==(const LogFont&) const = default;
};
inline constexpr int kLogFontFaceMax = 31;
inline constexpr std::uint8_t kOutPrecisionTrueType = 4;

// The device font the surfaces take for a logical font.
DCFont DCFontFromLogFont(const LogFont& font);

// A 16.16 fixed-point value of a glyph outline: signed integer part, unsigned fraction.
struct FixedPoint16 {
    std::uint16_t fract = 0;
    std::int16_t value = 0;
};
struct PointFx {
    FixedPoint16 x;
    FixedPoint16 y;
};
FixedPoint16 FixedFromDouble(double v);

// Black box, origin and advance of one glyph in device units (y upwards from the baseline).
struct GlyphMetrics {
    int blackBoxX = 0;
    int blackBoxY = 0;
    int originX = 0;
    int originY = 0;
    int cellIncX = 0;
    int cellIncY = 0;
};

enum : int { kOutlineLine = 1, kOutlineQSpline = 2 };

// A glyph outline in its native form: contours of line runs and quadratic splines. A spline
// record's points are control points except the last, which lies on the curve; between two
// consecutive control points the curve passes through their midpoint. A contour's records
// start at its start point and end at it, the last line back to it being implied.
struct GlyphOutline {
    struct Curve {
        int kind = kOutlineLine;
        int firstPoint = 0; // index into points
        int pointCount = 0;
    };
    struct Contour {
        PointFx start;
        int firstCurve = 0; // index into curves
        int curveCount = 0;
    };
    std::vector<Contour> contours;
    std::vector<Curve> curves;
    std::vector<PointFx> points;
    void Clear()
    {
        contours.clear();
        curves.clear();
        points.clear();
    }
};

// An installed scalable font family as the font list shows it.
struct FontFamilyInfo {
    std::string faceName; // Windows-1252 bytes
    std::uint8_t charSet = 0;
    std::uint8_t pitchAndFamily = 0;
    bool trueType = false; // outlines of quadratic splines (TrueType glyphs)
};

// One face opened at one size. Character codes are Windows-1252 bytes.
class OutlineFont {
public:
    ~OutlineFont();
    OutlineFont(const OutlineFont&) = delete;
    OutlineFont& operator=(const OutlineFont&) = delete;

    // GDI's metrics format and native format; false when the font has no such glyph data.
    bool GetGlyphMetrics(unsigned char code, GlyphMetrics& metrics);
    bool GetGlyphOutline(unsigned char code, GlyphMetrics& metrics, GlyphOutline& outline);
    DCSize GetTextExtent(std::string_view text);
    DCTextMetrics GetTextMetrics() const { return m_metrics; }
    bool IsTrueType() const { return m_trueType; }
    const std::string& GetFamilyName() const { return m_family; }
    const std::string& GetFilePath() const { return m_path; }
    double GetEmPixels() const { return m_emPixels; }
    // The FreeType face (an FT_Face) for renderers that rasterise it.
    void* GetFace() const { return m_face; }
    // Glyph index of a character code, 0 when the font lacks it.
    unsigned GetGlyphIndex(unsigned char code) const;

private:
    friend class FontService;
    OutlineFont() = default;
    bool LoadGlyph(unsigned char code);

    void* m_face = nullptr;
    std::shared_ptr<const std::vector<unsigned char>> m_bytes; // the face reads from these
    std::string m_path;
    std::string m_family;
    bool m_trueType = false;
    double m_emPixels = 0.0;
    DCTextMetrics m_metrics;
};

class FontService {
public:
    FontService();
    ~FontService();
    FontService(const FontService&) = delete;
    FontService& operator=(const FontService&) = delete;

    // The file of the face that a logical font names (weight and italic pick the style);
    // empty when Fontconfig finds no scalable font at all.
    std::string ResolveFace(const std::string& face, int weight, bool italic);
    // Opens a logical font: negative height is the character (em) height in pixels, positive
    // the cell height, 0 a default of 12 pixels. A face that resolves to no TrueType outline
    // font is replaced by the default face. Null when nothing can be opened.
    std::unique_ptr<OutlineFont> CreateFont(const LogFont& font);
    // The same for a given font file (tests pin their font this way).
    std::unique_ptr<OutlineFont> OpenFontFile(const std::string& path, const LogFont& font);

    // One entry per installed scalable family, in Fontconfig's order.
    const std::vector<FontFamilyInfo>& EnumFontFamilies();
    // The family a face name is exactly (case-sensitively), or the family Fontconfig maps the
    // name onto as its metric twin; false when neither.
    bool FindFontFamily(const std::string& face, FontFamilyInfo& info);

    // A face name answered by a given file before Fontconfig is asked (for pinned fonts).
    void RegisterFontFile(const std::string& face, const std::string& path);
    void ClearRegisteredFonts();

    static constexpr const char* kDefaultFace = "Arial";

private:
    bool FileIsTrueType(const std::string& path);
    std::shared_ptr<const std::vector<unsigned char>> FileBytes(const std::string& path);
    void* m_library = nullptr;
    // Fontconfig matches and font files are kept: texts open their font one by one.
    std::map<std::string, std::string> m_resolved;
    std::map<std::string, bool> m_trueTypeFiles;
    std::map<std::string, std::shared_ptr<const std::vector<unsigned char>>> m_files;
    std::map<std::string, std::string> m_registered;
    std::vector<FontFamilyInfo> m_families;
    bool m_familiesRead = false;
};

// The process's font service.
FontService& GetFontService();

// Windows-1252 byte to Unicode code point.
char32_t UnicodeFromCp1252(unsigned char code);
