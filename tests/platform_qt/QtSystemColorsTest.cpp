// The desktop's palette as the system colours: each index from its role, the classic set back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include "platform/SystemColors.h"
#include "platform/qt/QtSystemColors.h"

namespace {

// Puts a colour of its own on each palette role, reads the palette into the system colours and
// compares them index by index; a second test changes the application's palette and expects the
// change to follow by itself. Both work on process-wide colours, so each ends with ResetSysColors.
TEST(QtSystemColors, EachIndexTakesItsPaletteRoleAndTheClassicSetComesBack)
{
    QPalette palette;
    // All colours differ, so an index that took another one's role would show. COLOR_GRAYTEXT and
    // COLOR_WINDOWTEXT share the Text role and differ only in the group.
    const struct {
        int index;
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
        QColor color;
    } cases[] = {
        {COLOR_WINDOW, QPalette::Active, QPalette::Base, QColor(250, 251, 252)},
        {COLOR_WINDOWTEXT, QPalette::Active, QPalette::Text, QColor(1, 2, 3)},
        {COLOR_HIGHLIGHT, QPalette::Active, QPalette::Highlight, QColor(10, 80, 200)},
        {COLOR_HIGHLIGHTTEXT, QPalette::Active, QPalette::HighlightedText, QColor(240, 241, 242)},
        {COLOR_BTNFACE, QPalette::Active, QPalette::Button, QColor(220, 218, 213)},
        {COLOR_BTNSHADOW, QPalette::Active, QPalette::Dark, QColor(100, 99, 98)},
        {COLOR_GRAYTEXT, QPalette::Disabled, QPalette::Text, QColor(140, 141, 142)},
        {COLOR_BTNTEXT, QPalette::Active, QPalette::ButtonText, QColor(4, 5, 6)},
        {COLOR_BTNHIGHLIGHT, QPalette::Active, QPalette::Light, QColor(254, 253, 252)},
    };
    for (const auto& c : cases)
        palette.setColor(c.group, c.role, c.color);
    ReadDesktopSystemColors(palette);
    for (const auto& c : cases)
        EXPECT_EQ(GetSysColor(c.index), MakeRgb(c.color.red(), c.color.green(), c.color.blue()))
            << c.index;
    ResetSysColors();
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), MakeRgb(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), MakeRgb(128, 128, 128));
}

// A palette change of the desktop reaches the system colours at once.
TEST(QtSystemColors, APaletteChangeIsFollowed)
{
    // The palette belongs to the whole application and has to be put back for later tests.
    const QPalette saved = QApplication::palette();
    FollowDesktopPalette();
    QPalette changed = saved;
    changed.setColor(QPalette::Active, QPalette::Button, QColor(201, 202, 203));
    QApplication::setPalette(changed);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), MakeRgb(201, 202, 203));
    // The saved palette goes back first: it is followed too, and would otherwise overwrite the
    // classic colours just reset.
    QApplication::setPalette(saved);
    ResetSysColors();
}

} // namespace
