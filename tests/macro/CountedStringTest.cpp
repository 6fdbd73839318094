// Counted strings: the 255-character bound, ordering, NUL-terminated forms and number texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "macro/CountedString.h"

// Checks the counted-string helpers of the macro language: the 255-character limit on storing and
// appending, three-way ordering, conversion to NUL-terminated text, and the two functions that
// format and read numbers. The tests share no state. Each builds its own input and compares the
// result with literal values, most of them chosen at a limit or just past it.
TEST(CountedString, StoringAndAppendingStopAt255)
{
    const std::string longText(300, 'x');
    std::string counted;
    StoreCountedString(counted, longText);
    EXPECT_EQ(counted.size(), 255u);
    StoreCountedString(counted, std::string(250, 'a'));
    // 250 characters leave room for five more, so of the ten digits "01234" is kept and the rest
    // is dropped without an error.
    AppendCountedString(counted, "0123456789");
    EXPECT_EQ(counted, std::string(250, 'a') + "01234");
    AppendTextToCounted(counted, "more");
    EXPECT_EQ(counted.size(), 255u);
    std::string copy;
    CopyCountedString(copy, counted);
    EXPECT_EQ(copy, counted);
}

TEST(CountedString, Ordering)
{
    const struct {
        const char* a;
        const char* b;
        // The "\xE4" row holds only if bytes compare as unsigned: as a signed char 0xE4 is
        // negative and would sort before "z".
        int order;
    } cases[] = {
        {"ABC", "ABD", -1}, {"AB", "ABC", -1}, {"ABC", "AB", 1},  {"a", "A", 1},
        {"", "", 0},        {"", "A", -1},     {"\xE4", "z", 1}, {"SAME", "SAME", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareCountedStrings(c.a, c.b), c.order) << c.a << " " << c.b;
}

TEST(CountedString, NulTerminatedForms)
{
    char buffer[8];
    EXPECT_EQ(CountedToCString("HELLO", buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "HELLO");
    // Eight bytes hold seven characters and the NUL; the returned length leaves the NUL out.
    EXPECT_EQ(CountedToCString("HELLO, WORLD", buffer, sizeof buffer), 7u);
    EXPECT_STREQ(buffer, "HELLO, ");
    EXPECT_EQ(CountedToCString("X", buffer, 0), 0u);

    unsigned char bytes[256] = {};
    // The count byte says 3, so D, E and F behind it must not show up in the result.
    bytes[0] = 3;
    std::memcpy(bytes + 1, "ABCDEF", 6);
    CountedToCStringInPlace(bytes);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes), "ABC");
    unsigned char full[256];
    // The fullest case: 255 characters and the NUL fill the 256 bytes exactly, the NUL taking the
    // room the count byte gave up.
    full[0] = 255;
    std::memset(full + 1, 'q', 255);
    CountedToCStringInPlace(full);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(full)), 255u);
}

TEST(CountedString, NumberTexts)
{
    EXPECT_EQ(FormatFixed(1.0, 3), "1.000");
    EXPECT_EQ(FormatFixed(-2.5, 3), "-2.500");
    EXPECT_EQ(FormatFixed(0.0005, 3), "0.001");
    EXPECT_EQ(FormatFixed(1e20, 3), "100000000000000000000.000");
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1E5", 1e5}, {"1.5D-3", 1.5e-3}, {"2E", 2}, {"2e+2", 200}, {".5", 0.5},
        {"12abc", 12}, {"", 0},         {"x", 0}, {"1E-400", 0},
    };
    // Reading stops at the first character that cannot continue the number: "12abc" gives 12, and
    // "2E" gives 2 because no exponent digits follow. D counts as an exponent letter like E, and
    // 1E-400 underflows to 0.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseLeadingNumber(c.text), c.value) << c.text;
    // Overflow must give a huge value, not 0 as for unreadable text.
    EXPECT_GT(ParseLeadingNumber("1E400"), 1e300);
}
