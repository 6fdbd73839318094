// WmfIn and XyzIn from the menu: the file and options dialogs, the entities and the fitted views.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "doc/CTarvApp.h"
#include "exchange/CTvImport.h"
#include "exchange/ImportProgressDialog.h"
#include "exchange/WmfTestSupport.h"
#include "exchange/XyzImportOptions.h"
#include "handlers/CommandAvailability.h"
#include "platform/EventPump.h"
#include "platform/FileDialogs.h"
#include "support/FakeClock.h"
#include "support/FakeMessageSink.h"
#include "support/ScriptedOpenDialog.h"
#include "support/WholeDrawing.h"

namespace {

// Answers the XYZ options dialog from preset fields. It installs itself as the port for its own
// lifetime, so a test needs one object and no cleanup, and two at once would displace each other.
class ScriptedOptions : public XyzOptionsDialogPort {
public:
    ScriptedOptions() { SetXyzOptionsDialogPort(this); }
    ~ScriptedOptions() override { SetXyzOptionsDialogPort(nullptr); }
    bool Run(XyzImportOptionsDialog& dialog) override
    {
        ++count;
        // Taken before OnInitDialog, so it is the value the command handed over and not something
        // the dialog made of it.
        shownValue = dialog.value;
        dialog.OnInitDialog();
        dialog.Check(choose);
        // With ok false, OnOK is not reached and the text is not taken over, as when the user
        // presses Cancel.
        return ok && dialog.OnOK(text);
    }
    int count = 0;
    int choose = XyzImportOptionsDialog::kCrosses;
    std::string text = "1";
    bool ok = true;
    double shownValue = 0.0;
};

std::string WriteFile(const std::string& name, const std::string& bytes)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    // Binary mode keeps the bytes as given. The stream is a temporary that ends with this
    // statement, so the file is flushed and closed before its path is used.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

TEST(PointImportCommands, AreAvailable)
{
    // A null result means the command is not among the greyed ones. 10340 and 10354 are the
    // numbers the tests below send for WmfIn and XyzIn.
    EXPECT_EQ(FindGreyedCommand(10340), nullptr);
    EXPECT_EQ(FindGreyedCommand(10354), nullptr);
}

TEST(PointImportCommands, WmfInAddsEntitiesAndFitsTheViews)
{
    WholeDrawing drawing;
    ASSERT_NE(drawing.doc, nullptr);
    FakeMessageSink messages;
    ScriptedOpenDialog dialogs;
    WmfWriter w;
    // Both records give y before x, and the rectangle its bottom right corner before its top left:
    // it spans 2000 to 2900 in a window of 3000, well away from the origin, so that fitting has to
    // move the view.
    w.Rec(0x020C, {3000, 3000}).Rec(0x041B, {2900, 2900, 2000, 2000});
    dialogs.path = WriteFile("tarv-wmfin.wmf", w.File());
    // A made-up folder proves that the dialog starts from WMFDir; after the import the folder of
    // the chosen file must have replaced it.
    GetTarvApp().WMFDir = "/somewhere";
    // Scale and target are copied now because the command changes the view itself.
    const double scale = drawing.View(0).scale;
    const PointRecord target = drawing.View(0).target;
    const int32_t before = drawing.doc->GetEntityCount();
    EXPECT_TRUE(drawing.doc->OnCmdMsg(10340, 0));
    EXPECT_EQ(dialogs.asked.title, "Import Windows Metafile");
    EXPECT_EQ(dialogs.asked.initialDirectory, "/somewhere");
    ASSERT_EQ(dialogs.asked.filters.size(), 2u);
    EXPECT_EQ(dialogs.asked.filters[0].patterns, "*.wmf");
    EXPECT_EQ(drawing.doc->GetEntityCount(), before + 1);
    EXPECT_EQ(GetTarvApp().WMFDir, std::filesystem::path(dialogs.path).parent_path().string());
    const CTarvView& v = drawing.View(0);
    // Fitting may change the scale, the target or both, so a difference in one of them is enough.
    EXPECT_TRUE(v.scale != scale || v.target.x != target.x || v.target.y != target.y);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST(PointImportCommands, WmfInOfAFileThatIsNoMetafileSaysSo)
{
    WholeDrawing drawing;
    ASSERT_NE(drawing.doc, nullptr);
    FakeMessageSink messages;
    ScriptedOpenDialog dialogs;
    dialogs.path = WriteFile("tarv-wmfin-bad.wmf", "no metafile at all");
    const int32_t before = drawing.doc->GetEntityCount();
    drawing.doc->OnCmdMsg(10340, 0);
    EXPECT_EQ(drawing.doc->GetEntityCount(), before);
    EXPECT_EQ(messages.Texts().size(), 1u);
    // A file that cannot be opened is reported just like one with wrong contents. The sink was not
    // cleared, so the total rises from one message to two.
    dialogs.path = "/nonexistent/tarv.wmf";
    drawing.doc->OnCmdMsg(10340, 0);
    EXPECT_EQ(messages.Texts().size(), 2u);
}

TEST(PointImportCommands, XyzInAsksEachTimeAndFitsTheViews)
{
    WholeDrawing drawing;
    ASSERT_NE(drawing.doc, nullptr);
    FakeMessageSink messages;
    ScriptedOpenDialog dialogs;
    ScriptedOptions options;
    dialogs.path = WriteFile("tarv-xyzin.xyz", "5000 5000 0\n5100 5100 0\n");
    GetTarvApp().TextDir = "/texts";
    const double unit = drawing.doc->GetUnitsFactor();
    const PointRecord target = drawing.View(0).target;
    const double scale = drawing.View(0).scale;
    const int32_t before = drawing.doc->GetEntityCount();
    EXPECT_TRUE(drawing.doc->OnCmdMsg(10354, 0));
    EXPECT_EQ(options.count, 1);
    // The dialog shows the size in the drawing's units: the internal 4.0 divided by the units
    // factor.
    EXPECT_DOUBLE_EQ(options.shownValue, 4.0 / unit);
    EXPECT_EQ(dialogs.asked.title, "Import XYZ File");
    EXPECT_EQ(dialogs.asked.initialDirectory, "/texts");
    EXPECT_EQ(dialogs.asked.filters[0].patterns, "*.xyz");
    EXPECT_EQ(drawing.doc->GetEntityCount(), before + 4); // two crosses
    EXPECT_EQ(GetTarvApp().XyzInType, 1);
    // The entered "1" goes the other way, multiplied by the units factor, and is then halved
    // before it is stored.
    EXPECT_DOUBLE_EQ(GetTarvApp().XyzInSize, unit * 1.0 / 2.0);
    const CTarvView& v = drawing.View(0);
    EXPECT_TRUE(v.scale != scale || v.target.x != target.x || v.target.y != target.y);

    // From the menu it asks again; Cancel there imports nothing.
    options.ok = false;
    drawing.doc->OnCmdMsg(10354, 0);
    EXPECT_EQ(options.count, 2);
    EXPECT_EQ(drawing.doc->GetEntityCount(), before + 4);
    // Cancel does not bring back the choice of the first import. The command leaves its starting
    // values, 4.0 and curves, although crosses were picked before.
    EXPECT_DOUBLE_EQ(GetTarvApp().XyzInSize, 4.0);
    EXPECT_EQ(GetTarvApp().XyzInType, XyzImportOptionsDialog::kCurves);

    // Cancel in the file dialog.
    options.ok = true;
    dialogs.accept = false;
    drawing.doc->OnCmdMsg(10354, 0);
    // The options are asked before the file, so this count rises even though the file dialog is
    // then cancelled.
    EXPECT_EQ(options.count, 3);
    EXPECT_EQ(drawing.doc->GetEntityCount(), before + 4);
    // The application object outlives the test, so size and type go back to zero for whatever runs
    // next.
    GetTarvApp().XyzInSize = 0.0;
    GetTarvApp().XyzInType = 0;
}

TEST(PointImportCommands, CancelledXyzImportRedrawsWithoutFitting)
{
    FakeClock clock;
    clock.stepPerReading = 3; // a record every 3 ms: the first pump after a dozen of them
    WholeDrawing drawing;
    ASSERT_NE(drawing.doc, nullptr);
    ImportProgressDialog* dialog = nullptr;
    struct Pump : EventPump {
        // A pointer to the test's pointer, because the pump exists before the worker whose
        // progress dialog it has to press.
        ImportProgressDialog** dialog;
        explicit Pump(ImportProgressDialog** d) : dialog(d) {}
        // The reader pumps every 16th call, counted across imports: cancelling at the
        // second pump leaves at least one batch of points read, whatever ran before.
        void PumpPendingEvents() override
        {
            // The null check comes first, so pumps outside the import are neither counted nor
            // answered. The first pump inside passes and the second cancels.
            if (*dialog && ++pumps > 1)
                (*dialog)->OnCancel();
        }
        int pumps = 0;
        bool IsLeftClickWaiting() override { return false; }
        bool IsAbortRequested() override { return false; }
        void ClearAbort() override {}
    } pump(&dialog);
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "5000 5000 0\n\n";
    // No options dialog is installed in this test, so type and size are set directly.
    GetTarvApp().XyzInType = 3;
    GetTarvApp().XyzInSize = 1.0;
    // Painting first settles what the new drawing still has to draw, so that a rise of the
    // counters below comes from the import.
    drawing.PaintAll();
    const double scale = drawing.View(0).scale;
    const PointRecord target = drawing.View(0).target;
    const int updates = drawing.Window(0).updates + drawing.Window(0).screenChanges;
    SetEventPump(&pump);
    int result = 1;
    {
        CTvImport worker(drawing.doc);
        dialog = worker.progress;
        result = worker.ImportXyzBytes(text, "cancel.xyz");
        // Cleared while the worker still exists: the pump must not follow this pointer once the
        // worker is gone.
        dialog = nullptr;
    }
    SetEventPump(nullptr);
    // A cancelled XYZ import returns 0 and yet keeps the points read so far, so the caller cannot
    // take 0 to mean an unchanged drawing.
    EXPECT_EQ(result, 0);
    EXPECT_GT(drawing.doc->GetEntityCount(), 0);
    // The points are drawn where the view was: regenerated, not fitted.
    EXPECT_GT(drawing.Window(0).updates + drawing.Window(0).screenChanges, updates);
    // All points lie at 5000, 5000, so fitting would have moved the view there. Equal values show
    // that it did not happen.
    EXPECT_EQ(drawing.View(0).scale, scale);
    EXPECT_EQ(drawing.View(0).target.x, target.x);
    GetTarvApp().XyzInSize = 0.0;
    GetTarvApp().XyzInType = 0;
}

} // namespace
