// The command dialogs as models run through a scripted port: what they show, what OK and
// Cancel leave, the Cancel dialog's abort word and the save-view dialog in the pane's place.
#include <functional>

#include "EngineFixture.h"
#include "commands/CommandDialogs.h"
#include "support/FakeMessageSink.h"

namespace {

// Runs each dialog as the shell does (initialisation, then the user) with a script as user.
class ScriptedDialogs : public ModelDialogPort {
public:
    // May be empty; the dialog is then only initialised and counts as left open.
    std::function<void(CCommandDialog&)> user;
    int runs = 0;
    int RunModal(PaneWindowOwner& owner, const DialogTemplate&) override
    {
        ++runs;
        // A reference cast throws if the owner is not a command dialog, so a wrong owner cannot
        // pass unnoticed.
        auto& dialog = dynamic_cast<CCommandDialog&>(owner);
        dialog.OnInitDialog();
        if (user)
            user(dialog);
        // 2 is IDCANCEL: a dialog that the script leaves open counts as cancelled.
        return dialog.Ended() ? dialog.Result() : 2;
    }
};

class DialogTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The port is set only after the engine is up. TearDown takes it away first, in reverse
        // order, so that nothing can reach the dialogs member once the fixture is being destroyed.
        SetCommandDialogPort(&dialogs);
    }
    void TearDown() override
    {
        SetCommandDialogPort(nullptr);
        EngineTest::TearDown();
    }
    ScriptedDialogs dialogs;
    // The fixture is made anew for each test, so the list of texts holds just the messages of the
    // running test.
    FakeMessageSink messages;
};

TEST_F(DialogTest, PointDialogsOpenAtZeroAndReturnWhatWasTyped)
{
    CPointAbsoluteDlg absolute;
    dialogs.user = [](CCommandDialog& d) {
        // The edit ids run against the coordinates: 6129 is x, 6128 is y and 6127 is z. 6130 is
        // the check box that comes back as cursorOnly.
        for (int id : {6129, 6128, 6127})
            EXPECT_EQ(d.Controls()[id].text, "0") << id;
        EXPECT_EQ(d.Controls()[6130].check, 0);
        d.Controls()[6129].text = "1.5";
        d.Controls()[6128].text = "-2";
        d.Controls()[6127].text = "1e3";
        d.Controls()[6130].check = 1;
        d.OnOK();
    };
    ASSERT_EQ(absolute.DoModal(), IDOK);
    EXPECT_EQ(absolute.x, 1.5f);
    EXPECT_EQ(absolute.y, -2.0f);
    EXPECT_EQ(absolute.z, 1000.0f);
    EXPECT_EQ(absolute.cursorOnly, 1);

    // A text that is not a number keeps the dialog open with its message.
    CPointRelativeDlg relative;
    dialogs.user = [](CCommandDialog& d) {
        d.Controls()[6132].text = "zwei";
        d.OnOK();
        // OnOK returns with the dialog still open after the message, so the script can go on and
        // cancel it.
        EXPECT_FALSE(d.Ended());
        d.OnCancel();
    };
    EXPECT_EQ(relative.DoModal(), IDCANCEL);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Geben Sie bitte eine Zahl ein."});
}

TEST_F(DialogTest, PolarDialogShowsThePlaneItWasGivenAndReturnsTheChosenOne)
{
    CPointPolarDlg polar;
    // The plane is kept as the control id of its radio button, 6136 to 6138, and comes back in the
    // same form.
    polar.plane = 6137;
    dialogs.user = [](CCommandDialog& d) {
        EXPECT_EQ(d.Controls()[6136].check, 0);
        EXPECT_EQ(d.Controls()[6137].check, 1);
        EXPECT_EQ(d.Controls()[6138].check, 0);
        // Writing check changes this one control only, so the script clears the old button itself
        // before it sets the new one. Otherwise two planes would be chosen at OK.
        d.Controls()[6137].check = 0;
        d.Controls()[6138].check = 1;
        d.Controls()[6134].text = "10";
        d.Controls()[6135].text = "45";
        d.OnOK();
    };
    ASSERT_EQ(polar.DoModal(), IDOK);
    EXPECT_EQ(polar.plane, 6138);
    EXPECT_EQ(polar.distance, 10.0f);
    EXPECT_EQ(polar.angle, 45.0f);
}

struct UnitCase {
    const char* typed;
    // For text that is refused this is the 8.0 the dialog opened with.
    double value; // after OK
};

TEST_F(DialogTest, DrawingUnitsReadTheirTextAndKeepTheValueWhenUnreadable)
{
    // "2e11" is a proper number but too large, and is treated like the word and the empty text:
    // the old distance stays.
    const UnitCase cases[] = {{"25.5", 25.5}, {"zehn", 8.0}, {"2e11", 8.0}, {"", 8.0}};
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.typed);
        double distance = 8.0;
        dialogs.user = [&](CCommandDialog& d) {
            // The distance is shown with four decimals, so 8.0 opens as "8.0000".
            EXPECT_EQ(d.Controls()[6155].text, "8.0000");
            EXPECT_TRUE(d.Controls()[6155].visible);
            d.Controls()[6155].text = c.typed;
            d.OnOK();
        };
        // The dialog closes with OK whether or not its text could be read.
        EXPECT_TRUE(GetCommandDialogPort().RunDrawingUnits(distance));
        EXPECT_EQ(distance, c.value);
    }
    // Cancel leaves the distance alone.
    double distance = 3.0;
    // "4" would be accepted by OK, so the unchanged 3.0 is owed to Cancel alone.
    dialogs.user = [](CCommandDialog& d) {
        d.Controls()[6155].text = "4";
        d.OnCancel();
    };
    EXPECT_FALSE(GetCommandDialogPort().RunDrawingUnits(distance));
    EXPECT_EQ(distance, 3.0);
}

TEST_F(DialogTest, ExtrusionScalesListPointsTwoOnAndCancelRestores)
{
    float factors[4] = {1.0f, 2.0f, 0.5f, 3.0f};
    dialogs.user = [](CCommandDialog& d) {
        const ControlState& list = d.Controls()[6159];
        // Four factors make three entries: entry k shows factors[k] under the point number k + 2,
        // and the last factor, 3.0, is not listed.
        EXPECT_EQ(list.items, (std::vector<std::string>{"Point 002 -  Scale 1.0000",
                                                        "Point 003 -  Scale 2.0000",
                                                        "Point 004 -  Scale 0.5000"}));
        EXPECT_EQ(list.listIndex, 0);
        EXPECT_EQ(d.Controls()[6158].text, "1.0000");
        // Setting listIndex only moves the selection. The edit field follows on the SelChange
        // notification, as it would after a user's click.
        d.Controls()[6159].listIndex = 1;
        d.OnControlNotify(6159, ControlNotify::SelChange);
        EXPECT_EQ(d.Controls()[6158].text, "2.0000");
        d.Controls()[6158].text = "7";
        // Leaving the field takes its text over into the selected entry, before OK is pressed.
        // That is why Cancel has something to undo: factors[1] must be 2 again after having been
        // changed to 7.
        d.OnControlNotify(6158, ControlNotify::KillFocus);
        EXPECT_EQ(d.Controls()[6159].items[1], "Point 003 -  Scale 7.0000");
        d.OnCancel();
    };
    EXPECT_FALSE(GetCommandDialogPort().RunExtrusionScales(factors, 4));
    EXPECT_EQ(factors[1], 2.0f);

    dialogs.user = [](CCommandDialog& d) {
        d.Controls()[6159].listIndex = 2;
        d.OnControlNotify(6159, ControlNotify::SelChange);
        // The refused -1 brings the message but does not end the dialog, and the 4.25 typed after
        // it is taken. Only factors[2] may differ at the end.
        d.Controls()[6158].text = "-1";
        d.OnControlNotify(6158, ControlNotify::KillFocus); // out of range: kept
        d.Controls()[6158].text = "4.25";
        d.OnControlNotify(6158, ControlNotify::KillFocus);
        d.OnOK();
    };
    EXPECT_TRUE(GetCommandDialogPort().RunExtrusionScales(factors, 4));
    EXPECT_EQ(factors[2], 4.25f);
    EXPECT_EQ(factors[1], 2.0f);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Geben Sie eine Zahl zwischen 0 und 1e+10 ein."});
    // The exchange word must be back at 0 after the refused value too; while it is 1, storing a
    // command's parameters is refused.
    EXPECT_EQ(GetMainFrame()->m_paneExchange, 0);
}

TEST_F(DialogTest, LineDistanceShowsItsText)
{
    dialogs.user = [](CCommandDialog& d) {
        EXPECT_EQ(d.Controls()[6380].text, "12.500");
        d.OnOK();
    };
    GetCommandDialogPort().ShowLineDistance("12.500");
    // The call returns nothing, and the expectation in the script is checked only if the script
    // runs. The count proves that the dialog was opened.
    EXPECT_EQ(dialogs.runs, 1);
}

TEST_F(DialogTest, OptionAreaAndTextDialogs)
{
    CShadingOptionsDlg shading;
    dialogs.user = [](CCommandDialog& d) {
        // Neither button of the first pair is set when a new dialog opens, so the sum of both is
        // 0.
        EXPECT_EQ(d.Controls()[6204].check + d.Controls()[6205].check, 0);
        EXPECT_EQ(d.Controls()[6208].check, 1);
        // 6205 sets quality to 1 and 6207 sets range to 1. 6208 is left checked and returns as
        // texts, while the cleared 6209 returns as dimensions 0.
        d.Controls()[6205].check = 1;
        d.Controls()[6207].check = 1;
        d.Controls()[6209].check = 0;
        d.OnOK();
    };
    ASSERT_EQ(shading.DoModal(), IDOK);
    EXPECT_EQ(shading.quality, 1);
    EXPECT_EQ(shading.range, 1);
    EXPECT_EQ(shading.texts, 1);
    EXPECT_EQ(shading.dimensions, 0);

    // One dialog class serves both commands and the command id decides: 10307 leaves the two
    // volume controls disabled, 10308 enables them.
    for (uint16_t command : {uint16_t(10307), uint16_t(10308)}) {
        CAreaVolumeDlg area(command);
        area.area = "3.000";
        area.volume = "4.000";
        dialogs.user = [&](CCommandDialog& d) {
            EXPECT_EQ(d.Controls()[6363].text, "3.000");
            EXPECT_EQ(d.Controls()[6364].enabled, command == 10308);
            EXPECT_EQ(d.Controls()[6365].enabled, command == 10308);
            d.OnOK();
        };
        EXPECT_EQ(area.DoModal(), IDOK);
    }

    CTextContentDlg text;
    dialogs.user = [](CCommandDialog& d) {
        // 83 characters are one too many and keep the dialog open; 82, tried in the same run, are
        // accepted. So there is one message and the longest allowed text comes back whole.
        d.Controls()[6486].text = std::string(83, 'a');
        d.OnOK();
        EXPECT_FALSE(d.Ended());
        d.Controls()[6486].text = std::string(82, 'a');
        d.OnOK();
    };
    EXPECT_EQ(text.DoModal(), IDOK);
    EXPECT_EQ(text.text.size(), 82u);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Geben Sie nicht mehr als 82 Zeichen ein."});
}

// The port's view-command dialogs carry their values in and out of the models.
TEST_F(DialogTest, PortDialogsCarryTheirValues)
{
    PolarPointValues polar;
    polar.plane = 6138;
    polar.distance = 5.0f;
    dialogs.user = [](CCommandDialog& d) {
        EXPECT_EQ(d.Controls()[6138].check, 1);
        // The float 5.0 appears without decimals, unlike the drawing units with their four.
        EXPECT_EQ(d.Controls()[6134].text, "5");
        d.Controls()[6138].check = 0;
        d.Controls()[6136].check = 1;
        d.Controls()[6130].check = 1;
        d.OnOK();
    };
    ASSERT_TRUE(GetCommandDialogPort().RunPointPolar(polar));
    // The chosen plane and the check box 6130 come back through the values struct, here under the
    // name onlyMove.
    EXPECT_EQ(polar.plane, 6136);
    EXPECT_TRUE(polar.onlyMove);

    ShadingOptionValues shading{1, 0, 1, 0};
    dialogs.user = [](CCommandDialog& d) {
        // 6205 stands for coarse being 1 and 6206 for sectionOnly being 0. Moving the check from
        // 6206 to 6207 turns sectionOnly to 1, while coarse has to pass through unchanged.
        EXPECT_EQ(d.Controls()[6205].check, 1);
        EXPECT_EQ(d.Controls()[6206].check, 1);
        EXPECT_EQ(d.Controls()[6209].check, 0);
        d.Controls()[6207].check = 1;
        d.Controls()[6206].check = 0;
        d.OnOK();
    };
    ASSERT_TRUE(GetCommandDialogPort().RunShadingOptions(shading));
    EXPECT_EQ(shading.coarse, 1);
    EXPECT_EQ(shading.sectionOnly, 1);

    double large = 10.0, small = 1.0;
    dialogs.user = [](CCommandDialog& d) {
        // 6157 holds the large step and 6156 the small one. The large step is not touched, so its
        // 10 must survive being turned into text and read back.
        EXPECT_EQ(d.Controls()[6157].text, "10");
        d.Controls()[6156].text = "0.25";
        d.OnOK();
    };
    ASSERT_TRUE(GetCommandDialogPort().RunCursorStep(large, small));
    EXPECT_EQ(large, 10.0);
    EXPECT_EQ(small, 0.25);

    double grid = 4.0;
    dialogs.user = [](CCommandDialog& d) {
        EXPECT_EQ(d.Controls()[6199].text, "4.0000");
        d.Controls()[6199].text = "-200000"; // below the grid's range: kept
        d.OnOK();
    };
    // The dialog ends with OK although its value was refused, so true says nothing about whether
    // the grid changed.
    ASSERT_TRUE(GetCommandDialogPort().RunSnapSize(grid));
    EXPECT_EQ(grid, 4.0);

    std::string text = "alt";
    dialogs.user = [](CCommandDialog& d) {
        EXPECT_EQ(d.Controls()[6486].text, "alt");
        d.Controls()[6486].text = "neu";
        d.OnCancel();
    };
    // The caller's string is written only after OK; the typed "neu" is lost with Cancel.
    EXPECT_FALSE(GetCommandDialogPort().RunTextContent(text));
    EXPECT_EQ(text, "alt");
}

TEST_F(DialogTest, WithoutADesktopEveryDialogIsCancelled)
{
    // With no port there is nobody to run the dialog, and DoModal answers IDCANCEL without waiting
    // for a user.
    SetCommandDialogPort(nullptr);
    CPointAbsoluteDlg absolute;
    EXPECT_EQ(absolute.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, CancelDialogSetsTheAbortWordAndANewOneClearsIt)
{
    // Set beforehand so that the 0 after the constructor shows the constructor clearing it. A
    // request left from an earlier run would otherwise stop the next one at once.
    frame.m_abort = 1;
    CAbortDlg first;
    EXPECT_EQ(frame.m_abort, 0);
    first.OnCancel();
    first.OnCancel(); // pressed twice: still 1, still open for its owner to close
    EXPECT_EQ(frame.m_abort, 1);
    // The first dialog still exists here; making another one is enough to clear the word.
    CAbortDlg second;
    EXPECT_EQ(frame.m_abort, 0);

    // A shading run shows it in the pane's place; Escape there stops the run.
    Start(10013, StartCompletesRunning);
    ASSERT_NE(dynamic_cast<CAbortDlg*>(doc.commandPane), nullptr);
    doc.commandPane->OnCancel();
    EXPECT_EQ(frame.m_abort, 1);
    // Dropping the level also removes the pane, so the pointer fetched before this call must not
    // be used after it.
    EndCommand(0, EndDropLevel, 0, doc);
    EXPECT_EQ(doc.commandPane, nullptr);
}

TEST_F(DialogTest, SaveViewRefusesLongNamesAndItsOkEndsTheCommand)
{
    Start(10197, StartCompletesRunning);
    auto* save = dynamic_cast<CSaveViewDlg*>(doc.commandPane);
    ASSERT_NE(save, nullptr);
    const int before = doc.GetNamedViewCount();
    // 22 characters are one more than a view's name may have.
    save->Controls()[6190].text = std::string(22, 'v');
    save->OnOK();
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Geben Sie nicht mehr als 21 Zeichen ein."});
    EXPECT_EQ(doc.commandPane, save); // still open, nothing stored
    EXPECT_EQ(doc.GetNamedViewCount(), before);
    // The refusal leaves OnOK early, and the exchange word still has to be 0 again, or the pane
    // could not be stored later.
    EXPECT_EQ(frame.m_paneExchange, 0);

    // Cancel only hides it; the command keeps running.
    save->OnCancel();
    EXPECT_EQ(doc.GetRunningCommand(), 10197);

    save->Controls()[6190].text = "Vorne";
    save->OnOK(); // ends the command, which deletes the dialog after its handler
    // The save pointer is dead from here on, which is why the remaining checks go through the
    // document.
    EXPECT_EQ(doc.commandPane, nullptr);
    EXPECT_NE(doc.GetRunningCommand(), 10197);
    ASSERT_EQ(doc.GetNamedViewCount(), before + 1);
    std::string name;
    // Views count from 0 and the new one is appended, so the count taken before is its index.
    doc.GetNamedViewName(before, name);
    EXPECT_EQ(name, "Vorne");
}

} // namespace
