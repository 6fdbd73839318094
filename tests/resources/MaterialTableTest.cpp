// The built-in material table is compiled in byte for byte.
#include <gtest/gtest.h>

#include "resources/Materials.h"

TEST(MaterialTable, BytesAndLineEndsAsGiven)
{
    auto table = FindBuiltinMaterialTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(FindBuiltinMaterialTable("MATERIAL"), table);
    const std::string_view text = *table;
    EXPECT_EQ(text.substr(0, 45), "Aluminum 2 100 12 5 245 245 245 96 26 0 20;\r\n");
    // The last line has a blank before its line end, and the text ends with a zero byte.
    const std::string_view last = "White 10 100 15 20 255 255 255 100 10 0 20; \r\n";
    ASSERT_GT(text.size(), last.size() + 1);
    EXPECT_EQ(text.substr(text.size() - last.size() - 1, last.size()), last);
    EXPECT_EQ(text.back(), '\0');
    std::size_t lines = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        lines += text[i] == '\r' && text[i + 1] == '\n' ? 1 : 0;
    EXPECT_EQ(lines, 23u);
    EXPECT_NE(text.find("\r\nGeneral 2 100 75 13 0 0 0 100 30 0 20;\r\n"), std::string_view::npos);
    EXPECT_EQ(text.find('\n'), text.find('\r') + 1);
}
