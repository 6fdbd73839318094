// The command table: rows by id and by keyword, and its agreement with the command strings.
#include <gtest/gtest.h>

#include <utility>

#include "resources/CommandTable.h"
#include "resources/Strings.h"

// Compares the rows of the command table with fixed texts and with resource strings whose ids are
// the command id plus an offset. Some tests fetch rows by id, others by keyword, and one walks the
// whole table to tie keyword lookup and strings to the same rows. The last test parses an inline
// table and so needs no built-in data. A failed ASSERT leaves its test at once, which is why one
// stands before each row pointer is read.
TEST(CommandTable, LooksUpById)
{
    const CommandInfo* line = FindCommandInfo(10025);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->keyword, "Line");
    EXPECT_EQ(line->prompt, "Setze Punkte f\xFCr die Linie");
    EXPECT_FALSE(line->statusText.empty());

    const CommandInfo* trim = FindCommandInfo(10155);
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(trim->statusText, "Trimmt eine Linie zu einer anderen");
    EXPECT_EQ(trim->tip, "Trimmen (Kante)");

    const CommandInfo* snap = FindCommandInfo(10071);
    ASSERT_NE(snap, nullptr);
    EXPECT_EQ(snap->accelerator, "\".\"");
    EXPECT_TRUE(snap->keyword.empty());

    EXPECT_EQ(FindCommandInfo(12345), nullptr);
}

TEST(CommandTable, KeywordsAsTheTwoCommandMapsGiveThem)
{
    struct Case {
        unsigned id;
        const char* keyword;
    };
    const Case cases[] = {
        {10017, "Arrow"},       {10022, "SelectMode"}, {10028, "BCurve"},
        {10079, "Wall"},        {10123, "Run"},        {10133, "SelectAll"},
        {10152, "ExtrudeVary"}, {10227, "2DMode"},     {10228, "3DMode"},
        {10302, "Combine"},     {10373, ""},           {10044, "MoveLeft"},
        {10049, "DecVDis"},     {10051, "ViewParm"},   {10084, ""},
        {10331, "DxfOut"},      {10359, "IgesIn"},     {10012, "Wireframe"},
        {10142, "CursorStep"},
    };
    for (const Case& c : cases) {
        const CommandInfo* info = FindCommandInfo(c.id);
        ASSERT_NE(info, nullptr) << c.id;
        EXPECT_EQ(info->keyword, c.keyword) << c.id;
        // A command without a keyword, such as 10373, may have no string at this id; value_or
        // turns the missing string into "" so that it equals the empty keyword.
        EXPECT_EQ(LoadResString(c.id + kKeywordStringOffset).value_or(""), c.keyword) << c.id;
    }
}

TEST(CommandTable, SnapToolTipsAsGiven)
{
    const std::pair<unsigned, const char*> cases[] = {
        {10071, "Endpunkt setzen"},
        {10374, "Gravity move"},
        {10163, "Schnittpunkt (2 Linien)"},
        {10377, "Intersect-2 move"},
        {10319, "Schnittpunkt (Linie/Fl\xE4"
                "che)"},
        {10380, "Center of gravity move"},
    };
    for (const auto& [id, tip] : cases) {
        const CommandInfo* info = FindCommandInfo(id);
        ASSERT_NE(info, nullptr) << id;
        EXPECT_EQ(info->tip, tip) << id;
    }
}

TEST(CommandTable, KeywordLookupIgnoresCase)
{
    for (const char* name : {"Line", "line", "LINE", "lInE"}) {
        const CommandInfo* info = FindCommandByKeyword(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->id, 10025u);
    }
    EXPECT_EQ(FindCommandByKeyword("Lin"), nullptr);
    // Rows such as 10071 have an empty keyword, so a plain comparison would find one of them here;
    // an empty name must match nothing.
    EXPECT_EQ(FindCommandByKeyword(""), nullptr);
    EXPECT_EQ(FindCommandByKeyword("PointXYZ"), nullptr); // a parameter, not a command
}

TEST(CommandTable, CommandStringsComeFromTheTable)
{
    for (const CommandInfo& info : GetCommandTable()) {
        const auto status = LoadResString(info.id);
        // For 10155 this gives "Trimmt eine Linie zu einer anderen\nTrimmen (Kante)". Without a
        // tip there is no line break either, and with both texts empty the string must be absent,
        // not empty.
        const std::string expected =
            info.tip.empty() ? info.statusText : info.statusText + "\n" + info.tip;
        if (expected.empty()) {
            EXPECT_FALSE(status) << info.id;
        } else {
            EXPECT_EQ(status, expected) << info.id;
        }
        // Prompt strings are compared only where the shifted id still fits in 16 bits.
        if (info.id + kPromptStringOffset <= 0xFFFF) {
            EXPECT_EQ(LoadResString(info.id + kPromptStringOffset).value_or(""), info.prompt)
                << info.id;
        }
        if (!info.keyword.empty()) {
            // Compares addresses, not contents: two rows whose keywords differ only in case would
            // fail, since the lookup can return just one of them.
            EXPECT_EQ(FindCommandByKeyword(info.keyword), &info) << info.keyword;
        }
    }
}

TEST(CommandTable, RowFormat)
{
    std::vector<TableProblem> problems;
    // Row 10 fills all eight fields and row 11 has only its id, which is enough. The keyword with
    // a blank and the row with nine fields make up the two problems. The UTF-8 bytes C3 BC must
    // arrive as the single byte FC.
    const auto rows = ParseCommandTable("# header\n"
                                        "10\tKw\tStatus\tTip\tPrompt\tMen\xC3\xBC\tCtrl+N\tcross\n"
                                        "11\n"
                                        "12\tbad word\n"
                                        "13\ta\tb\tc\td\te\tf\tg\th\n",
                                        "inline", &problems);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].menu, "Men\xFC");
    EXPECT_EQ(rows[0].cursor, "cross");
    EXPECT_EQ(rows[1].id, 11u);
    EXPECT_TRUE(rows[1].keyword.empty());
    EXPECT_EQ(problems.size(), 2u);
}
