// The windows of the info boxes and pick lists, as the core asks the shell to make them.
#pragma once

#include <cstdint>

#include "platform/DeviceContext.h"

class CInfobox;
class CPickList;

class InfoboxPort {
public:
    virtual ~InfoboxPort() = default;
    // A hidden floating box for the model at (left, top) in screen pixels with its controls
    // laid out for `columns`; false when a window could not be made.
    virtual bool CreateInfoboxWindow(CInfobox& box, int left, int top, int columns) = 0;
    virtual void ShowInfoboxWindow(CInfobox& box) = 0;
    // Destroys the window; its place and columns go to the model's OnDestroy first.
    virtual void DestroyInfoboxWindow(CInfobox& box) = 0;
    // The screen position of a control's top-left corner in the box's window.
    virtual bool GetControlScreenPos(CInfobox& box, std::uint16_t id, DCPoint& at) = 0;
    // A pick list's window at a screen point; closing it (the model stays with its owner).
    virtual bool OpenPickList(CPickList& list, DCPoint at) = 0;
    virtual void ClosePickList(CPickList& list) = 0;
};

// Without a desktop no window is made.
class NoInfoboxWindows : public InfoboxPort {
public:
    bool CreateInfoboxWindow(CInfobox&, int, int, int) override { return false; }
    void ShowInfoboxWindow(CInfobox&) override {}
    void DestroyInfoboxWindow(CInfobox&) override {}
    bool GetControlScreenPos(CInfobox&, std::uint16_t, DCPoint&) override { return false; }
    bool OpenPickList(CPickList&, DCPoint) override { return false; }
    void ClosePickList(CPickList&) override {}
};

InfoboxPort& GetInfoboxPort();
void SetInfoboxPort(InfoboxPort* port); // null: no windows
