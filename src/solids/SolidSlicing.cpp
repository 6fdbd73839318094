// Slicing by a plane: lines and curves cut back, faces and meshes cut, cut solids capped.
#include <cmath>
#include <map>

#include "commands/Feedback.h"
#include "display/Conics.h"
#include "display/Tessellation.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "geometry/Polygon.h"
#include "platform/MessageSink.h"
#include "solids/CTarvSolid.h"
#include "store/LayersAndMarks.h"

namespace {

// Within this height a point lies on the plane. Only round-off: a vertex a visible step off the
// plane is cut there, or the cap would stand beside the faces it closes.
constexpr double kOnPlane = 1e-7;
constexpr double kGraze = 1e-7;    // a ray nearer an outline than this grazes it
constexpr int kMaxRun = 200;       // points of one added line or curve
constexpr int kMaxCapPoints = 199; // a cap outline beyond this is built in strips

enum Side { kKept, kOn, kGone };

Side SideOf(double h)
{
    return h > kOnPlane ? kKept : (h < -kOnPlane ? kGone : kOn);
}

PointRecord Crossing(const PointRecord& a, double ha, const PointRecord& b, double hb)
{
    const double t = ha / (ha - hb);
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), 1.0};
}

double Area2(const std::vector<double>& x, const std::vector<double>& y)
{
    double a = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const size_t j = (i + 1) % x.size();
        a += x[i] * y[j] - x[j] * y[i];
    }
    return a / 2;
}

// 2-D parity test; -1 when the point lies within a hair of the outline.
int InsideFlat(const std::vector<double>& x, const std::vector<double>& y, double px, double py)
{
    const size_t n = x.size();
    int c = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const double dx = x[j] - x[i], dy = y[j] - y[i];
        const double l2 = dx * dx + dy * dy;
        if (l2 > 0) {
            const double t = std::clamp(((px - x[i]) * dx + (py - y[i]) * dy) / l2, 0.0, 1.0);
            if (std::hypot(x[i] + t * dx - px, y[i] + t * dy - py) < kGraze)
                return -1;
        }
        if ((y[i] > py) != (y[j] > py) && px < x[i] + (py - y[i]) * dx / dy)
            ++c;
    }
    return c % 2;
}

} // namespace

// A kept face in the plane's frame: its outline and heights, for the caps' ray test.
struct KeptFlat {
    std::vector<double> x, y, h;
    double box[4];
};

struct CTarvSolid::SlicePass {
    PlaneRotation rot;
    double h0 = 0.0;
    double keep = 1.0; // heights times keep are positive on the kept side
    bool markedOnly = false;
    std::vector<int32_t> entities; // faces and mesh headers of the solid being sliced
    std::vector<double> segs;      // in-plane segments in the plane's frame (x1 y1 x2 y2)
    std::vector<KeptFlat> kept;    // what stays of the solid, for the caps
    EntityRecord capLike;          // colour, layer and material of the caps

    double Height(const PointRecord& p) const
    {
        double q[3] = {p.x, p.y, p.z};
        RotateToPlane(q, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
        return (q[2] - h0) * keep;
    }
    void Flat(const PointRecord& p, double& x, double& y, double& h) const
    {
        double q[3] = {p.x, p.y, p.z};
        RotateToPlane(q, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
        x = q[0], y = q[1], h = (q[2] - h0) * keep;
    }
    PointRecord World(double x, double y) const
    {
        double q[3] = {x, y, h0};
        RotateFromPlane(q, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
        return {q[0], q[1], q[2], 1.0};
    }
    void AddSegment(const PointRecord& a, const PointRecord& b)
    {
        double ax, ay, ah, bx, by, bh;
        Flat(a, ax, ay, ah);
        Flat(b, bx, by, bh);
        // Every line counts, however short: the loops are chained at the nodes' own tolerance
        // and a line left out would break one.
        if (ax == bx && ay == by)
            return;
        // The same edge from two faces counts once.
        for (size_t i = 0; i + 3 < segs.size(); i += 4) {
            const double d1 = std::hypot(segs[i] - ax, segs[i + 1] - ay) +
                              std::hypot(segs[i + 2] - bx, segs[i + 3] - by);
            const double d2 = std::hypot(segs[i] - bx, segs[i + 1] - by) +
                              std::hypot(segs[i + 2] - ax, segs[i + 3] - ay);
            if (d1 < 1e-6 || d2 < 1e-6)
                return;
        }
        segs.insert(segs.end(), {ax, ay, bx, by});
    }
    void AddKept(const std::vector<PointRecord>& outline)
    {
        KeptFlat f;
        for (const PointRecord& p : outline) {
            double x, y, h;
            Flat(p, x, y, h);
            f.x.push_back(x), f.y.push_back(y), f.h.push_back(h);
        }
        if (f.x.size() < 3 || std::fabs(Area2(f.x, f.y)) < 1e-9)
            return; // standing across the plane: a ray along its normal never crosses it
        f.box[0] = *std::min_element(f.x.begin(), f.x.end());
        f.box[1] = *std::max_element(f.x.begin(), f.x.end());
        f.box[2] = *std::min_element(f.y.begin(), f.y.end());
        f.box[3] = *std::max_element(f.y.begin(), f.y.end());
        kept.push_back(std::move(f));
    }
    // Crossings of the ray from (px, py) into the kept side with what stays: -1 grazing.
    int RayCount(double px, double py) const
    {
        int count = 0;
        for (const KeptFlat& f : kept) {
            // The box takes the grazing margin too: a ray through a hole narrower than that
            // (a pole whose meridians' ends lie a hair apart) grazes the faces round it.
            if (px < f.box[0] - kGraze || px > f.box[1] + kGraze || py < f.box[2] - kGraze ||
                py > f.box[3] + kGraze)
                continue;
            const int in = InsideFlat(f.x, f.y, px, py);
            if (in < 0)
                return -1;
            if (in == 0)
                continue;
            // The face's height over the point, from its plane through three of its points.
            double best = 0, h = 0;
            const size_t n = f.x.size();
            for (size_t i = 1; i + 1 < n; ++i) {
                const double ux = f.x[i] - f.x[0], uy = f.y[i] - f.y[0], uh = f.h[i] - f.h[0];
                const double vx = f.x[i + 1] - f.x[0], vy = f.y[i + 1] - f.y[0],
                             vh = f.h[i + 1] - f.h[0];
                const double det = ux * vy - uy * vx;
                if (std::fabs(det) > std::fabs(best)) {
                    best = det;
                    const double s = ((px - f.x[0]) * vy - (py - f.y[0]) * vx) / det;
                    const double t = (ux * (py - f.y[0]) - uy * (px - f.x[0])) / det;
                    h = f.h[0] + s * uh + t * vh;
                }
            }
            if (h > 1e-7)
                ++count;
        }
        return count;
    }
};

namespace {

// The kept part of a closed outline (without its closing point) and its lines in the plane.
// Returns the number of kept points (0: the face is consumed).
int ClipOutline(CTarvSolid::SlicePass& pass, const std::vector<PointRecord>& in,
                std::vector<PointRecord>& out, bool& whole)
{
    out.clear();
    const size_t n = in.size();
    std::vector<double> h(n);
    int kept = 0, gone = 0;
    for (size_t i = 0; i < n; ++i) {
        h[i] = pass.Height(in[i]);
        kept += SideOf(h[i]) == kKept;
        gone += SideOf(h[i]) == kGone;
    }
    whole = gone == 0 && kept > 0;
    std::vector<char> on;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const Side a = SideOf(h[i]), b = SideOf(h[j]);
        if (a != kGone)
            out.push_back(in[i]), on.push_back(a == kOn);
        if ((a == kKept && b == kGone) || (a == kGone && b == kKept))
            out.push_back(Crossing(in[i], h[i], in[j], h[j])), on.push_back(1);
        // A face that only touches the plane still gives its line there.
        if (kept == 0 && a == kOn && b == kOn)
            pass.AddSegment(in[i], in[j]);
    }
    if (kept == 0) {
        out.clear();
        return 0;
    }
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t j = (i + 1) % out.size();
        if (on[i] && on[j])
            pass.AddSegment(out[i], out[j]);
    }
    return int(out.size());
}

std::vector<PointRecord> Closed(std::vector<PointRecord> v)
{
    if (!v.empty())
        v.push_back(v.front());
    return v;
}

} // namespace

// Adds an entity like the given one (colour, layer, material, smoothing, group) under solid.
static int AddLike(CTarvDoc& doc, uint16_t type, const std::vector<PointRecord>& pts,
                   const EntityRecord& like, uint16_t solid)
{
    if (!doc.AddEntityWithPoints(type, pts.data(), int(pts.size()), std::string()))
        return 0;
    const int32_t e = doc.GetEntityCount() - 1;
    EntityRecord r;
    doc.GetEntity(e, r);
    r.color = like.color;
    r.layer = like.layer;
    r.solid = solid;
    r.material = like.material;
    r.smooth = like.smooth;
    r.group = like.group;
    r.lineWidth = like.lineWidth;
    doc.PutEntity(e, r);
    return 1;
}

int CTarvSolid::SliceOpenEntities(SlicePass& pass)
{
    const int32_t count = doc->GetEntityCount();
    std::vector<PointRecord> pts, run;
    for (int32_t e = 0; e < count; ++e) {
        const uint16_t t = doc->GetEntityType(e);
        if ((t != 1 && t != 4 && t != 11 && t != 12 && t != 16) || !Editable(e) ||
            HasStateBits(e, kRemoveMark) || (pass.markedOnly && !(doc->GetEntityFlags(e) & 1)))
            continue;
        EntityRecord r;
        doc->GetEntityWithPoints(e, r, pts);
        if (pts.empty())
            continue;
        if (t == 4)
            TessellateCurve(pts, nullptr);
        else if (t == 11)
            TessellateBezier(view, pts);
        else if (t == 12)
            TessellateBCurve(view, pts);
        else if (t == 16)
            TessellateArc(pts, kArcStepsPerHalfTurn);
        std::vector<double> h(pts.size());
        bool anyKept = false, anyGone = false;
        for (size_t i = 0; i < pts.size(); ++i) {
            h[i] = pass.Height(pts[i]);
            anyKept |= SideOf(h[i]) == kKept;
            anyGone |= SideOf(h[i]) == kGone;
        }
        if (!anyGone)
            continue; // wholly kept: unchanged
        DrawOrEraseEntity(*doc, e, 1, 1, 0);
        doc->SetEntityFlags(e, kRemoveMark);
        if (!anyKept)
            continue;
        // A cut curve keeps its type; the others are stored as the polyline of their points.
        const uint16_t type = t == 4 ? 4 : 1;
        std::vector<std::vector<PointRecord>> runs;
        run.clear();
        for (size_t i = 0; i < pts.size(); ++i) {
            const Side s = SideOf(h[i]);
            if (i > 0) {
                const Side p = SideOf(h[i - 1]);
                if ((p == kKept && s == kGone) || (p == kGone && s == kKept))
                    run.push_back(Crossing(pts[i - 1], h[i - 1], pts[i], h[i]));
            }
            if (s == kGone) {
                if (run.size() >= 2)
                    runs.push_back(run);
                run.clear();
            } else {
                run.push_back(pts[i]);
            }
        }
        if (run.size() >= 2)
            runs.push_back(run);
        for (const auto& whole : runs) {
            // Longer runs go in as consecutive entities sharing their ends.
            for (size_t from = 0; from + 1 < whole.size(); from += kMaxRun - 1) {
                const size_t to = std::min(whole.size(), from + kMaxRun);
                const std::vector<PointRecord> piece(whole.begin() + long(from),
                                                     whole.begin() + long(to));
                if (!AddLike(*doc, type, piece, r, r.solid)) {
                    state = kSolidNoResult;
                    return 0;
                }
            }
        }
    }
    return 1;
}

void CTarvSolid::SliceSolidFaces(int16_t a, int engineMode)
{
    state = 0;
    if (slicePass == nullptr)
        return;
    SlicePass& pass = *slicePass;
    pass.segs.clear();
    pass.kept.clear();
    std::vector<PointRecord> pts, out;
    auto fail = [&](int16_t why) {
        state = why;
        abort = 1;
    };
    for (int32_t e : pass.entities) {
        EntityRecord r;
        doc->GetEntity(e, r);
        if (r.type == 31) {
            int n = 0;
            doc->GetEntityPointList(e, pts, n);
            pts.resize(size_t(std::max(n, 0)));
            if (pts.size() > 1 && pts.front().x == pts.back().x && pts.front().y == pts.back().y &&
                pts.front().z == pts.back().z)
                pts.pop_back();
            bool whole = false;
            const int k = ClipOutline(pass, pts, out, whole);
            if (whole) {
                pass.AddKept(pts);
                continue;
            }
            doc->SetEntityFlags(e, kRemoveMark);
            // An outline without area (the face only touches the plane) adds nothing.
            if (k < 3)
                continue;
            // Area in the face's own plane: from the 3-D cross products.
            double ax = 0, ay = 0, az = 0;
            for (size_t i = 1; i + 1 < out.size(); ++i) {
                const double ux = out[i].x - out[0].x, uy = out[i].y - out[0].y,
                             uz = out[i].z - out[0].z;
                const double vx = out[i + 1].x - out[0].x, vy = out[i + 1].y - out[0].y,
                             vz = out[i + 1].z - out[0].z;
                ax += uy * vz - uz * vy, ay += uz * vx - ux * vz, az += ux * vy - uy * vx;
            }
            if (std::sqrt(ax * ax + ay * ay + az * az) / 2 < 1e-6)
                continue;
            if (out.size() + 1 > 255) {
                Overflow(41);
                return;
            }
            if (!AddLike(*doc, 31, Closed(out), r, uint16_t(a)))
                return fail(kSolidStoreFull);
            pass.AddKept(out);
            continue;
        }
        // A mesh: rows whose cells all stay are rebuilt as meshes, cut rows as faces.
        const int rows = r.pointCount;
        const int32_t last = std::min<int32_t>(e + rows, doc->GetEntityCount() - 1);
        struct Cell {
            std::vector<PointRecord> kept;
            bool whole = false;
        };
        std::vector<std::vector<Cell>> cells;
        std::vector<char> rowWhole;
        bool allWhole = true, anyKept = false;
        for (int32_t m = e + 1; m < last; ++m) {
            cells.emplace_back();
            bool w = true;
            for (int c = 0; c + 1 < doc->GetEntityPointCount(m); ++c) {
                PointRecord cell[6];
                int cn = 0;
                doc->GetMeshCell(cell, cn, m, c);
                cn = std::min(cn, 5);
                std::vector<PointRecord> poly(cell, cell + std::max(cn - 1, 0));
                Cell one;
                if (poly.size() >= 3) {
                    ClipOutline(pass, poly, one.kept, one.whole);
                } else {
                    bool gone = false;
                    for (const PointRecord& p : poly)
                        gone |= SideOf(pass.Height(p)) == kGone;
                    one.whole = !gone;
                }
                if (one.whole && poly.size() >= 3)
                    one.kept = poly;
                w = w && one.whole;
                anyKept |= one.whole || one.kept.size() >= 3;
                cells.back().push_back(std::move(one));
            }
            rowWhole.push_back(w);
            allWhole = allWhole && w;
        }
        for (const auto& row : cells)
            for (const Cell& c : row)
                if (c.kept.size() >= 3)
                    pass.AddKept(c.kept);
        if (allWhole)
            continue;
        MarkForRemoval(e);
        if (!anyKept)
            continue;
        EntityRecord rowRecord = r;
        if (e + 1 < doc->GetEntityCount())
            doc->GetEntity(e + 1, rowRecord);
        rowRecord.color = r.color;
        rowRecord.layer = r.layer;
        std::vector<PointRecord> rowPts;
        for (size_t m = 0; m < rowWhole.size();) {
            if (!rowWhole[m]) {
                for (const Cell& c : cells[m])
                    if (c.kept.size() >= 3) {
                        if (c.kept.size() + 1 > 255) {
                            Overflow(42);
                            return;
                        }
                        if (!AddLike(*doc, 31, Closed(c.kept), rowRecord, uint16_t(a)))
                            return fail(kSolidStoreFull);
                    }
                ++m;
                continue;
            }
            size_t end = m;
            while (end < rowWhole.size() && rowWhole[end])
                ++end;
            // Rows m to end (end - m + 1 of them) make one mesh.
            const int n = int(end - m) + 1;
            if (!AddLike(*doc, 32, {}, r, uint16_t(a)))
                return fail(kSolidStoreFull);
            doc->SetEntityPointCount(doc->GetEntityCount() - 1, n);
            for (size_t q = m; q <= end; ++q) {
                int c = 0;
                doc->GetEntityPointList(e + 1 + int32_t(q), rowPts, c);
                rowPts.resize(size_t(std::max(c, 0)));
                if (!AddLike(*doc, 33, rowPts, rowRecord, uint16_t(a)))
                    return fail(kSolidStoreFull);
            }
            m = end;
        }
    }
    if (engineMode == -1)
        BuildCapFaces(pass, a);
}

int CTarvSolid::BuildCapFaces(SlicePass& pass, int16_t a)
{
    const auto& s = pass.segs;
    const size_t nseg = s.size() / 4;
    if (nseg < 3)
        return 1;
    // Chain the lines into loops; a node with other than two lines needs the arrangement.
    std::vector<double> nx, ny;
    auto node = [&](double x, double y) {
        for (size_t i = 0; i < nx.size(); ++i)
            if (std::hypot(nx[i] - x, ny[i] - y) < 0.001)
                return int(i);
        nx.push_back(x), ny.push_back(y);
        return int(nx.size() - 1);
    };
    std::vector<std::pair<int, int>> edges;
    for (size_t i = 0; i < nseg; ++i) {
        const int u = node(s[4 * i], s[4 * i + 1]), v = node(s[4 * i + 2], s[4 * i + 3]);
        if (u != v)
            edges.push_back({u, v});
    }
    std::vector<std::vector<int>> around(nx.size());
    for (size_t k = 0; k < edges.size(); ++k) {
        around[size_t(edges[k].first)].push_back(int(k));
        around[size_t(edges[k].second)].push_back(int(k));
    }
    bool simple = true;
    for (const auto& l : around)
        simple = simple && (l.empty() || l.size() == 2);
    std::vector<std::vector<double>> lx, ly;
    if (simple) {
        std::vector<char> used(edges.size(), 0);
        for (size_t k0 = 0; k0 < edges.size() && simple; ++k0) {
            if (used[k0])
                continue;
            std::vector<double> x, y;
            int at = edges[k0].first;
            size_t k = k0;
            while (!used[k]) {
                used[k] = 1;
                x.push_back(nx[size_t(at)]), y.push_back(ny[size_t(at)]);
                at = edges[k].first == at ? edges[k].second : edges[k].first;
                const auto& l = around[size_t(at)];
                k = size_t(l[0]) == k ? size_t(l[1]) : size_t(l[0]);
            }
            if (x.size() < 3 || int(x.size()) > kMaxCapPoints)
                simple = false;
            lx.push_back(x), ly.push_back(y);
        }
        // Loops inside loops (a tube's inner outline) need the arrangement as well.
        for (size_t i = 0; i < lx.size() && simple; ++i)
            for (size_t j = 0; j < lx.size() && simple; ++j)
                if (i != j && InsideFlat(lx[i], ly[i], lx[j][0], ly[j][0]) == 1)
                    simple = false;
    }
    const int32_t first = doc->GetEntityCount();
    EntityRecord like = pass.capLike;
    if (simple) {
        for (size_t i = 0; i < lx.size(); ++i) {
            std::vector<PointRecord> loop;
            for (size_t k = 0; k < lx[i].size(); ++k)
                loop.push_back(pass.World(lx[i][k], ly[i][k]));
            if (!AddLike(*doc, 31, Closed(loop), like, uint16_t(kSolidHitB))) {
                state = kSolidStoreFull;
                abort = 1;
                return 0;
            }
        }
    } else {
        // The arrangement of the lines over a rectangle round them, in strips small enough
        // for a face's outline; the pieces are sorted below.
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (size_t i = 0; i < nx.size(); ++i)
            x0 = std::min(x0, nx[i]), x1 = std::max(x1, nx[i]), y0 = std::min(y0, ny[i]),
            y1 = std::max(y1, ny[i]);
        x0 -= 1, x1 += 1, y0 -= 1, y1 += 1;
        const std::vector<PointRecord> rect = {pass.World(x0, y0), pass.World(x1, y0),
                                               pass.World(x1, y1), pass.World(x0, y1),
                                               pass.World(x0, y0)};
        if (!AddLike(*doc, 31, rect, like, uint16_t(kSolidHitB))) {
            state = kSolidStoreFull;
            abort = 1;
            return 0;
        }
        const int32_t rectEntity = doc->GetEntityCount() - 1;
        std::vector<double> world;
        auto addWorld = [&](double ax, double ay, double bx, double by) {
            const PointRecord p = pass.World(ax, ay), q = pass.World(bx, by);
            world.insert(world.end(), {p.x, p.y, p.z, q.x, q.y, q.z});
        };
        for (size_t i = 0; i < nseg; ++i)
            addWorld(s[4 * i], s[4 * i + 1], s[4 * i + 2], s[4 * i + 3]);
        const int strips = int(nseg / 60) + 1;
        for (int k = 1; k < strips; ++k) {
            const double x = x0 + (x1 - x0) * (k + 0.0137) / strips;
            addWorld(x, y0 - 1, x, y1 + 1);
        }
        const int r = SplitFaceAlongSegments(rectEntity, world, kSolidHitB);
        if (r == kSolidStoreFull || r == kSolidOverflow) {
            state = int16_t(r);
            abort = 1;
            return 0;
        }
        doc->SetEntityFlags(rectEntity, kRemoveMark);
        if (r != 1)
            return 1;
    }
    // A cap stays where the ray from inside it into the kept side crosses what stays an odd
    // number of times: inside the cut solid.
    for (int32_t e = first; e < doc->GetEntityCount(); ++e) {
        if (int16_t(doc->GetEntitySolid(e)) != kSolidHitB || HasStateBits(e, kRemoveMark))
            continue;
        LoadFacePoints(e, set[1], pointCount);
        for (int i = 1; i <= pointCount; ++i) {
            double h = 0;
            pass.Flat(
                PointRecord{set[1].x[size_t(i)], set[1].y[size_t(i)], set[1].z[size_t(i)], 1.0},
                set[1].x[size_t(i)], set[1].y[size_t(i)], h);
            set[1].z[size_t(i)] = 0.0;
        }
        double px = 0, py = 0;
        int found = 0;
        FindClearInteriorPoint(px, py, found);
        int count = found == 1 ? pass.RayCount(px, py) : -1;
        for (int tries = 0; count < 0 && found == 1 && tries < 8; ++tries)
            count = pass.RayCount(px + 1e-4 * (tries + 1), py + 7e-5 * (tries + 1));
        if (count > 0 && count % 2 == 1)
            doc->SetEntitySolid(e, uint16_t(a));
        else
            doc->SetEntityFlags(e, kRemoveMark);
    }
    return 1;
}

int CTarvSolid::SliceCommand(uint16_t id, const PointRecord* points, int count)
{
    if (abort || points == nullptr || count < 3)
        return 0;
    SlicePass pass;
    if (!PlaneOfPoints(points, 3, &pass.rot, 1))
        return 0;
    double p1[3] = {points[0].x, points[0].y, points[0].z};
    RotateToPlane(p1, pass.rot.cosY, pass.rot.sinY, pass.rot.cosX, pass.rot.sinX);
    pass.h0 = p1[2];
    const PointRecord& sidePoint = points[count >= 4 ? 3 : 2];
    double ps[3] = {sidePoint.x, sidePoint.y, sidePoint.z};
    RotateToPlane(ps, pass.rot.cosY, pass.rot.sinY, pass.rot.cosX, pass.rot.sinX);
    const int side = ps[2] > pass.h0 ? 1 : -1;
    pass.keep = side == 1 ? -1.0 : 1.0; // the side point's side goes
    pass.markedOnly = id == 10306;
    operation = pass.markedOnly ? -1 : 0;
    state = 0;
    abort = 0;

    // What the drawing held: a stage that stops puts it back.
    const int32_t entities0 = doc->GetEntityCount();
    const int32_t points0 = doc->GetPointCount();
    std::vector<uint8_t> states0(size_t(std::max(entities0, 0)));
    std::vector<uint16_t> solids0(states0.size());
    for (int32_t e = 0; e < entities0; ++e) {
        states0[size_t(e)] = doc->GetEntityFlags(e);
        solids0[size_t(e)] = doc->GetEntitySolid(e);
    }
    // Faces and meshes sorted by solid number once.
    std::map<uint16_t, std::vector<int32_t>> bySolid;
    for (int32_t e = 0; e < entities0; ++e) {
        const uint16_t t = doc->GetEntityType(e);
        if ((t != 31 && t != 32) || !Editable(e) || HasStateBits(e, kRemoveMark) ||
            (pass.markedOnly && !(doc->GetEntityFlags(e) & 1)))
            continue;
        const uint16_t s = doc->GetEntitySolid(e);
        if (s == 0 || (s <= 10240 && doc->IsSolidIdUsed(s)))
            bySolid[s].push_back(e);
    }
    for (const auto& [s, list] : bySolid)
        for (int32_t e : list)
            DrawOrEraseEntity(*doc, e, 1, 1, 0);
    auto giveUp = [&]() {
        doc->SetEntityCount(entities0);
        doc->SetPointCount(points0);
        for (int32_t e = 0; e < entities0; ++e) {
            doc->SetEntityFlags(e, states0[size_t(e)]);
            doc->SetEntitySolid(e, solids0[size_t(e)]);
        }
        for (const auto& [s, list] : bySolid)
            for (int32_t e : list)
                DrawOrEraseEntity(*doc, e, 0, 1, 0);
        slicePass = nullptr;
        if (state == kSolidStoreFull || state == kSolidNoResult) {
            GetMessageSink().ShowMessage(
                "Tarvendix",
                "Die K\xF6rper konnten nicht verkn\xFCpft werden. Die Zeichnung bleibt "
                "unver\xE4ndert.",
                MB_OK | MB_ICONEXCLAMATION);
            ReportStoreErrors(doc->GetStoreErrorFlags());
        }
        abort = 1;
        return 0;
    };
    if (!SliceOpenEntities(pass))
        return giveUp();
    slicePass = &pass;
    for (const auto& [s, list] : bySolid) {
        pass.entities = list;
        doc->GetEntity(list.front(), pass.capLike);
        CombineSolids(int16_t(s), kSolidDividedB, s == 0 ? 1 : -1);
        if (state == kSolidStoreFull || state == kSolidOverflow || state == kSolidNoResult)
            return giveUp();
    }
    slicePass = nullptr;
    // Where each original stays after the removal, to draw the kept ones again.
    std::vector<int32_t> newIndex(size_t(std::max(entities0, 0)), -1);
    int32_t removedBefore = 0;
    for (int32_t e = 0; e < entities0; ++e) {
        if (HasStateBits(e, kRemoveMark))
            ++removedBefore;
        else
            newIndex[size_t(e)] = e - removedBefore;
    }
    for (int32_t e = entities0; e < doc->GetEntityCount(); ++e) {
        // Open lines keep their numbers; pieces and caps left over are not kept.
        if (int16_t(doc->GetEntitySolid(e)) == kSolidHitB)
            doc->SetEntityFlags(e, kRemoveMark);
    }
    if (removedBefore > 0 || doc->GetEntityCount() > entities0)
        doc->RemoveFlaggedEntities(kRemoveMark, 1);
    for (const auto& [s, list] : bySolid)
        for (int32_t e : list)
            if (newIndex[size_t(e)] >= 0)
                DrawOrEraseEntity(*doc, newIndex[size_t(e)], 0, 1, 0);
    for (int32_t e = entities0 - removedBefore; e < doc->GetEntityCount(); ++e)
        DrawOrEraseEntity(*doc, e, 0, 1, 0);
    if (pass.markedOnly)
        doc->RebuildMarkedList();
    state = 0;
    return 1;
}
