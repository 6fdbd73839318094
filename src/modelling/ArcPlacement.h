// Pulling an arc's end point onto its circle, on separate coordinate arrays (drawing files).
#pragma once

// x, y and z hold centre, start and end (indices 0, 1, 2) of an arc; with count >= 3 and the
// start apart from the centre, the end moves along the ray from the centre to the start's
// distance. An end on the centre becomes a copy of the start (a full circle). Returns 1 when
// the end was placed, 0 when nothing changed.
int PlaceArcEndOnCircleXYZ(double* x, double* y, double* z, int count);
int PlaceArcEndOnCircleF(float* x, float* y, float* z, int count);
