// The tool groups' tables and the Qt-free geometry of tool boxes, bars, dock zones and outlines.
#include "bars/ToolGroups.h"

#include <algorithm>
#include <array>

namespace {

// Holds the fixed tables of the tool groups and works out in integers where their boxes and bars
// go. The grid functions turn a column count into a window size, cell rectangles and hit tests,
// and the resize functions turn a dragged edge back into columns and rows. For a move,
// FreeClientRect gives the area the docked bars leave, ComputeDockZones derives zones from such an
// area, and BoxMoveOutline picks a docking strip or a floating rectangle. No state is kept here
// between calls; the grab point belongs to the caller, and BoxMoveOutline changes it.
constexpr std::uint16_t kCommandIds[] = {10022, 10041, 10025, 10029, 10068, 10030,
                                         10069, 10134, 10120, 10113, 10091};
// Zeros: the slots the projection list and the four number fields cover.
constexpr std::uint16_t kViewIds[] = {0,     0,     0,     0,     0,     0,     10044, 10045,
                                      0,     0,     10046, 10047, 0,     0,     10084, 10085,
                                      0,     0,     10048, 10049, 10052, 10053, 10082, 10083,
                                      10089, 10090, 10087, 10088, 10086, 10301};
constexpr std::uint16_t kColorIds[] = {10230, 10238, 10246, 10254, 10262,
                                       10270, 10278, 10286, 6147,  10338};
// Zeros: the material list (slots 0 to 3) and the preview button (4 to 19).
constexpr std::uint16_t kMaterialIds[] = {0, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    0,
                                          0, 0, 0, 0, 0, 0, 0, 0, 6150, 6346, 6151, 10339};
constexpr std::uint16_t kSnapIds[] = {10222, 10071, 10072, 10163, 10164, 10207, 10221};
constexpr std::uint16_t kMacroIds[] = {10365, 10366, 10368, 10367};

// Rows must follow the numeric order of ToolGroup, because GetToolGroupInfo indexes by the enum
// value and does not look at the group field. The id tables have no closing 0 and two begin with
// zeros, so take their length from the span, not from IdListLength.
const std::array<ToolGroupInfo, kToolGroupCount> kGroups = {{
    {ToolGroup::Command, "Command Tool", kCommandIds, 6144, 5001, 5001, 2, true, true},
    {ToolGroup::View, "View Tool", kViewIds, 6145, 5000, 5000, 4, true, true},
    {ToolGroup::Color, "Color Tool", kColorIds, 6146, 5003, 5003, 2, true, true},
    {ToolGroup::Material, "Material Tool", kMaterialIds, 6149, 5004, 5004, 4, false, true},
    {ToolGroup::Snap, "Snap Tool", kSnapIds, 6170, 5019, 5019, 1, true, true},
    {ToolGroup::Macro, "Macro Tool", kMacroIds, 6514, 0, 5044, 2, false, false},
}};

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

DCRect TopStrip(const DCRect& f, int h) { return {f.left, f.top, f.right, f.top + h}; }
DCRect BottomStrip(const DCRect& f, int h) { return {f.left, f.bottom - h, f.right, f.bottom}; }
DCRect LeftStrip(const DCRect& f, int w) { return {f.left, f.top, f.left + w, f.bottom}; }
DCRect RightStrip(const DCRect& f, int w) { return {f.right - w, f.top, f.right, f.bottom}; }

// Must agree with the horizontalBar flags in kGroups.
bool HasHorizontalForm(BoxKind k)
{
    return k == BoxKind::Command || k == BoxKind::Color || k == BoxKind::View ||
           k == BoxKind::Snap;
}

bool IsWideGroup(BoxKind k) { return k == BoxKind::View || k == BoxKind::Material; }

} // namespace

const ToolGroupInfo& GetToolGroupInfo(ToolGroup group)
{
    // An out-of-range value gets the first or last row instead of reading outside the table.
    const int i = std::clamp(static_cast<int>(group), 0, kToolGroupCount - 1);
    return kGroups[static_cast<std::size_t>(i)];
}

BoxKind BoxKindOf(ToolGroup group)
{
    switch (group) {
    case ToolGroup::Command: return BoxKind::Command;
    case ToolGroup::View: return BoxKind::View;
    case ToolGroup::Color: return BoxKind::Color;
    case ToolGroup::Material: return BoxKind::Material;
    case ToolGroup::Snap: return BoxKind::Snap;
    case ToolGroup::Macro: return BoxKind::Macro;
    }
    return BoxKind::Flyout;
}

// The list must end in 0, or the loop runs past it; a null pointer counts as empty.
int IdListLength(const std::uint16_t* ids)
{
    int n = 0;
    if (ids)
        while (ids[n] != 0)
            ++n;
    return n;
}

GridMetrics FloatingBoxMetrics(int cxFrame, int cyFrame)
{
    return {27, 27, cxFrame + 3, cyFrame + 11, cxFrame + 3, cyFrame + 3};
}

int UsableColumns(int columns, int buttons)
{
    // The inner max keeps the upper bound at 1 or more, since std::clamp needs ordered bounds even
    // for an empty box. With 11 buttons, 0 becomes 1 and 65535 becomes 11.
    return std::clamp(columns, 1, std::max(buttons, 1));
}

int GridRows(int columns, int buttons)
{
    return buttons <= 0 ? 0 : CeilDiv(buttons, UsableColumns(columns, buttons));
}

// Neighbours share a border pixel, so c buttons 27 wide take c * 26 + 1 pixels. With frames of 1,
// 11 buttons in 2 columns need 2 * 26 + 4 + 4 + 1 = 61 by 6 * 26 + 12 + 4 + 1 = 173.
DCSize GridWindowSize(const GridMetrics& m, int columns, int buttons)
{
    const int c = UsableColumns(columns, buttons);
    return {c * (m.buttonWidth - 1) + m.left + m.right + 1,
            (m.buttonHeight - 1) * GridRows(c, buttons) + m.top + m.bottom + 1};
}

// The button count is unknown here, so pass the column count the grid was laid out with, already
// limited by UsableColumns.
DCRect GridItemRect(const GridMetrics& m, int columns, int index)
{
    const int c = std::max(columns, 1);
    const int i = std::max(index, 0);
    const int left = (i % c) * (m.buttonWidth - 1) + m.left;
    const int top = (i / c) * (m.buttonHeight - 1) + m.top;
    return {left, top, left + m.buttonWidth, top + m.buttonHeight};
}

int GridHitTest(const GridMetrics& m, int columns, int buttons, DCPoint p)
{
    if (buttons <= 0)
        return -1;
    const int c = UsableColumns(columns, buttons);
    const int rows = GridRows(c, buttons);
    const int dx = p.x - m.left;
    const int dy = p.y - m.top;
    if (dx < 0 || dx >= c * m.buttonWidth || dy < 0 || dy >= rows * m.buttonHeight)
        return -1;
    // The quotient can reach c at the right border: with 2 columns, dx = 52 gives 52 / 26 = 2, and
    // the min brings it back to column 1.
    const int column = std::min(dx / (m.buttonWidth - 1), c - 1);
    const int row = std::min(dy / (m.buttonHeight - 1), rows - 1);
    const int index = column + row * c;
    // The last row may be partly empty: 11 buttons in 2 columns leave cell 11 without a button.
    // Slots with id 0 still count as hits, so the caller has to look up the id.
    return index < buttons ? index : -1;
}

GridShape ResizeByWidth(BoxKind kind, const GridMetrics& m, int buttons, int x)
{
    const int n = std::max(buttons, 1);
    const int s = m.buttonWidth - 1;
    const int r = m.left + m.right + 1;
    int c = 1;
    switch (kind) {
    case BoxKind::View:
        // Up to 16 columns, a step lies where that layout fits whole by GridWindowSize's formula:
        // with r = 9, 8 columns start at 8 * 26 + 9 = 217, and x = 216 stays at 4.
        c = x >= 32 * s + r   ? n
            : x >= 16 * s + r ? 16
            : x >= 12 * s + r ? 12
            : x >= 8 * s + r  ? 8
                              : 4;
        break;
    case BoxKind::Material: c = 4; break;
    case BoxKind::Infobox:
        c = x >= 36 * s + r   ? 36
            : x >= 24 * s + r ? 24
            : x >= 18 * s + r ? 18
            : x >= 12 * s + r ? 12
                              : 6;
        break;
    default:
        // Rounds down to whole columns: with r = 9, x = 86 gives 77 / 26 = 2. The first test also
        // catches an x smaller than the borders, where x - r is negative.
        c = x < s + r ? 1 : std::min((x - r) / s, n);
        break;
    }
    c = UsableColumns(c, n);
    return {c, GridRows(c, n)};
}

GridShape ResizeByHeight(BoxKind kind, const GridMetrics& m, int buttons, int y)
{
    const int n = std::max(buttons, 1);
    const int t = m.buttonHeight - 1;
    const int q = m.top + m.bottom + 1;
    GridShape shape{n, 1};
    switch (kind) {
    case BoxKind::View:
        if (y >= 8 * t + q)
            shape = {4, 8};
        else if (y >= 4 * t + q)
            shape = {8, 4};
        else if (y >= 3 * t + q)
            shape = {12, 3};
        else if (y >= 2 * t + q)
            shape = {16, 2};
        break;
    case BoxKind::Material: shape = {4, 6}; break;
    case BoxKind::Infobox:
        if (y >= 12 * t + q)
            shape = {6, 12};
        else if (y >= 6 * t + q)
            shape = {12, 6};
        else if (y >= 4 * t + q)
            shape = {18, 4};
        else if (y >= 3 * t + q)
            shape = {24, 3};
        else if (y >= 2 * t + q)
            shape = {36, 2};
        break;
    default:
        // Ensures k >= 1, so n / k below cannot divide by zero.
        if (y >= t + q) {
            const int k = (y - q) / t;
            if (k < n) {
                // Columns round down and the rows are then recounted, so the shape can have more
                // than k rows: n = 11 and k = 4 give 2 columns and 6 rows.
                const int c = n / k;
                shape = {c, CeilDiv(n, c)};
            } else {
                shape = {1, n};
            }
        }
        break;
    }
    return shape;
}

DCRect ResizeOutline(const GridMetrics& m, GridShape shape, DCPoint origin)
{
    const int w = shape.columns * (m.buttonWidth - 1) + m.left + m.right + 1;
    const int h = shape.rows * (m.buttonHeight - 1) + m.top + m.bottom + 1;
    return {origin.x, origin.y, origin.x + w, origin.y + h};
}

DockZones ComputeDockZones(BoxKind kind, bool verticalBar, DockedSide side, const DCRect& free,
                           const DCRect& window)
{
    // The side zones keep the window's full height, so they overlap the top and bottom zones at
    // the corners.
    DockZones z{window, window, window, window};
    z.top.top = free.top;
    z.top.bottom = free.top + 30;
    z.bottom.top = free.bottom - 30;
    bool noTopBottom = false;
    int leftEdge = free.left + 30;
    int rightEdge = free.right - 30;
    const bool sidedBar = verticalBar && (kind == BoxKind::Material || kind == BoxKind::View ||
                                          kind == BoxKind::Command || kind == BoxKind::Color);
    if (sidedBar && side == DockedSide::None) {
        // Swapping the edges makes both side zones cover the whole window.
        leftEdge = window.right;
        rightEdge = window.left;
        noTopBottom = kind == BoxKind::Material;
    } else if (verticalBar && (kind == BoxKind::Material || kind == BoxKind::View)) {
        // The zone on the bar's own side stops at the free rectangle, while the opposite one
        // reaches 96 pixels into it: docked right with free.left = 112, the left zone ends at 208.
        leftEdge = side == DockedSide::Left ? free.left : free.left + 96;
        rightEdge = side == DockedSide::Right ? free.right : free.right - 96;
        noTopBottom = kind == BoxKind::Material;
    } else if (verticalBar && (kind == BoxKind::Command || kind == BoxKind::Color)) {
        leftEdge = side == DockedSide::Left ? free.left : free.left + 30;
        rightEdge = side == DockedSide::Right ? free.right : free.right - 30;
    } else if (kind == BoxKind::View || kind == BoxKind::Material) {
        leftEdge = free.left + 96;
        rightEdge = free.right - 96;
        noTopBottom = kind == BoxKind::Material;
    }
    z.left.right = leftEdge;
    z.right.left = rightEdge;
    // An empty rectangle contains no point under PointInRect's half-open test, which switches both
    // zones off.
    if (noTopBottom)
        z.top = z.bottom = DCRect{};
    return z;
}

bool PointInRect(const DCRect& r, DCPoint p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

MoveOutline BoxMoveOutline(BoxKind kind, const DockZones& zones, const DCRect& free,
                           const DCRect& ownWindow, DCPoint point, DCPoint& grab, int cyFrame,
                           int cxFrame)
{
    MoveOutline out;
    const bool docking = kind != BoxKind::Macro && kind != BoxKind::Infobox &&
                         kind != BoxKind::Flyout;
    if (docking) {
        const int side = IsWideGroup(kind) ? 112 : 31;
        // The order of the tests settles the corners: top and bottom win over left and right. A
        // kind without a horizontal form falls through to the side tests.
        if (PointInRect(zones.top, point) && HasHorizontalForm(kind))
            out = {TopStrip(free, 31), true, kLocationTop};
        else if (PointInRect(zones.bottom, point) && HasHorizontalForm(kind))
            out = {BottomStrip(free, 31), true, kLocationBottom};
        else if (PointInRect(zones.left, point))
            out = {LeftStrip(free, side), true, kLocationLeft};
        else if (PointInRect(zones.right, point))
            out = {RightStrip(free, side), true, kLocationRight};
    }
    const DCRect shape = out.docks ? out.rect : ownWindow;
    // A strip can be smaller than the box, so the grab point is pulled inside its far frame: width
    // 31, grab.x = 50 and cxFrame = 1 give 29. The caller's point is changed, so the new x still
    // holds when the box floats again.
    if (shape.Width() < grab.x)
        grab.x = shape.Width() - cxFrame - 1;
    if (shape.Height() < grab.y)
        grab.y = shape.Height() - cyFrame - 1;
    if (out.docks)
        return out;
    if (kind == BoxKind::Flyout) {
        out.rect = ownWindow;
        return out;
    }
    // Replaces the clamped y so that the mouse holds the box within its top border, which is
    // cyFrame + 11 deep.
    grab.y = cyFrame + 9;
    const int x = point.x - grab.x;
    const int y = point.y - grab.y;
    out.rect = {x, y, x + ownWindow.Width(), y + ownWindow.Height()};
    return out;
}

// Thicknesses add up, so the order of the bars does not matter: top bars of 37 and 31 lower the
// top by 68. Other locations, such as floating, take nothing away.
DCRect FreeClientRect(const DCRect& client, std::span<const DockedBarExtent> bars)
{
    DCRect f = client;
    for (const DockedBarExtent& bar : bars) {
        switch (bar.location) {
        case kLocationTop: f.top += bar.thickness; break;
        case kLocationBottom: f.bottom -= bar.thickness; break;
        case kLocationLeft: f.left += bar.thickness; break;
        case kLocationRight: f.right -= bar.thickness; break;
        default: break;
        }
    }
    return f;
}

std::span<const std::uint16_t> MainToolBarIds()
{
    // Static because the returned span merely points at the array, which must outlive the call.
    static constexpr std::uint16_t kIds[] = {
        57600, 57601, 10018, 0,     57635, 57634, 57637, 0,     0,     10016, 57664,
        0,     10106, 0,     10012, 10298, 10299, 0,     0,     0,     0,     0,
        10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008, 10009, 10010};
    return kIds;
}
