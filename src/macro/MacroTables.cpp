// The fixed tables of the macro language and their lookups.
#include "macro/MacroTables.h"

#include <array>
#include <cstring>
#include <string>

#include "platform/AsciiCase.h"

namespace {

// Name classes of the bytes 32 to 127.
constexpr std::array<std::uint8_t, 96> kNameClasses = [] {
    std::array<std::uint8_t, 96> table{};
    for (int c = 32; c < 128; ++c) {
        std::uint8_t value = kCharNone;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            value = kCharLetter;
        else if ((c >= '0' && c <= '9') || c == '$' || c == '_')
            value = kCharName;
        // Index 0 stands for byte 32, so "A" (65) sits at index 33; ClassifyChar has to subtract
        // the same 32.
        table[c - 32] = value;
    }
    return table;
}();

// Rows: scanner states 0 to 11 (0, 8 and 10 are never reached). Columns: the scanner classes
// other, digit, quote, comma, point, blank, D/E, sign, end, * / \ ^, (, letter, $, relation, ), #.
constexpr int kScannerTable[kScanStateCount][kScanClassCount] = {
    /* 0 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 1 */ {0, 2, 4, -13, 3, 1, 11, -11, -7, -11, -12, 11, 0, 7, -6, 2},
    /* 2 */ {0, 2, -8, -8, 3, -8, 5, -8, -8, -8, -8, -8, 0, -8, -8, -8},
    /* 3 */ {0, 3, -8, -8, 0, -8, 5, -8, -8, -8, -8, -8, 0, -8, -8, -8},
    /* 4 */ {4, 4, 9, 4, 4, 4, 4, 4, -9, 4, 4, 4, 4, 4, 4, 4},
    /* 5 */ {0, 6, -8, -8, 6, -8, 0, 6, -8, -8, -8, -8, 0, -8, -8, -8},
    /* 6 */ {0, 6, -8, -8, 6, -8, 0, -8, -8, -8, -8, -8, 0, -8, -8, -8},
    /* 7 */ {0, -3, -3, 0, -3, -3, -3, -3, 0, 0, -3, -3, 0, -5, 0, -3},
    /* 8 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 9 */ {-9, -9, 4, -9, -9, -9, -9, -9, -9, -9, -9, -9, -9, -9, -9, -9},
    /* 10 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 11 */ {-1, 11, -1, -1, -1, -1, 11, -1, -1, -1, -1, 11, -2, -1, -1, -1},
};

// Rows: syntax states 0 to 4; columns: token kinds 0 to 17.
constexpr int kSyntaxTable[5][kTokKindCount] = {
    /*      0  1  2  3  4  5  6  7   8  9  10 11 12 13 14 15 16 17 */
    /* 0 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 1 */ {0, 4, 4, 0, 3, 0, 0, 0, 2, 2, 0, 3, 1, 1, 2, 0, 4, 4},
    /* 2 */ {0, 0, 0, 1, 1, 1, 2, -9, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0},
    /* 3 */ {0, 4, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 4, 4},
    /* 4 */ {0, 0, 0, 1, 1, 1, 2, -9, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0},
};

// The whole word is compared, so the order of the rows does not matter, but the null row must stay
// last because the lookup loop stops only there. GETXY and GETXYZ share one code. The codes
// kStmtAssign, kStmtPrintFile and kStmtInputFile have no row, so a table match never yields them.
constexpr StatementKeyword kKeywords[] = {
    {"INPUT", kStmtInput},         {"FOR", kStmtFor},         {"NEXT", kStmtNext},
    {"GOTO", kStmtGoto},           {"LABEL", kStmtLabel},     {"IF", kStmtIf},
    {"GETXY", kStmtGetXY},         {"GETXYZ", kStmtGetXY},    {"END", kStmtEnd},
    {"POINTVAL", kStmtPointVal},   {"SETPOINT", kStmtSetPoint}, {"PRINT", kStmtPrint},
    {"ANYKEY", kStmtAnyKey},       {"OPEN", kStmtOpen},       {"CLOSE", kStmtClose},
    {"STR", kStmtStr},             {"DIM", kStmtDim},         {"ELSE", kStmtElse},
    {"ENDIF", kStmtEndIf},         {"DO", kStmtDo},           {"LOOP", kStmtLoop},
    {"EXIT", kStmtExit},           {"GOSUB", kStmtGosub},     {"RETURN", kStmtReturn},
    {"SYS", kStmtSys},             {"LAYER", kStmtLayer},     {"REGEN", kStmtRegen},
    {"ENTITY", kStmtEntity},       {"GET", kStmtGet},         {"PUT", kStmtPut},
    {"GETATTR", kStmtGetAttr},     {"PUTATTR", kStmtPutAttr}, {"CLEAR", kStmtClear},
    {"CHAIN", kStmtChain},         {"RUN", kStmtRun},         {"PRECISION", kStmtPrecision},
    {"WINDOW", kStmtWindow},       {"WCLOSE", kStmtWClose},   {"LOCATE", kStmtLocate},
    {"TAB", kStmtTab},             {"CLS", kStmtCls},         {"COLOR", kStmtColor},
    {"ON", kStmtOn},               {"RESUME", kStmtResume},   {"STOP", kStmtStop},
    {"SYS$", kStmtSysText},        {"MESSAGE", kStmtMessage}, {"GETSELECT", kStmtGetSelect},
    {nullptr, 0},
};

// The codes are also the case labels in NumericFunctions.cpp (ABS is 1, ANGLE is 34), so
// renumbering a row means changing both switches there. The length of the last column is the
// argument count: "sxx" for MID$ means a string and two numbers.
constexpr MacroFunction kFunctions[] = {
    {"ABS", 1, "x"},      {"ACOS", 2, "x"},     {"AREA", 3, "x"},     {"ASC", 4, "s"},
    {"ASIN", 5, "x"},     {"ATAN", 6, "x"},     {"COS", 7, "x"},      {"CVS", 8, "s"},
    {"EOF", 9, "x"},      {"ERR", 10, "x"},     {"EXIST", 11, "s"},   {"EXP", 12, "x"},
    {"HCOS", 13, "x"},    {"HSIN", 14, "x"},    {"HTAN", 15, "x"},    {"INSTR", 16, "ss"},
    {"INT", 17, "x"},     {"LEN", 18, "s"},     {"LENGTH", 19, "x"},  {"LN", 20, "x"},
    {"LOG", 21, "x"},     {"ODD", 22, "x"},     {"ROUND", 23, "x"},   {"SCREENX", 24, "xxx"},
    {"SCREENY", 25, "xxx"}, {"SGN", 26, "x"},   {"SIN", 27, "x"},     {"SQR", 28, "x"},
    {"SQRT", 29, "x"},    {"SYS", 30, "x"},     {"TAN", 31, "x"},     {"TRUNC", 32, "x"},
    {"VAL", 33, "s"},     {"ANGLE", 34, "xx"},  {"LAYER", 35, "x"},   {"CHR$", 50, "x"},
    {"LEFT$", 51, "sx"},  {"MID$", 52, "sxx"},  {"MKS$", 53, "x"},    {"RIGHT$", 54, "sx"},
    {"STRING$", 55, "sx"}, {"SYS$", 56, "x"},   {nullptr, 0, nullptr},
};

} // namespace

// Bytes must be passed in order with one state per text, because a lead byte (0x80 to 0xA0 or 0xE0
// to 0xF0) makes the next byte a pair byte whatever its value. After 0x81, for example, a
// following 0x41 gives kCharPair and not the letter "A".
int ClassifyChar(unsigned char c, CharPairState& state)
{
    if (state.pairOpen) {
        state.pairOpen = false;
        return kCharPair;
    }
    if ((c >= 0x80 && c <= 0xA0) || (c >= 0xE0 && c <= 0xF0)) {
        state.pairOpen = true;
        return kCharPair;
    }
    if (c < 32 || c >= 128)
        return kCharNone;
    return kNameClasses[c - 32];
}

bool IsNameClass(int charClass)
{
    return charClass == kCharName || charClass == kCharLetter;
}

bool IsLetterClass(int charClass)
{
    return charClass == kCharLetter;
}

// "D" and "E" get their own class because they can open an exponent as well as belong to a name.
// "_" counts as a letter here, so it can begin a name, while ClassifyChar gives it kCharName.
// Bytes from 128 up are kScanOther, which only the string states accept.
int ScannerCharClass(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return kScanDigit;
    switch (c) {
    case '"': return kScanQuote;
    case ',': return kScanComma;
    case '.': return kScanPoint;
    case ' ': return kScanBlank;
    case 'D': case 'E': case 'd': case 'e': return kScanExponent;
    case '+': case '-': return kScanSign;
    case '*': case '/': case '\\': case '^': return kScanMulDiv;
    case '(': return kScanOpen;
    case '_': return kScanLetter;
    case '$': return kScanDollar;
    case '<': case '=': case '>': return kScanRelation;
    case ')': return kScanClose;
    case '#': return kScanHash;
    default: break;
    }
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return kScanLetter;
    return kScanOther;
}

// Scanning starts in state 1. For "12+" the states run 1, 2, 2 and the sign gives -8, a number.
// For a string, the closing quote leads to state 9, where a second quote returns to state 4 and so
// continues the text, and anything else gives -9. Row 0 is all zeros, so a rejected scan stays
// rejected.
int ScannerNextState(int state, int charClass)
{
    if (state < 0 || state >= kScanStateCount || charClass < 0 || charClass >= kScanClassCount)
        return 0;
    return kScannerTable[state][charClass];
}

// Tells whether the character that completed the token must be scanned again. In "A+1" the "+"
// ends the name A and is still needed as an operator, whereas the "$" of "A$" or the second sign
// of "<=" belongs to its token.
bool TokenExcludesLastChar(int kind)
{
    return kind == kTokNumericName || kind == kTokRelation || kind == kTokWordOperator ||
           kind == kTokNumber || kind == kTokString || kind == kTokFileNumber ||
           kind == kTokNumericFunction;
}

// State 1 expects an operand, 2 follows a finished one, 3 follows a prefix operator and 4 follows
// a name. "A(1)" runs 1, 4, 1, 2, 2 and ends with -9, while "2(1)" is rejected because state 2 has
// no entry for "(". State 3 refuses another operator, so "--5" fails. Parentheses are not counted
// here.
int SyntaxNextState(int state, int kind)
{
    if (state < 0 || state > 4 || kind < 0 || kind >= kTokKindCount)
        return 0;
    return kSyntaxTable[state][kind];
}

// A higher number binds tighter. The unary signs rank above "^", so in -2^2 the sign has priority
// 7 against 6.
int ArrivingPriority(char op)
{
    switch (op) {
    case '&': case '|': return 1;
    case kOpNot: return 2;
    case '<': case '=': case '>': case 'L': case 'N': case 'G': case kOpBlank: return 3;
    case '+': case '-': return 4;
    case '*': case '/': case '\\': case '%': return 5;
    case '^': return 6;
    case kOpUnaryMinus: case kOpUnaryPlus: return 7;
    default: return 0;
    }
}

int StackPriority(char op)
{
    // The same order; "(" and "," hold 0 so that nothing reduces past them.
    return ArrivingPriority(op);
}

const StatementKeyword* GetStatementKeywords()
{
    return kKeywords;
}

int LookupStatementKeyword(std::string_view line, int& keywordLength)
{
    keywordLength = 0;
    char word[11] = {};
    std::size_t length = 0;
    CharPairState pairs;
    // The longest keywords have nine characters. Reading up to ten keeps a longer word from
    // matching through truncation, and word has one more byte for the terminator. "$" is a name
    // character, so SYS$ is read whole and stays distinct from SYS.
    while (length < line.size() && length < 10 &&
           IsNameClass(ClassifyChar(static_cast<unsigned char>(line[length]), pairs))) {
        word[length] = UpperAscii(line[length]);
        ++length;
    }
    word[length] = '\0';
    if (length == 0)
        return kStmtAssign;
    // END and IF may be separated by blanks, so the rest of the line is compared with its blanks
    // removed. "end  if" gives "IF" and uses up the whole line; a bare "END" leaves an empty rest
    // and falls through to the table.
    if (std::strcmp(word, "END") == 0 && line.size() <= 10) {
        std::string rest;
        for (std::size_t i = 3; i < line.size(); ++i) {
            if (line[i] != ' ')
                rest += UpperAscii(line[i]);
        }
        if (rest == "IF") {
            keywordLength = static_cast<int>(line.size());
            return kStmtEndIf;
        }
    }
    // A word must match completely: "GOTO10" is not GOTO and ends up as an assignment.
    for (const StatementKeyword* k = kKeywords; k->name != nullptr; ++k) {
        if (std::strcmp(word, k->name) == 0) {
            keywordLength = static_cast<int>(length);
            return k->code;
        }
    }
    return kStmtAssign;
}

const MacroFunction* GetMacroFunctions()
{
    return kFunctions;
}

// The comparison is case-sensitive and includes the "$", so "CHR$" gives 50 but "CHR" gives 0. No
// row uses code 0, which keeps it free to mean "not found".
int LookupFunctionName(std::string_view name)
{
    for (const MacroFunction* f = kFunctions; f->name != nullptr; ++f) {
        if (name == f->name)
            return f->code;
    }
    return 0;
}

// The loop stops before the closing row, so code 0 gives null rather than that row. The pointer
// refers to the static table and must not be freed.
const MacroFunction* FindMacroFunction(int code)
{
    for (const MacroFunction* f = kFunctions; f->name != nullptr; ++f) {
        if (f->code == code)
            return f;
    }
    return nullptr;
}
