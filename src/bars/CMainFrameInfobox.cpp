// The main frame's info boxes: building the box of the selection, 10112, 6153 and edits.
#include "doc/CMainFrame.h"

#include "bars/Infoboxes.h"
#include "bars/ToolGroupRestore.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/InfoboxPort.h"
#include "platform/PointerPort.h"
#include "platform/Profile.h"

namespace {

// Builds, replaces and removes the info box of the current selection, with the window work done by
// a port that falls back to g_noInfoboxWindows while none is set. The box objects live in a set
// made on first use. The menu command and selection changes both read the selection and end in
// ShowInfobox, which removes the old window before it opens the new one. Edits travel the other
// way, through SendInfoboxEdit to the active view.
NoInfoboxWindows g_noInfoboxWindows;
InfoboxPort* g_infoboxPort = nullptr;

} // namespace

InfoboxPort& GetInfoboxPort()
{
    return g_infoboxPort ? *g_infoboxPort : g_noInfoboxWindows;
}

void SetInfoboxPort(InfoboxPort* port)
{
    // The port is not owned: it must outlive its use here, and passing null brings the fallback
    // back.
    g_infoboxPort = port;
}

void CMainFrame::InfoboxSetDeleter::operator()(CInfoboxSet* set) const
{
    // Deleting needs the complete CInfoboxSet type, which is why the deleter's body stands here.
    delete set;
}

CInfoboxSet& CMainFrame::Infoboxes()
{
    if (!m_infoboxes)
        m_infoboxes.reset(new CInfoboxSet);
    return *m_infoboxes;
}

int CMainFrame::ShowInfobox(const EntityRecord& record, int several, int sameSolid, int sameGroup)
{
    m_infoboxFlag = 0;
    CTarvDoc* doc = m_activeDoc;
    if (!doc)
        return 0;
    InfoboxPort& port = GetInfoboxPort();
    // By default beside the material box: its window's right and top edges.
    int right = m_materialTool.left, top = m_materialTool.top;
    if (m_forms)
        if (const std::optional<DCRect> box = m_forms->BoxWindowRect(ToolGroup::Material)) {
            right = box->right;
            top = box->top;
        }
    Profile& profile = GetProfile();
    // Profile entries win over the computed place. With the material box's right edge at 400 and
    // no "Left" entry, the info box opens at 400.
    const int left = profile.GetInt("Infobox", "Left", right);
    top = profile.GetInt("Infobox", "Top", top);
    const int columns = profile.GetInt("Infobox", "Column", kInfoboxColumns);

    InfoboxSelection sel;
    sel.record = record;
    sel.several = several != 0;
    sel.sameSolid = sameSolid != 0;
    sel.sameGroup = sameGroup != 0;
    // The selection is already copied into sel, so the old box can go. If the new window then
    // fails, 0 is returned and no box is left open.
    DestroyInfobox();
    CInfobox& box = BuildInfobox(Infoboxes(), *doc, sel);
    if (!port.CreateInfoboxWindow(box, left, top, columns))
        return 0;
    port.ShowInfoboxWindow(box);
    if (m_activeView) {
        // The focus returns to the view so that typing goes on in the drawing, not in the new box.
        GetPointerPort().SetFocusToView(m_activeView);
        m_activeView->clickAfterMenu = 0;
    }
    return 1;
}

void CMainFrame::DestroyInfobox()
{
    if (!m_infoboxes)
        return;
    while (CInfobox* box = m_infoboxes->WithWindow()) {
        GetInfoboxPort().DestroyInfoboxWindow(*box);
        box->AttachWindow(nullptr); // a port that keeps no window must not loop
    }
}

void CMainFrame::OnViewStructureInfo()
{
    if (!m_activeDoc || !m_activeView || GetVisibleInfobox() != InfoboxKind::None)
        return;
    // Both flags are set before the selection is read, so they stay set when there is nothing to
    // show. Otherwise ShowInfobox resets m_infoboxFlag to 0.
    m_structureInfoShown = 1;
    m_infoboxFlag = 1;
    InfoboxSelection sel;
    if (!ReadInfoboxSelection(*m_activeDoc, sel))
        return;
    ShowInfobox(sel.record, sel.several, sel.sameSolid, sel.sameGroup);
}

void CMainFrame::OnUpdateViewStructureInfo(CCmdUI& ui)
{
    ui.Enable(m_activeDoc != nullptr);
    ui.SetCheck(GetVisibleInfobox() == InfoboxKind::Plain);
}

void CMainFrame::OnCloseStructureInfo()
{
    DestroyInfobox();
    m_structureInfoShown = 0;
    m_infoboxFlag = 0;
    if (m_activeView)
        GetPointerPort().SetFocusToView(m_activeView);
}

void CMainFrame::SendInfoboxEdit(CInfobox& box, std::uint16_t control)
{
    if (!m_activeView)
        return;
    // The dimension lists' choices reach the view as their own notifications.
    switch (control) {
    case 6497:
        m_activeView->OnDimAccuracyChanged();
        break;
    case 6498:
        m_activeView->OnDimArrowChanged();
        break;
    case 6510:
        m_activeView->OnDimFormatChanged();
        break;
    default:
        // The other controls share one path, and the box's kind picks the message.
        m_activeView->OnInfoboxMessage(InfoboxEditMessage(box.Kind()), control);
        break;
    }
}

CInfobox* GetVisibleInfoboxObject()
{
    CMainFrame* frame = GetMainFrame();
    if (!frame)
        return nullptr;
    // Callers must expect null, both without a frame and with no box on show.
    const InfoboxKind kind = frame->GetVisibleInfobox();
    return kind == InfoboxKind::None ? nullptr : &frame->Infoboxes().Get(kind);
}

void ShowInfoboxForSelection(CTarvDoc& doc)
{
    CMainFrame* frame = GetMainFrame();
    if (!frame)
        return;
    // Visibility is noted before anything is destroyed. A selection change only refreshes a box
    // already open; it does not open one.
    const bool visible = frame->GetVisibleInfobox() != InfoboxKind::None;
    InfoboxSelection sel;
    if (!ReadInfoboxSelection(doc, sel)) {
        if (visible)
            frame->DestroyInfobox();
        frame->m_infoboxFlag = 0;
        return;
    }
    if (!visible)
        return;
    frame->DestroyInfobox();
    frame->ShowInfobox(sel.record, sel.several, sel.sameSolid, sel.sameGroup);
}
