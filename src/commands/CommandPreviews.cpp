// Previews of the commands that show a box, a rectangle, a text or a dimension as they run.
#include "commands/CommandPreviews.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "commands/BuilderPreviews.h"
#include "commands/Feedback.h"
#include "commands/SelectionPreviews.h"
#include "commands/Snaps.h"
#include "display/Conics.h"
#include "display/CTvText.h"
#include "display/Polyline3D.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "modelling/CTarvCmdSave.h"
#include "modelling/Dimensions.h"
#include "modelling/PointMove.h"
#include "platform/DeviceContext.h"

// Draws what a running command would produce from the points picked so far, onto the device
// context it is given. Flat outlines are projected through the view and drawn in device
// coordinates, while spatial ones go out as 3D polylines. Previews of moves and constructions
// reuse the modelling routines on local buffers, so the picked points are not overwritten by the
// results. Settings are read at each call and nothing is kept here between calls, so a changed
// setting shows at the next draw.
void DrawJoinPreview(DeviceContext& dc, CTarvView& view, std::uint16_t id, PointRecord* points,
                     int count)
{
    if (id == 10196)
        count = std::min(count, 2);
    if (GetTarvApp().Join2DRange == 0)
        DrawBoxPreview(dc, view, points, count);
    else
        DrawScreenRectanglePreview(dc, view, points, count);
}

void DrawTextPreview(DeviceContext& dc, CTarvView& view, PointRecord* points, int count,
                     bool threeD)
{
    const std::string& current = GetTarvApp().Text2DText;
    if (current.empty() || count < 1)
        return;
    // The text lays itself out at the points and gives back its frame's corners.
    std::array<PointRecord, 8> frame{};
    // At most three picked points go in; the other records stay zeroed as room for the corners.
    const int n = std::min(count, 3);
    std::copy(points, points + n, frame.begin());
    int corners = n;
    CTvText text(view.GetDocument(), &view, current, nullptr);
    text.DrawText(&dc, frame.data(), corners, 0, threeD ? 0 : 1);
    // The count started at 3 or less, so 4 can only come from the text's layout; with fewer there
    // is no frame to draw.
    if (corners < 4)
        return;
    // Repeating the first corner as the fifth point closes the outline, which both branches draw
    // with 5 points.
    frame[4] = frame[0];
    if (threeD) {
        DrawPolyline3D(dc, view, frame.data(), 5);
        return;
    }
    DCPoint outline[5];
    for (int k = 0; k < 5; ++k) {
        double q[3];
        PointRecord p = frame[std::size_t(k)];
        view.ProjectPoint(p, q);
        outline[k] = {int(q[0]), int(q[1])};
    }
    dc.Polyline(outline, 5);
}

void DrawDimensionPreview(DeviceContext& dc, CTarvView& view, std::uint16_t id, PointRecord* points,
                          int count)
{
    const bool linear = id == 10120;
    // An angular dimension draws nothing before its third point; a linear one passes any count on
    // to DrawDimension.
    if (!linear && count < 3)
        return;
    CTvText text(view.GetDocument(), &view, "", nullptr);
    int n = count;
    DrawDimension(&dc, linear ? 75 : 74, points, n, 0,
                  linear ? GetTarvApp().DimensionOrientation : 4, text);
}

void DrawLoadBitmapPreview(DeviceContext& dc, CTarvView& view, PointRecord* points, int count)
{
    if (count >= 2) {
        DrawScreenRectanglePreview(dc, view, points, count);
        return;
    }
    if (count < 1)
        return;
    // With one point the frame takes the picture's own size and extends from the point towards
    // smaller y. A point projected to (100, 200) with a 40 by 30 picture gives corners (140, 200),
    // (140, 170) and (100, 170).
    PointRecord p = points[0];
    double q[3];
    view.ProjectPoint(p, q);
    const int x = int(q[0]), y = int(q[1]);
    const int w = view.pictureSize.cx, h = view.pictureSize.cy;
    dc.MoveTo(x, y);
    dc.LineTo(x + w, y);
    dc.LineTo(x + w, y - h);
    dc.LineTo(x, y - h);
    dc.LineTo(x, y);
}

void DrawPointMovePreview(DeviceContext& dc, CTarvView& view, PointRecord* points, int count)
{
    CTarvDoc* doc = view.GetDocument();
    if (!doc || count < 2)
        return;
    // Every type, no tolerance, nothing excluded: a nearer line draws nothing.
    PointRecord search[3] = {points[0], points[0], points[0]};
    int32_t entity = -1;
    int16_t segment = 0, endCode = 0;
    // The entity is picked anew from the first point at each call, and its index is range-checked
    // before GetEntityType uses it.
    if (!PickNearestSegment(&view, *doc, search, entity, segment, endCode, 0, 0.0, nullptr, -1) ||
        entity < 0 || entity >= doc->GetEntityCount())
        return;
    std::array<PointRecord, kMoverBufferRoom> buffer{};
    buffer[0] = search[0];
    // Only the latest point is the target; points in between have no effect. Entity types other
    // than the three below show no preview.
    const PointRecord& to = points[count - 1];
    switch (doc->GetEntityType(entity)) {
    case 3:
        MoveTextPoint(&dc, *doc, &view, entity, buffer.data(), to, 1);
        break;
    case 75:
        MoveLinearDimensionPoint(&dc, *doc, &view, entity, buffer.data(), to, 1);
        break;
    case 74:
        MoveAngularDimensionPoint(&dc, *doc, &view, entity, buffer.data(), to, 1);
        break;
    default:
        break;
    }
}

void DrawPictureHandlePreview(DeviceContext& dc, CTarvView& view, PointRecord* points, int count)
{
    CTarvDoc* doc = view.GetDocument();
    if (!doc || count < 1)
        return;
    std::array<PointRecord, kMoverBufferRoom> buffer{};
    buffer[0] = points[count - 1];
    MoveRectangleHandle(&dc, *doc, view, buffer.data(), 1);
}

void DrawViewPositionPreview(DeviceContext& dc, CTarvView& view, PointRecord* points, int count)
{
    // Further points are ignored, since two already fix the box.
    DrawBoxPreview(dc, view, points, std::min(count, 2));
    DrawScreenGrid(4, dc, view);
}

void DrawConstructionPreview(DeviceContext& dc, CTarvView& view, std::uint16_t id,
                             const PointRecord* points, int count)
{
    CTarvDoc* doc = view.GetDocument();
    if (doc == nullptr || count < 1)
        return;
    CTarvCmdSave builder(*doc, &view);
    // The computations write their result over the points and may need more room.
    std::vector<PointRecord> work(points, points + count);
    // Adds zeroed records up to eight while n keeps the real count: two points give a size of 8
    // and n of 2.
    work.resize(std::max<std::size_t>(work.size(), 8));
    int n = count;
    switch (id) {
    case 10202: // CircTangent
        if (builder.ComputeTangentCircle(work.data(), n)) {
            // Cut to the result before tessellating, or the zeroed padding would be taken as arc
            // points. TessellateArc then changes the vector, so the drawing uses its new size
            // instead of n.
            work.resize(std::size_t(n));
            TessellateArc(work, 18, &view);
            DrawPolyline3D(dc, view, work.data(), int(work.size()));
        }
        break;
    case 10203: // Perp1
    case 10204: // Perp2
        // Either result is a single segment, so two points are drawn whatever n holds.
        if (id == 10203 ? builder.ComputePerpendicularToLine(work.data(), n)
                        : builder.ComputePerpendicularFromLine(work.data(), n))
            DrawPolyline3D(dc, view, work.data(), 2);
        break;
    case 10323: // VPlane
        if (builder.ComputePerpendicularPlane(work.data(), n))
            DrawPlanePreview(dc, view, work.data(), n);
        break;
    case 10328: { // Parallel
        if (count < 2)
            break;
        std::uint16_t type = 1;
        if (!builder.ComputeParallel(work, n, type))
            break;
        // The smaller of the two counts is used, so the resize can only shorten the vector and
        // never adds blank points to the drawing.
        work.resize(std::size_t(std::min<int>(n, int(work.size()))));
        // The type reported by ComputeParallel picks the drawing: 16 is tessellated as an arc, 1
        // is drawn straight from its points, and the rest go through the curve preview.
        if (type == 16) {
            TessellateArc(work, 18, &view);
            DrawPolyline3D(dc, view, work.data(), int(work.size()));
        } else if (type == 1) {
            DrawPolyline3D(dc, view, work.data(), int(work.size()));
        } else {
            DrawCurvePreview(dc, view, work.data(), int(work.size()));
        }
        break;
    }
    default:
        break;
    }
}
