// The view command worker's zoom, pan and fit operations and the camera steps.
#include "doc/CTarvZoom.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/CommandEngine.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "geometry/Kernel.h"
#include "platform/EventPump.h"
#include "platform/WindowPorts.h"

namespace {

constexpr double kAngleStep = 0.17453292519943334; // 10 degrees, pi = 3.1415926535898
constexpr double kFullTurn = 6.2831853071796;

// The scale factor that fits extents of the given spans into w x h with a 5 % margin; a span
// that is empty (one point, a line along the other axis) leaves the other one to decide.
double FitFactor(double w, double h, double spanX, double spanY)
{
    // The result multiplies the current scale, so the spans must be measured in the view at that
    // scale. For 800 x 600 and spans of 100 x 50 it is min(7.6, 11.4) = 7.6, the smaller one so
    // that both directions fit. Two empty spans give 1.0, which leaves the scale alone.
    const bool useX = spanX > 0.0, useY = spanY > 0.0;
    if (!useX && !useY)
        return 1.0;
    const double sx = useX ? w / spanX * 0.95 : 0.0;
    const double sy = useY ? h / spanY * 0.95 : 0.0;
    if (!useX)
        return sy;
    if (!useY)
        return sx;
    return std::min(sx, sy);
}

// min and max are view coordinates. Their midpoint goes back through ViewToWorld and becomes the
// new target; the caller has to rebuild the view matrix afterwards.
void CentreTarget(CTarvView& view, const PointRecord& min, const PointRecord& max)
{
    const double mid[3] = {(min.x + max.x) / 2.0, (min.y + max.y) / 2.0, (min.z + max.z) / 2.0};
    PointRecord t = view.target;
    view.ViewToWorld(mid, t);
    view.target = t;
}

} // namespace

CTarvView* CTarvZoom::ActiveView() const
{
    return ActiveViewOf(m_doc);
}

void CTarvZoom::FitToWindow(CTarvView* view, int16_t regenerate)
{
    if (!view || m_doc.GetEntityCount() <= 0)
        return;
    const DCSize client = view->GetClientSize();
    // A minimised or not yet laid out view has nothing to fit into: a scale of 0 would stick.
    if (client.cx <= 0 || client.cy <= 0)
        return;
    const double w = client.cx, h = client.cy;
    // Saved after the checks and before any change, so that a fit that does nothing leaves the
    // saved view alone.
    view->SavePreviousView();
    PointRecord min, max;
    if (view->projection == 1) {
        // In this projection one measurement is enough, and the single matrix rebuild at the end
        // takes up the new scale and target together.
        m_doc.GetViewExtents3D(*view, min, max, 0);
        const double s = FitFactor(w, h, max.x - min.x, max.y - min.y);
        view->scale *= s;
        CentreTarget(*view, min, max);
        view->BuildViewMatrix();
    } else {
        // In perspective the extents follow the scale and target: settle in steps, on the
        // corners of the drawing's world box (one pass over the points) rather than on every
        // point again.
        PointRecord box[2];
        const bool boxed = m_doc.GetWorldExtents(*view, box[0], box[1], 0);
        auto extents = [&] {
            if (!boxed) {
                m_doc.GetViewExtents3D(*view, min, max, 0);
                return;
            }
            // The bits of c pick the corner: c = 5 takes x from box[1], y from box[0] and z from
            // box[1]. The first corner seeds min and max, so no starting value can distort them.
            for (int c = 0; c < 8; ++c) {
                const PointRecord corner{box[c & 1].x, box[(c >> 1) & 1].y, box[c >> 2].z, 1.0};
                double v[3];
                view->WorldToView(corner, v);
                if (c == 0) {
                    min = {v[0], v[1], v[2], 0.0};
                    max = min;
                    continue;
                }
                min = {std::min(min.x, v[0]), std::min(min.y, v[1]), std::min(min.z, v[2]), 0.0};
                max = {std::max(max.x, v[0]), std::max(max.y, v[1]), std::max(max.z, v[2]), 0.0};
            }
            PadViewExtents(min, max);
        };
        extents();
        CentreTarget(*view, min, max);
        view->BuildViewMatrix();
        // Each pass measures with the matrix the last step built, so the second factor corrects
        // only what the first left over.
        for (int pass = 0; pass < 2; ++pass) {
            extents();
            view->scale *= FitFactor(w, h, max.x - min.x, max.y - min.y);
            CentreTarget(*view, min, max);
            view->BuildViewMatrix();
        }
    }
    // directDrawing is raised only around this one redraw. With regenerate 0 the camera is changed
    // but the caller has to draw.
    if (regenerate) {
        m_doc.directDrawing = 1;
        if (view->scrollBarsShown && view->GetWindow() &&
            view->scrollTotal.cx + view->scrollTotal.cy)
            view->GetWindow()->ScrollTo(DCPoint{0, 0});
        view->RegenerateView();
        m_doc.directDrawing = 0;
    }
}

void CTarvZoom::ZoomWindow(CTarvView* view, PointRecord a, PointRecord b)
{
    if (!view)
        return;
    double pa[3], pb[3];
    view->ProjectPoint(a, pa);
    view->ProjectPoint(b, pb);
    // Corners on one line in the window enclose no area and would lead to a division by zero
    // below.
    if (pa[0] == pb[0] || pa[1] == pb[1])
        return;
    view->SavePreviousView();
    const DCSize client = view->GetClientSize();
    // The smaller ratio keeps the whole frame in sight: 800 x 600 pixels for a frame of 200 x 100
    // give min(4, 6) = 4.
    const double s = std::min(double(client.cx) / std::fabs(pb[0] - pa[0]),
                              double(client.cy) / std::fabs(pb[1] - pa[1]));
    double t[3];
    // The target's own depth stays in t[2]; only its x and y move to the middle of the frame. The
    // way back to world coordinates is taken before the scale changes.
    view->WorldToView(view->target, t);
    t[0] = (pa[0] + pb[0]) / 2.0;
    t[1] = (pa[1] + pb[1]) / 2.0;
    PointRecord target = view->target;
    view->ViewToWorld(t, target);
    // A view without client area would get the scale 0: keep the old one then.
    if (s > 0.0)
        view->scale *= s;
    view->target = target;
    view->BuildViewMatrix();
    view->RegenerateView();
}

void CTarvZoom::Pan(CTarvView* view, PointRecord from, PointRecord to)
{
    if (!view || (from.x == to.x && from.y == to.y && from.z == to.z))
        return;
    view->SavePreviousView();
    // The target goes against the drag, so the picture follows it: from x = 10 to x = 15 lowers
    // target.x by 5.
    view->target.x -= to.x - from.x;
    view->target.y -= to.y - from.y;
    view->target.z -= to.z - from.z;
    view->BuildViewMatrix();
    view->RegenerateView();
}

void CTarvZoom::ZoomAtPoint(CTarvView* view, uint16_t id, const PointRecord* points, int16_t count)
{
    if (!view)
        return;
    CTarvApp& app = GetTarvApp();
    view->SavePreviousView();
    const double s0 = view->scale;
    double d[3] = {0.0, 0.0, 0.0};
    if (count > 0 && points) {
        const PointRecord p = points[0];
        double v[3];
        // v keeps the depth of p while x and y become the window centre, so c is the world point
        // now shown there. Moving the target by p - c brings p to the centre: p.x = 30 and c.x =
        // 20 move target.x by 10.
        view->WorldToView(p, v);
        const DCSize client = view->GetClientSize();
        v[0] = double(0 + client.cx) / 2.0;
        v[1] = double(0 + client.cy) / 2.0;
        PointRecord c = p;
        view->ViewToWorld(v, c);
        d[0] = c.x - p.x;
        d[1] = c.y - p.y;
        d[2] = c.z - p.z;
        view->target.x -= d[0];
        view->target.y -= d[1];
        view->target.z -= d[2];
    }
    switch (id) {
    case 10038:
        view->scale = app.ZoomInFactor * s0;
        break;
    case 10039:
        view->scale = app.ZoomOutFactor * s0;
        break;
    case 10229: {
        // A product of 0 asks for a fit, which draws by itself, hence the return. A negative one
        // means scale 1.0; otherwise ZoomSize 1.5 at scale 2 gives 3.
        const double v = app.ZoomSize * s0;
        if (v == 0.0) {
            FitToWindow(view, 1);
            return;
        }
        view->scale = v < 0.0 ? 1.0 : v;
        break;
    }
    case 10329: {
        // Here the drawing takes the zoom, not the view. ZoomSize 3 at scale 2 gives v = 6: a
        // coordinate of 10 becomes 60 and, at scale 1.0, looks as large as 10 at scale 6. With a
        // negative product v is 1.0, and the points are written back only if a point was entered.
        double v = app.ZoomSize * s0;
        if (v == 0.0) {
            FitToWindow(view, 1);
            return;
        }
        bool pass = true;
        if (v < 0.0) {
            v = 1.0;
            pass = count > 0;
        }
        if (pass) {
            // The entities take the zoom about the origin.
            std::vector<PointRecord> list(255 + 2);
            const int32_t n = m_doc.GetEntityCount();
            for (int32_t e = 0; e < n; ++e) {
                if (m_doc.GetEntityType(e) == 32)
                    continue;
                // k is at most 257, the size of list, so the read asks for no more than fits. Only
                // the points actually returned are scaled and written back.
                const int k = std::min(m_doc.GetEntityPointCount(e), 255) + 2;
                const int got = m_doc.GetEntityPoints(e, 0, k, list.data());
                for (int i = 0; i < got; ++i) {
                    list[size_t(i)].x *= v;
                    list[size_t(i)].y *= v;
                    list[size_t(i)].z *= v;
                }
                if (got > 0)
                    m_doc.PutPoints(m_doc.GetEntityFirstPoint(e), got, list.data());
            }
            if (n > 0)
                m_doc.SetModifiedFlag(true);
        }
        // With an entered point the picture ends as Zoom would show it: the point (zoomed
        // with the entities) at the window centre, at scale 1.0.
        if (count > 0 && points) {
            view->target.x *= v;
            view->target.y *= v;
            view->target.z *= v;
        }
        view->scale = 1.0;
        break;
    }
    default:
        break;
    }
    view->BuildViewMatrix();
    view->RegenerateView();
}

void CTarvZoom::FitAllViews()
{
    // The copy keeps the loop steady if the document's list changes while a view draws.
    for (CTarvView* view : std::vector<CTarvView*>(m_doc.GetViews()))
        FitToWindow(view, 1);
}

void CTarvZoom::UpdateAllViews()
{
    for (CTarvView* view : std::vector<CTarvView*>(m_doc.GetViews()))
        if (view->GetWindow())
            view->GetWindow()->UpdateWindow();
    GetEventPump().PumpPendingEvents();
}

void CTarvZoom::RedrawAllViews()
{
    for (CTarvView* view : std::vector<CTarvView*>(m_doc.GetViews()))
        view->RegenerateView();
}

// ---- camera steps ----

void CTarvZoom::StepAngle(double& angle, bool upward)
{
    // One correction is enough for an angle that starts within a full turn either way: 6.2 +
    // 0.1745 = 6.3745 wraps to about 0.0913.
    if (upward) {
        angle += kAngleStep;
        if (angle > kFullTurn)
            angle -= kFullTurn;
    } else {
        angle -= kAngleStep;
        if (angle < -kFullTurn)
            angle += kFullTurn;
    }
}

// Each method made here changes one angle of the active view by a step. The matrix must be rebuilt
// before the redraw, which otherwise shows the old camera. Without an active view nothing happens.
#define TARV_ANGLE_STEP(name, field, upward)                                                       \
    void CTarvZoom::name()                                                                         \
    {                                                                                              \
        if (CTarvView* view = ActiveView()) {                                                      \
            StepAngle(view->field, upward);                                                        \
            view->UpdateViewCombo();                                                               \
            view->BuildViewMatrix();                                                               \
            view->RegenerateView();                                                                \
        }                                                                                          \
    }
TARV_ANGLE_STEP(MoveCameraLeft, azimuth, true)
TARV_ANGLE_STEP(MoveCameraRight, azimuth, false)
TARV_ANGLE_STEP(MoveCameraUp, elevation, true)
TARV_ANGLE_STEP(MoveCameraDown, elevation, false)
TARV_ANGLE_STEP(RollCameraRight, roll, true)
TARV_ANGLE_STEP(RollCameraLeft, roll, false)
#undef TARV_ANGLE_STEP

void CTarvZoom::IncreaseViewDistance()
{
    CTarvView* view = ActiveView();
    if (!view)
        return;
    view->SetViewDistance(view->eyeDistance + 10.0 * m_doc.GetUnitsFactor());
    view->BuildViewMatrix();
    view->RegenerateView();
}

void CTarvZoom::DecreaseViewDistance()
{
    CTarvView* view = ActiveView();
    if (!view)
        return;
    const double u = m_doc.GetUnitsFactor();
    const double d = view->eyeDistance;
    // Near the target the steps end at u: with u = 1 a distance of 25 goes to 15, 5 and 1, and
    // then stays there.
    const double n = d - 10.0 * u;
    if (n > 0.0)
        view->SetViewDistance(n);
    else if (d > u)
        view->SetViewDistance(u);
    else
        return;
    view->BuildViewMatrix();
    view->RegenerateView();
}

// Turns go through TurnCamera instead of StepAngle, and the view combo is not updated here.
#define TARV_TURN(name, kind)                                                                      \
    void CTarvZoom::name()                                                                         \
    {                                                                                              \
        if (CTarvView* view = ActiveView()) {                                                      \
            view->TurnCamera(kind);                                                                \
            view->BuildViewMatrix();                                                               \
            view->RegenerateView();                                                                \
        }                                                                                          \
    }
TARV_TURN(TurnCameraLeft, 4)
TARV_TURN(TurnCameraRight, 3)
TARV_TURN(TurnCameraUp, 2)
TARV_TURN(TurnCameraDown, 1)
#undef TARV_TURN

// The eye moves along the line of sight; the eye distance never drops below u, as DecVDis.
void CTarvZoom::MoveEye(double delta)
{
    CTarvView* view = ActiveView();
    if (!view || view->eyeDistance <= 0.0)
        return;
    const double u = m_doc.GetUnitsFactor();
    const double d = view->eyeDistance;
    // Scaling the offset by n / d keeps its direction. With u = 1, d = 4 and delta = -10, n is
    // raised from -6 to 1 and the offset shrinks to a quarter; a further step inwards returns
    // early.
    double n = d + delta;
    if (n < u) {
        if (d <= u)
            return;
        n = u;
    }
    view->eyeOffset.x *= n / d;
    view->eyeOffset.y *= n / d;
    view->eyeOffset.z *= n / d;
    view->eyeDistance = n;
    view->BuildViewMatrix();
    view->RegenerateView();
}

void CTarvZoom::MoveCameraForward()
{
    MoveEye(-10.0 * m_doc.GetUnitsFactor());
}

void CTarvZoom::MoveCameraBackward()
{
    MoveEye(10.0 * m_doc.GetUnitsFactor());
}

// The target moves along the line of sight with the eye kept in its place.
void CTarvZoom::MoveTarget(double delta)
{
    CTarvView* view = ActiveView();
    if (!view || view->eyeDistance <= 0.0)
        return;
    const double u = m_doc.GetUnitsFactor();
    const double d = view->eyeDistance;
    double n = d + delta;
    if (n < u) {
        if (d <= u)
            return;
        n = u;
    }
    const double moved = n - d;
    view->eyeOffset.x *= n / d;
    view->eyeOffset.y *= n / d;
    view->eyeOffset.z *= n / d;
    view->eyeDistance = n;
    const PointRecord t = view->target;
    double v[3];
    // Finds the line of sight in world coordinates by shifting the target's depth in view space.
    // The 10 only sets the direction, as k below divides by the length obtained: 10 units to move
    // and a length of 5 give k = 2. The matrix must still be the old one here.
    view->WorldToView(t, v);
    v[2] += moved > 0.0 ? 10.0 : -10.0;
    PointRecord w = t;
    view->ViewToWorld(v, w);
    double dx = 0.0, dy = 0.0, dz = 0.0, length = 0.0;
    DeltaPoints3D(t, w, &dx, &dy, &dz, &length);
    if (length > 0.0) {
        const double k = std::fabs(moved) / length;
        view->target.x += dx * k;
        view->target.y += dy * k;
        view->target.z += dz * k;
    }
    view->BuildViewMatrix();
    view->RegenerateView();
}

void CTarvZoom::MoveTargetAway()
{
    MoveTarget(10.0 * m_doc.GetUnitsFactor());
}

void CTarvZoom::MoveTargetCloser()
{
    MoveTarget(-10.0 * m_doc.GetUnitsFactor());
}
