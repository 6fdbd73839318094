// The command line, the start placement, the four-view layout, opening, retrieving and
// saving drawings, named views.
#include "doc/AppStartup.h"
#include "doc/CTarvView.h"
#include "doc/DocTestSupport.h"
#include "doc/NamedViews.h"
#include "files/Previews.h"
#include "files/ViewParameterFile.h"
#include "platform/EmbeddingHost.h"
#include "platform/Profile.h"
#include "resources/Strings.h"
#include "support/RecordingToolWindows.h"

#include <unistd.h>

namespace {

using Action = CommandLineRequest::Action;

// Only a dash starts a switch, so "/Embedding" is a file to open. A switch starts no new drawing,
// and blanks alone count as an empty line. The embedding switch is found in either case and must
// not be mistaken for the shorter "-e".
TEST(CommandLineTest, TableOfLines)
{
    struct Row {
        const char* line;
        Action action;
        const char* path;
        bool embedding;
    } rows[] = {
        {"", Action::NewDrawing, "", false},
        {"   ", Action::NewDrawing, "", false},
        {"-e", Action::Nothing, "", false},
        {"-Edit", Action::Nothing, "", false},
        {"/home/u/plan.tw3", Action::OpenFile, "/home/u/plan.tw3", false},
        {"/export/a.tw3", Action::OpenFile, "/export/a.tw3", false}, // a path, not "/e"
        {"-Embedding", Action::Nothing, "", true},
        {"-embedding", Action::Nothing, "", true},
        {"/Embedding", Action::OpenFile, "/Embedding", false},
    };
    for (const Row& row : rows) {
        const CommandLineRequest request = ParseCommandLine(row.line);
        EXPECT_EQ(request.action, row.action) << row.line;
        EXPECT_EQ(request.path, row.path) << row.line;
        EXPECT_EQ(request.embedding, row.embedding) << row.line;
    }
    EXPECT_TRUE(ParseCommandLine("-Automation").automation);
    EXPECT_EQ(ParseCommandLine("-Automation").action, Action::Nothing);
}

// Without stored edges the given screen size becomes the normal rectangle, so 1280 x 800 gives 0,
// 0, 1280, 800.
TEST(StartPlacementTest, EmptyProfileGivesTheScreenAtTheOrigin)
{
    Profile profile;
    const StartPlacement placement = ReadWindowPlacement(profile, {1280, 800});
    EXPECT_EQ(placement.normal, (DCRect{0, 0, 1280, 800}));
    EXPECT_EQ(placement.show, 0);
    EXPECT_FALSE(placement.restoreMaximized);
}

// show is 2 for Icon, 1 for Max and 0 for neither. Icon goes before Max, but a Max beside it is
// kept in restoreMaximized, so that the window can return to full size from the icon.
TEST(StartPlacementTest, IconAndMaxKeys)
{
    struct Row {
        const char* keys;
        int show;
        bool restoreMax;
    } rows[] = {
        {"Icon=1\nMax=1\n", 2, true},
        {"Icon=1\nMax=0\n", 2, false},
        {"Icon=0\nMax=1\n", 1, true},
        {"Left=10\nTop=20\nRight=410\nBottom=320\n", 0, false},
    };
    for (const Row& row : rows) {
        Profile profile;
        profile.LoadText(std::string("[Window Size]\n") + row.keys);
        const StartPlacement placement = ReadWindowPlacement(profile, {1280, 800});
        EXPECT_EQ(placement.show, row.show) << row.keys;
        EXPECT_EQ(placement.restoreMaximized, row.restoreMax) << row.keys;
    }
    Profile profile;
    // The section name is written in lower case here and must still be found.
    profile.LoadText("[window size]\nLeft=10\nTop=20\nRight=410\nBottom=320\n");
    EXPECT_EQ(ReadWindowPlacement(profile, {1280, 800}).normal, (DCRect{10, 20, 410, 320}));
}

TEST(DirectoryKeysTest, ReadAndWrittenInTheirOrders)
{
    CTarvApp app;
    Profile profile;
    profile.LoadText("[Directory]\nDrawingDir=/d\nTextDir=/t\nIGESDir=/i\n");
    ReadDirectories(app, profile);
    EXPECT_EQ(app.DrawingDir, "/d");
    EXPECT_EQ(app.TextDir, "/t");
    EXPECT_EQ(app.IGESDir, "/i");
    EXPECT_EQ(app.WMFDir, "");
    Profile written;
    WriteDirectories(app, written);
    // Every key is written, the empty ones too, TextDir before IGESDir.
    const std::vector<std::string> keys = written.GetKeyNames("Directory");
    // All twelve keys are written although only three directories were set, and their order in the
    // file is fixed: index 9 and 10 are checked.
    ASSERT_EQ(keys.size(), 12u);
    EXPECT_EQ(keys[9], "TextDir");
    EXPECT_EQ(keys[10], "IGESDir");
    // The default "x" would come back if the key were absent; the empty result shows that it was
    // written with an empty value.
    EXPECT_EQ(written.GetString("Directory", "WMFDir", "x"), "");
}

class TemplateTest : public DocFixture {};

// The width is cut in thirds of 1000 / 3 = 333. The main view takes the right two, 333 to 999, and
// the other three share the left one with 600 / 3 = 200 rows each. The angles are radians: the
// main view stands at 30 and -20 degrees, the others at multiples of 90.
TEST_F(TemplateTest, NewDrawingOpensFourViewsWithTheirPlacesAndCameras)
{
    // The default free client area of a core without desktop is 1000 x 600.
    CTarvDoc* doc = docTemplate.OpenDocumentFile(nullptr, true);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "Namenlos-1");
    const std::vector<CTarvFrame*> frames = docTemplate.GetFrames(*doc);
    ASSERT_EQ(frames.size(), 4u);
    const DCRect expected[4] = {{333, 0, 999, 600}, {0, 0, 333, 200}, {0, 200, 333, 400},
                                {0, 400, 333, 600}};
    const double elevation[4] = {0.5235987755983, 0.0, 1.5707963267949, 0.0};
    const double azimuth[4] = {-0.3490658503988667, 0.0, 0.0, -1.5707963267949};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(frames[i]->GetWindow()->GetWindowRect(), expected[i]) << i;
        const CTarvView& view = frames[i]->GetView();
        EXPECT_EQ(view.projection, i == 0 ? 0 : 1) << i;
        EXPECT_DOUBLE_EQ(view.elevation, elevation[i]) << i;
        EXPECT_DOUBLE_EQ(view.azimuth, azimuth[i]) << i;
        EXPECT_DOUBLE_EQ(view.roll, 0.0);
        EXPECT_DOUBLE_EQ(view.eyeDistance, 8000.0);
        EXPECT_DOUBLE_EQ(view.target.x, 0.0);
        // Views 2 to 4 got command 10321: their scroll bars are off.
        EXPECT_EQ(view.scrollBarsShown, i == 0 ? 1 : 0) << i;
        EXPECT_EQ(view.shown, 1);
    }
    // The cursor point is the same in the views of one new drawing.
    EXPECT_EQ(frames[1]->GetView().cursorPoint.x, frames[0]->GetView().cursorPoint.x);
}

// A drawing opened from a file gets its name from there and uses up no number: the next untitled
// one is 2, not 3. It also starts with one frame instead of four.
TEST_F(TemplateTest, UntitledCounterSkipsOpenedFiles)
{
    const std::string path = PathOf("plan.tw3");
    WriteDrawingFile(path);
    EXPECT_EQ(docTemplate.OpenDocumentFile(nullptr, true)->GetTitle(), "Namenlos-1");
    CTarvDoc* opened = docTemplate.OpenDocumentFile(path.c_str(), true);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(docTemplate.GetFrames(*opened).size(), 1u);
    EXPECT_EQ(docTemplate.OpenDocumentFile(nullptr, true)->GetTitle(), "Namenlos-2");
}

// Opening only notes the path and posts command 10037; the file is read when that command runs.
// This clears the pending path, so a further activation must post nothing and the file is not read
// twice.
TEST_F(TemplateTest, ActivationPostsRetrieveOnlyWhileAPathWaits)
{
    const std::string path = PathOf("plan.tw3");
    WriteDrawingFile(path);
    CTarvDoc* doc = docTemplate.OpenDocumentFile(path.c_str(), true);
    // The cast holds because these tests run with headless frame windows, which keep posted
    // commands in a list until RunPosted.
    auto* window = static_cast<HeadlessFrameWindow*>(docTemplate.GetFrames(*doc)[0]->GetWindow());
    EXPECT_EQ(window->posted, (std::vector<std::uint16_t>{10037}));
    window->RunPosted();
    EXPECT_EQ(doc->GetEntityCount(), 1); // the binary reader took the file
    EXPECT_FALSE(doc->HasPendingPath());
    EXPECT_EQ(doc->GetPathName(), path);
    window->Activate();
    EXPECT_TRUE(window->posted.empty());
}

// The binary reader is tried first. That it refuses an ASCII file is no error for the user, so no
// message may appear once the second reader succeeds.
TEST_F(TemplateTest, RetrieveFallsBackToTheAsciiReader)
{
    const std::string path = PathOf("ascii.tv3");
    WriteDrawingFile(path);
    ASSERT_EQ(KindOf(path), "ascii3d");
    CTarvDoc* doc = docTemplate.OpenDocumentFile(path.c_str(), true);
    ActivateAndRun(docTemplate, *doc);
    EXPECT_EQ(doc->GetEntityCount(), 1); // read by the ASCII reader
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_TRUE(messages.Messages().empty());
}

// A file neither reader accepts gives one message with its path. The drawing stays open but loses
// the path and takes an untitled name.
TEST_F(TemplateTest, UnreadableFileIsReportedAndNeverKeepsItsName)
{
    const std::string path = PathOf("foreign.tw3");
    WriteText(path, "something else");
    CTarvDoc* doc = docTemplate.OpenDocumentFile(path.c_str(), true);
    ActivateAndRun(docTemplate, *doc);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find(path), std::string::npos);
    EXPECT_EQ(doc->GetPathName(), "");
    EXPECT_EQ(doc->GetTitle(), "Namenlos-1");
    // A later Save asks for a name instead of writing over the user's file.
    dialogs.answer.clear();
    doc->OnFileSave();
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(ReadText(path), "something else");
}

// Differs from an unreadable file in the message: text 62005 is used here. The path is given up
// all the same, because saving the part that was read would destroy the rest of the file.
TEST_F(TemplateTest, DamagedFileShowsWhatWasReadButNeverKeepsItsName)
{
    const std::string path = PathOf("cut.tw3");
    const std::string damaged = WriteDamagedDrawing(path);
    CTarvDoc* doc = docTemplate.OpenDocumentFile(path.c_str(), true);
    ActivateAndRun(docTemplate, *doc);
    ASSERT_EQ(messages.Messages().size(), 1u);
    std::string expected = LoadResStringOrEmpty(62005);
    // The text must contain %s: without it find returns npos and replace throws.
    expected.replace(expected.find("%s"), 2, path);
    EXPECT_EQ(messages.Messages()[0].text, expected);
    EXPECT_EQ(doc->GetPathName(), "");
    dialogs.answer.clear();
    doc->OnFileSave();
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(ReadText(path), damaged);
}

// A drawing of 101 lines opened into a store of 100 entities: what fits is shown, the full
// store is told, and the drawing goes untitled so that Save cannot put the part over the file.
TEST_F(TemplateTest, OverFullFileShowsWhatFitsButNeverKeepsItsName)
{
    // Both formats are run, since each has its own reader and both have to cope with the full
    // store.
    for (const char* name : {"binary/indeterminate/over-full.tw3",
                             "ascii/indeterminate/over-full.tv3"}) {
        SCOPED_TRACE(name);
        messages.Clear();
        dialogs.requests.clear();
        const std::string fixture = std::string(TARV_TEST_DATA) + "/" + name;
        const std::string path = PathOf(std::filesystem::path(name).filename().string());
        const std::string whole = ReadText(fixture);
        ASSERT_FALSE(whole.empty());
        WriteText(path, whole);
        StorePageSizes tiny;
        tiny.entityPage = 1; // one entity a page: the store holds 100
        // Built directly and not by the template, because the small store size has to be passed to
        // the constructor.
        CTarvDoc doc(tiny);
        CTarvView view;
        view.Attach(&doc, nullptr);
        doc.AddView(&view);
        doc.SetPathName(path);
        // Set by hand, as no template opened this document; OnRetrieve reads the file waiting
        // here.
        doc.pendingPath = path;
        doc.OnRetrieve();
        EXPECT_EQ(doc.GetEntityCount(), 100);
        std::string expected = LoadResStringOrEmpty(62006);
        expected.replace(expected.find("%s"), 2, path);
        // The order matters: first the store tells that it is full at entity 101, then the
        // retrieve tells that the drawing is incomplete.
        ASSERT_EQ(messages.Messages().size(), 2u);
        EXPECT_EQ(messages.Messages()[0].text, "Too many entities in the drawing!");
        EXPECT_EQ(messages.Messages()[1].text, expected);
        EXPECT_EQ(doc.GetPathName(), "");
        // Save has no name to write to (it would ask for one): the file keeps all 101 lines.
        dialogs.answer.clear();
        doc.OnFileSave();
        EXPECT_EQ(ReadText(path), whole);
        // The view is declared after the document and is destroyed first, so the document must
        // drop its pointer before the round ends.
        doc.RemoveView(&view);
    }
}

// Paths are UTF-8 on disk, while message texts use one byte for an umlaut: C3 9C becomes DC, C3 B6
// becomes F6 and C3 9F becomes DF. The literals are split after an escape because a following "b"
// or "e" would be read as a further hex digit.
TEST_F(TemplateTest, MessagesNameAPathWithUmlautsInTheCodePage)
{
    std::filesystem::create_directories(dir / "\xC3\x9C" "bung");
    const std::string path = PathOf("\xC3\x9C" "bung/Gr\xC3\xB6\xC3\x9F" "e.tw3");
    WriteText(path, "something else");
    CTarvDoc* doc = docTemplate.OpenDocumentFile(path.c_str(), true);
    ActivateAndRun(docTemplate, *doc);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find("\xDC" "bung/Gr\xF6\xDF" "e.tw3"),
              std::string::npos);
    // A failed save names the file the same way.
    messages.Clear();
    // Blocks the path so that the save must fail, which brings up the second kind of message that
    // carries a file name.
    BlockWrites(path);
    EXPECT_EQ(doc->DoSave(path.c_str(), 1), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find("\xDC" "bung/Gr\xF6\xDF" "e.tw3"),
              std::string::npos);
}

TEST_F(TemplateTest, AMissingFileIsReportedToo)
{
    CTarvDoc* doc = docTemplate.OpenDocumentFile(PathOf("gone.tw3").c_str(), true);
    ActivateAndRun(docTemplate, *doc);
    EXPECT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(doc->GetPathName(), "");
}

// The first untitled drawing gives way to an opened file as long as nothing was done in it. An
// untitled drawing that is not the first stays, even when untouched.
TEST_F(TemplateTest, FileOpenReplacesAnUntouchedFirstDrawingOnly)
{
    const std::string path = PathOf("plan.tw3");
    WriteDrawingFile(path);
    CTarvApp& app = GetTarvApp();

    CTarvDoc* first = docTemplate.OpenDocumentFile(nullptr, true);
    ActivateAndRun(docTemplate, *first);
    CTarvDoc* opened = app.OpenDocumentFile(path);
    ASSERT_NE(opened, nullptr);
    // From here on first serves only as a value to compare: the template no longer owns the
    // document, so it must not be dereferenced.
    EXPECT_FALSE(docTemplate.Owns(first));
    EXPECT_EQ(docTemplate.GetDocuments().size(), 1u);

    docTemplate.CloseAllDocuments();
    CTarvDoc* changed = docTemplate.OpenDocumentFile(nullptr, true); // Namenlos-2: not first
    ActivateAndRun(docTemplate, *changed);
    app.OpenDocumentFile(path);
    EXPECT_TRUE(docTemplate.Owns(changed));
}

// The modified flag alone keeps the first drawing; no entity has to be added.
TEST_F(TemplateTest, AModifiedFirstDrawingStays)
{
    const std::string path = PathOf("plan.tw3");
    WriteDrawingFile(path);
    CTarvDoc* first = docTemplate.OpenDocumentFile(nullptr, true);
    ActivateAndRun(docTemplate, *first);
    first->SetModifiedFlag(true);
    GetTarvApp().OpenDocumentFile(path);
    EXPECT_TRUE(docTemplate.Owns(first));
    EXPECT_EQ(docTemplate.GetDocuments().size(), 2u);
}

// The titles the frames of a drawing show, in frame order.
std::vector<std::string> FrameTitles(const CTarvDocTemplate& t, const CTarvDoc& doc)
{
    std::vector<std::string> titles;
    for (CTarvFrame* frame : t.GetFrames(doc))
        titles.push_back(static_cast<HeadlessFrameWindow*>(frame->GetWindow())->title);
    return titles;
}

// The title belongs to the drawing, so a change must reach each of its frames, those made later
// included. Titles keep the UTF-8 bytes of the file name, unlike message texts.
TEST_F(TemplateTest, EveryFrameShowsTheDrawingsTitle)
{
    CTarvDoc* fresh = docTemplate.OpenDocumentFile(nullptr, true);
    EXPECT_EQ(FrameTitles(docTemplate, *fresh), std::vector<std::string>(4, "Namenlos-1"));

    // An opened drawing gets its further frames from its view file, after the first.
    const std::string path = PathOf("Gr\xC3\xB6\xC3\x9F" "e.tw3");
    WriteDrawingFile(path);
    CTarvDoc* opened = docTemplate.OpenDocumentFile(path.c_str(), true);
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(docTemplate.CreateFrame(*opened), nullptr);
    ASSERT_NE(docTemplate.CreateFrame(*opened), nullptr);
    EXPECT_EQ(FrameTitles(docTemplate, *opened),
              std::vector<std::string>(3, "Gr\xC3\xB6\xC3\x9F" "e.tw3"));

    // Save As through the document's map renames every frame.
    dialogs.answer = PathOf("\xC3\x9C" "bung.tw3");
    CTarvDocCommands(*fresh).OnFileSaveAs();
    EXPECT_EQ(FrameTitles(docTemplate, *fresh),
              std::vector<std::string>(4, "\xC3\x9C" "bung.tw3"));
    EXPECT_EQ(KindOf(PathOf("\xC3\x9C" "bung.tw3")), "binary3d");
}

// Counts the requests to close the main window instead of ending anything, so that Exit can be run
// several times in one test.
class CountingShell : public HeadlessMainWindow {
public:
    void CloseMainWindow() override { ++closes; }
    int closes = 0;
};

// An unchanged drawing closes without a question. A changed one asks: Cancel keeps it open, No
// closes it and writes nothing, Yes saves and then closes.
TEST_F(TemplateTest, CloseOffersToSaveAChangedDrawingAsExitDoes)
{
    struct Row {
        bool modified;
        int answer; // 0: no question expected
        bool closed;
        bool saved;
    } rows[] = {
        {false, 0, true, false},
        {true, IDCANCEL, false, false},
        {true, IDNO, true, false},
        {true, IDYES, true, true},
    };
    for (const Row& row : rows) {
        messages.Clear();
        // Removed for each row, so that a file found afterwards can only come from this row's
        // save.
        std::filesystem::remove(PathOf("plan.tw3"));
        CTarvDoc* doc = docTemplate.OpenDocumentFile(nullptr, true);
        CTarvView* view = &docTemplate.GetFrames(*doc).front()->GetView();
        // With a path set, answering Yes can save without asking for a name.
        doc->SetPathName(PathOf("plan.tw3"));
        doc->SetTitle("Gr\xC3\xB6\xC3\x9F" "e.tw3");
        doc->SetModifiedFlag(row.modified);
        if (row.answer)
            messages.QueueAnswer(row.answer);
        EXPECT_TRUE(QueryDocumentCommand(view, 57602).enabled);
        EXPECT_TRUE(RouteDocumentCommand(view, 57602, 0));
        EXPECT_EQ(docTemplate.Owns(doc), !row.closed) << row.answer;
        ASSERT_EQ(messages.Messages().size(), row.answer ? 1u : 0u) << row.answer;
        if (row.answer) { // the file name's bytes in the code page of the message
            EXPECT_EQ(messages.Messages()[0].text,
                      "\xC4nderungen in Gr\xF6\xDF" "e.tw3 speichern?");
        }
        // KindOf gives an empty string where no file exists, which covers the rows that must not
        // save.
        EXPECT_EQ(KindOf(PathOf("plan.tw3")), row.saved ? "binary3d" : "") << row.answer;
        // After Cancel the drawing is still open, so it is closed here before the next row opens
        // its own.
        docTemplate.CloseAllDocuments();
    }
}

// Exit has two ways, the application's map without a view and the document's with one. Each must
// ask the main window to close exactly once.
TEST_F(TemplateTest, ExitWorksWithAndWithoutADrawing)
{
    CountingShell shell;
    SetMainWindowPort(&shell);
    // No drawing: the application's map takes Exit.
    EXPECT_TRUE(QueryDocumentCommand(nullptr, 57665).enabled);
    EXPECT_TRUE(RouteDocumentCommand(nullptr, 57665, 0));
    EXPECT_EQ(shell.closes, 1);
    // With one: the document's Exit runs and closes the main window as well.
    CTarvDoc* doc = docTemplate.OpenDocumentFile(nullptr, true);
    EXPECT_TRUE(RouteDocumentCommand(&docTemplate.GetFrames(*doc).front()->GetView(), 57665, 0));
    EXPECT_EQ(shell.closes, 2);
    // The last drawing closed: Exit still ends the program.
    docTemplate.CloseAllDocuments();
    EXPECT_TRUE(RouteDocumentCommand(nullptr, 57665, 0));
    EXPECT_EQ(shell.closes, 3);
    // The shell is a local object, so the global pointer to it is cleared before it goes.
    SetMainWindowPort(nullptr);
}

class SaveTest : public DocFixture {};

// The writer follows from what stands after the last dot, in either case. Saving as .tv2 leaves
// the drawing marked as changed, while the other three formats clear the mark.
TEST_F(SaveTest, WriterChosenByTheLastExtensionInAnyCase)
{
    struct Row {
        const char* name;
        const char* writer;
        bool stillModified;
    } rows[] = {
        {"a.tw3", "binary3d", false}, {"B.TW3", "binary3d", false},
        {"c.tw2", "binary2d", false}, {"D.Tw2", "binary2d", false},
        {"e.tv3", "ascii3d", false},  {"F.TV3", "ascii3d", false},
        {"g.tv2", "ascii2d", true},   {"H.TV2", "ascii2d", true},
        {"x.tw3.tv3", "ascii3d", false}, // the last extension counts
    };
    CTarvDoc* doc = docTemplate.OpenDocumentFile(nullptr, true);
    for (const Row& row : rows) {
        // Set again for each row, because most rows clear it.
        doc->SetModifiedFlag(true);
        const std::string path = PathOf(row.name);
        EXPECT_EQ(doc->OnSaveDocument(path.c_str()), 1) << row.name;
        EXPECT_EQ(KindOf(path), row.writer) << row.name;
        EXPECT_EQ(doc->IsModified(), row.stillModified) << row.name;
        EXPECT_FALSE(doc->HasPendingPath());
    }
    // Neither format: refused, no file made.
    EXPECT_EQ(doc->OnSaveDocument(PathOf("plan.tw3x").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(PathOf("plan.tw3x")));
    // A 2-D name while Copy runs writes the 3-D layout.
    doc->SetRunningCommand(57634);
    doc->OnSaveDocument(PathOf("copy.tw2").c_str());
    EXPECT_EQ(KindOf(PathOf("copy.tw2")), "binary3d");
}

// A failed save must leave the old file, the drawing's name and the directory as they were, both
// through DoSave and through Save As.
TEST_F(SaveTest, FailedSaveLeavesTheOldFile)
{
    const std::string path = UnwritableSiblingPath("plan");
    WriteText(path, "the user's drawing");
    CTarvDoc* doc = docTemplate.OpenDocumentFile(nullptr, true);
    EXPECT_EQ(doc->DoSave(path.c_str(), 1), 0);
    EXPECT_EQ(ReadText(path), "the user's drawing");
    EXPECT_EQ(messages.Messages().size(), 1u);
    // Save As that fails under an existing name does not remove it either.
    dialogs.answer = path;
    doc->OnFileSaveAs();
    EXPECT_EQ(ReadText(path), "the user's drawing");
    EXPECT_EQ(doc->GetPathName(), "");
    // Counts what is in the directory: the old drawing alone may be there, so a temporary file
    // from either attempt would make it two.
    std::size_t entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir))
        (void)e, ++entries;
    EXPECT_EQ(entries, 1u); // no temporary left beside it
}

// The view parameter file, with kind B for binary and A for ASCII drawings, is written only once
// the drawing itself is in place. The preview goes with binary drawings only, so "text.tv3" gets
// the first and not the second, and the blocked rows get neither.
TEST_F(SaveTest, SideFilesFollowOnlyADrawingFileInPlace)
{
    GetTarvApp().SaveDoublePrecision = 1;
    CTarvDoc* doc = docTemplate.OpenDocumentFile(nullptr, true);
    const PointRecord line[2] = {{0, 0, 0, 1}, {10, 5, 0, 1}};
    // The drawing gets one line, so that there is something to save and to show in a preview.
    doc->AddEntityWithPoints(1, line, 2, std::string());
    struct Row {
        std::string path;
        bool saved;
    } rows[] = {
        {PathOf("blocked.tw3"), false},
        {PathOf("blocked-text.tv3"), false},
        {PathOf("ok.tw3"), true},
        {PathOf("text.tv3"), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        if (!row.saved)
            BlockWrites(row.path); // a directory stands where the drawing goes
        EXPECT_EQ(doc->DoSave(row.path.c_str(), 0), row.saved ? 1 : 0);
        const bool binary = HasExtension(row.path, "tw3");
        EXPECT_EQ(std::filesystem::exists(ViewParameterFileName(row.path, binary ? 'B' : 'A',
                                                                false)),
                  row.saved);
        EXPECT_EQ(std::filesystem::exists(PreviewFileName(row.path)), row.saved && binary);
    }
}

// Command 57610 writes the drawing under another name but changes neither path, title nor modified
// flag. A later Save therefore still goes to plan.tw3.
TEST_F(SaveTest, SaveCopyAsWritesTheCopyAndTheDrawingKeepsItsNameAndChanges)
{
    CTarvDoc* doc = docTemplate.OpenDocumentFile(nullptr, true);
    const PointRecord line[2] = {{0, 0, 0, 1}, {10, 5, 0, 1}};
    doc->AddEntityWithPoints(1, line, 2, std::string());
    ASSERT_EQ(doc->DoSave(PathOf("plan.tw3").c_str(), 1), 1);
    // Set after the first save, so that the checks below can tell whether writing the copy clears
    // it.
    doc->SetModifiedFlag(true);
    CTarvView* view = &docTemplate.GetFrames(*doc).front()->GetView();
    EXPECT_TRUE(QueryDocumentCommand(view, 57610).enabled);
    dialogs.answer = PathOf("kopie.tw3");
    EXPECT_TRUE(RouteDocumentCommand(view, 57610, 0));
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].initialName, PathOf("plan.tw3"));
    EXPECT_EQ(KindOf(PathOf("kopie.tw3")), "binary3d");
    EXPECT_EQ(doc->GetPathName(), PathOf("plan.tw3"));
    EXPECT_EQ(doc->GetTitle(), "plan.tw3");
    EXPECT_TRUE(doc->IsModified()); // its own file still lacks the changes
    // Cancelled: nothing written, nothing changed.
    dialogs.answer.clear();
    // The command counts as handled even when the dialog is cancelled.
    EXPECT_TRUE(RouteDocumentCommand(view, 57610, 0));
    EXPECT_EQ(doc->GetPathName(), PathOf("plan.tw3"));
    EXPECT_TRUE(doc->IsModified());
}

// "Namenlos-1 extra" is shortened to "Namenlos" and gets the extension .tw3. The proposal is a
// bare file name, without the drawing directory set here.
TEST_F(SaveTest, SaveAsProposesTheShortTitleAndTakesTheNewName)
{
    CTarvDoc* doc = docTemplate.OpenDocumentFile(nullptr, true);
    doc->SetTitle("Namenlos-1 extra");
    dialogs.answer = PathOf("neu.tw3");
    GetTarvApp().DrawingDir = dir.string();
    doc->OnFileSaveAs();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].initialName, "Namenlos.tw3");
    EXPECT_EQ(doc->GetPathName(), PathOf("neu.tw3"));
    EXPECT_EQ(doc->GetTitle(), "neu.tw3");
    EXPECT_EQ(KindOf(PathOf("neu.tw3")), "binary3d");
}

// The drawing has a path but no file stands there, so Save asks for a name as it would for an
// untitled drawing. After the cancel, command 10018 is still the running one.
TEST_F(SaveTest, SaveOnAMissingFileAsksAndCancelKeepsTheCommandRunning)
{
    CTarvDoc* doc = docTemplate.OpenDocumentFile(nullptr, true);
    doc->SetPathName(PathOf("missing.tw3"));
    dialogs.answer.clear();
    doc->OnFileSave();
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(doc->GetRunningCommand(), 10018);
}

TEST_F(TemplateTest, ActivationRefreshesTheListsOnlyForAnotherDrawing)
{
    RecordingToolWindows tools;
    CTarvDoc* a = docTemplate.OpenDocumentFile(nullptr, true);
    CTarvDoc* b = docTemplate.OpenDocumentFile(nullptr, true);
    CTarvView* a1 = a->GetViews()[0];
    CTarvView* a2 = a->GetViews()[1];
    CTarvView* b1 = b->GetViews()[0];
    // Opening the drawings has already activated views. Both are forgotten so that the first step
    // counts as a change of drawing.
    CTarvView::ForgetRememberedDocument(a);
    CTarvView::ForgetRememberedDocument(b);
    tools.readouts = tools.combos = 0; // the count starts with the activations
    struct Step {
        CTarvView* view;
        int colourButtons, viewLists, readouts;
    } steps[] = {{a1, 1, 1, 1}, {a2, 1, 1, 2}, {b1, 2, 2, 3}, {a1, 3, 3, 4}};
    // Each step passes the view of the step before as the one that loses the activation. From a1
    // to a2 the drawing stays the same, so only readouts and combos go up, from 1 to 2; b1 and the
    // return to a1 refresh the lists as well, ending at 3 and 4.
    CTarvView* previous = nullptr;
    for (const Step& step : steps) {
        step.view->OnActivateView(true, step.view, previous);
        previous = step.view;
        EXPECT_EQ(tools.colorRepaints, step.colourButtons);
        EXPECT_EQ(tools.materialRefreshes, step.colourButtons);
        EXPECT_EQ(tools.layersShown, step.colourButtons);
        EXPECT_EQ(tools.viewCombosFilled, step.viewLists);
        EXPECT_EQ(tools.readouts, step.readouts);
        EXPECT_EQ(tools.combos, step.readouts);
    }
    // A view not shown yet leaves everything alone.
    a2->shown = 0;
    a2->OnActivateView(true, a2, a1);
    EXPECT_EQ(tools.readouts, 4);
}

// The target goes to the middle of the entities' extent: x (-10 + 30) / 2 = 10, y (4 + 8) / 2 = 6,
// z (-2 + 6) / 2 = 2.
TEST_F(TemplateTest, CenteringMovesOnlyTheTarget)
{
    CTarvDoc* doc = docTemplate.OpenDocumentFile(nullptr, true);
    const PointRecord line[2] = {{-10, 4, -2, 1}, {30, 8, 6, 1}};
    doc->AddEntityWithPoints(1, line, 2, {});
    CTarvView& view = *doc->GetViews()[0];
    const double elevation = view.elevation, azimuth = view.azimuth, scale = view.scale;
    view.CenterOnDrawing();
    EXPECT_DOUBLE_EQ(view.target.x, 10.0);
    EXPECT_DOUBLE_EQ(view.target.y, 6.0);
    EXPECT_DOUBLE_EQ(view.target.z, 2.0);
    // Compared exactly and not as rounded doubles: angles and scale must be left untouched, not
    // computed anew.
    EXPECT_EQ(view.elevation, elevation);
    EXPECT_EQ(view.azimuth, azimuth);
    EXPECT_EQ(view.scale, scale);
}

// Stands in for a container and only counts its calls, so a test can tell a notice from a save.
// Creating an item succeeds each time, which would let a second creation show up in the count.
class CountingEmbedding : public NoContainer {
public:
    bool CreateServerItem(CTarvDoc&) override { return ++items, true; }
    void NotifyItemChanged(CTarvDoc&) override { ++notices; }
    void SaveEmbedding(CTarvDoc&) override { ++saves; }
    int items = 0, notices = 0, saves = 0;
};

class EmbeddingTest : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        SetEmbeddingHost(&embedding);
    }
    // In reverse order of SetUp: the host pointer is cleared before the base closes down, since
    // embedding is a member of this fixture.
    void TearDown() override
    {
        SetEmbeddingHost(nullptr);
        DocFixture::TearDown();
    }
    CountingEmbedding embedding;
};

// The first request creates the server item, and later ones reuse it. The extent is 200 x 200 at
// the embedded start and follows the marked entities while Copy runs.
TEST_F(EmbeddingTest, TheItemIsMadeOnceAndMeasuresTheCopiedSelection)
{
    CTarvDoc* doc = docTemplate.OpenDocumentFile(nullptr, true);
    const PointRecord line[2] = {{-50, 0, 0, 1}, {50, 20, 0, 1}};
    doc->AddEntityWithPoints(1, line, 2, {});
    // Marks the line, so that the extents measured for the marked entities below are not empty.
    doc->SetEntityFlags(0, 1);
    GetTarvApp().EmbeddedStart = 1;
    EXPECT_TRUE(doc->OnGetEmbeddedItem());
    EXPECT_EQ(GetTarvApp().EmbeddedStart, 0);
    EXPECT_EQ(doc->itemExtentX, 200);
    EXPECT_EQ(doc->itemExtentY, 200);
    // While Copy runs the item is as large as the marked entities in the active view.
    CTarvView* view = CTarvDoc::GetActiveView();
    ASSERT_NE(view, nullptr);
    double rect[4];
    doc->GetViewExtents(*view, rect, 1);
    doc->SetRunningCommand(57634);
    EXPECT_TRUE(doc->OnGetEmbeddedItem());
    // The extent is held in 16 bits, so the expected value gets the same cast, which drops the
    // fraction.
    EXPECT_EQ(doc->itemExtentX, std::int16_t(rect[2] - rect[0]));
    EXPECT_EQ(doc->itemExtentY, std::int16_t(rect[3] - rect[1]));
    EXPECT_GT(doc->itemExtentX, 0);
    EXPECT_EQ(embedding.items, 1);
    // The document's update only notifies; File Update saves the embedding.
    EXPECT_TRUE(doc->OnUpdateDocument());
    EXPECT_EQ(embedding.notices, 1);
    EXPECT_EQ(embedding.saves, 0);
    EXPECT_TRUE(RouteDocumentCommand(view, 57609, 0));
    EXPECT_EQ(embedding.saves, 1);
    // The container's placing gives the first view the item's extent as scroll size.
    doc->itemExtentX = 640;
    doc->itemExtentY = 480;
    // The container offers 320 x 240, but the scroll size must come from the item's own extent,
    // 640 x 480.
    doc->OnSetItemRects({0, 0, 320, 240}, {0, 0, 320, 240});
    std::size_t at = 0;
    EXPECT_EQ(doc->NextView(at)->scrollTotal, (DCSize{640, 480}));
}

// No item was requested here, so the drawing is not embedded. The command is then not handled and
// nothing is saved.
TEST_F(EmbeddingTest, FileUpdateIsOffForADrawingOfItsOwn)
{
    CTarvDoc* doc = docTemplate.OpenDocumentFile(nullptr, true);
    std::size_t at = 0;
    EXPECT_FALSE(RouteDocumentCommand(doc->NextView(at), 57609, 0));
    EXPECT_EQ(embedding.saves, 0);
}

// Indices run from 0 to 15, and a seventeenth view is refused with 0. On a bad index
// GetNamedViewName empties the string, while GetNamedView leaves the caller's record as it was.
TEST(NamedViewsTest, SixteenAtMostAndCheckedIndices)
{
    CTarvDoc doc;
    CTarvView view;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(doc.AddNamedView(NamedViewFromCamera(view, ("v" + std::to_string(i)).c_str())), 1);
    EXPECT_EQ(doc.AddNamedView(NamedViewFromCamera(view, "too many")), 0);
    EXPECT_EQ(doc.GetNamedViewCount(), 16);
    std::string name = "x";
    EXPECT_EQ(doc.GetNamedViewName(-1, name), 0);
    EXPECT_EQ(name, "");
    EXPECT_EQ(doc.GetNamedViewName(16, name), 0);
    EXPECT_EQ(doc.GetNamedViewName(3, name), 1);
    EXPECT_EQ(name, "v3");
    NamedView record;
    record.scale = 42.0;
    EXPECT_EQ(doc.GetNamedView(16, record), 0);
    EXPECT_EQ(record.scale, 42.0);
    // A name longer than the field is cut, never run over.
    EXPECT_EQ(std::string(NamedViewFromCamera(view, std::string(40, 'n').c_str()).name.data()),
              std::string(21, 'n'));
}

// A new drawing has only the first of its eight lights on and draws on layer 1. The palette has
// its 256 colours even where no device palette is created.
TEST(DrawingDefaultsTest, NewDrawingDefaults)
{
    CTarvDoc doc;
    doc.InitDrawing();
    EXPECT_EQ(doc.lights[0].on, 1);
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(doc.lights[i].on, 0);
    EXPECT_EQ(doc.GetCurrentLayer(), 1);
    EXPECT_EQ(doc.GetLayerFlags(200), 6u);
    EXPECT_EQ(doc.bitmapState, 1);
    EXPECT_EQ(doc.GetPalette().size(), 256u);
    EXPECT_EQ(doc.paletteCreated, 0); // our surfaces have no palette
    EXPECT_EQ(doc.GetNamedViewCount(), 0);
}

TEST(StartUpTest, EmbeddingStartAllocatesTheSystemTextsAndWritesNoDirectories)
{
    // The process number keeps test runs at the same time from sharing one profile file.
    const std::string profilePath = std::filesystem::temp_directory_path() /
                                    ("tarv-embed-" + std::to_string(::getpid()) + ".ini");
    setenv("TARV_PROFILE", profilePath.c_str(), 1);
    {
        Profile seed;
        seed.LoadText("[Directory]\nDrawingDir=/mine\n");
        ASSERT_TRUE(seed.SaveFile(profilePath));
    }
    // The profile has to be read again after the variable is set, so that the start sees the
    // seeded file.
    ReloadProfile();
    CTarvApp app;
    ASSERT_TRUE(app.InitInstance("-Embedding"));
    EXPECT_EQ(app.StartedAsOleServer, 1);
    EXPECT_EQ(app.SysTextBlock.size(), 16u);
    // A start for embedding opens no untitled drawing; the container asks for one later.
    EXPECT_TRUE(GetDocTemplate()->GetDocuments().empty());
    app.ExitInstance();
    Profile after;
    ASSERT_TRUE(after.LoadFile(profilePath));
    EXPECT_EQ(after.GetString("Directory", "DrawingDir", ""), "/mine");
    // WriteDirectories would write every key, the empty ones too. A missing ViewDir therefore
    // shows that the exit did not call it, and the user's DrawingDir is as seeded.
    EXPECT_FALSE(after.FindString("Directory", "ViewDir"));
    std::filesystem::remove(profilePath);
    // The start installed a global template, which is taken away so that later tests do not find
    // it.
    SetDocTemplate(nullptr);
}

} // namespace
