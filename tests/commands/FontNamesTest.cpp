// The font lists take the TrueType families only, and the enumeration always runs on.
#include <gtest/gtest.h>

#include "commands/FontNames.h"

TEST(FontNamesTest, OnlyTrueTypeFacesJoinTheList)
{
    struct Case {
        const char* face;
        int fontType;
        bool listed;
    };
    // The font type is a set of bits, of which 4 is TrueType in Win32, so 4 | 2 is listed as well.
    const Case cases[] = {
        {"Liberation Sans", 4, true}, {"Fixed", 1, false}, {"Device", 2, false},
        {"Outline", 4 | 2, true},     {"None", 0, false},
    };
    ControlState list;
    std::size_t expected = 0;
    for (const Case& c : cases) {
        FontFamilyInfo family;
        family.faceName = c.face;
        // Skipped faces return 1 too, because a Win32 font enumeration stops at 0.
        EXPECT_EQ(AddTrueTypeFontName(family, c.fontType, list), 1) << c.face;
        expected += c.listed ? 1 : 0;
        // Must hold before the last item is read below.
        ASSERT_EQ(list.items.size(), expected) << c.face;
        if (c.listed) {
            EXPECT_EQ(list.items.back(), c.face);
        }
    }
}
