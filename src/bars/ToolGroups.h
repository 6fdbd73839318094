// The tool groups' tables and the Qt-free geometry of tool boxes, bars, dock zones and outlines.
#pragma once

#include <cstdint>
#include <span>

#include "doc/FrameToolGroups.h"
#include "platform/DeviceContext.h"

enum class BoxKind : int;

// Where a group's shown form sits: the profile's "Location" word.
enum : int {
    kLocationFloating = 1,
    kLocationTop = 2,
    kLocationLeft = 3,
    kLocationBottom = 4,
    kLocationRight = 5,
};

struct ToolGroupInfo {
    ToolGroup group;
    const char* section;               // the profile section
    std::span<const std::uint16_t> ids; // button table, 0 a separator or a control's slot
    std::uint16_t closeId;             // the floating box's close button
    std::uint16_t barId;               // the bars' window id (0: the group has no bars)
    std::uint16_t bitmap;              // the image strip
    std::int16_t defaultColumns;
    bool horizontalBar;
    bool verticalBar;
};

const ToolGroupInfo& GetToolGroupInfo(ToolGroup group);
BoxKind BoxKindOf(ToolGroup group);

// The number of ids before the terminating 0.
int IdListLength(const std::uint16_t* ids);

// Borders and button size of a grid of buttons that overlap by one pixel.
struct GridMetrics {
    int buttonWidth = 27;
    int buttonHeight = 27;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A floating box: frame plus 3 at the sides and bottom, frame plus the caption band at the top.
GridMetrics FloatingBoxMetrics(int cxFrame, int cyFrame);

// A column count the grid can lay out: below 1 counts as 1, above the button count as the
// count (a profile's -1 arrives as 65535, the options page allows 0).
int UsableColumns(int columns, int buttons);
int GridRows(int columns, int buttons);

// The window size of a box of n buttons in c columns.
DCSize GridWindowSize(const GridMetrics& m, int columns, int buttons);
// The rectangle of cell i.
DCRect GridItemRect(const GridMetrics& m, int columns, int index);
// The button under a client point, or -1. A point on the last column's or row's border pixel
// (inside the tested width of c whole buttons) belongs to that button, not to the next one.
int GridHitTest(const GridMetrics& m, int columns, int buttons, DCPoint p);

// The kinds of box the resize and outline rules tell apart.
enum class BoxKind : int { Command, View, Color, Material, Snap, Macro, Infobox, Flyout };

struct GridShape {
    int columns = 1;
    int rows = 1;
};

// Dragging a left or right edge to client x (mode 1), or the top or bottom edge to client y
// (mode 2): the columns and rows the box takes.
GridShape ResizeByWidth(BoxKind kind, const GridMetrics& m, int buttons, int x);
GridShape ResizeByHeight(BoxKind kind, const GridMetrics& m, int buttons, int y);
// The outline of a resize at the box origin.
DCRect ResizeOutline(const GridMetrics& m, GridShape shape, DCPoint origin);

struct DockZones {
    DCRect top, left, bottom, right;
};

// How the dragged window is docked now: matters only for the vertical bars.
enum class DockedSide { None, Left, Right };

// The zones a drag of this kind ends in. `bar` says the dragged window is a bar; `side` where a
// vertical bar is docked now. F is the free client rectangle, W the frame's window rectangle.
DockZones ComputeDockZones(BoxKind kind, bool verticalBar, DockedSide side, const DCRect& free,
                           const DCRect& window);

bool PointInRect(const DCRect& r, DCPoint p);

// The outline of a floating box's move: a zone strip of F, or the box's own rectangle placed
// at point - grab. The grab point is clamped into the outline as the drag goes on.
struct MoveOutline {
    DCRect rect;
    bool docks = false;
    int location = kLocationFloating;
};
MoveOutline BoxMoveOutline(BoxKind kind, const DockZones& zones, const DCRect& free,
                           const DCRect& ownWindow, DCPoint point, DCPoint& grab, int cyFrame,
                           int cxFrame);

// One visible docked bar, as the free client rectangle subtracts it.
struct DockedBarExtent {
    int location = kLocationTop; // 2 top, 3 left, 4 bottom, 5 right
    int thickness = 0;           // height of a horizontal bar, width of a vertical one
};
DCRect FreeClientRect(const DCRect& client, std::span<const DockedBarExtent> bars);

// The main tool bar's 32 slots (0 a separator) and its image strip.
std::span<const std::uint16_t> MainToolBarIds();
inline constexpr std::uint16_t kMainToolBarBitmap = 2;
inline constexpr int kMainToolBarHeight = 37;

// The outline of a docked bar's drag: its own rectangle over the zone it sits in already, a
// zone strip of F, or the group's floating box size placed at point - grab.
MoveOutline BarMoveOutline(BoxKind kind, int currentLocation, const DockZones& zones,
                           const DCRect& free, const DCRect& ownWindow, int groupColumns,
                           DCPoint point, DCPoint& grab, int cyFrame, int cxFrame);
