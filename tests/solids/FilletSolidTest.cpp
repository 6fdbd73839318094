// Rounding a solid's corner and edge: closed results, refusals that change nothing, Undo.
#include <set>

#include "SolidFixture.h"
#include "commands/CommandDialogs.h"
#include "commands/EngineFixture.h"
#include "doc/CTarvApp.h"
#include "solids/CTarvFillet.h"

namespace {

// A 200 cube of six 2 x 2 meshes, each cell's normal outward, so the corner cell at
// (200, 200, 200) sits inside each mesh.
void AddMeshBox(CTarvDoc& doc)
{
    struct Side {
        P3 origin, u, v;
    };
    const Side sides[] = {
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}},   {{0, 0, 200}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, 200, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{200, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    doc.SetEntityCount(0);
    doc.SetPointCount(0);
    doc.UseSolidId(1);
    for (const Side& s : sides) {
        ASSERT_EQ(doc.AddEntityWithPoints(32, nullptr, 3, ""), 1);
        doc.SetEntitySolid(doc.GetEntityCount() - 1, 1);
        for (int r = 0; r < 3; ++r) {
            std::vector<PointRecord> row;
            for (int k = 0; k < 3; ++k)
                row.push_back({s.origin.x + 100 * (k * s.u.x + r * s.v.x),
                               s.origin.y + 100 * (k * s.u.y + r * s.v.y),
                               s.origin.z + 100 * (k * s.u.z + r * s.v.z), 1.0});
            ASSERT_EQ(doc.AddEntityWithPoints(33, row.data(), 3, ""), 1);
            doc.SetEntitySolid(doc.GetEntityCount() - 1, 1);
        }
    }
}

// A 10 cube whose sides (bottom, top, front, right, back, left) are meshes where the bit of
// meshes is set, else faces. The top and the right side have two cells across their shared
// edge at x = 10, z = 10, the front and the back 2 x 2, the bottom and the left one. Bit 0x40
// makes the top and the right side one mesh folded over that edge.
void AddMixedBox(CTarvDoc& doc, unsigned meshes)
{
    struct Side {
        P3 origin, u, v;
        int nu, nv;
    };
    const Side sides[6] = {
        {{0, 0, 0}, {0, 10, 0}, {10, 0, 0}, 1, 1},  {{0, 0, 10}, {10, 0, 0}, {0, 10, 0}, 2, 1},
        {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}, 2, 2},  {{10, 0, 0}, {0, 0, 10}, {0, 10, 0}, 2, 1},
        {{0, 10, 0}, {10, 0, 0}, {0, 0, 10}, 2, 2}, {{0, 0, 0}, {0, 10, 0}, {0, 0, 10}, 1, 1},
    };
    doc.UseSolidId(1);
    auto at = [](const Side& s, double fu, double fv) {
        return PointRecord{s.origin.x + fu * s.u.x + fv * s.v.x,
                           s.origin.y + fu * s.u.y + fv * s.v.y,
                           s.origin.z + fu * s.u.z + fv * s.v.z, 1.0};
    };
    if (meshes & 0x40) {
        meshes &= ~0x0Au;
        ASSERT_EQ(doc.AddEntityWithPoints(32, nullptr, 2, ""), 1);
        doc.SetEntitySolid(doc.GetEntityCount() - 1, 1);
        for (double y : {0.0, 10.0}) {
            const PointRecord row[5] = {
                {0, y, 10, 1}, {5, y, 10, 1}, {10, y, 10, 1}, {10, y, 5, 1}, {10, y, 0, 1}};
            ASSERT_EQ(doc.AddEntityWithPoints(33, row, 5, ""), 1);
            doc.SetEntitySolid(doc.GetEntityCount() - 1, 1);
        }
    }
    for (int i = 0; i < 6; ++i) {
        const Side& s = sides[i];
        if ((meshes & 0x40) && (i == 1 || i == 3))
            continue;
        if (!(meshes & (1u << i))) {
            const PointRecord f[5] = {at(s, 0, 0), at(s, 1, 0), at(s, 1, 1), at(s, 0, 1),
                                      at(s, 0, 0)};
            ASSERT_EQ(doc.AddEntityWithPoints(31, f, 5, ""), 1);
            doc.SetEntitySolid(doc.GetEntityCount() - 1, 1);
            continue;
        }
        ASSERT_EQ(doc.AddEntityWithPoints(32, nullptr, s.nv + 1, ""), 1);
        doc.SetEntitySolid(doc.GetEntityCount() - 1, 1);
        for (int r = 0; r <= s.nv; ++r) {
            std::vector<PointRecord> row;
            for (int k = 0; k <= s.nu; ++k)
                row.push_back(at(s, double(k) / s.nu, double(r) / s.nv));
            ASSERT_EQ(doc.AddEntityWithPoints(33, row.data(), int(row.size()), ""), 1);
            doc.SetEntitySolid(doc.GetEntityCount() - 1, 1);
        }
    }
}

// Faces and mesh cells of the drawing.
std::pair<int, int> FacesAndCells(CTarvDoc& doc)
{
    int faces = 0, cells = 0;
    for (int32_t e = 0; e < doc.GetEntityCount(); ++e) {
        faces += doc.GetEntityType(e) == 31;
        if (doc.GetEntityType(e) == 33 && e + 1 < doc.GetEntityCount() &&
            doc.GetEntityType(e + 1) == 33)
            cells += doc.GetEntityPointCount(e) - 1;
    }
    return {faces, cells};
}

class FilletSolidTest : public SolidTest {
protected:
    void SetUp() override
    {
        CTarvApp& app = GetTarvApp();
        saved = {app.FilletCornerRadius, app.FilletEdgeRadius[0], app.FilletEdgeRadius[1]};
        app.PickInViewPlane = 1;
    }
    void TearDown() override
    {
        CTarvApp& app = GetTarvApp();
        app.FilletCornerRadius = saved[0];
        app.FilletEdgeRadius[0] = saved[1];
        app.FilletEdgeRadius[1] = saved[2];
    }
    int Corner(PointRecord p)
    {
        CTarvFillet fillet(Doc());
        return fillet.FilletCorner(&p, 1);
    }
    int Edge(PointRecord p)
    {
        CTarvFillet fillet(Doc());
        return fillet.FilletEdge(&p, 1);
    }
    // Faces and meshes of solid 1 after a rounding, none left disabled.
    void ExpectRounded(int faces, int meshes)
    {
        int f = 0, m = 0;
        for (int32_t e = 0; e < Doc().GetEntityCount(); ++e) {
            f += Doc().GetEntityType(e) == 31;
            m += Doc().GetEntityType(e) == 32;
            EXPECT_LT(Doc().GetEntityType(e), 128);
            EXPECT_EQ(Doc().GetEntitySolid(e), 1);
        }
        EXPECT_EQ(f, faces);
        EXPECT_EQ(m, meshes);
    }
    std::vector<double> saved;
};

PointRecord Pt(double x, double y, double z)
{
    return {x, y, z, 1.0};
}

} // namespace

TEST_F(FilletSolidTest, ABoxCornerGetsThreeFilletsAndAThreeSidedPatch)
{
    // Large enough that the patch's points near its tip stay apart for the closure check.
    AddBox(0, 0, 0, 200, 200, 200, 1);
    CTarvApp& app = GetTarvApp();
    app.FilletCornerRadius = 50;
    app.PatchNPlane[0] = 13, app.PatchNPlane[1] = 7;
    ASSERT_EQ(Corner(Pt(200, 200, 200)), 1);
    EXPECT_EQ(app.PatchNPlane[0], 13);
    EXPECT_EQ(app.PatchNPlane[1], 7);
    EXPECT_EQ(app.PickInViewPlane, 1);
    ExpectRounded(6, 1);
    // What goes lies inside the cube of the radius at the corner.
    int bad = 0;
    const double v = ClosedVolume(1, &bad);
    EXPECT_EQ(bad, 0);
    EXPECT_LT(v, 8e6);
    EXPECT_GT(v, 8e6 - 50.0 * 50.0 * 50.0);
    app.PatchNPlane[1] = 13;
}

TEST_F(FilletSolidTest, APyramidApexGetsFourFilletsAndAFourSidedPatch)
{
    // Four triangles meet at the apex at 70.5 degrees each, so each fillet turns 109.5.
    const P3 apex{10, 10, 10};
    const P3 base[4] = {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}};
    Doc().UseSolidId(1);
    AddFace({base[3], base[2], base[1], base[0]}, 1);
    for (int i = 0; i < 4; ++i)
        AddFace({base[i], base[(i + 1) % 4], apex}, 1);
    const double pyramid = 20.0 * 20.0 * 10.0 / 3;
    ASSERT_NEAR(ClosedVolume(1), pyramid, 1e-6);
    CTarvApp& app = GetTarvApp();
    const double r = 2;
    app.FilletCornerRadius = r;
    ASSERT_EQ(Corner(Pt(10, 10, 10)), 1);
    ExpectRounded(5, 1);
    // The patch has a row on each of the four fillets, and none touches the apex.
    for (const auto& f : Faces(1))
        for (const P3& p : f)
            EXPECT_GT(std::hypot(p.x - apex.x, p.y - apex.y, p.z - apex.z), 0.1);
    // What goes lies near the apex: within the pyramid of twice the tangent distance there.
    const double tangent = r / std::tan(std::acos(1.0 / 3) / 2);
    const double scale = 2 * tangent / std::sqrt(3 * 10.0 * 10.0);
    int bad = 0;
    const double v = ClosedVolume(1, &bad);
    EXPECT_EQ(bad, 0);
    EXPECT_LT(v, pyramid);
    EXPECT_GT(v, pyramid * (1 - scale * scale * scale));
}

TEST_F(FilletSolidTest, AMeshBoxCornerIsRoundedFromItsCellsOrLeftAsItWas)
{
    CTarvApp& app = GetTarvApp();
    AddMeshBox(Doc());
    ASSERT_NEAR(ClosedVolume(1), 8e6, 1e-3);
    const auto before = DrawingPicture(Doc(), PictureKind::UndoneNumbered);
    app.FilletCornerRadius = 150; // beyond the cells' edges
    EXPECT_EQ(Corner(Pt(200, 200, 200)), 0);
    EXPECT_EQ(DrawingPicture(Doc(), PictureKind::UndoneNumbered), before);
    EXPECT_EQ(app.PickInViewPlane, 1);
    app.FilletCornerRadius = 50;
    ASSERT_EQ(Corner(Pt(200, 200, 200)), 1);
    int faces = 0;
    for (int32_t e = 0; e < Doc().GetEntityCount(); ++e) {
        faces += Doc().GetEntityType(e) == 31;
        EXPECT_LT(Doc().GetEntityType(e), 128);
        EXPECT_EQ(Doc().GetEntitySolid(e), 1);
    }
    EXPECT_EQ(faces, 3); // the three rounded corner cells
    int bad = 0;
    const double v = ClosedVolume(1, &bad);
    EXPECT_EQ(bad, 0);
    EXPECT_LT(v, 8e6);
    EXPECT_GT(v, 8e6 - 50.0 * 50.0 * 50.0);
}

TEST_F(FilletSolidTest, AnEdgeIsRoundedWithEqualOrDifferentRadii)
{
    struct Case {
        double r1, r2;
    };
    for (const Case c : {Case{2, 2}, Case{2, 1}}) {
        SCOPED_TRACE(c.r2);
        Doc().SetEntityCount(0);
        Doc().SetPointCount(0);
        AddBox(0, 0, 0, 10, 10, 10, 1);
        GetTarvApp().FilletEdgeRadius[0] = c.r1;
        GetTarvApp().FilletEdgeRadius[1] = c.r2;
        ASSERT_EQ(Edge(Pt(10, 3, 10)), 1);
        EXPECT_EQ(GetTarvApp().PickInViewPlane, 1);
        // What goes is the corner strip of (1 - pi/4) r^2 along the edge, a cone's when it
        // tapers: the first radius at the end nearer to the point (y = 0).
        const double k = 1 - M_PI / 4;
        const double strip = k * 10 * (c.r1 * c.r1 + c.r1 * c.r2 + c.r2 * c.r2) / 3;
        EXPECT_NEAR(ClosedVolume(1), 1000 - strip, 0.5);
        bool firstEnd = false;
        std::vector<PointRecord> pts;
        for (int32_t e = 0; e < Doc().GetEntityCount(); ++e) {
            int n = 0;
            Doc().GetEntityPointList(e, pts, n);
            for (int i = 0; i < n; ++i)
                firstEnd |= std::fabs(pts[size_t(i)].y) < 1e-9 &&
                            std::fabs(pts[size_t(i)].x - (10 - c.r1)) < 1e-9 &&
                            std::fabs(pts[size_t(i)].z - 10) < 1e-9;
        }
        EXPECT_TRUE(firstEnd);
    }
}

TEST_F(FilletSolidTest, AnEdgeOfMeshesIsRoundedFromTheirCells)
{
    struct Case {
        const char* name;
        unsigned meshes;
        int converted; // cells along the edge and at its ends
    };
    const Case cases[] = {
        {"a box of meshes", 0x3F, 4},
        {"meshes along the edge", 0x0A, 2},
        {"a mesh on top, faces elsewhere", 0x02, 1},
        {"a mesh on the right, faces elsewhere", 0x08, 1},
        {"meshes at the ends", 0x14, 2},
        {"one mesh folded over the edge", 0x54, 4},
    };
    CTarvApp& app = GetTarvApp();
    app.FilletEdgeRadius[0] = app.FilletEdgeRadius[1] = 2;
    const int segments = app.FilletEdgeNFace;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().SetEntityCount(0);
        Doc().SetPointCount(0);
        AddMixedBox(Doc(), c.meshes);
        ASSERT_NEAR(ClosedVolume(1), 1000, 1e-6);
        const auto [faces, cells] = FacesAndCells(Doc());
        // Beyond the sides beside the edge: the cells taken out go back.
        const auto before = DrawingPicture(Doc(), PictureKind::UndoneNumbered);
        app.FilletEdgeRadius[0] = 11;
        EXPECT_EQ(Edge(Pt(10, 3, 10)), 0);
        EXPECT_EQ(DrawingPicture(Doc(), PictureKind::UndoneNumbered), before);
        app.FilletEdgeRadius[0] = 2;
        ASSERT_EQ(Edge(Pt(10, 3, 10)), 1);
        EXPECT_EQ(app.PickInViewPlane, 1);
        for (int32_t e = 0; e < Doc().GetEntityCount(); ++e) {
            EXPECT_LT(Doc().GetEntityType(e), 128);
            EXPECT_EQ(Doc().GetEntitySolid(e), 1);
        }
        // Each cell taken out became a face; the rest of its mesh stays as meshes.
        const auto [facesAfter, cellsAfter] = FacesAndCells(Doc());
        EXPECT_EQ(facesAfter, faces + c.converted);
        EXPECT_EQ(cellsAfter, cells - c.converted + segments);
        EXPECT_NEAR(ClosedVolume(1), 1000 - (1 - M_PI / 4) * 4 * 10, 0.5);
    }
}

TEST_F(FilletSolidTest, AMeshEdgeFailingAtAnyStepLeavesTheDrawingAsItWas)
{
    // A store of 100 entities, filled so that fewer and fewer are left for the rounding.
    CTarvApp& app = GetTarvApp();
    app.FilletEdgeRadius[0] = app.FilletEdgeRadius[1] = 2;
    int failures = 0;
    for (int room = 0; room < 60; ++room) {
        CTarvDoc small(StorePageSizes{1, 64});
        AddMixedBox(small, 0x3F);
        const PointRecord filler[2] = {Pt(50, 50, 50), Pt(51, 50, 50)};
        while (small.AddEntityWithPoints(1, filler, 2, "") == 1) {
        }
        small.SetStoreErrorFlags(0);
        small.SetEntityCount(small.GetEntityCount() - room);
        const auto before = DrawingPicture(small, PictureKind::UndoneNumbered);
        const int32_t points = small.GetPointCount();
        CTarvFillet fillet(small);
        const PointRecord at = Pt(10, 3, 10);
        if (fillet.FilletEdge(&at, 1) == 1)
            break;
        ++failures;
        SCOPED_TRACE(room);
        EXPECT_EQ(DrawingPicture(small, PictureKind::UndoneNumbered), before);
        EXPECT_EQ(small.GetPointCount(), points);
        EXPECT_EQ(app.PickInViewPlane, 1);
    }
    EXPECT_GT(failures, 10);
    EXPECT_LT(failures, 60);
}

TEST_F(FilletSolidTest, AnEdgeBetweenTwoSolidsEndsWithoutASolidNumber)
{
    AddBox(0, 0, 0, 10, 10, 10, 1);
    // The top of the box replaced by a face of another solid.
    Doc().SetEntitySolid(1, 2);
    GetTarvApp().FilletEdgeRadius[0] = GetTarvApp().FilletEdgeRadius[1] = 2;
    ASSERT_EQ(Edge(Pt(10, 3, 10)), 1);
    int zero = 0;
    for (int32_t e = 0; e < Doc().GetEntityCount(); ++e)
        zero += Doc().GetEntitySolid(e) == 0;
    EXPECT_GE(zero, 3); // both faces along the edge and the surface
}

TEST_F(FilletSolidTest, RefusalsLeaveTheDrawingAndTheViewPlanePickingAsTheyWere)
{
    struct Case {
        const char* name;
        bool corner;
        PointRecord at;
        double r;
    };
    const Case cases[] = {
        {"a loose face's corner", true, Pt(30, 0, 0), 2},
        {"corner radius beyond the edges", true, Pt(10, 10, 10), 20},
        {"no second face along the edge", false, Pt(35, 0, 0), 2},
        {"edge radius beyond the rails", false, Pt(10, 3, 10), 20},
        {"a later face too short for the radius", true, Pt(60, 10, 1), 2},
    };
    AddBox(0, 0, 0, 10, 10, 10, 1);
    AddBox(50, 0, 0, 60, 10, 1, 2);
    AddFace({{30, 0, 0}, {40, 0, 0}, {40, 10, 0}, {30, 10, 0}}, 0);
    const auto before = DrawingPicture(Doc(), PictureKind::UndoneNumbered);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetTarvApp().FilletCornerRadius = c.r;
        GetTarvApp().FilletEdgeRadius[0] = GetTarvApp().FilletEdgeRadius[1] = c.r;
        EXPECT_EQ(c.corner ? Corner(c.at) : Edge(c.at), 0);
        EXPECT_EQ(DrawingPicture(Doc(), PictureKind::UndoneNumbered), before);
        EXPECT_EQ(GetTarvApp().PickInViewPlane, 1);
    }
}

namespace {

class FilletSolidCommandTest : public EngineTest, public SolidKit {
protected:
    CTarvDoc& Doc() override { return doc; }
    FakeMessageSink messages;
};

} // namespace

TEST_F(FilletSolidCommandTest, UndoTakesBackEachRounding)
{
    CTarvApp& app = GetTarvApp();
    app.FilletCornerRadius = 2;
    app.FilletEdgeRadius[0] = app.FilletEdgeRadius[1] = 2;
    struct Case {
        const char* name;
        uint16_t id;
        int topSolid;
        PointRecord click;
    };
    const Case cases[] = {
        {"corner", 10326, 1, P(10, 10, 10)},
        {"corner of faces of two solids", 10326, 2, P(10, 10, 10)},
        {"edge", 10327, 1, P(10, 3, 10)},
        {"edge across two solids", 10327, 2, P(10, 3, 10.01)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t id = c.id;
        doc.SetEntityCount(0);
        doc.SetPointCount(0);
        AddBox(0, 0, 0, 10, 10, 10, 1);
        doc.UseSolidId(c.topSolid);
        doc.SetEntitySolid(1, uint16_t(c.topSolid));
        const auto before = DrawingPicture(doc, PictureKind::Undone);
        BookPointCommandStep(doc, 0);
        Start(id, 8);
        Click(c.click);
        EXPECT_NE(DrawingPicture(doc, PictureKind::Undone), before);
        EXPECT_EQ(app.PickInViewPlane, 1);
        EXPECT_EQ(UndoLastCommand(doc), 1);
        EXPECT_EQ(DrawingPicture(doc, PictureKind::Undone), before);
    }
    // A click beside the corner, far from it in depth: the snap to the corner measures in the
    // view, as every snap does, before the rounding turns to distances in space (where the
    // small box, too small for the radius, lies nearer), and not to the click itself.
    doc.SetEntityCount(0);
    doc.SetPointCount(0);
    AddBox(0, 0, 0, 10, 10, 10, 1);
    AddBox(13, 13, -31, 14, 14, -29, 2);
    const auto box = DrawingPicture(doc, PictureKind::Undone);
    BookPointCommandStep(doc, 0);
    Start(10326, 8);
    Click(P(9.6, 9.6, -30));
    EXPECT_NE(DrawingPicture(doc, PictureKind::Undone), box);
    EXPECT_EQ(UndoLastCommand(doc), 1);
    // A mesh box's corner, and an edge of a box of meshes.
    struct MeshCase {
        const char* name;
        uint16_t id;
        PointRecord click;
        unsigned meshes; // of the mixed box; 0: the mesh box
        bool otherSolid; // the meshes of solid 2
    };
    const MeshCase meshCases[] = {
        {"a mesh box's corner", 10326, P(200, 200, 200), 0, false},
        {"an edge of a box of meshes", 10327, P(10, 3, 10), 0x3F, false},
        {"an edge between a face and another solid's mesh", 10327, P(10, 3, 10), 0x08, true},
    };
    for (const MeshCase& c : meshCases) {
        SCOPED_TRACE(c.name);
        doc.SetEntityCount(0);
        doc.SetPointCount(0);
        if (c.meshes == 0)
            AddMeshBox(doc);
        else
            AddMixedBox(doc, c.meshes);
        if (c.otherSolid) {
            doc.UseSolidId(2);
            for (int32_t e = 0; e < doc.GetEntityCount(); ++e)
                if (doc.GetEntityType(e) == 32 || doc.GetEntityType(e) == 33)
                    doc.SetEntitySolid(e, 2);
        }
        const auto before = DrawingPicture(doc, PictureKind::Undone);
        BookPointCommandStep(doc, 0);
        Start(c.id, 8);
        Click(c.click);
        EXPECT_NE(DrawingPicture(doc, PictureKind::Undone), before);
        EXPECT_EQ(UndoLastCommand(doc), 1);
        EXPECT_EQ(DrawingPicture(doc, PictureKind::Undone), before);
    }
    app.FilletCornerRadius = 24;
    app.FilletEdgeRadius[0] = app.FilletEdgeRadius[1] = 24;
}

// A measurement after a rounding changes nothing, so Undo still takes the rounding back.
TEST_F(FilletSolidCommandTest, UndoAfterAMeasurementTakesBackTheRounding)
{
    AreaVolumeDialogs dialogs;
    SetCommandDialogPort(&dialogs);
    CTarvApp& app = GetTarvApp();
    app.FilletCornerRadius = 2;
    AddBox(0, 0, 0, 10, 10, 10, 1);
    const auto before = DrawingPicture(doc, PictureKind::Undone);
    BookPointCommandStep(doc, 0);
    Start(10326, 8);
    Click(P(10, 10, 10));
    const auto rounded = DrawingPicture(doc, PictureKind::Undone);
    ASSERT_NE(rounded, before);
    Start(10308, 8);
    Click(P(5, 5, 10));
    EXPECT_EQ(dialogs.runs, 1);
    EXPECT_EQ(DrawingPicture(doc, PictureKind::Undone), rounded);
    EXPECT_EQ(UndoLastCommand(doc), 1);
    EXPECT_EQ(DrawingPicture(doc, PictureKind::Undone), before);
    SetCommandDialogPort(nullptr);
    app.FilletCornerRadius = 24;
}
