// The tool tips of every bar: one shared bubble, its one-second delay and the mouse tracking.
#include "bars/ToolTipState.h"

#include <cstdlib>
#include <utility>

#include "platform/TimerService.h"

namespace {
// Turns mouse moves over bars and their controls into one shared tip bubble and a status line
// text. BarMouseMove and ControlMouseMove track what is hot and call ShowTip, which starts a 100
// ms wait; Settled then places the bubble and, while m_shown is false, starts the one-second delay
// that ends in DelayElapsed. Once m_shown is set, later tips need the short wait alone, until
// Cancel clears it.
constexpr int kColorButton = 10091;
}

std::string TipTextOf(const std::string& command)
{
    const std::size_t cut = command.find('\n');
    return cut == std::string::npos ? command : command.substr(cut + 1);
}

std::string StatusTextOf(const std::string& command)
{
    const std::size_t cut = command.find('\n');
    return cut == std::string::npos ? command : command.substr(0, cut);
}

// With width 80, x = -100 gives 100 - 40 = 60. Near the left edge the half width is added back, so
// x = -60 gives 60 and the bubble starts at the centre point. On a 1024 screen, x = 1000 overruns
// and moves left to 920.
int TipLeft(int x, int width, int screenWidth)
{
    if (x < 0) {
        x = -x - width / 2;
        if (x - width / 2 < 0)
            x += width / 2;
    }
    if (x + width > screenWidth)
        x -= width;
    return x;
}

ToolTipState::ToolTipState(TipBubbleView& view, TimerService& timers, StringLoader strings)
    : m_view(view), m_timers(timers), m_strings(std::move(strings))
{
}

ToolTipState::~ToolTipState()
{
    // The timer callbacks capture this, so they must not outlive the object.
    m_timers.KillTimer(kDelayTimer);
    m_timers.KillTimer(kSettleTimer);
}

bool ToolTipState::ShowTip(DCPoint at, unsigned id)
{
    std::optional<std::string> text = m_strings ? m_strings(id) : std::nullopt;
    // An id without a string leaves the present tip and its timers as they were.
    if (!text)
        return false;
    m_view.HideBubble();
    m_size = m_view.SetBubbleText(TipTextOf(*text));
    m_pending = at;
    m_tipId = id;
    m_settling = true;
    m_timers.SetTimer(kSettleTimer, kSettleMs, [this] { Settled(); });
    return true;
}

void ToolTipState::Settled()
{
    m_timers.KillTimer(kSettleTimer);
    // HideTip clears the flag, so a late tick cannot bring a hidden tip back.
    if (!m_settling)
        return;
    m_settling = false;
    m_view.MoveBubble({TipLeft(m_pending.x, m_size.cx, m_screenWidth), m_pending.y});
    if (!m_shown) {
        // A delay already running is not restarted, so moving from button to button does not
        // prolong the wait; the tip then shows the latest text.
        if (m_timerState == -1) {
            m_timers.SetTimer(kDelayTimer, kDelayMs, [this] { DelayElapsed(); });
            m_timerState = 1;
        }
        return;
    }
    ShowNow();
}

void ToolTipState::DelayElapsed()
{
    m_timers.KillTimer(kDelayTimer);
    if (m_timerState != 1)
        return;
    m_timerState = -1;
    ShowNow();
    m_shown = true;
}

void ToolTipState::ShowNow()
{
    m_view.ShowBubble();
    m_view.SetMessageString(m_tipId);
}

// Leaves m_shown alone, so a following tip skips the long delay; Cancel is the call that resets
// it.
void ToolTipState::HideTip()
{
    m_view.HideBubble();
    m_settling = false;
    m_timers.KillTimer(kSettleTimer);
    if (m_timerState == 1) {
        m_timers.KillTimer(kDelayTimer);
        m_timerState = -1;
    }
    m_view.SetMessageString(kIdlePrompt);
}

void ToolTipState::ResetHot()
{
    m_hotIndex = -1;
    m_hotControl = -1;
}

void ToolTipState::Cancel()
{
    if (m_tracking)
        m_view.SetCapture(false);
    m_tracking = false;
    ResetHot();
    HideTip();
    m_shown = false;
}

void ToolTipState::KeyOrClick()
{
    if (m_tracking)
        Cancel();
}

void ToolTipState::BarMouseMove(bool active, bool focusInBar, UnderMouse under, int hit,
                                std::uint16_t id, DCPoint cursor)
{
    if (!m_enabled)
        return;
    if (!active || focusInBar) {
        Cancel();
        return;
    }
    const DCPoint below{cursor.x, cursor.y + m_cursorHeight / 2};
    if (!m_tracking) {
        m_view.SetCapture(true);
        m_tracking = true;
        m_hotIndex = hit;
        if (hit != -1)
            ShowTip(below, id);
        return;
    }
    switch (under) {
    case UnderMouse::ThisBar:
        // Moves within one button change nothing; otherwise each would restart the wait.
        if (hit != m_hotIndex) {
            m_hotIndex = hit;
            if (hit == -1)
                HideTip();
            else
                ShowTip(below, id);
        }
        break;
    case UnderMouse::OtherBar:
        // The shown flag stays: the next bar's tip comes without the delay.
        m_view.SetCapture(false);
        m_tracking = false;
        ResetHot();
        HideTip();
        break;
    case UnderMouse::Bubble:
        // Tracking goes on with nothing hot, so returning to the same button shows its tip again.
        HideTip();
        ResetHot();
        break;
    case UnderMouse::Elsewhere: Cancel(); break;
    }
}

void ToolTipState::ControlMouseMove(bool active, bool focusInBar, UnderMouse under, int controlId,
                                    const DCRect& control, DCPoint cursor)
{
    if (!m_enabled)
        return;
    if (!active || focusInBar) {
        Cancel();
        return;
    }
    if (!m_tracking) {
        m_view.SetCapture(true);
        m_tracking = true;
        // The hot control outlives the release of the capture below, so capturing again over the
        // same control does not restart its tip.
        if (m_hotControl == -1) {
            m_hotControl = controlId;
            const int centre = (control.left + control.right) / 2;
            // The negative centre asks TipLeft to centre the bubble: a control from 100 to 180
            // passes -140.
            const int x = controlId == kColorButton ? cursor.x : -centre;
            ShowTip({x, control.bottom + 2}, static_cast<unsigned>(controlId));
        }
        return;
    }
    switch (under) {
    case UnderMouse::ThisBar:
        if (controlId == m_hotControl) {
            // Still over the same control: the next move captures again, the tip stays.
            m_view.SetCapture(false);
            m_tracking = false;
        } else {
            m_view.SetCapture(false);
            m_tracking = false;
            ResetHot();
            HideTip();
        }
        break;
    case UnderMouse::OtherBar:
        m_view.SetCapture(false);
        m_tracking = false;
        ResetHot();
        HideTip();
        break;
    case UnderMouse::Bubble:
        HideTip();
        ResetHot();
        break;
    case UnderMouse::Elsewhere: Cancel(); break;
    }
}
