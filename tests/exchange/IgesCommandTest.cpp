// The IgesIn command through the document's map: file dialog without a kept directory, the
// entities and the one message about what was left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "exchange/IgesTestSupport.h"
#include "platform/FileDialogs.h"
#include "support/FakeMessageSink.h"
#include "support/WholeDrawing.h"

namespace {

// Drives the IGES import command through the document's command map, with a scripted file dialog
// in place of the real one. The scripted object registers itself when built and sets the
// registration to null when destroyed, so one at a time can be in force. It hands out the path and
// answer the test sets, and records the last request and the number of calls. The tests compare
// entity counts before and after the command.
class ScriptedIgesDialogs : public FileDialogs {
public:
    ScriptedIgesDialogs() { SetFileDialogs(this); }
    ~ScriptedIgesDialogs() override { SetFileDialogs(nullptr); }
    FileDialogResult GetOpenFileName(const FileDialogRequest& request) override
    {
        asked = request;
        ++count;
        FileDialogResult result;
        result.accepted = accept;
        // The path is filled in even when accept is false, so a command that looked only at the
        // paths would go on after a cancel.
        result.paths = {path};
        return result;
    }
    FileDialogResult GetSaveFileName(const FileDialogRequest&) override { return {}; }
    std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    FileDialogRequest asked;
    std::string path;
    bool accept = true;
    int count = 0;
};

TEST(IgesCommand, MenuCommandImportsAndNamesWhatWasLeftOut)
{
    WholeDrawing drawing;
    ASSERT_NE(drawing.doc, nullptr);
    FakeMessageSink messages;
    ScriptedIgesDialogs dialogs;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "tarv-igesin-two-lines.igs";
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the command opens it.
    std::ofstream(path, std::ios::binary)
        << IgesText({{110, "0.,0.,0.,1.,0.,0."}, {110, "0.,0.,0.,0.,1.,0."}, {128, "1,2"}});
    dialogs.path = path.string();
    const int32_t before = drawing.doc->GetEntityCount();
    EXPECT_TRUE(drawing.doc->OnCmdMsg(10359, 0));
    EXPECT_EQ(dialogs.count, 1);
    EXPECT_EQ(dialogs.asked.title, "Import IGES File");
    EXPECT_EQ(dialogs.asked.initialDirectory, "");
    ASSERT_EQ(dialogs.asked.filters.size(), 2u);
    EXPECT_EQ(dialogs.asked.filters[0].description, "IGES Files (*.igs)");
    EXPECT_EQ(dialogs.asked.filters[0].patterns, "*.igs");
    EXPECT_EQ(dialogs.asked.defaultExtension, "igs");
    EXPECT_EQ(drawing.doc->GetEntityCount(), before + 2);
    ASSERT_EQ(messages.Texts().size(), 1u);
    // The two 110 lines come in; 128 is the type left out and must be named.
    EXPECT_NE(messages.Texts()[0].find("128"), std::string::npos);
    std::filesystem::remove(path);
}

TEST(IgesCommand, CancelAddsNothing)
{
    WholeDrawing drawing;
    ASSERT_NE(drawing.doc, nullptr);
    ScriptedIgesDialogs dialogs;
    dialogs.accept = false;
    const int32_t before = drawing.doc->GetEntityCount();
    drawing.doc->OnCmdMsg(10359, 0);
    EXPECT_EQ(drawing.doc->GetEntityCount(), before);
}

} // namespace
