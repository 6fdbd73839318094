// The drawing file dialogs' core: file facts, 2-D names, seconds and the preview's choices.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "dialogs/DrawingFileDialogs.h"
#include "display/Bitmaps.h"
#include "doc/CTarvApp.h"
#include "platform/RasterDC.h"
#include "support/WholeDrawing.h"

namespace {

// Checks the decisions behind the drawing file dialogs, mostly with tables of inputs and expected
// results, and runs the preview on real files. The plan for a preview depends on what lies beside
// the drawing: a readable .prv file is shown, and otherwise the drawing is drawn and the file
// written, which changes the next plan. Tests that need files work in a named directory under the
// system's temporary path. It is emptied at the start, so remains of a broken run cannot decide a
// result, and removed at the end.
std::filesystem::path TempDir(const char* name)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The 12 pixels must equal width times height, 4 by 3. ASSERT leaves only this helper on failure:
// the test is marked as failed, but the caller runs on.
void WriteBitmap(const std::filesystem::path& path)
{
    DCBitmap picture;
    picture.width = 4;
    picture.height = 3;
    picture.pixels.assign(12, 0x00FF00);
    ASSERT_EQ(WriteBitmapFile(picture, path.string()), 1);
}

} // namespace

TEST(DrawingFileDialogs, FileFactsGroupTheSizeAndWriteFourDigitYears)
{
    const std::time_t stamp = 1798290309; // 2026-12-26 13:05:09 UTC
    struct Case {
        std::int64_t size;
        const char* text;
    };
    // 999 and 1000 lie on either side of the first comma, and 1234567 needs two. The three spaces
    // after the number belong to the expected text. The time must come out as UTC, whatever zone
    // the machine is in.
    for (const Case& c : {Case{999, "999   "}, Case{1000, "1,000   "},
                          Case{1000000, "1,000,000   "}, Case{1234567, "1,234,567   "},
                          Case{0, "0   "}}) {
        EXPECT_EQ(FormatFileInfo(c.size, stamp), std::string(c.text) + "12/26/2026  13:05:09")
            << c.size;
    }
    // Starts filled, so that an empty text afterwards proves that a failed read clears it.
    std::string text = "alt";
    EXPECT_FALSE(ReadFileInfo("/nonexistent/plan.tw3", text));
    EXPECT_TRUE(text.empty());
}

TEST(DrawingFileDialogs, TwoDNamesTypesAndSeconds)
{
    struct Case {
        const char* name;
        bool twoD;
        const char* expected;
    };
    // Only a known last extension is changed, and its letters keep their case. Anything after the
    // digit goes, so plan.tw3x becomes plan.tw2, while names without an extension or with .dxf
    // pass unchanged.
    for (const Case& c : {Case{"plan.tw3x", true, "plan.tw2"}, Case{"plan.tw2", false, "plan.tw3"},
                          Case{"PLAN.TV3", true, "PLAN.TV2"}, Case{"Plan.Tw3", true, "Plan.Tw2"},
                          Case{"plan", true, "plan"}, Case{"plan.dxf", false, "plan.dxf"},
                          Case{"a.tv3.tw3", true, "a.tv3.tw2"}})
        EXPECT_EQ(TwoDFormatName(c.name, c.twoD), c.expected) << c.name;
    EXPECT_EQ(TwoDFormatFilterIndex(true), 3);
    EXPECT_EQ(TwoDFormatFilterIndex(false), 2);
}

TEST(DrawingFileDialogs, SlideSecondsAsTypedIntoTheField)
{
    struct Case {
        const char* typed;
        float seconds;
        const char* shown;
    };
    // Numbers are held between 0.1 and 86400, so 0 and -3 become 0.1 and 1e9 becomes 86400. Text
    // that gives no finite number, including inf, nan and an empty field, becomes 1.0 and not a
    // limit.
    for (const Case& c : {Case{"0", 0.1f, "0.1"}, Case{"2.5", 2.5f, "2.5"},
                          Case{"0.0", 0.1f, "0.1"}, Case{"-3", 0.1f, "0.1"}, Case{"1e9", 86400.0f, "86400.0"},
                          Case{"inf", 1.0f, "1.0"}, Case{"nan", 1.0f, "1.0"},
                          Case{"x", 1.0f, "1.0"}, Case{"", 1.0f, "1.0"}}) {
        EXPECT_FLOAT_EQ(ReadSlideSeconds(c.typed), c.seconds) << c.typed;
        EXPECT_EQ(FormatSlideSeconds(ReadSlideSeconds(c.typed)), c.shown) << c.typed;
    }
    // Only the field's first 40 characters count.
    EXPECT_FLOAT_EQ(ReadSlideSeconds(std::string(39, ' ') + "75"), 7.0f);
}

TEST(DrawingFileDialogs, EachModeLaysOutItsTemplatesControls)
{
    struct Case {
        int mode;
        bool save;
        const char* caption;
        bool facts, preview, seconds, format, pictures, displayModes;
    };
    // Modes 2, 3 and 6 open a file, while 1, 4, 5 and 7 save one; the layout is known only for the
    // fitting pair. The captions are split after \xF6 because the next letters, ff, are hex digits
    // and would join the escape.
    const Case cases[] = {
        {2, false, "Animationsdatei \xF6" "ffnen", true, false, true, false, false, false},
        {3, false, "Zeichnungsdatei \xF6" "ffnen", true, true, false, false, false, false},
        {6, false, "Template-Datei \xF6" "ffnen", false, false, false, false, false, false},
        {1, true, "Animation als Template-Datei speichern", false, false, false, false, true,
         false},
        {4, true, "Zeichnungsdatei speichern", false, false, false, true, false, false},
        {5, true, "", false, false, false, false, false, false},
        {7, true, "Animation erstellen", false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        const DrawingDialogLayout layout = DrawingDialogLayoutOf(c.mode, c.save);
        SCOPED_TRACE(c.mode);
        EXPECT_TRUE(layout.known);
        EXPECT_EQ(layout.save, c.save);
        EXPECT_STREQ(layout.caption, c.caption);
        EXPECT_EQ(layout.fileFacts, c.facts);
        EXPECT_EQ(layout.preview, c.preview);
        // The field for the seconds belongs to opening an animation, mode 2, alone.
        EXPECT_EQ(layout.seconds, c.seconds);
        EXPECT_EQ(layout.formatOptions, c.format);
        EXPECT_EQ(layout.makePictures, c.pictures);
        EXPECT_EQ(layout.displayModes, c.displayModes);
    }
    // The plain dialog, and an open mode asked of the save dialog, are not the program's.
    for (const auto& [mode, save] : {std::pair{0, false}, std::pair{0, true}, std::pair{2, true},
                                     std::pair{4, false}, std::pair{8, false}})
        EXPECT_FALSE(DrawingDialogLayoutOf(mode, save).known) << mode << save;
}

TEST(DrawingFileDialogs, ThePreviewChoosesItsPicture)
{
    const std::filesystem::path dir = TempDir("tarv-preview-plan");
    // Sets up the states a preview file can be in: PART has a readable bitmap, broken has a file
    // that is no bitmap, and the other names have none.
    WriteBitmap(dir / "PART.prv");
    std::ofstream(dir / "broken.prv") << "not a bitmap";
    struct Case {
        const char* name;
        PreviewKind kind;
        const char* picture;
    };
    // A missing and an unreadable preview file lead to the same plan, drawing and writing anew. A
    // .TV3 drawing is drawn without any picture file, and a .bmp is its own picture.
    for (const Case& c : {Case{"plan.TV3", PreviewKind::DrawDrawing, ""},
                          Case{"bild.bmp", PreviewKind::ShowBitmap, "bild.bmp"},
                          Case{"PART.TW3", PreviewKind::ShowPreviewFile, "PART.prv"},
                          Case{"broken.tw3", PreviewKind::DrawAndWriteFile, "broken.prv"},
                          Case{"none.tw3", PreviewKind::DrawAndWriteFile, "none.prv"},
                          Case{"Stueck", PreviewKind::DrawAndWriteFile, "Stueck.prv"},
                          Case{"PART", PreviewKind::ShowPreviewFile, "PART.prv"}}) {
        const PreviewPlan plan = PlanPreview((dir / c.name).string());
        EXPECT_EQ(plan.kind, c.kind) << c.name;
        // An empty expectation stays empty here; joined to the directory it would turn into a
        // path.
        EXPECT_EQ(plan.picture, *c.picture ? (dir / c.picture).string() : "") << c.name;
    }
    // Only the file name's last extension goes; a point in a directory stays.
    EXPECT_EQ(PreviewFileOf("/a.b/plan"), "/a.b/plan.prv");
    EXPECT_EQ(PreviewFileOf("/a.b/plan.x.tw3"), "/a.b/plan.x.prv");
    std::filesystem::remove_all(dir);
}

TEST(DrawingFileDialogs, APreviewWritesItsFileAndLeavesTheCameraAlone)
{
    const std::filesystem::path dir = TempDir("tarv-preview-run");
    // The source drawing lives only in the block below, so it is gone before the open drawing is
    // made and the active view asked for.
    const std::filesystem::path drawingPath = dir / "Teil.tw3";
    {
        WholeDrawing source;
        const PointRecord line[2] = {{0, 0, 0, 1}, {100, 50, 0, 1}};
        source.doc->AddEntityWithPoints(1, line, 2, std::string());
        ASSERT_EQ(source.doc->OnSaveDocument(drawingPath.string().c_str()), 1);
    }
    // Makes sure no preview file exists, so the first plan has to draw. Removing a file that is
    // not there is no error.
    std::filesystem::remove(dir / "Teil.prv");
    WholeDrawing drawing;
    CTarvView& view = *CTarvDoc::GetActiveView();
    // Odd values that no default would produce by chance: if loading the file into the preview
    // touched the remembered camera, the checks below would notice.
    view.previousScale = 0.125;
    view.previousTarget = Vector4{3, 4, 5, 1};
    const double scale = view.scale;
    // A copy, because view is a reference and would show any change on both sides of the
    // comparison.
    const PointRecord target = view.target;
    RasterDC dc(110, 102);
    CDrawingPreview preview;
    const PreviewPlan plan = preview.Run(drawingPath.string(), dc, DCRect{0, 0, 110, 102});
    EXPECT_EQ(plan.kind, PreviewKind::DrawAndWriteFile);
    EXPECT_TRUE(std::filesystem::exists(dir / "Teil.prv"));
    // The first run wrote the file, so planning again for the same drawing now only shows it.
    EXPECT_EQ(PlanPreview(drawingPath.string()).kind, PreviewKind::ShowPreviewFile);
    // An open drawing was there to lend its view, so no drawing without a window was needed.
    EXPECT_FALSE(preview.MadeWindowlessDrawing());
    EXPECT_DOUBLE_EQ(view.scale, scale);
    EXPECT_DOUBLE_EQ(view.target.x, target.x);
    EXPECT_DOUBLE_EQ(view.previousScale, 0.125);
    EXPECT_DOUBLE_EQ(view.previousTarget.y, 4.0);
    EXPECT_EQ(drawing.doc->GetEntityCount(), 0); // nothing of the file joined the drawing
    std::filesystem::remove_all(dir);
}

TEST(DrawingFileDialogs, WithoutAnOpenDrawingAWindowlessOneIsMadeOnce)
{
    const std::filesystem::path dir = TempDir("tarv-preview-alone");
    const std::filesystem::path drawingPath = dir / "Solo.tw3";
    {
        WholeDrawing source;
        const PointRecord line[2] = {{0, 0, 0, 1}, {10, 50, 0, 1}};
        source.doc->AddEntityWithPoints(1, line, 2, std::string());
        ASSERT_EQ(source.doc->OnSaveDocument(drawingPath.string().c_str()), 1);
    }
    // A fresh frame has no active drawing, which forces the preview to make its own. The former
    // frame is kept so it can be put back.
    CMainFrame frame;
    CMainFrame* previous = GetMainFrame();
    SetMainFrame(&frame);
    {
        RasterDC dc(110, 102);
        CDrawingPreview preview;
        std::filesystem::remove(dir / "Solo.prv");
        preview.Run(drawingPath.string(), dc, DCRect{0, 0, 110, 102});
        EXPECT_TRUE(preview.MadeWindowlessDrawing());
        EXPECT_TRUE(std::filesystem::exists(dir / "Solo.prv"));
        // An unreadable file ends the preview quietly.
        const PreviewPlan plan = preview.Run((dir / "missing.tw3").string(), dc,
                                             DCRect{0, 0, 110, 102});
        // Planning alone names a picture even for a missing drawing, as none.tw3 shows above; the
        // run returns an empty one when the file cannot be read.
        EXPECT_TRUE(plan.picture.empty());
    }
    // Comes after the inner block, so the preview and the drawing it made are destroyed while
    // their frame is still set.
    SetMainFrame(previous);
    std::filesystem::remove_all(dir);
}
