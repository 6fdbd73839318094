// Four views of one drawing keep what was drawn: whichever way each view is repainted, its
// screen shows what a straight redraw of the drawing shows.
#include "EngineFixture.h"

#include <functional>
#include <string>

#include "platform/PointerPort.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// The four-view layout's cameras: perspective, front, top and side.
void PlaceCamera(CTarvView& view, int kind)
{
    view.projection = kind == 0 ? 0 : 1;
    switch (kind) {
    case 1:
        view.elevation = 0.0, view.azimuth = 0.0;
        break;
    case 2:
        view.elevation = 1.5707963267948966, view.azimuth = 0.0;
        break;
    case 3:
        view.elevation = 0.0, view.azimuth = 1.5707963267948966;
        break;
    default:
        break;
    }
    if (kind == 0)
        view.scale = 1.5;
    view.BuildViewMatrix();
}

// The system pointer is shown, so no view draws a cursor mark: the screens hold entities only.
class ShownPointer : public StillPointerPort {
public:
    bool IsPointerShown() override { return true; }
};

class ViewPictureTest : public ::testing::Test {
public: // the repaint paths below drive the views
    void SetUp() override
    {
        SetMainFrame(&frame);
        SetPointerPort(&pointer);
        for (int i = 0; i < 4; ++i) {
            windows[i] = std::make_unique<HeadlessViewWindow>(views[i]);
            views[i].Attach(&doc, windows[i].get());
            doc.AddView(&views[i]);
            views[i].OnSize(kWidth, kHeight);
            views[i].OnInitialUpdate();
            views[i].bitmapDisplay = 1;
            PlaceCamera(views[i], i);
        }
        frame.SetActiveChild(&doc, &views[0]);
        doc.mouseView = &views[0];
        doc.cursorOwnerView = &views[0];
        for (int i = 0; i < 4; ++i)
            Repaint(i);
    }
    void TearDown() override
    {
        frame.SetActiveChild(nullptr, nullptr);
        SetPointerPort(nullptr);
        SetMainFrame(nullptr);
        for (auto& view : views)
            doc.RemoveView(&view);
    }

    // What the window shows once its invalid part is painted.
    void Repaint(int i)
    {
        windows[i]->Invalidate(nullptr, false);
        windows[i]->UpdateWindow();
    }
    void Resize(int i, int width, int height)
    {
        views[i].OnSize(width, height);
        windows[i]->UpdateWindow();
    }

    // The drawing painted straight, without bitmap, by a view of the same camera and size.
    std::vector<ColorRef> Straight(int i)
    {
        CTarvView straight;
        HeadlessViewWindow window(straight);
        straight.Attach(&doc, &window);
        const DCSize size = views[i].GetClientSize();
        straight.OnSize(size.cx, size.cy);
        straight.OnInitialUpdate();
        straight.bitmapDisplay = 0;
        PlaceCamera(straight, i);
        straight.windowCenterX = views[i].windowCenterX;
        straight.windowCenterY = views[i].windowCenterY;
        straight.BuildViewMatrix();
        straight.OnPaint(DCRegion(DCRect{0, 0, size.cx, size.cy}), true);
        return straight.GetScreenDC()->GetSurface()->pixels;
    }
    int InkPixels(int i) const
    {
        int n = 0;
        for (ColorRef c : views[i].GetScreenDC()->GetSurface()->pixels)
            n += (c & 0xFFFFFF) != (GetTarvApp().BackgroundColor & 0xFFFFFF);
        return n;
    }
    void ExpectEveryViewStraight(const std::string& step)
    {
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(views[i].GetScreenDC()->GetSurface()->pixels == Straight(i))
                << step << ", view " << i;
        }
    }

    // The command run with typed clicks at the points, ended by Enter.
    void Draw(uint16_t id, const std::vector<PointRecord>& points)
    {
        StartCommand(doc, MakeStartWord(StartCompletesRunning, id), GetTarvApp());
        for (const PointRecord& p : points)
            ClickAtPoint(views[0], MK_LBUTTON, p);
        if (doc.GetEntityCount() == 0)
            Run(kCmdEnter);
        ASSERT_EQ(doc.GetEntityCount(), 1);
    }
    void DrawLine() { Draw(kCmdLine, {{-30.0, -20.0, 0.0, 1.0}, {25.0, 35.0, 10.0, 1.0}}); }
    void Run(uint16_t id)
    {
        poster.target = [this](uint16_t command, int source) {
            if (!views[0].OnCmdMsg(command, source))
                doc.OnCmdMsg(command, source);
        };
        poster.target(id, 0);
        poster.RunPosted();
    }

    ShownPointer pointer;
    CMainFrame frame;
    CTarvDoc doc;
    CTarvView views[4];
    std::unique_ptr<HeadlessViewWindow> windows[4];
    FakeCommandPoster poster;
};

// Each way a view comes to be painted again, applied to one view at a time.
struct RepaintPath {
    const char* name;
    std::function<void(ViewPictureTest&, int)> run;
};

TEST_F(ViewPictureTest, EveryRepaintPathShowsTheNewEntityAndNotTheErasedOne)
{
    const RepaintPath paths[] = {
        {"fast copy", [](ViewPictureTest& t, int i) { t.Repaint(i); }},
        {"rebuild",
         [](ViewPictureTest& t, int i) {
             t.doc.bitmapState = 1;
             t.Repaint(i);
         }},
        {"grow",
         [](ViewPictureTest& t, int i) {
             t.Resize(i, kWidth / 2, kHeight / 2);
             t.Resize(i, kWidth, kHeight);
         }},
        {"minimise and restore",
         [](ViewPictureTest& t, int i) {
             t.Resize(i, 0, 0);
             t.Resize(i, kWidth, kHeight);
         }},
        {"maximise and restore",
         [](ViewPictureTest& t, int i) {
             t.Resize(i, 3 * kWidth, 3 * kHeight);
             t.Resize(i, kWidth, kHeight);
         }},
    };
    // A line, and a circle of the builders' tessellation (centre and a point on it).
    const struct {
        const char* name;
        uint16_t id;
        std::vector<PointRecord> points;
    } entities[] = {
        {"line", kCmdLine, {{-30.0, -20.0, 0.0, 1.0}, {25.0, 35.0, 10.0, 1.0}}},
        {"circle", 10030, {{5.0, 5.0, 0.0, 1.0}, {30.0, 5.0, 0.0, 1.0}}},
    };
    for (const auto& entity : entities) {
        SCOPED_TRACE(entity.name);
        Draw(entity.id, entity.points);
        for (int i = 0; i < 4; ++i)
            EXPECT_GT(InkPixels(i), 20) << "view " << i;
        ExpectEveryViewStraight("drawn");
        for (const RepaintPath& path : paths) {
            for (int i = 0; i < 4; ++i) {
                path.run(*this, i);
                ExpectEveryViewStraight(std::string(path.name) + " of view " + std::to_string(i));
            }
            // And each view once more by a plain repaint, which copies its bitmap.
            for (int i = 0; i < 4; ++i)
                Repaint(i);
            ExpectEveryViewStraight(std::string(path.name) + ", then copied");
        }

        Run(kCmdUndo);
        ASSERT_EQ(doc.GetEntityCount(), 0);
        for (const RepaintPath& path : paths)
            for (int i = 0; i < 4; ++i) {
                path.run(*this, i);
                EXPECT_EQ(InkPixels(i), 0) << "after undo, " << path.name << " of view " << i;
            }
    }
}

TEST_F(ViewPictureTest, GrownViewShowsTheLineOnceWhereTheCameraPutsIt)
{
    DrawLine();
    const int before = InkPixels(1);
    const DCSize grownSizes[] = {
        {kWidth + 300, kHeight}, {kWidth, kHeight + 300}, {kWidth + 300, kHeight + 300}};
    for (const DCSize& grown : grownSizes) {
        Resize(1, grown.cx, grown.cy);
        EXPECT_TRUE(views[1].GetScreenDC()->GetSurface()->pixels == Straight(1))
            << grown.cx << "x" << grown.cy;
        EXPECT_EQ(InkPixels(1), before) << grown.cx << "x" << grown.cy;
        Resize(1, kWidth, kHeight);
    }
}

} // namespace
