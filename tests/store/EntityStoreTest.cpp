// The entity store: pages and their limit, adding with points and texts, reads and setters.
#include "StoreFixture.h"

#include "store/EntityTypes.h"

// Drives the entity store through CTarvDoc: records go into pages that are added on demand, while
// the points of an entity go into a separate point store, followed by the two corners of its box.
// Most tests add entities, then read back counts, capacities, first point indexes and error flags.
// A page limit that is hit sets a flag that blocks later additions, so the order of calls within
// those tests matters. StoreWatch stands in for the tool windows and the preview setting where a
// test needs them.
TEST(EntityStore, NewDrawingIsEmptyWithFirstPagesAndDefaults)
{
    CTarvDoc doc;
    EXPECT_EQ(doc.GetEntityCount(), 0);
    EXPECT_EQ(doc.GetEntityCapacity(), 4096);
    EXPECT_EQ(doc.GetPointCapacity(), 16384);
    EXPECT_EQ(doc.GetCurrentLayer(), 1);
    EXPECT_EQ(doc.GetUnitsFactor(), 8.0);
    EXPECT_EQ(doc.GetStoreErrorFlags(), 0);
    for (int layer : {0, 1, 255})
        EXPECT_EQ(doc.GetLayerFlags(layer), 6u);
}

// Entity pages are added when a record no longer fits, not when the last slot is taken. After 4096
// records the capacity is still 4096, and record 4096 brings the second page.
TEST(EntityStore, PageBoundaryAt4096)
{
    CTarvDoc doc;
    EntityRecord record;
    record.type = 21; // owns no points
    for (int i = 0; i < 4096; ++i) {
        // The colour equals the index, so a record read from the wrong page or slot shows up at
        // once.
        record.color = uint32_t(i);
        ASSERT_EQ(doc.AddEntity(record, {}, 0), 1);
    }
    EXPECT_EQ(doc.GetEntityCapacity(), 4096);
    record.color = 4096;
    ASSERT_EQ(doc.AddEntity(record, {}, 0), 1);
    EXPECT_EQ(doc.GetEntityCapacity(), 8192);
    EXPECT_EQ(doc.GetEntityColor(4095), 4095u);
    EXPECT_EQ(doc.GetEntityColor(4096), 4096u);
}

TEST(EntityStore, HundredFullPagesRefuseTheNextAndPoisonLaterAdditions)
{
    StoreWatch watch;
    CTarvDoc doc(SmallPages(4, 16));
    EntityRecord record;
    record.type = 21;
    // Four records a page times 100 pages gives 400 records, all of which must fit before the
    // refusal.
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(doc.AddEntity(record, {}, 0), 1) << i;
    EXPECT_EQ(doc.GetEntityCapacity(), 400);
    EXPECT_EQ(doc.AddEntity(record, {}, 0), 0);
    EXPECT_EQ(doc.GetStoreErrorFlags(), kStoreErrorEntities);
    EXPECT_EQ(doc.GetEntityCount(), 400);

    // Every later addition of any kind fails at once.
    PointRecord p = P(1);
    EXPECT_EQ(doc.AppendPoint(p), 0);
    EXPECT_EQ(doc.AddEntityWithPoints(3, &p, 1, "text"), 0);
    EXPECT_EQ(doc.AddMaterial(MaterialRecord()), 0);
    EXPECT_EQ(doc.PutPoints(0, 1, &p), 0);
    EXPECT_EQ(doc.PutEntity(0, record), 0);
    EXPECT_EQ(doc.GetPointCount(), 0);

    // Reads, single-field setters and removal still work.
    EXPECT_EQ(doc.SetEntityColor(7, 0x020000ffu), 1);
    EXPECT_EQ(doc.GetEntityColor(7), 0x020000ffu);
    // The first and last records go, leaving 398. The old entity 7 moves down to index 6 and must
    // bring its colour along.
    doc.SetEntityFlags(0, 0x81);
    doc.SetEntityFlags(399, 0x81);
    doc.RemoveFlaggedEntities(0x81, 1);
    EXPECT_EQ(doc.GetEntityCount(), 398);
    EXPECT_EQ(doc.GetEntityColor(6), 0x020000ffu);
}

TEST(EntityStore, RealCapacityIs409600Entities)
{
    CTarvDoc doc;
    EntityRecord record;
    record.type = 21;
    // 100 pages of 4096 records give 409600, the limit with the default page sizes.
    for (int i = 0; i < 409600; ++i)
        ASSERT_EQ(doc.AddEntity(record, {}, 0), 1);
    EXPECT_EQ(doc.AddEntity(record, {}, 0), 0);
    EXPECT_EQ(doc.GetStoreErrorFlags(), kStoreErrorEntities);
}

TEST(EntityStore, PutEntityAtCapacityAddsOnePageWithoutCounting)
{
    CTarvDoc doc(SmallPages(4, 16));
    EntityRecord record;
    record.color = 42;
    // Index 4 is the first one past the page of four, so a second page is added and the capacity
    // becomes 8. The count stays 0 because putting a record writes a slot without adding an
    // entity.
    EXPECT_EQ(doc.PutEntity(4, record), 1);
    EXPECT_EQ(doc.GetEntityCapacity(), 8);
    EXPECT_EQ(doc.GetEntityCount(), 0);
    EXPECT_EQ(doc.GetEntityColor(4), 42u);
    // More than one page beyond the store is refused rather than written past the pages.
    EXPECT_EQ(doc.PutEntity(100, record), 0);
}

TEST(EntityStore, AddEntityWithPointsTakesTheCurrentSettingsAndAppendsTheBox)
{
    CTarvDoc doc;
    doc.SetCurrentLayer(7);
    int32_t e = AddLine(doc, {P(1, 5, -2), P(-3, 2, 4)});
    EntityRecord record;
    doc.GetEntity(e, record);
    EXPECT_EQ(record.type, 1);
    EXPECT_EQ(record.firstPoint, 0);
    EXPECT_EQ(record.pointCount, 2);
    EXPECT_EQ(record.layer, 7);
    EXPECT_EQ(record.color, 0x02000000u);
    EXPECT_EQ(record.smooth, 1);
    EXPECT_EQ(record.material, doc.GetCurrentMaterial());
    EXPECT_EQ(record.smoothGroupFirst, -1);
    // Two points of the line plus two box corners are stored, although pointCount above is 2. Code
    // that steps over a run has to skip pointCount + 2 points.
    EXPECT_EQ(doc.GetPointCount(), 4);
    PointRecord min, max;
    ASSERT_EQ(doc.GetEntityBox(e, min, max), 1);
    // Each axis is taken on its own, so the minimum (-3, 2, -2) mixes coordinates of both points
    // and is not itself a point of the line.
    EXPECT_EQ(min.x, -3); EXPECT_EQ(min.y, 2); EXPECT_EQ(min.z, -2);
    EXPECT_EQ(max.x, 1); EXPECT_EQ(max.y, 5); EXPECT_EQ(max.z, 4);
    // Bit 0 marks the layer as in use, and adding the entity sets it.
    EXPECT_EQ(doc.GetLayerFlags(7) & 1u, 1u);
}

TEST(EntityStore, PlaneGetsItsClosingPointOnlyWhenNeeded)
{
    CTarvDoc doc;
    std::vector<PointRecord> open = {P(0), P(1), P(1, 1)};
    ASSERT_EQ(doc.AddEntityWithPoints(31, open.data(), 3, {}), 1);
    // The last point differs from the first, so a copy of the first is added and three points
    // become four.
    EXPECT_EQ(doc.GetEntityPointCount(0), 4);
    PointRecord last;
    doc.GetEntityPoint(0, 3, last);
    EXPECT_EQ(last.x, 0.0);
    EXPECT_EQ(last.y, 0.0);
    std::vector<PointRecord> closed = {P(0), P(1), P(1, 1), P(0)};
    ASSERT_EQ(doc.AddEntityWithPoints(31, closed.data(), 4, {}), 1);
    EXPECT_EQ(doc.GetEntityPointCount(1), 4);
    // The first plane takes points 0 to 5, four of its own and two for the box, so the second
    // starts at 6. The second is closed already, gains no point and ends the store at 12.
    EXPECT_EQ(doc.GetEntityFirstPoint(1), 6);
    EXPECT_EQ(doc.GetPointCount(), 12);
}

TEST(EntityStore, MeshHeaderOwnsNoPoints)
{
    CTarvDoc doc;
    // A type 32 entity takes a count without any points, so a null pointer is accepted here. The
    // count is stored, the first point is -1 and no box is appended.
    ASSERT_EQ(doc.AddEntityWithPoints(32, nullptr, 3, {}), 1);
    EXPECT_EQ(doc.GetEntityFirstPoint(0), -1);
    EXPECT_EQ(doc.GetEntityPointCount(0), 3);
    EXPECT_EQ(doc.GetPointCount(), 0);
    PointRecord min, max;
    EXPECT_EQ(doc.GetEntityBox(0, min, max), 0);
    // The vector starts with one point so that the test sees it emptied, not just left alone.
    std::vector<PointRecord> points = {P(9)};
    EntityRecord record;
    doc.GetEntityWithPoints(0, record, points);
    EXPECT_TRUE(points.empty());
}

TEST(EntityStore, MoreThan255PointsAreRefusedNotWrapped)
{
    CTarvDoc doc;
    std::vector<PointRecord> many(256, P(1));
    for (int i = 0; i < 256; ++i)
        many[i].x = i;
    // The count may not pass 255. The refusal must come before anything is stored, hence the two
    // zero counts below.
    EXPECT_EQ(doc.AddEntityWithPoints(1, many.data(), 256, {}), 0);
    EXPECT_EQ(doc.AddEntityRecord(EntityRecord{}, {}, many.data(), 256, 0), 0);
    EXPECT_EQ(doc.GetEntityCount(), 0);
    EXPECT_EQ(doc.GetPointCount(), 0);
    // A plane of 255 points that needs its closing point would have 256.
    std::vector<PointRecord> plane(many.begin(), many.begin() + 255);
    EXPECT_EQ(doc.AddEntityWithPoints(31, plane.data(), 255, {}), 0);
    ASSERT_EQ(doc.AddEntityWithPoints(1, many.data(), 255, {}), 1);
    EXPECT_EQ(doc.GetEntityPointCount(0), 255);
    EXPECT_EQ(doc.SetEntityPointCount(0, 300), 0);
    EXPECT_EQ(doc.GetEntityPointCount(0), 255);
}

TEST(EntityStore, AddEntityWithPointsRollsBackWhenTheBoxAppendFails)
{
    // 500 point pages of 16: 8000 points. Fill to just before the limit, then add a line
    // whose points fit but whose box does not.
    CTarvDoc doc(SmallPages(4096, 16));
    // The filler goes in by hundreds with a last batch of 90, leaving the store 10 points below
    // its 8000 limit.
    std::vector<PointRecord> filler(7990, P(0));
    for (int i = 0; i < 7990; i += 100)
        ASSERT_EQ(doc.AppendPoints(filler.data() + i, std::min(100, 7990 - i)), 1);
    ASSERT_EQ(doc.GetPointCount(), 7990);
    int32_t entitiesBefore = doc.GetEntityCount();
    std::vector<PointRecord> line(8, P(1));
    // The eight points end at 7998, but the two box corners would bring the count to 8000, which
    // needs a page 501. The points already appended have to be taken back, or they would stay
    // behind without an owner.
    EXPECT_EQ(doc.AddEntityWithPoints(1, line.data(), 8, {}), 0);
    EXPECT_EQ(doc.GetStoreErrorFlags(), kStoreErrorPoints);
    EXPECT_EQ(doc.GetPointCount(), 7990);
    EXPECT_EQ(doc.GetEntityCount(), entitiesBefore);
    // One point and its box would fit (7993), yet the error flag set by the failed append now
    // refuses the addition.
    EXPECT_EQ(doc.AddEntityWithPoints(1, line.data(), 1, {}), 0);
}

TEST(EntityStore, TextsOfTextTypesOnlyAndGetEntityWithPointsSizedToTheEntity)
{
    CTarvDoc doc;
    int32_t text = AddText(doc, "Hallo Welt");
    EXPECT_EQ(doc.GetEntityStringId(text), 1);
    EXPECT_EQ(EntityText(doc, text), "Hallo Welt");
    PointRecord p = P(1);
    ASSERT_EQ(doc.AddEntityWithPoints(1, &p, 1, "ignored"), 1);
    // Type 1 carries no text, so the string passed in is dropped and the id stays 0.
    EXPECT_EQ(doc.GetEntityStringId(1), 0);

    std::vector<PointRecord> many(240, P(2));
    ASSERT_EQ(doc.AddEntityWithPoints(3, many.data(), 240, "abcdef"), 1);
    EntityRecord record;
    std::vector<PointRecord> points;
    char buffer[16] = {'#', '#', '#'};
    // The length works both ways: it goes in as the most characters wanted and comes back as the
    // number copied. Here 3 cuts "abcdef" to "abc".
    int length = 3;
    doc.GetEntityWithPoints(2, record, points, buffer, &length);
    EXPECT_EQ(points.size(), 240u);
    EXPECT_EQ(length, 3);
    EXPECT_STREQ(buffer, "abc");
    length = 10;
    // For an entity without text the length comes back as 0 and the buffer as an empty string, so
    // no text of the previous read is left over.
    doc.GetEntityWithPoints(1, record, points, buffer, &length);
    EXPECT_EQ(length, 0);
    EXPECT_STREQ(buffer, "");
}

TEST(EntityStore, PreviewFlagLeavesLayerBitsAlone)
{
    StoreWatch watch;
    CTarvDoc doc;
    watch.SetPreview(true);
    AddLine(doc, {P(0), P(1)});
    EXPECT_EQ(doc.GetLayerFlags(1), 6u);
    EXPECT_EQ(watch.layerRepaints, 0);
    watch.SetPreview(false);
    AddLine(doc, {P(0), P(1)});
    AddLine(doc, {P(0), P(1)});
    EXPECT_EQ(doc.GetLayerFlags(1), 7u);
    // The second line finds bit 0 of the layer already set, so the layer window is repainted once,
    // not twice.
    EXPECT_EQ(watch.layerRepaints, 1);
}

TEST(EntityStore, SetMarkedSmoothOnlyTouchesMarkedEntities)
{
    CTarvDoc doc;
    AddLine(doc, {P(0), P(1)});
    AddLine(doc, {P(0), P(1)});
    // Bit 0 of the state flags is what marks an entity. New entities start with smooth 1, so
    // entity 0 shows that it was passed over.
    doc.SetEntityFlags(1, 1);
    doc.SetMarkedSmooth(0);
    EXPECT_EQ(doc.GetEntitySmooth(0), 1);
    EXPECT_EQ(doc.GetEntitySmooth(1), 0);
}

TEST(EntityTypes, Predicates)
{
    for (uint16_t t : {3, 15, 17, 22, 26, 40, 74, 81, 90, 103})
        EXPECT_EQ(EntityTypeHasText(t), 1) << t;
    for (uint16_t t : {1, 16, 73, 82, 104})
        EXPECT_EQ(EntityTypeHasText(t), 0) << t;
    EXPECT_EQ(EntityTypeHasPoints(32), 0);
    EXPECT_EQ(EntityTypeHasPoints(160), 0);
    EXPECT_EQ(EntityTypeHasPoints(21), 0);
    EXPECT_EQ(EntityTypeHasPoints(33), 1);
    EXPECT_EQ(EntityTypeIsTextLike(75), 1);
    // Type 17 carries a text but is not text-like, so neither of the two predicates can replace
    // the other.
    EXPECT_EQ(EntityTypeIsTextLike(17), 0);
    EXPECT_EQ(EntityTypeIsGeometry(33), 1);
    EXPECT_EQ(EntityTypeIsGeometry(3), 0);
}
