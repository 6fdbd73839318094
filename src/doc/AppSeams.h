// The headless windows of a core without a desktop (view and main window) and the drawing
// files' readers and writers behind the document's Open and Save.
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

// The drawing files' readers and writers.
class DrawingFileSeams {
public:
    virtual ~DrawingFileSeams() = default;
    // 0 when the bytes are not a binary drawing; otherwise reads them and returns 1, or 2 when
    // the read stopped at damaged data. The default is the binary reader of src/files.
    virtual int ReadBinaryDrawing(CTarvDoc& doc, const std::vector<std::uint8_t>& bytes);
    // 1 when the ASCII drawing was read, 2 when the read stopped at damaged data, else 0.
    virtual int ReadAsciiDrawing(CTarvDoc& doc, const std::string& path)
    {
        (void)doc, (void)path;
        return 0;
    }
    // The file's bytes, or nothing when the writer cannot write the drawing. The default is
    // the binary writer of src/files (it also writes the view-parameter file).
    virtual std::optional<std::vector<std::uint8_t>> WriteBinaryDrawing(CTarvDoc& doc, bool twoD);
    virtual std::optional<std::string> WriteAsciiDrawing(CTarvDoc& doc, bool twoD)
    {
        (void)doc, (void)twoD;
        return std::nullopt;
    }
};

DrawingFileSeams& GetDrawingFileSeams();
void SetDrawingFileSeams(DrawingFileSeams* seams);

