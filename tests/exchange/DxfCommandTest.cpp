// The DxfIn command through the document's map and the engine: file dialog, directory
// setting, parameter line, cancel and the commands held off while the reader runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "doc/AppStartup.h"
#include "doc/CTarvApp.h"
#include "exchange/CTvImport.h"
#include "exchange/ImportCommands.h"
#include "exchange/ImportProgressDialog.h"
#include "platform/EventPump.h"
#include "platform/FileDialogs.h"
#include "support/FakeClock.h"
#include "support/FakeMessageSink.h"
#include "support/ScriptedOpenDialog.h"
#include "support/WholeDrawing.h"

namespace {

// Binary mode keeps CR LF, null and high bytes exactly as the caller gave them. The stream is a
// temporary that closes at the end of the statement, so the file is complete before its path is
// returned. Writing the same name again replaces the earlier file.
std::string WriteFile(const std::string& name, const std::string& text)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// Two LINE entities, from x 0 to 1 and from x 0 to 2, without y or z groups. A whole import
// therefore adds exactly two entities.
const char* const kTwoLines = "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n11\n1\n0\nLINE\n10\n0\n"
                              "11\n2\n0\nENDSEC\n0\nEOF\n";

TEST(DxfCommand, MenuCommandAsksForTheFileAndImportsIt)
{
    WholeDrawing drawing;
    ASSERT_NE(drawing.doc, nullptr);
    FakeMessageSink messages;
    ScriptedOpenDialog dialogs;
    dialogs.path = WriteFile("tarv-dxfin-two-lines.dxf", kTwoLines);
    // A directory set beforehand lets the test see it handed to the dialog and afterwards replaced
    // by the folder of the chosen file.
    GetTarvApp().DXFDir = "/somewhere";
    const int32_t before = drawing.doc->GetEntityCount();
    EXPECT_TRUE(drawing.doc->OnCmdMsg(10332, 0));
    EXPECT_EQ(dialogs.count, 1);
    EXPECT_EQ(dialogs.asked.title, "Import DXF File");
    EXPECT_EQ(dialogs.asked.initialDirectory, "/somewhere");
    ASSERT_EQ(dialogs.asked.filters.size(), 2u);
    EXPECT_EQ(dialogs.asked.filters[0].patterns, "*.dxf");
    EXPECT_EQ(drawing.doc->GetEntityCount(), before + 2);
    EXPECT_EQ(GetTarvApp().DXFDir, std::filesystem::path(dialogs.path).parent_path().string());
    EXPECT_EQ(drawing.doc->importProgress, nullptr);
}

TEST(DxfCommand, AttributeIsBuiltLikeTheAttributeCommand)
{
    WholeDrawing drawing;
    ASSERT_NE(drawing.doc, nullptr);
    // Importing the ATTRIB changes this application-wide text size, so the old value is kept here
    // and put back at the end for the tests that follow.
    const double height = GetTarvApp().Text2DSize;
    const double unit = drawing.doc->GetUnitsFactor();
    const int32_t before = drawing.doc->GetEntityCount();
    {
        // The inner scope destroys the worker before the drawing is examined.
        CTvImport worker(drawing.doc);
        EXPECT_EQ(worker.ImportDxfBytes("0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nATTRIB\n"
                                        "1\nW\n10\n1\n40\n3.5\n0\nENDBLK\n0\nENDSEC\n0\nEOF\n",
                                        "attrib.dxf"),
                  1);
    }
    // Inside a block definition it stays: neither temporary nor counted.
    ASSERT_EQ(drawing.doc->GetEntityCount(), before + 1);
    // Entities are numbered from 0, so the old count is the index of the first new entity.
    EXPECT_EQ(drawing.doc->GetEntityType(before), 15);
    EXPECT_EQ(drawing.doc->GetEntityFlags(before), 0);
    // Group 40 gives the height in file units: 3.5 is stored multiplied by the drawing's units
    // factor.
    EXPECT_DOUBLE_EQ(GetTarvApp().Text2DSize, 3.5 * unit);
    GetTarvApp().Text2DSize = height;
}

TEST(DxfCommand, CancelledDialogKeepsTheDrawingAndTakesTheDirectory)
{
    WholeDrawing drawing;
    ASSERT_NE(drawing.doc, nullptr);
    ScriptedOpenDialog dialogs;
    // The dialog is refused but still carries a path, because the command takes the directory from
    // it even on cancel.
    dialogs.accept = false;
    dialogs.path = "/tmp/elsewhere/x.dxf";
    const int32_t before = drawing.doc->GetEntityCount();
    drawing.doc->OnCmdMsg(10332, 0);
    EXPECT_EQ(drawing.doc->GetEntityCount(), before);
    EXPECT_EQ(GetTarvApp().DXFDir, "/tmp/elsewhere");
}

TEST(DxfCommand, ParameterLineNamesTheFileAndIsRecorded)
{
    CTarvDoc doc;
    ScriptedOpenDialog dialogs;
    const std::string path = WriteFile("tarv-dxfin-parameter.dxf", kTwoLines);
    doc.SetParameterLine(("<Filename \"" + path + "\"").c_str());
    FileDialogRequest request;
    // The directory may change only through the dialog. With the file named by the parameter line,
    // no dialog opens and this value must survive.
    std::string directory = "/keep";
    std::string chosen;
    EXPECT_TRUE(ChooseImportFile(doc, request, directory, chosen));
    EXPECT_EQ(chosen, path);
    EXPECT_EQ(dialogs.count, 0);
    EXPECT_EQ(directory, "/keep");
    char line[256] = {};
    doc.GetParameterLine(line);
    EXPECT_EQ(std::string(line), "<Filename \"" + path + "\"");
}

TEST(DxfCommand, UnreadableFileIsNamed)
{
    CTarvDoc doc;
    FakeMessageSink messages;
    doc.SetParameterLine("/nonexistent/dir/none.dxf");
    CTvImport worker(&doc);
    EXPECT_EQ(worker.ImportDxf(), 0);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("/nonexistent/dir/none.dxf"), std::string::npos);
}

TEST(DxfCommand, ImportFileComesWholeOrNotAtAll)
{
    // The length is passed because the text holds a null: built from the pointer alone, the string
    // would end after the 10 bytes up to SECTION instead of holding all 13.
    const std::string bytes("0\r\nSECTION\0\xFF\n", 13);
    const std::optional<std::string> read =
        ReadImportFile(WriteFile("tarv-import-whole.dxf", bytes));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, bytes);
    EXPECT_FALSE(ReadImportFile("/nonexistent/dir/none.wmf").has_value());
}

// A pump that presses Cancel and tries commands while the reader runs.
class BusyPump : public EventPump {
public:
    // The previous pump is remembered before this one takes its place, and the destructor puts it
    // back. Nested pumps must therefore be destroyed in the reverse order of their creation.
    explicit BusyPump(CTarvView* view) : m_view(view), m_previous(&GetEventPump())
    {
        SetEventPump(this);
    }
    ~BusyPump() override { SetEventPump(m_previous); }
    // Acts only while the document has a progress dialog, that is, while the reader runs; other
    // calls are merely counted.
    void PumpPendingEvents() override
    {
        ++pumps;
        CTarvDoc* doc = m_view->GetDocument();
        if (doc->importProgress) {
            sawDialog = true;
            // A command now is swallowed, and Close presses Cancel.
            const int32_t count = doc->GetEntityCount();
            // The entity count is taken right before and after the command, so growth caused by
            // the reader itself cannot be mistaken for an effect of the command.
            RouteDocumentCommand(m_view, 10133, 0);
            commandChanged = commandChanged || doc->GetEntityCount() != count;
            // The first 20 calls let the reader make progress; from the 21st on, Close is sent at
            // every call that finds the dialog.
            if (pumps > 20)
                RouteDocumentCommand(m_view, 57602, 0);
        }
    }
    bool IsLeftClickWaiting() override { return false; }
    bool IsAbortRequested() override { return false; }
    void ClearAbort() override {}
    int pumps = 0;
    bool sawDialog = false;
    bool commandChanged = false;

private:
    CTarvView* m_view;
    EventPump* m_previous;
};

TEST(DxfCommand, CloseWhileReadingPressesCancelAndPurges)
{
    PumpEveryItemClock clock; // the events come by pump, as many as there are items
    WholeDrawing drawing;
    ASSERT_NE(drawing.doc, nullptr);
    FakeMessageSink messages;
    std::string text = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nLINE\n11\n1\n0\nENDBLK\n0\n"
                       "ENDSEC\n0\nSECTION\n2\nENTITIES\n";
    // Each round holds a LINE of its own besides the INSERT, so an import that ran to the end
    // would add at least 5000 entities. Fewer than that shows it stopped early.
    for (int i = 0; i < 5000; ++i)
        text += "0\nINSERT\n2\nB\n0\nLINE\n10\n0\n11\n1\n";
    text += "0\nENDSEC\n0\nEOF\n";
    // Declared after the drawing and so destroyed before it, which keeps the view pointer valid
    // for the pump's whole life.
    BusyPump pump(&drawing.View(0));
    const int32_t before = drawing.doc->GetEntityCount();
    // Starts at 1 so that the 0 checked below can only come from the cancelled import.
    int result = 1;
    {
        CTvImport worker(drawing.doc);
        result = worker.ImportDxfBytes(text, "large.dxf");
    }
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(pump.sawDialog);
    EXPECT_FALSE(pump.commandChanged);
    EXPECT_LT(drawing.doc->GetEntityCount(), before + 5000);
    // After the cancel no entity may be left with either of the bits 0x08 and 0x10 in its flags.
    for (int32_t i = 0; i < drawing.doc->GetEntityCount(); ++i)
        EXPECT_EQ(drawing.doc->GetEntityFlags(i) & 0x18, 0);
    EXPECT_EQ(drawing.doc->importProgress, nullptr);
}

} // namespace
