// The error numbers a macro program's statements and expressions raise.
#pragma once

// Names the numbers the evaluator passes to RaiseProgramError. Symbol lookup and dimensioning
// return their error number instead, with 0 for success, and the evaluator raises it unchanged.
// Other numbers occur too: SYS(92) raises 92, which has no name here.
inline constexpr int kErrSyntax = 2;
inline constexpr int kErrElseWithoutIf = 6;
inline constexpr int kErrEndIfWithoutIf = 7;
inline constexpr int kErrBadVariable = 8;
inline constexpr int kErrNestedTooDeeply = 11;
inline constexpr int kErrForSyntax = 13;
inline constexpr int kErrIfSyntax = 15;
inline constexpr int kErrNoEndIf = 16;
inline constexpr int kErrBadFileName = 22;
inline constexpr int kErrSubscript = 26;
inline constexpr int kErrDoSyntax = 32;
inline constexpr int kErrNoLoop = 33;
inline constexpr int kErrExitOutsideLoop = 34;
inline constexpr int kErrNoLoopOrNext = 35;
inline constexpr int kErrStringSpace = 36;
inline constexpr int kErrSymbolSpace = 37;
inline constexpr int kErrInvalidSyntax = 38;
inline constexpr int kErrRedimensioned = 39;
inline constexpr int kErrNoNext = 40;
inline constexpr int kErrNoNumericMemory = 48;
inline constexpr int kErrLabelNotFound = 50;
inline constexpr int kErrGosubTooDeep = 51;
inline constexpr int kErrReturnWithoutGosub = 52;
// Integer division and MOD raise this after truncation, so 5 MOD 0.5 counts as a division by zero.
inline constexpr int kErrDivisionByZero = 58;
inline constexpr int kErrNegativePower = 59;
inline constexpr int kErrTooManyStrings = 69;
inline constexpr int kErrCommandFailed = 100;
// Covers missing operands and a wrong number of function arguments as well as mixed kinds.
inline constexpr int kErrMismatch = 102;
inline constexpr int kErrTooComplex = 103;
inline constexpr int kErrBadArgument = 104;
inline constexpr int kErrTooManyFiles = 105;
inline constexpr int kErrProgramNotOpened = -56;
