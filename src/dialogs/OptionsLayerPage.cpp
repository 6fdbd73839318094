// The options dialog's Layer page: the layer list, its flags and name, and the layer buttons.
#include <unordered_map>

#include "bars/OwnerDrawn.h"
#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "dialogs/CMoveLayerDlg.h"
#include "dialogs/COptionsDialog.h"
#include "dialogs/CPalettePopupDlg.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "modelling/CTarvCmdExec.h"
#include "platform/CommandPoster.h"
#include "platform/PaneWindow.h"
#include "store/LayersAndMarks.h"

namespace {

// The Material page's preview sphere (state 0xFE) is the page's, not the layer's.
bool IsPreviewEntity(const CTarvDoc& doc, int32_t entity)
{
    // The whole state must equal 0xFE; an entity that has only some of these bits is an ordinary
    // one.
    return doc.GetEntityFlags(entity) == 0xFE;
}

} // namespace

CTarvDoc* COptionsDialog::DocWithControls()
{
    // For handlers that depend on what the user just entered: the window's values are copied into
    // m_controls before the handler looks at them. Without a document nothing is read and the
    // handler stops.
    CTarvDoc* doc = Doc();
    if (doc && m_window)
        m_window->ReadControls(m_controls);
    return doc;
}

void COptionsDialog::OpenPalettePopup(int mode, int control)
{
    if (!Doc())
        return;
    // The dialog owns the popup, and a new one replaces the last. Its choice is handled in
    // OnPalettePick under the same mode.
    m_popup = std::make_unique<CPalettePopupDlg>(*this, mode);
    if (m_window)
        m_window->OpenPopup(*m_popup, control);
}

std::string COptionsDialog::LayerItemText(int layer) const
{
    CTarvDoc* doc = Doc();
    if (!doc)
        return {};
    return FormatLayerItemText(*doc, layer);
}

void COptionsDialog::FillLayerList()
{
    ControlState& list = m_controls[6386];
    list.items.clear();
    // The list holds layers 0 to 254 in order, so a list index is the layer number; the handlers
    // below depend on it. Layer 255 has no item.
    for (int layer = 0; layer < 255; ++layer)
        list.items.push_back(LayerItemText(layer));
}

void COptionsDialog::InitLayerPage()
{
    CTarvDoc* doc = Doc();
    if (!doc)
        return;
    FillLayerList();
    // A current layer of 255 is not in the list, so the page then starts on layer 0.
    layerIndex = std::int16_t(doc->GetCurrentLayer() < 255 ? doc->GetCurrentLayer() : 0);
    const unsigned flags = doc->GetLayerFlags(layerIndex);
    layerVisible = (flags & kLayerVisible) ? 1 : 0;
    layerEditable = (flags & kLayerEditable) ? 1 : 0;
    layerName = doc->GetLayerName(layerIndex);
    allLayers = doc->allLayersPick;
}

void COptionsDialog::OnLayerSelChange()
{
    CTarvDoc* doc = DocWithControls();
    if (!doc)
        return;
    const int index = m_controls[6386].listIndex;
    // No selection, or an index outside the list, changes nothing.
    if (index < 0 || index >= 255)
        return;
    layerIndex = std::int16_t(index);
    const unsigned flags = doc->GetLayerFlags(index);
    layerVisible = (flags & kLayerVisible) ? 1 : 0;
    layerEditable = (flags & kLayerEditable) ? 1 : 0;
    layerName = doc->GetLayerName(index);
    // The controls get the new layer's values before Refresh; otherwise they would still hold
    // those of the layer shown before.
    m_controls[6387].check = layerVisible;
    m_controls[6388].check = layerEditable;
    m_controls[6389].text = layerName;
    // The selected layer also becomes the document's current one, which is what OnMoveLayer and
    // the layer colour work on.
    doc->SetCurrentLayer(std::uint8_t(index));
    Refresh();
}

void COptionsDialog::StoreLayerFlags(CTarvDoc& doc, int layer, unsigned flags, unsigned next)
{
    // The drawing counts as modified only when the flags really differ.
    if (next != flags) {
        doc.SetLayerFlags(layer, std::uint8_t(next));
        doc.SetModifiedFlag(true);
    }
    // The item text is made from the document, so it is renewed after the flags are stored. The
    // list must already be filled, since the item is addressed by its layer number.
    m_controls[6386].items[std::size_t(layer)] = LayerItemText(layer);
    Refresh();
}

void COptionsDialog::OnLayerVisible()
{
    CTarvDoc* doc = DocWithControls();
    if (!doc)
        return;
    const int layer = layerIndex;
    const unsigned flags = doc->GetLayerFlags(layer);
    const bool on = m_controls[6387].check != 0;
    // Mask 6 covers visible and editable together: flags of 1 become 7 when switched on, and 7
    // becomes 1 when switched off. A hidden layer is thus never left editable.
    const unsigned next = on ? flags | 6u : flags & ~6u;
    layerVisible = layerEditable = on ? 1 : 0;
    m_controls[6388].check = layerEditable;
    StoreLayerFlags(*doc, layer, flags, next);
}

void COptionsDialog::OnLayerEditable()
{
    CTarvDoc* doc = DocWithControls();
    if (!doc)
        return;
    const int layer = layerIndex;
    const unsigned flags = doc->GetLayerFlags(layer);
    const bool on = m_controls[6388].check != 0;
    // Switching editing on makes the layer visible too, but switching it off clears only the
    // editable bit and leaves the layer in view.
    const unsigned next = on ? flags | 6u : flags & ~unsigned(kLayerEditable);
    layerEditable = on ? 1 : 0;
    if (on) {
        layerVisible = 1;
        m_controls[6387].check = 1;
    }
    StoreLayerFlags(*doc, layer, flags, next);
}

void COptionsDialog::OnLayerNameChange()
{
    CTarvDoc* doc = DocWithControls();
    if (!doc)
        return;
    std::string name = m_controls[6389].text;
    // Names are cut to 20 bytes before the comparison, so a longer text that starts with the
    // stored 20 does not count as a change.
    if (name.size() > 20)
        name.resize(20);
    layerName = name;
    if (name != doc->GetLayerName(layerIndex)) {
        doc->SetLayerName(layerIndex, name.c_str());
        doc->SetModifiedFlag(true);
    }
    m_controls[6386].items[std::size_t(layerIndex)] = LayerItemText(layerIndex);
    Refresh();
}

void COptionsDialog::OnDeleteLayerEntities()
{
    CTarvDoc* doc = Doc();
    if (!doc)
        return;
    const int layer = layerIndex;
    bool any = false;
    int32_t removedBeforeSphere = 0;
    // First pass: the layer's entities are marked for removal with state 129, which replaces the
    // state they had. Those in front of the preview sphere are counted, because removing them
    // moves the sphere down.
    for (int32_t i = 0; i < doc->GetEntityCount(); ++i)
        if (doc->GetEntityLayer(i) == layer && !IsPreviewEntity(*doc, i)) {
            doc->SetEntityFlags(i, 129);
            any = true;
            if (i < m_previewFirst)
                ++removedBeforeSphere;
        }
    if (!any)
        return;
    // One undo step, as a cut of the marked entities: the layer comes back whole.
    if (doc->SaveUndoForCommand(57635, nullptr, 0))
        doc->SetUndoAvailable(1);
    // The entities are erased from the screen while they still exist; after the removal their
    // indexes belong to others.
    for (int32_t i = 0; i < doc->GetEntityCount(); ++i)
        if (doc->GetEntityFlags(i) == 129)
            DrawOrEraseEntity(*doc, i, 1, 1, 0);
    doc->RemoveFlaggedEntities(129, 0);
    // The store clears the high state bits of what it moves down: the sphere keeps its mark.
    if (m_previewFirst >= 0 && m_previewDoc == doc) {
        // With the sphere at 40 and 3 entities removed before it, it now starts at 37. The mark is
        // then set again on each of its entities, so that IsPreviewEntity still recognises them.
        m_previewFirst -= removedBeforeSphere;
        for (int32_t i = m_previewFirst;
             i < m_previewFirst + m_previewCount && i < doc->GetEntityCount(); ++i)
            doc->SetEntityFlags(i, 0xFE);
    }
    // The layer has no entities of its own left, so its in-use bit goes; the list is refilled
    // afterwards to show it.
    doc->SetLayerFlags(layer, std::uint8_t(doc->GetLayerFlags(layer) & ~unsigned(kLayerInUse)));
    doc->SetModifiedFlag(true);
    FillLayerList();
    Refresh();
}

void COptionsDialog::OnSelectLayerEntities()
{
    CTarvDoc* doc = Doc();
    if (!doc)
        return;
    CTarvView* view = ActiveViewOf(*doc);
    // Called while the old reference points are still stored; the matching call at the end comes
    // after the new one is set.
    DrawReferencePoints(2, *doc);
    doc->UnmarkEntities(1);
    doc->ClearReferencePoints();
    CTarvCmdExec exec(*doc);
    bool any = false;
    PointRecord lo{}, hi{};
    for (int32_t i = 0; i < doc->GetEntityCount(); ++i) {
        // Any state bit other than the lowest excludes an entity, which also keeps the preview
        // sphere out of the selection.
        if (doc->GetEntityLayer(i) != layerIndex || (doc->GetEntityFlags(i) & 0xFE))
            continue;
        if (!(doc->GetEntityFlags(i) & 1))
            exec.SelectEntity(view, i, 1, -1);
        PointRecord a, b;
        // An entity without a box stays selected but does not count towards the centre.
        if (!doc->GetEntityBox(i, a, b))
            continue;
        // The first box is taken over as it is; starting from the zero records would draw the
        // origin into the extent.
        if (!any) {
            lo = a;
            hi = b;
            any = true;
            continue;
        }
        lo.x = std::min(lo.x, a.x), lo.y = std::min(lo.y, a.y), lo.z = std::min(lo.z, a.z);
        hi.x = std::max(hi.x, b.x), hi.y = std::max(hi.y, b.y), hi.z = std::max(hi.z, b.z);
    }
    if (any) {
        // The reference point is the middle of the common box: x from 2 to 10 gives 6. If no
        // entity had a box, none is set.
        const PointRecord centre{(lo.x + hi.x) / 2.0, (lo.y + hi.y) / 2.0, (lo.z + hi.z) / 2.0,
                                 1.0};
        doc->SetReferencePoints(&centre, 1);
    }
    DrawReferencePoints(1, *doc);
}

void COptionsDialog::OnMoveLayer()
{
    CTarvDoc* doc = Doc();
    if (!doc)
        return;
    // The source is the document's current layer, not layerIndex.
    const int from = doc->GetCurrentLayer();
    CMoveLayerDlg dialog(from);
    // Only OK (1) with a listed layer, 0 to 254, goes on.
    if (dialog.DoModal() != 1 || dialog.chosenLayer < 0 || dialog.chosenLayer > 254)
        return;
    const int to = dialog.chosenLayer;
    if (to == from)
        return;
    const unsigned flags = doc->GetLayerFlags(to);
    bool moved = false;
    for (int32_t i = 0; i < doc->GetEntityCount(); ++i) {
        if (doc->GetEntityLayer(i) != from || IsPreviewEntity(*doc, i))
            continue;
        // For a hidden target the entity is erased before its layer changes, while it still counts
        // as being on the old one.
        if (!(flags & kLayerVisible))
            DrawOrEraseEntity(*doc, i, 1, 1, 0);
        doc->SetEntityLayer(i, std::uint8_t(to));
        // Entities on a layer that cannot be edited must not stay marked, so the lowest state bit
        // is cleared.
        if (!(flags & kLayerEditable))
            doc->SetEntityFlags(i, std::uint8_t(doc->GetEntityFlags(i) & ~1u));
        moved = true;
    }
    if (!moved)
        return;
    doc->UpdateLayerUsage();
    doc->SetModifiedFlag(true);
    FillLayerList();
    Refresh();
}

void COptionsDialog::OnSaveLayer()
{
    CTarvDoc* doc = Doc();
    if (!doc)
        return;
    // The command is entered as the running one before it is sent, with the same number.
    doc->SetRunningCommand(10330);
    GetCommandPoster().SendCommand(10330, 0);
}

void COptionsDialog::OnLayersByColor()
{
    CTarvDoc* doc = Doc();
    if (!doc)
        return;
    // Drawings use few colours: each is matched against the palette once.
    std::unordered_map<ColorRef, int> nearest;
    bool changed = false;
    for (int32_t i = 0; i < doc->GetEntityCount(); ++i) {
        if (IsPreviewEntity(*doc, i))
            continue;
        const ColorRef color = doc->GetEntityColor(i);
        // One lookup both finds a known colour and adds a new one; the 0 is only a placeholder,
        // replaced at once by the match.
        auto [at, fresh] = nearest.try_emplace(color, 0);
        if (fresh)
            at->second = NearestPaletteEntry(color) % 255;
        const int to = at->second;
        const int from = doc->GetEntityLayer(i);
        if (to == from)
            continue;
        const unsigned toFlags = doc->GetLayerFlags(to);
        const bool wasVisible = doc->GetLayerFlags(from) & kLayerVisible;
        const bool nowVisible = toFlags & kLayerVisible;
        // Erasing comes before the change of layer and drawing after it, so each happens while the
        // entity is on a visible layer. When both layers are visible, nothing is redrawn.
        if (wasVisible && !nowVisible)
            DrawOrEraseEntity(*doc, i, 1, 1, 0);
        doc->SetEntityLayer(i, std::uint8_t(to));
        if (!(toFlags & kLayerEditable))
            doc->SetEntityFlags(i, std::uint8_t(doc->GetEntityFlags(i) & ~1u));
        if (!wasVisible && nowVisible)
            DrawOrEraseEntity(*doc, i, 0, 1, 0);
        changed = true;
    }
    // The usage bits are brought up to date once, after the loop, and before the list texts are
    // made from the document.
    doc->UpdateLayerUsage();
    if (changed)
        doc->SetModifiedFlag(true);
    FillLayerList();
    Refresh();
}

void COptionsDialog::OnLayerColor()
{
    OpenPalettePopup(CPalettePopupDlg::kLayerColor, 6392);
}

void COptionsDialog::OnGridColor()
{
    OpenPalettePopup(CPalettePopupDlg::kGridColor, 6435);
}

void COptionsDialog::OnPalettePick(int mode, ColorRef color)
{
    CTarvDoc* doc = Doc();
    if (!doc)
        return;
    switch (mode) {
    case CPalettePopupDlg::kLayerColor: {
        // A layer colour takes effect at once on every entity of the current layer, with a redraw
        // in all views. Entities that already have the colour are skipped, so picking it again
        // does not mark the drawing as modified.
        bool changed = false;
        for (int32_t i = 0; i < doc->GetEntityCount(); ++i)
            if (doc->GetEntityLayer(i) == doc->GetCurrentLayer() && !IsPreviewEntity(*doc, i) &&
                doc->GetEntityColor(i) != color) {
                doc->SetEntityColor(i, color);
                DrawEntityInAllViews(*doc, i, 0);
                changed = true;
            }
        if (changed)
            doc->SetModifiedFlag(true);
        break;
    }
    case CPalettePopupDlg::kGridColor:
        // Grid and material colours are only kept in the dialog here; the document is not touched.
        screenGridColor = color;
        break;
    case CPalettePopupDlg::kMaterialColor:
        materialColor = color;
        break;
    default:
        break;
    }
    Refresh();
    if (m_window)
        m_window->FocusControl(0);
}
