// Dimension texts: the style code and its reading, and the value texts of lengths and angles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "display/CTvText.h"
#include "doc/CTarvApp.h"
#include "modelling/DimensionTexts.h"

namespace {

// Checks how a dimension's style is packed into a short text code and read back, and how lengths,
// angles and bearings are written as text. The style tests fill the DimensionFields of one
// CTvText, build the code from them and load it into another. The number tests feed tables of
// values straight to the formatting functions, with NaN, infinity and huge widths among them.
// Angle texts also depend on the application's AnglesClockwise, which ClockwiseGuard puts back.
// The degree sign in the expected texts is the single byte 0xB0, not a UTF-8 sequence.
const std::string kDeg = "\xB0";

// Takes the direction when it is constructed and writes it back when the scope ends, however the
// test body is left.
struct ClockwiseGuard {
    std::int16_t kept = GetTarvApp().AnglesClockwise;
    ~ClockwiseGuard() { GetTarvApp().AnglesClockwise = kept; }
};

TEST(DimensionStyleCode, FactorsAreTruncatedToThreeDigits)
{
    // A factor is written in hundredths with three digits, so 0.5 gives 050. 0.29 gives 028
    // because 0.29 x 100 comes out slightly below 29 in binary floating point and is cut, not
    // rounded. Negative values and NaN end at 000, and 42 stops at 999 instead of spilling into a
    // fourth digit.
    struct Row {
        double factor;
        const char* digits;
    } rows[] = {{0.5, "050"},  {1.0, "100"},  {0.29, "028"},
                {-3.0, "000"}, {42.0, "999"}, {NAN, "000"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.digits);
        CTvText text(nullptr, nullptr, "", nullptr);
        text.Dimension().styleFactor = row.factor;
        text.Dimension().gapFactor = row.factor;
        // In the linear code the style factor fills indexes 16 to 18 with character 5 behind it,
        // and the gap factor fills 22 to 24 with character 7 in front of it.
        const std::string linear = DimensionStyleCode(75, text);
        ASSERT_EQ(linear.size(), 25u);
        EXPECT_EQ(linear.substr(16, 3), row.digits);
        EXPECT_EQ(linear.substr(22, 3), row.digits);
        EXPECT_EQ(linear[19], 5);
        EXPECT_EQ(linear[21], 7);
        // The angular code is shorter: its style factor fills indexes 9 to 11, character 5 follows
        // at 12, and there is no place for a gap factor.
        const std::string angular = DimensionStyleCode(74, text);
        ASSERT_EQ(angular.size(), 14u);
        EXPECT_EQ(angular.substr(9, 3), row.digits);
        EXPECT_EQ(angular[12], 5);
    }
}

TEST(DimensionStyleCode, ReadsBackWhatItWrote)
{
    for (int type : {74, 75}) {
        SCOPED_TRACE(type);
        CTvText written(nullptr, nullptr, "", nullptr);
        DimensionFields& d = written.Dimension();
        d.precision = -2;
        d.arrowhead = 3;
        d.numberFormat = 2;
        d.textPosition = 4;
        d.justification = 2;
        d.styleFactor = 0.75;
        d.gapFactor = 1.25;
        BuildDimensionStyleCode(type, written);
        // In a stored dimension, character 20 follows the style code, so a 20 within the code
        // could be mistaken for its end, and a zero would cut it short as a C string.
        for (char c : written.GetFullText())
            EXPECT_TRUE(c != 0 && c != 20) << int(c);
        CTvText read(nullptr, nullptr, written.GetFullText(), nullptr);
        LoadDimensionStyle(nullptr, type, 2, -1, 1.0, read);
        const DimensionFields& r = read.Dimension();
        EXPECT_EQ(r.precision, -2);
        EXPECT_EQ(r.arrowhead, 3);
        EXPECT_EQ(r.numberFormat, 2);
        EXPECT_EQ(r.textPosition, 4);
        EXPECT_EQ(r.justification, 2);
        EXPECT_NEAR(r.styleFactor, 0.75, 1e-6);
        // The gap factor of 1.25 survives only in the linear code; the angular one has no digits
        // for it, so it reads back as 0.
        EXPECT_NEAR(r.gapFactor, type == 75 ? 1.25 : 0.0, 1e-6);
        // No points to read: the setting's overshoot stays.
        EXPECT_EQ(r.overShootFactor, GetTarvApp().DimensionOverShoot);
    }
}

TEST(DimensionStyleCode, ShortOrOddCodesFallBack)
{
    // Each marker character guards what follows it. Without character 7 the gap is 0, but the
    // letter R after character 5 still gives justification 2. Without character 5 the
    // justification falls back to 1. With both present, 150 reads as 1.5 and a lower-case l gives
    // 0. The last literal is split because \x07 would otherwise swallow the digits 150 into its
    // escape.
    struct Row {
        const char* what;
        std::string code;
        double gap;
        int justification;
    } rows[] = {
        {"no character 7", std::string("+(((())))+,()(+000100\x05R"), 0.0, 2},
        {"no character 5", "+((", 0.0, 1},
        {"lower-case letter",
         std::string("+(((())))+,()(+000100\x05l\x07"
                     "150"),
         1.5, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CTvText text(nullptr, nullptr, row.code, nullptr);
        LoadDimensionStyle(nullptr, 75, 12, -1, 0.0, text);
        EXPECT_NEAR(text.Dimension().gapFactor, row.gap, 1e-6);
        EXPECT_EQ(text.Dimension().justification, row.justification);
        EXPECT_EQ(text.Dimension().arrowSize, text.Dimension().textHeight); // factor 0 -> 1
    }
}

TEST(DimensionNumbers, LinearValues)
{
    // Format 0 is decimal, and a negative precision rounds before the point: 123.4 at -1 gives
    // 120. Format 1 writes fractions and leaves a blank where a whole number is missing. Formats 2
    // and 3 read the value as feet: 1.5625 is 1 foot and 0.5625 x 12 = 6.75 inches, written as a
    // decimal or as 6-3/4. NaN and infinity become 0.
    struct Row {
        int format;
        int precision;
        double value;
        const char* text;
    } rows[] = {
        {0, 3, 12.5, "12.500"},      {0, 3, 0.5, "0.500"},
        {0, 0, 12.4, "12"},          {0, -1, 123.4, "120"},
        {0, 2, 1234.567, "1234.57"}, {1, 0, 7.6, "8"},
        {1, 3, 1.5, "1 1/2"},        {1, 3, 0.25, " 1/4"},
        {1, 3, 2.999, "3"},          {1, 3, 0.001, "0"},
        {2, 2, 1.5625, "1'6.75\""},  {2, 2, 0.5, "6\""},
        {2, 0, 2.0, "2'0\""},        {3, 2, 1.5625, "1'6-3/4\""},
        {3, 3, 1.5625, "1'6-3/4\""}, {3, 3, 0.25, "3\""},
        {3, 3, 2.0, "2'0\""},        {0, 3, NAN, "0"},
        {0, 3, INFINITY, "0"},       {3, 3, NAN, "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.format) + " " + std::to_string(row.precision) + " " +
                     std::to_string(row.value));
        CTvText text(nullptr, nullptr, "", nullptr);
        text.Dimension().precision = std::int16_t(row.precision);
        // The formatter takes a pointer and may change the value, so it gets a copy and the table
        // row stays as it is.
        double value = row.value;
        std::string out;
        FormatLinearDimensionValue(text, out, row.format, &value);
        EXPECT_EQ(out, row.text);
    }
}

TEST(DimensionNumbers, WidthOnlyPadsAndIsBounded)
{
    std::string out;
    // The return value is the length of the text: 3.25 takes four characters, and four blanks fill
    // it up to the width of 8.
    EXPECT_EQ(FormatDimensionNumber(out, 3.25, 8, 2), 8);
    EXPECT_EQ(out, "    3.25");
    FormatDimensionNumber(out, 5.0, 1, 0);
    EXPECT_EQ(out, "5");
    // Huge widths and values give short texts; none reaches past its room.
    EXPECT_LE(FormatDimensionNumber(out, 1.0, 1 << 30, 1 << 30), 60);
    // Written out in full, 1e300 would need 301 digits before the point.
    EXPECT_LE(FormatDimensionNumber(out, 1e300, 1, 3), 30);
    EXPECT_LE(FormatDimensionNumber(out, NAN, 1, 3), 10);
    // Formats 2 and 3 put their rounding half-unit into the value.
    CTvText text(nullptr, nullptr, "", nullptr);
    text.Dimension().precision = 3;
    double value = 1.0;
    FormatLinearDimensionValue(text, out, 3, &value);
    EXPECT_GT(value, 1.0);
}

TEST(DimensionNumbers, AnglesByFormatAndDirection)
{
    ClockwiseGuard guard;
    // 30 degrees are 30 / 0.9 = 33.33 grads or 0.52 radians. With the clockwise setting the angle
    // is counted from north, so 30 becomes 90 - 30 = 60. A negative format stands for -(format +
    // 1) and leaves out that turn: -1 is format 0 and keeps 30, -5 is format 4 and takes 135 as
    // the azimuth itself. Angles outside a full turn are brought back into it. The literals are
    // split after \xB0 because the escape would take the digits that follow.
    struct Row {
        int clockwise;
        int format;
        double angle;
        const char* text;
    } rows[] = {
        {0, 0, 30.0, "30.00\xB0"},
        {0, 1, 30.0, "33.33g"},
        {0, 2, 30.0, "0.52rad"},
        {0, 3, 30.0,
         "30\xB0"
         "0'0.00\""},
        {0, 4, 30.0,
         "N 60\xB0"
         "0'0.00\" E"},
        {1, 0, 30.0, "60.00\xB0"},
        {1, 1, 30.0, "66.67g"},
        {1, 3, 30.0,
         "60\xB0"
         "0'0.00\""},
        {1, 4, 30.0,
         "N 30\xB0"
         "0'0.00\" E"},
        {1, -1, 30.0, "30.00\xB0"}, // the dimension's negated format: no compass turn
        {0, -5, 135.0,
         "S 45\xB0"
         "0'0.00\" E"},
        {0, 0, -30.0, "330.00\xB0"},
        {0, 0, 370.0, "10.00\xB0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.clockwise) + " " + std::to_string(row.format));
        GetTarvApp().AnglesClockwise = std::int16_t(row.clockwise);
        CTvText text(nullptr, nullptr, "", nullptr);
        std::string out;
        FormatAngleText(out, row.angle, row.format, 2, text);
        EXPECT_EQ(out, row.text);
    }
}

TEST(DimensionNumbers, SecondsCarryAndBearings)
{
    std::string out;
    FormatDegMinSec(out, 45.5, 0);
    EXPECT_EQ(out, "45" + kDeg + "30'00\"");
    // The text is added behind what the string already holds. 59.999 seconds round to 60 at no
    // decimals, which carries into the minutes and from there into the degrees, so 10 becomes 11.
    out = "x";
    FormatDegMinSec(out, 10.0 + 59.0 / 60.0 + 59.999 / 3600.0, 0);
    EXPECT_EQ(out, "x11" + kDeg + "0'00\"");
    // An azimuth runs clockwise from north, and the bearing is its angle to the nearer of north
    // and south: 135 gives 180 - 135 = 45 from south, 300 gives 360 - 300 = 60 from north. On the
    // borders, 90 still counts from north and 180 falls to the west. 360 and -1 are out of range
    // and leave the string untouched.
    struct Row {
        double azimuth;
        std::string text;
    } rows[] = {
        {90.0, "N 90" + kDeg + "0'00\" E"},
        {135.0, "S 45" + kDeg + "0'00\" E"},
        {180.0, "S 0" + kDeg + "0'00\" W"},
        {300.0, "N 60" + kDeg + "0'00\" W"},
        {360.0, "unchanged"},
        {-1.0, "unchanged"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.azimuth);
        // The string starts with a known content, so a refused azimuth can be told from one that
        // wrote an empty text.
        std::string bearing = "unchanged";
        FormatBearing(bearing, row.azimuth, 0);
        EXPECT_EQ(bearing, row.text);
    }
}

} // namespace
