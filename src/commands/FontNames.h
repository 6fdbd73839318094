// The font-family enumeration callback of the text dialogs' font lists.
#pragma once

#include "platform/DialogControls.h"
#include "platform/FontService.h"

// The font type's TrueType bit, as the enumeration reports it.
inline constexpr int kTrueTypeFontType = 4;
// Adds the family's face name to the font list (combo 6115) when the font type has the
// TrueType bit; other fonts are skipped. Returns 1: the enumeration always runs to its end.
int AddTrueTypeFontName(const FontFamilyInfo& family, int fontType, ControlState& fontList);
// The enumeration over the installed families, as the font lists take it.
void EnumTrueTypeFontNames(ControlState& fontList);
