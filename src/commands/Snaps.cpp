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
