// CTarvCmdSave: the tangent circle, perpendiculars, parallels and perpendicular faces built on
// picked lines.
#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/Snaps.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "geometry/Kernel.h"
#include "geometry/PlaneRotation.h"
#include "geometry/Polygon.h"
#include "modelling/CTarvCmdSave.h"
#include "modelling/ExpandedPoints.h"

namespace {

// A pick with the found point and the found segment's ends.
struct LinePick {
    PointRecord p[3];
    int32_t entity = -1;
    int16_t segment = 0;
};

// Success needs both a hit and a valid entity number, so callers can index the document with
// out.entity without a test of their own. The segment ends are requested on top of the caller's
// mask because the constructions read p[1] and p[2].
int PickLine(CTarvView* view, CTarvDoc& doc, const PointRecord& at, uint16_t mask, LinePick& out)
{
    out.p[0] = out.p[1] = out.p[2] = at;
    int16_t code = 0;
    return PickNearestSegment(view, doc, out.p, out.entity, out.segment, code,
                              uint16_t(mask | kPickSegmentEnds), 0.0, nullptr, -1) &&
           out.entity >= 0;
}

// A picked line that must be a line or polyline.
int PickStraightLine(CTarvView* view, CTarvDoc& doc, const PointRecord& at, LinePick& out)
{
    return PickLine(view, doc, at, kPickLines, out) && doc.GetEntityType(out.entity) == 1;
}

// Gives the unit normal to the left when looking from a to b: for (0,0) to (10,0) it is (0,1).
// Exchanging a and b turns it round, so a signed distance along it means something only together
// with the order of the ends.
void LeftNormal(const PointRecord& a, const PointRecord& b, double& nx, double& ny)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    // A segment of no length points along -y.
    const double ux = len > 0.0 ? dx / len : 0.0, uy = len > 0.0 ? dy / len : -1.0;
    nx = -uy;
    ny = ux;
}

// The ends of a segment lengthened by 1000 along its line (in y when it is vertical).
void Lengthen(const PointRecord& a, const PointRecord& b, double out[4])
{
    // The 1000 is counted in x here and y follows the slope, so (0,0) to (10,10) becomes
    // (-1000,-1000) to (1010,1010). dir moves both ends outwards whichever way the segment runs.
    // Equal x values need the other branch because the slope would divide by zero.
    if (a.x != b.x) {
        const double m = (b.y - a.y) / (b.x - a.x);
        const double dir = b.x > a.x ? 1.0 : -1.0;
        out[0] = a.x - dir * 1000.0;
        out[1] = a.y - dir * 1000.0 * m;
        out[2] = b.x + dir * 1000.0;
        out[3] = b.y + dir * 1000.0 * m;
    } else {
        const double dir = b.y >= a.y ? 1.0 : -1.0;
        out[0] = a.x;
        out[1] = a.y - dir * 1000.0;
        out[2] = b.x;
        out[3] = b.y + dir * 1000.0;
    }
}

// The corner of the offsets of q0 q1 and q1 q2 at q3's signed distance from q0 q1, in the
// plane; o0 and o2 receive the offsets of q0 and q2.
PointRecord CornerStep(const PointRecord& q0, const PointRecord& q1, const PointRecord& q2,
                       const PointRecord& q3, PointRecord& o0, PointRecord& o2)
{
    double n1x, n1y;
    LeftNormal(q0, q1, n1x, n1y);
    // The sign of d says on which side q3 lies. With q0 (0,0), q1 (10,0), q2 (10,10) and q3 (5,2),
    // d is 2, the first offset runs from (0,2) to (10,2), the second from (8,0) to (8,10), and the
    // corner is (8,2).
    const double d = (q3.x - q0.x) * n1x + (q3.y - q0.y) * n1y;
    o0 = {q0.x + d * n1x, q0.y + d * n1y, q3.z, 1.0};
    const PointRecord o1{q1.x + d * n1x, q1.y + d * n1y, q3.z, 1.0};
    // A caller without a third point passes q1 again as q2. There is no second segment to cut with
    // then, so the plain offset of q1 serves both as the corner and as o2.
    if (q2.x == q1.x && q2.y == q1.y) {
        o2 = o1;
        return o1;
    }
    double n2x, n2y;
    LeftNormal(q1, q2, n2x, n2y);
    const PointRecord o1b{q1.x + d * n2x, q1.y + d * n2y, q3.z, 1.0};
    o2 = {q2.x + d * n2x, q2.y + d * n2y, q3.z, 1.0};
    // On the outer side of a bend the two offsets stop short of each other, so they are lengthened
    // before they are cut. If they still give no crossing, the offset of q1 stands in, which is
    // exact for two segments in one straight line.
    double s1[4], s2[4];
    Lengthen(o0, o1, s1);
    Lengthen(o1b, o2, s2);
    double x, y;
    if (IntersectSegments2D(s1[0], s1[1], s1[2], s1[3], s2[0], s2[1], s2[2], s2[3], &x, &y, 0) ==
        -1)
        return o1;
    return {x, y, q3.z, 1.0};
}

// One corner step in the plane of q0 q1 q2 (or the rotation used last when they span none);
// the results come back in world coordinates.
PointRecord CornerInPlane(const PointRecord& q0, const PointRecord& q1, const PointRecord& q2,
                          const PointRecord& q3, bool ownPlane, PlaneRotation& rot, PointRecord& o0,
                          PointRecord& o2)
{
    PointRecord q[4] = {q0, q1, q2, q3};
    if (ownPlane) {
        // PlaneOfPoints writes into a local, so a failed attempt leaves rot as the previous corner
        // set it. Straight stretches of a polyline in space depend on this to stay in the plane of
        // their neighbours.
        PlaneRotation next;
        if (PlaneOfPoints(q, 3, &next, 1))
            rot = next;
    }
    RotatePointsToPlane(q, 4, rot, 1, 0.0);
    // q3 comes in world coordinates and its distance is measured anew in this frame. If the plane
    // normal flips from one corner to the next, d and the left normal change sign together and the
    // offset stays on the same side.
    PointRecord corner = CornerStep(q[0], q[1], q[2], q[3], o0, o2);
    RotateFromPlane(corner, rot);
    RotateFromPlane(o0, rot);
    RotateFromPlane(o2, rot);
    return corner;
}

} // namespace

// Finds the circle of CircTangentRadius that touches both picked lines, in the corner the two
// picks point at. On success points holds a full circle definition, so it needs room for four
// records, and count becomes 4; on failure both are left as they were.
int CTarvCmdSave::ComputeTangentCircle(PointRecord* points, int& count)
{
    if (count < 2)
        return 0;
    CTarvDoc& doc = *m_document;
    const double radius = GetTarvApp().CircTangentRadius;
    LinePick l1, l2;
    if (!PickStraightLine(m_view, doc, points[0], l1) ||
        !PickStraightLine(m_view, doc, points[1], l2))
        return 0;
    // The picks follow the four line ends so that they are rotated along with them, while the
    // plane is taken from the first four records only.
    PointRecord q[6] = {l1.p[1], l1.p[2], l2.p[1], l2.p[2], points[0], points[1]};
    PlaneRotation rot;
    if (!PlaneOfPoints(q, 4, &rot, 1))
        return 0;
    RotatePointsToPlane(q, 6, rot, 1, 0.0);
    const double zs[4] = {q[0].z, q[1].z, q[2].z, q[3].z};
    PointRecord a1 = q[0], b1 = q[1], a2 = q[2], b2 = q[3];
    const PointRecord& p0 = q[4];
    const PointRecord& p1 = q[5];
    double ix, iy;
    if (IntersectSegments2D(a1.x, a1.y, b1.x, b1.y, a2.x, a2.y, b2.x, b2.y, &ix, &iy, 0) == -1)
        return 0;
    // Each ray runs from the crossing to the side its pick lies on.
    auto side = [&](PointRecord& a, PointRecord& b, const PointRecord& pick) {
        // If the crossing is nearer to b than the pick is, the pick lies beyond the crossing and
        // the ray has to run towards a. With a (0,0), b (10,0), crossing (6,0) and pick (2,0), 4
        // is less than 8, so b becomes (0,0). This must happen before a is moved to the crossing.
        if (std::hypot(ix - b.x, iy - b.y) < std::hypot(pick.x - b.x, pick.y - b.y))
            b = a;
        a.x = ix;
        a.y = iy;
    };
    side(a1, b1, p0);
    side(a2, b2, p1);
    double ang1, ang2, diff;
    AngleOfVector2D(b1.x - ix, b1.y - iy, &ang1);
    AngleOfVector2D(b2.x - ix, b2.y - iy, &ang2);
    AngleDifference(ang1, ang2, &diff);
    // The circle belongs in the smaller angle between the rays. For angles of 0 and 270 degrees
    // with a difference of 270, the swap gives a start of 270 and a difference of 90, so the
    // bisector below is 315 degrees. The ray ends swap too, to stay paired with their angles.
    if (diff > kPi) {
        diff = kTwoPi - diff;
        std::swap(ang1, ang2);
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    // The centre lies on the bisector at radius / sin(half the angle) from the crossing: for a
    // right angle and radius 5 that is about 7.07. Rays that coincide give a sine of zero and no
    // circle.
    const double half = std::sin(diff / 2.0);
    if (half == 0.0)
        return 0;
    const double beta = ang1 + diff / 2.0;
    const double cx = ix + std::cos(beta) * radius / half;
    const double cy = iy + std::sin(beta) * radius / half;
    double tx, ty;
    FootOnSegment2D(a1.x, a1.y, b1.x, b1.y, cx, cy, &tx, &ty);
    // The order is centre, start, end and plane point. Start and end are the same tangent point,
    // which makes it a full circle, and the crossing serves as the plane point because it lies off
    // the line from the centre to the tangent point.
    points[0] = {cx, cy, zs[0], 1.0};
    points[1] = {tx, ty, zs[1], 1.0};
    points[2] = {tx, ty, zs[2], 1.0};
    points[3] = {ix, iy, zs[3], 1.0};
    for (int k = 0; k < 4; ++k)
        RotateFromPlane(points[k], rot);
    count = 4;
    return 1;
}

// Expects the free point in points[0] and the pick on the line in points[1]. Only points[1] is
// replaced, by the foot of the perpendicular, so the pair can be added directly as a line.
int CTarvCmdSave::ComputePerpendicularToLine(PointRecord* points, int count)
{
    if (count < 2)
        return 0;
    LinePick line;
    if (!PickStraightLine(m_view, *m_document, points[1], line))
        return 0;
    PointRecord q[3] = {line.p[1], line.p[2], points[0]};
    PlaneRotation rot;
    PlaneOfPoints(q, 3, &rot, 1); // its rotation serves even without a plane
    RotatePointsToPlane(q, 3, rot, 1, 0.0);
    double fx, fy;
    FootOnSegment2D(q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y, &fx, &fy);
    PointRecord foot{fx, fy, q[0].z, 1.0};
    RotateFromPlane(foot, rot);
    points[1] = foot;
    return 1;
}

// Here the line is picked with points[0], and points[1] shows where the perpendicular should go.
// Both points are replaced, and the length comes from Perp2Length rather than from the distance to
// points[1].
int CTarvCmdSave::ComputePerpendicularFromLine(PointRecord* points, int count)
{
    if (count < 2)
        return 0;
    LinePick line;
    if (!PickStraightLine(m_view, *m_document, points[0], line))
        return 0;
    // The first three records define the plane, and the last two are the user's points rotated
    // into it. Both results below take the z of the line's end, which puts them at the line's
    // level in that frame.
    PointRecord q[5] = {line.p[1], line.p[2], points[1], points[0], points[1]};
    PlaneRotation rot;
    PlaneOfPoints(q, 3, &rot, 1);
    RotatePointsToPlane(q, 5, rot, 1, 0.0);
    const PointRecord& a = q[0];
    const PointRecord& b = q[1];
    const PointRecord& p0 = q[3];
    const PointRecord& p1 = q[4];
    double ex, ey;
    TangentPointParallel(a.x, a.y, b.x, b.y, p0.x, p0.y, p1.x, p1.y, GetTarvApp().Perp2Length, &ex,
                         &ey);
    points[0] = {p0.x, p0.y, a.z, 1.0};
    points[1] = {ex, ey, a.z, 1.0};
    RotateFromPlane(points[0], rot);
    RotateFromPlane(points[1], rot);
    return 1;
}

// points[0] chooses the entity and points[1] the place along it. The result is a closed square
// outline of five records, so the array must have room for five even though only two are read.
int CTarvCmdSave::ComputePerpendicularPlane(PointRecord* points, int& count)
{
    if (count < 2)
        return 0;
    CTarvDoc& doc = *m_document;
    LinePick first;
    if (!PickLine(m_view, doc, points[0], kPickLines | kPickCurves | kPickCircles, first))
        return 0;
    // The nearest point of that entity to the second point, and its segment.
    std::vector<PointRecord> shape;
    if (ExpandEntityPoints(doc, first.entity, shape, nullptr) == 0)
        return 0;
    PointRecord near[3] = {points[1], points[1], points[1]};
    double best = -1.0;
    int segment;
    // With PickInViewPlane the nearest point is judged in view coordinates, so the query is
    // converted first and the found point and segment ends are converted back. Everything after
    // the branches relies on near being in world coordinates.
    if (m_view && GetTarvApp().PickInViewPlane) {
        double v[3];
        m_view->WorldToView(points[1], v);
        const PointRecord q{v[0], v[1], v[2], 1.0};
        segment = NearestPointOnPolylineView(*m_view, shape.data(), int(shape.size()), q, near,
                                             best, true, nullptr, first.entity);
        for (PointRecord& p : near) {
            const double pv[3] = {p.x, p.y, p.z};
            m_view->ViewToWorld(pv, p);
        }
    } else {
        segment = NearestPointOnPolyline3D(shape.data(), int(shape.size()), points[1], near, best,
                                           true, nullptr, first.entity);
    }
    if (segment < 0)
        return 0;
    PlaneRotation rot;
    PlaneRotationFromSegment(near[1], near[2], &rot);
    PointRecord f = near[0];
    RotateToPlane(f, rot);
    // The square is centred on the found point. A VPlaneWidth of 10 gives h = 5 and corners from
    // (-5,5) round to (-5,-5), with the first repeated to close the outline.
    const double h = GetTarvApp().VPlaneWidth / 2.0;
    const double corners[5][2] = {{-h, h}, {h, h}, {h, -h}, {-h, -h}, {-h, h}};
    for (int k = 0; k < 5; ++k) {
        points[k] = {f.x + corners[k][0], f.y + corners[k][1], f.z, 1.0};
        RotateFromPlane(points[k], rot);
    }
    count = 5;
    return 1;
}

// Replaces points, count and type with a parallel of the picked entity through points[1]. Type 16
// gets a concentric copy made from its definition points; other types are expanded and offset
// corner by corner, outwards from the picked segment.
int CTarvCmdSave::ComputeParallel(std::vector<PointRecord>& points, int& count, uint16_t& type)
{
    if (count < 2 || int(points.size()) < count)
        return 0;
    CTarvDoc& doc = *m_document;
    LinePick pick;
    if (!PickLine(m_view, doc, points[0], kPickLines | kPickCurves | kPickCircles, pick))
        return 0;
    const PointRecord through = points[1];
    EntityRecord r;
    doc.GetEntity(pick.entity, r);
    type = r.type;

    if (r.type == 16) {
        std::vector<PointRecord> w;
        ExpandEntityPoints(doc, pick.entity, w, nullptr);
        PlaneRotation rot;
        if (w.size() < 2)
            return 0;
        PlaneOfPoints(w.data(), int(w.size()), &rot, 1);
        std::vector<PointRecord> def;
        doc.GetEntityWithPoints(pick.entity, r, def);
        const int n = std::min<int>(r.pointCount, int(def.size()));
        if (n < 2)
            return 0;
        RotatePointsToPlane(def.data(), n, rot, 1, 0.0);
        PointRecord t = through;
        RotateToPlane(t, rot);
        // The centre takes the height of the through point in the rotated frame, so a point off
        // the circle's plane gives a copy in a parallel plane.
        const PointRecord c{def[0].x, def[0].y, t.z, 1.0};
        const double radius = std::hypot(t.x - c.x, t.y - c.y);
        points.assign(size_t(n), c);
        for (int i = 1; i < n; ++i) {
            // Each definition point moves along its own ray from the centre to the new radius,
            // which keeps the angles of an arc: (3,4) about (0,0) with radius 10 becomes (6,8). A
            // point on the centre has no ray and keeps the centre assigned above.
            const double dx = def[size_t(i)].x - c.x, dy = def[size_t(i)].y - c.y;
            const double len = std::hypot(dx, dy);
            if (len > 0.0)
                points[size_t(i)] = {c.x + radius * dx / len, c.y + radius * dy / len, c.z, 1.0};
        }
        for (PointRecord& p : points)
            RotateFromPlane(p, rot);
        count = n;
        return 1;
    }

    std::vector<PointRecord> w;
    ExpandEntityPoints(doc, pick.entity, w, nullptr);
    if (r.type == 11 || r.type == 12)
        type = 4;
    if (w.size() < 2)
        return 0;
    const PointRecord& first = w.front();
    const PointRecord& last = w.back();
    // A closed outline repeats its first point. Leaving the repeat out of n keeps the loops from
    // meeting a segment of no length, and the closing step puts it back.
    const bool closed = first.x == last.x && first.y == last.y && first.z == last.z;
    const int n = closed ? int(w.size()) - 1 : int(w.size());
    if (n < 2)
        return 0;
    const int s = std::clamp<int>(pick.segment, 0, n - 2);
    std::vector<PointRecord> out(size_t(n) + 1);
    PlaneRotation rot;
    // A line of two points spans no plane, so the xy plane is the starting rotation until a corner
    // supplies its own.
    const PointRecord xy[3] = {{0, 0, 0, 1}, {10, 0, 0, 1}, {10, 10, 0, 1}};
    PlaneOfPoints(xy, 3, &rot, 1);
    PointRecord o0, o2;

    // Normally the last step is the corner at n - 2, whose o2 also gives the final point. If the
    // last segment was picked there is no corner ahead, and one step without a third point is
    // still needed to offset its two ends.
    const int limit = s >= n - 2 ? n - 1 : n - 2;
    for (int i = s; i < limit; ++i) {
        const bool three = i + 2 < n;
        const PointRecord& q2 = three ? w[size_t(i) + 2] : w[size_t(i) + 1];
        // The through point sets the distance only for the picked segment. After that the corner
        // just found lies on the next segment's offset and hands the distance on.
        const PointRecord q3 = i == s ? through : out[size_t(i)];
        out[size_t(i) + 1] =
            CornerInPlane(w[size_t(i)], w[size_t(i) + 1], q2, q3, three, rot, o0, o2);
        if (i == n - 3)
            out[size_t(n) - 1] = o2;
        if (i == s)
            out[size_t(s)] = o0;
    }
    // Walks back to the start with the segments reversed. With n = 4 and s = 1 the forward loop
    // fills 1 to 3, then this one replaces the provisional out[1] by the true corner and sets
    // out[0].
    for (int i = s; i >= 1; --i) {
        const PointRecord q3 = i == s ? through : out[size_t(i) + 1];
        out[size_t(i)] =
            CornerInPlane(w[size_t(i) + 1], w[size_t(i)], w[size_t(i) - 1], q3, true, rot, o0, o2);
        if (i == n - 2)
            out[size_t(n) - 1] = o0;
        if (i == 1)
            out[0] = o2;
    }
    if (closed && n >= 3) {
        // The loops treated both ends as open. The corner at w[0] has to come first, since the one
        // at the last point takes its distance from it; for a square of side 10 offset inwards by
        // 2 they become (2,2) and (2,8).
        out[size_t(n)] = CornerInPlane(w[1], w[0], w[size_t(n) - 1], out[1], true, rot, o0, o2);
        out[0] = out[size_t(n)];
        out[size_t(n) - 1] =
            CornerInPlane(w[0], w[size_t(n) - 1], w[size_t(n) - 2], out[0], true, rot, o0, o2);
        count = n + 1;
    } else {
        count = n;
    }
    out.resize(size_t(count));
    points = std::move(out);
    return 1;
}

int CTarvCmdSave::BuildTangentCircle(uint16_t id, PointRecord* points, int count)
{
    (void)id;
    if (!ComputeTangentCircle(points, count))
        return 0;
    Add(16, points, count);
    return 1;
}

int CTarvCmdSave::BuildPerpendicular(uint16_t id, PointRecord* points, int count)
{
    // Both variants leave the finished line in the first two records, whatever the count was.
    const int ok = id == 10204 ? ComputePerpendicularFromLine(points, count)
                               : ComputePerpendicularToLine(points, count);
    if (!ok)
        return 0;
    Add(1, points, 2);
    return 1;
}

int CTarvCmdSave::BuildPerpendicularPlane(uint16_t id, PointRecord* points, int count)
{
    (void)id;
    if (!ComputePerpendicularPlane(points, count))
        return 0;
    Add(31, points, count);
    return 1;
}

int CTarvCmdSave::BuildParallel(uint16_t id, PointRecord* points, int count)
{
    (void)id;
    if (count < 2)
        return 0;
    // Works on a vector because an offset polyline can have far more points than the caller's
    // array was filled with. count and type are both rewritten before Add reads them.
    std::vector<PointRecord> work(points, points + count);
    uint16_t type = 1;
    if (!ComputeParallel(work, count, type))
        return 0;
    Add(type, work.data(), count);
    return 1;
}
