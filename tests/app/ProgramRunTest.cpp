// A program running in the real window: an Escape the user types stops an endless loop, and
// what the user chose meanwhile runs after it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QShortcut>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "ProgramDriving.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "macro/VelmacroRunner.h"
#include "platform/CommandPoster.h"

namespace {

namespace fs = std::filesystem;

// Runs the event loop, waiting for events as the program's loop does, until done() holds or
// the time is up.
bool RunLoopUntil(const std::function<bool()>& done, int milliseconds)
{
    // The 10 ms timer does the polling: exec() blocks while no event comes, so without the ticks
    // done() would not be looked at again in an idle program.
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        // The clock is read on a tick, so a wait can overrun its limit by a tick, or by as long as
        // one event handler keeps the loop busy.
        if (done() || clock.elapsed() >= milliseconds)
            loop.quit();
    });
    check.start(10);
    // A condition that already holds skips the loop, so no event is handled in that case.
    if (!done())
        loop.exec();
    // Asked afresh instead of remembering why the loop ended: a condition that came true just at
    // the deadline still counts, and false means the time ran out.
    return done();
}

TEST(ProgramRunTest, EscapeStopsAnEndlessLoopInTheRealWindow)
{
    // Each test here has its own directory name, so none finds the BASIC-1.VMC of another.
    const fs::path directory = fs::temp_directory_path() / "tarv-program-run";
    fs::create_directories(directory);
    // Bounded, so a missed Escape fails instead of hanging.
    std::ofstream(directory / "BASIC-1.VMC", std::ios::binary)
        << "TOP: X = X + 1\r\nIF X < 3000000 THEN\r\nGOTO TOP\r\nENDIF\r\nSYS$(20) = \"ran "
           "out\"\r\n";
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    ViewWidget* widget = ActivateFirstView(program);
    ASSERT_NE(widget, nullptr);
    CTarvDoc* doc = widget->View().GetDocument();
    ASSERT_NE(doc, nullptr);
    CTarvApp& app = GetTarvApp();
    app.VelmacroDir = directory.string();
    // Zeroed entries make entry 0 read as "" until the program's SYS$(20) line writes to it, which
    // is what the check after the run relies on.
    app.SysTextBlock.assign(CTarvApp::kSysTextCount, std::array<char, CTarvApp::kSysTextSize>{});

    // The dispatch returns with the runner still attached; the program's remaining rounds take
    // place in the event loop below.
    program.Window()->DispatchCommand(10001, 0);
    ASSERT_NE(doc->attachedRunner, nullptr);
    // Queued behind the program's start: a menu command and the user's Escape.
    GetCommandPoster().PostCommand(10025, CMDSRC_MENU);
    // postEvent takes ownership of the event, so it must come from new, and it is delivered once
    // the loop runs, not here.
    QApplication::postEvent(widget->Canvas(),
                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_TRUE(RunLoopUntil([&] { return doc->attachedRunner == nullptr; }, 3000));
    // Stopped (its program freed) before its loop ran out.
    EXPECT_EQ(doc->attachedRunner, nullptr);
    // The SYS$ line follows the loop, so an empty entry shows that X never got to 3000000.
    EXPECT_STREQ(app.SysTextBlock[0].data(), "");
    // The menu command came after the program's end and is running.
    EXPECT_EQ(doc->GetRunningCommand(), 10025);
    // One entry means that 10025 stands alone on the stack, with nothing of the stopped program
    // left beneath it.
    EXPECT_EQ(doc->GetCommandStack().count, 1);
    // The setting lives in the application object, which would otherwise go on naming a directory
    // that is about to be removed.
    app.VelmacroDir.clear();
    fs::remove_all(directory);
}

// The shortcut's handler notes whether a runner was attached when it fired, so a single vector
// tells both how often the key acted and whether it waited for the program.
TEST(ProgramRunTest, AnAcceleratorTypedWhileLinesRunRunsOnceAfterThem)
{
    const fs::path directory = fs::temp_directory_path() / "tarv-program-keys";
    fs::create_directories(directory);
    // No Escape comes in this test, so the loop has to end by itself: 30000 rounds, a hundredth of
    // the bound in the Escape test.
    std::ofstream(directory / "BASIC-1.VMC", std::ios::binary)
        << "TOP: X = X + 1\r\nIF X < 30000 THEN\r\nGOTO TOP\r\nENDIF\r\n";
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    ViewWidget* widget = ActivateFirstView(program);
    ASSERT_NE(widget, nullptr);
    CTarvDoc* doc = widget->View().GetDocument();
    ASSERT_NE(doc, nullptr);
    GetTarvApp().VelmacroDir = directory.string();
    std::vector<bool> duringProgram;
    // The window is the shortcut's parent and deletes it.
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F12), program.Window());
    QObject::connect(shortcut, &QShortcut::activated,
                     [&] { duringProgram.push_back(doc->attachedRunner != nullptr); });

    program.Window()->DispatchCommand(10001, 0);
    ASSERT_NE(doc->attachedRunner, nullptr);
    QApplication::postEvent(widget->Canvas(),
                            new QKeyEvent(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier));
    EXPECT_TRUE(RunLoopUntil([&] { return !duringProgram.empty(); }, 5000));
    // A condition that never holds just keeps events flowing for 50 ms, so that a second
    // activation would show up in the size check.
    RunLoopUntil([] { return false; }, 50);
    // Fatal, because the next check reads element 0.
    ASSERT_EQ(duringProgram.size(), 1u);
    EXPECT_FALSE(duringProgram[0]);
    EXPECT_EQ(doc->attachedRunner, nullptr);
    GetTarvApp().VelmacroDir.clear();
    fs::remove_all(directory);
}

TEST(ProgramRunTest, AnyKeyHoldsAMenuCommandUntilTheProgramGoesOn)
{
    const fs::path directory = fs::temp_directory_path() / "tarv-program-anykey";
    fs::create_directories(directory);
    std::ofstream(directory / "BASIC-1.VMC", std::ios::binary)
        << "ANYKEY K\r\nSYS$(20) = \"weiter\"\r\n";
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    ViewWidget* widget = ActivateFirstView(program);
    ASSERT_NE(widget, nullptr);
    CTarvDoc* doc = widget->View().GetDocument();
    ASSERT_NE(doc, nullptr);
    CTarvApp& app = GetTarvApp();
    app.VelmacroDir = directory.string();
    app.SysTextBlock.assign(CTarvApp::kSysTextCount, std::array<char, CTarvApp::kSysTextSize>{});
    std::vector<std::uint16_t> runningWhileWaiting;
    // Armed before the program starts, so the timers fire in whichever event loop runs while
    // ANYKEY waits. The menu command is posted after about 100 ms, the key after about 200 ms.
    QTimer::singleShot(100, [&] {
        GetCommandPoster().PostCommand(10025, CMDSRC_MENU);
        QTimer::singleShot(100, [&] {
            // Read just before the key is posted: the menu command has had 100 ms in which to
            // start too early.
            runningWhileWaiting.push_back(doc->GetRunningCommand());
            QApplication::postEvent(widget->Canvas(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
        });
    });
    program.Window()->DispatchCommand(10001, 0);
    EXPECT_TRUE(RunLoopUntil([&] { return doc->attachedRunner == nullptr; }, 3000));
    // The runner can be gone some events before the held command starts. The result is not tested
    // here, since the last check on the running command covers it.
    RunLoopUntil([&] { return doc->GetRunningCommand() == 10025; }, 1000);
    ASSERT_EQ(runningWhileWaiting.size(), 1u);
    EXPECT_NE(runningWhileWaiting[0], 10025);
    EXPECT_STREQ(app.SysTextBlock[0].data(), "weiter");
    EXPECT_EQ(doc->GetRunningCommand(), 10025);
    app.VelmacroDir.clear();
    fs::remove_all(directory);
}

} // namespace
