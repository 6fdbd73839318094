// The windows the core owns a half of: the main frame's, a drawing frame's and a view's.
#pragma once

#include <cstdint>
#include <string>

#include "platform/DeviceContext.h"

// The view's window as the core sees it. The shell's view widget implements it; the core's
// headless window serves tests and a program without a desktop.
class ViewWindow {
public:
    virtual ~ViewWindow() = default;
    // Adds a client rectangle (null: the whole client area) to the region to paint.
    virtual void Invalidate(const DCRect* rect, bool erase) = 0;
    // Paints what is invalid now (the view's OnPaint) before returning.
    virtual void UpdateWindow() = 0;
    virtual void ShowScrollBars(bool show) = 0;
    // The frame window around the view is invalidated and repainted at once.
    virtual void RedrawFrame() = 0;
    virtual void SetScrollSizes(DCSize total, DCSize page, DCSize line) = 0;
    // The scroll bars' position and moving them there (a view file records and restores it).
    virtual DCPoint GetScrollPosition() = 0;
    virtual void ScrollTo(DCPoint position) = 0;
    // The mouse pointer in client coordinates; false when unknown.
    virtual bool GetCursorClientPos(DCPoint& pos) = 0;
    virtual void SetFocus() = 0;
    // The core drew into the screen image outside a paint: show it again.
    virtual void ScreenChanged() = 0;
};

// A drawing frame's window (the MDI child).
class DrawingFrameWindow {
public:
    virtual ~DrawingFrameWindow() = default;
    // Position and size in the MDI client area.
    virtual void MoveWindow(const DCRect& rect) = 0;
    virtual DCRect GetWindowRect() const = 0;
    // 1 maximised, 2 minimised, 0 any other state; the normal (restored) rectangle in the MDI
    // client area; showing a state of those numbers; restoring the normal state.
    virtual int GetShowState() const = 0;
    virtual DCRect GetNormalRect() const = 0;
    virtual void ShowState(int state) = 0;
    virtual void Restore() = 0;
    virtual void Show() = 0;
    virtual void Activate() = 0;
    // Queued: the command goes to this frame's view and document once the handler returns.
    virtual void PostCommand(std::uint16_t id) = 0;
    virtual void SetTitle(const std::string& title) = 0; // Windows-1252
    virtual void Destroy() = 0;
};

// Where the window was when it was last placed.
struct WindowPlacement {
    DCRect normal; // the restored rectangle, screen coordinates
    bool minimized = false;
    bool maximized = false;
    bool restoreToMaximized = false; // minimised from the maximised state
};

// What the main frame's window does for its core half; the shell's main window implements it.
class FrameWindow {
public:
    virtual ~FrameWindow() = default;
    // The status bar's message line; Windows-1252 bytes.
    virtual void SetMessageText(const std::string& text) = 0;
    // The whole window rectangle in screen coordinates.
    virtual DCRect GetWindowRect() const = 0;
    virtual bool IsMinimized() const = 0;
    // False when the placement cannot be read.
    virtual bool GetWindowPlacement(WindowPlacement& placement) const = 0;
    virtual void RecalcLayout() = 0;
    // The status bar and the second status line (four panes) take turns at the bottom.
    virtual void ShowStatusBar(bool show) = 0;
    virtual void ShowProgressLine(bool show) = 0;
    virtual void SetProgressPaneText(int pane, const std::string& text) = 0;
    // A pane's rectangle in the progress line's client coordinates.
    virtual DCRect GetProgressPaneRect(int pane) const = 0;
    // Paints a filled rectangle (progress line client coordinates) into pane 0 at once.
    virtual void FillProgressPane(const DCRect& rect, ColorRef color) = 0;
    // Repaints the second status line at once.
    virtual void UpdateProgressLine() = 0;
};
