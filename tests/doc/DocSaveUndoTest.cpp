// Save and Save As keep what can be undone unless the drawing really was saved.
#include "doc/DocTestSupport.h"

#include <unistd.h>

namespace {

class SaveUndoTest : public DocFixture {};

TEST_F(SaveUndoTest, OnlyASaveThatWroteDropsTheHistory)
{
    enum class Command { Save, SaveAs };
    enum class Outcome { Written, WriteFails, DialogCancelled, LossCancelled };
    struct Row {
        const char* what;
        Command command;
        Outcome outcome;
    } rows[] = {
        {"Save written", Command::Save, Outcome::Written},
        {"Save failing", Command::Save, Outcome::WriteFails},
        {"Save As written", Command::SaveAs, Outcome::Written},
        {"Save As failing", Command::SaveAs, Outcome::WriteFails},
        {"Save As with the dialog cancelled", Command::SaveAs, Outcome::DialogCancelled},
        {"Save As with the loss question cancelled", Command::SaveAs, Outcome::LossCancelled},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CTarvDoc* doc = docTemplate.OpenDocumentFile(nullptr, true);
        EntityRecord record;
        record.type = 1;
        record.undoAge = 1; // written by the last command: Undo would take it back
        const PointRecord line[2] = {{0, 0, 0, 1}, {10, 0, 0, 1}};
        ASSERT_EQ(doc->AddEntityRecord(record, "", line, 2, 0), 1);
        if (row.outcome == Outcome::LossCancelled) {
            // A type-22 text has no form in a 2-D file: the question comes first.
            record.type = 22;
            ASSERT_EQ(doc->AddEntityRecord(record, "hidden", line, 2, 0), 1);
        }
        messages.Clear();
        dialogs.answer = row.outcome == Outcome::DialogCancelled ? ""
                         : row.outcome == Outcome::LossCancelled ? PathOf("plan.tw2")
                         : row.outcome == Outcome::WriteFails    ? UnwritableSiblingPath("plan")
                                                                 : PathOf("plan.tw3");
        if (row.outcome == Outcome::LossCancelled)
            messages.QueueAnswer(IDCANCEL);

        if (row.command == Command::Save)
            doc->OnFileSave();
        else
            doc->OnFileSaveAs();

        const bool written = row.outcome == Outcome::Written;
        EXPECT_EQ(doc->GetEntityUndoLevel(0), written ? -1 : 1);
        EXPECT_EQ(doc->GetPathName(), written ? PathOf("plan.tw3") : "");
        if (row.outcome == Outcome::LossCancelled) {
            // Asked once, before the writer ran; nothing reported as a failure.
            EXPECT_FALSE(std::filesystem::exists(PathOf("plan.tw2")));
            EXPECT_FALSE(std::filesystem::exists(PathOf("plan.B2D")));
            EXPECT_EQ(messages.Messages().size(), 1u);
        }
        docTemplate.CloseAllDocuments();
        std::filesystem::remove(PathOf("plan.tw3"));
        std::filesystem::remove(PathOf("plan.B3D"));
    }
}

} // namespace
