// Typed lengths and angles: numbers, fractions, feet and inches, degrees, grads, bearings.
#pragma once

// Flags of ParseLengthOrAngle.
enum : int {
    kTypedFeetInches = 2, // ' and " marks
    kTypedAngleForms = 4, // compass letters, bearings, grads, radians
};

// Longest text the parsers take (their working copy holds this many characters).
inline constexpr int kTypedInputMaxChars = 81;

// A number, or a fraction "a/b" with b not 0. Returns 1 accepted, 0 rejected (out may then
// hold the first number already). Infinite, nan and hexadecimal forms are rejected.
int ParseNumberOrFraction(const char* text, double* out);

// Lengths in the units typed, angles in degrees. Returns 1 accepted, 0 rejected.
// directionFlag non-zero returns bearings as compass azimuths (clockwise from north); callers
// pass the application's flag.
int ParseLengthOrAngle(const char* text, double* out, int flags, int directionFlag);
