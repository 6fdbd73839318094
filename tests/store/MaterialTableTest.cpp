// The material table: the built-in list, growth, setters that build new materials, lookups.
#include "StoreFixture.h"

#include <cstring>

#include "store/MaterialTable.h"

// Tests the material table from its built-in list to its limit. Text is parsed into records, the
// records fill the table of a new drawing, and materials are then found by name, changed through
// setters or removed. Indexes are positions in the table, so a deletion shifts the materials
// behind it. Two rules recur: a setter on the index equal to the count builds a new material, and
// a read out of range gives zeros or an empty name.
TEST(MaterialTable, NewDrawingHoldsThe23BuiltInMaterialsWithGeneralCurrent)
{
    StoreWatch watch;
    CTarvDoc doc;
    const char* names[] = {"Aluminum", "Army", "Black", "Brass", "Brick", "Cherry", "Chrome",
                           "Cobalt", "Concrete", "CrystalB", "General", "Gold", "Leaves",
                           "Marble", "Oak", "Pearl", "Roof1", "RoyalB", "Ruby", "Steel",
                           "Turq", "Walnut", "White"};
    ASSERT_EQ(doc.GetMaterialCount(), 23);
    char name[32];
    for (int i = 0; i < 23; ++i) {
        doc.GetMaterialName(i, name);
        EXPECT_STREQ(name, names[i]);
        EXPECT_EQ(doc.GetMaterialByte28(i), 255);
    }
    EXPECT_EQ(doc.GetCurrentMaterial(), 10);
    // Each built-in material is also entered once in the material box of the tool windows.
    EXPECT_EQ(watch.boxMaterials.size(), 23u);
    // Brick: 0 100 0 20 168 74 74 66 14 2 40 (#3 is byte 3, #4 byte 2, #10 byte 5, #11 byte 4).
    int brick = doc.FindMaterial("bRICK");
    ASSERT_EQ(brick, 4);
    EXPECT_EQ(doc.GetMaterialByte1(brick), 100);
    EXPECT_EQ(doc.GetMaterialByte3(brick), 0);
    EXPECT_EQ(doc.GetMaterialByte2(brick), 20);
    EXPECT_EQ(doc.GetMaterialByte9(brick), 66);
    EXPECT_EQ(doc.GetMaterialByte10(brick), 14);
    EXPECT_EQ(doc.GetMaterialTexture(brick), 2);
    EXPECT_EQ(doc.GetMaterialTextureScale(brick), 40);
    EXPECT_EQ(doc.GetMaterialColor(doc.FindMaterial("Gold")), 0x0223DBFFu);
}

TEST(MaterialTable, ParserDoesNotDependOnLineEnds)
{
    // The semicolon separates the materials. Line ends and blanks around it do not count, and the
    // last material may go without one.
    const char* forms[] = {
        "A 1 2 3 4 5 6 7 8 9 10 11;\r\nB 1 2 3 4 5 6 7 8 9 10 11 ;\r\n",
        "A 1 2 3 4 5 6 7 8 9 10 11;\nB 1 2 3 4 5 6 7 8 9 10 11;\n",
        "A 1 2 3 4 5 6 7 8 9 10 11;\rB 1 2 3 4 5 6 7 8 9 10 11;",
        "A 1 2 3 4 5 6 7 8 9 10 11;B 1 2 3 4 5 6 7 8 9 10 11",
    };
    for (const char* text : forms) {
        auto records = ParseMaterialList(text);
        ASSERT_EQ(records.size(), 2u) << text;
        EXPECT_STREQ(records[1].Name(), "B");
        // The eleventh number on the line lands in byte 4, since the fields are not stored in the
        // order they are written.
        EXPECT_EQ(records[1].bytes[4], 11);
    }
    // Stops at the first line that lacks a field; a long name is cut to 16 characters.
    auto records =
        ParseMaterialList("A 1 2 3 4 5 6 7 8 9 10 11;B 1 2 x;C 1 2 3 4 5 6 7 8 9 10 11;");
    // The third field of B is no number, so B is dropped, and C is not reached although it is
    // complete.
    EXPECT_EQ(records.size(), 1u);
    records = ParseMaterialList("AVeryLongMaterialNameIndeed 1 2 3 4 5 6 7 8 9 10 11;");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_STREQ(records[0].Name(), "AVeryLongMateria");
}

TEST(MaterialTable, GrowthByTenAndTheLimit)
{
    CTarvDoc doc;
    MaterialRecord record;
    // The 23 built-in materials are topped up to 64, which fills the first block exactly. Only the
    // 65th makes the table grow, by ten to 74.
    while (doc.GetMaterialCount() < 64)
        ASSERT_EQ(doc.AddMaterial(record), 1);
    EXPECT_EQ(doc.GetMaterialCapacity(), 64);
    ASSERT_EQ(doc.AddMaterial(record), 1);
    EXPECT_EQ(doc.GetMaterialCapacity(), 74);
    while (doc.GetMaterialCount() < kMaxMaterials)
        ASSERT_EQ(doc.AddMaterial(record), 1);
    EXPECT_EQ(doc.AddMaterial(record), 0);
    EXPECT_EQ(doc.GetStoreErrorFlags(), kStoreErrorMaterials);
    // The index equals the count, which would normally build a new material, but the table is at
    // its limit.
    EXPECT_EQ(doc.SetMaterialTexture(kMaxMaterials, 1), 0);
}

TEST(MaterialTable, MissingListLeavesMaterialZeroCurrent)
{
    CTarvDoc doc;
    int count = doc.GetMaterialCount();
    // An empty list adds nothing and removes nothing.
    doc.LoadMaterialList("");
    EXPECT_EQ(doc.GetMaterialCount(), count);
    EXPECT_EQ(doc.GetCurrentMaterial(), 10); // "General" is still there
    // Deleting from the end keeps the lower indexes valid while the loop runs.
    for (int i = count - 1; i >= 0; --i)
        doc.DeleteMaterial(i);
    doc.LoadMaterialList("");
    EXPECT_EQ(doc.GetCurrentMaterial(), 0);
    // The table is empty, so index 0 equals the count and the setter creates the record it then
    // changes.
    EXPECT_EQ(doc.SetMaterialByte0(0, 5), 1); // a zero record when there is nothing to copy
    EXPECT_EQ(doc.GetMaterialByte0(0), 5);
}

TEST(MaterialTable, SettersOnIndexCountBuildACopyOfGeneral)
{
    CTarvDoc doc;
    int count = doc.GetMaterialCount();
    // The index is one past the last material. The setter appends a copy of "General" and changes
    // just the texture in it, which is why the name and byte 28 below are those of "General".
    ASSERT_EQ(doc.SetMaterialTexture(count, 3), 1);
    ASSERT_EQ(doc.GetMaterialCount(), count + 1);
    char name[32];
    doc.GetMaterialName(count, name);
    EXPECT_STREQ(name, "General");
    EXPECT_EQ(doc.GetMaterialTexture(count), 3);
    EXPECT_EQ(doc.GetMaterialByte28(count), 255);
    ASSERT_EQ(doc.SetMaterialName(count, "Eigen"), 1);
    doc.GetMaterialName(count, name);
    EXPECT_STREQ(name, "Eigen");
    ASSERT_EQ(doc.SetMaterialColor(count, 0x02030201), 1);
    EXPECT_EQ(doc.GetMaterialColor(count), 0x02030201u);
    // The later setters found the record in place, so the table grew by one and not by three.
    EXPECT_EQ(doc.GetMaterialCount(), count + 1);
}

TEST(MaterialTable, IsNewMaterialMatchesByNameOrByBytes)
{
    CTarvDoc doc;
    MaterialRecord gold;
    doc.GetMaterial(doc.FindMaterial("Gold"), gold);
    EXPECT_EQ(doc.IsNewMaterial(gold), 0);
    MaterialRecord unnamed = gold;
    // Without a name the record is compared by its bytes, which still equal those of "Gold".
    SetMaterialRecordName(unnamed, "");
    EXPECT_EQ(doc.IsNewMaterial(unnamed), 0);
    unnamed.bytes[3] ^= 1;
    EXPECT_EQ(doc.IsNewMaterial(unnamed), 1);
    // With a name the bytes no longer matter: the changed bit stays, yet "GOLD" matches "Gold"
    // regardless of case.
    SetMaterialRecordName(unnamed, "GOLD");
    EXPECT_EQ(doc.IsNewMaterial(unnamed), 0);
    EXPECT_EQ(doc.FindMaterial("Nothing"), -1);
}

TEST(MaterialTable, DeleteAndOutOfRangeReads)
{
    CTarvDoc doc;
    int last = doc.GetMaterialCount() - 1;
    ASSERT_EQ(doc.DeleteMaterial(last), 1);
    EXPECT_EQ(doc.GetMaterialCount(), last);
    // The index now equals the count, and deleting, unlike setting, refuses it.
    EXPECT_EQ(doc.DeleteMaterial(last), 0);
    ASSERT_EQ(doc.DeleteMaterial(0), 1);
    // "Army" was at index 1 and moved up when "Aluminum" was deleted. Any index kept outside the
    // table is stale after that.
    EXPECT_EQ(doc.FindMaterial("Army"), 0);
    char name[32] = "x";
    for (int index : {-1, 5000, 65535}) {
        EXPECT_EQ(doc.GetMaterialColor(index), 0u);
        EXPECT_EQ(doc.GetMaterialByte0(index), 0);
        doc.GetMaterialName(index, name);
        EXPECT_STREQ(name, "");
        MaterialRecord record;
        // The 9 shows that a read out of range clears the record instead of leaving it untouched.
        record.bytes[0] = 9;
        doc.GetMaterial(index, record);
        EXPECT_EQ(record.bytes[0], 0);
    }
    MaterialRecord record;
    SetMaterialRecordName(record, "Neu");
    // An index far past the end is accepted, and the record is found in the last place of the
    // table, not at 9999.
    EXPECT_EQ(doc.PutMaterial(9999, record), 1);
    EXPECT_EQ(doc.FindMaterial("neu"), doc.GetMaterialCount() - 1);
}
