// The palette pop-up: its initial selection, its picks by mode and its place on the screen.
#include "dialogs/CPalettePopupDlg.h"

#include "commands/Feedback.h"
#include "dialogs/COptionsDialog.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "platform/PaneWindow.h"

// Lists the 256 palette entries and hands a pick to the options dialog that owns the pop-up. The
// mode given at construction decides which existing colour is selected at first, and it goes back
// with the pick so that the owner knows what to recolour. A selection change applies at once and
// leaves the pop-up open; a double click or Cancel closes it, and later picks are then ignored.
CPalettePopupDlg::CPalettePopupDlg(COptionsDialog& owner, int mode)
    : CDialogModel(4020), m_owner(owner), m_mode(mode)
{
}

ColorRef CPalettePopupDlg::ItemColor(int index)
{
    return PaletteEntryColor(index & 0xFF) | 0x02000000;
}

int CPalettePopupDlg::InitialSelection() const
{
    CMainFrame* frame = GetMainFrame();
    CTarvDoc* doc = frame ? frame->GetActiveChildDoc() : nullptr;
    if (!doc)
        return -1;
    switch (m_mode) {
    case kLayerColor:
        // The first entity found on the current layer stands for the whole layer. Flags 0xFE mark
        // the material preview's entities, whose colour must not count.
        for (int32_t i = 0; i < doc->GetEntityCount(); ++i)
            if (doc->GetEntityLayer(i) == doc->GetCurrentLayer() && doc->GetEntityFlags(i) != 0xFE)
                return NearestPaletteEntry(doc->GetEntityColor(i));
        return -1;
    case kGridColor:
        return NearestPaletteEntry(m_owner.screenGridColor);
    case kMaterialColor:
        return NearestPaletteEntry(m_owner.materialColor);
    default:
        return -1;
    }
}

bool CPalettePopupDlg::OnInitDialog()
{
    ControlState& list = m_controls[kList];
    list.items.assign(256, std::string());
    list.listIndex = InitialSelection();
    RefreshWindow();
    return true;
}

void CPalettePopupDlg::OnControlNotify(int id, ControlNotify code)
{
    if (id != kList)
        return;
    if (m_window && code == ControlNotify::SelChange) {
        m_window->ReadControls(m_controls);
        OnSelChange(m_controls[kList].listIndex);
    } else if (code == ControlNotify::Clicked) {
        // The list's double click.
        Close();
    }
}

void CPalettePopupDlg::OnSelChange(int index)
{
    if (index < 0 || index > 255 || m_closed)
        return;
    m_owner.OnPalettePick(m_mode, ItemColor(index));
}

void CPalettePopupDlg::Close()
{
    if (m_closed)
        return;
    m_closed = true;
    if (PaneWindow* window = m_window) {
        // Cleared before Destroy, so that a call coming back into this object meanwhile finds no
        // window to use.
        m_window = nullptr;
        window->Destroy();
    }
}

DCPoint PlacePalettePopup(const DCRect& button, DCSize popup, DCSize screen)
{
    DCPoint at{button.right, button.top};
    // With a button from 600 to 640 and a screen 800 wide, a pop-up of 194 would end at 834, so it
    // starts at 600 - 194 = 406.
    if (at.x + popup.cx > screen.cx)
        at.x = button.left - popup.cx;
    if (at.y + popup.cy > screen.cy)
        at.y = button.bottom - popup.cy;
    return at;
}
