// The box and anchor points of a drawing about to be merged or pasted.
#pragma once

#include <cstdint>

#include "store/StoreTypes.h"

// Filled by the readers' anchor scans; only x, y and z of the records are written.
struct InsertAnchors {
    PointRecord boxMin;
    PointRecord boxMax;
    std::int16_t count = 0; // 1 to 3 after a scan
    PointRecord points[3];
};
