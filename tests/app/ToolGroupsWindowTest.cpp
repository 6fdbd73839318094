// The tool groups in the main window: start-up forms, docking by drag, fly-outs, tips, profile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <map>
#include <memory>
#include <vector>

#include "app/MainFrameWindow.h"
#include "bars/CBarCmdUI.h"
#include "doc/FrameTestSupport.h"
#include "platform/TimerService.h"
#include "support/FakeCommandPoster.h"
#include "support/RecordingToolWindows.h"
#include "ui/MainToolBar.h"
#include "ui/QtBubble.h"
#include "ui/QtCoordinateBar.h"
#include "ui/QtToolGroups.h"
#include "ui/QtToolWindows.h"

namespace {

// Timers that fire when the test says so.
class ManualTimers : public TimerService {
public:
    // Pending callbacks by timer id. An entry stays after it has fired, as a repeating timer does,
    // until KillTimer removes it.
    std::map<int, std::function<void()>> running;
    // The interval is ignored. Setting an id that is already running replaces its callback, so one
    // id never has two.
    void SetTimer(int id, int, std::function<void()> callback) override
    {
        running[id] = std::move(callback);
    }
    void KillTimer(int id) override { running.erase(id); }
    // Fires each running timer once, whatever its interval. False means that none was running, so
    // ASSERT_TRUE around the call also proves that the code under test had set a timer.
    bool FireAll()
    {
        if (running.empty())
            return false;
        // The loop runs over a copy because a callback may set or kill timers, which would upset
        // an iteration over `running` itself. A timer set by a callback waits for the next call;
        // one killed by an earlier callback still fires in this pass.
        auto copy = running;
        for (auto& [id, callback] : copy)
            callback();
        return true;
    }
};

// Takes a screen point and works out the widget's own point from it at the moment of sending, so a
// widget that has moved since the last event still gets the right one. The event goes straight to
// `w`, also when the point lies outside it, which stands in for the mouse capture during a drag.
void Send(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButton button,
          Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(w->mapFromGlobal(global)), QPointF(global), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Presses at one screen point, moves to another and releases there, as a drag does.
void Drag(QWidget* w, QPoint from, QPoint to)
{
    Send(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Send(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    Send(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Send(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    // processEvents leaves deleteLater objects alive, so their deletion is forced here. `w` itself
    // may be gone afterwards: ask the forms for the current box or bar again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// SetUp only registers the services. Each test that needs the window calls Open itself, so that it
// can first write the profile values the window is to start from.
class ToolGroupsWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetMainFrame(&frame);
        SetTimerService(&timers);
    }
    void TearDown() override
    {
        // The window goes first, while the frame and the timers it may still call are registered.
        window.reset();
        SetTimerService(nullptr);
        SetMainFrame(nullptr);
    }
    void Open()
    {
        window = std::make_unique<MainFrameWindow>(frame);
        window->setGeometry(40, 40, 1000, 700);
        forms = new QtToolGroupForms(*window, frame);
        // The forms must be in place before CreateControlBars, since the boxes and bars it makes
        // are looked up through them.
        frame.SetToolGroupForms(forms);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(frame.CreateControlBars());
        QApplication::processEvents();
    }
    QPoint Center(const DCRect& r) const
    {
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    // Members are destroyed in reverse order, so the profile outlives the others and the window
    // goes before the frame it was built on.
    TempProfile profile;
    RecordingToolWindows tools;
    ManualTimers timers;
    FakeCommandPoster poster;
    CMainFrame frame;
    std::unique_ptr<MainFrameWindow> window;
    QtToolGroupForms* forms = nullptr;
};

TEST_F(ToolGroupsWindowTest, AFreshProfileShowsFiveBoxesAndMakesTheMacroBoxHidden)
{
    Open();
    for (ToolGroup g : {ToolGroup::Command, ToolGroup::View, ToolGroup::Color,
                        ToolGroup::Material, ToolGroup::Snap}) {
        ASSERT_NE(forms->Box(g), nullptr) << int(g);
        EXPECT_TRUE(forms->Box(g)->isVisible()) << int(g);
        EXPECT_EQ(forms->Box(g)->focusPolicy(), Qt::NoFocus);
    }
    ASSERT_NE(forms->Box(ToolGroup::Macro), nullptr);
    EXPECT_FALSE(forms->Box(ToolGroup::Macro)->isVisible());
    const DCPoint origin = forms->ClientOrigin();
    const QRect command = forms->Box(ToolGroup::Command)->frameGeometry();
    EXPECT_EQ(command.topLeft(), QPoint(origin.x, origin.y));
    // The View box joins the Command box without a gap: a Command box at x 40 and 70 wide puts it
    // at 110.
    EXPECT_EQ(forms->Box(ToolGroup::View)->frameGeometry().topLeft(),
              QPoint(command.left() + command.width(), command.top()));
    EXPECT_EQ(forms->Box(ToolGroup::Color)->frameGeometry().topLeft(), QPoint(100, 100));
}

TEST_F(ToolGroupsWindowTest, TheCommandBoxDraggedOntoTheTopEdgeDocksAndComesBack)
{
    Open();
    CTvToolbox* box = forms->Box(ToolGroup::Command);
    const QPoint caption = box->mapToGlobal(QPoint(40, 8));
    const DCRect free = forms->FreeClientRect();
    const QPoint top((free.left + free.right) / 2, free.top + 10);
    // Sent step by step rather than through Drag, since the outline can only be looked at between
    // the move and the release.
    Send(box, QEvent::MouseButtonPress, caption, Qt::LeftButton, Qt::LeftButton);
    Send(box, QEvent::MouseMove, top, Qt::NoButton, Qt::LeftButton);
    // Over the top zone the outline is the free area's top strip, a window of its own.
    ASSERT_TRUE(box->Outline().IsShown());
    EXPECT_EQ(box->Outline().Geometry(), QRect(free.left, free.top, free.Width(), 31));
    Send(box, QEvent::MouseButtonRelease, top, Qt::LeftButton, Qt::NoButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    // Docking swaps the form: the group gives up its box for a bar, so `box` must not be used from
    // here on.
    EXPECT_EQ(forms->Box(ToolGroup::Command), nullptr);
    CTvBar* bar = forms->HorizontalBar(ToolGroup::Command);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(window->toolBarArea(bar), Qt::TopToolBarArea);
    // Qt's own way of moving tool bars is off, so the drag below is handled by the program's code
    // alone.
    EXPECT_FALSE(bar->isMovable());
    EXPECT_EQ(frame.m_commandTool.location, kLocationTop);
    EXPECT_GT(forms->FreeClientRect().top, free.top) << "the docked bar takes room at the top";

    // Taken by its border (no button there) and dropped in the middle it floats again.
    const QPoint grip = bar->GridWidget()->mapToGlobal(QPoint(1, 1));
    // -1 means no button there. A press on a button would start a click in place of a drag.
    ASSERT_EQ(bar->HitTest(QPoint(1, 1)), -1);
    const DCRect now = forms->FreeClientRect();
    const QPoint middle = Center(now);
    Drag(bar->GridWidget(), grip, middle);
    EXPECT_EQ(forms->HorizontalBar(ToolGroup::Command), nullptr);
    CTvToolbox* back = forms->Box(ToolGroup::Command);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isVisible());
    EXPECT_EQ(frame.m_commandTool.location, kLocationFloating);
    EXPECT_TRUE(back->frameGeometry().contains(middle));
}

TEST_F(ToolGroupsWindowTest, ATopBarDraggedToTheBottomIsTheSameBarRestyled)
{
    // Written before Open, as the location is read when the bars are made; 2 is the top edge, as
    // the area checked below shows.
    GetProfile().WriteInt("Color Tool", "Location", 2);
    Open();
    CTvBar* bar = forms->HorizontalBar(ToolGroup::Color);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(window->toolBarArea(bar), Qt::TopToolBarArea);
    const DCRect free = forms->FreeClientRect();
    // Taken by the bar's own margin, not a button.
    Drag(bar, bar->mapToGlobal(QPoint(bar->width() - 1, 1)),
         QPoint((free.left + free.right) / 2, free.bottom - 5));
    // Both edges use the horizontal form, so the very same object must remain, with only its area
    // and location changed.
    EXPECT_EQ(forms->HorizontalBar(ToolGroup::Color), bar);
    EXPECT_EQ(window->toolBarArea(bar), Qt::BottomToolBarArea);
    EXPECT_EQ(frame.m_colorTool.location, kLocationBottom);
    // On to the left edge: the vertical form takes over.
    Drag(bar, bar->mapToGlobal(QPoint(bar->width() - 1, 1)),
         QPoint(free.left + 5, (free.top + free.bottom) / 2));
    // A change of direction needs the other form: the horizontal bar is given up, and `bar` is not
    // to be used after this.
    EXPECT_EQ(forms->HorizontalBar(ToolGroup::Color), nullptr);
    ASSERT_NE(forms->VerticalBar(ToolGroup::Color), nullptr);
    EXPECT_EQ(window->toolBarArea(forms->VerticalBar(ToolGroup::Color)), Qt::LeftToolBarArea);
    EXPECT_EQ(frame.m_colorTool.location, kLocationLeft);
}

TEST_F(ToolGroupsWindowTest, AHeldButtonOpensItsFlyOutAndTheReleasePicksFromIt)
{
    Open();
    CTvToolbox* box = forms->Box(ToolGroup::Command);
    const QPoint cell = box->mapToGlobal(box->GetItemRect(2).center());
    Send(box, QEvent::MouseButtonPress, cell, Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(box->Grid().Flyout(), nullptr) << "nothing opens before the 300 ms";
    ASSERT_TRUE(timers.FireAll());
    CHorToolbox* flyout = box->Grid().Flyout();
    ASSERT_NE(flyout, nullptr);
    EXPECT_TRUE(flyout->isVisible());
    EXPECT_EQ(flyout->Count(), 7);
    EXPECT_EQ(flyout->width(), 7 * 26 + 1);
    // The box keeps the mouse; the move and the release reach the fly-out by screen point.
    const QPoint third = flyout->mapToGlobal(QPoint(2 * 26 + 13, 13));
    Send(box, QEvent::MouseMove, third, Qt::NoButton, Qt::LeftButton);
    // x is 2 * 26 + 13 = 65, the middle of the cell from 52 to 78, thus index 2 counted from 0.
    EXPECT_EQ(flyout->CapturedIndex(), 2);
    Send(box, QEvent::MouseButtonRelease, third, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(box->Grid().Flyout(), nullptr);
    ASSERT_EQ(poster.Posted().size(), 1u);
    EXPECT_EQ(poster.Posted()[0].id, 10017);
    // The picked command replaces the one in the box's slot, picture included, so the button now
    // stands for the last choice.
    const ButtonSlot& slot = box->Grid().Slots()[2];
    EXPECT_EQ(slot.id, 10017);
    EXPECT_EQ(slot.bitmap, 5007);
    EXPECT_EQ(slot.image, 2);

    // Held again and released away from every button: nothing posted, the button raised.
    Send(box, QEvent::MouseButtonPress, cell, Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(timers.FireAll());
    ASSERT_NE(box->Grid().Flyout(), nullptr);
    Send(box, QEvent::MouseButtonRelease, cell + QPoint(0, 200), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(poster.Posted().size(), 1u);
    EXPECT_FALSE(box->Grid().Slots()[2].style & kButtonPressed);
}

TEST_F(ToolGroupsWindowTest, ATipComesAfterASecondWithTheStatusText)
{
    Open();
    CTvToolbox* box = forms->Box(ToolGroup::Command);
    const QPoint pan = box->mapToGlobal(box->GetItemRect(1).center());
    Send(box, QEvent::MouseMove, pan, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QString::fromUtf8("Verschiebt den Bildausschnitt"));
    EXPECT_FALSE(SharedBubble().isVisible());
    // The tip does not run on ManualTimers, so the test really waits, with 300 ms to spare over
    // the second.
    QTest::qWait(1300);
    EXPECT_TRUE(SharedBubble().isVisible());
    EXPECT_EQ(SharedBubble().Text(), QStringLiteral("Verschieben"));
    // The bubble is shared by the whole process and would otherwise still be up in the next test.
    CancelToolTip();
}

TEST_F(ToolGroupsWindowTest, ClosingWritesTheGroupsToTheProfile)
{
    GetProfile().WriteInt("Snap Tool", "Location", 5);
    Open();
    CTvToolbox* box = forms->Box(ToolGroup::Command);
    box->move(320, 260);
    box->SetColumns(3);
    ASSERT_NE(forms->VerticalBar(ToolGroup::Snap), nullptr);
    EXPECT_EQ(window->toolBarArea(forms->VerticalBar(ToolGroup::Snap)), Qt::RightToolBarArea);
    window->close();
    const Profile& p = GetProfile();
    const struct {
        const char* section;
        const char* key;
        int value;
    } cases[] = {{"Command Tool", "Left", 320},   {"Command Tool", "Top", 260},
                 {"Command Tool", "Column", 3},   {"Command Tool", "Location", 1},
                 {"Command Tool", "Show", 1},     {"Snap Tool", "Location", 5},
                 {"Snap Tool", "Show", 1},        {"Tool Bar", "Show", 1}};
    // -99 matches no expected value, so a key that was never written fails too.
    for (const auto& c : cases)
        EXPECT_EQ(p.GetInt(c.section, c.key, -99), c.value) << c.section << " " << c.key;
}

TEST_F(ToolGroupsWindowTest, PasteGreysInABoxButNotOnADockedBar)
{
    // No drawing is open: nothing handles Paste.
    std::vector<ButtonSlot> box = {{57637, 0, 2, 6}, {57634, kButtonPressed, 2, 5}};
    std::vector<ButtonSlot> bar = box;
    // Greyed beforehand, so the last check shows that the bar's button is actively enabled, not
    // just left alone.
    bar[0].style = kButtonDisabled;
    // The third argument picks the rule for a command nobody handles: true greys it, as in a box,
    // false leaves it enabled, as on a docked bar.
    EXPECT_TRUE(UpdateCommandButtons(box, nullptr, true));
    EXPECT_TRUE(box[0].style & kButtonDisabled);
    EXPECT_EQ(box[1].style, kButtonPressed) << "a pressed slot is the program's own";
    EXPECT_TRUE(UpdateCommandButtons(bar, nullptr, false));
    EXPECT_FALSE(bar[0].style & kButtonDisabled);
}

TEST_F(ToolGroupsWindowTest, TheIdlePassGreysBoxesOnlyAndLongPassesLockThem)
{
    GetProfile().WriteInt("Color Tool", "Location", 2);
    Open();
    // No drawing: the colour commands have no handler. The box greys them, the bar does not,
    // and the main tool bar keeps Paste.
    forms->UpdateCommandStates();
    CTvToolbox* snap = forms->Box(ToolGroup::Snap);
    CTvBar* colors = forms->HorizontalBar(ToolGroup::Color);
    ASSERT_NE(colors, nullptr);
    EXPECT_TRUE(snap->Grid().Slots()[1].style & kButtonDisabled);
    EXPECT_FALSE(colors->GridWidget()->Grid().Slots()[0].style & kButtonDisabled);
    auto* toolBar = window->findChild<CTvToolBar*>(QStringLiteral("toolbar-0xE800"));
    ASSERT_NE(toolBar, nullptr);
    EXPECT_TRUE(toolBar->Button(57637)->isEnabled());

    QtToolWindows shellTools([this] { return static_cast<QWidget*>(window.get()); });
    shellTools.EnableToolboxes(false);
    EXPECT_FALSE(forms->Box(ToolGroup::Command)->isEnabled());
    EXPECT_TRUE(snap->isEnabled()) << "the snap box is not among the locked ones";
    EXPECT_TRUE(colors->isEnabled()) << "docked bars are not touched";
    shellTools.EnableToolboxes(true);
    EXPECT_TRUE(forms->Box(ToolGroup::Command)->isEnabled());
}

TEST_F(ToolGroupsWindowTest, TheAnsichtCommandsHideAndShowABoxInPlace)
{
    Open();
    CTvToolbox* box = forms->Box(ToolGroup::Snap);
    box->move(500, 300);
    // The same command toggles: the first call hides the box, the second brings it back.
    window->DispatchCommand(10165, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(forms->Box(ToolGroup::Snap), nullptr);
    window->DispatchCommand(10165, 0);
    ASSERT_NE(forms->Box(ToolGroup::Snap), nullptr);
    // The box was given up in between, so its place must have been kept outside the widget.
    EXPECT_EQ(forms->Box(ToolGroup::Snap)->frameGeometry().topLeft(), QPoint(500, 300));
    EXPECT_TRUE(forms->Box(ToolGroup::Snap)->isVisible());
}

TEST_F(ToolGroupsWindowTest, DraggingAnEdgeReColumnsTheBox)
{
    Open();
    CTvToolbox* box = forms->Box(ToolGroup::Command);
    ASSERT_EQ(box->Columns(), 2);
    // The right edge to the width of three cells: 3 columns, 4 rows of the 11 buttons.
    const QPoint edge = box->mapToGlobal(QPoint(box->width() - 2, box->height() / 2));
    const int threeCells = 3 * 26 + 15 + 7; // c (bw - 1) + L + R + 1, inside the third cell
    Drag(box, edge, box->mapToGlobal(QPoint(threeCells, box->height() / 2)));
    EXPECT_EQ(box->Columns(), 3);
    // 11 buttons in 3 columns need 4 rows, the last one with two buttons: 4 * 26 + 23 = 127.
    EXPECT_EQ(box->height(), 4 * 26 + 23);
    EXPECT_FALSE(box->Outline().IsShown());
    // The material box keeps its four columns whatever edge is dragged.
    CTvToolbox* material = forms->Box(ToolGroup::Material);
    const QPoint bottom = material->mapToGlobal(QPoint(material->width() / 2,
                                                       material->height() - 2));
    Drag(material, bottom, bottom + QPoint(0, 200));
    EXPECT_EQ(material->Columns(), 4);
}

TEST_F(ToolGroupsWindowTest, ANarrowWindowShowsTheTwoRowCoordinateBar)
{
    Open();
    QtToolWindows shellTools([this] { return static_cast<QWidget*>(window.get()); });
    // Installs the real port in place of the recording one, so that a resize really switches the
    // bars.
    SetToolWindowPort(&shellTools);
    window->resize(700, 500);
    QApplication::processEvents();
    CoordinateBar* narrow = FindCoordinateBar(window.get(), 4039);
    CoordinateBar* wide = FindCoordinateBar(window.get(), 4001);
    ASSERT_NE(narrow, nullptr);
    ASSERT_NE(wide, nullptr);
    EXPECT_FALSE(narrow->isHidden());
    EXPECT_TRUE(wide->isHidden());
    EXPECT_EQ(FindCoordinateBar(window.get()), narrow);
    // DX sits under X, and the six fields of the two rows keep their columns.
    EXPECT_GT(narrow->Field(6004)->y(), narrow->Field(6001)->y());
    EXPECT_EQ(narrow->Field(6004)->x(), narrow->Field(6001)->x());
    window->resize(1000, 500);
    QApplication::processEvents();
    EXPECT_TRUE(narrow->isHidden());
    EXPECT_FALSE(wide->isHidden());
    // The port would otherwise keep pointing at `shellTools`, which ends with this test.
    SetToolWindowPort(&tools);
}

} // namespace
