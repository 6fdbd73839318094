// The records of the drawing store (entities, points, materials), its error word and limits.
#pragma once

#include <cstdint>

// One entity of a drawing; fields in the order the rest of the program relies on.
struct EntityRecord {
    uint32_t color = 0;         // 0x02bbggrr
    float lineWidth = 0.0f;
    float attribute2 = 0.0f;
    int32_t firstPoint = -1;    // -1 when the entity owns no points
    int32_t stringId = 0;       // 0 when none
    uint16_t type = 0;
    uint16_t group = 0;
    uint16_t solid = 0;
    uint8_t pointCount = 0;     // a type-32 header: its member count
    int8_t arrowStyle = 0;
    uint8_t layer = 0;
    uint8_t state = 0;
    uint16_t material = 0;
    uint8_t smooth = 0;
    // Working fields of the shaded renderer.
    int32_t smoothGroupFirst = -1;
    uint16_t smoothGroupSize = 0;
    uint32_t shadeColor = 0;
    uint32_t faceColor = 0;
    float shadeXMin = 0.0f;
    float shadeXMax = 0.0f;
    float shadeYMin = 0.0f;
    float shadeYMax = 0.0f;
    int16_t undoAge = 0;        // -1 untracked, 0 new, 1 written by the last command
    uint8_t redoMark = 0;
};

struct PointRecord {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 0.0;
};

// A named material: bytes 0 to 10 shading parameters, 11 to 27 the name, 28 the built-in mark.
struct MaterialRecord {
    uint8_t bytes[29] = {};

    const char* Name() const { return reinterpret_cast<const char*>(bytes + kNameOffset); }
    static constexpr int kNameOffset = 11;
    static constexpr int kNameMax = 16; // characters before the terminator
};

// Bits of the drawing's error word.
enum : uint16_t {
    kStoreErrorMemory = 0x01,
    kStoreErrorEntities = 0x02,
    kStoreErrorPoints = 0x04,
    kStoreErrorStrings = 0x08,
    kStoreErrorCharacters = 0x10,
    kStoreErrorMaterials = 0x20,
};
using StoreErrorFlags = uint16_t;

// The store's fixed limits.
inline constexpr int kEntityPageSize = 4096;
inline constexpr int kMaxEntityPages = 100;
inline constexpr int kPointPageSize = 16384;
inline constexpr int kMaxPointPages = 500;
inline constexpr int32_t kMaxStringIds = 0x400000;
inline constexpr int64_t kMaxStringHeap = 16777216;
inline constexpr int kMaxMaterials = 65530;
inline constexpr int kMaxEntityPoints = 255; // pointCount is 8 bits wide
inline constexpr int kLevelPointRoom = 201;
inline constexpr int kMarkedListRoom = 200;
inline constexpr int kReferencePointRoom = 8;
inline constexpr int kIdCapacity = 10240;

// Page sizes of a store; tests pick small pages to reach the page limits cheaply.
struct StorePageSizes {
    int entityPage = kEntityPageSize;
    int pointPage = kPointPageSize;
};
