// The point-specification, pane, cursor and dispatch tables, row by row, and the answers that
// depend on the settings and the document.
#include "EngineFixture.h"

#include <set>

#include "commands/Dispatch.h"
#include "commands/PointSpec.h"

namespace {

// Compares hand-written rows with the answers of the engine's lookup tables. For point counts,
// Expected supplies the rows and Count puts one question at a time to GetCommandPointSpec, first
// with the fixture's starting settings, then after a test has changed a setting, the reference
// points or the marked entities. StoreCommandParameters is checked on top of that, because it can
// also switch the running command and store a pane. The pane, cursor and dispatch tests use no
// document and look up ids directly.
struct SpecCase {
    std::vector<uint16_t> ids;
    int most, fewest, interrupt;
    uint16_t endFlags;
};

// The table as the command groups state it.
const std::vector<SpecCase>& Expected()
{
    // The numbers hold for the starting settings and an empty document. Fewest may exceed most:
    // 10168 has most 0 and fewest 1, because its most follows the number of reference points and
    // none are set yet. Ids that share a row must agree in all four answers.
    static const std::vector<SpecCase> cases = {
        {{10025, 10026, 10211}, 200, 2, 2, 35},
        {{10017}, 198, 2, 2, 35},
        {{10027}, 4, 4, 4, 35},
        {{10028}, 200, 4, 4, 35},
        {{10328}, 2, 2, 2, 35},
        {{10029, 10062, 10079, 10167, 10202, 10203, 10204, 10323}, 2, 2, 2, 7},
        {{10030, 10068, 10074, 10077, 10078, 10120, 10219}, 3, 2, 2, 7},
        {{10064}, 3, 2, 2, 7},
        {{10065, 10067, 10075, 10076, 10159, 10220}, 3, 3, 3, 7},
        {{10069}, 199, 3, 3, 7},
        {{10110, 10194, 10209}, 2, 0, 0, 7},
        {{10113}, 3, 0, 0, 7},
        {{10114, 10341}, 1, 1, 1, 7},
        {{10121, 10134, 10135, 10136, 10205}, 4, 3, 3, 7},
        {{10151, 10152}, 200, 2, 2, 7},
        {{10160}, 4, 4, 4, 7},
        {{10161}, 5, 5, 5, 7},
        {{10063}, 0, 0, 0, 7},
        {{10168}, 0, 1, 1, 7},
        {{10043, 10185, 57637}, 0, 0, 0, 1},
        {{10038, 10039, 10172, 10173, 10174, 10193}, 1, 0, 1, 128},
        {{10229, 10329}, 1, 0, 1, 128},
        {{10342}, 1, 1, 1, 128},
        {{6152, 10127, 10176, 10303, 10307, 10308, 10316, 10317, 10326, 10327, 10334, 10338, 10339,
          10343, 10373, 10382},
         1,
         1,
         1,
         128},
        {{10041, 10080, 10103, 10104, 10108, 10109, 10137, 10155, 10156,
          10169, 10175, 10178, 10195, 10198, 10295, 10296, 10297, 10309,
          10310, 10311, 10312, 10313, 10318, 10324, 10325, 10337},
         2,
         2,
         2,
         128},
        {{10166}, 3, 1, 1, 128},
        {{10170}, 0, 1, 1, 128},
        {{10177}, 2, 1, 1, 128},
        {{10192}, 0, 0, 0, 128},
        {{10370}, 0, 0, 0, 128},
        {{10196}, 4, 4, 4, 128},
        {{10199, 10200, 10201}, 200, 2, 2, 128},
        {{10302}, 200, 2, 2, 128},
        {{10314}, 200, 1, 1, 128},
        {{10208}, 2, 0, 2, 128},
        {{10223}, 4, 3, 3, 128},
        {{10305}, 4, 3, 3, 128},
    };
    return cases;
}

class PointSpecTest : public EngineTest {
protected:
    // Asks for one of the three counts and returns it. The flags and the effective id, which is
    // the command whose rules apply, are handed out only if the caller passes a pointer. The count
    // starts at -1, so an unanswered question can't pass for a real 0.
    int Count(uint16_t id, int which, uint16_t* flags = nullptr, uint16_t* effective = nullptr)
    {
        uint16_t e = 0, f = 0;
        int n = -1;
        GetCommandPointSpec(doc, id, &e, &n, which, &f);
        if (flags)
            *flags = f;
        if (effective)
            *effective = e;
        return n;
    }
};

TEST_F(PointSpecTest, EveryRowAnswersAsItsGroup)
{
    std::set<uint16_t> listed;
    for (const SpecCase& c : Expected()) {
        for (uint16_t id : c.ids) {
            SCOPED_TRACE(id);
            listed.insert(id);
            uint16_t flags = 0;
            // The flags are compared for the SpecMost question only, since the row holds a single
            // value for them.
            EXPECT_EQ(Count(id, SpecMost, &flags), c.most);
            EXPECT_EQ(flags, c.endFlags);
            EXPECT_EQ(Count(id, SpecFewest), c.fewest);
            EXPECT_EQ(Count(id, SpecInterrupt), c.interrupt);
        }
    }
    // This id gives different flags for most and fewest, so it doesn't fit a SpecCase and is
    // tested with the settings below. It still has to be counted as listed, or the set comparison
    // would fail.
    listed.insert(10022);
    // The table holds exactly these ids.
    std::set<uint16_t> table;
    for (const PointSpecRow& row : GetPointSpecTable())
        table.insert(row.id);
    // Comparing the sets both ways catches a table row missing from Expected as well as an
    // expected id missing from the table. A new row therefore needs an entry here too.
    EXPECT_EQ(table, listed);
}

// An id without a row is not an error: it gets 200 for all three counts and stays its own
// effective id.
TEST_F(PointSpecTest, IdsWithoutARowTakeTwoHundredPointsAndFlagsSeven)
{
    for (uint16_t id : {uint16_t(1), uint16_t(10021), uint16_t(10500), uint16_t(57600)}) {
        for (int which : {SpecMost, SpecFewest, SpecInterrupt}) {
            uint16_t flags = 0, effective = 0;
            EXPECT_EQ(Count(id, which, &flags, &effective), 200);
            EXPECT_EQ(flags, 7);
            EXPECT_EQ(effective, id);
        }
    }
}

TEST_F(PointSpecTest, AnswersThatFollowTheSettingsAndTheDocument)
{
    CTarvApp& app = GetTarvApp();
    uint16_t flags = 0, effective = 0;

    EXPECT_EQ(Count(10022, SpecMost, &flags), 2);
    // 160 is 128 + 32 and the 36 below is 32 + 4, so the two questions share only the 32 bit.
    EXPECT_EQ(flags, 160);
    Count(10022, SpecFewest, &flags);
    EXPECT_EQ(flags, 36);

    app.HemisphereOrientation = 2;
    // The table row says 3; this orientation needs one point less.
    EXPECT_EQ(Count(10064, SpecMost), 2);

    // Either id leads to the same command, since the setting decides and not the id that was
    // asked.
    for (uint16_t id : {uint16_t(10229), uint16_t(10329)}) {
        app.ZoomType = 1;
        Count(id, SpecMost, nullptr, &effective);
        EXPECT_EQ(effective, 10329);
        app.ZoomType = 0;
        Count(id, SpecMost, nullptr, &effective);
        EXPECT_EQ(effective, 10229);
    }

    Count(10342, SpecMost, nullptr, &effective);
    EXPECT_EQ(effective, 10170);

    const PointRecord refs[2] = {P(0, 0), P(1, 1)};
    doc.SetReferencePoints(refs, 2);
    // Both ids had most 0 in the table; with two reference points set, each answers 2.
    EXPECT_EQ(Count(10168, SpecMost), 2);
    EXPECT_EQ(Count(10170, SpecMost), 2);
    doc.placementPointCount = 3;
    EXPECT_EQ(Count(57637, SpecMost), 3);

    app.JoinSelectOnly = 1;
    Count(10305, SpecMost, nullptr, &effective);
    EXPECT_EQ(effective, 10306);
    EXPECT_EQ(Count(10302, SpecFewest), 2); // nothing marked
    const PointRecord line[2] = {P(0, 0), P(1, 0)};
    doc.AddEntityWithPoints(1, line, 2, {});
    // The entity is marked in two places, its flag and the marked list, before the counts are
    // asked again. With something marked, 10302 drops from at least 2 points to 0, and 10314 from
    // 1 to 0.
    doc.SetEntityFlags(0, 1);
    doc.UpdateMarkedList(0, 1);
    EXPECT_EQ(Count(10302, SpecFewest), 0);
    EXPECT_EQ(Count(10314, SpecFewest), 0);
}

// Asking for 10171 with this axis replaces the running command by 10176. The answers 1 and 128
// come from the row of 10176; 10171 has no row and would give 200 and 7.
TEST_F(PointSpecTest, RotateStoreMakesTheAxisCommandRun)
{
    GetTarvApp().RotateAxis = 4;
    doc.SetRunningCommand(10171);
    uint16_t effective = 0, flags = 0;
    int most = 0;
    EXPECT_EQ(StoreCommandParameters(doc, 10171, &effective, &most, SpecMost, &flags), 1);
    EXPECT_EQ(doc.GetRunningCommand(), 10176);
    EXPECT_EQ(effective, 10176);
    EXPECT_EQ(most, 1);
    EXPECT_EQ(flags, 128);
}

TEST_F(PointSpecTest, InvalidPaneInputStillAnswers)
{
    // The hooks are set before Start, so that the pane exists and already reports bad input when
    // the parameters are stored.
    hooks.makePanes = true;
    hooks.paneValid = false;
    Start(10079, StartCompletesRunning); // Wall has a pane
    uint16_t effective = 0;
    int most = 0;
    // The 0 reports the rejected pane, yet the count is still filled in from the row and the pane
    // was asked to store once. A null flags pointer is accepted.
    EXPECT_EQ(StoreCommandParameters(doc, 10079, &effective, &most, SpecMost, nullptr), 0);
    EXPECT_EQ(most, 2);
    EXPECT_EQ(hooks.panesStored, 1);
}

// Several commands may share a template, as 10229 and 10193 do with 4006. The list names 32 of the
// 64 rows, so the size check is what notices a row added or dropped elsewhere.
TEST(PaneTable, RowsNameTheirTemplates)
{
    struct Row {
        uint16_t id;
        int templateId;
    } rows[] = {{10229, 4006}, {10193, 4006}, {10155, 4044}, {10077, 4007}, {10062, 4011},
                {10064, 4011}, {10065, 4076}, {10030, 4008}, {10068, 4009}, {10079, 4012},
                {10026, 4010}, {10120, 4031}, {10110, 4030}, {10136, 4027}, {10134, 4028},
                {10151, 4036}, {10152, 4037}, {10161, 4042}, {10017, 4032}, {10013, 4035},
                {10171, 4043}, {10192, 4045}, {10194, 4046}, {10195, 4047}, {10198, 4049},
                {10199, 4051}, {10205, 4053}, {10178, 4056}, {10197, 4050}, {10314, 4063},
                {10343, 4067}, {10327, 4073}};
    for (const Row& row : rows) {
        const PaneRow* found = FindPaneRow(row.id);
        ASSERT_NE(found, nullptr) << row.id;
        EXPECT_EQ(found->templateId, row.templateId) << row.id;
    }
    EXPECT_EQ(FindPaneRow(kCmdLine), nullptr);
    EXPECT_EQ(GetPaneTable().size(), 64u);
}

TEST(CursorTable, CommandsChooseTheirCursors)
{
    // Keeps the last cursor the engine asked for. The resource starts at -1, a value no row
    // expects, so a missing call shows up on the first row.
    struct Recorder : EngineHooks {
        void SetCursor(CommandCursor c, int r) override
        {
            cursor = c;
            resource = r;
        }
        CommandCursor cursor = CommandCursor::Cross;
        int resource = -1;
    } recorder;
    SetEngineHooks(&recorder);
    struct Row {
        uint16_t id;
        CommandCursor cursor;
        int resource;
    } rows[] = {{0, CommandCursor::Arrow, 0},           {10229, CommandCursor::Resource, 1000},
                {10038, CommandCursor::Resource, 1001}, {10039, CommandCursor::Resource, 1002},
                {10080, CommandCursor::Resource, 1003}, {10342, CommandCursor::Resource, 1004},
                {6152, CommandCursor::Resource, 1005},  {10296, CommandCursor::Cross, 0},
                {1007, CommandCursor::SizeWE, 0},       {1008, CommandCursor::SizeNS, 0},
                {10046, CommandCursor::Arrow, 0},       {57664, CommandCursor::Arrow, 0},
                {10025, CommandCursor::None, 0},        {10382, CommandCursor::SizeWE, 0}};
    for (const Row& row : rows) {
        SetCommandCursor(row.id, GetTarvApp());
        EXPECT_EQ(recorder.cursor, row.cursor) << row.id;
        EXPECT_EQ(recorder.resource, row.resource) << row.id;
    }
    // The recorder lives on this test's stack, so the hooks must let go of it before it is
    // destroyed. The loop uses EXPECT rather than ASSERT, so a failed row can't skip this step.
    SetEngineHooks(nullptr);
}

TEST(DispatchTables, EveryBuilderRowAndWorkerRow)
{
    struct Row {
        uint16_t id;
        PointBuilderKind kind;
    } rows[] = {{10025, PointBuilderKind::AddLine},
                {10211, PointBuilderKind::AddLine},
                {10017, PointBuilderKind::BuildArrow},
                {10076, PointBuilderKind::BuildCircleOrArc},
                {10078, PointBuilderKind::BuildPolygon},
                {10114, PointBuilderKind::BuildAttribute},
                {10152, PointBuilderKind::BuildExtrusion},
                {10341, PointBuilderKind::OnSelectCopy},
                {10204, PointBuilderKind::BuildPerpendicular},
                {10205, PointBuilderKind::MeshThroughCurves},
                {10185, PointBuilderKind::MergeDrawingFile},
                {10209, PointBuilderKind::PlacePictureEntity},
                {57637, PointBuilderKind::Paste}};
    for (const Row& row : rows) {
        const PointDispatchRow* found = FindPointDispatchRow(row.id);
        ASSERT_NE(found, nullptr) << row.id;
        EXPECT_EQ(found->kind, row.kind) << row.id;
    }
    EXPECT_EQ(GetPointDispatchTable().size(), 49u);
    // 10110 may run with no points at all, its fewest being 0, and then takes the cursor point;
    // 10025 needs two real points.
    EXPECT_TRUE(FindPointDispatchRow(10110)->cursorPointWhenNone);
    EXPECT_FALSE(FindPointDispatchRow(10025)->cursorPointWhenNone);
    EXPECT_EQ(FindPointDispatchRow(1), nullptr);

    EXPECT_EQ(FindCommandDispatchRow(57643)->kind, CommandWorkerKind::Undo);
    EXPECT_EQ(FindCommandDispatchRow(57644)->kind, CommandWorkerKind::Redo);
    // A row of kind Nothing differs from having no row: 10373 is found and does no work, while
    // 10025 isn't in this table because it builds from points.
    EXPECT_EQ(FindCommandDispatchRow(10373)->kind, CommandWorkerKind::Nothing);
    EXPECT_EQ(FindCommandDispatchRow(10005)->kind, CommandWorkerKind::Macro);
    EXPECT_EQ(FindCommandDispatchRow(10025), nullptr);
}

} // namespace
