// The metafile import: records into entities, the mapping, fonts and texts, damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "exchange/DxfTestSupport.h"
#include "exchange/ImportProgressDialog.h"
#include "exchange/WmfTestSupport.h"
#include "platform/EventPump.h"
#include "support/FakeClock.h"

namespace {

using E = std::vector<ImportedEntity>;

class WmfImportTest : public DxfImportTest {
protected:
    // Each import gets its own worker, which is gone before the caller looks at the drawing, so no
    // state passes from one file to the next.
    int ImportWmf(const std::string& bytes)
    {
        CTvImport worker(&doc);
        return worker.ImportWmfBytes(bytes, "test.wmf");
    }
};

// What the table compares for each entity: its type and how many points it has, with the
// coordinates left to the case's own check.
struct Shape {
    uint16_t type;
    size_t points;
};

std::vector<Shape> Shapes(const E& e)
{
    std::vector<Shape> out;
    for (const ImportedEntity& x : e)
        out.push_back({x.type, x.points.size()});
    return out;
}

TEST_F(WmfImportTest, RecordsBecomeEntities)
{
    struct Case {
        const char* name;
        std::function<void(WmfWriter&)> build;
        std::vector<Shape> shapes;
        // May be null when type and number of points say enough.
        std::function<void(const E&)> check;
    };
    // Most records list y before x, and without a window extent y is turned as 100 - y. Long point
    // lists are thinned by a whole step: 450 points keep every third, so point 149 is number 149 *
    // 3 = 447. Polygons get their first point again at the end, hence 150 become 151.
    const std::vector<Case> cases = {
        {"move, three lines, another record",
         [](WmfWriter& w) {
             // The lines are gathered into one path that the next record of another kind closes:
             // one move and three lines give a single polyline of four points.
             w.Rec(0x0214, {0, 0}).Rec(0x0213, {0, 10}).Rec(0x0213, {10, 10});
             w.Rec(0x0213, {10, 0}).Rec(0x012E, {0});
         },
         {{1, 4}},
         nullptr},
        {"a move alone",
         [](WmfWriter& w) {
             // One point makes no line, so the path is dropped when the next record ends it.
             w.Rec(0x0214, {5, 5}).Rec(0x012E, {0});
         },
         {},
         nullptr},
        {"a path open at the end",
         [](WmfWriter& w) {
             // No record follows to close the path, so the end of the file has to do it or the
             // last line would be lost.
             w.Rec(0x0214, {0, 0}).Rec(0x0213, {3, 4});
         },
         {{1, 2}},
         nullptr},
        {"polyline of 450 thinned to 150",
         [](WmfWriter& w) { w.Rec(0x0325, PolyParams(450)); },
         {{1, 150}},
         [](const E& e) { EXPECT_NEAR(e[0].points[149].x, 447.0, 1e-9); }},
        {"polygon of 150 closed to 151",
         [](WmfWriter& w) { w.Rec(0x0324, PolyParams(150)); },
         {{1, 151}},
         [](const E& e) { ExpectPoint(e[0].points[150], e[0].points[0].x, e[0].points[0].y, 0); }},
        {"polygon and polyline of one point or none make nothing",
         [](WmfWriter& w) {
             w.Rec(0x0324, {0}).Rec(0x0325, PolyParams(1)).Rec(0x0324, PolyParams(1));
         },
         {},
         nullptr},
        {"polypolygon: a polygon of one point makes nothing, one of 300 is thinned",
         [](WmfWriter& w) {
             // Three polygons with 1, 3 and 300 points, followed by the first one's only point, 7,
             // 7. That point must be stepped over even though it draws nothing, or the next
             // polygon would start at the wrong place. The 300 are thinned to 150 and closed to
             // 151.
             std::vector<int16_t> p = {3, 1, 3, 300, 7, 7};
             for (int i = 0; i < 3; ++i)
                 p.insert(p.end(), {int16_t(i), int16_t(i * 2)});
             for (int i = 0; i < 300; ++i)
                 p.insert(p.end(), {int16_t(i), 0});
             w.Rec(0x0538, p);
         },
         {{1, 4}, {1, 151}},
         nullptr},
        {"square ellipse is a circle, a wide one an ellipse",
         [](WmfWriter& w) {
             // Bottom, right, top, left: the first box is 10 by 10 and gives a circle of type 16,
             // the second 30 wide and 10 high and gives an ellipse of type 2. Their centres at y 5
             // land on 100 - 5 = 95.
             w.Rec(0x0418, {10, 10, 0, 0}).Rec(0x0418, {10, 30, 0, 0});
         },
         {{16, 3}, {2, 3}},
         [](const E& e) {
             ExpectPoint(e[0].points[0], 5, 95, 0);
             ExpectPoint(e[0].points[1], 0, 95, 0);
             ExpectPoint(e[1].points[0], 15, 95, 0);
             ExpectPoint(e[1].points[2], 15, 90, 0);
         }},
        {"rectangle",
         [](WmfWriter& w) {
             // Bottom 20 and right 10 from a corner at 0, 0: the top edge lands on y 100 and the
             // lower on 100 - 20 = 80. The fifth point closes the outline.
             w.Rec(0x041B, {20, 10, 0, 0});
         },
         {{1, 5}},
         [](const E& e) {
             ExpectPoint(e[0].points[0], 0, 100, 0);
             ExpectPoint(e[0].points[2], 10, 80, 0);
         }},
        {"window origin and extent map with the y axis turned",
         [](WmfWriter& w) {
             // The extent is 500 high and 1000 wide, so y is now turned as 500 - y: the origin
             // goes to 0, 500 and the far corner to 1000, 0.
             w.Rec(0x020B, {0, 0}).Rec(0x020C, {500, 1000});
             w.Rec(0x0214, {0, 0}).Rec(0x0213, {500, 1000});
         },
         {{1, 2}},
         [](const E& e) {
             ExpectPoint(e[0].points[0], 0, 500, 0);
             ExpectPoint(e[0].points[1], 1000, 0, 0);
         }},
        {"a window extent of 0 is ignored",
         [](WmfWriter& w) {
             // Taking over a zero extent would leave nothing to scale by. The mapping stays as it
             // was, so y 10 still becomes 90.
             w.Rec(0x020C, {0, 0}).Rec(0x0214, {0, 0}).Rec(0x0213, {10, 10});
         },
         {{1, 2}},
         [](const E& e) { ExpectPoint(e[0].points[1], 10, 90, 0); }},
        {"arc",
         [](WmfWriter& w) {
             // The end point comes first, then the start point, then the box, each with y before
             // x. Start 0, 10 becomes 0, 90 and end 10, 0 becomes 10, 100, around the centre 5,
             // 95.
             w.Rec(0x0817, {0, 10, 10, 0, 10, 10, 0, 0});
         },
         {{16, 3}},
         [](const E& e) {
             ExpectPoint(e[0].points[0], 5, 95, 0);
             ExpectPoint(e[0].points[1], 0, 90, 0);
             ExpectPoint(e[0].points[2], 10, 100, 0);
         }},
        {"pen and text colours are palette-relative",
         [](WmfWriter& w) {
             // The colour is split into a low and a high word: 0x00FF and 0x0012 make 0x001200FF,
             // and the top byte is set to 0x02. No record selects the pen; creating it is enough
             // here.
             w.Rec(0x02FA, {0, 1, 0, 0x00FF, 0x0012}).Rec(0x041B, {1, 1, 0, 0});
             // The top byte of the file's colour, 0x7F, is replaced by 0x02 and not combined with
             // it. The rectangle that follows takes the text colour, because that was set last.
             w.Rec(0x0209, {0x3400, 0x7F56}).Rec(0x041B, {1, 1, 0, 0});
         },
         {{1, 5}, {1, 5}},
         [](const E& e) {
             EXPECT_EQ(e[0].color, 0x021200FFu);
             EXPECT_EQ(e[1].color, 0x02563400u);
         }},
        {"black before the first colour",
         [](WmfWriter& w) {
             w.Rec(0x041B, {1, 1, 0, 0});
         },
         {{1, 5}},
         [](const E& e) { EXPECT_EQ(e[0].color, 0x02000000u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.ResetDrawing();
        WmfWriter w;
        c.build(w);
        EXPECT_EQ(ImportWmf(w.File()), 1);
        const E e = Entities();
        const std::vector<Shape> shapes = Shapes(e);
        // Stops the test on a wrong number of entities, because the loop and the checks index both
        // lists without looking.
        ASSERT_EQ(shapes.size(), c.shapes.size());
        for (size_t i = 0; i < shapes.size(); ++i) {
            EXPECT_EQ(shapes[i].type, c.shapes[i].type) << i;
            EXPECT_EQ(shapes[i].points, c.shapes[i].points) << i;
        }
        if (c.check && shapes.size() == c.shapes.size())
            c.check(e);
    }
}

TEST_F(WmfImportTest, TextsAndFonts)
{
    CTarvApp& app = GetTarvApp();
    // A copy, because importing a font record writes into the application's own text font.
    const LogFont saved = app.TextFont();
    const double h = app.Text2DSize;
    struct Case {
        const char* name;
        std::function<void(WmfWriter&)> build;
        std::function<void(const ImportedEntity&)> check;
    };
    const std::vector<Case> cases = {
        {"top left by default", [](WmfWriter& w) { w.TextOut(10, 20, "AB"); },
         [h](const ImportedEntity& e) {
             // The text hangs from its origin: y 20 becomes 80 for the top edge, and the first
             // point, on the lower edge, lies one text height below.
             ExpectPoint(e.points[0], 10, 80 - h, 0);
             ExpectPoint(e.points[2], 10, 80, 0);
         }},
        {"centred on the baseline",
         [](WmfWriter& w) { w.Rec(0x012E, {6 | 0x18}).TextOut(10, 20, "AB"); },
         [](const ImportedEntity& e) {
             // Centred means the origin lies halfway between the first two points, whatever width
             // the font gives; on the baseline means both have the origin's y of 80.
             EXPECT_NEAR((e.points[0].x + e.points[1].x) / 2.0, 10.0, 1e-9);
             EXPECT_NEAR(e.points[0].y, 80.0, 1e-9);
             EXPECT_NEAR(e.points[1].y, 80.0, 1e-9);
         }},
        {"exttextout without a rectangle",
         [](WmfWriter& w) {
             // y, x, the number of characters and the options; with options 0 the characters
             // follow at once.
             std::vector<int16_t> p = {20, 10, 2, 0};
             for (int16_t c : WmfWriter::Chars("AB"))
                 p.push_back(c);
             w.Rec(0x0A32, p);
         },
         [h](const ImportedEntity& e) { ExpectPoint(e.points[0], 10, 80 - h, 0); }},
        {"exttextout with a rectangle",
         [](WmfWriter& w) {
             // Option 4 puts the four words of a rectangle before the characters. They have to be
             // skipped, or they would be read as text; the position comes out as without them.
             std::vector<int16_t> p = {20, 10, 2, 4, 0, 0, 50, 50};
             for (int16_t c : WmfWriter::Chars("AB"))
                 p.push_back(c);
             w.Rec(0x0A32, p);
         },
         [h](const ImportedEntity& e) { ExpectPoint(e.points[0], 10, 80 - h, 0); }},
        {"font height and escapement",
         [](WmfWriter& w) {
             // Height -14 is a size given without its sign's meaning for direction, and 900 is in
             // tenths of a degree, a quarter turn. Weight 700 is checked below in the
             // application's font.
             std::vector<int16_t> p = {-14, 0, 900, 900, 700, 0, 0, 0, 0};
             for (int16_t c : WmfWriter::Chars("Arial"))
                 p.push_back(c);
             w.Rec(0x02FB, p).Rec(0x012E, {0x18}).TextOut(0, 0, "AB");
         },
         [](const ImportedEntity& e) {
             // Height 14 / 1.4 = 10, turned a quarter: the top of the origin lies to its left.
             ExpectPoint(e.points[0], 0, 100, 0);
             ExpectPoint(e.points[2], -10, 100, 0);
             // The entity's text carries the font's name along with the characters, which is why
             // the long text below has less than the full 255 bytes to itself.
             EXPECT_NE(e.text.find("Arial"), std::string::npos);
             EXPECT_EQ(GetTarvApp().TextFont().weight, 700);
             EXPECT_EQ(GetTarvApp().TextFont().escapement, 900);
         }},
        {"a long text is cut to fit with its font description",
         [](WmfWriter& w) { w.TextOut(0, 0, std::string(400, 'x')); },
         [](const ImportedEntity& e) {
             // Text and font description share 255 bytes. The characters are cut to make room, and
             // their beginning must come through unchanged.
             EXPECT_LE(e.text.size(), 255u);
             EXPECT_EQ(e.text.substr(0, 100), std::string(100, 'x'));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.ResetDrawing();
        // The font case leaves weight and turn behind in the application, so every case starts
        // again from the saved font.
        app.TextFont() = saved;
        WmfWriter w;
        c.build(w);
        EXPECT_EQ(ImportWmf(w.File()), 1);
        const E e = Entities();
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].type, 3);
        // The checks read up to the third point without testing, so the number of points has to be
        // settled first.
        ASSERT_EQ(e[0].points.size(), 4u);
        c.check(e[0]);
    }
    app.TextFont() = saved;
}

TEST_F(WmfImportTest, DamagedFilesAreRefusedOrPartlyRead)
{
    WmfWriter good;
    good.Rec(0x0214, {0, 0}).Rec(0x0213, {5, 5}).Rec(0x0325, PolyParams(3));
    good.TextOut(1, 1, "Hi").Rec(0x0418, {4, 4, 0, 0});
    const std::string file = good.File();
    // Takes the file by value and returns the changed copy, so each case damages a fresh copy of
    // the good file. The bytes go in lowest first, as the format stores them.
    auto setDword = [](std::string s, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s[at + size_t(i)] = char(v >> (8 * i));
        return s;
    };
    auto setWord = [](std::string s, size_t at, uint16_t v) {
        s[at] = char(v & 0xFF);
        s[at + 1] = char(v >> 8);
        return s;
    };
    // The placeable header takes 22 bytes and the standard header 18, so the first record, and
    // with it its size field, starts at byte 40.
    const size_t firstRecord = 22 + 18;
    struct Case {
        const char* name;
        std::string bytes;
        int result;
        // An upper limit and not an exact count: the cases settle how much may be added at most.
        size_t maxEntities;
    };
    std::string noKey = file;
    noKey[0] = 'X';
    WmfWriter overCount;
    // Each of these records announces more points or characters than it holds, such as a polyline
    // of 100 with two points. They are passed over one by one, so the import succeeds with nothing
    // added.
    overCount.Rec(0x0325, {100, 1, 2, 3, 4})
        .Rec(0x0538, {2, 50, 50, 1, 1})
        .Rec(0x0521, {30000, 0, 0})
        .Rec(0x0A32, {0, 0, 200, 4, 0, 0, 1, 1});
    WmfWriter selects;
    // -1 is stored as 65535, an index far beyond the object table. The records must be passed over
    // without a lookup, and the rectangle after them may still be added.
    selects.Rec(0x012D, {-1}).Rec(0x01F0, {-1}).Rec(0x041B, {1, 1, 0, 0});
    // The patched offsets count from the standard header at byte 22: its type at 22, its own size
    // at 24 and the size of the metafile at 28. Damage to a header refuses the file, while a bad
    // record size merely ends the reading, with the result still 1.
    const std::vector<Case> cases = {
        {"no key", noKey, 0, 0},
        {"the standard header alone is no placeable file", good.Metafile(), 0, 0},
        {"a record of size 0 ends the walk", setDword(file, firstRecord, 0), 1, 0},
        {"a record size past the end ends the walk", setDword(file, firstRecord, 100000), 1, 0},
        {"a header past the file", file.substr(0, 30), 0, 0},
        {"wrong header size", setWord(file, 24, 8), 0, 0},
        {"wrong header type", setWord(file, 22, 7), 0, 0},
        {"a metafile size of 2^32 - 1 words", setDword(file, 28, 0xFFFFFFFFu), 0, 0},
        {"counts past their record", overCount.File(), 1, 0},
        {"SELECTOBJECT 65535 is not read", selects.File(), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.ResetDrawing();
        messages.Clear();
        EXPECT_EQ(ImportWmf(c.bytes), c.result);
        EXPECT_LE(size_t(doc.GetEntityCount()), c.maxEntities);
        // A message must appear exactly when the import returns 0; a file read in part stays
        // silent.
        EXPECT_EQ(messages.Texts().empty(), c.result == 1);
    }
    // Every truncation of the good file is refused (its metafile size says more) or read.
    for (size_t n = 0; n < file.size(); ++n) {
        // Cuts start at zero bytes, so an empty file is covered too. The result is left open
        // because the point of this loop is that every length comes back in order.
        doc.ResetDrawing();
        const int r = ImportWmf(file.substr(0, n));
        EXPECT_TRUE(r == 0 || r == 1);
    }
}

TEST_F(WmfImportTest, CancelAfterSomeRecordsKeepsThem)
{
    FakeClock clock;
    clock.stepPerReading = 3; // a record every 3 ms: the first pump after a dozen of them
    WmfWriter w;
    for (int i = 0; i < 40; ++i)
        w.Rec(0x041B, {int16_t(i + 1), int16_t(i + 1), 0, 0});
    ImportProgressDialog* dialog = nullptr;
    // The Cancel press arrives with the first pump of the queue.
    struct Pump : EventPump {
        // Points to the test's variable, which is filled only once the worker exists; before and
        // after the import it is null and the pump does nothing.
        ImportProgressDialog** dialog;
        explicit Pump(ImportProgressDialog** d) : dialog(d) {}
        void PumpPendingEvents() override
        {
            if (*dialog)
                (*dialog)->OnCancel();
        }
        bool IsLeftClickWaiting() override { return false; }
        bool IsAbortRequested() override { return false; }
        void ClearAbort() override {}
    } pump(&dialog);
    SetEventPump(&pump);
    int result = 0;
    {
        CTvImport worker(&doc);
        // The progress dialog is there as soon as the worker is built, so the pump can reach it
        // from the first record on.
        dialog = worker.progress;
        result = worker.ImportWmfBytes(w.File(), "test.wmf");
        dialog = nullptr;
    }
    SetEventPump(nullptr);
    // A cancelled metafile import still returns 1, unlike the XYZ import, which returns 0 in the
    // same case. The entity count, above 0 and below 40, is what shows that it stopped midway.
    EXPECT_EQ(result, 1);
    EXPECT_GT(doc.GetEntityCount(), 0);
    EXPECT_LT(doc.GetEntityCount(), 40);
}

} // namespace
