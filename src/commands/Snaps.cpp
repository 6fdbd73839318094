// Object snaps and the central pick of the nearest segment.
#include "commands/Snaps.h"

int PickNearestSegment(CTarvDoc& doc, const PointRecord& point, int typeMask,
                       std::int32_t& entity)
{
    // The nearest-segment search is not built yet: nothing is found.
    (void)doc, (void)point, (void)typeMask, (void)entity;
    return 0;
}

int SnapToPlane(CTarvDoc& doc, const PointRecord& point, std::int32_t& entity)
{
    // The plane snap is not built yet: nothing is found.
    (void)doc, (void)point, (void)entity;
    return 0;
}

int ApplyObjectSnap(CTarvView& view, std::uint16_t snap, PointRecord& point)
{
    // The object snaps are not built yet: every snap finds nothing and the point stays.
    (void)view, (void)snap, (void)point;
    return 0;
}
