// Hidden-line removal: small drawings cut by their faces, the list operations, the 2-D save.
#include "display/CTarvHide.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "doc/AppSeams.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "files/BinaryDrawingFile.h"
#include "platform/ByteIO.h"
#include "platform/RasterDC.h"
#include "platform/RecordingDC.h"
#include "support/ActiveViewScope.h"
#include "support/ImageCompare.h"

namespace {

// View space of this view is world space with y turned over: x right, y down, depth = z.
struct ViewSpace {
    // The matrix is built from the fields set before it, so BuildViewMatrix comes last, and a test
    // that changes an angle, the projection or the centre has to call it again. Projection 1 keeps
    // depth out of x and y, which lets the cases give expected pixels directly.
    ViewSpace()
    {
        view.Attach(&doc, nullptr);
        doc.AddView(&view);
        view.SetDefaultCamera(8.0);
        view.projection = 1;
        view.elevation = 0;
        view.azimuth = 0;
        view.windowCenterX = 0;
        view.windowCenterY = 0;
        view.BuildViewMatrix();
    }
    // The document was given the view's address. Members are destroyed in reverse order, the view
    // first, so it is taken off the document's list while both still exist.
    ~ViewSpace() { doc.RemoveView(&view); }
    // Takes screen coordinates and stores world ones: W(10, 20, 5) has y = -20. A smaller depth is
    // nearer to the eye, so a line at -10 lies before a square at 0.
    static PointRecord W(double x, double y, double depth) { return {x, -y, depth, 1.0}; }
    void Add(std::uint16_t type, std::vector<PointRecord> points, ColorRef color = 0x02000000)
    {
        EntityRecord record;
        record.type = type;
        record.color = color;
        doc.AddEntityRecord(record, "", points.data(), int(points.size()), 0);
    }
    void Line(double x0, double y0, double z0, double x1, double y1, double z1)
    {
        Add(1, {W(x0, y0, z0), W(x1, y1, z1)});
    }
    // A square face at one depth, closed.
    void Square(double x0, double y0, double x1, double y1, double depth)
    {
        Add(31, {W(x0, y0, depth), W(x1, y0, depth), W(x1, y1, depth), W(x0, y1, depth),
                 W(x0, y0, depth)});
    }
    // A mesh of rows of points at one depth.
    void Mesh(const std::vector<std::vector<PointRecord>>& rows)
    {
        EntityRecord header;
        header.type = 32;
        // The header has no points of its own; its count is the number of rows. The rows must
        // follow directly as entities of type 33.
        doc.AddEntityRecord(header, "", nullptr, int(rows.size()), 0);
        for (const std::vector<PointRecord>& row : rows)
            Add(33, row);
    }
    std::vector<PointRecord> AllPoints() const
    {
        // Copies the points out, so a snapshot taken before a pass is not touched by it.
        std::vector<PointRecord> points(std::size_t(doc.GetPointCount()));
        doc.GetPoints(0, doc.GetPointCount(), points.data());
        return points;
    }
    CTarvDoc doc;
    CTarvView view;
};

// The drawn pieces as "x0 y0 x1 y1", in order.
std::vector<std::string> Pieces(const RecordingDC& dc)
{
    // Pairs each LineTo with the latest MoveTo and skips other log entries. The order is kept, so
    // the cases also check the sequence in which pieces are drawn.
    std::vector<std::string> out;
    std::string from;
    for (const std::string& line : dc.GetLog()) {
        if (line.rfind("MoveTo ", 0) == 0)
            from = line.substr(7);
        else if (line.rfind("LineTo ", 0) == 0)
            out.push_back(from + " " + line.substr(7));
    }
    return out;
}

using Drawing = void (*)(ViewSpace&);
using Strings = std::vector<std::string>;

// One row of the table. The builder is a plain function pointer, so its lambda can capture nothing
// and works solely on the drawing passed in.
struct HideCase {
    const char* name;
    Drawing build;
    bool skipSurfaceEdges;
    // Pieces run towards the growing coordinate, whichever way the edge was entered: the square's
    // third edge goes from x 30 to x 10 but is listed as "10 30 30 30".
    Strings pieces;
};

TEST(Hide, SmallDrawingsAreCutWhereAFaceCoversThem)
{
    const HideCase cases[] = {
        {"a line behind a square loses the covered stretch",
         [](ViewSpace& s) {
             // The square covers x 10 to 30 at y 20 and the line lies 10 deeper, so of 0 to 40 the
             // two outer stretches remain.
             s.Square(10, 10, 30, 30, 0);
             s.Line(0, 20, 10, 40, 20, 10);
         },
         true,
         {"0 20 10 20", "30 20 40 20"}},
        {"a line before a square is whole",
         [](ViewSpace& s) {
             s.Square(10, 10, 30, 30, 0);
             s.Line(0, 20, -10, 40, 20, -10);
         },
         true,
         {"0 20 40 20"}},
        {"a piercing line is drawn up to the plane",
         [](ViewSpace& s) {
             // The depth rises from -10 to 10 over 40 pixels and meets the square's plane at x =
             // 20. From there to the square's edge at 30 the line is behind and cut; past 30
             // nothing covers it.
             s.Square(10, 10, 30, 30, 0);
             s.Line(0, 20, -10, 40, 20, 10);
         },
         true,
         {"0 20 20 20", "30 20 40 20"}},
        {"a plane's own edges are whole",
         [](ViewSpace& s) { s.Square(10, 10, 30, 30, 0); },
         false,
         {"10 10 30 10", "30 10 30 30", "10 30 30 30", "10 10 10 30"}},
        {"half a pixel behind is still in front",
         [](ViewSpace& s) {
             // Depth 0.45 here and 0.55 in the next case lie on either side of the tolerance of
             // 0.5. The tolerance keeps lines that lie in a face from being cut by rounding.
             s.Square(10, 10, 30, 30, 0);
             s.Line(0, 20, 0.45, 40, 20, 0.45);
         },
         true,
         {"0 20 40 20"}},
        {"more than half a pixel behind is hidden",
         [](ViewSpace& s) {
             s.Square(10, 10, 30, 30, 0);
             s.Line(0, 20, 0.55, 40, 20, 0.55);
         },
         true,
         {"0 20 10 20", "30 20 40 20"}},
        {"a face seen edge-on hides nothing",
         [](ViewSpace& s) {
             // On the screen the four corners fall on two points, (10, 10) and (30, 30), so the
             // face has no area to cover anything, though the line at depth 30 is behind it.
             s.Add(31,
                   {ViewSpace::W(10, 10, -20), ViewSpace::W(30, 30, -20), ViewSpace::W(30, 30, 20),
                    ViewSpace::W(10, 10, 20), ViewSpace::W(10, 10, -20)});
             s.Line(0, 20, 30, 40, 20, 30);
         },
         true,
         {"0 20 40 20"}},
        {"a segment under half a pixel is drawn",
         [](ViewSpace& s) {
             // The step of 0.3 by 0.4 is about 0.5 long. The line is behind the square and still
             // drawn, because so short a segment is not cut; its ends 20.3 and 20.4 both come out
             // as pixel 20.
             s.Square(10, 10, 30, 30, 0);
             s.Line(20, 20, 10, 20.3, 20.4, 10);
         },
         true,
         {"20 20 20 20"}},
        {"conics, texts and pictures are neither drawn nor covering",
         [](ViewSpace& s) {
             // These entities lie nearer than the line at depth 10, the picture right across it,
             // yet the line stays whole and is the sole thing in the log.
             s.Add(2, {ViewSpace::W(20, 20, 5), ViewSpace::W(25, 20, 5), ViewSpace::W(20, 25, 5)});
             s.Add(3, {ViewSpace::W(20, 20, 5), ViewSpace::W(25, 20, 5)});
             s.Add(90, {ViewSpace::W(10, 10, -5), ViewSpace::W(30, 10, -5),
                        ViewSpace::W(30, 30, -5), ViewSpace::W(10, 30, -5)});
             s.Line(0, 20, 10, 40, 20, 10);
         },
         true,
         {"0 20 40 20"}},
        {"with the skip flag planes still cut but are not drawn",
         [](ViewSpace& s) {
             s.Square(10, 10, 30, 30, 0);
             s.Line(0, 20, 10, 40, 20, 10);
         },
         false,
         {"10 10 30 10", "30 10 30 30", "10 30 30 30", "10 10 10 30", "0 20 10 20", "30 20 40 20"}},
        {"a mesh row is drawn twice and its edges stay",
         [](ViewSpace& s) {
             // The expected order is both rows, then the two edges that join them, then both rows
             // again.
             s.Mesh({{ViewSpace::W(10, 10, 0), ViewSpace::W(30, 10, 0)},
                     {ViewSpace::W(10, 30, 0), ViewSpace::W(30, 30, 0)}});
         },
         false,
         {"10 10 30 10", "10 30 30 30", "10 10 10 30", "30 10 30 30", "10 10 30 10",
          "10 30 30 30"}},
        {"a mesh hides what lies behind it",
         [](ViewSpace& s) {
             // Two cells meet at x = 20. The line must vanish from 10 to 30 without a stray piece
             // at the seam.
             s.Mesh({{ViewSpace::W(10, 10, 0), ViewSpace::W(20, 10, 0), ViewSpace::W(30, 10, 0)},
                     {ViewSpace::W(10, 30, 0), ViewSpace::W(20, 30, 0), ViewSpace::W(30, 30, 0)}});
             s.Line(0, 20, 10, 40, 20, 10);
         },
         true,
         {"0 20 10 20", "30 20 40 20"}},
        {"a line behind two squares side by side keeps the gap",
         [](ViewSpace& s) {
             // The line is cut once per square, and the second cut works on the pieces the first
             // one left: 0 to 10 and 20 to 40 become 0 to 10, 20 to 25 and 35 to 40.
             s.Square(10, 10, 20, 30, 0);
             s.Square(25, 10, 35, 30, 0);
             s.Line(0, 20, 10, 40, 20, 10);
         },
         true,
         {"0 20 10 20", "20 20 25 20", "35 20 40 20"}},
        {"a line wholly behind a square is gone",
         [](ViewSpace& s) {
             // A line with no piece left adds nothing to the log, not even a move.
             s.Square(10, 10, 30, 30, 0);
             s.Line(12, 20, 10, 28, 20, 10);
         },
         true,
         {}},
        // A face turned away from the screen: the line crosses the face's plane beside the
        // face, in front of it where the face is seen behind the line.
        {"a line passing the plane beside the face in front of it is whole",
         [](ViewSpace& s) {
             s.Add(31,
                   {ViewSpace::W(148.727, 196.599, -0.575), ViewSpace::W(148.469, 127.196, -33.431),
                    ViewSpace::W(176.166, 89.908, 19.877), ViewSpace::W(176.284, 158.935, 52.203),
                    ViewSpace::W(148.727, 196.599, -0.575)});
             // The depth falls from about -11 to -70, so the line is in front where it passes over
             // the face. Fractions are dropped on output: 66.49 and 157.68 become 66 and 157.
             s.Line(66.49, 157.68, -10.8729, 293.23, 199.23, -69.6777);
         },
         true,
         {"66 157 293 199"}},
        {"a line passing the plane beside the face behind it is cut",
         [](ViewSpace& s) {
             s.Add(31,
                   {ViewSpace::W(148.727, 196.599, -0.575), ViewSpace::W(148.469, 127.196, -33.431),
                    ViewSpace::W(176.166, 89.908, 19.877), ViewSpace::W(176.284, 158.935, 52.203),
                    ViewSpace::W(148.727, 196.599, -0.575)});
             // With this steeper depth the line is near 54 where it enters the outline at x 148,
             // while the face there is at about -12. It is therefore hidden until it leaves the
             // outline at x 164.
             s.Line(66.49, 157.68, -238, 293.23, 199.23, 569);
         },
         true,
         {"66 157 148 172", "164 175 293 199"}},
        {"a vertical line behind a square",
         [](ViewSpace& s) {
             // With x constant, positions along the line can be told apart by y alone, so the cut
             // has to be made along the y axis.
             s.Square(10, 10, 30, 30, 0);
             s.Line(20, 0, 10, 20, 40, 10);
         },
         true,
         {"20 0 20 10", "20 30 20 40"}},
    };
    for (const HideCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document per case keeps faces of one drawing from covering lines of another.
        ViewSpace s;
        c.build(s);
        RecordingDC dc(400, 300);
        CTarvHide hide(s.doc);
        hide.SetSkipSurfaceEdges(c.skipSurfaceEdges);
        // The third argument is the archive of the 2-D save; null means that the pass draws on the
        // device context.
        EXPECT_EQ(hide.Run(&dc, s.view, nullptr), 1);
        EXPECT_EQ(Pieces(dc), c.pieces);
    }
}

TEST(Hide, TheBoxMarginSparesTheFaceTest)
{
    struct Case {
        double end;
        std::uint64_t tests;
    };
    // The line overlaps the square's box by 0.07 or by 0.2. The smaller overlap is within the
    // margin, so the costlier face test is skipped; the larger one needs a single test. Both log
    // the same piece, since 10.07 is output as 10 and the longer line is cut there, so the counter
    // is what tells them apart.
    for (const Case& c : {Case{10.07, 0}, Case{10.2, 1}}) {
        ViewSpace s;
        s.Square(10, 10, 30, 30, 0);
        s.Line(0, 20, 10, c.end, 20, 10);
        RecordingDC dc(100, 100);
        CTarvHide hide(s.doc);
        hide.SetSkipSurfaceEdges(true);
        hide.Run(&dc, s.view, nullptr);
        EXPECT_EQ(hide.GetFaceTestCount(), c.tests) << c.end;
        EXPECT_EQ(Pieces(dc), Strings{"0 20 10 20"});
    }
}

// Axis 1 is x, 2 is y and 3 is depth, as in the functions under test. A blank follows every
// number, which is why expected strings end in one and an empty list gives "".
std::string Coords(const std::vector<PointRecord>& points, int axis)
{
    std::ostringstream out;
    for (const PointRecord& p : points)
        out << (axis == 1 ? p.x : axis == 2 ? p.y : p.z) << ' ';
    return out.str();
}

std::vector<PointRecord> OnX(std::initializer_list<double> xs)
{
    std::vector<PointRecord> points;
    for (double x : xs)
        points.push_back(PointRecord{x, 0, 0, 1});
    return points;
}

// The list holds visible pieces as pairs of end points, in order along the axis: {0, 2, 4, 6}
// means 0 to 2 and 4 to 6. Removing 1 to 5 shortens both and gives 0 to 1 and 5 to 6. An interval
// that just touches the ends changes nothing and leaves no pieces of zero length.
TEST(Hide, RemoveInterval)
{
    struct Case {
        std::vector<PointRecord> pieces;
        double from;
        double to;
        const char* expected;
    };
    const Case cases[] = {
        {OnX({0, 10}), 3, 5, "0 3 5 10 "},         // inside a piece: it splits
        {OnX({0, 10}), 5, 3, "0 3 5 10 "},         // either order
        {OnX({0, 10}), 5, 15, "0 5 "},             // over its end
        {OnX({0, 10}), -5, 5, "5 10 "},            // over its start
        {OnX({0, 10}), -5, 15, ""},                // all of it
        {OnX({0, 10}), 12, 15, "0 10 "},           // beyond it
        {OnX({0, 10}), -5, -1, "0 10 "},           // before it
        {OnX({0, 2, 4, 6}), 2.5, 3.5, "0 2 4 6 "}, // in a gap
        {OnX({0, 2, 4, 6}), 1, 5, "0 1 5 6 "},     // over a gap
        {OnX({0, 2, 4, 6, 8, 10}), 1, 9, "0 1 9 10 "},
        {OnX({0, 2, 4, 6}), 2, 4, "0 2 4 6 "}, // exactly the gap
    };
    for (const Case& c : cases) {
        // RemoveInterval edits the list in place, so it works on a copy of the constant table
        // entry.
        std::vector<PointRecord> pieces = c.pieces;
        CTarvHide::RemoveInterval(PointRecord{c.from, 0, 0, 1}, PointRecord{c.to, 0, 0, 1}, 1,
                                  pieces);
        EXPECT_EQ(Coords(pieces, 1), c.expected) << c.from << " " << c.to;
    }
    // Along y and depth alike.
    std::vector<PointRecord> pieces = {PointRecord{0, 0, 0, 1}, PointRecord{0, 0, 10, 1}};
    // x and y are equal in all these points, so depth is the one axis on which the interval can be
    // placed.
    CTarvHide::RemoveInterval(PointRecord{0, 0, 4, 1}, PointRecord{0, 0, 6, 1}, 3, pieces);
    EXPECT_EQ(Coords(pieces, 3), "0 4 6 10 ");
}

// The list comes in with the start point and k - 1 crossings in any order. It goes out sorted
// along the axis with the end point added, so the count is k + 1. Depths are worked out anew on
// the line from p1 to p2: at x = 10 of 40 that is 10 + 20 * 10 / 40 = 15, whatever the entry held.
// Equal crossings are both kept.
TEST(Hide, SortCrossings)
{
    const PointRecord p1{0, 0, 10, 1};
    const PointRecord p2{40, 20, 30, 1};
    struct Case {
        std::vector<PointRecord> list;
        int k;
        int axis;
        const char* xs;
        const char* depths;
    };
    const Case cases[] = {
        {{p1}, 1, 1, "0 40 ", "10 30 "},
        {{p1, {30, 15, 0, 1}, {10, 5, 0, 1}, {20, 10, 0, 1}},
         4,
         1,
         "0 10 20 30 40 ",
         "10 15 20 25 30 "},
        {{p1, {20, 10, 0, 1}, {10, 5, 0, 1}}, 3, 2, "0 10 20 40 ", "10 15 20 30 "},
        {{p1, {20, 10, 0, 1}, {20, 10, 0, 1}}, 3, 1, "0 20 20 40 ", "10 20 20 30 "},
    };
    for (const Case& c : cases) {
        std::vector<PointRecord> list = c.list;
        const int count = CTarvHide::SortCrossings(list, c.k, p1, p2, c.axis);
        EXPECT_EQ(count, int(list.size()));
        EXPECT_EQ(Coords(list, 1), c.xs);
        EXPECT_EQ(Coords(list, 3), c.depths);
    }
}

// A bit is set when the whole row lies beyond one side of the box x 0 to 4, y -1 to 1: 1 for left
// of it, 2 for below its smallest y. A row from -5 to 5 reaches across and gets 0. In the last
// call the box starts at x = 3, so the row at x 1 and 2, y -10 gets 1 + 2 = 3.
TEST(Hide, RowOutcode)
{
    const std::vector<PointRecord> left = OnX({-5, -3});
    const std::vector<PointRecord> across = OnX({-5, 5});
    std::vector<PointRecord> above = OnX({1, 2});
    for (PointRecord& p : above)
        p.y = -10;
    EXPECT_EQ(CTarvHide::RowOutcode(left.data(), 2, 0, 4, -1, 1), 1);
    EXPECT_EQ(CTarvHide::RowOutcode(across.data(), 2, 0, 4, -1, 1), 0);
    EXPECT_EQ(CTarvHide::RowOutcode(above.data(), 2, 0, 4, -1, 1), 2);
    EXPECT_EQ(CTarvHide::RowOutcode(above.data(), 2, 3, 4, -1, 1), 3);
}

TEST(Hide, PointsStayBitForBitAfterAPassACancelledPassAndA2DSave)
{
    ViewSpace s;
    s.view.elevation = 0.4;
    s.view.azimuth = -0.3;
    s.view.projection = 0; // perspective: its eye-plane points once came back moved
    // The angles and the projection were changed after the constructor built the matrix, so it has
    // to be built again before the pass.
    s.view.BuildViewMatrix();
    s.Square(10, 10, 30, 30, 0);
    s.Line(0, 20, 10, 40, 20, 10);
    s.Add(24, {ViewSpace::W(1, 2, 3), ViewSpace::W(4, 5, 6), ViewSpace::W(7, 8, 9)});
    s.Mesh({{ViewSpace::W(10, 10, 0.3), ViewSpace::W(30, 10, 0.7)},
            {ViewSpace::W(10, 30, 1.1), ViewSpace::W(30, 30, 1.9)}});
    const std::vector<PointRecord> before = s.AllPoints();
    // Compares bytes, not values: a point transformed and transformed back may differ in the last
    // bit, and 0 and -0 compare equal as numbers.
    auto same = [&] {
        const std::vector<PointRecord> after = s.AllPoints();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof(PointRecord)), 0) << i;
        }
    };
    {
        RecordingDC dc(100, 100);
        CTarvHide hide(s.doc);
        hide.Run(&dc, s.view, nullptr);
        same();
    }
    {
        ActiveViewScope scope;
        // Set before the pass starts, so it stops before drawing a piece. Run still returns 1, so
        // its result does not tell a cancelled pass from a full one.
        scope.frame.m_abort = 1;
        RecordingDC dc(100, 100);
        CTarvHide hide(s.doc);
        EXPECT_EQ(hide.Run(&dc, s.view, nullptr), 1);
        EXPECT_TRUE(Pieces(dc).empty());
        same();
    }
    CTarvApp& app = GetTarvApp();
    const std::int16_t hidden = app.SaveHiddenLine2D;
    // With this setting a 2-D save sends the drawing through the hidden-line pass, the third way
    // in which the points could be disturbed.
    app.SaveHiddenLine2D = 1;
    ASSERT_TRUE(WriteBinaryDrawing(s.doc, true).has_value());
    app.SaveHiddenLine2D = hidden;
    same();
}

// Writes the low byte first by shifting, so the expected bytes do not depend on the byte order of
// the machine running the test.
void PutFloat(std::vector<std::uint8_t>& b, float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t((bits >> (8 * i)) & 0xFF));
}

// Negative values come out in two's complement: -999 is 0xFC19 and is written as 19 FC.
void Put16(std::vector<std::uint8_t>& b, int v)
{
    b.push_back(std::uint8_t(v & 0xFF));
    b.push_back(std::uint8_t((v >> 8) & 0xFF));
}

// One 2-D line record at value size 4: head, the attribute block as far as it differs from
// the previous record's (the pass starts from every word -999; a 2-D record never sets the
// solid word), x values, y values.
std::vector<std::uint8_t> LineRecord(ColorRef color, float x0, float y0, float x1, float y1,
                                     bool first)
{
    std::vector<std::uint8_t> b;
    Put16(b, 1);
    // The second word is the length in bytes of the attributes that follow: seven words make 14
    // for the first record, and 0 means that nothing changed. A first line record therefore takes
    // 4 + 14 + 16 = 34 bytes and a repeated one 4 + 16 = 20.
    Put16(b, first ? 14 : 0);
    if (first)
        for (int v : {2, GetRValue(color), GetGValue(color), GetBValue(color), -999, 0, 0})
            Put16(b, v);
    // The file groups the values by axis: both x first, then both y.
    for (float v : {x0, x1, y0, y1})
        PutFloat(b, v);
    return b;
}

TEST(Hide, TwoDSaveWritesTheVisiblePiecesAsLinesWithYUp)
{
    CTarvApp& app = GetTarvApp();
    const std::int16_t doubles = app.SaveDoublePrecision;
    const std::int16_t hidden = app.SaveHiddenLine2D;
    // Selects values of four bytes, the size LineRecord assumes.
    app.SaveDoublePrecision = 0;
    ViewSpace s;
    s.Add(1, {ViewSpace::W(0, 20, 10), ViewSpace::W(40, 20, 10)}, 0x02123456);
    s.Square(10, 10, 30, 30, 0);
    {
        ByteWriter archive;
        CTarvHide hide(s.doc);
        // Without a device context the visible pieces go to the archive as line records.
        ASSERT_EQ(hide.Run(nullptr, s.view, &archive), 1);
        const std::vector<std::uint8_t>& bytes = archive.Bytes();
        // The line is at y 20 on the screen and -20 in the world; the file holds the world's
        // direction.
        std::vector<std::uint8_t> expected = LineRecord(0x02123456, 0, -20, 10, -20, true);
        const std::vector<std::uint8_t> second = LineRecord(0x02123456, 30, -20, 40, -20, false);
        expected.insert(expected.end(), second.begin(), second.end());
        // Checked first because the comparison below builds an iterator range that must not run
        // past the end of the bytes.
        ASSERT_GE(bytes.size(), expected.size());
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + long(expected.size())),
                  expected);
        // The square's four edges follow: their colour differs, then nothing does.
        EXPECT_EQ(bytes.size(), expected.size() + (4 + 8 + 16) + 3 * (4 + 16));
    }
    app.SaveHiddenLine2D = 1;
    ActiveViewScope scope;
    scope.frame.m_abort = 1; // left from an earlier Cancel: the save is still whole
    const std::optional<std::vector<std::uint8_t>> file = WriteBinaryDrawing(s.doc, true);
    app.SaveHiddenLine2D = hidden;
    app.SaveDoublePrecision = doubles;
    ASSERT_TRUE(file.has_value());
    ViewSpace target;
    CTarvDoc& back = target.doc;
    ASSERT_EQ(ReadBinaryDrawing(back, *file), 1);
    // Two entities went in and six come back: the two visible pieces of the line, then the
    // square's four edges as separate lines.
    ASSERT_EQ(back.GetEntityCount(), 6);
    const double xs[2][2] = {{0, 10}, {30, 40}};
    for (std::int32_t e = 0; e < 2; ++e) {
        EntityRecord record;
        std::vector<PointRecord> points;
        back.GetEntityWithPoints(e, record, points);
        EXPECT_EQ(record.type, 1);
        EXPECT_EQ(record.color & 0xFFFFFF, 0x123456u);
        ASSERT_EQ(points.size(), 2u);
        // Exact comparison is sound here, as these whole numbers pass through four-byte floats
        // unchanged.
        EXPECT_EQ(points[0].x, xs[e][0]);
        EXPECT_EQ(points[1].x, xs[e][1]);
        EXPECT_EQ(points[0].y, -20);
        EXPECT_EQ(points[1].y, -20);
    }
}

// A box turned towards the eye before a grid of lines: the box's visible edges, and the grid
// with the stretches the box covers cut out.
TEST(Hide, GoldenBoxBeforeAGrid)
{
    ViewSpace s;
    s.view.elevation = 0.5;
    s.view.azimuth = -0.4;
    // Half of the 120 by 100 bitmap, which puts the world's origin, and so the box, in the middle
    // of the picture.
    s.view.windowCenterX = 60;
    s.view.windowCenterY = 50;
    s.view.BuildViewMatrix();
    const double h = 20;
    // Corners 0 to 3 have z = -20 and 4 to 7 have z = 20, in the same order around. The face table
    // below relies on this numbering, and its loop repeats the first corner to close each face.
    const PointRecord c[8] = {{-h, -h, -h, 1}, {h, -h, -h, 1}, {h, h, -h, 1}, {-h, h, -h, 1},
                              {-h, -h, h, 1},  {h, -h, h, 1},  {h, h, h, 1},  {-h, h, h, 1}};
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
    for (const auto& f : faces)
        s.Add(31, {c[f[0]], c[f[1]], c[f[2]], c[f[3]], c[f[0]]}, 0x02FF0000);
    // The lines are given in view space and turned back into world points, so they stay level and
    // upright on the screen in spite of the turned view. Depth 45 puts them behind the box, whose
    // corners are 20 * sqrt(3), about 34.6, from the origin.
    auto grid = [&](double x0, double y0, double x1, double y1) {
        PointRecord a{0, 0, 0, 1};
        PointRecord b{0, 0, 0, 1};
        const double va[3] = {x0, y0, 45};
        const double vb[3] = {x1, y1, 45};
        s.view.ViewToWorld(va, a);
        s.view.ViewToWorld(vb, b);
        s.Add(1, {a, b}, 0x02000000);
    };
    for (int y = 10; y < 100; y += 10)
        grid(5, y + 0.5, 115, y + 0.5);
    for (int x = 10; x < 120; x += 10)
        grid(x + 0.5, 5, x + 0.5, 95);
    RasterDC dc(120, 100, 0xFFFFFF);
    CTarvHide hide(s.doc);
    ASSERT_EQ(hide.Run(&dc, s.view, nullptr), 1);
    EXPECT_TRUE(MatchesGolden(dc.GetBitmap(), "display/hide-box-grid.png"));
}

// Counts the Cancel dialogs of the main window.
class CancelDialogs : public HeadlessMainWindow {
public:
    // Registers itself as the main window's port and withdraws in the destructor, so the object
    // must outlive the commands it counts and no pointer to it is left for later tests.
    CancelDialogs() { SetMainWindowPort(this); }
    ~CancelDialogs() override { SetMainWindowPort(nullptr); }
    void BeginCancelDialog(CTarvDoc&) override { ++begun; }
    void EndCancelDialog(CTarvDoc&) override { ++ended; }
    int begun = 0;
    int ended = 0;
};

TEST(Hide, HideRunsThePassUnderTheCancelDialogAndOneEntityRegenerates)
{
    ViewSpace s;
    HeadlessViewWindow window(s.view);
    // Replaces the null window of the constructor, so that screen changes can be counted and the
    // view gets a surface to draw on.
    s.view.Attach(&s.doc, &window);
    s.view.OnSize(60, 60);
    // Set again after the resize, so that coordinates given through W are pixel positions counted
    // from the top left corner.
    s.view.windowCenterX = 0;
    s.view.windowCenterY = 0;
    s.view.BuildViewMatrix();
    ActiveViewScope scope;
    scope.Activate(&s.view);
    CancelDialogs dialogs;

    s.Line(0, 20, 10, 40, 20, 10);
    s.doc.OnCmdMsg(10020, 0);
    EXPECT_EQ(dialogs.begun, 0); // one entity: regenerated
    s.Square(10, 10, 30, 30, 0);
    // With a second entity the same command runs the hidden-line pass. The dialog must be closed
    // as often as it was opened, and the command must not stay active afterwards.
    s.doc.OnCmdMsg(10020, 0);
    EXPECT_EQ(dialogs.begun, 1);
    EXPECT_EQ(dialogs.ended, 1);
    EXPECT_NE(s.doc.GetRunningCommand(), 10020);
    // The pass drew over the picture and told the window.
    EXPECT_GT(window.screenChanges, 0);
    const DCBitmap& screen = *s.view.GetScreenDC()->GetSurface();
    // Row 20, column 5 of the 60-pixel-wide surface lies on the line's visible stretch from x 0 to
    // 10, so it can no longer be white.
    EXPECT_NE(screen.pixels[20 * 60 + 5] & 0xFFFFFF, 0xFFFFFFu);

    // HideSec waits for the corners of its section.
    s.doc.OnCmdMsg(10295, 0);
    // The command stays active while it waits for input, and the dialog count is still 1 because
    // no pass has started yet.
    EXPECT_EQ(s.doc.GetRunningCommand(), 10295);
    EXPECT_EQ(dialogs.begun, 1);
}

} // namespace
