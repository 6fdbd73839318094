// Recording and playing a macro in the real window: a line and a circle drawn with mouse events
// on grid points, recorded, stopped, and played into an empty drawing at a start point.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "ProgramDriving.h"
#include "doc/AppStartup.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/FileDialogs.h"

namespace {

namespace fs = std::filesystem;

// The save and open dialogs answer with one scripted path.
class ScriptedMacroDialogs : public FileDialogs {
public:
    explicit ScriptedMacroDialogs(std::string answer) : path(std::move(answer))
    {
        SetFileDialogs(this);
    }
    ~ScriptedMacroDialogs() override { SetFileDialogs(nullptr); }
    FileDialogResult GetOpenFileName(const FileDialogRequest& request) override
    {
        titles.push_back(request.title);
        return Answer();
    }
    FileDialogResult GetSaveFileName(const FileDialogRequest& request) override
    {
        titles.push_back(request.title);
        return Answer();
    }
    std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::string path;
    std::vector<std::string> titles;

private:
    FileDialogResult Answer() const
    {
        FileDialogResult result;
        result.accepted = true;
        result.paths = {path};
        return result;
    }
};

bool RunLoopUntil(const std::function<bool()>& done, int milliseconds)
{
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done() || clock.elapsed() >= milliseconds)
            loop.quit();
    });
    check.start(10);
    if (!done())
        loop.exec();
    return done();
}

// The widget position of a world point in the view.
QPoint ScreenOf(CTarvView& view, PointRecord p)
{
    DCPoint screen{};
    view.WorldToClient(p, screen);
    return QPoint(screen.x, screen.y);
}

// The first-made view of the active drawing other than doc, made active: the same kind of
// view as the first drawing's.
ViewWidget* ActivateNewDrawingView(TarvApplication& program, const CTarvDoc* doc)
{
    QApplication::processEvents();
    for (QMdiSubWindow* sub : program.Window()->MdiArea()->subWindowList(QMdiArea::CreationOrder)) {
        auto* frame = static_cast<DrawingFrame*>(sub);
        if (frame->View() != nullptr && frame->View()->View().GetDocument() != doc &&
            frame->View()->View().GetDocument()->GetEntityCount() == 0) {
            program.Window()->MdiArea()->setActiveSubWindow(sub);
            QApplication::processEvents();
            return frame->View();
        }
    }
    return nullptr;
}

// The pointer moved to the point, the grid's posted cursor move let through, then a click.
void GridClick(QWidget* canvas, QPoint at)
{
    for (int i = 0; i < 2; ++i) {
        SendMouse(canvas, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        RunLoopUntil([] { return false; }, 20);
    }
    SendMouse(canvas, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(canvas, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// Clicks at the points and ends the command with the Enter key.
void DrawWithClicks(QWidget* canvas, std::initializer_list<QPoint> clicks)
{
    for (const QPoint& at : clicks)
        GridClick(canvas, at);
    QTest::keyClick(canvas, Qt::Key_Return);
    RunLoopUntil([] { return false; }, 30);
}

TEST(MacroRecordingAppTest, ARecordedLineAndCirclePlayBackAtTheStartPoint)
{
    const fs::path directory = fs::temp_directory_path() / "tarv-macro-app";
    fs::remove_all(directory);
    fs::create_directories(directory);
    const fs::path file = directory / "zug.t3m";
    CTarvApp& app = GetTarvApp();
    const ColorRef oldColor = app.CurrentColor;
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    // After the start, which installs the desktop's dialogs.
    ScriptedMacroDialogs dialogs(file.string());
    ViewWidget* widget = ActivateFirstView(program);
    ASSERT_NE(widget, nullptr);
    CTarvView& view = widget->View();
    CTarvDoc* doc = view.GetDocument();
    ASSERT_NE(doc, nullptr);
    QWidget* canvas = widget->Canvas();
    doc->cursorGridOn = 1;
    const double step = doc->cursorGridStep;
    ASSERT_GT(step, 0.0);

    // Grid points near the middle of the view, one grid step apart on screen at least.
    PointRecord centre;
    view.ClientToWorld(DCPoint{canvas->width() / 2, canvas->height() / 2}, centre);
    auto grid = [&](int i, int j) {
        PointRecord p = centre;
        p.x = (std::round(centre.x / step) + i * 4) * step;
        p.y = (std::round(centre.y / step) + j * 4) * step;
        return p;
    };
    auto gridClick = [&](int i, int j) {
        PointRecord p = grid(i, j);
        return ScreenOf(view, p);
    };

    program.Window()->DispatchCommand(10362, 0);
    ASSERT_TRUE(RunLoopUntil([&] { return doc->recordingOn != 0; }, 1000));
    RunLoopUntil([] { return false; }, 50); // what the start of recording posted
    app.CurrentColor = 0x020000FF;
    doc->SetCurrentLayer(3);
    program.Window()->DispatchCommand(10025, 0);
    DrawWithClicks(canvas, {gridClick(-2, -1), gridClick(0, -1)});
    program.Window()->DispatchCommand(10030, 0);
    DrawWithClicks(canvas, {gridClick(0, 1), gridClick(1, 1)});
    // The macro tool box's stop (the menu's 10363 waits for a pause).
    program.Window()->DispatchCommand(10367, 0);
    ASSERT_TRUE(RunLoopUntil([&] { return doc->recordingOn == 0; }, 1000));
    ASSERT_EQ(doc->GetEntityCount(), 2);
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind(">Line\n{\n<Color 255,0,0\n<Layer 3\n<PointXYZ 0.0000,0.0000,0.0000\n", 0),
              0u)
        << text;
    EXPECT_NE(text.find(">Circle\n{\n"), std::string::npos) << text;
    EXPECT_EQ(dialogs.titles, std::vector<std::string>{"Record Macro"});

    // The recorded entities, to compare the replays with.
    struct Drawn {
        EntityRecord record;
        std::vector<PointRecord> points;
    };
    std::vector<Drawn> recorded(2);
    for (int e = 0; e < 2; ++e) {
        doc->GetEntity(e, recorded[e].record);
        int n = 0;
        doc->GetEntityPointList(e, recorded[e].points, n);
        recorded[e].points.resize(std::size_t(n));
    }

    // Into an empty drawing: at the first recorded point, then four grid steps away.
    const PointRecord first = recorded[0].points[0];
    for (const double shift : {0.0, 4.0 * step}) {
        SCOPED_TRACE(shift);
        program.Window()->DispatchCommand(57600, 0);
        RunLoopUntil([] { return false; }, 200);
        ViewWidget* target = ActivateNewDrawingView(program, doc);
        ASSERT_NE(target, nullptr);
        CTarvDoc* empty = target->View().GetDocument();
        ASSERT_NE(empty, doc);
        ASSERT_EQ(empty->GetEntityCount(), 0);
        empty->cursorGridOn = 1;
        empty->cursorGridStep = step;
        app.CurrentColor = 0x02000000;
        empty->SetCurrentLayer(1);
        program.Window()->DispatchCommand(10124, 0);
        ASSERT_TRUE(RunLoopUntil([&] { return empty->GetRunningCommand() == 10373; }, 2000));
        PointRecord aim = first;
        aim.x += shift;
        aim.y += shift;
        GridClick(target->Canvas(), ScreenOf(target->View(), aim));
        ASSERT_TRUE(RunLoopUntil([&] { return empty->attachedRunner == nullptr; }, 5000));
        // The start point is the grid point the click caught, next to the one aimed at.
        const PointRecord at = app.PlaybackOrigin;
        EXPECT_LE(std::abs(at.x - aim.x), step + 1e-9);
        EXPECT_LE(std::abs(at.y - aim.y), step + 1e-9);
        EXPECT_NEAR(at.x / step, std::round(at.x / step), 1e-9);
        EXPECT_NEAR(at.y / step, std::round(at.y / step), 1e-9);
        ASSERT_EQ(empty->GetEntityCount(), 2);
        for (int e = 0; e < 2; ++e) {
            EntityRecord record;
            empty->GetEntity(e, record);
            EXPECT_EQ(record.type, recorded[e].record.type) << e;
            EXPECT_EQ(record.color, 0x020000FFu) << e;
            EXPECT_EQ(record.layer, 3) << e;
            std::vector<PointRecord> points;
            int n = 0;
            empty->GetEntityPointList(e, points, n);
            ASSERT_EQ(std::size_t(n), recorded[e].points.size()) << e;
            // A circle's points are computed again from its centre and radius point in the
            // playing view: equal to a hair, not to the bit.
            const double tolerance = e == 0 ? 1e-9 : 0.1;
            for (int k = 0; k < n; ++k) {
                EXPECT_NEAR(points[k].x, recorded[e].points[k].x + at.x - first.x, tolerance) << e;
                EXPECT_NEAR(points[k].y, recorded[e].points[k].y + at.y - first.y, tolerance) << e;
                EXPECT_NEAR(points[k].z, recorded[e].points[k].z + at.z - first.z, tolerance) << e;
            }
        }
    }
    program.Finish();
    app.CurrentColor = oldColor;
    fs::remove_all(directory);
}

// The macro box shows for the whole recording; the menu's and the box's commands are enabled
// exactly when they do something.
TEST(MacroRecordingAppTest, TheBoxShowsWhileRecordingAndTheCommandsFollowTheState)
{
    const fs::path directory = fs::temp_directory_path() / "tarv-macro-box";
    fs::remove_all(directory);
    fs::create_directories(directory);
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    ScriptedMacroDialogs dialogs((directory / "box.t3m").string());
    ViewWidget* widget = ActivateFirstView(program);
    ASSERT_NE(widget, nullptr);
    CTarvView& view = widget->View();
    CTarvDoc* doc = view.GetDocument();
    ASSERT_NE(doc, nullptr);
    auto macroBox = [&]() -> QWidget* {
        QWidget* box = program.Window()->findChild<QWidget*>(QStringLiteral("toolbox-6514"));
        return box && box->isVisible() ? box : nullptr;
    };
    // 10362 start, 10363 end (menu), 10365 resume, 10366 pause, 10367 end (box).
    const std::uint16_t ids[] = {10362, 10363, 10365, 10366, 10367};
    const struct {
        const char* state;
        bool enabled[5];
        bool box;
    } want[] = {
        {"not recording", {true, false, false, false, false}, false},
        {"recording", {false, true, false, true, true}, true},
        {"paused", {false, true, true, false, true}, true},
        {"resumed", {false, true, false, true, true}, true},
        {"ended", {true, false, false, false, false}, false},
    };
    auto check = [&](const auto& row) {
        for (std::size_t i = 0; i < std::size(ids); ++i)
            EXPECT_EQ(QueryDocumentCommand(&view, ids[i]).enabled, row.enabled[i])
                << row.state << ", command " << ids[i];
        EXPECT_EQ(macroBox() != nullptr, row.box) << row.state;
    };
    check(want[0]);
    program.Window()->DispatchCommand(10362, 0);
    ASSERT_TRUE(RunLoopUntil([&] { return doc->recordingOn != 0; }, 1000));
    RunLoopUntil([] { return false; }, 50);
    check(want[1]);
    program.Window()->DispatchCommand(10366, 0);
    RunLoopUntil([] { return false; }, 50);
    check(want[2]);
    program.Window()->DispatchCommand(10365, 0);
    RunLoopUntil([] { return false; }, 50);
    check(want[3]);
    program.Window()->DispatchCommand(10363, 0);
    ASSERT_TRUE(RunLoopUntil([&] { return doc->recordingOn == 0; }, 1000));
    RunLoopUntil([] { return false; }, 50);
    check(want[4]);
    EXPECT_TRUE(fs::exists(directory / "box.t3m"));
    program.Finish();
    fs::remove_all(directory);
}

} // namespace
