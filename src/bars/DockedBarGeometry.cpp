// The drag outline of a docked tool bar: re-docking strips, its own place, the floating box.
#include <algorithm>

#include "bars/ToolGroups.h"

namespace {

// Works out the outline shown while a tool bar is dragged: a strip along an edge when the pointer
// is in a dock zone, otherwise a floating box at the pointer. BarMoveOutline tests top, bottom,
// left and right in that order and the first hit wins; the two helpers give it the sizes that
// depend on the kind. The grab offset is adjusted in place for the caller.
bool IsWide(BoxKind kind) { return kind == BoxKind::View || kind == BoxKind::Material; }

// The k of the floating outline's height (f + k) * bh / f + 4.
int FloatingRowsExtra(BoxKind kind)
{
    switch (kind) {
    case BoxKind::View: return 30;
    case BoxKind::Material: return 24;
    case BoxKind::Snap: return 7;
    default: return 10;
    }
}

} // namespace

MoveOutline BarMoveOutline(BoxKind kind, int currentLocation, const DockZones& zones,
                           const DCRect& free, const DCRect& ownWindow, int groupColumns,
                           DCPoint point, DCPoint& grab, int cyFrame, int cxFrame)
{
    MoveOutline out;
    const int side = IsWide(kind) ? 112 : 31;
    const bool material = kind == BoxKind::Material;
    auto zone = [&](int location, DCRect strip) {
        // A bar dragged over the edge where it already sits shows its own window instead of the
        // whole strip.
        out = {currentLocation == location ? ownWindow : strip, true, location};
    };
    if (PointInRect(zones.top, point) && !material)
        zone(kLocationTop, {free.left, free.top, free.right, free.top + 31});
    else if (PointInRect(zones.bottom, point) && !material)
        zone(kLocationBottom, {free.left, free.bottom - 31, free.right, free.bottom});
    else if (PointInRect(zones.left, point))
        zone(kLocationLeft, {free.left, free.top, free.left + side, free.bottom});
    else if (PointInRect(zones.right, point))
        zone(kLocationRight, {free.right - side, free.top, free.right, free.bottom});
    if (!out.docks) {
        const int f = std::max(groupColumns, 1);
        const int w = f * 27 + 8;
        // Two columns of a default kind give a width of 2 * 27 + 8 = 62 and a height of 12 * 27 /
        // 2 + 4 = 166.
        const int h = (f + FloatingRowsExtra(kind)) * 27 / f + 4;
        out.rect = {0, 0, w, h};
    }
    // An offset beyond the new width would leave the pointer outside the outline, so it is pulled
    // in from the right edge.
    if (out.rect.Width() < grab.x)
        grab.x = out.rect.Width() - cxFrame - 1;
    if (out.rect.Height() < grab.y)
        grab.y = out.rect.Height() - cyFrame - 1;
    if (out.docks)
        return out;
    grab.y = cyFrame + 9;
    const int x = point.x - grab.x;
    const int y = point.y - grab.y;
    out.rect = {x, y, x + out.rect.Width(), y + out.rect.Height()};
    out.location = kLocationFloating;
    return out;
}
