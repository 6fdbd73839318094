// The command dispatcher with its workers: each row reaches its worker with the level's points
// and the key state, ids without a row still book their step, and the drawing is marked
// modified after the commands that change entities.
#include "EngineFixture.h"

#include <filesystem>

#include "macro/MacroRecorder.h"

#include "commands/Dispatch.h"
#include "modelling/CTarvCmdExec.h"

namespace {

// A count of -1 means no worker was reached, which sets that apart from a worker reached with an
// empty level, where the count is 0.
struct Call {
    uint16_t id = 0;
    uint32_t arg = 0;
    int count = -1;
    PointRecord first{};
};
Call g_call;

// Reads the first point only when there is one. The result 7 differs from the 1 of a command
// carried out and the 0 of an id without a row, so finding it in ExecuteCommand's result proves
// the worker's value is passed on.
int FakeWorker(CTarvDoc&, uint16_t id, uint32_t arg, PointRecord* points, int count)
{
    g_call = {id, arg, count, count > 0 ? points[0] : PointRecord{}};
    return 7;
}

class DispatchWorkersTest : public EngineTest {
protected:
    // Workers are registered outside the drawing, so one left behind by a failed test would serve
    // the next test as well.
    void TearDown() override
    {
        for (auto kind :
             {CommandWorkerKind::Selection, CommandWorkerKind::Placement, CommandWorkerKind::Edit})
            SetCommandWorker(kind, nullptr);
        doc.recordingOn = 0;
        doc.macroRecordingFile = nullptr;
        EngineTest::TearDown();
    }
    // Puts the points straight into the level instead of clicking them, then keeps the result
    // before EndCommand drops that level.
    int Run(uint16_t id, std::initializer_list<PointRecord> points, uint32_t arg = 0)
    {
        Start(id, StartNoPane);
        for (const PointRecord& p : points)
            doc.AddLevelPoint(p);
        const int result = ExecuteCommand(id, arg, doc);
        EndCommand(0, EndDropLevel, 0, doc);
        return result;
    }
    // Adds a line from x 0 to 10 at height y. A new entity goes to the end, so its index is the
    // count less one.
    int32_t Line(double y)
    {
        const PointRecord p[2] = {P(0, y), P(10, y)};
        doc.AddEntityWithPoints(1, p, 2, {});
        return doc.GetEntityCount() - 1;
    }
};

TEST_F(DispatchWorkersTest, EachRowReachesItsWorkerWithPointsAndKeyState)
{
    struct Case {
        uint16_t id;
        CommandWorkerKind kind;
        uint32_t arg;
        int points;
    } cases[] = {
        {10157, CommandWorkerKind::Selection, 4, 1}, {10158, CommandWorkerKind::Selection, 8, 2},
        {10166, CommandWorkerKind::Placement, 0, 3}, {10127, CommandWorkerKind::Placement, 0, 1},
        {10169, CommandWorkerKind::Edit, 0, 2},      {10175, CommandWorkerKind::Edit, 0, 2},
        {10190, CommandWorkerKind::Edit, 0, 0},      {57635, CommandWorkerKind::Edit, 0, 0},
        {10111, CommandWorkerKind::Edit, 0, 0},      {10133, CommandWorkerKind::Edit, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SetCommandWorker(c.kind, &FakeWorker);
        g_call = {};
        Start(c.id, StartNoPane);
        // The points are (1, 1), (2, 3) and (3, 5), so an x of 1 below can only come from the
        // first one.
        for (int i = 0; i < c.points; ++i)
            doc.AddLevelPoint(P(i + 1, 2 * i + 1));
        EXPECT_EQ(ExecuteCommand(c.id, c.arg, doc), 7);
        EndCommand(0, EndDropLevel, 0, doc);
        EXPECT_EQ(g_call.id, c.id);
        EXPECT_EQ(g_call.arg, c.arg);
        EXPECT_EQ(g_call.count, c.points);
        if (c.points > 0) {
            EXPECT_EQ(g_call.first.x, 1.0);
        }
        // Only the kind under test holds the fake, so an id routed to another kind cannot pass by
        // reaching a fake left from an earlier row.
        SetCommandWorker(c.kind, nullptr);
    }
}

TEST_F(DispatchWorkersTest, IdWithoutARowReturnsZeroYetRecordsAndAges)
{
    const int32_t e = Line(0);
    // Level 0 puts the line in the latest step. The step booked by the command then shows as level
    // 1, although nothing in the drawing changed.
    doc.SetEntityUndoLevel(e, 0);
    const std::string path =
        (std::filesystem::temp_directory_path() / "tarv-workers-record.t3m").string();
    ASSERT_EQ(StartMacroRecordingTo(doc, path), 1);
    EXPECT_EQ(Run(10500, {}), 0);
    EXPECT_EQ(doc.recordingOn, 1); // still recording; the id has no keyword to write
    EXPECT_EQ(doc.GetEntityUndoLevel(e), 1);
    EXPECT_EQ(doc.GetUndoAvailable(), 1);
    EXPECT_FALSE(doc.IsModified());
    // The recording ends before the file is removed, since Windows does not delete a file that is
    // still open.
    StopMacroRecording(doc);
    std::filesystem::remove(path);
}

TEST_F(DispatchWorkersTest, ChangedDrawingsAreModifiedCopiedOnesNot)
{
    struct Case {
        const char* name;
        uint16_t id;
        std::vector<PointRecord> points;
        bool modified;
    } cases[] = {
        {"Copy", 57634, {}, false},
        {"SelectAll", 10133, {}, false},
        {"move", 10169, {P(0, 0), P(5, 5)}, true},
        {"group", 10190, {}, true},
        {"delete", 10111, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty drawing, so the two lines have the indexes 0 and 1 that
        // are used below.
        doc.ResetDrawing();
        const int32_t e = Line(0);
        Line(5);
        // As after a save: nothing of the drawing is the last command's.
        doc.SetEntityUndoLevel(0, -1);
        doc.SetEntityUndoLevel(1, -1);
        CTarvCmdExec(doc).SelectEntity(nullptr, e, 1, 0);
        // Cleared after the setup, so the flag read at the end is the command's own doing.
        doc.SetModifiedFlag(false);
        Start(c.id, StartNoPane);
        for (const PointRecord& p : c.points)
            doc.AddLevelPoint(p);
        EXPECT_EQ(ExecuteCommand(c.id, 0, doc), 1);
        EndCommand(0, EndDropLevel, 0, doc);
        EXPECT_EQ(doc.IsModified(), c.modified);
    }
    // Undo of the delete brings the entity back and marks the drawing again.
    doc.SetModifiedFlag(false);
    // Relies on the delete being the last case of the table: the undo takes back whatever ran
    // last.
    EXPECT_EQ(Run(kCmdUndo, {}), 1);
    EXPECT_EQ(doc.GetEntityCount(), 2);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DispatchWorkersTest, SetGridCenterWithoutAPointTakesTheCursorPoint)
{
    // With no point in the level the command falls back to this one. The later call with (1, 2, 3)
    // shows that an entered point takes precedence.
    views[0].cursorPoint = P(12, 34, 0);
    EXPECT_EQ(Run(10334, {}), 1);
    EXPECT_EQ(doc.gridCenter.x, 12.0);
    EXPECT_EQ(doc.gridCenter.y, 34.0);
    EXPECT_EQ(Run(10334, {P(1, 2, 3)}), 1);
    EXPECT_EQ(doc.gridCenter.z, 3.0);
    EXPECT_EQ(Run(10127, {P(4, 5, 6)}), 1);
    EXPECT_EQ(doc.coordinateOrigin.y, 5.0);
}

} // namespace
