// Removing flagged entities: compaction of records, point runs and texts.
#include "StoreFixture.h"

// Tests how flagged entities are removed and the rest closed up. Survivors move down in the entity
// store, their point runs with the boxes move down in the point store, and the texts of removed
// entities free their string ids. The tests build a drawing, set state flags, remove by mask, and
// compare indexes, first points and counts. Any entity index taken before the removal may be stale
// afterwards.
TEST(Removal, CompactsRecordsRunsAndTextsAroundFirstMiddleAndLast)
{
    StoreWatch watch;
    CTarvDoc doc;
    int32_t t0 = AddText(doc, "first", 0);          // 1 point + box
    int32_t l1 = AddLine(doc, {P(1), P(2)});         // 2 + box
    ASSERT_EQ(doc.AddEntityWithPoints(32, nullptr, 2, {}), 1);
    std::vector<PointRecord> row = {P(0, 0), P(1, 0), P(2, 0)};
    ASSERT_EQ(doc.AddEntityWithPoints(33, row.data(), 3, {}), 1);
    ASSERT_EQ(doc.AddEntityWithPoints(33, row.data(), 3, {}), 1);
    int32_t t5 = AddText(doc, "middle", 5);
    int32_t l6 = AddLine(doc, {P(6), P(7), P(8)});
    int32_t t7 = AddText(doc, "last", 7);
    int32_t macroText = doc.AddString("kept by a macro");
    ASSERT_EQ(doc.GetPointCount(), 3 + 4 + 5 + 5 + 3 + 5 + 3);
    for (int32_t e : {t0, t5, t7})
        doc.SetEntityFlags(e, 0x81);
    doc.SetEntityFlags(l1, 0x40);
    doc.SetEntityFlags(l6, 0x80); // bit 0 clear: stays

    // An entity goes only if it has every bit of the mask, so l6 with 0x80 stays under 0x81.
    doc.RemoveFlaggedEntities(0x81, 1);

    ASSERT_EQ(doc.GetEntityCount(), 5);
    // Three texts of one point and a box each take 9 of the 28 points with them.
    EXPECT_EQ(doc.GetPointCount(), 4 + 5 + 5 + 5);
    EXPECT_EQ(doc.GetEntityType(0), 1);
    EXPECT_EQ(doc.GetEntityFirstPoint(0), 0);
    EXPECT_EQ(doc.GetEntityFlags(0), 0); // moved: bit 6 cleared
    EXPECT_EQ(doc.GetEntityType(1), 32);
    EXPECT_EQ(doc.GetEntityFirstPoint(1), -1);
    EXPECT_EQ(doc.GetEntityPointCount(1), 2);
    // The runs now follow without gaps: the line takes 0 to 3, the rows start at 4 and 9, the last
    // line at 14.
    EXPECT_EQ(doc.GetEntityFirstPoint(2), 4);
    EXPECT_EQ(doc.GetEntityFirstPoint(3), 9);
    EXPECT_EQ(doc.GetEntityFirstPoint(4), 14);
    EXPECT_EQ(doc.GetEntityFlags(4), 0); // moved: bit 7 cleared
    PointRecord p;
    doc.GetEntityPoint(4, 2, p);
    EXPECT_EQ(p.x, 8);
    PointRecord min, max;
    doc.GetEntityBox(4, min, max);
    EXPECT_EQ(min.x, 6);
    EXPECT_EQ(max.x, 8);
    char buffer[256];
    // No entity owns this string, so the removal must not free it.
    int n = doc.GetString(buffer, macroText, 0);
    EXPECT_EQ(std::string(buffer, n), "kept by a macro");
    EXPECT_EQ(doc.AddString("new"), 1); // the lowest freed id
    EXPECT_TRUE(doc.IsModified());
}

TEST(Removal, SurvivorsInFrontKeepTheirStateAndTrailingRemovalMovesNothing)
{
    CTarvDoc doc;
    for (int i = 0; i < 3; ++i)
        AddLine(doc, {P(i), P(i + 1)});
    doc.SetEntityFlags(0, 0xC0);
    doc.SetEntityFlags(2, 8);
    doc.RemoveFlaggedEntities(8, 1);
    EXPECT_EQ(doc.GetEntityCount(), 2);
    // Entity 0 lies in front of the first removed one and is not moved, so bits 6 and 7 survive.
    EXPECT_EQ(doc.GetEntityFlags(0), 0xC0);
    EXPECT_EQ(doc.GetPointCount(), 8);
}

TEST(Removal, FirstOfThreeAndEverything)
{
    StoreWatch watch;
    CTarvDoc doc;
    for (int i = 0; i < 3; ++i)
        AddLine(doc, {P(i), P(i + 1)});
    doc.SetEntityLayer(2, 5);
    doc.SetEntityFlags(0, 1);
    doc.RemoveFlaggedEntities(1, 0);
    ASSERT_EQ(doc.GetEntityCount(), 2);
    EXPECT_EQ(doc.GetEntityFirstPoint(0), 0);
    // Each line takes four points, two of its own and two for the box, so the second survivor
    // starts at 4.
    EXPECT_EQ(doc.GetEntityFirstPoint(1), 4);
    EXPECT_EQ(doc.GetPointCount(), 8);
    EXPECT_EQ(doc.GetLayerFlags(5), 7u);
    doc.SetEntityFlags(0, 0xFE);
    // Bits beyond the mask do not protect an entity: 0xFF contains 0xFE.
    doc.SetEntityFlags(1, 0xFF);
    doc.RemoveFlaggedEntities(0xFE, 1);
    EXPECT_EQ(doc.GetEntityCount(), 0);
    EXPECT_EQ(doc.GetPointCount(), 0);
    // The last entity on layer 5 is gone, so its in-use bit is cleared.
    EXPECT_EQ(doc.GetLayerFlags(5), 6u);
}
