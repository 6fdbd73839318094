// Completing the four-point definition of circles and arcs from the points a command took.
#pragma once

#include <cstdint>

#include "store/StoreTypes.h" // PointRecord

class CTarvView;

// Each works in place on an array with room for at least four records, sets *count to 4 and
// returns 1: centre, start, end (the start again for a full circle) and a plane point off the
// line through centre and start. 0 for degenerate input, the array then partly rewritten.

// Circle and Circle2: centre, radius point, optional plane point. With two points the plane
// point comes from the view (10 view units off the radius point, on its cursor plane); with
// no view from the plane PlaneOfPoints builds for two points.
int CompleteCircleCentreRadius(PointRecord* points, int* count, CTarvView* view);
// Arc: centre, start, optional plane point; sweep in radians (negated when the user's angles
// run clockwise).
int CompleteArcCentreRadiusAngle(PointRecord* points, int* count, double sweep);
// Arc4: centre, start, end (pulled onto the circle), optional plane point.
int CompleteArcCentreStartEnd(PointRecord* points, int* count);
// Circle3 (10075) and Arc3 (10076): three points on the curve.
int CompleteCircleThreePoints(uint16_t id, PointRecord* points, int* count);
// Arc2: start, end, optional side point, and the radius; the id is not used.
int CompleteArcStartEndRadius(uint16_t id, PointRecord* points, int* count, double radius);
