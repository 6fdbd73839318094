// The export worker's colour matching, DXF layer names and the shared export file dialog.
#include "exchange/CTvExport.h"

#include <cmath>
#include <cstring>
#include <unistd.h>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "platform/CNumbers.h"
#include "platform/FileDialogs.h"
#include "resources/Strings.h"

namespace {

// Matches colours to sixteen reference colours and their DXF numbers, forms DXF layer names and
// settles the path of an export. InitColorTable has to run before MatchDxfColor or DxfColorNumber,
// because the constructor fills only the colour map and line type names and leaves the reference
// hues, saturations and values at zero. DxfColorNumber takes the index found by MatchDxfColor and
// searches the map for it. ChooseExportFile gets its path from a parameter line or the save dialog
// and stores it for the export.
struct ReferenceColor {
    int r, g, b;
};

// The row order matters: MatchDxfColor returns a row's index and kDxfColorMap holds the same
// indices, so moving a row means changing the map too.
constexpr ReferenceColor kReferenceColors[16] = {
    {255, 255, 255}, {0, 0, 0},       {128, 0, 0},     {0, 128, 0},
    {0, 0, 128},     {128, 128, 0},   {0, 128, 128},   {128, 0, 128},
    {128, 128, 128}, {192, 192, 192}, {255, 0, 0},     {0, 255, 0},
    {0, 0, 255},     {255, 255, 0},   {0, 255, 255},   {255, 0, 255},
};

// Entry i holds the reference colour whose DXF colour number is i.
constexpr std::int16_t kDxfColorMap[16] = {0, 10, 13, 11, 14, 12, 15, 1, 9, 2, 5, 3, 6, 4, 7, 8};

const char* const kLineTypeNames[13] = {"CONTINUOUS", "DASHED",  "HIDDEN",  "CENTER", "PHANTOM",
                                        "DOT",        "DASHDOT", "BORDER",  "DIVIDE", "TVTYPE1",
                                        "TVTYPE2",    "TVTYPE3", "TVTYPE4"};

std::string& HeaderDirectoryOverride()
{
    // An empty string means that no directory was set, and GetDxfHeaderDirectory then works out
    // the program's own.
    static std::string directory;
    return directory;
}

// "<Filename \"path\"" as the recorder wrote it, or the bare path a program passed.
std::string PathOfParameter(const std::string& line, const std::string& keyword)
{
    const std::string prefix = "<" + keyword + " \"";
    // With the keyword Filename the prefix is 11 characters long, and the closing quote is dropped
    // if there is one. An empty keyword skips the match, so the whole line is taken as the path.
    if (!keyword.empty() && line.compare(0, prefix.size(), prefix) == 0) {
        std::string path = line.substr(prefix.size());
        if (!path.empty() && path.back() == '"')
            path.pop_back();
        return path;
    }
    return line;
}

} // namespace

const ExportFileFormat& DxfExportFormat()
{
    // Static, so the returned reference stays valid. The last member points to a CTarvApp field,
    // which lets ChooseExportFile read and update the directory of either format with the same
    // code.
    static const ExportFileFormat format{".dxf",           "dxf", "DXF Files (*.dxf)", "*.dxf",
                                         "Save DXF File", &CTarvApp::DXFDir};
    return format;
}

const ExportFileFormat& MetafileExportFormat()
{
    static const ExportFileFormat format{
        ".wmf", "wmf", "WMF Files (*.wmf)", "*.wmf", "Save Windows Metafile", &CTarvApp::WMFDir};
    return format;
}

std::string ProposeExportName(std::string_view title, std::string_view extension)
{
    // With neither character in the title, find_first_of gives npos and substr takes all of it.
    // "PLAN.V2:1" with ".dxf" becomes "PLAN.dxf".
    const std::size_t cut = title.find_first_of(".:");
    std::string name(title.substr(0, cut));
    name += extension;
    return name;
}

bool IsCharAlphaNumeric(unsigned char c)
{
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    switch (c) {
    case 0x83: // f with hook
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x9A:
    case 0x9C:
    case 0x9E:
    case 0x9F:
    case 0xAA:
    case 0xB5:
    case 0xBA:
        return true;
    default:
        break;
    }
    // From 0xC0 on Windows-1252 holds letters, apart from the multiplication sign 0xD7 and the
    // division sign 0xF7.
    return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

void MakeDxfLayerName(const CTarvDoc& doc, int layer, std::string& name)
{
    if (layer == 1) {
        // The layer every DXF reader knows; the table and the entities agree on it.
        name = "0";
        return;
    }
    // An index outside the table is not looked up; it leaves the text empty and ends in the
    // numbered name below.
    const char* stored = (layer >= 0 && layer < LayerTable::kLayers) ? doc.GetLayerName(layer)
                                                                     : nullptr;
    // Reads at most 20 bytes, so a stored name that fills its field without a NUL is not read past
    // that length.
    std::string_view text = stored ? std::string_view(stored, strnlen(stored, 20)) : "";
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    name.assign(text);
    // Replaced one for one, so the length stays: "Wall 1/A" becomes "Wall_1_A". Blanks at the ends
    // are already gone and do not turn into underscores.
    for (char& c : name)
        if (!IsCharAlphaNumeric(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            c = '_';
    if (name.empty())
        name = FormatC("LAYER%1d", layer);
}

std::string GetDxfHeaderDirectory()
{
    if (!HeaderDirectoryOverride().empty())
        return HeaderDirectoryOverride();
    char path[4096];
    // readlink writes no terminating NUL, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    std::string exe(path, std::size_t(n));
    const std::size_t slash = exe.find_last_of('/');
    // "/opt/tv/app" gives "/opt/tv"; a program directly in the root keeps the single slash instead
    // of an empty string.
    return slash == std::string::npos ? std::string(".") : exe.substr(0, slash == 0 ? 1 : slash);
}

void SetDxfHeaderDirectory(const std::string& directory)
{
    HeaderDirectoryOverride() = directory;
}

CTvExport::CTvExport(CTarvDoc& doc) : m_doc(doc)
{
    for (int i = 0; i < 16; ++i)
        m_dxfColorMap[i] = kDxfColorMap[i];
    for (int i = 0; i < 13; ++i)
        m_lineTypes[i] = kLineTypeNames[i];
}

// Hue comes out in degrees from 0 up to 360, saturation and value from 0 to 1. For (128, 0, 128)
// red is the first maximum: (0 - 0.502) / 0.502 = -1, times 60 is -60, and adding 360 gives 300.
void CTvExport::RgbToHsv(int red, int green, int blue, double& hue, double& saturation,
                         double& value)
{
    const double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    value = max;
    saturation = max != 0.0 ? (max - min) / max : 0.0;
    // Black and the greys end here, which also keeps the divisions below from dividing by zero.
    if (saturation == 0.0) {
        hue = -540.0; // no hue
        return;
    }
    const double d = max - min;
    if (max == r)
        hue = (g - b) / d;
    else if (max == g)
        hue = 2.0 + (b - r) / d;
    else
        hue = 4.0 + (r - g) / d;
    hue *= 60.0;
    if (hue < 0.0)
        hue += 360.0;
}

void CTvExport::InitColorTable()
{
    for (int i = 0; i < 16; ++i)
        RgbToHsv(kReferenceColors[i].r, kReferenceColors[i].g, kReferenceColors[i].b, m_hue[i],
                 m_saturation[i], m_value[i]);
}

int CTvExport::MatchDxfColor(int red, int green, int blue) const
{
    // The weights were single-precision constants.
    const double hundredth = double(0.01f);
    const double tenth = double(0.1f);
    double h, s, v;
    RgbToHsv(red, green, blue, h, s, v);
    double best = 9999.0;
    int result = 1;
    // White (entry 0) is a candidate too: it is written as 7, which reads back as white.
    for (int i = 0; i < 16; ++i) {
        double distance;
        // The colour is a grey, so hue is left out and saturation outweighs value. (100, 100, 100)
        // is 0.0011 from the middle grey and 0.0039 from black, so it matches index 8.
        if (h < 0.0) {
            distance = hundredth * std::fabs(v - m_value[i]) + std::fabs(s - m_saturation[i]);
        } else {
            // Hues lie on a circle: 350 and 10 differ by 340, which becomes -20 and counts as 20.
            // A grey row's hue of -540 still leaves at least 180, while some coloured row is
            // within 30, so a coloured input does not match a grey.
            double dh = std::fabs(h - m_hue[i]);
            if (dh > 180.0)
                dh -= 360.0;
            distance = std::fabs(dh) + tenth * std::fabs(s - m_saturation[i]) +
                       hundredth * std::fabs(v - m_value[i]);
        }
        // Strictly greater, so on a tie the earlier row wins.
        if (best > distance) {
            best = distance;
            result = i;
        }
    }
    return result;
}

int CTvExport::DxfColorNumber(std::uint32_t color) const
{
    // Red is in the low byte: 0x0000FF matches row 10, which the map holds at entry 1, so the
    // result is 1.
    const int index = MatchDxfColor(int(color & 0xFF), int((color >> 8) & 0xFF),
                                    int((color >> 16) & 0xFF));
    // Entries 1 to 15 hold each index from 1 to 15 once. Index 0 is not among them, so white falls
    // through to 7.
    for (int i = 1; i < 16; ++i)
        if (m_dxfColorMap[i] == index)
            return i;
    return 7;
}

bool CTvExport::ChooseExportFile(const ExportFileFormat& format)
{
    char parameter[256];
    std::string path;
    std::optional<std::string> keyword = LoadResString(41037);
    if (m_doc.GetParameterLine(parameter)) {
        // A playing macro names the file; no dialog.
        path = PathOfParameter(parameter, keyword.value_or(std::string()));
    } else {
        CTarvApp& app = GetTarvApp();
        FileDialogRequest request;
        request.title = format.title;
        request.filters = {{format.filterName, format.filterPattern}, {"All Files (*.*)", "*"}};
        request.initialDirectory = app.*format.directory;
        request.initialName = ProposeExportName(m_doc.GetTitle(), format.extension);
        request.defaultExtension = format.defaultExtension;
        request.mustExist = false;
        request.overwritePrompt = true;
        const FileDialogResult result = GetFileDialogs().GetSaveFileName(request);
        if (!result.accepted || result.paths.empty() || result.paths.front().empty())
            return false; // a cancel gives no name: the directory setting stays
        path = result.paths.front();
        // Only a path from the dialog changes the directory setting; one from a parameter line
        // leaves it alone.
        CTarvApp::SplitDirectory(app.*format.directory, path);
    }
    if (path.empty())
        return false;
    m_fileName = path;
    // Recorded for both sources, so a bare path is stored in the keyword form. Without the
    // resource string nothing is recorded, yet the export goes on.
    if (keyword)
        m_doc.SetParameterLine(FormatC("<%s \"%s\"", keyword->c_str(), path.c_str()).c_str());
    return true;
}
