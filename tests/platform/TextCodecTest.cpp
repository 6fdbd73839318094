// Windows-1252 and UTF-8 conversions.
#include <gtest/gtest.h>

#include "platform/TextCodec.h"

// This holds only if no two bytes share a code point, including the zero byte and the bytes that
// the code page leaves unassigned.
TEST(TextCodec, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    // The counter is an int because an unsigned char would wrap at 255 and never end the loop.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_EQ(Utf8ToCp1252(utf8), all);
}

TEST(TextCodec, HighControlsMapAsTheCodePageSays)
{
    struct Case {
        unsigned char byte;
        char32_t codePoint;
    };
    // Unassigned bytes such as 0x81 and 0x9D map to the control character of the same number,
    // while assigned ones move, as 0x80 to U+20AC. From 0xA0 up, and in ASCII, byte and code point
    // are equal.
    const Case cases[] = {
        {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x8A, 0x0160}, {0x8D, 0x008D},
        {0x8F, 0x008F}, {0x90, 0x0090}, {0x93, 0x201C}, {0x96, 0x2013}, {0x99, 0x2122},
        {0x9D, 0x009D}, {0x9F, 0x0178}, {0xB0, 0x00B0}, {0xE4, 0x00E4}, {0x41, 0x0041},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp1252ToCodePoint(c.byte), c.codePoint) << int(c.byte);
        EXPECT_EQ(CodePointToCp1252(c.codePoint), c.byte) << int(c.byte);
    }
}

TEST(TextCodec, KnownTexts)
{
    EXPECT_EQ(Cp1252ToUtf8("90\xB0"), "90\u00B0");
    // The literal is split because a hex escape takes in all hex digits that follow, and the "e"
    // would become part of it.
    EXPECT_EQ(Utf8ToCp1252("Gr\u00F6\u00DFe \u20AC"), "Gr\xF6\xDF"
                                                      "e \x80");
    EXPECT_EQ(Cp1252ToUtf8("\x93Zitat\x94"), "\u201CZitat\u201D");
}

TEST(TextCodec, CharactersWithoutAByteBecomeQuestionMarks)
{
    // A well-formed sequence gives one question mark however long it is, but malformed input gives
    // one for each byte, as the two and three marks below show.
    EXPECT_EQ(Utf8ToCp1252("a\u4E2Db"), "a?b");     // CJK
    EXPECT_EQ(Utf8ToCp1252("\U0001F600"), "?");     // beyond the BMP
    EXPECT_EQ(Utf8ToCp1252("x\xC3"), "x?");         // cut sequence
    EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), "??");      // overlong form
    EXPECT_EQ(Utf8ToCp1252("\xED\xA0\x80"), "???"); // surrogate
    EXPECT_EQ(Utf8ToCp1252("\xFF"), "?");
}

TEST(TextCodec, DecodingStopsAtTheEnd)
{
    const std::string_view text = "\xC3\xA4";
    std::size_t pos = 0;
    char32_t cp = 0;
    EXPECT_TRUE(DecodeUtf8(text, pos, cp));
    EXPECT_EQ(cp, U'\u00E4');
    EXPECT_EQ(pos, 2u);
    EXPECT_FALSE(DecodeUtf8(text, pos, cp));
    EXPECT_EQ(pos, 2u);
    // The position is still 2 while this view has length 1, so the end check must also cover
    // positions beyond the size.
    EXPECT_FALSE(DecodeUtf8(text.substr(0, 1), pos, cp)); // past the end of a shorter view
}
