// The main window of the shell: status texts, the second status line, resizing, closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

#include "app/MainFrameWindow.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/Profile.h"
#include "support/RecordingToolWindows.h"

namespace {

// Runs a real MainFrameWindow on a CMainFrame and checks what reaches the status bar, the
// coordinate bars, the progress line, the profile and the dialogs placed over the window. The
// fixture owns the frame and the recording tool windows, while a test builds its window as a
// local, so the window is gone before the frame it was given. The profile is shared state behind
// GetProfile(), and it is reloaded before each test. Tests that look at visibility or geometry
// first wait until the window is exposed.
class MainFrameWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ReloadProfile();
    }

    // Declared before the frame, so it is built first and destroyed last. The resize test reads
    // the state of the bars from its barsShown, indexed by FrameBar.
    RecordingToolWindows tools;
    CMainFrame frame;
};

TEST_F(MainFrameWindowTest, HasAnMdiAreaAndShowsStatusTextsFromTheCodePage)
{
    MainFrameWindow window(frame);
    EXPECT_EQ(frame.GetWindow(), &window);
    EXPECT_NE(window.MdiArea(), nullptr);
    // The text goes in as single bytes, 0xFC for ü, and must come out as Unicode.
    window.SetMessageText("Setze Punkte f\xfcr die Linie");
    EXPECT_EQ(window.statusBar()->currentMessage(),
              QString::fromUtf8("Setze Punkte für die Linie"));
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the
    // last letter would join it as \xdfe.
    ShowCommandPrompt(&frame, 0,
                      "Gr\xf6\xdf"
                      "e");
    EXPECT_EQ(window.statusBar()->currentMessage(), QString::fromUtf8("Größe"));
}

TEST_F(MainFrameWindowTest, ResizingSwitchesTheCoordinateBars)
{
    MainFrameWindow window(frame);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // 909 is the last width with the narrow bar, 910 the first with the wide one.
    window.resize(909, 500);
    QApplication::processEvents();
    EXPECT_EQ(0, tools.barsShown[int(FrameBar::WideCoordBar)]);
    EXPECT_EQ(1, tools.barsShown[int(FrameBar::NarrowCoordBar)]);
    window.resize(910, 500);
    QApplication::processEvents();
    EXPECT_EQ(1, tools.barsShown[int(FrameBar::WideCoordBar)]);
    EXPECT_EQ(0, tools.barsShown[int(FrameBar::NarrowCoordBar)]);
}

TEST_F(MainFrameWindowTest, ProgressLineReplacesTheStatusBarWhileItRuns)
{
    MainFrameWindow window(frame);
    window.resize(800, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CTarvDoc doc;
    CTarvView view;
    // The scale comes back in pane 2 with two decimals: 2.0 reads "2.00X".
    view.scale = 2.0;
    frame.SetActiveChild(&doc, &view);

    frame.BeginProgressStatus();
    QApplication::processEvents();
    EXPECT_FALSE(window.statusBar()->isVisible());
    EXPECT_TRUE(window.ProgressLine()->isVisible());
    EXPECT_EQ(window.ProgressPaneText(1), "0");
    EXPECT_EQ(window.ProgressPaneText(2), "2.00X");
    EXPECT_EQ(window.ProgressPaneText(3), "PERS");

    frame.ShowProgressBar(1, 2, 0, 100);
    // Bar() counts from the pane widget's own left edge, so the checks add the widget's x() before
    // comparing with the line.
    const QRect bar = window.ProgressBarPane()->Bar();
    const DCRect pane = window.GetProgressPaneRect(0);
    // The bar starts 10 pixels into the line and covers half of the rest of the pane.
    EXPECT_EQ(bar.left() + window.ProgressBarPane()->x(), 10);
    // QRect::right() is the last pixel inside, hence the + 1. With pane.right at 213 the bar would
    // end at 10 + 200 / 2 = 110.
    EXPECT_EQ(bar.right() + 1 + window.ProgressBarPane()->x(), 10 + (pane.right - 3 - 10) / 2);
    frame.ShowProgressBar(0, 0, -100, 0);
    EXPECT_TRUE(window.ProgressBarPane()->Bar().isEmpty());

    frame.EndProgressStatus();
    QApplication::processEvents();
    EXPECT_TRUE(window.statusBar()->isVisible());
    EXPECT_FALSE(window.ProgressLine()->isVisible());
}

TEST_F(MainFrameWindowTest, ClosingWritesTheWindowKeysOnce)
{
    {
        // The inner block makes the destructor run before the last two checks.
        MainFrameWindow window(frame);
        window.setGeometry(50, 60, 900, 600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.close();
        // Only the width is compared, not the position. Were both keys missing, the defaults would
        // give -1 - -1 = 0 and the check would fail.
        EXPECT_EQ(GetProfile().GetInt("Window Size", "Right", -1) -
                      GetProfile().GetInt("Window Size", "Left", -1),
                  900);
        // A marker value: a second write from the destructor would replace the 1 with the real
        // right edge.
        GetProfile().WriteInt("Window Size", "Right", 1);
    }
    // The window's destructor does not write a second time.
    EXPECT_EQ(GetProfile().GetInt("Window Size", "Right", -1), 1);
    EXPECT_EQ(GetProfile().GetInt("Window Size", "Max", -1), 0);
}

TEST_F(MainFrameWindowTest, CommandsCarryTheirSourceWord)
{
    MainFrameWindow window(frame);
    window.DispatchCommand(10025, 4);
    // The source word stays readable after the dispatch, and the next command overwrites it.
    EXPECT_EQ(frame.m_commandSource, 4);
    window.DispatchCommand(10025, 1);
    EXPECT_EQ(frame.m_commandSource, 1);
}

TEST_F(MainFrameWindowTest, DialogIsCentredOverTheWindow)
{
    MainFrameWindow window(frame);
    window.setGeometry(100, 100, 800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QDialog dialog(&window);
    dialog.resize(200, 100);
    CenterDialogOnWindow(&dialog, 1, &window);
    const QRect outer = window.frameGeometry();
    // Centring uses the outer frame, title bar included: a frame 800 wide at left 100 puts the
    // dialog at 100 + 300 = 400.
    EXPECT_EQ(dialog.pos().x(), outer.left() + (outer.width() - 200) / 2);
    EXPECT_EQ(dialog.pos().y(), outer.top() + (outer.height() - 100) / 2);

    // Mode 1 also drops a stay-on-top wish; neither mode resizes the dialog.
    QDialog onTop(&window, Qt::Dialog | Qt::WindowStaysOnTopHint);
    onTop.resize(1000, 100); // wider than the window: centred on the screen across
    CenterDialogOnWindow(&onTop, 1, &window);
    EXPECT_FALSE(onTop.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(onTop.size(), QSize(1000, 100));
    const QSize screen = window.screen()->size();
    EXPECT_EQ(onTop.pos().x(), (screen.width() - 1000) / 2);
    QDialog kept(&window, Qt::Dialog | Qt::WindowStaysOnTopHint);
    CenterDialogOnWindow(&kept, 0, &window);
    EXPECT_TRUE(kept.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

} // namespace
