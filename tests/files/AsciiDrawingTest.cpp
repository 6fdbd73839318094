// ASCII drawings: golden lines, round trips, the reader's edge cases, truncations, anchors.
#include "FileTestSupport.h"

#include <fstream>
#include <functional>

#include "files/AsciiDrawingFile.h"
#include "files/LegacyDimensions.h"
#include "platform/Paths.h"
#include "store/EntityTypes.h"

namespace {

namespace fs = std::filesystem;

// A red line and a two-line text, both marked, with a reference point: every part of a 3-D
// double-precision file but the legacy ones.
void BuildGoldenDrawing(DocWithView& d)
{
    d.KeepTwoMaterials();
    // Only light 0 is on, which gives the row "1 0 0 0 0 0 0 0" in block 42. The other three
    // values differ from each other, so exchanged light tables would change the golden text.
    for (int i = 0; i < 8; ++i)
        d.doc.lights[std::size_t(i)] = DocumentLight{std::int16_t(i == 0), 0.5f, 0.25f, 1.0f};
    d.doc.SetLayerName(2, "Mauern");
    EntityRecord line;
    line.type = 1;
    // Red is the lowest byte of the color: 0x020000FF is written as "255 0 0". The layer is not on
    // the record line; a block 21 line before the record names it.
    line.color = 0x020000FF;
    line.material = 1;
    line.smooth = 1;
    line.layer = 1;
    line.state = 1;
    // The negative y shows that the header holds a corner and sizes, not two corners: y runs from
    // -0.25 to the text box's 1, so the header has -0.2500 and 1.2500.
    const PointRecord ends[2] = {Pt(0), Pt(1.5, -0.25, 0)};
    ASSERT_EQ(d.doc.AddEntityRecord(line, "", ends, 2, 1), 1);
    EntityRecord text;
    text.type = 3;
    text.color = 0x02000000;
    text.layer = 2;
    text.state = 1;
    text.smooth = 1;
    const PointRecord box[4] = {Pt(0), Pt(2), Pt(2, 1), Pt(0, 1)};
    // The literal is split because a hex escape takes every hex digit that follows: "\x14cd" would
    // read c and d as part of the number. The 0x14 between the text's lines becomes a NUL in the
    // file.
    ASSERT_EQ(d.doc.AddEntityRecord(text,
                                    "ab\x14"
                                    "cd",
                                    box, 4, 1),
              1);
    d.doc.RebuildMarkedList();
    // The reference point goes into its own block 0 and leaves the extents alone: its y of 2 lies
    // above the box, yet the header's height stays 1.25.
    const PointRecord ref = Pt(1, 2, 3);
    d.doc.SetReferencePoints(&ref, 1);
}

// The blocks stand in file order: header, view settings (42), materials (50), layer names (23),
// reference points (0), then a layer line (21) before each entity. A block line has six numbers,
// the code and the count first, while an entity's record line has fourteen here. Layer names go by
// position: two empty lines stand for layers 0 and 1 before the name of layer 2, so the count is
// 3.
const char* const kGolden3D =
    "0.0000 -0.2500 2.0000 1.2500 0 0.0000 0.0100 Tarvendix 3D Ver. 5.0\r\n"
    "42 20 0 0 0 0\r\n"
    "8.000000\r\n8.000000\r\n8.000000\r\n3\r\n16.000000\r\n0.000000\r\n0.000000\r\n"
    "1.000000\r\n0\r\n0\r\n0\r\n"
    "SIMPLEX2.VFN\r\n"
    "0.50000000 0.50000000 0.50000000 0.50000000\r\n"
    "0.50000000 0.50000000 0.50000000 0.50000000\r\n"
    "0.25000000 0.25000000 0.25000000 0.25000000\r\n"
    "0.25000000 0.25000000 0.25000000 0.25000000\r\n"
    "1 0 0 0 0 0 0 0\r\n"
    "1.00000000 1.00000000 1.00000000 1.00000000\r\n"
    "1.00000000 1.00000000 1.00000000 1.00000000\r\n"
    "; Tarvendix Ascii Drawing Comments (With ';' as Leading Character\r\n"
    "50 2 0 0 0 0\r\n"
    "0.0200 1.0000 25.0000 0.1200 0.2000 0 245 245 245 96 26\r\n"
    "0.0200 1.0000 100.0000 0.0500 0.2000 0 64 112 79 44 20\r\n"
    "23 3 0 0 0 0\r\n"
    "\r\n"
    "\r\n"
    "Mauern\r\n"
    "0 1 0 0 0 0\r\n"
    "1.0000 2.0000 3.0000\r\n"
    "21 1 0 0 0 0\r\n"
    "1 2 0 0 0 10 0 1 0 255 0 0 1 1\r\n"
    "0 0 0\r\n"
    "1.5000 -0.2500 0\r\n"
    "21 2 0 0 0 0\r\n"
    "3 4 0 0 0 1 0 1 0 0 0 0 0 1\r\n"
    "0 0 0\r\n"
    "2 0 0\r\n"
    "2 1 0\r\n"
    "0 1 0\r\n"
    "ab\0cd\r\r\n";

std::string Golden3D()
{
    // The literal holds a NUL: take its full length, not its C length.
    static const std::string text = [] {
        const char* p = kGolden3D;
        std::string s(p);
        s += '\0';
        // The first constructor stopped at the NUL. With one NUL appended, s.size() is the offset
        // just behind it in the literal, so the NUL has to be added before this line runs.
        s += std::string(p + s.size());
        return s;
    }();
    return text;
}

std::string Write(CTarvDoc& doc, bool twoD = false)
{
    std::optional<std::string> text = WriteAsciiDrawing(doc, twoD);
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value. A failed write is recorded and goes on as an empty text.
    EXPECT_TRUE(text.has_value());
    return text.value_or("");
}

// What is kept of a read after the reader is gone. The result alone says little: a text without a
// usable header also gives 1, so header and damaged have to be looked at separately.
struct ReadResult {
    int result = 0;
    bool damaged = false;
    bool header = false;
};

ReadResult Read(CTarvDoc& doc, std::string_view text, bool twoD = false,
                const PointRecord* insert = nullptr, int insertCount = 0)
{
    // The flags belong to the reader, so they are copied out before it goes out of scope. With a
    // null insert pointer and a count of 0 no insertion point is given.
    CTarvRetrieveAscii reader(&doc);
    ReadResult r;
    r.result = reader.ReadDrawingText(text, twoD, insert, insertCount);
    r.damaged = reader.WasDamaged();
    r.header = reader.FoundHeader();
    return r;
}

TEST(AsciiWriter, GoldenThreeDFile)
{
    AppSettingsGuard guard;
    CTarvApp& app = GetTarvApp();
    // Every setting that reaches the golden text is pinned here. Some can be found again in block
    // 42: SystemSetting7's 3 and Text2DSize's 16 are its fourth and fifth value lines. A new
    // setting in that block has to be pinned here too.
    app.SaveDoublePrecision = 1;
    app.SaveViewSettings = 1;
    app.SaveMarkedOnly = 1;
    app.PrintScaleToFit = 1;
    app.LargeCursorStep = 8.0;
    app.SystemSetting7 = 3;
    app.Text2DSize = 16.0;
    app.Text2DAngle = 0.0;
    app.UnitsPerInch = 1.0;
    app.LinearDimensionFormat = 0;
    DocWithView d;
    BuildGoldenDrawing(d);
    const std::string got = Write(d.doc);
    EXPECT_EQ(got, Golden3D());
    // The multi-line text's line ends with CR, CR, LF after its NUL-separated pieces.
    EXPECT_EQ(got.substr(got.size() - 8), std::string("ab\0cd\r\r\n", 8));
}

TEST(AsciiWriter, TwoDHeaderAndShortViewBlock)
{
    AppSettingsGuard guard;
    GetTarvApp().SaveViewSettings = 1; // a 2-D file still gets block 20 and no materials
    GetTarvApp().LargeCursorStep = 8.0;
    DocWithView d;
    // A factor unlike the cursor step tells the two value lines apart: in block 20 the units
    // factor comes second, while block 42 has it first.
    d.doc.SetUnitsFactor(2.5);
    const std::string got = Write(d.doc, true);
    // An empty drawing's extents are the smallest the view gives.
    EXPECT_EQ(got, "0.0000 0.0000 0.0100 0.0100 0  0  0 Tarvendix 3D Ver. 5.0\r\n"
                   "20 0 0 0 0 0\r\n8.000000\r\n2.500000\r\n*\r\n");
}

TEST(AsciiWriter, RecordAndPointTokens)
{
    AppSettingsGuard guard;
    struct Row {
        PointRecord point;
        const char* line3D;
        const char* line2D;
    } rows[] = {
        {Pt(1.5, -0.25, 0), "1.5000 -0.2500 0\r\n", "1.5000 -0.2500\r\n"},
        {Pt(2, -0.0000001, 3), "2 0 3\r\n", "2 0\r\n"},
        {Pt(-10, 100.00004, -0.00004), "-10 100 0\r\n", "-10 100\r\n"},
    };
    DocWithView d;
    // Values are rounded to four decimals, and a whole result drops its decimals: 100.00004 is
    // written as 100. What rounds to nothing is a plain 0 without a minus sign, as with -0.00004.
    for (const Row& row : rows) {
        for (int twoD : {0, 1}) {
            EntityRecord record;
            record.type = 31;
            record.pointCount = 1;
            std::string out;
            CTarvSaveAscii::WriteAsciiEntity(out, &row.point, record, 1, 0, 0, 0, twoD, d.doc);
            // Everything up to the first line end is the record line; only the point line is
            // compared here.
            EXPECT_EQ(out.substr(out.find('\n') + 1), twoD ? row.line2D : row.line3D);
        }
    }
    // The record line without double precision has twelve tokens.
    GetTarvApp().SaveDoublePrecision = 0;
    EntityRecord record;
    record.type = 1;
    record.lineWidth = 0.25f;
    record.attribute2 = -0.5f;
    record.arrowStyle = -1;
    record.group = 7;
    record.solid = 9;
    record.color = 0x00102030;
    std::string out;
    // With no points the point pointer may be null. The tokens are type, point count, attribute2,
    // line width, arrow style, the color index 4, solid, a 0, group, then red, green and blue:
    // 0x30, 0x20 and 0x10 come out as 48, 32 and 16. Material and smoothing are the two tokens
    // that single precision leaves out.
    CTarvSaveAscii::WriteAsciiEntity(out, nullptr, record, 4, 0x30, 0x20, 0x10, 0, d.doc);
    EXPECT_EQ(out, "1 0 -0.5000 0.2500 -1 4 9 0 7 48 32 16\r\n");
    // A text type without a string still gets its (empty) text line.
    record.type = 3;
    out.clear();
    CTarvSaveAscii::WriteAsciiEntity(out, nullptr, record, 1, 0, 0, 0, 0, d.doc);
    EXPECT_EQ(out, "3 0 -0.5000 0.2500 -1 1 9 0 7 0 0 0\r\n\r\n");
}

TEST(AsciiWriter, LegacyColorIndex)
{
    double h[16], s[16], v[16];
    BuildLegacyColorTable(h, s, v);
    // Among colors of one hue the brightness decides: red at 255 gives 10 and at 128 gives 2.
    // Colors between the table's entries go to the nearest, so 0, 200, 0 still gives the bright
    // green 11.
    struct Row {
        int r, g, b, index;
    } rows[] = {
        {255, 255, 255, 9}, // white: silver, as index 0 is never chosen
        {0, 0, 0, 1},       {255, 0, 0, 10},    {128, 0, 0, 2},   {0, 200, 0, 11},
        {0, 0, 255, 12},    {250, 250, 10, 13}, {0, 128, 128, 6}, {128, 128, 128, 8},
        {200, 0, 200, 15},  {255, 128, 0, 13}, // orange: yellow's hue is a hair nearer
    };
    for (const Row& row : rows) {
        double hue, sat, val;
        RgbToHsv(row.r, row.g, row.b, hue, sat, val);
        EXPECT_EQ(NearestLegacyColor(hue, sat, val, h, s, v), row.index)
            << row.r << " " << row.g << " " << row.b;
    }
    double hue, sat, val;
    RgbToHsv(10, 10, 10, hue, sat, val);
    // Equal channels have no hue. The answer -540 lies outside a circle of 0 to 360 degrees, so it
    // cannot be mistaken for the hue of a real color.
    EXPECT_EQ(hue, -540.0);
    EXPECT_EQ(sat, 0.0);
}

// ---- round trips ----

enum class Loss {
    None,      // everything comes back (points to the file's four decimals)
    ShortLine, // no double precision: material by layer, smoothing 1
    Legacy,    // no double precision, a dimension: the legacy record with the default text
    Polyline,  // 2-D: type-1 polylines in the view's projection, solid numbers kept
    Strokes,   // 2-D: a text's or a dimension's strokes as type-1 polylines
    Dropped,   // 2-D: not written
};

void BuildSource(CTarvDoc& doc, int type)
{
    // A type without a case adds nothing, so a type put into a test's list needs its case here as
    // well.
    switch (type) {
    case 1:
        AddSource(doc, 1, {Pt(0, 0, 0), Pt(10, 20, 30), Pt(-5, 2.5, 8)});
        break;
    case 3:
        AddSource(doc, 3, {Pt(0), Pt(16), Pt(16, 4), Pt(0, 4)},
                  "ab\x14"
                  "cd\x14"
                  "ef");
        break;
    case 15:
        AddSource(doc, 15, {Pt(0), Pt(16), Pt(16, 4), Pt(0, 4)}, "3-D");
        break;
    case 16:
        AddSource(doc, 16, {Pt(0), Pt(10), Pt(0, 10), Pt(0, 20)});
        break;
    case 31:
        AddSource(doc, 31, {Pt(0), Pt(8), Pt(8, 8), Pt(0, 8)});
        break;
    case 32:
        // A mesh is several entities: the type-32 head with one point per row, then a type-33
        // entity for each row. Three rows of three points thus give four entities, and the head
        // has to come before its rows.
        AddSource(doc, 32, std::vector<PointRecord>(3));
        for (int row = 0; row < 3; ++row)
            AddSource(doc, 33, {Pt(0, row), Pt(4, row, 1), Pt(8, row, 2)});
        break;
    case 40:
        AddSource(doc, 40, {Pt(1), Pt(9), Pt(9, 4), Pt(1, 4)}, "Preis");
        break;
    case 74:
        AddSource(
            doc, 74,
            {Pt(0), Pt(20), Pt(0, 20), Pt(10), Pt(30), Pt(0, 10), Pt(0, 30), Pt(1, 1), Pt(2, 2)},
            DefaultAngularDimensionText());
        break;
    case 75: {
        std::vector<PointRecord> p(12);
        for (int i = 0; i < 12; ++i)
            p[std::size_t(i)] = Pt(i, 2 * i, 0);
        // The text differs from the default on purpose. A legacy record loses it, and the default
        // text that comes back proves the loss.
        AddSource(doc, 75, p, "dim");
        break;
    }
    }
}

// A copy of one entity with its points and text, so that two documents can be compared without
// going back to either.
struct Entity {
    EntityRecord record;
    std::vector<PointRecord> points;
    std::string text;
};

std::vector<Entity> Entities(const CTarvDoc& doc)
{
    std::vector<Entity> out;
    for (std::int32_t i = 0; i < doc.GetEntityCount(); ++i) {
        Entity e;
        doc.GetEntityWithPoints(i, e.record, e.points);
        // String number 0 means that the entity has no text, and the text then stays empty.
        if (e.record.stringId != 0)
            doc.GetStringToCString(e.text, e.record.stringId);
        out.push_back(e);
    }
    return out;
}

// Each axis is compared by itself, so a failure names the coordinate that is off. A tolerance of 0
// asks for the exact value.
void ExpectPoint(const PointRecord& got, const PointRecord& want, double tolerance)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST(AsciiRoundTrip, EntityTypesByVariant)
{
    struct Case {
        int type;
        bool twoD;
        bool doublePrecision;
        bool viewSettings;
        Loss loss;
    };
    std::vector<Case> cases;
    // Nine types, two precisions, with and without view settings, each as a 3-D and a 2-D file: 72
    // cases. In 3-D the precision and the kind of entity decide what is lost; in 2-D only the type
    // does.
    for (int type : {1, 3, 15, 16, 31, 32, 40, 74, 75}) {
        for (bool doublePrecision : {true, false}) {
            for (bool viewSettings : {true, false}) {
                const bool dimension = type == 74 || type == 75;
                cases.push_back({type, false, doublePrecision, viewSettings,
                                 doublePrecision ? Loss::None
                                 : dimension     ? Loss::Legacy
                                                 : Loss::ShortLine});
                const Loss twoD = type == 40                               ? Loss::Dropped
                                  : type == 3 || type == 15 || dimension ? Loss::Strokes
                                                                         : Loss::Polyline;
                cases.push_back({type, true, doublePrecision, viewSettings, twoD});
            }
        }
    }
    PinnedTextFont font;
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + (c.twoD ? " 2-D" : " 3-D") +
                     (c.doublePrecision ? " double" : " single") +
                     (c.viewSettings ? " with view settings" : " without view settings"));
        AppSettingsGuard guard;
        GetTarvApp().SaveDoublePrecision = c.doublePrecision ? 1 : 0;
        GetTarvApp().SaveViewSettings = c.viewSettings ? 1 : 0;
        DocWithView source;
        source.KeepTwoMaterials();
        // The last light is used, with values unlike those of an untouched one, so that a light
        // table read short or shifted is noticed.
        source.doc.lights[7] = DocumentLight{1, 0.5f, 1.5f, 0.25f};
        BuildSource(source.doc, c.type);
        const std::string text = Write(source.doc, c.twoD);
        DocWithView target;
        target.KeepTwoMaterials();
        // The running command makes the read an opening and not a merge. Only an opening takes
        // over the file's settings, such as the lights checked below.
        target.doc.SetRunningCommand(kCommandFileOpen);
        const ReadResult r = Read(target.doc, text, c.twoD);
        ASSERT_EQ(r.result, 1);
        EXPECT_TRUE(r.header);
        EXPECT_FALSE(r.damaged);
        // Lights travel in the long view block only.
        const bool lights = !c.twoD && c.viewSettings;
        EXPECT_EQ(target.doc.lights[7].on, lights ? 1 : 0);
        EXPECT_EQ(target.doc.lights[7].angle2, lights ? 1.5f : 0.0f);

        const std::vector<Entity> want = Entities(source.doc);
        const std::vector<Entity> got = Entities(target.doc);
        const int layer = target.doc.GetCurrentLayer();
        switch (c.loss) {
        case Loss::Dropped:
            EXPECT_TRUE(got.empty());
            break;
        case Loss::None:
        case Loss::ShortLine:
        case Loss::Legacy:
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                const EntityRecord& g = got[i].record;
                const EntityRecord& w = want[i].record;
                EXPECT_EQ(g.type, w.type);
                EXPECT_EQ(g.color, w.color);
                EXPECT_EQ(g.pointCount, w.pointCount);
                EXPECT_EQ(g.lineWidth, w.lineWidth);
                EXPECT_EQ(g.attribute2, w.attribute2);
                EXPECT_EQ(g.group, w.group);
                EXPECT_EQ(g.solid, w.solid);
                EXPECT_EQ(g.layer, w.layer);
                if (c.loss == Loss::None) {
                    // The material table comes with every 3-D file.
                    EXPECT_EQ(g.material, w.material);
                    EXPECT_EQ(g.smooth, w.smooth);
                } else {
                    // The material of the layer's index, as far as table 25 carries it.
                    MaterialRecord read, written;
                    target.doc.GetMaterial(g.material, read);
                    // The single-precision line has no material token, so the reader goes by the
                    // current layer. The bytes are compared and not the numbers, because the same
                    // material may stand at another place in the target's table.
                    source.doc.GetMaterial(layer, written);
                    EXPECT_EQ(std::memcmp(read.bytes, written.bytes, 6), 0);
                    EXPECT_EQ(g.smooth, 1);
                }
                if (c.loss == Loss::Legacy) {
                    EXPECT_EQ(got[i].text, c.type == 75 ? DefaultLinearDimensionText()
                                                        : DefaultAngularDimensionText());
                    // The points of a legacy dimension are not compared; of its geometry only the
                    // point count was checked above.
                    continue;
                }
                EXPECT_EQ(got[i].text, want[i].text);
                ASSERT_EQ(got[i].points.size(), want[i].points.size());
                // Half of the fourth decimal is the most that rounding can move a coordinate.
                for (std::size_t k = 0; k < got[i].points.size(); ++k)
                    ExpectPoint(got[i].points[k], want[i].points[k], 5e-5);
            }
            break;
        case Loss::Polyline:
        case Loss::Strokes:
            ASSERT_FALSE(got.empty());
            for (const Entity& e : got) {
                EXPECT_EQ(e.record.type, 1);
                EXPECT_TRUE(e.text.empty());
                for (const PointRecord& p : e.points)
                    EXPECT_EQ(p.z, 0.0);
                if (c.loss == Loss::Polyline) { // unlike the binary stream, solids stay
                    EXPECT_EQ(e.record.solid, 4);
                }
            }
            // A 2-D file holds the mesh as plain lines: 3 rows + 3 columns = 6 polylines.
            if (c.type == 32) { // the three rows and the three columns
                EXPECT_EQ(got.size(), 6u);
            }
            break;
        }
    }
}

TEST(AsciiRoundTrip, LayerNamesIncludingTheLast)
{
    DocWithView source;
    source.doc.SetLayerName(3, "Walls");
    // Index 255 is the far end of the layer table. As names go by position, its block has to carry
    // 256 lines, most of them empty.
    source.doc.SetLayerName(255, "Last");
    const std::string text = Write(source.doc);
    DocWithView opened;
    opened.doc.SetRunningCommand(kCommandFileOpen);
    ASSERT_EQ(Read(opened.doc, text).result, 1);
    EXPECT_STREQ(opened.doc.GetLayerName(3), "Walls");
    EXPECT_STREQ(opened.doc.GetLayerName(255), "Last");
    // A merge takes no names.
    DocWithView merged;
    ASSERT_EQ(Read(merged.doc, text).result, 1);
    EXPECT_STREQ(merged.doc.GetLayerName(3), "");
}

// ---- the reader's edge cases and legacy blocks ----

double DefaultUnits()
{
    // A fresh document tells the units factor that an untouched drawing has. It is asked for once
    // and then serves the rows in which the reader has to leave the factor alone.
    static const double units = CTarvDoc().GetUnitsFactor();
    return units;
}

TEST(AsciiReader, EdgeCasesAndLegacyBlocks)
{
    // One text for the reader. The opening flag chooses between opening and merging, and check
    // looks at the document afterwards.
    struct Row {
        const char* what;
        std::string text;
        bool opening;
        std::function<void(DocWithView&)> check;
    };
    auto entities = [](int n) {
        // The count is captured by value, because the returned check runs long after this call has
        // ended.
        return [n](DocWithView& d) { EXPECT_EQ(d.doc.GetEntityCount(), n); };
    };
    const std::string header = "0 0 10 10 0 0 0 Tarvendix 3D Ver. 5.0\r\n";
    // A layer line and a two-point entity. Appended behind the block under test, it shows whether
    // the reader took the right number of lines: one too many or too few and this entity is not
    // read as written.
    const std::string line = "21 1 0 0 0 0\r\n1 2\r\n0 0 0\r\n5 5 5\r\n";
    const std::vector<Row> rows = {
        {"marker line in lower case", "tarvendix ascii\r\n" + header + line, false, entities(1)},
        {"short lines before the header", " \r\n\r\nx\r\n" + header + line, false, entities(1)},
        {"header of three numbers", "1 2 3\r\n" + line, false, entities(0)},
        {"header of four numbers: z0 is 0", "1 2 3 4\r\n" + line, false, entities(1)},
        {"record line 1 2 alone", header + "1 2\n0 0\n1 1\n", false,
         [](DocWithView& d) {
             // Missing tokens count as 0, except smoothing, which becomes 1.
             ASSERT_EQ(d.doc.GetEntityCount(), 1);
             EntityRecord r;
             d.doc.GetEntity(0, r);
             EXPECT_EQ(r.lineWidth, 0.0f);
             EXPECT_EQ(r.attribute2, 0.0f);
             EXPECT_EQ(r.solid, 0);
             EXPECT_EQ(r.group, 0);
             EXPECT_EQ(r.smooth, 1);
         }},
        {"a fifth number alone gives the arrow style in 32nds, below 1 none",
         header + "1 2 0 0 64\r\n0 0\r\n1 1\r\n1 2 0 0 0.5\r\n0 0\r\n1 1\r\n"
                  "1 2 0 0 -3 0\r\n0 0\r\n1 1\r\n",
         false,
         [](DocWithView& d) {
             ASSERT_EQ(d.doc.GetEntityCount(), 3);
             // Read alone, the fifth number is divided by 32: 64 gives 2. The 0.5 lies below 1 and
             // gives -1, no arrow. In the third record a sixth number follows, so its -3 is the
             // arrow style itself.
             const int expected[3] = {2, -1, -3};
             for (int i = 0; i < 3; ++i) {
                 EntityRecord r;
                 d.doc.GetEntity(i, r);
                 EXPECT_EQ(r.arrowStyle, expected[i]) << i;
             }
         }},
        {"table 25 material line", header + "25 1 0 0 0 0\r\n0.3500 0.2000 5.0000 0 0.1000 0\r\n",
         false,
         [](DocWithView& d) {
             // The line adds a material at the end of the table. Fractions are kept as hundredths:
             // 0.35 becomes 35, 0.2 becomes 20 and the 0.1 becomes a texture scale of 10.
             const int last = d.doc.GetMaterialCount() - 1;
             EXPECT_EQ(d.doc.GetMaterialByte0(last), 35);
             EXPECT_EQ(d.doc.GetMaterialByte1(last), 20);
             EXPECT_EQ(d.doc.GetMaterialByte2(last), 1);
             EXPECT_EQ(d.doc.GetMaterialByte3(last), 0);
             EXPECT_EQ(d.doc.GetMaterialTextureScale(last), 10);
             EXPECT_EQ(d.doc.GetMaterialTexture(last), 0);
         }},
        {"layer name of 30 characters",
         header + "23 2 0 0 0 0\r\n\r\n123456789012345678901234567890\r\n", true,
         [](DocWithView& d) { EXPECT_STREQ(d.doc.GetLayerName(1), "12345678901234567890"); }},
        {"line ends LF, CR and CR CR LF", header + "1 2\n0 0\r1 1\r\r\n3 2\r\n0 0\r\n1 1\r\nab\r\n",
         false, entities(2)},
        {"an entity of more than 255 points adds nothing",
         header + "31 256\r\n" +
             [] {
                 std::string s;
                 // 256 points are one more than an entity may have. Its point lines still have to
                 // be consumed, or the first of them would be taken for a record line.
                 for (int i = 0; i < 256; ++i)
                     s += "1 2 3\r\n";
                 return s;
             }() +
             line,
         false, entities(1)},
        {"coordinates a written line could not carry add nothing",
         header + "1 2\r\n1e300 0 0\r\n0 0 0\r\n1 2\r\nnan 0\r\n1 1\r\n" + line, false,
         entities(1)},
        {"a code-40 line of 14 numbers is a type-40 entity",
         header + "40 2 0 0 0 1 0 0 0 0 0 0 1 1\r\n0 0 0\r\n1 0 0\r\nPreis\r\n", true,
         [](DocWithView& d) {
             // Code 40 has two meanings and the length of the line decides: fourteen numbers make
             // it an entity, six make it the units block of the next row.
             ASSERT_EQ(d.doc.GetEntityCount(), 1);
             EXPECT_EQ(d.doc.GetEntityType(0), 40);
             EXPECT_EQ(d.doc.GetUnitsFactor(), DefaultUnits());
         }},
        {"block 40 sets the drawing unit scale", header + "40 2 0 0 0 0\r\n2.5\r\nx\r\n" + line,
         true,
         [](DocWithView& d) {
             // The block's count covers both lines behind it. The second is no number and is
             // passed over, and the entity after it is still read.
             EXPECT_EQ(d.doc.GetUnitsFactor(), 2.5);
             EXPECT_EQ(d.doc.GetEntityCount(), 1);
         }},
        {"a zero drawing unit scale is refused", header + "40 1 0 0 0 0\r\n0\r\n" + line, true,
         [](DocWithView& d) { EXPECT_EQ(d.doc.GetUnitsFactor(), DefaultUnits()); }},
        {"block 42 puts the lights after the font line",
         header +
             "42 20 0 0 0 0\r\n2\r\n8\r\n4\r\n3\r\n16\r\n0\r\n0\r\n1\r\n1\r\n1\r\n0\r\n"
             "SIMPLEX2.VFN\r\n0.1 0.2 0.3 0.4\r\n0.5 0.6 0.7 0.8\r\n1 1 1 1\r\n2 2 2 2\r\n"
             "0 1 0 0 0 0 0 1\r\n0.9 0.9 0.9 0.9\r\n0.3 0.3 0.3 0.3\r\n; c\r\n" +
             line,
         true,
         [](DocWithView& d) {
             // The eleven value lines begin with the units factor, and the third is the cursor
             // grid step.
             EXPECT_EQ(d.doc.GetUnitsFactor(), 2.0);
             EXPECT_EQ(d.doc.cursorGridStep, 4.0);
             EXPECT_EQ(d.doc.showAttributes, 1);
             EXPECT_EQ(d.doc.cursorGridOn, 1);
             // Each light table is two lines of four: light 0 is the first number of the first
             // line, and light 7 the last of the second. That is why light 3 still has the 1 of
             // its table and light 4 already the 0.3.
             EXPECT_FLOAT_EQ(d.doc.lights[0].angle1, 0.1f);
             EXPECT_FLOAT_EQ(d.doc.lights[7].angle1, 0.8f);
             EXPECT_FLOAT_EQ(d.doc.lights[3].angle2, 1.0f);
             // The on flags are one line of eight, between the angles and the intensities.
             EXPECT_EQ(d.doc.lights[1].on, 1);
             EXPECT_EQ(d.doc.lights[0].on, 0);
             EXPECT_FLOAT_EQ(d.doc.lights[4].intensity, 0.3f);
             EXPECT_EQ(d.doc.GetEntityCount(), 1);
         }},
        {"short block 20", header + "20 0 0 0 0 0\r\n8\r\n3\r\n*\r\n" + line, true,
         [](DocWithView& d) {
             // The star ends the short form after two values, of which the second is the units
             // factor.
             EXPECT_EQ(d.doc.GetUnitsFactor(), 3.0);
             EXPECT_EQ(d.doc.GetEntityCount(), 1);
         }},
        {"long legacy block 20",
         header + "20 0 0 0 0 0\r\n2\r\n1\r\n6\r\n" +
             [] {
                 std::string s;
                 for (int k = 4; k <= 23; ++k)
                     s += k == 11 ? "4\r\n" : k == 14 ? "1\r\n" : "0\r\n";
                 // After a line of text come the eight intensities, here on a single line, and a
                 // star ends this form too.
                 return s + "x\r\n0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5\r\n*\r\n";
             }() +
             line,
         true,
         [](DocWithView& d) {
             EXPECT_EQ(d.doc.cursorGridStep, 6.0);
             EXPECT_EQ(d.doc.GetUnitsFactor(), 4.0);
             EXPECT_EQ(d.doc.cursorGridOn, 1);
             EXPECT_FLOAT_EQ(d.doc.lights[5].intensity, 0.5f);
             EXPECT_EQ(d.doc.GetEntityCount(), 1);
         }},
        {"legacy block 29",
         header + "29 6 0 0 0 0\r\n1 2\r\n2 2\r\n1 1\r\n1 1\r\n1 1\r\n1 1\r\n" + line, false,
         entities(1)},
        {"legacy block 30", header + "30 5 0 0 0 0\r\n1 2\r\n2 2\r\n1 1\r\n1 1\r\n1 1\r\n" + line,
         false, entities(1)},
        {"legacy block 41",
         header + "41 3 0 0 0 0\r\n1.5 0 4 1\r\n0 2 1 5 1 2\r\n20 12 0 0 3\r\n" + line, true,
         [](DocWithView& d) {
             // The units factor opens the first line. The second has the screen grid's plane and
             // switch as its second and third numbers, and the third line begins with the grid
             // spacing and ends with the cursor step.
             EXPECT_EQ(d.doc.GetUnitsFactor(), 1.5);
             EXPECT_EQ(d.doc.screenGridPlane, 2);
             EXPECT_EQ(d.doc.screenGridOn, 1);
             EXPECT_EQ(d.doc.cursorGridOn, 1);
             EXPECT_EQ(d.doc.screenGridSpacing, 20.0);
             EXPECT_EQ(d.doc.cursorGridStep, 3.0);
             EXPECT_EQ(d.doc.GetEntityCount(), 1);
         }},
        {"tables 27 and 28 are skipped",
         header + "27 1 0 0 0 0\r\n1 2\r\n28 1 0 0 0 0\r\n1 2\r\n" + line, false, entities(1)},
        {"a mesh header announcing more rows than follow",
         header + "32 3\r\n33 2\r\n0 0\r\n1 1\r\n" + line, false, entities(1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AppSettingsGuard guard;
        DocWithView d;
        if (row.opening)
            d.doc.SetRunningCommand(kCommandFileOpen);
        // The read gives 1 even for the row whose header is refused, so each row's own check has
        // to tell what was really read.
        ASSERT_EQ(Read(d.doc, row.text).result, 1);
        row.check(d);
    }
}

TEST(AsciiReader, MergeKeepsTheDrawingsSettingsAndScalesByItsUnits)
{
    AppSettingsGuard guard;
    GetTarvApp().SaveViewSettings = 1;
    DocWithView source;
    // The file's factor is 2 and the target's is 4, so lengths are multiplied by 4 / 2 = 2: the
    // line of length 2 ends 4 beyond the insertion point, at x = 14.
    source.doc.SetUnitsFactor(2.0);
    source.doc.cursorGridStep = 3.0;
    AddSource(source.doc, 1, {Pt(1, 1, 0), Pt(3, 1, 0)});
    const std::string text = Write(source.doc);

    DocWithView into;
    into.doc.SetUnitsFactor(4.0);
    const PointRecord at = Pt(10, 10, 0);
    ASSERT_EQ(Read(into.doc, text, false, &at, 1).result, 1);
    EXPECT_EQ(into.doc.GetUnitsFactor(), 4.0);
    // The 8 is the target's own step; the file's 3 would appear here if a merge took over
    // settings.
    EXPECT_EQ(into.doc.cursorGridStep, 8.0);
    ASSERT_EQ(into.doc.GetEntityCount(), 1);
    std::vector<PointRecord> points;
    EntityRecord record;
    into.doc.GetEntityWithPoints(0, record, points);
    // The box corner (1, 1, 0) goes to the point; lengths double with the units.
    ExpectPoint(points[0], Pt(10, 10, 0), 1e-9);
    ExpectPoint(points[1], Pt(14, 10, 0), 1e-9);
}

TEST(AsciiReader, EveryTruncationOfTheGoldenFileReadsWhatCameBefore)
{
    const std::string golden = Golden3D();
    int previous = 0;
    // Cutting at 0 and at the full size is included, so the empty text and the complete file are
    // both read.
    for (std::size_t cut = 0; cut <= golden.size(); ++cut) {
        SCOPED_TRACE(cut);
        AppSettingsGuard guard;
        DocWithView d;
        d.doc.SetRunningCommand(kCommandFileOpen);
        const ReadResult r = Read(d.doc, std::string_view(golden).substr(0, cut));
        ASSERT_EQ(r.result, 1);
        const int n = d.doc.GetEntityCount();
        // A longer piece may not give fewer entities than a shorter one, which would mean that
        // text read later had undone an entity.
        EXPECT_GE(n, previous);
        EXPECT_LE(n, 2);
        previous = n;
    }
    // Without this the loop would also pass for a reader that never adds anything.
    EXPECT_EQ(previous, 2);
    // Cut inside the text's record, the text is lost and the read says so.
    AppSettingsGuard guard;
    DocWithView d;
    // The last 12 bytes are the 8 of the text line and 4 of the last point line, so the file ends
    // in "0 1" and the text line is gone. The line entity before it stays.
    const ReadResult r = Read(d.doc, golden.substr(0, golden.size() - 12));
    EXPECT_TRUE(r.damaged);
    EXPECT_EQ(d.doc.GetEntityCount(), 1);
}

// ---- anchors ----

TEST(InsertAnchors, BothReaders)
{
    // One drawing for both file formats. Without reference points the anchors are three corners of
    // the box at its lowest z; equal points fall together into one. The 2-D row has an empty want
    // because it is checked separately below.
    struct Row {
        const char* what;
        std::vector<PointRecord> refs; // set as the document's reference points
        bool twoD;
        std::vector<PointRecord> want;
    } rows[] = {
        {"no reference points", {}, false, {Pt(1, 2, 3), Pt(11, 2, 3), Pt(11, 22, 3)}},
        {"three equal points", {Pt(5, 5, 5), Pt(5, 5, 5), Pt(5, 5, 5)}, false, {Pt(5, 5, 5)}},
        {"two points", {Pt(1, 2, 3), Pt(4, 5, 6)}, false, {Pt(1, 2, 3), Pt(4, 5, 6)}},
        {"a 2-D file", {Pt(1, 2, 3)}, true, {}},
    };
    for (const Row& row : rows) {
        for (bool ascii : {true, false}) {
            SCOPED_TRACE(std::string(row.what) + (ascii ? " ASCII" : " binary"));
            AppSettingsGuard guard;
            GetTarvApp().SaveMarkedOnly = 1; // a marked-only save writes its reference points
            GetTarvApp().SaveViewSettings = 1;
            DocWithView source;
            AddSource(source.doc, 1, {Pt(1, 2, 3), Pt(11, 22, 33)});
            // The flag is set directly, so the marked list is rebuilt afterwards for the
            // marked-only save.
            source.doc.SetEntityFlags(0, 1);
            source.doc.RebuildMarkedList();
            if (!row.refs.empty())
                source.doc.SetReferencePoints(row.refs.data(), int(row.refs.size()));
            InsertAnchors anchors;
            if (ascii) {
                ASSERT_EQ(CTarvRetrieveAscii::ReadSelectionText(Write(source.doc, row.twoD),
                                                                anchors, row.twoD),
                          1);
            } else {
                const std::vector<std::uint8_t> bytes = WriteDoc(source.doc, row.twoD);
                ByteReader archive(bytes);
                CTarvRetrieveBinary reader(&source.doc);
                ASSERT_EQ(reader.ReadSelection(archive, anchors), 1);
            }
            if (row.twoD) {
                // A 2-D file carries no z, so the single anchor and both box corners have to lie
                // at 0, though the source reaches from 3 to 33.
                EXPECT_EQ(anchors.count, 1);
                EXPECT_EQ(anchors.points[0].z, 0.0);
                EXPECT_EQ(anchors.boxMin.z, 0.0);
                EXPECT_EQ(anchors.boxMax.z, 0.0);
                continue;
            }
            // The ASCII header has four decimals; both formats are held to the same tolerance.
            ExpectPoint(anchors.boxMin, Pt(1, 2, 3), 1e-4);
            ExpectPoint(anchors.boxMax, Pt(11, 22, 33), 1e-4);
            ASSERT_EQ(anchors.count, int(row.want.size()));
            for (std::size_t i = 0; i < row.want.size(); ++i)
                ExpectPoint(anchors.points[i], row.want[i], 1e-4);
        }
    }
}

TEST(InsertAnchors, AsciiScanCases)
{
    // The seventh number is the box's depth, hence the 5 in the upper corner checked below.
    const std::string header = "0 0 10 10 0 0 5 Tarvendix 3D Ver. 5.0\r\n";
    // The scan looks for a reference block ahead of the first layer line and keeps at most three
    // points. A missing z counts as 0, and where no block is found the corners of the header's box
    // stand in.
    struct Row {
        const char* what;
        std::string text;
        int result;
        std::vector<PointRecord> want;
    } rows[] = {
        {"five reference points give three",
         header + "0 5 0 0 0 0\r\n1 1 1\r\n2 2 2\r\n3 3 3\r\n4 4 4\r\n5 5 5\r\n",
         1,
         {Pt(1, 1, 1), Pt(2, 2, 2), Pt(3, 3, 3)}},
        {"table 50 before the points is skipped",
         header + "50 2 0 0 0 0\r\n0.5 1 2 0 0 0 1 2 3 4 5\r\n0.5 1 2 0 0 0 1 2 3 4 5\r\n"
                  "0 1 0 0 0 0\r\n7 8\r\n",
         1,
         {Pt(7, 8, 0)}},
        {"a layer line ends the scan: point lines are no reference points",
         header + "21 1 0 0 0 0\r\n1 2\r\n0.5 0.5 0\r\n0.25 0 0\r\n",
         1,
         {Pt(0, 0, 0), Pt(10, 0, 0), Pt(10, 10, 0)}},
        {"block 42 is passed over",
         header + "42 2 0 0 0 0\r\n0 0\r\n0 0\r\n0 1 0 0 0 0\r\n3 4 5\r\n",
         1,
         {Pt(3, 4, 5)}},
        {"no header", "1 2 3\r\n", 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        InsertAnchors anchors;
        ASSERT_EQ(CTarvRetrieveAscii::ReadSelectionText(row.text, anchors), row.result);
        // Without a header there is no box, so the anchors are not looked at.
        if (row.result == 0)
            continue;
        ExpectPoint(anchors.boxMax, Pt(10, 10, 5), 0.0);
        ASSERT_EQ(anchors.count, int(row.want.size()));
        for (std::size_t i = 0; i < row.want.size(); ++i)
            ExpectPoint(anchors.points[i], row.want[i], 0.0);
    }
}

// Every file under tests/data/ascii: pass loads with entities, fail has no header, the rest
// must not crash; each is also scanned for anchors.
TEST(AsciiReader, Corpus)
{
    const int files =
        ForEachCorpusFile("ascii", [](const std::string& path, const std::string& kind,
                                      const std::vector<std::uint8_t>& bytes) {
            // The vector's whole range is taken, so NULs inside a file stay in the text.
            const std::string text(bytes.begin(), bytes.end());
            AppSettingsGuard guard;
            DocWithView into;
            into.doc.SetRunningCommand(kCommandFileOpen);
            // The extension decides whether the file is read as 2-D.
            const ReadResult r = Read(into.doc, text, HasExtension(path, "tv2"));
            InsertAnchors anchors;
            const int scanned = CTarvRetrieveAscii::ReadSelectionText(text, anchors);
            if (kind == "pass") {
                EXPECT_TRUE(r.header);
                EXPECT_GT(into.doc.GetEntityCount(), 0);
                EXPECT_EQ(scanned, 1);
            } else if (kind == "fail") {
                EXPECT_FALSE(r.header);
                EXPECT_EQ(scanned, 0);
            }
        });
    // A missing or empty folder would otherwise let the test pass without having read anything.
    EXPECT_GT(files, 0);
}

// Writes the seed files of the corpus (run with --gtest_also_run_disabled_tests).
TEST(AsciiReader, DISABLED_WriteSeeds)
{
    const fs::path root = fs::path(TARV_TEST_DATA) / "ascii";
    auto save = [&](const char* kind, const char* name, const std::string& text) {
        fs::create_directories(root / kind);
        // Binary mode keeps the line ends as written; a text stream could turn LF into CR LF on
        // Windows.
        std::ofstream out(root / kind / name, std::ios::binary);
        out.write(text.data(), std::streamsize(text.size()));
    };
    save("pass", "golden.tv3", Golden3D());
    PinnedTextFont font;
    for (bool doublePrecision : {true, false}) {
        AppSettingsGuard guard;
        GetTarvApp().SaveDoublePrecision = doublePrecision ? 1 : 0;
        DocWithView source;
        source.KeepTwoMaterials();
        // All these types go into one drawing, so a seed also covers the passage from one kind of
        // entity to the next.
        for (int type : {1, 3, 16, 32, 40, 74, 75})
            BuildSource(source.doc, type);
        save("pass", doublePrecision ? "types-double.tv3" : "types-single.tv3", Write(source.doc));
        if (doublePrecision)
            save("pass", "types.tv2", Write(source.doc, true));
    }
    // Three numbers are one too few for a header, so the entity block behind them is never
    // reached.
    save("fail", "no-header.tv3", "Tarvendix\r\n1 2 3\r\n21 1 0 0 0 0\r\n");
    // The length is given because the bytes include NULs, at which a plain literal would end.
    save("fail", "binary.tv3", std::string("\x4c\x04\x05\x00\x08\x00", 6));
    // Five bytes less leave "ab" and the NUL of the text line, so the file ends in the middle of
    // the text.
    save("indeterminate", "cut-text.tv3", Golden3D().substr(0, Golden3D().size() - 5));
    // The counts promise far more lines than follow, and one is negative, so a reader has to go by
    // the lines that are there.
    save("indeterminate", "huge-counts.tv3",
         "0 0 1 1\r\n50 32767 0 0 0 0\r\n1 1 1 1 1 1 1 1 1 1 1\r\n0 -5\r\n23 300\r\n"
         "1 99999\r\n1 2 3\r\n");
}

} // namespace
