// The tool groups' restore from the profile and their creation over a form interface.
#pragma once

#include <optional>

#include "bars/ToolGroups.h"

class CMainFrame;
struct ToolGroupState;

// The frame's bars besides the tool groups.
enum class FixedBar : int { ToolBar, WideCoordBar, NarrowCoordBar, StatusBar };

// The windows of the groups' forms; the shell makes them, the tests fake them.
class ToolGroupForms {
public:
    virtual ~ToolGroupForms() = default;
    // A floating box at a screen point with its (usable) column count.
    virtual bool CreateBox(ToolGroup group, DCPoint at, int columns, bool visible) = 0;
    // A bar at location 2 or 4 (horizontal) or 3 or 5 (vertical); hidden forms get 2 or 3.
    virtual bool CreateHorizontalBar(ToolGroup group, int location, bool visible) = 0;
    virtual bool CreateVerticalBar(ToolGroup group, int location, bool visible) = 0;
    // The screen rectangle of a group's floating box, when it has one.
    virtual std::optional<DCRect> BoxWindowRect(ToolGroup group) = 0;
    // The frame's client origin in screen coordinates.
    virtual DCPoint ClientOrigin() = 0;
    // Shows or hides the existing window of a group's form at a location (1 the box).
    virtual void ShowForm(ToolGroup group, int location, bool show)
    {
        (void)group, (void)location, (void)show;
    }
    virtual void RecalcLayout() {}
    // A form's window: location 1 the box, 2 or 4 the horizontal bar, 3 or 5 the vertical one.
    virtual bool FormExists(ToolGroup group, int location)
    {
        (void)group, (void)location;
        return false;
    }
    virtual bool IsFormVisible(ToolGroup group, int location)
    {
        (void)group, (void)location;
        return false;
    }
    virtual void DestroyForm(ToolGroup group, int location) { (void)group, (void)location; }
    // A visible floating box takes input or none (docked bars are not touched).
    virtual void EnableBox(ToolGroup group, bool enable) { (void)group, (void)enable; }
    virtual void FocusFrame() {}
    // The frame's fixed bars.
    virtual bool IsFixedBarVisible(FixedBar bar)
    {
        (void)bar;
        return false;
    }
    virtual void ShowFixedBar(FixedBar bar, bool show) { (void)bar, (void)show; }
    // Screen rectangles: the client area less the docked bars, and the frame's window.
    virtual DCRect FreeClientRect() const { return {}; }
    virtual DCRect FrameWindowRect() const { return {}; }
};

ToolGroupState& GroupState(CMainFrame& frame, ToolGroup group);

// Reads a group's "Location" and "Show" and its saved place, then creates the form the location
// selects; a hidden group succeeds without creating anything.
bool RestoreToolGroup(CMainFrame& frame, ToolGroupForms& forms, ToolGroup group);
// Command, view, colour, macro, material, snap; the first failure ends the sequence.
bool RestoreToolGroups(CMainFrame& frame, ToolGroupForms& forms);

// A group's floating box at its saved place, or at `at`; reads "Column" first.
bool CreateGroupBox(CMainFrame& frame, ToolGroupForms& forms, ToolGroup group,
                    std::optional<DCPoint> at = std::nullopt);
// A group's bar for location 2 to 5: visible only when the group is shown and the location fits.
bool CreateGroupBar(CMainFrame& frame, ToolGroupForms& forms, ToolGroup group, int location);
// The macro box: always hidden; the recorder shows it.
bool CreateMacroBox(CMainFrame& frame, ToolGroupForms& forms);

// The shown groups' forms (not the macro box) hidden when the last drawing closes and shown
// again, in the same forms, when a drawing opens.
void HideToolGroups(CMainFrame& frame, ToolGroupForms& forms);
void ShowToolGroups(CMainFrame& frame, ToolGroupForms& forms);
