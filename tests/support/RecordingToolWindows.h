// Tool windows that record what the core asks them to show.
#pragma once

#include <string>
#include <vector>

#include "platform/ToolWindowPort.h"

// Installs itself for its lifetime and puts the previous tool windows back; what it does not
// record it drops, as a desktop without tool windows would.
class RecordingToolWindows : public NoToolWindows {
public:
    // The previous port is read in the initializer list, before this object takes its place, so
    // the destructor can put it back. When several instances overlap they must be destroyed in
    // reverse order of creation, as nested locals are; otherwise a restored pointer could name an
    // object that is already gone.
    RecordingToolWindows() : m_previous(&GetToolWindowPort()) { SetToolWindowPort(this); }
    ~RecordingToolWindows() override { SetToolWindowPort(m_previous); }
    RecordingToolWindows(const RecordingToolWindows&) = delete;
    RecordingToolWindows& operator=(const RecordingToolWindows&) = delete;

    void CreateControlBars() override { ++barsCreated; }
    // Stores 1 or 0 over the initial -1, so a test can tell a bar that was hidden from one never
    // mentioned. The enum value indexes a two-element array unchecked and must therefore be 0 or
    // 1.
    void ShowFrameBar(FrameBar bar, bool show) override { barsShown[int(bar)] = show ? 1 : 0; }
    void PositionCommandPane() override { ++panePlacements; }
    bool IsInfoboxVisible(InfoboxKind kind) override
    {
        for (InfoboxKind v : visibleInfoboxes) {
            if (v == kind)
                return true;
        }
        return false;
    }
    void UpdateViewReadouts(CTarvView&) override { ++readouts; }
    void UpdateViewCombo(CTarvView&) override { ++combos; }
    void FillViewToolCombo(CTarvView&) override { ++viewCombosFilled; }
    void ShowToolboxes() override { ++shown; }
    void HideToolboxes() override { ++hidden; }
    void EnableToolboxes(bool enable) override { toolboxesEnabled = enable ? 1 : 0; }
    void RepaintColorButton(CTarvDoc&) override { ++colorRepaints; }
    void ShowCurrentLayer(CTarvDoc&) override { ++layersShown; }
    void RepaintLayerList(CTarvDoc&) override { ++layerRepaints; }
    // Appended rather than overwritten, so a test can check the order of selections and any
    // repeats.
    void SelectLayerEntry(CTarvDoc&, int layer) override { selectedLayers.push_back(layer); }
    // Clearing is applied, not counted: add A, clear, add B leaves only B in boxMaterials.
    void ClearMaterialBox(CTarvDoc&) override { boxMaterials.clear(); }
    void AddMaterialToBox(CTarvDoc&, const std::string& name) override
    {
        boxMaterials.push_back(name);
    }
    void SelectMaterialInBox(CTarvDoc&, int index) override { selectedMaterial = index; }
    void RefreshMaterialBox(CTarvDoc&) override { ++materialRefreshes; }
    // The getters answer from fields the test sets. Selections made through the port do not feed
    // back: after SelectLayerEntry with 3, GetSelectedLayerIndex still returns the -1 that
    // layerSelection starts with.
    std::string GetSelectedMaterialText() override { return materialText; }
    int GetSelectedLayerIndex() override { return layerSelection; }
    int GetProjectionSelection() override { return projectionSelection; }
    std::string GetViewFieldText(int field) override
    {
        // Fields 0 to 3 exist; -1 or 4 gives an empty string instead of reading outside the array.
        return field >= 0 && field < 4 ? viewFields[std::size_t(field)] : std::string();
    }
    void FocusMainFrame() override { ++frameFocused; }

    int barsCreated = 0;
    int barsShown[2] = {-1, -1};
    int panePlacements = 0;
    std::vector<InfoboxKind> visibleInfoboxes;
    int readouts = 0;
    int combos = 0;
    int viewCombosFilled = 0;
    int shown = 0;
    int hidden = 0;
    int toolboxesEnabled = -1;
    int colorRepaints = 0;
    int layersShown = 0;
    int layerRepaints = 0;
    std::vector<int> selectedLayers;
    std::vector<std::string> boxMaterials;
    int selectedMaterial = -1;
    int materialRefreshes = 0;
    std::string materialText;
    int layerSelection = -1;
    int projectionSelection = -1;
    std::string viewFields[4];
    int frameFocused = 0;

private:
    // Not owned, and it must outlive this object because the destructor installs it again.
    ToolWindowPort* m_previous;
};
