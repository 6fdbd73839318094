// The view's command table: every command of one view with its handler kind.
#pragma once

#include <cstdint>
#include <span>

class CTarvView;
struct CCmdUI;

enum class ViewHandlerKind : uint8_t {
    CameraStub, // nests the view command (start flags 0x40) and runs it at once
    DepthKey,
    InsertClick,
    TypedPoint,
    RealTime, // starts 10301 nested; the mouse does the rest
    WindowNew,
    Projection, // the projection list's selection is complete
    ViewValues, // the view tool box's values changed
    CursorStep,
    FocusPane,
    ScaleMarked, // the multiple-selection info box's scale field changed
    Print,       // print and print preview
};

struct ViewCommandRow {
    uint16_t first;
    uint16_t last;
    ViewHandlerKind kind;
    uint16_t startFlags; // of the command the handler starts, 0 when none
};

std::span<const ViewCommandRow> GetViewCommandTable();
const ViewCommandRow* FindViewCommandRow(uint16_t id);
// Nothing runs for a greyed command.
void RunViewCommandRow(CTarvView& view, const ViewCommandRow& row, uint16_t id);
void UpdateViewCommandRow(const ViewCommandRow& row, CCmdUI& ui);
