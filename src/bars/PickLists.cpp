// The pick lists: filled from the drawing, a pick applied to the marked entities.
#include "bars/PickLists.h"

#include <array>
#include <memory>

#include "bars/Infoboxes.h"
#include "commands/Feedback.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/CNumbers.h"
#include "platform/InfoboxPort.h"
#include "platform/PointerPort.h"
#include "platform/ToolWindowPort.h"

namespace {

// Offers layers, materials or colours in a list beside an info-box button and gives the picked
// entry to the marked entities. OpenPickList makes the list for a command number, fills it from
// the drawing and keeps it in g_open, so there is one open list at most. Pick checks the index,
// gathers the marked entities, opens the undo step and leaves the change to the kind's own Apply.
// Until Fill has run there are no items, and Pick does nothing.
std::unique_ptr<CPickList> g_open;

// Bit 0 of an entity's flags is the mark. The scan starts at the first entity the selection
// reports; the result is empty when no selection can be read.
std::vector<std::int32_t> MarkedFromFirst(const CTarvDoc& doc)
{
    std::vector<std::int32_t> marked;
    InfoboxSelection sel;
    if (!ReadInfoboxSelection(doc, sel))
        return marked;
    for (std::int32_t e = sel.first; e < doc.GetEntityCount(); ++e)
        if (doc.GetEntityFlags(e) & 1)
            marked.push_back(e);
    return marked;
}

// Erases (1) or draws (0) the entities in every view, with the reference marks.
void ShowEntities(CTarvDoc& doc, const std::vector<std::int32_t>& entities, int erase)
{
    for (std::int32_t e : entities)
        DrawOrEraseEntity(doc, e, erase, 1, 0);
    DrawReferencePoints(erase ? 2 : 1, doc);
}

void FocusActiveView(CTarvDoc& doc)
{
    (void)doc;
    if (CTarvView* view = CTarvDoc::GetActiveView())
        GetPointerPort().SetFocusToView(view);
}

std::string MaterialName(const CTarvDoc& doc, int index)
{
    // One character more than the longest name, and zeroed, so the text ends even if nothing is
    // written.
    char name[MaterialRecord::kNameMax + 1] = {};
    doc.GetMaterialName(index, name);
    return name;
}

} // namespace

// The same numbers select the list in OpenPickList; the two must stay in step.
std::uint16_t CPickList::ButtonId() const
{
    return m_kind == PickKind::Layer ? 6045 : m_kind == PickKind::Material ? 6054 : 6048;
}

void CPickList::Pick(CTarvDoc& doc, int index)
{
    if (index < 0 || index >= int(items.size()))
        return;
    const std::vector<std::int32_t> marked = MarkedFromFirst(doc);
    if (marked.empty())
        return;
    // Set only once there is something to change; a pick without marks keeps the old selection.
    selection = index;
    // Opened before Apply, while the entities still have their old values, and with the same list
    // that Apply changes.
    doc.BeginEditUndoStep(marked);
    Apply(doc, index, marked);
    FocusActiveView(doc);
}

// ---- layers ----

void CLayerPickDlg::Fill(const CTarvDoc& doc)
{
    items.clear();
    // Item index and layer number are equal, which Apply relies on. Layer 255 is not offered, so
    // an entity on it selects nothing.
    for (int layer = 0; layer <= 254; ++layer)
        items.push_back(FormatC("%d", layer));
    InfoboxSelection sel;
    selection = ReadInfoboxSelection(doc, sel) && sel.record.layer <= 254 ? sel.record.layer : -1;
}

void CLayerPickDlg::Apply(CTarvDoc& doc, int index, const std::vector<std::int32_t>& marked)
{
    for (std::int32_t e : marked)
        doc.SetEntityLayer(e, std::uint8_t(index));
    if (CInfobox* box = GetVisibleInfoboxObject())
        box->SetText(6045, FormatC("%d", index));
    // Usage is updated before the repaint because the rows show a star for layers in use.
    doc.UpdateLayerUsage();
    GetToolWindowPort().RepaintLayerList(doc);
}

// ---- materials ----

void CMaterialPickDlg::Fill(const CTarvDoc& doc)
{
    items.clear();
    // Material 0 is the drawing's own and is never offered.
    for (int m = 1; m < doc.GetMaterialCount(); ++m)
        items.push_back(MaterialName(doc, m));
    selection = -1;
    InfoboxSelection sel;
    if (!ReadInfoboxSelection(doc, sel))
        return;
    // Both names are stripped before comparing, and the first match wins.
    const std::string current = StripMaterialStars(MaterialName(doc, sel.record.material));
    for (std::size_t i = 0; i < items.size(); ++i)
        if (StripMaterialStars(items[i]) == current) {
            selection = int(i);
            break;
        }
}

void CMaterialPickDlg::Apply(CTarvDoc& doc, int index, const std::vector<std::int32_t>& marked)
{
    const std::string name = StripMaterialStars(items[std::size_t(index)]);
    // The list starts at material 1, so item 4 is material 5. A positive index found by name takes
    // precedence.
    int material = index + 1;
    if (CMainFrame* frame = GetMainFrame())
        if (const int found = frame->SelectMaterialByName(name); found > 0)
            material = found;
    const std::uint32_t color = doc.GetMaterialColor(material);
    // Erased while the old material and colour still apply, then drawn again after the change.
    ShowEntities(doc, marked, 1);
    for (std::int32_t e : marked) {
        doc.SetEntityMaterial(e, std::uint16_t(material));
        doc.SetEntityColor(e, color);
    }
    ShowEntities(doc, marked, 0);
    if (CInfobox* box = GetVisibleInfoboxObject()) {
        box->SetText(6054, name);
        box->SetText(6048, {}); // repaints the colour button
    }
}

// ---- colours ----

int NearestColorEntry(const std::uint8_t* table, std::uint32_t color)
{
    // Red is the low byte; the top byte is ignored, so 0x02bbggrr values work as they are.
    const int r = int(color & 0xFF), g = int((color >> 8) & 0xFF), b = int((color >> 16) & 0xFF);
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 256; ++i) {
        const int dr = table[3 * i] - r, dg = table[3 * i + 1] - g, db = table[3 * i + 2] - b;
        const long d = long(dr) * dr + long(dg) * dg + long(db) * db;
        // Strictly less, so the lowest index wins a tie. For pure red, entry (250, 0, 0) scores 25
        // and loses to (255, 4, 0) with 16.
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void CColorPickDlg::Fill(const CTarvDoc& doc)
{
    // The texts stay empty, but Pick checks its index against items, so there must be 256 of them.
    items.assign(256, std::string());
    data.clear();
    std::array<std::uint8_t, 768> table{};
    if (CMainFrame* frame = GetMainFrame())
        table = frame->GetColorTable();
    // Bytes 10, 20, 30 become 0x021E140A. Without a main frame the table is zero and each entry is
    // 0x02000000.
    for (int i = 0; i < 256; ++i)
        data.push_back(0x02000000u | std::uint32_t(table[std::size_t(3 * i)]) |
                       std::uint32_t(table[std::size_t(3 * i + 1)]) << 8 |
                       std::uint32_t(table[std::size_t(3 * i + 2)]) << 16);
    InfoboxSelection sel;
    selection =
        ReadInfoboxSelection(doc, sel) ? NearestColorEntry(table.data(), sel.record.color) : -1;
}

void CColorPickDlg::Apply(CTarvDoc& doc, int index, const std::vector<std::int32_t>& marked)
{
    ShowEntities(doc, marked, 1);
    for (std::int32_t e : marked)
        doc.SetEntityColor(e, data[std::size_t(index)]);
    ShowEntities(doc, marked, 0);
    if (CInfobox* box = GetVisibleInfoboxObject())
        box->SetText(6048, {});
}

// ---- opening and closing ----

CPickList* OpenPickList(CTarvDoc& doc, std::uint16_t id)
{
    // Comes before the id is checked, so an unknown id also closes the open list.
    ClosePickList(); // a new list closes the one open before
    std::unique_ptr<CPickList> list;
    switch (id) {
    case 6045:
        list = std::make_unique<CLayerPickDlg>();
        break;
    case 6054:
        list = std::make_unique<CMaterialPickDlg>();
        break;
    case 6048:
        list = std::make_unique<CColorPickDlg>();
        break;
    default:
        return nullptr;
    }
    list->Fill(doc);
    InfoboxPort& port = GetInfoboxPort();
    // Used when no info box is visible or the button's position is not found.
    DCPoint at{100, 100};
    if (CInfobox* box = GetVisibleInfoboxObject())
        if (port.GetControlScreenPos(*box, list->ButtonId(), at))
            at = {at.x + 5, at.y + 3};
    // g_open owns the list before the port shows it. The returned pointer is good only until the
    // list is closed or replaced.
    g_open = std::move(list);
    port.OpenPickList(*g_open, at);
    return g_open.get();
}

void OnPickListCommand(CTarvDoc& doc, std::uint16_t id)
{
    OpenPickList(doc, id);
}

CPickList* GetOpenPickList()
{
    return g_open.get();
}

void ClosePickList()
{
    if (!g_open)
        return;
    // The port is told first, while the list still exists.
    GetInfoboxPort().ClosePickList(*g_open);
    g_open.reset();
}
