// The tool boxes, bars and lists of the main window that follow the active drawing and view.
#pragma once

#include <string>

class CTarvDoc;
class CTarvView;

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

    // The main frame's bars, made with its window; the running command's pane placed anew
    // when the frame moves or changes size; whether an info box's window is visible.
    virtual void CreateControlBars() = 0;
    virtual void ShowFrameBar(FrameBar bar, bool show) = 0;
    virtual void PositionCommandPane() = 0;
    virtual bool IsInfoboxVisible(InfoboxKind kind) = 0;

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
};

// Without tool windows (a core without a desktop, tests of the store) there is nothing to
// show: every request is dropped, which is the headless program's intended behaviour.
class NoToolWindows : public ToolWindowPort {
public:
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
};

ToolWindowPort& GetToolWindowPort();
void SetToolWindowPort(ToolWindowPort* port); // null: no tool windows
