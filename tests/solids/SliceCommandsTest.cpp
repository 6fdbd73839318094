// Slice, the face cuts, Cutoff, Volume and SurfSurf driven by clicks, and Undo after each.
#include <set>

#include "SolidFixture.h"
#include "commands/CommandDialogs.h"
#include "commands/Dispatch.h"
#include "commands/EngineFixture.h"
#include "doc/CTarvApp.h"

namespace {

// Joins the click-driven command fixture to the solid builders. Doc() hands the builders the same
// document the commands work on, so a box added here is what the clicks then hit.
class SliceCommandTest : public EngineTest, public SolidKit {
protected:
    CTarvDoc& Doc() override { return doc; }

    // Plays one command from start to finish: books the step, starts the command, then feeds the
    // clicks in order. With end set, the command is also told to execute, which the three-click
    // slice uses because it can still take a fourth point for the side.
    void Run(uint16_t id, std::initializer_list<PointRecord> clicks, bool end = false)
    {
        BookPointCommandStep(doc, 0);
        Start(id, 8);
        for (const PointRecord& p : clicks)
            Click(p);
        if (end)
            EndCommand(id, EndExecute, 0, doc);
    }

    FakeMessageSink messages;
};

} // namespace

TEST_F(SliceCommandTest, SliceByThreeClicksKeepsTheUpperHalfAndUndoBringsTheBoxBack)
{
    AddBox(0, 0, 0, 10, 10, 10, 1);
    const auto before = DrawingPicture(doc, PictureKind::Undone);
    Run(10305, {P(0, 0, 5), P(10, 0, 5), P(10, 10, 5)}, true);
    // The plane z = 5 halves the 10 x 10 x 10 box: 10 * 10 * 5 = 500.
    EXPECT_NEAR(ClosedVolume(1), 500, 1e-6);
    EXPECT_EQ(UndoLastCommand(doc), 1);
    EXPECT_EQ(DrawingPicture(doc, PictureKind::Undone), before);
}

TEST_F(SliceCommandTest, EachCommandIsTakenBackByUndo)
{
    struct Case {
        const char* name;
        uint16_t id;
        std::vector<PointRecord> clicks;
    };
    const Case cases[] = {
        {"slice with a side point", 10305, {P(0, 0, 5), P(10, 0, 5), P(10, 10, 5), P(5, 5, 9)}},
        {"cut-off", 10312, {P(5, -5, -5), P(15, 15, 15)}},
        {"cut-off and delete", 10313, {P(5, -5, -5), P(15, 15, 15)}},
        {"plane cut", 10310, {P(5, -3, 20), P(20.2, 5, 20)}},
        {"surfaces", 10309, {P(5, -5, 1), P(0, 5, 10)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the document, so that each case starts from the same box, loose face and line
        // rather than from the previous case's result.
        doc.SetEntityCount(0);
        doc.SetPointCount(0);
        AddBox(0, 0, 0, 10, 10, 10, 1);
        AddFace({{20, 0, 20}, {30, 0, 20}, {30, 10, 20}, {20, 10, 20}}, 0);
        const PointRecord line[2] = {P(25, -5, 20), P(25, 15, 20)};
        ASSERT_EQ(doc.AddEntityWithPoints(1, line, 2, ""), 1);
        if (c.id == 10309) // a face across the box
            AddFace({{5, -5, -5}, {5, 15, -5}, {5, 15, 15}, {5, -5, 15}}, 0);
        const auto before = DrawingPicture(doc, PictureKind::Undone);
        BookPointCommandStep(doc, 0);
        Start(c.id, 8);
        for (const PointRecord& p : c.clicks)
            Click(p);
        // Only the slice may need ending. If its fourth click has already changed the picture, it
        // has run and is not ended again.
        if (c.id == 10305 && DrawingPicture(doc, PictureKind::Undone) == before)
            EndCommand(c.id, EndExecute, 0, doc);
        // A command that did nothing would leave the picture equal to the one before, and the
        // comparison after Undo would then prove nothing.
        EXPECT_NE(DrawingPicture(doc, PictureKind::Undone), before);
        EXPECT_EQ(UndoLastCommand(doc), 1);
        EXPECT_EQ(DrawingPicture(doc, PictureKind::Undone), before);
    }
}

TEST_F(SliceCommandTest, VolumeByAClickOnACubeShowsTheDialog)
{
    AreaVolumeDialogs dialogs;
    SetCommandDialogPort(&dialogs);
    doc.SetUnitsFactor(1.0);
    AddBox(0, 0, 0, 1, 1, 1, 1);
    Run(10308, {P(0.5, 0, 1)});
    // The port points at a local object, so it is cleared before that object goes out of scope.
    SetCommandDialogPort(nullptr);
    EXPECT_EQ(dialogs.runs, 1);
    // A unit cube with a units factor of 1: volume 1, and six sides of area 1 make 6, both shown
    // with three decimals.
    EXPECT_EQ(dialogs.volume, "1.000");
    EXPECT_EQ(dialogs.area, "6.000");
}

TEST_F(SliceCommandTest, AFilletByTwoClicksIsTakenBackByUndo)
{
    GetTarvApp().FilletRadius = 2;
    const PointRecord a[2] = {P(-2, 0), P(10, 0)}, b[2] = {P(0, -2), P(0, 10)};
    ASSERT_EQ(doc.AddEntityWithPoints(1, a, 2, ""), 1);
    ASSERT_EQ(doc.AddEntityWithPoints(1, b, 2, ""), 1);
    const auto before = DrawingPicture(doc, PictureKind::Undone);
    Run(10325, {P(8, 0), P(0, 8)});
    // The two lines remain and the fillet adds one entity.
    EXPECT_EQ(doc.GetEntityCount(), 3);
    EXPECT_EQ(UndoLastCommand(doc), 1);
    EXPECT_EQ(DrawingPicture(doc, PictureKind::Undone), before);
    // The radius belongs to the application, not to this test's document, so it is set again for
    // whatever runs next.
    GetTarvApp().FilletRadius = 24;
}

TEST_F(SliceCommandTest, UndoAfterAPlanesCornerBringsThePlaneBackOnce)
{
    GetTarvApp().ChamferDepth = 2;
    const PointRecord square[5] = {P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)};
    ASSERT_EQ(doc.AddEntityWithPoints(31, square, 5, ""), 1);
    const auto before = DrawingPicture(doc, PictureKind::Undone);
    Run(10324, {P(10, 5), P(5, 10)});
    // The cut plane takes the place of the square; a second entity here would mean both were kept.
    ASSERT_EQ(doc.GetEntityCount(), 1);
    // The clicked sides x = 10 and y = 10 meet at (10, 10). That corner gives way to two points,
    // so four corners become five, and the repeated first point makes six.
    EXPECT_EQ(doc.GetEntityPointCount(0), 6);
    EXPECT_EQ(UndoLastCommand(doc), 1);
    EXPECT_EQ(DrawingPicture(doc, PictureKind::Undone), before);
    GetTarvApp().ChamferDepth = 24;
}
