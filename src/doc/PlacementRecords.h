// Document records of placements and picks: the placement frame and the snap pick list.
#pragma once

#include <array>
#include <cstdint>

#include "store/StoreTypes.h"

// What a placement's rubber band draws relative to the cursor: the group's box from the
// origin with its size, and the reference points relative to the box's minimum.
struct PlacementFrame {
    PointRecord origin{0.0, 0.0, 0.0, 1.0};
    PointRecord size{0.0, 0.0, 0.0, 1.0};
    int16_t count = 0;
    std::array<PointRecord, 3> points{};
};

// The (entity, segment) pairs a two-pick snap has picked so far.
struct SnapPickList {
    struct Entry {
        int32_t entity = -1;
        int16_t segment = 0;
    };
    int16_t count = 0;
    std::array<Entry, 4> entries{};

    bool Holds(int32_t entity, int segment) const
    {
        for (int i = 0; i < count && i < int(entries.size()); ++i)
            if (entries[i].entity == entity && entries[i].segment == segment)
                return true;
        return false;
    }
    bool HoldsEntity(int32_t entity) const
    {
        for (int i = 0; i < count && i < int(entries.size()); ++i)
            if (entries[i].entity == entity)
                return true;
        return false;
    }
    void Append(int32_t entity, int segment)
    {
        if (count < int16_t(entries.size()))
            entries[count++] = {entity, int16_t(segment)};
    }
    void Clear() { count = 0; }
};
