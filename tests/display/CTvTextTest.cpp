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
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kPinnedFont = std::string(TARV_TEST_DATA) + "/fonts/LiberationSans-Regular.ttf";

std::vector<std::string> LogLines(const RecordingDC& dc, const std::string& prefix)
{
    std::vector<std::string> lines;
    for (const std::string& line : dc.GetLog())
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

// The pen runs in a log: each MoveTo opens one, each LineTo adds its point.
std::vector<std::vector<DCPoint>> PenRuns(const RecordingDC& dc)
{
    std::vector<std::vector<DCPoint>> runs;
    for (const std::string& line : dc.GetLog()) {
        DCPoint p;
        if (std::sscanf(line.c_str(), "MoveTo %d %d", &p.x, &p.y) == 2)
            runs.push_back({p});
        else if (std::sscanf(line.c_str(), "LineTo %d %d", &p.x, &p.y) == 2 && !runs.empty())
            runs.back().push_back(p);
    }
    return runs;
}

// Where the view puts a world point on the device: its projection, truncated.
DCPoint DevicePoint(const CTarvView& view, PointRecord p)
{
    double q[3];
    view.ProjectPoint(p, q);
    return DCPoint{int(q[0]), int(q[1])};
}

// A world polyline drawn as one pen run: its points in turn, then one pixel on from the last,
// so that the last pixel is drawn too.
void ExpectRun(const std::vector<DCPoint>& run, const CTarvView& view, const PointRecord* points,
               int count, const std::string& what)
{
    ASSERT_EQ(run.size(), std::size_t(count + 1)) << what;
    for (int i = 0; i < count; ++i) {
        const DCPoint expected = DevicePoint(view, points[i]);
        EXPECT_EQ(run[std::size_t(i)].x, expected.x) << what << ", point " << i;
        EXPECT_EQ(run[std::size_t(i)].y, expected.y) << what << ", point " << i;
    }
    const DCPoint last = DevicePoint(view, points[count - 1]);
    EXPECT_EQ(run.back().x, last.x + 1) << what;
    EXPECT_EQ(run.back().y, last.y) << what;
}

// The lines a text created, from the given entity on: their world points.
std::vector<std::vector<PointRecord>> StoredLines(const CTarvDoc& doc, int first)
{
    std::vector<std::vector<PointRecord>> lines;
    for (int i = first; i < doc.GetEntityCount(); ++i) {
        EntityRecord record;
        std::vector<PointRecord> points;
        doc.GetEntityWithPoints(i, record, points);
        EXPECT_EQ(record.type, 1) << i;
        lines.push_back(points);
    }
    return lines;
}

// Every stored line went onto the device, in order, each as one run.
void ExpectRunsOfLines(const RecordingDC& dc, const CTarvView& view,
                       const std::vector<std::vector<PointRecord>>& lines)
{
    const std::vector<std::vector<DCPoint>> runs = PenRuns(dc);
    ASSERT_EQ(runs.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        ExpectRun(runs[i], view, lines[i].data(), int(lines[i].size()),
                  "line " + std::to_string(i));
}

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
        // A front view, one pixel a unit, the world origin low on the left of a RecordingDC:
        // texts from the origin along x land whole on the device.
        MakeParallelView(view, 20.5, 400.5);
    }
    void TearDown() override
    {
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
    EXPECT_TRUE(PenRuns(dc).empty()) << dc.GetLogText();
    EXPECT_TRUE(LogLines(dc, "Polyline").empty());
    CTvText empty(nullptr, &view, "", nullptr);
    dc.ClearLog();
    count = 2;
    empty.DrawText(&dc, blankBox, count, CTvText::kDraw, 0);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(dc.GetLog().empty()) << dc.GetLogText();
}

// The outlines, read back as the lines a text as lines leaves, and drawn just so.
TEST_F(TextTest, GlyphOutlinesOfThePinnedFont)
{
    CTarvDoc doc;
    EntityRecord record = TextRecord(0);
    RecordingDC measure;
    CTvText created(&doc, &view, "IO", &record);
    created.SetTextsAsLines(1);
    PointRecord box[5] = {{0, 0, 0, 1}, {100, 0, 0, 1}};
    int count = 2;
    created.DrawText(&measure, box, count, CTvText::kCreate, 0);
    const std::vector<std::vector<PointRecord>> lines = StoredLines(doc, 0);
    ASSERT_FALSE(lines.empty());
    // "I": one closed line run of 5 points; "O": spline pieces of 11 points each.
    EXPECT_EQ(lines[0].size(), 5u);
    EXPECT_DOUBLE_EQ(lines[0].front().x, lines[0].back().x);
    EXPECT_DOUBLE_EQ(lines[0].front().y, lines[0].back().y);
    int pieces = 0;
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const auto& line : lines) {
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

    // Only drawn, the same text puts exactly these outlines on the device.
    RecordingDC dc;
    CTvText drawn(nullptr, &view, "IO", &record);
    PointRecord drawnBox[5] = {{0, 0, 0, 1}, {100, 0, 0, 1}};
    count = 2;
    drawn.DrawText(&dc, drawnBox, count, CTvText::kDraw, 0);
    ExpectRunsOfLines(dc, view, lines);
    EXPECT_TRUE(LogLines(dc, "Polyline").empty());
}

// While it lives every surface is a recorder, so the test reads what went onto a view's screen.
class RecordingFactory : public DeviceContextFactory {
public:
    RecordingFactory() { SetDeviceContextFactory(this); }
    ~RecordingFactory() override { SetDeviceContextFactory(nullptr); }
    RecordingFactory(const RecordingFactory&) = delete;
    RecordingFactory& operator=(const RecordingFactory&) = delete;
    std::unique_ptr<DeviceContext> CreateRasterDC(int width, int height) override
    {
        return std::make_unique<RecordingDC>(width, height);
    }
};

TEST_F(TextTest, WithoutASurfaceTheTextGoesOntoTheViewsScreen)
{
    RecordingFactory factory;
    CTarvDoc doc;
    CTarvView shown;
    HeadlessViewWindow window(shown);
    shown.Attach(&doc, &window);
    shown.OnSize(200, 100);
    MakeParallelView(shown, 20.5, 90.5);
    auto* screen = dynamic_cast<RecordingDC*>(shown.GetScreenDC());
    ASSERT_NE(screen, nullptr);
    screen->ClearLog();
    const int changes = window.screenChanges;
    CTvText text(&doc, &shown, "IO", nullptr);
    PointRecord box[5] = {{0, 0, 0, 1}, {100, 0, 0, 1}};
    int count = 2;
    text.DrawText(nullptr, box, count, CTvText::kDraw, 0);
    EXPECT_EQ(window.screenChanges, changes + 1); // shown again once drawn

    // What the screen got is the text's drawing on a surface of its size.
    RecordingDC alike(200, 100);
    CTvText same(&doc, &shown, "IO", nullptr);
    PointRecord sameBox[5] = {{0, 0, 0, 1}, {100, 0, 0, 1}};
    count = 2;
    same.DrawText(&alike, sameBox, count, CTvText::kDraw, 0);
    const std::vector<std::vector<DCPoint>> runs = PenRuns(*screen);
    EXPECT_GT(runs.size(), 8u);
    EXPECT_EQ(runs, PenRuns(alike));
}

TEST_F(TextTest, TinyTextsAndHiddenTextsAreBoxes)
{
    RecordingDC dc;
    // Less than 3 pixels high; the view's aspect stretches the screen's y a hundredfold, so
    // the box's height still shows to a fraction of a unit.
    view.scale = 0.025;
    view.aspect = 100.0;
    view.BuildViewMatrix();
    CTvText tiny(nullptr, &view, "IO", nullptr);
    PointRecord box[5] = {{0, 0, 0, 1}, {100, 0, 0, 1}};
    int count = 2;
    tiny.DrawText(&dc, box, count, CTvText::kDraw, 0);
    const double height = box[2].y;
    ASSERT_LT(height * view.scale, 3.0);
    std::vector<std::vector<DCPoint>> runs = PenRuns(dc);
    ASSERT_EQ(runs.size(), 1u) << dc.GetLogText();
    // Lower left, upper left, upper right, lower right, lower left.
    const PointRecord corners[5] = {
        {0, 0, 0, 1}, {0, height, 0, 1}, {100, height, 0, 1}, {100, 0, 0, 1}, {0, 0, 0, 1}};
    ExpectRun(runs[0], view, corners, 5, "tiny text");
    EXPECT_TRUE(LogLines(dc, "Polyline").empty());

    view.scale = 1.0;
    view.aspect = 1.0;
    view.BuildViewMatrix();
    CTarvDoc hiddenTexts;
    hiddenTexts.textDrawingOption = 0;
    CTvText hidden(&hiddenTexts, &view, "IO", nullptr);
    PointRecord box2[5] = {{0, 0, 0, 1}, {100, 0, 0, 1}};
    count = 2;
    RecordingDC hiddenDC;
    hidden.DrawText(&hiddenDC, box2, count, CTvText::kDraw, 0);
    runs = PenRuns(hiddenDC);
    ASSERT_EQ(runs.size(), 1u) << hiddenDC.GetLogText();
    // The box itself, its corners left in plane order: lower left, lower right, upper left,
    // upper right.
    const PointRecord outline[5] = {box2[0], box2[2], box2[3], box2[1], box2[0]};
    ExpectRun(runs[0], view, outline, 5, "hidden text");
    EXPECT_GE(box2[2].y * view.scale, 3.0); // shown texts of this size are drawn as glyphs
    EXPECT_TRUE(LogLines(hiddenDC, "Polyline").empty());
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
    EXPECT_GT(created, 8);
    // Each line created is drawn, as it was stored.
    ExpectRunsOfLines(dc, view, StoredLines(doc, 1));
    EntityRecord first, last;
    doc.GetEntity(1, first);
    doc.GetEntity(doc.GetEntityCount() - 1, last);
    EXPECT_EQ(first.type, 1);
    EXPECT_EQ(first.pointCount, 5);
    EXPECT_EQ(last.pointCount, 11);
    EXPECT_NE(first.group, 0);
    EXPECT_EQ(first.group, last.group);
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
