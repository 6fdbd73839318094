// A growing array of records kept in fixed-size zero-filled pages, with a page limit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

enum class PageGrowth { Ok, Full, NoMemory };

template <typename T>
class PagedArray {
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
                std::unique_ptr<T[]> page(new (std::nothrow) T[pageSize_]());
                if (!page)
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

    T& operator[](int32_t index) { return pages_[index / pageSize_][index % pageSize_]; }
    const T& operator[](int32_t index) const
    {
        return pages_[index / pageSize_][index % pageSize_];
    }

    // Copies n records from index first into out, page by page.
    void Read(int32_t first, int32_t n, T* out) const
    {
        while (n > 0) {
            int32_t slot = first % pageSize_;
            int32_t run = std::min<int32_t>(n, pageSize_ - slot);
            const T* page = pages_[first / pageSize_].get();
            for (int32_t i = 0; i < run; ++i)
                out[i] = page[slot + i];
            out += run;
            first += run;
            n -= run;
        }
    }

    void Write(int32_t first, int32_t n, const T* in)
    {
        while (n > 0) {
            int32_t slot = first % pageSize_;
            int32_t run = std::min<int32_t>(n, pageSize_ - slot);
            T* page = pages_[first / pageSize_].get();
            for (int32_t i = 0; i < run; ++i)
                page[slot + i] = in[i];
            in += run;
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
    int pageSize_;
    int maxPages_;
    std::vector<std::unique_ptr<T[]>> pages_;
};
