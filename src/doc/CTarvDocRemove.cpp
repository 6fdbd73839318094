// CTarvDoc: removing flagged entities in one compacting walk.
#include <algorithm>

#include "doc/CTarvDoc.h"
#include "store/EntityTypes.h"

// Takes out the entities whose state has all the bits of mask and closes the gaps in one walk,
// copying the kept ones down in order. Points move along: a run has two box records behind it, so
// pointCount + 2 are freed or moved at a time. The walk depends on runs lying in entity order.
// Text ids are gathered on the way and deleted together at the end.
void CTarvDoc::RemoveFlaggedEntities(uint8_t mask, int discard)
{
    (void)discard; // both callers' forms remove the entities for good
    // A mask of 0 would match every entity and empty the drawing.
    if (mask == 0)
        return;
    int32_t removed = 0;      // j: entities removed so far
    int32_t freedPoints = 0;  // s: point records freed so far
    std::vector<int32_t> texts;
    for (int32_t i = 0; i < entityCount_; ++i) {
        EntityRecord& record = Entity(i);
        bool ownsRun = EntityTypeHasPoints(record.type) && record.firstPoint >= 0;
        if ((record.state & mask) == mask) {
            if (ownsRun)
                freedPoints += record.pointCount + 2;
            if (EntityTypeHasText(record.type) && record.stringId != 0)
                texts.push_back(record.stringId);
            ++removed;
            continue;
        }
        if (removed == 0)
            continue;
        EntityRecord moved = record;
        moved.state &= static_cast<uint8_t>(~0xC0);
        if (ownsRun && freedPoints > 0) {
            points_.MoveDown(moved.firstPoint - freedPoints, moved.firstPoint,
                             moved.pointCount + 2);
            moved.firstPoint -= freedPoints;
        }
        Entity(i - removed) = moved;
    }
    entityCount_ -= removed;
    pointCount_ = std::max<int32_t>(0, pointCount_ - freedPoints);
    strings_.DeleteStrings(std::move(texts));
    SetModifiedFlag(true);
    UpdateLayerUsage();
}
