// The solid worker's life cycle, work blocks and its small store operations.
#include "solids/CTarvSolid.h"

#include <cmath>
#include <string>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "geometry/Polygon.h"

namespace {
int failBlock = 0;    // which allocation a test wants to fail (1 to 14)
int blocksTried = 0;

bool NextBlockFails()
{
    ++blocksTried;
    return failBlock != 0 && blocksTried == failBlock;
}
} // namespace

template <class T>
bool CheckedBlock<T>::Allocate(size_t n)
{
    if (NextBlockFails())
        return false;
    data_.assign(n, T{});
    return true;
}

bool CoordSet::Allocate()
{
    if (NextBlockFails())
        return false;
    x.assign(256, 0.0);
    y.assign(256, 0.0);
    z.assign(256, 0.0);
    return true;
}

void CTarvSolid::FailBlockAllocation(int n)
{
    failBlock = n;
}

CTarvSolid::CTarvSolid(CTarvDoc& d) : doc(&d), view(CTarvDoc::GetActiveView())
{
    attr.colour = GetTarvApp().CurrentColor;
    attr.layer = d.GetCurrentLayer();
    attr.smoothing = 1;
    attr.group = 0;
    attr.material = 0;
    saved = attr;
    abort = 1;
    blocksTried = 0;
    // The point buffer holds an entity's whole point count (files carry up to 255).
    bool ok = indexLists.Allocate(1024);
    for (int s = 1; ok && s <= 8; ++s)
        ok = set[s].Allocate();
    ok = ok && planeSet.Allocate(15);
    ok = ok && pointBuffer.Allocate(256);
    ok = ok && cellList.Allocate(400);
    ok = ok && rowList.Allocate(400);
    ok = ok && flagTable.Allocate(kMaxLines);
    if (ok) {
        set[0].x.assign(256, 0.0);
        set[0].y.assign(256, 0.0);
        set[0].z.assign(256, 0.0);
        abort = 0;
    }
}

int16_t CTarvSolid::SolidOf(int32_t entity) const
{
    return int16_t(doc->GetEntitySolid(entity));
}

bool CTarvSolid::Editable(int32_t entity) const
{
    const unsigned flags = doc->GetLayerFlags(doc->GetEntityLayer(entity));
    return (flags & 2) != 0 && (flags & 4) != 0;
}

void CTarvSolid::MarkForRemoval(int32_t entity)
{
    if (entity < 0 || entity >= doc->GetEntityCount())
        return;
    doc->SetEntityFlags(entity, kRemoveMark);
    if (doc->GetEntityType(entity) == 32) {
        const int rows = doc->GetEntityPointCount(entity);
        for (int32_t r = entity + 1; r <= entity + rows && r < doc->GetEntityCount(); ++r)
            doc->SetEntityFlags(r, kRemoveMark);
    }
}

bool CTarvSolid::HasStateBits(int32_t entity, uint8_t mask) const
{
    return (doc->GetEntityFlags(entity) & mask) == mask;
}

void CTarvSolid::LoadFacePoints(int32_t entity, CoordSet& s, int& count)
{
    count = 0;
    const int n = doc->GetEntityPointCount(entity);
    if (n <= 0 || size_t(n) > pointBuffer.Size())
        return;
    if (doc->GetEntityPoints(entity, 0, n, pointBuffer.Data()) != n)
        return;
    // The sets hold 255 points from index 1: every count a file can carry.
    const int m = std::min(n, 255);
    for (int i = 0; i < m; ++i) {
        const PointRecord& p = pointBuffer.Data()[i];
        s.x[size_t(i + 1)] = p.x;
        s.y[size_t(i + 1)] = p.y;
        s.z[size_t(i + 1)] = p.z;
    }
    count = m;
}

void CTarvSolid::LoadMeshCell(CoordSet& s, int& count, int32_t row, int cell)
{
    PointRecord pts[6];
    int n = 0;
    doc->GetMeshCell(pts, n, row, cell);
    count = std::min(n, 5);
    for (int i = 0; i < count; ++i) {
        s.x[size_t(i + 1)] = pts[i].x;
        s.y[size_t(i + 1)] = pts[i].y;
        s.z[size_t(i + 1)] = pts[i].z;
    }
}

void CTarvSolid::PushNewEntityAttributes(uint32_t colour, uint8_t layer, int16_t solid,
                                         uint16_t material, uint8_t smoothing, uint16_t group)
{
    saved = attr;
    attr.colour = colour;
    attr.layer = layer;
    attr.solid = solid;
    attr.material = material;
    attr.smoothing = smoothing;
    attr.group = group;
}

void CTarvSolid::PopNewEntityAttributes()
{
    attr = saved;
}

void CTarvSolid::SaveCurrentFace()
{
    for (int i = 1; i <= pointCount && i < 256; ++i) {
        set[3].x[size_t(i)] = set[1].x[size_t(i)];
        set[3].y[size_t(i)] = set[1].y[size_t(i)];
        set[3].z[size_t(i)] = set[1].z[size_t(i)];
    }
    savedPointCount = pointCount;
}

void CTarvSolid::RestoreCurrentFace()
{
    for (int i = 1; i <= savedPointCount && i < 256; ++i) {
        set[1].x[size_t(i)] = set[3].x[size_t(i)];
        set[1].y[size_t(i)] = set[3].y[size_t(i)];
        set[1].z[size_t(i)] = set[3].z[size_t(i)];
    }
    pointCount = savedPointCount;
}

int CTarvSolid::AddWorkEntity(uint16_t type, const CoordSet* s, int count)
{
    // More than the buffer's 200 points counts as a failed addition.
    if (count < 0 || (s != nullptr && (count > kMaxAddedPoints || count >= 256)))
        return 0;
    int ok = 0;
    if (s == nullptr) {
        ok = doc->AddEntityWithPoints(type, nullptr, count, std::string());
    } else {
        for (int i = 0; i < count; ++i)
            pointBuffer.Set(i, PointRecord{s->x[size_t(i + 1)], s->y[size_t(i + 1)],
                                           s->z[size_t(i + 1)], 1.0});
        ok = doc->AddEntityWithPoints(type, pointBuffer.Data(), count, std::string());
    }
    if (ok == 0)
        return 0;
    const int32_t e = doc->GetEntityCount() - 1;
    EntityRecord r;
    doc->GetEntity(e, r);
    r.color = attr.colour;
    r.layer = attr.layer;
    r.solid = uint16_t(attr.solid);
    r.material = attr.material;
    r.smooth = attr.smoothing;
    r.group = attr.group;
    doc->PutEntity(e, r);
    return 1;
}

int CTarvSolid::ComputeFacePlane(PlaneRotation& out, int orient)
{
    const int n = std::min(pointCount, int(pointBuffer.Size()));
    if (n < 2)
        return 0;
    for (int i = 0; i < n; ++i)
        pointBuffer.Set(i, PointRecord{set[1].x[size_t(i + 1)], set[1].y[size_t(i + 1)],
                                       set[1].z[size_t(i + 1)], 1.0});
    return PlaneOfPoints(pointBuffer.Data(), n, &out, orient);
}

void CTarvSolid::PutPoint(int32_t index, double x, double y, double z)
{
    PointRecord p{x, y, z, 1.0};
    doc->PutPoints(index, 1, &p);
}

int CTarvSolid::ExplodeMeshAtCell(int cell, int32_t row, int32_t header, int16_t cellSolid,
                                  int32_t& newIndex)
{
    newIndex = -1;
    EntityRecord h;
    doc->GetEntity(header, h);
    const int rows = doc->GetEntityPointCount(header);
    const int32_t lastRow = std::min<int32_t>(header + rows, doc->GetEntityCount() - 1);
    if (row <= header || row >= lastRow) {
        state = kSolidNoResult;
        return 0;
    }
    // The pieces keep the mesh's colour, layer, material, smoothing and group.
    EntityRecord r1;
    doc->GetEntity(row, r1);
    PushNewEntityAttributes(h.color, h.layer, cellSolid, r1.material, r1.smooth, r1.group);
    auto fail = [&] {
        PopNewEntityAttributes();
        state = kSolidNoResult;
        return 0;
    };
    CoordSet& s = set[2];
    int n = 0;
    LoadMeshCell(s, n, row, cell);
    if (n < 3 || !AddWorkEntity(31, &s, n))
        return fail();
    newIndex = doc->GetEntityCount() - 1;
    attr.solid = int16_t(h.solid);
    std::vector<PointRecord> a, b;
    auto rowPoints = [&](int32_t m, std::vector<PointRecord>& out) {
        int c = 0;
        doc->GetEntityPointList(m, out, c);
        out.resize(size_t(std::max(c, 0)));
    };
    // A mesh of the given rows (each a point list).
    auto addMesh = [&](const std::vector<std::vector<PointRecord>>& list) {
        if (list.size() < 2)
            return 1;
        if (!AddWorkEntity(32, nullptr, int(list.size())))
            return 0;
        for (const auto& pts : list) {
            const int c = int(pts.size());
            // Rows are copied from the store as they are (a row holds up to 255 points).
            if (!doc->AddEntityWithPoints(33, pts.data(), c, ""))
                return 0;
            const int32_t e = doc->GetEntityCount() - 1;
            EntityRecord r;
            doc->GetEntity(e, r);
            r.color = attr.colour;
            r.layer = attr.layer;
            r.solid = uint16_t(attr.solid);
            r.material = attr.material;
            r.smooth = attr.smoothing;
            r.group = attr.group;
            doc->PutEntity(e, r);
        }
        return 1;
    };
    std::vector<std::vector<PointRecord>> list;
    for (int32_t m = header + 1; m <= row; ++m) {
        list.emplace_back();
        rowPoints(m, list.back());
    }
    if (!addMesh(list))
        return fail();
    rowPoints(row, a);
    rowPoints(row + 1, b);
    if (cell > 0) {
        list.assign(2, {});
        list[0].assign(a.begin(), a.begin() + std::min<size_t>(a.size(), size_t(cell) + 1));
        list[1].assign(b.begin(), b.begin() + std::min<size_t>(b.size(), size_t(cell) + 1));
        if (!addMesh(list))
            return fail();
    }
    if (size_t(cell) + 2 < a.size() && size_t(cell) + 2 < b.size()) {
        list.assign(2, {});
        list[0].assign(a.begin() + cell + 1, a.end());
        list[1].assign(b.begin() + cell + 1, b.end());
        if (!addMesh(list))
            return fail();
    }
    list.clear();
    for (int32_t m = row + 1; m <= lastRow; ++m) {
        list.emplace_back();
        rowPoints(m, list.back());
    }
    if (!addMesh(list))
        return fail();
    PopNewEntityAttributes();
    MarkForRemoval(header);
    return 1;
}
