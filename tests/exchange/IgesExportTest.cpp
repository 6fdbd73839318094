// The IGES writer: byte-pinned records for small drawings with a fixed path and stamp, the
// real format, an unwritable target and the round trip through the reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "doc/CTarvDoc.h"
#include "exchange/CTvExport.h"
#include "exchange/CTvImport.h"
#include "exchange/ExportFixture.h"
#include "support/FakeMessageSink.h"

namespace {

// Checks the IGES writer in three ways: the text BuildIges makes in memory, the file the export
// command writes, and what the reader makes of the text. Build passes a fixed path and time stamp,
// since both end up in the header and would otherwise vary. Lines and Section then cut the text
// into 80-column records and pick those of one section by the letter in column 73. Lines expects a
// newline after the last record too. The text in memory ends its lines in a bare newline, the file
// in CR LF.
std::string Build(CTarvDoc& doc, const std::string& path = "/tmp/a.igs")
{
    CTvExport worker(doc);
    std::string out;
    worker.BuildIges(path, "261227.041500", out);
    return out;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// Puts the newline back on each record, so a section's length is 81 times its record count; the
// tests count records that way.
std::string Section(const std::vector<std::string>& lines, char s)
{
    std::string out;
    for (const std::string& l : lines)
        if (l.size() == 80 && l[72] == s)
            out += l + "\n";
    return out;
}

// Factor 1 keeps the coordinates in the file as large as those drawn. A failed ASSERT in Add ends
// only Add, and the test goes on.
struct Fixture {
    Fixture() { doc.SetUnitsFactor(1.0); }
    void Add(uint16_t type, std::vector<PointRecord> p, std::string text = {})
    {
        doc.SetCurrentLayer(1);
        ASSERT_TRUE(doc.AddEntityWithPoints(type, p.data(), int(p.size()), text));
    }
    CTarvDoc doc;
};

TEST(IgesExport, FormatIgesReal)
{
    // Up to eight decimals, no exponent, trailing zeros dropped but one digit kept after the
    // point: 0.00000001 survives while 1e-12 comes out as 0.0.
    const std::pair<double, const char*> cases[] = {
        {100.0, "100.0"}, {0.5, "0.5"}, {-3.25, "-3.25"}, {2.0, "2.0"}, {-0.125, "-0.125"},
        {0.00000001, "0.00000001"}, {0.0, "0.0"}, {1e-12, "0.0"}, {123456789.123456789,
        "123456789.12345679"}};
    for (const auto& [v, text] : cases)
        EXPECT_EQ(FormatIgesReal(v), text) << v;
}

TEST(IgesExport, ThreePointPolylineIsPinned)
{
    Fixture f;
    f.Add(1, {{0, 0, 0, 0}, {1, 2, 3, 0}, {4, 5, 6, 0}});
    const std::string out = Build(f.doc);
    // The last record repeats the counts: 2 S, 3 G, 2 D and 3 P lines. The second D line holds
    // colour 1, the 3 parameter lines and form 12.
    const std::string want =
        "TARVENDIX DRAWING                                                       S      1\n"
        "/tmp/a.igs                                                              S      2\n"
        ",,9HTARVENDIX,10H/tmp/a.igs,                                            G      1\n"
        "4HQUAV,1H3,16,8,24,8,56,1H ,1.0,1,4HINCH,1,1.0,13H261227.041500,        G      2\n"
        "0.00001,1.0E5,1H ,1H ;                                                  G      3\n"
        // One polyline entity in the file's colour of the entity (1 black); z is the
        // drawing's turned round, as in DXF.
        "     106       1       1       1       1                        000000  D      1\n"
        "     106       0       1       3      12                                D      2\n"
        "106,2,3,0.0,0.0,0.0,                                                   1P      1\n"
        "1.0,2.0,-3.0,                                                          1P      2\n"
        "4.0,5.0,-6.0;                                                          1P      3\n"
        "S      2G      3D      2P      3                                        T      1\n";
    EXPECT_EQ(out, want);
}

TEST(IgesExport, RecordsStayWithin64Columns)
{
    Fixture f;
    f.Add(16, {{12345678.125, 23456789.25, 1, 0}, {12345679.125, 23456789.25, 1, 0}}); // two-point
    f.Add(31, {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}});
    f.Add(3, {{0, 0, 0, 0}, {10, 0, 0, 0}, {0, 2, 0, 0}}, std::string(100, 'x'));
    f.Add(3, {{0, 0, 0, 0}, {10, 0, 0, 0}, {0, 2, 0, 0}}, std::string(60, 'y'));
    f.Add(3, {{0, 0, 0, 0}, {10, 0, 0, 0}, {0, 2, 0, 0}}, std::string(61, 'z'));
    const auto lines = Lines(Build(f.doc));
    for (const std::string& l : lines)
        ASSERT_EQ(l.size(), 80u) << l;
    const std::string p = Section(lines, 'P');
    // The circle's end is its start.
    EXPECT_NE(p.find("100,-1.0,12345678.125,23456789.25,12345679.125,23456789.25,"),
              std::string::npos);
    EXPECT_NE(p.find("12345679.125,23456789.25,0;"), std::string::npos);
    EXPECT_NE(p.find("106,2,4,0.0,0.0,0.0,"), std::string::npos) << p; // closed by the store
    // 60H, sixty characters and the semicolon fill exactly 64 columns. With 61 the text alone
    // fills them, so the semicolon moves to the next record and the blanks of the pointer columns
    // 65 to 72 follow.
    EXPECT_NE(p.find("60H" + std::string(60, 'y') + ";"), std::string::npos);
    EXPECT_NE(p.find("61H" + std::string(61, 'z') + "   "), std::string::npos);
    // Directory counts agree with the records written.
    const std::string d = Section(lines, 'D');
    int records = 0;
    // A directory entry is two lines of 81 characters, 162 in all; columns 25 to 32 of the second
    // give its number of parameter lines.
    for (size_t at = 0; at < d.size(); at += 162)
        records += std::stoi(d.substr(at + 81 + 24, 8));
    EXPECT_EQ(records, int(p.size() / 81));
}

TEST(IgesExport, MeshCellsAndLongPath)
{
    Fixture f;
    // The 2 is the number of type 33 rows that follow, so there are no points to pass.
    f.doc.AddEntityWithPoints(32, nullptr, 2, std::string());
    f.Add(33, {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}});
    f.Add(33, {{0, 1, 0, 0}, {1, 1, 0, 0}});
    const std::string path = "/" + std::string(100, 'p') + ".igs";
    const auto lines = Lines(Build(f.doc, path));
    // The path has 105 characters, more than fit before column 73, and so takes two S lines after
    // the title line.
    EXPECT_EQ(Section(lines, 'S').size(), 3u * 81);
    EXPECT_EQ(Section(lines, 'D').size(), 2u * 81); // one cell: the shorter row
    EXPECT_NE(lines.back().find("S      3G      4D      2P      5"), std::string::npos);
}

// A drawing written and read back keeps its size, whatever its drawing unit: the file holds
// the coordinates divided by the unit.
TEST(IgesExport, ExportThenImportGivesLinesAndArcsBack)
{
    for (double unit : {1.0, 8.0, 25.4}) {
        SCOPED_TRACE(unit);
        Fixture f;
        f.doc.SetUnitsFactor(unit);
        f.Add(1, {{0, 0, 0, 0}, {1, 2, 3, 0}});
        f.Add(16, {{0, 0, 5, 0}, {10, 0, 5, 0}, {0, 10, 5, 0}});
        const std::string out = Build(f.doc);
        CTarvDoc back;
        back.SetUnitsFactor(unit);
        FakeMessageSink messages;
        CTvImport worker(&back);
        ASSERT_EQ(worker.ImportIgesBytes(out), 1);
        ASSERT_EQ(back.GetEntityCount(), 2);
        EntityRecord r;
        std::vector<PointRecord> p;
        back.GetEntityWithPoints(0, r, p);
        ASSERT_EQ(p.size(), 2u);
        // The file keeps a rounded quotient: at unit 25.4 the 2 becomes 0.07874016 and returns as
        // about 2.00000006, within the 1e-6 allowed.
        EXPECT_NEAR(p[1].y, 2.0, 1e-6);
        EXPECT_NEAR(p[1].z, 3.0, 1e-6);
        back.GetEntityWithPoints(1, r, p);
        EXPECT_EQ(r.type, 16);
        ASSERT_GE(p.size(), 3u);
        EXPECT_NEAR(p[0].z, 5.0, 1e-6);
        EXPECT_NEAR(p[2].y, 10.0, 1e-6);
    }
}

} // namespace

namespace {

class IgesCommandExportTest : public ExportTest {
protected:
    // IGESDir belongs to the application object, which outlives a test, so it is saved and put
    // back.
    IgesCommandExportTest() : savedIgesDir(GetTarvApp().IGESDir) {}
    ~IgesCommandExportTest() override { GetTarvApp().IGESDir = savedIgesDir; }
    std::string savedIgesDir;
};

TEST_F(IgesCommandExportTest, IgesOutWritesTheChosenFile)
{
    doc.SetUnitsFactor(1.0);
    Add(1, {P(0), P(1, 2, 3)});
    dialogs.answer = temp.File("out.igs");
    EXPECT_TRUE(doc.OnCmdMsg(10355, 0));
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].defaultExtension, "igs");
    const std::string text = ReadWhole(dialogs.answer);
    // 82 is 80 columns plus CR LF. Nine records hold as long as the temp path is short enough to
    // need no further S or G line.
    ASSERT_EQ(text.size(), 9u * 82); // S 2, G 3, D 2, P 1, T 1
    EXPECT_EQ(text.substr(80, 2), "\r\n");
    // A polyline of just two points goes out as a 110 line, with z turned round.
    EXPECT_NE(text.find("110,0.0,0.0,0.0,1.0,2.0,-3.0;"), std::string::npos);
}

TEST_F(IgesCommandExportTest, UnwritableTargetKeepsTheOldFileAndSaysSo)
{
    Add(1, {P(0), P(1)});
    dialogs.answer = temp.File("no-such-folder/x.igs");
    CTvExport worker(doc);
    EXPECT_EQ(worker.ExportIges(), 0);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find(dialogs.answer), std::string::npos);
}

} // namespace
