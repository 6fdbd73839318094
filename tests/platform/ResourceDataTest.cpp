// The compiled-in resource tables are found by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "resources/ResourceData.h"

TEST(ResourceData, UnknownNameIsMissing)
{
    EXPECT_FALSE(FindResourceBlob("no/such/table.txt").has_value());
}

// The folder is passed as a name prefix with its trailing slash, and the results keep their full
// names. One known table is looked up first, because the loop below would also pass on an empty
// list.
TEST(ResourceData, TablesOfAFolderAreItsTextFilesOnly)
{
    std::vector<std::string_view> menus;
    for (const ResourceBlob* blob : FindResourceTables("menus/"))
        menus.push_back(blob->name);
    EXPECT_NE(std::find(menus.begin(), menus.end(), "menus/program.txt"), menus.end());
    for (std::string_view name : menus) {
        EXPECT_TRUE(name.starts_with("menus/")) << name;
        EXPECT_TRUE(name.ends_with(".txt")) << name;
    }
    // A table's file name or an unknown folder gives an empty list.
    EXPECT_TRUE(FindResourceTables("commands.tsv").empty());
    EXPECT_TRUE(FindResourceTables("no/such/").empty());
}
