// The export worker: DXF colours and layer names, the export file dialog, the DXF and metafile
// writers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/Matrix.h"
#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvApp;

// One export's file dialog: extension, filter, title and the directory setting it keeps.
struct ExportFileFormat {
    const char* extension;        // ".dxf"
    const char* defaultExtension; // "dxf"
    const char* filterName;       // "DXF Files (*.dxf)"
    const char* filterPattern;    // "*.dxf"
    const char* title;
    std::string CTarvApp::*directory;
};
const ExportFileFormat& DxfExportFormat();
const ExportFileFormat& MetafileExportFormat();
const ExportFileFormat& IgesExportFormat();

// An IGES real: "%1.8lf" in the C locale without trailing zeros, one digit kept after the point.
std::string FormatIgesReal(double value);

// The frame title up to its first '.' or ':', then the extension.
std::string ProposeExportName(std::string_view title, std::string_view extension);

// The DXF name of a layer: trimmed, other than letters, digits, '-' and '_' made '_', layer 1
// "0", an empty name "LAYER<n>". The table and the entities use this one name.
void MakeDxfLayerName(const CTarvDoc& doc, int layer, std::string& name);
// Letters and digits of Windows-1252 (umlauts and sharp s count).
bool IsCharAlphaNumeric(unsigned char c);

// Where "DXFHEAD.SYS" is looked up: the program's directory, or what a test set (empty
// restores the program's).
std::string GetDxfHeaderDirectory();
void SetDxfHeaderDirectory(const std::string& directory);

// The entity writers append group pairs ended by '\n'; the file gets CR LF when saved.
void WriteDxfPolyline(std::string& out, const std::string& layer, int color,
                      const PointRecord* points, int n, double unit);
void WriteDxfText(std::string& out, const std::string& layer, int color,
                  const PointRecord* points, int n, std::string_view text, double unit);

class CTvExport {
public:
    explicit CTvExport(CTarvDoc& doc);
    CTvExport(const CTvExport&) = delete;
    CTvExport& operator=(const CTvExport&) = delete;

    // The commands: 1 when a file was written.
    int ExportDxf();
    int ExportMetafile();
    int ExportIges();
    // The whole IGES file in memory ('\n' line ends) for that path and YYMMDD.HHMMSS stamp.
    void BuildIges(const std::string& path, const std::string& stamp, std::string& out);

    static void RgbToHsv(int red, int green, int blue, double& hue, double& saturation,
                         double& value);
    void InitColorTable();
    // The reference colour (1 to 15) nearest to the colour.
    int MatchDxfColor(int red, int green, int blue) const;
    // The DXF colour number (1 to 15) of an entity colour 0x..bbggrr.
    int DxfColorNumber(std::uint32_t color) const;

    // The whole DXF file in memory ('\n' line ends) with the header file's text.
    void BuildDxf(std::string_view headerFile, std::string& out);

    void WriteDxfPlane(std::string& out, const std::string& layer, int color,
                       std::vector<PointRecord>& points);
    bool OutlineTurnsOneWay(const PointRecord* points, int n) const;
    void WriteDxfFace(std::string& out, const std::string& layer, int color,
                      const PointRecord* points, int n) const;
    // A header's rows from `first` on; returns the index after the rows written.
    void WriteDxfMesh(std::string& out, std::int32_t first, int members);
    void WriteDxfCircle(std::string& out, const std::string& layer, int color,
                        std::vector<PointRecord> points) const;
    static void BuildOcsMatrix(const double normal[3], Matrix4& m);

    // The chosen path (after the dialog or from a playing macro).
    const std::string& GetFileName() const { return m_fileName; }
    // The export dialog procedure: a macro's "Filename", else the save dialog; false when
    // cancelled. The chosen path is recorded as the level's parameter line.
    bool ChooseExportFile(const ExportFileFormat& format);

private:
    CTarvDoc& m_doc;
    std::string m_fileName;
    double m_unit = 1.0;
    std::array<double, 16> m_hue{};
    std::array<double, 16> m_saturation{};
    std::array<double, 16> m_value{};
    std::array<std::int16_t, 16> m_dxfColorMap{};
    std::array<std::string, 13> m_lineTypes;
};
