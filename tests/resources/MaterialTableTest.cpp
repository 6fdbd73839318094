// The built-in material table is compiled in byte for byte.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "resources/Materials.h"

// Checks the built-in material text as raw bytes, since line ends, a stray blank and the closing
// zero byte all count. The first test probes the start, the end and the line ends; the second
// rebuilds the entire text from its rows and compares it in one piece. Both get the text by name,
// in different case.
TEST(MaterialTable, BytesAndLineEndsAsGiven)
{
    auto table = FindBuiltinMaterialTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(FindBuiltinMaterialTable("MATERIAL"), table);
    const std::string_view text = *table;
    EXPECT_EQ(text.substr(0, 45), "Aluminum 2 100 12 5 245 245 245 96 26 0 20;\r\n");
    // The last line has a blank before its line end, and the text ends with a zero byte.
    const std::string_view last = "White 10 100 15 20 255 255 255 100 10 0 20; \r\n";
    // Keeps the unsigned subtraction below from wrapping round, which would make substr throw on a
    // short text.
    ASSERT_GT(text.size(), last.size() + 1);
    EXPECT_EQ(text.substr(text.size() - last.size() - 1, last.size()), last);
    EXPECT_EQ(text.back(), '\0');
    std::size_t lines = 0;
    // Written as i + 1 < size because size - 1 would wrap on an empty text.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        lines += text[i] == '\r' && text[i + 1] == '\n' ? 1 : 0;
    EXPECT_EQ(lines, 23u);
    EXPECT_NE(text.find("\r\nGeneral 2 100 75 13 0 0 0 100 30 0 20;\r\n"), std::string_view::npos);
    // The first line feed directly follows the first carriage return, so no bare one comes before
    // it.
    EXPECT_EQ(text.find('\n'), text.find('\r') + 1);
}

TEST(MaterialTable, EveryLineAsGiven)
{
    // Name and #1 to #11 of each line, in order.
    const char* const rows[] = {
        "Aluminum 2 100 12 5 245 245 245 96 26 0 20", "Army 2 100 5 20 64 112 79 44 20 0 20",
        "Black 10 100 12 20 70 70 70 27 20 0 20",     "Brass 0 60 23 20 255 227 115 88 29 0 20",
        "Brick 0 100 0 20 168 74 74 66 14 2 40",      "Cherry 2 100 60 7 176 77 51 69 14 3 50",
        "Chrome 8 40 100 60 255 255 255 100 48 0 20", "Cobalt 2 70 20 20 125 130 140 55 20 0 20",
        "Concrete 2 100 0 7 176 176 176 69 14 4 20",  "CrystalB 16 50 13 20 0 0 255 100 48 0 20",
        "General 2 100 75 13 0 0 0 100 30 0 20",      "Gold 2 100 40 30 255 219 35 100 38 0 20",
        "Leaves 2 75 15 12 107 255 143 100 38 5 20",  "Marble 0 100 50 10 204 204 176 80 19 1 10",
        "Oak 2 100 7 4 255 181 74 100 22 3 50",       "Pearl 37 70 12 20 255 219 181 100 34 0 20",
        "Roof1 2 100 15 13 148 115 0 58 14 5 20",     "RoyalB 2 100 12 20 117 46 166 65 12 0 20",
        "Ruby 12 40 100 60 255 0 0 100 48 0 20",      "Steel 2 85 20 20 148 158 173 68 12 0 20",
        "Turq 12 40 20 20 181 255 255 100 48 0 20",   "Walnut 2 100 11 7 176 102 26 69 12 3 50",
        "White 10 100 15 20 255 255 255 100 10 0 20",
    };
    std::string expected;
    // The last row is recognised by its pointer, which works because no two rows have the same
    // text; it alone gets the blank before its line end.
    for (const char* row : rows)
        expected += std::string(row) + (row == rows[std::size(rows) - 1] ? "; \r\n" : ";\r\n");
    // Appended as a char, because the literal "\0" would count as an empty string and add nothing.
    expected += '\0';
    auto table = FindBuiltinMaterialTable("material");
    ASSERT_TRUE(table);
    EXPECT_EQ(std::string(*table), expected);
    EXPECT_FALSE(FindBuiltinMaterialTable("Materials"));
}
