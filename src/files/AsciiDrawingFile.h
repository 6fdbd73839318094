// The ASCII drawing file (.tv3, .tv2): writer, reader, insert anchors and entry points.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DeviceContext.h"
#include "store/InsertAnchors.h"
#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvSaveBinary;
class CTarvView;

// Lines of a text file taken whole: LF, CR LF, CR CR LF or a lone CR end one. A line keeps
// at most 255 characters (NUL bytes included: multi-line texts carry one).
class AsciiLineReader {
public:
    static constexpr std::size_t kLineRoom = 255;
    explicit AsciiLineReader(std::string_view text) : m_text(text) {}
    // False at the end of the text.
    bool ReadLine(std::string& line);
    bool AtEnd() const { return m_at >= m_text.size(); }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

// Hue (-540 for a grey), saturation and value of a colour.
void RgbToHsv(int red, int green, int blue, double& hue, double& saturation, double& value);
// The 16 standard colours in hue, saturation and value.
void BuildLegacyColorTable(double hue[16], double saturation[16], double value[16]);
// The nearest standard colour 1 to 15 (never 0); the lowest index wins a tie.
int NearestLegacyColor(double hue, double saturation, double value, const double hues[16],
                       const double saturations[16], const double values[16]);

class CTarvSaveAscii {
public:
    explicit CTarvSaveAscii(CTarvDoc* doc) : m_doc(doc) {}

    // The whole file into out (CR LF line ends); 1, or 0 when an entity write failed.
    int WriteDrawing(std::string& out, int twoD);
    // One record line, its point lines and its text line (text null: the entity's own string).
    static int WriteAsciiEntity(std::string& out, const PointRecord* points,
                                const EntityRecord& record, int colorIndex, int red, int green,
                                int blue, int twoD, CTarvDoc& doc,
                                const std::string* text = nullptr);
    // One geometric entity in the 2-D form, with the binary 2-D stream's conversions.
    int WriteAsciiEntity2D(std::string& out, std::int32_t entity, const EntityRecord& record,
                           const PointRecord* points, int count, CTarvView& view);

private:
    CTarvDoc* m_doc;
    // The binary writer's 2-D conversions, for the length of one write.
    CTarvSaveBinary* m_converter = nullptr;
    double m_hue[16] = {}, m_saturation[16] = {}, m_value[16] = {};
};

class CTarvRetrieveAscii {
public:
    explicit CTarvRetrieveAscii(CTarvDoc* doc) : m_doc(doc) {}

    // 0 when the file cannot be read, else 1 whatever it holds.
    int ReadDrawing(const std::string& path, const PointRecord* insert, int insertCount);
    // The same on a file's text; twoD as the path's extension would say.
    int ReadDrawingText(std::string_view text, bool twoD, const PointRecord* insert,
                        int insertCount);
    // The anchors of a file: 0 when it cannot be read or has no header line, else 1.
    int ReadSelection(const std::string& path, InsertAnchors& anchors);
    // twoD: a .tv2 file, whose anchors lie at z = 0.
    static int ReadSelectionText(std::string_view text, InsertAnchors& anchors, bool twoD = false);

    // The open dialog's picture of the file on the preview control (client: its client
    // rectangle); nothing without an active view or a readable file. The view keeps the
    // fitted target; its scale and window centre come back.
    void DrawPreview(const std::string& path, DeviceContext& dc, const DCRect& client);
    void DrawPreviewText(std::string_view text, DeviceContext& dc, const DCRect& client);

    StoreErrorFlags GetReportFlags() const { return m_reportFlags; }
    // The last read found a header line.
    bool FoundHeader() const { return m_foundHeader; }
    // The last read ended inside a section or an entity.
    bool WasDamaged() const { return m_damaged; }
    // The last read stopped because the store was full: the file holds more.
    bool WasCutShort() const { return m_cutShort; }

private:
    CTarvDoc* m_doc;
    StoreErrorFlags m_reportFlags = 0;
    bool m_foundHeader = false;
    bool m_damaged = false;
    bool m_cutShort = false;
};

// One view or settings block (codes 20, 40, 41, 42) with its lines; false when the file ended
// inside it. Not opening, only the read scale may change (with at most one insertion point);
// a null document only consumes the lines.
bool ParseAsciiSection(int code, const double* numbers, int count, double& readScale,
                       AsciiLineReader& file, bool opening, CTarvView* view, CTarvDoc* doc,
                       int insertCount);

// ---- entry points for the document ----
// 1 when the file held an ASCII drawing and was read, 2 when the read stopped at damaged
// data, 3 when it stopped at a full store, 0 when it cannot be read or holds no header line.
int ReadAsciiDrawing(CTarvDoc& doc, const std::string& path, const PointRecord* insert = nullptr,
                     int insertCount = 0);
// The file's text; nothing when an entity could not be written. Writes the view-parameter
// file beside the document's path.
std::optional<std::string> WriteAsciiDrawing(CTarvDoc& doc, bool twoD);
