// The string table: free ids with a lowest-free cursor, a heap that grows as texts arrive.
#include "store/StringTable.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
constexpr int kMaxTextLength = 255; // the length byte
}

// Slot 0 of the index stays unused, since id 0 means no string. The heap vector is one byte larger
// than its capacity.
StringTable::StringTable(StoreErrorFlags& errors)
    : errors_(errors), index_(kInitialIds, 0), heap_(kInitialHeap + 1, 0)
{
}

uint32_t StringTable::EntryOf(int32_t id) const
{
    if (id < 1 || id >= indexCapacity_)
        return 0;
    return index_[id];
}

// Finds an id without taking it: the slot stays 0 until StoreString fills it, so two calls in a
// row give the same id.
int32_t StringTable::FindFreeId()
{
    for (int32_t id = freeCursor_; id < indexCapacity_; ++id) {
        if (index_[id] == 0) {
            freeCursor_ = id;
            return id;
        }
    }
    freeCursor_ = indexCapacity_;
    // With an error already noted the index no longer grows, though a free slot found above is
    // still given out.
    if (errors_ != 0)
        return 0;
    if (indexCapacity_ >= kMaxStringIds) {
        errors_ |= kStoreErrorStrings;
        return 0;
    }
    int32_t oldCapacity = indexCapacity_;
    // Where the limit allows, 1024 ids become 1034; the old capacity 1024 is then the first new
    // id, and the cursor already stands on it.
    int32_t newCapacity = std::min<int32_t>(oldCapacity + 10, kMaxStringIds);
    try {
        index_.resize(newCapacity, 0);
    } catch (const std::bad_alloc&) {
        errors_ |= kStoreErrorMemory;
        return 0;
    }
    indexCapacity_ = newCapacity;
    return oldCapacity;
}

bool StringTable::ResizeHeap(int64_t newCapacity)
{
    try {
        heap_.resize(static_cast<size_t>(newCapacity) + 1, 0);
    } catch (const std::bad_alloc&) {
        errors_ |= kStoreErrorMemory;
        return false;
    }
    return true;
}

// The heap grows by the text's length and a margin, never to 16 MB.
bool StringTable::GrowHeapFor(int64_t n)
{
    if (errors_ != 0)
        return false;
    // With 20480 bytes and a text of 10 the limit is tested with 20650, while the capacity becomes
    // 20649.
    int64_t newSize = heapCapacity_ + n + 160;
    if (newSize >= kMaxStringHeap) {
        errors_ |= kStoreErrorCharacters;
        return false;
    }
    if (!ResizeHeap(heapCapacity_ + n + 159))
        return false;
    heapCapacity_ += n + 159;
    return true;
}

// Appends behind the fill mark, the offset of the last used byte. In a new table the mark is 1, so
// "abc" gets its length byte at 2 and its characters at 3 to 5, and the mark becomes 5.
int StringTable::StoreString(std::string_view text, int32_t id)
{
    if (id < 1 || id >= indexCapacity_)
        return 0;
    if (text.size() > kMaxTextLength)
        text = text.substr(0, kMaxTextLength);
    int64_t n = static_cast<int64_t>(text.size());
    if (static_cast<int64_t>(fillMark_) >= heapCapacity_ - n - 1 && !GrowHeapFor(n))
        return 0;
    uint32_t offset = fillMark_ + 1;
    if (!WriteHeapString(offset, text))
        return 0;
    // Index and mark change only after the write has succeeded, so a failure leaves both as they
    // were.
    index_[id] = offset;
    fillMark_ = offset + static_cast<uint32_t>(n);
    return 1;
}

int32_t StringTable::AddString(std::string_view text)
{
    int32_t id = FindFreeId();
    if (id == 0 || !StoreString(text, id))
        return 0;
    return id;
}

// Takes a heap offset, not an id. With max above 0 the buffer needs up to max + 1 bytes, otherwise
// up to 256.
int StringTable::ReadHeapString(uint32_t offset, char* buffer, int max) const
{
    if (offset == 0 || offset > fillMark_)
        return 0;
    int length = heap_[offset];
    if (max > 0 && length > max)
        length = max;
    std::memcpy(buffer, heap_.data() + offset + 1, length);
    buffer[length] = '\0';
    return length;
}

int StringTable::ReadHeapStringRaw(uint32_t offset, char* buffer) const
{
    if (offset == 0 || offset > fillMark_)
        return 0;
    int length = heap_[offset];
    std::memcpy(buffer, heap_.data() + offset + 1, length);
    return length;
}

// Moves neither the fill mark nor an index slot; StoreString does that afterwards.
int StringTable::WriteHeapString(uint32_t offset, std::string_view text)
{
    if (text.size() > kMaxTextLength)
        text = text.substr(0, kMaxTextLength);
    int64_t n = static_cast<int64_t>(text.size());
    if (static_cast<int64_t>(offset) + n + 1 >= heapCapacity_ && !GrowHeapFor(n))
        return 0;
    if (static_cast<int64_t>(offset) + n >= static_cast<int64_t>(heap_.size()))
        return 0;
    heap_[offset] = static_cast<uint8_t>(n);
    if (n > 0)
        std::memcpy(heap_.data() + offset + 1, text.data(), static_cast<size_t>(n));
    return 1;
}

int StringTable::GetString(char* buffer, int32_t id, int max) const
{
    return ReadHeapString(EntryOf(id), buffer, max);
}

int StringTable::GetStringRaw(int32_t id, char* buffer) const
{
    return ReadHeapStringRaw(EntryOf(id), buffer);
}

// The view points into the heap itself, so it holds only until a text is added or deleted or the
// table is reset.
std::string_view StringTable::Text(int32_t id) const
{
    uint32_t offset = EntryOf(id);
    if (offset == 0 || offset > fillMark_)
        return {};
    return std::string_view(reinterpret_cast<const char*>(heap_.data()) + offset + 1,
                            heap_[offset]);
}

// Slides the later bytes down over the text. With "abc" at 2, "de" at 6 and the mark at 8,
// deleting the first moves 3 bytes from 6 to 2, and the mark becomes 4. A text of length 0 is not
// deleted and its id stays taken.
int StringTable::DeleteString(int32_t id)
{
    uint32_t p = EntryOf(id);
    if (p == 0 || p > fillMark_ || heap_[p] == 0)
        return 0;
    uint32_t n = heap_[p];
    uint32_t from = p + n + 1;
    if (from <= fillMark_)
        std::memmove(heap_.data() + p, heap_.data() + from, fillMark_ - from + 1);
    fillMark_ -= n + 1;
    for (int32_t i = 1; i < indexCapacity_; ++i) {
        if (index_[i] > p)
            index_[i] -= n + 1;
    }
    index_[id] = 0;
    freeCursor_ = std::min(freeCursor_, id);
    return 1;
}

void StringTable::DeleteStrings(std::vector<int32_t> ids)
{
    struct Gap {
        uint32_t offset;
        uint32_t size; // length byte included
    };
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<Gap> gaps;
    for (int32_t id : ids) {
        uint32_t p = EntryOf(id);
        if (p == 0 || p > fillMark_ || heap_[p] == 0)
            continue;
        gaps.push_back({p, static_cast<uint32_t>(heap_[p]) + 1});
        // Cleared at once, so the index pass below skips it.
        index_[id] = 0;
        freeCursor_ = std::min(freeCursor_, id);
    }
    if (gaps.empty())
        return;
    std::sort(gaps.begin(), gaps.end(), [](const Gap& a, const Gap& b) {
        return a.offset < b.offset;
    });
    // Close the gaps in one pass over the heap.
    uint32_t write = gaps[0].offset;
    // Each kept stretch slides down to the write position. With texts at 2, 6 and 9, the mark at
    // 10 and the first and third deleted, bytes 6 to 8 move to 2.
    for (size_t g = 0; g < gaps.size(); ++g) {
        uint32_t keepFrom = gaps[g].offset + gaps[g].size;
        uint32_t keepEnd = g + 1 < gaps.size() ? gaps[g + 1].offset : fillMark_ + 1;
        if (keepEnd > keepFrom) {
            std::memmove(heap_.data() + write, heap_.data() + keepFrom, keepEnd - keepFrom);
            write += keepEnd - keepFrom;
        }
    }
    // shift[k]: bytes removed in front of gaps[k] and including it.
    std::vector<uint32_t> removedThrough(gaps.size());
    uint32_t total = 0;
    for (size_t g = 0; g < gaps.size(); ++g) {
        total += gaps[g].size;
        removedThrough[g] = total;
    }
    fillMark_ -= total;
    for (int32_t i = 1; i < indexCapacity_; ++i) {
        uint32_t e = index_[i];
        if (e == 0 || e <= gaps[0].offset)
            continue;
        // Finds the first gap at or above the entry; the one before it holds the total to
        // subtract. In that example entry 6 has one gap of 4 bytes below it and becomes 2.
        auto it = std::lower_bound(gaps.begin(), gaps.end(), e,
                                   [](const Gap& gap, uint32_t v) { return gap.offset < v; });
        size_t before = static_cast<size_t>(it - gaps.begin()); // gaps lying below e
        if (before > 0)
            index_[i] = e - removedThrough[before - 1];
    }
}

// The sizes stay as grown and the old bytes remain, but with the mark at 0 no offset passes the
// read checks.
void StringTable::Clear()
{
    std::fill(index_.begin(), index_.end(), 0);
    fillMark_ = 0;
    freeCursor_ = 1;
}

void StringTable::Reset()
{
    index_.assign(kInitialIds, 0);
    index_.shrink_to_fit();
    heap_.assign(kInitialHeap + 1, 0);
    heap_.shrink_to_fit();
    // The capacities must go back together with the vectors, because the bounds checks use them.
    // The error word is left as it is.
    indexCapacity_ = kInitialIds;
    heapCapacity_ = kInitialHeap;
    fillMark_ = 0;
    freeCursor_ = 1;
}

void StringTable::ResetToNew()
{
    Reset();
    // The next text then lands at offset 2; after Reset alone it would be offset 1.
    fillMark_ = 1;
}
