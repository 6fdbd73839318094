// How a drawing document comes into being, opens, closes and exits, and its list of views.
#include "doc/CTarvDoc.h"

#include <algorithm>
#include <cstdio>

#include "display/Keyframes.h"
#include "doc/AppSeams.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvView.h"
#include "doc/DocTemplate.h"
#include "exchange/ImportCommands.h"
#include "platform/CommandPoster.h"
#include "platform/EmbeddingHost.h"
#include "platform/MessageSink.h"
#include "platform/ToolWindowPort.h"

namespace {
// Takes a drawing document from new or open through close and exit, and keeps the list of its
// views. New and open both set a running command id, show the toolboxes, clear the modified flag
// and post the select command. A path given to open is only left in pendingPath, for a later
// command to read. The embedding methods share the item extents and the hasServerItem flag, which
// keeps a second server item from being created. The view list holds plain pointers without
// duplicates, and NextView walks it by a position the caller keeps.
constexpr std::uint16_t kSelectMode = 10022;
} // namespace

int CTarvDoc::OnNewDocument()
{
    SetRunningCommand(57600);
    GetToolWindowPort().ShowToolboxes();
    // The class library's new-document step: no path, nothing changed.
    pathName_.clear();
    SetModifiedFlag(false);
    GetCommandPoster().PostCommand(kSelectMode, CMDSRC_MENU);
    return GetEntityCapacity() != 0 ? 1 : 0;
}

int CTarvDoc::OnOpenDocument(const char* path)
{
    SetRunningCommand(57601);
    if (path)
        pendingPath = path;
    else
        GetTarvApp().EmbeddedStart = 1;
    GetToolWindowPort().ShowToolboxes();
    // The class library's open step reads nothing while a path waits for command 10037; an
    // embedded drawing comes from its container's storage through the embedding layer.
    if (!path) {
        // The start flag is raised above only when there is no path and is lowered again here,
        // before the item gets its default extent.
        GetTarvApp().EmbeddedStart = 0;
        itemExtentX = 200;
        itemExtentY = 200;
        if (!hasServerItem)
            hasServerItem = GetEmbeddingHost().CreateServerItem(*this);
    }
    SetModifiedFlag(false);
    // With no room for entities the open fails here, before the select command is posted.
    if (GetEntityCapacity() == 0)
        return 0;
    GetCommandPoster().PostCommand(kSelectMode, CMDSRC_MENU);
    pendingPath = path ? path : "";
    return 1;
}

void CTarvDoc::OnCloseDocument()
{
    // An animation defined in this drawing ends as its Cancel ends it.
    DropAnimationOfClosingDocument(*this);
    PressImportCancel(*this);
    CMainFrame* frame = GetMainFrame();
    // The main frame has to let go of this document before the next test, which leaves the
    // toolboxes up while another drawing is the active child.
    if (frame && frame->GetActiveChildDoc() == this)
        frame->SetActiveChild(nullptr, nullptr);
    if (!frame || !frame->GetActiveChildDoc())
        GetToolWindowPort().HideToolboxes();
}

void CTarvDoc::MakeUntitled(const std::string& title)
{
    pathName_.clear();
    pendingPath.clear();
    title_ = title;
    SetModifiedFlag(false);
}

void CTarvDoc::OnFileExit()
{
    // The pointer and the flag are cleared together with the fclose, so no later test finds a
    // recording with a closed FILE behind it.
    if (macroRecordingFile && recordingOn) {
        std::fclose(static_cast<std::FILE*>(macroRecordingFile));
        macroRecordingFile = nullptr;
        recordingOn = 0;
    }
    if (hasServerItem && IsModified()) {
        const int answer = GetMessageSink().ShowMessage(
            "Tarvendix 3-D", "Save changes to container?", MB_YESNOCANCEL | MB_ICONQUESTION);
        // Cancel keeps the program open. No goes on to close the main window without telling the
        // container, and Yes notifies it and saves first.
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES) {
            GetEmbeddingHost().NotifyItemChanged(*this);
            GetEmbeddingHost().SaveEmbedding(*this);
        }
    }
    GetMainWindowPort().CloseMainWindow();
}

bool CTarvDoc::OnGetEmbeddedItem()
{
    GetTarvApp().EmbeddedStart = 0;
    CTarvView* view = GetActiveView();
    if (IsCopyingSelection() && view) {
        // The copied selection is the item: its extent as the active view shows it.
        double rect[4] = {0.0, 0.0, 0.0, 0.0};
        // The extents come back padded by 2 on each side, so a selection 10 wide in the view gives
        // an item extent of 14.
        GetViewExtents(*view, rect, 1);
        itemExtentX = std::int16_t(rect[2] - rect[0]);
        itemExtentY = std::int16_t(rect[3] - rect[1]);
    } else {
        itemExtentX = 200;
        itemExtentY = 200;
    }
    if (!hasServerItem)
        hasServerItem = GetEmbeddingHost().CreateServerItem(*this);
    return hasServerItem;
}

void CTarvDoc::OnSetItemRects(const DCRect& position, const DCRect& clip)
{
    GetEmbeddingHost().SetItemRects(*this, position, clip);
    std::size_t at = 0;
    if (CTarvView* first = NextView(at))
        first->UpdateScrollSizes();
}

bool CTarvDoc::OnUpdateDocument()
{
    GetEmbeddingHost().NotifyItemChanged(*this);
    return true;
}

void CTarvDoc::OnFileUpdate()
{
    GetEmbeddingHost().SaveEmbedding(*this);
}

CTarvView* CTarvDoc::GetActiveView()
{
    // The main frame's active child comes first and the main window's active frame is the
    // fallback; null means neither has a view to offer.
    CMainFrame* frame = GetMainFrame();
    if (frame && frame->GetActiveChildView())
        return frame->GetActiveChildView();
    CTarvFrame* active = GetMainWindowPort().GetActiveFrame();
    return active ? &active->GetView() : nullptr;
}

void CTarvDoc::AddView(CTarvView* view)
{
    if (view && std::find(views_.begin(), views_.end(), view) == views_.end())
        views_.push_back(view);
}

void CTarvDoc::RemoveView(CTarvView* view)
{
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

// Hands out the view at position and steps position on, so a walk starts at 0 and ends on null.
// Removing a view during a walk moves the later ones down by one place.
CTarvView* CTarvDoc::NextView(std::size_t& position) const
{
    if (position >= views_.size())
        return nullptr;
    return views_[position++];
}
