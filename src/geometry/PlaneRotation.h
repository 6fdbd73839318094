// Plane rotations that turn a plane's normal onto +Z, and the working plane's transforms.
#pragma once

#include "store/StoreTypes.h" // PointRecord

// A rotation about Y (applied first) and then about X.
struct PlaneRotation {
    double cosY = 1.0;
    double sinY = 0.0;
    double cosX = 1.0;
    double sinX = 0.0;
};

// The drawing's user working plane; offset is the negated origin.
struct WorkplaneRecord {
    double cosX = 1.0;
    double sinX = 0.0;
    double cosY = 1.0;
    double sinY = 0.0;
    double cosZ = 1.0;
    double sinZ = 0.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    double offsetZ = 0.0;
    double elevation = 0.0;
    double azimuth = 0.0;
    double roll = 0.0;
};

void RotateToPlane(double p[3], double cosY, double sinY, double cosX, double sinX);
void RotateToPlaneXYZ(double* x, double* y, double* z, double cosY, double sinY, double cosX,
                      double sinX);
// mode 1: full rotation; -1: every z := mean of the turned z of point 0 and point n / 2;
// otherwise every z := z.
void RotatePointsToPlane(PointRecord* points, int count, PlaneRotation rotation, int mode,
                         double z);
void RotateFromPlane(double p[3], double cosY, double sinY, double cosX, double sinX);
void RotateFromPlaneXYZ(double* x, double* y, double* z, double cosY, double sinY, double cosX,
                        double sinX);
void RotatePointsFromPlane(PointRecord* points, int count, PlaneRotation rotation, int ownZ,
                           double z);
void PlaneRotationFromNormal(double nx, double ny, double nz, PlaneRotation* out);
void PlaneRotationFromSegment(PointRecord a, PointRecord b, PlaneRotation* out);
void WorldToWorkplane(double p[3], const WorkplaneRecord& record);
void WorkplaneToWorld(double p[3], const WorkplaneRecord& record);
void RotateAboutZThenY(double* x, double* y, double* z, double cosZ, double sinZ, double cosY,
                       double sinY);

// Point-record forms of the single-point rotations (x, y, z; w untouched).
inline void RotateToPlane(PointRecord& p, const PlaneRotation& r)
{
    RotateToPlaneXYZ(&p.x, &p.y, &p.z, r.cosY, r.sinY, r.cosX, r.sinX);
}
inline void RotateFromPlane(PointRecord& p, const PlaneRotation& r)
{
    RotateFromPlaneXYZ(&p.x, &p.y, &p.z, r.cosY, r.sinY, r.cosX, r.sinX);
}
void WorldToWorkplane(PointRecord& p, const WorkplaneRecord& record);
void WorkplaneToWorld(PointRecord& p, const WorkplaneRecord& record);
