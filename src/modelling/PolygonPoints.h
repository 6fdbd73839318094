// Geometry of polygons and planes shared by their builders and previews.
#pragma once

#include <cstdint>

#include "store/StoreTypes.h" // PointRecord

// PolyEdge (10077: two consecutive corners) and PolyCenter (10078: centre and a corner, or
// with PolyCenterOrientation 1 the midpoint of an edge), each with an optional plane point:
// rewrites the array into the n corners and a copy of the first; *count becomes n + 1. The
// array has room for n + 1 records. 0 for degenerate input or fewer than 3 or more than 200
// sides.
int BuildRegularPolygonPoints(uint16_t id, PointRecord* points, int* count, int sides);

// Flattens the points into the plane of the first three (of all points when those have
// none), at the first point's height in it. 0 when no plane is found (points unchanged).
int FlattenToPlaneOfFirstPoints(PointRecord* points, int count);
