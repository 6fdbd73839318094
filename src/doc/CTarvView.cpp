// The view's core half: its camera, the transforms between world, view and client, and state.
#include "doc/CTarvView.h"

#include "display/Polyline3D.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "geometry/Kernel.h"
#include "geometry/PlaneRotation.h"
#include "platform/ToolWindowPort.h"
#include "platform/WindowPorts.h"

#include <cmath>
#include <utility>

namespace {

// Turns camera settings (target, angles, eye offset, scale, projection) into one forward matrix
// and its inverse, then uses the pair to move points between world, view and client space.
// ComputeViewAxes derives direction and up from the angles, CameraFrame builds a rigid frame from
// them, and BuildViewMatrix combines that frame with projection, scale, roll and window centre.
// The placement methods change only the settings unless they call BuildViewMatrix themselves, so
// projections stay on the old camera until it runs. SavePreviousView and SwapPreviousView keep a
// second set of settings for stepping back.
constexpr double kFiveDegrees = 0.08726646259971667;

// An axis other than 0 or 1 reads z, so callers must pass 0 to 2.
double Component(const PointRecord& p, int axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

double& Component(PointRecord& p, int axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

// The screen step code of the larger of the two coordinates other than the dominant axis.
int16_t StepCode(const PointRecord& w, int axis)
{
    // For axis 2 and w = (1.2, -0.3, 0), x wins over y and the code is 1; with y = -3 instead, y
    // wins and the code is -2.
    int first, second; // second wins ties (z for axes 0 and 1, x for axis 2)
    if (axis == 0) {
        first = 1;
        second = 2;
    } else if (axis == 1) {
        first = 0;
        second = 2;
    } else {
        first = 1;
        second = 0;
    }
    const double a = Component(w, first);
    const double b = Component(w, second);
    const int winner = std::fabs(a) > std::fabs(b) ? first : second;
    const double v = Component(w, winner);
    const int16_t code = int16_t(winner + 1);
    // The +1 keeps x from having code 0, which could carry no sign. A winning coordinate of
    // exactly zero gets the negative code.
    return v > 0.0 ? code : int16_t(-code);
}

} // namespace

// Until the first BuildViewMatrix both matrices are identities, so projecting returns world
// coordinates unchanged.
CTarvView::CTarvView()
{
    MatrixIdentity(forward);
    MatrixIdentity(inverse);
}

// The eye sits 1000 scaled units from the target, 30 degrees of elevation and -20 of azimuth.
// Window centre and matrices are untouched, so BuildViewMatrix must follow before anything is
// projected.
void CTarvView::SetDefaultCamera(double unitsFactor)
{
    aspect = 1.0;
    scale = 1.0;
    projection = 0;
    clipLeft = clipTop = clipRight = clipBottom = 0;
    cursorPlane = 0.0;
    target.x = target.y = target.z = 0.0;
    eyeOffset = Vector4{0.0, 0.0, -1000.0 * unitsFactor, 1.0};
    eyeDistance = 1000.0 * unitsFactor;
    frontDistance = unitsFactor;
    backDistance = 100.0 * unitsFactor;
    elevation = 0.5235987755983;
    azimuth = -0.3490658503988667;
    roll = 0.0;
}

// ---- tool box and painting ----

void CTarvView::UpdateViewReadouts()
{
    GetToolWindowPort().UpdateViewReadouts(*this);
}

void CTarvView::UpdateViewCombo()
{
    GetToolWindowPort().UpdateViewCombo(*this);
}

void CTarvView::RegenerateView()
{
    RegenerateWholeView();
}

void CTarvView::ShowNow()
{
    // A view with no window attached skips this.
    if (m_window) {
        m_window->ScreenChanged();
        m_window->UpdateWindow();
    }
}

// ---- matrices ----

void CTarvView::ComputeViewAxes()
{
    // Starts from depth along z and up along y, then tilts both by elevation about x before
    // turning them by azimuth about y; swapping the two rotations would give different axes. Roll
    // is left out, because BuildViewMatrix applies it as a turn of the finished picture.
    Vector4 d{0.0, 0.0, 1.0, 1.0};
    Vector4 u{0.0, 1.0, 0.0, 1.0};
    Matrix4 rx, ry;
    MatrixRotateX(elevation, rx);
    MatrixRotateY(azimuth, ry);
    MatrixApply(rx, d, d);
    MatrixApply(rx, u, u);
    d.w = 1.0;
    u.w = 1.0;
    MatrixApply(ry, d, d);
    MatrixApply(ry, u, u);
    direction = d;
    up = u;
    UpdateViewReadouts();
}

// Gives the world-to-camera transform: the target moves to the origin, then the axes become side,
// up and depth. It reads direction and up, so ComputeViewAxes must have run since the angles last
// changed.
void CTarvView::CameraFrame(Matrix4& out) const
{
    double d[3] = {direction.x, direction.y, direction.z};
    NormalizeVector(d, d);
    const double upv[3] = {up.x, up.y, up.z};
    double s[3];
    CrossProduct(upv, d, s);
    NormalizeVector(s, s);
    double u[3];
    // Depth and side are already unit length and perpendicular, so this product needs no
    // normalizing. Depth (0,0,1) with up (0,1,0) gives side (1,0,0) and up (0,1,0) again.
    CrossProduct(d, s, u);
    const double rows[16] = {s[0], s[1], s[2], 0.0, u[0], u[1], u[2], 0.0,
                             d[0], d[1], d[2], 0.0, 0.0,  0.0,  0.0,  1.0};
    Matrix4 r;
    MatrixSet(rows, r);
    Matrix4 t;
    MatrixTranslate(-target.x, -target.y, -target.z, t);
    MatrixIdentity(out);
    MatrixMultiply(out, r);
    MatrixMultiply(out, t);
}

void CTarvView::BuildViewMatrix()
{
    ComputeViewAxes();
    const double ex = eyeOffset.x, ey = eyeOffset.y, ez = eyeOffset.z;
    const double length = std::sqrt(ex * ex + ey * ey + ez * ez);
    // A pending request overrides the stored projection, so it has to be applied before the mode
    // is read below.
    if (perspectiveRequest != 0)
        projection = 0;
    const bool perspective = projection == 0;
    // In perspective the near plane lies one unit in front of an eye straight behind the target:
    // with an offset of (0,0,-1000) it is at depth -999. The parallel near plane is put so far
    // back that ordinary drawings stay behind it.
    const double front = perspective ? 1.0 - length : -1000000.0;
    const double width = perspective ? std::fabs(ez / 2.0) : 4000.0;

    Matrix4 m, f;
    // Each factor is multiplied on the right, so the last one acts on a point first: camera frame,
    // projection, scale, roll, and finally the shift to the window centre.
    MatrixIdentity(m);
    MatrixTranslate(windowCenterX, windowCenterY, 0.0, f);
    MatrixMultiply(m, f);
    MatrixRotateZ(roll, f);
    MatrixMultiply(m, f);
    // The minus sign turns y over, because client y grows downwards while camera up grows upwards.
    MatrixScale(2000.0 * scale, -(2000.0 * scale * aspect), 1.0, f);
    MatrixMultiply(m, f);
    if (perspective) {
        const double zp = -ez;
        const double back = backDistance;
        // Chosen so that after the division a point at the target's depth is scaled by 2 / width.
        // With ez = -1000 and scale 1, width is 500 and one unit there covers 2 / 500 * 2000 = 8
        // pixels.
        const double sxy = 2.0 * zp / ((zp + back) * width);
        const double zmin = -(zp + front) / (zp + back);
        Matrix4 p;
        MatrixIdentity(p);
        // These terms put the near plane at depth 0 and the back plane at -1, and copy the negated
        // depth into w for the division. ClipSegment and ViewXYToWorld rely on that range.
        p.At(2, 2) = 1.0 / (1.0 + zmin);
        p.At(2, 3) = -zmin / (1.0 + zmin);
        p.At(3, 2) = -1.0;
        p.At(3, 3) = 0.0;
        MatrixMultiply(m, p);
        MatrixScale(sxy, sxy, -1.0 / (zp + back), f);
        MatrixMultiply(m, f);
        MatrixTranslate(-ex, -ey, -ez, f);
        MatrixMultiply(m, f);
    } else {
        // Gives the same depth range as perspective, 0 at the near plane and -1 at the back. The
        // fixed width of 4000 makes one unit equal to scale pixels, whatever the eye distance.
        MatrixScale(2.0 / width, 2.0 / width, 1.0 / (front - backDistance), f);
        MatrixMultiply(m, f);
        MatrixTranslate(0.0, 0.0, -front, f);
        MatrixMultiply(m, f);
    }
    CameraFrame(f);
    MatrixMultiply(m, f);
    forward = m;
    MatrixInverse(m, inverse);

    double q[3];
    ProjectRaw(0.0, 0.0, 0.0, q);
    // Depth of the world origin, used by the AtDepth conversions when a pixel brings no depth of
    // its own.
    unprojectDepth = q[2];

    int16_t axis = 0;
    double v = direction.x;
    // The strict comparisons settle ties towards the later axis: y beats an equal x, and z beats
    // an equal x or y.
    if (!(std::fabs(direction.x) > std::fabs(direction.y))) {
        axis = 1;
        v = direction.y;
    }
    if (!(std::fabs(v) > std::fabs(direction.z)))
        axis = 2;
    dominantAxis = axis;

    // ComputeScreenAxes converts to view space and back before the real values exist. With 1 and 1
    // the depth passes through unchanged, and ViewToWorld does not divide by a leftover scale.
    depthScale = 1.0;
    targetDepth = 1.0;
    ComputeScreenAxes();
    ComputeDepthScale();
}

void CTarvView::ComputeScreenAxes()
{
    const PointRecord origin{0.0, 0.0, 0.0, 1.0};
    double v[3];
    WorldToView(origin, v);
    // Moves the world origin ten pixels down the screen at its own depth; the world point found
    // there is the displacement, whose larger coordinate off the dominant axis names the step.
    v[1] += 10.0;
    PointRecord w{};
    ViewToWorld(v, w);
    stepDown = StepCode(w, dominantAxis);
    stepUp = int16_t(-stepDown);
    // Back to the origin's row first, so the second probe moves only to the right.
    v[1] -= 10.0;
    v[0] += 10.0;
    ViewToWorld(v, w);
    stepRight = StepCode(w, dominantAxis);
    stepLeft = int16_t(-stepRight);
}

// Finds how many pixels one unit of projected depth is worth, so that view depth has the same
// measure as view x and y. It needs the finished matrices and dominantAxis.
void CTarvView::ComputeDepthScale()
{
    const double v0[3] = {0.0, 0.0, 0.0};
    const double v1[3] = {100.0, 100.0, 0.0};
    PointRecord w0, w1;
    UnprojectPoint(v0, w0);
    UnprojectPoint(v1, w1);
    double dx, dy, ls;
    Delta2D(0.0, 0.0, 100.0, 100.0, &dx, &dy, &ls);
    const int k = dominantAxis;
    const int a = k == 0 ? 1 : 0;
    const int b = k == 2 ? 1 : 2;
    double lw;
    Delta2D(Component(w0, a), Component(w0, b), Component(w1, a), Component(w1, b), &dx, &dy, &lw);
    // World length per pixel on the near plane, measured over a 100 by 100 pixel diagonal in the
    // two coordinates other than the dominant one.
    const double r = lw / ls;
    double t[3];
    ProjectPoint(target, t);
    const double v2[3] = {t[0], t[1], t[2] + 1.0};
    PointRecord w2;
    UnprojectPoint(v2, w2);
    // World movement along the dominant axis for one unit of depth at the target, divided by world
    // length per pixel, gives pixels per unit of depth.
    depthScale = std::fabs(Component(w2, k) - Component(target, k)) / r;
    targetDepth = t[2];
}

// ---- projection ----

void CTarvView::ProjectRaw(double x, double y, double z, double out[3]) const
{
    Vector4 q;
    MatrixApply(forward, Vector4{x, y, z, 1.0}, q);
    // A w of zero means the point lies in the eye's plane and has no finite image; it is left
    // undivided.
    if (projection == 0 && q.w != 1.0 && q.w != 0.0) {
        q.x /= q.w;
        q.y /= q.w;
        q.z /= q.w;
    }
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
}

void CTarvView::UnprojectRaw(double x, double y, double depth, double out[3]) const
{
    Vector4 r;
    MatrixApply(inverse, Vector4{x, y, depth, 1.0}, r);
    // Divides in both projections, since w here comes from the inverse matrix; a zero w leaves the
    // values as they are.
    if (r.w != 0.0) {
        r.x /= r.w;
        r.y /= r.w;
        r.z /= r.w;
    }
    out[0] = r.x;
    out[1] = r.y;
    out[2] = r.z;
}

int CTarvView::ProjectPoint(PointRecord& point, double out[3]) const
{
    point.w = 1.0;
    ProjectRaw(point.x, point.y, point.z, out);
    return 1;
}

int CTarvView::WorldToClient(PointRecord& point, DCPoint& out) const
{
    double q[3];
    ProjectPoint(point, q);
    out.x = TruncateToDevice(q[0]);
    out.y = TruncateToDevice(q[1]);
    return 1;
}

void CTarvView::WorldToView(const PointRecord& point, double out[3]) const
{
    double q[3];
    ProjectRaw(point.x, point.y, point.z, q);
    out[0] = q[0];
    out[1] = q[1];
    // Projected depth falls from 0 to -1 going away from the eye, so the sign is turned to make
    // view depth grow with distance.
    out[2] = -(q[2] - targetDepth) * depthScale;
}

void CTarvView::ViewToWorld(const double view[3], PointRecord& out) const
{
    double r[3];
    // Undoes WorldToView's depth formula exactly, so depthScale must not be zero.
    UnprojectRaw(view[0], view[1], targetDepth - view[2] / depthScale, r);
    out.x = r[0];
    out.y = r[1];
    out.z = r[2];
}

void CTarvView::UnprojectPoint(const double view[3], PointRecord& out) const
{
    double r[3];
    UnprojectRaw(view[0], view[1], view[2], r);
    out = PointRecord{r[0], r[1], r[2], 1.0};
}

void CTarvView::ClientToWorldAtDepth(DCPoint pixel, PointRecord& out) const
{
    const double v[3] = {double(pixel.x), double(pixel.y), unprojectDepth};
    UnprojectPoint(v, out);
}

void CTarvView::ViewXYToWorldAtDepth(const double view[2], PointRecord& out) const
{
    const double v[3] = {view[0], view[1], unprojectDepth};
    UnprojectPoint(v, out);
}

// Follows the line of sight through the pixel and returns where it meets the plane at cursorPlane,
// measured along the dominant axis, or along the workplane's own z when a workplane is on.
void CTarvView::ViewXYToWorld(const double view[2], PointRecord& out)
{
    const WorkplaneRecord* plane =
        m_document && m_document->IsWorkplaneOn() ? &m_document->GetWorkplane() : nullptr;
    int axis = dominantAxis;
    PointRecord a, b;
    // Depths 0 and -1 are the near and back planes, two points that fix the line of sight.
    const double nearV[3] = {view[0], view[1], 0.0};
    const double farV[3] = {view[0], view[1], -1.0};
    UnprojectPoint(nearV, a);
    UnprojectPoint(farV, b);
    if (plane != nullptr) {
        axis = 2;
        WorldToWorkplane(a, *plane);
        WorldToWorkplane(b, *plane);
    }
    const double c = cursorPlane;
    // The line runs parallel to the plane, so there is no single crossing and the near point is
    // returned.
    if (Component(b, axis) == Component(a, axis)) {
        out = a;
    } else {
        if (Component(b, axis) < Component(a, axis))
            std::swap(a, b);
        if (c == Component(a, axis)) {
            out = a;
        } else if (c == Component(b, axis)) {
            out = b;
        } else {
            // t may fall outside 0 to 1 when the plane lies beyond either end. From (0,0,-10) to
            // (20,0,30) with c = 0 on z, t = 10 / 40 = 0.25 and x = 5.
            const double t = (c - Component(a, axis)) / (Component(b, axis) - Component(a, axis));
            for (int i = 0; i < 3; ++i)
                Component(out, i) =
                    i == axis ? c : Component(a, i) + t * (Component(b, i) - Component(a, i));
        }
    }
    if (plane != nullptr)
        WorkplaneToWorld(out, *plane);
}

void CTarvView::ClientToWorld(DCPoint pixel, PointRecord& out)
{
    const double v[2] = {double(pixel.x), double(pixel.y)};
    ViewXYToWorld(v, out);
}

// Cuts a segment at the near plane, where depth is 0, and works on coordinates not yet divided by
// w. Returns 0 when both ends are in front of the plane and nothing is left to draw.
int CTarvView::ClipSegment(Vector4& a, Vector4& b) const
{
    const bool aOut = a.z > 0.0;
    const bool bOut = b.z > 0.0;
    if (!aOut && !bOut)
        return 1;
    if (aOut && bOut)
        return 0;
    // The ends lie on different sides, so the divisor is never zero. With a.z = 3 and b.z = -1, t
    // = -3 / -4 = 0.75, and a moves three quarters of the way to b.
    const double t = -a.z / (b.z - a.z);
    Vector4& moved = aOut ? a : b;
    const Vector4 start = a;
    moved.x = start.x + t * (b.x - start.x);
    moved.y = start.y + t * (b.y - start.y);
    if (projection == 0)
        moved.w = start.w + t * (b.w - start.w);
    moved.z = 0.0;
    return 1;
}

int CTarvView::ProjectClipSegment(PointRecord& a, PointRecord& b, double outA[2],
                                  double outB[2]) const
{
    a.w = 1.0;
    b.w = 1.0;
    Vector4 pa, pb;
    MatrixApply(forward, a, pa);
    MatrixApply(forward, b, pb);
    // Clipping comes before the division because a point behind the eye has a negative w and would
    // be mirrored to the wrong side. The outputs are written even when the result is 0, so callers
    // must test it.
    const int r = ClipSegment(pa, pb);
    for (Vector4* q : {&pa, &pb}) {
        if (projection == 0 && q->w != 1.0 && q->w != 0.0) {
            q->x /= q->w;
            q->y /= q->w;
        }
    }
    outA[0] = pa.x;
    outA[1] = pa.y;
    outB[0] = pb.x;
    outB[1] = pb.y;
    return r;
}

void CTarvView::ProjectBoxToViewRect(const PointRecord& a, const PointRecord& b,
                                     double out[4]) const
{
    // The bits of i choose each corner's coordinates: i = 5 takes x and z from b and y from a.
    // Trying all eight means a and b need not be sorted, and corner 0 sets the starting bounds.
    for (int i = 0; i < 8; ++i) {
        double q[3];
        ProjectRaw((i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z, q);
        if (i == 0 || q[0] < out[0])
            out[0] = q[0];
        if (i == 0 || q[1] < out[1])
            out[1] = q[1];
        if (i == 0 || q[0] > out[2])
            out[2] = q[0];
        if (i == 0 || q[1] > out[3])
            out[3] = q[1];
    }
}

void CTarvView::ProjectBoxToClientRect(const PointRecord& a, const PointRecord& b,
                                       DCRect& out) const
{
    for (int i = 0; i < 8; ++i) {
        double q[3];
        ProjectRaw((i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z, q);
        // Corners are truncated before comparing, so right and bottom are the outermost corner
        // pixels themselves, not one past them.
        const int x = TruncateToDevice(q[0]);
        const int y = TruncateToDevice(q[1]);
        if (i == 0 || x < out.left)
            out.left = x;
        if (i == 0 || y < out.top)
            out.top = y;
        if (i == 0 || x > out.right)
            out.right = x;
        if (i == 0 || y > out.bottom)
            out.bottom = y;
    }
}

// ---- camera placement ----

void CTarvView::WorldToCamera(Vector4& in, Vector4& out) const
{
    in.w = 1.0;
    Matrix4 c;
    CameraFrame(c);
    MatrixApply(c, in, out);
}

void CTarvView::CameraToWorld(Vector4& in, Vector4& out) const
{
    in.w = 1.0;
    Matrix4 c, ci;
    CameraFrame(c);
    MatrixInverse(c, ci);
    MatrixApply(ci, in, out);
}

// Points the camera from the given eye at the current target and clears roll. It does not rebuild
// the matrices; SetWorkplaneCamera shows the full sequence.
void CTarvView::SetCameraEye(PointRecord& eye)
{
    const double sign = double(GetTarvApp().DepthAxisSign);
    const double dx = eye.x - target.x;
    const double dy = eye.y - target.y;
    const double dz = sign * (eye.z - target.z);
    // An eye straight above or below the target has no horizontal direction, so azimuth becomes 0.
    // With DepthAxisSign 1, an eye 10 along x and 10 along z from the target gives -45 degrees.
    azimuth = (dx == 0.0 && dz == 0.0) ? 0.0 : -std::atan2(dx, dz);
    const double h = std::sqrt(dx * dx + dz * dz);
    elevation = dy == 0.0 ? 0.0 : std::atan2(dy, h);
    roll = 0.0;
    // The new axes must exist before WorldToCamera expresses the eye in their frame.
    ComputeViewAxes();
    eye.w = 1.0;
    Vector4 e{eye.x, eye.y, eye.z, 1.0};
    WorldToCamera(e, eyeOffset);
    eyeDistance = std::sqrt(eyeOffset.x * eyeOffset.x + eyeOffset.y * eyeOffset.y +
                            eyeOffset.z * eyeOffset.z);
    UpdateViewCombo();
}

void CTarvView::SetWorkplaneCamera(PointRecord targetPoint, PointRecord eye)
{
    target.x = targetPoint.x;
    target.y = targetPoint.y;
    target.z = targetPoint.z;
    SetCameraEye(eye);
    WorkplaneRecord* plane = m_document ? &m_document->GetWorkplane() : nullptr;
    // Set after SetCameraEye, which clears roll.
    roll = plane != nullptr ? plane->roll : 0.0;
    ComputeViewAxes();
    if (plane != nullptr) {
        plane->elevation = elevation;
        plane->azimuth = azimuth;
    }
    UpdateViewReadouts();
    BuildViewMatrix();
    RegenerateView();
}

void CTarvView::TurnCamera(int kind)
{
    Vector4 offset = eyeOffset;
    Vector4 eye;
    // The eye's world position is taken while the old axes and target still hold; it is the fixed
    // point of the turn.
    CameraToWorld(offset, eye);
    double ax = 0.0, ay = 0.0;
    switch (kind) {
    case 1:
        ax = kFiveDegrees;
        break;
    case 2:
        ax = -kFiveDegrees;
        break;
    case 3:
        ay = kFiveDegrees;
        break;
    case 4:
        ay = -kFiveDegrees;
        break;
    default:
        break;
    }
    // Turns the target about the eye, so the viewer looks around without moving. An unknown kind
    // leaves both angles at zero and the target in place.
    Matrix4 m, f;
    MatrixIdentity(m);
    MatrixTranslate(eye.x, eye.y, eye.z, f);
    MatrixMultiply(m, f);
    MatrixRotateY(ay, f);
    MatrixMultiply(m, f);
    MatrixRotateX(ax, f);
    MatrixMultiply(m, f);
    MatrixTranslate(-eye.x, -eye.y, -eye.z, f);
    MatrixMultiply(m, f);
    target.w = 1.0;
    MatrixApply(m, target, target);
    elevation += ax;
    azimuth += ay;
    // The target has moved and the angles changed, so the same eye needs a new offset in the new
    // frame.
    ComputeViewAxes();
    eye.w = 1.0;
    WorldToCamera(eye, eyeOffset);
}

// Moves the eye along its present offset from the target. The current eyeDistance must not be
// zero.
void CTarvView::SetViewDistance(double distance)
{
    const double r = distance / eyeDistance;
    eyeOffset.x *= r;
    eyeOffset.y *= r;
    eyeOffset.z *= r;
    eyeDistance = distance;
    // Perspective size at the target depends on scale divided by distance, so raising both from
    // 1000 to 2000 and from 1 to 2 keeps it at 8 pixels per unit. Parallel size ignores distance.
    if (projection == 0)
        scale *= r;
}

void CTarvView::SavePreviousView()
{
    previousScale = scale;
    previousProjection = projection;
    previousTarget = Vector4{target.x, target.y, target.z, target.w};
    previousDirection = direction;
    previousUp = up;
    previousEyeOffset = eyeOffset;
    previousFrontDistance = frontDistance;
    previousBackDistance = backDistance;
    previousElevation = elevation;
    previousAzimuth = azimuth;
    previousRoll = roll;
    // Under an OLE host, saving the view in this way also marks the document modified.
    if (GetTarvApp().StartedAsOleServer && m_document)
        m_document->SetModifiedFlag(true);
}

// Exchanges the two sets of settings instead of copying, so a second call returns to where it
// began. The matrices are not exchanged and must be rebuilt.
void CTarvView::SwapPreviousView()
{
    std::swap(scale, previousScale);
    std::swap(projection, previousProjection);
    const Vector4 t{target.x, target.y, target.z, target.w};
    target = PointRecord{previousTarget.x, previousTarget.y, previousTarget.z, previousTarget.w};
    previousTarget = t;
    std::swap(direction, previousDirection);
    std::swap(up, previousUp);
    std::swap(eyeOffset, previousEyeOffset);
    std::swap(frontDistance, previousFrontDistance);
    std::swap(backDistance, previousBackDistance);
    std::swap(elevation, previousElevation);
    std::swap(azimuth, previousAzimuth);
    std::swap(roll, previousRoll);
    // The distance is not saved with the rest, since it is the length of the restored offset.
    eyeDistance = std::sqrt(eyeOffset.x * eyeOffset.x + eyeOffset.y * eyeOffset.y +
                            eyeOffset.z * eyeOffset.z);
}

void CTarvView::ZoomPrevious()
{
    SwapPreviousView();
    UpdateViewCombo();
    BuildViewMatrix();
    RegenerateView();
}

// ---- drawing rectangle ----

void CTarvView::SetClipRect(const DCRect& rect)
{
    const int cx = TruncateToDevice(windowCenterX);
    const int cy = TruncateToDevice(windowCenterY);
    clipLeft = int16_t(rect.left - cx);
    clipTop = int16_t(rect.top - cy);
    clipRight = int16_t(rect.right - cx);
    clipBottom = int16_t(rect.bottom - cy);
}

DCRect* CTarvView::GetClipRect(DCRect* out) const
{
    // Must truncate the centre just as SetClipRect does, or the rectangle would come back a pixel
    // off.
    const int cx = TruncateToDevice(windowCenterX);
    const int cy = TruncateToDevice(windowCenterY);
    out->left = clipLeft + cx;
    out->top = clipTop + cy;
    out->right = clipRight + cx;
    out->bottom = clipBottom + cy;
    return out;
}

void CTarvView::RectToDoubleRect(const DCRect& rect, double out[4])
{
    // Same order as ProjectBoxToViewRect writes: left, top, right, bottom.
    out[0] = rect.left;
    out[1] = rect.top;
    out[2] = rect.right;
    out[3] = rect.bottom;
}
