// libFuzzer target for the font description of texts: any text parses within its fields'
// ranges, what was read formats and reads back the same, and the current font stays sound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "display/FontSuffix.h"
#include "doc/CTarvApp.h"
#include "platform/FontService.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckRanges(const FontSuffixFields& f)
{
    Check(f.weight >= 0 && f.weight <= 999);
    Check(f.italic >= 0 && f.italic <= 9);
    Check(f.charSet >= 0 && f.charSet <= 255);
    Check(f.pitchAndFamily >= 0 && f.pitchAndFamily <= 999);
    Check(f.face.size() <= std::size_t(kFontSuffixFaceMax));
    Check(f.face.find(kFontSuffixMark) == std::string::npos);
    Check(f.hasFace == !f.face.empty());
    Check(!f.hasItalic || f.hasWeight);
    Check(!f.hasCharSet || f.hasItalic);
    Check(!f.hasPitchAndFamily || f.hasCharSet);
    Check(!f.hasFace || f.hasPitchAndFamily);
    Check(f.valueCount >= 0 && f.valueCount <= 3);
    Check(f.deviceDigit >= 0 && f.deviceDigit <= 9);
    Check(f.hasMeasurement || (f.valueCount == 0 && f.deviceDigit == 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A heap copy of exactly the input's size, so reads past the end are caught.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string_view view(text.data(), text.size());

    FontSuffixFields fields;
    const bool found = ParseFontSuffixFields(view, fields);
    Check(found == (FindFontSuffix(view) != std::string_view::npos));
    CheckRanges(fields);

    if (fields.hasPitchAndFamily) {
        // A complete description survives formatting and reading again.
        const std::string again = FormatFontSuffix(fields.weight, fields.italic, fields.charSet,
                                                   fields.pitchAndFamily, fields.face);
        FontSuffixFields back;
        Check(ParseFontSuffixFields(again, back));
        CheckRanges(back);
        Check(back.hasPitchAndFamily && !back.hasMeasurement);
        Check(back.weight == fields.weight);
        Check(back.italic == (fields.italic != 0 ? 1 : 0));
        Check(back.charSet == fields.charSet);
        Check(back.pitchAndFamily == (fields.pitchAndFamily & 0xFF));
        Check(back.face == fields.face);
    }

    // The current font takes what the text holds and nothing else.
    CTarvApp& app = GetTarvApp();
    const LogFont saved = app.TextFont();
    app.ParseFontSuffix(view);
    const LogFont& font = app.TextFont();
    if (!found) {
        Check(font == saved);
    } else {
        Check(font.weight == (fields.hasWeight ? (fields.weight > 400 ? 700 : 400) : saved.weight));
        if (fields.hasItalic)
            Check(font.italic == (fields.italic != 0 ? 1 : 0));
        Check(font.charSet == (fields.hasCharSet ? fields.charSet : saved.charSet));
        Check(font.faceName == (fields.hasFace ? fields.face : saved.faceName));
        Check(font.faceName.size() <= std::size_t(kLogFontFaceMax));
        Check(font.pitchAndFamily == saved.pitchAndFamily);
    }

    // A text carrying its own description is left alone; one without gets the current font's.
    std::string appended = text;
    app.AppendFontSuffix(appended);
    if (found) {
        Check(appended == text);
    } else {
        FontSuffixFields own;
        Check(ParseFontSuffixFields(appended, own));
        Check(own.hasPitchAndFamily);
        Check(own.face == std::string_view(font.faceName).substr(0, kFontSuffixFaceMax));
    }
    app.TextFont() = saved;
    return 0;
}
