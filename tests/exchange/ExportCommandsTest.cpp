// The export and parts-list commands reach their workers through the dispatcher and the map.
#include "exchange/ExportFixture.h"

#include "commands/CommandEngine.h"
#include "commands/Dispatch.h"
#include "exchange/CTarvMat.h"
#include "exchange/ImportCommands.h"

namespace {

// Follows the commands 10126, 10320 and 10331 from their dispatch rows down to what they produce.
// The tests that execute them put one entity into a drawing, prepare the answer of the save dialog
// or a list dialog, call ExecuteCommand and then look at the file written or the entries shown.
TEST(FilesCommandTable, ExportsAndPartsListAreFilesRows)
{
    for (uint16_t id : {10126, 10320, 10331}) {
        const CommandDispatchRow* row = FindCommandDispatchRow(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->kind, CommandWorkerKind::Files) << id;
        EXPECT_TRUE(HasFilesCommand(id)) << id;
    }
}

class ExportCommandsTest : public ExportTest {};

TEST_F(ExportCommandsTest, ExecuteCommandRunsTheDxfExport)
{
    Add(1, {P(0), P(8)});
    dialogs.answer = temp.File("cmd.dxf");
    EXPECT_EQ(ExecuteCommand(10331, 0, doc), 1);
    EXPECT_NE(ReadWhole(dialogs.answer).find("POLYLINE"), std::string::npos);
    EXPECT_FALSE(doc.IsModified()); // an export changes nothing
}

TEST_F(ExportCommandsTest, ExecuteCommandRunsTheMetafileExport)
{
    Add(1, {P(0), P(8, 8)});
    dialogs.answer = temp.File("cmd.wmf");
    EXPECT_EQ(ExecuteCommand(10126, 0, doc), 1);
    EXPECT_EQ(ReadWhole(dialogs.answer).substr(0, 4), "\xD7\xCD\xC6\x9A");
}

class CountingListDialog : public PartsListDialogPort {
public:
    void Run(CTarvMat& list) override { entries = int(list.GetEntries().size()); }
    // Starts at -1 to tell a dialog that was never run from one that was given an empty list.
    int entries = -1;
};

TEST_F(ExportCommandsTest, ExecuteCommandShowsThePartsList)
{
    Add(15, {P(0), P(1), P(0, 1)}, 1, 0, "Nut");
    CountingListDialog dialog;
    SetPartsListDialogPort(&dialog);
    EXPECT_EQ(ExecuteCommand(10320, 0, doc), 1);
    // The port points to a local object, so it has to be cleared before the test ends. The check
    // above is an EXPECT, which lets this line run even when it fails.
    SetPartsListDialogPort(nullptr);
    EXPECT_EQ(dialog.entries, 1);
}

TEST_F(ExportCommandsTest, DocumentMapHandlesTheCommands)
{
    for (uint16_t id : {10126, 10320, 10331})
        EXPECT_TRUE(doc.HasCommandHandler(id)) << id;
}

} // namespace
