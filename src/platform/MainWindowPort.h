// The main window as the core asks it: the frames of the drawings, its place on the screen,
// the wait cursor, the long-read Cancel dialog, the about box and closing.
#pragma once

#include <string>

#include "platform/DeviceContext.h"

class CTarvDoc;
class CTarvFrame;

class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;

    // Gives the frame its window and the frame's view its window; false when they cannot
    // be made.
    virtual bool CreateFrameWindows(CTarvFrame& frame) = 0;
    // Creates the main frame's window; false refuses start-up.
    virtual bool CreateMainFrame() = 0;
    // The MDI client area less visible bars and docked boxes.
    virtual DCRect GetFreeClientRect() = 0;
    // The frame whose window is active now, or null.
    virtual CTarvFrame* GetActiveFrame() = 0;
    virtual DCSize GetScreenSize() = 0;
    virtual DCSize GetFrameBorderSize() = 0;
    // show: 0 normal, 1 maximised, 2 minimised without activation; restoreMaximized: the
    // placement flag that restores a minimised window to maximised.
    virtual void PlaceMainWindow(const DCRect& normal, int show, bool restoreMaximized) = 0;
    virtual void AcceptDroppedFiles() = 0;
    virtual void SetSecondAccelerators(const std::string& tableName) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // The modeless Cancel dialog of a long read and the main window's input while it runs.
    virtual void BeginCancelDialog(CTarvDoc& doc) = 0;
    virtual void EndCancelDialog(CTarvDoc& doc) = 0;
    virtual void EnableMainWindow(bool enable) = 0;
    virtual void ShowAboutBox() = 0;
    virtual void CloseMainWindow() = 0;
};

// The main window in force: the shell's, a test's fake, or the headless one of the core.
MainWindowPort& GetMainWindowPort();
void SetMainWindowPort(MainWindowPort* port); // null: the headless main window
