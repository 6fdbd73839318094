// The solid primitives: box, wall, sphere, hemisphere, cylinder and cone, and the geometry
// their previews share.
#include "modelling/SolidPrimitives.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "display/Conics.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "geometry/Kernel.h"
#include "geometry/PlaneRotation.h"
#include "geometry/Polygon.h"
#include "modelling/CTarvCmdSave.h"

namespace {

// Turns a few entered points into solids. Box and wall corners become faces directly, while
// sphere, hemisphere, cylinder and cone share one path as bodies of revolution: the step settings
// are checked, the points are rewritten into a profile and an axis, and turned copies of the
// profile are added as mesh rows, with caps where the cap mode asks for them. The builders of
// whole solids note the entity count before their first Add and hand it to MakeOneSolid at the
// end, so nothing unrelated may be added in between.
constexpr int kMostSteps = 200; // a header's 8-bit row count and the 202-point cap lists

// The comparison is exact and leaves w out, so points a rounding error apart count as different.
bool SameXYZ(const PointRecord& a, const PointRecord& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

PointRecord P(double x, double y, double z)
{
    return PointRecord{x, y, z, 1.0};
}

// Turns p in x and y and leaves z alone, so p and c must already be in the coordinates of the
// plane of turning. Both differences are taken before p is written; with c at the origin, (1, 0)
// turned by pi / 2 becomes (0, 1).
void TurnAbout(PointRecord& p, const PointRecord& c, double angle)
{
    const double dx = p.x - c.x, dy = p.y - c.y;
    const double cs = std::cos(angle), sn = std::sin(angle);
    p.x = c.x + dx * cs - dy * sn;
    p.y = c.y + dx * sn + dy * cs;
}

int OrientationOf(uint16_t id, const CTarvApp& app)
{
    switch (id) {
    case 10062:
        return app.SphereOrientation;
    case 10064:
        return app.HemisphereOrientation;
    case 10065:
        return app.CylinderOrientation;
    case 10067:
        return app.ConeOrientation;
    default:
        return 0;
    }
}

// The kernel call reports success as 0; this turns it into 1 for success, like the other functions
// here.
int NormalOf(const PointRecord* r, double n[3])
{
    return PlaneNormalOf3Points(r[0], r[1], r[2], &n[0], &n[1], &n[2], 0) == 0 ? 1 : 0;
}

// The arc from points[1] to points[2] about points[0] (plane point points[3]) into out.
bool Meridian(const PointRecord q[4], int arcSteps, PointRecord* out, int* count)
{
    std::vector<PointRecord> arc(q, q + 4);
    TessellateArc(arc, arcSteps);
    // The size is checked before the copy because out is the caller's fixed array of
    // kBuilderPointRoom records.
    if (arc.size() < 2 || arc.size() > size_t(kBuilderPointRoom))
        return false;
    std::copy(arc.begin(), arc.end(), out);
    *count = int(arc.size());
    return true;
}

} // namespace

int BoxRings(const PointRecord& a, const PointRecord& b, int axis, PointRecord bottom[5],
             PointRecord top[5])
{
    // An axis outside 0 to 2 is taken as z.
    const int k = axis < 0 || axis > 2 ? 2 : axis;
    const double av[3] = {a.x, a.y, a.z};
    const double bv[3] = {b.x, b.y, b.z};
    const PointRecord A = P(a.x, a.y, a.z);
    // Flat case: the face runs a, p1, b, p3, a in the plane across axis k, and top is left
    // unwritten. With k = 2, a = (0, 0, 0) and b = (4, 3, 0) the corners are (0, 0), (4, 0), (4,
    // 3), (0, 3) and (0, 0) again.
    if (std::fabs(av[k] - bv[k]) < 0.001) {
        PointRecord p1, p3;
        if (k == 0) {
            p1 = P(a.x, b.y, a.z);
            p3 = P(a.x, a.y, b.z);
        } else if (k == 1) {
            p1 = P(b.x, a.y, a.z);
            p3 = P(a.x, a.y, b.z);
        } else {
            p1 = P(b.x, a.y, a.z);
            p3 = P(a.x, b.y, a.z);
        }
        const PointRecord face[5] = {A, p1, P(b.x, b.y, b.z), p3, A};
        std::copy(face, face + 5, bottom);
        return 1;
    }
    // The ring lies at a's level and top is a copy with just coordinate k replaced by b's. For a =
    // (0, 0, 0), b = (4, 3, 2) and k = 2 the rings stand at z = 0 and z = 2, so bottom is the
    // higher ring when b lies below a.
    PointRecord ring[5];
    if (k == 0)
        ring[1] = P(a.x, b.y, a.z), ring[2] = P(a.x, b.y, b.z), ring[3] = P(a.x, a.y, b.z);
    else if (k == 1)
        ring[1] = P(b.x, a.y, a.z), ring[2] = P(b.x, a.y, b.z), ring[3] = P(a.x, a.y, b.z);
    else
        ring[1] = P(b.x, a.y, a.z), ring[2] = P(b.x, b.y, a.z), ring[3] = P(a.x, b.y, a.z);
    ring[0] = ring[4] = A;
    for (int i = 0; i < 5; ++i) {
        bottom[i] = ring[i];
        top[i] = ring[i];
        (k == 0 ? top[i].x : k == 1 ? top[i].y : top[i].z) = bv[k];
    }
    return 0;
}

int WallFaces(const PointRecord& a, const PointRecord& b, double thickness, PointRecord faces[6][5])
{
    // The third point, 10 below a in y, makes the plane upright whatever the height of b. When a
    // and b lie on one vertical line, the three points span no plane.
    const PointRecord tri[3] = {a, b, P(a.x, a.y - 10.0, a.z)};
    PlaneRotation rotation;
    if (!PlaneOfPoints(tri, 3, &rotation, a.x < b.x ? 1 : 0))
        return 0;
    // In plane coordinates z runs across the wall, so adding the thickness there moves both
    // corners straight off the front face. Rotating back gives the matching corners of the back
    // face.
    PointRecord a2 = a, b2 = b;
    RotateToPlane(a2, rotation);
    RotateToPlane(b2, rotation);
    a2.z += thickness;
    b2.z += thickness;
    RotateFromPlane(a2, rotation);
    RotateFromPlane(b2, rotation);
    const PointRecord A = P(a.x, a.y, a.z), B = P(b.x, b.y, b.z);
    const PointRecord A2 = P(a2.x, a2.y, a2.z), B2 = P(b2.x, b2.y, b2.z);
    // ab and ba are the other two corners of the front face: ab is at b's end with a's height, ba
    // at a's end with b's height.
    const PointRecord ab = P(b.x, a.y, b.z), ba = P(a.x, b.y, a.z);
    const PointRecord ab2 = P(b2.x, a2.y, b2.z), ba2 = P(a2.x, b2.y, a2.z);
    const PointRecord all[6][5] = {
        {A, ab, B, ba, A},      // front
        {A2, ab2, B2, ba2, A2}, // back
        {A, ab, ab2, A2, A},    // bottom
        {ab, B, B2, ab2, ab},   // end at b
        {B, ba, ba2, B2, B},    // top
        {ba, A, A2, ba2, ba},   // end at a
    };
    for (int f = 0; f < 6; ++f)
        std::copy(all[f], all[f] + 5, faces[f]);
    return 1;
}

int RoundSolidSteps(uint16_t id, const CTarvApp& app, int limit, int* steps, int* arcSteps)
{
    // Latitude starts at 1 so that cylinder and cone, which have no such setting, pass the range
    // test below.
    int n = 0, latitude = 1;
    switch (id) {
    case 10062:
        n = app.SphereLongitude;
        latitude = app.SphereLatitude;
        break;
    case 10064:
        n = app.HemisphereLongitude;
        latitude = app.HemisphereLatitude;
        break;
    case 10065:
        n = app.CylinderNFace;
        break;
    case 10067:
        n = app.ConeNFace;
        break;
    default:
        return 0;
    }
    // A playing macro sets these past the panes' ranges.
    if (n < 3 || n > kMostSteps || latitude < 1 || latitude > kMostSteps)
        return 0;
    // The limit is applied after the range test, so it cannot rescue a setting that is out of
    // range. A hemisphere's meridian is a quarter turn, hence the doubling: latitude 6 gives 12
    // steps per half turn, 6 of them along the quarter.
    n = std::min(n, limit);
    latitude = std::min(latitude, limit);
    *steps = n;
    *arcSteps = id == 10064 ? 2 * latitude : latitude;
    return 1;
}

int CircumscribeProfile(PointRecord* records, double normal[3], double halfStep)
{
    // The new radius is the old one divided by this cosine, so a half step near pi / 2 is refused.
    // With three or more steps the cosine is at least 0.5.
    const double c = std::cos(halfStep);
    if (!(std::fabs(c) > 1e-9))
        return 0;
    // The triangle of centre, radius point and a point off along the profile's normal spans the
    // plane in which the body turns, square to its axis.
    PointRecord base[3] = {records[0], records[1], records[0]};
    base[2].x += 10.0 * normal[0];
    base[2].y += 10.0 * normal[1];
    base[2].z += 10.0 * normal[2];
    double n[3];
    if (!NormalOf(base, n))
        return 0;
    PlaneRotation rotation;
    PlaneRotationFromNormal(n[0], n[1], n[2], &rotation);
    PointRecord centre = records[0], radius = records[1], direction = records[2];
    RotateToPlane(centre, rotation);
    RotateToPlane(radius, rotation);
    RotateToPlane(direction, rotation);
    double dx, dy, length, angle;
    Delta2D(centre.x, centre.y, radius.x, radius.y, &dx, &dy, &length);
    AngleOfVector2D(dx, dy, &angle);
    // Turning the corner by half a step and lengthening it puts the middle of a flat side at the
    // entered radius point. For radius 10 and 6 steps the half step is 30 degrees and the corner
    // moves out to 10 / 0.866 = 11.547.
    radius.x = centre.x + length / c * std::cos(angle + halfStep);
    radius.y = centre.y + length / c * std::sin(angle + halfStep);
    // The direction point takes the corner's x and y and keeps its own height, so it stands over
    // the corner parallel to the axis. The plane of the three points has therefore turned too, and
    // its normal is computed again for the caller.
    direction.x = radius.x;
    direction.y = radius.y;
    RotateFromPlane(radius, rotation);
    RotateFromPlane(direction, rotation);
    records[1] = radius;
    records[2] = direction;
    return NormalOf(records, normal);
}

int BuildSolidPrimitiveProfile(PointRecord* points, int* count, PointRecord* axis, uint16_t id,
                               int steps, int arcSteps, int* capMode)
{
    if (points == nullptr || count == nullptr || axis == nullptr || *count < 2 ||
        SameXYZ(points[0], points[1]))
        return 0;
    if (steps < 3 || steps > kMostSteps)
        return 0;
    const bool sphereLike = id == 10062 || id == 10064;
    if (sphereLike && (arcSteps < 1 || arcSteps > 2 * kMostSteps))
        return 0;
    if (!sphereLike && id != 10065 && id != 10067)
        return 0;
    // A third point equal to the centre counts as not entered.
    int entered = *count;
    if (entered >= 3 && SameXYZ(points[2], points[0]))
        entered = 2;
    const CTarvApp& app = GetTarvApp();
    const PointRecord C = P(points[0].x, points[0].y, points[0].z);
    const PointRecord R = P(points[1].x, points[1].y, points[1].z);
    auto defaultDirection = [&] {
        PointRecord d = P(R.x, R.y + 10.0, R.z);
        if (R.x == C.x && R.z == C.z)
            d.x -= sphereLike ? 10.0 : 0.001;
        return d;
    };
    PointRecord rec[4] = {C, R, entered >= 3 ? points[2] : defaultDirection(), R};
    rec[2].w = 1.0;
    double normal[3];
    if (!NormalOf(rec, normal)) {
        rec[2] = defaultDirection();
        if (!NormalOf(rec, normal))
            return 0;
    }
    const int orientation = OrientationOf(id, app);
    if (orientation == 1 && !CircumscribeProfile(rec, normal, kPi / steps))
        return 0;
    // Saved after the circumscribing step, which may have moved the point, and before the rotation
    // into the plane. The sphere needs it in world coordinates.
    const PointRecord radiusWorld = rec[1];

    // From here the three points are in the profile's plane, with the radius turned onto the
    // positive x direction from c. The angle a is kept so that each case can turn its result back
    // before leaving the plane. The fourth record is not rotated here.
    PlaneRotation rotation;
    PlaneRotationFromNormal(normal[0], normal[1], normal[2], &rotation);
    RotatePointsToPlane(rec, 3, rotation, 1, 0.0);
    const PointRecord c = rec[0];
    double dx, dy, len, a;
    Delta2D(c.x, c.y, rec[1].x, rec[1].y, &dx, &dy, &len);
    AngleOfVector2D(dx, dy, &a);
    TurnAbout(rec[1], c, -a);
    TurnAbout(rec[2], c, -a);

    switch (id) {
    case 10062: { // sphere: the meridian from pole to pole
        // Both poles lie at distance len from the centre, square to the radius, and the meridian
        // ends at the pole on the direction point's side. The centre and the poles are in one
        // line, so the arc needs a fourth point to fix its plane.
        rec[1].x = rec[2].x = c.x;
        const bool upFirst = c.y > rec[2].y;
        rec[1].y = upFirst ? c.y + len : c.y - len;
        rec[2].y = upFirst ? c.y - len : c.y + len;
        PointRecord planePoint = P(c.x, c.y + len, c.z); // the radius point a quarter on
        TurnAbout(rec[1], c, a);
        TurnAbout(rec[2], c, a);
        TurnAbout(planePoint, c, a);
        // Orientation 2 turns the poles a further quarter, onto the line of the entered radius.
        // The radius point would then be in line with them, so planePoint takes its place.
        if (orientation == 2) {
            TurnAbout(rec[1], c, kPi / 2.0);
            TurnAbout(rec[2], c, kPi / 2.0);
        }
        RotatePointsFromPlane(rec, 3, rotation, 1, 0.0);
        RotateFromPlane(planePoint, rotation);
        const PointRecord q[4] = {rec[0], rec[1], rec[2],
                                  orientation == 2 ? planePoint : radiusWorld};
        if (!Meridian(q, arcSteps, points, count))
            return 0;
        if (capMode)
            *capMode = 0;
        break;
    }
    case 10064: { // hemisphere: the quarter meridian from the equator to the pole
        rec[2].x = c.x;
        // The pole goes on the side of the equator where the direction point lies.
        rec[2].y = rec[1].y > rec[2].y ? c.y - len : c.y + len;
        PointRecord q[4] = {c, rec[1], rec[2], rec[1]};
        int cap = 1;
        // The arc runs from the lower end to the upper one. With the pole below, the pole comes
        // first and the equator last, and the cap mode changes to -1 so that the cap still closes
        // the equator.
        if (q[1].y > q[2].y) {
            std::swap(q[1], q[2]);
            cap = -1;
        }
        // Until here the plane point equals one end of the arc. Halfway in y it stands clear of
        // both ends, on the side where the arc bulges: for length 10 the ends are (10, 0) and (0,
        // 10) from the centre and this point is (10, 5).
        q[3].y = (q[1].y + q[2].y) / 2.0;
        int n = 0;
        if (!Meridian(q, arcSteps, points, &n))
            return 0;
        // Orientation 2 turns back a quarter less, which brings the pole onto the line of the
        // entered radius. Axis records and arc points must take the same turn.
        const double back = orientation == 2 ? a - kPi / 2.0 : a;
        TurnAbout(rec[1], c, back);
        TurnAbout(rec[2], c, back);
        for (int i = 0; i < n; ++i)
            TurnAbout(points[i], c, back);
        RotatePointsFromPlane(rec, 3, rotation, 1, 0.0);
        RotatePointsFromPlane(points, n, rotation, 1, 0.0);
        *count = n;
        if (capMode)
            *capMode = cap;
        break;
    }
    case 10065: { // cylinder: rim point and the rim point above it
        // Just the direction point's height above the radius line counts. With centre (0, 0),
        // radius point (5, 0) and direction (7, 3), the upper rim point is (5, 3) and the axis
        // ends at (0, 3).
        rec[3] = P(rec[1].x, rec[2].y, rec[2].z);
        rec[2].x = c.x;
        for (int i = 1; i < 4; ++i)
            TurnAbout(rec[i], c, a);
        RotatePointsFromPlane(rec, 4, rotation, 1, 0.0);
        points[0] = rec[1];
        // With two entered points no height is known, so both profile points are the same rim
        // point and the cap mode asks for one cap instead of two.
        points[1] = entered == 2 ? rec[1] : rec[3];
        *count = 2;
        if (capMode)
            *capMode = entered == 2 ? 1 : 2;
        break;
    }
    default: { // cone: rim point and apex
        // Moving the direction point onto the axis makes it the apex; its height above the radius
        // line is kept.
        rec[2].x = c.x;
        TurnAbout(rec[1], c, a);
        TurnAbout(rec[2], c, a);
        RotatePointsFromPlane(rec, 3, rotation, 1, 0.0);
        points[0] = rec[1];
        points[1] = rec[2];
        *count = 2;
        break;
    }
    }
    for (int i = 0; i < 3; ++i)
        rec[i].w = 1.0;
    // The axis runs from the centre to rec[2], which by now is a pole, the upper centre or the
    // apex.
    axis[0] = rec[0];
    axis[1] = rec[2];
    axis[2] = rec[2];
    axis[3] = rec[3];
    return 1;
}

// ---- the builders ----

int CTarvCmdSave::BuildBox(PointRecord* points)
{
    CTarvDoc& doc = GetDocument();
    PointRecord a = points[0], b = points[1];
    int axis = m_view ? m_view->dominantAxis : 2;
    const bool workplane = doc.IsWorkplaneOn();
    // With the workplane on, the corners are taken into its coordinates, so the box lines up with
    // it and rises along its z whatever the view's axis is.
    if (workplane) {
        WorldToWorkplane(a, doc.GetWorkplane());
        WorldToWorkplane(b, doc.GetWorkplane());
        axis = 2;
    }
    PointRecord bottom[5], top[5];
    const int flat = BoxRings(a, b, axis, bottom, top);
    if (workplane) {
        for (int i = 0; i < 5; ++i) {
            WorkplaneToWorld(bottom[i], doc.GetWorkplane());
            WorkplaneToWorld(top[i], doc.GetWorkplane());
        }
    }
    if (flat)
        return Add(31, bottom, 5);
    // The solid is two faces and a mesh of two rows, whose strip forms the four sides. The header
    // must come directly before the rows it counts.
    const int32_t first = doc.GetEntityCount();
    if (!Add(31, bottom, 5) || !Add(31, top, 5) || !Add(32, nullptr, 2) || !Add(33, bottom, 5) ||
        !Add(33, top, 5))
        return 0;
    MakeOneSolid(first);
    return 1;
}

int CTarvCmdSave::BuildWall(PointRecord* points)
{
    PointRecord faces[6][5];
    if (!WallFaces(points[0], points[1], GetTarvApp().WallThick, faces))
        return 0;
    const int32_t first = GetDocument().GetEntityCount();
    for (auto& face : faces)
        if (!Add(31, face, 5))
            return 0;
    MakeOneSolid(first);
    return 1;
}

int CTarvCmdSave::BuildSphere(PointRecord* points)
{
    return BuildRevolvedBody(10062, points, 2); // a third point is not used
}

int CTarvCmdSave::BuildHemisphere(PointRecord* points, int count)
{
    return BuildRevolvedBody(10064, points, count);
}

int CTarvCmdSave::BuildCylinder(PointRecord* points, int count)
{
    return BuildRevolvedBody(10065, points, count);
}

int CTarvCmdSave::BuildCone(PointRecord* points, int count)
{
    return BuildRevolvedBody(10067, points, count);
}

int CTarvCmdSave::BuildRevolvedBody(uint16_t id, PointRecord* points, int count)
{
    // count goes in as the number of entered points and comes back as the number of profile
    // points; points is overwritten in the same way.
    int steps = 0, arcSteps = 0, cap = 0;
    if (!RoundSolidSteps(id, GetTarvApp(), kMostSteps, &steps, &arcSteps))
        return 0;
    PointRecord axis[4];
    if (!BuildSolidPrimitiveProfile(points, &count, axis, id, steps, arcSteps, &cap))
        return 0;
    // A built cylinder is closed at both ends, whatever the profile reported. The cone's profile
    // reports no mode, and its rim is the first profile point, so mode 1 closes the base.
    if (id == 10065)
        cap = 2;
    else if (id == 10067)
        cap = 1;
    const int32_t first = GetDocument().GetEntityCount();
    if (!BuildRoundSolid(points, count, axis, kTwoPi, steps, cap))
        return 0;
    MakeOneSolid(first);
    return 1;
}

int CTarvCmdSave::BuildRoundSolid(const PointRecord* profile, int count, const PointRecord* axis,
                                  double total, int steps, int capMode)
{
    if (profile == nullptr || axis == nullptr || count < 1 || count > kMaxEntityPoints ||
        steps < 1 || steps > kMostSteps)
        return 0;
    PlaneRotation rotation;
    PlaneRotationFromSegment(axis[0], axis[1], &rotation);
    PointRecord centre = axis[0];
    RotateToPlane(centre, rotation);
    const double step = total / steps;
    // The header counts one row more than there are steps, since the unturned profile is row one:
    // 12 steps make 13 rows. After a full turn the last row lies on the first.
    if (!Add(32, nullptr, steps + 1) || !Add(33, profile, count))
        return 0;
    std::vector<PointRecord> flat(profile, profile + count);
    RotatePointsToPlane(flat.data(), count, rotation, 1, 0.0);
    std::vector<PointRecord> ringLast, ringFirst;
    std::vector<PointRecord> row(flat.size());
    if (capMode != 0) {
        // A ring holds the start point, one point per step and the repeated start point, at most 1
        // + 200 + 1 = 202.
        ringLast.reserve(size_t(steps) + 2);
        ringFirst.reserve(size_t(steps) + 2);
        ringLast.push_back(profile[count - 1]);
        ringFirst.push_back(profile[0]);
    }
    for (int k = 1; k <= steps; ++k) {
        // Each row from the profile itself, so that rounding does not pile up round the turn.
        const double angle = k * step;
        for (int i = 0; i < count; ++i) {
            row[size_t(i)] = flat[size_t(i)];
            TurnAbout(row[size_t(i)], centre, angle);
            RotateFromPlane(row[size_t(i)], rotation);
            row[size_t(i)].w = 1.0;
        }
        if (!Add(33, row.data(), count))
            return 0;
        if (capMode != 0) {
            ringLast.push_back(row.back());
            ringFirst.push_back(row.front());
        }
    }
    // Mode -1 caps the ring of last profile points, mode 1 the ring of first ones, mode 2 both,
    // and mode 0 neither.
    if (capMode == -1 || capMode == 2) {
        ringLast.push_back(ringLast.front());
        if (!Add(31, ringLast.data(), int(ringLast.size())))
            return 0;
    }
    if (capMode == 1 || capMode == 2) {
        ringFirst.push_back(ringFirst.front());
        if (!Add(31, ringFirst.data(), int(ringFirst.size())))
            return 0;
    }
    return 1;
}
