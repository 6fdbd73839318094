// The application object's current text font: its description in texts, styles and faces.
#include "doc/CTarvApp.h"

#include "display/FontSuffix.h"
#include "platform/FontService.h"

LogFont MakeDefaultTextFont()
{
    LogFont font;
    font.weight = 400;
    font.charSet = 0;
    font.outPrecision = 0;
    font.clipPrecision = 0x10;
    font.quality = 1;
    font.pitchAndFamily = 0x12;
    font.faceName = "Arial";
    return font;
}

void CTarvApp::AppendFontSuffix(std::string& text)
{
    if (FindFontSuffix(text) != std::string::npos)
        return;
    const LogFont& font = TextFont();
    text += FormatFontSuffix(font.weight, font.italic, font.charSet, font.pitchAndFamily,
                             font.faceName);
}

void CTarvApp::ParseFontSuffix(std::string_view text)
{
    FontSuffixFields fields;
    if (!ParseFontSuffixFields(text, fields))
        return;
    LogFont& font = TextFont();
    // A cut-off description sets what it holds and leaves the rest of the font alone.
    if (fields.hasWeight) {
        int italic = fields.hasItalic ? fields.italic : font.italic;
        SetFontStyle((fields.weight > 400 ? 1 : 0) + (italic != 0 ? 2 : 0));
    }
    if (fields.hasCharSet)
        font.charSet = std::uint8_t(fields.charSet);
    if (fields.hasFace)
        font.faceName = fields.face;
}

void CTarvApp::SetFontStyle(int style)
{
    if (style < 0 || style > 3)
        return;
    LogFont& font = TextFont();
    font.weight = (style & 1) ? 700 : 400;
    font.italic = (style & 2) ? 1 : 0;
}

void CTarvApp::LoadFontByFace(const std::string& face)
{
    // The installed fonts do not depend on a device, so no view is needed to list them.
    FontFamilyInfo family;
    if (!GetFontService().FindFontFamily(face, family) || !family.trueType)
        return;
    LogFont& font = TextFont();
    font.faceName = family.faceName.substr(0, std::size_t(kLogFontFaceMax));
    font.charSet = family.charSet;
    font.pitchAndFamily = family.pitchAndFamily;
}
