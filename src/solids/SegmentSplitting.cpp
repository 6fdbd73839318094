// Dividing a face along straight segments that lie in its plane: the caps and face cuts.
#include <cmath>
#include <numeric>
#include <string>

#include "doc/CTarvDoc.h"
#include "geometry/Polygon.h"
#include "solids/CTarvSolid.h"

namespace {

// A straight piece in the rotated plane of the face, from a to b. The outline edges and the cuts
// share this form, so that both pass through the same crossing and splitting steps.
struct Seg {
    double ax, ay, bx, by;
};

// Nodes are indices into nx and ny. Edges hold the lower index first, and nodes are never removed,
// so an index stays valid even after its edges are pruned.
struct Graph {
    std::vector<double> nx, ny;
    std::vector<std::pair<int, int>> edges;
};

// Returns the first node whose x and y each differ by less than tol, or adds a new one. A merged
// point takes the coordinates of the node that was there first.
int NodeAt(Graph& g, double x, double y, double tol)
{
    for (size_t i = 0; i < g.nx.size(); ++i)
        if (std::fabs(g.nx[i] - x) < tol && std::fabs(g.ny[i] - y) < tol)
            return int(i);
    g.nx.push_back(x);
    g.ny.push_back(y);
    return int(g.nx.size() - 1);
}

// Gives 0 within 0.025 of an edge, 1 inside and -1 outside. The outline must repeat its first
// point at the end, since edges run only between consecutive entries.
int InPolygon(const std::vector<double>& x, const std::vector<double>& y, double px, double py)
{
    const double e = 0.025;
    const size_t n = x.size();
    int c = 0;
    for (size_t j = 1; j < n; ++j) {
        const double x1 = x[j - 1], y1 = y[j - 1], x2 = x[j], y2 = y[j];
        // distance to the edge
        const double dx = x2 - x1, dy = y2 - y1;
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((px - x1) * dx + (py - y1) * dy) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        if (std::hypot(x1 + t * dx - px, y1 + t * dy - py) < e)
            return 0;
        // A rightward ray from the point counts the edges it meets. The one-sided comparison
        // counts a shared corner once and skips horizontal edges, so dy is never zero below. In a
        // square from 0 to 10, point (5, 5) meets only the edge at x = 10: the count is 1, so it
        // is inside.
        if ((y1 > py) != (y2 > py)) {
            const double u = x1 + (py - y1) * dx / dy;
            if (px < u)
                ++c;
        }
    }
    return (c % 2) == 1 ? 1 : -1;
}

// Builds the planar graph of the outline and the cuts; false when it holds nothing.
void BuildGraph(const std::vector<Seg>& segs, const std::vector<double>& px,
                const std::vector<double>& py, Graph& g)
{
    const double tol = 0.01;
    g = Graph{};
    const size_t n = segs.size();
    std::vector<std::vector<int>> onSeg(n);
    // The ends become nodes before any crossing is computed, so a crossing that falls within tol
    // of an end takes that end's coordinates.
    for (size_t i = 0; i < n; ++i) {
        onSeg[i].push_back(NodeAt(g, segs[i].ax, segs[i].ay, tol));
        onSeg[i].push_back(NodeAt(g, segs[i].bx, segs[i].by, tol));
    }
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const Seg& s = segs[i];
            const Seg& t = segs[j];
            const double d1x = s.bx - s.ax, d1y = s.by - s.ay;
            const double d2x = t.bx - t.ax, d2y = t.by - t.ay;
            const double den = d1x * d2y - d1y * d2x;
            const double l1 = std::hypot(d1x, d1y), l2 = std::hypot(d2x, d2y);
            // Dividing den by both lengths gives the sine of the angle, so this skips nearly
            // parallel pairs whatever their size. Overlapping parallel segments are still divided
            // further down, because their ends are nodes too.
            if (l1 < 1e-12 || l2 < 1e-12 || std::fabs(den) < 1e-9 * l1 * l2)
                continue;
            // u and v are the positions of the crossing along s and t, from 0 to 1. For s from (0,
            // 0) to (10, 0) and t from (4, -5) to (4, 5), den is 100, u is 0.4 and v is 0.5, which
            // gives the node (4, 0).
            const double u = ((t.ax - s.ax) * d2y - (t.ay - s.ay) * d2x) / den;
            const double v = ((t.ax - s.ax) * d1y - (t.ay - s.ay) * d1x) / den;
            // Turns the tolerance from a length into a fraction of each segment, so that the
            // overshoot allowed at an end is 0.01 for short and long segments alike.
            const double eu = tol / l1, ev = tol / l2;
            if (u < -eu || u > 1 + eu || v < -ev || v > 1 + ev)
                continue;
            const int k = NodeAt(g, s.ax + u * d1x, s.ay + u * d1y, tol);
            onSeg[i].push_back(k);
            onSeg[j].push_back(k);
        }
    // Every node lying on a segment splits it (touching ends, overlaps along edges).
    for (size_t i = 0; i < n; ++i) {
        const Seg& s = segs[i];
        const double dx = s.bx - s.ax, dy = s.by - s.ay;
        const double len2 = dx * dx + dy * dy;
        if (len2 < 1e-24)
            continue;
        std::vector<std::pair<double, int>> along;
        for (size_t k = 0; k < g.nx.size(); ++k) {
            const double t = ((g.nx[k] - s.ax) * dx + (g.ny[k] - s.ay) * dy) / len2;
            const double fx = s.ax + t * dx, fy = s.ay + t * dy;
            if (t > -1e-9 && t < 1 + 1e-9 && std::hypot(fx - g.nx[k], fy - g.ny[k]) < tol)
                along.push_back({t, int(k)});
        }
        // Sorting by position along the segment makes neighbours in the list neighbours on the
        // segment, so each pair below is an edge with no other node between.
        std::sort(along.begin(), along.end());
        for (size_t k = 1; k < along.size(); ++k) {
            int a = along[k - 1].second, b = along[k].second;
            if (a == b)
                continue;
            // One fixed order makes the same edge found from two overlapping segments compare
            // equal, so that the sort and unique below leave a single copy.
            if (a > b)
                std::swap(a, b);
            g.edges.push_back({a, b});
        }
    }
    std::sort(g.edges.begin(), g.edges.end());
    g.edges.erase(std::unique(g.edges.begin(), g.edges.end()), g.edges.end());
    // Parts of cuts outside the face go.
    std::vector<std::pair<int, int>> kept;
    // The midpoint can speak for the whole edge because edges were already split at the crossings
    // with the outline. Edges on the outline itself give 0 and must stay.
    for (auto [a, b] : g.edges)
        if (InPolygon(px, py, (g.nx[size_t(a)] + g.nx[size_t(b)]) / 2,
                      (g.ny[size_t(a)] + g.ny[size_t(b)]) / 2) >= 0)
            kept.push_back({a, b});
    g.edges = kept;
    // Dangling cuts lead nowhere: prune ends of degree one.
    for (bool changed = true; changed;) {
        // Removing an edge can leave its other end dangling, so passes repeat until one removes
        // nothing. A chain of three edges hanging from the outline loses its outermost edge in
        // each of three passes.
        changed = false;
        std::vector<int> degree(g.nx.size(), 0);
        for (auto [a, b] : g.edges)
            ++degree[size_t(a)], ++degree[size_t(b)];
        std::vector<std::pair<int, int>> next;
        for (auto e : g.edges)
            if (degree[size_t(e.first)] > 1 && degree[size_t(e.second)] > 1)
                next.push_back(e);
            else
                changed = true;
        g.edges = next;
    }
}

// Follows parents to the root of a node's connected group, shortening the path on the way. A root
// is its own parent.
int Find(std::vector<int>& p, int i)
{
    while (p[size_t(i)] != i)
        i = p[size_t(i)] = p[size_t(p[size_t(i)])];
    return i;
}

} // namespace

// Divides the face and adds each piece as a new entity under the given solid. segs holds six
// numbers per segment: two points in space. Returns 1 when pieces were added, 0 when the face is
// not divided, or kSolidOverflow or kSolidStoreFull on failure. The face itself is not deleted
// here. set[1] and pointCount are overwritten even when the result is 0, and set[7] is used to
// build the pieces.
int CTarvSolid::SplitFaceBySegments(int32_t face, const std::vector<double>& segs, int16_t solid)
{
    int n = 0;
    LoadFacePoints(face, set[1], n);
    pointCount = n;
    PlaneRotation rot;
    if (n < 3 || segs.size() < 6 || !ComputeFacePlane(rot, 0))
        return 0;
    std::vector<double> px, py;
    // After the rotation the face lies at one height. It is taken from the first point, used to
    // pick the segments in the plane, and given back to the pieces at the end.
    double z0 = 0;
    for (int i = 1; i <= n; ++i) {
        double p[3] = {set[1].x[size_t(i)], set[1].y[size_t(i)], set[1].z[size_t(i)]};
        RotateToPlane(p, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
        if (i == 1)
            z0 = p[2];
        px.push_back(p[0]);
        py.push_back(p[1]);
    }
    // Closes the outline, as InPolygon and the edge loop below both need.
    if (px.front() != px.back() || py.front() != py.back()) {
        px.push_back(px.front());
        py.push_back(py.front());
    }
    std::vector<Seg> all;
    for (size_t i = 0; i + 1 < px.size(); ++i)
        all.push_back({px[i], py[i], px[i + 1], py[i + 1]});
    // Outline edges come first in the list and cuts start at this index. The snapping below moves
    // only cuts, so the outline keeps its exact shape.
    const size_t outlineCount = all.size();
    for (size_t i = 0; i + 5 < segs.size(); i += 6) {
        double a[3] = {segs[i], segs[i + 1], segs[i + 2]};
        double b[3] = {segs[i + 3], segs[i + 4], segs[i + 5]};
        RotateToPlane(a, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
        RotateToPlane(b, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
        // Only segments lying in this face's plane cut it.
        if (std::fabs(a[2] - z0) > 0.05 || std::fabs(b[2] - z0) > 0.05)
            continue;
        if (std::hypot(a[0] - b[0], a[1] - b[1]) < 0.005)
            continue;
        all.push_back({a[0], a[1], b[0], b[1]});
    }
    // An end within 0.05 of the outline lies on it: the crossing lists drop points that close
    // to each other, so a cut may stop just short of the edge it crosses.
    auto snapToOutline = [&](double& x, double& y) {
        // An outline point within 0.05 takes it first, so that no sliver is left beside it.
        for (size_t i = 0; i + 1 < px.size(); ++i)
            if (std::hypot(px[i] - x, py[i] - y) < 0.05) {
                x = px[i];
                y = py[i];
                return;
            }
        // Starting from the limit and the point itself leaves an end farther away where it is. For
        // an edge from (0, 0) to (10, 0), an end at (4, 0.03) moves to (4, 0).
        double best = 0.05, fx = x, fy = y;
        for (size_t i = 0; i + 1 < px.size(); ++i) {
            const double dx = px[i + 1] - px[i], dy = py[i + 1] - py[i];
            const double l2 = dx * dx + dy * dy;
            double t = l2 > 0 ? ((x - px[i]) * dx + (y - py[i]) * dy) / l2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            const double qx = px[i] + t * dx, qy = py[i] + t * dy;
            const double d = std::hypot(qx - x, qy - y);
            if (d < best) {
                best = d;
                fx = qx;
                fy = qy;
            }
        }
        x = fx;
        y = fy;
    };
    // Outline snapping comes before the cuts are joined to each other, so ends are compared where
    // they finally meet the outline. A cut that shrinks to a point is skipped by BuildGraph.
    for (size_t i = outlineCount; i < all.size(); ++i) {
        snapToOutline(all[i].ax, all[i].ay);
        snapToOutline(all[i].bx, all[i].by);
    }
    // Likewise two cut ends within 0.05 of each other are one point (the first one's).
    auto snapToEnds = [&](size_t i, double& x, double& y) {
        for (size_t j = outlineCount; j < i; ++j) {
            if (std::hypot(x - all[j].ax, y - all[j].ay) < 0.05) {
                x = all[j].ax, y = all[j].ay;
                return;
            }
            if (std::hypot(x - all[j].bx, y - all[j].by) < 0.05) {
                x = all[j].bx, y = all[j].by;
                return;
            }
        }
    };
    for (size_t i = outlineCount; i < all.size(); ++i) {
        snapToEnds(i, all[i].ax, all[i].ay);
        snapToEnds(i, all[i].bx, all[i].by);
    }
    if (all.size() == outlineCount)
        return 0;
    // The extent of the outline lets the added lines below start and finish 10 units beyond it, so
    // they cross the face completely.
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (size_t i = 0; i < px.size(); ++i) {
        minX = std::min(minX, px[i]), maxX = std::max(maxX, px[i]);
        minY = std::min(minY, py[i]), maxY = std::max(maxY, py[i]);
    }
    Graph g;
    // Each round rebuilds the graph from the whole list, since a new line can cross several
    // islands and cuts. The loop ends once every edge is connected to the outline.
    for (int round = 0; round < 64; ++round) {
        BuildGraph(all, px, py, g);
        // An island (a cut ring not reaching the outline) gets a straight cut line through
        // it across the whole face, so that every piece is a simple outline.
        std::vector<int> parent(g.nx.size());
        std::iota(parent.begin(), parent.end(), 0);
        for (auto [a, b] : g.edges)
            parent[size_t(Find(parent, a))] = Find(parent, b);
        int outlineRoot = -1;
        for (auto [a, b] : g.edges)
            if (InPolygon(px, py, g.nx[size_t(a)], g.ny[size_t(a)]) == 0) {
                outlineRoot = Find(parent, a);
                break;
            }
        int islandEdge = -1;
        for (size_t k = 0; k < g.edges.size(); ++k)
            if (Find(parent, g.edges[k].first) != outlineRoot) {
                islandEdge = int(k);
                break;
            }
        if (islandEdge < 0)
            break;
        // The longer direction of the island's edge decides the line. An edge from (4, 4) to (6,
        // 4) has dx = 2 and dy = 0, so a vertical line at x = 5 crosses it at its middle;
        // BuildGraph then drops the parts outside the face.
        const auto [a, b] = g.edges[size_t(islandEdge)];
        const double mx = (g.nx[size_t(a)] + g.nx[size_t(b)]) / 2;
        const double my = (g.ny[size_t(a)] + g.ny[size_t(b)]) / 2;
        const double dx = std::fabs(g.nx[size_t(a)] - g.nx[size_t(b)]);
        const double dy = std::fabs(g.ny[size_t(a)] - g.ny[size_t(b)]);
        // The line runs across the island's edge, never along it.
        if (dx >= dy)
            all.push_back({mx, minY - 10, mx, maxY + 10});
        else
            all.push_back({minX - 10, my, maxX + 10, my});
    }
    // Faces of the graph: at each node the next edge turning most to the right.
    const size_t nodes = g.nx.size();
    // Each edge is entered in both directions, because it can border one piece on either side.
    std::vector<std::vector<int>> out(nodes);
    for (auto [a, b] : g.edges) {
        out[size_t(a)].push_back(b);
        out[size_t(b)].push_back(a);
    }
    // Neighbours are ordered counter-clockwise by angle, which the walk below relies on to choose
    // its next edge.
    for (size_t v = 0; v < nodes; ++v)
        std::sort(out[v].begin(), out[v].end(), [&](int p, int q) {
            return std::atan2(g.ny[size_t(p)] - g.ny[v], g.nx[size_t(p)] - g.nx[v]) <
                   std::atan2(g.ny[size_t(q)] - g.ny[v], g.nx[size_t(q)] - g.nx[v]);
        });
    std::vector<std::vector<char>> used(nodes);
    for (size_t v = 0; v < nodes; ++v)
        used[v].assign(out[v].size(), 0);
    std::vector<std::vector<int>> pieces;
    for (size_t v = 0; v < nodes; ++v)
        for (size_t k = 0; k < out[v].size(); ++k) {
            if (used[v][k])
                continue;
            std::vector<int> loop;
            int u = int(v);
            size_t idx = k;
            bool ok = true;
            while (!used[size_t(u)][idx]) {
                used[size_t(u)][idx] = 1;
                loop.push_back(u);
                const int w = out[size_t(u)][idx];
                const auto& around = out[size_t(w)];
                const size_t back = size_t(std::find(around.begin(), around.end(), u) -
                                           around.begin());
                // The entry before the way back is the next one clockwise from it. Arriving
                // eastward at a four-way crossing, the walk leaves to the north, so the enclosed
                // region stays on its left. Adding the size first keeps the unsigned index from
                // going below zero.
                idx = (back + around.size() - 1) % around.size();
                u = w;
                if (loop.size() > 4 * g.edges.size() + 4) {
                    ok = false;
                    break;
                }
            }
            if (!ok || loop.size() < 3)
                continue;
            // Sums twice the signed area. Inner regions are walked counter-clockwise and come out
            // positive, while the walk around the outside is negative and is dropped. A square of
            // side 2 gives 8.
            double area = 0;
            for (size_t i = 0; i < loop.size(); ++i) {
                const size_t j = (i + 1) % loop.size();
                area += g.nx[size_t(loop[i])] * g.ny[size_t(loop[j])] -
                        g.nx[size_t(loop[j])] * g.ny[size_t(loop[i])];
            }
            if (area > 1e-6)
                pieces.push_back(loop);
        }
    // A single piece means that the cuts divided nothing, so no entity is added.
    if (pieces.size() < 2)
        return 0;
    // All pieces are checked before the first is stored, so an overflow leaves no partial set. The
    // extra one is for the repeated closing point.
    for (const auto& loop : pieces)
        if (int(loop.size()) + 1 > kMaxListPoints) {
            Overflow(1);
            return kSolidOverflow;
        }
    EntityRecord r;
    doc->GetEntity(face, r);
    // Pieces keep the divided face's colour, layer, material, smoothing and group.
    PushNewEntityAttributes(r.color, r.layer, solid, r.material, r.smooth, r.group);
    for (const auto& loop : pieces) {
        CoordSet& s = set[7];
        int c = 0;
        for (int node : loop) {
            double p[3] = {g.nx[size_t(node)], g.ny[size_t(node)], z0};
            RotateFromPlane(p, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
            // Point lists count from 1, so the index advances before the write.
            ++c;
            s.x[size_t(c)] = p[0], s.y[size_t(c)] = p[1], s.z[size_t(c)] = p[2];
        }
        // The first point is repeated to close the piece: four nodes give a count of 5.
        ++c;
        s.x[size_t(c)] = s.x[1], s.y[size_t(c)] = s.y[1], s.z[size_t(c)] = s.z[1];
        if (!AddWorkEntity(31, &s, c)) {
            PopNewEntityAttributes();
            state = kSolidStoreFull;
            abort = 1;
            return kSolidStoreFull;
        }
    }
    PopNewEntityAttributes();
    return 1;
}
