// The mouse pointer through Qt: QCursor for the position, mouse events for synthetic clicks.
#pragma once

#include <Qt>

#include "platform/PointerPort.h"

// Views are found through the view registry. Under the offscreen platform the cursor does
// not move; the position asked for is remembered and answered instead.
class QtPointerPort : public PointerPort {
public:
    DCPoint GetCursorPos() override;
    void SetCursorPos(DCPoint screen) override;
    DCPoint ClientToScreen(PointerView view, DCPoint client) override;
    DCPoint ScreenToClient(PointerView view, DCPoint screen) override;
    void DiscardPendingMouseEvents() override;
    void SetFocusToView(PointerView view) override;
    void SynthesizeClick(PointerView view, DCPoint client, unsigned keyFlags) override;
    // The command's cursor goes onto every view widget; over the views the program draws its
    // own 3-D cursor while the pointer is blank.
    void SetCommandCursor(CommandCursor cursor, int resource) override;
    bool IsPointerShown() override { return m_shape != Qt::BlankCursor; }

    // The shape the command cursor takes (resource: cursor resources 1000 to 1009).
    static Qt::CursorShape ShapeOf(CommandCursor cursor, int resource);

private:
    Qt::CursorShape m_shape = Qt::ArrowCursor;
    bool m_haveSetPosition = false;
    DCPoint m_setPosition;
};
