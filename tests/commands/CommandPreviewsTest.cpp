// Rubber bands of joins, stretches, screen rectangles, drags, texts and the view position:
// XOR previews that vanish when drawn again and take the form their settings choose.
#include "EngineFixture.h"

#include <vector>

#include "commands/BuilderPreviews.h"
#include "commands/CommandPoints.h"
#include "commands/SelectionPreviews.h"
#include "commands/TextPanes.h"
#include "modelling/Selection.h"
#include "platform/RecordingDC.h"

namespace {

// Runs preview commands and compares what they draw, either as pixel snapshots of the view
// surfaces or as the call log of a RecordingDC. Level starts a command without its pane and puts
// the entered points straight into the document; the cursor point then goes to DrawRubberBand or
// DrawCommandPreview. The pixel tests rest on XOR drawing: a second identical call must bring back
// the snapshot taken before the first. Previews also read the application settings, which outlive
// a test, so TearDown puts them back. Loops end the running command before the next case starts.
class CommandPreviewTest : public EngineTest {
protected:
    void TearDown() override
    {
        CTarvApp& app = GetTarvApp();
        app.Join2DRange = 1;
        app.Text2DText.clear();
        app.CircTangentRadius = 160.0;
        app.VPlaneWidth = 400.0;
        app.Perp2Length = 400.0;
        EngineTest::TearDown();
    }
    void Level(uint16_t id, const std::vector<PointRecord>& points)
    {
        Start(id, StartNoPane);
        for (const PointRecord& p : points)
            doc.AddLevelPoint(p);
    }
    // Returns a copy, so a snapshot keeps its pixels while later calls draw on the same surface.
    std::vector<uint32_t> Pixels(int view) const { return Surface(view).pixels; }
};

// One row of the table: the points already entered, the moving cursor, and the two application
// settings to put in place before the command starts.
struct PreviewCase {
    const char* name;
    uint16_t id;
    std::vector<PointRecord> entered;
    PointRecord cursor;
    int join2DRange;
    const char* text;
};

TEST_F(CommandPreviewTest, EachPreviewDrawnTwiceLeavesTheViewsUnchanged)
{
    auto P = [](double x, double y, double z = 0.0) { return PointRecord{x, y, z, 1.0}; };
    // The frame, its point and the picture size are set once for the whole table, because a row
    // carries only points and two settings.
    doc.placementFrame.size = P(20, 10, 5);
    doc.placementFrame.count = 1;
    doc.placementFrame.points[0] = P(0, 0);
    views[0].pictureSize = DCSize{40, 30};
    const PreviewCase cases[] = {
        {"join as a box", 10195, {P(-30, -20, 0)}, P(30, 25, 10), 0, ""},
        {"join as a rectangle", 10195, {P(-30, -20)}, P(30, 25), 1, ""},
        {"stretch", 10196, {P(-30, -20), P(30, 25)}, P(40, 40), 1, ""},
        {"section delete", 10198, {P(-30, -20)}, P(30, 25), 0, ""},
        {"zoom window", 10080, {P(-30, -20)}, P(30, 25), 1, ""},
        {"save bitmap", 10208, {P(-30, -20)}, P(30, 25), 1, ""},
        {"hidden-line section", 10295, {P(-30, -20)}, P(30, 25), 1, ""},
        {"shaded section", 10297, {P(-30, -20)}, P(30, 25), 1, ""},
        {"load bitmap", 10209, {P(-30, -20)}, P(30, 25), 1, ""},
        {"bitmap at the cursor", 10209, {}, P(-30, -20), 1, ""},
        {"drag move", 10342, {}, P(10, 10), 1, ""},
        {"drag copy with a target", 10341, {P(0, 0)}, P(20, 10), 1, ""},
        {"merge", 10043, {}, P(-20, 10), 1, ""},
        {"view position", 10301, {P(-30, -20)}, P(30, 25), 1, ""},
        {"text", 10110, {}, P(-40, 0), 1, "Abc"},
        {"attribute", 10114, {}, P(-40, 0), 1, "Abc"},
        {"3-D text", 10113, {}, P(-40, 0), 1, "Abc"},
        {"linear dimension", 10120, {P(-40, -20), P(40, -20)}, P(0, 10), 1, ""},
        {"angular dimension", 10121, {P(0, 0), P(40, 0)}, P(0, 40), 1, ""},
        {"point move of a dimension", 10337, {P(0, 30)}, P(13, 50), 1, ""},
    };
    // The dimension PointMove finds: 100 long, its line 30 above the measured points.
    const PointRecord dimension[12] = {P(0, 0),    P(100, 0),  P(0, 16),  P(0, 38),
                                       P(100, 16), P(100, 38), P(30, 30), P(0, 30),
                                       P(70, 30),  P(100, 30), P(50, 22), P(50, 38)};
    EntityRecord record;
    record.type = 75;
    // Added before the loop, so it is in the document for every row. The point move row enters (0,
    // 30), which is the eighth point of this array, and moves the cursor to (13, 50).
    ASSERT_EQ(doc.AddEntityRecord(record, "dim", dimension, 12, 0), 1);
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.name);
        GetTarvApp().Join2DRange = int16_t(c.join2DRange);
        GetTarvApp().Text2DText = c.text;
        Level(c.id, c.entered);
        // Taken after the command has started and its points are in, so only the rubber band can
        // account for a difference.
        const auto before0 = Pixels(0), before1 = Pixels(1);
        DrawRubberBand(c.id, c.cursor, -1, views[0]);
        // Without this check a preview that draws nothing would pass the two comparisons below.
        EXPECT_NE(Pixels(0), before0); // something is drawn
        // The arguments must equal those of the first call: XOR removes only the pixels it set, so
        // another cursor would leave both shapes behind.
        DrawRubberBand(c.id, c.cursor, -1, views[0]);
        EXPECT_EQ(Pixels(0), before0);
        // Only the first view is passed in, but a mark left in the second one would also be a
        // fault of the preview.
        EXPECT_EQ(Pixels(1), before1);
        EndCommand(0, EndDropLevel, 0, doc);
    }
}

// The constructions on picked lines show what they would add, and drawing it again takes it
// off; with nothing to pick they draw nothing.
TEST_F(CommandPreviewTest, ConstructionsShowTheirResultAndVanishWhenDrawnAgain)
{
    auto P = [](double x, double y, double z = 0.0) { return PointRecord{x, y, z, 1.0}; };
    CTarvApp& app = GetTarvApp();
    app.CircTangentRadius = 10.0;
    app.VPlaneWidth = 20.0;
    app.Perp2Length = 20.0;
    struct Case {
        const char* name;
        uint16_t id;
        std::vector<PointRecord> entered;
        PointRecord cursor;
    };
    const Case cases[] = {
        {"tangent circle", 10202, {P(10, -20)}, P(-30, 10)},
        {"perpendicular to a line", 10203, {P(0, 20)}, P(10, -20)},
        {"perpendicular from a line", 10204, {P(10, -20)}, P(10, 0)},
        {"perpendicular plane", 10323, {P(10, -20)}, P(20, -20)},
        {"parallel", 10328, {P(10, -20)}, P(0, 10)},
    };
    // First pass, with no entity in the document: one call is enough, since nothing may appear
    // that a second call would have to remove.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level(c.id, c.entered);
        const auto empty = Pixels(0);
        DrawRubberBand(c.id, c.cursor, -1, views[0]);
        EXPECT_EQ(Pixels(0), empty); // no line to pick yet
        EndCommand(0, EndDropLevel, 0, doc);
    }
    EntityRecord line;
    line.type = 1;
    // A horizontal line at y = -20 and a vertical one at x = -30. The tangent circle needs both:
    // its entered point (10, -20) lies on the first, its cursor (-30, 10) on the second. The
    // parallel row enters a point on the horizontal line and has its cursor 30 above it.
    const PointRecord across[2] = {P(-40, -20), P(40, -20)};
    const PointRecord up[2] = {P(-30, -30), P(-30, 30)};
    ASSERT_EQ(doc.AddEntityRecord(line, "", across, 2, 0), 1);
    ASSERT_EQ(doc.AddEntityRecord(line, "", up, 2, 0), 1);
    // The same rows again; the two lines are the only new thing, so they must be what makes the
    // previews appear.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level(c.id, c.entered);
        const auto before0 = Pixels(0), before1 = Pixels(1);
        DrawRubberBand(c.id, c.cursor, -1, views[0]);
        EXPECT_NE(Pixels(0), before0);
        DrawRubberBand(c.id, c.cursor, -1, views[0]);
        EXPECT_EQ(Pixels(0), before0);
        EXPECT_EQ(Pixels(1), before1);
        EndCommand(0, EndDropLevel, 0, doc);
    }
}

TEST_F(CommandPreviewTest, JoinTakesTheFormItsRangeSettingChooses)
{
    PointRecord points[2] = {{-30, -20, 0, 1}, {30, 25, 10, 1}};
    for (int16_t range : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(range);
        GetTarvApp().Join2DRange = range;
        Level(10195, {points[0]});
        // Two recorders of equal size, new for each setting, so the logs hold one drawing each and
        // can be compared whole.
        RecordingDC preview(kWidth, kHeight), expected(kWidth, kHeight);
        DrawCommandPreview(preview, views[0], 10195, &points[1], 0);
        // The expected drawing gets its own array with the entered point first and the cursor
        // second, the order in which the command sees them.
        PointRecord copy[2] = {points[0], points[1]};
        if (range == 0)
            DrawBoxPreview(expected, views[0], copy, 2);
        else
            DrawScreenRectanglePreview(expected, views[0], copy, 2);
        EXPECT_EQ(preview.GetLog(), expected.GetLog());
        EndCommand(0, EndDropLevel, 0, doc);
    }
}

TEST_F(CommandPreviewTest, EmptyTextAndDimAngleWithTwoPointsDrawNothing)
{
    GetTarvApp().Text2DText.clear();
    Level(10110, {});
    const auto before = Pixels(0);
    // One call only: a second would erase a wrongly drawn preview and hide it.
    DrawRubberBand(10110, PointRecord{0, 0, 0, 1}, -1, views[0]);
    EXPECT_EQ(Pixels(0), before);
    EndCommand(0, EndDropLevel, 0, doc);
    // One entered point plus the cursor makes two, one short of the angular dimension row above,
    // which enters two and draws with the cursor as third.
    Level(10121, {PointRecord{0, 0, 0, 1}});
    RecordingDC preview(kWidth, kHeight);
    const PointRecord cursor{20, 0, 0, 1};
    DrawCommandPreview(preview, views[0], 10121, &cursor, 0);
    EXPECT_TRUE(preview.GetLog().empty());
}

TEST_F(CommandPreviewTest, PointMoveDrawsNothingWhenALineIsNearest)
{
    const PointRecord line[2] = {{-50, 0, 0, 1}, {50, 0, 0, 1}};
    doc.AddEntityWithPoints(1, line, 2, {});
    // The entered point is 1 above the line, the only entity here, so the search finds a line and
    // no dimension to reshape.
    Level(10337, {PointRecord{0, 1, 0, 1}});
    RecordingDC preview(kWidth, kHeight);
    const PointRecord cursor{20, 20, 0, 1};
    DrawCommandPreview(preview, views[0], 10337, &cursor, 0);
    EXPECT_TRUE(preview.GetLog().empty());
}

// The handle a press hit drags the picture's rectangle with the cursor.
TEST_F(CommandPreviewTest, PictureHandlePreviewFollowsTheHitHandle)
{
    const PointRecord corners[4] = {{20, 20, 0, 1}, {60, 20, 0, 1}, {60, 50, 0, 1}, {20, 50, 0, 1}};
    doc.AddEntityWithPoints(90, corners, 4, {});
    // Entity 0 is flagged and then put on the marked list before the press, so that the picture is
    // marked when its handles are tested.
    doc.SetEntityFlags(0, 1);
    doc.UpdateMarkedList(0, 1);
    const PointRecord reference{-100, -100, 0, 1};
    doc.SetReferencePoints(&reference, 1);
    // The press comes before the command starts, because the preview depends on the handle it hit.
    // Here that is the corner (60, 50), and the cursor at (70, 55) pulls it by 10 and 5.
    ASSERT_EQ(StartDragAtPoint(doc, corners[2], 0), 1);
    Level(10382, {});
    const auto before = Pixels(0);
    const PointRecord cursor{70, 55, 0, 1};
    DrawRubberBand(10382, cursor, -1, views[0]);
    EXPECT_NE(Pixels(0), before);
    DrawRubberBand(10382, cursor, -1, views[0]);
    EXPECT_EQ(Pixels(0), before);
}

// Each keystroke in the text pane erases the preview, takes the new text and draws it again.
TEST_F(CommandPreviewTest, TypingInTheTextPaneMovesTheRubberBand)
{
    GetTarvApp().Text2DText = "A";
    // Started directly and not through Level, which suppresses the pane this test types into.
    Start(10110, StartCompletesRunning);
    auto* pane = dynamic_cast<CTextPane*>(doc.commandPane);
    ASSERT_NE(pane, nullptr);
    doc.AddLevelPointEx(PointRecord{-40, 0, 0, 1}, 0);
    // No mouse moves here, so the view's cursor position is set by hand; the same position serves
    // the first and the last drawing.
    views[0].cursorPoint = PointRecord{40, 0, 0, 1};
    const auto clean = Pixels(0);
    DrawRubberBand(10110, views[0].cursorPoint, 0, views[0]);
    const auto withA = Pixels(0);
    ASSERT_NE(withA, clean);
    // The control must hold the new text before the notification, which is what makes the pane
    // read it.
    pane->Controls()[6114].text = "AWWW";
    pane->OnControlNotify(6114, ControlNotify::Changed);
    EXPECT_EQ(GetTarvApp().Text2DText, "AWWW");
    const auto withMore = Pixels(0);
    // Different from "A" shows that the new text was drawn; different from the clean view shows
    // that the preview was not just erased.
    EXPECT_NE(withMore, withA);
    EXPECT_NE(withMore, clean);
    // The next mouse move takes off what the keystroke drew.
    DrawRubberBand(10110, views[0].cursorPoint, 0, views[0]);
    // Clean pixels prove that only "AWWW" was on the surface. Had "A" not been erased at the
    // keystroke, its pixels would remain now.
    EXPECT_EQ(Pixels(0), clean);
}

} // namespace
