// The DXF readers of polylines, meshes, widths, blocks and inserts, and truncated files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "exchange/DxfTestSupport.h"

namespace {

using G = std::vector<std::pair<int, std::string>>;

// Coordinates pass through std::to_string and so keep six decimals. The bulge is given as text to
// control its exact spelling; null leaves group 42 out altogether.
G Vertex(double x, double y, const char* bulge = nullptr)
{
    G v = {{0, "VERTEX"}, {8, "0"}, {10, std::to_string(x)}, {20, std::to_string(y)}};
    if (bulge)
        v.push_back({42, bulge});
    return v;
}

// The header pairs have to come before the first VERTEX, because a group belongs to the entity
// opened by the last group 0. The same 70 after a VERTEX would be that vertex's flag.
G Polyline(const G& header, const std::vector<G>& vertices)
{
    G out = {{0, "POLYLINE"}};
    out.insert(out.end(), header.begin(), header.end());
    for (const G& v : vertices)
        out.insert(out.end(), v.begin(), v.end());
    out.push_back({0, "SEQEND"});
    return out;
}

TEST_F(DxfImportTest, Polylines)
{
    struct Case {
        const char* name;
        G groups;
        std::vector<uint16_t> types;
        std::vector<int> counts; // points of each entity
    };
    // 450 vertices come out as 200 + 200 + 52 = 452 points: each of the two later runs repeats the
    // last point of the run before, so that the line has no gap.
    std::vector<G> many;
    for (int i = 0; i < 450; ++i)
        many.push_back(Vertex(i, 0));
    // A bulge bends the segment that starts at its vertex. With it on the second of four vertices,
    // the result is a line of 2 points, an arc of type 16 and another line of 2 points. Closing
    // repeats the first point, so 3 vertices give 4 points; with a bulge on the last vertex the
    // closing segment itself is the arc. The slab is four meshes of two rows each, then two
    // entities of type 31. In the mirrored case the bulged segment comes out as type 1, not 16.
    const std::vector<Case> cases = {
        {"bulge in the middle",
         Polyline({{70, "0"}}, {Vertex(0, 0), Vertex(1, 0, "1"), Vertex(2, 0), Vertex(3, 0)}),
         {1, 16, 1},
         {2, 4, 2}},
        {"closed without bulges",
         Polyline({{70, "1"}}, {Vertex(0, 0), Vertex(1, 0), Vertex(1, 1)}),
         {1},
         {4}},
        {"closed with a bulge on the last vertex",
         Polyline({{70, "1"}}, {Vertex(0, 0), Vertex(1, 0), Vertex(1, 1, "0.5")}),
         {1, 16},
         {3, 4}},
        {"tiny bulge is straight",
         Polyline({}, {Vertex(0, 0), Vertex(1, 0, "0.000001"), Vertex(2, 0)}),
         {1},
         {3}},
        {"450 vertices in runs of 200", Polyline({}, many), {1, 1, 1}, {200, 200, 52}},
        {"bulge between coinciding vertices adds nothing",
         Polyline({}, {Vertex(1, 1, "1"), Vertex(1, 1)}),
         {},
         {}},
        {"spline frame vertex dropped",
         Polyline({},
                  {Vertex(0, 0), {{0, "VERTEX"}, {10, "5"}, {20, "5"}, {70, "16"}}, Vertex(1, 0)}),
         {1},
         {2}},
        {"widths make a band",
         Polyline({{40, "2"}, {41, "2"}}, {Vertex(0, 0), Vertex(10, 0)}),
         {31},
         {5}},
        {"widths and thickness make a slab",
         Polyline({{40, "2"}, {41, "2"}, {39, "5"}}, {Vertex(0, 0), Vertex(10, 0)}),
         {32, 33, 33, 32, 33, 33, 32, 33, 33, 32, 33, 33, 31, 31},
         {}},
        {"mirrored extrusion keeps arcs together",
         Polyline({{210, "0"}, {220, "0"}, {230, "-1"}},
                  {Vertex(0, 0), Vertex(1, 0, "1"), Vertex(2, 0)}),
         {1, 1},
         {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.ResetDrawing();
        doc.SetUnitsFactor(1.0);
        EXPECT_EQ(Import(EntitiesDxf(c.groups)), 1);
        EXPECT_EQ(Types(), c.types);
        const std::vector<ImportedEntity> e = Entities();
        // A count of 0 leaves that entity's size unchecked, as does a list that is too short. The
        // second bound prevents reading past the end when fewer entities came than expected, which
        // the comparison of types has already reported.
        for (size_t i = 0; i < c.counts.size() && i < e.size(); ++i)
            if (c.counts[i] > 0) {
                EXPECT_EQ(int(e[i].points.size()), c.counts[i]) << i;
            }
        for (const ImportedEntity& x : e)
            EXPECT_EQ(x.state & 0x18, 0);
    }
    // The band of widths 2 and 2 from (0, 0) to (10, 0) lies between y = -1 and y = 1.
    doc.ResetDrawing();
    doc.SetUnitsFactor(1.0);
    Import(EntitiesDxf(Polyline({{40, "2"}, {41, "2"}}, {Vertex(0, 0), Vertex(10, 0)})));
    ASSERT_EQ(Entities().size(), 1u);
    // Points 0 and 2 are opposite corners of the closed outline, so their y differ by the full
    // width of 2 and each lies 1 from the centre line. The absolute values leave open which side
    // comes first.
    const std::vector<PointRecord> band = Entities()[0].points;
    EXPECT_NEAR(std::fabs(band[0].y - band[2].y), 2.0, 1e-9);
    EXPECT_NEAR(std::fabs(band[0].y), 1.0, 1e-9);
    // A right angle with widths 1: the middle points are the mitre points.
    doc.ResetDrawing();
    doc.SetUnitsFactor(1.0);
    Import(EntitiesDxf(
        Polyline({{40, "1"}, {41, "1"}}, {Vertex(0, 0), Vertex(10, 0), Vertex(10, 10)})));
    // Two joined segments give one mesh header and two rows, one along each edge of the band. This
    // has to be an ASSERT, since the lines below index entities 1 and 2.
    ASSERT_EQ(Types(), (std::vector<uint16_t>{32, 33, 33}));
    // Half the width is 0.5, so the edges meet at (10.5, -0.5) outside the corner and at (9.5,
    // 0.5) inside it. Square ends without a mitre would miss these points.
    const PointRecord a = Entities()[1].points[1];
    const PointRecord b = Entities()[2].points[1];
    EXPECT_NEAR(std::fabs(a.x - 10.0), 0.5, 1e-9);
    EXPECT_NEAR(std::fabs(a.y), 0.5, 1e-9);
    EXPECT_NEAR(std::fabs(b.x - 10.0), 0.5, 1e-9);
}

// Bit 16 of group 70 makes the polyline a mesh of M by N vertices from 71 and 72, bit 1 closes it
// in M, and bit 64 makes it a polyface. Sizes that cannot be used drop the mesh, but the import
// still returns 1.
TEST_F(DxfImportTest, Meshes)
{
    struct Case {
        const char* name;
        G groups;
        std::vector<uint16_t> types;
        // Rows that the type 32 header must count; 0 skips the check for cases without a header.
        int headerMembers;
    };
    // The vertices run row by row with N = 4, x being the column and y the row: vertex 6 lies at
    // (6 % 4, 6 / 4) = (2, 1).
    std::vector<G> grid;
    for (int i = 0; i < 12; ++i)
        grid.push_back({{0, "VERTEX"},
                        {10, std::to_string(i % 4)},
                        {20, std::to_string(i / 4)},
                        {30, "0"},
                        {70, "64"}});
    // Flag 192 = 128 + 64 marks a vertex that gives a position. The face records below carry 128
    // alone and hold indices instead of coordinates.
    std::vector<G> face;
    for (int i = 0; i < 4; ++i)
        face.push_back({{0, "VERTEX"}, {10, std::to_string(i)}, {20, "0"}, {70, "192"}});
    // Indices count from 1. A fourth index of 0 leaves a triangle, and a negative index still
    // names the vertex of its absolute value, the sign only hiding the edge.
    auto faceRecord = [](const char* a, const char* b, const char* c, const char* d) {
        return G{{0, "VERTEX"}, {70, "128"}, {71, a}, {72, b}, {73, c}, {74, d}};
    };
    std::vector<G> faces = face;
    faces.push_back(faceRecord("1", "2", "3", "0"));
    faces.push_back(faceRecord("-1", "2", "3", "4"));
    // This record and the next give no face: one starts with index 0, the other names vertex 9
    // where only four exist. Hence two entities from four records.
    faces.push_back(faceRecord("0", "2", "3", "4"));
    faces.push_back(faceRecord("1", "2", "9", "0"));
    // Closing in M adds the first row again, so 3 rows become 4. Where M claims 5 rows, the 12
    // vertices fill only 12 / 4 = 3, and the header must count those 3 and not the 5.
    const std::vector<Case> cases = {
        {"3 x 4 closed in M",
         Polyline({{70, "17"}, {71, "3"}, {72, "4"}}, grid),
         {32, 33, 33, 33, 33},
         4},
        {"M of 0 is skipped", Polyline({{70, "16"}, {71, "0"}, {72, "4"}}, grid), {}, 0},
        {"rows over 255 points are skipped",
         Polyline({{70, "16"}, {71, "1"}, {72, "300"}}, grid),
         {},
         0},
        {"fewer vertices than M x N",
         Polyline({{70, "16"}, {71, "5"}, {72, "4"}}, grid),
         {32, 33, 33, 33},
         3},
        {"polyface faces", Polyline({{70, "64"}, {71, "4"}, {72, "4"}}, faces), {31, 31}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.ResetDrawing();
        doc.SetUnitsFactor(1.0);
        messages.Clear();
        EXPECT_EQ(Import(EntitiesDxf(c.groups)), 1);
        EXPECT_EQ(Types(), c.types);
        if (c.headerMembers > 0) {
            ASSERT_FALSE(Entities().empty());
            EXPECT_EQ(Entities()[0].members, c.headerMembers);
        }
    }
    doc.ResetDrawing();
    doc.SetUnitsFactor(1.0);
    // Here the header leaves out the counts in 71 and 72, and the same two faces must come out:
    // positions and faces are told apart by the vertex flags alone.
    Import(EntitiesDxf(Polyline({{70, "64"}}, faces)));
    ASSERT_EQ(Entities().size(), 2u);
    EXPECT_EQ(Entities()[0].points.size(), 4u); // a triangle, closed
    EXPECT_EQ(Entities()[1].points.size(), 5u); // the quadrilateral
}

// The content goes in unchanged between BLOCK and ENDBLK, so it must bring its own group 0 pairs.
G Block(const char* name, const G& content, const char* baseX = "0")
{
    G out = {{0, "BLOCK"}, {8, "0"}, {2, name}, {10, baseX}, {20, "0"}, {30, "0"}};
    out.insert(out.end(), content.begin(), content.end());
    out.push_back({0, "ENDBLK"});
    return out;
}

// With entitiesFirst the inserts stand before the blocks they name, so a reader that looks up a
// name the moment it meets the INSERT would find nothing.
std::string BlocksAndEntities(const std::vector<G>& blocks, const G& entities,
                              bool entitiesFirst = false)
{
    G b = {{0, "SECTION"}, {2, "BLOCKS"}};
    for (const G& x : blocks)
        b.insert(b.end(), x.begin(), x.end());
    b.push_back({0, "ENDSEC"});
    G e = {{0, "SECTION"}, {2, "ENTITIES"}};
    e.insert(e.end(), entities.begin(), entities.end());
    e.push_back({0, "ENDSEC"});
    G all = entitiesFirst ? e : b;
    const G& second = entitiesFirst ? b : e;
    all.insert(all.end(), second.begin(), second.end());
    all.push_back({0, "EOF"});
    return Dxf(all);
}

// A line from (0, 0) to (1, 0), short enough that its points show the insert's shift directly.
// Colour 62 = 0 means by block.
const G kLineContent = {{0, "LINE"}, {8, "0"},  {62, "0"}, {10, "0"},
                        {20, "0"},   {11, "1"}, {21, "0"}};
// A quarter circle of radius 1 about the origin, from (1, 0) to (0, 1), so that a mirroring swaps
// the sense in which its ends follow each other.
const G kArcContent = {{0, "ARC"}, {8, "0"},  {10, "0"}, {20, "0"},
                       {40, "1"},  {50, "0"}, {51, "90"}};

// The extra groups come after the fixed ones, so a group given again, as 10 is by the
// self-inserting block, stands twice in the file.
G Insert(const char* name, const G& extra = {})
{
    G out = {{0, "INSERT"}, {8, "IN"}, {62, "1"}, {2, name}, {10, "100"}, {20, "0"}};
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

TEST_F(DxfImportTest, BlocksAndInserts)
{
    struct Case {
        const char* name;
        std::string file;
        std::vector<uint16_t> types;
    };
    // An insert of an unknown name adds nothing and does not fail the import. The array has 3
    // columns and 2 rows and so gives 6 copies. Scaling x alone by 2 turns the circle into an
    // ellipse, hence type 7. The self-inserting block adds one line for each level of nesting, so
    // 30 lines mean that the recursion ends after 30 levels.
    const std::vector<Case> cases = {
        {"unknown block", BlocksAndEntities({Block("B", kLineContent)}, Insert("X")), {}},
        {"array of 3 x 2",
         BlocksAndEntities({Block("B", kLineContent)},
                           Insert("B", {{70, "3"}, {71, "2"}, {44, "10"}, {45, "5"}})),
         {1, 1, 1, 1, 1, 1}},
        {"stretched arc becomes elliptical",
         BlocksAndEntities({Block("B", kArcContent)}, Insert("B", {{41, "2"}})),
         {7}},
        {"entities before blocks",
         BlocksAndEntities({Block("B", kLineContent)}, Insert("B"), true),
         {1}},
        {"no BLOCKS section", EntitiesDxf(Insert("B")), {}},
        {"self-inserting block stops",
         BlocksAndEntities({Block("S",
                                  [] {
                                      G g = kLineContent;
                                      const G i = Insert("S", {{10, "1"}});
                                      g.insert(g.end(), i.begin(), i.end());
                                      return g;
                                  }())},
                           Insert("S")),
         std::vector<uint16_t>(30, 1)},
        {"long block names stay whole",
         BlocksAndEntities({Block("A-very-long-block-name-of-forty-characters", kLineContent)},
                           Insert("A-very-long-block-name-of-forty-characters")),
         {1}},
        {"block names in lower case differ",
         BlocksAndEntities({Block("B", kLineContent)}, Insert("b")),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.ResetDrawing();
        doc.SetUnitsFactor(1.0);
        EXPECT_EQ(Import(c.file), 1);
        EXPECT_EQ(Types(), c.types);
        for (const ImportedEntity& e : Entities())
            EXPECT_EQ(e.state & 0x18, 0);
    }
    // Layer 0 and colour 0 inside a block take the insert's.
    doc.ResetDrawing();
    doc.SetUnitsFactor(1.0);
    Import(BlocksAndEntities({Block("B", kLineContent)}, Insert("B")));
    ASSERT_EQ(Entities().size(), 1u);
    // Colour 1 of the insert is red, which stands in the lowest byte.
    EXPECT_EQ(Entities()[0].color, 0x020000FFu);
    EXPECT_STREQ(doc.GetLayerName(Entities()[0].layer), "IN");
    // The insertion point (100, 0) is added to both ends of the block's line: 0 becomes 100 and 1
    // becomes 101.
    ExpectPoint(Entities()[0].points[0], 100, 0, 0);
    ExpectPoint(Entities()[0].points[1], 101, 0, 0);

    // 600 blocks: the table grows beyond 512.
    doc.ResetDrawing();
    doc.SetUnitsFactor(1.0);
    std::vector<G> blocks;
    for (int i = 0; i < 600; ++i)
        blocks.push_back(Block(("B" + std::to_string(i)).c_str(), kLineContent));
    // Inserting the last block shows that entries beyond the first 512 can also be found, not just
    // stored.
    EXPECT_EQ(Import(BlocksAndEntities(blocks, Insert("B599"))), 1);
    EXPECT_EQ(Types(), std::vector<uint16_t>{1});
}

// Both rotations mirror the arc, but a test for mirroring by the product of the diagonal would
// notice only the unturned one. The determinant is -1 in both.
TEST_F(DxfImportTest, MirroredInsertTurnedKeepsArcDirection)
{
    // Scale (-1, 1, 1) turned by 90 degrees: the diagonal product is 0, the determinant -1.
    for (const char* rotation : {"0", "90"}) {
        SCOPED_TRACE(rotation);
        doc.ResetDrawing();
        doc.SetUnitsFactor(1.0);
        Import(BlocksAndEntities({Block("B", kArcContent)},
                                 Insert("B", {{41, "-1"}, {50, rotation}})));
        ASSERT_EQ(Entities().size(), 1u);
        const std::vector<PointRecord> p = Entities()[0].points;
        // The arc runs counter-clockwise from point 1 to point 2 seen from +z.
        const double cross =
            (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
        // Point 0 is the centre. Unturned, the mirrored ends are (-1, 0) and (0, 1), whose cross
        // product in that order is -1 * 1 - 0 * 0 = -1. The importer therefore has to exchange
        // them to reach +1.
        EXPECT_GT(cross, 0.0);
    }
}

// Cuts the file after every byte, from the empty text to the whole, so that the input ends once
// inside each code, value and entity. The result of Import is left open, because only the entities
// left behind matter here.
TEST_F(DxfImportTest, EveryTruncationLeavesNoTemporaryEntities)
{
    // The block holds a wide polyline with a bulge, and a circle, a text and a 3DFACE follow the
    // insert, so that cuts fall into the reading of several kinds of entity.
    const std::string golden = BlocksAndEntities(
        {Block("B",
               [] {
                   G g = kLineContent;
                   const G p = Polyline({{40, "1"}, {41, "1"}},
                                        {Vertex(0, 0), Vertex(5, 0, "0.5"), Vertex(5, 5)});
                   g.insert(g.end(), p.begin(), p.end());
                   return g;
               }())},
        [] {
            G g = Insert("B");
            const G c = {{0, "CIRCLE"}, {10, "1"},   {20, "1"}, {40, "2"},
                         {0, "TEXT"},   {1, "T%%d"}, {40, "1"}, {0, "3DFACE"},
                         {10, "0"},     {11, "1"},   {12, "1"}, {22, "1"}};
            g.insert(g.end(), c.begin(), c.end());
            return g;
        }());
    for (size_t cut = 0; cut <= golden.size(); ++cut) {
        doc.ResetDrawing();
        doc.SetUnitsFactor(1.0);
        messages.Clear();
        Import(golden.substr(0, cut));
        for (const ImportedEntity& e : Entities())
            ASSERT_EQ(e.state & 0x18, 0) << cut;
    }
}

// A polygon mesh cut short by a damaged VERTEX goes with the rows it had: the line drawn
// before and the file's whole LINE stay, and a line drawn next is no row of anything.
TEST_F(DxfImportTest, DamagedVertexTakesTheUnfinishedMeshBack)
{
    // This line belongs to the drawing before the import starts, so taking back too much would
    // show as its loss.
    const PointRecord drawn[2] = {{7, 7, 0, 1}, {8, 8, 0, 1}};
    ASSERT_TRUE(doc.AddEntityWithPoints(1, drawn, 2, ""));
    std::ifstream file(std::string(TARV_TEST_DATA) + "/dxf/fail/mesh-damaged-vertex.dxf",
                       std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(Import(text), 0);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("Zeile 44"), std::string::npos) << messages.Texts()[0];
    const std::vector<ImportedEntity> kept = Entities();
    // Entity 0 is the line drawn above, entity 1 the file's LINE ending at (5, 5). No type 32 or
    // 33 may be left of the mesh.
    ASSERT_EQ(Types(), (std::vector<uint16_t>{1, 1}));
    ASSERT_EQ(kept[1].points.size(), 2u);
    ExpectPoint(kept[1].points[1], 5, 5, 0);
    // Taken after the import, so the growth checked below comes only from the new line, which must
    // bring points of its own.
    const int32_t points = doc.GetPointCount();
    ASSERT_TRUE(doc.AddEntityWithPoints(1, drawn, 2, ""));
    EXPECT_EQ(Types(), (std::vector<uint16_t>{1, 1, 1}));
    EXPECT_GT(doc.GetPointCount(), points);
}

} // namespace
