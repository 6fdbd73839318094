// Key frames: recording, removing and applying them, the base camera and the preview flight.
#include "AnimationFixture.h"

namespace {

// Tests the block of key frames a document holds while an animation is being made. BeginKeyframes
// puts the present camera into record 0 and sets the count to 1; frames are then recorded,
// inserted, deleted, applied or flown through; EndKeyframes puts record 0's camera back and
// empties the block. The tests move the view on purpose between these calls, to show that results
// come from the records and not from whatever the view holds. Elevation serves as each frame's
// marker, so a list of elevations from record 1 up to the count shows the order of the frames.
std::vector<double> Elevations(const CTarvDoc& doc)
{
    std::vector<double> out;
    for (int k = 1; k < doc.animationCount; ++k)
        out.push_back(doc.keyframes[std::size_t(k)].elevation);
    return out;
}

TEST_F(AnimationTest, InsertDeleteAndSetAtTheEndsAndInTheMiddle)
{
    enum Op { Set, Insert, Delete };
    struct Step {
        Op op;
        int index;
        double marker;
        std::vector<double> after;
    };
    // Each step works on what the one before it left. With five frames the count is 6, so an
    // insert at 6 would append and one at 7 is refused. The last delete names index 3 when the
    // count is 3, which is one past the last frame.
    const Step steps[] = {
        {Set, 1, 1.0, {1.0}},                 // appends at the count
        {Set, 2, 2.0, {1.0, 2.0}},
        {Insert, 1, 0.5, {0.5, 1.0, 2.0}},    // at the front
        {Insert, 2, 0.7, {0.5, 0.7, 1.0, 2.0}}, // in the middle
        {Insert, 5, 3.0, {0.5, 0.7, 1.0, 2.0, 3.0}}, // at the count: appended
        {Insert, 7, 9.0, {0.5, 0.7, 1.0, 2.0, 3.0}}, // beyond it: nothing
        {Set, 3, 1.5, {0.5, 0.7, 1.5, 2.0, 3.0}},    // overwrites
        {Delete, 1, 0.0, {0.7, 1.5, 2.0, 3.0}},
        {Delete, 2, 0.0, {0.7, 2.0, 3.0}},
        {Delete, 3, 0.0, {0.7, 2.0}},
        {Delete, 3, 0.0, {0.7, 2.0}},        // at the count: nothing
    };
    BeginKeyframes(doc);
    ASSERT_EQ(doc.keyframes.size(), 200u);
    EXPECT_EQ(doc.animationCount, 1);
    for (const Step& s : steps) {
        view.elevation = s.marker;
        // Ties the steps to the index used, so a frame can still be recognised by its steps after
        // others have moved it.
        doc.animationSteps = std::int16_t(s.index * 10);
        if (s.op == Set)
            SetKeyframe(s.index, doc.animationCount, doc);
        else if (s.op == Insert)
            InsertKeyframe(s.index, doc.animationCount, doc);
        else
            DeleteKeyframe(s.index, doc.animationCount, doc);
        EXPECT_EQ(Elevations(doc), s.after) << s.op << " " << s.index;
    }
    // The steps recorded with a frame are the pane's at the time.
    EXPECT_EQ(doc.keyframes[1].steps, 20);
    EndKeyframes(doc);
    EXPECT_TRUE(doc.keyframes.empty());
}

TEST_F(AnimationTest, AFullBlockTakesNoMoreFrames)
{
    BeginKeyframes(doc);
    // Fills records 1 to 199 with elevations below 0.2, so the 5.0 tried afterwards would stand
    // out wherever it landed.
    for (int k = 1; k < 200; ++k)
        Record(k, k * 0.001);
    ASSERT_EQ(doc.animationCount, 200);
    const std::vector<double> before = Elevations(doc);
    // The append position, the front and the middle. An insert into a full block must not shift
    // the frames either, or the last one would be pushed out.
    for (int index : {200, 1, 100}) {
        view.elevation = 5.0;
        InsertKeyframe(index, doc.animationCount, doc);
        SetKeyframe(200, doc.animationCount, doc);
        EXPECT_EQ(doc.animationCount, 200);
        EXPECT_EQ(Elevations(doc), before);
    }
    EndKeyframes(doc);
}

TEST_F(AnimationTest, ApplyMovesTheBaseCameraByTheChangeSinceTheFirstFrame)
{
    // These values become record 0, to which the frames' changes are added.
    view.scale = 1.0;
    view.eyeDistance = 500.0;
    view.target = {10.0, 20.0, 30.0, 1.0};
    const double baseElevation = view.elevation;
    BeginKeyframes(doc);
    Record(1, 0.1, 2.0, 800.0, 4.0, 3);
    Record(2, 0.2, 0.5, 1200.0, 7.0, 9);
    // Spoils the view after recording. Results below that are still based on 1.0 and 500 show that
    // applying starts from record 0 and not from the current view.
    view.elevation = 1.5;
    view.scale = 9.0;
    struct Case {
        int frame;
        double elevation, scale, distance, targetX;
        std::int16_t steps;
    };
    // Zoom, distance and target are the base plus the frame's difference from frame 1; the angles
    // are the frame's own. For frame 2 the distance is 500 + (1200 - 800) = 900 and the target x
    // is 10 + (7 - 4) = 13.
    const Case cases[] = {
        {1, 0.1, 1.0, 500.0, 10.0, 3},          // the base's zoom and target, own angles
        {2, 0.2, 0.1, 900.0, 13.0, 9},          // 1.0 + (0.5 - 2.0) raised to 0.1
        {0, baseElevation, 1.0, 500.0, 10.0, 0}, // record 0 itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        // A value no case expects, so a call that leaves the pane's steps unwritten fails.
        std::int16_t paneSteps = -1;
        ApplyKeyframe(&paneSteps, c.frame, doc);
        EXPECT_DOUBLE_EQ(view.elevation, c.elevation);
        EXPECT_DOUBLE_EQ(view.scale, c.scale);
        EXPECT_DOUBLE_EQ(view.eyeDistance, c.distance);
        EXPECT_DOUBLE_EQ(view.target.x, c.targetX);
        EXPECT_DOUBLE_EQ(view.target.y, 20.0);
        EXPECT_EQ(paneSteps, c.steps);
        EXPECT_EQ(view.projection, 1);
    }
    // Without a pane the document's steps take the frame's.
    ApplyKeyframe(nullptr, 2, doc);
    EXPECT_EQ(doc.animationSteps, 9);
    EndKeyframes(doc);
}

TEST_F(AnimationTest, EndRestoresEveryCameraFieldExactly)
{
    view.elevation = 0.123456789;
    view.azimuth = -1.1;
    view.roll = 0.3;
    view.eyeDistance = 777.25;
    view.scale = 3.5;
    view.frontDistance = 2.5;
    view.backDistance = 88.0;
    view.target = {1.5, -2.5, 3.25, 1.0};
    view.BuildViewMatrix();
    KeyframeRecord before;
    // Kept in a record outside the block, because EndKeyframes empties the block before the
    // comparison.
    RecordCamera(view, before);
    BeginKeyframes(doc);
    Record(1, 0.9, 5.0, 300.0, 40.0);
    Record(2, 1.9, 0.2, 3000.0, -40.0, 2);
    ApplyKeyframe(nullptr, 2, doc);
    // Changes further fields by hand, so that the restore is tested on more than what applying a
    // frame has moved.
    view.projection = 0;
    view.frontDistance = 9.0;
    view.direction = {1, 2, 3, 1};
    view.up = {3, 2, 1, 1};
    view.eyeOffset = {5, 5, 5, 1};
    EndKeyframes(doc);
    KeyframeRecord after;
    RecordCamera(view, after);
    EXPECT_EQ(after.projection, before.projection);
    const double got[] = {after.elevation, after.azimuth, after.roll, after.eyeDistance,
                          after.scale, after.frontDistance, after.backDistance, after.target.x,
                          after.target.y, after.target.z, after.target.w};
    const double want[] = {before.elevation, before.azimuth, before.roll, before.eyeDistance,
                           before.scale, before.frontDistance, before.backDistance,
                           before.target.x, before.target.y, before.target.z, before.target.w};
    // Compared exactly, with no tolerance: the camera has to be copied back, not worked out again
    // from the frames. The printed index tells which field differs.
    for (std::size_t i = 0; i < std::size(got); ++i)
        EXPECT_EQ(got[i], want[i]) << i;
    const Vector4* vectors[][2] = {{&after.direction, &before.direction},
                                   {&after.up, &before.up},
                                   {&after.eyeOffset, &before.eyeOffset}};
    for (const auto& v : vectors) {
        EXPECT_EQ(v[0]->x, v[1]->x);
        EXPECT_EQ(v[0]->y, v[1]->y);
        EXPECT_EQ(v[0]->z, v[1]->z);
    }
    EXPECT_TRUE(doc.keyframes.empty());
}

TEST_F(AnimationTest, PreviewDrawsFrameOneThenEveryStepAndEndsOnThePanesFrame)
{
    struct Case {
        std::int16_t steps;
        std::vector<double> elevations; // every picture, in order
    };
    // With 4 steps the way from frame 1 to frame 2 has 5 equal parts of 0.2: one picture of frame
    // 1, four in between, one of frame 2, and a last one of the pane's frame, seven in all. Steps
    // of 0 or below give no pictures in between.
    const Case cases[] = {
        {4, {0.0, 0.2, 0.4, 0.6, 0.8, 1.0, 1.0}},
        {0, {0.0, 1.0, 1.0}},
        {-3, {0.0, 1.0, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        BeginKeyframes(doc);
        Record(1, 0.0);
        Record(2, 1.0, 1.0, 1000.0, 0.0, c.steps);
        doc.animationCurrent = 3; // behind the last frame: the preview ends on frame 2
        window.pictures.clear();
        PreviewAnimation(doc);
        ASSERT_EQ(window.pictures.size(), c.elevations.size());
        for (std::size_t i = 0; i < c.elevations.size(); ++i)
            EXPECT_NEAR(window.pictures[i].elevation, c.elevations[i], 1e-12) << i;
        EndKeyframes(doc);
    }
}

TEST_F(AnimationTest, PreviewKeepsTheEyeAtLeastAHundredAway)
{
    view.eyeDistance = 150.0;
    BeginKeyframes(doc);
    Record(1, 0.0, 1.0, 150.0);
    Record(2, 0.5, 1.0, 10.0, 0.0, 3);
    doc.animationCurrent = 1;
    window.pictures.clear();
    PreviewAnimation(doc);
    ASSERT_EQ(window.pictures.size(), 6u);
    // Three steps make four parts of (10 - 150) / 4 = -35. The unlimited distances would be 150,
    // 115, 80, 45 and 10, so the last three are held at 100. The sixth picture is the closing one
    // and is not compared.
    const double distances[] = {150.0, 115.0, 100.0, 100.0, 100.0};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(window.pictures[i].eyeDistance, distances[i]) << i;
    // Applying the frame itself goes below: 150 + (10 - 150), limited to 0.1.
    ApplyKeyframe(nullptr, 2, doc);
    EXPECT_DOUBLE_EQ(view.eyeDistance, 10.0);
    EndKeyframes(doc);
}

TEST_F(AnimationTest, PreviewWithoutKeyFramesDoesNothing)
{
    const double elevation = view.elevation;
    window.pictures.clear();
    PreviewAnimation(doc); // no block at all
    // An open block has a count of 1, so the current index 1 already lies past the last record in
    // use. Previewing must neither draw nor move the camera.
    BeginKeyframes(doc);
    doc.animationCurrent = 1;
    PreviewAnimation(doc); // a block without frames: record 1 is unused
    EXPECT_TRUE(window.pictures.empty());
    EXPECT_EQ(view.elevation, elevation);
    EXPECT_EQ(view.projection, 1);
    EndKeyframes(doc);
}

TEST_F(AnimationTest, ClosingTheDrawingEndsItsAnimationAsCancelDoes)
{
    const double elevation = view.elevation;
    // Starting the command takes the application's lock and opens the block, both of which closing
    // has to undo.
    BeginAnimationCommand(10317, doc);
    EXPECT_EQ(app.AnimationLock, 10317);
    EXPECT_EQ(doc.animationCount, 1);
    EXPECT_EQ(doc.animationCurrent, 1);
    Record(1, 1.25);
    // Moves the view away from its own camera, so the elevation check after closing proves a real
    // restore.
    ApplyKeyframe(nullptr, 1, doc);
    doc.OnCloseDocument();
    EXPECT_EQ(app.AnimationLock, 0);
    EXPECT_TRUE(doc.keyframes.empty());
    EXPECT_EQ(view.elevation, elevation);
    // A second pane creation while the lock is held keeps the document's words.
    app.AnimationLock = 10317;
    doc.animationCurrent = 4;
    BeginAnimationCommand(10317, doc);
    EXPECT_EQ(doc.animationCurrent, 4);
    // No block is opened either: with the lock already held, the call leaves the document's
    // animation state alone.
    EXPECT_TRUE(doc.keyframes.empty());
}

} // namespace
