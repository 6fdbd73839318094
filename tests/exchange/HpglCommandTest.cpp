// The HpglIn command through the document's map: file dialog, directory setting, parameter
// line, cancel, an unreadable file, and the views fitted to the plot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "doc/CTarvApp.h"
#include "exchange/CTvImport.h"
#include "exchange/ImportCommands.h"
#include "platform/FileDialogs.h"
#include "support/FakeMessageSink.h"
#include "support/WholeDrawing.h"

namespace {

// Runs the HPGL import the way a user or a macro would start it: twice through command 10066 of a
// whole drawing with views, and twice by calling the import worker on a bare document. The fake
// file dialog registers itself for as long as it lives, keeps the last request and answers with a
// preset path or a cancel. The fakes must exist before the import starts; afterwards the tests
// compare entity counts, view scale, messages and the number of dialog calls.
class ScriptedHpglDialogs : public FileDialogs {
public:
    ScriptedHpglDialogs() { SetFileDialogs(this); }
    ~ScriptedHpglDialogs() override { SetFileDialogs(nullptr); }
    FileDialogResult GetOpenFileName(const FileDialogRequest& request) override
    {
        asked = request;
        ++count;
        FileDialogResult result;
        result.accepted = accept;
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

std::string WritePlot(const std::string& name, const std::string& text)
{
    // The process id in the folder name keeps test processes that run at the same time from
    // overwriting each other's plots.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("tarv-hpgl-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// Adds exactly three entities: one polyline for the PD list, a circle, and a label ended by the
// byte 3. IN, SP and PU add none.
const char* const kPlot = "IN;SP2;PU0,0;PD5000,0,5000,3000;CI500;LBPlan\x03";

TEST(HpglCommand, MenuItemAsksForThePlotAddsItAndFitsTheViews)
{
    WholeDrawing drawing;
    ASSERT_NE(drawing.doc, nullptr);
    FakeMessageSink messages;
    ScriptedHpglDialogs dialogs;
    dialogs.path = WritePlot("menu.plt", kPlot);
    GetTarvApp().HPGLDir = "/somewhere";
    // The new entities are appended, so this count is also the index of the first one, whose
    // colour must be that of pen 2.
    const int32_t before = drawing.doc->GetEntityCount();
    const double scale = drawing.View(0).scale;
    EXPECT_TRUE(drawing.doc->OnCmdMsg(10066, 0));
    EXPECT_EQ(dialogs.count, 1);
    EXPECT_EQ(dialogs.asked.title, "Import HPGL File");
    EXPECT_EQ(dialogs.asked.initialDirectory, "/somewhere");
    EXPECT_EQ(dialogs.asked.defaultExtension, "hp");
    ASSERT_EQ(dialogs.asked.filters.size(), 2u);
    EXPECT_EQ(dialogs.asked.filters[0].description, "HPGL Files (*.hp, *.plt)");
    EXPECT_EQ(dialogs.asked.filters[0].patterns, "*.hp;*.plt");
    EXPECT_EQ(dialogs.asked.filters[1].patterns, "*.*");
    EXPECT_EQ(drawing.doc->GetEntityCount(), before + 3);
    EXPECT_EQ(drawing.doc->GetEntityColor(before), 0x02000080u);
    EXPECT_NE(drawing.View(0).scale, scale);
    // The directory offered to the dialog was the old setting; after the import the setting has
    // moved to the folder of the chosen file.
    EXPECT_EQ(GetTarvApp().HPGLDir, std::filesystem::path(dialogs.path).parent_path().string());
    EXPECT_TRUE(messages.Texts().empty());
}

TEST(HpglCommand, CancelChangesNothing)
{
    WholeDrawing drawing;
    ASSERT_NE(drawing.doc, nullptr);
    ScriptedHpglDialogs dialogs;
    dialogs.accept = false;
    const int32_t before = drawing.doc->GetEntityCount();
    const double scale = drawing.View(0).scale;
    drawing.doc->OnCmdMsg(10066, 0);
    EXPECT_EQ(dialogs.count, 1);
    EXPECT_EQ(drawing.doc->GetEntityCount(), before);
    EXPECT_EQ(drawing.View(0).scale, scale);
}

TEST(HpglCommand, MacroFilenameSkipsTheDialogAndIsRecorded)
{
    CTarvDoc doc;
    // No answer is expected from this fake: it is registered so that an unwanted dialog would show
    // up in the count.
    ScriptedHpglDialogs dialogs;
    const std::string path = WritePlot("macro.hp", kPlot);
    doc.SetParameterLine(("<Filename \"" + path + "\"").c_str());
    CTvImport worker(&doc);
    EXPECT_EQ(worker.ImportHpgl(), 1);
    EXPECT_EQ(dialogs.count, 0);
    EXPECT_EQ(doc.GetEntityCount(), 3);
    char line[256] = {};
    doc.GetParameterLine(line);
    EXPECT_EQ(std::string(line), "<Filename \"" + path + "\"");
}

TEST(HpglCommand, UnreadablePathGivesTheMessage)
{
    CTarvDoc doc;
    FakeMessageSink messages;
    // A bare path without the Filename keyword serves as the file name too, as the message naming
    // it proves.
    doc.SetParameterLine("/nonexistent/dir/none.plt");
    CTvImport worker(&doc);
    EXPECT_EQ(worker.ImportHpgl(), 0);
    EXPECT_EQ(doc.GetEntityCount(), 0);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("/nonexistent/dir/none.plt"), std::string::npos);
}

} // namespace
