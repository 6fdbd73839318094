// The nearest-segment pick: exact vertex hits, the nearest segment, type masks, tolerance,
// the pick list, and dimensions searched through parts that leave the store as it was.
#include "EngineFixture.h"

#include "commands/Snaps.h"
#include "modelling/CTarvCmdExec.h"

namespace {

// Stores small entities in the fixture's document and checks what PickNearestSegment reports for a
// probe point. Add stores an entity and returns its index, and Pick runs one query in the first
// view and gathers the answers in a Result. The pick list and the point array carry state between
// picks, so the second test calls the engine directly with its own array. The last test wraps
// picks and window selections in MarkStore and RestoreStore, which must leave counts and free
// numbers unchanged.
class PickTest : public EngineTest {
protected:
    int32_t Add(uint16_t type, std::vector<PointRecord> points, const char* text = "")
    {
        EXPECT_EQ(doc.AddEntityWithPoints(type, points.data(), int(points.size()), text), 1);
        return doc.GetEntityCount() - 1;
    }
    struct Result {
        int found = 0;
        int32_t entity = -1;
        int16_t segment = -1;
        int16_t code = -5;
        PointRecord point{};
    };
    Result Pick(const PointRecord& at, uint16_t mask = 0, double tolerance = 0.0)
    {
        Result r;
        // The array is both input and output: the pick writes the point it found over p[0], so the
        // query point is copied in and the answer read back from there.
        PointRecord p[3] = {at, at, at};
        r.found = PickNearestSegment(&views[0], doc, p, r.entity, r.segment, r.code, mask,
                                     tolerance, nullptr, -1);
        r.point = p[0];
        return r;
    }
};

TEST_F(PickTest, VertexHitsNearestSegmentsMasksAndTolerance)
{
    const int32_t line = Add(1, {P(0, 0), P(10, 0), P(10, 10)});
    const int32_t face = Add(31, {P(30, 0), P(40, 0), P(40, 10)});
    // Code 0 means the probe hit a vertex exactly, and -5 that the nearest point on a segment was
    // taken. For (5, 3) the first segment is 3 away and the second 5, so segment 0 wins with (5,
    // 0). A tolerance of 0 sets no limit, so a probe 50 away still finds the line, while a
    // tolerance of 20 rejects it. With the plane mask, the line only 0.5 away is passed over for
    // the face about 20 away.
    struct Case {
        const char* name;
        PointRecord at;
        uint16_t mask;
        double tolerance;
        int found;
        int32_t entity;
        int16_t segment;
        int16_t code;
        double x, y;
    } cases[] = {
        {"last vertex", P(10, 10), 0, 0.0, 1, line, 1, 0, 10, 10},
        {"first vertex", P(0, 0), 0, 0.0, 1, line, 0, 0, 0, 0},
        {"on a segment", P(5, 3), 0, 0.0, 1, line, 0, -5, 5, 0},
        {"far away, no tolerance", P(5, -50), 0, 0.0, 1, line, 0, -5, 5, 0},
        {"far away, tolerance", P(5, -50), 0, 20.0, 0, -1, 0, -5, 0, 0},
        {"planes only", P(10.5, 5), kPickPlanes, 0.0, 1, face, 0, -5, 30, 0},
        {"lines near a plane", P(35, -3), 0, 0.0, 1, face, 0, -5, 35, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Pick(c.at, c.mask, c.tolerance);
        EXPECT_EQ(r.found, c.found);
        // A miss has no entity or point to compare, so those columns of its row are not read.
        if (!c.found)
            continue;
        EXPECT_EQ(r.entity, c.entity);
        EXPECT_EQ(r.segment, c.segment);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NEAR(r.point.x, c.x, 1e-6);
        EXPECT_NEAR(r.point.y, c.y, 1e-6);
    }
}

TEST_F(PickTest, RecordedPairsAreSkippedOnTheSecondPick)
{
    Add(1, {P(0, 0), P(20, 0)});
    const int32_t second = Add(1, {P(0, 2), P(20, 2)});
    PointRecord p[3] = {P(5, 0.5), {}, {}};
    int32_t entity = -1;
    int16_t segment = 0, code = 0;
    ASSERT_EQ(PickNearestSegment(&views[0], doc, p, entity, segment, code,
                                 kPickRecord | kPickSegmentEnds, 0.0, nullptr, -1),
              1);
    EXPECT_EQ(entity, 0);
    EXPECT_EQ(doc.snapPickList.count, 1);
    // With kPickSegmentEnds, p[2] receives the far end of the picked segment, here (20, 0).
    EXPECT_EQ(p[2].x, 20.0);
    // The first pick replaced p[0], so the probe is set again. It lies 0.5 from the first line and
    // 1.5 from the second, so the second can win only if the recorded pair is skipped.
    p[0] = P(5, 0.5);
    ASSERT_EQ(PickNearestSegment(&views[0], doc, p, entity, segment, code, kPickSkipRecorded, 0.0,
                                 nullptr, -1),
              1);
    EXPECT_EQ(entity, second);
}

// What the dimension drawing appends for a dimension: its lines under a group number of
// their own and its text.
void AppendStandInParts(CTarvDoc& doc, const PointRecord& a, const PointRecord& b)
{
    // NewGroupId only tells the next free number; UseGroupId takes it, so a second dimension would
    // get another one.
    const int group = doc.NewGroupId();
    doc.UseGroupId(group);
    const PointRecord line[2] = {a, b};
    doc.AddEntityWithPoints(1, line, 2, {});
    doc.SetEntityGroup(doc.GetEntityCount() - 1, uint16_t(group));
    const PointRecord box[4] = {a, b, a, b};
    doc.AddEntityWithPoints(3, box, 4, "42.00");
}

TEST_F(PickTest, DimensionPartsAreGivenBackAfterEveryPickAndWindow)
{
    std::vector<PointRecord> dim(12, P(0, 0));
    dim[0] = P(-30, 20);
    dim[1] = P(30, 20);
    const int32_t dimension = Add(75, dim, "\x14");
    Add(1, {P(-30, -30), P(30, -30)});
    const int32_t entities = doc.GetEntityCount();
    const int32_t points = doc.GetPointCount();
    // Asked before the loop and again after it: the same answer shows that the numbers taken
    // inside were given back.
    const int group = doc.NewGroupId();
    int32_t freeString = 0;
    doc.FindFreeStringId(freeString);
    CTarvCmdExec exec(doc);
    // Many rounds let even a small leak add up, and the assertions in the loop stop at the first
    // round that leaves an entity or point behind.
    for (int i = 0; i < 1000; ++i) {
        const StoreMark mark = MarkStore(doc);
        AppendStandInParts(doc, P(-30, 25), P(30, 25));
        ASSERT_EQ(Pick(P(0, 26)).found, 1);
        const PointRecord corners[2] = {P(-5, 18), P(5, 22)};
        exec.SelectInRectangle(views[0], corners, 2, 8);
        RestoreStore(doc, mark);
        ASSERT_EQ(doc.GetEntityCount(), entities);
        ASSERT_EQ(doc.GetPointCount(), points);
    }
    // The window crosses the stored line at y 20 and marks the dimension. The mark must outlast
    // RestoreStore, and since 1000 is even, a selection that toggled it would leave it off here.
    EXPECT_TRUE((doc.GetEntityFlags(dimension) & 1) != 0);
    EXPECT_EQ(doc.NewGroupId(), group);
    int32_t freeAfter = 0;
    doc.FindFreeStringId(freeAfter);
    EXPECT_EQ(freeAfter, freeString);
    // Until dimensions draw their parts, a dimension is found by its stored points.
    const Result r = Pick(P(0, 21));
    EXPECT_EQ(r.found, 1);
    EXPECT_EQ(r.entity, dimension);
    EXPECT_EQ(doc.GetEntityCount(), entities);
}

} // namespace
