// Where the intersection meets edges and vertices closer than the tolerances: one decision each.
#include "SolidFixture.h"

namespace {

struct XYPair {
    double x0, y0, x1, y1;
};

class SeamTest : public SolidTest {
public:
    static void Put(CoordSet& s, int& n, const std::vector<P3>& pts)
    {
        n = 0;
        for (const P3& p : pts) {
            ++n;
            s.x[size_t(n)] = p.x, s.y[size_t(n)] = p.y, s.z[size_t(n)] = p.z;
        }
        ++n;
        s.x[size_t(n)] = s.x[1], s.y[size_t(n)] = s.y[1], s.z[size_t(n)] = s.z[1];
    }
    int32_t Line(P3 a, P3 b)
    {
        const PointRecord pts[2] = {{a.x, a.y, a.z, 1}, {b.x, b.y, b.z, 1}};
        EXPECT_EQ(Doc().AddEntityWithPoints(1, pts, 2, ""), 1);
        const int32_t e = Doc().GetEntityCount() - 1;
        Doc().SetEntitySolid(e, uint16_t(kSolidLine));
        return e;
    }
    PointRecord End(int32_t line, int k)
    {
        PointRecord two[2];
        EXPECT_EQ(Doc().GetEntityPoints(line, 0, 2, two), 2);
        return two[k];
    }
    // The intersection lines of solids 1 and 2, made after entity count `from`: their ends.
    std::vector<std::pair<PointRecord, PointRecord>> IntersectionLines(int32_t from)
    {
        CTarvSolid worker(Doc());
        int hit = 0;
        worker.IntersectSolids(1, 2, 0, false, hit);
        std::vector<std::pair<PointRecord, PointRecord>> lines;
        for (int32_t e = from; e < Doc().GetEntityCount(); ++e)
            if (Doc().GetEntityType(e) == 1 && int16_t(Doc().GetEntitySolid(e)) == kSolidLine)
                lines.push_back({End(e, 0), End(e, 1)});
        return lines;
    }
};

} // namespace

// The line where a face meets another's plane leaves that face across an edge at a shallow
// angle and runs on to its own edge 0.024 beyond: the stretch past the edge is outside, though
// its midpoint lies within the boundary tolerance. A stretch running along the edge still counts,
// and so does one whose crossing of the edge fell within the list's tolerance of its end.
TEST_F(SeamTest, ASegmentEndsWhereItsLineLeavesTheOtherFace)
{
    struct Case {
        const char* name;
        P3 from, to;   // A: a face standing on B's plane z = 0 along from-to
        XYPair expect; // the segment (x, y of both ends)
    };
    // B is the square 0..10; the line runs along (0.3, 1) through (10, 5).
    const Case cases[] = {
        {"ending past the edge", {8.8, 1, 0}, {10.024, 5.08, 0}, {8.8, 1, 10, 5}},
        {"ending short of it", {8.8, 1, 0}, {9.976, 4.92, 0}, {8.8, 1, 9.976, 4.92}},
        {"starting past it", {10.024, 5.08, 0}, {8.8, 1, 0}, {10, 5, 8.8, 1}},
        // Across the edge 0.03 from its start: that crossing is the start, and the stretch is
        // judged by the boundary tolerance as its neighbour across the edge judges it.
        {"across the edge near its end", {9.97, 5, 0}, {10.06, 5, 0}, {9.97, 5, 10.06, 5}},
    };
    const std::vector<P3> b = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTarvSolid worker(Doc());
        const P3 &f = c.from, &t = c.to;
        Put(worker.set[3], worker.savedPointCount,
            {{f.x, f.y, -1}, {t.x, t.y, -1}, {t.x, t.y, 1}, {f.x, f.y, 1}});
        Put(worker.set[1], worker.pointCount, b);
        int count = 0;
        worker.FaceFaceSegments(count, false);
        ASSERT_EQ(count, 2);
        // In either order along the line.
        const CoordSet& s = worker.set[5];
        const bool turned = std::fabs(s.x[1] - c.expect.x0) > 1e-6;
        const int i = turned ? 2 : 1, j = turned ? 1 : 2;
        EXPECT_NEAR(s.x[size_t(i)], c.expect.x0, 1e-9);
        EXPECT_NEAR(s.y[size_t(i)], c.expect.y0, 1e-9);
        EXPECT_NEAR(s.x[size_t(j)], c.expect.x1, 1e-9);
        EXPECT_NEAR(s.y[size_t(j)], c.expect.y1, 1e-9);
    }
    // A face standing 0.01 beside B's edge, along it: the segment along the edge is kept.
    CTarvSolid worker(Doc());
    Put(worker.set[3], worker.savedPointCount,
        {{2, 10.01, -1}, {8, 10.01, -1}, {8, 10.01, 1}, {2, 10.01, 1}});
    Put(worker.set[1], worker.pointCount, b);
    int count = 0;
    worker.FaceFaceSegments(count, false);
    EXPECT_EQ(count, 2);
}

// A's chord ends 0.035 past B's edge, nearer the edge than the list's tolerance, so the list
// drops the edge's crossing: the segment still ends at the edge, where the pair beyond it
// starts, since the stretch past it lies outside B. Within the boundary tolerance of the edge
// the end stays, as the faces' rule has it on the edge.
TEST_F(SeamTest, AChordEndingJustPastTheOtherFacesEdgeEndsAtTheEdge)
{
    struct Case {
        const char* name;
        double x0, x1;         // A stands on B's plane along y = 5 from x0 to x1
        double want0, want1;   // the segment's ends in x
    };
    const Case cases[] = {
        {"ending past the edge", 8, 10.035, 8, 10},
        {"starting past it", 10.035, 8, 10, 8},
        {"starting past the other edge", -0.04, 3, 0, 3},
        {"within the boundary tolerance", 8, 10.02, 8, 10.02},
        {"ending inside", 8, 9.97, 8, 9.97},
    };
    const std::vector<P3> b = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTarvSolid worker(Doc());
        Put(worker.set[3], worker.savedPointCount,
            {{c.x0, 5, -1}, {c.x1, 5, -1}, {c.x1, 5, 1}, {c.x0, 5, 1}});
        Put(worker.set[1], worker.pointCount, b);
        int count = 0;
        worker.FaceFaceSegments(count, false);
        ASSERT_EQ(count, 2);
        const CoordSet& s = worker.set[5];
        const double lo = std::min(s.x[1], s.x[2]), hi = std::max(s.x[1], s.x[2]);
        EXPECT_NEAR(lo, std::min(c.want0, c.want1), 1e-9);
        EXPECT_NEAR(hi, std::max(c.want0, c.want1), 1e-9);
        EXPECT_NEAR(s.y[1], 5, 1e-9);
        EXPECT_NEAR(s.y[2], 5, 1e-9);
    }
}

// A face of A standing 0.015 beside the edge where B's surface goes on flat: the face beyond
// the edge has the line inside it, and the copy the face before it takes along its edge goes.
// Without the faces beyond the copy stays (B's edge may be a corner, its next face turned away).
TEST_F(SeamTest, ALineAlongAnEdgeWhereTheSurfaceGoesOnIsTakenOnce)
{
    for (bool beyond : {true, false}) {
        SCOPED_TRACE(beyond);
        Doc().ResetDrawing();
        Doc().UseSolidId(1);
        Doc().UseSolidId(2);
        AddFace({{0, -0.015, -1}, {8, -0.015, -1}, {8, -0.015, 1}, {0, -0.015, 1}}, 1);
        AddFace({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 2);
        if (beyond) {
            AddFace({{0, -10, 0}, {2, -10, 0}, {2, 0, 0}, {0, 0, 0}}, 2);
            AddFace({{2, -10, 0}, {10, -10, 0}, {10, 0, 0}, {2, 0, 0}}, 2);
        }
        const auto lines = IntersectionLines(Doc().GetEntityCount());
        double length = 0;
        for (const auto& [p, q] : lines) {
            length += std::hypot(p.x - q.x, p.y - q.y, p.z - q.z);
            EXPECT_NEAR(p.y, -0.015, 1e-9);
        }
        EXPECT_EQ(lines.size(), beyond ? 2u : 1u);
        EXPECT_NEAR(length, 8, 1e-9);
    }
}

// A face of A crossing B's edge at a slant of a thousandth, where B's surface bends by 45
// degrees: the line runs inside both faces beside the edge, 0.005 from it at most, and the two
// stretches (the second in two pieces) are one line, taken once.
TEST_F(SeamTest, ALineInsideBothFacesAlongAnEdgeIsTakenOnce)
{
    Doc().ResetDrawing();
    Doc().UseSolidId(1);
    Doc().UseSolidId(2);
    auto y = [](double x, double z) { return 0.001 * (x - 5) + 2 * z; };
    AddFace({{0, y(0, -1), -1}, {10, y(10, -1), -1}, {10, y(10, 1), 1}, {0, y(0, 1), 1}}, 1);
    AddFace({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 2);
    AddFace({{0, -5, -5}, {7, -5, -5}, {7, 0, 0}, {0, 0, 0}}, 2);
    AddFace({{7, -5, -5}, {10, -5, -5}, {10, 0, 0}, {7, 0, 0}}, 2);
    const auto lines = IntersectionLines(Doc().GetEntityCount());
    ASSERT_EQ(lines.size(), 1u);
    const auto& [p, q] = lines[0];
    EXPECT_NEAR(std::hypot(p.x - q.x, p.y - q.y, p.z - q.z), 10, 1e-3);
}

// Two lines meeting in one point that lies nearly as far from a vertex of each solid: both
// ends go to the same vertex, or the lines part there.
TEST_F(SeamTest, EndsMeetingInOnePointSnapToOneVertex)
{
    for (double side : {1.0, -1.0}) {
        SCOPED_TRACE(side);
        Doc().ResetDrawing();
        AddFace({{-0.04, 0, 0}, {-5, 0, 0}, {-5, -5, 0}}, kSolidHitA);
        AddFace({{0.04, 0, 0}, {5, -5, 0}, {5, 0, 0}}, kSolidHitB);
        // The ends lie 1e-9 apart: each alone is nearer another vertex.
        const int32_t l1 = Line({0, -3, 1}, {-1e-9 * side, 0.01, 0});
        const int32_t l2 = Line({1e-9 * side, 0.01, 0}, {0, 3, 1});
        CTarvSolid worker(Doc());
        worker.SnapLinesToVertices(l1, l2);
        const PointRecord p = End(l1, 1), q = End(l2, 0);
        EXPECT_EQ(p.x, q.x);
        EXPECT_EQ(p.y, q.y);
        EXPECT_EQ(p.z, q.z);
        EXPECT_EQ(std::fabs(p.x), 0.04);
        EXPECT_EQ(p.y, 0);
    }
}

// An end 0.0515 from a vertex but 0.025 beside an edge through it: the division puts it onto
// the edge 0.045 from the vertex, so it is that vertex, in both solids' faces. Farther from the
// edge it stays where it is. So it does where the edge passes 0.02 beside the vertex (its foot
// 0.049 from it): the edge's faces put the end on their surface, not at a vertex off it.
TEST_F(SeamTest, AnEndThatAnEdgeBringsNearAVertexSnapsToIt)
{
    struct Case {
        P3 end;
        double edgeHeight; // of the other face's edge over the vertex
        bool snaps;
    };
    const Case cases[] = {{{0.045, 0.025, 0}, 0, true},
                          {{0.045, 0.06, 0}, 0, false},
                          {{0.045, 0.025, 0}, 0.005, true},
                          {{0.045, 0.025, 0}, 0.02, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.end.y) + " " + std::to_string(c.edgeHeight));
        Doc().ResetDrawing();
        const double h = c.edgeHeight;
        AddFace({{0, 0, 0}, {-4, 4, 0}, {-4, -4, 0}}, kSolidHitA);
        AddFace({{-3, 0, h}, {3, 0, h}, {0, 0, 3}}, kSolidHitB);
        const int32_t l = Line(c.end, {2, 3, 0});
        CTarvSolid worker(Doc());
        worker.SnapLinesToVertices(l, l);
        const PointRecord p = End(l, 0);
        EXPECT_EQ(p.x, c.snaps ? 0 : c.end.x);
        EXPECT_EQ(p.y, c.snaps ? 0 : c.end.y);
        EXPECT_EQ(p.z, 0);
    }
}

// The intersection steps 0.024 into a face beside its edge and back (where the other solid's
// edge runs just inside it): the face is cut along that step, since the other solid's faces
// have the point. A step within 0.01 is the flattening's noise and cuts nothing.
TEST_F(SeamTest, AStepIntoTheFaceWithinTheBoundaryToleranceStillCutsIt)
{
    struct Case {
        double inset;
        int faces; // made by the division
    };
    for (const Case& c : {Case{0.024, 2}, Case{0.005, 0}}) {
        SCOPED_TRACE(c.inset);
        Doc().ResetDrawing();
        const int32_t face = AddFace({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, kSolidHitA);
        const int32_t first = Line({10, 0, 0}, {10 - c.inset, 3, 0});
        const int32_t last = Line({10 - c.inset, 3, 0}, {10, 6, 0});
        const int32_t mark = Doc().GetEntityCount();
        CTarvSolid worker(Doc());
        worker.SplitFacesAlongChains(face, face, face, first, last);
        std::vector<int32_t> made;
        double total = 0;
        for (int32_t e = mark; e < Doc().GetEntityCount(); ++e) {
            if (Doc().GetEntityType(e) != 31)
                continue;
            made.push_back(e);
            std::vector<PointRecord> p;
            int n = 0;
            Doc().GetEntityPointList(e, p, n);
            double a = 0;
            for (int i = 0; i + 1 < n; ++i)
                a += p[size_t(i)].x * p[size_t(i + 1)].y - p[size_t(i + 1)].x * p[size_t(i)].y;
            total += std::fabs(a / 2);
        }
        EXPECT_EQ(int(made.size()), c.faces);
        if (c.faces) {
            EXPECT_NEAR(total, 100, 1e-9);
        }
    }
}
