// Pulling an arc's end point onto its circle, on separate coordinate arrays (drawing files).
#include "modelling/ArcPlacement.h"

#include <cmath>

namespace {

template <typename Real> int PlaceEnd(Real* x, Real* y, Real* z, int count)
{
    if (count < 3 || !x || !y || !z)
        return 0;
    const double sx = double(x[1]) - double(x[0]);
    const double sy = double(y[1]) - double(y[0]);
    const double sz = double(z[1]) - double(z[0]);
    const double radius = std::sqrt(sx * sx + sy * sy + sz * sz);
    if (!(radius > 0.0))
        return 0;
    const double ex = double(x[2]) - double(x[0]);
    const double ey = double(y[2]) - double(y[0]);
    const double ez = double(z[2]) - double(z[0]);
    const double length = std::sqrt(ex * ex + ey * ey + ez * ez);
    if (!(length > 0.0) || !std::isfinite(length)) {
        // No direction to pull along: the arc closes into a full circle.
        x[2] = x[1];
        y[2] = y[1];
        z[2] = z[1];
        return 1;
    }
    const double f = radius / length;
    x[2] = Real(double(x[0]) + ex * f);
    y[2] = Real(double(y[0]) + ey * f);
    z[2] = Real(double(z[0]) + ez * f);
    return 1;
}

} // namespace

int PlaceArcEndOnCircleXYZ(double* x, double* y, double* z, int count)
{
    return PlaceEnd(x, y, z, count);
}

int PlaceArcEndOnCircleF(float* x, float* y, float* z, int count)
{
    return PlaceEnd(x, y, z, count);
}
