// The ASCII drawing writer: header, view block, materials, layers, reference points, entities.
#include "files/AsciiDrawingFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "files/BinaryDrawingFile.h"
#include "files/DrawingFileValues.h"
#include "files/LegacyDimensions.h"
#include "platform/CNumbers.h"
#include "store/EntityTypes.h"

namespace {

constexpr std::uint16_t kMeshHeader = 32;

// The index is the legacy colour number written in entity lines. Slot 0 gets HSV values too, but
// NearestLegacyColor searches from 1 and so does not return it.
constexpr int kStandardColors[16][3] = {
    {255, 255, 255}, {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {0, 0, 128}, {128, 128, 0},
    {0, 128, 128},   {128, 0, 128}, {128, 128, 128}, {192, 192, 192}, {255, 0, 0}, {0, 255, 0},
    {0, 0, 255},     {255, 255, 0}, {0, 255, 255},   {255, 0, 255}};

// Record and point lines drop every ".0000", and a "-0" left over is written as "0".
std::string CleanNumbers(const std::string& line)
{
    // The first pass drops the decimals and the second looks at whole tokens: "12.0000 -0.0000
    // 3.5000" becomes "12 -0 3.5000" and then "12 0 3.5000". A tiny negative such as -0.00001 is
    // printed as "-0.0000", so the sign can only be judged after the cut.
    std::string cut;
    cut.reserve(line.size());
    for (std::size_t i = 0; i < line.size();) {
        if (line.compare(i, 5, ".0000") == 0) {
            i += 5;
            continue;
        }
        cut += line[i++];
    }
    std::string out;
    out.reserve(cut.size());
    std::size_t start = 0;
    while (start <= cut.size()) {
        std::size_t end = cut.find(' ', start);
        if (end == std::string::npos)
            end = cut.size();
        const std::string_view token(cut.data() + start, end - start);
        out += token == "-0" ? std::string_view("0") : token;
        if (end < cut.size())
            out += ' ';
        start = end + 1;
    }
    return out;
}

void Line(std::string& out, const std::string& text)
{
    out += text;
    out += "\r\n";
}

void SectionLine(std::string& out, int code, int count)
{
    Line(out, FormatC("%d %d 0 0 0 0", code, count));
}

// A stand-in camera for a document without views (a 2-D save needs a projection).
struct FallbackView {
    explicit FallbackView(const CTarvDoc& doc)
    {
        view.SetDefaultCamera(doc.GetUnitsFactor());
        view.BuildViewMatrix();
    }
    CTarvView view;
};

void WriteHeader(std::string& out, CTarvDoc& doc, CTarvView& view, int twoD, int markedOnly)
{
    if (twoD) {
        double rect[4] = {0.0, 0.0, 0.0, 0.0};
        doc.GetViewExtents(view, rect, markedOnly);
        Line(out, FormatC("%.4f %.4f %.4f %.4f 0  0  0 Tarvendix 3D Ver. 5.0", rect[0], rect[1],
                          rect[2] - rect[0], rect[3] - rect[1]));
        return;
    }
    PointRecord box[2];
    doc.GetDrawingBox(box, markedOnly);
    Line(out, FormatC("%.4f %.4f %.4f %.4f 0 %.4f %.4f Tarvendix 3D Ver. 5.0", box[0].x, box[0].y,
                      box[1].x - box[0].x, box[1].y - box[0].y, box[0].z, box[1].z - box[0].z));
}

void WriteLongViewBlock(std::string& out, CTarvDoc& doc)
{
    CTarvApp& app = GetTarvApp();
    Line(out, FormatC("%d 20 0 0 0 0", 42));
    Line(out, FormatC("%.6f", doc.GetUnitsFactor()));
    Line(out, FormatC("%.6f", app.LargeCursorStep));
    Line(out, FormatC("%.6f", doc.cursorGridStep));
    Line(out, FormatC("%d", app.SystemSetting7));
    Line(out, FormatC("%.6f", app.Text2DSize));
    Line(out, FormatC("%.6f", app.Text2DAngle));
    // The scale is stored as its reciprocal, so a PrintScale of 0.5 is written as 2.000000. Zero
    // stands for fit-to-page and also for a scale that is zero or negative, which keeps the
    // division defined.
    const double printScale =
        (app.PrintScaleToFit || app.PrintScale <= 0.0) ? 0.0 : 1.0 / app.PrintScale;
    Line(out, FormatC("%.6f", printScale));
    Line(out, FormatC("%.6f", app.UnitsPerInch));
    Line(out, FormatC("%d", doc.showAttributes));
    Line(out, FormatC("%d", doc.cursorGridOn));
    Line(out, FormatC("%d", app.LinearDimensionFormat));
    Line(out, "SIMPLEX2.VFN");
    // Writes four consecutive lights on one line; calling it with 0 and 4 covers the eight lights
    // in two lines per property.
    auto four = [&](int from, auto value) {
        Line(out, FormatC("%1.8f %1.8f %1.8f %1.8f", double(value(doc.lights[from])),
                          double(value(doc.lights[from + 1])), double(value(doc.lights[from + 2])),
                          double(value(doc.lights[from + 3]))));
    };
    for (int from : {0, 4})
        four(from, [](const DocumentLight& l) { return l.angle1; });
    for (int from : {0, 4})
        four(from, [](const DocumentLight& l) { return l.angle2; });
    std::string on;
    for (int i = 0; i < 8; ++i)
        on += FormatC(i ? " %1d" : "%1d", doc.lights[std::size_t(i)].on != 0 ? 1 : 0);
    Line(out, on);
    for (int from : {0, 4})
        four(from, [](const DocumentLight& l) { return l.intensity; });
    Line(out, "; Tarvendix Ascii Drawing Comments (With ';' as Leading Character");
}

// Section 50 carries eleven numbers a line, section 25 just the first six. Most of the scaled
// bytes are hundredths, so 80 is written as 0.8000, but byte 2 counts in fives, so 20 is written
// as 100.0000. The colour is split low byte first: 0x0000FF gives 255 0 0.
void WriteMaterialTable(std::string& out, const CTarvDoc& doc, bool full)
{
    const int n = doc.GetMaterialCount();
    SectionLine(out, full ? 50 : 25, n);
    for (int i = 0; i < n; ++i) {
        MaterialRecord m;
        doc.GetMaterial(i, m);
        std::string text =
            FormatC("%2.4f %2.4f %2.4f %2.4f %2.4f %d", m.bytes[0] / 100.0, m.bytes[1] / 100.0,
                    m.bytes[2] * 5.0, m.bytes[3] / 100.0, m.bytes[4] / 100.0, int(m.bytes[5]));
        if (full) {
            const std::uint32_t color = doc.GetMaterialColor(i);
            AppendFormatC(text, " %d %d %d %d %d", int(color & 0xFF), int((color >> 8) & 0xFF),
                          int((color >> 16) & 0xFF), int(m.bytes[9]), int(m.bytes[10]));
        }
        Line(out, text);
    }
}

void WriteLayerNames(std::string& out, const CTarvDoc& doc)
{
    // A name's position is its layer number, so layers below the last named one get a line even
    // when unnamed: if layer 3 is the last with a name, the section has count 4 and four lines.
    // With no names the section is left out.
    const int last = drawing_file::LastNamedLayer(doc);
    if (last < 0)
        return;
    SectionLine(out, 23, last + 1);
    for (int layer = 0; layer <= last; ++layer) {
        const char* name = doc.GetLayerName(layer);
        Line(out, std::string(name ? name : "", strnlen(name ? name : "", 20)));
    }
}

void WriteReferencePoints(std::string& out, const CTarvDoc& doc)
{
    const ReferencePoints& refs = doc.GetReferencePoints();
    const int n = std::clamp<int>(refs.count, 0, 3);
    SectionLine(out, 0, n);
    for (int i = 0; i < n; ++i)
        Line(out,
             FormatC("%.4lf %.4lf %.4lf", refs.points[i].x, refs.points[i].y, refs.points[i].z));
}

int LegacyColorOf(std::uint32_t color, const double* hues, const double* saturations,
                  const double* values)
{
    double h = 0.0, s = 0.0, v = 0.0;
    RgbToHsv(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF), h, s, v);
    return NearestLegacyColor(h, s, v, hues, saturations, values);
}

} // namespace

// Inputs run from 0 to 255; saturation and value come out as 0 to 1 and hue in degrees. Greys have
// no hue and get -540, a negative mark that NearestLegacyColor tests for.
void RgbToHsv(int red, int green, int blue, double& hue, double& saturation, double& value)
{
    const float r = float(red) / 255.0f;
    const float g = float(green) / 255.0f;
    const float b = float(blue) / 255.0f;
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    const float delta = max - min;
    value = max;
    saturation = max > 0.0f ? delta / max : 0.0;
    // Greys have delta 0, so leaving here keeps the hue formulas from dividing by zero.
    if (saturation == 0.0) {
        hue = -540.0;
        return;
    }
    double h;
    if (r == max)
        h = 60.0 * ((g - b) / delta);
    else if (g == max)
        h = 60.0 * (2.0 + (b - r) / delta);
    else
        h = 60.0 * (4.0 + (r - g) / delta);
    // Reds with more blue than green come out negative first: (255, 0, 255) gives 60 * (0 - 1) =
    // -60, which becomes 300.
    if (h < 0.0)
        h += 360.0;
    hue = h;
}

void BuildLegacyColorTable(double hue[16], double saturation[16], double value[16])
{
    for (int i = 0; i < 16; ++i)
        RgbToHsv(kStandardColors[i][0], kStandardColors[i][1], kStandardColors[i][2], hue[i],
                 saturation[i], value[i]);
}

// For coloured input one degree of hue outweighs the largest saturation and value differences
// together (0.11). (200, 0, 0) ties with colours 2 and 10 in hue and saturation, so value decides:
// about 0.0022 to 10 against 0.0028 to 2, and 10 is returned.
int NearestLegacyColor(double hue, double saturation, double value, const double hues[16],
                       const double saturations[16], const double values[16])
{
    double best = 9999.0;
    int index = 1;
    for (int i = 1; i < 16; ++i) {
        double distance;
        // Grey input has no hue to compare, so saturation leads. Pure white comes out as 9, the
        // lightest grey among the slots searched.
        if (hue < 0.0) {
            distance = 0.01 * std::fabs(value - values[i]) + std::fabs(saturation - saturations[i]);
        } else {
            // The difference is taken the short way round the circle, so 350 against 0 counts as
            // 10. Grey entries hold -540 and stay at least 180 away, while some coloured entry is
            // within 30, so coloured input does not end up as a grey.
            double dh = std::fabs(hue - hues[i]);
            if (dh > 180.0)
                dh = std::fabs(dh - 360.0);
            distance = dh + 0.1 * std::fabs(saturation - saturations[i]) +
                       0.01 * std::fabs(value - values[i]);
        }
        if (distance < best) {
            best = distance;
            index = i;
        }
    }
    return index;
}

// Writes the record line, the point lines and, for text types, a text line, in that order. A
// non-null points must hold at least record.pointCount entries unless the type is kMeshHeader. A
// given text takes the place of the record's own string.
int CTarvSaveAscii::WriteAsciiEntity(std::string& out, const PointRecord* points,
                                     const EntityRecord& record, int colorIndex, int red, int green,
                                     int blue, int twoD, CTarvDoc& doc, const std::string* text)
{
    const bool full = GetTarvApp().SaveDoublePrecision != 0;
    std::string line =
        FormatC("%d %d %1.4f %1.4f %d %d %u %d %u %d %d %d", int(record.type),
                int(record.pointCount), double(record.attribute2), double(record.lineWidth),
                int(record.arrowStyle), colorIndex, unsigned(record.solid),
                (record.color >> 24) & 0x02 ? 1 : 0, unsigned(record.group), red, green, blue);
    if (full)
        AppendFormatC(line, " %u %d", unsigned(record.material), int(record.smooth));
    Line(out, CleanNumbers(line));
    if (record.type != kMeshHeader) {
        for (int i = 0; i < record.pointCount; ++i) {
            // A null array yields origin points, so the number of lines still agrees with the
            // pointCount already written.
            const PointRecord p = points ? points[i] : PointRecord{0.0, 0.0, 0.0, 1.0};
            Line(out, CleanNumbers(twoD ? FormatC("%2.4f %2.4f", p.x, p.y)
                                        : FormatC("%2.4f %2.4f %2.4f", p.x, p.y, p.z)));
        }
    }
    if (EntityTypeHasText(record.type)) {
        // Every text type gets its line, empty or not, so that readers stay in step.
        std::string own;
        if (!text && record.stringId != 0)
            doc.GetStringToCString(own, record.stringId);
        std::string bytes = text ? *text : own;
        const std::size_t separator = bytes.find('\x14');
        // The first 0x14 byte becomes a zero byte inside the line, which then ends in CR CR LF
        // rather than CR LF. The string keeps its length, so what follows the separator is still
        // written.
        if (separator != std::string::npos) {
            bytes[separator] = '\0';
            out += bytes;
            out += "\r\r\n";
        } else {
            Line(out, bytes);
        }
    }
    return 1;
}

// Flattening is left to the binary writer: with a sink set, WriteProjected hands over each
// projected piece instead of writing binary data, and the lambda turns it into text. The local
// converter serves only when WriteDrawing has not set m_converter.
int CTarvSaveAscii::WriteAsciiEntity2D(std::string& out, std::int32_t entity,
                                       const EntityRecord& record, const PointRecord* points,
                                       int count, CTarvView& view)
{
    CTarvSaveBinary local(m_doc);
    CTarvSaveBinary& converter = m_converter ? *m_converter : local;
    converter.SetSink(
        [&](const EntityRecord& piece, const PointRecord* at, const std::string* text) {
            const int index = LegacyColorOf(piece.color, m_hue, m_saturation, m_value);
            return WriteAsciiEntity(out, at, piece, index, int(piece.color & 0xFF),
                                    int((piece.color >> 8) & 0xFF), int((piece.color >> 16) & 0xFF),
                                    1, *m_doc, text);
        });
    ByteWriter unused;
    RunningBlock block;
    const int result =
        converter.WriteEntity2D(entity, record, points, count, view, block, 1, 8, 1, unused);
    // The sink holds references to this call's arguments, so it must not outlive the call.
    converter.SetSink(nullptr);
    return result;
}

int CTarvSaveAscii::WriteDrawing(std::string& out, int twoD)
{
    CTarvDoc& doc = *m_doc;
    CTarvApp& app = GetTarvApp();
    const std::uint16_t running = doc.GetRunningCommand();
    const bool copy = running == kCommandEditCopy;
    const bool markedOnly = copy || app.SaveMarkedOnly;
    BuildLegacyColorTable(m_hue, m_saturation, m_value);

    CTarvView* active = GetDocumentActiveView(doc);
    FallbackView fallback(doc);
    CTarvView& view = active ? *active : fallback.view;

    WriteHeader(out, doc, view, twoD, markedOnly ? 1 : 0);
    if (!twoD && app.SaveViewSettings) {
        WriteLongViewBlock(out, doc);
    } else {
        Line(out, FormatC("%1d 0 0 0 0 0", 20));
        Line(out, FormatC("%.6f", app.LargeCursorStep));
        Line(out, FormatC("%.6f", doc.GetUnitsFactor()));
        Line(out, "*");
    }
    // A 3-D file always carries its materials: without them every entity would come back
    // with material 0.
    if (!twoD)
        WriteMaterialTable(out, doc, app.SaveDoublePrecision != 0);
    WriteLayerNames(out, doc);
    if (markedOnly && doc.GetReferencePoints().count > 0)
        WriteReferencePoints(out, doc);

    CTarvSaveBinary converter(&doc);
    // Sharing one converter keeps the group ids taken for text strokes reserved until the save
    // ends; its destructor then frees them together.
    m_converter = &converter;
    int lastLayer = -1;
    // The count is fixed before the loop because a 2-D save appends stroke entities to the drawing
    // for a while and removes them again.
    const std::int32_t count = doc.GetEntityCount();
    int result = 1;
    for (std::int32_t i = 0; i < count && result; ++i) {
        if (markedOnly && !(doc.GetEntityFlags(i) & 1))
            continue;
        if (running == kCommandLayerSave && doc.GetEntityLayer(i) != doc.GetCurrentLayer())
            continue;
        EntityRecord record;
        std::vector<PointRecord> points;
        doc.GetEntityWithPoints(i, record, points);
        // A layer line is written when the layer changes, not once per layer: entities on layers
        // 2, 2, 5, 2 produce three of them.
        if (record.layer != lastLayer) {
            SectionLine(out, 21, record.layer);
            lastLayer = record.layer;
        }
        // WriteAsciiEntity indexes points up to pointCount, so a short list is filled with origin
        // points first.
        if (points.size() < record.pointCount && record.type != kMeshHeader)
            points.resize(record.pointCount, PointRecord{0.0, 0.0, 0.0, 1.0});
        if (twoD) {
            result = WriteAsciiEntity2D(out, i, record, points.data(), int(points.size()), view);
            continue;
        }
        const int red = int(record.color & 0xFF);
        const int green = int((record.color >> 8) & 0xFF);
        const int blue = int((record.color >> 16) & 0xFF);
        const int index = LegacyColorOf(record.color, m_hue, m_saturation, m_value);
        // record and points are copies, so changing to an older type for single-precision files
        // does not touch the drawing. The conversion gets a bare pointer, hence the test for
        // twelve points; a shorter type 75 goes out unconverted.
        if (!app.SaveDoublePrecision && record.type == 75 && points.size() >= 12) {
            record.type = 18;
            record.pointCount = 8;
            ToLegacyLinearDimension(points.data());
        } else if (!app.SaveDoublePrecision && record.type == 74) {
            // Type 74 keeps its pointCount; just points 7 and 8 are replaced by fixed values,
            // where they exist.
            record.type = 19;
            if (points.size() > 7)
                points[7] = PointRecord{0.0, 0.0, 0.0, 1.0};
            if (points.size() > 8)
                points[8] = PointRecord{16.0, 0.0, 0.0, 1.0};
        }
        result = WriteAsciiEntity(out, points.data(), record, index, red, green, blue, 0, doc);
    }
    // The pointer refers to a local object, so it is cleared before that object is destroyed.
    m_converter = nullptr;
    return result;
}

std::optional<std::string> WriteAsciiDrawing(CTarvDoc& doc, bool twoD)
{
    std::string out;
    CTarvSaveAscii writer(&doc);
    if (!writer.WriteDrawing(out, twoD ? 1 : 0))
        return std::nullopt;
    return out;
}
