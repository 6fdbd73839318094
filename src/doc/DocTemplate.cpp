// Drawing frames, the drawing template (untitled counter, four-view layout) and the list of
// open drawings.
#include "doc/DocTemplate.h"

#include <algorithm>

#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "doc/AppStartup.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/MessageSink.h"
#include "platform/Paths.h"
#include "resources/Strings.h"

namespace {

// Opens, lays out and closes drawings. The registered template holds documents and frames in two
// lists, and a frame keeps a plain reference to its document, so frames have to go before the
// document they show. Opening makes a document, then a first frame, and then either reads the file
// or numbers an untitled drawing and adds three more frames. Closing runs frame by frame through
// DestroyFrame, which deletes the document once no view is left. This pointer does not own the
// template.
CTarvDocTemplate* g_template = nullptr;

constexpr std::uint16_t kToggleScrollBars = 10321;

// Field n (0-based) of the document string of resource 3, fields joined by line breaks.
std::string DocStringField(int n)
{
    const std::string text = LoadResStringOrEmpty(3);
    std::size_t start = 0;
    // Each pass skips one field. For "A\nB\nC" and n = 1, start moves to 2, the next break is at 3
    // and the result is "B". Too few fields give an empty string, and the last field runs to the
    // end of the text.
    for (int i = 0; i < n; ++i) {
        const auto next = text.find('\n', start);
        if (next == std::string::npos)
            return {};
        start = next + 1;
    }
    const auto end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void ReportCreateFailure() { TarvMessageBox(LoadResStringOrEmpty(61700), MB_OK | MB_ICONEXCLAMATION); }

} // namespace

CTarvDocTemplate* GetDocTemplate() { return g_template; }
void SetDocTemplate(CTarvDocTemplate* docTemplate) { g_template = docTemplate; }

// ---- frames ----

CTarvFrame::CTarvFrame(CTarvDoc& doc) : m_doc(doc), m_view(std::make_unique<CTarvView>())
{
    // No window exists yet, so the view is tied to its document alone; SetWindows attaches it
    // again with one.
    m_view->Attach(&doc, nullptr);
    doc.AddView(m_view.get());
}

CTarvFrame::~CTarvFrame()
{
    // The document must still be alive here. The view leaves the document's list and the main
    // frame's active child before m_view is freed, so neither keeps a dangling pointer.
    m_doc.RemoveView(m_view.get());
    CMainFrame* frame = GetMainFrame();
    if (frame && frame->GetActiveChildView() == m_view.get())
        frame->SetActiveChild(nullptr, nullptr);
}

void CTarvFrame::SetWindows(DrawingFrameWindow* frame, ViewWindow* view)
{
    if (!frame) {
        m_headlessFrame = std::make_unique<HeadlessFrameWindow>(*this);
        frame = m_headlessFrame.get();
    }
    if (!view) {
        m_headlessView = std::make_unique<HeadlessViewWindow>(*m_view);
        view = m_headlessView.get();
    }
    m_window = frame;
    m_view->Attach(&m_doc, view);
}

void CTarvFrame::InitialUpdate(bool visible)
{
    m_view->OnInitialUpdate();
    if (visible && m_window)
        m_window->Show();
}

void CTarvFrame::ActivateFrame()
{
    CMainFrame* frame = GetMainFrame();
    if (frame)
        frame->SetActiveChild(&m_doc, m_view.get());
    if (CTarvDocTemplate* docTemplate = GetDocTemplate())
        docTemplate->lastActivated = this;
    // The deferred load: the first activation of a drawing whose file is not read yet.
    if (m_doc.hasServerItem)
        return;
    // The command is posted, not run, so loading starts after the activation has finished. A
    // headless frame only queues it until RunPosted.
    if (m_doc.HasPendingPath() && m_window)
        m_window->PostCommand(10037);
}

void HeadlessFrameWindow::MoveWindow(const DCRect& rect)
{
    m_rect = rect;
    // No window system reports the new size here, so the view is told directly.
    m_frame.GetView().OnSize(rect.Width(), rect.Height());
}

void HeadlessFrameWindow::RunPosted()
{
    std::vector<std::uint16_t> queue;
    // The swap leaves posted empty, so a command that posts another neither disturbs this loop nor
    // runs before the next call.
    queue.swap(posted);
    for (std::uint16_t id : queue)
        m_frame.OnCommand(id, 0);
}

// ---- layout ----

std::vector<ViewLayout> FourViewLayout(int w, int h)
{
    // For 900 by 600 the large view spans x 300 to 900 at full height, and the small ones are 300
    // by 200 at y 0, 200 and 400. Integer division can leave a pixel uncovered: a width of 100
    // ends at 99. Angles are in radians, so the first row has elevation 30 and azimuth -20
    // degrees. That row must stay first, because LayOutNewDrawing gives it to the existing frame.
    return {
        {{w / 3, 0, w / 3 + (2 * w) / 3, h}, 0, 0.5235987755983, -0.3490658503988667, 0.0,
         "Perspektive"},
        {{0, 0, w / 3, h / 3}, 1, 0.0, 0.0, 0.0, "Vorderansicht"},
        {{0, h / 3, w / 3, h / 3 + h / 3}, 1, 1.5707963267949, 0.0, 0.0, "Draufsicht"},
        {{0, (2 * h) / 3, w / 3, (2 * h) / 3 + h / 3}, 1, 0.0, -1.5707963267949, 0.0,
         "Seitenansicht"},
    };
}

// ---- template ----

CTarvDocTemplate::CTarvDocTemplate() = default;

CTarvDocTemplate::~CTarvDocTemplate()
{
    // Frame destructors call into their documents, so the frames are cleared first.
    // OnCloseDocument is not called on this path; CloseAllDocuments does that.
    m_frames.clear();
    m_docs.clear();
    if (g_template == this)
        g_template = nullptr;
}

std::string CTarvDocTemplate::GetDocName() const { return DocStringField(1); }
std::string CTarvDocTemplate::GetFilterName() const { return DocStringField(3); }
std::string CTarvDocTemplate::GetFilterExtension() const { return DocStringField(4); }

std::string CTarvDocTemplate::TakeUntitledTitle()
{
    const std::string name = GetDocName();
    if (name.empty())
        return LoadResStringOrEmpty(61443);
    // The count rises before use: after two untitled drawings this gives number 3. The fallback
    // title above takes no number.
    return name + std::to_string(++m_untitledCount);
}

CTarvDoc* CTarvDocTemplate::CreateDocument()
{
    auto doc = std::make_unique<CTarvDoc>();
    doc->InitDrawing();
    if (doc->GetEntityCapacity() != 0)
        StartCommand(*doc, MakeStartWord(8, 10022), GetTarvApp());
    CTarvDoc* raw = doc.get();
    m_docs.push_back(std::move(doc));
    return raw;
}

void CTarvDocTemplate::DeleteDocument(CTarvDoc* doc)
{
    // Done while the document still exists, before the erase frees it.
    CTarvView::ForgetRememberedDocument(doc);
    m_docs.erase(std::remove_if(m_docs.begin(), m_docs.end(),
                                [doc](const std::unique_ptr<CTarvDoc>& d) { return d.get() == doc; }),
                 m_docs.end());
}

CTarvFrame* CTarvDocTemplate::CreateFrame(CTarvDoc& doc)
{
    auto frame = std::make_unique<CTarvFrame>(doc);
    // The frame's constructor has already added its view to the document. On failure the frame's
    // destructor takes it out again, so the document is left as it was.
    if (!GetMainWindowPort().CreateFrameWindows(*frame))
        return nullptr;
    // Frames added later (a view file's, a new window) show the title from the start.
    if (frame->GetWindow())
        frame->GetWindow()->SetTitle(doc.GetTitle());
    CTarvFrame* raw = frame.get();
    m_frames.push_back(std::move(frame));
    return raw;
}

void CTarvDocTemplate::UpdateFrameTitles(const CTarvDoc& doc) const
{
    for (CTarvFrame* frame : GetFrames(doc))
        if (frame->GetWindow())
            frame->GetWindow()->SetTitle(doc.GetTitle());
}

void CTarvDocTemplate::DestroyFrame(CTarvFrame* frame)
{
    // Only addresses are compared, so a frame that is already gone is ignored without being
    // touched.
    auto it = std::find_if(m_frames.begin(), m_frames.end(),
                           [frame](const std::unique_ptr<CTarvFrame>& f) { return f.get() == frame; });
    if (it == m_frames.end())
        return;
    CTarvDoc* doc = &frame->GetDocument();
    if (lastActivated == frame)
        lastActivated = nullptr;
    // Taken off the list before its window is destroyed, so a nested call for the same frame finds
    // nothing and returns.
    std::unique_ptr<CTarvFrame> owned = std::move(*it);
    m_frames.erase(it);
    if (owned->GetWindow())
        owned->GetWindow()->Destroy();
    // The destructor removes the view from the document, so the test for remaining views is only
    // valid after this.
    owned.reset();
    if (doc->GetViews().empty()) {
        doc->OnCloseDocument();
        DeleteDocument(doc);
    }
}

void CTarvDocTemplate::CloseDocument(CTarvDoc* doc)
{
    if (!Owns(doc))
        return;
    // GetFrames returns a separate list, so DestroyFrame can erase from m_frames during the loop.
    // The last frame normally deletes the document too, after which doc may only be compared, as
    // Owns does.
    for (CTarvFrame* frame : GetFrames(*doc))
        DestroyFrame(frame);
    if (Owns(doc)) { // a document without frames
        doc->OnCloseDocument();
        DeleteDocument(doc);
    }
}

void CTarvDocTemplate::CloseAllDocuments()
{
    while (!m_docs.empty())
        CloseDocument(m_docs.back().get());
}

std::vector<CTarvFrame*> CTarvDocTemplate::GetFrames(const CTarvDoc& doc) const
{
    std::vector<CTarvFrame*> frames;
    for (const auto& frame : m_frames)
        if (&frame->GetDocument() == &doc)
            frames.push_back(frame.get());
    return frames;
}

CTarvFrame* CTarvDocTemplate::FindFrame(const CTarvView& view) const
{
    for (const auto& frame : m_frames)
        if (&frame->GetView() == &view)
            return frame.get();
    return nullptr;
}

CTarvDoc* CTarvDocTemplate::FindOpenDocument(const std::string& path) const
{
    for (const auto& doc : m_docs)
        if (!path.empty() && doc->GetPathName() == path)
            return doc.get();
    return nullptr;
}

bool CTarvDocTemplate::Owns(const CTarvDoc* doc) const
{
    return std::any_of(m_docs.begin(), m_docs.end(),
                       [doc](const std::unique_ptr<CTarvDoc>& d) { return d.get() == doc; });
}

CTarvDoc* CTarvDocTemplate::OpenDocumentFile(const char* path, bool makeVisible)
{
    CTarvDoc* doc = CreateDocument();
    if (!doc) {
        ReportCreateFailure();
        return nullptr;
    }
    CTarvFrame* first = CreateFrame(*doc);
    if (!first) {
        ReportCreateFailure();
        // No frame exists that could take the document with it, so it is deleted directly.
        DeleteDocument(doc);
        return nullptr;
    }
    MainWindowPort& shell = GetMainWindowPort();
    if (path) {
        shell.BeginWaitCursor();
        if (!doc->OnOpenDocument(path)) {
            // Destroying the only frame also closes and deletes the document.
            DestroyFrame(first);
            shell.EndWaitCursor();
            return nullptr;
        }
        doc->SetPathName(path);
        doc->SetTitle(std::string(FileNamePart(path)));
        UpdateFrameTitles(*doc);
        shell.EndWaitCursor();
        // The first update comes after reading, so the view starts with the loaded drawing.
        first->InitialUpdate(makeVisible);
        first->GetWindow()->Activate();
        return doc;
    }

    const std::string name = GetDocName();
    // The number is only previewed here: with a count of 0 the title ends in 1. The count rises
    // after OnNewDocument succeeds, so a failed attempt leaves the number free for the next
    // drawing.
    doc->SetTitle(name.empty() ? LoadResStringOrEmpty(61443)
                               : name + std::to_string(m_untitledCount + 1));
    if (makeVisible && !doc->OnNewDocument()) {
        ReportCreateFailure();
        DestroyFrame(first);
        return nullptr;
    }
    ++m_untitledCount;

    UpdateFrameTitles(*doc);
    LayOutNewDrawing(*doc, *first, makeVisible);
    return doc;
}

void CTarvDocTemplate::LayOutNewDrawing(CTarvDoc& doc, CTarvFrame& first, bool makeVisible)
{
    const DCRect free = GetMainWindowPort().GetFreeClientRect();
    const std::vector<ViewLayout> layout = FourViewLayout(free.Width(), free.Height());
    first.GetWindow()->MoveWindow(layout[0].rect);
    first.InitialUpdate(makeVisible);
    CTarvView& view1 = first.GetView();
    view1.projection = 0;
    view1.elevation = layout[0].elevation;
    view1.azimuth = layout[0].azimuth;
    view1.roll = layout[0].roll;
    // The camera is set after the first update, and the matrix is built last so that it takes in
    // the new values.
    view1.BuildViewMatrix();

    for (std::size_t i = 1; i < layout.size(); ++i) {
        CTarvFrame* frame = CreateFrame(doc);
        if (!frame)
            return;
        frame->GetWindow()->MoveWindow(layout[i].rect);
        frame->InitialUpdate(true);
        CTarvView& view = frame->GetView();
        view.projection = layout[i].projection;
        view.elevation = layout[i].elevation;
        view.azimuth = layout[i].azimuth;
        view.roll = layout[i].roll;
        view.BuildViewMatrix();
        frame->OnCommand(kToggleScrollBars, 0);
    }
    // Activated last, so the perspective view ends up active rather than the frame created last.
    first.GetWindow()->Activate();
}

bool CTarvFrame::OnCommand(std::uint16_t id, int source)
{
    return RouteDocumentCommand(m_view.get(), id, source);
}
