// CTarvCmdExec: Trim1 and Trim2, the split of a polyline and the line/arc and arc/arc crossings.
#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "commands/Snaps.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "geometry/Kernel.h"
#include "geometry/Polygon.h"
#include "modelling/CTarvCmdExec.h"

namespace {

// Cuts lines and arcs back, or extends them, to where two picked entities cross. OnTrim picks
// both, checks that they share a plane, finds the crossing in plane coordinates and turns it back
// to world coordinates. A picked polyline segment is then split off as its own two-point entity,
// and one end of it, or of the arc, moves to the crossing. Replaced polylines are only flagged
// until the end, so entity indexes hold throughout, and a refused split cuts the store back to its
// earlier counts.
constexpr uint8_t kConsumed = 0x81;

double Distance3D(const PointRecord& a, const PointRecord& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The comparison is exact, without a tolerance, so a circle counts as full only when its start and
// end hold identical coordinates.
bool SamePoint(const PointRecord& a, const PointRecord& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The angular distance the trim rule compares: the shorter way round.
double AngularDistance(double from, double to)
{
    double d;
    AngleDifference(from, to, &d);
    // A difference of 1.5 pi counts as 0.5 pi.
    return d < kPi ? d : kTwoPi - d;
}

// The two candidates in the order of their summed distances to the reference points.
void OrderByReferences(double c[2][2], double& x0, double& y0, double& x1, double& y1)
{
    auto sum = [&](const double* p) {
        return std::hypot(p[0] - x0, p[1] - y0) + std::hypot(p[0] - x1, p[1] - y1);
    };
    // The four arguments still hold the reference points here, so both sums must be taken before
    // they are overwritten. With references (0,0) and (2,0), candidate (1,0) sums to 2 and (5,0)
    // to 8, so (1,0) comes first; a tie keeps c[0] first.
    const int first = sum(c[1]) < sum(c[0]) ? 1 : 0;
    x0 = c[first][0];
    y0 = c[first][1];
    x1 = c[1 - first][0];
    y1 = c[1 - first][1];
}

// An arc keeps its centre, start and end in points 0, 1 and 2; equal start and end make it a full
// circle.
bool IsFullCircle(const CTarvDoc& doc, int32_t entity)
{
    if (doc.GetEntityType(entity) != 16 || doc.GetEntityPointCount(entity) < 3)
        return false;
    PointRecord def[3];
    doc.GetEntityPoints(entity, 0, 3, def);
    return SamePoint(def[1], def[2]);
}

// Before the pick all three points hold the picked position; afterwards p[1] and p[2] serve as the
// ends of the segment found.
struct TrimPick {
    PointRecord p[3];
    int32_t entity = -1;
    int16_t segment = 0;
};

} // namespace

// Gives the rotation into the arc's plane and the height z of its centre there, which a crossing
// found in 2D needs to get back to world coordinates. Other types and arcs with fewer than four
// points give 0.
int CTarvCmdExec::ArcPlaneOf(const CTarvDoc& doc, int32_t arc, PlaneRotation& rotation, double& z)
{
    if (arc < 0 || arc >= doc.GetEntityCount() || doc.GetEntityType(arc) != 16 ||
        doc.GetEntityPointCount(arc) < 4)
        return 0;
    PointRecord def[4];
    if (doc.GetEntityPoints(arc, 0, 4, def) == 0)
        return 0;
    if (!PlaneOfPoints(def, 4, &rotation, 1))
        return 0;
    RotateToPlane(def[0], rotation);
    z = def[0].z;
    return 1;
}

// On entry x0, y0 and x1, y1 are two reference points in the arc's plane; on success they become
// the two crossings, the one nearer to both references first. On 0 they are unchanged. The arc
// counts as its whole circle, so a crossing may lie outside its drawn part.
int CTarvCmdExec::IntersectLineArc(const PointRecord& a, const PointRecord& b, int32_t arc,
                                   double& x0, double& y0, double& x1, double& y1)
{
    PlaneRotation rot;
    double z = 0.0;
    if (!ArcPlaneOf(m_doc, arc, rot, z))
        return 0;
    PointRecord def[2];
    m_doc.GetEntityPoints(arc, 0, 2, def);
    PointRecord ra = a, rb = b, centre = def[0], start = def[1];
    RotateToPlane(ra, rot);
    RotateToPlane(rb, rot);
    RotateToPlane(centre, rot);
    RotateToPlane(start, rot);
    // A line at right angles to the arc's plane shrinks to one point there, and the division by
    // its length below would fail.
    if (ra.x == rb.x && ra.y == rb.y)
        return 0;
    const double r = std::hypot(start.x - centre.x, start.y - centre.y);
    double fx, fy;
    FootOnSegment2D(ra.x, ra.y, rb.x, rb.y, centre.x, centre.y, &fx, &fy);
    const double h = std::hypot(fx - centre.x, fy - centre.y);
    if (h > r)
        return 0;
    const double len = std::hypot(rb.x - ra.x, rb.y - ra.y);
    const double ux = (rb.x - ra.x) / len, uy = (rb.y - ra.y) / len;
    // Half the chord: a radius of 5 and a distance of 3 give 4, so the crossings lie 4 to either
    // side of the foot. A tangent gives 0 and two equal crossings.
    const double half = std::sqrt(std::max(r * r - h * h, 0.0));
    double c[2][2] = {{fx + half * ux, fy + half * uy}, {fx - half * ux, fy - half * uy}};
    OrderByReferences(c, x0, y0, x1, y1);
    return 1;
}

// Works in the plane of arc a and uses the reference points as IntersectLineArc does. Arc b needs
// just its centre and start, since they give its circle.
int CTarvCmdExec::IntersectArcs(int32_t a, int32_t b, double& x0, double& y0, double& x1,
                                double& y1)
{
    PlaneRotation rot;
    double z = 0.0;
    if (!ArcPlaneOf(m_doc, a, rot, z) || b < 0 || b >= m_doc.GetEntityCount() ||
        m_doc.GetEntityType(b) != 16 || m_doc.GetEntityPointCount(b) < 2)
        return 0;
    PointRecord pa[2], pb[2];
    m_doc.GetEntityPoints(a, 0, 2, pa);
    m_doc.GetEntityPoints(b, 0, 2, pb);
    for (PointRecord* p : {&pa[0], &pa[1], &pb[0], &pb[1]})
        RotateToPlane(*p, rot);
    const double dx = pb[0].x - pa[0].x, dy = pb[0].y - pa[0].y;
    const double d = std::hypot(dx, dy);
    const double ra = std::hypot(pa[1].x - pa[0].x, pa[1].y - pa[0].y);
    const double rb = std::hypot(pb[1].x - pb[0].x, pb[1].y - pb[0].y);
    // Apart, nested or concentric circles have no crossing.
    if (d == 0.0 || ra == 0.0 || ra + rb < d || d < std::fabs(ra - rb))
        return 0;
    // Distance from the first centre to the common chord: radii of 5 with centres 6 apart give
    // along = 36 / 12 = 3 and across = 4. The test for d == 0 above keeps this division valid.
    const double along = (d * d - rb * rb + ra * ra) / (2.0 * d);
    const double across = std::sqrt(std::max(ra * ra - along * along, 0.0));
    const double ux = dx / d, uy = dy / d;
    const double mx = pa[0].x + along * ux, my = pa[0].y + along * uy;
    double c[2][2] = {{mx - across * uy, my + across * ux}, {mx + across * uy, my - across * ux}};
    OrderByReferences(c, x0, y0, x1, y1);
    return 1;
}

// The piece is appended as a type 1 entity, so callers find it at the last index.
int CTarvCmdExec::AddPiece(const EntityRecord& from, const PointRecord* points, int n)
{
    if (!m_doc.AddEntityWithPoints(1, points, n, std::string()))
        return 0;
    const int32_t piece = m_doc.GetEntityCount() - 1;
    EntityRecord r;
    m_doc.GetEntity(piece, r);
    // The fields are copied one by one because the piece must keep its own point count, which a
    // copy of the whole record would overwrite.
    r.color = from.color;
    r.lineWidth = from.lineWidth;
    r.attribute2 = from.attribute2;
    r.group = from.group;
    r.solid = from.solid;
    r.arrowStyle = from.arrowStyle;
    r.layer = from.layer;
    r.material = from.material;
    r.smooth = from.smooth;
    m_doc.PutEntity(piece, r);
    return 1;
}

// Makes the given segment an entity of its own and redirects entity to it. A line with fewer than
// three points needs no split and returns 1 unchanged.
int CTarvCmdExec::SplitLine(int32_t& entity, int segment)
{
    if (entity < 0 || entity >= m_doc.GetEntityCount() || m_doc.GetEntityType(entity) != 1)
        return 0;
    EntityRecord r;
    std::vector<PointRecord> p;
    m_doc.GetEntityWithPoints(entity, r, p);
    const int n = r.pointCount;
    if (n < 3)
        return 1;
    // Segment i runs from point i to point i + 1, so n points have segments 0 to n - 2.
    if (segment < 0 || segment > n - 2 || int(p.size()) < n)
        return 0;
    const int32_t entitiesBefore = m_doc.GetEntityCount();
    const int32_t pointsBefore = m_doc.GetPointCount();
    const int a = segment;
    bool ok = true;
    // With five points, segment 0 leaves points 1 to 4, segment 3 leaves points 0 to 3, and
    // segment 1 leaves points 0 to 1 and 2 to 4.
    if (a == 0) {
        ok = AddPiece(r, &p[1], n - 1);
    } else if (a == n - 2) {
        ok = AddPiece(r, &p[0], n - 1);
    } else {
        ok = AddPiece(r, &p[0], a + 1) && AddPiece(r, &p[size_t(a) + 1], n - a - 1);
    }
    // The picked segment goes in last, because its index is read from the entity count below.
    ok = ok && AddPiece(r, &p[size_t(a)], 2);
    if (!ok) {
        // The pieces go again and the polyline stays as it was.
        m_doc.SetEntityCount(entitiesBefore);
        m_doc.SetPointCount(pointsBefore);
        return 0;
    }
    // The polyline is flagged, not removed, so that indexes held by OnTrim stay valid and a later
    // refusal can bring it back.
    m_doc.SetEntityFlags(entity, uint8_t(m_doc.GetEntityFlags(entity) | kConsumed));
    entity = m_doc.GetEntityCount() - 1;
    return 1;
}

// The entity comes by value, so a caller may pass the same variable as entity and as the result a.
int CTarvCmdExec::SplitLineTwice(int32_t entity, int segmentA, int segmentB, int32_t& a, int32_t& b)
{
    EntityRecord r;
    std::vector<PointRecord> p;
    m_doc.GetEntityWithPoints(entity, r, p);
    const int n = r.pointCount;
    if (n < 3 || int(p.size()) < n)
        return 0;
    const int32_t entitiesBefore = m_doc.GetEntityCount();
    const int32_t pointsBefore = m_doc.GetPointCount();
    const int lo = std::min(segmentA, segmentB), hi = std::max(segmentA, segmentB);
    // The untouched runs: before lo, between the two and after hi.
    bool ok = true;
    // With six points and segments 1 and 3 the runs are points 0 to 1, 2 to 3 and 4 to 5.
    // Neighbouring segments share a point and leave no run between them.
    if (lo > 0)
        ok = ok && AddPiece(r, &p[0], lo + 1);
    if (hi - lo > 1)
        ok = ok && AddPiece(r, &p[size_t(lo) + 1], hi - lo);
    if (hi < n - 2)
        ok = ok && AddPiece(r, &p[size_t(hi) + 1], n - hi - 1);
    // The two segments are added in the order of the picks, not of lo and hi, so a belongs to the
    // first pick and b to the second.
    ok = ok && AddPiece(r, &p[size_t(segmentA)], 2);
    ok = ok && AddPiece(r, &p[size_t(segmentB)], 2);
    if (!ok) {
        m_doc.SetEntityCount(entitiesBefore);
        m_doc.SetPointCount(pointsBefore);
        return 0;
    }
    m_doc.SetEntityFlags(entity, uint8_t(m_doc.GetEntityFlags(entity) | kConsumed));
    a = m_doc.GetEntityCount() - 2;
    b = m_doc.GetEntityCount() - 1;
    return 1;
}

void CTarvCmdExec::TrimLineAt(int32_t entity, const PointRecord& cut, const PointRecord& pick)
{
    PointRecord s[2];
    if (m_doc.GetEntityPointCount(entity) < 2 || m_doc.GetEntityPoints(entity, 0, 2, s) == 0)
        return;
    int moving;
    // With Trim1Type set the end nearer the cut moves: on a line from 0 to 10 cut at 8, the end at
    // 10. Otherwise the picked side stays: a pick at 9 moves the start to 8, while a pick at 5
    // moves the end.
    if (GetTarvApp().Trim1Type) {
        moving = Distance3D(s[0], cut) < Distance3D(s[1], cut) ? 0 : 1;
    } else {
        moving = Distance3D(s[0], pick) > Distance3D(s[0], cut) ? 0 : 1;
    }
    // Only the coordinates change; the point's fourth value stays as stored.
    s[moving].x = cut.x;
    s[moving].y = cut.y;
    s[moving].z = cut.z;
    m_doc.PutPoints(m_doc.GetEntityFirstPoint(entity), 2, s);
    // The stored box has to follow the moved end.
    m_doc.StoreEntityBox(entity, 1);
}

void CTarvCmdExec::TrimArcAt(int32_t entity, const PointRecord& cut, const PointRecord& pick)
{
    PlaneRotation rot;
    double z = 0.0;
    if (!ArcPlaneOf(m_doc, entity, rot, z))
        return;
    PointRecord def[4];
    m_doc.GetEntityPoints(entity, 0, 4, def);
    PointRecord c = def[0], s = def[1], e = def[2], i = cut, p = pick;
    // Angles are measured on copies turned into the arc's plane; def stays in world coordinates,
    // as it is written back to the store.
    for (PointRecord* q : {&c, &s, &e, &i, &p})
        RotateToPlane(*q, rot);
    auto angle = [&](const PointRecord& q) {
        double a;
        AngleOfVector2D(q.x - c.x, q.y - c.y, &a);
        return a;
    };
    const double as = angle(s), ae = angle(e), ai = angle(i), ap = angle(p);
    int moving;
    // The same choice as for lines, made with angles from the centre. Without Trim1Type, a start
    // at 0, a cut at 90 and a pick at 30 degrees move the end; a pick at 120 moves the start.
    if (GetTarvApp().Trim1Type)
        moving = AngularDistance(ai, ae) >= AngularDistance(as, ai) ? 1 : 2;
    else
        moving = AngularDistance(as, ap) < AngularDistance(as, ai) ? 2 : 1;
    def[moving].x = cut.x;
    def[moving].y = cut.y;
    def[moving].z = cut.z;
    m_doc.PutPoints(m_doc.GetEntityFirstPoint(entity), 4, def);
    m_doc.StoreEntityBox(entity, 1);
}

// Command 10156 trims both picked entities to their crossing; other ids trim the first and use the
// second merely as the boundary.
int CTarvCmdExec::OnTrim(uint16_t id, const PointRecord* points, int count)
{
    if (count < 2)
        return 0;
    CTarvView* view = ActiveViewOf(m_doc);
    TrimPick picks[2];
    for (int k = 0; k < 2; ++k) {
        TrimPick& t = picks[k];
        t.p[0] = t.p[1] = t.p[2] = points[k];
        int16_t code = 0;
        if (!PickNearestSegment(view, m_doc, t.p, t.entity, t.segment, code,
                                kPickSegmentEnds | kPickLines | kPickCircles, 0.0, nullptr, -1) ||
            t.entity < 0)
            return 0;
    }
    const bool corner = id == 10156;
    int32_t ea = picks[0].entity, eb = picks[1].entity;
    // A full circle has no free end to move, but it can still be the boundary of a single trim.
    if (IsFullCircle(m_doc, ea) || (corner && IsFullCircle(m_doc, eb)))
        return 0;
    // Undo copies are taken before anything is changed, so a failed save can simply return.
    for (int32_t e : {ea, eb}) {
        if (!m_doc.SaveEntityForUndo(e))
            return 0;
        m_doc.SetEntityUndoLevel(e, 1);
    }

    // The work plane of the two segments (an arc stands by its box).
    const bool arcA = m_doc.GetEntityType(ea) == 16, arcB = m_doc.GetEntityType(eb) == 16;
    PointRecord rep[4];
    for (int k = 0; k < 2; ++k) {
        const int32_t e = picks[k].entity;
        if (m_doc.GetEntityType(e) == 16) {
            m_doc.GetEntityBox(e, rep[2 * k], rep[2 * k + 1]);
        } else {
            rep[2 * k] = picks[k].p[1];
            rep[2 * k + 1] = picks[k].p[2];
        }
    }
    PlaneRotation plane;
    PointRecord local[5];
    std::copy(rep, rep + 4, local);
    // Failing to find a plane stops two lines only; with an arc, the crossing is worked out in the
    // arc's own plane.
    if (!PlaneOfPoints(local, 4, &plane, 1) && !arcA && !arcB)
        return 0;
    RotatePointsToPlane(local, 4, plane, 1, 0.0);
    // All four points must lie within 0.001 of the first one's height, or the entities count as
    // not coplanar.
    for (int k = 1; k < 4; ++k)
        if (std::fabs(local[k].z - local[0].z) > 0.001)
            return 0;

    // The crossing, in world coordinates.
    PointRecord cut{};
    if (!arcA && !arcB) {
        double x, y;
        if (IntersectSegments2D(local[0].x, local[0].y, local[1].x, local[1].y, local[2].x,
                                local[2].y, local[3].x, local[3].y, &x, &y, 0) == -1)
            return 0;
        // Nearly parallel lines meet far away; a crossing more than 10000 units from the first
        // segment's start is refused.
        if (std::hypot(x - local[0].x, y - local[0].y) > 10000.0)
            return 0;
        cut = {x, y, local[0].z, 1.0};
        RotateFromPlane(cut, plane);
    } else {
        const int32_t arc = arcA ? ea : eb;
        PlaneRotation arcPlane;
        double z = 0.0;
        if (!ArcPlaneOf(m_doc, arc, arcPlane, z))
            return 0;
        // The picks, turned into the arc's plane, go in as the reference points, so of two
        // crossings the one nearer to both picks comes back in x0, y0. The other is dropped.
        PointRecord r0 = points[0], r1 = points[1];
        RotateToPlane(r0, arcPlane);
        RotateToPlane(r1, arcPlane);
        double x0 = r0.x, y0 = r0.y, x1 = r1.x, y1 = r1.y;
        int found;
        if (arcA && arcB) {
            found = IntersectArcs(ea, eb, x0, y0, x1, y1);
        } else {
            const TrimPick& line = arcA ? picks[1] : picks[0];
            found = IntersectLineArc(line.p[1], line.p[2], arc, x0, y0, x1, y1);
        }
        if (!found)
            return 0;
        cut = {x0, y0, z, 1.0};
        RotateFromPlane(cut, arcPlane);
    }

    // Split first, so that a refused piece leaves every entity as it was.
    const int32_t entitiesBefore = m_doc.GetEntityCount();
    const int32_t pointsBefore = m_doc.GetPointCount();
    // The flags are kept because the first split may already have marked its polyline when the
    // second one is refused.
    const uint8_t stateA = m_doc.GetEntityFlags(ea), stateB = m_doc.GetEntityFlags(eb);
    DrawOrEraseEntity(m_doc, ea, 1, 1, 0);
    if (corner && eb != ea)
        DrawOrEraseEntity(m_doc, eb, 1, 1, 0);
    // The splits redirect ea and eb to the new pieces, so the original indexes are kept for
    // restoring and redrawing.
    const int32_t originalA = ea, originalB = eb;
    auto refuse = [&] {
        // Cutting the counts back drops the appended pieces, and the saved flags lift the consumed
        // mark from the originals.
        m_doc.SetEntityCount(entitiesBefore);
        m_doc.SetPointCount(pointsBefore);
        m_doc.SetEntityFlags(originalB, stateB);
        m_doc.SetEntityFlags(originalA, stateA);
        DrawOrEraseEntity(m_doc, ea, 0, 1, 0);
        if (corner && eb != ea)
            DrawOrEraseEntity(m_doc, eb, 0, 1, 0);
        return 0;
    };
    // Splitting one after the other would take the second segment from the whole polyline again
    // and leave overlapping pieces.
    if (corner && ea == eb && !arcA && m_doc.GetEntityPointCount(ea) >= 3) {
        // Two segments of one polyline: one split makes both their own entities.
        if (!SplitLineTwice(ea, picks[0].segment, picks[1].segment, ea, eb))
            return refuse();
    } else {
        if (!arcA && !SplitLine(ea, picks[0].segment))
            return refuse();
        if (corner && !arcB && !SplitLine(eb, picks[1].segment))
            return refuse();
    }

    if (arcA)
        TrimArcAt(ea, cut, points[0]);
    else
        TrimLineAt(ea, cut, points[0]);
    if (corner) {
        if (arcB)
            TrimArcAt(eb, cut, points[1]);
        else
            TrimLineAt(eb, cut, points[1]);
    }
    // Originals replaced by pieces carry bit 0x80 and are not redrawn; the second entity was
    // erased only for a corner, so it is redrawn only then.
    for (int32_t e : {originalA, originalB})
        if (e < entitiesBefore && !(m_doc.GetEntityFlags(e) & 0x80) && (corner || e == originalA))
            DrawOrEraseEntity(m_doc, e, 0, 1, 0);
    for (int32_t e = entitiesBefore; e < m_doc.GetEntityCount(); ++e)
        DrawOrEraseEntity(m_doc, e, 0, 1, 0);
    // Removal comes last, as the loops above still use indexes into the full list.
    m_doc.RemoveFlaggedEntities(kConsumed, 1);
    return 1;
}
