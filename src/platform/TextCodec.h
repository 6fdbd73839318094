// Windows-1252 text (the program's stored strings) to UTF-8 and back.
#pragma once

#include <string>
#include <string_view>

// The Unicode code point of one Windows-1252 byte. The five bytes the code page leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value, so that
// every byte survives a round trip.
char32_t Cp1252ToCodePoint(unsigned char byte);

// The Windows-1252 byte of a code point, or -1 when the code page has none.
int CodePointToCp1252(char32_t codePoint);

// Every byte becomes its UTF-8 form.
std::string Cp1252ToUtf8(std::string_view bytes);

// Characters without a Windows-1252 form, and malformed UTF-8 (one '?' per bad byte), become '?'.
std::string Utf8ToCp1252(std::string_view utf8);

// Appends the UTF-8 form of one code point (U+FFFD for values beyond Unicode or surrogates).
void AppendUtf8(std::string& out, char32_t codePoint);

// Decodes one UTF-8 character at text[pos], advancing pos; returns false and skips one byte
// for a malformed sequence (overlong forms and surrogates included); false, not moving, at the
// end of the text.
bool DecodeUtf8(std::string_view text, std::size_t& pos, char32_t& codePoint);
