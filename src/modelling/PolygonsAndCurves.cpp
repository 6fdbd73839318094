// Polygons, curves, Bezier curves, B-curves and planes: their builders and shared geometry.
#include "modelling/PolygonPoints.h"

#include <cmath>
#include <vector>

#include "display/Tessellation.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "geometry/Kernel.h"
#include "geometry/PlaneRotation.h"
#include "geometry/Polygon.h"
#include "modelling/CTarvCmdSave.h"

namespace {

// Turns entered points into polygon, curve, Bezier and plane entities. Each builder checks and
// rearranges its points, then hands them to Add, either as a curve type of their own or, when the
// application's setting asks for it, as polylines of type 1. The two geometry functions share one
// pattern: find a plane, rotate into it, work in x and y, and rotate back.
constexpr int kMostSides = 200; // the corners and their closing copy fill 201 of 202 records

// Gives a third point off the line p0-p1, provided the two differ. The offset runs along x only
// when y changes between them, so it cannot be parallel to the line: (0,0) and (5,0) give (0,10).
PointRecord DefaultPlanePoint(const PointRecord& p0, const PointRecord& p1)
{
    PointRecord p = p0;
    if (p0.y != p1.y)
        p.x += 10.0;
    else
        p.y += 10.0;
    p.w = 1.0;
    return p;
}

} // namespace

int BuildRegularPolygonPoints(uint16_t id, PointRecord* points, int* count, int sides)
{
    if (points == nullptr || count == nullptr || *count < 2 || sides < 3 || sides > kMostSides)
        return 0;
    if (points[0].x == points[1].x && points[0].y == points[1].y && points[0].z == points[1].z)
        return 0;
    const int n = sides;
    const double s = kTwoPi / n;
    PointRecord tri[3] = {points[0], points[1],
                          *count >= 3 ? points[2] : DefaultPlanePoint(points[0], points[1])};
    PlaneRotation rotation;
    if (!PlaneOfPoints(tri, 3, &rotation, 1)) {
        // An entered plane point may lie on the line of the first two and span no plane; the
        // default point then takes its place.
        tri[2] = DefaultPlanePoint(points[0], points[1]);
        if (!PlaneOfPoints(tri, 3, &rotation, 1))
            return 0;
    }
    PointRecord p0 = points[0], p1 = points[1];
    RotateToPlane(p0, rotation);
    RotateToPlane(p1, rotation);
    // Centre input is turned into two consecutive corners, p0 and p1, so that the edge walk below
    // serves both commands.
    if (id == 10078) {
        double dx, dy, r, a;
        Delta2D(p0.x, p0.y, p1.x, p1.y, &dx, &dy, &r);
        AngleOfVector2D(dx, dy, &a);
        if (GetTarvApp().PolyCenterOrientation == 1) {
            // The entered point is the midpoint of an edge: the corner lies beyond it.
            const double t = std::tan(kPi / n);
            p1.x = p0.x + r * std::cos(a) - r * t * std::sin(a);
            p1.y = p0.y + r * std::sin(a) + r * t * std::cos(a);
            Delta2D(p0.x, p0.y, p1.x, p1.y, &dx, &dy, &r);
            AngleOfVector2D(dx, dy, &a);
        }
        // p0 is the centre up to here and becomes the corner one step before p1, so p1 must be
        // finished first.
        p0.x = p0.x + r * std::cos(a - s);
        p0.y = p0.y + r * std::sin(a - s);
    }
    double dx, dy, edge, e;
    Delta2D(p0.x, p0.y, p1.x, p1.y, &dx, &dy, &edge);
    AngleOfVector2D(dx, dy, &e);
    points[0] = PointRecord{p0.x, p0.y, p0.z, 1.0};
    points[1] = PointRecord{p1.x, p1.y, p0.z, 1.0};
    // Each edge has the same length and turns by s from the one before. A square starting (0,0),
    // (1,0) goes on to (1,1) and (0,1).
    for (int k = 2; k < n; ++k) {
        e += s;
        points[k] = PointRecord{points[k - 1].x + edge * std::cos(e),
                                points[k - 1].y + edge * std::sin(e), p0.z, 1.0};
    }
    RotatePointsFromPlane(points, n, rotation, 1, 0.0);
    // Copied after the rotation back, so that the closing point equals the first exactly.
    points[n] = points[0];
    *count = n + 1;
    return 1;
}

int FlattenToPlaneOfFirstPoints(PointRecord* points, int count)
{
    if (points == nullptr || count < 3)
        return 0;
    PlaneRotation rotation;
    if (!PlaneOfPoints(points, 3, &rotation, 1) && !PlaneOfPoints(points, count, &rotation, 1))
        return 0;
    RotatePointsToPlane(points, count, rotation, 1, 0.0);
    // In the rotated frame z is the height above the plane; giving all points the first one's
    // height makes them coplanar.
    for (int i = 1; i < count; ++i)
        points[i].z = points[0].z;
    RotatePointsFromPlane(points, count, rotation, 1, 0.0);
    return 1;
}

// ---- the builders ----

int CTarvCmdSave::BuildPolygon(uint16_t id, PointRecord* points, int count)
{
    const CTarvApp& app = GetTarvApp();
    if (!BuildRegularPolygonPoints(id, points, &count, app.PolyEdgeNSide))
        return 0;
    return Add(app.PolyEdgeType ? 31 : 1, points, count);
}

int CTarvCmdSave::BuildCurve(PointRecord* points, int count)
{
    if (points == nullptr || count < 1)
        return 0;
    if (!GetTarvApp().CurveType)
        return Add(4, points, count);
    // The chunk stays outside the loop because each call continues from what the previous one left
    // in it.
    std::vector<PointRecord> chunk(points, points + count);
    int more = 0;
    do {
        TessellateCurve(chunk, &more);
        if (!Add(1, chunk.data(), int(chunk.size())))
            return 0;
    } while (more == 1);
    return 1;
}

int CTarvCmdSave::BuildBezier4(PointRecord* points, int count)
{
    if (points == nullptr || count < 4)
        return 0;
    // The fourth entered point is a handle beyond the end point. It is mirrored through the end to
    // give the inner control point, and the end moves last: end x 10 and handle x 12 store 8, then
    // 10. The end is copied first because its slot is overwritten.
    const PointRecord end = points[2];
    points[2].x = 2.0 * end.x - points[3].x;
    points[2].y = 2.0 * end.y - points[3].y;
    points[2].z = 2.0 * end.z - points[3].z;
    points[3] = end;
    if (!GetTarvApp().BezierAsPolyline)
        return Add(11, points, count);
    std::vector<PointRecord> curve(points, points + count);
    if (!TessellateBezier(m_view, curve))
        return 0;
    return Add(1, curve.data(), int(curve.size()));
}

int CTarvCmdSave::BuildBezier(PointRecord* points, int count)
{
    if (points == nullptr)
        return 0;
    // Points are used in pairs, so an odd last one is dropped: 7 become 6.
    count -= count % 2;
    if (count < 4)
        return 0;
    if (!GetTarvApp().BezierAsPolyline)
        return Add(12, points, count);
    const std::vector<PointRecord> saved(points, points + count);
    int more = 0;
    do {
        // Unlike the curve above, each span starts from the full control points again; only more
        // carries the progress.
        std::vector<PointRecord> span = saved;
        if (TessellateBCurveSpan(m_view, span, &more) && !Add(1, span.data(), int(span.size())))
            return 0;
    } while (more != 0);
    return 1;
}

int CTarvCmdSave::BuildPlane(PointRecord* points, int count)
{
    // The upper limit keeps one record free for the closing copy.
    if (points == nullptr || count < 3 || count >= kBuilderPointRoom)
        return 0;
    if (count > 3 && !FlattenToPlaneOfFirstPoints(points, count))
        return 0;
    points[count] = points[0];
    return Add(31, points, count + 1);
}
