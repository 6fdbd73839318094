// The mouse pointer as the core moves it: warp, position, synthetic clicks.
#pragma once

#include "platform/DeviceContext.h"

// A view is named by its core object (the CTarvView the shell shows), never by a widget.
using PointerView = const void*;

// The pointer shapes a command asks for over the views.
enum class CommandCursor : int {
    None, // the view draws its own 3-D cursor
    Arrow,
    SizeWE,
    SizeNS,
    SizeNESW,
    SizeNWSE,
    Cross,
    Resource, // a cursor resource, 1000 to 1005 or 1009
};

class PointerPort {
public:
    virtual ~PointerPort() = default;
    // Screen coordinates.
    virtual DCPoint GetCursorPos() = 0;
    virtual void SetCursorPos(DCPoint screen) = 0;
    // Client coordinates of a view and the screen; unchanged for an unknown view.
    virtual DCPoint ClientToScreen(PointerView view, DCPoint client) = 0;
    virtual DCPoint ScreenToClient(PointerView view, DCPoint screen) = 0;
    // Drops mouse events still waiting for the views (after a warp, so it moves nothing).
    virtual void DiscardPendingMouseEvents() = 0;
    virtual void SetFocusToView(PointerView view) = 0;
    // Presses and releases the left button at a client point of a view, through the toolkit.
    virtual void SynthesizeClick(PointerView view, DCPoint client, unsigned keyFlags) = 0;
    // The pointer's shape over every view; resource is the cursor resource for
    // CommandCursor::Resource.
    virtual void SetCommandCursor(CommandCursor cursor, int resource) = 0;
    // True while the system pointer is shown over the views (the cursor marks stand in for it
    // only while it is hidden).
    virtual bool IsPointerShown() = 0;
};

// The default: a pointer that only remembers where it was put; views sit at the screen origin.
// Without a desktop no system pointer shows, so the views' own cursor marks stand in for it.
class StillPointerPort : public PointerPort {
public:
    DCPoint GetCursorPos() override { return m_position; }
    void SetCursorPos(DCPoint screen) override { m_position = screen; }
    DCPoint ClientToScreen(PointerView, DCPoint client) override { return client; }
    DCPoint ScreenToClient(PointerView, DCPoint screen) override { return screen; }
    void DiscardPendingMouseEvents() override {}
    void SetFocusToView(PointerView) override {}
    void SynthesizeClick(PointerView, DCPoint, unsigned) override {}
    void SetCommandCursor(CommandCursor, int) override {}
    bool IsPointerShown() override { return false; }

private:
    DCPoint m_position;
};

inline PointerPort*& PointerPortSlot()
{
    static PointerPort* installed = nullptr;
    return installed;
}

inline PointerPort& GetPointerPort()
{
    static StillPointerPort fallback;
    return PointerPortSlot() ? *PointerPortSlot() : fallback;
}

// Null restores the default.
inline void SetPointerPort(PointerPort* pointer)
{
    PointerPortSlot() = pointer;
}
