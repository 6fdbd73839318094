// Planes of point lists, point-in-polygon, segment-polygon intersection, planarity and area.
#pragma once

#include "geometry/PlaneRotation.h"

// 1 when a proper plane was found (the rotation is written in both cases). count >= 2.
int PlaneOfPoints(const PointRecord* points, int count, PlaneRotation* rotation, int orient);
int NormalOfPoints(const PointRecord* points, int count, double* nx, double* ny, double* nz,
                   int orient);
// 1 inside, -1 outside, 0 on a vertex or an edge. An open polygon of fewer than 200 points
// gets its closing point written into points[count], so the array needs room for it.
int PointInPolygon2D(PointRecord* points, int count, double x, double y);
// -1 miss, 0 on the boundary, 1 inside, 2 inside at the segment's start, 3 at its end.
int IntersectSegmentPolygon(PointRecord* points, int count, PointRecord a, PointRecord b,
                            PointRecord* out, int restore, int orient);
int IntersectSegmentPolygonXYZ(PointRecord* points, int count, PointRecord a, PointRecord b,
                               double* x, double* y, double* z, int restore, int orient);
void PolygonFirstEdgeAngle(const PointRecord* points, int count, PlaneRotation* rotation,
                           double* angle);
int IsPolygonPlanar(PointRecord* points, int count, int rotate);
// Signed area of a closed polygon (last point equal to the first).
double PolygonArea3D(PointRecord* points, int count);
