// A program running in the real window: an Escape the user types stops an endless loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "ProgramDriving.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "macro/VelmacroRunner.h"
#include "platform/CommandPoster.h"

namespace {

namespace fs = std::filesystem;

// Lets the loop run and go idle, so what was held back is delivered.
void RunLoopFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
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
    RunLoopFor(300);
    // Stopped (its program freed) before its loop ran out.
    ASSERT_TRUE(doc->attachedRunner == nullptr ||
                doc->attachedRunner->State == VelmacroRunner::kStateIdle);
    EXPECT_STREQ(app.SysTextBlock[0].data(), "");
    app.VelmacroDir.clear();
    fs::remove_all(directory);
}

} // namespace
