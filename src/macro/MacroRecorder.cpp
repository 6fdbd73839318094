// The macro recorder: the recording file, the command sections and the command parameters.
#include "macro/MacroRecorder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "commands/CommandEngine.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "modelling/ExtrusionScaleNote.h"
#include "platform/CNumbers.h"
#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "platform/ProgramWindowPort.h"
#include "resources/Strings.h"

namespace {

// A recording is a text file that grows by one section per command. Starting opens a temporary
// file next to the target and hangs it on the document; WriteCommandRecord then appends a keyword
// line and a braced block, whose colour, layer, point and parameter lines depend on the
// application's Record flags; stopping closes the file and renames it to the chosen path.
// Parameter lines come from a table that maps command ids to small writers reading the
// application's current settings. The options dialog at the end edits the Record flags.
constexpr unsigned kKeywordBase = 30000;

// The document's pointer is an owning one: StartMacroRecordingTo releases the object into it and
// StopMacroRecording takes it back to delete it. Callers of this function only borrow it.
CMacroRecording* RecordingOf(const CTarvDoc& doc)
{
    return static_cast<CMacroRecording*>(doc.macroRecordingFile);
}

// "<Keyword value"; nothing when the keyword's string is missing.
void Line(std::string& out, unsigned keyword, const std::string& value)
{
    const std::optional<std::string> name = LoadResString(keyword);
    if (!name)
        return;
    out += "<" + *name + " " + value + "\n";
}

std::string Int(int v)
{
    return FormatC("%d", v);
}

std::string Dbl(double v)
{
    return FormatC("%.4lf", v);
}

std::string Flt(float v)
{
    return FormatC("%.4f", double(v));
}

// Any nonzero setting becomes 1, so a setting with more than two states has to go through Int
// instead.
std::string Flag(int v)
{
    return v ? "1" : "0";
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// These are string resource ids for Line. Only the first is given and the rest count up from it,
// so kType is 41010 and kFilename 41037. Inserting or reordering a name shifts the ones after it
// and makes them load other strings. Id 41000, just below, is used directly for point lines.
enum : unsigned {
    kColor = 41001,
    kLayer,
    kMaterial,
    kOrientation,
    kLatitude,
    kLongitude,
    kNFace,
    kAngle,
    kRadius,
    kType,
    kDepth,
    kOffset,
    kLength,
    kWidth,
    kHeight,
    kNSide,
    kThick,
    kText,
    kStyle,
    kJustification,
    kSize,
    kFont,
    kGap,
    kOverShoot,
    kArrowhead,
    kNCopy,
    kScale,
    kAxis,
    kEndPoint,
    kSelectOnly,
    k2DRange,
    kNSurf,
    kNBreak,
    kNPlane,
    kZoom,
    kQscale,
    kFilename,
};

// One row covers the ids from first to last, both included. The writer is a plain function
// pointer, so its lambda can't capture and gets what it needs as arguments; u is the document's
// units factor.
struct RecordRow {
    std::uint16_t first;
    std::uint16_t last;
    void (*write)(std::string& out, CTarvApp& a, const CTarvDoc& doc, std::uint16_t id, double u);
};

void WriteTextLines(std::string& out, CTarvApp& a, std::uint16_t id, double u)
{
    const LogFont& font = a.TextFont();
    // Style is a sum of two bits: weight above 400 adds 1 and italic adds 2, so an italic font of
    // weight 700 gives 3 and an upright one of weight 400 gives 0.
    Line(out, kStyle, Int((font.weight > 400 ? 1 : 0) + (font.italic ? 2 : 0)));
    Line(out, kJustification, Int(a.Text2DJustification));
    Line(out, kSize, Dbl(a.Text2DSize / u));
    // The three text commands share this writer but differ in two lines: 10114 has no angle, and
    // only 10113 has a type, written just when it is nonzero.
    if (id != 10114)
        Line(out, kAngle, Dbl(a.Text2DAngle));
    Line(out, kFont, Quoted(a.Text2DFont()));
    if (id == 10113 && a.Text2DType != 0)
        Line(out, kType, "1");
    Line(out, kText, Quoted(a.Text2DText));
}

// The body is a single macro argument, so its commas must stay inside parentheses while semicolons
// may separate statements freely. The void casts keep rows that ignore some parameters free of
// unused-parameter warnings.
#define ROW(first, last, body)                                                                     \
    RecordRow                                                                                      \
    {                                                                                              \
        first, last,                                                                               \
            [](std::string& out, CTarvApp& a, const CTarvDoc& doc, std::uint16_t id, double u) {   \
                (void)a, (void)doc, (void)id, (void)u;                                             \
                body;                                                                              \
            }                                                                                      \
    }

// The ranges don't overlap, so the order of rows has no effect; a new row must keep that up, since
// the search stops at the first match. Values divided by u are converted from stored units,
// whereas angles, counts and some sizes, such as ArrowSize and DimensionSize, are written as they
// stand. For circles the polyline setting wins: with both CircleAsPolyline and CircleAsFace set
// the type is 1, with only the latter 2, with neither 0.
const RecordRow kRecordRows[] = {
    ROW(10017, 10017, Line(out, kSize, Dbl(a.ArrowSize));
        Line(out, kType, Int(a.DimensionArrowhead))),
    ROW(10026, 10026, Line(out, kType, Flag(a.CurveType))),
    ROW(10030, 10030,
        Line(out, kType,
             Int(a.CircleAsPolyline ? 1
                 : a.CircleAsFace   ? 2
                                    : 0))),
    ROW(10074, 10075,
        Line(out, kType,
             Int(a.CircleAsPolyline ? 1
                 : a.CircleAsFace   ? 2
                                    : 0))),
    ROW(10062, 10062, Line(out, kOrientation, Int(a.SphereOrientation));
        Line(out, kLongitude, Int(a.SphereLongitude)); Line(out, kLatitude, Int(a.SphereLatitude))),
    ROW(10064, 10064, Line(out, kOrientation, Int(a.HemisphereOrientation));
        Line(out, kLongitude, Int(a.HemisphereLongitude));
        Line(out, kLatitude, Int(a.HemisphereLatitude))),
    ROW(10065, 10065, Line(out, kNFace, Int(a.CylinderNFace));
        Line(out, kOrientation, Int(a.CylinderOrientation))),
    ROW(10067, 10067, Line(out, kNFace, Int(a.ConeNFace));
        Line(out, kOrientation, Int(a.ConeOrientation))),
    ROW(10068, 10068, Line(out, kType, Flag(a.ArcType)); Line(out, kAngle, Dbl(a.ArcAngle))),
    ROW(10076, 10076, Line(out, kType, Flag(a.ArcType))),
    ROW(10219, 10219, Line(out, kType, Flag(a.ArcType)); Line(out, kRadius, Dbl(a.Arc2Radius / u))),
    ROW(10220, 10220, Line(out, kType, Flag(a.ArcType))),
    ROW(10077, 10078, Line(out, kType, Int(a.PolyEdgeType ? 2 : 0));
        Line(out, kNSide, Int(a.PolyEdgeNSide));
        if (id == 10078) Line(out, kOrientation, Int(a.PolyCenterOrientation))),
    ROW(10079, 10079, Line(out, kThick, Dbl(a.WallThick / u))),
    ROW(10110, 10110, WriteTextLines(out, a, id, u)),
    ROW(10113, 10114, WriteTextLines(out, a, id, u)),
    ROW(10120, 10121, Line(out, kFont, Quoted(a.Text2DFont()));
        Line(out, kSize, Dbl(a.DimensionSize)); Line(out, kType, Flag(a.DimensionType));
        Line(out, kGap, Dbl(a.DimensionGap)); Line(out, kOverShoot, Dbl(a.DimensionOverShoot));
        Line(out, kArrowhead, Int(a.DimensionArrowhead));
        Line(out, kOrientation, Int(a.DimensionOrientation))),
    ROW(10134, 10134, Line(out, kNCopy, Int(a.SelectCircNCopy));
        Line(out, kAngle, Flt(a.SelectCircAngle));
        Line(out, kOffset, Flt(float(a.SelectCircOffset / u)))),
    ROW(10135, 10135, Line(out, kNCopy, Int(a.SelectSpiralNCopy));
        Line(out, kAngle, Flt(a.SelectSpiralAngle));
        Line(out, kOffset, Flt(float(a.SelectSpiralOffset / u)))),
    ROW(10136, 10136, Line(out, kNCopy, Int(a.SelectSweepNCopy));
        Line(out, kAngle, Flt(a.SelectSweepAngle))),
    ROW(10137, 10137, Line(out, kQscale, Dbl(u))),
    ROW(10151, 10151, const std::span<const float> scales = NotedExtrusionScales();
        Line(out, kScale, Flt(scales.empty() ? 1.0f : scales[0]))),
    ROW(10152, 10152, const std::span<const float> scales = NotedExtrusionScales();
        for (std::size_t i = 0; i < scales.size(); ++i)
            Line(out, kScale, FormatC("%d,%.4f", int(i), double(scales[i])))),
    ROW(10155, 10156, Line(out, kType, Flag(a.Trim1Type))),
    ROW(10159, 10159, Line(out, kNCopy, Int(a.Repeat1NCopy))),
    ROW(10160, 10160, Line(out, kNCopy, FormatC("%d,%d", a.Repeat2NCopy[0], a.Repeat2NCopy[1]))),
    ROW(10161, 10161,
        Line(out, kNCopy,
             FormatC("%d,%d,%d", a.Repeat3NCopy[0], a.Repeat3NCopy[1], a.Repeat3NCopy[2]))),
    ROW(10171, 10177, Line(out, kAxis, Int(a.RotateAxis)); Line(out, kAngle, Flt(a.RotateAngle))),
    ROW(10178, 10178, Line(out, kType, Int(a.HammerType));
        Line(out, kRadius, Dbl(a.HammerRadius / u))),
    ROW(10192, 10192,
        Line(out, kScale,
             FormatC("%.4f,%.4f,%.4f", double(a.SelectScaleScale[0]), double(a.SelectScaleScale[1]),
                     double(a.SelectScaleScale[2])))),
    ROW(10193, 10193, Line(out, kZoom, Flt(a.SelectZoomZoom))),
    ROW(10194, 10194, Line(out, kAxis, Int(a.SelectMirrorAxis))),
    ROW(10195, 10195, Line(out, kEndPoint, Flag(a.JoinEndPoint));
        Line(out, k2DRange, Flag(a.Join2DRange)); Line(out, kSelectOnly, Flag(a.JoinSelectOnly))),
    ROW(10196, 10196, Line(out, k2DRange, Flag(a.Join2DRange));
        Line(out, kSelectOnly, Flag(a.JoinSelectOnly))),
    ROW(10198, 10198, Line(out, k2DRange, Flag(a.Join2DRange));
        Line(out, kSelectOnly, Flag(a.JoinSelectOnly))),
    ROW(10199, 10201, Line(out, kNSurf, Int(a.ConnectNSurf));
        Line(out, kNBreak, Int(a.ConnectNBreak))),
    ROW(10202, 10202, Line(out, kRadius, Dbl(a.CircTangentRadius / u))),
    ROW(10204, 10204, Line(out, kLength, Dbl(a.Perp2Length / u))),
    ROW(10205, 10205, Line(out, kNPlane, FormatC("%d,%d", a.PatchNPlane[0], a.PatchNPlane[1]))),
    ROW(10229, 10229, Line(out, kSize, Dbl(a.ZoomSize)); Line(out, kType, Flag(a.ZoomType))),
    ROW(10329, 10329, Line(out, kSize, Dbl(a.ZoomSize)); Line(out, kType, Flag(a.ZoomType))),
    ROW(10302, 10302, Line(out, kSelectOnly, Flag(a.JoinSelectOnly))),
    ROW(10305, 10305, Line(out, kSelectOnly, Flag(a.JoinSelectOnly))),
    ROW(10314, 10314, Line(out, kSelectOnly, Flag(a.JoinSelectOnly))),
    ROW(10323, 10323, Line(out, kWidth, Dbl(a.VPlaneWidth / u))),
    ROW(10324, 10324, Line(out, kDepth, Dbl(a.ChamferDepth / u))),
    ROW(10325, 10325, Line(out, kRadius, Dbl(a.FilletRadius / u))),
    ROW(10326, 10326, Line(out, kRadius, Dbl(a.FilletCornerRadius / u));
        Line(out, kNFace, Int(a.FilletCornerNFace))),
    ROW(10327, 10327,
        Line(out, kRadius,
             FormatC("%.4lf,%.4lf", a.FilletEdgeRadius[0] / u, a.FilletEdgeRadius[1] / u));
        Line(out, kNFace, Int(a.FilletEdgeNFace))),
    ROW(10354, 10354, Line(out, kSize, Dbl(a.XyzInSize / u)); Line(out, kType, Int(a.XyzInType))),
};

#undef ROW

} // namespace

// Appends to a section that the caller has opened and will close. The level's own parameter line
// goes first, unchanged, followed by the lines of the matching table row; an id without a row adds
// nothing more.
void WriteCommandParameters(std::string& out, const CTarvDoc& doc, std::uint16_t id)
{
    // Only a parameter line is one: a bare file name would replay as a statement.
    char parameter[256] = {};
    if (doc.GetParameterLine(parameter) > 0 && parameter[0] == '<')
        out += std::string(parameter) + "\n";
    // Dividing by this factor turns stored lengths into document units: with a factor of 10, a
    // stored radius of 25 is recorded as 2.5000.
    const double u = doc.GetUnitsFactor();
    for (const RecordRow& row : kRecordRows)
        if (id >= row.first && id <= row.last) {
            row.write(out, GetTarvApp(), doc, id, u);
            return;
        }
}

void WriteCommandRecord(CTarvDoc& doc, std::uint16_t id)
{
    CMacroRecording* recording = RecordingOf(doc);
    // A section needs recording switched on, an open file and no pause; otherwise the command
    // passes without a trace, and without fixing the recorder's origin either.
    if (!doc.recordingOn || recording == nullptr || recording->file == nullptr ||
        doc.recordingPaused)
        return;
    CTarvApp& app = GetTarvApp();
    int count = 0;
    std::array<PointRecord, 202> points{};
    CopyLevelPoints(doc, count, points.data());
    // The clamp keeps the loop below inside the 202-element array, and turns a negative count into
    // no points.
    count = std::clamp(count, 0, int(points.size()));
    // The first command that has points fixes the origin for the whole recording, even when point
    // lines are switched off. The flag stays set until the next recording starts, so later
    // sections are measured from the same place.
    if (app.RecorderPointFlag == 0 && count > 0) {
        app.RecorderPointFlag = 1;
        app.RecorderPoint = points[0];
    }
    // The section's name is the string at the command id plus 30000, so command 10062 looks up
    // 40062. A command without such a string is left out of the recording.
    const std::optional<std::string> keyword = LoadResString(unsigned(id) + kKeywordBase);
    if (!keyword)
        return;
    std::string out = ">" + *keyword + "\n{\n";
    if (app.RecordColor) {
        // The lowest byte comes out first: 0x00804020 is written as 32,64,128.
        const ColorRef c = app.CurrentColor;
        Line(out, kColor,
             FormatC("%d,%d,%d", int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff)));
    }
    if (app.RecordLayer)
        Line(out, kLayer, Int(doc.GetCurrentLayer()));
    if (app.RecordPoints) {
        const double u = doc.GetUnitsFactor();
        // Points are recorded as offsets from the origin, in document units. With an origin of
        // 100,50,0 and a factor of 10, the point 130,50,0 becomes 3.0000,0.0000,0.0000. The very
        // first recorded point therefore reads as zeros.
        const PointRecord& o = app.RecorderPoint;
        for (int i = 0; i < count; ++i)
            Line(out, 41000,
                 FormatC("%.4lf,%.4lf,%.4lf", (points[i].x - o.x) / u, (points[i].y - o.y) / u,
                         (points[i].z - o.z) / u));
    }
    if (app.RecordParameters)
        WriteCommandParameters(out, doc, id);
    out += "}\n";
    // The section is written in one piece once it is complete. A write error isn't reported here;
    // it stays on the stream until StopMacroRecording asks for it.
    std::fwrite(out.data(), 1, out.size(), recording->file);
}

int StartMacroRecordingTo(CTarvDoc& doc, const std::string& path)
{
    // A recording already in progress is finished and saved first, because the document has room
    // for only one.
    StopMacroRecording(doc);
    auto recording = std::make_unique<CMacroRecording>();
    recording->path = path;
    // Sections go to a temporary name, so an existing macro at the target path keeps its contents
    // until the recording has been closed successfully.
    recording->tempPath = path + ".tmp~";
    recording->file = std::fopen(recording->tempPath.c_str(), "wb");
    if (recording->file == nullptr)
        return 0;
    // Ownership passes to the document only after the file has opened. On the failure path above,
    // the unique_ptr frees the object and the document is left with no recording.
    doc.macroRecordingFile = recording.release();
    doc.recordingOn = 1;
    doc.recordingPaused = 0;
    // Clearing the flag makes the first command with points supply a new origin.
    GetTarvApp().RecorderPointFlag = 0;
    return 1;
}

// Cancelling the dialog returns before StartMacroRecordingTo, so a recording already running
// simply goes on. The chosen folder is kept in MacroDir even if the file then can't be opened.
int StartMacroRecording(CTarvDoc& doc)
{
    CTarvApp& app = GetTarvApp();
    FileDialogRequest request;
    request.title = "Record Macro";
    request.filters = {{"Macro Files (*.t3m)", "*.t3m"}, {"All Files (*.*)", "*"}};
    request.defaultExtension = "t3m";
    request.initialName = "UNTITLED.T3M";
    request.initialDirectory = app.MacroDir;
    request.mustExist = false;
    request.overwritePrompt = true;
    const FileDialogResult result = GetFileDialogs().GetSaveFileName(request);
    if (!result.accepted || result.paths.empty())
        return 0;
    CTarvApp::SplitDirectory(app.MacroDir, result.paths[0]);
    return StartMacroRecordingTo(doc, result.paths[0]);
}

// Returns 1 only when the finished file has reached its final path; 0 means that there was nothing
// to stop or that saving failed.
int StopMacroRecording(CTarvDoc& doc)
{
    CMacroRecording* recording = RecordingOf(doc);
    // The document is cleared before any file work, so WriteCommandRecord turns commands away from
    // here on, also while the message box below is open.
    doc.macroRecordingFile = nullptr;
    doc.recordingOn = 0;
    doc.recordingPaused = 0;
    if (recording == nullptr)
        return 0;
    std::unique_ptr<CMacroRecording> owned(recording);
    // The stream's error state has to be read before fclose, after which the handle is no longer
    // valid. It covers writes that failed in earlier sections.
    bool written = recording->file != nullptr && std::ferror(recording->file) == 0;
    // Closing flushes buffered text, so a full disk may show up only here; such a failure counts
    // like a failed write.
    if (recording->file != nullptr && std::fclose(recording->file) != 0)
        written = false;
    recording->file = nullptr;
    std::error_code error;
    if (written) {
        // The rename waits for the close, so the file appears under its final name only when
        // complete, replacing one already there. The error_code form reports failure without
        // throwing.
        std::filesystem::rename(recording->tempPath, recording->path, error);
        written = !error;
    }
    if (!written) {
        // The partial temporary file is discarded. Whether the removal works makes no difference
        // to the result, so its error isn't examined.
        std::filesystem::remove(recording->tempPath, error);
        TarvMessageBox("Die Makroaufzeichnung konnte nicht in die Datei \"" + recording->path +
                           "\" geschrieben werden.",
                       MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}

int RunRecordingCommand(CTarvDoc& doc, std::uint16_t id, std::uint32_t, PointRecord*, int)
{
    CMainFrame* frame = GetMainFrame();
    if (id == 10362) {
        const int started = StartMacroRecording(doc);
        // The toolbox appears only for a recording that really began, not after a cancelled dialog
        // or a file that wouldn't open.
        if (started && frame)
            frame->ShowMacroToolbox(true);
        return started;
    }
    if (id == 10367)
        doc.recordingPaused = 0;
    // Every id other than 10362 ends the recording. The toolbox is hidden whether or not the save
    // succeeds.
    if (frame)
        frame->ShowMacroToolbox(false);
    return StopMacroRecording(doc);
}

// The dialog works on its own copies of the four Record flags, so the application's settings stay
// as they are until OnOK.
CMacroOptionsDlg::CMacroOptionsDlg()
{
    const CTarvApp& app = GetTarvApp();
    m_colour = app.RecordColor != 0;
    m_layer = app.RecordLayer != 0;
    m_points = app.RecordPoints != 0;
    m_parameters = app.RecordParameters != 0;
}

// The control ids here and in SetCheck must agree, with an id paired with the same flag in both.
// An unknown id reads as unchecked and is ignored when set.
bool CMacroOptionsDlg::GetCheck(int control) const
{
    switch (control) {
    case 6520:
        return m_colour;
    case 6516:
        return m_layer;
    case 6519:
        return m_points;
    case 6517:
        return m_parameters;
    default:
        return false;
    }
}

void CMacroOptionsDlg::SetCheck(int control, bool on)
{
    switch (control) {
    case 6520:
        m_colour = on;
        break;
    case 6516:
        m_layer = on;
        break;
    case 6519:
        m_points = on;
        break;
    case 6517:
        m_parameters = on;
        break;
    default:
        break;
    }
}

// Writes all four copies back together; WriteCommandRecord reads the flags anew for each command,
// so a change also affects a recording already under way.
void CMacroOptionsDlg::OnOK()
{
    CTarvApp& app = GetTarvApp();
    app.RecordColor = m_colour;
    app.RecordLayer = m_layer;
    app.RecordPoints = m_points;
    app.RecordParameters = m_parameters;
}

int RunMacroOptionsDialog()
{
    // The order of this array fixes what each element of checks means to the window port: colour,
    // layer, points, parameters. Both loops use it, so reordering it also changes what the port
    // receives.
    static constexpr int kControls[4] = {6520, 6516, 6519, 6517};
    CMacroOptionsDlg model;
    bool checks[4];
    for (int i = 0; i < 4; ++i)
        checks[i] = model.GetCheck(kControls[i]);
    // A refused dialog returns before OnOK, and the edited checks are dropped with the local
    // model.
    if (!GetProgramWindowPort().RunMacroOptions(checks))
        return 0;
    for (int i = 0; i < 4; ++i)
        model.SetCheck(kControls[i], checks[i]);
    model.OnOK();
    return 1;
}
