// Plane and space primitives: distances, angles, segment intersections, normals, box tests.
#pragma once

#include "store/StoreTypes.h" // PointRecord

inline constexpr double kPi = 3.1415926535898;
inline constexpr double kTwoPi = 6.2831853071796;

void Delta2D(double x1, double y1, double x2, double y2, double* dx, double* dy, double* length);
void Delta3D(double x1, double y1, double z1, double x2, double y2, double z2, double* dx,
             double* dy, double* dz, double* length);
void DeltaPoints3D(const PointRecord& a, const PointRecord& b, double* dx, double* dy, double* dz,
                   double* length);
// atan2(dy, dx) in [0, 2pi); 0 for the zero vector.
void AngleOfVector2D(double dx, double dy, double* angle);
// b - a, corrected once by 2pi into [0, 2pi].
void AngleDifference(double a, double b, double* d);

// Codes: -1 degenerate, parallel or far; 0 lines meet outside a segment; 1 on both, with the
// bits 2 (start of 1), 4 (end of 1), 8 (start of 2), 0x10 (end of 2); negative codes for
// collinear overlaps when overlap is non-zero.
int IntersectSegments2D(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4, double* x, double* y, int overlap);
// 1 on the segment, 2 at its start, 3 at its end, 0 beyond it.
int FootOnSegment2D(double x1, double y1, double x2, double y2, double px, double py, double* x,
                    double* y);
void TangentPointParallel(double x1, double y1, double x2, double y2, double cx, double cy,
                          double px, double py, double radius, double* x, double* y);
// Whether the plane frames turn this normal round: they keep +z first, then -y, then -x.
bool NormalTurnsOver(double nx, double ny, double nz);
// 0 a true normal, 12 a and b coincide, 23 b and c coincide, 27 collinear.
int PlaneNormalOf3Points(const PointRecord& a, const PointRecord& b, const PointRecord& c,
                         double* nx, double* ny, double* nz, int orient);
void DirectionAnglesOfSegment(const PointRecord& a, const PointRecord& b, double out[4]);
int PointInBox(const PointRecord& a, const PointRecord& b, double x, double y, double z);
double CosAngleAtVertex(const PointRecord& a, const PointRecord& b, const PointRecord& c);
