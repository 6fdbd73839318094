// The point movers: a text's box, a linear or angular dimension and a picture's handle
// rectangle follow one moved point.
#include "modelling/PointMove.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/Conics.h"
#include "display/Polyline3D.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "geometry/Kernel.h"
#include "geometry/PlaneRotation.h"
#include "geometry/Polygon.h"
#include "modelling/DimensionParts.h"

using namespace dimension;

namespace {

constexpr char kLineSeparator = 20;
// A linear dimension whose measured points come closer together than this is refused.
constexpr double kShortest = 0.1;

PointRecord Cross(const PointRecord& a, const PointRecord& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0};
}

double Dot(const PointRecord& a, const PointRecord& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The unit vector, or false for one without length.
bool Unit(const PointRecord& v, PointRecord& out)
{
    // The negated test also refuses a length that is not a number. On false, out is left as it
    // was.
    const double length = Length(v);
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    out = Scale(v, 1.0 / length);
    return true;
}

// The entity's own points (the list sized to them) and its text.
bool ReadEntity(const CTarvDoc& doc, std::int32_t entity, std::vector<PointRecord>& points,
                std::string* text = nullptr)
{
    if (entity < 0 || entity >= doc.GetEntityCount())
        return false;
    EntityRecord record;
    char buffer[256] = {};
    // One less than the buffer, so the zeroed last byte still ends the text.
    int length = 255;
    doc.GetEntityWithPoints(entity, record, points, text ? buffer : nullptr,
                            text ? &length : nullptr);
    // Takes the smaller of the record's count and the list's size, so no index runs past what was
    // read.
    const int count = std::min<int>(record.pointCount, int(points.size()));
    points.resize(std::size_t(std::max(count, 0)));
    if (text)
        text->assign(buffer, strnlen(buffer, 255));
    // An entity without points counts as a failure.
    return !points.empty();
}

void Preview(DeviceContext* dc, CTarvView* view, const PointRecord* points, int count)
{
    if (dc && view)
        DrawPolyline3D(*dc, *view, points, count);
}

// Writes every point of the list, so the caller's buffer needs room for all of the entity's
// points, not just the picked one it came in with.
void Give(PointRecord* buffer, const std::vector<PointRecord>& points)
{
    for (std::size_t i = 0; i < points.size(); ++i) {
        buffer[i] = points[i];
        buffer[i].w = 1.0;
    }
}

} // namespace

// Compares each axis separately, and the last match wins where points coincide. No match also
// gives 0, so callers cannot tell it from a hit on the first point.
int MatchPoint(const PointRecord* points, int count, const PointRecord& p)
{
    int match = 0;
    for (int i = 0; i < count; ++i)
        if (std::fabs(points[i].x - p.x) <= kPointMatchTolerance &&
            std::fabs(points[i].y - p.y) <= kPointMatchTolerance &&
            std::fabs(points[i].z - p.z) <= kPointMatchTolerance)
            match = i;
    return match;
}

// On entry buffer[0] is the picked point; on success the buffer holds the four new corners. A
// preview only draws and leaves the buffer alone. Returns 0, with the buffer unchanged, when no
// valid box results. The dimension movers below use the buffer in the same way.
int MoveTextPoint(DeviceContext* dc, CTarvDoc& doc, CTarvView* view, std::int32_t entity,
                  PointRecord* buffer, const PointRecord& to, int preview)
{
    std::vector<PointRecord> q;
    std::string text;
    if (!ReadEntity(doc, entity, q, &text) || q.size() < 4)
        return 0;
    q.resize(4);
    const PointRecord picked = buffer[0];
    const std::size_t first = text.find(kLineSeparator);
    if (first != std::string::npos && text.find(kLineSeparator, first + 1) != std::string::npos) {
        // A text with its measured size: the whole box moves.
        const PointRecord shift = Sub(to, picked);
        for (PointRecord& p : q)
            p = Add(p, shift);
    } else {
        // Corners 0 and 1 are the baseline, 2 and 3 the upper edge in the same direction.
        const int j = MatchPoint(q.data(), 4, picked);
        const PointRecord oldBase = Sub(q[1], q[0]);
        const double oldWidth = Length(oldBase);
        const double oldHeight = Distance(q[1], q[3]);
        // Width, height and plane have to be taken from the old corners, before the next line
        // overwrites one.
        const PointRecord normal = Cross(oldBase, Sub(q[2], q[0]));
        q[std::size_t(j)] = to;
        const bool onBaseline = j <= 1;
        // The edge that holds the moved corner; its other end stays where it is.
        const PointRecord newEdge = onBaseline ? Sub(q[1], q[0]) : Sub(q[3], q[2]);
        const double newWidth = Length(newEdge);
        // Keeps the proportions: a box 10 wide and 2 high whose edge is drawn out to 15 becomes 3
        // high. An old width of 0 makes this infinite or not a number, which the next test
        // refuses.
        const double height = oldHeight * newWidth / oldWidth;
        PointRecord up;
        if (!std::isfinite(height) || !Unit(Cross(normal, newEdge), up))
            return 0; // a box without width, or one turned out of its plane
        // The opposite edge is rebuilt at right angles to the new one, so the box stays a
        // rectangle.
        if (onBaseline) {
            q[2] = Add(q[0], Scale(up, height));
            q[3] = Add(q[1], Scale(up, height));
        } else {
            q[0] = Sub(q[2], Scale(up, height));
            q[1] = Sub(q[3], Scale(up, height));
        }
    }
    if (!AllFinite(q.data(), 4))
        return 0;
    if (preview) {
        const PointRecord outline[5] = {q[0], q[1], q[3], q[2], q[0]};
        Preview(dc, view, outline, 5);
        return 1;
    }
    Give(buffer, q);
    return 1;
}

// Points 0 and 1 are measured; 2-3 and 4-5 are the extension lines, 7-9 is the dimension line with
// 6 and 8 as the ends of its gap, and 10 and 11 keep their place relative to it. Moving a measured
// point rebuilds the rest; moving any other slides the dimension line.
int MoveLinearDimensionPoint(DeviceContext* dc, CTarvDoc& doc, CTarvView* view, std::int32_t entity,
                             PointRecord* buffer, const PointRecord& to, int preview)
{
    std::vector<PointRecord> p;
    if (!ReadEntity(doc, entity, p) || p.size() < 12)
        return 0;
    const int j = MatchPoint(p.data(), int(p.size()), buffer[0]);
    if (j >= 2) {
        // The dimension line slides along the second extension line only.
        PointRecord u;
        if (!Unit(Sub(p[5], p[4]), u))
            return 0;
        // Only the part of the move along the extension line counts: a move of (3,4) with u =
        // (0,1) shifts by (0,4).
        const PointRecord shift = Scale(u, Dot(Sub(to, p[std::size_t(j)]), u));
        for (std::size_t i = 3; i < 12; ++i)
            if (i != 4)
                p[i] = Add(p[i], shift);
    } else {
        // A measured point moves: the dimension becomes an aligned one.
        const PointRecord P0 = p[0];
        const PointRecord u0raw = Sub(p[1], p[0]);
        // Any direction off the measured line fixes the dimension's plane and side. Points 3 and
        // 10 step in when the dimension line starts on the measured point itself.
        PointRecord side = Sub(p[7], P0);
        if (Length(side) < 1e-12)
            side = Sub(p[3], P0);
        if (Length(side) < 1e-12)
            side = Sub(p[10], P0);
        const PointRecord normal = Cross(u0raw, side);
        PointRecord u0, n0;
        // n0 lies in the plane, square to the measured line and towards side. If side runs along
        // that line there is no plane, and the move is refused.
        if (!Unit(u0raw, u0) || !Unit(Cross(normal, u0), n0))
            return 0;
        // All sizes are taken from the old geometry, so this has to come before the moved point is
        // written.
        const double gap = Distance(p[2], P0), ext = Distance(p[3], P0);
        const double offset = Distance(p[7], P0), oldLength = Distance(p[1], P0);
        const double tails = Distance(p[8], p[6]);
        const double a10 = Dot(Sub(p[10], P0), u0), b10 = Dot(Sub(p[10], P0), n0);
        const double a11 = Dot(Sub(p[11], P0), u0), b11 = Dot(Sub(p[11], P0), n0);
        p[std::size_t(j)] = to;
        const double newLength = Distance(p[0], p[1]);
        PointRecord u, n;
        // Crossing the old normal with the new direction keeps the dimension on the same side as
        // before.
        if (newLength < kShortest || !Unit(Sub(p[1], p[0]), u) || !Unit(Cross(normal, u), n))
            return 0;
        // The first extension line's gap and reach are used for both lines.
        p[2] = Add(p[0], Scale(n, gap));
        p[3] = Add(p[0], Scale(n, ext));
        p[7] = Add(p[0], Scale(n, offset));
        p[4] = Add(p[1], Scale(n, gap));
        p[5] = Add(p[1], Scale(n, ext));
        p[9] = Add(p[1], Scale(n, offset));
        // The gap keeps its width and stays centred: with a new length of 20 and tails of 6, s is
        // 14, so point 6 lies at 7 and point 8 at 13.
        const double s = newLength - tails;
        p[6] = Add(p[7], Scale(u, s * 0.5));
        p[8] = Sub(p[9], Scale(u, s * 0.5));
        // Positions along the line scale with the length and those across it do not: going from 10
        // to 20, a point at 4 along and 3 off moves to 8 along and stays 3 off.
        const double k = newLength / oldLength;
        p[10] = Add(p[0], Add(Scale(u, a10 * k), Scale(n, b10)));
        p[11] = Add(p[0], Add(Scale(u, a11 * k), Scale(n, b11)));
    }
    if (!AllFinite(p.data(), int(p.size())))
        return 0;
    if (preview) {
        const PointRecord lines[3][2] = {{p[2], p[3]}, {p[4], p[5]}, {p[7], p[9]}};
        for (const auto& line : lines)
            Preview(dc, view, line, 2);
        return 1;
    }
    Give(buffer, p);
    return 1;
}

// Point 0 is the vertex, 1 and 2 are the arc's ends, 3-4 and 5-6 the extension lines of the two
// arms, and 7 and 8 lie near the arc's middle. The picked point decides whether the arc's radius,
// the extension lines or one arm's direction changes.
int MoveAngularDimensionPoint(DeviceContext* dc, CTarvDoc& doc, CTarvView* view,
                              std::int32_t entity, PointRecord* buffer, const PointRecord& to,
                              int preview)
{
    std::vector<PointRecord> p;
    if (!ReadEntity(doc, entity, p) || p.size() < 9)
        return 0;
    const int j = MatchPoint(p.data(), int(p.size()), buffer[0]);
    const PointRecord V = p[0];
    // Moves a point along its own ray from the vertex, outwards for a positive distance; it fails
    // for a point lying on the vertex.
    auto radial = [&](std::size_t i, double by) {
        PointRecord d;
        if (!Unit(Sub(p[i], V), d))
            return false;
        p[i] = Add(p[i], Scale(d, by));
        return true;
    };
    if (j == 0) {
        return 0; // the vertex (or no match): nothing moves
    } else if (j == 7 || j == 8) {
        // All directions are taken before anything moves.
        PointRecord d7, d4, d6;
        if (!Unit(Sub(p[7], V), d7) || !Unit(Sub(p[4], V), d4) || !Unit(Sub(p[6], V), d6))
            return 0;
        // The pull along point 7's ray becomes the change in radius: both arc ends go out along
        // their arms by the same amount, and 7 and 8 follow. The extension lines stay.
        const double o = Dot(Sub(to, p[std::size_t(j)]), d7);
        p[1] = Add(p[1], Scale(d4, o));
        p[2] = Add(p[2], Scale(d6, o));
        if (!radial(7, o) || !radial(8, o))
            return 0;
    } else if (j >= 3 && j <= 6) {
        PointRecord arm;
        if (!Unit(Sub(j <= 4 ? p[4] : p[2], V), arm))
            return 0;
        const double by = Dot(Sub(to, p[std::size_t(j)]), arm);
        // The matching ends of both extension lines move together: dragging point 6 also moves 4,
        // dragging 3 also moves 5.
        const std::size_t a = (j == 3 || j == 5) ? 3 : 4;
        if (!radial(a, by) || !radial(a + 2, by))
            return 0;
    } else {
        // A tip: its arm turns onto the new point's direction, in the dimension's plane.
        PlaneRotation plane;
        if (!PlaneOfPoints(p.data(), 3, &plane, 1))
            return 0;
        std::vector<PointRecord> q(p);
        // The target joins the list so that it goes through the same rotation as the dimension,
        // and is taken off again before the points are turned back.
        q.push_back(to);
        RotatePointsToPlane(q.data(), int(q.size()), plane, -1, 0.0);
        const PointRecord target = q.back();
        q.pop_back();
        const PointRecord v = q[0];
        const double tx = target.x - v.x, ty = target.y - v.y;
        // Measured in the plane only, so any part of the target off the plane is ignored.
        const double tl = std::sqrt(tx * tx + ty * ty);
        if (!(tl > 0.0))
            return 0; // an arm put on its vertex
        const std::size_t arm[3] = {std::size_t(j), j == 1 ? 3u : 5u, j == 1 ? 4u : 6u};
        for (std::size_t i : arm) {
            // Each point of the arm keeps its distance from the vertex and only turns. For a
            // target at (3,4) from the vertex, tl is 5 and a point at distance 10 goes to (6,8).
            const double r =
                std::sqrt((q[i].x - v.x) * (q[i].x - v.x) + (q[i].y - v.y) * (q[i].y - v.y));
            q[i].x = v.x + tx / tl * r;
            q[i].y = v.y + ty / tl * r;
        }
        double t1 = 0.0, t2 = 0.0;
        AngleOfVector2D(q[1].x - v.x, q[1].y - v.y, &t1);
        AngleOfVector2D(q[2].x - v.x, q[2].y - v.y, &t2);
        double b = (t1 + t2) / 2.0;
        // Brings the bisector back inside the angle when it passes zero: 350 and 30 degrees
        // average to 190, and taking off 180 gives 10.
        if (t2 < t1)
            b -= kPi;
        const double M =
            std::sqrt((q[1].x - v.x) * (q[1].x - v.x) + (q[1].y - v.y) * (q[1].y - v.y));
        if (!(M > 0.0))
            return 0;
        const double th = GetTarvApp().Text2DSize;
        const PointRecord Q{v.x + std::cos(b) * M, v.y + std::sin(b) * M, v.z, 1.0};
        const PointRecord out = Sub(Q, v);
        // A bisector lying exactly along the plane's x axis has its own order. With M = 20 and th
        // = 4, points 7 and 8 lie at 26 and 22 from the vertex to the right, at 18 and 14 to the
        // left, and at 22 and 26 in every other direction.
        if (Q.y == v.y && Q.x > v.x) {
            q[8] = Add(Q, Scale(out, th / (2.0 * M)));
            q[7] = Add(q[8], Scale(out, th / M));
        } else if (Q.y == v.y) {
            q[7] = Sub(Q, Scale(out, th / (2.0 * M)));
            q[8] = Sub(q[7], Scale(out, th / M));
        } else {
            q[7] = Add(Q, Scale(out, th / (2.0 * M)));
            q[8] = Add(q[7], Scale(out, th / M));
        }
        q[7].z = q[8].z = v.z;
        RotatePointsFromPlane(q.data(), int(q.size()), plane, 1, 0.0);
        // The result is taken over only once every step has succeeded.
        p = q;
    }
    if (!AllFinite(p.data(), int(p.size())))
        return 0;
    if (preview) {
        const PointRecord first[2] = {p[3], p[4]};
        const PointRecord second[2] = {p[5], p[6]};
        Preview(dc, view, first, 2);
        Preview(dc, view, second, 2);
        const PointRecord arc[3] = {p[0], p[1], p[2]};
        if (dc && view)
            DrawArcEntity(*dc, *view, arc, 3);
        return 1;
    }
    Give(buffer, p);
    return 1;
}

// Works in view coordinates, where the rectangle's sides are parallel to the axes, and converts
// back at the end. The buffer brings the dragged position in its first point and receives four
// corners.
int MoveRectangleHandle(DeviceContext* dc, CTarvDoc& doc, CTarvView& view, PointRecord* buffer,
                        int preview)
{
    double v[3];
    view.WorldToView(buffer[0], v);
    const auto& record = doc.pictureHandles;
    double r[5][3];
    for (int i = 0; i < 4; ++i)
        std::copy_n(record[std::size_t(i)].data(), 3, r[i]);
    const int h = doc.dragMode;
    // This check has to precede the lookup of the handle's record.
    if (h < 0 || h > 7)
        return 0;
    const auto& H = record[std::size_t(h)];
    // The move is measured from the handle's stored position.
    const double dx = v[0] - H[0], dy = v[1] - H[1];
    switch (h) {
    case 4:
        // Handles 4 to 7 belong to edges: two corners move, each in one coordinate.
        r[0][1] += dy;
        r[1][1] += dy;
        break;
    case 6:
        r[2][1] += dy;
        r[3][1] += dy;
        break;
    case 5:
        r[1][0] += dx;
        r[2][0] += dx;
        break;
    case 7:
        r[0][0] += dx;
        r[3][0] += dx;
        break;
    case 0:
        // A corner handle takes the new position, and its two neighbours each follow in one
        // coordinate, so the shape stays a rectangle. With corners (0,0), (10,0), (10,6), (0,6),
        // dragging corner 2 to (12,7) puts corner 1 at (12,0) and corner 3 at (0,7); corner 0
        // stays.
        std::copy_n(v, 3, r[0]);
        r[1][1] += dy;
        r[3][0] += dx;
        break;
    case 1:
        std::copy_n(v, 3, r[1]);
        r[0][1] += dy;
        r[2][0] += dx;
        break;
    case 2:
        std::copy_n(v, 3, r[2]);
        r[1][0] += dx;
        r[3][1] += dy;
        break;
    default:
        std::copy_n(v, 3, r[3]);
        r[0][0] += dx;
        r[2][1] += dy;
        break;
    }
    // The repeated first corner closes the preview outline; it is not handed back.
    std::copy_n(r[0], 3, r[4]);
    PointRecord world[5];
    for (int i = 0; i < 5; ++i) {
        view.ViewToWorld(r[i], world[i]);
        world[i].w = 1.0;
    }
    if (!AllFinite(world, 5))
        return 0;
    if (preview) {
        Preview(dc, &view, world, 5);
        return 1;
    }
    std::copy_n(world, 4, buffer);
    return 1;
}
