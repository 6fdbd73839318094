// The main frame's bars: control-bar creation, the show and hide commands, close buttons, panes.
#include <charconv>
#include <string>

#include "bars/ToolGroupRestore.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/DocTemplate.h"
#include "platform/CommandPoster.h"

namespace {

// Shows, hides and closes the frame's bars and tool boxes, and feeds the check marks and pane
// texts that go with them. The message map ties command ids to handlers; the toolbox commands meet
// in ToggleToolGroup and the close buttons in CloseToolGroupBox. Two records have to stay in step:
// the forms object knows the windows, while the frame's group states keep the shown flag, the
// location and the last box position. With no forms object set, the show and hide commands do
// nothing and their check marks stay off.
constexpr std::uint16_t kOptionsDialog = 10300;
constexpr std::int16_t kToolboxPage = 3;

bool IsHorizontal(int location)
{
    return location == kLocationTop || location == kLocationBottom;
}
bool IsVertical(int location)
{
    return location == kLocationLeft || location == kLocationRight;
}

// A group's form is visible in any of its three shapes.
bool AnyFormVisible(ToolGroupForms* forms, ToolGroup group)
{
    if (!forms)
        return false;
    // Forms are told apart by shape, not by side, so Top is asked for a horizontal bar and Left
    // for a vertical one; Bottom and Right need no question of their own.
    return forms->IsFormVisible(group, kLocationFloating) ||
           forms->IsFormVisible(group, kLocationTop) || forms->IsFormVisible(group, kLocationLeft);
}

} // namespace

// clang-format off
const MessageMapEntry<CMainFrame> CMainFrame::kMessageMap[] = {
    ::OnCommand<CMainFrame>(10034, &CMainFrame::OnViewCoordinateBar),
    OnUpdateCommand<CMainFrame>(10034, &CMainFrame::OnUpdateViewCoordinateBar),
    ::OnCommand<CMainFrame>(10035, &CMainFrame::OnViewMainToolbox),
    OnUpdateCommand<CMainFrame>(10035, &CMainFrame::OnUpdateViewMainToolbox),
    ::OnCommand<CMainFrame>(10036, &CMainFrame::OnToolboxColumns),
    ::OnCommand<CMainFrame>(10050, &CMainFrame::OnViewViewToolbox),
    OnUpdateCommand<CMainFrame>(10050, &CMainFrame::OnUpdateViewViewToolbox),
    ::OnCommand<CMainFrame>(10091, &CMainFrame::OnViewColorPalette),
    OnUpdateCommand<CMainFrame>(10091, &CMainFrame::OnUpdateViewColorPalette),
    ::OnCommand<CMainFrame>(10102, &CMainFrame::OnViewMaterialToolbox),
    OnUpdateCommand<CMainFrame>(10102, &CMainFrame::OnUpdateViewMaterialToolbox),
    ::OnCommand<CMainFrame>(10165, &CMainFrame::OnViewSnapToolbox),
    OnUpdateCommand<CMainFrame>(10165, &CMainFrame::OnUpdateViewSnapToolbox),
    ::OnCommand<CMainFrame>(59392, &CMainFrame::OnViewCommandLine),
    OnUpdateCommand<CMainFrame>(59392, &CMainFrame::OnUpdateViewCommandLine),
    ::OnCommand<CMainFrame>(59393, &CMainFrame::OnViewStatusLine),
    OnUpdateCommand<CMainFrame>(59393, &CMainFrame::OnUpdateViewStatusLine),
    ::OnCommand<CMainFrame>(10107, &CMainFrame::OnBitmapDisplay),
    OnUpdateCommand<CMainFrame>(10107, &CMainFrame::OnUpdateBitmapDisplay),
    OnUpdateCommand<CMainFrame>(10321, &CMainFrame::OnUpdateViewScrollBars),
    ::OnCommand<CMainFrame>(6144, &CMainFrame::OnCloseMainToolbox),
    ::OnCommand<CMainFrame>(6145, &CMainFrame::OnCloseViewToolbox),
    ::OnCommand<CMainFrame>(6146, &CMainFrame::OnCloseColorPalette),
    ::OnCommand<CMainFrame>(6149, &CMainFrame::OnCloseMaterialToolbox),
    ::OnCommand<CMainFrame>(6170, &CMainFrame::OnCloseSnapToolbox),
    ::OnCommand<CMainFrame>(6514, &CMainFrame::OnCloseMacroToolbox),
    ::OnCommand<CMainFrame>(10112, &CMainFrame::OnViewStructureInfo),
    OnUpdateCommand<CMainFrame>(10112, &CMainFrame::OnUpdateViewStructureInfo),
    ::OnCommand<CMainFrame>(6153, &CMainFrame::OnCloseStructureInfo),
    OnUpdateCommand<CMainFrame>(26, &CMainFrame::OnUpdatePointsPane),
    OnUpdateCommand<CMainFrame>(25, &CMainFrame::OnUpdateZoomPane),
    OnUpdateCommand<CMainFrame>(10115, &CMainFrame::OnUpdateProjectionPane),
    OnUpdateCommand<CMainFrame>(28, &CMainFrame::OnUpdateBitmapPane),
    OnUpdateCommand<CMainFrame>(6065, &CMainFrame::OnUpdateProjectionList),
    MessageMapEnd<CMainFrame>(),
};
// clang-format on

bool CMainFrame::CreateControlBars()
{
    if (!m_forms)
        return false;
    const bool restored = RestoreToolGroups(*this, *m_forms);
    // The layout runs after the restore so that it counts the bars just created. The result tells
    // how the restore went, not the layout.
    m_forms->RecalcLayout();
    return restored;
}

void CMainFrame::HideToolboxes()
{
    if (!m_forms)
        return;
    HideToolGroups(*this, *m_forms);
    m_forms->FocusFrame();
}

void CMainFrame::ShowToolboxes()
{
    if (!m_forms)
        return;
    ShowToolGroups(*this, *m_forms);
    m_forms->FocusFrame();
}

void CMainFrame::ToggleToolGroup(ToolGroup group)
{
    if (!m_forms)
        return;
    ToolGroupForms& forms = *m_forms;
    ToolGroupState& state = GroupState(*this, group);
    // The stored flag picks the direction, not the windows. A group flagged as shown whose form is
    // not visible is therefore just marked hidden, and it takes a second command to open it.
    if (state.shown != 0) {
        state.shown = 0;
        if (forms.FormExists(group, kLocationFloating)) {
            if (forms.IsFormVisible(group, kLocationFloating)) {
                // The place has to be read while the window still exists. A box at left 120, top
                // 80 leaves 120 and 80 in the state; if no rectangle comes back, the older
                // position stays.
                if (const std::optional<DCRect> r = forms.BoxWindowRect(group)) {
                    state.left = std::int16_t(r->left);
                    state.top = std::int16_t(r->top);
                }
                forms.DestroyForm(group, kLocationFloating);
            }
        } else {
            // The group is not floating here, so it is a bar: horizontal if that form exists,
            // otherwise vertical. The layout must follow the removal, or the frame would keep the
            // bar's strip reserved.
            const int bar = forms.FormExists(group, kLocationTop) ? kLocationTop : kLocationLeft;
            if (forms.IsFormVisible(group, bar))
                forms.DestroyForm(group, bar);
            forms.RecalcLayout();
        }
    } else {
        state.shown = 1;
        const int loc = state.location;
        // A floating box takes no room from the frame, so only the docked case needs a new layout.
        if (loc == kLocationFloating) {
            CreateGroupBox(*this, forms, group);
        } else if (IsHorizontal(loc) || IsVertical(loc)) {
            CreateGroupBar(*this, forms, group, loc);
            forms.RecalcLayout();
        }
        // The shown material list follows the active drawing.
        if (group == ToolGroup::Material && GetActiveChildDoc())
            GetActiveChildDoc()->FillMaterialList();
    }
    forms.FocusFrame();
}

void CMainFrame::GetFreeClientRect(DCRect& rect) const
{
    // Without forms the caller gets a default rectangle, so the output is set on both paths.
    rect = m_forms ? m_forms->FreeClientRect() : DCRect{};
}

DockZones CMainFrame::GetDockZones(BoxKind kind, bool verticalBar, DockedSide side) const
{
    DCRect free;
    GetFreeClientRect(free);
    // The zones are worked out from two rectangles: the area left free between the bars and the
    // frame's whole window.
    const DCRect window = m_forms ? m_forms->FrameWindowRect() : DCRect{};
    return ComputeDockZones(kind, verticalBar, side, free, window);
}

void CMainFrame::CloseToolGroupBox(ToolGroup group)
{
    if (!m_forms)
        return;
    ToolGroupState& state = GroupState(*this, group);
    // As in ToggleToolGroup, the position is saved before the form is destroyed, since the window
    // cannot be asked afterwards.
    if (const std::optional<DCRect> r = m_forms->BoxWindowRect(group)) {
        state.left = std::int16_t(r->left);
        state.top = std::int16_t(r->top);
    }
    m_forms->DestroyForm(group, kLocationFloating);
    // With the flag at 0 the next toggle command takes its opening branch instead of trying to
    // close a box that is gone.
    state.shown = 0;
    m_forms->FocusFrame();
}

void CMainFrame::ShowMacroToolbox(bool show)
{
    if (!m_forms)
        return;
    // The flag is set whether or not a box exists. An existing macro box is kept and only shown or
    // hidden, unlike the toggled groups, whose visible forms are destroyed; hiding a box that was
    // not created changes nothing but the flag.
    m_macroTool.shown = show ? 1 : 0;
    if (m_forms->FormExists(ToolGroup::Macro, kLocationFloating))
        m_forms->ShowForm(ToolGroup::Macro, kLocationFloating, show);
    else if (show)
        CreateGroupBox(*this, *m_forms, ToolGroup::Macro);
}

void CMainFrame::OnViewCoordinateBar()
{
    if (!m_forms)
        return;
    // Only the coordinate bar width now in use is switched. The update handler below makes the
    // same choice, so that its check mark speaks of the same bar; change both together.
    const FixedBar bar =
        GetCoordinateBar() == FrameBar::WideCoordBar ? FixedBar::WideCoordBar
                                                     : FixedBar::NarrowCoordBar;
    // The direction comes from what is on screen, and m_coordBarShown is then set to match. That
    // way a stale flag cannot make the command appear to do nothing.
    const bool show = !m_forms->IsFixedBarVisible(bar);
    m_forms->ShowFixedBar(bar, show);
    m_coordBarShown = show ? 1 : 0;
    m_forms->RecalcLayout();
}

void CMainFrame::OnUpdateViewCoordinateBar(CCmdUI& ui)
{
    const FixedBar bar =
        GetCoordinateBar() == FrameBar::WideCoordBar ? FixedBar::WideCoordBar
                                                     : FixedBar::NarrowCoordBar;
    ui.SetCheck(m_forms && m_forms->IsFixedBarVisible(bar));
}

// The Macro group has no such toggle: ShowMacroToolbox opens and hides it, and only its close
// button shares the common path.
void CMainFrame::OnViewMainToolbox() { ToggleToolGroup(ToolGroup::Command); }
void CMainFrame::OnViewViewToolbox() { ToggleToolGroup(ToolGroup::View); }
void CMainFrame::OnViewColorPalette() { ToggleToolGroup(ToolGroup::Color); }
void CMainFrame::OnViewMaterialToolbox() { ToggleToolGroup(ToolGroup::Material); }
void CMainFrame::OnViewSnapToolbox() { ToggleToolGroup(ToolGroup::Snap); }

void CMainFrame::OnUpdateViewMainToolbox(CCmdUI& ui)
{
    ui.SetCheck(AnyFormVisible(m_forms, ToolGroup::Command));
}
void CMainFrame::OnUpdateViewViewToolbox(CCmdUI& ui)
{
    ui.SetCheck(AnyFormVisible(m_forms, ToolGroup::View));
}
void CMainFrame::OnUpdateViewColorPalette(CCmdUI& ui)
{
    ui.SetCheck(AnyFormVisible(m_forms, ToolGroup::Color));
}
void CMainFrame::OnUpdateViewMaterialToolbox(CCmdUI& ui)
{
    ui.SetCheck(AnyFormVisible(m_forms, ToolGroup::Material));
}
void CMainFrame::OnUpdateViewSnapToolbox(CCmdUI& ui)
{
    ui.SetCheck(AnyFormVisible(m_forms, ToolGroup::Snap));
}

void CMainFrame::OnToolboxColumns()
{
    // The page number is stored before the command goes out, so that whatever handles the command
    // already finds it.
    m_optionsPage = kToolboxPage;
    GetCommandPoster().SendCommand(kOptionsDialog, 0);
}

void CMainFrame::OnViewCommandLine()
{
    if (!m_forms)
        return;
    // Despite the handler's name, the form switched here is the fixed ToolBar, and its visibility
    // decides the direction.
    const bool show = !m_forms->IsFixedBarVisible(FixedBar::ToolBar);
    m_forms->ShowFixedBar(FixedBar::ToolBar, show);
    m_toolBarShown = show ? 1 : 0;
    m_forms->RecalcLayout();
}

void CMainFrame::OnUpdateViewCommandLine(CCmdUI& ui)
{
    ui.SetCheck(m_forms && m_forms->IsFixedBarVisible(FixedBar::ToolBar));
}

void CMainFrame::OnViewStatusLine()
{
    if (!m_forms)
        return;
    const bool show = !m_forms->IsFixedBarVisible(FixedBar::StatusBar);
    m_forms->ShowFixedBar(FixedBar::StatusBar, show);
    m_statusBarShown = show ? 1 : 0;
    // Showing or hiding a fixed bar changes the room left for the drawings, so the layout is
    // always done last.
    m_forms->RecalcLayout();
}

void CMainFrame::OnUpdateViewStatusLine(CCmdUI& ui)
{
    ui.SetCheck(m_forms && m_forms->IsFixedBarVisible(FixedBar::StatusBar));
}

void CMainFrame::OnBitmapDisplay()
{
    // Any nonzero value turns to 0, and 0 turns to 1. The flag changes even when the early return
    // below leaves the views alone.
    m_offScreenBitmap = m_offScreenBitmap != 0 ? 0 : 1;
    CTarvDocTemplate* docTemplate = GetDocTemplate();
    if (!docTemplate || !m_activeDoc)
        return;
    // The setting belongs to the frame, so the views of all the template's documents get it, not
    // just the active one.
    for (const auto& doc : docTemplate->GetDocuments())
        for (CTarvView* view : doc->GetViews())
            if (view)
                view->SetBitmapDisplay(m_offScreenBitmap);
}

void CMainFrame::OnUpdateBitmapDisplay(CCmdUI& ui) { ui.SetCheck(m_offScreenBitmap != 0); }

void CMainFrame::OnUpdateViewScrollBars(CCmdUI& ui)
{
    // The mark follows the active view's own setting; with no active view it is off.
    ui.SetCheck(m_activeView && m_activeView->scrollBarsShown != 0);
}

void CMainFrame::OnCloseMainToolbox() { CloseToolGroupBox(ToolGroup::Command); }
void CMainFrame::OnCloseViewToolbox() { CloseToolGroupBox(ToolGroup::View); }
void CMainFrame::OnCloseColorPalette() { CloseToolGroupBox(ToolGroup::Color); }
void CMainFrame::OnCloseMaterialToolbox() { CloseToolGroupBox(ToolGroup::Material); }
void CMainFrame::OnCloseSnapToolbox() { CloseToolGroupBox(ToolGroup::Snap); }
void CMainFrame::OnCloseMacroToolbox() { CloseToolGroupBox(ToolGroup::Macro); }

// Without an active drawing the panes keep what they showed.
// Without a drawing the panes go blank: nothing of a closed drawing stays on show.
void CMainFrame::OnUpdatePointsPane(CCmdUI& ui)
{
    if (!m_activeDoc) {
        ui.SetText("");
        return;
    }
    ui.Enable(true);
    ui.SetText(std::to_string(m_activeDoc->GetPointsEntered()));
}

void CMainFrame::OnUpdateZoomPane(CCmdUI& ui)
{
    if (!m_activeDoc || !m_activeView) {
        ui.SetText("");
        return;
    }
    // Whatever the user's locale, the pane shows a point.
    char text[64];
    // Two of the 64 bytes are held back, leaving 62 for the digits. to_chars writes no terminating
    // zero, so the string is built from the range up to end.ptr. A scale of 1.5 shows as "1.50X";
    // a number too long for the buffer fails and shows as "0.00X".
    const auto end = std::to_chars(text, text + sizeof text - 2, m_activeView->scale,
                                   std::chars_format::fixed, 2);
    std::string shown = end.ec == std::errc() ? std::string(text, end.ptr) : std::string("0.00");
    ui.Enable(true);
    ui.SetText(shown + "X");
}

void CMainFrame::OnUpdateProjectionPane(CCmdUI& ui)
{
    if (!m_activeDoc || !m_activeView) {
        ui.SetText("");
        return;
    }
    ui.Enable(true);
    // Any nonzero projection value counts as "PARA"; only 0 gives "PERS".
    ui.SetText(m_activeView->projection != 0 ? "PARA" : "PERS");
}

void CMainFrame::OnUpdateBitmapPane(CCmdUI& ui)
{
    if (!m_activeDoc || !m_activeView) {
        ui.SetText("");
        return;
    }
    ui.Enable(true);
    ui.SetText(m_activeView->bitmapDisplay != 0 ? "BMP" : "NO BMP");
}

// The list stays enabled even with no drawing active, unlike the panes above, which are enabled
// only when they have something to show.
void CMainFrame::OnUpdateProjectionList(CCmdUI& ui) { ui.Enable(true); }
