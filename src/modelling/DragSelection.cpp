// Dragging the selection: a press on the reference point moves or copies the marked entities,
// a press on a marked picture's handle resizes it.
#include <cmath>

#include "commands/CommandEngine.h"
#include "commands/PointInput.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "modelling/Selection.h"
#include "platform/CommandPoster.h"

namespace {

constexpr uint16_t kTypePicture = 90;
constexpr uint16_t kCmdDragCopy = 10341;
constexpr uint16_t kCmdDragMove = 10342;
constexpr uint16_t kCmdPictureHandle = 10382;

double Distance2D(const double a[3], const double b[3])
{
    return std::hypot(a[0] - b[0], a[1] - b[1]);
}

double Length(const PointRecord& a, const PointRecord& b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) +
                     (b.z - a.z) * (b.z - a.z));
}

// The world vector of one view unit along the view's x (dx 1) or upwards (dy -1) at p.
PointRecord ViewUnit(const CTarvView& view, const PointRecord& p, double dx, double dy)
{
    double v[3];
    view.WorldToView(p, v);
    v[0] += dx;
    v[1] += dy;
    PointRecord q = p;
    view.ViewToWorld(v, q);
    return {q.x - p.x, q.y - p.y, q.z - p.z, 1.0};
}

PointRecord Along(const PointRecord& from, const PointRecord& unit, double length)
{
    const double n = std::sqrt(unit.x * unit.x + unit.y * unit.y + unit.z * unit.z);
    if (!(n > 0.0))
        return from;
    const double k = length / n;
    return {from.x + unit.x * k, from.y + unit.y * k, from.z + unit.z * k, 1.0};
}

// The eight handles of a picture in view coordinates: its screen rectangle built from its
// first point with the width |P0P1| and the height |P1P2| as it is drawn.
void PictureHandles(const CTarvDoc& doc, const CTarvView& view, int32_t picture, PointRecord out[8])
{
    PointRecord p[4];
    for (int k = 0; k < 4; ++k)
        doc.GetEntityPoint(picture, k, p[k]);
    const double width = Length(p[0], p[1]);
    const double height = Length(p[1], p[2]);
    const PointRecord ux = ViewUnit(view, p[0], 1.0, 0.0);
    const PointRecord uy = ViewUnit(view, p[0], 0.0, -1.0);
    PointRecord corner[4];
    corner[0] = p[0];
    corner[1] = Along(p[0], ux, width);
    corner[2] = Along(corner[1], uy, height);
    corner[3] = {corner[2].x - corner[1].x + p[0].x, corner[2].y - corner[1].y + p[0].y,
                 corner[2].z - corner[1].z + p[0].z, 1.0};
    for (int k = 0; k < 4; ++k) {
        double v[3];
        view.WorldToView(corner[k], v);
        out[k] = {v[0], v[1], v[2], 1.0};
    }
    for (int k = 0; k < 4; ++k) {
        const PointRecord& a = out[k];
        const PointRecord& b = out[(k + 1) % 4];
        out[4 + k] = {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0, 1.0};
    }
}

} // namespace

int StartDragAtPoint(CTarvDoc& doc, const PointRecord& point, unsigned keyFlags)
{
    const ReferencePoints& refs = doc.GetReferencePoints();
    CTarvView* view = ActiveViewOf(doc);
    if (refs.count <= 0 || !view)
        return 0;
    double pressed[3], reference[3];
    view->WorldToView(point, pressed);
    view->WorldToView(refs.points[0], reference);
    // The reference point comes first: a press near it and a handle moves or copies.
    if (Distance2D(pressed, reference) <= 5.0) {
        doc.FillPlacementFrame();
        GetCommandPoster().PostCommand((keyFlags & MK_CONTROL) ? kCmdDragCopy : kCmdDragMove, 0);
        return 1;
    }
    for (int32_t i = 0; i < doc.GetEntityCount(); ++i) {
        if (doc.GetEntityFlags(i) != 1 || doc.GetEntityType(i) != kTypePicture ||
            doc.GetEntityPointCount(i) < 4)
            continue;
        PointRecord handles[8];
        PictureHandles(doc, *view, i, handles);
        for (int16_t h = 0; h < 8; ++h) {
            const double at[3] = {handles[h].x, handles[h].y, 0.0};
            if (Distance2D(pressed, at) < 4.0) {
                doc.SetEditedRectangle(i);
                doc.dragMode = h;
                for (int k = 0; k < 8; ++k)
                    doc.pictureHandles[std::size_t(k)] = {handles[k].x, handles[k].y, handles[k].z};
                GetCommandPoster().PostCommand(kCmdPictureHandle, 0);
                return 1;
            }
        }
    }
    return 0;
}
