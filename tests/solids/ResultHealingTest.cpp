// A Boolean result is closed up before it is kept, or refused with the drawing unchanged.
#include <array>
#include <map>
#include <set>

#include "SolidFixture.h"
#include "commands/Dispatch.h"
#include "commands/EngineFixture.h"

namespace {

const P3 kCorner[8] = {{0, 0, 0},  {10, 0, 0},  {10, 10, 0},  {0, 10, 0},
                       {0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}};

const std::string kNotCombined =
    "Die K\xF6rper konnten nicht verkn\xFCpft werden. Die Zeichnung bleibt unver\xE4ndert.";

} // namespace

class ResultHealingTest : public SolidTest {
public:
    // The box's four sides and its bottom, without the top.
    void Sides(int solid = 1) { AddBox(0, 0, 0, 10, 10, 10, solid, 0x02000000, 0, false); }
    // The top in two pieces divided at y = 4 from (x0, 4, 10) to (x1, 4, 10); the second
    // piece starts at y1 (a crack when above 4).
    void TopInTwo(double x0, double x1, double y1 = 4)
    {
        const P3* c = kCorner;
        AddFace({c[4], c[5], {x1, 4, 10}, {x0, 4, 10}}, 1);
        AddFace({{x0, y1, 10}, {x1, y1, 10}, c[6], c[7]}, 1);
    }
    // How far the faces of the solid (not its meshes) stray from their planes, at most.
    double MostBent(int solid)
    {
        double most = 0;
        std::vector<PointRecord> pts;
        for (int32_t e = 0; e < Doc().GetEntityCount(); ++e) {
            int n = 0;
            if (Doc().GetEntityType(e) != 31 || Doc().GetEntitySolid(e) != solid ||
                !Doc().GetEntityPointList(e, pts, n) || n < 5)
                continue;
            double c[3] = {0, 0, 0}, nn[3] = {0, 0, 0};
            for (int i = 0; i + 1 < n; ++i) {
                const PointRecord &p = pts[size_t(i)], &q = pts[size_t(i + 1)];
                c[0] += p.x / (n - 1), c[1] += p.y / (n - 1), c[2] += p.z / (n - 1);
                nn[0] += (p.y - q.y) * (p.z + q.z);
                nn[1] += (p.z - q.z) * (p.x + q.x);
                nn[2] += (p.x - q.x) * (p.y + q.y);
            }
            const double l = std::sqrt(nn[0] * nn[0] + nn[1] * nn[1] + nn[2] * nn[2]);
            for (int i = 0; i + 1 < n && l > 0; ++i)
                most = std::max(most, std::fabs((pts[size_t(i)].x - c[0]) * nn[0] +
                                                (pts[size_t(i)].y - c[1]) * nn[1] +
                                                (pts[size_t(i)].z - c[2]) * nn[2]) /
                                          l);
        }
        return most;
    }
    // The check as the engine runs it on solid 1, the inputs taken as closed.
    int CloseUp()
    {
        CTarvSolid worker(Doc());
        std::vector<std::pair<int32_t, PointRecord>> moved;
        const int r = worker.CloseUpResult(1, 1, Doc().GetPointCount(), {}, {}, moved);
        Doc().RemoveFlaggedEntities(kRemoveMark, 1);
        return r;
    }
};

// Faces built as a result would come out; each is closed as it is, healed, or refused.
TEST_F(ResultHealingTest, NearClosedResultsAreHealedAndOpenOnesRefused)
{
    const P3* c = kCorner;
    struct Case {
        const char* name;
        std::function<void(ResultHealingTest&)> build;
        int result;     // of the check
        double volume;  // after it; 0: not closed by the test's rule, not compared
        bool unchanged; // the drawing as it was built
    };
    const Case cases[] = {
        {"a closed box", [&](ResultHealingTest& t) { t.AddBox(0, 0, 0, 10, 10, 10, 1); }, 1, 1000,
         true},
        {"nothing", [](ResultHealingTest&) {}, 1, 0, true},
        {"a sphere whose cells at the poles are narrower than the weld",
         [](ResultHealingTest& t) { t.AddMeshSphere(0, 0, 0, 10, 64, 64, 1); }, 1, 0, true},
        {"two boxes apart",
         [](ResultHealingTest& t) {
             t.AddBox(0, 0, 0, 10, 10, 10, 1);
             t.AddBox(20, 0, 0, 30, 10, 10, 1);
         },
         1, 2000, true},
        {"a wall 0.06 thick", [](ResultHealingTest& t) { t.AddBox(0, 0, 0, 0.06, 10, 10, 1); }, 1,
         6, true},
        {"two boxes touching along an edge",
         [](ResultHealingTest& t) {
             t.AddBox(0, 0, 0, 10, 10, 10, 1);
             t.AddBox(10, 10, 0, 20, 20, 10, 1);
         },
         1, 0, true},
        {"a cut ending on the edges",
         [](ResultHealingTest& t) {
             t.Sides();
             t.TopInTwo(0, 10);
         },
         1, 1000, true},
        {"a cut ending 0.01 beside an edge",
         [](ResultHealingTest& t) {
             t.Sides();
             t.TopInTwo(0, 10.01);
         },
         1, 1000, false},
        {"a corner 0.01 apart",
         [&](ResultHealingTest& t) {
             t.Sides();
             t.AddFace({c[4], c[5], {10.01, 10, 10}, c[7]}, 1);
         },
         1, 0, true},
        {"a corner 0.06 apart",
         [&](ResultHealingTest& t) {
             t.Sides();
             t.AddFace({c[4], c[5], {10.06, 10, 10}, c[7]}, 1);
         },
         1, 1000, false},
        {"a face fallen to a line",
         [&](ResultHealingTest& t) {
             t.AddBox(0, 0, 0, 10, 10, 10, 1);
             t.AddFace({c[4], c[5], {10, 0.01, 10}}, 1);
         },
         1, 1000, false},
        {"a face twice over",
         [&](ResultHealingTest& t) {
             t.AddBox(0, 0, 0, 10, 10, 10, 1);
             t.AddFace({c[4], c[5], c[6], c[7]}, 1);
             t.AddFace({c[7], c[6], c[5], c[4]}, 1);
         },
         1, 1000, false},
        {"a triangle missing",
         [&](ResultHealingTest& t) {
             t.Sides();
             t.AddFace({c[4], c[5], c[6]}, 1);
         },
         1, 1000, false},
        {"two triangles missing, meeting at a point",
         [&](ResultHealingTest& t) {
             t.Sides();
             const P3 m{5, 5, 10};
             t.AddFace({c[4], c[5], m}, 1);
             t.AddFace({c[6], c[7], m}, 1);
         },
         1, 1000, false},
        {"a triangle too many",
         [&](ResultHealingTest& t) {
             t.AddBox(0, 0, 0, 10, 10, 10, 1);
             t.AddFace({c[4], c[5], {5, 5, 10}}, 1);
         },
         1, 1000, false},
        {"a mesh cell too many",
         [&](ResultHealingTest& t) {
             t.AddBox(0, 0, 0, 10, 10, 10, 1);
             const PointRecord rows[2][2] = {{{0, 0, 10, 1}, {10, 0, 10, 1}},
                                             {{5, 5, 10, 1}, {5, 5, 10, 1}}};
             ASSERT_EQ(Doc().AddEntityWithPoints(32, nullptr, 2, ""), 1);
             for (const auto& row : rows)
                 ASSERT_EQ(Doc().AddEntityWithPoints(33, row, 2, ""), 1);
             for (int32_t e = 6; e < 9; ++e)
                 Doc().SetEntitySolid(e, 1);
         },
         1, 1000, false},
        {"a face with a spike along an edge of its own",
         [&](ResultHealingTest& t) {
             t.Sides();
             t.AddFace({c[4], c[5], c[6], {5, 10, 10}, c[6], c[7]}, 1);
         },
         1, 1000, false},
        {"a crack 0.3 wide",
         [](ResultHealingTest& t) {
             t.Sides();
             t.TopInTwo(0, 10, 4.3);
         },
         0, 0, true},
        {"no top", [](ResultHealingTest& t) { t.Sides(); }, 0, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Doc().ResetDrawing();
        k.build(*this);
        const auto before = DrawingPicture(Doc());
        const int32_t points = Doc().GetPointCount();
        EXPECT_EQ(CloseUp(), k.result);
        if (k.unchanged) {
            EXPECT_EQ(DrawingPicture(Doc()), before);
            EXPECT_EQ(Doc().GetPointCount(), points);
        } else {
            EXPECT_NE(DrawingPicture(Doc()), before);
        }
        if (k.volume > 0) {
            int bad = -1;
            EXPECT_NEAR(ClosedVolume(1, &bad), k.volume, 1e-9);
            EXPECT_EQ(bad, 0);
        }
        EXPECT_TRUE(NoTemporaries());
    }
}

// A triangle put into a hole runs round it against the faces beside it, whichever half of
// the top is missing: every edge of the closed box is used once each way.
TEST_F(ResultHealingTest, AFacePutIntoAHoleIsWoundLikeItsNeighbours)
{
    const P3* c = kCorner;
    const std::vector<P3> halves[] = {{c[4], c[5], c[6]}, {c[4], c[6], c[7]},
                                      {c[5], c[6], c[7]}, {c[4], c[5], c[7]}};
    for (const std::vector<P3>& half : halves) {
        SCOPED_TRACE(half[0].x + 10 * half[0].y + 100 * half[1].x + 1000 * half[1].y);
        Doc().ResetDrawing();
        Sides();
        AddFace(half, 1);
        ASSERT_EQ(CloseUp(), 1);
        const auto faces = Faces(1);
        EXPECT_EQ(faces.size(), 7u);
        std::map<std::array<double, 6>, int> uses;
        for (const auto& f : faces)
            for (size_t i = 0; i < f.size(); ++i) {
                const P3 &a = f[i], &b = f[(i + 1) % f.size()];
                ++uses[{a.x, a.y, a.z, b.x, b.y, b.z}];
            }
        for (const auto& [e, n] : uses) {
            EXPECT_EQ(n, 1);
            const auto back = uses.find({e[3], e[4], e[5], e[0], e[1], e[2]});
            EXPECT_TRUE(back != uses.end() && back->second == 1)
                << e[0] << " " << e[1] << " " << e[2] << " to " << e[3] << " " << e[4] << " "
                << e[5];
        }
    }
}

// A face healed anew and a face put into a hole keep the attributes of the faces they stand
// for; a mesh cell given a point leaves its mesh, the rest of which stays a mesh.
TEST_F(ResultHealingTest, HealedFacesKeepTheirRecords)
{
    const P3* c = kCorner;
    Sides();
    // The side x = 10 in its own colour and material; the top's cut ends 0.01 beside it.
    Doc().SetEntityColor(2, 0x020000FF);
    Doc().SetEntityMaterial(2, 7);
    TopInTwo(0, 10.01);
    EXPECT_EQ(CloseUp(), 1);
    int sides = 0;
    for (int32_t e = 0; e < Doc().GetEntityCount(); ++e)
        if (Doc().GetEntityColor(e) == 0x020000FF) {
            ++sides;
            EXPECT_EQ(Doc().GetEntityMaterial(e), 7);
            EXPECT_EQ(Doc().GetEntitySolid(e), 1);
            EXPECT_EQ(Doc().GetEntityPointCount(e), 6); // the cut's end put in, closed
        }
    EXPECT_EQ(sides, 1);

    // The top a 2 x 2 mesh; the side y = 0 ends 0.01 above its first cell's edge.
    Doc().ResetDrawing();
    Doc().UseSolidId(1);
    AddFace({c[0], c[3], c[2], c[1]}, 1);
    AddFace({c[0], c[1], c[5], {5, 0, 10}, {2.5, 0, 10.01}, c[4]}, 1);
    AddFace({c[1], c[2], c[6], c[5]}, 1);
    AddFace({c[2], c[3], c[7], c[6]}, 1);
    AddFace({c[3], c[0], c[4], c[7]}, 1);
    ASSERT_EQ(Doc().AddEntityWithPoints(32, nullptr, 3, ""), 1);
    const int32_t header = Doc().GetEntityCount() - 1;
    for (int j = 0; j < 3; ++j) {
        std::vector<PointRecord> row;
        for (int i = 0; i < 3; ++i)
            row.push_back({5.0 * i, 5.0 * j, 10, 1.0});
        ASSERT_EQ(Doc().AddEntityWithPoints(33, row.data(), 3, ""), 1);
    }
    for (int32_t e = header; e < Doc().GetEntityCount(); ++e) {
        Doc().SetEntitySolid(e, 1);
        Doc().SetEntityColor(e, 0x0200FF00);
        Doc().SetEntityMaterial(e, 3);
    }
    EXPECT_EQ(CloseUp(), 1);
    int bad = -1;
    EXPECT_NEAR(ClosedVolume(1, &bad), 1000, 1e-9);
    EXPECT_EQ(bad, 0);
    int meshFaces = 0, meshes = 0;
    for (int32_t e = 0; e < Doc().GetEntityCount(); ++e) {
        if (Doc().GetEntityColor(e) != 0x0200FF00)
            continue;
        EXPECT_EQ(Doc().GetEntityMaterial(e), 3);
        meshFaces += Doc().GetEntityType(e) == 31 ? 1 : 0;
        meshes += Doc().GetEntityType(e) == 32 ? 1 : 0;
    }
    EXPECT_EQ(meshFaces, 1); // the first cell, given the side's point
    EXPECT_EQ(meshes, 2);    // the other cell of its row pair, and the row pair after
}

// A face fallen to a point among points of other faces that weld into one vertex: it goes,
// and the points beside it stay where they lie, unless they weld only through its points;
// then they are brought to one place, closing the surface.
TEST_F(ResultHealingTest, AFaceFallenToAPointMovesOnlyPointsJoinedThroughIt)
{
    const P3* c = kCorner;
    struct Case {
        const char* name;
        double y; // the second top piece's corner on the side x = 10, beside (10, 4, 10)
        double fallen[3];
        bool moved;
    };
    const Case cases[] = {
        {"the corners 0.01 apart", 4.01, {4, 4.01, 4.005}, false},
        {"the corners 0.09 apart, joined through the fallen face", 4.09, {4.03, 4.06, 4.045},
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The top in two pieces; each corner on the edge at x = 10, z = 10 is a point apart.
        auto build = [&](bool fallen) {
            Doc().ResetDrawing();
            AddFace({c[0], c[3], c[2], c[1]}, 1);
            AddFace({c[0], c[1], c[5], c[4]}, 1);
            AddFace({c[1], c[2], c[6], {10, 4, 10}, c[5]}, 1);
            AddFace({c[2], c[3], c[7], c[6]}, 1);
            AddFace({c[3], c[0], c[4], c[7]}, 1);
            AddFace({c[4], c[5], {10, 4, 10}, {0, 4, 10}}, 1);
            AddFace({{0, 4, 10}, {10, k.y, 10}, c[6], c[7]}, 1);
            if (fallen)
                AddFace({{10, k.fallen[0], 10}, {10, k.fallen[1], 10}, {10, k.fallen[2], 10}}, 1);
        };
        build(false);
        const auto without = DrawingPicture(Doc());
        build(true);
        EXPECT_EQ(CloseUp(), 1);
        EXPECT_EQ(CountSolid(1), 7);
        int bad = -1;
        const double v = ClosedVolume(1, &bad);
        EXPECT_EQ(bad, 0);
        if (k.moved) {
            EXPECT_NEAR(v, 1000, 1e-9);
        } else {
            EXPECT_EQ(DrawingPicture(Doc()), without);
            build(false);
            EXPECT_NEAR(v, ClosedVolume(1), 1e-12);
        }
    }
}

// A face running out to a tip and back to a point welded to the one it left, then on along a
// line through the tip: the tip, where the faces beside it have a corner, stays a corner, and
// only the point turned back to goes. No other face moves.
TEST_F(ResultHealingTest, ASpikeTheOutlineRunsBackOverKeepsItsTip)
{
    const P3* c = kCorner;
    const P3 back{10.005, 9.99, 10}, tip{5.0025, 9.995, 10};
    AddFace({c[0], c[3], c[2], c[1]}, 1);
    AddFace({c[0], c[1], c[5], c[4]}, 1);
    AddFace({c[1], c[2], c[6], c[5]}, 1);
    AddFace({c[2], c[3], c[7], tip, c[6]}, 1);
    AddFace({c[3], c[0], c[4], c[7]}, 1);
    const int32_t top = AddFace({c[4], c[5], c[6], tip, back, c[7]}, 1);
    const auto before = DrawingPicture(Doc());
    std::vector<PointRecord> pts;
    int n = 0;
    Doc().GetEntityPointList(top, pts, n);
    EntityRecord r;
    Doc().GetEntity(top, r);
    EXPECT_EQ(CloseUp(), 1);
    int bad = -1;
    EXPECT_FALSE(std::isnan(ClosedVolume(1, &bad)));
    EXPECT_EQ(bad, 0);
    // Every face but the top as it was; the top without the point turned back to.
    const auto after = DrawingPicture(Doc());
    std::vector<std::string> gone, added;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                        std::back_inserter(gone));
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::back_inserter(added));
    ASSERT_EQ(gone.size(), 1u);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(gone[0].substr(0, 5), "31/7/");
    EXPECT_EQ(added[0].substr(0, 5), "31/6/");
    std::string want;
    for (int i : {0, 1, 2, 3, 5, 0}) {
        char buf[80];
        std::snprintf(buf, sizeof buf, " %a,%a,%a", pts[size_t(i)].x, pts[size_t(i)].y,
                      pts[size_t(i)].z);
        want += buf;
    }
    EXPECT_EQ(added[0].substr(added[0].find(' ')), want);
}

// An open result stays open where the solids were open before (a drilled plane is no solid),
// and the cut of a cut-off may be open.
TEST_F(ResultHealingTest, OpenInputsMayGiveAnOpenResult)
{
    Sides();
    Doc().UseSolidId(2);
    AddBox(2, 2, -5, 8, 8, 5, 2);
    const int32_t entities = Doc().GetEntityCount();
    std::vector<uint16_t> solids(static_cast<size_t>(entities));
    std::vector<uint8_t> states(static_cast<size_t>(entities));
    for (int32_t e = 0; e < entities; ++e)
        solids[size_t(e)] = Doc().GetEntitySolid(e);
    CTarvSolid worker(Doc());
    std::vector<std::pair<int32_t, PointRecord>> moved;
    EXPECT_EQ(worker.CloseUpResult(1, 1, Doc().GetPointCount(), solids, states, moved), 1);
    // The same faces, the inputs closed: refused.
    EXPECT_EQ(worker.CloseUpResult(1, 1, Doc().GetPointCount(), {}, {}, moved), 0);
    // The cut of a cut-off, which the command opens itself: kept.
    worker.operation = -3;
    EXPECT_EQ(worker.CloseUpResult(1, 1, Doc().GetPointCount(), {}, {}, moved), 1);
    EXPECT_TRUE(moved.empty());
}

namespace {

struct SphereCase {
    int rings;
    double dx, dy, dz;
};

// Offsets where a vertex of each sphere and the intersection meet within hundredths: the
// results close once healed, and healing moves no point off its face: the volume identities
// hold to a millionth.
const SphereCase kHealed[] = {
    {36, 10, 0, 0}, {36, 4, 4, 0}, {36, -8.53, -3.439, -6.298}, {36, -7.489, 2.013, 3.079}};

// Offsets where a piece of the result is lost: no healing closes it.
const SphereCase kRefused[] = {{36, 2.81, 2.79, -0.91}, {36, -6.98, 7.7, 2.08}};

// Offsets where a result would keep a surface doubling back on itself, a face folded onto its
// neighbour with every edge paired: the difference of spheres whose parallel cells lie
// thousandths apart, the union and the difference of the second, the union of the third. Those
// are refused; the other operations close unfolded. In the difference of the fourth, meridians
// of the two spheres lie thousandths apart where the intersection crosses them: the sliver
// between them welded away, two faces leaning a few degrees apart fold onto each other there.
const SphereCase kDoublingBack[] = {{36, 0.14, -0.21, -0.28},
                                    {36, 6.2, -0.89, 2.38},
                                    {36, 3.53, 7.6, 4.96},
                                    {30, -0.04, 0.02, 0.38}};

} // namespace

TEST_F(ResultHealingTest, MeshSpheresWithNearCoincidencesCloseOnceHealed)
{
    for (const SphereCase& o : kHealed) {
        SCOPED_TRACE(std::to_string(o.dx) + " " + std::to_string(o.dy) + " " +
                     std::to_string(o.dz));
        Doc().ResetDrawing();
        AddMeshSphere(0, 0, 0, 10, o.rings, o.rings, 1);
        const double va = ClosedVolume(1);
        double v[3] = {0, 0, 0};
        const int ops[3] = {1, 0, 2};
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(ops[k]);
            Doc().ResetDrawing();
            AddMeshSphere(0, 0, 0, 10, o.rings, o.rings, 1);
            AddMeshSphere(o.dx, o.dy, o.dz, 10, o.rings, o.rings, 2);
            CTarvSolid worker(Doc());
            worker.operation = int16_t(ops[k]);
            worker.CombineSolids(1, 2, 0);
            EXPECT_EQ(worker.State(), 0);
            EXPECT_TRUE(NoTemporaries());
            EXPECT_EQ(CountSolid(2), 0);
            int bad = -1;
            v[k] = ClosedVolume(1, &bad);
            EXPECT_EQ(bad, 0);
            // Faces bent by healing are cut flatter: none beyond what the stages take as flat.
            EXPECT_LE(MostBent(1), 0.025);
        }
        EXPECT_NEAR(v[0] + v[2], 2 * va, 2 * va * 1e-6);
        EXPECT_NEAR(v[1] + v[2], va, va * 1e-6);
    }
}

// An open result, and one doubling back on itself, is refused with the drawing left as it was;
// of the latter, an operation that is kept is closed and nowhere folded.
TEST_F(ResultHealingTest, AnOpenResultIsRefusedAndTheDrawingStaysAsItWas)
{
    struct Table {
        const SphereCase* cases;
        size_t count;
        bool mayClose;
    };
    for (const Table& t : {Table{kRefused, std::size(kRefused), false},
                           Table{kDoublingBack, std::size(kDoublingBack), true}}) {
        int refused = 0;
        for (const SphereCase& o : std::vector<SphereCase>(t.cases, t.cases + t.count))
            for (uint16_t id : {10103, 10104, 10108}) {
                SCOPED_TRACE(std::to_string(o.dx) + " " + std::to_string(id));
                Doc().ResetDrawing();
                AddMeshSphere(0, 0, 0, 10, o.rings, o.rings, 1);
                AddMeshSphere(o.dx, o.dy, o.dz, 10, o.rings, o.rings, 2);
                const auto before = DrawingPicture(Doc());
                messages.Clear();
                CTarvSolid worker(Doc());
                const int done = worker.BooleanCommand(id, {1, 0, 0, 1}, {2, 0, 0, 1}, 1);
                if (done == 1 && t.mayClose) {
                    int bad = -1;
                    EXPECT_FALSE(std::isnan(ClosedVolume(1, &bad)));
                    EXPECT_EQ(bad, 0);
                    continue;
                }
                ++refused;
                EXPECT_EQ(done, 0);
                EXPECT_EQ(worker.State(), kSolidOpenResult);
                EXPECT_EQ(DrawingPicture(Doc()), before);
                ASSERT_EQ(messages.Messages().size(), 1u);
                EXPECT_EQ(messages.Messages()[0].text, kNotCombined);
                EXPECT_EQ(messages.Messages()[0].title, "Tarvendix");
            }
        EXPECT_GT(refused, 0);
    }
}

// A drill keeps none of the tool's faces: its result is open where the tool passed, and only
// there.
TEST_F(ResultHealingTest, ADrilledSolidIsOpenOnlyWhereTheToolPassed)
{
    AddBox(0, 0, 0, 10, 10, 10, 1);
    AddBox(3, 3, -5, 7, 7, 15, 2);
    CTarvSolid worker(Doc());
    worker.operation = 3;
    worker.CombineSolids(1, 2, 2);
    EXPECT_EQ(worker.State(), 0);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(CountSolid(2), 0);
    EXPECT_TRUE(NoTemporaries());
    int bad = -1;
    EXPECT_TRUE(std::isnan(ClosedVolume(1, &bad)));
    EXPECT_GT(bad, 0); // the rims of the two holes
    double area = 0;
    for (const auto& f : Faces(1)) {
        double n[3] = {0, 0, 0};
        for (size_t i = 0; i < f.size(); ++i) {
            const P3 &p = f[i], &q = f[(i + 1) % f.size()];
            n[0] += (p.y - q.y) * (p.z + q.z);
            n[1] += (p.z - q.z) * (p.x + q.x);
            n[2] += (p.x - q.x) * (p.y + q.y);
        }
        area += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
    }
    EXPECT_NEAR(area, 600 - 2 * 16, 1e-6);
}

// Through the command engine: two clicks, the refusal, and Undo after it.
class OpenResultCommandTest : public EngineTest, public SolidKit {
protected:
    CTarvDoc& Doc() override { return doc; }
    FakeMessageSink messages;
};

TEST_F(OpenResultCommandTest, ARefusedAdditionLeavesTheDrawingAndItsUndo)
{
    const SphereCase& o = kRefused[0];
    AddMeshSphere(0, 0, 0, 10, o.rings, o.rings, 1);
    AddMeshSphere(o.dx, o.dy, o.dz, 10, o.rings, o.rings, 2);
    const auto before = DrawingPicture(doc);
    BookPointCommandStep(doc, 0);
    Start(10103, 8);
    Click(P(o.dx, o.dy, o.dz + 10)); // the tool's top
    Click(P(0, 0, -10));             // the solid's bottom
    EXPECT_EQ(DrawingPicture(doc), before);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, kNotCombined);
    const auto shapes = DrawingPicture(doc, PictureKind::Undone);
    UndoLastCommand(doc);
    EXPECT_EQ(DrawingPicture(doc, PictureKind::Undone), shapes);
}
