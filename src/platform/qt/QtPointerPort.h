// The mouse pointer through Qt: QCursor for the position, mouse events for synthetic clicks.
#pragma once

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

private:
    bool m_haveSetPosition = false;
    DCPoint m_setPosition;
};
