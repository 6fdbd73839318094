// The axis that circular copies and sweeps turn about, and the profile's points in its plane.
#pragma once

#include "geometry/Kernel.h"
#include "geometry/PlaneRotation.h"
#include "store/StoreTypes.h"

// Three points name an axis straight up (+z) from the third: the fourth is made. The count
// the command then has.
inline int CompleteTurnAxis(PointRecord* points, int count)
{
    if (count == 3) {
        points[3] = points[2];
        points[3].z += 1.0;
        count = 4;
    }
    return count;
}

// The turn from points 0 (reference) and 1 (moved) about the axis from point 2 to point 3:
// the three first points in the axis's plane, and the moved point's radius and angle about the
// axis.
struct TurnFrame {
    PlaneRotation axis;
    PointRecord ref;
    PointRecord moved;
    PointRecord base;
    double radius = 0.0;
    double angle = 0.0;
};

inline TurnFrame TurnFrameOf(const PointRecord* points)
{
    TurnFrame t;
    PlaneRotationFromSegment(points[2], points[3], &t.axis);
    t.ref = points[0];
    t.moved = points[1];
    t.base = points[2];
    RotateToPlane(t.ref, t.axis);
    RotateToPlane(t.moved, t.axis);
    RotateToPlane(t.base, t.axis);
    double ex = 0.0, ey = 0.0;
    Delta2D(t.base.x, t.base.y, t.moved.x, t.moved.y, &ex, &ey, &t.radius);
    AngleOfVector2D(ex, ey, &t.angle);
    return t;
}
