// The binary drawing writer: header, settings, materials, view, layers and entity records.
#include "files/BinaryDrawingFile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "display/Conics.h"
#include "display/CTvText.h"
#include "display/FontSuffix.h"
#include "display/HiddenLines.h"
#include "display/Tessellation.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "files/DrawingFileValues.h"
#include "files/LegacyDimensions.h"
#include "modelling/Dimensions.h"
#include "platform/MessageSink.h"
#include "resources/Strings.h"
#include "store/EntityTypes.h"

namespace {

constexpr std::uint16_t kMeshHeader = 32;
constexpr std::uint16_t kMeshRow = 33;
constexpr std::uint16_t kLayerRecord = 21;

// A double beyond float range has no defined conversion to float, so it is held at the limit:
// 1e300 is stored as about 3.4e38. NaN goes straight through, outside the clamp.
void WriteValue(ByteWriter& w, double value, int valueSize)
{
    if (valueSize == 8)
        w.WriteDouble(value);
    else
        w.WriteFloat(std::isnan(value)
                         ? float(value)
                         : float(std::clamp(value, -double(FLT_MAX), double(FLT_MAX))));
}

// length is the number of body bytes the caller must write next. For entity records it covers the
// attribute block alone; points and text follow uncounted.
void WriteRecordHead(ByteWriter& w, int code, int length)
{
    w.WriteI16(std::int16_t(code));
    w.WriteI16(std::int16_t(length));
}

void WriteWordRecord(ByteWriter& w, int code, int value)
{
    WriteRecordHead(w, code, 2);
    w.WriteI16(std::int16_t(value));
}

void WriteValueRecord(ByteWriter& w, int code, double value, int valueSize)
{
    WriteRecordHead(w, code, valueSize);
    WriteValue(w, value, valueSize);
}

// A stand-in camera for a document without views (a 2-D save needs a projection).
class FallbackView {
public:
    explicit FallbackView(const CTarvDoc& doc)
    {
        m_view.SetDefaultCamera(doc.GetUnitsFactor());
        m_view.BuildViewMatrix();
    }
    CTarvView& Get() { return m_view; }

private:
    CTarvView m_view;
};

void WriteExtents(ByteWriter& w, CTarvDoc& doc, CTarvView& view, int twoD, int valueSize,
                  int markedOnly)
{
    if (twoD) {
        double rect[4] = {0.0, 0.0, 0.0, 0.0};
        doc.GetViewExtents(view, rect, markedOnly);
        WriteRecordHead(w, 1200, valueSize * 4);
        WriteValue(w, rect[0], valueSize);
        WriteValue(w, rect[1], valueSize);
        WriteValue(w, rect[2] - rect[0], valueSize);
        WriteValue(w, rect[3] - rect[1], valueSize);
        return;
    }
    PointRecord box[2];
    doc.GetDrawingBox(box, markedOnly);
    WriteRecordHead(w, 1200, valueSize * 6);
    WriteValue(w, box[0].x, valueSize);
    WriteValue(w, box[0].y, valueSize);
    WriteValue(w, box[1].x - box[0].x, valueSize);
    WriteValue(w, box[1].y - box[0].y, valueSize);
    WriteValue(w, box[0].z, valueSize);
    WriteValue(w, box[1].z - box[0].z, valueSize);
}

// Codes 1308 and 1309 go out in any case; the rest needs full, and the lights and the screen grid
// need a 3-D save as well.
void WriteSettings(ByteWriter& w, CTarvDoc& doc, int twoD, int valueSize, bool full)
{
    CTarvApp& app = GetTarvApp();
    if (full) {
        WriteWordRecord(w, 1300, app.SystemSetting7);
        WriteWordRecord(w, 1301, doc.showAttributes);
        WriteWordRecord(w, 1302, 0);
        WriteWordRecord(w, 1303, doc.cursorGridOn);
        WriteWordRecord(w, 1304, 2);
        WriteWordRecord(w, 1305, 0);
        WriteWordRecord(w, 1306, app.LinearDimensionFormat);
        WriteWordRecord(w, 1307, 1);
    }
    WriteValueRecord(w, 1308, app.LargeCursorStep, valueSize);
    WriteValueRecord(w, 1309, doc.GetUnitsFactor(), valueSize);
    if (!full)
        return;
    WriteValueRecord(w, 1310, doc.cursorGridStep, valueSize);
    WriteValueRecord(w, 1311, app.Text2DSize, valueSize);
    WriteValueRecord(w, 1312, app.Text2DAngle, valueSize);
    const double printScale =
        (app.PrintScaleToFit || app.PrintScale <= 0.0) ? 0.0 : 1.0 / app.PrintScale;
    WriteValueRecord(w, 1313, printScale, valueSize);
    WriteValueRecord(w, 1314, app.UnitsPerInch, valueSize);
    if (twoD)
        return;

    // Lights are float32 whatever the value size.
    WriteRecordHead(w, 1318, 32);
    // The light record lengths are fixed: 32 is eight lights of four bytes, and 1321 uses one byte
    // for each. The loops run over the whole array, so a change to its size must be matched in
    // these lengths.
    for (const DocumentLight& light : doc.lights)
        w.WriteFloat(light.angle1);
    WriteRecordHead(w, 1319, 32);
    for (const DocumentLight& light : doc.lights)
        w.WriteFloat(light.angle2);
    WriteRecordHead(w, 1320, 32);
    for (const DocumentLight& light : doc.lights)
        w.WriteFloat(light.intensity);
    WriteRecordHead(w, 1321, 8);
    for (const DocumentLight& light : doc.lights)
        w.WriteU8(light.on != 0 ? 1 : 0);

    if (doc.screenGridOn) {
        WriteValueRecord(w, 1329, doc.screenGridSpacing, valueSize);
        WriteWordRecord(w, 1330, doc.screenGridLines);
        WriteWordRecord(w, 1331, doc.screenGridPlane);
        WriteRecordHead(w, 1332, 3 * valueSize);
        WriteValue(w, doc.screenGridCenter.x, valueSize);
        WriteValue(w, doc.screenGridCenter.y, valueSize);
        WriteValue(w, doc.screenGridCenter.z, valueSize);
        WriteWordRecord(w, 1333, 1);
    }
}

// Eight-byte files hold materials as one 1400 table that starts at material 2; four-byte files
// hold one array per property, starting at material 0. WriteEntity depends on this choice: in
// eight-byte files it stores a material number less 2.
void WriteMaterials(ByteWriter& w, CTarvDoc& doc, int valueSize)
{
    const int count = doc.GetMaterialCount();
    if (valueSize == 8) {
        // With 5 materials, n is 3 and indices 2 to 4 are written; with 2 or fewer the table is
        // empty but its 4-byte header is still there. Materials past kMax1400Records are left out,
        // and CountBinaryDrawingLosses reports them.
        const int n = std::clamp(count - 2, 0, kMax1400Records);
        WriteRecordHead(w, 1400, kMaterialFileRecordSize * n + 4);
        w.WriteI16(kMaterialFileRecordSize);
        w.WriteI16(std::int16_t(n));
        for (int i = 0; i < n; ++i) {
            MaterialRecord record;
            doc.GetMaterial(i + 2, record);
            w.WriteBytes(record.bytes, sizeof record.bytes);
            w.WriteZeros(kMaterialFileRecordSize - sizeof record.bytes);
        }
        return;
    }
    const int n = std::min(count, kMaxFileMaterialArray);
    auto floats = [&](int code, auto value) {
        WriteRecordHead(w, code, 4 * n);
        for (int i = 0; i < n; ++i)
            w.WriteFloat(float(value(i)));
    };
    auto bytes = [&](int code, int byte) {
        WriteRecordHead(w, code, n);
        for (int i = 0; i < n; ++i) {
            MaterialRecord record;
            doc.GetMaterial(i, record);
            w.WriteU8(record.bytes[byte]);
        }
    };
    auto byteOf = [&](int i, int byte) {
        MaterialRecord record;
        doc.GetMaterial(i, record);
        return double(record.bytes[byte]);
    };
    // Stored bytes are turned back into real values: 35 becomes 0.35, while byte 2 counts in
    // fives, so 12 becomes 60.
    floats(1322, [&](int i) { return byteOf(i, 0) / 100.0; });
    floats(1323, [&](int i) { return byteOf(i, 1) / 100.0; });
    floats(1324, [&](int i) { return byteOf(i, 2) * 5.0; });
    floats(1325, [&](int i) { return byteOf(i, 3) / 100.0; });
    floats(1326, [&](int i) { return byteOf(i, 4) / 100.0; });
    bytes(1327, 5);
    WriteRecordHead(w, 1341, 4 * n);
    for (int i = 0; i < n; ++i)
        w.WriteU32(doc.GetMaterialColor(i));
    bytes(1342, 9);
    bytes(1343, 10);
    WriteRecordHead(w, 1344, 17 * n);
    for (int i = 0; i < n; ++i) {
        MaterialRecord record;
        doc.GetMaterial(i, record);
        w.WriteBytes(record.bytes + MaterialRecord::kNameOffset, 17);
    }
}

// The 128 bytes are 6 of filler, a 2-byte projection flag and fifteen doubles (5 + 4 + 4 + 2).
// They are doubles even in a four-byte file, which is why no value size is passed in.
void WriteViewBlock(ByteWriter& w, const CTarvView& view)
{
    WriteRecordHead(w, 1345, 128);
    w.WriteZeros(6);
    w.WriteI16(view.projection != 0 ? 1 : 0);
    w.WriteDouble(view.scale);
    w.WriteDouble(view.eyeDistance);
    w.WriteDouble(view.elevation);
    w.WriteDouble(view.azimuth);
    w.WriteDouble(view.roll);
    for (double v : {view.target.x, view.target.y, view.target.z, view.target.w})
        w.WriteDouble(v);
    for (double v : {view.eyeOffset.x, view.eyeOffset.y, view.eyeOffset.z, view.eyeOffset.w})
        w.WriteDouble(v);
    w.WriteDouble(view.backDistance);
    w.WriteDouble(view.frontDistance);
}

void WriteReferencePoints(ByteWriter& w, const CTarvDoc& doc, int twoD, int valueSize)
{
    const ReferencePoints& refs = doc.GetReferencePoints();
    const int n = std::clamp<int>(refs.count, 0, 3);
    // The record length counts just the point count; the coordinates follow outside it, first the
    // x values, then y, then z in 3-D.
    WriteWordRecord(w, 0, n);
    for (int i = 0; i < n; ++i)
        WriteValue(w, refs.points[i].x, valueSize);
    for (int i = 0; i < n; ++i)
        WriteValue(w, refs.points[i].y, valueSize);
    if (!twoD)
        for (int i = 0; i < n; ++i)
            WriteValue(w, refs.points[i].z, valueSize);
}

void WriteLayerNames(ByteWriter& w, const CTarvDoc& doc)
{
    const int last = drawing_file::LastNamedLayer(doc);
    if (last < 0)
        return;
    // The names are measured first because the head with the length precedes them. Both passes
    // must use the same cut-off, or length and content disagree. "A", an empty name and "Roof"
    // give 2 + 2 + 1 + 5 = 10. An unnamed layer still takes its zero byte, so position gives the
    // layer number.
    const int n = last + 1;
    int length = 2;
    for (int layer = 0; layer < n; ++layer) {
        const char* name = doc.GetLayerName(layer);
        length += int(strnlen(name ? name : "", LayerTable::kNameField - 1)) + 1;
    }
    WriteRecordHead(w, 1340, length);
    w.WriteI16(std::int16_t(n));
    for (int layer = 0; layer < n; ++layer) {
        const char* name = doc.GetLayerName(layer);
        const std::size_t size = strnlen(name ? name : "", LayerTable::kNameField - 1);
        w.WriteBytes(name ? name : "", size);
        w.WriteU8(0);
    }
}

// The record's attribute values in block order (count, red, green, blue, solid, group, arrow).
void AttributeFields(const EntityRecord& record, int twoD, int out[7])
{
    // Entry i lands at byte 2 * i of the running block, so the order here is the file's order.
    out[0] = record.pointCount;
    out[1] = int(record.color & 0xFF);
    out[2] = int((record.color >> 8) & 0xFF);
    out[3] = int((record.color >> 16) & 0xFF);
    out[4] = twoD ? 0 : record.solid;
    out[5] = record.group;
    out[6] = record.arrowStyle;
}

// The entity filters of the writer before the hidden-line pass: marked-only and Layer Save.
bool PassesSaveFilters(const CTarvDoc& doc, std::int32_t entity, bool markedOnly,
                       std::uint16_t running)
{
    // Bit 0 of the entity flags is the mark. CountBinaryDrawingLosses uses this same test, so its
    // count refers to entities that a save would let through.
    if (markedOnly && !(doc.GetEntityFlags(entity) & 1))
        return false;
    return running != kCommandLayerSave || doc.GetEntityLayer(entity) == doc.GetCurrentLayer();
}

bool IsVisibleIn2D(const CTarvDoc& doc, std::int32_t entity)
{
    return (doc.GetLayerFlags(doc.GetEntityLayer(entity)) & kLayerVisible) != 0;
}

bool IsDeviceText(const std::string& text)
{
    FontSuffixFields fields;
    return ParseFontSuffixFields(text, fields) && fields.hasMeasurement &&
           fields.deviceDigit != 0;
}

// The text with its font description but without a device text's measurement part.
std::string WithoutMeasurement(const std::string& text)
{
    // The cut falls at the second mark. With marks at 5 and 20 the first 20 characters stay;
    // without a second mark find gives npos and std::min picks the whole length.
    const std::size_t mark = FindFontSuffix(text);
    if (mark == std::string::npos)
        return text;
    return text.substr(0, std::min(text.find(kFontSuffixMark, mark + 1), text.size()));
}

// Adds the glyph strokes of a text or attribute to the drawing as line entities, as a text
// created as lines would be; returns the group id the lines took (0 when they kept the
// text's own group or none was taken).
int AddTextStrokesOf(CTarvDoc& doc, CTarvView& view, const EntityRecord& record,
                     const std::vector<PointRecord>& points)
{
    std::string text;
    if (record.stringId != 0)
        doc.GetStringToCString(text, record.stringId);
    PointRecord box[5];
    int count = int(std::min<std::size_t>(points.size(), 4));
    std::copy_n(points.begin(), count, box);
    if (IsDeviceText(text)) {
        // A device text stands where this view lays it out, whatever box it was stored with;
        // the outlines fill that screen box (given in outline order: lower left, upper left,
        // upper right, lower right).
        CTvText layout(&doc, &view, text, &record);
        layout.DrawText(nullptr, box, count, 0, 1);
        // Without four corners there is no box to fill, so no strokes are added; WriteEntity2D
        // then sees unchanged counts and takes its fallback.
        if (count != 4)
            return 0;
        // Only the corners' lines of sight are sure (their depth may be anywhere along them):
        // set them into the plane through the view's target, which shows the same box.
        for (int i = 0; i < 4; ++i) {
            double at[3];
            view.WorldToView(box[i], at);
            at[2] = 0.0;
            view.ViewToWorld(at, box[i]);
            box[i].w = 1.0;
        }
        // The stroke layout takes the corners row by row (lower left, lower right, upper left,
        // upper right), so outline entries 1, 2 and 3 change places. The copy is needed because
        // box is overwritten while it is being reordered.
        const PointRecord outline[4] = {box[0], box[1], box[2], box[3]};
        box[0] = outline[0];
        box[1] = outline[3];
        box[2] = outline[1];
        box[3] = outline[2];
        text = WithoutMeasurement(text);
    }
    // This second layout appends entities to the drawing itself, which is why WriteEntity2D notes
    // the counts before and cuts the store back after.
    CTvText strokes(&doc, &view, text, &record);
    strokes.SetTextsAsLines(1);
    strokes.DrawText(nullptr, box, count, CTvText::kCreate, 0);
    // A group id is reported only if the text had none, so that the writer does not later free a
    // group the drawing was already using.
    return record.group == 0 ? strokes.GetRecord().group : 0;
}

// The strings of entities about to be cut off the store's end.
void DeleteStrokeTexts(CTarvDoc& doc, std::int32_t first, std::int32_t end)
{
    // This reads the stroke entities, so it must run before SetEntityCount removes them.
    for (std::int32_t e = first; e < end; ++e) {
        const std::int32_t id = doc.GetEntityStringId(e);
        if (id != 0 && EntityTypeHasText(doc.GetEntityType(e)))
            doc.DeleteString(id);
    }
}

// "%d" of a message replaced by the number.
} // namespace

CTarvSaveBinary::~CTarvSaveBinary()
{
    // The ids were taken while texts were turned into strokes. They are held for the writer's
    // lifetime, which keeps them from being handed out again during the save, so the document must
    // outlive the writer.
    if (m_doc)
        for (int group : m_strokeGroups)
            m_doc->FreeGroupId(group, 0);
}

float RunningBlock::GetFloat(int offset) const
{
    // Floats sit at offsets 14 and 18, which are not multiples of four, so the bytes are copied
    // rather than read through a float pointer.
    float value;
    std::uint8_t raw[4] = {bytes[offset], bytes[offset + 1], bytes[offset + 2], bytes[offset + 3]};
    std::memcpy(&value, raw, 4);
    return value;
}

void RunningBlock::SetFloat(int offset, float value)
{
    std::memcpy(bytes + offset, &value, 4);
}

// Four-byte files store attributes as a difference: block holds the values of the record before,
// and an entity writes the block from its start up to the last field that changed. Eight-byte
// files write the full block each time. One block must therefore serve a whole file, with entities
// passed in file order.
int CTarvSaveBinary::WriteEntity(ByteWriter& archive, const EntityRecord& record,
                                 const PointRecord* points, RunningBlock& block, int first,
                                 int twoD, int valueSize, int /*doubleFlag*/,
                                 const std::string* text)
{
    int fields[7];
    AttributeFields(record, twoD, fields);
    int length = 0;
    if (valueSize == 8 || first) {
        for (int i = 0; i < 7; ++i)
            block.Set16(i * 2, fields[i]);
        length = kShortAttributeBlockSize;
    } else {
        for (int i = 0; i < 7; ++i) {
            if (i == 4 && twoD)
                continue;
            // If only red differs (i = 1), length is 4 and the count is repeated with it; a change
            // in group (i = 5) gives 12. If nothing differs, length is 0 and the head has no
            // attribute bytes after it.
            if (block.Get16(i * 2) != std::int16_t(fields[i]))
                length = (i + 1) * 2;
            block.Set16(i * 2, fields[i]);
        }
    }
    if (valueSize == 8) {
        block.SetFloat(14, record.lineWidth);
        block.SetFloat(18, record.attribute2);
        // Material numbers are shifted by the two entries that the 1400 table omits, so material 2
        // is stored as 0.
        block.Set16(22, int(record.material) - 2);
        block.Set16(24, record.smooth);
        length = kAttributeBlockSize;
    }
    WriteRecordHead(archive, record.type, length);
    archive.WriteBytes(block.bytes, std::size_t(length));

    if (record.type != kLayerRecord && record.type != kMeshHeader) {
        const int n = record.pointCount;
        // Coordinates are grouped by axis: two points in 3-D go out as x0 x1 y0 y1 z0 z1. A null
        // points array writes zeros, so the number of values still matches pointCount.
        for (int axis = 0; axis < (twoD ? 2 : 3); ++axis) {
            for (int i = 0; i < n; ++i) {
                const double v = !points ? 0.0 : axis == 0 ? points[i].x
                                             : axis == 1 ? points[i].y
                                                         : points[i].z;
                WriteValue(archive, v, valueSize);
            }
        }
    }
    if (EntityTypeHasText(record.type)) {
        // Every text-bearing record carries its text, empty or not, so readers stay in step.
        std::string own;
        if (!text && record.stringId != 0 && m_doc)
            m_doc->GetStringToCString(own, record.stringId);
        std::string bytes = text ? *text : own;
        // The length goes out as a signed 16-bit number, so longer text is cut at 32767 bytes.
        if (bytes.size() > 32767)
            bytes.resize(32767);
        const std::size_t separator = bytes.find('\x14');
        if (separator != std::string::npos)
            bytes[separator] = '\0';
        archive.WriteI16(std::int16_t(bytes.size()));
        archive.WriteBytes(bytes.data(), bytes.size());
    }
    return 1;
}

// record and points are taken by value because both are rewritten here: points become flat view
// coordinates, and pointCount is set for each piece.
int CTarvSaveBinary::WriteProjected(ByteWriter& archive, EntityRecord record,
                                    std::vector<PointRecord> points, CTarvView& view,
                                    RunningBlock& block, int first, int valueSize, int doubleFlag,
                                    const std::string* text)
{
    for (PointRecord& p : points) {
        double out[3] = {0.0, 0.0, 0.0};
        view.ProjectPoint(p, out);
        p = PointRecord{out[0], -out[1], 0.0, 1.0};
    }
    auto emit = [&](const PointRecord* at) {
        // With a sink set, as the ASCII writer does, the archive and the running block are left
        // alone and the piece goes to the sink instead.
        return m_sink ? m_sink(record, at, text)
                      : WriteEntity(archive, record, at, block, first, 1, valueSize, doubleFlag,
                                    text);
    };
    // A list without points writes nothing and counts as success, except for type 3, which is
    // still emitted because of its text.
    if (points.empty())
        return record.type == 3 ? emit(nullptr) : 1;
    // A polyline longer than a record holds goes out in pieces that share their end points.
    std::size_t start = 0;
    for (;;) {
        // Stepping on by n - 1 repeats the joint: if a record held 100 points, 150 would go out as
        // 0 to 99 and 99 to 149. The cast to a byte requires kMaxEntityPoints to be at most 255.
        // Types other than 1 stop after the first piece.
        const std::size_t n = std::min<std::size_t>(points.size() - start, kMaxEntityPoints);
        record.pointCount = std::uint8_t(n);
        if (!emit(points.data() + start))
            return 0;
        if (start + n >= points.size() || record.type != 1)
            return 1;
        start += n - 1;
    }
}

// Reduces an entity to polylines in the view plane. Types 1, 31 and 33 pass their points as they
// are, curves are turned into line points first, and the group from 3 to 75 goes through temporary
// strokes. An unlisted type writes nothing and returns 1; 0 means that a piece failed.
int CTarvSaveBinary::WriteEntity2D(std::int32_t entity, const EntityRecord& record,
                                   const PointRecord* points, int count, CTarvView& view,
                                   RunningBlock& block, int first, int valueSize, int doubleFlag,
                                   ByteWriter& archive)
{
    std::vector<PointRecord> list(points, points + std::max(count, 0));
    EntityRecord polyline = record;
    polyline.type = 1;
    switch (record.type) {
    case 1:
    case 31:
    case kMeshRow:
        return WriteProjected(archive, polyline, list, view, block, first, valueSize, doubleFlag,
                              nullptr);
    case 4:
        TessellateCurve(list, nullptr);
        break;
    case 11:
        TessellateBezier(&view, list);
        break;
    case 12:
        TessellateBCurve(&view, list);
        break;
    case 16:
        TessellateArc(list, kArcStepsPerHalfTurn, &view);
        break;
    case kMeshHeader: {
        // The mesh's columns: polyline j runs through point j of every member row.
        if (record.pointCount == 0 || entity + 1 >= m_doc->GetEntityCount())
            return 1;
        // The rows are written by their own type 33 entities, so the header adds just the columns.
        // Their number is taken from the entity right after the header, which is why the header
        // must not be the last entity.
        const int k = m_doc->GetEntityPointCount(entity + 1);
        for (int j = 0; j < k; ++j) {
            std::vector<PointRecord> column;
            int n = 0;
            m_doc->GetMeshColumnPoints(entity, j, column, n);
            if (!WriteProjected(archive, polyline, column, view, block, first, valueSize,
                                doubleFlag, nullptr))
                return 0;
        }
        return 1;
    }
    case 3:
    case 15:
    case 22:
    case 40:
    case 74:
    case 75: {
        // Strokes are created in the drawing itself, past its current end. These two counts are
        // the point to which the store is cut back, on both the success and the fallback path.
        const std::int32_t entitiesBefore = m_doc->GetEntityCount();
        const std::int32_t pointsBefore = m_doc->GetPointCount();
        if (record.type == 3 || record.type == 15) {
            if (const int group = AddTextStrokesOf(*m_doc, view, record, list))
                m_strokeGroups.push_back(group);
        } else if (const int group = AddTextStrokes(*m_doc, view, entity)) {
            m_strokeGroups.push_back(group);
        }
        const std::int32_t entitiesAfter = m_doc->GetEntityCount();
        int result = 1;
        if (entitiesAfter > entitiesBefore && m_doc->GetPointCount() > pointsBefore) {
            // A stroke comes back through this method and is flattened by its own type. It is
            // passed the same first, so if the text opens a four-byte file, its pieces get the
            // full short block.
            for (std::int32_t e = entitiesBefore; e < entitiesAfter && result; ++e) {
                EntityRecord stroke;
                std::vector<PointRecord> strokePoints;
                m_doc->GetEntityWithPoints(e, stroke, strokePoints);
                if (EntityTypeIsTextLike(stroke.type))
                    continue; // strokes are geometry; a text here would recurse
                result = WriteEntity2D(e, stroke, strokePoints.data(), int(strokePoints.size()),
                                       view, block, first, valueSize, doubleFlag, archive);
            }
            // The strokes leave no trace in the drawing: their texts go with them.
            DeleteStrokeTexts(*m_doc, entitiesBefore, entitiesAfter);
            m_doc->SetEntityCount(entitiesBefore);
            m_doc->SetPointCount(pointsBefore);
            return result;
        }
        DeleteStrokeTexts(*m_doc, entitiesBefore, entitiesAfter);
        m_doc->SetEntityCount(entitiesBefore);
        m_doc->SetPointCount(pointsBefore);
        // Without strokes, type 3 alone is kept, as a text record with projected points; the other
        // types leave nothing in the file and still count as written.
        if (record.type != 3)
            return 1;
        std::string text;
        if (record.stringId != 0)
            m_doc->GetStringToCString(text, record.stringId);
        return WriteProjected(archive, record, list, view, block, first, valueSize, doubleFlag,
                              &text);
    }
    default:
        return 1;
    }
    return WriteProjected(archive, polyline, list, view, block, first, valueSize, doubleFlag,
                          nullptr);
}

// Three untagged words open the file, the third being the value size, and records with a code and
// length follow. The first failed entity ends the save with 0, leaving the archive partly written.
int CTarvSaveBinary::WriteDrawing(ByteWriter& archive, int twoD)
{
    CTarvDoc& doc = *m_doc;
    CTarvApp& app = GetTarvApp();
    const int doubleFlag = app.SaveDoublePrecision ? 1 : 0;
    const int valueSize = doubleFlag ? 8 : 4;
    const std::uint16_t running = doc.GetRunningCommand();
    const bool copy = doc.IsCopyingSelection();
    const bool markedOnly = copy || app.SaveMarkedOnly;
    RunningBlock block;
    int first = 1;

    CTarvView* active = GetDocumentActiveView(doc);
    FallbackView fallback(doc);
    CTarvView& view = active ? *active : fallback.Get();

    archive.WriteI16(twoD ? kBinaryHeader2D : kBinaryHeader3D);
    archive.WriteI16(twoD ? kBinaryRevision2D : kBinaryRevision3D);
    archive.WriteI16(std::int16_t(valueSize));
    // A clipboard copy is a marked-only save: its box is that of what it holds, so that a
    // paste places the copied entities, not the whole drawing's corner.
    WriteExtents(archive, doc, view, twoD, valueSize, markedOnly ? 1 : 0);
    // A clipboard copy leaves out the full settings even when SaveViewSettings is on.
    WriteSettings(archive, doc, twoD, valueSize, app.SaveViewSettings && !copy);
    WriteMaterials(archive, doc, valueSize);
    WriteViewBlock(archive, view);
    if (markedOnly && doc.GetReferencePoints().count > 0)
        WriteReferencePoints(archive, doc, twoD, valueSize);
    WriteLayerNames(archive, doc);

    int lastLayer = -1;
    bool hiddenDone = false;
    const std::int32_t count = doc.GetEntityCount();
    for (std::int32_t i = 0; i < count && !hiddenDone; ++i) {
        if (!PassesSaveFilters(doc, i, markedOnly, running))
            continue;
        // The hidden-line pass takes the place of this loop once it succeeds. It is tried only
        // when an entity has passed the filters, so a save with nothing to write does not start
        // it; if it returns false, ordinary output goes on.
        if (twoD && app.SaveHiddenLine2D &&
            RunHiddenLineOutput(doc, view, *this, archive, block, valueSize)) {
            hiddenDone = true;
            break;
        }
        if (twoD && !IsVisibleIn2D(doc, i))
            continue;
        EntityRecord record;
        std::vector<PointRecord> points;
        doc.GetEntityWithPoints(i, record, points);
        if (record.layer != lastLayer) {
            WriteRecordHead(archive, kLayerRecord, 2);
            archive.WriteI16(record.layer);
            // The layer record's two bytes also count as the start of the running block, so the
            // next entity's point count is compared with the layer number. Layer 4 followed by a
            // four-point entity shows no change in that field.
            block.Set16(0, record.layer);
            lastLayer = record.layer;
        }
        if (points.size() < record.pointCount && record.type != kMeshHeader)
            points.resize(record.pointCount, PointRecord{0.0, 0.0, 0.0, 1.0});
        int written = 1;
        if (twoD) {
            written = WriteEntity2D(i, record, points.data(), int(points.size()), view, block,
                                    first, valueSize, doubleFlag, archive);
        } else if (valueSize == 4 && record.type == 75 && points.size() >= 12) {
            // Four-byte files get the older types, set on local copies. A type 75 with fewer than
            // twelve points fails the test above and is written under its own type.
            record.type = 18;
            record.pointCount = 8;
            ToLegacyLinearDimension(points.data());
            written = WriteEntity(archive, record, points.data(), block, first, 0, valueSize,
                                  doubleFlag);
        } else if (valueSize == 4 && record.type == 74) {
            record.type = 19;
            if (points.size() > 7)
                points[7] = PointRecord{0.0, 0.0, 0.0, 1.0};
            if (points.size() > 8)
                points[8] = PointRecord{16.0, 0.0, 0.0, 1.0};
            written = WriteEntity(archive, record, points.data(), block, first, 0, valueSize,
                                  doubleFlag);
        } else {
            written = WriteEntity(archive, record, points.data(), block, first, 0, valueSize,
                                  doubleFlag);
        }
        if (!written)
            return 0;
        // Skipped entities do not get here, so the first one handled is the one written with the
        // full block.
        first = 0;
    }

    const bool fileSave = running == kCommandFileSave || running == kCommandFileSaveAs ||
                          running == kCommandLayerSave;
    // The end mark reads as a record head with code -1 and length -1. Four-byte files saved by
    // these three commands end without it; in other cases it is written.
    if (!(fileSave && valueSize == 4))
        archive.WriteI32(-1);
    return 1;
}

BinaryDrawingLosses CountBinaryDrawingLosses(CTarvDoc& doc, bool twoD)
{
    BinaryDrawingLosses losses;
    CTarvApp& app = GetTarvApp();
    // This mirrors the clamp in WriteMaterials: the first two materials are not part of the table
    // and do not count as lost.
    if (app.SaveDoublePrecision)
        losses.materials = std::max(0, doc.GetMaterialCount() - 2 - kMax1400Records);
    if (!twoD)
        return losses;
    const std::uint16_t running = doc.GetRunningCommand();
    const bool markedOnly = doc.IsCopyingSelection() || app.SaveMarkedOnly;
    const std::int32_t count = doc.GetEntityCount();
    for (std::int32_t i = 0; i < count; ++i) {
        // These are the tests WriteDrawing applies in 2-D, so entities that would be passed over
        // anyway are not reported.
        if (!PassesSaveFilters(doc, i, markedOnly, running) || !IsVisibleIn2D(doc, i))
            continue;
        const std::uint16_t type = doc.GetEntityType(i);
        if (type == 22 || type == 40)
            ++losses.hiddenTexts;
    }
    return losses;
}

bool ConfirmBinaryDrawingLosses(CTarvDoc& doc, bool twoD)
{
    const BinaryDrawingLosses losses = CountBinaryDrawingLosses(doc, twoD);
    if (!losses.Any())
        return true;
    // The message is an opening string, a line for each kind of loss that occurred, and a closing
    // string after a blank line. An answer other than OK gives false.
    std::string text = LoadResStringOrEmpty(62020);
    if (losses.hiddenTexts > 0)
        text += "\n" + drawing_file::FormatCount(62022, losses.hiddenTexts);
    if (losses.materials > 0)
        text += "\n" + drawing_file::FormatCount(62023, losses.materials);
    text += "\n\n" + LoadResStringOrEmpty(62024);
    return TarvMessageBox(text, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}
