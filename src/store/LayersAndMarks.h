// The layer table, the marked list and the bitmaps of group and solid numbers.
#pragma once

#include <array>
#include <cstdint>

#include "store/StoreTypes.h"

enum : uint8_t {
    kLayerInUse = 1,
    kLayerVisible = 2,
    kLayerEditable = 4,
};

struct LayerTable {
    static constexpr int kLayers = 256;
    static constexpr int kNameField = 21;
    char names[kLayers][kNameField] = {};
    uint8_t flags[kLayers] = {};
};

// The selected entities: a count (which may pass 200) and the first 200 of them.
struct MarkedList {
    int32_t count = 0;
    int32_t listed = 0; // entries in use, at most 200
    std::array<int32_t, kMarkedListRoom> entries = {};
};

// Numbers 1 to 10240 in use; number i is bit i - 1.
class IdBitmap {
public:
    void Clear()
    {
        bits_.fill(0);
        inUse_ = 0;
    }
    // Lowest free number, 0 when all are taken.
    int NewId() const
    {
        for (int byte = 0; byte < kIdCapacity / 8; ++byte) {
            if (bits_[byte] == 0xFF)
                continue;
            for (int bit = 0; bit < 8; ++bit) {
                if (!(bits_[byte] & (1u << bit)))
                    return byte * 8 + bit + 1;
            }
        }
        return 0;
    }
    bool IsUsed(int id) const
    {
        return id >= 1 && id <= kIdCapacity && (bits_[(id - 1) / 8] & (1u << ((id - 1) % 8)));
    }
    void Use(int id)
    {
        if (id < 1 || id > kIdCapacity)
            return;
        bits_[(id - 1) / 8] |= static_cast<uint8_t>(1u << ((id - 1) % 8));
        inUse_ = 1;
    }
    void Free(int id)
    {
        if (id < 1 || id > kIdCapacity)
            return;
        bits_[(id - 1) / 8] &= static_cast<uint8_t>(~(1u << ((id - 1) % 8)));
    }
    int UpdateInUse()
    {
        inUse_ = 0;
        for (uint8_t b : bits_) {
            if (b != 0) {
                inUse_ = 1;
                break;
            }
        }
        return inUse_;
    }
    int InUse() const { return inUse_; }

private:
    std::array<uint8_t, kIdCapacity / 8> bits_ = {};
    int inUse_ = 0;
};
