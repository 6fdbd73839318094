// Entity measurements: polyline, curve and arrow lengths, arcs and texts, in user units.
#include "modelling/Measurements.h"

#include <cmath>
#include <string>

#include "display/Tessellation.h"
#include "doc/CTarvDoc.h"
#include "geometry/Kernel.h"
#include "geometry/PlaneRotation.h"
#include "geometry/Polygon.h"
#include "platform/CNumbers.h"

namespace {

constexpr char kFontMark = 20;
constexpr double kRadiansToDegrees = 180.0 / kPi;

double Distance3D(const PointRecord& a, const PointRecord& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double CurveLength(std::vector<PointRecord> points)
{
    // The resumable form walks the same 12-points-per-span polyline the drawing draws.
    double sum = 0.0;
    int flag = 0;
    do {
        TessellateCurve(points, &flag);
        sum += PolylineLength(points.data(), int(points.size()));
    } while (flag != 0);
    return sum;
}

double BezierLength(std::vector<PointRecord> points, const CTarvView* view)
{
    // On failure the points stay as stored and that polyline is measured.
    TessellateBezier(view, points);
    return PolylineLength(points.data(), int(points.size()));
}

double BCurveLength(const std::vector<PointRecord>& stored, const CTarvView* view)
{
    double sum = 0.0;
    int more = 0;
    do {
        std::vector<PointRecord> span = stored;
        if (TessellateBCurveSpan(view, span, &more) == 1)
            sum += PolylineLength(span.data(), int(span.size()));
    } while (more != 0);
    return sum;
}

// The entity's own points, as many as it says it has.
std::vector<PointRecord> EntityPoints(const CTarvDoc& doc, const EntityRecord& entity)
{
    std::vector<PointRecord> points;
    if (entity.firstPoint < 0 || entity.pointCount == 0)
        return points;
    if (std::int64_t(entity.firstPoint) + entity.pointCount > doc.GetPointCount())
        return points;
    points.resize(entity.pointCount);
    doc.GetPoints(entity.firstPoint, entity.pointCount, points.data());
    return points;
}

double UnitsFactor(const CTarvDoc& doc)
{
    const double factor = doc.GetUnitsFactor();
    return factor != 0.0 ? factor : 1.0;
}

// The third number of a device text's measurement part: the text after the third blank.
double MeasurementPartAngle(std::string_view part)
{
    std::size_t at = 0;
    for (int blanks = 0; blanks < 3; ++blanks) {
        at = part.find(' ', at);
        if (at == std::string_view::npos)
            return 0.0;
        ++at;
    }
    return AtofC(part.substr(at));
}

} // namespace

double PolylineLength(const PointRecord* points, int count)
{
    double sum = 0.0;
    for (int i = 0; i + 1 < count; ++i)
        sum += Distance3D(points[i], points[i + 1]);
    return sum;
}

double MeasurePointsLength(std::uint16_t type, const std::vector<PointRecord>& points,
                           const CTarvView* view)
{
    const int n = int(points.size());
    switch (type) {
    case 4:
        return CurveLength(points);
    case 11:
        return BezierLength(points, view);
    case 12:
        return BCurveLength(points, view);
    case 24:
        // The two head-size points behind the shaft are no part of the length.
        return n >= 4 ? PolylineLength(points.data(), n - 2) : 0.0;
    default:
        return PolylineLength(points.data(), n);
    }
}

ArcMeasure MeasureArcPoints(const PointRecord points[4])
{
    // Centre, plane point, start, end: the first three give the plane.
    PointRecord work[4] = {points[0], points[3], points[1], points[2]};
    PlaneRotation rotation;
    PlaneOfPoints(work, 3, &rotation, 1);
    RotatePointsToPlane(work, 4, rotation, -1, 0.0);

    ArcMeasure result;
    double dx = 0.0;
    double dy = 0.0;
    Delta2D(work[0].x, work[0].y, work[2].x, work[2].y, &dx, &dy, &result.radius);
    double a0 = 0.0;
    double a1 = 0.0;
    AngleOfVector2D(dx, dy, &a0);
    AngleOfVector2D(work[3].x - work[0].x, work[3].y - work[0].y, &a1);
    double sweep = a1 - a0;
    if (a1 < a0)
        sweep += kTwoPi;
    // An end point in the start's direction closes the circle.
    if (std::fabs(sweep) < 1e-7)
        sweep = kTwoPi;
    result.start = a0;
    result.sweep = sweep;
    return result;
}

TextMeasure MeasureTextPoints(const PointRecord corners[4], std::string_view text)
{
    TextMeasure result;
    const std::size_t font = text.find(kFontMark);
    const std::size_t part = font == std::string_view::npos ? font : text.find(kFontMark, font + 1);
    if (part != std::string_view::npos) {
        // Device text: its corners run lower left, upper left, upper right, lower right.
        result.height = Distance3D(corners[0], corners[1]);
        result.length = Distance3D(corners[0], corners[3]);
        result.angle = MeasurementPartAngle(text.substr(part + 1));
        return result;
    }
    result.height = Distance3D(corners[0], corners[2]);
    PointRecord work[4] = {corners[0], corners[1], corners[2], corners[3]};
    PlaneRotation rotation;
    PlaneOfPoints(work, 3, &rotation, 1);
    RotatePointsToPlane(work, 4, rotation, -1, 0.0);
    double dx = 0.0;
    double dy = 0.0;
    Delta2D(work[0].x, work[0].y, work[1].x, work[1].y, &dx, &dy, &result.length);
    double angle = 0.0;
    AngleOfVector2D(dx, dy, &angle);
    result.angle = angle * kRadiansToDegrees;
    return result;
}

double CTarvDoc::MeasureEntityLength(EntityRecord entity, double* length) const
{
    const CTarvDoc& doc = *this;
    const std::vector<PointRecord> points = EntityPoints(doc, entity);
    CTarvView* view = CTarvDoc::GetActiveView();
    const double value = MeasurePointsLength(entity.type, points, view) / UnitsFactor(doc);
    if (length)
        *length = value;
    return value;
}

void CTarvDoc::MeasureArc(EntityRecord entity, double* radius, double* startAngle, double* sweep,
                          double* arcLength) const
{
    const CTarvDoc& doc = *this;
    std::vector<PointRecord> points = EntityPoints(doc, entity);
    ArcMeasure arc;
    const int n = int(points.size());
    if (n == 3 &&
        (points[1].x != points[2].x || points[1].y != points[2].y || points[1].z != points[2].z)) {
        // An arc stored without its plane point lies in the plane of its three points.
        points.push_back(points[2]);
    }
    if (points.size() >= 4) {
        arc = MeasureArcPoints(points.data());
    } else if (n >= 2) {
        // A full circle without a plane point: its radius, all the way round.
        arc.radius = Distance3D(points[0], points[1]);
        arc.sweep = kTwoPi;
    }
    const double r = arc.radius / UnitsFactor(doc);
    if (radius)
        *radius = r;
    if (startAngle)
        *startAngle = arc.start * kRadiansToDegrees;
    if (sweep)
        *sweep = arc.sweep * kRadiansToDegrees;
    if (arcLength)
        *arcLength = r * arc.sweep;
}

void CTarvDoc::MeasureTextEntity(EntityRecord entity, double* length, double* height,
                                 double* angle) const
{
    const CTarvDoc& doc = *this;
    const std::vector<PointRecord> corners = EntityPoints(doc, entity);
    TextMeasure text;
    if (corners.size() >= 4) {
        std::string stored;
        if (entity.stringId != 0)
            doc.GetStringToCString(stored, entity.stringId);
        if (stored.size() > 255)
            stored.resize(255);
        text = MeasureTextPoints(corners.data(), stored);
    }
    const double factor = UnitsFactor(doc);
    if (length)
        *length = text.length / factor;
    if (height)
        *height = text.height / factor;
    if (angle)
        *angle = text.angle;
}
