// Splitting faces along chains of intersection lines, and the clean-up of those lines.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>

#include "commands/Feedback.h"
#include "display/Polyline3D.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "geometry/Kernel.h"
#include "geometry/Polygon.h"
#include "platform/MessageSink.h"
#include "solids/CTarvSolid.h"

namespace {

// Plain square roots: the library's hypot guards against overflow the coordinates never
// reach, at many times the cost, in loops that run per point and vertex.
inline double Length(double x, double y) { return std::sqrt(x * x + y * y); }
inline double Length(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

struct Pt {
    double x, y;
};
using Ring = std::vector<Pt>; // a flat outline without its closing point

// Distances are Euclidean: the faces on both sides of an edge see a point in different flat
// frames, and only a distance that does not turn with the frame snaps it alike in both.
bool Near(const Pt& a, const Pt& b, double nearness)
{
    return Length(a.x - b.x, a.y - b.y) < nearness;
}

double RingArea(const Ring& r)
{
    double a = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        const Pt& p = r[i];
        const Pt& q = r[(i + 1) % r.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

// Where p lies on the ring's boundary: at a vertex, else on the nearest edge closer than the
// tolerance (the nearness unless given). Returns the vertex or edge index, -1 when off the
// boundary. The line ends come snapped onto the faces' vertices (within the nearness, in
// space), so a chain point is a vertex or the nearness from every one; the split takes a
// vertex only within a fifth of it, well inside that gap, and no point near the limit goes one
// way in one face and the other in the next. (A line end moved onto a vertex leaves the other
// face's plane by up to the nearness.)
int LocateOnRing(const Ring& r, const Pt& p, bool& atVertex, double nearness,
                 double tolerance = -1)
{
    if (tolerance < 0)
        tolerance = nearness;
    atVertex = true;
    const double vertexTolerance = std::min(tolerance, nearness / 5);
    for (size_t i = 0; i < r.size(); ++i)
        if (Length(r[i].x - p.x, r[i].y - p.y) < vertexTolerance)
            return int(i);
    atVertex = false;
    int best = -1;
    double bestDistance = tolerance;
    for (size_t i = 0; i < r.size(); ++i) {
        const Pt& a = r[i];
        const Pt& b = r[(i + 1) % r.size()];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double l2 = dx * dx + dy * dy;
        if (l2 <= 0)
            continue;
        const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2;
        if (t <= 0 || t >= 1)
            continue;
        const double d = Length(a.x + t * dx - p.x, a.y + t * dy - p.y);
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

// Strictly inside the ring and more than a fifth of the nearness from its boundary (beyond
// what flattening a point of a neighbouring face moves it by).
bool ClearlyInside(const Ring& r, const Pt& p, double nearness)
{
    int c = 0;
    double nearest = 1e300;
    for (size_t i = 0; i < r.size(); ++i) {
        const Pt& a = r[i];
        const Pt& b = r[(i + 1) % r.size()];
        if ((a.x > p.x) != (b.x > p.x) && p.y < a.y + (p.x - a.x) * (b.y - a.y) / (b.x - a.x))
            ++c;
        const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        const double t =
            l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0;
        nearest = std::min(nearest, Length(a.x + t * dx - p.x, a.y + t * dy - p.y));
    }
    return (c % 2) == 1 && nearest > nearness / 5;
}

struct ChainPoint {
    Pt p;
    bool crossing;
};

// Calls visit for each member of the 27 cells of a hashed grid about cell (i0, j0, k0).
template <class Bins, class Key, class Visit>
void ForEachAround(const Bins& bins, const Key& key, long long i0, long long j0, long long k0,
                   const Visit& visit)
{
    for (long long i = i0 - 1; i <= i0 + 1; ++i)
        for (long long j = j0 - 1; j <= j0 + 1; ++j)
            for (long long k = k0 - 1; k <= k0 + 1; ++k) {
                const auto it = bins.find(key(i, j, k));
                if (it != bins.end())
                    for (const auto& member : it->second)
                        visit(member);
            }
}

} // namespace

void CTarvSolid::Overflow(int site)
{
    const std::string text =
        "(" + std::to_string(site) + ") Exceed maximum array size - command aborted.";
    GetMessageSink().ShowMessage("Fehler", text, MB_OK);
    state = kSolidOverflow;
    abort = 1;
}

void CTarvSolid::JoinIntersectionLines(int32_t firstLine, int32_t& lastLine)
{
    const int32_t n = lastLine - firstLine + 1;
    joinOriginsFirst = -1;
    joinOrigins.clear();
    if (n <= 1 || n > kMaxLines || firstLine < 0 || lastLine >= doc->GetEntityCount())
        return;
    auto isLine = [&](int32_t e) {
        return doc->GetEntityType(e) == 1 && SolidOf(e) == kSolidLine &&
               (doc->GetEntityFlags(e) & 0x81) == 0;
    };
    std::vector<PointRecord> ends(size_t(2 * n));
    std::vector<char> live(size_t(n), 0);
    for (int32_t i = 0; i < n; ++i)
        if (isLine(firstLine + i) &&
            doc->GetEntityPoints(firstLine + i, 0, 2, &ends[size_t(2 * i)]) == 2)
            live[size_t(i)] = 1;
    joinOriginsFirst = firstLine;
    joinOrigins = ends;
    flagTable.Clear();
    bool anyRemoved = false;
    // Ends closer than the nearness are one point, taken transitively and set at once: joined
    // pair by pair, three ends at a cell's corner would join by the lines' order and leave one
    // behind.
    {
        std::vector<int> root(size_t(2 * n));
        for (size_t i = 0; i < root.size(); ++i)
            root[i] = int(i);
        auto find = [&](int i) {
            while (root[size_t(i)] != i)
                i = root[size_t(i)] = root[size_t(root[size_t(i)])];
            return i;
        };
        std::unordered_map<long long, std::vector<int>> bins;
        auto cellOf = [this](double v) { return (long long)std::floor(v / nearness); };
        auto key = [](long long i, long long j, long long k) {
            return (i * 73856093LL) ^ (j * 19349663LL) ^ (k * 83492791LL);
        };
        for (int m = 0; m < 2 * n; ++m) {
            if (!live[size_t(m / 2)])
                continue;
            const PointRecord& p = ends[size_t(m)];
            const long long i0 = cellOf(p.x), j0 = cellOf(p.y), k0 = cellOf(p.z);
            ForEachAround(bins, key, i0, j0, k0, [&](int o) {
                const PointRecord& q = ends[size_t(o)];
                if (Length(p.x - q.x, p.y - q.y, p.z - q.z) < nearness) {
                    const int a = find(m), b = find(o);
                    root[size_t(std::max(a, b))] = std::min(a, b);
                }
            });
            bins[key(i0, j0, k0)].push_back(m);
        }
        std::vector<int> members(size_t(2 * n), 0);
        for (int m = 0; m < 2 * n; ++m)
            if (live[size_t(m / 2)])
                ++members[size_t(find(m))];
        for (int32_t i = 0; i < n; ++i) {
            if (!live[size_t(i)])
                continue;
            bool redraw = false;
            for (int k = 0; k < 2; ++k) {
                const int m = 2 * i + k, r = find(m);
                if (members[size_t(r)] < 2)
                    continue;
                flagTable.Set(i, uint8_t(flagTable.Get(i) | (k == 0 ? 1 : 2)));
                const PointRecord& to = ends[size_t(r)];
                PointRecord& p = ends[size_t(m)];
                if (m == r || Length(p.x - to.x, p.y - to.y, p.z - to.z) < 0.0001)
                    continue; // joined as they are
                if (!redraw)
                    DrawOrEraseEntity(*doc, firstLine + i, 1, 1, 0);
                redraw = true;
                p.x = to.x, p.y = to.y, p.z = to.z;
                PutPoint(doc->GetEntityFirstPoint(firstLine + i) + k, p.x, p.y, p.z);
            }
            if (find(2 * i) == find(2 * i + 1)) {
                // Shorter than the tolerance: a point where the lines on either side meet.
                live[size_t(i)] = 0;
                MarkForRemoval(firstLine + i);
                if (!redraw)
                    DrawOrEraseEntity(*doc, firstLine + i, 1, 1, 0);
                anyRemoved = true;
            } else if (redraw) {
                DrawEntityInAllViews(*doc, firstLine + i, 0);
            }
        }
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (int32_t i = 0; i < n; ++i) {
            if (!live[size_t(i)])
                continue;
            for (int end = 0; end < 2 && live[size_t(i)]; ++end) {
                const uint8_t bit = end == 0 ? 1 : 2;
                if (flagTable.Get(i) & bit)
                    continue;
                const PointRecord& p = ends[size_t(2 * i + end)];
                double best = 5.0;
                int32_t bestLine = -1;
                int bestEnd = 0;
                for (int32_t j = 0; j < n; ++j) {
                    if (j == i || !live[size_t(j)])
                        continue;
                    for (int k = 0; k < 2; ++k) {
                        const PointRecord& q = ends[size_t(2 * j + k)];
                        const double d =
                            std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) +
                                      (p.z - q.z) * (p.z - q.z));
                        // An end already joined stays where it is: moving it would pull it
                        // off its partner, and which pair held would hang on the lines' order.
                        if ((flagTable.Get(j) & (k == 0 ? 1 : 2)) && d >= 0.0001)
                            continue;
                        if (d < best) {
                            best = d;
                            bestLine = j;
                            bestEnd = k;
                        }
                    }
                }
                changed = true;
                if (bestLine < 0) {
                    // A free end: the line leads nowhere.
                    live[size_t(i)] = 0;
                    MarkForRemoval(firstLine + i);
                    DrawOrEraseEntity(*doc, firstLine + i, 1, 1, 0);
                    anyRemoved = true;
                    continue;
                }
                if (best >= 0.0001) {
                    DrawOrEraseEntity(*doc, firstLine + bestLine, 1, 1, 0);
                    ends[size_t(2 * bestLine + bestEnd)] = p;
                    joinOrigins[size_t(2 * bestLine + bestEnd)] = p; // a gap closed on purpose
                    PutPoint(doc->GetEntityFirstPoint(firstLine + bestLine) + bestEnd, p.x, p.y,
                             p.z);
                    DrawEntityInAllViews(*doc, firstLine + bestLine, 0);
                }
                flagTable.Set(i, uint8_t(flagTable.Get(i) | bit));
                flagTable.Set(bestLine, uint8_t(flagTable.Get(bestLine) | (bestEnd == 0 ? 1 : 2)));
            }
        }
    }
    // The lines marked go with the stage's end, so that a stop can still put all back.
    if (!anyRemoved)
        return;
    lastLine = -1;
    for (int32_t e = doc->GetEntityCount() - 1; e >= firstLine; --e)
        if (isLine(e)) {
            lastLine = e;
            break;
        }
}

void CTarvSolid::SnapLinesToVertices(int32_t firstLine, int32_t lastLine)
{
    if (firstLine < 0 || lastLine < firstLine)
        return;
    // The vertices of the faces hit, binned in cells of 0.1 (a clash only adds candidates),
    // each with the next point of its face.
    std::vector<std::array<double, 3>> verts, nexts;
    std::unordered_map<long long, std::vector<int>> bins;
    auto cellOf = [](double v) { return (long long)std::floor(v / 0.1); };
    auto key = [](long long i, long long j, long long k) {
        return (i * 73856093LL) ^ (j * 19349663LL) ^ (k * 83492791LL);
    };
    std::vector<PointRecord> pts;
    // (cells broken out of a mesh come after the first lines)
    for (int32_t e = 0; e < doc->GetEntityCount(); ++e) {
        const int16_t s = SolidOf(e);
        if (doc->GetEntityType(e) != 31 || (s != kSolidHitA && s != kSolidHitB) ||
            HasStateBits(e, kRemoveMark))
            continue;
        int n = 0;
        doc->GetEntityPointList(e, pts, n);
        n = std::min(n, int(pts.size()));
        for (int i = 0; i < n; ++i) {
            const PointRecord& q = pts[size_t(i)];
            const PointRecord& after = pts[size_t(i + 1 < n ? i + 1 : std::min(1, n - 1))];
            verts.push_back({q.x, q.y, q.z});
            nexts.push_back({after.x, after.y, after.z});
            bins[key(cellOf(q.x), cellOf(q.y), cellOf(q.z))].push_back(int(verts.size() - 1));
        }
    }
    // The hit faces' edges, binned in cells of 0.5 along their length, to find those an end
    // lies within the nearness of.
    std::vector<std::array<double, 6>> edges;
    std::unordered_map<long long, std::vector<int>> edgeBins;
    auto coarseOf = [](double v) { return (long long)std::floor(v / 0.5); };
    for (size_t v = 0; v < verts.size(); ++v) {
        const auto& q = verts[v];
        const double* o = nexts[v].data();
        const double len = Length(o[0] - q[0], o[1] - q[1], o[2] - q[2]);
        if (len <= 0)
            continue;
        edges.push_back({q[0], q[1], q[2], o[0], o[1], o[2]});
        const int steps = int(std::ceil(len / 0.25));
        long long last = 0;
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            const long long c = key(coarseOf(q[0] + t * (o[0] - q[0])),
                                    coarseOf(q[1] + t * (o[1] - q[1])),
                                    coarseOf(q[2] + t * (o[2] - q[2])));
            if (i > 0 && c == last)
                continue;
            edgeBins[c].push_back(int(edges.size() - 1));
            last = c;
        }
    }
    // Where the faces would put an end: the end itself, and its foot on every edge it lies
    // within the nearness of (the division puts it onto that edge). An end just beyond the
    // nearness from a vertex may land just within it on an edge through that vertex, and then
    // it is that vertex. A vertex beside the edge is not where the edge's faces put the end:
    // the end stays on their surface.
    std::vector<std::array<double, 3>> places;
    std::vector<int> placeEdge; // the edge a place lies on, -1 for the end itself
    auto placesOf = [&](const PointRecord& p) {
        places.assign(1, {p.x, p.y, p.z});
        placeEdge.assign(1, -1);
        const long long i0 = coarseOf(p.x), j0 = coarseOf(p.y), k0 = coarseOf(p.z);
        std::vector<int> seen;
        ForEachAround(edgeBins, key, i0, j0, k0, [&](int g) {
            if (std::find(seen.begin(), seen.end(), g) != seen.end())
                return;
            seen.push_back(g);
            const double* q = edges[size_t(g)].data();
            const double u[3] = {q[3] - q[0], q[4] - q[1], q[5] - q[2]};
            const double w[3] = {p.x - q[0], p.y - q[1], p.z - q[2]};
            const double l2 = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
            const double t = (w[0] * u[0] + w[1] * u[1] + w[2] * u[2]) / l2;
            if (t <= 0 || t >= 1)
                return;
            const std::array<double, 3> f = {q[0] + t * u[0], q[1] + t * u[1], q[2] + t * u[2]};
            if (Length(f[0] - p.x, f[1] - p.y, f[2] - p.z) < nearness) {
                places.push_back(f);
                placeEdge.push_back(g);
            }
        });
    };
    // How far the point x lies from edge g.
    auto fromEdge = [&](int g, const double* x) {
        const double* q = edges[size_t(g)].data();
        const double u[3] = {q[3] - q[0], q[4] - q[1], q[5] - q[2]};
        const double w[3] = {x[0] - q[0], x[1] - q[1], x[2] - q[2]};
        const double l2 = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
        const double t =
            l2 > 0 ? std::clamp((w[0] * u[0] + w[1] * u[1] + w[2] * u[2]) / l2, 0.0, 1.0) : 0;
        return Length(w[0] - t * u[0], w[1] - t * u[1], w[2] - t * u[2]);
    };
    // The vertex lies on the edge within the division's vertex tolerance.
    auto onEdge = [&](const std::array<double, 3>& v, int g) {
        return fromEdge(g, v.data()) < nearness / 5;
    };
    auto reach = [&](int v) {
        const auto& q = verts[size_t(v)];
        double d = 1e300;
        for (size_t k = 0; k < places.size(); ++k) {
            const auto& f = places[k];
            const double r = Length(f[0] - q[0], f[1] - q[1], f[2] - q[2]);
            if (r < d && (placeEdge[k] < 0 || onEdge(q, placeEdge[k])))
                d = r;
        }
        return d;
    };
    // The ends that meet in one point (joined, within 0.0001) are decided once, by the
    // first of them: each end alone could take another vertex at a tie, and the lines that met
    // there would part.
    struct End {
        int32_t line;
        int k;
        PointRecord p;
    };
    std::vector<End> ends;
    for (int32_t e = firstLine; e <= lastLine && e < doc->GetEntityCount(); ++e) {
        PointRecord two[2];
        if (doc->GetEntityType(e) != 1 || SolidOf(e) != kSolidLine ||
            (doc->GetEntityFlags(e) & 0x81) != 0 || doc->GetEntityPoints(e, 0, 2, two) != 2)
            continue;
        ends.push_back({e, 0, two[0]});
        ends.push_back({e, 1, two[1]});
    }
    std::vector<int> groupOf(ends.size(), -1);
    {
        std::unordered_map<long long, std::vector<size_t>> endBins;
        auto fineOf = [](double v) { return (long long)std::floor(v / 0.001); };
        for (size_t m = 0; m < ends.size(); ++m) {
            const PointRecord& p = ends[m].p;
            const long long i0 = fineOf(p.x), j0 = fineOf(p.y), k0 = fineOf(p.z);
            for (long long i = i0 - 1; i <= i0 + 1 && groupOf[m] < 0; ++i)
                for (long long j = j0 - 1; j <= j0 + 1 && groupOf[m] < 0; ++j)
                    for (long long l = k0 - 1; l <= k0 + 1 && groupOf[m] < 0; ++l) {
                        const auto it = endBins.find(key(i, j, l));
                        if (it == endBins.end())
                            continue;
                        for (size_t o : it->second) {
                            const PointRecord& q = ends[o].p;
                            if (Length(p.x - q.x, p.y - q.y, p.z - q.z) < 0.0001) {
                                groupOf[m] = groupOf[o];
                                break;
                            }
                        }
                    }
            if (groupOf[m] < 0)
                groupOf[m] = int(m);
            endBins[key(i0, j0, k0)].push_back(m);
        }
    }
    // An end that joining moved keeps within the nearness of the edge it was cut at: a vertex
    // beside the joined point may lie beyond it, and the face beyond that edge would miss the
    // chain.
    std::vector<std::vector<PointRecord>> origins(ends.size());
    for (size_t m = 0; m < ends.size(); ++m) {
        const int64_t o = 2 * int64_t(ends[m].line - joinOriginsFirst) + ends[m].k;
        if (joinOriginsFirst < 0 || o < 0 || o >= int64_t(joinOrigins.size()))
            continue;
        const PointRecord& q = joinOrigins[size_t(o)];
        const PointRecord& p = ends[m].p;
        if (Length(p.x - q.x, p.y - q.y, p.z - q.z) >= 0.0001)
            origins[size_t(groupOf[m])].push_back(q);
    }
    // How far a vertex lies from the edges a moved end was cut at (those its first place lies
    // on), or from that place when it lies on none.
    auto gapFromOrigin = [&](const std::array<double, 3>& v, const PointRecord& o) {
        const double at[3] = {o.x, o.y, o.z};
        double gap = 1e300;
        const long long i0 = coarseOf(o.x), j0 = coarseOf(o.y), k0 = coarseOf(o.z);
        ForEachAround(edgeBins, key, i0, j0, k0, [&](int e) {
            if (fromEdge(e, at) < 1e-6)
                gap = std::min(gap, fromEdge(e, v.data()));
        });
        return gap < 1e300 ? gap : Length(v[0] - o.x, v[1] - o.y, v[2] - o.z);
    };
    std::vector<char> decided(ends.size(), 0);
    std::vector<PointRecord> moved(ends.size()); // where a group's ends go, by its first
    for (size_t m = 0; m < ends.size(); ++m) {
        const size_t g = size_t(groupOf[m]);
        if (!decided[g]) {
            const PointRecord& p = ends[g].p;
            placesOf(p);
            double best = 1e300;
            int at = -1;
            const long long i0 = cellOf(p.x), j0 = cellOf(p.y), k0 = cellOf(p.z);
            ForEachAround(bins, key, i0, j0, k0, [&](int v) {
                if (reach(v) >= nearness)
                    return;
                const auto& q = verts[size_t(v)];
                bool strays = false;
                for (const PointRecord& o : origins[g])
                    strays = strays || gapFromOrigin(q, o) >= nearness;
                if (strays)
                    return;
                const double d = Length(q[0] - p.x, q[1] - p.y, q[2] - p.z);
                if (d < best || (d == best && (at < 0 || v < at))) {
                    best = d;
                    at = v;
                }
            });
            decided[g] = 1;
            moved[g] = p;
            if (at >= 0)
                moved[g].x = verts[size_t(at)][0], moved[g].y = verts[size_t(at)][1],
                moved[g].z = verts[size_t(at)][2];
        }
    }
    for (size_t m = 0; m + 1 < ends.size(); m += 2) {
        PointRecord two[2] = {ends[m].p, ends[m + 1].p};
        bool moves = false;
        for (int k = 0; k < 2; ++k) {
            const PointRecord& to = moved[size_t(groupOf[m + size_t(k)])];
            moves = moves || to.x != two[k].x || to.y != two[k].y || to.z != two[k].z;
        }
        if (!moves)
            continue;
        const int32_t e = ends[m].line;
        DrawOrEraseEntity(*doc, e, 1, 1, 0);
        for (int k = 0; k < 2; ++k) {
            const PointRecord& to = moved[size_t(groupOf[m + size_t(k)])];
            two[k].x = to.x, two[k].y = to.y, two[k].z = to.z;
            PutPoint(doc->GetEntityFirstPoint(e) + k, to.x, to.y, to.z);
        }
        // A line across a corner closer than the snap is that vertex: it divides nothing,
        // and the lines on either side meet in the vertex.
        if (two[0].x == two[1].x && two[0].y == two[1].y && two[0].z == two[1].z)
            MarkForRemoval(e);
        else
            DrawEntityInAllViews(*doc, e, 0);
    }
}

void CTarvSolid::ChainLinesInPlane(CoordSet& chain, int& count, int32_t firstLine, int32_t lastLine)
{
    count = 0;
    PlaneRotation rot;
    if (pointCount < 3 || !ComputeFacePlane(rot, 0)) {
        state = kSolidNoResult;
        return;
    }
    // The lines' ends, read once for the stage (splitting moves none of them).
    if (lineCacheFirst != firstLine || lineCacheLast != lastLine) {
        lineCacheFirst = firstLine;
        lineCacheLast = lastLine;
        lineEnds.clear();
        lineUsed.clear();
        usedLines.clear();
        lineLive.clear();
        for (int32_t e = firstLine; e <= lastLine && e < doc->GetEntityCount(); ++e) {
            std::array<double, 6> v{};
            PointRecord two[2];
            const bool ok = doc->GetEntityType(e) == 1 && SolidOf(e) == kSolidLine &&
                            (doc->GetEntityFlags(e) & 0x81) == 0 &&
                            doc->GetEntityPoints(e, 0, 2, two) == 2;
            if (ok)
                v = {two[0].x, two[0].y, two[0].z, two[1].x, two[1].y, two[1].z};
            if (ok)
                lineLive.push_back(lineEnds.size());
            lineEnds.push_back(v);
            lineUsed.push_back(ok ? 0 : 1);
        }
    }
    double box[6] = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
    for (int i = 1; i <= pointCount; ++i) {
        const double p[3] = {set[1].x[size_t(i)], set[1].y[size_t(i)], set[1].z[size_t(i)]};
        for (int k = 0; k < 3; ++k) {
            box[k] = std::min(box[k], p[k] - 0.1);
            box[k + 3] = std::max(box[k + 3], p[k] + 0.1);
        }
    }
    double f[3] = {set[1].x[1], set[1].y[1], set[1].z[1]};
    RotateToPlane(f, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
    const double z0 = f[2];
    // A line beyond the face's box divides nothing in it (a chain leaving the face and coming
    // back is cut there anyway, each part ending on the outline).
    std::vector<size_t> candidates;
    for (size_t i : lineLive) {
        if (lineUsed[i])
            continue;
        const double* v = lineEnds[i].data();
        if (std::max(v[0], v[3]) < box[0] || std::min(v[0], v[3]) > box[3] ||
            std::max(v[1], v[4]) < box[1] || std::min(v[1], v[4]) > box[4] ||
            std::max(v[2], v[5]) < box[2] || std::min(v[2], v[5]) > box[5])
            continue;
        double a[3] = {v[0], v[1], v[2]}, b[3] = {v[3], v[4], v[5]};
        RotateToPlane(a, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
        RotateToPlane(b, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
        if (std::fabs(a[2] - z0) < nearness && std::fabs(b[2] - z0) < nearness)
            candidates.push_back(i);
    }
    const double joint = nearness / 10;
    auto same = [joint](const double* p, const CoordSet& s, int i) {
        return std::fabs(p[0] - s.x[size_t(i)]) < joint &&
               std::fabs(p[1] - s.y[size_t(i)]) < joint && std::fabs(p[2] - s.z[size_t(i)]) < joint;
    };
    auto put = [&](int i, const double* p) {
        chain.x[size_t(i)] = p[0];
        chain.y[size_t(i)] = p[1];
        chain.z[size_t(i)] = p[2];
    };
    auto prepend = [&](const double* p) {
        for (int i = count; i >= 1; --i) {
            chain.x[size_t(i + 1)] = chain.x[size_t(i)];
            chain.y[size_t(i + 1)] = chain.y[size_t(i)];
            chain.z[size_t(i + 1)] = chain.z[size_t(i)];
        }
        put(1, p);
        ++count;
    };
    bool closed = false;
    for (bool attached = true; attached && !closed;) {
        attached = false;
        for (size_t i : candidates) {
            if (lineUsed[i] || closed)
                continue;
            const double* p = lineEnds[i].data();
            const double* q = p + 3;
            if (count == 0) {
                put(1, p);
                put(2, q);
                count = 2;
            } else {
                int site = 0;
                const double* other = nullptr;
                bool atEnd = true;
                if (same(p, chain, count))
                    site = 4, other = q;
                else if (same(q, chain, count))
                    site = 5, other = p;
                else if (same(p, chain, 1))
                    site = 6, other = q, atEnd = false;
                else if (same(q, chain, 1))
                    site = 7, other = p, atEnd = false;
                if (site == 0)
                    continue;
                if (count >= kMaxListPoints) {
                    Overflow(site);
                    return;
                }
                if (atEnd)
                    put(++count, other);
                else
                    prepend(other);
            }
            lineUsed[i] = 1;
            usedLines.push_back(i);
            attached = true;
            const double first[3] = {chain.x[1], chain.y[1], chain.z[1]};
            closed = count > 3 && same(first, chain, count);
        }
    }
    if (count == 0) {
        state = kSolidNoResult;
        return;
    }
    if (closed)
        put(count, std::array<double, 3>{chain.x[1], chain.y[1], chain.z[1]}.data());
    state = kSolidDone;
}

int CTarvSolid::SplitFacesAlongChains(int32_t face, int32_t first, int32_t last, int32_t firstLine,
                                      int32_t lastLine)
{
    LoadFacePoints(face, set[1], pointCount);
    SaveCurrentFace();
    int count = 0;
    ChainLinesInPlane(set[5], count, firstLine, lastLine);
    if (state == kSolidOverflow)
        return kSolidOverflow;
    if (state != kSolidDone || count < 2)
        return kSolidNoChain;
    for (int i = 1; i <= count; ++i) {
        set[8].x[size_t(i)] = set[5].x[size_t(i)];
        set[8].y[size_t(i)] = set[5].y[size_t(i)];
        set[8].z[size_t(i)] = set[5].z[size_t(i)];
    }
    // Only faces not yet divided: a divided face carries -13 or -12.
    auto divisible = [&](int32_t e) {
        const int16_t s = SolidOf(e);
        return doc->GetEntityType(e) == 31 && !HasStateBits(e, kRemoveMark) &&
               (s == kSolidHitA || s == kSolidHitB);
    };
    auto raise = [&](int32_t e) { doc->SetEntitySolid(e, uint16_t(SolidOf(e) + 2)); };
    for (int32_t e = first; e <= last && e < doc->GetEntityCount(); ++e) {
        if (!divisible(e))
            continue;
        const int32_t before = doc->GetEntityCount();
        const int r = SplitFaceByChain(e, count);
        if (r == kSolidStoreFull || r == kSolidOverflow) {
            abort = 1;
            state = int16_t(r);
            return r;
        }
        if (r != kSolidYes && r != kSolidSplitIsland)
            continue;
        raise(e);
        if (r != kSolidSplitIsland)
            continue;
        // The halves of an island's cut are divided by the island itself.
        const int32_t after = doc->GetEntityCount();
        for (int32_t h = before; h < after; ++h) {
            if (!divisible(h))
                continue;
            const int rh = SplitFaceByChain(h, count);
            if (rh == kSolidStoreFull || rh == kSolidOverflow) {
                abort = 1;
                state = int16_t(rh);
                return rh;
            }
            if (rh == kSolidYes || rh == kSolidSplitIsland)
                raise(h);
        }
    }
    state = kSolidDone;
    return kSolidDone;
}

void CTarvSolid::FlashChainAndFace(int chainCount)
{
    DeviceContext* dc = view ? view->GetScreenDC() : nullptr;
    if (dc == nullptr || chainCount < 2 || pointCount < 2)
        return;
    std::vector<PointRecord> chain, outline;
    for (int i = 1; i <= chainCount; ++i)
        chain.push_back({set[8].x[size_t(i)], set[8].y[size_t(i)], set[8].z[size_t(i)], 1.0});
    for (int i = 1; i <= pointCount; ++i)
        outline.push_back({set[1].x[size_t(i)], set[1].y[size_t(i)], set[1].z[size_t(i)], 1.0});
    // Drawn twice with an inverting pen: shown for a moment, then every pixel as it was.
    const int oldRop = dc->SetROP2(R2_NOTXORPEN);
    const DCPen oldPen = dc->SelectPen(DCPen{PenStyle::Solid, 1, 0x02000000});
    for (int k = 0; k < 2; ++k)
        DrawPolyline3D(*dc, *view, chain.data(), int(chain.size()));
    dc->SelectPen(DCPen{PenStyle::Solid, 1, 0x02008000});
    for (int k = 0; k < 2; ++k)
        DrawPolyline3D(*dc, *view, outline.data(), int(outline.size()));
    dc->SelectPen(oldPen);
    dc->SetROP2(oldRop);
}

int CTarvSolid::SplitFaceByChain(int32_t face, int chainCount)
{
    EntityRecord r;
    doc->GetEntity(face, r);
    LoadFacePoints(face, set[1], pointCount);
    for (int i = 1; i <= chainCount && i < 256; ++i) {
        set[5].x[size_t(i)] = set[8].x[size_t(i)];
        set[5].y[size_t(i)] = set[8].y[size_t(i)];
        set[5].z[size_t(i)] = set[8].z[size_t(i)];
    }
    FlashChainAndFace(chainCount);
    // Pieces keep the divided face's material, smoothing and group.
    PushNewEntityAttributes(r.color, r.layer, SolidOf(face), r.material, r.smooth, r.group);
    const int result =
        SplitFace(uint8_t(r.state & 0x3F), r.layer, SolidOf(face), r.color, chainCount);
    PopNewEntityAttributes();
    return result;
}

int CTarvSolid::SplitFace(uint8_t stateByte, uint8_t layer, int16_t solid, uint32_t colour,
                          int chainCount)
{
    PlaneRotation rot;
    if (pointCount < 3 || chainCount < 2 || chainCount > kMaxListPoints ||
        !ComputeFacePlane(rot, 0))
        return kSolidDone;
    attr.colour = colour;
    attr.layer = layer;
    attr.solid = solid;
    // The face and the chain flat in the face's plane; the chain takes the face's height.
    Ring outline;
    double z0 = 0;
    for (int i = 1; i <= pointCount; ++i) {
        double p[3] = {set[1].x[size_t(i)], set[1].y[size_t(i)], set[1].z[size_t(i)]};
        RotateToPlane(p, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
        if (i == 1)
            z0 = p[2];
        outline.push_back({p[0], p[1]});
    }
    while (outline.size() > 1 && outline.back().x == outline.front().x &&
           outline.back().y == outline.front().y)
        outline.pop_back();
    if (outline.size() < 3)
        return kSolidDone;
    std::vector<Pt> chain;
    std::vector<double> lift; // each chain point's height over the face's plane
    for (int i = 1; i <= chainCount; ++i) {
        double p[3] = {set[5].x[size_t(i)], set[5].y[size_t(i)], set[5].z[size_t(i)]};
        RotateToPlane(p, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
        chain.push_back({p[0], p[1]});
        lift.push_back(p[2] - z0);
    }
    const bool closed = Near(chain.front(), chain.back(), nearness);
    if (closed)
        chain.back() = chain.front(), lift.back() = lift.front();

    // A point of a ring inside (1), on (0) or outside (-1) by the faces' own rule.
    auto inside = [&](const Ring& r, const Pt& p) {
        if (r.size() + 1 >= set[1].x.size())
            return -1;
        for (size_t i = 0; i < r.size(); ++i) {
            set[1].x[i + 1] = r[i].x;
            set[1].y[i + 1] = r[i].y;
        }
        set[1].x[r.size() + 1] = r[0].x;
        set[1].y[r.size() + 1] = r[0].y;
        pointCount = int(r.size()) + 1;
        int result = -1;
        PointInFacePolygon(p.x, p.y, result);
        return result;
    };
    // Along a run of chain points, the first segment midpoint that is not on the boundary
    // tells inside from outside (a first segment shorter than the tolerance tells nothing).
    auto runInside = [&](const Ring& r, const std::vector<ChainPoint>& c, size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) {
            const Pt m{(c[k].p.x + c[k + 1].p.x) / 2, (c[k].p.y + c[k + 1].p.y) / 2};
            const int v = inside(r, m);
            if (v != 0)
                return v == 1;
        }
        // All along the boundary within its tolerance: inside still when a point of the run
        // lies clearly within the outline (the other solid's edge it stands on is cut there).
        for (size_t k = from + 1; k < to; ++k)
            if (ClearlyInside(r, c[k].p, nearness))
                return true;
        return false;
    };

    // Crossings: where segments cross the outline's edges (one within the nearness of a chain
    // point is that point), chain points on the outline, and the ends of an open chain within
    // the nearness of it (a line may stop a little short of the edge it meets).
    // Where a chain segment crosses an edge: the edge's point nearest the segment in space.
    // Flattened into each face's plane the segment falls differently, but both faces along
    // the edge find that same point on it.
    auto edgePoint = [](const Pt& a, double ha, const Pt& b, double hb, const Pt& e1,
                        const Pt& e2, Pt& h) {
        const double u[3] = {e2.x - e1.x, e2.y - e1.y, 0.0};
        const double v[3] = {b.x - a.x, b.y - a.y, hb - ha};
        const double w[3] = {e1.x - a.x, e1.y - a.y, -ha};
        const double uu = u[0] * u[0] + u[1] * u[1], uv = u[0] * v[0] + u[1] * v[1];
        const double vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        const double uw = u[0] * w[0] + u[1] * w[1], vw = v[0] * w[0] + v[1] * w[1] + v[2] * w[2];
        const double d = uu * vv - uv * uv;
        if (uu <= 0 || d <= 1e-12 * uu * vv)
            return;
        const double t = std::clamp((uv * vw - vv * uw) / d, 0.0, 1.0);
        h = {e1.x + t * u[0], e1.y + t * u[1]};
    };
    auto withCrossings = [&](const std::vector<Pt>& in, bool open, std::vector<ChainPoint>& out,
                             const std::vector<double>* heights) {
        out.clear();
        std::vector<char> at(in.size(), 0);
        std::vector<std::vector<std::pair<double, Pt>>> hits(in.size());
        // An open chain that ends running along an edge just outside, within the tolerance,
        // meets that edge where its run along it begins: a shallow segment crosses the edge a
        // few nearnesses farther back, where the face beyond, whose chain starts at that point,
        // never comes. Per point: the edge all points from it to the end (head: from the start
        // to it) lie along outside, else -1.
        std::vector<int> tail(in.size(), -1), head(in.size(), -1);
        if (open) {
            std::vector<int> along(in.size(), -1);
            for (size_t i = 0; i < in.size(); ++i) {
                bool atV = false, within = false;
                const Pt& p = in[i];
                for (size_t k = 0; k < outline.size(); ++k) {
                    const Pt& e1 = outline[k];
                    const Pt& e2 = outline[(k + 1) % outline.size()];
                    if ((e1.x > p.x) != (e2.x > p.x) &&
                        p.y < e1.y + (p.x - e1.x) * (e2.y - e1.y) / (e2.x - e1.x))
                        within = !within;
                }
                along[i] = LocateOnRing(outline, p, atV, nearness);
                if (atV || within)
                    along[i] = -1;
            }
            for (size_t i = in.size(); i-- > 0;)
                tail[i] = i + 1 == in.size() || along[i] == tail[i + 1] ? along[i] : -1;
            for (size_t i = 0; i < in.size(); ++i)
                head[i] = i == 0 || along[i] == head[i - 1] ? along[i] : -1;
        }
        for (size_t i = 0; i + 1 < in.size(); ++i) {
            const Pt a = in[i], b = in[i + 1];
            for (size_t k = 0; k < outline.size(); ++k) {
                const Pt& e1 = outline[k];
                const Pt& e2 = outline[(k + 1) % outline.size()];
                double x = 0, y = 0;
                const int code =
                    IntersectSegments2D(a.x, a.y, b.x, b.y, e1.x, e1.y, e2.x, e2.y, &x, &y, 0);
                if (code <= 0 || (code & 1) == 0)
                    continue;
                // The crossing test reaches a fixed way past a segment's ends, farther than
                // the nearness of fine cells: a crossing that far off the segment is one the
                // chain never comes to, and its point on the edge (clamped to a corner) would
                // pull the cut off to that corner.
                const double sx = b.x - a.x, sy = b.y - a.y, s2 = sx * sx + sy * sy;
                const double st =
                    s2 > 0 ? std::clamp(((x - a.x) * sx + (y - a.y) * sy) / s2, 0.0, 1.0) : 0.0;
                if (Length(a.x + st * sx - x, a.y + st * sy - y) >= nearness)
                    continue;
                Pt h{x, y};
                if (heights && heights->size() == in.size())
                    edgePoint(a, (*heights)[i], b, (*heights)[i + 1], e1, e2, h);
                if (Near(h, a, nearness))
                    at[i] = 1;
                else if (Near(h, b, nearness))
                    at[i + 1] = 1;
                else if (tail[i + 1] >= 0 && size_t(tail[i + 1]) == k && Near(h, b, 3 * nearness))
                    at[i + 1] = 1;
                else if (head[i] >= 0 && size_t(head[i]) == k && Near(h, a, 3 * nearness))
                    at[i] = 1;
                else
                    hits[i].push_back({Length(x - a.x, y - a.y), h});
            }
            std::sort(hits[i].begin(), hits[i].end(),
                      [](const auto& u, const auto& v) { return u.first < v.first; });
        }
        for (size_t i = 0; i < in.size(); ++i) {
            ChainPoint cp{in[i], at[i] != 0};
            bool atVertex = false;
            const int on = LocateOnRing(outline, cp.p, atVertex, nearness);
            if (open && (i == 0 || i + 1 == in.size()) && on >= 0)
                cp.crossing = true;
            // A point reached along an edge lies on the outline without crossing an edge.
            bool tight = false;
            if (!cp.crossing && LocateOnRing(outline, cp.p, tight, nearness, nearness / 10) >= 0)
                cp.crossing = true;
            if (cp.crossing && on >= 0 && atVertex)
                cp.p = outline[size_t(on)];
            out.push_back(cp);
            for (const auto& h : hits[i]) {
                if (Near(h.second, out.back().p, nearness))
                    continue; // the point before it
                bool atV = false;
                const int v = LocateOnRing(outline, h.second, atV, nearness);
                out.push_back({atV && v >= 0 ? outline[size_t(v)] : h.second, true});
            }
        }
    };
    std::vector<ChainPoint> c;
    withCrossings(chain, !closed, c, &lift);
    if (closed) {
        // Turned to start and end at its first crossing.
        size_t k = 0;
        while (k < c.size() && !c[k].crossing)
            ++k;
        if (k < c.size() && k > 0) {
            std::vector<ChainPoint> turned(c.begin() + long(k), c.end() - 1);
            turned.insert(turned.end(), c.begin(), c.begin() + long(k) + 1);
            c = turned;
        }
    }
    struct Span {
        size_t from, to;
    };
    auto insideSpans = [&](const std::vector<ChainPoint>& cc) {
        std::vector<Span> spans;
        size_t last = cc.size();
        for (size_t i = 0; i < cc.size(); ++i) {
            if (!cc[i].crossing)
                continue;
            if (last < cc.size() && i > last && runInside(outline, cc, last, i))
                spans.push_back({last, i});
            last = i;
        }
        return spans;
    };
    std::vector<Span> spans = insideSpans(c);
    int result = kSolidYes;
    if (spans.empty()) {
        if (!closed || c.size() < 3 || !runInside(outline, c, 0, c.size() - 1))
            return kSolidDone;
        // An island: first a straight cut across the face through two of its midpoints. The
        // farthest from the first: a cut toward a near one runs almost along the island's
        // edge and leaves slivers narrower than the tolerances.
        const Pt m1{(c[0].p.x + c[1].p.x) / 2, (c[0].p.y + c[1].p.y) / 2};
        Pt m2 = m1;
        double far = -1;
        for (size_t k = 1; k + 1 < c.size(); ++k) {
            const Pt m{(c[k].p.x + c[k + 1].p.x) / 2, (c[k].p.y + c[k + 1].p.y) / 2};
            const double d = Length(m.x - m1.x, m.y - m1.y);
            if (d > far) {
                far = d;
                m2 = m;
            }
        }
        const double dx = m2.x - m1.x, dy = m2.y - m1.y;
        if (dx == 0 && dy == 0)
            return kSolidDone;
        double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
        for (const Pt& p : outline) {
            lo[0] = std::min(lo[0], p.x), hi[0] = std::max(hi[0], p.x);
            lo[1] = std::min(lo[1], p.y), hi[1] = std::max(hi[1], p.y);
        }
        std::vector<Pt> cut;
        if (std::fabs(dx) >= std::fabs(dy)) {
            for (double x : {lo[0] - 10, hi[0] + 10})
                cut.push_back({x, m1.y + (x - m1.x) * dy / dx});
        } else {
            for (double y : {lo[1] - 10, hi[1] + 10})
                cut.push_back({m1.x + (y - m1.y) * dx / dy, y});
        }
        withCrossings(cut, true, c, nullptr);
        spans = insideSpans(c);
        result = kSolidSplitIsland;
    }

    // Dividing: every inside span divides the working face it runs through.
    std::vector<Ring> work{outline};
    std::vector<char> gone{0};
    bool divided = false;
    for (const Span& s : spans) {
        if (s.to - s.from + 1 > size_t(kMaxListPoints)) {
            Overflow(3);
            return kSolidOverflow;
        }
        for (size_t w = 0; w < work.size(); ++w) {
            if (gone[w])
                continue;
            Ring r = work[w];
            bool v1 = false, v2 = false;
            int i1 = LocateOnRing(r, c[s.from].p, v1, nearness);
            int i2 = LocateOnRing(r, c[s.to].p, v2, nearness);
            if (i1 < 0 || i2 < 0 || !runInside(r, c, s.from, s.to))
                continue;
            // The ends go into the outline (closed, at most 250 points), onto the edge they
            // lie on, so that the pieces cover the face exactly.
            auto insertEnd = [&](int& at, bool atVertex, const Pt& p) {
                if (atVertex)
                    return true;
                if (int(r.size()) + 2 > kMaxListPoints) {
                    Overflow(1);
                    return false;
                }
                const Pt& e1 = r[size_t(at)];
                const Pt& e2 = r[(size_t(at) + 1) % r.size()];
                const double dx = e2.x - e1.x, dy = e2.y - e1.y;
                const double t = ((p.x - e1.x) * dx + (p.y - e1.y) * dy) / (dx * dx + dy * dy);
                r.insert(r.begin() + at + 1, Pt{e1.x + t * dx, e1.y + t * dy});
                at = at + 1;
                return true;
            };
            if (!insertEnd(i1, v1, c[s.from].p))
                return kSolidOverflow;
            i2 = LocateOnRing(r, c[s.to].p, v2, nearness);
            if (i2 < 0)
                continue;
            if (!insertEnd(i2, v2, c[s.to].p))
                return kSolidOverflow;
            if (!v2 && i2 <= i1)
                ++i1; // the second end went in before the first
            if (i1 == i2)
                continue;
            Ring one, two;
            const size_t n = r.size();
            for (size_t k = size_t(i1);; k = (k + 1) % n) {
                one.push_back(r[k]);
                if (k == size_t(i2))
                    break;
            }
            for (size_t k = s.to - 1; k > s.from; --k)
                one.push_back(c[k].p);
            for (size_t k = size_t(i2);; k = (k + 1) % n) {
                two.push_back(r[k]);
                if (k == size_t(i1))
                    break;
            }
            for (size_t k = s.from + 1; k < s.to; ++k)
                two.push_back(c[k].p);
            // Turning the outline to start at an end: each piece closed within 250 points.
            if (one.size() + 1 > size_t(kMaxListPoints) ||
                two.size() + 1 > size_t(kMaxListPoints)) {
                Overflow(2);
                return kSolidOverflow;
            }
            // A span along the outline would leave a sliver of no area: no division.
            if (std::fabs(RingArea(one)) < 1e-9 || std::fabs(RingArea(two)) < 1e-9)
                continue;
            gone[w] = 1;
            work.push_back(one);
            work.push_back(two);
            gone.push_back(0);
            gone.push_back(0);
            divided = true;
            break;
        }
    }
    if (!divided)
        return kSolidDone;
    // The pieces back in the world, closed, each a face of its own.
    for (size_t w = 0; w < work.size(); ++w) {
        if (gone[w])
            continue;
        CoordSet& s = set[7];
        int n = 0;
        for (const Pt& q : work[w]) {
            double p[3] = {q.x, q.y, z0};
            RotateFromPlane(p, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
            ++n;
            s.x[size_t(n)] = p[0], s.y[size_t(n)] = p[1], s.z[size_t(n)] = p[2];
        }
        ++n;
        s.x[size_t(n)] = s.x[1], s.y[size_t(n)] = s.y[1], s.z[size_t(n)] = s.z[1];
        if (!AddWorkEntity(31, &s, n)) {
            state = kSolidStoreFull;
            abort = 1;
            return kSolidStoreFull;
        }
        if (stateByte != 0)
            doc->SetEntityFlags(doc->GetEntityCount() - 1, stateByte);
    }
    return result;
}

void CTarvSolid::ReleaseChainLines()
{
    for (size_t i : usedLines)
        if (i < lineUsed.size())
            lineUsed[i] = 0;
    usedLines.clear();
}

int CTarvSolid::SplitFaceAlongSegments(int32_t face, const std::vector<double>& segs,
                                       int16_t solid)
{
    if (face < 0 || face >= doc->GetEntityCount() || segs.size() < 6)
        return 0;
    LoadFacePoints(face, set[1], pointCount);
    PlaneRotation rot;
    if (pointCount < 3 || !ComputeFacePlane(rot, 0))
        return 0;
    double f[3] = {set[1].x[1], set[1].y[1], set[1].z[1]};
    RotateToPlane(f, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
    const double z0 = f[2];
    // Only segments lying in the face's plane cut it; one shorter than the tolerance is a point.
    using P3 = std::array<double, 3>;
    std::vector<std::array<P3, 2>> open;
    for (size_t i = 0; i + 5 < segs.size(); i += 6) {
        double a[3] = {segs[i], segs[i + 1], segs[i + 2]};
        double b[3] = {segs[i + 3], segs[i + 4], segs[i + 5]};
        RotateToPlane(a, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
        RotateToPlane(b, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
        if (std::fabs(a[2] - z0) > nearness || std::fabs(b[2] - z0) > nearness ||
            Length(a[0] - b[0], a[1] - b[1]) < 0.005)
            continue;
        open.push_back({P3{segs[i], segs[i + 1], segs[i + 2]},
                        P3{segs[i + 3], segs[i + 4], segs[i + 5]}});
    }
    // The segments joined end to end into chains; ends within 0.05 are one point.
    auto same = [](const P3& p, const P3& q) {
        return Length(p[0] - q[0], p[1] - q[1], p[2] - q[2]) < 0.05;
    };
    // A chain stays well inside a face's outline: a longer run goes on in the next chain.
    constexpr size_t kChainPoints = 200;
    std::vector<std::vector<P3>> chains;
    std::vector<char> used(open.size(), 0);
    for (size_t s = 0; s < open.size(); ++s) {
        if (used[s])
            continue;
        used[s] = 1;
        std::vector<P3> chain{open[s][0], open[s][1]};
        for (bool grown = true; grown && chain.size() < kChainPoints;) {
            grown = false;
            if (chain.size() > 3 && same(chain.front(), chain.back()))
                break;
            for (size_t t = 0; t < open.size() && chain.size() < kChainPoints; ++t) {
                if (used[t])
                    continue;
                for (int k = 0; k < 2; ++k) {
                    const P3& near = open[t][size_t(k)];
                    const P3& far = open[t][size_t(1 - k)];
                    if (same(near, chain.back()))
                        chain.push_back(far);
                    else if (same(near, chain.front()))
                        chain.insert(chain.begin(), far);
                    else
                        continue;
                    used[t] = 1;
                    grown = true;
                    break;
                }
            }
        }
        if (chain.size() > 3 && same(chain.front(), chain.back()))
            chain.back() = chain.front();
        chains.push_back(std::move(chain));
    }
    if (chains.empty())
        return 0;
    EntityRecord r;
    doc->GetEntity(face, r);
    // Pieces keep the divided face's colour, layer, material, smoothing and group.
    PushNewEntityAttributes(r.color, r.layer, solid, r.material, r.smooth, r.group);
    std::vector<int32_t> pieces{face};
    bool divided = false;
    int result = 1;
    // Each chain divides every piece the chains before it left; a piece divided goes.
    for (const auto& chain : chains) {
        std::vector<int32_t> next;
        for (size_t w = 0; w < pieces.size() && result == 1; ++w) {
            const int32_t piece = pieces[w];
            LoadFacePoints(piece, set[1], pointCount);
            const int n = int(chain.size());
            for (int i = 1; i <= n; ++i) {
                set[5].x[size_t(i)] = chain[size_t(i - 1)][0];
                set[5].y[size_t(i)] = chain[size_t(i - 1)][1];
                set[5].z[size_t(i)] = chain[size_t(i - 1)][2];
            }
            const int32_t before = doc->GetEntityCount();
            const int rc = SplitFace(0, r.layer, solid, r.color, n);
            if (rc == kSolidStoreFull || rc == kSolidOverflow) {
                result = rc;
                break;
            }
            if (rc != kSolidYes && rc != kSolidSplitIsland) {
                next.push_back(piece);
                continue;
            }
            divided = true;
            if (piece != face)
                doc->SetEntityFlags(piece, kRemoveMark);
            // The halves of an island's cut are divided by the island itself.
            for (int32_t h = before; h < doc->GetEntityCount(); ++h)
                if (rc == kSolidSplitIsland)
                    pieces.push_back(h);
                else
                    next.push_back(h);
        }
        if (result != 1)
            break;
        pieces = next;
    }
    PopNewEntityAttributes();
    if (result != 1)
        return result;
    return divided && pieces.size() >= 2 ? 1 : 0;
}
