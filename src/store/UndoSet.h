// One set of undo or redo copies: entity and point pages and a string table of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "store/PagedArray.h"
#include "store/StoreTypes.h"
#include "store/StringTable.h"

// What a number of copies needs of a store.
struct CopyNeeds {
    int64_t entities = 0;
    int64_t points = 0;
    int64_t texts = 0;
    int64_t textBytes = 0;
};

struct UndoSet {
    explicit UndoSet(const StorePageSizes& sizes)
        : entities(sizes.entityPage, kMaxEntityPages), points(sizes.pointPage, kMaxPointPages)
    {
    }

    // The set's own error word: a full set never stops the drawing itself.
    StoreErrorFlags errors = 0;
    PagedArray<EntityRecord> entities;
    int32_t entityCount = 0;
    PagedArray<PointRecord> points;
    int32_t pointCount = 0;
    StringTable strings{errors};
    // The exact age each copy's entity had before it was saved (the record's 8-bit redo mark
    // holds it too, but cannot hold ages above 254).
    std::vector<int16_t> priorAges;
};
