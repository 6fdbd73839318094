// The DXF readers of corner entities, circles, texts, layers and colours, and the file frame.
#include <gtest/gtest.h>

#include <cmath>

#include "exchange/DxfTestSupport.h"

namespace {

using G = std::vector<std::pair<int, std::string>>;

// Every case runs through the whole reader into an emptied drawing. The list of types pins how
// many entities come out and in which order; the points are compared for the first entity only.
TEST_F(DxfImportTest, CornerEntities)
{
    // An empty list of types means that the import must add nothing, while an empty list of points
    // merely skips the point check.
    struct Case {
        const char* name;
        G groups;
        std::vector<uint16_t> types;
        std::vector<PointRecord> firstPoints; // of the first entity
    };
    // Thickness is added along z: group 39 of 5 lifts z 3 to 8 and turns the point into a closed
    // outline of five points. SOLID names its last two corners crosswise, so (0,0), (1,0), (0,1),
    // (1,1) must come out as (0,0), (1,0), (1,1), (0,1) and the first again. With three corners
    // nothing is swapped, and 3DFACE keeps the file's order. A prism is a face, a mesh header with
    // two rows, and a second face.
    const std::vector<Case> cases = {
        {"POINT is a line of two equal points",
         {{0, "POINT"}, {10, "1"}, {20, "2"}, {30, "3"}},
         {1},
         {{1, 2, 3, 1}, {1, 2, 3, 1}}},
        {"POINT with thickness is a plane",
         {{0, "POINT"}, {10, "1"}, {20, "2"}, {30, "3"}, {39, "5"}},
         {31},
         {{1, 2, 3, 1}, {1, 2, 3, 1}, {1, 2, 8, 1}, {1, 2, 8, 1}, {1, 2, 3, 1}}},
        {"LINE at the elevation",
         {{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "5"}, {21, "0"}, {38, "4"}},
         {1},
         {{0, 0, 4, 1}, {5, 0, 4, 1}}},
        {"SOLID corners around the outline",
         {{0, "SOLID"},
          {10, "0"},
          {20, "0"},
          {11, "1"},
          {21, "0"},
          {12, "0"},
          {22, "1"},
          {13, "1"},
          {23, "1"}},
         {31},
         {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}, {0, 0, 0, 1}}},
        {"SOLID with thickness is a prism",
         {{0, "SOLID"},
          {10, "0"},
          {20, "0"},
          {11, "1"},
          {21, "0"},
          {12, "0"},
          {22, "1"},
          {13, "1"},
          {23, "1"},
          {39, "2"}},
         {31, 32, 33, 33, 31},
         {}},
        {"SOLID of three corners keeps its order",
         {{0, "SOLID"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "0"}, {22, "1"}},
         {31},
         {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 0, 1}}},
        {"SOLID under a mirrored extrusion is mirrored in x",
         {{0, "SOLID"},
          {10, "1"},
          {20, "0"},
          {11, "2"},
          {21, "0"},
          {12, "1"},
          {22, "1"},
          {210, "0"},
          {220, "0"},
          {230, "-1"}},
         {31},
         {{-1, 0, 0, 1}, {-2, 0, 0, 1}, {-1, 1, 0, 1}, {-1, 0, 0, 1}}},
        {"3DFACE of four corners",
         {{0, "3DFACE"},
          {10, "0"},
          {20, "0"},
          {30, "1"},
          {11, "1"},
          {21, "0"},
          {31, "1"},
          {12, "1"},
          {22, "1"},
          {32, "1"},
          {13, "1"},
          {23, "1"},
          {33, "1"}},
         {31},
         {{0, 0, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 1, 1}}},
        {"3DFACE without corners adds nothing", {{0, "3DFACE"}, {8, "A"}}, {}, {}},
        {"SHAPE adds nothing", {{0, "SHAPE"}, {2, "S"}, {10, "1"}}, {}, {}},
        {"stray VERTEX adds nothing", {{0, "VERTEX"}, {10, "1"}}, {}, {}},
        {"lower-case names and unknown groups",
         {{0, "line"},
          {5, "2F"},
          {100, "AcDbLine"},
          {73, "1"},
          {420, "255"},
          {10, "0"},
          {20, "0"},
          {11, "1"},
          {21, "1"}},
         {1},
         {{0, 0, 0, 1}, {1, 1, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The drawing is emptied before each case because Types() and Entities() are compared with
        // what this one import adds. The factor of 1 makes file and drawing coordinates equal.
        doc.ResetDrawing();
        doc.SetUnitsFactor(1.0);
        EXPECT_EQ(Import(EntitiesDxf(c.groups)), 1);
        EXPECT_EQ(Types(), c.types);
        // Cases that add nothing have no first entity to look at, so they must not get past this
        // test.
        if (!c.firstPoints.empty()) {
            const std::vector<ImportedEntity> e = Entities();
            ASSERT_FALSE(e.empty());
            // The sizes have to agree before the loop, which indexes both lists by the same i.
            ASSERT_EQ(e[0].points.size(), c.firstPoints.size());
            // Only x, y and z are compared; the fourth number of the expected records takes no
            // part.
            for (size_t i = 0; i < c.firstPoints.size(); ++i)
                ExpectPoint(e[0].points[i], c.firstPoints[i].x, c.firstPoints[i].y,
                            c.firstPoints[i].z);
        }
    }
}

// Decides which circles stay a single entity of type 16 and which are broken up into planes and a
// mesh, then checks where the points of an arc and of a mirrored circle lie.
TEST_F(DxfImportTest, CirclesAndArcs)
{
    // The point count is checked only where it is above 0, so the cases without an entity and the
    // arc with huge angles leave it at 0.
    struct Case {
        const char* name;
        G groups;
        std::vector<uint16_t> types;
        int points; // of the first entity, 0 to skip
    };
    // Thickness alone keeps the circle whole, and so does a tilted plane alone; only the two
    // together give the five entities of a prism, whose first face has 26 points. An extrusion
    // counts by its direction, so (0, 0, 5) acts like (0, 0, 1). Angles of 1e30 must still end in
    // one arc.
    const std::vector<Case> cases = {
        {"tiny circle dropped", {{0, "CIRCLE"}, {10, "0"}, {20, "0"}, {40, "0.00005"}}, {}, 0},
        {"circle", {{0, "CIRCLE"}, {10, "1"}, {20, "2"}, {40, "3"}}, {16}, 4},
        {"circle with thickness stays a circle",
         {{0, "CIRCLE"}, {10, "1"}, {20, "2"}, {40, "3"}, {39, "10"}},
         {16},
         4},
        {"arc", {{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}}, {16}, 4},
        {"a circle in a plane of its own stays a circle",
         {{0, "CIRCLE"}, {10, "1"}, {20, "0"}, {40, "1"}, {210, "0"}, {220, "0"}, {230, "-1"}},
         {16},
         4},
        {"sideways extrusion with thickness",
         {{0, "CIRCLE"},
          {10, "0"},
          {20, "0"},
          {40, "1"},
          {39, "10"},
          {210, "0"},
          {220, "1"},
          {230, "0"}},
         {31, 32, 33, 33, 31},
         26},
        {"extrusion (0, 0, 5) is the default",
         {{0, "CIRCLE"}, {10, "0"}, {20, "0"}, {40, "1"}, {230, "5"}},
         {16},
         4},
        {"huge angles stay one turn",
         {{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "1e30"}, {51, "-1e30"}, {230, "-1"}},
         {16},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.ResetDrawing();
        doc.SetUnitsFactor(1.0);
        EXPECT_EQ(Import(EntitiesDxf(c.groups)), 1);
        EXPECT_EQ(Types(), c.types);
        if (c.points > 0) {
            ASSERT_FALSE(Entities().empty());
            EXPECT_EQ(int(Entities()[0].points.size()), c.points);
        }
    }
    doc.ResetDrawing();
    doc.SetUnitsFactor(1.0);
    // Centre (2, 3) and radius 1 put the start at 0 degrees on (3, 3) and the end at 90 degrees on
    // (2, 4).
    Import(EntitiesDxf({{0, "ARC"}, {10, "2"}, {20, "3"}, {40, "1"}, {50, "0"}, {51, "90"}}));
    const std::vector<ImportedEntity> e = Entities();
    ASSERT_EQ(e.size(), 1u);
    // An arc keeps its centre in point 0, its start in point 1 and its end in point 2.
    ExpectPoint(e[0].points[0], 2, 3, 0);
    ExpectPoint(e[0].points[1], 3, 3, 0);
    ExpectPoint(e[0].points[2], 2, 4, 0);
    // A mirrored circle: x mirrored by the arbitrary axis rule.
    doc.ResetDrawing();
    doc.SetUnitsFactor(1.0);
    // For the normal (0, 0, -1) the plane's x axis is (0, 1, 0) x N = (-1, 0, 0). The centre at x
    // 5 goes to -5 and the start, one radius further out at x 6, goes to -6.
    Import(EntitiesDxf(
        {{0, "CIRCLE"}, {10, "5"}, {20, "0"}, {40, "1"}, {210, "0"}, {220, "0"}, {230, "-1"}}));
    ASSERT_EQ(Entities().size(), 1u);
    ExpectPoint(Entities()[0].points[0], -5, 0, 0);
    ExpectPoint(Entities()[0].points[1], -6, 0, 0);
}

// Follows a colour number into the stored colour word, then the way layer names are cut, matched
// and numbered, and at the end what happens when the layers run out.
TEST_F(DxfImportTest, LayersAndColours)
{
    // The colour is kept as text because it goes into the file just as written, sign and exponent
    // included.
    struct Case {
        const char* colour;
        uint32_t value;
    };
    // Red sits in the low byte, so number 11 as 0x007F7FFF is red 255 with green and blue 127. The
    // sign of the number does not change the colour. Above 255 the number itself is stored: 256 is
    // 0x100, and 1e30 is held at 32767.
    const std::vector<Case> cases = {
        {"3", 0x0200FF00},  {"-3", 0x0200FF00}, {"10", 0x000000FF}, {"11", 0x007F7FFF},
        {"18", 0x00000000}, {"8", 0x00333333},  {"9", 0x00999999},  {"256", 0x00000100},
        {"0", 0x00000000},  {"1e30", 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        doc.ResetDrawing();
        doc.SetUnitsFactor(1.0);
        // Group 8 stands before group 62 here, so the entity's own colour is the last word. The
        // file further down has the opposite order and the opposite result.
        Import(EntitiesDxf({{0, "LINE"}, {8, "A"}, {62, c.colour}, {10, "0"}, {11, "1"}}));
        ASSERT_EQ(Entities().size(), 1u);
        EXPECT_EQ(Entities()[0].color, c.value);
    }
    // Layer names cut to nine characters, AME_FRZ on 255, the table's colour used.
    doc.ResetDrawing();
    doc.SetUnitsFactor(1.0);
    // The table says WALLS-EXTERIOR and the first line says WALLS-EXTE. Cut to nine characters
    // both are WALLS-EXT, so the line finds the table's layer and takes its colour 1, red.
    const std::string file = Dxf({{0, "SECTION"},    {2, "TABLES"},   {0, "TABLE"},
                                  {2, "LAYER"},      {0, "LAYER"},    {2, "WALLS-EXTERIOR"},
                                  {62, "1"},         {0, "ENDTAB"},   {0, "ENDSEC"},
                                  {0, "SECTION"},    {2, "ENTITIES"}, {0, "LINE"},
                                  {8, "WALLS-EXTE"}, {10, "0"},       {11, "1"},
                                  {0, "LINE"},       {8, "AME_FRZ"},  {10, "0"},
                                  {11, "1"},         {0, "LINE"},     {62, "3"},
                                  {8, "other"},      {10, "0"},       {11, "1"},
                                  {0, "ENDSEC"},     {0, "EOF"}});
    EXPECT_EQ(Import(file), 1);
    const std::vector<ImportedEntity> e = Entities();
    ASSERT_EQ(e.size(), 3u);
    // New names take the layers from 1 upwards: WALLS-EXT gets 1 and, later in the file, other
    // gets 2. AME_FRZ uses up no number in between, as it goes straight to 255.
    EXPECT_EQ(e[0].layer, 1);
    EXPECT_EQ(e[0].color, 0x020000FFu);
    EXPECT_STREQ(doc.GetLayerName(1), "WALLS-EXT");
    EXPECT_EQ(e[1].layer, 255);
    // The second line has neither a group 62 nor a table entry for its layer, and is expected in
    // the same red as the line before it.
    EXPECT_EQ(e[1].color, 0x020000FFu);
    // A group 62 before the group 8 is overridden by the layer's colour.
    EXPECT_EQ(e[2].layer, 2);
    // The layer named other is missing from the table, so the line gets 0x02000000 instead of the
    // green that its group 62 asked for.
    EXPECT_EQ(e[2].color, 0x02000000u);
    EXPECT_STREQ(doc.GetLayerName(2), "other");

    // 256 names: the 256th and later share layer 255.
    doc.ResetDrawing();
    doc.SetUnitsFactor(1.0);
    G many;
    // L0 takes layer 1, so L254, the 255th name, is the last with a number of its own. L255 and
    // L256 find none left and join it on 255.
    for (int i = 0; i < 257; ++i) {
        many.push_back({0, "LINE"});
        many.push_back({8, "L" + std::to_string(i)});
        many.push_back({10, "0"});
        many.push_back({11, "1"});
    }
    EXPECT_EQ(Import(EntitiesDxf(many)), 1);
    const std::vector<ImportedEntity> all = Entities();
    ASSERT_EQ(all.size(), 257u);
    // Index 254 reaches 255 by plain counting, the two after it by sharing, and all 257 entities
    // are kept.
    EXPECT_EQ(all[254].layer, 255);
    EXPECT_EQ(all[255].layer, 255);
    EXPECT_EQ(all[256].layer, 255);
}

// Runs the conversion by itself on single strings, without a file around them.
TEST_F(DxfImportTest, ControlCodes)
{
    // A code of three digits is a decimal character number: 065 gives A, and a fourth digit stays
    // as text, so 0651 gives A1. Too few digits, 000 and 999 are left as written; 999 would not
    // fit into one byte. Two signs at the end stay, yet five in a row end as one. The literals
    // with 50 and 0.1 are split because a hex escape would otherwise swallow the digits behind it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"45%%d", "45\xB0"},
        {"%%c50", "\xD8"
                  "50"},
        {"%%p0.1", "\xB1"
                   "0.1"},
        {"%%065", "A"},
        {"%%%", "%"},
        {"%%u", "u"},
        {"%%1", "%%1"},
        {"%%000", "%%000"},
        {"a%%999b", "a%%999b"},
        {"%%", "%%"},
        {"x%%", "x%%"},
        {"%%%%%", "%"},
        {"%%0651", "A1"},
    };
    // The worker has no document, so converting a text must not reach for the drawing.
    CTvImport w(nullptr);
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        // The conversion changes its argument in place, so it works on a copy and the table entry
        // stays as it is.
        std::string text = in;
        ConvertDxfControlCodes(w, text);
        EXPECT_EQ(text, out);
    }
}

// Checks how wide a text becomes: from the distance of its two points where the alignment supplies
// one, otherwise from its glyphs.
TEST_F(DxfImportTest, Texts)
{
    struct Case {
        const char* name;
        G groups;
        double width;  // from point 0 to point 1, negative when mirrored
        bool measured; // width from the glyphs (only its sign and size above 0 checked)
    };
    // A missing group 10 counts as 0. Centred on x 10, half the width is 10 and the whole is 20;
    // right-aligned at 10, the width is 10; aligned from (0, 0) to (0, 5), it is 5. Where the two
    // points coincide at x 3 there is no distance to use, so the glyphs decide.
    const std::vector<Case> cases = {
        {"centred",
         {{0, "TEXT"}, {1, "AB"}, {40, "2"}, {72, "1"}, {11, "10"}, {21, "0"}},
         20.0,
         false},
        {"right",
         {{0, "TEXT"}, {1, "AB"}, {40, "2"}, {72, "2"}, {11, "10"}, {21, "0"}},
         10.0,
         false},
        {"aligned",
         {{0, "TEXT"}, {1, "AB"}, {40, "2"}, {72, "3"}, {50, "45"}, {11, "0"}, {21, "5"}},
         5.0,
         false},
        {"left is measured", {{0, "TEXT"}, {1, "AB"}, {40, "2"}}, 1.0, true},
        {"mirrored", {{0, "TEXT"}, {1, "AB"}, {40, "2"}, {71, "2"}}, -1.0, true},
        {"centred on coinciding points is measured",
         {{0, "TEXT"}, {1, "AB"}, {40, "2"}, {72, "1"}, {10, "3"}, {11, "3"}},
         1.0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.ResetDrawing();
        doc.SetUnitsFactor(1.0);
        EXPECT_EQ(Import(EntitiesDxf(c.groups)), 1);
        const std::vector<ImportedEntity> e = Entities();
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].type, 3);
        // Points 0 to 2 are indexed below, so a record that is too short must end the test here.
        ASSERT_EQ(e[0].points.size() >= 4, true);
        // Point 0 to point 1 is the base line. Its length is the width, and its x direction tells
        // whether the text is mirrored.
        const double dx = e[0].points[1].x - e[0].points[0].x;
        const double dy = e[0].points[1].y - e[0].points[0].y;
        const double length = std::hypot(dx, dy);
        if (c.measured) {
            EXPECT_GT(length, 0.5);
            // A mirrored text runs towards negative x. The exact width depends on the glyphs, so
            // beyond a minimum length only the direction is pinned.
            EXPECT_EQ(dx > 0, c.width > 0);
        } else {
            EXPECT_NEAR(length, c.width, 1e-9);
        }
        // Point 0 to point 2 is the height, which stays at the 2 of group 40 for every alignment.
        EXPECT_NEAR(
            std::hypot(e[0].points[2].x - e[0].points[0].x, e[0].points[2].y - e[0].points[0].y),
            2.0, 1e-9);
        // Only the beginning is compared, leaving open what the stored text holds after it.
        EXPECT_EQ(e[0].text.substr(0, 2), "AB");
    }
}

TEST_F(DxfImportTest, FileFrame)
{
    // No HEADER or TABLES, lower-case section names, a byte-order mark, CR LF lines.
    std::string crlf = "\xEF\xBB\xBF";
    // With CR LF endings the CR must not become part of a name or a number, or neither the section
    // nor the LINE would be recognised.
    for (const char* line : {"0", "section", "2", "entities", "0", "LINE", "10", "0", "11", "1",
                             "0", "endsec", "0", "eof"})
        crlf += std::string(line) + "\r\n";
    EXPECT_EQ(Import(crlf), 1);
    EXPECT_EQ(Types(), std::vector<uint16_t>{1});

    doc.ResetDrawing();
    // A file holding nothing but a comment group, without sections and without EOF, is a success
    // that adds nothing.
    EXPECT_EQ(Import("999\nno sections\n"), 1);
    EXPECT_EQ(doc.GetEntityCount(), 0);

    // Unconverted entities are counted in one message and do not fail the file.
    doc.ResetDrawing();
    // Cleared so that the count of messages below belongs to this import alone.
    messages.Clear();
    // The two spellings of LWPOLYLINE are added up under one name, giving 2. The LINE behind the
    // unconverted entities must still arrive.
    EXPECT_EQ(Import(EntitiesDxf({{0, "LWPOLYLINE"},
                                  {90, "2"},
                                  {0, "ELLIPSE"},
                                  {0, "MTEXT"},
                                  {0, "lwpolyline"},
                                  {0, "LINE"},
                                  {10, "0"},
                                  {11, "1"}})),
              1);
    EXPECT_EQ(doc.GetEntityCount(), 1);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("LWPOLYLINE: 2"), std::string::npos);
    EXPECT_NE(messages.Texts()[0].find("ELLIPSE: 1"), std::string::npos);

    // The binary sentinel is refused with a message.
    doc.ResetDrawing();
    messages.Clear();
    std::string binary = "........Binary DXF\r\n\x1a";
    // The null is appended separately because a string built from a literal ends at the first
    // null.
    binary.push_back('\0');
    binary += "rest";
    EXPECT_EQ(Import(binary), 0);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("ASCII"), std::string::npos);

    // A damaged line is named, and nothing temporary stays.
    doc.ResetDrawing();
    messages.Clear();
    // The section heading takes four lines and the LINE two more. Group code 10 is then the
    // seventh line and its bad value the eighth, which is the number the message has to give.
    EXPECT_EQ(Import(EntitiesDxf({{0, "LINE"}, {10, "zero"}, {11, "1"}})), 0);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("Zeile 8"), std::string::npos);
}

TEST_F(DxfImportTest, DrawingUnitsAndHand)
{
    // A factor other than 1 together with a negative depth sign shows both at work in one import.
    doc.SetUnitsFactor(8.0);
    GetTarvApp().DepthAxisSign = -1;
    Import(EntitiesDxf(
        {{0, "LINE"}, {10, "1"}, {20, "2"}, {30, "3"}, {11, "4"}, {21, "5"}, {31, "6"}}));
    ASSERT_EQ(Entities().size(), 1u);
    // Each coordinate is multiplied by 8 and z also changes its sign: 3 becomes -24 and 6 becomes
    // -48.
    ExpectPoint(Entities()[0].points[0], 8, 16, -24);
    ExpectPoint(Entities()[0].points[1], 32, 40, -48);
}

TEST_F(DxfImportTest, Utf8TextsFromAc1021)
{
    // With version AC1021 in the header, texts are read as UTF-8. The two bytes C3 A4 are one
    // character, U+00E4, and must be stored as the single byte E4.
    const std::string file = Dxf({{0, "SECTION"},
                                  {2, "HEADER"},
                                  {9, "$ACADVER"},
                                  {1, "AC1021"},
                                  {0, "ENDSEC"},
                                  {0, "SECTION"},
                                  {2, "ENTITIES"},
                                  {0, "TEXT"},
                                  {1, "\xC3\xA4"},
                                  {40, "1"},
                                  {72, "2"},
                                  {11, "1"},
                                  {0, "ENDSEC"},
                                  {0, "EOF"}});
    EXPECT_EQ(Import(file), 1);
    ASSERT_EQ(Entities().size(), 1u);
    EXPECT_EQ(Entities()[0].text.substr(0, 1), "\xE4");
}

} // namespace
