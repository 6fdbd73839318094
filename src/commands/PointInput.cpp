// Point input: placing the pointer on a world point, synthetic clicks, cursor keys, the
// cursor point of every view and the cursor grid.
#include "commands/PointInput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "commands/CommandEngine.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "geometry/PlaneRotation.h"
#include "platform/PointerPort.h"

namespace {

// Turns a world point into pointer movement and mouse input, as if the user had pointed there.
// StepCursor shifts a point, SnapToGrid pulls it onto the grid when that is on, and
// SetCursorToPoint moves the pointer and calls the view's mouse handler; ClickAtPoint adds the
// button press and release. The exact point travels in the view's pendingPoint with inputMode 2,
// not in the pixel coordinates, so both are set before a handler is called.
const CursorKeyRow kCursorKeys[] = {
    {10056, 8, false, false}, {10057, 4, false, false}, {10058, 2, false, false},
    {10059, 1, false, false}, {10138, 8, true, false},  {10139, 4, true, false},
    {10140, 1, true, false},  {10141, 2, true, false},  {10143, 9, false, true},
    {10144, 10, false, true}, {10145, 5, false, true},  {10146, 6, false, true},
    {10147, 9, true, true},   {10149, 10, true, true},  {10148, 5, true, true},
    {10150, 6, true, true},
};

double& Coordinate(PointRecord& p, int axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

} // namespace

// Returns a pointer into the constant table, or null for an id without a row, which the caller has
// to test.
const CursorKeyRow* FindCursorKeyRow(uint16_t id)
{
    for (const CursorKeyRow& row : kCursorKeys)
        if (row.id == id)
            return &row;
    return nullptr;
}

void SetCursorToPoint(CTarvView& view, const PointRecord& point)
{
    CTarvDoc* doc = view.GetDocument();
    PointerPort& pointer = GetPointerPort();
    pointer.DiscardPendingMouseEvents();
    PointRecord p = point;
    DCPoint client;
    view.WorldToClient(p, client);
    const DCPoint screen = pointer.ClientToScreen(&view, client);
    // The busy flag covers the pointer move and the emptying of the queue after it, so mouse
    // events caused by the move itself can be told from the user's.
    if (doc)
        doc->syntheticMoveBusy = 1;
    pointer.SetCursorPos(screen);
    pointer.DiscardPendingMouseEvents();
    if (doc)
        doc->syntheticMoveBusy = 0;
    view.inputMode = 2;
    view.pendingPoint = point;
    // The 0, 0 pixel position is a placeholder; the handler is meant to take pendingPoint, which
    // keeps the point free of pixel rounding.
    view.OnMouseMove(0, DCPoint{0, 0});
    if (doc && doc->IsWorkplaneOn()) {
        PointRecord q = point;
        WorldToWorkplane(q, doc->GetWorkplane());
        // The depth for later input: z in the workplane's own frame, or else the coordinate along
        // the dominant axis. With an axis outside 0 to 2 the old depth stays.
        view.cursorPlane = q.z;
    } else if (view.dominantAxis >= 0 && view.dominantAxis <= 2) {
        PointRecord q = point;
        view.cursorPlane = Coordinate(q, view.dominantAxis);
    }
}

void ClickAtPoint(CTarvView& view, unsigned keyFlags, const PointRecord& point)
{
    SetCursorToPoint(view, point);
    view.inputMode = 2;
    view.pendingPoint = point;
    view.clickAfterMenu = 0;
    GetPointerPort().SetFocusToView(&view);
    view.OnLButtonDown(keyFlags, DCPoint{0, 0});
    // Set again because the handler of the press may have changed the mode.
    view.inputMode = 2;
    view.OnLButtonUp(keyFlags, DCPoint{0, 0});
}

void StepCursor(CTarvView& view, PointRecord& out, const PointRecord& point, double step,
                unsigned directionBits)
{
    CTarvDoc* doc = view.GetDocument();
    const bool plane = doc && doc->IsWorkplaneOn();
    // The input is copied before anything is changed and not read again, so out and point may be
    // the same record.
    out = point;
    if (plane)
        WorldToWorkplane(out, doc->GetWorkplane());
    const int16_t codes[4] = {view.stepLeft, view.stepRight, view.stepDown, view.stepUp};
    for (int k = 0; k < 4; ++k) {
        if (!(directionBits & (1u << k)))
            continue;
        if (plane) {
            double& c = k < 2 ? out.x : out.y;
            c += (k % 2 == 0) ? -step : step;
            continue;
        }
        // A code is a signed axis number, 1 to 3 for x to z. If stepRight is -2, a step of 5 to
        // the right takes 5 off y; a code of 0 moves nothing.
        const int code = codes[k];
        const int axis = std::abs(code);
        if (axis < 1 || axis > 3)
            continue;
        Coordinate(out, axis - 1) += code > 0 ? step : -step;
    }
    // Back to world coordinates before the grid, since SnapToGrid compares with the world cursor
    // point.
    if (plane)
        WorkplaneToWorld(out, doc->GetWorkplane());
    if (doc && doc->cursorGridOn)
        SnapToGrid(*doc, out);
    SetCursorToPoint(view, out);
}

void SetCursorPointAllViews(CTarvView& view, const PointRecord& point)
{
    CTarvDoc* doc = view.GetDocument();
    if (doc == nullptr) {
        view.cursorPoint = point;
        return;
    }
    for (CTarvView* v : doc->GetViews())
        if (v)
            v->cursorPoint = point;
    doc->cursorOwnerView = &view;
}

int SnapToGrid(CTarvDoc& doc, PointRecord& point)
{
    const double g = doc.cursorGridStep;
    // Written as a negated comparison so that a NaN step is caught together with zero and negative
    // ones.
    if (!(g > 0.0) || !std::isfinite(g))
        return 1; // a grid without a size leaves the point where it is
    CTarvView* view = ActiveViewOf(doc);
    PointRecord c = view ? view->cursorPoint : point;
    double d = std::min(g, GetTarvApp().SmallCursorStep);
    if (view) {
        double v[3];
        view->WorldToView(c, v);
        // Four view units to the side, taken back to the world, give the length that counts as a
        // deliberate motion at the present zoom; d is the smallest of this, the grid step and
        // SmallCursorStep.
        v[0] += 4.0;
        PointRecord w;
        view->ViewToWorld(v, w);
        const double span = std::sqrt((w.x - c.x) * (w.x - c.x) + (w.y - c.y) * (w.y - c.y) +
                                      (w.z - c.z) * (w.z - c.z));
        d = std::min(d, span);
    }
    for (int axis = 0; axis < 3; ++axis) {
        double& p = Coordinate(point, axis);
        const double from = Coordinate(c, axis);
        const double motion = std::fabs(p - from);
        const bool jump = axis < 2 ? motion >= d : motion > d;
        // A motion that reaches the threshold gets a whole grid step added before rounding, or a
        // small key step would fall back to the old grid line. With g 10, d 1 and a move from 20
        // to 23, p becomes 33 and rounds to 30.
        if (jump)
            p += p > from ? g : -g;
        // Rounding the magnitude and restoring the sign treats both sides of zero alike: with g
        // 10, 25 goes to 30 and -25 to -30.
        const double k = std::floor(std::fabs(p) / g + 0.5) * g;
        p = p < 0.0 ? -k : k;
    }
    return 1;
}
