// Animations in the running program: key frames recorded, OK saving the template with
// pictures, the slides made at once and the list played; a drawing closed mid-definition.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "ProgramDriving.h"
#include "display/Keyframes.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "commands/CommandPane.h"
#include "platform/FileDialogs.h"
#include "platform/PaneWindow.h"
#include "platform/qt/QtRasterDC.h"
#include "support/FakeClock.h"

namespace {

namespace fs = std::filesystem;

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Answers the dialogs in order, the check box ticked.
class Answers : public FileDialogs {
public:
    FileDialogResult GetOpenFileName(const FileDialogRequest& r) override { return Next(r); }
    FileDialogResult GetSaveFileName(const FileDialogRequest& r) override { return Next(r); }
    std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::vector<std::string> paths;
    std::vector<std::string> titles;

private:
    FileDialogResult Next(const FileDialogRequest& request)
    {
        titles.push_back(request.title);
        FileDialogResult result;
        if (paths.empty())
            return result;
        result.accepted = true;
        result.paths = {paths.front()};
        result.checkBoxChecked = true;
        result.makePictures = true;
        result.slideSeconds = request.slideSeconds;
        paths.erase(paths.begin());
        return result;
    }
};

class AnimationProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test its own folder: ctest runs the tests of this file side by side.
        dir = fs::path(testing::TempDir()) /
              ("tarv-anim-" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(program.Start(""));
        widget = ActivateFirstView(program);
        ASSERT_NE(widget, nullptr);
        canvas = widget->Canvas();
        doc = widget->View().GetDocument();
        ASSERT_NE(doc, nullptr);
        const int w = canvas->width(), h = canvas->height();
        PointRecord line[2];
        widget->View().ClientToWorld(DCPoint{w / 3, h / 3}, line[0]);
        widget->View().ClientToWorld(DCPoint{2 * w / 3, 2 * h / 3}, line[1]);
        ASSERT_EQ(doc->AddEntityWithPoints(1, line, 2, {}), 1);
        widget->View().RegenerateView();
        Settle();
        SetFileDialogs(&answers);
        SetClockPort(&clock); // over the program's own
    }
    void TearDown() override
    {
        GetTarvApp().AnimationLock = 0;
        program.Finish();
        fs::remove_all(dir);
    }
    // Two key frames recorded with the key-frame pane's "Ändern", no steps between them.
    void Define()
    {
        program.Window()->DispatchCommand(10317, 0);
        Settle();
        ASSERT_EQ(doc->GetRunningCommand(), 10317);
        ASSERT_NE(doc->commandPane, nullptr);
        ASSERT_EQ(GetTarvApp().AnimationLock, 10317);
        CTarvView& view = widget->View();
        view.elevation += 0.1;
        Press(6370);
        view.azimuth += 0.1;
        Press(6370);
        ASSERT_EQ(doc->animationCount, 3);
    }
    void Press(int control)
    {
        doc->commandPane->OnControlNotify(control, ControlNotify::Clicked);
        Settle();
    }

    fs::path dir;
    Answers answers;
    FakeClock clock;
    TarvApplication program;
    ViewWidget* widget = nullptr;
    QWidget* canvas = nullptr;
    CTarvDoc* doc = nullptr;
};

TEST_F(AnimationProgramTest, OkSavesWithPicturesAndTheListPlays)
{
    Define();
    const double elevation = widget->View().elevation - 0.1;
    const std::string sv3 = (dir / "walking.sv3").string();
    answers.paths = {sv3};
    doc->commandPane->OnOK(); // the OK button, as the pane's window presses it
    Settle();
    EXPECT_EQ(doc->GetRunningCommand() == 10317, false);
    EXPECT_EQ(GetTarvApp().AnimationLock, 0);
    EXPECT_TRUE(fs::exists(sv3));
    EXPECT_EQ(widget->View().elevation, elevation); // the base camera again
    // The pictures followed without a dialog: frame 1 and frame 2.
    const std::string shw = (dir / "walking.shw").string();
    ASSERT_TRUE(fs::exists(shw));
    for (int n = 0; n <= 1; ++n)
        EXPECT_TRUE(fs::exists(dir / ("walki00" + std::to_string(n) + ".bmp"))) << n;
    EXPECT_EQ(answers.titles.size(), 1u);

    answers.paths = {shw};
    const std::int64_t start = clock.WholeSeconds();
    program.Window()->DispatchCommand(10316, 0);
    Settle();
    EXPECT_EQ(clock.WholeSeconds() - start, 2); // two slides, a second each
}

TEST_F(AnimationProgramTest, ADrawingClosedMidDefinitionFreesTheOthers)
{
    Define();
    ASSERT_EQ(GetTarvApp().AnimationLock, 10317);
    doc->OnCloseDocument();
    EXPECT_EQ(GetTarvApp().AnimationLock, 0);
    EXPECT_TRUE(doc->keyframes.empty());
    CTarvDoc other;
    CTarvView view;
    view.Attach(&other, nullptr);
    other.AddView(&view);
    GetMainFrame()->SetActiveChild(&other, &view);
    other.OnCmdMsg(10017, 0); // a drawing command from the menu
    EXPECT_EQ(other.GetRunningCommand(), 10017);
    GetMainFrame()->SetActiveChild(nullptr, nullptr);
    other.RemoveView(&view);
}

// Collects the view's screen picture at every paint of its canvas.
class PaintedFrames : public QObject {
public:
    explicit PaintedFrames(ViewWidget& widget) : m_widget(widget)
    {
        widget.Canvas()->installEventFilter(this);
    }
    ~PaintedFrames() override { m_widget.Canvas()->removeEventFilter(this); }
    std::vector<QImage> frames;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            if (DeviceContext* screen = m_widget.View().GetScreenDC())
                frames.push_back(ImageOfDC(*screen).copy());
        return false;
    }

private:
    ViewWidget& m_widget;
};

// "Bilder" typed into the pane and taken with Return (which ends nothing) goes into every
// frame recorded; the preview shows each step; the template carries the steps, and the
// pictures made from it are every step of the flight.
TEST_F(AnimationProgramTest, StepsTypedInThePaneAreRecordedPreviewedSavedAndPlayed)
{
    program.Window()->DispatchCommand(10317, 0);
    Settle();
    ASSERT_NE(doc->commandPane, nullptr);
    QWidget* pane = program.Window()->findChild<QWidget*>(QStringLiteral("pane-4067"));
    ASSERT_NE(pane, nullptr);
    auto* steps = pane->findChild<QLineEdit*>(QStringLiteral("6362"));
    ASSERT_NE(steps, nullptr);
    steps->setFocus();
    steps->setText(QStringLiteral("5"));
    QTest::keyClick(steps, Qt::Key_Return);
    Settle();
    EXPECT_EQ(doc->GetRunningCommand(), 10317); // Return took the number only
    EXPECT_EQ(doc->animationSteps, 5);

    CTarvView& view = widget->View();
    for (int k = 1; k <= 3; ++k) {
        view.elevation += 0.3;
        view.azimuth += 0.2;
        Press(6370);
    }
    ASSERT_EQ(doc->animationCount, 4);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(doc->keyframes[std::size_t(k)].steps, 5) << k;

    // Frame 1, then 5 + 1 steps to each of the two frames after it.
    constexpr int kFlight = 1 + 2 * 6;
    {
        PaintedFrames painted(*widget);
        Press(6376);
        ASSERT_GE(painted.frames.size(), std::size_t(kFlight));
        for (int i = 1; i < kFlight; ++i)
            EXPECT_NE(painted.frames[std::size_t(i)], painted.frames[std::size_t(i - 1)]) << i;
    }
    EXPECT_EQ(doc->GetRunningCommand(), 10317); // the preview goes on recording

    const std::string sv3 = (dir / "steps.sv3").string();
    answers.paths = {sv3};
    doc->commandPane->OnOK();
    Settle();
    std::ifstream in(sv3);
    std::string line;
    int interpolations = 0;
    while (std::getline(in, line))
        if (line.rfind(";Frame Interpolation", 0) == 0) {
            ASSERT_TRUE(std::getline(in, line));
            EXPECT_EQ(line, "5\r");
            ++interpolations;
        }
    EXPECT_EQ(interpolations, 2);
    // The pictures read the template back: one per step of the flight, no more.
    for (int n = 0; n < kFlight; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "steps%03d.bmp", n);
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    }
    EXPECT_FALSE(fs::exists(dir / "steps013.bmp"));
}

} // namespace
