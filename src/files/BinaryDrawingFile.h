// The binary drawing stream (.tw3, .tw2, clipboard, embedding): writer, reader and entry points.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "doc/AppSeams.h"
#include "platform/ByteIO.h"
#include "platform/DeviceContext.h"
#include "store/InsertAnchors.h"
#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;

inline constexpr int kBinaryHeader2D = 1000;
inline constexpr int kBinaryHeader3D = 1100;
inline constexpr int kBinaryRevision2D = 7;
inline constexpr int kBinaryRevision3D = 5;
inline constexpr int kAttributeBlockSize = 26;
inline constexpr int kShortAttributeBlockSize = 14;
inline constexpr int kMaxFileTextLength = 255;
inline constexpr int kMaxFileMaterialArray = 63;
inline constexpr int kMaxFileLights = 8;
inline constexpr int kMaterialFileRecordSize = 32;
// The 1400 record's length word limits the materials it can carry.
inline constexpr int kMax1400Records = (32767 - 4) / kMaterialFileRecordSize;

// Commands whose running state changes what the writer and reader do.
inline constexpr std::uint16_t kCommandFileOpen = 57601;
inline constexpr std::uint16_t kCommandEditCopy = 57634;
inline constexpr std::uint16_t kCommandFileSave = 10018;
inline constexpr std::uint16_t kCommandFileSaveAs = 10019;
inline constexpr std::uint16_t kCommandLayerSave = 10330;
inline constexpr std::uint16_t kCommandSelectLoad = 10185;

// The attribute block that writer and reader keep running from record to record.
struct RunningBlock {
    std::uint8_t bytes[kAttributeBlockSize] = {};

    std::int16_t Get16(int offset) const
    {
        return std::int16_t(std::uint16_t(bytes[offset] | (bytes[offset + 1] << 8)));
    }
    void Set16(int offset, int value)
    {
        bytes[offset] = std::uint8_t(value & 0xFF);
        bytes[offset + 1] = std::uint8_t((value >> 8) & 0xFF);
    }
    float GetFloat(int offset) const;
    void SetFloat(int offset, float value);
    void Clear() { *this = RunningBlock(); }
};

class CTarvSaveBinary;

class CTarvSaveBinary {
public:
    explicit CTarvSaveBinary(CTarvDoc* doc) : m_doc(doc) {}
    ~CTarvSaveBinary();
    CTarvSaveBinary(const CTarvSaveBinary&) = delete;
    CTarvSaveBinary& operator=(const CTarvSaveBinary&) = delete;

    // The whole stream; 1, or 0 when an entity write failed (what was written stays).
    int WriteDrawing(ByteWriter& archive, int twoD);
    // One entity record with the delta rules; text null takes the entity's own string. The
    // record's point count gives the number of points (member count for a mesh header).
    int WriteEntity(ByteWriter& archive, const EntityRecord& record, const PointRecord* points,
                    RunningBlock& block, int first, int twoD, int valueSize, int doubleFlag,
                    const std::string* text = nullptr);
    // One geometric entity in the 2-D form (projection, type changes, tessellation, mesh
    // columns, text strokes); 1, or 0 when a write failed.
    int WriteEntity2D(std::int32_t entity, const EntityRecord& record, const PointRecord* points,
                      int count, CTarvView& view, RunningBlock& block, int first, int valueSize,
                      int doubleFlag, ByteWriter& archive);
    // Where the 2-D conversions hand their projected entities; unset, to the stream.
    using Sink = std::function<int(const EntityRecord&, const PointRecord*, const std::string*)>;
    void SetSink(Sink sink) { m_sink = std::move(sink); }

private:
    int WriteProjected(ByteWriter& archive, EntityRecord record, std::vector<PointRecord> points,
                       CTarvView& view, RunningBlock& block, int first, int valueSize,
                       int doubleFlag, const std::string* text);

    CTarvDoc* m_doc;
    Sink m_sink;
    // Group ids the strokes of texts took: kept in use for the write, so that each text's
    // lines form a group of their own in the file, and given back afterwards.
    std::vector<int> m_strokeGroups;
};

// What a stream of the document would not hold, counted with the writer's own filters.
struct BinaryDrawingLosses {
    int hiddenTexts = 0; // types 22 and 40 in a 2-D stream: nothing draws them
    int materials = 0;   // beyond what one record 1400 carries (value size 8)
    bool Any() const { return hiddenTexts > 0 || materials > 0; }
};
BinaryDrawingLosses CountBinaryDrawingLosses(CTarvDoc& doc, bool twoD);
// Tells the user what the stream will not hold, before anything is written, and asks whether
// to write it anyway; true when nothing is lost or the user goes ahead.
bool ConfirmBinaryDrawingLosses(CTarvDoc& doc, bool twoD);

class CTarvRetrieveBinary {
public:
    explicit CTarvRetrieveBinary(CTarvDoc* doc);

    // 0 when the stream is not a binary drawing, else 1 (also after a read that stopped early).
    // Insertion points are world points; insertCount 0 to 3.
    int ReadDrawing(ByteReader& archive, const PointRecord* insert, int insertCount);
    // One settings record of codes 1300 to 1345 (floatFlag: reals are float32).
    void ApplySettingsRecord(int code, const std::uint8_t* payload, int length, int floatFlag);
    void ReadLayerNames(const std::uint8_t* payload, int length);

    // The reader's state after a read, for callers and tests.
    StoreErrorFlags GetReportFlags() const { return m_reportFlags; }
    // True when the last read stopped at a cut or malformed record (not at its end marker, the
    // end of the data, a Cancel or a full store): the drawing holds only what came before.
    bool WasDamaged() const { return m_damaged; }
    // True when the last read stopped because the store was full: the file holds more.
    bool WasCutShort() const { return m_cutShort; }
    // Entities of the last read refused for a coordinate that is no finite number (told).
    int GetRefusedNotNumbers() const { return m_notNumbers; }
    // Entities refused because, placed where they were read, their extent is no finite box.
    int GetRefusedTooFar() const { return m_tooFar; }
    const std::vector<int>& GetMaterialMap() const { return m_materialMap; }

    // The material bookkeeping the ASCII reader shares: a read begins, a file material was set
    // at (first material + i), the materials read so far join the document.
    void BeginFileMaterials();
    void SetMaterialsPending() { m_materialsPending = true; }
    void CommitPendingMaterials();
    std::uint16_t GetFirstMaterial() const { return m_firstMaterial; }

    // The open dialog's picture of the stream on the preview control: 0 when it is no binary
    // drawing (nothing drawn), else 1, also when drawing stopped early.
    int DrawPreview(ByteReader& archive, DeviceContext& dc, const DCRect& client);

    // The anchors of a stream: 0 when it is no binary drawing, else 1.
    int ReadSelection(ByteReader& archive, InsertAnchors& anchors);

private:
    void ApplyMaterial1400(const std::uint8_t* payload, int length);
    void AddFileMaterial(MaterialRecord record, int mapIndex, int& added);

    CTarvDoc* m_doc;
    StoreErrorFlags m_reportFlags = 0;
    std::uint16_t m_firstMaterial = 0;
    std::vector<int> m_materialMap;
    bool m_materialsPending = false;
    bool m_damaged = false;
    bool m_cutShort = false;
    int m_notNumbers = 0;
    int m_tooFar = 0;
};

// Beeps and reports each set bit of the error word with its message.
void ReportStoreOverflow(StoreErrorFlags flags);

// Both readers' completion of a record's points before they are stored or drawn. A one-line
// text (record gives its look) read with fewer than four points gets the four of its box:
// count becomes 4, or stays when the text gives no box.
void FitFileTextBox(CTarvDoc& doc, CTarvView* view, EntityRecord record, const std::string& text,
                    double* x, double* y, double* z, int& count);
// Legacy dimensions (types 18 and 19) become today's and a one-line text of type 3 (joins 0)
// with fewer than four points gets its box; the records of other types stay as read.
void CompleteFilePoints(CTarvDoc& doc, CTarvView* view, const EntityRecord& look,
                        std::uint16_t& type, double* x, double* y, double* z, int& count,
                        std::string& text, int joins);

// ---- entry points for the document ----
// Reads a binary drawing into the document: 0 when the bytes are not one (the caller tries the
// ASCII reader), else 1. Opening a file (running command 57601) applies its settings.
// damaged and cutShort tell (when given) that the read stopped at damaged data or at a full
// store.
int ReadBinaryDrawing(CTarvDoc& doc, std::span<const std::uint8_t> bytes,
                      const PointRecord* insert = nullptr, int insertCount = 0,
                      bool* damaged = nullptr, bool* cutShort = nullptr);
// The stream of the document (3-D or 2-D); nothing when an entity could not be written. Writes
// the view-parameter file (and the preview) beside the document's path.
std::optional<std::vector<std::uint8_t>> WriteBinaryDrawing(CTarvDoc& doc, bool twoD);

// The view of the document that readers and writers use: the active window's view when it
// shows this document, else the document's first view, else null.
CTarvView* GetDocumentActiveView(CTarvDoc& doc);
// Before a read fills the document: the view's window is brought up to date, and views that
// draw off screen start from fresh bitmaps in the background colour (the document marked
// loading).
void PrepareViewsForRead(CTarvDoc& doc, CTarvView& view);
// The path a drawing file of the document goes to or comes from now (the pending one first).
std::string GetDocumentFilePath(const CTarvDoc& doc);
