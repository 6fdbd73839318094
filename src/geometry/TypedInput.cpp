// Typed lengths and angles: numbers, fractions, feet and inches, degrees, grads, bearings.
#include "geometry/TypedInput.h"

#include "platform/AsciiCase.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool IsSpace(char c)
{
    // A fixed set independent of the locale, and negative char values are no problem, as they
    // would be for isspace.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a decimal number at the front of s (after blanks) as "%lg" would, but only plain
// decimal forms: no inf, nan or hexadecimal. Returns false when none is there.
bool ScanNumber(std::string_view& s, double* value)
{
    size_t i = 0;
    while (i < s.size() && IsSpace(s[i]))
        ++i;
    const size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    // Digits on both sides of the point are counted together, so ".5" and "5." pass while "." or a
    // bare sign fails.
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        // The exponent is taken only if a digit follows. "1E3" is read as 1000, but "5E" gives 5
        // and leaves "E" for the next scan.
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j]))
                ++j;
            i = j;
        }
    }
    // from_chars takes no leading '+'.
    size_t numStart = start;
    if (s[numStart] == '+')
        ++numStart;
    double v = 0.0;
    const auto result =
        std::from_chars(s.data() + numStart, s.data() + i, v, std::chars_format::general);
    // A value such as 1E999 is refused here. Until this point neither s nor value has changed, so
    // a failed scan leaves both as they were.
    if (result.ec != std::errc() || result.ptr != s.data() + i)
        return false; // out of range, or a second sign
    *value = v;
    s.remove_prefix(i);
    return true;
}

// The next blank-delimited word, as "%s" would read it.
bool ScanWord(std::string_view& s, std::string_view* word)
{
    size_t i = 0;
    while (i < s.size() && IsSpace(s[i]))
        ++i;
    size_t j = i;
    while (j < s.size() && !IsSpace(s[j]))
        ++j;
    // Only blanks were left, so trailing blanks after a number do not count as a word. A word that
    // is found is a view into the caller's text and must not outlive it.
    if (j == i)
        return false;
    *word = s.substr(i, j - i);
    s.remove_prefix(j);
    return true;
}

// "%lg %s": the number of conversions made (0, 1 or 2).
int ScanNumberAndWord(std::string_view s, double* value, std::string_view* word)
{
    if (!ScanNumber(s, value))
        return 0;
    return ScanWord(s, word) ? 2 : 1;
}

int ParseNumberView(std::string_view text, double* out)
{
    if (text.size() > size_t(kTypedInputMaxChars))
        return 0;
    double first = 0.0;
    std::string_view word;
    const int n = ScanNumberAndWord(text, &first, &word);
    if (n == 0)
        return 0;
    *out = first;
    // out already holds the first number when the fraction is checked, so after a 0 return its
    // content means nothing.
    if (n == 1)
        return 1;
    // The slash must start the word after the number: "3/4" and "3 /4" give 0.75, but "1 1/2" is
    // refused because its word starts with a digit.
    if (word.empty() || word[0] != '/')
        return 0;
    double second = 0.0;
    std::string_view rest;
    // Exactly one conversion is wanted, so "3/4X" fails, as does "3/ 4", whose word is a lone
    // slash. A zero denominator is refused too.
    if (ScanNumberAndWord(word.substr(1), &second, &rest) != 1 || second == 0.0)
        return 0;
    *out = first / second;
    return 1;
}

bool IsCompass(char c)
{
    return c == 'E' || c == 'N' || c == 'S' || c == 'W';
}

double CompassBase(char c)
{
    // Degrees counted counterclockwise from east, which is the default case.
    switch (c) {
    case 'N':
        return 90.0;
    case 'W':
        return 180.0;
    case 'S':
        return 270.0;
    default:
        return 0.0;
    }
}

} // namespace

int ParseNumberOrFraction(const char* text, double* out)
{
    if (text == nullptr)
        return 0;
    // Looks one character past the limit, so a longer text shows up as too long without being
    // measured to its end.
    return ParseNumberView(std::string_view(text, strnlen(text, kTypedInputMaxChars + 1)), out);
}

int ParseLengthOrAngle(const char* text, double* out, int flags, int directionFlag)
{
    *out = 0.0;
    if (text == nullptr)
        return 0;
    // A text longer than the working copy is refused rather than cut.
    const size_t rawLength = strnlen(text, kTypedInputMaxChars + 1);
    if (rawLength > size_t(kTypedInputMaxChars))
        return 0;
    // body below is a view into this string, so copy must not change once body is set.
    std::string copy(text, rawLength);
    size_t b = 0;
    while (b < copy.size() && copy[b] == ' ')
        ++b;
    size_t e = copy.size();
    while (e > b && copy[e - 1] == ' ')
        --e;
    copy = UpperAsciiText(std::string_view(copy).substr(b, e - b));
    if (copy.empty())
        return 0;
    const char first = copy.front();
    const char last = copy.back();

    // A lone letter is a complete direction: "N" gives 90.
    if (copy.size() == 1 && IsCompass(first)) {
        if ((flags & kTypedAngleForms) == 0)
            return 0;
        *out = CompassBase(first);
        return 1;
    }

    bool bearing = false;
    double sign = 1.0;
    std::string_view body(copy);
    if (IsCompass(first) && IsCompass(last)) {
        const std::string pair{first, last};
        // Opposite or equal letters span no quarter turn, so no angle can be measured between
        // them.
        if (pair == "EW" || pair == "WE" || pair == "SN" || pair == "NS" || first == last ||
            (flags & kTypedAngleForms) == 0)
            return 0;
        // Positive where going from the first letter to the second is counterclockwise, such as
        // north to west.
        sign = (pair == "EN" || pair == "NW" || pair == "SE" || pair == "WS") ? 1.0 : -1.0;
        bearing = true;
        // Removing both letters keeps a closing compass S from being taken for the seconds mark.
        body = body.substr(1, body.size() - 2);
    } else if (last == 'G' || last == 'R') {
        if ((flags & kTypedAngleForms) == 0)
            return 0;
        double v = 0.0;
        if (!ParseNumberView(body.substr(0, body.size() - 1), &v))
            return 0;
        *out = last == 'G' ? v * 180.0 / 200.0 : v * 180.0 / 3.1415926535898;
        return 1;
    }

    auto find = [&](char c) {
        const size_t p = body.find(c);
        return p == std::string_view::npos ? -1 : int(p);
    };
    const int feetPos = find('\'');
    const int inchPos = find('"');
    const int dPos = find('D');
    const int mPos = find('M');
    const int sPos = find('S');
    double value = 0.0;
    // A mark at position 0 has no number in front of it.
    if (feetPos == 0 || inchPos == 0 || dPos == 0 || mPos == 0 || sPos == 0)
        return 0;
    if (feetPos < 0 && inchPos < 0 && dPos < 0 && mPos < 0 && sPos < 0) {
        if (!ParseNumberView(body, &value))
            return 0;
    } else {
        // Degrees, minutes and seconds may be left out but must keep this order.
        if ((mPos >= 0 && dPos >= 0 && mPos < dPos) || (sPos >= 0 && dPos >= 0 && sPos < dPos) ||
            (sPos >= 0 && mPos >= 0 && sPos < mPos))
            return 0;
        size_t lead = 0;
        while (lead < body.size() && IsSpace(body[lead]))
            ++lead;
        // The sign is looked up in the text because "-0D30M" has a degree value that cannot pass
        // it on to the minutes.
        const bool minus = lead < body.size() && body[lead] == '-';
        auto number = [&](int from, int to, double* v) {
            // The check on to and from keeps the unsigned length from wrapping when the marks are
            // out of order; an empty span fails as a number.
            return to >= from && ParseNumberView(body.substr(size_t(from), size_t(to - from)), v);
        };
        if (feetPos >= 0 || inchPos >= 0) {
            if ((flags & kTypedFeetInches) == 0)
                return 0;
            double feet = 0.0;
            if (feetPos >= 0 && !number(0, feetPos, &feet))
                return 0;
            if (inchPos < 0) {
                *out = feet;
                return 1;
            }
            double inches = 0.0;
            if (!number(feetPos >= 0 ? feetPos + 1 : 0, inchPos, &inches))
                return 0;
            // Inches after feet take on the sign of the feet, so -1'6" is -1.5. Inches on their
            // own already carry their sign.
            if (feetPos >= 0 && minus)
                inches = -inches;
            *out = feet + inches / 12.0;
            return 1;
        }
        double degrees = 0.0, minutes = 0.0, seconds = 0.0;
        if (dPos >= 0 && !number(0, dPos, &degrees))
            return 0;
        if (mPos >= 0) {
            if (!number(dPos >= 0 ? dPos + 1 : 0, mPos, &minutes))
                return 0;
            if (dPos >= 0 && minus)
                minutes = -minutes;
        }
        if (sPos >= 0) {
            // Seconds start after the nearest mark present, so "5D30S" works without minutes.
            const int from = mPos >= 0 ? mPos + 1 : (dPos >= 0 ? dPos + 1 : 0);
            if (!number(from, sPos, &seconds))
                return 0;
            if ((dPos >= 0 || mPos >= 0) && minus)
                seconds = -seconds;
        }
        // 12D30M36S gives 12 + 0.5 + 0.01 = 12.51.
        value = degrees + minutes / 60.0 + seconds / 3600.0;
    }

    if (bearing) {
        // The typed angle leads from the first letter towards the second: N30W is 90 + 30 = 120,
        // N30E is 90 - 30 = 60.
        value = sign * value + CompassBase(first);
        if (directionFlag != 0) {
            // Changes to degrees clockwise from north: N30W goes from 120 to 330, while N30E goes
            // from 60 to 390 and, less a full turn, to 30.
            value = 450.0 - value;
            if (value >= 360.0)
                value -= 360.0;
        }
    }
    *out = value;
    return 1;
}
