// The IGES export: 80-column S, G, D, P and T records built in memory, each entity once.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "exchange/CTvExport.h"
#include "exchange/FileAxes.h"
#include "geometry/Kernel.h"
#include "platform/ByteIO.h"
#include "platform/CNumbers.h"
#include "platform/MessageSink.h"

namespace {

std::string IgesCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 80 + 1);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// One IGES entity: its directory fields and its parameter records (at most 64 columns each).
struct IgesOut {
    int type = 0;
    int level = 0;
    int form = 0;
    std::vector<std::string> records;
    int matrix = -1; // index of the entity's transformation matrix among the written ones
    int color = 8;
};

// The nearest of the eight IGES colour numbers (1 black .. 8 white), so that a round trip
// keeps the colours those numbers name.
int IgesColorNumber(uint32_t color)
{
    static constexpr int kRgb[8][3] = {{0, 0, 0},     {255, 0, 0},    {0, 255, 0},
                                       {0, 0, 255},   {255, 255, 0},  {255, 0, 255},
                                       {0, 255, 255}, {255, 255, 255}};
    const int rgb[3] = {int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)};
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 8; ++i) {
        long d = 0;
        for (int k = 0; k < 3; ++k)
            d += long(rgb[k] - kRgb[i][k]) * (rgb[k] - kRgb[i][k]);
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best + 1;
}

std::string Padded(std::string s, size_t width)
{
    s.resize(width, ' ');
    return s;
}

std::string Fixed8(long v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%8ld", v);
    return buf;
}

std::string Seq7(char section, long v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%7ld", section, v);
    return buf;
}

// A record of the layout that would pass 64 columns breaks after the last delimiter that
// fits; a Hollerith string simply goes on in the next record.
void AddRecord(IgesOut& e, std::string text, bool hollerith = false)
{
    while (text.size() > 64) {
        size_t cut = 64;
        if (!hollerith) {
            const size_t d = text.find_last_of(",;", 63);
            if (d != std::string::npos)
                cut = d + 1;
        }
        e.records.push_back(text.substr(0, cut));
        text.erase(0, cut);
    }
    if (!text.empty())
        e.records.push_back(text);
}

void WriteIgesHeader(const std::string& path, const std::string& stamp, std::string& out,
                     long& sCount, long& gCount)
{
    sCount = 0;
    gCount = 0;
    out += Padded("TARVENDIX DRAWING", 72) + Seq7('S', ++sCount) + "\n";
    // A path over 72 characters goes on in further start records.
    for (size_t at = 0; at == 0 || at < path.size(); at += 72)
        out += Padded(path.substr(std::min(at, path.size()), 72), 72) + Seq7('S', ++sCount) + "\n";
    std::string g1 = ",,9HTARVENDIX," + std::to_string(path.size()) + "H" + path + ",";
    for (size_t at = 0; at < g1.size(); at += 72)
        out += Padded(g1.substr(at, 72), 72) + Seq7('G', ++gCount) + "\n";
    out += Padded("4HQUAV,1H3,16,8,24,8,56,1H ,1.0,1,4HINCH,1,1.0,13H" + stamp + ",", 72) +
           Seq7('G', ++gCount) + "\n";
    out += Padded("0.00001,1.0E5,1H ,1H ;", 72) + Seq7('G', ++gCount) + "\n";
}

void WriteIgesTerminate(long s, long g, long d, long p, std::string& out)
{
    char buf[80];
    std::snprintf(buf, sizeof buf, "S%7ldG%7ldD%7ldP%7ld", s, g, d, p);
    out += Padded(buf, 72) + "T      1\n";
}

// A drawing point in the file's units and axes.
PointRecord FilePoint(const PointRecord& p, double unit)
{
    return PointRecord{p.x / unit, p.y / unit, FileDepthSign() * p.z / unit + 0.0, 1.0};
}

std::string Xyz(const PointRecord& p, double unit)
{
    const PointRecord q = FilePoint(p, unit);
    return FormatIgesReal(q.x) + "," + FormatIgesReal(q.y) + "," + FormatIgesReal(q.z);
}

// A circle or arc (centre, start, end, plane point) as a 100 entity, which runs
// counter-clockwise in its own x-y plane: a plane other than the file's x-y plane gets a 124
// matrix whose z axis is the arc's normal.
void Arc(std::vector<IgesOut>& out, int level, const std::vector<PointRecord>& p, double unit)
{
    const int n = int(p.size());
    double normal[3];
    DrawingArcFileNormal(p, normal);
    PointRecord c = FilePoint(p[0], unit), s = FilePoint(p[1], unit);
    // A two-point circle ends at its start.
    PointRecord f = FilePoint(n >= 3 ? p[2] : p[1], unit);
    IgesOut e{100, level, 0, {}};
    if (normal[0] == 0.0 && normal[1] == 0.0) {
        if (normal[2] < 0.0)
            std::swap(s, f);
    } else {
        // The frame the DXF extrusion rule gives: x, y and the normal as the matrix's columns.
        Matrix4 frame, inverse;
        CTvExport::BuildOcsMatrix(normal, frame);
        MatrixInverse(frame, inverse);
        for (PointRecord* q : {&c, &s, &f}) {
            PointRecord d;
            MatrixApply(inverse, *q, d);
            *q = d;
        }
        IgesOut m{124, level, 0, {}};
        std::string r = "124";
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                r += "," + FormatIgesReal(col < 3 ? frame.At(row, col) : 0.0);
        AddRecord(m, r + ";");
        e.matrix = int(out.size());
        out.push_back(std::move(m));
    }
    AddRecord(e, "100," + FormatIgesReal(c.z) + "," + FormatIgesReal(c.x) + "," +
                     FormatIgesReal(c.y) + "," + FormatIgesReal(s.x) + "," + FormatIgesReal(s.y) +
                     ",");
    AddRecord(e, FormatIgesReal(f.x) + "," + FormatIgesReal(f.y) + ",0;");
    out.push_back(std::move(e));
}

// Copious data of 3-D points: form 63 a closed planar outline, form 12 a polyline.
void Polygon(std::vector<IgesOut>& out, int level, const PointRecord* p, int n, double unit,
             int form = 63)
{
    IgesOut e{106, level, form, {}};
    for (int i = 0; i < n; ++i) {
        std::string r = i == 0 ? "106,2," + std::to_string(n) + "," : std::string();
        r += Xyz(p[i], unit) + (i + 1 < n ? "," : ";");
        AddRecord(e, r);
    }
    out.push_back(std::move(e));
}

} // namespace

std::string FormatIgesReal(double value)
{
    char buf[64];
    if (!std::isfinite(value))
        value = 0.0;
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 8);
    if (ec != std::errc())
        return "0.0";
    std::string s(buf, end);
    while (s.size() > 2 && s.back() == '0' && s[s.size() - 2] != '.')
        s.pop_back();
    return s;
}

const ExportFileFormat& IgesExportFormat()
{
    static const ExportFileFormat format{
        ".igs", "igs", "IGES Files (*.igs)", "*.igs", "Save IGES File", &CTarvApp::IGESDir};
    return format;
}

// The entity's IGES entities with their parameter records, formatted once for both passes.
static void WriteIgesEntity(const CTarvDoc& doc, int32_t i, double unit, std::vector<IgesOut>& out)
{
    EntityRecord rec;
    std::vector<PointRecord> p;
    char text[256] = {};
    int length = 255;
    doc.GetEntityWithPoints(i, rec, p, text, &length);
    const int level = rec.layer;
    const int n = int(p.size());
    switch (rec.type) {
    case 1:
        // A polyline of more than one segment stays one entity, so it comes back as one.
        if (n > 2) {
            Polygon(out, level, p.data(), n, unit, 12);
            break;
        }
        for (int k = 0; k + 1 < n; ++k) {
            IgesOut e{110, level, 0, {}};
            const std::string a = Xyz(p[size_t(k)], unit), b = Xyz(p[size_t(k) + 1], unit);
            if (a.size() + b.size() - 4 > 54) {
                AddRecord(e, "110," + a + ",");
                AddRecord(e, b + ";");
            } else {
                AddRecord(e, "110," + a + "," + b + ";");
            }
            out.push_back(std::move(e));
        }
        break;
    case 16:
        if (n >= 2)
            Arc(out, level, p, unit);
        break;
    case 31:
        if (n > 0)
            Polygon(out, level, p.data(), n, unit);
        break;
    case 32: {
        const int members = rec.pointCount;
        std::vector<PointRecord> a, b;
        EntityRecord r;
        for (int k = 1; k < members && i + k + 1 <= doc.GetEntityCount() - 1; ++k) {
            doc.GetEntityWithPoints(i + k, r, a);
            doc.GetEntityWithPoints(i + k + 1, r, b);
            // Unequal members give cells up to the shorter row.
            const size_t m = std::min(a.size(), b.size());
            for (size_t j = 1; j < m; ++j) {
                const PointRecord cell[5] = {a[j - 1], a[j], b[j], b[j - 1], a[j - 1]};
                Polygon(out, level, cell, 5, unit);
            }
        }
        break;
    }
    case 3: {
        if (n < 3)
            break;
        std::string t(text, size_t(length > 0 ? length : 0));
        t = t.substr(0, t.find('\x14'));
        const double width = std::hypot(p[1].x - p[0].x, p[1].y - p[0].y);
        double a1 = 0, a2 = 0, slant = 0;
        AngleOfVector2D(p[1].x - p[0].x, p[1].y - p[0].y, &a1);
        AngleOfVector2D(p[2].x - p[0].x, p[2].y - p[0].y, &a2);
        AngleDifference(a1, a2, &slant);
        const double height = std::hypot(p[2].x - p[0].x, p[2].y - p[0].y) * std::sin(slant);
        IgesOut e{212, level, 0, {}};
        const std::string nc = std::to_string(t.size());
        AddRecord(e, "212,1," + nc + "," + FormatIgesReal(width / unit) + "," +
                         FormatIgesReal(height / unit) + ",0," + FormatIgesReal(slant) + "," +
                         FormatIgesReal(a1) + ",");
        AddRecord(e, "0,0," + Xyz(p[0], unit) + ",");
        AddRecord(e, nc + "H" + t + ";", true);
        out.push_back(std::move(e));
        break;
    }
    default:
        break;
    }
}

void CTvExport::BuildIges(const std::string& path, const std::string& stamp, std::string& out)
{
    m_unit = m_doc.GetUnitsFactor();
    if (!(m_unit > 0.0))
        m_unit = 1.0;
    long s = 0, g = 0;
    WriteIgesHeader(path, stamp, out, s, g);
    std::vector<IgesOut> entities;
    for (int32_t i = 0; i < m_doc.GetEntityCount(); ++i) {
        const size_t first = entities.size();
        WriteIgesEntity(m_doc, i, m_unit, entities);
        const int color = IgesColorNumber(m_doc.GetEntityColor(i));
        for (size_t k = first; k < entities.size(); ++k)
            entities[k].color = color;
    }
    // Pass 1: directory entries; the records were formatted once, so the counts agree.
    long pointer = 1, seq = 0;
    for (const IgesOut& e : entities) {
        std::string a = Fixed8(e.type) + Fixed8(pointer) + Fixed8(1) + Fixed8(1) + Fixed8(e.level);
        if (e.matrix >= 0)
            a += std::string(8, ' ') + Fixed8(2L * e.matrix + 1);
        out += Padded(a, 64) + "000000  " + Seq7('D', ++seq) + "\n";
        std::string b =
            Fixed8(e.type) + Fixed8(0) + Fixed8(e.color) + Fixed8(long(e.records.size()));
        if (e.type == 106)
            b += Fixed8(e.form);
        out += Padded(b, 72) + Seq7('D', ++seq) + "\n";
        pointer += long(e.records.size());
    }
    // Pass 2: parameter records, each naming its entity's first D record.
    long pSeq = 0, first = 1;
    for (const IgesOut& e : entities) {
        for (const std::string& r : e.records)
            out += Padded(r, 64) + Fixed8(first) + Seq7('P', ++pSeq) + "\n";
        first += 2;
    }
    WriteIgesTerminate(s, g, seq, pSeq, out);
}

int CTvExport::ExportIges()
{
    if (!ChooseExportFile(IgesExportFormat()))
        return 0;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%02d%02d%02d.%02d%02d%02d", local.tm_year % 100,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string text;
    BuildIges(m_fileName, stamp, text);
    if (!WriteFileAtomically(m_fileName, IgesCrLf(text))) {
        TarvMessageBox(FormatC("Die Datei %s konnte nicht geschrieben werden.", m_fileName.c_str()),
                       MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}
