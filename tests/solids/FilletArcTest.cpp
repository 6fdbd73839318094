// Chamfers and fillets where a circle or arc meets a line or another circle, and their geometry.
#include "FilletFixture.h"
#include "commands/EngineFixture.h"
#include "display/Conics.h"
#include "doc/CTarvApp.h"
#include "solids/CTarvFillet.h"

namespace {

struct XY {
    double x, y;
};

class FilletArcTest : public FilletFixture {
protected:
    // What is drawn of an entity: an arc's points, a polyline's own.
    std::vector<PointRecord> Drawn(int32_t e)
    {
        std::vector<PointRecord> pts = Points(e);
        if (Doc().GetEntityType(e) == 16)
            TessellateArc(pts, kArcStepsPerHalfTurn);
        return pts;
    }
    static bool Near(const PointRecord& p, XY q, double tol = 1e-6)
    {
        return std::fabs(p.x - q.x) < tol && std::fabs(p.y - q.y) < tol && std::fabs(p.z) < tol;
    }
    static bool Ends(const std::vector<PointRecord>& p, XY a, XY b)
    {
        return p.size() >= 2 && ((Near(p.front(), a) && Near(p.back(), b)) ||
                                 (Near(p.front(), b) && Near(p.back(), a)));
    }
};

// The upper half of the circle of radius 10 about the origin, and that whole circle moved.
std::vector<PointRecord> UpperHalf()
{
    return {Q(0, 0), Q(10, 0), Q(-10, 0), Q(0, 10)};
}
std::vector<PointRecord> Circle(double cx)
{
    return {Q(cx, 0), Q(cx + 10, 0), Q(cx + 10, 0), Q(cx, 10)};
}

// A plane whose corner (20, 0) lies beside the upper half circle.
std::vector<PointRecord> Square()
{
    return {Q(12, 0), Q(20, 0), Q(20, 8), Q(12, 8), Q(12, 0)};
}

} // namespace

TEST_F(FilletArcTest, ALineAndAnArcOrTwoCirclesMeetTheFilletAtTheirTangentPoints)
{
    // Fillet radius 1 inside the circles: the centre lies 9 from the circles' centres.
    const double s32 = std::sqrt(32.0), s45 = std::sqrt(45.0);
    struct Case {
        const char* name;
        uint16_t id;
        std::vector<PointRecord> first, second;
        PointRecord a, b;
        XY centre, t1, t2;                 // fillet centre, tangent points on first and second
        XY keep1a, keep1b, keep2a, keep2b; // the trimmed entities' ends
    };
    const XY tArc{70.0 / 9, s32 * 10 / 9};
    const XY tLeft{60.0 / 9, s45 * 10 / 9}, tRight{12 - 60.0 / 9, s45 * 10 / 9};
    const Case cases[] = {
        {"line then arc",
         10325,
         {Q(6, -2), Q(6, 20)},
         UpperHalf(),
         Q(6, 2),
         Q(8.66, 5),
         {7, s32},
         {6, s32},
         tArc,
         {6, s32},
         {6, -2},
         {10, 0},
         tArc},
        {"arc then line",
         10325,
         UpperHalf(),
         {Q(6, -2), Q(6, 20)},
         Q(8.66, 5),
         Q(6, 2),
         {7, s32},
         tArc,
         {6, s32},
         {10, 0},
         tArc,
         {6, s32},
         {6, -2}},
        {"chamfer of line and arc",
         10324,
         {Q(6, -2), Q(6, 20)},
         UpperHalf(),
         Q(6, 2),
         Q(8.66, 5),
         {7, s32},
         {6, s32},
         tArc,
         {6, s32},
         {6, -2},
         {10, 0},
         tArc},
        {"two circles",
         10325,
         Circle(0),
         Circle(12),
         Q(8.66, 5),
         Q(3.34, 5),
         {6, s45},
         tLeft,
         tRight,
         {10, 0},
         tLeft,
         {22, 0},
         tRight},
        {"chamfer of two circles",
         10324,
         Circle(0),
         Circle(12),
         Q(8.66, 5),
         Q(3.34, 5),
         {6, s45},
         tLeft,
         tRight,
         {10, 0},
         tLeft,
         {22, 0},
         tRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().SetEntityCount(0);
        Doc().SetPointCount(0);
        const uint16_t t1 = c.first.size() == 2 ? 1 : 16, t2 = c.second.size() == 2 ? 1 : 16;
        Add(t1, c.first);
        Add(t2, c.second);
        ASSERT_EQ(Run(c.id, c.a, c.b, 1), 1);
        ASSERT_EQ(Doc().GetEntityCount(), 3);
        // The second's copy, the join, the first's copy, each of its type.
        EXPECT_EQ(Doc().GetEntityType(0), t2);
        EXPECT_EQ(Doc().GetEntityType(1), 1);
        EXPECT_EQ(Doc().GetEntityType(2), t1);
        const auto join = Points(1);
        EXPECT_TRUE(Ends(join, c.t1, c.t2));
        EXPECT_EQ(join.size(), c.id == 10324 ? 2u : join.size());
        if (c.id == 10325) {
            EXPECT_GT(join.size(), 2u);
            for (const PointRecord& p : join)
                EXPECT_NEAR(std::hypot(p.x - c.centre.x, p.y - c.centre.y), 1, 1e-9);
        }
        const auto second = Drawn(0), first = Drawn(2);
        EXPECT_TRUE(Ends(first, c.keep1a, c.keep1b));
        EXPECT_TRUE(Ends(second, c.keep2a, c.keep2b));
        // A trimmed arc keeps its circle and the picked side.
        for (int i : {0, 2}) {
            if (Doc().GetEntityType(i) != 16)
                continue;
            const auto def = Points(i), drawn = Drawn(i);
            const PointRecord pick = i == 2 ? c.a : c.b;
            double nearest = 1e9;
            for (const PointRecord& p : drawn) {
                EXPECT_NEAR(std::hypot(p.x - def[0].x, p.y - def[0].y), 10, 1e-9);
                nearest = std::min(nearest, std::hypot(p.x - pick.x, p.y - pick.y));
            }
            EXPECT_LT(nearest, 0.6);
        }
    }
}

TEST_F(FilletArcTest, RefusalsWithArcsLeaveTheDrawingAsItWas)
{
    struct Case {
        const char* name;
        std::vector<PointRecord> first, second;
        PointRecord a, b;
        double size;
    };
    const Case cases[] = {
        {"line beside the circle", {Q(20, -5), Q(20, 5)}, Circle(0), Q(20, 0), Q(10, 0), 1},
        {"circles apart", Circle(0), Circle(30), Q(10, 0), Q(20, 0), 1},
        {"concentric circles",
         Circle(0),
         {Q(0, 0), Q(5, 0), Q(5, 0), Q(0, 5)},
         Q(10, 0),
         Q(5, 0),
         1},
        {"line above the arc's plane",
         {Q(6, -2, 1), Q(6, 20, 1)},
         UpperHalf(),
         Q(6, 2, 1),
         Q(8.66, 5),
         1},
        {"line ending before its tangent point",
         {Q(6, 7), Q(6, 20)},
         UpperHalf(),
         Q(6, 7.5),
         Q(8.66, 5),
         1},
        {"one circle twice", Circle(0), {}, Q(10, 0), Q(0, 10), 1},
        {"a plane's corner and an arc", Square(), UpperHalf(), Q(16, 0), Q(0, 10), 1},
        {"an arc and a plane's corner", UpperHalf(), Square(), Q(0, 10), Q(16, 0), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().SetEntityCount(0);
        Doc().SetPointCount(0);
        // Two points make a line, four an arc, five a closed plane.
        auto type = [](const std::vector<PointRecord>& p) -> uint16_t {
            return p.size() == 2 ? 1 : p.size() == 5 ? 31 : 16;
        };
        Add(type(c.first), c.first);
        if (!c.second.empty())
            Add(type(c.second), c.second);
        ExpectRefused(c.a, c.b, c.size);
    }
}

TEST_F(FilletArcTest, OffsetArcsAndCircleCrossings)
{
    double r = 0;
    EXPECT_EQ(CTarvFillet::OffsetArc(3, -3, &r), 0);
    ASSERT_EQ(CTarvFillet::OffsetArc(3, 2, &r), 1);
    EXPECT_EQ(r, 5);
    struct Case {
        const char* name;
        bool circles;
        double a[7];
        int result;
        XY p, q;
    };
    const Case cases[] = {
        {"line across", false, {-10, 0, 10, 0, 0, 0, 5}, 1, {-5, 0}, {5, 0}},
        {"line touching", false, {-10, 5, 10, 5, 0, 0, 5}, 1, {0, 5}, {0, 5}},
        {"line beside", false, {-10, 6, 10, 6, 0, 0, 5}, 0, {}, {}},
        {"two circles", true, {0, 0, 5, 8, 0, 5}, 1, {4, -3}, {4, 3}},
        {"circles apart", true, {0, 0, 1, 8, 0, 1}, 0, {}, {}},
        {"one inside the other", true, {0, 0, 5, 1, 0, 1}, 0, {}, {}},
        {"same centre", true, {0, 0, 5, 0, 0, 5}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double out[4] = {};
        const double* a = c.a;
        const int got =
            c.circles
                ? CTarvFillet::IntersectCircles(a[0], a[1], a[2], a[3], a[4], a[5], out)
                : CTarvFillet::IntersectLineCircle(a[0], a[1], a[2], a[3], a[4], a[5], a[6], out);
        ASSERT_EQ(got, c.result);
        if (got == 0)
            continue;
        EXPECT_NEAR(out[0], c.p.x, 1e-9);
        EXPECT_NEAR(out[1], c.p.y, 1e-9);
        EXPECT_NEAR(out[2], c.q.x, 1e-9);
        EXPECT_NEAR(out[3], c.q.y, 1e-9);
    }
}

namespace {

class FilletArcCommandTest : public EngineTest {};

} // namespace

TEST_F(FilletArcCommandTest, UndoTakesBackAFilletOfALineAndACircle)
{
    for (uint16_t id : {10325, 10324}) {
        SCOPED_TRACE(id);
        GetTarvApp().FilletRadius = GetTarvApp().ChamferDepth = 1;
        doc.SetEntityCount(0);
        doc.SetPointCount(0);
        const PointRecord line[2] = {Q(6, -2), Q(6, 20)};
        const std::vector<PointRecord> circle = Circle(0);
        ASSERT_EQ(doc.AddEntityWithPoints(1, line, 2, ""), 1);
        ASSERT_EQ(doc.AddEntityWithPoints(16, circle.data(), 4, ""), 1);
        std::vector<std::vector<PointRecord>> before;
        auto picture = [&] {
            std::vector<std::vector<PointRecord>> out;
            for (int32_t e = 0; e < doc.GetEntityCount(); ++e) {
                std::vector<PointRecord> pts;
                int n = 0;
                doc.GetEntityPointList(e, pts, n);
                pts.resize(size_t(n));
                out.push_back(pts);
            }
            return out;
        };
        auto same = [](const std::vector<std::vector<PointRecord>>& a,
                       const std::vector<std::vector<PointRecord>>& b) {
            if (a.size() != b.size())
                return false;
            for (size_t i = 0; i < a.size(); ++i) {
                if (a[i].size() != b[i].size())
                    return false;
                for (size_t j = 0; j < a[i].size(); ++j)
                    if (a[i][j].x != b[i][j].x || a[i][j].y != b[i][j].y || a[i][j].z != b[i][j].z)
                        return false;
            }
            return true;
        };
        before = picture();
        BookPointCommandStep(doc, 0);
        Start(id, 8);
        Click(Q(6, 2));
        Click(Q(8.66, 5));
        ASSERT_EQ(doc.GetEntityCount(), 3);
        EXPECT_EQ(doc.GetEntityType(0), 16);
        EXPECT_EQ(UndoLastCommand(doc), 1);
        EXPECT_TRUE(same(picture(), before));
    }
    GetTarvApp().FilletRadius = GetTarvApp().ChamferDepth = 24;
}

TEST_F(FilletArcTest, APolylineMeetingAnArcIsSplitAndOnlyItsPickedSegmentTrimmed)
{
    Add(1, {Q(6, -10), Q(6, -2), Q(6, 20), Q(6, 30)});
    Add(16, UpperHalf());
    ASSERT_EQ(Run(10325, Q(6, 2), Q(8.66, 5), 1), 1);
    // The arc's copy, the fillet, the head, the trimmed segment, the tail.
    ASSERT_EQ(Doc().GetEntityCount(), 5);
    EXPECT_EQ(Doc().GetEntityType(0), 16);
    const double s32 = std::sqrt(32.0);
    EXPECT_TRUE(Ends(Points(2), {6, -10}, {6, -2}));
    EXPECT_TRUE(Ends(Points(3), {6, s32}, {6, -2}));
    EXPECT_TRUE(Ends(Points(4), {6, 20}, {6, 30}));
}

TEST_F(FilletArcTest, AFullStoreLeavesEntitiesAndPointsAsTheyWere)
{
    CTarvDoc small(StorePageSizes{1, 64});
    const PointRecord line[2] = {Q(6, -2), Q(6, 20)}, far[2] = {Q(0, 90), Q(1, 90)};
    const std::vector<PointRecord> arc = UpperHalf();
    ASSERT_EQ(small.AddEntityWithPoints(1, line, 2, ""), 1);
    ASSERT_EQ(small.AddEntityWithPoints(16, arc.data(), 4, ""), 1);
    while (small.AddEntityWithPoints(1, far, 2, "") == 1 && small.GetEntityCount() < 99) {
    }
    const int32_t entities = small.GetEntityCount(), points = small.GetPointCount();
    CTarvFillet fillet(small);
    const PointRecord picks[2] = {Q(6, 2), Q(8.66, 5)};
    EXPECT_EQ(fillet.ChamferOrFillet(10325, picks, 2, 1), 0);
    EXPECT_EQ(small.GetEntityCount(), entities);
    EXPECT_EQ(small.GetPointCount(), points);
}
