// The mouse pointer as the core moves it: warp, position, synthetic clicks.
#pragma once

#include "platform/DeviceContext.h"

// A view is named by its core object (the CTarvView the shell shows), never by a widget.
using PointerView = const void*;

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
};

// The default: a pointer that only remembers where it was put; views sit at the screen origin.
class StillPointerPort : public PointerPort {
public:
    DCPoint GetCursorPos() override { return m_position; }
    void SetCursorPos(DCPoint screen) override { m_position = screen; }
    DCPoint ClientToScreen(PointerView, DCPoint client) override { return client; }
    DCPoint ScreenToClient(PointerView, DCPoint screen) override { return screen; }
    void DiscardPendingMouseEvents() override {}
    void SetFocusToView(PointerView) override {}
    void SynthesizeClick(PointerView, DCPoint, unsigned) override {}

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
