// The box and anchor points of a drawing about to be merged or pasted.
#pragma once

#include <cmath>

#include <cstdint>

#include "store/StoreTypes.h"

// Filled by the readers' anchor scans; only x, y and z of the records are written.
struct InsertAnchors {
    PointRecord boxMin;
    PointRecord boxMax;
    std::int16_t count = 0; // 1 to 3 after a scan
    PointRecord points[3];
};

// Moves the box's minimum to the origin, the other anchors with it; false when a moved anchor
// is no finite number (a box too large for numbers cannot be placed).
inline bool MoveAnchorsToBoxOrigin(InsertAnchors& anchors)
{
    const PointRecord base = anchors.boxMin;
    bool finite = true;
    auto relative = [&](PointRecord& p) {
        p.x -= base.x;
        p.y -= base.y;
        p.z -= base.z;
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    };
    relative(anchors.boxMax);
    for (int i = 0; i < anchors.count && i < 3; ++i)
        relative(anchors.points[i]);
    anchors.boxMin.x = anchors.boxMin.y = anchors.boxMin.z = 0.0;
    return finite;
}
