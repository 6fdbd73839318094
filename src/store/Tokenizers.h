// Tokenizers that turn parameter and file lines into numbers, and blank trimming.
#pragma once

#include <cstdint>
#include <string>

// Each reads at most 255 characters of the text, cuts it at its first ";", splits it at blanks
// and commas and stores at most capacity values; returns the number stored.
int ParseDoubles(const char* text, double* out, int capacity);
int ParseFloats(const char* text, float* out, int capacity);
int ParseShorts(const char* text, int16_t* out, int capacity);
// As above, but stop at the first token that is no number (value 0 without a "0" as its first
// or second character); that token is not counted.
int ParseLeadingDoubles(const char* text, double* out, int capacity);
int ParseLeadingShorts(const char* text, int16_t* out, int capacity);

// Removes leading and trailing blanks in place.
void TrimBlanks(char* text);
void TrimBlanks(std::string& text);
