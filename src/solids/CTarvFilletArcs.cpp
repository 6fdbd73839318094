// Chamfers and fillets where an arc or circle meets a line or another arc.
#include "solids/CTarvFillet.h"

#include <cmath>

#include "commands/Feedback.h"
#include "display/Conics.h"
#include "doc/CTarvDoc.h"
#include "geometry/Kernel.h"
#include "geometry/Polygon.h"

namespace {

// Rounds or chamfers the corner of two different entities when at least one is an arc or circle.
// ChamferOrFilletArcs lays both into the first arc's plane as Part values, finds the corner, tries
// the crossings of their offsets as fillet centres, and trims each part at its tangent point. The
// static helpers do the plane geometry on plain numbers and touch no document. m_plane must be set
// before points are turned in or out of the plane; the new entities are appended before the two
// old ones are removed.
constexpr uint8_t kRemove = 129;
constexpr double kFullTurn = 2 * M_PI;

struct P2 {
    double x, y;
};

// An angle brought into [0, 2 pi).
double Turn(double a)
{
    // fmod keeps the sign of its argument, so a negative rest gets a full turn added: -90 degrees
    // becomes 270, and 450 becomes 90.
    a = std::fmod(a, kFullTurn);
    return a < 0 ? a + kFullTurn : a;
}

double Angle(double dx, double dy)
{
    double a = 0;
    AngleOfVector2D(dx, dy, &a);
    return Turn(a);
}

// One of the two entities in the working plane: a picked segment or a counter-clockwise arc.
struct Part {
    // Tells which of the fields below hold: a and b for a segment, the others for an arc. Trimming
    // later overwrites them in place, so that a is the tangent point and b the far end, or a0 and
    // sweep cover only the kept arc.
    bool arc = false;
    P2 a{}, b{};      // the segment
    P2 o{};           // the arc's centre
    double r = 0;     // its radius
    double a0 = 0;    // its start angle
    double sweep = 0; // counter-clockwise, up to a full turn
};

// The crossings of the offsets of two parts at distances ra and rb.
int Crossings(const Part& p, double ra, const Part& q, double rb, double out[4])
{
    // At least one part must be an arc. A result of 2 means two points in out, which coincide
    // where the offsets only touch.
    if (!p.arc && !q.arc)
        return 0;
    if (p.arc && q.arc) {
        double r1 = 0, r2 = 0;
        // A positive distance puts the fillet outside the circle, a negative one inside. A circle
        // of radius 3 has no inner offset for size 5, so that combination gives no centre.
        if (!CTarvFillet::OffsetArc(p.r, ra, &r1) || !CTarvFillet::OffsetArc(q.r, rb, &r2))
            return 0;
        return CTarvFillet::IntersectCircles(p.o.x, p.o.y, r1, q.o.x, q.o.y, r2, out) ? 2 : 0;
    }
    const Part& line = p.arc ? q : p;
    const Part& arc = p.arc ? p : q;
    double rr = 0, seg[4];
    // ra belongs to p and rb to q whichever of them is the arc, so the distances are swapped along
    // with the roles.
    if (!CTarvFillet::OffsetArc(arc.r, p.arc ? ra : rb, &rr))
        return 0;
    CTarvFillet::OffsetSegment(line.a.x, line.a.y, line.b.x, line.b.y, p.arc ? rb : ra, seg);
    return CTarvFillet::IntersectLineCircle(seg[0], seg[1], seg[2], seg[3], arc.o.x, arc.o.y, rr,
                                            out)
               ? 2
               : 0;
}

} // namespace

// An offset radius of exactly zero is refused too, and out is then left untouched: radius 10 with
// r = -4 gives 6, with r = -10 nothing.
int CTarvFillet::OffsetArc(double radius, double r, double* out)
{
    if (!(radius + r > 0.0))
        return 0;
    *out = radius + r;
    return 1;
}

int CTarvFillet::IntersectLineCircle(double x1, double y1, double x2, double y2, double cx,
                                     double cy, double radius, double out[4])
{
    const double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    if (!(len > 0.0) || !(radius > 0.0))
        return 0;
    const double ux = dx / len, uy = dy / len;
    // How far along the line the centre projects; off is its distance from the line as a fraction
    // of the radius, so beyond 1 the line misses. For (0, 0)-(10, 0), centre (5, 3) and radius 5,
    // along is 5, off is -0.6 and h is 4: the crossings are (1, 0) and (9, 0). They may lie beyond
    // the segment's ends.
    const double along = (cx - x1) * ux + (cy - y1) * uy;
    const double off = ((cx - x1) * uy - (cy - y1) * ux) / radius;
    if (std::fabs(off) > 1.0)
        return 0;
    const double h = radius * std::sqrt(std::max(0.0, 1.0 - off * off));
    out[0] = x1 + ux * (along - h), out[1] = y1 + uy * (along - h);
    out[2] = x1 + ux * (along + h), out[3] = y1 + uy * (along + h);
    return 1;
}

int CTarvFillet::IntersectCircles(double x1, double y1, double r1, double x2, double y2, double r2,
                                  double out[4])
{
    const double dx = x2 - x1, dy = y2 - y1, dist = std::hypot(dx, dy);
    // Refuses circles with one centre, too far apart, or one inside the other; the small slack
    // still lets touching circles through.
    if (!(dist > 0.0) || !(r1 > 0.0) || !(r2 > 0.0) || dist > r1 + r2 + 1e-12 ||
        dist < std::fabs(r1 - r2) - 1e-12)
        return 0;
    // a is the distance from the first centre to the chord through both crossings, h half that
    // chord. Two circles of radius 5 with centres (0, 0) and (8, 0) give a = 4 and h = 3, so (4,
    // -3) and (4, 3).
    const double a = (r1 * r1 - r2 * r2 + dist * dist) / (2 * dist);
    // For touching circles a can exceed r1 by rounding; without the lower limit the root would be
    // NaN.
    const double h = std::sqrt(std::max(0.0, r1 * r1 - a * a));
    const double mx = x1 + dx * a / dist, my = y1 + dy * a / dist;
    out[0] = mx + dy * h / dist, out[1] = my - dx * h / dist;
    out[2] = mx - dy * h / dist, out[3] = my + dx * h / dist;
    return 1;
}

int CTarvFillet::ChamferOrFilletArcs(uint16_t id, const PointRecord* picks, int32_t e, int d,
                                     int32_t l, int m, double size)
{
    // The steps below count on two separate entities, down to the removal of exactly two at the
    // end.
    if (e == l)
        return 0;
    EntityRecord rec[2];
    std::vector<PointRecord> pts[2];
    m_doc.GetEntityWithPoints(e, rec[0], pts[0]);
    m_doc.GetEntityWithPoints(l, rec[1], pts[1]);
    const int seg[2] = {d, m};
    // The arcs' drawn points: the first arc's own plane is the working plane.
    std::vector<PointRecord> drawn[2];
    int first = -1;
    for (int i = 0; i < 2; ++i) {
        if (rec[i].type == 16) {
            // Only the first four points, the arc's definition, go in; TessellateArc replaces them
            // with the points it draws.
            drawn[i].assign(pts[i].begin(), pts[i].begin() + std::min<size_t>(4, pts[i].size()));
            TessellateArc(drawn[i], kArcStepsPerHalfTurn, m_view);
            if (drawn[i].size() < 4)
                return 0;
            if (first < 0)
                first = i;
        } else if (seg[i] < 1 || seg[i] >= int(pts[i].size())) {
            return 0;
        }
    }
    {
        // first is valid only if one entity is of type 16, which ChamferOrFillet checks before it
        // calls.
        const std::vector<PointRecord>& t = drawn[first];
        const size_t n = t.size();
        // The centre, the start and points a third and two thirds along. The two ends of a half
        // circle would lie in one line with its centre and fix no plane.
        const PointRecord four[4] = {pts[first][0], t[0], t[n / 3], t[2 * n / 3]};
        if (!PlaneOfPoints(four, 4, &m_plane, 1))
            return 0;
    }
    auto flat = [&](PointRecord p) {
        RotateToPlane(p, m_plane);
        return p;
    };
    const double z = flat(pts[first][0]).z;
    Part part[2];
    for (int i = 0; i < 2; ++i) {
        Part& p = part[i];
        std::vector<PointRecord> own;
        if (rec[i].type == 1)
            own = {pts[i][size_t(seg[i] - 1)], pts[i][size_t(seg[i])]};
        else
            own = {pts[i][0], drawn[i].front(), drawn[i][drawn[i].size() / 2], drawn[i].back()};
        for (PointRecord& q : own) {
            q = flat(q);
            if (std::fabs(q.z - z) > 0.2)
                return 0; // not in one plane
        }
        if (rec[i].type == 1) {
            p.a = {own[0].x, own[0].y}, p.b = {own[1].x, own[1].y};
            if (std::hypot(p.b.x - p.a.x, p.b.y - p.a.y) == 0)
                return 0;
            continue;
        }
        p.arc = true;
        p.o = {own[0].x, own[0].y};
        p.r = std::hypot(own[1].x - p.o.x, own[1].y - p.o.y);
        if (!(p.r > 0))
            return 0;
        // The drawn middle shows which way the arc runs. Start 350, middle 20 and end 50 degrees
        // give turns of 30 and 60 from the start, so it runs counter-clockwise over 60.
        const double as = Angle(own[1].x - p.o.x, own[1].y - p.o.y);
        const double am = Angle(own[2].x - p.o.x, own[2].y - p.o.y);
        const double ae = Angle(own[3].x - p.o.x, own[3].y - p.o.y);
        const bool full = std::hypot(own[3].x - own[1].x, own[3].y - own[1].y) < 1e-9 * p.r;
        if (full) {
            p.a0 = as, p.sweep = kFullTurn;
        } else if (Turn(am - as) < Turn(ae - as)) {
            p.a0 = as, p.sweep = Turn(ae - as);
        } else {
            // Taken from the other end so that sweep is counter-clockwise here too: start 50,
            // middle 20 and end 350 become 350 with a sweep of 60.
            p.a0 = ae, p.sweep = Turn(as - ae); // drawn clockwise here
        }
    }
    const PointRecord q1 = flat(picks[0]), q2 = flat(picks[1]);
    const P2 p1{q1.x, q1.y}, p2{q2.x, q2.y};

    // The corner: the crossing nearer to the first pick.
    double k[4];
    // Whole circles and endless lines are crossed, so the corner may lie beyond the drawn ends of
    // either entity.
    if (part[0].arc && part[1].arc) {
        if (!IntersectCircles(part[0].o.x, part[0].o.y, part[0].r, part[1].o.x, part[1].o.y,
                              part[1].r, k))
            return 0;
    } else {
        const Part& line = part[0].arc ? part[1] : part[0];
        const Part& arc = part[0].arc ? part[0] : part[1];
        if (!IntersectLineCircle(line.a.x, line.a.y, line.b.x, line.b.y, arc.o.x, arc.o.y, arc.r,
                                 k))
            return 0;
    }
    // 0 or 1, used as the index of the chosen pair in k.
    const int near = std::hypot(k[2] - p1.x, k[3] - p1.y) < std::hypot(k[0] - p1.x, k[1] - p1.y);
    const P2 k0{k[2 * near], k[2 * near + 1]};

    // The fillet centre among the crossings of the offsets.
    std::vector<P2> cands;
    // A fillet centre lies at distance size from both parts, on either side of each. The four sign
    // pairs with two crossings each give up to eight candidates.
    for (double ra : {size, -size})
        for (double rb : {size, -size}) {
            double c[4];
            if (Crossings(part[0], ra, part[1], rb, c))
                cands.push_back({c[0], c[1]}), cands.push_back({c[2], c[3]});
        }
    if (cands.empty())
        return 0;
    // A centre whose tangent points lie on both entities, each on its pick's side of the
    // corner, is the fillet meant; of several, the one nearest the corner.
    auto tangentOf = [&](const Part& p, P2 c) {
        if (!p.arc) {
            const double dx = p.b.x - p.a.x, dy = p.b.y - p.a.y;
            const double s = ((c.x - p.a.x) * dx + (c.y - p.a.y) * dy) / (dx * dx + dy * dy);
            return P2{p.a.x + dx * s, p.a.y + dy * s};
        }
        // The lower limit avoids dividing by zero when the candidate falls on the arc's own
        // centre.
        const double dist = std::max(1e-300, std::hypot(c.x - p.o.x, c.y - p.o.y));
        const double ux = (c.x - p.o.x) / dist, uy = (c.y - p.o.y) / dist;
        const P2 t{p.o.x + ux * p.r, p.o.y + uy * p.r};
        // The tangent point has to lie size away from the fillet's centre; if the near point
        // misses that by more than 0.0005, the one across the circle is taken.
        if (std::fabs(std::hypot(c.x - t.x, c.y - t.y) - size) > 0.0005)
            return P2{p.o.x - ux * p.r, p.o.y - uy * p.r};
        return t;
    };
    auto kept = [&](const Part& p, P2 t, P2 pick) {
        if (!p.arc) {
            const double dx = p.b.x - p.a.x, dy = p.b.y - p.a.y;
            const double s = ((t.x - p.a.x) * dx + (t.y - p.a.y) * dy) / (dx * dx + dy * dy);
            // On the segment itself, and in the same direction from the corner as the pick.
            return s >= -1e-9 && s <= 1 + 1e-9 &&
                   (t.x - k0.x) * (pick.x - k0.x) + (t.y - k0.y) * (pick.y - k0.y) > 0;
        }
        const double at = Angle(t.x - p.o.x, t.y - p.o.y);
        if (p.sweep < kFullTurn && Turn(at - p.a0) > p.sweep + 1e-9)
            return false;
        const double ak = Angle(k0.x - p.o.x, k0.y - p.o.y);
        const double ap = Angle(pick.x - p.o.x, pick.y - p.o.y);
        // Both sines have one sign when tangent point and pick lie on the same half of the circle,
        // seen from the corner. With the corner at 0 and the tangent point at 30 degrees, a pick
        // at 100 is accepted and one at 300 is not.
        return std::sin(at - ak) * std::sin(ap - ak) > 0;
    };
    int chosen = -1;
    double nearest = 0;
    for (size_t i = 0; i < cands.size(); ++i) {
        const P2 a = tangentOf(part[0], cands[i]), b = tangentOf(part[1], cands[i]);
        if (!kept(part[0], a, p1) || !kept(part[1], b, p2))
            continue;
        const double v = std::hypot(a.x - k0.x, a.y - k0.y) + std::hypot(b.x - k0.x, b.y - k0.y);
        if (chosen < 0 || v < nearest)
            chosen = int(i), nearest = v;
    }
    // Used when no candidate passed the test above: the first one whose line from the corner
    // crosses the line between the picks is taken. The box gets 0.01 on each side, as picks level
    // with each other would leave it without height.
    const double bx0 = std::min(p1.x, p2.x) - 0.01, bx1 = std::max(p1.x, p2.x) + 0.01;
    const double by0 = std::min(p1.y, p2.y) - 0.01, by1 = std::max(p1.y, p2.y) + 0.01;
    auto side = [](double a, double b, double k) {
        return (a >= k && b >= k) || (a <= k && b <= k);
    };
    for (size_t i = 0; i < cands.size() && chosen < 0; ++i) {
        double x = 0, y = 0;
        const int s = IntersectSegments2D(k0.x, k0.y, cands[i].x, cands[i].y, p1.x, p1.y, p2.x,
                                          p2.y, &x, &y, 0);
        if (s >= 1 || (s == 0 && x >= bx0 && x <= bx1 && y >= by0 && y <= by1 &&
                       side(cands[i].x, x, k0.x) && side(cands[i].y, y, k0.y)))
            chosen = int(i);
    }
    // The last choice is the centre whose distances to the two picks come closest to size. As
    // cands is not empty, chosen is a valid index after this.
    if (chosen < 0) {
        double best = 0;
        for (size_t i = 0; i < cands.size(); ++i) {
            const double v = std::fabs(std::hypot(cands[i].x - p2.x, cands[i].y - p2.y) - size) +
                             std::fabs(std::hypot(cands[i].x - p1.x, cands[i].y - p1.y) - size);
            if (chosen < 0 || v < best)
                chosen = int(i), best = v;
        }
    }
    const P2 c = cands[size_t(chosen)];

    // Tangent points and the trimmed parts.
    P2 t[2];
    for (int i = 0; i < 2; ++i) {
        Part& p = part[i];
        t[i] = tangentOf(p, c);
        if (!p.arc) {
            // Direction from the corner to the tangent point. With the corner at (0, 0), the
            // tangent point at (3, 0) and ends (0, 0) and (10, 0), the products are -9 and 21, so
            // the second end is kept.
            const double ox = t[i].x - k0.x, oy = t[i].y - k0.y;
            // The segment runs from its tangent point to its end beyond it.
            const P2 far = (p.a.x - t[i].x) * ox + (p.a.y - t[i].y) * oy >
                                   (p.b.x - t[i].x) * ox + (p.b.y - t[i].y) * oy
                               ? p.a
                               : p.b;
            if ((far.x - t[i].x) * ox + (far.y - t[i].y) * oy <= 1e-9)
                return 0;
            p.a = t[i], p.b = far;
            continue;
        }
        if (!(std::hypot(c.x - p.o.x, c.y - p.o.y) > 0))
            return 0;
        const double at = Angle(t[i].x - p.o.x, t[i].y - p.o.y);
        const double ak = Angle(k0.x - p.o.x, k0.y - p.o.y);
        // How far counter-clockwise from the arc's start the tangent point lies.
        const double into = Turn(at - p.a0);
        if (p.sweep < kFullTurn && into > p.sweep + 1e-9)
            return 0; // the tangent point lies off the arc
        // Below half a turn the tangent point lies counter-clockwise of the corner and the arc
        // after it is kept, otherwise the arc before it. For an arc from 0 to 180 degrees, corner
        // 20 and tangent point 50 keep 50 to 180; corner 150 and tangent point 120 keep 0 to 120.
        const double past = Turn(at - ak);
        if (past > 0 && past < M_PI) {
            // Worked out before a0 moves, since both cases need the old start. A full circle is
            // opened at that start: with a0 = 0 and the tangent point at 50 degrees, 310 remain.
            p.sweep = p.sweep < kFullTurn ? p.sweep - into : Turn(p.a0 - at);
            p.a0 = at;
        } else {
            p.sweep = p.sweep < kFullTurn ? into : Turn(at - p.a0);
        }
        if (!(p.sweep > 1e-9))
            return 0;
    }
    auto world = [&](P2 p) {
        PointRecord w{p.x, p.y, z, 1.0};
        RotateFromPlane(w, m_plane);
        return w;
    };
    // An arc's definition whose drawing runs over the trimmed arc: of the plane points and
    // the two orders, the first whose drawn middle lies on it.
    auto arcDefinition = [&](const Part& p, std::vector<PointRecord>& def) {
        const P2 s{p.o.x + p.r * std::cos(p.a0), p.o.y + p.r * std::sin(p.a0)};
        const P2 en{p.o.x + p.r * std::cos(p.a0 + p.sweep), p.o.y + p.r * std::sin(p.a0 + p.sweep)};
        for (double sign : {1.0, -1.0})
            for (bool swap : {false, true}) {
                // The start turned a quarter about the centre, one way or the other, to fix the
                // arc's plane: centre (0, 0) and start (5, 0) give (0, 5) or (0, -5).
                const P2 pp{p.o.x - sign * (s.y - p.o.y), p.o.y + sign * (s.x - p.o.x)};
                def = {world(p.o), world(swap ? en : s), world(swap ? s : en), world(pp)};
                std::vector<PointRecord> look = def;
                TessellateArc(look, kArcStepsPerHalfTurn, m_view);
                if (look.size() < 3)
                    continue;
                const PointRecord mid = flat(look[look.size() / 2]);
                // Tells the wanted arc from its complement. For 0 to 90 degrees the right drawing
                // has its middle at 45; the complement's is at 225 and is passed over.
                if (Turn(Angle(mid.x - p.o.x, mid.y - p.o.y) - p.a0) <= p.sweep + 1e-9)
                    return true;
            }
        return false;
    };

    const int32_t entities0 = m_doc.GetEntityCount();
    const int32_t points0 = m_doc.GetPointCount();
    std::vector<std::vector<PointRecord>> adds;
    std::vector<EntityRecord> records;
    std::vector<uint16_t> types;
    // Head, trimmed part, tail of one entity; the first entity's trimmed segment starts at
    // its tangent point, the second's ends there.
    auto pieces = [&](int i) {
        const std::vector<PointRecord>& p = pts[i];
        // A trimmed arc stays one entity, with no head or tail. If none of the definitions tried
        // draws it, the whole command is refused.
        if (part[i].arc) {
            std::vector<PointRecord> def;
            if (!arcDefinition(part[i], def))
                return false;
            adds.push_back(def), records.push_back(rec[i]), types.push_back(16);
            return true;
        }
        const int n = int(p.size()), s = seg[i];
        if (s >= 2)
            adds.emplace_back(p.begin(), p.begin() + s), records.push_back(rec[i]),
                types.push_back(1);
        const PointRecord tw = world(part[i].a);
        // The far end keeps its stored coordinates.
        const PointRecord a = flat(p[size_t(s - 1)]);
        // part[i].b was copied from one of these two turned points, so the comparison finds which
        // stored point it came from.
        const bool aFar = std::hypot(a.x - part[i].b.x, a.y - part[i].b.y) < 1e-9;
        const PointRecord far = p[size_t(aFar ? s - 1 : s)];
        adds.push_back(i == 0 ? std::vector<PointRecord>{tw, far}
                              : std::vector<PointRecord>{far, tw});
        records.push_back(rec[i]), types.push_back(1);
        if (s <= n - 2)
            adds.emplace_back(p.begin() + s, p.end()), records.push_back(rec[i]),
                types.push_back(1);
        return true;
    };
    // Second entity, joint, first entity: the same order in which ChamferOrFillet adds the pieces
    // of two lines.
    if (!pieces(1))
        return 0;
    {
        // The counter-clockwise fillet of less than half a turn, or the chamfer T2 to T1.
        std::vector<PointRecord> join;
        if (id == 10324) {
            join = {world(t[1]), world(t[0])};
        } else {
            const double a1 = Angle(t[0].x - c.x, t[0].y - c.y);
            const double a2 = Angle(t[1].x - c.x, t[1].y - c.y);
            // The joint runs from the first tangent point only if that way is under half a turn.
            // With a1 = 80 and a2 = 350 degrees the turn is 270, so it starts at 350 and sweeps
            // 90.
            const bool forward = Turn(a2 - a1) < M_PI;
            const double from = forward ? a1 : a2, sweep = forward ? Turn(a2 - a1) : Turn(a1 - a2);
            const int steps =
                std::max(1, int(std::ceil(sweep / (M_PI / kArcStepsPerHalfTurn) - 1e-9)));
            for (int i = 0; i <= steps; ++i) {
                const double a = from + sweep * i / steps;
                join.push_back(world({c.x + size * std::cos(a), c.y + size * std::sin(a)}));
            }
            // The computed ends are replaced by the tangent points, so the joint meets the trimmed
            // parts without a rounding gap.
            join.front() = world(forward ? t[0] : t[1]);
            join.back() = world(forward ? t[1] : t[0]);
        }
        adds.push_back(join), records.push_back(rec[0]), types.push_back(1);
    }
    if (!pieces(0))
        return 0;

    // Both entities are saved before the first change; the refusals above leave the drawing as it
    // was.
    if (!m_doc.SaveEntityForUndo(e) || !m_doc.SaveEntityForUndo(l))
        return 0;
    m_doc.SetEntityUndoLevel(e, 1);
    m_doc.SetEntityUndoLevel(l, 1);
    for (size_t i = 0; i < adds.size(); ++i) {
        m_attributes = records[i];
        if (!AddFromPoints(types[i], adds[i])) {
            // The additions stand at the end of the drawing, so setting both counts back drops
            // them while the two old entities are still in place.
            m_doc.SetEntityCount(entities0);
            m_doc.SetPointCount(points0);
            return 0;
        }
    }
    DrawOrEraseEntity(m_doc, e, 1, 1, 0);
    DrawOrEraseEntity(m_doc, l, 1, 1, 0);
    m_doc.SetEntityFlags(e, kRemove);
    m_doc.SetEntityFlags(l, kRemove);
    m_doc.RemoveFlaggedEntities(kRemove, 1);
    // Two entities are gone, so the first addition has moved from index entities0 to entities0 -
    // 2.
    for (int32_t i = entities0 - 2; i < m_doc.GetEntityCount(); ++i)
        DrawOrEraseEntity(m_doc, i, 0, 1, 0);
    return 1;
}
