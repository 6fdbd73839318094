// Mesh spheres at many offsets and boxes and prisms with coincident faces: every result closed.
#include "SolidFixture.h"

namespace {

struct Offset {
    int rings;
    double dx, dy, dz;
};

// Offsets that put rings level with each other, corners shallowly clipped, and odd ones.
const Offset kOffsets[] = {
    {24, 10, 0, 0},        {24, 4, 4, 0},     {24, 5.5, 1.25, -0.75}, {24, 0, 0, 5},
    {24, 3, 0, 0},         {24, 1.3, 8.1, 0.4}, {24, -6.2, 2.9, 3.3},  {24, 0.01, 0.02, 9.7},
    {24, 12.5, 3, 0},      {36, 7, 3, 2},     {36, 0, 0, 5},          {36, 3, 0, 0},
    {36, 0.01, 0.02, 9.7}, {36, 12.5, 3, 0},    {24, 7, 3, 2},     {36, 1.3, 8.1, 0.4},
    {36, -6.2, 2.9, 3.3},  {36, 2.7, -4.1, 1.9},  {24, 1.5, 2.5, -2.3},  {24, 1.4, -1.9, 8.6},
    // A chord of one face ending just past the other's edge, nearer than the list's tolerance.
    {36, -7.88, 0.48, 5.6}, {36, -6.21, 1.28, -7.22}, {24, 6.52, -0.86, 1.65},
    // A line beside an edge where the surface goes on: taken by one face, not both.
    {36, 6.49, 0.05, 6.9},
};

// Cuts passing within tenths of the other sphere's pole, across polar cells a few hundredths
// wide, where a nearness of 0.05 lost stretches of the cut: refused, or a polar cell kept whole
// with its tip folded back (the 24-ring union). In the last three a pole lies a few hundredths
// off the other sphere's face (over a face in the first two, over the ridge between two faces
// in the last), where cells narrower than any nearness lost the cut's tips and left a hole.
// In the seventh, a vertex next to a pole lies 0.008 beside the other sphere's edge and the
// cut's end 0.012 from it: the end was pulled onto the vertex, off the other surface, and the
// cut dipped across the edge into the cell beyond (refused). In the eighth, each pole lies
// 0.011 off a face of the other sphere leaning 21 degrees off the pole's axis, too little
// for the pole to be moved onto it: the cut passed 0.035 beside the pole through cells
// 0.007 wide and lost its crossings (refused).
const Offset kNearAPole[] = {{36, 5.2, 4.32, 3.22},     {24, 4.74, 6.87, -0.19},
                             {24, -1.96, -7.99, -4.58}, {36, 7.41, 2.88, 3.92},
                             {36, -6.63, 3.24, 3.34},   {36, -8, 0, 4},
                             {36, 1.87, -5.52, -2.19},  {30, -3.65, 0.6, 0.74}};

// Cuts crossing an edge of one sphere and an edge of the other within the nearness, beside a
// vertex of the second: joined and then snapped onto the vertex, a line end left the edge it
// was cut at by more than the nearness. In the first (a row edge and a meridian 0.009 apart)
// the cell below the row was kept whole and the result refused; the others were refused, the
// last kept with its volumes off the identities.
const Offset kJoinedBesideAVertex[] = {{36, -7.03, 4.93, -7.33},
                                       {36, -7.05, -2.27, -4.22},
                                       {36, -2.61, -7.57, 7.33},
                                       {36, 7.49, 6.55, -2.58}};

// Spheres whose centres lie tenths apart, their surfaces crossing at a few degrees: cells lie
// thousandths off a parallel cell of the other sphere that they overhang, and were taken for
// lying on it. And cuts through cells a hundredth wide, where a crossing found just past a
// segment's end was taken as a second one beside the end's own.
const Offset kNearlyConcentric[] = {
    {36, 0.2, 0.71, -0.5}, {36, 7.56, -4.5, 5.77}, {36, -0.84, -7.25, 4.44}};

// Cuts passing within a nearness of an edge and a ring of the other sphere at once: a piece
// of a few points nearer each other than the nearness is kept in one result, not in another.
// It goes without the points of the faces beside it leaving their planes, so that the volume
// identities hold to a millionth.
const Offset kPieceFallenToAPoint[] = {{24, -4.22, -5.32, -7.32},
                                       {24, 2.29, 1.27, -4.09},
                                       {36, 4.93, -4.94, 7.91},
                                       {36, -5.52, 3.26, 7.02}};

// Rows of the two spheres a few hundredths apart in height, and cuts ending a hundredth beside
// a corner, in cells whose nearness is 0.01: a face kept a spike running back part of the way
// along its edge (open where that stretch is used four times), or a cut was pulled off its end
// to the corner beside it, where the crossing test found an edge the chain never came to (a
// sliver doubling back, refused; the fourth and fifth pass a hundredth beside a vertex). In the
// third, meridians of the two spheres a hundredth apart, and the line where a cell of one meets
// a cell of the other leaning off the vertical of the cell's frame by ten-thousandths: its
// points sorted out of order, a segment ran past the cell's edge and the next cell's cut was
// lost (refused). In the sixth, rows 0.009 apart in height, the cut running along the other
// sphere's row edge within the nearness: the cells on both sides of that edge gave the same
// stretch, and the copy closed a sliver loop beside the vertex (refused).
const Offset kBesideACorner[] = {{36, 6.44, 1.47, 0.03},     {36, -5.47, -5.09, 0.39},
                                 {36, -6.69, -0.22, -0.31}, {36, 7.94, -0.21, -7.36},
                                 {36, 1.25, 4.33, 3},       {30, -6.45, 2.73, 1.13}};

// Cuts whose last segment crosses an edge at a few degrees and then runs along it just
// outside, within the nearness, to its end, where the face beyond begins its own cut: the face
// took the crossing, 0.02 back, the one beyond the point where the run begins, and the stretch
// between was lost (refused).
const Offset kEndingAlongAnEdge[] = {{36, 0.03, 3.47, 1.06}, {36, 4.08, 0.62, -0.13}};

} // namespace

class BooleanSweepTest : public SolidTest {
public:
    // The result of A op B: its volume (NaN when not closed) and the open pieces.
    double Combine(int op, int& bad)
    {
        CTarvSolid worker(Doc());
        worker.operation = int16_t(op);
        worker.CombineSolids(1, 2, 0);
        EXPECT_EQ(worker.State(), 0);
        EXPECT_TRUE(NoTemporaries());
        EXPECT_EQ(CountSolid(2), 0);
        bad = -1;
        return ClosedVolume(1, &bad);
    }

    // Spheres of radius 10 at the origin and at the offset, added, subtracted and intersected:
    // each result closed, the volume identities held. With whereTheyLie, every vertex of a
    // result lies where the operation keeps surface: a cell's points lie on the sphere or up to
    // 0.08 inside it, and the nearness moves them by at most 0.01.
    void CheckIdentities(const Offset& o, bool whereTheyLie)
    {
        SCOPED_TRACE(std::to_string(o.rings) + " rings, offset " + std::to_string(o.dx) + " " +
                     std::to_string(o.dy) + " " + std::to_string(o.dz));
        Doc().ResetDrawing();
        AddMeshSphere(0, 0, 0, 10, o.rings, o.rings, 1);
        const double va = ClosedVolume(1);
        ASSERT_FALSE(std::isnan(va));
        const int ops[3] = {1, 0, 2};
        double v[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(ops[k]);
            Doc().ResetDrawing();
            AddMeshSphere(0, 0, 0, 10, o.rings, o.rings, 1);
            AddMeshSphere(o.dx, o.dy, o.dz, 10, o.rings, o.rings, 2);
            int bad = -1;
            v[k] = Combine(ops[k], bad);
            EXPECT_EQ(bad, 0);
            int astray = 0;
            for (const auto& f : whereTheyLie ? Faces(1) : std::vector<std::vector<P3>>{})
                for (const P3& p : f) {
                    const bool inA = std::hypot(p.x, p.y, p.z) < 9.9;
                    const bool outA = std::hypot(p.x, p.y, p.z) > 10.01;
                    const double rb = std::hypot(p.x - o.dx, p.y - o.dy, p.z - o.dz);
                    const bool inB = rb < 9.9, outB = rb > 10.01;
                    astray += ops[k] == 1 ? inA && inB : ops[k] == 0 ? outA || inB : outA || outB;
                }
            EXPECT_EQ(astray, 0);
        }
        EXPECT_NEAR(v[0] + v[2], 2 * va, 2 * va * 1e-6);
        EXPECT_NEAR(v[1] + v[2], va, va * 1e-6);
    }
};

TEST_F(BooleanSweepTest, MeshSpheresAtManyOffsetsKeepTheVolumeIdentities)
{
    for (const Offset& o : kOffsets)
        CheckIdentities(o, false);
}

TEST_F(BooleanSweepTest, SpheresCutNearAPoleCloseWithNoFlap)
{
    for (const Offset& o : kNearAPole)
        CheckIdentities(o, true);
}

TEST_F(BooleanSweepTest, CutsJoinedBesideAVertexKeepToTheEdgesTheyCross)
{
    for (const Offset& o : kJoinedBesideAVertex)
        CheckIdentities(o, true);
}

TEST_F(BooleanSweepTest, NearlyConcentricSpheresAndFineCutsClose)
{
    for (const Offset& o : kNearlyConcentric)
        CheckIdentities(o, true);
}

TEST_F(BooleanSweepTest, PiecesFallenToAPointGoWithoutMovingTheFacesBeside)
{
    // The cuts through 24-ring cells lie deeper inside the spheres than where-they-lie allows.
    for (const Offset& o : kPieceFallenToAPoint)
        CheckIdentities(o, o.rings > 24);
}

TEST_F(BooleanSweepTest, SpheresCutBesideACornerCloseUnfolded)
{
    for (const Offset& o : kBesideACorner)
        CheckIdentities(o, true);
}

TEST_F(BooleanSweepTest, CutsEndingAlongAnEdgeMeetItWhereTheirRunBegins)
{
    for (const Offset& o : kEndingAlongAnEdge)
        CheckIdentities(o, true);
}

namespace {

// A box or prism B against the box (0, 0, 0)-(10, 10, 10); a negative volume: not closed by
// nature (solids meeting along an edge), only the count is checked.
struct CoincidentCase {
    const char* name;
    bool cylinder;
    double b[6]; // box corners, or centre x, y, radius, z0, z1, 0
    double add, sub, inter;
};

const double kPrism = 0.5 * 64 * 9 * std::sin(2 * M_PI / 64); // r = 3, per unit height

const CoincidentCase kCoincident[] = {
    {"same box", false, {0, 0, 0, 10, 10, 10}, 1000, 0, 1000},
    {"half a size along x", false, {5, 0, 0, 15, 10, 10}, 1500, 500, 500},
    {"half a size along x and y", false, {5, 5, 0, 15, 15, 10}, 1750, 750, 250},
    {"touching face to face", false, {10, 0, 0, 20, 10, 10}, 2000, 1000, 0},
    {"touching face, shifted", false, {10, 5, 5, 20, 15, 15}, 2000, 1000, 0},
    {"touching along an edge", false, {10, 10, 0, 20, 20, 10}, -1, 1000, 0},
    {"inside, three faces shared", false, {0, 0, 0, 5, 5, 5}, 1000, 875, 125},
    {"prism flush top and bottom", true, {5, 5, 3, 0, 10, 0}, 1000, 1000 - 10 * kPrism,
     10 * kPrism},
    {"prism halved by a face", true, {10, 5, 3, -5, 15, 0}, 1000 + 15 * kPrism,
     1000 - 5 * kPrism, 5 * kPrism},
    {"prism standing on top", true, {5, 5, 3, 10, 15, 0}, 1000 + 5 * kPrism, 1000, 0},
};

} // namespace

TEST_F(BooleanSweepTest, CoincidentFacesAndEdgesOfBoxesAndPrisms)
{
    for (const CoincidentCase& c : kCoincident) {
        const int ops[3] = {1, 0, 2};
        const double want[3] = {c.add, c.sub, c.inter};
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(std::string(c.name) + " op " + std::to_string(ops[k]));
            Doc().ResetDrawing();
            AddBox(0, 0, 0, 10, 10, 10, 1);
            if (c.cylinder)
                AddCylinder(c.b[0], c.b[1], c.b[2], c.b[3], c.b[4], 64, 2);
            else
                AddBox(c.b[0], c.b[1], c.b[2], c.b[3], c.b[4], c.b[5], 2);
            int bad = -1;
            const double v = Combine(ops[k], bad);
            if (want[k] < 0)
                continue;
            if (want[k] == 0) {
                EXPECT_EQ(CountSolid(1), 0);
                continue;
            }
            EXPECT_EQ(bad, 0);
            EXPECT_NEAR(v, want[k], want[k] * 1e-6);
        }
    }
}


// The closure check itself: a missing face and a crack show, a vertex put into an edge joins.
TEST_F(BooleanSweepTest, TheClosureCheckSeesCracksAndJoinsVerticesOnEdges)
{
    const P3 c[8] = {{0, 0, 0},   {10, 0, 0},  {10, 10, 0},  {0, 10, 0},
                     {0, 0, 10},  {10, 0, 10}, {10, 10, 10}, {0, 10, 10}};
    auto sides = [&](int solid) { AddBox(0, 0, 0, 10, 10, 10, solid, 0x02000000, 0, false); };
    int bad = -1;
    sides(1);
    EXPECT_TRUE(std::isnan(ClosedVolume(1, &bad))); // no top
    EXPECT_EQ(bad, 4);
    // The top in two pieces, the cut's ends put into the edges of the sides: closed.
    Doc().ResetDrawing();
    sides(1);
    AddFace({c[4], c[5], {10, 4, 10}, {0, 4, 10}}, 1);
    AddFace({{0, 4, 10}, {10, 4, 10}, c[6], c[7]}, 1);
    EXPECT_NEAR(ClosedVolume(1, &bad), 1000, 1e-9);
    EXPECT_EQ(bad, 0);
    // The cut's end 0.02 beside the edge: a crack, though nearer than the vertices' 0.05.
    Doc().ResetDrawing();
    sides(1);
    AddFace({c[4], c[5], {10.02, 4, 10}, {0, 4, 10}}, 1);
    AddFace({{0, 4, 10}, {10.02, 4, 10}, c[6], c[7]}, 1);
    EXPECT_TRUE(std::isnan(ClosedVolume(1, &bad)));
    EXPECT_GT(bad, 0);
}
