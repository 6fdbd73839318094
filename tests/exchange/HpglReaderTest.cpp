// Tests of the HPGL reader: lexer, plotter state, arcs, labels and the entities a plot adds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "display/FontSuffix.h"
#include "doc/CTarvDoc.h"
#include "exchange/HpglReader.h"
#include "store/EntityTypes.h"
#include "support/FakeMessageSink.h"

namespace {

// Feeds short HPGL plots to the reader and compares the entities it adds to a document with
// expected ones written in plotter units. Plot runs the reader over a string and collects type,
// colour, points and text; E builds the expected entity through D, which maps plotter units to
// drawing units; RunRows does both for a table of cases. Further tests look at command counts,
// buffer limits, a full store and import from a file. Both sides of a comparison are in drawing
// units by the time they meet.
constexpr double s = CHpglReader::kUnit;
constexpr std::uint32_t kBlack = 0x02000000u;

struct Ent {
    std::uint16_t type = 0;
    std::vector<std::pair<double, double>> pts; // plotter units (drawing units for raw reads)
    std::uint32_t color = kBlack;
    std::string text;
};

struct Result {
    std::vector<Ent> entities; // points in drawing units
    long commands = 0;
    int result = 0;
};

// P1, at plotter point (522, 596), lands on the drawing's origin, so D(522, 596) is (0, 0) and
// D(0, 0) is negative in both axes. Some tests compare with D by exact equality, so changing the
// order of these operations can break them through rounding alone.
std::pair<double, double> D(double px, double py)
{
    return {px * s - 522.0 * s, py * s - 596.0 * s};
}

// Every entity of the document is collected, not just the new ones, so a document passed in should
// start empty if the result is to describe the plot alone. Along the way each point is checked to
// be finite and to lie at z 0.
Result Plot(const std::string& plot, CTarvDoc* useDoc = nullptr)
{
    CTarvDoc local;
    CTarvDoc& doc = useDoc ? *useDoc : local;
    Result r;
    std::size_t pos = 0;
    CHpglReader reader(doc);
    r.result = reader.Read([&](std::uint8_t* buffer, int size) {
        // Hands out at most size bytes per call and goes on from pos in the next one. Once the
        // string is used up n is 0, which tells the reader that the input has ended.
        const std::size_t n = std::min(plot.size() - pos, std::size_t(size));
        std::copy_n(plot.data() + pos, n, buffer);
        pos += n;
        return int(n);
    });
    r.commands = reader.CommandCount();
    for (int32_t i = 0; i < doc.GetEntityCount(); ++i) {
        EntityRecord record;
        std::vector<PointRecord> points;
        doc.GetEntityWithPoints(i, record, points);
        Ent e;
        e.type = record.type;
        e.color = record.color;
        for (const PointRecord& p : points) {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            EXPECT_EQ(p.z, 0.0);
            e.pts.emplace_back(p.x, p.y);
        }
        char text[300] = {};
        doc.GetEntityText(i, text);
        std::string t = text;
        // Text entities are stored with a font suffix behind the visible text. It must be present
        // on them, and is cut off here so that the expected rows can hold the plain label.
        const std::size_t suffix = FindFontSuffix(t);
        if (EntityTypeHasText(record.type)) {
            EXPECT_NE(suffix, std::string::npos) << "entity " << i << " lacks the font suffix";
        }
        if (suffix != std::string::npos)
            t.resize(suffix);
        e.text = t;
        r.entities.push_back(e);
    }
    return r;
}

// Expected entity from plotter-unit points.
Ent E(std::uint16_t type, std::vector<std::pair<double, double>> plotter,
      std::uint32_t color = kBlack, std::string text = {})
{
    Ent e{type, {}, color, std::move(text)};
    for (auto [x, y] : plotter)
        e.pts.push_back(D(x, y));
    return e;
}

void ExpectEntities(const std::vector<Ent>& actual, const std::vector<Ent>& expected,
                    const std::string& where)
{
    // A failed ASSERT leaves only this helper, not the test that called it. The size checks come
    // first because the loops index both lists by the expected length.
    ASSERT_EQ(actual.size(), expected.size()) << where;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Ent& a = actual[i];
        const Ent& e = expected[i];
        EXPECT_EQ(a.type, e.type) << where << " entity " << i;
        EXPECT_EQ(a.color, e.color) << where << " entity " << i;
        EXPECT_EQ(a.text, e.text) << where << " entity " << i;
        ASSERT_EQ(a.pts.size(), e.pts.size()) << where << " entity " << i;
        for (std::size_t k = 0; k < e.pts.size(); ++k) {
            EXPECT_NEAR(a.pts[k].first, e.pts[k].first, 1e-7) << where << " " << i << "/" << k;
            EXPECT_NEAR(a.pts[k].second, e.pts[k].second, 1e-7) << where << " " << i << "/" << k;
        }
    }
}

// Builds a parameter list of n points on a line through the origin: Pairs(3, 1, 2) gives
// "1,2,2,4,3,6". The start point 0,0 is not part of it.
std::string Pairs(int n, int dx, int dy)
{
    std::string out;
    for (int i = 1; i <= n; ++i)
        out += (i > 1 ? "," : "") + std::to_string(i * dx) + "," + std::to_string(i * dy);
    return out;
}

struct Row {
    const char* name;
    std::string plot;
    std::vector<Ent> expected;
};

// The colours hold red in the lowest byte, then green, then blue. In the tables pen 2 draws in
// kRed and pen 3 in kGreen.
const std::uint32_t kRed = 0x02000080u, kGreen = 0x02008000u;
// Label rows derive from this cell: characters advance by 1.5 w and lines by 2 h. The box of n
// characters is (1.5 n - 0.5) w wide, since the gap after the last one is left out: 4 w for "ABC",
// while the pen moves on by 4.5 w.
const double w = 114.0, h = 150.0; // default character cell in plotter units

void RunRows(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExpectEntities(Plot(row.plot).entities, row.expected, row.name);
    }
}

} // namespace

TEST(HpglLexer, EdgeCasesAsRows)
{
    const std::string esc = "\x1b";
    // Rows that must skip something end in a PD whose start and end show that the skipped part
    // neither moved the pen nor drew. The row with the zero byte gives its length, 7, because a
    // string built from the bare literal would stop at that byte. In the overflow row a 1 with 400
    // zeros exceeds a double, so y takes the number before it and the line ends at (7, 7).
    RunRows({
        {"minus ends a number", "PD10,20-30,40;", {E(1, {{0, 0}, {10, 20}, {-30, 40}})}},
        {"letter ends a command", "PD10,20PD30,40;",
         {E(1, {{0, 0}, {10, 20}}), E(1, {{10, 20}, {30, 40}})}},
        {"no final semicolon", "PD10,20", {E(1, {{0, 0}, {10, 20}})}},
        {"blanks and line breaks", "PD 10 , 20\r\n 30\t40", {E(1, {{0, 0}, {10, 20}, {30, 40}})}},
        {"unknown mnemonic", "XX1,2;IW1,2,3,4;AP;PT0.5;CT1;IW;", {}},
        {"escape with colon", esc + ".I81;;17:PD5,5;", {E(1, {{0, 0}, {5, 5}})}},
        {"escape parameters are no commands", esc + ".MPD9,9:PD5,5;", {E(1, {{0, 0}, {5, 5}})}},
        {"other escapes stop after two", esc + ".(PD9,9;", {E(1, {{0, 0}, {9, 9}})}},
        {"escape of two characters", esc + ".(PD5,5;", {E(1, {{0, 0}, {5, 5}})}},
        {"zero byte skipped", std::string("\0PD5,5;", 7), {E(1, {{0, 0}, {5, 5}})}},
        {"gap never joins two entries", "A R100,100;", {}},
        {"quoted string is data", "PU5,5;BP1,\"PRINT\";PD10,10;", {E(1, {{5, 5}, {10, 10}})}},
        {"encoded polyline skipped", "PU5,5;PE<=LBx?:;PD10,10;", {E(1, {{5, 5}, {10, 10}})}},
        {"lower case", "pd10,20;", {E(1, {{0, 0}, {10, 20}})}},
        {"overflowing number keeps the last value",
         "PD7,1" + std::string(400, '0') + ";", {E(1, {{0, 0}, {7, 7}})}},
    });
}

TEST(HpglLexer, CommandsRunInBatchesOf300)
{
    // The 650 parameters of one unknown command run as batches of 300, 300 and 50, hence a count
    // of 3. An unknown mnemonic still counts as a command, whereas a device escape sequence does
    // not.
    std::string plot = "XX";
    for (int i = 0; i < 650; ++i)
        plot += (i ? "," : "") + std::to_string(i);
    plot += ";";
    EXPECT_EQ(Plot(plot).commands, 3);
    EXPECT_EQ(Plot("XX1,2;").commands, 1);
    EXPECT_EQ(Plot(std::string("\x1b.I81;;17:")).commands, 0);
}

TEST(HpglLexer, MnemonicTableIndexes)
{
    // Indexes start at 1, and 0 means that the two characters are no known mnemonic. The order is
    // not purely alphabetical: CT stands at 42, behind RA at 22.
    EXPECT_EQ(CHpglReader::HpglMnemonicIndex("AA"), 1);
    EXPECT_EQ(CHpglReader::HpglMnemonicIndex("AR"), 2);
    EXPECT_EQ(CHpglReader::HpglMnemonicIndex("LB"), 16);
    EXPECT_EQ(CHpglReader::HpglMnemonicIndex("CT"), 42);
    EXPECT_EQ(CHpglReader::HpglMnemonicIndex("RA"), 22);
    EXPECT_EQ(CHpglReader::HpglMnemonicIndex("A R"), 0);
    EXPECT_EQ(CHpglReader::HpglMnemonicIndex("A "), 0);
    EXPECT_EQ(CHpglReader::HpglMnemonicIndex("--"), 0);
    EXPECT_EQ(CHpglReader::HpglMnemonicIndex("VS"), 0);
}

TEST(HpglFixture, LibraryStylePlotWithAndWithoutSemicolons)
{
    const std::string withSemicolons =
        "IN;SP1;PU100,100;PD200,100,200,200;PA300,300,400,300;PR10,10,0,10;PU;CI50;"
        "LBHi\x03SP2;IP0,0,10000,10000;SC0,100,0,100;PA;PU50,50;PD60,60;VS10;PW0.5;PD70,70;";
    const std::string withBlanks =
        "IN SP1 PU100,100\nPD200,100,200,200\r\nPA300,300,400,300 PR10,10,0,10\nPU CI50\n"
        "LBHi\x03SP2\nIP0,0,10000,10000\nSC0,100,0,100 PA PU50,50\nPD60,60\nVS10 PW0.5\nPD70,70\n";
    // Each drawing command makes its own polyline, starting where the last one ended. PR adds each
    // pair to the previous point: from (400, 300) by 10,10 to (410, 310), then by 0,10 to (410,
    // 320). After IP and SC one user unit is 10000 / 100 = 100 plotter units, so PU50,50 is (5000,
    // 5000).
    const std::vector<Ent> expected = {
        E(1, {{100, 100}, {200, 100}, {200, 200}}),
        E(1, {{200, 200}, {300, 300}, {400, 300}}),
        E(1, {{400, 300}, {410, 310}, {410, 320}}),
        E(16, {{410, 320}, {460, 320}}),
        E(3, {{410, 320}, {410 + 2.5 * w, 320}, {410, 320 + h}, {410 + 2.5 * w, 320 + h}}, kBlack,
          "Hi"),
        E(1, {{5000, 5000}, {6000, 6000}}, kRed),
        E(1, {{6000, 6000}, {7000, 7000}}, kRed),
    };
    ExpectEntities(Plot(withSemicolons).entities, expected, "semicolons");
    ExpectEntities(Plot(withBlanks).entities, expected, "blanks");
}

TEST(HpglPlotter, EdgeCasesAsRows)
{
    const std::uint32_t kBlue = 0x02800000u;
    // The last two points of a type 17 entity give the start of the fill pattern and a point one
    // plotter unit along its angle: (10, 10) and (11, 10) normally, (10, 11) for an angle of 90.
    // Ticks reach 0.5 percent of the P1-P2 distance to either side, 15200 * 0.005 = 76 and 9663 *
    // 0.005 = 48.315. An odd parameter count drops the whole PA. IN resets line type and fill type
    // but keeps the pen, so the last row stays red.
    RunRows({
        {"origin at P1", "IN;PU0,0;PD100,0,100,100;", {E(1, {{0, 0}, {100, 0}, {100, 100}})}},
        {"odd count and bare PD", "PD;PA1,2,3;", {}},
        {"pen up moves only", "PU10,10,20,20;PD30,30;", {E(1, {{20, 20}, {30, 30}})}},
        {"scaled corners", "SC0,100,0,100;PU0,0;PD100,100;",
         {E(1, {{522, 596}, {15722, 10259}})}},
        {"pens", "SP3;PD10,0;SP9;PD20,0;SP4;PD30,0;",
         {E(1, {{0, 0}, {10, 0}}, kGreen), E(1, {{10, 0}, {20, 0}}),
          E(1, {{20, 0}, {30, 0}}, kBlue)}},
        {"dashed fill rectangle", "FT3;LT2;RA100,100;",
         {E(17, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}, {1, 0}}, kBlack, "DASH")}},
        {"fill type out of range", "FT5;RA100,100;",
         {E(17, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}, {1, 0}}, kBlack, "NET3")}},
        {"fill angle", "FT4,0,90;PU10,10;RR5,5;",
         {E(17, {{10, 10}, {15, 10}, {15, 15}, {10, 15}, {10, 10}, {10, 11}}, kBlack, "NET")}},
        {"edge rectangle", "PU10,10;ER5,5;",
         {E(1, {{10, 10}, {15, 10}, {15, 15}, {10, 15}, {10, 10}})}},
        {"polygon records pen-down points", "PM0;PU10,10;PD20,10,20,20;PM2;EP;",
         {E(1, {{10, 10}, {20, 10}, {20, 20}, {10, 10}})}},
        {"fill polygon", "PM0;PU10,10;PD20,10,20,20;PM2;FP;",
         {E(17, {{10, 10}, {20, 10}, {20, 20}, {10, 10}, {10, 10}, {11, 10}}, kBlack, "NET3")}},
        {"two sub-paths", "PM0;PU0,0;PD10,0,10,10;PM1;PU20,0;PD30,0,30,10;PM2;EP;",
         {E(1, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}), E(1, {{30, 0}, {30, 10}, {30, 0}})}},
        {"ticks", "PU100,100;XT;YT;",
         {E(1, {{100, 100 + 48.315}, {100, 100 - 48.315}}),
          E(1, {{100 + 76, 100}, {100 - 76, 100}})}},
        {"equal x in IP keeps P1 and P2", "IP100,100,100,500;SC0,100,0,100;PU0,0;PD100,100;",
         {E(1, {{522, 596}, {15722, 10259}})}},
        {"zero scale ignored", "SC0,0,0,100;PD10,10;", {E(1, {{0, 0}, {10, 10}})}},
        {"pen number clamped", "SP99999999999;PD1,1;SP-99999999999;PD2,2;",
         {E(1, {{0, 0}, {1, 1}}), E(1, {{1, 1}, {2, 2}})}},
        {"IN after settings", "SP2;LT2;FT3;IN;RA10,10;", {E(17, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {1, 0}}, kRed, "NET3")}},
    });
}

TEST(HpglPlotter, RotationTurnsEveryPoint)
{
    const Result r = Plot("RO90;PD10,0;");
    ASSERT_EQ(r.entities.size(), 1u);
    const auto [x, y] = D(10, 0);
    // A quarter turn takes (x, y) to (-y, x), and the shift by 10259 units, the y of P2, is added
    // to x. For plotter point (10, 0) this gives 10259 + 596 = 10855 units in x and -512 in y.
    EXPECT_NEAR(r.entities[0].pts[1].first, 10259 * s - y, 1e-9);
    EXPECT_NEAR(r.entities[0].pts[1].second, x, 1e-9);
    // An angle of 45 is ignored, so the point is the unrotated one.
    EXPECT_EQ(Plot("RO45;PD10,0;").entities[0].pts[1], D(10, 0));
}

TEST(HpglPlotter, LongListsGoOutInPiecesOf200)
{
    // 450 pairs run in batches of 300 parameters, still one path: pieces of 200 points.
    const Result r = Plot("PU0,0;PD" + Pairs(450, 1, 2) + ";");
    // With the start point the path has 451 points. Each later piece repeats the last point of the
    // piece before it so that the line has no gap, which makes 200 + 200 + 53 = 453.
    ASSERT_EQ(r.entities.size(), 3u);
    EXPECT_EQ(r.entities[0].pts.size(), 200u);
    EXPECT_EQ(r.entities[1].pts.size(), 200u);
    EXPECT_EQ(r.entities[2].pts.size(), 53u);
    EXPECT_EQ(r.entities[1].pts.front(), r.entities[0].pts.back());
    EXPECT_EQ(r.entities[2].pts.front(), r.entities[1].pts.back());
    EXPECT_EQ(r.entities[2].pts.back(), D(450, 900));
}

TEST(HpglPlotter, PolygonBufferKeepsItsFirst300Points)
{
    const std::string points = "PM0;PU0,0;PD" + Pairs(400, 1, 0) + ";PM2;";
    const Result fill = Plot(points + "FP;");
    ASSERT_EQ(fill.entities.size(), 1u);
    EXPECT_EQ(fill.entities[0].type, 17);
    // A fill cannot be split like an outline, so it is cut to a single entity of 255 points. The
    // outline keeps all 300 buffered points, 0 to 299, as 200 + 101 with one shared.
    EXPECT_EQ(fill.entities[0].pts.size(), 255u);
    const Result edge = Plot(points + "EP;");
    ASSERT_EQ(edge.entities.size(), 2u);
    EXPECT_EQ(edge.entities[0].pts.size(), 200u);
    EXPECT_EQ(edge.entities[1].pts.size(), 101u);
    EXPECT_EQ(edge.entities[1].pts.back(), D(299, 0));
}

TEST(HpglPlotter, FullStoreIsReportedOnceAndTheImportGoesOn)
{
    FakeMessageSink sink;
    // A tiny store, so that the 150 separate lines overrun it. Many of them fail to fit, yet one
    // message appears and the import still returns 1.
    CTarvDoc doc(StorePageSizes{1, 64});
    std::string plot;
    for (int i = 0; i < 150; ++i)
        plot += "PU0," + std::to_string(i) + ";PD10," + std::to_string(i) + ";";
    plot += "SP2;";
    EXPECT_EQ(ImportHpglBytes(doc, plot), 1);
    EXPECT_EQ(doc.GetEntityCount(), doc.GetEntityCapacity());
    ASSERT_EQ(sink.Texts().size(), 1u);
    EXPECT_EQ(sink.Texts()[0], "Too many entities in the drawing!");
}

TEST(HpglArcs, EdgeCasesAsRows)
{
    // Coordinate of the 45 degree point on a circle of radius 100, the middle point of the chord
    // arc row.
    const double r2 = std::sqrt(0.5) * 100;
    // An arc is stored as centre, start and end, taken counterclockwise, so a negative sweep swaps
    // the two ends: -90 from (100, 0) is stored from (0, -100) to (100, 0). The pen still finishes
    // at the true end, as the line after it shows. A full turn has only centre and rim point. A
    // chord angle turns the arc into a polyline, and angles of 0.05 or 181 draw nothing.
    RunRows({
        {"quarter arc", "PU100,0;PD;AA0,0,90;PD0,200;",
         {E(16, {{0, 0}, {100, 0}, {0, 100}}), E(1, {{0, 100}, {0, 200}})}},
        {"negative sweep", "PU100,0;PD;AA0,0,-90;PD0,-200;",
         {E(16, {{0, 0}, {0, -100}, {100, 0}}), E(1, {{0, -100}, {0, -200}})}},
        {"relative arc", "PU100,0;PD;AR-100,0,90;",
         {E(16, {{0, 0}, {100, 0}, {0, 100}})}},
        {"full turn stays a circle", "PU100,0;PD;AA0,0,360;PD100,50;",
         {E(16, {{0, 0}, {100, 0}}), E(1, {{100, 0}, {100, 50}})}},
        {"pen up arc only moves", "PU100,0;AA0,0,90;PD0,200;", {E(1, {{0, 100}, {0, 200}})}},
        {"pen up chord arc only moves", "PU100,0;AA0,0,90,45;PD0,200;",
         {E(1, {{0, 100}, {0, 200}})}},
        {"chord arc", "PU100,0;PD;AA0,0,90,45;",
         {E(1, {{100, 0}, {r2, r2}, {0, 100}})}},
        {"chord angle out of range", "PU100,0;PD;AA0,0,90,0.05;AA0,0,90,181;CI5,0.05;", {}},
        {"circle with the pen up", "CI50;", {E(16, {{0, 0}, {50, 0}})}},
        {"filled wedge of no sweep", "WG100,0,0;",
         {E(17, {{0, 0}, {100, 0}, {100, 0}, {0, 0}, {0, 0}, {1, 0}}, kBlack, "NET3")}},
        {"edge wedge", "EW100,0,-90;",
         {E(1, {{0, 0}, {100, 0}}), E(16, {{0, 0}, {0, -100}, {100, 0}}),
          E(1, {{0, -100}, {0, 0}})}},
        {"edge wedge full turn", "EW100,0,360;", {E(16, {{0, 0}, {100, 0}})}},
        {"tiny wedge chord", "WG100,0,90,0.05;", {}},
    });
}

TEST(HpglArcs, PointCounts)
{
    struct {
        const char* plot;
        std::vector<std::size_t> counts;
    } rows[] = {
        {"PU100,0;PD;AA0,0,90,10;", {10}},
        {"CI50,10;", {37}},
        {"WG100,0,90;", {23}},
        {"WG100,0,360;", {75}},
        {"WG100,0,90,0.1;", {204}},                 // raised to 199 steps
        {"PU100,0;PD;AA0,0,1000000000,10;", {37}},  // a full turn at most
        {"CI50,0.5;", {2}},                         // fine chords: the exact circle
        {"CI50,6;", {61}},
        {"PM0;CI50,0.5;PM2;EP;", {200, 101}},       // 721 points, the buffer keeps 300
    };
    for (const auto& row : rows) {
        const Result r = Plot(row.plot);
        std::vector<std::size_t> counts;
        for (const Ent& e : r.entities)
            counts.push_back(e.pts.size());
        EXPECT_EQ(counts, row.counts) << row.plot;
        for (std::size_t i = 1; i < r.entities.size(); ++i)
            EXPECT_EQ(r.entities[i].pts.front(), r.entities[i - 1].pts.back()) << row.plot;
    }
}

TEST(HpglArcs, UnequalScalesGiveEllipsesAndStretchedArcs)
{
    // User units per plotter unit, different in x and y. Radius 50 thus becomes 50 / xs = 7600
    // plotter units across but only 50 / ys = 2415.75 up. SC does not move the pen, so the centre
    // stays at plotter point (0, 0).
    const double xs = 100.0 / 15200.0, ys = 200.0 / 9663.0;
    const Result circle = Plot("SC0,100,0,200;CI50;");
    ExpectEntities(circle.entities, {E(2, {{0, 0}, {50 / xs, 0}, {0, 50 / ys}})}, "ellipse");
    const Result arc = Plot("SC0,100,0,200;PU10,0;PD;AA0,0,90;");
    ASSERT_EQ(arc.entities.size(), 1u);
    EXPECT_EQ(arc.entities[0].type, 5);
    EXPECT_EQ(arc.entities[0].pts.size(), 4u);
    const Result wedge = Plot("SC0,100,0,200;EW10,0,90;");
    ASSERT_EQ(wedge.entities.size(), 3u);
    EXPECT_EQ(wedge.entities[1].type, 7);
}

TEST(HpglLabels, EdgeCasesAsRows)
{
    const double c45 = std::sqrt(0.5);
    // DR measures run and rise as shares of the P1-P2 width and height, so DR1,1 points along
    // (15200, 9663) and not at 45 degrees: dc is about 0.844 and ds about 0.536.
    const double len = std::hypot(15200.0 / 9663.0, 1.0);
    const double dc = 15200.0 / 9663.0 / len, ds = 1.0 / len;
    // A label's four points are its box corners: bottom left, bottom right, top left, top right.
    // Slant leans the upright edge without changing its length h, hence h * c45 in both directions
    // for SL1. In the UC row 9999 lowers the pen and -9999 lifts it, and 32 grid steps span one
    // cell, w across or h up. SI takes centimetres, at 400 plotter units each.
    RunRows({
        {"label and advance", "LBABC\x03PD0,0;",
         {E(3, {{0, 0}, {4 * w, 0}, {0, h}, {4 * w, h}}, kBlack, "ABC"),
          E(1, {{4.5 * w, 0}, {0, 0}})}},
        {"carriage return and line feed", "PU100,100;LBAB\r\nCD\x03",
         {E(3, {{100, 100}, {100 + 2.5 * w, 100}, {100, 100 + h}, {100 + 2.5 * w, 100 + h}},
            kBlack, "AB"),
          E(3, {{100, 100 - 2 * h}, {100 + 2.5 * w, 100 - 2 * h}, {100, 100 - h},
                {100 + 2.5 * w, 100 - h}},
            kBlack, "CD")}},
        {"label terminator", "DT$;LBAB$PD0,0;DT;LBC$\x03",
         {E(3, {{0, 0}, {2.5 * w, 0}, {0, h}, {2.5 * w, h}}, kBlack, "AB"),
          E(1, {{3 * w, 0}, {0, 0}}),
          E(3, {{0, 0}, {w, 0}, {0, h}, {w, h}}, kBlack, "C")}},
        {"centred origin", "LO5;LBABC\x03",
         {E(3, {{-2 * w, -h / 2}, {2 * w, -h / 2}, {-2 * w, h / 2}, {2 * w, h / 2}}, kBlack,
            "ABC")}},
        {"slant", "SL1;LBA\x03",
         {E(3, {{0, 0}, {w, 0}, {h * c45, h * c45}, {w + h * c45, h * c45}}, kBlack, "A")}},
        {"relative direction", "DR1,1;LBA\x03",
         {E(3, {{0, 0}, {w * dc, w * ds}, {-h * ds, h * dc}, {w * dc - h * ds, w * ds + h * dc}},
            kBlack, "A")}},
        {"zero direction keeps the old one", "DI0,0;DR0,0;LBA\x03",
         {E(3, {{0, 0}, {w, 0}, {0, h}, {w, h}}, kBlack, "A")}},
        {"symbol mode", "SM*;PD10,0;SM;PD20,0;",
         {E(3, {{10 - w / 2, -h / 2}, {10 + w / 2, -h / 2}, {10 - w / 2, h / 2},
                {10 + w / 2, h / 2}},
            kBlack, "*"),
          E(1, {{0, 0}, {10, 0}}), E(1, {{10, 0}, {20, 0}})}},
        {"user character", "UC9999,0,32,32,0,-9999;PD0,0;",
         {E(1, {{0, 0}, {0, h}, {w, h}}), E(1, {{1.5 * w, 0}, {0, 0}})}},
        {"character plot", "CP2,1;PD0,0;", {E(1, {{3 * w, 2 * h}, {0, 0}})}},
        {"absolute size", "SI1,2;LBA\x03", {E(3, {{0, 0}, {400, 0}, {0, 800}, {400, 800}},
                                              kBlack, "A")}},
        {"label in polygon mode is read as commands", "PM0;LBPD5,5;", {}},
    });
}

TEST(HpglLabels, LongLabelGoesOnInANewSegment)
{
    const Result r = Plot("LB" + std::string(300, 'A') + "\x03");
    ASSERT_EQ(r.entities.size(), 2u);
    const std::size_t n = r.entities[0].text.size();
    // The exact split is left open and the rest is derived from n, so the test holds for any first
    // segment longer than 200 characters.
    EXPECT_GT(n, 200u);
    EXPECT_EQ(r.entities[0].text, std::string(n, 'A'));
    EXPECT_EQ(r.entities[1].text, std::string(300 - n, 'A'));
    // Box width of the first segment plus the gap of w / 2 behind it, together 1.5 n w: the second
    // segment starts where the next character would have stood.
    const double first = (1.5 * double(n) - 0.5) * w + w / 2;
    EXPECT_NEAR(r.entities[1].pts[0].first, D(first, 0).first, 1e-7);
}

TEST(HpglImport, UnreadableFileGivesTheMessageAndChangesNothing)
{
    FakeMessageSink sink;
    CTarvDoc doc;
    const std::string path = "/nonexistent/dir/plot.plt";
    EXPECT_EQ(ImportHpglFile(doc, path), 0);
    EXPECT_EQ(doc.GetEntityCount(), 0);
    ASSERT_EQ(sink.Texts().size(), 1u);
    EXPECT_EQ(sink.Texts()[0], HpglOpenFailedText(path));
    sink.Clear();
    // A folder exists but cannot be read as a file. On Linux fopen can succeed on one for reading
    // and only the read fails, so this case may fail at a later step than the missing path, yet
    // must give the same message.
    const std::string folder = std::filesystem::temp_directory_path().string();
    EXPECT_EQ(ImportHpglFile(doc, folder), 0);
    ASSERT_EQ(sink.Texts().size(), 1u);
    EXPECT_EQ(sink.Texts()[0], HpglOpenFailedText(folder));
}

TEST(HpglImport, FileIsReadInBlocks)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("hpgl-" + std::to_string(::getpid()) + ".plt"))
            .string();
    std::string plot = "IN;PU0,0;";
    // Each PD is a command of its own and adds one entity, even the first, which goes from 0,0 to
    // 0,0. A byte lost or repeated between two reads would damage a command and could change the
    // count of 100.
    for (int i = 0; i < 100; ++i)
        plot += "PD" + std::to_string(i) + ",0;";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(plot.data(), 1, plot.size(), f);
    // Closing flushes the buffered bytes; without it the import could see a shortened plot.
    std::fclose(f);
    CTarvDoc doc;
    EXPECT_EQ(ImportHpglFile(doc, path), 1);
    EXPECT_EQ(doc.GetEntityCount(), 100);
    std::filesystem::remove(path);
}
