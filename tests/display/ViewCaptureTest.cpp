// View capture to bitmap files and bitmap pictures drawn at one or two points and placed.
#include "display/ViewCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/Arrows.h"
#include "display/Bitmaps.h"
#include "display/Dib.h"
#include "doc/AppSeams.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/ByteIO.h"
#include "platform/FileDialogs.h"
#include "platform/RasterDC.h"
#include "platform/RecordingDC.h"
#include "support/ActiveViewScope.h"
#include "support/FakeMessageSink.h"

namespace {

namespace fs = std::filesystem;

// Fakes the two file dialogs. A request is stored before it is answered, so a test can check
// title, filters and proposed name even when the dialog ends in a cancel.
class Dialogs : public FileDialogs {
public:
    FileDialogResult GetOpenFileName(const FileDialogRequest& request) override
    {
        requests.push_back(request);
        return Answer();
    }
    FileDialogResult GetSaveFileName(const FileDialogRequest& request) override
    {
        requests.push_back(request);
        return Answer();
    }
    // Ends as a cancel and is not recorded, so requests counts open and save dialogs alone.
    std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::string answer; // empty: cancel
    std::vector<FileDialogRequest> requests;

private:
    // Builds the reply for both dialogs: an empty answer gives accepted = false and leaves paths
    // empty, so a caller must look at accepted before it takes a path.
    FileDialogResult Answer()
    {
        FileDialogResult result;
        result.accepted = !answer.empty();
        if (result.accepted)
            result.paths.push_back(answer);
        return result;
    }
};

// The remembered bitmap name goes before the path, and the path before the title. The extension is
// looked for in the last path component only: "/plans.d/plan" gains ".bmp" and the dot of the
// directory stays. "a.b.tw3" loses only ".tw3", and a name that already ends in ".BMP" keeps its
// case.
TEST(BitmapNames, DefaultNameReplacesTheLastExtension)
{
    struct Case {
        const char* bitmap;
        const char* path;
        const char* title;
        const char* expected;
    };
    const Case cases[] = {
        {"", "/plans/gearboxhousing.tw3", "gearboxhousing.tw3", "/plans/gearboxhousing.bmp"},
        {"", "", "Namenlos-1", "Namenlos-1.bmp"},
        {"", "/plans/Plan.TW3", "", "/plans/Plan.bmp"},
        {"", "/plans.d/plan", "", "/plans.d/plan.bmp"},
        {"", "/plans/a.b.tw3", "", "/plans/a.b.bmp"},
        {"/pictures/Photo.BMP", "/plans/x.tw3", "", "/pictures/Photo.BMP"},
        {"/pictures/photo.png", "", "", "/pictures/photo.bmp"},
    };
    for (const Case& c : cases) {
        CTarvDoc doc;
        doc.bitmapFileName = c.bitmap;
        doc.SetPathName(c.path);
        doc.SetTitle(c.title);
        EXPECT_EQ(DefaultBitmapFileName(doc), c.expected) << c.path << c.title;
    }
}

// A drawing with one view of 40 x 30 pixels whose screen shows a pattern.
class CaptureTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetFileDialogs(&dialogs);
        // The directory carries the name of the running test, so tests of this fixture do not see
        // each other's files. It is emptied first because an aborted run may have left files that
        // would upset the checks for absent ones.
        dir = fs::path(testing::TempDir()) /
              ("tarv-capture-" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        view.Attach(&doc, &window);
        doc.AddView(&view);
        // The size has to be set before the pattern is painted below: the loops write to the whole
        // 40 x 30 screen surface. The window centre (20, 15) is the middle of that area.
        view.OnSize(40, 30);
        view.projection = 1;
        view.windowCenterX = 20;
        view.windowCenterY = 15;
        view.BuildViewMatrix();
        // Red grows by 6 a column (up to 234) and green by 8 a row (up to 232), so no two pixels
        // share a colour. A capture that is shifted, mirrored or cut wrongly cannot compare equal
        // by chance.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                view.GetScreenDC()->SetPixel(x, y, MakeRgb(x * 6, y * 8, (x + y) & 0xFF));
        // SaveViewAsBitmap is handed no view, so the view under test has to be the active one
        // before a test calls it.
        scope.Activate(&view);
        doc.SetPathName((dir / "plan.tw3").string());
    }
    // The document lets go of the view and the global dialog pointer is cleared while the members
    // still live; both would otherwise point at destroyed objects.
    void TearDown() override
    {
        doc.RemoveView(&view);
        SetFileDialogs(nullptr);
        fs::remove_all(dir);
    }
    // The world point under a client position (use half pixels: they project back inside).
    PointRecord At(double x, double y)
    {
        PointRecord p{0, 0, 0, 1};
        const double v[2] = {x, y};
        view.ViewXYToWorld(v, p);
        return p;
    }
    // Reads a file through the same two steps as the program, ReadBitmapFile and DecodeDib. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value; after a
    // failure the comparisons of the caller run on whatever the picture holds.
    DCBitmap ReadBack(const std::string& path)
    {
        PackedDib dib;
        DCBitmap picture;
        EXPECT_TRUE(ReadBitmapFile(path, dib));
        EXPECT_TRUE(DecodeDib(dib, picture));
        return picture;
    }
    // Cuts the expected pixels out of the screen, row by row from the top; right and bottom are
    // exclusive. The row length 40 is fixed to the size given in SetUp, so pixel (5, 4) is at
    // index 4 * 40 + 5 = 165. The rectangle must lie inside the surface, as nothing is clipped
    // here.
    DCBitmap ScreenPart(const DCRect& r)
    {
        const DCBitmap& screen = *view.GetScreenDC()->GetSurface();
        DCBitmap part{r.Width(), r.Height(), {}};
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                part.pixels.push_back(screen.pixels[std::size_t(y) * 40 + std::size_t(x)]);
        return part;
    }

    Dialogs dialogs;
    fs::path dir;
    CTarvDoc doc;
    CTarvView view;
    // Built from view, so it must be declared after it. Members are destroyed in reverse order,
    // which also ends the scope and the window before the view and the document.
    HeadlessViewWindow window{view};
    ActiveViewScope scope;
};

// Without points the whole client area is saved; with two points the rectangle between them,
// whichever corner comes first. The dialog is asked for the name, and the chosen name and its
// directory are remembered.
TEST_F(CaptureTest, SavesTheClientAreaAndTwoPointsInEitherOrder)
{
    const std::string path = (dir / "shot.bmp").string();
    dialogs.answer = path;
    ASSERT_EQ(SaveViewAsBitmap(nullptr, 0, doc), 1);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].title, "Speichere BMP Bilddatei");
    ASSERT_EQ(dialogs.requests[0].filters.size(), 2u);
    EXPECT_EQ(dialogs.requests[0].filters[0].description, "Tv BMP (*.bmp)");
    EXPECT_EQ(dialogs.requests[0].filters[0].patterns, "*.bmp");
    EXPECT_EQ(dialogs.requests[0].filters[1].patterns, "*.*");
    // The proposal comes from the path set in SetUp, with .tw3 replaced by .bmp, since the
    // document has no bitmap name yet.
    EXPECT_EQ(dialogs.requests[0].initialName, (dir / "plan.bmp").string());
    EXPECT_EQ(doc.bitmapFileName, path);
    EXPECT_EQ(GetTarvApp().BmpDir, dir.string());
    DCBitmap whole = ReadBack(path);
    EXPECT_EQ(whole.width, 40);
    EXPECT_EQ(whole.pixels, view.GetScreenDC()->GetSurface()->pixels);

    // The corners fall in pixels (5, 4) and (25, 20). The lower right one is exclusive, which
    // gives 25 - 5 = 20 columns and 20 - 4 = 16 rows.
    const PointRecord corners[2][2] = {{At(5.5, 4.5), At(25.5, 20.5)},
                                       {At(25.5, 20.5), At(5.5, 4.5)}};
    // Points entered on pixel corners project back a hair off them: no pixel is lost.
    for (const auto& pair : corners) {
        // Removed before each capture, so that a capture that writes nothing cannot pass on the
        // file of the round before.
        fs::remove(path);
        SaveViewAsBitmap(pair, 2, doc);
        const DCBitmap part = ReadBack(path);
        EXPECT_EQ(part.width, 20);
        EXPECT_EQ(part.height, 16);
        EXPECT_EQ(part.pixels, ScreenPart(DCRect{5, 4, 25, 20}).pixels);
    }
}

TEST_F(CaptureTest, CancelAndAnEmptyAreaWriteNothingAndAFailedWriteIsReported)
{
    const std::string path = (dir / "plan.bmp").string();
    dialogs.answer.clear();
    // A cancel returns 1 as a successful save does; only the absent file tells them apart.
    EXPECT_EQ(SaveViewAsBitmap(nullptr, 0, doc), 1);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::is_empty(dir));

    std::string name = path;
    // 5.5 and 5.7 both fall in column 5, so the area is 0 pixels wide although it is 5 rows high.
    // The capture returns 0 and must not leave an empty file behind.
    const PointRecord same[2] = {At(5.5, 4.5), At(5.7, 9.5)}; // no width
    EXPECT_EQ(CaptureViewBitmap(view, name, same, 2, true, doc), 0);
    EXPECT_FALSE(fs::exists(path));

    // Made only now, so that the count below covers the failed write alone.
    FakeMessageSink sink;
    ASSERT_TRUE(WriteFileAtomically(path, std::string("old")));
    // The directory "missing" does not exist, so the write must fail. The message has to name the
    // full path, and the file already in the parent directory must keep its three bytes.
    name = (dir / "missing" / "shot.bmp").string();
    EXPECT_EQ(CaptureViewBitmap(view, name, nullptr, 0, true, doc), 0);
    ASSERT_EQ(sink.Texts().size(), 1u);
    EXPECT_NE(sink.Texts()[0].find(name), std::string::npos);
    EXPECT_NE(sink.Texts()[0].find("konnte nicht"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(path).value(), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

// A bitmap file of 10 x 6 pixels.
class PictureTest : public CaptureTest {
protected:
    // The base has to run first because it makes the directory. The pixel vector must hold width
    // times height entries, here 10 * 6 = 60.
    void SetUp() override
    {
        CaptureTest::SetUp();
        bitmap = (dir / "bild.bmp").string();
        ASSERT_EQ(
            WriteBitmapFile(DCBitmap{10, 6, std::vector<std::uint32_t>(60, 0xFF0000)}, bitmap), 1);
    }
    // Gives the first logged StretchDIBits line, or an empty string when the picture was not
    // painted; the tests use that empty string to check that nothing was drawn. rfind with
    // position 0 tests for a prefix.
    std::string StretchOf(const RecordingDC& dc)
    {
        for (const std::string& line : dc.GetLog())
            if (line.rfind("StretchDIBits", 0) == 0)
                return line;
        return "";
    }
    std::string bitmap;
};

// The first four numbers of a line are left, top, right and bottom of the target. Modes 1 and 5
// put the lower left corner on a point and keep the picture's size: (5, 20) with 10 x 6 pixels
// gives 5 14 15 20. Modes 2 and 6 fill the rectangle between two points, and mode 4 the client
// area. Modes 5 and 6 take their points from index 4 on.
TEST_F(PictureTest, PlacementsByMode)
{
    doc.SetRunningCommand(kCmdSlideShow); // the mode counts
    struct Case {
        int mode;
        PointRecord points[6];
        const char* stretch;
    };
    const Case cases[] = {
        {1, {At(5.5, 20.5)}, "StretchDIBits 5 14 15 20 10 6 0 0 10 6 0x00cc0020"},
        {2, {At(30.5, 2.5), At(4.5, 12.5)}, "StretchDIBits 4 2 30 12 10 6 0 0 10 6 0x00cc0020"},
        {4, {}, "StretchDIBits 0 0 40 30 10 6 0 0 10 6 0x00cc0020"},
        {5, {{}, {}, {}, {}, At(1.5, 7.5)}, "StretchDIBits 1 1 11 7 10 6 0 0 10 6 0x00cc0020"},
        {6,
         {{}, {}, {}, {}, At(2.5, 3.5), At(6.5, 9.5)},
         "StretchDIBits 2 3 6 9 10 6 0 0 10 6 0x00cc0020"},
        // Far and large rectangles are held to 15000 pixels.
        {2,
         {At(10.5, 5.5), At(40000.5, 25.5)},
         "StretchDIBits 10 5 15010 25 10 6 0 0 10 6 0x00cc0020"},
        {2,
         {At(-20000.5, -30000.5), At(20.5, 25.5)},
         "StretchDIBits -15000 -15000 0 0 10 6 0 0 10 6 0x00cc0020"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stretch);
        RecordingDC dc(40, 30);
        PointRecord points[6];
        std::copy(c.points, c.points + 6, points);
        std::string path = bitmap;
        // The mode is passed in a variable because the call may change it: further down a 0 comes
        // back as 2.
        int mode = c.mode;
        EXPECT_EQ(DrawBitmapFile(&dc, view, path, points, mode, true, false, &doc), 1);
        // Left and top are held at -15000 and the size at 15000, so the rectangle ends at 0, just
        // before the first client pixel. The call still returns 1: being out of sight is no
        // failure.
        if (std::string(c.stretch).find("-15000 -15000 0 0") != std::string::npos)
            EXPECT_EQ(StretchOf(dc), ""); // outside the client area: not painted
        else
            EXPECT_EQ(StretchOf(dc), c.stretch);
    }
    // Mode 0 takes the client corners and becomes 2.
    RecordingDC dc(40, 30);
    PointRecord points[6];
    std::string path = bitmap;
    int mode = 0;
    DrawBitmapFile(&dc, view, path, points, mode, true, false, &doc);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(StretchOf(dc), "StretchDIBits 0 0 40 30 10 6 0 0 10 6 0x00cc0020");
}

// A picture entity keeps its points and the path as its string. Drawing it later from these must
// give the same target rectangles as modes 1 and 2 give for the same points.
TEST_F(PictureTest, PlacedAtOnePointInItsOwnSizeAndAtTwoFillingTheRectangle)
{
    // PlacePictureEntity takes no path; the file is the one remembered in the document.
    doc.bitmapFileName = bitmap;
    const PointRecord one[1] = {At(5.5, 20.5)};
    ASSERT_NE(PlacePictureEntity(one, 1, doc), 0);
    const PointRecord two[2] = {At(30.5, 2.5), At(4.5, 12.5)};
    ASSERT_NE(PlacePictureEntity(two, 2, doc), 0);
    // Two points on one pixel place it in its own size; a rectangle of no height places none.
    const PointRecord twice[2] = {At(5.5, 20.5), At(5.7, 20.6)};
    ASSERT_NE(PlacePictureEntity(twice, 2, doc), 0);
    // Columns 5 to 25 but row 20 twice, so the height is 0. The call returns 0 and adds no entity,
    // which is why the count below is 3 after four calls.
    const PointRecord flat[2] = {At(5.5, 20.5), At(25.5, 20.6)};
    EXPECT_EQ(PlacePictureEntity(flat, 2, doc), 0);
    ASSERT_EQ(doc.GetEntityCount(), 3);
    const char* expected[3] = {"StretchDIBits 5 14 15 20 10 6 0 0 10 6 0x00cc0020",
                               "StretchDIBits 4 2 30 12 10 6 0 0 10 6 0x00cc0020",
                               "StretchDIBits 5 14 15 20 10 6 0 0 10 6 0x00cc0020"};
    for (std::int32_t e = 0; e < 3; ++e) {
        EntityRecord record;
        std::vector<PointRecord> points;
        doc.GetEntityWithPoints(e, record, points);
        EXPECT_EQ(record.type, 90);
        std::string text;
        doc.GetStringToCString(text, record.stringId);
        EXPECT_EQ(text, bitmap);
        RecordingDC dc(40, 30);
        DrawPictureEntity(dc, view, text, points.data(), int(points.size()), false);
        EXPECT_EQ(StretchOf(dc), expected[e]);
    }
    // A file that has gone draws nothing.
    fs::remove(bitmap);
    RecordingDC dc(40, 30);
    EntityRecord record;
    std::vector<PointRecord> points;
    // The entity outlives its file: it can still be fetched, and only the drawing finds nothing to
    // paint.
    doc.GetEntityWithPoints(0, record, points);
    DrawPictureEntity(dc, view, bitmap, points.data(), int(points.size()), false);
    EXPECT_EQ(StretchOf(dc), "");
    std::string path = bitmap;
    int mode = 2;
    PointRecord six[6] = {two[0], two[1]};
    // A missing file returns 0, unlike a picture that merely lies outside the client area.
    EXPECT_EQ(DrawBitmapFile(&dc, view, path, six, mode, true, false, &doc), 0);
}

// The result is a rectangle from the origin with the picture's size. A cancel and an unreadable
// file both give the empty rectangle; the message is the only difference between them.
TEST_F(PictureTest, ChoosingGivesTheSizeOrSaysTheFileIsNoBitmap)
{
    FakeMessageSink sink;
    std::string path = bitmap;
    dialogs.answer = bitmap;
    EXPECT_EQ(ChooseBitmapFile(path, doc), (DCRect{0, 0, 10, 6}));
    EXPECT_EQ(dialogs.requests.back().title, "Lade BMP Bilddatei");
    EXPECT_TRUE(dialogs.requests.back().mustExist);
    EXPECT_EQ(doc.bitmapFileName, bitmap);
    EXPECT_TRUE(sink.Texts().empty());

    // A core-header file gives its width and height apart.
    const std::string core = (dir / "core.bmp").string();
    std::vector<std::uint8_t> bytes = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0,
                                       0,   12,  0, 0, 0, 7, 0, 3, 0, 1, 0, 24, 0};
    bytes.resize(bytes.size() + 3 * 24, 0); // rows of 21 bytes padded to 24
    ASSERT_TRUE(WriteFileAtomically(core, bytes));
    dialogs.answer = core;
    EXPECT_EQ(ChooseBitmapFile(path, doc), (DCRect{0, 0, 7, 3}));

    const std::string text = (dir / "notes.bmp").string();
    // The text begins with the letters BM, so a check of these two alone would accept it.
    ASSERT_TRUE(WriteFileAtomically(text, std::string("BM but no bitmap")));
    dialogs.answer = text;
    EXPECT_EQ(ChooseBitmapFile(path, doc), DCRect{});
    ASSERT_EQ(sink.Texts().size(), 1u);
    EXPECT_NE(sink.Texts()[0].find(text), std::string::npos);
    EXPECT_NE(sink.Texts()[0].find("keine lesbare"), std::string::npos);

    dialogs.answer.clear();
    EXPECT_EQ(ChooseBitmapFile(path, doc), DCRect{});
    EXPECT_EQ(sink.Texts().size(), 1u); // a cancel says nothing
}

TEST_F(PictureTest, LoadBmpOfANonBitmapSaysSoAndStartsNothing)
{
    FakeMessageSink sink;
    const std::string text = (dir / "notes.bmp").string();
    ASSERT_TRUE(WriteFileAtomically(text, std::string("no bitmap at all")));
    dialogs.answer = text;
    // The dialog runs inside the command. After an unreadable file the command must not stay
    // running, as there would be no picture to place; with a good one it does stay running and the
    // view learns the picture's size.
    doc.OnCmdMsg(kCmdLoadBmp, 0);
    ASSERT_EQ(sink.Texts().size(), 1u);
    EXPECT_NE(sink.Texts()[0].find("notes.bmp"), std::string::npos);
    EXPECT_NE(doc.GetRunningCommand(), kCmdLoadBmp);

    dialogs.answer = bitmap;
    doc.OnCmdMsg(kCmdLoadBmp, 0);
    EXPECT_EQ(sink.Texts().size(), 1u);
    EXPECT_EQ(doc.GetRunningCommand(), kCmdLoadBmp);
    EXPECT_EQ(view.pictureSize, (DCSize{10, 6}));
}

// A 256-colour screen: it maps colours through the palette it realises.
class PaletteScreen : public RasterDC {
public:
    using RasterDC::RasterDC;
    bool HasPalette() const override { return true; }
    int GetBitsPerPixel() const override { return 8; }
};

// While installed, this factory hands out palette screens, so a view sized in that time gets an
// 8-bit surface.
class PaletteScreens : public DeviceContextFactory {
public:
    std::unique_ptr<DeviceContext> CreateRasterDC(int width, int height) override
    {
        return std::make_unique<PaletteScreen>(width, height);
    }
};

TEST(CaptureEightBits, APaletteScreenIsWrittenWithEightBitsAndItsPalette)
{
    PaletteScreens screens;
    // Must be installed before the view is sized below, because the kind of its screen surface
    // decides the format of the file.
    SetDeviceContextFactory(&screens);
    const std::string path = testing::TempDir() + "tarv-capture-8bit.bmp";
    Dialogs dialogs;
    dialogs.answer = path;
    SetFileDialogs(&dialogs);
    {
        // The inner block destroys the view and the document while the factory and the dialogs are
        // still installed.
        CTarvDoc doc;
        CTarvView view;
        HeadlessViewWindow window(view);
        view.Attach(&doc, &window);
        doc.AddView(&view);
        view.OnSize(16, 8);
        const std::uint8_t colours[9] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
        doc.BuildPalette(colours, 2);
        ASSERT_TRUE(doc.IsPaletteCreated());
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                view.GetScreenDC()->SetPixel(x, y, doc.GetPalette()[std::size_t((x + y) % 3)]);
        ActiveViewScope scope;
        scope.Activate(&view);
        ASSERT_EQ(SaveViewAsBitmap(nullptr, 0, doc), 1);
        PackedDib dib;
        ASSERT_TRUE(ReadBitmapFile(path, dib));
        // The packed DIB starts with the info header, without the file header before it; the bit
        // count stands at offset 14 there.
        EXPECT_EQ(dib.bytes[14], 8); // bits per pixel
        EXPECT_EQ(DibNumColors(dib), 256u);
        std::vector<ColorRef> palette;
        ASSERT_TRUE(CreateDibPalette(dib, palette));
        std::vector<ColorRef> expected;
        // The entries are compared by their low 24 bits, the three colour bytes; the high byte of
        // a ColorRef is not part of the colour.
        for (ColorRef c : doc.GetPalette())
            expected.push_back(c & 0xFFFFFF);
        EXPECT_EQ(palette, expected);
        DCBitmap back;
        ASSERT_TRUE(DecodeDib(dib, back));
        EXPECT_EQ(back.pixels, view.GetScreenDC()->GetSurface()->pixels);
        doc.RemoveView(&view);
    }
    SetFileDialogs(nullptr);
    SetDeviceContextFactory(nullptr);
    fs::remove(path);
}

// With drawIntoBitmaps set, the picture goes to the given context and to the view's offscreen
// bitmap, in the same rectangle; without it, only to the given context.
TEST_F(PictureTest, ThePictureGoesIntoTheViewsBitmapWhenEntitiesDo)
{
    view.bitmapDisplay = 1;
    // The view takes ownership of the context. The raw pointer is kept only to read the log and
    // holds as long as the view keeps its bitmap.
    auto* offscreen = static_cast<RecordingDC*>(
        view.AttachOffscreenBitmap(std::make_unique<RecordingDC>(40, 30)));
    for (int into : {0, 1}) {
        doc.drawIntoBitmaps = std::int16_t(into);
        // The same offscreen context serves both rounds, so its log is emptied for each.
        offscreen->ClearLog();
        RecordingDC dc(40, 30);
        PointRecord points[6] = {At(30.5, 2.5), At(4.5, 12.5)};
        std::string path = bitmap;
        int mode = 2;
        ASSERT_EQ(DrawBitmapFile(&dc, view, path, points, mode, true, false, &doc), 1);
        EXPECT_EQ(StretchOf(dc), "StretchDIBits 4 2 30 12 10 6 0 0 10 6 0x00cc0020");
        EXPECT_EQ(StretchOf(*offscreen), into ? StretchOf(dc) : "");
    }
    doc.drawIntoBitmaps = 0;
}

} // namespace
