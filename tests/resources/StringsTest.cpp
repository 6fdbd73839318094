// Numbered strings: lookups, the table format and the tables' own consistency.
#include <gtest/gtest.h>

#include "resources/CommandTable.h"
#include "resources/StringTables.h"
#include "resources/Strings.h"

// An id with an empty text and an id found in no table must stay apart, which the optional result
// allows. The program's own tables come first, then the parser and the lookup over a set on small
// inline tables.
TEST(Strings, PresentEmptyAndMissingAreTold)
{
    EXPECT_EQ(LoadResString(1), "Tarvendix 3-D");
    EXPECT_EQ(LoadResString(40025), "Line");
    // Command 10370 has no text of its own, but its prompt exists.
    EXPECT_FALSE(LoadResString(10370));
    EXPECT_EQ(LoadResString(20370), "?");
    EXPECT_FALSE(LoadResString(65535));
    // Here a missing id and an empty text look alike; a caller who needs the difference must use
    // LoadResString.
    EXPECT_EQ(LoadResStringOrEmpty(65535), "");

    std::vector<TableProblem> problems;
    // A tab right before the line end makes id 7 an entry with empty text, not a faulty line.
    const auto entries = ParseStringTable("7\t\n8\tx\n", "inline", &problems);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, 7u);
    EXPECT_EQ(entries[0].text, "");
    EXPECT_TRUE(problems.empty());

    // The same lookup over a set of tables: an empty text is there, and the first id wins.
    StringTableSet set;
    // Tables are UTF-8 and lookups give Windows-1252: C3 B6 and C3 9F come back as the single
    // bytes F6 and DF. The literal is split before the e because a hex escape swallows every hex
    // digit after it.
    set.AddTable("7\t\n8\tGr\xC3\xB6\xC3\x9F"
                 "e\n",
                 "one");
    set.AddTable("8\tzweimal\n", "two");
    // An optional without a value is unequal to any text, so this also proves that id 7 was found.
    EXPECT_EQ(set.Find(7), "");
    EXPECT_EQ(set.Find(8), "Gr\xF6\xDF"
                           "e");
    EXPECT_FALSE(set.Find(9));
    ASSERT_EQ(set.Clashes().size(), 1u);
    EXPECT_EQ(set.Clashes()[0].secondTable, "two");
}

TEST(Strings, TextsAreGivenExactlyInWindows1252)
{
    EXPECT_EQ(LoadResString(20025), "Setze Punkte f\xFCr die Linie");
    EXPECT_EQ(LoadResString(3), "\nNamenlos-\nTarvendix Zeichnung\nTarvendix 3D (*.tw3)\n.tw3\n"
                                "VE3R.Dokument\nTarvendix Zeichnung");
    EXPECT_EQ(LoadResString(50055),
              "A label name is too long.  It must be a maximum of 7 characters plus a colon.");
    EXPECT_FALSE(LoadResString(50004)); // a number without a text
    EXPECT_EQ(LoadResString(61714), "Geben Sie eine Integerzahl zwischen %1 und %2 ein.");
    EXPECT_EQ(LoadResString(57345), "Bereit");
    EXPECT_EQ(LoadResString(10048),
              "Erh\xF6ht die Distanz zwischen Kamera und dem Objekt\nVom Objekt wegbewegen");
}

TEST(Strings, OwnFileMessagesAreGermanWithOnePathSlot)
{
    // A path goes in once, between German quotes in the code page (0x84 and 0x93).
    for (unsigned id : {62001u, 62003u, 62005u, 62006u}) {
        const std::string text = LoadResStringOrEmpty(id);
        EXPECT_EQ(text.rfind("Die ", 0), 0u) << id;
        // slot is the index of the opening quote, so the closing quote is at slot + 3, where the
        // searches for a second placeholder begin.
        const auto slot = text.find("\x84%s\x93");
        ASSERT_NE(slot, std::string::npos) << id;
        EXPECT_EQ(text.find("%s", slot + 3), std::string::npos) << id;
        EXPECT_EQ(text.find('%', slot + 3), std::string::npos) << id;
    }
}

TEST(Strings, ParameterKeywordsInOrder)
{
    struct Case {
        unsigned id;
        const char* keyword;
    };
    const Case cases[] = {{41000, "PointXYZ"}, {41001, "Color"},     {41002, "Layer"},
                          {41031, "2DRange"},  {41036, "Qscale"},    {41037, "Filename"},
                          {41038, "Gravity"},  {41042, "LinePlane"}, {41045, "Planesnap"}};
    for (const Case& c : cases)
        EXPECT_EQ(LoadResString(c.id), c.keyword) << c.id;
    EXPECT_FALSE(LoadResString(41046));
    for (unsigned id = 41000; id <= 41045; ++id)
        EXPECT_TRUE(LoadResString(id)) << id;
}

TEST(Strings, MacroErrorTexts)
{
    int count = 0;
    // Macro error n has its text at 50000 + n; 64 of the 107 numbers have one, so adding or losing
    // a text changes the count.
    for (unsigned n = 1; n <= 107; ++n)
        count += LoadResString(50000 + n).has_value() ? 1 : 0;
    EXPECT_EQ(count, 64);
    EXPECT_EQ(LoadResString(50092),
              "SYS(92) is no longer supported.  Please use SYS$(92) to get the entity color.");
}

TEST(Strings, TablesAreWellFormedAndIdsAreUnique)
{
    // ADD_FAILURE lets the test go on, so one run names all the problems and clashes found.
    for (const TableProblem& problem : CheckResourceTables())
        ADD_FAILURE() << problem.table << ":" << problem.line << ": " << problem.message;
    for (const StringIdClash& clash : FindStringIdClashes())
        ADD_FAILURE() << "string " << clash.id << " is in " << clash.firstTable << " and "
                      << clash.secondTable;
}

TEST(Strings, TableFormat)
{
    std::vector<TableProblem> problems;
    // Lines may end in CR LF or CR alone, and the last may have no end; comments and blank lines
    // give no entry. The first real tab ends the id, while a tab inside the text is written as a
    // backslash and t.
    const auto entries = ParseStringTable("# comment\r\n"
                                          "10\ta\\tb\\nc\\\\d\r\n"
                                          "\r"
                                          "11\tlast\r"
                                          "12\tno end",
                                          "inline", &problems);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, "a\tb\nc\\d");
    EXPECT_EQ(entries[1].text, "last");
    EXPECT_EQ(entries[2].text, "no end");
    EXPECT_TRUE(problems.empty());

    // One fault a line: an id that is no number, an id above 65535, no tab, an unknown escape, and
    // a byte that is not UTF-8. Such lines are reported and give no entry.
    const auto bad =
        ParseStringTable("x\ttext\n70000\ttext\n5 text\n6\t\\q\n7\t\xFF\n", "inline", &problems);
    EXPECT_TRUE(bad.empty());
    EXPECT_EQ(problems.size(), 5u);
}

TEST(Strings, TableIdsAndCells)
{
    const struct {
        const char* text;
        bool good;
        unsigned id;
    } ids[] = {{"0", true, 0},      {"65535", true, 65535}, {"00042", true, 42},
               {"65536", false, 0}, {"123456", false, 0},   {"", false, 0},
               {"12a", false, 0},   {"-1", false, 0},       {" 1", false, 0}};
    for (const auto& c : ids) {
        // 7 is not among the expected ids, so a write on failure would show.
        unsigned id = 7;
        EXPECT_EQ(ParseTableId(c.text, id), c.good) << c.text;
        EXPECT_EQ(id, c.good ? c.id : 7u) << c.text; // a faulty id leaves the value alone
    }
    using Cells = std::vector<std::string_view>;
    EXPECT_EQ(SplitTableCells("a\t\tb\t"), (Cells{"a", "", "b", ""}));
    // Cells number one more than the tabs, so an empty line is one empty cell, not none.
    EXPECT_EQ(SplitTableCells(""), Cells{""});
    // With true the leading blank and its tab yield no cell; without it they yield the cell " ".
    EXPECT_EQ(SplitTableCells(" \tITEM\t1", true), (Cells{"ITEM", "1"}));
    EXPECT_EQ(SplitTableCells(" \tITEM\t1"), (Cells{" ", "ITEM", "1"}));
}
