// The two dispatchers: what a point step adds and books, a failing builder, ids that are no
// command, the ageing after commands without points, Undo and Redo.
#include "EngineFixture.h"

#include <filesystem>
#include <fstream>

#include "commands/Dispatch.h"
#include "macro/MacroRecorder.h"
#include "platform/CommandRouting.h"

namespace {

// Drives commands through ExecutePointCommand, ExecuteCommand and the document's message handlers,
// then checks the entities, undo levels and undo or redo state they leave. Level starts a command
// without a pane and enters its points, after which the test runs the step itself; the undo test
// goes through clicks and the Enter key instead. Builders set with SetPointBuilder stay in place
// after a call, so a test that swaps one has to take it out again.
class DispatchTest : public EngineTest {
protected:
    void TearDown() override
    {
        SetPointBuilder(PointBuilderKind::BuildArrow, nullptr);
        EngineTest::TearDown();
    }
    void Level(uint16_t id, std::initializer_list<PointRecord> points)
    {
        Start(id, StartNoPane);
        for (const PointRecord& p : points)
            doc.AddLevelPoint(p);
    }
};

TEST_F(DispatchTest, LineStepAddsOnePolylineAndBooksTheAges)
{
    const PointRecord old[2] = {P(0, 0), P(0, 9)};
    doc.AddEntityWithPoints(1, old, 2, {});
    // The old entity starts at level 1, so ageing shows as 2 below, while the entity just added
    // gets level 1.
    doc.SetEntityUndoLevel(0, 1);
    Level(kCmdLine, {P(1, 2, 3), P(4, 5, 6)});
    ASSERT_EQ(ExecutePointCommand(kCmdLine, doc), 1);
    ASSERT_EQ(doc.GetEntityCount(), 2);
    EXPECT_EQ(doc.GetEntityType(1), 1);
    EXPECT_EQ(doc.GetEntityPointCount(1), 2);
    EXPECT_EQ(doc.GetPointCount(), 8); // two points and two box corners each
    PointRecord second;
    doc.GetEntityPoint(1, 1, second);
    EXPECT_EQ(second.x, 4.0);
    EXPECT_EQ(second.z, 6.0);
    EXPECT_EQ(doc.GetEntityUndoLevel(0), 2);
    EXPECT_EQ(doc.GetEntityUndoLevel(1), 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetUndoAvailable(), 1);
    EXPECT_EQ(doc.GetRedoAvailable(), 0);
}

// Fails on purpose after it has added an entity and a string, so the dispatcher has something to
// roll back.
int HalfwayBuilder(CTarvDoc& doc, CTarvView*, uint16_t, PointRecord* points, int count)
{
    doc.AddEntityWithPoints(1, points, count, {});
    doc.AddString("left behind");
    return 0;
}

TEST_F(DispatchTest, BuilderThatFailsHalfWayLeavesTheCountsAsTheyWere)
{
    const PointRecord old[2] = {P(0, 0), P(0, 9)};
    doc.AddEntityWithPoints(1, old, 2, {});
    // Paste has no builder of its own here: the stand-in fails after adding.
    SetPointBuilder(PointBuilderKind::Paste, &HalfwayBuilder);
    Level(57637, {P(0, 0), P(10, 10)});
    EXPECT_EQ(ExecutePointCommand(57637, doc), 0);
    // Taken out before the checks, since TearDown does not reset this kind and later tests would
    // run into the failing builder.
    SetPointBuilder(PointBuilderKind::Paste, nullptr);
    EXPECT_EQ(doc.GetEntityCount(), 1);
    // Four is the old line alone: two points and two box corners. A failed step must also leave
    // the modified flag off and the old entity at level 0, so it does not age anything.
    EXPECT_EQ(doc.GetPointCount(), 4);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetEntityUndoLevel(0), 0);
}

TEST_F(DispatchTest, CommandsWithoutABuilderFailCleanly)
{
    struct Case {
        uint16_t id;
        int result;
        int32_t entities;
    } cases[] = {
        {10017, 1, 1}, // Arrow: its own builder
        {10500, 0, 0}, // no row, no builder: never an entity of type 10500
        {300, 0, 0},   // above the entity types
        {1, 1, 1},     // Sketch ends with entity type 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Both counts go back to zero for each row, so the expected entity count is the row's own
        // result and not a running total.
        doc.SetEntityCount(0);
        doc.SetPointCount(0);
        Level(c.id, {P(0, 0), P(3, 4)});
        EXPECT_EQ(ExecutePointCommand(c.id, doc), c.result);
        EXPECT_EQ(doc.GetEntityCount(), c.entities);
        if (c.entities) {
            // Arrow adds type 24 and not its command id; the other row that succeeds adds type 1.
            EXPECT_EQ(doc.GetEntityType(0), c.id == 10017 ? 24 : 1);
        }
    }
}

TEST_F(DispatchTest, RecordingWritesTheCommandWhetherItSucceededOrNot)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / "tarv-dispatch-record.t3m").string();
    // The setting is shared by the application, so it is put back to 1 once the recording has
    // stopped.
    GetTarvApp().RecordParameters = 0;
    ASSERT_EQ(StartMacroRecordingTo(doc, path), 1);
    Level(10029, {P(0, 0), P(1, 1)});
    ExecutePointCommand(10029, doc);
    Level(kCmdLine, {P(0, 0), P(1, 1)});
    ExecutePointCommand(kCmdLine, doc);
    ExecuteCommand(10500, 0, doc); // no keyword: no section
    // The recording has to be stopped before the file is read back.
    ASSERT_EQ(StopMacroRecording(doc), 1);
    GetTarvApp().RecordParameters = 1;
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> keywords;
    // The first '>' may stand at the very start of the text, later ones count only after a line
    // break. So the step to the keyword is 1 for the first match and 2 for "\n>"; from ">Box" the
    // name runs to the end of its line.
    for (std::size_t at = text.find('>'); at != std::string::npos; at = text.find("\n>", at)) {
        at += text[at] == '>' ? 1 : 2;
        keywords.push_back(text.substr(at, text.find('\n', at) - at));
    }
    // The exact list also proves the order and that 10500 left no entry.
    EXPECT_EQ(keywords, (std::vector<std::string>{"Box", "Line"}));
    std::filesystem::remove(path);
}

TEST_F(DispatchTest, CommandWithoutARowReturnsZeroAndStillAges)
{
    const PointRecord line[2] = {P(0, 0), P(1, 0)};
    doc.AddEntityWithPoints(1, line, 2, {});
    doc.AddEntityWithPoints(1, line, 2, {});
    // Level -1 must stay as it is: ageing raises entity 0 from 0 to 1 but may not lift this one to
    // 0.
    doc.SetEntityUndoLevel(1, -1);
    EXPECT_EQ(ExecuteCommand(10500, 0, doc), 0);
    EXPECT_EQ(doc.GetEntityUndoLevel(0), 1);
    EXPECT_EQ(doc.GetEntityUndoLevel(1), -1);
    EXPECT_EQ(doc.GetUndoAvailable(), 1);
}

TEST_F(DispatchTest, UndoAndRedoThroughTheDocumentHandlers)
{
    Start(kCmdLine, StartCompletesRunning);
    Click(P(0, 0));
    Click(P(20, 10));
    doc.OnEnterKey();
    ASSERT_EQ(doc.GetEntityCount(), 1);

    // A new CCmdUI for each query, so the enabled state of Undo cannot pass for that of Redo.
    CCmdUI ui;
    ui.id = kCmdUndo;
    ASSERT_TRUE(doc.OnUpdateCmdMsg(ui));
    EXPECT_TRUE(ui.enabled);
    ASSERT_TRUE(doc.OnCmdMsg(kCmdUndo, 0));
    EXPECT_EQ(doc.GetEntityCount(), 0);
    // Undo must not remain as the running command, nor leave the line command active.
    EXPECT_EQ(doc.GetRunningCommand(), 0);
    ui = CCmdUI();
    ui.id = kCmdRedo;
    doc.OnUpdateCmdMsg(ui);
    EXPECT_TRUE(ui.enabled);

    ASSERT_TRUE(doc.OnCmdMsg(kCmdRedo, 0));
    ASSERT_EQ(doc.GetEntityCount(), 1);
    PointRecord end;
    doc.GetEntityPoint(0, 1, end);
    EXPECT_EQ(end.x, 20.0);
    EXPECT_EQ(end.y, 10.0);
    // The line comes back with its flags clear, besides having its old end point.
    EXPECT_EQ(doc.GetEntityFlags(0), 0);
}

TEST_F(DispatchTest, UndoDoesNotMakeUndoAvailableAgain)
{
    doc.SetUndoAvailable(0);
    ExecuteCommand(kCmdUndo, 0, doc);
    EXPECT_EQ(doc.GetUndoAvailable(), 0);
    // The counterpart: an ordinary command run the same way does set the flag, so the zero above
    // is special to Undo.
    ExecuteCommand(10373, 0, doc);
    EXPECT_EQ(doc.GetUndoAvailable(), 1);
}

TEST_F(DispatchTest, DocumentMapHoldsItsCommands)
{
    for (uint16_t id : {kCmdLine, kCmdEnter, kCmdEscape, kCmdUndo, kCmdRedo, kCmdSnapGrid})
        EXPECT_TRUE(doc.HasCommandHandler(id)) << id;
    EXPECT_TRUE(doc.HasCommandHandler(10110)); // Text2D
    EXPECT_FALSE(doc.HasCommandHandler(10500));
    // An id without a handler is reported as not handled, so the caller can tell it from a command
    // that ran.
    EXPECT_FALSE(doc.OnCmdMsg(10500, 0));
    ASSERT_TRUE(doc.OnCmdMsg(kCmdLine, 0));
    EXPECT_EQ(doc.GetRunningCommand(), kCmdLine);

    // SnapGrid flips the cursor grid and checks its menu item while it is on.
    for (int16_t on : {1, 0}) {
        ASSERT_TRUE(doc.OnCmdMsg(kCmdSnapGrid, 0));
        EXPECT_EQ(doc.cursorGridOn, on);
        CCmdUI ui;
        ui.id = kCmdSnapGrid;
        ASSERT_TRUE(doc.OnUpdateCmdMsg(ui));
        EXPECT_EQ(ui.checked, on != 0);
    }
    EXPECT_EQ(doc.GetRunningCommand(), kCmdLine); // no command is started
}

} // namespace
