// A Boolean result closed up before it is kept: near vertices merged, vertices put into the
// edges they lie on, collapsed and doubled faces dropped, three-edged holes closed, then every
// edge checked for its partner.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "doc/CTarvDoc.h"
#include "solids/CTarvSolid.h"

namespace {

constexpr double kWeld = 0.05;      // two points less apart are one (the stages' rule)
constexpr double kOnEdge = 1e-6;    // a vertex this near an edge divides it
constexpr double kMergeCap = 0.075; // the most apart two open vertices merge
constexpr double kInsertCap = 0.05; // the farthest an open vertex moves onto an edge
constexpr double kGatherCap = 0.1;  // the widest run of welded points brought to one place
constexpr double kHealShare = 0.3;  // ... and at most this share of its shortest edge
constexpr double kFlat = 0.001;     // how flat the program makes faces

struct V3 {
    double x, y, z;
};
inline V3 Minus(const V3& a, const V3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline double Dot(const V3& a, const V3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline double Distance(const V3& a, const V3& b)
{
    const V3 d = Minus(a, b);
    return std::sqrt(Dot(d, d));
}
inline bool Same(const V3& a, const V3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Where q falls along a-b (t) and how far it lies from the segment.
inline double SegmentDistance(const V3& a, const V3& b, const V3& q, double& t)
{
    const V3 d = Minus(b, a);
    const double l2 = Dot(d, d);
    t = l2 > 0 ? Dot(Minus(q, a), d) / l2 : 0.0;
    const double s = std::clamp(t, 0.0, 1.0);
    const V3 f{a.x + s * d.x - q.x, a.y + s * d.y - q.y, a.z + s * d.z - q.z};
    return std::sqrt(Dot(f, f));
}

// Coordinates past any drawing's range (or not numbers) share the outermost cells.
inline long long CellOf(double v, double h)
{
    double q = std::floor(v / h);
    if (!(q > -1e15))
        q = -1e15;
    if (!(q < 1e15))
        q = 1e15;
    return (long long)q;
}
inline long long CellKey(long long i, long long j, long long k)
{
    return (i * 73856093LL) ^ (j * 19349663LL) ^ (k * 83492791LL);
}

// Integer keys to values, open addressing: the grids and edge counts look keys up millions of
// times a Boolean.
template <class V> struct KeyTable {
    struct Slot {
        unsigned long long key = 0;
        V value{};
        bool used = false;
    };
    std::vector<Slot> slots;
    size_t mask = 0, count = 0;
    int shift = 60;

    void Reset(size_t expected)
    {
        size_t n = 16;
        shift = 60;
        while (n < 2 * expected)
            n *= 2, --shift;
        slots.assign(n, Slot{});
        mask = n - 1;
        count = 0;
    }
    size_t Index(unsigned long long k) const
    {
        // Both halves of the key reach the top bits, which pick the slot.
        size_t i = size_t(((k ^ (k >> 29)) * 0x9E3779B97F4A7C15ULL) >> shift);
        while (slots[i].used && slots[i].key != k)
            i = (i + 1) & mask;
        return i;
    }
    // The value of the key, made V{} when it is new; fresh says which.
    V& At(unsigned long long k, bool* fresh = nullptr)
    {
        if (2 * (count + 1) > slots.size())
            Grow();
        Slot& slot = slots[Index(k)];
        if (fresh != nullptr)
            *fresh = !slot.used;
        if (!slot.used) {
            slot = Slot{k, V{}, true};
            ++count;
        }
        return slot.value;
    }
    const V* Find(unsigned long long k) const
    {
        if (slots.empty())
            return nullptr;
        const Slot& slot = slots[Index(k)];
        return slot.used ? &slot.value : nullptr;
    }
    void Grow()
    {
        KeyTable bigger;
        bigger.Reset(std::max<size_t>(count + 1, slots.size()));
        for (const Slot& slot : slots)
            if (slot.used)
                bigger.At(slot.key) = slot.value;
        *this = std::move(bigger);
    }
};

// Points binned in cubes of one size, as linked lists per cube; a hash clash only adds
// candidates.
struct PointGrid {
    double h = 1.0;
    KeyTable<int> head;
    std::vector<int> next;

    static unsigned long long Key(long long i, long long j, long long k)
    {
        return static_cast<unsigned long long>(CellKey(i, j, k));
    }
    void Build(const std::vector<V3>& pos, const std::vector<char>& use, double cell)
    {
        h = cell;
        head.Reset(pos.size());
        next.assign(pos.size(), -1);
        for (size_t i = 0; i < pos.size(); ++i) {
            if (!use[i])
                continue;
            bool fresh = false;
            int& first =
                head.At(Key(CellOf(pos[i].x, h), CellOf(pos[i].y, h), CellOf(pos[i].z, h)), &fresh);
            if (!fresh)
                next[i] = first;
            first = int(i);
        }
    }
    template <class Visit> void InCube(long long i, long long j, long long k, Visit visit) const
    {
        const int* first = head.Find(Key(i, j, k));
        for (int n = first == nullptr ? -1 : *first; n >= 0; n = next[size_t(n)])
            visit(n);
    }
    // Every point in the cube of p and its 26 neighbours.
    template <class Visit> void Around(const V3& p, Visit visit) const
    {
        const long long i0 = CellOf(p.x, h), j0 = CellOf(p.y, h), k0 = CellOf(p.z, h);
        for (long long i = i0 - 1; i <= i0 + 1; ++i)
            for (long long j = j0 - 1; j <= j0 + 1; ++j)
                for (long long k = k0 - 1; k <= k0 + 1; ++k)
                    InCube(i, j, k, visit);
    }
    // Every point in the cubes the box of p grown by r reaches (r well under the cube's side:
    // mostly one cube).
    template <class Visit> void Within(const V3& p, double r, Visit visit) const
    {
        const long long i0 = CellOf(p.x - r, h), j0 = CellOf(p.y - r, h), k0 = CellOf(p.z - r, h);
        const long long i1 = CellOf(p.x + r, h), j1 = CellOf(p.y + r, h), k1 = CellOf(p.z + r, h);
        for (long long i = i0; i <= i1; ++i)
            for (long long j = j0; j <= j1; ++j)
                for (long long k = k0; k <= k1; ++k)
                    InCube(i, j, k, visit);
    }
    // Every point within one cube of the segment a-b (some more, some twice).
    template <class Visit> void AlongSegment(const V3& a, const V3& b, Visit visit) const
    {
        const double length = Distance(a, b) / h;
        const int steps = length < 100000 ? 1 + int(length) : 100000;
        for (int s = 0; s <= steps; ++s) {
            const double t = double(s) / steps;
            Around({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)}, visit);
        }
    }
};

// The surface in memory: faces as lists of points; a point is a store record or one put
// into an edge while healing (record -1).
struct Surface {
    struct Face {
        int32_t entity = -1;
        int32_t row = -1; // a mesh cell: its first row and cell number
        int cell = -1;
        std::vector<int> pts;
        int closing = -1;     // the repeated first point
        bool changed = false; // written anew (a dropped cell: taken out of its mesh)
        bool dropped = false;
        bool added = false; // a face put into a hole, with the entity's attributes
    };
    std::vector<V3> pos;
    std::vector<int32_t> rec;
    std::vector<Face> faces;
    KeyTable<int> ofRecord;
    double weld = kWeld; // the stages' nearness: finer where their cells are

    int PointOfRecord(int32_t r, const PointRecord& p)
    {
        bool fresh = false;
        int& point = ofRecord.At(static_cast<unsigned long long>(uint32_t(r)), &fresh);
        if (fresh) {
            point = int(pos.size());
            pos.push_back({p.x, p.y, p.z});
            rec.push_back(r);
        }
        return point;
    }
};

// Lists of numbers kept one after another: tens of thousands of short lists, one allocation.
struct Lists {
    std::vector<size_t> start{0}; // where each list begins; one more than there are lists
    std::vector<int> items;
    std::vector<size_t> fill;

    size_t size() const { return start.size() - 1; }
    std::span<const int> operator[](size_t k) const
    {
        return {items.data() + start[k], start[k + 1] - start[k]};
    }
    // count lists; each number k goes to list of[k], in order.
    void Sort(size_t count, const std::vector<int>& of)
    {
        start.assign(count + 1, 0);
        for (int l : of)
            ++start[size_t(l) + 1];
        for (size_t k = 0; k < count; ++k)
            start[k + 1] += start[k];
        items.resize(of.size());
        fill.assign(start.begin(), start.end() - 1);
        for (size_t k = 0; k < of.size(); ++k)
            items[fill[size_t(of[k])]++] = int(k);
    }
    void Clear()
    {
        start.assign(1, 0);
        items.clear();
    }
    void Open() { start.push_back(items.size()); } // a new list at the end
    void Add(int x)                                 // ... and a number for it
    {
        items.push_back(x);
        ++start.back();
    }
};

// The surface's edges: vertices welded, each face's cycle of vertices, the edge pieces used
// an odd number of times.
struct Edges {
    std::vector<int> vertexOf; // per point
    Lists members;             // per vertex: its points
    // Per vertex: its shortest edge, the vertex at the other end, and the shortest edge to
    // any other vertex (so that a short edge itself may be collapsed).
    std::vector<double> shortest, nextShortest;
    std::vector<int> shortestTo;
    double ShortestBut(int v, int w) const
    {
        return shortestTo[size_t(v)] == w ? nextShortest[size_t(v)] : shortest[size_t(v)];
    }
    Lists cycles; // per face: a point per vertex, in order
    struct Piece {
        int u, v;     // vertices
        int face, at; // the face and the index in its cycle where the edge starts
    };
    std::vector<Piece> odd;
};

int Root(std::vector<int>& up, int i)
{
    while (up[size_t(i)] != i) {
        up[size_t(i)] = up[size_t(up[size_t(i)])];
        i = up[size_t(i)];
    }
    return i;
}

inline unsigned long long PairKey(int u, int v)
{
    if (u > v)
        std::swap(u, v);
    return (static_cast<unsigned long long>(uint32_t(u)) << 32) | uint32_t(v);
}

// How often each edge between two vertices is used: per lesser vertex a short list of the
// other vertices and the counts, so that the edges of neighbouring faces lie near each other;
// pairs first met later go to a table.
struct EdgeUses {
    std::vector<size_t> start, filled;
    std::vector<std::pair<int, int>> list;
    KeyTable<int> more;

    // each(add) calls add(u, v) once for every use of an edge.
    template <class Each> void Build(size_t vertices, Each each)
    {
        start.assign(vertices + 1, 0);
        each([&](int u, int v) { ++start[size_t(std::min(u, v)) + 1]; });
        for (size_t k = 0; k < vertices; ++k)
            start[k + 1] += start[k];
        list.assign(start.back(), {0, 0});
        filled.assign(vertices, 0);
        more.Reset(0);
        each([&](int u, int v) {
            if (u > v)
                std::swap(u, v);
            for (size_t k = start[size_t(u)]; k < start[size_t(u)] + filled[size_t(u)]; ++k)
                if (list[k].first == v) {
                    ++list[k].second;
                    return;
                }
            list[start[size_t(u)] + filled[size_t(u)]++] = {v, 1};
        });
    }
    int& At(int u, int v)
    {
        if (u > v)
            std::swap(u, v);
        for (size_t k = start[size_t(u)]; k < start[size_t(u)] + filled[size_t(u)]; ++k)
            if (list[k].first == v)
                return list[k].second;
        return more.At(PairKey(u, v));
    }
};

// The working memory of the analyses of one result: each round reuses what the last one
// fetched instead of asking for (and faulting in) tens of megabytes afresh.
struct Scratch {
    PointGrid fine;
    std::vector<int> up, vertexOfRoot, seen;
    std::vector<char> live;
    EdgeUses uses;
    std::vector<Edges::Piece> pieces;
    std::vector<std::pair<double, int>> on;
    std::vector<int> cycle;
};

// Welds points closer than the stages' tolerance, cuts edges at vertices lying on them and
// counts each piece's uses, into out (its lists kept for their memory). Without edges only
// the welding and the faces' cycles are made (coarse is left as it is).
void Analyse(const Surface& s, PointGrid& coarse, Scratch& work, Edges& out, bool edges = true)
{
    const size_t n = s.pos.size();
    std::vector<int>& up = work.up;
    up.resize(n);
    for (size_t i = 0; i < n; ++i)
        up[i] = int(i);
    PointGrid& fine = work.fine;
    // Only the points of faces still there weld: a dropped face's point may have bridged two.
    std::vector<char>& live = work.live;
    live.assign(n, 0);
    for (const Surface::Face& f : s.faces)
        if (!f.dropped) {
            for (int p : f.pts)
                live[size_t(p)] = 1;
            if (f.closing >= 0)
                live[size_t(f.closing)] = 1;
        }
    // Cubes eight times the tolerance: a point near none of its cube's sides looks in its
    // cube alone, and three in four are near no side in each direction (each cube looked up is
    // a miss in a table of megabytes). The stages' tolerance is a small share of their cells,
    // so a cube still holds few points. The reach is a little wider than the tolerance, so
    // that rounding loses no pair; which pairs weld does not depend on the cubes.
    fine.Build(s.pos, live, 8 * s.weld);
    for (size_t i = 0; i < n; ++i)
        if (live[i])
            fine.Within(s.pos[i], 1.001 * s.weld, [&](int m) {
                if (size_t(m) != i && Distance(s.pos[size_t(m)], s.pos[i]) < s.weld)
                    up[size_t(Root(up, m))] = Root(up, int(i));
            });
    out.vertexOf.assign(n, -1);
    std::vector<int>& vertexOfRoot = work.vertexOfRoot;
    vertexOfRoot.assign(n, -1);
    size_t vertices = 0;
    for (size_t i = 0; i < n; ++i) {
        const int r = Root(up, int(i));
        if (vertexOfRoot[size_t(r)] < 0)
            vertexOfRoot[size_t(r)] = int(vertices++);
        out.vertexOf[i] = vertexOfRoot[size_t(r)];
    }
    out.members.Sort(vertices, out.vertexOf);
    out.odd.clear();
    out.shortest.assign(out.members.size(), 1e300);
    out.nextShortest.assign(out.members.size(), 1e300);
    out.shortestTo.assign(out.members.size(), -1);
    out.cycles.Clear();
    double total = 0;
    size_t edgeCount = 0;
    std::vector<int>& c = work.cycle;
    for (size_t f = 0; f < s.faces.size(); ++f) {
        c.clear();
        if (!s.faces[f].dropped) {
            for (int p : s.faces[f].pts)
                if (c.empty() || out.vertexOf[size_t(c.back())] != out.vertexOf[size_t(p)])
                    c.push_back(p);
            while (c.size() > 1 && out.vertexOf[size_t(c.back())] == out.vertexOf[size_t(c[0])])
                c.pop_back();
        }
        out.cycles.Open();
        for (int p : c)
            out.cycles.Add(p);
        if (c.size() < 3)
            continue;
        for (size_t i = 0; i < c.size(); ++i) {
            const int p = c[i], q = c[(i + 1) % c.size()];
            const double l = Distance(s.pos[size_t(p)], s.pos[size_t(q)]);
            const int vp = out.vertexOf[size_t(p)], vq = out.vertexOf[size_t(q)];
            for (auto [v, w] : {std::pair{vp, vq}, std::pair{vq, vp}}) {
                const size_t k = size_t(v);
                if (out.shortestTo[k] == w) {
                    out.shortest[k] = std::min(out.shortest[k], l);
                } else if (l < out.shortest[k]) {
                    out.nextShortest[k] = out.shortest[k];
                    out.shortest[k] = l;
                    out.shortestTo[k] = w;
                } else {
                    out.nextShortest[k] = std::min(out.nextShortest[k], l);
                }
            }
            total += l;
            ++edgeCount;
        }
    }
    if (!edges)
        return;
    // Cubes about the size of an edge keep the walk along one short.
    coarse.Build(s.pos, live, std::max(0.25, edgeCount ? total / double(edgeCount) : 1.0));

    auto cycleEdge = [&](size_t f, size_t i, int& u, int& v) {
        const std::span<const int> c = out.cycles[f];
        u = out.vertexOf[size_t(c[i])];
        v = out.vertexOf[size_t(c[(i + 1) % c.size()])];
    };
    EdgeUses& uses = work.uses;
    uses.Build(out.members.size(), [&](auto add) {
        for (size_t f = 0; f < s.faces.size(); ++f)
            for (size_t i = 0; out.cycles[f].size() >= 3 && i < out.cycles[f].size(); ++i) {
                int u, v;
                cycleEdge(f, i, u, v);
                add(u, v);
            }
    });
    // An edge without its partner may be divided by vertices lying on it.
    std::vector<Edges::Piece>& pieces = work.pieces;
    pieces.clear();
    std::vector<int>& seen = work.seen;
    seen.assign(out.members.size(), -1);
    int stamp = 0;
    for (size_t f = 0; f < s.faces.size(); ++f)
        for (size_t i = 0; out.cycles[f].size() >= 3 && i < out.cycles[f].size(); ++i) {
            int u, v;
            cycleEdge(f, i, u, v);
            if (uses.At(u, v) % 2 == 0)
                continue;
            const std::span<const int> c = out.cycles[f];
            const V3 a = s.pos[size_t(c[i])], b = s.pos[size_t(c[(i + 1) % c.size()])];
            std::vector<std::pair<double, int>>& on = work.on;
            on.clear();
            ++stamp;
            coarse.AlongSegment(a, b, [&](int m) {
                const int w = out.vertexOf[size_t(m)];
                if (w == u || w == v || seen[size_t(w)] == stamp)
                    return;
                double t = 0;
                if (SegmentDistance(a, b, s.pos[size_t(m)], t) < kOnEdge && t > 0 && t < 1) {
                    seen[size_t(w)] = stamp;
                    on.push_back({t, w});
                }
            });
            if (on.empty()) {
                pieces.push_back({u, v, int(f), int(i)});
                continue;
            }
            --uses.At(u, v);
            std::sort(on.begin(), on.end());
            int from = u;
            on.push_back({1.0, v});
            for (const auto& [t, w] : on) {
                ++uses.At(from, w);
                pieces.push_back({from, w, int(f), int(i)});
                from = w;
            }
        }
    for (const Edges::Piece& p : pieces)
        if (uses.At(p.u, p.v) % 2 != 0)
            out.odd.push_back(p);
}

// The result's faces from the store: faces (type 31) and the cells of meshes, into s (its
// lists kept for their memory).
template <class InResult>
void LoadSurface(const CTarvDoc& doc, int32_t end, InResult inResult, Surface& s)
{
    s.pos.clear();
    s.rec.clear();
    s.ofRecord.Reset(0);
    s.weld = kWeld;
    size_t used = 0;
    auto newFace = [&]() -> Surface::Face& {
        if (used == s.faces.size())
            s.faces.emplace_back();
        Surface::Face& f = s.faces[used++];
        std::vector<int> pts = std::move(f.pts);
        pts.clear();
        f = Surface::Face{};
        f.pts = std::move(pts);
        return f;
    };
    std::vector<PointRecord> pts, rowA, rowB;
    for (int32_t e = 0; e < end; ++e) {
        const uint16_t t = doc.GetEntityType(e);
        if ((t != 31 && t != 32) || !inResult(e))
            continue;
        if (t == 31) {
            int n = 0;
            doc.GetEntityPointList(e, pts, n);
            n = std::min(n, int(pts.size()));
            const int32_t first = doc.GetEntityFirstPoint(e);
            if (n < 3 || first < 0)
                continue;
            Surface::Face& f = newFace();
            f.entity = e;
            for (int i = 0; i < n; ++i)
                f.pts.push_back(s.PointOfRecord(first + i, pts[size_t(i)]));
            // The closing point stays out of the cycle; it welds to the first and moves with it.
            if (Same(s.pos[size_t(f.pts.back())], s.pos[size_t(f.pts.front())])) {
                f.closing = f.pts.back();
                f.pts.pop_back();
            }
            continue;
        }
        const int rows = doc.GetEntityPointCount(e);
        const int32_t last = std::min<int32_t>(e + rows, doc.GetEntityCount() - 1);
        for (int32_t m = e + 1; m < last; ++m) {
            const int32_t fa = doc.GetEntityFirstPoint(m), fb = doc.GetEntityFirstPoint(m + 1);
            const int cells =
                std::min(doc.GetEntityPointCount(m), doc.GetEntityPointCount(m + 1)) - 1;
            if (fa < 0 || fb < 0)
                continue;
            // Both rows' points at once; a cell's corner past what they hold is read alone.
            int na = 0, nb = 0;
            doc.GetEntityPointList(m, rowA, na);
            doc.GetEntityPointList(m + 1, rowB, nb);
            na = std::min(na, int(rowA.size())), nb = std::min(nb, int(rowB.size()));
            for (int k = 0; k < cells; ++k) {
                Surface::Face& f = newFace();
                f.entity = e;
                f.row = m;
                f.cell = k;
                f.pts.reserve(4);
                for (int32_t r : {fa + k, fa + k + 1, fb + k + 1, fb + k}) {
                    PointRecord p;
                    if (r - fa >= 0 && r - fa < na)
                        p = rowA[size_t(r - fa)];
                    else if (r - fb >= 0 && r - fb < nb)
                        p = rowB[size_t(r - fb)];
                    else
                        doc.GetPoints(r, 1, &p);
                    f.pts.push_back(s.PointOfRecord(r, p));
                }
            }
        }
    }
    s.faces.resize(used);
}

// Defect vertices: the ends of pieces without a partner.
std::vector<char> DefectVertices(const Edges& g)
{
    std::vector<char> bad(g.members.size(), 0);
    for (const Edges::Piece& p : g.odd)
        bad[size_t(p.u)] = bad[size_t(p.v)] = 1;
    return bad;
}

// The vertex's points all take the place the most faces use.
// With test set nothing moves: the answer says whether the vertex could be gathered.
bool GatherVertex(Surface& s, const Edges& g, int v, const std::vector<int>& refs,
                  bool test = false)
{
    const std::span<const int> m = g.members[size_t(v)];
    int best = m[0];
    for (int p : m)
        if (refs[size_t(p)] > refs[size_t(best)])
            best = p;
    const V3 to = s.pos[size_t(best)];
    // A long run of points welded one to the next is no near-coincidence to heal.
    for (int p : m)
        if (Distance(s.pos[size_t(p)], to) > kGatherCap)
            return false;
    if (!test)
        for (int p : m)
            s.pos[size_t(p)] = to;
    return true;
}

std::vector<int> FaceReferences(const Surface& s)
{
    std::vector<int> refs(s.pos.size(), 0);
    for (const Surface::Face& f : s.faces)
        for (int p : f.pts)
            ++refs[size_t(p)];
    return refs;
}

// How many faces still there use each point (their closing points included).
std::vector<int> LiveReferences(const Surface& s)
{
    std::vector<int> uses(s.pos.size(), 0);
    for (const Surface::Face& f : s.faces)
        if (!f.dropped) {
            for (int p : f.pts)
                ++uses[size_t(p)];
            if (f.closing >= 0)
                ++uses[size_t(f.closing)];
        }
    return uses;
}

// Whether the vertex's points still in use weld into one run, each within the weld of another.
bool StaysWelded(const Surface& s, const Edges& g, int v, const std::vector<int>& uses)
{
    std::vector<int> left;
    for (int p : g.members[size_t(v)])
        if (uses[size_t(p)] > 0)
            left.push_back(p);
    // left[0, reached) are joined to the first; each in turn reaches out to the rest.
    size_t reached = std::min<size_t>(1, left.size());
    for (size_t i = 0; i < reached; ++i)
        for (size_t j = reached; j < left.size();) {
            if (Distance(s.pos[size_t(left[i])], s.pos[size_t(left[j])]) < s.weld) {
                std::swap(left[j], left[reached++]);
                j = std::max(j, reached);
            } else {
                ++j;
            }
        }
    return reached == left.size();
}

// Open vertices nearer each other than their edges allow become one. Returns whether any moved.
bool MergeNearVertices(Surface& s, const Edges& g, const PointGrid& coarse)
{
    const std::vector<char> bad = DefectVertices(g);
    std::vector<int> up(g.members.size());
    for (size_t i = 0; i < up.size(); ++i)
        up[i] = int(i);
    bool any = false;
    for (size_t v = 0; v < g.members.size(); ++v) {
        if (!bad[v])
            continue;
        const V3 p = s.pos[size_t(g.members[v][0])];
        coarse.Around(p, [&](int m) {
            const int w = g.vertexOf[size_t(m)];
            if (size_t(w) == v || !bad[size_t(w)])
                return;
            const double limit =
                std::min(kMergeCap,
                         kHealShare * std::min(g.ShortestBut(int(v), w), g.ShortestBut(w, int(v))));
            if (Distance(p, s.pos[size_t(m)]) < limit && Root(up, w) != Root(up, int(v))) {
                up[size_t(Root(up, w))] = Root(up, int(v));
                any = true;
            }
        });
    }
    // Each open vertex's points at one place, merged groups included.
    const std::vector<int> refs = FaceReferences(s);
    std::vector<std::vector<int>> groups(g.members.size());
    for (size_t v = 0; v < g.members.size(); ++v)
        if (bad[v])
            groups[size_t(Root(up, int(v)))].push_back(int(v));
    Edges joined;
    for (const auto& grp : groups) {
        if (grp.empty())
            continue;
        joined.members.Open();
        for (int v : grp)
            for (int p : g.members[size_t(v)]) {
                joined.members.Add(p);
                any = any || !Same(s.pos[size_t(p)], s.pos[size_t(g.members[size_t(v)][0])]);
            }
    }
    for (size_t v = 0; v < joined.members.size(); ++v)
        GatherVertex(s, joined, int(v), refs);
    return any;
}

// An open vertex lying near an open edge (not at its ends) goes onto the edge, and the edge's
// face takes it as a new point. Returns whether any was put in.
bool InsertVerticesIntoEdges(Surface& s, const Edges& g, const PointGrid& coarse)
{
    const std::vector<char> bad = DefectVertices(g);
    struct Insert {
        int face, at;
        double t;
        int vertex;
    };
    std::vector<Insert> inserts;
    std::vector<int> seen(g.members.size(), -1);
    std::vector<char> moved(g.members.size(), 0);
    int stamp = 0;
    for (const Edges::Piece& piece : g.odd) {
        const std::span<const int> c = g.cycles[size_t(piece.face)];
        const V3 a = s.pos[size_t(c[size_t(piece.at)])];
        const V3 b = s.pos[size_t(c[(size_t(piece.at) + 1) % c.size()])];
        const double edge = Distance(a, b);
        ++stamp;
        int bestVertex = -1;
        double bestT = 0, bestD = 1e300;
        coarse.AlongSegment(a, b, [&](int m) {
            const int w = g.vertexOf[size_t(m)];
            if (!bad[size_t(w)] || w == piece.u || w == piece.v || seen[size_t(w)] == stamp)
                return;
            seen[size_t(w)] = stamp;
            const V3 q = s.pos[size_t(g.members[size_t(w)][0])];
            double t = 0;
            const double d = SegmentDistance(a, b, q, t);
            const double limit =
                std::min(kInsertCap, kHealShare * std::min(edge, g.shortest[size_t(w)]));
            if (d < limit && t * edge > limit && (1 - t) * edge > limit && d < bestD) {
                bestD = d;
                bestT = t;
                bestVertex = w;
            }
        });
        if (bestVertex < 0)
            continue;
        // The vertex moves onto the edge, so that the edge's face stays flat.
        if (!moved[size_t(bestVertex)]) {
            moved[size_t(bestVertex)] = 1;
            const V3 on{a.x + bestT * (b.x - a.x), a.y + bestT * (b.y - a.y),
                        a.z + bestT * (b.z - a.z)};
            const std::span<const int> m = g.members[size_t(bestVertex)];
            if (std::all_of(m.begin(), m.end(),
                            [&](int p) { return Distance(s.pos[size_t(p)], on) <= kMergeCap; }))
                for (int p : m)
                    s.pos[size_t(p)] = on;
        }
        inserts.push_back({piece.face, piece.at, bestT, bestVertex});
    }
    if (inserts.empty())
        return false;
    std::sort(inserts.begin(), inserts.end(), [](const Insert& x, const Insert& y) {
        return x.face != y.face ? x.face < y.face : x.at != y.at ? x.at < y.at : x.t < y.t;
    });
    for (size_t i = 0; i < inserts.size();) {
        const int f = inserts[i].face;
        const std::span<const int> c = g.cycles[size_t(f)];
        std::vector<int> pts;
        size_t j = i;
        for (size_t k = 0; k < c.size(); ++k) {
            pts.push_back(c[k]);
            int last = -1;
            for (; j < inserts.size() && inserts[j].face == f && size_t(inserts[j].at) == k; ++j)
                if (inserts[j].vertex != last) {
                    last = inserts[j].vertex;
                    s.pos.push_back(s.pos[size_t(g.members[size_t(last)][0])]);
                    s.rec.push_back(-1);
                    pts.push_back(int(s.pos.size()) - 1);
                }
        }
        s.faces[size_t(f)].pts = std::move(pts);
        s.faces[size_t(f)].changed = true;
        i = j;
    }
    return true;
}

// Faces that no area is left of once their points are welded: fewer than three vertices, or
// all of them on one line. Where the face's points bridge a run of welded points, it goes only
// when the run can be brought to one place, so that no run bridged by it stays. Returns
// whether any was dropped.
bool DropCollapsedFaces(Surface& s, const Edges& g)
{
    bool any = false;
    std::vector<int> refs, uses;
    for (size_t f = 0; f < s.faces.size(); ++f) {
        Surface::Face& face = s.faces[f];
        if (face.dropped)
            continue;
        const std::span<const int> c = g.cycles[f];
        double nx = 0, ny = 0, nz = 0, perimeter = 0;
        for (size_t i = 0; i < c.size(); ++i) {
            const V3& p = s.pos[size_t(c[i])];
            const V3& q = s.pos[size_t(c[(i + 1) % c.size()])];
            nx += (p.y - q.y) * (p.z + q.z);
            ny += (p.z - q.z) * (p.x + q.x);
            nz += (p.x - q.x) * (p.y + q.y);
            perimeter += Distance(p, q);
        }
        // Twice the area over the perimeter: about the width of a sliver.
        if (c.size() >= 3 && std::sqrt(nx * nx + ny * ny + nz * nz) >= kOnEdge * perimeter)
            continue;
        auto use = [&](int by) {
            for (int p : face.pts)
                uses[size_t(p)] += by;
            if (face.closing >= 0)
                uses[size_t(face.closing)] += by;
        };
        if (c.size() < 3) {
            if (refs.empty()) {
                refs = FaceReferences(s);
                uses = LiveReferences(s);
            }
            // Only a vertex whose other points would no longer weld into one run is brought
            // to one place: moving the rest would bend the faces at it and change the volume.
            use(-1);
            std::vector<int> loose;
            for (int p : face.pts) {
                const int v = g.vertexOf[size_t(p)];
                if (std::find(loose.begin(), loose.end(), v) == loose.end() &&
                    !StaysWelded(s, g, v, uses))
                    loose.push_back(v);
            }
            if (!std::all_of(loose.begin(), loose.end(),
                             [&](int v) { return GatherVertex(s, g, v, refs, true); })) {
                use(1);
                continue;
            }
            for (int v : loose)
                GatherVertex(s, g, v, refs);
        } else if (!uses.empty()) {
            use(-1);
        }
        // A mesh keeps its cells; one collapsed stays in it, drawing nothing.
        face.dropped = true;
        any = true;
    }
    return any;
}

// A face running out to a vertex and straight back along the same edge has a spike of no
// area there, its edge used twice over; the spike goes. So does a spike coming only part of
// the way back (to a vertex on the edge out, or out past where it started): welded slivers
// of a cut leave those, and the stretch run twice is no edge of the solid. Returns whether any
// went.
bool RemoveSpikes(Surface& s, const Edges& g)
{
    bool any = false;
    for (size_t f = 0; f < s.faces.size(); ++f) {
        if (s.faces[f].dropped || s.faces[f].row >= 0 || g.cycles[f].size() < 3)
            continue;
        std::vector<int> c(g.cycles[f].begin(), g.cycles[f].end());
        auto vertex = [&](size_t i) { return g.vertexOf[size_t(c[i % c.size()])]; };
        auto at = [&](size_t i) { return s.pos[size_t(c[i % c.size()])]; };
        // x lies on the edge a-b, between its ends.
        auto within = [](const V3& a, const V3& b, const V3& x) {
            double t = 0;
            return SegmentDistance(a, b, x, t) < kOnEdge && t > 0 && t < 1;
        };
        // c[i + 1] on the edge in to c[i], or c[i - 1] on the edge out: c[i] is a tip.
        auto turnsBack = [&](size_t i) {
            const V3 p = at(i + c.size() - 1), q = at(i), r = at(i + 1);
            return within(p, q, r) || within(q, r, p);
        };
        bool cut = false;
        for (size_t i = 0; c.size() >= 3 && i < c.size();) {
            // c[i - 1], c[i], c[i + 1] with the first and last one vertex: c[i] is a spike.
            if (vertex(i + c.size() - 1) == vertex(i + 1)) {
                // Where the outline runs back over the tip, along the edge after the spike or
                // the one before, the tip stays a corner and only the point it turns back to
                // goes: the edges the tip divides keep their partners.
                const size_t n = c.size();
                auto onEdge = [&](size_t from) { return within(at(from), at(from + 1), at(i)); };
                if (n >= 4 && onEdge(i + 1)) {
                    c.erase(c.begin() + std::ptrdiff_t((i + 1) % n));
                } else if (n >= 4 && onEdge(i + n - 2)) {
                    c.erase(c.begin() + std::ptrdiff_t((i + n - 1) % n));
                } else {
                    c.erase(c.begin() + std::ptrdiff_t(i));
                    c.erase(c.begin() + std::ptrdiff_t(i % c.size()));
                }
                i = 0;
                cut = true;
                continue;
            }
            if (turnsBack(i)) {
                c.erase(c.begin() + std::ptrdiff_t(i));
                i = 0;
                cut = true;
                continue;
            }
            ++i;
        }
        if (!cut)
            continue;
        s.faces[f].pts = c;
        s.faces[f].changed = true;
        // What is left of no area goes with the collapsed faces.
        any = true;
    }
    return any;
}

// Two faces round the same vertices are a sheet of no thickness: both go (one stays of an odd
// number). Only faces of their own go; a mesh keeps its cells.
bool DropDoubledFaces(Surface& s, const Edges& g)
{
    std::unordered_map<unsigned long long, std::vector<int>> byVertices;
    std::vector<std::vector<int>> sorted(s.faces.size());
    for (size_t f = 0; f < s.faces.size(); ++f) {
        if (s.faces[f].dropped || s.faces[f].row >= 0 || g.cycles[f].size() < 3)
            continue;
        // The cycle from its least vertex, in the direction of the lesser neighbour.
        std::vector<int>& v = sorted[f];
        for (int p : g.cycles[f])
            v.push_back(g.vertexOf[size_t(p)]);
        std::rotate(v.begin(), std::min_element(v.begin(), v.end()), v.end());
        if (v.back() < v[1])
            std::reverse(v.begin() + 1, v.end());
        unsigned long long h = 1469598103934665603ULL;
        for (int x : v)
            h = (h ^ uint32_t(x)) * 1099511628211ULL;
        byVertices[h].push_back(int(f));
    }
    bool any = false;
    for (auto& [h, list] : byVertices) {
        std::vector<char> taken(list.size(), 0);
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size() && !taken[i]; ++j)
                if (!taken[j] && sorted[size_t(list[i])] == sorted[size_t(list[j])]) {
                    taken[i] = taken[j] = 1;
                    s.faces[size_t(list[i])].dropped = s.faces[size_t(list[j])].dropped = true;
                    any = true;
                }
    }
    return any;
}

// A hole whose rim is a plain loop of three open edges is a face gone missing: it is put back
// with the attributes of a face beside it; where a triangle over the same vertices is there
// already, that one is a face too many and goes instead. Longer holes stay: a crack is no
// lost face.
bool CloseHoles(Surface& s, const Edges& g)
{
    std::unordered_map<unsigned long long, int> pieceOf;
    std::unordered_map<int, std::vector<int>> next; // open neighbours of a vertex, once each
    for (size_t i = 0; i < g.odd.size(); ++i) {
        const Edges::Piece& p = g.odd[i];
        if (pieceOf.try_emplace(PairKey(p.u, p.v), int(i)).second) {
            next[p.u].push_back(p.v);
            next[p.v].push_back(p.u);
        }
    }
    auto linked = [&](int x, int y) { return pieceOf.count(PairKey(x, y)) != 0; };
    auto add = [&](const std::vector<int>& loop, int piece) {
        const Surface::Face& beside = s.faces[size_t(g.odd[size_t(piece)].face)];
        Surface::Face f;
        f.entity = beside.entity;
        f.row = beside.row;
        f.cell = beside.cell;
        for (int x : loop)
            f.pts.push_back(g.members[size_t(x)][0]);
        f.changed = f.added = true;
        s.faces.push_back(std::move(f));
    };
    std::vector<std::array<int, 3>> triangles;
    std::unordered_map<unsigned long long, int> inTriangles;
    for (const auto& [u, around] : next)
        for (int v : around) {
            if (v <= u)
                continue;
            for (int w : next[v])
                if (w > v && linked(w, u)) {
                    triangles.push_back({u, v, w});
                    for (auto [x, y] : {std::pair{u, v}, std::pair{v, w}, std::pair{w, u}})
                        ++inTriangles[PairKey(x, y)];
                }
        }
    // The triangles there are, by their vertices.
    std::unordered_map<unsigned long long, std::vector<size_t>> present;
    auto tripleKey = [](std::array<int, 3> t) {
        std::sort(t.begin(), t.end());
        return (static_cast<unsigned long long>(uint32_t(t[0])) * 2654435761ULL) ^
               (static_cast<unsigned long long>(uint32_t(t[1])) << 21) ^
               (static_cast<unsigned long long>(uint32_t(t[2])) << 42);
    };
    for (size_t f = 0; f < s.faces.size(); ++f)
        if (!s.faces[f].dropped && g.cycles[f].size() == 3) {
            const std::span<const int> c = g.cycles[f];
            present[tripleKey({g.vertexOf[size_t(c[0])], g.vertexOf[size_t(c[1])],
                               g.vertexOf[size_t(c[2])]})]
                .push_back(f);
        }
    bool any = false;
    for (const auto& [u, v, w] : triangles) {
        if (inTriangles[PairKey(u, v)] != 1 || inTriangles[PairKey(v, w)] != 1 ||
            inTriangles[PairKey(w, u)] != 1)
            continue;
        size_t extra = s.faces.size();
        const auto it = present.find(tripleKey({u, v, w}));
        for (size_t f : it == present.end() ? std::vector<size_t>{} : it->second) {
            const std::span<const int> c = g.cycles[f];
            std::array<int, 3> a{g.vertexOf[size_t(c[0])], g.vertexOf[size_t(c[1])],
                                 g.vertexOf[size_t(c[2])]};
            std::sort(a.begin(), a.end());
            if (a == std::array<int, 3>{u, v, w} && !s.faces[f].dropped)
                extra = f;
        }
        // A cell too many leaves its mesh and is not written.
        if (extra < s.faces.size())
            s.faces[extra].dropped = s.faces[extra].changed = true;
        else {
            // Wound against the face beside it: the rim piece runs u to v there, v to u here.
            const int piece = pieceOf[PairKey(u, v)];
            if (g.odd[size_t(piece)].u == u)
                add({v, u, w}, piece);
            else
                add({u, v, w}, piece);
        }
        any = true;
    }
    return any;
}

// The intersection lines of a drill: the rims of the holes its tool leaves, where the result
// may be open. A drill has no more than its 4096 lines to look through.
struct ToolRim {
    std::vector<V3> ends; // two per line
    double weld = kWeld;

    bool Holds(const V3& a, const V3& b) const
    {
        for (size_t k = 0; k + 1 < ends.size(); k += 2) {
            double t = 0;
            if (SegmentDistance(ends[k], ends[k + 1], a, t) < weld &&
                SegmentDistance(ends[k], ends[k + 1], b, t) < weld)
                return true;
        }
        return false;
    }
};

// Open pieces along the rim are no fault.
void ExcuseRim(Edges& g, const Surface& s, const ToolRim* rim)
{
    if (rim == nullptr)
        return;
    std::vector<Edges::Piece> left;
    for (const Edges::Piece& p : g.odd)
        if (!rim->Holds(s.pos[size_t(g.members[size_t(p.u)][0])],
                        s.pos[size_t(g.members[size_t(p.v)][0])]))
            left.push_back(p);
    g.odd.swap(left);
}

// How far the polygon's points lie from its plane (through their centre, square to the normal
// its outline gives), the normal into n.
double Bend(const std::vector<V3>& p, V3& n)
{
    V3 c{0, 0, 0};
    n = {0, 0, 0};
    for (size_t i = 0; i < p.size(); ++i) {
        const V3& a = p[i];
        const V3& b = p[(i + 1) % p.size()];
        c = {c.x + a.x, c.y + a.y, c.z + a.z};
        n = {n.x + (a.y - b.y) * (a.z + b.z), n.y + (a.z - b.z) * (a.x + b.x),
             n.z + (a.x - b.x) * (a.y + b.y)};
    }
    const double length = std::sqrt(Dot(n, n));
    if (p.size() < 3 || length <= 0)
        return 0;
    n = {n.x / length, n.y / length, n.z / length};
    c = {c.x / double(p.size()), c.y / double(p.size()), c.z / double(p.size())};
    double most = 0;
    for (const V3& a : p)
        most = std::max(most, std::fabs(Dot(Minus(a, c), n)));
    return most;
}

// The corner of a bent face to cut off as a triangle: the one that leaves the rest flattest,
// of those whose triangle is a sound ear of the outline; -1 when none makes it flatter.
int BentCorner(const std::vector<V3>& p)
{
    V3 n;
    const double bend = p.size() < 4 ? 0 : Bend(p, n);
    if (bend <= kFlat)
        return -1;
    int best = -1;
    double flattest = bend;
    for (size_t i = 0; i < p.size(); ++i) {
        std::vector<V3> rest;
        for (size_t k = 0; k < p.size(); ++k)
            if (k != i)
                rest.push_back(p[k]);
        V3 m;
        const double left = Bend(rest, m);
        if (left >= flattest)
            continue;
        const V3& a = p[(i + p.size() - 1) % p.size()];
        const V3& b = p[i];
        const V3& c = p[(i + 1) % p.size()];
        // The ear turns the outline's way, is no sliver and holds no other corner.
        auto turn = [&](const V3& x, const V3& y, const V3& z) {
            const V3 u = Minus(y, x), v = Minus(z, x);
            return Dot({u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x}, m);
        };
        const double sides = Dot(Minus(a, b), Minus(a, b)) + Dot(Minus(b, c), Minus(b, c)) +
                             Dot(Minus(c, a), Minus(c, a));
        if (sides <= 0 || turn(a, b, c) < 0.1 * sides)
            continue;
        bool empty = true;
        for (size_t k = 0; k < p.size() && empty; ++k)
            if (!Same(p[k], a) && !Same(p[k], b) && !Same(p[k], c))
                empty = !(turn(a, b, p[k]) >= 0 && turn(b, c, p[k]) >= 0 && turn(c, a, p[k]) >= 0);
        if (empty) {
            flattest = left;
            best = int(i);
        }
    }
    return best;
}

// A surface that doubles back on itself: two faces in one plane covering the same side of a
// vertex they share (a face and a reversed copy of part of it). Every edge has its partner
// there, yet the sheet bounds no solid. The faces are compared at their shared vertices, each
// vertex at one place, so that faces merely beside each other meet without overlap.
bool DoublesBack(const Surface& s, const Edges& g)
{
    constexpr double kPi = 3.14159265358979323846;
    std::vector<V3> normal(s.faces.size(), V3{0, 0, 0});
    std::vector<char> hasNormal(s.faces.size(), 0);
    // Each vertex at the place of its first point.
    std::vector<V3> at(g.members.size());
    for (size_t v = 0; v < g.members.size(); ++v)
        at[v] = s.pos[size_t(g.members[v][0])];
    auto where = [&](int point) { return at[size_t(g.vertexOf[size_t(point)])]; };
    for (size_t f = 0; f < s.faces.size(); ++f) {
        const std::span<const int> c = g.cycles[f];
        if (s.faces[f].dropped || c.size() < 3)
            continue;
        V3 n{0, 0, 0};
        for (size_t i = 0; i < c.size(); ++i) {
            const V3 a = where(c[i]), b = where(c[(i + 1) % c.size()]);
            n.x += (a.y - b.y) * (a.z + b.z);
            n.y += (a.z - b.z) * (a.x + b.x);
            n.z += (a.x - b.x) * (a.y + b.y);
        }
        const double l = std::sqrt(Dot(n, n));
        if (l == 0)
            continue;
        normal[f] = {n.x / l, n.y / l, n.z / l};
        hasNormal[f] = 1;
    }
    // Per vertex, the faces at it (face, index in its cycle) in face order, all in one list.
    std::vector<size_t> start(g.members.size() + 1, 0);
    for (size_t f = 0; f < s.faces.size(); ++f)
        for (size_t i = 0; hasNormal[f] && i < g.cycles[f].size(); ++i)
            ++start[size_t(g.vertexOf[size_t(g.cycles[f][i])]) + 1];
    for (size_t v = 0; v < g.members.size(); ++v)
        start[v + 1] += start[v];
    std::vector<std::pair<int, int>> corners(start.back());
    {
        std::vector<size_t> fill(start.begin(), start.end() - 1);
        for (size_t f = 0; f < s.faces.size(); ++f)
            for (size_t i = 0; hasNormal[f] && i < g.cycles[f].size(); ++i)
                corners[fill[size_t(g.vertexOf[size_t(g.cycles[f][i])])]++] = {int(f), int(i)};
    }
    // The side a face covers at its vertex: from the edge out to the angle back round to the
    // edge in, about the first face's normal.
    struct Sector {
        double from, width;
    };
    auto sector = [&](int f, int i, const V3& e1, const V3& e2, bool reversed) {
        const std::span<const int> c = g.cycles[size_t(f)];
        const size_t n = c.size();
        const V3 v = where(c[size_t(i)]);
        const V3 next = Minus(where(c[(size_t(i) + 1) % n]), v);
        const V3 prev = Minus(where(c[(size_t(i) + n - 1) % n]), v);
        double a = std::atan2(Dot(next, e2), Dot(next, e1));
        double b = std::atan2(Dot(prev, e2), Dot(prev, e1));
        if (reversed)
            std::swap(a, b);
        return Sector{a, std::fmod(b - a + 4 * kPi, 2 * kPi)};
    };
    // Two faces leaving the vertex along nearly one line, both to the same side of it and
    // wider there than the angle between their edges: where the sliver between them was
    // welded away, they fold onto each other however their planes lean (a slab thinner than
    // the weld, its end closed by neither). A sliver face beside its neighbour is no fold.
    struct Sides {
        V3 dir[2], into[2];
    };
    auto sides = [&](int f, int i) {
        Sides x;
        const std::span<const int> c = g.cycles[size_t(f)];
        const size_t n = c.size();
        const V3 v = where(c[size_t(i)]);
        const V3& m = normal[size_t(f)];
        const V3 to[2] = {where(c[(size_t(i) + 1) % n]), where(c[(size_t(i) + n - 1) % n])};
        for (int k = 0; k < 2; ++k) {
            V3 e = Minus(to[k], v);
            const double l = std::sqrt(Dot(e, e));
            e = l > 0 ? V3{e.x / l, e.y / l, e.z / l} : V3{0, 0, 0};
            // The face lies left of its outline's way round its normal.
            V3 w{m.y * e.z - m.z * e.y, m.z * e.x - m.x * e.z, m.x * e.y - m.y * e.x};
            if (k == 1)
                w = {-w.x, -w.y, -w.z};
            x.dir[k] = e, x.into[k] = w;
        }
        return x;
    };
    auto folds = [](const Sides& x, const Sides& y) {
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b)
                if (Dot(x.dir[a], y.dir[b]) > 0.99 && Dot(x.into[a], y.into[b]) > 0.9999 &&
                    Dot(x.dir[a], x.dir[1 - a]) < 0.99 && Dot(y.dir[b], y.dir[1 - b]) < 0.99)
                    return true;
        return false;
    };
    std::vector<Sides> atVertex; // the sides of each face at the vertex looked at
    auto overlap = [](double a0, double a1, double b0, double b1) {
        return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
    };
    for (size_t v = 0; v < g.members.size(); ++v) {
        const std::pair<int, int>* list = corners.data() + start[v];
        const size_t count = start[v + 1] - start[v];
        atVertex.resize(count);
        for (size_t j = 0; j < count; ++j)
            atVertex[j] = sides(list[j].first, list[j].second);
        for (size_t j = 0; j < count; ++j) {
            // The first face's frame and side, made when a face in its plane is met.
            bool framed = false;
            V3 e1{0, 0, 0}, e2{0, 0, 0};
            Sector s1{0, 0};
            for (size_t k = j + 1; k < count; ++k) {
                const auto [f1, i1] = list[j];
                const auto [f2, i2] = list[k];
                const V3& n1 = normal[size_t(f1)];
                const double d = Dot(n1, normal[size_t(f2)]);
                if (f1 != f2 && folds(atVertex[j], atVertex[k]))
                    return true;
                if (f1 == f2 || std::fabs(d) < 0.9995)
                    continue;
                if (!framed) {
                    framed = true;
                    e1 = std::fabs(n1.x) < 0.6 ? V3{0, -n1.z, n1.y} : V3{-n1.y, n1.x, 0};
                    const double l = std::sqrt(Dot(e1, e1));
                    e1 = {e1.x / l, e1.y / l, e1.z / l};
                    e2 = {n1.y * e1.z - n1.z * e1.y, n1.z * e1.x - n1.x * e1.z,
                          n1.x * e1.y - n1.y * e1.x};
                    s1 = sector(f1, i1, e1, e2, false);
                }
                const Sector s2 = sector(f2, i2, e1, e2, d < 0);
                const double o = std::fmod(s2.from - s1.from + 4 * kPi, 2 * kPi);
                const double common = overlap(0, s1.width, o, o + s2.width) +
                                      overlap(0, s1.width, o - 2 * kPi, o + s2.width - 2 * kPi);
                if (common > 1e-3)
                    return true;
            }
        }
    }
    return false;
}

} // namespace

int CTarvSolid::CloseUpResult(int16_t a, int16_t b, int32_t points0,
                              const std::vector<uint16_t>& solids0,
                              const std::vector<uint8_t>& states0,
                              std::vector<std::pair<int32_t, PointRecord>>& moved)
{
    const int32_t end = doc->GetEntityCount();
    auto inResult = [&](int32_t e) {
        const int16_t n = SolidOf(e);
        return Editable(e) && !HasStateBits(e, kRemoveMark) &&
               (n == a || n == b || n == kSolidHitA || n == kSolidHitB);
    };
    Surface s;
    LoadSurface(*doc, end, inResult, s);
    s.weld = nearness;
    const std::vector<V3> before = s.pos;
    // A drill keeps none of its tool's faces: open along the intersection lines.
    std::unique_ptr<ToolRim> rim;
    if (mode == 2 || operation == 3) {
        rim = std::make_unique<ToolRim>();
        rim->weld = nearness;
        PointRecord ends[2];
        for (int32_t e = 0; e < end; ++e)
            if (doc->GetEntityType(e) == 1 && SolidOf(e) == kSolidLine &&
                doc->GetEntityPointCount(e) == 2 && doc->GetEntityPoints(e, 0, 2, ends) == 2) {
                rim->ends.push_back({ends[0].x, ends[0].y, ends[0].z});
                rim->ends.push_back({ends[1].x, ends[1].y, ends[1].z});
            }
    }
    PointGrid coarse;
    Scratch work;
    Edges g, spare; // the inputs' analysis, later the written surface's
    Surface other;  // the inputs, later the surface as written
    auto analyse = [&] {
        Analyse(s, coarse, work, g);
        ExcuseRim(g, s, rim.get());
    };
    analyse();
    if (RemoveSpikes(s, g))
        analyse();
    if (DropCollapsedFaces(s, g) | DropDoubledFaces(s, g))
        analyse();
    if (!g.odd.empty()) {
        // Solids that were open before cannot be asked to give a closed result; theirs is
        // kept as the stages left it.
        Surface& in = other;
        LoadSurface(
            *doc, int32_t(solids0.size()),
            [&](int32_t e) {
                const int16_t n = int16_t(solids0[size_t(e)]);
                return (n == a || n == b) && Editable(e) &&
                       (states0[size_t(e)] & kRemoveMark) != kRemoveMark;
            },
            in);
        in.weld = nearness;
        PointGrid inGrid;
        Analyse(in, inGrid, work, spare);
        if (!spare.odd.empty())
            return 1;
    }
    for (int round = 0; round < 3 && !g.odd.empty(); ++round) {
        bool any = MergeNearVertices(s, g, coarse);
        if (any)
            analyse();
        if (!g.odd.empty() && InsertVerticesIntoEdges(s, g, coarse)) {
            any = true;
            analyse();
        }
        if (DropCollapsedFaces(s, g))
            analyse();
        if (!any)
            break;
    }
    if (!g.odd.empty() && CloseHoles(s, g))
        analyse();
    if (RemoveSpikes(s, g))
        analyse();
    // The cut of a cut-off is opened by the command that asked for it: kept as it is.
    if (!g.odd.empty())
        return operation == -3 ? 1 : 0;
    // Closed once healed. Nothing is written unless all of it can be. A face that healing
    // bent is written flatter: its bent corners as triangles, the rest as it lay.
    std::vector<std::vector<std::vector<PointRecord>>> lists(s.faces.size());
    for (size_t f = 0; f < s.faces.size(); ++f) {
        Surface::Face& face = s.faces[f];
        if (face.dropped)
            continue;
        bool moved = face.changed;
        std::vector<V3> outline;
        for (int p : face.pts) {
            const V3& q = s.pos[size_t(p)];
            moved = moved || size_t(p) >= before.size() || !Same(q, before[size_t(p)]);
            if (outline.empty() || !Same(outline.back(), q))
                outline.push_back(q);
        }
        while (outline.size() > 1 && Same(outline.back(), outline.front()))
            outline.pop_back();
        if (!moved)
            continue;
        auto add = [&](const std::vector<V3>& corners) {
            lists[f].emplace_back();
            for (const V3& q : corners)
                lists[f].back().push_back({q.x, q.y, q.z, 1.0});
            lists[f].back().push_back(lists[f].back().front());
        };
        for (int corner = BentCorner(outline); corner >= 0; corner = BentCorner(outline)) {
            face.changed = true;
            const size_t i = size_t(corner), n = outline.size();
            add({outline[(i + n - 1) % n], outline[i], outline[(i + 1) % n]});
            outline.erase(outline.begin() + std::ptrdiff_t(i));
        }
        if (!face.changed)
            continue;
        if (outline.size() < 3 || outline.size() + 1 > size_t(kMaxAddedPoints))
            return 0;
        add(outline);
    }
    for (size_t p = 0; p < before.size(); ++p) {
        if (Same(s.pos[p], before[p]) || s.rec[p] < 0)
            continue;
        PointRecord r;
        doc->GetPoints(s.rec[p], 1, &r);
        if (s.rec[p] < points0)
            moved.push_back({s.rec[p], r});
        PointRecord to = r;
        to.x = s.pos[p].x, to.y = s.pos[p].y, to.z = s.pos[p].z;
        doc->PutPoints(s.rec[p], 1, &to);
    }
    // Meshes with changed cells: the cells become faces, the rest stays in meshes.
    std::unordered_map<int32_t, std::vector<std::pair<int32_t, int>>> meshCells;
    for (const Surface::Face& f : s.faces)
        if (f.row >= 0 && f.changed && !f.added)
            meshCells[f.entity].push_back({f.row, f.cell});
    for (auto& [header, cells] : meshCells)
        if (!SplitMeshAroundCells(header, cells)) {
            state = kSolidStoreFull;
            return -1;
        }
    for (size_t f = 0; f < s.faces.size(); ++f) {
        const Surface::Face& face = s.faces[f];
        if (face.row < 0 && face.dropped && !face.added) {
            MarkForRemoval(face.entity);
            continue;
        }
        // A collapsed cell stays in its mesh, drawing nothing.
        if (!face.changed || face.dropped)
            continue;
        EntityRecord from;
        doc->GetEntity(face.entity, from);
        if (face.row >= 0) {
            // A cell's face takes the mesh's colour and layer and its row's other attributes.
            EntityRecord row;
            doc->GetEntity(face.row, row);
            from.material = row.material, from.smooth = row.smooth, from.group = row.group;
        }
        for (const std::vector<PointRecord>& list : lists[f])
            if (!AddCopyOfRecord(31, from, list)) {
                state = kSolidStoreFull;
                return -1;
            }
        if (face.row < 0 && !face.added)
            MarkForRemoval(face.entity);
    }
    // The surface as written (bent faces cut flatter, cells out of their meshes) must not
    // double back on itself. Where healing changed nothing, it is the one analysed last.
    const bool unchanged =
        s.pos.size() == before.size() &&
        std::all_of(s.faces.begin(), s.faces.end(),
                    [](const Surface::Face& f) { return !f.changed && !f.dropped && !f.added; }) &&
        std::equal(before.begin(), before.end(), s.pos.begin(), Same);
    if (unchanged)
        return DoublesBack(s, g) ? 0 : 1;
    Surface& written = other;
    LoadSurface(*doc, doc->GetEntityCount(), inResult, written);
    written.weld = nearness;
    PointGrid grid;
    Analyse(written, grid, work, spare, false);
    if (DoublesBack(written, spare))
        return 0;
    return 1;
}

int CTarvSolid::AddCopyOfRecord(uint16_t type, const EntityRecord& from,
                                const std::vector<PointRecord>& points)
{
    if (!doc->AddEntityWithPoints(type, points.empty() ? nullptr : points.data(),
                                  type == 32 ? from.pointCount : int(points.size()), std::string()))
        return 0;
    const int32_t e = doc->GetEntityCount() - 1;
    EntityRecord to;
    doc->GetEntity(e, to);
    to.color = from.color;
    to.lineWidth = from.lineWidth;
    to.attribute2 = from.attribute2;
    to.group = from.group;
    to.solid = from.solid;
    to.layer = from.layer;
    to.state = uint8_t(from.state & ~kRemoveMark);
    to.material = from.material;
    to.smooth = from.smooth;
    doc->PutEntity(e, to);
    return 1;
}

int CTarvSolid::SplitMeshAroundCells(int32_t header, std::vector<std::pair<int32_t, int>>& cells)
{
    std::sort(cells.begin(), cells.end());
    EntityRecord head;
    doc->GetEntity(header, head);
    const int32_t lastRow = std::min<int32_t>(header + head.pointCount, doc->GetEntityCount() - 1);
    std::vector<PointRecord> pts;
    auto rowPoints = [&](int32_t m, int from, int to) {
        int n = 0;
        doc->GetEntityPointList(m, pts, n);
        n = std::min(n, int(pts.size()));
        return std::vector<PointRecord>(pts.begin() + std::min(from, n),
                                        pts.begin() + std::min(to, n));
    };
    // A mesh of the rows first to last, points from to to (exclusive) of each.
    auto addMesh = [&](int32_t first, int32_t last, int from, int to) {
        for (int32_t m = first; m <= last; ++m)
            to = std::min(to, doc->GetEntityPointCount(m));
        if (last <= first || to - from < 2)
            return 1;
        EntityRecord h = head;
        h.pointCount = uint8_t(last - first + 1);
        if (!AddCopyOfRecord(32, h, {}))
            return 0;
        for (int32_t m = first; m <= last; ++m) {
            EntityRecord r;
            doc->GetEntity(m, r);
            if (!AddCopyOfRecord(33, r, rowPoints(m, from, to)))
                return 0;
        }
        return 1;
    };
    size_t c = 0;
    int32_t runStart = header + 1;
    for (int32_t m = header + 1; m < lastRow; ++m) {
        if (c >= cells.size() || cells[c].first != m)
            continue;
        if (!addMesh(runStart, m, 0, 256))
            return 0;
        // The row pair in strips between its changed cells.
        int from = 0;
        for (; c < cells.size() && cells[c].first == m; ++c) {
            if (!addMesh(m, m + 1, from, cells[c].second + 1))
                return 0;
            from = cells[c].second + 1;
        }
        if (!addMesh(m, m + 1, from, 256))
            return 0;
        runStart = m + 1;
    }
    if (!addMesh(runStart, lastRow, 0, 256))
        return 0;
    MarkForRemoval(header);
    return 1;
}
