// Inserting an entity inside the store: later records and point runs move up.
#include <algorithm>
#include <vector>

#include "doc/CTarvDoc.h"
#include "store/EntityTypes.h"

// Opens a gap in the entity store and, for a type with points, in the point store, so that the
// point runs stay in the order of their entities. Arguments and room are checked first, then the
// points move, then the records; an after of -1 inserts at the front. The marked list is rebuilt
// at the end because it holds indices, which have changed.
int CTarvDoc::InsertEntityAfter(int32_t after, const EntityRecord& record,
                                const PointRecord* points, int n)
{
    if (after < -1 || after >= entityCount_ || n < 0 || n > kMaxEntityPoints ||
        (n > 0 && points == nullptr) || errorFlags_ != 0)
        return 0;
    const bool owns = EntityTypeHasPoints(record.type) != 0;
    // Where the new run goes (behind the run before it) and where the next run starts.
    int32_t p0 = 0;
    for (int32_t i = after; i >= 0; --i)
        if (Entity(i).firstPoint >= 0) {
            p0 = Entity(i).firstPoint + Entity(i).pointCount + 2;
            break;
        }
    int32_t pn = pointCount_;
    for (int32_t i = after + 1; i < entityCount_; ++i)
        if (Entity(i).firstPoint >= 0) {
            pn = Entity(i).firstPoint;
            break;
        }
    p0 = std::min(p0, pn);
    const int32_t need = owns ? n + 2 : 0;
    // A gap between the runs is used up first. With p0 16, pn 18 and 3 new points, 5 places are
    // needed, 2 are there, and the later runs move by 3.
    const int32_t shift = std::max<int32_t>(0, need - (pn - p0));
    // Room first, so that a full store changes nothing.
    if (entityCount_ >= entities_.Capacity() && !AddEntityPage())
        return 0;
    const int32_t oldPoints = pointCount_;
    if (shift > 0) {
        std::vector<PointRecord> tail(static_cast<size_t>(oldPoints - pn));
        GetPoints(pn, oldPoints - pn, tail.data());
        const std::vector<PointRecord> pad(static_cast<size_t>(shift));
        // Appending the padding makes the room and raises pointCount_; the saved tail is then
        // written over it.
        if (!AppendPoints(pad.data(), shift)) {
            pointCount_ = oldPoints;
            return 0;
        }
        if (!tail.empty())
            PutPoints(pn + shift, int32_t(tail.size()), tail.data());
    }
    // From the end downwards, so that no record is overwritten before it has been copied.
    for (int32_t i = entityCount_; i > after + 1; --i) {
        Entity(i) = Entity(i - 1);
        if (Entity(i).firstPoint >= 0)
            Entity(i).firstPoint += shift;
    }
    ++entityCount_;
    EntityRecord& slot = Entity(after + 1);
    slot = record;
    if (owns) {
        slot.pointCount = static_cast<uint8_t>(n);
        slot.firstPoint = p0;
        PutPoints(p0, n, points);
        StoreEntityBox(after + 1, 1);
    } else {
        slot.firstPoint = -1;
    }
    RebuildMarkedList();
    SetModifiedFlag();
    return 1;
}
