// Numbers in text in the "C" locale, whatever locale the process runs in.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// printf-style formatting without the locale: the conversions d i u o x X c s f F e E g G and
// %%, the flags - + blank # 0, width and precision (also as *), the length modifiers
// hh h l ll z j t L. A decimal point is always '.'; no grouping is ever inserted.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatCV(const char* format, std::va_list args);

// Appends to an existing text (the writers build lines piece by piece).
void AppendFormatC(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Shortest text that reads back as the same double ("1.5", "1e+20").
std::string FormatShortestC(double value);

// Strict parsers: the whole text, blanks around it allowed, must be one number. Only decimal
// forms are numbers (no inf, nan or hexadecimal). A leading '+' is accepted.
std::optional<double> ParseDoubleC(std::string_view text);
std::optional<long> ParseIntC(std::string_view text);

// Leading-prefix scanners in the manner of atof and atol: skip leading blanks (space, tab, CR,
// LF, VT, FF), take an optional sign and the longest decimal number, and report how many
// characters were consumed (blanks included); 0 when no number starts there, with value 0.
// A double beyond the range of double gives +-DBL_MAX; an integer beyond long is clamped.
std::size_t ScanDoubleC(std::string_view text, double& value);
std::size_t ScanIntC(std::string_view text, long& value);

// atof and atol on a text: the value of the leading number, 0 when there is none.
double AtofC(std::string_view text);
long AtolC(std::string_view text);
