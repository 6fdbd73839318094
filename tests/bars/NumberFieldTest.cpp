// The number field's reader: one table of typed texts, wraps, limits and the typing flag.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "bars/CTvEdit.h"

namespace {

struct FakeField : CTvEditWindow {
    std::string text;
    int writes = 0;
    std::string GetFieldText() const override { return text; }
    void SetFieldText(const std::string& t) override
    {
        text = t;
        ++writes;
    }
};

struct Row {
    const char* typed;
    double min, max;
    int wrap;
    double scale;
    int result;
    double stored;     // the variable afterwards (starts at 7 * scale)
    const char* shown; // the field afterwards
};

constexpr double kWide = 1e30;
constexpr double kAnyInRange = -12345; // a wrap whose exact result is not pinned

const Row kRows[] = {
    {"12.5", -kWide, kWide, 0, 1, 1, 12.5, "12.500"},
    {"12.34567", -kWide, kWide, 0, 1, 1, 12.346f, "12.346"},
    {"1e3", -kWide, kWide, 0, 1, 1, 1000, "1000.000"},
    {"1D3", -kWide, kWide, 0, 1, 1, 1000, "1000.000"},
    {"X: 12", -kWide, kWide, 0, 1, 1, 12, "12.000"},
    {"X: abc", -kWide, kWide, 0, 1, 0, 7, "X: 7.00"},
    {"abc", -kWide, kWide, 0, 2, 0, 14, "7.00"}, // the old value shown unscaled
    {".", -kWide, kWide, 0, 1, 1, 7, "."},
    {"Y: .", -kWide, kWide, 0, 1, 1, 7, "Y: ."},
    {"45\xB0", -kWide, kWide, 0, 1, 1, 45, "45.000"},
    {"5'6\"", -kWide, kWide, 0, 1, 1, 5.5, "5.500"},
    {"6\"", -kWide, kWide, 0, 1, 1, 0.5, "0.500"},
    {"5'", -kWide, kWide, 0, 1, 1, 5, "5.000"},
    {"2*5'6\"", -kWide, kWide, 0, 1, 1, 11, "11.000"},
    {"2+3*4", -kWide, kWide, 0, 1, 1, 14, "14.000"},
    {"(2+3)*4", -kWide, kWide, 0, 1, 1, 20, "20.000"},
    {"2^3^2", -kWide, kWide, 0, 1, 1, 64, "64.000"},
    {"2*-3", -kWide, kWide, 0, 1, 1, -6, "-6.000"},
    {"7\\2", -kWide, kWide, 0, 1, 1, 3, "3.000"},
    {"3>2", -kWide, kWide, 0, 1, 1, 1, "1.000"},
    {"2<>2", -kWide, kWide, 0, 1, 1, 0, "0.000"},
    {"2>=2", -kWide, kWide, 0, 1, 1, 1, "1.000"},
    {"2=<2", -kWide, kWide, 0, 1, 1, 0, "0.000"},
    {"sin(30)", -kWide, kWide, 0, 1, 1, 0.5, "0.500"},
    {"ANGLE(0,1)", -kWide, kWide, 0, 1, 1, 90, "90.000"},
    {"angle(0,0)", -kWide, kWide, 0, 1, 1, 0, "0.000"},
    {"SGN(0)", -kWide, kWide, 0, 1, 1, 1, "1.000"},
    {"SQR(3)", -kWide, kWide, 0, 1, 1, 9, "9.000"},
    {"int(70000)", -kWide, kWide, 0, 1, 1, 4464, "4464.000"},
    {"#5", -kWide, kWide, 0, 1, 1, 5, "5.000"},
    {"[1/3]*3", -kWide, kWide, 0, 1, 1, 0.999f, "0.999"},
    {"1/3*3", -kWide, kWide, 0, 1, 1, 1, "1.000"},
    {"[2]+[3", -kWide, kWide, 0, 1, 1, 5, "5.000"},
    // Rejected texts show the old value again.
    {"-2^2", -kWide, kWide, 0, 1, 0, 7, "7.00"},
    {"5/0", -kWide, kWide, 0, 1, 0, 7, "7.00"},
    {"7\\0.5", -kWide, kWide, 0, 1, 0, 7, "7.00"},
    {"SQRT(-1)", -kWide, kWide, 0, 1, 0, 7, "7.00"},
    {"LN(0)", -kWide, kWide, 0, 1, 0, 7, "7.00"},
    {"(-2)^2", -kWide, kWide, 0, 1, 0, 7, "7.00"},
    {"2--3", -kWide, kWide, 0, 1, 0, 7, "7.00"},
    {"2)", -kWide, kWide, 0, 1, 0, 7, "7.00"},
    {"(2", -kWide, kWide, 0, 1, 0, 7, "7.00"},
    {"\"12\"", -kWide, kWide, 0, 1, 0, 7, "7.00"},
    {"a+1", -kWide, kWide, 0, 1, 0, 7, "7.00"},
    {"1 and 1", -kWide, kWide, 0, 1, 0, 7, "7.00"},
    {"VAL(\"3\")", -kWide, kWide, 0, 1, 0, 7, "7.00"},
    {"TRUNC(3.5)", -kWide, kWide, 0, 1, 0, 7, "7.00"},
    {"SIN+1", -kWide, kWide, 0, 1, 0, 7, "7.00"},
    {"", -kWide, kWide, 0, 1, 0, 7, "7.00"},
    {"1e100", -kWide, kWide, 0, 1, 0, 7, "7.00"},
    // Ranges without wrap leave the typed text in place.
    {"11", 0, 10, 0, 1, 0, 7, "11"},
    {"-0.5", 0, 10, 0, 1, 0, 7, "-0.5"},
    // Wraps step by the bound itself; the field keeps the evaluated text.
    {"190", -180, 180, 1, 1, 1, 10, "190.000"},
    {"725", 0, 360, 1, 1, 1, 5, "725.000"},
    {"-10", 0, 360, 1, 2, 1, 0, "-10.000"},
    {"400", -360, 360, 1, 1, 1, 40, "400.000"},
    {"1e20", -360, 360, 1, 1, 1, kAnyInRange, nullptr},
    // The scale multiplies the float of the value.
    {"10", -kWide, kWide, 0, 25.4, 1, double(10.0f) * 25.4, "10.000"},
};

void RunRows()
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.typed);
        FakeField field;
        field.text = row.typed;
        CTvEdit edit(&field);
        double value = 7.0 * row.scale;
        EXPECT_EQ(edit.ReadNumber(row.min, row.max, row.wrap, row.scale, &value, 2), row.result);
        if (row.stored == kAnyInRange) {
            EXPECT_GE(value, row.min);
            EXPECT_LE(value, row.max);
        } else {
            EXPECT_DOUBLE_EQ(value, row.stored);
        }
        if (row.shown != nullptr) {
            EXPECT_EQ(field.text, row.shown);
        }
    }
}

} // namespace

TEST(NumberFieldTest, ReadsTheTable)
{
    RunRows();
}

TEST(NumberFieldTest, ReadsTheTableUnderGermanLocale)
{
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the de_DE.UTF-8 locale is missing (scripts/install-deps.sh generates it)";
    RunRows();
    std::setlocale(LC_ALL, "C");
}

TEST(NumberFieldTest, GivenTextLeavesTheWindowAlone)
{
    FakeField field;
    field.text = "3";
    CTvEdit edit(&field);
    double value = 1;
    EXPECT_EQ(edit.ReadNumber(-kWide, kWide, 0, 1, &value, 2, "8*2"), 1);
    EXPECT_EQ(value, 16);
    EXPECT_EQ(field.text, "3");
    EXPECT_EQ(field.writes, 0);
    EXPECT_EQ(edit.ReadNumber(-kWide, kWide, 0, 1, &value, 2, "bad"), 0);
    EXPECT_EQ(field.writes, 0);
}

TEST(NumberFieldTest, WorkingTextHoldsEightyCharacters)
{
    // The window text is cut to 79 characters before it is read.
    std::string typed = "1+" + std::string(77, '0') + "9";
    double value = 0;
    EXPECT_EQ(ReadNumberText(typed, -kWide, kWide, 0, 1, &value, 2), 1);
    EXPECT_EQ(value, 1);
    // A group whose value does not fit beside the rest is dropped.
    std::string wide = "[1e70]+[2]*1";
    EXPECT_EQ(ReadNumberText(wide, -1e300, 1e300, 0, 1, &value, 2), 1);
    EXPECT_EQ(value, 2);
    // A value the single-precision store cannot hold is refused.
    std::string huge = "1e60";
    value = 3;
    EXPECT_EQ(ReadNumberText(huge, -1e300, 1e300, 0, 1, &value, 2), 0);
    EXPECT_EQ(value, 3);
}

TEST(NumberFieldTest, TypingThenLeavingTellsTheParentOnce)
{
    CTvEdit edit;
    EXPECT_FALSE(edit.OnKillFocus()); // leaving without typing sends nothing
    edit.OnKeyDown();
    edit.OnKeyDown();
    EXPECT_TRUE(edit.OnKillFocus());
    EXPECT_FALSE(edit.OnKillFocus());
    EXPECT_EQ(edit.OnCreate(true), 0);
    EXPECT_EQ(edit.OnCreate(false), -1);
}

TEST(NumberFieldTest, AnyTypedTextStaysInRangeOrIsRefused)
{
    // Texts from the characters the field knows: nothing crashes, an accepted value lies in
    // the range (wrapped), a refused one leaves the variable alone.
    const std::string alphabet = "0123456789.+-*/\\^()[],<=>'\":#$eEdD sinSQRTangle\xB0";
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string typed;
        const unsigned length = next() % 90;
        for (unsigned i = 0; i < length; ++i)
            typed += alphabet[next() % alphabet.size()];
        const bool wrap = round % 2 == 0;
        double value = 7.0;
        std::string field = typed;
        const int result = ReadNumberText(field, -360.0, 360.0, wrap, 1.0, &value, 2);
        ASSERT_TRUE(result == 0 || result == 1) << typed;
        if (result == 1) {
            EXPECT_GE(value, -360.0) << typed;
            EXPECT_LE(value, 360.0) << typed;
        } else {
            EXPECT_EQ(value, 7.0) << typed;
        }
    }
}
