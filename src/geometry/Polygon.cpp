// Planes of point lists, point-in-polygon, segment-polygon intersection, planarity and area.
#include "geometry/Polygon.h"

#include "geometry/Kernel.h"

#include <cmath>

namespace {

// The triple search shared by PlaneOfPoints and NormalOfPoints; returns the last code.
int SearchNormal(const PointRecord* points, int n, double normal[3], int orient)
{
    const PointRecord& first = points[0];
    const PointRecord& last = points[n - 1];
    // m counts the points including a closing one: a square gives 5 whether it arrives as four
    // open points or five closed ones. vertexCount is then 4.
    const int m = (last.x == first.x && last.y == first.y && last.z == first.z) ? n : n + 1;
    const int vertexCount = m - 1;
    // With two distinct vertices at most, a third point is made up 10 units away, in x if the
    // segment runs along Y and otherwise in y, so that it is off the line. Reading points[1] is
    // why count must be at least 2.
    if (m <= 3) {
        PointRecord q = points[0];
        if (std::fabs(points[0].x - points[1].x) <= 1e-12 &&
            std::fabs(points[0].z - points[1].z) <= 1e-12)
            q.x += 10.0;
        else
            q.y += 10.0;
        return PlaneNormalOf3Points(points[0], points[1], q, &normal[0], &normal[1], &normal[2],
                                    orient);
    }
    // Vertex numbers here run from 1, hence the + 1 after each modulo below.
    auto vertex = [&](int k) -> const PointRecord& { return points[k - 1]; };
    const int half = m / 2;
    // These spacings spread the triple around the outline, where neighbouring points could be
    // almost in line. For m = 5, half is 2 and quarter is 1, so the first triple is 1, 2, 3.
    const int quarter = half - m / 4;
    // Larger than any cosine magnitude, so the first triple is accepted as a start. The best
    // triple is carried over from one i to the next.
    double best = 2.0;
    int bi = 1, bk1 = 2, bk2 = 3;
    bool computed = false;
    int code = 0;
    for (int i = 1; i < m - 2; ++i) {
        auto consider = [&](int k1, int k2) {
            // A magnitude near 1 means that the three points are almost in line, so smaller is
            // better.
            const double c = std::fabs(CosAngleAtVertex(vertex(i), vertex(k1), vertex(k2)));
            if (c < best) {
                best = c;
                bi = i;
                bk1 = k1;
                bk2 = k2;
            }
            // Ends the scan once the best triple is about 8 degrees or more off a straight line.
            return best < 0.99;
        };
        bool done = false;
        // j stays at or below quarter, so the left side of the modulo cannot turn negative.
        for (int j = 1; j <= quarter && !done; ++j)
            done =
                consider(((i - j + quarter) % vertexCount) + 1, ((i - j + half) % vertexCount) + 1);
        for (int j = 0; j < m - half - 2 && !done; ++j)
            done =
                consider(((i + j + quarter) % vertexCount) + 1, ((i + j + half) % vertexCount) + 1);
        // About 0.05 degrees off a straight line is the least that is tried. A nonzero code moves
        // on to the next i.
        if (best < 0.999999619) {
            computed = true;
            code = PlaneNormalOf3Points(vertex(bi), vertex(bk1), vertex(bk2), &normal[0],
                                        &normal[1], &normal[2], orient);
            if (code == 0)
                break;
        }
    }
    // No triple passed the limit, so the best one found still supplies the normal and the code.
    if (!computed)
        code = PlaneNormalOf3Points(vertex(bi), vertex(bk1), vertex(bk2), &normal[0], &normal[1],
                                    &normal[2], orient);
    return code;
}

} // namespace

int PlaneOfPoints(const PointRecord* points, int count, PlaneRotation* rotation, int orient)
{
    // +Z corresponds to the identity rotation and stands unless the search stores another normal.
    double n[3] = {0.0, 0.0, 1.0};
    const int code = SearchNormal(points, count, n, orient);
    PlaneRotationFromNormal(n[0], n[1], n[2], rotation);
    return code == 0 ? 1 : 0;
}

int NormalOfPoints(const PointRecord* points, int count, double* nx, double* ny, double* nz,
                   int orient)
{
    double n[3] = {0.0, 0.0, 1.0};
    const int code = SearchNormal(points, count, n, orient);
    *nx = n[0];
    *ny = n[1];
    *nz = n[2];
    return code == 0 ? 1 : 0;
}

int PointInPolygon2D(PointRecord* points, int count, double x, double y)
{
    constexpr double eps = 2.5e-9;
    int n = count;
    if (n <= 0)
        return -1;
    // Only the local n grows; the caller's count stays as it was. From 200 points on nothing is
    // appended, so the list must arrive closed for its last edge to be tested.
    if (n < 200 && (points[n - 1].x != points[0].x || points[n - 1].y != points[0].y)) {
        points[n].x = points[0].x;
        points[n].y = points[0].y;
        ++n;
    }
    for (int i = 0; i < n - 1; ++i)
        if (std::fabs(points[i].x - x) < eps && std::fabs(points[i].y - y) < eps)
            return 0;
    int crossings = 0;
    for (int j = 1; j < n; ++j) {
        const PointRecord& p = points[j - 1];
        const PointRecord& q = points[j];
        const double d1 = p.x - x;
        const double d2 = q.x - x;
        // A vertical edge at x would divide by almost zero below. It is skipped when wholly above
        // or below the point; otherwise the point lies on it.
        if (std::fabs(d1) < eps && std::fabs(d2) < eps) {
            const bool bothBelow = p.y < y - eps && q.y < y - eps;
            const bool bothAbove = p.y > y + eps && q.y > y + eps;
            if (bothBelow || bothAbove)
                continue;
            return 0;
        }
        // Zero belongs to one side only, so an outline passing through the upward ray at a vertex
        // is counted once, not twice.
        if ((d1 <= 0.0 && d2 > 0.0) || (d2 <= 0.0 && d1 > 0.0)) {
            const double yc = p.y + (x - p.x) * (q.y - p.y) / (q.x - p.x);
            if (std::fabs(yc - y) < eps)
                return 0;
            // Only crossings above the point count. In a square from (0, 0) to (4, 4), the point
            // (2, 1) meets just the top edge, and one crossing is odd, so inside.
            if (yc > y)
                ++crossings;
        }
    }
    return (crossings % 2 == 1) ? 1 : -1;
}

int IntersectSegmentPolygon(PointRecord* points, int count, PointRecord a, PointRecord b,
                            PointRecord* out, int restore, int orient)
{
    PlaneRotation r;
    const int found = PlaneOfPoints(points, count, &r, orient);
    out->x = a.x;
    out->y = a.y;
    out->z = a.z;
    // Without restore, a list with no proper plane stops here, its points still unturned and out
    // holding a.
    if (restore == 0 && found == 0)
        return 0;
    // Flattens the points to one height, which then serves as the plane's z. Turning back later
    // keeps that flattening. With restore zero, points and hit stay in plane coordinates.
    RotatePointsToPlane(points, count, r, -1, 0.0);
    RotateToPlane(a, r);
    RotateToPlane(b, r);
    const double dz = b.z - a.z;
    const double zp = points[0].z;
    double hx = a.x, hy = a.y, hz = a.z;
    int code;
    // The segment runs parallel to the plane, so there is no division by dz and the reported point
    // stays at a.
    if (std::fabs(dz) < 1e-12) {
        code = -1;
    } else {
        // From a.z = 2 to b.z = -2 with zp = 1, t is 0.25. Outside the segment the code is -1, yet
        // the point on the extended line is still reported.
        const double t = (zp - a.z) / dz;
        hx = a.x + t * (b.x - a.x);
        hy = a.y + t * (b.y - a.y);
        hz = zp;
        if (zp < std::fmin(a.z, b.z) || zp > std::fmax(a.z, b.z))
            code = -1;
        else
            code = PointInPolygon2D(points, count, hx, hy);
    }
    if (code == 1) {
        // Only a strict inside hit is refined; a boundary hit keeps 0. The start is tested first
        // and wins if both ends are near the plane.
        if (std::fabs(a.z - zp) <= 5e-6)
            code = 2;
        else if (std::fabs(b.z - zp) <= 5e-6)
            code = 3;
    }
    if (restore != 0) {
        RotatePointsFromPlane(points, count, r, 1, 0.0);
        RotateFromPlaneXYZ(&hx, &hy, &hz, r.cosY, r.sinY, r.cosX, r.sinX);
    }
    out->x = hx;
    out->y = hy;
    out->z = hz;
    return code;
}

int IntersectSegmentPolygonXYZ(PointRecord* points, int count, PointRecord a, PointRecord b,
                               double* x, double* y, double* z, int restore, int orient)
{
    PointRecord hit;
    const int code = IntersectSegmentPolygon(points, count, a, b, &hit, restore, orient);
    *x = hit.x;
    *y = hit.y;
    *z = hit.z;
    return code;
}

void PolygonFirstEdgeAngle(const PointRecord* points, int count, PlaneRotation* rotation,
                           double* angle)
{
    PlaneOfPoints(points, count, rotation, 0);
    // Copies are turned, so the caller's points stay in place.
    PointRecord p0 = points[0];
    PointRecord p1 = points[1];
    RotateToPlane(p0, *rotation);
    RotateToPlane(p1, *rotation);
    const double dx = p1.x - p0.x;
    const double dy = p1.y - p0.y;
    double a = (dx == 0.0 && dy == 0.0) ? 0.0 : std::atan2(dy, dx);
    // atan2 gives negative angles for downward edges; adding a full turn makes -pi / 2 into 3 pi /
    // 2.
    if (a < 0.0)
        a += kTwoPi;
    *angle = a;
}

int IsPolygonPlanar(PointRecord* points, int count, int rotate)
{
    if (count <= 0)
        return 1;
    PlaneRotation r;
    if (rotate != 0) {
        PlaneOfPoints(points, count, &r, 1);
        // Mode 1 keeps each point's own height, which the test below needs and which lets the
        // points be turned back.
        RotatePointsToPlane(points, count, r, 1, 0.0);
    }
    int result = 1;
    const double z0 = points[0].z;
    for (int i = 1; i < count; ++i) {
        // Heights are compared with the first point only, so two others may differ by up to 0.002
        // and still pass. With rotate zero this tests for a plane of constant z.
        if (std::fabs(points[i].z - z0) > 0.001) {
            result = 0;
            // A break, not a return, so that turned points are still turned back.
            break;
        }
    }
    if (rotate != 0)
        RotatePointsFromPlane(points, count, r, 1, 0.0);
    return result;
}

double PolygonArea3D(PointRecord* points, int count)
{
    if (count < 3)
        return 0.0;
    PlaneRotation r;
    if (PlaneOfPoints(points, count, &r, 1) == 0)
        return 0.0;
    RotatePointsToPlane(points, count, r, 1, 0.0);
    double sum = 0.0;
    const PointRecord& p0 = points[0];
    // Fans triangles out from point 0. A closed square has count 5, so i is 1 and 2, and the
    // repeated last point is left out.
    for (int i = 1; i < count - 2; ++i) {
        const PointRecord& pi = points[i];
        const PointRecord& pj = points[i + 1];
        const double area =
            std::fabs((pi.x - p0.x) * pj.y + (p0.y - pi.y) * pj.x - pi.x * p0.y + p0.x * pi.y) /
            2.0;
        double a1, a2, d;
        AngleOfVector2D(p0.x - pi.x, p0.y - pi.y, &a1);
        AngleOfVector2D(p0.x - pj.x, p0.y - pj.y, &a2);
        AngleDifference(a1, a2, &d);
        // fabs dropped the turning sense, so the angle between the two edges decides the sign.
        // Triangles that turn the other way, as at a concave corner, are subtracted.
        if (d >= kPi)
            sum -= area;
        else
            sum += area;
    }
    RotatePointsFromPlane(points, count, r, 1, 0.0);
    return sum;
}
