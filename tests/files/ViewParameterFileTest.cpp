// View-parameter files: names, the text written for 3-D and 2-D drawings, and reading back.
#include "FileTestSupport.h"

#include <fstream>

#include "doc/DocTemplate.h"
#include "files/ViewParameterFile.h"
#include "platform/ByteIO.h"

namespace {

// The mode gives the first letter of the new extension and twoD the digit: 'a' and 'A' give A, 'B'
// gives B, and the unknown 'x' falls back to B. A dot in a folder name is no extension, so
// "/my.drawings/house" gets ".B3D" appended.
TEST(ViewParameterFile, NameReplacesTheLastExtensionOnly)
{
    const struct {
        const char* path;
        char mode;
        bool twoD;
        const char* name;
    } cases[] = {
        {"/draw/HOUSE.TW3", 'B', false, "/draw/HOUSE.B3D"},
        {"/draw/HOUSE.TW3", 'a', true, "/draw/HOUSE.A2D"},
        {"/draw/HOUSE.TW3", 'A', false, "/draw/HOUSE.A3D"},
        {"/draw/HOUSE.TW3", 'x', false, "/draw/HOUSE.B3D"},
        {"/draw/HOUSE", 'B', false, "/draw/HOUSE.B3D"},
        {"/draw/plan.tw2", 'B', true, "/draw/plan.B2D"},
        {"/my.drawings/house", 'B', false, "/my.drawings/house.B3D"},
        {"/my.drawings/house.tv3", 'A', false, "/my.drawings/house.A3D"},
        {"/draw/a.b.tw3", 'B', false, "/draw/a.b.B3D"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ViewParameterFileName(c.path, c.mode, c.twoD), c.name) << c.path;
}

// Opens an empty drawing through a template of its own for each test. The template is registered
// globally while the test runs, so document code can find it.
class ViewFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDocTemplate(&docTemplate);
        doc = docTemplate.OpenDocumentFile(nullptr, false);
        ASSERT_NE(doc, nullptr);
    }
    // The documents are closed while the template is still registered. The global pointer is then
    // cleared, because docTemplate is destroyed with the fixture and the pointer would dangle.
    void TearDown() override
    {
        docTemplate.CloseAllDocuments();
        SetDocTemplate(nullptr);
    }
    // Splits at CR LF and reports text left without one. "a\r\nb\r\n" gives "a" and "b", and an
    // empty text gives no lines.
    std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = text.find("\r\n", at);
            EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
            // Leaving the loop is needed: npos + 2 wraps round to 1, and the search would start
            // again near the beginning of the text.
            if (end == std::string::npos)
                break;
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }

    // Declared before the template, so it is constructed first and destroyed last, after the
    // documents are gone.
    AppSettingsGuard guard;
    CTarvDocTemplate docTemplate;
    // Opened by the template and closed by it in TearDown; the fixture never deletes it.
    CTarvDoc* doc = nullptr;
    TempDir dir;
};

// Saves the views and checks the layout line by line: a header, then for each view one name line
// and the eight records 10001 to 10008. Two views make 1 + 9 * 2 = 19 lines.
TEST_F(ViewFiles, ThreeDimensionalFileHasOneBlockPerView)
{
    const int views = int(doc->GetViews().size());
    ASSERT_GE(views, 2);
    doc->GetViews()[0]->elevation = 0.5235987755983;
    const std::string path = dir.File("HOUSE.TW3");
    // The path is that of the drawing, which need not exist. The view file beside it, HOUSE.B3D,
    // is what gets written.
    ASSERT_EQ(SaveViewParameterFile(*doc, path, 'B', false), 1);
    std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(dir.File("HOUSE.B3D"));
    ASSERT_TRUE(bytes);
    const std::vector<std::string> lines = Lines(std::string(bytes->begin(), bytes->end()));
    ASSERT_EQ(int(lines.size()), 1 + 9 * views);
    EXPECT_EQ(lines[0], "[Tarvendix 3-D] NewView Parameters. Drawing: [" + path + "]");
    EXPECT_EQ(lines[1], "View1=[HOUSE.TW3:1]");
    EXPECT_EQ(lines[1 + 9], "View2=[HOUSE.TW3:2]");
    int activeFlags = 0;
    for (int v = 0; v < views; ++v) {
        for (int r = 0; r < 8; ++r)
            EXPECT_EQ(lines[std::size_t(2 + 9 * v + r)].substr(0, 5), std::to_string(10001 + r));
        // The first number after 10001 marks the active view. Exactly one block may carry a 1, and
        // here it is the first.
        activeFlags += lines[std::size_t(2 + 9 * v)].substr(0, 8) == "10001 1 " ? 1 : 0;
    }
    EXPECT_EQ(activeFlags, 1);
    EXPECT_EQ(lines[2].substr(0, 8), "10001 1 ");
    EXPECT_EQ(lines[6].substr(0, 6), "10005 ");
    // The elevation set above is written with six decimals. The blanks on both sides make sure
    // that a whole number matches and not part of a longer one.
    EXPECT_NE(lines[6].find(" 0.523599 "), std::string::npos);
}

TEST_F(ViewFiles, TwoDimensionalFileHoldsTheActiveViewOnly)
{
    const std::string text = BuildViewParameterText(*doc, "/d/PLAN.TW2", true);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[Tarvendix 2-D] NewView Parameters. Drawing: [/d/PLAN.TW2]");
    // Compares the first 32 characters, the fixed beginning of the line; the numbers after it are
    // left open.
    EXPECT_EQ(lines[1].substr(0, 32), "View=[PLAN.TW2] - View 1, 1, 0, ");

    // Reading a 2-D drawing's file never opens it: the view becomes a parallel plan.
    CTarvView* active = doc->GetViews()[0];
    // Set to values other than zero, so that the zeros expected below prove a reset.
    active->elevation = 0.3;
    active->azimuth = 0.2;
    EXPECT_EQ(LoadViewParameterFile(*doc, "/does/not/exist.tw2", 'B', true), active);
    EXPECT_EQ(active->projection, 1);
    EXPECT_EQ(active->elevation, 0.0);
    EXPECT_EQ(active->azimuth, 0.0);
}

// The text mixes what a reader must accept: LF, CR LF and a single CR as line ends, "view2" in
// small letters, and records out of order or left out. Its two blocks must leave exactly two
// views.
TEST_F(ViewFiles, ReadingRecreatesFramesAndCameras)
{
    const std::string text =
        "[Tarvendix 3-D] NewView Parameters. Drawing: [/d/HOUSE.TW3]\n"
        "View1=[HOUSE.TW3:1]\n"
        "10001 0 0 10 20 300 200\n"
        "10003 1\n"
        "10004 2.5 1.5 0.5\n"
        "10005 900 0.523599 -0.2 0\n"
        "10006 1 2 3\n"
        "10007 4 5 6\n"
        "10008 50 2\n"
        "view2=[HOUSE.TW3:2]\r\n"
        "10001 1 0 5000 40 200 100\r"
        "10006 7 8 9\r\n"
        "10005 800 0.1 0.2 0.3 1 2 3 4 5 6 7\n";
    CTarvView* first = doc->GetViews()[0];
    const PointRecord targetBefore = Pt(0);
    CTarvView* result = ApplyViewParameterText(*doc, text);
    ASSERT_EQ(doc->GetViews().size(), 2u);
    // The first block is applied to the view that was already there, so pointers to it stay valid.
    EXPECT_EQ(doc->GetViews()[0], first);
    CTarvView* second = doc->GetViews()[1];
    EXPECT_EQ(result, second); // the second block marked its view active
    EXPECT_EQ(first->projection, 1);
    EXPECT_EQ(first->scale, 2.5);
    // Record 10004 holds the view's scale and then the two zoom factors, which belong to the
    // application and not to the view.
    EXPECT_EQ(GetTarvApp().ZoomInFactor, 1.5);
    EXPECT_EQ(GetTarvApp().ZoomOutFactor, 0.5);
    EXPECT_EQ(first->eyeDistance, 900.0);
    EXPECT_EQ(first->elevation, 0.523599);
    EXPECT_EQ(first->target.z, 3.0);
    EXPECT_EQ(first->eyeOffset.x, 4.0);
    EXPECT_EQ(first->backDistance, 50.0);
    EXPECT_EQ(first->frontDistance, 2.0);
    // 10006 without 10007 leaves the target; a line of eleven numbers is refused.
    EXPECT_EQ(second->target.x, targetBefore.x);
    // Eleven values follow the code 10005 in the second block. The whole line is dropped, so not
    // even its first value, 800, is taken.
    EXPECT_NE(second->eyeDistance, 800.0);
    CTarvFrame* frame = docTemplate.FindFrame(*second);
    ASSERT_NE(frame, nullptr);
    const DCRect free = GetMainWindowPort().GetFreeClientRect();
    // The file asks for a left edge at 5000. The frame is moved back until its left edge is 100
    // short of the right border, so part of it stays in reach.
    EXPECT_EQ(frame->GetWindow()->GetWindowRect().left, free.right - 100);
}

TEST_F(ViewFiles, FrameSizeIsHeldToTheFreeClientArea)
{
    // Each view keeps a back buffer of its frame's size: a huge recorded frame must not
    // become a huge buffer.
    const DCRect free = GetMainWindowPort().GetFreeClientRect();
    // The last two numbers of the record are width and height, each held between 0 and the free
    // area: -5 and nan become 0, 1e300 and inf the full size. The limit has to come before the
    // conversion to int, which C++ leaves undefined for such values.
    const struct {
        const char* record;
        int width, height;
    } cases[] = {
        {"10001 1 0 0 0 300 200", 300, 200},
        {"10001 1 0 0 0 65536 65536", free.Width(), free.Height()},
        {"10001 1 0 0 0 1e300 -5", free.Width(), 0},
        {"10001 1 0 0 0 nan inf", 0, free.Height()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const std::string text = std::string("[Tarvendix 3-D]\nView1=[X:1]\n") + c.record + "\n";
        CTarvView* first = ApplyViewParameterText(*doc, text);
        ASSERT_NE(first, nullptr);
        CTarvFrame* frame = docTemplate.FindFrame(*first);
        ASSERT_NE(frame, nullptr);
        const DCRect rect = frame->GetWindow()->GetWindowRect();
        EXPECT_EQ(rect.Width(), c.width);
        EXPECT_EQ(rect.Height(), c.height);
    }
}

// A small first letter is enough to refuse the file. The current view is still returned, and
// neither the number of views nor the projection changes, although the text contains a record
// 10003.
TEST_F(ViewFiles, FirstLineMustNameTheProductInItsCase)
{
    const std::size_t views = doc->GetViews().size();
    CTarvView* first = doc->GetViews()[0];
    const std::string text = "[tarvendix 3-D]\nView1=[X:1]\n10003 1\n";
    first->projection = 0;
    EXPECT_EQ(ApplyViewParameterText(*doc, text), first);
    EXPECT_EQ(doc->GetViews().size(), views);
    EXPECT_EQ(first->projection, 0);
}

// The previous scale shows whether the camera was rebuilt at the end of a block: it starts at 1
// and becomes 5, the current scale, if so. A single line after the view line is enough for that,
// even one the reader does not know.
TEST_F(ViewFiles, BlockEndsRebuildTheCameraUnlessTheFileEndsAtTheViewLine)
{
    const struct {
        const char* name;
        const char* text;
        double previousScale; // what SavePreviousView left behind
    } cases[] = {
        {"ends at the view line", "[Tarvendix 3-D]\nView1=[X:1]\n", 1.0},
        {"ends inside the block", "[Tarvendix 3-D]\nView1=[X:1]\n10003 1\n", 5.0},
        {"ends with an unknown line", "[Tarvendix 3-D]\nView1=[X:1]\nnothing\n", 5.0},
    };
    CTarvView* first = doc->GetViews()[0];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values are set again for each case, because the cases share one view.
        first->scale = 5.0;
        first->previousScale = 1.0;
        EXPECT_EQ(ApplyViewParameterText(*doc, c.text), first);
        EXPECT_EQ(first->previousScale, c.previousScale);
    }
}

TEST_F(ViewFiles, SaveAndLoadThroughTheDrawingPath)
{
    const std::string path = dir.File("room.tw3");
    doc->GetViews()[0]->scale = 3.0;
    ASSERT_EQ(SaveViewParameterFile(*doc, path, 'B', false), 1);
    // Changed between saving and loading, so the 3.0 checked below can only come from the file.
    doc->GetViews()[0]->scale = 1.0;
    EXPECT_EQ(LoadViewParameterFile(*doc, path, 'B', false), doc->GetViews()[0]);
    EXPECT_EQ(doc->GetViews()[0]->scale, 3.0);
    // A missing file changes nothing.
    EXPECT_EQ(LoadViewParameterFile(*doc, dir.File("none.tw3"), 'B', false),
              doc->GetViews()[0]);
}

} // namespace

namespace {

// File Save and the deferred load of command 10037 through the document's default seams.
TEST_F(ViewFiles, SaveAndRetrieveThroughTheDocument)
{
    // Coordinates are saved with double precision.
    GetTarvApp().SaveDoublePrecision = 1;
    PointRecord line[2] = {Pt(1, 2, 3), Pt(4, 5, 6)};
    ASSERT_EQ(doc->AddEntityWithPoints(1, line, 2, std::string()), 1);
    doc->GetViews()[0]->scale = 4.0;
    const std::string path = dir.File("Plan.tw3");
    ASSERT_EQ(doc->OnSaveDocument(path.c_str()), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.File("Plan.B3D")));

    // Opening just notes the path. The entities are read by OnRetrieve, which also clears the
    // pending path.
    CTarvDoc* opened = docTemplate.OpenDocumentFile(path.c_str(), false);
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(opened->HasPendingPath());
    opened->OnRetrieve();
    EXPECT_FALSE(opened->HasPendingPath());
    ASSERT_EQ(opened->GetEntityCount(), 1);
    PointRecord p;
    // Index 0 is the saved line and point 1 its end, (4, 5, 6).
    opened->GetEntityPoint(0, 1, p);
    EXPECT_EQ(p.z, 6.0);
    // The views of the saved drawing came back from its view file.
    EXPECT_EQ(opened->GetViews().size(), doc->GetViews().size());
    EXPECT_EQ(opened->GetViews()[0]->scale, 4.0);
}

} // namespace

namespace {

// A file as an older installation wrote it (a drive path in its header) opens two views.
TEST_F(ViewFiles, FixtureFileFromDisk)
{
    // Copied into the temporary directory under the name that is derived from HOUSE.TW3. The
    // drawing itself is not there, and loading its views does not need it.
    std::filesystem::copy_file(std::string(TARV_TEST_DATA) + "/viewfile/HOUSE.B3D",
                               dir.File("HOUSE.B3D"));
    CTarvView* result = LoadViewParameterFile(*doc, dir.File("HOUSE.TW3"), 'B', false);
    ASSERT_EQ(doc->GetViews().size(), 2u);
    EXPECT_EQ(result, doc->GetViews()[0]);
    // Exact comparison works because the decimal text in the file and the literal here convert to
    // the same double.
    EXPECT_EQ(doc->GetViews()[0]->elevation, 0.523599);
    EXPECT_EQ(doc->GetViews()[0]->backDistance, 800.0);
    EXPECT_EQ(doc->GetViews()[1]->projection, 1);
    EXPECT_EQ(doc->GetViews()[1]->elevation, 1.5708);
}

} // namespace

namespace {

// Every seed and fuzz find, applied to a fresh four-view drawing: the view handed back is one
// of the drawing's, every view keeps its frame, and a refused file leaves the four views.
TEST_F(ViewFiles, CorpusFilesApplyToFreshDrawings)
{
    const auto root = std::filesystem::path(TARV_TEST_DATA) / "viewfile";
    int files = 0;
    for (const char* folder : {"pass", "fail", "indeterminate"}) {
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            SCOPED_TRACE(entry.path().string());
            ++files;
            std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(entry.path().string());
            ASSERT_TRUE(bytes);
            // Each file gets a drawing of its own, so views left by one file cannot influence the
            // next. The fixture's own document stays open beside it.
            CTarvDoc* fresh = docTemplate.OpenDocumentFile(nullptr, false);
            ASSERT_NE(fresh, nullptr);
            const std::size_t viewsBefore = fresh->GetViews().size();
            // The view is built from pointer and size, as the bytes may contain zeros and have no
            // terminator.
            CTarvView* result = ApplyViewParameterText(
                *fresh,
                std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
            const std::vector<CTarvView*>& views = fresh->GetViews();
            ASSERT_FALSE(views.empty());
            EXPECT_NE(std::find(views.begin(), views.end(), result), views.end());
            for (CTarvView* view : views)
                EXPECT_NE(docTemplate.FindFrame(*view), nullptr);
            // Together with the check above, equal counts mean that no frame is left over from a
            // view that was removed.
            EXPECT_EQ(docTemplate.GetFrames(*fresh).size(), views.size());
            // Files in the other two folders may change the number of views, so just the checks
            // above apply to them.
            if (std::string_view(folder) == "fail") {
                EXPECT_EQ(views.size(), viewsBefore);
            }
            docTemplate.CloseDocument(fresh);
        }
    }
    // Without a minimum, empty folders would let the test pass with nothing checked.
    EXPECT_GE(files, 8);
}

} // namespace
