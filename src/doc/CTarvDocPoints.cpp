// CTarvDoc: the point store, entity runs, mesh cells, boxes and the drawing's extents.
#include <algorithm>
#include <cmath>
#include <vector>

#include "display/Conics.h"
#include "display/Tessellation.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "store/EntityTypes.h"

namespace {
// Stores and reads the drawing's points and works out boxes and extents from them. An entity owns
// a run of pointCount records from firstPoint, followed by two more that hold the corners of its
// box. Writes pass through EnsurePointRoom and are refused while errorFlags_ is set. Stored boxes
// come from WorkOutBox, which expands curves first. The drawing's box is gathered from those
// stored corners, while the view and world extents go back to the points through ExtentPoints.
constexpr uint16_t kMeshHeader = 32;

// The comparison is exact, and w takes no part in it.
bool SameXYZ(const PointRecord& a, const PointRecord& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// An empty box that any point widens.
constexpr PointRecord kBoxLow = {1e30, 1e30, 1e30, 0.0};
constexpr PointRecord kBoxHigh = {-1e30, -1e30, -1e30, 0.0};

void GrowBox(const PointRecord& p, PointRecord& lo, PointRecord& hi)
{
    // std::max and std::min keep the box when a coordinate is not a number.
    hi.x = std::max(hi.x, p.x);
    lo.x = std::min(lo.x, p.x);
    hi.y = std::max(hi.y, p.y);
    lo.y = std::min(lo.y, p.y);
    hi.z = std::max(hi.z, p.z);
    lo.z = std::min(lo.z, p.z);
}
} // namespace

// Can only lower the count: a larger or negative value is ignored, and growth comes from
// AppendPoints.
void CTarvDoc::SetPointCount(int32_t count)
{
    if (count >= 0 && count < pointCount_)
        pointCount_ = count;
}

// Adds pages until a write that ends at end fits (end reaching the capacity adds one).
int CTarvDoc::EnsurePointRoom(int32_t end)
{
    // With a capacity of 100, a write ending at 99 fits as it is, and one ending at 100 adds a
    // page first.
    while (end >= points_.Capacity()) {
        switch (points_.AddPage()) {
        case PageGrowth::Ok:
            break;
        case PageGrowth::Full:
            // The bit stays set after this call, and PutPoints and AppendPoints refuse to work
            // while errorFlags_ is not zero.
            errorFlags_ |= kStoreErrorPoints;
            return 0;
        case PageGrowth::NoMemory:
            errorFlags_ |= kStoreErrorMemory;
            return 0;
        }
    }
    return 1;
}

void CTarvDoc::GetPoints(int32_t first, int32_t n, PointRecord* out) const
{
    if (first < 0 || n <= 0)
        return;
    // A range that runs past the capacity is cut short, and the records of out beyond the cut keep
    // what the caller had in them.
    int32_t available = std::max<int32_t>(0, points_.Capacity() - first);
    points_.Read(first, std::min(n, available), out);
}

// Overwrites in place and leaves pointCount_ alone, so records written past the current end do not
// count as used.
int CTarvDoc::PutPoints(int32_t index, int32_t n, const PointRecord* points)
{
    if (errorFlags_ != 0 || index < 0 || n < 0)
        return 0;
    if (!EnsurePointRoom(index + n))
        return 0;
    points_.Write(index, n, points);
    return 1;
}

int CTarvDoc::AppendPoints(const PointRecord* points, int32_t n)
{
    if (errorFlags_ != 0 || n < 0)
        return 0;
    if (!EnsurePointRoom(pointCount_ + n))
        return 0;
    // The count moves only after room was found and the records are written, so a refused append
    // leaves the end of the store where it was.
    points_.Write(pointCount_, n, points);
    pointCount_ += n;
    return 1;
}

int CTarvDoc::AppendPoint(PointRecord point) { return AppendPoints(&point, 1); }

int CTarvDoc::AppendPointsXYZ(const double* x, const double* y, const double* z, int32_t n)
{
    if (n < 0)
        return 0;
    std::vector<PointRecord> list(n);
    for (int32_t i = 0; i < n; ++i)
        list[i] = {x[i], y[i], z[i], 1.0};
    return AppendPoints(list.data(), n);
}

int CTarvDoc::AppendPointsXYZFloat(const float* x, const float* y, const float* z, int32_t n)
{
    if (n < 0)
        return 0;
    std::vector<PointRecord> list(n);
    for (int32_t i = 0; i < n; ++i)
        list[i] = {double(x[i]), double(y[i]), double(z[i]), 1.0};
    return AppendPoints(list.data(), n);
}

// Gives the entity's own points without the two box corners behind them. An entity without a run
// yields an empty list and 0.
int CTarvDoc::GetEntityPointList(int32_t entity, std::vector<PointRecord>& out, int& count) const
{
    const EntityRecord& record = Entity(entity);
    if (record.firstPoint == -1) {
        out.clear();
        count = 0;
        return 0;
    }
    out.assign(record.pointCount, PointRecord());
    GetPoints(record.firstPoint, record.pointCount, out.data());
    count = record.pointCount;
    return count;
}

void CTarvDoc::GetEntityPoint(int32_t entity, int k, PointRecord& out) const
{
    const EntityRecord& record = Entity(entity);
    if (record.firstPoint == -1 || k < 0 || k >= record.pointCount)
        return;
    GetPoints(record.firstPoint + k, 1, &out);
}

int CTarvDoc::GetEntityPoints(int32_t entity, int k, int n, PointRecord* out) const
{
    const EntityRecord& record = Entity(entity);
    // The sum is formed in 64 bits so that a large k cannot wrap. The range is checked against the
    // whole store, not against pointCount, and is read in full or not at all, unlike in GetPoints.
    int64_t first = int64_t(record.firstPoint) + k;
    if (record.firstPoint < 0 || first < 0 || n <= 0 || first + n > points_.Capacity())
        return 0;
    points_.Read(static_cast<int32_t>(first), n, out);
    return n;
}

// Collects the k-th point of each row of a mesh. The header's pointCount is the number of rows,
// and they follow it directly in the entity list. A row without points still adds a default
// record, so places in the list match the rows.
void CTarvDoc::GetMeshColumnPoints(int32_t header, int k, std::vector<PointRecord>& out,
                                   int& count) const
{
    out.clear();
    int members = Entity(header).pointCount;
    for (int i = 1; i <= members && header + i < entityCount_; ++i) {
        const EntityRecord& member = Entity(header + i);
        PointRecord point;
        if (member.firstPoint >= 0 && k >= 0)
            GetPoints(member.firstPoint + k, 1, &point);
        out.push_back(point);
    }
    count = static_cast<int>(out.size());
}

void CTarvDoc::GetMeshCell(PointRecord out[5], int& n, int32_t row, int k) const
{
    n = 0;
    if (row < 0 || row + 1 >= entityCount_ || k < 0)
        return;
    const EntityRecord& a = Entity(row);
    const EntityRecord& b = Entity(row + 1);
    if (a.firstPoint < 0 || b.firstPoint < 0)
        return;
    PointRecord corners[4];
    // The corners go round the cell: k and k + 1 on this row, then k + 1 and k on the next. Taken
    // in another order, the outline would cross itself.
    GetPoints(a.firstPoint + k, 1, &corners[0]);
    GetPoints(a.firstPoint + k + 1, 1, &corners[1]);
    GetPoints(b.firstPoint + k + 1, 1, &corners[2]);
    GetPoints(b.firstPoint + k, 1, &corners[3]);
    for (const PointRecord& corner : corners) {
        if (n > 0 && SameXYZ(corner, out[n - 1]))
            continue;
        out[n++] = corner;
    }
    // The outline closes on its first corner. Four distinct corners give n = 5, the size of out,
    // and a cell whose first two corners coincide gives n = 4.
    out[n++] = out[0];
}

// The curve types are boxed by their tessellated points, not by their defining points.
void CTarvDoc::ExpandCurve(uint16_t type, std::vector<PointRecord>& list, CTarvView* view) const
{
    switch (type) {
    case 16:
        TessellateArc(list, kArcStepsPerHalfTurn, view);
        break;
    case 4:
        TessellateCurve(list, nullptr);
        break;
    case 11:
        TessellateBezier(view, list);
        break;
    case 12:
        TessellateBCurve(view, list);
        break;
    default:
        break;
    }
}

void CTarvDoc::WorkOutBox(uint16_t type, std::vector<PointRecord>& list, PointRecord& min,
                          PointRecord& max) const
{
    // Curve types change the list in place, so it must be a copy the caller can spare. An empty
    // list leaves the box inverted, with min at 1e30 and max at -1e30.
    ExpandCurve(type, list, GetActiveView());
    min = kBoxLow;
    max = kBoxHigh;
    for (const PointRecord& p : list)
        GrowBox(p, min, max);
}

int CTarvDoc::StoreEntityBox(int32_t entity, int overwrite)
{
    const EntityRecord record = Entity(entity);
    if (record.firstPoint < 0)
        return 0;
    std::vector<PointRecord> list(record.pointCount);
    GetPoints(record.firstPoint, record.pointCount, list.data());
    PointRecord box[2];
    WorkOutBox(record.type, list, box[0], box[1]);
    if (overwrite) {
        // Overwriting puts the corners right behind the run. The other branch adds them at the end
        // of the store, so it suits only an entity whose run is the last one there.
        PutPoints(record.firstPoint + record.pointCount, 2, box);
        return 1;
    }
    return AppendPoint(box[0]) && AppendPoint(box[1]) ? 1 : 0;
}

// Boxes points that need not belong to a stored entity yet. Called right after their run is
// appended, it leaves the corners where readers look for them, at firstPoint + pointCount.
int CTarvDoc::AppendBoxPoints(uint16_t type, const PointRecord* points, int n)
{
    std::vector<PointRecord> list(points, points + std::max(n, 0));
    PointRecord box[2];
    WorkOutBox(type, list, box[0], box[1]);
    return AppendPoint(box[0]) && AppendPoint(box[1]) ? 1 : 0;
}

bool CTarvDoc::HasFiniteBox(uint16_t type, const double* x, const double* y, const double* z,
                            int n) const
{
    std::vector<PointRecord> list(std::size_t(std::max(n, 0)));
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i] = {x[i], y[i], z[i], 1.0};
    PointRecord box[2];
    WorkOutBox(type, list, box[0], box[1]);
    // An infinite coordinate among the expanded points reaches one of the corners and makes the
    // answer false.
    for (const PointRecord& p : box)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
    return true;
}

int CTarvDoc::GetEntityBox(int32_t entity, PointRecord& min, PointRecord& max) const
{
    const EntityRecord& record = Entity(entity);
    if (record.type == kMeshHeader || record.firstPoint < 0)
        return 0;
    if (workplaneOn_) {
        // A box aligned with the working plane, from the defining points.
        PointRecord lo = kBoxLow;
        PointRecord hi = kBoxHigh;
        std::vector<PointRecord> list(record.pointCount);
        GetPoints(record.firstPoint, record.pointCount, list.data());
        // Each point is taken by value because WorldToWorkplane changes its argument.
        for (PointRecord p : list) {
            WorldToWorkplane(p, workplane_);
            GrowBox(p, lo, hi);
        }
        // The results are opposite corners of a box that follows the plane's axes, so with a
        // turned plane min may exceed max on a world axis.
        WorkplaneToWorld(lo, workplane_);
        WorkplaneToWorld(hi, workplane_);
        min = lo;
        max = hi;
        return 1;
    }
    PointRecord box[2];
    // These two records are the corners that StoreEntityBox or AppendBoxPoints put behind the run.
    GetPoints(record.firstPoint + record.pointCount, 2, box);
    min = box[0];
    max = box[1];
    return 1;
}

void CTarvDoc::GetDrawingBox(PointRecord box[2], int markedOnly) const
{
    if (entityCount_ == 0) {
        box[0] = {0.0, 0.0, 0.0, box[0].w};
        box[1] = {0.01, 0.01, 0.01, box[1].w};
        return;
    }
    bool onlyMarked = markedOnly != 0 || IsCopyingSelection();
    bool first = true;
    for (int32_t i = 0; i < entityCount_; ++i) {
        const EntityRecord& record = Entity(i);
        if (record.type == kMeshHeader || record.firstPoint < 0)
            continue;
        if (onlyMarked && !(record.state & 1))
            continue;
        if (!(GetLayerFlags(record.layer) & kLayerVisible))
            continue;
        PointRecord corners[2];
        GetPoints(record.firstPoint + record.pointCount, 2, corners);
        // The first entity that passes the tests sets the box outright, so the caller's values
        // count only when none passes.
        if (first) {
            box[0] = corners[0];
            box[1] = corners[1];
            first = false;
            continue;
        }
        box[0].x = std::min(box[0].x, corners[0].x);
        box[0].y = std::min(box[0].y, corners[0].y);
        box[0].z = std::min(box[0].z, corners[0].z);
        box[1].x = std::max(box[1].x, corners[1].x);
        box[1].y = std::max(box[1].y, corners[1].y);
        box[1].z = std::max(box[1].z, corners[1].z);
    }
    // A flat drawing gets a thickness of 0.01 on its flat axis: z from 0 to 0 becomes 0 to 0.01.
    if (box[1].x == box[0].x) box[1].x += 0.01;
    if (box[1].y == box[0].y) box[1].y += 0.01;
    if (box[1].z == box[0].z) box[1].z += 0.01;
}

bool CTarvDoc::ExtentPoints(int32_t i, const CTarvView& view, bool onlyMarked, bool byWholeState,
                            std::vector<PointRecord>& list) const
{
    const EntityRecord& record = Entity(i);
    if (record.type == kMeshHeader || record.firstPoint < 0 || record.pointCount <= 0)
        return false;
    if (!(GetLayerFlags(record.layer) & kLayerVisible))
        return false;
    // The whole-state test wants exactly 1, while the bit test also takes entities with other bits
    // set: a state of 9 passes the second only.
    if (onlyMarked && (byWholeState ? record.state != 1 : !(record.state & 1)))
        return false;
    list.resize(std::size_t(record.pointCount));
    GetPoints(record.firstPoint, record.pointCount, list.data());
    ExpandCurve(record.type, list, const_cast<CTarvView*>(&view));
    return true;
}

void PadViewExtents(PointRecord& min, PointRecord& max)
{
    // Flat axes are widened before the margin is added: x from 5 to 5 becomes 5 to 6 and then 3 to
    // 8. The z axis gets no margin.
    if (max.x == min.x) max.x += 1.0;
    if (max.y == min.y) max.y += 1.0;
    if (max.z == min.z) max.z += 1.0;
    min.x -= 2.0;
    min.y -= 2.0;
    max.x += 2.0;
    max.y += 2.0;
}

void CTarvDoc::ViewExtents(const CTarvView& view, PointRecord& min, PointRecord& max,
                           bool byWholeState, int markedOnly) const
{
    if (entityCount_ == 0) {
        min = {0.0, 0.0, 0.0, 0.0};
        max = {0.01, 0.01, 0.01, 0.0};
        return;
    }
    const bool onlyMarked = markedOnly != 0 || IsCopyingSelection();
    bool first = true;
    // One pass over the points, the buffer kept from entity to entity.
    std::vector<PointRecord> list;
    double lo[3] = {0.0, 0.0, 0.0}, hi[3] = {0.0, 0.0, 0.0};
    for (int32_t i = 0; i < entityCount_; ++i) {
        if (!ExtentPoints(i, view, onlyMarked, byWholeState, list))
            continue;
        for (const PointRecord& p : list) {
            double v[3];
            view.WorldToView(p, v);
            if (first) {
                for (int k = 0; k < 3; ++k)
                    lo[k] = hi[k] = v[k];
                first = false;
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], v[k]);
                hi[k] = std::max(hi[k], v[k]);
            }
        }
    }
    // When no entity passed, min and max keep the caller's values and are still padded below.
    if (!first) {
        min = {lo[0], lo[1], lo[2], 0.0};
        max = {hi[0], hi[1], hi[2], 0.0};
    }
    PadViewExtents(min, max);
}

bool CTarvDoc::GetWorldExtents(const CTarvView& view, PointRecord& min, PointRecord& max,
                               int markedOnly) const
{
    const bool onlyMarked = markedOnly != 0 || IsCopyingSelection();
    bool any = false;
    std::vector<PointRecord> list;
    for (int32_t i = 0; i < entityCount_; ++i) {
        if (!ExtentPoints(i, view, onlyMarked, false, list))
            continue;
        // The box is emptied only once an entity has passed the tests, so when none does the
        // caller's min and max stay untouched.
        if (!any) {
            min = kBoxLow;
            max = kBoxHigh;
            any = !list.empty();
        }
        for (const PointRecord& p : list)
            GrowBox(p, min, max);
    }
    return any;
}

void CTarvDoc::GetViewExtents3D(const CTarvView& view, PointRecord& min, PointRecord& max,
                                int markedOnly) const
{
    // This asks for the whole-state test, so a marked entity with other state bits set is left out
    // when only marked ones count, unlike in GetViewExtents.
    ViewExtents(view, min, max, true, markedOnly);
}

void CTarvDoc::GetViewExtents(const CTarvView& view, double rect[4], int markedOnly) const
{
    // The incoming rectangle is the seed, because ViewExtents pads and returns it when the drawing
    // has entities but none of them counts.
    PointRecord min = {rect[0], rect[1], 0.0, 0.0};
    PointRecord max = {rect[2], rect[3], 0.0, 0.0};
    ViewExtents(view, min, max, false, markedOnly);
    rect[0] = min.x;
    rect[1] = min.y;
    rect[2] = max.x;
    rect[3] = max.y;
}
