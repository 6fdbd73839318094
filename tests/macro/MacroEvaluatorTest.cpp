// The expression evaluator: precedence, 16-bit operators, strings, functions and errors.
#include "macro/MacroTestSupport.h"

#include <cmath>
#include <cstring>

namespace {

struct NumberCase {
    const char* expression;
    double expected;
};

struct TextCase {
    const char* expression;
    const char* expected;
};

struct ErrorCase {
    const char* expression;
    int error;
};

class MacroEvaluator : public MacroFixture {};

} // namespace

// Each row is evaluated on its own. 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2 = 64, not 2 ^ 9. Several results
// differ from other BASICs and are kept on purpose by these rows, so a change here changes what
// existing programs compute.
TEST_F(MacroEvaluator, NumbersFollowThePrioritiesAndGroupLeftToRight)
{
    const NumberCase cases[] = {
        {"2 ^ 3 ^ 2", 64},          {"1 + 2 * 3", 7},         {"(1 + 2) * 3", 9},
        {"10 - 4 - 3", 3},          {"2 * 3 ^ 2", 18},        {"-3 + 5", 2},
        {"- (2 ^ 2)", -4},          {"8 / 4 / 2", 1},         {"1E5", 100000},
        {"1.5D-3", 0.0015},         {"2E", 2},                {"2E+2", 200},
        {".5", 0.5},                {"1 < 2", 1},             {"2 <= 2", 1},
        {"2 >= 3", 0},              {"2 <> 3", 1},            {"3 = 3", 1},
        {"2 =< 3", 0},              {"2 >< 3", 0},            {"NOT 1 = 2", 1},
        {"NOT 2 = 2", 0},           {"1 AND 2", 1},           {"0.5 OR 0", 1},
        {"-1 AND 1", 0},            {"NOT 0", 1},             {"NOT 5", 0},
        {"1 + 1 = 2 AND 3 > 2", 1}, {"7 \\ 2", 3},            {"-7 \\ 2", -3},
        {"-7 MOD 2", -1},           {"7 MOD -2", 1},          {"70000 \\ 1", 4464},
        {"7.9 \\ 2.2", 3},          {"+4", 4},                {"ABS(-2.5)", 2.5},
        {"SGN(0)", 1},              {"SGN(-0.1)", -1},        {"SGN(3)", 1},
        {"SQR(3)", 9},              {"SQRT(16)", 4},          {"ROUND(-2.5)", -2},
        {"ROUND(2.5)", 3},          {"TRUNC(-2.5)", -2},      {"TRUNC(2.7)", 2},
        {"INT(-2.5)", -2},          {"INT(40000)", -25536},   {"ODD(13)", 1},
        {"ODD(-3.5)", 1},           {"ODD(12)", 0},           {"LEN(\"ABC\")", 3},
        {"ASC(\"A\")", 65},         {"ASC(\"\")", 0},         {"INSTR(\"HELLO\", \"LL\")", 3},
        {"INSTR(\"HELLO\", \"X\")", 0}, {"COS(60)", 0.5},     {"SIN(30)", 0.5},
        {"ATAN(1)", 45},            {"ACOS(0)", 90},          {"ASIN(1)", 90},
        {"LN(EXP(2))", 2},          {"LOG(1000)", 3},         {"TAN(45)", 1},
        {"HCOS(0)", 1},             {"ANGLE(0, -1)", 270},    {"ANGLE(-1, 0)", 180},
        {"ANGLE(1, 1)", 45},        {"\"ABC\" < \"ABD\"", 1}, {"\"AB\" < \"ABC\"", 1},
        {"\"a\" = \"A\"", 0},       {"\"B\" > \"A\"", 1},     {"\"\xE4\" > \"z\"", 1},
        {"VAL(\"1'6\")", 18},       {"VAL(\"ABC\")", 0},      {"VAL(\"1E40\")", 1e30},
        {"SCREENX(1, 2, 3)", 11},   {"SCREENY(1, 2, 3)", 42}, {"AREA(1)", 100},
        {"LENGTH(3)", 202},         {"LAYER(0)", 14},         {"LAYER(5)", 6},
        {"ERR(0)", 0},              {"EOF(1)", 0},            {"SIN", 27},
    };
    for (const NumberCase& c : cases) {
        // No row expects this value, so an evaluation that reports success without storing a
        // result fails.
        double value = -12345;
        std::string text;
        EXPECT_EQ(Evaluate(c.expression, value, text), VelmacroRunner::kStatusNumber)
            << c.expression;
        // The tolerance grows with the expected value, since 1e30 cannot be met to within 1e-9;
        // below 1 it stays absolute.
        EXPECT_NEAR(value, c.expected, 1e-9 * std::max(1.0, std::fabs(c.expected)))
            << c.expression;
    }
    EXPECT_TRUE(sink.Messages().empty());
}

// In list mode values separated by commas become one text with blanks between them, numbers with
// three decimals: 1, "A", 2 gives 1.000 A 2.000. A quote left open ends with the expression and
// raises no error.
TEST_F(MacroEvaluator, StringsAndLists)
{
    const TextCase cases[] = {
        {"\"AB\" + \"CD\"", "ABCD"},
        {"\"SAY \"\"HI\"\"\"", "SAY \"HI\""},
        {"\"OPEN", "OPEN"},
        {"STRING$(\"AB\", 3)", "ABABAB"},
        {"STRING$(\"AB\", 0)", ""},
        {"MID$(\"HELLO\", 2, 10)", "ELLO"},
        {"MID$(\"HELLO\", 9, 2)", ""},
        {"MID$(\"HELLO\", 2, 2)", "EL"},
        {"LEFT$(\"HELLO\", 2)", "HE"},
        {"LEFT$(\"HELLO\", -1)", ""},
        {"LEFT$(\"HELLO\", 99)", "HELLO"},
        {"RIGHT$(\"HELLO\", 3)", "LLO"},
        {"RIGHT$(\"HELLO\", 30)", "HELLO"},
        {"CHR$(65)", "A"},
        {"\"A\" =< \"B\"", ""},
        {"SYS$(7)", "SEVEN"},
        {"1, \"A\", 2", "1.000 A 2.000"},
    };
    host.sysTexts[7] = "SEVEN";
    for (const TextCase& c : cases) {
        double value = 0;
        // Some rows expect an empty text. Starting with another one shows that the empty result
        // was really stored.
        std::string text = "unchanged";
        const int status = Evaluate(c.expression, value, text, VelmacroRunner::kModeList);
        EXPECT_TRUE(status == VelmacroRunner::kStatusString || status == VelmacroRunner::kStatusList)
            << c.expression;
        EXPECT_EQ(text, c.expected) << c.expression;
    }
    double value = 0;
    std::string text;
    // 300 is no character code. The result is one zero character, not an empty string, so its
    // length is 1.
    EXPECT_EQ(Evaluate("CHR$(300)", value, text), VelmacroRunner::kStatusString);
    EXPECT_EQ(text, std::string(1, '\0'));
    // Concatenation stops at 255 characters.
    EXPECT_EQ(Evaluate("STRING$(\"ABCDEFGHIJ\", 30) + \"X\"", value, text),
              VelmacroRunner::kStatusString);
    EXPECT_EQ(text.size(), 255u);
    // MKS$ carries the first four bytes of the double, CVS puts them back with four zeros.
    EXPECT_EQ(Evaluate("MKS$(2.5)", value, text), VelmacroRunner::kStatusString);
    double twoHalf = 2.5;
    EXPECT_EQ(text, std::string(reinterpret_cast<const char*>(&twoHalf), 4));
    EXPECT_EQ(Evaluate("CVS(MKS$(2.5))", value, text), VelmacroRunner::kStatusNumber);
    // Builds the expected number the same way: the four bytes kept, the other four zero. On a
    // little-endian machine the kept half is the low one, so the result is not 2.5.
    unsigned char bytes[8] = {};
    std::memcpy(bytes, &twoHalf, 4);
    double expected = 0;
    std::memcpy(&expected, bytes, 8);
    EXPECT_EQ(value, expected);
}

TEST_F(MacroEvaluator, ErrorsRaiseTheirNumbers)
{
    const ErrorCase cases[] = {
        {"-2 ^ 2", 59},      {"1 / 0", 58},          {"5 \\ 0.5", 58},     {"5 MOD 0", 58},
        {"1 +", 2},          {"1 2", 2},             {"A $", 2},           {"(1", 2},
        {"1)", 2},           {"\"A\" + 1", 102},     {"-\"A\"", 2},        {"ACOS(2)", 104},
        {"ASIN(-1.5)", 104}, {"LN(0)", 104},         {"LOG(-1)", 104},     {"SQRT(-1)", 104},
        {"LAYER(256)", 104}, {"LEN(5)", 102},        {"MID$(\"A\", 1)", 102}, {"A(3)", 26},
        {"1 ; 2", 2},        {"", 2},
    };
    for (const ErrorCase& c : cases) {
        // Messages and the abort flag stay from the row before. Without clearing both, a row that
        // raises nothing could pass on the old ones.
        sink.Clear();
        double value = 0;
        std::string text;
        runner.AbortFlag = 0;
        EXPECT_EQ(Evaluate(c.expression, value, text), VelmacroRunner::kStatusError)
            << c.expression;
        EXPECT_EQ(LastShownError(), c.error) << c.expression;
        EXPECT_EQ(runner.AbortFlag, 1) << c.expression;
    }
}

TEST_F(MacroEvaluator, TokenLimitIsFortyWithTheEnd)
{
    // 39 tokens and the end fit; one more token is too complex.
    std::string fits = "1";
    // Each pass adds two tokens: 1 + 19 * 2 = 39, and the sum is 20.
    for (int i = 0; i < 19; ++i)
        fits += "+1";
    double value = 0;
    std::string text;
    EXPECT_EQ(Evaluate(fits, value, text), VelmacroRunner::kStatusNumber);
    EXPECT_EQ(value, 20);
    // A trailing + is normally error 2. Getting 103 shows that the length is refused before the
    // syntax is looked at.
    EXPECT_EQ(Evaluate(fits + "+", value, text), VelmacroRunner::kStatusError);
    EXPECT_EQ(LastShownError(), 103);
}

// ABCDEFGH1 and ABCDEFGH2 are one variable, so the second prints 5. LONGSTRINGNAME$ is cut to
// LONGSTRI as well, yet the numeric LONGSTRI stays apart from it: the type is part of the name.
TEST_F(MacroEvaluator, NamesAreSignificantToEightCharacters)
{
    Run("ABCDEFGH1 = 5\r\nPRINT ABCDEFGH2\r\nLONGSTRINGNAME$ = \"S\"\r\nLONGSTRI = 7\r\n"
        "PRINT LONGSTRINGNAME2$\r\nPRINT LONGSTRI\r\n");
    EXPECT_EQ(handler.printed, (std::vector<std::string>{"5.000", "S", "7.000"}));
}

TEST_F(MacroEvaluator, ReferenceModeKeepsSymbolsAndSubscripts)
{
    // Names need a loaded program to be stored in; its content does not matter here.
    ASSERT_TRUE(Load("REM = 0\r\n"));
    EXPECT_EQ(runner.ExecuteStatement("DIM A(5)"), VelmacroRunner::kResultNext);
    double value = 0;
    std::string text;
    // This mode yields the places instead of their values, as a statement needs them that assigns
    // to its arguments. Subscripts are still computed: A(2 + 1) is kept with 3. C$(3) is accepted
    // without a DIM.
    ASSERT_EQ(Evaluate("B, C$(3), A(2 + 1)", value, text, VelmacroRunner::kModeReference),
              VelmacroRunner::kStatusNumber);
    const std::vector<CMacroOperand>& operands = runner.Operands();
    ASSERT_EQ(operands.size(), 3u);
    EXPECT_EQ(operands[0].kind, kTokNumericName);
    EXPECT_FALSE(operands[0].hasSubscript);
    EXPECT_EQ(operands[1].kind, kTokStringName);
    EXPECT_TRUE(operands[1].hasSubscript);
    EXPECT_EQ(operands[1].subscript, 3);
    EXPECT_EQ(operands[2].subscript, 3);
    EXPECT_EQ(runner.Storage.GetSymbol(operands[0].symbol).name, std::string("B"));
}

// Constants can be computed with no program loaded. A name has no storage then and is an error,
// not a variable that reads 0.
TEST_F(MacroEvaluator, NamesNeedARunningProgram)
{
    double value = 0;
    std::string text;
    EXPECT_EQ(runner.EvaluateExpression("A + 1", value, text, 0), VelmacroRunner::kStatusError);
    EXPECT_EQ(runner.EvaluateExpression("1 + 1", value, text, 0), VelmacroRunner::kStatusNumber);
    EXPECT_EQ(value, 2);
}
