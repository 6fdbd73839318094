// Menu and accelerator tables: the sample tables and the formats' faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "resources/Accelerators.h"
#include "resources/CommandTable.h"
#include "resources/Menus.h"

// Checks menus and accelerator tables in two ways: fixed samples and small faulty texts pin down
// the parsers and lookups, while walks over menus 2 to 5 hold the real labels against the command
// table. The walks share the helpers here: CollectCommands flattens a menu tree into its command
// items, and ShownLabel reduces an item's text to what the user reads. The faulty texts are
// compared by what is still returned and by the number of problems reported.
TEST(Menus, SampleMenuTree)
{
    const MenuResource* menu = FindMenu(9999);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->items.size(), 2u);
    const MenuItem& file = menu->items[0];
    EXPECT_EQ(file.kind, MenuItem::Kind::Popup);
    EXPECT_EQ(file.text, "&Datei");
    ASSERT_EQ(file.children.size(), 6u);
    EXPECT_EQ(file.children[0].commandId, 57600u);
    EXPECT_EQ(file.children[0].text, "&Neu\tStrg+N");
    EXPECT_EQ(file.children[1].text, "\xD6&ffnen...\tStrg+O");
    EXPECT_EQ(file.children[2].kind, MenuItem::Kind::Separator);
    ASSERT_EQ(file.children[3].children.size(), 1u);
    EXPECT_EQ(file.children[3].children[0].commandId, 10340u);
    EXPECT_EQ(menu->items[1].children[0].commandId, 10025u);
    EXPECT_EQ(FindMenu(1), nullptr);
}

namespace {

// Every command item of a menu tree, depth first.
void CollectCommands(const std::vector<MenuItem>& items, std::vector<const MenuItem*>& out)
{
    // Popups are not collected themselves, but their children are, in menu order; an item without
    // children ends the recursion. The pointers lead into the given tree, so that must outlive the
    // list, and out is appended to, not cleared.
    for (const MenuItem& item : items) {
        if (item.kind == MenuItem::Kind::Command)
            out.push_back(&item);
        CollectCommands(item.children, out);
    }
}

} // namespace

TEST(Menus, ProgramMenusShowNoPlaceholderItems)
{
    for (unsigned id : {2u, 3u, 4u, 5u}) {
        const MenuResource* menu = FindMenu(id);
        ASSERT_NE(menu, nullptr) << id;
        std::vector<const MenuItem*> commands;
        CollectCommands(menu->items, commands);
        // Without this check an empty menu would pass, as the loop below would have nothing to
        // test.
        EXPECT_FALSE(commands.empty()) << id;
        for (const MenuItem* item : commands) {
            // 10348 is an internal follow-up command with no text of its own.
            EXPECT_NE(item->commandId, 10348u) << "menu " << id;
            // rfind with position 0 looks only at the start of the text, so it returns 0 exactly
            // when the label begins with "Befehl ".
            EXPECT_NE(item->text.rfind("Befehl ", 0), 0u) << "menu " << id << ": " << item->text;
            EXPECT_FALSE(item->text.empty()) << "menu " << id << ": " << item->commandId;
        }
    }
}

TEST(Menus, FaultyMenusAreReported)
{
    struct Case {
        const char* text;
        std::size_t menus;
    };
    // A fault costs as little as possible: an unclosed menu or one with a bad line is still
    // returned. In the third text the skip has to count the nested popup, so that the first END
    // closes the popup, the second the bad menu, and menu 2 is read as usual.
    const Case cases[] = {
        {"MENU\t1\nPOPUP\tA\nITEM\t1\tx\nEND\n", 1},        // not closed
        {"ITEM\t1\tx\n", 0},                                // outside a menu
        {"MENU\tx\nPOPUP\tA\nEND\nEND\nMENU\t2\nEND\n", 1}, // bad id skips to its END
        {"MENU\t1\nITEM\tx\ty\nEND\n", 1},                  // bad command id
        {"MENU\t1\nFOO\nEND\n", 1},
    };
    for (const Case& c : cases) {
        std::vector<TableProblem> problems;
        EXPECT_EQ(ParseMenuTable(c.text, "inline", &problems).size(), c.menus) << c.text;
        // Exactly one problem for each text: lines skipped because of a fault must not be reported
        // again.
        EXPECT_EQ(problems.size(), 1u) << c.text;
    }
}

TEST(Accelerators, KeysParseAndFormatBack)
{
    struct Case {
        const char* text;
        bool virtualKey;
        std::uint16_t key;
        std::uint8_t modifiers;
    };
    // Quoted characters give a character key, with virtualKey false; names and bare letters give
    // virtual keys. Function keys count up from kVkF1, so F6 is kVkF1 + 5 and F24 is kVkF1 + 23.
    const Case cases[] = {
        {"Ctrl+N", true, 'N', kAccelCtrl},
        {"Shift+K", true, 'K', kAccelShift},
        {"\".\"", false, '.', 0},
        {"Alt+\"'\"", false, '\'', kAccelAlt},
        {"\"+\"", false, '+', 0},
        {"Ctrl+Shift+Insert", true, kVkInsert, kAccelCtrl | kAccelShift},
        {"Shift+Alt+Up", true, kVkUp, kAccelShift | kAccelAlt},
        {"F6", true, kVkF1 + 5, 0},
        {"F24", true, kVkF1 + 23, 0},
        {"PgDn", true, kVkNext, 0},
    };
    for (const Case& c : cases) {
        auto accelerator = ParseAcceleratorKey(c.text);
        ASSERT_TRUE(accelerator) << c.text;
        EXPECT_EQ(accelerator->virtualKey, c.virtualKey) << c.text;
        EXPECT_EQ(accelerator->key, c.key) << c.text;
        EXPECT_EQ(accelerator->modifiers, c.modifiers) << c.text;
        // The formatted text need not equal c.text, but the parser must read the same key from it.
        EXPECT_EQ(ParseAcceleratorKey(FormatAcceleratorKey(*accelerator))->key, c.key);
    }
    // In order: no text, no key after the modifier, an unknown modifier, Ctrl with a quoted
    // character (Alt is accepted above), numbers on either side of F1 to F24, a bare lower-case
    // letter, a repeated modifier, and two characters in quotes.
    for (const char* bad :
         {"", "Ctrl+", "Hyper+A", "Ctrl+\".\"", "F0", "F25", "a", "Ctrl+Ctrl+A", "\"ab\""})
        EXPECT_FALSE(ParseAcceleratorKey(bad)) << bad;
}

TEST(Accelerators, SampleTableByNameAnyCase)
{
    const AcceleratorTable* table = FindAcceleratorTable("sample");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->name, "SAMPLE");
    const Accelerator* comma = MatchAccelerator(*table, false, ',', 0);
    ASSERT_NE(comma, nullptr);
    EXPECT_EQ(comma->commandId, 10374u);
    const Accelerator* snap = MatchAccelerator(*table, true, 'K', kAccelShift);
    ASSERT_NE(snap, nullptr);
    EXPECT_EQ(snap->commandId, 10379u);
    // Modifiers must match exactly: K is bound with Shift, so K alone finds nothing.
    EXPECT_EQ(MatchAccelerator(*table, true, 'K', 0), nullptr);
    EXPECT_EQ(FindAcceleratorTable("IDR_NONE"), nullptr);
}

TEST(Accelerators, FaultyTablesAreReported)
{
    std::vector<TableProblem> problems;
    const auto tables = ParseAcceleratorTable("ACCELERATORS\tT\nCtrl+N\t1\nCtrl+N\t2\n"
                                              "Bad\t3\nF1\tx\n",
                                              "inline", &problems);
    // The table is returned although its end is missing. Three of its four key lines are faulty,
    // yet two entries remain, so a reported line is not necessarily dropped.
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].entries.size(), 2u);
    EXPECT_EQ(problems.size(), 4u); // twice, bad key, bad id, not closed
}

namespace {

// A label as the user reads it: without the mnemonic, the key text and a closing "...".
std::string ShownLabel(const std::string& text)
{
    // Without a tab find returns npos and substr keeps the whole text. "\xD6&ffnen...\tStrg+O"
    // becomes "\xD6" "ffnen" after the steps below.
    std::string label = text.substr(0, text.find('\t'));
    std::erase(label, '&');
    // Removes all closing dots, however many; the empty check comes first because back() on an
    // empty string is undefined.
    while (!label.empty() && label.back() == '.')
        label.pop_back();
    return label;
}

std::string Lower(std::string text)
{
    // Only A to Z are changed. Umlaut bytes stay as they are, so a search word must hold them in
    // the same case as the texts.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

void CheckPopupLabelsDiffer(const std::vector<MenuItem>& items, unsigned menu)
{
    // Starts empty in each call, so a label may come back in another popup but not among its
    // direct siblings.
    std::vector<std::string> seen;
    for (const MenuItem& item : items) {
        // There is no continue here: after its children are checked, the popup's own label is
        // compared with its siblings too.
        if (item.kind == MenuItem::Kind::Popup)
            CheckPopupLabelsDiffer(item.children, menu);
        if (item.kind == MenuItem::Kind::Separator)
            continue;
        const std::string label = ShownLabel(item.text);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), label), 0)
            << "menu " << menu << ": \"" << label << "\" twice in one popup";
        seen.push_back(label);
    }
}

} // namespace

TEST(Menus, EveryLabelSaysWhatItsCommandDoes)
{
    // Items whose label is not their command's tool tip, each for a reason (a shorter or
    // longer name, a key text kept out of the label, a tip in the bar's own words).
    const std::map<unsigned, std::string> ownLabels = {
        {10016, "Drucken (Kacheln)"},
        {10023, "Farbe bearbeiten"}, // beside the colour popup "Farbe"
        {10167, "Markiertes kopieren"},
        {10054, "Fein Tiefe +"},
        {10055, "Fein Tiefe -"},
        {57634, "Kopieren"},
        {57635, "Ausschneiden"},
        {10109, "\xDC" "berschneidung"},
        {10325, "Verrundung"},
        {10326, "Ecke verrunden"},
        {10327, "Kante verrunden"},
        {10071, "Endpunkt"},
        {10163, "Schnittpunkt"},
        {10319, "Linie und Fl\xE4" "che"},
        {10374, "Cursor auf Endpunkt"},
        {10375, "Cursor auf Linie"},
        {10381, "Cursor auf Fl\xE4" "che"},
        {10376, "Cursor auf Schnittpunkt"},
        {10379, "Cursor auf Mittelpunkt"},
        {10377, "Cursor auf Schnittpunkt (2 Punkte)"},
        {10378, "Cursor auf Linie und Fl\xE4" "che"},
        {10380, "Cursor auf Schwerpunkt"},
        {10123, "Programm starten"},
        {10124, "Makro ausf\xFC" "hren"},
    };
    // A direction named in a label is the one the command's texts name.
    const char* const directions[] = {"links", "rechts", "oben", "unten", "vorw\xE4rts",
                                      "r\xFC" "ckw\xE4rts", "gegen", "uhrzeigersinn"};
    // Each command goes through two checks: its label against the tip, a colour number or
    // ownLabels, then the directions the label names against the command's texts.
    for (unsigned id : {2u, 3u, 4u, 5u}) {
        const MenuResource* menu = FindMenu(id);
        ASSERT_NE(menu, nullptr) << id;
        CheckPopupLabelsDiffer(menu->items, id);
        std::vector<const MenuItem*> commands;
        CollectCommands(menu->items, commands);
        for (const MenuItem* item : commands) {
            const unsigned command = item->commandId;
            const std::string label = ShownLabel(item->text);
            // Adds menu, command and label to each failure in this round of the loop, so the
            // checks below need no message of their own.
            SCOPED_TRACE("menu " + std::to_string(id) + ", " + std::to_string(command) + " \"" +
                         label + "\"");
            const CommandInfo* info = FindCommandInfo(command);
            ASSERT_NE(info, nullptr);
            // A command needs a status text or a tip; 10370 is the one exception allowed to have
            // neither.
            EXPECT_FALSE(info->statusText.empty() && info->tip.empty() && command != 10370);
            // Numbers start at 1: 10230 must read "Farbe 1" and 10293 "Farbe 64". This range is
            // tested first, so neither ownLabels nor the tip counts for it.
            if (command >= 10230 && command <= 10293) {
                // The colours by their numbers; the menu shows each one's swatch.
                EXPECT_EQ(label, "Farbe " + std::to_string(command - 10229));
            } else if (const auto own = ownLabels.find(command); own != ownLabels.end()) {
                // The tip stays valid beside the listed name, so a label changed to its tip still
                // passes.
                EXPECT_TRUE(label == own->second || label == info->tip);
            } else if (!info->tip.empty()) {
                // A command with an empty tip has no fixed label; only the direction check below
                // applies to it.
                EXPECT_EQ(label, info->tip);
            }
            // The blank keeps a direction from being found across the seam of the two texts.
            const std::string texts = Lower(info->statusText + " " + info->tip);
            for (const char* direction : directions) {
                const bool named = Lower(label).find(direction) != std::string::npos;
                // Works one way only: a label with "links" needs "links" in the status text or
                // tip, but a direction found only in those texts need not be in the label.
                EXPECT_TRUE(!named || texts.find(direction) != std::string::npos) << direction;
            }
        }
    }
}
