// CTarvDoc: the entity store (pages, adding, reading, single fields).
#include <algorithm>
#include <cstring>

#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "platform/ToolWindowPort.h"
#include "store/EntityTypes.h"

namespace {
// Keeps the drawing's entity records in a paged store, where an entity is known by its index and
// entityCount_ tells how many are in use. AddEntityRecord and AddEntityWithPoints append the
// points first and then hand the record to AddEntity, which raises the count last; if it refuses,
// they set pointCount_ back. The setters of single fields write straight through Entity() without
// checking the index, and they leave the marked list and the layer flags alone.
constexpr uint16_t kMeshHeader = 32;
constexpr uint16_t kPlane = 31;
} // namespace

// The cause of a failure stays in errorFlags_. PutEntity and AddEntity refuse to work while any
// flag is set, so one failed growth also stops later adds.
int CTarvDoc::AddEntityPage()
{
    switch (entities_.AddPage()) {
    case PageGrowth::Ok:
        return 1;
    case PageGrowth::Full:
        errorFlags_ |= kStoreErrorEntities;
        return 0;
    case PageGrowth::NoMemory:
        errorFlags_ |= kStoreErrorMemory;
        return 0;
    }
    return 0;
}

void CTarvDoc::SetEntityCount(int32_t count)
{
    // The count can only shrink: with 10 entities, 7 drops the last three, while 12 or -1 changes
    // nothing. Points, strings and the marked list are left to the caller.
    if (count >= 0 && count < entityCount_)
        entityCount_ = count;
}

void CTarvDoc::GetEntity(int32_t entity, EntityRecord& record) const { record = Entity(entity); }

// Overwrites or prepares a slot but never raises entityCount_, so a record put at or behind the
// count is not yet part of the drawing.
int CTarvDoc::PutEntity(int32_t entity, const EntityRecord& record)
{
    if (errorFlags_ != 0 || entity < 0)
        return 0;
    if (entity >= entities_.Capacity() && !AddEntityPage())
        return 0;
    if (entity >= entities_.Capacity())
        return 0; // more than one page beyond the store
    Entity(entity) = record;
    return 1;
}

// With boxFlag 1 the box is stored here for a record that has points; AddEntityWithPoints passes 0
// because it has appended the box points itself.
int CTarvDoc::AddEntity(const EntityRecord& record, std::string_view text, int boxFlag)
{
    if (errorFlags_ != 0)
        return 0;
    if (entityCount_ >= entities_.Capacity() && !AddEntityPage())
        return 0;
    int32_t index = entityCount_;
    EntityRecord& slot = Entity(index);
    slot = record;
    // The text is stored anew under a free id, so a copied record never shares the string of its
    // source. If no id is free or storing fails, the entity is still added, with stringId 0.
    slot.stringId = 0;
    if (EntityTypeHasText(record.type)) {
        int32_t id = strings_.FindFreeId();
        if (id != 0 && strings_.StoreString(text, id))
            slot.stringId = id;
    }
    slot.smoothGroupFirst = -1;
    slot.smoothGroupSize = 0;
    if (slot.firstPoint != -1 && boxFlag == 1 && !StoreEntityBox(index, 0)) {
        // Cutting back to the start of the run frees it only because the run is the last one in
        // the point store; a caller must append the points just before this call.
        if (record.firstPoint >= 0 && record.firstPoint <= pointCount_)
            pointCount_ = record.firstPoint;
        // The entity is not added, so its text must not stay behind without an owner.
        if (slot.stringId != 0)
            strings_.DeleteString(slot.stringId);
        return 0;
    }
    // Until here the slot lies behind the count, so the early returns need not clear it.
    ++entityCount_;
    const CMainFrame* frame = GetMainFrame();
    if (!frame || !frame->m_suppressLayerMarking) {
        unsigned flags = GetLayerFlags(record.layer);
        // The list is repainted only when the layer's first entity arrives, not for each one
        // added.
        if (!(flags & kLayerInUse)) {
            SetLayerFlags(record.layer, static_cast<uint8_t>(flags | kLayerInUse));
            GetToolWindowPort().RepaintLayerList(*this);
        }
    }
    return 1;
}

// keepFlags tells which smooth group fields survive AddEntity, which resets both: 1 keeps
// smoothGroupFirst, 2 keeps smoothGroupSize, 3 keeps both.
int CTarvDoc::AddEntityRecord(const EntityRecord& record, std::string_view text,
                              const PointRecord* points, int n, int keepFlags)
{
    if (n < 0 || n > kMaxEntityPoints)
        return 0;
    int32_t first = pointCount_;
    EntityRecord copy = record;
    copy.pointCount = static_cast<uint8_t>(n);
    bool ownsRun = EntityTypeHasPoints(record.type);
    if (ownsRun) {
        if (!AppendPoints(points, n))
            return 0;
        copy.firstPoint = first;
    } else {
        copy.firstPoint = -1;
    }
    if (!AddEntity(copy, text, 1)) {
        pointCount_ = first;
        return 0;
    }
    EntityRecord& added = Entity(entityCount_ - 1);
    if (keepFlags & 1)
        added.smoothGroupFirst = record.smoothGroupFirst;
    if (keepFlags & 2)
        added.smoothGroupSize = record.smoothGroupSize;
    return 1;
}

int CTarvDoc::AddEntityWithPoints(uint16_t type, const PointRecord* points, int n,
                                  std::string text)
{
    if (n < 0 || (type != kMeshHeader && n > 0 && points == nullptr))
        return 0;
    int32_t firstPoint = -1;
    int count = n;
    // A mesh header owns no points: its n is the number of entities that follow it, as
    // UnmarkEntities reads it, and firstPoint stays -1.
    if (type != kMeshHeader) {
        std::vector<PointRecord> list(points, points + n);
        // A plane is stored closed. Four corners whose last differs from the first become five
        // points; an outline that is closed already stays as it is. The limit is therefore tested
        // after this step.
        if (type == kPlane && n > 0) {
            const PointRecord& a = list.front();
            const PointRecord& b = list.back();
            if (a.x != b.x || a.y != b.y || a.z != b.z)
                list.push_back(a);
        }
        count = static_cast<int>(list.size());
        if (count > kMaxEntityPoints)
            return 0;
        firstPoint = pointCount_;
        if (!AppendPoints(list.data(), count))
            return 0;
        // The box points go directly behind the run and are not part of pointCount;
        // InsertEntityAfter relies on there being two of them.
        if (!AppendBoxPoints(type, list.data(), count)) {
            pointCount_ = firstPoint;
            return 0;
        }
    } else if (count > kMaxEntityPoints) {
        return 0;
    }
    const NewEntitySettings settings = GetTarvApp().GetNewEntitySettings();
    EntityRecord record;
    record.color = settings.color;
    record.lineWidth = settings.lineWidth;
    record.attribute2 = settings.attribute2;
    record.smooth = settings.smooth != 0 ? 1 : 0;
    record.firstPoint = firstPoint;
    record.type = type;
    record.pointCount = static_cast<uint8_t>(count);
    record.layer = currentLayer_;
    record.material = currentMaterial_;
    record.undoAge = 0;
    record.redoMark = 0;
    if (AddEntity(record, text, 0))
        return 1;
    // AddEntity takes points back only when storing the box fails, which boxFlag 0 rules out, so
    // the run and its box are dropped here.
    if (type != kMeshHeader)
        pointCount_ = firstPoint;
    return 0;
}

void CTarvDoc::GetEntityWithPoints(int32_t entity, EntityRecord& record,
                                   std::vector<PointRecord>& points, char* text,
                                   int* textLength) const
{
    record = Entity(entity);
    if (record.firstPoint == -1) {
        points.clear();
        return;
    }
    // Sized by pointCount, so the box points behind the run are not handed out.
    points.assign(record.pointCount, PointRecord());
    GetPoints(record.firstPoint, record.pointCount, points.data());
    if (textLength == nullptr || text == nullptr)
        return;
    // On entry *textLength is the room in text, on return the result of GetString, or 0 for a type
    // without text.
    text[0] = '\0';
    if (!EntityTypeHasText(record.type) || *textLength <= 0) {
        *textLength = 0;
        return;
    }
    *textLength = strings_.GetString(text, record.stringId, *textLength);
}

int CTarvDoc::SetEntityColor(int32_t entity, uint32_t color)
{
    Entity(entity).color = color;
    return 1;
}

int CTarvDoc::SetEntityGroup(int32_t entity, uint16_t group)
{
    Entity(entity).group = group;
    return 1;
}

int CTarvDoc::SetEntitySolid(int32_t entity, uint16_t solid)
{
    Entity(entity).solid = solid;
    return 1;
}

// Only the number changes; the run is neither moved nor resized. InsertEntityAfter derives the end
// of the run from it.
int CTarvDoc::SetEntityPointCount(int32_t entity, int count)
{
    if (count < 0 || count > kMaxEntityPoints)
        return 0;
    Entity(entity).pointCount = static_cast<uint8_t>(count);
    return 1;
}

// Replaces all state bits. When bit 1 changes, the caller must also bring the marked list up to
// date.
int CTarvDoc::SetEntityFlags(int32_t entity, uint8_t state)
{
    Entity(entity).state = state;
    return 1;
}

// The layer's in-use flag is not touched; UpdateLayerUsage works it out again.
int CTarvDoc::SetEntityLayer(int32_t entity, uint8_t layer)
{
    Entity(entity).layer = layer;
    return 1;
}

int CTarvDoc::SetEntitySmooth(int32_t entity, uint8_t smooth)
{
    Entity(entity).smooth = smooth;
    return 1;
}

int CTarvDoc::SetEntityUndoLevel(int32_t entity, int16_t age)
{
    Entity(entity).undoAge = age;
    return 1;
}

void CTarvDoc::AgeEntityUndoLevels(int32_t count)
{
    entities_.ForEach(0, std::min(count, entityCount_), [](EntityRecord& e) {
        // An age of -1 is left out of the ageing and stays -1; other ages go up by one, such as 0
        // to 1.
        if (e.undoAge != -1)
            ++e.undoAge;
    });
}

int CTarvDoc::SetEntityRedoMark(int32_t entity, uint8_t mark)
{
    Entity(entity).redoMark = mark;
    return 1;
}

int CTarvDoc::GetEntityText(int32_t entity, char* buffer) const
{
    return strings_.GetString(buffer, Entity(entity).stringId, 0);
}

void CTarvDoc::SetMarkedSmooth(int on)
{
    for (int32_t i = 0; i < entityCount_; ++i) {
        EntityRecord& record = Entity(i);
        if (record.state & 1)
            record.smooth = on ? 1 : 0;
    }
}
