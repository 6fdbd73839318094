// The drawing's material table and the parser of the built-in material list.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "store/StoreTypes.h"

class MaterialTable {
public:
    static constexpr int kInitialCapacity = 64;
    static constexpr int kGrowth = 10;

    int Count() const { return static_cast<int>(records_.size()); }
    int Capacity() const { return capacity_; }
    bool Holds(int index) const { return index >= 0 && index < Count(); }
    const MaterialRecord& operator[](int index) const { return records_[index]; }
    MaterialRecord& operator[](int index) { return records_[index]; }

    // Appends a record; 0 with the reason in the error word when it cannot.
    int Add(const MaterialRecord& record, StoreErrorFlags& errors);
    void Erase(int index) { records_.erase(records_.begin() + index); }

private:
    std::vector<MaterialRecord> records_;
    int capacity_ = kInitialCapacity;
};

// Case-insensitive (A to Z only) name comparison of material names.
bool MaterialNamesEqual(const char* a, const char* b);
// Stores a name cut to the record's 16 characters, terminated.
void SetMaterialRecordName(MaterialRecord& record, std::string_view name);

// Reads the built-in list: lines of a name and eleven integers, each line ended by ";" (any line
// end, or none). Stops at the first line that does not hold all twelve fields.
std::vector<MaterialRecord> ParseMaterialList(std::string_view text);
