// The numeric functions that macros and number fields both compute, by function-table code.
#pragma once

// Truncation towards zero to a 16-bit signed integer, wrapping as 16-bit arithmetic does.
int TruncToInt16(double value);

// True for the eighteen functions a number field knows (ABS to ANGLE, in degrees).
bool IsSharedNumericFunction(int code);
// Argument count of a shared function (ANGLE takes two), 0 for any other code.
int SharedFunctionArguments(int code);
// Computes a shared function of x (x[0], and x[1] for ANGLE); false when the argument is
// invalid (ASIN, ACOS outside -1 to 1, SQRT of a negative, LN and LOG of a value <= 0).
bool ComputeNumericFunction(int code, const double* x, double& result);
