// The DXF export: colours, layer names, proposed names, golden files, failures and the macro.
#include "exchange/ExportFixture.h"

#include <cstdlib>

#include "exchange/CTvImport.h"
#include "platform/ByteIO.h"

namespace {

// Red, green and blue run from 0 to 255; the last member is the DXF colour number expected for
// them.
struct ColorCase {
    int r, g, b;
    int dxf;
};

// Calls the colour lookup directly, with no drawing and no file involved.
TEST(DxfColorTest, ReferenceAndNearColoursGetTheirNumbers)
{
    CTarvDoc doc;
    CTvExport worker(doc);
    // The table is set up by hand because this test asks for colour numbers without running an
    // export.
    worker.InitColorTable();
    // Hue decides between the bright colours. (255, 128, 0) has hue 30.12, just nearer to yellow
    // at 60 than to red at 0, so it gets 2. (255, 0, 128) has hue 329.88, just nearer to magenta
    // at 300 than to red at 360, so it gets 6. Greys go by brightness: 100 lies nearer to 128 than
    // to 0.
    const ColorCase cases[] = {
        // Each reference colour but white to its own number.
        {0, 0, 0, 7}, {128, 0, 0, 9}, {0, 128, 0, 11}, {0, 0, 128, 13}, {128, 128, 0, 10},
        {0, 128, 128, 12}, {128, 0, 128, 14}, {128, 128, 128, 15}, {192, 192, 192, 8},
        {255, 0, 0, 1}, {0, 255, 0, 3}, {0, 0, 255, 5}, {255, 255, 0, 2}, {0, 255, 255, 4},
        {255, 0, 255, 6},
        // White is 7, which reads back as white; colours between go to the nearest hue.
        {255, 255, 255, 7}, {240, 240, 240, 7}, {255, 128, 0, 2}, {100, 100, 100, 15},
        {255, 0, 128, 6}};
    for (const ColorCase& c : cases) {
        // Red goes into the low byte, green and blue above it and 0x02 on top, so (255, 128, 0) is
        // packed as 0x020080FF.
        const uint32_t color = 0x02000000u | uint32_t(c.r) | (uint32_t(c.g) << 8) |
                               (uint32_t(c.b) << 16);
        EXPECT_EQ(worker.DxfColorNumber(color), c.dxf) << c.r << "," << c.g << "," << c.b;
    }
}

TEST(DxfColorTest, GreysHaveNoHue)
{
    for (int grey : {0, 1, 100, 128, 192, 255}) {
        double h, s, v;
        CTvExport::RgbToHsv(grey, grey, grey, h, s, v);
        // A grey has no hue. The value -540 lies outside the circle of 0 to 360, so it cannot be
        // taken for a real one.
        EXPECT_EQ(h, -540.0) << grey;
        EXPECT_EQ(s, 0.0);
        EXPECT_DOUBLE_EQ(v, grey / 255.0);
    }
    double h, s, v;
    CTvExport::RgbToHsv(0, 0, 255, h, s, v);
    EXPECT_DOUBLE_EQ(h, 240.0);
    CTvExport::RgbToHsv(255, 0, 128, h, s, v);
    // Red is the largest part and blue outweighs green, so the hue lies below 360: 360 - 60 * 128
    // / 255 = 329.88.
    EXPECT_NEAR(h, 329.88, 0.01);
}

TEST(DxfLayerNameTest, NamesAreTrimmedAndMadeSafe)
{
    CTarvDoc doc;
    // Layer 1 is written as 0 whatever its stored name. For the others the outer blanks go, and an
    // inner blank, slash, dot or semicolon becomes one underscore each. A name that is empty or
    // only blanks is replaced by LAYER and the layer number. Letters of the code page, the hyphen
    // and the underscore stay.
    struct Case {
        int layer;
        const char* stored;
        const char* dxf;
    } const cases[] = {
        {1, "Walls", "0"},         {2, "  Walls 1 ", "Walls_1"}, {3, "A/B", "A_B"},
        {12, "", "LAYER12"},       {4, "Gr\xFCn-\xDF_1", "Gr\xFCn-\xDF_1"},
        {5, "   ", "LAYER5"},      {6, "x.y;z", "x_y_z"},
    };
    for (const Case& c : cases) {
        doc.SetLayerName(c.layer, c.stored);
        std::string name;
        MakeDxfLayerName(doc, c.layer, name);
        EXPECT_EQ(name, c.dxf) << c.layer;
    }
}

TEST(DxfLayerNameTest, LettersOfTheCodePage)
{
    // The sample takes in accented letters above 0x7F, which a test for ASCII letters alone would
    // reject.
    for (int c : {0x61, 0x5A, 0x37, 0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC, 0xDF, 0x8A})
        EXPECT_TRUE(IsCharAlphaNumeric((unsigned char)c)) << c;
    // 0xD7 and 0xF7, the multiplication and division signs, stand in the middle of the accented
    // letters, so accepting everything from 0xC0 up would be wrong.
    for (int c : {0x20, 0x2F, 0x2E, 0xB0, 0xD7, 0xF7, 0xA7, 0x80})
        EXPECT_FALSE(IsCharAlphaNumeric((unsigned char)c)) << c;
}

TEST(ExportNameTest, TitleUpToDotOrColonThenExtension)
{
    // The title is cut at a dot or a colon, which drops the old extension as well as a window
    // number such as :2. An empty title leaves the bare extension.
    EXPECT_EQ(ProposeExportName("PART.TV3", ".dxf"), "PART.dxf");
    EXPECT_EQ(ProposeExportName("Namenlos-1:2", ".dxf"), "Namenlos-1.dxf");
    EXPECT_EQ(ProposeExportName("Plan", ".wmf"), "Plan.wmf");
    EXPECT_EQ(ProposeExportName("", ".wmf"), ".wmf");
}

// The golden files: each line of the written file as the format pins it (CR LF).
void ExpectGolden(const std::string& got, const std::string& name)
{
    const std::string path = std::string(TARV_TEST_DATA) + "/exchange/" + name;
    const std::optional<std::vector<uint8_t>> want = ReadFileBytes(path);
    // A missing golden file, or the environment variable, makes the test write its output to the
    // output directory and fail. The data directory is left alone, so new bytes count as golden
    // only after someone has put them there.
    if (!want || std::getenv("TARV_WRITE_GOLDEN")) {
        std::filesystem::create_directories(TARV_TEST_OUT);
        WriteFileAtomically(std::string(TARV_TEST_OUT) + "/" + name, got);
        FAIL() << "golden " << name << " written to " << TARV_TEST_OUT;
    }
    const std::string wanted(want->begin(), want->end());
    std::size_t at = 0;
    // Stops at the first byte that differs. If one text is merely the beginning of the other, it
    // stops at the shorter length, and the comparison of sizes is what fails.
    while (at < got.size() && at < wanted.size() && got[at] == wanted[at])
        ++at;
    EXPECT_EQ(got.size(), wanted.size());
    // The message shows up to 80 characters, starting 40 before the difference or at the start of
    // the text when there are fewer than 40.
    EXPECT_EQ(at, std::min(got.size(), wanted.size()))
        << "first difference at " << at << ": "
        << got.substr(at > 40 ? at - 40 : 0, 80);
}

// Adds one shared drawing to the export fixture. The golden file, the outside reader and the
// read-back test all rest on it, so a change here changes what all three expect.
class DxfExportTest : public ExportTest {
protected:
    // The small drawing of the golden file, every written kind once.
    void BuildSmallDrawing()
    {
        // The export divides by this factor: the first entity at (1, 2, 3) is written as 0.5, 1
        // and -1.5.
        doc.SetUnitsFactor(2.0);
        doc.SetLayerName(1, "Walls");
        doc.SetLayerName(5, " Door s ");
        // A line of a single point; read back, it has two equal vertices.
        Add(1, {P(1, 2, 3)}, 1, 0x020000FF);                                    // red
        Add(31, {P(0, 0), P(10, 0), P(0, 10)}, 5, 0x0200FF00);                  // green
        // A hexagon of radius 4, closed by repeating its first corner. It has more corners than
        // one face can hold and is written as two faces of four.
        Add(31, {P(4, 0), P(2, 3.4641), P(-2, 3.4641), P(-4, 0), P(-2, -3.4641),
                 P(2, -3.4641), P(4, 0)},
            5);
        // Points 0 to 2 are centre, start and end. Start and end coincide here, which makes it a
        // full circle.
        Add(16, {P(0, 0, 4), P(6, 0, 4), P(6, 0, 4), P(0, 6, 4)}, 1, 0x02FF0000); // circle
        Add(16, {P(0, 0, 0), P(4, 0, 0), P(0, 0, 4), P(0, 4, 4)}, 1);             // tilted arc
        // The header announces two rows, and the two entities of type 33 behind it supply them.
        // They must follow directly to belong to the mesh.
        AddMeshHeader(2);
        Add(33, {P(0, 0), P(2, 0), P(4, 0)});
        Add(33, {P(0, 2), P(2, 2), P(4, 2)});
        // The byte 0x14 separates the lines of a text. Only the first line, Erste, reaches the
        // file.
        Add(3, {P(0, 0), P(8, 0), P(0, 2)}, 1, 0x02000000, "Erste\x14Zweite");
        // An entity of type 15 is left out of the export, and so its text must not turn up in the
        // file.
        Add(15, {P(0, 0), P(8, 0), P(0, 2)}, 1, 0x02000000, "Bolt M6");
        // A curve of three points, written as a polyline with 9 vertices.
        Add(4, {P(0, 0), P(4, 4), P(8, 0)});
    }
};

TEST_F(DxfExportTest, EmptyDrawingGolden)
{
    // The scripted dialog returns this path, so the export runs from the question for a name to
    // the finished file without a window.
    dialogs.answer = temp.File("empty.dxf");
    CTvExport worker(doc);
    ASSERT_EQ(worker.ExportDxf(), 1);
    ExpectGolden(ReadWhole(dialogs.answer), "empty.dxf");
}

TEST_F(DxfExportTest, SmallDrawingGolden)
{
    BuildSmallDrawing();
    dialogs.answer = temp.File("small.dxf");
    CTvExport worker(doc);
    ASSERT_EQ(worker.ExportDxf(), 1);
    const std::string text = ReadWhole(dialogs.answer);
    ExpectGolden(text, "small.dxf");
    // Pinned by the format beside the golden bytes: the unit, the z sign, CR LF throughout.
    EXPECT_NE(text.find(" 10\r\n0.5000\r\n 20\r\n1.0000\r\n 30\r\n-1.5000\r\n"), std::string::npos);
    EXPECT_EQ(text.find("\n\n"), std::string::npos);
    EXPECT_EQ(text.find("Zweite"), std::string::npos);
    EXPECT_EQ(text.find("Bolt"), std::string::npos);
}

TEST_F(DxfExportTest, DialogRequestAndDirectory)
{
    GetTarvApp().DXFDir = "/old";
    dialogs.answer = temp.File("x.dxf");
    CTvExport worker(doc);
    ASSERT_EQ(worker.ExportDxf(), 1);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    const FileDialogRequest& r = dialogs.requests[0];
    EXPECT_EQ(r.title, "Save DXF File");
    EXPECT_EQ(r.initialName, "PART.dxf");
    EXPECT_EQ(r.initialDirectory, "/old");
    EXPECT_EQ(r.defaultExtension, "dxf");
    EXPECT_TRUE(r.overwritePrompt);
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_EQ(r.filters[0].description, "DXF Files (*.dxf)");
    // After a successful export the directory is the folder of the chosen file, without the file
    // name.
    EXPECT_EQ(GetTarvApp().DXFDir, temp.Path());
}

TEST_F(DxfExportTest, CancelWritesNothingAndKeepsTheDirectory)
{
    GetTarvApp().DXFDir = "/old";
    CTvExport worker(doc);
    // No answer is set, so the dialog counts as cancelled. The result is 0 without a message, and
    // the old directory stays, unlike the import, which takes the directory even on cancel.
    EXPECT_EQ(worker.ExportDxf(), 0);
    EXPECT_EQ(GetTarvApp().DXFDir, "/old");
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(DxfExportTest, MissingHeaderFileIsReportedAndNothingWritten)
{
    // The directory is given with a slash at its end, while the expected message names it without
    // one.
    SetDxfHeaderDirectory(temp.Path() + "/");
    dialogs.answer = temp.File("x.dxf");
    CTvExport worker(doc);
    EXPECT_EQ(worker.ExportDxf(), 0);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "File Error: \nCannot find DXFHEAD.SYS in " + temp.Path());
    // Masked so that only the icon is compared and other style bits, such as the buttons, do not
    // matter.
    EXPECT_EQ(messages.Messages()[0].style & MB_ICONSTOP, unsigned(MB_ICONSTOP));
    EXPECT_FALSE(std::filesystem::exists(dialogs.answer));
}

TEST_F(DxfExportTest, HeaderFileLinesAreCopiedWhateverTheyHold)
{
    // The three lines end in LF, in CR LF and in nothing. In the export all of them must end in CR
    // LF, including the last one, or the group behind it would run into it.
    WriteFileAtomically(temp.File("DXFHEAD.SYS"), std::string("first\nsecond\r\nthird"));
    SetDxfHeaderDirectory(temp.Path());
    dialogs.answer = temp.File("x.dxf");
    CTvExport worker(doc);
    ASSERT_EQ(worker.ExportDxf(), 1);
    EXPECT_NE(ReadWhole(dialogs.answer).find("\r\nfirst\r\nsecond\r\nthird\r\n  0\r\nENDTAB"),
              std::string::npos);
}

TEST_F(DxfExportTest, UnwritableDestinationGetsAMessage)
{
    // The folder does not exist, so the failure comes from writing the file, and the message has
    // to name the whole path.
    dialogs.answer = temp.File("no-such-folder/x.dxf");
    CTvExport worker(doc);
    EXPECT_EQ(worker.ExportDxf(), 0);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find(dialogs.answer), std::string::npos);
}

TEST_F(DxfExportTest, ExistingFileIsReplacedWhole)
{
    dialogs.answer = temp.File("x.dxf");
    // The old content is much longer than the new file, so anything left of it behind the new text
    // would show up as a run of x.
    WriteFileAtomically(dialogs.answer, std::string(100000, 'x'));
    CTvExport worker(doc);
    ASSERT_EQ(worker.ExportDxf(), 1);
    const std::string text = ReadWhole(dialogs.answer);
    // A reverse search from position 0 can only match at the very start, which makes this a test
    // of how the file begins.
    EXPECT_EQ(text.rfind("  0\r\nSECTION\r\n", 0), 0u);
    EXPECT_EQ(text.find("xxxx"), std::string::npos);
}

TEST_F(DxfExportTest, MacroFilenameIsTakenAndRecorded)
{
    const std::string path = temp.File("macro.dxf");
    // The parameter may be the bare path or the Filename form. Either way it is the Filename form
    // that gets recorded.
    for (const std::string& parameter : {path, "<Filename \"" + path + "\""}) {
        // Removed before each pass, so that the file found afterwards was written by this pass.
        std::filesystem::remove(path);
        doc.SetParameterLine(parameter.c_str());
        CTvExport worker(doc);
        ASSERT_EQ(worker.ExportDxf(), 1) << parameter;
        EXPECT_TRUE(dialogs.requests.empty());
        EXPECT_TRUE(std::filesystem::exists(path));
        char line[256];
        doc.GetParameterLine(line);
        EXPECT_EQ(std::string(line), "<Filename \"" + path + "\"");
    }
    // A chosen file is recorded the same way.
    doc.SetParameterLine("");
    // With the parameter line emptied the export asks the dialog again, and the answer is recorded
    // like a given name.
    dialogs.answer = temp.File("chosen.dxf");
    CTvExport worker(doc);
    ASSERT_EQ(worker.ExportDxf(), 1);
    char line[256];
    doc.GetParameterLine(line);
    EXPECT_EQ(std::string(line), "<Filename \"" + dialogs.answer + "\"");
}

TEST_F(DxfExportTest, LayerTableNamesEachDxfNameOnce)
{
    doc.SetLayerName(1, "Walls");
    doc.SetLayerName(2, "A/B");
    doc.SetLayerName(3, "A_B");
    doc.SetLayerName(4, "  Walls 1 ");
    // Four layers give three DXF names: layer 1 becomes 0, layers 2 and 3 both become A_B, and
    // layer 4 becomes Walls_1.
    Add(1, {P(0), P(1)}, 1);
    Add(1, {P(0), P(1)}, 2, 0x020000FF);
    Add(1, {P(0), P(1)}, 3, 0x0200FF00);
    Add(1, {P(0), P(1)}, 4);
    const std::string text = BuildDxfText();
    // Counts the places where the pattern begins. The patterns use a bare LF, since BuildDxfText
    // gives its lines without the CR that the written files have.
    auto count = [&](const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos;
             at = text.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("LAYER\n  2\n0\n 70\n 64\n 62\n     7\n"), 1);
    // Layer 2 comes first with a red line, so A_B gets colour 1 and the green of layer 3 does not
    // change it.
    EXPECT_EQ(count("LAYER\n  2\nA_B\n 70\n 64\n 62\n     1\n"), 1); // the first layer's colour
    EXPECT_EQ(count("LAYER\n  2\nWalls_1\n"), 1);
    EXPECT_EQ(count("\n  0\nLAYER\n"), 3);
    // Every entity names a layer of the table.
    EXPECT_EQ(count("POLYLINE\n  8\n0\n"), 1);
    // Both lines, from layer 2 and layer 3, must point to the one shared table entry.
    EXPECT_EQ(count("POLYLINE\n  8\nA_B\n"), 2);
    EXPECT_EQ(count("POLYLINE\n  8\nWalls_1\n"), 1);
    EXPECT_EQ(text.find("Walls\n"), std::string::npos);
}

TEST_F(DxfExportTest, MeshWritesOnlyTheRowsThatFollowAndPadsShortRows)
{
    doc.SetUnitsFactor(2.0);
    // Three rows are announced but only two follow; the line behind them ends the mesh. The count
    // written must be the 2 that are there.
    AddMeshHeader(3);
    Add(33, {P(0, 0), P(1, 0), P(2, 0)});
    Add(33, {P(0, 1), P(1, 1)});
    // Far away from the mesh, so that a vertex wrongly taken from it would appear as 50 / 2 =
    // 25.0000.
    Add(1, {P(50, 50), P(60, 60)});
    const std::string text = BuildDxfText();
    EXPECT_NE(text.find(" 70\n    16\n 71\n     2\n 72\n     3\n"), std::string::npos);
    // The short row ends with its last point twice; the line's points stay its own.
    const std::size_t mesh = text.find(" 70\n    16\n");
    // Searched from the start of the mesh, so the part examined ends with the mesh and leaves out
    // the polyline of the line.
    const std::size_t end = text.find("SEQEND", mesh);
    const std::string body = text.substr(mesh, end - mesh);
    int vertices = 0;
    for (std::size_t at = body.find("VERTEX"); at != std::string::npos;
         at = body.find("VERTEX", at + 1))
        ++vertices;
    // Two rows of three columns; the short row counts in full because it is filled up.
    EXPECT_EQ(vertices, 6);
    EXPECT_EQ(body.find("25.0000"), std::string::npos);
    // The last point of the short row, (1, 1), divided by the factor 2.
    const std::string padded = " 10\n0.5000\n 20\n0.5000\n";
    const std::size_t first = body.find(padded);
    // Without a first match the next search would start at npos + 1, which wraps round to 0.
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(body.find(padded, first + 1), std::string::npos);
}

TEST_F(DxfExportTest, HeaderWithoutRowsWritesNoMesh)
{
    // Four rows are announced and none follows, as the next entity is a plane. The mesh is dropped
    // and the plane is still written.
    AddMeshHeader(4);
    Add(31, {P(0, 0), P(1, 0), P(0, 1)});
    const std::string text = BuildDxfText();
    EXPECT_EQ(text.find(" 70\n    16\n"), std::string::npos);
    EXPECT_NE(text.find("3DFACE"), std::string::npos);
}

TEST_F(DxfExportTest, DegenerateCirclesAndPlanes)
{
    doc.SetUnitsFactor(1.0);
    // The plane point on the centre: no cross product, the x-y plane's normal.
    Add(16, {P(0, 0, 0), P(5, 0, 0), P(0, 5, 0), P(0, 0, 0)});
    // Two-point and one-point planes: polylines.
    Add(31, {P(0, 0), P(1, 1)});
    // Fewer than three points cannot make a face, so these planes account for the two polylines
    // counted below.
    Add(31, {P(3, 3)});
    // Too few points for a circle or a text: nothing.
    Add(16, {P(0, 0), P(1, 0)});
    // With only two points the text is skipped entirely, so its content must not appear.
    Add(3, {P(0, 0), P(1, 0)}, 1, 0x02000000, "kurz");
    const std::string text = BuildDxfText();
    EXPECT_NE(text.find("ARC\n"), std::string::npos);
    EXPECT_EQ(text.find("210\n"), std::string::npos);
    EXPECT_NE(text.find(" 50\n0.0000\n 51\n90.0000\n"), std::string::npos);
    EXPECT_EQ(text.find("3DFACE"), std::string::npos);
    int polylines = 0;
    for (std::size_t at = text.find("POLYLINE"); at != std::string::npos;
         at = text.find("POLYLINE", at + 1))
        ++polylines;
    EXPECT_EQ(polylines, 2);
    EXPECT_EQ(text.find("kurz"), std::string::npos);
    int arcs = 0;
    for (std::size_t at = text.find("\nARC\n"); at != std::string::npos;
         at = text.find("\nARC\n", at + 1))
        ++arcs;
    // The circle with two points must not add a second arc.
    EXPECT_EQ(arcs, 1);
}

TEST_F(DxfExportTest, OutlineTurnsOneWay)
{
    CTvExport worker(doc);
    const PointRecord convex[] = {P(0, 0), P(4, 0), P(4, 4), P(2, 6), P(0, 4)};
    // The path turns left at (4, 0) but right at (4, 4) and (6, 2), so it does not turn one way
    // throughout.
    const PointRecord concave[] = {P(0, 0), P(4, 0), P(4, 4), P(6, 2), P(0, 4)};
    EXPECT_TRUE(worker.OutlineTurnsOneWay(convex, 5));
    EXPECT_FALSE(worker.OutlineTurnsOneWay(concave, 5));
    // The count limits the check to the first corners; three of them form a plain triangle.
    EXPECT_TRUE(worker.OutlineTurnsOneWay(convex, 3));
    // Fewer than three corners make no turn at all, which counts as false rather than true.
    EXPECT_FALSE(worker.OutlineTurnsOneWay(convex, 2));
    EXPECT_FALSE(worker.OutlineTurnsOneWay(convex, 0));
}

TEST_F(DxfExportTest, ConcavePlaneIsOnePolyline)
{
    // The same outline that OutlineTurnsOneWay refuses. It must be written as a polyline, with no
    // face.
    Add(31, {P(0, 0), P(4, 0), P(4, 4), P(6, 2), P(0, 4)});
    const std::string text = BuildDxfText();
    EXPECT_EQ(text.find("3DFACE"), std::string::npos);
    EXPECT_NE(text.find("POLYLINE"), std::string::npos);
}

TEST_F(DxfExportTest, OcsMatrixColumns)
{
    Matrix4 m;
    const double zero[3] = {0, 0, 0};
    CTvExport::BuildOcsMatrix(zero, m);
    // Indexes 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix, so a normal of zero length gives
    // the identity.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.m[i], i % 5 == 0 ? 1.0 : 0.0);
    const double nx[3] = {1, 0, 0};
    CTvExport::BuildOcsMatrix(nx, m);
    // Arbitrary-axis rule: Ax = (0,0,1) x N = (0,1,0), Ay = N x Ax = (0,0,1).
    EXPECT_DOUBLE_EQ(m.At(1, 0), 1.0);
    // At takes the row first and then the column. The columns hold Ax, Ay and N, so the z part of
    // Ay is in row 2 of column 1.
    EXPECT_DOUBLE_EQ(m.At(2, 1), 1.0);
    EXPECT_DOUBLE_EQ(m.At(0, 2), 1.0);
    EXPECT_DOUBLE_EQ(m.At(3, 3), 1.0);
}

// An outside reader: python3-ezdxf recovers and audits the file without errors.
TEST_F(DxfExportTest, OutsideReaderFindsEntitiesLayersAndColours)
{
    // The distribution's interpreter, where the package installs ezdxf.
    if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-ezdxf is missing";
    BuildSmallDrawing();
    dialogs.answer = temp.File("small.dxf");
    CTvExport worker(doc);
    ASSERT_EQ(worker.ExportDxf(), 1);
    const std::string report = temp.File("report.txt");
    // The script's output goes into a file, which is shown if the script fails and compared line
    // by line if it succeeds.
    const std::string command = "/usr/bin/python3 " + std::string(TARV_TEST_DATA) +
                                "/exchange/check_dxf.py " + dialogs.answer + " > " + report;
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadWhole(report);
    // Entity lines give the kind, the layer and the colour number, and for a polyline the count of
    // vertices: 2 for the one-point line, 6 for the mesh, 9 for the curve. The hexagon accounts
    // for two of the faces, and the entity of type 15 has no line.
    EXPECT_EQ(ReadWhole(report),
              "errors 0\n"
              "layers 0 Door_s\n"
              "layer 0 1\n"
              "layer Door_s 3\n"
              "POLYLINE 0 1 2\n"
              "3DFACE Door_s 3\n"
              "3DFACE Door_s 7\n"
              "3DFACE Door_s 7\n"
              "CIRCLE 0 5\n"
              "ARC 0 7\n"
              "POLYLINE 0 7 6\n"
              "TEXT 0 7 Erste\n"
              "POLYLINE 0 7 9\n");
}

} // namespace

namespace {

// The written file read back by the program's own DXF reader: what each entity becomes, and
// the first line's point back where it was (same unit, the reader's default z sign).
TEST_F(DxfExportTest, ReadBackByTheDxfReader)
{
    BuildSmallDrawing();
    dialogs.answer = temp.File("back.dxf");
    CTvExport exporter(doc);
    ASSERT_EQ(exporter.ExportDxf(), 1);
    const std::string bytes = ReadWhole(dialogs.answer);

    CTarvDoc back;
    // The same factor as in the exported drawing, so that dividing on writing and multiplying on
    // reading cancel out.
    back.SetUnitsFactor(2.0);
    CTvImport importer(&back);
    ASSERT_EQ(importer.ImportDxfBytes(bytes, dialogs.answer), 1);
    // Type and point count that one entity has after the round trip, listed in file order.
    struct Back {
        int type, points;
    } const want[] = {
        {1, 2},           // one-point line: two equal vertices
        {31, 5},          // triangle face, closed
        {31, 5}, {31, 5}, // hexagon: two quadrilaterals
        {16, 4},          // circle in x-y
        {16, 4},          // the tilted arc stays an arc
        {32, 2}, {33, 3}, {33, 3}, // 2 x 3 mesh
        {3, 4},           // first line of the text
        {1, 9},           // the curve's polyline
    };
    // Ten entities plus a second face for the hexagon make eleven; the one of type 15 was not
    // exported and is missing here.
    ASSERT_EQ(back.GetEntityCount(), int32_t(std::size(want)));
    for (int32_t i = 0; i < back.GetEntityCount(); ++i) {
        EXPECT_EQ(back.GetEntityType(i), want[i].type) << i;
        EXPECT_EQ(back.GetEntityPointCount(i), want[i].points) << i;
    }
    EntityRecord record;
    std::vector<PointRecord> points;
    back.GetEntityWithPoints(0, record, points);
    ASSERT_EQ(points.size(), 2u);
    // Four decimals hold 0.5, 1 and 1.5 exactly, so the narrow tolerance is enough.
    EXPECT_NEAR(points[0].x, 1.0, 1e-9);
    EXPECT_NEAR(points[0].y, 2.0, 1e-9);
    // The file holds -1.5; times the factor 2 and the reader's negative z sign this gives 3 again.
    EXPECT_NEAR(points[0].z, 3.0, 1e-9);
}

} // namespace
