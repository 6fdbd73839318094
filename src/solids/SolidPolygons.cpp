// The 2-D polygon operations on the face held in coordinate set 1.
#include <algorithm>
#include <cmath>

#include "geometry/Polygon.h"
#include "solids/CTarvSolid.h"

// Tests a point against the outline in x and y only: 1 inside, 0 on the outline within half of
// nearness, -1 outside or without points. Indexes start at 1. An open outline of fewer than 200
// points is closed by repeating its first point, which also raises pointCount; the other polygon
// methods rely on this.
void CTarvSolid::PointInFacePolygon(double px, double py, int& result)
{
    const double e = nearness / 2;
    CoordSet& s = set[1];
    int n = pointCount;
    if (n < 1) {
        result = -1;
        return;
    }
    if (n < 200 && (s.x[size_t(n)] != s.x[1] || s.y[size_t(n)] != s.y[1])) {
        ++n;
        s.x[size_t(n)] = s.x[1];
        s.y[size_t(n)] = s.y[1];
        s.z[size_t(n)] = s.z[1];
        pointCount = n;
    }
    for (int i = 1; i < n; ++i)
        if (std::fabs(px - s.x[size_t(i)]) < e && std::fabs(py - s.y[size_t(i)]) < e) {
            result = 0;
            return;
        }
    int c = 0;
    for (int j = 2; j <= n; ++j) {
        const double x1 = s.x[size_t(j - 1)], y1 = s.y[size_t(j - 1)];
        const double x2 = s.x[size_t(j)], y2 = s.y[size_t(j)];
        // An edge running along the test column has no single crossing height. The point is either
        // on it or the edge is passed over, which also keeps near-vertical edges out of the
        // division below.
        if (std::fabs(x1 - px) < e && std::fabs(x2 - px) < e) {
            if ((y1 < py - e && y2 < py - e) || (y1 > py + e && y2 > py + e))
                continue;
            result = 0;
            return;
        }
        const double d1 = x1 - px, d2 = x2 - px;
        // An end exactly at px counts as not right of it, so a shared corner is counted once: for
        // px = 5, an edge from 2 to 5 is skipped and the next, from 5 to 8, is counted.
        if ((d1 > 0) == (d2 > 0))
            continue;
        const double u = y1 + (px - x1) * (y2 - y1) / (x2 - x1);
        if (std::fabs(u - py) < e) {
            result = 0;
            return;
        }
        // Only crossings above the point count; an odd number means inside.
        if (py < u)
            ++c;
    }
    result = (c % 2) == 1 ? 1 : -1;
}

// Tries ever more candidates until PointInFacePolygon accepts one as strictly inside, then returns
// it with result 1. If none fits, or the outline is flat, result is -27 and x and y keep their
// values. The outline must already be turned into its plane.
void CTarvSolid::FindInteriorPoint(double& x, double& y, int& result)
{
    CoordSet& s = set[1];
    int r = -1;
    auto tryPoint = [&](double cx, double cy) {
        PointInFacePolygon(cx, cy, r);
        if (r == 1) {
            x = cx;
            y = cy;
            result = 1;
            return true;
        }
        return false;
    };
    if (pointCount < 3) {
        result = -27;
        return;
    }
    PointInFacePolygon(s.x[1], s.y[1], r); // closes the outline first
    const int n = pointCount;
    auto X = [&](int i) { return s.x[size_t(i)]; };
    auto Y = [&](int i) { return s.y[size_t(i)]; };
    bool tested = false;
    // Looks for corners with a clear turn first and lowers the limit tenfold only when no corner
    // passes. An outline without a turn even near the smallest limit is treated as flat.
    for (double t = 0.01; !tested; t *= 0.1) {
        if (t < 0.00001) {
            result = -27;
            return;
        }
        for (int i = 2; i <= n - 1; ++i) {
            // The cross product of the two edges at corner i. For (0,0), (4,0), (4,4) it is 16,
            // and the candidate is (3, 2), within the triangle of the three corners.
            const double w = (Y(i + 1) - Y(i)) * (X(i) - X(i - 1)) -
                             (Y(i) - Y(i - 1)) * (X(i + 1) - X(i));
            if (std::fabs(w) > t) {
                tested = true;
                if (tryPoint(((X(i - 1) + X(i)) / 2 + X(i + 1)) / 2,
                             ((Y(i - 1) + Y(i)) / 2 + Y(i + 1)) / 2))
                    return;
            }
        }
    }
    if (n >= 3) {
        for (int i = 1; i <= n - 1; ++i) {
            const double mx = (X(i) + X(i + 1)) / 2, my = (Y(i) + Y(i + 1)) / 2;
            // Starts at the corner roughly opposite edge i and then steps away from it in both
            // directions. With 8 corners, n is 9 with the repeated point: edge 1 tries corner 6,
            // then 7 and 5, then 8 and 4.
            const int u = (i + n / 2) % (n - 1);
            if (tryPoint((X(u + 1) + mx) / 2, (Y(u + 1) + my) / 2))
                return;
            for (int j = 1; j <= n / 2 - 2; ++j) {
                const int v = (j + u) % (n - 1) + 1;
                if (tryPoint((X(v) + mx) / 2, (Y(v) + my) / 2))
                    return;
                int h = u + 1 - j;
                if (h < 1)
                    h = u + n - j;
                if (h >= 1 && h <= n && tryPoint((X(h) + mx) / 2, (Y(h) + my) / 2))
                    return;
            }
        }
    }
    double cx = 0, cy = 0;
    for (int i = 1; i <= n; ++i) {
        cx += X(i);
        cy += Y(i);
    }
    cx /= n;
    cy /= n;
    if (tryPoint(cx, cy))
        return;
    // Last attempt: nine points at tenths of the way from the mean to each corner.
    for (int j = 1; j <= n; ++j)
        for (int k = 1; k <= 9; ++k)
            if (tryPoint(cx + k * (X(j) - cx) / 10, cy + k * (Y(j) - cy) / 10))
                return;
    result = -27;
}

// Returns -1 for no hit, 0 for a hit on the outline, 1 for one inside, 2 or 3 when that inside hit
// has p1 or p2 on the plane. A face without a plane also gives 0, with out unset. After -1, out
// holds nothing usable.
int CTarvSolid::SegmentFaceIntersection(const double p1[3], const double p2[3], int orient,
                                        bool keepRotated, double out[3])
{
    PlaneRotation rot;
    if (!ComputeFacePlane(rot, orient))
        return 0;
    facePlane = rot;
    CoordSet& s = set[1];
    for (int i = 1; i <= pointCount; ++i)
        RotateToPlaneXYZ(&s.x[size_t(i)], &s.y[size_t(i)], &s.z[size_t(i)], rot.cosY, rot.sinY,
                         rot.cosX, rot.sinX);
    // Turning leaves small differences in height; all points take the first one's, so the outline
    // lies exactly in one plane.
    const double z0 = s.z[1];
    for (int i = 1; i <= pointCount; ++i)
        s.z[size_t(i)] = z0;
    double a[3] = {p1[0], p1[1], p1[2]};
    double b[3] = {p2[0], p2[1], p2[2]};
    RotateToPlane(a, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
    RotateToPlane(b, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
    int result = -1;
    // Segments almost parallel to the plane, or wholly on one side of it, cannot give a usable
    // crossing. The first test also keeps the divisor away from 0: heights 2 and -6 against a
    // plane at 0 give t = 0.25.
    if (std::fabs(b[2] - a[2]) >= 0.0001 && !(z0 < a[2] && z0 < b[2]) &&
        !(z0 > a[2] && z0 > b[2])) {
        const double t = (z0 - a[2]) / (b[2] - a[2]);
        out[0] = a[0] + t * (b[0] - a[0]);
        out[1] = a[1] + t * (b[1] - a[1]);
        out[2] = z0;
        PointInFacePolygon(out[0], out[1], result);
        if (result == 1) {
            if (std::fabs(a[2] - z0) <= nearness)
                result = 2;
            else if (std::fabs(b[2] - z0) <= nearness)
                result = 3;
        }
    }
    // With keepRotated, set 1 and out stay in plane coordinates, and facePlane holds the rotation
    // needed to turn them back.
    if (!keepRotated) {
        for (int i = 1; i <= pointCount; ++i)
            RotateFromPlaneXYZ(&s.x[size_t(i)], &s.y[size_t(i)], &s.z[size_t(i)], rot.cosY,
                               rot.sinY, rot.cosX, rot.sinX);
        if (result != -1)
            RotateFromPlane(out, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
    }
    return result;
}

// Appends the point at height h on the line through p1 and p2; for heights 2 and 6, h = 3 lies a
// quarter of the way. A level segment gives the x and y of p1. Entries start at index 1, index 255
// is the last used, and further points are dropped.
void CTarvSolid::AppendPointAtZ(double* x, double* y, double* z, int& count, const double p1[3],
                                const double p2[3], double h)
{
    if (count + 1 >= 256)
        return;
    const double dz = p2[2] - p1[2];
    const double t = dz != 0.0 ? (h - p1[2]) / dz : 0.0;
    ++count;
    x[count] = p1[0] + t * (p2[0] - p1[0]);
    y[count] = p1[1] + t * (p2[1] - p1[1]);
    z[count] = h;
}

// Keeps the crossings of one line in order along it, starting at index 1. A point closer than
// tolerance to a stored one is dropped, as is any point once the arrays are full.
void CTarvSolid::InsertSortedCrossing(double* x, double* y, int& count, double px, double py,
                                      double tolerance)
{
    if (count <= 0) {
        count = 1;
        x[1] = px;
        y[1] = py;
        return;
    }
    if (count + 1 >= 256)
        return;
    // The signed distance along the line from the first point: negative below it in x, or,
    // the line parallel to y, below it in y. Which way is up is the line's, from the first
    // point to the farthest, for all its points alike: each point told by its own coordinates
    // puts a line leaning off y by less than a fuzz partly by x and partly by y, out of order.
    double ux = px - x[1], uy = py - y[1], far = ux * ux + uy * uy;
    for (int i = 2; i <= count; ++i) {
        const double dx = x[i] - x[1], dy = y[i] - y[1];
        if (dx * dx + dy * dy > far)
            ux = dx, uy = dy, far = dx * dx + dy * dy;
    }
    // Scaled by the line's length, so the choice between x and y does not depend on the drawing's
    // size. With the first point at x = 5 and the farthest at x = 1, the direction is flipped to
    // point to larger x; the new point gets distance -4 and goes in front.
    const double lean = 1e-9 * std::sqrt(far);
    if (ux < -lean || (std::fabs(ux) <= lean && uy < 0))
        ux = -ux, uy = -uy;
    auto signedDistance = [&](double qx, double qy) {
        const double d = std::hypot(qx - x[1], qy - y[1]);
        return (qx - x[1]) * ux + (qy - y[1]) * uy < 0 ? -d : d;
    };
    const double d = signedDistance(px, py);
    for (int i = 1; i <= count; ++i)
        if (std::fabs(signedDistance(x[i], y[i]) - d) < tolerance)
            return;
    int at = count + 1;
    while (at > 1 && signedDistance(x[at - 1], y[at - 1]) > d)
        --at;
    // Moved from the top down, so no entry is overwritten before it has been copied.
    for (int i = count; i >= at; --i) {
        x[i + 1] = x[i];
        y[i + 1] = y[i];
    }
    x[at] = px;
    y[at] = py;
    ++count;
}

// For the sorting of pieces: among interior candidates the one farthest from the outline,
// so that a thin piece's point does not sit on the other solid's surface beside its edge.
// Pieces too thin for the boundary tolerance still get a point strictly inside.
void CTarvSolid::FindClearInteriorPoint(double& x, double& y, int& result)
{
    int r0 = -1;
    PointInFacePolygon(set[1].x[1], set[1].y[1], r0); // closes the outline
    CoordSet& s = set[1];
    const int n = pointCount;
    result = -27;
    // A closed triangle has four entries, so anything shorter encloses no area.
    if (n < 4)
        return;
    auto X = [&](int i) { return s.x[size_t(i)]; };
    auto Y = [&](int i) { return s.y[size_t(i)]; };
    // Works without a tolerance, unlike PointInFacePolygon, which would report every point of a
    // very thin piece as lying on the outline.
    auto inside = [&](double px, double py) {
        int c = 0;
        for (int j = 2; j <= n; ++j) {
            const double x1 = X(j - 1), y1 = Y(j - 1), x2 = X(j), y2 = Y(j);
            if ((y1 > py) != (y2 > py) && px < x1 + (py - y1) * (x2 - x1) / (y2 - y1))
                ++c;
        }
        return (c % 2) == 1;
    };
    // Distance to the nearest edge. The foot of the perpendicular is clamped to the edge's ends,
    // and an edge of length 0 is measured as a point.
    auto clearance = [&](double px, double py) {
        double best = 1e300;
        for (int i = 1; i < n; ++i) {
            const double dx = X(i + 1) - X(i), dy = Y(i + 1) - Y(i);
            const double l2 = dx * dx + dy * dy;
            double t = l2 > 0 ? ((px - X(i)) * dx + (py - Y(i)) * dy) / l2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            best = std::min(best, std::hypot(X(i) + t * dx - px, Y(i) + t * dy - py));
        }
        return best;
    };
    double bestClear = 0.0;
    auto consider = [&](double cx, double cy) {
        const double c = clearance(cx, cy);
        // Starting from 0 rules out points on the outline. The cheaper comparison of distances can
        // reject a candidate before its inside test.
        if (c <= bestClear || !inside(cx, cy))
            return;
        bestClear = c;
        x = cx;
        y = cy;
        result = 1;
    };
    double fx = 0, fy = 0;
    int found = 0;
    FindInteriorPoint(fx, fy, found);
    if (found == 1)
        consider(fx, fy);
    double mx = 0, my = 0;
    for (int i = 1; i < n; ++i)
        mx += X(i), my += Y(i);
    // The repeated last point is left out, so each corner weighs the same.
    mx /= (n - 1), my /= (n - 1);
    consider(mx, my);
    for (int i = 2; i <= n - 1; ++i)
        consider(((X(i - 1) + X(i)) / 2 + X(i + 1)) / 2, ((Y(i - 1) + Y(i)) / 2 + Y(i + 1)) / 2);
    for (int i = 1; i < n; ++i) {
        const double ex = (X(i) + X(i + 1)) / 2, ey = (Y(i) + Y(i + 1)) / 2;
        // The step limits the work on long outlines: with n = 64 it is 4, and each edge tries 16
        // corners.
        for (int j = 1; j < n; j += std::max(1, n / 16))
            consider((ex + X(j)) / 2, (ey + Y(j)) / 2);
        for (int k = 1; k <= 9; k += 2)
            consider(mx + k * (X(i) - mx) / 10, my + k * (Y(i) - my) / 10);
        const double dx = X(i + 1) - X(i), dy = Y(i + 1) - Y(i);
        // Points just beside the middle of the edge, for pieces too thin for the other candidates.
        // For an edge of length 100 they lie 0.1, 1 and 5 away, on both sides, because the outline
        // may run either way round.
        for (double f : {0.001, 0.01, 0.05})
            for (double sgn : {1.0, -1.0})
                consider(ex - sgn * f * dy, ey + sgn * f * dx);
    }
}
