// The shell's tool windows as far as they are built: command panes and the command dialogs.
#pragma once

#include <functional>

#include "commands/CommandDialogs.h"
#include "platform/ToolWindowPort.h"

class QWidget;

class QtToolWindows : public NoToolWindows {
public:
    explicit QtToolWindows(std::function<QWidget*()> mainWindow)
        : m_mainWindow(std::move(mainWindow))
    {
    }
    PaneWindow* CreatePaneWindow(PaneWindowOwner& owner, const DialogTemplate& tmpl) override;
    void PositionCommandPane() override;
    bool HoldsFocus() override;
    void ShowCoordinates(CTarvView& view, const double xyz[3]) override;
    void ShowOffsets(CTarvView& view, const double dxyz[3]) override;
    bool ApplyTypedCoordinates(CTarvView& view, PointRecord& w) override;
    // The tool groups' windows, made in the main window when the frame is created.
    void CreateControlBars() override;
    void ShowFrameBar(FrameBar bar, bool show) override;
    void ShowToolboxes() override;
    void HideToolboxes() override;
    void EnableToolboxes(bool enable) override;

    // The group boxes' contents (QtToolWindowsGroups.cpp).
    void SelectCommandButton(std::uint16_t id) override;
    void ResetCommandButtons() override;
    void ReleaseFlyoutButton() override;
    void ReleaseSnapButton() override;
    void RefreshSnapToolbox() override;
    void UpdateViewReadouts(CTarvView& view) override;
    void UpdateViewCombo(CTarvView& view) override;
    void FillViewToolCombo(CTarvView& view) override;
    void RepaintColorButton(CTarvDoc& doc) override;
    void ShowCurrentLayer(CTarvDoc& doc) override;
    void RepaintLayerList(CTarvDoc& doc) override;
    void SelectLayerEntry(CTarvDoc& doc, int layer) override;
    void ClearMaterialBox(CTarvDoc& doc) override;
    void AddMaterialToBox(CTarvDoc& doc, const std::string& name) override;
    void SelectMaterialInBox(CTarvDoc& doc, int index) override;
    void RefreshMaterialBox(CTarvDoc& doc) override;
    std::string GetSelectedMaterialText() override;
    int GetSelectedLayerIndex() override;
    int GetProjectionSelection() override;
    std::string GetViewFieldText(int field) override;
    void FocusMainFrame() override;
    bool IsInfoboxVisible(InfoboxKind kind) override; // the info boxes' windows

private:
    std::function<QWidget*()> m_mainWindow;
};

// Runs the command dialogs' models in modal Qt dialogs over the main window.
class QtCommandDialogs : public ModelDialogPort {
public:
    explicit QtCommandDialogs(std::function<QWidget*()> mainWindow)
        : m_mainWindow(std::move(mainWindow))
    {
    }
    int RunModal(PaneWindowOwner& dialog, const DialogTemplate& tmpl) override;

private:
    std::function<QWidget*()> m_mainWindow;
};

class COptionsDialog;
// The options dialog in its own window: tab rows over stacked pages.
int RunOptionsDialog(QWidget* main, COptionsDialog& dialog);
