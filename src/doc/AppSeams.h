// The headless windows of a core without a desktop (view and main window).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "doc/CTarvView.h"
#include "platform/DeviceContext.h"
#include "platform/MainWindowPort.h"
#include "platform/WindowPorts.h"
#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;
class CTarvFrame;
class CTvText;

// Collects invalid regions and paints them on UpdateWindow.
class HeadlessViewWindow : public ViewWindow {
public:
    explicit HeadlessViewWindow(CTarvView& view) : m_view(view) {}
    void Invalidate(const DCRect* rect, bool erase) override;
    void UpdateWindow() override;
    void ShowScrollBars(bool show) override { scrollBarsVisible = show; }
    void RedrawFrame() override { ++frameRedraws; }
    void SetScrollSizes(DCSize total, DCSize page, DCSize line) override;
    DCPoint GetScrollPosition() override { return scrollPosition; }
    void ScrollTo(DCPoint position) override { scrollPosition = position; }
    bool GetCursorClientPos(DCPoint& pos) override;
    void SetFocus() override { ++focusRequests; }
    void ScreenChanged() override { ++screenChanges; }

    DCRegion invalid;
    int updates = 0; // UpdateWindow calls, whether anything was invalid or not
    int screenChanges = 0;
    bool erase = false;
    bool scrollBarsVisible = true;
    int frameRedraws = 0;
    int focusRequests = 0;
    DCSize total, page, line;
    DCPoint scrollPosition;
    std::optional<DCPoint> cursor;

private:
    CTarvView& m_view;
};

// A core without a desktop (tests, the headless program): frames keep headless windows, the
// client area and screen have fixed sizes, the active frame is the one activated last, and
// there is no dialog, cursor or window to show.
class HeadlessMainWindow : public MainWindowPort {
public:
    bool CreateFrameWindows(CTarvFrame& frame) override;
    bool CreateMainFrame() override { return true; }
    DCRect GetFreeClientRect() override { return {0, 0, 1000, 600}; }
    CTarvFrame* GetActiveFrame() override;
    DCSize GetScreenSize() override { return {1280, 800}; }
    DCSize GetFrameBorderSize() override { return {4, 4}; }
    void PlaceMainWindow(const DCRect&, int, bool) override {}
    void AcceptDroppedFiles() override {}
    void SetSecondAccelerators(const std::string&) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void BeginCancelDialog(CTarvDoc&) override {}
    void EndCancelDialog(CTarvDoc&) override {}
    void EnableMainWindow(bool) override {}
    void ShowAboutBox() override {}
    void CloseMainWindow() override {}
};

