// The window of a pane or modeless dialog as the core sees it, and the model it serves.
#pragma once

#include "platform/DialogControls.h"

// Notifications of a control that the models react to.
// ScrollUp and ScrollDown are a "MicroScroll" control's arrows (scroll codes 0 and 1).
enum class ControlNotify : unsigned char {
    Clicked,
    Changed,
    KillFocus,
    SelChange,
    ScrollUp,
    ScrollDown
};

// The model behind a window: the window forwards its keys, buttons and notifications.
class PaneWindow;
class PaneWindowOwner {
public:
    virtual ~PaneWindowOwner() = default;
    // A modal run gives the model its window (null when the run is over), then initialises.
    virtual void AttachWindow(PaneWindow* window) = 0;
    virtual bool OnInitDialog() = 0;
    virtual void OnOK() = 0;               // the default button (and Enter, unless below)
    virtual void OnEnterKey() { OnOK(); }  // Enter in the window
    virtual void OnCancel() = 0;           // Escape, or button 2
    virtual void OnClose() { OnCancel(); } // the window's close button
    virtual void OnControlNotify(int id, ControlNotify code) = 0;
    // What an owner-drawn item shows: the picture name for a list item's data or a button.
    virtual const char* OwnerDrawPicture(int id, int itemData) const = 0;
};

// The window: its controls read and written as plain values, focus, placement, its end.
class PaneWindow {
public:
    virtual ~PaneWindow() = default;
    virtual void ReadControls(ControlSet& controls) = 0;
    virtual void WriteControls(const ControlSet& controls) = 0;
    virtual void FocusControl(int id) = 0; // 0: the first control that takes the focus
    virtual bool HasFocus() const = 0;     // the focus lies in the window
    virtual bool IsVisible() const = 0;
    virtual void Show(bool show) = 0;
    // Moves the window, without resizing it, onto the top-left corner of a control of another
    // window, on top of the window order.
    virtual void MoveOntoControl(PaneWindow& other, int controlId) { (void)other, (void)controlId; }
    // Opens a modeless pop-up model (the palette pop-up) beside the window's control; the
    // pop-up's window lives until the pop-up closes it. Windows without pop-ups ignore it.
    virtual void OpenPopup(PaneWindowOwner& popup, int besideControlId)
    {
        (void)popup, (void)besideControlId;
    }
    // Ends a modal run with its result (IDOK, IDCANCEL); modeless windows ignore it.
    virtual void EndModal(int result) { (void)result; }
    // Destroys the window; the object is gone after the call.
    virtual void Destroy() = 0;
};
