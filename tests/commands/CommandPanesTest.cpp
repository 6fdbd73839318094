// The command panes as one table: what each loads and stores, ranges, drawing units, the
// special rules of circles, mirrors, joins and marked-only boxes, the exchange word.
#include <cstring>
#include <functional>

#include "EngineFixture.h"
#include "commands/CommandPanes.h"
#include "commands/CommandPoints.h"
#include "support/FakeMessageSink.h"

namespace {

// StartPane opens a command's pane, a test edits the entries of Controls() directly, Store moves
// them into the application's settings and Finish ends the command. The settings belong to the one
// object GetTarvApp returns, so a value stored in one step is what the next pane loads.
class PaneTest : public EngineTest {
protected:
    // The cast gives null when the command opened no pane or one of another class, so callers
    // assert on the result before touching its controls.
    CTablePane* StartPane(uint16_t id)
    {
        Start(id, StartCompletesRunning);
        return dynamic_cast<CTablePane*>(doc.commandPane);
    }
    // Asks for the running command at the time of the call, since storing can replace it: 10171
    // becomes 10176 or 10172 in the rotate test. The null outputs leave only the return value as
    // the answer, 1 for accepted and 0 for refused.
    int Store()
    {
        return StoreCommandParameters(doc, doc.GetRunningCommand(), nullptr, nullptr, SpecMost,
                                      nullptr);
    }
    void Finish()
    {
        // Commands can be stacked, so levels are ended until the count is zero. The limit of 20
        // keeps a level that does not end from hanging the test run.
        for (int guard = 0; guard < 20 && doc.GetCommandStack().count > 0; ++guard)
            EndCommand(0, EndDropLevel, 0, doc);
    }
    void TearDown() override
    {
        // Puts back settings that the tests store, because other cases build on them; the refused
        // side counts, for example, expect to find 6 in PolyEdgeNSide.
        CTarvApp& app = GetTarvApp();
        app.SelectMirrorAxis = 0;
        app.CircleAsFace = app.CircleAsPolyline = 0;
        app.Join2DRange = 1;
        app.PolyEdgeNSide = 6;
        app.WallThick = 4.0;
        // Ending commands needs the document, so this comes before the base class's own teardown.
        Finish();
        EngineTest::TearDown();
    }
    // Collects the texts raised by refused input until Clear, which lets a test tell a silent
    // success from a refusal.
    FakeMessageSink messages;
};

// Settings of every kind the panes edit: counts, flags, floats, doubles, lengths, arrays.
using Snapshot = std::vector<double>;
// Widens the values to double so that one vector comparison covers all the kinds. Widening a float
// or a small integer loses nothing, so the comparison is exact and a value rounded by the pane's
// text would show up. Only the settings listed here are watched.
Snapshot Snap(const CTarvApp& a)
{
    return {a.WallThick,
            double(a.PolyEdgeNSide),
            a.ZoomSize,
            double(a.SelectMirrorAxis),
            double(a.Join2DRange),
            double(a.RotateAngle),
            a.HammerRadius,
            double(a.Repeat3NCopy[2]),
            double(a.SelectCircOffset),
            a.ArcAngle,
            a.Arc2Radius,
            double(a.SphereLatitude),
            double(a.SelectScaleScale[1]),
            a.FilletEdgeRadius[1],
            double(a.ConnectNSurf),
            double(a.CircleAsFace),
            double(a.Trim1Type),
            double(a.DimensionArrowhead)};
}

// Every command with a table pane makes its pane, which shows the settings and stores them
// back unchanged.
TEST_F(PaneTest, EveryTablePaneLoadsAndStoresItsSettingsUnchanged)
{
    CTarvApp& app = GetTarvApp();
    for (const PaneRow& row : GetPaneTable()) {
        // A row whose class name FindPaneClass does not know has no table pane to open. 10317 and
        // 10343 share the keyframe pane, which has its own test below.
        if (!FindPaneClass(row.paneClass) || row.id == 10317 || row.id == 10343)
            continue;
        SCOPED_TRACE(row.id);
        // Taken before the pane opens, so a setting changed by loading fails the test just as one
        // changed by storing does.
        const Snapshot before = Snap(app);
        CTablePane* pane = StartPane(row.id);
        ASSERT_NE(pane, nullptr);
        EXPECT_STREQ(pane->Row().name, row.paneClass);
        EXPECT_EQ(pane->TemplateId(), row.templateId);
        EXPECT_EQ(Store(), 1);
        // The loaded values go through the pane's own checks on storing, so a setting outside its
        // range would leave a text here.
        EXPECT_TRUE(messages.Texts().empty());
        EXPECT_TRUE(Snap(app) == before);
        Finish();
    }
}

// One text typed into one control and the outcome of storing it. A null message means that no text
// may appear, and a null check skips the look at the settings.
struct TypedCase {
    const char* name;
    uint16_t id;
    int control;
    const char* typed;
    int stored;                                 // 1 accepted, 0 refused
    const char* message;                        // the refusal's text
    std::function<bool(const CTarvApp&)> check; // what the settings hold afterwards
};

TEST_F(PaneTest, TypedValuesAreCheckedOnStoringOnly)
{
    // The order counts, because PolyEdgeNSide is not reset between cases: the refusals of 2 and
    // 101 expect the earlier 6 and so come ahead of the case that stores 3. Both bounds belong to
    // the range, as 3 and 100 are accepted, and blanks around a number are ignored. A trailing
    // letter as in 5x makes the whole text no number, which gets a different message from a number
    // out of range.
    const TypedCase cases[] = {
        {"two sides", 10077, 6082, "2", 0, "Geben Sie eine Integerzahl zwischen 3 und 100 ein.",
         [](const CTarvApp& a) { return a.PolyEdgeNSide == 6; }},
        {"101 sides", 10077, 6082, "101", 0, "Geben Sie eine Integerzahl zwischen 3 und 100 ein.",
         [](const CTarvApp& a) { return a.PolyEdgeNSide == 6; }},
        {"three sides", 10077, 6082, "3", 1, nullptr,
         [](const CTarvApp& a) { return a.PolyEdgeNSide == 3; }},
        {"100 sides", 10077, 6082, " 100 ", 1, nullptr,
         [](const CTarvApp& a) { return a.PolyEdgeNSide == 100; }},
        {"sides not a number", 10077, 6082, "5x", 0, "Geben Sie bitte eine Integerzahl ein.",
         nullptr},
        {"wall not a number", 10079, 6084, "abc", 0, "Geben Sie bitte eine Zahl ein.", nullptr},
        {"wall too thin", 10079, 6084, "0.0001", 0,
         "Geben Sie eine Zahl zwischen 0.001 und 10000000000 ein.", nullptr},
        {"rotation beyond a turn", 10171, 6171, "361", 0,
         "Geben Sie eine Zahl zwischen -360 und 360 ein.", nullptr},
        {"scale below the float bound", 10192, 6180, "0.000001", 0,
         "Geben Sie eine Zahl zwischen 1e-05 und 1e+07 ein.", nullptr},
        {"zoom factor in a float's range", 10229, 6064, "2.5", 1, nullptr,
         [](const CTarvApp& a) { return a.ZoomSize == 2.5; }},
    };
    CMainFrame* mainFrame = GetMainFrame();
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The sink keeps earlier texts, and the comparison below is with its whole list.
        messages.Clear();
        CTablePane* pane = StartPane(c.id);
        ASSERT_NE(pane, nullptr);
        pane->Controls()[c.control].text = c.typed;
        EXPECT_EQ(Store(), c.stored);
        if (c.message) {
            // Exactly one text is expected, so a second message about the same value fails the
            // case.
            EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.message});
        } else {
            EXPECT_TRUE(messages.Texts().empty());
        }
        if (c.check) {
            EXPECT_TRUE(c.check(GetTarvApp()));
        }
        // A failed exchange clears the pane-exchange word as a good one does.
        EXPECT_EQ(mainFrame->m_paneExchange, 0);
        Finish();
        // The last case stores 2.5 here, and TearDown does not restore this setting.
        GetTarvApp().ZoomSize = 1.0;
    }
}

// A length is divided by the units factor when shown and multiplied by it when stored. With factor
// 2 the stored 4.0 appears as 2, and a typed 3 becomes 3 * 2 = 6.0.
TEST_F(PaneTest, LengthsAreShownAndStoredInDrawingUnits)
{
    doc.SetUnitsFactor(2.0);
    GetTarvApp().WallThick = 4.0;
    CTablePane* pane = StartPane(10079);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->Controls()[6084].text, "2");
    pane->Controls()[6084].text = "3";
    EXPECT_EQ(Store(), 1);
    EXPECT_EQ(GetTarvApp().WallThick, 6.0);
    doc.SetUnitsFactor(8.0);
}

// A rule in three stages: preset runs before the pane opens, shown after loading, and stored after
// Store. Loading and storing are thus checked apart, since some rules treat the two directions
// differently.
struct RuleCase {
    const char* name;
    uint16_t id;
    std::function<void(CTarvApp&)> preset;
    std::function<void(CTablePane&)> shown; // checks the controls and edits them
    std::function<bool(const CTarvApp&)> stored;
};

TEST_F(PaneTest, SpecialLoadingAndStoringRules)
{
    // Some settings do not survive a load and store unchanged. HammerType 5 loads as a plain check
    // of 1, and storing writes that 1 back. ZoomType 1 opens unchecked under 10229 and is stored
    // as 0, while 10329 shows it and keeps it.
    const RuleCase cases[] = {
        {"circle with no choice clears both forms", 10030, [](CTarvApp& a) { a.CircleAsFace = 1; },
         [](CTablePane& p) {
             // Clearing the box that the preset checked leaves neither form chosen, and storing
             // must then write 0 to both settings.
             EXPECT_EQ(p.Controls()[6077].check, 1);
             p.Controls()[6077].check = 0;
         },
         [](const CTarvApp& a) { return a.CircleAsFace == 0 && a.CircleAsPolyline == 0; }},
        {"circle as polyline", 10030, [](CTarvApp& a) { a.CircleAsPolyline = 1; },
         [](CTablePane& p) { EXPECT_EQ(p.Controls()[6079].check, 1); },
         [](const CTarvApp& a) { return a.CircleAsFace == 0 && a.CircleAsPolyline == 1; }},
        {"mirror axis 3 checks no button and stays 3", 10194,
         [](CTarvApp& a) { a.SelectMirrorAxis = 3; },
         [](CTablePane& p) {
             // The three buttons stand for axes 0 to 2, so 3 has no button. With none checked,
             // storing leaves the setting alone.
             for (int id : {6183, 6184, 6185})
                 EXPECT_EQ(p.Controls()[id].check, 0) << id;
         },
         [](const CTarvApp& a) { return a.SelectMirrorAxis == 3; }},
        {"mirror axis y", 10194, [](CTarvApp& a) { a.SelectMirrorAxis = 1; },
         [](CTablePane& p) { EXPECT_EQ(p.Controls()[6184].check, 1); },
         [](const CTarvApp& a) { return a.SelectMirrorAxis == 1; }},
        {"join's 3-D box checked stores 0", 10195, [](CTarvApp& a) { a.Join2DRange = 1; },
         [](CTablePane& p) {
             // The box is the inverse of Join2DRange: 1 shows as unchecked, and checking it stores
             // 0.
             EXPECT_EQ(p.Controls()[6187].check, 0);
             p.Controls()[6187].check = 1;
         },
         [](const CTarvApp& a) { return a.Join2DRange == 0; }},
        {"join's 3-D box unchecked stores 1", 10195, [](CTarvApp& a) { a.Join2DRange = 0; },
         [](CTablePane& p) {
             EXPECT_EQ(p.Controls()[6187].check, 1);
             p.Controls()[6187].check = 0;
         },
         [](const CTarvApp& a) { return a.Join2DRange == 1; }},
        {"join without marks keeps marked-only hidden and its value", 10195,
         [](CTarvApp& a) { a.JoinSelectOnly = 1; },
         [](CTablePane& p) {
             // The edit of a hidden box must have no effect: check goes to 0, yet the setting is
             // still 1 after storing.
             EXPECT_FALSE(p.Controls()[6189].visible);
             p.Controls()[6189].check = 0;
         },
         [](const CTarvApp& a) { return a.JoinSelectOnly == 1; }},
        {"vector format of a polygon is the inverse", 10077,
         [](CTarvApp& a) { a.PolyEdgeType = 0; },
         [](CTablePane& p) {
             EXPECT_EQ(p.Controls()[6078].check, 1);
             p.Controls()[6078].check = 0;
         },
         [](const CTarvApp& a) { return a.PolyEdgeType == 1; }},
        {"hammer shape loads as a flag, stores its index", 10178,
         [](CTarvApp& a) { a.HammerType = 5; },
         [](CTablePane& p) { EXPECT_EQ(p.Controls()[6201].check, 1); },
         [](const CTarvApp& a) { return a.HammerType == 1; }},
        {"zoom starts with the permanent flag cleared", 10229, [](CTarvApp& a) { a.ZoomType = 1; },
         [](CTablePane& p) { EXPECT_EQ(p.Controls()[6409].check, 0); },
         [](const CTarvApp& a) { return a.ZoomType == 0; }},
        {"zoom static shows the stored flag", 10329, [](CTarvApp& a) { a.ZoomType = 1; },
         [](CTablePane& p) { EXPECT_EQ(p.Controls()[6409].check, 1); },
         [](const CTarvApp& a) { return a.ZoomType == 1; }},
        {"hidden orientation list keeps its index", 10078,
         [](CTarvApp& a) { a.PolyCenterOrientation = 2; },
         [](CTablePane& p) { EXPECT_EQ(p.Controls()[6368].listIndex, 2); },
         [](const CTarvApp& a) { return a.PolyCenterOrientation == 2; }},
        {"extrusion scale sets every factor", 10151,
         [](CTarvApp& a) { a.ResetExtrudeVaryTable(1.0f); },
         [](CTablePane& p) {
             // One typed number replaces the factors in the table; entries 0 and 199 are probed
             // after storing. They are read from the main frame, which is why the check ignores
             // its application argument.
             EXPECT_EQ(p.Controls()[6158].text, "1");
             p.Controls()[6158].text = "2.5";
         },
         [](const CTarvApp&) {
             std::span<float> t = GetMainFrame()->ExtrudeVaryTable();
             return t[0] == 2.5f && t[199] == 2.5f;
         }},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTarvApp& app = GetTarvApp();
        // Must come before StartPane, because the pane loads its controls from the settings when
        // it opens.
        c.preset(app);
        CTablePane* pane = StartPane(c.id);
        ASSERT_NE(pane, nullptr);
        c.shown(*pane);
        EXPECT_EQ(Store(), 1);
        EXPECT_TRUE(c.stored(app));
        Finish();
        // These presets would leak into the next case, and TearDown does not cover them.
        app.ZoomType = 0;
        app.JoinSelectOnly = 0;
        app.PolyEdgeType = 1;
        app.HammerType = 0;
        app.PolyCenterOrientation = 0;
        app.ResetExtrudeVaryTable(1.0f);
    }
}

TEST_F(PaneTest, MarkedOnlyBoxesFollowTheMarks)
{
    CTarvApp& app = GetTarvApp();
    const PointRecord line[2] = {P(0, 0), P(1, 0)};
    doc.AddEntityWithPoints(1, line, 2, {});
    doc.SetEntityFlags(0, 1);
    // The visible state of the boxes follows the marks, so the line's flag is set and the marked
    // list brought up to date before a pane opens.
    doc.UpdateMarkedList(0, 1);
    for (uint16_t id : {uint16_t(10195), uint16_t(10302)}) {
        SCOPED_TRACE(id);
        // Cleared in each round, since the round before stored 1. Starting from 0 also shows that
        // 10302 checks its box regardless of the setting, whereas 10195 shows the stored value.
        app.JoinSelectOnly = 0;
        CTablePane* pane = StartPane(id);
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(pane->Controls()[6189].visible);
        EXPECT_TRUE(pane->Controls()[6189].enabled);
        EXPECT_EQ(pane->Controls()[6189].check, id == 10302 ? 1 : 0);
        pane->Controls()[6189].check = 1;
        EXPECT_EQ(Store(), 1);
        EXPECT_EQ(app.JoinSelectOnly, 1);
        Finish();
    }
    // Without marks the marked-only pane is not read and the option goes off.
    doc.UnmarkEntities(1);
    // JoinSelectOnly is still 1 from the loop, so the 0 found at the end is the work of this
    // store.
    CTablePane* pane = StartPane(10302);
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->Controls()[6189].visible);
    EXPECT_EQ(Store(), 1);
    EXPECT_EQ(app.JoinSelectOnly, 0);
}

// An axis a program set (3 to 5: the line axes) checks no button; storing keeps it, so the
// rotation still becomes the one the axis names.
TEST_F(PaneTest, RotateWithAProgramsLineAxisRunsRotateLine)
{
    CTarvApp& app = GetTarvApp();
    app.RotateAxis = 4;
    CTablePane* pane = StartPane(10171);
    ASSERT_NE(pane, nullptr);
    for (int id : {6172, 6173, 6174})
        EXPECT_EQ(pane->Controls()[id].check, 0) << id;
    EXPECT_EQ(Store(), 1);
    EXPECT_EQ(app.RotateAxis, 4);
    EXPECT_EQ(doc.GetRunningCommand(), 10176); // RotateLine
    Finish();
    // A checked button chooses its axis.
    pane = StartPane(10171);
    // RotateAxis is still 4, so the pane opened with no button checked. Choosing the first button
    // stores axis 0, and the running command becomes 10172 in place of 10171.
    pane->Controls()[6172].check = 1;
    pane->Controls()[6174].check = 0;
    EXPECT_EQ(Store(), 1);
    EXPECT_EQ(app.RotateAxis, 0);
    EXPECT_EQ(doc.GetRunningCommand(), 10172);
}

TEST_F(PaneTest, EnterFocusesTheViewAndEscapeSendsTheEscapeCommand)
{
    CTablePane* pane = StartPane(10079);
    ASSERT_NE(pane, nullptr);
    // Set to 1 first so that the 0 below proves that Enter reset it.
    views[0].clickAfterMenu = 1;
    EXPECT_TRUE(pane->PreTranslateMessage(PaneKey::Enter));
    EXPECT_EQ(views[0].clickAfterMenu, 0);
    EXPECT_EQ(doc.commandPane, pane); // Enter leaves the pane open and unread
    EXPECT_TRUE(pane->PreTranslateMessage(PaneKey::Escape));
    ASSERT_FALSE(poster.Log().empty());
    EXPECT_EQ(poster.Log().back().id, kCmdEscape);
    EXPECT_TRUE(poster.Log().back().sent);
    // Every other key is the controls': no accelerator acts in a pane.
    EXPECT_FALSE(pane->PreTranslateMessage(PaneKey::Other));
}

TEST_F(PaneTest, KeyframeAddStopsAt200Frames)
{
    CTablePane* pane = StartPane(10317);
    ASSERT_NE(pane, nullptr);
    // The label counts from 1 while keyCurrent counts from 0, so an empty animation reads 1 / 0.
    EXPECT_EQ(pane->Controls()[6373].text, "Keyframe: 1 / 0");
    pane->keyCount = 200;
    pane->OnControlNotify(6371, ControlNotify::Clicked);
    EXPECT_EQ(pane->keyCount, 200);
    // Frame index 2 is the last of three. Adding moves on to the new frame, giving count 4 and
    // index 3.
    pane->keyCount = 3;
    pane->keyCurrent = 2;
    pane->OnControlNotify(6371, ControlNotify::Clicked);
    EXPECT_EQ(pane->keyCount, 4);
    EXPECT_EQ(pane->keyCurrent, 3);
    // Deleting the last key frame leaves the current one at the new last.
    pane->keyCurrent = 3;
    pane->OnControlNotify(6372, ControlNotify::Clicked);
    EXPECT_EQ(pane->keyCount, 3);
    EXPECT_EQ(pane->keyCurrent, 2);
    // TearDown does not reset this lock, so the test releases it itself.
    GetTarvApp().AnimationLock = 0;
}

} // namespace
