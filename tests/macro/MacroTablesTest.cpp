// The macro language's fixed tables, row by row, and the scanner that runs on them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "macro/MacroTables.h"
#include "macro/VelmacroRunner.h"

// Holds a literal copy of each lookup table's expected answers, so a change to character classes,
// scanner or syntax states, priorities, keywords or function codes has to be made here too. The
// scanner tests then call ScanExpression and read its result from CMacroTokens, whose kinds,
// numbers, texts and opChars share one index that starts at 1. A successful scan returns the
// number of tokens including the closing kTokEnd, and the tests expect -2 for text that cannot be
// split and -3 for too many tokens.
TEST(MacroTables, NameClasses)
{
    struct ClassCase {
        unsigned char c;
        int expected;
    };
    // The rows sit at the range edges: '@' and '[' border the capitals, '`' and '{' the small
    // letters, and ':' follows '9'. Digits, '$' and '_' may be part of a name but are not letters.
    const ClassCase cases[] = {
        {'A', kCharLetter}, {'Z', kCharLetter}, {'a', kCharLetter}, {'z', kCharLetter},
        {'0', kCharName},   {'9', kCharName},   {'$', kCharName},   {'_', kCharName},
        {' ', kCharNone},   {':', kCharNone},   {'@', kCharNone},   {'[', kCharNone},
        {'`', kCharNone},   {'{', kCharNone},   {127, kCharNone},   {31, kCharNone},
        {0, kCharNone},     {0xC4, kCharNone},  {0xFF, kCharNone},  {0xDF, kCharNone},
    };
    for (const ClassCase& c : cases) {
        // Each row starts with a new state, because the state outlives a call: a lead byte in one
        // row would otherwise make the next character the second half of a pair.
        CharPairState state;
        EXPECT_EQ(ClassifyChar(c.c, state), c.expected) << int(c.c);
    }
    // Lead bytes 0x80-0xA0 and 0xE0-0xF0 open a pair; the next byte closes it.
    for (int lead : {0x80, 0x90, 0xA0, 0xE0, 0xF0}) {
        // One state runs through all three calls. The first 'A' is taken as the pair's second byte
        // and the next 'A' is a letter again, which shows that a pair ends after exactly one more
        // byte.
        CharPairState state;
        EXPECT_EQ(ClassifyChar(static_cast<unsigned char>(lead), state), kCharPair) << lead;
        EXPECT_EQ(ClassifyChar('A', state), kCharPair) << lead;
        EXPECT_EQ(ClassifyChar('A', state), kCharLetter) << lead;
    }
}

TEST(MacroTables, ScannerCharacterClasses)
{
    // These classes are not those of ClassifyChar: '_' counts as a letter here, '$' has its own
    // class, and D and E are kept apart from the other letters because they can start an exponent.
    const std::pair<const char*, int> rows[] = {
        {"0123456789", kScanDigit}, {"\"", kScanQuote},         {",", kScanComma},
        {".", kScanPoint},          {" ", kScanBlank},          {"DEde", kScanExponent},
        {"+-", kScanSign},          {"*/\\^", kScanMulDiv},     {"(", kScanOpen},
        {"ABCFXYZabcxyz_", kScanLetter}, {"$", kScanDollar},    {"<=>", kScanRelation},
        {")", kScanClose},          {"#", kScanHash},           {"!%&:;?@[]{}|~'\t\x80\xff", kScanOther},
    };
    for (const auto& [characters, expected] : rows) {
        // The cast matters for the last row: where char is signed, \x80 and \xff would otherwise
        // arrive as negative numbers. The loop stops at the terminator, so character 0 is not
        // checked.
        for (const char* c = characters; *c != '\0'; ++c)
            EXPECT_EQ(ScannerCharClass(static_cast<unsigned char>(*c)), expected) << *c;
    }
}

TEST(MacroTables, ScannerStates)
{
    // Columns: other digit quote comma point blank D/E sign end */\^ ( letter $ rel ) #
    const std::pair<int, std::vector<int>> rows[] = {
        {1, {0, 2, 4, -13, 3, 1, 11, -11, -7, -11, -12, 11, 0, 7, -6, 2}},
        {2, {0, 2, -8, -8, 3, -8, 5, -8, -8, -8, -8, -8, 0, -8, -8, -8}},
        {3, {0, 3, -8, -8, 0, -8, 5, -8, -8, -8, -8, -8, 0, -8, -8, -8}},
        {4, {4, 4, 9, 4, 4, 4, 4, 4, -9, 4, 4, 4, 4, 4, 4, 4}},
        {5, {0, 6, -8, -8, 6, -8, 0, 6, -8, -8, -8, -8, 0, -8, -8, -8}},
        {6, {0, 6, -8, -8, 6, -8, 0, -8, -8, -8, -8, -8, 0, -8, -8, -8}},
        {7, {0, -3, -3, 0, -3, -3, -3, -3, 0, 0, -3, -3, 0, -5, 0, -3}},
        {9, {-9, -9, 4, -9, -9, -9, -9, -9, -9, -9, -9, -9, -9, -9, -9, -9}},
        {11, {-1, 11, -1, -1, -1, -1, 11, -1, -1, -1, -1, 11, -2, -1, -1, -1}},
    };
    // A positive entry is the next state, a negative one ends the token and 0 rejects the
    // character. "1E5" goes 1, 2, 5, 6 and ends with -8. In a string a quote leads from 4 to 9 and
    // a second quote back to 4, which is how a doubled quote stays inside the text; the end in
    // state 4 gives -9 just as in state 9, so an unclosed string is accepted.
    for (const auto& [state, next] : rows) {
        // Each row must hold kScanClassCount values, since next[c] has no bounds check; a new
        // class needs a new column in every row.
        for (int c = 0; c < kScanClassCount; ++c)
            EXPECT_EQ(ScannerNextState(state, c), next[c]) << "state " << state << " class " << c;
    }
    // State 12 and class 16 each lie one past the last row and column used above, and must give
    // the rejecting 0.
    EXPECT_EQ(ScannerNextState(12, 1), 0);
    EXPECT_EQ(ScannerNextState(1, 16), 0);
}

TEST(MacroTables, SyntaxAutomaton)
{
    // Columns: token kinds 1 to 17.
    const std::pair<int, std::vector<int>> rows[] = {
        {1, {4, 4, 0, 3, 0, 0, 0, 2, 2, 0, 3, 1, 1, 2, 0, 4, 4}},
        {2, {0, 0, 1, 1, 1, 2, -9, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0}},
        {3, {4, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 4, 4}},
        {4, {0, 0, 1, 1, 1, 2, -9, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0}},
    };
    // Kinds count from 1, so kind k is found in column k - 1. From state 1, kind 1 leads to 4 and
    // kind 7 then gives -9; kind 7 straight from state 1 gives 0.
    for (const auto& [state, next] : rows) {
        for (int kind = 1; kind <= 17; ++kind)
            EXPECT_EQ(SyntaxNextState(state, kind), next[kind - 1])
                << "state " << state << " kind " << kind;
    }
    EXPECT_EQ(SyntaxNextState(0, 1), 0);
    EXPECT_EQ(SyntaxNextState(5, 1), 0);
}

TEST(MacroTables, OperatorPriorities)
{
    // A higher number binds tighter: '*' with 5 goes before '+' with 4. '(' and ',' have 0 on the
    // stack, below the 1 of '&' and '|'. 'L', 'N' and 'G' are the one-character codes for <=, <>
    // and >=.
    const std::pair<char, int> rows[] = {
        {'&', 1}, {'|', 1}, {kOpNot, 2}, {'<', 3}, {'=', 3}, {'>', 3}, {'L', 3}, {'N', 3},
        {'G', 3}, {kOpBlank, 3}, {'+', 4}, {'-', 4}, {'*', 5}, {'/', 5}, {'\\', 5}, {'%', 5},
        {'^', 6}, {kOpUnaryMinus, 7}, {kOpUnaryPlus, 7}, {'(', 0}, {',', 0},
    };
    for (const auto& [op, priority] : rows) {
        EXPECT_EQ(StackPriority(op), priority) << op;
        // For these five only the priority on the stack is fixed here; for all others the arriving
        // priority must be the same number, so operators of equal rank meet as equals.
        if (op != kOpNot && op != kOpUnaryMinus && op != kOpUnaryPlus && op != '(' && op != ',') {
            EXPECT_EQ(ArrivingPriority(op), priority) << op;
        }
    }
}

TEST(MacroTables, StatementKeywords)
{
    // Code 2 is the answer when no keyword matches, also for an empty line. A keyword must end
    // where the name ends, so PRINTER and FORI are plain names, and case does not matter. END IF
    // allows several blanks between and after its words, but with more text behind it only END is
    // recognised, code 9.
    const std::pair<const char*, int> rows[] = {
        {"INPUT A", 1},    {"A = 1", 2},       {"FOR I=1 TO 2", 3}, {"NEXT I", 4},
        {"GOTO X1", 5},    {"LABEL", 6},       {"IF A THEN", 7},    {"GETXY A,B", 8},
        {"GETXYZ A,B,C", 8}, {"END", 9},       {"POINTVAL X,Y,1", 10}, {"SETPOINT \"P\",2", 11},
        {"PRINT 1", 12},   {"ANYKEY", 13},     {"OPEN \"I\",1,\"F\"", 14}, {"CLOSE", 17},
        {"STR", 18},       {"DIM A(3)", 19},   {"ELSE", 20},        {"ENDIF", 21},
        {"END IF", 21},    {"END  IF ", 21},   {"DO WHILE 1", 24},  {"LOOP", 25},
        {"EXIT FOR", 26},  {"GOSUB X1", 27},   {"RETURN", 28},      {"SYS(3)=1", 29},
        {"LAYER(1)=6", 30}, {"REGEN", 31},     {"ENTITY 1", 32},    {"GET 1,1,A$", 33},
        {"PUT 1,1,A$", 34}, {"GETATTR 1,A", 35}, {"PUTATTR 1,2", 36}, {"CLEAR", 37},
        {"CHAIN \"X\"", 38}, {"RUN \"X\"", 39}, {"PRECISION 3", 40}, {"WINDOW 5,5", 41},
        {"WCLOSE", 42},    {"LOCATE 1,1", 43}, {"TAB 5", 44},       {"CLS", 45},
        {"COLOR 1", 46},   {"ON ERROR GOTO H1", 49}, {"RESUME", 50}, {"STOP", 51},
        {"SYS$(1)=\"A\"", 52}, {"MESSAGE \"A\"", 53}, {"GETSELECT", 54}, {"print 1", 12},
        {"PRINTER = 1", 2}, {"FORI = 1", 2},   {"ENDIFX", 2},       {"END IF ' long text", 9},
        {"{", 2},          {"", 2},
    };
    for (const auto& [line, code] : rows) {
        int length = -1;
        EXPECT_EQ(LookupStatementKeyword(line, length), code) << line;
    }
    // The length covers the whole keyword, so "END IF" gives 6 with its blank. The last call
    // starts with 6 still in the variable, which shows that 0 is written when nothing matches.
    int length = 0;
    LookupStatementKeyword("GOSUB X1", length);
    EXPECT_EQ(length, 5);
    LookupStatementKeyword("END IF", length);
    EXPECT_EQ(length, 6);
    LookupStatementKeyword("A = 1", length);
    EXPECT_EQ(length, 0);
}

TEST(MacroTables, FunctionNames)
{
    // The third column has one letter per argument, 's' for a string and 'x' for a number: MID$
    // takes "sxx". Codes from 50 up belong to the names ending in '$', so SYS is 30 and SYS$ is
    // 56.
    const std::tuple<const char*, int, const char*> rows[] = {
        {"ABS", 1, "x"},     {"ACOS", 2, "x"},     {"AREA", 3, "x"},     {"ASC", 4, "s"},
        {"ASIN", 5, "x"},    {"ATAN", 6, "x"},     {"COS", 7, "x"},      {"CVS", 8, "s"},
        {"EOF", 9, "x"},     {"ERR", 10, "x"},     {"EXIST", 11, "s"},   {"EXP", 12, "x"},
        {"HCOS", 13, "x"},   {"HSIN", 14, "x"},    {"HTAN", 15, "x"},    {"INSTR", 16, "ss"},
        {"INT", 17, "x"},    {"LEN", 18, "s"},     {"LENGTH", 19, "x"},  {"LN", 20, "x"},
        {"LOG", 21, "x"},    {"ODD", 22, "x"},     {"ROUND", 23, "x"},   {"SCREENX", 24, "xxx"},
        {"SCREENY", 25, "xxx"}, {"SGN", 26, "x"},  {"SIN", 27, "x"},     {"SQR", 28, "x"},
        {"SQRT", 29, "x"},   {"SYS", 30, "x"},     {"TAN", 31, "x"},     {"TRUNC", 32, "x"},
        {"VAL", 33, "s"},    {"ANGLE", 34, "xx"},  {"LAYER", 35, "x"},   {"CHR$", 50, "x"},
        {"LEFT$", 51, "sx"}, {"MID$", 52, "sxx"},  {"MKS$", 53, "x"},    {"RIGHT$", 54, "sx"},
        {"STRING$", 55, "sx"}, {"SYS$", 56, "x"},
    };
    // The loop over rows would not notice an extra entry in the table; comparing the counts does.
    // The table ends at an entry with a null name.
    int count = 0;
    for (const MacroFunction* f = GetMacroFunctions(); f->name != nullptr; ++f)
        ++count;
    EXPECT_EQ(count, static_cast<int>(std::size(rows)));
    for (const auto& [name, code, arguments] : rows) {
        EXPECT_EQ(LookupFunctionName(name), code) << name;
        // An ASSERT, because the next line reads through the pointer.
        ASSERT_NE(FindMacroFunction(code), nullptr) << name;
        EXPECT_STREQ(FindMacroFunction(code)->arguments, arguments) << name;
    }
    // The lookup wants capitals and the whole name.
    EXPECT_EQ(LookupFunctionName("sin"), 0);
    EXPECT_EQ(LookupFunctionName("SINE"), 0);
}

namespace {

struct ScanCase {
    const char* text;
    std::vector<int> kinds; // without the end token
};

} // namespace

TEST(MacroScanner, Tokens)
{
    // "2E" is a number with an empty exponent. "=<" and "><" count as relation pairs, but in
    // "A<-1" the minus is an operator of its own. "#3" is one token, not a sign and a number.
    const ScanCase cases[] = {
        {"1E5", {kTokNumber}},
        {"1.5D-3", {kTokNumber}},
        {"2E", {kTokNumber}},
        {"A$", {kTokStringName}},
        {"A1_B + 2", {kTokNumericName, kTokOperator, kTokNumber}},
        {"\"A\"\"B\"", {kTokString}},
        {"\"OPEN", {kTokString}},
        {"A =< B", {kTokNumericName, kTokRelationPair, kTokNumericName}},
        {"A >< B", {kTokNumericName, kTokRelationPair, kTokNumericName}},
        {"A<-1", {kTokNumericName, kTokRelation, kTokOperator, kTokNumber}},
        {"#3, A$", {kTokFileNumber, kTokComma, kTokStringName}},
        {"NOT A AND B OR C MOD 2",
         {kTokWordOperator, kTokNumericName, kTokWordOperator, kTokNumericName, kTokWordOperator,
          kTokNumericName, kTokWordOperator, kTokNumber}},
        {"SIN(X) + LEFT$(A$, 2)",
         {kTokNumericFunction, kTokOpen, kTokNumericName, kTokClose, kTokOperator,
          kTokStringFunction, kTokOpen, kTokStringName, kTokComma, kTokNumber, kTokClose}},
        {"  (1)  ", {kTokOpen, kTokNumber, kTokClose}},
    };
    for (const ScanCase& c : cases) {
        CMacroTokens tokens;
        const int count = ScanExpression(c.text, tokens);
        // An ASSERT, since the loop below reads that many slots. "  (1)  " gives 4: three tokens
        // in slots 1 to 3 and kTokEnd in slot 4.
        ASSERT_EQ(count, static_cast<int>(c.kinds.size()) + 1) << c.text;
        for (std::size_t i = 0; i < c.kinds.size(); ++i)
            EXPECT_EQ(tokens.kinds[i + 1], c.kinds[i]) << c.text << " token " << i + 1;
        EXPECT_EQ(tokens.kinds[count], kTokEnd) << c.text;
    }
}

TEST(MacroScanner, TokenValues)
{
    CMacroTokens tokens;
    // The blank after "2E" ends that number; without it the plus would be read as the exponent's
    // sign. Operands fall on odd slots and operators on even ones.
    ASSERT_EQ(ScanExpression("1E5 + 1.5D-3 + 2E + #3", tokens), 8);
    EXPECT_EQ(tokens.numbers[1], 1e5);
    EXPECT_DOUBLE_EQ(tokens.numbers[3], 1.5e-3);
    EXPECT_EQ(tokens.numbers[5], 2);
    EXPECT_EQ(tokens.kinds[7], kTokFileNumber);
    EXPECT_EQ(tokens.numbers[7], 3);
    // Names are put in capitals and cut to 8 characters, and a string name keeps its '$' as the
    // eighth: seven letters and the sign.
    ASSERT_EQ(ScanExpression("abcdefghijkl + \"SAY \"\"HI\"\"\" + longstringname$", tokens), 6);
    EXPECT_EQ(tokens.texts[1], "ABCDEFGH");
    EXPECT_EQ(tokens.texts[3], "SAY \"HI\"");
    EXPECT_EQ(tokens.texts[5], "LONGSTR$");
    ASSERT_EQ(ScanExpression("A<=B<>C>=D=<E", tokens), 10);
    EXPECT_EQ(std::string({tokens.opChars[2], tokens.opChars[4], tokens.opChars[6],
                           tokens.opChars[8]}),
              "LNG ");
    // The scanner splits text without judging its grammar, so this senseless pair passes. A
    // function's code is stored in numbers, an operator's character in opChars.
    ASSERT_EQ(ScanExpression("SIN AND", tokens), 3);
    EXPECT_EQ(tokens.numbers[1], 27);
    EXPECT_EQ(tokens.opChars[2], '&');
}

TEST(MacroScanner, Rejections)
{
    // Each text reaches a 0 in the state table: "1..2" at the second point, "1ED" at the D after
    // E, and "A<)" at the bracket after the relation.
    for (const char* text : {"A $", "$", "1$", "1..2", "1E5E", "A;", "1ED", "A<)", "A<,", "!"}) {
        CMacroTokens tokens;
        EXPECT_EQ(ScanExpression(text, tokens), -2) << text;
    }
    std::string many;
    for (int i = 0; i < 40; ++i)
        many += "1,";
    CMacroTokens tokens;
    // 39 characters of "1,1,..." are 39 tokens, and the end token fills slot 40. One more token
    // leaves no room for the end.
    EXPECT_EQ(ScanExpression(many.substr(0, 39), tokens), 40); // 39 tokens and the end
    EXPECT_EQ(ScanExpression(many.substr(0, 40), tokens), -3);
}
