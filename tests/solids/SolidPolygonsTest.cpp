// The polygon primitives of the face in set 1 and the ray classification.
#include "SolidFixture.h"

namespace {

struct Pt {
    double x, y;
};

// Points go to slots 1 to n of set 1 and slot 0 is left alone, so the first point of an outline is
// x[1], y[1]. The outline is stored as given: a caller that wants it closed repeats the first
// point itself.
void LoadSet1(CTarvSolid& w, const std::vector<Pt>& pts, double z = 0.0)
{
    int i = 0;
    for (const Pt& p : pts) {
        ++i;
        w.set[1].x[size_t(i)] = p.x;
        w.set[1].y[size_t(i)] = p.y;
        w.set[1].z[size_t(i)] = z;
    }
    // The count is what ends the outline. Loading a 4-point triangle after the 5-point square
    // leaves the square's old slot 5 in the arrays, and only pointCount keeps it out of use.
    w.pointCount = i;
}

const std::vector<Pt> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

} // namespace

TEST_F(SolidTest, PointInFacePolygonTable)
{
    struct Case {
        const char* name;
        double x, y;
        int want;
    };
    // The expected result is 1 inside, 0 on the outline and -1 outside. The outline has a
    // thickness: 0.02 off an edge still gives 0, 0.03 gives -1. The point (10.02, 9.99) lies about
    // 0.022 from the corner (10, 10) and also counts as on it.
    const Case cases[] = {
        {"inside", 5, 5, 1},
        {"on a vertex", 10, 10, 0},
        {"near a vertex", 10.02, 9.99, 0},
        {"on an edge", 5, 0, 0},
        {"0.02 off an edge", 5, 10.02, 0},
        {"0.03 off an edge", 5, 10.03, -1},
        {"outside", 15, 5, -1},
        {"below a vertex", 10, -3, -1},
        {"straight below a vertex of a triangle", 5, -1, -1},
    };
    CTarvSolid w(Doc());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The word "triangle" in a case's name selects the outline, so renaming a case can change
        // what it tests. The others run against the square.
        LoadSet1(w, std::string(c.name).find("triangle") != std::string::npos
                        ? std::vector<Pt>{{0, 0}, {5, 5}, {10, 0}, {0, 0}}
                        : kSquare);
        // 9 is none of the possible results, so a call that left r unwritten would fail the
        // comparison.
        int r = 9;
        w.PointInFacePolygon(c.x, c.y, r);
        EXPECT_EQ(r, c.want);
    }
    // Below the apex of a triangle: the two edges meeting there count once.
    LoadSet1(w, {{0, 0}, {10, 0}, {5, 5}, {0, 0}});
    int r = 9;
    // The apex (5, 5) is straight above (5, 2). Counting both edges that meet there would give an
    // even number of crossings and turn an inside point into an outside one.
    w.PointInFacePolygon(5, 2, r);
    EXPECT_EQ(r, 1);
    // An unclosed outline is closed once by the test.
    LoadSet1(w, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    w.PointInFacePolygon(5, 5, r);
    EXPECT_EQ(r, 1);
    // The call changes the worker: it appends the closing point, taking the count from 4 to 5. The
    // second call finds the outline closed and must leave the count at 5.
    EXPECT_EQ(w.pointCount, 5);
    w.PointInFacePolygon(5, 5, r);
    EXPECT_EQ(w.pointCount, 5);
}

TEST_F(SolidTest, FindInteriorPointTable)
{
    struct Case {
        const char* name;
        std::vector<Pt> pts;
        int want;
    };
    // The sliver is only 0.2 high at its wide end, so a usable point has to keep clear of the edge
    // tolerance on both sides. The collinear outline encloses no area and reports -27 instead of a
    // point.
    const Case cases[] = {
        {"triangle", {{0, 0}, {10, 0}, {0, 10}, {0, 0}}, 1},
        {"sliver", {{0, 0}, {10, 0}, {10, 0.2}, {0, 0}}, 1},
        {"collinear", {{0, 0}, {5, 0}, {10, 0}, {0, 0}}, -27},
        {"square", kSquare, 1},
    };
    CTarvSolid w(Doc());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadSet1(w, c.pts);
        double x = 0, y = 0;
        int r = 0;
        w.FindInteriorPoint(x, y, r);
        EXPECT_EQ(r, c.want);
        // The found point is checked with the polygon test itself. It must give 1, as 0 would mean
        // a point too close to the outline. After -27 there is no point to check.
        if (r == 1) {
            int in = 0;
            w.PointInFacePolygon(x, y, in);
            EXPECT_EQ(in, 1);
        }
    }
}

TEST_F(SolidTest, SegmentFaceIntersectionTable)
{
    struct Case {
        const char* name;
        double p1[3], p2[3];
        int want;
    };
    // The result is 1 for a crossing inside the face, 0 for one on its outline, 2 or 3 when the
    // start or the end of the segment lies on the face, and -1 for no hit. A start at z = -0.01
    // still passes through the plane and gives 2, while a start at 0.01 heading away never reaches
    // it and gives -1.
    const Case cases[] = {
        {"through", {5, 5, -5}, {5, 5, 5}, 1},
        {"starts on the face", {5, 5, -0.01}, {5, 5, 5}, 2},
        {"starts just above the face", {5, 5, 0.01}, {5, 5, 5}, -1},
        {"ends on the face", {5, 5, -5}, {5, 5, 0.02}, 3},
        {"through an edge", {10, 5, -5}, {10, 5, 5}, 0},
        {"misses", {15, 5, -5}, {15, 5, 5}, -1},
        {"short of the plane", {5, 5, 1}, {5, 5, 5}, -1},
        {"in the plane", {1, 1, 0}, {9, 9, 0}, -1},
    };
    CTarvSolid w(Doc());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call turns the points of set 1 while it works, so each case starts from a fresh
        // square, and one case that failed to turn them back can't spoil the next.
        LoadSet1(w, kSquare);
        double out[3] = {0, 0, 0};
        EXPECT_EQ(w.SegmentFaceIntersection(c.p1, c.p2, 0, false, out), c.want);
        if (c.want > 0) {
            EXPECT_NEAR(std::fabs(out[2]), 0.0, 1e-9);
        }
        // The face is rotated back.
        EXPECT_NEAR(w.set[1].x[3], 10.0, 1e-9);
        // Slot 3 holds the corner (10, 10), as the slots count from 1.
        EXPECT_NEAR(w.set[1].y[3], 10.0, 1e-9);
    }
    // No plane: 0.
    LoadSet1(w, {{0, 0}, {5, 0}, {10, 0}, {0, 0}});
    // The segment runs straight through the point (5, 0) of the outline, so the 0 comes from the
    // missing plane and not from a miss, which would be -1.
    double a[3] = {5, 0, -5}, b[3] = {5, 0, 5}, out[3];
    EXPECT_EQ(w.SegmentFaceIntersection(a, b, 0, false, out), 0);
}

TEST_F(SolidTest, InsertSortedCrossingKeepsOrderAlongXAndYWithoutNearDuplicates)
{
    struct Case {
        const char* name;
        std::vector<Pt> in;
        std::vector<Pt> want;
    };
    // Of two near points the one inserted first stays: 5.04 is dropped for 5 and 1.03 for 1.
    // Nearness can't be judged by x alone, since in the last case (2.0001, 4) differs from (2, 5)
    // by only 0.0001 in x but by 1 in y, and is kept.
    const Case cases[] = {
        {"along x", {{5, 0}, {1, 0}, {9, 0}, {3, 0}}, {{1, 0}, {3, 0}, {5, 0}, {9, 0}}},
        {"near duplicates", {{5, 0}, {5.04, 0}, {1, 0}, {1.03, 0}}, {{1, 0}, {5, 0}}},
        // A line parallel to y: below the first point in y counts negative.
        {"along y", {{2, 5}, {2, 1}, {2, 9}, {2, 3}, {2, -4}},
         {{2, -4}, {2, 1}, {2, 3}, {2, 5}, {2, 9}}},
        {"as far on the other side", {{2, 5}, {2, 8}, {2, 2}}, {{2, 2}, {2, 5}, {2, 8}}},
        // Leaning off y by less than a ten-thousandth near the first point, by more far off:
        // all in the line's order.
        {"leaning off y", {{2, 5}, {2.001, -5}, {2.0001, 4}, {2.0008, -3}},
         {{2, 5}, {2.0001, 4}, {2.0008, -3}, {2.001, -5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Crossings fill slots 1 to n, which is why the comparison below reads slot i + 1 for the
        // expected entry i. The insertion itself raises n, and leaves it unchanged for a dropped
        // duplicate.
        std::vector<double> x(256), y(256);
        int n = 0;
        for (const Pt& p : c.in)
            CTarvSolid::InsertSortedCrossing(x.data(), y.data(), n, p.x, p.y);
        ASSERT_EQ(n, int(c.want.size()));
        for (int i = 0; i < n; ++i) {
            EXPECT_DOUBLE_EQ(x[size_t(i + 1)], c.want[size_t(i)].x);
            EXPECT_DOUBLE_EQ(y[size_t(i + 1)], c.want[size_t(i)].y);
        }
    }
}

TEST_F(SolidTest, RaysClassifyPointsAgainstABox)
{
    AddBox(0, 0, 0, 10, 10, 10, 5);
    CTarvSolid w(Doc());
    // Taken after the box is added, so that its faces fall within the limit.
    const int32_t limit = Doc().GetEntityCount();
    struct Case {
        const char* name;
        double p[3];
        int side;
        int want;
    };
    // A point on a face has no side of its own, so the side argument decides: side 0 counts it as
    // inside (1), side 1 as outside (0). This holds for the top and the bottom face alike.
    const Case cases[] = {
        {"inside", {3, 4, 6}, 0, 1},
        {"outside", {13, 4, 6}, 0, 0},
        {"level with an edge (rays retried)", {5, 5, 5}, 0, 1},
        {"on a face, side A", {5, 5, 10}, 0, 1},
        {"on a face, side B", {5, 5, 10}, 1, 0},
        {"on the bottom face, side A", {5, 5, 0}, 0, 1},
        {"on the bottom face, side B", {5, 5, 0}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.ClassifyPointByRays(c.p, 5, c.side, limit, 0);
        EXPECT_EQ(w.State(), c.want);
    }
    // A solid with no faces on visible, editable layers: outside.
    const double p[3] = {3, 4, 6};
    // The point is inside the box of solid 5, but the question is about solid 9, so the box must
    // not count.
    w.ClassifyPointByRays(p, 9, 0, limit, 0);
    EXPECT_EQ(w.State(), 0);
}

TEST_F(SolidTest, AFaceWithoutAPlaneIsPassedOverByTheRays)
{
    AddBox(0, 0, 0, 10, 10, 10, 5);
    // The sliver carries the box's solid number, so the rays do meet it among the faces of solid
    // 5, and the result must still be 1.
    AddFace({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, 5); // a sliver: no plane
    CTarvSolid w(Doc());
    const double p[3] = {3, 4, 6};
    w.ClassifyPointByRays(p, 5, 0, Doc().GetEntityCount(), 0);
    EXPECT_EQ(w.State(), 1);
    // A collinear face of its own is undetermined.
    int n = 0;
    // The sliver was added last, so it is the entity at count - 1. ClassifyCurrentFace works on
    // the face held in set 1, so both the points and pointCount have to be in place before it is
    // called.
    w.LoadFacePoints(Doc().GetEntityCount() - 1, w.set[1], n);
    w.pointCount = n;
    w.ClassifyCurrentFace(5, 0, Doc().GetEntityCount(), 0);
    // 27 is kept apart from 0 and 1, so a face that can't be classified isn't mistaken for one
    // outside or inside.
    EXPECT_EQ(w.State(), 27);
}

TEST_F(SolidTest, AWorkerWithoutItsBlocksDoesNothing)
{
    AddBox(0, 0, 0, 10, 10, 10, 1);
    AddBox(5, 5, 5, 15, 15, 15, 2);
    const int32_t count = Doc().GetEntityCount();
    for (int block : {1, 5, 14}) {
        CTarvSolid::FailBlockAllocation(block);
        CTarvSolid w(Doc());
        // The setting belongs to the class and not to w, so it is put back to 0 once the worker is
        // built, before it can affect another one.
        CTarvSolid::FailBlockAllocation(0);
        EXPECT_FALSE(w.IsReady());
        EXPECT_EQ(w.BooleanCommand(10103, {1, 0, 0, 1}, {2, 0, 0, 1}, 1), 0);
        EXPECT_EQ(Doc().GetEntityCount(), count);
        // The second box still has its six faces, so the refused command has not taken anything
        // from its operand either.
        EXPECT_EQ(CountSolid(2), 6);
    }
}

TEST_F(SolidTest, MarkForRemovalOfAMeshMarksExactlyItsRows)
{
    AddMeshSphere(0, 0, 0, 10, 4, 4, 1);
    PointRecord line[2] = {{0, 0, 0, 1}, {1, 1, 1, 1}};
    Doc().AddEntityWithPoints(1, line, 2, "");
    CTarvSolid w(Doc());
    w.MarkForRemoval(0);
    // A sphere of 4 by 4 cells is a header, entity 0, followed by 5 rows, entities 1 to 5. The
    // line added after it is entity 6 and must stay unmarked.
    for (int32_t e = 0; e <= 5; ++e)
        EXPECT_TRUE(w.HasStateBits(e, 129)) << e;
    EXPECT_FALSE(w.HasStateBits(6, 129));
}

TEST_F(SolidTest, TheBufferTakesAWholeFaceAndAnAdditionOver200PointsFails)
{
    std::vector<P3> ring;
    for (int i = 0; i < 254; ++i)
        ring.push_back({10 * std::cos(2 * M_PI * i / 254), 10 * std::sin(2 * M_PI * i / 254), 0});
    const int32_t face = AddFace(ring, 3);
    // The 254 corners become 255 points because the face is stored closed, which is also why slot
    // 255 equals slot 1 after loading.
    ASSERT_EQ(Doc().GetEntityPointCount(face), 255);
    CTarvSolid w(Doc());
    int n = 0;
    w.LoadFacePoints(face, w.set[1], n);
    EXPECT_EQ(n, 255);
    EXPECT_DOUBLE_EQ(w.set[1].x[255], w.set[1].x[1]);
    const int32_t count = Doc().GetEntityCount();
    // 200 points is the last count accepted. At 201 the call returns 0 and adds nothing, rather
    // than adding a shortened face.
    EXPECT_EQ(w.AddWorkEntity(31, &w.set[1], 201), 0);
    EXPECT_EQ(Doc().GetEntityCount(), count);
    EXPECT_EQ(w.AddWorkEntity(31, &w.set[1], 200), 1);
}

TEST_F(SolidTest, ACellBrokenOutOfAMeshKeepsTheMeshAttributes)
{
    AddMeshSphere(0, 0, 0, 10, 4, 4, 6);
    // The rows get the attributes as well as the header, since each is an entity of its own.
    for (int32_t e = 0; e < Doc().GetEntityCount(); ++e) {
        Doc().SetEntityColor(e, 0x02123456);
        Doc().SetEntityLayer(e, 3);
        Doc().SetEntityMaterial(e, 9);
        Doc().SetEntitySmooth(e, 0);
        Doc().SetEntityGroup(e, 4);
    }
    const double before = ClosedVolume(6);
    CTarvSolid w(Doc());
    int32_t cell = -1;
    ASSERT_EQ(w.ExplodeMeshAtCell(1, 2, 0, 6, cell), 1);
    EXPECT_TRUE(w.HasStateBits(0, 129));
    // Breaking up only flags the old mesh. It is removed here so that the loop and the volume
    // below see the pieces alone.
    Doc().RemoveFlaggedEntities(129, 1);
    for (int32_t e = 0; e < Doc().GetEntityCount(); ++e) {
        EXPECT_EQ(Doc().GetEntityColor(e), 0x02123456u) << e;
        EXPECT_EQ(Doc().GetEntityLayer(e), 3) << e;
        EXPECT_EQ(Doc().GetEntityMaterial(e), 9) << e;
        EXPECT_EQ(Doc().GetEntitySmooth(e), 0) << e;
        EXPECT_EQ(Doc().GetEntityGroup(e), 4) << e;
        EXPECT_EQ(Doc().GetEntitySolid(e), 6) << e;
    }
    // The pieces hold the same surface.
    EXPECT_NEAR(ClosedVolume(6), before, 1e-9);
}

TEST_F(SolidTest, AMeshBrokenUpAtSeveralCellsKeepsEveryOtherCellInMeshes)
{
    AddMeshSphere(0, 0, 0, 10, 6, 8, 6);
    const int32_t rows = Doc().GetEntityCount();
    const double before = ClosedVolume(6);
    CTarvSolid w(Doc());
    // A cell past the mesh's rows: nothing is added, the mesh stays.
    EXPECT_EQ(w.BreakUpMesh(0, {{2, 1}, {rows - 1, 0}}, 6, nullptr), 0);
    EXPECT_EQ(w.State(), 27);
    EXPECT_EQ(Doc().GetEntityCount(), rows);
    EXPECT_FALSE(w.HasStateBits(0, 129));
    // Two cells side by side, one further along their row pair, one of another pair, one of
    // them twice.
    std::vector<int32_t> faces;
    // Five requests name four different cells, so four faces come back. They are ordered by row
    // and then by cell, whatever the order of the requests.
    ASSERT_EQ(w.BreakUpMesh(0, {{3, 4}, {2, 1}, {2, 2}, {2, 6}, {2, 1}}, 6, &faces), 1);
    ASSERT_EQ(faces.size(), 4u);
    const std::pair<int32_t, int> order[] = {{2, 1}, {2, 2}, {2, 6}, {3, 4}};
    PointRecord cell[6];
    for (size_t i = 0; i < faces.size(); ++i) {
        int n = 0;
        // The old mesh is flagged but still in the document, so its cells can be read for
        // comparison. This has to come before RemoveFlaggedEntities.
        Doc().GetMeshCell(cell, n, order[i].first, order[i].second);
        PointRecord first;
        Doc().GetEntityPoint(faces[i], 0, first);
        EXPECT_EQ(Doc().GetEntityType(faces[i]), 31);
        EXPECT_EQ(Doc().GetEntitySolid(faces[i]), 6);
        EXPECT_EQ(Doc().GetEntityPointCount(faces[i]), n) << i;
        EXPECT_EQ(first.x, cell[0].x) << i;
        EXPECT_EQ(first.z, cell[0].z) << i;
    }
    EXPECT_TRUE(w.HasStateBits(0, 129));
    // The meshes left hold the other 44 cells, none twice.
    int cells = 0;
    // New entities follow the old mesh, so counting starts at its former end. A mesh header's
    // point count is its number of rows, and each pair of neighbouring rows holds one cell fewer
    // than the shorter row has points: two rows of 9 points give 8 cells.
    for (int32_t e = rows; e < Doc().GetEntityCount(); ++e)
        if (Doc().GetEntityType(e) == 32)
            for (int32_t m = e + 1; m < e + Doc().GetEntityPointCount(e); ++m)
                cells +=
                    std::min(Doc().GetEntityPointCount(m), Doc().GetEntityPointCount(m + 1)) - 1;
    EXPECT_EQ(cells, 6 * 8 - 4);
    Doc().RemoveFlaggedEntities(129, 1);
    EXPECT_NEAR(ClosedVolume(6), before, 1e-9);
}
