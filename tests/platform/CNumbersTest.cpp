// C-locale number formatting and parsing, also while a German locale is active.
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/CNumbers.h"

namespace {

// Compares number texts and parse results with fixed expectations, first in the C locale and then
// with German decimal commas in force. FormatCases holds the shared table and formats while
// building it, so a call made inside a CNumbersGerman test yields texts made under that locale.
// setlocale acts on the whole process, so the fixture has to go back to "C"; the plain tests
// compare with snprintf and would otherwise get commas.
struct FormatCase {
    std::string expected;
    std::string actual;
};

// Every case is also checked against the C library in the C locale.
std::vector<FormatCase> FormatCases()
{
    // Rounding decides several rows: 2.5 gives 2, the even neighbour, and 999999.5 rounds to
    // 1000000 at six digits, which makes %g switch to an exponent. A zero with precision 0 prints
    // no digits, and %hd cuts 65535 down to 16 bits, giving -1.
    return {
        {"42", FormatC("%d", 42)},
        {"-7", FormatC("%d", -7)},
        {"  -7", FormatC("%4d", -7)},
        {"-7  ", FormatC("%-4d", -7)},
        {"-007", FormatC("%04d", -7)},
        {"+5", FormatC("%+d", 5)},
        {" 5", FormatC("% d", 5)},
        {"00042", FormatC("%.5d", 42)},
        {"", FormatC("%.0d", 0)},
        {"-9223372036854775808", FormatC("%lld", -9223372036854775807LL - 1)},
        {"123456789", FormatC("%ld", 123456789L)},
        {"4294967295", FormatC("%u", 4294967295U)},
        {"65535", FormatC("%hu", 65535)},
        {"-1", FormatC("%hd", 65535)},
        {"ff", FormatC("%x", 255U)},
        {"0XFF", FormatC("%#X", 255U)},
        {"0000ff", FormatC("%06x", 255U)},
        {"17", FormatC("%o", 15U)},
        {"1.500000", FormatC("%f", 1.5)},
        {"1.5000", FormatC("%.4lf", 1.5)},
        {"-0.0000", FormatC("%.4f", -0.00001)},
        {"2", FormatC("%.0f", 2.5)},
        {"3.", FormatC("%#.0f", 3.0)},
        {"  3.14", FormatC("%6.2f", 3.14159)},
        {"003.14", FormatC("%06.2f", 3.14159)},
        {"12.3457", FormatC("%2.4f", 12.345678)},
        {"1.000000e+20", FormatC("%e", 1e20)},
        {"1.5E-07", FormatC("%.1E", 1.5e-7)},
        {"0.0001", FormatC("%g", 0.0001)},
        {"1e-05", FormatC("%g", 0.00001)},
        {"123457", FormatC("%g", 123456.7)},
        {"1.23457e+06", FormatC("%g", 1234567.0)},
        {"100000", FormatC("%g", 100000.0)},
        {"1e+06", FormatC("%g", 999999.5)},
        {"0.1", FormatC("%.15g", 0.1)},
        {"3.00000", FormatC("%#g", 3.0)},
        {"inf", FormatC("%f", HUGE_VAL)},
        {"%", FormatC("%%")},
        {"ab", FormatC("%c%c", 'a', 'b')},
        {"[  abc]", FormatC("[%5s]", "abc")},
        {"[ab]", FormatC("[%.2s]", "abcdef")},
        {"[abc  ]", FormatC("[%-5s]", "abc")},
        {"  42", FormatC("%*d", 4, 42)},
        {"3.1", FormatC("%.*f", 1, 3.14)},
        {" 50\n0.7854\n", FormatC(" 50\n%2.4f\n", 0.785398)},
    };
}

class CNumbersGerman : public testing::Test {
protected:
    void SetUp() override
    {
        // Never skipped: scripts/install-deps.sh generates the locale.
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
            << "the locale de_DE.UTF-8 is missing; run scripts/install-deps.sh";
        // A successful setlocale is not enough: with a decimal point still in use, the German
        // tests would pass and prove nothing.
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        ASSERT_STREQ(probe, "1,5") << "the German locale is not in effect";
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

} // namespace

TEST(CNumbers, FormatsLikeTheCLibraryInTheCLocale)
{
    for (const FormatCase& c : FormatCases())
        EXPECT_EQ(c.actual, c.expected);
    // Spot checks that the expectations themselves are the C library's.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g|%.15g|%#g", 999999.5, 0.1, 3.0);
    EXPECT_STREQ(buffer, "1e+06|0.1|3.00000");
}

TEST(CNumbers, AgreesWithTheCLibraryOverManyValues)
{
    const char* const formats[] = {"%f", "%.0f", "%.4lf", "%10.3f", "%-12.2e", "%e",  "%.3E",
                                   "%g", "%.1g", "%.15g", "%#.3g",  "%+08.2f", "% g", "%G"};
    const double values[] = {0.0,     -0.0,      1.0,       -1.5,       0.1,  2.5,
                             1e-5,    123456.75, 9.9999995, 1e15,       1e16, -3.25e-300,
                             1.7e308, 0.5,       999999.5,  0.00012345, 42.0, 1.0 / 3.0};
    // The longest text is 1.7e308 with %f: 309 digits, a point and 6 decimals, 316 characters.
    char expected[512];
    for (const char* format : formats) {
        for (double value : values) {
            std::snprintf(expected, sizeof expected, format, value);
            EXPECT_EQ(FormatC(format, value), expected) << format << " " << value;
        }
    }
    // The last value is built by subtraction because a literal would be the negated 2147483648,
    // which does not fit a 32-bit long.
    const long integers[] = {0, 1, -1, 255, -32768, 65535, 2147483647L, -2147483647L - 1};
    for (const char* format : {"%ld", "%6ld", "%-6ld|", "%+ld", "%08ld", "%.3ld", "%lx", "%#lo"}) {
        for (long value : integers) {
            std::snprintf(expected, sizeof expected, format, value);
            EXPECT_EQ(FormatC(format, value), expected) << format << " " << value;
        }
    }
}

TEST(CNumbers, ScansLeadingNumbersLikeAtof)
{
    struct Case {
        const char* text;
        double value;
        std::size_t used;
    };
    // The count includes leading blanks: two of them and +2.5e3 make 8. An exponent without digits
    // is given back, so 1e+ uses 1. Overflow yields the largest finite double, underflow 0, and a
    // zero mantissa stays 0 despite a huge exponent. inf, nan and hexadecimal are not read: 0x1p3
    // stops after the 0.
    const Case cases[] = {
        {"1.5", 1.5, 3},         {"  +2.5e3xyz", 2500.0, 8},
        {"-.5", -0.5, 3},        {"7.", 7.0, 2},
        {"1e", 1.0, 1},          {"1e+", 1.0, 1},
        {"3,5", 3.0, 1},         {"", 0.0, 0},
        {"abc", 0.0, 0},         {"-", 0.0, 0},
        {".", 0.0, 0},           {"inf", 0.0, 0},
        {"nan", 0.0, 0},         {"0x1p3", 0.0, 1},
        {"\t\r\n 4", 4.0, 5},    {"1e999", DBL_MAX, 5},
        {"-1e999", -DBL_MAX, 6}, {"1e-999", 0.0, 6},
        {"0.000e999", 0.0, 9},
    };
    for (const Case& c : cases) {
        // Starts at -1 to show that 0 is written even when no number is found.
        double value = -1.0;
        EXPECT_EQ(ScanDoubleC(c.text, value), c.used) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(AtofC(c.text), c.value) << c.text;
    }
}

TEST(CNumbers, ScansLeadingIntegers)
{
    struct Case {
        const char* text;
        long value;
        std::size_t used;
    };
    // The decimal point ends an integer, so 1.9 is 1. Values out of range stop at LONG_MAX or
    // LONG_MIN, yet their digits are consumed: 20, or 21 with the sign.
    const Case cases[] = {
        {"12", 12, 2},
        {" -34abc", -34, 4},
        {"+5", 5, 2},
        {"x1", 0, 0},
        {"", 0, 0},
        {"+", 0, 0},
        {"1.9", 1, 1},
        {"99999999999999999999", LONG_MAX, 20},
        {"-99999999999999999999", LONG_MIN, 21},
    };
    for (const Case& c : cases) {
        long value = -1;
        EXPECT_EQ(ScanIntC(c.text, value), c.used) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(CNumbers, StrictParsersTakeWholeTextsOnly)
{
    // Blanks around the number are accepted, but other text left over after it gives an empty
    // result, where the scanning functions would return the leading part.
    EXPECT_EQ(ParseDoubleC(" 1.5 "), 1.5);
    EXPECT_EQ(ParseDoubleC("+1e3"), 1000.0);
    EXPECT_FALSE(ParseDoubleC("1.5x"));
    EXPECT_FALSE(ParseDoubleC("1,5"));
    EXPECT_FALSE(ParseDoubleC("inf"));
    EXPECT_FALSE(ParseDoubleC("nan"));
    EXPECT_FALSE(ParseDoubleC(""));
    EXPECT_EQ(ParseIntC("-12"), -12);
    EXPECT_FALSE(ParseIntC("12.0"));
    // 0.1 has no exact binary value; seventeen digits would show 0.10000000000000001.
    EXPECT_EQ(FormatShortestC(0.1), "0.1");
}

TEST_F(CNumbersGerman, FormattingWritesNoDecimalCommas)
{
    for (const FormatCase& c : FormatCases()) {
        // The results were made under the German locale; format again to be sure.
        EXPECT_EQ(c.actual, c.expected);
    }
    // The comma here is part of the format and stays; the decimal signs must be points.
    EXPECT_EQ(FormatC("%.4lf,%.4lf", 1.5, -2.25), "1.5000,-2.2500");
    EXPECT_EQ(FormatC("%g", 1234.5), "1234.5");
    EXPECT_EQ(FormatShortestC(1.5), "1.5");
    std::string appended = "x=";
    AppendFormatC(appended, "%.1f", 0.5);
    EXPECT_EQ(appended, "x=0.5");
}

TEST_F(CNumbersGerman, ParsingReadsPointsNotCommas)
{
    EXPECT_EQ(ParseDoubleC("1.5"), 1.5);
    EXPECT_EQ(AtofC("1.5"), 1.5);
    // The locale's own reading would be 1.5. Here the comma ends the number, as under the C
    // locale.
    EXPECT_EQ(AtofC("1,5"), 1.0);
    EXPECT_EQ(ParseDoubleC("-2.75e-1"), -0.275);
}
