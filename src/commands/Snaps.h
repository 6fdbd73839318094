// Object snaps and the central pick of the nearest segment.
#pragma once

#include <cstdint>

#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;

// 1 and the entity nearest to the point among the types the mask admits, else 0.
int PickNearestSegment(CTarvDoc& doc, const PointRecord& point, int typeMask,
                       std::int32_t& entity);
// 1 and the planar entity nearest to the point, else 0.
int SnapToPlane(CTarvDoc& doc, const PointRecord& point, std::int32_t& entity);
// Object snaps (other than the grid): 1 when the snap moved the point, 0 when it found
// nothing, -1 when the click only made the first pick of a two-pick snap.
int ApplyObjectSnap(CTarvView& view, std::uint16_t snap, PointRecord& point);
