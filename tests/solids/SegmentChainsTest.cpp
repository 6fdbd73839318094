// Dividing one face along loose segments in its plane, joined into chains.
#include "SolidFixture.h"

namespace {

// One segment by its two ends. The test flattens each into six numbers, ax to bz in this order,
// for the list the worker takes.
struct Seg {
    double ax, ay, az, bx, by, bz;
};

// Shoelace sum over x and y; z is ignored, which suits faces lying in z = 0. The list must repeat
// its first point at the end, because no term joins the last point to the first. The closed square
// 0..10 sums to 200 and gives 100, in either direction of travel.
double Area(const std::vector<PointRecord>& p)
{
    double a = 0;
    for (size_t i = 0; i + 1 < p.size(); ++i)
        a += p[i].x * p[i + 1].y - p[i + 1].x * p[i].y;
    return std::fabs(a / 2);
}

} // namespace

TEST_F(SolidTest, SegmentsDivideAFaceIntoPiecesThatCoverIt)
{
    struct Case {
        const char* name;
        std::vector<Seg> segs; // in any order and direction
        int pieces;            // 0: the face stays whole
        // The island is 4 x 4, so 16 lies inside it and the pieces around it share the other 84.
        double innerArea;      // of the pieces lying in 3..7 x 3..7
    };
    const Case cases[] = {
        {"one across", {{-1, 5, 0, 11, 5, 0}}, 2, 0},
        {"two crossing", {{-1, 5, 0, 11, 5, 0}, {5, -1, 0, 5, 11, 0}}, 4, 0},
        {"a polyline out of order",
         {{5, 4, 0, 12, 6, 0}, {-2, 4, 0, 5, 4, 0}}, 2, 0},
        {"an island reversed and shuffled",
         {{7, 7, 0, 7, 3, 0}, {3, 3, 0, 3, 7, 0}, {3, 7, 0, 7, 7, 0}, {7, 3, 0, 3, 3, 0}}, 4, 16},
        {"ending short of both edges", {{0.02, 5, 0, 9.97, 5, 0}}, 2, 0},
        {"a dangling end", {{5, 5, 0, 12, 5, 0}}, 0, 0},
        {"out of the plane", {{-1, 5, 1, 11, 5, 1}}, 0, 0},
        {"along an edge", {{0, 0, 0, 10, 0, 0}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().ResetDrawing();
        const int32_t face = AddFace({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 0,
                                     0x02000044, 7);
        Doc().SetEntityGroup(face, 9);
        std::vector<double> segs;
        for (const Seg& s : c.segs)
            segs.insert(segs.end(), {s.ax, s.ay, s.az, s.bx, s.by, s.bz});
        // Taken after the face is added, so the loop below looks only at entities the division
        // appends.
        const int32_t mark = Doc().GetEntityCount();
        CTarvSolid worker(Doc());
        EXPECT_EQ(worker.SplitFaceAlongSegments(face, segs, 0), c.pieces ? 1 : 0);
        int pieces = 0;
        double total = 0, inner = 0;
        for (int32_t e = mark; e < Doc().GetEntityCount(); ++e) {
            if (Doc().GetEntityType(e) != 31 || worker.HasStateBits(e, kRemoveMark))
                continue; // a piece divided again
            ++pieces;
            std::vector<PointRecord> p;
            int n = 0;
            Doc().GetEntityPointList(e, p, n);
            // Area and the closing checks run over the whole vector, so it is cut to the n points
            // reported.
            p.resize(size_t(n));
            // The smallest piece is a triangle: three corners and the first one repeated.
            ASSERT_GE(p.size(), 4u);
            EXPECT_EQ(p.front().x, p.back().x);
            EXPECT_EQ(p.front().y, p.back().y);
            EXPECT_GT(Area(p), 1.0); // no sliver
            total += Area(p);
            if (std::all_of(p.begin(), p.end(), [](const PointRecord& q) {
                    return q.x > 3 - 1e-9 && q.x < 7 + 1e-9 && q.y > 3 - 1e-9 && q.y < 7 + 1e-9;
                }))
                inner += Area(p);
            // A piece must carry the colour, material and group given to the face before the
            // division.
            EXPECT_EQ(Doc().GetEntityColor(e), 0x02000044u);
            EXPECT_EQ(Doc().GetEntityMaterial(e), 7);
            EXPECT_EQ(Doc().GetEntityGroup(e), 9);
        }
        EXPECT_EQ(pieces, c.pieces);
        if (c.pieces) {
            EXPECT_NEAR(total, 100, 1e-6);
            EXPECT_NEAR(inner, c.innerArea, 1e-6);
        }
        EXPECT_TRUE(messages.Messages().empty());
    }
}
