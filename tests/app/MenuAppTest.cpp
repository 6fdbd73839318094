// The menus as the user meets them: status texts of highlighted items, the colour swatches
// and the window list below the window menu's own items.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "ProgramDriving.h"

namespace {

// Starts the whole program without a file for each test and works its real menus. Popups are found
// by their title and items by the command id stored in their tarvCommand property, so a changed
// title or id shows up as a null pointer. The tests highlight or trigger items directly and then
// process events, so that the status line and the active window have caught up before they are
// read. The first view is made active in SetUp, and the window list test relies on that for its
// check mark.
class MenuAppTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here skips the test body, but TearDown still runs and calls Finish().
        ASSERT_TRUE(program.Start(""));
        ASSERT_NE(ActivateFirstView(program), nullptr);
    }
    void TearDown() override { program.Finish(); }
    QString StatusLine() { return program.Window()->statusBar()->currentMessage(); }
    TarvApplication program;
};

TEST_F(MenuAppTest, AHighlightedItemShowsItsStatusTextAndClosingGivesTheLineBack)
{
    struct Row {
        const char* popup;
        unsigned id;
        const char* status;
    } rows[] = {
        {"&Zeichnen", 10025, "Zeichnet Linien"},
        {"&Datei", 57600, "Erstellt eine neue Zeichnung"},
        {"&Zeichnen", 10030, "Zeichnet einen Kreis um einen Mittelpunkt"},
        {"&Hilfe", 57664, "Zeigt Programmversion und Copyright"},
    };
    // Must not be empty, or the check after closing could not tell a restored prompt from a
    // cleared line.
    const QString before = StatusLine();
    ASSERT_FALSE(before.isEmpty());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        QMenu* popup = FindPopup(program.MenuBar(), QString::fromUtf8(row.popup));
        ASSERT_NE(popup, nullptr);
        QAction* item = FindCommandItem(popup, row.id);
        ASSERT_NE(item, nullptr);
        // Opened from the bar, as a click on its title does.
        program.MenuBar()->setActiveAction(popup->menuAction());
        QApplication::processEvents();
        ASSERT_TRUE(popup->isVisible());
        // Highlights the item without running its command.
        popup->setActiveAction(item);
        QApplication::processEvents();
        EXPECT_EQ(StatusLine(), QString::fromUtf8(row.status));
        popup->hide();
        QApplication::processEvents();
        EXPECT_EQ(StatusLine(), before); // the prompt again, not an empty line
    }
}

TEST_F(MenuAppTest, EachColourItemShowsItsSwatchAndNumber)
{
    QMenu* edit = FindPopup(program.MenuBar(), QStringLiteral("&Bearbeiten"));
    ASSERT_NE(edit, nullptr);
    // The number in the label is the id minus 10229: 10246 gives 17 and 10293 gives 64. The hex
    // values noted in the rows hold red in the lowest byte, so 0x0200FFB9 is red B9, green FF,
    // blue 0.
    struct Row {
        unsigned id;
        const char* label;
        QRgb rgb;
    } rows[] = {
        {10230, "Farbe 1", qRgb(255, 255, 255)},
        {10237, "Farbe 8", qRgb(0, 0, 0)},
        {10246, "Farbe 17", qRgb(0, 0, 0xFF)},  // 0x02FF0000: blue
        {10293, "Farbe 64", qRgb(0xB9, 0xFF, 0)}, // 0x0200FFB9
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        QAction* item = FindCommandItem(edit, row.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), QString::fromUtf8(row.label));
        const QImage swatch = item->icon().pixmap(16, 16).toImage();
        ASSERT_FALSE(swatch.isNull());
        // The mask drops the alpha byte, which qRgb sets to 255. Pixel (8, 8) lies in the middle,
        // clear of the frame.
        EXPECT_EQ(swatch.pixel(8, 8) & 0xFFFFFF, row.rgb & 0xFFFFFF);
        EXPECT_EQ(swatch.pixel(0, 0) & 0xFFFFFF, 0u); // framed
    }
}

TEST_F(MenuAppTest, TheWindowMenuListsTheOpenWindowsAndActivatesTheChosenOne)
{
    QMenu* windows = FindPopup(program.MenuBar(), QStringLiteral("&Fenster"));
    ASSERT_NE(windows, nullptr);
    QMdiArea* area = program.Window()->MdiArea();
    const QList<QMdiSubWindow*> frames = area->subWindowList(QMdiArea::CreationOrder);
    // The start opens four windows on one drawing; the names and frames[2] below depend on it.
    ASSERT_EQ(frames.size(), 4);
    for (int round = 0; round < 2; ++round) { // opened twice: the list is not doubled
        // popup() returns at once, where exec() would block the test until the menu closed.
        windows->popup(QPoint(10, 10));
        QApplication::processEvents();
        QStringList listed;
        QAction* third = nullptr;
        // Entries of the window list are recognised by lacking the tarvCommand property, which the
        // menu's own items carry.
        for (QAction* action : windows->actions())
            if (!action->isSeparator() && !action->property("tarvCommand").isValid()) {
                listed << action->text();
                // The size is read after the append, so it is 1 just for the first entry, the
                // active window.
                EXPECT_EQ(action->isChecked(), listed.size() == 1) << listed.size();
                if (listed.size() == 3)
                    third = action;
            }
        windows->hide();
        EXPECT_EQ(listed, (QStringList{"&1 Namenlos-1:1", "&2 Namenlos-1:2", "&3 Namenlos-1:3",
                                       "&4 Namenlos-1:4"}));
        // The menu's own items stay first.
        EXPECT_EQ(windows->actions().first()->property("tarvCommand").toUInt(), 57648u);
        ASSERT_NE(third, nullptr);
        // Only the first round triggers an entry. Entry 3 must activate frames[2], counted from
        // zero.
        if (round == 0) {
            third->trigger();
            QApplication::processEvents();
            EXPECT_EQ(area->activeSubWindow(), frames[2]);
            // Back to the first window, or the second round would find the check mark on another
            // entry.
            area->setActiveSubWindow(frames[0]);
            QApplication::processEvents();
        }
    }
}

} // namespace
