// Inside-outside classification of points, faces and solids by counting ray crossings.
#include <cmath>

#include "doc/CTarvDoc.h"
#include "geometry/Polygon.h"
#include "solids/CTarvSolid.h"

namespace {

// The point-in-polygon rule of the faces (within half the nearness), on a flat outline from
// index 0 (closed).
int PointInOutline(const std::vector<double>& x, const std::vector<double>& y, double px,
                   double py, double nearness)
{
    // The answer is 0 on the outline, 1 inside and -1 outside. The loops pair point j - 1 with
    // point j and do not wrap round, so the last point must repeat the first.
    const double e = nearness / 2;
    const size_t n = x.size();
    for (size_t i = 0; i + 1 < n; ++i)
        if (std::fabs(px - x[i]) < e && std::fabs(py - y[i]) < e)
            return 0;
    int c = 0;
    for (size_t j = 1; j < n; ++j) {
        const double x1 = x[j - 1], y1 = y[j - 1], x2 = x[j], y2 = y[j];
        // An edge running nearly along the upward test line would make the division below
        // unstable. It counts as a hit on the outline unless both its ends lie clear below or
        // clear above the point.
        if (std::fabs(x1 - px) < e && std::fabs(x2 - px) < e) {
            if ((y1 < py - e && y2 < py - e) || (y1 > py + e && y2 > py + e))
                continue;
            return 0;
        }
        // A corner exactly at px counts as lying to the left, so two edges meeting there are not
        // both counted when the outline passes straight through. Past this test x1 and x2 differ,
        // so the division is defined.
        if ((x1 - px > 0) == (x2 - px > 0))
            continue;
        const double u = y1 + (px - x1) * (y2 - y1) / (x2 - x1);
        if (std::fabs(u - py) < e)
            return 0;
        // Counts the edges above the point. For a square from (0,0) to (4,4) and the point (1,1),
        // the bottom edge gives u = 0 and is not counted, the top gives u = 4 and is: c = 1,
        // inside.
        if (py < u)
            ++c;
    }
    return (c % 2) == 1 ? 1 : -1;
}

// Clips the segment against the three pairs of box sides in turn and keeps the stretch t0 to t1
// that lies between them. The box holds its three minima, then its three maxima, and is widened by
// 0.1 so that flat boxes and hits on their border are not lost.
bool SegmentMeetsBox(const double p[3], const double q[3], const double box[6])
{
    double t0 = 0.0, t1 = 1.0;
    for (int k = 0; k < 3; ++k) {
        const double d = q[k] - p[k];
        const double lo = box[k] - 0.1, hi = box[k + 3] + 0.1;
        // A segment square to this axis has no t to solve for: its start must already lie between
        // the two sides, and dividing by d is avoided.
        if (std::fabs(d) < 1e-300) {
            if (p[k] < lo || p[k] > hi)
                return false;
            continue;
        }
        double a = (lo - p[k]) / d, b = (hi - p[k]) / d;
        if (a > b)
            std::swap(a, b);
        // From x = 0 to x = 10 with a box from 4 to 6, the widened sides 3.9 and 6.1 leave t0 =
        // 0.39 and t1 = 0.61. Another axis that pushes t0 past t1 means a miss.
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1)
            return false;
    }
    return true;
}

// SegmentFaceIntersection's answer for a prepared face.
int CrossPrepared(const RayFace& f, const double p1[3], const double p2[3], bool drill,
                  double nearness, double out[3])
{
    // Both ends are turned into the frame where the face lies at the one height z0, so the
    // crossing becomes a division in z and a flat point-in-outline test.
    double a[3] = {p1[0], p1[1], p1[2]};
    double b[3] = {p2[0], p2[1], p2[2]};
    const PlaneRotation& r = f.rotation;
    RotateToPlane(a, r.cosY, r.sinY, r.cosX, r.sinX);
    RotateToPlane(b, r.cosY, r.sinY, r.cosX, r.sinX);
    const double z0 = f.z0;
    // Segments nearly parallel to the face, or with both ends strictly on one side, do not cross.
    // This exit leaves out unset, so callers may read it only for other answers.
    if (std::fabs(b[2] - a[2]) < 0.0001 || (z0 < a[2] && z0 < b[2]) ||
        (z0 > a[2] && z0 > b[2]))
        return -1;
    const double t = (z0 - a[2]) / (b[2] - a[2]);
    out[0] = a[0] + t * (b[0] - a[0]);
    out[1] = a[1] + t * (b[1] - a[1]);
    out[2] = z0;
    int result = PointInOutline(f.x, f.y, out[0], out[1], nearness);
    if (result == 1 && !drill) {
        // A crossing inside the outline becomes 2 when p1 lies within nearness of the face's plane
        // and 3 when p2 does. A drill keeps the plain 1.
        if (std::fabs(a[2] - z0) <= nearness)
            result = 2;
        else if (std::fabs(b[2] - z0) <= nearness)
            result = 3;
    }
    RotateFromPlane(out, r.cosY, r.sinY, r.cosX, r.sinX);
    return result;
}

const double kAlongX[3] = {1.0, 0.0, 0.0};

// Whether the ray from p along d crosses the face: 1, 0, or -1 when it passes within a
// hair of the face's outline (the direction is then no good).
int CrossOutline(const RayFace& f, const double p[3], const double d[3])
{
    // The direction is turned by the same rotation as the point. With a direction of unit length,
    // as both calls in ParityOfRays pass, t below is the distance from p.
    double a[3] = {p[0], p[1], p[2]};
    double dir[3] = {d[0], d[1], d[2]};
    const PlaneRotation& r = f.rotation;
    RotateToPlane(a, r.cosY, r.sinY, r.cosX, r.sinX);
    RotateToPlane(dir, r.cosY, r.sinY, r.cosX, r.sinX);
    if (std::fabs(dir[2]) < 1e-9)
        return 0;
    const double t = (f.z0 - a[2]) / dir[2];
    // The face's plane lies behind p or at it. Unlike CrossPrepared, there is no far end: the ray
    // runs on without limit.
    if (t <= 1e-9)
        return 0;
    const double x = a[0] + t * dir[0], y = a[1] + t * dir[1];
    int c = 0;
    double nearest = 1e300;
    for (size_t j = 1; j < f.x.size(); ++j) {
        const double x1 = f.x[j - 1], y1 = f.y[j - 1], x2 = f.x[j], y2 = f.y[j];
        const double ex = x2 - x1, ey = y2 - y1;
        const double l2 = ex * ex + ey * ey;
        // The nearest place on the edge to the hit point, held between the edge's ends. An edge of
        // no length uses its first point.
        double s = l2 > 0 ? ((x - x1) * ex + (y - y1) * ey) / l2 : 0.0;
        s = std::clamp(s, 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(x1 + s * ex - x, y1 + s * ey - y));
        // Edges are counted to the right of the hit point. The two y tests differ only when ey is
        // not zero, so the division is defined.
        if ((y1 > y) != (y2 > y) && x < x1 + (y - y1) * ex / ey)
            ++c;
    }
    // Checked after the whole outline has been walked, since a hit just outside the outline is as
    // doubtful as one just inside.
    if (nearest < 1e-6)
        return -1;
    return c % 2;
}

} // namespace

// Makes rayFaces hold the faces of one solid among the entities below limit, turned flat and ready
// for the ray tests. The current set is reused when solid, limit and mode match; otherwise a set
// laid aside is taken back, or a new one is built. A negative limit matches nothing and leaves the
// set empty.
void CTarvSolid::BuildRayFaces(int16_t other, int32_t limit, int rayMode)
{
    if (rayFacesSolid == other && rayFacesLimit == limit && rayFacesMode == rayMode &&
        limit >= 0)
        return;
    // The pieces of both solids are sorted in turn: the other solid's faces wait aside.
    if (rayFacesLimit >= 0) {
        // At most four sets wait aside; the one laid aside longest ago makes room.
        if (rayAside.size() > 3)
            rayAside.erase(rayAside.begin());
        rayAside.push_back({RaySetKey{rayFacesSolid, rayFacesLimit, rayFacesMode},
                            std::move(rayFaces), std::move(rayGrid)});
    }
    // The grid's bins hold indices into rayFaces, so a grid must travel with its own faces. After
    // the move it is reset, so that a new face list starts with no grid.
    rayGrid = RayGrid{};
    for (size_t i = 0; i < rayAside.size(); ++i) {
        const RaySetKey& k = rayAside[i].key;
        if (limit >= 0 && k.solid == other && k.limit == limit && k.mode == rayMode) {
            rayFaces = std::move(rayAside[i].faces);
            rayGrid = std::move(rayAside[i].grid);
            rayAside.erase(rayAside.begin() + long(i));
            rayFacesSolid = other;
            rayFacesLimit = limit;
            rayFacesMode = rayMode;
            return;
        }
    }
    rayFaces.clear();
    rayFacesSolid = other;
    rayFacesLimit = limit;
    rayFacesMode = rayMode;
    const int32_t end = std::min(limit, doc->GetEntityCount());
    auto prepare = [&](int32_t entity, const PointRecord* pts, int n) {
        RayFace f;
        f.entity = entity;
        PlaneRotation rot;
        if (n < 3 || !PlaneOfPoints(pts, n, &rot, 0))
            return; // a face without a plane is passed over
        f.hasPlane = true;
        f.rotation = rot;
        // Starts inside out, so the first point sets all six limits. The box is taken before the
        // point is turned, because SegmentMeetsBox compares it with unturned coordinates.
        f.box[0] = f.box[1] = f.box[2] = 1e300;
        f.box[3] = f.box[4] = f.box[5] = -1e300;
        // Room for the closing point too: one allocation per outline instead of several.
        f.x.reserve(size_t(n) + 1);
        f.y.reserve(size_t(n) + 1);
        for (int i = 0; i < n; ++i) {
            double p[3] = {pts[i].x, pts[i].y, pts[i].z};
            f.box[0] = std::min(f.box[0], p[0]);
            f.box[1] = std::min(f.box[1], p[1]);
            f.box[2] = std::min(f.box[2], p[2]);
            f.box[3] = std::max(f.box[3], p[0]);
            f.box[4] = std::max(f.box[4], p[1]);
            f.box[5] = std::max(f.box[5], p[2]);
            RotateToPlane(p, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
            // The first point's height stands for the whole face; the heights of the others are
            // dropped, so a slightly bent face is tested as flat.
            if (i == 0)
                f.z0 = p[2];
            f.x.push_back(p[0]);
            f.y.push_back(p[1]);
        }
        // Closes the outline for the tests, which do not wrap round. A list that already ends on
        // its first point is left alone, avoiding an edge of no length.
        if (f.x.front() != f.x.back() || f.y.front() != f.y.back()) {
            f.x.push_back(f.x.front());
            f.y.push_back(f.y.front());
        }
        rayFaces.push_back(std::move(f));
    };
    std::vector<PointRecord> pts;
    for (int32_t e = 0; e < end; ++e) {
        // A mesh broken up at a cell is replaced by its pieces: only they count.
        if (SolidOf(e) != other || !Editable(e) || HasStateBits(e, kRemoveMark))
            continue;
        const uint16_t type = doc->GetEntityType(e);
        if (type == 31) {
            int n = 0;
            doc->GetEntityPointList(e, pts, n);
            prepare(e, pts.data(), std::min<int>(n, int(pts.size())));
        } else if (type == 32) {
            const int rows = doc->GetEntityPointCount(e);
            // The rows of a mesh follow its header, and row m forms cells with row m + 1. A header
            // at 10 with 3 rows has rows 11 to 13, so m takes 11 and 12. The bound is the entity
            // count and not limit: a mesh whose header lies below limit is taken whole.
            const int32_t last = std::min<int32_t>(e + rows, doc->GetEntityCount() - 1);
            for (int32_t m = e + 1; m < last; ++m) {
                const int columns = doc->GetEntityPointCount(m);
                for (int k = 0; k + 1 < columns; ++k) {
                    PointRecord cell[6];
                    int cn = 0;
                    doc->GetMeshCell(cell, cn, m, k);
                    if (cn > 3)
                        prepare(m, cell, cn);
                }
            }
            // Goes on after the mesh's last row, so its rows are not looked at again as entities
            // of their own.
            e = std::max(e, last);
        }
    }
}

// Counts the faces of the other solid that the segment p-q crosses, and gives the crossings lying
// lowest and highest along one axis. A caller passing axis 0 gets the chosen axis back and can
// hand it to a second call, so that both results compare along the same coordinate.
void CTarvSolid::CountRayCrossings(const double p[3], const double q[3], int16_t other,
                                   int32_t limit, int rayMode, int& axis, int& count,
                                   int& onFace, double low[3], double high[3])
{
    if (axis < 1 || axis > 3) {
        // Equal magnitudes take x, then y, then z.
        const double d[3] = {std::fabs(q[0] - p[0]), std::fabs(q[1] - p[1]),
                             std::fabs(q[2] - p[2])};
        // Differences of 3, 5 and 5 choose axis 2: y beats x, and z does not exceed y.
        axis = 1;
        if (d[1] > d[0])
            axis = 2;
        if (d[2] > d[axis - 1])
            axis = 3;
    }
    for (int k = 0; k < 3; ++k) {
        low[k] = 1e8;
        high[k] = -1e8;
    }
    count = 0;
    onFace = 0;
    BuildRayFaces(other, limit, rayMode);
    const int a = axis - 1;
    for (const RayFace& f : rayFaces) {
        if (!SegmentMeetsBox(p, q, f.box))
            continue;
        double c[3];
        const int r = CrossPrepared(f, p, q, rayMode == 3, nearness, c);
        // In this mode hits on an outline are passed over instead of asking for another ray. The
        // low and high points keep their starting values when something is counted.
        if (rayMode == 3) {
            if (r == 1)
                ++count;
            continue;
        }
        // A hit on an outline may belong to two neighbouring faces or to one, so the count would
        // be uncertain. The outputs are unfinished here, and the caller must look at state first.
        if (r == 0) {
            state = kSolidRetryRay;
            return;
        }
        if (r > 0) {
            ++count;
            if (c[a] < low[a])
                for (int k = 0; k < 3; ++k)
                    low[k] = c[k];
            if (c[a] > high[a])
                for (int k = 0; k < 3; ++k)
                    high[k] = c[k];
            // An end of the segment lies on this face. The walk stops, so count covers only the
            // faces met so far and its parity says little.
            if (r == 2 || r == 3) {
                onFace = 1;
                break;
            }
        }
    }
    // With no crossing, low and high become the segment's own ends, in order along the axis.
    if (count == 0) {
        const bool pFirst = p[a] <= q[a];
        for (int k = 0; k < 3; ++k) {
            low[k] = pFirst ? p[k] : q[k];
            high[k] = pFirst ? q[k] : p[k];
        }
    }
    state = 0;
}

// Leaves 1 in state for inside, 0 for outside, or kSolidNoResult. It casts long rays in a sweep of
// directions until one settles the question; when crossings lie close to the point, the opposite
// ray is consulted too. The side argument matters only for a point that both rays find on a face.
void CTarvSolid::ClassifyPointByRays(const double p[3], int16_t other, int side, int32_t limit,
                                     int rayMode)
{
    const double r = 0.5;
    const double pi = 3.1415926535898, twoPi = 6.2831853071796;
    double s = 0.5, theta = 0.0, phi = 0.0;
    int lastFirst = -1;
    for (;;) {
        // theta runs from 0 to pi for each phi, and phi up to two pi. Then the sweep starts again
        // with a finer step: 0.5, 0.4, 0.3 and 0.2. When the step reaches 0.1 the search ends,
        // with the parity of the last ray that counted a crossing, if there was one.
        if (theta > pi) {
            phi += s;
            theta = 0.0;
            if (phi > twoPi) {
                s -= 0.1;
                phi = s;
                if (s < 0.15) {
                    state = lastFirst > 0 ? int16_t(lastFirst % 2) : int16_t(kSolidNoResult);
                    return;
                }
            }
        }
        const double d[3] = {std::cos(phi) * std::sin(theta), std::sin(phi) * std::sin(theta),
                             std::cos(theta)};
        // Advanced before the ray is cast, so that each continue below moves on to another
        // direction.
        theta += s;
        const double q[3] = {p[0] + 1e8 * d[0], p[1] + 1e8 * d[1], p[2] + 1e8 * d[2]};
        int axis = 0, c1 = 0, on1 = 0;
        double lo1[3], hi1[3];
        CountRayCrossings(p, q, other, limit, rayMode, axis, c1, on1, lo1, hi1);
        if (state == kSolidRetryRay)
            continue;
        if (c1 > 0)
            lastFirst = c1;
        if (c1 == 0) {
            state = 0;
            return;
        }
        const int a = axis - 1;
        // The lowest and highest crossings are both more than 0.5 from the point along the axis,
        // and neither end is on a face, so the parity decides: three crossings mean inside, two
        // outside.
        if (std::fabs(lo1[a] - p[a]) > r && std::fabs(hi1[a] - p[a]) > r && !on1) {
            state = int16_t(c1 % 2);
            return;
        }
        // The mirror image of q through p gives the opposite ray. It is measured along the axis
        // the first ray chose.
        const double q2[3] = {2 * p[0] - q[0], 2 * p[1] - q[1], 2 * p[2] - q[2]};
        int c2 = 0, on2 = 0;
        double lo2[3], hi2[3];
        CountRayCrossings(p, q2, other, limit, rayMode, axis, c2, on2, lo2, hi2);
        if (state == kSolidRetryRay)
            continue;
        if (on1 && on2) {
            state = side == 0 ? 1 : 0;
            return;
        }
        if (c2 == 0) {
            state = 0;
            return;
        }
        if (std::fabs(lo2[a] - p[a]) > r && std::fabs(hi2[a] - p[a]) > r && !on2) {
            state = int16_t(c2 % 2);
            return;
        }
        // The point lies beyond the crossings of both rays on the same side, so they do not
        // enclose it. The next test is the same for the other side.
        if (p[a] > hi1[a] && p[a] > hi2[a]) {
            state = 0;
            return;
        }
        if (p[a] < lo1[a] && p[a] < lo2[a]) {
            state = 0;
            return;
        }
        // Only the second ray stopped at a face, so its count is cut short and the first ray's
        // parity is used.
        if (on2) {
            state = int16_t(c1 % 2);
            return;
        }
        // Two full counts that disagree call for a new direction. If the first ray stopped at a
        // face, its count is incomplete and the second's parity stands.
        if ((c1 % 2) != (c2 % 2) && !on1)
            continue;
        state = int16_t(c2 % 2);
        return;
    }
}

// Classifies the face held in set[1] by one point inside it. The points, stored from index 1, are
// turned flat in place, an interior point is sought in two dimensions, and that point is turned
// back and handed to the ray test.
void CTarvSolid::ClassifyCurrentFace(int16_t other, int side, int32_t limit, int rayMode)
{
    const PlaneRotation keep = facePlane;
    PlaneRotation rot;
    if (!ComputeFacePlane(rot, 0)) {
        state = kSolidNoResult;
        return;
    }
    CoordSet& s = set[1];
    for (int i = 1; i <= pointCount; ++i)
        RotateToPlaneXYZ(&s.x[size_t(i)], &s.y[size_t(i)], &s.z[size_t(i)], rot.cosY, rot.sinY,
                         rot.cosX, rot.sinX);
    double x = 0, y = 0;
    int found = 0;
    FindInteriorPoint(x, y, found);
    double p[3] = {x, y, s.z[1]};
    for (int i = 1; i <= pointCount; ++i)
        RotateFromPlaneXYZ(&s.x[size_t(i)], &s.y[size_t(i)], &s.z[size_t(i)], rot.cosY,
                           rot.sinY, rot.cosX, rot.sinX);
    // The points and facePlane are put back before found is tested, so a face without an interior
    // point leaves them as they were, up to rounding.
    facePlane = keep;
    if (found != 1) {
        state = kSolidNoResult;
        return;
    }
    RotateFromPlane(p, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
    ClassifyPointByRays(p, other, side, limit, rayMode);
}

// Tells whether solid x lies in solid y from the first face of x that gives an answer. One face
// speaks for the whole solid, so the result means something only where the surface of x does not
// pass through that of y. set[1] and pointCount are overwritten; limit restricts the faces of y,
// not those of x.
void CTarvSolid::ClassifySolidInSolid(int16_t x, int16_t y, int rayMode, int32_t limit)
{
    const int32_t end = doc->GetEntityCount();
    for (int32_t e = 0; e < end; ++e) {
        if (SolidOf(e) != x || !Editable(e))
            continue;
        // In this mode only entities with the lowest flag bit set are tried; for a mesh the
        // header's flag decides for its cells.
        if (rayMode == -1 && (doc->GetEntityFlags(e) & 1) == 0)
            continue;
        const uint16_t type = doc->GetEntityType(e);
        if (type == 31) {
            LoadFacePoints(e, set[1], pointCount);
            ClassifyCurrentFace(y, 0, limit, rayMode);
            if (state != kSolidNoResult)
                return;
        } else if (type == 32) {
            const int rows = doc->GetEntityPointCount(e);
            const int32_t last = std::min<int32_t>(e + rows, end - 1);
            for (int32_t m = e + 1; m < last; ++m)
                for (int k = 0; k + 1 < doc->GetEntityPointCount(m); ++k) {
                    LoadMeshCell(set[1], pointCount, m, k);
                    if (pointCount <= 3)
                        continue;
                    ClassifyCurrentFace(y, 0, limit, rayMode);
                    if (state != kSolidNoResult)
                        return;
                }
            e = std::max(e, last);
        }
    }
    state = kSolidNoResult;
}

// Inside (1) or outside (0) of a point that lies off the other solid's surface: the parity
// of exact crossings along a ray; a ray passing within a hair of an edge is cast again in
// another direction. 27 when no direction was clean.
int CTarvSolid::ParityOfRays(const double p[3], int16_t other, int32_t limit)
{
    // The grid is built on first use and kept with its face set, so further points against the
    // same solid reuse both.
    BuildRayFaces(other, limit, 0);
    if (!rayGrid.built)
        BuildRayGrid();
    // First a ray along +x over the faces binned where it runs.
    {
        static const std::vector<int> kNone;
        const std::vector<int>* bin = RayGridBin(p[1], p[2]);
        int count = 0;
        bool clean = true;
        // A point outside the grid has no bin, so nothing is counted and the answer is 0, outside.
        for (int i : bin ? *bin : kNone) {
            const RayFace& f = rayFaces[size_t(i)];
            // Faces wholly behind the point, or whose widened y, z extent misses it, are passed
            // over before the costlier outline test.
            if (f.box[3] + 0.1 < p[0] || p[1] < f.box[1] - 0.1 || p[1] > f.box[4] + 0.1 ||
                p[2] < f.box[2] - 0.1 || p[2] > f.box[5] + 0.1)
                continue;
            const int r = CrossOutline(f, p, kAlongX);
            if (r < 0) {
                clean = false;
                break;
            }
            count += r;
        }
        if (clean)
            return count % 2;
    }
    static const double kDirections[][3] = {
        {0.5773, 0.5774, 0.5775},  {-0.3124, 0.8507, 0.4227},  {0.7071, -0.1234, -0.6961},
        {-0.6234, -0.5312, 0.5736}, {0.1111, 0.2222, -0.9687}, {0.9313, 0.3124, 0.1874},
        {-0.2718, -0.9511, 0.1467}, {0.4472, -0.7745, 0.4472},
    };
    // Reached only when the +x ray passed too near an outline. These directions run across the
    // bins, so the whole face list is searched, with the box test as the filter.
    for (const auto& d0 : kDirections) {
        const double len = std::sqrt(d0[0] * d0[0] + d0[1] * d0[1] + d0[2] * d0[2]);
        const double d[3] = {d0[0] / len, d0[1] / len, d0[2] / len};
        const double q[3] = {p[0] + 1e8 * d[0], p[1] + 1e8 * d[1], p[2] + 1e8 * d[2]};
        int count = 0;
        bool clean = true;
        for (const RayFace& f : rayFaces) {
            if (!SegmentMeetsBox(p, q, f.box))
                continue;
            const int r = CrossOutline(f, p, d);
            if (r < 0) {
                clean = false;
                break;
            }
            count += r;
        }
        if (clean)
            return count % 2;
    }
    return kSolidNoResult;
}

// Bins the faces by their y, z extent, so that a ray along x needs just the one bin its y and z
// fall in. An empty face list still counts as built.
void CTarvSolid::BuildRayGrid()
{
    RayGrid& g = rayGrid;
    g = RayGrid{};
    g.built = true;
    if (rayFaces.empty())
        return;
    double y1 = -1e300, z1 = -1e300;
    g.y0 = g.z0 = 1e300;
    for (const RayFace& f : rayFaces) {
        g.y0 = std::min(g.y0, f.box[1]), g.z0 = std::min(g.z0, f.box[2]);
        y1 = std::max(y1, f.box[4]), z1 = std::max(z1, f.box[5]);
    }
    // The margin exceeds the 0.1 by which the faces are widened below, so their widened extents
    // stay within the grid.
    g.y0 -= 0.2, g.z0 -= 0.2, y1 += 0.2, z1 += 0.2;
    const int side = std::clamp(int(std::sqrt(double(rayFaces.size()))), 1, 512);
    // Cells are square, sized by the longer extent. With 100 faces over 50 by 20, side is 10 and
    // the cell 5, giving 11 by 5 bins.
    g.cell = std::max((y1 - g.y0) / side, (z1 - g.z0) / side);
    if (!(g.cell > 0))
        g.cell = 1;
    g.ny = std::max(1, int((y1 - g.y0) / g.cell) + 1);
    g.nz = std::max(1, int((z1 - g.z0) / g.cell) + 1);
    g.bins.assign(size_t(g.ny) * size_t(g.nz), {});
    for (size_t i = 0; i < rayFaces.size(); ++i) {
        const RayFace& f = rayFaces[i];
        const int a0 = std::clamp(int((f.box[1] - 0.1 - g.y0) / g.cell), 0, g.ny - 1);
        const int a1 = std::clamp(int((f.box[4] + 0.1 - g.y0) / g.cell), 0, g.ny - 1);
        const int b0 = std::clamp(int((f.box[2] - 0.1 - g.z0) / g.cell), 0, g.nz - 1);
        const int b1 = std::clamp(int((f.box[5] + 0.1 - g.z0) / g.cell), 0, g.nz - 1);
        // A face goes into each bin its widened extent touches, so looking in a single bin misses
        // none. Adding faces in index order keeps the bins sorted.
        for (int a = a0; a <= a1; ++a)
            for (int b = b0; b <= b1; ++b)
                g.bins[size_t(a) * size_t(g.nz) + size_t(b)].push_back(int(i));
    }
}

// The faces whose widened y, z extent holds the point, in entity order; null outside all.
const std::vector<int>* CTarvSolid::RayGridBin(double y, double z) const
{
    const RayGrid& g = rayGrid;
    // floor takes a point just below the origin to -1, which is rejected; a plain cast would round
    // it to bin 0.
    const int a = int(std::floor((y - g.y0) / g.cell));
    const int b = int(std::floor((z - g.z0) / g.cell));
    if (a < 0 || b < 0 || a >= g.ny || b >= g.nz)
        return nullptr;
    return &g.bins[size_t(a) * size_t(g.nz) + size_t(b)];
}
