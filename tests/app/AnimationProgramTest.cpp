// Animations in the running program: key frames recorded, OK saving the template with
// pictures, the slides made at once and the list played; a drawing closed mid-definition.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>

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

} // namespace
