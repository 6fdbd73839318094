// Neutral defaults of the document's and views' seams, the headless view window and the
// seams answered by this folder's documents and views.
#include "doc/AppSeams.h"

#include <algorithm>

#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/CTarvApp.h"
#include "doc/DocTemplate.h"

namespace {

template <class T> struct SeamSlot {
    T fallback;
    T* installed = nullptr;
    T& Get() { return installed ? *installed : fallback; }
};

SeamSlot<ShellSeams>& ShellSlot()
{
    static SeamSlot<ShellSeams> slot;
    return slot;
}
SeamSlot<CommandEngineSeams>& EngineSlot()
{
    static SeamSlot<CommandEngineSeams> slot;
    return slot;
}
SeamSlot<DrawingFileSeams>& FileSlot()
{
    static SeamSlot<DrawingFileSeams> slot;
    return slot;
}
SeamSlot<ToolboxSeams>& ToolboxSlot()
{
    static SeamSlot<ToolboxSeams> slot;
    return slot;
}
SeamSlot<EmbeddingSeams>& EmbeddingSlot()
{
    static SeamSlot<EmbeddingSeams> slot;
    return slot;
}

SeamSlot<ViewInputSeams>& InputSlot()
{
    static SeamSlot<ViewInputSeams> slot;
    return slot;
}

} // namespace

ViewInputSeams& GetViewInputSeams() { return InputSlot().Get(); }
void SetViewInputSeams(ViewInputSeams* seams) { InputSlot().installed = seams; }
ShellSeams& GetShellSeams() { return ShellSlot().Get(); }
void SetShellSeams(ShellSeams* seams) { ShellSlot().installed = seams; }
CommandEngineSeams& GetCommandEngineSeams() { return EngineSlot().Get(); }
void SetCommandEngineSeams(CommandEngineSeams* seams) { EngineSlot().installed = seams; }
DrawingFileSeams& GetDrawingFileSeams() { return FileSlot().Get(); }
void SetDrawingFileSeams(DrawingFileSeams* seams) { FileSlot().installed = seams; }
ToolboxSeams& GetToolboxSeams() { return ToolboxSlot().Get(); }
void SetToolboxSeams(ToolboxSeams* seams) { ToolboxSlot().installed = seams; }
EmbeddingSeams& GetEmbeddingSeams() { return EmbeddingSlot().Get(); }
void SetEmbeddingSeams(EmbeddingSeams* seams) { EmbeddingSlot().installed = seams; }

void StartCommand(CTarvDoc& doc, std::uint16_t id, std::uint32_t flags)
{
    GetCommandEngineSeams().StartCommand(doc, id, flags);
}

void EndCommand(CTarvDoc& doc, std::uint16_t id, std::uint32_t flags)
{
    GetCommandEngineSeams().EndCommand(doc, id, flags);
}

bool ShellSeams::CreateFrameWindows(CTarvFrame& frame)
{
    frame.SetWindows(nullptr, nullptr);
    return true;
}

CTarvFrame* ShellSeams::GetActiveFrame()
{
    CTarvDocTemplate* docTemplate = GetDocTemplate();
    return docTemplate ? docTemplate->lastActivated : nullptr;
}

// ---- headless view window ----

void HeadlessViewWindow::Invalidate(const DCRect* rect, bool eraseIt)
{
    const DCSize size = m_view.GetClientSize();
    DCRect whole{0, 0, size.cx, size.cy};
    DCRect part = rect ? *rect : whole;
    part.left = std::max(part.left, 0);
    part.top = std::max(part.top, 0);
    part.right = std::min(part.right, size.cx);
    part.bottom = std::min(part.bottom, size.cy);
    if (!part.IsEmpty())
        invalid.Unite(part);
    erase = erase || eraseIt;
}

void HeadlessViewWindow::UpdateWindow()
{
    if (invalid.IsEmpty())
        return;
    DCRegion region = invalid;
    const bool eraseIt = erase;
    invalid = DCRegion();
    erase = false;
    m_view.OnPaint(region, eraseIt);
}

void HeadlessViewWindow::SetScrollSizes(DCSize totalSize, DCSize pageSize, DCSize lineSize)
{
    total = totalSize;
    page = pageSize;
    line = lineSize;
}

bool HeadlessViewWindow::GetCursorClientPos(DCPoint& pos)
{
    if (!cursor)
        return false;
    pos = *cursor;
    return true;
}

// ---- seams answered by documents and views ----

void CoreViewSeams::RegenerateView(CTarvView& view) { view.RegenerateWholeView(); }

CTarvView* CoreViewSeams::GetActiveView()
{
    CMainFrame* frame = GetMainFrame();
    if (frame && frame->GetActiveChildView())
        return frame->GetActiveChildView();
    CTarvFrame* active = GetShellSeams().GetActiveFrame();
    return active ? &active->GetView() : nullptr;
}

WorkplaneRecord* CoreViewSeams::GetWorkplane(CTarvView& view)
{
    CTarvDoc* doc = view.GetDocument();
    return doc ? const_cast<WorkplaneRecord*>(&doc->GetWorkplane()) : nullptr;
}

bool CoreViewSeams::IsWorkplaneOn(const CTarvView& view)
{
    return view.GetDocument() && view.GetDocument()->IsWorkplaneOn();
}

void CoreViewSeams::SetDocumentModified(CTarvView& view)
{
    if (view.GetDocument())
        view.GetDocument()->SetModifiedFlag(true);
}

int CoreViewSeams::GetDirectDrawing(const CTarvView& view)
{
    return view.GetDocument() ? view.GetDocument()->directDrawing : 0;
}

int CoreViewSeams::GetOffscreenMirror(const CTarvView& view)
{
    return view.GetDocument() ? view.GetDocument()->drawIntoBitmaps : 0;
}

DeviceContext* CoreViewSeams::GetOffscreenDC(CTarvView& view) { return view.GetOffscreenDC(); }

bool CoreViewSeams::IsServerMode() { return GetTarvApp().StartedAsOleServer != 0; }

CTarvView* CoreDocSeams::GetActiveView(CTarvDoc& doc)
{
    (void)doc; // the active window's view, whatever drawing it shows
    return GetViewSeams().GetActiveView();
}

void CoreDocSeams::RedrawView(CTarvDoc& doc, CTarvView* view)
{
    (void)doc;
    if (view)
        view->RegenerateWholeView();
}

int CoreDocSeams::GetViewCount(CTarvDoc& doc) { return int(doc.GetViews().size()); }

CTarvView* CoreDocSeams::GetView(CTarvDoc& doc, int index)
{
    if (index < 0 || index >= int(doc.GetViews().size()))
        return nullptr;
    return doc.GetViews()[std::size_t(index)];
}

void InstallCoreSeams()
{
    static CoreViewSeams viewSeams;
    static CoreDocSeams docSeams;
    SetViewSeams(&viewSeams);
    SetDocSeams(&docSeams);
}
