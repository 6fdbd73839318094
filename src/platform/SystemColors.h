// The desktop's system colours as the owner-drawn controls and button borders read them.
#pragma once

#include "platform/DeviceContext.h"

// Indices as the first platform numbered them.
enum : int {
    COLOR_WINDOW = 5,
    COLOR_WINDOWTEXT = 8,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_BTNHIGHLIGHT = 20,
    kSysColorCount = 21,
};

// The colour of an index (0x00bbggrr); the classic desktop's until the shell sets the
// desktop's own. An index out of range gives black.
ColorRef GetSysColor(int index);
void SetSysColor(int index, ColorRef color);
// Back to the classic colours (tests compare images drawn in them).
void ResetSysColors();
