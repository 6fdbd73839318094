// The pending parameters and points of a playing program and how a started command takes them.
#include "doc/CTarvApp.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "commands/CommandEngine.h"
#include "commands/CommandPoints.h"
#include "commands/Feedback.h"
#include "commands/PointInput.h"
#include "commands/Snaps.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "macro/MacroPlayback.h"
#include "platform/CommandPoster.h"
#include "platform/PointerPort.h"
#include "platform/ToolWindowPort.h"
#include "store/Tokenizers.h"

namespace {

// Keeps the parameters and points that a macro program supplies until a command started by the
// macro takes them. Adding a parameter only queues its text; adding a point parses, scales and,
// where asked, snaps it at once. ApplyMacroParameters looks up each queued keyword together with
// the command id in a fixed table, whose row writes the application setting. ApplyMacroPoints
// enters the queued points into the document and then either posts Enter or leaves the cursor at
// the last point. Both leave the queues alone when the main frame's command source is not the
// macro.
constexpr std::size_t kMaxParameterText = 199;

// Null without an active view, so callers need a fallback; AddMacroPoint then works with a unit
// factor of 1.
CTarvDoc* GetActiveDocument()
{
    CTarvView* view = CTarvDoc::GetActiveView();
    return view != nullptr ? view->GetDocument() : nullptr;
}

// Reads the source recorded in the main frame, so it is meaningful only while that still describes
// the command being started. Without a frame the answer is no.
bool FromMacro()
{
    const CMainFrame* frame = GetMainFrame();
    return frame != nullptr && frame->m_commandSource == CMDSRC_MACRO;
}

// Integer settings take a value only when its truncation fits the field.
template <class T> bool ToInteger(double value, T& out)
{
    // NaN would pass both range comparisons below, and converting it to an integer is undefined.
    if (!std::isfinite(value))
        return false;
    // Truncated before the range test, so for an 8-bit unsigned field 255.9 gives 255 and -0.5
    // gives 0, while 256 and -1 are refused.
    const double t = std::trunc(value);
    if (t < double(std::numeric_limits<T>::min()) || t > double(std::numeric_limits<T>::max()))
        return false;
    out = T(t);
    return true;
}

// Goes through a local so that a refused value leaves the field as it was.
template <class T> void SetInteger(T& field, double value)
{
    T v{};
    if (ToInteger(value, v))
        field = v;
}

// A 0-or-1 setting: other values change nothing.
void SetBinary(std::int16_t& field, double value)
{
    // Compared without truncation, so 1.5 changes nothing here although SetInteger would store 1.
    if (value == 0.0 || value == 1.0)
        field = std::int16_t(value);
}

// What one queued parameter offers a table row. v keeps the first four numbers, with 0 where the
// text had fewer; count comes from a parse of up to five. unit turns drawing units into internal
// lengths. text points into the queued record and must not be kept after the row's action returns.
struct ParameterValues {
    double v[4] = {};
    int count = 0;
    const std::string* text = nullptr;
    double unit = 1.0;
};

using ParameterAction = void (*)(CTarvApp& app, CTarvDoc& doc, const ParameterValues& p);

// One setting of one or more commands: it applies when the command id lies in first to last, both
// included, and the keyword is equal.
struct ParameterRow {
    std::uint16_t first;
    std::uint16_t last;
    std::uint16_t keyword;
    int values; // the count of numbers the line must carry; 0: the text itself
    ParameterAction apply;
};

// The values run on from 41001, so the order is part of the meaning: kSize is 41021 and kFilename
// 41037, just below the point keywords from 41038. A name inserted in the middle would shift all
// that follow away from the ids that CCommandNameTable::Build gives the keywords.
enum : std::uint16_t {
    kColor = 41001, kLayer, kMaterial, kOrientation, kLatitude, kLongitude, kNFace, kAngle,
    kRadius, kType, kDepth, kOffset, kLength, kWidth, kHeight, kNSide, kThick, kText, kStyle,
    kJustification, kSize, kFont, kGap, kOverShoot, kArrowhead, kNCopy, kScale, kAxis,
    kEndPoint, kSelectOnly, k2DRange, kNSurf, kNBreak, kNPlane, kZoom, kQscale, kFilename,
};

// For rows with a number count of 0: the text goes unparsed to the document rather than into an
// application setting.
void SetParameterText(CTarvApp&, CTarvDoc& doc, const ParameterValues& p)
{
    doc.SetParameterLine(p.text->c_str());
}

// Writes both flags together so that they are never left both set by this path: 1 selects the
// polyline, 2 the face, 0 neither. Other values change nothing.
void SetCircleType(CTarvApp& app, double value)
{
    if (value == 1.0)
        app.CircleAsPolyline = 1, app.CircleAsFace = 0;
    else if (value == 2.0)
        app.CircleAsPolyline = 0, app.CircleAsFace = 1;
    else if (value == 0.0)
        app.CircleAsPolyline = 0, app.CircleAsFace = 0;
}

// The macro's value is not the stored one: 2 is stored as 1 and 0 as 0, and other values, 1
// included, change nothing.
void SetPolyEdgeType(CTarvApp& app, double value)
{
    if (value == 2.0)
        app.PolyEdgeType = 1;
    else if (value == 0.0)
        app.PolyEdgeType = 0;
}

void SetFontStyleValue(CTarvApp& app, double value)
{
    int style = 0;
    if (ToInteger(value, style))
        app.SetFontStyle(style);
}

void SetExtrudeFactor(double index, double factor)
{
    CMainFrame* frame = GetMainFrame();
    int i = 0;
    if (frame == nullptr || !ToInteger(index, i))
        return;
    std::span<float> table = frame->ExtrudeVaryTable();
    // The index must be below 200 and also inside the table the frame returns, which guards a
    // shorter table. An index of 12.7 addresses entry 12; -1 and 200 write nothing.
    if (i >= 0 && i < 200 && std::size_t(i) < table.size())
        table[std::size_t(i)] = float(factor);
}

// N comes from the field array and must not exceed the four entries of p.v; the row's number count
// should equal it, or the remaining fields receive 0. Each number is judged alone, so a refused
// one does not hold back the others.
template <class T, std::size_t N> void SetIntegers(T (&fields)[N], const ParameterValues& p)
{
    for (std::size_t i = 0; i < N; ++i)
        SetInteger(fields[i], p.v[i]);
}

// Lengths pass the unit factor and plain ratios pass 1.0. Unlike SetIntegers, this stores the
// numbers without a range test.
template <class T, std::size_t N>
void SetFloats(T (&fields)[N], const ParameterValues& p, double factor)
{
    for (std::size_t i = 0; i < N; ++i)
        fields[i] = T(p.v[i] * factor);
}

// The body becomes a lambda without captures, which is what lets it convert to the plain function
// pointer in ParameterRow; it can reach only app, doc and p. A comma outside parentheses in the
// body would be taken as another macro argument.
#define ROW(first, last, keyword, values, body)                                                  \
    ParameterRow{first, last, keyword, values,                                                   \
                 [](CTarvApp & app, CTarvDoc & doc, const ParameterValues& p) {                  \
                     (void)app, (void)doc, (void)p;                                              \
                     body;                                                                       \
                 }}

// No two rows share both a command id and a keyword; an added one that did would be hidden by the
// earlier row. Rows that multiply by p.unit store internal lengths: radius 2.5 for command 10219
// with a unit factor of 12 is stored as 30. Several commands write the same setting, such as 10110
// and 10113 with Text2DSize, so a value given for one also changes it for the other.
const ParameterRow kParameterRows[] = {
    ROW(10017, 10017, kSize, 1, app.ArrowSize = p.v[0]),
    ROW(10017, 10017, kType, 1, SetInteger(app.DimensionArrowhead, p.v[0])),
    ROW(10019, 10019, kFilename, 0, SetParameterText(app, doc, p)),
    ROW(10037, 10037, kFilename, 0, SetParameterText(app, doc, p)),
    ROW(10043, 10043, kFilename, 0, SetParameterText(app, doc, p)),
    ROW(10066, 10066, kFilename, 0, SetParameterText(app, doc, p)),
    ROW(10126, 10126, kFilename, 0, SetParameterText(app, doc, p)),
    ROW(10208, 10209, kFilename, 0, SetParameterText(app, doc, p)),
    ROW(10330, 10332, kFilename, 0, SetParameterText(app, doc, p)),
    ROW(10335, 10336, kFilename, 0, SetParameterText(app, doc, p)),
    ROW(10340, 10340, kFilename, 0, SetParameterText(app, doc, p)),
    ROW(10354, 10355, kFilename, 0, SetParameterText(app, doc, p)),
    ROW(10359, 10359, kFilename, 0, SetParameterText(app, doc, p)),
    ROW(10354, 10354, kSize, 1, app.XyzInSize = p.v[0] * p.unit),
    ROW(10354, 10354, kType, 1, SetInteger(app.XyzInType, p.v[0])),
    ROW(10137, 10137, kQscale, 0, SetParameterText(app, doc, p)),
    ROW(10026, 10026, kType, 1, SetBinary(app.CurveType, p.v[0])),
    ROW(10030, 10030, kType, 1, SetCircleType(app, p.v[0])),
    ROW(10074, 10075, kType, 1, SetCircleType(app, p.v[0])),
    ROW(10062, 10062, kOrientation, 1, SetInteger(app.SphereOrientation, p.v[0])),
    ROW(10062, 10062, kLongitude, 1, SetInteger(app.SphereLongitude, p.v[0])),
    ROW(10062, 10062, kLatitude, 1, SetInteger(app.SphereLatitude, p.v[0])),
    ROW(10064, 10064, kOrientation, 1, SetInteger(app.HemisphereOrientation, p.v[0])),
    ROW(10064, 10064, kLongitude, 1, SetInteger(app.HemisphereLongitude, p.v[0])),
    ROW(10064, 10064, kLatitude, 1, SetInteger(app.HemisphereLatitude, p.v[0])),
    ROW(10065, 10065, kNFace, 1, SetInteger(app.CylinderNFace, p.v[0])),
    ROW(10065, 10065, kOrientation, 1, SetInteger(app.CylinderOrientation, p.v[0])),
    ROW(10067, 10067, kNFace, 1, SetInteger(app.ConeNFace, p.v[0])),
    ROW(10067, 10067, kOrientation, 1, SetInteger(app.ConeOrientation, p.v[0])),
    ROW(10068, 10068, kType, 1, app.ArcType = p.v[0] != 0.0 ? 1 : 0),
    ROW(10076, 10076, kType, 1, app.ArcType = p.v[0] != 0.0 ? 1 : 0),
    ROW(10219, 10220, kType, 1, app.ArcType = p.v[0] != 0.0 ? 1 : 0),
    ROW(10068, 10068, kAngle, 1, app.ArcAngle = p.v[0]),
    ROW(10219, 10219, kRadius, 1, app.Arc2Radius = p.v[0] * p.unit),
    ROW(10077, 10078, kType, 1, SetPolyEdgeType(app, p.v[0])),
    ROW(10077, 10078, kNSide, 1, SetInteger(app.PolyEdgeNSide, p.v[0])),
    ROW(10078, 10078, kOrientation, 1, SetInteger(app.PolyCenterOrientation, p.v[0])),
    ROW(10079, 10079, kThick, 1, app.WallThick = p.v[0] * p.unit),
    ROW(10110, 10110, kFont, 0, app.Text2DFont() = *p.text),
    ROW(10113, 10114, kFont, 0, app.Text2DFont() = *p.text),
    ROW(10110, 10110, kText, 0, app.Text2DText = *p.text),
    ROW(10113, 10114, kText, 0, app.Text2DText = *p.text),
    ROW(10110, 10110, kStyle, 1, SetFontStyleValue(app, p.v[0])),
    ROW(10113, 10114, kStyle, 1, SetFontStyleValue(app, p.v[0])),
    ROW(10110, 10110, kJustification, 1, SetInteger(app.Text2DJustification, p.v[0])),
    ROW(10113, 10114, kJustification, 1, SetInteger(app.Text2DJustification, p.v[0])),
    ROW(10110, 10110, kSize, 1, app.Text2DSize = p.v[0] * p.unit),
    ROW(10113, 10114, kSize, 1, app.Text2DSize = p.v[0] * p.unit),
    ROW(10110, 10110, kAngle, 1, app.Text2DAngle = p.v[0]),
    ROW(10113, 10113, kAngle, 1, app.Text2DAngle = p.v[0]),
    ROW(10110, 10110, kType, 1, SetBinary(app.Text2DType, p.v[0])),
    ROW(10113, 10114, kType, 1, SetBinary(app.Text2DType, p.v[0])),
    ROW(10120, 10121, kFont, 0, app.Text2DFont() = *p.text),
    ROW(10120, 10121, kSize, 1, app.DimensionSize = p.v[0]),
    ROW(10120, 10121, kType, 1, SetBinary(app.DimensionType, p.v[0])),
    ROW(10120, 10121, kGap, 1, app.DimensionGap = p.v[0]),
    ROW(10120, 10121, kOverShoot, 1, app.DimensionOverShoot = p.v[0]),
    ROW(10120, 10121, kArrowhead, 1, SetInteger(app.DimensionArrowhead, p.v[0])),
    ROW(10120, 10121, kOrientation, 1, SetInteger(app.DimensionOrientation, p.v[0])),
    ROW(10229, 10229, kSize, 1, app.ZoomSize = p.v[0]),
    ROW(10329, 10329, kSize, 1, app.ZoomSize = p.v[0]),
    ROW(10229, 10229, kType, 1, SetBinary(app.ZoomType, p.v[0])),
    ROW(10329, 10329, kType, 1, SetBinary(app.ZoomType, p.v[0])),
    ROW(10136, 10136, kNCopy, 1, SetInteger(app.SelectSweepNCopy, p.v[0])),
    ROW(10136, 10136, kAngle, 1, app.SelectSweepAngle = float(p.v[0])),
    ROW(10135, 10135, kNCopy, 1, SetInteger(app.SelectSpiralNCopy, p.v[0])),
    ROW(10135, 10135, kAngle, 1, app.SelectSpiralAngle = float(p.v[0])),
    ROW(10135, 10135, kOffset, 1, app.SelectSpiralOffset = float(p.v[0] * p.unit)),
    ROW(10134, 10134, kNCopy, 1, SetInteger(app.SelectCircNCopy, p.v[0])),
    ROW(10134, 10134, kAngle, 1, app.SelectCircAngle = float(p.v[0])),
    ROW(10134, 10134, kOffset, 1, app.SelectCircOffset = float(p.v[0] * p.unit)),
    ROW(10151, 10151, kScale, 1, app.ResetExtrudeVaryTable(float(p.v[0]))),
    ROW(10152, 10152, kScale, 2, SetExtrudeFactor(p.v[0], p.v[1])),
    ROW(10159, 10159, kNCopy, 1, SetInteger(app.Repeat1NCopy, p.v[0])),
    ROW(10160, 10160, kNCopy, 2, SetIntegers(app.Repeat2NCopy, p)),
    ROW(10161, 10161, kNCopy, 3, SetIntegers(app.Repeat3NCopy, p)),
    ROW(10155, 10156, kType, 1, SetBinary(app.Trim1Type, p.v[0])),
    ROW(10171, 10177, kAxis, 1, SetInteger(app.RotateAxis, p.v[0])),
    ROW(10171, 10177, kAngle, 1, app.RotateAngle = float(p.v[0])),
    ROW(10192, 10192, kScale, 3, SetFloats(app.SelectScaleScale, p, 1.0)),
    ROW(10193, 10193, kZoom, 1, app.SelectZoomZoom = float(p.v[0])),
    ROW(10194, 10194, kAxis, 1, SetInteger(app.SelectMirrorAxis, p.v[0])),
    ROW(10195, 10195, kEndPoint, 1, SetBinary(app.JoinEndPoint, p.v[0])),
    ROW(10195, 10196, k2DRange, 1, SetBinary(app.Join2DRange, p.v[0])),
    ROW(10198, 10198, k2DRange, 1, SetBinary(app.Join2DRange, p.v[0])),
    ROW(10195, 10196, kSelectOnly, 1, SetBinary(app.JoinSelectOnly, p.v[0])),
    ROW(10198, 10198, kSelectOnly, 1, SetBinary(app.JoinSelectOnly, p.v[0])),
    ROW(10302, 10302, kSelectOnly, 1, SetBinary(app.JoinSelectOnly, p.v[0])),
    ROW(10305, 10305, kSelectOnly, 1, SetBinary(app.JoinSelectOnly, p.v[0])),
    ROW(10314, 10314, kSelectOnly, 1, SetBinary(app.JoinSelectOnly, p.v[0])),
    ROW(10199, 10201, kNSurf, 1, SetInteger(app.ConnectNSurf, p.v[0])),
    ROW(10199, 10201, kNBreak, 1, SetInteger(app.ConnectNBreak, p.v[0])),
    ROW(10205, 10205, kNPlane, 2, SetIntegers(app.PatchNPlane, p)),
    ROW(10202, 10202, kRadius, 1, app.CircTangentRadius = p.v[0] * p.unit),
    ROW(10323, 10323, kWidth, 1, app.VPlaneWidth = p.v[0] * p.unit),
    ROW(10204, 10204, kLength, 1, app.Perp2Length = p.v[0] * p.unit),
    ROW(10178, 10178, kType, 1, SetInteger(app.HammerType, p.v[0])),
    ROW(10178, 10178, kRadius, 1, app.HammerRadius = p.v[0] * p.unit),
    ROW(10324, 10324, kDepth, 1, app.ChamferDepth = p.v[0] * p.unit),
    ROW(10325, 10325, kRadius, 1, app.FilletRadius = p.v[0] * p.unit),
    ROW(10326, 10326, kRadius, 1, app.FilletCornerRadius = p.v[0] * p.unit),
    ROW(10326, 10326, kNFace, 1, SetInteger(app.FilletCornerNFace, p.v[0])),
    ROW(10327, 10327, kRadius, 2, SetFloats(app.FilletEdgeRadius, p, p.unit)),
    ROW(10327, 10327, kNFace, 1, SetInteger(app.FilletEdgeNFace, p.v[0])),
};

#undef ROW

// Null means that the command does not take this keyword; ApplyMacroParameters then passes over
// the parameter without a message.
const ParameterRow* FindParameterRow(std::uint16_t id, std::uint16_t keyword)
{
    for (const ParameterRow& row : kParameterRows)
        if (row.keyword == keyword && id >= row.first && id <= row.last)
            return &row;
    return nullptr;
}

} // namespace

// Each listed pair differs by 30664, yet the result can't simply be computed: 41041 and 41042 have
// no snap here and must give 0, which AddMacroPoint reads as "store the point unchanged".
std::uint16_t MacroPointSnapCommand(std::uint16_t keyword)
{
    // The cursor-only snap commands: they move the point without entering it.
    switch (keyword) {
    case 41038: // Gravity
        return 10374;
    case 41039: // Linesnap
        return 10375;
    case 41040: // Int1
        return 10376;
    case 41043: // Midpoint
        return 10379;
    case 41044: // CG
        return 10380;
    case 41045: // Planesnap
        return 10381;
    default: // PointXYZ, Int2 and LinePlane: the point as computed
        return 0;
    }
}

// Gives code outside this file the table's size, since the table itself is in the unnamed
// namespace.
int MacroParameterRowCount()
{
    return int(std::size(kParameterRows));
}

void CTarvApp::AddMacroParameter(std::uint16_t keyword, const std::string& text)
{
    // Neither the keyword nor the numbers are checked here; that waits until a command takes the
    // parameter. Text beyond 199 characters is dropped. A repeated keyword is queued again, and as
    // the records are applied in order, the last accepted value stands.
    MacroParameters.push_back({keyword, text.substr(0, kMaxParameterText)});
}

void CTarvApp::AddMacroPoint(std::uint16_t keyword, const std::string& text)
{
    double v[4] = {};
    // Room for a fourth number lets a text with too many be told from one with exactly three.
    // Anything but three adds no point.
    if (ParseDoubles(text.c_str(), v, 4) != 3)
        return;
    // Further points are dropped without a message, before any snap work is done for them.
    if (MacroPoints.size() >= kMaxMacroPoints)
        return;
    CTarvDoc* doc = GetActiveDocument();
    const double unit = doc != nullptr ? doc->GetUnitsFactor() : 1.0;
    PointRecord point;
    // Only the macro's number is scaled, so PlaybackOrigin must already be in internal units: with
    // factor 12 and origin 100, a value of 2 gives 124.
    point.x = PlaybackOrigin.x + unit * v[0];
    point.y = PlaybackOrigin.y + unit * v[1];
    point.z = PlaybackOrigin.z + unit * v[2];
    // The snap is made now, on the drawing as it stands when the point is queued, not when a
    // command takes the point. Without a view or document the computed point is stored as it is.
    if (const std::uint16_t snap = MacroPointSnapCommand(keyword); snap != 0) {
        if (CTarvView* view = CTarvDoc::GetActiveView(); view != nullptr && doc != nullptr) {
            // A snap of a program point picks afresh: no earlier click's pick takes part.
            doc->snapPickList.Clear();
            ApplyObjectSnap(*view, snap, point);
        }
    }
    MacroPoints.push_back(point);
}

void CTarvApp::ApplyMacroParameters(CTarvDoc& doc, std::uint16_t id)
{
    if (!FromMacro() || MacroParameters.empty()) {
        // This command returns to zero size and type when it starts without macro parameters, so
        // values from an earlier run do not carry over. Other commands keep their last settings.
        if (id == 10354) {
            XyzInSize = 0.0;
            XyzInType = 0;
        }
        return;
    }
    ParameterValues p;
    p.unit = doc.GetUnitsFactor();
    for (const MacroParameter& record : MacroParameters) {
        // One more than p.v holds, so that a fifth number shows in the count. Cleared for each
        // record, so no number is left from the one before.
        double values[5] = {};
        p.count = ParseDoubles(record.text.c_str(), values, 5);
        std::memcpy(p.v, values, sizeof p.v);
        p.text = &record.text;
        // Colour and layer are handled ahead of the table because they apply whatever the command
        // id is.
        if (record.keyword == kColor) {
            if (p.count != 3)
                continue;
            int rgb[3] = {};
            bool ok = true;
            // All three numbers must convert before the colour is touched, so a bad one never
            // leaves a half-changed colour.
            for (int i = 0; i < 3; ++i)
                ok = ok && ToInteger(p.v[i], rgb[i]);
            if (!ok)
                continue;
            // Red is the lowest byte, then green, then blue: 255, 128, 0 gives 0x020080FF. Each
            // part keeps only its low eight bits, so 300 counts as 44.
            CurrentColor = 0x02000000u | ColorRef(rgb[0] & 0xff) | ColorRef(rgb[1] & 0xff) << 8 |
                           ColorRef(rgb[2] & 0xff) << 16;
            GetToolWindowPort().RepaintColorButton(doc);
        } else if (record.keyword == kLayer) {
            // The 8-bit type makes ToInteger refuse anything outside layers 0 to 255.
            std::uint8_t layer = 0;
            if (p.count != 1 || !ToInteger(p.v[0], layer))
                continue;
            doc.SetCurrentLayer(layer);
            GetToolWindowPort().SelectLayerEntry(doc, layer);
        } else if (const ParameterRow* row = FindParameterRow(id, record.keyword)) {
            // A row with count 0 uses the text itself, so the number of values found in it does
            // not matter. For other rows a wrong count drops the parameter.
            if (row->values != 0 && p.count != row->values)
                continue;
            row->apply(*this, doc, p);
        }
    }
    // Called only after the loop, because p.text points into the records. Parameters that matched
    // no row are given up as well and do not wait for a later command.
    FreeMacroParameters();
}

void CTarvApp::ApplyMacroPoints(CTarvDoc& doc, std::uint16_t id)
{
    if (!FromMacro() || MacroPoints.empty())
        return;
    // Taken out of the member before the document sees them, so a call that led back here would
    // find the list empty and not enter the points twice.
    const std::vector<PointRecord> points = std::move(MacroPoints);
    FreeMacroPoints();
    for (const PointRecord& point : points)
        doc.AddLevelPoint(point);
    // Stays 0 if the call below reports no count, and then any number of points is enough for
    // Enter.
    int fewest = 0;
    StoreCommandParameters(doc, id, nullptr, &fewest, SpecFewest, nullptr);
    CTarvView* view = CTarvDoc::GetActiveView();
    if (view != nullptr) {
        GetPointerPort().SetFocusToView(view);
        DrawRubberBand(doc.GetRunningCommand(), view->cursorPoint, -1, *view);
    }
    // With a minimum of 2, two points post Enter as a macro command, while a single one only
    // places the cursor there and leaves the command waiting for more. The empty test at the top
    // makes points.back() valid.
    if (int(points.size()) >= fewest)
        GetCommandPoster().PostCommand(kCmdEnter, CMDSRC_MACRO);
    else if (view != nullptr)
        SetCursorToPoint(*view, points.back());
}
