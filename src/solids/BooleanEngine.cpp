// The Boolean engine: cut both solids along their intersection, sort the pieces, keep some.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "commands/Feedback.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/MeshCells.h"
#include "geometry/Polygon.h"
#include "solids/CTarvSolid.h"

namespace {

// Plain square roots: the library's hypot guards against overflow the coordinates never
// reach, at many times the cost, in loops that run per point and vertex.
inline double Length(double x, double y) { return std::sqrt(x * x + y * y); }
inline double Length(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

// The keep table: whether a piece with the ray result is kept.
bool Keep(int operation, bool ofA, int result)
{
    if (result == kSolidNoResult)
        return false;
    if (ofA) {
        if (operation == -3)
            return true;
        return operation == 2 ? result == 1 : result == 0;
    }
    if (operation == 3 || operation == -3)
        return false;
    return operation == 1 ? result == 0 : result == 1;
}

// The faces' point-in-polygon rule (within half the nearness): inside or on the boundary.
bool OnOrInOutline(const RayFace& f, double px, double py, double nearness)
{
    const double e = nearness / 2;
    const size_t n = f.x.size();
    for (size_t i = 0; i + 1 < n; ++i)
        if (std::fabs(px - f.x[i]) < e && std::fabs(py - f.y[i]) < e)
            return true;
    int c = 0;
    for (size_t j = 1; j < n; ++j) {
        const double x1 = f.x[j - 1], y1 = f.y[j - 1], x2 = f.x[j], y2 = f.y[j];
        if (std::fabs(x1 - px) < e && std::fabs(x2 - px) < e) {
            if ((y1 < py - e && y2 < py - e) || (y1 > py + e && y2 > py + e))
                continue;
            return true;
        }
        if ((x1 - px > 0) == (x2 - px > 0))
            continue;
        const double u = y1 + (px - x1) * (y2 - y1) / (x2 - x1);
        if (std::fabs(u - py) < e)
            return true;
        if (py < u)
            ++c;
    }
    return (c % 2) == 1;
}

// B's vertices nearer than the faces' tolerance to one of A's take A's exactly: where the two
// meshes have rings at one height the intersection runs between such pairs, and each face would
// otherwise decide alone on which side of it a cut passes. Returns the points moved, with their
// old records.
template <class IsOf>
std::vector<std::pair<int32_t, PointRecord>> MergeNearVertices(CTarvDoc& doc, IsOf isOf,
                                                               double nearness)
{
    const double tolerance = nearness / 2;
    std::vector<std::pair<int32_t, PointRecord>> moved;
    std::vector<PointRecord> aPoints;
    std::unordered_map<long long, std::vector<size_t>> bins;
    auto cellOf = [&](double v) { return (long long)std::floor(v / (2 * tolerance)); };
    auto key = [](long long i, long long j, long long k) {
        return (i * 73856093LL) ^ (j * 19349663LL) ^ (k * 83492791LL);
    };
    std::vector<PointRecord> pts;
    for (int32_t e = 0; e < doc.GetEntityCount(); ++e) {
        const uint16_t t = doc.GetEntityType(e);
        if ((t != 31 && t != 33) || !isOf(e, 0))
            continue;
        int n = 0;
        doc.GetEntityPointList(e, pts, n);
        for (int i = 0; i < n && size_t(i) < pts.size(); ++i) {
            aPoints.push_back(pts[size_t(i)]);
            const PointRecord& q = pts[size_t(i)];
            bins[key(cellOf(q.x), cellOf(q.y), cellOf(q.z))].push_back(aPoints.size() - 1);
        }
    }
    if (aPoints.empty())
        return moved;
    for (int32_t e = 0; e < doc.GetEntityCount(); ++e) {
        const uint16_t t = doc.GetEntityType(e);
        if ((t != 31 && t != 33) || !isOf(e, 1))
            continue;
        int n = 0;
        doc.GetEntityPointList(e, pts, n);
        const int32_t first = doc.GetEntityFirstPoint(e);
        for (int i = 0; i < n && size_t(i) < pts.size(); ++i) {
            const PointRecord& p = pts[size_t(i)];
            double best = tolerance;
            const PointRecord* to = nullptr;
            const long long i0 = cellOf(p.x), j0 = cellOf(p.y), k0 = cellOf(p.z);
            for (long long x = i0 - 1; x <= i0 + 1; ++x)
                for (long long y = j0 - 1; y <= j0 + 1; ++y)
                    for (long long z = k0 - 1; z <= k0 + 1; ++z) {
                        const auto it = bins.find(key(x, y, z));
                        if (it == bins.end())
                            continue;
                        for (size_t v : it->second) {
                            const PointRecord& q = aPoints[v];
                            const double d = Length(q.x - p.x, q.y - p.y, q.z - p.z);
                            if (d < best) {
                                best = d;
                                to = &q;
                            }
                        }
                    }
            if (to == nullptr || best == 0)
                continue;
            moved.push_back({first + i, p});
            PointRecord r = p;
            r.x = to->x, r.y = to->y, r.z = to->z;
            doc.PutPoints(first + i, 1, &r);
        }
    }
    return moved;
}

// A fan's apex (eight or more cells meeting in one point: a sphere's pole) a little off a face
// of the other solid: the cut would pass beside it through cells far narrower than the
// nearness, where the stages lose its crossings and leave a hole. The apex goes onto that face
// (or onto the ridge between two), moved across the fan's axis only, so that the solid keeps
// its volume, and by at most a tenth of its shortest edge and five times the nearness. The
// cells of a fan are triangles: they stay flat. Appends the points moved, with their old
// records.
template <class IsOf>
void SnapApexesOntoFaces(CTarvDoc& doc, IsOf isOf, double nearness,
                         std::vector<std::pair<int32_t, PointRecord>>& moved)
{
    constexpr double kSame = 1e-6;
    constexpr int kFan = 8;
    std::vector<PointRecord> pts, facePts;
    auto SamePoint = [](const PointRecord& u, const PointRecord& w) {
        return u.x == w.x && u.y == w.y && u.z == w.z;
    };
    // Calls visit(points, n) for every face and mesh cell of a side, without the closing point.
    auto ForEachFace = [&](int side, auto visit) {
        for (int32_t e = 0; e < doc.GetEntityCount(); ++e) {
            const uint16_t t = doc.GetEntityType(e);
            if ((t != 31 && t != 32) || !isOf(e, side))
                continue;
            if (t == 31) {
                int n = 0;
                doc.GetEntityPointList(e, facePts, n);
                n = std::min(n, int(facePts.size()));
                if (n > 1 && SamePoint(facePts[0], facePts[size_t(n - 1)]))
                    --n;
                visit(facePts.data(), n);
                continue;
            }
            // A mesh's cells, their closing point left off as for a face.
            const int32_t rows = doc.GetEntityPointCount(e);
            ForEachMeshCell(doc, e, rows, [&](int32_t, int, PointRecord* cell, int n) {
                if (n > 1)
                    --n;
                if (n > 1 && SamePoint(cell[0], cell[n - 1]))
                    --n;
                visit(cell, n);
            });
            const int32_t last = std::min<int32_t>(e + rows, doc.GetEntityCount() - 1);
            e = std::max(e, last);
        }
    };
    for (int side = 0; side < 2; ++side) {
        // The side's points, those within kSame of each other taken as one (sorted along x,
        // each joins the first before it within reach).
        struct Rec {
            PointRecord p;
            int32_t at;
        };
        std::vector<Rec> recs;
        for (int32_t e = 0; e < doc.GetEntityCount(); ++e) {
            const uint16_t t = doc.GetEntityType(e);
            if ((t != 31 && t != 33) || !isOf(e, side))
                continue;
            int n = 0;
            doc.GetEntityPointList(e, pts, n);
            const int32_t first = doc.GetEntityFirstPoint(e);
            n = std::min(n, int(pts.size()));
            auto near = [&](int i, int j) {
                const PointRecord &u = pts[size_t(i)], &w = pts[size_t(j)];
                return Length(u.x - w.x, u.y - w.y, u.z - w.z) < kSame;
            };
            // A mesh's apex ends its rows, or repeats along one: other points of a row are no
            // apex and need no sorting.
            for (int i = 0; i < n; ++i)
                if (t == 31 || i == 0 || i == n - 1 || near(i, i - 1) || near(i, i + 1))
                    recs.push_back({pts[size_t(i)], first + i});
        }
        std::vector<std::pair<double, size_t>> alongX(recs.size());
        for (size_t i = 0; i < recs.size(); ++i)
            alongX[i] = {recs[i].p.x, i};
        std::sort(alongX.begin(), alongX.end());
        std::vector<size_t> groupOf(recs.size(), SIZE_MAX), members(recs.size(), 0);
        for (size_t i = 0; i < alongX.size(); ++i) {
            const size_t r = alongX[i].second;
            if (groupOf[r] != SIZE_MAX)
                continue;
            groupOf[r] = r;
            const PointRecord& p = recs[r].p;
            for (size_t j = i + 1; j < alongX.size() && alongX[j].first - p.x < kSame; ++j) {
                const size_t o = alongX[j].second;
                const PointRecord& q = recs[o].p;
                if (groupOf[o] == SIZE_MAX && Length(q.x - p.x, q.y - p.y, q.z - p.z) < kSame)
                    groupOf[o] = r;
            }
        }
        for (size_t i = 0; i < recs.size(); ++i)
            ++members[groupOf[i]];
        // The apexes, each with its fan's axis (the sum of its cells' area vectors: moved
        // across it, the apex leaves the solid's volume as it was) and its shortest edge.
        struct Apex {
            size_t group;
            PointRecord p;
            double axis[3];
            double shortest;
            double best;
            bool found;
            double to[3];
        };
        std::vector<Apex> apexes;
        for (size_t g = 0; g < recs.size(); ++g)
            if (members[g] >= size_t(kFan))
                apexes.push_back({g, recs[g].p, {0, 0, 0}, 1e300, 0, false, {0, 0, 0}});
        if (apexes.empty())
            continue;
        ForEachFace(side, [&](const PointRecord* cell, int n) {
            for (Apex& x : apexes) {
                const PointRecord& a = x.p;
                bool touches = false;
                for (int i = 0; i < n; ++i)
                    touches = touches ||
                              Length(cell[i].x - a.x, cell[i].y - a.y, cell[i].z - a.z) < kSame;
                if (!touches)
                    continue;
                for (int i = 0; i < n; ++i) {
                    const PointRecord& u = cell[i];
                    const PointRecord& w = cell[(i + 1) % n];
                    x.axis[0] += u.y * w.z - u.z * w.y;
                    x.axis[1] += u.z * w.x - u.x * w.z;
                    x.axis[2] += u.x * w.y - u.y * w.x;
                    const double d = Length(u.x - a.x, u.y - a.y, u.z - a.z);
                    if (d >= kSame)
                        x.shortest = std::min(x.shortest, d);
                }
            }
        });
        for (Apex& x : apexes) {
            const double axisLength = Length(x.axis[0], x.axis[1], x.axis[2]);
            x.best = axisLength > 1e-12 && x.shortest < 1e299
                         ? std::min(0.1 * x.shortest, 5 * nearness)
                         : 0;
            for (double& v : x.axis)
                v = axisLength > 1e-12 ? v / axisLength : 0;
        }
        // Onto the face, or onto the ridge of one of its edges, if nearer than so far.
        auto TryFace = [&](Apex& x, const PointRecord* cell, int n) {
            const PointRecord& a = x.p;
            PlaneRotation rot;
            if (!PlaneOfPoints(cell, n, &rot, 0))
                return;
            PointRecord flat[18];
            double z0 = 0;
            for (int i = 0; i < n; ++i) {
                double q[3] = {cell[i].x, cell[i].y, cell[i].z};
                RotateToPlane(q, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
                if (i == 0)
                    z0 = q[2];
                flat[i] = cell[i];
                flat[i].x = q[0], flat[i].y = q[1], flat[i].z = 0;
            }
            double q[3] = {a.x, a.y, a.z};
            RotateToPlane(q, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
            const double off = q[2] - z0;
            if (std::fabs(off) >= x.best || off == 0)
                return;
            // Across the axis only, and only onto a face well across it (leaning some 18
            // degrees or more off the axis's plane).
            double fn[3] = {0.0, 0.0, 1.0};
            RotateFromPlane(fn, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
            const double along = fn[0] * x.axis[0] + fn[1] * x.axis[1] + fn[2] * x.axis[2];
            const double h[3] = {fn[0] - along * x.axis[0], fn[1] - along * x.axis[1],
                                 fn[2] - along * x.axis[2]};
            const double h2 = h[0] * h[0] + h[1] * h[1] + h[2] * h[2];
            if (h2 < 0.1 || std::fabs(off) / std::sqrt(h2) >= x.best)
                return;
            const double p[3] = {a.x - off * h[0] / h2, a.y - off * h[1] / h2,
                                 a.z - off * h[2] / h2};
            double r[3] = {p[0], p[1], p[2]};
            RotateToPlane(r, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
            if (PointInPolygon2D(flat, n, r[0], r[1]) >= 0) {
                x.best = std::fabs(off) / std::sqrt(h2);
                x.found = true;
                x.to[0] = p[0], x.to[1] = p[1], x.to[2] = p[2];
                return;
            }
            // Off the face (over a ridge, where no face takes the foot): onto an edge,
            // where it crosses the apex's plane across the axis.
            for (int i = 0; i < n; ++i) {
                const PointRecord& u = cell[i];
                const PointRecord& w = cell[(i + 1) % n];
                const double d[3] = {w.x - u.x, w.y - u.y, w.z - u.z};
                const double dl = Length(d[0], d[1], d[2]);
                const double across = d[0] * x.axis[0] + d[1] * x.axis[1] + d[2] * x.axis[2];
                if (!(dl > 0) || std::fabs(across) < 0.5 * dl)
                    continue;
                const double t = ((a.x - u.x) * x.axis[0] + (a.y - u.y) * x.axis[1] +
                                  (a.z - u.z) * x.axis[2]) /
                                 across;
                if (t < 0 || t > 1)
                    continue;
                const double e[3] = {u.x + t * d[0], u.y + t * d[1], u.z + t * d[2]};
                const double move = Length(e[0] - a.x, e[1] - a.y, e[2] - a.z);
                if (move >= x.best || move == 0)
                    continue;
                x.best = move;
                x.found = true;
                x.to[0] = e[0], x.to[1] = e[1], x.to[2] = e[2];
            }
        };
        ForEachFace(1 - side, [&](const PointRecord* cell, int n) {
            if (n < 3 || n > 16)
                return;
            double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
            for (int i = 0; i < n; ++i) {
                const double c[3] = {cell[i].x, cell[i].y, cell[i].z};
                for (int k = 0; k < 3; ++k)
                    low[k] = std::min(low[k], c[k]), high[k] = std::max(high[k], c[k]);
            }
            for (Apex& x : apexes) {
                // (a face whose box is farther than the reach cannot take the apex)
                const double at[3] = {x.p.x, x.p.y, x.p.z};
                bool near = x.best > 0;
                for (int k = 0; k < 3; ++k)
                    near = near && at[k] >= low[k] - x.best && at[k] <= high[k] + x.best;
                if (near)
                    TryFace(x, cell, n);
            }
        });
        for (const Apex& x : apexes) {
            if (!x.found)
                continue;
            for (size_t i = 0; i < recs.size(); ++i) {
                if (groupOf[i] != x.group)
                    continue;
                moved.push_back({recs[i].at, recs[i].p});
                PointRecord r = recs[i].p;
                r.x = x.to[0], r.y = x.to[1], r.z = x.to[2];
                doc.PutPoints(recs[i].at, 1, &r);
            }
        }
    }
}

// The stages take points nearer than 0.05 for one. Cells far smaller than that (the polar
// cells of a finely divided sphere are a few hundredths wide where a cut passes near the pole)
// would lose whole stretches of the cut to it, so the nearness is at most a twentieth of the
// shortest edge of either solid (degenerate edges, a pole repeated, do not count), but not
// below 0.01: finer than that the stages' other fixed steps no longer agree with it and more
// results come out open.
template <class IsOf> double NearnessOfCells(CTarvDoc& doc, IsOf isOf)
{
    constexpr double kShare = 0.05, kLeast = 0.01, kDegenerate = 1e-6;
    double shortest = 1e300;
    std::vector<PointRecord> pts, previous;
    int32_t previousRow = -2;
    auto edge = [&](const PointRecord& p, const PointRecord& q) {
        const double d = Length(p.x - q.x, p.y - q.y, p.z - q.z);
        if (d > kDegenerate)
            shortest = std::min(shortest, d);
    };
    for (int32_t e = 0; e < doc.GetEntityCount(); ++e) {
        const uint16_t t = doc.GetEntityType(e);
        if ((t != 31 && t != 33) || !isOf(e))
            continue;
        int n = 0;
        doc.GetEntityPointList(e, pts, n);
        n = std::min(n, int(pts.size()));
        for (int i = 0; i + 1 < n; ++i)
            edge(pts[size_t(i)], pts[size_t(i + 1)]);
        if (t == 33 && previousRow == e - 1) // a mesh's edges across its rows
            for (size_t i = 0; i < size_t(n) && i < previous.size(); ++i)
                edge(pts[i], previous[i]);
        previousRow = t == 33 ? e : -2;
        previous.assign(pts.begin(), pts.begin() + n);
    }
    return std::clamp(kShare * shortest, kLeast, 0.05);
}

} // namespace

// The point p lies in a face of normal n. Classified against the other solid from a step off
// on each side: equal answers decide; different ones mean the piece lies on the other solid's
// surface, where the side of its own solid decides. With the piece's corners (x, y, z triples)
// the piece lies on that surface only when each corner does too.
int CTarvSolid::ClassifyPointWithOffsets(const double p[3], const double n[3], int16_t own,
                                         int16_t other, int side, int32_t limit,
                                         const std::vector<double>* corners)
{
    // Off the other solid's surface the point's own rays decide.
    BuildRayFaces(other, limit, 0);
    if (!rayGrid.built)
        BuildRayGrid();
    static const std::vector<int> kNone;
    // Whether a face of the other solid parallel to the piece holds the point c.
    auto held = [&](const double c[3]) {
        const std::vector<int>* bin = RayGridBin(c[1], c[2]);
        for (int i : bin ? *bin : kNone) {
            const RayFace& f = rayFaces[size_t(i)];
            const double m = nearness;
            if (c[0] < f.box[0] - m || c[0] > f.box[3] + m || c[1] < f.box[1] - m ||
                c[1] > f.box[4] + m || c[2] < f.box[2] - m || c[2] > f.box[5] + m)
                continue;
            double q[3] = {c[0], c[1], c[2]};
            RotateToPlane(q, f.rotation.cosY, f.rotation.sinY, f.rotation.cosX, f.rotation.sinX);
            // Only a face parallel to the piece holds it; a piece meeting the surface at an
            // angle merely lies near it beside the intersection.
            double fn[3] = {0.0, 0.0, 1.0};
            RotateFromPlane(fn, f.rotation.cosY, f.rotation.sinY, f.rotation.cosX,
                            f.rotation.sinX);
            const double dot = fn[0] * n[0] + fn[1] * n[1] + fn[2] * n[2];
            if (std::fabs(dot) > 0.9999 && std::fabs(q[2] - f.z0) <= nearness &&
                OnOrInOutline(f, q[0], q[1], nearness))
                return true;
        }
        return false;
    };
    bool onSurface = held(p);
    // A parallel face a little off whose outline the piece overhangs (a copy of the solid
    // moved by less than a cell): the piece lies beside that surface, not on it.
    for (size_t i = 0; onSurface && corners && i + 2 < corners->size(); i += 3)
        onSurface = held(corners->data() + i);
    if (!onSurface) {
        return ParityOfRays(p, other, limit);
    }
    const double step = 0.1;
    const double plus[3] = {p[0] + step * n[0], p[1] + step * n[1], p[2] + step * n[2]};
    const double minus[3] = {p[0] - step * n[0], p[1] - step * n[1], p[2] - step * n[2]};
    const int inPlus = ParityOfRays(plus, other, limit);
    const int inMinus = ParityOfRays(minus, other, limit);
    if (inPlus == kSolidNoResult || inMinus == kSolidNoResult)
        return kSolidNoResult;
    if (inPlus == inMinus)
        return inPlus;
    const int ownPlus = ParityOfRays(plus, own, limit);
    if (ownPlus == kSolidNoResult)
        return kSolidNoResult;
    if (ownPlus == inPlus) // both solids on the same side: A's piece inside, B's outside
        return side == 0 ? 1 : 0;
    // On opposite sides: a subtraction keeps A's copy, union and intersection neither.
    if (side == 0)
        return operation == 0 || operation == 3 ? 0 : (operation == 2 ? 0 : 1);
    return operation == 1 ? 1 : 0;
}

// Set 1 holds a face; its classification against the other solid.
int CTarvSolid::ClassifyPiece(int32_t, int16_t own, int16_t other, int side, int32_t limit)
{
    PlaneRotation rot;
    if (!ComputeFacePlane(rot, 0))
        return kSolidNoResult;
    CoordSet& s = set[1];
    std::vector<double> corners;
    for (int i = 1; i <= pointCount; ++i)
        corners.insert(corners.end(), {s.x[size_t(i)], s.y[size_t(i)], s.z[size_t(i)]});
    for (int i = 1; i <= pointCount; ++i)
        RotateToPlaneXYZ(&s.x[size_t(i)], &s.y[size_t(i)], &s.z[size_t(i)], rot.cosY, rot.sinY,
                         rot.cosX, rot.sinX);
    double x = 0, y = 0;
    int found = 0;
    FindClearInteriorPoint(x, y, found);
    double p[3] = {x, y, s.z[1]};
    if (found != 1)
        return kSolidNoResult;
    double nrm[3] = {0.0, 0.0, 1.0};
    RotateFromPlane(p, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
    RotateFromPlane(nrm, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
    return ClassifyPointWithOffsets(p, nrm, own, other, side, limit, &corners);
}

// A face, or a mesh cell by cell until one answers.
int CTarvSolid::ClassifyEntity(int32_t e, int16_t own, int16_t other, int side, int32_t limit)
{
    if (doc->GetEntityType(e) == 31) {
        LoadFacePoints(e, set[1], pointCount);
        return ClassifyPiece(e, own, other, side, limit);
    }
    const int rows = doc->GetEntityPointCount(e);
    const int32_t last = std::min<int32_t>(e + rows, doc->GetEntityCount() - 1);
    for (int32_t m = e + 1; m < last; ++m)
        for (int k = 0; k + 1 < doc->GetEntityPointCount(m); ++k) {
            LoadMeshCell(set[1], pointCount, m, k);
            if (pointCount <= 3)
                continue;
            const int r = ClassifyPiece(e, own, other, side, limit);
            if (r != kSolidNoResult)
                return r;
        }
    return kSolidNoResult;
}

void CTarvSolid::CombineSolids(int16_t a, int16_t b, int engineMode)
{
    nearness = 0.05;
    if (engineMode == 1 || engineMode == -1) { // the plane cut of a slice
        operation = -1;
        SliceSolidFaces(a, engineMode);
        return;
    }
    mode = engineMode;
    solidA = a;
    solidB = b;
    attr.colour = GetTarvApp().CurrentColor;
    attr.layer = doc->GetCurrentLayer();
    attr.solid = a;
    attr.material = 0;
    attr.smoothing = 1;
    attr.group = 0;
    abort = 0;
    rayFacesLimit = -1;
    rayAside.clear();

    // What the drawing held, so that a stage that gives up leaves both solids as they were.
    const int32_t entities0 = doc->GetEntityCount();
    const int32_t points0 = doc->GetPointCount();
    std::vector<uint8_t> states0(static_cast<size_t>(entities0));
    std::vector<uint16_t> solids0(static_cast<size_t>(entities0));
    for (int32_t e = 0; e < entities0; ++e) {
        states0[size_t(e)] = doc->GetEntityFlags(e);
        solids0[size_t(e)] = doc->GetEntitySolid(e);
    }
    std::vector<std::pair<int32_t, PointRecord>> movedPoints;
    auto giveUp = [&](int16_t why) {
        for (int32_t e = entities0; e < doc->GetEntityCount(); ++e)
            if (SolidOf(e) == kSolidLine)
                DrawOrEraseEntity(*doc, e, 1, 1, 0);
        doc->SetEntityCount(entities0);
        doc->SetPointCount(points0);
        for (auto it = movedPoints.rbegin(); it != movedPoints.rend(); ++it)
            doc->PutPoints(it->first, 1, &it->second);
        for (int32_t e = 0; e < entities0; ++e) {
            doc->SetEntityFlags(e, states0[size_t(e)]);
            doc->SetEntitySolid(e, solids0[size_t(e)]);
        }
        state = why;
        abort = 1;
    };
    auto ours = [&](int32_t e, int16_t s) { return SolidOf(e) == s && Editable(e); };

    for (int32_t e = 0; e < entities0; ++e) {
        if (HasStateBits(e, kRemoveMark) || SolidOf(e) == 0 || !Editable(e))
            continue;
        const uint16_t t = doc->GetEntityType(e);
        if ((SolidOf(e) == b && t != 31 && t != 32 && t != 33) ||
            (SolidOf(e) == a && t < 18 && t != 3))
            doc->SetEntityFlags(e, kRemoveMark);
    }

    nearness = NearnessOfCells(*doc, [&](int32_t e) {
        return (SolidOf(e) == a || SolidOf(e) == b) && Editable(e) && !HasStateBits(e, kRemoveMark);
    });
    if (engineMode == 0 || engineMode == 2)
        movedPoints = MergeNearVertices(
            *doc,
            [&](int32_t e, int which) {
                return SolidOf(e) == (which == 0 ? a : b) && Editable(e) &&
                       !HasStateBits(e, kRemoveMark);
            },
            nearness);
    if (engineMode == 0 || engineMode == 2)
        SnapApexesOntoFaces(
            *doc,
            [&](int32_t e, int which) {
                return SolidOf(e) == (which == 0 ? a : b) && Editable(e) &&
                       !HasStateBits(e, kRemoveMark);
            },
            nearness, movedPoints);
    int hit = 0;
    IntersectSolids(a, b, engineMode, false, hit);
    if (state == kSolidStoreFull || state == kSolidOverflow) {
        giveUp(state);
        return;
    }
    if (state == 0) {
        // No faces cross: containment decides by the keep table.
        rayFacesLimit = -1;
        rayAside.clear();
        const int32_t limit = doc->GetEntityCount();
        ClassifySolidInSolid(a, b, 0, limit);
        const bool aInB = state == 1;
        std::vector<int32_t> markA, markB;
        bool markBothA = false, markBothB = false, join = false;
        if (aInB) {
            markBothA = operation == 0 || operation == 3 || operation == 1;
            markBothB = operation == 0 || operation == 3 || operation == 2 || operation == -3;
        } else if (engineMode == 2 || operation == -3 || operation == 0) {
            markBothB = true; // the tool apart (or, for a subtraction, inside: see below)
            if (operation == 0) {
                ClassifySolidInSolid(b, a, 0, limit);
                if (state == 1) {
                    markBothB = false;
                    join = true; // an inner shell
                }
            }
        } else {
            ClassifySolidInSolid(b, a, 0, limit);
            const bool bInA = state == 1;
            if (bInA && operation == 1)
                markBothB = true;
            else if (bInA && operation == 2)
                markBothA = true;
            else if (!bInA && operation == 2)
                markBothA = markBothB = true;
            else
                join = true;
        }
        (void)join;
        for (int32_t e = 0; e < doc->GetEntityCount(); ++e) {
            if ((markBothA && ours(e, a)) || (markBothB && ours(e, b)))
                doc->SetEntityFlags(e, kRemoveMark);
        }
        for (int32_t e = 0; e < doc->GetEntityCount(); ++e)
            if (ours(e, b) && !HasStateBits(e, kRemoveMark))
                doc->SetEntitySolid(e, uint16_t(a));
        doc->RemoveFlaggedEntities(kRemoveMark, 1);
        state = 0;
        for (int32_t e = 0; e < doc->GetEntityCount(); ++e)
            if (ours(e, a))
                DrawOrEraseEntity(*doc, e, 0, 1, 0);
        return;
    }

    // The intersection lines, their gaps closed.
    int32_t firstLine = -1, lastLine = -1;
    for (int32_t e = entities0; e < doc->GetEntityCount(); ++e)
        if (doc->GetEntityType(e) == 1 && SolidOf(e) == kSolidLine &&
            (doc->GetEntityFlags(e) & 0x81) == 0) {
            if (firstLine < 0)
                firstLine = e;
            lastLine = e;
        }
    if (firstLine >= 0) {
        JoinIntersectionLines(firstLine, lastLine);
        SnapLinesToVertices(firstLine, lastLine);
    }

    // Splitting: each hit face along the chains in its plane, its pieces again by the next.
    const int32_t limit = doc->GetEntityCount();
    lineCacheFirst = lineCacheLast = -1;
    for (int32_t e = 0; e < limit && firstLine >= 0 && lastLine >= firstLine; ++e) {
        const int16_t s = SolidOf(e);
        if (doc->GetEntityType(e) != 31 || !Editable(e) || HasStateBits(e, kRemoveMark) ||
            (s != kSolidHitA && (s != kSolidHitB || engineMode > 0)))
            continue;
        for (;;) {
            const int32_t mark = doc->GetEntityCount();
            int r = SplitFacesAlongChains(e, e, e, firstLine, lastLine);
            while (abort == 0 && r != kSolidNoChain && doc->GetEntityCount() > mark)
                r = SplitFacesAlongChains(e, mark, doc->GetEntityCount() - 1, firstLine,
                                          lastLine);
            if (abort != 0) {
                giveUp(state);
                return;
            }
            if (r == kSolidNoChain || doc->GetEntityCount() > mark)
                break;
        }
        ReleaseChainLines();
    }
    // Renumbering: divided faces wait (flag 0x40) until the pieces are sorted.
    std::vector<int32_t> divided;
    for (int32_t e = 0; e < doc->GetEntityCount(); ++e) {
        const int16_t s = SolidOf(e);
        if (s == kSolidDividedA || s == kSolidDividedB) {
            doc->SetEntitySolid(e, uint16_t(s == kSolidDividedA ? a : b));
            divided.push_back(e);
        } else if (s == kSolidHitA || s == kSolidHitB) {
            doc->SetEntitySolid(e, uint16_t(s == kSolidHitA ? a : b));
        }
    }
    for (int32_t e : divided)
        doc->SetEntityFlags(e, uint8_t(doc->GetEntityFlags(e) | 0x40));

    // Classification against the other solid's surface before splitting (below the limit).
    rayFacesLimit = -1;
    rayAside.clear();
    std::vector<int32_t> removeList;
    const int32_t end = doc->GetEntityCount();
    for (int32_t e = 0; e < end; ++e) {
        const uint16_t t = doc->GetEntityType(e);
        if ((t != 31 && t != 32) || !Editable(e) || HasStateBits(e, kRemoveMark) ||
            (doc->GetEntityFlags(e) & 0x40))
            continue;
        const int16_t s = SolidOf(e);
        const bool ofA = s == a || s == kSolidHitA;
        const bool ofB = s == b || s == kSolidHitB;
        if (!ofA && !ofB)
            continue;
        if (ofA && operation == -3)
            continue;
        if (ofB && (operation == 3 || operation == -3 || engineMode == 2)) {
            removeList.push_back(e);
            continue;
        }
        const int r = ofA ? ClassifyEntity(e, a, b, 0, limit) : ClassifyEntity(e, b, a, 1, limit);
        if (!Keep(operation, ofA, r))
            removeList.push_back(e);
    }
    for (int32_t e : removeList)
        MarkForRemoval(e);
    for (int32_t e : divided)
        doc->SetEntityFlags(e, kRemoveMark);
    const int closed = CloseUpResult(a, b, points0, solids0, states0, movedPoints);
    if (closed != 1) {
        giveUp(closed == 0 ? kSolidOpenResult : kSolidStoreFull);
        return;
    }
    for (int32_t e = 0; e < doc->GetEntityCount(); ++e) {
        const int16_t s = SolidOf(e);
        if (s == kSolidLine) {
            DrawOrEraseEntity(*doc, e, 1, 1, 0); // the lines showed while they existed
            doc->SetEntityFlags(e, kRemoveMark);
        } else if (s == kSolidHitA || s == kSolidHitB || (s == b && Editable(e))) {
            doc->SetEntitySolid(e, uint16_t(a));
        }
    }
    doc->RemoveFlaggedEntities(kRemoveMark, 1);
    for (int32_t e = 0; e < doc->GetEntityCount(); ++e)
        if (ours(e, a))
            DrawOrEraseEntity(*doc, e, 0, 1, 0);
    state = 0;
}
