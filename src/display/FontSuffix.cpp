// Writing and reading the font description of text entities.
#include "display/FontSuffix.h"

#include <algorithm>
#include <charconv>

namespace {

// Takes exactly count digits or nothing. value is written only after the last digit has passed, so
// a failed read leaves the caller's default, such as weight 400, in place.
bool ReadDigits(std::string_view text, std::size_t pos, int count, int& value)
{
    if (pos + std::size_t(count) > text.size())
        return false;
    int v = 0;
    for (int i = 0; i < count; ++i) {
        char c = text[pos + std::size_t(i)];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    value = v;
    return true;
}

// Writes value with leading zeros, most significant digit first: 7 in three places becomes 007,
// and 1234 is clamped to 999.
void AppendDigits(std::string& out, int value, int count)
{
    // Out-of-range values are clamped so every field keeps its width.
    int limit = 1;
    for (int i = 0; i < count; ++i)
        limit *= 10;
    value = std::clamp(value, 0, limit - 1);
    for (int div = limit / 10; div > 0; div /= 10)
        out.push_back(char('0' + (value / div) % 10));
}

// std::to_chars ignores the locale, so the decimal separator is always a point. A number too long
// for the 64-character buffer is written as 0.00.
void AppendFixed2(std::string& out, double value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (result.ec == std::errc())
        out.append(buffer, result.ptr);
    else
        out.append("0.00");
}

// Up to three numbers separated by blanks, as the measurement part stores them.
int ReadNumbers(std::string_view text, double* values, int room)
{
    int count = 0;
    std::size_t pos = 0;
    while (count < room) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == ','))
            ++pos;
        if (pos >= text.size())
            break;
        const char* first = text.data() + pos;
        const char* last = text.data() + text.size();
        // std::from_chars takes a minus sign but no leading plus, so the plus is stepped over
        // here.
        if (*first == '+')
            ++first;
        double v = 0.0;
        auto result = std::from_chars(first, last, v);
        // The first thing that is no number ends the list; the values before it stay and are
        // counted.
        if (result.ec != std::errc())
            break;
        values[count++] = v;
        pos = std::size_t(result.ptr - text.data());
    }
    return count;
}

} // namespace

std::size_t FindFontSuffix(std::string_view text) { return text.find(kFontSuffixMark); }

bool ParseFontSuffixFields(std::string_view text, FontSuffixFields& fields)
{
    // Starting from fresh defaults keeps the fields of an earlier text from showing through in a
    // reused struct.
    fields = FontSuffixFields();
    const std::size_t mark = FindFontSuffix(text);
    if (mark == std::string_view::npos)
        return false;
    std::string_view d = text.substr(mark);
    // The search starts at 1 because d[0] is the first mark itself. With no second mark, the
    // description runs to the end of the text.
    const std::size_t second = d.find(kFontSuffixMark, 1);
    std::string_view description = d.substr(0, second);

    // Each field is taken only when all its digits are there.
    fields.hasWeight = ReadDigits(description, 1, 3, fields.weight);
    // The positions are fixed, so a missing field also rules out those behind it. A mark followed
    // by 7001 gives weight 700 and italic 1, with character set, pitch and face absent.
    fields.hasItalic = fields.hasWeight && ReadDigits(description, 4, 1, fields.italic);
    fields.hasCharSet = fields.hasItalic && ReadDigits(description, 5, 3, fields.charSet);
    // Three digits can hold up to 999; 300, for example, becomes 44.
    fields.charSet %= 256;
    fields.hasPitchAndFamily =
        fields.hasCharSet && ReadDigits(description, 8, 3, fields.pitchAndFamily);
    if (fields.hasPitchAndFamily && description.size() > std::size_t(kFontSuffixFixedLength)) {
        // Cut first, so a line end at the cut does not stay behind in the face.
        std::string_view face = description.substr(kFontSuffixFixedLength, kFontSuffixFaceMax);
        while (!face.empty() && (face.back() == '\r' || face.back() == '\n'))
            face.remove_suffix(1);
        fields.face.assign(face);
        fields.hasFace = !fields.face.empty();
    }

    if (second != std::string_view::npos) {
        std::string_view measurement = d.substr(second + 1);
        fields.hasMeasurement = true;
        // Without a digit right behind the second mark, hasMeasurement stays true while valueCount
        // stays 0, so check the count before using values.
        if (!measurement.empty() && measurement[0] >= '0' && measurement[0] <= '9') {
            fields.deviceDigit = measurement[0] - '0';
            fields.valueCount = ReadNumbers(measurement.substr(1), fields.values, 3);
        }
    }
    return true;
}

// Builds the layout ParseFontSuffixFields reads by position: weight 700, italic, character set 0,
// pitch 34 and Arial give the mark and then 7001000034Arial.
std::string FormatFontSuffix(int weight, int italic, int charSet, int pitchAndFamily,
                             std::string_view face)
{
    std::string out;
    out.reserve(std::size_t(kFontSuffixFixedLength + kFontSuffixFaceMax));
    out.push_back(kFontSuffixMark);
    AppendDigits(out, weight, 3);
    AppendDigits(out, italic != 0 ? 1 : 0, 1);
    AppendDigits(out, charSet & 0xFF, 3);
    AppendDigits(out, pitchAndFamily & 0xFF, 3);
    out.append(face.substr(0, kFontSuffixFaceMax));
    return out;
}

// The parser looks for a measurement only behind a second mark, so this part belongs after a font
// description. The 1 is what it returns as deviceDigit, and the blanks separate the numbers for
// ReadNumbers.
std::string FormatMeasurementSuffix(double entryHeight, double widthScale, double angleDegrees)
{
    std::string out;
    out.push_back(kFontSuffixMark);
    out.push_back('1');
    for (double v : {entryHeight, widthScale, angleDegrees}) {
        out.push_back(' ');
        AppendFixed2(out, v);
    }
    return out;
}
