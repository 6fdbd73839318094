// Shaded and hidden-surface passes end to end: edge cases, cancelling, the drawing's points
// left exactly as they were, one fill per span, and golden pictures.
#include "ShadeFixture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "doc/CMainFrame.h"
#include "geometry/Matrix.h"
#include "platform/EventPump.h"
#include "platform/RecordingDC.h"
#include "support/FakeClock.h"
#include "support/ImageCompare.h"

namespace {

constexpr std::uint32_t kWhitePixel = 0xFFFFFF;

// Sets the main frame's cancel flag after a number of pumps, as the Cancel button would.
class CancellingPump : public EventPump {
public:
    CancellingPump(CMainFrame& frame, int after) : m_frame(frame), m_after(after)
    {
        m_previous = &GetEventPump();
        SetEventPump(this);
    }
    ~CancellingPump() override { SetEventPump(m_previous); }
    void PumpPendingEvents() override
    {
        if (++pumps >= m_after)
            m_frame.m_abort = 1;
    }
    bool IsLeftClickWaiting() override { return false; }
    bool IsAbortRequested() override { return false; }
    void ClearAbort() override {}
    int pumps = 0;

private:
    CMainFrame& m_frame;
    int m_after;
    EventPump* m_previous;
};

// Runs an action at one of the pumps, as a window event arriving mid-pass would.
class ActingPump : public EventPump {
public:
    ActingPump(int at, std::function<void()> action) : m_at(at), m_action(std::move(action))
    {
        m_previous = &GetEventPump();
        SetEventPump(this);
    }
    ~ActingPump() override { SetEventPump(m_previous); }
    void PumpPendingEvents() override
    {
        if (++pumps == m_at)
            m_action();
    }
    bool IsLeftClickWaiting() override { return false; }
    bool IsAbortRequested() override { return false; }
    void ClearAbort() override {}
    int pumps = 0;

private:
    int m_at;
    std::function<void()> m_action;
    EventPump* m_previous;
};

// A printer that reports how many colours it has.
class ColorCountPrinter : public RecordingDC {
public:
    explicit ColorCountPrinter(int colors) : RecordingDC(96, 72, 300, true), m_colors(colors) {}
    int GetColorCount() const override { return m_colors; }

private:
    int m_colors;
};

class ShadePassTest : public ShadeFixture {
protected:
    void Paint(ColorRef color)
    {
        view.GetScreenDC()->FillRect(DCRect{0, 0, width, height}, DCBrush{false, color});
    }
    int CountPixels(std::uint32_t pixel) const
    {
        int n = 0;
        for (std::uint32_t p : Screen().pixels)
            n += p == pixel;
        return n;
    }
    bool AllBackground() const { return CountPixels(kWhitePixel) == width * height; }
    std::int32_t AddSquare(double x0, double y0, double x1, double y1, ColorRef color,
                           double z = 0.0, const char* material = "General")
    {
        return AddPlane({SP(x0, y0, z), SP(x1, y0, z), SP(x1, y1, z), SP(x0, y1, z)}, color,
                        material);
    }
    void Perspective()
    {
        view.projection = 0;
        view.elevation = 0.5;
        view.azimuth = -0.4;
        view.BuildViewMatrix();
    }
    // FillRect lines of the log by row: row -> list of [left, right).
    static std::map<int, std::vector<std::pair<int, int>>> FillsByRow(const RecordingDC& dc)
    {
        std::map<int, std::vector<std::pair<int, int>>> rows;
        for (const std::string& line : dc.GetLog()) {
            if (line.rfind("FillRect", 0) != 0)
                continue;
            std::istringstream in(line.substr(8));
            int l, t, r, b;
            in >> l >> t >> r >> b;
            if (b == t + 1)
                rows[t].push_back({l, r});
        }
        return rows;
    }
};

TEST_F(ShadePassTest, NothingToRender)
{
    // No entity: nothing happens, not even the background.
    Paint(0x0000FF);
    EXPECT_EQ(Render(10013), 0);
    EXPECT_EQ(CountPixels(0xFF0000), width * height);

    // Entities but no face: the shaded pass fills the background and returns 0; the
    // hidden-surface pass draws nothing and returns 1 (no start value reaches an integer).
    const PointRecord line[2] = {SP(0, 0), SP(10, 10)};
    doc.AddEntityWithPoints(1, line, 2, {});
    EXPECT_EQ(Render(10013), 0);
    EXPECT_TRUE(AllBackground());
    Paint(0x0000FF);
    EXPECT_EQ(Render(10020), 1);
    EXPECT_TRUE(AllBackground());
}

TEST_F(ShadePassTest, SectionsAndCommandsThatDrawNoFace)
{
    AddSquare(-10, -10, 10, 10, 0x020000FF);
    const double above[4] = {0, 0, double(width), 10};
    const double below[4] = {0, 60, double(width), double(height)};
    struct Row {
        std::uint16_t command;
        const double* window;
        int result;
    } rows[] = {{10297, above, 1}, {10296, below, 1}, {10295, above, 1}, {10025, nullptr, 1}};
    for (const Row& r : rows) {
        Paint(0x00FF00);
        EXPECT_EQ(Render(r.command, nullptr, r.window), r.result) << r.command;
        if (r.window) {
            // The section is background; the rest of the view is left as it was.
            const int y = int(r.window[1]);
            EXPECT_EQ(Pixel(40, y), kWhitePixel) << r.command;
            EXPECT_EQ(Pixel(40, y == 0 ? 40 : 20), 0x00FF00u) << r.command;
        } else {
            EXPECT_TRUE(AllBackground()) << r.command;
        }
    }
    // A section over the face shades only the section.
    Paint(0x00FF00);
    const double middle[4] = {30, 30, 60, 40};
    EXPECT_EQ(Render(10296, nullptr, middle), 1);
    EXPECT_NE(Pixel(48, 35), kWhitePixel);
    EXPECT_NE(Pixel(48, 35), 0x00FF00u);
    EXPECT_EQ(Pixel(48, 20), 0x00FF00u);
}

TEST_F(ShadePassTest, CancelStopsThePass)
{
    PumpEveryItemClock clock; // the events come by pump, as many as there are items
    AddSquare(-30, -30, 30, 30, 0x020000FF);
    AddPlane({SP(-20, -20), SP(20, -20), SP(20, 20), SP(-20, 20)}, 0x0200FF00, "General", 1);
    doc.SetEntitySolid(1, 7);
    const std::vector<PointRecord> before = AllPoints();

    // In the smoothing groups: nothing but the background, and 0.
    scope.frame.m_abort = 1;
    Paint(0x00FF00);
    EXPECT_EQ(Render(10013), 0);
    EXPECT_TRUE(AllBackground());
    scope.frame.m_abort = 0;

    // In the rows: what was drawn stays, the rest is background, and 1.
    {
        CancellingPump pump(scope.frame, 5);
        EXPECT_EQ(Render(10014), 1);
        EXPECT_EQ(pump.pumps, 5);
    }
    scope.frame.m_abort = 0;
    EXPECT_NE(Pixel(48, 7), kWhitePixel);  // the first rows of the face
    EXPECT_EQ(Pixel(48, 40), kWhitePixel); // the rows after the cancel
    const std::vector<PointRecord> after = AllPoints();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(std::memcmp(after.data(), before.data(), after.size() * sizeof(PointRecord)), 0);
}

TEST_F(ShadePassTest, WindowResizedMidPassStopsIt)
{
    PumpEveryItemClock clock; // the events come by pump, as many as there are items
    view.bitmapDisplay = 1;
    AddSquare(-30, -30, 30, 30, 0x020000FF);
    AddPlane({SP(-20, -20), SP(20, -20), SP(20, 20), SP(-20, 20)}, 0x0200FF00, "General", 1);
    for (std::uint16_t command : {10013, 10014}) {
        for (int at : {1, 5}) {
            ActingPump pump(at, [&] { view.OnSize(width + 10 * at, height); });
            // Fine shading pumps in its smoothing groups first: stopped there, it returns 0.
            EXPECT_EQ(Render(command), command == 10013 && at == 1 ? 0 : 1) << command;
            EXPECT_EQ(pump.pumps, at) << command; // nothing after the surface went
            view.OnSize(width, height);
        }
    }
}

TEST_F(ShadePassTest, PointsStayBitIdentical)
{
    Perspective();
    AddSquare(-30, -20, 10, 20, 0x020000FF);
    AddSphere(20, 0, 15, 8, 9, 0x02C08040, "Chrome", 1);
    // A face with a point on the eye plane (w = 0) cannot be projected: it takes no part,
    // and the stored point is never turned into view space and back.
    auto w = [&](double x, double y, double z) {
        Vector4 q;
        MatrixApply(view.forward, Vector4{x, y, z, 1.0}, q);
        return q.w;
    };
    const double w0 = w(0, 0, 0);
    const double g[3] = {w(1, 0, 0) - w0, w(0, 1, 0) - w0, w(0, 0, 1) - w0};
    const double gg = g[0] * g[0] + g[1] * g[1] + g[2] * g[2];
    ASSERT_GT(gg, 0.0);
    const PointRecord onEye = SP(-w0 * g[0] / gg, -w0 * g[1] / gg, -w0 * g[2] / gg);
    EXPECT_NEAR(w(onEye.x, onEye.y, onEye.z), 0.0, 1e-9);
    AddPlane({onEye, SP(0, 0, 0), SP(10, 0, 0)}, 0x020000FF);
    const std::vector<PointRecord> before = AllPoints();
    for (std::uint16_t command : {10013, 10014, 10020}) {
        EXPECT_EQ(Render(command), 1) << command;
        const std::vector<PointRecord> after = AllPoints();
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(std::memcmp(after.data(), before.data(), after.size() * sizeof(PointRecord)), 0)
            << command;
    }
}

TEST_F(ShadePassTest, FacesThatCannotBeProjectedTakeNoPart)
{
    const double nan = std::nan("");
    AddPlane({SP(-30, -30), SP(30, -30), SP(nan, 30), SP(-30, 30)}, 0x020000FF);
    AddPlane({SP(-30, -30), SP(30, -30), SP(1e300, 30), SP(-30, 30)}, 0x020000FF);
    AddMesh({{SP(-30, 0), SP(30, 0)}, {SP(-30, 10), SP(nan, 10)}}, 0x020000FF);
    for (std::uint16_t command : {10013, 10014, 10020}) {
        EXPECT_EQ(Render(command), command == 10020 ? 1 : 0) << command;
        EXPECT_TRUE(AllBackground()) << command;
    }
    AddSquare(-5, -5, 5, 5, 0x0200FF00);
    for (std::uint16_t command : {10013, 10014, 10020}) {
        EXPECT_EQ(Render(command), 1) << command;
        EXPECT_NE(Pixel(command == 10020 ? 43 : 48, 36), kWhitePixel) << command;
        EXPECT_EQ(Pixel(48, 60), kWhitePixel) << command;
    }
}

TEST_F(ShadePassTest, PlaneOfTwoHundredFiftyFivePointsShadesSmoothly)
{
    std::vector<PointRecord> circle;
    // 254 points and the closing one: the most a plane holds, beyond any 202-point block.
    for (int i = 0; i < 254; ++i)
        circle.push_back(SP(30 * std::cos(i * 2 * 3.1415926535898 / 254),
                            30 * std::sin(i * 2 * 3.1415926535898 / 254)));
    AddPlane(circle, 0x020000FF, "General", 1);
    ASSERT_EQ(doc.GetEntityPointCount(0), 255);
    EXPECT_EQ(Render(10013), 1);
    EXPECT_NE(Pixel(48, 36), kWhitePixel);
}

TEST_F(ShadePassTest, HiddenSurfaceOutlines)
{
    // A face wholly inside: its full outline; the inside stays background.
    const std::int32_t face = AddSquare(-20, -10, 20, 10, 0x020000FF);
    EXPECT_EQ(Render(10020), 1);
    EXPECT_EQ(Pixel(28, 36), 0xFF0000u); // left border
    EXPECT_EQ(Pixel(68, 36), 0xFF0000u); // right border
    EXPECT_EQ(Pixel(48, 26), 0xFF0000u); // top border
    EXPECT_EQ(Pixel(48, 46), 0xFF0000u); // bottom border
    EXPECT_EQ(Pixel(48, 36), kWhitePixel);

    // A face beyond the window's border shows no outline along it.
    doc.SetEntityCount(0);
    doc.SetPointCount(0);
    AddSquare(-100, -100, 100, 100, 0x020000FF);
    EXPECT_EQ(Render(10020), 1);
    EXPECT_TRUE(AllBackground());

    // Black on black is outlined in white.
    GetTarvApp().BackgroundColor = 0x02000000;
    doc.SetEntityCount(0);
    doc.SetPointCount(0);
    AddSquare(-20, -10, 20, 10, 0x02000000);
    EXPECT_EQ(Render(10020), 1);
    EXPECT_EQ(Pixel(28, 36), kWhitePixel);
    EXPECT_EQ(Pixel(48, 36), 0u);
    (void)face;
}

TEST_F(ShadePassTest, TwoColourPrinterOutlinesInTheBackgroundsInverse)
{
    AddSquare(-20, -10, 20, 10, 0x020000FF);
    AddSquare(-10, -5, 10, 5, 0x0200FF00, -5.0);
    for (int colors : {2, 256}) {
        ColorCountPrinter printer(colors);
        const double window[4] = {0, 0, 96, 72};
        EXPECT_EQ(Render(10295, &printer, window), 1);
        std::set<std::string> seen;
        for (const std::string& line : printer.GetLog())
            if (line.rfind("SetPixel", 0) == 0)
                seen.insert(line.substr(line.rfind(' ') + 1));
        if (colors == 2)
            EXPECT_EQ(seen, (std::set<std::string>{FormatColorRef(0x02000000)}));
        else
            EXPECT_EQ(seen.size(), 2u);
    }
}

TEST_F(ShadePassTest, OneFillPerRowAndSpanWithItsLastPixel)
{
    AddSquare(-20.2, -10.3, 20.4, 10.1, 0x020000FF);
    double a[3], b[3];
    view.WorldToView(SP(-20.2, 0), a);
    view.WorldToView(SP(20.4, 0), b);
    const int B = int(a[0] + 0.5), A = int(b[0] + 0.5);
    for (std::uint16_t command : {10013, 10014}) {
        RecordingDC dc(width, height);
        const double window[4] = {0, 0, double(width), double(height)};
        EXPECT_EQ(Render(command, &dc, window), 1);
        const auto rows = FillsByRow(dc);
        ASSERT_GT(rows.size(), 15u) << command;
        for (const auto& [row, fills] : rows) {
            ASSERT_EQ(fills.size(), 1u) << command << " row " << row;
            EXPECT_EQ(fills[0].first, B) << command << " row " << row;
            EXPECT_EQ(fills[0].second, A + 1) << command << " row " << row;
        }
    }
}

TEST_F(ShadePassTest, OnePixelSpanIsFlatEvenWithATexture)
{
    // A sliver under one pixel wide: every row is one fill of one pixel, marble or not.
    AddPlane({SP(0.1, -20), SP(0.3, -20), SP(0.3, 20), SP(0.1, 20)}, 0x020000FF, "Marble");
    RecordingDC dc(width, height);
    const double window[4] = {0, 0, double(width), double(height)};
    EXPECT_EQ(Render(10013, &dc, window), 1);
    const auto rows = FillsByRow(dc);
    ASSERT_GT(rows.size(), 30u);
    for (const auto& [row, fills] : rows) {
        ASSERT_EQ(fills.size(), 1u) << row;
        EXPECT_EQ(fills[0].second - fills[0].first, 1) << row;
    }
}

TEST_F(ShadePassTest, PrinterGetsPlainColourValues)
{
    AddSphere(0, 0, 25, 8, 9, 0x02C08040, "Chrome", 1);
    RecordingDC printer(width, height, 300, true);
    const double window[4] = {0, 0, double(width), double(height)};
    EXPECT_EQ(Render(10013, &printer, window), 1);
    int fills = 0;
    for (const std::string& line : printer.GetLog())
        if (line.rfind("FillRect", 0) == 0) {
            ++fills;
            EXPECT_EQ(line.substr(line.rfind(' ') + 1, 4), "0x00") << line;
        }
    EXPECT_GT(fills, 20);
}

TEST_F(ShadePassTest, PictureStaysUntilTheViewIsRegenerated)
{
    view.bitmapDisplay = 1;
    AddSquare(-20, -10, 20, 10, 0x020000FF);
    view.RegenerateWholeView();
    EXPECT_EQ(Pixel(48, 36), kWhitePixel); // a plane's wireframe leaves its inside empty
    EXPECT_EQ(Render(10014), 1);
    const std::uint32_t shaded = Pixel(48, 36);
    EXPECT_NE(shaded, kWhitePixel);
    // An expose repaints the shaded picture from the view's bitmap.
    Paint(0x00FF00);
    view.OnPaint(DCRegion(DCRect{0, 0, width, height}), true);
    EXPECT_EQ(Pixel(48, 36), shaded);
    view.RegenerateWholeView();
    EXPECT_EQ(Pixel(48, 36), kWhitePixel);
}

TEST_F(ShadePassTest, MaterialPreviewShadesItsSampleIntoBothPictures)
{
    const std::int32_t sample = AddSquare(-10, -10, 10, 10, 0x020000FF);
    const std::int32_t other = AddSquare(20, -10, 40, 10, 0x0200FF00);
    doc.SetEntityFlags(sample, 0xFE);
    RasterDC control(width, height);
    view.preview = 1;
    view.previewTarget = &control;
    view.previewRect = DCRect{0, 0, width, height};
    GetTarvApp().PreviewDC = std::make_unique<RasterDC>(width, height);
    scope.frame.m_previewDrawing = 1;
    CancellingPump pump(scope.frame, 1000000);
    EXPECT_EQ(Render(10013), 1);
    EXPECT_EQ(pump.pumps, 0); // no messages are let through in preview mode
    const auto pixel = [&](const DeviceContext& dc, int x, int y) {
        return dc.GetSurface()->pixels[std::size_t(y * width + x)];
    };
    EXPECT_EQ(pixel(control, 1, 1), kWhitePixel); // outside the shrunk control
    EXPECT_EQ(pixel(control, 5, 5), 0xC0C0C0u);   // the control's face colour
    EXPECT_NE(pixel(control, 48, 36), 0xC0C0C0u); // the sample
    EXPECT_EQ(pixel(control, 78, 36), 0xC0C0C0u); // not a sample: takes no part
    EXPECT_EQ(pixel(*GetTarvApp().PreviewDC, 48, 36), pixel(control, 48, 36));
    EXPECT_TRUE(AllBackground()); // the view's own window is left alone
    scope.frame.m_previewDrawing = 0;
    GetTarvApp().PreviewDC.reset();
    view.preview = 0;
    view.previewTarget = nullptr;
    (void)other;
}

TEST_F(ShadePassTest, GoldenSmoothChromeSphereMarbleAndWood)
{
    width = 160;
    height = 100;
    view.OnSize(width, height);
    view.windowCenterX = 80;
    view.windowCenterY = 50;
    view.BuildViewMatrix();
    AddSquare(-75, -45, -35, 45, 0x02B0B0B0, 0.0, "Marble");
    AddSquare(35, -45, 75, 45, 0x02305090, 0.0, "Oak");
    AddSphere(0, 0, 30, 16, 17, 0x02C0C0C0, "Chrome", 1);
    EXPECT_EQ(Render(10013), 1);
    EXPECT_TRUE(MatchesGolden(Screen(), "display/shade-chrome-marble-wood.png", {2, 40}));
}

TEST_F(ShadePassTest, GoldenQuickShadedBox)
{
    Perspective();
    const double s = 20;
    const PointRecord c[8] = {SP(-s, -s, -s), SP(s, -s, -s), SP(s, s, -s), SP(-s, s, -s),
                              SP(-s, -s, s),  SP(s, -s, s),  SP(s, s, s),  SP(-s, s, s)};
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 3, 7, 4}};
    for (const auto& f : faces)
        AddPlane({c[f[0]], c[f[1]], c[f[2]], c[f[3]]}, 0x0240A0E0);
    EXPECT_EQ(Render(10014), 1);
    EXPECT_TRUE(MatchesGolden(Screen(), "display/shade-quick-box.png", {2, 10}));
}

TEST_F(ShadePassTest, GoldenTwoHundredFiftySixColoursByErrorDiffusion)
{
    doc.uniformPalette = 1;
    doc.BuildPalette(nullptr, 0);
    LimitedColorDC dc(width, height, doc.GetPalette(), true);
    AddSphere(0, 0, 30, 12, 13, 0x02C08040, "Gold", 1);
    EXPECT_EQ(Render(10013, &dc), 1);
    std::set<std::uint32_t> colors(dc.GetBitmap().pixels.begin(), dc.GetBitmap().pixels.end());
    for (std::uint32_t p : colors)
        EXPECT_NE(std::find(doc.GetPalette().begin(), doc.GetPalette().end(), PixelToColorRef(p)),
                  doc.GetPalette().end());
    EXPECT_TRUE(MatchesGolden(dc.GetBitmap(), "display/shade-256-diffusion.png", {2, 10}));
}

TEST_F(ShadePassTest, GoldenHiddenSurfaceOfCrossingPlanesAndAMesh)
{
    Perspective();
    AddPlane({SP(-30, -20, -10), SP(30, -20, 10), SP(30, 20, 10), SP(-30, 20, -10)}, 0x020000C0);
    AddPlane({SP(-30, -20, 10), SP(30, -20, -10), SP(30, 20, -10), SP(-30, 20, 10)}, 0x02008000);
    AddMesh({{SP(-35, -28, -5), SP(-10, -28, 0), SP(15, -28, -5)},
             {SP(-35, -18, 0), SP(-10, -18, 5), SP(15, -18, 0)},
             {SP(-35, -8, -5), SP(-10, -8, 0), SP(15, -8, -5)}},
            0x02C00000);
    EXPECT_EQ(Render(10020), 1);
    EXPECT_TRUE(MatchesGolden(Screen(), "display/hidden-surface-planes-mesh.png"));
}

} // namespace
