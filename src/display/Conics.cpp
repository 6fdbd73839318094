// Circles, arcs (type 16) and conics (types 2, 5, 7) turned into polylines and drawn.
#include "display/Conics.h"

#include "display/Polyline3D.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "geometry/Kernel.h"
#include "geometry/Polygon.h"

#include <cmath>
#include <utility>

namespace {

// Exact comparison that ignores w: points differing only in the last bit count as different.
bool SameXYZ(const PointRecord& a, const PointRecord& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// A NaN sum fails the test and gives 0, so callers only need to check for a radius that is not
// positive.
double Length2D(double dx, double dy)
{
    const double sq = dx * dx + dy * dy;
    return sq > 0.0 ? std::sqrt(sq) : 0.0;
}

// The plane point of a full circle stored without one: 10 pixels off the start point in the
// view, back on the view's cursor plane.
PointRecord PlanePointFromView(CTarvView& view, const PointRecord& centre, const PointRecord& start)
{
    // The offset must leave the line from centre to start, or the three points would fix no plane.
    // With centre (100, 50) and start (100, 80) at equal depth, moving down the column stays on
    // that line, so x moves and the result is (110, 80).
    double c[3], s[3];
    view.WorldToView(centre, c);
    view.WorldToView(start, s);
    double v[2] = {s[0], s[1]};
    // Same pixel column, compared without converting far points to int.
    if (std::trunc(c[0]) != std::trunc(s[0]) || c[2] != s[2])
        v[1] += 10.0;
    else
        v[0] += 10.0;
    PointRecord out = start;
    view.ViewXYToWorld(v, out);
    out.w = 1.0;
    return out;
}

// Without any view: a point that puts the circle in the plane of constant z through the
// centre when the radius allows it, else in a plane containing the x axis direction.
PointRecord PlanePointWithoutView(const PointRecord& centre, const PointRecord& start)
{
    // The product of the radius with the z axis is perpendicular to both, so adding it to the
    // centre keeps the centre's z. A radius along z, such as (0, 0, 5), makes that product vanish;
    // the product with the x axis then gives a vector of length 5 along y.
    const double r[3] = {start.x - centre.x, start.y - centre.y, start.z - centre.z};
    double axis[3] = {0.0, 0.0, 1.0};
    double v[3];
    CrossProduct(r, axis, v);
    if (std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]) < 1e-12) {
        axis[0] = 1.0;
        axis[2] = 0.0;
        CrossProduct(r, axis, v);
    }
    return PointRecord{centre.x + v[0], centre.y + v[1], centre.z + v[2], 1.0};
}

// Steps 1 to 4 of the type-16 drawing; false when nothing is drawn.
bool ArcPolyline(std::vector<PointRecord>& pts, int steps, CTarvView* planeView)
{
    // The points are centre, start, end and plane point. A start on the centre has no radius, so
    // nothing is drawn.
    if (pts.size() < 2 || SameXYZ(pts[0], pts[1]))
        return false;
    // An end equal to the start stands for the full circle.
    if (pts.size() == 2)
        pts.push_back(pts[1]);
    // A distinct end point also serves as the plane point. For a full circle one has to be made
    // up, from the active view first, then the caller's view, then without a view.
    if (pts.size() < 4) {
        PointRecord planePoint;
        if (!SameXYZ(pts[1], pts[2])) {
            planePoint = pts[2];
        } else {
            CTarvView* view = CTarvDoc::GetActiveView();
            if (view == nullptr)
                view = planeView;
            planePoint = view != nullptr ? PlanePointFromView(*view, pts[0], pts[1])
                                         : PlanePointWithoutView(pts[0], pts[1]);
        }
        pts.resize(3);
        pts.push_back(planePoint);
    }
    PlaneRotation rotation;
    if (PlaneOfPoints(pts.data(), 4, &rotation, 1) != 0) {
        // The plane point has done its work in the rotation; the arc itself needs only the first
        // three.
        pts.resize(3);
        ArcPointsFromDefinition(pts, rotation, steps);
    } else {
        // Collinear: the chord from the end point to the start point.
        pts[0] = pts[2];
        pts.resize(2);
    }
    return true;
}

} // namespace

// Builds the curve in a frame with the main axis on x, then turns, shifts and rotates it into
// world space. Without a positive radius and step count, out keeps its old contents. The result is
// swapped in only at the end.
void GenerateArcPoints(double radius, int direction, double ratio, double startAngle,
                       double endAngle, double centerX, double centerY, double z, double axisCos,
                       double axisSin, const PlaneRotation& rotation, std::vector<PointRecord>& out,
                       int stepsPerHalfTurn)
{
    if (!(radius > 0.0) || stepsPerHalfTurn <= 0)
        return;
    const double step = kPi / stepsPerHalfTurn;
    const bool full = startAngle == endAngle;
    std::vector<PointRecord> pts;
    pts.reserve(size_t(2 * stepsPerHalfTurn + 2));
    auto emit = [&](double phi) {
        pts.push_back(PointRecord{radius * std::cos(phi), radius * ratio * std::sin(phi), z, 1.0});
    };
    double end = endAngle;
    // Only one turn is ever added, so the angles must lie within a turn of each other. From 270 to
    // 90 degrees the end becomes 450, a sweep of 180; equal angles give a whole turn.
    if (direction == 0) {
        if (!(end > startAngle))
            end += kTwoPi;
        for (double phi = startAngle; phi < end; phi += step)
            emit(phi);
    } else {
        if (!(end < startAngle))
            end -= kTwoPi;
        for (double phi = startAngle; phi > end; phi -= step)
            emit(phi);
    }
    // The end is emitted exactly, whatever the step. If the last stepped point lies within 0.01 of
    // it, the two are merged so that no sliver segment remains.
    emit(end);
    const size_t n = pts.size();
    if (n >= 2 &&
        Length2D(pts[n - 1].x - pts[n - 2].x, pts[n - 1].y - pts[n - 2].y) < double(0.01f)) {
        pts[n - 2] = pts[n - 1];
        pts.pop_back();
    }
    for (PointRecord& p : pts) {
        const double x = p.x * axisCos - p.y * axisSin + centerX;
        const double y = p.y * axisCos + p.x * axisSin + centerY;
        p.x = x;
        p.y = y;
        p.z = z;
        RotateFromPlane(p, rotation);
    }
    // The cosine and sine one turn later can differ in the last bits, so the first point is copied
    // to close the curve exactly.
    if (full)
        pts.back() = pts.front();
    out.swap(pts);
}

void ArcPointsFromDefinition(std::vector<PointRecord>& points, const PlaneRotation& rotation,
                             int stepsPerHalfTurn)
{
    if (points.size() < 3)
        return;
    // The definition is copied because points is also the output.
    std::vector<PointRecord> def(points.begin(), points.begin() + 3);
    RotatePointsToPlane(def.data(), 3, rotation, 1, 0.0);
    const PointRecord c = def[0];
    // Only the start sets the radius; the end gives just an angle. With centre (0, 0), start (5,
    // 0) and end (0, 8), the arc stops at (0, 5).
    double radius = Length2D(def[1].x - c.x, def[1].y - c.y);
    double start, end;
    AngleOfVector2D(def[1].x - c.x, def[1].y - c.y, &start);
    AngleOfVector2D(def[2].x - c.x, def[2].y - c.y, &end);
    // GenerateArcPoints writes nothing for a zero radius, so the start is nudged off the centre.
    if (!(radius > 0.0)) {
        def[1].x += double(0.01f);
        radius = Length2D(def[1].x - c.x, def[1].y - c.y);
    }
    GenerateArcPoints(radius, 0, 1.0, start, end, c.x, c.y, c.z, 1.0, 0.0, rotation, points,
                      stepsPerHalfTurn);
}

void TessellateArc(std::vector<PointRecord>& points, int stepsPerHalfTurn, CTarvView* planeView)
{
    // Works on a copy, so points stays as it was when there is nothing to draw.
    std::vector<PointRecord> work = points;
    if (ArcPolyline(work, stepsPerHalfTurn, planeView))
        points.swap(work);
}

void DrawArcEntity(DeviceContext& dc, CTarvView& view, const PointRecord* points, int count)
{
    if (points == nullptr || count < 2)
        return;
    std::vector<PointRecord> work(points, points + (count < 4 ? count : 4));
    if (ArcPolyline(work, kArcStepsPerHalfTurn, &view))
        DrawPolyline3D(dc, view, work.data(), int(work.size()));
}

// On true, pts holds either three world points for the arc code (circle set) or the finished
// polyline. On false, pts may already be flattened into the plane, so the caller must discard it.
bool ConicPointsFromDefinition(int type, std::vector<PointRecord>& pts, bool* circle)
{
    *circle = false;
    const int count = int(pts.size());
    if (count < 3)
        return false;
    if ((type == 5 || type == 7) && count < 7 && SameXYZ(pts[1], pts[2]))
        return false;
    if (count == 4) {
        // The 6-point form; the unused slot repeats the axis end so that only the stored
        // points decide the plane.
        pts.resize(6);
        pts[4] = pts[3];
        pts[5] = pts[3];
    }
    const int n = int(pts.size());
    PlaneRotation rotation;
    if (PlaneOfPoints(pts.data(), n, &rotation, 1) == 0)
        return false;
    RotatePointsToPlane(pts.data(), n, rotation, 1, 0.0);
    const PointRecord c = pts[0];

    // With fewer than six points, pts[1] doubles as the axis end and must not sit on the centre.
    if (n < 6 && pts[1].x == c.x && pts[1].y == c.y)
        pts[1].x += double(0.01f);
    const PointRecord& axisEnd = n < 6 ? pts[1] : pts[5];
    const double ax = axisEnd.x - c.x;
    const double ay = axisEnd.y - c.y;
    double a = Length2D(ax, ay);
    if (!(a > 0.0))
        a = double(1e-10f);
    const double cs = ax / a;
    const double sn = ay / a;
    auto along = [&](const PointRecord& p) { return sn * (p.y - c.y) + cs * (p.x - c.x); };
    auto across = [&](const PointRecord& p) { return cs * (p.y - c.y) - sn * (p.x - c.x); };
    const double along1 = along(pts[1]), across1 = across(pts[1]);
    const double along2 = along(pts[2]), across2 = across(pts[2]);

    double ratio = 1.0;
    if (n >= 7) {
        ratio = Length2D(pts[6].x - c.x, pts[6].y - c.y) / a;
    } else {
        // The signs may differ between the branches; only the square of al and the magnitudes of
        // al and ac are used below.
        auto frame = [&](const PointRecord& p, double* al, double* ac) {
            if (std::fabs(ax) >= 0.0001 && std::fabs(ay) >= 0.0001) {
                *al = along(p);
                *ac = across(p);
            } else if (std::fabs(ay) < 0.0001) {
                *al = p.x - c.x;
                *ac = p.y - c.y;
            } else {
                *al = p.y - c.y;
                *ac = p.x - c.x;
            }
        };
        double al, ac;
        frame(pts[2], &al, &ac);
        // A point on the axis says nothing about the other axis, so pts[1] is tried instead. With
        // three points pts[1] is the axis end itself and cannot help.
        if (std::fabs(ac) < 1e-5) {
            if (count < 4)
                return false;
            frame(pts[1], &al, &ac);
        }
        // Snapping al to a keeps rounding from tripping the limit below; the ratio then stays 1.
        if (std::fabs(across2) < 0.005 && std::fabs(std::fabs(al) / a - 1.0) < 0.005)
            al = a;
        const double a2 = a * a;
        const double k = a2 == 0.0 ? 1.0 : al * al / a2;
        if (k > double(1.00001f))
            return false;
        // Solves the ellipse equation for the axis ratio. With a = 5 and a point at (3, 2), the
        // root is 4 and the ratio 2 / 4 = 0.5. The strict comparison also avoids dividing by zero.
        if (al * al < a2)
            ratio = std::fabs(ac) / std::sqrt(a2 - al * al);
    }

    // The arc code runs only towards increasing angles, so type 5, which runs the other way, swaps
    // its ends. Type 2 repeats the start to ask for a full circle.
    if (std::fabs(ratio - 1.0) < 0.0001) {
        if (type == 2)
            pts[2] = pts[1];
        else if (type == 5)
            std::swap(pts[1], pts[2]);
        pts.resize(3);
        for (PointRecord& p : pts) {
            p.z = c.z;
            RotateFromPlane(p, rotation);
        }
        *circle = true;
        return true;
    }
    if (!(ratio > 0.0))
        return false;
    const int direction = type == 5 ? 1 : 0;
    double start = 0.0;
    // Dividing by the ratio gives the curve parameter rather than the true angle. For (3, 2) with
    // a = 5 and ratio 0.5, the vector is (3, 4), and GenerateArcPoints gets back 5 * 0.6 = 3 and
    // 2.5 * 0.8 = 2.
    if (n >= 6)
        AngleOfVector2D(along1, across1 / ratio, &start);
    // Type 2 keeps end equal to start, which GenerateArcPoints takes as a whole turn.
    double end = start;
    if (type != 2)
        AngleOfVector2D(along2, across2 / ratio, &end);
    std::vector<PointRecord> out;
    GenerateArcPoints(a, direction, ratio, start, end, c.x, c.y, c.z, cs, sn, rotation, out,
                      kArcStepsPerHalfTurn);
    if (out.empty())
        return false;
    pts.swap(out);
    return true;
}

void DrawEllipseEntity(DeviceContext& dc, CTarvView& view, int type, const PointRecord* points,
                       int count)
{
    if (points == nullptr || count < 2)
        return;
    // Two points can only be centre and start, which the arc code draws as a circle.
    if (count == 2) {
        DrawArcEntity(dc, view, points, count);
        return;
    }
    std::vector<PointRecord> work(points, points + count);
    bool circle = false;
    if (!ConicPointsFromDefinition(type, work, &circle))
        return;
    if (circle)
        DrawArcEntity(dc, view, work.data(), int(work.size()));
    else
        DrawPolyline3D(dc, view, work.data(), int(work.size()));
}
