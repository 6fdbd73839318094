// Slicing by a plane: what stays of boxes, tubes, spheres, lines, circles and loose faces.
#include "SolidFixture.h"

namespace {

PointRecord Q(double x, double y, double z)
{
    return {x, y, z, 1.0};
}

// Three points of the plane z = h whose kept side is below it.
std::vector<PointRecord> PlaneZ(double h)
{
    return {Q(0, 0, h), Q(10, 0, h), Q(10, 10, h)};
}

// The same plane with a fourth point above it: what lies above goes.
std::vector<PointRecord> BelowZ(double h)
{
    auto p = PlaneZ(h);
    p.push_back(Q(0, 0, h + 1));
    return p;
}

class SliceTest : public SolidTest {
protected:
    // Id 10305 slices the whole drawing, 10306 only the marked entities (flag 1). The fourth
    // point, if given, lies on the side that goes.
    int Slice(std::vector<PointRecord> pts, uint16_t id = 10305)
    {
        CTarvSolid worker(Doc());
        return worker.SliceCommand(id, pts.data(), int(pts.size()));
    }

    // A tube of n sides around the z axis: quads between the outer and inner rings.
    void AddTube(double r0, double r1, double z0, double z1, int n, int solid)
    {
        // Four quads for each side: outer wall, inner wall, top and bottom, each wound so that its
        // normal points out of the material. Twelve sides give 48 faces.
        Doc().UseSolidId(solid);
        auto at = [&](double r, int i, double z) {
            // The remainder takes corner n back to angle 0, so the last side ends on exactly the
            // points the first begins with.
            const double a = 2 * M_PI * (i % n) / n;
            return P3{r * std::cos(a), r * std::sin(a), z};
        };
        for (int i = 0; i < n; ++i) {
            AddFace({at(r1, i, z0), at(r1, i + 1, z0), at(r1, i + 1, z1), at(r1, i, z1)}, solid);
            AddFace({at(r0, i, z1), at(r0, i + 1, z1), at(r0, i + 1, z0), at(r0, i, z0)}, solid);
            AddFace({at(r0, i, z1), at(r1, i, z1), at(r1, i + 1, z1), at(r0, i + 1, z1)}, solid);
            AddFace({at(r0, i + 1, z0), at(r1, i + 1, z0), at(r1, i, z0), at(r0, i, z0)}, solid);
        }
    }

    // The area of a regular polygon with n corners at distance r, as n triangles of r * r * sin(2
    // pi / n) / 2. For r = 6 and n = 12 that is 12 * 9 = 108.
    double PolygonArea(double r, int n) { return 0.5 * n * r * r * std::sin(2 * M_PI / n); }

    // Faces of the solid lying in the plane z = h.
    int FacesAt(int solid, double h)
    {
        int n = 0;
        for (const auto& f : Faces(solid)) {
            bool all = true;
            for (const P3& p : f)
                all = all && std::fabs(p.z - h) < 1e-6;
            n += all ? 1 : 0;
        }
        return n;
    }

    double MinZ(int solid)
    {
        double m = 1e300;
        for (const auto& f : Faces(solid))
            for (const P3& p : f)
                m = std::min(m, p.z);
        return m;
    }

    double MaxZ(int solid)
    {
        double m = -1e300;
        for (const auto& f : Faces(solid))
            for (const P3& p : f)
                m = std::max(m, p.z);
        return m;
    }
};

} // namespace

TEST_F(SliceTest, BoxesAreCutAndClosedByOneCapOnTheKeptSide)
{
    struct Case {
        const char* name;
        std::vector<PointRecord> pts;
        // Half the box is 10 * 10 * 5 = 500; a plane in the top or bottom face takes nothing, so
        // 1000 stays.
        double volume, bottom, top;
    };
    // Three points alone take away what lies below the plane.
    const Case cases[] = {
        {"three points", PlaneZ(5), 500, 5, 10},
        {"fourth point above", {Q(0, 0, 5), Q(10, 0, 5), Q(10, 10, 5), Q(5, 5, 9)}, 500, 0, 5},
        {"fourth point below", {Q(0, 0, 5), Q(10, 0, 5), Q(10, 10, 5), Q(5, 5, 1)}, 500, 5, 10},
        {"in the top face's plane",
         {Q(0, 0, 10), Q(10, 0, 10), Q(10, 10, 10), Q(5, 5, 11)},
         1000,
         0,
         10},
        {"in the bottom face's plane", PlaneZ(0), 1000, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().SetEntityCount(0);
        Doc().SetPointCount(0);
        AddBox(0, 0, 0, 10, 10, 10, 1, 0x020000FF);
        Doc().SetEntityLayer(0, 1);
        ASSERT_EQ(Slice(c.pts), 1);
        EXPECT_NEAR(ClosedVolume(1), c.volume, 1e-6);
        EXPECT_NEAR(MaxZ(1), c.top, 1e-9);
        EXPECT_NEAR(MinZ(1), c.bottom, 1e-9);
        // A box cut across keeps one end face and four shortened sides and gains a cap: six. When
        // the plane lies in an end face, the count also shows that no second face was laid over
        // it.
        EXPECT_EQ(int(Faces(1).size()), 6);
        EXPECT_TRUE(NoTemporaries());
        for (int32_t e = 0; e < Doc().GetEntityCount(); ++e)
            EXPECT_EQ(Doc().GetEntityColor(e), 0x020000FFu);
    }
}

TEST_F(SliceTest, ABoxSlicedAboveItVanishesAndOneBelowItStays)
{
    AddBox(0, 0, 0, 10, 10, 10, 1);
    ASSERT_EQ(Slice({Q(0, 0, 20), Q(10, 0, 20), Q(10, 10, 20), Q(0, 0, 21)}), 1);
    EXPECT_NEAR(ClosedVolume(1), 1000, 1e-6);
    // The box touches this plane with its bottom and lies on the side that goes. A count of 0 asks
    // that no flat remnant of the bottom face stays.
    ASSERT_EQ(Slice({Q(0, 0, 0), Q(10, 0, 0), Q(10, 10, 0), Q(0, 0, 1)}), 1);
    EXPECT_EQ(CountSolid(1), 0);
}

TEST_F(SliceTest, ATubeSlicedAcrossGetsARingCap)
{
    for (uint16_t id : {10305, 10306}) {
        SCOPED_TRACE(id);
        Doc().SetEntityCount(0);
        Doc().SetPointCount(0);
        AddTube(3, 6, 0, 10, 12, 1);
        for (int32_t e = 0; e < Doc().GetEntityCount(); ++e)
            Doc().SetEntityFlags(e, 1);
        ASSERT_EQ(Slice(PlaneZ(4), id), 1);
        // The ring has 108 - 27 = 81 and the part from z = 4 to 10 is 6 high: 486.
        EXPECT_NEAR(ClosedVolume(1), (PolygonArea(6, 12) - PolygonArea(3, 12)) * 6, 1e-6);
        EXPECT_TRUE(NoTemporaries());
        // No cap lies over the hole.
        double capArea = 0;
        for (const auto& f : Faces(1)) {
            bool flat = true;
            for (const P3& p : f)
                flat = flat && std::fabs(p.z - 4) < 1e-6;
            double a = 0;
            // Shoelace area of the faces lying wholly in z = 4; others add 0 because flat stops
            // the loop. The absolute value makes the winding irrelevant, and the sum lets the cap
            // consist of several faces. A cap closing the hole too would bring it to 108 instead
            // of 81.
            for (size_t i = 0; flat && i < f.size(); ++i) {
                const P3 &p = f[i], &q = f[(i + 1) % f.size()];
                a += (p.x * q.y - q.x * p.y) / 2;
            }
            capArea += std::fabs(a);
        }
        EXPECT_NEAR(capArea, PolygonArea(6, 12) - PolygonArea(3, 12), 1e-6);
    }
}

TEST_F(SliceTest, TwoHalvesOfAMeshSphereSumToTheWholeAndSelectSliceLeavesTheRest)
{
    AddMeshSphere(0, 0, 0, 10, 36, 36, 1);
    const int32_t second = Doc().GetEntityCount();
    AddMeshSphere(100, 0, 0, 10, 36, 36, 2);
    const double whole = ClosedVolume(1);
    ASSERT_FALSE(std::isnan(whole));
    // The second sphere marked: its upper part stays; the first is not touched.
    for (int32_t e = second; e < Doc().GetEntityCount(); ++e)
        Doc().SetEntityFlags(e, 1);
    const std::vector<PointRecord> plane = {Q(0, 0, 1.3), Q(10, 0, 1.3), Q(10, 10, 1.3)};
    ASSERT_EQ(Slice({plane[0], plane[1], plane[2], Q(0, 0, -5)}, 10306), 1);
    EXPECT_NEAR(ClosedVolume(1), whole, 1e-9);
    const double upper = ClosedVolume(2);
    ASSERT_FALSE(std::isnan(upper));
    // Now the marks change over. The solid number tells the spheres apart here, as an index taken
    // before the slice need not fit any more; flag 2 leaves the marking bit clear.
    for (int32_t e = 0; e < Doc().GetEntityCount(); ++e)
        Doc().SetEntityFlags(e, Doc().GetEntitySolid(e) == 1 ? 1 : 2);
    ASSERT_EQ(Slice({plane[0], plane[1], plane[2], Q(0, 0, 5)}, 10306), 1);
    const double lower = ClosedVolume(1);
    // Both spheres have the same shape and are cut at the same height, one keeping its top and the
    // other its bottom, so the parts make up one whole sphere. The plane at 1.3 lies above the
    // centre, hence the smaller upper part.
    EXPECT_NEAR(lower + upper, whole, 1e-6);
    EXPECT_LT(upper, lower);
    EXPECT_TRUE(NoTemporaries());
}

TEST_F(SliceTest, LinesAndCirclesAreCutBackToThePlane)
{
    struct Case {
        const char* name;
        uint16_t type;
        std::vector<PointRecord> pts;
        // The polyline passes z = 5 going up and again coming down; only its stretch above goes,
        // which leaves two legs.
        int entities; // what stays
        uint16_t keptType;
        double maxZ;
    };
    const Case cases[] = {
        {"line across", 1, {Q(1, 1, 0), Q(1, 1, 10)}, 1, 1, 5},
        {"line beyond", 1, {Q(1, 1, 7), Q(1, 1, 9)}, 0, 0, 0},
        {"line below", 1, {Q(1, 1, 1), Q(1, 1, 4)}, 1, 1, 4},
        {"polyline out and back", 1, {Q(0, 0, 0), Q(0, 0, 8), Q(1, 0, 8), Q(1, 0, 0)}, 2, 1, 5},
        // A circle in the plane x = 0 around (0, 0, 5): its lower half as a polyline.
        {"circle across", 16, {Q(0, 0, 5), Q(0, 0, 9), Q(0, 0, 9), Q(0, 4, 5)}, 1, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().SetEntityCount(0);
        Doc().SetPointCount(0);
        ASSERT_EQ(Doc().AddEntityWithPoints(c.type, c.pts.data(), int(c.pts.size()), ""), 1);
        ASSERT_EQ(Slice(BelowZ(5)), 1);
        ASSERT_EQ(Doc().GetEntityCount(), c.entities);
        std::vector<PointRecord> pts;
        for (int32_t e = 0; e < c.entities; ++e) {
            EXPECT_EQ(Doc().GetEntityType(e), c.keptType);
            int n = 0;
            Doc().GetEntityPointList(e, pts, n);
            double top = -1e300;
            for (int i = 0; i < n; ++i)
                top = std::max(top, pts[size_t(i)].z);
            EXPECT_NEAR(top, c.maxZ, 1e-9);
            if (c.type == 16) {
                EXPECT_GT(n, 10); // the drawn points, not a definition
                for (int i = 0; i < n; ++i)
                    EXPECT_NEAR(std::hypot(pts[size_t(i)].y, pts[size_t(i)].z - 5), 4, 1e-6);
            }
        }
    }
}

TEST_F(SliceTest, LooseFacesAreCutButNotCapped)
{
    AddFace({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, 0);
    AddFace({{0, 5, 0}, {10, 5, 0}, {10, 5, 4}, {0, 5, 4}}, 0);
    ASSERT_EQ(Slice(BelowZ(5)), 1);
    // The first face is cut at z = 5 and the second, up to z = 4, stays whole. A cap would have
    // been a third entity.
    ASSERT_EQ(Doc().GetEntityCount(), 2);
    EXPECT_NEAR(MaxZ(0), 5, 1e-9);
    for (int32_t e = 0; e < 2; ++e)
        EXPECT_EQ(Doc().GetEntitySolid(e), 0);
}

TEST_F(SliceTest, TheLastSolidNumberIsSlicedToo)
{
    AddBox(0, 0, 0, 10, 10, 10, 10240);
    ASSERT_EQ(Slice(PlaneZ(5)), 1);
    EXPECT_NEAR(ClosedVolume(10240), 500, 1e-6);
}

TEST_F(SliceTest, ThreePointsOnALineSliceNothing)
{
    AddBox(0, 0, 0, 10, 10, 10, 1);
    // Points on one line, or only two points, span no plane: the command returns 0 and the box
    // keeps its volume.
    EXPECT_EQ(Slice({Q(0, 0, 5), Q(1, 0, 5), Q(2, 0, 5)}), 0);
    EXPECT_EQ(Slice({Q(0, 0, 5), Q(1, 0, 5)}), 0);
    EXPECT_NEAR(ClosedVolume(1), 1000, 1e-6);
}

TEST_F(SliceTest, AKeptRunOfMoreThan200PointsGoesInAsEntitiesSharingTheirEnds)
{
    // 250 points rising to z = 249: the kept run below z = 240.5 has 242 points.
    std::vector<PointRecord> pts;
    for (int i = 0; i < 250; ++i)
        pts.push_back(Q(i % 2, 0, i));
    ASSERT_EQ(Doc().AddEntityWithPoints(1, pts.data(), int(pts.size()), ""), 1);
    ASSERT_EQ(Slice(BelowZ(240.5)), 1);
    ASSERT_EQ(Doc().GetEntityCount(), 2);
    std::vector<PointRecord> a, b;
    int na = 0, nb = 0;
    Doc().GetEntityPointList(0, a, na);
    Doc().GetEntityPointList(1, b, nb);
    // Points 0 to 240 and the cut end make 242. The first entity takes 200, and the next begins
    // with a repeat of its last point: 242 - 199 = 43.
    EXPECT_EQ(na, 200);
    EXPECT_EQ(nb, 43);
    EXPECT_EQ(a[199].z, b[0].z);
    EXPECT_NEAR(b[size_t(nb - 1)].z, 240.5, 1e-9);
}

namespace {

// Twice the signed volume of the faces clipped to one side of the plane square to an axis,
// each face cut on its own; with the apex on the plane the cap adds nothing.
double ClippedVolume(const std::vector<std::vector<P3>>& faces, int axis, double h, double keep)
{
    auto at = [axis](const P3& p) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); };
    P3 apex{0, 0, 0};
    (axis == 0 ? apex.x : (axis == 1 ? apex.y : apex.z)) = h;
    // The faces need the same winding throughout, since nothing here orients them; ClosedVolume
    // does that for itself.
    double v = 0;
    for (const auto& f : faces) {
        std::vector<P3> out;
        for (size_t i = 0; i < f.size(); ++i) {
            const P3 &a = f[i], &b = f[(i + 1) % f.size()];
            // Heights over the plane, turned so that the kept side is positive: keep = 1 keeps
            // what lies above h, -1 what lies below.
            const double ha = (at(a) - h) * keep, hb = (at(b) - h) * keep;
            if (ha >= 0)
                out.push_back(a);
            // Strict signs on both ends: a corner exactly on the plane has gone in already and
            // must not come a second time as a crossing. With ha = 3 and hb = -1, t is 0.75.
            if ((ha > 0 && hb < 0) || (ha < 0 && hb > 0)) {
                const double t = ha / (ha - hb);
                out.push_back(
                    {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)});
            }
        }
        // A fan from the first point. Writing i + 1 < size keeps the unsigned size from wrapping
        // when the whole face was cut away.
        for (size_t i = 1; i + 1 < out.size(); ++i) {
            const P3 a{out[0].x - apex.x, out[0].y - apex.y, out[0].z - apex.z};
            const P3 b{out[i].x - apex.x, out[i].y - apex.y, out[i].z - apex.z};
            const P3 c{out[i + 1].x - apex.x, out[i + 1].y - apex.y, out[i + 1].z - apex.z};
            v += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
                 a.z * (b.x * c.y - b.y * c.x);
        }
    }
    return std::fabs(v) / 6.0;
}

} // namespace

// Spheres as the command builds them (axis y) and as latitude meshes (axis z), at the origin
// and off it, sliced square to each axis at several heights with either side kept: every
// result closed and holding what the sphere holds on that side.
TEST_F(SliceTest, SpheresSlicedSquareToEachAxisAreClosedWithTheClippedVolume)
{
    struct Place {
        bool command;
        int rings;
        double c[3];
    };
    const Place places[] = {{true, 24, {0, 0, 0}},         {true, 36, {0, 0, 0}},
                            {true, 24, {13.7, -4.2, 6.1}}, {true, 36, {-20, 31.5, 7}},
                            {false, 24, {0, 0, 0}},        {false, 36, {5.3, -2.2, 8}}};
    // Height 0 runs through the centre, where the even ring counts put corners of the latitude
    // mesh on the plane up to round-off; 9.2 leaves or takes only a small cap of the radius 10
    // sphere.
    const double heights[] = {-7.3, 0.0, 0.83, 9.2};
    for (const Place& pl : places)
        for (int axis = 0; axis < 3; ++axis)
            for (double dh : heights)
                for (double keep : {-1.0, 1.0}) {
                    const double h = pl.c[axis] + dh;
                    SCOPED_TRACE(std::string(pl.command ? "command " : "mesh ") +
                                 std::to_string(pl.rings) + " rings at " + std::to_string(pl.c[0]) +
                                 " " + std::to_string(pl.c[1]) + " " + std::to_string(pl.c[2]) +
                                 ", axis " + std::to_string(axis) + " at " + std::to_string(h) +
                                 " keep " + std::to_string(keep));
                    Doc().ResetDrawing();
                    if (pl.command)
                        AddCommandSphere(pl.c[0], pl.c[1], pl.c[2], 10, pl.rings, 1);
                    else
                        AddMeshSphere(pl.c[0], pl.c[1], pl.c[2], 10, pl.rings, pl.rings, 1);
                    // Taken before the slice, which changes the faces this is worked out from.
                    const double want = ClippedVolume(Faces(1), axis, h, keep);
                    // Three points of the plane and one on the side that goes.
                    std::vector<PointRecord> pts;
                    const double u[4][3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, -keep}};
                    for (const auto& q : u) {
                        double w[3];
                        // The axes go round in a cycle: axis 1 puts h into y, the first value into
                        // z and the second into x. The fourth point sits one unit off the plane,
                        // on the side opposite to keep.
                        w[axis] = h + q[2];
                        w[(axis + 1) % 3] = q[0];
                        w[(axis + 2) % 3] = q[1];
                        pts.push_back(Q(w[0], w[1], w[2]));
                    }
                    ASSERT_EQ(Slice(pts), 1);
                    int bad = -1;
                    // The cut can make corners lying close together, so the weld is 1e-6 instead
                    // of resultWeld, which would merge corners up to 0.05 apart.
                    const double got = ClosedVolume(1, &bad, nullptr, 1e-6);
                    EXPECT_EQ(bad, 0);
                    EXPECT_NEAR(got, want, want * 1e-6);
                    EXPECT_TRUE(NoTemporaries());
                }
}
