// The text and dimension panes and the "Textformat" dialog: what they load and store, the
// format dialog's formats, its size of 0, its precision, and its end with the command.
#include <cmath>

#include "EngineFixture.h"
#include "commands/CommandPoints.h"
#include "commands/TextPanes.h"
#include "support/FakeMessageSink.h"

namespace {

// Starts a text, dimension or arrow command, works its pane through control values and
// notifications, and compares the outcome with the settings in CTarvApp. The pane hangs on
// doc.commandPane and opens the format dialog, which hangs on doc.textFormatDialog until the
// command ends. Values reach the settings when the parameters are stored or, for some controls, at
// once on a notification. The settings outlive a single test, so TearDown ends running commands
// and then puts fixed values back.
class TextPaneTest : public EngineTest {
protected:
    void TearDown() override
    {
        // The guard gives up after ten rounds, so a command that does not leave the stack cannot
        // hang the run.
        for (int guard = 0; guard < 10 && doc.GetCommandStack().count > 0; ++guard)
            EndCommand(0, EndDropLevel, 0, doc);
        CTarvApp& app = GetTarvApp();
        app.Text2DText.clear();
        app.Text2DAngle = 0.0;
        app.Text2DSize = 16.0;
        app.DimensionSize = 1.0;
        app.LinearDimensionPrecision = 3;
        app.AngularDimensionPrecision = 2;
        app.LinearDimensionFormat = app.AngularDimensionFormat = 0;
        app.DimensionTextPosition = 0;
        app.DimensionOrientation = 4;
        EngineTest::TearDown();
    }
    CDimensionPane* StartDimension(uint16_t id)
    {
        Start(id, StartCompletesRunning);
        // The cast gives null if the pane is absent or of another type, so callers assert on the
        // result before using it.
        return dynamic_cast<CDimensionPane*>(doc.commandPane);
    }
    int Store()
    {
        // The result is 1 when the pane's values are taken and 0 when one is refused, as the
        // height of 0 shows further down.
        return StoreCommandParameters(doc, doc.GetRunningCommand(), nullptr, nullptr, SpecMost,
                                      nullptr);
    }
    FakeMessageSink messages;
};

TEST_F(TextPaneTest, FormatDialogListsTheFormatsOfItsCommand)
{
    struct Case {
        uint16_t id;
        std::vector<std::string> formats;
    };
    // The literals are broken after \xB0 because a hex escape swallows all hex digits that follow;
    // "\xB0" and "0'0" written together would read as one oversized character.
    const Case cases[] = {
        {10120, {"1.500", "1.1/2", "1'6.75\"", "1'6-3/4\""}},
        {10121,
         {"45.0\xB0", "50.0g", "0.393rad",
          "45\xB0"
          "0'0\"",
          "N 45\xB0"
          "0'0\" E"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CDimensionPane* pane = StartDimension(c.id);
        ASSERT_NE(pane, nullptr);
        // Control 6126 holds the orientation, which is offered for command 10120 but not for
        // 10121.
        EXPECT_EQ(pane->Controls()[6126].visible, c.id == 10120);
        pane->OnControlNotify(6525, ControlNotify::Clicked);
        ASSERT_NE(doc.textFormatDialog, nullptr);
        EXPECT_EQ(doc.textFormatDialog->Controls()[6527].items, c.formats);
        EndCommand(0, EndDropLevel, 0, doc);
        EXPECT_EQ(doc.textFormatDialog, nullptr);
    }
}

TEST_F(TextPaneTest, ClosingTheFormatDialogStoresAndKeepsThePrecision)
{
    CTarvApp& app = GetTarvApp();
    app.LinearDimensionPrecision = 3;
    app.LinearDimensionFormat = 1;
    CDimensionPane* pane = StartDimension(10120);
    ASSERT_NE(pane, nullptr);
    pane->OpenFormatDialog();
    CTextFormatDlg* format = doc.textFormatDialog;
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->Controls()[6526].listIndex, 3);
    // Size and text position are edited while precision and format stay untouched, so the checks
    // tell stored edits (2.5 and 2) from values that must survive the storing (3 and 1).
    format->Controls()[6116].text = "2.5";
    format->Controls()[6518].listIndex = 2;
    format->OnClose();
    EXPECT_FALSE(format->IsShown());
    EXPECT_EQ(app.DimensionSize, 2.5);
    EXPECT_EQ(app.DimensionTextPosition, 2);
    EXPECT_EQ(app.LinearDimensionPrecision, 3); // the hidden list gives its index back
    EXPECT_EQ(app.LinearDimensionFormat, 1);
    // Enter and Escape hide it and store nothing.
    pane->OpenFormatDialog();
    // The pointer fetched before OnClose is still used here: closing only hides the dialog, and
    // opening it again shows the same object.
    EXPECT_TRUE(format->IsShown());
    format->Controls()[6116].text = "9";
    format->OnOK();
    EXPECT_FALSE(format->IsShown());
    EXPECT_EQ(app.DimensionSize, 2.5);
}

TEST_F(TextPaneTest, StoringAVisibleFormatDialogReplacesASizeOf0)
{
    CTarvApp& app = GetTarvApp();
    app.Text2DSize = 16.0;
    doc.SetUnitsFactor(2.0);
    CDimensionPane* pane = StartDimension(10121);
    ASSERT_NE(pane, nullptr);
    pane->Controls()[6125].listIndex = 3;
    pane->OpenFormatDialog();
    // A size of 0 is replaced, not refused, so storing still returns 1. The replacement is the
    // text size in drawing units: 16 divided by the factor 2 gives 8, which goes into both the
    // field and DimensionSize.
    doc.textFormatDialog->Controls()[6116].text = "0";
    EXPECT_EQ(Store(), 1);
    EXPECT_EQ(doc.textFormatDialog->Controls()[6116].text, "8");
    EXPECT_EQ(app.DimensionSize, 8.0);
    EXPECT_EQ(app.AngularDimensionPrecision, 2);
    // The arrowhead comes from the pane's own list 6125, so one store call takes in pane and
    // dialog together.
    EXPECT_EQ(app.DimensionArrowhead, 3);
    doc.SetUnitsFactor(8.0);
    // TearDown does not reset the arrowhead, so the test has to do it.
    app.DimensionArrowhead = 1;
}

TEST_F(TextPaneTest, TheCommandsEndTakesTheFormatDialogHiddenOrVisible)
{
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        CDimensionPane* pane = StartDimension(10120);
        ASSERT_NE(pane, nullptr);
        pane->OpenFormatDialog();
        // OnCancel leaves a hidden dialog that still exists; the end of the command must clear the
        // pointer in this state as well.
        if (hidden)
            doc.textFormatDialog->OnCancel();
        EndCommand(0, EndDropLevel, 0, doc);
        EXPECT_EQ(doc.textFormatDialog, nullptr);
        EXPECT_EQ(doc.commandPane, nullptr);
    }
    // A drawing closed with the dialog open takes pane and dialog with it.
    {
        // The check is the end of this scope: the pane is never deleted here, and the document is
        // destroyed while both windows are still attached.
        CTarvDoc closing;
        auto* pane = new CDimensionPane(closing, 10120);
        closing.commandPane = pane;
        pane->OpenFormatDialog();
        ASSERT_NE(closing.textFormatDialog, nullptr);
    }
}

TEST_F(TextPaneTest, DimensionOrientationIsStoredOneUp)
{
    CTarvApp& app = GetTarvApp();
    app.DimensionOrientation = 2;
    CDimensionPane* pane = StartDimension(10120);
    ASSERT_NE(pane, nullptr);
    // The list counts from 0 and the setting from 1: orientation 2 selects entry 1, and entry 0 is
    // stored as 1.
    EXPECT_EQ(pane->Controls()[6126].listIndex, 1);
    pane->Controls()[6126].listIndex = 0;
    EXPECT_EQ(Store(), 1);
    EXPECT_EQ(app.DimensionOrientation, 1);
}

TEST_F(TextPaneTest, TextPaneLoadsStoresAndKeepsTheAttributeAngle)
{
    CTarvApp& app = GetTarvApp();
    // The setting is in radians and the field in degrees, so half of pi shows as 90. For this
    // command the field is disabled, and the 45 written into it below must not reach the setting.
    app.Text2DAngle = 3.14159265358979323846 / 2.0;
    app.Text2DSize = 16.0;
    Start(10114, StartCompletesRunning);
    auto* pane = dynamic_cast<CTextPane*>(doc.commandPane);
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->Controls()[6119].enabled);
    EXPECT_EQ(pane->Controls()[6119].text, "90");
    // Heights pass through the units factor, here 8: the stored 16 shows as 2, and a typed 3 is
    // stored as 24.
    EXPECT_EQ(pane->Controls()[6116].text, "2");
    pane->Controls()[6119].text = "45";
    pane->Controls()[6116].text = "3";
    pane->Controls()[6114].text = "Name";
    EXPECT_EQ(Store(), 1);
    EXPECT_NEAR(app.Text2DAngle, 3.14159265358979323846 / 2.0, 1e-12);
    EXPECT_EQ(app.Text2DSize, 24.0);
    EXPECT_EQ(app.Text2DText, "Name");
    EXPECT_EQ(app.TextDeviceMode, 1);

    // A height out of range comes back with the stored values.
    pane->Controls()[6116].text = "0";
    EXPECT_EQ(Store(), 0);
    // The refused 0 gives way to the last stored height, 24 / 8 = 3, and the user gets exactly one
    // message.
    EXPECT_EQ(pane->Controls()[6116].text, "3");
    EXPECT_EQ(messages.Texts().size(), 1u);
}

TEST_F(TextPaneTest, ReverseTextTogglesAtOnceAndTheArrowPaneChecksEveryChange)
{
    CTarvApp& app = GetTarvApp();
    CDimensionPane* pane = StartDimension(10121);
    ASSERT_NE(pane, nullptr);
    pane->OpenFormatDialog();
    const int16_t before = app.DimensionTextReversed;
    doc.textFormatDialog->OnControlNotify(6513, ControlNotify::Clicked);
    // No store call is involved: the click itself flips the setting. The second click brings the
    // old value back, so nothing is left to restore.
    EXPECT_EQ(app.DimensionTextReversed, before ? 0 : 1);
    doc.textFormatDialog->OnControlNotify(6513, ControlNotify::Clicked);
    EXPECT_EQ(app.DimensionTextReversed, before);
    EndCommand(0, EndDropLevel, 0, doc);

    Start(10017, StartCompletesRunning); // Arrow
    ASSERT_NE(doc.commandPane, nullptr);
    doc.commandPane->Controls()[6116].text = "20000";
    // The change notification alone triggers the range check; 20000 lies above the limit of 10000
    // and brings the message before anything is stored.
    doc.commandPane->OnControlNotify(6116, ControlNotify::Changed);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Geben Sie eine Zahl zwischen 0 und 10000 ein."});
    doc.commandPane->Controls()[6154].listIndex = 2;
    doc.commandPane->OnControlNotify(6154, ControlNotify::SelChange);
    doc.commandPane->Controls()[6116].text = "3";
    EXPECT_EQ(Store(), 1);
    EXPECT_EQ(app.DimensionArrowhead, 2);
    // The typed 3 is kept as it is, without the units factor that turns a text height of 3 into
    // 24.
    EXPECT_EQ(app.ArrowSize, 3.0);
    app.DimensionArrowhead = 1;
    app.ArrowSize = 1.0;
}

TEST_F(TextPaneTest, EnterInTheTextPaneActsAsInTheView)
{
    Start(10110, StartCompletesRunning);
    ASSERT_NE(doc.commandPane, nullptr);
    doc.commandPane->OnOK();
    // back() needs a filled log, hence the assertion first. Enter is posted as a command and not
    // run by the pane itself.
    ASSERT_FALSE(poster.Log().empty());
    EXPECT_EQ(poster.Log().back().id, kCmdEnter);
}

} // namespace
