// The string table: texts by id in a heap of length-prefixed strings.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "store/StoreTypes.h"

class StringTable {
public:
    static constexpr int32_t kInitialIds = 1024;
    static constexpr int64_t kInitialHeap = 20480;

    // The table reports exhausted resources into the error word it is given.
    explicit StringTable(StoreErrorFlags& errors);

    int32_t IndexCapacity() const { return indexCapacity_; }
    int64_t HeapCapacity() const { return heapCapacity_; }
    uint32_t FillMark() const { return fillMark_; }
    uint32_t EntryOf(int32_t id) const;

    // Lowest free id (growing the index when none is free); 0 when no id can be had.
    int32_t FindFreeId();
    int StoreString(std::string_view text, int32_t id);
    int32_t AddString(std::string_view text);
    // Copies the text terminated (cut to max when max > 0); 0 and the buffer untouched for an
    // id the table does not hold.
    int GetString(char* buffer, int32_t id, int max) const;
    // The characters without terminator; 0 when the id holds nothing.
    int GetStringRaw(int32_t id, char* buffer) const;
    // The text of an id, or an empty view for an id the table does not hold.
    std::string_view Text(int32_t id) const;
    bool Holds(int32_t id) const { return EntryOf(id) != 0; }
    int DeleteString(int32_t id);
    // Deletes many strings with one heap move and one index pass; the same end state as
    // deleting them one by one.
    void DeleteStrings(std::vector<int32_t> ids);
    // Empties every slot and sets the fill mark to 0.
    void Clear();
    // Cleared and shrunk back to the sizes of a new drawing.
    void Reset();
    // As a newly made table: cleared, shrunk, and the fill mark at 1 again.
    void ResetToNew();
    // Lowest id a scan for a free id must start from (all ids below it are taken).
    int32_t FreeCursor() const { return freeCursor_; }

    // Heap primitives.
    int ReadHeapString(uint32_t offset, char* buffer, int max) const;
    int ReadHeapStringRaw(uint32_t offset, char* buffer) const;
    int WriteHeapString(uint32_t offset, std::string_view text);

private:
    bool GrowHeapFor(int64_t n);
    bool ResizeHeap(int64_t newCapacity);

    StoreErrorFlags& errors_;
    std::vector<uint32_t> index_;
    std::vector<uint8_t> heap_;
    int32_t indexCapacity_ = kInitialIds;
    int64_t heapCapacity_ = kInitialHeap;
    uint32_t fillMark_ = 1;
    int32_t freeCursor_ = 1;
};
