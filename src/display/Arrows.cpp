// Arrow heads and the screen-aligned corners, handles and repaint area of pictures.
#include "display/Arrows.h"

#include "display/ViewCapture.h"
#include "display/Conics.h"
#include "display/Polyline3D.h"
#include "doc/AppSeams.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "geometry/Kernel.h"
#include "geometry/PlaneRotation.h"
#include "geometry/Polygon.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The last two points of an arrow are not on its shaft; their distance is the size of the head. At
// least two points are needed.
double HeadSize(const PointRecord* points, int count)
{
    double dx = 0, dy = 0, dz = 0, length = 0;
    DeltaPoints3D(points[count - 2], points[count - 1], &dx, &dy, &dz, &length);
    return length;
}

// An exact comparison without tolerance; w is ignored.
bool SamePoint(const PointRecord& a, const PointRecord& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// World vector of one client pixel along (dx, dy) at a point, and its length.
void PixelVector(const CTarvView& view, const PointRecord& at, double dx, double dy,
                 double out[3], double& length)
{
    double v[3];
    view.WorldToView(at, v);
    // Only the view's x and y move. The depth stays that of the point, so the result is a step
    // parallel to the screen.
    v[0] += dx;
    v[1] += dy;
    PointRecord moved = at;
    view.ViewToWorld(v, moved);
    out[0] = moved.x - at.x;
    out[1] = moved.y - at.y;
    out[2] = moved.z - at.z;
    length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
}

} // namespace

// Gives the two wing ends with the tip between them, ready to be drawn as one line. The head is
// built in the plane of the arrow, then turned back into space. Returns 0 for fewer than four
// points or when no plane is found.
int ArrowVHeadPoints(const PointRecord* points, int count, PointRecord out[3])
{
    if (count < 4)
        return 0;
    // With four points the shaft has two, the tip is points[1], and points[2] and points[3] give
    // the size.
    const int shaft = count - 2;
    const double size = HeadSize(points, count);
    const PointRecord& tip = points[shaft - 1];
    const PointRecord& before = points[shaft - 2];

    PointRecord plane[3];
    int planeCount = 3;
    // A shaft of three or more points defines the plane by its own last three. A single segment
    // cannot, so the first size point helps out; if that lies on the tip, only two points are
    // passed on.
    if (shaft >= 3) {
        plane[0] = before;
        plane[1] = tip;
        plane[2] = points[shaft - 3];
    } else {
        plane[0] = before;
        plane[1] = tip;
        plane[2] = points[shaft];
        if (SamePoint(plane[2], tip))
            planeCount = 2;
    }
    PlaneRotation rotation;
    if (!PlaneOfPoints(plane, planeCount, &rotation, 1))
        return 0;

    PointRecord a = before, b = tip;
    RotateToPlane(a, rotation);
    RotateToPlane(b, rotation);
    // These stay in force when the last segment has no length, which avoids a division by zero:
    // the head then points along the plane's x axis.
    double c = 1.0, s = 0.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len > 0.0) {
        c = dx / len;
        s = dy / len;
    }
    // The wings start one head size back from the tip and stand out by a fifth of it. For a tip at
    // (10, 0), direction (1, 0) and size 5, the base is (5, 0) and the wing ends are (5, 1) and
    // (5, -1).
    const double bx = b.x - size * c, by = b.y - size * s;
    const double wx = -0.2 * size * s, wy = 0.2 * size * c;
    out[0] = PointRecord{bx + wx, by + wy, b.z, 1.0};
    out[1] = b;
    out[2] = PointRecord{bx - wx, by - wy, b.z, 1.0};
    out[1].w = 1.0;
    for (int i = 0; i < 3; ++i)
        RotateFromPlane(out[i], rotation);
    // The given tip replaces the one rotated there and back, so rounding cannot part the head from
    // the shaft.
    out[1] = tip;
    return 1;
}

// Gives the two ends of a slanting stroke through the tip. There is no check of the count here: at
// least four points are needed, which DrawArrowEntity ensures.
void ArrowTickPoints(const PointRecord* points, int count, PointRecord out[2])
{
    const int shaft = count - 2;
    const double size = HeadSize(points, count);
    const PointRecord& tip = points[shaft - 1];
    double angles[4];
    DirectionAnglesOfSegment(points[shaft - 2], tip, angles);
    // Before turning, the stroke lies at 45 degrees to the axes: size 5 gives (2.5, 2.5) and
    // (-2.5, -2.5). The segment's angles then turn it along with the arrow.
    double offsets[2][3] = {{size / 2, size / 2, 0.0}, {-size / 2, -size / 2, 0.0}};
    for (int i = 0; i < 2; ++i) {
        double* o = offsets[i];
        RotateAboutZThenY(&o[0], &o[1], &o[2], angles[0], angles[1], angles[2], angles[3]);
        out[i] = PointRecord{tip.x + o[0], tip.y + o[1], tip.z + o[2], 1.0};
    }
}

// Returns 0 only for fewer than four points. Another style, or a head that cannot be built, still
// draws the shaft and returns 1.
int DrawArrowEntity(DeviceContext& dc, CTarvView& view, const PointRecord* points, int count,
                    int arrowStyle)
{
    if (count < 4)
        return 0;
    const int shaft = count - 2;
    DrawPolyline3D(dc, view, points, shaft);
    if (arrowStyle == 1) {
        PointRecord head[3];
        if (ArrowVHeadPoints(points, count, head))
            DrawPolyline3D(dc, view, head, 3);
    } else if (arrowStyle == 2) {
        PointRecord tick[2];
        ArrowTickPoints(points, count, tick);
        DrawPolyline3D(dc, view, tick, 2);
    } else if (arrowStyle == 3) {
        // A circle of a quarter of the head size round the tip, in the active view's plane.
        const PointRecord& tip = points[shaft - 1];
        const PointRecord& a = points[count - 2];
        const PointRecord& b = points[count - 1];
        // The vector starts with the centre and a point on the rim, and TessellateArc works on it
        // in place; more than two points afterwards mean there is a curve to draw. A head size of
        // 8 gives a radius of 2.
        std::vector<PointRecord> circle(2);
        circle[0] = tip;
        circle[1] = PointRecord{tip.x + (b.x - a.x) / 4, tip.y + (b.y - a.y) / 4,
                                tip.z + (b.z - a.z) / 4, 1.0};
        // Coinciding head-size points give no radius: no dot.
        if (!SamePoint(circle[0], circle[1])) {
            TessellateArc(circle, 18, &view);
            if (circle.size() > 2)
                DrawPolyline3D(dc, view, circle.data(), int(circle.size()));
        }
    }
    return 1;
}

// From the stored points only the first position and two lengths are used: points 0 to 1 give the
// width, 1 to 2 the height. The directions come from the view, so the picture stays upright on the
// screen however the view is turned.
void PictureScreenCorners(const CTarvView& view, const PointRecord* points, PointRecord out[4])
{
    double dx = 0, dy = 0, dz = 0, width = 0, height = 0;
    DeltaPoints3D(points[0], points[1], &dx, &dy, &dz, &width);
    DeltaPoints3D(points[1], points[2], &dx, &dy, &dz, &height);
    double right[3], up[3], rightLength = 0.0, upLength = 0.0;
    PixelVector(view, points[0], 1.0, 0.0, right, rightLength);
    // Client y grows downwards, so a step of -1 leads up.
    PixelVector(view, points[0], 0.0, -1.0, up, upLength);
    // The length becomes a number of pixel steps: a width of 10 with a step of 0.5 gives 20. A
    // step without length gives 0, and the corners fall together instead of dividing by zero.
    const double kr = rightLength > 0.0 ? width / rightLength : 0.0;
    const double ku = upLength > 0.0 ? height / upLength : 0.0;
    const PointRecord& p0 = points[0];
    out[0] = p0;
    out[1] = PointRecord{p0.x + right[0] * kr, p0.y + right[1] * kr, p0.z + right[2] * kr, 1.0};
    out[2] = PointRecord{out[1].x + up[0] * ku, out[1].y + up[1] * ku, out[1].z + up[2] * ku,
                         1.0};
    // The fourth corner closes the parallelogram: the first corner plus the step from the second
    // to the third.
    out[3] = PointRecord{p0.x + out[2].x - out[1].x, p0.y + out[2].y - out[1].y,
                         p0.z + out[2].z - out[1].z, 1.0};
}

// Returns how many points it wrote to out, which has room for two.
int PictureBitmapCorners(const CTarvView& view, const PointRecord* points, int count,
                         PointRecord out[2])
{
    if (count < 4) {
        // Fewer corners are drawn as stored.
        const int n = std::clamp(count, 0, 2);
        // Limited to two, so three stored points give the first two and a count of zero or less
        // gives none.
        std::copy(points, points + n, out);
        return n;
    }
    PointRecord corners[4];
    PictureScreenCorners(view, points, corners);
    out[0] = corners[0];
    out[1] = corners[2];
    return 2;
}

// The handles are drawn after the bitmap so that they lie on top of it, and only for a marked
// picture with four points.
void DrawPictureEntity(DeviceContext& dc, CTarvView& view, const std::string& path,
                       const PointRecord* points, int count, bool marked)
{
    PointRecord diagonal[2];
    const int n = PictureBitmapCorners(view, points, count, diagonal);
    if (n > 0)
        DrawBitmapFile(dc, view, path, diagonal, n);
    if (count < 4 || !marked)
        return;
    PointRecord corners[4];
    PictureScreenCorners(view, points, corners);
    DrawPictureFrame(dc, view, corners, 4);
}

// Draws eight small squares, at the corners and the middles of the sides, with no outline between
// them. The pen and brush found in dc are selected again at the end.
void DrawPictureFrame(DeviceContext& dc, CTarvView& view, const PointRecord* corners, int count)
{
    if (count < 4)
        return;
    const DCBrush previousBrush = dc.SelectBrush(DCBrush{false, kPictureHandleColor});
    const DCPen previousPen = dc.SelectPen(DCPen{PenStyle::Solid, 1, kPictureHandleColor});
    double screen[4][3];
    for (int i = 0; i < 4; ++i)
        view.WorldToView(corners[i], screen[i]);
    double handles[8][2];
    for (int i = 0; i < 4; ++i) {
        // The remainder closes the ring: the last side runs from corner 3 back to corner 0.
        // Handles 0 to 3 are the corners, 4 to 7 the middles.
        const int j = (i + 1) % 4;
        handles[i][0] = screen[i][0];
        handles[i][1] = screen[i][1];
        handles[4 + i][0] = (screen[i][0] + screen[j][0]) / 2.0;
        handles[4 + i][1] = (screen[i][1] + screen[j][1]) / 2.0;
    }
    for (const auto& h : handles) {
        const int x = int(h[0]);
        const int y = int(h[1]);
        dc.Rectangle(DCRect{x - 2, y - 2, x + 2, y + 2});
    }
    dc.SelectPen(previousPen);
    dc.SelectBrush(previousBrush);
}

DCRect PictureInvalidRect(const CTarvView& view, const PointRecord* points)
{
    PointRecord corners[4];
    PictureScreenCorners(view, points, corners);
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        double v[3];
        view.WorldToView(corners[i], v);
        // The first corner sets all four limits; starting from the zeros would wrongly draw the
        // client origin into the area.
        if (i == 0 || v[0] < minX)
            minX = v[0];
        if (i == 0 || v[0] > maxX)
            maxX = v[0];
        if (i == 0 || v[1] < minY)
            minY = v[1];
        if (i == 0 || v[1] > maxY)
            maxY = v[1];
    }
    // The margin covers the handles, which reach 2 pixels past the corners, and the fractions cut
    // off by int: 40.6 to 90.2 becomes 35 to 95.
    return DCRect{int(minX) - 5, int(minY) - 5, int(maxX) + 5, int(maxY) + 5};
}

void InvalidatePictureEntity(std::int32_t entity, CTarvView& view)
{
    if (CTarvDoc* doc = view.GetDocument())
        InvalidatePictureEntity(*doc, entity, view);
}

void InvalidatePictureEntity(CTarvDoc& doc, std::int32_t entity, CTarvView& view)
{
    if (entity < 0 || entity >= doc.GetEntityCount())
        return;
    EntityRecord record;
    std::vector<PointRecord> points;
    doc.GetEntityWithPoints(entity, record, points);
    // PictureScreenCorners reads the first three points, so a shorter list must not get through.
    if (points.size() < 4)
        return;
    const DCRect area = PictureInvalidRect(view, points.data());
    if (view.GetWindow())
        view.GetWindow()->Invalidate(&area, true);
    // Done even without a window, so a later paint does not rely on an image that still shows the
    // picture as it was.
    view.DiscardOffscreenBitmap();
    view.bitmapDisplay = 0;
}
