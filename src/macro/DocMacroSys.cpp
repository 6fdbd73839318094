// SYS and SYS$ of a program running on a drawing: numbered settings, the entity buffer and
// the text registers, as tables.
#include "macro/DocMacroServices.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "macro/VelmacroRunner.h"
#include "platform/ClipboardPort.h"
#include "platform/ToolWindowPort.h"

namespace {

// Answers reads and writes of the numbered settings. Numbers 300 to 329 are split by arithmetic
// into a colour and a component, and other numeric settings are looked up in a table whose rows
// pair a read function with an optional write function. Text numbers go through a switch, with a
// block of registers behind it. Lengths held in drawing units are divided by the units factor on
// reading and multiplied by it on writing. An unknown number reads as 0 or empty text, and a write
// to it is dropped without an error.
constexpr double kPi = 3.14159265358979323846;
constexpr int kFirstRegister = 20;
constexpr int kLastRegister = 35;
// Bounds the copy into a register, so a register block must be at least this many bytes long.
constexpr std::size_t kMaxRegisterText = 133;
constexpr std::size_t kMaxRunnerText = 80;

// Made afresh for each access, because it holds references and a copy of the units factor that
// SYS(32) can change. With a factor of 2, a stored spacing of 10 reads as 5, and writing 5 stores
// 10.
struct SysContext {
    CTarvApp& app;
    CTarvDoc& doc;
    VelmacroRunner& runner;
    const EntityRecord& entity;
    double unit;
};

// Both ends belong to the range. NaN and infinities fail, so a row can narrow the value to a small
// integer type once this test has passed.
bool InRange(double x, double low, double high)
{
    return std::isfinite(x) && x >= low && x <= high;
}

// The comparison is exact: 0.5 is refused, not rounded.
bool IsFlag(double x)
{
    return x == 0.0 || x == 1.0;
}

// A row: read and write (null: the number is read-only).
struct SysRow {
    int number;
    // These are plain function pointers, so a row's lambda can't capture anything and gets what it
    // needs through the context.
    double (*read)(const SysContext& c);
    void (*write)(const SysContext& c, double x);
};

double DrawingBox(const SysContext& c, int axis, bool largest)
{
    // An empty drawing has no box to ask for, so its limits read as 0.
    if (c.doc.GetEntityCount() == 0)
        return 0.0;
    PointRecord box[2];
    c.doc.GetDrawingBox(box, 0);
    const PointRecord& p = box[largest ? 1 : 0];
    const double v = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
    return v / c.unit;
}

// Point and axis count from zero: SYS(193) passes 1 and 1 and reads the y of the second point.
double ReferenceCoordinate(const SysContext& c, int point, int axis)
{
    const ReferencePoints& refs = c.doc.GetReferencePoints();
    const PointRecord& p = refs.points[point];
    return (axis == 0 ? p.x : axis == 1 ? p.y : p.z) / c.unit;
}

void SetReferenceCoordinate(const SysContext& c, int point, int axis, double x)
{
    if (!std::isfinite(x))
        return;
    // The change is made in a copy and handed back through the setter, which also receives the new
    // count.
    ReferencePoints refs = c.doc.GetReferencePoints();
    PointRecord& p = refs.points[point];
    (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = x * c.unit;
    // The count can grow here but not shrink. With one point set, writing SYS(194) gives max(1, 2
    // + 1) = 3, while writing SYS(190) with three set leaves 3.
    const int count = std::max<int>(refs.count, point + 1);
    c.doc.SetReferencePoints(refs.points, count);
}

// Null marks a colour number with no setting behind it; its components read as 0 and ignore
// writes.
ColorRef* AppColour(CTarvApp& app, int index)
{
    switch (index) {
    case 0: return &app.CurrentColor;
    case 2: return &app.RubberBandColor;
    case 4: return &app.PointMarkerColor;
    case 7: return &app.BackgroundColor;
    default: return nullptr;
    }
}

// A comma in a row's body has to stand inside round brackets. Braces don't protect it, and the
// preprocessor would take what follows as another macro argument.
#define R(body) [](const SysContext& c) -> double { (void)c; return body; }
#define W(body) [](const SysContext& c, double x) { (void)c, (void)x; body; }

// The search takes the first row with a matching number, so the order of rows is free but a
// repeated number would hide the later row.
const SysRow kSysRows[] = {
    {1, R(double(c.runner.ProgramPoints.size())), nullptr},
    {3, R(c.doc.GetCurrentLayer()), W(if (InRange(x, 0, 255)) {
         // The fraction is dropped, so 3.7 selects layer 3. The document changes first, then the
         // tool window is told to select the same entry.
         c.doc.SetCurrentLayer(std::uint8_t(x));
         GetToolWindowPort().SelectLayerEntry(c.doc, int(x));
     })},
    // The dimension words: 7 the first of them, 106 and 433 the two precisions.
    {7, R(c.app.SystemSetting7), W(if (InRange(x, -7, 7)) c.app.SystemSetting7 =
                                       std::int16_t(x))},
    {9, R(c.doc.GetEntityCount()), nullptr},
    {10, R(c.app.UnitsPerInch), W(if (x == 1.0 || x == 0.0254 || x == 2.54 || x == 25.4)
                                      c.app.UnitsPerInch = x)},
    {12, R(c.app.ArrowSize / c.unit), W(if (InRange(x, 0.0001, 1e7)) c.app.ArrowSize =
                                            x * c.unit)},
    {13, R(c.app.Text2DAngle), W(if (InRange(x, -360, 360)) c.app.Text2DAngle = x * kPi / 180)},
    {14, R(c.doc.screenGridPlane), W(if (x == 1 || x == 2 || x == 3) c.doc.screenGridPlane =
                                         std::int16_t(x))},
    {15, R(c.doc.screenGridOn), W(if (IsFlag(x)) c.doc.screenGridOn = std::int16_t(x))},
    {17, R(c.doc.cursorGridOn), W(if (IsFlag(x)) c.doc.cursorGridOn = std::int16_t(x))},
    {19, R(c.doc.screenGridSpacing / c.unit),
     W(if (InRange(x, 0.0001, 1e7)) c.doc.screenGridSpacing = x * c.unit)},
    {20, R(c.doc.cursorGridStep / c.unit),
     W(if (InRange(x, 0.0001, 1e7)) c.doc.cursorGridStep = x * c.unit)},
    {22, R(c.app.SaveViewSettings), W(if (IsFlag(x)) c.app.SaveViewSettings =
                                          std::int16_t(x))},
    {23, R(c.app.AnglesClockwise == 0 ? 1.0 : 0.0),
     W(if (IsFlag(x)) c.app.AnglesClockwise = std::int16_t(x == 0.0 ? 1 : 0))},
    {30, R(c.app.LargeCursorStep / c.unit),
     W(if (InRange(x, 0.0001, 1e7)) c.app.LargeCursorStep = x * c.unit)},
    {31, R(c.app.SmallCursorStep / c.unit),
     W(if (InRange(x, 0.0001, 1e7)) c.app.SmallCursorStep = x * c.unit)},
    {32, R(c.doc.GetUnitsFactor()), W(if (InRange(x, 0.0001, 1e7)) c.doc.SetUnitsFactor(x))},
    {34, R(c.doc.HasMarkedEntities()), W(if (x == 0.0 && c.doc.HasMarkedEntities())
                                             c.doc.UnmarkEntities(1))},
    {35, R(c.app.PolyEdgeNSide), W(if (InRange(x, 2, 100)) c.app.PolyEdgeNSide =
                                       std::int16_t(x))},
    {36, R(c.app.ProgramRunning), nullptr},
    {40, R(c.app.FullWindowCursor), W(if (IsFlag(x)) c.app.FullWindowCursor = std::int16_t(x))},
    {80, R(c.doc.HasMarkedEntities() && c.doc.GetMarkedList().listed > 0
               ? double(c.doc.GetMarkedList().entries[0] + 1)
               : 0.0),
     nullptr},
    {90, R(c.entity.type), nullptr},
    {91, R(c.entity.arrowStyle), nullptr},
    {93, R(c.entity.layer), nullptr},
    {94, R(c.entity.group), nullptr},
    {96, R(c.entity.state), nullptr},
    {97, R(c.entity.attribute2 / c.unit), nullptr},
    {98, R(c.entity.lineWidth / c.unit), nullptr},
    {99, R(c.entity.pointCount), nullptr},
    {104, R(c.app.DimensionArrowhead), W(if (x == 1 || x == 2 || x == 3 || x == 4)
                                             c.app.DimensionArrowhead = std::int16_t(x - 1))},
    {106, R(c.app.LinearDimensionPrecision),
     W(if (InRange(x, -7, 7)) c.app.LinearDimensionPrecision = std::int16_t(x))},
    {120, R(DrawingBox(c, 0, false)), nullptr},
    {121, R(DrawingBox(c, 1, false)), nullptr},
    {122, R(DrawingBox(c, 0, true)), nullptr},
    {123, R(DrawingBox(c, 1, true)), nullptr},
    {124, R(DrawingBox(c, 2, false)), nullptr},
    {125, R(DrawingBox(c, 2, true)), nullptr},
    {134, R(c.app.PrintMarginTop), nullptr},
    {135, R(c.app.PrintMarginLeft), nullptr},
    {136, R(c.app.PrintMarginBottom), nullptr},
    {137, R(c.app.PrintMarginRight), nullptr},
    {181, R(300 - c.runner.Storage.SymbolCount()), nullptr},
    {190, R(ReferenceCoordinate(c, 0, 0)), W(SetReferenceCoordinate(c, 0, 0, x))},
    {191, R(ReferenceCoordinate(c, 0, 1)), W(SetReferenceCoordinate(c, 0, 1, x))},
    {202, R(ReferenceCoordinate(c, 0, 2)), W(SetReferenceCoordinate(c, 0, 2, x))},
    {192, R(ReferenceCoordinate(c, 1, 0)), W(SetReferenceCoordinate(c, 1, 0, x))},
    {193, R(ReferenceCoordinate(c, 1, 1)), W(SetReferenceCoordinate(c, 1, 1, x))},
    {203, R(ReferenceCoordinate(c, 1, 2)), W(SetReferenceCoordinate(c, 1, 2, x))},
    {194, R(ReferenceCoordinate(c, 2, 0)), W(SetReferenceCoordinate(c, 2, 0, x))},
    {195, R(ReferenceCoordinate(c, 2, 1)), W(SetReferenceCoordinate(c, 2, 1, x))},
    {204, R(ReferenceCoordinate(c, 2, 2)), W(SetReferenceCoordinate(c, 2, 2, x))},
    {433, R(c.app.AngularDimensionPrecision),
     W(if (InRange(x, -7, 7)) c.app.AngularDimensionPrecision = std::int16_t(x))},
    // The dimension sizes: 438 the text size, 442 the overshoot, 443 the gap, 462 the style
    // factor, as the dimension settings hold them.
    {438, R(c.app.DimensionSize), W(if (InRange(x, 0, 100000)) c.app.DimensionSize = x)},
    {442, R(c.app.DimensionOverShoot), W(if (InRange(x, 0, 1000)) c.app.DimensionOverShoot = x)},
    {443, R(c.app.DimensionGap), W(if (InRange(x, 0, 1000)) c.app.DimensionGap = x)},
    {445, R(0.0), nullptr},
    {462, R(c.app.DimensionStyleFactor),
     W(if (x > 0.0 && InRange(x, 0, 1000)) c.app.DimensionStyleFactor = x)},
    {999, R(c.runner.EscFlag), nullptr},
};

#undef R
#undef W

const SysRow* FindSysRow(int number)
{
    for (const SysRow& row : kSysRows)
        if (row.number == number)
            return &row;
    return nullptr;
}

// SYS 300 to 329: one component of one of the application's ten colours.
bool ColourComponent(int number, int& colour, int& component)
{
    if (number < 300 || number > 329)
        return false;
    // SYS(313) gives colour 13 / 3 = 4 and component 13 % 3 = 1, the second lowest byte of the
    // point marker colour.
    colour = (number - 300) / 3;
    component = (number - 300) % 3;
    // Numbers 324 to 326 are not taken as colours and go on to the table. Both outputs have been
    // set by then, so a caller must go by the return value.
    return colour != 8;
}

std::string RegisterText(const CTarvApp& app, int number)
{
    // A number below the first register wraps to a huge slot, which the size test below also turns
    // away.
    const std::size_t slot = std::size_t(number - kFirstRegister);
    if (slot >= app.SysTextBlock.size())
        return std::string();
    const auto& block = app.SysTextBlock[slot];
    // A block filled to its end has no closing zero, so the search for one is bounded by the block
    // size.
    return std::string(block.data(), strnlen(block.data(), block.size()));
}

void SetRegisterText(CTarvApp& app, int number, const std::string& text)
{
    const std::size_t slot = std::size_t(number - kFirstRegister);
    if (slot >= app.SysTextBlock.size())
        return;
    auto& block = app.SysTextBlock[slot];
    // Clearing first keeps the tail of a longer, older text from showing behind a shorter new one.
    block.fill('\0');
    std::memcpy(block.data(), text.data(), std::min(text.size(), kMaxRegisterText));
}

} // namespace

double CDocMacroServices::GetSysValue(VelmacroRunner& runner, int number)
{
    CTarvApp& app = GetTarvApp();
    // This number has a value only as text, through SYS$(92); reading it as a number is an error
    // of the program.
    if (number == 92) {
        runner.RaiseProgramError(92);
        return 0.0;
    }
    int colour = 0, component = 0;
    if (ColourComponent(number, colour, component)) {
        const ColorRef* c = AppColour(app, colour);
        // For a colour of 0x02332211, component 1 is shifted down by 8 bits and reads as 0x22,
        // which is 34.
        return c != nullptr ? double((*c >> (8 * component)) & 0xff) : 0.0;
    }
    const SysRow* row = FindSysRow(number);
    if (row == nullptr)
        return 0.0;
    const SysContext c{app, m_doc, runner, m_entity, m_doc.GetUnitsFactor()};
    return row->read(c);
}

void CDocMacroServices::SetSysValue(VelmacroRunner& runner, int number, double value)
{
    CTarvApp& app = GetTarvApp();
    int colour = 0, component = 0;
    if (ColourComponent(number, colour, component)) {
        ColorRef* c = AppColour(app, colour);
        if (c == nullptr || !InRange(value, 0, 255))
            return;
        // The old component is cleared before the new one is put in. Writing 16 to component 1 of
        // 0x02332211 leaves 0x00330011, adds 0x00001000 and restores the top byte, giving
        // 0x02331011.
        const int shift = 8 * component;
        *c = (*c & 0x00ffffffu & ~(0xffu << shift)) | (ColorRef(value) << shift) | 0x02000000u;
        if (colour == 0)
            GetToolWindowPort().RepaintColorButton(m_doc);
        return;
    }
    const SysRow* row = FindSysRow(number);
    if (row == nullptr || row->write == nullptr)
        return;
    const SysContext c{app, m_doc, runner, m_entity, m_doc.GetUnitsFactor()};
    row->write(c, value);
}

std::string CDocMacroServices::GetSysText(VelmacroRunner& runner, int number)
{
    (void)runner;
    CTarvApp& app = GetTarvApp();
    char buffer[300] = {};
    switch (number) {
    case 1: {
        if (m_entity.stringId == 0)
            return std::string();
        // The buffer starts zeroed and is longer than the 255 asked for, and the length search
        // stops at 255 as well.
        m_doc.GetString(buffer, m_entity.stringId, 255);
        std::string text(buffer, strnlen(buffer, 255));
        // Text from the first byte of value 20 onwards is not passed to the program.
        const std::size_t cut = text.find(char(20));
        return cut == std::string::npos ? text : text.substr(0, cut);
    }
    case 2: return m_runnerText;
    case 5: return std::string(); // no drives
    case 6: {
        std::error_code error;
        const std::filesystem::path current = std::filesystem::current_path(error);
        return error ? std::string() : current.string().substr(0, 255);
    }
    case 7:
    case 8: {
        // The month counts from 0 and the year from 1900 in this structure, so a month of 2 prints
        // as 03 and a year of 124 as 24.
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        if (number == 7)
            std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", local.tm_hour, local.tm_min,
                          local.tm_sec);
        else
            std::snprintf(buffer, sizeof buffer, "%02d/%02d/%02d", local.tm_mon + 1,
                          local.tm_mday, local.tm_year % 100);
        return buffer;
    }
    case 40: {
        std::optional<std::string> text = GetClipboardPort().GetText();
        if (!text)
            return std::string();
        // Just the first line is given. Without a line break the position is npos and substr takes
        // the whole text. A line over 255 characters yields empty text, not a cut one.
        const std::size_t end = text->find_first_of("\r\n");
        const std::string first = text->substr(0, end);
        return first.size() <= 255 ? first : std::string();
    }
    case 92:
        // Each component takes three digits, lowest byte first: 0x02332211 becomes "017034051".
        std::snprintf(buffer, sizeof buffer, "%03u%03u%03u", m_entity.color & 0xff,
                      (m_entity.color >> 8) & 0xff, (m_entity.color >> 16) & 0xff);
        return buffer;
    default:
        if (number >= kFirstRegister && number <= kLastRegister)
            return RegisterText(app, number);
        return std::string();
    }
}

void CDocMacroServices::SetSysString(VelmacroRunner& runner, int number, const std::string& text)
{
    (void)runner;
    CTarvApp& app = GetTarvApp();
    // Number 6 writes the first register, number 20, although reading number 6 gives the current
    // directory.
    if (number == 2)
        m_runnerText = text.substr(0, kMaxRunnerText);
    else if (number == 6)
        SetRegisterText(app, kFirstRegister, text);
    else if (number >= kFirstRegister && number < kLastRegister)
        SetRegisterText(app, number, text);
    else if (number == 40)
        GetClipboardPort().SetText(text);
}
