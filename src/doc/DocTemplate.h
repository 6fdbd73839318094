// Drawing frames, the drawing template with its untitled counter and four-view layout, and
// the list of open drawings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "doc/AppSeams.h"
#include "platform/CommandRouting.h"
#include "platform/DeviceContext.h"

class CTarvDoc;
class CTarvView;

// One drawing frame (an MDI child) with its one view.
class CTarvFrame {
public:
    explicit CTarvFrame(CTarvDoc& doc);
    ~CTarvFrame();
    CTarvFrame(const CTarvFrame&) = delete;
    CTarvFrame& operator=(const CTarvFrame&) = delete;

    CTarvDoc& GetDocument() const { return m_doc; }
    CTarvView& GetView() const { return *m_view; }
    DrawingFrameWindow* GetWindow() const { return m_window; }
    // The shell's windows; without them (tests) the frame keeps headless ones.
    void SetWindows(DrawingFrameWindow* frame, ViewWindow* view);

    // The view's first update and, when visible, showing the frame.
    void InitialUpdate(bool visible);
    // Base activation (the main frame learns the active child), then the deferred load.
    void ActivateFrame();
    // A command for this frame: its view first, then its document.
    bool OnCommand(std::uint16_t id, int source);

private:
    CTarvDoc& m_doc;
    std::unique_ptr<CTarvView> m_view;
    DrawingFrameWindow* m_window = nullptr;
    std::unique_ptr<DrawingFrameWindow> m_headlessFrame;
    std::unique_ptr<ViewWindow> m_headlessView;
};

// A frame window without a desktop: remembers its place and the commands posted to it.
class HeadlessFrameWindow : public DrawingFrameWindow {
public:
    explicit HeadlessFrameWindow(CTarvFrame& frame) : m_frame(frame) {}
    void MoveWindow(const DCRect& rect) override;
    DCRect GetWindowRect() const override { return m_rect; }
    // A headless frame is always in its normal state.
    int GetShowState() const override { return 0; }
    DCRect GetNormalRect() const override { return m_rect; }
    void ShowState(int state) override { shownState = state; }
    void Restore() override { ++restores; }
    void Show() override { visible = true; }
    void Activate() override { m_frame.ActivateFrame(); }
    void PostCommand(std::uint16_t id) override { posted.push_back(id); }
    void SetTitle(const std::string& text) override { title = text; }
    void Destroy() override { visible = false; }
    // Runs the posted commands on the frame (the event loop's part).
    void RunPosted();

    std::vector<std::uint16_t> posted;
    std::string title;
    int shownState = 0;
    int restores = 0;
    bool visible = false;

private:
    CTarvFrame& m_frame;
    DCRect m_rect;
};

// One row of the four-view layout of a new drawing.
struct ViewLayout {
    DCRect rect; // in the MDI client area
    std::int16_t projection = 0;
    double elevation = 0.0;
    double azimuth = 0.0;
    double roll = 0.0;
    const char* name = "";
};

// The four frames' places and cameras for a free client area of width w and height h.
std::vector<ViewLayout> FourViewLayout(int w, int h);

// The drawing template; it owns the open documents and their frames.
class CTarvDocTemplate {
public:
    CTarvDocTemplate();
    ~CTarvDocTemplate();

    // A new drawing in four views (no path) or a drawing file in one view; null on failure.
    CTarvDoc* OpenDocumentFile(const char* path, bool makeVisible);
    // The document string's fields: document name "Namenlos-", filter name, extension.
    std::string GetDocName() const;
    std::string GetFilterName() const;
    std::string GetFilterExtension() const;
    int GetUntitledCount() const { return m_untitledCount; }
    // The next untitled title, counted (an unreadable file also takes one).
    std::string TakeUntitledTitle();

    CTarvFrame* CreateFrame(CTarvDoc& doc);
    // Every frame of the drawing shows its title (after a new name, a save under another).
    void UpdateFrameTitles(const CTarvDoc& doc) const;
    // The four views of a new drawing around its first frame: places, cameras, scroll bars.
    void LayOutNewDrawing(CTarvDoc& doc, CTarvFrame& first, bool makeVisible);
    // Closes the frame; the last frame of a document closes the document.
    void DestroyFrame(CTarvFrame* frame);
    void CloseDocument(CTarvDoc* doc);
    void CloseAllDocuments();

    const std::vector<std::unique_ptr<CTarvDoc>>& GetDocuments() const { return m_docs; }
    std::vector<CTarvFrame*> GetFrames(const CTarvDoc& doc) const;
    CTarvFrame* FindFrame(const CTarvView& view) const;
    // A drawing already open under the same path (case kept, as the file system is).
    CTarvDoc* FindOpenDocument(const std::string& path) const;
    bool Owns(const CTarvDoc* doc) const;

    // The frame made active last (for a core without a desktop).
    CTarvFrame* lastActivated = nullptr;

private:
    CTarvDoc* CreateDocument();
    void DeleteDocument(CTarvDoc* doc);

    int m_untitledCount = 0;
    std::vector<std::unique_ptr<CTarvDoc>> m_docs;
    std::vector<std::unique_ptr<CTarvFrame>> m_frames;
};

// The program's one drawing template, or null before start-up made it.
CTarvDocTemplate* GetDocTemplate();
void SetDocTemplate(CTarvDocTemplate* docTemplate);
