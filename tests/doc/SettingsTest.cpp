// The application settings: defaults, the clipboard format name, directories, extrusion table.
#include <gtest/gtest.h>

#include <string>

#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/FrameTestSupport.h"

namespace {

// Checks the values a new CTarvApp starts with and the helpers built on them: the settings handed
// to new entities, the registered clipboard format, the directory cut from a path and the
// extrusion factors kept in the main frame. The defaults are widened to double, so one row type
// serves flags, counts, colours and lengths, and a single loop compares them. The other cases
// change settings on a local application object and look at what the helper returns or fills. The
// extrusion case also needs the global main frame pointer, which it sets before the fill and
// clears before the frame goes away.
struct DefaultRow {
    // Printed when a row fails, since the two numbers alone would not tell which setting is meant.
    const char* name;
    // Flags, counts and 32-bit colours fit a double exactly, so the widening loses nothing.
    double actual;
    // Compared without a tolerance. Values such as 0.5, 1.25 and 24 are exact in a float as well
    // as in a double, but 0.5235987755983 is not a float value, so ShadingAngle has to keep double
    // precision and these very digits.
    double expected;
};

// Settings that can be written as a number go through the table; the vector, the pointer, the
// strings, the point and the font are checked after the loop.
TEST(SettingsTest, DefaultsFollowTheSettingsTable)
{
    // A fresh object is used and not the shared one from GetTarvApp(), so settings changed by
    // other tests cannot reach the table.
    const CTarvApp app;
    // Each row copies its setting when the array is built. A new setting is covered only once it
    // has a row here, and a default changed on purpose has to be changed in its row too.
    const DefaultRow rows[] = {
        {"PrintingBusy", double(app.PrintingBusy), 0},
        {"EmbeddedStart", double(app.EmbeddedStart), 0},
        {"StartedAsOleServer", double(app.StartedAsOleServer), 0},
        {"ConstantCursor3D", double(app.ConstantCursor3D), 0},
        {"LoadAsSelection", double(app.LoadAsSelection), 0},
        {"AnimationLock", double(app.AnimationLock), 0},
        {"RecordColor", double(app.RecordColor), 1},
        {"RecordLayer", double(app.RecordLayer), 1},
        {"RecordPoints", double(app.RecordPoints), 1},
        {"RecordParameters", double(app.RecordParameters), 1},
        {"CurrentColor", double(app.CurrentColor), double(0x02000000)},
        {"RubberBandColor", double(app.RubberBandColor), double(0x0200ff00)},
        {"PointMarkerColor", double(app.PointMarkerColor), double(0x02000000)},
        {"BackgroundColor2", double(app.BackgroundColor2), double(0x02ffffff)},
        {"BackgroundColor", double(app.BackgroundColor), double(0x02ffffff)},
        {"CursorColor", double(app.CursorColor), double(0x02000000)},
        {"DepthAxisSign", double(app.DepthAxisSign), -1},
        {"FullWindowCursor", double(app.FullWindowCursor), 0},
        {"SphereLatitude", double(app.SphereLatitude), 18},
        {"HemisphereLatitude", double(app.HemisphereLatitude), 9},
        {"SphereOrientation", double(app.SphereOrientation), 0},
        {"HemisphereOrientation", double(app.HemisphereOrientation), 0},
        {"CylinderOrientation", double(app.CylinderOrientation), 0},
        {"ConeOrientation", double(app.ConeOrientation), 0},
        {"PolyCenterOrientation", double(app.PolyCenterOrientation), 0},
        {"PolyEdgeNSide", double(app.PolyEdgeNSide), 6},
        {"SphereLongitude", double(app.SphereLongitude), 16},
        {"HemisphereLongitude", double(app.HemisphereLongitude), 16},
        {"CylinderNFace", double(app.CylinderNFace), 16},
        {"ConeNFace", double(app.ConeNFace), 16},
        {"ConnectNSurf", double(app.ConnectNSurf), 13},
        {"ConnectNBreak", double(app.ConnectNBreak), 0},
        {"PatchNPlane[0]", double(app.PatchNPlane[0]), 13},
        {"PatchNPlane[1]", double(app.PatchNPlane[1]), 13},
        {"WallThick", app.WallThick, 4.0},
        {"XyzInSize", app.XyzInSize, 0.0},
        {"XyzInType", double(app.XyzInType), 0},
        {"PolyEdgeType", double(app.PolyEdgeType), 1},
        {"CircleAsFace", double(app.CircleAsFace), 0},
        {"ArcType", double(app.ArcType), 0},
        {"CircleAsPolyline", double(app.CircleAsPolyline), 0},
        {"CurveType", double(app.CurveType), 0},
        {"BezierAsPolyline", double(app.BezierAsPolyline), 0},
        {"Text2DType", double(app.Text2DType), 0},
        {"DimensionType", double(app.DimensionType), 0},
        {"SaveDoublePrecision", double(app.SaveDoublePrecision), 1},
        {"SaveHiddenLine2D", double(app.SaveHiddenLine2D), 0},
        {"SaveMarkedOnly", double(app.SaveMarkedOnly), 0},
        {"SelectScaleScale[0]", app.SelectScaleScale[0], 1.0},
        {"SelectScaleScale[1]", app.SelectScaleScale[1], 1.0},
        {"SelectScaleScale[2]", app.SelectScaleScale[2], 1.0},
        {"SelectZoomZoom", app.SelectZoomZoom, 1.0},
        {"SelectMirrorAxis", double(app.SelectMirrorAxis), 0},
        {"Join2DRange", double(app.Join2DRange), 1},
        {"JoinSelectOnly", double(app.JoinSelectOnly), 0},
        {"JoinEndPoint", double(app.JoinEndPoint), 1},
        {"TextDeviceMode", double(app.TextDeviceMode), 0},
        {"RotateAxis", double(app.RotateAxis), 2},
        {"RotateAngle", app.RotateAngle, 90.0},
        {"PickInViewPlane", double(app.PickInViewPlane), 1},
        {"SelectSweepNCopy", double(app.SelectSweepNCopy), 20},
        {"SelectSweepAngle", app.SelectSweepAngle, 360.0},
        {"SelectSpiralNCopy", double(app.SelectSpiralNCopy), 20},
        {"SelectSpiralAngle", app.SelectSpiralAngle, 360.0},
        {"SelectSpiralOffset", app.SelectSpiralOffset, 0.0},
        {"SelectCircNCopy", double(app.SelectCircNCopy), 20},
        {"SelectCircAngle", app.SelectCircAngle, 360.0},
        {"SelectCircOffset", app.SelectCircOffset, 0.0},
        {"Repeat1NCopy", double(app.Repeat1NCopy), 2},
        {"Repeat2NCopy[0]", double(app.Repeat2NCopy[0]), 2},
        {"Repeat2NCopy[1]", double(app.Repeat2NCopy[1]), 2},
        {"Repeat3NCopy[0]", double(app.Repeat3NCopy[0]), 2},
        {"Repeat3NCopy[1]", double(app.Repeat3NCopy[1]), 2},
        {"Repeat3NCopy[2]", double(app.Repeat3NCopy[2]), 2},
        {"PrintScale", app.PrintScale, 0.0},
        {"UnitsPerInch", app.UnitsPerInch, 1.0},
        {"PrintCentered", double(app.PrintCentered), 1},
        {"PrintScaleToFit", double(app.PrintScaleToFit), 1},
        {"PrintPanelNumbers", double(app.PrintPanelNumbers), 0},
        {"PrintToFile", double(app.PrintToFile), 0},
        {"PrintMarkedOnly", double(app.PrintMarkedOnly), 0},
        {"PrintMarginTop", app.PrintMarginTop, 0.5},
        {"PrintMarginLeft", app.PrintMarginLeft, 0.5},
        {"PrintMarginBottom", app.PrintMarginBottom, 0.5},
        {"PrintMarginRight", app.PrintMarginRight, 0.5},
        {"PrintedHeight", app.PrintedHeight, 0.0},
        {"PrintedWidth", app.PrintedWidth, 0.0},
        {"PrintableWidth", app.PrintableWidth, 0.0},
        {"PrintableHeight", app.PrintableHeight, 0.0},
        {"PrintOffsetX", app.PrintOffsetX, 0.0},
        {"PrintOffsetY", app.PrintOffsetY, 0.0},
        {"PanelsAcross", double(app.PanelsAcross), 0},
        {"PanelsDown", double(app.PanelsDown), 0},
        {"PanelMarks", double(app.PanelMarks), 0},
        {"PrintLandscape", double(app.PrintLandscape), 1},
        {"PrintMode", double(app.PrintMode), 0},
        {"PrintCopies", double(app.PrintCopies), 1},
        {"PrintQuality", double(app.PrintQuality), 0},
        {"PolarPointPlane", double(app.PolarPointPlane), 6136},
        {"Trim1Type", double(app.Trim1Type), 1},
        {"CircTangentRadius", app.CircTangentRadius, 160.0},
        {"VPlaneWidth", app.VPlaneWidth, 400.0},
        {"ArcAngle", app.ArcAngle, 30.0},
        {"Arc2Radius", app.Arc2Radius, 160.0},
        {"Perp2Length", app.Perp2Length, 400.0},
        {"SelectWithPointer", double(app.SelectWithPointer), 1},
        {"Text2DSize", app.Text2DSize, 16.0},
        {"Text2DAngle", app.Text2DAngle, 0.0},
        {"Text2DJustification", double(app.Text2DJustification), 0},
        {"ArrowSize", app.ArrowSize, 1.0},
        {"AnglesClockwise", double(app.AnglesClockwise), 0},
        {"HammerRadius", app.HammerRadius, 160.0},
        {"HammerType", double(app.HammerType), 0},
        {"LargeCursorStep", app.LargeCursorStep, 8.0},
        {"SmallCursorStep", app.SmallCursorStep, 2.0},
        {"Cursor3DSize", app.Cursor3DSize, 15.0},
        {"CurrentLineWidth", app.CurrentLineWidth, 0.0},
        {"CurrentSecondAttribute", app.CurrentSecondAttribute, 0.0},
        {"CurrentSmoothing", double(app.CurrentSmoothing), 1},
        // The dimension words 3, 0, 0, 1, 0, 3, 0, 2, 0, 0 in their order.
        {"SystemSetting7", double(app.SystemSetting7), 3},
        {"LinearDimensionFormat", double(app.LinearDimensionFormat), 0},
        {"DimensionWord2", double(app.DimensionWord2), 0},
        {"DimensionArrowhead", double(app.DimensionArrowhead), 1},
        {"DimensionWord4", double(app.DimensionWord4), 0},
        {"LinearDimensionPrecision", double(app.LinearDimensionPrecision), 3},
        {"AngularDimensionFormat", double(app.AngularDimensionFormat), 0},
        {"AngularDimensionPrecision", double(app.AngularDimensionPrecision), 2},
        {"DimensionTextPosition", double(app.DimensionTextPosition), 0},
        {"DimensionWord9", double(app.DimensionWord9), 0},
        {"DimensionSize", app.DimensionSize, 1.0},
        {"DimensionStyleFactor", app.DimensionStyleFactor, 0.5},
        {"DimensionOverShoot", app.DimensionOverShoot, 0.5},
        {"DimensionGap", app.DimensionGap, 1.0},
        {"DimensionTextReversed", double(app.DimensionTextReversed), 0},
        {"DimensionTextReversedCopy", double(app.DimensionTextReversedCopy), 0},
        {"DimensionOrientation", double(app.DimensionOrientation), 4},
        {"SaveViewSettings", double(app.SaveViewSettings), 1},
        {"ZoomType", double(app.ZoomType), 0},
        {"ZoomSize", app.ZoomSize, 1.0},
        {"ZoomInFactor", app.ZoomInFactor, 1.25},
        {"ZoomOutFactor", app.ZoomOutFactor, 0.75},
        {"HideSectionOnly", double(app.HideSectionOnly), 0},
        {"HideShowTexts", double(app.HideShowTexts), 1},
        {"HideShowDimensions", double(app.HideShowDimensions), 1},
        {"ShadeCoarse", double(app.ShadeCoarse), 0},
        {"ShadeSectionOnly", double(app.ShadeSectionOnly), 0},
        {"ShadeShowTexts", double(app.ShadeShowTexts), 1},
        {"ShadeShowDimensions", double(app.ShadeShowDimensions), 1},
        {"ChamferDepth", app.ChamferDepth, 24.0},
        {"FilletRadius", app.FilletRadius, 24.0},
        {"FilletCornerRadius", app.FilletCornerRadius, 24.0},
        {"FilletEdgeRadius[0]", app.FilletEdgeRadius[0], 24.0},
        {"FilletEdgeRadius[1]", app.FilletEdgeRadius[1], 24.0},
        {"FilletCornerNFace", double(app.FilletCornerNFace), 8},
        {"FilletEdgeNFace", double(app.FilletEdgeNFace), 8},
        {"ShadingAngle", app.ShadingAngle, 0.5235987755983},
        {"PendingCommand", double(app.PendingCommand), 0},
        {"AnimationFollowUp", double(app.AnimationFollowUp), 0},
    };
    // EXPECT and not ASSERT: one wrong default does not hide the rows after it.
    for (const DefaultRow& row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.name;

    // Vector equality compares the length as well as the bytes, so an empty vector would fail here
    // just as a non-zero byte would.
    EXPECT_EQ(app.PrintDevMode, std::vector<std::uint8_t>(68, 0));
    // Null means that no dialog is attached. The percentage display paints through this pointer,
    // so whoever sets it must clear it before the host goes away.
    EXPECT_EQ(app.ProgressDialog, nullptr);
    EXPECT_TRUE(app.Text2DText.empty());
    EXPECT_TRUE(app.DrawingDir.empty());
    EXPECT_EQ(app.ShadingPoint.x, 0.0);
    EXPECT_EQ(app.ShadingPoint.z, 0.0);

    // The font of new texts: "Arial" regular, draft quality, variable pitch Swiss.
    const LogFont& font = app.m_textFont;
    // The face name is read through Text2DFont(), the other properties straight from the font
    // record.
    EXPECT_EQ(app.Text2DFont(), "Arial");
    // In a Windows font record a height of 0 asks for the default height and a width of 0 for the
    // width that suits it, so no size is fixed here.
    EXPECT_EQ(font.height, 0);
    EXPECT_EQ(font.width, 0);
    EXPECT_EQ(font.escapement, 0);
    EXPECT_EQ(font.orientation, 0);
    EXPECT_EQ(font.weight, 400);
    EXPECT_EQ(font.italic, 0);
    EXPECT_EQ(font.underline, 0);
    EXPECT_EQ(font.strikeOut, 0);
    EXPECT_EQ(font.charSet, 0);
    EXPECT_EQ(font.outPrecision, 0);
    EXPECT_EQ(font.clipPrecision, 0x10);
    EXPECT_EQ(font.quality, 1);
    EXPECT_EQ(font.pitchAndFamily, 0x12);
}

// The four values differ from the defaults, so a getter that returned the defaults would fail:
// smoothing, for one, starts at 1 and is set to 0 here.
TEST(SettingsTest, NewEntitiesTakeTheCurrentColourWidthsAndSmoothing)
{
    CTarvApp app;
    app.CurrentColor = 0x020000ff;
    // 2.5 and 0.75 have exact binary forms, which lets the checks below use plain equality.
    app.CurrentLineWidth = 2.5f;
    app.CurrentSecondAttribute = 0.75f;
    app.CurrentSmoothing = 0;
    // The result holds the settings as they are at the call, so the assignments have to come
    // first.
    const NewEntitySettings settings = app.GetNewEntitySettings();
    EXPECT_EQ(settings.color, 0x020000ffu);
    EXPECT_EQ(settings.lineWidth, 2.5f);
    EXPECT_EQ(settings.attribute2, 0.75f);
    EXPECT_EQ(settings.smooth, 0);
}

TEST(SettingsTest, NativeClipboardFormatIsRegisteredUnderTheProgramsName)
{
    const CTarvApp app;
    // Windows gives registered clipboard formats numbers from 0xC000 up; lower numbers are left to
    // the predefined and private ones.
    EXPECT_GE(NativeClipboardFormat, 0xC000);
    // Registering a known name again gives back its number and makes no second format. This is how
    // two programs that agree on a name come to share one format.
    EXPECT_EQ(RegisterClipboardFormat("Tarvendix 3-D"), NativeClipboardFormat);
    // Names are compared without regard to case.
    EXPECT_EQ(RegisterClipboardFormat("TARVENDIX 3-d"), NativeClipboardFormat);
    EXPECT_NE(RegisterClipboardFormat("Another Format"), NativeClipboardFormat);
    // An empty name is refused with 0, which is not the number of a format.
    EXPECT_EQ(RegisterClipboardFormat(""), 0);
}

// One call of SplitDirectory: the target string before it, the path handed in and the target
// expected after it.
struct SplitCase {
    const char* path;
    // The old content matters for the empty path, which has to leave it alone. In the other rows
    // it must vanish, even where the new directory is empty.
    const char* before;
    const char* after;
};

TEST(SettingsTest, SplitDirectoryKeepsTheDirectoryWithoutItsTrailingSlash)
{
    // The cut is made at the last slash and the slashes left at the end are dropped, so
    // "/home/anna//plans//haus.tw3" gives "/home/anna//plans" with its inner double slash kept. A
    // dot plays no part: in "/home/an.na/plan" the last piece is the file name although it has no
    // extension. A name without a slash has no directory and empties the target.
    const SplitCase cases[] = {
        {"/home/anna/plans/haus.tw3", "old", "/home/anna/plans"},
        {"/home/anna/plans/", "old", "/home/anna/plans"},
        {"/home/anna//plans//haus.tw3", "old", "/home/anna//plans"},
        {"/home/an.na/plan", "old", "/home/an.na"},
        {"/haus.tw3", "old", "/"}, // the root stays a directory
        {"plans/haus.tw3", "old", "plans"},
        {"haus.tw3", "old", ""},
        {"", "old", "old"}, // an empty path changes nothing
    };
    for (const SplitCase& c : cases) {
        // Set anew for each row, so the result of one row cannot pass for that of the next.
        std::string target = c.before;
        CTarvApp::SplitDirectory(target, c.path);
        EXPECT_EQ(target, c.after) << c.path;
    }
    // The directory is one slash and 5000 letters, 5001 characters in all. It must come back
    // whole, with no cut at a fixed path length.
    std::string longPath(5000, 'a');
    longPath = "/" + longPath + "/x.tw3";
    std::string target;
    CTarvApp::SplitDirectory(target, longPath);
    EXPECT_EQ(target.size(), 5001u);
}

// The table belongs to the frame while the reset is called on the application, which finds the
// frame through the global pointer. The fill covers indexes 0 to 199 and leaves the rest as it
// was.
TEST(SettingsTest, ResetExtrudeVaryTableFillsTheFramesTwoHundredFactors)
{
    // Declared before the frame and so destroyed after it: the temporary profile is there for the
    // frame's whole life.
    TempProfile profile;
    CTarvApp app;
    app.ResetExtrudeVaryTable(2.0f); // no frame yet: nothing to fill, nothing breaks
    CMainFrame frame;
    SetMainFrame(&frame);
    // The span refers to the frame's own storage, so the values written by the later reset show
    // through it without asking again.
    std::span<float> table = frame.ExtrudeVaryTable();
    // ASSERT, because the indexes used below would be out of bounds in a shorter table.
    ASSERT_EQ(table.size(), 404u);
    // A value the fill with 1 cannot produce, placed on the first element after the filled run: if
    // the loop went one step too far, it would be overwritten.
    table[200] = -5.0f;
    app.ResetExtrudeVaryTable(1.0f);
    EXPECT_EQ(table[0], 1.0f);
    EXPECT_EQ(table[199], 1.0f);
    EXPECT_EQ(table[200], -5.0f); // the backup run is the scale pane's
    // The frame is a local, so the global pointer must not outlive this test.
    SetMainFrame(nullptr);
}

} // namespace
