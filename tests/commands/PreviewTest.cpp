// Rubber bands of the drawing commands that build circles, arcs, solids, polygons, curves and
// planes: XOR previews that vanish when drawn again, and that show what the builder stores.
#include "EngineFixture.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "display/Conics.h"
#include "display/Polyline3D.h"
#include "modelling/CTarvCmdSave.h"
#include "platform/RecordingDC.h"

namespace {

// Draws previews of half-entered commands and checks them as pixels or as recorded strokes. Level
// starts a command and enters its points, the preview is drawn with the cursor as the next point,
// and EndCommand with EndDropLevel clears the entered points before another case begins. Pixels
// copies a view's surface for before-and-after comparisons, while Strokes and Runs read the log of
// a RecordingDC. TearDown puts back the sphere and polygon settings, which are shared by the whole
// application and would otherwise leak into later tests.
class PreviewTest : public EngineTest {
protected:
    void TearDown() override
    {
        CTarvApp& app = GetTarvApp();
        app.SphereLongitude = 16;
        app.PolyEdgeNSide = 6;
        EngineTest::TearDown();
    }
    void Level(uint16_t id, const std::vector<PointRecord>& points)
    {
        Start(id, StartNoPane);
        for (const PointRecord& p : points)
            doc.AddLevelPoint(p);
    }
    std::vector<uint32_t> Pixels(int view) const { return Surface(view).pixels; }

    // The pixels a recording holds, in drawing order.
    static std::vector<DCPoint> Strokes(const RecordingDC& dc)
    {
        std::vector<DCPoint> out;
        // Log lines are text such as "MoveTo 10 20". A line whose second and third words aren't
        // numbers fails the read, and other operations with two numbers are dropped by name.
        for (const std::string& line : dc.GetLog()) {
            std::istringstream in(line);
            std::string op;
            DCPoint p;
            if (in >> op >> p.x >> p.y && (op == "MoveTo" || op == "LineTo"))
                out.push_back(p);
        }
        return out;
    }
    static int Runs(const RecordingDC& dc)
    {
        int n = 0;
        for (const std::string& line : dc.GetLog())
            n += line.rfind("MoveTo", 0) == 0;
        return n;
    }
};

// The entered points are already fixed; the cursor is the point still moving, which the builder
// would receive last.
struct PreviewCase {
    const char* name;
    uint16_t id;
    std::vector<PointRecord> entered;
    PointRecord cursor;
};

// Covers shapes with special cases too: the flat box has no height, the closed curve's cursor sits
// on its first point, and the plane's last point lies 9 above the other three.
std::vector<PreviewCase> AllPreviews()
{
    auto P = [](double x, double y, double z = 0.0) { return PointRecord{x, y, z, 1.0}; };
    return {
        {"circle", 10030, {P(0, 0)}, P(30, 5)},
        {"circle2", 10074, {P(-30, 0)}, P(30, 10)},
        {"circle3", 10075, {P(30, 0), P(0, 30)}, P(-30, 0)},
        {"arc", 10068, {P(0, 0)}, P(30, 5)},
        {"arc3", 10076, {P(30, 0), P(0, 30)}, P(-30, 0)},
        {"arc2", 10219, {P(-30, 0)}, P(30, 0)},
        {"arc4", 10220, {P(0, 0), P(30, 0)}, P(0, 25)},
        {"box", 10029, {P(-30, -20, 0)}, P(30, 25, 10)},
        {"flat box", 10029, {P(-30, -20, 0)}, P(30, 25, 0)},
        {"wall", 10079, {P(-30, -20)}, P(30, 25)},
        {"sphere", 10062, {P(0, 0)}, P(30, 5)},
        {"hemisphere", 10064, {P(0, 0), P(30, 0)}, P(5, 40)},
        {"cylinder", 10065, {P(0, 0), P(30, 0)}, P(0, 40)},
        {"cone", 10067, {P(0, 0), P(30, 0)}, P(0, 40)},
        {"curve", 10026, {P(-60, 0), P(-20, 30), P(20, -30)}, P(60, 10)},
        {"closed curve", 10026, {P(40, 0), P(0, 40), P(-40, 0), P(0, -40)}, P(40, 0)},
        {"bezier", 10027, {P(-50, 0), P(-30, 40), P(40, 0)}, P(50, 30)},
        {"bcurve", 10028, {P(-50, 0), P(-30, 40), P(0, 0), P(20, 30)}, P(50, -20)},
        {"plane", 10069, {P(-40, -30), P(40, -30), P(40, 30)}, P(-40, 30, 9)},
        {"polyedge", 10077, {P(-10, -10)}, P(15, -10)},
        {"polycenter", 10078, {P(0, 0)}, P(30, 0)},
    };
}

TEST_F(PreviewTest, EachPreviewDrawnTwiceLeavesTheViewsUnchanged)
{
    for (const PreviewCase& c : AllPreviews()) {
        SCOPED_TRACE(c.name);
        Level(c.id, c.entered);
        // The copies are taken after the points are entered, so that only the rubber band itself
        // can change the pixels.
        const auto before0 = Pixels(0), before1 = Pixels(1);
        DrawRubberBand(c.id, c.cursor, 0, views[0]);
        // Without this check, a preview that drew nothing would pass the comparisons below.
        EXPECT_NE(Pixels(0), before0); // something is drawn
        DrawRubberBand(c.id, c.cursor, 0, views[0]);
        EXPECT_EQ(Pixels(0), before0);
        EXPECT_EQ(Pixels(1), before1);
        EndCommand(0, EndDropLevel, 0, doc);
    }
}

// The circle, arc and polygon previews stroke exactly what the stored entity draws.
TEST_F(PreviewTest, CircleArcAndPolygonPreviewsDrawTheBuildersPoints)
{
    for (const PreviewCase& c : AllPreviews()) {
        // Only commands whose result is a plain stroke are compared; solids, curves and planes are
        // left out.
        const bool round = (c.id >= 10074 && c.id <= 10076) || c.id == 10030 || c.id == 10068 ||
                           c.id == 10219 || c.id == 10220;
        if (!round && c.id != 10077 && c.id != 10078)
            continue;
        SCOPED_TRACE(c.name);
        Level(c.id, c.entered);
        RecordingDC preview(kWidth, kHeight);
        DrawCommandPreview(preview, views[0], c.id, &c.cursor, 0);
        EndCommand(0, EndDropLevel, 0, doc);

        // The builder gets a bare pointer and a count, so the array has the builder's full room
        // rather than just the n points in use. For the circle, one entered point and the cursor
        // make n = 2.
        std::vector<PointRecord> points(kBuilderPointRoom);
        std::copy(c.entered.begin(), c.entered.end(), points.begin());
        points[c.entered.size()] = c.cursor;
        const int n = int(c.entered.size()) + 1;
        CTarvCmdSave save(doc);
        // The preview was drawn in the first view, so the builder must work in that view too, or
        // the two results could not be compared.
        ASSERT_EQ(save.GetView(), &views[0]);
        // The count before building is the index the new entity will get.
        const int32_t e = doc.GetEntityCount();
        ASSERT_EQ(round ? save.BuildCircleOrArc(c.id, points.data(), n)
                        : save.BuildPolygon(c.id, points.data(), n),
                  1);
        std::vector<PointRecord> stored;
        int count = 0;
        doc.GetEntityPointList(e, stored, count);
        RecordingDC entity(kWidth, kHeight);
        // Type 16 is stored as an arc and has its own drawing routine; the other results are drawn
        // as polylines through their stored points.
        if (doc.GetEntityType(e) == 16)
            DrawArcEntity(entity, views[0], stored.data(), count);
        else
            DrawPolyline3D(entity, views[0], stored.data(), count);
        // Guards the comparison below, since two empty logs would be equal as well.
        EXPECT_GT(Strokes(preview).size(), 4u);
        EXPECT_EQ(preview.GetLog(), entity.GetLog());
    }
}

// The preview draws one run for each longitude step but no more than 8: 16 gives 8 and 4 gives 4.
// The values 2 and 300 draw nothing.
TEST_F(PreviewTest, RoundSolidsPreviewAtMostEightSteps)
{
    struct Case {
        uint16_t id;
        int16_t longitude;
        int runs;
    } cases[] = {{10062, 16, 8}, {10062, 4, 4}, {10062, 2, 0}, {10062, 300, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.longitude);
        GetTarvApp().SphereLongitude = c.longitude;
        Level(c.id, {PointRecord{0, 0, 0, 1}});
        RecordingDC dc(kWidth, kHeight);
        const PointRecord cursor{30, 0, 0, 1};
        DrawCommandPreview(dc, views[0], c.id, &cursor, 0);
        EXPECT_EQ(Runs(dc), c.runs);
        EndCommand(0, EndDropLevel, 0, doc);
    }
}

// Closed, the curve runs on through its first point: the stroke ends where it began, going
// the way it started.
TEST_F(PreviewTest, ClosedCurvePreviewsASmoothLoop)
{
    auto direction = [](DCPoint a, DCPoint b) { return std::atan2(b.y - a.y, b.x - a.x); };
    // The open case is the counter-check: its cursor ends 3 units from the start, so the joint
    // must show a clear kink, which proves that the measure can tell the two apart.
    for (bool closed : {true, false}) {
        SCOPED_TRACE(closed);
        Level(10026, {{50, 0, 0, 1}, {0, 50, 0, 1}, {-50, 0, 0, 1}, {0, -50, 0, 1}});
        RecordingDC dc(kWidth, kHeight);
        const PointRecord cursor{50, closed ? 0.0 : -3.0, 0, 1};
        DrawCommandPreview(dc, views[0], 10026, &cursor, 0);
        EndCommand(0, EndDropLevel, 0, doc);
        std::vector<DCPoint> s = Strokes(dc);
        ASSERT_GT(s.size(), 20u);
        // The stroke's last step of one pixel only puts its end pixel in.
        const DCPoint last = s.back(), before = s[s.size() - 2];
        // Such a step points straight along an axis whatever the curve's direction, so leaving it
        // in would falsify the turn at the joint.
        if (std::abs(last.x - before.x) + std::abs(last.y - before.y) == 1)
            s.pop_back();
        auto turnAt = [&](DCPoint a, DCPoint b, DCPoint c) {
            // Directions jump at half a turn, so the difference is folded back: 3.1 and -3.1
            // differ by 6.2, but the real turn is only about 0.08.
            return std::fabs(
                std::remainder(direction(b, c) - direction(a, b), 2 * 3.14159265358979));
        };
        // Rounding to whole pixels gives even a smooth curve small kinks. The widest one inside
        // the stroke is the yardstick for the joint, with 0.05 radians, about 3 degrees, of slack.
        double widest = 0.0;
        for (size_t i = 1; i + 1 < s.size(); ++i)
            widest = std::max(widest, turnAt(s[i - 1], s[i], s[i + 1]));
        // Measures the turn from the last step into the first one, as if the stroke ran on past
        // its starting point.
        const double joint = turnAt(s[s.size() - 2], s.front(), s[1]);
        if (closed) {
            EXPECT_EQ(s.front().x, s.back().x);
            EXPECT_EQ(s.front().y, s.back().y);
            EXPECT_LE(joint, widest + 0.05);
        } else {
            EXPECT_GT(joint, widest + 0.05);
        }
    }
}

} // namespace
