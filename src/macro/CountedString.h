// Counted strings of the macro language (at most 255 characters) and number formatting.
#pragma once

#include <string>
#include <string_view>

constexpr std::size_t kMaxCountedLength = 255;

// A counted string is kept as a std::string that never exceeds kMaxCountedLength bytes.
// Copies text, cut at 255 characters.
void StoreCountedString(std::string& counted, std::string_view text);
void CopyCountedString(std::string& target, const std::string& source);
// Appends, keeping at most 255 characters in all.
void AppendCountedString(std::string& counted, std::string_view tail);
void AppendTextToCounted(std::string& counted, const char* text);
// Copies a counted string into a NUL-terminated buffer of size bytes, cut to fit; the length
// copied.
std::size_t CountedToCString(std::string_view counted, char* buffer, std::size_t size);
// The byte form of a counted string (a length byte, then the characters, in a buffer of at
// least 256 bytes) becomes a NUL-terminated text in the same buffer.
void CountedToCStringInPlace(unsigned char* buffer);
// Byte by byte as unsigned characters; a prefix is less than the longer string. <0, 0, >0.
int CompareCountedStrings(std::string_view a, std::string_view b);

// "%1.*f" in the "C" locale, whatever the user's locale.
std::string FormatFixed(double value, int precision);
// "%e" in the "C" locale.
std::string FormatExponent(double value);

// The leading decimal number of text ("D" taken like "E"), as the C conversion reads it;
// 0 when there is none.
double ParseLeadingNumber(std::string_view text);
