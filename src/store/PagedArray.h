// A growing array of records kept in fixed-size pages, with a page limit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

enum class PageGrowth { Ok, Full, NoMemory };

// A page's records come to life blank (value-initialised) when first written, so a new page
// costs its allocation only and a cleared page is blank again at once. A slot never written
// reads as a blank record, the same as a page filled in advance.
template <typename T>
class PagedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "records are plain data");

public:
    PagedArray(int pageSize, int maxPages) : pageSize_(pageSize), maxPages_(maxPages) {}

    int PageSize() const { return pageSize_; }
    int MaxPages() const { return maxPages_; }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    int32_t Capacity() const { return static_cast<int32_t>(pages_.size()) * pageSize_; }

    // One more page; records never move between pages.
    PageGrowth AddPage()
    {
        if (PageCount() >= maxPages_)
            return PageGrowth::Full;
        // A failed allocation is tried once more, standing in for the compaction and retry.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                Page page;
                page.records.reset(static_cast<T*>(
                    ::operator new(sizeof(T) * static_cast<size_t>(pageSize_), std::nothrow)));
                if (!page.records)
                    continue;
                pages_.push_back(std::move(page));
                return PageGrowth::Ok;
            } catch (const std::bad_alloc&) {
            }
        }
        return PageGrowth::NoMemory;
    }

    // Frees every page but the first.
    void KeepFirstPage()
    {
        if (pages_.size() > 1)
            pages_.resize(1);
    }

    // Every record of every page blank again.
    void ClearRecords()
    {
        for (Page& page : pages_)
            page.built = 0;
    }

    T& operator[](int32_t index)
    {
        Page& page = pages_[index / pageSize_];
        const int32_t slot = index % pageSize_;
        if (slot >= page.built) [[unlikely]]
            Build(page, slot + 1);
        return page.records.get()[slot];
    }
    const T& operator[](int32_t index) const
    {
        const Page& page = pages_[index / pageSize_];
        const int32_t slot = index % pageSize_;
        return slot < page.built ? page.records.get()[slot] : Blank();
    }

    // Copies n records from index first into out, page by page.
    void Read(int32_t first, int32_t n, T* out) const
    {
        while (n > 0) {
            const int32_t slot = first % pageSize_;
            const int32_t run = std::min<int32_t>(n, pageSize_ - slot);
            const Page& page = pages_[first / pageSize_];
            const T* records = page.records.get() + slot;
            const int32_t built = std::clamp(page.built - slot, 0, run);
            for (int32_t i = 0; i < built; ++i)
                out[i] = records[i];
            for (int32_t i = built; i < run; ++i)
                out[i] = Blank();
            out += run;
            first += run;
            n -= run;
        }
    }

    void Write(int32_t first, int32_t n, const T* in)
    {
        while (n > 0) {
            const int32_t slot = first % pageSize_;
            const int32_t run = std::min<int32_t>(n, pageSize_ - slot);
            Page& page = pages_[first / pageSize_];
            if (slot + run > page.built)
                Build(page, slot + run);
            T* records = page.records.get() + slot;
            for (int32_t i = 0; i < run; ++i)
                records[i] = in[i];
            in += run;
            first += run;
            n -= run;
        }
    }

    // Calls f on each of n records from index first, page by page (records come to life).
    template <typename F> void ForEach(int32_t first, int32_t n, F f)
    {
        while (n > 0) {
            const int32_t slot = first % pageSize_;
            const int32_t run = std::min<int32_t>(n, pageSize_ - slot);
            Page& page = pages_[first / pageSize_];
            if (slot + run > page.built)
                Build(page, slot + run);
            T* records = page.records.get() + slot;
            for (int32_t i = 0; i < run; ++i)
                f(records[i]);
            first += run;
            n -= run;
        }
    }

    // Moves n records from index from down to index to (to <= from), overlapping allowed.
    void MoveDown(int32_t to, int32_t from, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            (*this)[to + i] = (*this)[from + i];
    }

private:
    struct RawDelete {
        void operator()(T* records) const { ::operator delete(records); }
    };
    struct Page {
        std::unique_ptr<T, RawDelete> records;
        int32_t built = 0; // records [0, built) are alive
    };

    static const T& Blank()
    {
        static const T blank{};
        return blank;
    }
    // Brings records to life up to end, and at least a step further, so that records written
    // one by one do not each pay for a construction of their own.
    void Build(Page& page, int32_t end)
    {
        end = std::min(pageSize_, std::max(end, page.built + kBuildStep));
        std::uninitialized_value_construct(page.records.get() + page.built,
                                           page.records.get() + end);
        page.built = end;
    }

    static constexpr int32_t kBuildStep = 1024;

    int pageSize_;
    int maxPages_;
    std::vector<Page> pages_;
};
