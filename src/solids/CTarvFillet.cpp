// The fillet worker: chamfers and fillets of two lines or of a plane's corner.
#include "solids/CTarvFillet.h"

#include <cmath>
#include <string>

#include "commands/Feedback.h"
#include "commands/Snaps.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "geometry/Polygon.h"

namespace {

// Rounds or cuts the corner of two straight segments, or of one plane outline, by turning the
// picked points into their common plane, solving the corner there in two dimensions and turning
// the new points back. RunFilletCommand makes one worker per command; ChamferOrFillet picks,
// checks and solves, and hands pairs with an arc to ChamferOrFilletArcs. PlaneOfPoints has to set
// m_plane before points are turned either way, and m_attributes has to be set before
// AddFromPoints. New entities are appended first and the old ones removed last, so a failed
// addition can be cut off the end again.
constexpr uint8_t kRemove = 129;
// One step covers 10 degrees, so a quarter turn is drawn with 9 steps and 10 points.
constexpr int kStepsPerHalfTurn = 18;

struct V2 {
    double x, y;
};
V2 operator+(V2 a, V2 b)
{
    return {a.x + b.x, a.y + b.y};
}
V2 operator-(V2 a, V2 b)
{
    return {a.x - b.x, a.y - b.y};
}
V2 operator*(V2 a, double s)
{
    return {a.x * s, a.y * s};
}
double Dot(V2 a, V2 b)
{
    return a.x * b.x + a.y * b.y;
}
double Len(V2 a)
{
    return std::hypot(a.x, a.y);
}

// The corner between two directions leaving K0: tangent points, centre and arc points of the
// fillet of radius r (chamfer: the two tangent points). False when there is no corner.
bool CornerFillet(V2 k0, V2 u1, V2 u2, double r, bool chamfer, std::vector<V2>& out, double& t)
{
    // Rounding can push the dot product of two unit vectors just past 1, where acos would give
    // NaN.
    const double c = std::clamp(Dot(u1, u2), -1.0, 1.0);
    const double theta = std::acos(c);
    // At an angle near 0 the tangent distance grows without bound; near half a turn u1 + u2
    // vanishes and the bisector below would be divided by zero.
    if (theta < 1e-6 || M_PI - theta < 1e-6)
        return false;
    // Distance from the corner to both tangent points. With r = 5 a right angle gives t = 5, a 60
    // degree corner 8.66; a chamfer uses the same distance, so its size equals the cut-off length
    // only at a right angle.
    t = r / std::tan(theta / 2);
    const V2 t1 = k0 + u1 * t, t2 = k0 + u2 * t;
    out.clear();
    if (chamfer) {
        out = {t1, t2};
        return true;
    }
    // The centre lies on the bisector, r / sin(theta / 2) from the corner: 7.07 for r = 5 at a
    // right angle.
    V2 b = u1 + u2;
    b = b * (1.0 / Len(b));
    const V2 centre = k0 + b * (r / std::sin(theta / 2));
    const double a1 = std::atan2(t1.y - centre.y, t1.x - centre.x);
    // Brought into half a turn either way so that the arc takes the short way round: from 170 to
    // -170 degrees the raw difference is -340, which becomes 20.
    double sweep = std::atan2(t2.y - centre.y, t2.x - centre.x) - a1;
    while (sweep > M_PI)
        sweep -= 2 * M_PI;
    while (sweep < -M_PI)
        sweep += 2 * M_PI;
    // The 1e-9 keeps a quotient of 9.0000000001 from being rounded up to 10 steps; at least one
    // step avoids dividing by zero below.
    const int steps =
        std::max(1, int(std::ceil(std::fabs(sweep) / (M_PI / kStepsPerHalfTurn) - 1e-9)));
    for (int i = 0; i <= steps; ++i) {
        const double a = a1 + sweep * i / steps;
        out.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    // The ends take the tangent points themselves, not their cosine and sine values, so they match
    // the trimmed segments exactly.
    out.front() = t1;
    out.back() = t2;
    return true;
}

} // namespace

CTarvFillet::CTarvFillet(CTarvDoc& doc) : m_doc(doc), m_view(CTarvDoc::GetActiveView())
{
    m_attributes.color = GetTarvApp().CurrentColor;
    m_attributes.layer = doc.GetCurrentLayer();
    m_attributes.smooth = 1;
}

// The left normal is (-dy, dx) / l: (0, 0) to (10, 0) with r = 2 becomes (0, 2) to (10, 2), and a
// negative r moves it to the right. A segment of no length has no normal and stays where it is.
void CTarvFillet::OffsetSegment(double x1, double y1, double x2, double y2, double r, double out[4])
{
    const double dx = x2 - x1, dy = y2 - y1, l = std::hypot(dx, dy);
    const double nx = l > 0 ? -dy / l : 0.0, ny = l > 0 ? dx / l : 0.0;
    out[0] = x1 + r * nx, out[1] = y1 + r * ny, out[2] = x2 + r * nx, out[3] = y2 + r * ny;
}

int CTarvFillet::SplitPolylineAt(int32_t entity, int b)
{
    if (entity < 0 || entity >= m_doc.GetEntityCount())
        return 0;
    EntityRecord r;
    std::vector<PointRecord> pts;
    m_doc.GetEntityWithPoints(entity, r, pts);
    const int n = int(pts.size());
    // The limits on b leave both pieces at least two points. With n = 5 and b = 3 they hold points
    // 0 to 2 and 2 to 4, sharing point 2.
    if ((r.type != 1 && r.type != 4) || b < 2 || b > n - 1)
        return 0;
    // The first piece shrinks in place; its box moves behind its last point.
    std::vector<PointRecord> run(size_t(n) + 2);
    // Reads the n points and the two box records behind them before anything shrinks, because the
    // moved box overwrites points that the restore below needs.
    if (m_doc.GetEntityPoints(entity, 0, n + 2, run.data()) != n + 2)
        return 0;
    m_doc.SetEntityPointCount(entity, b);
    m_doc.StoreEntityBox(entity, 1);
    const std::vector<PointRecord> rest(pts.begin() + (b - 1), pts.end());
    if (!m_doc.InsertEntityAfter(entity, r, rest.data(), int(rest.size()))) {
        // The refusal stays recorded; the first piece gets its points and box back.
        const StoreErrorFlags flags = m_doc.GetStoreErrorFlags();
        m_doc.SetStoreErrorFlags(0);
        m_doc.SetEntityPointCount(entity, n);
        m_doc.PutPoints(r.firstPoint, n + 2, run.data());
        m_doc.SetStoreErrorFlags(flags);
        return 0;
    }
    return r.type == 1 ? 1 : 3;
}

int CTarvFillet::AddFromPoints(uint16_t type, const std::vector<PointRecord>& pts)
{
    if (!m_doc.AddEntityWithPoints(type, pts.data(), int(pts.size()), std::string()))
        return 0;
    // An added entity is the last one. Its record is read back and only the attributes are
    // replaced, so its type and its link to its points stay as stored.
    const int32_t e = m_doc.GetEntityCount() - 1;
    EntityRecord r;
    m_doc.GetEntity(e, r);
    r.color = m_attributes.color;
    r.layer = m_attributes.layer;
    r.solid = m_attributes.solid;
    r.material = m_attributes.material;
    r.smooth = m_attributes.smooth;
    r.group = m_attributes.group;
    r.lineWidth = m_attributes.lineWidth;
    return m_doc.PutEntity(e, r);
}

int CTarvFillet::ChamferOrFillet(uint16_t id, const PointRecord* picks, int count, double size)
{
    // Written as !(size > 0.0) so that NaN is refused along with zero and negative sizes.
    if (picks == nullptr || count < 2 || !(size > 0.0))
        return 0;
    auto pick = [&](const PointRecord& p, int32_t& e, int& segEnd) {
        PointRecord pts[3] = {p, p, p};
        int16_t seg = 0, code = 0;
        e = -1;
        if (!PickNearestSegment(m_view, m_doc, pts, e, seg, code, kPickLines | kPickCircles | kPickPlanes, 0.0,
                                nullptr, -1) ||
            e < 0 || e >= m_doc.GetEntityCount())
            return false;
        // From here on a segment is named by the index of its end point: segment d runs from point
        // d-1 to point d.
        segEnd = seg + 1;
        return true;
    };
    int32_t e = -1, l = -1;
    int d = 0, m = 0;
    if (!pick(picks[0], e, d) || !pick(picks[1], l, m))
        return 0;
    EntityRecord re, rl;
    std::vector<PointRecord> pe, pl;
    m_doc.GetEntityWithPoints(e, re, pe);
    m_doc.GetEntityWithPoints(l, rl, pl);
    if ((re.type == 16 || rl.type == 16) && (re.type == 1 || re.type == 16) &&
        (rl.type == 1 || rl.type == 16))
        return ChamferOrFilletArcs(id, picks, e, d, l, m, size);
    const bool plane = re.type == 31;
    // A plane needs both picks on its own outline; a line needs another line, which may be the
    // same polyline.
    if ((re.type != 1 && !plane) || (plane ? l != e : rl.type != 1))
        return 0;
    const int ne = int(pe.size()), nl = int(pl.size());
    d = std::min(d, ne - 1);
    m = std::min(m, nl - 1);
    // Two segments of one polyline meet at their shared point.
    const bool onePolyline = e == l && !plane;
    // The segments are put in drawing order, so d and m may no longer match the order of the
    // picks; the branch for one polyline does not use the picks again.
    if (onePolyline && m < d)
        std::swap(d, m);
    // Two picks on one segment make no corner, and within one polyline only neighbouring segments
    // are accepted.
    if (d < 1 || m < 1 || (e == l && d == m) || (onePolyline && m != d + 1))
        return 0;
    m_attributes = re;

    // The two segments and the picks in their common plane.
    const PointRecord four[4] = {pe[size_t(d - 1)], pe[size_t(d)], pl[size_t(m - 1)],
                                 pl[size_t(m)]};
    int corner = -1; // a plane's vertex between the two edges
    if (plane) {
        const int n = ne - 1; // without the closing point
        // With four corners n is 4 and edge 4 runs from point 3 to the closing point. Edges 2 and
        // 3 share vertex 2; edges 1 and 4 share vertex 0, which the second test catches.
        if (d == m + 1 || m == d + 1)
            corner = std::min(d, m);
        else if ((d == 1 && m == n) || (m == 1 && d == n))
            corner = 0;
        else
            return 0;
        // A warped plane has no one plane for its new outline.
        std::vector<PointRecord> copy = pe;
        if (!PlaneOfPoints(pe.data(), ne, &m_plane, 1) || !IsPolygonPlanar(copy.data(), ne, 1))
            return 0;
    } else if (!PlaneOfPoints(four, 4, &m_plane, 1)) {
        return 0;
    }
    auto flat = [&](PointRecord p) {
        RotateToPlane(p, m_plane);
        return p;
    };
    const PointRecord dd = flat(four[0]), ff = flat(four[1]), hh = flat(four[2]),
                      kk = flat(four[3]);
    // In the turned plane the ends of both segments must have the same height within 0.2; the new
    // points all take the height of the first.
    if (std::fabs(ff.z - kk.z) > 0.2)
        return 0;
    const double z = ff.z;
    V2 k0, u1, u2;
    // Stays infinite for lines, so the reach test further down refuses only planes; lines are
    // checked against their own far ends when they are trimmed.
    double reach1 = INFINITY, reach2 = INFINITY; // a plane's edges from the corner
    const V2 D{dd.x, dd.y}, F{ff.x, ff.y}, H{hh.x, hh.y}, K{kk.x, kk.y};
    if (plane) {
        const PointRecord c = flat(pe[size_t(corner)]);
        k0 = {c.x, c.y};
        // Each edge leaves the corner toward its other end.
        const V2 fe = Len(D - k0) > Len(F - k0) ? D : F;
        const V2 fl = Len(H - k0) > Len(K - k0) ? H : K;
        reach1 = Len(fe - k0), reach2 = Len(fl - k0);
        u1 = (fe - k0) * (1.0 / reach1);
        u2 = (fl - k0) * (1.0 / reach2);
    } else if (onePolyline) {
        k0 = F; // point d, where segment m starts
        if (Len(D - k0) == 0 || Len(K - k0) == 0)
            return 0;
        u1 = (D - k0) * (1.0 / Len(D - k0));
        u2 = (K - k0) * (1.0 / Len(K - k0));
    } else {
        const V2 r1 = F - D, r2 = K - H;
        // The determinant over both lengths is the sine of the angle between the lines, so this
        // test does not depend on how long they are.
        const double det = r1.x * r2.y - r1.y * r2.x;
        if (Len(r1) == 0 || Len(r2) == 0 || std::fabs(det) < 1e-12 * Len(r1) * Len(r2))
            return 0; // parallel: no corner
        // s may lie outside 0 to 1, so the lines need not touch. For (0, 0)-(4, 0) and (10,
        // 2)-(10, 6) det is 16 and s is 2.5, which puts the corner at (10, 0).
        const double s = ((H.x - D.x) * r2.y - (H.y - D.y) * r2.x) / det;
        k0 = D + r1 * s;
        const PointRecord q1 = flat(picks[0]), q2 = flat(picks[1]);
        u1 = r1 * (1.0 / Len(r1));
        u2 = r2 * (1.0 / Len(r2));
        // Toward the parts the picks keep.
        if (Dot(V2{q1.x, q1.y} - k0, u1) < 0)
            u1 = u1 * -1.0;
        if (Dot(V2{q2.x, q2.y} - k0, u2) < 0)
            u2 = u2 * -1.0;
    }
    std::vector<V2> arc;
    double t = 0;
    if (!CornerFillet(k0, u1, u2, size, id == 10324, arc, t))
        return 0;
    // A tangent point beyond a plane's edge would fold its outline.
    if (t >= reach1 - 1e-9 || t >= reach2 - 1e-9)
        return 0;
    auto world = [&](V2 p) {
        PointRecord w{p.x, p.y, z, 1.0};
        RotateFromPlane(w, m_plane);
        return w;
    };
    const int32_t entities0 = m_doc.GetEntityCount();
    const int32_t points0 = m_doc.GetPointCount();
    auto giveUp = [&] {
        m_doc.SetEntityCount(entities0);
        m_doc.SetPointCount(points0);
        return 0;
    };
    // The three lists run in step, one index per new entity. They are filled completely before the
    // drawing is touched, so a refusal up to there needs no undoing.
    std::vector<std::vector<PointRecord>> adds; // with their records
    std::vector<EntityRecord> records;
    std::vector<uint16_t> types;
    if (plane) {
        // The outline with the corner replaced by the fillet.
        const int n = ne - 1;
        const V2 prev = [&] {
            const PointRecord p = flat(pe[size_t((corner + n - 1) % n)]);
            return V2{p.x, p.y};
        }();
        // The arc runs from the edge toward the previous vertex to the one toward the next.
        const bool forward = Dot(prev - k0, u1) > Dot(prev - k0, u2);
        std::vector<PointRecord> outline;
        for (int i = 0; i < n; ++i) {
            if (i != corner) {
                outline.push_back(pe[size_t(i)]);
                continue;
            }
            if (forward)
                for (const V2& p : arc)
                    outline.push_back(world(p));
            else
                for (auto it = arc.rbegin(); it != arc.rend(); ++it)
                    outline.push_back(world(*it));
        }
        // The outline is held without its closing point, which is counted here: 254 points pass,
        // 255 are refused.
        if (outline.size() + 1 > 255)
            return 0;
        adds.push_back(outline), records.push_back(re), types.push_back(31);
    } else {
        // Each polyline split so that the picked segment stands alone, then trimmed to the
        // tangent point: it runs from there to its end beyond.
        auto pieces = [&](const std::vector<PointRecord>& p, int seg, V2 u, bool first,
                          const EntityRecord& rec) {
            const int n = int(p.size());
            // A head or tail is added only when it has two points. With six points and seg = 3 the
            // head is points 0 to 2 and the tail points 3 to 5.
            if (seg >= 2) {
                adds.emplace_back(p.begin(), p.begin() + seg);
                records.push_back(rec), types.push_back(1);
            }
            const PointRecord a = flat(p[size_t(seg - 1)]), b = flat(p[size_t(seg)]);
            const V2 A{a.x, a.y}, B{b.x, b.y};
            // The end farther along u is the one kept; the other lies toward the corner and gives
            // way to the tangent point.
            const bool aFar = Dot(A - k0, u) > Dot(B - k0, u);
            const PointRecord far = p[size_t(aFar ? seg - 1 : seg)];
            const PointRecord tangent = world(k0 + u * t);
            if (Dot((aFar ? A : B) - k0, u) <= t + 1e-9)
                return false; // the segment ends before its tangent point
            adds.push_back(first ? std::vector<PointRecord>{tangent, far}
                                 : std::vector<PointRecord>{far, tangent});
            records.push_back(rec), types.push_back(1);
            if (seg <= n - 2) {
                adds.emplace_back(p.begin() + seg, p.end());
                records.push_back(rec), types.push_back(1);
            }
            return true;
        };
        if (onePolyline) {
            // Head, segment d from its start to T1, the fillet, segment m from T2, tail.
            const int n = ne;
            if (Dot(D - k0, u1) <= t + 1e-9 || Dot(K - k0, u2) <= t + 1e-9)
                return 0;
            // With five points, d = 2 and m = 3 this gives points 0-1, point 1 to T1, the fillet,
            // T2 to point 3, and points 3-4.
            if (d >= 2)
                adds.emplace_back(pe.begin(), pe.begin() + d), records.push_back(re),
                    types.push_back(1);
            adds.push_back({pe[size_t(d - 1)], world(k0 + u1 * t)}), records.push_back(re),
                types.push_back(1);
            std::vector<PointRecord> fillet;
            for (const V2& p : arc)
                fillet.push_back(world(p));
            adds.push_back(fillet), records.push_back(re), types.push_back(1);
            adds.push_back({world(k0 + u2 * t), pe[size_t(m)]}), records.push_back(re),
                types.push_back(1);
            if (m <= n - 2)
                adds.emplace_back(pe.begin() + m, pe.end()), records.push_back(re),
                    types.push_back(1);
        } else {
            if (!pieces(pl, m, u2, false, rl))
                return 0;
            std::vector<PointRecord> fillet;
            for (const V2& p : arc)
                fillet.push_back(world(p));
            adds.push_back(fillet), records.push_back(re), types.push_back(1);
            if (!pieces(pe, d, u1, true, re))
                return 0;
        }
    }
    // Undo keeps each changed entity once, even when it was picked twice.
    if (!m_doc.SaveEntityForUndo(e) || (l != e && !m_doc.SaveEntityForUndo(l)))
        return 0;
    m_doc.SetEntityUndoLevel(e, 1);
    m_doc.SetEntityUndoLevel(l, 1);
    // Added while the old entities are still in place, so their indexes hold and giveUp only has
    // to cut both counts back.
    for (size_t i = 0; i < adds.size(); ++i) {
        m_attributes = records[i];
        if (!AddFromPoints(types[i], adds[i]))
            return giveUp();
    }
    DrawOrEraseEntity(m_doc, e, 1, 1, 0);
    if (l != e)
        DrawOrEraseEntity(m_doc, l, 1, 1, 0);
    // Both are flagged before one removal, since removing an entity moves the later ones down and
    // would make the other index stale.
    m_doc.SetEntityFlags(e, kRemove);
    m_doc.SetEntityFlags(l, kRemove);
    m_doc.RemoveFlaggedEntities(kRemove, 1);
    const int32_t removed = l != e ? 2 : 1;
    // The additions have moved down by the number removed: with 10 entities before, 3 added and 2
    // removed, they are now 8 to 10.
    for (int32_t i = entities0 - removed; i < m_doc.GetEntityCount(); ++i)
        DrawOrEraseEntity(m_doc, i, 0, 1, 0);
    return 1;
}

// Chamfer and fillet take their size from the application's settings, read at each call; an id not
// listed changes nothing and returns 0.
int RunFilletCommand(CTarvDoc& doc, uint16_t id, uint32_t, PointRecord* points, int count)
{
    CTarvApp& app = GetTarvApp();
    CTarvFillet fillet(doc);
    switch (id) {
    case 10324:
        return fillet.ChamferOrFillet(id, points, count, app.ChamferDepth);
    case 10325:
        return fillet.ChamferOrFillet(id, points, count, app.FilletRadius);
    case 10326:
        return fillet.FilletCorner(points, count);
    case 10327:
        return fillet.FilletEdge(points, count);
    default:
        return 0;
    }
}
