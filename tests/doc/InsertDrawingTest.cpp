// Load Selection: the dialog's check box, the anchors of the file, merging at entered points.
#include "doc/DocTestSupport.h"

#include "commands/CommandEngine.h"
#include "doc/AppStartup.h"
#include "modelling/CTarvCmdSave.h"

namespace {

class InsertDrawingTest : public DocFixture {
protected:
    // A drawing of one line from (1, 1, 0) to (3, 1, 0) in the format the name asks for.
    std::string SourceFile(const std::string& name, bool withReference = false)
    {
        // Builds the file through a throwaway document and the real writers. With withReference
        // the file also carries the reference point (2, 1, 0), the middle of the line, which a
        // selection load can use as its base point.
        CTarvDoc source;
        EntityRecord record;
        record.type = 1;
        // Bit 0 of the state is the mark that the tests later read back with GetEntityFlags. The
        // line has to be marked for a marked-only save to include it, and RebuildMarkedList brings
        // the document's list in line with the record.
        record.state = 1;
        const PointRecord line[2] = {{1, 1, 0, 1}, {3, 1, 0, 1}};
        source.AddEntityRecord(record, "", line, 2, 0);
        source.RebuildMarkedList();
        CTarvApp& app = GetTarvApp();
        // The setting belongs to the application and outlives this document, so it is put back
        // after writing. Otherwise later saves in the same test would also be limited to marked
        // entities.
        const std::int16_t markedOnly = app.SaveMarkedOnly;
        if (withReference) {
            const PointRecord ref{2, 1, 0, 1};
            source.SetReferencePoints(&ref, 1);
            app.SaveMarkedOnly = 1;
        }
        const std::string path = PathOf(name);
        if (HasExtension(path, "tv3"))
            WriteText(path, WriteAsciiDrawing(source, false).value());
        else {
            const std::vector<std::uint8_t> bytes = WriteBinaryDrawing(source, false).value();
            WriteText(path, std::string(bytes.begin(), bytes.end()));
        }
        app.SaveMarkedOnly = markedOnly;
        return path;
    }
    // The line the drawing got last.
    static std::vector<PointRecord> LastLine(const CTarvDoc& doc)
    {
        // Reads the entity with the highest index, so the drawing must hold at least one. The
        // point list is cut to two, leaving the ends of the line whatever else the call delivers.
        EntityRecord record;
        std::vector<PointRecord> points;
        doc.GetEntityWithPoints(doc.GetEntityCount() - 1, record, points);
        points.resize(2);
        return points;
    }
};

// Runs both file formats through both states of the check box, from the dialog to the placed line.
// The command number shows the choice: 10185 loads as a selection, 10043 merges.
TEST_F(InsertDrawingTest, TheCheckBoxChoosesSelectLoadOverMerge)
{
    for (const char* name : {"part.tw3", "part.tv3"}) {
        for (bool selection : {false, true}) {
            SCOPED_TRACE(std::string(name) + (selection ? " as selection" : " merged"));
            CTarvDoc* doc = docTemplate.OpenDocumentFile(nullptr, true);
            // The scripted dialog keeps adding to its request list across rounds, so it is emptied
            // for the count of one below to hold.
            dialogs.requests.clear();
            dialogs.answer = SourceFile(name);
            dialogs.checkBox = selection;
            doc->OnInsertDrawing();
            ASSERT_EQ(dialogs.requests.size(), 1u);
            EXPECT_EQ(dialogs.requests[0].checkBoxText, "Load Selection");
            EXPECT_EQ(GetTarvApp().LoadAsSelection, selection ? 1 : 0);
            EXPECT_EQ(doc->GetRunningCommand(), selection ? 10185 : 10043);
            // The chosen path travels to the later point command through this application-wide
            // text, not through the document.
            EXPECT_EQ(GetTarvApp().Text2DText, dialogs.answer);
            // The anchors moved so that the box's minimum is the origin.
            const InsertAnchors& anchors = doc->insertAnchors;
            // The source line runs from x = 1 to x = 3 at y = 1. Moving the box's minimum to the
            // origin subtracts 1 from both axes, which leaves a box from 0 to 2 in x and anchors
            // at y = 0.
            EXPECT_EQ(anchors.boxMin.x, 0.0);
            EXPECT_NEAR(anchors.boxMax.x, 2.0, 1e-9);
            ASSERT_EQ(anchors.count, 3);
            EXPECT_NEAR(anchors.points[1].x, 2.0, 1e-9);
            EXPECT_EQ(anchors.points[0].y, 0.0);

            // One point ends the command: the drawing lands with its corner there.
            const PointRecord at{10, 20, 0, 1};
            // The point has to be stored in the document first, because ExecutePointCommand is
            // given only the command number and the document.
            doc->AddLevelPoint(at);
            ExecutePointCommand(doc->GetRunningCommand(), *doc);
            ASSERT_EQ(doc->GetEntityCount(), 1);
            const std::vector<PointRecord> line = LastLine(*doc);
            // The width of 2 is kept, so a corner at (10, 20) puts the ends at (10, 20) and (12,
            // 20).
            EXPECT_NEAR(line[0].x, 10.0, 1e-4);
            EXPECT_NEAR(line[1].x, 12.0, 1e-4);
            EXPECT_NEAR(line[1].y, 20.0, 1e-4);
            // The source line was stored with its mark set, so a merge has to clear the mark while
            // a selection load leaves the line marked.
            EXPECT_EQ(doc->GetEntityFlags(0) & 1, selection ? 1 : 0);
            EXPECT_TRUE(doc->IsModified());
            docTemplate.CloseAllDocuments();
        }
    }
    // The fixture restores only the precision and marked-only settings, so this one is reset here
    // to keep it from reaching later tests.
    GetTarvApp().LoadAsSelection = 0;
}

// Calls the merge directly, without dialog or stored points. In the two-point rows the points are
// 4 apart and the box is 2 wide, so the scale is 2; the direction from (0, 0) to (0, 4) turns the
// line a quarter turn, and its far end goes from (2, 0) to (0, 4).
TEST_F(InsertDrawingTest, MergeAtOneAndTwoPoints)
{
    struct Row {
        const char* name;
        std::vector<PointRecord> at;
        PointRecord first, second;
    } rows[] = {
        // One point: the box corner moves there, unscaled.
        {"one.tw3", {{5, 5, 0, 1}}, {5, 5, 0, 1}, {7, 5, 0, 1}},
        {"one.tv3", {{5, 5, 0, 1}}, {5, 5, 0, 1}, {7, 5, 0, 1}},
        // Two points: scaled by their distance over the box width, turned their way.
        {"two.tw3", {{0, 0, 0, 1}, {0, 4, 0, 1}}, {0, 0, 0, 1}, {0, 4, 0, 1}},
        {"two.tv3", {{0, 0, 0, 1}, {0, 4, 0, 1}}, {0, 0, 0, 1}, {0, 4, 0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTarvDoc* doc = docTemplate.OpenDocumentFile(nullptr, true);
        // MergeDrawingFile takes no path argument; it works on the current text, which must be set
        // before the call.
        GetTarvApp().SetCurrentText(SourceFile(row.name));
        doc->SetRunningCommand(10043);
        ASSERT_EQ(CTarvCmdSave(*doc).MergeDrawingFile(10043, row.at.data(), int(row.at.size())), 1);
        ASSERT_EQ(doc->GetEntityCount(), 1);
        const std::vector<PointRecord> line = LastLine(*doc);
        EXPECT_NEAR(line[0].x, row.first.x, 1e-4);
        EXPECT_NEAR(line[0].y, row.first.y, 1e-4);
        EXPECT_NEAR(line[1].x, row.second.x, 1e-4);
        EXPECT_NEAR(line[1].y, row.second.y, 1e-4);
        EXPECT_EQ(doc->GetEntityFlags(0) & 1, 0);
        docTemplate.CloseAllDocuments();
    }
}

TEST_F(InsertDrawingTest, SelectLoadReplacesTheSelectionAndTakesReferencePoints)
{
    for (const char* name : {"sel.tw3", "sel.tv3"}) {
        SCOPED_TRACE(name);
        CTarvDoc* doc = docTemplate.OpenDocumentFile(nullptr, true);
        EntityRecord record;
        // An already marked line gives the load a selection to replace. It keeps index 0, and the
        // loaded line becomes index 1.
        record.type = 1;
        record.state = 1;
        const PointRecord old[2] = {{0, 0, 0, 1}, {1, 0, 0, 1}};
        doc->AddEntityRecord(record, "", old, 2, 0);
        doc->RebuildMarkedList();
        GetTarvApp().SetCurrentText(SourceFile(name, true));
        doc->SetRunningCommand(10185);
        const PointRecord at{10, 10, 0, 1};
        ASSERT_EQ(CTarvCmdSave(*doc).MergeDrawingFile(10185, &at, 1), 1);
        ASSERT_EQ(doc->GetEntityCount(), 2);
        EXPECT_EQ(doc->GetEntityFlags(0) & 1, 0); // marked before: unmarked now
        EXPECT_EQ(doc->GetEntityFlags(1) & 1, 1);
        EXPECT_EQ(doc->GetMarkedCount(), 1);
        // The file's reference point (2, 1, 0) lands on the entered point.
        const std::vector<PointRecord> line = LastLine(*doc);
        // Moving (2, 1) onto (10, 10) shifts everything by (8, 9), so the ends (1, 1) and (3, 1)
        // arrive at (9, 10) and (11, 10). Had the box corner been used instead, the line would
        // start at x = 10.
        EXPECT_NEAR(line[0].x, 9.0, 1e-4);
        EXPECT_NEAR(line[1].x, 11.0, 1e-4);
        EXPECT_NEAR(line[0].y, 10.0, 1e-4);
        // The drawing takes over the file's reference point in its moved position, 2 + 8 = 10, not
        // as stored in the file.
        ASSERT_EQ(doc->GetReferencePoints().count, 1);
        EXPECT_EQ(doc->GetReferencePoints().points[0].x, 10.0);
        docTemplate.CloseAllDocuments();
    }
    // A file that holds nothing leaves no reference points; a missing one fails.
    CTarvDoc* doc = docTemplate.OpenDocumentFile(nullptr, true);
    // An empty drawing still makes a valid file, so the load returns 1 even though it adds
    // nothing. It gets a fresh document, and the missing file after it returns 0.
    CTarvDoc empty;
    WriteText(PathOf("empty.tv3"), WriteAsciiDrawing(empty, false).value());
    GetTarvApp().SetCurrentText(PathOf("empty.tv3"));
    doc->SetRunningCommand(10185);
    const PointRecord at{10, 10, 0, 1};
    EXPECT_EQ(CTarvCmdSave(*doc).MergeDrawingFile(10185, &at, 1), 1);
    EXPECT_EQ(doc->GetReferencePoints().count, 0);
    GetTarvApp().SetCurrentText(PathOf("gone.tw3"));
    EXPECT_EQ(CTarvCmdSave(*doc).MergeDrawingFile(10043, &at, 1), 0);
}

// Neither a file with unknown content nor a cancelled dialog may start a command. The running
// command is noted beforehand, so the test does not depend on its initial value.
TEST_F(InsertDrawingTest, AnUnreadableFileChangesNothing)
{
    CTarvDoc* doc = docTemplate.OpenDocumentFile(nullptr, true);
    const std::uint16_t running = doc->GetRunningCommand();
    WriteText(PathOf("foreign.tw3"), "something else");
    dialogs.answer = PathOf("foreign.tw3");
    doc->OnInsertDrawing();
    EXPECT_EQ(doc->GetRunningCommand(), running);
    dialogs.answer.clear(); // cancelled
    doc->OnInsertDrawing();
    EXPECT_EQ(doc->GetRunningCommand(), running);
    EXPECT_EQ(doc->GetEntityCount(), 0);
}

} // namespace

namespace {

// Undo through the menu's way: its update rule, then the command itself.
bool UndoEnabled(CTarvDoc& doc, CTarvDocTemplate& docTemplate)
{
    // Asks through the view of the document's first frame, so the document must have been opened
    // by this template and still have a frame.
    return QueryDocumentCommand(&docTemplate.GetFrames(doc).front()->GetView(), 57643).enabled;
}
void RunUndo(CTarvDoc& doc, CTarvDocTemplate& docTemplate)
{
    // Sends the command without asking the update rule, which lets a test run Undo even while it
    // is greyed.
    RouteDocumentCommand(&docTemplate.GetFrames(doc).front()->GetView(), 57643, 0);
}

TEST_F(InsertDrawingTest, AnOpenedDrawingHasNothingToUndoAndAMergeTakesBackOnlyItself)
{
    for (const char* name : {"plan.tw3", "plan.tv3"}) {
        SCOPED_TRACE(name);
        const std::string path = SourceFile(name);
        CTarvDoc* doc = docTemplate.OpenDocumentFile(path.c_str(), true);
        ASSERT_NE(doc, nullptr);
        // Opening leaves work posted to the frame's window. It has to run before the checks so
        // that they see the drawing as it stands after activation.
        ActivateAndRun(docTemplate, *doc);
        ASSERT_EQ(doc->GetEntityCount(), 1);
        // Just read: Undo is greyed and, run anyway, changes nothing.
        EXPECT_FALSE(UndoEnabled(*doc, docTemplate));
        RunUndo(*doc, docTemplate);
        EXPECT_EQ(doc->GetEntityCount(), 1);
        EXPECT_FALSE(doc->IsModified());

        // A merge is one step: Undo takes the merged line away and keeps the opened one.
        dialogs.answer = SourceFile(std::string("part-") + name);
        dialogs.checkBox = false;
        doc->OnInsertDrawing();
        ASSERT_EQ(doc->GetRunningCommand(), 10043);
        doc->AddLevelPoint(PointRecord{10, 20, 0, 1});
        // Ends the command through the engine instead of calling ExecutePointCommand alone, with
        // flags that execute the entered point and draw the result. The Undo checks that follow
        // depend on this complete step.
        EndCommand(10043, EndExecutePoints | EndDrawNew, 0, *doc);
        ASSERT_EQ(doc->GetEntityCount(), 2);
        EXPECT_TRUE(UndoEnabled(*doc, docTemplate));
        RunUndo(*doc, docTemplate);
        ASSERT_EQ(doc->GetEntityCount(), 1);
        // The count alone would not show which line went. The opened line starts at x = 1 and the
        // merged one at x = 10, so this proves that the merged line was removed.
        EXPECT_NEAR(LastLine(*doc)[0].x, 1.0, 1e-4); // the opened line, where it was
        docTemplate.CloseAllDocuments();
    }
}

} // namespace
