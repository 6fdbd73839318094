// Rubber bands of joins, stretches, screen rectangles, drags, texts and the view position:
// XOR previews that vanish when drawn again and take the form their settings choose.
#include "EngineFixture.h"

#include <vector>

#include "commands/BuilderPreviews.h"
#include "commands/CommandPoints.h"
#include "commands/SelectionPreviews.h"
#include "commands/TextPanes.h"
#include "platform/RecordingDC.h"

namespace {

class CommandPreviewTest : public EngineTest {
protected:
    void TearDown() override
    {
        CTarvApp& app = GetTarvApp();
        app.Join2DRange = 1;
        app.Text2DText.clear();
        EngineTest::TearDown();
    }
    void Level(uint16_t id, const std::vector<PointRecord>& points)
    {
        Start(id, StartNoPane);
        for (const PointRecord& p : points)
            doc.AddLevelPoint(p);
    }
    std::vector<uint32_t> Pixels(int view) const { return Surface(view).pixels; }
};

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
    doc.placementFrame.size = P(20, 10, 5);
    doc.placementFrame.count = 1;
    doc.placementFrame.points[0] = P(0, 0);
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
        {"drag move", 10342, {}, P(10, 10), 1, ""},
        {"drag copy with a target", 10341, {P(0, 0)}, P(20, 10), 1, ""},
        {"merge", 10043, {}, P(-20, 10), 1, ""},
        {"view position", 10301, {P(-30, -20)}, P(30, 25), 1, ""},
        {"text", 10110, {}, P(-40, 0), 1, "Abc"},
        {"attribute", 10114, {}, P(-40, 0), 1, "Abc"},
        {"3-D text", 10113, {}, P(-40, 0), 1, "Abc"},
    };
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.name);
        GetTarvApp().Join2DRange = int16_t(c.join2DRange);
        GetTarvApp().Text2DText = c.text;
        Level(c.id, c.entered);
        const auto before0 = Pixels(0), before1 = Pixels(1);
        DrawRubberBand(c.id, c.cursor, -1, views[0]);
        EXPECT_NE(Pixels(0), before0); // something is drawn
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
        RecordingDC preview(kWidth, kHeight), expected(kWidth, kHeight);
        DrawCommandPreview(preview, views[0], 10195, &points[1], 0);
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
    DrawRubberBand(10110, PointRecord{0, 0, 0, 1}, -1, views[0]);
    EXPECT_EQ(Pixels(0), before);
    EndCommand(0, EndDropLevel, 0, doc);
    Level(10121, {PointRecord{0, 0, 0, 1}});
    RecordingDC preview(kWidth, kHeight);
    const PointRecord cursor{20, 0, 0, 1};
    DrawCommandPreview(preview, views[0], 10121, &cursor, 0);
    EXPECT_TRUE(preview.GetLog().empty());
}

// Each keystroke in the text pane erases the preview, takes the new text and draws it again.
TEST_F(CommandPreviewTest, TypingInTheTextPaneMovesTheRubberBand)
{
    GetTarvApp().Text2DText = "A";
    Start(10110, StartCompletesRunning);
    auto* pane = dynamic_cast<CTextPane*>(doc.commandPane);
    ASSERT_NE(pane, nullptr);
    views[0].cursorPoint = PointRecord{-40, 0, 0, 1};
    const auto clean = Pixels(0);
    DrawRubberBand(10110, views[0].cursorPoint, -1, views[0]);
    const auto withA = Pixels(0);
    ASSERT_NE(withA, clean);
    pane->Controls()[6114].text = "AWWW";
    pane->OnControlNotify(6114, ControlNotify::Changed);
    EXPECT_EQ(GetTarvApp().Text2DText, "AWWW");
    const auto withMore = Pixels(0);
    EXPECT_NE(withMore, withA);
    EXPECT_NE(withMore, clean);
    DrawRubberBand(10110, views[0].cursorPoint, -1, views[0]);
    EXPECT_EQ(Pixels(0), clean);
}

} // namespace
