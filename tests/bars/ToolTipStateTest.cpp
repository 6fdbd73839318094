// The tool tips' delay, the settle wait, placement, cancels and the tip-off setting.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "bars/ToolTipState.h"
#include "platform/TimerService.h"

namespace {

// Timers that fire when the test advances the clock.
class FakeTimers : public TimerService {
public:
    struct Timer {
        int period;
        int due;
        std::function<void()> callback;
    };
    std::map<int, Timer> timers;
    int now = 0;

    void SetTimer(int id, int ms, std::function<void()> cb) override
    {
        // Setting an id that is already running replaces its entry, so the wait starts again from
        // now: set at 600 with 100 ms, it is due at 700 whatever was left of the old wait.
        timers[id] = {ms, now + ms, std::move(cb)};
    }
    void KillTimer(int id) override { timers.erase(id); }
    void Advance(int ms)
    {
        const int end = now + ms;
        // Each pass fires the one timer that is due earliest. Starting the search at end + 1 lets
        // a timer due exactly at end still fire, and the strict comparison gives equal times to
        // the lowest id.
        for (;;) {
            int id = -1;
            int due = end + 1;
            for (auto& [k, t] : timers)
                if (t.due < due)
                    id = k, due = t.due;
            if (id == -1)
                break;
            // The clock stands at the firing time during the callback, so a timer set from inside
            // it counts from there and not from end.
            now = due;
            // The next due time is set and the callback copied before the call, because the
            // callback may kill or replace its own timer. Calling it through the map would then
            // run a function that has just been destroyed. The period must be above 0, or the loop
            // would not end.
            timers[id].due += timers[id].period;
            auto cb = timers[id].callback;
            cb();
        }
        now = end;
    }
};

class FakeBubble : public TipBubbleView {
public:
    bool visible = false;
    bool captured = false;
    std::string text;
    DCPoint at{};
    std::vector<unsigned> messages;
    void HideBubble() override { visible = false; }
    DCSize SetBubbleText(const std::string& t) override
    {
        text = t;
        // The width is six for each byte plus six, so expected positions can be worked out by
        // hand: "Projektion" has 10 bytes and is 66 wide.
        return {int(t.size()) * 6 + 6, 18};
    }
    void MoveBubble(DCPoint p) override { at = p; }
    void ShowBubble() override { visible = true; }
    void SetMessageString(unsigned id) override { messages.push_back(id); }
    void SetCapture(bool on) override { captured = on; }
};

// The part before the line feed goes to the status line and the part after it to the tip. 10041
// has no line feed and serves as both; ids not listed have no string at all.
std::optional<std::string> Strings(unsigned id)
{
    switch (id) {
    case 10022: return "Wählt Objekte aus\nAuswahl";
    case 10041: return "Punkt";
    case 6065: return "Wählt die Projektionsart\nProjektion";
    case 10091: return "Farbe\nFarbe";
    default: return std::nullopt;
    }
}

class ToolTipTest : public testing::Test {
protected:
    FakeTimers timers;
    FakeBubble bubble;
    // Declared after both fakes, so they are constructed before it and destroyed after it.
    ToolTipState tips{bubble, timers, Strings};

    void Over(int hit, std::uint16_t id, DCPoint p = {100, 100},
              UnderMouse under = UnderMouse::ThisBar)
    {
        tips.BarMouseMove(true, false, under, hit, id, p);
    }
};

TEST(ToolTipText, SplitsAtTheFirstLineFeed)
{
    EXPECT_EQ(TipTextOf("Wählt die Projektionsart\nProjektion"), "Projektion");
    EXPECT_EQ(StatusTextOf("Wählt die Projektionsart\nProjektion"), "Wählt die Projektionsart");
    EXPECT_EQ(TipTextOf("Punkt"), "Punkt");
    EXPECT_EQ(StatusTextOf("Punkt"), "Punkt");
    EXPECT_EQ(TipTextOf("a\nb\nc"), "b\nc");
}

TEST(ToolTipText, PlacementStaysOnTheScreen)
{
    struct Case {
        int x, width, screen, left;
    };
    // A negative x asks for centring on its absolute value: -200 with width 50 gives 200 - 25 =
    // 175. For -10 that would be -15, off the screen, so the tip starts at 10. A tip that would
    // pass the right edge moves left by its own width: 1000 becomes 950, and -1020 first becomes
    // 1000, then 960.
    const Case cases[] = {
        {100, 50, 1024, 100}, {1000, 50, 1024, 950}, {-200, 50, 1024, 175},
        {-10, 50, 1024, 10},  {-1020, 40, 1024, 960},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TipLeft(c.x, c.width, c.screen), c.left) << c.x;
}

TEST_F(ToolTipTest, AButtonsTipComesOneSecondLaterBelowTheCursor)
{
    tips.SetCursorHeight(32);
    Over(0, 10022, {100, 100});
    EXPECT_TRUE(bubble.captured);
    // The tip is due at 1100 ms, the one second delay plus the 100 ms wait, so one millisecond
    // less must still show nothing.
    timers.Advance(1099);
    EXPECT_FALSE(bubble.visible);
    timers.Advance(1);
    EXPECT_TRUE(bubble.visible);
    EXPECT_EQ(bubble.text, "Auswahl");
    // The tip lies half the cursor height below the cursor: 100 + 32 / 2 = 116.
    EXPECT_EQ(bubble.at, (DCPoint{100, 116}));
    EXPECT_EQ(bubble.messages.back(), 10022u);
    // The next button follows after the 100 ms wait, without a new delay.
    Over(1, 10041, {126, 100});
    EXPECT_FALSE(bubble.visible);
    timers.Advance(100);
    EXPECT_TRUE(bubble.visible);
    EXPECT_EQ(bubble.text, "Punkt");
}

TEST_F(ToolTipTest, MovingOnKeepsTheDelayAGapRestartsIt)
{
    Over(0, 10022);
    timers.Advance(600);
    Over(1, 10041);
    // 600 + 500 makes 1100 ms since the first button but only 500 since the second, so a restarted
    // delay would leave the bubble hidden here.
    timers.Advance(500);
    EXPECT_TRUE(bubble.visible) << "the delay runs on from the first button";
    tips.Cancel();
    Over(0, 10022);
    timers.Advance(600);
    // Hit -1 on the same bar is the gap between buttons. It brings the idle prompt back and makes
    // the next button wait the full 1100 ms.
    Over(-1, 0);
    EXPECT_EQ(bubble.messages.back(), ToolTipState::kIdlePrompt);
    Over(1, 10041);
    timers.Advance(1000);
    EXPECT_FALSE(bubble.visible) << "the gap restarted the delay";
    timers.Advance(100);
    EXPECT_TRUE(bubble.visible);
}

TEST_F(ToolTipTest, AKeyOrLeavingTheBarsCancels)
{
    // The second pass starts from the state the first cancel left, so it also shows that a tip can
    // come again after a cancel.
    for (int how = 0; how < 2; ++how) {
        Over(0, 10022);
        timers.Advance(1100);
        ASSERT_TRUE(bubble.visible);
        if (how == 0)
            tips.KeyOrClick();
        else
            Over(-1, 0, {5, 5}, UnderMouse::Elsewhere);
        EXPECT_FALSE(bubble.visible);
        EXPECT_FALSE(bubble.captured);
        EXPECT_FALSE(tips.IsTracking());
        EXPECT_FALSE(tips.IsShown());
        EXPECT_EQ(bubble.messages.back(), ToolTipState::kIdlePrompt);
    }
}

TEST_F(ToolTipTest, AnotherBarKeepsTheTipReady)
{
    Over(0, 10022);
    timers.Advance(1100);
    // Going to another bar ends the tracking but keeps the shown state, which is why the next
    // button needs only the 100 ms wait.
    Over(-1, 0, {5, 5}, UnderMouse::OtherBar);
    EXPECT_FALSE(tips.IsTracking());
    EXPECT_TRUE(tips.IsShown());
    Over(2, 10041);
    timers.Advance(100);
    EXPECT_TRUE(bubble.visible);
}

TEST_F(ToolTipTest, ControlTips)
{
    tips.ControlMouseMove(true, false, UnderMouse::ThisBar, 6065, {200, 20, 300, 47}, {230, 30});
    timers.Advance(1100);
    EXPECT_EQ(bubble.text, "Projektion");
    // The tip goes two pixels under the control's bottom edge at 47, and its middle under the
    // control's middle: (200 + 300) / 2 = 250, less half of the width 66.
    EXPECT_EQ(bubble.at.y, 49);
    EXPECT_EQ(bubble.at.x, 250 - 33) << "centred under the control";
    tips.Cancel();
    // Centring would put this 36 wide tip at 23 - 18 = 5, so the expected 30 can only come from
    // the cursor.
    tips.ControlMouseMove(true, false, UnderMouse::ThisBar, 10091, {10, 20, 37, 47}, {30, 30});
    timers.Advance(1100);
    EXPECT_EQ(bubble.at.x, 30) << "the colour button's tip sits at the cursor";
}

TEST_F(ToolTipTest, NoTipWithoutStringOrWithTipsOffOrFocus)
{
    Over(0, 12345);
    // 2000 ms is well past the 1100 a tip needs, so a tip that is merely late would be seen too.
    timers.Advance(2000);
    EXPECT_FALSE(bubble.visible);
    tips.Cancel();
    tips.SetEnabled(false);
    Over(0, 10022);
    timers.Advance(2000);
    EXPECT_FALSE(bubble.visible);
    EXPECT_FALSE(bubble.captured);
    tips.SetEnabled(true);
    // The second argument, false in the other calls, is the one that holds the tip back here.
    tips.BarMouseMove(true, true, UnderMouse::ThisBar, 0, 10022, {1, 1});
    timers.Advance(2000);
    EXPECT_FALSE(bubble.visible);
}

} // namespace
