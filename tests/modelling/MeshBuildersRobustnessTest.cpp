// Every mesh and copy builder over random drawings, points and settings as a playing macro may
// give them: a result of 0 or 1, consistent headers and finite coordinates, never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "MeshFixture.h"

namespace {

// Fixture that draws random entities and picks from one generator, for builders that must cope
// with whatever they are given.
class MeshBuildersRobustnessTest : public MeshTest {
protected:
    // The fixed seed repeats the same rounds on each run with the same standard library. Adding or
    // removing a draw anywhere shifts all later ones.
    std::mt19937 random{2026};

    double Coordinate() { return std::uniform_real_distribution<double>(-30.0, 30.0)(random); }
    PointRecord Point() { return P(Coordinate(), Coordinate(), Coordinate() / 3); }
    // A whole number from 0 to n - 1, so n must be at least 1 and must match the length of the
    // array it indexes.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    void RandomDrawing()
    {
        Fresh();
        const int entities = 2 + Pick(5);
        for (int e = 0; e < entities; ++e) {
            // Kinds 0 to 4 index the types table below; kind 5 is a mesh of one header and two
            // rows.
            const int kind = Pick(6);
            std::vector<PointRecord> pts;
            // Type 16 gets exactly 4 points, type 4 gets 2 to 7, and the others 2 to 4.
            const int n = kind == 3 ? 4 : 2 + Pick(kind == 1 ? 6 : 3);
            for (int i = 0; i < n; ++i)
                pts.push_back(Point());
            if (kind == 5) {
                // A failed ASSERT leaves only this helper, not the test that called it.
                ASSERT_EQ(doc.AddEntityWithPoints(32, nullptr, 2, {}), 1);
                Add(33, {pts[0], pts[1]});
                Add(33, {P(pts[0].x, pts[0].y + 3), P(pts[1].x, pts[1].y + 3)});
                // Header and two rows are the last three entities, so the header is at count - 3.
                Mark(doc.GetEntityCount() - 3);
                continue;
            }
            const uint16_t types[] = {1, 4, 12, 16, 31};
            // Repeats the first point to close the type 31 outline, which then has 3 to 5 points.
            if (kind == 4)
                pts.push_back(pts.front());
            const int32_t added = Add(types[kind], pts);
            // About two in three are marked, so a drawing with nothing marked can occur too.
            if (Pick(3) != 0)
                Mark(added);
        }
    }
};

TEST_F(MeshBuildersRobustnessTest, RandomDrawingsGiveAMeshOrACleanZero)
{
    const int16_t settings[] = {0, -1, 1, 2, 13, 199, 200, 1000};
    for (int round = 0; round < 240; ++round) {
        SCOPED_TRACE(round);
        RandomDrawing();
        CTarvApp& app = GetTarvApp();
        auto setting = [&] { return settings[Pick(8)]; };
        // The caps bound only the top, to keep the copies few: 1000 becomes 200 here and 3 for
        // Repeat3NCopy, while 0 and -1 go through unchanged.
        app.SelectSweepNCopy = app.SelectSpiralNCopy = int16_t(std::min<int>(setting(), 200));
        app.SelectCircNCopy = int16_t(std::min<int>(setting(), 50));
        app.Repeat1NCopy = int16_t(std::min<int>(setting(), 20));
        app.Repeat2NCopy[0] = app.Repeat2NCopy[1] = int16_t(std::min<int>(setting(), 5));
        app.Repeat3NCopy[0] = app.Repeat3NCopy[1] = app.Repeat3NCopy[2] =
            int16_t(std::min<int>(setting(), 3));
        // These four stay uncapped, so the builders also meet 200 and 1000.
        app.ConnectNSurf = setting();
        app.ConnectNBreak = setting();
        app.PatchNPlane[0] = setting();
        app.PatchNPlane[1] = setting();
        app.SelectSweepAngle = app.SelectCircAngle = float(Pick(721) - 360);
        app.SelectSpiralOffset = app.SelectCircOffset = float(Coordinate());
        for (float& s : frame.ExtrudeVaryTable().first(kExtrudeVaryFactors))
            s = float(Pick(4)) / 2.0f;

        // The buffer has the full room the builders expect, though at most six points are filled.
        std::vector<PointRecord> pts(kBuilderPointRoom);
        const int count = 1 + Pick(6);
        for (int i = 0; i < count; ++i)
            pts[size_t(i)] = Point();
        const uint16_t ids[] = {10134, 10135, 10136, 10151, 10152, 10159,
                                10160, 10161, 10199, 10200, 10201, 10205};
        const uint16_t id = ids[Pick(12)];
        SCOPED_TRACE(id);
        const bool picks = id >= 10199;
        // The second draw happens only for 10205, where about half the rounds get a proper
        // four-sided boundary.
        const bool quadrilateral = id == 10205 && Pick(2) == 0;
        if (quadrilateral) {
            // Four sides end to end, each drawn either way, picked at their middles.
            PointRecord corner[5] = {Point(), Point(), Point(), Point()};
            corner[4] = corner[0];
            for (int k = 0; k < 4; ++k) {
                const bool back = Pick(2) == 0;
                Line(back ? corner[k + 1] : corner[k], back ? corner[k] : corner[k + 1]);
                // The middle of a straight side lies on it whichever way it was drawn, so the pick
                // can hit.
                pts[size_t(k)] =
                    P((corner[k].x + corner[k + 1].x) / 2, (corner[k].y + corner[k + 1].y) / 2,
                      (corner[k].z + corner[k + 1].z) / 2);
            }
        } else {
            // Picks on the drawing's own points, so that curves are found.
            for (int i = 0; i < count && doc.GetEntityCount() > 0; ++i)
                if (picks || Pick(2) == 0) {
                    const int32_t e = Pick(doc.GetEntityCount());
                    // Headers are left out because their count stands for rows, not points. A
                    // skipped pick keeps its random place.
                    if (doc.GetEntityPointCount(e) > 0 && doc.GetEntityType(e) != 32)
                        doc.GetEntityPoint(e, Pick(2), pts[size_t(i)]);
                }
        }
        // Half of the picking rounds get settings in range, since values such as 0 or 200 for
        // ConnectNSurf are refused and would leave few meshes to check.
        if (picks && Pick(2) == 0) {
            app.ConnectNSurf = int16_t(1 + Pick(199));
            app.ConnectNBreak = int16_t(Pick(40));
            app.PatchNPlane[0] = int16_t(1 + Pick(199));
            app.PatchNPlane[1] = int16_t(1 + Pick(199));
        }
        // Taken after the four sides are drawn, so the header check covers only what the builder
        // adds.
        const int32_t first = doc.GetEntityCount();
        CTarvCmdSave save = Builder();
        // 10205 gets at least three picks: a count of 1 or 2 becomes 3 or 4, and the added ones
        // come from the unfilled part of the buffer.
        const int n = quadrilateral ? 4 : id == 10205 && count < 3 ? 3 + Pick(2) : count;
        int r = 0;
        switch (id) {
        case 10134:
            r = save.BuildCircularCopies(pts.data(), count);
            break;
        case 10135:
            r = save.BuildSpiralExtrusion(pts.data(), count);
            break;
        case 10136:
            r = save.BuildCircularExtrusion(pts.data(), count);
            break;
        case 10151:
        case 10152:
            r = save.BuildExtrusion(id, pts.data(), count);
            break;
        case 10205:
            r = save.MeshThroughCurves(0, n, pts.data(), nullptr);
            break;
        case 10199:
        case 10200:
        case 10201:
            r = save.ConnectCurves(count, pts.data(), id);
            break;
        // The remaining ids, 10159 to 10161, are the copy arrays.
        default:
            r = save.BuildCopyArray(id, pts.data(), count);
            break;
        }
        EXPECT_TRUE(r == 0 || r == 1);
        if (r == 1)
            Headers(first);
        EXPECT_TRUE(AllFinite());
        // Holds after a refusal as well: type 255 marks the builders' temporary entities, and none
        // may remain.
        EXPECT_EQ(CountType(255), 0);
    }
}

} // namespace
