// The DXF reader's frame: the worker, groups, sections, header, tables, layers, colours and
// the entity dispatcher.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "exchange/CTvImport.h"
#include "exchange/DxfMessages.h"
#include "exchange/FileAxes.h"
#include "exchange/ImportCommands.h"
#include "exchange/ImportProgressDialog.h"
#include "platform/EventPump.h"
#include "platform/MessageSink.h"
#include "platform/TextCodec.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Folds only a to z by subtracting 32, so the comparison does not depend on the locale and bytes
// above 127 must match exactly. Neither side is trimmed here; callers pass trimmed text.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z')
            x = char(x - 32);
        if (y >= 'a' && y <= 'z')
            y = char(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// The next line, whatever its end (LF, CR LF or CR); false at the end of the input.
bool NextLine(CTvImport& w, std::string_view& line)
{
    // The line handed back is a view into w.input, not a copy, so the imported bytes must outlive
    // each use of it.
    const std::string_view in = w.input;
    size_t pos = w.inputPos;
    if (pos >= in.size())
        return false;
    const char* base = in.data();
    const char* end = base + in.size();
    const char* p = base + pos;
    const char* q = p;
    while (q < end && *q != '\n' && *q != '\r')
        ++q;
    // A last line without an end mark is still returned. An end mark on the last line gives no
    // extra empty line, because the next call finds inputPos at the end.
    line = std::string_view(p, size_t(q - p));
    if (q < end) {
        if (*q == '\r' && q + 1 < end && q[1] == '\n')
            q += 2;
        else
            ++q;
    }
    w.inputPos = size_t(q - base);
    // Counted after the line is taken, so lineNumber is the 1-based number of the line just read,
    // which is what StopDamaged records.
    ++w.lineNumber;
    return true;
}

// Ends the import from any depth: with groupCode at -1 the reading loops stop, and with inputPos
// at the end a further ReadDxfGroup gives -1 again. The callers tell damage from a normal end by
// damagedLine.
void StopDamaged(CTvImport& w)
{
    // The first damaged line is kept, so a later failure while the readers unwind can't replace
    // it.
    if (w.damagedLine == 0)
        w.damagedLine = w.lineNumber > 0 ? w.lineNumber : 1;
    w.groupCode = -1;
    w.inputPos = w.input.size();
}

// Plain decimals ([-]digits[.digits], at most 15 significant digits) are exact as an integer
// over a power of ten, so one division rounds them correctly; the rest go to from_chars.
bool ParseSimpleDecimal(std::string_view text, double& out)
{
    static const double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    size_t i = 0;
    // Traced for "-12.50": the mantissa becomes 1250 with fraction 2, then 1250 / 100 gives 12.5
    // and the sign makes it -12.5.
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++i;
    uint64_t mantissa = 0;
    int digits = 0;
    int fraction = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, any = true)
        if (mantissa != 0 || text[i] != '0') {
            // Leading zeros are not counted as digits. With 15 digits the mantissa stays below
            // 2^53, so its conversion to double is exact.
            if (++digits > 15)
                return false;
            mantissa = mantissa * 10 + uint64_t(text[i] - '0');
        }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, any = true) {
            if (mantissa != 0 || text[i] != '0')
                ++digits;
            // The limit on fraction also keeps the index into kTens within its 16 entries: in
            // "0.000...5" the zeros add to fraction but not to digits.
            if (digits > 15 || ++fraction > 15)
                return false;
            mantissa = mantissa * 10 + uint64_t(text[i] - '0');
        }
    }
    // At least one digit is needed and nothing may follow: "5." and ".5" pass, while "-", "." and
    // "1e3" are turned down here.
    if (!any || i != text.size())
        return false;
    const double v = double(mantissa) / kTens[fraction];
    out = negative ? -v : v;
    return true;
}

// Tries the quick decimal form first and falls back to from_chars for exponents and long numbers.
// False means the text is no number, and out is then unchanged.
bool ParseNumber(std::string_view text, double& out)
{
    text = Trimmed(text);
    if (ParseSimpleDecimal(text, out))
        return true;
    // from_chars takes a leading minus but no leading plus, so the plus is dropped first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ptr != text.data() + text.size())
        return false;
    // from_chars leaves v unchanged when the result is out of range, so a value is chosen here:
    // "1e999" becomes 1e300 and is cut to kLimit below, "1e-999" becomes 0.
    if (ec == std::errc::result_out_of_range) {
        // The value overflowed or underflowed: its sign and size decide.
        v = text.front() == '-' ? -1.0e300 : 1.0e300;
        const size_t e = text.find_first_of("eE");
        if (e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-')
            v = 0.0;
    } else if (ec != std::errc()) {
        return false;
    }
    // from_chars also accepts "nan" and "inf". The first is refused, as no comparison below would
    // catch it; an infinity is brought to kLimit.
    if (std::isnan(v))
        return false;
    // Single precision's 1e30 bounds every number.
    constexpr double kLimit = double(1.0e30f);
    out = v > kLimit ? kLimit : (v < -kLimit ? -kLimit : v);
    return true;
}

bool ParseCode(std::string_view text, int& code)
{
    // Most code lines are one to four digits, often right-aligned in three columns.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && text.size() - i <= 4) {
        int v = 0;
        size_t j = i;
        for (; j < text.size() && text[j] >= '0' && text[j] <= '9'; ++j)
            v = v * 10 + (text[j] - '0');
        if (j == text.size() && j > i) {
            code = v;
            return true;
        }
    }
    // Reached by tabs, trailing blanks, signs and codes of more than four characters. The result
    // must fit 16 bits, because ReadDxfGroup stores the code as int16_t.
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    long v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size() || v < -32768 || v > 32767)
        return false;
    code = int(v);
    return true;
}

} // namespace

// Compares the current group's value without its surrounding blanks and without regard to case. It
// doesn't look at groupCode, so the caller must check that first: a 2 group may also hold "LAYER".
bool DxfValueIs(const CTvImport& w, std::string_view keyword)
{
    return EqualNoCase(Trimmed(w.valueText), keyword);
}

CTvImport::CTvImport(CTarvDoc* doc) : document(doc)
{
    if (document) {
        unitFactor = document->GetUnitsFactor();
        currentLayer = document->GetCurrentLayer();
    }
    currentColor = GetTarvApp().CurrentColor;
    // pointList is the buffer into which AddDxfEntity converts coordinates, and its size is the
    // limit on points per entity there.
    pointList.assign(1000, PointRecord{});
    for (std::vector<double>& c : coords)
        c.assign(301, 0.0);
    // The importer owns the dialog; the document only borrows the pointer until the destructor
    // clears it.
    progress = new ImportProgressDialog();
    if (document)
        document->importProgress = progress;
}

CTvImport::~CTvImport()
{
    // Cleared only if it still points to this importer's dialog, so that another dialog set since
    // then is left in place.
    if (document && document->importProgress == progress)
        document->importProgress = nullptr;
    delete progress;
}

// Stores points that are already in drawing units and gives the new entity the reader's layer,
// colour and flags. Returns 0 if the document did not take it, and then nothing is counted. The
// document must not be null, which ImportDxfBytes checks at its start.
int CTvImport::AddImportedEntity(uint16_t type, const PointRecord* points, int count,
                                 std::string text)
{
    // Added on the reader's layer, so that the layer is marked as used.
    const uint8_t drawingLayer = document->GetCurrentLayer();
    document->SetCurrentLayer(currentLayer);
    const int added = document->AddEntityWithPoints(type, points, count, std::move(text));
    // Restored before the result is tested, so the drawing's own current layer comes back after a
    // failed add too.
    document->SetCurrentLayer(drawingLayer);
    if (!added)
        return 0;
    const int32_t entity = document->GetEntityCount() - 1;
    document->SetEntityColor(entity, currentColor);
    // Flag 8 marks what must not stay in the drawing: block contents and insert markers. Purge
    // removes them by this flag after the inserts are expanded.
    if (inBlock != 0 || type == kImpInsertMarker)
        document->SetEntityFlags(entity, 8);
    if (type != kImpInsertMarker && inBlock == 0) {
        ++entitiesCreated;
        ++displayCounter;
    }
    return 1;
}

bool CTvImport::PumpAndCheckCancel()
{
    // Pumping costs a look at the queue: by time, so the dialog stays live at little cost.
    pumpPacer.PumpIfDue();
    // Looked at after pumping, so a cancel handled by the pump counts at once. cancelled then
    // stays set until the next ImportDxfBytes.
    if (progress && progress->cancelFlag != 0)
        cancelled = true;
    return cancelled;
}

void CTvImport::ShowCount(long value)
{
    if (!progress || !progress->GetWindow())
        return;
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    progress->SetFieldText(6446, text);
}

void CTvImport::SetStage(const char* text)
{
    if (progress)
        progress->SetFieldText(6444, text);
}

void CTvImport::SetCountLabel(const char* text)
{
    if (progress)
        progress->SetFieldText(6445, text);
}

// Gives the current group's number or, if its text was no number, stops the import as damaged.
// Call it before the next ReadDxfGroup, so that the recorded line is the one with the bad value.
// Codes below 10 never have a valid number.
bool DxfNumber(CTvImport& w, double& out)
{
    if (!w.numberValid) {
        StopDamaged(w);
        return false;
    }
    out = w.number;
    return true;
}

int DxfInteger(CTvImport& w, int lo, int hi, int& out)
{
    double v = 0.0;
    if (!DxfNumber(w, v))
        return 0;
    // Rounds halves upwards, 2.5 to 3 and -2.5 to -2. The range is tested before the cast, as
    // converting a double beyond int's range is undefined.
    v = std::floor(v + 0.5);
    out = v < lo ? lo : (v > hi ? hi : int(v));
    return 1;
}

int AddDxfEntity(CTvImport& w, uint16_t type, const PointRecord* points, int count,
                 std::string text)
{
    // A mesh header is stored without points, so its count is passed on without being held against
    // the size of pointList.
    if (type == kImpMeshHeader)
        return w.AddImportedEntity(type, nullptr, count, std::move(text));
    if (count < 0 || count > int(w.pointList.size()))
        return 0;
    // File coordinates become drawing units, z turned to the drawing's hand.
    const double u = w.unitFactor;
    const double uz = u * w.zSign;
    PointRecord* converted = w.pointList.data();
    // Each record is read in full before the same index is written, so points may be pointList
    // itself.
    for (int i = 0; i < count; ++i)
        converted[i] = PointRecord{points[i].x * u, points[i].y * u, points[i].z * uz, 1.0};
    return w.AddImportedEntity(type, count > 0 ? converted : nullptr, count, std::move(text));
}

// Reads the next code and value pair into groupCode, valueText and number. A groupCode of -1 means
// the end, whether by EOF, by running out of input or by damage; only damage sets damagedLine.
void ReadDxfGroup(CTvImport& w)
{
    for (;;) {
        std::string_view line;
        if (!NextLine(w, line)) {
            w.groupCode = -1;
            return;
        }
        int code = 0;
        // The rest of the input is searched only when this line is blank. A blank line with more
        // text after it is not the end: it goes on to ParseCode, which fails, and the import stops
        // as damaged.
        if (Trimmed(line).empty() &&
            w.input.substr(w.inputPos).find_first_not_of(" \t\r\n") == std::string_view::npos) {
            // Blank lines after the last group end the input.
            w.groupCode = -1;
            return;
        }
        if (!ParseCode(line, code)) {
            StopDamaged(w);
            return;
        }
        std::string_view value;
        if (!NextLine(w, value)) {
            // A code without its value ends the readable input.
            w.valueText.clear();
            w.groupCode = -1;
            return;
        }
        // EOF is recognised under any code, and before codes are filtered below.
        if (EqualNoCase(Trimmed(value), "EOF")) {
            w.valueText.assign(value);
            w.groupCode = -1;
            return;
        }
        // Comments (999), higher codes and negative ones are passed over together with their
        // value, so callers see only 0 to 998.
        if (code >= 999 || code < 0)
            continue;
        w.groupCode = int16_t(code);
        // Only the text codes 1 to 9 are converted. Keywords under code 0 and the numbers from 10
        // up are kept as read.
        if (w.utf8 && code < 10 && code > 0)
            w.valueText = Utf8ToCp1252(value);
        else
            w.valueText.assign(value);
        // A bad number is no error yet: the import stops only if a reader asks for it through
        // DxfNumber, so unused groups can't spoil a file.
        w.numberValid = false;
        if (code >= 10) {
            double v = 0.0;
            if (ParseNumber(value, v)) {
                w.number = v;
                w.numberValid = true;
            }
        }
        return;
    }
}

// Reads on to ENDSEC and leaves it as the current group. Running out of input also returns 1; 0
// means cancelled.
int SkipDxfSection(CTvImport& w)
{
    while (w.groupCode >= 0) {
        if (w.PumpAndCheckCancel())
            return 0;
        ReadDxfGroup(w);
        if (w.groupCode == 0 && DxfValueIs(w, "ENDSEC"))
            return 1;
    }
    return 1;
}

int ReadDxfHeader(CTvImport& w)
{
    bool version = false;
    while (w.groupCode >= 0) {
        if (w.PumpAndCheckCancel())
            return 0;
        ReadDxfGroup(w);
        if ((w.groupCode == 0 || w.groupCode == 9) && DxfValueIs(w, "ENDSEC"))
            return 1;
        // Texts are UTF-8 from version AC1021 on.
        if (w.groupCode == 9)
            version = DxfValueIs(w, "$ACADVER");
        else if (version && w.groupCode == 1) {
            const std::string_view v = Trimmed(w.valueText);
            // Compares the text after the two letters: for "AC1015", "1015" sorts before "1021"
            // and utf8 is left as it was. It is never cleared here, so a byte order mark found
            // earlier still counts.
            if (v.size() >= 6 && (v[0] == 'A' || v[0] == 'a') && v.substr(2) >= "1021")
                w.utf8 = true;
            version = false;
        }
    }
    return 1;
}

// Hue is in degrees, saturation and value run from 0 to 1. The hue is split into sixths of 60
// degrees: i picks the sixth and f is the position within it. Hue 30 with full saturation and
// value 0.5 gives i = 0, f = 0.5 and t = 0.25, so red 127, green 63, blue 0.
uint32_t HsvToColorValue(double hue, double saturation, double value, CTvImport&)
{
    double r = value, g = value, b = value;
    if (saturation != 0.0) {
        if (hue == 360.0)
            hue = 0.0;
        const double h = hue / 60.0;
        const double i = std::floor(h);
        const double f = h - i;
        const double p = value * (1.0 - saturation);
        const double q = value * (1.0 - saturation * f);
        const double t = value * (1.0 - saturation * (1.0 - f));
        switch (int(i)) {
        case 0:
            r = value;
            g = t;
            b = p;
            break;
        case 1:
            r = q;
            g = value;
            b = p;
            break;
        case 2:
            r = p;
            g = value;
            b = t;
            break;
        case 3:
            r = p;
            g = q;
            b = value;
            break;
        case 4:
            r = t;
            g = p;
            b = value;
            break;
        default:
            r = value;
            g = p;
            b = q;
            break;
        }
    }
    auto channel = [](double c) {
        const double v = std::floor(255.0 * c);
        return uint32_t(v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v)) & 0xFFu;
    };
    // Red goes in the lowest byte, then green, then blue; the top byte stays 0.
    return channel(r) | channel(g) << 8 | channel(b) << 16;
}

// Turns a DXF colour number into the drawing's colour value and makes it current. The sign is
// dropped, so -3 gives the same colour as 3. Numbers outside 1 to 255 are kept as they are: 256
// becomes 0x00000100, the value SetDxfLayer sets inside a block.
uint32_t SetDxfColor(CTvImport& w, double value)
{
    const double a = std::floor(std::fabs(value) + 0.5);
    // A number beyond 16 bits is kept as the largest.
    int n = a > 32767.0 ? 32767 : int(a);
    // 8 and 9 are greys and are moved into the grey range handled below: 251 gives (251 - 250) / 5
    // = 0.2, or 51 in each channel.
    if (n == 8)
        n = 251;
    else if (n == 9)
        n = 253;
    static const uint32_t kFixed[8] = {0,          0x020000FF, 0x0200FFFF, 0x0200FF00,
                                       0x02FFFF00, 0x02FF0000, 0x02FF00FF, 0x02FFFFFF};
    uint32_t colour = uint32_t(n);
    if (n >= 1 && n <= 7) {
        colour = kFixed[n];
    } else if (n >= 10 && n <= 249) {
        // The tens choose the hue in steps of 15 degrees, the last digit the shade. 34 gives hue
        // 30, saturation 1 and value (8 - 4) / 8 = 0.5; 35 has the same hue and value with
        // saturation 0.5.
        const int h = n / 10;
        const int r = n % 10;
        const double hue = (h - 1) * 15.0;
        const double s = r % 2 == 0 ? 1.0 : 0.5;
        const double v = r % 2 == 0 ? (8 - r) / 8.0 : (9 - r) / 8.0;
        colour = HsvToColorValue(hue, s, v, w);
    } else if (n >= 250 && n <= 255) {
        colour = HsvToColorValue(0.0, 0.0, (n - 250) / 5.0, w);
    }
    w.currentColor = colour;
    return colour;
}

// Takes the groups that entities have in common; other codes are ignored, so a caller can pass on
// whatever it does not use itself.
void SetDxfEntityValue(CTvImport& w, int code, double value)
{
    switch (code) {
    case 38:
        w.elevation = value;
        break;
    case 39:
        w.thickness = value;
        break;
    case 62:
        SetDxfColor(w, value);
        break;
    case 210:
    case 220:
    case 230:
        // 210, 220 and 230 map to x, y and z, at indexes 0, 1 and 2.
        w.extrusion[(code - 210) / 10] = value;
        break;
    default:
        break;
    }
}

namespace {

// Names are cut to nine characters both when stored and when looked up; without the same cut on
// both sides, longer names would never match. Names equal in their first nine characters therefore
// meet in one layer.
std::string CutName(const std::string& name)
{
    return name.size() > 9 ? name.substr(0, 9) : name;
}

// Starts at 1, because layer 0 is not given to the file's layers. The match is exact, including
// case.
int FindLayer(CTvImport& w, const std::string& name)
{
    for (int i = 1; i < w.layerCount && i < 256; ++i)
        if (name == w.document->GetLayerName(i))
            return i;
    return -1;
}

} // namespace

// Makes the layer named by the current 8 group the reader's layer, adding it if the tables did not
// declare it.
void SetDxfLayer(CTvImport& w)
{
    const std::string name = CutName(w.valueText);
    if (name == "AME_FRZ") {
        w.currentLayer = 255;
        return;
    }
    // Consecutive entities mostly share their layer.
    int layer = (w.currentLayer >= 1 && w.currentLayer < w.layerCount &&
                 name == w.document->GetLayerName(w.currentLayer))
                    ? w.currentLayer
                    : FindLayer(w, name);
    if (layer < 0) {
        // Once all 256 slots are taken, further unknown names share layer 255.
        if (w.layerCount < 256) {
            layer = w.layerCount;
            w.document->SetLayerName(layer, name.c_str());
            w.layerColors[size_t(layer)] = 0x02000000;
            ++w.layerCount;
        } else {
            layer = 255;
        }
    }
    w.currentLayer = uint8_t(layer);
    // Choosing a layer also resets the colour, to the layer's own or, inside a block, to
    // 0x00000100. An entity's own 62 group takes effect when it is read after this one.
    w.currentColor = w.inBlock != 0 ? 0x00000100u : w.layerColors[size_t(layer)];
}

void ReadDxfLayerEntry(CTvImport& w)
{
    w.currentColor = 0x02000000;
    std::string name;
    // Steps off the "0 LAYER" group and reads to the next code 0, which stays current for
    // ReadDxfTables to examine.
    ReadDxfGroup(w);
    while (w.groupCode > 0) {
        if (w.groupCode == 2) {
            name = w.valueText;
        } else if (w.groupCode == 62) {
            double v = 0.0;
            if (!DxfNumber(w, v))
                return;
            SetDxfColor(w, v);
        }
        ReadDxfGroup(w);
    }
    // With the table full the entry has still been read to its end, so the reader's position is
    // right; only the storing is left out.
    if (w.layerCount >= 256)
        return;
    name = CutName(name);
    w.document->SetLayerName(w.layerCount, name.c_str());
    w.layerColors[size_t(w.layerCount)] = w.currentColor;
    ++w.layerCount;
}

int ReadDxfTables(CTvImport& w)
{
    ReadDxfGroup(w);
    while (w.groupCode >= 0) {
        if (w.PumpAndCheckCancel())
            return 0;
        if (w.groupCode > 0) {
            ReadDxfGroup(w);
        } else if (DxfValueIs(w, "ENDSEC")) {
            return 1;
        } else if (DxfValueIs(w, "LAYER")) {
            // No further read here: the entry reader has already fetched the group that follows,
            // and reading again would lose it.
            ReadDxfLayerEntry(w);
        } else {
            ReadDxfGroup(w);
        }
    }
    return 1;
}

namespace {

// Entities converted elsewhere or of no content: not listed as lost.
bool IsSilentEntity(std::string_view name)
{
    return EqualNoCase(name, "SEQEND") || EqualNoCase(name, "VERTEX") ||
           EqualNoCase(name, "ENDBLK") || EqualNoCase(name, "BLOCK");
}

} // namespace

// Reads entities up to ENDSEC or ENDBLK. A code 0 group names an entity; its reader then takes
// over, and groups it leaves unread are consumed at the top of the next turn. Returns 0 when
// cancelled, damaged or when an entity's reader fails.
int ReadDxfEntity(CTvImport& w)
{
    w.entitiesCreated = 0;
    w.displayCounter = 0;
    while (w.groupCode >= 0) {
        if (w.PumpAndCheckCancel())
            return 0;
        // On entry this passes over the section name's group. It also applies layer and colour
        // groups left over after an entity, which includes those of entities that were not
        // converted.
        while (w.groupCode > 0) {
            if (w.groupCode == 8) {
                SetDxfLayer(w);
            } else if (w.groupCode == 62) {
                double v = 0.0;
                if (!DxfNumber(w, v))
                    return 0;
                SetDxfColor(w, v);
            }
            ReadDxfGroup(w);
        }
        if (w.groupCode < 0)
            break;
        if (DxfValueIs(w, "ENDSEC") || DxfValueIs(w, "ENDBLK"))
            return 1;
        // Values from the previous entity must not carry over, since files may leave out groups
        // that have their default. The default extrusion is the z axis.
        w.extrusion[0] = 0.0;
        w.extrusion[1] = 0.0;
        w.extrusion[2] = 1.0;
        w.elevation = 0.0;
        w.thickness = 0.0;
        w.polylinePoint[0] = w.polylinePoint[1] = w.polylinePoint[2] = 0.0;
        w.startWidth = 0.0;
        w.endWidth = 0.0;
        w.entityText.clear();
        // This is a view into w.valueText, which the next ReadDxfGroup overwrites. It must not be
        // used once a reader has run.
        const std::string_view name = Trimmed(w.valueText);
        int result = 1;
        if (EqualNoCase(name, "LINE"))
            result = ReadDxfPointEntity(w, 1);
        else if (EqualNoCase(name, "POINT") || EqualNoCase(name, "3DLINE"))
            result = ReadDxfPointEntity(w, 2);
        else if (EqualNoCase(name, "TRACE"))
            result = ReadDxfPointEntity(w, 3);
        else if (EqualNoCase(name, "SOLID"))
            result = ReadDxfPointEntity(w, 4);
        else if (EqualNoCase(name, "POLYLINE"))
            result = ReadDxfPolyline(w);
        else if (EqualNoCase(name, "CIRCLE") || EqualNoCase(name, "ARC"))
            result = ReadDxfCircle(w);
        else if (EqualNoCase(name, "3DFACE"))
            result = ReadDxfFace(w);
        else if (EqualNoCase(name, "SHAPE"))
            result = ReadDxfShape(w);
        else if (EqualNoCase(name, "INSERT"))
            result = ReadDxfInsert(w);
        else if (EqualNoCase(name, "TEXT"))
            result = ReadDxfText(w);
        else if (EqualNoCase(name, "ATTRIB"))
            result = ReadDxfAttribute(w);
        else {
            if (!IsSilentEntity(name)) {
                // Copied before reading on, then upper-cased, so that different spellings of a
                // kind are counted together. The cut at 40 limits the length of a line in the
                // closing message.
                std::string key(name.substr(0, 40));
                for (char& c : key)
                    if (c >= 'a' && c <= 'z')
                        c = char(c - 32);
                ++w.skipped[key];
            }
            ReadDxfGroup(w);
        }
        // The counter is renewed only after more than ten new entities, to spare the dialog. Block
        // contents are not counted.
        if (w.inBlock == 0 && w.displayCounter > 10) {
            w.ShowCount(long(w.entitiesCreated));
            w.displayCounter = 0;
        }
        if (result == 0 || w.damagedLine != 0)
            return 0;
    }
    return w.damagedLine == 0 ? 1 : 0;
}

// Finds each section by its "0 SECTION" group and passes it to its reader, which ends at ENDSEC or
// the end of input. Sections of other names match no branch, and the outer loop reads through them
// to the next SECTION.
int ReadDxfSections(CTvImport& w)
{
    while (w.groupCode >= 0) {
        ReadDxfGroup(w);
        if (w.groupCode != 0 || !DxfValueIs(w, "SECTION"))
            continue;
        // The section's name is in the first 2 group; groups before it are ignored.
        do
            ReadDxfGroup(w);
        while (w.groupCode >= 0 && w.groupCode != 2);
        if (w.groupCode < 0)
            break;
        int result = 1;
        if (DxfValueIs(w, "HEADER")) {
            w.SetStage("Reading Header...");
            result = ReadDxfHeader(w);
        } else if (DxfValueIs(w, "TABLES")) {
            w.SetStage("Reading Tables...");
            result = ReadDxfTables(w);
        } else if (DxfValueIs(w, "BLOCKS")) {
            w.SetStage("Reading Blocks...");
            w.SetCountLabel("Blocks Read: ");
            if (w.progress)
                w.progress->SetFieldText(6446, "0");
            result = ReadDxfBlocks(w);
        } else if (DxfValueIs(w, "ENTITIES")) {
            w.SetStage("Reading Entities...");
            w.SetCountLabel("Entities Created: ");
            result = ReadDxfEntity(w);
        } else if (DxfValueIs(w, "CLASSES") || DxfValueIs(w, "OBJECTS")) {
            result = SkipDxfSection(w);
        }
        // Some readers return 1 after damage because they only saw groupCode turn negative, so
        // damagedLine is tested as well.
        if (result == 0 || w.damagedLine != 0)
            return 0;
    }
    return w.damagedLine == 0 ? 1 : 0;
}

namespace {

void Purge(CTvImport& w)
{
    w.document->RemoveFlaggedEntities(8, 1);
    w.document->RemoveFlaggedEntities(0x10, 1);
}

// The binary form opens with a 22-byte sentinel ending in these 14 bytes.
bool IsBinaryDxf(std::string_view bytes)
{
    // The first 8 bytes are not compared. The 13 characters of kTail cover bytes 8 to 20, and the
    // closing zero at byte 21 is tested on its own after the size check.
    static const char kTail[] = "Binary DXF\r\n\x1a";
    return bytes.size() >= 22 && std::memcmp(bytes.data() + 8, kTail, 13) == 0 && bytes[21] == '\0';
}

void ShowSkippedEntities(const CTvImport& w)
{
    if (w.skipped.empty())
        return;
    // A damaged file may name thousands of kinds: the box lists the first 20.
    std::string list;
    int shown = 0;
    long rest = 0;
    for (const auto& [name, count] : w.skipped) {
        // Beyond the twentieth kind the entities are summed, not the kinds: two more kinds with 3
        // and 4 entities add the line "... 7".
        if (shown++ < 20)
            list += "\n" + name + ": " + std::to_string(count);
        else
            rest += count;
    }
    if (rest > 0)
        list += "\n... " + std::to_string(rest);
    GetMessageSink().ShowMessage(kDxfMessageTitle, DxfMessage(kDxfSkippedText) + list,
                                 MB_OK | MB_ICONINFORMATION);
}

} // namespace

// Runs the whole import: checks the form, resets the reader, reads the sections, expands the
// inserts, purges and reports. Returns 1 only if all was read and stored without error. bytes must
// stay valid during the call, as input is a view of it.
int CTvImport::ImportDxfBytes(std::string_view bytes, const std::string& path)
{
    if (!document)
        return 0;
    if (IsBinaryDxf(bytes)) {
        GetMessageSink().ShowMessage(kDxfMessageTitle, DxfMessage(kDxfBinaryText),
                                     MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    utf8 = false;
    // The UTF-8 byte order mark has to go before reading, or the first code line would not parse.
    if (bytes.size() >= 3 && std::memcmp(bytes.data(), "\xEF\xBB\xBF", 3) == 0) {
        bytes.remove_prefix(3);
        utf8 = true;
    }
    // If the dialog can't be created, the import still runs without it.
    if (progress && progress->Create()) {
        progress->SetCaption("Tarvendix DXF Import");
        progress->SetFieldText(6442, "Importing...");
        progress->SetFieldText(6443, path);
        progress->SetFieldText(6444, "");
        progress->SetFieldText(6445, "");
        progress->SetFieldText(6446, "");
        progress->ShowField(6441, false);
    }
    input = bytes;
    inputPos = 0;
    lineNumber = 0;
    damagedLine = 0;
    cancelled = false;
    // Must not be negative here, or the loop in ReadDxfSections would end before its first read.
    groupCode = 0;
    inBlock = 0;
    blocks.clear();
    blockOrder.clear();
    insertMarkers.clear();
    skipped.clear();
    firstEntityAfterBlocks = -1;
    entitiesCreated = 0;
    zSign = int16_t(FileDepthSign());
    // The file's layers take slots 1 to 255; slot 0 keeps its name.
    layerCount = 1;

    int ok = ReadDxfSections(*this);
    if (ok) {
        SetStage("Expanding Blocks...");
        ok = ExpandDxfInserts(*this);
    }
    SetStage("Purging Blocks...");
    // Block contents, markers and replaced centre lines never stay, whatever stopped.
    Purge(*this);
    const StoreErrorFlags errors = document->GetStoreErrorFlags();
    if (progress)
        progress->Destroy();
    if (!ok) {
        // Damage is reported ahead of store errors, so one message is shown. A cancelled import
        // without store errors ends silently.
        if (damagedLine != 0) {
            GetMessageSink().ShowMessage(kDxfMessageTitle, DxfMessage(kDxfDamagedText, damagedLine),
                                         MB_OK | MB_ICONEXCLAMATION);
        } else if (errors != 0) {
            ReportStoreErrorsOverDrawing(*document, errors);
        }
        return 0;
    }
    if (errors != 0) {
        ReportStoreErrorsOverDrawing(*document, errors);
        return 0;
    }
    ShowSkippedEntities(*this);
    return 1;
}
