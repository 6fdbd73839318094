// Owner-drawn items of lists and buttons: the layer item the layer lists share.
#pragma once

#include <cstdint>
#include <string>

#include "platform/DeviceContext.h"

class CTarvDoc;

// What a list or button hands its owner for drawing one item.
enum : unsigned { ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4 };
enum : unsigned { ODS_SELECTED = 1, ODS_GRAYED = 2, ODS_DISABLED = 4, ODS_FOCUS = 0x10 };

struct DrawItemStruct {
    DeviceContext* dc = nullptr;
    DCRect rect;
    unsigned action = ODA_DRAWENTIRE;
    unsigned state = 0;
    int itemId = -1;
    std::uint32_t itemData = 0; // a layer list: the layer number in the high word
};

// Item height of the layer lists.
inline constexpr int kLayerItemHeight = 20;
// Grey of a hidden layer's text (palette-relative).
inline constexpr ColorRef kHiddenLayerTextColor = 0x02C0C0C0;

// The line of a layer: "*" for a layer holding entities, the number in three places, two
// blanks and the name, padded with blanks to 50 characters.
std::string FormatLayerItemText(const CTarvDoc& doc, int layer);

// Draws one item of a layer list of `doc` (the active drawing; null draws nothing). Items
// whose data names no layer 0 to 255 are left alone.
void DrawLayerItem(const DrawItemStruct& item, const CTarvDoc* doc);
// The same for the main frame's active drawing.
void DrawLayerItem(const DrawItemStruct& item);

// A dotted focus outline that a second call removes again.
void DrawFocusRect(DeviceContext& dc, const DCRect& rect);
