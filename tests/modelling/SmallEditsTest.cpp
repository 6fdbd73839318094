// The drawing unit and the small edit commands: Unit (played, entered, refused), Delete Last
// with solids and mesh rows and its Undo, the extrusion scales, LineDistance and SameAs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/CommandEngine.h"
#include "display/FontSuffix.h"
#include "doc/CMainFrame.h"
#include "modelling/DimensionTestSupport.h"
#include "modelling/PointMove.h"
#include "platform/CommandDialogPort.h"
#include "platform/RecordingDC.h"
#include "support/RecordingToolWindows.h"

namespace {

// Scripted answers: what the user types and whether OK ends the dialog.
class ScriptedDialogs : public CommandDialogPort {
public:
    // Constructing the object makes it the dialog port and destroying it clears the port again. As
    // a member of the fixture it therefore answers the dialogs of each test and leaves no pointer
    // to itself behind.
    ScriptedDialogs() { SetCommandDialogPort(this); }
    ~ScriptedDialogs() override { SetCommandDialogPort(nullptr); }
    // The argument carries the measured distance in and the typed one out. The typed value is
    // written even when ok is false, so a command that ignored the cancel would be caught using
    // it.
    bool RunDrawingUnits(double& distance) override
    {
        shownDistance = distance;
        ++runs;
        distance = enteredDistance;
        return ok;
    }
    // Fills the factors with 0.5, 1.5, 2.5 and so on. This too happens on a cancel, which forces
    // the caller to restore the old values itself.
    bool RunExtrusionScales(float* factors, int count) override
    {
        ++runs;
        scaleCount = count;
        for (int i = 0; i < count; ++i)
            factors[i] = 0.5f + float(i);
        return ok;
    }
    void ShowLineDistance(const std::string& text) override { shown.push_back(text); }

    bool ok = true;
    double enteredDistance = 0.0;
    double shownDistance = -1.0;
    int scaleCount = -1;
    int runs = 0;
    std::vector<std::string> shown;
};

// Adds scripted dialogs to the dimension fixture. Most tests play a command by number through Run;
// those that need its parameter text or a nested level use Start, ExecuteCommand and EndCommand
// themselves.
class SmallEditsTest : public DimensionFixture {
protected:
    // Adds both kinds of repaint the first window records. Only a rise between two calls has a
    // meaning, since the counters are not set back here.
    int Redraws() const { return windows[0]->updates + windows[0]->screenChanges; }
    std::string Parameter() const
    {
        // Zeroed, so that the result is an empty string if nothing is written into it.
        char text[CommandLevel::kParameterRoom] = {};
        doc.GetParameterLine(text);
        return text;
    }
    // Unit as the dispatcher runs it, with a played parameter text when given.
    int RunUnit(std::vector<PointRecord> points, const char* played, std::string* parameter,
                bool* redrawn)
    {
        Start(10137, StartNoPane);
        if (played)
            doc.SetParameterLine(played);
        for (const PointRecord& p : points)
            doc.AddLevelPoint(p);
        // Taken after the points are added, so that only repaints caused by the execution itself
        // are counted.
        const int before = Redraws();
        const int result = ExecuteCommand(10137, 0, doc);
        *redrawn = Redraws() > before;
        *parameter = Parameter();
        // The parameter line is read before this call because it belongs to the command level that
        // is dropped here.
        EndCommand(0, EndDropLevel, 0, doc);
        return result;
    }
    ScriptedDialogs dialogs;
};

// The new scale is the measured distance divided by the entered one: 10 measured and 4 entered
// give 2.5. A played number is taken as the scale directly, without a dialog. Refused input leaves
// the scale at 1.0; a refused played text stays as it was, while a refused dialog leaves the
// parameter empty. Entering 10 for 10 is accepted and recorded, but the scale does not change and
// so nothing is redrawn.
TEST_F(SmallEditsTest, UnitPlayedEnteredAndRefused)
{
    struct Row {
        const char* what;
        const char* played;
        std::vector<PointRecord> points;
        bool ok;
        double entered;
        double shown; // -1: no dialog
        double scale; // the drawing unit scale afterwards
        const char* parameter;
        bool redrawn;
    } rows[] = {
        {"played 2.5", "2.5", {}, true, 0, -1, 2.5, "2.5", false},
        {"played 0", "0", {}, true, 0, -1, 1.0, "0", false},
        {"played no number", "abc", {}, true, 0, -1, 1.0, "abc", false},
        {"played two numbers", "1 2", {}, true, 0, -1, 1.0, "1 2", false},
        {"entered 4 for 10",
         nullptr,
         {P(0, 0), P(10, 0)},
         true,
         4,
         10,
         2.5,
         "<Qscale 2.5000",
         true},
        {"entered unchanged",
         nullptr,
         {P(0, 0), P(10, 0)},
         true,
         10,
         10,
         1.0,
         "<Qscale 1.0000",
         false},
        {"cancelled", nullptr, {P(0, 0), P(10, 0)}, false, 4, 10, 1.0, "", false},
        {"entered 0", nullptr, {P(0, 0), P(10, 0)}, true, 0, 10, 1.0, "", false},
        {"entered negative", nullptr, {P(0, 0), P(10, 0)}, true, -5, 10, 1.0, "", false},
        {"two equal points", nullptr, {P(3, 3), P(3, 3)}, true, 4, 0, 1.0, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Every row starts from 1.0, so that a scale set by an earlier row cannot pass for the
        // result of this one.
        doc.SetUnitsFactor(1.0);
        dialogs.ok = row.ok;
        dialogs.enteredDistance = row.entered;
        dialogs.shownDistance = -1;
        std::string parameter;
        bool redrawn = false;
        RunUnit(row.points, row.played, &parameter, &redrawn);
        EXPECT_EQ(dialogs.shownDistance, row.shown);
        // An exact comparison is possible because 2.5 and 1.0 have exact binary values.
        EXPECT_EQ(doc.GetUnitsFactor(), row.scale);
        EXPECT_EQ(parameter, row.parameter);
        EXPECT_EQ(redrawn, row.redrawn);
    }
}

// The last line shares solid 7 with the first, so both go and the line between them, which has no
// solid, moves down to number 0. It is recognised by its end point (2, 2).
TEST_F(SmallEditsTest, DeleteLastTakesItsSolidOrItsMesh)
{
    const int32_t first = Line(P(0, 0), P(1, 1));
    Line(P(0, 0), P(2, 2));
    Line(P(0, 0), P(3, 3));
    doc.SetEntitySolid(first, 7);
    doc.SetEntitySolid(2, 7);
    doc.UseSolidId(7);
    EXPECT_EQ(Run(10371), 1);
    ASSERT_EQ(doc.GetEntityCount(), 1);
    ExpectNear(Points(0)[1], 2, 2, 0);

    // A mesh row without solid number goes with its header and every other row.
    EntityRecord header;
    header.type = 32;
    const PointRecord none[1] = {P(0, 0)};
    ASSERT_EQ(doc.AddEntityRecord(header, "", none, 2, 0), 1);
    // The drawing is now the line at 0, the header at 1 and the rows at 2 and 3. Delete Last
    // starts from row 3 and has to find its way back to the header.
    Add(33, {P(0, 0), P(10, 0)});
    Add(33, {P(0, 10), P(10, 10)});
    for (int32_t e = 0; e < doc.GetEntityCount(); ++e)
        doc.SetEntityUndoLevel(e, 1);
    EXPECT_EQ(Run(10371), 1);
    ASSERT_EQ(doc.GetEntityCount(), 1);
    EXPECT_EQ(doc.GetEntityType(0), 1);
    // Undo must bring back all three mesh entities in their old places with the header's row count
    // of 2, since rows belong to a header only by following it.
    EXPECT_EQ(UndoLastCommand(doc), 1);
    ASSERT_EQ(doc.GetEntityCount(), 4);
    EXPECT_EQ(doc.GetEntityType(1), 32);
    EXPECT_EQ(doc.GetEntityPointCount(1), 2);
    EXPECT_EQ(doc.GetEntityType(3), 33);
    for (int32_t e = 0; e < doc.GetEntityCount(); ++e)
        EXPECT_EQ(doc.GetEntityFlags(e) & 8, 0);

    // An empty drawing: nothing to do.
    doc.SetEntityCount(0);
    EXPECT_EQ(Run(10371), 1);
}

// The table holds 200 working factors followed by 200 for a backup. The backup is what lets a
// cancel undo the values the dialog has already written.
TEST_F(SmallEditsTest, ExtrusionScalesAreEditedOrPutBack)
{
    std::span<float> table = frame.ExtrudeVaryTable();
    ASSERT_GE(table.size(), 400u);
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        std::fill(table.begin(), table.begin() + 200, 1.0f);
        dialogs.ok = ok;
        Start(10152, StartNoPane);
        for (int i = 0; i < 3; ++i)
            doc.AddLevelPoint(P(i, 0));
        // The scale command runs nested inside the extrusion and takes its number of factors from
        // the three points of the outer level. That is why the outer command is started and given
        // its points first, and why two levels are ended afterwards.
        Start(10153, StartNested | StartNoPane);
        ExecuteCommand(10153, 0, doc);
        EndCommand(0, EndDropLevel, 0, doc);
        EndCommand(0, EndDropLevel, 0, doc);
        EXPECT_EQ(dialogs.scaleCount, 3);
        EXPECT_EQ(table[0], ok ? 0.5f : 1.0f);
        EXPECT_EQ(table[2], ok ? 2.5f : 1.0f);
        // The fourth factor lies beyond the three points and must keep its value even after OK.
        EXPECT_EQ(table[3], 1.0f);
        EXPECT_EQ(table[200], 1.0f); // the backup
    }
}

// Parallel lines are measured as endless lines: the segments at x 0 to 20 and 30 to 50 do not
// overlap, and the result is still 5. Skew lines are held to their ends: the endless lines would
// be 5 apart, but the foot stops at (10, 0, 0), and from there to (30, 0, 5) it is the root of 400
// + 25, or 20.616. The result is divided by the unit scale, so 25 at scale 10 shows as 2.500.
TEST_F(SmallEditsTest, LineDistance)
{
    struct Row {
        const char* what;
        std::vector<PointRecord> a, b;
        PointRecord pickA, pickB;
        double scale;
        const char* shown; // null: nothing shown
    } rows[] = {
        {"crossing",
         {P(-20, 0), P(20, 0)},
         {P(0, -20), P(0, 20)},
         P(10, 0),
         P(0, 10),
         1.0,
         "0.000"},
        {"parallel, not clamped",
         {P(0, 0), P(20, 0)},
         {P(30, 5), P(50, 5)},
         P(10, 0),
         P(40, 5),
         1.0,
         "5.000"},
        {"skew, foot beyond the first line's end",
         {P(0, 0, 0), P(10, 0, 0)},
         {P(30, -10, 5), P(30, 10, 5)},
         P(5, 0),
         P(30, 5, 5),
         1.0,
         "20.616"},
        {"in drawing units",
         {P(-20, 0), P(20, 0)},
         {P(-20, 25), P(20, 25)},
         P(0, 0),
         P(0, 25),
         10.0,
         "2.500"},
        {"no line to pick", {}, {}, P(0, 0), P(55, -50), 1.0, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Fresh();
        doc.SetUnitsFactor(row.scale);
        if (!row.a.empty()) {
            Add(1, row.a);
            Add(1, row.b);
        }
        // The dialogs object lives through all rows, so earlier texts must go before the size is
        // compared with 1.
        dialogs.shown.clear();
        const int result = Run(10318, {row.pickA, row.pickB});
        if (!row.shown) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(dialogs.shown.empty());
            continue;
        }
        EXPECT_EQ(result, 1);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0], row.shown);
    }
}

TEST_F(SmallEditsTest, SameColorMaterialAndFont)
{
    RecordingToolWindows tools;
    const int32_t e = Line(P(0, 0), P(20, 0));
    doc.SetEntityColor(e, 0x02123456);
    // Makes sure that material 3 exists. The assertion also ends the loop if a material cannot be
    // added, as the count would then never reach 4.
    while (doc.GetMaterialCount() < 4) {
        MaterialRecord material;
        ASSERT_NE(doc.AddMaterial(material), 0);
    }
    doc.SetEntityMaterial(e, 3);
    EXPECT_EQ(Run(10338, {P(10, 0)}), 1);
    EXPECT_EQ(app.CurrentColor, 0x02123456u);
    EXPECT_EQ(tools.colorRepaints, 1);
    EXPECT_EQ(Run(10339, {P(10, 0)}), 1);
    EXPECT_EQ(doc.GetCurrentMaterial(), 3);
    EXPECT_EQ(app.CurrentColor, doc.GetMaterialColor(3));
    // The tool window counts its entries from 0 and materials are numbered from 1, so material 3
    // is entry 2.
    EXPECT_EQ(tools.selectedMaterial, 2);
    // Nothing picked: nothing changes.
    Fresh();
    // A colour different from the line's, so that an unwanted change would show.
    app.CurrentColor = 0x02000000;
    EXPECT_EQ(Run(10338, {P(10, 0)}), 0);
    EXPECT_EQ(app.CurrentColor, 0x02000000u);
}

TEST_F(SmallEditsTest, FontOfAPickedText)
{
    const PointRecord box[4] = {P(0, 0), P(60, 0), P(0, 20), P(60, 20)};
    EntityRecord record;
    record.type = 3;
    // The font travels inside the text string, as a suffix after the visible characters.
    const std::string text = "abc" + FormatFontSuffix(700, 1, 0, 34, "Courier");
    ASSERT_EQ(doc.AddEntityRecord(record, text, box, 4, 0), 1);
    EXPECT_EQ(Run(6152, {P(30, 0)}), 1);
    EXPECT_EQ(app.TextFont().faceName, "Courier");
    EXPECT_EQ(app.TextFont().weight, 700);
    // A text without a font description changes nothing.
    Fresh();
    ASSERT_EQ(doc.AddEntityRecord(record, "plain", box, 4, 0), 1);
    // The text is picked and the command succeeds, but without a suffix the font keeps the values
    // from the first half of the test.
    EXPECT_EQ(Run(6152, {P(30, 0)}), 1);
    EXPECT_EQ(app.TextFont().faceName, "Courier");
}

// Moving corner 1 from (60, 0) to (80, 0) as a preview has to leave a trace in the recording
// context only. The stored corner must still be at 60 afterwards.
TEST_F(SmallEditsTest, MoverPreviewsDrawAndWriteNothing)
{
    EntityRecord record;
    record.type = 3;
    const PointRecord box[4] = {P(0, 0), P(60, 0), P(0, 20), P(60, 20)};
    ASSERT_EQ(doc.AddEntityRecord(record, "abc", box, 4, 0), 1);
    RecordingDC dc;
    PointRecord buffer[kMoverBufferRoom] = {P(60, 0)};
    EXPECT_EQ(MoveTextPoint(&dc, doc, &views[0], 0, buffer, P(80, 0), 1), 1);
    EXPECT_FALSE(dc.GetLog().empty());
    EXPECT_EQ(buffer[1].x, 0.0); // the buffer holds only the picked point
    ExpectNear(Points(0)[1], 60, 0, 0);
}

} // namespace
