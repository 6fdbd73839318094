// Text layout, glyph outline polylines, the tiny-text box and texts created as lines.
#include "display/CTvText.h"
#include "doc/AppSeams.h"

#include "display/FontSuffix.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "ParallelView.h"
#include "platform/FontService.h"
#include "platform/FreeTypeTextRenderer.h"
#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

const std::string kPinnedFont = std::string(TARV_TEST_DATA) + "/fonts/LiberationSans-Regular.ttf";

// Collects the world polylines the text draws.
class CollectingSeams : public TextSeams {
public:
    void DrawPolyline(DeviceContext&, CTarvView&, const PointRecord* points, int count) override
    {
        polylines.emplace_back(points, points + count);
    }
    std::vector<std::vector<PointRecord>> polylines;
};

class TextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetFontService().RegisterFontFile("Arial", kPinnedFont);
        CTarvApp& app = GetTarvApp();
        savedFont = app.TextFont();
        savedHeight = app.Text2DSize;
        savedAngle = app.Text2DAngle;
        savedType = app.Text2DType;
        app.TextFont().faceName = "Arial";
        app.SetFontStyle(0);
        app.TextFont().pitchAndFamily = 34;
        app.Text2DSize = 10.0;
        app.Text2DAngle = 0.0;
        app.Text2DType = 0;
        SetTextSeams(&seams);
        view.scale = 1.0;
    }
    void TearDown() override
    {
        SetTextSeams(nullptr);
        CTarvApp& app = GetTarvApp();
        app.TextFont() = savedFont;
        app.Text2DSize = savedHeight;
        app.Text2DAngle = savedAngle;
        app.Text2DType = savedType;
        GetFontService().ClearRegisteredFonts();
    }
    EntityRecord TextRecord(int alignment)
    {
        EntityRecord r;
        r.type = 3;
        r.color = 0x02000000;
        r.arrowStyle = static_cast<int8_t>(alignment);
        return r;
    }
    LogFont savedFont;
    double savedHeight = 0, savedAngle = 0;
    int16_t savedType = 0;
    CollectingSeams seams;
    CTarvView view;
};

void ExpectPoint(const PointRecord& p, double x, double y, double z, const char* what)
{
    EXPECT_NEAR(p.x, x, 1e-9) << what;
    EXPECT_NEAR(p.y, y, 1e-9) << what;
    EXPECT_NEAR(p.z, z, 1e-9) << what;
}

TEST_F(TextTest, DefaultDescriptionAndFontFromIt)
{
    CTvText text(nullptr, nullptr, "Hi", nullptr);
    ASSERT_EQ(text.CreateTextFont(CTvText::kFontHeight), 1);
    EXPECT_EQ(text.GetLogFont().weight, 400);
    EXPECT_EQ(text.GetLogFont().pitchAndFamily, 34);
    EXPECT_EQ(text.GetFaceName(), "Arial");
    text.AppendTextAttributes();
    EXPECT_EQ(text.GetFullText(), "Hi\x14" "4000000034Arial");

    CTvText stored(nullptr, nullptr, "Yo\x14" "7001000034Arial\x14" "1 12.00 0.50 90.00", nullptr);
    ASSERT_EQ(stored.CreateTextFont(CTvText::kFontHeight), 1);
    EXPECT_EQ(stored.GetDrawText(), "Yo");
    EXPECT_TRUE(stored.IsBold());
    EXPECT_TRUE(stored.IsItalic());
    EXPECT_EQ(stored.GetDeviceText(), 1);
    EXPECT_DOUBLE_EQ(stored.GetHeight(), 12.0);
    EXPECT_DOUBLE_EQ(stored.GetWidthScale(), 0.5);
    EXPECT_NEAR(stored.GetAngle(), 3.1415926535898 / 2, 1e-12);
}

// Without a device context every character measures 20 by 20: "ab" is 40 wide.
TEST_F(TextTest, BoxLayoutForAlignmentsWithTwoPoints)
{
    struct Case {
        int alignment;
        double startX;
    } cases[] = {{0, 0.0}, {1, -50.0}, {2, -100.0}};
    for (const Case& c : cases) {
        EntityRecord record = TextRecord(c.alignment);
        CTvText text(nullptr, nullptr, "ab", &record);
        PointRecord box[5] = {{0, 0, 0, 1}, {100, 0, 0, 1}};
        int count = 2;
        text.DrawText(nullptr, box, count, 0, 0);
        ASSERT_EQ(count, 4);
        // Stretched to the baseline: s = 100 / 40, so the box is 2.5 * 20 = 50 high.
        // Outline order: lower left, upper left, upper right, lower right, lower left.
        ExpectPoint(box[0], c.startX, 0, 0, "lower left");
        ExpectPoint(box[1], c.startX, 50, 0, "upper left");
        ExpectPoint(box[2], c.startX + 100, 50, 0, "upper right");
        ExpectPoint(box[3], c.startX + 100, 0, 0, "lower right");
        ExpectPoint(box[4], c.startX, 0, 0, "closing");
    }
    // Twice the baseline gives a text twice as high.
    CTvText text(nullptr, nullptr, "ab", nullptr);
    PointRecord box[5] = {{0, 0, 0, 1}, {200, 0, 0, 1}};
    int count = 2;
    text.DrawText(nullptr, box, count, 0, 0);
    EXPECT_NEAR(box[1].y, 100.0, 1e-9);
}

TEST_F(TextTest, BoxLayoutWithOneAndThreePoints)
{
    // One point: the natural width at the stored height along the angle (height 10, "ab").
    GetTarvApp().Text2DAngle = 3.1415926535898 / 2;
    {
        CTvText text(nullptr, nullptr, "ab", nullptr);
        PointRecord box[5] = {{5, 5, 0, 1}};
        int count = 1;
        text.DrawText(nullptr, box, count, 0, 0);
        ASSERT_EQ(count, 4);
        ExpectPoint(box[3], 5, 25, 0, "end of a vertical baseline 20 long");
        ExpectPoint(box[1], -5, 5, 0, "upper left lies left of the baseline");
    }
    GetTarvApp().Text2DAngle = 0.0;

    struct Case {
        int alignment;
        double thirdY;
        double startX;
        double height;
    } cases[] = {
        {0, 30.0, 0.0, 30.0},
        {1, 30.0, -50.0, 30.0},
        {2, 30.0, -100.0, 30.0},
        // Below the baseline: 1.2 times the font height (2.5 * 20).
        {0, -30.0, 0.0, 60.0},
    };
    for (const Case& c : cases) {
        EntityRecord record = TextRecord(c.alignment);
        CTvText text(nullptr, nullptr, "ab", &record);
        PointRecord box[5] = {{0, 0, 0, 1}, {100, 0, 0, 1}, {40, c.thirdY, 0, 1}};
        int count = 3;
        text.DrawText(nullptr, box, count, 0, 0);
        ASSERT_EQ(count, 4);
        ExpectPoint(box[0], c.startX, 0, 0, "lower left");
        ExpectPoint(box[2], c.startX + 100, c.height, 0, "upper right");
    }
}

TEST_F(TextTest, PlaneBoxesAndDegenerateInput)
{
    // A baseline along y in a vertical plane, and a coincident pair of points.
    CTvText upright(nullptr, nullptr, "ab", nullptr);
    PointRecord box[5] = {{0, 0, 0, 1}, {0, 0, 40, 1}};
    int count = 2;
    upright.DrawText(nullptr, box, count, 0, 0);
    EXPECT_NEAR(box[1].y, 20.0, 1e-9); // the top is straight above in y

    CTvText collapsed(nullptr, nullptr, "ab", nullptr);
    PointRecord same[5] = {{10, 0, 0, 1}, {10, 0, 0, 1}};
    count = 2;
    collapsed.DrawText(nullptr, same, count, 0, 0);
    ExpectPoint(same[0], 0, 0, 0, "centred on the point"); // 20 wide at height 10
    ExpectPoint(same[3], 20, 0, 0, "centred on the point");

    // Three collinear points have no plane: nothing.
    CTvText flat(nullptr, nullptr, "ab", nullptr);
    PointRecord line[5] = {{0, 0, 0, 1}, {10, 0, 0, 1}, {20, 0, 0, 1}};
    EXPECT_EQ(flat.CreateTextFont(CTvText::kFontHeight), 1);
    flat.SetFlags(0);
    count = 3;
    EXPECT_EQ(flat.DrawStrokeText(nullptr, line, count, 0, 0), -1);

    // A text of blanks only and an empty text draw nothing and divide by nothing.
    RecordingDC dc;
    CTvText blanks(nullptr, &view, "   ", nullptr);
    PointRecord blankBox[5] = {{0, 0, 0, 1}, {100, 0, 0, 1}};
    count = 2;
    blanks.DrawText(&dc, blankBox, count, CTvText::kDraw, 0);
    EXPECT_TRUE(seams.polylines.empty());
    CTvText empty(nullptr, &view, "", nullptr);
    count = 2;
    empty.DrawText(&dc, blankBox, count, CTvText::kDraw, 0);
    EXPECT_EQ(count, 2);
}

TEST_F(TextTest, GlyphOutlinesOfThePinnedFont)
{
    RecordingDC dc;
    CTvText text(nullptr, &view, "IO", nullptr);
    PointRecord box[5] = {{0, 0, 0, 1}, {100, 0, 0, 1}};
    int count = 2;
    text.DrawText(&dc, box, count, CTvText::kDraw, 0);
    ASSERT_FALSE(seams.polylines.empty());
    // "I": one closed line run of 5 points; "O": spline pieces of 11 points each.
    EXPECT_EQ(seams.polylines[0].size(), 5u);
    EXPECT_DOUBLE_EQ(seams.polylines[0].front().x, seams.polylines[0].back().x);
    int pieces = 0;
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const auto& line : seams.polylines) {
        if (line.size() == 11)
            ++pieces;
        for (const PointRecord& p : line) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
            EXPECT_DOUBLE_EQ(p.z, 0.0);
        }
    }
    EXPECT_GT(pieces, 8);
    // The outlines fill the box: the tallest glyph spans its height above the baseline
    // origin, and the advance of the string its width.
    const double boxTop = box[2].y; // plane order: lower left, lower right, upper left
    EXPECT_NEAR(maxY - minY, boxTop, boxTop * 0.05);
    EXPECT_GT(minX, 0.0);
    EXPECT_LT(maxX, 100.0);
    EXPECT_GT(maxX, 85.0);
}

TEST_F(TextTest, WithoutASurfaceTheTextGoesOntoTheViewsScreen)
{
    CTarvDoc doc;
    CTarvView shown;
    HeadlessViewWindow window(shown);
    shown.Attach(&doc, &window);
    shown.OnSize(200, 100);
    shown.scale = 1.0;
    const int changes = window.screenChanges;
    CTvText text(&doc, &shown, "IO", nullptr);
    PointRecord box[5] = {{0, 0, 0, 1}, {100, 0, 0, 1}};
    int count = 2;
    text.DrawText(nullptr, box, count, CTvText::kDraw, 0);
    EXPECT_FALSE(seams.polylines.empty());
    EXPECT_EQ(window.screenChanges, changes + 1); // shown again once drawn
}

TEST_F(TextTest, TinyTextsAndHiddenTextsAreBoxes)
{
    RecordingDC dc;
    view.scale = 0.01; // the text is far less than 3 pixels high
    CTvText tiny(nullptr, &view, "IO", nullptr);
    PointRecord box[5] = {{0, 0, 0, 1}, {100, 0, 0, 1}};
    int count = 2;
    tiny.DrawText(&dc, box, count, CTvText::kDraw, 0);
    ASSERT_EQ(seams.polylines.size(), 1u);
    ASSERT_EQ(seams.polylines[0].size(), 5u);
    const double height = box[2].y;
    ExpectPoint(seams.polylines[0][1], 0, height, 0, "upper left");
    ExpectPoint(seams.polylines[0][2], 100, height, 0, "upper right");

    seams.polylines.clear();
    view.scale = 1.0;
    CTarvDoc hiddenTexts;
    hiddenTexts.textDrawingOption = 0;
    CTvText hidden(&hiddenTexts, &view, "IO", nullptr);
    PointRecord box2[5] = {{0, 0, 0, 1}, {100, 0, 0, 1}};
    count = 2;
    hidden.DrawText(&dc, box2, count, CTvText::kDraw, 0);
    ASSERT_EQ(seams.polylines.size(), 1u);
    EXPECT_EQ(seams.polylines[0].size(), 5u);
}

TEST_F(TextTest, CreatesTextEntitiesAndTextsAsLines)
{
    CTarvDoc doc;
    EntityRecord record = TextRecord(0);
    {
        CTvText text(&doc, nullptr, "ab", &record);
        PointRecord box[5] = {{0, 0, 0, 1}, {100, 0, 0, 1}};
        int count = 2;
        text.DrawText(nullptr, box, count, CTvText::kCreate, 0);
        ASSERT_EQ(doc.GetEntityCount(), 1);
        EntityRecord stored;
        doc.GetEntity(0, stored);
        EXPECT_EQ(stored.type, 3);
        EXPECT_EQ(stored.pointCount, 4);
        char buffer[256] = {};
        doc.GetEntityText(0, buffer);
        EXPECT_EQ(std::string(buffer), "ab\x14" "4000000034Arial");
        EXPECT_EQ(text.GetAddFlag(), 0);
    }

    GetTarvApp().Text2DType = 1;
    RecordingDC dc;
    CTvText lines(&doc, &view, "IO", &record);
    PointRecord box[5] = {{0, 0, 0, 1}, {100, 0, 0, 1}};
    int count = 2;
    lines.DrawText(&dc, box, count, CTvText::kCreate | CTvText::kDraw, 0);
    const int created = doc.GetEntityCount() - 1;
    EXPECT_EQ(created, int(seams.polylines.size()));
    EntityRecord first, last;
    doc.GetEntity(1, first);
    doc.GetEntity(doc.GetEntityCount() - 1, last);
    EXPECT_EQ(first.type, 1);
    EXPECT_EQ(first.pointCount, 5);
    EXPECT_EQ(last.pointCount, 11);
    EXPECT_NE(first.group, 0);
    EXPECT_EQ(first.group, last.group);
}

std::vector<std::string> LogLines(const RecordingDC& dc, const std::string& prefix)
{
    std::vector<std::string> lines;
    for (const std::string& line : dc.GetLog())
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

double Distance(const PointRecord& a, const PointRecord& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

// Device text: the box laid out on the screen, the font turned by the baseline's screen
// angle, the entity stored with its measurement part and its corners in outline order.
TEST_F(TextTest, DeviceTextTurnsWithTheBaselineAndStoresItsMeasurements)
{
    FreeTypeTextRenderer renderer(GetFontService());
    DeviceTextRenderer* previousRenderer = GetDeviceTextRenderer();
    SetDeviceTextRenderer(&renderer);
    MakeParallelView(view, 200, 200);

    struct Case {
        PointRecord end;
        int escapement;
        const char* measurement;
    } cases[] = {{{100, 0, 0, 1}, 0, "1 10.00 0.00 0.00"},
                 {{0, 100, 0, 1}, 900, "1 10.00 0.00 90.00"},
                 {{-100, 0, 0, 1}, 1800, "1 10.00 0.00 180.00"}};
    for (const Case& c : cases) {
        CTarvDoc doc;
        EntityRecord record = TextRecord(0);
        CTvText text(&doc, &view, "IO", &record);
        RecordingDC dc(400, 400);
        PointRecord box[5] = {{0, 0, 0, 1}, c.end};
        int count = 2;
        text.DrawText(&dc, box, count, CTvText::kCreate | CTvText::kDraw, 1);
        ASSERT_EQ(count, 4);

        const std::vector<std::string> fonts = LogLines(dc, "SelectFont -10 0 ");
        ASSERT_FALSE(fonts.empty()) << c.escapement;
        EXPECT_EQ(fonts[0].rfind("SelectFont -10 0 " + std::to_string(c.escapement) + " ", 0),
                  0u)
            << fonts[0];
        EXPECT_EQ(LogLines(dc, "TextOut").size(), 1u);

        ASSERT_EQ(doc.GetEntityCount(), 1);
        EntityRecord stored;
        std::vector<PointRecord> corners;
        char buffer[256] = {};
        int length = int(sizeof buffer) - 1;
        doc.GetEntityWithPoints(0, stored, corners, buffer, &length);
        EXPECT_EQ(stored.type, 3);
        const std::string full(buffer);
        const std::string::size_type part = full.rfind('\x14');
        ASSERT_NE(part, std::string::npos);
        EXPECT_EQ(full.substr(part + 1), c.measurement); // entry height, scale, angle
        // Lower left, upper left, upper right, lower right: the first edge is the height (10
        // pixels, one world unit each here), the last one the width.
        ASSERT_EQ(corners.size(), 4u);
        EXPECT_NEAR(Distance(corners[0], corners[1]), 10.0, 1e-6);
        EXPECT_NEAR(Distance(corners[0], corners[3]), Distance(corners[1], corners[2]), 1e-6);
        EXPECT_GT(Distance(corners[0], corners[3]), 5.0);
        ExpectPoint(corners[0], 0, 0, corners[0].z, "the box starts at the given point");

        // Drawn again from what was stored: the same turn and the same box.
        CTvText again(&doc, &view, full, &stored);
        RecordingDC redraw(400, 400);
        PointRecord storedBox[5] = {corners[0], corners[1], corners[2], corners[3]};
        count = 4;
        again.DrawText(&redraw, storedBox, count, CTvText::kDraw, 0);
        const std::vector<std::string> redrawFonts = LogLines(redraw, "SelectFont -10 0 ");
        ASSERT_FALSE(redrawFonts.empty());
        EXPECT_EQ(redrawFonts[0], fonts[0]);
        EXPECT_EQ(LogLines(redraw, "TextOut"), LogLines(dc, "TextOut"));
    }

    // Less than 3 pixels high: the box and its eight handles, no text.
    GetTarvApp().Text2DSize = 2.0;
    CTvText tiny(nullptr, &view, "IO", nullptr);
    RecordingDC dc(400, 400);
    PointRecord box[5] = {{0, 0, 0, 1}, {100, 0, 0, 1}};
    int count = 2;
    tiny.DrawText(&dc, box, count, CTvText::kDraw, 1);
    EXPECT_TRUE(LogLines(dc, "TextOut").empty());
    EXPECT_EQ(LogLines(dc, "Polyline").size(), 1u);
    EXPECT_EQ(LogLines(dc, "Rectangle").size(), 8u);
    SetDeviceTextRenderer(previousRenderer);
}

TEST(PointFx, FixedPointConversion)
{
    double x = 0, y = 0;
    FixedPoint16 fx{0x8000, 2};
    FixedPoint16 fy{0x4000, -3};
    PointFxToDoubles(&x, &y, fx, fy);
    EXPECT_DOUBLE_EQ(x, 2.5);
    EXPECT_DOUBLE_EQ(y, -2.75);
}

} // namespace
