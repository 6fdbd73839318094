// Pulling an arc's end point onto its circle, on point records and on coordinate arrays.
#include "modelling/ArcPlacement.h"

#include <cmath>

namespace {

// Centre c, start s and end e; e moves along the ray from c to the distance of s. An end on
// the centre (only drawing files hold one) has no direction: it becomes the start, a full
// circle. Returns 0 when the start lies on the centre.
int PlaceEnd(const double c[3], const double s[3], double e[3])
{
    const double sx = s[0] - c[0], sy = s[1] - c[1], sz = s[2] - c[2];
    const double radius = std::sqrt(sx * sx + sy * sy + sz * sz);
    if (!(radius > 0.0))
        return 0;
    const double ex = e[0] - c[0], ey = e[1] - c[1], ez = e[2] - c[2];
    const double length = std::sqrt(ex * ex + ey * ey + ez * ez);
    if (!(length > 0.0) || !std::isfinite(length)) {
        e[0] = s[0];
        e[1] = s[1];
        e[2] = s[2];
        return 1;
    }
    const double f = radius / length;
    e[0] = c[0] + ex * f;
    e[1] = c[1] + ey * f;
    e[2] = c[2] + ez * f;
    return 1;
}

template <typename Real> int PlaceEndXYZ(Real* x, Real* y, Real* z, int count)
{
    if (count < 3 || !x || !y || !z)
        return 0;
    const double c[3] = {double(x[0]), double(y[0]), double(z[0])};
    const double s[3] = {double(x[1]), double(y[1]), double(z[1])};
    double e[3] = {double(x[2]), double(y[2]), double(z[2])};
    if (!PlaceEnd(c, s, e))
        return 0;
    x[2] = Real(e[0]);
    y[2] = Real(e[1]);
    z[2] = Real(e[2]);
    return 1;
}

} // namespace

int PlaceArcEndOnCircle(PointRecord* points, int count)
{
    if (count < 3 || points == nullptr)
        return 0;
    const double c[3] = {points[0].x, points[0].y, points[0].z};
    const double s[3] = {points[1].x, points[1].y, points[1].z};
    double e[3] = {points[2].x, points[2].y, points[2].z};
    if (!PlaceEnd(c, s, e))
        return 0;
    points[2].x = e[0];
    points[2].y = e[1];
    points[2].z = e[2];
    return 1;
}

int PlaceArcEndOnCircleXYZ(double* x, double* y, double* z, int count)
{
    return PlaceEndXYZ(x, y, z, count);
}

int PlaceArcEndOnCircleF(float* x, float* y, float* z, int count)
{
    return PlaceEndXYZ(x, y, z, count);
}
