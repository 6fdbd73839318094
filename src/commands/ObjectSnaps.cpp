// The object snaps: end points, planes, intersections, midpoints and the snap of a snap command.
#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/CommandEngine.h"
#include "commands/Snaps.h"
#include "display/Tessellation.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/MeshCells.h"
#include "geometry/Kernel.h"
#include "geometry/PlaneRotation.h"
#include "geometry/Polygon.h"
#include "modelling/CTarvCmdExec.h"
#include "solids/CTarvSolid.h"

namespace {

// Moves a point onto geometry near it. The snaps defined here return 0 and leave the caller's
// point alone when nothing fits. End-point and plane snaps walk every entity and keep the nearest
// candidate; intersection and midpoint snaps let PickNearestSegment choose segments, then
// calculate in a rotated plane where z is constant and rotate the result back. The two-click snaps
// keep their first segment in file-level variables and tell first click from second by the count
// in the document's snapPickList, so that list must be empty before a new pair starts.
// ApplyObjectSnap maps command numbers to these functions.
constexpr uint16_t kMeshHeader = 32;
constexpr uint8_t kDeleted = 0xFE;
// In drawing units: a computed crossing may lie this far from the segment, or from an arc's plane,
// and still count. A distance of exactly 0.01 passes, since the tests use ">".
constexpr double kOnArcTolerance = 0.01;

// Masks of the intersection picks: lines, curves, arcs, planes and meshes, mesh hits as rows,
// the segment's ends; the first records its pair, the second skips it.
constexpr uint16_t kFirstIntersectPick = 0x310d;
// Differs from the first mask in two bits only: 0x2000 is off and 0x4000 is on.
constexpr uint16_t kSecondIntersectPick = 0x510d;

double Distance3D(const PointRecord& a, const PointRecord& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The first picks of the two-click snaps live as long as the program.
struct FirstPick {
    int32_t entity = -1;
    // Copies of the picked ends, so a line's second click needs no further read of the first
    // entity. An arc is still read through its index.
    PointRecord ends[2]{};
};
FirstPick g_intersectFirst;
FirstPick g_linePlaneFirst;

// An entity's points with room for its box and a closing point, one reused area per thread.
std::vector<PointRecord>& WorkArea()
{
    // Every caller on a thread shares this vector, so the next ReadPoints overwrites the points an
    // earlier one delivered. Don't hold a reference to its elements across such a call.
    static thread_local std::vector<PointRecord> work;
    work.reserve(kMaxEntityPoints + 8);
    return work;
}

// Returns the point count without the two box corners, which are read along and land right behind
// the points. With pointCount 4 the area gets 7 places: points at 0 to 3, box at 4 and 5, and 6
// stays free for a closing point. `r` must already hold this entity's record.
int ReadPoints(const CTarvDoc& doc, int32_t entity, const EntityRecord& r,
               std::vector<PointRecord>& work)
{
    if (r.firstPoint < 0 || r.pointCount == 0)
        return 0;
    work.resize(size_t(r.pointCount) + 3);
    if (doc.GetEntityPoints(entity, 0, r.pointCount + 2, work.data()) == 0)
        return 0;
    return r.pointCount;
}

// How far an arc's plane lies from the point.
double DistanceFromArcPlane(CTarvDoc& doc, int32_t arc, const PointRecord& p)
{
    PlaneRotation rot;
    double z = 0.0;
    if (!CTarvCmdExec::ArcPlaneOf(doc, arc, rot, z))
        return 1e30;
    // After the rotation the arc's plane has one constant z, which makes the distance a plain
    // difference of heights.
    PointRecord q = p;
    RotateToPlane(q, rot);
    return std::fabs(q.z - z);
}

// The crossing of two picked segments (or arcs); hintFirst and hintSecond are the points the
// arc cases take their nearer crossing by.
int IntersectPicks(CTarvDoc& doc, int32_t e1, const PointRecord* s1, int32_t e2,
                   const PointRecord* s2, const PointRecord& hintFirst,
                   const PointRecord& hintSecond, PointRecord& out)
{
    // The range test comes first because a pick can leave the entity at -1; such a pick is treated
    // as a straight segment.
    const bool arc1 = e1 >= 0 && e1 < doc.GetEntityCount() && doc.GetEntityType(e1) == 16;
    const bool arc2 = e2 >= 0 && e2 < doc.GetEntityCount() && doc.GetEntityType(e2) == 16;
    if (!arc1 && !arc2)
        return IntersectLines3D(doc, s1[0], s1[1], s2[0], s2[1], out);
    // In the mixed cases the hint is the one belonging to the arc's pick, whichever of the two
    // picks that was.
    if (!arc1)
        return SnapLineArcIntersection(doc, s1[0], s1[1], e2, hintSecond, out);
    if (!arc2)
        return SnapLineArcIntersection(doc, s2[0], s2[1], e1, hintFirst, out);
    // Two arcs use hintFirst alone, so a caller wanting the crossing near the second click must
    // pass that point as hintFirst too.
    return SnapArcArcIntersection(doc, e1, e2, hintFirst, out);
}

struct Pick {
    // All three start as the clicked point. After a successful run p[0] is the point found, and
    // p[1] and p[2] are the segment's ends if the mask asks for them.
    PointRecord p[3];
    int32_t entity = -1;
    int16_t segment = 0;
    int16_t code = 0;

    explicit Pick(const PointRecord& at) : p{at, at, at} {}
    int Run(CTarvView& view, CTarvDoc& doc, uint16_t mask)
    {
        return PickNearestSegment(&view, doc, p, entity, segment, code, mask, 0.0, nullptr, -1);
    }
};

} // namespace

// A full search without a distance limit: the nearest vertex wins however far away it is. With
// enteredPoints set, the points of the current command level compete as well.
int SnapToEndPoint(CTarvView& view, PointRecord& point, bool enteredPoints)
{
    CTarvDoc* doc = view.GetDocument();
    if (doc == nullptr)
        return 0;
    uint16_t id = 0;
    PointRecord level[kLevelPointRoom + 1];
    int levelCount = 0;
    char text[256] = {};
    CopyCommandLevel(*doc, id, level, levelCount, text);
    const int32_t count = doc->GetEntityCount();
    // An empty drawing is not enough to give up, because the command level may already hold points
    // to snap to.
    if (count == 0 && levelCount == 0)
        return 0;

    // In this mode only the view's x and y are compared. A vertex far behind the clicked point but
    // on the same view position has distance 0 and beats one that is nearer in space.
    const bool inView = GetTarvApp().PickInViewPlane != 0;
    double q[3] = {point.x, point.y, point.z};
    if (inView)
        view.WorldToView(point, q);
    double best = 1e30;
    bool found = false;
    PointRecord nearest = point;
    auto offer = [&](const PointRecord& v) {
        double d;
        if (inView) {
            double pv[3];
            view.WorldToView(v, pv);
            d = std::hypot(pv[0] - q[0], pv[1] - q[1]);
        } else {
            d = Distance3D(v, point);
        }
        // Strictly less, so of several vertices at the same distance the first one offered stays.
        if (d < best) {
            best = d;
            nearest = v;
            found = true;
        }
    };

    std::vector<PointRecord>& work = WorkArea();
    EntityRecord r;
    for (int32_t i = 0; i < count; ++i) {
        doc->GetEntity(i, r);
        if (r.type == kMeshHeader || r.state == kDeleted)
            continue;
        if (!(doc->GetLayerFlags(r.layer) & kLayerVisible))
            continue;
        if (ReadPoints(*doc, i, r, work) == 0)
            continue;
        int n = r.pointCount;
        // Not every stored point is a corner to snap to. For type 16 the first three are the
        // centre and the two arc ends, as SnapMidpoint uses them. Types 18, 19 and 24 drop their
        // last two points: 10 stored points offer 8, and a single one offers none instead of a
        // negative count.
        if (r.type == 2 || r.type == 5 || r.type == 7 || r.type == 16)
            n = std::min(n, 3);
        else if (r.type == 18 || r.type == 19 || r.type == 24)
            n = std::max(n - 2, 0);
        for (int j = 0; j < n; ++j)
            offer(work[size_t(j)]);
    }
    // The second bound keeps the index inside `level`, which has kLevelPointRoom + 1 places.
    for (int j = 0; enteredPoints && j < levelCount && j <= kLevelPointRoom; ++j)
        offer(level[j]);
    if (!found)
        return 0;
    // Only the coordinates are taken over; the fourth member of the caller's record keeps its
    // value.
    point.x = nearest.x;
    point.y = nearest.y;
    point.z = nearest.z;
    return 1;
}

// `best` is both limit and result: negative means no limit yet, and it only changes when this
// polygon is nearer. Calling it for one face after another therefore leaves the overall minimum.
// With q 3 above the plane, a foot inside the face gives 3; a foot outside, 4 away from the
// nearest edge, gives sqrt(16 + 9) = 5.
int NearestPointOnPlanePolygon(const PointRecord& q, PointRecord& out, const PointRecord* polygon,
                               int n, double& best)
{
    // Fewer than three points span no plane, and the upper bound keeps the copy below within
    // `local`.
    if (n < 3 || n > kMaxEntityPoints + 8)
        return 0;
    PlaneRotation rot;
    if (!PlaneOfPoints(polygon, n, &rot, 1))
        return 0;
    PointRecord local[kMaxEntityPoints + 9];
    std::copy(polygon, polygon + n, local);
    RotatePointsToPlane(local, n, rot, 1, 0.0);
    PointRecord rq = q;
    RotateToPlane(rq, rot);
    const double planeZ = local[0].z;
    // The height over the plane is the least distance any point of the face can have, so a face
    // whose height already reaches `best` is dropped before the edges are walked.
    const double h = std::fabs(rq.z - planeZ);
    if (best >= 0.0 && h >= best)
        return 0;
    if (PointInPolygon2D(local, n, rq.x, rq.y) >= 0) {
        best = h;
        out = {rq.x, rq.y, planeZ, 1.0};
        RotateFromPlane(out, rot);
        return 1;
    }
    bool improved = false;
    PointRecord nearest{};
    auto offer = [&](double x, double y) {
        const double d = std::sqrt((rq.x - x) * (rq.x - x) + (rq.y - y) * (rq.y - y) + h * h);
        if (best < 0.0 || d < best) {
            best = d;
            nearest = {x, y, planeZ, 1.0};
            improved = true;
        }
    };
    // Each edge offers the foot of the perpendicular, or its end corner where there is no foot on
    // it. The modulo closes the outline: with n = 4 the last edge runs from corner 3 back to
    // corner 0.
    offer(local[0].x, local[0].y);
    for (int j = 1; j <= n; ++j) {
        const PointRecord& a = local[j - 1];
        const PointRecord& b = local[j % n];
        double fx, fy;
        if (FootOnSegment2D(a.x, a.y, b.x, b.y, rq.x, rq.y, &fx, &fy) != 0)
            offer(fx, fy);
        else
            offer(b.x, b.y);
    }
    if (!improved)
        return 0;
    RotateFromPlane(nearest, rot);
    out = nearest;
    return 1;
}

// Resets both outputs first, so after a failure entity and distance are both -1. `distance` then
// carries the running minimum through all faces and mesh cells.
int SnapToPlane(CTarvView* view, CTarvDoc& doc, PointRecord& point, int32_t& entity,
                double& distance, uint16_t flags)
{
    (void)view; // planes are searched in world coordinates
    entity = -1;
    distance = -1.0;
    const PointRecord q = point;
    PointRecord found = point;
    std::vector<PointRecord>& work = WorkArea();
    EntityRecord r;
    const int32_t count = doc.GetEntityCount();
    for (int32_t i = 0; i < count; ++i) {
        doc.GetEntity(i, r);
        if ((r.type != 31 && r.type != kMeshHeader) || r.state == kDeleted)
            continue;
        if ((flags & kPickSkipUndoFlagged) && (r.state & 0x08))
            continue;
        if ((flags & kPickMarkedOnly) && !(r.state & 1))
            continue;
        if (!(doc.GetLayerFlags(r.layer) & kLayerVisible))
            continue;
        if (r.type == 31) {
            const int n = ReadPoints(doc, i, r, work);
            if (n < 3)
                continue;
            if (distance >= 0.0) {
                // No point of the face lies nearer than its box.
                const PointRecord& lo = work[size_t(n)];
                const PointRecord& hi = work[size_t(n) + 1];
                // Each term is 0 while q lies between the box sides. For a box from x = 10 to 20
                // and q.x = 4, dx is 6; with a face already found at distance 5 this one can't
                // win.
                const double dx = std::max({lo.x - q.x, 0.0, q.x - hi.x});
                const double dy = std::max({lo.y - q.y, 0.0, q.y - hi.y});
                const double dz = std::max({lo.z - q.z, 0.0, q.z - hi.z});
                if (std::sqrt(dx * dx + dy * dy + dz * dz) >= distance)
                    continue;
            }
            if (NearestPointOnPlanePolygon(q, found, work.data(), n, distance))
                entity = i;
            continue;
        }
        // Each cell is tested as a polygon of its own, but the entity reported is the mesh header,
        // not the cell.
        ForEachMeshCell(doc, i, r.pointCount, [&](int32_t, int, PointRecord* cell, int cn) {
            if (cn >= 3 && NearestPointOnPlanePolygon(q, found, cell, cn, distance))
                entity = i;
        });
    }
    if (entity < 0)
        return 0;
    point.x = found.x;
    point.y = found.y;
    point.z = found.z;
    return 1;
}

// Only tells which face or mesh is nearest: the search moves a copy, and the caller's point stays
// put.
int SnapToPlane(CTarvDoc& doc, const PointRecord& point, int32_t& entity)
{
    PointRecord p = point;
    double distance = -1.0;
    return SnapToPlane(ActiveViewOf(doc), doc, p, entity, distance, 0);
}

int IntersectLines3D(CTarvDoc& doc, const PointRecord& a1, const PointRecord& b1,
                     const PointRecord& a2, const PointRecord& b2, PointRecord& out)
{
    (void)doc;
    // All four ends are rotated into one common plane, which reduces the task to a crossing in x
    // and y. Ends without a common plane give 0.
    PointRecord pts[4] = {a1, b1, a2, b2};
    PlaneRotation rot;
    if (!PlaneOfPoints(pts, 4, &rot, 1))
        return 0;
    RotatePointsToPlane(pts, 4, rot, 1, 0.0);
    double x, y;
    if (IntersectSegments2D(pts[0].x, pts[0].y, pts[1].x, pts[1].y, pts[2].x, pts[2].y, pts[3].x,
                            pts[3].y, &x, &y, 0) == -1)
        return 0;
    // Measured from the first segment's start; a crossing further out than 10000 units, as almost
    // parallel lines can have, counts as none.
    if (std::hypot(x - pts[0].x, y - pts[0].y) > 10000.0)
        return 0;
    PointRecord p{x, y, pts[0].z, 1.0};
    RotateFromPlane(p, rot);
    out.x = p.x;
    out.y = p.y;
    out.z = p.z;
    return 1;
}

// The segment's ends are taken in world coordinates, the crossing is found in the arc's plane
// and lies in it: a tilted arc is cut by the line's projection onto its plane.
int SnapLineArcIntersection(CTarvDoc& doc, const PointRecord& a, const PointRecord& b, int32_t arc,
                            const PointRecord& hint, PointRecord& out)
{
    if (arc < 0 || arc >= doc.GetEntityCount() || doc.GetEntityType(arc) != 16)
        return 0;
    PlaneRotation rot;
    double z = 0.0;
    if (!CTarvCmdExec::ArcPlaneOf(doc, arc, rot, z))
        return 0;
    PointRecord h = hint;
    RotateToPlane(h, rot);
    // The hint goes in through both coordinate pairs; afterwards the first pair is the crossing
    // that is used.
    double x0 = h.x, y0 = h.y, x1 = h.x, y1 = h.y;
    CTarvCmdExec exec(doc);
    if (!exec.IntersectLineArc(a, b, arc, x0, y0, x1, y1))
        return 0;
    PointRecord p{x0, y0, z, 1.0};
    RotateFromPlane(p, rot);
    // The crossing was found in the arc's plane, so its distance to the real segment still has to
    // be checked. A segment running parallel to that plane, 3 above it, gives best = 3 and no
    // snap.
    PointRecord ends[2] = {a, b};
    PointRecord nearest[3];
    double best = -1.0;
    NearestPointOnPolyline3D(ends, 2, p, nearest, best, false, nullptr, -1);
    if (best < 0.0 || best > kOnArcTolerance)
        return 0;
    if (DistanceFromArcPlane(doc, arc, p) > kOnArcTolerance)
        return 0;
    out.x = p.x;
    out.y = p.y;
    out.z = p.z;
    return 1;
}

// Calculates in the plane of arc1. Both entities must be arcs: only the index range is tested
// here, the types are checked by IntersectPicks.
int SnapArcArcIntersection(CTarvDoc& doc, int32_t arc1, int32_t arc2, const PointRecord& hint,
                           PointRecord& out)
{
    const int32_t n = doc.GetEntityCount();
    if (arc1 < 0 || arc1 >= n || arc2 < 0 || arc2 >= n)
        return 0;
    PlaneRotation rot;
    double z = 0.0;
    if (!CTarvCmdExec::ArcPlaneOf(doc, arc1, rot, z))
        return 0;
    PointRecord h = hint;
    RotateToPlane(h, rot);
    double x0 = h.x, y0 = h.y, x1 = h.x, y1 = h.y;
    CTarvCmdExec exec(doc);
    if (!exec.IntersectArcs(arc1, arc2, x0, y0, x1, y1))
        return 0;
    PointRecord p{x0, y0, z, 1.0};
    RotateFromPlane(p, rot);
    // The crossing takes its height from arc1, so the test against arc2 is what turns down arcs
    // lying in different planes.
    if (DistanceFromArcPlane(doc, arc1, p) > kOnArcTolerance ||
        DistanceFromArcPlane(doc, arc2, p) > kOnArcTolerance)
        return 0;
    out.x = p.x;
    out.y = p.y;
    out.z = p.z;
    return 1;
}

int SnapIntersectLines(CTarvView& view, PointRecord& point)
{
    CTarvDoc* doc = view.GetDocument();
    if (doc == nullptr)
        return 0;
    // One click serves both picks: the first records its segment in snapPickList, and the second
    // skips it and so finds another segment near the same point.
    Pick first(point);
    if (!first.Run(view, *doc, kFirstIntersectPick))
        return 0;
    Pick second(point);
    const int found = second.Run(view, *doc, kSecondIntersectPick);
    // Cleared before the result is tested, because a leftover entry would make a two-click snap
    // take its next click for the second.
    doc->snapPickList.Clear();
    if (!found)
        return 0;
    PointRecord out = point;
    if (!IntersectPicks(*doc, first.entity, first.p + 1, second.entity, second.p + 1, first.p[0],
                        second.p[0], out))
        return 0;
    point = out;
    return 1;
}

// First click: stores the segment and returns 1 with the point unchanged. Second click: calculates
// the crossing and moves the point.
int SnapIntersectPoints(CTarvView& view, PointRecord& point)
{
    CTarvDoc* doc = view.GetDocument();
    if (doc == nullptr)
        return 0;
    SnapPickList& list = doc->snapPickList;
    if (list.count == 0) {
        Pick first(point);
        if (!first.Run(view, *doc, kFirstIntersectPick))
            return 0;
        g_intersectFirst.entity = first.entity;
        g_intersectFirst.ends[0] = first.p[1];
        g_intersectFirst.ends[1] = first.p[2];
        return 1;
    }
    if (list.count != 1)
        return 0;
    Pick second(point);
    const int found = second.Run(view, *doc, kSecondIntersectPick);
    list.Clear();
    if (!found)
        return 0;
    PointRecord out = point;
    // Both hints are the second pick's point, so among several crossings with an arc the one near
    // the second click is taken, even if the arc was picked first.
    if (!IntersectPicks(*doc, g_intersectFirst.entity, g_intersectFirst.ends, second.entity,
                        second.p + 1, second.p[0], second.p[0], out))
        return 0;
    point = out;
    return 1;
}

int SnapLinePlane(CTarvView& view, PointRecord& point)
{
    CTarvDoc* doc = view.GetDocument();
    if (doc == nullptr)
        return 0;
    SnapPickList& list = doc->snapPickList;
    if (list.count == 0) {
        Pick line(point);
        // kPickRecord puts the line into snapPickList; without it the count would stay 0 and the
        // next click would be taken as a first one again.
        if (!line.Run(view, *doc, kPickRecord | kPickSegmentEnds | kPickLines))
            return 0;
        g_linePlaneFirst.entity = line.entity;
        g_linePlaneFirst.ends[0] = line.p[1];
        g_linePlaneFirst.ends[1] = line.p[2];
        return 1;
    }
    if (list.count != 1)
        return 0;
    Pick plane(point);
    const int found = plane.Run(view, *doc, kPickPlanes);
    list.Clear();
    // The index is tested before GetEntity, since a hit need not name an entity.
    if (!found || plane.entity < 0 || plane.entity >= doc->GetEntityCount())
        return 0;
    EntityRecord r;
    doc->GetEntity(plane.entity, r);
    std::vector<PointRecord>& work = WorkArea();
    const int n = ReadPoints(*doc, plane.entity, r, work);
    if (n < 3)
        return 0;
    PointRecord out = point;
    if (IntersectSegmentPolygon(work.data(), n, g_linePlaneFirst.ends[0], g_linePlaneFirst.ends[1],
                                &out, 1, 1) < 0)
        return 0;
    point.x = out.x;
    point.y = out.y;
    point.z = out.z;
    return 1;
}

// For a straight segment the middle is the mean of its ends. An arc needs its four definition
// points, because its middle lies on the curve and not on the chord.
int SnapMidpoint(CTarvView& view, PointRecord& point)
{
    CTarvDoc* doc = view.GetDocument();
    if (doc == nullptr)
        return 0;
    Pick pick(point);
    if (!pick.Run(view, *doc, kPickSegmentEnds | kPickMeshCells | kPickCircles | kPickLines))
        return 0;
    const bool arc = pick.entity >= 0 && pick.entity < doc->GetEntityCount() &&
                     doc->GetEntityType(pick.entity) == 16 &&
                     doc->GetEntityPointCount(pick.entity) >= 4;
    if (!arc) {
        point.x = (pick.p[1].x + pick.p[2].x) / 2.0;
        point.y = (pick.p[1].y + pick.p[2].y) / 2.0;
        point.z = (pick.p[1].z + pick.p[2].z) / 2.0;
        return 1;
    }
    PointRecord def[4];
    doc->GetEntityPoints(pick.entity, 0, 4, def);
    // Equal start and end mean a full circle, where the middle is the point opposite the start.
    // Centre (10, 0) and start (15, 0) give (5, 0).
    if (def[1].x == def[2].x && def[1].y == def[2].y && def[1].z == def[2].z) {
        point.x = 2.0 * def[0].x - def[1].x;
        point.y = 2.0 * def[0].y - def[1].y;
        point.z = 2.0 * def[0].z - def[1].z;
        return 1;
    }
    PlaneRotation rot;
    PlaneOfPoints(def, 4, &rot, 1);
    RotatePointsToPlane(def, 4, rot, 1, 0.0);
    const double r = std::hypot(def[1].x - def[0].x, def[1].y - def[0].y);
    double a1, a2;
    AngleOfVector2D(def[1].x - def[0].x, def[1].y - def[0].y, &a1);
    AngleOfVector2D(def[2].x - def[0].x, def[2].y - def[0].y, &a2);
    // The arc runs counterclockwise from def[1] to def[2]. If it passes angle zero, the plain mean
    // points to the opposite side: 350 and 10 degrees give 180, and half a turn more gives 360,
    // the true middle.
    double a = (a1 + a2) / 2.0;
    if (a2 <= a1)
        a += kPi;
    PointRecord p{def[0].x + r * std::cos(a), def[0].y + r * std::sin(a), def[0].z, 1.0};
    RotateFromPlane(p, rot);
    point.x = p.x;
    point.y = p.y;
    point.z = p.z;
    return 1;
}

// Returns 1 for a moved point, 0 for no snap or an unknown command, and -1 when a two-click snap
// has accepted its first click and waits for the second.
int ApplyObjectSnap(CTarvView& view, uint16_t snap, PointRecord& point)
{
    CTarvDoc* doc = view.GetDocument();
    if (doc == nullptr)
        return 0;
    // The two-click snaps take their first pick while the pick list is empty.
    auto twoClick = [&](int (*snapFunction)(CTarvView&, PointRecord&)) {
        // Must be read before the call, because the snap itself fills or clears the list.
        const bool first = doc->snapPickList.count == 0;
        const int found = snapFunction(view, point);
        return first && found ? -1 : found;
    };
    // Each snap answers to two command numbers.
    switch (snap) {
    case 10071:
    case 10374:
        return SnapToEndPoint(view, point);
    case 10072:
    case 10375: {
        Pick pick(point);
        if (!pick.Run(view, *doc, 0))
            return 0;
        point = pick.p[0];
        return 1;
    }
    case 10163:
    case 10376:
        return SnapIntersectLines(view, point);
    case 10164:
    case 10377:
        return twoClick(&SnapIntersectPoints);
    case 10207:
    case 10379:
        return SnapMidpoint(view, point);
    case 10221:
    case 10381: {
        int32_t entity = -1;
        double distance = -1.0;
        return SnapToPlane(&view, *doc, point, entity, distance, 0);
    }
    case 10319:
    case 10378:
        return twoClick(&SnapLinePlane);
    case 10315:
    case 10380: {
        CTarvSolid solid(*doc);
        return solid.SnapCentreOfGravity(point);
    }
    default:
        return 0;
    }
}
