// The main tool bar in the main window: its buttons, images, height and posted commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <utility>
#include <vector>

#include "app/MainFrameWindow.h"
#include "bars/ToolGroups.h"
#include "platform/CommandPoster.h"
#include "platform/Profile.h"
#include "support/RecordingToolWindows.h"
#include "ui/MainToolBar.h"
#include "ui/QtBubble.h"

namespace {

// Checks the main tool bar inside a real main window, with a poster that records commands instead
// of running them. A click on a button goes through the bar to the installed CommandPoster, and
// the test then reads id and source from the list. Posted and sent commands share that list, so a
// test sees their order but not which way they came. The fixture installs the poster before each
// test and removes it afterwards. Other tests cover the image strip, the stored show setting and
// the delayed tip.
class RecordingPoster : public CommandPoster {
public:
    std::vector<std::pair<std::uint16_t, int>> posted;
    void PostCommand(std::uint16_t id, int source) override { posted.emplace_back(id, source); }
    void SendCommand(std::uint16_t id, int source) override { posted.emplace_back(id, source); }
};

class MainToolBarTest : public testing::Test {
protected:
    void SetUp() override
    {
        ReloadProfile();
        SetCommandPoster(&poster);
    }
    // TearDown runs before the fixture's members are destroyed, so no pointer to the dead poster
    // stays installed.
    void TearDown() override { SetCommandPoster(nullptr); }

    RecordingPoster poster;
    RecordingToolWindows tools;
    CMainFrame frame;
};

TEST_F(MainToolBarTest, TheBarSitsInTheWindowWithOneButtonPerCommand)
{
    MainFrameWindow window(frame);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* bar = window.findChild<CTvToolBar*>(QStringLiteral("toolbar-0xE800"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->ButtonCount(), 22);
    EXPECT_EQ(bar->height(), kMainToolBarHeight);
    EXPECT_FALSE(bar->isMovable());
    EXPECT_FALSE(bar->isFloatable());
    for (std::uint16_t id : MainToolBarIds()) {
        // A zero in the id list has no button to look up.
        if (id == 0)
            continue;
        QToolButton* button = bar->Button(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_FALSE(button->icon().isNull()) << id;
    }
    // The bar never greys: Paste posts even with nothing on the clipboard.
    QToolButton* paste = bar->Button(57637);
    ASSERT_TRUE(paste->isEnabled());
    QTest::mouseClick(paste, Qt::LeftButton);
    QTest::mouseClick(bar->Button(10005), Qt::LeftButton);
    // Both clicks must have arrived by now, as no event loop runs between them and this check.
    // ASSERT also guards the indexing below.
    ASSERT_EQ(poster.posted.size(), 2u);
    EXPECT_EQ(poster.posted[0].first, 57637);
    EXPECT_EQ(poster.posted[1].first, 10005);
    EXPECT_EQ(poster.posted[0].second, 0);
}

TEST_F(MainToolBarTest, TheStripHoldsOneImagePerButton)
{
    for (int i = 0; i < 22; ++i) {
        // Indices 0 to 21 match the 22 buttons; 22 and -1, just outside, must give a null pixmap,
        // as must an unknown bitmap id.
        const QPixmap image = ToolStripImage(kMainToolBarBitmap, i);
        ASSERT_EQ(image.size(), QSize(16, 15)) << i;
        // Every image draws something beside the grey face.
        const QImage pixels = image.toImage();
        // Also ends both loops at the first pixel that differs from the face colour.
        bool drawn = false;
        for (int y = 0; y < 15 && !drawn; ++y)
            for (int x = 0; x < 16 && !drawn; ++x)
                drawn = pixels.pixelColor(x, y) != QColor(192, 192, 192);
        EXPECT_TRUE(drawn) << i;
    }
    EXPECT_TRUE(ToolStripImage(kMainToolBarBitmap, 22).isNull());
    EXPECT_TRUE(ToolStripImage(kMainToolBarBitmap, -1).isNull());
    EXPECT_TRUE(ToolStripImage(4711, 0).isNull());
}

TEST_F(MainToolBarTest, AHiddenSettingHidesTheBar)
{
    // Written before the window is built, so the bar is already hidden when the window first
    // shows.
    GetProfile().WriteInt("Tool Bar", "Show", 0);
    MainFrameWindow window(frame);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* bar = window.findChild<CTvToolBar*>(QStringLiteral("toolbar-0xE800"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    // Put back so that the hidden state does not stay in the profile.
    GetProfile().WriteInt("Tool Bar", "Show", 1);
}

} // namespace

namespace {

TEST_F(MainToolBarTest, ATipAndItsStatusTextComeASecondAfterEntering)
{
    MainFrameWindow window(frame);
    // The frame is registered globally for this test and must be cleared at the end, since it dies
    // with the fixture.
    SetMainFrame(&frame);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* bar = window.findChild<CTvToolBar*>(QStringLiteral("toolbar-0xE800"));
    ASSERT_NE(bar, nullptr);
    QToolButton* paste = bar->Button(57637);
    // Sent by hand, so the test does not depend on where the real pointer is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(paste, &enter);
    // 300 ms is well inside the one-second delay; the wait after it polls for up to 3 s, leaving
    // room for a slow machine.
    QTest::qWait(300);
    EXPECT_FALSE(SharedBubble().isVisible()) << "the tip waits a second";
    QTRY_VERIFY_WITH_TIMEOUT(SharedBubble().isVisible(), 3000);
    EXPECT_EQ(SharedBubble().Text(), QString::fromUtf8("Einfügen"));
    EXPECT_EQ(window.statusBar()->currentMessage(),
              QString::fromUtf8("Fügt den Inhalt der Zwischenablage ein"));
    QEvent leave(QEvent::Leave);
    // The leave goes to the bar, not the button, and must close the tip at once: no events are
    // processed before the checks.
    QApplication::sendEvent(bar, &leave);
    EXPECT_FALSE(SharedBubble().isVisible());
    EXPECT_FALSE(SharedToolTips().IsShown());
    SetMainFrame(nullptr);
}

} // namespace
