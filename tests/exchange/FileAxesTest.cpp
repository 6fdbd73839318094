// One mapping of axes for DXF and IGES: arcs keep their sweep through import, drawing and
// export; round trips through either format give back what went out; outside readers agree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/Conics.h"
#include "exchange/CTvImport.h"
#include "exchange/ExportFixture.h"
#include "exchange/IgesTestSupport.h"

namespace {

constexpr double kRadius = 10.0;

struct Vec {
    double x, y, z;
};

Vec Normalised(Vec v)
{
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}

// The plane normals of the table: the six axes and two oblique ones.
const Vec kNormals[] = {{0, 0, 1},  {0, 0, -1}, {0, 1, 0},
                        {0, -1, 0}, {1, 0, 0},  {-1, 0, 0},
                        {1, 1, 1},  {1, -2, -3}};

std::string Real(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string s = buf;
    if (s.find_first_of(".e") == std::string::npos)
        s += ".";
    return s;
}

// A quarter arc of radius 10 about the origin from angle 0 to 90 degrees in the plane of the
// normal, x and y of that plane by the DXF arbitrary-axis rule; the file's point at 45 degrees.
struct QuarterArc {
    Vec normal;
    Matrix4 frame;
    Vec Mid() const
    {
        const double c = kRadius * std::sqrt(0.5);
        return {frame.At(0, 0) * c + frame.At(0, 1) * c, frame.At(1, 0) * c + frame.At(1, 1) * c,
                frame.At(2, 0) * c + frame.At(2, 1) * c};
    }
    explicit QuarterArc(Vec n) : normal(Normalised(n))
    {
        const double d[3] = {normal.x, normal.y, normal.z};
        CTvExport::BuildOcsMatrix(d, frame);
    }
    std::string Iges() const
    {
        std::string m;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                m += (m.empty() ? "" : ",") + Real(c < 3 ? frame.At(r, c) : 0.0);
        return IgesText({{124, m}, {100, "0.,0.,0.,10.,0.,0.,10.", 0, 0, 0, 0}});
    }
    std::string Dxf() const
    {
        return "0\nSECTION\n2\nENTITIES\n0\nARC\n8\n0\n10\n0\n20\n0\n30\n0\n40\n10\n50\n0\n"
               "51\n90\n210\n" +
               Real(normal.x) + "\n220\n" + Real(normal.y) + "\n230\n" + Real(normal.z) +
               "\n0\nENDSEC\n0\nEOF\n";
    }
};

class FileAxesTest : public ExportTest {
protected:
    FileAxesTest()
    {
        savedSign = GetTarvApp().DepthAxisSign;
        GetTarvApp().DepthAxisSign = -1;
        doc.SetUnitsFactor(1.0);
    }
    ~FileAxesTest() override { GetTarvApp().DepthAxisSign = savedSign; }

    static std::string Dxf(CTarvDoc& from)
    {
        const std::string header = ReadWhole(SourceRoot() + "/src/resources/DXFHEAD.SYS");
        std::string out;
        CTvExport(from).BuildDxf(header, out);
        return out;
    }
    static std::string Iges(CTarvDoc& from, const std::string& path = "/tmp/a.igs")
    {
        std::string out;
        CTvExport(from).BuildIges(path, "261227.041500", out);
        return out;
    }
    static void ImportInto(CTarvDoc& into, const std::string& text, bool dxf)
    {
        into.ResetDrawing();
        into.SetUnitsFactor(1.0);
        CTvImport worker(&into);
        ASSERT_EQ(dxf ? worker.ImportDxfBytes(text, "t.dxf") : worker.ImportIgesBytes(text), 1);
    }
    // The drawn arc of entity i: its sample points must run a quarter turn through the point.
    static void ExpectQuarterThrough(const CTarvDoc& d, int32_t i, Vec mid, const char* path)
    {
        SCOPED_TRACE(path);
        ASSERT_LT(i, d.GetEntityCount());
        ASSERT_EQ(d.GetEntityType(i), 16);
        EntityRecord record;
        std::vector<PointRecord> p;
        d.GetEntityWithPoints(i, record, p);
        TessellateArc(p, kArcStepsPerHalfTurn);
        ASSERT_GE(p.size(), 2u);
        double length = 0.0, nearest = 1e9;
        for (size_t k = 0; k < p.size(); ++k) {
            if (k > 0)
                length += std::hypot(p[k].x - p[k - 1].x, p[k].y - p[k - 1].y, p[k].z - p[k - 1].z);
            nearest = std::min(nearest, std::hypot(p[k].x - mid.x, p[k].y - mid.y, p[k].z - mid.z));
        }
        EXPECT_NEAR(length, kRadius * M_PI / 2.0, 0.05 * kRadius);
        // A sample lies within half a step of the middle (10 degrees a step).
        EXPECT_LT(nearest, 1.0);
    }
    int16_t savedSign = -1;
};

bool HaveEzdxf()
{
    return std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0;
}

bool HaveOcct()
{
    return std::system("command -v occt-draw >/dev/null 2>&1") == 0;
}

// ezdxf's reading of a DXF file: "ARC x y z" at each arc's middle, then "EXTENTS ...".
std::string EzdxfReport(const std::string& path)
{
    return RunCommand("/usr/bin/python3 " + std::string(TARV_TEST_DATA) +
                      "/exchange/dxf_geometry.py " + path + " 2>&1");
}

// Open CASCADE's reading of an IGES file: "ARC x y z" at the middle of each circular edge,
// then "EXTENTS ..." of the whole shape.
std::string OcctReport(const std::string& path)
{
    const std::string script = path + ".tcl";
    std::ofstream(script) << "source " << TARV_TEST_DATA << "/exchange/iges_geometry.tcl\n"
                          << "report " << path << "\nexit\n";
    return RunCommand("occt-draw -b -f " + script + " 2>&1");
}

// The points after "ARC" in a report.
std::vector<Vec> ArcsOf(const std::string& report)
{
    std::vector<Vec> out;
    for (size_t at = report.find("ARC "); at != std::string::npos;
         at = report.find("ARC ", at + 4)) {
        Vec v{};
        if (std::sscanf(report.c_str() + at + 4, "%lf %lf %lf", &v.x, &v.y, &v.z) == 3)
            out.push_back(v);
    }
    return out;
}

std::vector<double> ExtentsOf(const std::string& report)
{
    std::vector<double> e(6, 0.0);
    const size_t at = report.find("EXTENTS ");
    if (at == std::string::npos ||
        std::sscanf(report.c_str() + at + 8, "%lf %lf %lf %lf %lf %lf", &e[0], &e[1], &e[2], &e[3],
                    &e[4], &e[5]) != 6)
        return {};
    return e;
}

void ExpectNear(Vec a, Vec b, double tol, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Each quarter arc, read from IGES (matrix) and DXF (extrusion), is drawn a quarter turn
// through its middle, with z turned round into the drawing; written to either format and read
// back it still is; the outside readers find the middle where the sender put it.
TEST_F(FileAxesTest, QuarterArcsKeepTheirSweepThroughEveryPath)
{
    const bool ezdxf = HaveEzdxf(), occt = HaveOcct();
    for (const Vec& n : kNormals) {
        const QuarterArc arc(n);
        const Vec file = arc.Mid();
        const Vec drawn{file.x, file.y, -file.z};
        char name[96];
        std::snprintf(name, sizeof name, "normal %g %g %g", n.x, n.y, n.z);
        SCOPED_TRACE(name);
        for (const bool fromDxf : {false, true}) {
            CTarvDoc read;
            ImportInto(read, fromDxf ? arc.Dxf() : arc.Iges(), fromDxf);
            ExpectQuarterThrough(read, 0, drawn, fromDxf ? "DXF in" : "IGES in");
            for (const bool toDxf : {false, true}) {
                const std::string text = toDxf ? Dxf(read) : Iges(read);
                CTarvDoc back;
                ImportInto(back, text, toDxf);
                ExpectQuarterThrough(back, 0, drawn, toDxf ? "DXF out and in" : "IGES out and in");
                if (fromDxf || !(toDxf ? ezdxf : occt))
                    continue;
                const std::string path = temp.File(toDxf ? "arc.dxf" : "arc.igs");
                std::ofstream(path, std::ios::binary) << text;
                const std::string report = toDxf ? EzdxfReport(path) : OcctReport(path);
                const std::vector<Vec> mids = ArcsOf(report);
                ASSERT_EQ(mids.size(), 1u) << report;
                ExpectNear(mids[0], file, 1e-6, toDxf ? "ezdxf" : "Open CASCADE");
            }
        }
    }
}

// A drawing of the kinds both formats carry, on several layers in the colours both keep.
class RoundTripTest : public FileAxesTest {
protected:
    void BuildDrawing()
    {
        doc.SetLayerName(2, "Walls");
        doc.SetLayerName(3, "Doors");
        Add(1, {P(1, 2, 3), P(11, 2, 3)}, 1, 0x020000FF);                          // line, red
        Add(1, {P(0, 0, 0), P(10, 0, 0), P(10, 10, 5), P(0, 10, 5)}, 2, 0x0200FF00); // polyline
        Add(16, {P(0, 0, 4), P(6, 0, 4), P(6, 0, 4), P(6, 6, 4)}, 3, 0x02FF0000);  // circle
        // Arcs in the x-y, x-z and y-z planes and an oblique one, in the colours both keep.
        Add(16, {P(20, 0, 0), P(25, 0, 0), P(20, 5, 0), P(25, 5, 0)}, 1, 0x02FFFF00);
        Add(16, {P(30, 0, 0), P(35, 0, 0), P(30, 0, 5), P(35, 0, 5)}, 2, 0x02FFFF00);
        Add(16, {P(40, 0, 0), P(40, 5, 0), P(40, 0, 5), P(40, 5, 5)}, 3, 0x0200FFFF);
        Add(16, {P(50, 0, 0), P(54, 0, 3), P(50, 5, 0), P(54, 5, 3)}, 1, 0x0200FF00);
        Add(3, {P(0, 20, 0), P(12, 20, 0), P(0, 22.5, 0), P(12, 22.5, 0)}, 2, 0x02FFFFFF,
            "Gr\xFC\xDF" "e \xC4rger");                                            // white
        Add(31, {P(0, 30, 1), P(10, 30, 1), P(10, 40, 1), P(0, 30, 1)}, 3, 0x02FFFF00); // face
        doc.SetEntityColor(AddMeshHeader(2, 1), 0x02FF00FF);
        Add(33, {P(0, 50, 0), P(5, 50, 1), P(10, 50, 0)}, 1, 0x02FF00FF);
        Add(33, {P(0, 55, 0), P(5, 55, 1), P(10, 55, 0)}, 1, 0x02FF00FF);
    }
    struct Seen {
        uint16_t type;
        uint32_t color;
        std::string layer; // the layer's DXF name: numbers are the file's order in DXF
        int layerNumber;
        std::vector<PointRecord> points;
        std::string text;
    };
    static std::vector<Seen> Entities(const CTarvDoc& d)
    {
        std::vector<Seen> out;
        for (int32_t i = 0; i < d.GetEntityCount(); ++i) {
            Seen s;
            EntityRecord record;
            char text[256] = {};
            int length = 255;
            d.GetEntityWithPoints(i, record, s.points, text, &length);
            s.type = record.type;
            s.color = record.color & 0x00FFFFFFu;
            MakeDxfLayerName(d, record.layer, s.layer);
            s.layerNumber = record.layer;
            s.text.assign(text, size_t(length > 0 ? length : 0));
            s.text = s.text.substr(0, s.text.find('\x14'));
            if (s.type == 16) // compared as drawn
                TessellateArc(s.points, kArcStepsPerHalfTurn);
            out.push_back(std::move(s));
        }
        return out;
    }
    void ExpectSame(const std::vector<Seen>& want, const std::vector<Seen>& got, bool dxf)
    {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE("entity " + std::to_string(i));
            EXPECT_EQ(got[i].type, want[i].type);
            EXPECT_EQ(got[i].color, want[i].color);
            if (dxf)
                EXPECT_EQ(got[i].layer, want[i].layer);
            else
                EXPECT_EQ(got[i].layerNumber, want[i].layerNumber);
            EXPECT_EQ(got[i].text, want[i].text);
            // Texts: the baseline's start and direction; the box height follows the font.
            const size_t n = want[i].type == 3 ? 2 : want[i].points.size();
            ASSERT_GE(got[i].points.size(), n);
            for (size_t k = 0; k < n; ++k) {
                const PointRecord& a = want[i].points[k];
                const PointRecord& b = got[i].points[k];
                EXPECT_NEAR(b.x, a.x, 1e-3) << k;
                EXPECT_NEAR(b.y, a.y, 1e-3) << k;
                EXPECT_NEAR(b.z, a.z, 1e-3) << k;
            }
        }
    }
};

TEST_F(RoundTripTest, BothFormatsGiveBackWhatWentOut)
{
    BuildDrawing();
    const std::vector<Seen> want = Entities(doc);
    {
        SCOPED_TRACE("DXF");
        CTarvDoc back;
        ImportInto(back, Dxf(doc), true);
        ExpectSame(want, Entities(back), true);
    }
    {
        // The mesh's cells go out as faces (the format's polygons) and come back as faces.
        SCOPED_TRACE("IGES");
        CTarvDoc back;
        ImportInto(back, Iges(doc), false);
        std::vector<Seen> got = Entities(back);
        std::string types;
        for (const Seen& s : got)
            types += " " + std::to_string(s.type);
        SCOPED_TRACE(types);
        std::vector<Seen> kept(want.begin(), want.end() - 3);
        ASSERT_EQ(got.size(), kept.size() + 2);
        for (size_t k = kept.size(); k < got.size(); ++k)
            EXPECT_EQ(got[k].type, 31);
        got.resize(kept.size());
        ExpectSame(kept, got, false);
    }
}

// ezdxf and Open CASCADE read the two exports of one drawing without an error and find the
// same extents: the formats agree about every axis.
TEST_F(RoundTripTest, OutsideReadersFindTheSameExtentsInBothExports)
{
    if (!HaveEzdxf() || !HaveOcct())
        GTEST_SKIP() << "ezdxf or occt-draw is missing";
    BuildDrawing();
    const std::string dxfPath = temp.File("both.dxf"), igesPath = temp.File("both.igs");
    std::ofstream(dxfPath, std::ios::binary) << Dxf(doc);
    std::ofstream(igesPath, std::ios::binary) << Iges(doc, igesPath);
    const std::string dxf = EzdxfReport(dxfPath), iges = OcctReport(igesPath);
    EXPECT_NE(dxf.find("errors 0"), std::string::npos) << dxf;
    EXPECT_EQ(iges.find("xception"), std::string::npos) << iges;
    EXPECT_EQ(iges.find("Fail"), std::string::npos) << iges;
    const std::vector<double> a = ExtentsOf(dxf), b = ExtentsOf(iges);
    ASSERT_EQ(a.size(), 6u) << dxf;
    ASSERT_EQ(b.size(), 6u) << iges;
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(a[size_t(k)], b[size_t(k)], 1e-3) << k << "\n" << dxf << "\n" << iges;
    // The arcs' middles agree one by one.
    const std::vector<Vec> da = ArcsOf(dxf), ia = ArcsOf(iges);
    ASSERT_EQ(da.size(), 5u) << dxf;
    ASSERT_EQ(ia.size(), 5u) << iges;
    for (size_t k = 0; k < da.size(); ++k)
        ExpectNear(da[k], ia[k], 1e-4, "arc middle");
}

} // namespace
