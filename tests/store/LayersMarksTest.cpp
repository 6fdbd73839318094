// Layers, the marked list and the group and solid numbers.
#include "StoreFixture.h"

#include <ostream>

namespace {
// Covers the bookkeeping a drawing derives from its entities: which layers are in use, which
// entities are marked, and which group and solid numbers are taken. The tests change state flags,
// layers or numbers on individual entities, then call the update that recomputes the derived state
// and compare. Setting a flag does not maintain the marked list by itself, so Mark sets bit 0
// first and reports the change afterwards. Unmarking follows the same order, because the list can
// be refilled from the flags.
void Mark(CTarvDoc& doc, int32_t entity)
{
    doc.SetEntityFlags(entity, 1);
    doc.UpdateMarkedList(entity, 1);
}
void AddLines(CTarvDoc& doc, int n)
{
    for (int i = 0; i < n; ++i)
        AddLine(doc, {P(i), P(i + 1)});
}
} // namespace

TEST(Layers, UpdateLayerUsageRecomputesInUseBits)
{
    StoreWatch watch;
    CTarvDoc doc;
    doc.UpdateLayerUsage();
    for (int layer = 0; layer < 256; ++layer)
        ASSERT_EQ(doc.GetLayerFlags(layer), 6u);
    AddLine(doc, {P(0), P(1)});
    // The only line leaves layer 1 for layer 9, and layer 3 gets a false in-use bit. The update
    // must set bit 0 on 9 and clear it on 3 and 1, leaving the other bits alone.
    doc.SetEntityLayer(0, 9);
    doc.SetLayerFlags(3, 7);
    doc.UpdateLayerUsage();
    EXPECT_EQ(doc.GetLayerFlags(9), 7u);
    EXPECT_EQ(doc.GetLayerFlags(3), 6u);
    EXPECT_EQ(doc.GetLayerFlags(1), 6u);
    EXPECT_EQ(watch.selectedLayers.back(), 1);
    // The layers run from 0 to 255, and a number past them reads as 0.
    EXPECT_EQ(doc.GetLayerFlags(256), 0u);
}

TEST(MarkedList, Past200TheCountGrowsAndUnmarkWalksTheStore)
{
    StoreWatch watch;
    CTarvDoc doc;
    watch.Watch(doc);
    AddLines(doc, 201);
    for (int i = 0; i < 201; ++i)
        Mark(doc, i);
    EXPECT_EQ(doc.GetMarkedCount(), 201);
    // The list has room for 200 entries while the count goes on. Entity 200 is marked but not
    // listed, so clearing just the listed ones would leave it marked.
    EXPECT_EQ(doc.GetMarkedList().listed, 200);
    doc.UnmarkEntities(0);
    EXPECT_EQ(doc.GetMarkedCount(), 0);
    // Unmarking with 0 leaves bit 1 set where bit 0 was.
    for (int i = 0; i < 201; ++i)
        ASSERT_EQ(doc.GetEntityFlags(i), 2) << i;
    EXPECT_EQ(watch.DrawnCount(), 201);
}

TEST(MarkedList, UnmarkingAListedEntityAt201RefillsFromTheStateBytes)
{
    CTarvDoc doc;
    AddLines(doc, 201);
    for (int i = 0; i < 201; ++i)
        Mark(doc, i);
    // The flag has to change before the list is updated, or a refill from the flags would take
    // entity 5 in again.
    doc.SetEntityFlags(5, 2);
    doc.UpdateMarkedList(5, 0);
    EXPECT_EQ(doc.GetMarkedCount(), 200);
    ASSERT_EQ(doc.GetMarkedList().listed, 200);
    // The entries behind the removed one close up, so slot 5 holds entity 6. The last slot then
    // takes entity 200, which had found no room before.
    EXPECT_EQ(doc.GetMarkedList().entries[5], 6);
    EXPECT_EQ(doc.GetMarkedList().entries[199], 200);
    int32_t first = -1;
    EXPECT_EQ(doc.GetFirstMarkedEntity(first), 1);
    EXPECT_EQ(first, 0);
}

TEST(MarkedList, RebuildLeavesMeshRowsOutAndUnmarkBitsClearsOnlyThose)
{
    CTarvDoc doc;
    AddLines(doc, 2);
    std::vector<PointRecord> row = {P(0), P(1)};
    doc.AddEntityWithPoints(33, row.data(), 2, {});
    doc.SetEntityFlags(0, 1);
    doc.SetEntityFlags(1, 2);
    doc.SetEntityFlags(2, 1);
    doc.RebuildMarkedList();
    // Entity 2 is a mesh row of type 33 and stays out of the list despite its bit 0, so the count
    // is 1.
    EXPECT_EQ(doc.GetMarkedCount(), 1);
    doc.UnmarkEntities(2);
    EXPECT_EQ(doc.GetEntityFlags(0), 1);
    EXPECT_EQ(doc.GetEntityFlags(1), 0);
    // The value 7 shows that a failed lookup writes -1 to its argument.
    int32_t first = 7;
    doc.UnmarkEntities(1);
    EXPECT_EQ(doc.GetFirstMarkedEntity(first), 0);
    EXPECT_EQ(first, -1);
}

TEST(GroupIds, NewUseFree)
{
    CTarvDoc doc;
    EXPECT_EQ(doc.NewGroupId(), 1);
    doc.UseGroupId(1);
    doc.UseGroupId(2);
    EXPECT_EQ(doc.NewGroupId(), 3);
    doc.FreeGroupId(1, 0);
    EXPECT_EQ(doc.NewGroupId(), 1);
    EXPECT_EQ(doc.UpdateGroupIdsInUse(), 1);
    doc.UseSolidId(10240);
    EXPECT_EQ(doc.IsSolidIdUsed(10240), 1);
    doc.FreeSolidId(10240, 1);
    EXPECT_EQ(doc.UpdateSolidIdsInUse(), 0);
    for (int i = 1; i <= 10240; ++i)
        doc.UseGroupId(i);
    // With 1 to 10240 all taken, the answer is 0, which therefore cannot serve as a group number.
    EXPECT_EQ(doc.NewGroupId(), 0);
}

// One renumbering case: the number of each entity before and after, matched by position. New
// numbers start at 5, because the test reserves 1 to 4.
struct RenumberCase {
    const char* name;
    std::vector<uint16_t> before;
    std::vector<uint16_t> after;
};

// The case's name stands for its value: the test lists (and the names the test runner derives
// from them) then stay the same from build to build.
void PrintTo(const RenumberCase& c, std::ostream* out)
{
    *out << c.name;
}

class RenumberTest : public testing::TestWithParam<RenumberCase> {};

TEST_P(RenumberTest, DistinctGroupsStayDistinct)
{
    // Bit 0 of the variant picks solids over groups. Variants 2 and 3 use the Reassign calls,
    // which take the last index n - 1 where the Renumber calls take n.
    for (int variant = 0; variant < 4; ++variant) {
        CTarvDoc doc;
        const auto& c = GetParam();
        AddLines(doc, int(c.before.size()));
        bool solids = variant & 1;
        for (size_t i = 0; i < c.before.size(); ++i) {
            if (solids)
                doc.SetEntitySolid(int32_t(i), c.before[i]);
            else
                doc.SetEntityGroup(int32_t(i), c.before[i]);
        }
        for (int id = 1; id <= 4; ++id)
            solids ? doc.UseSolidId(id) : doc.UseGroupId(id);
        int32_t n = int32_t(c.before.size());
        if (variant < 2)
            solids ? doc.RenumberSolids(0, n) : doc.RenumberGroups(0, n);
        else
            solids ? doc.ReassignSolidIds(0, n - 1) : doc.ReassignGroupIds(0, n - 1);
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(solids ? doc.GetEntitySolid(i) : doc.GetEntityGroup(i), c.after[i])
                << "variant " << variant << " entity " << i;
            EXPECT_EQ(doc.GetEntityFlags(i) & 0x80, 0);
            if (variant >= 2) {
                EXPECT_EQ(doc.GetEntityFlags(i), 0);
            }
        }
    }
}

// Numbers are given in order of first appearance. In 7, 5, 7 the 7 becomes 5 while an old 5 is
// still waiting, so a plain replacement would merge the two groups; the right result is 5, 6, 5.
// An entity with 0 has no number and keeps 0.
INSTANTIATE_TEST_SUITE_P(Cases, RenumberTest,
                         testing::Values(RenumberCase{"Old7_5_7", {7, 5, 7}, {5, 6, 5}},
                                         RenumberCase{"Old5_7_5", {5, 7, 5}, {5, 6, 5}},
                                         RenumberCase{
                                             "Old0_6_5_6_0", {0, 6, 5, 6, 0}, {0, 5, 6, 5, 0}},
                                         RenumberCase{"Old6_5_7_6", {6, 5, 7, 6}, {5, 6, 7, 5}}));
