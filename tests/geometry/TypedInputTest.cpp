// Tests of typed lengths and angles: the table of forms, rejected forms, and the locale.
#include "geometry/TypedInput.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// RunTypedTable runs each row twice, with direction 0 and then 1. The flags go to
// ParseLengthOrAngle unchanged, and the two numbers are the results expected without and with
// direction. They count only where accepted is 1; rejected rows carry zeros as filler.
struct TypedCase {
    const char* text;
    int flags;
    int accepted;
    double value;
    double valueWithDirection; // bearings with the direction flag set
};

// Feet and inches give 5 + 6/12 = 5.5, and 30D15M36S gives 30 + 15/60 + 36/3600 = 30.26. N30E
// leans 30 degrees from north towards east: anticlockwise from east that is 90 - 30 = 60,
// clockwise from north it is 30. Some texts return with flags 0 and must then be refused, which
// shows that the form depends on its flag.
const TypedCase kTypedCases[] = {
    {"12.5", 0, 1, 12.5, 12.5},
    {"3/4", 0, 1, 0.75, 0.75},
    {"3 /4", 0, 1, 0.75, 0.75},
    {"3 / 4", 0, 0, 0, 0},
    {"1 1/2", 0, 0, 0, 0},
    {"3/0", 0, 0, 0, 0},
    {"abc", 0, 0, 0, 0},
    {"5'6\"", 2, 1, 5.5, 5.5},
    {"-5'6\"", 2, 1, -5.5, -5.5},
    {"6\"", 2, 1, 0.5, 0.5},
    {"5'", 2, 1, 5, 5},
    {"5'6\"", 0, 0, 0, 0},
    {"30D15M", 0, 1, 30.25, 30.25},
    {"30D15M36S", 0, 1, 30.26, 30.26},
    {"-30D30M", 0, 1, -30.5, -30.5},
    {"15M", 0, 1, 0.25, 0.25},
    {"30D10S", 0, 1, 30 + 10.0 / 3600, 30 + 10.0 / 3600},
    {"30M10D", 0, 0, 0, 0},
    {"D30", 0, 0, 0, 0},
    {"N30E", 4, 1, 60, 30},
    {"S30W", 4, 1, 240, 210},
    {"E30S", 4, 1, -30, 120},
    {"NS", 4, 0, 0, 0},
    {"NN30N", 4, 0, 0, 0},
    {"N", 4, 1, 90, 90},
    {"W", 4, 1, 180, 180},
    {"100G", 4, 1, 90, 90},
    {"N30E", 0, 0, 0, 0},
    {"N", 0, 0, 0, 0},
    {"100G", 0, 0, 0, 0},
    {"n30e", 4, 1, 60, 30},
    {"  12.5  ", 0, 1, 12.5, 12.5},
    {"1E5", 0, 1, 100000, 100000},
    {"3.1415926535898R", 4, 1, 180, 180},
    // Never infinities, nans or hexadecimal numbers.
    {"inf", 0, 0, 0, 0},
    {"-INFINITY", 0, 0, 0, 0},
    {"nan", 0, 0, 0, 0},
    {"0x10", 0, 0, 0, 0},
    {"0x1p3", 0, 0, 0, 0},
    {"1e999", 0, 0, 0, 0},
    {"1/inf", 0, 0, 0, 0},
    {"infD", 0, 0, 0, 0},
    {"0x10G", 4, 0, 0, 0},
    {"", 0, 0, 0, 0},
    {"   ", 0, 0, 0, 0},
};

void RunTypedTable()
{
    for (const TypedCase& c : kTypedCases) {
        for (int direction : {0, 1}) {
            double out = -1;
            const int accepted = ParseLengthOrAngle(c.text, &out, c.flags, direction);
            EXPECT_EQ(accepted, c.accepted) << '"' << c.text << "\" flags " << c.flags;
            // The number is compared only when the text was accepted as expected, so a wrong
            // verdict is not followed by a second failure about a meaningless value.
            if (accepted == 1 && c.accepted == 1) {
                EXPECT_NEAR(out, direction ? c.valueWithDirection : c.value, 1e-9)
                    << '"' << c.text << "\" direction " << direction;
            }
        }
    }
}

TEST(TypedInputTest, TableOfForms)
{
    RunTypedTable();
}

TEST(TypedInputTest, TableUnderGermanLocale)
{
    // setlocale returns null and changes nothing when the locale is not installed. Stopping here
    // keeps the table from passing under the wrong locale.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the de_DE.UTF-8 locale is missing (scripts/install-deps.sh generates it)";
    RunTypedTable();
    double out = 0;
    EXPECT_EQ(ParseNumberOrFraction("12,5", &out), 0); // a decimal comma is never a number
    // The locale belongs to the whole process, so later tests would inherit the German one.
    std::setlocale(LC_ALL, "C");
}

TEST(TypedInputTest, NumberOrFractionWritesFirstNumberOnReject)
{
    double out = 0;
    // The leading 7 reaches out although the text is refused, so callers must go by the result and
    // not by a changed value.
    EXPECT_EQ(ParseNumberOrFraction("7 x", &out), 0);
    EXPECT_EQ(out, 7.0);
    EXPECT_EQ(ParseNumberOrFraction("-1.5e2", &out), 1);
    EXPECT_EQ(out, -150.0);
    EXPECT_EQ(ParseNumberOrFraction("+2", &out), 1);
    EXPECT_EQ(out, 2.0);
    EXPECT_EQ(ParseNumberOrFraction("--2", &out), 0);
    EXPECT_EQ(ParseNumberOrFraction(".5", &out), 1);
    EXPECT_EQ(out, 0.5);
    EXPECT_EQ(ParseNumberOrFraction("3/4x", &out), 0);
    EXPECT_EQ(ParseNumberOrFraction(nullptr, &out), 0);
}

TEST(TypedInputTest, LongTextsAreRefusedWithoutOverrun)
{
    // 81 characters fit the working copy; longer texts are refused, whatever they hold.
    const std::string fits = std::string(79, ' ') + "12";
    double out = 0;
    EXPECT_EQ(ParseLengthOrAngle(fits.c_str(), &out, 0, 0), 1);
    EXPECT_EQ(out, 12.0);
    EXPECT_EQ(ParseNumberOrFraction(fits.c_str(), &out), 1);
    // 82 digits are one character over the limit, and the 5 behind 500 spaces is refused although
    // it would be a plain number once trimmed. Flags 6 combine the 2 and 4 of the table.
    for (const std::string& longText :
         {std::string(82, '1'), std::string(500, ' ') + "5", std::string(300, '9') + "D",
          "N" + std::string(200, '3') + "E"}) {
        EXPECT_EQ(ParseLengthOrAngle(longText.c_str(), &out, 6, 0), 0);
        EXPECT_EQ(ParseNumberOrFraction(longText.c_str(), &out), 0);
    }
}

} // namespace
