// What the command engine asks of panes, tool boxes, bars, the pointer shape and the macro
// layer, all of which come later; every hook has a neutral default.
#pragma once

#include <cstdint>

#include "store/StoreTypes.h"

class CTarvApp;
class CTarvDoc;
class CTarvView;

// A running command's parameter pane.
class CCommandPane {
public:
    virtual ~CCommandPane() = default;
    // Copies the pane's fields into the settings (unitScale: the rounded drawing unit scale);
    // 0 when a field is invalid (the pane then shows the settings again and nothing changed).
    virtual int StoreToSettings(CTarvDoc& doc, CTarvApp& app, float unitScale) = 0;
    virtual void DestroyWindow() = 0;
};

// Cursors SetCommandCursor chooses.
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

class EngineHooks {
public:
    virtual ~EngineHooks() = default;

    // Panes: the pane of a command (template id from the pane table), null when none is made.
    virtual CCommandPane* CreateCommandPane(CTarvDoc& doc, uint16_t id, int templateId)
    {
        (void)doc, (void)id, (void)templateId;
        return nullptr;
    }
    // The command tool window (first visible form): show and press the command's button;
    // release the pressed one and press button 0; release the held (double-clicked) one.
    virtual void SelectCommandButton(uint16_t id) { (void)id; }
    virtual void ResetCommandButtons() {}
    virtual void ReleaseFlyoutButton() {}
    // The snap tool window: release the held snap button.
    virtual void ReleaseSnapButton() {}
    virtual void RefreshSnapToolbox() {}
    // The mouse pointer shape; resource is the cursor resource for CommandCursor::Resource.
    virtual void SetCursor(CommandCursor cursor, int resource) { (void)cursor, (void)resource; }
    // True while the system pointer is shown over the views (the cursor marks stand in for it
    // only while it is hidden).
    virtual bool IsPointerShown() { return false; }
    // The keyboard focus to a view.
    virtual void FocusView(CTarvView& view) { (void)view; }
    // True while the focus is in the view (not in the coordinate bar, a pane or an info box).
    virtual bool IsFocusInView(CTarvDoc& doc)
    {
        (void)doc;
        return true;
    }

    // Macro layer: pending parameters and points of a playing program; the recorder.
    virtual void ApplyMacroParameters(CTarvDoc& doc, uint16_t id) { (void)doc, (void)id; }
    virtual void ApplyMacroPoints(CTarvDoc& doc, uint16_t id) { (void)doc, (void)id; }
    virtual void WriteCommandRecord(CTarvDoc& doc, uint16_t id) { (void)doc, (void)id; }
    virtual void ClearRunnerWaiting(CTarvDoc& doc) { (void)doc; }
    // True while a program runner is attached to the drawing.
    virtual bool IsRunnerAttached(CTarvDoc& doc);
    // The number of points a program asked for (command 10370).
    virtual int GetRunnerPointsWanted(CTarvDoc& doc)
    {
        (void)doc;
        return 0;
    }

    // Plays the key frames defined so far (a click in a key-frame definition).
    virtual void PreviewAnimation(CTarvDoc& doc) { (void)doc; }

    // Object snaps (other than the grid): 1 when the snap moved the point, 0 when it found
    // nothing, -1 when the click only made the first pick of a two-pick snap.
    virtual int ApplyObjectSnap(CTarvView& view, uint16_t snap, PointRecord& point)
    {
        (void)view, (void)snap, (void)point;
        return 0;
    }
    // Selection mode: a press on the reference point or a picture handle starts a drag
    // (the command is posted); 1 uses the click up.
    virtual int StartDragAtPoint(CTarvDoc& doc, const PointRecord& point, unsigned keyFlags)
    {
        (void)doc, (void)point, (void)keyFlags;
        return 0;
    }

    // The coordinate bar in use: X, Y, Z and DX, DY, DZ as drawing units ("%.4lf"); a field
    // whose typed flag the view holds (typedFlags: X, Y, Z, DX, DY, DZ) keeps what was typed.
    virtual void ShowCoordinates(CTarvView& view, const double xyz[3]) { (void)view, (void)xyz; }
    virtual void ShowOffsets(CTarvView& view, const double dxyz[3]) { (void)view, (void)dxyz; }
    // Replaces the typed axes of w; true when every axis has been typed.
    virtual bool ApplyTypedCoordinates(CTarvView& view, PointRecord& w)
    {
        (void)view, (void)w;
        return false;
    }
};

EngineHooks& GetEngineHooks();
void SetEngineHooks(EngineHooks* hooks); // null restores the defaults
