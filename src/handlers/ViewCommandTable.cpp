// The view's command table, one row per command or range.
#include "handlers/ViewCommandTable.h"

#include "bars/Infoboxes.h"
#include "doc/CTarvView.h"
#include "handlers/CommandAvailability.h"
#include "platform/CommandRouting.h"

namespace {

using K = ViewHandlerKind;

// The cursor keys (10056 to 10059, 10138 to 10141, 10143 to 10150), 10215 and 10383 are the
// view input's own; 10321 is the scroll-bar toggle of the view's map.
// clang-format off
const ViewCommandRow kRows[] = {
    {10044, 10049, K::CameraStub, 0x40},
    {10051, 10053, K::CameraStub, 0x40},
    {10082, 10085, K::CameraStub, 0x40},
    {10087, 10090, K::CameraStub, 0x40},
    {10054, 10055, K::DepthKey, 0},
    {10180, 10181, K::DepthKey, 0},
    {10060, 10060, K::InsertClick, 0},
    {10182, 10184, K::InsertClick, 0},
    {10128, 10132, K::TypedPoint, 0x40},
    {10142, 10142, K::CursorStep, 0x40},
    {10294, 10294, K::FocusPane, 0},
    {10301, 10301, K::RealTime, 0x40},
    {57648, 57648, K::WindowNew, 0},
    {6065, 6065, K::Projection, 0},
    {10032, 10032, K::ViewValues, 0},
    {10351, 10351, K::ScaleMarked, 0},
    {57607, 57608, K::Print, 0},
};
// clang-format on

} // namespace

// The span refers to a static array and stays valid for the whole run.
std::span<const ViewCommandRow> GetViewCommandTable()
{
    return kRows;
}

// Range ends are included and the first match wins, so ranges should not overlap: 10183 finds the
// row 10182 to 10184. Null means the id is not in this table.
const ViewCommandRow* FindViewCommandRow(uint16_t id)
{
    for (const ViewCommandRow& row : kRows)
        if (id >= row.first && id <= row.last)
            return &row;
    return nullptr;
}

// Turns the row's kind into a call on the view. Kinds whose method takes the id serve several
// commands through one method; the row's startFlags are not read here.
void RunViewCommandRow(CTarvView& view, const ViewCommandRow& row, uint16_t id)
{
    if (FindGreyedCommand(id))
        return;
    switch (row.kind) {
    case K::CameraStub:
        view.OnCameraCommand(id);
        break;
    case K::DepthKey:
        view.OnDepthKey(id);
        break;
    case K::InsertClick:
        view.OnInsertClick(id);
        break;
    case K::TypedPoint:
        view.OnTypedPoint(id);
        break;
    case K::RealTime:
        view.OnRealTimeView();
        break;
    case K::WindowNew:
        view.OnWindowNew();
        break;
    case K::Projection:
        view.OnProjectionSelected();
        break;
    case K::ViewValues:
        view.OnApplyViewValues();
        break;
    case K::CursorStep:
        view.OnCursorStep();
        break;
    case K::FocusPane:
        view.OnFocusPane();
        break;
    case K::ScaleMarked:
        // The scale comes from a field of the visible info box, so without one there is nothing to
        // apply and the command does nothing.
        if (CInfobox* box = GetVisibleInfoboxObject())
            view.OnScaleMarked(box->lastEdited);
        break;
    case K::Print:
        // The row covers 57607 and 57608 only, so everything but 57607 is the preview.
        if (id == 57607)
            view.OnFilePrint();
        else
            view.OnFilePrintPreview();
        break;
    }
}

// The row itself plays no part: availability alone decides, and no tick is set.
void UpdateViewCommandRow(const ViewCommandRow&, CCmdUI& ui)
{
    ui.Enable(!FindGreyedCommand(ui.id));
}

// True means that the table has a row for the id, not that something ran. A greyed command also
// returns true, so the caller sees it as handled.
bool CTarvView::RunTableCommand(uint16_t id)
{
    if (const ViewCommandRow* row = FindViewCommandRow(id)) {
        RunViewCommandRow(*this, *row, id);
        return true;
    }
    return false;
}

// Answers for greyed commands too, in step with RunTableCommand.
bool CTarvView::HasTableCommand(uint16_t id)
{
    return FindViewCommandRow(id) != nullptr;
}

// False leaves the item untouched, so the caller can look elsewhere for its state.
bool CTarvView::UpdateTableCommand(CCmdUI& ui)
{
    if (const ViewCommandRow* row = FindViewCommandRow(ui.id)) {
        UpdateViewCommandRow(*row, ui);
        return true;
    }
    return false;
}
