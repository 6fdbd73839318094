// Face trimming and subtraction, the cut-off of a section, and the line where surfaces meet.
#include "SolidFixture.h"
#include "doc/CTarvApp.h"

namespace {

PointRecord Q(double x, double y, double z)
{
    return {x, y, z, 1.0};
}

class FaceCutTest : public SolidTest {
protected:
    // Every call builds a fresh worker, so nothing carries over from one command to the next
    // except what is in the document. Ids other than 10309 to 10311 fall through to the cutoff,
    // which gets the id itself to tell its variants apart.
    int Run(uint16_t id, std::vector<PointRecord> pts)
    {
        CTarvSolid worker(Doc());
        switch (id) {
        case 10309:
            return worker.SurfSurfCommand(pts.data(), int(pts.size()));
        case 10310:
        case 10311:
            return worker.CutPlaneCommand(id, pts.data(), int(pts.size()));
        default:
            return worker.CutoffCommand(id, pts.data(), int(pts.size()));
        }
    }

    // Returns the index of the new line as the entity count minus one, which relies on new
    // entities being appended at the end.
    int32_t AddLine(PointRecord a, PointRecord b)
    {
        const PointRecord p[2] = {a, b};
        EXPECT_EQ(Doc().AddEntityWithPoints(1, p, 2, ""), 1);
        return Doc().GetEntityCount() - 1;
    }

    // Area of every face of the solid number (flat faces in z = const).
    double FaceArea(int solid, int* faces = nullptr)
    {
        // Shoelace sum over x and y. For the square 0..10 the four terms are 0, 50, 50 and 0,
        // together 100. The absolute value is taken per face, so the winding does not matter, but
        // overlapping faces count twice.
        double total = 0;
        int n = 0;
        for (const auto& f : Faces(solid)) {
            double a = 0;
            for (size_t i = 0; i < f.size(); ++i) {
                // The modulo leads back to the first point, so a list that does not repeat it is
                // still closed; a repeated one only adds a zero term.
                const P3 &p = f[i], &q = f[(i + 1) % f.size()];
                a += (p.x * q.y - q.x * p.y) / 2;
            }
            total += std::fabs(a);
            ++n;
        }
        if (faces)
            *faces = n;
        return total;
    }

    // One string per entity, in index order, so a changed order counts as a difference too.
    // Coordinates are compared to the six decimals std::to_string prints; group, material and
    // flags are not part of it.
    std::vector<std::string> Snapshot()
    {
        std::vector<std::string> out;
        std::vector<PointRecord> pts;
        for (int32_t e = 0; e < Doc().GetEntityCount(); ++e) {
            int n = 0;
            Doc().GetEntityPointList(e, pts, n);
            std::string s = std::to_string(Doc().GetEntityType(e)) + "/" +
                            std::to_string(Doc().GetEntitySolid(e)) + "/" +
                            std::to_string(Doc().GetEntityLayer(e)) + "/" +
                            std::to_string(Doc().GetEntityColor(e));
            for (int i = 0; i < n; ++i)
                s += " " + std::to_string(pts[size_t(i)].x) + "," +
                     std::to_string(pts[size_t(i)].y) + "," + std::to_string(pts[size_t(i)].z);
            out.push_back(s);
        }
        return out;
    }
};

} // namespace

// The line x = 5 runs from y = -5 to y = 15 and so crosses both the lower and the upper edge,
// which gives two pieces of 50 each.
TEST_F(FaceCutTest, CutPlaneDividesAFaceAlongALineThatCrossesIt)
{
    const int32_t face =
        AddFace({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 0, 0x02112233, 3);
    Doc().SetEntityGroup(face, 5);
    AddLine(Q(5, -5, 0), Q(5, 15, 0));
    // The first pick names the line, at a spot 3 below the face; the second names the face, 0.2
    // inside its left edge.
    ASSERT_EQ(Run(10310, {Q(5, -3, 0), Q(0.2, 5, 0)}), 1);
    int faces = 0;
    EXPECT_NEAR(FaceArea(0, &faces), 100, 1e-9);
    EXPECT_EQ(faces, 2);
    // Two entities in all means that the cutting line is used up and the whole face is replaced,
    // not kept beside its pieces.
    ASSERT_EQ(Doc().GetEntityCount(), 2);
    for (int32_t e = 0; e < 2; ++e) {
        EXPECT_EQ(Doc().GetEntityType(e), 31);
        EXPECT_EQ(Doc().GetEntityColor(e), 0x02112233u);
        EXPECT_EQ(Doc().GetEntityMaterial(e), 3);
        EXPECT_EQ(Doc().GetEntityGroup(e), 5);
    }
}

// The first line ends at y = 5 in the middle of the face and meets only the lower edge. In the
// second case both picks lie on the line, so no face is named. Each case must return 0 and leave
// the drawing as it was.
TEST_F(FaceCutTest, CutsThatFindNoTwoPiecesChangeNothing)
{
    struct Case {
        const char* name;
        PointRecord a, b;
        std::vector<PointRecord> picks;
    };
    const Case cases[] = {
        {"line crossing the border once", Q(5, -5, 0), Q(5, 5, 0), {Q(5, -3, 0), Q(0.2, 5, 0)}},
        {"second pick on the line", Q(5, -5, 0), Q(5, 15, 0), {Q(5, -3, 0), Q(5, 12, 0)}},
        {"one pick", Q(5, -5, 0), Q(5, 15, 0), {Q(5, -3, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With both counts at zero the drawing is empty, and every case starts with the face as
        // entity 0 and the line as entity 1.
        Doc().SetEntityCount(0);
        Doc().SetPointCount(0);
        AddFace({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 0);
        AddLine(c.a, c.b);
        const auto before = Snapshot();
        EXPECT_EQ(Run(10310, c.picks), 0);
        EXPECT_EQ(Snapshot(), before);
    }
}

// Both cases take 4 from 100, by different ways: the inner square is 2 x 2, while of the face
// 8..12 x 4..6 only the part up to x = 10 overlaps, again 2 x 2.
TEST_F(FaceCutTest, PlaneSubCutsAHoleOrTheOverlapOutOfTheSecondFace)
{
    struct Case {
        const char* name;
        double x0, y0, x1, y1;
        double area;
    };
    const Case cases[] = {
        {"inside", 4, 4, 6, 6, 96},
        {"overlapping", 8, 4, 12, 6, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().SetEntityCount(0);
        Doc().SetPointCount(0);
        AddFace({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 0);
        AddFace({{c.x0, c.y0, 0}, {c.x1, c.y0, 0}, {c.x1, c.y1, 0}, {c.x0, c.y1, 0}}, 0,
                0x020000FF);
        // The face picked first is the one subtracted: its pick is the middle of its left edge,
        // (4, 5) or (8, 5). The second pick is just inside the left edge of the large face, which
        // is kept.
        ASSERT_EQ(Run(10311, {Q(c.x0, (c.y0 + c.y1) / 2, 0), Q(0.01, 1, 0)}), 1);
        // A piece left lying in the hole would bring the sum back to 100.
        EXPECT_NEAR(FaceArea(0), c.area, 1e-9);
        for (int32_t e = 0; e < Doc().GetEntityCount(); ++e)
            EXPECT_NE(Doc().GetEntityColor(e), 0x020000FFu); // the subtracted face is gone
        EXPECT_TRUE(NoTemporaries());
    }
}

// The section from 50 to 60 is far from the box at 0 to 10. The command still returns 1, as
// finding nothing to cut is not a failure.
TEST_F(FaceCutTest, ACutoffTouchingNothingLeavesNothingBehind)
{
    AddBox(0, 0, 0, 10, 10, 10, 1);
    const auto before = Snapshot();
    ASSERT_EQ(Run(10312, {Q(50, 50, 50), Q(60, 60, 60)}), 1);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Doc().NewSolidId(), 2); // the box's number is free again
    EXPECT_EQ(GetTarvApp().PickInViewPlane, 1);
}

// The section spans x from 5 to 25 and covers the boxes fully in y and z. Command 10312 only
// divides, so each box keeps 1000. Command 10313 removes what lies inside, leaving x 0..5 of the
// first and 25..30 of the second, each 5 x 10 x 10 = 500.
TEST_F(FaceCutTest, CutoffDividesEachSolidInItsOwnPassAndCutoffDelClosesTheOpening)
{
    struct Case {
        uint16_t id;
        double v1, v2;
    };
    for (const Case& c : {Case{10312, 1000, 1000}, Case{10313, 500, 500}}) {
        SCOPED_TRACE(c.id);
        Doc().SetEntityCount(0);
        Doc().SetPointCount(0);
        AddBox(0, 0, 0, 10, 10, 10, 1, 0x020000FF);
        AddBox(20, 0, 0, 30, 10, 10, 2, 0x0200FF00);
        ASSERT_EQ(Run(c.id, {Q(5, -5, -5), Q(25, 15, 15)}), 1);
        EXPECT_NEAR(ClosedVolume(1), c.v1, 1e-6);
        EXPECT_NEAR(ClosedVolume(2), c.v2, 1e-6);
        EXPECT_TRUE(NoTemporaries());
        for (int32_t e = 0; e < Doc().GetEntityCount(); ++e) {
            EXPECT_NE(Doc().GetEntityType(e), 255);
            const int s = Doc().GetEntitySolid(e);
            // This also covers faces the command added: they must carry the number of one of the
            // two boxes. Stopping here keeps a stray number from being compared with the second
            // box's colour.
            ASSERT_TRUE(s == 1 || s == 2);
            EXPECT_EQ(Doc().GetEntityColor(e), s == 1 ? 0x020000FFu : 0x0200FF00u);
        }
        // The plane x = 5 crosses four of the six sides of the first box, so dividing them must
        // raise the count above six.
        if (c.id == 10312) {
            EXPECT_GT(Faces(1).size(), 6u); // divided along the section
        }
        EXPECT_EQ(GetTarvApp().PickInViewPlane, 1);
    }
}

// At x = 4.99 a 10 x 10 face keeps 4.99 * 10 = 49.9. With the all-layers setting at 0 only the
// face on the current layer 1 is cut, and the one on layer 2 keeps its 100.
TEST_F(FaceCutTest, CutoffOfLooseFacesAndTheLayerRule)
{
    struct Case {
        uint16_t id;
        int allLayers;
        double area1, area2; // what stays on layer 1 and on layer 2
        int faces1;
    };
    const Case cases[] = {
        {10312, 1, 100, 100, 2},
        // The section reaches 0.01 beyond its corners: the cut lies at x = 4.99.
        {10313, 1, 49.9, 49.9, 1},
        {10313, 0, 49.9, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id * 10 + c.allLayers);
        Doc().SetEntityCount(0);
        Doc().SetPointCount(0);
        Doc().SetAllLayers(c.allLayers);
        Doc().SetCurrentLayer(1);
        // Far enough apart that the lines of the two stay apart.
        AddFace({{0, 0, 2}, {10, 0, 2}, {10, 10, 2}, {0, 10, 2}}, 0);
        const int32_t other = AddFace({{0, 0, 8}, {10, 0, 8}, {10, 10, 8}, {0, 10, 8}}, 0);
        // Layer 2 gets the same flags as layer 1, so that the all-layers setting alone decides
        // whether its face is cut.
        Doc().SetLayerFlags(2, Doc().GetLayerFlags(1));
        Doc().SetEntityLayer(other, 2);
        ASSERT_EQ(Run(c.id, {Q(5, -5, 0), Q(15, 15, 10)}), 1);
        double a1 = 0, a2 = 0;
        int f1 = 0;
        std::vector<PointRecord> pts;
        for (int32_t e = 0; e < Doc().GetEntityCount(); ++e) {
            int n = 0;
            Doc().GetEntityPointList(e, pts, n);
            // Unlike FaceArea, this sum does not wrap round: it relies on the stored points of a
            // face repeating the first one at the end.
            double a = 0;
            for (int i = 0; i + 1 < n; ++i)
                a += (pts[size_t(i)].x * pts[size_t(i + 1)].y -
                      pts[size_t(i + 1)].x * pts[size_t(i)].y) /
                     2;
            (Doc().GetEntityLayer(e) == 1 ? a1 : a2) += std::fabs(a);
            f1 += Doc().GetEntityLayer(e) == 1 ? 1 : 0;
        }
        EXPECT_NEAR(a1, c.area1, 1e-6);
        EXPECT_NEAR(a2, c.area2, 1e-6);
        EXPECT_EQ(f1, c.faces1);
        EXPECT_TRUE(NoTemporaries());
    }
    // The last case has set this to 0.
    Doc().SetAllLayers(1);
}

// The section takes x from 5 to 10. If the pass over the solids stopped before number 10240, the
// volume would stay 1000.
TEST_F(FaceCutTest, CutoffDelTakesTheLastSolidNumberToo)
{
    AddBox(0, 0, 0, 10, 10, 10, 10240);
    ASSERT_EQ(Run(10313, {Q(5, -5, -5), Q(15, 15, 15)}), 1);
    EXPECT_NEAR(ClosedVolume(10240), 500, 1e-6);
}

TEST_F(FaceCutTest, SurfSurfDrawsTheLineWhereTwoSurfacesMeet)
{
    struct Case {
        const char* name;
        bool sphere;
        double faceZ;
        int lines;
    };
    const Case cases[] = {
        {"parallel faces", false, 5, 0},
        {"a face across a mesh", true, 0.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().SetEntityCount(0);
        Doc().SetPointCount(0);
        const int32_t face = AddFace(
            {{-20, -20, c.faceZ}, {20, -20, c.faceZ}, {20, 20, c.faceZ}, {-20, 20, c.faceZ}}, 0,
            0x02123456);
        // The face goes to a layer of its own, so the checks below can tell that the new line
        // takes layer and colour from the face picked first.
        Doc().SetLayerFlags(3, Doc().GetLayerFlags(1));
        Doc().SetEntityLayer(face, 3);
        if (c.sphere)
            AddMeshSphere(0, 0, 0, 10, 12, 12, 1);
        else
            AddFace({{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}}, 0);
        const int32_t first = Doc().GetEntityCount();
        // The first pick is the middle of the large face's left edge. The second is the lowest
        // point of the sphere, or the middle of the small face's right edge.
        ASSERT_EQ(Run(10309, {Q(-20, 0, c.faceZ), Q(c.sphere ? 0 : 5, 0, c.sphere ? -10 : 0)}), 1);
        EXPECT_EQ(Doc().GetEntityCount() - first, c.lines);
        for (int32_t e = first; e < Doc().GetEntityCount(); ++e) {
            EXPECT_EQ(Doc().GetEntityType(e), 1);
            EXPECT_EQ(Doc().GetEntityColor(e), 0x02123456u);
            EXPECT_EQ(Doc().GetEntityLayer(e), 3);
            EXPECT_EQ(Doc().GetEntitySolid(e), 0);
            // The face meets the sphere in many mesh cells; one line with this many points shows
            // that their segments were joined.
            EXPECT_GT(Doc().GetEntityPointCount(e), 12);
        }
    }
    // The same face picked twice meets nothing.
    const int32_t n = Doc().GetEntityCount();
    // The drawing of the last case is still there, and both picks lie on opposite edges of its
    // face. That returns 1 without a new line, whereas a single pick returns 0.
    EXPECT_EQ(Run(10309, {Q(-20, 0, 0.5), Q(20, 0, 0.5)}), 1);
    EXPECT_EQ(Doc().GetEntityCount(), n);
    EXPECT_EQ(Run(10309, {Q(-20, 0, 0.5)}), 0);
}

TEST_F(FaceCutTest, SurfSurfJoinsManySegmentsInBatches)
{
    // A folded strip mesh of 450 cells crossed along its length by a face.
    ASSERT_EQ(Doc().AddEntityWithPoints(32, nullptr, 3, ""), 1);
    // The rows lie at z = -1, 1 and 3 with y = -1, 1 and -1, so the plane y = 0 crosses the first
    // strip at z = 0 and the second at z = 2. Each strip has 225 cells.
    double z = -1;
    for (double y : {-1.0, 1.0, -1.0}) {
        std::vector<PointRecord> row;
        for (int k = 0; k <= 225; ++k)
            row.push_back(Q(k, y, z));
        z += 2;
        ASSERT_EQ(Doc().AddEntityWithPoints(33, row.data(), int(row.size()), ""), 1);
    }
    AddFace({{-1, 0, -5}, {230, 0, -5}, {230, 0, 5}, {-1, 0, 5}}, 0);
    const int32_t first = Doc().GetEntityCount();
    ASSERT_EQ(Run(10309, {Q(-1, 0, 0), Q(112, 1, 1)}), 1);
    const int lines = Doc().GetEntityCount() - first;
    // Joined without a limit, the two strips would give two lines; three or more show that the
    // segments were taken in batches.
    EXPECT_GE(lines, 3);
    int points = 0;
    for (int32_t e = first; e < Doc().GetEntityCount(); ++e)
        points += Doc().GetEntityPointCount(e) - 1;
    EXPECT_EQ(points, 450); // every segment once, in a few polylines
}
