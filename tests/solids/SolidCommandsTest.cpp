// The Boolean, interference and drill commands driven through the command engine, and Undo.
#include <set>

#include "SolidFixture.h"
#include "commands/EngineFixture.h"
#include "commands/Dispatch.h"

// The kit's builders and the engine's commands work on one drawing: Doc() returns the document of
// the engine fixture.
class SolidCommandTest : public EngineTest, public SolidKit {
protected:
    CTarvDoc& Doc() override { return doc; }

    // The drawing so far is booked as an earlier command's, so that Undo keeps it.
    void Run(uint16_t id, std::initializer_list<PointRecord> clicks)
    {
        BookPointCommandStep(doc, 0);
        Start(id, 8);
        for (const PointRecord& p : clicks)
            Click(p);
    }

    FakeMessageSink messages;
};

TEST_F(SolidCommandTest, AddByTwoClicksJoinsUnderTheSecondSolidAndUndoBringsBothBack)
{
    AddBox(0, 0, 0, 10, 10, 10, 1);
    AddBox(5, 2, 2, 15, 8, 8, 2);
    // The Undone picture leaves solid numbers out and notes only whether an entity is in a solid,
    // because Undo may bring a solid back under another free number.
    const auto before = DrawingPicture(doc, PictureKind::Undone);
    // The first click is on the top of solid 2 at x = 14.5, beyond the end of solid 1 at x = 10;
    // the second is on the top of solid 1, short of where solid 2 begins at x = 5.
    Run(10103, {P(14.5, 5, 8), P(0.5, 5, 10)});
    EXPECT_EQ(CountSolid(2), 0);
    // 1000 + 360 - 180: the overlap is 5 * 6 * 6 and counts once.
    EXPECT_NEAR(ClosedVolume(1), 1180, 1e-6);
    EXPECT_TRUE(NoTemporaries());
    EXPECT_EQ(UndoLastCommand(doc), 1);
    EXPECT_EQ(DrawingPicture(doc, PictureKind::Undone), before);
}

TEST_F(SolidCommandTest, SubtractRemovesTheFirstPickFromTheSecond)
{
    AddBox(0, 0, 0, 10, 10, 10, 1);
    AddBox(5, 2, 2, 15, 8, 8, 2);
    Run(10104, {P(14.5, 5, 8), P(0.5, 5, 10)});
    EXPECT_EQ(CountSolid(2), 0);
    // Only the overlap of 180 goes from solid 1: 1000 - 180 = 820.
    EXPECT_NEAR(ClosedVolume(1), 820, 1e-6);
}

TEST_F(SolidCommandTest, PicksThatDoNotGiveTwoSolidsChangeNothing)
{
    struct Case {
        const char* name;
        int solidB; // the number the tool's faces carry (0: no solid)
        PointRecord first, second;
    };
    const Case cases[] = {
        {"one solid twice", 2, P(0.5, 5, 10), P(1, 5, 10)},
        {"solid 0", 0, P(14.5, 5, 8), P(0.5, 5, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.ResetDrawing();
        AddBox(0, 0, 0, 10, 10, 10, 1);
        AddBox(5, 2, 2, 15, 8, 8, 2);
        // Entities 0 to 5 are the first box; 6 to 11, the second, lose their number here and
        // become loose faces.
        if (c.solidB == 0)
            for (int32_t e = 6; e < 12; ++e)
                doc.SetEntitySolid(e, 0);
        const auto before = DrawingPicture(doc, PictureKind::Undone);
        Run(10103, {c.first, c.second});
        EXPECT_EQ(DrawingPicture(doc, PictureKind::Undone), before);
    }
    // A miss: nothing but a line to pick.
    doc.ResetDrawing();
    PointRecord line[2] = {P(0, 0), P(10, 10)};
    doc.AddEntityWithPoints(1, line, 2, "");
    const auto before = DrawingPicture(doc, PictureKind::Undone);
    // Both clicks are exactly on the line, yet with no face to pick the command changes nothing
    // and shows no message.
    Run(10104, {P(1, 1), P(9, 9)});
    EXPECT_EQ(DrawingPicture(doc, PictureKind::Undone), before);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(SolidCommandTest, InterferenceReportsTouchAndApartWithoutChangingTheDrawing)
{
    struct Case {
        const char* name;
        double b[6];
        const char* text;
    };
    // Touching at one corner already counts as interference. In the third case the corner (12, 12,
    // 10) lies in the plane of the first box's top, but outside its 10 by 10 outline.
    const Case cases[] = {
        {"shared vertex", {10, 10, 10, 20, 20, 20}, "Interference."},
        {"crossing", {5, 5, 5, 15, 15, 15}, "Interference."},
        {"vertex on a face's plane outside it", {12, 12, 10, 20, 20, 20}, "No interference."},
        {"apart", {30, 0, 0, 40, 10, 10}, "No interference."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.ResetDrawing();
        messages.Clear();
        AddBox(0, 0, 0, 10, 10, 10, 1);
        AddBox(c.b[0], c.b[1], c.b[2], c.b[3], c.b[4], c.b[5], 2);
        const auto before = DrawingPicture(doc, PictureKind::Undone);
        CTarvSolid worker(doc);
        ASSERT_EQ(worker.BooleanCommand(10109, P(c.b[3] - 0.5, (c.b[1] + c.b[4]) / 2, c.b[5]),
                                        P(0.5, 5, 10), 0),
                  1);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].title, "Tarvendix");
        EXPECT_EQ(messages.Messages()[0].text, c.text);
        EXPECT_EQ(DrawingPicture(doc, PictureKind::Undone), before);
    }
}

TEST_F(SolidCommandTest, DrillThroughAMarkedPlaneLeavesAHoleMarkedWithoutASolid)
{
    AddFace({{0, 0, 5}, {20, 0, 5}, {20, 20, 5}, {0, 20, 5}}, 0);
    doc.SetEntityFlags(0, 1);
    // The flag was set directly on the entity, so the marked list is rebuilt before the command
    // runs.
    doc.RebuildMarkedList();
    AddBox(8, 8, 0, 12, 12, 10, 2);
    const auto before = DrawingPicture(doc, PictureKind::Undone);
    Run(10303, {P(11.5, 10, 10)});
    EXPECT_EQ(CountSolid(2), 0);
    double area = 0;
    int faces = 0;
    for (int32_t e = 0; e < doc.GetEntityCount(); ++e) {
        ASSERT_EQ(doc.GetEntitySolid(e), 0);
        ASSERT_EQ(doc.GetEntityType(e), 31);
        EXPECT_EQ(doc.GetEntityFlags(e) & 1, 1);
        ++faces;
        std::vector<PointRecord> pts;
        int n = 0;
        doc.GetEntityPointList(e, pts, n);
        double a = 0;
        // The last point repeats the first, so n - 1 edges close the outline. The faces lie in z =
        // 5, so x and y are enough.
        for (int i = 0; i + 1 < n; ++i)
            a += pts[size_t(i)].x * pts[size_t(i + 1)].y - pts[size_t(i + 1)].x * pts[size_t(i)].y;
        area += std::fabs(a) / 2;
    }
    // The ring round the opening is expected in two faces at least; together they hold 20 * 20
    // less 4 * 4 = 384.
    EXPECT_GE(faces, 2);
    EXPECT_NEAR(area, 400 - 16, 1e-6);
    EXPECT_TRUE(NoTemporaries());
    EXPECT_EQ(UndoLastCommand(doc), 1);
    EXPECT_EQ(DrawingPicture(doc, PictureKind::Undone), before);
}

TEST_F(SolidCommandTest, DrillPastTheMarkedEntitiesDeletesTheTool)
{
    AddFace({{0, 0, 5}, {20, 0, 5}, {20, 20, 5}, {0, 20, 5}}, 7);
    doc.UseSolidId(7);
    doc.SetEntityFlags(0, 1);
    doc.RebuildMarkedList();
    AddBox(30, 8, 0, 34, 12, 10, 2);
    const auto before = DrawingPicture(doc, PictureKind::Undone);
    Run(10303, {P(33.5, 10, 10)});
    ASSERT_EQ(doc.GetEntityCount(), 1);
    // The tool stands 10 units beside the face and cuts nothing, but the face still loses its
    // number 7 and keeps its mark; Undo has to put both solids back.
    EXPECT_EQ(doc.GetEntitySolid(0), 0);
    EXPECT_EQ(doc.GetEntityFlags(0) & 1, 1);
    EXPECT_EQ(UndoLastCommand(doc), 1);
    EXPECT_EQ(DrawingPicture(doc, PictureKind::Undone), before);
}

// A line nearer the click than any face: the command picks faces, and so does the undo copy.
TEST_F(SolidCommandTest, UndoWithALineNearerThePickRestoresBothSolids)
{
    AddBox(0, 0, 0, 10, 10, 10, 1);
    AddBox(5, 2, 2, 15, 8, 8, 2);
    // The line lies in the plane of the tool's top, only 0.1 from the first click at x = 14.1.
    PointRecord line[2] = {P(14, -5, 8), P(14, 20, 8)};
    doc.AddEntityWithPoints(1, line, 2, "");
    const auto before = DrawingPicture(doc, PictureKind::Undone);
    Run(10104, {P(14.1, 5, 8), P(0.5, 5, 10)});
    EXPECT_EQ(CountSolid(2), 0);
    EXPECT_EQ(UndoLastCommand(doc), 1);
    EXPECT_EQ(DrawingPicture(doc, PictureKind::Undone), before);
}

TEST_F(SolidCommandTest, TheFiveCommandsAreGreyWithoutSolids)
{
    for (uint16_t id : {10103, 10104, 10108, 10109, 10303}) {
        CCmdUI ui;
        ui.id = id;
        ASSERT_TRUE(doc.OnUpdateCmdMsg(ui));
        EXPECT_FALSE(ui.enabled) << id;
    }
    // One box is enough to enable all five, even those that need two solids.
    AddBox(0, 0, 0, 10, 10, 10, 1);
    for (uint16_t id : {10103, 10104, 10108, 10109, 10303}) {
        CCmdUI ui;
        ui.id = id;
        ASSERT_TRUE(doc.OnUpdateCmdMsg(ui));
        EXPECT_TRUE(ui.enabled) << id;
    }
}
