// The tool windows of the main window: bars, tool boxes, panes and info boxes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/PaneWindow.h"
#include "store/StoreTypes.h"

class CTarvApp;
class CTarvDoc;
class CTarvView;

class PaneWindow;
class PaneWindowOwner;
struct DialogTemplate;

// The control bars the main frame shows and hides by itself.
enum class FrameBar : int { WideCoordBar, NarrowCoordBar };

// The info boxes the main frame owns; None stands for no box.
enum class InfoboxKind : int {
    None,
    Plain,
    Multi,
    Vector,
    Circle,
    Plane,
    Text,
    Attribute,
    Dimension,
};

// The shell's tool windows as the core asks them to show what changed. The core never holds
// a tool window; it names the drawing or view whose state the window is to show.
class ToolWindowPort {
public:
    virtual ~ToolWindowPort() = default;

    // The main frame's bars, made with its window; the active drawing's pane put over the
    // main tool bar and shown (at creation and when the frame moves or changes size);
    // whether an info box's window is visible.
    virtual void CreateControlBars() = 0;
    virtual void ShowFrameBar(FrameBar bar, bool show) = 0;
    virtual void PositionCommandPane() = 0;
    virtual bool IsInfoboxVisible(InfoboxKind kind) = 0;

    // The window of a pane or modeless dialog laid out from its template over the main
    // window, hidden until placed; null when there is no desktop.
    virtual PaneWindow* CreatePaneWindow(PaneWindowOwner& owner, const DialogTemplate& tmpl) = 0;
    // True while a bar, a pane or an info box holds the keyboard focus (not a view).
    virtual bool HoldsFocus() = 0;
    // The command tool window (first visible form): show and press the command's button;
    // release the pressed one and press button 0; release the held (double-clicked) one.
    virtual void SelectCommandButton(std::uint16_t id) = 0;
    virtual void ResetCommandButtons() = 0;
    virtual void ReleaseFlyoutButton() = 0;
    // The snap tool window: release the held snap button; show the snaps anew.
    virtual void ReleaseSnapButton() = 0;
    virtual void RefreshSnapToolbox() = 0;
    // The coordinate bar in use: X, Y, Z and DX, DY, DZ as drawing units ("%.4lf"); a field
    // whose typed flag the view holds (typedFlags: X, Y, Z, DX, DY, DZ) keeps what was typed.
    virtual void ShowCoordinates(CTarvView& view, const double xyz[3]) = 0;
    virtual void ShowOffsets(CTarvView& view, const double dxyz[3]) = 0;
    // Replaces the typed axes of w; true when every axis has been typed.
    virtual bool ApplyTypedCoordinates(CTarvView& view, PointRecord& w) = 0;

    // View tool box: the view's angles and zoom; its projection entry; its named-view list.
    virtual void UpdateViewReadouts(CTarvView& view) = 0;
    virtual void UpdateViewCombo(CTarvView& view) = 0;
    virtual void FillViewToolCombo(CTarvView& view) = 0;

    // The tool boxes that follow the active drawing.
    virtual void ShowToolboxes() = 0;
    virtual void HideToolboxes() = 0;
    // The tool boxes take no input while a long read runs.
    virtual void EnableToolboxes(bool enable) = 0;
    virtual void RepaintColorButton(CTarvDoc& doc) = 0;
    virtual void ShowCurrentLayer(CTarvDoc& doc) = 0;

    // Coordinate bars, layer combo box: repaint the list so that a layer that just got
    // entities shows as used; select the current layer's entry.
    virtual void RepaintLayerList(CTarvDoc& doc) = 0;
    virtual void SelectLayerEntry(CTarvDoc& doc, int layer) = 0;

    // Material tool box: its list of the drawing's materials (Windows-1252 names).
    virtual void ClearMaterialBox(CTarvDoc& doc) = 0;
    virtual void AddMaterialToBox(CTarvDoc& doc, const std::string& name) = 0;
    virtual void SelectMaterialInBox(CTarvDoc& doc, int index) = 0;
    virtual void RefreshMaterialBox(CTarvDoc& doc) = 0;

    // What the document's and view's handlers read back: the selected entry of the material
    // box in use (Windows-1252) and of the coordinate bar's layer list (-1 none); the view
    // group's projection entry (-1 none) and the texts of its horizontal angle, vertical
    // angle, roll and distance fields (0 to 3; empty: not shown). The frame takes the focus.
    virtual std::string GetSelectedMaterialText() = 0;
    virtual int GetSelectedLayerIndex() = 0;
    virtual int GetProjectionSelection() = 0;
    virtual std::string GetViewFieldText(int field) = 0;
    virtual void FocusMainFrame() = 0;
};

// Without tool windows (a core without a desktop, tests of the store) there is nothing to
// show: every request is dropped, which is the headless program's intended behaviour.
class NoToolWindows : public ToolWindowPort {
public:
    PaneWindow* CreatePaneWindow(PaneWindowOwner&, const DialogTemplate&) override
    {
        return nullptr;
    }
    bool HoldsFocus() override { return false; }
    void SelectCommandButton(std::uint16_t) override {}
    void ResetCommandButtons() override {}
    void ReleaseFlyoutButton() override {}
    void ReleaseSnapButton() override {}
    void RefreshSnapToolbox() override {}
    void ShowCoordinates(CTarvView&, const double[3]) override {}
    void ShowOffsets(CTarvView&, const double[3]) override {}
    bool ApplyTypedCoordinates(CTarvView&, PointRecord&) override { return false; }
    void CreateControlBars() override {}
    void ShowFrameBar(FrameBar, bool) override {}
    void PositionCommandPane() override {}
    bool IsInfoboxVisible(InfoboxKind) override { return false; }
    void UpdateViewReadouts(CTarvView&) override {}
    void UpdateViewCombo(CTarvView&) override {}
    void FillViewToolCombo(CTarvView&) override {}
    void ShowToolboxes() override {}
    void HideToolboxes() override {}
    void EnableToolboxes(bool) override {}
    void RepaintColorButton(CTarvDoc&) override {}
    void ShowCurrentLayer(CTarvDoc&) override {}
    void RepaintLayerList(CTarvDoc&) override {}
    void SelectLayerEntry(CTarvDoc&, int) override {}
    void ClearMaterialBox(CTarvDoc&) override {}
    void AddMaterialToBox(CTarvDoc&, const std::string&) override {}
    void SelectMaterialInBox(CTarvDoc&, int) override {}
    void RefreshMaterialBox(CTarvDoc&) override {}
    std::string GetSelectedMaterialText() override { return {}; }
    int GetSelectedLayerIndex() override { return -1; }
    int GetProjectionSelection() override { return -1; }
    std::string GetViewFieldText(int) override { return {}; }
    void FocusMainFrame() override {}
};

ToolWindowPort& GetToolWindowPort();
void SetToolWindowPort(ToolWindowPort* port); // null: no tool windows
