// Meshes through curves: Connect's rows and breaks, reversed and closed curves, ConnectC's
// misses, many rows under further headers, refusals that leave the drawing as it was, Undo
// after a curve picked twice, and Patch over three and four boundaries in both call forms.
#include <gtest/gtest.h>

#include "MeshFixture.h"
#include "commands/Dispatch.h"

namespace {

class MeshThroughCurvesTest : public MeshTest {
protected:
    void SetUp() override
    {
        MeshTest::SetUp();
        CTarvApp& app = GetTarvApp();
        app.ConnectNSurf = 4;
        app.ConnectNBreak = 0;
        app.PatchNPlane[0] = app.PatchNPlane[1] = 4;
    }
    int Connect(uint16_t id, std::vector<PointRecord> picks)
    {
        const int n = int(picks.size());
        picks.resize(kBuilderPointRoom);
        return Builder().ConnectCurves(n, picks.data(), id);
    }
    int Patch(std::vector<PointRecord> picks)
    {
        return Builder().MeshThroughCurves(0, int(picks.size()), picks.data(), nullptr);
    }
    // The rows of the mesh whose header is at e.
    std::vector<std::vector<PointRecord>> Rows(int32_t header) const
    {
        std::vector<std::vector<PointRecord>> rows;
        for (int r = 1; r <= doc.GetEntityPointCount(header); ++r)
            rows.push_back(Points(header + r));
        return rows;
    }
    // Four straight sides: bottom, right, top (drawn back) and left (drawn down).
    void Quadrilateral()
    {
        Line(P(0, 0), P(10, 0));
        Line(P(10, 0), P(10, 10));
        Line(P(10, 10), P(0, 10));
        Line(P(0, 10), P(0, 0));
    }
};

TEST_F(MeshThroughCurvesTest, ConnectGivesOneRowPerCurveAndEvenBreaks)
{
    struct Case {
        int breaks;
        std::vector<double> ys;
    } cases[] = {{0, {0, 10}}, {3, {0, 2.5, 5, 7.5, 10}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.breaks);
        Fresh();
        Line(P(0, 0), P(10, 0));
        Line(P(0, 10), P(10, 10));
        GetTarvApp().ConnectNBreak = int16_t(c.breaks);
        ASSERT_EQ(Connect(10199, {P(5, 0), P(5, 10)}), 1);
        EXPECT_EQ(Headers(2), std::vector<int>{int(c.ys.size())});
        EXPECT_EQ(CountType(255), 0);
        const auto rows = Rows(2);
        ASSERT_EQ(rows.size(), c.ys.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            ASSERT_EQ(rows[r].size(), 5u);
            for (int j = 0; j < 5; ++j)
                ExpectNear(rows[r][size_t(j)], 2.5 * j, c.ys[r], 0.0);
        }
    }
}

TEST_F(MeshThroughCurvesTest, ConnectTurnsReversedCurvesAndStartsClosedOnesAtThePick)
{
    Line(P(0, 0), P(10, 0));
    Line(P(10, 10), P(0, 10)); // drawn the other way
    ASSERT_EQ(Connect(10199, {P(5, 0), P(5, 10)}), 1);
    ExpectNear(Points(4)[0], 0, 10, 0);
    ExpectNear(Points(4)[4], 10, 10, 0);

    // A closed square picked on its second side starts and ends at that side's first vertex.
    Fresh();
    Line(P(0, -10), P(10, -10));
    Add(1, {P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)});
    GetTarvApp().ConnectNSurf = 8;
    ASSERT_EQ(Connect(10199, {P(5, -10), P(10, 5)}), 1);
    const auto row = Points(4);
    ASSERT_EQ(row.size(), 9u);
    ExpectNear(row.front(), 10, 0, 0);
    ExpectNear(row.back(), 10, 0, 0);
    // Its corners are kept.
    ExpectNear(row[2], 10, 10, 0);
    ExpectNear(row[4], 0, 10, 0);
}

TEST_F(MeshThroughCurvesTest, ConnectCBendsAlongThePathAndFailsOnAMissedEnd)
{
    Line(P(0, 0), P(10, 0));
    Line(P(0, 10), P(10, 10));
    GetTarvApp().ConnectNBreak = 1;
    // The middle point hits nothing and only bends the path.
    ASSERT_EQ(Connect(10200, {P(5, 0), P(15, 5), P(5, 10)}), 1);
    const auto middle = Points(4);
    EXPECT_GT(middle[0].x, 0.5);
    EXPECT_NEAR(middle[0].y, 5.0, 0.5);
    EXPECT_TRUE(AllFinite());

    GetTarvApp().ConnectNBreak = 0;
    const int32_t entities = doc.GetEntityCount();
    const int32_t points = doc.GetPointCount();
    EXPECT_EQ(Connect(10200, {P(5, 0), P(15, 5), P(40, 40)}), 0);
    EXPECT_EQ(Connect(10201, {P(40, 40), P(5, 10)}), 0);
    EXPECT_EQ(Connect(10199, {P(5, 0), P(15, 5), P(5, 10)}), 0);
    EXPECT_EQ(doc.GetEntityCount(), entities);
    EXPECT_EQ(doc.GetPointCount(), points);
}

TEST_F(MeshThroughCurvesTest, ConnectSFollowsCurvesThroughCorrespondingPoints)
{
    for (int i = 0; i < 3; ++i)
        Line(P(0, 10 * i, i == 1 ? 4 : 0), P(10, 10 * i, i == 1 ? 4 : 0));
    GetTarvApp().ConnectNBreak = 1;
    ASSERT_EQ(Connect(10201, {P(5, 0), P(5, 10, 4), P(5, 20)}), 1);
    EXPECT_EQ(Headers(3), std::vector<int>{5});
    // The inserted rows bulge beyond the chords towards the middle curve's height.
    EXPECT_GT(Points(5)[2].z, 2.0);
    EXPECT_GT(Points(7)[2].z, 2.0);
    EXPECT_TRUE(AllFinite());
}

TEST_F(MeshThroughCurvesTest, TenPicksWithThirtyBreaksContinueUnderAFurtherHeader)
{
    std::vector<PointRecord> picks;
    for (int i = 0; i < 10; ++i) {
        Line(P(0, 10 * i), P(10, 10 * i));
        picks.push_back(P(5, 10 * i));
    }
    GetTarvApp().ConnectNBreak = 30;
    ASSERT_EQ(Connect(10199, picks), 1);
    // 280 rows: 200 under the first header, the rest and the repeated row under the second.
    EXPECT_EQ(Headers(10), (std::vector<int>{200, 81}));
    const auto last = Points(10 + 200), repeated = Points(10 + 202);
    ExpectNear(repeated[0], last[0].x, last[0].y, last[0].z);
    ExpectNear(Points(doc.GetEntityCount() - 1)[0], 0, 90, 0);
}

TEST_F(MeshThroughCurvesTest, ConnectSPastThePathsFirstChunkKeepsTheRowsFinite)
{
    // Twenty bent strands: their curves come in chunks of 200 points, which end before the
    // last picks; the rows there blend without offset.
    std::vector<PointRecord> picks;
    for (int i = 0; i < 20; ++i) {
        const double z = (i % 2) * 3.0;
        Line(P(0, 10 * i, z), P(10, 10 * i, z));
        picks.push_back(P(5, 10 * i, z));
    }
    GetTarvApp().ConnectNBreak = 10;
    ASSERT_EQ(Connect(10201, picks), 1);
    EXPECT_EQ(Headers(20), (std::vector<int>{200, 11}));
    EXPECT_TRUE(AllFinite());
    EXPECT_EQ(CountType(255), 0);
    ExpectNear(Points(doc.GetEntityCount() - 1)[0], 0, 190, 3);
}

TEST_F(MeshThroughCurvesTest, ARefusalAfterTheTemporariesLeavesTheDrawingAsItWas)
{
    StorePageSizes sizes;
    sizes.entityPage = 1; // at most 100 entities
    sizes.pointPage = 64;
    CTarvDoc small(sizes);
    const PointRecord a[2] = {P(0, 0), P(10, 0)}, b[2] = {P(0, 10), P(10, 10)};
    while (small.GetEntityCount() < 96)
        ASSERT_EQ(small.AddEntityWithPoints(1, a, 2, {}), 1);
    ASSERT_EQ(small.AddEntityWithPoints(1, b, 2, {}), 1);
    ASSERT_EQ(small.AddEntityWithPoints(1, a, 2, {}), 1);
    const int32_t entities = small.GetEntityCount(), points = small.GetPointCount();
    // Two temporaries fit, the header does not.
    std::vector<PointRecord> picks = {P(5, 0), P(5, 10)};
    picks.resize(kBuilderPointRoom);
    EXPECT_EQ(CTarvCmdSave(small, nullptr).ConnectCurves(2, picks.data(), 10199), 0);
    EXPECT_EQ(small.GetEntityCount(), entities);
    EXPECT_EQ(small.GetPointCount(), points);
    for (int32_t e = 0; e < small.GetEntityCount(); ++e)
        EXPECT_NE(small.GetEntityType(e), 255);
}

TEST_F(MeshThroughCurvesTest, ACurvePickedTwiceComesBackOnceAfterUndo)
{
    Line(P(0, 0), P(10, 0));
    Line(P(0, 10), P(10, 10));
    ASSERT_EQ(Run(10199, {P(5, 0), P(5, 10), P(6, 0)}), 1);
    EXPECT_EQ(Headers(2), std::vector<int>{3});
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(Run(57643), 1);
    int live = 0;
    for (int32_t e = 0; e < doc.GetEntityCount(); ++e)
        live += doc.GetEntityFlags(e) != 0xFE ? 1 : 0;
    EXPECT_EQ(live, 2);
    EXPECT_EQ(Layout(), (std::vector<std::string>{"1:2", "1:2"}));
}

TEST_F(MeshThroughCurvesTest, PatchSpansQuadrilateralsTrianglesAndTakesEntityIndices)
{
    Quadrilateral();
    ASSERT_EQ(Patch({P(5, 0), P(10, 5), P(5, 10), P(0, 5)}), 1);
    EXPECT_EQ(Headers(4), std::vector<int>{5});
    auto rows = Rows(4);
    for (int r = 0; r < 5; ++r)
        for (int j = 0; j < 5; ++j)
            ExpectNear(rows[size_t(r)][size_t(j)], 2.5 * j, 2.5 * r, 0.0);
    // The same boundaries handed over as entity indices, as the fillets do.
    const int32_t first = doc.GetEntityCount();
    const int32_t curves[4] = {0, 1, 2, 3};
    ASSERT_EQ(Builder().MeshThroughCurves(4, 4, nullptr, curves), 1);
    const auto again = Rows(first);
    ASSERT_EQ(again.size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t j = 0; j < rows[r].size(); ++j)
            ExpectNear(again[r][j], rows[r][j].x, rows[r][j].y, rows[r][j].z);

    // Three curves meeting at the far end: the last row collapses there.
    Fresh();
    Line(P(0, 0), P(10, 0));
    Line(P(0, 0), P(5, 10));
    Line(P(5, 10), P(10, 0));
    ASSERT_EQ(Patch({P(5, 0), P(2.5, 5), P(7.5, 5)}), 1);
    rows = Rows(3);
    ASSERT_EQ(rows.size(), 5u);
    for (const PointRecord& p : rows.back())
        ExpectNear(p, 5, 10, 0);
    for (int j = 0; j < 5; ++j)
        ExpectNear(rows[0][size_t(j)], 2.5 * j, 0, 0);
}

TEST_F(MeshThroughCurvesTest, PatchFailsForAMissingSideAndAClosedTop)
{
    Line(P(0, 0), P(10, 0));
    Line(P(20, 20), P(30, 20)); // touches neither end
    Line(P(10, 0), P(10, 10));
    const int32_t entities = doc.GetEntityCount();
    EXPECT_EQ(Patch({P(5, 0), P(25, 20), P(10, 5)}), 0);
    EXPECT_EQ(doc.GetEntityCount(), entities);

    Fresh();
    Line(P(0, 0), P(10, 0));
    Line(P(10, 0), P(10, 10));
    Add(1, {P(3, 8), P(7, 8), P(5, 12), P(3, 8)}); // a closed top: no chord
    Line(P(0, 10), P(0, 0));
    EXPECT_EQ(Patch({P(5, 0), P(10, 5), P(5, 8), P(0, 5)}), 0);
    EXPECT_EQ(doc.GetEntityCount(), 4);
    EXPECT_EQ(Patch({P(5, 0), P(10, 5), P(40, 40)}), 0);
    EXPECT_EQ(Patch({P(5, 0), P(10, 5)}), 0);
}

TEST_F(MeshThroughCurvesTest, SettingsGiveAValidMeshOrACleanZero)
{
    struct Case {
        int16_t value;
        int surf, brk, plane; // results with the value as NSurf, as NBreak, as NPlane
    } cases[] = {
        {0, 0, 1, 0}, {-1, 0, 0, 0}, {199, 1, 1, 1}, {200, 0, 1, 0}, {1000, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CTarvApp& app = GetTarvApp();
        for (int which = 0; which < 3; ++which) {
            SCOPED_TRACE(which);
            Fresh();
            Quadrilateral();
            app.ConnectNSurf = 4;
            app.ConnectNBreak = 0;
            app.PatchNPlane[0] = app.PatchNPlane[1] = 4;
            int want = 0, got = 0;
            if (which == 0) {
                app.ConnectNSurf = c.value;
                want = c.surf;
            } else if (which == 1) {
                app.ConnectNBreak = c.value;
                want = c.brk;
            } else {
                app.PatchNPlane[0] = app.PatchNPlane[1] = c.value;
                want = c.plane;
            }
            got = which == 2 ? Patch({P(5, 0), P(10, 5), P(5, 10), P(0, 5)})
                             : Connect(10201, {P(5, 0), P(8, 5), P(5, 10)});
            EXPECT_EQ(got, want);
            if (got == 0) {
                EXPECT_EQ(doc.GetEntityCount(), 4);
            } else {
                EXPECT_FALSE(Headers(4).empty());
            }
            EXPECT_EQ(CountType(255), 0);
            EXPECT_TRUE(AllFinite());
        }
    }
}

} // namespace
