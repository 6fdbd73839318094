// Marks in the views: XOR marks that vanish when drawn twice, their colours, entity redraw,
// reference-point marks, the screen grid and the cursor grid.
#include "EngineFixture.h"

#include "commands/Feedback.h"
#include "commands/PointInput.h"
#include "platform/RecordingDC.h"

#include <functional>
#include <string>

namespace {

class FeedbackTest : public EngineTest {
protected:
    // Returns a copy, so a snapshot taken before a drawing call stays as it was.
    std::vector<uint32_t> Pixels(int view) const { return Surface(view).pixels; }
    // The mask drops the high byte, so only the three colour bytes are compared.
    int CountColor(int view, uint32_t rgb) const
    {
        int n = 0;
        for (uint32_t p : Surface(view).pixels)
            n += (p & 0xFFFFFF) == rgb;
        return n;
    }
    // The device pixel of a world point in view v.
    uint32_t PixelAt(int v, const PointRecord& p) const
    {
        // Works on a copy, so the caller's point stays as it was whatever the conversion does with
        // its argument.
        PointRecord q = p;
        DCPoint c;
        views[v].WorldToClient(q, c);
        const DCBitmap& s = Surface(v);
        // Pixels lie row by row. Nothing checks the range here, so the point must fall inside the
        // 160 by 120 surface.
        return s.pixels[size_t(c.y) * size_t(s.width) + size_t(c.x)] & 0xFFFFFF;
    }
};

// Colours as the surfaces hold them (0xrrggbb).
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kMagenta = 0xFF00FF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kBlue = 0x0000FF;

TEST_F(FeedbackTest, XorContrastColourShowsTheWantedColourOnTheBackground)
{
    const DeviceContext& dc = *views[0].GetScreenDC();
    struct Case {
        ColorRef wanted, background, shown;
    } cases[] = {{0x0200FF00, 0x02FFFFFF, 0x00FF00}, // green on white
                 {0x02000000, 0x02000000, 0xFFFFFF}, // black on black shows white
                 {0x020000FF, 0x02808080, 0x0000FF}};
    for (const Case& c : cases) {
        // The pen that shows a colour is the background XOR the inverted colour. For 0x0000FF on
        // 0x808080 that is 0xFFFF00 ^ 0x808080 = 0x7F7F80, and drawing with it gives ~(0x7F7F80 ^
        // 0x808080) = 0x0000FF again.
        const ColorRef pen = XorContrastColor(dc, c.wanted, c.background);
        EXPECT_EQ(pen >> 24, 0x02u);
        // R2_NOTXORPEN on a background pixel: ~(pen ^ background).
        EXPECT_EQ(~(pen ^ c.background) & 0xFFFFFF, c.shown);
    }
}

TEST_F(FeedbackTest, XorMarksDrawnTwiceLeaveEveryViewUnchanged)
{
    const PointRecord line[2] = {P(-30, -20), P(30, 25)};
    // Gives the marks something to cross: the rubber band from (-10, -30) to (35, 35) meets this
    // line near (26, 22), so restoring is also checked on pixels that are not background.
    doc.AddEntityWithPoints(1, line, 2, {});
    DrawEntityInAllViews(doc, 0, 0);
    Start(kCmdLine, StartCompletesRunning);
    doc.AddLevelPoint(P(-40, 10));
    doc.AddLevelPoint(P(-10, -30));
    // Taken after the entity and the level points are in place, so the marks alone account for any
    // difference.
    const auto before0 = Pixels(0);
    const auto before1 = Pixels(1);

    struct Mark {
        const char* name;
        std::function<void()> draw;
    } marks[] = {
        {"rubber band", [&] { DrawRubberBand(kCmdLine, P(35, 35), 0, views[0]); }},
        {"point marker", [&] { DrawPointMarker(doc, P(12, -7)); }},
        {"cursor mark", [&] { DrawCursorMark(views[0], 1, P(5, 5)); }},
        {"level markers", [&] { DrawLevelPointMarkers(doc); }},
    };
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.name);
        // The first drawing must change both views; otherwise a mark that draws nothing would pass
        // the second check.
        m.draw();
        EXPECT_NE(Pixels(0), before0);
        EXPECT_NE(Pixels(1), before1);
        m.draw();
        EXPECT_EQ(Pixels(0), before0);
        EXPECT_EQ(Pixels(1), before1);
    }
    EXPECT_EQ(doc.directDrawing, 0);
}

TEST_F(FeedbackTest, RubberBandShowsInItsColourAndMovesWithTheCursor)
{
    Start(kCmdLine, StartCompletesRunning);
    doc.AddLevelPoint(P(-40, 20));
    const auto before = Pixels(0);
    // The band runs level from (-40, 20) to (40, 20), through (10, 20). It is drawn from view 0
    // but has to appear in view 1 too.
    DrawRubberBand(kCmdLine, P(40, 20), 0, views[0]);
    EXPECT_EQ(PixelAt(0, P(10, 20)), kGreen);
    EXPECT_EQ(PixelAt(1, P(10, 20)), kGreen);
    // Takes the old and the new cursor point: the old band is drawn over and vanishes, and the new
    // one runs straight up from (-40, 20) to (-40, 50), through (-40, 35).
    UpdateRubberBand(P(40, 20), P(-40, 50), views[0]);
    EXPECT_EQ(PixelAt(0, P(10, 20)), kWhite);
    EXPECT_EQ(PixelAt(0, P(-40, 35)), kGreen);
    // Drawing at the same cursor point as the update removes the band; any other point would leave
    // both bands on the surface.
    DrawRubberBand(kCmdLine, P(-40, 50), 0, views[0]);
    EXPECT_EQ(Pixels(0), before);
}

TEST_F(FeedbackTest, LinePreviewWithTheCursorOnTheLastPointAddsNoSegment)
{
    Start(kCmdLine, StartCompletesRunning);
    doc.AddLevelPoint(P(-40, 0));
    doc.AddLevelPoint(P(0, 0));
    RecordingDC a(kWidth, kHeight), b(kWidth, kHeight);
    // Without a cursor point only the entered segments are drawn. The second log must match it, so
    // a segment of zero length is left out altogether.
    DrawCommandPreview(a, views[0], kCmdLine, nullptr, 0);
    const PointRecord onLast = P(0, 0);
    DrawCommandPreview(b, views[0], kCmdLine, &onLast, 0);
    EXPECT_EQ(a.GetLog(), b.GetLog());
    // The threshold: nothing unless the level holds more points.
    RecordingDC c(kWidth, kHeight);
    // The level holds two points, which is not more than the threshold of 2.
    DrawCommandPreview(c, views[0], kCmdLine, &onLast, 2);
    EXPECT_TRUE(c.GetLog().empty());
}

TEST_F(FeedbackTest, OrthoLineKeepsTheLongestAxisAndTiesGoToX)
{
    struct Case {
        PointRecord b, expected;
    } cases[] = {
        {P(5, 5, 0), P(5, 0, 0)},   // tie x and y: along x
        {P(1, 7, 3), P(0, 7, 0)},   // along y
        {P(1, 2, -9), P(0, 0, -9)}, // along z
        {P(0, 5, 5), P(0, 0, 0)},   // tie y and z: neither wins, along x
    };
    for (const Case& c : cases) {
        PointRecord b = c.b;
        // Changes b in place. The axis with the largest absolute offset is kept, so -9 beats 2,
        // and the other two coordinates return to those of the first point. In these cases y and z
        // need a clear lead, and x is what remains when neither has one.
        MakeOrthogonal(P(0, 0, 0), b);
        EXPECT_EQ(b.x, c.expected.x);
        EXPECT_EQ(b.y, c.expected.y);
        EXPECT_EQ(b.z, c.expected.z);
    }
}

TEST_F(FeedbackTest, EntitiesDrawInTheirColourMarkedInMagenta)
{
    // The line is added while the current colour equals the background, so it would be invisible
    // unless drawn in a contrasting colour.
    GetTarvApp().CurrentColor = 0x02FFFFFF; // white on the white background
    const PointRecord line[2] = {P(-50, 0), P(50, 0)};
    doc.AddEntityWithPoints(1, line, 2, {});
    // The application outlives the test and TearDown does not reset this colour.
    GetTarvApp().CurrentColor = 0x02000000;
    DrawEntityInAllViews(doc, 0, 0);
    EXPECT_EQ(PixelAt(0, P(10, 0)), kBlack);
    EXPECT_EQ(PixelAt(1, P(10, 0)), kBlack);
    doc.SetEntityFlags(0, 1);
    DrawEntityInAllViews(doc, 0, 0);
    EXPECT_EQ(PixelAt(0, P(10, 0)), kMagenta);
    DrawOrEraseEntity(doc, 0, 1, 0, 0); // erased in the background colour, not magenta
    // Counts the whole surface, so a stray marked pixel anywhere along the line would show.
    EXPECT_EQ(CountColor(0, kMagenta), 0);
    EXPECT_EQ(PixelAt(0, P(10, 0)), kWhite);
}

TEST_F(FeedbackTest, PicturesAreErasedByARepaintAndSketchLinesShowOnTheBackground)
{
    const PointRecord picture[4] = {P(0, 0), P(20, 0), P(0, 20), P(20, 20)};
    doc.AddEntityWithPoints(90, picture, 4, {});
    // Adding the picture may already have invalidated the view; with an empty region only the
    // erase can fill it.
    windows[0]->invalid = DCRegion();
    const auto drawn = Pixels(0);
    DrawOrEraseEntity(doc, 0, 1, 0, 0); // erasing a picture invalidates instead of painting
    EXPECT_EQ(Pixels(0), drawn);
    EXPECT_FALSE(windows[0]->invalid.IsEmpty());

    GetTarvApp().CurrentColor = 0x02000000;
    DrawLineInAllViews(doc, 0x02FFFFFF, P(-50, -30), P(50, -30)); // white on white: black
    EXPECT_EQ(PixelAt(0, P(20, -30)), kBlack);
    EXPECT_EQ(PixelAt(1, P(20, -30)), kBlack);
}

TEST_F(FeedbackTest, ReferencePointMarksAreDrawnBlueAndErasedToTheBackground)
{
    const PointRecord refs[3] = {P(-30, 0), P(0, 0), P(30, 0)};
    doc.SetReferencePoints(refs, 3);
    // Mode 1 draws the marks and mode 2 paints them over, so unlike the XOR marks they are not
    // removed by a second drawing.
    DrawReferencePoints(1, doc);
    EXPECT_GT(CountColor(0, kBlue), 0);
    EXPECT_EQ(PixelAt(0, refs[0]), kBlue); // point 0: the filled dot
    EXPECT_EQ(PixelAt(1, P(0, 8)), kBlue); // point 1: the plus reaches 8 pixels
    // At one pixel a unit this point is 9 pixels from the centre, just past the end of the arm.
    EXPECT_EQ(PixelAt(1, P(0, -9)), kWhite);
    DrawReferencePoints(2, doc);
    EXPECT_EQ(CountColor(0, kBlue), 0);
    EXPECT_EQ(CountColor(1, kBlue), 0);
}

TEST_F(FeedbackTest, ScreenGridStrokesByPlaneAndExtent)
{
    struct Case {
        int mode;
        int16_t extent;
        int strokes;
    } cases[] = {{1, 20, 82}, {0, 2, 10}, {7, 1, 6}, {3, -1, 0}};
    doc.screenGridSpacing = 1.0; // every line inside the view
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // An extent of n gives 2n + 1 lines in each of two directions: 20 gives 2 * 41 = 82, 2
        // gives 10 and 1 gives 6. A negative extent draws nothing.
        doc.screenGridLines = c.extent;
        RecordingDC dc(kWidth, kHeight);
        DrawScreenGrid(c.mode, dc, views[0]);
        // Each grid line begins with one MoveTo, so counting the log entries with that prefix
        // counts the lines.
        int moves = 0;
        for (const std::string& line : dc.GetLog())
            moves += line.rfind("MoveTo", 0) == 0;
        EXPECT_EQ(moves, c.strokes);
    }
}

TEST_F(FeedbackTest, SnapToGridStepsOnAtFourPixels)
{
    // Two pixels a world unit: four pixels are two units, less than half a grid step.
    views[0].scale = 2.0;
    views[0].BuildViewMatrix();
    doc.cursorGridOn = 1;
    doc.cursorGridStep = 8.0;
    views[0].cursorPoint = P(0, 0);
    // 2.1 units are 4.2 pixels, past the limit. Plain rounding of 2.1 / 8 would return to 0 and
    // hold the cursor there, so the point goes one step on, to 8.
    PointRecord p = P(2.1, 0);
    EXPECT_EQ(SnapToGrid(doc, p), 1);
    EXPECT_EQ(p.x, 8.0);
    views[0].cursorPoint = p;
    p = P(10.1, 0);
    SnapToGrid(doc, p);
    EXPECT_EQ(p.x, 16.0);
    // A smaller motion stays; halves round away from zero; a zero grid leaves the point.
    views[0].cursorPoint = P(16, 0);
    // In x the motion is 1 unit or 2 pixels, so 17 simply rounds to 16. In y it is 4 units or 8
    // pixels: -4 / 8 = -0.5 rounds to -1, and the step on makes it -2, which is -16.
    p = P(17, -4);
    SnapToGrid(doc, p);
    EXPECT_EQ(p.x, 16.0);
    EXPECT_EQ(p.y, -16.0);
    // There is no grid to round to with a step of 0, and dividing by it would give no usable
    // coordinate.
    doc.cursorGridStep = 0.0;
    p = P(3.3, 1.1);
    SnapToGrid(doc, p);
    EXPECT_EQ(p.x, 3.3);
}

TEST_F(FeedbackTest, CursorCrossAndFullWindowCursor)
{
    // Keeps the moves and lines only, so the comparisons do not depend on other calls in the log.
    auto lines = [&](auto draw) {
        RecordingDC dc(kWidth, kHeight);
        draw(dc);
        std::vector<std::string> out;
        for (const std::string& line : dc.GetLog())
            if (line.rfind("MoveTo", 0) == 0 || line.rfind("LineTo", 0) == 0)
                out.push_back(line);
        return out;
    };
    PointRecord c = P(0, 0);
    DCPoint centre;
    views[0].WorldToClient(c, centre);
    const std::string x = std::to_string(centre.x), y = std::to_string(centre.y);
    auto cross = [&](RecordingDC& dc) { DrawCursorCross(dc, views[0], P(0, 0)); };
    // As in GDI, a line stops short of its end point: ending at centre + 8 paints up to centre +
    // 7, which makes both arms equal.
    EXPECT_EQ(lines(cross),
              (std::vector<std::string>{"MoveTo " + std::to_string(centre.x - 7) + " " + y,
                                        "LineTo " + std::to_string(centre.x + 8) + " " + y,
                                        "MoveTo " + x + " " + std::to_string(centre.y - 7),
                                        "LineTo " + x + " " + std::to_string(centre.y + 8)}));
    CTarvApp& app = GetTarvApp();
    app.FullWindowCursor = 1;
    app.ConstantCursor3D = 1;
    EXPECT_EQ(lines(cross),
              (std::vector<std::string>{
                  "MoveTo 0 " + y, "LineTo " + std::to_string(kWidth + 1) + " " + y,
                  "MoveTo " + x + " 0", "LineTo " + x + " " + std::to_string(kHeight + 1)}));
    // The 3-D cursor's x axis runs across the whole view; the constant size has no effect.
    auto axes = [&](RecordingDC& dc) { DrawCursor3D(dc, views[0], P(0, 0)); };
    const auto full = lines(axes);
    // Stops the test before the first element of an empty list is read.
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(full[0], "MoveTo 0 " + y);
    app.FullWindowCursor = 0;
    EXPECT_EQ(lines(axes)[0], "MoveTo " + std::to_string(centre.x - 15) + " " + y);
    // TearDown resets neither cursor switch, so the test itself leaves both at 0. With this one
    // off the axis starts 120 pixels out instead of 15.
    app.ConstantCursor3D = 0;
    EXPECT_EQ(lines(axes)[0], "MoveTo " + std::to_string(centre.x - 120) + " " + y);
    // Hides both cursor shapes at once; neither draws a single stroke.
    doc.cursorMarkShown = 0;
    EXPECT_TRUE(lines(cross).empty());
    EXPECT_TRUE(lines(axes).empty());
    doc.cursorMarkShown = 1;
}

TEST_F(FeedbackTest, CursorOwnerShapeIsErasedAfterTheMouseMovedOn)
{
    // The snapshots already hold the marks drawn in SetUp. The views can only match them again if
    // every mark below is drawn twice in the same shape.
    const auto before0 = Pixels(0);
    const auto before1 = Pixels(1);
    doc.mouseView = &views[0];
    DrawCursorMark(views[0], 1, P(0, 0)); // 3-D cursor in view 0, cross in view 1
    SetCursorPointAllViews(views[0], P(0, 0));
    doc.mouseView = &views[1];
    // The mouse view has already changed, yet the marks at (0, 0) must go in the shapes they were
    // drawn in, the 3-D cursor in view 0 and the cross in view 1. Choosing by the new mouse view
    // would leave parts of both behind.
    MoveCursorMarks(views[1], 1, P(20, 20));
    doc.mouseView = &views[1];
    SetCursorPointAllViews(views[1], P(20, 20));
    // Cancels the marks that the move drew at (20, 20).
    DrawCursorMark(views[1], 1, P(20, 20));
    EXPECT_EQ(Pixels(0), before0);
    EXPECT_EQ(Pixels(1), before1);
}

} // namespace
