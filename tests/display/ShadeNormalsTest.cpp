// Smooth-shading normals: neighbours averaged below the smoothing angle, the mesh seam, the
// cache, faces without a normal.
#include "ShadeFixture.h"

namespace {

constexpr double kDegree = 3.1415926535898 / 180.0;

class ShadeNormalsTest : public ShadeFixture {
protected:
    void Prepare()
    {
        double top, bottom;
        shade.ProjectFacesToView(view, top, bottom, nullptr, nullptr);
        shade.PrepareFaceColors();
        shade.SetSmoothingAngle(0.5235987755983);
        RasterDC dc(8, 8);
        ASSERT_EQ(shade.BuildSmoothingGroups(dc), 1);
        shade.SetBounds(0, width - 1, 0, height - 1);
    }
    // Angle in degrees between vertex normal v of the current list and normal w.
    double AngleTo(int v, const double w[3]) const
    {
        const double* n = shade.CurrentNormals().data() + v * 3;
        return AngleBetween(n, w) / kDegree;
    }
    CTarvShade shade{&doc};
};

TEST_F(ShadeNormalsTest, NeighboursBelowTheSmoothingAngleAreAveraged)
{
    struct Row {
        double hinge; // degrees between the two planes' normals
        double shared;
    } rows[] = {{20.0, 10.0}, {40.0, 0.0}, {0.0, 0.0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hinge);
        doc.SetEntityCount(0);
        doc.SetPointCount(0);
        const double c = 20.0 * std::cos(r.hinge * kDegree), s = 20.0 * std::sin(r.hinge * kDegree);
        const std::int32_t a =
            AddPlane({SP(0, 0), SP(20, 0), SP(20, 20), SP(0, 20)}, 0x02808080, "General", 1, 5);
        AddPlane({SP(20, 0), SP(20 + c, 0, -s), SP(20 + c, 20, -s), SP(20, 20)}, 0x02808080,
                 "General", 1, 5);
        Prepare();
        ColorRef color = 0;
        ASSERT_EQ(shade.GetFaceNormals(0, a, color), 1);
        ASSERT_EQ(shade.CurrentNormals().size(), 12u);
        const double* own = shade.CurrentNormals().data(); // vertex 0 is not shared
        EXPECT_NEAR(AngleTo(1, own), r.shared, 1e-6);
        EXPECT_NEAR(AngleTo(2, own), r.shared, 1e-6);
        EXPECT_NEAR(AngleTo(3, own), 0.0, 1e-6);
        EXPECT_EQ(color, shade.GetFaceColor(a));
    }
}

TEST_F(ShadeNormalsTest, SmoothedPlaneWithoutSolidIsFlat)
{
    const std::int32_t a =
        AddPlane({SP(0, 0), SP(20, 0), SP(20, 20), SP(0, 20)}, 0x02808080, "General", 1, 0);
    AddPlane({SP(20, 0), SP(38, 0, -7), SP(38, 20, -7), SP(20, 20)}, 0x02808080, "General", 1, 0);
    Prepare();
    ColorRef color = 0;
    ASSERT_EQ(shade.GetFaceNormals(0, a, color), 1);
    const double* own = shade.CurrentNormals().data();
    for (int v = 0; v < 4; ++v)
        EXPECT_NEAR(AngleTo(v, own), 0.0, 1e-9) << v;
    double left[3], right[3];
    shade.InterpolateSpanNormals(a, 0, left, right, 36.0);
    EXPECT_EQ(left[0], right[0]);
    EXPECT_EQ(left[2], right[2]);
}

TEST_F(ShadeNormalsTest, ClosedMeshJoinsItsSeam)
{
    // A tube of 16 cells around (22.5 degrees apart), its last column on its first.
    std::vector<std::vector<PointRecord>> rows;
    for (int r = 0; r < 3; ++r) {
        std::vector<PointRecord> row;
        for (int k = 0; k <= 16; ++k) {
            // The seam faces the eye (a silhouette would flip one side's normal).
            const double a = 2 * 3.1415926535898 * (k % 16) / 16 - 1.5707963267949;
            row.push_back(SP(20 * std::cos(a), 10.0 * r - 10.0, 20 * std::sin(a)));
        }
        rows.push_back(row);
    }
    const std::int32_t h = AddMesh(rows, 0x02808080, "General", 1, 0);
    Prepare();
    // The span's cell: strip 0 (row h + 1), column 0; its vertex 0 lies on the seam.
    PointRecord polygon[CTarvShade::kPolygonRoom];
    ASSERT_EQ(shade.FacePolygon(h, h + 1, 0, polygon), 5);
    shade.CollectRowSpans(-1e9);
    double x0 = 0, z0 = 0, x1 = 1, z1 = 0;
    shade.InsertSpan(x0, z0, x1, z1, h, h + 1, 0);
    ColorRef color = 0;
    ASSERT_EQ(shade.GetFaceNormals(0, h, color), 1);
    ASSERT_EQ(shade.CurrentNormals().size(), 12u);
    // Vertices 0 and 3 lie on the seam, 1 and 2 on the border to column 1: each is averaged
    // half way towards its neighbour, so the two sides stand 22.5 degrees apart.
    const double* n0 = shade.CurrentNormals().data();
    const double* n1 = n0 + 3;
    EXPECT_NEAR(AngleBetween(n0, n1) / kDegree, 22.5, 1e-6);
}

TEST_F(ShadeNormalsTest, LargePlanesAreNeverCached)
{
    std::vector<PointRecord> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(SP(20 * std::cos(i * 0.6283185307), 20 * std::sin(i * 0.6283185307)));
    const std::int32_t big = AddPlane(ten, 0x02808080, "General", 1, 0);
    const std::int32_t small = AddPlane({SP(30, 0), SP(40, 0), SP(40, 10)}, 0x02808080);
    Prepare();
    ColorRef color = 0;
    EXPECT_EQ(shade.GetFaceNormals(0, big, color), 1);
    EXPECT_EQ(shade.CurrentNormals().size(), 30u);
    EXPECT_EQ(shade.GetFaceNormals(0, big, color), 1);
    EXPECT_EQ(shade.CacheCount(), 0);
    EXPECT_EQ(shade.GetFaceNormals(0, small, color), 1);
    EXPECT_EQ(shade.GetFaceNormals(0, small, color), 1);
    EXPECT_EQ(shade.CacheCount(), 1);
    double normal[3];
    EXPECT_EQ(shade.GetFaceNormalQuick(0, small, normal, color), 1);
    EXPECT_EQ(shade.CacheCount(), 1); // the quick look-up found the same slot
}

TEST_F(ShadeNormalsTest, CollinearFaceHasNoNormal)
{
    const std::int32_t line = AddPlane({SP(0, 0), SP(10, 10), SP(20, 20)}, 0x02FF0000);
    Prepare();
    ColorRef color = 0;
    double normal[3];
    EXPECT_EQ(shade.GetFaceNormals(0, line, color), 0);
    EXPECT_EQ(shade.GetFaceNormalQuick(0, line, normal, color), 0);
}

TEST_F(ShadeNormalsTest, PolygonBoxAndSharedVertices)
{
    const PointRecord square[] = {SP(0, 0), SP(10, 0), SP(10, 10), SP(0, 10), SP(0, 0)};
    const PointRecord near[] = {SP(10.05, 10.1), SP(30, 10), SP(30, 30), SP(10.05, 10.1)};
    const PointRecord far[] = {SP(10.2, 10.0), SP(30, 10), SP(30, 30), SP(10.2, 10.0)};
    CTarvShade s;
    s.SetPolygonBox(square, 5);
    EXPECT_EQ(s.PolygonTouchesBox(near, 4), 1);
    EXPECT_EQ(s.PolygonTouchesBox(far, 4), 0);
    EXPECT_EQ(s.FindSharedVertex(near, 4, square, 4, 0), 2);
    EXPECT_EQ(s.FindSharedVertex(near, 4, square, 4, 3), -1);
    EXPECT_EQ(s.FindSharedVertex(far, 4, square, 4, 0), -1);
}

} // namespace
