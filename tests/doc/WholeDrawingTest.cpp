// A whole drawing with no port installed by hand: what is drawn, undone and saved carries the
// application's settings and the document's state into every view and into the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "commands/PointInput.h"
#include "doc/CTarvApp.h"
#include "files/BinaryDrawingFile.h"
#include "files/ViewParameterFile.h"
#include "support/WholeDrawing.h"

namespace {

// Sets the application-wide drawing settings, creates entities and checks that the settings come
// out again in the stored record, on the view surfaces and in the saved file. One test adds
// entities straight to a document; the other clicks a line through a view's mouse handlers, saves
// it, reads the bytes into a second document and then undoes it. Both change the one application
// object returned by GetTarvApp, so a scope object saves its settings first and puts them back at
// the end. Repaints are measured as growth of a window's change counter, read before the step
// under test.
constexpr ColorRef kRed = 0x020000FF;

// Puts the application's new-entity settings back after a test changed them.
class NewEntitySettingsScope {
public:
    // The copy is taken here, so the object has to be declared before the first change; declared
    // later it would save, and then restore, the changed values.
    NewEntitySettingsScope() : m_saved(GetTarvApp().GetNewEntitySettings()) {}
    // Runs also when a failed ASSERT returns early, so later tests in the same process start from
    // the saved settings.
    ~NewEntitySettingsScope()
    {
        CTarvApp& app = GetTarvApp();
        app.CurrentColor = m_saved.color;
        app.CurrentLineWidth = m_saved.lineWidth;
        app.CurrentSecondAttribute = m_saved.attribute2;
        app.CurrentSmoothing = std::int16_t(m_saved.smooth);
    }

private:
    NewEntitySettings m_saved;
};

// Compares the low 24 bits, so kRed, 0x020000FF, matches a pixel read as 0x000000FF. A missing
// surface gives -1, which fails an expected 0 as well as an expected count above 0.
int CountPixels(const DeviceContext* dc, ColorRef color)
{
    if (dc == nullptr)
        return -1;
    const DCSize size = dc->GetDeviceSize();
    int n = 0;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            if ((dc->GetPixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF))
                ++n;
    return n;
}

struct SettingsCase {
    const char* name;
    ColorRef color;
    float lineWidth;
    float attribute2;
    std::int16_t smooth;
    std::uint8_t layer;
    std::uint16_t material;
};

TEST(NewEntityTest, EveryNewEntityTakesTheCurrentSettings)
{
    const SettingsCase cases[] = {
        {"defaults", 0x02000000, 0.0f, 0.0f, 1, 1, 0},
        {"red wide on layer 7", kRed, 2.5f, 0.75f, 0, 7, 3},
        {"green thin on layer 200", 0x0200FF00, 0.5f, 0.0f, 1, 200, 1},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Built inside the loop, so one case's settings are undone before the next case starts.
        NewEntitySettingsScope restore;
        CTarvApp& app = GetTarvApp();
        app.CurrentColor = c.color;
        app.CurrentLineWidth = c.lineWidth;
        app.CurrentSecondAttribute = c.attribute2;
        app.CurrentSmoothing = c.smooth;
        CTarvDoc doc;
        // The cases choose materials 0, 3 and 1, so the table is filled before a current material
        // is set.
        doc.LoadBuiltInMaterials();
        doc.SetCurrentLayer(c.layer);
        doc.SetCurrentMaterial(c.material);
        const PointRecord points[2] = {{0, 0, 0, 1}, {10, 5, 0, 1}};
        ASSERT_EQ(doc.AddEntityWithPoints(1, points, 2, {}), 1);
        EntityRecord record;
        doc.GetEntity(0, record);
        EXPECT_EQ(record.color, c.color);
        EXPECT_EQ(record.lineWidth, c.lineWidth);
        EXPECT_EQ(record.attribute2, c.attribute2);
        EXPECT_EQ(record.smooth, c.smooth != 0 ? 1 : 0);
        EXPECT_EQ(record.layer, c.layer);
        EXPECT_EQ(record.material, c.material);
    }
}

TEST(WholeDrawingTest, ALineDrawnSavedAndUndoneReachesEveryViewAndTheFile)
{
    // Declared before the drawing and so destroyed after it: the changed colour and width hold for
    // the drawing's whole life.
    NewEntitySettingsScope restore;
    GetTarvApp().CurrentColor = kRed;
    GetTarvApp().CurrentLineWidth = 3.0f;
    WholeDrawing drawing;
    ASSERT_NE(drawing.doc, nullptr);
    CTarvDoc& doc = *drawing.doc;
    ASSERT_EQ(doc.GetViews().size(), 4u);
    // The main frame knows the active drawing, so the document finds its active view.
    EXPECT_EQ(CTarvDoc::GetActiveView(), &drawing.View(0));
    // No red yet, so red pixels found after the clicks come from the line.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(CountPixels(drawing.View(i).GetScreenDC(), kRed), 0) << i;

    CTarvView& view = drawing.View(0);
    int changes[4];
    for (int i = 0; i < 4; ++i)
        changes[i] = drawing.Window(i).screenChanges;
    doc.OnLine();
    ASSERT_EQ(doc.GetRunningCommand(), 10025);
    // Two full clicks, move, press and release, give the two ends of one line; Enter then finishes
    // the command, and the count must be 1, not one entity per click.
    for (DCPoint p : {DCPoint{30, 30}, DCPoint{90, 60}}) {
        view.OnMouseMove(0, p);
        view.OnLButtonDown(MK_LBUTTON, p);
        view.OnLButtonUp(0, p);
    }
    doc.OnEnterKey();
    ASSERT_EQ(doc.GetEntityCount(), 1);
    EntityRecord record;
    doc.GetEntity(0, record);
    EXPECT_EQ(record.color, kRed);
    EXPECT_EQ(record.lineWidth, 3.0f);
    EXPECT_TRUE(doc.IsModified());
    // Drawn in its colour where it was clicked, into the bitmap that keeps the view's picture,
    // and into every view.
    EXPECT_GT(CountPixels(view.GetScreenDC(), kRed), 0);
    ASSERT_TRUE(view.HasOffscreenBitmap());
    EXPECT_GT(CountPixels(view.GetOffscreenBitmap(), kRed), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(drawing.Window(i).screenChanges, changes[i]) << i;

    // Saved through the real writer and read back with its settings.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("tarv-whole-" + std::to_string(::getpid()) + ".tw3");
    ASSERT_EQ(doc.OnSaveDocument(path.string().c_str()), 1);
    EXPECT_FALSE(doc.IsModified());
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(path);
    std::filesystem::remove(ViewParameterFileName(path.string(), 'B', false));
    CTarvDoc back;
    CTarvView backView;
    backView.Attach(&back, nullptr);
    backView.SetDefaultCamera(back.GetUnitsFactor());
    backView.BuildViewMatrix();
    back.AddView(&backView);
    back.SetRunningCommand(57601);
    ASSERT_EQ(ReadBinaryDrawing(back, bytes, nullptr, 0, nullptr), 1);
    // backView is declared after back and is destroyed first, so it is taken out of the document's
    // list while it still exists.
    back.RemoveView(&backView);
    ASSERT_EQ(back.GetEntityCount(), 1);
    EntityRecord read;
    back.GetEntity(0, read);
    EXPECT_EQ(read.color, kRed);
    EXPECT_EQ(read.lineWidth, 3.0f);

    // Undo takes the line out of the drawing and erases it in every view.
    for (int i = 0; i < 4; ++i)
        changes[i] = drawing.Window(i).screenChanges;
    // The counters were read again just before, so the growth checked below comes from the undo
    // and not from drawing the line.
    doc.OnEditUndo();
    EXPECT_EQ(doc.GetEntityCount(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(drawing.Window(i).screenChanges, changes[i]) << i;
}

} // namespace
