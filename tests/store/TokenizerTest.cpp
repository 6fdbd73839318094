// The line tokenizers, blank trimming and the entity type predicates.
#include <gtest/gtest.h>

#include <string>

#include "store/EntityTypes.h"
#include "store/Tokenizers.h"

// Feeds short lines to the number parsers and checks both the returned count and the values
// written. Blanks and commas separate values, runs of them yield no empty value, and a semicolon
// ends the line, so the 7 here is not counted. The Leading variants also stop at the first token
// that is not a number.
TEST(Tokenizers, ParseDoublesReadsBlankAndCommaSeparatedValuesUpToTheComment)
{
    double values[8] = {};
    EXPECT_EQ(ParseDoubles("1.5, -2  3e2 ; 7", values, 8), 3);
    EXPECT_DOUBLE_EQ(values[0], 1.5);
    EXPECT_DOUBLE_EQ(values[1], -2.0);
    EXPECT_DOUBLE_EQ(values[2], 300.0);
    EXPECT_EQ(ParseDoubles("", values, 8), 0);
    EXPECT_EQ(ParseDoubles("; 1 2 3", values, 8), 0);
    EXPECT_EQ(ParseDoubles(" ,, ,", values, 8), 0);
}

TEST(Tokenizers, StopAtTheCallersCapacity)
{
    double values[2] = {};
    float floats[3] = {};
    int16_t shorts[1] = {};
    // The return value is the number stored, not the number of tokens in the line.
    EXPECT_EQ(ParseDoubles("1 2 3 4 5", values, 2), 2);
    EXPECT_EQ(values[1], 2.0);
    EXPECT_EQ(ParseFloats("0.5 1.5 2.5 3.5", floats, 3), 3);
    EXPECT_FLOAT_EQ(floats[2], 2.5f);
    EXPECT_EQ(ParseShorts("7 8 9", shorts, 1), 1);
    EXPECT_EQ(shorts[0], 7);
    EXPECT_EQ(ParseDoubles("1 2", values, 0), 0);
    EXPECT_EQ(ParseDoubles(nullptr, values, 2), 0);
}

TEST(Tokenizers, LongLinesAreReadUpTo255Characters)
{
    std::string line;
    for (int i = 0; i < 200; ++i)
        line += "1 ";
    double values[200] = {};
    // The cut leaves 127 pairs of "1 " and a final "1", which makes 128.
    EXPECT_EQ(ParseDoubles(line.c_str(), values, 200), 128); // 255 characters hold 128 tokens
}

TEST(Tokenizers, LeadingValuesStopAtTheFirstNonNumber)
{
    double values[8] = {};
    int16_t shorts[8] = {};
    EXPECT_EQ(ParseLeadingDoubles("10 20 abc 30", values, 8), 2);
    // A real zero must not be mistaken for a token that failed to convert.
    EXPECT_EQ(ParseLeadingDoubles("0 -0 .0", values, 8), 3);
    EXPECT_EQ(ParseLeadingShorts("x1 5", shorts, 8), 0);
    // The token 12xyz counts through its leading digits.
    EXPECT_EQ(ParseLeadingShorts("+3, -4,,12xyz", shorts, 8), 3);
    EXPECT_EQ(shorts[0], 3);
    EXPECT_EQ(shorts[1], -4);
    EXPECT_EQ(shorts[2], 12);
    EXPECT_EQ(ParseShorts("70000", shorts, 8), 1);
}

TEST(Tokenizers, TrimBlanks)
{
    char text[] = "  a b  ";
    TrimBlanks(text);
    EXPECT_STREQ(text, "a b");
    char blanks[] = "   ";
    TrimBlanks(blanks);
    EXPECT_STREQ(blanks, "");
    std::string s = " \tx ";
    TrimBlanks(s);
    // Blanks here are spaces; the tab stays and ends the trimming.
    EXPECT_EQ(s, "\tx");
}
