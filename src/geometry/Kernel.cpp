// Plane and space primitives: distances, angles, segment intersections, normals, box tests.
#include "geometry/Kernel.h"

#include <algorithm>
#include <cmath>

// Computes lengths, directions, crossings, feet, tangent points and normals from plain coordinates
// or PointRecord corners. The functions keep no state between calls; most hand their results back
// through pointers, which must not be null, and those with several outcomes return a code as well.
// Some build on others: the segment foot uses the vector angle, the direction angles use the 3-D
// difference, and the plane normal uses the turn-over rule. Tolerances are absolute, in drawing
// units, so they do not grow with the size of the geometry.
void Delta2D(double x1, double y1, double x2, double y2, double* dx, double* dy, double* length)
{
    *dx = x2 - x1;
    *dy = y2 - y1;
    const double sq = *dx * *dx + *dy * *dy;
    *length = sq > 0.0 ? std::sqrt(sq) : 0.0;
}

void Delta3D(double x1, double y1, double z1, double x2, double y2, double z2, double* dx,
             double* dy, double* dz, double* length)
{
    *dx = x2 - x1;
    *dy = y2 - y1;
    *dz = z2 - z1;
    const double sq = *dx * *dx + *dy * *dy + *dz * *dz;
    *length = sq > 0.0 ? std::sqrt(sq) : 0.0;
}

void DeltaPoints3D(const PointRecord& a, const PointRecord& b, double* dx, double* dy, double* dz,
                   double* length)
{
    Delta3D(a.x, a.y, a.z, b.x, b.y, b.z, dx, dy, dz, length);
}

void AngleOfVector2D(double dx, double dy, double* angle)
{
    // Tested first because atan2 of signed zeros can return pi instead of 0.
    if (dx == 0.0 && dy == 0.0) {
        *angle = 0.0;
        return;
    }
    double a = std::atan2(dy, dx);
    // atan2 gives values from -pi to pi; the negative half is moved up by a turn, so (0, -1) gives
    // about 4.712 instead of -1.571.
    if (a < 0.0)
        a += kTwoPi;
    *angle = a;
}

// One correction is enough when both angles lie within one turn. From 6 to 1 the raw difference -5
// becomes about 1.283, while a difference of exactly one full turn is kept and not reduced to 0.
void AngleDifference(double a, double b, double* d)
{
    double r = b - a;
    if (r < 0.0)
        r += kTwoPi;
    else if (r > kTwoPi)
        r -= kTwoPi;
    *d = r;
}

namespace {

// The ends may come in either order. The tolerance widens the range on both sides, so a range of
// zero length still accepts values close to it.
inline bool StrictlyInside(double v, double a, double b, double tol)
{
    return v > std::min(a, b) - tol && v < std::max(a, b) + tol;
}

// Overlap bits of two collinear segments along one coordinate.
int OverlapCode(double a1, double a2, double a3, double a4)
{
    int code = 1;
    if (StrictlyInside(a1, a3, a4, 0.012))
        code = 3;
    if (StrictlyInside(a2, a3, a4, 0.012))
        code |= 4;
    if (StrictlyInside(a3, a1, a2, 0.012))
        code |= 8;
    if (StrictlyInside(a4, a1, a2, 0.012))
        code |= 0x10;
    return code;
}

} // namespace

int IntersectSegments2D(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4, double* x, double* y, int overlap)
{
    // Each line is held as a*x + b*y = c, with the coefficients taken from the segment's
    // differences.
    double a1 = y2 - y1;
    double b1 = x1 - x2;
    double a2 = y4 - y3;
    double b2 = x3 - x4;
    if (std::fabs(y1 - y2) + std::fabs(x1 - x2) < 1e-6 ||
        std::fabs(y3 - y4) + std::fabs(x3 - x4) < 1e-6)
        return -1;

    double c1;
    // A line this close to vertical is replaced by x = x1 exactly.
    if (std::fabs(a1) / 100000.0 > std::fabs(b1)) {
        a1 = 1.0;
        b1 = 0.0;
        c1 = x1;
    } else {
        c1 = y2 * x1 - x2 * y1;
    }

    if (overlap != 0) {
        bool triedX = false;
        // The line is solved for y when it is flat and for x when it is steep, so the division is
        // by the larger coefficient and not by zero. The segments count as collinear when both
        // ends of the second lie within 0.005 of the line. The overlap is then measured along that
        // same axis, and x and y are not written.
        if (std::fabs(b1) >= std::fabs(a1)) {
            triedX = true;
            if (std::fabs((c1 - a1 * x3) / b1 - y3) < 0.005 &&
                std::fabs((c1 - a1 * x4) / b1 - y4) < 0.005)
                return -OverlapCode(x1, x2, x3, x4);
        }
        if (!triedX || std::fabs(b1) == std::fabs(a1)) {
            if (std::fabs((c1 - b1 * y3) / a1 - x3) < 0.005 &&
                std::fabs((c1 - b1 * y4) / a1 - x4) < 0.005)
                return -OverlapCode(y1, y2, y3, y4);
        }
    }

    double c2;
    if (std::fabs(a2) / 100000.0 > std::fabs(b2)) {
        a2 = 1.0;
        b2 = 0.0;
        c2 = x3;
    } else {
        c2 = y4 * x3 - x4 * y3;
    }

    // Cramer's rule. For (0,0)-(10,0) and (5,-5)-(5,5) the second line becomes x = 5, d is 10, and
    // the crossing comes out as (5, 0).
    const double d = b2 * a1 - b1 * a2;
    if (std::fabs(d) < 1e-10)
        return -1;
    const double px = (c1 * b2 - c2 * b1) / d;
    const double py = (c2 * a1 - c1 * a2) / d;
    *x = px;
    *y = py;

    // Each segment is checked along its longer direction, because its extent in the other one may
    // be nearly nothing.
    const bool on1 = std::fabs(b1) > std::fabs(a1) ? StrictlyInside(px, x1, x2, 0.012)
                                                   : StrictlyInside(py, y1, y2, 0.012);
    const bool on2 = std::fabs(b2) > std::fabs(a2) ? StrictlyInside(px, x3, x4, 0.012)
                                                   : StrictlyInside(py, y3, y4, 0.012);
    if (on1 && on2) {
        // Bits add up when ends meet: the end of the first on the start of the second gives 1 + 4
        // + 8 = 13.
        int code = 1;
        auto near = [&](double ex, double ey) {
            return std::fabs(px - ex) < 0.012 && std::fabs(py - ey) < 0.012;
        };
        if (near(x1, y1))
            code = 3;
        if (near(x2, y2))
            code |= 4;
        if (near(x3, y3))
            code |= 8;
        if (near(x4, y4))
            code |= 0x10;
        return code;
    }
    // Beyond 10000 units from the first segment's start in x or y the crossing is reported as -1,
    // although x and y have been written.
    if (std::fabs(x1 - px) < 10000.0 && std::fabs(y1 - py) < 10000.0)
        return 0;
    return -1;
}

int FootOnSegment2D(double x1, double y1, double x2, double y2, double px, double py, double* x,
                    double* y)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if (dx == 0.0 && dy == 0.0) {
        *x = x1;
        *y = y1;
        return 1;
    }
    double c;
    double s;
    // Axis-parallel segments get exact cosines and sines, since those of a rounded angle would
    // shift the foot slightly.
    if (dx == 0.0) {
        c = 0.0;
        s = dy > 0.0 ? 1.0 : -1.0;
    } else if (dy == 0.0) {
        c = dx > 0.0 ? 1.0 : -1.0;
        s = 0.0;
    } else {
        double angle;
        AngleOfVector2D(dx, dy, &angle);
        c = std::cos(angle);
        s = std::sin(angle);
    }
    // u is the point's position along the segment's direction and v the line's offset across it;
    // turning (u, v) back gives the foot. For (0,0)-(10,0) and the point (4, 3), u is 4, v is 0
    // and the foot is (4, 0).
    const double u = s * py + c * px;
    const double v = c * y1 - s * x1;
    const double fx = u * c - v * s;
    const double fy = u * s + v * c;
    *x = fx;
    *y = fy;
    constexpr double eps = 1e-9;
    if (std::fabs(fx - x1) < eps && std::fabs(fy - y1) < eps)
        return 2;
    if (std::fabs(fx - x2) < eps && std::fabs(fy - y2) < eps)
        return 3;
    // Lying beyond both ends in one coordinate is enough for 0. The eps tests keep rounding in a
    // coordinate the segment barely changes from putting the foot outside.
    if (std::fabs(fx - x1) > eps && std::fabs(fx - x2) > eps &&
        ((fx < x1 && fx < x2) || (fx > x1 && fx > x2)))
        return 0;
    if (std::fabs(fy - y1) > eps && std::fabs(fy - y2) > eps &&
        ((fy < y1 && fy < y2) || (fy > y1 && fy > y2)))
        return 0;
    return 1;
}

// Finds where a line parallel to the given one touches the circle around (cx, cy). For horizontal
// and vertical lines the side of the line that (px, py) lies on decides; otherwise the nearer of
// the two candidates wins, and a tie goes to the second.
void TangentPointParallel(double x1, double y1, double x2, double y2, double cx, double cy,
                          double px, double py, double radius, double* x, double* y)
{
    if (std::fabs(y1 - y2) <= 0.0005) {
        *x = cx;
        *y = py > y1 ? cy + radius : cy - radius;
        return;
    }
    // Slope of the normal, not of the line: for (0,0)-(10,10) it is -1. The division is possible
    // because horizontal lines have already returned.
    const double m = (x2 - x1) / (y1 - y2);
    if (std::fabs(m) < 0.0005) {
        *x = px > x1 ? cx + radius : cx - radius;
        *y = cy;
        return;
    }
    // Both candidates lie radius away from the centre along the normal (1, m).
    const double len = std::sqrt(1.0 + m * m);
    const double ux = radius / len;
    const double uy = radius * m / len;
    const double ax = cx - ux;
    const double ay = cy - uy;
    const double bx = cx + ux;
    const double by = cy + uy;
    const double da = (ax - px) * (ax - px) + (ay - py) * (ay - py);
    const double db = (bx - px) * (bx - px) + (by - py) * (by - py);
    if (db > da) {
        *x = ax;
        *y = ay;
    } else {
        *x = bx;
        *y = by;
    }
}

// A later component decides only when those before it are within eps of zero, so (0, 1, 0) and (1,
// 0, 0) are turned, while (0, -1, 0) and (-1, 0, 0) stay.
bool NormalTurnsOver(double nx, double ny, double nz)
{
    constexpr double eps = 1e-9;
    return nz < -eps || (std::fabs(nz) < eps && ny > eps) ||
           (std::fabs(nz) < eps && std::fabs(ny) < eps && nx > 0.0);
}

int PlaneNormalOf3Points(const PointRecord& a, const PointRecord& b, const PointRecord& c,
                         double* nx, double* ny, double* nz, int orient)
{
    constexpr double tiny = 1e-48;
    const double ux = a.x - b.x, uy = a.y - b.y, uz = a.z - b.z;
    const double vx = b.x - c.x, vy = b.y - c.y, vz = b.z - c.z;
    int code = 0;
    double n[3] = {0.0, 0.0, 0.0};
    if (std::fabs(ux) < tiny && std::fabs(uy) < tiny && std::fabs(uz) < tiny) {
        code = 12;
    } else if (std::fabs(vx) < tiny && std::fabs(vy) < tiny && std::fabs(vz) < tiny) {
        code = 23;
    } else {
        // Cross product of a - b and b - c. Points running counter-clockwise seen from +z give a
        // normal towards +z.
        n[0] = uy * vz - uz * vy;
        n[1] = uz * vx - ux * vz;
        n[2] = ux * vy - uy * vx;
        if (std::fabs(n[0]) < tiny && std::fabs(n[1]) < tiny && std::fabs(n[2]) < tiny) {
            code = 27;
        } else {
            const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            n[0] /= len;
            n[1] /= len;
            n[2] /= len;
        }
    }
    if (code != 0) {
        // Without a true normal an axis stands in: x when the three points share their x, else y
        // when they share their y, else z. The result is thus still a unit vector, and the code
        // tells the caller it is a substitute.
        if (std::fabs(ux) < tiny && std::fabs(vx) < tiny) {
            n[0] = 1.0, n[1] = 0.0, n[2] = 0.0;
        } else if (std::fabs(uy) < tiny && std::fabs(vy) < tiny) {
            n[0] = 0.0, n[1] = 1.0, n[2] = 0.0;
        } else {
            n[0] = 0.0, n[1] = 0.0, n[2] = 1.0;
        }
    }
    // Applies to the substitute axes too: points sharing x and y get (1, 0, 0), which orient 1
    // turns into (-1, 0, 0).
    if (orient == 1) {
        if (NormalTurnsOver(n[0], n[1], n[2])) {
            n[0] = -n[0];
            n[1] = -n[1];
            n[2] = -n[2];
        }
    }
    *nx = n[0];
    *ny = n[1];
    *nz = n[2];
    return code;
}

// Fills two cosine and sine pairs: the first for the rise in y against the horizontal distance,
// the second for the direction in the xz plane. From the origin to (3, 4, 0) they are 0.6, 0.8 and
// 1, 0.
void DirectionAnglesOfSegment(const PointRecord& a, const PointRecord& b, double out[4])
{
    double dx, dy, dz, length;
    DeltaPoints3D(a, b, &dx, &dy, &dz, &length);
    const double sq = dx * dx + dz * dz;
    double h = sq > 0.0 ? std::sqrt(sq) : 0.0;
    const double g = h;
    // The sign of dx goes into the first cosine, while the second uses its absolute value; g keeps
    // the unsigned distance for that division.
    if (dx < 0.0)
        h = -h;
    if (length == 0.0) {
        out[0] = 1.0;
        out[1] = 0.0;
    } else {
        out[0] = h / length;
        out[1] = dy / length;
    }
    if (g == 0.0) {
        out[2] = 1.0;
        out[3] = 0.0;
    } else {
        out[2] = std::fabs(dx) / g;
        out[3] = dz / g;
    }
}

// The corners may come in either order and the faces count as inside. There is no tolerance, so a
// flat box accepts only exactly equal coordinates.
int PointInBox(const PointRecord& a, const PointRecord& b, double x, double y, double z)
{
    auto within = [](double v, double p, double q) {
        return v >= std::min(p, q) && v <= std::max(p, q);
    };
    return (within(x, a.x, b.x) && within(y, a.y, b.y) && within(z, a.z, b.z)) ? 1 : 0;
}

double CosAngleAtVertex(const PointRecord& a, const PointRecord& b, const PointRecord& c)
{
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const double uu = ux * ux + uy * uy + uz * uz;
    const double vv = vx * vx + vy * vy + vz * vz;
    // An arm no longer than 1e-8 has no usable direction; the result is then 1, as for an angle of
    // zero.
    if (uu <= 1e-16 || vv <= 1e-16)
        return 1.0;
    return (ux * vx + uy * vy + uz * vz) / std::sqrt(uu * vv);
}
