// Entity measurements: lengths of every kind of entity, arcs and texts, in user units.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "modelling/Measurements.h"
#include "support/ActiveViewScope.h"

namespace {

constexpr double kPiValue = 3.14159265358979;

PointRecord P(double x, double y, double z = 0.0)
{
    return PointRecord{x, y, z, 1.0};
}

class MeasurementsTest : public testing::Test {
protected:

    // An entity record over points appended to the drawing (8 drawing units a user unit).
    EntityRecord Entity(std::uint16_t type, const std::vector<PointRecord>& points,
                        const std::string& text = std::string())
    {
        EntityRecord record;
        record.type = type;
        record.firstPoint = doc.GetPointCount();
        record.pointCount = std::uint8_t(points.size());
        EXPECT_EQ(doc.AppendPoints(points.data(), int(points.size())), 1);
        if (!text.empty())
            record.stringId = doc.AddString(text);
        return record;
    }

    double Length(std::uint16_t type, const std::vector<PointRecord>& points)
    {
        double out = -1.0;
        const double value = doc.MeasureEntityLength(Entity(type, points), &out);
        EXPECT_EQ(value, out);
        return value;
    }

    ActiveViewScope active;
    CTarvDoc doc;
};

TEST_F(MeasurementsTest, PolylinesAndOtherTypesMeasureAlongTheirPoints)
{
    ASSERT_EQ(doc.GetUnitsFactor(), 8.0);
    EXPECT_DOUBLE_EQ(Length(1, {P(0, 0), P(30, 40)}), 6.25);
    EXPECT_DOUBLE_EQ(Length(1, {P(0, 0), P(30, 40), P(30, 40, 16)}), 8.25);
    EXPECT_DOUBLE_EQ(Length(31, {P(0, 0), P(8, 0), P(8, 8), P(0, 0)}), 2.0 + std::sqrt(2.0));
    EXPECT_EQ(Length(1, {P(5, 5)}), 0.0);
    EXPECT_EQ(Length(1, {}), 0.0);
}

TEST_F(MeasurementsTest, ArrowMeasuresItsShaftWithoutTheHeadSizePoints)
{
    EXPECT_DOUBLE_EQ(Length(24, {P(0, 0), P(80, 0), P(3, 3), P(4, 4)}), 10.0);
    EXPECT_DOUBLE_EQ(Length(24, {P(0, 0), P(40, 0), P(40, 32), P(1, 1), P(2, 2)}), 9.0);
    EXPECT_EQ(Length(24, {P(0, 0), P(80, 0), P(3, 3)}), 0.0);
}

TEST_F(MeasurementsTest, CurveMeasuresItsWholeSplineAcrossChunks)
{
    // Evenly spaced points on a line: the spline is the line itself, 29 spans of 12 points
    // (more than one chunk of 200).
    std::vector<PointRecord> line;
    for (int i = 0; i < 30; ++i)
        line.push_back(P(8.0 * i, 0));
    EXPECT_NEAR(Length(4, line), 29.0, 1e-9);

    // Points on a half circle of radius 80: close to the arc, never longer than it.
    std::vector<PointRecord> half;
    for (int i = 0; i <= 24; ++i) {
        const double a = kPiValue * i / 24.0;
        half.push_back(P(80.0 * std::cos(a), 80.0 * std::sin(a)));
    }
    const double arc = kPiValue * 80.0 / 8.0;
    const double measured = Length(4, half);
    EXPECT_NEAR(measured, arc, arc * 0.002);

    // Fewer than three points: as stored.
    EXPECT_DOUBLE_EQ(Length(4, {P(0, 0), P(30, 40)}), 6.25);
}

TEST_F(MeasurementsTest, BezierFollowsTheActiveViewsDensity)
{
    EXPECT_NEAR(Length(11, {P(0, 0), P(8, 0), P(16, 0), P(24, 0)}), 3.0, 1e-12);

    const std::vector<PointRecord> bow = {P(0, 0), P(0, 400), P(400, 400), P(400, 0)};
    const double coarse = Length(11, bow); // no active view: 18 points
    CTarvView view;
    view.scale = 100.0; // 199 points
    active.Activate(&view);
    const double fine = Length(11, bow);
    EXPECT_LT(coarse, fine);
    EXPECT_NEAR(coarse, fine, fine * 0.01);

    // A control polygon without length cannot be tessellated: measured as stored (0).
    EXPECT_EQ(Length(11, {P(5, 5), P(5, 5), P(5, 5), P(5, 5)}), 0.0);
}

TEST_F(MeasurementsTest, BCurveAddsItsSpans)
{
    // Anchors with their handles on one line; each span runs anchor to anchor.
    EXPECT_NEAR(Length(12, {P(0, 0), P(8, 0), P(24, 0), P(32, 0)}), 3.0, 1e-12);
    EXPECT_NEAR(Length(12, {P(0, 0), P(8, 0), P(24, 0), P(32, 0), P(48, 0), P(56, 0)}), 6.0, 1e-12);
    // The fifth point of five is no span.
    EXPECT_NEAR(Length(12, {P(0, 0), P(8, 0), P(24, 0), P(32, 0), P(99, 0)}), 3.0, 1e-12);
    EXPECT_EQ(Length(12, {P(0, 0), P(8, 0)}), 0.0);
}

struct ArcCase {
    const char* name;
    PointRecord start, end;
    double startAngle, sweep;
};

TEST_F(MeasurementsTest, ArcsGiveRadiusAnglesAndLength)
{
    const ArcCase cases[] = {
        {"quarter", P(16, 0), P(0, 16), 0.0, 90.0},
        {"three quarters", P(0, 16), P(16, 0), 90.0, 270.0},
        {"full circle", P(16, 0), P(16, 0), 0.0, 360.0},
        {"across zero", P(0, -16), P(0, 16), 270.0, 180.0},
    };
    for (const ArcCase& c : cases) {
        const EntityRecord arc = Entity(16, {P(0, 0), c.start, c.end, P(10, 10)});
        double radius = 0, start = 0, sweep = 0, length = 0;
        doc.MeasureArc(arc, &radius, &start, &sweep, &length);
        EXPECT_NEAR(radius, 2.0, 1e-12) << c.name;
        EXPECT_NEAR(start, c.startAngle, 1e-9) << c.name;
        EXPECT_NEAR(sweep, c.sweep, 1e-9) << c.name;
        EXPECT_NEAR(length, 2.0 * c.sweep * kPiValue / 180.0, 1e-9) << c.name;
    }
    // The full circle's sweep is exactly a whole turn.
    double radius = 0, start = 0, sweep = 0, length = 0;
    doc.MeasureArc(Entity(16, {P(0, 0), P(16, 0), P(16, 0), P(0, 16)}), &radius, &start, &sweep,
                   &length);
    EXPECT_EQ(sweep, 360.0);
    EXPECT_NEAR(length, 4.0 * kPiValue, 1e-12);
}

TEST_F(MeasurementsTest, ArcsInATiltedPlaneMeasureInThatPlane)
{
    // A quarter in the plane x = 0, radius 16.
    const EntityRecord arc = Entity(16, {P(0, 0, 0), P(0, 16, 0), P(0, 0, 16), P(0, 5, 5)});
    double radius = 0, start = 0, sweep = 0, length = 0;
    doc.MeasureArc(arc, &radius, &start, &sweep, &length);
    EXPECT_NEAR(radius, 2.0, 1e-12);
    const double s = std::fmod(sweep, 360.0);
    EXPECT_TRUE(std::fabs(s - 90.0) < 1e-9 || std::fabs(s - 270.0) < 1e-9) << sweep;
    EXPECT_NEAR(length, 2.0 * sweep * kPiValue / 180.0, 1e-9);
}

TEST_F(MeasurementsTest, ArcsWithFewerPointsStayInsideTheirRun)
{
    double radius = -1, start = -1, sweep = -1, length = -1;
    doc.MeasureArc(Entity(16, {P(0, 0), P(16, 0)}), &radius, &start, &sweep, &length);
    EXPECT_DOUBLE_EQ(radius, 2.0);
    EXPECT_DOUBLE_EQ(sweep, 360.0);
    doc.MeasureArc(Entity(16, {P(0, 0), P(16, 0), P(0, 16)}), &radius, &start, &sweep, &length);
    EXPECT_DOUBLE_EQ(radius, 2.0);
    EXPECT_NEAR(sweep, 90.0, 1e-9);
    doc.MeasureArc(Entity(16, {P(3, 3)}), &radius, &start, &sweep, &length);
    EXPECT_EQ(radius, 0.0);
    EXPECT_EQ(length, 0.0);
}

TEST_F(MeasurementsTest, TextsGiveLengthHeightAndAngle)
{
    const std::string outline = std::string("Hallo\x14") + "400 0 000Arial";
    double length = 0, height = 0, angle = -1;
    doc.MeasureTextEntity(Entity(3, {P(0, 0), P(80, 0), P(0, 16), P(80, 16)}, outline), &length,
                          &height, &angle);
    EXPECT_DOUBLE_EQ(length, 10.0);
    EXPECT_DOUBLE_EQ(height, 2.0);
    EXPECT_NEAR(angle, 0.0, 1e-9);

    // The baseline turned to run along +y.
    doc.MeasureTextEntity(Entity(3, {P(0, 0), P(0, 80), P(-16, 0), P(-16, 80)}, outline), &length,
                          &height, &angle);
    EXPECT_NEAR(length, 10.0, 1e-12);
    EXPECT_NEAR(height, 2.0, 1e-12);
    EXPECT_NEAR(angle, 90.0, 1e-9);

    // A text without any font description is measured like an outline text.
    doc.MeasureTextEntity(Entity(3, {P(0, 0), P(80, 0), P(0, 16), P(80, 16)}, "plain"), &length,
                          &height, &angle);
    EXPECT_DOUBLE_EQ(length, 10.0);
}

TEST_F(MeasurementsTest, DeviceTextTakesItsAngleFromTheMeasurementPart)
{
    struct Case {
        const char* part;
        double angle;
    };
    const Case cases[] = {
        {"1 16.00 1.00 30.00", 30.0},
        {"1 16.00 1.00   -12.5xyz", -12.5},
        {"1 16.00 1.00 ", 0.0}, // no third number
        {"1 16.00", 0.0},       // fewer than three blanks
        {"", 0.0},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("Hallo\x14") + "400 0 000Arial\x14" + c.part;
        // Device text keeps its corners in outline order; the box's own angle does not count.
        const EntityRecord entity = Entity(3, {P(0, 0), P(-8, 14), P(70, 54), P(78, 40)}, text);
        double length = 0, height = 0, angle = -1;
        doc.MeasureTextEntity(entity, &length, &height, &angle);
        EXPECT_NEAR(height, std::sqrt(64.0 + 196.0) / 8.0, 1e-12) << c.part;
        EXPECT_NEAR(length, std::sqrt(78.0 * 78.0 + 1600.0) / 8.0, 1e-12) << c.part;
        EXPECT_EQ(angle, c.angle) << c.part;
    }
}

TEST_F(MeasurementsTest, TextWithFewerThanFourCornersMeasuresZero)
{
    double length = -1, height = -1, angle = -1;
    doc.MeasureTextEntity(Entity(3, {P(0, 0), P(80, 0)}, "ab"), &length, &height, &angle);
    EXPECT_EQ(length, 0.0);
    EXPECT_EQ(height, 0.0);
    EXPECT_EQ(angle, 0.0);
}

TEST_F(MeasurementsTest, ARunOutsideThePointStoreMeasuresZero)
{
    EntityRecord record;
    record.type = 1;
    record.firstPoint = 1000;
    record.pointCount = 4;
    double length = -1;
    EXPECT_EQ(doc.MeasureEntityLength(record, &length), 0.0);
    EXPECT_EQ(length, 0.0);
}

} // namespace
