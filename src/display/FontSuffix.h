// The font description stored behind character 20 at the end of a text entity's string.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr char kFontSuffixMark = '\x14';
inline constexpr int kFontSuffixFixedLength = 11; // mark, weight, italic, char set, pitch
inline constexpr int kFontSuffixFaceMax = 31;

// What a description holds; a field cut off by the end of the text is absent.
struct FontSuffixFields {
    bool hasWeight = false;
    bool hasItalic = false;
    bool hasCharSet = false;
    bool hasPitchAndFamily = false;
    bool hasFace = false;
    int weight = 400;
    int italic = 0;
    int charSet = 0; // taken modulo 256
    int pitchAndFamily = 0;
    std::string face; // without a trailing CR or LF
    // The measurement part of a device text, behind a second character 20.
    bool hasMeasurement = false;
    int deviceDigit = 0;
    int valueCount = 0;
    double values[3] = {0.0, 0.0, 0.0}; // entry height, width scale, angle in degrees
};

// Position of the first character 20, or npos.
std::size_t FindFontSuffix(std::string_view text);
// False when the text has no character 20. Never reads past the end of the text.
bool ParseFontSuffixFields(std::string_view text, FontSuffixFields& fields);
// Character 20, "www", "i", "ccc", "ppp" and the face (cut to 31 characters).
std::string FormatFontSuffix(int weight, int italic, int charSet, int pitchAndFamily,
                             std::string_view face);
// Character 20, "1" and " %1.2f %1.2f %1.2f" of the three values, in the "C" locale.
std::string FormatMeasurementSuffix(double entryHeight, double widthScale, double angleDegrees);
