// PointMove and its movers: texts and dimensions keep their shape, refused moves leave the
// entity as it was, and Undo puts back everything the command moved; the picture handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/CommandEngine.h"
#include "modelling/DimensionTestSupport.h"
#include "modelling/PointMove.h"

namespace {

class PointMoveTest : public DimensionFixture {
protected:
    // A horizontal linear dimension of 100 with its line 30 above the measured points.
    int32_t Linear()
    {
        return AddWithText(75,
                           {P(0, 0), P(100, 0), P(0, 16), P(0, 38), P(100, 16), P(100, 38),
                            P(30, 30), P(0, 30), P(70, 30), P(100, 30), P(50, 22), P(50, 38)},
                           "dim");
    }
    // A right angle at the origin: arms along x and y, radius 60, text frame on the bisector.
    int32_t Angular()
    {
        const double c = std::cos(45 * kDegree);
        return AddWithText(74,
                           {P(0, 0), P(60, 0), P(0, 60), P(100, 0), P(68, 0), P(0, 100), P(0, 68),
                            P(50 * c, 50 * c), P(66 * c, 66 * c)},
                           "dim");
    }
    int32_t AddWithText(uint16_t type, std::vector<PointRecord> points, const std::string& text)
    {
        EntityRecord record;
        record.type = type;
        EXPECT_EQ(doc.AddEntityRecord(record, text, points.data(), int(points.size()), 0), 1);
        return doc.GetEntityCount() - 1;
    }
    // The mover's result (empty when it refused).
    std::vector<PointRecord> Move(int type, int32_t e, const PointRecord& from,
                                  const PointRecord& to)
    {
        std::vector<PointRecord> buffer(kMoverBufferRoom);
        buffer[0] = from;
        const int moved =
            type == 3 ? MoveTextPoint(nullptr, doc, &views[0], e, buffer.data(), to, 0)
            : type == 75
                ? MoveLinearDimensionPoint(nullptr, doc, &views[0], e, buffer.data(), to, 0)
                : MoveAngularDimensionPoint(nullptr, doc, &views[0], e, buffer.data(), to, 0);
        if (!moved)
            return {};
        buffer.resize(std::size_t(type == 3 ? 4 : doc.GetEntityPointCount(e)));
        return buffer;
    }
    static void ExpectAt(const PointRecord& p, double x, double y)
    {
        EXPECT_NEAR(p.x, x, 1e-9);
        EXPECT_NEAR(p.y, y, 1e-9);
    }
};

TEST(PointMatch, LastPointWithinHalfAUnitCounts)
{
    const PointRecord points[4] = {{0, 0, 0, 1}, {10, 0, 0, 1}, {10.4, 0.3, 0, 1}, {20, 0, 0, 1}};
    struct Row {
        PointRecord picked;
        int index;
    } rows[] = {{{10.2, 0.1, 0, 1}, 2},
                {{0.5, -0.5, 0.5, 1}, 0},
                {{19.6, 0, 0, 1}, 3},
                {{50, 50, 0, 1}, 0},
                {{10, 0, 0.6, 1}, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(MatchPoint(points, 4, row.picked), row.index);
}

TEST_F(PointMoveTest, LinearDimensionMover)
{
    const int32_t e = Linear();
    // The dimension line moves along the second extension line only.
    std::vector<PointRecord> p = Move(75, e, P(0, 30.2), P(13, 50));
    ASSERT_EQ(p.size(), 12u);
    ExpectAt(p[7], 0, 50);
    ExpectAt(p[9], 100, 50);
    ExpectAt(p[3], 0, 58);
    ExpectAt(p[5], 100, 58);
    ExpectAt(p[2], 0, 16);
    ExpectAt(p[4], 100, 16);
    ExpectAt(p[0], 0, 0);
    // A sideways drag changes nothing.
    p = Move(75, e, P(0, 30), P(40, 30));
    ASSERT_EQ(p.size(), 12u);
    const std::vector<PointRecord> stored = Points(e);
    for (std::size_t i = 0; i < 12; ++i)
        ExpectAt(p[i], stored[i].x, stored[i].y);
    // No point picked: the first measured point moves, and the dimension becomes aligned.
    p = Move(75, e, P(500, 500), P(0, -100));
    ASSERT_EQ(p.size(), 12u);
    ExpectAt(p[0], 0, -100);
    ExpectAt(p[1], 100, 0);
    EXPECT_NEAR(Distance(p[0], p[7]), 30.0, 1e-9);
    EXPECT_NEAR(Distance(p[1], p[9]), 30.0, 1e-9);
    EXPECT_NEAR(Distance(p[10], p[11]), 16.0, 1e-9);
    // The second measured point of a horizontal dimension: turned into an aligned one.
    p = Move(75, e, P(100, 0), P(100, 100));
    ASSERT_EQ(p.size(), 12u);
    ExpectAt(p[1], 100, 100);
    const double c = std::sqrt(0.5);
    ExpectAt(p[9], 100 - 30 * c, 100 + 30 * c);
    // Measured points closer than 0.1: the dimension stays.
    EXPECT_TRUE(Move(75, e, P(100, 0), P(0.05, 0)).empty());
}

TEST_F(PointMoveTest, LinearMoverRefusals)
{
    // A zero-length second extension line gives the dimension line no direction.
    const int32_t flat = AddWithText(75,
                                     {P(0, 0), P(100, 0), P(0, 0), P(0, 0), P(100, 0), P(100, 0),
                                      P(30, 0), P(0, 0), P(70, 0), P(100, 0), P(50, -8), P(50, 8)},
                                     "dim");
    EXPECT_TRUE(Move(75, flat, P(30, 0.2), P(30, 40)).empty());
    // A short dimension read from a file is no twelve-point shape.
    const int32_t shortOne = AddWithText(75, {P(0, 0), P(100, 0), P(50, 30)}, "dim");
    EXPECT_TRUE(Move(75, shortOne, P(0, 0), P(10, 10)).empty());
}

TEST_F(PointMoveTest, AngularDimensionMover)
{
    const int32_t e = Angular();
    EXPECT_TRUE(Move(74, e, P(0, 0), P(30, 30)).empty()); // the vertex
    // The text frame changes the radius.
    const double c = std::cos(45 * kDegree);
    std::vector<PointRecord> p = Move(74, e, P(50 * c, 50 * c), P(60 * c, 60 * c));
    ASSERT_EQ(p.size(), 9u);
    ExpectAt(p[1], 70, 0);
    ExpectAt(p[2], 0, 70);
    ExpectAt(p[3], 100, 0); // the extension lines stay
    // An extension line end: both ends move radially.
    p = Move(74, e, P(68, 0), P(80, 5));
    ASSERT_EQ(p.size(), 9u);
    ExpectAt(p[4], 80, 0);
    ExpectAt(p[6], 0, 80);
    // A tip: its arm turns, keeping its distances from the vertex.
    p = Move(74, e, P(60, 0), P(0, -10));
    ASSERT_EQ(p.size(), 9u);
    ExpectAt(p[1], 0, -60);
    ExpectAt(p[3], 0, -100);
    ExpectAt(p[4], 0, -68);
    EXPECT_NEAR(Distance(p[7], p[8]), 16.0, 1e-9);
    // A tip put on the vertex gives the arm no direction.
    EXPECT_TRUE(Move(74, e, P(60, 0), P(0, 0)).empty());
}

TEST_F(PointMoveTest, TextMover)
{
    const int32_t e = AddWithText(3, {P(0, 0), P(100, 0), P(0, 20), P(100, 20)}, "ABC");
    std::vector<PointRecord> q = Move(3, e, P(100, 0), P(200, 0));
    ASSERT_EQ(q.size(), 4u);
    ExpectAt(q[2], 0, 40);
    ExpectAt(q[3], 200, 40);
    q = Move(3, e, P(100, 20), P(50, 20)); // a top corner: the baseline follows
    ASSERT_EQ(q.size(), 4u);
    ExpectAt(q[0], 0, 10);
    ExpectAt(q[1], 50, 10);
    EXPECT_TRUE(Move(3, e, P(100, 0), P(0, 0)).empty()); // no width left
    // A text with its measured size moves whole.
    const int32_t device = AddWithText(3, {P(0, 0), P(100, 0), P(0, 20), P(100, 20)},
                                       std::string("ABC\x14"
                                                   "4003400Arial\x14"
                                                   "16"));
    q = Move(3, device, P(100, 0), P(110, 5));
    ASSERT_EQ(q.size(), 4u);
    ExpectAt(q[0], 10, 5);
    ExpectAt(q[3], 110, 25);
}

TEST_F(PointMoveTest, CommandMovesEveryVertexAtThePoint)
{
    const int32_t a = Line(P(0, 0), P(10, 10));
    const int32_t b = Line(P(10, 10), P(20, 0));
    const int32_t poly = Add(1, {P(10, 10), P(30, 30), P(10.3, 10.2)});
    const int32_t attribute = AddWithText(15, {P(10, 10), P(40, 10), P(10, 20), P(40, 20)}, "x");
    const int32_t single = AddWithText(3, {P(10, 10)}, "y"); // a text of one point
    for (int32_t e = 0; e < doc.GetEntityCount(); ++e)
        doc.SetEntityUndoLevel(e, 1); // written by an earlier command
    EXPECT_EQ(Run(10337, {P(10, 10), P(15, 12)}), 1);
    ExpectNear(Points(a)[1], 15, 12, 0);
    ExpectNear(Points(b)[0], 15, 12, 0);
    ExpectNear(Points(poly)[0], 15, 12, 0);
    ExpectNear(Points(poly)[2], 15, 12, 0);
    ExpectNear(Points(poly)[1], 30, 30, 0);
    ExpectNear(Points(attribute)[0], 15, 12, 0);
    ExpectNear(Points(attribute)[1], 40, 10, 0);
    ExpectNear(Points(single)[0], 15, 12, 0);
    EXPECT_EQ(app.PickInViewPlane, 1);
    for (int32_t e = 0; e < doc.GetEntityCount(); ++e)
        EXPECT_EQ(doc.GetEntityFlags(e) & 8, 0);

    // Undo puts every moved entity back, not only the one nearest the point.
    EXPECT_EQ(UndoLastCommand(doc), 1);
    ExpectNear(Points(a)[1], 10, 10, 0);
    ExpectNear(Points(b)[0], 10, 10, 0);
    ExpectNear(Points(poly)[2], 10.3, 10.2, 0);
    ExpectNear(Points(attribute)[0], 10, 10, 0);
    ExpectNear(Points(single)[0], 10, 10, 0);
    EXPECT_EQ(doc.GetEntityCount(), 5);
}

TEST_F(PointMoveTest, CommandIgnoresAVertexTooFarAway)
{
    const int32_t a = Line(P(0, 0), P(10.6, 10));
    EXPECT_EQ(Run(10337, {P(10, 10), P(15, 12)}), 1);
    ExpectNear(Points(a)[1], 10.6, 10, 0);
}

TEST_F(PointMoveTest, CommandMovesADimensionThroughItsMover)
{
    const int32_t e = Linear();
    EXPECT_EQ(Run(10337, {P(100, 30), P(100, 45)}), 1);
    ExpectNear(Points(e)[9], 100, 45, 0);
    ExpectNear(Points(e)[7], 0, 45, 0);
    ExpectNear(Points(e)[4], 100, 16, 0);
}

TEST_F(PointMoveTest, RectangleHandles)
{
    const int32_t picture = Add(1, {P(0, 0), P(40, 0), P(40, 30), P(0, 30)});
    doc.SetEditedRectangle(picture);
    const PointRecord corners[4] = {P(0, 30), P(40, 30), P(40, 0), P(0, 0)};
    for (int i = 0; i < 4; ++i)
        views[0].WorldToView(corners[i], doc.pictureHandles[std::size_t(i)].data());
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            doc.pictureHandles[std::size_t(4 + i)][std::size_t(k)] =
                (doc.pictureHandles[std::size_t(i)][std::size_t(k)] +
                 doc.pictureHandles[std::size_t((i + 1) % 4)][std::size_t(k)]) /
                2.0;
    struct Row {
        int handle;
        PointRecord cursor;
        PointRecord want[4];
    } rows[] = {
        {5, P(50, 15), {P(0, 30), P(50, 30), P(50, 0), P(0, 0)}},
        {4, P(20, 40), {P(0, 40), P(40, 40), P(40, 0), P(0, 0)}},
        {0, P(-5, 35), {P(-5, 35), P(40, 35), P(40, 0), P(-5, 0)}},
        {2, P(45, -5), {P(0, 30), P(45, 30), P(45, -5), P(0, -5)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.handle);
        doc.dragMode = std::int16_t(row.handle);
        PointRecord buffer[5] = {row.cursor};
        ASSERT_EQ(MoveRectangleHandle(nullptr, doc, views[0], buffer, 0), 1);
        for (int i = 0; i < 4; ++i) {
            double got[3], want[3];
            views[0].WorldToView(buffer[i], got);
            views[0].WorldToView(row.want[i], want);
            EXPECT_NEAR(got[0], want[0], 1e-6) << i;
            EXPECT_NEAR(got[1], want[1], 1e-6) << i;
        }
    }
    // The command writes the corners over the picture's first four points.
    doc.dragMode = 5;
    EXPECT_EQ(Run(10382, {P(50, 15)}), 1);
    double got[3], want[3];
    views[0].WorldToView(Points(picture)[1], got);
    views[0].WorldToView(P(50, 30), want);
    EXPECT_NEAR(got[0], want[0], 1e-6);
}

} // namespace
