// The view's command handlers: depth keys, typed points, Insert with a snap, projections and
// scaling the marked entities.
#include <gtest/gtest.h>

#include <cmath>

#include "bars/Infoboxes.h"
#include "commands/CommandEngine.h"
#include "doc/CTarvApp.h"
#include "platform/CommandDialogPort.h"
#include "support/FakeMessageSink.h"
#include "support/WholeDrawing.h"

namespace {

// Plays the user in the point and cursor step dialogs: a test fills in the answers, and ok decides
// between OK and Cancel. The constructor registers the object and the destructor clears the port,
// so it must live as long as the commands that open dialogs.
class TypedDialogs : public CommandDialogPort {
public:
    TypedDialogs() { SetCommandDialogPort(this); }
    ~TypedDialogs() override { SetCommandDialogPort(nullptr); }
    bool RunDrawingUnits(double&) override { return false; }
    bool RunExtrusionScales(float*, int) override { return false; }
    void ShowLineDistance(const std::string&) override {}
    bool RunPointAbsolute(TypedPointValues& v) override { return Answer(v); }
    bool RunPointRelative(TypedPointValues& v) override { return Answer(v); }
    bool RunPointPolar(PolarPointValues& v) override
    {
        v = polar;
        return ok;
    }
    bool RunCursorStep(double& step, double& fine) override
    {
        // Both parameters carry values in and out. What the handler offers is noted first, then
        // replaced by the answer.
        shown[0] = step, shown[1] = fine;
        step = 2.0, fine = 0.5;
        return ok;
    }
    // The values are written even when ok is false. A handler that used them without looking at
    // the result would therefore be caught by the Cancel case.
    bool Answer(TypedPointValues& v)
    {
        v = typed;
        return ok;
    }
    bool ok = true;
    TypedPointValues typed;
    PolarPointValues polar;
    double shown[2] = {0, 0};
};

PointRecord P(double x, double y, double z)
{
    return {x, y, z, 1.0};
}

// Only x, y and z are compared; the fourth member of the record is left out.
void ExpectPoint(const PointRecord& got, const PointRecord& want, double tolerance = 1e-9)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

} // namespace

TEST(ViewHandlersTest, DepthKeysStepAlongTheDominantAxisOrThePlane)
{
    WholeDrawing drawing;
    CTarvView& view = *ActiveViewOf(*drawing.doc);
    CTarvApp& app = GetTarvApp();
    struct Case {
        uint16_t id;
        double dz; // in cursor steps: large L, small S
        bool fine;
    };
    // dz is the direction of the step and fine chooses its size. For 10181 the expected depth is 3
    // minus the large step, for 10054 it is 3 plus the small one.
    const Case cases[] = {
        {10180, 1, false}, {10181, -1, false}, {10054, 1, true}, {10055, -1, true}};
    for (const Case& c : cases) {
        // Each key moves the cursor and its plane, so every case starts from the same position
        // again. With axis 2 dominant only z may change.
        view.dominantAxis = 2;
        view.cursorPoint = P(1, 2, 3);
        view.cursorPlane = 3.0;
        ASSERT_TRUE(view.OnCmdMsg(c.id, 1));
        const double step = c.fine ? app.SmallCursorStep : app.LargeCursorStep;
        ExpectPoint(view.cursorPoint, P(1, 2, 3 + c.dz * step), 1e-6);
        // The plane has to move along with the cursor; otherwise the two would disagree about the
        // depth.
        EXPECT_DOUBLE_EQ(view.cursorPlane, 3.0 + c.dz * step);
    }
}

TEST(ViewHandlersTest, TypedPointsEnterWhatTheDialogSays)
{
    WholeDrawing drawing;
    TypedDialogs dialogs;
    CTarvDoc& doc = *drawing.doc;
    // Typed values are in user units, and one of them is 8 drawing units here. All expected points
    // below contain this factor.
    doc.SetUnitsFactor(8.0);
    CTarvView& view = *ActiveViewOf(doc);
    struct Case {
        uint16_t id;
        TypedPointValues typed;
        PolarPointValues polar;
        PointRecord cursor;
        PointRecord want;
    };
    // 10128 takes the typed point as it is: (1, 2, 3) becomes (8, 16, 24). 10130 adds to the
    // cursor: 10 + 8, 10 + 0 and 10 - 8 give (18, 10, 2). 10132 takes a length, an angle and a
    // plane: with 6136 an angle of 90 degrees points along y, with 6137 an angle of 0 does, so 5 +
    // 2 * 8 = 21, and with 6138 an angle of 90 degrees points along z.
    const Case cases[] = {
        {10128, {{1, 2, 3}, false}, {}, P(0, 0, 0), P(8, 16, 24)},
        {10130, {{1, 0, -1}, false}, {}, P(10, 10, 10), P(18, 10, 2)},
        {10132, {}, {1.0f, 90.0f, 6136, false}, P(0, 0, 0), P(0, 8, 0)},
        {10132, {}, {2.0f, 0.0f, 6137, false}, P(5, 5, 5), P(5, 21, 5)},
        {10132, {}, {1.0f, 90.0f, 6138, false}, P(0, 0, 0), P(0, 0, 8)},
    };
    for (const Case& c : cases) {
        // The line command has to run first, as it is the one that receives the typed point.
        ASSERT_TRUE(doc.OnCmdMsg(kCmdLine, 0));
        view.cursorPoint = c.cursor;
        dialogs.typed = c.typed;
        dialogs.polar = c.polar;
        ASSERT_TRUE(view.OnCmdMsg(c.id, 1));
        // Typing a point must not replace or end the command that waits for it.
        EXPECT_EQ(doc.GetRunningCommand(), kCmdLine) << c.id;
        ASSERT_EQ(doc.GetPointsEntered(), 1) << c.id;
        PointRecord entered;
        ASSERT_TRUE(doc.GetLastLevelPoint(entered));
        ExpectPoint(entered, c.want, 1e-4);
        EXPECT_EQ(doc.cursorMarkShown, 1);
        // The case leaves a line with one point behind. It is abandoned here so that the next case
        // starts anew and again counts exactly one point.
        doc.OnCmdMsg(kCmdEscape, 0);
        doc.OnCmdMsg(kCmdEscape, 0);
    }
    // Relative to the last entered point; only moving the cursor enters nothing.
    ASSERT_TRUE(doc.OnCmdMsg(kCmdLine, 0));
    dialogs.typed = {{1, 2, 3}, false};
    view.OnCmdMsg(10128, 1);
    // The first point is (8, 16, 24). One user unit in each direction adds 8, which gives the end
    // point (16, 24, 32) checked below.
    dialogs.typed = {{1, 1, 1}, false};
    view.OnCmdMsg(10129, 1);
    ASSERT_EQ(doc.GetPointsEntered(), 2);
    doc.OnCmdMsg(kCmdEnter, 1); // a line of two points ends with Enter
    ASSERT_EQ(doc.GetEntityCount(), 1);
    PointRecord end;
    doc.GetEntityPoint(0, 1, end);
    ExpectPoint(end, P(16, 24, 32), 1e-4);
    ASSERT_TRUE(doc.OnCmdMsg(kCmdLine, 0));
    // The true stands for moving the cursor only. It goes to 5 * 8 = 40 on each axis while the
    // line still has no point.
    dialogs.typed = {{5, 5, 5}, true};
    view.OnCmdMsg(10128, 1);
    EXPECT_EQ(doc.GetPointsEntered(), 0);
    ExpectPoint(view.cursorPoint, P(40, 40, 40), 1e-4);
    // Cancel moves nothing and enters nothing.
    dialogs.ok = false;
    // Had the cancelled values been used, the cursor would stand at 9 * 8 = 72 instead of 40.
    dialogs.typed = {{9, 9, 9}, false};
    view.OnCmdMsg(10128, 1);
    EXPECT_EQ(doc.GetPointsEntered(), 0);
    ExpectPoint(view.cursorPoint, P(40, 40, 40), 1e-4);
    EXPECT_EQ(doc.GetRunningCommand(), kCmdLine);
}

TEST(ViewHandlersTest, CursorStepDialogShowsAndStoresUserUnits)
{
    WholeDrawing drawing;
    TypedDialogs dialogs;
    CTarvDoc& doc = *drawing.doc;
    doc.SetUnitsFactor(4.0);
    CTarvApp& app = GetTarvApp();
    // The steps are kept in the application object, which outlives this test, so both are saved
    // here and restored at the end.
    const double large = app.LargeCursorStep, small = app.SmallCursorStep;
    app.LargeCursorStep = 8.0;
    app.SmallCursorStep = 2.0;
    ASSERT_TRUE(ActiveViewOf(doc)->OnCmdMsg(10142, 1));
    // 8 and 2 drawing units are divided by the factor 4 and shown as 2 and 0.5. The dialog answers
    // with the same numbers, and multiplying them by 4 must give 8 and 2 again. A missing
    // conversion on either way breaks one of the checks.
    EXPECT_EQ(dialogs.shown[0], 2.0);
    EXPECT_EQ(dialogs.shown[1], 0.5);
    EXPECT_EQ(app.LargeCursorStep, 8.0);
    EXPECT_EQ(app.SmallCursorStep, 2.0);
    EXPECT_EQ(doc.GetCommandStack().count, 1);
    app.LargeCursorStep = large;
    app.SmallCursorStep = small;
}

TEST(ViewHandlersTest, InsertClicksAtTheCursorAndTakesThePendingSnap)
{
    WholeDrawing drawing;
    CTarvDoc& doc = *drawing.doc;
    const PointRecord line[2] = {P(0, 0, 0), P(100, 0, 0)};
    doc.AddEntityWithPoints(1, line, 2, std::string());
    CTarvView& view = *ActiveViewOf(doc);
    ASSERT_TRUE(doc.OnCmdMsg(kCmdLine, 0));
    // The point lies off the existing line and no snap is pending, so it has to be entered exactly
    // as it is.
    view.cursorPoint = P(30, 40, 0);
    ASSERT_TRUE(view.OnCmdMsg(10060, 1));
    ASSERT_EQ(doc.GetPointsEntered(), 1);
    PointRecord entered;
    doc.GetLastLevelPoint(entered);
    ExpectPoint(entered, P(30, 40, 0));

    // The press applies the pending one-shot snap (nearest end point) and consumes it.
    doc.pendingSnap = 10071;
    view.cursorPoint = P(100, 0, 0);
    ASSERT_TRUE(view.OnCmdMsg(10182, 1));
    ASSERT_EQ(doc.GetPointsEntered(), 2);
    doc.OnCmdMsg(kCmdEnter, 1);
    // The line added at the start is entity 0, so the one just drawn is entity 1.
    ASSERT_EQ(doc.GetEntityCount(), 2);
    PointRecord end;
    doc.GetEntityPoint(1, 1, end);
    ExpectPoint(end, P(100, 0, 0));
    EXPECT_EQ(doc.pendingSnap, 0);
}

TEST(ViewHandlersTest, TopViewKeepsTheDrawingSizeOnScreen)
{
    WholeDrawing drawing;
    CTarvDoc& doc = *drawing.doc;
    const PointRecord line[2] = {P(0, 0, 0), P(100, 0, 60)};
    doc.AddEntityWithPoints(1, line, 2, std::string());
    CTarvView& view = drawing.View(0);
    view.projection = 1;
    // The matrix has to be rebuilt after the projection is changed, since the extents measured
    // next serve as the yardstick for the new view.
    view.BuildViewMatrix();
    PointRecord min0, max0;
    doc.GetViewExtents3D(view, min0, max0, 0);
    drawing.tools.projectionSelection = 3; // "Draufsicht"
    view.OnProjectionSelected();
    EXPECT_EQ(view.projection, 1);
    // The value is half of pi: the camera looks straight down.
    EXPECT_DOUBLE_EQ(view.elevation, 1.5707963267949);
    EXPECT_EQ(view.viewKind, 3);
    PointRecord min1, max1;
    doc.GetViewExtents3D(view, min1, max1, 0);
    // The mean of the two ratios is kept: the size stays within the margins' pixels.
    const double rx = (max1.x - min1.x) / (max0.x - min0.x);
    const double ry = (max1.y - min1.y) / (max0.y - min0.y);
    // Width and height rarely change by the same ratio when the view turns, so only their mean is
    // checked. If the width grew by 1.25 and the height shrank to 5/6, the sum would be 0.8 + 1.2
    // = 2 and the size would count as kept.
    EXPECT_NEAR(1.0 / rx + 1.0 / ry, 2.0, 0.2);
    EXPECT_EQ(view.cursorPlane, 0.0);

    // A missing named view changes nothing of the camera.
    const double scale = view.scale;
    drawing.tools.projectionSelection = 6;
    view.OnProjectionSelected();
    EXPECT_EQ(view.scale, scale);
}

TEST(ViewHandlersTest, ScaleMarkedScalesOneCoordinateAboutTheReferencePoint)
{
    WholeDrawing drawing;
    drawing.tools.visibleInfoboxes = {InfoboxKind::Multi};
    CTarvDoc& doc = *drawing.doc;
    const PointRecord a[2] = {P(10, 1, 1), P(20, 2, 2)};
    const PointRecord b[2] = {P(50, 0, 0), P(60, 0, 0)};
    doc.AddEntityWithPoints(1, a, 2, std::string());
    doc.AddEntityWithPoints(1, b, 2, std::string());
    // Only the first line is marked. The second is there to show that unmarked entities keep their
    // coordinates.
    doc.SetEntityFlags(0, 1);
    doc.RebuildMarkedList();
    // Scaling by 2 about x = 10 leaves the point at 10 in place and moves the one at 20 to 10 + 2
    // * (20 - 10) = 30. Scaling about the origin would give 20 and 40 instead.
    const PointRecord ref = P(10, 0, 0);
    doc.SetReferencePoints(&ref, 1);
    doc.SetModifiedFlag(false);
    InfoboxSelection sel;
    ASSERT_TRUE(ReadInfoboxSelection(doc, sel));
    CInfobox& box = drawing.mainFrame.Infoboxes().Get(InfoboxKind::Multi);
    box.CreateCommonRows();
    FillMultiInfobox(box, doc, sel);
    box.TakeTypedText(6450, "2");
    ASSERT_TRUE(drawing.View(0).OnCmdMsg(10351, 0));
    PointRecord run[4];
    // Four records are read for an entity of two points: the stored box follows the points, and
    // its maximum must move along with them.
    doc.GetEntityPoints(0, 0, 4, run);
    EXPECT_DOUBLE_EQ(run[0].x, 10.0);
    EXPECT_DOUBLE_EQ(run[1].x, 30.0);
    EXPECT_DOUBLE_EQ(run[1].y, 2.0);
    EXPECT_DOUBLE_EQ(run[3].x, 30.0); // the box's maximum
    PointRecord other;
    doc.GetEntityPoint(1, 1, other);
    EXPECT_DOUBLE_EQ(other.x, 60.0);
    EXPECT_TRUE(doc.IsModified());

    // Text that is no number, or no visible box, keeps everything.
    box.TakeTypedText(6450, "zwei");
    drawing.View(0).OnCmdMsg(10351, 0);
    EXPECT_EQ(box.GetText(6450), "1.000"); // the old factor shown again
    doc.GetEntityPoints(0, 0, 2, run);
    // The points still have the result of the first scaling, so the refused text was not applied
    // as some factor.
    EXPECT_DOUBLE_EQ(run[1].x, 30.0);
}

TEST(ViewHandlersTest, CameraStubsAndZoomCommandsRunTheirViewCommandNested)
{
    WholeDrawing drawing;
    CTarvDoc& doc = *drawing.doc;
    const PointRecord line[2] = {P(0, 0, 0), P(100, 50, 0)};
    doc.AddEntityWithPoints(1, line, 2, std::string());
    CTarvView& view = *ActiveViewOf(doc);
    ASSERT_TRUE(doc.OnCmdMsg(kCmdLine, 0));
    const int levels = doc.GetCommandStack().count;
    struct Case {
        uint16_t id;
        // A pointer to a member lets one loop check a different camera angle in each case.
        double CTarvView::*field;
        double change;
    };
    // The change is 10 degrees in radians, 10 * pi / 180 = 0.1745, with a minus sign where the
    // command turns the other way.
    const Case cases[] = {{10044, &CTarvView::azimuth, 0.17453292519943334},
                          {10047, &CTarvView::elevation, -0.17453292519943334},
                          {10084, &CTarvView::roll, 0.17453292519943334}};
    for (const Case& c : cases) {
        const double before = view.*c.field;
        ASSERT_TRUE(view.OnCmdMsg(c.id, 1));
        EXPECT_NEAR(view.*c.field - before, c.change, 1e-12) << c.id;
        EXPECT_EQ(doc.GetRunningCommand(), kCmdLine) << c.id;
        // The camera command ran on top of the line command and has to be gone again, so the depth
        // of the stack is the same as before.
        EXPECT_EQ(doc.GetCommandStack().count, levels) << c.id;
    }
    // FitToWindow and ZoomPrevious from the document's table.
    view.scale = 0.01;
    // The small scale is the state that ZoomPrevious must bring back. FitToWindow first has to
    // enlarge it, otherwise the return to 0.01 would prove nothing.
    view.BuildViewMatrix();
    ASSERT_TRUE(doc.OnCmdMsg(10063, 0));
    EXPECT_GT(view.scale, 0.01);
    ASSERT_TRUE(doc.OnCmdMsg(10081, 0));
    EXPECT_DOUBLE_EQ(view.scale, 0.01);
    EXPECT_EQ(doc.GetRunningCommand(), kCmdLine);
}

TEST(ViewHandlersTest, NewWindowAddsAFrameOrSaysTheCommandFailed)
{
    WholeDrawing drawing;
    CTarvDoc& doc = *drawing.doc;
    // The number of frames is taken before the command, so the test does not depend on how many
    // windows the drawing opens with.
    const size_t frames = drawing.docTemplate.GetFrames(doc).size();
    doc.bitmapState = 0;
    ASSERT_TRUE(drawing.View(0).OnCmdMsg(57648, 0));
    EXPECT_EQ(drawing.docTemplate.GetFrames(doc).size(), frames + 1);
    EXPECT_EQ(doc.bitmapState, 1);

    FakeMessageSink messages;
    drawing.docTemplate.lastActivated = nullptr; // no active frame
    drawing.View(0).OnCmdMsg(57648, 0);
    // Comparing the whole list also makes sure that the failure is reported exactly once.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Befehl fehlgeschlagen."});
    EXPECT_EQ(drawing.docTemplate.GetFrames(doc).size(), frames + 1);
}

TEST(ViewHandlersTest, ViewBoxFieldsAreReadAsNumberFields)
{
    WholeDrawing drawing;
    CTarvView& view = drawing.View(0);
    // The distance is compared with this value at the end and must be exactly the same, as its
    // field cannot be read.
    const double distance = view.eyeDistance;
    // The first field is worked out as a sum, 20 + 10 = 30 degrees. In the second the label and
    // the degree sign around 15 are passed over, and in the third 400 - 360 leaves 40.
    drawing.tools.viewFields[0] = "[20]+10";
    drawing.tools.viewFields[1] = "X: 15\xB0";
    drawing.tools.viewFields[2] = "400"; // wraps to 40
    drawing.tools.viewFields[3] = "abc"; // unreadable: the distance stays
    // All four fields are applied in one call, so the unreadable last one must not keep the three
    // angles from being taken over.
    view.OnApplyViewValues();
    constexpr double kRadian = 0.017453292519943334;
    EXPECT_NEAR(view.azimuth, 30 * kRadian, 1e-9);
    EXPECT_NEAR(view.elevation, 15 * kRadian, 1e-9);
    EXPECT_NEAR(view.roll, 40 * kRadian, 1e-9);
    EXPECT_EQ(view.eyeDistance, distance);
}
