// Angular dimensions (type 74): completion of vertex and arm points, the layout of arc,
// extension lines and text frame, and the drawing with the angle measured afresh.
#include "modelling/Dimensions.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "display/CTvText.h"
#include "display/Conics.h"
#include "display/Polyline3D.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "geometry/Kernel.h"
#include "geometry/PlaneRotation.h"
#include "geometry/Polygon.h"
#include "modelling/DimensionParts.h"
#include "modelling/DimensionTexts.h"

using namespace dimension;

namespace {

// Lays out, stores and draws the dimension of an angle given by a vertex and two arm points.
// BuildOrDrawAngularDimension is the way in: short or preview input goes through
// CompleteAngularDimension, which turns the points into their own plane, has
// LayOutAngularDimension work out the full set and turns it back. A record is then stored as type
// 74 and, if the flags ask for it, passed to DrawAngularDimension. That method trusts no stored
// angle or text: it finds the plane and the sweep again from the stored points. Both sides depend
// on the same point order, so a change to the layout must be made in the drawing too.
constexpr double kSmallestSweep = 0.01; // degrees

// Leaves z out, so it gives true lengths only for points already turned into the dimension's
// plane.
double Length2D(const PointRecord& a, const PointRecord& b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}

// The angle is in radians in the dimension's plane, and z is taken from the vertex.
PointRecord OnRay(const PointRecord& v, double angle, double radius)
{
    return {v.x + std::cos(angle) * radius, v.y + std::sin(angle) * radius, v.z, 1.0};
}

// The directions of the two arms from the vertex, the direction half way between them, and the
// angle from the first arm to the second.
struct Arms {
    double t1 = 0.0, t2 = 0.0, bisector = 0.0, sweep = 0.0; // radians
};

Arms MeasureArms(const PointRecord& v, const PointRecord& a1, const PointRecord& a2)
{
    Arms arms;
    AngleOfVector2D(a1.x - v.x, a1.y - v.y, &arms.t1);
    AngleOfVector2D(a2.x - v.x, a2.y - v.y, &arms.t2);
    arms.bisector = (arms.t1 + arms.t2) / 2.0;
    // When the sweep passes direction zero the plain mean points the wrong way. Arms at 350 and 10
    // degrees have a mean of 180; taking off half a turn gives 0, which lies between them.
    if (arms.t2 < arms.t1)
        arms.bisector -= kPi;
    AngleDifference(arms.t1, arms.t2, &arms.sweep);
    // A full turn becomes 0, which the layout then refuses as too small a sweep.
    if (arms.sweep >= kTwoPi)
        arms.sweep -= kTwoPi;
    return arms;
}

// Plane points to world points, into out.
void ToWorld(const PlaneRotation& rotation, const PointRecord* in, int n, PointRecord* out)
{
    // The rotation works in place, so the plane points are copied first and the caller can go on
    // using them.
    std::copy_n(in, n, out);
    RotatePointsFromPlane(out, n, rotation, 1, 0.0);
}

// Draws one part for a preview without storing it. It uses the rotation kept in the text's
// dimension fields, so CompleteAngularDimension must have set that before. At most four points
// fit.
void PreviewPart(DeviceContext* dc, CTvText& text, int type, const PointRecord* plane, int n)
{
    CTarvView* view = text.GetView();
    if (!dc || !view)
        return;
    PointRecord world[4];
    ToWorld(text.Dimension().rotation, plane, n, world);
    if (type == 16)
        DrawArcEntity(*dc, *view, world, n);
    else
        DrawPolyline3D(*dc, *view, world, n);
}

} // namespace

// Takes three or four points in plane coordinates and replaces them with the full set, so p needs
// room for kAngularDimensionPoints. A return of 0 leaves p and count as they were.
int LayOutAngularDimension(DeviceContext* dc, PointRecord* p, int& count, int noRecord,
                           CTvText& text)
{
    const DimensionFields& f = text.Dimension();
    const double th = f.textHeight;
    const PointRecord V = p[0], A1 = p[1], A2 = p[2];
    // The fourth point sets only the radius of the arc; without it the arc goes through the second
    // arm point.
    const PointRecord R = count >= 4 ? p[3] : p[2];
    const double l1 = Length2D(V, A1), l2 = Length2D(V, A2);
    const double K = Length2D(V, R);
    // An arc of radius 0 (a fourth point on the vertex) has no place for anything.
    if (!(l1 > 0.0) || !(l2 > 0.0) || !(K > 0.0) || !std::isfinite(K))
        return 0;
    const Arms arms = MeasureArms(V, A1, A2);
    const double sweepDegrees = arms.sweep * 180.0 / kPi;
    if (std::fabs(sweepDegrees) < kSmallestSweep)
        return 0;
    std::string valueText;
    FormatAngleText(valueText, sweepDegrees, -1 - f.numberFormat, f.precision, text);
    text.SetText(valueText);
    const double z = V.z;

    // Here d is as long as the arm, so dividing by l turns the factors into distances. With text
    // height 3, both factors 0.5, an arm of 10 and a radius of 20, the line runs from 11.5 to
    // 21.5; with arm and radius exchanged it runs from 18.5 in to 8.5. When the gap would use up
    // the whole distance, both ends fall together and the line is later left out.
    auto extension = [&](const PointRecord& a, double l, PointRecord& start, PointRecord& end) {
        const PointRecord d = Sub(a, V);
        if (th * f.gapFactor >= std::fabs(K - l)) {
            start = end = a;
        } else if (K > l) {
            start = Add(a, Scale(d, th * f.gapFactor / l));
            end = Add(V, Scale(d, (K + th * f.overShootFactor) / l));
        } else {
            start = Sub(a, Scale(d, th * f.gapFactor / l));
            end = Add(V, Scale(d, (K - th * f.overShootFactor) / l));
        }
    };
    // Order of the points: vertex, two arc ends, the first extension line in 3 and 4, the second
    // in 5 and 6, and the text frame in 7 and 8.
    PointRecord q[kAngularDimensionPoints];
    q[0] = V;
    q[1] = Add(V, Scale(Sub(A1, V), K / l1));
    q[2] = Add(V, Scale(Sub(A2, V), K / l2));
    extension(A1, l1, q[3], q[4]);
    extension(A2, l2, q[5], q[6]);
    // By default the frame sits across the arc at the bisector, two thirds of the text height
    // inside and one third outside.
    double a = arms.bisector, r1 = K - 2.0 * th / 3.0, r2 = K + th / 3.0;
    // Cases 1 and 2 put the text beyond the second or first arm, 3 outside the arc and 4 inside
    // it. With radius 50 and text height 5, case 1 goes 0.24 radians past the arm, and case 3
    // spans radii 52.5 to 57.5.
    switch (f.textPosition) {
    case 1:
        a = arms.t2 + 2.4 * th / K;
        r1 = K - th / 2.0;
        r2 = K + th / 2.0;
        break;
    case 2:
        a = arms.t1 - 2.4 * th / K;
        r1 = K - th / 2.0;
        r2 = K + th / 2.0;
        break;
    case 3:
        r1 = K + th / 2.0;
        r2 = K + 3.0 * th / 2.0;
        break;
    case 4:
        r1 = K - 3.0 * th / 2.0;
        r2 = K - th / 2.0;
        break;
    default:
        break;
    }
    q[7] = OnRay(V, a, r1);
    q[8] = OnRay(V, a, r2);
    const double frame = Length2D(q[7], q[8]);
    // The radii are already one text height apart in each case, so this only evens out rounding; a
    // text height of 0 must not reach the division.
    if (frame > 0.0)
        q[8] = Add(q[7], Scale(Sub(q[8], q[7]), th / frame));
    for (PointRecord& point : q) {
        point.z = z;
        point.w = 1.0;
    }
    if (noRecord) {
        if (!Same(q[3], q[4])) {
            const PointRecord line[2] = {q[3], q[4]};
            PreviewPart(dc, text, 1, line, 2);
        }
        if (!Same(q[5], q[6])) {
            const PointRecord line[2] = {q[5], q[6]};
            PreviewPart(dc, text, 1, line, 2);
        }
        if (f.textPosition != 0) {
            const PointRecord arc[3] = {V, q[1], q[2]};
            // Text on the arc needs a gap of three text heights. With radius 50 and height 5 that
            // is 0.3 radians, so a sweep under about 17 degrees shows no arc at all.
            PreviewPart(dc, text, 16, arc, 3);
        } else if (3.0 * th / K < arms.sweep) {
            const double s = 1.5 * th / K;
            const PointRecord arc1[3] = {V, q[1], OnRay(V, arms.bisector - s, K)};
            const PointRecord arc2[3] = {V, OnRay(V, arms.bisector + s, K), q[2]};
            PreviewPart(dc, text, 16, arc1, 3);
            PreviewPart(dc, text, 16, arc2, 3);
        }
        const PointRecord frameLine[2] = {q[7], q[8]};
        PreviewPart(dc, text, 1, frameLine, 2);
    }
    // The drawing reads the text's direction from 7 to 8, so exchanging them turns the text round
    // by half a turn.
    if (GetTarvApp().DimensionTextReversed)
        std::swap(q[7], q[8]);
    std::copy_n(q, kAngularDimensionPoints, p);
    count = kAngularDimensionPoints;
    return 1;
}

// Changes points and count only when noRecord is 0 and every result is finite, so a preview can be
// repeated from the same picks. The array needs room for the full set, not just for the points
// passed in.
int CompleteAngularDimension(DeviceContext* dc, PointRecord* points, int& count, int noRecord,
                             CTvText& text)
{
    if (count < 3)
        return 0;
    for (int i = 0; i < 3; ++i)
        if (!Finite(points[i]))
            return 0;
    if (Same(points[0], points[1]) || Same(points[0], points[2]) || Same(points[1], points[2]))
        return 0;
    DimensionFields& f = text.Dimension();
    if (!PlaneOfPoints(points, 3, &f.rotation, 1))
        return 0;
    const int kept = text.GetAddFlag();
    text.SetAddFlag(0);
    PointRecord q[kDimensionPointRoom];
    int n = std::min(count, 4);
    std::copy_n(points, n, q);
    RotatePointsToPlane(q, n, f.rotation, -1, 0.0);
    const int laid = LayOutAngularDimension(dc, q, n, noRecord, text);
    // Put back before the result is tested, so that a refused layout does not leave the flag at 0.
    text.SetAddFlag(kept);
    if (!laid)
        return 0;
    if (!noRecord) {
        RotatePointsFromPlane(q, n, f.rotation, 1, 0.0);
        for (int i = 0; i < n; ++i)
            if (!Finite(q[i]))
                return 0;
        std::copy_n(q, n, points);
        count = n;
    }
    return 1;
}

// Draws arc, extension lines, arrows and text in that order and stops with 0 at the first part
// that is refused.
int DrawAngularDimension(DeviceContext* dc, const PointRecord* points, int count, ColorRef pen,
                         CTvText& text)
{
    if (count < kAngularDimensionPoints || !AllFinite(points, kAngularDimensionPoints))
        return 0;
    PlaneRotation rotation;
    if (!PlaneOfPoints(points, 3, &rotation, 1))
        return 0;
    PointRecord p[kAngularDimensionPoints];
    std::copy_n(points, kAngularDimensionPoints, p);
    RotatePointsToPlane(p, kAngularDimensionPoints, rotation, -1, 0.0);
    const DimensionFields& f = text.Dimension();
    const double th = f.textHeight;
    const double K = Length2D(p[0], p[1]);
    const double l2 = Length2D(p[0], p[2]);
    if (!(K > 0.0) || !(l2 > 0.0))
        return 0;
    const Arms arms = MeasureArms(p[0], p[1], p[2]);
    const int format = f.numberFormat;
    PointRecord world[4];
    auto part = [&](int type, const PointRecord* plane, int n, int style) {
        ToWorld(rotation, plane, n, world);
        return Part(dc, text, type, world, n, style);
    };

    if (f.textPosition != 0) {
        const PointRecord arc[3] = {p[0], p[1], p[2]};
        if (!part(16, arc, 3, 0))
            return 0;
    } else if (arms.sweep * K > 6.0 * th) {
        const double s = (format == 3 || format == 4 ? 2.5 : 1.5) * th / K;
        const PointRecord arc1[3] = {p[0], p[1], OnRay(p[0], arms.bisector - s, K)};
        const PointRecord arc2[3] = {p[0], OnRay(p[0], arms.bisector + s, K), p[2]};
        if (!part(16, arc1, 3, 0) || !part(16, arc2, 3, 0))
            return 0;
    }
    for (int e = 3; e <= 5; e += 2) {
        if (!Same(p[e], p[e + 1])) {
            const PointRecord line[2] = {p[e], p[e + 1]};
            if (!part(1, line, 2, 0))
                return 0;
        }
    }
    // Arrowheads need an arc of at least four text heights: with radius 50 and height 5, a sweep
    // of 0.4 radians.
    if (arms.sweep * K >= 4.0 * th) {
        const double dx1 = p[1].x - p[0].x, dy1 = p[1].y - p[0].y;
        const double dx2 = p[2].x - p[0].x, dy2 = p[2].y - p[0].y;
        const PointRecord tip2 = Add(p[0], Scale(Sub(p[2], p[0]), K / l2));
        // Each shaft is a unit step along the tangent, starting on the side of the other arm and
        // ending at the arc's end, so the heads point outwards. A first arm end at (50, 0) gets a
        // shaft from (50, 1).
        const PointRecord shafts[2][2] = {
            {Add(p[1], PointRecord{-dy1 / K, dx1 / K, 0.0, 0.0}), p[1]},
            {Add(tip2, PointRecord{dy2 / l2, -dx2 / l2, 0.0, 0.0}), tip2}};
        const int ends[2] = {4, 6};
        for (int k = 0; k < 2; ++k) {
            PointRecord arrow[4];
            ToWorld(rotation, shafts[k], 2, arrow);
            // The last two points come straight from the stored world points and must not be
            // rotated again; the distance between them carries the arrow size.
            arrow[2] = points[ends[k]];
            arrow[3] = Add(points[ends[k]], PointRecord{f.arrowSize, 0.0, 0.0, 0.0});
            if (!Part(dc, text, 24, arrow, 4, f.arrowhead))
                return 0;
        }
    }
    std::string valueText;
    FormatAngleText(valueText, arms.sweep * 180.0 / kPi, -1 - format, f.precision, text);

    const double vx = p[8].x - p[7].x, vy = p[8].y - p[7].y;
    const double v = std::sqrt(vx * vx + vy * vy);
    if (!(v > 0.0))
        return 1;
    // The width is estimated from the text height. Height 5 with format 0 gives 7, and a precision
    // of 4 adds another 1.
    double w = (format == 3 ? 1.6 : format == 4 ? 1.7 : 1.4) * th;
    if (f.precision > 2)
        w += 0.05 * th * f.precision;
    // The baseline is the frame's direction turned clockwise by a quarter, so a frame that points
    // up has its text running to the right.
    PointRecord box[5] = {p[7], Add(p[7], PointRecord{vy / v * w, -vx / v * w, 0.0, 0.0}), p[8]};
    RotatePointsFromPlane(box, 3, rotation, 1, 0.0);
    text.SetText(valueText);
    return ValueText(dc, text, box, pen) ? 1 : 0;
}

int BuildOrDrawAngularDimension(DeviceContext* dc, PointRecord* points, int& count, ColorRef pen,
                                int noRecord, CTvText& text)
{
    // A preview ends here with nothing stored; a full set of points from a record skips the
    // completion.
    if (count < kAngularDimensionPoints || noRecord) {
        if (!CompleteAngularDimension(dc, points, count, noRecord, text))
            return kDimensionIncomplete;
        if (noRecord)
            return kDimensionDone;
    }
    CTarvApp& app = GetTarvApp();
    if (!StoreDimensionEntity(74, points, count, text))
        return kDimensionRefused;
    if (text.GetDrawFlag() || (app.DimensionType && text.GetAddFlag())) {
        PlaneRotation rotation;
        // The drawing makes the same tests, but its 0 would be reported as refused instead of
        // incomplete.
        if (count < kAngularDimensionPoints || !AllFinite(points, kAngularDimensionPoints) ||
            !PlaneOfPoints(points, 3, &rotation, 1))
            return kDimensionIncomplete; // nothing to draw, nothing added
        return DrawAngularDimension(dc, points, count, pen, text) ? kDimensionDone
                                                                  : kDimensionRefused;
    }
    return kDimensionDone;
}
