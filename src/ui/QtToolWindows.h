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
