// Equal-arc-length and vertex-keeping resampling, start and direction alignment, and curve
// points of source entities.
#include "modelling/Resampling.h"

#include <cmath>
#include <utility>

#include "display/Conics.h"
#include "display/Tessellation.h"
#include "doc/CTarvDoc.h"

namespace {

// Prepares curves so that they can be matched point by point. ReadCurvePoints fetches an entity's
// points and expands its curve types, AlignCurvePair settles start and direction, and the two
// resamplers bring a list to exactly m points. The resamplers measure the path first and refuse
// one without length. AlignCurvePair carries its reference direction from call to call through the
// caller's variables, so a first call with follow 0 has to set it.
double Distance(const PointRecord& a, const PointRecord& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double PathLength(const PointRecord* p, int n)
{
    double total = 0.0;
    for (int i = 0; i + 1 < n; ++i)
        total += Distance(p[i], p[i + 1]);
    return total;
}

// A generated point copies no source point: it gets w = 1.0.
PointRecord Between(const PointRecord& a, const PointRecord& b, double t)
{
    return PointRecord{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, 1.0};
}

bool SameXYZ(const PointRecord& a, const PointRecord& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The unit vector of b - a; false when it has no length.
bool UnitOf(const PointRecord& a, const PointRecord& b, double u[3])
{
    const double len = Distance(a, b);
    if (len <= 0.0)
        return false;
    u[0] = (b.x - a.x) / len;
    u[1] = (b.y - a.y) / len;
    u[2] = (b.z - a.z) / len;
    return true;
}

} // namespace

// Walks the segments with acc as the length up to the segment's start and next as the position
// last placed. A line of length 10 with m = 5 has step 2.5 and gives points at 0, 2.5, 5, 7.5 and
// 10.
int ResamplePolyline(const PointRecord* src, int n, PointRecord* dst, int m, int& outCount)
{
    if (src == nullptr || dst == nullptr || n < 2 || m < 2)
        return 0;
    const double total = PathLength(src, n);
    if (!(total > 0.0))
        return 0;
    dst[0] = src[0];
    int count = 1;
    const double step = total / (m - 1);
    double acc = 0.0, next = 0.0;
    for (int i = 0; i + 1 < n; ++i) {
        const double len = Distance(src[i], src[i + 1]);
        if (len <= 0.001)
            continue;
        // The last slot is held back for the exact source end, which rounding could otherwise
        // miss.
        while (count < m - 1 && acc + len >= next + step) {
            next += step;
            dst[count++] = Between(src[i], src[i + 1], (next - acc) / len);
        }
        acc += len;
    }
    // Skipped short segments count in the total but not in acc, so the walk can come out short;
    // the end point fills the rest.
    while (count < m)
        dst[count++] = src[n - 1];
    dst[m - 1] = src[n - 1];
    outCount = m;
    return 1;
}

// Shares the m - 1 intervals among the segments by length. Segments of 3 and 1 with m = 5 get 3
// and 1 intervals, so the corner between them is kept as point 3.
int ResampleClosedPolyline(const PointRecord* src, int n, PointRecord* dst, int m, int& outCount)
{
    if (src == nullptr || dst == nullptr || n < 2 || m < 2)
        return 0;
    double left = PathLength(src, n);
    if (!(left > 0.0))
        return 0;
    dst[0] = src[0];
    int count = 1;
    int remaining = m - 1;
    const double step = left / (m - 1);
    double err = 0.0;
    for (int i = 0; i + 1 < n && left > 0.0; ++i) {
        const double len = Distance(src[i], src[i + 1]);
        if (len == 0.0)
            continue;
        // Rounds to the nearest whole number of intervals. A segment that gets none loses its end
        // vertex.
        int k = int((err + len) * remaining / left + 0.5);
        if (k < 0)
            k = 0;
        // Keeps the writes below within the m records of dst.
        while (count + k > m)
            --k;
        if (k > 0) {
            for (int j = 1; j < k; ++j)
                dst[count++] = Between(src[i], src[i + 1], double(j) / k);
            dst[count] = count >= m - 1 ? src[n - 1] : src[i + 1];
            ++count;
            remaining -= k;
        }
        left -= len;
        // The length passed but not yet covered by intervals, negative after rounding up; it is
        // added to the next segment. With step 1, a first segment of 0.4 gets no interval and
        // passes on 0.4.
        err = remaining * step - left;
    }
    while (count < m)
        dst[count++] = src[n - 1];
    dst[m - 1] = src[n - 1];
    outCount = m;
    return 1;
}

int AlignCurvePair(const PointRecord* src, int n, PointRecord* dst, int& outCount, int follow,
                   int& start, double& refX, double& refY, double& refZ)
{
    if (src == nullptr || dst == nullptr || n < 1)
        return 0;
    const bool closed = n > 1 && Distance(src[0], src[n - 1]) < 0.01;
    // An open curve can only start at its first point. The caller's start is reset too.
    if (!closed || start < 0 || start >= n)
        start = 0;
    int count = 0;
    for (int k = 0; k < n; ++k) {
        int index = start + k;
        // With n = 5 and start 2 the order is 2, 3, 4, 1, 2, so the copy ends where it begins.
        if (index >= n)
            index = index - n + 1; // index 0 repeats the last point of a closed source
        if (count > 0 && SameXYZ(src[index], dst[count - 1]))
            continue;
        dst[count++] = src[index];
    }
    outCount = count;

    // The ends of a closed curve coincide and give no direction, so the first point more than 0.01
    // away is used instead.
    int forwardEnd = count - 1;
    if (closed)
        for (int j = 1; j < count; ++j)
            if (Distance(dst[0], dst[j]) > 0.01) {
                forwardEnd = j;
                break;
            }
    double d[3] = {0.0, 0.0, 0.0};
    const bool hasForward = UnitOf(dst[0], dst[forwardEnd], d);
    if (follow == 0) {
        if (!hasForward)
            return 0;
        refX = d[0];
        refY = d[1];
        refZ = d[2];
        return 1;
    }
    // The direction the copy would have if it were reversed, measured from its last point.
    int reverseEnd = 0;
    if (closed)
        for (int j = count - 2; j >= 0; --j)
            if (Distance(dst[count - 1], dst[j]) > 0.01) {
                reverseEnd = j;
                break;
            }
    double e[3] = {0.0, 0.0, 0.0};
    const bool hasReverse = UnitOf(dst[count - 1], dst[reverseEnd], e);
    const double errForward =
        hasForward ? std::fabs(d[2] - refZ) + std::fabs(d[1] - refY) + std::fabs(d[0] - refX) : 0.0;
    const double errReverse =
        hasReverse ? std::fabs(e[2] - refZ) + std::fabs(e[1] - refY) + std::fabs(e[0] - refX) : 0.0;
    const double* chosen = hasForward ? d : nullptr;
    // With reference (1,0,0), a curve running from x 5 to x 0 scores 2 forward and 0 reversed, so
    // it is turned. A tie keeps the order.
    if (errReverse < errForward) {
        for (int i = 0, j = count - 1; i < j; ++i, --j)
            std::swap(dst[i], dst[j]);
        chosen = hasReverse ? e : nullptr;
    }
    if (chosen) {
        refX = chosen[0];
        refY = chosen[1];
        refZ = chosen[2];
    }
    return 1;
}

uint16_t ReadCurvePoints(const CTarvDoc& doc, CTarvView* view, int32_t entity,
                         std::vector<PointRecord>& points, bool closeCurves)
{
    int count = 0;
    doc.GetEntityPointList(entity, points, count);
    points.resize(size_t(count > 0 ? count : 0));
    const uint16_t type = doc.GetEntityType(entity);
    // Tested on the stored points, before the expansion replaces them with computed ones that may
    // no longer meet exactly.
    const bool closed = closeCurves && (type == 4 || type == 12) && points.size() > 1 &&
                        SameXYZ(points.front(), points.back());
    switch (type) {
    case 4:
        TessellateCurve(points, nullptr);
        break;
    case 11:
        TessellateBezier(view, points);
        break;
    case 12:
        TessellateBCurve(view, points);
        break;
    case 16:
        TessellateArc(points, kArcStepsPerHalfTurn, view);
        break;
    default:
        return type;
    }
    if (closed && !points.empty())
        points.back() = points.front();
    return type;
}
