// The tool tips of every bar: one shared bubble, its one-second delay and the mouse tracking.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/DeviceContext.h"

class TimerService;

// The bubble window and the status line as the tips drive them; the widgets implement it.
class TipBubbleView {
public:
    virtual ~TipBubbleView() = default;
    virtual void HideBubble() = 0;
    // Sets the text; the bubble sizes itself to it and reports the size.
    virtual DCSize SetBubbleText(const std::string& text) = 0;
    virtual void MoveBubble(DCPoint topLeft) = 0;
    virtual void ShowBubble() = 0;
    // The status line shows the string's text before its "\n" (57345: the idle prompt).
    virtual void SetMessageString(unsigned id) = 0;
    virtual void SetCapture(bool on) = 0;
};

// The tip text of a command string: after the first "\n", else the whole string.
std::string TipTextOf(const std::string& command);
// The status text: before the first "\n", else the whole string.
std::string StatusTextOf(const std::string& command);
// The bubble's x: a negative x centres it on |x|; it never runs past the screen's right edge.
int TipLeft(int x, int width, int screenWidth);

// What lies under the mouse while a bar tracks it.
enum class UnderMouse { ThisBar, OtherBar, Bubble, Elsewhere };

class ToolTipState {
public:
    static constexpr int kDelayTimer = 2010;
    static constexpr int kSettleTimer = 2011; // stands for the 100 ms wait before a tip moves
    static constexpr int kDelayMs = 1000;
    static constexpr int kSettleMs = 100;
    static constexpr unsigned kIdlePrompt = 57345;

    using StringLoader = std::function<std::optional<std::string>(unsigned)>;

    ToolTipState(TipBubbleView& view, TimerService& timers, StringLoader strings);
    ~ToolTipState();
    ToolTipState(const ToolTipState&) = delete;
    ToolTipState& operator=(const ToolTipState&) = delete;

    void SetEnabled(bool on) { m_enabled = on; } // the frame's "Tool Tips" word
    void SetScreenWidth(int width) { m_screenWidth = width; }
    void SetCursorHeight(int height) { m_cursorHeight = height; }

    // A mouse move over a bar: `active` the bar belongs to the active window, `hit` the bar's
    // button under the mouse (-1 none) and `id` its command.
    void BarMouseMove(bool active, bool focusInBar, UnderMouse under, int hit, std::uint16_t id,
                      DCPoint cursor);
    // A mouse move over a bar's child control (combo box, colour button).
    void ControlMouseMove(bool active, bool focusInBar, UnderMouse under, int controlId,
                          const DCRect& control, DCPoint cursor);
    // A key, a click or a cancel mode while tracking.
    void KeyOrClick();
    void Cancel();
    void HideTip();

    // Shows `id`'s tip at a point (negative x: centred there). False when the id has no string.
    bool ShowTip(DCPoint at, unsigned id);

    bool IsTracking() const { return m_tracking; }
    bool IsShown() const { return m_shown; }
    bool IsTimerRunning() const { return m_timerState == 1; }
    int HotIndex() const { return m_hotIndex; }
    int HotControl() const { return m_hotControl; }
    unsigned TipId() const { return m_tipId; }

private:
    void Settled();
    void DelayElapsed();
    void ShowNow();
    void ResetHot();

    TipBubbleView& m_view;
    TimerService& m_timers;
    StringLoader m_strings;
    bool m_enabled = true;
    bool m_tracking = false;
    bool m_shown = false;
    bool m_settling = false;
    int m_timerState = -1;
    int m_hotIndex = -1;
    int m_hotControl = -1;
    unsigned m_tipId = 0;
    DCPoint m_pending{};
    DCSize m_size{};
    int m_screenWidth = 1024;
    int m_cursorHeight = 32;
};
