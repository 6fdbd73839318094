// The rubber-band previews of the drawing commands that build circles, arcs, solids,
// polygons, curves and planes: what the builder would make of the points so far.
#include "commands/BuilderPreviews.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "display/Conics.h"
#include "display/Polyline3D.h"
#include "display/Tessellation.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "geometry/Kernel.h"
#include "geometry/PlaneRotation.h"
#include "modelling/CircleCompletion.h"
#include "modelling/PolygonPoints.h"
#include "modelling/SolidPrimitives.h"

namespace {

// Expands the points entered so far into the outline of the finished shape and draws it as 3-D
// polylines. Circles, arcs, polygons, walls, boxes and round solids get their geometry from helper
// functions that can refuse, and a refusal means that nothing is drawn; curves are sampled here,
// and planes fall back to an open polyline. Sizes and step settings come from the application
// object, orientation from the document's active view. Several functions rewrite the points in
// place, so callers must pass a scratch array with spare room. Where a pen is swapped, the
// previous one is selected again before returning.
constexpr int kChunk = 200;                     // points per polyline of the curve preview
constexpr int kMostPreviewSteps = 8;            // revolution and arc steps of the round solids
constexpr int kPointRoom = kLevelPointRoom + 1; // the preview's copy of the level

// The comparison is exact and ignores w, so a curve counts as closed only when its last point
// coincides with the first to the last bit; a near miss stays open.
bool SameXYZ(const PointRecord& a, const PointRecord& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

void Segment(DeviceContext& dc, CTarvView& view, const PointRecord& a, const PointRecord& b)
{
    const PointRecord line[2] = {a, b};
    DrawPolyline3D(dc, view, line, 2);
}

// Point reflection, 2 * about - p: about (5,0,0) and p (7,1,0) give (3,-1,0). The Bezier previews
// use it to find the handle on the other side of a curve point.
PointRecord Mirror(const PointRecord& about, const PointRecord& p)
{
    return PointRecord{2.0 * about.x - p.x, 2.0 * about.y - p.y, 2.0 * about.z - p.z, 1.0};
}

// The view whose plane completes a two-point circle and whose axis orients a box: the
// builder's (the active view), so that the preview shows what will be stored.
CTarvView* BuilderView(CTarvView& view)
{
    CTarvDoc* doc = view.GetDocument();
    return doc ? ActiveViewOf(*doc) : nullptr;
}

// Turns p in the x/y plane only and leaves z alone, so the caller must first bring the solid's
// axis parallel to z. Both offsets are taken before p.x is overwritten, since the new y needs the
// old x.
void TurnAbout(PointRecord& p, const PointRecord& c, double angle)
{
    const double dx = p.x - c.x, dy = p.y - c.y;
    const double cs = std::cos(angle), sn = std::sin(angle);
    p.x = c.x + dx * cs - dy * sn;
    p.y = c.y + dx * sn + dy * cs;
}

} // namespace

void DrawCurvePreview(DeviceContext& dc, CTarvView& view, PointRecord* points, int count)
{
    if (count < 3) {
        DrawPolyline3D(dc, view, points, count);
        return;
    }
    // Work on a copy, because closing the curve adds two points that do not belong in the caller's
    // array.
    std::vector<PointRecord> p(points, points + count);
    int first = 0, last = count - 1; // the spans between the entered first and last points
    if (SameXYZ(p.front(), p.back()) && count + 2 <= kChunk) {
        // A closed curve runs on smoothly through its first point.
        const PointRecord before = p[size_t(count - 2)], after = p[1];
        // Points A B C A become C A B C A B, and only spans 1 to 3 are drawn. The extra neighbours
        // give the spline the same surroundings at both ends of the loop, which avoids a kink at
        // A.
        p.insert(p.begin(), before);
        p.push_back(after);
        first = 1;
        last = count;
    }
    const int n = int(p.size());
    const size_t size = size_t(n);
    std::vector<double> t(size), xs(size), ys(size), zs(size);
    for (int i = 0; i < n; ++i) {
        xs[size_t(i)] = p[size_t(i)].x;
        ys[size_t(i)] = p[size_t(i)].y;
        zs[size_t(i)] = p[size_t(i)].z;
        if (i > 0) {
            double dx, dy, dz, d;
            DeltaPoints3D(p[size_t(i - 1)], p[size_t(i)], &dx, &dy, &dz, &d);
            // The parameter grows with the chord length. Coincident neighbours still advance by
            // 0.1, because a zero interval would make the spline divide by zero.
            t[size_t(i)] = t[size_t(i - 1)] + (d > 0.0 ? d : 0.1);
        }
    }
    std::vector<double> sx(size), sy(size), sz(size);
    SplineSecondDerivatives(t.data(), xs.data(), sx.data(), n);
    SplineSecondDerivatives(t.data(), ys.data(), sy.data(), n);
    SplineSecondDerivatives(t.data(), zs.data(), sz.data(), n);

    std::vector<PointRecord> batch;
    batch.reserve(kChunk);
    // A full batch is drawn and the next one starts with the same point, so that consecutive
    // polylines join without a gap.
    auto emit = [&](const PointRecord& q) {
        batch.push_back(q);
        if (int(batch.size()) == kChunk) {
            DrawPolyline3D(dc, view, batch.data(), kChunk);
            batch.assign(1, q);
        }
    };
    for (int i = first; i < last; ++i) {
        const double t0 = t[size_t(i)], t1 = t[size_t(i + 1)];
        const double h = (t1 - t0) / 6.0;
        for (int j = 0;; ++j) {
            const double u = t0 + j * h;
            // Six samples per span: t0 = 0 and t1 = 12 give h = 2 and u = 0 to 10. The
            // quarter-step margin stops rounding from letting a seventh sample through just below
            // t1, which the next span emits as its own start. The negated test also ends the loop
            // if u is not a number.
            if (!(u < t1 - h / 4.0))
                break;
            emit(PointRecord{SplineEvaluate(u, t.data(), xs.data(), sx.data(), i, n),
                             SplineEvaluate(u, t.data(), ys.data(), sy.data(), i, n),
                             SplineEvaluate(u, t.data(), zs.data(), sz.data(), i, n), 1.0});
        }
    }
    // The spans leave out their end parameter, so the last point is added here exactly as entered.
    emit(p[size_t(last)]);
    // A batch of one holds just the point carried over from a full batch, which has already been
    // drawn.
    if (batch.size() >= 2)
        DrawPolyline3D(dc, view, batch.data(), int(batch.size()));
}

void DrawBezier4Preview(DeviceContext& dc, CTarvView& view, PointRecord* points, int count)
{
    if (count < 4)
        return;
    const PointRecord p0 = points[0], p1 = points[1], p2 = points[2], p3 = points[3];
    // Each handle is drawn as a line from the entered handle point through the curve point to its
    // mirror image.
    Segment(dc, view, p1, Mirror(p0, p1));
    Segment(dc, view, Mirror(p2, p3), p3);
    // The second handle is entered on the far side of the end point, so the curve uses its mirror
    // image: p2 (10,0,0) and p3 (12,3,0) give the control point (8,-3,0).
    const PointRecord control[4] = {p0, p1, Mirror(p2, p3), p2};
    const CTarvApp& app = GetTarvApp();
    ColorRef color = app.CurrentColor;
    // If the device shows the current colour and the background alike, the curve would vanish. The
    // background's colour bits are then inverted and its top byte kept: 0x00FFFFFF becomes
    // 0x00000000.
    if (NearestColor(dc, color) == NearestColor(dc, app.BackgroundColor))
        color = (app.BackgroundColor & 0xFF000000) | (~app.BackgroundColor & 0xFFFFFF);
    const DCPen old = dc.SelectPen(DCPen{PenStyle::Solid, 1, color});
    DrawBezierPreview(dc, view, control, 4);
    dc.SelectPen(old);
}

void DrawBCurvePreview(DeviceContext& dc, CTarvView& view, PointRecord* points, int count)
{
    if (count < 4)
        return;
    const DCPen old = dc.SelectPen(DCPen{PenStyle::Dash, 1, GetTarvApp().PointMarkerColor});
    // Points come in pairs of curve point and handle, and the last two complete pairs show their
    // handles. With count 7, k runs over 1 and 2, using points 2 to 5; the unpaired seventh point
    // gets none. The minimum of four points keeps k from going negative.
    for (int k = count / 2 - 2; k <= count / 2 - 1; ++k)
        Segment(dc, view, points[2 * k + 1], Mirror(points[2 * k], points[2 * k + 1]));
    dc.SelectPen(old);
    DrawBCurveEntity(dc, view, points, count);
}

void DrawPlanePreview(DeviceContext& dc, CTarvView& view, PointRecord* points, int count)
{
    if (count < 2)
        return;
    if (count == 2) {
        DrawPolyline3D(dc, view, points, 2);
        return;
    }
    // Closing the outline writes to points[count], so a full array is drawn open instead. Three
    // points always share a plane; from the fourth on they must be flattened, and if that fails
    // the raw points are drawn unclosed.
    if (count >= kPointRoom || (count > 3 && !FlattenToPlaneOfFirstPoints(points, count))) {
        DrawPolyline3D(dc, view, points, count);
        return;
    }
    points[count] = points[0];
    DrawPolyline3D(dc, view, points, count + 1);
}

void DrawPolygonPreview(DeviceContext& dc, CTarvView& view, uint16_t id, PointRecord* points,
                        int count)
{
    // The count goes in by address, so the polyline uses whatever number of points the builder
    // leaves behind.
    if (BuildRegularPolygonPoints(id, points, &count, GetTarvApp().PolyEdgeNSide))
        DrawPolyline3D(dc, view, points, count);
}

void DrawCircleArcPreview(DeviceContext& dc, CTarvView& view, uint16_t id, PointRecord* points,
                          int count)
{
    if (count < 2)
        return;
    const CTarvApp& app = GetTarvApp();
    int ok = 0;
    switch (id) {
    case 10030:
        ok = CompleteCircleCentreRadius(points, &count, BuilderView(view));
        break;
    case 10074:
        // The two points are ends of a diameter. Moving the first to the midpoint turns this into
        // the centre and radius case: (0,0,0) and (10,0,0) give centre (5,0,0) and radius 5.
        points[0].x = (points[0].x + points[1].x) / 2.0;
        points[0].y = (points[0].y + points[1].y) / 2.0;
        points[0].z = (points[0].z + points[1].z) / 2.0;
        ok = CompleteCircleCentreRadius(points, &count, BuilderView(view));
        break;
    case 10075:
    case 10076:
        ok = CompleteCircleThreePoints(id, points, &count);
        break;
    case 10068:
        // The setting is in degrees and the helper takes radians: 90 becomes pi/2.
        ok = CompleteArcCentreRadiusAngle(points, &count, app.ArcAngle * kPi / 180.0);
        break;
    case 10219:
        ok = CompleteArcStartEndRadius(id, points, &count, app.Arc2Radius);
        break;
    case 10220:
        ok = CompleteArcCentreStartEnd(points, &count);
        break;
    default:
        break;
    }
    if (!ok)
        return;
    // Whichever case succeeded, the result is read as four defining points, not as count points;
    // TessellateArc then replaces them with the drawn curve.
    std::vector<PointRecord> curve(points, points + 4);
    TessellateArc(curve, kArcStepsPerHalfTurn, BuilderView(view));
    DrawPolyline3D(dc, view, curve.data(), int(curve.size()));
}

void DrawWallPreview(DeviceContext& dc, CTarvView& view, PointRecord* points, int count)
{
    PointRecord faces[6][5];
    if (count < 2 || !WallFaces(points[0], points[1], GetTarvApp().WallThick, faces))
        return;
    // Two opposite faces and the four edges between their matching corners already show all twelve
    // edges, so the other faces are not drawn.
    DrawPolyline3D(dc, view, faces[0], 5);
    DrawPolyline3D(dc, view, faces[1], 5);
    for (int i = 0; i < 4; ++i)
        Segment(dc, view, faces[0][i], faces[1][i]);
}

void DrawBoxPreview(DeviceContext& dc, CTarvView& view, PointRecord* points, int count)
{
    CTarvDoc* doc = view.GetDocument();
    if (count < 2 || doc == nullptr)
        return;
    PointRecord a = points[0], b = points[1];
    const CTarvView* oriented = BuilderView(view);
    int axis = oriented ? oriented->dominantAxis : 2;
    const bool workplane = doc->IsWorkplaneOn();
    // With a workplane on, the box is built in workplane coordinates along their z axis, whatever
    // the view's axis is, and both rings are turned back to world coordinates before drawing.
    // Since a and b are copies, the caller's points stay in world coordinates.
    if (workplane) {
        WorldToWorkplane(a, doc->GetWorkplane());
        WorldToWorkplane(b, doc->GetWorkplane());
        axis = 2;
    }
    PointRecord bottom[5], top[5];
    const int flat = BoxRings(a, b, axis, bottom, top);
    if (workplane) {
        for (int i = 0; i < 5; ++i) {
            WorkplaneToWorld(bottom[i], doc->GetWorkplane());
            WorkplaneToWorld(top[i], doc->GetWorkplane());
        }
    }
    DrawPolyline3D(dc, view, bottom, 5);
    // A box without height is complete with its bottom ring.
    if (flat)
        return;
    DrawPolyline3D(dc, view, top, 5);
    for (int i = 0; i < 4; ++i)
        Segment(dc, view, bottom[i], top[i]);
}

void DrawRoundSolidPreview(DeviceContext& dc, CTarvView& view, uint16_t id, PointRecord* points,
                           int count)
{
    int steps = 0, arcSteps = 0, cap = 0;
    if (!RoundSolidSteps(id, GetTarvApp(), kMostPreviewSteps, &steps, &arcSteps))
        return;
    if (id == 10062)
        count = std::min(count, 2); // the sphere takes no third point
    PointRecord axis[4];
    if (!BuildSolidPrimitiveProfile(points, &count, axis, id, steps, arcSteps, &cap))
        return;
    // The cap value decides which end rings are drawn below. These two commands override the
    // profile's own answer: 10062 gets no ring, 10067 just the ring through the first profile
    // points.
    if (id == 10062)
        cap = 0;
    else if (id == 10067)
        cap = 1;
    PlaneRotation rotation;
    PlaneRotationFromSegment(axis[0], axis[1], &rotation);
    PointRecord centre = axis[0];
    // The centre must go through the same rotation as the profile, because TurnAbout works in the
    // rotated coordinates.
    RotateToPlane(centre, rotation);
    std::vector<PointRecord> flat(points, points + count);
    std::vector<PointRecord> row(flat.size());
    RotatePointsToPlane(flat.data(), count, rotation, 1, 0.0);
    std::vector<PointRecord> firsts, lasts;
    for (int k = 0; k < steps; ++k) {
        for (int i = 0; i < count; ++i) {
            PointRecord& q = row[size_t(i)];
            // Each row starts from the unturned profile, not from the previous row, so rounding
            // errors do not add up. With 8 steps the rows stand at 0, 45 and so on to 315 degrees;
            // 360 would repeat the first.
            q = flat[size_t(i)];
            TurnAbout(q, centre, k * (kTwoPi / steps));
            RotateFromPlane(q, rotation);
            q.w = 1.0;
        }
        DrawPolyline3D(dc, view, row.data(), count);
        firsts.push_back(row.front());
        lasts.push_back(row.back());
    }
    if (cap == -1 || cap == 2) {
        // Repeating the first point closes the ring: 8 rows give a polyline of 9 points.
        lasts.push_back(lasts.front());
        DrawPolyline3D(dc, view, lasts.data(), int(lasts.size()));
    }
    if (cap == 1 || cap == 2) {
        firsts.push_back(firsts.front());
        DrawPolyline3D(dc, view, firsts.data(), int(firsts.size()));
    }
}
