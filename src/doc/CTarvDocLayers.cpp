// CTarvDoc: layers, the marked list and the group and solid numbers.
#include <cstring>

#include "commands/Feedback.h"
#include "doc/CTarvDoc.h"
#include "platform/ToolWindowPort.h"

namespace {
// Looks after layer flags and names, the marked entities and the group and solid numbers. Bit 1 of
// an entity's state is the mark; marked_.count is the number of marks, while marked_.entries holds
// at most kMarkedListRoom indices. Code that needs every marked entity must therefore scan the
// store when the count exceeds that room. A rebuild leaves mesh rows out, as they follow their
// header. Group and solid numbers come from two bitmaps that share the same renumbering code.
constexpr uint16_t kMeshHeader = 32;
constexpr uint16_t kMeshRow = 33;
} // namespace

// ---- layers ----

unsigned CTarvDoc::GetLayerFlags(int layer) const
{
    if (layer < 0 || layer >= LayerTable::kLayers)
        return 0;
    return layers_.flags[layer];
}

void CTarvDoc::SetLayerFlags(int layer, uint8_t flags)
{
    if (layer >= 0 && layer < LayerTable::kLayers)
        layers_.flags[layer] = flags;
}

void CTarvDoc::UpdateLayerUsage()
{
    // Only the in-use bit is worked out afresh, since AddEntity sets it but never clears it; the
    // other layer flags survive.
    for (uint8_t& flags : layers_.flags)
        flags &= static_cast<uint8_t>(~kLayerInUse);
    for (int32_t i = 0; i < entityCount_; ++i)
        layers_.flags[Entity(i).layer] |= kLayerInUse;
    GetToolWindowPort().SelectLayerEntry(*this, currentLayer_);
}

const char* CTarvDoc::GetLayerName(int layer) const
{
    if (layer < 0 || layer >= LayerTable::kLayers)
        return "";
    return layers_.names[layer];
}

void CTarvDoc::SetLayerName(int layer, const char* name)
{
    if (layer < 0 || layer >= LayerTable::kLayers)
        return;
    // One byte is kept for the closing zero. The field is cleared before the copy, so name must
    // not be the pointer GetLayerName gave for this layer.
    size_t length = name != nullptr ? strnlen(name, LayerTable::kNameField - 1) : 0;
    std::memset(layers_.names[layer], 0, LayerTable::kNameField);
    if (length > 0)
        std::memcpy(layers_.names[layer], name, length);
}

// ---- marked list ----

void CTarvDoc::UpdateMarkedList(int32_t entity, int mark)
{
    int listedAt = -1;
    for (int i = 0; i < marked_.listed; ++i) {
        if (marked_.entries[i] == entity) {
            listedAt = i;
            break;
        }
    }
    if (mark & 1) {
        if (listedAt >= 0)
            return;
        // The count rises even when the list is full. An entity that found no place there would be
        // counted again by a second call, so call this only when its mark really changes.
        ++marked_.count;
        if (marked_.count <= kMarkedListRoom && marked_.listed < kMarkedListRoom)
            marked_.entries[marked_.listed++] = entity;
        return;
    }
    if (listedAt >= 0) {
        for (int i = listedAt; i + 1 < marked_.listed; ++i)
            marked_.entries[i] = marked_.entries[i + 1];
        --marked_.listed;
    }
    // A marked entity that was never listed only lowers the count.
    if (marked_.count > 0)
        --marked_.count;
    // Refills the place that became free. Were the room 3 with 4 marked, unmarking a listed one
    // leaves 3 marked but 2 listed, and the scan lists all three. It reads the state bits, so the
    // caller must clear the entity's mark before this call.
    if (listedAt >= 0 && marked_.count >= kMarkedListRoom) {
        marked_.listed = 0;
        for (int32_t i = 0; i < entityCount_ && marked_.listed < kMarkedListRoom; ++i) {
            const EntityRecord& record = Entity(i);
            if ((record.state & 1) && record.type != kMeshRow)
                marked_.entries[marked_.listed++] = i;
        }
    }
}

// Needed whenever indices shift or state bits are written directly, as the list is not derived
// from the store on its own.
void CTarvDoc::RebuildMarkedList()
{
    marked_.count = 0;
    marked_.listed = 0;
    for (int32_t i = 0; i < entityCount_; ++i) {
        const EntityRecord& record = Entity(i);
        if (!(record.state & 1) || record.type == kMeshRow)
            continue;
        ++marked_.count;
        if (marked_.listed < kMarkedListRoom)
            marked_.entries[marked_.listed++] = i;
    }
}

int CTarvDoc::GetFirstMarkedEntity(int32_t& entity) const
{
    // The result tells whether anything is marked, the entity whether one is listed: a return of 1
    // can come with -1.
    if (marked_.count <= 0 || marked_.listed <= 0) {
        entity = -1;
        return marked_.count > 0 ? 1 : 0;
    }
    entity = marked_.entries[0];
    return 1;
}

void CTarvDoc::UnmarkEntities(uint8_t bits)
{
    // Bits without the mark are cleared by themselves and the marked list stays valid: a value of
    // 4 turns state 5 into 1. Zero, or a value containing bit 1, removes all marks below.
    if (bits != 0 && !(bits & 1)) {
        for (int32_t i = 0; i < entityCount_; ++i)
            Entity(i).state &= static_cast<uint8_t>(~bits);
        return;
    }
    // Up to this count the list can hold every marked entity, which saves a pass over the whole
    // store.
    if (marked_.count <= kMarkedListRoom) {
        for (int n = 0; n < marked_.listed; ++n) {
            int32_t entity = marked_.entries[n];
            if (entity < 0 || entity >= entityCount_)
                continue;
            EntityRecord& record = Entity(entity);
            record.state = 2;
            if (record.type == kMeshHeader) {
                // The rows lie directly behind their header and are not listed, so they are reset
                // along with it.
                for (int m = 1; m <= record.pointCount && entity + m < entityCount_; ++m)
                    Entity(entity + m).state = 2;
            }
            DrawOrEraseEntity(*this, entity, 0, 1, 0);
        }
    } else {
        for (int32_t i = 0; i < entityCount_; ++i) {
            EntityRecord& record = Entity(i);
            if (!(record.state & 1))
                continue;
            record.state = 2;
            DrawOrEraseEntity(*this, i, 0, 1, 0);
        }
    }
    marked_.count = 0;
    marked_.listed = 0;
}

// The marked list is not emptied here; RebuildMarkedList brings it in line.
void CTarvDoc::ResetAllEntityFlags()
{
    for (int32_t i = 0; i < entityCount_; ++i)
        Entity(i).state = 2;
}

// ---- group and solid numbers ----

void CTarvDoc::FreeGroupId(int id, int clear)
{
    if (id <= 0 || id > kIdCapacity)
        return;
    // Without clearing, entities could keep a number that is given out again and so fall into a
    // foreign group.
    if (clear) {
        for (int32_t i = 0; i < entityCount_; ++i) {
            if (Entity(i).group == id)
                Entity(i).group = 0;
        }
    }
    groupIds_.Free(id);
}

void CTarvDoc::FreeSolidId(int id, int clear)
{
    if (id <= 0 || id > kIdCapacity)
        return;
    if (clear) {
        for (int32_t i = 0; i < entityCount_; ++i) {
            if (Entity(i).solid == id)
                Entity(i).solid = 0;
        }
    }
    solidIds_.Free(id);
    solidIds_.UpdateInUse();
}

// Each old number gets one fresh number; an entity renumbered already is never matched again,
// so two old groups never merge into one.
void CTarvDoc::RenumberIds(int32_t first, int32_t end, bool solids)
{
    first = std::max<int32_t>(first, 0);
    end = std::min(end, entityCount_);
    if (first >= end)
        return;
    IdBitmap& ids = solids ? solidIds_ : groupIds_;
    auto field = [&](int32_t i) -> uint16_t& {
        return solids ? Entity(i).solid : Entity(i).group;
    };
    std::vector<uint8_t> done(static_cast<size_t>(end - first), 0);
    for (int32_t i = first; i < end; ++i) {
        if (done[i - first])
            continue;
        // Only the low 14 bits identify the number, so 0x4005 and 5 count as the same one. Writing
        // the fresh number drops the upper bits.
        uint16_t old = field(i) & 0x3FFF;
        if (old == 0)
            continue;
        int fresh = ids.NewId();
        // Taken at once, so that the next NewId does not return the same number.
        ids.Use(fresh);
        for (int32_t j = i; j < end; ++j) {
            // If old 5 becomes 7 while a later entity still holds an old 7, done keeps the two
            // apart when that 7 has its turn.
            if (!done[j - first] && (field(j) & 0x3FFF) == old) {
                field(j) = static_cast<uint16_t>(fresh);
                done[j - first] = 1;
            }
        }
    }
}

void CTarvDoc::RenumberGroups(int32_t first, int32_t end) { RenumberIds(first, end, false); }

void CTarvDoc::RenumberSolids(int32_t first, int32_t end) { RenumberIds(first, end, true); }

// Unlike RenumberIds, last is included and all 16 bits are compared. The state field serves as the
// done mark, so marks and other state bits in the range are lost and end up as 0.
void CTarvDoc::ReassignIds(int32_t first, int32_t last, bool solids)
{
    first = std::max<int32_t>(first, 0);
    last = std::min(last, entityCount_ - 1);
    if (first > last)
        return;
    for (int32_t i = first; i <= last; ++i)
        Entity(i).state = 0;
    IdBitmap& ids = solids ? solidIds_ : groupIds_;
    auto field = [&](int32_t i) -> uint16_t& {
        return solids ? Entity(i).solid : Entity(i).group;
    };
    for (int32_t i = first; i <= last; ++i) {
        if (Entity(i).state == 1)
            continue;
        uint16_t old = field(i);
        if (old == 0)
            continue;
        int fresh = ids.NewId();
        ids.Use(fresh);
        for (int32_t j = i; j <= last; ++j) {
            if (Entity(j).state != 1 && field(j) == old) {
                field(j) = static_cast<uint16_t>(fresh);
                Entity(j).state = 1;
            }
        }
    }
    for (int32_t i = first; i <= last; ++i)
        Entity(i).state = 0;
}

void CTarvDoc::ReassignGroupIds(int32_t first, int32_t last) { ReassignIds(first, last, false); }

void CTarvDoc::ReassignSolidIds(int32_t first, int32_t last) { ReassignIds(first, last, true); }
