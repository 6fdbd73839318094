// Tests of the view camera: projection, unprojection, round trips, placement, previous view.
#include "doc/AppSeams.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "geometry/Kernel.h"
#include "geometry/PlaneRotation.h"
#include "support/RecordingToolWindows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// Drives the view camera headlessly and compares it with pixel and world positions worked out by
// hand. MakeView writes the camera fields and builds the matrices; the tests then project,
// unproject, clip or move the camera and read the results back from the view's fields. The fixture
// ties document, view and window together, so side effects can be checked too: the modified flag,
// the working plane's angles, and the counters for regenerations and tool window updates. With
// scale 1 and the centre at (400, 300), a world unit on the target plane is one pixel.
constexpr double kDeg = kPi / 180.0;

class CameraTest : public testing::Test {
protected:
    // The view needs its document and window before a camera can be set, so the two are attached
    // ahead of each test body.
    void SetUp() override { view.Attach(&doc, &window); }
    // The application object is global and outlives the fixture, so the flag raised by
    // PreviousViewExchanges would otherwise leak into later tests.
    void TearDown() override { GetTarvApp().StartedAsOleServer = 0; }

    // Angles are in radians. SetDefaultCamera comes first because the assignments after it
    // override its values; what stays from it is the eye distance of 8000 that the tests count on.
    void MakeView(int projection, double elevation, double azimuth, double roll, double scale,
                  PointRecord target = {0, 0, 0, 1})
    {
        view.SetDefaultCamera(8.0);
        view.windowCenterX = 400;
        view.windowCenterY = 300;
        view.projection = int16_t(projection);
        view.elevation = elevation;
        view.azimuth = azimuth;
        view.roll = roll;
        view.scale = scale;
        view.target = target;
        // Must come last: writing the fields does not touch the matrices, which keep the old
        // camera until they are built again.
        view.BuildViewMatrix();
    }

    // The view's document holds the working plane and the modified flag; its window counts
    // the regenerations, the tool windows the read-outs.
    RecordingToolWindows tools;
    CTarvDoc doc;
    // Bound to the record inside doc, so doc has to be declared before it; a change through plane
    // is seen by the view at once.
    WorkplaneRecord& plane = doc.GetWorkplane();
    CTarvView view;
    // Takes the view by reference and therefore has to be declared after it.
    HeadlessViewWindow window{view};
};

// Whatever the angles, roll, scale or projection, the target must land on the window centre at
// view depth 0, and ViewToWorld must bring it back. The elevations go to within 0.1 degree of
// straight up and down.
TEST_F(CameraTest, TargetProjectsOntoWindowCentre)
{
    for (int projection : {0, 1}) {
        for (double el : {30 * kDeg, -89.9 * kDeg, 89.9 * kDeg, 0.0}) {
            MakeView(projection, el, -20 * kDeg, 0.3, 1.7, {12, -5, 40, 1});
            // Projects a copy, because ProjectPoint writes w into the point it is given.
            PointRecord t = view.target;
            double q[3];
            view.ProjectPoint(t, q);
            EXPECT_NEAR(q[0], 400, 1e-6);
            EXPECT_NEAR(q[1], 300, 1e-6);
            double v[3];
            view.WorldToView(view.target, v);
            EXPECT_NEAR(v[2], 0.0, 1e-6);
            PointRecord back{};
            view.ViewToWorld(v, back);
            EXPECT_NEAR(back.x, 12, 1e-6);
            EXPECT_NEAR(back.y, -5, 1e-6);
            EXPECT_NEAR(back.z, 40, 1e-6);
        }
    }
}

TEST_F(CameraTest, PixelScalesOfBothProjections)
{
    MakeView(1, 0, 0, 0, 1);
    double q[3];
    PointRecord side{1, 0, 0, 1}, upPoint{0, 1, 0, 1};
    view.ProjectPoint(side, q);
    EXPECT_NEAR(q[0], 401, 1e-9);
    EXPECT_NEAR(q[1], 300, 1e-9);
    // Client y grows downwards, so one unit up in the world moves the pixel from 300 to 299.
    view.ProjectPoint(upPoint, q);
    EXPECT_NEAR(q[0], 400, 1e-9);
    EXPECT_NEAR(q[1], 299, 1e-9);

    // Perspective at eye distance 8000: the target plane at the parallel scale, also after
    // doubling the distance (the scale doubles with it).
    MakeView(0, 0, 0, 0, 1);
    PointRecord ten{10, 0, 0, 1};
    view.ProjectPoint(ten, q);
    EXPECT_NEAR(q[0], 410, 1e-6);
    // Doubles the distance from 8000 to 16000, so the scale goes from 1 to 2 and the point 10
    // units off still lands at 410.
    view.SetViewDistance(16000);
    EXPECT_DOUBLE_EQ(view.scale, 2.0);
    EXPECT_DOUBLE_EQ(view.eyeOffset.z, -16000);
    view.BuildViewMatrix();
    view.ProjectPoint(ten, q);
    EXPECT_NEAR(q[0], 410, 1e-6);

    // A quarter roll turns the picture about the centre.
    MakeView(1, 0, 0, kPi / 2, 1);
    view.ProjectPoint(ten, q);
    EXPECT_NEAR(q[0], 400, 1e-9);
    // Only the distance from the centre is checked, so a turn in either sense passes: y may be 290
    // or 310.
    EXPECT_NEAR(std::fabs(q[1] - 300), 10, 1e-9);
}

TEST_F(CameraTest, ProjectorsWriteWAndClientTruncates)
{
    MakeView(1, 0, 0, 0, 1);
    // Starts with w 0 to show that the projector sets it to 1. The exact position is 399.5,
    // 299.75; cutting the fractions gives 399, 299, where rounding would give 300 for y.
    PointRecord p{-0.5, 0.25, 0, 0.0};
    DCPoint c;
    view.WorldToClient(p, c);
    EXPECT_EQ(p.w, 1.0);
    EXPECT_EQ(c.x, 399);
    EXPECT_EQ(c.y, 299);
    PointRecord far{1e9, 0, 0, 0};
    view.WorldToClient(far, c);
    EXPECT_EQ(c.x, 32767); // held at the 16-bit range
    PointRecord q{0, 0, 0, 0};
    double out[3];
    view.ProjectPoint(q, out);
    EXPECT_EQ(q.w, 1.0);
}

struct RoundTripCamera {
    int projection;
    double elevation, azimuth, roll, scale;
    bool workplane;
};

// Sends a pixel to the world point where its line of sight meets the cursor plane, checks that the
// point lies on that plane, then projects it back to the pixel.
TEST_F(CameraTest, ClientWorldClientRoundTrips)
{
    const RoundTripCamera cameras[] = {
        {0, 30 * kDeg, -20 * kDeg, 0, 1, false},    {1, 30 * kDeg, -20 * kDeg, 0, 1, false},
        {0, 30 * kDeg, 45 * kDeg, 0.6, 2.5, false}, {1, -40 * kDeg, 120 * kDeg, -1.2, 0.3, false},
        {0, 89.9 * kDeg, 10 * kDeg, 0, 1, false},   {1, 89.99 * kDeg, 10 * kDeg, 0.2, 1, false},
        {0, -89.9 * kDeg, -70 * kDeg, 0, 1, false}, {1, -89.99 * kDeg, 0, 0, 4, false},
        {1, 5 * kDeg, 80 * kDeg, 0, 1, false},      {0, 35 * kDeg, -30 * kDeg, 0, 1, true},
        {1, 60 * kDeg, 200 * kDeg, 0.4, 1, true},
    };
    // Cosine and sine are stored separately, so both must come from the same angle to form a
    // rotation. The record stays filled for all cameras; SetWorkplaneOn decides whether it counts.
    plane.cosX = std::cos(0.3), plane.sinX = std::sin(0.3);
    plane.cosY = std::cos(-0.5), plane.sinY = std::sin(-0.5);
    plane.cosZ = std::cos(1.0), plane.sinZ = std::sin(1.0);
    plane.offsetX = 50, plane.offsetY = -20, plane.offsetZ = 10;
    const DCPoint pixels[] = {{400, 300}, {380, 320}, {450, 280}, {410, 290}};
    for (const RoundTripCamera& cam : cameras) {
        doc.SetWorkplaneOn(cam.workplane);
        MakeView(cam.projection, cam.elevation, cam.azimuth, cam.roll, cam.scale);
        // The height the world point must have: along the working plane's own z when that plane is
        // on, otherwise along the world axis numbered by dominantAxis (0 x, 1 y, 2 z).
        view.cursorPlane = 15.0;
        for (const DCPoint& pixel : pixels) {
            PointRecord world{0, 0, 0, 1};
            view.ClientToWorld(pixel, world);
            if (cam.workplane) {
                PointRecord local = world;
                WorldToWorkplane(local, plane);
                EXPECT_NEAR(local.z, 15.0, 1e-6);
            } else {
                const double coordinate[3] = {world.x, world.y, world.z};
                EXPECT_NEAR(coordinate[view.dominantAxis], 15.0, 1e-6);
            }
            DCPoint back;
            view.WorldToClient(world, back);
            // One pixel of slack is needed because WorldToClient truncates: a rounding error that
            // turns 380 into 379.9999999 yields 379.
            EXPECT_LE(std::abs(back.x - pixel.x), 1)
                << "camera el " << cam.elevation << " az " << cam.azimuth << " proj "
                << cam.projection << " plane " << cam.workplane;
            EXPECT_LE(std::abs(back.y - pixel.y), 1);
        }
    }
}

// With no single crossing to return, ClientToWorld must give the point that UnprojectPoint finds
// for the same pixel at depth 0.
TEST_F(CameraTest, LineOfSightParallelToCursorPlaneGivesFrontPoint)
{
    // The working plane's z axis is the world's x axis; looking along world z every line of
    // sight keeps its x, so it runs parallel to the cursor plane.
    doc.SetWorkplaneOn(true);
    plane.cosY = 0.0;
    plane.sinY = 1.0;
    MakeView(1, 0, 0, 0, 1);
    PointRecord out{};
    view.ClientToWorld({410, 290}, out);
    const double v[3] = {410, 290, 0.0};
    PointRecord expected{};
    view.UnprojectPoint(v, expected);
    EXPECT_NEAR(out.x, expected.x, 1e-6);
    EXPECT_NEAR(out.y, expected.y, 1e-6);
    EXPECT_NEAR(out.z, expected.z, 1e-6);
    EXPECT_EQ(out.w, 1.0);
}

// ClipSegment keeps the part with z <= 0 and moves a cut end point in place. It returns 1 when
// something is left, 0 when both ends lie beyond the plane; a segment lying in the plane is kept
// unchanged.
TEST_F(CameraTest, ClipSegmentAtFrontPlane)
{
    MakeView(0, 0, 0, 0, 1);
    Vector4 a{0, 0, -0.5, 1}, b{0, 0, 0.5, 1};
    EXPECT_EQ(view.ClipSegment(a, b), 1);
    EXPECT_EQ(b.z, 0.0);
    EXPECT_EQ(a.z, -0.5);
    Vector4 c{1, 2, 0.5, 1}, d{3, 4, 0.5, 1};
    EXPECT_EQ(view.ClipSegment(c, d), 0);
    Vector4 e{1, 2, 0, 1}, f{3, 4, 0, 1};
    EXPECT_EQ(view.ClipSegment(e, f), 1);
    EXPECT_EQ(e.x, 1.0);
    EXPECT_EQ(f.x, 3.0);
    // The plane is crossed halfway, from z 1 to z -1, so x = 2, y = 4 and w = (2 + 4) / 2 = 3.
    Vector4 g{0, 0, 1, 2}, h{4, 8, -1, 4}; // outside start, perspective w interpolated
    EXPECT_EQ(view.ClipSegment(g, h), 1);
    EXPECT_EQ(g.x, 2.0);
    EXPECT_EQ(g.y, 4.0);
    EXPECT_EQ(g.w, 3.0);

    // A segment through the eye is cut before the division and stays finite.
    PointRecord behind{0, 0, -9000, 1}, ahead{10, 0, 100, 1};
    double pa[2], pb[2];
    EXPECT_EQ(view.ProjectClipSegment(behind, ahead, pa, pb), 1);
    EXPECT_TRUE(std::isfinite(pa[0]) && std::isfinite(pa[1]));
    // The eye is at z -8000, so both points are behind it and nothing remains to draw.
    PointRecord both1{0, 0, -9000, 1}, both2{1, 0, -8500, 1};
    EXPECT_EQ(view.ProjectClipSegment(both1, both2, pa, pb), 0);
}

// The step fields hold a signed axis number counted from 1: 1 is +x, -2 is -y, 3 is z.
// dominantAxis counts from 0, so 2 there means z. Seen from 80 degrees above, y becomes dominant
// and the vertical screen step runs along z.
TEST_F(CameraTest, DominantAxisAndScreenSteps)
{
    MakeView(1, 0, 0, 0, 1); // looking along +z, side +x, up +y
    EXPECT_EQ(view.dominantAxis, 2);
    EXPECT_EQ(view.stepRight, 1);
    EXPECT_EQ(view.stepLeft, -1);
    EXPECT_EQ(view.stepDown, -2);
    EXPECT_EQ(view.stepUp, 2);
    MakeView(1, 80 * kDeg, 0, 0, 1); // from above
    EXPECT_EQ(view.dominantAxis, 1);
    EXPECT_EQ(view.stepRight, 1);
    EXPECT_EQ(std::abs(view.stepDown), 3);
    EXPECT_GT(view.depthScale, 0.0);
}

TEST_F(CameraTest, BoxProjections)
{
    MakeView(1, 0, 0, 0, 1);
    double r[4];
    // The result is left, top, right, bottom. As y is flipped, the box's upper side y = 5 gives
    // the top 295.
    view.ProjectBoxToViewRect({-10, -5, -1, 1}, {20, 5, 1, 1}, r);
    EXPECT_NEAR(r[0], 390, 1e-9);
    EXPECT_NEAR(r[1], 295, 1e-9);
    EXPECT_NEAR(r[2], 420, 1e-9);
    EXPECT_NEAR(r[3], 305, 1e-9);
    DCRect rc;
    // The corners are passed the other way round and must give the same ordered rectangle.
    view.ProjectBoxToClientRect({20, 5, 1, 1}, {-10, -5, -1, 1}, rc);
    EXPECT_EQ(rc, (DCRect{390, 295, 420, 305}));
}

// SetCameraEye derives the angles from the eye's position relative to the target, clears the roll
// and stores the eye in the camera frame as (0, 0, -distance). Straight above or below the target
// the azimuth has no direction to follow and becomes 0.
TEST_F(CameraTest, SetCameraEyeAngles)
{
    struct {
        PointRecord eye;
        double elevation, azimuth;
    } cases[] = {
        {{0, 0, -1000, 0}, 0, 0},
        {{1000, 0, 0, 0}, 0, -kPi / 2},
        {{0, 1000, 0, 0}, kPi / 2, 0},
        {{0, -1000, 0, 0}, -kPi / 2, 0},
    };
    // A non-const reference is required, since SetCameraEye writes w = 1 into the eye.
    for (auto& c : cases) {
        MakeView(0, 0.1, 0.2, 0.3, 1);
        view.target = {0, 0, 0, 1};
        const int combos = tools.combos;
        view.SetCameraEye(c.eye);
        EXPECT_EQ(c.eye.w, 1.0);
        EXPECT_NEAR(view.elevation, c.elevation, 1e-12);
        EXPECT_NEAR(view.azimuth, c.azimuth, 1e-12);
        EXPECT_EQ(view.roll, 0.0);
        EXPECT_NEAR(view.eyeOffset.x, 0, 1e-9);
        EXPECT_NEAR(view.eyeOffset.y, 0, 1e-9);
        EXPECT_NEAR(view.eyeOffset.z, -1000, 1e-9);
        EXPECT_NEAR(view.eyeDistance, 1000, 1e-9);
        EXPECT_EQ(tools.combos, combos + 1);
    }
}

// The camera frame has its origin at the target, so the target maps to (0, 0, 0, 1), and eyeOffset
// is a point in that frame.
TEST_F(CameraTest, CameraFrameConversions)
{
    MakeView(0, 25 * kDeg, -60 * kDeg, 0, 1, {3, 4, 5, 1});
    Vector4 t{3, 4, 5, 0}, c;
    view.WorldToCamera(t, c);
    EXPECT_EQ(t.w, 1.0);
    EXPECT_NEAR(c.x, 0, 1e-12);
    EXPECT_NEAR(c.y, 0, 1e-12);
    EXPECT_NEAR(c.z, 0, 1e-12);
    EXPECT_NEAR(c.w, 1, 1e-12);
    Vector4 e = view.eyeOffset, world, back;
    view.CameraToWorld(e, world);
    view.WorldToCamera(world, back);
    EXPECT_NEAR(back.z, view.eyeOffset.z, 1e-9);
    // The eye lies against the view direction from the target.
    EXPECT_NEAR(world.x - 3, -view.direction.x * 8000, 1e-6);
    EXPECT_NEAR(world.y - 4, -view.direction.y * 8000, 1e-6);
}

// Codes 3 and 4 turn the azimuth by opposite steps. The target moves with the turn, so undoing it
// must restore both the angle and the target.
TEST_F(CameraTest, TurnCameraStepsAndUndoes)
{
    MakeView(0, 30 * kDeg, -20 * kDeg, 0, 1, {10, 20, 30, 1});
    const double az = view.azimuth;
    const PointRecord t = view.target;
    view.TurnCamera(3);
    EXPECT_NEAR(view.azimuth, az + 0.08726646259971667, 1e-15);
    EXPECT_GT(std::fabs(view.target.x - t.x), 1.0);
    view.TurnCamera(4);
    EXPECT_NEAR(view.azimuth, az, 1e-12);
    EXPECT_NEAR(view.target.x, t.x, 1e-6);
    EXPECT_NEAR(view.target.y, t.y, 1e-6);
    EXPECT_NEAR(view.target.z, t.z, 1e-6);
    const double el = view.elevation;
    const int readouts = tools.readouts;
    // This code leaves elevation and target as they were but still refreshes the read-outs.
    view.TurnCamera(5);
    EXPECT_EQ(view.elevation, el);
    EXPECT_NEAR(view.target.x, t.x, 1e-6);
    EXPECT_EQ(tools.readouts, readouts + 1); // the axes were recomputed
}

// In perspective the scale follows the distance, 1.5 * 16000 / 8000 = 3, which keeps the target
// plane's size; a parallel view only moves its eye.
TEST_F(CameraTest, ViewDistanceScalesOnlyPerspective)
{
    MakeView(1, 0, 0, 0, 1.5);
    view.SetViewDistance(2 * view.eyeDistance);
    EXPECT_EQ(view.scale, 1.5);
    EXPECT_EQ(view.eyeOffset.z, -16000);
    MakeView(0, 0, 0, 0, 1.5);
    view.SetViewDistance(2 * view.eyeDistance);
    EXPECT_EQ(view.scale, 3.0);
}

TEST_F(CameraTest, PreviousViewExchanges)
{
    MakeView(0, 30 * kDeg, -20 * kDeg, 0, 1);
    view.SavePreviousView();
    EXPECT_FALSE(doc.IsModified());
    view.scale = 4;
    view.projection = 1;
    view.target = {5, 6, 7, 1};
    view.azimuth = 1.0;
    // Only the offset is changed, not eyeDistance; the 500 expected after ZoomPrevious shows that
    // the exchange derives the distance from the offset.
    view.eyeOffset = {0, 0, -500, 1};
    const Matrix4 before = view.forward;
    view.SwapPreviousView();
    EXPECT_EQ(view.scale, 1.0);
    EXPECT_EQ(view.projection, 0);
    EXPECT_EQ(view.target.x, 0.0);
    EXPECT_EQ(view.eyeDistance, 8000);
    EXPECT_EQ(view.forward.m[0], before.m[0]); // matrices stay until the next build
    const int regenerations = window.updates;
    view.ZoomPrevious();
    EXPECT_EQ(view.scale, 4.0);
    EXPECT_EQ(view.eyeDistance, 500);
    EXPECT_EQ(window.updates, regenerations + 1);
    // Two exchanges cancel out: scale 4 goes to 1 and back to 4.
    view.ZoomPrevious();
    view.ZoomPrevious();
    EXPECT_EQ(view.scale, 4.0);
    EXPECT_EQ(view.target.z, 7.0);
    // Saving a view marks the document modified only with this flag set; the same call above left
    // it unmodified.
    GetTarvApp().StartedAsOleServer = 1;
    view.SavePreviousView();
    EXPECT_TRUE(doc.IsModified());
}

// The rectangle is handed back shifted by the movement of the window centre since it was set: 10
// right and 5 down turn (10, 20) into (20, 25).
TEST_F(CameraTest, DrawingRectangleFollowsPan)
{
    MakeView(1, 0, 0, 0, 1);
    view.windowCenterX = 400.7;
    view.SetClipRect({10, 20, 300, 200});
    DCRect r;
    EXPECT_EQ(*view.GetClipRect(&r), (DCRect{10, 20, 300, 200}));
    view.windowCenterX += 10;
    view.windowCenterY += 5;
    EXPECT_EQ(*view.GetClipRect(&r), (DCRect{20, 25, 310, 205}));
    double d[4];
    CTarvView::RectToDoubleRect(r, d);
    EXPECT_EQ(d[2], 310.0);
}

// Data flows both ways: the view takes its roll from the plane, and the plane receives the new
// elevation and azimuth. The second point lies 1000 above the target, hence the elevation of a
// quarter turn.
TEST_F(CameraTest, WorkplaneCameraRecordsAngles)
{
    plane.roll = 0.25;
    MakeView(0, 0, 0, 0, 1);
    const int regenerations = window.updates;
    view.SetWorkplaneCamera({1, 2, 3, 1}, {1, 1002, 3, 1});
    EXPECT_EQ(view.target.y, 2.0);
    EXPECT_NEAR(view.elevation, kPi / 2, 1e-12);
    EXPECT_EQ(view.roll, 0.25);
    EXPECT_EQ(plane.elevation, view.elevation);
    EXPECT_EQ(plane.azimuth, view.azimuth);
    EXPECT_EQ(window.updates, regenerations + 1);
}

} // namespace
