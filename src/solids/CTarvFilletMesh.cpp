// The fillet worker on meshes: a mesh cell taken out as a face, the rest kept as meshes.
#include "doc/CTarvDoc.h"
#include "solids/CTarvFillet.h"

namespace {

constexpr uint16_t kHeader = 32;
constexpr uint16_t kRow = 33;
constexpr uint16_t kDisabled = 0x80;

} // namespace

int32_t CTarvFillet::MeshCellToFaceAt(int32_t& row, int column)
{
    if (row <= 0 || row >= m_doc.GetEntityCount() || m_doc.GetEntityType(row) != kRow)
        return -1;
    int32_t h = row - 1;
    while (h >= 0 && m_doc.GetEntityType(h) == kRow)
        --h;
    if (h < 0 || m_doc.GetEntityType(h) != kHeader)
        return -1;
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
    if (c + 2 < int(rows[size_t(r)].size()) && c + 2 < int(rows[size_t(r + 1)].size()))
        addMesh({columns(r, c + 1, int(rows[size_t(r)].size())),
                 columns(r + 1, c + 1, int(rows[size_t(r + 1)].size()))});
    if (c > 0)
        addMesh({columns(r, 0, c + 1), columns(r + 1, 0, c + 1)});
    if (r + 2 < nr)
        addMesh(std::vector<std::vector<PointRecord>>(rows.begin() + r + 1, rows.end()));
    m_attributes = worker;
    if (!ok) {
        m_doc.SetEntityCount(count);
        m_doc.SetPointCount(points);
        return -1;
    }
    for (int32_t e = h; e <= h + nr; ++e)
        m_doc.SetEntityType(e, uint16_t(m_doc.GetEntityType(e) | kDisabled));
    return face;
}
