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

// Counts each request even while no failure is wanted, so the count is the block's place in the
// constructor's order: 1 is indexLists, 2 to 9 are sets 1 to 8, 10 is planeSet, 14 is flagTable.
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

// The three arrays count as one block in the failure test. With 256 entries, indices 1 to 255 hold
// points and index 0 stays free.
bool CoordSet::Allocate()
{
    if (NextBlockFails())
        return false;
    x.assign(256, 0.0);
    y.assign(256, 0.0);
    z.assign(256, 0.0);
    return true;
}

// The number is shared by all workers and stays set until changed. It must be set before a worker
// is built, and each worker built afterwards fails at the same block until 0 is passed.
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
    // Stays 1 unless every block below is obtained, so IsReady() reports false after a partial
    // allocation.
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
        // Filled directly rather than through Allocate(), which keeps set 0 out of the 14 counted
        // blocks.
        set[0].x.assign(256, 0.0);
        set[0].y.assign(256, 0.0);
        set[0].z.assign(256, 0.0);
        abort = 0;
    }
}

// The cast makes temporary numbers comparable with the negative constants: a stored 65521 reads as
// -15, kSolidHitA.
int16_t CTarvSolid::SolidOf(int32_t entity) const
{
    return int16_t(doc->GetEntitySolid(entity));
}

// Both layer bits must be set: flags of 6 pass, 2 or 4 alone do not.
bool CTarvSolid::Editable(int32_t entity) const
{
    const unsigned flags = doc->GetLayerFlags(doc->GetEntityLayer(entity));
    return (flags & 2) != 0 && (flags & 4) != 0;
}

// Entities are flagged and stay in the store, so indices held by callers remain valid. A mesh
// header's point count is its number of rows, which follow it directly: header 10 with 3 rows
// marks 10 to 13.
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

// Every bit of the mask must be present: with kRemoveMark (128 + 1), an entity carrying just bit 1
// does not match.
bool CTarvSolid::HasStateBits(int32_t entity, uint8_t mask) const
{
    return (doc->GetEntityFlags(entity) & mask) == mask;
}

// On failure count is 0 and the set keeps its old coordinates, so callers must go by count.
// Overwrites pointBuffer, which AddWorkEntity and ComputeFacePlane also use as scratch.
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

// There is one saved level: a second push before the pop would overwrite the attributes to be
// restored. Fields of attr changed in between are undone by the pop as well.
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

// Set 3 and savedPointCount also hold the face of A while IntersectSolids runs, so saving during
// that walk would replace it.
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

// Without a set, only a header is added and count is its number of rows, so the point limit does
// not apply. With a set, points move from index 1 to the buffer's index 0.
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
    StampLastEntity();
    return 1;
}

// Relies on the new entity being the last one, so it must run before anything else is added. The
// record is read first so that the fields not set here keep their values.
void CTarvSolid::StampLastEntity()
{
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

// One-cell form of BreakUpMesh; newIndex stays -1 when that fails.
int CTarvSolid::ExplodeMeshAtCell(int cell, int32_t row, int32_t header, int16_t cellSolid,
                                  int32_t& newIndex)
{
    newIndex = -1;
    std::vector<int32_t> faces;
    if (!BreakUpMesh(header, {{row, cell}}, cellSolid, &faces))
        return 0;
    newIndex = faces.empty() ? -1 : faces.front();
    return 1;
}

// Sorting and removing duplicates keeps a cell listed twice from becoming two faces, and faces
// receives indices in row and cell order. The faces come first; if one fails, the rest is not
// rebuilt and the mesh stays unmarked.
int CTarvSolid::BreakUpMesh(int32_t header, std::vector<std::pair<int32_t, int>> cells,
                            int16_t cellSolid, std::vector<int32_t>* faces)
{
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    if (!CellsOfMesh(header, cells))
        return 0;
    return AddCellFaces(header, cells, cellSolid, faces) && KeepRestOfMesh(header, cells);
}

// A cell's row names the pair row and row + 1, so the last row cannot start one: header 10 with 3
// rows accepts rows 11 and 12. Too large a cell number is not caught here.
bool CTarvSolid::CellsOfMesh(int32_t header, const std::vector<std::pair<int32_t, int>>& cells)
{
    const int rows = doc->GetEntityPointCount(header);
    const int32_t lastRow = std::min<int32_t>(header + rows, doc->GetEntityCount() - 1);
    for (const auto& [row, cell] : cells)
        if (row <= header || row >= lastRow || cell < 0) {
            state = kSolidNoResult;
            return false;
        }
    return true;
}

// Takes the cells in the caller's order, which IntersectSolids uses to add faces as they were hit.
// Works in set 2, leaving the faces in sets 1 and 3 alone. Faces added before a failure remain in
// the store.
int CTarvSolid::AddCellFaces(int32_t header, const std::vector<std::pair<int32_t, int>>& cells,
                             int16_t cellSolid, std::vector<int32_t>* faces)
{
    if (!CellsOfMesh(header, cells))
        return 0;
    EntityRecord h;
    doc->GetEntity(header, h);
    CoordSet& s = set[2];
    for (const auto& [row, cell] : cells) {
        // The face keeps the mesh's colour and layer and its row's material, smoothing and
        // group.
        EntityRecord r;
        doc->GetEntity(row, r);
        PushNewEntityAttributes(h.color, h.layer, cellSolid, r.material, r.smooth, r.group);
        int n = 0;
        LoadMeshCell(s, n, row, cell);
        const int ok = n >= 3 && AddWorkEntity(31, &s, n);
        PopNewEntityAttributes();
        if (!ok) {
            state = kSolidNoResult;
            return 0;
        }
        if (faces != nullptr)
            faces->push_back(doc->GetEntityCount() - 1);
    }
    return 1;
}

// Example: header 10, rows 11 to 15 of 6 points, cell 2 of row 12 leaves. The pieces are rows 11
// to 12 whole, rows 12 to 13 with points 0 to 2, the same rows with points 3 to 5, and rows 13 to
// 15 whole.
int CTarvSolid::KeepRestOfMesh(int32_t header, std::vector<std::pair<int32_t, int>> cells)
{
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    if (!CellsOfMesh(header, cells))
        return 0;
    // With no cell leaving, the mesh stays as it is and is not marked.
    if (cells.empty())
        return 1;
    EntityRecord h;
    doc->GetEntity(header, h);
    const int rows = doc->GetEntityPointCount(header);
    const int32_t lastRow = std::min<int32_t>(header + rows, doc->GetEntityCount() - 1);
    // Every row is read once, however many of its cells leave the mesh.
    std::vector<std::vector<PointRecord>> points(size_t(lastRow - header));
    for (int32_t m = header + 1; m <= lastRow; ++m) {
        std::vector<PointRecord>& out = points[size_t(m - header - 1)];
        int c = 0;
        doc->GetEntityPointList(m, out, c);
        out.resize(size_t(std::max(c, 0)));
    }
    auto rowOf = [&](int32_t m) -> const std::vector<PointRecord>& {
        return points[size_t(m - header - 1)];
    };
    // Valid only between the push and the pop in addMesh, since it restores the saved attributes.
    auto fail = [&] {
        PopNewEntityAttributes();
        state = kSolidNoResult;
        return 0;
    };
    // A mesh of the rows first to last, of each its points from up to (not with) to; a strip
    // of one row pair only where both rows keep a cell of it. The pieces keep the mesh's
    // colour, layer and solid number, and their rows' material, smoothing and group.
    auto addMesh = [&](int32_t first, int32_t last, size_t from, size_t to, bool strip) {
        // A single row has no cells; this happens when the first row pair, or two pairs in
        // succession, lose cells.
        if (last <= first)
            return 1;
        // A cell needs two points in each row: when cell 0 leaves, the strip before it has from 0
        // and to 1, and is skipped.
        for (int32_t m = first; strip && m <= last; ++m)
            if (std::min(to, rowOf(m).size()) < from + 2)
                return 1;
        EntityRecord r;
        doc->GetEntity(first, r);
        PushNewEntityAttributes(h.color, h.layer, int16_t(h.solid), r.material, r.smooth, r.group);
        // The header goes in before its rows because a mesh's rows are found directly after it.
        if (!AddWorkEntity(32, nullptr, int(last - first + 1)))
            return fail();
        for (int32_t m = first; m <= last; ++m) {
            const std::vector<PointRecord>& pts = rowOf(m);
            // Clamping both ends cuts kAll down to the row's length and gives a row shorter than
            // from no points.
            const size_t a = std::min(from, pts.size()), b = std::min(to, pts.size());
            EntityRecord own;
            doc->GetEntity(m, own);
            attr.material = own.material, attr.smoothing = own.smooth, attr.group = own.group;
            // Rows are copied from the store as they are (a row holds up to 255 points).
            if (!doc->AddEntityWithPoints(33, pts.data() + a, int(b - a), ""))
                return fail();
            // These rows bypass AddWorkEntity and its 200-point limit, so they are stamped here.
            StampLastEntity();
        }
        PopNewEntityAttributes();
        return 1;
    };
    constexpr size_t kAll = 1u << 30;
    int32_t runStart = header + 1;
    // Needs the sorted order: cells of one row pair must be adjacent and ascending for the strips
    // between them to come out right.
    for (size_t c = 0; c < cells.size();) {
        const int32_t m = cells[c].first;
        if (!addMesh(runStart, m, 0, kAll, false))
            return 0;
        // The row pair in strips between its cells that leave.
        size_t from = 0;
        for (; c < cells.size() && cells[c].first == m; ++c) {
            if (!addMesh(m, m + 1, from, size_t(cells[c].second) + 1, true))
                return 0;
            from = size_t(cells[c].second) + 1;
        }
        if (!addMesh(m, m + 1, from, kAll, true))
            return 0;
        // Row m + 1 closes the strips and also opens the next run, so its points are copied into
        // both.
        runStart = m + 1;
    }
    if (!addMesh(runStart, lastRow, 0, kAll, false))
        return 0;
    // Marked last, so a failed addition leaves the original mesh unmarked.
    MarkForRemoval(header);
    return 1;
}
