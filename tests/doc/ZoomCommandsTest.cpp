// The view command worker: zooms, pans, fits, camera steps, arrangement and view dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <cmath>
#include <vector>

#include "commands/CommandEngine.h"
#include "commands/Dispatch.h"
#include "display/ShadeCommands.h"
#include "doc/AppSeams.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvZoom.h"
#include "platform/CommandDialogPort.h"
#include "support/WholeDrawing.h"

namespace {

// Runs the view commands on a headless drawing and compares the resulting camera, entities and
// settings with worked values. The factor zooms go by command number through ZoomAtPoint; fits,
// pans and camera steps call CTarvZoom's methods directly. Tests write camera fields straight into
// the view and call BuildViewMatrix where the next step needs a matrix that agrees with them.
// Dialog answers come from a scripted port that can also record what it was shown, and two further
// ports fix the main window's size and watch the entity count. Application settings outlive a
// test, so the tests that change them hold an AppSettingsScope.
void AddLine(CTarvDoc& doc, PointRecord a, PointRecord b)
{
    const PointRecord line[2] = {a, b};
    // A failed ASSERT in a helper returns from the helper alone; the calling test is marked failed
    // but runs on.
    ASSERT_EQ(doc.AddEntityWithPoints(1, line, 2, std::string()), 1);
}

// Restores the application settings a test changes.
struct AppSettingsScope {
    // Members are initialised in declaration order, so the reference has to stay first: the saved
    // values below are read through it.
    CTarvApp& app = GetTarvApp();
    double zoomSize = app.ZoomSize;
    int16_t crosshair = app.FullWindowCursor;
    int16_t pending = app.PendingCommand;
    int16_t coarse = app.ShadeCoarse, section = app.ShadeSectionOnly;
    int16_t hideSection = app.HideSectionOnly;
    ~AppSettingsScope()
    {
        app.ZoomSize = zoomSize;
        app.FullWindowCursor = crosshair;
        app.PendingCommand = pending;
        app.ShadeCoarse = coarse;
        app.ShadeSectionOnly = section;
        app.HideSectionOnly = hideSection;
    }
};

class ScriptedViewDialogs : public CommandDialogPort {
public:
    // Installs itself for its own lifetime. The destructor leaves no port rather than the earlier
    // one, so two of these must not be nested.
    ScriptedViewDialogs() { SetCommandDialogPort(this); }
    ~ScriptedViewDialogs() override { SetCommandDialogPort(nullptr); }
    bool RunDrawingUnits(double&) override { return false; }
    bool RunExtrusionScales(float*, int) override { return false; }
    void ShowLineDistance(const std::string&) override {}
    // The offered step is recorded before it is overwritten. The new step is written even when ok
    // is false, so dropping it on Cancel is up to the caller.
    bool RunSnapSize(double& step) override
    {
        shownStep = step;
        step = newStep;
        return ok;
    }
    // Replaces the whole record whatever the answer, so a cancelled run still hands back changed
    // options.
    bool RunShadingOptions(ShadingOptionValues& v) override
    {
        v = shading;
        return ok;
    }
    bool RunHiddenLineOptions(HiddenLineOptionValues& v) override
    {
        v = hidden;
        return ok;
    }
    // The record is copied before the typed value goes in, so lights.ambient holds what the dialog
    // was shown, not what was entered. With typedAmbient empty the values go back as they came.
    bool RunLights(LightDialogValues& v) override
    {
        lights = v;
        if (typedAmbient)
            v.ambient = *typedAmbient;
        return ok;
    }
    std::optional<int> typedAmbient;
    bool ok = true;
    double shownStep = 0.0, newStep = 0.0;
    ShadingOptionValues shading;
    HiddenLineOptionValues hidden;
    LightDialogValues lights;
};

} // namespace

TEST(ZoomTest, ZoomsAndPansChangeScaleAndTargetAsTheTableSays)
{
    AppSettingsScope settings;
    WholeDrawing drawing;
    CTarvDoc& doc = *drawing.doc;
    AddLine(doc, {0, 0, 0, 1}, {100, 50, 0, 1});
    CTarvView& view = drawing.View(0);
    CTarvZoom zoom(doc);

    view.scale = 2.0;
    zoom.ZoomAtPoint(&view, 10038, nullptr, 0);
    zoom.ZoomAtPoint(&view, 10039, nullptr, 0);
    // Zooming in multiplies by 1.25 and out by 0.75, so the pair does not cancel: 2.0 becomes 2.5
    // and then 1.875.
    EXPECT_DOUBLE_EQ(view.scale, 2.0 * 0.9375);

    struct PanCase {
        PointRecord from, to, moved;
    };
    // The target moves against the drag, by from minus to: a drag in z from 5 to 7 moves it by -2,
    // and equal points leave it in place.
    const PanCase pans[] = {
        {{0, 0, 0, 1}, {10, 0, 0, 1}, {-10, 0, 0, 1}},
        {{0, 0, 5, 1}, {0, 0, 7, 1}, {0, 0, -2, 1}},
        {{3, 3, 3, 1}, {3, 3, 3, 1}, {0, 0, 0, 1}},
    };
    for (const PanCase& c : pans) {
        // The pans add up on one view, so each case is measured from the target it started with.
        const PointRecord before = view.target;
        zoom.Pan(&view, c.from, c.to);
        EXPECT_DOUBLE_EQ(view.target.x - before.x, c.moved.x);
        EXPECT_DOUBLE_EQ(view.target.y - before.y, c.moved.y);
        EXPECT_DOUBLE_EQ(view.target.z - before.z, c.moved.z);
    }

    struct FactorCase {
        double factor, expected; // expected < 0: a fit (scale changes, not 1.0)
    };
    // A negative size divides by its magnitude and a positive one multiplies: from scale 2.0, -2
    // gives 1.0 and 3 gives 6.0.
    for (const FactorCase& c : {FactorCase{-2.0, 1.0}, FactorCase{3.0, 6.0}}) {
        GetTarvApp().ZoomSize = c.factor;
        view.scale = 2.0;
        zoom.ZoomAtPoint(&view, 10229, nullptr, 0);
        EXPECT_DOUBLE_EQ(view.scale, c.expected) << c.factor;
    }
    // Size 0 asks for a fit. The same start is set up again for FitToWindow, scale and matrix
    // alike, so the two results can be compared.
    GetTarvApp().ZoomSize = 0.0;
    view.scale = 2.0;
    view.BuildViewMatrix();
    zoom.ZoomAtPoint(&view, 10229, nullptr, 0);
    const double fitted = view.scale;
    view.scale = 2.0;
    view.BuildViewMatrix();
    zoom.FitToWindow(&view, 1);
    // Without this check the comparison below would also pass if neither call had changed the
    // scale.
    EXPECT_NE(fitted, 2.0);
    EXPECT_NEAR(fitted, view.scale, 1e-6 * fitted);
}

TEST(ZoomTest, ZoomInAtAPointCentresItAndZoomWindowKeepsDepth)
{
    WholeDrawing drawing;
    CTarvDoc& doc = *drawing.doc;
    AddLine(doc, {0, 0, 0, 1}, {100, 50, 0, 1});
    CTarvView& view = drawing.View(1); // parallel
    CTarvZoom zoom(doc);
    const double s0 = view.scale;
    const PointRecord p{40, 20, 0, 1};
    zoom.ZoomAtPoint(&view, 10038, &p, 1);
    EXPECT_DOUBLE_EQ(view.scale, s0 * 1.25);
    double v[3];
    // The test builds no matrix after the zoom, so the point lands in the centre only if
    // ZoomAtPoint has already brought the matrix up to date.
    view.WorldToView(p, v);
    // The window centre in halves; the view's own centre is in whole pixels.
    EXPECT_NEAR(v[0], view.GetClientSize().cx / 2.0, 0.5);
    EXPECT_NEAR(v[1], view.GetClientSize().cy / 2.0, 0.5);

    // Corners on one screen row change nothing, not even the previous camera.
    view.previousScale = -7.0;
    zoom.ZoomWindow(&view, {0, 0, 0, 1}, {10, 0, 0, 1});
    EXPECT_EQ(view.previousScale, -7.0);
}

TEST(ZoomTest, FitToWindowLeavesMarginAndSkipsEmptyDrawingsAndViewsWithoutArea)
{
    WholeDrawing drawing;
    CTarvDoc& doc = *drawing.doc;
    CTarvView& view = drawing.View(1);
    CTarvZoom zoom(doc);

    view.scale = 3.0;
    view.BuildViewMatrix();
    // Another marker. A fit with nothing to show must leave before it saves the camera, or the
    // user's real previous view would be lost.
    view.previousScale = 11.0;
    zoom.FitToWindow(&view, 1); // no entity: the previous camera stays
    EXPECT_EQ(view.scale, 3.0);
    EXPECT_EQ(view.previousScale, 11.0);

    AddLine(doc, {0, 0, 0, 1}, {100, 50, 0, 1});
    zoom.FitToWindow(&view, 1);
    PointRecord min, max;
    doc.GetViewExtents3D(view, min, max, 0);
    const DCSize client = view.GetClientSize();
    // The tighter direction decides the fit. Extents of 380 x 190 in a client area of 400 x 300
    // fill 0.95 and 0.63, so the larger share is the one that must be near 0.95.
    const double fillX = (max.x - min.x) / client.cx, fillY = (max.y - min.y) / client.cy;
    EXPECT_NEAR(std::max(fillX, fillY), 0.95, 0.01);

    // A view of 0 x 0 pixels keeps its scale; a later zoom still works on it.
    view.OnSize(0, 0);
    view.scale = 2.5;
    zoom.FitToWindow(&view, 1);
    EXPECT_EQ(view.scale, 2.5);
    zoom.ZoomAtPoint(&view, 10038, nullptr, 0);
    EXPECT_DOUBLE_EQ(view.scale, 2.5 * 1.25);
}

TEST(ZoomTest, ZoomStaticScalesEntitiesSkipsHeadersAndMarksTheDrawingModified)
{
    AppSettingsScope settings;
    WholeDrawing drawing;
    CTarvDoc& doc = *drawing.doc;
    AddLine(doc, {1, 2, 3, 1}, {4, 5, 6, 1});
    EntityRecord header;
    // Type 32 marks the header entity, whose points the static zoom must leave alone.
    header.type = 32;
    const PointRecord hp[1] = {{7, 7, 7, 1}};
    ASSERT_EQ(doc.AddEntityRecord(header, "", hp, 1, 0), 1);
    PointRecord h0;
    // The header point is read back after storing, so the later comparison is with what the
    // document really held before the zoom.
    doc.GetEntityPoint(1, 0, h0);
    // Cleared after the setup, so the flag seen below was set by the zoom itself.
    doc.SetModifiedFlag(false);
    CTarvView& view = drawing.View(0);
    view.scale = 1.5;
    GetTarvApp().ZoomSize = 2.0;
    CTarvZoom(doc).ZoomAtPoint(&view, 10329, nullptr, 0);
    // The factor is size times view scale, 2.0 * 1.5 = 3. It goes into the coordinates, so the
    // view returns to scale 1.0; otherwise the picture would be enlarged twice.
    EXPECT_EQ(view.scale, 1.0);
    EXPECT_TRUE(doc.IsModified());
    PointRecord run[4];
    // The two line points are followed by the two corners of the entity's box. Factor 3 takes (1,
    // 2, 3) to (3, 6, 9) and (4, 5, 6) to (12, 15, 18), and the box has to follow.
    ASSERT_EQ(doc.GetEntityPoints(0, 0, 4, run), 4);
    EXPECT_DOUBLE_EQ(run[0].x, 3.0);
    EXPECT_DOUBLE_EQ(run[1].z, 18.0);
    EXPECT_DOUBLE_EQ(run[2].x, 3.0);  // box minimum
    EXPECT_DOUBLE_EQ(run[3].z, 18.0); // box maximum
    PointRecord h;
    doc.GetEntityPoint(1, 0, h);
    EXPECT_DOUBLE_EQ(h.x, h0.x);

    // With an entered point the drawing ends as Zoom would show it: the point, zoomed with the
    // entities, at the window centre, scale 1.0.
    CTarvView& flat = drawing.View(1);
    flat.scale = 1.0;
    flat.BuildViewMatrix();
    GetTarvApp().ZoomSize = 2.0;
    // This is the line's first end after the first zoom. The factor is now 2.0 * 1.0 = 2, so the
    // end moves to (6, 12, 18), and that moved position is what must appear in the centre.
    const PointRecord at{3, 6, 9, 1};
    CTarvZoom(doc).ZoomAtPoint(&flat, 10329, &at, 1);
    EXPECT_EQ(flat.scale, 1.0);
    doc.GetEntityPoints(0, 0, 1, run);
    EXPECT_DOUBLE_EQ(run[0].x, 6.0);
    double shown[3];
    flat.WorldToView(PointRecord{6, 12, 18, 1}, shown);
    EXPECT_NEAR(shown[0], flat.GetClientSize().cx / 2.0, 0.5);
    EXPECT_NEAR(shown[1], flat.GetClientSize().cy / 2.0, 0.5);

    // A factor product of 0 fits and changes no entity.
    GetTarvApp().ZoomSize = 0.0;
    CTarvZoom(doc).ZoomAtPoint(&view, 10329, nullptr, 0);
    doc.GetEntityPoints(0, 0, 1, run);
    EXPECT_DOUBLE_EQ(run[0].x, 6.0);
}

TEST(CameraStepTest, AnglesDistancesAndTargetStepAsTheTableSays)
{
    WholeDrawing drawing;
    CTarvDoc& doc = *drawing.doc;
    doc.SetUnitsFactor(8.0);
    // The camera steps take no view argument, so the fields have to be set and read on the view
    // the document regards as active.
    CTarvView& view = *ActiveViewOf(doc);
    CTarvZoom zoom(doc);

    struct AngleCase {
        void (CTarvZoom::*step)();
        double CTarvView::*field;
        double from, to;
    };
    // One step is 10 degrees, about 0.1745 radians. Azimuth wraps at a full turn: 6.2 + 0.1745 =
    // 6.3745, less 6.2832, leaves 0.0913; the step to the right mirrors this below zero.
    const AngleCase angles[] = {
        {&CTarvZoom::MoveCameraLeft, &CTarvView::azimuth, 6.2, 0.09134761801983338},
        {&CTarvZoom::MoveCameraRight, &CTarvView::azimuth, -6.2, -0.09134761801983338},
        {&CTarvZoom::MoveCameraUp, &CTarvView::elevation, 0.0, 0.17453292519943334},
        {&CTarvZoom::MoveCameraDown, &CTarvView::elevation, 0.0, -0.17453292519943334},
        {&CTarvZoom::RollCameraRight, &CTarvView::roll, 0.0, 0.17453292519943334},
        {&CTarvZoom::RollCameraLeft, &CTarvView::roll, 0.0, -0.17453292519943334},
    };
    for (const AngleCase& c : angles) {
        view.*c.field = c.from;
        (zoom.*c.step)();
        EXPECT_NEAR(view.*c.field, c.to, 1e-15) << c.from;
    }

    struct DistanceCase {
        void (CTarvZoom::*step)();
        double from, to;
    };
    // One step is ten times the units factor, here 80: 120 goes to 40. A step that would pass the
    // eye, 60 - 80, stops at one unit factor, 8. A distance already at or below that stays as it
    // is, so 5 is not raised to 8.
    const DistanceCase distances[] = {
        {&CTarvZoom::DecreaseViewDistance, 120.0, 40.0},
        {&CTarvZoom::DecreaseViewDistance, 60.0, 8.0},
        {&CTarvZoom::DecreaseViewDistance, 5.0, 5.0},
        {&CTarvZoom::MoveCameraForward, 120.0, 40.0},
        {&CTarvZoom::MoveCameraForward, 60.0, 8.0}, // stops at u as DecVDis
        {&CTarvZoom::MoveCameraForward, 8.0, 8.0},
        {&CTarvZoom::MoveCameraBackward, 40.0, 120.0},
        {&CTarvZoom::MoveTargetCloser, 60.0, 8.0},
        {&CTarvZoom::MoveTargetAway, 40.0, 120.0},
    };
    for (const DistanceCase& c : distances) {
        view.projection = 1;
        // Offset and distance describe the same eye position and are set together, so the matrix
        // and the step start from agreeing values.
        view.eyeOffset = {0.0, 0.0, -c.from, 1.0};
        view.eyeDistance = c.from;
        view.BuildViewMatrix();
        (zoom.*c.step)();
        EXPECT_DOUBLE_EQ(view.eyeDistance, c.to) << c.from;
        EXPECT_GT(view.eyeDistance, 0.0);
    }

    // In perspective IncVDis keeps the picture size: the scale grows with the distance.
    view.projection = 0;
    view.eyeDistance = 8000.0;
    view.eyeOffset = {0.0, 0.0, -8000.0, 1.0};
    view.scale = 1.0;
    zoom.IncreaseViewDistance();
    // The step of 80 takes the distance from 8000 to 8080, and 8080 / 8000 = 1.01.
    EXPECT_DOUBLE_EQ(view.scale, 1.01);

    // The target moves away and back along the line of sight; the distance comes back.
    view.BuildViewMatrix();
    const PointRecord t0 = view.target;
    const double d0 = view.eyeDistance;
    // The distance goes from 8080 to 8160 and back. It starts far above the lower stop, which
    // would otherwise shorten the second step and keep the target from returning.
    zoom.MoveTargetAway();
    zoom.MoveTargetCloser();
    EXPECT_DOUBLE_EQ(view.eyeDistance, d0);
    EXPECT_NEAR(view.target.x, t0.x, 1e-6);
    EXPECT_NEAR(view.target.y, t0.y, 1e-6);
    EXPECT_NEAR(view.target.z, t0.z, 1e-6);

    // Steps keep no previous camera.
    view.previousAzimuth = 0.25;
    zoom.MoveCameraLeft();
    EXPECT_EQ(view.previousAzimuth, 0.25);
}

namespace {

class SizedMainWindow : public HeadlessMainWindow {
public:
    SizedMainWindow() { SetMainWindowPort(this); }
    ~SizedMainWindow() override { SetMainWindowPort(nullptr); }
    // A fixed free area makes the frame places computable: a third of the width is 300 and a third
    // of the height is 200.
    DCRect GetFreeClientRect() override { return {0, 0, 900, 600}; }
};

// Notes the entity count whenever a view computes its axes (as a view being set up does).
class CountWatch : public RecordingToolWindows {
public:
    void UpdateViewReadouts(CTarvView& view) override
    {
        // A view may report before it has a document; there is no count to note then.
        if (view.GetDocument())
            counts.push_back(view.GetDocument()->GetEntityCount());
    }
    std::vector<int32_t> counts;
};

} // namespace

TEST(ArrangeViewsTest, FourFramesAt900By600WithPlaneOffAndOn)
{
    for (bool plane : {false, true}) {
        // Declared before the drawing, so the window port is in place while the frames are built
        // and is removed after they are gone.
        SizedMainWindow shell;
        WholeDrawing drawing;
        CountWatch watch;
        CTarvDoc& doc = *drawing.doc;
        AddLine(doc, {0, 0, 0, 1}, {100, 50, 20, 1});
        AddLine(doc, {0, 0, 0, 1}, {-30, 50, 20, 1});
        WorkplaneRecord record;
        record.elevation = 0.1;
        record.azimuth = 0.2;
        record.roll = 0.3;
        doc.SetWorkplane(record);
        // The workplane angles are set in both runs; this switch alone decides whether they count.
        doc.SetWorkplaneOn(plane);
        CTarvZoom(doc).ArrangeViews();

        std::vector<CTarvFrame*> frames = drawing.docTemplate.GetFrames(doc);
        ASSERT_EQ(frames.size(), 4u);
        // The first frame takes the right two thirds at full height; the others share the left
        // column from top to bottom.
        const DCRect places[4] = {
            {300, 0, 900, 600}, {0, 0, 300, 200}, {0, 200, 300, 400}, {0, 400, 300, 600}};
        struct Camera {
            int16_t projection;
            double elevation, azimuth, roll;
        };
        const double e = plane ? 0.1 : 0.0, a = plane ? 0.2 : 0.0, r = plane ? 0.3 : 0.0;
        // The first camera is in perspective, the others parallel. With the plane on, its angles
        // are added to the fixed ones: elevation 0.5236 + 0.1 = 0.6236 and azimuth -0.3491 + 0.2 =
        // -0.1491.
        const Camera cameras[4] = {{0, 0.5235987755983 + e, -0.3490658503988667 + a, r},
                                   {1, e, a, r},
                                   {1, 1.5707963267949 + e, a, r},
                                   {1, e, -1.5707963267949 + a, r}};
        for (size_t k = 0; k < 4; ++k) {
            const DCRect got = frames[k]->GetWindow()->GetWindowRect();
            EXPECT_EQ(got.left, places[k].left) << k;
            EXPECT_EQ(got.top, places[k].top) << k;
            EXPECT_EQ(got.Width(), places[k].Width()) << k;
            EXPECT_EQ(got.Height(), places[k].Height()) << k;
            const CTarvView& v = frames[k]->GetView();
            EXPECT_EQ(v.projection, cameras[k].projection) << k;
            EXPECT_DOUBLE_EQ(v.elevation, cameras[k].elevation) << k;
            EXPECT_DOUBLE_EQ(v.azimuth, cameras[k].azimuth) << k;
            EXPECT_DOUBLE_EQ(v.roll, cameras[k].roll) << k;
            EXPECT_EQ(v.drawingHeld, 0);
        }
        // An empty list would let the loop below pass without checking anything. Both lines must
        // stay counted while the views are being set up, even for a moment.
        ASSERT_FALSE(watch.counts.empty());
        for (int32_t n : watch.counts)
            EXPECT_EQ(n, 2);
        EXPECT_EQ(doc.GetEntityCount(), 2);
        // An entity added afterwards is a new one, not entity 0.
        AddLine(doc, {5, 5, 5, 1}, {6, 6, 6, 1});
        PointRecord p;
        // Had the count been lost, the new line would have taken index 0; the old end at x = 100
        // shows that it was appended.
        doc.GetEntityPoint(0, 1, p);
        EXPECT_EQ(p.x, 100.0);
    }
}

TEST(OtherViewCommandsTest, WorkplaneSnapSizeCrosshairAndOptionDialogs)
{
    AppSettingsScope settings;
    WholeDrawing drawing;
    ScriptedViewDialogs dialogs;
    CTarvDoc& doc = *drawing.doc;
    doc.SetUnitsFactor(8.0);
    CTarvZoom zoom(doc);

    // The points span the plane z = 0 with the first at the origin and the second along x, so
    // offset and roll are 0. The collinear points further down span no plane and are refused.
    PointRecord points[3] = {{0, 0, 0, 1}, {10, 0, 0, 1}, {0, 10, 0, 1}};
    EXPECT_EQ(zoom.SetWorkplane(points, 3), 1);
    EXPECT_TRUE(doc.IsWorkplaneOn());
    EXPECT_EQ(doc.GetWorkplane().offsetX, 0.0);
    EXPECT_EQ(doc.GetWorkplane().roll, 0.0);
    PointRecord line[3] = {{0, 0, 0, 1}, {10, 0, 0, 1}, {20, 0, 0, 1}};
    EXPECT_EQ(zoom.SetWorkplane(line, 3), 0);
    zoom.ResetWorkplane();
    EXPECT_FALSE(doc.IsWorkplaneOn());

    // The document keeps the step multiplied by the units factor while the dialog works in units:
    // 8 / 8 is shown as 1, and an entered 2.5 is stored as 20.
    doc.cursorGridStep = 8.0;
    dialogs.newStep = 2.5;
    zoom.OnSnapSize();
    EXPECT_EQ(dialogs.shownStep, 1.0);
    EXPECT_EQ(doc.cursorGridStep, 20.0);
    dialogs.ok = false;
    zoom.OnSnapSize();
    EXPECT_EQ(doc.cursorGridStep, 20.0);

    const int16_t crosshair = GetTarvApp().FullWindowCursor;
    zoom.ToggleCrosshair();
    EXPECT_NE(GetTarvApp().FullWindowCursor, crosshair);
    zoom.ToggleCrosshair();
    EXPECT_EQ(GetTarvApp().FullWindowCursor, crosshair);

    struct ShadeCase {
        int16_t coarse, section, followUp;
    };
    dialogs.ok = true;
    // The four combinations of coarse and section lead to four different follow-up commands, which
    // are left pending rather than run here.
    for (const ShadeCase& c : {ShadeCase{1, 1, 10296}, ShadeCase{0, 0, 10013},
                               ShadeCase{1, 0, 10014}, ShadeCase{0, 1, 10297}}) {
        dialogs.shading = {c.coarse, c.section, 1, 1};
        EXPECT_EQ(RunShadingCommand(doc, 10299, 0, nullptr, 0), 1);
        EXPECT_EQ(GetTarvApp().PendingCommand, c.followUp);
    }
    dialogs.hidden = {1, 1, 1};
    EXPECT_EQ(zoom.OnHiddenLineOptions(), 1);
    EXPECT_EQ(GetTarvApp().PendingCommand, 10295);
    dialogs.ok = false;
    // Cleared because the hidden line dialog has just left 10295 there; a cancelled dialog must
    // leave no command pending.
    GetTarvApp().PendingCommand = 0;
    EXPECT_EQ(zoom.OnShadingOptions(), 0);
    EXPECT_EQ(GetTarvApp().PendingCommand, 0);

    // The lighting dialog rounds half away from zero; OK writes the whole degrees back.
    doc.lights[0].angle1 = -0.5f;
    doc.lights[0].intensity = 0.125f;
    dialogs.ok = true;
    zoom.OnLights();
    EXPECT_EQ(dialogs.lights.lights[0].horizontal, -29);
    EXPECT_EQ(dialogs.lights.lights[0].percent, 13);
    EXPECT_FLOAT_EQ(doc.lights[0].angle1, float(-29 * 3.1415926535898 / 180));

    // "Umgebung" shows the first material's ambient share and OK stores what was typed.
    for (const int typed : {35, 250, -4}) {
        dialogs.typedAmbient = typed;
        zoom.OnLights();
        // Entries are held to 0 to 100: 250 is stored as 100 and -4 as 0. That last 0 is the
        // starting value for the Cancel check below.
        EXPECT_EQ(doc.GetMaterialByte0(0), std::clamp(typed, 0, 100)) << typed;
    }
    // -1 is a marker that the dialog overwrites when it is shown, so reading 0 afterwards proves
    // that it ran with the stored value.
    dialogs.lights.ambient = -1;
    dialogs.typedAmbient = 60;
    dialogs.ok = false;
    zoom.OnLights();
    EXPECT_EQ(dialogs.lights.ambient, 0) << "shown as stored";
    EXPECT_EQ(doc.GetMaterialByte0(0), 0) << "Cancel keeps it";
}
