// The options, lighting and view-parameter dialogs' models: pages, tabs, spins and apply.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "dialogs/CLightsDlg.h"
#include "dialogs/CMoveLayerDlg.h"
#include "dialogs/COptionsDialog.h"
#include "dialogs/CPalettePopupDlg.h"
#include "dialogs/CViewParamDlg.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "store/LayersAndMarks.h"
#include "support/FakeCommandPoster.h"
#include "support/FakeMessageSink.h"
#include "support/ScriptedOpenDialog.h"
#include "support/WholeDrawing.h"

namespace {

// Appends one two-point entity running from (0,0) to (10,5), then sets layer and colour through
// the last index, so it relies on new entities going to the end of the list. Tests that look for
// the middle of the line expect (5, 2.5). The assertion returns from this helper alone on failure;
// the calling test goes on.
void AddLine(CTarvDoc& doc, int layer, ColorRef color = 0x02000000)
{
    const PointRecord line[2] = {{0, 0, 0, 1}, {10, 5, 0, 1}};
    ASSERT_EQ(doc.AddEntityWithPoints(1, line, 2, std::string()), 1);
    doc.SetEntityLayer(doc.GetEntityCount() - 1, std::uint8_t(layer));
    doc.SetEntityColor(doc.GetEntityCount() - 1, color);
}

// An options dialog opened on a start word, as the frame runs it (without a window).
struct OpenOptions {
    // The dialog member is already built when this body runs, so the start word takes effect in
    // OnInitDialog, which reads it from the frame. The word must therefore be stored before that
    // call.
    explicit OpenOptions(WholeDrawing& drawing, int word)
    {
        drawing.mainFrame.m_optionsPage = std::int16_t(word);
        dialog.OnInitDialog();
    }
    COptionsDialog dialog;
};

} // namespace

// Words 1 to 8 are page numbers, while 55 and 9 are special. 55 opens page 5 in new-material mode
// with its tab renamed, and 9 opens page 1 but leaves the second tab row in front.
TEST(OptionsDialog, StartWordsChooseThePageAndItsRowInFront)
{
    WholeDrawing drawing;
    struct Case {
        int word, page, frontRow;
        bool newMaterial;
    };
    // Pages 1 to 4 sit in row 0 and pages 5 to 8 in row 1. The last entry breaks that pairing:
    // page 1 with row 1 in front.
    const Case cases[] = {{1, 1, 0, false}, {2, 2, 0, false}, {3, 3, 0, false},
                          {4, 4, 0, false}, {5, 5, 1, false}, {6, 6, 1, false},
                          {7, 7, 1, false}, {8, 8, 1, false}, {55, 5, 1, true},
                          {9, 1, 1, false}};
    for (const Case& c : cases) {
        OpenOptions open(drawing, c.word);
        EXPECT_EQ(open.dialog.CurrentPage(), c.page) << c.word;
        EXPECT_EQ(open.dialog.FrontRow(), c.frontRow) << c.word;
        EXPECT_EQ(open.dialog.InNewMaterialMode(), c.newMaterial) << c.word;
        EXPECT_EQ(open.dialog.TabText(5), c.newMaterial ? "New Material" : "Material");
        for (int k = 1; k <= 8; ++k)
            EXPECT_EQ(open.dialog.TabHasStop(k), k == c.page) << c.word << " tab " << k;
        // On an ordinary page one cancel ends the dialog, so the second call reaches a dialog that
        // has already ended. Running both also takes the new-material start of word 55 through the
        // same sequence before the next dialog opens on the shared drawing.
        open.dialog.OnCancel();
        open.dialog.OnCancel();
    }
    // The material box's buttons open the Material page, for a new material with 6150.
    for (const auto& [id, word] : {std::pair{6346, 5}, std::pair{6150, 55}, std::pair{10300, 55}}) {
        // The command leaves its start word in the same frame field that OpenOptions fills, so
        // buttons and tests choose the page by one route.
        drawing.doc->OnCmdMsg(std::uint16_t(id), 0);
        EXPECT_EQ(drawing.mainFrame.m_optionsPage, word) << id;
    }
    // OK stores the page it closed on.
    OpenOptions open(drawing, 2);
    // Start and end pages differ here (2 and 7), so the stored word can't simply be the one the
    // dialog was opened with.
    open.dialog.OnTab(7);
    open.dialog.OnOK();
    EXPECT_EQ(drawing.mainFrame.m_optionsPage, 7);
    EXPECT_EQ(open.dialog.Result(), 1);
}

// Switching tabs applies the page being left. Cancel afterwards ends the dialog with result 2 but
// takes back nothing that the tab change had applied.
TEST(OptionsDialog, LeavingTheViewPageTogglesWhatDiffersAndCancelKeepsIt)
{
    WholeDrawing drawing;
    FakeCommandPoster poster;
    // The two bars start in opposite states, so the checks below show that the boxes are loaded
    // from the frame and not from fixed defaults.
    drawing.mainFrame.m_coordBarShown = 1;
    drawing.mainFrame.m_viewTool.shown = 0;
    OpenOptions open(drawing, 1);
    EXPECT_EQ(open.dialog.Controls()[6238].check, 1);
    EXPECT_EQ(open.dialog.Controls()[6241].check, 0);
    EXPECT_TRUE(open.dialog.Controls()[6238].visible);
    open.dialog.Controls()[6238].check = 0; // the coordinate bar unchecked
    open.dialog.Controls()[6245].check = 0; // tool tips off
    open.dialog.OnTab(2);
    EXPECT_FALSE(open.dialog.Controls()[6238].visible);
    EXPECT_TRUE(open.dialog.Controls()[6425].visible);
    open.dialog.OnCancel();
    // Exactly one command is expected. The coordinate bar's box differs from its bar, 6241 still
    // agrees with its own, and the tool tips setting goes straight into the frame's field without
    // a command.
    const std::vector<FakeCommandPoster::Command> expected = {{10034, 0, true}};
    EXPECT_EQ(poster.Log(), expected);
    EXPECT_EQ(drawing.mainFrame.m_toolTips, 0);
    EXPECT_EQ(open.dialog.Result(), 2);
}

// The extent must lie from 2 to 32000, both ends included. A value outside gives one message and
// leaves the dialog open; a value inside is stored and marks the drawing as modified.
TEST(OptionsDialog, GeneralPageRangesAndGridApply)
{
    WholeDrawing drawing;
    FakeMessageSink messages;
    FakeCommandPoster poster;
    CTarvDoc& doc = *drawing.doc;
    // Lengths are shown divided by this factor and stored multiplied by it: the step 8 appears as
    // 8 / 2 = 4, and a typed 12.5 is stored as 12.5 * 2 = 25.
    doc.SetUnitsFactor(2.0);
    doc.cursorGridStep = 8.0;
    struct Case {
        const char* extent;
        bool accepted;
    };
    for (const Case& c : {Case{"1", false}, Case{"32001", false}, Case{"2", true},
                          Case{"32000", true}}) {
        messages.Clear();
        OpenOptions open(drawing, 2);
        // This also holds for the last case, after an accepted OK has already written the page
        // back: the untouched 4 returns to the drawing as 4 * 2 = 8.
        EXPECT_EQ(open.dialog.Controls()[6425].text, "4");
        open.dialog.Controls()[6431].text = c.extent;
        open.dialog.Controls()[6429].text = "12.5";
        open.dialog.OnOK();
        EXPECT_EQ(open.dialog.Ended(), c.accepted) << c.extent;
        EXPECT_EQ(messages.Texts().size(), c.accepted ? 0u : 1u) << c.extent;
        if (c.accepted) {
            EXPECT_EQ(doc.screenGridLines, std::atoi(c.extent));
            EXPECT_DOUBLE_EQ(doc.screenGridSpacing, 25.0);
            EXPECT_TRUE(doc.IsModified());
        } else {
            // The refusal text names the upper limit. The dialog is still open at this point, so
            // it has to be cancelled before the next case opens another.
            EXPECT_NE(messages.Texts()[0].find("32000"), std::string::npos);
            open.dialog.OnCancel();
        }
    }
}

TEST(OptionsDialog, LayerBoxesNamesAndTheListFollowTheDrawing)
{
    WholeDrawing drawing;
    CTarvDoc& doc = *drawing.doc;
    doc.SetCurrentLayer(3);
    // Layer 3 starts with both flags set, so that unchecking the visible box has an editable flag
    // to clear along with it. The modified flag is reset afterwards because the handler's own
    // marking is what gets tested.
    doc.SetLayerFlags(3, kLayerVisible | kLayerEditable);
    doc.SetModifiedFlag(false);
    OpenOptions open(drawing, 4);
    COptionsDialog& d = open.dialog;
    EXPECT_EQ(d.Controls()[6386].listIndex, 3);
    EXPECT_EQ(d.Controls()[6386].items.size(), 255u);
    // Unchecking visible unchecks editable; checking editable checks visible.
    d.Controls()[6387].check = 0;
    // A real check box changes its state before it notifies, so the test sets the check first and
    // then sends the click; the handler takes the new state from the control. Mask 6 looks at two
    // flag bits together, both clear here and both set after the second click.
    d.OnControlNotify(6387, ControlNotify::Clicked);
    EXPECT_EQ(doc.GetLayerFlags(3) & 6u, 0u);
    EXPECT_EQ(d.Controls()[6388].check, 0);
    EXPECT_TRUE(doc.IsModified());
    d.Controls()[6388].check = 1;
    d.OnControlNotify(6388, ControlNotify::Clicked);
    EXPECT_EQ(doc.GetLayerFlags(3) & 6u, 6u);
    EXPECT_EQ(d.Controls()[6387].check, 1);
    // A 21-character name is stored cut to 20.
    d.Controls()[6389].text = "abcdefghijklmnopqrstu";
    d.OnControlNotify(6389, ControlNotify::Changed);
    EXPECT_STREQ(doc.GetLayerName(3), "abcdefghijklmnopqrst");
    // The list entry is rewritten at once, not on closing. The search is for a part of the text,
    // since an entry may hold more than the name.
    EXPECT_NE(d.Controls()[6386].items[3].find("abcdefghijklmnopqrst"), std::string::npos);
    // Selecting another layer makes it current and shows its flags.
    d.Controls()[6386].listIndex = 7;
    // This moves the drawing's own current layer from 3 to 7 while the dialog is still open, so
    // later actions on the page work on layer 7.
    d.OnControlNotify(6386, ControlNotify::SelChange);
    EXPECT_EQ(doc.GetCurrentLayer(), 7);
    d.OnOK();
    EXPECT_TRUE(d.Ended());
}

TEST(OptionsDialog, DeletingALayerIsOneUndoStepAndMarksTheDrawing)
{
    WholeDrawing drawing;
    CTarvDoc& doc = *drawing.doc;
    AddLine(doc, 2);
    AddLine(doc, 5);
    AddLine(doc, 2);
    // A level of their own keeps the setup lines apart from the deletion. The single undo below
    // should bring back deleted lines, not deal with how the lines were drawn.
    for (int32_t i = 0; i < doc.GetEntityCount(); ++i)
        doc.SetEntityUndoLevel(i, 3); // drawn by earlier commands
    doc.SetModifiedFlag(false);
    doc.SetCurrentLayer(2);
    OpenOptions open(drawing, 4);
    // The button deletes what lies on the current layer. Of the lines on layers 2, 5 and 2 the
    // middle one remains and moves down to index 0, and layer 2 loses its in-use flag.
    open.dialog.OnControlNotify(6393, ControlNotify::Clicked);
    ASSERT_EQ(doc.GetEntityCount(), 1);
    EXPECT_EQ(doc.GetEntityLayer(0), 5);
    EXPECT_EQ(doc.GetLayerFlags(2) & kLayerInUse, 0u);
    EXPECT_TRUE(doc.IsModified());
    open.dialog.OnOK();
    // One undo restores both deleted lines together: 1 left plus 2 restored gives 3.
    ASSERT_EQ(UndoLastCommand(doc), 1);
    EXPECT_EQ(doc.GetEntityCount(), 3);
}

// The material preview consists of real entities in the drawing, and they stay there while another
// page is shown. Deleting a layer must therefore pass over them, and undo must not bring them
// back.
TEST(OptionsDialog, TheLayerButtonsLeaveTheMaterialPreviewAlone)
{
    WholeDrawing drawing;
    CTarvDoc& doc = *drawing.doc;
    doc.SetCurrentLayer(2);
    AddLine(doc, 2);
    for (int32_t i = 0; i < doc.GetEntityCount(); ++i)
        doc.SetEntityUndoLevel(i, 3);
    // Opening on page 5 creates the sphere. Starting directly on page 4 would leave nothing for
    // the delete button to spare, so the order of page 5 and then tab 4 matters.
    OpenOptions open(drawing, 5);
    const int32_t sphere = open.dialog.PreviewCount();
    ASSERT_GT(sphere, 0);
    open.dialog.OnTab(4);
    open.dialog.OnControlNotify(6393, ControlNotify::Clicked);
    // Before the click the drawing holds the sphere and one line. The click removes the line, OK
    // removes the sphere and leaves 0, and the undo brings back 1.
    EXPECT_EQ(doc.GetEntityCount(), sphere); // only the drawing's line went
    open.dialog.OnOK();
    EXPECT_EQ(doc.GetEntityCount(), 0);
    ASSERT_EQ(UndoLastCommand(doc), 1);
    ASSERT_EQ(doc.GetEntityCount(), 1);
    // The point count identifies the restored entity as the line made by AddLine and not a piece
    // of the sphere.
    EXPECT_EQ(doc.GetEntityPointCount(0), 2);
}

TEST(OptionsDialog, LayersByColourAndSelectingALayer)
{
    WholeDrawing drawing;
    CTarvDoc& doc = *drawing.doc;
    // The high byte matches the one used for colours elsewhere in these tests; the low three bytes
    // come from palette entry 9.
    const ColorRef entry9 = PaletteEntryColor(9) | 0x02000000;
    AddLine(doc, 0, entry9);
    AddLine(doc, 0, PaletteEntryColor(0) | 0x02000000);
    doc.SetModifiedFlag(false);
    OpenOptions open(drawing, 4);
    // Each entity moves to the layer given by its palette index modulo 255. Entry 9 goes to layer
    // 9, and entry 0 stays on layer 0.
    open.dialog.OnControlNotify(6397, ControlNotify::Clicked);
    EXPECT_EQ(doc.GetEntityLayer(0), 9 % 255);
    EXPECT_EQ(doc.GetEntityLayer(1), 0);
    EXPECT_TRUE(doc.IsModified());
    doc.SetCurrentLayer(9);
    // The list is moved to the same layer as the drawing, so the page and the document agree
    // before the select button is pressed.
    open.dialog.Controls()[6386].listIndex = 9;
    open.dialog.OnControlNotify(6386, ControlNotify::SelChange);
    // Selecting sets flag bit 0 on the entities of layer 9 and leaves the line on layer 0 alone.
    // The one reference point is the middle of the selected line: (0 + 10) / 2 = 5 and (0 + 5) / 2
    // = 2.5.
    open.dialog.OnControlNotify(6394, ControlNotify::Clicked);
    EXPECT_EQ(doc.GetEntityFlags(0) & 1, 1);
    EXPECT_EQ(doc.GetEntityFlags(1) & 1, 0);
    ASSERT_EQ(doc.GetReferencePoints().count, 1);
    EXPECT_DOUBLE_EQ(doc.GetReferencePoints().points[0].x, 5.0);
    EXPECT_DOUBLE_EQ(doc.GetReferencePoints().points[0].y, 2.5);
    open.dialog.OnCancel();
}

TEST(OptionsDialog, ToolboxColumnsAndCursorSteps)
{
    WholeDrawing drawing;
    CTarvDoc& doc = *drawing.doc;
    CTarvApp& app = GetTarvApp();
    // The cursor steps belong to the application object, which outlives this test, so both are
    // saved here and put back at the end.
    const double large = app.LargeCursorStep, small = app.SmallCursorStep;
    doc.SetUnitsFactor(4.0);
    app.LargeCursorStep = 8.0;
    app.SmallCursorStep = 2.0;
    {
        OpenOptions open(drawing, 3);
        EXPECT_EQ(open.dialog.Controls()[6252].text,
                  std::to_string(drawing.mainFrame.m_commandTool.columns));
        open.dialog.Controls()[6252].text = "5";
        open.dialog.Controls()[6255].text = "8"; // beyond the snap box's 7
        FakeMessageSink messages;
        // Leaving the page checks its fields first. With 8 columns typed for the snap box the tab
        // change is refused with one message, and page 3 stays in front.
        open.dialog.OnTab(8);
        EXPECT_EQ(open.dialog.CurrentPage(), 3);
        EXPECT_EQ(messages.Texts().size(), 1u);
        open.dialog.Controls()[6255].text = "7";
        open.dialog.OnTab(8);
        EXPECT_EQ(drawing.mainFrame.m_commandTool.columns, 5);
        EXPECT_EQ(drawing.mainFrame.m_snapTool.columns, 7);
        // Changes are noted separately for each entry, so entry 0 can be raised while entry 1
        // stays clear.
        EXPECT_TRUE(open.dialog.columnsChanged[0]);
        EXPECT_FALSE(open.dialog.columnsChanged[1]);
        // Steps are shown in drawing units: 8 / 4 = 2 and 2 / 4 = 0.5. The 3 typed below is stored
        // as 3 * 4 = 12, while the small step, left alone, keeps its 2.
        EXPECT_EQ(open.dialog.Controls()[6259].text, "2");
        EXPECT_EQ(open.dialog.Controls()[6260].text, "0.5");
        open.dialog.Controls()[6259].text = "3";
        open.dialog.OnOK();
    }
    EXPECT_DOUBLE_EQ(app.LargeCursorStep, 12.0);
    EXPECT_DOUBLE_EQ(app.SmallCursorStep, 2.0);
    app.LargeCursorStep = large;
    app.SmallCursorStep = small;
}

// The pages, their buttons and a spin must cope with a frame that has no drawing. Nothing may be
// posted on the way, and both OK and Cancel have to run through.
TEST(OptionsDialog, WithoutADrawingNothingIsReadOrWritten)
{
    CMainFrame frame;
    CMainFrame* previous = GetMainFrame();
    // The global pointer now refers to a local frame. It must be set back before this function
    // returns, or it would point to a destroyed object.
    SetMainFrame(&frame);
    FakeCommandPoster poster;
    for (int word : {1, 2, 4, 5, 6}) {
        frame.m_optionsPage = std::int16_t(word);
        COptionsDialog dialog;
        dialog.OnInitDialog();
        for (int id : {6393, 6394, 6397, 6340, 6355, 6356, 6357})
            dialog.OnControlNotify(id, ControlNotify::Clicked);
        dialog.OnVScroll(0, 6284);
        dialog.OnOK();
        dialog.OnCancel();
    }
    EXPECT_TRUE(poster.Log().empty());
    SetMainFrame(previous);
}

// ---- spins of the three dialogs ----

TEST(DialogSpins, EveryArrowStepsItsValueWithinItsRule)
{
    WholeDrawing drawing;
    // Code 0 is the up arrow and code 1 the down arrow. Any other code leaves the value as it is,
    // which the "other code" row checks with 2.
    struct Case {
        const char* what;
        int spin;
        int code;
        double start;
        double expected;
    };
    // The lighting dialog: whole percent and degrees in steps of 5.
    for (const Case& c : {Case{"intensity up", 6284, 0, 97, 100}, {"intensity down", 6285, 1, 3, 0},
                          Case{"angle up", 6300, 0, 360, 5}, {"angle down", 6316, 1, -360, -5},
                          Case{"other code", 6284, 2, 50, 50}, {"ambient up", 6352, 0, 97, 100},
                          Case{"ambient down", 6352, 1, 50, 45}, {"ambient low", 6352, 1, 3, 0}}) {
        // The ambient light is a single value and not an array entry, so it can't go through the
        // index calculation below.
        if (c.spin == 6352) {
            CLightsDlg dialog;
            dialog.ambient = float(c.start);
            dialog.UpdateData(false);
            dialog.OnVScroll(c.code, c.spin);
            EXPECT_EQ(dialog.ambient, float(c.expected)) << c.what;
            continue;
        }
        CLightsDlg dialog;
        // The spins come in three runs of ids starting at 6284, 6300 and 6316, and the offset from
        // the start is the light's index: 6285 gives intensity[1], 6316 gives vertical[0]. The
        // highest start is tested first, because 6316 also passes the test for 6300.
        const std::size_t i = std::size_t(c.spin >= 6316 ? c.spin - 6316
                                          : c.spin >= 6300 ? c.spin - 6300 : c.spin - 6284);
        std::int16_t& value = c.spin >= 6316 ? dialog.vertical[i]
                              : c.spin >= 6300 ? dialog.horizontal[i] : dialog.intensity[i];
        value = std::int16_t(c.start);
        // The new value is copied to the controls, so field and member agree when the arrow
        // arrives. Percentages stop at their limits (97 + 5 gives 100, 3 - 5 gives 0), while
        // angles wrap: 360 + 5 gives 5 and -360 - 5 gives -5.
        dialog.UpdateData(false);
        dialog.OnVScroll(c.code, c.spin);
        EXPECT_EQ(value, c.expected) << c.what;
    }
    // The options page's lights: fractions by 0.1 without limits, angles by 10.
    for (const Case& c : {Case{"page 1.0 up", 6284, 0, 1.0, 1.1}, {"page 0.1 down", 6284, 1, 0.1, 0.0},
                          Case{"page angle", 6300, 0, 355, 5}}) {
        drawing.mainFrame.m_optionsPage = 6;
        COptionsDialog dialog;
        dialog.OnInitDialog();
        // The start value is set after OnInitDialog, since opening the dialog loads the lights
        // from the drawing and would overwrite it.
        float& value = c.spin >= 6300 ? dialog.lightHorizontal[0] : dialog.lightIntensity[0];
        value = float(c.start);
        dialog.UpdateData(false);
        dialog.OnVScroll(c.code, c.spin);
        if (c.expected == 0.0) {
            // Stepping 0.1 down by 0.1 must land on a true zero. A tiny float remainder would pass
            // a tolerance check, hence the exact comparison.
            EXPECT_EQ(value, 0.0f) << c.what; // exactly
        } else {
            EXPECT_NEAR(value, c.expected, 1e-5) << c.what;
        }
        // The flag is cleared after the spin, so the modification seen next must come from OK
        // storing the lights.
        drawing.doc->SetModifiedFlag(false);
        dialog.OnOK();
        EXPECT_TRUE(drawing.doc->IsModified()) << c.what; // the lights changed
        if (c.spin == 6284) {
            EXPECT_NEAR(drawing.doc->lights[0].intensity, c.expected, 1e-5) << c.what;
        }
    }
    // The view-parameter dialog: angles by 10, the eye distance by 50.
    for (const Case& c : {Case{"azimuth", 6031, 0, 355, 5}, {"elevation", 6032, 1, -355, -5},
                          Case{"roll", 6068, 0, 0, 10}, {"eye distance", 6027, 1, 40, -10}}) {
        // The value is set before OnInitDialog here, which then shows it, so no separate
        // UpdateData is needed. Angles wrap (355 + 10 gives 5), but the eye distance has no lower
        // stop: 40 - 50 gives -10, and the check is left to OK.
        CViewParamDlg dialog;
        double& value = c.spin == 6031 ? dialog.azimuth : c.spin == 6032 ? dialog.elevation
                        : c.spin == 6068 ? dialog.roll : dialog.eyeDistance;
        value = c.start;
        dialog.OnInitDialog();
        dialog.OnVScroll(c.code, c.spin);
        EXPECT_DOUBLE_EQ(value, c.expected) << c.what;
    }
}

TEST(ViewParamDialog, PresetsCustomEyeScaleAndRefusedDistance)
{
    CViewParamDlg dialog;
    // The caller fills the members before the dialog opens. An eye at 10 with a distance of 100
    // gives a ratio that is easy to follow when the distance changes later.
    dialog.preset = 0;
    dialog.eye[0] = 10.0;
    dialog.eyeDistance = 100.0;
    dialog.OnInitDialog();
    // The button names the state it leads to, not the present one: "Detail>>" while the extra
    // fields are hidden, "Basic<<" while they are visible.
    EXPECT_EQ(dialog.Controls()[6073].text, "Detail>>");
    EXPECT_FALSE(dialog.Controls()[6036].visible);
    dialog.OnDetail();
    EXPECT_EQ(dialog.Controls()[6073].text, "Basic<<");
    EXPECT_TRUE(dialog.Controls()[6036].visible);
    // Preset 3: azimuth 0, elevation 90, looking down Y with Z up.
    dialog.Controls()[6065].listIndex = 3;
    dialog.OnPresetChange();
    EXPECT_EQ(dialog.preset, 3);
    EXPECT_DOUBLE_EQ(dialog.azimuth, 0.0);
    EXPECT_DOUBLE_EQ(dialog.elevation, 90.0);
    EXPECT_NEAR(dialog.direction[0], 0.0, 1e-9);
    // The absolute value accepts either sense along the axis; the test fixes the axis, not the
    // sign.
    EXPECT_NEAR(std::fabs(dialog.direction[1]), 1.0, 1e-9);
    EXPECT_NEAR(dialog.direction[2], 0.0, 1e-9);
    EXPECT_NEAR(std::fabs(dialog.up[2]), 1.0, 1e-9);
    // Typed angles off every preset add "Custom"; back on preset 1 it goes again.
    dialog.Controls()[6066].text = "-30";
    // Index 5 lies just behind the five fixed presets, 0 to 4, which is why "Custom" has to be the
    // last list entry.
    dialog.OnControlNotify(6066, ControlNotify::Changed);
    EXPECT_EQ(dialog.preset, 5);
    EXPECT_EQ(dialog.Controls()[6065].items.back(), "Custom");
    dialog.Controls()[6066].text = "-45";
    dialog.Controls()[6067].text = "45";
    // Both angles are typed but just one change is announced. The match with preset 1 succeeds
    // because the handler reads azimuth and elevation together, and the list then shrinks back to
    // five entries.
    dialog.OnControlNotify(6067, ControlNotify::Changed);
    EXPECT_EQ(dialog.preset, 1);
    EXPECT_EQ(dialog.Controls()[6065].items.size(), 5u);
    // The eye follows the distance (message 10031).
    dialog.OnVScroll(0, 6027);
    // One step adds 50, so 100 becomes 150. The eye is scaled by the same ratio: 10 * 150 / 100 =
    // 15.
    EXPECT_DOUBLE_EQ(dialog.eyeDistance, 150.0);
    EXPECT_DOUBLE_EQ(dialog.eye[0], 15.0);
    // Spun below zero, OK refuses it.
    FakeMessageSink messages;
    dialog.eyeDistance = 40.0;
    dialog.UpdateData(false);
    // The spin takes 40 down to -10 without complaint. OK then keeps the dialog open and gives one
    // message, which names the upper limit 1e+20.
    dialog.OnVScroll(1, 6027);
    dialog.OnOK();
    EXPECT_FALSE(dialog.Ended());
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("1e+20"), std::string::npos);
}

// Camera numbers read plain; a field left as shown keeps its exact value through OK.
TEST(ViewParamDialog, NumbersShowWithoutFloatNoiseAndKeepTheirValue)
{
    // At most four decimals are shown and trailing zeros are dropped: 1234.56789 reads 1234.5679.
    // Values that round to zero lose their minus sign, so -0.00001 reads "0" and not "-0".
    const struct {
        double value;
        const char* shown;
    } numbers[] = {{-20.0000085715135, "-20"}, {-0.0, "0"}, {-0.00001, "0"},   {30.0, "30"},
                   {1234.56789, "1234.5679"},  {0.5, "0.5"}, {-1e-12, "0"},   {100, "100"}};
    for (const auto& n : numbers)
        EXPECT_EQ(FormatDialogNumber(n.value), n.shown) << n.value;

    CViewParamDlg dialog;
    dialog.preset = 5;
    dialog.azimuth = -20.0000085715135;
    dialog.elevation = -0.0;
    dialog.roll = 0.0;
    dialog.eyeDistance = 1000.0;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.Controls()[6066].text, "-20");
    EXPECT_EQ(dialog.Controls()[6067].text, "0");
    dialog.Controls()[6070].text = "12.5";
    // Reading "-20" back as a number would lose the azimuth's small remainder. A field whose text
    // is still what was shown therefore leaves its member alone, and the edited 6070 alone is
    // parsed.
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.azimuth, -20.0000085715135) << "left as shown: the exact value";
    EXPECT_EQ(dialog.roll, 12.5) << "typed: the typed value";
}

// ---- the Material page and material files ----

TEST(MaterialFile, LinesShadesAndRoundTrip)
{
    MaterialFileValues v;
    v.byte0 = 2, v.byte1 = 100, v.byte2 = 75, v.byte3 = 13;
    v.pattern = 0, v.scale = 20, v.byte9 = 100, v.byte10 = 30;
    v.color = 0x020000C8 | (10 << 8);
    const std::string text = FormatMaterialFile(v);
    // Percent bytes are written as fractions: 2 gives 0.0200. The third and fourth numbers come in
    // swapped order: byte3 divided by 20 (13 / 20 = 0.6500), then byte2 as it is (75.0000).
    // Pattern, scale, byte9 and byte10 follow.
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "0.0200 1.0000 0.6500 75.0000 0 0.2000 1.0000 0.3000");
    // The first shade is the colour itself. Each further one is 9 lower per channel and stops at
    // 0: 200 10 0, then 191 1 0, then 182 0 0. The sixteenth has red 200 - 15 * 9 = 65.
    EXPECT_NE(text.find("\r\n1 49\r\n16\r\n200 10 0\r\n191 1 0\r\n182 0 0\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\r\n65 0 0\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 8), "65 0 0\r\n");
    // One line of values, two header lines and sixteen shades make 19 line ends, the last line
    // included.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 19);
    MaterialFileValues back;
    ASSERT_TRUE(ParseMaterialFile(text, back));
    EXPECT_EQ(back.byte1, 100);
    EXPECT_EQ(back.byte2, 75);
    EXPECT_EQ(back.byte3, 13);
    // The colour is taken from the first shade, with red in the low byte: 200 is C8 and 10 is 0A.
    // The mask leaves the high byte out of the comparison.
    EXPECT_EQ(back.color & 0xFFFFFF, 0x000AC8u);
    // A byte can come back one lower: 29 is written 0.2900 and read as 28.
    v.byte0 = 29;
    // 0.29 has no exact binary form, and 100 times it falls just below 29. Cutting off the
    // fraction then gives 28.
    ASSERT_TRUE(ParseMaterialFile(FormatMaterialFile(v), back));
    EXPECT_EQ(back.byte0, 28);
}

// A refused file must leave the caller's values as they were, so a page can pass its current
// values in and keep them on failure.
TEST(MaterialFile, ShortAndOutOfRangeFilesChangeNothing)
{
    MaterialFileValues page;
    page.byte0 = 7;
    struct Case {
        const char* what;
        const char* text;
    };
    // Four lines are the least that is accepted, so a file may end after its first shade. The
    // range cases have four lines and fail on one number alone, such as 1.5, which would become
    // 150.
    for (const Case& c : {Case{"three lines", "0.5 0.5 0.5 5 1 0.2 0 0\n1 49\n16\n"},
                          Case{"empty", ""},
                          Case{"byte 0 above 100", "1.5 0.5 0.5 5 1 0.2 0 0\n1 49\n16\n1 2 3\n"},
                          Case{"pattern 6", "0.5 0.5 0.5 5 6 0.2 0 0\n1 49\n16\n1 2 3\n"},
                          Case{"negative", "-0.5 0.5 0.5 5 1 0.2 0 0\n1 49\n16\n1 2 3\n"}}) {
        MaterialFileValues v = page;
        EXPECT_FALSE(ParseMaterialFile(c.text, v)) << c.what;
        // The value 7 serves as a marker: a parser that stored numbers before finding the error
        // would leave 50 here for the rows starting with 0.5.
        EXPECT_EQ(v.byte0, 7) << c.what;
    }
    // Missing numbers keep the page's values; a comment is cut at ";".
    MaterialFileValues v = page;
    // Commas separate numbers just as spaces do. The 0.9 behind the semicolon is ignored, or byte3
    // would become 18. The shade "300 2" is incomplete and too large, so the colour stays.
    ASSERT_TRUE(ParseMaterialFile("0.5,0.25 ; 0.9\r\n1 49\r\n16\r\n300 2\r\n", v));
    EXPECT_EQ(v.byte0, 50);
    EXPECT_EQ(v.byte1, 25);
    EXPECT_EQ(v.byte3, 0);
    EXPECT_EQ(v.color, page.color);
    // The name ends at the first dot of the file name, so ".alt" goes too, while the dot in the
    // folder name has no effect.
    EXPECT_EQ(MaterialNameOfPath("/tmp/dir.x/Messing.alt.mat"), "Messing");
}

namespace {

// Takes material 0 as a pattern, changes its name and returns the index of the appended record.
// The name field is cleared first so that a short name ends in zeros; the copy goes by the name's
// own length, so names must stay shorter than the 18 cleared bytes.
int AddUserMaterial(CTarvDoc& doc, const char* name)
{
    MaterialRecord record;
    doc.GetMaterial(0, record);
    std::memset(record.bytes + MaterialRecord::kNameOffset, 0, 18);
    std::memcpy(record.bytes + MaterialRecord::kNameOffset, name, std::strlen(name));
    doc.AddMaterial(record);
    return doc.GetMaterialCount() - 1;
}

} // namespace

TEST(MaterialPage, ListEditDeleteAndBuiltInMaterials)
{
    WholeDrawing drawing;
    FakeMessageSink messages;
    CTarvDoc& doc = *drawing.doc;
    doc.SetEntityCount(0);
    const int entities = doc.GetEntityCount();
    // Finds the last material whose byte 28 is 255, the mark of a built-in one. With none in the
    // list the index stays -1, material 0 is used and the checks for built-in materials are
    // skipped.
    int builtIn = -1;
    for (int i = 0; i < doc.GetMaterialCount(); ++i)
        if (doc.GetMaterialByte28(i) == 255)
            builtIn = i;
    doc.SetCurrentMaterial(std::uint16_t(builtIn >= 0 ? builtIn : 0));
    {
        OpenOptions open(drawing, 5);
        COptionsDialog& d = open.dialog;
        EXPECT_GT(d.PreviewCount(), 0);
        // The preview sphere is counted among the drawing's entities while the dialog is open, so
        // entity counts have to allow for it.
        EXPECT_EQ(doc.GetEntityCount(), entities + d.PreviewCount());
        if (builtIn >= 0) {
            // A built-in material is marked with a trailing star, and its edit field and delete
            // button are disabled.
            EXPECT_EQ(d.Controls()[6339].items[std::size_t(builtIn)].back(), '*');
            EXPECT_FALSE(d.Controls()[6347].enabled);
            EXPECT_FALSE(d.Controls()[6356].enabled);
            EXPECT_FALSE(d.Controls()[6340].enabled);
        }
        d.OnCancel();
    }
    EXPECT_EQ(doc.GetEntityCount(), entities); // the sphere is gone after Cancel
    // Deleting the first material selects the new first one.
    doc.SetModifiedFlag(false);
    // Deleting moves the later materials down, so index 0 is deleted again and again until the
    // list is empty.
    while (doc.GetMaterialCount() > 0)
        doc.DeleteMaterial(0);
    AddUserMaterial(doc, "Erster");
    AddUserMaterial(doc, "Zweiter");
    AddUserMaterial(doc, "Dritter");
    doc.SetCurrentMaterial(0);
    OpenOptions open(drawing, 5);
    COptionsDialog& d = open.dialog;
    EXPECT_EQ(d.Controls()[6350].text, "Erster");
    d.OnControlNotify(6356, ControlNotify::Clicked);
    EXPECT_EQ(doc.GetMaterialCount(), 2);
    EXPECT_EQ(d.Controls()[6339].listIndex, 0);
    EXPECT_EQ(d.Controls()[6350].text, "Zweiter");
    EXPECT_TRUE(doc.IsModified());
    // A material still used by an entity stays.
    AddLine(doc, 0);
    // After the first deletion index 0 is "Zweiter", and that is the name the refusal below must
    // give.
    doc.SetEntityMaterial(doc.GetEntityCount() - 1, 0);
    d.OnControlNotify(6356, ControlNotify::Clicked);
    EXPECT_EQ(doc.GetMaterialCount(), 2);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "\"Zweiter\" can not be deleted, still used by some entities!\n");
    // A duplicate name for a new material keeps the mode.
    d.OnControlNotify(6355, ControlNotify::Clicked);
    EXPECT_TRUE(d.InNewMaterialMode());
    EXPECT_FALSE(d.TabsEnabled());
    EXPECT_FALSE(d.Controls()[6355].visible);
    d.Controls()[6350].text = "Dritter";
    // In new-material mode OK tries to add the material instead of closing the dialog. A name
    // already in the list is refused, and the mode and the typed values remain.
    d.OnOK();
    EXPECT_TRUE(d.InNewMaterialMode());
    EXPECT_EQ(messages.Texts().back(), "\"Dritter\" already exist, try a different name!\n");
    d.Controls()[6350].text = "Vierter";
    d.Controls()[6347].text = "42";
    // Now the name is free: the material is appended at index 2, and OK just returns to the normal
    // page. It takes the second OK below to end the dialog.
    d.OnOK();
    EXPECT_FALSE(d.InNewMaterialMode());
    ASSERT_EQ(doc.GetMaterialCount(), 3);
    EXPECT_EQ(doc.GetMaterialByte1(2), 42);
    EXPECT_EQ(doc.GetMaterialByte28(2), 0);
    const int32_t withSphere = doc.GetEntityCount();
    const int32_t sphere = d.PreviewCount();
    d.OnOK();
    EXPECT_TRUE(d.Ended());
    EXPECT_EQ(doc.GetEntityCount(), withSphere - sphere);
    // The preview's entities carry the flag value 0xFE, so finding none of them shows that the
    // sphere itself was removed and not some other entities of equal number.
    for (int32_t i = 0; i < doc.GetEntityCount(); ++i)
        EXPECT_NE(doc.GetEntityFlags(i), 0xFE); // the sphere is gone after OK
}

TEST(MaterialPage, AMaterialFromAFileAndABadFile)
{
    WholeDrawing drawing;
    FakeMessageSink messages;
    ScriptedOpenDialog files;
    CTarvDoc& doc = *drawing.doc;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tarv-mat-test";
    std::filesystem::create_directories(dir);
    const std::filesystem::path good = dir / "Kupfer.mat", bad = dir / "Kurz.mat";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the dialog reads it. Binary mode keeps the written line ends as they are.
    std::ofstream(good, std::ios::binary) << "0.3000 0.5000 0.2500 40.0000 2 0.1000 0 0\r\n1 49\r\n"
                                             "16\r\n180 90 20\r\n";
    std::ofstream(bad, std::ios::binary) << "0.3 0.5\r\n1 49\r\n";
    const int count = doc.GetMaterialCount();
    OpenOptions open(drawing, 5);
    COptionsDialog& d = open.dialog;
    files.path = bad.string();
    // The short file comes first: it gives one message and must not start new-material mode, which
    // would otherwise spoil the check for the good file.
    d.OnControlNotify(6358, ControlNotify::Clicked);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Bad Material File!"});
    EXPECT_FALSE(d.InNewMaterialMode());
    files.path = good.string();
    d.OnControlNotify(6358, ControlNotify::Clicked);
    EXPECT_EQ(files.asked.title, "Open Material File");
    EXPECT_TRUE(d.InNewMaterialMode());
    // The name comes from the file name, as the file has none inside. The fields show 0.3 as 30,
    // 0.25 * 20 as 5, and 40 unchanged.
    EXPECT_EQ(d.Controls()[6350].text, "Kupfer");
    EXPECT_EQ(d.Controls()[6351].text, "30");
    EXPECT_EQ(d.Controls()[6348].text, "5");
    EXPECT_EQ(d.Controls()[6349].text, "40");
    // Reading the file only fills the page. The drawing gains its material with this OK, after
    // which the dialog is still open and needs the cancel below.
    d.OnOK();
    ASSERT_EQ(doc.GetMaterialCount(), count + 1);
    const int index = doc.FindMaterial("Kupfer");
    ASSERT_GE(index, 0);
    EXPECT_EQ(doc.GetMaterialByte0(index), 30);
    EXPECT_EQ(doc.GetMaterialTexture(index), 2);
    EXPECT_EQ(doc.GetMaterialColor(index) & 0xFFFFFF, 180u | (90u << 8) | (20u << 16));
    d.OnCancel();
    std::filesystem::remove_all(dir);
}

// Both material file dialogs ask for *.MAT; what Save writes, Open reads back.
TEST(MaterialPage, SavedMaterialFileOpensAgain)
{
    // Answers a save request with a path set by the test and keeps a copy of the request for
    // inspection. Open requests still go to the base class, so one object serves both dialogs.
    struct SaveDialog : ScriptedOpenDialog {
        FileDialogResult GetSaveFileName(const FileDialogRequest& request) override
        {
            savedAsked = request;
            FileDialogResult result;
            result.accepted = true;
            result.paths = {savePath};
            return result;
        }
        FileDialogRequest savedAsked;
        std::string savePath;
    };
    WholeDrawing drawing;
    FakeMessageSink messages;
    SaveDialog files;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tarv-mat-save";
    std::filesystem::create_directories(dir);
    const std::filesystem::path source = dir / "Messing.mat", saved = dir / "Kopie.mat";
    std::ofstream(source, std::ios::binary) << "0.3000 0.5000 0.2500 40.0000 2 0.1000 0 0\r\n"
                                               "1 49\r\n16\r\n180 90 20\r\n";
    OpenOptions open(drawing, 5);
    COptionsDialog& d = open.dialog;
    files.path = source.string();
    d.OnControlNotify(6358, ControlNotify::Clicked);
    files.savePath = saved.string();
    // Saving takes place while the loaded material is still a new one on the page; it need not be
    // added to the drawing first.
    d.OnControlNotify(6357, ControlNotify::Clicked);
    for (const FileDialogRequest* r : {&files.asked, &files.savedAsked}) {
        ASSERT_EQ(r->filters.size(), 2u);
        EXPECT_EQ(r->filters[0].patterns, "*.MAT");
        EXPECT_EQ(r->filters[1].patterns, "*.*");
        EXPECT_EQ(r->defaultExtension, "MAT");
        EXPECT_TRUE(r->overwritePrompt);
    }
    EXPECT_EQ(files.asked.title, "Open Material File");
    // Opening and saving share filters, extension and overwrite prompt. They differ in the title
    // and in whether the file must already exist.
    EXPECT_TRUE(files.asked.mustExist);
    EXPECT_EQ(files.savedAsked.title, "Save Material File");
    EXPECT_FALSE(files.savedAsked.mustExist);
    d.OnCancel();

    OpenOptions again(drawing, 5);
    files.path = saved.string();
    again.dialog.OnControlNotify(6358, ControlNotify::Clicked);
    EXPECT_TRUE(messages.Texts().empty());
    // The new name shows that the copy was read and not the source, while the three numbers match
    // the source after being written and read once more.
    EXPECT_EQ(again.dialog.Controls()[6350].text, "Kopie");
    EXPECT_EQ(again.dialog.Controls()[6351].text, "30");
    EXPECT_EQ(again.dialog.Controls()[6348].text, "5");
    EXPECT_EQ(again.dialog.Controls()[6349].text, "40");
    again.dialog.OnCancel();
    std::filesystem::remove_all(dir);
}

TEST(MaterialPage, PreviewLeavesTheCameraAndZoomPreviousAlone)
{
    WholeDrawing drawing;
    CTarvDoc& doc = *drawing.doc;
    CTarvView& view = *CTarvDoc::GetActiveView();
    AddLine(doc, 0, 0x020000FF);
    AddLine(doc, 0, 0x0200FF00);
    doc.SetEntityFlags(1, 0x41); // marked with its group: the last entity is not plain
    const std::uint16_t material = doc.GetEntityMaterial(1);
    // Values unlike the current view's make it visible if the preview's own camera setup were to
    // store itself as the previous zoom.
    view.previousScale = 0.25;
    view.previousTarget = Vector4{7, 8, 9, 1};
    const double scale = view.scale, centre = view.windowCenterX;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tarv-mpv-test";
    std::filesystem::create_directories(dir);
    // The preview file is written to the current folder, so the test moves into its own one. It
    // must move back before removing that folder, as some platforms refuse to delete a folder in
    // use.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    {
        OpenOptions open(drawing, 5);
        ASSERT_GT(open.dialog.PreviewCount(), 0);
        open.dialog.materialName = "Probe";
        open.dialog.Controls()[6350].text = "Probe";
        // Any material needed for the render has to be gone again afterwards, so the count must
        // not change.
        const int materials = doc.GetMaterialCount();
        open.dialog.OnMaterialPreview();
        EXPECT_EQ(doc.GetMaterialCount(), materials);
        EXPECT_TRUE(std::filesystem::exists(dir / "Probe.mpv"));
        // Only the sphere took the page's colour, and only for the render.
        EXPECT_EQ(doc.GetEntityColor(0), 0x020000FFu);
        EXPECT_EQ(doc.GetEntityColor(1), 0x0200FF00u);
        EXPECT_EQ(doc.GetEntityMaterial(1), material);
        open.dialog.OnOK();
    }
    std::filesystem::current_path(before);
    EXPECT_DOUBLE_EQ(view.scale, scale);
    EXPECT_DOUBLE_EQ(view.windowCenterX, centre);
    EXPECT_DOUBLE_EQ(view.previousScale, 0.25);
    EXPECT_DOUBLE_EQ(view.previousTarget.x, 7.0);
    EXPECT_EQ(doc.GetEntityCount(), 2);
    std::filesystem::remove_all(dir);
}

// ---- the palette pop-up and the move-to-layer dialog ----

TEST(PalettePopup, PlacesBesideItsButtonAndPicksByMode)
{
    struct Case {
        DCRect button;
        DCPoint expected;
    };
    const DCSize popup{194, 194}, screen{1024, 768};
    for (const Case& c : {Case{{100, 100, 130, 120}, {130, 100}},  // to the right
                          Case{{900, 100, 930, 120}, {706, 100}},  // near the right edge
                          Case{{100, 700, 130, 720}, {130, 526}},  // near the bottom
                          Case{{900, 700, 930, 720}, {706, 526}}}) {
        // The pop-up opens at the button's right edge and top, x = 130. If 930 + 194 passes 1024
        // it goes to the left instead, 900 - 194 = 706. If 700 + 194 passes 768 its bottom meets
        // the button's, 720 - 194 = 526.
        const DCPoint at = PlacePalettePopup(c.button, popup, screen);
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
    }
    WholeDrawing drawing;
    CTarvDoc& doc = *drawing.doc;
    AddLine(doc, 4, PaletteEntryColor(17) | 0x02000000);
    AddLine(doc, 5, 0x02000000);
    doc.SetCurrentLayer(4);
    doc.SetModifiedFlag(false);
    OpenOptions open(drawing, 4);
    CPalettePopupDlg layerPopup(open.dialog, CPalettePopupDlg::kLayerColor);
    // The preselected entry comes from the colour of the entity on the current layer, here palette
    // entry 17.
    EXPECT_EQ(layerPopup.InitialSelection(), 17);
    layerPopup.OnSelChange(40);
    EXPECT_EQ(doc.GetEntityColor(0), CPalettePopupDlg::ItemColor(40));
    EXPECT_EQ(doc.GetEntityColor(1), 0x02000000u); // another layer
    EXPECT_TRUE(doc.IsModified());
    CPalettePopupDlg gridPopup(open.dialog, CPalettePopupDlg::kGridColor);
    // A grid colour goes into the options dialog's own field, whereas a layer colour is put on the
    // drawing's entities at once.
    gridPopup.OnSelChange(3);
    EXPECT_EQ(open.dialog.screenGridColor, CPalettePopupDlg::ItemColor(3));
    gridPopup.Close();
    gridPopup.OnSelChange(5); // closed: no more picks
    EXPECT_EQ(open.dialog.screenGridColor, CPalettePopupDlg::ItemColor(3));
    doc.SetCurrentLayer(9); // an empty layer: nothing to match
    // The selection is worked out at the time of the call, so the pop-up opened for layer 4
    // answers for layer 9 now. With no entity there it returns -1.
    EXPECT_EQ(layerPopup.InitialSelection(), -1);
    open.dialog.OnCancel();
}

TEST(MoveLayerDialog, ListsTheLayersAndNamesTheCurrentOne)
{
    WholeDrawing drawing;
    drawing.doc->SetLayerName(6, "Wand");
    CMoveLayerDlg dialog(6);
    // The list has one entry per layer with index equal to layer number, so the given layer 6 is
    // both the preselected row and the number in the label.
    dialog.OnInitDialog();
    ASSERT_EQ(dialog.Controls()[6386].items.size(), 255u);
    EXPECT_EQ(dialog.Controls()[6386].listIndex, 6);
    EXPECT_NE(dialog.Controls()[6386].items[6].find("Wand"), std::string::npos);
    EXPECT_EQ(dialog.Controls()[6399].text, "Move entities in layer 6 to layer:\n");
    dialog.Controls()[6386].listIndex = 12;
    // OK copies the selected row to chosenLayer and ends with result 1; the test looks at the
    // reported choice alone.
    dialog.OnOK();
    EXPECT_EQ(dialog.chosenLayer, 12);
    EXPECT_EQ(dialog.Result(), 1);
}
