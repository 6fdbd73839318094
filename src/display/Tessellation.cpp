// Curves, Beziers and B-curves turned into polylines, and their wireframe drawing.
#include "display/Tessellation.h"

#include "display/Polyline3D.h"
#include "doc/CTarvView.h"

#include <cmath>

namespace {

// Turns control points into polylines by two routes and hands them back to the caller or on to
// DrawPolyline3D. A Curve runs through its points as a natural cubic spline: the sampler sets up
// knots by chord length, then gives out one point at a time, so that a long curve can be cut into
// chunks. Beziers and B-curve spans share one path that picks a point count from the view and
// evaluates the cubic. The chunked curve and the B-curve span counter live in file-level
// variables, so a started sequence has to run to its end before another one begins.
constexpr int kChunkPoints = 200;

double Distance3D(const PointRecord& a, const PointRecord& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const double sq = dx * dx + dy * dy + dz * dz;
    return sq > 0.0 ? std::sqrt(sq) : 0.0;
}

// A Curve's spline and the position of its sampling; sized to the curve.
class CurveSampler {
public:
    // Builds one spline each for x, y and z over a common parameter, the summed chord length, and
    // rewinds to the first sample. Callers pass at least two points.
    void Setup(const PointRecord* input, int n, int stepsPerSpan)
    {
        std::vector<PointRecord> pts(input, input + n);
        // A curve counts as closed when its first two points coincide, not when its last point
        // meets its first.
        const bool closed =
            n >= 2 && pts[1].x == pts[0].x && pts[1].y == pts[0].y && pts[1].z == pts[0].z;
        if (closed) {
            // Phantom points on both ends carry the curve smoothly through its start.
            pts.resize(size_t(n + 2));
            // Shifting from the top down keeps each source slot intact until it has been copied.
            // Input A A B C A becomes C A A B C A A, and the sampling then covers slots 1 to 5,
            // the input's own points.
            for (int c = n; c >= 2; --c)
                pts[size_t(c)] = pts[size_t(c - 1)];
            const int widened = n + 2;
            pts[0] = pts[size_t(widened - 3)];
            pts[size_t(widened - 1)] = pts[2];
            n = widened;
        }
        m_n = n;
        m_t.assign(size_t(n), 0.0);
        m_x.resize(size_t(n));
        m_y.resize(size_t(n));
        m_z.resize(size_t(n));
        for (int c = 0; c < n; ++c) {
            m_x[size_t(c)] = pts[size_t(c)].x;
            m_y[size_t(c)] = pts[size_t(c)].y;
            m_z[size_t(c)] = pts[size_t(c)].z;
            if (c > 0) {
                double d = Distance3D(pts[size_t(c - 1)], pts[size_t(c)]);
                // Coincident points still get a knot gap of 0.1, since the spline divides by the
                // gaps.
                if (!(d > 0.0))
                    d = double(0.1f);
                m_t[size_t(c)] = m_t[size_t(c - 1)] + d;
            }
        }
        m_mx.assign(size_t(n), 0.0);
        m_my.assign(size_t(n), 0.0);
        m_mz.assign(size_t(n), 0.0);
        SplineSecondDerivatives(m_t.data(), m_x.data(), m_mx.data(), n);
        SplineSecondDerivatives(m_t.data(), m_y.data(), m_my.data(), n);
        SplineSecondDerivatives(m_t.data(), m_z.data(), m_mz.data(), n);
        m_firstSpan = closed ? 1 : 0;
        // The last span starts one knot before the end point. An open curve of 3 points has spans
        // 0 and 1, which at 12 steps give 24 samples plus the end point, 25 in all.
        m_lastSpan = closed ? n - 3 : n - 2;
        m_endIndex = closed ? n - 2 : n - 1;
        m_steps = stepsPerSpan;
        m_span = m_firstSpan;
        m_endDone = false;
        StartSpan();
    }

    // The next polyline point; false once the end point has been given.
    bool Next(PointRecord& out)
    {
        // Each span gives its start knot and the steps after it but not its end, which is the next
        // span's first sample. The quarter step of tolerance keeps rounding from adding that knot
        // twice. Only x, y and z are written, so w stays as the caller set it.
        while (m_span <= m_lastSpan) {
            // The count also ends a span whose step is lost in the parameter's rounding.
            if (m_sample < m_steps && m_param < m_spanEnd - m_step / 4.0) {
                ++m_sample;
                out.x = SplineEvaluate(m_param, m_t.data(), m_x.data(), m_mx.data(), m_span, m_n);
                out.y = SplineEvaluate(m_param, m_t.data(), m_y.data(), m_my.data(), m_span, m_n);
                out.z = SplineEvaluate(m_param, m_t.data(), m_z.data(), m_mz.data(), m_span, m_n);
                m_param += m_step;
                return true;
            }
            ++m_span;
            StartSpan();
        }
        if (m_endDone)
            return false;
        // The end point is copied from the input rather than evaluated, so the polyline ends on it
        // exactly.
        m_endDone = true;
        out.x = m_x[size_t(m_endIndex)];
        out.y = m_y[size_t(m_endIndex)];
        out.z = m_z[size_t(m_endIndex)];
        return true;
    }

    bool Finished() const { return m_endDone; }

private:
    void StartSpan()
    {
        // Past the last span there may be no further knot to read, so the old values stay.
        if (m_span > m_lastSpan)
            return;
        const double t0 = m_t[size_t(m_span)];
        m_spanEnd = m_t[size_t(m_span + 1)];
        m_step = (m_spanEnd - t0) / m_steps;
        m_param = t0;
        m_sample = 0;
    }

    std::vector<double> m_t, m_x, m_y, m_z, m_mx, m_my, m_mz;
    int m_n = 0;
    int m_firstSpan = 0;
    int m_lastSpan = -1;
    int m_endIndex = 0;
    int m_steps = 12;
    int m_span = 0;
    int m_sample = 0;
    double m_param = 0.0;
    double m_step = 0.0;
    double m_spanEnd = 0.0;
    // Together with the last span of -1, this makes a sampler that was never set up give no
    // points.
    bool m_endDone = true;
};

// The resumable Curve of TessellateCurve; one curve at a time.
CurveSampler g_curve;
// The point that ended the previous chunk. It opens the next one, so that the two polylines join
// without a gap.
PointRecord g_curveLast;

// The span counter of TessellateBCurveSpan.
int g_bcurveSpan = 0;

// The polygon is never shorter than its curve, which makes it a cheap upper bound for choosing the
// point count.
double ControlPolygonLength(const PointRecord c[4])
{
    return Distance3D(c[0], c[1]) + Distance3D(c[1], c[2]) + Distance3D(c[2], c[3]);
}

} // namespace

void SplineSecondDerivatives(const double* t, const double* y, double* m, int n)
{
    if (n <= 0)
        return;
    // Natural ends: the curvature is zero at both. With fewer than three knots nothing else is
    // left to solve, and the spline is a straight line.
    m[0] = 0.0;
    m[n - 1] = 0.0;
    if (n < 3)
        return;
    std::vector<double> u(size_t(n + 1), 0.0);
    std::vector<double> z(size_t(n + 1), 0.0);
    // Forward elimination of the tridiagonal system. Slot i + 1 of u and z expresses m[i] through
    // m[i + 1]. Knots 0, 1, 2 with values 0, 1, 0 give p = 4, d = -12 and z[2] = -3.
    for (int i = 1; i <= n - 2; ++i) {
        const double h0 = t[i] - t[i - 1];
        const double h1 = t[i + 1] - t[i];
        const double p = (u[size_t(i)] + 2.0) * (h0 / h1) + 2.0;
        u[size_t(i + 1)] = -1.0 / p;
        const double d = ((y[i + 1] - y[i]) / h1 - (y[i] - y[i - 1]) / h0) * 6.0 / h1;
        z[size_t(i + 1)] = (d - z[size_t(i)] * h0 / h1) / p;
    }
    // Back substitution from the known zero at the end; the example above gives m[1] = -3.
    for (int k = n - 2; k >= 1; --k)
        m[k] = u[size_t(k + 1)] * m[k + 1] + z[size_t(k + 1)];
}

double SplineEvaluate(double t, const double* knots, const double* values, const double* second,
                      int k, int n)
{
    (void)n;
    // Distances to the two knots weight the values linearly, and the cubic terms vanish at both
    // knots, so the curve passes through its points. In the example above, t = 0.5 in span 0 gives
    // 0.5 + 0.1875 = 0.6875.
    const double a = t - knots[k];
    const double c = knots[k + 1] - t;
    const double h = knots[k + 1] - knots[k];
    return a * (a * a / h - h) * second[k + 1] / 6.0 + c * (c * c / h - h) * second[k] / 6.0 +
           (a * values[k + 1] + c * values[k]) / h;
}

void TessellateCurve(std::vector<PointRecord>& points, int* flag)
{
    const int count = int(points.size());
    // When resuming, the incoming points are ignored: the curve is still held in g_curve, and the
    // list restarts from the saved point.
    if (flag != nullptr && *flag == 1) {
        points.assign(1, g_curveLast);
    } else {
        if (flag != nullptr && count < 3)
            return;
        if (count < 2)
            return;
        int steps = 12;
        if (flag == nullptr) {
            // Fewer steps for curves with more points: 10 points give 4 steps per span, 30 give 3,
            // and more than 100 give 1.
            steps = 100 / count;
            steps = steps < 1 ? 1 : steps > 4 ? 4 : steps;
        }
        g_curve.Setup(points.data(), count, steps);
        points.clear();
    }
    PointRecord p{0.0, 0.0, 0.0, 1.0};
    while (g_curve.Next(p)) {
        points.push_back(p);
        // A full chunk that already holds the end point is the last one. A curve of 200 points has
        // 2389 samples, exactly 12 chunks, and without the Finished test the caller would be sent
        // back for a chunk with nothing new in it.
        if (flag != nullptr && int(points.size()) == kChunkPoints && !g_curve.Finished()) {
            g_curveLast = p;
            *flag = 1;
            return;
        }
    }
    if (points.size() == 1)
        points.push_back(points[0]);
    if (flag != nullptr)
        *flag = 0;
}

void DrawCurveEntity(DeviceContext& dc, CTarvView& view, const PointRecord* points, int count)
{
    if (points == nullptr || count < 2)
        return;
    if (count < 3) {
        DrawPolyline3D(dc, view, points, count);
        return;
    }
    // A local sampler leaves a chunked TessellateCurve in progress undisturbed.
    CurveSampler sampler;
    sampler.Setup(points, count, 12);
    std::vector<PointRecord> batch;
    batch.reserve(kChunkPoints);
    PointRecord p{0.0, 0.0, 0.0, 1.0};
    bool drawn = false;
    while (sampler.Next(p)) {
        batch.push_back(p);
        if (int(batch.size()) == kChunkPoints) {
            DrawPolyline3D(dc, view, batch.data(), int(batch.size()));
            drawn = true;
            const PointRecord last = batch.back();
            // The next batch starts on the point this one ended on. A curve of 18 points has 205
            // samples, drawn as 200 points and then 6.
            batch.assign(1, last);
        }
    }
    // A batch holding only the point the last one ended on would paint that end pixel a
    // second time, which an XOR rubber band would take away again.
    if (batch.size() == 1 && drawn)
        return;
    if (batch.size() == 1)
        batch.push_back(batch[0]);
    if (batch.size() >= 2)
        DrawPolyline3D(dc, view, batch.data(), int(batch.size()));
}

void EvaluateBezier(PointRecord* out, const PointRecord control[4], int n)
{
    if (n <= 0)
        return;
    // A single point gets t = 0, the first control point, and avoids dividing by zero.
    const double dt = n > 1 ? 1.0 / double(n - 1) : 0.0;
    double t = 0.0;
    for (int i = 0; i < n; ++i, t += dt) {
        // Adding dt repeatedly drifts, so the last point takes t = 1 exactly and lands on
        // control[3]. Adjoining spans depend on this to meet.
        const double tt = (i == n - 1 && n > 1) ? 1.0 : t;
        const double s = 1.0 - tt;
        const double b0 = s * s * s;
        const double b1 = 3.0 * tt * s * s;
        const double b2 = 3.0 * tt * tt * s;
        const double b3 = tt * tt * tt;
        out[i].x = b0 * control[0].x + b1 * control[1].x + b2 * control[2].x + b3 * control[3].x;
        out[i].y = b0 * control[0].y + b1 * control[1].y + b2 * control[2].y + b3 * control[3].y;
        out[i].z = b0 * control[0].z + b1 * control[1].z + b2 * control[2].z + b3 * control[3].z;
    }
}

int BezierPointCount(const CTarvView* view, double polygonLength)
{
    // Written as a negation so that a length that is not a number gives 0 as well. A scale of 2
    // and a length of 300 give 60 points.
    if (!(polygonLength > 0.0))
        return 0;
    double count = 18.0;
    if (view != nullptr)
        count = std::trunc(view->scale * polygonLength / 10.0);
    if (!(count < 200.0)) // also a count that is not a number
        return 199;
    if (count < 5.0)
        return 5;
    return int(count);
}

namespace {

// Replaces points by the curve of four control points; 0 when the polygon has no length.
// w of the produced points is what the slots held; new slots get 1.0.
int FillBezierPoints(const CTarvView* view, const PointRecord (&control)[4],
                     std::vector<PointRecord>& points)
{
    const int n = BezierPointCount(view, ControlPolygonLength(control));
    if (n == 0)
        return 0;
    points.resize(size_t(n), PointRecord{0.0, 0.0, 0.0, 1.0});
    EvaluateBezier(points.data(), control, n);
    return 1;
}

} // namespace

int TessellateBezier(const CTarvView* view, std::vector<PointRecord>& points)
{
    if (points.size() < 4)
        return 0;
    // The control points are copied out first, because the result overwrites the slots they came
    // from.
    const PointRecord control[4] = {points[0], points[1], points[2], points[3]};
    return FillBezierPoints(view, control, points);
}

void DrawBezierPreview(DeviceContext& dc, CTarvView& view, const PointRecord* points, int count)
{
    if (points == nullptr || count < 4)
        return;
    std::vector<PointRecord> work(points, points + count);
    if (TessellateBezier(&view, work) != 0)
        DrawPolyline3D(dc, view, work.data(), int(work.size()));
}

int TessellateBCurveSpan(const CTarvView* view, std::vector<PointRecord>& points, int* more)
{
    // The span number is kept between calls, so the caller passes the same flag back unchanged and
    // starts no other B-curve in between.
    if (*more == 0)
        g_bcurveSpan = 0;
    const int base = 2 * g_bcurveSpan;
    ++g_bcurveSpan;
    const int count = int(points.size());
    *more = base + 4 < count ? 1 : 0;
    // Six points make two spans, from slots 0 and 2. With five, the first call still announces
    // another span, and the second ends here with the points untouched.
    if (base + 4 > count)
        return 0;
    const PointRecord& next = points[size_t(base + 2)];
    const PointRecord& nextHandle = points[size_t(base + 3)];
    PointRecord control[4] = {points[size_t(base)], points[size_t(base + 1)], next, next};
    // The handle stored with an anchor points forward, so its mirror image is the handle arriving
    // there: anchor 10 with handle 13 gives 7. All of control is filled before the slots are
    // overwritten, since next may refer to one of them.
    control[2].x = 2.0 * next.x - nextHandle.x;
    control[2].y = 2.0 * next.y - nextHandle.y;
    control[2].z = 2.0 * next.z - nextHandle.z;
    for (int i = 0; i < 4; ++i) {
        points[size_t(i)].x = control[i].x;
        points[size_t(i)].y = control[i].y;
        points[size_t(i)].z = control[i].z;
    }
    return FillBezierPoints(view, control, points);
}

int TessellateBCurve(const CTarvView* view, std::vector<PointRecord>& points)
{
    const std::vector<PointRecord> input = points;
    std::vector<PointRecord> joined;
    int more = 0;
    do {
        // Each call overwrites the list it is given, so every span starts from a fresh copy of the
        // input.
        std::vector<PointRecord> span = input;
        // A span that gives no points (no full span left, or a control polygon without
        // length) adds nothing to the joined list.
        if (TessellateBCurveSpan(view, span, &more) != 0)
            joined.insert(joined.end(), span.begin(), span.end());
    } while (more != 0);
    if (joined.empty())
        return 1; // fewer than four points, or nothing drawable: unchanged
    const int total = int(joined.size());
    if (total > 120) {
        // Groups of g neighbouring points are averaged into one: 300 points give g = 2 and 150
        // averages, 151 points with the first one kept in front.
        const int g = total / 120;
        std::vector<PointRecord> reduced;
        reduced.reserve(size_t(total / g + 2));
        reduced.push_back(joined[0]);
        for (int start = 0; start < total; start += g) {
            const int end = start + g < total ? start + g : total;
            PointRecord avg = joined[size_t(start)];
            double sx = 0.0, sy = 0.0, sz = 0.0;
            for (int i = start; i < end; ++i) {
                sx += joined[size_t(i)].x;
                sy += joined[size_t(i)].y;
                sz += joined[size_t(i)].z;
            }
            const double cnt = double(end - start);
            avg.x = sx / cnt;
            avg.y = sy / cnt;
            avg.z = sz / cnt;
            reduced.push_back(avg);
        }
        // Averaging pulls the end inward, so the last entry is set back to the true end point.
        reduced.back() = joined.back();
        joined.swap(reduced);
    }
    points.swap(joined);
    return 1;
}

void DrawBCurveEntity(DeviceContext& dc, CTarvView& view, const PointRecord* points, int count)
{
    if (points == nullptr || count < 4)
        return;
    const std::vector<PointRecord> copy(points, points + count);
    int more = 0;
    // Spans are drawn as separate polylines, without the joining and thinning of TessellateBCurve.
    do {
        std::vector<PointRecord> span = copy;
        if (TessellateBCurveSpan(&view, span, &more) != 0)
            DrawPolyline3D(dc, view, span.data(), int(span.size()));
    } while (more != 0);
}
