// Scan conversion: a row's (or column's) crossings of the faces and its visible span list.
#include "display/CTarvShade.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "doc/CTarvDoc.h"
#include "geometry/Kernel.h"

namespace {

// Depth at x along a span; a span shorter than 0.0001 has its start depth throughout.
double DepthAt(double x0, double z0, double x1, double z1, double x)
{
    if (x1 - x0 < 0.0001)
        return z0;
    // Straight-line interpolation, which also extrapolates when x lies outside the span: from 10
    // to 20 with depths 5 to 7, x = 15 gives 6 and x = 25 gives 8.
    return z0 + (z1 - z0) * (x - x0) / (x1 - x0);
}

// True when the two depth lines surely do not cross within a pixel of where the spans overlap,
// so the exact intersection (whose cut needs a crossing on both) can be skipped. Only well-shaped
// cases are decided here: spans narrow or steep in depth, near-parallel lines and large numbers
// are left to the exact test.
bool ApartOverOverlap(double x0, double z0, double x1, double z1, double X0, double Z0, double X1,
                      double Z1)
{
    const double dx = x1 - x0, dX = X1 - X0, dz = z1 - z0, dZ = Z1 - Z0;
    // Written as a negated "all hold" test so that a NaN in any input fails a comparison and goes
    // to the exact test.
    if (!(dx > 0.001 && dX > 0.001 && std::fabs(dz) < dx * 1000.0 &&
          std::fabs(dZ) < dX * 1000.0))
        return false;
    double m = 0.0;
    for (double v : {x0, z0, x1, z1, X0, Z0, X1, Z1})
        m = std::max(m, std::fabs(v));
    if (!(m < 1e6))
        return false;
    // The exact test's crossing is off by about 1e-15 m² w / d: keep that far below a pixel.
    const double w = std::max({dx, dX, std::fabs(dz), std::fabs(dZ)});
    // Cross product of the two direction vectors. It nears zero as the lines become parallel,
    // which is where the crossing position is least certain.
    const double d = std::fabs(dx * dZ - dX * dz);
    if (!(d >= 1e-6 && d >= 1e-10 * m * m * w))
        return false;
    // The overlap is widened by one pixel at both ends, so a crossing just outside it still goes
    // to the exact test.
    const double a = std::max(x0, X0) - 1.0, b = std::min(x1, X1) + 1.0;
    const double s = dz / dx, S = dZ / dX;
    // Gap between the two lines at both ends of the widened overlap. The gap is linear, so the
    // same sign at both ends rules out a zero between them. Example: a new span 0 to 10 at depth 5
    // and an old one 0 to 10 from depth 8 to 9 give -2.9 at -1 and -4.1 at 11, hence apart.
    const double fa = (z0 + s * (a - x0)) - (Z0 + S * (a - X0));
    const double fb = (z0 + s * (b - x0)) - (Z0 + S * (b - X0));
    return (fa > 1e-6 && fb > 1e-6) || (fa < -1e-6 && fb < -1e-6);
}

} // namespace

// Allocates only while a capacity is still 0, so repeated calls cost nothing. The seven span
// arrays are parallel: index i means the same span in each, and m_spanCapacity must stay equal to
// their common length.
void CTarvShade::EnsureBuffers()
{
    // A worker used outside Render (single rows, tests) gets its arrays here.
    if (m_spanCapacity == 0) {
        m_spanCapacity = 400;
        for (std::vector<double>* v :
             {&m_spanStart, &m_spanEnd, &m_spanStartDepth, &m_spanEndDepth})
            v->assign(400, 0.0);
        m_spanCells.assign(400, 0);
        m_spanRows.assign(400, 0);
        m_spanFaces.assign(400, 0);
    }
    if (m_crossingCapacity == 0) {
        m_crossingCapacity = 80;
        m_crossPos.assign(80, 0.0);
        m_crossDepth.assign(80, 0.0);
    }
}

// Lengthens all seven arrays together, keeping their contents and their match with m_spanCapacity.
// The vectors may move in memory, so callers must hold indices or copied values across an
// insertion, not references.
bool CTarvShade::GrowSpans()
{
    const std::size_t n = std::size_t(m_spanCapacity + 100);
    for (std::vector<double>* v : {&m_spanStart, &m_spanEnd, &m_spanStartDepth, &m_spanEndDepth})
        v->resize(n, 0.0);
    m_spanCells.resize(n, 0);
    m_spanRows.resize(n, 0);
    m_spanFaces.resize(n, 0);
    m_spanCapacity += 100;
    return true;
}

// Opens a gap at j by moving spans j and later up one place, then fills it. Needs 0 <= j <=
// m_spanCount. It does not check order or overlap: the caller must pick a j that keeps the list
// sorted.
bool CTarvShade::InsertSpanAt(int j, double x0, double z0, double x1, double z1, std::int32_t face,
                              std::int32_t row, int cell)
{
    // Growth comes one entry early: with capacity 400 it happens when 399 spans are held, so the
    // shift below always has a free slot at index m_spanCount.
    if (m_spanCount >= m_spanCapacity - 1 && !GrowSpans())
        return false;
    auto shift = [&](auto& v) {
        // Source and target overlap with the target higher, so the copy must run from the back or
        // it would overwrite entries not yet moved.
        std::copy_backward(v.begin() + j, v.begin() + m_spanCount, v.begin() + m_spanCount + 1);
    };
    shift(m_spanStart);
    shift(m_spanEnd);
    shift(m_spanStartDepth);
    shift(m_spanEndDepth);
    shift(m_spanCells);
    shift(m_spanRows);
    shift(m_spanFaces);
    const std::size_t k = std::size_t(j);
    m_spanStart[k] = x0;
    m_spanStartDepth[k] = z0;
    m_spanEnd[k] = x1;
    m_spanEndDepth[k] = z1;
    m_spanFaces[k] = face;
    m_spanRows[k] = row;
    m_spanCells[k] = std::uint8_t(cell);
    ++m_spanCount;
    return true;
}

// Closes the gap at j by moving later spans down one place, so the next span then has index j.
// Needs 0 <= j < m_spanCount.
void CTarvShade::RemoveSpanAt(int j)
{
    auto drop = [&](auto& v) {
        std::copy(v.begin() + j + 1, v.begin() + m_spanCount, v.begin() + j);
    };
    drop(m_spanStart);
    drop(m_spanEnd);
    drop(m_spanStartDepth);
    drop(m_spanEndDepth);
    drop(m_spanCells);
    drop(m_spanRows);
    drop(m_spanFaces);
    --m_spanCount;
}

// Inserts a span in up to two passes: the first may cut it where it passes through an older span
// and hand back the far piece in aside, which the second pass inserts as a span of its own.
void CTarvShade::InsertSpan(double& x0, double& z0, double& x1, double& z1, std::int32_t face,
                            std::int32_t row, int cell)
{
    double aside[4];
    bool hasAside = false;
    // Start 1 and end -1 make an empty range, so if the first pass makes no cut the test below
    // finds no piece to insert.
    aside[0] = 1.0;
    aside[1] = 0.0;
    aside[2] = -1.0;
    aside[3] = 0.0;
    InsertOneSpan(x0, z0, x1, z1, face, row, cell, true, aside);
    hasAside = aside[0] <= aside[2];
    // Cutting is off for the far piece, so the first pass's null aside is not written to and a
    // span is cut at most once.
    if (hasAside)
        InsertOneSpan(aside[0], aside[1], aside[2], aside[3], face, row, cell, false, nullptr);
}

// Merges one span into the sorted, overlap-free list. It walks right from the first span not
// wholly left, and at each overlap the nearer of the two keeps the shared stretch. x0, z0, x1 and
// z1 always describe the part of the new span still to be placed, so they shrink as the walk goes
// on.
void CTarvShade::InsertOneSpan(double x0, double z0, double x1, double z1, std::int32_t face,
                               std::int32_t row, int cell, bool allowCut, double* aside)
{
    // The new span's own depth line: what is cut from it keeps it.
    const double lx0 = x0, lz0 = z0, lx1 = x1, lz1 = z1;
    auto newDepth = [&](double x) { return DepthAt(lx0, lz0, lx1, lz1, x); };
    // Set once a cut has been made, not once one was looked for: until then each overlapped span
    // is tested for a crossing.
    bool cutTried = !allowCut;
    // Spans wholly left of the new one are passed over by the walk: start after them. The
    // list is sorted and without overlaps, so starts and ends both rise.
    // The first span that does not lie wholly left is searched from where the last insertion
    // went: cells of a mesh strip arrive next to each other, so the place is mostly near.
    auto right = [&](int i) {
        const std::size_t k = std::size_t(i);
        // The second condition matters for spans of no width: an old span and a new one both at 5
        // fail the first test, yet the walk below inserts in front of such a span and so must not
        // start after it.
        return m_spanEnd[k] > x0 || m_spanStart[k] >= x1;
    };
    const int n = m_spanCount;
    // The hint may come from a longer list or an earlier row, hence the clamp. It affects only the
    // speed of the search, not the place found.
    const int hint = std::clamp(m_insertHint, 0, n);
    // Gallop from the hint until the first such span is bracketed in lo … hi.
    int lo = 0, hi = n;
    if (hint < n && !right(hint)) {
        lo = hint + 1;
        // Steps double to the right: from hint 10 the probes are 11, 13, 17. If 17 is the first to
        // succeed, the answer lies in 14 to 17.
        for (int step = 1;; step *= 2) {
            const int probe = lo + step - 1;
            if (probe >= n)
                break;
            if (right(probe)) {
                hi = probe;
                break;
            }
            lo = probe + 1;
        }
    } else {
        hi = hint;
        // The same to the left: from hint 10 the probes are 9, 7, 3. If 3 is the first to fail,
        // the answer lies in 4 to 7.
        for (int step = 1;; step *= 2) {
            const int probe = hi - step;
            if (probe < 0)
                break;
            if (!right(probe)) {
                lo = probe + 1;
                break;
            }
            hi = probe;
        }
    }
    // Halves the bracket. Everything below lo is wholly left, and hi is either a span that is not
    // or the end of the list, so lo ends as the first such index, or n if there is none.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (right(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    int j = lo;
    m_insertHint = j;
    while (true) {
        if (j >= m_spanCount) {
            InsertSpanAt(m_spanCount, x0, z0, x1, z1, face, row, cell);
            return;
        }
        const std::size_t k = std::size_t(j);
        // Copies, not references: the insertions below shift the arrays and may reallocate them
        // while these values are still needed.
        const double X0 = m_spanStart[k], X1 = m_spanEnd[k];
        const double Z0 = m_spanStartDepth[k], Z1 = m_spanEndDepth[k];
        // The new span ends at or before span j, so it fits in the gap before it, and later spans
        // start further right still. Spans that merely touch do not count as overlapping.
        if (x1 <= X0) {
            InsertSpanAt(j, x0, z0, x1, z1, face, row, cell);
            return;
        }
        if (x0 >= X1) {
            ++j;
            continue;
        }
        auto oldDepth = [&](double x) { return DepthAt(X0, Z0, X1, Z1, x); };
        if (!cutTried && !ApartOverOverlap(x0, z0, x1, z1, X0, Z0, X1, Z1)) {
            double xi = 0.0, zi = 0.0;
            const int code = IntersectSegments2D(x0, z0, x1, z1, X0, Z0, X1, Z1, &xi, &zi, 0);
            // A cut is ignored if it rounds to the same pixel as either end, since one piece would
            // then be too short to matter. With x0 = 10, a crossing at 10.3 rounds to 10 and is
            // dropped, while 10.6 rounds to 11 and may cut.
            if (code > 0 && std::isfinite(xi) && std::floor(xi + 0.5) != std::floor(x0 + 0.5) &&
                std::floor(xi + 0.5) != std::floor(x1 + 0.5)) {
                cutTried = true;
                // The far piece is saved before x1 and z1 move to the cut. This call then goes on
                // with the near piece alone, which no longer passes through span j.
                aside[0] = xi;
                aside[1] = newDepth(xi);
                aside[2] = x1;
                aside[3] = z1;
                x1 = xi;
                z1 = aside[1];
            }
        }
        const double lo = std::max(x0, X0), hi = std::min(x1, X1);
        // One comparison in the middle of the overlap decides for all of it.
        const double m = (lo + hi) / 2;
        double dn = newDepth(m), dOld = oldDepth(m);
        // Depths this close in the middle may belong to lines that meet at one end, so the end
        // where they differ most decides. New 10 to 10 against old 10 to 11 differ by 0 and 1, so
        // the far end is used and the new span wins.
        if (std::fabs(dn - dOld) < 1.0) {
            const double nlo = newDepth(lo), olo = oldDepth(lo);
            const double nhi = newDepth(hi), ohi = oldDepth(hi);
            if (std::fabs(nhi - ohi) > std::fabs(nlo - olo)) {
                dn = nhi;
                dOld = ohi;
            } else {
                dn = nlo;
                dOld = olo;
            }
        }
        // Smaller depth is nearer, and the new span must lead by more than 0.01. On a tie the span
        // already in the list stays, so the order in which faces are inserted affects the result.
        if (dOld - 0.01 > dn) {
            // The new span is in front.
            if (x0 <= X0 && x1 >= X1) {
                // j is not advanced: the removal has brought the next span to this index.
                RemoveSpanAt(j);
                continue;
            }
            if (x0 <= X0) {
                // The old span keeps only its part right of x1. It must be trimmed before the
                // insertion, which moves it to j + 1.
                m_spanStart[k] = x1;
                m_spanStartDepth[k] = oldDepth(x1);
                InsertSpanAt(j, x0, z0, x1, z1, face, row, cell);
                return;
            }
            if (x1 >= X1) {
                // The old span keeps its left part, and the new one may still reach into the spans
                // that follow.
                m_spanEnd[k] = x0;
                m_spanEndDepth[k] = oldDepth(x0);
                ++j;
                continue;
            }
            // The new span lies strictly inside the old one, which splits: old 0 to 10 and new 4
            // to 6 become 0 to 4, 4 to 6 and 6 to 10. The right part needs its own copy of the old
            // face, row and cell.
            const std::int32_t oface = m_spanFaces[k], orow = m_spanRows[k];
            const int ocell = m_spanCells[k];
            const double zx1 = oldDepth(x1);
            m_spanEnd[k] = x0;
            m_spanEndDepth[k] = oldDepth(x0);
            if (InsertSpanAt(j + 1, x0, z0, x1, z1, face, row, cell))
                InsertSpanAt(j + 2, x1, zx1, X1, Z1, oface, orow, ocell);
            return;
        }
        // Span j is in front, or as near.
        if (x0 < X0 && x1 > X1) {
            // The new span shows on both sides of a nearer one: new 0 to 10 over old 4 to 6 stores
            // 0 to 4 and goes on with 6 to 10. j moves by two to pass the stored piece and the old
            // span.
            if (!InsertSpanAt(j, x0, z0, X0, newDepth(X0), face, row, cell))
                return;
            x0 = X1;
            z0 = newDepth(X1);
            j += 2;
            continue;
        }
        if (x0 < X0) {
            InsertSpanAt(j, x0, z0, X0, newDepth(X0), face, row, cell);
            return;
        }
        if (x1 > X1) {
            x0 = X1;
            z0 = newDepth(X1);
            ++j;
            continue;
        }
        return; // hidden
    }
}

void CTarvShade::AddPolygonSpans(int axis, std::int32_t face, std::int32_t row, int cell, double at,
                                 const PointRecord* points, int count)
{
    if (axis == 0)
        AddPolygonSpansOn<0>(face, row, cell, at, points, count);
    else
        AddPolygonSpansOn<1>(face, row, cell, at, points, count);
}

// Collects the outline's crossings with the line, sorted by position, and inserts a span between
// the first and second, the third and fourth, and so on. No edge is drawn from the last point to
// the first, so a closed outline must repeat its first point at the end.
template <int axis>
void CTarvShade::AddPolygonSpansOn(std::int32_t face, std::int32_t row, int cell, double at,
                                   const PointRecord* points, int count)
{
    // axis 0: a row (vertices by y, crossings in x); 1: a column, the roles exchanged. The
    // axis is fixed at compile time: this runs for every cell a row meets.
    auto along = [](const PointRecord& p) { return axis == 0 ? p.x : p.y; };
    auto across = [](const PointRecord& p) { return axis == 0 ? p.y : p.x; };
    const double lo = axis == 0 ? m_left : m_top;
    const double hi = axis == 0 ? m_right : m_bottom;
    m_crossingCount = 0;
    for (int p = 1; p < count; ++p) {
        const PointRecord& a = points[p - 1];
        const PointRecord& b = points[p];
        // A point exactly on the line counts with the greater side, so a corner is not counted
        // twice: at 5, the edge 3 to 5 crosses and the edge 5 to 8 does not. Edges lying on the
        // line give no crossing, and a closed outline gives an even number.
        const bool sa = across(a) >= at, sb = across(b) >= at;
        if (sa == sb)
            continue;
        double pos, depth;
        const double da = across(b) - across(a);
        // An edge almost parallel to the line would mean dividing by nearly zero, so its end with
        // the smaller position is taken instead. Otherwise, an edge from 2 to 6 met at 3 gives t =
        // 0.25, and positions 10 to 18 give 12.
        if (std::fabs(da) >= 0.001) {
            const double t = (at - across(a)) / da;
            pos = along(a) + (along(b) - along(a)) * t;
            depth = a.z + (b.z - a.z) * t;
        } else if (along(a) <= along(b)) {
            pos = along(a);
            depth = a.z;
        } else {
            pos = along(b);
            depth = b.z;
        }
        if (m_crossingCount >= m_crossingCapacity) {
            m_crossingCapacity += 50;
            m_crossPos.resize(std::size_t(m_crossingCapacity), 0.0);
            m_crossDepth.resize(std::size_t(m_crossingCapacity), 0.0);
        }
        // Insertion sort: larger positions move up one place, and each depth moves with its
        // position.
        int i = m_crossingCount;
        while (i > 0 && m_crossPos[std::size_t(i - 1)] > pos) {
            m_crossPos[std::size_t(i)] = m_crossPos[std::size_t(i - 1)];
            m_crossDepth[std::size_t(i)] = m_crossDepth[std::size_t(i - 1)];
            --i;
        }
        m_crossPos[std::size_t(i)] = pos;
        m_crossDepth[std::size_t(i)] = depth;
        ++m_crossingCount;
    }
    for (int i = 0; i + 1 < m_crossingCount; i += 2) {
        double x0 = m_crossPos[std::size_t(i)], z0 = m_crossDepth[std::size_t(i)];
        double x1 = m_crossPos[std::size_t(i + 1)], z1 = m_crossDepth[std::size_t(i + 1)];
        // Spans more than a pixel before the visible range are skipped. Past its far side the loop
        // can stop, because the crossings are sorted.
        if (x1 <= lo - 1)
            continue;
        if (x0 >= hi + 1)
            break;
        InsertSpan(x0, z0, x1, z1, face, row, cell);
    }
}

void CTarvShade::AddPolygonRowSpans(std::int32_t face, std::int32_t row, int cell, double y,
                                    const PointRecord* points, int count)
{
    AddPolygonSpans(0, face, row, cell, y, points, count);
}

void CTarvShade::AddPolygonColumnSpans(std::int32_t face, std::int32_t row, int cell, double x,
                                       const PointRecord* points, int count)
{
    AddPolygonSpans(1, face, row, cell, x, points, count);
}

// Range of an entry across the scan line: y for rows, x for columns.
void CTarvShade::FaceRange(int axis, std::int32_t e, double& lo, double& hi) const
{
    if (axis == 0)
        GetFaceYRange(e, lo, hi);
    else
        GetFaceXRange(e, lo, hi);
}

// Lists every polygon and mesh cell with the range of positions at which it is met, sorted by
// where that range begins, so CollectSweptSpans can pass through it once with rising positions. On
// failure m_sweepUsable stays false.
bool CTarvShade::BuildSweep(int axis)
{
    m_sweepAxis = axis;
    m_sweepUsable = false;
    // Below every finite position, so the first one after a build is not taken for a step
    // backwards.
    m_sweepAt = -std::numeric_limits<double>::infinity();
    // The sizes at build time, which CollectSweptSpans compares with the current ones to decide on
    // a rebuild.
    m_sweepFaces = m_faces.size();
    m_sweepCells = m_cellRanges.size();
    m_sweepItems.clear();
    // Active items refer to the polygon pool by index, so the items, the pool and its free list
    // have to be emptied together.
    m_active.clear();
    m_activePolygons.clear();
    m_freePolygons.clear();
    m_sweepNext = 0;
    auto range = [&](std::int32_t e, double& lo, double& hi) { FaceRange(axis, e, lo, hi); };
    const bool skipBack = SkipsBackCells();
    const std::int32_t count = std::int32_t(m_faces.size());
    for (std::int32_t e = 0; e < count; ++e) {
        const FaceWork& f = m_faces[std::size_t(e)];
        if (!f.part || (f.type != 31 && f.type != 32))
            continue;
        double lo, hi;
        range(e, lo, hi);
        if (!(lo <= hi)) { // nothing meets it (or no number)
            // Skips the mesh's row entries, which follow it directly in m_faces. The loop's own
            // ++e then reaches the next face.
            if (f.type == 32)
                e += MeshRows(e);
            continue;
        }
        if (f.type == 31) {
            // The key holds the face index in its upper half, and cell -1 marks a whole polygon
            // rather than a mesh cell.
            m_sweepItems.push_back({lo, hi, std::int64_t(e) << 32, e, 0, -1});
            continue;
        }
        const int rows = MeshRows(e);
        // A strip of cells lies between rows r and r + 1, so the last row starts none.
        for (int r = 1; r < rows; ++r) {
            const std::int32_t row = e + r;
            const FaceWork& w = m_faces[std::size_t(row)];
            if (w.count >= 2 && w.cellFirst < 0)
                return false; // a row without cell ranges: the full scan decides
            // The row and the next one together must reach the row swept.
            double alo, ahi, blo, bhi;
            range(row, alo, ahi);
            range(row + 1, blo, bhi);
            // Both rows' ranges are joined, then limited to the mesh's: rows 10 to 20 and 18 to 30
            // in a mesh 0 to 25 give 10 to 25.
            const double rlo = std::max(lo, std::min(alo, blo));
            const double rhi = std::min(hi, std::max(ahi, bhi));
            for (int k = 0; k + 1 < w.count; ++k) {
                const CellRange& c = m_cellRanges[std::size_t(w.cellFirst + k)];
                if (c.back && skipBack)
                    continue;
                // Met when the mesh's, the rows' and the cell's ranges all hold the row.
                const double clo = std::max(rlo, axis == 0 ? c.yMin : c.xMin);
                const double chi = std::min(rhi, axis == 0 ? c.yMax : c.xMax);
                if (clo <= chi)
                    m_sweepItems.push_back(
                        {clo, chi, (std::int64_t(row) << 32) | std::int64_t(k + 1), e, row, k});
            }
        }
        e += rows;
    }
    std::sort(m_sweepItems.begin(), m_sweepItems.end(),
              [](const SweepItem& a, const SweepItem& b) { return a.lo < b.lo; });
    m_sweepUsable = true;
    return true;
}

// Fills the span list from the items active at this position, updating the active set from the
// previous call instead of scanning all faces. Returns false if the caller must do the full scan.
// Calls should come with rising positions, since a step back rebuilds the sweep.
bool CTarvShade::CollectSweptSpans(int axis, double at)
{
    if (!std::isfinite(at))
        return false;
    if (m_sweepAxis != axis || at < m_sweepAt || m_sweepFaces != m_faces.size() ||
        m_sweepCells != m_cellRanges.size())
        BuildSweep(axis);
    if (!m_sweepUsable)
        return false;
    m_sweepAt = at;
    // What the rows before met and this one no longer does goes; what begins here comes in.
    std::erase_if(m_active, [this, at](const ActiveItem& a) {
        if (a.hi >= at)
            return false;
        if (a.polygon >= 0)
            m_freePolygons.push_back(a.polygon);
        return true;
    });
    m_activeNew.clear();
    for (; m_sweepNext < m_sweepItems.size() && m_sweepItems[m_sweepNext].lo <= at;
         ++m_sweepNext) {
        const SweepItem& s = m_sweepItems[m_sweepNext];
        if (s.hi < at)
            continue; // begun and ended between two rows
        ActiveItem a{s.key, s.hi, s.face, s.row, s.cell, 0, -1};
        if (s.cell >= 0) {
            if (m_freePolygons.empty()) {
                // An index is kept rather than a pointer, because the pool may move when it grows.
                a.polygon = int(m_activePolygons.size());
                m_activePolygons.emplace_back();
            } else {
                a.polygon = m_freePolygons.back();
                m_freePolygons.pop_back();
            }
            // A cell's corners are worked out once, on entry, and reused for each position until
            // the cell leaves.
            MeshCell(s.row, s.cell, m_activePolygons[std::size_t(a.polygon)].data(), a.n);
        }
        m_activeNew.push_back(a);
    }
    if (!m_activeNew.empty()) {
        auto byKey = [](const ActiveItem& a, const ActiveItem& b) { return a.key < b.key; };
        // Items arrive sorted by range start but must be inserted in key order, that is by face or
        // row and then cell, as in the full scan. Ties in depth go to the span inserted first, so
        // another order could change the picture.
        std::sort(m_activeNew.begin(), m_activeNew.end(), byKey);
        m_activeMerged.clear();
        // Merging suffices because m_active is already in key order, and erasing items does not
        // disturb it.
        std::merge(m_active.begin(), m_active.end(), m_activeNew.begin(), m_activeNew.end(),
                   std::back_inserter(m_activeMerged), byKey);
        m_active.swap(m_activeMerged);
    }
    for (const ActiveItem& a : m_active) {
        if (a.cell < 0) {
            AddPolygonSpans(axis, a.face, 0, 0, at, FacePoints(a.face),
                            m_faces[std::size_t(a.face)].count);
            continue;
        }
        // An active cell's corners reach from below the row to above it (or onto it): its
        // item's range lies within theirs, and projected points are finite. So the corner
        // check of the full scan would always pass here.
        if (a.n >= 4)
            AddPolygonSpans(axis, a.face, a.row, a.cell, at,
                            m_activePolygons[std::size_t(a.polygon)].data(), a.n);
    }
    return true;
}

// Starts the list afresh for one row or column, then uses the sweep if it can. The full scan below
// visits the faces in index order.
void CTarvShade::CollectSpans(int axis, double at)
{
    m_spanCount = 0;
    EnsureBuffers();
    if (CollectSweptSpans(axis, at))
        return;
    auto range = [&](std::int32_t e, double& lo, double& hi) { FaceRange(axis, e, lo, hi); };
    PointRecord polygon[6];
    std::vector<std::uint8_t> classes;
    const bool skipBack = SkipsBackCells();
    const std::int32_t count = std::int32_t(m_faces.size());
    for (std::int32_t e = 0; e < count; ++e) {
        const FaceWork& f = m_faces[std::size_t(e)];
        if (!f.part || (f.type != 31 && f.type != 32))
            continue;
        double lo, hi;
        range(e, lo, hi);
        if (!(lo <= at && at <= hi)) {
            if (f.type == 32)
                e += MeshRows(e);
            continue;
        }
        if (f.type == 31) {
            AddPolygonSpans(axis, e, 0, 0, at, FacePoints(e), f.count);
            continue;
        }
        const int rows = MeshRows(e);
        classes.assign(std::size_t(rows + 1), 0);
        for (int r = 1; r <= rows; ++r) {
            double rlo, rhi;
            range(e + r, rlo, rhi);
            // Codes a row as 1 when wholly before the line, 2 when wholly after it and 3 when its
            // range holds it.
            classes[std::size_t(r)] = rhi < at ? 1 : (rlo > at ? 2 : 3);
        }
        for (int r = 1; r < rows; ++r) {
            // The strip between two rows can meet the line only if together they reach both sides:
            // 1 | 2 and 3 | 1 give 3, while 1 | 1 gives 1 and is skipped.
            if ((classes[std::size_t(r)] | classes[std::size_t(r + 1)]) != 3)
                continue;
            const std::int32_t row = e + r;
            const int columns = m_faces[std::size_t(row)].count;
            const std::int32_t cells = m_faces[std::size_t(row)].cellFirst;
            for (int k = 0; k + 1 < columns; ++k) {
                // A cell's corners meet the row exactly when their range holds it.
                if (cells >= 0) {
                    const CellRange& c = m_cellRanges[std::size_t(cells + k)];
                    if (c.back && skipBack)
                        continue;
                    const double lo = axis == 0 ? c.yMin : c.xMin;
                    const double hi = axis == 0 ? c.yMax : c.xMax;
                    if (!(lo <= at && at <= hi))
                        continue;
                }
                int n = 0;
                MeshCell(row, k, polygon, n);
                if (n < 4)
                    continue;
                // The same coding for the corners: bits become 3 when some lie on each side or one
                // lies on the line. The last point is left out.
                int bits = 0;
                for (int v = 0; v < n - 1; ++v) {
                    const double c = axis == 0 ? polygon[v].y : polygon[v].x;
                    bits |= c < at ? 1 : (c > at ? 2 : 3);
                }
                if (bits == 3)
                    AddPolygonSpans(axis, e, row, k, at, polygon, n);
            }
        }
        // Moves to the mesh's last row: for a mesh at 10 with 5 rows, e becomes 15 and the loop
        // goes on at 16.
        e += rows;
    }
}

void CTarvShade::CollectRowSpans(double y)
{
    CollectSpans(0, y);
}

void CTarvShade::CollectColumnSpans(double x)
{
    CollectSpans(1, x);
}
