// The font-family enumeration callback of the text dialogs' font lists.
#include "commands/FontNames.h"

int AddTrueTypeFontName(const FontFamilyInfo& family, int fontType, ControlState& fontList)
{
    if (fontType & kTrueTypeFontType)
        fontList.items.push_back(family.faceName);
    return 1;
}

void EnumTrueTypeFontNames(ControlState& fontList)
{
    for (const FontFamilyInfo& family : GetFontService().EnumFontFamilies())
        if (!AddTrueTypeFontName(family, family.trueType ? kTrueTypeFontType : 0, fontList))
            break;
}
