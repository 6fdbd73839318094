// The application object's core half: the current drawing settings and the directories.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/FontService.h"
#include "store/StoreTypes.h"

class CTarvDoc;
class ProgressFieldHost;

// The font new texts start with: "Arial", regular.
LogFont MakeDefaultTextFont();

// The current settings that a new entity takes (the application's).
struct NewEntitySettings {
    ColorRef color = 0x02000000;
    float lineWidth = 0.0f;
    float attribute2 = 0.0f;
    int smooth = 1;
};

class CTarvApp {
public:
    CTarvApp();

    // ---- settings table, main frame hooks (application settings) ----
    // Defaults are the member initialisers; the constructor adds what needs code.
    // Lengths are drawing units, angles degrees unless a comment says radians.

    // Run-time state and shared objects.
    static constexpr int kSysTextCount = 16;
    static constexpr int kSysTextSize = 134;
    std::vector<std::array<char, kSysTextSize>> SysTextBlock; // allocated at start-up
    std::vector<std::uint8_t> PrintDevMode;                    // 68 zero bytes from the constructor
    std::int16_t PrintingBusy = 0;
    std::int16_t EmbeddedStart = 0;
    std::int16_t StartedAsOleServer = 0;
    ProgressFieldHost* ProgressDialog = nullptr; // the running print progress dialog
    std::int16_t ConstantCursor3D = 0;
    DCBitmap PreviewBitmap;
    std::unique_ptr<DeviceContext> PreviewDC;
    // Directories, profile section "Directory" under these key names.
    std::string DrawingDir;
    std::string ViewDir;
    std::string BmpDir;
    std::string SymbolDir;
    std::string MacroDir;
    std::string VelmacroDir;
    std::string MatListDir;
    std::string DXFDir;
    std::string IGESDir;
    std::string TextDir;
    std::string HPGLDir;
    std::string WMFDir;
    std::array<int, 7> Cursors{}; // cursor resources 1000 to 1005 and 1009, 0 until loaded
    std::int16_t LoadAsSelection = 0;
    std::int16_t RecorderPointFlag = 0;
    PointRecord RecorderPoint;
    std::int16_t AnimationLock = 0; // 10317 or 10343 while an animation runs
    std::int16_t RecordColor = 1;
    std::int16_t RecordLayer = 1;
    std::int16_t RecordPoints = 1;
    std::int16_t RecordParameters = 1;

    // Colours.
    ColorRef CurrentColor = 0x02000000;
    ColorRef RubberBandColor = 0x0200ff00;
    ColorRef PointMarkerColor = 0x02000000;
    ColorRef BackgroundColor2 = 0; // kept equal to BackgroundColor by the constructor
    ColorRef BackgroundColor = 0x02ffffff;
    ColorRef CursorColor = 0x02000000;

    // View and cursor state.
    std::int16_t DepthAxisSign = -1;
    std::int16_t DirectionFlag = 0; // bearings typed as text come back as compass azimuths
    std::int16_t GetDirectionFlag() const { return DirectionFlag; }
    std::int16_t GetDepthAxisSign() const { return DepthAxisSign; }
    std::int16_t FullWindowCursor = 0;

    // Solid primitives and surfaces.
    std::int16_t SphereLatitude = 18;
    std::int16_t HemisphereLatitude = 9;
    std::uint8_t SphereOrientation = 0;
    std::uint8_t HemisphereOrientation = 0;
    std::uint8_t CylinderOrientation = 0;
    std::uint8_t ConeOrientation = 0;
    std::uint8_t PolyCenterOrientation = 0;
    std::int16_t PolyEdgeNSide = 6;
    std::int16_t SphereLongitude = 16;
    std::int16_t HemisphereLongitude = 16;
    std::int16_t CylinderNFace = 16;
    std::int16_t ConeNFace = 16;
    std::int16_t ConnectNSurf = 13;
    std::int16_t ConnectNBreak = 0;
    std::int16_t PatchNPlane[2] = {13, 13}; // along, across
    double WallThick = 4.0;
    double XyzInSize = 0.0;
    std::int16_t XyzInType = 0;

    // Entity-kind options.
    std::int16_t PolyEdgeType = 1;
    std::int16_t CircleAsFace = 0;
    std::int16_t ArcType = 0;
    std::int16_t CircleAsPolyline = 0;
    std::int16_t CurveType = 0;
    std::int16_t BezierAsPolyline = 0;
    std::int16_t Text2DType = 0;
    std::int16_t DimensionType = 0;

    // Save options.
    std::int16_t SaveDoublePrecision = 1;
    std::int16_t SaveHiddenLine2D = 0;
    std::int16_t SaveMarkedOnly = 0;

    // Editing commands.
    float SelectScaleScale[3] = {1.0f, 1.0f, 1.0f};
    float SelectZoomZoom = 1.0f;
    std::int16_t SelectMirrorAxis = 0;
    std::int16_t Join2DRange = 1;
    std::int16_t JoinSelectOnly = 0;
    std::int16_t JoinEndPoint = 1;
    std::int16_t TextDeviceMode = 0;
    std::int16_t RotateAxis = 2;
    float RotateAngle = 90.0f;
    std::int16_t PickInViewPlane = 1;
    std::int16_t SelectSweepNCopy = 20;
    float SelectSweepAngle = 360.0f;
    std::int16_t SelectSpiralNCopy = 20;
    float SelectSpiralAngle = 360.0f;
    float SelectSpiralOffset = 0.0f;
    std::int16_t SelectCircNCopy = 20;
    float SelectCircAngle = 360.0f;
    float SelectCircOffset = 0.0f;
    std::int16_t Repeat1NCopy = 2;
    std::int16_t Repeat2NCopy[2] = {2, 2};
    std::int16_t Repeat3NCopy[3] = {2, 2, 2};

    // Printing; every length in inches.
    double PrintScale = 0.0; // 0: the options dialog starts with fit to page
    double UnitsPerInch = 1.0;
    std::int16_t PrintCentered = 1;
    std::int16_t PrintScaleToFit = 1;
    std::int16_t PrintPanelNumbers = 0;
    std::int16_t PrintToFile = 0;
    std::int16_t PrintMarkedOnly = 0;
    float PrintMarginTop = 0.5f;
    float PrintMarginLeft = 0.5f;
    float PrintMarginBottom = 0.5f;
    float PrintMarginRight = 0.5f;
    float PrintedHeight = 0.0f;
    float PrintedWidth = 0.0f;
    float PrintableWidth = 0.0f;
    float PrintableHeight = 0.0f;
    float PrintOffsetX = 0.0f;
    float PrintOffsetY = 0.0f;
    std::int16_t PanelsAcross = 0;
    std::int16_t PanelsDown = 0;
    std::int16_t PanelMarks = 0; // 0 none, 1 corner marks, 2 frames
    std::int16_t PrintLandscape = 1;
    std::int16_t PrintMode = 0;
    std::int16_t PrintCopies = 1;
    std::int16_t PrintQuality = 0;
    // The print options command (10016) and the paper of the measured printer, in inches.
    void CreatePrinterDC(class CTarvDoc& doc);
    static void GetPaperSize(const struct PrinterPage& page, bool landscape, double& height,
                             double& width);

    // Construction and text commands.
    std::int16_t PolarPointPlane = 6136; // radio button 6136 XY, 6137 YZ, 6138 XZ
    std::int16_t Trim1Type = 1;
    double CircTangentRadius = 160.0;
    double VPlaneWidth = 400.0;
    double ArcAngle = 30.0;
    double Arc2Radius = 160.0;
    double Perp2Length = 400.0;
    std::int16_t SelectWithPointer = 1; // the 2-D mode of 2DMode and 3DMode
    double Text2DSize = 16.0;
    double Text2DAngle = 0.0; // radians
    std::int16_t Text2DJustification = 0;
    double ArrowSize = 1.0;
    std::string Text2DText;
    void SetCurrentText(const std::string& text) { Text2DText = text; }
    // The face of the current text font ("Arial"; at most 31 characters).
    std::string& Text2DFont() { return m_textFont.faceName; }
    const std::string& Text2DFont() const { return m_textFont.faceName; }
    std::int16_t AnglesClockwise = 0;
    double HammerRadius = 160.0;
    std::int16_t HammerType = 0;
    double LargeCursorStep = 8.0;
    double SmallCursorStep = 2.0;
    double Cursor3DSize = 15.0;
    float CurrentLineWidth = 0.0f;
    float CurrentSecondAttribute = 0.0f;
    std::int16_t CurrentSmoothing = 1;

    // Dimension settings, in the order the drawing files carry them.
    std::int16_t SystemSetting7 = 3;
    std::int16_t LinearDimensionFormat = 0;
    std::int16_t DimensionWord2 = 0;
    std::int16_t DimensionArrowhead = 1;
    std::int16_t DimensionWord4 = 0;
    std::int16_t LinearDimensionPrecision = 3;
    std::int16_t AngularDimensionFormat = 0;
    std::int16_t AngularDimensionPrecision = 2;
    std::int16_t DimensionTextPosition = 0;
    std::int16_t DimensionWord9 = 0;
    double DimensionSize = 1.0;
    double DimensionReal1 = 0.0;
    double DimensionReal2 = 0.0;
    double DimensionStyleFactor = 0.5;
    double DimensionOverShoot = 0.5;
    double DimensionGap = 1.0;
    double DimensionReal6 = 0.0;
    double DimensionReal7 = 0.0;
    double DimensionReal8 = 0.0;
    double DimensionReal9 = 0.0;
    std::int16_t DimensionTextReversed = 0; // check box 6513
    std::int16_t DimensionTextReversedCopy = 0;
    std::int16_t DimensionOrientation = 4;
    std::int16_t SaveViewSettings = 1;

    // Zoom, shading and fillets.
    std::int16_t ZoomType = 0;
    double ZoomSize = 1.0;
    double ZoomInFactor = 1.25;
    double ZoomOutFactor = 0.75;
    std::int16_t HideSectionOnly = 0;
    std::int16_t HideShowTexts = 1;
    std::int16_t HideShowDimensions = 1;
    std::int16_t ShadeCoarse = 0;
    std::int16_t ShadeSectionOnly = 0;
    std::int16_t ShadeShowTexts = 1;
    std::int16_t ShadeShowDimensions = 1;
    double ChamferDepth = 24.0;
    double FilletRadius = 24.0;
    double FilletCornerRadius = 24.0;
    double FilletEdgeRadius[2] = {24.0, 24.0};
    std::int16_t FilletCornerNFace = 8;
    std::int16_t FilletEdgeNFace = 8;
    double ShadingAngle = 0.5235987755983; // radians
    PointRecord ShadingPoint;
    std::int16_t PendingCommand = 0; // posted once by EndCommand, then cleared
    std::int16_t AnimationFollowUp = 0;

    // Colour, widths and smoothing that a new entity takes.
    NewEntitySettings GetNewEntitySettings() const;
    // The preview surface while the main frame's preview-drawing word is set, else null.
    DeviceContext* GetPreviewDrawingDC() const;
    // Sets the 200 factors of the main frame's variable-extrusion table.
    void ResetExtrudeVaryTable(float value);
    // The directory of `path` into `target` without its trailing slash; an empty path
    // leaves `target` alone.
    static void SplitDirectory(std::string& target, const std::string& path);


    // ---- fonts and text styles ----
    // The current text font (face, weight and italic of new texts); the face name is the
    // text pane's and the macros' Font.
    LogFont& TextFont() { return m_textFont; }
    // Appends the current font's description (character 20 and 42 more at most) to a text that
    // has no character 20 yet.
    void AppendFontSuffix(std::string& text);
    // Takes weight, italic, character set and face of a text's description into the current
    // font; a text without one changes nothing.
    void ParseFontSuffix(std::string_view text);
    // 0 regular, 1 bold, 2 italic, 3 bold italic; other values change nothing.
    void SetFontStyle(int style);
    // Takes the face, character set and pitch and family of an installed outline family of
    // exactly that name (or the name Fontconfig maps onto one) into the current font.
    void LoadFontByFace(const std::string& face);
    LogFont m_textFont = MakeDefaultTextFont();

    // ---- start-up and shut-down ----
    // False ends the program before its event loop runs.
    bool InitInstance(const std::string& commandLine);
    int ExitInstance();
    void OnAppAbout();
    void OnFileNew();
    void OnFileOpen();
    class CTarvDoc* OpenDocumentFile(const std::string& path);
    // name: in the proposed name, out the chosen path; false when cancelled.
    bool PromptOpenFileName(std::string& name, unsigned titleId, unsigned flags,
                            const char* checkBoxText);
    bool PromptSaveFileName(std::string& name, unsigned titleId, unsigned flags, bool openDialog);
    // Offers every changed drawing for saving; false when the user cancelled.
    bool SaveAllModified();
    // Opens files dropped on the main window.
    void OnDropFiles(const std::vector<std::string>& paths);
    // The placement read from "Window Size" at start-up: (Left, Top, Right, Bottom), the show
    // state (0 normal, 1 maximised, 2 minimised) and the restore-to-maximised flag.
    DCRect StartPlacement;
    int StartShow = 0;
    bool StartRestoreMaximized = false;
    bool StartPlaced = false; // the main window was placed from the profile this run

    // ---- macro parameters and points of a running command ----
    struct MacroParameter {
        std::uint16_t keyword = 0;
        std::string text; // at most 199 characters
    };
    static constexpr std::size_t kMaxMacroPoints = 200;
    std::vector<MacroParameter> MacroParameters;
    std::vector<PointRecord> MacroPoints;
    PointRecord PlaybackOrigin;     // recorded points are relative to it
    std::int16_t ProgramRunning = 0; // SYS(36)
    void AddMacroParameter(std::uint16_t keyword, const std::string& text);
    void AddMacroPoint(std::uint16_t keyword, const std::string& text);
    void FreeMacroParameters() { MacroParameters.clear(); }
    void FreeMacroPoints() { MacroPoints.clear(); }
    void ApplyMacroParameters(CTarvDoc& doc, std::uint16_t id);
    void ApplyMacroPoints(CTarvDoc& doc, std::uint16_t id);
};

// The one application object.
CTarvApp& GetTarvApp();

// The program's own clipboard format, registered by the application object's constructor.
inline constexpr const char* kNativeClipboardFormatName = "Tarvendix 3-D";
extern std::uint16_t NativeClipboardFormat;
// The id of a named clipboard format (0xC000 and up, the same id for the same name in any
// letter case); 0 for an empty name.
std::uint16_t RegisterClipboardFormat(const std::string& name);
