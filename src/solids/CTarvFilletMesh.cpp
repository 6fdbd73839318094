// The fillet worker on meshes: a mesh cell taken out as a face, the rest kept as meshes.
#include <cmath>

#include "doc/CTarvDoc.h"
#include "solids/CTarvFillet.h"

namespace {

// Turns one cell of a mesh into a separate face and rebuilds what surrounds it as up to four
// smaller meshes. A mesh is a header entity followed directly by its row entities, so a cell is
// addressed by header, row and column. Searches by predicate or by row entity both end in
// MeshCellToFace, which appends the new entities first and only then marks the old header and rows
// as disabled. Since the face is appended first, its index equals the entity count from before the
// call.
constexpr uint16_t kHeader = 32;
constexpr uint16_t kRow = 33;
constexpr uint16_t kDisabled = 0x80;

// The distance from p to the segment a-b in space.
double SegmentDistance(const PointRecord& p, const PointRecord& a, const PointRecord& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const double l2 = dx * dx + dy * dy + dz * dz;
    // A zero-length segment gives t = 0, so the distance is to a. Otherwise t is clamped to the
    // segment: for a = (0,0,0), b = (10,0,0), p = (13,4,0), t = 1.3 becomes 1 and the distance is
    // 5.
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / l2 : 0.0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y, a.z + t * dz - p.z);
}

// Calls visit(header, row from 0, column, cell, n) for each cell of each mesh in use until it
// answers true.
template <class Visit> bool ForEachCell(const CTarvDoc& doc, Visit visit)
{
    const int32_t count = doc.GetEntityCount();
    for (int32_t h = 0; h < count; ++h) {
        // A disabled header has the high bit set and no longer equals kHeader, so meshes already
        // split are passed over.
        if (doc.GetEntityType(h) != kHeader)
            continue;
        for (int32_t m = h + 1;
             m + 1 < count && doc.GetEntityType(m) == kRow && doc.GetEntityType(m + 1) == kRow; ++m)
            for (int k = 0; k + 1 < doc.GetEntityPointCount(m); ++k) {
                PointRecord cell[5];
                int n = 0;
                doc.GetMeshCell(cell, n, m, k);
                if (n >= 4 && visit(h, int(m - h - 1), k, cell, n))
                    return true;
            }
    }
    return false;
}

} // namespace

// Returns the new face, -1 when no cell is accepted, or -2 when one was found but could not be
// split.
int32_t CTarvFillet::CellToFaceWhere(const std::function<bool(const PointRecord*, int)>& accept,
                                     std::vector<int32_t>& disabled)
{
    int32_t header = -1;
    int row = 0, column = 0;
    // The visitor only records the position; splitting waits until the walk ends because it adds
    // entities and changes types.
    ForEachCell(m_doc, [&](int32_t h, int r, int c, const PointRecord* cell, int n) {
        if (!accept(cell, n))
            return false;
        header = h, row = r, column = c;
        return true;
    });
    if (header < 0)
        return -1;
    const int32_t face = MeshCellToFace(column, row, header);
    if (face < 0)
        return -2;
    // Collects the old header and the disabled rows behind it, so the caller can restore them with
    // GiveBack; the first other type ends the mesh.
    for (int32_t e = header; e < m_doc.GetEntityCount() && e <= face; ++e) {
        const uint16_t type = m_doc.GetEntityType(e);
        if (e > header && type != (kRow | kDisabled))
            break;
        disabled.push_back(e);
    }
    return face;
}

bool CTarvFillet::NearestCellEdge(int32_t h, const PointRecord& p, PointRecord& from,
                                  PointRecord& to)
{
    double best = -1;
    ForEachCell(m_doc, [&](int32_t header, int, int, const PointRecord* cell, int n) {
        if (header != h)
            return false;
        for (int i = 0; i + 1 < n; ++i) {
            const PointRecord &a = cell[i], &b = cell[i + 1];
            // Collapsed edges have no direction and would be useless as a result.
            if (a.x == b.x && a.y == b.y && a.z == b.z)
                continue;
            const double d = SegmentDistance(p, a, b);
            if (best < 0 || d < best)
                best = d, from = a, to = b;
        }
        // Answering false keeps the walk going, so every cell of mesh h is compared; on a tie the
        // first edge stays.
        return false;
    });
    return best >= 0;
}

// On success row is overwritten with the face's index; on failure it keeps its value.
int32_t CTarvFillet::MeshCellToFaceAt(int32_t& row, int column)
{
    if (row <= 0 || row >= m_doc.GetEntityCount() || m_doc.GetEntityType(row) != kRow)
        return -1;
    int32_t h = row - 1;
    while (h >= 0 && m_doc.GetEntityType(h) == kRow)
        --h;
    if (h < 0 || m_doc.GetEntityType(h) != kHeader)
        return -1;
    // With the header at 10 and the row entity at 12, the row index is 1.
    const int32_t face = MeshCellToFace(column, int(row - h - 1), h);
    if (face >= 0)
        row = face;
    return face;
}

int32_t CTarvFillet::MeshCellToFace(int c, int r, int32_t h)
{
    const int32_t count = m_doc.GetEntityCount();
    if (h < 0 || h >= count || m_doc.GetEntityType(h) != kHeader)
        return -1;
    std::vector<std::vector<PointRecord>> rows;
    EntityRecord header, rec;
    m_doc.GetEntity(h, header);
    for (int32_t e = h + 1; e < count && m_doc.GetEntityType(e) == kRow; ++e) {
        rows.emplace_back();
        m_doc.GetEntityWithPoints(e, rec, rows.back());
    }
    const int nr = int(rows.size());
    // A cell needs a following row and a following column in both rows, so the last row or column
    // cannot start one.
    if (r < 0 || r + 1 >= nr || c < 0 || c + 1 >= int(rows[size_t(r)].size()) ||
        c + 1 >= int(rows[size_t(r + 1)].size()))
        return -1;
    PointRecord cell[5];
    int n = 0;
    m_doc.GetMeshCell(cell, n, h + 1 + r, c);
    if (n < 4)
        return -1;
    const int32_t points = m_doc.GetPointCount();
    const EntityRecord worker = m_attributes;
    m_attributes = header;
    bool ok = AddFromPoints(31, std::vector<PointRecord>(cell, cell + n)) != 0;
    const int32_t face = count;
    auto addMesh = [&](const std::vector<std::vector<PointRecord>>& part) {
        if (!ok || !m_doc.AddEntityWithPoints(kHeader, nullptr, int(part.size()), std::string())) {
            ok = false;
            return;
        }
        EntityRecord top;
        m_doc.GetEntity(m_doc.GetEntityCount() - 1, top);
        // The header is not added through AddFromPoints, so the old mesh's attributes are copied
        // by hand.
        top.color = header.color, top.layer = header.layer, top.solid = header.solid;
        top.material = header.material, top.smooth = header.smooth, top.group = header.group;
        m_doc.PutEntity(m_doc.GetEntityCount() - 1, top);
        for (const auto& row : part)
            ok = ok && AddFromPoints(kRow, row) != 0;
    };
    auto columns = [&](int row, int from, int to) {
        const auto& p = rows[size_t(row)];
        return std::vector<PointRecord>(p.begin() + from,
                                        p.begin() + std::min<int>(to, int(p.size())));
    };
    // The cell's rows and columns are shared as boundaries by the parts around it.
    if (r > 0)
        addMesh(std::vector<std::vector<PointRecord>>(rows.begin(), rows.begin() + r + 1));
    // With 4 rows of 5 points and r = c = 1, the 12 cells split into 4 before, 2 right, 1 left, 4
    // after and the face.
    if (c + 2 < int(rows[size_t(r)].size()) && c + 2 < int(rows[size_t(r + 1)].size()))
        addMesh({columns(r, c + 1, int(rows[size_t(r)].size())),
                 columns(r + 1, c + 1, int(rows[size_t(r + 1)].size()))});
    if (c > 0)
        addMesh({columns(r, 0, c + 1), columns(r + 1, 0, c + 1)});
    if (r + 2 < nr)
        addMesh(std::vector<std::vector<PointRecord>>(rows.begin() + r + 1, rows.end()));
    m_attributes = worker;
    if (!ok) {
        // The old mesh is still enabled here, so cutting both counts back undoes everything.
        m_doc.SetEntityCount(count);
        m_doc.SetPointCount(points);
        return -1;
    }
    for (int32_t e = h; e <= h + nr; ++e)
        m_doc.SetEntityType(e, uint16_t(m_doc.GetEntityType(e) | kDisabled));
    return face;
}
