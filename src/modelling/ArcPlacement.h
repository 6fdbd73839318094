// Pulling an arc's end point onto its circle, on point records and on coordinate arrays.
#pragma once

#include "store/StoreTypes.h" // PointRecord

// Centre, start and end are points 0, 1 and 2 (count >= 3); with the start apart from the
// centre, the end moves along the ray from the centre to the start's distance. An end on the
// centre becomes a copy of the start (a full circle). Returns 1 when the end was placed, 0
// when nothing changed.
int PlaceArcEndOnCircle(PointRecord* points, int count);
// The same on x, y and z arrays (indices 0, 1, 2), for the drawing-file readers.
int PlaceArcEndOnCircleXYZ(double* x, double* y, double* z, int count);
int PlaceArcEndOnCircleF(float* x, float* y, float* z, int count);
