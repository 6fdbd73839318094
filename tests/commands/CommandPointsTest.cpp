// The point-rule, pane, cursor and dispatch tables, row by row, and the answers that
// depend on the settings and the document.
#include "EngineFixture.h"

#include <set>
#include <span>

#include "commands/CommandPoints.h"
#include "commands/Dispatch.h"

namespace {

// Command ids that share one set of answers. The three counts are what GetCommandPointSpec gives
// for SpecMost, SpecFewest and SpecInterrupt; endFlags is compared for the SpecMost question only.
struct SpecCase {
    std::vector<uint16_t> ids;
    int most, fewest, interrupt;
    uint16_t endFlags;
};

// The table as the command groups state it.
const std::vector<SpecCase>& Expected()
{
    // The counts hold for a document without marks or reference points and for the starting
    // settings. Several change with that state: 10064 answers 3 here but 2 once
    // HemisphereOrientation is 2, and 10168 answers 0 until reference points exist. 10022 is left
    // out because its flags depend on which count is asked for, so one endFlags value cannot
    // describe it.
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

// Count wraps the one query that most of these tests ask, so a test names only the outputs it
// cares about.
class PointSpecTest : public EngineTest {
protected:
    // Returns the point count for the question in which, and passes on the flags and the effective
    // id when the caller wants them. The effective id can differ from the id asked about, as when
    // 10342 answers as 10170.
    int Count(uint16_t id, int which, uint16_t* flags = nullptr, uint16_t* effective = nullptr)
    {
        uint16_t e = 0, f = 0;
        // Starts at -1, which no expected count uses, so a query that leaves the count unwritten
        // cannot pass.
        int n = -1;
        // The query gets the locals, so callers may leave out either pointer.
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
    // Gathers the ids while they are checked, for the comparison with the whole table at the end.
    std::set<uint16_t> listed;
    for (const SpecCase& c : Expected()) {
        for (uint16_t id : c.ids) {
            SCOPED_TRACE(id);
            listed.insert(id);
            uint16_t flags = 0;
            EXPECT_EQ(Count(id, SpecMost, &flags), c.most);
            EXPECT_EQ(flags, c.endFlags);
            EXPECT_EQ(Count(id, SpecFewest), c.fewest);
            EXPECT_EQ(Count(id, SpecInterrupt), c.interrupt);
        }
    }
    // Added by hand since it is not in Expected(); its answers are checked with the settings
    // below.
    listed.insert(10022);
    // The table holds exactly these ids.
    std::set<uint16_t> table;
    // Comparing the two sets works in both directions: a new table row without an expectation
    // fails, and so does an expectation whose row has gone.
    for (const PointSpecRow& row : GetPointSpecTable())
        table.insert(row.id);
    EXPECT_EQ(table, listed);
}

TEST_F(PointSpecTest, IdsWithoutARowTakeTwoHundredPointsAndFlagsSeven)
{
    // Ids inside and outside the range of the commands, none of which has a row. All three
    // questions get the same default, and the effective id is the id asked about.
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

    // For 10022 the flags follow the question: 160 with SpecMost and 36 with SpecFewest.
    EXPECT_EQ(Count(10022, SpecMost, &flags), 2);
    EXPECT_EQ(flags, 160);
    Count(10022, SpecFewest, &flags);
    EXPECT_EQ(flags, 36);

    // This orientation needs one point fewer, so the maximum drops from the table's 3 to 2.
    app.HemisphereOrientation = 2;
    EXPECT_EQ(Count(10064, SpecMost), 2);

    // ZoomType alone decides which of the two ids is effective, whichever one is asked about: 1
    // gives 10329 and 0 gives 10229.
    for (uint16_t id : {uint16_t(10229), uint16_t(10329)}) {
        app.ZoomType = 1;
        Count(id, SpecMost, nullptr, &effective);
        EXPECT_EQ(effective, 10329);
        app.ZoomType = 0;
        Count(id, SpecMost, nullptr, &effective);
        EXPECT_EQ(effective, 10229);
    }

    // 10342 has counts of its own in the table, yet it names 10170 as the effective command.
    Count(10342, SpecMost, nullptr, &effective);
    EXPECT_EQ(effective, 10170);

    const PointRecord refs[2] = {P(0, 0), P(1, 1)};
    // With reference points set, their number becomes the maximum for both commands, so the 0 in
    // the table turns into 2.
    doc.SetReferencePoints(refs, 2);
    EXPECT_EQ(Count(10168, SpecMost), 2);
    EXPECT_EQ(Count(10170, SpecMost), 2);
    // Pasting takes as many points as the document asks for, in place of the table's 0.
    doc.placementPointCount = 3;
    EXPECT_EQ(Count(57637, SpecMost), 3);

    // Stays on for the rest of the test. It is enough to turn 10305 into 10306, but 10302 also
    // needs marked entities before its minimum changes.
    app.JoinSelectOnly = 1;
    Count(10305, SpecMost, nullptr, &effective);
    EXPECT_EQ(effective, 10306);
    EXPECT_EQ(Count(10302, SpecFewest), 2); // nothing marked
    const PointRecord line[2] = {P(0, 0), P(1, 0)};
    doc.AddEntityWithPoints(1, line, 2, {});
    doc.SetEntityFlags(0, 1);
    doc.UpdateMarkedList(0, 1);
    // With an entity marked as well, no points are needed: the minimum falls from 2 to 0 for 10302
    // and from 1 to 0 for 10314.
    EXPECT_EQ(Count(10302, SpecFewest), 0);
    EXPECT_EQ(Count(10314, SpecFewest), 0);
}

// Storing 10171 first swaps the running command for the one RotateAxis names, then answers for
// that command. The outputs show the order: 1 point and flags 128 are the row of 10176, while
// 10171 has no row and would give 200 and 7.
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

// A refused pane changes the return value only. The point count is still filled in, here the 2 of
// the wall's row, so a caller must look at the return value to notice the refusal.
TEST_F(PointSpecTest, InvalidPaneInputStillAnswers)
{
    // The hooks are set before Start, because the pane is made while the command starts.
    hooks.makePanes = true;
    hooks.paneValid = false;
    Start(10079, StartCompletesRunning); // Wall has a pane
    uint16_t effective = 0;
    int most = 0;
    EXPECT_EQ(StoreCommandParameters(doc, 10079, &effective, &most, SpecMost, nullptr), 0);
    EXPECT_EQ(most, 2);
    // The refused attempt counts as one, which proves that the pane was asked.
    EXPECT_EQ(hooks.panesStored, 1);
}

// Every listed id finds its row and passes check, and the table holds the listed ids only.
template <typename Row, std::size_t N, typename TableRow, typename Find, typename Check>
void ExpectRowsAreTheTable(const Row (&rows)[N], std::span<const TableRow> table, Find find,
                           Check check)
{
    std::set<uint16_t> listed;
    for (const Row& row : rows)
        for (uint16_t id : row.ids) {
            SCOPED_TRACE(id);
            listed.insert(id);
            const TableRow* found = find(id);
            // Leaves this helper before check could dereference null. A fatal assertion needs a
            // function that returns void, and it ends only the helper, not the calling test.
            ASSERT_NE(found, nullptr);
            check(*found, row);
        }
    // Ids are collected from the table itself, so a row nobody listed is found too.
    std::set<uint16_t> ids;
    for (const TableRow& row : table)
        ids.insert(row.id);
    EXPECT_EQ(ids, listed);
}

TEST(PaneTable, EveryPaneRow)
{
    // Ids that open the same pane class with the same template. One class can serve several
    // commands, such as CCirclePane for 10030, 10074 and 10075.
    struct Row {
        std::vector<uint16_t> ids;
        const char* paneClass;
        int templateId;
    } rows[] = {
        {{10229, 10329, 10193}, "CZoomFactorPane", 4006},
        {{10155, 10156}, "CTrimPane", 4044},
        {{10202}, "CTangentCirclePane", 4052},
        {{10323}, "CVPlanePane", 4069},
        {{10204}, "CPerpendicularPane", 4054},
        {{10077, 10078}, "CPolygonPane", 4007},
        {{10062, 10064}, "CSpherePane", 4011},
        {{10065, 10067}, "CFacetPane", 4076},
        {{10030, 10074, 10075}, "CCirclePane", 4008},
        {{10068, 10076, 10219, 10220}, "CArcPane", 4009},
        {{10079}, "CWallPane", 4012},
        {{10026}, "CCurvePane", 4010},
        {{10120, 10121}, "CDimensionPane", 4031},
        {{10110, 10113, 10114}, "CTextPane", 4030},
        {{10136}, "CSweepCopyPane", 4027},
        {{10134, 10135}, "CCircularCopyPane", 4028},
        {{10151}, "CExtrudePane", 4036},
        {{10152}, "CExtrudeVaryPane", 4037},
        {{10159}, "CRepeat1Pane", 4040},
        {{10160}, "CRepeat2Pane", 4041},
        {{10161}, "CRepeat3Pane", 4042},
        {{10017}, "CArrowPane", 4032},
        {{10013, 10014, 10020, 10295, 10296, 10297}, "CAbortDlg", 4035},
        {{10171}, "CRotatePane", 4043},
        {{10192}, "CScalePane", 4045},
        {{10194}, "CMirrorPane", 4046},
        {{10195}, "CJoinPane", 4047},
        {{10196, 10198}, "CStretchPane", 4049},
        {{10199, 10200, 10201}, "CConnectPane", 4051},
        {{10205}, "CPatchPane", 4053},
        {{10178}, "CHammerPane", 4056},
        {{10197}, "CSaveViewDlg", 4050},
        {{10302, 10305, 10314}, "CMarkedOnlyPane", 4063},
        {{10317, 10343}, "CKeyframePane", 4067},
        {{10324}, "CChamferPane", 4070},
        {{10325}, "CFilletPane", 4071},
        {{10326}, "CFilletCornerPane", 4072},
        {{10327}, "CFilletEdgePane", 4073},
    };
    // EXPECT_STREQ compares the characters of the names, as two equal literals need not share an
    // address.
    ExpectRowsAreTheTable(rows, GetPaneTable(), FindPaneRow,
                          [](const PaneRow& found, const Row& row) {
                              EXPECT_STREQ(found.paneClass, row.paneClass);
                              EXPECT_EQ(found.templateId, row.templateId);
                          });
    // 64 is the number of ids listed above. The set comparison cannot see an id that occurs twice
    // in the table, but the size does.
    EXPECT_EQ(GetPaneTable().size(), 64u);
    EXPECT_EQ(FindPaneRow(kCmdLine), nullptr);
}

// Records the cursor SetCommandCursor chooses.
struct CursorRecorder : StillPointerPort {
    // The old port is read in the initializer list, before the body installs this object; the
    // other way round the recorder would save itself. The destructor puts the old port back, so
    // recorders must end in the reverse order of their creation.
    CursorRecorder() : previous(&GetPointerPort()) { SetPointerPort(this); }
    ~CursorRecorder() override { SetPointerPort(previous); }
    void SetCommandCursor(CommandCursor c, int r) override
    {
        cursor = c;
        resource = r;
    }
    CommandCursor cursor = CommandCursor::Cross;
    // No resource has this number, so it shows that no cursor has been reported yet.
    int resource = -1;
    PointerPort* previous;
};

TEST(CursorTable, EveryCursorRow)
{
    // Lives for the whole test and gives the former port back when the test ends, even after a
    // failed expectation.
    CursorRecorder recorder;
    // Both ends are included: 10012 to 10014 yields three rows, and a single id has equal ends.
    struct Range {
        uint16_t first, last;
    };
    const Range arrows[] = {{0, 0},         {1006, 1006},   {10012, 10014}, {10016, 10016},
                            {10018, 10020}, {10040, 10040}, {10042, 10042}, {10044, 10049},
                            {10051, 10053}, {10063, 10063}, {10066, 10066}, {10081, 10085},
                            {10087, 10090}, {10106, 10106}, {10123, 10124}, {10126, 10126},
                            {10133, 10133}, {10213, 10213}, {10225, 10226}, {10298, 10300},
                            {10316, 10317}, {10331, 10332}, {10340, 10340}, {10343, 10343},
                            {10350, 10350}, {10353, 10355}, {10359, 10359}, {10372, 10372},
                            {57601, 57601}, {57607, 57607}, {57664, 57664}};
    struct Row {
        uint16_t id;
        CommandCursor cursor;
        int resource;
    };
    // The ids that expect None include neighbours of the arrow ranges: 10015 and 10050 lie in gaps
    // of one id, 10301 follows a range and 57600 precedes one. They catch a range that is one too
    // wide.
    std::vector<Row> rows = {
        {1007, CommandCursor::SizeWE, 0},
        {1008, CommandCursor::SizeNS, 0},
        {10229, CommandCursor::Resource, 1000},
        {10038, CommandCursor::Resource, 1001},
        {10039, CommandCursor::Resource, 1002},
        {10080, CommandCursor::Resource, 1003},
        {10041, CommandCursor::Resource, 1004},
        {10341, CommandCursor::Resource, 1004},
        {10342, CommandCursor::Resource, 1004},
        {6152, CommandCursor::Resource, 1005},
        {10338, CommandCursor::Resource, 1005},
        {10339, CommandCursor::Resource, 1005},
        {10295, CommandCursor::Cross, 0},
        {10296, CommandCursor::Cross, 0},
        {10297, CommandCursor::Cross, 0},
        // Any other id: the view draws its own cursor.
        {10025, CommandCursor::None, 0},
        {10015, CommandCursor::None, 0},
        {10050, CommandCursor::None, 0},
        {10301, CommandCursor::None, 0},
        {10329, CommandCursor::None, 0},
        {57600, CommandCursor::None, 0},
    };
    // Spreads the ranges into single rows, so that one loop checks them all and a failure names
    // its id.
    for (const Range& r : arrows)
        for (int id = r.first; id <= r.last; ++id)
            rows.push_back({uint16_t(id), CommandCursor::Arrow, 0});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // Forgets the number from the row before, since an old 1004 or 1005 would also satisfy the
        // next row that expects the same.
        recorder.resource = -1;
        SetCommandCursor(row.id, GetTarvApp());
        EXPECT_EQ(recorder.cursor, row.cursor);
        // The number means something only for a resource cursor; the 0 in the other rows is
        // filler.
        if (row.cursor == CommandCursor::Resource) {
            EXPECT_EQ(recorder.resource, row.resource);
        }
    }
}

TEST_F(PointSpecTest, SelectionModeAndHandleCursorsFollowTheActiveDrawing)
{
    CursorRecorder recorder;
    CTarvApp& app = GetTarvApp();
    // Kept so that the setting can be put back at the end of this part.
    const int16_t withPointer = app.SelectWithPointer;
    app.SelectWithPointer = 1;
    SetCommandCursor(kCmdSelectMode, app);
    EXPECT_EQ(recorder.cursor, CommandCursor::Arrow);
    app.SelectWithPointer = 0;
    SetCommandCursor(kCmdSelectMode, app);
    EXPECT_EQ(recorder.cursor, CommandCursor::None);
    int file = 0;
    doc.recordingOn = 1;
    doc.macroRecordingFile = &file;
    // Recording takes precedence over the pointer setting: SelectWithPointer is still 0, which
    // gave None a moment ago, and now resource 1009 is chosen.
    SetCommandCursor(kCmdSelectMode, app);
    EXPECT_EQ(recorder.cursor, CommandCursor::Resource);
    EXPECT_EQ(recorder.resource, 1009);
    doc.recordingOn = 0;
    // The document holds the address of a local variable, so it is cleared before that variable
    // goes out of scope.
    doc.macroRecordingFile = nullptr;
    app.SelectWithPointer = withPointer;

    // Indexed by the handle in dragMode. Handles 0 to 3 alternate between the two diagonals and 4
    // to 7 between vertical and horizontal, so handle 5 gives SizeWE.
    const CommandCursor byHandle[8] = {CommandCursor::SizeNESW, CommandCursor::SizeNWSE,
                                       CommandCursor::SizeNESW, CommandCursor::SizeNWSE,
                                       CommandCursor::SizeNS,   CommandCursor::SizeWE,
                                       CommandCursor::SizeNS,   CommandCursor::SizeWE};
    for (int16_t handle = 0; handle < 8; ++handle) {
        doc.dragMode = handle;
        SetCommandCursor(10382, app);
        EXPECT_EQ(recorder.cursor, byHandle[handle]) << handle;
    }
    doc.dragMode = 0;
}

TEST(DispatchTables, EveryPointDispatchRow)
{
    using K = PointBuilderKind;
    // Ids that lead to the same builder. cursorPointWhenNone is true for the text, attribute,
    // merge and paste rows and false for the others.
    struct Row {
        std::vector<uint16_t> ids;
        K kind;
        bool cursorPointWhenNone;
    } rows[] = {
        {{10025, 10211}, K::AddLine, false},
        {{10017}, K::BuildArrow, false},
        {{10026}, K::BuildCurve, false},
        {{10027}, K::BuildBezier4, false},
        {{10028}, K::BuildBezier, false},
        {{10029}, K::BuildBox, false},
        {{10030, 10068, 10074, 10075, 10076, 10219, 10220}, K::BuildCircleOrArc, false},
        {{10062}, K::BuildSphere, false},
        {{10064}, K::BuildHemisphere, false},
        {{10065}, K::BuildCylinder, false},
        {{10067}, K::BuildCone, false},
        {{10069}, K::BuildPlane, false},
        {{10077, 10078}, K::BuildPolygon, false},
        {{10079}, K::BuildWall, false},
        {{10110, 10113}, K::BuildText, true},
        {{10114}, K::BuildAttribute, true},
        {{10120, 10121}, K::BuildDimension, false},
        {{10134}, K::BuildCircularCopies, false},
        {{10135}, K::BuildSpiralExtrusion, false},
        {{10136}, K::BuildCircularExtrusion, false},
        {{10151, 10152}, K::BuildExtrusion, false},
        {{10159, 10160, 10161}, K::BuildCopyArray, false},
        {{10167, 10168, 10194, 10341}, K::OnSelectCopy, false},
        {{10202}, K::BuildTangentCircle, false},
        {{10203, 10204}, K::BuildPerpendicular, false},
        {{10323}, K::BuildPerpendicularPlane, false},
        {{10328}, K::BuildParallel, false},
        {{10205}, K::MeshThroughCurves, false},
        {{10043, 10185}, K::MergeDrawingFile, true},
        {{10209}, K::PlacePictureEntity, false},
        {{57637}, K::Paste, true},
    };
    ExpectRowsAreTheTable(rows, GetPointDispatchTable(), FindPointDispatchRow,
                          [](const PointDispatchRow& found, const Row& row) {
                              EXPECT_EQ(found.kind, row.kind);
                              EXPECT_EQ(found.cursorPointWhenNone, row.cursorPointWhenNone);
                          });
    // Equals the number of ids listed, so no id can occur twice in the table.
    EXPECT_EQ(GetPointDispatchTable().size(), 49u);
    EXPECT_EQ(FindPointDispatchRow(1), nullptr);
}

TEST(DispatchTables, EveryCommandDispatchRow)
{
    // The ids of the command dispatch table; the program buttons 10001-10010 end 10123.
    std::set<uint16_t> listed = {
        10038, 10039, 10229, 10329, 10080, 10041, 10063, 10081, 10040, 10106, 10350, 10353, 10044,
        10045, 10046, 10047, 10084, 10085, 10048, 10049, 10052, 10053, 10082, 10083, 10089, 10090,
        10087, 10088, 10051, 10335, 10336, 10223, 10224, 10213, 10210, 10000, 10299, 10298, 10013,
        10014, 10020, 10295, 10296, 10297, 10208, 10317, 10343, 10344, 10348, 10316, 10331, 10355,
        10126, 10332, 10359, 10340, 10066, 10354, 10320, 10103, 10104, 10108, 10109, 10303, 10305,
        10306, 10307, 10308, 10309, 10310, 10311, 10312, 10313, 10324, 10325, 10326, 10327, 10302,
        10314, 10199, 10200, 10201, 10157, 10158, 10166, 10127, 10334, 10169, 10170, 10171, 10172,
        10173, 10174, 10175, 10176, 10177, 10192, 10193, 10195, 10196, 10198, 10155, 10156, 10188,
        10189, 10190, 10191, 10178, 10133, 57634, 57635, 10111, 10137, 10318, 10337, 10382, 10153,
        6152,  10338, 10339, 10371, 57643, 57644, 10123, 10124, 10362, 10363, 10367, 10370, 10373};
    // Ten consecutive ids that the list above leaves to this loop.
    for (uint16_t id = 10001; id <= 10010; ++id)
        listed.insert(id);
    std::set<uint16_t> table;
    // Asks the lookup about each of the 65,536 possible ids, so any unlisted id that finds a row
    // shows up. The counter is an int because a uint16_t would wrap from 0xFFFF to 0 and the loop
    // would not end.
    for (int id = 0; id <= 0xFFFF; ++id)
        if (FindCommandDispatchRow(uint16_t(id)))
            table.insert(uint16_t(id));
    EXPECT_EQ(table, listed);
    // Handlers that do their own work end these without a row.
    for (uint16_t id : {10015, 10016, 10018, 10019, 10330, 10037, 10042, 10105, 10125, 10225, 10226,
                        10227, 10228, 10349, 57664})
        EXPECT_EQ(FindCommandDispatchRow(id), nullptr) << id;

    // The set comparison proves only that rows exist. From here on, chosen ids are also checked
    // for the kind of worker they lead to.
    EXPECT_EQ(FindCommandDispatchRow(57643)->kind, CommandWorkerKind::Undo);
    EXPECT_EQ(FindCommandDispatchRow(57644)->kind, CommandWorkerKind::Redo);
    // The start point of a macro becomes its playback origin.
    EXPECT_EQ(FindCommandDispatchRow(10373)->kind, CommandWorkerKind::RunnerPoints);
    EXPECT_EQ(FindCommandDispatchRow(10370)->kind, CommandWorkerKind::RunnerPoints);
    EXPECT_EQ(FindCommandDispatchRow(10005)->kind, CommandWorkerKind::Macro);
    // Lines are built from points, so this id has its row in the point dispatch table and none
    // here.
    EXPECT_EQ(FindCommandDispatchRow(10025), nullptr);
}

TEST_F(PointSpecTest, StorageRowsReadThePaneTheOthersDoNot)
{
    // The commands whose pane values go back into the settings.
    const std::set<uint16_t> stored = {
        10229, 10329, 10193, 10155, 10156, 10202, 10323, 10204, 10077, 10078, 10062, 10064, 10065,
        10067, 10030, 10074, 10075, 10068, 10076, 10219, 10220, 10079, 10026, 10110, 10113, 10114,
        10120, 10121, 10136, 10135, 10134, 10151, 10152, 10159, 10160, 10161, 10017, 10171, 10172,
        10173, 10174, 10175, 10176, 10177, 10192, 10194, 10195, 10196, 10198, 10199, 10200, 10201,
        10205, 10178, 10302, 10305, 10314, 10317, 10343, 10324, 10325, 10326, 10327};
    const PointRecord line[2] = {P(0, 0), P(1, 0)};
    doc.AddEntityWithPoints(1, line, 2, {});
    doc.SetEntityFlags(0, 1);
    doc.UpdateMarkedList(0, 1); // the select-only panes are read only with marked entities
    // One pane serves all the ids, so whether it is read depends on the command alone. Each
    // reading raises hooks.panesStored.
    CountingPane pane(hooks);
    doc.commandPane = &pane;
    // Runs over all 401 ids of the range, so commands outside the stored set are shown to leave
    // the pane alone.
    for (int id = 10000; id <= 10400; ++id) {
        SCOPED_TRACE(id);
        // The counter runs on through the loop, so only its growth during this one call is
        // compared: 1 for a listed id, 0 for any other.
        const int before = hooks.panesStored;
        StoreCommandParameters(doc, uint16_t(id), nullptr, nullptr, SpecMost, nullptr);
        EXPECT_EQ(hooks.panesStored - before, stored.count(uint16_t(id)) ? 1 : 0);
    }
    // Without marked entities the select-only option goes off and the pane is not read.
    doc.UnmarkEntities(1);
    // Turned on first, so that the 0 at the end is the effect of the store.
    GetTarvApp().JoinSelectOnly = 1;
    const int before = hooks.panesStored;
    StoreCommandParameters(doc, 10302, nullptr, nullptr, SpecMost, nullptr);
    EXPECT_EQ(hooks.panesStored, before);
    EXPECT_EQ(GetTarvApp().JoinSelectOnly, 0);
    // The pane is a local that is destroyed before the fixture's teardown, so the document must
    // let go of it here.
    doc.commandPane = nullptr;
}

} // namespace
