// Plane rotations that turn a plane's normal onto +Z, and the working plane's transforms.
#include "geometry/PlaneRotation.h"

#include "geometry/Kernel.h"

#include <cmath>

// Moves points between world coordinates and the frame of a plane, using stored cosines and sines
// instead of angles. PlaneRotationFromNormal or PlaneRotationFromSegment yields the four numbers,
// the ToPlane functions turn about Y and then X, and the FromPlane functions undo this in reverse
// order. The round trip holds only if the same numbers serve both ways and each cosine and sine
// pair has squares summing to 1. The workplane pair adds an offset before these turns and a turn
// about Z after them.
void RotateToPlaneXYZ(double* x, double* y, double* z, double cosY, double sinY, double cosX,
                      double sinX)
{
    // With the values from a unit normal, this turn brings x of that normal to 0 and the next one
    // brings its y to 0, leaving (0, 0, 1).
    const double x1 = *x * cosY - *z * sinY;
    const double z1 = *x * sinY + *z * cosY;
    const double y1 = *y * cosX - z1 * sinX;
    const double z2 = *y * sinX + z1 * cosX;
    *x = x1;
    *y = y1;
    *z = z2;
}

void RotateToPlane(double p[3], double cosY, double sinY, double cosX, double sinX)
{
    RotateToPlaneXYZ(&p[0], &p[1], &p[2], cosY, sinY, cosX, sinX);
}

void RotateFromPlaneXYZ(double* x, double* y, double* z, double cosY, double sinY, double cosX,
                        double sinX)
{
    // The X turn was applied last, so it is undone first, with the signs of its sines reversed.
    const double z1 = *z * cosX - *y * sinX;
    const double y1 = *z * sinX + *y * cosX;
    const double x1 = z1 * sinY + *x * cosY;
    const double z2 = z1 * cosY - *x * sinY;
    *x = x1;
    *y = y1;
    *z = z2;
}

void RotateFromPlane(double p[3], double cosY, double sinY, double cosX, double sinX)
{
    RotateFromPlaneXYZ(&p[0], &p[1], &p[2], cosY, sinY, cosX, sinX);
}

void RotatePointsToPlane(PointRecord* points, int count, PlaneRotation r, int mode, double z)
{
    if (points == nullptr || count <= 0)
        return;
    // Products of the two turns multiplied out, so the loop gives the same result as
    // RotateToPlaneXYZ.
    const double cysx = r.cosY * r.sinX;
    const double sysx = r.sinY * r.sinX;
    const double cycx = r.cosY * r.cosX;
    const double cxsy = r.cosX * r.sinY;
    auto turnedZ = [&](const PointRecord& p) { return p.y * r.sinX + p.x * cxsy + p.z * cycx; };
    double flatZ = z;
    // The mean must be taken before the loop overwrites the points. For four points it uses points
    // 0 and 2; for a single point, that point twice.
    if (mode == -1)
        flatZ = (turnedZ(points[0]) + turnedZ(points[count / 2])) / 2.0;
    for (int i = 0; i < count; ++i) {
        PointRecord& p = points[i];
        // The new coordinates are all computed before any is stored, because turnedZ still reads
        // the old x, y and z.
        const double nx = p.x * r.cosY - p.z * r.sinY;
        const double ny = p.y * r.cosX - p.x * sysx - p.z * cysx;
        const double nz = turnedZ(p);
        p.x = nx;
        p.y = ny;
        // Outside mode 1 a point's own height is lost, so turning back does not restore points
        // that lay off the plane.
        p.z = (mode == 1) ? nz : flatZ;
    }
}

void RotatePointsFromPlane(PointRecord* points, int count, PlaneRotation r, int ownZ, double z)
{
    if (points == nullptr || count <= 0)
        return;
    for (int i = 0; i < count; ++i) {
        PointRecord& p = points[i];
        // With ownZ zero the stored height is ignored and the point is turned back from height z.
        double pz = ownZ != 0 ? p.z : z;
        RotateFromPlaneXYZ(&p.x, &p.y, &pz, r.cosY, r.sinY, r.cosX, r.sinX);
        p.z = pz;
    }
}

void PlaneRotationFromNormal(double nx, double ny, double nz, PlaneRotation* out)
{
    // A normal along Y would make h zero below. No Y turn is needed, and sinX = ny sends either
    // direction of Y to +Z.
    if (nx == 0.0 && nz == 0.0) {
        out->cosY = 1.0;
        out->sinY = 0.0;
        out->cosX = 0.0;
        out->sinX = ny;
        return;
    }
    const double h = std::sqrt(nx * nx + nz * nz);
    out->cosY = nz / h;
    out->sinY = nx / h;
    // Nothing is divided by the normal's length here, so it must be a unit vector. (0.6, 0, 0.8)
    // gives h = 1, cosY = 0.8, sinY = 0.6.
    out->cosX = h;
    out->sinX = ny;
}

void PlaneRotationFromSegment(PointRecord a, PointRecord b, PlaneRotation* out)
{
    double dx, dy, dz, length;
    Delta3D(a.x, a.y, a.z, b.x, b.y, b.z, &dx, &dy, &dz, &length);
    const double sq = dx * dx + dz * dz;
    const double h = sq > 0.0 ? std::sqrt(sq) : 0.0;
    // A segment parallel to Y has no direction in the XZ plane, so the Y turn is left out.
    if (h <= 0.0) {
        out->cosY = 1.0;
        out->sinY = 0.0;
    } else {
        out->sinY = dx / h;
        out->cosY = dz / h;
    }
    // Coinciding end points give the identity rotation instead of a division by zero.
    if (length <= 0.0) {
        out->cosX = 1.0;
        out->sinX = 0.0;
    } else {
        out->sinX = dy / length;
        out->cosX = h / length;
    }
}

void WorldToWorkplane(double p[3], const WorkplaneRecord& w)
{
    // Only the offsets, cosines and sines of the record are read. After a change of elevation,
    // azimuth or roll they must be brought up to date for it to take effect.
    const double x = p[0] + w.offsetX;
    const double y = p[1] + w.offsetY;
    const double z = p[2] + w.offsetZ;
    const double x1 = x * w.cosY - z * w.sinY;
    const double z1 = x * w.sinY + z * w.cosY;
    const double y1 = y * w.cosX - z1 * w.sinX;
    p[2] = y * w.sinX + z1 * w.cosX;
    p[0] = x1 * w.cosZ + y1 * w.sinZ;
    p[1] = y1 * w.cosZ - x1 * w.sinZ;
}

void WorkplaneToWorld(double p[3], const WorkplaneRecord& w)
{
    const double x1 = p[0] * w.cosZ - p[1] * w.sinZ;
    const double y1 = p[1] * w.cosZ + p[0] * w.sinZ;
    const double z1 = p[2] * w.cosX - y1 * w.sinX;
    const double y = p[2] * w.sinX + y1 * w.cosX;
    const double x = z1 * w.sinY + x1 * w.cosY;
    const double z = z1 * w.cosY - x1 * w.sinY;
    // The offset was added first on the way in, so it comes off last.
    p[0] = x - w.offsetX;
    p[1] = y - w.offsetY;
    p[2] = z - w.offsetZ;
}

namespace {

// Runs an x, y, z transform on a point record; w stays as it is.
void TransformXYZ(PointRecord& p, const WorkplaneRecord& record,
                  void (*transform)(double[3], const WorkplaneRecord&))
{
    double v[3] = {p.x, p.y, p.z};
    transform(v, record);
    p.x = v[0];
    p.y = v[1];
    p.z = v[2];
}

} // namespace

void WorldToWorkplane(PointRecord& p, const WorkplaneRecord& record)
{
    // The parameter type picks the double[3] overload, so this does not call itself.
    TransformXYZ(p, record, WorldToWorkplane);
}

void WorkplaneToWorld(PointRecord& p, const WorkplaneRecord& record)
{
    TransformXYZ(p, record, WorkplaneToWorld);
}

void RotateAboutZThenY(double* x, double* y, double* z, double cosZ, double sinZ, double cosY,
                       double sinY)
{
    // The old x goes into x1 and into the new y, and zOld keeps z for the final x; the order of
    // the stores matters.
    const double x1 = *x * cosZ - *y * sinZ;
    *y = *y * cosZ + *x * sinZ;
    const double zOld = *z;
    *z = x1 * sinY + zOld * cosY;
    *x = x1 * cosY - zOld * sinY;
}
