// The view's mouse handlers: the cursor point of every view, clicks into the running command,
// the cursor grid, synthetic clicks, the double click and clicks after a menu.
#include "EngineFixture.h"

#include "commands/PointInput.h"
#include "display/Keyframes.h"
#include "platform/PaneWindow.h"
#include "platform/PointerPort.h"

#include <cmath>

namespace {

// Feeds mouse events and command ids to the views' handlers and checks cursor points, entered
// points, the camera and the running command. Some handlers post a command instead of acting at
// once; the fake poster holds it until RunPosted delivers it, so a test can look at the queue
// first and at the effect afterwards. The views share one document, whose mouseView, grid and snap
// settings steer how a mouse position becomes a point.
class ViewInputTest : public EngineTest {
protected:
    CTarvView& v() { return views[0]; }
    // Uses the view's own conversion, so expected values follow its present camera. Take them
    // under the same camera as the event they are compared with.
    PointRecord WorldAt(DCPoint pixel)
    {
        PointRecord w;
        v().ClientToWorld(pixel, w);
        return w;
    }
    void MoveTo(DCPoint pixel, unsigned flags = 0) { v().OnMouseMove(flags, pixel); }
    // A click is move, press and release at one pixel. The move comes first so that the cursor
    // point is already there when the button goes down.
    void ClickAt(DCPoint pixel)
    {
        MoveTo(pixel);
        v().OnLButtonDown(MK_LBUTTON, pixel);
        v().OnLButtonUp(0, pixel);
    }
    // Delivers the posted commands to the view and the document, as the event loop does.
    void RunPosted()
    {
        poster.target = [this](uint16_t id, int source) {
            // The view is offered each command first, and the document gets it only if the view
            // declines.
            if (!v().OnCmdMsg(id, source))
                doc.OnCmdMsg(id, source);
        };
        poster.RunPosted();
    }
};

TEST_F(ViewInputTest, MouseMoveSetsTheCursorPointOfEveryView)
{
    const PointRecord w = WorldAt({100, 30});
    MoveTo({100, 30});
    EXPECT_EQ(views[0].cursorPoint.x, w.x);
    // Only view 0 received the move, yet view 1 must hold the same world point.
    EXPECT_EQ(views[1].cursorPoint.y, w.y);
    EXPECT_EQ(doc.mouseView, &views[0]);
    EXPECT_EQ(doc.cursorOwnerView, &views[0]);
}

TEST_F(ViewInputTest, ClicksDrawALineEndedByADoubleClick)
{
    Start(kCmdLine, StartCompletesRunning);
    const DCPoint pixels[3] = {{20, 100}, {80, 20}, {140, 100}};
    for (DCPoint p : pixels)
        ClickAt(p);
    EXPECT_EQ(doc.GetPointsEntered(), 3);
    v().OnLButtonDblClk(MK_LBUTTON, pixels[2]);
    // The double click adds no fourth point; it only posts Enter, and the line is built when that
    // command is delivered.
    EXPECT_EQ(PostedIds(), std::vector<uint16_t>{kCmdEnter});
    RunPosted();
    ASSERT_EQ(doc.GetEntityCount(), 1);
    EXPECT_EQ(doc.GetEntityPointCount(0), 3);
    for (int i = 0; i < 3; ++i) {
        PointRecord p;
        doc.GetEntityPoint(0, i, p);
        const PointRecord w = WorldAt(pixels[i]);
        EXPECT_DOUBLE_EQ(p.x, w.x);
        EXPECT_DOUBLE_EQ(p.y, w.y);
        EXPECT_DOUBLE_EQ(p.z, w.z);
    }
    // The posted selection mode has run: the document is back in it.
    EXPECT_EQ(PostedIds().back(), kCmdSelectMode);
    EXPECT_EQ(doc.GetRunningCommand(), kCmdSelectMode);
}

TEST_F(ViewInputTest, GridMovesThePointerOntoTheGridPoint)
{
    doc.cursorGridOn = 1;
    doc.cursorGridStep = 8.0;
    const PointRecord w = WorldAt({83, 57});
    MoveTo({83, 57});
    // With the grid on, the move leaves its target in pendingPoint and posts a command; the cursor
    // stands on the grid point once that command has run.
    EXPECT_EQ(PostedIds(), std::vector<uint16_t>{kCmdMoveToPendingPoint});
    EXPECT_EQ(std::fmod(v().pendingPoint.x, 8.0), 0.0);
    // Makes sure the chosen pixel does not lie on a grid point already, as the test would then
    // prove nothing.
    EXPECT_NE(v().pendingPoint.x, w.x);
    RunPosted();
    EXPECT_EQ(v().cursorPoint.x, v().pendingPoint.x);
    EXPECT_EQ(v().cursorPoint.y, v().pendingPoint.y);
    EXPECT_EQ(v().inputMode, 4);
}

TEST_F(ViewInputTest, GridMoveOverAViewThatIsNotActiveStaysInThatView)
{
    // The posted move reaches the active view (0) while the mouse is over view 1.
    doc.cursorGridOn = 1;
    doc.cursorGridStep = 8.0;
    // A decoy in the active view, itself on the 8-unit grid. If the posted move took its target
    // from the active view, the cursor would end at (-64, -40).
    v().pendingPoint = P(-64, -40);
    views[1].OnMouseMove(0, DCPoint{83, 57});
    // Copied before the queue runs, so the checks compare with the point as the mouse move set it.
    const PointRecord wanted = views[1].pendingPoint;
    ASSERT_EQ(PostedIds(), std::vector<uint16_t>{kCmdMoveToPendingPoint});
    RunPosted();
    EXPECT_EQ(doc.mouseView, &views[1]);
    EXPECT_EQ(views[1].cursorPoint.x, wanted.x);
    EXPECT_EQ(views[1].cursorPoint.y, wanted.y);
    EXPECT_EQ(views[0].cursorPoint.x, wanted.x);
    DCPoint client;
    PointRecord w = wanted;
    views[1].WorldToClient(w, client);
    EXPECT_EQ(GetPointerPort().GetCursorPos(), client); // still pointer: client = screen
}

TEST_F(ViewInputTest, RealTimeViewPutsThePointerBackInTheMiddleAtTheSides)
{
    Start(kCmdViewPosition, StartNested);
    MoveTo({100, 60});
    v().OnLButtonDown(MK_LBUTTON, {100, 60});
    // A single press enters two points for this command.
    ASSERT_EQ(doc.GetPointsEntered(), 2);
    struct Case {
        int x;
        int lastX;
        // The cases build on each other and must stay in this order. The last column, kWidth - 1,
        // still turns the view and then sets the last position to the middle. The following move
        // to 90 is taken as the echo of that jump and turns nothing, and 40 turns again.
        bool turned;
    } cases[] = {{110, 110, true}, {kWidth - 1, kWidth / 2, true}, {90, 90, false}, {40, 40, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const double azimuth = v().azimuth;
        MoveTo({c.x, 60});
        EXPECT_EQ(v().lastMousePosition.x, c.lastX);
        EXPECT_EQ(v().azimuth != azimuth, c.turned); // the move after the jump turns nothing
    }
    // The pointer was set once, by the jump; the later moves reach the handler without touching
    // the port.
    EXPECT_EQ(GetPointerPort().GetCursorPos(), (DCPoint{kWidth / 2, 60}));
    v().OnLButtonUp(0, {40, 60});
    EXPECT_EQ(doc.GetRunningCommand(), 0);
}

TEST_F(ViewInputTest, KeyFrameClicksEndOrPreviewByThePaneAction)
{
    // Two key frames recorded with the pane's "Ändern", the pane stepped back to the first:
    // the preview flies to the second and ends on the first again.
    Start(10317, StartCompletesRunning);
    ASSERT_NE(doc.commandPane, nullptr);
    const auto press = [this](int control) {
        doc.commandPane->OnControlNotify(control, ControlNotify::Clicked);
    };
    v().elevation = 0.25;
    press(6370);
    v().elevation = 0.75;
    press(6370);
    // Recording moves the count on to the next free frame: two presses lead from 1 to 3, and two
    // steps back reach frame 1.
    EXPECT_EQ(doc.animationCount, 3);
    press(6374); // "<": frame 2
    EXPECT_DOUBLE_EQ(v().elevation, 0.75);
    press(6374); // frame 1
    EXPECT_DOUBLE_EQ(v().elevation, 0.25);
    // 0.5 belongs to neither frame, so the 0.25 found after the click must come from the first key
    // frame.
    v().elevation = 0.5;
    doc.keyframeAction = 3;
    ClickAt({50, 50});
    EXPECT_DOUBLE_EQ(v().elevation, 0.25);
    EXPECT_EQ(doc.GetRunningCommand(), 10317);
    // Under action 3 the click ran the preview and kept the command; under action 1 the same click
    // ends the command and drops the recorded frames.
    doc.keyframeAction = 1;
    ClickAt({50, 50});
    EXPECT_EQ(doc.GetRunningCommand(), 0);
    EXPECT_TRUE(doc.keyframes.empty());
}

TEST_F(ViewInputTest, CoordinateReadoutsAreRelativeToTheOriginInDrawingUnits)
{
    struct Bar : RecordingHooks {
        void ShowCoordinates(CTarvView&, const double xyz[3]) override
        {
            // Copies the three numbers out, so the checks do not depend on the caller's array
            // after the call.
            shown.assign(xyz, xyz + 3);
        }
        void ShowOffsets(CTarvView&, const double d[3]) override { offsets.assign(d, d + 3); }
        std::vector<double> shown, offsets;
    } bar;
    SetToolWindowPort(&bar);
    CTarvApp& app = GetTarvApp();
    const int16_t depthSign = app.DepthAxisSign;
    const double units = doc.GetUnitsFactor();
    doc.coordinateOrigin = P(10, 20, 30);
    doc.SetUnitsFactor(2.0);
    Start(kCmdLine, StartCompletesRunning);
    ClickAtPoint(v(), MK_LBUTTON, P(12, 24, 40));
    // Each axis is the distance from the origin divided by the factor 2: (12 - 10) / 2 = 1, (24 -
    // 20) / 2 = 2 and (40 - 30) / 2 = 5.
    EXPECT_EQ(bar.shown, (std::vector<double>{1.0, 2.0, 5.0}));
    app.DepthAxisSign = 1; // the depth axis the other way round
    v().ShowCursorCoordinates(doc, P(12, 24, 40));
    EXPECT_EQ(bar.shown, (std::vector<double>{1.0, 2.0, -5.0}));
    v().ShowCursorOffsets(P(14, 20, 41));
    // Offsets are measured from the clicked point (12, 24, 40) and divided by 2, giving 1, -2 and
    // 0.5. The depth offset stays positive under the sign that turned the depth coordinate
    // negative.
    EXPECT_EQ(bar.offsets, (std::vector<double>{1.0, -2.0, 0.5}));
    app.DepthAxisSign = depthSign;
    doc.SetUnitsFactor(units);
    doc.coordinateOrigin = P(0, 0, 0);
    // The port must let go of bar before this local object dies. The checks above are all EXPECT,
    // which do not leave the function, so the restoring lines are reached.
    SetToolWindowPort(&hooks);
}

TEST_F(ViewInputTest, GridWithoutASizeDoesNotHoldTheCursor)
{
    doc.cursorGridOn = 1;
    doc.cursorGridStep = 0.0;
    const PointRecord w = WorldAt({83, 57});
    // A step of 0 has no grid points, so the move must act as if the grid were off: nothing is
    // posted and the cursor takes the plain world position.
    MoveTo({83, 57});
    EXPECT_TRUE(poster.Posted().empty());
    EXPECT_EQ(v().cursorPoint.x, w.x);
    EXPECT_EQ(v().cursorPoint.y, w.y);
}

TEST_F(ViewInputTest, SyntheticClickEntersItsPointExactly)
{
    Start(kCmdLine, StartCompletesRunning);
    // Grid and snap are both switched on to show that neither bends the point. The coordinates are
    // exact binary fractions, so plain equality is fair.
    doc.cursorGridOn = 1;
    doc.pendingSnap = 10071;
    ClickAtPoint(v(), MK_LBUTTON, P(3.25, -1.5, 0.5));
    ASSERT_EQ(doc.GetPointsEntered(), 1);
    const PointRecord& p = doc.GetCommandStack().Top().points[0];
    EXPECT_EQ(p.x, 3.25);
    EXPECT_EQ(p.y, -1.5);
    EXPECT_EQ(p.z, 0.5);
    EXPECT_EQ(doc.pendingSnap, 10071); // a synthetic click uses no snap
    EXPECT_EQ(v().cursorPoint.x, 3.25);
}

TEST_F(ViewInputTest, FirstClickAfterAMenuEntersNothing)
{
    Start(kCmdLine, StartCompletesRunning);
    // The flag is used up by one click: the first enters nothing, and the second at the same pixel
    // counts.
    v().clickAfterMenu = 1;
    ClickAt({50, 50});
    EXPECT_EQ(doc.GetPointsEntered(), 0);
    ClickAt({50, 50});
    EXPECT_EQ(doc.GetPointsEntered(), 1);
}

TEST_F(ViewInputTest, MoveDuringAPaneExchangeOnlyTakesTheMouseView)
{
    frame.m_paneExchange = 1;
    // Set to the other view beforehand, so that the switch to view 0 can be seen. Cursor point and
    // screen must stay as they were while the exchange lasts.
    doc.mouseView = &views[1];
    const auto before = Surface(0).pixels;
    MoveTo({70, 70});
    EXPECT_EQ(doc.mouseView, &views[0]);
    EXPECT_EQ(Surface(0).pixels, before);
    EXPECT_EQ(v().cursorPoint.x, 0.0);
    frame.m_paneExchange = 0;
}

TEST_F(ViewInputTest, OrthoLineClickTakesTheLongerAxis)
{
    Start(kCmdOrthoLine, StartCompletesRunning);
    ClickAtPoint(v(), MK_LBUTTON, P(0, 0));
    v().cursorPoint = P(5, 30);
    // In this mode, which a move to a pending point also leaves behind, the press takes the cursor
    // point set above and not the pixel it is given. From (0, 0) the way is 5 across and 30 up, so
    // x is held at 0.
    v().inputMode = 4;
    v().OnLButtonDown(MK_LBUTTON, DCPoint{});
    ASSERT_EQ(doc.GetPointsEntered(), 2);
    EXPECT_EQ(doc.GetCommandStack().Top().points[1].x, 0.0);
    EXPECT_EQ(doc.GetCommandStack().Top().points[1].y, 30.0);
}

TEST_F(ViewInputTest, SketchFollowsTheMouseAndEndsOnRelease)
{
    Start(kCmdSketch, StartCompletesRunning);
    MoveTo({60, 60});
    v().OnLButtonDown(MK_LBUTTON, {60, 60});
    for (int x = 61; x < 70; ++x)
        MoveTo({x, 60});
    v().OnLButtonUp(0, {70, 60});
    ASSERT_EQ(doc.GetEntityCount(), 1);
    EXPECT_EQ(doc.GetEntityType(0), 1);
    EXPECT_EQ(doc.GetEntityPointCount(0), 11); // the press, nine moves and the release
    EXPECT_EQ(doc.GetRunningCommand(), 0);
}

TEST_F(ViewInputTest, TurnByMouseAndNarrowViews)
{
    v().OnSize(45, 200); // narrower than 90 pixels: no turn about the vertical
    const double azimuth = v().azimuth;
    const double elevation = v().elevation;
    // The drag covers 10 pixels in both directions, so an unchanged azimuth comes from the narrow
    // view and not from a lack of motion.
    v().TurnByMouse({0, 0}, {10, 10});
    EXPECT_EQ(v().azimuth, azimuth);
    EXPECT_NE(v().elevation, elevation);
}

TEST_F(ViewInputTest, CursorKeysStepAlongTheScreenAxes)
{
    CTarvApp& app = GetTarvApp();
    v().cursorPoint = P(0, 0);
    // A step value names an axis by its number, 1 for x and 2 for y, and the direction by its
    // sign.
    v().stepUp = -2;                     // a view whose screen up runs along -y
    ASSERT_TRUE(v().OnCmdMsg(10056, 1)); // Up
    EXPECT_EQ(v().cursorPoint.y, -app.LargeCursorStep);
    v().stepUp = 2;
    v().stepLeft = -1;
    v().cursorPoint = P(0, 0);
    ASSERT_TRUE(v().OnCmdMsg(10143, 1)); // Home: left and up
    // A diagonal step is shared between both axes by the root of 2, so its length equals that of a
    // straight step.
    EXPECT_DOUBLE_EQ(v().cursorPoint.x, -app.LargeCursorStep / std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(v().cursorPoint.y, app.LargeCursorStep / std::sqrt(2.0));
    doc.cursorGridOn = 1;
    v().cursorPoint = P(0, 0);
    v().stepRight = 1;
    ASSERT_TRUE(v().OnCmdMsg(10141, 1)); // Shift+Right: 2 units, then the grid
    EXPECT_EQ(std::fmod(v().cursorPoint.x, doc.cursorGridStep), 0.0);
    // Rounding to the grid must not pull the small step back to 0, or the key would never leave
    // its grid point.
    EXPECT_GT(v().cursorPoint.x, 0.0);
}

} // namespace
