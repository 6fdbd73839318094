// Smooth-shading normals: smoothing groups, vertex normals through the cache, span end normals.
#include "display/CTarvShade.h"

#include <algorithm>
#include <cmath>

#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "geometry/Polygon.h"

namespace {

// Gives false, with out untouched, for fewer than three points, when NormalOfPoints finds no
// normal, or when the length is zero or not finite. Callers can therefore keep an earlier value on
// failure.
bool UnitNormal(const PointRecord* polygon, int n, double out[3])
{
    if (n < 3)
        return false;
    double nx, ny, nz;
    if (!NormalOfPoints(polygon, n, &nx, &ny, &nz, 1))
        return false;
    const double l = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (l == 0.0 || !std::isfinite(l))
        return false;
    out[0] = nx / l;
    out[1] = ny / l;
    out[2] = nz / l;
    return true;
}

// Scales v to length 1 in place. A zero or non-finite vector stays as it was and gives false, so
// that the caller can put the face normal in its stead.
bool Normalise(double v[3])
{
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l == 0.0 || !std::isfinite(l))
        return false;
    v[0] /= l;
    v[1] /= l;
    v[2] /= l;
    return true;
}

} // namespace

// Sets the box that PolygonTouchesBox tests against; it is shared state, so a new call replaces
// the box of the polygon before. The order is min x, max x, min y, max y, min z, max z. The last
// point is taken as the closing one and left out.
void CTarvShade::SetPolygonBox(const PointRecord* polygon, int count)
{
    // Starting inside out lets the first point set all six limits. With no points to look at the
    // box stays inverted, and no point can lie in it.
    m_box[0] = m_box[2] = m_box[4] = 1e300;
    m_box[1] = m_box[3] = m_box[5] = -1e300;
    for (int i = 0; i < count - 1; ++i) {
        m_box[0] = std::min(m_box[0], polygon[i].x);
        m_box[1] = std::max(m_box[1], polygon[i].x);
        m_box[2] = std::min(m_box[2], polygon[i].y);
        m_box[3] = std::max(m_box[3], polygon[i].y);
        m_box[4] = std::min(m_box[4], polygon[i].z);
        m_box[5] = std::max(m_box[5], polygon[i].z);
    }
    for (int i = 0; i < 3; ++i) {
        // The margin matches the 0.1 tolerance of FindSharedVertex, so a vertex that would be
        // matched there is not turned away by the box first.
        m_box[2 * i] -= 0.1;
        m_box[2 * i + 1] += 0.1;
    }
}

// Looks at the vertices alone, without the closing point: an edge that passes through the box with
// both ends outside does not count as touching.
int CTarvShade::PolygonTouchesBox(const PointRecord* polygon, int count) const
{
    for (int i = 0; i < count - 1; ++i) {
        const PointRecord& p = polygon[i];
        if (p.x >= m_box[0] && p.x <= m_box[1] && p.y >= m_box[2] && p.y <= m_box[3] &&
            p.z >= m_box[4] && p.z <= m_box[5])
            return 1;
    }
    return 0;
}

// Returns the index of the first reference point, from first on, that some polygon vertex meets
// within 0.1 on each axis, or -1. The polygon's closing point is skipped here, but the reference
// is searched to its full count, so the caller must leave out the reference's closing point
// itself. Passing the last result plus one continues the search.
int CTarvShade::FindSharedVertex(const PointRecord* polygon, int count,
                                 const PointRecord* reference, int referenceCount, int first) const
{
    for (int i = std::max(first, 0); i < referenceCount; ++i)
        for (int p = 0; p < count - 1; ++p)
            if (std::fabs(polygon[p].x - reference[i].x) <= 0.1 &&
                std::fabs(polygon[p].y - reference[i].y) <= 0.1 &&
                std::fabs(polygon[p].z - reference[i].z) <= 0.1)
                return i;
    return -1;
}

// A mesh header is followed by its point rows, and the cells of a row lie between it and the next
// one. With 4 rows of 5 points the cells start in rows header + 1 to header + 3 and are numbered 0
// to 3; just cells 1 and 2 of row header + 2 are not on the border.
bool CTarvShade::IsBorderCell(std::int32_t header, std::int32_t row, int cell) const
{
    const int rows = MeshRows(header);
    const int columns = m_faces[std::size_t(row)].count - 1;
    return row == header + 1 || row == header + rows - 1 || cell == 0 || cell == columns - 1;
}

// Finds for each smooth face the lowest index among the faces of its solid that touch it, and how
// many do; ScanNeighbours uses both to shorten its search. From starts of -1 and counts of 0,
// planes 0, 1, 2 of one solid, where 0 touches 1 and 1 touches 2, end with starts 1, 0, 1 and
// counts 1, 2, 1. Returns 0 when events or the abort word stop it, leaving the groups incomplete.
int CTarvShade::BuildSmoothingGroups(DeviceContext& dc)
{
    CTarvDoc& doc = *m_document;
    const bool pump = !dc.IsPrinter() && m_view && m_view->bitmapDisplay && !m_preview;
    const std::int32_t count = std::int32_t(m_faces.size());
    std::vector<PointRecord> test;
    PointRecord cell[6];
    auto candidate = [&](std::int32_t l) {
        const FaceWork& f = m_faces[std::size_t(l)];
        return f.part && (f.type == 31 || f.type == 32) && doc.GetEntitySmooth(l);
    };
    // Does face l (a plane's points, or a mesh's outer rows and row ends) touch the box?
    auto touches = [&](std::int32_t l) {
        const FaceWork& f = m_faces[std::size_t(l)];
        if (f.type == 31)
            return PolygonTouchesBox(FacePoints(l), f.count) != 0;
        const int rows = MeshRows(l);
        for (int r = 1; r <= rows; ++r) {
            const FaceWork& row = m_faces[std::size_t(l + r)];
            const PointRecord* p = FacePoints(l + r);
            if (!p || row.count == 0)
                continue;
            test.clear();
            // The outer rows go in whole, the rows between with their two ends only, as the inside
            // of a mesh is not compared with other faces.
            if (r == 1 || r == rows) {
                test.assign(p, p + row.count);
            } else {
                test.push_back(p[0]);
                test.push_back(p[row.count - 1]);
            }
            test.push_back(test.front()); // the tests look at all but a closing point
            if (PolygonTouchesBox(test.data(), int(test.size())))
                return true;
        }
        return false;
    };
    for (std::int32_t i = 0; i < count; ++i) {
        if (pump && m_view && m_pacer.Due() && !PumpEvents(*m_view))
            return 0;
        if (m_frame && m_frame->m_abort)
            return 0;
        if (m_frame) {
            if (dc.IsPrinter())
                m_frame->ShowProgressPercent(i + 1, count, 0, 10);
            else
                m_frame->ShowProgressBar(i + 1, count, 0, 10);
        }
        if (!candidate(i))
            continue;
        // Earlier faces may already have entered themselves here through hit, so the search goes
        // on from those values and looks at later faces only. Each pair is thus met once and
        // recorded on both sides.
        std::int32_t s = GetSmoothingStart(i);
        int c = GetSmoothingCount(i);
        const std::uint16_t solid = doc.GetEntitySolid(i);
        auto hit = [&](std::int32_t l) {
            s = s == -1 ? l : std::min(s, l);
            ++c;
            // The start only ever moves down: a later face keeps the lowest index that has touched
            // it.
            const std::int32_t ls = GetSmoothingStart(l);
            if (ls == -1 || ls > i)
                SetSmoothingStart(l, i);
            SetSmoothingCount(l, GetSmoothingCount(l) + 1);
        };
        const bool mesh = m_faces[std::size_t(i)].type == 32;
        // Solid 0 means no common solid, so such a face forms a group of its own. A mesh can still
        // be smoothed across its own cells that way.
        if (solid == 0) {
            s = i;
            c = 1;
        } else if (mesh) {
            const int rows = MeshRows(i);
            const std::int32_t after = i + rows + 1;
            for (int r = 1; r < rows; ++r) {
                const std::int32_t row = i + r;
                const int columns = m_faces[std::size_t(row)].count - 1;
                for (int k = 0; k < columns; ++k) {
                    if (!IsBorderCell(i, row, k))
                        continue;
                    int n = 0;
                    MeshCell(row, k, cell, n);
                    if (n < 2)
                        continue;
                    SetPolygonBox(cell, n);
                    for (std::int32_t l = after; l < count; ++l) {
                        // The mark keeps a face that touches several border cells of this mesh
                        // from being counted more than once.
                        if (m_marks[std::size_t(l)] || !candidate(l) ||
                            doc.GetEntitySolid(l) != solid)
                            continue;
                        if (touches(l)) {
                            hit(l);
                            m_marks[std::size_t(l)] = 1;
                        }
                    }
                }
            }
            // The marks hold for one mesh only and are cleared for the next. The bound keeps the
            // start of the range within the vector.
            std::fill(m_marks.begin() + std::min<std::ptrdiff_t>(after, count), m_marks.end(),
                      std::uint8_t(0));
            // A mesh that touches nothing else still gets a group, so that its own cells are
            // smoothed with each other.
            if (s == -1) {
                s = i;
                c = 1;
            }
        } else {
            const FaceWork& f = m_faces[std::size_t(i)];
            SetPolygonBox(FacePoints(i), f.count);
            for (std::int32_t l = i + 1; l < count; ++l)
                if (candidate(l) && doc.GetEntitySolid(l) == solid && touches(l))
                    hit(l);
        }
        // A plane without neighbours keeps the start -1, which GetFaceNormals reads as flat
        // shading.
        if (s != -1) {
            SetSmoothingStart(i, s);
            SetSmoothingCount(i, c);
        }
        // Steps over the mesh's row entries; the loop's own increment then reaches the face behind
        // them.
        if (mesh)
            i += MeshRows(i);
    }
    return 1;
}

// Adds the candidate's unit normal to the sum of each reference vertex the two polygons share; acc
// holds three values per vertex. The box must already be set for the reference, as it sorts out
// distant candidates before the dearer vertex search.
void CTarvShade::AddSharedNormals(const PointRecord* cand, int cn, const PointRecord* ref,
                                  int refCount, const double faceNormal[3],
                                  std::vector<double>& acc) const
{
    if (!PolygonTouchesBox(cand, cn))
        return;
    int v = FindSharedVertex(cand, cn, ref, refCount, 0);
    if (v < 0)
        return;
    double other[3];
    if (!UnitNormal(cand, cn, other))
        return;
    const double angle = std::acos(CosineBetween(other, faceNormal));
    // A neighbour at the smoothing angle or beyond leaves a sharp edge. One at exactly 0 is
    // skipped too: its normal is the face's own and would only pull the sum towards it. The
    // negated test also turns away an angle that is not a number.
    if (angle == 0.0 || !(std::fabs(angle) < m_smoothingAngle))
        return;
    while (v >= 0) {
        for (int c = 0; c < 3; ++c)
            acc[std::size_t(v) * 3 + std::size_t(c)] += other[c];
        // Going on from v + 1 gives a vertex the normal at most once per candidate, however many
        // of the candidate's points lie near it.
        v = FindSharedVertex(cand, cn, ref, refCount, v + 1);
    }
}

// Adds to acc the normals of the faces around one polygon of face b: its own mesh's nearby cells,
// and planes and border cells of other meshes in the same solid. start and hits are the values
// BuildSmoothingGroups left for b, and acc must have room for n - 1 vertices.
void CTarvShade::ScanNeighbours(std::int32_t b, std::int32_t row, int cell,
                                const PointRecord* polygon, int n, const double faceNormal[3],
                                std::int32_t start, int hits, std::vector<double>& acc)
{
    CTarvDoc& doc = *m_document;
    const std::int32_t count = std::int32_t(m_faces.size());
    const bool bMesh = m_faces[std::size_t(b)].type == 32;
    const bool border = bMesh && IsBorderCell(b, row, cell);
    const std::uint16_t solid = doc.GetEntitySolid(b);
    const int refCount = n - 1;
    std::vector<PointRecord> ref(polygon, polygon + n);
    SetPolygonBox(ref.data(), n);
    PointRecord cand[6];
    // A mesh's start may be a later face, yet its own cells must be looked at as well, so the scan
    // then begins at the mesh itself and passes over what lies between.
    const std::int32_t from = bMesh && b < start ? b : start;
    for (std::int32_t M = from; M < count; ++M) {
        const FaceWork& f = m_faces[std::size_t(M)];
        if (!f.part || (f.type != 31 && f.type != 32))
            continue;
        if (M < start && M != b)
            continue;
        const bool isB = M == b;
        if (!bMesh && isB)
            continue;
        // An inner cell of a mesh meets no other face, so everything but its own mesh is passed
        // over.
        if (bMesh && !isB && !border)
            continue;
        // Within solid 0 faces do not belong together: only the face itself is left.
        if (solid ? doc.GetEntitySolid(M) != solid : !isB)
            continue;
        bool touched = false;
        auto tryCandidate = [&](const PointRecord* p, int pn) {
            if (pn < 2)
                return;
            if (PolygonTouchesBox(p, pn))
                touched = true;
            AddSharedNormals(p, pn, ref.data(), refCount, faceNormal, acc);
        };
        if (f.type == 31) {
            tryCandidate(FacePoints(M), f.count);
        } else {
            const int rows = MeshRows(M);
            const int strips = rows - 1;
            if (isB) {
                const int own = int(row - b - 1);
                // The strips before, at and after the cell's own, wrapping round for a mesh closed
                // on itself. With 5 rows there are 4 strips, and own strip 0 gives 3, 0, 1.
                int stripList[3] = {own - 1 < 0 ? strips - 1 : own - 1, own,
                                    own + 1 >= strips ? 0 : own + 1};
                for (int si = 0; si < 3; ++si) {
                    const int strip = stripList[si];
                    bool seen = false;
                    // In a mesh of few strips the wrapping names one twice: 2 strips and own 0
                    // give 1, 0, 1. Without this test its normals would be added twice.
                    for (int sj = 0; sj < si; ++sj)
                        seen = seen || stripList[sj] == strip;
                    if (seen || strip < 0 || strip >= strips)
                        continue;
                    const std::int32_t r = M + 1 + strip;
                    const int columns = m_faces[std::size_t(r)].count - 1;
                    for (int k = 0; k < columns; ++k) {
                        // An inner cell is compared with the columns beside it and its own, again
                        // with wrapping. A border cell is compared with all columns of the strips,
                        // as the points of an outer row may coincide and bring distant cells
                        // together.
                        if (!border) {
                            const int prev = cell - 1 < 0 ? columns - 1 : cell - 1;
                            const int next = cell + 1 >= columns ? 0 : cell + 1;
                            if (k != prev && k != next && k != cell)
                                continue;
                        }
                        // The cell's own normal is in acc from the start and must not be added
                        // again.
                        if (r == row && k == cell)
                            continue;
                        int cn = 0;
                        MeshCell(r, k, cand, cn);
                        tryCandidate(cand, cn);
                    }
                }
            } else {
                for (int strip = 0; strip < strips; ++strip) {
                    const std::int32_t r = M + 1 + strip;
                    const int columns = m_faces[std::size_t(r)].count - 1;
                    for (int k = 0; k < columns; ++k) {
                        // Other meshes can touch this polygon at their borders only, by the same
                        // rule as in the grouping.
                        if (!IsBorderCell(M, r, k))
                            continue;
                        int cn = 0;
                        MeshCell(r, k, cand, cn);
                        tryCandidate(cand, cn);
                    }
                }
            }
        }
        // The group's count is used up by one for each face that touched the box, whether or not
        // its normal was added. At zero the rest of the faces need not be searched.
        if (touched && --hits < 1)
            break;
        if (f.type == 32)
            M += MeshRows(M);
    }
}

// Leaves the normals of the polygon behind a span in m_currentNormals, for InterpolateSpanNormals
// to use next: one for a flat face, or one per vertex, each of length 1. Returns 0 when the
// polygon has no normal, and then m_currentNormals still holds those of the face before.
int CTarvShade::GetFaceNormals(int span, std::int32_t b, ColorRef& color)
{
    CTarvDoc& doc = *m_document;
    const std::int32_t row = m_spanRows[std::size_t(span)];
    const int cell = m_spanCells[std::size_t(span)];
    const FaceWork& face = m_faces[std::size_t(b)];
    // A plane of more than nine points may have more normals than are stored in a slot, so it is
    // worked out anew at each call.
    const bool cacheable = !(face.type == 31 && face.count > 9);
    const std::int32_t keyRow = face.type == 32 ? row : 0;
    const int keyCell = face.type == 32 ? cell : 0;
    // The three parts of the key can overlap for large indices: face 1 and face 1 + 2^24 give the
    // same key for a plane.
    const std::uint64_t memoKey = (std::uint64_t(std::uint32_t(b)) << 40) ^
                                  (std::uint64_t(std::uint32_t(keyRow)) << 16) ^
                                  std::uint64_t(std::uint16_t(keyCell));
    // The ring answers first, then the memo. Most look-ups miss the ring, so the memo is asked
    // first and keeps where it last put the cell in the ring: when that slot still holds the
    // cell, the ring would have found it there, and nowhere else, as a cell enters the ring
    // only when it is not in it. Slots written by the quick look-up break that rule: then the
    // ring is searched as it is.
    auto fromRing = [&](const CacheSlot& c) {
        m_currentNormals.assign(c.normals, c.normals + c.count * 3);
        color = c.color;
        std::copy_n(c.normals, 3, m_faceNormal);
        return 1;
    };
    auto inRing = [&](int slot) {
        const CacheSlot& c = m_cache[std::size_t(slot)];
        return c.face == b && c.row == keyRow && c.cell == keyCell;
    };
    // A mesh cell's memo is found by the cell's place among the cell ranges, a plane's by
    // its key.
    int cellIndex = -1;
    // A row of count points has count - 1 cells, hence the test of cell + 1. Rows without a range
    // fall back to the key.
    if (face.type == 32 && row > 0 && std::size_t(row) < m_faces.size() &&
        m_faces[std::size_t(row)].cellFirst >= 0 && cell + 1 < m_faces[std::size_t(row)].count)
        cellIndex = m_faces[std::size_t(row)].cellFirst + cell;
    NormalMemo* memo = nullptr;
    if (cacheable) {
        if (cellIndex >= 0) {
            if (std::size_t(cellIndex) < m_cellMemoIndex.size() &&
                m_cellMemoIndex[std::size_t(cellIndex)] >= 0)
                memo = &m_cellMemos[std::size_t(m_cellMemoIndex[std::size_t(cellIndex)])];
        } else if (const auto it = m_normalMemo.find(memoKey); it != m_normalMemo.end()) {
            memo = &it->second;
        }
    }
    // A memo counts only if it names this very cell; this is what makes overlapping keys harmless
    // to the result.
    if (memo && !(memo->slot.face == b && memo->slot.row == keyRow && memo->slot.cell == keyCell))
        memo = nullptr;
    if (cacheable) {
        if (memo && !m_ringMixed) {
            const int slot = memo->ringSlot;
            if (slot >= 0 && slot < m_cacheCount && inRing(slot))
                return fromRing(m_cache[std::size_t(slot)]);
        } else {
            for (int slot = 0; slot < m_cacheCount; ++slot)
                if (inRing(slot))
                    return fromRing(m_cache[std::size_t(slot)]);
        }
    }
    // Made before in this pass and gone from the ring: the same normals again, as made.
    if (memo) {
        // The cell goes back into the ring at the next slot, and the memo must note that slot, or
        // the quick test above would look in the wrong place the next time.
        NormalMemo& m = *memo;
        m_currentNormals.assign(m.slot.normals, m.slot.normals + m.slot.count * 3);
        std::copy_n(m.faceNormal, 3, m_faceNormal);
        color = m.slot.color;
        m.ringSlot = m_nextCacheSlot;
        m_cache[std::size_t(m_nextCacheSlot)] = m.slot;
        // After m_lastCacheSlot the ring starts again at 0 and overwrites its oldest entries. The
        // count of filled slots stops at 80.
        m_nextCacheSlot =
            std::int16_t(m_nextCacheSlot >= m_lastCacheSlot ? 0 : m_nextCacheSlot + 1);
        if (m_cacheCount < 80)
            ++m_cacheCount;
        return 1;
    }
    std::int32_t s = -1;
    int hits = 0;
    if (doc.GetEntitySmooth(b)) {
        s = GetSmoothingStart(b);
        hits = GetSmoothingCount(b);
    }
    PointRecord* polygon = PolygonWork();
    const int n = FacePolygon(b, row, cell, polygon);
    double normal[3];
    if (!UnitNormal(polygon, n, normal))
        return 0;
    std::copy_n(normal, 3, m_faceNormal);
    // The polygon repeats its first point at the end: a four-sided cell has n = 5 and gets 4
    // normals, 12 values in acc. A flat face gets one.
    const int G = s == -1 ? 1 : n - 1;
    std::vector<double> acc(std::size_t(G) * 3);
    // Each vertex starts from the face's own normal, so one that no neighbour shares keeps it.
    for (int v = 0; v < G; ++v)
        std::copy_n(normal, 3, acc.data() + v * 3);
    if (s != -1) {
        ScanNeighbours(b, row, cell, polygon, n, normal, s, hits, acc);
        // The sums need no division by the number of faces, as only their direction counts: (0, 0,
        // 1) plus (1, 0, 0) becomes about (0.707, 0, 0.707). Normals that cancel out leave no
        // direction, and the face's own is used.
        for (int v = 0; v < G; ++v)
            if (!Normalise(acc.data() + v * 3))
                std::copy_n(normal, 3, acc.data() + v * 3);
    }
    m_currentNormals = acc;
    color = GetFaceColor(b);
    if (cacheable && G <= 9) {
        const int ringSlot = m_nextCacheSlot;
        CacheSlot& c = m_cache[std::size_t(m_nextCacheSlot)];
        c.face = b;
        c.row = keyRow;
        c.cell = keyCell;
        c.color = color;
        c.count = G;
        std::copy(acc.begin(), acc.end(), c.normals);
        m_nextCacheSlot =
            std::int16_t(m_nextCacheSlot >= m_lastCacheSlot ? 0 : m_nextCacheSlot + 1);
        if (m_cacheCount < 80)
            ++m_cacheCount;
        NormalMemo* made = nullptr;
        if (cellIndex >= 0) {
            // -1 stands for a cell without a memo. The index is brought to the full number of
            // cells at once, so that any cell's place can be written below.
            if (m_cellMemoIndex.size() < m_cellRanges.size())
                m_cellMemoIndex.resize(m_cellRanges.size(), -1);
            m_cellMemoIndex[std::size_t(cellIndex)] = std::int32_t(m_cellMemos.size());
            made = &m_cellMemos.emplace_back();
        } else {
            made = &m_normalMemo[memoKey];
        }
        NormalMemo& m = *made;
        // The memo keeps a full copy of the slot, since the ring will overwrite its own in time.
        // The face normal is kept apart from the vertex normals, as smoothing may have turned the
        // first of them.
        m.slot = c;
        m.ringSlot = ringSlot;
        std::copy_n(normal, 3, m.faceNormal);
    }
    return 1;
}

// Gives the normals at the left and right ends of scan line y across the span's polygon.
// GetFaceNormals must have run for the same face and cell just before, as its m_currentNormals and
// m_faceNormal are read here.
void CTarvShade::InterpolateSpanNormals(std::int32_t face, int span, double left[3],
                                        double right[3], double y)
{
    const std::vector<double>& N = m_currentNormals;
    const int G = int(N.size() / 3);
    if (G <= 1) {
        for (int c = 0; c < 3; ++c)
            left[c] = right[c] = G == 1 ? N[std::size_t(c)] : m_faceNormal[c];
        return;
    }
    // The closing point has no normal of its own: its index equals G and leads back to vertex 0.
    auto normalOf = [&](int v) { return N.data() + std::size_t(v < G ? v : 0) * 3; };
    PointRecord* polygon = PolygonWork();
    const int n =
        FacePolygon(face, m_spanRows[std::size_t(span)], m_spanCells[std::size_t(span)], polygon);
    // The ends of the first edge, ordered by x, serve as the answer when y crosses no edge at all.
    const bool swap = n > 1 && polygon[1].x < polygon[0].x;
    std::copy_n(normalOf(swap ? 1 : 0), 3, left);
    std::copy_n(normalOf(swap ? 0 : 1), 3, right);
    int minEdge = -1, maxEdge = -1;
    double minX = 0.0, maxX = 0.0;
    for (int j = 0; j + 1 < n; ++j) {
        const PointRecord& a = polygon[j];
        const PointRecord& b = polygon[j + 1];
        if (!(y >= std::min(a.y, b.y) && y <= std::max(a.y, b.y)))
            continue;
        // An edge lying on the scan line gives its two end normals directly. It would also divide
        // by zero in the slope below.
        if (a.y == b.y) {
            const bool aLeft = a.x <= b.x;
            std::copy_n(normalOf(aLeft ? j : j + 1), 3, left);
            std::copy_n(normalOf(aLeft ? j + 1 : j), 3, right);
            return;
        }
        // The edge from (10, 0) to (20, 40) is crossed at y = 10 in x = 10 + 10 / 40 * 10 = 12.5.
        // The outermost crossings are kept, so a polygon crossed four times is blended between its
        // far left and far right edges.
        const double x = a.x + (b.x - a.x) / (b.y - a.y) * (y - a.y);
        if (minEdge < 0 || x < minX) {
            minEdge = j;
            minX = x;
        }
        if (maxEdge < 0 || x > maxX) {
            maxEdge = j;
            maxX = x;
        }
    }
    auto blend = [&](int j, double out[3]) {
        const PointRecord& a = polygon[j];
        const PointRecord& b = polygon[j + 1];
        // The share of the way from a to b, 0.25 for that edge. The blend is shorter than its
        // ends, (1, 0, 0) and (0, 1, 0) giving a length of about 0.707 half way, and so has to be
        // normalised.
        const double t = (y - a.y) / (b.y - a.y);
        const double* na = normalOf(j);
        const double* nb = normalOf(j + 1);
        for (int c = 0; c < 3; ++c)
            out[c] = na[c] + (nb[c] - na[c]) * t;
        // Opposite vertex normals blended half way have no direction: the face's stands in.
        if (!Normalise(out))
            std::copy_n(m_faceNormal, 3, out);
    };
    if (minEdge >= 0) {
        blend(minEdge, left);
        // At a tip both edges cross at the same x, and the strict comparisons keep the first for
        // both sides; one blend then serves for left and right.
        if (maxEdge == minEdge)
            std::copy_n(left, 3, right);
        else
            blend(maxEdge, right);
    }
}

// The record kept for the mesh cell behind a span, or null for a plane and for a row without cell
// ranges. Callers must then do without a memo.
CTarvShade::CellRange* CTarvShade::SpanCell(int span, std::int32_t face)
{
    if (m_faces[std::size_t(face)].type != 32)
        return nullptr;
    const std::int32_t row = m_spanRows[std::size_t(span)];
    const int cell = m_spanCells[std::size_t(span)];
    if (row > 0 && std::size_t(row) < m_faces.size() &&
        m_faces[std::size_t(row)].cellFirst >= 0 && cell + 1 < m_faces[std::size_t(row)].count)
        return &m_cellRanges[std::size_t(m_faces[std::size_t(row)].cellFirst + cell)];
    return nullptr;
}

double CTarvShade::QuickLightTerm(int span, std::int32_t face, const double normal[3])
{
    // The cell's normal is the one GetFaceNormalQuick keeps in it, so its term is too.
    CellRange* memo = SpanCell(span, face);
    // PrepareLights clears lightKnown, so a term kept here holds until the lights are prepared
    // again. A plane has no cell record and is computed at each call.
    if (memo && memo->lightKnown)
        return memo->light;
    const double term = AverageLightTerm(normal[0], normal[1], normal[2]);
    if (memo) {
        memo->light = term;
        memo->lightKnown = true;
    }
    return term;
}

// The flat counterpart of GetFaceNormals: one normal per polygon, handed back directly, with
// m_currentNormals left alone. It shares the ring with it and returns 0 when the polygon has no
// normal.
int CTarvShade::GetFaceNormalQuick(int span, std::int32_t face, double normal[3], ColorRef& color)
{
    const FaceWork& f = m_faces[std::size_t(face)];
    const std::int32_t row = f.type == 32 ? m_spanRows[std::size_t(span)] : 0;
    const int cell = f.type == 32 ? m_spanCells[std::size_t(span)] : 0;
    // A mesh cell's plane normal never changes during a pass: once known it is kept beside
    // the ring, which a row of many cells would otherwise cycle through in vain.
    CellRange* memo = SpanCell(span, face);
    // No component of a unit normal exceeds 1, so a first component above 1 marks a cell whose
    // normal is not yet known.
    if (memo && memo->normal[0] <= 1.0) {
        std::copy_n(memo->normal, 3, normal);
        color = GetFaceColor(face);
        return 1;
    }
    for (int slot = m_cacheCount - 1; slot >= 0; --slot) {
        const CacheSlot& c = m_cache[std::size_t(slot)];
        if (c.face == face && c.row == row && c.cell == cell) {
            std::copy_n(c.normals, 3, normal);
            if (memo)
                std::copy_n(normal, 3, memo->normal);
            // The colour is asked of the face, not taken from the slot.
            color = GetFaceColor(face);
            return 1;
        }
    }
    PointRecord* polygon = PolygonWork();
    const int n = FacePolygon(face, row, cell, polygon);
    if (!UnitNormal(polygon, n, normal))
        return 0;
    if (memo)
        std::copy_n(normal, 3, memo->normal);
    // This slot is filled without a memo knowing of it, so from here on GetFaceNormals has to
    // search the whole ring instead of relying on the noted slot.
    m_ringMixed = true;
    CacheSlot& c = m_cache[std::size_t(m_nextCacheSlot)];
    c.face = face;
    c.row = row;
    c.cell = cell;
    c.count = 1;
    c.color = GetFaceColor(face);
    std::copy_n(normal, 3, c.normals);
    m_nextCacheSlot = std::int16_t(m_nextCacheSlot >= m_lastCacheSlot ? 0 : m_nextCacheSlot + 1);
    if (m_cacheCount < 80)
        ++m_cacheCount;
    color = GetFaceColor(face);
    return 1;
}
