// Line tokenizers in the "C" locale, bounded by the caller's array.
#include "store/Tokenizers.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <string_view>

namespace {

constexpr size_t kWorkBuffer = 256;

// Calls take(token) for each token of the text's part before ";"; take returns false to stop.
template <typename Take>
void ForEachToken(const char* text, Take take)
{
    if (text == nullptr)
        return;
    // A token that crosses the 255th character is cut there and read as what is left of it.
    size_t length = strnlen(text, kWorkBuffer - 1);
    std::string_view line(text, length);
    size_t semicolon = line.find(';');
    if (semicolon != std::string_view::npos)
        line = line.substr(0, semicolon);
    size_t pos = 0;
    while (pos < line.size()) {
        // Runs of separators count as one, so "1,,2" gives two tokens and no empty value between
        // them. A tab does not separate: it stays in the token.
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == ','))
            ++pos;
        if (pos >= line.size())
            break;
        size_t end = pos;
        while (end < line.size() && line[end] != ' ' && line[end] != ',')
            ++end;
        if (!take(line.substr(pos, end - pos)))
            return;
        pos = end;
    }
}

// Drops what the run time's conversions skip before a number: white space and one "+".
std::string_view SkipLeadingSpaceAndPlus(std::string_view token)
{
    // Blanks need no test here, as the splitter has already used them up.
    while (!token.empty() && (token[0] == '\t' || token[0] == '\n' || token[0] == '\v' ||
                              token[0] == '\f' || token[0] == '\r'))
        token.remove_prefix(1);
    // from_chars accepts a minus but no plus. A second sign after the "+" makes the token empty,
    // so "+-5" reads as 0.
    if (!token.empty() && token[0] == '+') {
        token.remove_prefix(1);
        if (!token.empty() && (token[0] == '+' || token[0] == '-'))
            return {};
    }
    return token;
}

// The leading number of a token as the run time's text-to-double conversion reads it; 0 when
// the token does not begin with one.
double TokenToDouble(std::string_view token)
{
    token = SkipLeadingSpaceAndPlus(token);
    double value = 0.0;
    // Reads the longest number at the front and ignores the rest: "12abc" gives 12.
    auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return 0.0;
    return result.ec == std::errc() ? value : 0.0;
}

int16_t TokenToShort(std::string_view token)
{
    token = SkipLeadingSpaceAndPlus(token);
    long long value = 0;
    auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    // from_chars leaves the value unchanged when the number is out of range, so the sign in the
    // text picks the bound.
    if (result.ec == std::errc::result_out_of_range)
        value = (!token.empty() && token[0] == '-') ? INT_MIN : INT_MAX;
    else if (result.ec != std::errc())
        value = 0;
    if (value > INT_MAX)
        value = INT_MAX;
    if (value < INT_MIN)
        value = INT_MIN;
    // Only the low 16 bits are kept: 40000 becomes -25536.
    return static_cast<int16_t>(static_cast<int>(value));
}

// Tells a written zero from a token that failed to convert, as both give 0: "0", "-0" and ".0"
// pass, "abc" does not.
bool LooksLikeZero(std::string_view token)
{
    return (!token.empty() && token[0] == '0') || (token.size() > 1 && token[1] == '0');
}

// Given room for four values, "3 0 x 5" stores 3 and 0 and returns 2 in the leading form; the
// other form stores 0 for the x and returns 4.
template <typename T, typename Convert>
int ParseValues(const char* text, T* out, int capacity, bool leadingOnly, Convert convert)
{
    int count = 0;
    if (out == nullptr || capacity <= 0)
        return 0;
    ForEachToken(text, [&](std::string_view token) {
        T value = convert(token);
        if (leadingOnly && value == 0 && !LooksLikeZero(token))
            return false;
        // The capacity test above guarantees room for the first value, and the test after each
        // store stops the scan once the array is full.
        out[count++] = value;
        return count < capacity;
    });
    return count;
}

} // namespace

int ParseDoubles(const char* text, double* out, int capacity)
{
    return ParseValues(text, out, capacity, false, TokenToDouble);
}

int ParseFloats(const char* text, float* out, int capacity)
{
    return ParseValues(text, out, capacity, false, [](std::string_view token) {
        return static_cast<float>(TokenToDouble(token));
    });
}

int ParseShorts(const char* text, int16_t* out, int capacity)
{
    return ParseValues(text, out, capacity, false, TokenToShort);
}

int ParseLeadingDoubles(const char* text, double* out, int capacity)
{
    return ParseValues(text, out, capacity, true, TokenToDouble);
}

int ParseLeadingShorts(const char* text, int16_t* out, int capacity)
{
    return ParseValues(text, out, capacity, true, TokenToShort);
}

void TrimBlanks(char* text)
{
    if (text == nullptr)
        return;
    size_t length = std::strlen(text);
    size_t start = 0;
    while (start < length && text[start] == ' ')
        ++start;
    size_t end = length;
    while (end > start && text[end - 1] == ' ')
        --end;
    // Source and target can overlap, hence memmove. For a text of blanks only, start equals end
    // and the text becomes empty.
    std::memmove(text, text + start, end - start);
    text[end - start] = '\0';
}

void TrimBlanks(std::string& text)
{
    size_t start = text.find_first_not_of(' ');
    // Without this return a text of blanks only would pass npos to substr as its start, which
    // throws.
    if (start == std::string::npos) {
        text.clear();
        return;
    }
    size_t end = text.find_last_not_of(' ');
    text = text.substr(start, end - start + 1);
}
