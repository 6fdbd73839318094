// The string table: ids, heap layout, growth, deletion and its limits.
#include "StoreFixture.h"

#include <cstring>

#include "store/StringTable.h"

// Checks the string store both through CTarvDoc and as a bare StringTable that reports its limits
// in an error word owned by the test. Ids start at 1, and an add that returns 0 was refused.
// EntryOf gives the heap offset of an id's text, with 0 for a freed id, so the tests can compare
// the layout as well as the texts. Here "abc" starts at 2 and takes one byte more than its
// characters, so "de" starts at 2 + 3 + 1 = 6.
TEST(StringTable, FirstIdIsOneAtHeapOffsetTwo)
{
    CTarvDoc doc;
    EXPECT_EQ(doc.AddString("abc"), 1);
    EXPECT_EQ(doc.GetStringTable().EntryOf(1), 2u);
    EXPECT_EQ(doc.AddString("de"), 2);
    EXPECT_EQ(doc.GetStringTable().EntryOf(2), 6u);
}

TEST(StringTable, IndexGrowsByTenWhenFull)
{
    StoreErrorFlags errors = 0;
    StringTable table(errors);
    for (int i = 1; i <= 1023; ++i)
        ASSERT_EQ(table.AddString("t"), i);
    EXPECT_EQ(table.FindFreeId(), 1024);
    // With id 0 never handed out, ids 1 to 1023 fill an index of 1024 entries; one step of ten
    // makes 1034.
    EXPECT_EQ(table.IndexCapacity(), 1034);
}

TEST(StringTable, DeleteFromTheMiddleKeepsEveryOtherText)
{
    CTarvDoc doc;
    std::vector<std::string> texts = {"eins", "zwei", "drei", "vier", "fuenf"};
    for (const auto& text : texts)
        doc.AddString(text);
    uint32_t firstOffset = doc.GetStringTable().EntryOf(1);
    ASSERT_EQ(doc.DeleteString(3), 1);
    // Text 1 lies before the deleted one, so closing the gap must not move it.
    EXPECT_EQ(doc.GetStringTable().EntryOf(1), firstOffset);
    EXPECT_EQ(doc.GetStringTable().EntryOf(3), 0u);
    char buffer[256];
    for (int id : {1, 2, 4, 5}) {
        // A limit of 0 asks for the whole text; a positive one cuts it.
        int n = doc.GetString(buffer, id, 0);
        EXPECT_EQ(std::string(buffer, n), texts[id - 1]);
    }
    EXPECT_EQ(doc.AddString("neu"), 3); // the freed id is the lowest free one
}

TEST(StringTable, BatchDeleteEndsLikeOneByOne)
{
    StoreErrorFlags e1 = 0, e2 = 0;
    StringTable a(e1), b(e2);
    for (int i = 0; i < 50; ++i) {
        // Lengths run from 0 to 6, so ids 1, 8, 15 and so on up to 50 hold empty texts.
        std::string text(size_t(i % 7), char('a' + i % 26));
        a.AddString(text);
        b.AddString(text);
    }
    // Unsorted on purpose, with the neighbours 17 and 18; ids 1 and 50 are empty texts, which a
    // delete refuses.
    std::vector<int32_t> gone = {40, 3, 17, 18, 50, 1};
    for (int32_t id : gone)
        a.DeleteString(id);
    b.DeleteStrings(gone);
    EXPECT_EQ(a.FillMark(), b.FillMark());
    for (int32_t id = 1; id <= 50; ++id) {
        EXPECT_EQ(a.EntryOf(id), b.EntryOf(id)) << id;
        EXPECT_EQ(a.Text(id), b.Text(id)) << id;
    }
}

TEST(StringTable, EmptyTextIsStoredButNotDeletable)
{
    CTarvDoc doc;
    int32_t id = doc.AddString("");
    ASSERT_EQ(id, 1);
    EXPECT_EQ(doc.DeleteString(id), 0);
    // The next id is 2, so the refused delete left id 1 taken.
    EXPECT_EQ(doc.AddString("x"), 2);
}

TEST(StringTable, GetStringCutsAndLeavesBufferUntouchedForUnknownIds)
{
    CTarvDoc doc;
    doc.AddString("twelve chars");
    char buffer[16] = "untouched";
    EXPECT_EQ(doc.GetString(buffer, 1, 5), 5);
    EXPECT_STREQ(buffer, "twelv");
    std::strcpy(buffer, "untouched");
    // Zero, the next unused id, a negative one, one past the index and the largest int.
    for (int32_t id : {0, 2, -1, 5000, 0x7fffffff})
        EXPECT_EQ(doc.GetString(buffer, id, 0), 0) << id;
    EXPECT_STREQ(buffer, "untouched");
    std::string text;
    EXPECT_EQ(doc.GetStringToCString(text, 1), 12);
    EXPECT_EQ(text, "twelve chars");
    EXPECT_EQ(doc.StoreString("x", 0), 0);
    EXPECT_EQ(doc.StoreString("x", 1024), 0);
}

TEST(StringTable, HeapLimitSetsTooManyCharacters)
{
    StoreErrorFlags errors = 0;
    StringTable table(errors);
    std::string text(255, 'x');
    int stored = 0;
    while (table.AddString(text) != 0)
        ++stored;
    // Equality, not a bit test: the limit on ids must not have been reported as well.
    EXPECT_EQ(errors, kStoreErrorCharacters);
    EXPECT_LT(table.HeapCapacity(), kMaxStringHeap);
    EXPECT_GT(stored, 65000);
    // Room that already exists is still used; growth is refused.
    EXPECT_EQ(table.AddString(text), 0);
}

TEST(StringTable, IdLimitSetsTooManyStrings)
{
    StoreErrorFlags errors = 0;
    StringTable table(errors);
    // Empty texts use up the ids long before the heap fills; the last id is kMaxStringIds - 1.
    for (int32_t i = 1; i < kMaxStringIds; ++i)
        ASSERT_EQ(table.AddString(""), i);
    EXPECT_EQ(table.AddString(""), 0);
    EXPECT_EQ(errors, kStoreErrorStrings);
    EXPECT_EQ(table.IndexCapacity(), kMaxStringIds);
}

TEST(StringTable, TextWithEntitiesIsLinearlyFindable)
{
    CTarvDoc doc;
    for (int i = 0; i < 3000; ++i)
        AddText(doc, "t" + std::to_string(i));
    // Entities count from 0 and ids from 1, so entity 2999 owns id 3000.
    EXPECT_EQ(doc.GetEntityStringId(2999), 3000);
    EXPECT_EQ(EntityText(doc, 1500), "t1500");
}
