// A program running in the real window: an Escape the user types stops an endless loop, and
// what the user chose meanwhile runs after it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <fstream>

#include "ProgramDriving.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "macro/VelmacroRunner.h"
#include "platform/CommandPoster.h"

namespace {

namespace fs = std::filesystem;

// Runs the loop until done() holds or the time is up.
bool RunLoopUntil(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done();
}

TEST(ProgramRunTest, EscapeStopsAnEndlessLoopInTheRealWindow)
{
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
    app.SysTextBlock.assign(CTarvApp::kSysTextCount, std::array<char, CTarvApp::kSysTextSize>{});

    program.Window()->DispatchCommand(10001, 0);
    ASSERT_NE(doc->attachedRunner, nullptr);
    // Queued behind the program's start: a menu command and the user's Escape.
    GetCommandPoster().PostCommand(10025, CMDSRC_MENU);
    QApplication::postEvent(widget->Canvas(),
                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_TRUE(RunLoopUntil([&] { return doc->attachedRunner == nullptr; }, 3000));
    // Stopped (its program freed) before its loop ran out.
    EXPECT_EQ(doc->attachedRunner, nullptr);
    EXPECT_STREQ(app.SysTextBlock[0].data(), "");
    // The menu command came after the program's end and is running.
    EXPECT_EQ(doc->GetRunningCommand(), 10025);
    EXPECT_EQ(doc->GetCommandStack().count, 1);
    app.VelmacroDir.clear();
    fs::remove_all(directory);
}

} // namespace
