// Command levels, starting and ending: nesting, completing, repeating, Enter and Escape, the
// macro runner's messages and the animation lock.
#include "EngineFixture.h"

#include "commands/CommandPoints.h"
#include "commands/Dispatch.h"
#include "commands/Feedback.h"
#include "display/Keyframes.h"
#include "resources/Strings.h"

namespace {

constexpr uint16_t kZoomIn = 10038;
constexpr uint16_t kCircle = 10030;

class LifecycleTest : public EngineTest {
protected:
    // The start completes or drops whatever command is still running, so a loop can call this
    // again without cleaning up. The points lie on one slope: (0, 0), (10, 5), (20, 10).
    void LineWithPoints(int n)
    {
        Start(kCmdLine, StartCompletesRunning);
        for (int i = 0; i < n; ++i)
            Click(P(10.0 * i, 5.0 * i));
    }
    const CommandStack& Stack() const { return doc.GetCommandStack(); }
};

TEST_F(LifecycleTest, LineStartsWithItsPromptAndNoPoints)
{
    Start(kCmdLine, StartCompletesRunning);
    EXPECT_EQ(doc.GetRunningCommand(), kCmdLine);
    EXPECT_EQ(Stack().count, 1);
    // The flags are compared as a whole: a command the user starts must not carry LevelPlayback or
    // any other bit.
    EXPECT_EQ(Stack().Top().flags, StartCompletesRunning);
    EXPECT_EQ(doc.GetPointsEntered(), 0);
    EXPECT_EQ(GetLastPromptId(), 20025);
    // The prompt is stored with one byte for the umlaut. The escape ends before the r, which is
    // not a hexadecimal digit.
    EXPECT_EQ(LoadResString(20025).value_or(""), "Setze Punkte f\xFCr die Linie");
    EXPECT_EQ(hooks.pressed, std::vector<uint16_t>{kCmdLine});
}

TEST_F(LifecycleTest, NestedZoomResumesTheLineWithItsPoints)
{
    LineWithPoints(2);
    Start(kZoomIn, StartNested);
    ASSERT_EQ(Stack().count, 2);
    // The level below keeps its own points and its flags change to StartResume, while the
    // document's count of entered points belongs to the new top level and starts at 0.
    EXPECT_EQ(Stack().levels[0].flags, StartResume);
    EXPECT_EQ(Stack().levels[0].pointCount, 2);
    EXPECT_EQ(doc.GetRunningCommand(), kZoomIn);
    EXPECT_EQ(doc.GetPointsEntered(), 0);

    EndCommand(kZoomIn, EndExecute, 0, doc);
    EXPECT_EQ(Stack().count, 1);
    EXPECT_EQ(doc.GetRunningCommand(), kCmdLine);
    // The two points come back from the stored level. No entity may appear: the line was
    // interrupted, not completed.
    EXPECT_EQ(doc.GetPointsEntered(), 2);
    EXPECT_EQ(GetLastPromptId(), 20025);
    EXPECT_EQ(doc.GetEntityCount(), 0);
    EXPECT_TRUE(poster.Posted().empty()); // the line runs on: no selection mode
}

TEST_F(LifecycleTest, NestedZoomTakesTheLinesMarksOffAndPutsThemBack)
{
    // A zoom that leaves the camera alone: only the engine's marks may change the picture.
    SetCommandWorker(CommandWorkerKind::Zoom,
                     [](CTarvDoc&, uint16_t, uint32_t, PointRecord*, int) { return 1; });
    LineWithPoints(2);
    views[0].OnMouseMove(0, DCPoint{120, 30}); // the rubber band runs to the cursor
    // Copies of both pictures, taken after the mouse move so that the band is part of what has to
    // come back.
    const auto shown0 = Surface(0).pixels;
    const auto shown1 = Surface(1).pixels;
    Start(kZoomIn, StartNested);
    EXPECT_NE(Surface(0).pixels, shown0); // the line's band and markers are off
    EndCommand(kZoomIn, EndExecute, 0, doc);
    // The worker is set outside the fixture, so it is taken out again before the checks and does
    // not act in later tests.
    SetCommandWorker(CommandWorkerKind::Zoom, nullptr);
    EXPECT_EQ(Surface(0).pixels, shown0);
    EXPECT_EQ(Surface(1).pixels, shown1);
}

TEST_F(LifecycleTest, StartWithoutNestingLeavesOneLevel)
{
    LineWithPoints(1);
    Start(kZoomIn, StartNested);
    // Two levels are open here, the line and the zoom above it. A start that neither nests nor
    // completes clears both, and the line's point goes with them.
    Start(10029, StartNoPane); // not a menu start: nothing is completed
    EXPECT_EQ(Stack().count, 1);
    EXPECT_EQ(doc.GetRunningCommand(), 10029);
    EXPECT_EQ(Stack().Top().pointCount, 0);
}

TEST_F(LifecycleTest, NestedStartWithoutRunningCommandResets)
{
    // With nothing to resume, a nested start becomes an ordinary first level: the count is 1.
    Start(kZoomIn, StartNested);
    EXPECT_EQ(Stack().count, 1);
    EXPECT_EQ(doc.GetRunningCommand(), kZoomIn);
}

TEST_F(LifecycleTest, CircleFromTheMenuCompletesOrDropsTheLine)
{
    struct Case {
        int points;
        int32_t entities;
    } cases[] = {{2, 1}, {1, 0}};
    // Two points are enough for a line, so choosing Circle builds it; one point is not, and the
    // line is dropped. The counts are reset in each pass because the document is shared, and the
    // circle left over from the first pass has no points and so adds no entity.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        doc.SetEntityCount(0);
        doc.SetPointCount(0);
        LineWithPoints(c.points);
        Start(kCircle, StartCompletesRunning);
        EXPECT_EQ(doc.GetEntityCount(), c.entities);
        EXPECT_EQ(doc.GetRunningCommand(), kCircle);
        EXPECT_EQ(Stack().count, 1);
        EXPECT_EQ(Stack().Top().pointCount, 0);
    }
    // The line that was built kept its two points.
}

TEST_F(LifecycleTest, LineFromTheMenuBuildsTheCircleAndStaysRunning)
{
    // The circle's two points are complete; choosing Line builds it and Line takes over.
    Start(kCircle, StartCompletesRunning);
    Click(P(0, 0));
    Click(P(10, 0));
    // Two points do not end the circle by themselves, since it takes up to three. It is the start
    // of Line that completes it.
    ASSERT_EQ(doc.GetRunningCommand(), kCircle);
    Start(kCmdLine, StartCompletesRunning);
    EXPECT_EQ(doc.GetEntityCount(), 1);
    EXPECT_EQ(doc.GetRunningCommand(), kCmdLine);
    EXPECT_EQ(PostedIds(), std::vector<uint16_t>{});
    // Posted commands are now delivered to the document. A selection mode posted by mistake when
    // the circle ended would run here and push the new line out.
    poster.target = [this](uint16_t id, int source) { doc.OnCmdMsg(id, source); };
    poster.RunPosted();
    EXPECT_EQ(doc.GetRunningCommand(), kCmdLine);
    Click(P(0, 5));
    EXPECT_EQ(doc.GetPointsEntered(), 1);
}

TEST_F(LifecycleTest, DroppedLineLeavesNoMarksInTheViews)
{
    // Blank means white in the lower 24 bits; the top byte of a pixel is not looked at.
    auto blank = [&](int v) {
        for (uint32_t p : Surface(v).pixels)
            if ((p & 0xFFFFFF) != 0xFFFFFF)
                return false;
        return true;
    };
    LineWithPoints(1);
    views[0].OnMouseMove(0, DCPoint{120, 30});         // the rubber band follows the cursor
    Start(kCircle, StartCompletesRunning);             // the one-point line is dropped
    DrawCursorMark(views[0], 1, views[0].cursorPoint); // the cursor mark is all that is left
    EXPECT_TRUE(blank(0));
    EXPECT_TRUE(blank(1));
}

TEST_F(LifecycleTest, LineAtItsTwoHundredthPointRepeatsFromTheLastPoint)
{
    Start(kCmdLine, StartCompletesRunning);
    // The y value changes between 0 and 10, so no point repeats the one before it. The last one is
    // (199, 10), which is also where the following run starts.
    for (int i = 0; i < 200; ++i)
        Click(P(i, (i % 2) * 10.0));
    ASSERT_EQ(doc.GetEntityCount(), 1);
    EXPECT_EQ(doc.GetEntityType(0), 1);
    EXPECT_EQ(doc.GetEntityPointCount(0), 200);
    EXPECT_EQ(doc.GetRunningCommand(), kCmdLine);
    EXPECT_EQ(Stack().count, 1);
    // The next run begins at the point that ended the last one.
    ASSERT_EQ(doc.GetPointsEntered(), 1);
    EXPECT_EQ(Stack().Top().points[0].x, 199.0);
    // The line goes on by itself at its 200th point, so no return to the selection mode may be
    // posted.
    for (uint16_t id : PostedIds())
        EXPECT_NE(id, kCmdSelectMode);
}

TEST_F(LifecycleTest, EnterEndsTheLineForGoodOrDropsIt)
{
    // From two points on Enter builds the line, below that it drops it. Either way the stack ends
    // up empty and the selection mode is posted once.
    struct Case {
        int points;
        int32_t entities;
    } cases[] = {{3, 1}, {2, 1}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        doc.SetEntityCount(0);
        doc.SetPointCount(0);
        // Each pass posts one command, so the list has to be emptied for the exact comparison at
        // the end to hold.
        poster.Clear();
        LineWithPoints(c.points);
        doc.OnEnterKey();
        EXPECT_EQ(doc.GetEntityCount(), c.entities);
        // Entity 0 exists only if the line was built, so its points are counted only then.
        if (c.entities) {
            EXPECT_EQ(doc.GetEntityPointCount(0), c.points);
        }
        EXPECT_EQ(doc.GetRunningCommand(), 0);
        EXPECT_EQ(Stack().count, 0);
        EXPECT_EQ(PostedIds(), std::vector<uint16_t>{kCmdSelectMode});
    }
}

TEST_F(LifecycleTest, EscapeTakesBackTheLastPointThenDropsTheCommand)
{
    LineWithPoints(2);
    // Each Escape takes one point: from 2 to 1, then to 0. The third finds no point left and drops
    // the command, and that is the first one to post the selection mode.
    doc.OnEscape();
    EXPECT_EQ(doc.GetPointsEntered(), 1);
    EXPECT_EQ(Stack().Top().pointCount, 1);
    EXPECT_EQ(Stack().Top().points[0].x, 0.0);
    doc.OnEscape();
    EXPECT_EQ(doc.GetPointsEntered(), 0);
    EXPECT_TRUE(poster.Posted().empty());
    doc.OnEscape();
    EXPECT_EQ(doc.GetRunningCommand(), 0);
    EXPECT_EQ(Stack().count, 0);
    EXPECT_EQ(doc.GetEntityCount(), 0);
    EXPECT_EQ(PostedIds(), std::vector<uint16_t>{kCmdSelectMode});
}

TEST_F(LifecycleTest, EscapeInSelectionModeUnmarksAndDropsTheReferencePoints)
{
    const PointRecord line[2] = {P(0, 0), P(10, 0)};
    ASSERT_EQ(doc.AddEntityWithPoints(1, line, 2, {}), 1);
    // The mark is kept twice, as bit 1 of the entity's flags and in the marked list. Both are set
    // here, and Escape has to clear both.
    doc.SetEntityFlags(0, 1);
    doc.UpdateMarkedList(0, 1);
    doc.SetReferencePoints(line, 1);
    Start(kCmdSelectMode, StartCompletesRunning);
    doc.OnEscape();
    EXPECT_EQ(doc.GetEntityFlags(0) & 1, 0);
    EXPECT_FALSE(doc.HasMarkedEntities());
    EXPECT_EQ(doc.GetReferencePoints().count, 0);
    // There are no points to take back and the selection mode is what Escape leads to anyway, so
    // it stays the running command.
    EXPECT_EQ(doc.GetRunningCommand(), kCmdSelectMode);
}

TEST_F(LifecycleTest, EscapeNeverEndsSketching)
{
    Start(kCmdSketch, StartCompletesRunning);
    // Any other command would lose this point on Escape. Sketching keeps both the point and its
    // level.
    doc.AddLevelPoint(P(1, 1));
    doc.OnEscape();
    EXPECT_EQ(doc.GetPointsEntered(), 1);
}

TEST_F(LifecycleTest, TenthNestedLevelIsRefused)
{
    Start(kCmdLine, StartCompletesRunning);
    // The line and eight zooms fill nine levels, the most there may be. The next start is refused
    // without replacing the top level.
    for (int i = 0; i < 8; ++i)
        Start(kZoomIn, StartNested);
    ASSERT_EQ(Stack().count, 9);
    Start(10039, StartNested);
    EXPECT_EQ(Stack().count, 9);
    EXPECT_EQ(doc.GetRunningCommand(), kZoomIn);

    // The refused start leaves the running command's pane and prompt alone.
    hooks.makePanes = true;
    // The top zoom has no points, so Escape drops it and frees one level. The zoom with the pane
    // then fills the ninth place, and the next start is refused with a pane open.
    doc.OnEscape();
    Start(10229, StartNested); // Zoom has a pane
    ASSERT_NE(doc.commandPane, nullptr);
    const int prompt = GetLastPromptId();
    Start(10039, StartNested);
    EXPECT_EQ(doc.GetRunningCommand(), 10229);
    EXPECT_NE(doc.commandPane, nullptr);
    EXPECT_EQ(hooks.panesDestroyed, 0);
    EXPECT_EQ(GetLastPromptId(), prompt);
}

// The menu commands of the engine start from the document's map; the selection mode posted
// at the end of a command brings the document back to it.
TEST_F(LifecycleTest, DocumentMapStartsSelectionModeLineAndOrthoLine)
{
    for (uint16_t id : {kCmdLine, kCmdOrthoLine, kCmdSelectMode}) {
        ASSERT_TRUE(doc.OnCmdMsg(id, CMDSRC_MENU)) << id;
        EXPECT_EQ(doc.GetRunningCommand(), id);
        // Each of the three replaces the one before it, so the stack does not grow.
        EXPECT_EQ(Stack().count, 1) << id;
    }
    Start(kCmdLine, StartCompletesRunning);
    doc.OnCmdMsg(kCmdEscape, CMDSRC_MENU);
    // Exactly one posted id: the switches in the loop above posted nothing, only the line dropped
    // by Escape did.
    ASSERT_EQ(PostedIds(), std::vector<uint16_t>{kCmdSelectMode});
    ASSERT_TRUE(doc.OnCmdMsg(PostedIds().front(), CMDSRC_MENU));
    EXPECT_EQ(doc.GetRunningCommand(), kCmdSelectMode);
}

TEST_F(LifecycleTest, ClosingADrawingTakesTheRunningCommandsPaneWithIt)
{
    {
        CTarvDoc closing;
        // The document owns the pane from this assignment on and deletes it in its destructor, at
        // the end of the block.
        closing.commandPane = new CountingPane(hooks);
    }
    EXPECT_EQ(hooks.panesDestroyed, 1);
}

TEST_F(LifecycleTest, PendingCommandIsPostedInsteadOfSelectionMode)
{
    GetTarvApp().PendingCommand = 10013;
    Start(10373, StartCompletesRunning);
    EndCommand(10373, EndExecute, 0, doc);
    EXPECT_EQ(PostedIds(), std::vector<uint16_t>{10013});
    // The waiting command is taken once. If it stayed set, every later command would end in it
    // again.
    EXPECT_EQ(GetTarvApp().PendingCommand, 0);
}

TEST_F(LifecycleTest, EndWithoutARunningCommandPopsNothing)
{
    EndCommand(10373, EndExecute, 0, doc);
    EXPECT_EQ(Stack().count, 0);
    // The selection mode is posted even with an empty stack, so the document still gets back to a
    // running command.
    EXPECT_EQ(PostedIds(), std::vector<uint16_t>{kCmdSelectMode});
}

TEST_F(LifecycleTest, CopyCommandLevelOnAnEmptyStack)
{
    // The starting values show what the call writes: the id stays at 4711 because there is no
    // level to read it from, while the count is set to 0 and the text emptied.
    uint16_t id = 4711;
    PointRecord points[kLevelPointRoom];
    int count = -1;
    char text[256] = "x";
    CopyCommandLevel(doc, id, points, count, text);
    EXPECT_EQ(id, 4711);
    EXPECT_EQ(count, 0);
    EXPECT_STREQ(text, "");
}

TEST_F(LifecycleTest, ShadeWithoutPaneLeavesMacroParametersAlone)
{
    hooks.makePanes = true;
    Start(10013, 0x0408);
    // The hooks would make a pane, so the missing pane comes from the flags of the start. The line
    // has no pane either, yet its start does set the macro parameters, and the counter shows the
    // difference.
    EXPECT_EQ(doc.commandPane, nullptr);
    EXPECT_EQ(hooks.macroParameters, 0);
    Start(kCmdLine, StartCompletesRunning);
    EXPECT_EQ(hooks.macroParameters, 1);
}

TEST_F(LifecycleTest, ZoomResetsItsPermanentChoiceZoomStaticKeepsIt)
{
    // The command that keeps the choice runs first; after 10229 the 1 would be gone and there
    // would be nothing left to keep.
    GetTarvApp().ZoomType = 1;
    Start(10329, StartNested);
    EXPECT_EQ(GetTarvApp().ZoomType, 1);
    Start(10229, StartNested);
    EXPECT_EQ(GetTarvApp().ZoomType, 0);
}

TEST_F(LifecycleTest, ToolButtonsAndHeldSnapsAtTheEndOfAStep)
{
    frame.m_snapHeld = 1;
    doc.pendingSnap = 10071;
    LineWithPoints(2);
    Start(kCircle, StartCompletesRunning); // completes the line with 0x100: buttons stay
    EXPECT_EQ(hooks.buttonResets, 0);
    EXPECT_EQ(frame.m_snapHeld, 1);
    // The circle has no points, so this Escape ends it. The held snap is released once, the
    // buttons are reset once and the pending snap is forgotten.
    doc.OnEscape(); // Escape releases the held snap itself
    EXPECT_EQ(frame.m_snapHeld, 0);
    EXPECT_EQ(hooks.snapReleases, 1);
    EXPECT_EQ(hooks.buttonResets, 1);
    EXPECT_EQ(doc.pendingSnap, 0);
}

TEST_F(LifecycleTest, RepeatModeReleasesItsButtonForACommandWithoutPoints)
{
    frame.m_flyoutHeld = 1;
    frame.m_flyoutCommand = 10192;
    Start(10192, StartCompletesRunning); // SelectScale takes no points
    EXPECT_TRUE(hooks.pressed.empty());  // the held button stays as it is
    EndCommand(10192, EndExecute, 0, doc);
    EXPECT_EQ(hooks.flyoutReleases, 1);
    // Holding the button down would repeat a command that takes no points without end, so its end
    // releases the button and goes back to the selection mode.
    EXPECT_EQ(frame.m_flyoutHeld, 0);
    EXPECT_EQ(PostedIds(), std::vector<uint16_t>{kCmdSelectMode});

    // A command with points repeats: the remembered command is posted again.
    poster.Clear();
    frame.m_flyoutHeld = 1;
    frame.m_flyoutCommand = kCmdLine;
    LineWithPoints(2);
    doc.OnEnterKey();
    EXPECT_EQ(PostedIds(), std::vector<uint16_t>{kCmdLine});
    frame.m_flyoutHeld = 0;
}

TEST_F(LifecycleTest, RepeatedPointHasNoMarker)
{
    Start(kCmdLine, StartCompletesRunning);
    doc.AddLevelPoint(P(10, 10));
    // Taken after the first marker is drawn, so the second point has to add nothing to the
    // picture.
    const auto before = Surface(0).pixels;
    doc.AddLevelPoint(P(10, 10));
    // The repeated point is stored as well, but with w = 0, which tells it from a point that has a
    // marker.
    EXPECT_EQ(doc.GetCommandStack().Top().points[1].w, 0.0);
    EXPECT_EQ(Surface(0).pixels, before);
}

// ---- the macro runner ----

TEST_F(LifecycleTest, PlaybackLevelSendsAndPostsTheRunnerMessages)
{
    doc.attachedRunner = &runner;
    // Source 4 means the command comes from the macro program. The level remembers this in
    // LevelPlayback, because the frame's word may change before the command ends.
    frame.m_commandSource = 4;
    Start(kCmdLine, StartCompletesRunning);
    EXPECT_TRUE(Stack().Top().flags & LevelPlayback);
    ASSERT_EQ(poster.Log().size(), 1u);
    // The entered message is sent at once and does not show up among the posted ids; the continue
    // message is posted, behind the selection mode, so the runner goes on only after that has been
    // handled.
    EXPECT_EQ(poster.Log()[0], (FakeCommandPoster::Command{kCmdRunnerLevelEntered, 4, true}));
    Click(P(0, 0));
    Click(P(5, 5));
    doc.OnEnterKey();
    EXPECT_EQ(PostedIds(), (std::vector<uint16_t>{kCmdSelectMode, kCmdRunnerContinue}));
}

TEST_F(LifecycleTest, RunnerHearsOnceForEachCommandItPostedAlsoWhenNested)
{
    doc.attachedRunner = &runner;
    frame.m_commandSource = 4;
    Start(kCmdLine, StartCompletesRunning); // posted by the program
    Click(P(0, 0));
    frame.m_commandSource = 0;
    Start(kZoomIn, StartNested); // the user zooms in between
    // The flag belongs to the level, so the line is still the program's command while the user's
    // zoom runs above it.
    EXPECT_TRUE(Stack().levels[0].flags & LevelPlayback);
    EndCommand(kZoomIn, EndExecute, 0, doc);
    auto continues = [&] {
        int n = 0;
        for (uint16_t id : PostedIds())
            n += id == kCmdRunnerContinue;
        return n;
    };
    // The user's zoom ends without a message. A continue here would let the program go on while
    // its line is still waiting for points.
    EXPECT_EQ(continues(), 0);
    Click(P(5, 0));
    doc.OnEnterKey();
    EXPECT_EQ(continues(), 1);

    // A program's nested command posts its own continue, and the outer one later its own.
    poster.Clear();
    frame.m_commandSource = 4;
    Start(kCmdLine, StartCompletesRunning);
    Click(P(0, 0));
    // The source is still 4, so this zoom counts as the program's own. Its end posts the first
    // continue and the end of the line posts the second.
    Start(kZoomIn, StartNested);
    EndCommand(kZoomIn, EndExecute, 0, doc);
    EXPECT_EQ(continues(), 1);
    Click(P(1, 1));
    doc.OnEnterKey();
    EXPECT_EQ(continues(), 2);
}

TEST_F(LifecycleTest, EscapeOnAPlaybackLevelClearsTheRunnerWaiting)
{
    frame.m_commandSource = 4;
    Start(kCmdLine, StartCompletesRunning);
    // The source is reset before Escape, so only the flag stored in the level can tell that the
    // runner is waiting for this command.
    frame.m_commandSource = 0;
    doc.OnEscape();
    EXPECT_EQ(hooks.runnerWaitingCleared, 1);
}

// ---- the animation lock ----

TEST_F(LifecycleTest, AnimationLockRefusesMenuCommandsButNotViewCommands)
{
    GetTarvApp().AnimationLock = 10317;
    // The start is refused before a level is made, so the stack stays empty. The zoom after it is
    // let through although the lock is still set.
    Start(kCmdLine, StartCompletesRunning);
    EXPECT_EQ(doc.GetRunningCommand(), 0);
    EXPECT_EQ(Stack().count, 0);
    Start(kZoomIn, StartNested);
    EXPECT_EQ(doc.GetRunningCommand(), kZoomIn);
}

TEST_F(LifecycleTest, AnimationLockIsReleasedWhenItsCommandIsDropped)
{
    struct Case {
        const char* how;
        bool escape;
    } cases[] = {{"Escape", true}, {"Enter with too few points", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Cleared in each pass, or a lock left by a failed first pass would refuse the start that
        // follows.
        GetTarvApp().AnimationLock = 0;
        Start(10317, StartCompletesRunning);
        GetTarvApp().AnimationLock = 10317; // what the key-frame pane takes
        if (c.escape)
            doc.OnEscape();
        else
            doc.OnEnterKey();
        EXPECT_EQ(doc.GetRunningCommand(), 0);
        EXPECT_EQ(GetTarvApp().AnimationLock, 0);
        // Zero in the lock word is not the whole proof; a menu command must really be able to
        // start again. Its Escape leaves the stack empty for the next pass.
        Start(kCmdLine, StartCompletesRunning);
        EXPECT_EQ(doc.GetRunningCommand(), kCmdLine);
        doc.OnEscape();
    }
}

TEST_F(LifecycleTest, AnimationDroppedByEscapeOrEnterGivesTheViewItsBaseCamera)
{
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape);
        GetTarvApp().AnimationLock = 0;
        Start(10317, StartCompletesRunning);
        CTarvView& view = *CTarvDoc::GetActiveView();
        // Remembered before the animation begins, as the camera the view has to return to.
        const double elevation = view.elevation;
        BeginAnimationCommand(10317, doc);
        // The changed camera is stored in key frame 1 and applied, so the view really stands one
        // radian off when the command is dropped. The comparison at the end is exact.
        view.elevation = elevation + 1.0;
        SetKeyframe(1, doc.animationCount, doc);
        ApplyKeyframe(nullptr, 1, doc);
        if (escape)
            doc.OnEscape();
        else
            doc.OnEnterKey();
        EXPECT_EQ(GetTarvApp().AnimationLock, 0);
        EXPECT_TRUE(doc.keyframes.empty());
        EXPECT_EQ(view.elevation, elevation);
    }
}

// ---- panes ----

TEST_F(LifecycleTest, PanesAreMadeStoredAndDestroyed)
{
    hooks.makePanes = true;
    Start(kCircle, StartCompletesRunning);
    EXPECT_EQ(hooks.panesMade, 1);
    ASSERT_NE(doc.commandPane, nullptr);
    // The circle's values have to be stored before its pane is destroyed, because the pane made on
    // the way back is a new object.
    Start(kZoomIn, StartNested); // the circle's pane is stored and goes
    EXPECT_EQ(hooks.panesStored, 1);
    EXPECT_EQ(hooks.panesDestroyed, 1);
    EndCommand(kZoomIn, EndExecute, 0, doc); // and comes back anew
    EXPECT_EQ(hooks.panesMade, 2);
    ASSERT_NE(doc.commandPane, nullptr);
    doc.OnEscape();
    EXPECT_EQ(doc.commandPane, nullptr);
    // Two panes made and two destroyed: none is left behind or deleted twice.
    EXPECT_EQ(hooks.panesDestroyed, 2);
}

TEST_F(LifecycleTest, LineHasNoPaneAndItsStoreDoesNothing)
{
    hooks.makePanes = true;
    Start(kCmdLine, StartCompletesRunning);
    EXPECT_EQ(doc.commandPane, nullptr);
    uint16_t id = 0;
    int most = 0;
    // With no pane open there is nothing to store, but the call still succeeds and reports the
    // command's id and its greatest number of points, 3 for the circle.
    EXPECT_EQ(StoreCommandParameters(doc, kCircle, &id, &most, 1, nullptr), 1);
    EXPECT_EQ(hooks.panesStored, 0);
    EXPECT_EQ(id, kCircle);
    EXPECT_EQ(most, 3);
}

TEST_F(LifecycleTest, StoreIsRefusedWhileAPaneExchangesData)
{
    frame.m_paneExchange = 1;
    uint16_t id = 1;
    int count = -5;
    // The refusal comes before anything is written, so the values 1 and -5 given to the call must
    // still be there.
    EXPECT_EQ(StoreCommandParameters(doc, kCmdLine, &id, &count, 1, nullptr), 0);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(count, -5);
    frame.m_paneExchange = 0;
}

} // namespace
