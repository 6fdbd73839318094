// Legacy dimension records (types 18 and 19) of drawing files and the joining of text lines.
#pragma once

#include <cstdint>
#include <string>

#include "store/StoreTypes.h"

// The stored texts a converted dimension gets (style code, character 20, font description).
std::string DefaultLinearDimensionText();
std::string DefaultAngularDimensionText();

// Rewrites an eight-point type-18 record (arrays with room for 12 points) into the twelve
// points of a linear dimension: type 75, count 12 and the default linear text. Returns 1, or 0
// (nothing changed) with fewer than 8 points. A zero-length extension line or dimension line
// gives no offset along it instead of a division by zero.
int ConvertLegacyLinearDimension(uint16_t& type, double* x, double* y, double* z, int& count,
                                 std::string& text);

// Rewrites the text-frame points of a nine-point type-19 record: type 74 and the default
// angular text. Returns 0 (nothing changed) with fewer than 9 points or when the first three
// points span no plane.
int ConvertLegacyAngularDimension(uint16_t& type, double* x, double* y, double* z, int count,
                                  std::string& text);

// The first eight of a type-75 entity's twelve points in the legacy order; the last two carry
// the text height 16. Returns 1.
int ToLegacyLinearDimension(PointRecord* points);

// Joins the NUL-separated pieces of a text read from a file with character 20 (at most two
// joins); a piece ending in CR or LF ends the text. buffer holds size + 1 bytes with a NUL at
// or before position size. Returns the number of joins.
int JoinTextLines(char* buffer, int size);
