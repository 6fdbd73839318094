// The DXF export: header, layer table, entities (polylines, faces, meshes, circles, texts).
#include "exchange/CTvExport.h"

#include <cmath>

#include "display/Tessellation.h"
#include "doc/CTarvDoc.h"
#include "exchange/FileAxes.h"
#include "geometry/Kernel.h"
#include "platform/ByteIO.h"
#include "platform/CNumbers.h"
#include "platform/MessageSink.h"

namespace {

// Size of the text buffer in BuildDxf, which offers one character less as the room for an entity's
// text.
constexpr int kTextRoom = 256;

// A drawing point as DXF wants it: divided by the unit, in the file's axes.
PointRecord Scaled(const PointRecord& p, double unit)
{
    // The unit must not be zero, which BuildDxf sees to before any entity is written. Adding 0.0
    // turns a negative zero into a plain zero, so a flat drawing prints 0.0000 and not -0.0000
    // when the depth sign is negative. The w value passes through unscaled.
    return {p.x / unit, p.y / unit, FileDepthSign() * p.z / unit + 0.0, p.w};
}

// Lines of any ending, each given back without it.
void AppendHeaderLines(std::string_view text, std::string& out)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        // A last line without an ending is still taken, and it gets its '\n' below, so the group
        // code appended after the header starts on a line of its own.
        if (end == std::string_view::npos)
            end = text.size();
        out.append(text.substr(pos, end - pos));
        out += '\n';
        // CR LF counts as one ending. In "a\r\nb" the search stops at 1, end moves on to 2 and the
        // next line starts at 3; without this step an empty line would appear and shift the
        // pairing of group codes and values.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            ++end;
        pos = end + 1;
    }
}

// The export text is put together with bare '\n' and converted here once, just before it is
// written: "0\nEOF\n" becomes "0\r\nEOF\r\n". Text that already held CR LF would get a second CR,
// which is why AppendHeaderLines strips the endings first.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    // The extra sixth is an estimate of the added CRs for short lines; the string still grows if
    // there are more.
    out.reserve(text.size() + text.size() / 6);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace

// Writes a 3D polyline: flag 8 in the header and flag 32 on the vertices go together, and group 66
// announces the vertices that SEQEND must close. The points are in drawing units and are scaled
// here, so callers must not scale them beforehand.
void WriteDxfPolyline(std::string& out, const std::string& layer, int color,
                      const PointRecord* points, int n, double unit)
{
    // Leaves before the header is written, so that no POLYLINE without vertices gets into the
    // file.
    if (n <= 0 || points == nullptr)
        return;
    const char* lineType = "CONTINUOUS";
    AppendFormatC(out, "  0\nPOLYLINE\n  8\n%s\n 62\n%6d\n 66\n     1\n  6\n%s\n", layer.c_str(),
                  color, lineType);
    out += " 70\n     8\n";
    const int count = n == 1 ? 2 : n; // one point is doubled
    for (int i = 0; i < count; ++i) {
        const PointRecord p = Scaled(points[n == 1 ? 0 : i], unit);
        AppendFormatC(out, "  0\nVERTEX\n  8\n%s\n 62\n%6d\n  6\n%s\n 10\n%2.4f\n 20\n%2.4f\n",
                      layer.c_str(), color, lineType, p.x, p.y);
        AppendFormatC(out, " 30\n%2.4f\n 70\n    32\n", p.z);
    }
    AppendFormatC(out, "  0\nSEQEND\n  8\n%s\n", layer.c_str());
}

// Needs three points: the start of the base line, its end, and a point that gives the height.
// Fewer points write nothing.
void WriteDxfText(std::string& out, const std::string& layer, int color,
                  const PointRecord* points, int n, std::string_view text, double unit)
{
    if (n < 3 || points == nullptr)
        return;
    // Only the part before the first \x14 character is written. Without one, find gives npos and
    // substr keeps the whole text.
    const std::size_t cut = text.find('\x14');
    const std::string line(text.substr(0, cut));
    double a1, a2, d, dx, dy, length;
    AngleOfVector2D(points[1].x - points[0].x, points[1].y - points[0].y, &a1);
    AngleOfVector2D(points[2].x - points[0].x, points[2].y - points[0].y, &a2);
    AngleDifference(a1, a2, &d);
    Delta2D(points[0].x, points[0].y, points[2].x, points[2].y, &dx, &dy, &length);
    // The height is the distance of the third point from the base line, not from the first point.
    // With points (0,0), (10,0) and (3,4) the length is 5 and the sine of the angle between the
    // two directions has the magnitude 0.8, which makes a height of 4.
    const double height = length * std::sin(d);
    const PointRecord p0 = Scaled(points[0], unit);
    const PointRecord p1 = Scaled(points[1], unit);
    out += "  0\nTEXT\n";
    AppendFormatC(out, "  8\n%s\n 62\n%6d\n 10\n%2.4f\n 20\n%2.4f\n", layer.c_str(), color, p0.x,
                  p0.y);
    AppendFormatC(out, " 30\n%2.4f\n", p0.z);
    // The height comes from the unscaled points, so it is divided by the unit here, while p0 and
    // p1 are already scaled.
    AppendFormatC(out, " 40\n%2.4f\n", height / unit);
    AppendFormatC(out, "  1\n%s\n", line.c_str());
    // Alignment 5 fits the text between the first point and this second one. The direction and
    // width follow from the two points, so no rotation is written.
    AppendFormatC(out, " 72\n     5\n 11\n%2.4f\n 21\n%2.4f\n", p1.x, p1.y);
    AppendFormatC(out, " 31\n%2.4f\n", p1.z);
}

// Writes one 3DFACE from the first three or four points; further points are ignored, so larger
// outlines have to be split by WriteDxfPlane first.
void CTvExport::WriteDxfFace(std::string& out, const std::string& layer, int color,
                             const PointRecord* points, int n) const
{
    if (n < 3)
        return;
    const PointRecord a = Scaled(points[0], m_unit);
    const PointRecord b = Scaled(points[1], m_unit);
    const PointRecord c = Scaled(points[2], m_unit);
    // The record has four corners, so a triangle returns to its first point for the fourth.
    const PointRecord d = n >= 4 ? Scaled(points[3], m_unit) : a;
    AppendFormatC(out,
                  "  0\n3DFACE\n  8\n%s\n 62\n%6d\n  6\n%s\n 10\n%2.4f\n 20\n%2.4f\n 30\n%2.4f\n",
                  layer.c_str(), color, m_lineTypes[0].c_str(), a.x, a.y, a.z);
    AppendFormatC(out, " 11\n%2.4f\n 21\n%2.4f\n 31\n%2.4f\n 12\n%2.4f\n 22\n%2.4f\n 32\n%2.4f\n",
                  b.x, b.y, b.z, c.x, c.y, c.z);
    AppendFormatC(out, " 13\n%2.4f\n 23\n%2.4f\n 33\n%2.4f\n", d.x, d.y, d.z);
}

// Tells whether WriteDxfPlane may split the outline into faces. It compares the turning sense of
// triangles fanned out from the first two points, in x and y only, and collects bit 2 or bit 1 for
// each; both bits together (3) mean that the sense changed.
bool CTvExport::OutlineTurnsOneWay(const PointRecord* p, int n) const
{
    if (n < 3)
        return false;
    double a, b, d;
    AngleOfVector2D(p[0].x - p[1].x, p[0].y - p[1].y, &a);
    AngleOfVector2D(p[0].x - p[2].x, p[0].y - p[2].y, &b);
    AngleDifference(a, b, &d);
    // The closed square (0,0), (1,0), (1,1), (0,1), (0,0) has n = 5. This first test and the
    // single pass with i = 2 both see a 45 degree turn in the same sense, so one bit is set and
    // the result is true.
    int flags = kPi > d ? 2 : 1;
    // Stops before the last point, which in a closed outline repeats the first one. With three or
    // four points the loop doesn't run and the first test decides alone.
    for (int i = 2; i < n - 2; ++i) {
        AngleOfVector2D(p[1].x - p[i].x, p[1].y - p[i].y, &a);
        AngleOfVector2D(p[1].x - p[i + 1].x, p[1].y - p[i + 1].y, &b);
        AngleDifference(a, b, &d);
        flags |= kPi > d ? 2 : 1;
    }
    return flags != 3;
}

// Writes a filled plane as 3DFACEs, or as a bare outline when its turning sense changes or it has
// fewer than three points. The splitting moves the points within the caller's vector, so its
// contents are used up afterwards.
void CTvExport::WriteDxfPlane(std::string& out, const std::string& layer, int color,
                              std::vector<PointRecord>& points)
{
    int n = int(points.size());
    if (!OutlineTurnsOneWay(points.data(), n)) {
        WriteDxfPolyline(out, layer, color, points.data(), n, m_unit);
        return;
    }
    PointRecord* p = points.data();
    // The repeated closing point would add a corner of no extent. It is dropped only above three
    // points, so that a face can still be made.
    if (n > 3 && p[n - 1].x == p[0].x && p[n - 1].y == p[0].y && p[n - 1].z == p[0].z)
        --n;
    // A fan of quadrilaterals around the first point.
    while (n > 4) {
        WriteDxfFace(out, layer, color, p, 4);
        // The first point stays and the rest move down by two, so the last corner of the face just
        // written becomes the second corner of the next. Six points 0 to 5 give the faces 0 1 2 3
        // and 0 3 4 5; five give 0 1 2 3 and the triangle 0 3 4.
        for (int i = 3; i < n; ++i)
            p[i - 2] = p[i];
        n -= 2;
    }
    WriteDxfFace(out, layer, color, p, n);
}

// Writes a mesh from the row entities of type 33 that directly follow its header. The caller
// passes the index after the header and the number of rows the header claims.
void CTvExport::WriteDxfMesh(std::string& out, std::int32_t first, int members)
{
    const std::int32_t count = m_doc.GetEntityCount();
    // Only the rows that are there are counted: M never passes what follows.
    int rows = 0;
    while (rows < members && first + rows < count && m_doc.GetEntityType(first + rows) == 33)
        ++rows;
    if (rows == 0)
        return;
    EntityRecord record;
    std::vector<PointRecord> points;
    m_doc.GetEntityWithPoints(first, record, points);
    // The first row sets the width of the whole grid. Longer rows are cut to it and shorter ones
    // are filled up, because a reader expects exactly rows times columns vertices.
    const int columns = int(points.size());
    if (columns == 0)
        return;
    std::string layer;
    // Layer and colour are taken from the first row, not from the mesh header, and hold for all
    // vertices.
    MakeDxfLayerName(m_doc, record.layer, layer);
    const int color = DxfColorNumber(record.color);
    const char* lineType = m_lineTypes[0].c_str();
    AppendFormatC(out, "  0\nPOLYLINE\n  8\n%s\n 62\n%6d\n  6\n%s\n 66\n     1\n", layer.c_str(),
                  color, lineType);
    AppendFormatC(out, " 70\n    16\n 71\n%6d\n 72\n%6d\n", rows, columns);
    // Lives outside the row loop so that it always holds a point: a row without any points repeats
    // the last point of the row before it.
    PointRecord last = points.front();
    for (int row = 0; row < rows; ++row) {
        // The first row is already loaded. Later rows go into a record of their own and replace
        // only the points.
        if (row > 0) {
            EntityRecord member;
            m_doc.GetEntityWithPoints(first + row, member, points);
        }
        for (int k = 0; k < columns; ++k) {
            // A short row is padded with its last point.
            if (k < int(points.size()))
                last = points[k];
            const PointRecord p = Scaled(last, m_unit);
            AppendFormatC(out, "  0\nVERTEX\n  8\n%s\n 62\n%6d\n  6\n%s\n", layer.c_str(), color,
                          lineType);
            AppendFormatC(out, " 10\n%2.4f\n 20\n%2.4f\n 30\n%2.4f\n 70\n    64\n", p.x, p.y, p.z);
        }
    }
    AppendFormatC(out, "  0\nSEQEND\n  8\n%s\n", layer.c_str());
}

// Fills m with the axes of the plane that belongs to an extrusion direction: x and y axis in
// columns 0 and 1, the normal in column 2. The matrix leads from plane to world coordinates, so
// WriteDxfCircle has to invert it. The normal should have length 1, since it is copied as it is
// and the 1/64 test compares its components directly.
void CTvExport::BuildOcsMatrix(const double normal[3], Matrix4& m)
{
    MatrixIdentity(m);
    // No direction at all leaves the identity, as normalizing a zero cross product would give no
    // usable axes.
    if (normal[0] == 0.0 && normal[1] == 0.0 && normal[2] == 0.0)
        return;
    // The arbitrary-axis rule every reader applies to group 210.
    const bool nearZ = std::fabs(normal[0]) < 1.0 / 64.0 && std::fabs(normal[1]) < 1.0 / 64.0;
    // World Y serves as the helper axis when the normal is close to world Z, otherwise world Z
    // does. For the normal (0,0,-1) the helper is (0,1,0), the x axis becomes (-1,0,0) and the y
    // axis (0,1,0), so x changes its sign in the file.
    const double w[3] = {0.0, nearZ ? 1.0 : 0.0, nearZ ? 0.0 : 1.0};
    double ax[3], ay[3];
    CrossProduct(w, normal, ax);
    NormalizeVector(ax, ax);
    CrossProduct(normal, ax, ay);
    NormalizeVector(ay, ay);
    for (int r = 0; r < 3; ++r) {
        m.At(r, 0) = ax[r];
        m.At(r, 1) = ay[r];
        m.At(r, 2) = normal[r];
    }
}

// Expects centre, start and end as the first three points. They are taken by value because scaling
// and the change into the plane's axes overwrite them.
void CTvExport::WriteDxfCircle(std::string& out, const std::string& layer, int color,
                               std::vector<PointRecord> points) const
{
    const int n = int(points.size());
    if (n < 3)
        return;
    // An arc that ends where it starts is a full circle, which needs no angles.
    const bool full = points[1].x == points[2].x && points[1].y == points[2].y;
    out += full ? "  0\nCIRCLE\n" : "  0\nARC\n";
    AppendFormatC(out, "  8\n%s\n 62\n%6d\n  6\n%s\n", layer.c_str(), color,
                  m_lineTypes[0].c_str());
    // The arc runs with rising angle about its plane's normal as the drawing orients it; in
    // the file it runs counter-clockwise about the extrusion.
    double normal[3] = {0.0, 0.0, 1.0};
    // Has to come before the scaling, because the normal is derived from the points as the drawing
    // holds them.
    DrawingArcFileNormal(points, normal);
    for (PointRecord& p : points)
        p = Scaled(p, m_unit);
    // A normal along positive Z is the format's default: the coordinates stay as they are and
    // group 210 is left out.
    const bool plain = normal[0] == 0.0 && normal[1] == 0.0 && normal[2] > 0.0;
    if (!plain) {
        Matrix4 ocs, inverse;
        BuildOcsMatrix(normal, ocs);
        MatrixInverse(ocs, inverse);
        // For other normals the file wants centre and angles in the plane's own axes, so the
        // scaled points go through the inverse matrix.
        for (PointRecord& p : points) {
            PointRecord q;
            MatrixApply(inverse, PointRecord{p.x, p.y, p.z, 1.0}, q);
            p = {q.x, q.y, q.z, p.w};
        }
    }
    AppendFormatC(out, " 10\n%2.4f\n 20\n%2.4f\n", points[0].x, points[0].y);
    AppendFormatC(out, " 30\n%2.4f\n", points[0].z);
    double dx, dy, radius;
    // Measured after the change of axes, where the circle lies flat; a tilted circle measured in
    // world x and y would come out too small.
    Delta2D(points[0].x, points[0].y, points[1].x, points[1].y, &dx, &dy, &radius);
    AppendFormatC(out, " 40\n%2.4f\n", radius);
    if (!full) {
        // atan2 gives -180 to 180 degrees, so a start straight below the centre is written as
        // -90.0000. Centre and points must be in the same axes by now.
        double a1 = std::atan2(points[1].y - points[0].y, points[1].x - points[0].x);
        double a2 = std::atan2(points[2].y - points[0].y, points[2].x - points[0].x);
        const double degrees = double(57.29578f);
        AppendFormatC(out, " 50\n%2.4f\n 51\n%2.4f\n", a1 * degrees, a2 * degrees);
    }
    // Twelve decimals instead of four, because readers derive the plane's axes from this direction
    // and a rounded one would tilt the arc.
    if (!plain)
        AppendFormatC(out, "210\n%.12f\n220\n%.12f\n230\n%.12f\n", normal[0] + 0.0,
                      normal[1] + 0.0, normal[2] + 0.0);
}

// Appends the whole DXF text to out in the fixed order of sections. The unit and the colour table
// are set up first, because the entity writers depend on them.
void CTvExport::BuildDxf(std::string_view headerFile, std::string& out)
{
    PointRecord box[2];
    m_doc.GetDrawingBox(box, 0);
    m_unit = m_doc.GetUnitsFactor();
    // A zero, infinite or NaN factor would spoil the coordinates divided by it, so the drawing is
    // then written unscaled.
    if (!(m_unit != 0.0) || !std::isfinite(m_unit))
        m_unit = 1.0;
    InitColorTable();

    // The HEADER section is opened here but not closed. The header file has to end it and lead
    // into the layer table, as LAYER records and an ENDTAB follow its text directly.
    out += "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1004\n";
    const char* const extents[4] = {"$EXTMIN", "$EXTMAX", "$LIMMIN", "$LIMMAX"};
    for (int i = 0; i < 4; ++i) {
        // Extents and limits share one box: i = 0 and 2 take its first corner, 1 and 3 its second.
        const PointRecord& corner = box[i % 2];
        AppendFormatC(out, "  9\n%s\n 10\n%2.4f\n 20\n%2.4f\n", extents[i], corner.x / m_unit,
                      corner.y / m_unit);
    }
    AppendHeaderLines(headerFile, out);

    // The first entity of each layer gives the layer its colour.
    const std::int32_t count = m_doc.GetEntityCount();
    std::array<std::int32_t, LayerTable::kLayers> firstOnLayer;
    firstOnLayer.fill(-1);
    for (std::int32_t e = 0; e < count; ++e) {
        const int layer = m_doc.GetEntityLayer(e);
        if (firstOnLayer[layer] < 0)
            firstOnLayer[layer] = e;
    }
    std::vector<std::string> written;
    std::string name;
    // Starts at 1, so layer 0 gets no record; layers without entities are passed over as well.
    for (int layer = 1; layer < LayerTable::kLayers; ++layer) {
        if (firstOnLayer[layer] < 0)
            continue;
        MakeDxfLayerName(m_doc, layer, name);
        bool seen = false;
        for (const std::string& w : written)
            seen = seen || w == name;
        if (seen)
            continue; // two layers of one DXF name share its first entry
        written.push_back(name);
        AppendFormatC(out, "  0\nLAYER\n  2\n%s\n 70\n 64\n", name.c_str());
        AppendFormatC(out, " 62\n%6d\n", DxfColorNumber(m_doc.GetEntityColor(firstOnLayer[layer])));
        AppendFormatC(out, "  6\n%s\n", m_lineTypes[0].c_str());
    }
    // Ends the layer table and its section, adds an empty BLOCKS section and opens ENTITIES, which
    // the last line of this method closes.
    out += "  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nBLOCKS\n  0\nENDSEC\n  0\nSECTION\n"
           "  2\nENTITIES\n";

    EntityRecord record;
    std::vector<PointRecord> points;
    char text[kTextRoom];
    // Layer names are worked out on first use and kept, so that the work is done once per layer
    // and not once per entity.
    std::array<std::string, LayerTable::kLayers> layerNames;
    std::array<bool, LayerTable::kLayers> named{};
    for (std::int32_t e = 0; e < count; ++e) {
        // Goes in as the room in the buffer and comes back as the length of the text, so it has to
        // be set anew for each entity.
        int textLength = kTextRoom - 1;
        m_doc.GetEntityWithPoints(e, record, points, text, &textLength);
        if (!named[record.layer]) {
            MakeDxfLayerName(m_doc, record.layer, layerNames[record.layer]);
            named[record.layer] = true;
        }
        const std::string& layer = layerNames[record.layer];
        switch (record.type) {
        case 1:
            WriteDxfPolyline(out, layer, DxfColorNumber(record.color), points.data(),
                             int(points.size()), m_unit);
            break;
        case 4:
            // The curve is replaced by its tessellated points in place. An empty one is not
            // tessellated, and the polyline writer then writes nothing.
            if (!points.empty())
                TessellateCurve(points, nullptr);
            WriteDxfPolyline(out, layer, DxfColorNumber(record.color), points.data(),
                             int(points.size()), m_unit);
            break;
        case 11:
            // A curve that can't be tessellated is left out of the file; the export goes on.
            if (TessellateBezier(nullptr, points))
                WriteDxfPolyline(out, layer, DxfColorNumber(record.color), points.data(),
                                 int(points.size()), m_unit);
            break;
        case 12:
            if (!points.empty() && TessellateBCurve(nullptr, points))
                WriteDxfPolyline(out, layer, DxfColorNumber(record.color), points.data(),
                                 int(points.size()), m_unit);
            break;
        case 16:
            WriteDxfCircle(out, layer, DxfColorNumber(record.color), points);
            break;
        case 31:
            WriteDxfPlane(out, layer, DxfColorNumber(record.color), points);
            break;
        case 32:
            // The rows are written together with their header. When the loop reaches them later,
            // their type 33 falls to the default case, so they don't appear twice.
            WriteDxfMesh(out, e + 1, record.pointCount);
            break;
        case 3:
            WriteDxfText(out, layer, DxfColorNumber(record.color), points.data(),
                         int(points.size()), std::string_view(text, std::size_t(textLength)),
                         m_unit);
            break;
        default:
            break;
        }
    }
    out += "  0\nENDSEC\n  0\nEOF\n";
}

// Returns 1 when the file was written and 0 when the choice was cancelled or something failed. The
// header file is read before anything is built, so without it no output is written.
int CTvExport::ExportDxf()
{
    if (!ChooseExportFile(DxfExportFormat()))
        return 0;
    const std::string directory = GetDxfHeaderDirectory();
    std::string headerPath = directory;
    if (headerPath.empty() || headerPath.back() != '/')
        headerPath += '/';
    headerPath += "DXFHEAD.SYS";
    const std::optional<std::vector<std::uint8_t>> header = ReadFileBytes(headerPath);
    if (!header) {
        // Trailing slashes are trimmed for the message only; a lone "/" stays.
        std::string shown = directory;
        while (shown.size() > 1 && shown.back() == '/')
            shown.pop_back();
        TarvMessageBox(FormatC("File Error: \nCannot find DXFHEAD.SYS in %s", shown.c_str()),
                       MB_OK | MB_ICONSTOP);
        return 0;
    }
    std::string text;
    // About 200 characters per entity is just a guess that spares repeated growing; it sets no
    // limit.
    text.reserve(std::size_t(m_doc.GetEntityCount()) * 200 + header->size() + 1024);
    BuildDxf(std::string_view(reinterpret_cast<const char*>(header->data()), header->size()),
             text);
    if (!WriteFileAtomically(m_fileName, WithCrLf(text))) {
        TarvMessageBox(FormatC("Die Datei %s konnte nicht geschrieben werden.", m_fileName.c_str()),
                       MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}
