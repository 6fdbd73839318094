// The IGES reader: records, directory fields, tokenizer, conversions, matrices, subfigures and
// bad input, each file also laid out with users before the entries they reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exchange/DxfTestSupport.h"
#include "exchange/IgesImport.h"
#include "exchange/IgesTestSupport.h"

namespace {

// Builds small IGES files from entry lists, imports them from memory and checks the entities and
// messages that result. The tokenizer tests call the parsing functions directly; the others go
// through ImportIges, which clears drawing and messages first, or make a worker themselves where
// existing entities must stay. BothOrders imports a list forward and reversed and compares the
// results through Keys, because references may point ahead in the file. In the lists @n refers to
// entry n, counted from 0. TextOf cuts a text at its first 0x14 and returns it whole if there is
// none.
std::string TextOf(const ImportedEntity& e)
{
    return e.text.substr(0, e.text.find('\x14'));
}

class IgesImportTest : public DxfImportTest {
protected:
    int ImportIges(const std::string& text)
    {
        doc.ResetDrawing();
        doc.SetUnitsFactor(1.0);
        messages.Clear();
        CTvImport worker(&doc);
        return worker.ImportIgesBytes(text);
    }
    // Imports the list in file order and reversed: the check runs on the first, and the
    // second must give the same entities (in its own directory order).
    template <class Check>
    void BothOrders(const std::vector<IgesTestEntry>& list, Check check)
    {
        ASSERT_EQ(ImportIges(IgesText(list)), 1);
        // The second import clears the drawing, so the first result is kept here. An ASSERT that
        // fails inside check leaves only check; the reversed import still runs.
        const std::vector<ImportedEntity> forward = Entities();
        check(forward);
        ASSERT_EQ(ImportIges(IgesReversed(list)), 1);
        EXPECT_EQ(Keys(Entities()), Keys(forward));
    }
    // Makes one string of each entity's type, member count, layer, text and points. Sorting makes
    // the order of entities irrelevant, while the order of points inside an entity still counts.
    static std::vector<std::string> Keys(const std::vector<ImportedEntity>& list)
    {
        std::vector<std::string> keys;
        for (const ImportedEntity& e : list) {
            std::string k = std::to_string(e.type) + "/" + std::to_string(e.members) + "/" +
                            std::to_string(e.layer) + "/" + TextOf(e);
            char buf[80];
            for (const PointRecord& p : e.points) {
                // Nine significant digits hide rounding differences between the two runs. A number
                // takes at most 16 characters, as in -1.23456789e-300, so three with separators
                // need 51 of the 80.
                std::snprintf(buf, sizeof buf, " %.9g,%.9g,%.9g", p.x, p.y, p.z);
                k += buf;
            }
            keys.push_back(k);
        }
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    std::string Message() const
    {
        std::string all;
        for (const std::string& t : messages.Texts())
            all += t;
        return all;
    }
};

TEST(IgesTokenizer, ParametersAndStrings)
{
    // A string leaves 0 at its place among the numbers and goes to the string list: 212,5HHELLO,3.
    // gives 212, 0, 3. An empty parameter is 0 too, and D works as an exponent sign, 1.5D2 being
    // 150.
    struct Case {
        const char* text;
        std::vector<double> params;
        std::vector<std::string> strings;
        bool ok;
    } cases[] = {
        {"110,0.,0.,0.,10.,0.,0.;", {110, 0, 0, 0, 10, 0, 0}, {}, true},
        {"1.5,,2.0;", {1.5, 0, 2.0}, {}, true},
        {"212,5HHELLO,3.;", {212, 0, 3}, {"HELLO"}, true},
        {"1,1.5D2,-2.E-1,+3;", {1, 150, -0.2, 3}, {}, true},
        {"1,2   ;", {1, 2}, {}, true},
        {"1,x;", {}, {}, false},
        {"1,9HABC;", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<double> p;
        std::vector<std::string> s;
        EXPECT_EQ(ParseIgesParameters(c.text, p, s), c.ok);
        if (c.ok) {
            EXPECT_EQ(p, c.params);
            EXPECT_EQ(s, c.strings);
        }
    }
    // Past 7999 parameters the entry is refused.
    std::string big = "128";
    for (int i = 0; i < 8000; ++i)
        big += ",1";
    std::vector<double> p;
    std::vector<std::string> s;
    EXPECT_FALSE(ParseIgesParameters(big + ";", p, s));
}

TEST(IgesTokenizer, TypeMap)
{
    // Each row is IGES type, form and expected drawing type, with 0 for no mapping. For type 106
    // the form decides: 12 gives 1, 63 gives 31 and 2 gives 0.
    const int cases[][3] = {{100, 0, 16}, {102, 0, 1}, {104, 0, 5},  {106, 12, 1},
                            {106, 63, 31}, {106, 2, 0}, {112, 0, 4},  {120, 0, 32},
                            {124, 0, 104}, {126, 0, 0}, {212, 0, 3},  {408, 0, 103},
                            {202, 0, 0},  {128, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MapIgesEntityType(c[0], c[1]), c[2]) << c[0] << " form " << c[1];
}

TEST(IgesTokenizer, DirectoryFields)
{
    // Two lines of ten 8-column fields give f[0] to f[19]. The letter D opening the last field has
    // to be skipped to read the sequence number. f[4] is the level, f[12] the colour and f[14] the
    // form.
    const std::string a = "     110       1       0       0     200       0       0       0"
                          "00000000D      1";
    const std::string b = "     110       0       2       1      12                        "
                          "        D      2";
    int f[20];
    ParseIgesDirectoryEntry(a, b, f);
    EXPECT_EQ(f[0], 110);
    EXPECT_EQ(f[4], 200);
    EXPECT_EQ(f[9], 1);
    EXPECT_EQ(f[12], 2);
    EXPECT_EQ(f[14], 12);
    EXPECT_EQ(f[19], 2);
    EXPECT_EQ(f[16], 0); // blank
}

TEST_F(IgesImportTest, LevelsColoursAndLineEnds)
{
    // After the parameters come form, level and colour. IGES colour 2 is red and 4 is blue; the
    // stored value has red in its lowest byte, so 4 becomes FF0000 below the top byte 02.
    std::vector<IgesTestEntry> list = {
        {110, "0.,0.,0.,10.,0.,0."},
        {110, "1.,2.,3.,4.,5.,6.", 0, 200, 2},
        {110, "1.,2.,3.,4.,5.,6.", 0, 7, 4},
    };
    for (const char* eol : {"\n", "\r\n"}) {
        ASSERT_EQ(ImportIges(IgesText(list, {}, eol)), 1);
        const auto e = Entities();
        ASSERT_EQ(e.size(), 3u);
        ExpectPoint(e[0].points[0], 0, 0, 0);
        ExpectPoint(e[0].points[1], 10, 0, 0);
        // The level is the layer, as the export writes it.
        EXPECT_EQ(e[0].layer, 0);
        EXPECT_EQ(e[1].layer, 200);
        EXPECT_EQ(e[1].color, 0x020000FFu);
        EXPECT_EQ(e[2].layer, 7);
        EXPECT_EQ(e[2].color, 0x02FF0000u);
        EXPECT_TRUE(messages.Texts().empty());
    }
}

TEST_F(IgesImportTest, NumberSplitAcrossLines)
{
    // 61 characters of padding put the number across the 64-column boundary.
    std::string pad;
    for (int i = 0; i < 29; ++i)
        pad += "0,";
    IgesTestEntry e{106, "2,3," + pad.substr(0, 0) + "1.,2.,3.,4.,5.,6.,7.,8.,9."};
    e.form = 12;
    e.params = "2,3,11111.25,2.,3.,4.,5.,6.,7.,8.,12345678901.5";
    std::string line = IgesText({e});
    ASSERT_EQ(ImportIges(line), 1);
    auto ents = Entities();
    ASSERT_EQ(ents.size(), 1u);
    ASSERT_EQ(ents[0].points.size(), 3u);
    EXPECT_DOUBLE_EQ(ents[0].points[2].z, 12345678901.5);
    // Force a split: a long first number of 70 digits' worth.
    e.params = "2,1,0.00000000000000000000000000000000000000000000000000000000000015,2.,3.";
    ASSERT_EQ(ImportIges(IgesText({e})), 1);
    ents = Entities();
    ASSERT_EQ(ents.size(), 1u);
    // The tolerance must be far below the value: at 1e-6 a result of 0 would pass.
    EXPECT_NEAR(ents[0].points[0].x, 1.5e-61, 1e-70);
}

TEST_F(IgesImportTest, Conversions)
{
    // Arc, copious data, conic, point, spline.
    std::vector<IgesTestEntry> list = {
        {100, "5.,0.,0.,10.,0.,0.,10."},
        {106, "2,3,0.,0.,0.,1.,0.,0.,1.,1.,0.", 12},
        {116, "1.,2.,3.,0"},
        {112, "3,1,3,1,0.,1.,1.,2.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0."},
        {126, "1,1,1,1,0,0,0"},
    };
    ASSERT_EQ(ImportIges(IgesText(list)), 1);
    const auto e = Entities();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].type, 16);
    // The arc's parameters are height 5, centre (0,0), start (10,0) and end (0,10). It is stored
    // centre first, then start and end, with (10,10) as a fourth point.
    ASSERT_EQ(e[0].points.size(), 4u);
    ExpectPoint(e[0].points[0], 0, 0, 5);
    ExpectPoint(e[0].points[1], 10, 0, 5);
    ExpectPoint(e[0].points[2], 0, 10, 5);
    ExpectPoint(e[0].points[3], 10, 10, 5);
    EXPECT_EQ(e[1].type, 1);
    EXPECT_EQ(e[1].points.size(), 3u);
    EXPECT_EQ(e[2].points.size(), 1u);
    EXPECT_EQ(e[3].type, 4);
    ASSERT_EQ(e[3].points.size(), 2u);
    ExpectPoint(e[3].points[1], 3, 0, 0); // 1 + 2u at u = 1
    EXPECT_NE(Message().find("126"), std::string::npos);
}

TEST_F(IgesImportTest, CompositeBothOrders)
{
    // The second line backwards, its start 1e-15 off the first's end.
    const std::vector<IgesTestEntry> list = {
        {110, "0.,0.,0.,10.,0.,0."},
        {110, "10.,10.,0.,10.000000000000001,0.,0."},
        {102, "2,@0,@1"},
    };
    // The joined lines become one polyline and are no longer entities of their own. The backward
    // line is turned to run from (10,0) to (10,10), and the joint is stored once, so 2 + 2 points
    // give 3.
    BothOrders(list, [](const std::vector<ImportedEntity>& e) {
        ASSERT_EQ(e.size(), 1u);
        ASSERT_EQ(e[0].points.size(), 3u);
        ExpectPoint(e[0].points[0], 0, 0, 0);
        ExpectPoint(e[0].points[2], 10, 10, 0);
    });
}

TEST_F(IgesImportTest, NotesLeadersAndRevolution)
{
    const std::vector<IgesTestEntry> list = {
        {212, "2,5,10.,2.,1,0.,0.,0,0,1.,2.,0.,5HHELLO,3,6.,2.,1,0.,0.,0,0,0.,0.,0.,3HABC"},
        {214, "2,1.,0.5,0.,0.,0.,10.,0.,10.,10.", 1},
        {110, "0.,0.,0.,0.,0.,1."},
        {110, "5.,0.,0.,5.,0.,1."},
        {120, "@2,@3,0.,6.283185307179586"},
    };
    BothOrders(list, [](const std::vector<ImportedEntity>& e) {
        // Two texts, leader, arrowhead, mesh head and its two rows make seven; the lines used as
        // axis and profile do not appear.
        ASSERT_EQ(e.size(), 7u);
        EXPECT_EQ(e[0].type, 3);
        EXPECT_EQ(TextOf(e[0]), "HELLO");
        EXPECT_EQ(TextOf(e[1]), "ABC");
        ExpectPoint(e[0].points[0], 1, 2, 0);
        ExpectPoint(e[0].points[1], 11, 2, 0);
        EXPECT_EQ(e[2].points.size(), 3u);
        EXPECT_EQ(e[3].points.size(), 3u); // open arrowhead
        ExpectPoint(e[3].points[1], 0, 0, 0);
        // The arrowhead is 1 long and 0.5 wide, so its corner lies 1 back from the tip and 0.25 to
        // the side.
        ExpectPoint(e[3].points[0], 1, -0.25, 0);
        EXPECT_EQ(e[4].type, 32);
        EXPECT_EQ(e[4].members, 2);
        // A full turn in 24 steps has 25 points. Step 6 is 90 degrees, which takes (5,0) to (0,5).
        ASSERT_EQ(e[5].points.size(), 25u);
        EXPECT_EQ(e[6].points.size(), 25u);
        ExpectPoint(e[5].points[6], 0, 5, 0);
    });
}

TEST_F(IgesImportTest, MatricesBothOrders)
{
    // The last number of a line or arc entry names its matrix by list index. A matrix is given row
    // by row, each row ending in its shift, so the first one moves by 10 in x.
    const std::vector<IgesTestEntry> list = {
        {124, "1.,0.,0.,10.,0.,1.,0.,0.,0.,0.,1.,0."},
        {110, "0.,0.,0.,1.,0.,0.", 0, 0, 0, 0},
        // Half a turn about x: the quarter arc runs clockwise about +z.
        {124, "1.,0.,0.,0.,0.,-1.,0.,0.,0.,0.,-1.,0."},
        {100, "0.,0.,0.,1.,0.,0.,1.", 0, 0, 0, 2},
        // A mirror in z leaves an arc of the x-y plane as it runs.
        {124, "1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,-1.,0."},
        {100, "0.,0.,0.,1.,0.,0.,1.", 0, 0, 0, 4},
    };
    BothOrders(list, [](const std::vector<ImportedEntity>& e) {
        ASSERT_EQ(e.size(), 3u);
        ExpectPoint(e[0].points[0], 10, 0, 0);
        ExpectPoint(e[0].points[1], 11, 0, 0);
        // The half turn takes the end (0,1) to (0,-1) and reverses the sense. Arcs are stored
        // counterclockwise, so that end becomes the start. The mirror also turns the z axis round
        // but leaves x and y alone, so the z row by itself cannot decide the exchange.
        ExpectPoint(e[1].points[1], 0, -1, 0); // start and end exchanged
        ExpectPoint(e[1].points[2], 1, 0, 0);
        ExpectPoint(e[2].points[1], 1, 0, 0);
        ExpectPoint(e[2].points[2], 0, 1, 0);
    });
}

TEST_F(IgesImportTest, SubfiguresBothOrders)
{
    const std::vector<IgesTestEntry> list = {
        {110, "0.,0.,0.,1.,0.,0."},
        {110, "0.,0.,0.,0.,1.,0."},
        {308, "0,4HPART,2,@0,@1"},
        {408, "@2,0.,0.,0.,1."},
        {408, "@2,100.,0.,0.,2."},
    };
    BothOrders(list, [](const std::vector<ImportedEntity>& e) {
        // Two placements of two lines; the definition's members are not drawn a further time.
        // Scale applies before the shift: the end at x = 1 goes to 2 and then to 102.
        ASSERT_EQ(e.size(), 4u);
        ExpectPoint(e[0].points[1], 1, 0, 0);
        ExpectPoint(e[2].points[0], 100, 0, 0);
        ExpectPoint(e[2].points[1], 102, 0, 0);
        ExpectPoint(e[3].points[1], 100, 2, 0);
    });
}

TEST_F(IgesImportTest, NestedAndArrayInstances)
{
    const std::vector<IgesTestEntry> list = {
        {110, "0.,0.,0.,1.,0.,0."},
        {308, "0,1HA,1,@0"},
        {408, "@1,5.,0.,0.,1."},
        {308, "0,1HB,1,@2"},
        {408, "@3,0.,0.,0.,1."},
        {408, "@3,0.,10.,0.,1."},
        {412, "@1,1.,0.,0.,0.,3,2,10.,20.,0."},
    };
    BothOrders(list, [](const std::vector<ImportedEntity>& e) {
        // The instance at index 2 is a member of definition B and is drawn only through it, giving
        // starts (5,0) and (5,10). The array has 3 columns 10 apart and 2 rows 20 apart.
        ASSERT_EQ(e.size(), 8u); // two nested placements, six of the array
        std::vector<std::pair<double, double>> starts;
        for (const ImportedEntity& x : e)
            starts.push_back({x.points[0].x, x.points[0].y});
        std::sort(starts.begin(), starts.end());
        const std::vector<std::pair<double, double>> want = {
            {0, 0}, {0, 20}, {5, 0}, {5, 10}, {10, 0}, {10, 20}, {20, 0}, {20, 20}};
        EXPECT_EQ(starts, want);
    });
}

TEST_F(IgesImportTest, LongPointListsGoOn)
{
    std::string p = "2,1000";
    for (int i = 0; i < 1000; ++i)
        p += "," + std::to_string(i) + ".,0.,0.";
    ASSERT_EQ(ImportIges(IgesText({{106, p, 12}})), 1);
    const auto e = Entities();
    // An entity holds up to 200 points and the next repeats the last one, so each further piece
    // brings at most 199 new: 200 + 4 * 199 = 996, and a sixth with 5 points takes the rest.
    ASSERT_EQ(e.size(), 6u); // 200 + 5 * 199 + 1 joints
    size_t total = 0;
    for (size_t i = 0; i < e.size(); ++i) {
        EXPECT_LE(e[i].points.size(), 200u);
        total += e[i].points.size();
        if (i > 0) {
            EXPECT_EQ(e[i].points[0].x, e[i - 1].points.back().x);
        }
    }
    EXPECT_EQ(total, 1000u + e.size() - 1);
}

TEST_F(IgesImportTest, BadInputIsSkippedAndCounted)
{
    const IgesTestEntry good{110, "0.,0.,0.,1.,0.,0."};
    std::string bigSurface = "1";
    for (int i = 0; i < 9000; ++i)
        bigSurface += ",0.";
    // The message is a piece the report must contain; an empty one demands no report at all. The
    // German Verweise means references, selbst means itself.
    struct Case {
        const char* name;
        std::vector<IgesTestEntry> list;
        size_t entities;
        const char* message;
    } cases[] = {
        {"pointer 0", {good, {102, "1,0"}}, 1, "Verweise"},
        {"even pointer", {good, {102, "1,2"}}, 1, "Verweise"},
        {"pointer past D", {good, {102, "1,99"}}, 1, "Verweise"},
        {"count past entry", {good, {102, "5,@0"}}, 1, "Verweise"},
        {"106 count past entry", {good, {106, "2,50,0.,0.,0.", 12}}, 1, "Verweise"},
        {"Hollerith past entry", {good, {212, "1,5,1.,1.,1,0.,0.,0,0,0.,0.,0.,90HAB"}}, 1, "212"},
        {"9000-parameter 128", {good, {128, bigSurface}, good}, 2, "128"},
        {"142 144 186", {{142, "0"}, good, {144, "0"}, {186, "0"}}, 1, "186"},
        {"parameter curve", {{110, "0.,0.,0.,1.,0.,0.", 0, 0, 0, -1, 5}, good}, 1, ""},
        {"self-containing", {good, {308, "0,1HA,2,@0,@2"}, {408, "@1,0.,0.,0.,1."}}, 0, "selbst"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Skipped entries do not fail the import: the result is 1 even where nothing is left. In
        // the last case definition and instance contain each other, and the good line, being a
        // member, is not drawn either.
        ASSERT_EQ(ImportIges(IgesText(c.list)), 1);
        EXPECT_EQ(Entities().size(), c.entities);
        if (*c.message) {
            EXPECT_NE(Message().find(c.message), std::string::npos) << Message();
        } else {
            EXPECT_TRUE(messages.Texts().empty());
        }
    }
}

TEST_F(IgesImportTest, UserEntitiesStayUntouched)
{
    const PointRecord pts[2] = {{0, 0, 0, 0}, {7, 7, 7, 0}};
    const std::vector<IgesTestEntry> list = {{110, "0.,0.,0.,1.,0.,0."}, {102, "1,@0"},
                                             {308, "0,1HA,1,@0"}, {408, "@2,0.,0.,0.,1."}};
    for (int layer : {1, 130}) {
        doc.ResetDrawing();
        doc.SetCurrentLayer(uint8_t(layer));
        ASSERT_TRUE(doc.AddEntityWithPoints(1, pts, 2, std::string()));
        CTvImport worker(&doc);
        ASSERT_EQ(worker.ImportIgesBytes(IgesText(list)), 1);
        const auto e = Entities();
        ASSERT_GE(e.size(), 1u);
        // The composite and the subfigure both take in the imported line, which is entry 0 of the
        // list, while entity 0 of the drawing is the user's line; that one must keep its layer and
        // coordinates.
        EXPECT_EQ(e[0].layer, layer);
        ExpectPoint(e[0].points[1], 7, 7, 7);
    }
}

TEST_F(IgesImportTest, EveryTruncationSurvives)
{
    const std::string file = IgesText({{110, "0.,0.,0.,1.,0.,0."},
                                       {212, "1,5,10.,2.,1,0.,0.,0,0,1.,2.,0.,5HHELLO"},
                                       {308, "0,1HA,1,@0"},
                                       {408, "@2,0.,0.,0.,1."},
                                       {102, "1,@0"}});
    // A step of 7 shares no factor with a line length of 81 or 82, so the cuts wander through the
    // columns. The result is not checked, because a short piece may hold nothing to import.
    for (size_t n = 0; n <= file.size(); n += 7) {
        ImportIges(file.substr(0, n));
        for (const ImportedEntity& e : Entities())
            EXPECT_LE(e.points.size(), 200u);
    }
}

} // namespace

namespace {

TEST_F(IgesImportTest, SplineSurfaceAndRuledSurfaceRows)
{
    // One patch: x = u, y = v, z = u v over u, v in [0, 2].
    std::string coef;
    // Sixteen coefficients for each axis, the power of u running fastest: k = 1 is u, k = 4 is v
    // and k = 5 is u v.
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 16; ++k) {
            const double v = (axis == 0 && k == 1) || (axis == 1 && k == 4) ||
                                     (axis == 2 && k == 5)
                                 ? 1.0
                                 : 0.0;
            coef += "," + std::to_string(v);
        }
    const std::vector<IgesTestEntry> list = {
        {114, "3,1,1,1,0.,2.,0.,2." + coef},
        {110, "0.,0.,0.,1.,0.,0."},
        {110, "0.,1.,0.,1.,1.,0."},
        {118, "@1,@2,0,0"},
    };
    BothOrders(list, [](const std::vector<ImportedEntity>& e) {
        // Each surface gives a head of type 32 and two rows, and the two rails of the ruled one
        // are used up: 2 * 3 = 6.
        ASSERT_EQ(e.size(), 6u);
        EXPECT_EQ(e[0].type, 32);
        EXPECT_EQ(e[0].members, 2);
        ASSERT_EQ(e[2].points.size(), 2u);
        ExpectPoint(e[2].points[1], 2, 2, 4);
        EXPECT_EQ(e[3].type, 32);
        EXPECT_EQ(e[3].members, 2);
        ExpectPoint(e[5].points[1], 1, 1, 0);
    });
}

// Files that hold no IGES entities (empty, other text, only a Start section) are told so in
// German and leave the drawing as it was.
TEST_F(IgesImportTest, FileWithoutEntitiesIsToldAndChangesNothing)
{
    std::ifstream file(std::string(TARV_TEST_DATA) + "/iges/fail/start-only.igs",
                       std::ios::binary);
    const std::string startOnly((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
    // A missing fixture would read as an empty string and repeat the first case unnoticed.
    ASSERT_FALSE(startOnly.empty());
    const PointRecord own[2] = {{1, 2, 3, 1}, {4, 5, 6, 1}};
    for (const std::string& text : {std::string(), std::string("hello world"), startOnly}) {
        SCOPED_TRACE(text.substr(0, 20));
        doc.ResetDrawing();
        ASSERT_TRUE(doc.AddEntityWithPoints(1, own, 2, ""));
        const int32_t points = doc.GetPointCount();
        messages.Clear();
        CTvImport worker(&doc);
        EXPECT_EQ(worker.ImportIgesBytes(text), 0);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"Die Datei enth\xE4lt keine IGES-Elemente."});
        ASSERT_EQ(doc.GetEntityCount(), 1);
        EXPECT_EQ(doc.GetPointCount(), points);
    }
    // The file's name comes in the code page, like every message of the program.
    messages.Clear();
    CTvImport worker(&doc);
    // The UTF-8 pair C3 9C has to come out as the single byte DC. The literals are split because a
    // hex escape takes in all hex digits that follow, and the b of bung is one.
    EXPECT_EQ(worker.ImportIgesBytes("hello world", "/tmp/\xC3\x9C" "bung.igs"), 0);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Die Datei /tmp/\xDC" "bung.igs enth\xE4lt keine "
                                       "IGES-Elemente."});
}

} // namespace
