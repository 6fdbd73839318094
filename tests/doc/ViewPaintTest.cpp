// View painting through the off-screen bitmap: uncovering copies, growing draws only the new
// strip, a view without bitmap draws straight, previews never paint.
#include <gtest/gtest.h>

#include "doc/AppSeams.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/RasterDC.h"
#include "platform/RecordingDC.h"

namespace {

// Every surface is a recorder, so the test sees what each paint drew.
class RecordingFactory : public DeviceContextFactory {
public:
    std::unique_ptr<DeviceContext> CreateRasterDC(int width, int height) override
    {
        return std::make_unique<RecordingDC>(width, height);
    }
};

int CountPrefix(const DeviceContext* dc, const std::string& prefix)
{
    int n = 0;
    for (const std::string& line : static_cast<const RecordingDC*>(dc)->GetLog())
        if (line.rfind(prefix, 0) == 0)
            ++n;
    return n;
}

constexpr ColorRef kEntityColor = 0x020000FF;

class ViewPaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDeviceContextFactory(&factory);
        window = std::make_unique<HeadlessViewWindow>(view);
        view.Attach(&doc, window.get());
        view.OnSize(200, 100);
        view.OnInitialUpdate();
        view.bitmapDisplay = 1;
        // One line on the left half, one on the right.
        const PointRecord left[2] = {{-60, 0, 0, 1}, {-40, 10, 0, 1}};
        const PointRecord right[2] = {{40, 0, 0, 1}, {60, 10, 0, 1}};
        view.projection = 1;
        view.elevation = view.azimuth = 0.0;
        view.BuildViewMatrix();
        doc.AddEntityWithPoints(1, left, 2, {});
        doc.AddEntityWithPoints(1, right, 2, {});
        doc.SetEntityColor(0, kEntityColor);
        doc.SetEntityColor(1, kEntityColor);
    }
    void TearDown() override
    {
        SetDeviceContextFactory(nullptr);
    }
    // Entity pens selected into the screen during the last paint.
    int EntitiesDrawn() const { return CountPrefix(view.GetScreenDC(), "SelectPen 0 1 0x020000ff"); }
    void Paint(const DCRect& rect)
    {
        static_cast<RecordingDC*>(view.GetScreenDC())->ClearLog();
        view.OnPaint(DCRegion(rect), false);
    }

    RecordingFactory factory;
    CTarvDoc doc;
    CTarvView view;
    std::unique_ptr<HeadlessViewWindow> window;
};

TEST_F(ViewPaintTest, FirstPaintBuildsTheBitmapAndUncoveringOnlyCopies)
{
    Paint({0, 0, 200, 100});
    EXPECT_EQ(EntitiesDrawn(), 2);
    ASSERT_TRUE(view.HasOffscreenBitmap());
    EXPECT_EQ(doc.bitmapState, 0);
    Paint({20, 20, 120, 80});
    EXPECT_EQ(EntitiesDrawn(), 0);
    EXPECT_EQ(CountPrefix(view.GetScreenDC(), "BitBlt"), 1);
}

TEST_F(ViewPaintTest, GrowingDrawsOnlyTheNewStrip)
{
    view.OnSize(100, 100); // the bitmap covers the left half only
    view.windowCenterX = 100;
    view.BuildViewMatrix();
    Paint({0, 0, 100, 100});
    EXPECT_EQ(EntitiesDrawn(), 1);
    view.OnSize(200, 100);
    view.windowCenterX = 100; // the picture stays where it was
    view.BuildViewMatrix();
    Paint({0, 0, 200, 100});
    EXPECT_EQ(EntitiesDrawn(), 1); // only the right line, in the new strip
    DCRect covered;
    view.GetClipRect(&covered);
    EXPECT_EQ(covered, (DCRect{0, 0, 200, 100}));
}

TEST_F(ViewPaintTest, WithoutBitmapEveryPaintDraws)
{
    view.SetBitmapDisplay(0);
    EXPECT_FALSE(view.HasOffscreenBitmap());
    Paint({0, 0, 200, 100});
    EXPECT_EQ(EntitiesDrawn(), 2);
    Paint({0, 0, 200, 100});
    EXPECT_EQ(EntitiesDrawn(), 2);
}

TEST_F(ViewPaintTest, PreviewViewsNeverPaint)
{
    view.preview = 1;
    Paint({0, 0, 200, 100});
    EXPECT_EQ(EntitiesDrawn(), 0);
}

TEST_F(ViewPaintTest, UpdateHintsAndScrollBarToggle)
{
    view.OnUpdate(nullptr, nullptr, 0);
    EXPECT_TRUE(window->erase);
    EXPECT_FALSE(window->invalid.IsEmpty());
    EXPECT_EQ(view.scrollBarsShown, 1);
    view.OnToggleScrollBars();
    EXPECT_EQ(view.scrollBarsShown, 0);
    EXPECT_FALSE(window->scrollBarsVisible);
    EXPECT_EQ(window->frameRedraws, 1);
}

// Real pixels: whatever order the paints come in, the screen shows what a straight draw shows
// and the bitmap holds what the screen shows where it covers. (The lines stay clear of the
// paints' edges: a line cut at an edge may step differently from an uncut one.)
class ViewPixelTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 100;
    static void Prepare(CTarvDoc& doc, CTarvView& view, HeadlessViewWindow& window, int bitmap)
    {
        doc.cursorMarkShown = 0; // the mark goes on the screen only, in XOR
        view.Attach(&doc, &window);
        view.OnSize(kWidth, kHeight);
        view.OnInitialUpdate();
        view.bitmapDisplay = std::int16_t(bitmap);
        view.projection = 1;
        view.elevation = view.azimuth = 0.0;
        view.BuildViewMatrix();
        // Client x 10 to 90 and 110 to 190, y 20 to 100.
        const PointRecord lines[2][2] = {{{-90, -40, 0, 1}, {-10, 30, 0, 1}},
                                         {{10, 30, 0, 1}, {90, -40, 0, 1}}};
        for (const auto& line : lines) {
            doc.AddEntityWithPoints(1, line, 2, {});
            doc.SetEntityColor(doc.GetEntityCount() - 1, 0x020000FF);
        }
    }
    static const DCBitmap& Pixels(const DeviceContext* dc) { return *dc->GetSurface(); }
    // Pixels of `rect` where the screen and the bitmap disagree.
    static int Disagreements(const CTarvView& view, const DCRect& rect)
    {
        DCRect covered;
        view.GetClipRect(&covered);
        const DCBitmap& screen = Pixels(view.GetScreenDC());
        const DCBitmap& bitmap = Pixels(view.GetOffscreenBitmap());
        int wrong = 0;
        const int bottom = std::min(rect.bottom, covered.bottom);
        for (int y = std::max(rect.top, covered.top); y < bottom; ++y)
            for (int x = std::max(rect.left, covered.left);
                 x < std::min(rect.right, covered.right); ++x)
                wrong += screen.pixels[std::size_t(y * screen.width + x)] !=
                         bitmap.pixels[std::size_t((y - covered.top) * bitmap.width + x -
                                                   covered.left)];
        return wrong;
    }
};

TEST_F(ViewPixelTest, PaintOrdersAllShowTheStraightPicture)
{
    CTarvDoc straightDoc;
    CTarvView straight;
    HeadlessViewWindow straightWindow(straight);
    Prepare(straightDoc, straight, straightWindow, 0);
    straight.OnPaint(DCRegion(DCRect{0, 0, kWidth, kHeight}), true);
    const DCBitmap& expected = Pixels(straight.GetScreenDC());

    const std::vector<std::vector<DCRect>> orders = {
        {{0, 0, 200, 100}},
        {{100, 0, 200, 100}, {100, 0, 200, 100}}, // a first paint off the origin
        {{105, 10, 200, 100}, {0, 0, 200, 100}},  // grown to the left and the top
        {{0, 0, 100, 100}, {100, 0, 200, 100}},   // grown to the right
    };
    for (std::size_t n = 0; n < orders.size(); ++n) {
        CTarvDoc doc;
        CTarvView view;
        HeadlessViewWindow window(view);
        Prepare(doc, view, window, 1);
        for (const DCRect& rect : orders[n]) {
            view.OnPaint(DCRegion(rect), true);
            EXPECT_EQ(Disagreements(view, rect), 0) << "order " << n;
        }
        // Everything again: the bitmap is copied where it covers, the rest drawn.
        view.OnPaint(DCRegion(DCRect{0, 0, kWidth, kHeight}), true);
        EXPECT_TRUE(Pixels(view.GetScreenDC()).pixels == expected.pixels) << "order " << n;
    }
}

} // namespace

namespace {

// A drawing about to be read into the views starts from bitmaps of the background colour.
TEST(ViewBitmapTest, ClearingKeepsTheSizeAndShowsOnlyTheBackground)
{
    CTarvDoc doc;
    CTarvView view;
    view.Attach(&doc, nullptr);
    view.ClearOffscreenBitmap(); // none yet: nothing happens
    EXPECT_FALSE(view.HasOffscreenBitmap());
    DeviceContext* bitmap = view.AttachOffscreenBitmap(std::make_unique<RasterDC>(30, 20));
    bitmap->FillRect(DCRect{0, 0, 30, 20}, DCBrush{false, 0x000000FF});
    view.ClearOffscreenBitmap();
    ASSERT_TRUE(view.HasOffscreenBitmap());
    EXPECT_EQ(view.GetOffscreenBitmap()->GetDeviceSize(), (DCSize{30, 20}));
    const ColorRef background = GetTarvApp().BackgroundColor & 0xFFFFFF;
    for (DCPoint p : {DCPoint{0, 0}, DCPoint{29, 19}, DCPoint{15, 10}})
        EXPECT_EQ(view.GetOffscreenBitmap()->GetPixel(p.x, p.y) & 0xFFFFFF, background);
}

} // namespace
