// Where the faces of two solids meet: segment lists of face pairs and the temporary lines.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "commands/Feedback.h"
#include "doc/CTarvDoc.h"
#include "geometry/Kernel.h"
#include "geometry/Polygon.h"
#include "solids/CTarvSolid.h"

namespace {

struct Flat {
    std::vector<double> x, y, z;
};

void RotateAll(Flat& f, const PlaneRotation& r, bool back)
{
    for (size_t i = 0; i < f.x.size(); ++i) {
        if (back)
            RotateFromPlaneXYZ(&f.x[i], &f.y[i], &f.z[i], r.cosY, r.sinY, r.cosX, r.sinX);
        else
            RotateToPlaneXYZ(&f.x[i], &f.y[i], &f.z[i], r.cosY, r.sinY, r.cosX, r.sinX);
    }
}

// The faces' rule (within half the nearness), on an outline from index 0.
int InOutline(const Flat& f, double px, double py, double nearness)
{
    const double e = nearness / 2;
    const size_t n = f.x.size();
    for (size_t i = 0; i + 1 < n; ++i)
        if (std::fabs(px - f.x[i]) < e && std::fabs(py - f.y[i]) < e)
            return 0;
    int c = 0;
    for (size_t j = 1; j < n; ++j) {
        const double x1 = f.x[j - 1], y1 = f.y[j - 1], x2 = f.x[j], y2 = f.y[j];
        if (std::fabs(x1 - px) < e && std::fabs(x2 - px) < e) {
            if ((y1 < py - e && y2 < py - e) || (y1 > py + e && y2 > py + e))
                continue;
            return 0;
        }
        if ((x1 - px > 0) == (x2 - px > 0))
            continue;
        const double u = y1 + (px - x1) * (y2 - y1) / (x2 - x1);
        if (std::fabs(u - py) < e)
            return 0;
        if (py < u)
            ++c;
    }
    return (c % 2) == 1 ? 1 : -1;
}

// Whether the stretch p-q of the line where two planes meet lies in the outline. The list
// points are every crossing of the line with the outline's edges, so a stretch lies wholly
// inside or wholly outside and its midpoint tells which, exactly. The tolerance only serves a
// stretch running along an edge (touching faces, a vertex moved onto the other solid's): one
// that merely ends on an edge and leaves at an angle lies outside however near its midpoint.
bool StretchInOutline(const Flat& f, const double p[2], const double q[2], double nearness,
                      bool* alongEdge = nullptr)
{
    if (alongEdge)
        *alongEdge = false;
    const double e = nearness / 2;
    const double mx = (p[0] + q[0]) / 2, my = (p[1] + q[1]) / 2;
    const size_t n = f.x.size();
    int c = 0;
    double nearest = 1e300;
    size_t at = n;
    for (size_t j = 1; j < n; ++j) {
        const double x1 = f.x[j - 1], y1 = f.y[j - 1], x2 = f.x[j], y2 = f.y[j];
        if ((x1 > mx) != (x2 > mx) && my < y1 + (mx - x1) * (y2 - y1) / (x2 - x1))
            ++c;
        const double dx = x2 - x1, dy = y2 - y1, l2 = dx * dx + dy * dy;
        const double t = l2 > 0 ? std::clamp(((mx - x1) * dx + (my - y1) * dy) / l2, 0.0, 1.0) : 0;
        const double d = std::sqrt((x1 + t * dx - mx) * (x1 + t * dx - mx) +
                                   (y1 + t * dy - my) * (y1 + t * dy - my));
        if (d < nearest)
            nearest = d, at = j;
    }
    if ((c % 2) == 1 && alongEdge && nearest > 1e-6 && nearest < e && at < n) {
        // Inside, but both ends nearer the edge's line than the tolerance: the face beside
        // that edge finds the same stretch, and it is taken once.
        const double x1 = f.x[at - 1], y1 = f.y[at - 1], dx = f.x[at] - x1, dy = f.y[at] - y1;
        const double l = std::sqrt(dx * dx + dy * dy);
        *alongEdge = l > 0 && std::fabs((p[0] - x1) * dy - (p[1] - y1) * dx) < e * l &&
                     std::fabs((q[0] - x1) * dy - (q[1] - y1) * dx) < e * l;
    }
    if ((c % 2) == 1 || nearest <= 1e-6)
        return true;
    // A stretch across an edge: the crossing fell within the list's tolerance of its end and
    // was taken as that end, so the stretch lies partly inside.
    for (size_t j = 1; j < n && nearest < e; ++j) {
        const double x1 = f.x[j - 1], y1 = f.y[j - 1], x2 = f.x[j], y2 = f.y[j];
        const double d1 = (q[0] - p[0]) * (y1 - p[1]) - (q[1] - p[1]) * (x1 - p[0]);
        const double d2 = (q[0] - p[0]) * (y2 - p[1]) - (q[1] - p[1]) * (x2 - p[0]);
        const double d3 = (x2 - x1) * (p[1] - y1) - (y2 - y1) * (p[0] - x1);
        const double d4 = (x2 - x1) * (q[1] - y1) - (y2 - y1) * (q[0] - x1);
        const bool edgeSides = (d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0);
        if (!edgeSides || !((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
            continue;
        const double t = d3 / (d3 - d4); // along p-q
        const double len =
            std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]));
        const double fromEnd = std::min(t, 1 - t) * len;
        if (fromEnd > 1e-6 && fromEnd < nearness)
            return true;
    }
    if (nearest >= e || at >= n)
        return false;
    if (alongEdge)
        *alongEdge = true;
    // Along the nearest edge: both ends within the tolerance of its line, and the stretch turned
    // from it by no more than the tolerance over its length.
    const double x1 = f.x[at - 1], y1 = f.y[at - 1], dx = f.x[at] - x1, dy = f.y[at] - y1;
    const double l = std::sqrt(dx * dx + dy * dy);
    if (l <= 0)
        return true; // a repeated point: the old rule
    const double dp = std::fabs((p[0] - x1) * dy - (p[1] - y1) * dx) / l;
    const double dq = std::fabs((q[0] - x1) * dy - (q[1] - y1) * dx) / l;
    const double len = std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]));
    return dp < e && dq < e && std::fabs(dp - dq) <= 0.05 * len;
}

// Inside the outline by the crossing count alone, no tolerance.
bool OddCrossings(const Flat& f, double px, double py)
{
    int c = 0;
    for (size_t j = 1; j < f.x.size(); ++j) {
        const double x1 = f.x[j - 1], y1 = f.y[j - 1], x2 = f.x[j], y2 = f.y[j];
        if ((x1 > px) != (x2 > px) && py < y1 + (px - x1) * (y2 - y1) / (x2 - x1))
            ++c;
    }
    return (c % 2) == 1;
}

Flat FromSet(const CoordSet& s, int n)
{
    Flat f;
    for (int i = 1; i <= n; ++i) {
        f.x.push_back(s.x[size_t(i)]);
        f.y.push_back(s.y[size_t(i)]);
        f.z.push_back(s.z[size_t(i)]);
    }
    if (n > 0 && (f.x.front() != f.x.back() || f.y.front() != f.y.back() ||
                  f.z.front() != f.z.back())) {
        f.x.push_back(f.x.front());
        f.y.push_back(f.y.front());
        f.z.push_back(f.z.front());
    }
    return f;
}

bool PlaneOf(const Flat& f, PlaneRotation& r)
{
    std::vector<PointRecord> pts;
    for (size_t i = 0; i < f.x.size(); ++i)
        pts.push_back({f.x[i], f.y[i], f.z[i], 1.0});
    return pts.size() >= 3 && PlaneOfPoints(pts.data(), int(pts.size()), &r, 0) != 0;
}

void BoxOf(const CoordSet& s, int n, double box[6])
{
    box[0] = box[1] = box[2] = 1e300;
    box[3] = box[4] = box[5] = -1e300;
    for (int i = 1; i <= n; ++i) {
        const double p[3] = {s.x[size_t(i)], s.y[size_t(i)], s.z[size_t(i)]};
        for (int k = 0; k < 3; ++k) {
            box[k] = std::min(box[k], p[k]);
            box[k + 3] = std::max(box[k + 3], p[k]);
        }
    }
}

bool BoxesTouch(const double a[6], const double b[6])
{
    for (int k = 0; k < 3; ++k)
        if (a[k] > b[k + 3] + 0.1 || b[k] > a[k + 3] + 0.1)
            return false;
    return true;
}

} // namespace

void CTarvSolid::FaceFaceSegments(int& count, bool testOnly)
{
    count = 0;
    Flat b = FromSet(set[1], pointCount);
    Flat a = FromSet(set[3], savedPointCount);
    PlaneRotation rb;
    if (!PlaneOf(b, rb) || a.x.size() < 3) {
        state = kSolidSplitIsland; // no plane: nothing
        return;
    }
    RotateAll(b, rb, false);
    const double z0 = b.z[0];
    for (double& z : b.z)
        z = z0;
    Flat ar = a;
    RotateAll(ar, rb, false);
    std::vector<double> lx(256, 0.0), ly(256, 0.0);
    int n = 0;
    for (size_t i = 0; i + 1 < ar.x.size(); ++i) {
        const double h1 = ar.z[i], h2 = ar.z[i + 1];
        if (std::fabs(h1 - h2) < nearness / 10 || (h1 > z0 + 0.0001 && h2 > z0 + 0.0001) ||
            (h1 < z0 - 0.0001 && h2 < z0 - 0.0001))
            continue;
        const double t = (z0 - h1) / (h2 - h1);
        InsertSortedCrossing(lx.data(), ly.data(), n, ar.x[i] + t * (ar.x[i + 1] - ar.x[i]),
                             ar.y[i] + t * (ar.y[i + 1] - ar.y[i]), nearness);
        if (n >= kMaxListPoints) {
            Overflow(3);
            return;
        }
    }
    if (testOnly && n == 1) {
        lx[2] = lx[1];
        ly[2] = ly[1];
        n = 2;
    }
    if (n < 2) {
        state = n == 1 ? kSolidYes : kSolidNoResult;
        return;
    }
    const double fx = lx[1], fy = ly[1], tx = lx[size_t(n)], ty = ly[size_t(n)];
    bool single = false;
    std::vector<std::array<double, 2>> bCrossings;
    for (size_t i = 0; i + 1 < b.x.size(); ++i) {
        double x = 0, y = 0;
        const int r = IntersectSegments2D(b.x[i], b.y[i], b.x[i + 1], b.y[i + 1], fx, fy, tx, ty,
                                          &x, &y, 0);
        if (r > 0 && (r & 1)) {
            bCrossings.push_back({x, y});
            InsertSortedCrossing(lx.data(), ly.data(), n, x, y, nearness);
            if (n >= kMaxListPoints) {
                Overflow(3);
                return;
            }
        }
    }
    // An end of A's chord with an edge of B crossing it within the list's tolerance: the list
    // kept the end, but when the stretch up to that crossing lies outside B the segment starts
    // at B's edge, where the pair across that edge starts its own.
    for (int end = 0; end < 2 && n >= 2; ++end) {
        const size_t at = end == 0 ? 1 : size_t(n);
        double cx = lx[at], cy = ly[at];
        if (InOutline(b, cx, cy, nearness) >= 0)
            continue; // on B's edge by the faces' rule
        std::vector<std::pair<double, size_t>> near;
        for (size_t k = 0; k < bCrossings.size(); ++k) {
            const double d = std::hypot(bCrossings[k][0] - cx, bCrossings[k][1] - cy);
            if (d > 1e-9 && d < nearness)
                near.push_back({d, k});
        }
        std::sort(near.begin(), near.end());
        for (const auto& [d, k] : near) {
            const double nx = bCrossings[k][0], ny = bCrossings[k][1];
            if (OddCrossings(b, (cx + nx) / 2, (cy + ny) / 2))
                break;
            cx = nx, cy = ny;
        }
        // A stretch left shorter than the tolerance would be a point: the end stays.
        const size_t next = end == 0 ? 2 : size_t(n - 1);
        if (std::hypot(lx[next] - cx, ly[next] - cy) >= nearness)
            lx[at] = cx, ly[at] = cy;
    }
    // Pieces between consecutive list points lying in both faces.
    PlaneRotation ra;
    const bool aPlane = PlaneOf(a, ra);
    Flat af = a;
    double za = 0;
    if (aPlane) {
        RotateAll(af, ra, false);
        za = af.z[0];
    }
    std::vector<double> out; // world x, y, z triples, pairs of points
    segmentAlongEdge.clear();
    double lastEnd[2] = {1e300, 1e300};
    bool hasLast = false;
    for (int i = 1; i < n; ++i) {
        const double bp[2] = {lx[size_t(i)], ly[size_t(i)]};
        const double bq[2] = {lx[size_t(i + 1)], ly[size_t(i + 1)]};
        bool alongEdge = false;
        if (!StretchInOutline(b, bp, bq, nearness, &alongEdge))
            continue;
        if (aPlane) {
            double u[3] = {bp[0], bp[1], z0}, w[3] = {bq[0], bq[1], z0};
            for (double* v : {u, w}) {
                RotateFromPlane(v, rb.cosY, rb.sinY, rb.cosX, rb.sinX);
                RotateToPlane(v, ra.cosY, ra.sinY, ra.cosX, ra.sinX);
            }
            if (std::fabs((u[2] + w[2]) / 2 - za) > nearness ||
                !StretchInOutline(af, u, w, nearness))
                continue;
        }
        double p[3] = {lx[size_t(i)], ly[size_t(i)], z0};
        double q[3] = {lx[size_t(i + 1)], ly[size_t(i + 1)], z0};
        char along = 0; // along B's edge: 1 outside the outline, 2 inside
        if (alongEdge)
            along = OddCrossings(b, (bp[0] + bq[0]) / 2, (bp[1] + bq[1]) / 2) ? 2 : 1;
        if (hasLast && std::fabs(p[0] - lastEnd[0]) < nearness &&
            std::fabs(p[1] - lastEnd[1]) < nearness) {
            RotateFromPlane(q, rb.cosY, rb.sinY, rb.cosX, rb.sinX);
            out[out.size() - 3] = q[0];
            out[out.size() - 2] = q[1];
            out[out.size() - 1] = q[2];
            char& last = segmentAlongEdge.back();
            last = last && along ? std::max(last, along) : 0;
        } else {
            RotateFromPlane(p, rb.cosY, rb.sinY, rb.cosX, rb.sinX);
            RotateFromPlane(q, rb.cosY, rb.sinY, rb.cosX, rb.sinX);
            out.insert(out.end(), {p[0], p[1], p[2], q[0], q[1], q[2]});
            segmentAlongEdge.push_back(along);
        }
        lastEnd[0] = lx[size_t(i + 1)];
        lastEnd[1] = ly[size_t(i + 1)];
        hasLast = true;
        single = true;
    }
    if (testOnly && out.empty()) {
        // A touch in a single point (a shared vertex) counts in the test: a list point lying
        // in both faces is a segment of zero length.
        for (int i = 1; i <= n && out.empty(); ++i) {
            if (InOutline(b, lx[size_t(i)], ly[size_t(i)], nearness) < 0)
                continue;
            double m[3] = {lx[size_t(i)], ly[size_t(i)], z0};
            RotateFromPlane(m, rb.cosY, rb.sinY, rb.cosX, rb.sinX);
            double w[3] = {m[0], m[1], m[2]};
            if (aPlane) {
                RotateToPlane(m, ra.cosY, ra.sinY, ra.cosX, ra.sinX);
                if (std::fabs(m[2] - za) > nearness || InOutline(af, m[0], m[1], nearness) < 0)
                    continue;
            }
            out.insert(out.end(), {w[0], w[1], w[2], w[0], w[1], w[2]});
            segmentAlongEdge.push_back(0);
            single = true;
        }
    }
    const int points = int(out.size() / 3);
    if (points > kMaxListPoints) {
        Overflow(3);
        return;
    }
    for (int i = 0; i < points; ++i) {
        set[5].x[size_t(i + 1)] = out[size_t(3 * i)];
        set[5].y[size_t(i + 1)] = out[size_t(3 * i + 1)];
        set[5].z[size_t(i + 1)] = out[size_t(3 * i + 2)];
    }
    count = points;
    state = single ? kSolidDone : kSolidNoResult;
}

int CTarvSolid::AddLine(const double a[3], const double b[3], int32_t firstLine)
{
    auto same = [this](const PointRecord& p, const double q[3]) {
        return std::fabs(p.x - q[0]) < nearness && std::fabs(p.y - q[1]) < nearness &&
               std::fabs(p.z - q[2]) < nearness;
    };
    // Only this stage adds lines after firstLine: their ends are kept rather than looked for
    // among the many pieces the meshes break into.
    (void)firstLine;
    for (const auto& ends : addedLineEnds)
        if ((same(ends[0], a) && same(ends[1], b)) || (same(ends[0], b) && same(ends[1], a)))
            return 1;
    CoordSet& s = set[2];
    s.x[1] = a[0], s.y[1] = a[1], s.z[1] = a[2];
    s.x[2] = b[0], s.y[2] = b[1], s.z[2] = b[2];
    PushNewEntityAttributes(0x02800000, 1, kSolidLine, attr.material, attr.smoothing, attr.group);
    const int ok = AddWorkEntity(1, &s, 2);
    PopNewEntityAttributes();
    if (!ok)
        return 0;
    std::array<PointRecord, 2> ends;
    if (doc->GetEntityPoints(doc->GetEntityCount() - 1, 0, 2, ends.data()) == 2)
        addedLineEnds.push_back(ends);
    DrawEntityInAllViews(*doc, doc->GetEntityCount() - 1, 0);
    return 1;
}

void CTarvSolid::IntersectSolids(int16_t a, int16_t b, int stageMode, bool testOnly, int& hit)
{
    hit = 0;
    state = 0;
    const int32_t limit = doc->GetEntityCount();
    const int32_t firstLine = limit;
    addedLineEnds.clear();
    bool anyLine = false;
    // A face already hit carries its solid's temporary number and stays a candidate.
    auto ofSolid = [&](int32_t e, int16_t solid) {
        const int16_t s = SolidOf(e);
        return s == solid || (s == kSolidHitB && solid == b);
    };
    auto candidate = [&](int32_t e, int16_t solid) {
        const uint16_t t = doc->GetEntityType(e);
        return (t == 31 || t == 32) && ofSolid(e, solid) && Editable(e) &&
               !HasStateBits(e, kRemoveMark) &&
               (stageMode != -1 || (doc->GetEntityFlags(e) & 1) != 0);
    };
    // Boxes of rows and faces, cached for the stage (their points do not change in it).
    std::vector<std::array<double, 6>> boxes;
    std::vector<char> boxKnown;
    std::vector<PointRecord> boxPoints;
    auto boxOf = [&](int32_t e) -> const std::array<double, 6>& {
        if (size_t(e) >= boxes.size()) {
            boxes.resize(size_t(e) + 1024);
            boxKnown.resize(size_t(e) + 1024, 0);
        }
        if (!boxKnown[size_t(e)]) {
            std::array<double, 6>& b = boxes[size_t(e)];
            b = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
            int n = 0;
            doc->GetEntityPointList(e, boxPoints, n);
            for (int i = 0; i < n && size_t(i) < boxPoints.size(); ++i) {
                const PointRecord& q = boxPoints[size_t(i)];
                b[0] = std::min(b[0], q.x), b[1] = std::min(b[1], q.y);
                b[2] = std::min(b[2], q.z), b[3] = std::max(b[3], q.x);
                b[4] = std::max(b[4], q.y), b[5] = std::max(b[5], q.z);
            }
            boxKnown[size_t(e)] = 1;
        }
        return boxes[size_t(e)];
    };
    // A row pair's box: the union of its two rows'.
    auto rowPairTouches = [&](int32_t m, const double aBox[6]) {
        std::array<double, 6> u = boxOf(m);
        const std::array<double, 6>& v = boxOf(m + 1);
        for (int k = 0; k < 3; ++k)
            u[size_t(k)] = std::min(u[size_t(k)], v[size_t(k)]),
                      u[size_t(k + 3)] = std::max(u[size_t(k + 3)], v[size_t(k + 3)]);
        return BoxesTouch(aBox, u.data());
    };
    // Rows' points, read once: a cell whose corners' box cannot touch is not loaded.
    std::vector<std::vector<PointRecord>> rowPoints;
    std::vector<char> rowKnown;
    auto cellMayTouch = [&](int32_t m, int k, const double aBox[6]) {
        if (size_t(m) + 1 >= rowPoints.size()) {
            rowPoints.resize(size_t(m) + 1024);
            rowKnown.resize(size_t(m) + 1024, 0);
        }
        for (int32_t r = m; r <= m + 1; ++r)
            if (!rowKnown[size_t(r)]) {
                int n = 0;
                doc->GetEntityPointList(r, rowPoints[size_t(r)], n);
                rowPoints[size_t(r)].resize(size_t(std::max(n, 0)));
                rowKnown[size_t(r)] = 1;
            }
        const auto& a = rowPoints[size_t(m)];
        const auto& b = rowPoints[size_t(m) + 1];
        if (size_t(k) + 1 >= a.size() || size_t(k) + 1 >= b.size())
            return true; // the store's cell rules decide
        double box[6] = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
        for (const PointRecord* q : {&a[size_t(k)], &a[size_t(k) + 1], &b[size_t(k)],
                                     &b[size_t(k) + 1]}) {
            box[0] = std::min(box[0], q->x), box[1] = std::min(box[1], q->y);
            box[2] = std::min(box[2], q->z), box[3] = std::max(box[3], q->x);
            box[4] = std::max(box[4], q->y), box[5] = std::max(box[5], q->z);
        }
        return BoxesTouch(aBox, box);
    };
    // A row pair's cells in blocks, each block's box the union of its cells': a block whose box
    // cannot touch holds no cell that can. A block with a cell the store's rules decide is
    // always entered.
    constexpr int kBlock = 16;
    std::vector<std::vector<std::array<double, 6>>> rowBlocks;
    auto blockMayTouch = [&](int32_t m, int k, const double aBox[6]) {
        if (size_t(m) >= rowBlocks.size())
            rowBlocks.resize(size_t(m) + 1024);
        auto& blocks = rowBlocks[size_t(m)];
        if (blocks.empty()) {
            cellMayTouch(m, 0, aBox); // reads both rows
            const auto& a = rowPoints[size_t(m)];
            const auto& b = rowPoints[size_t(m) + 1];
            const int cells = doc->GetEntityPointCount(m) - 1;
            for (int first = 0; first < std::max(cells, 1); first += kBlock) {
                std::array<double, 6> box = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
                for (int c = first; c < std::min(first + kBlock, cells); ++c) {
                    if (size_t(c) + 1 >= a.size() || size_t(c) + 1 >= b.size()) {
                        box = {-1e300, -1e300, -1e300, 1e300, 1e300, 1e300};
                        break;
                    }
                    for (const PointRecord* q : {&a[size_t(c)], &a[size_t(c) + 1], &b[size_t(c)],
                                                 &b[size_t(c) + 1]}) {
                        box[0] = std::min(box[0], q->x), box[1] = std::min(box[1], q->y);
                        box[2] = std::min(box[2], q->z), box[3] = std::max(box[3], q->x);
                        box[4] = std::max(box[4], q->y), box[5] = std::max(box[5], q->z);
                    }
                }
                blocks.push_back(box);
            }
        }
        const size_t j = size_t(k / kBlock);
        return j >= blocks.size() || BoxesTouch(aBox, blocks[j].data());
    };
    // The box of all of B, to pass over faces of A far from it.
    double bAll[6] = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
    for (int32_t e = 0; e < limit; ++e) {
        const uint16_t t = doc->GetEntityType(e);
        if ((t != 31 && t != 33) || SolidOf(e) != b || !Editable(e))
            continue;
        const std::array<double, 6>& bx = boxOf(e);
        for (int k = 0; k < 3; ++k)
            bAll[k] = std::min(bAll[k], bx[size_t(k)]),
            bAll[k + 3] = std::max(bAll[k + 3], bx[size_t(k + 3)]);
    }
    // A segment taken along an edge of B from outside it waits until the face of A has met
    // all of B: where B goes on smoothly past that edge, the face beyond has the same stretch
    // inside it, and the copy would divide the face of A a second time beside it.
    // A segment inside B running along its edge goes before those outside: where no other
    // face found it, it is the one kept.
    std::vector<std::array<double, 6>> strong, pending;
    std::vector<char> pendingKind;
    auto keepSegment = [&](const double* p, const double* q, char alongEdge) {
        (alongEdge ? pending : strong).push_back({p[0], p[1], p[2], q[0], q[1], q[2]});
        if (alongEdge)
            pendingKind.push_back(alongEdge);
        return alongEdge || AddLine(p, q, firstLine) != 0;
    };
    auto nearStrong = [&](const double* v) {
        for (const auto& g : strong) {
            const double u[3] = {g[3] - g[0], g[4] - g[1], g[5] - g[2]};
            const double w[3] = {v[0] - g[0], v[1] - g[1], v[2] - g[2]};
            const double l2 = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
            const double t =
                l2 > 0 ? std::clamp((w[0] * u[0] + w[1] * u[1] + w[2] * u[2]) / l2, 0.0, 1.0) : 0;
            if (std::hypot(w[0] - t * u[0], w[1] - t * u[1], w[2] - t * u[2]) < nearness)
                return true;
        }
        return false;
    };
    auto flushPending = [&]() {
        for (char kind : {2, 1})
            for (size_t k = 0; k < pending.size(); ++k) {
                const auto& g = pending[k];
                const double m[3] = {(g[0] + g[3]) / 2, (g[1] + g[4]) / 2, (g[2] + g[5]) / 2};
                if (pendingKind[k] != kind ||
                    (nearStrong(g.data()) && nearStrong(g.data() + 3) && nearStrong(m)))
                    continue;
                if (!AddLine(g.data(), g.data() + 3, firstLine)) {
                    state = kSolidStoreFull;
                    return false;
                }
                if (kind == 2)
                    strong.push_back(g);
            }
        pending.clear();
        pendingKind.clear();
        strong.clear();
        return true;
    };
    // The cells of row pair m from first up to (not with) end that may touch the box, each
    // loaded into s (count points): visit(k, cell box) returns false to end the walk, and
    // then so does this.
    auto forCells = [&](int32_t m, int first, int end, const double box[6], CoordSet& s, int& count,
                        auto visit) {
        for (int k = first; k < end && k + 1 < doc->GetEntityPointCount(m); ++k) {
            if (k % kBlock == 0 && !blockMayTouch(m, k, box)) {
                k += kBlock - 1;
                continue;
            }
            if (!cellMayTouch(m, k, box))
                continue;
            LoadMeshCell(s, count, m, k);
            if (count <= 3)
                continue;
            double cellBox[6];
            BoxOf(s, count, cellBox);
            if (BoxesTouch(box, cellBox) && !visit(k, cellBox))
                return false;
        }
        return true;
    };
    // A part of a mesh: rows row0 to row1, of each row pair the cells from c0 up to (not with)
    // c1. A hit cell leaves its part as the stage goes, in thought only: the part goes on as
    // the ones it would leave (the rows before, the cells before and after in its row pair,
    // the rows after), so that the pairs are met in the order a mesh broken up at each hit
    // would give; the store's meshes are broken up once, at the end.
    struct Part {
        int32_t header, row0, row1;
        int c0, c1;
    };
    constexpr int kAllCells = 1 << 30;
    auto cellsOf = [&](const Part& p, int32_t m) {
        return std::min(p.c1, doc->GetEntityPointCount(m) - 1);
    };
    // The parts a hit at cell k of row pair m leaves, in that order (a part without a cell
    // is none).
    auto partsLeft = [&](const Part& p, int32_t m, int k, bool before) {
        std::vector<Part> out;
        auto strip = [&](int c0, int c1) {
            for (int32_t r = m; r <= m + 1; ++r)
                if (std::min(c1 + 1, doc->GetEntityPointCount(r)) - c0 < 2)
                    return;
            out.push_back({p.header, m, m + 1, c0, c1});
        };
        if (before && m > p.row0)
            out.push_back({p.header, p.row0, m, p.c0, p.c1});
        if (before && k > p.c0)
            strip(p.c0, k);
        strip(k + 1, p.c1);
        if (p.row1 >= m + 2)
            out.push_back({p.header, m + 1, p.row1, p.c0, p.c1});
        return out;
    };
    // The cells hit, in the order met, with the temporary number each takes.
    struct CellHit {
        int32_t header, row;
        int cell;
        int16_t solid;
    };
    std::vector<CellHit> cellHits;
    // B's pieces in the order a walk meets them: faces and parts (a cell that left its part
    // is a part of one cell). Each row pair of B's meshes knows the parts its cells are in;
    // B's faces and its row pairs' blocks of cells are binned in a grid over B's box, so that
    // a face of A meets only the pieces near it, in order.
    struct BPiece {
        int32_t e; // a face, or the mesh's header
        bool isPart = false;
        Part part{};
        bool live = true;
        bool cellFace = false; // a hit cell, met as the face it becomes
    };
    struct Owner {
        int c0, c1, piece;
    };
    struct Item {
        int piece;   // a face's piece
        int32_t row; // a row pair (-1 for a face)
        int block;
        std::array<double, 6> box;
    };
    std::vector<BPiece> bPieces;
    std::vector<std::vector<Owner>> owners(size_t(std::max<int32_t>(limit, 0)));
    std::vector<Item> items;
    auto own = [&](const Part& p, int id) {
        for (int32_t m = p.row0; m < p.row1; ++m) {
            auto& list = owners[size_t(m)];
            list.push_back({p.c0, p.c1, id});
            std::sort(list.begin(), list.end(),
                      [](const Owner& x, const Owner& y) { return x.c0 < y.c0; });
        }
    };
    auto addPart = [&](int32_t header, const Part& p, bool cellFace) {
        BPiece piece{header};
        piece.isPart = true;
        piece.part = p;
        piece.cellFace = cellFace;
        bPieces.push_back(piece);
        own(p, int(bPieces.size()) - 1);
    };
    for (int32_t e = 0; e < limit; ++e) {
        const uint16_t t = doc->GetEntityType(e);
        if (t == 31 && candidate(e, b)) {
            bPieces.push_back({e});
            items.push_back({int(bPieces.size()) - 1, -1, 0, boxOf(e)});
        }
        if (t != 32)
            continue;
        const int rows = doc->GetEntityPointCount(e);
        const int32_t last = std::min<int32_t>(e + rows, doc->GetEntityCount() - 1);
        if (candidate(e, b) && last > e + 1) {
            addPart(e, {e, e + 1, last, 0, kAllCells}, false);
            for (int32_t m = e + 1; m < last; ++m) {
                blockMayTouch(m, 0, bAll); // makes the row pair's blocks
                for (size_t j = 0; j < rowBlocks[size_t(m)].size(); ++j)
                    items.push_back({-1, m, int(j), rowBlocks[size_t(m)][j]});
            }
        }
        // its rows follow it and are neither faces nor meshes
        e += std::clamp<int32_t>(rows, 0, doc->GetEntityCount() - 1 - e);
    }
    struct PieceGrid {
        double lo[3] = {0, 0, 0}, side = 1;
        int n[3] = {1, 1, 1};
        std::vector<std::vector<int>> bins;
        int Cell(double v, int k) const
        {
            const double q = std::floor((v - lo[k]) / side);
            return !(q > 0) ? 0 : q >= n[k] - 1 ? n[k] - 1 : int(q);
        }
    } grid;
    // Every bin the box (grown by the margin) covers.
    auto cover = [&grid](const double box[6], double margin, auto visit) {
        int from[3], to[3];
        for (int k = 0; k < 3; ++k)
            from[k] = grid.Cell(box[k] - margin, k), to[k] = grid.Cell(box[k + 3] + margin, k);
        for (int i = from[0]; i <= to[0]; ++i)
            for (int j = from[1]; j <= to[1]; ++j)
                for (int k = from[2]; k <= to[2]; ++k)
                    visit(grid.bins[size_t((i * grid.n[1] + j) * grid.n[2] + k)]);
    };
    {
        double extent[3];
        for (int k = 0; k < 3; ++k) {
            grid.lo[k] = bAll[k];
            extent[k] =
                std::isfinite(bAll[k + 3] - bAll[k]) ? std::max(bAll[k + 3] - bAll[k], 0.0) : 0.0;
        }
        const double biggest = std::max({extent[0], extent[1], extent[2], 1e-9});
        // About as many cells as items, at most 64 along a side.
        grid.side = std::max(biggest / 64, std::cbrt(std::max(extent[0], biggest / 64) *
                                                     std::max(extent[1], biggest / 64) *
                                                     std::max(extent[2], biggest / 64) /
                                                     double(std::max<size_t>(items.size(), 1))));
        for (int k = 0; k < 3; ++k)
            grid.n[k] = std::clamp(int(extent[k] / grid.side) + 1, 1, 65);
        grid.bins.resize(size_t(grid.n[0] * grid.n[1] * grid.n[2]));
        for (size_t i = 0; i < items.size(); ++i)
            cover(items[i].box.data(), 0.0, [&](std::vector<int>& bin) { bin.push_back(int(i)); });
    }
    // A piece's cells in one row pair to visit: a face has row -1.
    struct Visit {
        int piece;
        int32_t row;
        int from, to;
    };
    std::vector<Visit> visits;
    std::vector<int> near, nearStamp;
    int stamp = 0;
    // The face of A in set 3 (savedPointCount points) against the face or cell of B in set 1:
    // 1 when they meet in segments (kept), 0 when not, -1 when the walk ends (overflow, a full
    // store, or the hit a test looks for).
    auto pairWithB = [&]() {
        int segCount = 0;
        FaceFaceSegments(segCount, testOnly);
        const int16_t st = state;
        if (st == kSolidOverflow)
            return -1;
        if (testOnly) {
            if ((st == 0 || st == 1) && segCount >= 2) {
                hit = 1;
                return -1;
            }
            return 0;
        }
        if (st != 0 || segCount < 2)
            return 0;
        for (int i = 1; i + 1 <= segCount; i += 2) {
            const double p[3] = {set[5].x[size_t(i)], set[5].y[size_t(i)], set[5].z[size_t(i)]};
            const double q[3] = {set[5].x[size_t(i + 1)], set[5].y[size_t(i + 1)],
                                 set[5].z[size_t(i + 1)]};
            const size_t k = size_t(i / 2);
            if (!keepSegment(p, q, k < segmentAlongEdge.size() ? segmentAlongEdge[k] : 0)) {
                state = kSolidStoreFull;
                return -1;
            }
        }
        return 1;
    };
    // The face of A in set 3 against every face and cell of B near it; B's hit faces take -14
    // at once. Pieces that hits leave are met in the same walk, after the others.
    auto againstB = [&](const double aBox[6]) -> bool {
        bool any = false;
        near.clear();
        nearStamp.resize(items.size(), -1);
        ++stamp;
        cover(aBox, 0.1, [&](const std::vector<int>& bin) {
            for (int i : bin)
                if (nearStamp[size_t(i)] != stamp) {
                    nearStamp[size_t(i)] = stamp;
                    if (BoxesTouch(aBox, items[size_t(i)].box.data()))
                        near.push_back(i);
                }
        });
        for (int first = 0; first < int(bPieces.size());) {
            const int end = int(bPieces.size());
            visits.clear();
            for (int i : near) {
                const Item& item = items[size_t(i)];
                if (item.row < 0) {
                    if (item.piece >= first)
                        visits.push_back({item.piece, -1, 0, 0});
                    continue;
                }
                for (const Owner& o : owners[size_t(item.row)]) {
                    const int from = std::max(o.c0, item.block * kBlock);
                    const int to = std::min(o.c1, (item.block + 1) * kBlock);
                    if (o.piece >= first && from < to)
                        visits.push_back({o.piece, item.row, from, to});
                }
            }
            std::sort(visits.begin(), visits.end(), [](const Visit& x, const Visit& y) {
                return x.piece != y.piece ? x.piece < y.piece
                       : x.row != y.row   ? x.row < y.row
                                          : x.from < y.from;
            });
            for (const Visit& v : visits) {
                if (!bPieces[size_t(v.piece)].live)
                    continue;
                const BPiece piece = bPieces[size_t(v.piece)];
                if (!piece.isPart) {
                    LoadFacePoints(piece.e, set[1], pointCount);
                    double box[6];
                    BoxOf(set[1], pointCount, box);
                    if (!BoxesTouch(aBox, box))
                        continue;
                    const int r = pairWithB();
                    if (r < 0)
                        return any || hit;
                    if (r > 0) {
                        any = true;
                        doc->SetEntitySolid(piece.e, uint16_t(kSolidHitB));
                    }
                    continue;
                }
                int r = 0;
                forCells(v.row, v.from, std::min(v.to, cellsOf(piece.part, v.row)), aBox, set[1],
                         pointCount, [&](int k, const double*) {
                             r = pairWithB();
                             if (r <= 0)
                                 return r == 0;
                             any = true;
                             // A cell met first in its part leaves it.
                             if (piece.cellFace)
                                 return true;
                             const Part& p = piece.part;
                             cellHits.push_back({piece.e, v.row, k, kSolidHitB});
                             bPieces[size_t(v.piece)].live = false;
                             for (int32_t m = p.row0; m < p.row1; ++m) {
                                 auto& list = owners[size_t(m)];
                                 list.erase(std::remove_if(
                                                list.begin(), list.end(),
                                                [&](const Owner& o) { return o.piece == v.piece; }),
                                            list.end());
                             }
                             if (stageMode == -1) // pieces the stage adds are not marked
                                 return false;
                             addPart(piece.e, {p.header, v.row, v.row + 1, k, k + 1}, true);
                             for (const Part& left : partsLeft(p, v.row, k, true))
                                 addPart(piece.e, left, false);
                             return false;
                         });
                if (r < 0)
                    return any || hit;
            }
            first = end;
        }
        state = 0;
        return any;
    };
    // A's faces and cells against B, in the order a mesh broken up at each hit would give:
    // A's faces and meshes first, then the parts hits leave, as they were left.
    auto walkA = [&]() {
        // The face or cell of A in set 3 with the box: false when the stage ends.
        auto runA = [&](const double box[6], bool& any) {
            any = againstB(box);
            if (state == kSolidStoreFull || state == kSolidOverflow || !flushPending())
                return false;
            if (testOnly && hit) {
                state = 0;
                return false;
            }
            anyLine = anyLine || any;
            return true;
        };
        std::vector<Part> parts; // A's parts left by hits, in order
        // The part's cells up to its first hit: false when the stage ends.
        auto scanPart = [&](const Part& p) {
            for (int32_t m = p.row0; m < p.row1; ++m) {
                if (!rowPairTouches(m, bAll))
                    continue;
                int hitCell = -1;
                const bool go = forCells(m, p.c0, cellsOf(p, m), bAll, set[3], savedPointCount,
                                         [&](int k, const double* box) {
                                             bool any = false;
                                             if (!runA(box, any))
                                                 return false;
                                             hitCell = any ? k : -1;
                                             return !any;
                                         });
                if (hitCell >= 0) {
                    cellHits.push_back({p.header, m, hitCell, kSolidHitA});
                    // The parts before the hit were met whole without one.
                    if (stageMode != -1)
                        for (const Part& left : partsLeft(p, m, hitCell, false))
                            parts.push_back(left);
                    return true;
                }
                if (!go)
                    return false;
            }
            return true;
        };
        for (int32_t e = 0; e < limit; ++e) {
            if (!candidate(e, a))
                continue;
            if (doc->GetEntityType(e) == 31) {
                LoadFacePoints(e, set[3], savedPointCount);
                double box[6];
                BoxOf(set[3], savedPointCount, box);
                if (!BoxesTouch(box, bAll))
                    continue;
                bool any = false;
                if (!runA(box, any))
                    return;
                if (any)
                    doc->SetEntitySolid(e, uint16_t(kSolidHitA));
                continue;
            }
            const int rows = doc->GetEntityPointCount(e);
            const int32_t last = std::min<int32_t>(e + rows, doc->GetEntityCount() - 1);
            if (last > e + 1 && !scanPart({e, e + 1, last, 0, kAllCells}))
                return;
            e = std::max(e, last);
        }
        for (size_t i = 0; i < parts.size(); ++i)
            if (!scanPart(parts[i]))
                return;
        state = testOnly ? 0 : (anyLine ? 1 : 0);
    };
    walkA();
    if (testOnly)
        return;
    // The hit cells become faces in the order they were met; each hit mesh then leaves the
    // rest of its cells in meshes.
    const int16_t reached = state;
    std::map<int32_t, std::vector<std::pair<int32_t, int>>> byMesh;
    for (const CellHit& c : cellHits) {
        byMesh[c.header].push_back({c.row, c.cell});
        if (!AddCellFaces(c.header, {{c.row, c.cell}}, c.solid, nullptr)) {
            state = kSolidStoreFull;
            return;
        }
    }
    for (auto& [header, cells] : byMesh)
        if (!KeepRestOfMesh(header, cells)) {
            state = kSolidStoreFull;
            return;
        }
    state = reached;
}
