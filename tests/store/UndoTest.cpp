// Undo and redo: the copies, the ages, the command table and the mended failure cases.
#include "commands/CommandEngine.h"
#include "StoreFixture.h"

#include "../support/FakeMessageSink.h"

namespace {

constexpr uint16_t kSelectMove = 10169;

void MarkAll(CTarvDoc& doc)
{
    for (int32_t i = 0; i < doc.GetEntityCount(); ++i) {
        doc.SetEntityFlags(i, 1);
        doc.UpdateMarkedList(i, 1);
    }
}

// Moves every marked entity by dx the way SelectMove does: save, then write the points.
int MoveMarked(CTarvDoc& doc, double dx)
{
    int saved = doc.SaveUndoForCommand(kSelectMove, nullptr, 0);
    for (int32_t i = 0; i < doc.GetEntityCount(); ++i) {
        if (!(doc.GetEntityFlags(i) & 1))
            continue;
        std::vector<PointRecord> run(doc.GetEntityPointCount(i) + 2);
        doc.GetEntityPoints(i, 0, int(run.size()), run.data());
        for (auto& p : run)
            p.x += dx;
        EXPECT_EQ(doc.PutPoints(doc.GetEntityFirstPoint(i), int32_t(run.size()), run.data()), 1);
    }
    BookCommandStep(doc, kSelectMove);
    return saved;
}

double FirstX(const CTarvDoc& doc, int32_t entity)
{
    PointRecord p;
    doc.GetEntityPoint(entity, 0, p);
    return p.x;
}

// C1 draws A, C2 moves A by 100, C3 draws B.
void ThreeCommands(CTarvDoc& doc)
{
    AddLine(doc, {P(0), P(1)});
    BookPointCommandStep(doc, 0);
    doc.SetEntityFlags(0, 1);
    doc.UpdateMarkedList(0, 1);
    ASSERT_EQ(MoveMarked(doc, 100), 1);
    ASSERT_EQ(doc.GetUndoEntityCount(), 1);
    doc.UnmarkEntities(0);
    AddLine(doc, {P(5), P(6)});
    BookPointCommandStep(doc, 1);
}

} // namespace

TEST(Undo, ThreeCommandsThreeUndos)
{
    StoreWatch watch;
    CTarvDoc doc;
    ThreeCommands(doc);
    EXPECT_EQ(doc.GetEntityUndoLevel(0), 2);
    EXPECT_EQ(doc.GetUndoRecordLevel(0), 2);
    EXPECT_EQ(doc.GetEntityUndoLevel(1), 1);

    UndoLastCommand(doc);
    ASSERT_EQ(doc.GetEntityCount(), 1);
    EXPECT_EQ(FirstX(doc, 0), 100);
    EXPECT_EQ(doc.GetEntityUndoLevel(0), 1);
    EXPECT_EQ(doc.GetUndoRecordLevel(0), 1);
    EXPECT_EQ(doc.GetRedoEntityCount(), 1);
    EXPECT_EQ(doc.GetRedoAvailable(), 1);

    UndoLastCommand(doc);
    ASSERT_EQ(doc.GetEntityCount(), 1);
    EXPECT_EQ(FirstX(doc, 0), 0);
    EXPECT_EQ(doc.GetEntityUndoLevel(0), 1);
    EXPECT_EQ(doc.GetEntityRedoMark(0), 1);
    EXPECT_EQ(doc.GetUndoEntityCount(), 0);
    EXPECT_EQ(doc.GetRedoEntityCount(), 1);
    EXPECT_EQ(doc.GetUndoAvailable(), 1);

    UndoLastCommand(doc);
    EXPECT_EQ(doc.GetEntityCount(), 0);
    EXPECT_EQ(doc.GetPointCount(), 0);
    EXPECT_EQ(doc.GetUndoAvailable(), 0);
}

TEST(Undo, RedoAfterTheSecondUndo)
{
    StoreWatch watch;
    CTarvDoc doc;
    ThreeCommands(doc);
    UndoLastCommand(doc);
    UndoLastCommand(doc);
    RedoLastCommand(doc);
    ASSERT_EQ(doc.GetEntityCount(), 1);
    EXPECT_EQ(FirstX(doc, 0), 100);
    EXPECT_EQ(doc.GetEntityUndoLevel(0), 1);
    EXPECT_EQ(doc.GetEntityRedoMark(0), 0);
    ASSERT_EQ(doc.GetUndoEntityCount(), 1);
    EXPECT_EQ(doc.GetUndoRecordLevel(0), 1);
    EXPECT_EQ(doc.GetUndoAvailable(), 1);
    EXPECT_EQ(doc.GetRedoAvailable(), 0);
    // And undo once more takes the move back again.
    UndoLastCommand(doc);
    ASSERT_EQ(doc.GetEntityCount(), 1);
    EXPECT_EQ(FirstX(doc, 0), 0);
}

TEST(Undo, CommandOutsideTheTableSavesAndAgesNothing)
{
    CTarvDoc doc;
    AddLine(doc, {P(0), P(1)});
    BookPointCommandStep(doc, 0);
    doc.SetRedoAvailable(1);
    doc.SetEntityFlags(0, 1);
    EXPECT_EQ(doc.SaveUndoForCommand(10025, nullptr, 0), 1);
    EXPECT_EQ(doc.GetUndoEntityCount(), 0);
    EXPECT_EQ(doc.GetEntityUndoLevel(0), 1);
    EXPECT_EQ(doc.GetRedoAvailable(), 1);
}

// The solid commands pick their solids with the nearest-segment search; until that search is
// built every pick finds nothing and the save is refused without ageing anything.
TEST(Undo, SolidAddWithoutPickedSolidsReturnsZeroAndAgesNothing)
{
    CTarvDoc doc;
    AddLine(doc, {P(0), P(1)});
    AddLine(doc, {P(2), P(3)});
    AddLine(doc, {P(10), P(11)});
    AddLine(doc, {P(12), P(13)});
    BookPointCommandStep(doc, 0);
    // The solids lie elsewhere: the picks find the two lines without one.
    doc.SetEntitySolid(2, 4);
    doc.SetEntitySolid(3, 5);
    PointRecord picks[2] = {P(0), P(2)};
    EXPECT_EQ(doc.SaveUndoForCommand(10103, picks, 2), 0);
    EXPECT_EQ(doc.GetEntityUndoLevel(0), 1);
    EXPECT_EQ(doc.GetUndoEntityCount(), 0);
}

namespace {
// A face (type 31) of the given closed outline; returns its index.
int32_t AddFace(CTarvDoc& doc, std::vector<PointRecord> points)
{
    EXPECT_EQ(doc.AddEntityWithPoints(31, points.data(), int(points.size()), std::string()), 1);
    return doc.GetEntityCount() - 1;
}
} // namespace

// The nearest-segment search (faces and meshes, as the command picks) finds face 0 at P(0)
// and face 1 at P(2).
TEST(Undo, SolidAddOnOneSolidReturnsZeroAndAgesNothing)
{
    CTarvDoc doc;
    AddFace(doc, {P(0), P(1), P(1, 1), P(0)});
    AddFace(doc, {P(2), P(3), P(3, 1), P(2)});
    BookPointCommandStep(doc, 0);
    doc.SetEntitySolid(0, 4);
    doc.SetEntitySolid(1, 4);
    PointRecord picks[2] = {P(0), P(2)};
    EXPECT_EQ(doc.SaveUndoForCommand(10103, picks, 2), 0);
    EXPECT_EQ(doc.GetEntityUndoLevel(0), 1);
    EXPECT_EQ(doc.GetUndoEntityCount(), 0);
    doc.SetEntitySolid(1, 5);
    EXPECT_EQ(doc.SaveUndoForCommand(10103, picks, 2), 1);
    EXPECT_EQ(doc.GetUndoEntityCount(), 2);
}

TEST(Undo, AfterDroppingTheHistoryNothingIsOffered)
{
    CTarvDoc doc;
    ThreeCommands(doc);
    doc.DropUndoHistory();
    EXPECT_EQ(doc.GetUndoAvailable(), 0);
    EXPECT_EQ(doc.GetUndoEntityCount(), 0);
    EXPECT_EQ(doc.GetEntityUndoLevel(0), -1);
    UndoLastCommand(doc);
    EXPECT_EQ(doc.GetEntityCount(), 2);
}

TEST(Undo, SelectMoveOf1100TextEntitiesComesBackWithTheirTexts)
{
    StoreWatch watch;
    CTarvDoc doc;
    for (int i = 0; i < 1100; ++i)
        AddText(doc, "Text " + std::to_string(i), i);
    BookPointCommandStep(doc, 0);
    MarkAll(doc);
    ASSERT_EQ(MoveMarked(doc, 1000), 1);
    EXPECT_EQ(doc.GetUndoEntityCount(), 1100);
    EXPECT_EQ(FirstX(doc, 7), 1007);
    UndoLastCommand(doc);
    ASSERT_EQ(doc.GetEntityCount(), 1100);
    for (int i = 0; i < 1100; ++i) {
        ASSERT_EQ(FirstX(doc, i), i) << i;
        ASSERT_EQ(EntityText(doc, i), "Text " + std::to_string(i)) << i;
    }
    EXPECT_EQ(doc.GetMarkedCount(), 0);
}

TEST(Undo, UndoSetOverflowLeavesTheDrawingAbleToAddAndMove)
{
    StoreWatch watch;
    CTarvDoc doc(SmallPages(4, 64)); // every set holds at most 400 entities
    for (int i = 0; i < 350; ++i)
        AddLine(doc, {P(i), P(i + 1)});
    BookPointCommandStep(doc, 0);
    MarkAll(doc);
    for (int move = 1; move <= 3; ++move) {
        EXPECT_EQ(MoveMarked(doc, 10), 1);
        EXPECT_EQ(doc.GetStoreErrorFlags(), 0);
        EXPECT_EQ(doc.GetUndoEntityCount(), 350);
    }
    EXPECT_EQ(FirstX(doc, 349), 379);
    AddLine(doc, {P(-1), P(-2)});
    EXPECT_EQ(doc.GetEntityCount(), 351);
    PointRecord moved = P(-50);
    EXPECT_EQ(doc.PutPoints(doc.GetEntityFirstPoint(350), 1, &moved), 1);
    EXPECT_EQ(doc.GetStoreErrorFlags(), 0);
}

TEST(Undo, FullUndoSetDropsTheOldestHistoryFirst)
{
    StoreWatch watch;
    CTarvDoc doc(SmallPages(4, 64));
    for (int i = 0; i < 300; ++i)
        AddLine(doc, {P(i), P(i + 1)});
    BookPointCommandStep(doc, 0);
    MarkAll(doc);
    ASSERT_EQ(MoveMarked(doc, 10), 1); // 300 copies
    ASSERT_EQ(MoveMarked(doc, 10), 1); // the first 300 copies make room for these
    EXPECT_EQ(doc.GetUndoEntityCount(), 300);
    UndoLastCommand(doc);
    ASSERT_EQ(doc.GetEntityCount(), 300);
    EXPECT_EQ(FirstX(doc, 0), 10);
    // The first move can no longer be taken back, and nothing is lost trying.
    UndoLastCommand(doc);
    EXPECT_EQ(doc.GetEntityCount(), 300);
    EXPECT_EQ(FirstX(doc, 0), 10);
}

TEST(Undo, RefusedWhenTheDrawingCannotTakeTheCopiesBack)
{
    StoreWatch watch;
    FakeMessageSink sink;
    CTarvDoc doc(SmallPages(4, 16));
    AddLine(doc, {P(0), P(1)});
    BookPointCommandStep(doc, 0);
    doc.SetEntityFlags(0, 1);
    doc.UpdateMarkedList(0, 1);
    ASSERT_EQ(MoveMarked(doc, 100), 1);
    // Poison the drawing: the points are full.
    std::vector<PointRecord> filler(15, P(0));
    while (doc.AppendPoints(filler.data(), 15)) {
    }
    ASSERT_NE(doc.GetStoreErrorFlags(), 0);
    int32_t points = doc.GetPointCount();
    UndoLastCommand(doc);
    EXPECT_EQ(doc.GetEntityCount(), 1);
    EXPECT_EQ(FirstX(doc, 0), 100);
    EXPECT_EQ(doc.GetPointCount(), points);
    EXPECT_EQ(doc.GetUndoEntityCount(), 1);
    EXPECT_EQ(sink.BeepCount(), 1);
}

TEST(Undo, GroupNumbersDoNotLeakOverUndoRedoCycles)
{
    StoreWatch watch;
    CTarvDoc doc;
    AddLine(doc, {P(0), P(1)});
    AddLine(doc, {P(2), P(3)});
    BookPointCommandStep(doc, 0);
    doc.UseGroupId(1);
    doc.SetEntityGroup(0, 1);
    doc.SetEntityGroup(1, 1);
    MarkAll(doc);
    ASSERT_EQ(MoveMarked(doc, 5), 1);
    for (int cycle = 0; cycle < 50; ++cycle) {
        UndoLastCommand(doc);
        RedoLastCommand(doc);
    }
    EXPECT_EQ(doc.GetEntityGroup(0), doc.GetEntityGroup(1));
    EXPECT_NE(doc.GetEntityGroup(0), 0);
    EXPECT_EQ(doc.NewGroupId(), 2);
}

TEST(Undo, MarkedListMatchesTheDrawingAfterUndo)
{
    StoreWatch watch;
    CTarvDoc doc;
    for (int i = 0; i < 5; ++i)
        AddLine(doc, {P(i), P(i + 1)});
    BookPointCommandStep(doc, 0);
    AddLine(doc, {P(9), P(10)});
    AddLine(doc, {P(11), P(12)});
    BookPointCommandStep(doc, 5);
    MarkAll(doc);
    ASSERT_EQ(doc.GetMarkedCount(), 7);
    UndoLastCommand(doc); // takes the last two, which were marked
    ASSERT_EQ(doc.GetEntityCount(), 5);
    EXPECT_EQ(doc.GetMarkedCount(), 5);
    for (int n = 0; n < doc.GetMarkedList().listed; ++n)
        EXPECT_LT(doc.GetMarkedList().entries[n], doc.GetEntityCount());
}

TEST(Undo, TruncateDropsTheTrailingCopiesOfAnAge)
{
    CTarvDoc doc;
    AddText(doc, "a");
    AddText(doc, "b");
    BookPointCommandStep(doc, 0);
    doc.SetEntityFlags(0, 1);
    ASSERT_EQ(doc.SaveUndoForCommand(kSelectMove, nullptr, 0), 1);
    doc.SetEntityFlags(0, 0);
    doc.SetEntityFlags(1, 1);
    ASSERT_EQ(doc.SaveUndoForCommand(kSelectMove, nullptr, 0), 1);
    ASSERT_EQ(doc.GetUndoEntityCount(), 2);
    EXPECT_EQ(doc.GetUndoRecordLevel(0), 2);
    doc.TruncateUndoStore(1);
    EXPECT_EQ(doc.GetUndoEntityCount(), 1);
    EXPECT_EQ(doc.GetUndoPointCount(), 3);
    char buffer[256];
    EntityRecord copy;
    doc.ReadUndoEntity(0, copy);
    ASSERT_EQ(doc.GetUndoString(buffer, copy.stringId), 1);
    EXPECT_STREQ(buffer, "a");
    doc.TruncateUndoStore(2);
    EXPECT_EQ(doc.GetUndoEntityCount(), 0);
    EXPECT_EQ(doc.GetUndoString(buffer, copy.stringId), 0);
}

namespace {

void MarkOnly(CTarvDoc& doc, int32_t first, int32_t end)
{
    doc.UnmarkEntities(0);
    for (int32_t i = first; i < end; ++i) {
        doc.SetEntityFlags(i, 1);
        doc.UpdateMarkedList(i, 1);
    }
}

bool HasLineAt(const CTarvDoc& doc, double x)
{
    for (int32_t i = 0; i < doc.GetEntityCount(); ++i) {
        if (FirstX(doc, i) == x)
            return true;
    }
    return false;
}

} // namespace

TEST(Undo, CopiesReachingDroppedHistoryComeBackUntracked)
{
    StoreWatch watch;
    CTarvDoc doc(SmallPages(2, 64)); // every set holds at most 200 copies
    AddLine(doc, {P(1000), P(1001)}); // A
    for (int i = 0; i < 120; ++i)
        AddLine(doc, {P(i), P(i + 1)});
    BookPointCommandStep(doc, 0);
    MarkOnly(doc, 1, 121);
    ASSERT_EQ(MoveMarked(doc, 10), 1); // C2: 120 copies
    MarkOnly(doc, 0, 1);
    ASSERT_EQ(MoveMarked(doc, 10), 1); // C3: A's copy remembers A from C1
    MarkOnly(doc, 0, 81);
    ASSERT_EQ(MoveMarked(doc, 10), 1); // C4: C2's copies make room
    ASSERT_EQ(doc.GetUndoEntityCount(), 82);

    UndoLastCommand(doc); // C4
    UndoLastCommand(doc); // C3: A is back where C1 drew it
    ASSERT_EQ(doc.GetEntityCount(), 121);
    EXPECT_TRUE(HasLineAt(doc, 1000));
    // C2 cannot be taken back, so nothing older can either: A stays.
    EXPECT_EQ(doc.GetUndoAvailable(), 0);
    for (int undo = 0; undo < 3; ++undo)
        UndoLastCommand(doc);
    EXPECT_EQ(doc.GetEntityCount(), 121);
    EXPECT_TRUE(HasLineAt(doc, 1000));
}

TEST(Undo, RedoTakesOutOnlyWhatTheLastUndoPutBack)
{
    StoreWatch watch;
    CTarvDoc doc;
    AddLine(doc, {P(0), P(1)}); // C1 draws A
    BookPointCommandStep(doc, 0);
    MarkOnly(doc, 0, 1);
    ASSERT_EQ(MoveMarked(doc, 100), 1); // C2 moves A
    UndoLastCommand(doc);                 // A is back at 0 with redo mark 1
    ASSERT_EQ(doc.GetEntityRedoMark(0), 1);
    doc.UnmarkEntities(0);
    AddLine(doc, {P(5), P(6)}); // C3 draws B
    BookPointCommandStep(doc, 1);

    // Nothing to redo after a new command: Redo changes nothing.
    EXPECT_EQ(RedoLastCommand(doc), 0);
    EXPECT_EQ(doc.GetEntityCount(), 2);

    EXPECT_EQ(UndoLastCommand(doc), 1); // takes B out; nothing comes back
    ASSERT_EQ(doc.GetEntityCount(), 1);
    EXPECT_EQ(doc.GetEntityRedoMark(0), 0);
    EXPECT_EQ(RedoLastCommand(doc), 1); // B returns, A stays
    ASSERT_EQ(doc.GetEntityCount(), 2);
    EXPECT_TRUE(HasLineAt(doc, 0));
    EXPECT_TRUE(HasLineAt(doc, 5));
}
