// Rubber bands of selection and placement: the screen rectangle and the marked entities' box
// moved, scaled and turned by the entered points.
#include "commands/SelectionPreviews.h"

#include <cmath>

#include "commands/BuilderPreviews.h"
#include "display/Polyline3D.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "geometry/Kernel.h"
#include "geometry/Polygon.h"
#include "platform/DeviceContext.h"

namespace {

// Draws the outlines that follow the cursor while a selection window or a placement is being
// entered. The window is built from two projected points in pixels. The placement box is carried
// from the frame's reference points to the entered points: shifted to the first reference point,
// scaled, laid flat in the reference triangle's plane, turned, raised into the entered triangle's
// plane and shifted to the first entered point. Nothing in the document is changed.
int Pixel(double v)
{
    return int(std::lround(v));
}

PointRecord Offset(const PointRecord& p, double dx, double dy, double dz)
{
    return {p.x + dx, p.y + dy, p.z + dz, p.w};
}

// The plane and first-edge angle of a triangle.
void TriangleFrame(const PointRecord t[3], PlaneRotation& plane, double& angle)
{
    PlaneOfPoints(t, 3, &plane, 0);
    // A copy of the first edge is rotated, so the triangle stays in world coordinates. The angle
    // is measured inside the flattened plane, which makes the angles of two differently tilted
    // triangles comparable.
    PointRecord a[2] = {t[0], t[1]};
    RotatePointsToPlane(a, 2, plane, 1, 0.0);
    AngleOfVector2D(a[1].x - a[0].x, a[1].y - a[0].y, &angle);
}

} // namespace

void DrawScreenRectanglePreview(DeviceContext& dc, CTarvView& view, const PointRecord* points,
                                int count)
{
    if (count < 2)
        return;
    PointRecord a = points[0], b = points[1];
    double pa[3], pb[3];
    view.ProjectPoint(a, pa);
    view.ProjectPoint(b, pb);
    const int x0 = Pixel(pa[0]), y0 = Pixel(pa[1]), x1 = Pixel(pb[0]), y1 = Pixel(pb[1]);
    dc.MoveTo(x0, y0);
    // The other two corners mix the pixel coordinates of both points, which keeps the sides level
    // and upright whatever the view direction.
    dc.LineTo(x1, y0);
    dc.LineTo(x1, y1);
    dc.LineTo(x0, y1);
    dc.LineTo(x0, y0);
}

void DrawSelectionPreview(DeviceContext& dc, CTarvView& view, const PointRecord* points, int count)
{
    CTarvDoc* doc = view.GetDocument();
    if (doc == nullptr || count < 1)
        return;
    const PlacementFrame& f = doc->placementFrame;
    const PointRecord& O = f.origin;
    const PointRecord& S = f.size;
    const int k = f.count;
    if (count == 1) {
        PointRecord p = points[0];
        // The first reference point is to land on the cursor: with it at (2, 1, 0) and the cursor
        // at (10, 10, 0), the box starts at (8, 9, 0).
        if (k != 0)
            p = Offset(p, -f.points[0].x, -f.points[0].y, -f.points[0].z);
        PointRecord corners[2] = {p, Offset(p, S.x, S.y, S.z)};
        DrawBoxPreview(dc, view, corners, 2);
        return;
    }
    const PointRecord R0 = f.points[0];
    // Missing reference points are made up along x and y, so that there is a triangle to take a
    // plane from.
    const PointRecord R1 = k >= 2 ? f.points[1] : Offset(R0, 10.0, 0.0, 0.0);
    PointRecord R2 = k >= 3 ? f.points[2] : Offset(R0, 0.0, 10.0, 0.0);
    if (k == 2)
        R2 = Offset(R1, 0.0, S.y, 0.0);
    const PointRecord P0 = points[0], P1 = points[1];
    const PointRecord P2 = count >= 3 ? points[2] : Offset(P1, 0.0, S.y, 0.0);
    double dx, dy, dz, ref, tgt;
    DeltaPoints3D(R0, R1, &dx, &dy, &dz, &ref);
    DeltaPoints3D(P0, P1, &dx, &dy, &dz, &tgt);
    // The first edges set the scale: a reference edge of 5 and an entered edge of 10 give 2.
    // Coinciding reference points have no length to divide by and keep the size.
    const double s = ref > 0.0 ? tgt / ref : 1.0;
    const PointRecord rt[3] = {R0, R1, R2};
    const PointRecord pt[3] = {P0, P1, P2};
    PlaneRotation rp, pp;
    double ra = 0.0, pa = 0.0, turn = 0.0;
    TriangleFrame(rt, rp, ra);
    TriangleFrame(pt, pp, pa);
    AngleDifference(ra, pa, &turn);
    const double c = std::cos(turn), sn = std::sin(turn);
    // Two closed rings of five points, the last repeating the first: 0 to 4 at the origin's z, 5
    // to 9 at the size's z. The second ring starts at the opposite corner, which the pairs below
    // allow for.
    PointRecord ring[10] = {{O.x, O.y, O.z, 1.0}, {S.x, O.y, O.z, 1.0}, {S.x, S.y, O.z, 1.0},
                            {O.x, S.y, O.z, 1.0}, {O.x, O.y, O.z, 1.0}, {S.x, S.y, S.z, 1.0},
                            {O.x, S.y, S.z, 1.0}, {O.x, O.y, S.z, 1.0}, {S.x, O.y, S.z, 1.0},
                            {S.x, S.y, S.z, 1.0}};
    for (PointRecord& q : ring) {
        // Scaling about the first reference point makes it the fixed point that ends up exactly on
        // P0.
        double x = (q.x - R0.x) * s, y = (q.y - R0.y) * s, z = (q.z - R0.z) * s;
        RotateToPlaneXYZ(&x, &y, &z, rp.cosY, rp.sinY, rp.cosX, rp.sinX);
        const double tx = x * c - y * sn, ty = x * sn + y * c;
        x = tx;
        y = ty;
        RotateFromPlaneXYZ(&x, &y, &z, pp.cosY, pp.sinY, pp.cosX, pp.sinX);
        q = {x + P0.x, y + P0.y, z + P0.z, 1.0};
    }
    DrawPolyline3D(dc, view, ring, 5);
    DrawPolyline3D(dc, view, ring + 5, 5);
    // The four upright edges join corners with equal x and y, such as 0 and 7.
    const int pairs[4][2] = {{0, 7}, {1, 8}, {2, 5}, {3, 6}};
    for (const auto& pr : pairs) {
        const PointRecord edge[2] = {ring[pr[0]], ring[pr[1]]};
        DrawPolyline3D(dc, view, edge, 2);
    }
}
