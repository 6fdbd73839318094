// Predicates that sort entity type codes into the sets the store and the readers use.
#pragma once

#include <cstdint>

// The record owns a text in the string table.
int EntityTypeHasText(uint16_t type);
// Drawn and written as a text or a dimension.
int EntityTypeIsTextLike(uint16_t type);
// A geometric entity of the drawing-file readers.
int EntityTypeIsGeometry(uint16_t type);
// The record owns a point run followed by its two box records.
int EntityTypeHasPoints(uint16_t type);

// Hooks the fillet code calls; they do nothing.
void NoOpFilletHook(int16_t a1, int16_t a2, int16_t a3, int16_t a4, int16_t a5, int16_t a6,
                    int16_t a7, int16_t a8, int16_t a9, int16_t a10);
void NoOpFilletHook2(void* data);
void NoOpFilletHook3(void* data);
