// Owner-drawn items of lists and buttons: the layer item the layer lists share.
#include "bars/OwnerDrawn.h"

#include <cstdio>
#include <cstring>

#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "platform/SystemColors.h"
#include "store/LayersAndMarks.h"

namespace {

// Paints one row of a layer list: the layer number comes out of the item data, the layer's flags
// choose text colour and strike-out, and a fixed-width line of text goes over a filled background.
// The focus outline is a separate action drawn by inversion, so it can be switched without
// repainting the row. The one-argument DrawLayerItem only looks up the active drawing and hands
// over to the other. Pens, fonts and modes are set between SaveDC and RestoreDC, so the caller
// gets its settings back.
constexpr std::size_t kLayerTextWidth = 50;

} // namespace

std::string FormatLayerItemText(const CTarvDoc& doc, int layer)
{
    char head[16];
    const bool inUse = (doc.GetLayerFlags(layer) & kLayerInUse) != 0;
    // Six characters for layers 0 to 255: layer 7 in use gives "*  7  ".
    std::snprintf(head, sizeof head, inUse ? "*%3d  " : " %3d  ", layer);
    std::string text = head;
    // The name table holds 20 characters and a terminator per layer.
    const char* name = doc.GetLayerName(layer);
    text.append(name, strnlen(name, LayerTable::kNameField - 1));
    if (text.size() < kLayerTextWidth)
        text.append(kLayerTextWidth - text.size(), ' ');
    return text;
}

void DrawFocusRect(DeviceContext& dc, const DCRect& rect)
{
    if (rect.IsEmpty())
        return;
    const int saved = dc.SaveDC();
    dc.SetROP2(R2_NOT);
    dc.SetBkMode(BK_TRANSPARENT);
    dc.SelectPen(DCPen{PenStyle::Dot, 1, 0});
    // Right and bottom lie just outside the rectangle: a width of 100 from 0 ends at pixel 99.
    const int r = rect.right - 1;
    const int b = rect.bottom - 1;
    // Each corner once, so that drawing twice leaves nothing behind.
    dc.MoveTo(rect.left, rect.top);
    dc.LineTo(r, rect.top);
    dc.LineTo(r, b);
    dc.LineTo(rect.left, b);
    dc.LineTo(rect.left, rect.top);
    dc.RestoreDC(saved);
}

void DrawLayerItem(const DrawItemStruct& item, const CTarvDoc* doc)
{
    if (!item.dc || !doc)
        return;
    DeviceContext& dc = *item.dc;
    // 0x00050000 is layer 5; data of all ones gives 65535 and fails the range test.
    const std::uint32_t layer = item.itemData >> 16;
    if ((item.action & (ODA_DRAWENTIRE | ODA_SELECT)) && layer <= 255) {
        const int n = int(layer);
        const unsigned flags = doc->GetLayerFlags(n);
        const bool visible = (flags & kLayerVisible) != 0;
        const bool selected = (item.state & ODS_SELECTED) != 0;
        const ColorRef back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        ColorRef fore = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        // Replaces the highlight text colour too, so a hidden layer stays grey while selected.
        if (!visible)
            fore = kHiddenLayerTextColor;
        DCFont font;
        font.face = "Arial";
        font.height = -13;
        font.weight = 400;
        // Struck out unless both flags are set, so a visible layer that cannot be edited is struck
        // too.
        font.strikeOut =
            (flags & (kLayerVisible | kLayerEditable)) != (kLayerVisible | kLayerEditable);
        const int saved = dc.SaveDC();
        dc.SelectFont(font);
        dc.SetTextColor(fore);
        dc.SetBkColor(back);
        dc.SetBkMode(BK_OPAQUE);
        dc.FillRect(item.rect, DCBrush{false, back});
        // One line, vertically centred, cut at the item's edges.
        const DCPoint org = dc.GetViewportOrg();
        dc.IntersectClipRect(DCRect{item.rect.left + org.x, item.rect.top + org.y,
                                    item.rect.right + org.x, item.rect.bottom + org.y});
        const std::string text = FormatLayerItemText(*doc, n);
        const DCSize extent = dc.GetTextExtent(text);
        // A 16-pixel text in a 20-pixel item starts 2 pixels down.
        dc.TextOut(item.rect.left, item.rect.top + (item.rect.Height() - extent.cy) / 2, text);
        dc.RestoreDC(saved);
    }
    if (item.action & ODA_FOCUS)
        DrawFocusRect(
            dc, DCRect{item.rect.left, item.rect.top + 1, item.rect.right, item.rect.bottom - 1});
}

void DrawLayerItem(const DrawItemStruct& item)
{
    CMainFrame* frame = GetMainFrame();
    DrawLayerItem(item, frame ? frame->GetActiveChildDoc() : nullptr);
}
