// The fixed tables of the macro language: character classes, scanner states, syntax automaton,
// operator priorities, statement keywords and built-in functions.
#pragma once

#include <cstdint>
#include <string_view>

// ---- name character classes ----
enum : int { kCharNone = 0, kCharName = 2, kCharLetter = 3, kCharPair = 4 };

// Tracks double-byte pairs over consecutive ClassifyChar calls.
struct CharPairState {
    bool pairOpen = false;
};

// Class of one byte: kCharLetter (a letter, also a name character), kCharName (digit, "$", "_"),
// kCharNone, or kCharPair for either byte of a double-byte pair (never a name character).
int ClassifyChar(unsigned char c, CharPairState& state);
bool IsNameClass(int charClass);
bool IsLetterClass(int charClass);

// ---- scanner ----
enum : int {
    kScanOther = 0,
    kScanDigit = 1,
    kScanQuote = 2,
    kScanComma = 3,
    kScanPoint = 4,
    kScanBlank = 5,
    kScanExponent = 6,
    kScanSign = 7,
    kScanEnd = 8,
    kScanMulDiv = 9,
    kScanOpen = 10,
    kScanLetter = 11,
    kScanDollar = 12,
    kScanRelation = 13,
    kScanClose = 14,
    kScanHash = 15,
    kScanClassCount = 16,
};

// Token kinds.
enum : int {
    kTokNumericName = 1,
    kTokStringName = 2,
    kTokRelation = 3,
    kTokWordOperator = 4,
    kTokRelationPair = 5,
    kTokClose = 6,
    kTokEnd = 7,
    kTokNumber = 8,
    kTokString = 9,
    kTokOperator = 11,
    kTokOpen = 12,
    kTokComma = 13,
    kTokFileNumber = 14,
    kTokSubscript = 15,
    kTokNumericFunction = 16,
    kTokStringFunction = 17,
    kTokKindCount = 18,
};

constexpr int kScanStateCount = 12; // states 1 to 11 are used

// Scanner class of a byte; end of text is kScanEnd and is not a byte.
int ScannerCharClass(unsigned char c);
// Next scanner state: positive continues, 0 rejects, -k accepts a token of kind k.
int ScannerNextState(int state, int charClass);
// Whether a token of this kind (as the scanner accepts it) ends before the completing character.
bool TokenExcludesLastChar(int kind);

// Syntax automaton: next state for a token kind (0 rejects, -9 accepts the end).
int SyntaxNextState(int state, int kind);

// ---- operators ----
// Characters on the operator stack besides the scanned ones.
constexpr char kOpUnaryMinus = '\x01';
constexpr char kOpUnaryPlus = '\x02';
constexpr char kOpNot = 'X';
constexpr char kOpBlank = ' ';

int ArrivingPriority(char op);
int StackPriority(char op);

// ---- statement keywords ----
enum : int {
    kStmtInput = 1,
    kStmtAssign = 2,
    kStmtFor = 3,
    kStmtNext = 4,
    kStmtGoto = 5,
    kStmtLabel = 6,
    kStmtIf = 7,
    kStmtGetXY = 8,
    kStmtEnd = 9,
    kStmtPointVal = 10,
    kStmtSetPoint = 11,
    kStmtPrint = 12,
    kStmtAnyKey = 13,
    kStmtOpen = 14,
    kStmtPrintFile = 15,
    kStmtInputFile = 16,
    kStmtClose = 17,
    kStmtStr = 18,
    kStmtDim = 19,
    kStmtElse = 20,
    kStmtEndIf = 21,
    kStmtDo = 24,
    kStmtLoop = 25,
    kStmtExit = 26,
    kStmtGosub = 27,
    kStmtReturn = 28,
    kStmtSys = 29,
    kStmtLayer = 30,
    kStmtRegen = 31,
    kStmtEntity = 32,
    kStmtGet = 33,
    kStmtPut = 34,
    kStmtGetAttr = 35,
    kStmtPutAttr = 36,
    kStmtClear = 37,
    kStmtChain = 38,
    kStmtRun = 39,
    kStmtPrecision = 40,
    kStmtWindow = 41,
    kStmtWClose = 42,
    kStmtLocate = 43,
    kStmtTab = 44,
    kStmtCls = 45,
    kStmtColor = 46,
    kStmtOn = 49,
    kStmtResume = 50,
    kStmtStop = 51,
    kStmtSysText = 52,
    kStmtMessage = 53,
    kStmtGetSelect = 54,
};

struct StatementKeyword {
    const char* name;
    int code;
};
// The keyword table; ends with a null name.
const StatementKeyword* GetStatementKeywords();

// Statement code of a line and the length of its keyword (the arguments start there); a line
// whose first word is no keyword is an assignment with length 0.
int LookupStatementKeyword(std::string_view line, int& keywordLength);

// ---- built-in functions ----
struct MacroFunction {
    const char* name;
    int code;
    const char* arguments; // one letter per argument: 'x' number, 's' string
};
// The function table; ends with a null name.
const MacroFunction* GetMacroFunctions();
// Code of an upper-case function name, 0 when it is none.
int LookupFunctionName(std::string_view name);
// Table row of a code, null when it is none.
const MacroFunction* FindMacroFunction(int code);
