// Linear dimensions (type 75): completion of the entered points, the axis and aligned
// layouts, and the drawing of a stored dimension with its value measured afresh.
#include "modelling/Dimensions.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "display/CTvText.h"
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

// Turns two or three entered points into the points P0 to P11 of a linear dimension, and draws a
// dimension from such points. Completion finds the plane, sets the value as text, turns the points
// into the plane, lays them out along an axis or along the measured line, and turns the result
// back. Both layouts end in the same step for arrows and text frame. The plane's rotation lives in
// the text's dimension fields, so it must be set before a layout previews. Drawing measures the
// value again from the arrow tips.
constexpr double kShortest = 0.1;
constexpr double kTiny = 1e-20;

double UnitScale(const CTvText& text)
{
    const CTarvDoc* doc = text.GetDocument();
    const double scale = doc ? doc->GetUnitsFactor() : 1.0;
    return scale != 0.0 && std::isfinite(scale) ? scale : 1.0;
}

// The preview's lines, turned back to world points.
void PreviewLine(DeviceContext* dc, CTvText& text, PointRecord a, PointRecord b)
{
    CTarvView* view = text.GetView();
    if (!dc || !view || Same(a, b))
        return;
    PointRecord line[2] = {a, b};
    RotatePointsFromPlane(line, 2, text.Dimension().rotation, 1, 0.0);
    DrawPolyline3D(*dc, *view, line, 2);
}

// Steps 5 to 11 of both layouts: arrows, text frame, depth, preview and reversal. p holds
// P0 to P5; start and end are the dimension line's ends.
int FinishLinearLayout(DeviceContext* dc, PointRecord* p, int& count, int noRecord, CTvText& text,
                       const PointRecord& start, const PointRecord& end, double W, double z)
{
    const DimensionFields& f = text.Dimension();
    const double th = f.textHeight;
    const PointRecord d = Sub(end, start);
    const double D = std::sqrt(d.x * d.x + d.y * d.y);
    // With no room for the text and one text height on either side, tail and tip of each arrow
    // coincide; the drawing recognises collapsed arrows by that.
    if (2.0 * th + W >= D) {
        p[6] = p[7] = start;
        p[8] = p[9] = end;
        if (D < kTiny) {
            // A line without length has no direction, so this leaves before the divisions by D,
            // with P10 and P11 not laid out.
            count = 10;
            for (int i = 6; i < 10; ++i)
                p[i].z = z;
            return 1;
        }
    } else {
        // Leaves W + 4 th free between the shafts. With D = 40, W = 10 and th = 2.5, h is 10: the
        // shafts cover 0 to 10 and 30 to 40.
        const double h = (D - W - 4.0 * th) / 2.0;
        p[6] = Add(start, Scale(d, h / D));
        p[7] = start;
        p[8] = Sub(end, Scale(d, h / D));
        p[9] = end;
    }
    PointRecord m = Scale(Add(start, end), 0.5);
    // Makes text position 1 mean the end with smaller x and 2 the one with larger x, whichever way
    // the line runs; an upright line counts as running left.
    const bool rightward = d.x > 0.0;
    const PointRecord pastFirst = Add(p[7], Scale(Sub(p[7], p[9]), 3.0 * th / D));
    const PointRecord pastSecond = Add(p[9], Scale(Sub(p[9], p[7]), 3.0 * th / D));
    if (f.textPosition == 1)
        m = rightward ? pastFirst : pastSecond;
    else if (f.textPosition == 2)
        m = rightward ? pastSecond : pastFirst;
    // n points to the right of the line's direction, so for a line running right P10 lies half a
    // text height below it and P11 half a height above.
    const PointRecord n{d.y / D, -d.x / D, 0.0, 1.0};
    p[10] = Add(m, Scale(n, th / 2.0));
    p[11] = Sub(m, Scale(n, th / 2.0));
    if (f.textPosition == 3 || f.textPosition == 4) {
        const PointRecord shift = f.textPosition == 3 ? Sub(p[11], p[10]) : Sub(p[10], p[11]);
        p[10] = Add(p[10], shift);
        p[11] = Add(p[11], shift);
    }
    count = kLinearDimensionPoints;
    for (int i = 6; i < kLinearDimensionPoints; ++i)
        p[i].z = z;
    for (int i = 0; i < kLinearDimensionPoints; ++i)
        p[i].w = 1.0;
    if (noRecord) {
        PreviewLine(dc, text, p[2], p[3]);
        PreviewLine(dc, text, p[4], p[5]);
        PreviewLine(dc, text, p[6], p[7]);
        PreviewLine(dc, text, p[8], p[9]);
        if (!Same(p[6], p[7])) {
            // The text's extent over the line, with a tick at its start for its direction.
            const PointRecord along = Scale(d, W / D);
            const PointRecord base = Sub(p[10], Scale(along, 0.5));
            const PointRecord top = Sub(p[11], Scale(along, 0.5));
            PreviewLine(dc, text, base, Add(base, along));
            PreviewLine(dc, text, Add(base, along), Add(top, along));
            PreviewLine(dc, text, Add(top, along), top);
            PreviewLine(dc, text, top, base);
            PreviewLine(dc, text, base, Add(top, Scale(along, 0.2)));
        }
    }
    // Comes after the preview, which therefore shows the frame unreversed; the swap turns the
    // text's up direction round.
    if (GetTarvApp().DimensionTextReversed)
        std::swap(p[10], p[11]);
    return 1;
}

} // namespace

// Expects A, the corner B, the dimension line's end C and the measured point S in the plane. The
// dimension line is A to B moved by C - B, so it keeps the measured length. With A (0,0), B
// (30,0), C (30,25) and S (30,10) it runs from (0,25) to (30,25).
int LayOutAxisDimension(DeviceContext* dc, PointRecord* p, int& count, int noRecord, CTvText& text)
{
    const DimensionFields& f = text.Dimension();
    const double th = f.textHeight;
    const double W = text.MeasureTextLength(dc);
    const PointRecord A = p[0], B = p[1], C = p[2], S = p[3];
    const double z = A.z;
    const double gap = th * f.gapFactor;
    const double cb = Distance(B, C);
    if (cb > 0.0 && gap < cb) {
        const PointRecord u = Scale(Sub(C, B), 1.0 / cb);
        p[2] = Add(A, Scale(u, gap));
        p[3] = Add(A, Scale(u, cb + th * f.overShootFactor));
    } else {
        // Two equal points tell the drawing to leave this extension line out.
        p[2] = p[3] = A;
    }
    const double cs = Distance(S, C);
    if (cs > 0.0 && cs > gap) {
        const PointRecord v = Scale(Sub(C, S), 1.0 / cs);
        p[4] = Add(S, Scale(v, gap));
        p[5] = Add(S, Scale(v, cs + th * f.overShootFactor));
    } else {
        p[4] = S;
        p[5] = C;
    }
    p[0] = A;
    p[1] = B;
    return FinishLinearLayout(dc, p, count, noRecord, text, Add(A, Sub(C, B)), C, W, z);
}

// Sets the dimension line parallel to A-B at the distance of C from it: A (0,0), B (30,0) and C
// (10,8) give an offset of 8. With only two points the offset is 0, so the dimension line lies on
// A-B and has no extension lines.
int LayOutAlignedDimension(DeviceContext* dc, PointRecord* p, int& count, int noRecord,
                           CTvText& text)
{
    const DimensionFields& f = text.Dimension();
    const double th = f.textHeight;
    const double W = text.MeasureTextLength(dc);
    PointRecord A = p[0], B = p[1];
    const PointRecord C = count >= 3 ? p[2] : p[1];
    const double z = A.z;
    double fx = 0.0, fy = 0.0;
    FootOnSegment2D(A.x, A.y, B.x, B.y, C.x, C.y, &fx, &fy);
    const double offset = std::sqrt((C.x - fx) * (C.x - fx) + (C.y - fy) * (C.y - fy));
    const double gap = th * f.gapFactor;
    auto across = [&](const PointRecord& at, double radius) {
        PointRecord out{at.x, at.y, z, 1.0};
        TangentPointParallel(A.x, A.y, B.x, B.y, at.x, at.y, C.x, C.y, radius, &out.x, &out.y);
        return out;
    };
    PointRecord start = A, end = B;
    if (offset > 0.0) {
        start = across(A, offset);
        end = across(B, offset);
    }
    if (offset > 0.0 && offset > gap) {
        p[2] = across(A, gap);
        p[3] = across(A, offset + th * f.overShootFactor);
        p[4] = across(B, gap);
        p[5] = across(B, offset + th * f.overShootFactor);
    } else {
        p[2] = p[3] = A;
        p[4] = p[5] = B;
    }
    p[0] = A;
    p[1] = B;
    // The dimension line runs towards larger x (larger y when upright).
    if (end.x < start.x || (end.x == start.x && end.y < start.y)) {
        // Ends, measured points and extension lines are exchanged together, so each end keeps its
        // own extension line.
        std::swap(start, end);
        std::swap(p[0], p[1]);
        std::swap(p[2], p[4]);
        std::swap(p[3], p[5]);
    }
    return FinishLinearLayout(dc, p, count, noRecord, text, start, end, W, z);
}

// Needs room for P0 to P11 in points, though only two or three were entered. With noRecord it
// previews and leaves points and count as they were, so it can run again on the same input.
// Returns 0 for points too close together, not finite or without a plane.
int CompleteLinearDimension(DeviceContext* dc, PointRecord* points, int& count, int noRecord,
                            CTvText& text)
{
    if (count < 2)
        return 0;
    const PointRecord E0 = points[0], E1 = points[1];
    if (!Finite(E0) || !Finite(E1) || Distance(E0, E1) < kShortest)
        return 0;
    const int orientation = text.Dimension().orientation;
    const bool threePoints = count >= 3 && !Same(points[2], E1) && Finite(points[2]);
    PointRecord L[kDimensionPointRoom];
    L[0] = E0;
    L[1] = E1;
    if (threePoints) {
        L[2] = points[2];
    } else if (orientation == 3) {
        L[2] = Add(E1, PointRecord{1.0, 0.0, 1.0, 0.0});
    } else {
        // Lies on the line through E0 and E1, so an aligned dimension gets no plane from the three
        // points and takes the two-point branch below.
        L[2] = Add(Scale(Add(E0, E1), 0.5), Sub(E1, E0));
    }
    L[3] = E1;
    double measured = Distance(E0, E1);
    switch (orientation) {
    case 1:
        // From (0,0) to (30,10) the measure is 30 and the corner is (30,0); E1 itself stays in
        // L[3] for its extension line.
        measured = std::fabs(E0.x - E1.x);
        L[2].z = E0.z;
        L[1] = PointRecord{E1.x, E0.y, E0.z, 1.0};
        break;
    case 2:
        measured = std::fabs(E0.y - E1.y);
        L[2].z = E0.z;
        L[1] = PointRecord{E0.x, E1.y, E0.z, 1.0};
        break;
    case 3:
        measured = std::fabs(E0.z - E1.z);
        L[2].y = E0.y;
        L[1] = PointRecord{E0.x, E0.y, E1.z, 1.0};
        break;
    default:
        break;
    }
    // Catches points that are far apart but level on the chosen axis, such as an x measure of two
    // points with the same x.
    if (measured < kShortest)
        return 0;
    const bool aligned = orientation < 1 || orientation > 3;

    DimensionFields& f = text.Dimension();
    if (!PlaneOfPoints(L, 3, &f.rotation, 1)) {
        if (!aligned || threePoints)
            return 0;
        // Two points of an aligned dimension: its plane stands on the line, facing the view's
        // z (the line itself when upright faces x), and the dimension line lies on the line.
        const PointRecord d = Sub(E1, E0);
        PointRecord side = std::fabs(d.x) + std::fabs(d.y) > 0.0 ? PointRecord{-d.y, d.x, 0, 0}
                                                                 : PointRecord{1, 0, 0, 0};
        PointRecord plane[3] = {E0, E1, Add(E0, side)};
        if (!PlaneOfPoints(plane, 3, &f.rotation, 1))
            return 0;
    }
    // The flag stays 0 during formatting and layout; a return added before it is put back would
    // lose it.
    const int kept = text.GetAddFlag();
    text.SetAddFlag(0);
    double value = measured / UnitScale(text);
    std::string valueText;
    FormatLinearDimensionValue(text, valueText, f.numberFormat, &value);
    // Set before the layout, which takes the text's width from it.
    text.SetText(valueText);

    int n = aligned ? (threePoints ? 3 : 2) : 4;
    if (aligned)
        RotatePointsToPlane(L, 3, f.rotation, -1, 0.0);
    else
        RotatePointsToPlane(L, 4, f.rotation, 1, 0.0);
    const int laid = aligned ? LayOutAlignedDimension(dc, L, n, noRecord, text)
                             : LayOutAxisDimension(dc, L, n, noRecord, text);
    text.SetAddFlag(kept);
    if (!laid)
        return 0;
    if (!noRecord) {
        RotatePointsFromPlane(L, n, f.rotation, 1, 0.0);
        for (int i = 0; i < n; ++i) {
            if (!Finite(L[i]))
                return 0;
            points[i] = L[i];
        }
        count = n;
    }
    return 1;
}

// Expects world points as completion left them. P7 and P9 are the arrow tips, and their distance
// gives the value, so points moved since show their new length. Returns 0 when an extension line,
// an arrow or the value text fails; results of DrawOnly are not looked at.
int DrawLinearDimension(DeviceContext* dc, const PointRecord* p, int count, ColorRef pen,
                        CTvText& text)
{
    if (count < kLinearDimensionPoints || Same(p[1], p[2]) || Same(p[7], p[9]) ||
        !AllFinite(p, kLinearDimensionPoints))
        return 0; // stored points without a shape (or without a number) draw nothing
    const DimensionFields& f = text.Dimension();
    const double th = f.textHeight;
    if (!Same(p[2], p[3])) {
        const PointRecord line[2] = {p[2], p[3]};
        if (!Part(dc, text, 1, line, 2))
            return 0;
    }
    if (!Same(p[4], p[5])) {
        const PointRecord line[2] = {p[4], p[5]};
        if (!Part(dc, text, 1, line, 2))
            return 0;
    }
    const double tips = Distance(p[7], p[9]);
    double value = tips / UnitScale(text);
    std::string valueText;
    FormatLinearDimensionValue(text, valueText, f.numberFormat, &value);

    const PointRecord size{f.arrowSize, 0.0, 0.0, 0.0};
    // The arrow size is handed over as the distance between the third and fourth points.
    const PointRecord first[4] = {p[6], p[7], p[3], Add(p[3], size)};
    const PointRecord second[4] = {p[8], p[9], p[5], Add(p[5], size)};
    if (!Part(dc, text, 24, first, 4, f.arrowhead) || !Part(dc, text, 24, second, 4, f.arrowhead))
        return 0;
    const double tails = Distance(p[6], p[8]);
    // With the text out of the middle, a line closes the gap between the shafts.
    if (f.textPosition != 0) {
        const PointRecord line[2] = {p[6], p[8]};
        DrawOnly(dc, text, 1, line, 2);
    }
    if ((f.textPosition == 1 || f.textPosition == 2) && std::fabs(tails - tips) < 0.001) {
        // Collapsed arrows: two short ones point in from outside.
        const PointRecord out1 = Add(p[7], Scale(Sub(p[7], p[9]), 1.5 * th / tips));
        const PointRecord out2 = Add(p[9], Scale(Sub(p[9], p[7]), 1.5 * th / tips));
        const PointRecord in1[4] = {out1, p[7], p[3], Add(p[3], size)};
        const PointRecord in2[4] = {out2, p[9], p[5], Add(p[5], size)};
        DrawOnly(dc, text, 24, in1, 4, f.arrowhead);
        DrawOnly(dc, text, 24, in2, 4, f.arrowhead);
    }
    // The box runs from P10 along the dimension line towards its end, P11 above P10.
    const double space = tails - 2.0 * th;
    // Between full arrows tails is W + 4 th, so the box is W + 2 th wide. A space of 2 th or less
    // gives 1.8 th: with th = 2.5 and tails = 8, space is 3 and w is 4.5.
    const double w = 2.0 * th < space ? space : 1.8 * th;
    const PointRecord up = Sub(p[11], p[10]);
    const double upLength = Length(up);
    if (!(upLength > 0.0))
        return 1;
    PointRecord towardEnd = Sub(p[9], p[10]);
    const double along =
        (towardEnd.x * up.x + towardEnd.y * up.y + towardEnd.z * up.z) / (upLength * upLength);
    // P10 lies beside the line, so the direction to P9 is slanted; taking out its part along up
    // makes the box square.
    towardEnd = Sub(towardEnd, Scale(up, along));
    double e = Length(towardEnd);
    if (!(e > 0.0)) {
        // P10 straight beside P9 leaves no direction, so the line's own is used.
        towardEnd = Sub(p[9], p[7]);
        e = Length(towardEnd);
        if (!(e > 0.0))
            return 1;
    }
    PointRecord box[5] = {p[10], Add(p[10], Scale(towardEnd, w / e)), p[11]};
    text.SetText(valueText);
    return ValueText(dc, text, box, pen) ? 1 : 0;
}

// Points short of P11, and any preview, go through completion first; a full set is taken as laid
// out already. A preview ends there and stores nothing. Otherwise the entity is stored, then drawn
// if the draw flag is set or if DimensionType and the add flag both are.
int BuildOrDrawLinearDimension(DeviceContext* dc, PointRecord* points, int& count, ColorRef pen,
                               int noRecord, CTvText& text)
{
    if (count < kLinearDimensionPoints || noRecord) {
        if (!CompleteLinearDimension(dc, points, count, noRecord, text))
            return kDimensionIncomplete;
        if (noRecord)
            return kDimensionDone;
    }
    CTarvApp& app = GetTarvApp();
    if (!StoreDimensionEntity(75, points, count, text))
        return kDimensionRefused;
    if (text.GetDrawFlag() || (app.DimensionType && text.GetAddFlag())) {
        if (count < kLinearDimensionPoints || Same(points[1], points[2]) ||
            Same(points[7], points[9]) || !AllFinite(points, kLinearDimensionPoints))
            return kDimensionIncomplete; // nothing to draw, nothing added
        return DrawLinearDimension(dc, points, count, pen, text) ? kDimensionDone
                                                                 : kDimensionRefused;
    }
    return kDimensionDone;
}
