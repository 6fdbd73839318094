// HPGL arcs, circles and wedges: exact circle and arc entities or chord polylines.
#include <algorithm>
#include <cmath>

#include "exchange/HpglReader.h"
#include "geometry/Kernel.h"

namespace {

// Draws arcs, circles and wedges about or from the current pen position. A chord angle of up to 5
// degrees, also the default, gives exact circle or arc entities; a coarser one, or an open polygon
// recording, gives arcs and circles as chords. Wedges differ: filled ones are outlines for a
// hatch, the others exact arcs with two lines. Points are built in m_path in the current user
// units and go out through EmitAs, which applies the scale.
constexpr double kDegree = M_PI / 180.0;

// Smallest integer not below |sweep / c|, at least 1 (a zero sweep still has one step).
int StepCount(double sweep, double c)
{
    // A chord angle of 0 makes the quotient infinite or not a number and ends in one step.
    // Otherwise 90 / 20 = 4.5 rounds to 4, lies below the quotient and becomes 5.
    const double q = std::fabs(sweep / c);
    if (!std::isfinite(q))
        return 1;
    double n = std::nearbyint(q);
    if (n < q)
        n += 1.0;
    return n < 1.0 ? 1 : static_cast<int>(std::min(n, 1.0e6));
}

// Sweeps beyond a full turn plot as a full turn.
double ClampSweep(double sweep)
{
    return std::clamp(sweep, -360.0, 360.0);
}

} // namespace

void CHpglReader::HpglArc(bool relative)
{
    if (m_paramCount < 3)
        return;
    // The pen lies on the circle: its distance from the centre is the radius and its direction the
    // start angle.
    const Pt centre = relative ? Pt{m_pen.x + Param(1), m_pen.y + Param(2)}
                               : Pt{Param(1), Param(2)};
    double dx = 0.0, dy = 0.0, r = 0.0, start = 0.0;
    Delta2D(centre.x, centre.y, m_pen.x, m_pen.y, &dx, &dy, &r);
    AngleOfVector2D(dx, dy, &start);
    const double c = m_paramCount >= 4 ? Param(4) : 5.0;
    if (c < 0.1 || c > 180.0)
        return;
    const double sweep = ClampSweep(Param(3));
    auto onCircle = [&](double angle) {
        return Pt{centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)};
    };
    if (c > 5.0 || m_polygonState != kPolygonOff) {
        const int n = StepCount(sweep, c);
        // The sweep is shared out evenly, so the last chord ends exactly at the sweep: 90 degrees
        // at a chord angle of 20 gives five steps of 18.
        const double step = sweep * M_PI / (n * 180.0);
        // With the pen up an arc only moves the pen to its end.
        if (!m_penDown) {
            m_pen = onCircle(start + n * step);
            return;
        }
        m_path.clear();
        m_path.push_back(m_pen);
        // While a polygon is recorded EmitAs adds nothing, and the points count through
        // PolygonAppend alone.
        PolygonAppend(m_pen);
        for (int i = 1; i <= n; ++i) {
            const Pt p = onCircle(start + i * step);
            AppendPathPoint(p);
            PolygonAppend(p);
        }
        m_pen = m_path.back();
        EmitAs(1, true);
        return;
    }
    // A full turn ends where it began, so the pen stays.
    if (std::fabs(sweep) == 360.0) {
        SetPath({centre, m_pen});
        EmitAs(16, m_penDown);
        return;
    }
    const Pt end = onCircle(start + sweep * kDegree);
    // The stored arc runs with rising angle. From angle 0 a sweep of -90 is therefore stored from
    // -90 to 0, while the pen still goes to the real end.
    if (sweep >= 0.0)
        SetPath({centre, m_pen, end});
    else
        SetPath({centre, end, m_pen});
    std::uint16_t type = 16;
    if (UnequalScales()) {
        m_path.push_back({centre.x + r, centre.y});
        type = 5;
    }
    EmitAs(type, m_penDown);
    m_pen = end;
}

void CHpglReader::HpglCircle()
{
    if (m_paramCount < 1)
        return;
    const double r = Param(1);
    const double c = m_paramCount >= 2 ? Param(2) : 5.0;
    if (c < 0.1 || c > 180.0)
        return;
    const Pt centre = m_pen;
    // Circles draw whatever the pen state.
    const bool savedPen = m_penDown;
    // AppendPathPoint sends out full pieces with m_penDown, so the member itself has to be set;
    // passing true to EmitAs would cover the last piece alone.
    m_penDown = true;
    if (c > 5.0 || m_polygonState != kPolygonOff) {
        const int n = StepCount(360.0, c);
        const double step = 2.0 * M_PI / n;
        const Pt first{centre.x + r, centre.y};
        m_path.clear();
        m_path.push_back(first);
        PolygonAppend(first);
        for (int i = 1; i < n; ++i) {
            const Pt p{centre.x + r * std::cos(i * step), centre.y + r * std::sin(i * step)};
            AppendPathPoint(p);
            PolygonAppend(p);
        }
        // The first point is repeated as it is, not computed from 360 degrees, so the circle
        // closes without a rounding gap.
        AppendPathPoint(first);
        PolygonAppend(first);
        EmitAs(1, true);
    } else if (UnequalScales()) {
        SetPath({centre, {centre.x + r, centre.y}, {centre.x, centre.y + r}});
        EmitAs(2, true);
    } else {
        SetPath({centre, {centre.x + r, centre.y}});
        EmitAs(16, true);
    }
    m_penDown = savedPen;
}

void CHpglReader::HpglWedge(bool fill)
{
    if (m_paramCount < 3 || m_polygonState != kPolygonOff)
        return;
    const double r = Param(1);
    const double a0 = Param(2);
    const double sweep = ClampSweep(Param(3));
    const double c = m_paramCount >= 4 ? Param(4) : 5.0;
    // Written so that a chord angle that is not a number is refused too.
    if (!(c >= 0.1))
        return;
    const Pt centre = m_pen;
    auto onCircle = [&](double angle) {
        return Pt{centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)};
    };
    const bool full = std::fabs(sweep) == 360.0;
    if (fill) {
        // The outline keeps to 200 arc points: a finer chord angle is raised.
        const int n = std::min(StepCount(sweep, c), kPathPiece - 1);
        const double step = sweep * M_PI / (n * 180.0);
        m_path.clear();
        // A full turn leaves out the centre, which would otherwise cut a line into the outline.
        if (!full)
            m_path.push_back(centre);
        for (int i = 0; i <= n; ++i)
            m_path.push_back(onCircle(a0 * kDegree + i * step));
        if (!full)
            m_path.push_back(centre);
        SetHpglHatchName();
        EmitAs(17, true);
        return;
    }
    if (full) {
        if (UnequalScales()) {
            SetPath({centre, {centre.x + r, centre.y}, {centre.x, centre.y + r}});
            EmitAs(2, true);
        } else {
            SetPath({centre, {centre.x + r, centre.y}});
            EmitAs(16, true);
        }
        return;
    }
    const Pt start = onCircle(a0 * kDegree);
    const Pt end = onCircle((a0 + sweep) * kDegree);
    // This call overwrites m_path, so the arc's points are set after it. The pen stays at the
    // centre throughout.
    EmitTwoPointLine(centre, start);
    if (sweep >= 0.0)
        SetPath({centre, start, end});
    else
        SetPath({centre, end, start});
    std::uint16_t type = 16;
    if (UnequalScales()) {
        m_path.push_back({centre.x + r, centre.y});
        type = 7;
    }
    EmitAs(type, true);
    EmitTwoPointLine(end, centre);
}
