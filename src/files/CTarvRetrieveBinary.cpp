// The binary drawing reader: settings, materials, placement, meshes and entity records.
#include "files/BinaryDrawingFile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "commands/Feedback.h"
#include "display/CTvText.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "files/AsciiDrawingFile.h"
#include "files/DrawingFileValues.h"
#include "files/DrawingPlacement.h"
#include "files/LegacyDimensions.h"
#include "files/Previews.h"
#include "files/ViewParameterFile.h"
#include "geometry/Kernel.h"
#include "geometry/PlaneRotation.h"
#include "geometry/Polygon.h"
#include "modelling/ArcPlacement.h"
#include "platform/CNumbers.h"
#include "platform/EventPump.h"
#include "platform/MainWindowPort.h"
#include "platform/MessageSink.h"
#include "platform/ToolWindowPort.h"
#include "resources/Strings.h"
#include "store/EntityTypes.h"

using drawing_file::kArrayRoom;
using drawing_file::kMeshHeader;
using drawing_file::kMeshRow;
using drawing_file::NearestByte;

namespace {

// Record code that carries a layer number instead of an entity; the entities after it take that
// layer until the next such record.
constexpr int kLayerRecord = 21;

// Little-endian, put together unsigned and only then turned signed, so the bytes FF FF come out as
// -1, the value the end mark and the material words rely on. The caller makes sure two bytes are
// there.
std::int16_t Read16(const std::uint8_t* p)
{
    return std::int16_t(std::uint16_t(p[0] | (p[1] << 8)));
}

std::int32_t Read32(const std::uint8_t* p)
{
    // Each byte is widened to unsigned before its shift; a top byte of 80 or more would otherwise
    // be shifted into the sign bit of an int.
    return std::int32_t(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) |
                        (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24));
}

float ReadFloat32(const std::uint8_t* p)
{
    // Copied bytewise because a value may start at an address not aligned for a float; a pointer
    // cast would be undefined there.
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

// A floatFlag of 0 means an 8-byte double, whatever the file's own value size; the camera part of
// record 1345 depends on that by passing 0 outright. No length is checked here, so the caller must
// know that 4 or 8 bytes are present.
double ReadReal(const std::uint8_t* p, int floatFlag)
{
    if (floatFlag)
        return double(ReadFloat32(p));
    double d;
    std::memcpy(&d, p, 8);
    return d;
}

// One value of the file's size; false on a short read.
bool ReadValue(ByteReader& archive, int floatFlag, double& value)
{
    if (floatFlag) {
        float f;
        if (!archive.ReadFloat(f))
            return false;
        value = double(f);
        return true;
    }
    return archive.ReadDouble(value);
}

// count values into arr (count <= 255); false on a short read.
bool ReadValues(ByteReader& archive, int floatFlag, std::vector<double>& arr, int count)
{
    for (int i = 0; i < count; ++i)
        if (!ReadValue(archive, floatFlag, arr[std::size_t(i)]))
            return false;
    return true;
}

// The drawing box of a 1200 record (x0, y0, w, h, z0, d): as many as its length holds. A value
// that is no finite number counts as 0: placed through it, every point would be lost.
void ReadBoxValues(const std::vector<std::uint8_t>& payload, int length, int valueSize,
                   int floatFlag, double* box)
{
    // A shorter record leaves the later slots of box as they were: 32 bytes of 8-byte values fill
    // x0, y0, w and h, while z0 and d keep what the caller had in them.
    const int n = std::min<int>(length / valueSize, 6);
    for (int i = 0; i < n; ++i) {
        box[i] = ReadReal(payload.data() + i * valueSize, floatFlag);
        if (!std::isfinite(box[i]))
            box[i] = 0.0;
    }
}

// What the file head tells the records after it.
struct StreamHead {
    bool twoD = false;
    int valueSize = 8;
    int floatFlag = 0; // values are float32
};

// The file head: false unless it is a drawing of ours with values of 4 or 8 bytes (no writer
// makes other sizes).
bool ReadFileHead(ByteReader& archive, StreamHead& head)
{
    std::int16_t headerCode = 0;
    std::int16_t revision = 0;
    std::int16_t valueSize = 0;
    if (!archive.ReadI16(headerCode) || !archive.ReadI16(revision) ||
        !archive.ReadI16(valueSize))
        return false;
    // Codes 1000 to 1099 are 2-D drawings and 1100 to 1199 are 3-D ones. The value size checked
    // here is a divisor and a byte count later on, so nothing past this point tests it again.
    if (headerCode < 1000 || headerCode > 1199 || revision < 4 ||
        (valueSize != 4 && valueSize != 8))
        return false;
    head.twoD = headerCode < 1100;
    head.valueSize = valueSize;
    head.floatFlag = valueSize == 4 ? 1 : 0;
    return true;
}

// A record of code 1001 or above, read whole; the drawing box of a 1200 record goes to lo and
// hi as its corners (z 0 in 2-D). False on a short read.
bool ReadUpperRecord(ByteReader& archive, const StreamHead& head, int code, int length,
                     std::vector<std::uint8_t>& payload, PointRecord& lo, PointRecord& hi)
{
    // The payload is read before the code is looked at, so the archive stands at the next record
    // whether or not the code is known.
    if (!archive.ReadBytes(payload, std::size_t(length)))
        return false;
    if (code == 1200) {
        // Zeros first, so that a box record too short for six values gives a flat or empty box
        // instead of stray numbers. The record holds sizes, not a second corner: x0 10 and w 5
        // give lo.x 10 and hi.x 15.
        double v[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        ReadBoxValues(payload, length, head.valueSize, head.floatFlag, v);
        lo.x = v[0];
        lo.y = v[1];
        lo.z = head.twoD ? 0.0 : v[4];
        hi.x = v[0] + v[2];
        hi.y = v[1] + v[3];
        hi.z = head.twoD ? 0.0 : v[4] + v[5];
    }
    return true;
}

bool AllFinite(const double* x, const double* y, const double* z, int count)
{
    // One bad coordinate is enough to refuse the whole set. A count of 0 passes, so callers that
    // need points test the count themselves.
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || !std::isfinite(z[i]))
            return false;
    return true;
}

bool AllFinite(const PointRecord* points, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) ||
            !std::isfinite(points[i].z))
            return false;
    return true;
}

// The colour words (red, green, blue) of an attribute block.
std::uint32_t BlockColor(const RunningBlock& block)
{
    // Packed as 0x02BBGGRR with one byte kept of each word: red 255, green 128, blue 0 gives
    // 0x020080FF. The mask stops a word above 255 from running into its neighbour.
    return 0x02000000u | (std::uint32_t(block.Get16(6) & 0xFF) << 16) |
           (std::uint32_t(block.Get16(4) & 0xFF) << 8) | std::uint32_t(block.Get16(2) & 0xFF);
}

// A record's text: its length, then its bytes; longer texts than the store keeps are cut.
bool ReadRecordText(ByteReader& archive, std::string& text, int& joins)
{
    std::int16_t textLength = 0;
    if (!archive.ReadI16(textLength) || textLength < 0)
        return false;
    // One byte more than the text, so there is room for the closing zero even when nothing is cut.
    std::vector<char> buffer(std::size_t(textLength) + 1, '\0');
    // The full stored length is read even when the text will be cut; otherwise the next record
    // head would be taken from the middle of this text.
    if (!archive.ReadBytes(buffer.data(), std::size_t(textLength)))
        return false;
    // The cut comes before JoinTextLines, which therefore works on the kept part alone. Its result
    // goes out in joins, where a value other than 0 keeps CompleteFilePoints from fitting a box to
    // the text.
    const int kept = std::min<int>(textLength, kMaxFileTextLength);
    buffer[std::size_t(kept)] = '\0';
    joins = JoinTextLines(buffer.data(), kept);
    text = buffer.data();
    return true;
}

// A record's code and length; false where the records end: a short read, the end mark or a
// negative code or length.
bool ReadRecordHead(ByteReader& archive, std::int16_t& code, std::int16_t& length)
{
    if (!archive.ReadI16(code) || !archive.ReadI16(length))
        return false;
    return !((code == -1 && length == -1) || code < 0 || length < 0);
}

// The text of a record that is passed over.
bool SkipRecordText(ByteReader& archive)
{
    std::int16_t textLength = 0;
    // The order of the tests matters: the length is used for the skip only once it has been read
    // and found not negative, since a negative one would turn into a huge unsigned size.
    return archive.ReadI16(textLength) && textLength >= 0 &&
           archive.Skip(std::size_t(textLength));
}

// The points and (above code 768) the text of a record that is passed over.
bool SkipRecordBody(ByteReader& archive, const StreamHead& head, int code, int count)
{
    // Four points of a 3-D file with 8-byte values take 4 * 3 * 8 = 96 bytes; in a 2-D file no z
    // array is stored, so the same four take 64.
    const std::size_t dimension = head.twoD ? 2 : 3;
    if (!archive.Skip(std::size_t(count) * dimension * std::size_t(head.valueSize)))
        return false;
    return code <= 768 || SkipRecordText(archive);
}

// A reference record's points (count 0 to 3), stored as the arrays are: every x, every y, then
// in 3-D every z. False on a short read.
bool ReadReferencePoints(ByteReader& archive, const StreamHead& head, int count,
                         PointRecord* refs)
{
    // Two points in 3-D arrive as x0 x1 y0 y1 z0 z1. In 2-D the loop stops after y and z is left
    // as the caller had it.
    for (int axis = 0; axis < (head.twoD ? 2 : 3); ++axis)
        for (int i = 0; i < count; ++i) {
            PointRecord& p = refs[i];
            if (!ReadValue(archive, head.floatFlag, axis == 0 ? p.x : axis == 1 ? p.y : p.z))
                return false;
            p.w = 1.0;
        }
    return true;
}

// An entity's coordinate arrays (none for a mesh header), with room for what the legacy
// conversion adds, and its text where its type has one. False on a short read.
bool ReadEntityBody(ByteReader& archive, const StreamHead& head, int type, int count,
                    std::vector<double>& x, std::vector<double>& y, std::vector<double>& z,
                    std::string& text, int& joins)
{
    // The arrays are shared by successive entities, so assign wipes them as well as sizing them.
    // The zeros also serve as the z values of a 2-D file, for which no z array is read.
    const std::size_t room = std::size_t(std::max(count, kArrayRoom)) + 1;
    x.assign(room, 0.0);
    y.assign(room, 0.0);
    z.assign(room, 0.0);
    const int f = head.floatFlag;
    // A mesh header's count does not announce coordinates, so reading arrays for it would swallow
    // the records that follow.
    if (type != kMeshHeader &&
        (!ReadValues(archive, f, x, count) || !ReadValues(archive, f, y, count) ||
         (!head.twoD && !ReadValues(archive, f, z, count))))
        return false;
    return !EntityTypeHasText(std::uint16_t(type)) || ReadRecordText(archive, text, joins);
}

// Narrowing that stays defined for values beyond float's range.
double NarrowToFloat(double value)
{
    // NaN is handed back as it is so that the later finite test can refuse the entity. Infinities
    // and values such as 1e300 are pulled to the largest float and therefore pass that test.
    if (std::isnan(value))
        return value;
    return double(float(std::clamp(value, -double(FLT_MAX), double(FLT_MAX))));
}

// An unnamed file material that is not new is the one whose parameter bytes it shares (the
// same test as CTarvDoc::IsNewMaterial); its empty name would find nothing.
int FindMaterialByBytes(const CTarvDoc& doc, const MaterialRecord& record)
{
    // Only the bytes before the name are compared, and the first match wins. The result is -1 when
    // no material has the same parameters.
    for (int i = 0; i < doc.GetMaterialCount(); ++i) {
        MaterialRecord other;
        doc.GetMaterial(i, other);
        if (std::memcmp(other.bytes, record.bytes, MaterialRecord::kNameOffset) == 0)
            return i;
    }
    return -1;
}

bool IsMaterialArrayCode(int code)
{
    // These codes write one property for a run of materials straight into the table. They are also
    // the settings records that ReadDrawing applies when it is not opening a file.
    return (code >= 1322 && code <= 1327) || (code >= 1341 && code <= 1344);
}

} // namespace

void ReportStoreOverflow(StoreErrorFlags flags)
{
    GetMessageSink().Beep();
    ReportStoreErrors(flags, MB_OK);
}

void FitFileTextBox(CTarvDoc& doc, CTarvView* view, EntityRecord record, const std::string& text,
                    double* x, double* y, double* z, int& count)
{
    // The record is a copy, so forcing type 3 here does not reach the caller's entity.
    record.type = 3;
    int boxCount = count;
    CTvText textObject(&doc, view, text, &record);
    // The points are written straight into the caller's arrays, which must have room for four. The
    // count is taken over only if a full box of four came back; with another result the caller
    // goes on with the count it had.
    textObject.DrawTextXYZ(nullptr, x, y, z, boxCount, 0, 0);
    if (boxCount == 4)
        count = boxCount;
}

// Type, count and text are changed in place, so a caller has to use the values as they stand
// afterwards for storing. It expects points that are already placed, because the text box and the
// converted dimensions are derived from them.
void CompleteFilePoints(CTarvDoc& doc, CTarvView* view, const EntityRecord& look,
                        std::uint16_t& type, double* x, double* y, double* z, int& count,
                        std::string& text, int joins)
{
    if (type == 18)
        ConvertLegacyLinearDimension(type, x, y, z, count, text);
    else if (type == 19)
        ConvertLegacyAngularDimension(type, x, y, z, count, text);
    else if (type == 3 && count < 4 && joins == 0)
        FitFileTextBox(doc, view, look, text, x, y, z, count);
}

CTarvRetrieveBinary::CTarvRetrieveBinary(CTarvDoc* doc) : m_doc(doc) {}

// Has to run before ApplySettingsRecord or ApplyMaterial1400 handles a file's materials, since
// both count from m_firstMaterial. With 5 materials in the table, the file's first one goes to
// index 5. ReadDrawing does the same resets itself.
void CTarvRetrieveBinary::BeginFileMaterials()
{
    m_firstMaterial = std::uint16_t(m_doc->GetMaterialCount());
    m_materialMap.clear();
    m_materialsPending = false;
}

// Adds one file material if it is new and notes in m_materialMap which table index the file's
// number mapIndex now stands for. The map must already be sized, because an index outside it is
// ignored.
void CTarvRetrieveBinary::AddFileMaterial(MaterialRecord record, int mapIndex, int& added)
{
    CTarvDoc& doc = *m_doc;
    // Cleared before the record is compared or stored, so what the file had in this byte plays no
    // part in either.
    record.bytes[28] = 0;
    // Ends the name inside its field even if the file filled the field to the last byte; the name
    // is used as a C string from here on.
    record.bytes[MaterialRecord::kNameOffset + MaterialRecord::kNameMax] = 0;
    if (doc.IsNewMaterial(record)) {
        // Counts stored materials, not file positions, so a duplicate leaves no gap. With
        // m_firstMaterial 5 and three file materials of which the second is known already, the
        // first goes to 5 and the third to 6.
        const int index = m_firstMaterial + added;
        if (record.Name()[0] == '\0')
            SetMaterialRecordName(record, FormatC("MAT%u", unsigned(index)));
        // A failed store does not raise added, so the next new material tries the same index
        // again.
        if (doc.PutMaterial(index, record)) {
            ++added;
            GetToolWindowPort().AddMaterialToBox(doc, record.Name());
        }
    }
    // Looked up again instead of taking index, because a material that was not new lives at an
    // older index. A material just given a MAT name is found by that name.
    if (mapIndex >= 0 && mapIndex < int(m_materialMap.size()))
        m_materialMap[std::size_t(mapIndex)] = record.Name()[0] != '\0'
                                                   ? doc.FindMaterial(record.Name())
                                                   : FindMaterialByBytes(doc, record);
}

// The array records have filled slots from m_firstMaterial on, one property at a time, so
// duplicates can be told only once the run is over. This takes those slots out again and passes
// each through AddFileMaterial. A second call without new array records does nothing.
void CTarvRetrieveBinary::CommitPendingMaterials()
{
    if (!m_materialsPending)
        return;
    m_materialsPending = false;
    CTarvDoc& doc = *m_doc;
    const int current = doc.GetMaterialCount();
    // Copies are taken first, since the deletions below remove the originals.
    std::vector<MaterialRecord> read;
    for (int k = m_firstMaterial; k < current; ++k) {
        MaterialRecord record;
        doc.GetMaterial(k, record);
        read.push_back(record);
    }
    // The table goes back to what it held; each file material then joins only when new.
    for (int k = current - 1; k >= m_firstMaterial; --k)
        doc.DeleteMaterial(k);
    // Sized before the loop because AddFileMaterial writes only inside the map. An entry still at
    // -1 afterwards becomes material 0 when an entity asks for it.
    m_materialMap.assign(read.size(), -1);
    int added = 0;
    for (std::size_t i = 0; i < read.size(); ++i)
        AddFileMaterial(read[i], int(i), added);
    GetToolWindowPort().RefreshMaterialBox(doc);
}

// The payload starts with two words, the size of one record and the number of records, followed by
// the records themselves. The map gets one entry per record, in file order, for the entities that
// follow.
void CTarvRetrieveBinary::ApplyMaterial1400(const std::uint8_t* payload, int length)
{
    if (length < 4)
        return;
    const int size = Read16(payload);
    int count = std::max<int>(Read16(payload + 2), 0);
    // The stated count is cut to what the payload holds: a count of 10 in a record with room for 3
    // gives 3. A size of 0 or less must not reach the division.
    if (size > 0)
        count = std::min(count, (length - 4) / size);
    else
        count = 0;
    // Done before the size test, so that with an unknown record size the entities' material
    // numbers still fall inside the map and end up as material 0.
    m_materialMap.assign(std::size_t(count), -1);
    if (size != kMaterialFileRecordSize)
        return; // records of another size are skipped
    int added = 0;
    for (int i = 0; i < count; ++i) {
        MaterialRecord record;
        std::memcpy(record.bytes, payload + 4 + i * size, sizeof record.bytes);
        AddFileMaterial(record, i, added);
    }
    GetToolWindowPort().RefreshMaterialBox(*m_doc);
}

// The payload is a word with the number of names, then the names one after another, each closed by
// a zero byte. Layers at or above that number keep the names they have.
void CTarvRetrieveBinary::ReadLayerNames(const std::uint8_t* payload, int length)
{
    if (length < 2)
        return;
    // All 256 layers: a name on layer 255 comes back too.
    const int n = std::clamp<int>(Read16(payload), 0, LayerTable::kLayers);
    int at = 2;
    for (int layer = 0; layer < n; ++layer) {
        char name[LayerTable::kNameField] = {};
        // When the payload runs out before the names do, the remaining layers up to n are given
        // empty names.
        if (at < length) {
            int end = at;
            while (end < length && payload[end] != 0)
                ++end;
            // Only the copy is shortened for an overlong name; the position moves on by the full
            // stored length, so the next name still starts at its own first byte. For AB, zero, C,
            // zero from offset 2, the names start at 2 and 5.
            const int size = std::min(end - at, LayerTable::kNameField - 1);
            std::memcpy(name, payload + at, std::size_t(size));
            at = end + 1;
        }
        m_doc->SetLayerName(layer, name);
    }
}

// Applies one record of the 1300 range to the document, the application or the active view. A
// record too short for its value, or a code not listed, changes nothing. The material cases write
// to slots counted from m_firstMaterial and leave them pending until CommitPendingMaterials sorts
// them out.
void CTarvRetrieveBinary::ApplySettingsRecord(int code, const std::uint8_t* payload, int length,
                                              int floatFlag)
{
    CTarvDoc& doc = *m_doc;
    CTarvApp& app = GetTarvApp();
    const int valueSize = floatFlag ? 4 : 8;
    // Word and value are two readings of the same first bytes; the code decides which one counts.
    // Each is decoded only if the payload is long enough for it.
    const bool hasWord = length >= 2;
    const int word = hasWord ? Read16(payload) : 0;
    const bool hasValue = length >= valueSize;
    const double value = hasValue ? ReadReal(payload, floatFlag) : 0.0;
    const int first = m_firstMaterial;

    // Set before the switch so that the next record outside the 1300 range, or the end of the
    // file, makes ReadDrawing commit the slots.
    if (IsMaterialArrayCode(code))
        m_materialsPending = true;
    switch (code) {
    case 1300:
        if (hasWord)
            app.SystemSetting7 = std::int16_t(word);
        break;
    case 1301:
        if (hasWord)
            doc.showAttributes = word != 0 ? 1 : 0;
        break;
    case 1303:
        if (hasWord)
            doc.cursorGridOn = word != 0 ? 1 : 0;
        break;
    case 1305:
        if (hasWord)
            doc.systemByte26 = word != 0 ? 1 : 0;
        break;
    case 1306:
        if (hasWord)
            app.LinearDimensionFormat = std::int16_t(word);
        break;
    case 1308:
        if (hasValue && value > 0.0)
            app.LargeCursorStep = value;
        break;
    case 1309:
        if (hasValue && value > 0.0)
            doc.SetUnitsFactor(value);
        break;
    case 1310:
        if (hasValue && value > 0.0)
            doc.cursorGridStep = value;
        break;
    case 1311:
        if (hasValue && value > 0.0)
            app.Text2DSize = value;
        break;
    case 1312:
        if (hasValue && value > 0.0)
            app.Text2DAngle = value;
        break;
    case 1313:
        if (hasValue)
            app.PrintScale = value > 0.0 ? 1.0 / value : 0.0;
        break;
    case 1314:
        if (hasValue && value > 0.0)
            app.UnitsPerInch = value;
        break;
    case 1316:
    case 1317:
        if (hasValue) {
            // Without an active view the angle is dropped. With one, the matrix is rebuilt at once
            // because it depends on the angle just changed, and the view is saved after that.
            if (CTarvView* view = GetDocumentActiveView(doc)) {
                (code == 1316 ? view->elevation : view->azimuth) = value;
                view->BuildViewMatrix();
                view->SavePreviousView();
            }
        }
        break;
    case 1335:
        if (hasValue)
            app.SmallCursorStep = value;
        break;
    case 1318:
    case 1319:
    case 1320: {
        // However long the record says it is, there are eight lights.
        const int n = std::min(length / 4, kMaxFileLights);
        for (int i = 0; i < n; ++i) {
            // Light values are 4-byte floats even in a file whose value size is 8, hence the fixed
            // step of 4 here and the division of length by 4.
            const float f = ReadFloat32(payload + i * 4);
            DocumentLight& light = doc.lights[std::size_t(i)];
            (code == 1318 ? light.angle1 : code == 1319 ? light.angle2 : light.intensity) = f;
        }
        break;
    }
    case 1321: {
        const int n = std::min(length, kMaxFileLights);
        for (int i = 0; i < n; ++i)
            doc.lights[std::size_t(i)].on = payload[i] != 0 ? 1 : 0;
        break;
    }
    case 1322:
    case 1323:
    case 1324:
    case 1325:
    case 1326: {
        // These arrays hold 4-byte floats whatever the file's value size, and the limit keeps an
        // overlong record from filling the table.
        const int n = std::min(length / 4, kMaxFileMaterialArray);
        for (int i = 0; i < n; ++i) {
            const float f = ReadFloat32(payload + i * 4);
            const int index = first + i;
            switch (code) {
            // Fractions are kept as hundredths in a byte, so 0.5 is stored as 50. Code 1324 below
            // is scaled differently: 100 / 5 is stored as 20.
            case 1322: doc.SetMaterialByte0(index, NearestByte(f * 100.0)); break;
            case 1323: doc.SetMaterialByte1(index, NearestByte(f * 100.0)); break;
            case 1324: doc.SetMaterialByte2(index, NearestByte(f / 5.0)); break;
            case 1325: doc.SetMaterialByte3(index, NearestByte(f * 100.0)); break;
            default: doc.SetMaterialTextureScale(index, NearestByte(f * 100.0)); break;
            }
        }
        break;
    }
    case 1327:
    case 1342:
    case 1343: {
        const int n = std::min(length, kMaxFileMaterialArray);
        for (int i = 0; i < n; ++i) {
            const int index = first + i;
            if (code == 1327)
                doc.SetMaterialTexture(index, payload[i]);
            else if (code == 1342)
                doc.SetMaterialByte9(index, payload[i]);
            else
                doc.SetMaterialByte10(index, payload[i]);
        }
        break;
    }
    case 1341: {
        const int n = std::min(length / 4, kMaxFileMaterialArray);
        for (int i = 0; i < n; ++i)
            doc.SetMaterialColor(first + i, std::uint32_t(Read32(payload + i * 4)));
        break;
    }
    case 1344: {
        // Names stand in fixed fields of 17 bytes. The local array is zeroed and one longer than
        // what is copied, so a field without a closing zero still gives a proper string.
        const int n = std::min(length / 17, kMaxFileMaterialArray);
        for (int i = 0; i < n; ++i) {
            char name[MaterialRecord::kNameMax + 1] = {};
            std::memcpy(name, payload + i * 17, MaterialRecord::kNameMax);
            doc.SetMaterialName(first + i, name);
        }
        break;
    }
    case 1329:
        if (hasValue)
            doc.screenGridSpacing = value;
        break;
    case 1330:
        if (hasWord)
            doc.screenGridLines = std::int16_t(word);
        break;
    case 1331:
        if (hasWord)
            doc.screenGridPlane = std::int16_t(word);
        break;
    case 1332:
        // The length must cover all three coordinates before any is used, so a short record cannot
        // leave a centre that is half old and half new.
        if (length >= 3 * valueSize)
            doc.screenGridCenter = {value, ReadReal(payload + valueSize, floatFlag),
                                    ReadReal(payload + 2 * valueSize, floatFlag), 1.0};
        break;
    case 1333:
        if (hasWord)
            doc.screenGridOn = word != 0 ? 1 : 0;
        break;
    case 1340:
        ReadLayerNames(payload, length);
        break;
    case 1345:
        // The exact length matters because the reads below go up to byte 127 without further
        // tests. The numbers are doubles in a file of either value size, so ReadReal gets 0
        // instead of floatFlag.
        if (app.StartedAsOleServer && length == 128) {
            std::memcpy(doc.savedViewBlock.data(), payload, 128);
            // The first two bytes are overwritten after the copy, so the block holds the
            // little-endian word 1 there whatever the file had.
            doc.savedViewBlock[0] = 1;
            doc.savedViewBlock[1] = 0;
            NamedView& camera = doc.documentCamera;
            camera.projection = Read16(payload + 6);
            camera.scale = ReadReal(payload + 8, 0);
            camera.elevation = ReadReal(payload + 24, 0);
            camera.azimuth = ReadReal(payload + 32, 0);
            camera.roll = ReadReal(payload + 40, 0);
            camera.target = {ReadReal(payload + 48, 0), ReadReal(payload + 56, 0),
                             ReadReal(payload + 64, 0), ReadReal(payload + 72, 0)};
            camera.eyeOffset = {ReadReal(payload + 80, 0), ReadReal(payload + 88, 0),
                                ReadReal(payload + 96, 0), ReadReal(payload + 104, 0)};
            camera.depthValue = ReadReal(payload + 112, 0);
            camera.stepValue = ReadReal(payload + 120, 0);
        }
        break;
    default:
        break;
    }
}

// Returns 0 only for a bad file head, before anything is touched. From then on the result is 1
// even when the records break off; m_damaged and m_cutShort tell the caller how the reading ended.
// After the head is accepted there is no early return, because the code after the loop has to
// unlock the windows and settle materials and ids.
int CTarvRetrieveBinary::ReadDrawing(ByteReader& archive, const PointRecord* insert,
                                     int insertCount)
{
    CTarvDoc& doc = *m_doc;
    CTarvApp& app = GetTarvApp();
    StreamHead head;
    if (!ReadFileHead(archive, head))
        return 0;
    const bool twoD = head.twoD;
    const int valueSize = head.valueSize;
    const int floatFlag = head.floatFlag;
    const bool embedded = doc.hasServerItem;
    // Only a true open takes over the file's settings and view. An insertion keeps those of the
    // current drawing and takes just materials and entities.
    const bool opening = doc.GetRunningCommand() == kCommandFileOpen && !embedded;

    // The ids are cleared before the merge object is set up on the document, so an opened file
    // starts without leftovers of the previous drawing.
    if (opening) {
        doc.ClearSolidIds();
        doc.ClearGroupIds();
    }
    drawing_file::FileIdMerge ids(doc);
    m_firstMaterial = std::uint16_t(doc.GetMaterialCount());
    m_materialMap.clear();
    m_materialsPending = false;
    m_reportFlags = 0;
    m_notNumbers = 0;
    m_tooFar = 0;

    CTarvView* view = nullptr;
    const std::string path = GetDocumentFilePath(doc);
    if (opening)
        view = LoadViewParameterFile(doc, path, 'B', twoD);
    else
        view = GetDocumentActiveView(doc);
    doc.pendingPath.clear();

    MainWindowPort& mainWindow = GetMainWindowPort();
    CMainFrame* mainFrame = GetMainFrame();
    // An embedded document can be read without a view. In the other cases a missing view means the
    // loop is not entered, and endedCleanly then starts as true, so this does not count as damage.
    const bool readRecords = embedded || view != nullptr;
    if (readRecords && !embedded)
        PrepareViewsForRead(doc, *view);
    // The windows are locked because events are pumped during the loop and a command started then
    // would meet a half-read drawing. The matching block after the loop undoes this, so the loop
    // must be left by break.
    if (!embedded) {
        if (mainFrame)
            mainFrame->m_abort = 0;
        mainWindow.BeginCancelDialog(doc);
        GetToolWindowPort().EnableToolboxes(false);
        mainWindow.EnableMainWindow(false);
    }

    DrawingPlacement placement;
    // Clamped because the loop below copies into an array meant for three points. With a count of
    // 0 the insert pointer is not touched.
    placement.insertCount = std::clamp(insertCount, 0, 3);
    for (int i = 0; i < placement.insertCount; ++i)
        placement.insert[i] = insert[i];
    // Computed once for files without a box or reference points, and again whenever one of those
    // arrives. Points already stored are not moved by a later change.
    placement.Compute();

    RunningBlock block;
    int currentLayer = doc.GetCurrentLayer();
    std::uint32_t lastColor = 0x02000000;
    drawing_file::PendingMesh mesh;
    std::vector<double> x, y, z;
    std::vector<std::uint8_t> payload;
    PumpPacer pacer; // a long file pumps events by time, not by record

    // Reads an entity's attribute block (length bytes) into the running block.
    auto readBlock = [&](int length) {
        if (length < 0 || length > kAttributeBlockSize)
            return false;
        return archive.ReadBytes(block.bytes, std::size_t(length));
    };

    // Every way out of the loop but these leaves a damaged stream behind.
    bool endedCleanly = !readRecords;
    m_damaged = false;
    m_cutShort = false;
    while (readRecords) {
        // Store errors raised while handling one record are reported here, at the start of the
        // next pass. The reading then stops on purpose, so it is marked as cut short and not as
        // damaged.
        if (m_reportFlags != 0) {
            ReportStoreOverflow(m_reportFlags);
            m_reportFlags = 0;
            m_cutShort = true;
            endedCleanly = true;
            break;
        }
        if (!embedded) {
            pacer.PumpIfDue();
            if (mainFrame && mainFrame->m_abort) {
                endedCleanly = true;
                break;
            }
        }
        std::int16_t code = 0;
        std::int16_t length = 0;
        if (archive.AtEnd()) {
            // Only a File Save at value size 4 writes no end marker; it stops at a record's start.
            endedCleanly = valueSize == 4;
            break;
        }
        if (!archive.ReadI16(code) || !archive.ReadI16(length))
            break;
        if (code == -1 && length == -1) {
            endedCleanly = true;
            break;
        }
        if (length < 0 || code < 0)
            break; // no record has a negative code or length
        // The entity records refer to materials through m_materialMap, so the map has to be
        // finished before the first record outside the 1300 range is handled.
        if (m_materialsPending && !(code >= 1300 && code <= 1399))
            CommitPendingMaterials();

        if (code >= 1001) {
            if (!archive.ReadBytes(payload, std::size_t(length)))
                break;
            if (code >= 1300 && code <= 1399) {
                // Zero bytes are added behind the data as a margin, while the length passed on
                // stays that of the record, so the length tests in ApplySettingsRecord still see
                // the true size.
                payload.resize(std::size_t(length) + 16, 0);
                if (opening || IsMaterialArrayCode(code))
                    ApplySettingsRecord(code, payload.data(), length, floatFlag);
                if (doc.GetStoreErrorFlags() != 0)
                    m_reportFlags = doc.GetStoreErrorFlags();
            } else if (code == 1200) {
                // A short box record replaces just the values it holds. The placement has to be
                // computed again before the next entity is read, since Apply uses the result.
                ReadBoxValues(payload, length, valueSize, floatFlag, placement.box);
                placement.Compute();
            } else if (code == 1400) {
                ApplyMaterial1400(payload.data(), length);
                if (doc.GetStoreErrorFlags() != 0)
                    m_reportFlags = doc.GetStoreErrorFlags();
            }
            continue;
        }

        int type = code;
        if (code > 256) {
            if (!readBlock(length))
                break;
            const int count = block.Get16(0);
            if (count < 0 || count > kMaxEntityPoints)
                break;
            // Below 1001 this fits one code, 794, which is 768 + 26; it is read on as an entity of
            // type 26 with its text. The other codes above 256 are passed over with their points
            // and text.
            const bool textEntity = code > 768 && (code & 0xFF) == 26;
            if (!textEntity) {
                if (!SkipRecordBody(archive, head, code, count))
                    break;
                continue;
            }
            type = 26;
        } else if (!readBlock(length)) {
            break;
        }

        // Tested before the layer and entity branches because the count of this record has its own
        // limit of three, the size of refs.
        if (type == 0) {
            // Reference points: at most three, and only insertion uses them.
            const int count = block.Get16(0);
            if (count < 0 || count > 3)
                break;
            PointRecord refs[3];
            if (!ReadReferencePoints(archive, head, count, refs))
                break;
            // Reference points that are no numbers place nothing: the box's corner does.
            if (placement.insertCount > 0 && count >= 1 && AllFinite(refs, count)) {
                // The stored count is what CollapseReferencePoints returns, which may differ from
                // the number read. Nothing is taken over when no insertion points were given.
                std::copy(refs, refs + count, placement.refs);
                placement.refCount = CollapseReferencePoints(refs, count);
                placement.Compute();
            }
            continue;
        }
        if (type == kLayerRecord) {
            const int layer = block.Get16(0);
            if (layer < 0 || layer >= LayerTable::kLayers)
                break;
            // Layer 0 in the file stands for the document's current layer; another number is used
            // as it is, so 7 puts the following entities on layer 7.
            currentLayer = layer == 0 ? doc.GetCurrentLayer() : layer;
            continue;
        }

        int count = block.Get16(0);
        if (count < 0 || count > kMaxEntityPoints)
            break;
        std::string text;
        int joins = 0;
        if (!ReadEntityBody(archive, head, type, count, x, y, z, text, joins))
            break;

        // Called for each entity whose body was read, ahead of the tests below that may refuse it,
        // so the mesh tracking sees the rows in file order.
        mesh.Follow(doc, type, count);

        std::uint16_t entityType = std::uint16_t(type);
        if (type != kMeshHeader) {
            // Placing comes first; the arc end, the text box and the converted dimensions below
            // are worked out from the placed points.
            for (int i = 0; i < count; ++i) {
                const std::size_t k = std::size_t(i);
                placement.Apply(x[k], y[k], z[k]);
                // With 4-byte values the results are cut back to float precision, so the stored
                // coordinates are ones a float can hold exactly.
                if (floatFlag) {
                    x[k] = NarrowToFloat(x[k]);
                    y[k] = NarrowToFloat(y[k]);
                    z[k] = NarrowToFloat(z[k]);
                }
            }
            // The third point is put back on the circle after placing and narrowing, which can
            // both shift it slightly. The float variant is used for float files so that the result
            // has the same precision as the other points.
            if (type == 16) {
                if (floatFlag) {
                    float fx[3], fy[3], fz[3];
                    for (int i = 0; i < 3 && i < count; ++i) {
                        fx[i] = float(x[std::size_t(i)]);
                        fy[i] = float(y[std::size_t(i)]);
                        fz[i] = float(z[std::size_t(i)]);
                    }
                    if (PlaceArcEndOnCircleF(fx, fy, fz, count)) {
                        x[2] = fx[2];
                        y[2] = fy[2];
                        z[2] = fz[2];
                    }
                } else {
                    PlaceArcEndOnCircleXYZ(x.data(), y.data(), z.data(), count);
                }
            } else {
                EntityRecord look;
                look.color = BlockColor(block);
                look.arrowStyle = std::int8_t(block.Get16(12));
                // From here on entityType and count may differ from what the file said, while type
                // still holds the file's own code.
                CompleteFilePoints(doc, view, look, entityType, x.data(), y.data(), z.data(),
                                   count, text, joins);
            }
            if (count == 0 && EntityTypeHasPoints(entityType))
                continue; // nothing to place or draw; no record of ours is empty
            // A coordinate that is no number (or infinite at value size 8) would make the
            // entity invisible and spread through every operation on it: it is refused.
            if (!AllFinite(x.data(), y.data(), z.data(), count)) {
                ++m_notNumbers;
                continue;
            }
            // Placed far out (a huge box pasted at a point), a curve's finite points may still
            // tessellate beyond every number: its box would be lost the same way.
            if (!doc.HasFiniteBox(entityType, x.data(), y.data(), z.data(), count)) {
                ++m_tooFar;
                continue;
            }
            if (!doc.AppendPointsXYZ(x.data(), y.data(), z.data(), count)) {
                // If the store gives no reason of its own, the failure is entered as a lack of
                // room for points. The flag must not stay 0, or the next pass would go on reading
                // without a report.
                m_reportFlags = doc.GetStoreErrorFlags() ? doc.GetStoreErrorFlags()
                                                         : StoreErrorFlags(kStoreErrorPoints);
                continue;
            }
        }

        EntityRecord record;
        record.type = entityType;
        record.pointCount = std::uint8_t(count & 0xFF);
        // Mesh rows carry no colour of their own to use; they repeat that of the record handled
        // before them, which starts with the header's.
        record.color = type == kMeshRow ? lastColor : BlockColor(block);
        // The extended fields travel with value size 8 and are kept.
        if (length >= 22) {
            // The two floats take bytes 14 to 17 and 18 to 21, so the length of 22 covers both.
            record.lineWidth = block.GetFloat(14);
            record.attribute2 = block.GetFloat(18);
        }
        // The points were appended just above, so they are the last ones in the store: with 100
        // points after adding 4, the first is 96. A mesh header owns no points and gets -1.
        record.firstPoint = type == kMeshHeader ? -1 : doc.GetPointCount() - count;
        record.stringId = 0;
        record.layer = std::uint8_t(currentLayer);
        record.state = doc.GetRunningCommand() == kCommandSelectLoad ? 1 : 0;
        const int solid = block.Get16(8);
        const int group = block.Get16(10);
        // Solid numbers are dropped in a 2-D file, and zero or negative numbers mean no solid; the
        // group number is kept in both kinds of file.
        record.solid = std::uint16_t(solid > 0 && !twoD ? solid : 0);
        record.group = std::uint16_t(group > 0 ? group : 0);
        record.arrowStyle = std::int8_t(block.Get16(12) & 0xFF);
        ids.Note(doc, record);
        int material = 0;
        const int mapCount = int(m_materialMap.size());
        if (length >= 24) {
            // Two negative values name fixed materials: -2 gives 0 and -1 gives 1. Others are the
            // file's own numbers and go through the map, since the table may hold that material
            // elsewhere; a number beyond the map stays at 0.
            const int v = block.Get16(22);
            if (v == -2 || v == -1)
                material = v + 2;
            else if (v >= 0 && v < mapCount)
                material = m_materialMap[std::size_t(v)];
        } else if (currentLayer < mapCount) {
            // Shorter blocks hold no material word, so the layer number serves as the file's
            // material number.
            material = m_materialMap[std::size_t(currentLayer)];
        }
        // Catches the -1 of a map entry that found no material, so the record cannot point outside
        // the table.
        if (material < 0 || material >= doc.GetMaterialCount())
            material = 0;
        record.material = std::uint16_t(material);
        record.smooth = length >= 26 ? std::uint8_t(block.Get16(24) & 0xFF) : 1;
        lastColor = record.color;

        const std::int32_t added =
            drawing_file::StoreFileEntity(doc, record, text, type, m_reportFlags);
        if (added < 0)
            continue;
        // What is drawn need not be the entity just stored: ToDraw picks the index, and a negative
        // one means nothing is to be drawn yet.
        if (const std::int32_t shown = mesh.ToDraw(type, added); shown >= 0 && !embedded)
            DrawOrEraseEntity(doc, shown, 0, 1, 0);
    }

    // A mesh still waiting for rows also counts as damage, unless the user stopped the reading. It
    // is tested before Drop, which discards what is left of that mesh.
    m_damaged = !endedCleanly || (mesh.open && !(mainFrame && mainFrame->m_abort));
    mesh.Drop(doc);
    if (m_notNumbers > 0 && !embedded)
        TarvMessageBox(drawing_file::FormatCount(62025, m_notNumbers), MB_OK | MB_ICONEXCLAMATION);
    if (m_tooFar > 0 && !embedded)
        TarvMessageBox(drawing_file::FormatCount(62026, m_tooFar), MB_OK | MB_ICONEXCLAMATION);
    // Needed when the file ends within a run of 1300 records, since no later record was there to
    // trigger the commit.
    if (m_materialsPending)
        CommitPendingMaterials();
    ids.Finish(doc);
    doc.loadingMark = 0;
    if (!embedded) {
        // The main window is enabled before the cancel dialog goes away; on Windows, closing a
        // dialog while its owner is disabled can hand the focus to another application.
        mainWindow.EnableMainWindow(true);
        GetToolWindowPort().EnableToolboxes(true);
        mainWindow.EndCancelDialog(doc);
    }
    (void)app;
    // Done for insertions as well as for opening, after the entities were stored, so changes made
    // by the reading itself do not leave the document marked as modified.
    doc.SetModifiedFlag(false);
    return 1;
}

// Finds the anchors for placing a file without storing anything. It reads up to the first layer,
// entity or reference record and stops there, so a box counts only if it comes before that. The
// result is 0 for a bad head and otherwise 1, even when no reference points were found.
int CTarvRetrieveBinary::ReadSelection(ByteReader& archive, InsertAnchors& anchors)
{
    StreamHead head;
    if (!ReadFileHead(archive, head))
        return 0;
    std::vector<std::uint8_t> payload;
    PointRecord refs[3];
    int found = 0;
    for (;;) {
        std::int16_t code = 0;
        std::int16_t length = 0;
        if (!ReadRecordHead(archive, code, length))
            break;
        if (code >= 1001) {
            if (!ReadUpperRecord(archive, head, code, length, payload, anchors.boxMin,
                                 anchors.boxMax))
                break;
            continue;
        }
        if (code > 256) {
            // Records the entity part does not know: their block, points and text are skipped.
            RunningBlock block;
            if (length > kAttributeBlockSize ||
                !archive.ReadBytes(block.bytes, std::size_t(length)))
                break;
            const int count = block.Get16(0);
            if (count < 0 || count > kMaxEntityPoints ||
                !SkipRecordBody(archive, head, code, count))
                break;
            continue;
        }
        if (code != 0)
            break; // entities and layer records: no reference points follow
        std::int16_t count = 0;
        // The count is the first word of the attribute block; the rest of the block is skipped so
        // that the coordinates come next. For a block of 26 bytes that is 24.
        if (length < 2 || !archive.ReadI16(count) || !archive.Skip(std::size_t(length - 2)))
            break;
        if (count < 1 || count > 3)
            break;
        // The box's corners stand in for points that are no numbers.
        if (ReadReferencePoints(archive, head, count, refs) && AllFinite(refs, count))
            found = count;
        break;
    }
    // With found still 0 the box corners gathered in anchors are what is left to place by.
    SetScanAnchors(anchors, refs, found);
    return 1;
}

// Draws the records straight from the archive and stores no entities in the document. The view is
// borrowed for the drawing, so its scale and centre are kept aside and put back at the end; a new
// way out of the loop has to be a break. With a valid head but no view it returns 1 without
// drawing.
int CTarvRetrieveBinary::DrawPreview(ByteReader& archive, DeviceContext& dc,
                                     const DCRect& client)
{
    CTarvDoc& doc = *m_doc;
    StreamHead head;
    if (!ReadFileHead(archive, head))
        return 0;
    CTarvView* view = GetDocumentActiveView(doc);
    if (!view)
        return 1;
    const double scale = view->scale;
    const double centreX = view->windowCenterX;
    const double centreY = view->windowCenterY;
    doc.pendingPath.clear();
    doc.loadingMark = 0;
    PreviewPainter painter(doc, *view, dc, client);
    painter.Prepare();

    RunningBlock block;
    std::uint32_t lastColor = 0x02000000;
    std::vector<std::uint8_t> payload;
    std::vector<double> x, y, z;
    std::vector<PointRecord> points;
    for (;;) {
        if (m_reportFlags != 0) {
            ReportStoreOverflow(m_reportFlags);
            m_reportFlags = 0;
            break;
        }
        if (GetEventPump().IsLeftClickWaiting())
            break; // a click in the dialog ends a long picture at once
        std::int16_t code = 0;
        std::int16_t length = 0;
        if (!ReadRecordHead(archive, code, length))
            break;
        if (code >= 1001) {
            PointRecord lo, hi;
            if (!ReadUpperRecord(archive, head, code, length, payload, lo, hi))
                break;
            // The box is fitted when its record arrives, so it affects the records drawn after it.
            // Other codes leave lo and hi unset by the reader.
            if (code == 1200)
                painter.FitBox(lo.x, lo.y, lo.z, hi.x, hi.y, hi.z);
            continue;
        }
        if (length > kAttributeBlockSize || !archive.ReadBytes(block.bytes, std::size_t(length)))
            break;
        int count = block.Get16(0);
        // Tested before the range check because the first word of this record is a layer number
        // and not a point count. The picture does not use layers, and the record has nothing
        // behind its block.
        if (code == kLayerRecord)
            continue;
        if (count < 0 || count > kMaxEntityPoints)
            break; // beyond what an entity holds
        if (code == 0 || code > 256) {
            // Reference points and records the picture does not show: passed over.
            if (!SkipRecordBody(archive, head, code, count))
                break;
            continue;
        }
        std::string text;
        int joins = 0;
        if (!ReadEntityBody(archive, head, code, count, x, y, z, text, joins))
            break;
        EntityRecord record;
        record.type = std::uint16_t(code);
        record.color = code == kMeshRow ? lastColor : BlockColor(block);
        lastColor = record.color;
        record.arrowStyle = std::int8_t(block.Get16(12) & 0xFF);
        // A header's count stays in the record for the painter, while no coordinates are passed
        // along with it.
        int drawn = code == kMeshHeader ? 0 : count;
        if (code == 16) {
            // The points are drawn as the file holds them, without placement or narrowing, so the
            // double variant serves both value sizes here.
            PlaceArcEndOnCircleXYZ(x.data(), y.data(), z.data(), drawn);
        } else if (code == 3 && drawn < 4 && joins == 0) {
            FitFileTextBox(doc, view, record, text, x.data(), y.data(), z.data(), drawn);
        }
        if (code != kMeshHeader && drawn == 0)
            continue;
        // Taken after the text box was fitted, which may have raised drawn to 4; the header keeps
        // its own count instead.
        record.pointCount = std::uint8_t(code == kMeshHeader ? count : drawn);
        points.resize(std::size_t(drawn));
        for (int i = 0; i < drawn; ++i)
            points[std::size_t(i)] = {x[std::size_t(i)], y[std::size_t(i)], z[std::size_t(i)],
                                      1.0};
        painter.Draw(record, points.data(), text);
    }
    // The matrix is rebuilt after all three values are back, since it would otherwise still belong
    // to the preview's scale and centre.
    view->scale = scale;
    view->windowCenterX = centreX;
    view->windowCenterY = centreY;
    view->BuildViewMatrix();
    return 1;
}
