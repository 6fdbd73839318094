// Counted strings of the macro language and C-locale number texts.
#include "macro/CountedString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

// Longer text is cut silently: 300 characters leave the first 255.
void StoreCountedString(std::string& counted, std::string_view text)
{
    counted.assign(text.substr(0, kMaxCountedLength));
}

// Goes through the store so that the limit holds even if the source exceeds it.
void CopyCountedString(std::string& target, const std::string& source)
{
    StoreCountedString(target, source);
}

void AppendCountedString(std::string& counted, std::string_view tail)
{
    // Also guards the subtraction below, which is unsigned and would wrap to a huge count if the
    // string were already over the limit.
    if (counted.size() >= kMaxCountedLength)
        return;
    // With 250 characters present, a tail of 10 gives only its first 5.
    counted.append(tail.substr(0, kMaxCountedLength - counted.size()));
}

void AppendTextToCounted(std::string& counted, const char* text)
{
    if (text != nullptr)
        AppendCountedString(counted, std::string_view(text, std::strlen(text)));
}

// The source must not overlap the buffer, as the bytes go through memcpy.
std::size_t CountedToCString(std::string_view counted, char* buffer, std::size_t size)
{
    if (buffer == nullptr || size == 0)
        return 0;
    // One byte is kept for the NUL; size 0 was turned away above because size - 1 would wrap. For
    // 300 characters and a buffer of 81, 80 are copied.
    const std::size_t length = std::min({counted.size(), kMaxCountedLength, size - 1});
    std::memcpy(buffer, counted.data(), length);
    buffer[length] = '\0';
    return length;
}

void CountedToCStringInPlace(unsigned char* buffer)
{
    if (buffer == nullptr)
        return;
    // The length must be read first, since the move overwrites its byte. The ranges overlap, hence
    // memmove. A length of 255 puts the NUL at index 255, the last of the 256 bytes.
    const std::size_t length = buffer[0];
    std::memmove(buffer, buffer + 1, length);
    buffer[length] = '\0';
}

int CompareCountedStrings(std::string_view a, std::string_view b)
{
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        // Plain char may be signed, which would sort bytes from 0x80 up before the letters.
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

namespace {

std::string FormatWith(double value, std::chars_format format, int precision)
{
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // The largest double takes 309 digits in fixed form; with sign and point that leaves room for
    // 89 decimals. A text that does not fit gives "0".
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (result.ec != std::errc())
        return "0";
    return std::string(buffer, result.ptr);
}

} // namespace

std::string FormatFixed(double value, int precision)
{
    return FormatWith(value, std::chars_format::fixed, precision);
}

// Six decimals, as %e has by default: 1234.5 gives 1.234500e+03.
std::string FormatExponent(double value)
{
    return FormatWith(value, std::chars_format::scientific, 6);
}

double ParseLeadingNumber(std::string_view text)
{
    char buffer[300] = {};
    std::size_t length = 0;
    for (char c : text) {
        if (length + 1 >= sizeof buffer)
            break;
        // from_chars knows only E as the exponent mark, so "1.5D3mm" becomes "1.5E3mm" and reads
        // as 1500, stopping at the first m.
        buffer[length++] = (c == 'D' || c == 'd') ? 'E' : c;
    }
    double value = 0.0;
    const auto result = std::from_chars(buffer, buffer + length, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Out of range: a huge value, or zero for a tiny one.
        const char* e = static_cast<const char*>(std::memchr(buffer, 'E', length));
        if (e != nullptr && e + 1 < buffer + length && e[1] == '-')
            return 0.0;
        return std::numeric_limits<double>::max();
    }
    if (result.ec != std::errc())
        return 0.0;
    return value;
}
