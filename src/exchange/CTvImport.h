// The import worker: one import's reader state, work arrays and the entity hand-over.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/Matrix.h"
#include "platform/ClipboardPort.h"
#include "platform/EventPump.h"
#include "store/StoreTypes.h"

class CTarvDoc;
class ImportProgressDialog;

// One registered DXF block: its name, where its entities lie and its base point.
struct DxfBlock {
    std::string name;
    int32_t firstEntity = 0;
    int32_t endEntity = 0; // one past the last
    double base[3] = {0.0, 0.0, 0.0};
};

class CTvImport {
public:
    explicit CTvImport(CTarvDoc* document);
    ~CTvImport();
    CTvImport(const CTvImport&) = delete;
    CTvImport& operator=(const CTvImport&) = delete;

    // Adds one entity with the current colour and layer; nonzero on success.
    int AddImportedEntity(uint16_t type, const PointRecord* points, int count, std::string text);

    // The DxfIn command: file choice, reading, expansion and purge; nonzero on success.
    int ImportDxf();
    // The reader over a file's bytes (tests and the fuzzer need no dialog); path names the
    // file in messages and the dialog.
    int ImportDxfBytes(std::string_view bytes, const std::string& path);
    // The HpglIn command: file choice, then the HPGL reader; nonzero when the plot was read.
    int ImportHpgl();

    // The IgesIn command: file choice, reading, conversion and expansion; nonzero on success.
    int ImportIges();
    // The IGES reader over a file's bytes.
    int ImportIgesBytes(std::string_view bytes, const std::string& path = std::string());

    // Matrix operations shared by the DXF and IGES importers.
    static void IdentityMatrix(Matrix4& m);
    static void ScaleMatrix(const double s[3], Matrix4& m);
    static void TranslationMatrix(const double t[3], Matrix4& m);
    static void RotationZMatrix(double angle, Matrix4& m);
    static void CopyMatrix(const Matrix4& from, Matrix4& to);
    static void PostMultiply(Matrix4& a, const Matrix4& b);
    static void PreMultiply(Matrix4& a, const Matrix4& b);
    static void TransformPoint(const Matrix4& m, const double p[3], double out[3]);
    static void ArbitraryAxisMatrix(const double extrusion[3], Matrix4& m);

    // Pumps pending events; true when the user pressed Cancel.
    bool PumpAndCheckCancel();
    // Shows entities created in the count field.
    void ShowCount(long value);
    void SetStage(const char* text);
    void SetCountLabel(const char* text);

    // ---- shared worker state ----
    CTarvDoc* document = nullptr;
    ImportProgressDialog* progress = nullptr;
    double unitFactor = 1.0;
    int32_t entitiesCreated = 0;
    uint32_t currentColor = 0x02000000;
    int16_t inBlock = 0;
    uint8_t currentLayer = 1;
    std::string entityText;
    std::vector<PointRecord> pointList;        // 1000 records
    std::array<std::vector<double>, 6> coords; // x, y, z and a second set, 301 each
    int32_t displayCounter = 0;

    // ---- DXF reader state ----
    std::string_view input;
    size_t inputPos = 0;
    int32_t lineNumber = 0;  // the last line read (1-based)
    int32_t damagedLine = 0; // nonzero: the file went wrong at that line
    bool cancelled = false;
    PumpPacer pumpPacer; // the reading pumps events by time, not by record
    bool utf8 = false; // texts are UTF-8 (from AC1021 on, or a byte-order mark)
    int16_t zSign = 1;
    double startWidth = 0.0;
    double endWidth = 0.0;
    int16_t layerCount = 1;
    int16_t groupCode = 0;
    bool numberValid = false; // the last group's value parsed as a number
    int32_t firstEntityAfterBlocks = -1;
    int16_t polylineFlags = 0;
    double extrusion[3] = {0.0, 0.0, 1.0};
    double number = 0.0;
    double elevation = 0.0;
    double thickness = 0.0;
    double polylinePoint[3] = {0.0, 0.0, 0.0};
    std::string valueText;
    std::array<uint32_t, 256> layerColors{};
    std::vector<DxfBlock> blocks;
    std::vector<int32_t> blockOrder;        // block numbers by sorted name
    std::vector<int32_t> insertMarkers;     // markers read outside block definitions
    std::map<std::string, int32_t> skipped; // entities not converted, by name
    int nestingDepth = 0;

    // ---- metafile, XYZ and clipboard text (WmfImport.cpp, XyzImport.cpp, ClipboardPaste.cpp)
    int ImportWmf();
    // A placeable metafile's bytes; 0 when refused (with a message).
    int ImportWmfBytes(std::string_view bytes, const std::string& path);
    // Walks a standard metafile (no placeable header) through ConvertWmfRecord; false when
    // the bytes are no metafile.
    bool WalkMetafile(std::string_view metafile, bool placeable = false);
    int PasteMetafile(const PointRecord* points, int count);
    int PasteMetafilePicture(const MetafilePicture& picture, const PointRecord* points, int count);
    int PasteText(int place, int count, const PointRecord* points);
    int PasteTextBytes(const std::string& text, int place, int count, const PointRecord* points);
    int ImportXyz();
    // The points of an XYZ text in the application's mode and size (no options dialog).
    int ImportXyzBytes(std::string_view text, const std::string& path);

    int16_t wmfMode = 1; // 1 file, 2 paste
    double sourceOrigin[2] = {0.0, 0.0};
    double sourceExtent[2] = {100.0, 100.0};
    double targetOrigin[2] = {0.0, 0.0};
    double targetExtent[2] = {100.0, 100.0};
    uint16_t textAlign = 0;
    double textAngle = 0.0;
    double textHeight = 16.0;
    int pathCount = 0;
    bool pathOpen = false;
    int64_t metafileSize = 0; // words
    int64_t sizeDone = 0;
    int64_t sizeSinceUpdate = 0;
    int32_t refused = 0; // entities the store refused
};

// The DXF reader's steps (DxfReader.cpp, DxfEntities.cpp, DxfPolylines.cpp, DxfBlocks.cpp,
// DxfWidths.cpp); each takes the worker.
void ReadDxfGroup(CTvImport& w);
int ReadDxfSections(CTvImport& w);
int SkipDxfSection(CTvImport& w);
int ReadDxfHeader(CTvImport& w);
int ReadDxfTables(CTvImport& w);
void ReadDxfLayerEntry(CTvImport& w);
int ReadDxfEntity(CTvImport& w);
void SetDxfLayer(CTvImport& w);
uint32_t SetDxfColor(CTvImport& w, double value);
// An entity's groups up to the next entity, each code handed to group, which reads its value
// and answers false when the value is refused; false then or when the file is damaged.
template <class Group>
bool ReadDxfEntityGroups(CTvImport& w, Group&& group)
{
    ReadDxfGroup(w);
    while (w.groupCode > 0) {
        if (!group(int(w.groupCode)))
            return false;
        ReadDxfGroup(w);
    }
    return w.damagedLine == 0;
}
// The groups an entity shares with others: elevation (38), thickness (39), colour (62) and
// extrusion (210, 220, 230); any other code is left alone.
void SetDxfEntityValue(CTvImport& w, int code, double value);
uint32_t HsvToColorValue(double hue, double saturation, double value, CTvImport& w);
int ReadDxfPointEntity(CTvImport& w, int kind);
int ReadDxfFace(CTvImport& w);
int ReadDxfShape(CTvImport& w);
int ReadDxfCircle(CTvImport& w);
int ReadDxfText(CTvImport& w);
void ConvertDxfControlCodes(CTvImport& w, std::string& text);
int ReadDxfAttribute(CTvImport& w);
int ReadDxfPolyline(CTvImport& w);
int ReadDxfPolylineVertices(CTvImport& w);
int FlushDxfPolylineRun(CTvImport& w, PointRecord* run, int count, const double extrusion[3],
                        double thickness);
int AddDxfBulgeArc(CTvImport& w, const PointRecord& start, const PointRecord& end, double bulge);
int ReadDxfPolygonMesh(CTvImport& w, int m, int n);
int ReadDxfPolyfaceMesh(CTvImport& w);
int ReadDxfBlocks(CTvImport& w);
void SortDxfBlocks(CTvImport& w);
int FindDxfBlock(CTvImport& w, const std::string& name);
int ReadDxfInsert(CTvImport& w);
int ExpandDxfInserts(CTvImport& w);
int ExpandDxfInsert(CTvImport& w, int32_t marker, const Matrix4& parent);
int WidenDxfPolyline(CTvImport& w, int32_t first, double startWidth, double endWidth);
int OffsetDxfPolylineSides(CTvImport& w, const PointRecord* centre, PointRecord* left,
                           PointRecord* right, int n, double startWidth, double endWidth);
void JoinDxfOffsetSegments(CTvImport& w, const PointRecord& a0, const PointRecord& a1,
                           const PointRecord& b0, const PointRecord& b1, PointRecord& out);
void DxfArbitraryAxis(const double n[3], Matrix4& m);
void TessellateEllipseArc(double cx, double cy, double start, double end, double rx, double ry,
                          double rotation, double* xs, double* ys, int& count, CTvImport& w);
void TextExtentFromGlyphs(double* xs, double* ys, double height, const std::string& text,
                          int& count, CTvImport& w);

// DXF helpers shared by the entity readers.
// The value as a number, or a damaged-file stop at this line (false).
bool DxfNumber(CTvImport& w, double& out);
// The value rounded and kept within [lo, hi] (a number beyond is clamped, not wrapped).
int DxfInteger(CTvImport& w, int lo, int hi, int& out);
// Converts file coordinates into drawing units and adds the entity.
int AddDxfEntity(CTvImport& w, uint16_t type, const PointRecord* points, int count,
                 std::string text = std::string());
bool DxfValueIs(const CTvImport& w, std::string_view keyword);

// One metafile record: its size in words, function number and parameter words.
struct WmfRecordView {
    uint16_t function = 0;
    const unsigned char* params = nullptr;
    int64_t paramCount = 0; // words
    int16_t Param(int64_t i) const
    {
        return int16_t(uint16_t(params[2 * i] | (params[2 * i + 1] << 8)));
    }
    uint16_t Word(int64_t i) const { return uint16_t(Param(i)); }
};
// Converts one record (file mode 1, paste mode 2); 0 stops the walk (cancel).
int ConvertWmfRecord(const WmfRecordView& record, CTvImport& w);

// Entity type codes the importers make.
enum : uint16_t {
    kImpPolyline = 1,
    kImpText = 3,
    kImpEllipseArc = 7,
    kImpAttribute = 15,
    kImpCircle = 16,
    kImpPlane = 31,
    kImpMeshHeader = 32,
    kImpMeshRow = 33,
    kImpBlockMarker = 101,
    kImpInsertMarker = 103,
};
