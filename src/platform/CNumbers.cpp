// C-locale number formatting and parsing built on to_chars and from_chars.
#include "platform/CNumbers.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "platform/AsciiCase.h"

namespace {

// Turns printf-style formats into text and text into numbers with std::to_chars and
// std::from_chars, which do not consult the process locale. FormatCV walks the format string,
// fills a fresh Field for each conversion and passes it to FormatInteger or FormatFloating, or
// straight to EmitField for characters and strings; EmitField does the width padding for them. In
// the other direction ScanDoubleC and ScanIntC return how many characters they used, a count that
// ParseWholeC checks against the whole text and that AtofC and AtolC ignore. Nothing is remembered
// between calls.
struct Field {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    int width = 0;
    // -1 means that no precision was given, which differs from an explicit 0: "%f" falls back to 6
    // decimals, "%.0f" prints none.
    int precision = -1;
};

void Pad(std::string& out, std::size_t count, char c)
{
    out.append(count, c);
}

// Writes sign/prefix, zero padding and digits within the field width.
void EmitField(std::string& out, const Field& field, std::string_view prefix, std::string_view body,
               bool allowZeroPad)
{
    const std::size_t length = prefix.size() + body.size();
    const std::size_t width = field.width > 0 ? static_cast<std::size_t>(field.width) : 0;
    // The comparison keeps the unsigned subtraction from wrapping when the text is longer than the
    // width; such text is written whole, not cut.
    const std::size_t fill = width > length ? width - length : 0;
    // Tested before the zero flag, so '-' wins when both are given.
    if (field.left) {
        out += prefix;
        out += body;
        Pad(out, fill, ' ');
    } else if (field.zero && allowZeroPad) {
        // The zeros go between prefix and digits: "%06d" of -42 has length 3 and fill 3 and gives
        // "-00042".
        out += prefix;
        Pad(out, fill, '0');
        out += body;
    } else {
        Pad(out, fill, ' ');
        out += prefix;
        out += body;
    }
}

// The sign a converted number starts with.
std::string_view SignPrefix(const Field& field, bool negative)
{
    // A minus outranks '+', and '+' outranks the blank flag.
    if (negative)
        return "-";
    if (field.plus)
        return "+";
    return field.space ? " " : "";
}

// The sign arrives apart from the magnitude, so that the most negative integer, whose magnitude
// does not fit the signed type, can be printed too.
void FormatInteger(std::string& out, const Field& field, char conv, std::uintmax_t magnitude,
                   bool negative)
{
    int base = 10;
    if (conv == 'x' || conv == 'X')
        base = 16;
    else if (conv == 'o')
        base = 8;
    // Octal is the longest form, and a 64-bit value needs 22 digits in it, so the conversion fits
    // and its error code is not looked at.
    char digits[80];
    auto result = std::to_chars(digits, digits + sizeof digits, magnitude, base);
    std::string body(digits, result.ptr);
    if (conv == 'X')
        body = UpperAsciiText(body);
    // For integers the precision is a least number of digits: 5 with precision 3 becomes "005".
    // Zero with precision 0 has no digits at all.
    if (field.precision >= 0) {
        if (field.precision == 0 && magnitude == 0)
            body.clear();
        if (body.size() < static_cast<std::size_t>(field.precision))
            body.insert(0, static_cast<std::size_t>(field.precision) - body.size(), '0');
    }
    // Unsigned conversions get no sign, even with the '+' or blank flag.
    const bool isSigned = conv == 'd' || conv == 'i';
    std::string_view prefix = isSigned ? SignPrefix(field, negative) : "";
    // Runs after the precision step because octal needs just one leading zero: "%#o" of 8 turns
    // "10" into "010", while "%#.3o" already has "010" and stays as it is. A hexadecimal zero gets
    // no "0x".
    if (field.alt) {
        if (base == 16 && magnitude != 0)
            prefix = conv == 'X' ? "0X" : "0x";
        else if (base == 8 && (body.empty() || body[0] != '0'))
            body.insert(0, "0");
    }
    // A given precision switches zero padding off: "%05.3d" of 7 gives two blanks and "007".
    EmitField(out, field, prefix, body, field.precision < 0);
}

// Digits of a finite, non-negative value in fixed or exponent form.
std::string ToChars(double value, std::chars_format format, int precision)
{
    // The largest double has 309 digits before the point in fixed form; the 400 covers these and
    // the point, and the precision is added on top. The precision must not be negative here.
    std::string buffer(static_cast<std::size_t>(precision) + 400, '\0');
    auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    if (result.ec != std::errc())
        return "0";
    buffer.resize(static_cast<std::size_t>(result.ptr - buffer.data()));
    return buffer;
}

void StripTrailingZeros(std::string& text)
{
    // The exponent is set aside first so that its own zeros survive: "1.500e+20" becomes
    // "1.5e+20". A mantissa without a point is left alone, so "100" stays "100".
    const std::size_t exponent = text.find('e');
    std::string tail = exponent == std::string::npos ? "" : text.substr(exponent);
    std::string mantissa = exponent == std::string::npos ? text : text.substr(0, exponent);
    if (mantissa.find('.') != std::string::npos) {
        while (!mantissa.empty() && mantissa.back() == '0')
            mantissa.pop_back();
        if (!mantissa.empty() && mantissa.back() == '.')
            mantissa.pop_back();
    }
    text = mantissa + tail;
}

void FormatFloating(std::string& out, const Field& field, char conv, double value)
{
    const bool upper = std::isupper(static_cast<unsigned char>(conv)) != 0;
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(conv)));
    // signbit also sees the sign of negative zero, which a comparison with 0 would miss; "%.1f" of
    // -0.0 gives "-0.0".
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    const std::string_view prefix = SignPrefix(field, negative);

    std::string body;
    bool finite = std::isfinite(value);
    if (!finite) {
        body = std::isnan(value) ? "nan" : "inf";
    } else {
        const int precision = field.precision < 0 ? 6 : field.precision;
        if (lower == 'f') {
            body = ToChars(magnitude, std::chars_format::fixed, precision);
            if (field.alt && precision == 0)
                body += '.';
        } else if (lower == 'e') {
            body = ToChars(magnitude, std::chars_format::scientific, precision);
            // The mantissa has a single digit before the exponent, so the point belongs at index
            // 1: "5e+00" becomes "5.e+00".
            if (field.alt && precision == 0)
                body.insert(1, ".");
        } else {
            // For %g the precision counts significant digits, and 0 is taken as 1.
            const int significant = precision == 0 ? 1 : precision;
            // The exponent the value has once rounded to that many digits decides the form.
            const std::string probe =
                ToChars(magnitude, std::chars_format::scientific, significant - 1);
            // With "%.3g", 99.99 is probed as "1.00e+02", so the exponent is 2 and not 1. As 2 is
            // below 3, the fixed form is used with 3 - 1 - 2 = 0 decimals and gives "100".
            const int exponent = std::atoi(probe.c_str() + probe.find('e') + 1);
            // An exponent below the digit count also keeps the number of decimals passed to
            // ToChars from going negative. 0.0001 is still written in fixed form, 0.00001 becomes
            // "1e-05".
            if (exponent < significant && exponent >= -4)
                body = ToChars(magnitude, std::chars_format::fixed, significant - 1 - exponent);
            else
                body = probe;
            // '#' keeps the trailing zeros and also demands a point, which goes before the
            // exponent if there is one: "1e+10" becomes "1.e+10".
            if (!field.alt)
                StripTrailingZeros(body);
            else if (body.find('.') == std::string::npos) {
                const std::size_t e = body.find('e');
                body.insert(e == std::string::npos ? body.size() : e, ".");
            }
        }
    }
    // Must come after the steps above, which search for a lower-case 'e'.
    if (upper)
        body = UpperAsciiText(body);
    // Infinity and NaN are padded with blanks even under the zero flag.
    EmitField(out, field, prefix, body, finite);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Length of the decimal number at text (after any sign): digits, point, exponent.
std::size_t DecimalLength(std::string_view text)
{
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // A point needs a digit on at least one side: "5." and ".5" are numbers, "." and ".e5" are
    // not.
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is tried with a second index and taken only if a digit follows, so "2e+"
        // counts as the number "2" with length 1, and "2e+3" has length 4.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

// Skips leading blanks and one sign; the index of what follows.
std::size_t SkipBlanksAndSign(std::string_view text, bool& negative)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

// A whole text as one number, blanks allowed around it.
template <typename Number>
std::optional<Number> ParseWholeC(std::string_view text,
                                  std::size_t (*scan)(std::string_view, Number&))
{
    Number value = 0;
    std::size_t used = scan(text, value);
    if (used == 0)
        return std::nullopt;
    // The scanner has already skipped the leading blanks; only trailing ones are left to pass
    // over. "12 " is accepted, "12 x" is not.
    while (used < text.size() && IsBlank(text[used]))
        ++used;
    if (used != text.size())
        return std::nullopt;
    return value;
}

} // namespace

// Takes arguments from args in the order of the conversions, so their types must match the format.
// The caller keeps the duty to call va_end. A null format gives an empty text.
std::string FormatCV(const char* format, std::va_list args)
{
    std::string out;
    if (format == nullptr)
        return out;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        ++p;
        if (*p == '%') {
            out += '%';
            continue;
        }
        Field field;
        // Flags may come in any order and may repeat. A '0' is a flag only here; after the first
        // width digit it belongs to the width.
        for (;; ++p) {
            if (*p == '-')
                field.left = true;
            else if (*p == '+')
                field.plus = true;
            else if (*p == ' ')
                field.space = true;
            else if (*p == '#')
                field.alt = true;
            else if (*p == '0')
                field.zero = true;
            else
                break;
        }
        if (*p == '*') {
            field.width = va_arg(args, int);
            // A negative width argument means left alignment: -8 acts like the flag '-' with width
            // 8.
            if (field.width < 0) {
                field.left = true;
                field.width = -field.width;
            }
            ++p;
        } else {
            // The cap is applied after each digit, so the next multiplication by 10 cannot
            // overflow an int however many digits are written.
            while (IsDigit(*p))
                field.width = std::min(field.width * 10 + (*p++ - '0'), 100000);
        }
        if (*p == '.') {
            ++p;
            // A point without digits means precision 0.
            field.precision = 0;
            if (*p == '*') {
                field.precision = va_arg(args, int);
                // A negative precision argument counts as no precision given.
                if (field.precision < 0)
                    field.precision = -1;
                ++p;
            } else {
                while (IsDigit(*p))
                    field.precision = std::min(field.precision * 10 + (*p++ - '0'), 100000);
            }
        }
        enum class Length { None, Char, Short, Long, LongLong, Size, Max, Diff, LongDouble };
        Length length = Length::None;
        if (*p == 'h') {
            length = Length::Short;
            if (*++p == 'h') {
                length = Length::Char;
                ++p;
            }
        } else if (*p == 'l') {
            length = Length::Long;
            if (*++p == 'l') {
                length = Length::LongLong;
                ++p;
            }
        } else if (*p == 'z') {
            length = Length::Size;
            ++p;
        } else if (*p == 'j') {
            length = Length::Max;
            ++p;
        } else if (*p == 't') {
            length = Length::Diff;
            ++p;
        } else if (*p == 'L') {
            length = Length::LongDouble;
            ++p;
        }
        const char conv = *p;
        switch (conv) {
        case 'd':
        case 'i': {
            std::intmax_t v = 0;
            switch (length) {
            case Length::Char:
                // Variadic calls promote char and short to int, so they are fetched as int and
                // then narrowed: "%hhd" of 300 prints 44.
                v = static_cast<signed char>(va_arg(args, int));
                break;
            case Length::Short:
                v = static_cast<short>(va_arg(args, int));
                break;
            case Length::Long:
                v = va_arg(args, long);
                break;
            case Length::LongLong:
                v = va_arg(args, long long);
                break;
            case Length::Size:
                v = static_cast<std::intmax_t>(va_arg(args, std::size_t));
                break;
            case Length::Max:
                v = va_arg(args, std::intmax_t);
                break;
            case Length::Diff:
                v = va_arg(args, std::ptrdiff_t);
                break;
            default:
                v = va_arg(args, int);
                break;
            }
            const bool negative = v < 0;
            // The negation is done in unsigned arithmetic, where it wraps by definition; negating
            // the smallest intmax_t as a signed value would overflow.
            const std::uintmax_t magnitude =
                negative ? static_cast<std::uintmax_t>(0) - static_cast<std::uintmax_t>(v)
                         : static_cast<std::uintmax_t>(v);
            FormatInteger(out, field, conv, magnitude, negative);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            std::uintmax_t v = 0;
            switch (length) {
            case Length::Char:
                v = static_cast<unsigned char>(va_arg(args, unsigned));
                break;
            case Length::Short:
                v = static_cast<unsigned short>(va_arg(args, unsigned));
                break;
            case Length::Long:
                v = va_arg(args, unsigned long);
                break;
            case Length::LongLong:
                v = va_arg(args, unsigned long long);
                break;
            case Length::Size:
                v = va_arg(args, std::size_t);
                break;
            case Length::Max:
                v = va_arg(args, std::uintmax_t);
                break;
            case Length::Diff:
                v = static_cast<std::uintmax_t>(va_arg(args, std::ptrdiff_t));
                break;
            default:
                v = va_arg(args, unsigned);
                break;
            }
            FormatInteger(out, field, conv, v, false);
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G': {
            // A long double has to be fetched by its own type to keep the argument list in step;
            // it is then narrowed to double, and digits beyond that are lost.
            const double v = length == Length::LongDouble
                                 ? static_cast<double>(va_arg(args, long double))
                                 : va_arg(args, double);
            FormatFloating(out, field, conv, v);
            break;
        }
        case 'c': {
            const char c = static_cast<char>(va_arg(args, int));
            field.zero = false;
            // The explicit length 1 lets a NUL character through as a byte of the output.
            EmitField(out, field, "", std::string_view(&c, 1), false);
            break;
        }
        case 's': {
            const char* s = va_arg(args, const char*);
            std::string_view text = "(null)";
            if (s != nullptr && field.precision >= 0) {
                // Never look past the precision: the argument need not be terminated.
                text = std::string_view(s, strnlen(s, static_cast<std::size_t>(field.precision)));
            } else if (s != nullptr) {
                // Without a precision the string must end with a NUL.
                text = s;
            }
            EmitField(out, field, "", text, false);
            break;
        }
        // The format ended inside a conversion, as in "50%": the unfinished part is dropped.
        // Returning here also keeps the loop from stepping past the terminator.
        case '\0':
            return out;
        default:
            // Unknown conversions are copied as written.
            out += '%';
            out += conv;
            break;
        }
    }
    return out;
}

std::string FormatC(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::string out = FormatCV(format, args);
    va_end(args);
    return out;
}

void AppendFormatC(std::string& out, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    // The text is complete before out changes, so an argument may point into out itself.
    out += FormatCV(format, args);
    va_end(args);
}

std::string FormatShortestC(double value)
{
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::size_t ScanDoubleC(std::string_view text, double& value)
{
    value = 0.0;
    bool negative = false;
    // The sign is taken off by hand because from_chars rejects a leading '+'. Measuring the number
    // first also keeps "inf" and "nan" away from from_chars.
    const std::size_t start = SkipBlanksAndSign(text, negative);
    const std::size_t length = DecimalLength(text.substr(start));
    if (length == 0)
        return 0;
    double magnitude = 0.0;
    const char* first = text.data() + start;
    auto result = std::from_chars(first, first + length, magnitude, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone: tell overflow from underflow by the magnitude.
        const std::string_view digits(first, length);
        const std::size_t e = std::min(digits.find_first_of("eE"), digits.size());
        const std::string_view mantissa = digits.substr(0, e);
        const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
        // The place of the first non-zero digit relative to the point, added to the written
        // exponent, gives the power of ten. "1e400" has order 400 and yields DBL_MAX; "0.001e-400"
        // has -400 - 3 = -403 and yields 0.
        const std::size_t nonZero = mantissa.find_first_of("123456789");
        long exponent = 0;
        // ScanIntC clamps a huge exponent instead of wrapping it, so its sign stays right.
        if (e < digits.size())
            ScanIntC(digits.substr(e + 1), exponent);
        double order = static_cast<double>(exponent);
        if (nonZero != std::string_view::npos)
            order += nonZero < point ? static_cast<double>(point - nonZero - 1)
                                     : -static_cast<double>(nonZero - point);
        magnitude = order > 0 ? DBL_MAX : 0.0;
    }
    value = negative ? -magnitude : magnitude;
    return start + length;
}

std::size_t ScanIntC(std::string_view text, long& value)
{
    value = 0;
    bool negative = false;
    std::size_t i = SkipBlanksAndSign(text, negative);
    const std::size_t digitsStart = i;
    long result = 0;
    bool clamped = false;
    while (i < text.size() && IsDigit(text[i])) {
        const int digit = text[i] - '0';
        if (!clamped) {
            // Checks before multiplying, so the sum never overflows. Negative numbers are built
            // downwards, which lets LONG_MIN be reached exactly.
            if (negative ? result < (LONG_MIN + digit) / 10 : result > (LONG_MAX - digit) / 10) {
                result = negative ? LONG_MIN : LONG_MAX;
                clamped = true;
            } else {
                result = result * 10 + (negative ? -digit : digit);
            }
        }
        // Digits are still consumed after clamping, so the returned count covers the whole number.
        ++i;
    }
    // A sign without digits is no number; value is still 0.
    if (i == digitsStart)
        return 0;
    value = result;
    return i;
}

std::optional<double> ParseDoubleC(std::string_view text)
{
    // A number out of range still counts as parsed: "1e400" gives DBL_MAX, not nothing.
    return ParseWholeC<double>(text, ScanDoubleC);
}

std::optional<long> ParseIntC(std::string_view text)
{
    // The integer scan stops at a point, so "1.5" leaves text over and is refused.
    return ParseWholeC<long>(text, ScanIntC);
}

double AtofC(std::string_view text)
{
    double value = 0.0;
    // The count can be ignored because the scanner sets value to 0 when it finds no number.
    ScanDoubleC(text, value);
    return value;
}

long AtolC(std::string_view text)
{
    long value = 0;
    ScanIntC(text, value);
    return value;
}
