// Completing the four-point definition of circles and arcs from the points a command took.
#include "modelling/CircleCompletion.h"

#include <cmath>
#include <utility>

#include "doc/CTarvApp.h"
#include "doc/CTarvView.h"
#include "geometry/Kernel.h"
#include "geometry/PlaneRotation.h"
#include "geometry/Polygon.h"
#include "modelling/ArcPlacement.h"

namespace {

bool SameXYZ(const PointRecord& a, const PointRecord& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool SameXY(const PointRecord& a, const PointRecord& b)
{
    return a.x == b.x && a.y == b.y;
}

double Distance2D(const PointRecord& a, const PointRecord& b)
{
    double dx, dy, length;
    Delta2D(a.x, a.y, b.x, b.y, &dx, &dy, &length);
    return length;
}

double AngleFrom(const PointRecord& centre, const PointRecord& p)
{
    double a;
    AngleOfVector2D(p.x - centre.x, p.y - centre.y, &a);
    return a;
}

PointRecord OnCircle(const PointRecord& centre, double radius, double angle)
{
    return PointRecord{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle),
                       centre.z, 1.0};
}

bool HasPlane(const PointRecord& a, const PointRecord& b, const PointRecord& c)
{
    double nx, ny, nz;
    return PlaneNormalOf3Points(a, b, c, &nx, &ny, &nz, 0) == 0;
}

// The plane point of a two-point circle: off the radius point on the view's cursor plane.
bool PlanePointFromView(CTarvView& view, const PointRecord& centre, const PointRecord& radius,
                        PointRecord& out)
{
    double c[3], r[3];
    view.WorldToView(centre, c);
    view.WorldToView(radius, r);
    double v[2] = {r[0], r[1]};
    // Same pixel column, compared without converting far points to int.
    if (std::trunc(c[0]) == std::trunc(r[0]) && c[2] == r[2])
        v[0] += 10.0;
    else
        v[1] += 10.0;
    out = radius;
    view.ViewXYToWorld(v, out);
    out.w = 1.0;
    return std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z) &&
           HasPlane(centre, radius, out);
}

// Without a view: a quarter turn of the radius point in the plane PlaneOfPoints gives two
// points.
bool PlanePointOfTwoPoints(const PointRecord& centre, const PointRecord& radius, PointRecord& out)
{
    const PointRecord pair[2] = {centre, radius};
    PlaneRotation rotation;
    if (!PlaneOfPoints(pair, 2, &rotation, 1))
        return false;
    PointRecord c = centre, r = radius;
    RotateToPlane(c, rotation);
    RotateToPlane(r, rotation);
    out = PointRecord{c.x - (r.y - c.y), c.y + (r.x - c.x), c.z, 1.0};
    RotateFromPlane(out, rotation);
    return true;
}

} // namespace

int CompleteCircleCentreRadius(PointRecord* points, int* count, CTarvView* view)
{
    if (points == nullptr || count == nullptr || *count < 2 || SameXYZ(points[0], points[1]))
        return 0;
    // A plane point on the line through centre and radius point fixes no plane: the circle
    // takes its plane as with two points.
    if (*count >= 3 && HasPlane(points[0], points[1], points[2])) {
        points[3] = points[2];
    } else {
        PointRecord plane;
        if (!(view && PlanePointFromView(*view, points[0], points[1], plane)) &&
            !PlanePointOfTwoPoints(points[0], points[1], plane))
            return 0;
        points[3] = plane;
    }
    points[2] = points[1];
    *count = 4;
    return 1;
}

int CompleteArcCentreRadiusAngle(PointRecord* points, int* count, double sweep)
{
    if (points == nullptr || count == nullptr || *count < 2 || SameXYZ(points[0], points[1]))
        return 0;
    const int n = *count < 3 ? *count : 3;
    PlaneRotation rotation;
    if (!PlaneOfPoints(points, n, &rotation, 1))
        return 0;
    RotatePointsToPlane(points, n, rotation, 1, 0.0);
    if (GetTarvApp().AnglesClockwise)
        sweep = -sweep;
    const PointRecord centre = points[0];
    const double r = Distance2D(centre, points[1]);
    const double a0 = AngleFrom(centre, points[1]);
    // A whole turn ends exactly on the start: a full circle, not a sliver left by rounding.
    const bool wholeTurns = sweep != 0.0 && std::fabs(std::remainder(sweep, kTwoPi)) < 1e-9;
    points[2] = wholeTurns ? points[1] : OnCircle(centre, r, a0 + sweep);
    // A quarter turn from the start is off the line through centre and start for any sweep.
    points[3] = OnCircle(centre, 2.0 * r, a0 + kPi / 2.0);
    if (sweep < 0.0)
        std::swap(points[1], points[2]);
    RotatePointsFromPlane(points, 4, rotation, 1, 0.0);
    *count = 4;
    return 1;
}

int CompleteArcCentreStartEnd(PointRecord* points, int* count)
{
    if (points == nullptr || count == nullptr || *count < 3 || SameXYZ(points[0], points[1]))
        return 0;
    int n = *count < 4 ? *count : 4;
    PlaneRotation rotation;
    if (!PlaneOfPoints(points, n, &rotation, 1)) {
        points[3] = points[1];
        points[3].y += 10.0;
        n = 4;
        if (!PlaneOfPoints(points, n, &rotation, 1))
            return 0;
    }
    RotatePointsToPlane(points, n, rotation, 1, 0.0);
    const PointRecord centre = points[0];
    const double r = Distance2D(centre, points[1]);
    const double as = AngleFrom(centre, points[1]);
    const double ae = AngleFrom(centre, points[2]);
    points[2] = OnCircle(centre, r, ae);
    // As for Arc: a quarter turn from the start, never on the line through centre and start
    // (the end's angle plus a quarter of the sweep lands there for a full circle).
    points[3] = OnCircle(centre, 2.0 * r, as + kPi / 2.0);
    RotatePointsFromPlane(points, 4, rotation, 1, 0.0);
    *count = 4;
    return PlaceArcEndOnCircle(points, 4) ? 1 : 0;
}

int CompleteCircleThreePoints(uint16_t id, PointRecord* points, int* count)
{
    if (points == nullptr || count == nullptr || *count < 3)
        return 0;
    PlaneRotation rotation;
    if (!PlaneOfPoints(points, 3, &rotation, 1))
        return 0;
    RotatePointsToPlane(points, 3, rotation, 1, 0.0);
    const PointRecord a = points[0], b = points[1], c = points[2];
    points[1] = a;
    points[2] = c;
    points[3] = b;

    // The perpendicular bisectors of AB and BC as lines, met however far away they do: an
    // almost flat arc has its centre far off. Only parallel bisectors have none.
    const double m1x = (a.x + b.x) / 2.0, m1y = (a.y + b.y) / 2.0;
    const double m2x = (b.x + c.x) / 2.0, m2y = (b.y + c.y) / 2.0;
    const double d1x = -(b.y - m1y), d1y = b.x - m1x;
    const double d2x = -(c.y - m2y), d2y = c.x - m2x;
    const double det = d1x * d2y - d1y * d2x;
    if (det == 0.0)
        return 0;
    const double t = ((m2x - m1x) * d2y - (m2y - m1y) * d2x) / det;
    PointRecord centre{m1x + t * d1x, m1y + t * d1y, a.z, 1.0};
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y))
        return 0;
    points[0] = centre;

    if (id == 10075) {
        if (SameXY(points[1], centre))
            return 0;
        RotatePointsFromPlane(points, 4, rotation, 1, 0.0);
        points[2] = points[1];
    } else {
        double as = AngleFrom(centre, points[1]);
        double ae = AngleFrom(centre, points[2]);
        double d1, d2;
        AngleDifference(as, AngleFrom(centre, points[3]), &d1);
        AngleDifference(as, ae, &d2);
        if (d2 < d1) {
            std::swap(points[1], points[2]);
            std::swap(as, ae);
        }
        if (SameXY(points[1], centre))
            return 0;
        RotatePointsFromPlane(points, 4, rotation, 1, 0.0);
        // The stored arc's own plane may see the turn the other way round.
        PlaneRotation own;
        if (PlaneOfPoints(points, 3, &own, 1)) {
            PointRecord check[3] = {points[0], points[1], points[2]};
            RotatePointsToPlane(check, 3, own, 1, 0.0);
            auto apart = [](double x, double y) {
                return std::fabs(std::remainder(x - y, kTwoPi)) > 0.01;
            };
            if (apart(AngleFrom(check[0], check[1]), as) ||
                apart(AngleFrom(check[0], check[2]), ae))
                std::swap(points[1], points[2]);
        }
    }
    *count = 4;
    return PlaceArcEndOnCircle(points, 4) ? 1 : 0;
}

int CompleteArcStartEndRadius(uint16_t id, PointRecord* points, int* count, double radius)
{
    (void)id;
    if (points == nullptr || count == nullptr || *count < 2 || SameXYZ(points[0], points[1]))
        return 0;
    int n = *count;
    if (n >= 3 && SameXYZ(points[2], points[1]))
        n = 2;
    PlaneRotation rotation;
    if (n == 2) {
        if (!PlaneOfPoints(points, 2, &rotation, 1))
            return 0;
        RotatePointsToPlane(points, 2, rotation, 1, 0.0);
        const PointRecord& s = points[0];
        const PointRecord& e = points[1];
        double dx, dy, length;
        Delta2D(s.x, s.y, e.x, e.y, &dx, &dy, &length);
        points[2] = PointRecord{e.x - 10.0 * dy / length, e.y + 10.0 * dx / length, s.z, 1.0};
    } else {
        if (!PlaneOfPoints(points, 3, &rotation, 1))
            return 0;
        RotatePointsToPlane(points, 3, rotation, 1, 0.0);
    }
    const PointRecord s = points[0], e = points[1], p = points[2];
    points[1] = s;
    points[2] = e;
    points[3] = p;
    const double chord = Distance2D(s, e);
    if (!(radius > 0.0) || chord / 2.0 > radius)
        return 0;
    const double mx = (s.x + e.x) / 2.0, my = (s.y + e.y) / 2.0;
    const double half = chord / (2.0 * radius);
    const double h = radius * std::cos(std::asin(half < 1.0 ? half : 1.0));
    PointRecord centre{0.0, 0.0, s.z, 1.0};
    TangentPointParallel(s.x, s.y, e.x, e.y, mx, my, p.x, p.y, h, &centre.x, &centre.y);
    points[0] = centre;
    RotatePointsFromPlane(points, 4, rotation, 1, 0.0);
    *count = 4;
    return PlaceArcEndOnCircle(points, 4) ? 1 : 0;
}
