// What the document, views, templates and start-up ask of subsystems built later and of the
// desktop shell; every seam has a neutral default.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "doc/CTarvView.h"
#include "platform/DeviceContext.h"
#include "platform/MainWindowPort.h"
#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;
class CTarvFrame;
class CTvText;

// The view's window as the core sees it. The shell's view widget implements it; the
// headless window below serves tests and a core without a desktop.
class ViewWindow {
public:
    virtual ~ViewWindow() = default;
    // Adds a client rectangle (null: the whole client area) to the region to paint.
    virtual void Invalidate(const DCRect* rect, bool erase) = 0;
    // Paints what is invalid now (the view's OnPaint) before returning.
    virtual void UpdateWindow() = 0;
    virtual void ShowScrollBars(bool show) = 0;
    // The frame window around the view is invalidated and repainted at once.
    virtual void RedrawFrame() = 0;
    virtual void SetScrollSizes(DCSize total, DCSize page, DCSize line) = 0;
    // The mouse pointer in client coordinates; false when unknown.
    virtual bool GetCursorClientPos(DCPoint& pos) = 0;
    virtual void SetFocus() = 0;
    // The core drew into the screen image outside a paint: show it again.
    virtual void ScreenChanged() {}
};

// Collects invalid regions and paints them on UpdateWindow.
class HeadlessViewWindow : public ViewWindow {
public:
    explicit HeadlessViewWindow(CTarvView& view) : m_view(view) {}
    void Invalidate(const DCRect* rect, bool erase) override;
    void UpdateWindow() override;
    void ShowScrollBars(bool show) override { scrollBarsVisible = show; }
    void RedrawFrame() override { ++frameRedraws; }
    void SetScrollSizes(DCSize total, DCSize page, DCSize line) override;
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
    std::optional<DCPoint> cursor;

private:
    CTarvView& m_view;
};

// A drawing frame's window (the MDI child).
class DrawingFrameWindow {
public:
    virtual ~DrawingFrameWindow() = default;
    // Position and size in the MDI client area.
    virtual void MoveWindow(const DCRect& rect) = 0;
    virtual DCRect GetWindowRect() const = 0;
    virtual void Show() = 0;
    virtual void Activate() = 0;
    // Queued: the command goes to this frame's view and document once the handler returns.
    virtual void PostCommand(std::uint16_t id) = 0;
    virtual void SetTitle(const std::string& title) = 0; // Windows-1252
    virtual void Destroy() = 0;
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

