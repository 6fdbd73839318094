// The solid engine: Booleans of a box and a cylinder and of fine mesh spheres, the volume of
// a finely divided cube, a slice of a fine sphere, the line where two fine meshes meet and the
// closure check of a result; beside the spheres' difference, the same by CGAL where it is found.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "doc/CTarvDoc.h"
#include "solids/CTarvSolid.h"

#ifdef TARV_HAVE_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Surface_mesh.h>
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;
#endif

namespace {

// Helpers turn simple shapes into document entities: single faces of type 31, or meshes made of a
// type 32 header followed by its rows of type 33. The shapes for the Booleans carry their solid
// number on every entity, and CombineSolids is told only these numbers. The Booleans, the slice
// and the meeting line get a new document on each pass, built with the clock stopped, while the
// volume and the closure check build theirs once before the loop. The worker is constructed inside
// the timed part.
void AddFace(CTarvDoc& doc, std::vector<PointRecord> pts, int solid)
{
    // A face is stored closed, with its first point repeated at the end: a box side of 4 corners
    // becomes 5 points.
    pts.push_back(pts.front());
    doc.AddEntityWithPoints(31, pts.data(), int(pts.size()), "");
    // The index is that of the last entity, the face just added, so nothing may be added between
    // these two calls.
    doc.SetEntitySolid(doc.GetEntityCount() - 1, uint16_t(solid));
}

void AddBox(CTarvDoc& doc, double s, int solid)
{
    const PointRecord c[8] = {{0, 0, 0, 1}, {s, 0, 0, 1}, {s, s, 0, 1}, {0, s, 0, 1},
                              {0, 0, s, 1}, {s, 0, s, 1}, {s, s, s, 1}, {0, s, s, 1}};
    // Corners run counterclockwise as seen from outside. The floor {0, 3, 2, 1} goes (0,0,0),
    // (0,s,0), (s,s,0), (s,0,0), so its normal points down, away from the box; the opposite order
    // would turn the face inward.
    const int f[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                         {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& q : f)
        AddFace(doc, {c[q[0]], c[q[1]], c[q[2]], c[q[3]]}, solid);
    doc.UseSolidId(solid);
}

void AddCylinder(CTarvDoc& doc, double cx, double cy, double r, double z0, double z1, int n,
                 int solid)
{
    std::vector<PointRecord> bottom, top;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        bottom.push_back({cx + r * std::cos(a), cy + r * std::sin(a), z0, 1});
        top.push_back({cx + r * std::cos(a), cy + r * std::sin(a), z1, 1});
    }
    // Both rings are generated counterclockwise as seen from above. That suits the top, but the
    // bottom has to be reversed for its normal to point down.
    AddFace(doc, std::vector<PointRecord>(bottom.rbegin(), bottom.rend()), solid);
    AddFace(doc, top, solid);
    for (int i = 0; i < n; ++i) {
        // The last side joins up with the first: for n = 64, i = 63 gives j = 0.
        const int j = (i + 1) % n;
        AddFace(doc, {bottom[size_t(i)], bottom[size_t(j)], top[size_t(j)], top[size_t(i)]}, solid);
    }
    doc.UseSolidId(solid);
}

// Meshes of at most 200 rows: a sphere of more rings takes several headers.
void AddMeshSphere(CTarvDoc& doc, double cx, double r, int rings, int segments, int solid)
{
    std::vector<std::vector<PointRecord>> rows;
    for (int i = 0; i <= rings; ++i) {
        const double t = M_PI * i / rings;
        std::vector<PointRecord> row;
        for (int k = 0; k <= segments; ++k) {
            // The remainder makes the last point of a row use angle 0 again, so it equals the
            // first exactly; the cosine and sine of a rounded 2 pi could differ in the last digits
            // and leave a gap.
            const double a = 2 * M_PI * (k % segments) / segments;
            row.push_back({cx + r * std::sin(t) * std::cos(a), r * std::sin(t) * std::sin(a),
                           -r * std::cos(t), 1});
        }
        rows.push_back(row);
    }
    // Neighbouring headers share a row, so the step is 199 although a header holds 200 rows. With
    // 200 rings there are 201 rows: the first header takes rows 0 to 199, the second rows 199 and
    // 200. Without the shared row the band of cells between the two would be missing.
    for (size_t first = 0; first + 1 < rows.size(); first += 199) {
        const size_t last = std::min(rows.size() - 1, first + 199);
        // The header passes no points; its count is the number of rows that follow, both ends
        // included.
        doc.AddEntityWithPoints(32, nullptr, int(last - first + 1), "");
        doc.SetEntitySolid(doc.GetEntityCount() - 1, uint16_t(solid));
        for (size_t i = first; i <= last; ++i) {
            doc.AddEntityWithPoints(33, rows[i].data(), int(rows[i].size()), "");
            doc.SetEntitySolid(doc.GetEntityCount() - 1, uint16_t(solid));
        }
    }
    doc.UseSolidId(solid);
}

void BM_BoxMinusCylinder(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CTarvDoc doc;
        AddBox(doc, 10, 1);
        // The cylinder reaches from z = -5 to 15 and the box from 0 to 10, so it passes right
        // through and no cap lies in a face of the box. It has 64 sides and 2 caps, 66 faces.
        AddCylinder(doc, 5, 5, 3, -5, 15, 64, 2);
        state.ResumeTiming();
        CTarvSolid worker(doc);
        worker.operation = 0;
        worker.CombineSolids(1, 2, 0);
        benchmark::DoNotOptimize(doc.GetEntityCount());
    }
}
BENCHMARK(BM_BoxMinusCylinder)->Unit(benchmark::kMillisecond);

void BM_SpheresSubtracted(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CTarvDoc doc;
        AddMeshSphere(doc, 0, 100, n, n, 1);
        // The centres are one radius apart, so the spheres overlap deeply and their surfaces cross
        // in the circle at x = 50.
        AddMeshSphere(doc, 100, 100, n, n, 2);
        state.ResumeTiming();
        CTarvSolid worker(doc);
        worker.operation = 0;
        worker.CombineSolids(1, 2, 0);
        benchmark::DoNotOptimize(doc.GetEntityCount());
    }
    // Items are the mesh cells of both inputs: n = 200 gives 2 * 200 * 200 = 80,000 for each pass.
    state.SetItemsProcessed(state.iterations() * 2 * n * n);
}
BENCHMARK(BM_SpheresSubtracted)
    ->Arg(50)
    ->Arg(100)
    ->Arg(150)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

#ifdef TARV_HAVE_CGAL
// The same spheres for the Polygon Mesh Processing corefinement of CGAL: each cell of the
// mesh above as two triangles (one at the poles), the poles one vertex each.
Mesh CgalSphere(double cx, double r, int rings, int segments)
{
    Mesh m;
    std::vector<std::vector<Mesh::Vertex_index>> v(size_t(rings) + 1);
    for (int i = 0; i <= rings; ++i) {
        const double t = M_PI * i / rings;
        for (int k = 0; k < segments; ++k) {
            // All columns of a pole row refer to one vertex, so the face loop below can index
            // every row alike while the mesh gets no coinciding vertices there.
            if ((i == 0 || i == rings) && k > 0) {
                v[size_t(i)].push_back(v[size_t(i)][0]);
                continue;
            }
            const double a = 2 * M_PI * k / segments;
            v[size_t(i)].push_back(m.add_vertex(
                Kernel::Point_3(cx + r * std::sin(t) * std::cos(a), r * std::sin(t) * std::sin(a),
                                i == 0 ? -r : (i == rings ? r : -r * std::cos(t)))));
        }
    }
    for (int i = 0; i < rings; ++i)
        for (int k = 0; k < segments; ++k) {
            // These rows hold no repeated end point, unlike those of AddMeshSphere, so the last
            // column wraps round to 0.
            const int j = (k + 1) % segments;
            const auto a = v[size_t(i)][size_t(k)], b = v[size_t(i)][size_t(j)];
            const auto c = v[size_t(i + 1)][size_t(j)], d = v[size_t(i + 1)][size_t(k)];
            // In the first ring a and b are the same pole vertex, in the last ring c and d are, so
            // the triangle using both is left out. That leaves 2 * segments * (rings - 1)
            // triangles, 4,900 for n = 50.
            if (i > 0)
                m.add_face(a, b, c);
            if (i + 1 < rings)
                m.add_face(a, c, d);
        }
    return m;
}

void BM_SpheresSubtractedByCgal(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // Corefinement splits the faces of its two inputs in place, so both spheres have to be
        // built again for each pass.
        Mesh a = CgalSphere(0, 100, n, n), b = CgalSphere(100, 100, n, n), out;
        state.ResumeTiming();
        const bool done = CGAL::Polygon_mesh_processing::corefine_and_compute_difference(a, b, out);
        if (!done)
            state.SkipWithError("CGAL gave no result");
        benchmark::DoNotOptimize(out.number_of_faces());
    }
    state.SetItemsProcessed(state.iterations() * 2 * n * n);
}
BENCHMARK(BM_SpheresSubtractedByCgal)
    ->Arg(50)
    ->Arg(100)
    ->Arg(150)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
#endif

// A cube of side s whose every side is n x n faces: 6 n^2 faces under one solid.
void AddDividedCube(CTarvDoc& doc, double s, int n, int solid)
{
    const double d = s / n;
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    PointRecord q[4];
                    const double u[4] = {i * d, (i + 1) * d, (i + 1) * d, i * d};
                    const double v[4] = {j * d, j * d, (j + 1) * d, (j + 1) * d};
                    for (int k = 0; k < 4; ++k) {
                        // The next two axes are taken in cyclic order, so k counting up gives a
                        // normal along +axis. That is outward for side 1; side 0 needs the reverse
                        // order.
                        const int kk = side ? k : 3 - k;
                        double p[3];
                        p[axis] = side * s;
                        p[(axis + 1) % 3] = u[kk];
                        p[(axis + 2) % 3] = v[kk];
                        q[k] = {p[0], p[1], p[2], 1};
                    }
                    AddFace(doc, {q[0], q[1], q[2], q[3]}, solid);
                }
    doc.UseSolidId(solid);
}

void BM_VolumeOfADividedCube(benchmark::State& state)
{
    CTarvDoc doc;
    // With s = n = 129 the cells are unit squares, 6 * 129 * 129 = 99,846 faces.
    AddDividedCube(doc, 129, 129, 1);
    for (auto _ : state) {
        CTarvSolid worker(doc);
        double s = 0, v = 0, m[3] = {0, 0, 0};
        for (int32_t e = 0; e < doc.GetEntityCount(); ++e) {
            // SolidAreaVolume is given no points or entity, so the face has to be loaded into the
            // worker before each call. The sums are set to zero once for a whole pass, not for
            // each face.
            worker.LoadFacePoints(e, worker.set[1], worker.pointCount);
            worker.SolidAreaVolume(10308, s, 1, v, m);
        }
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations() * doc.GetEntityCount());
}
BENCHMARK(BM_VolumeOfADividedCube)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SliceOfAFineSphere(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CTarvDoc doc;
        AddMeshSphere(doc, 0, 100, 200, 200, 1);
        // The plane is z = 1. Around the equator the rows lie at z = 0 and about 1.57, so the cut
        // runs through the cells between them and not along a row.
        const PointRecord plane[3] = {{0, 0, 1, 1}, {10, 0, 1, 1}, {10, 10, 1, 1}};
        state.ResumeTiming();
        CTarvSolid worker(doc);
        worker.SliceCommand(10305, plane, 3);
        benchmark::DoNotOptimize(doc.GetEntityCount());
    }
    state.SetItemsProcessed(state.iterations() * 200 * 200);
}
BENCHMARK(BM_SliceOfAFineSphere)->Unit(benchmark::kMillisecond)->Iterations(1);

// A grid mesh of n x n cells over [0, 100]^2, lying in the plane the function gives.
template <class F> void AddGridMesh(CTarvDoc& doc, int n, F at)
{
    // Rows are shared between headers as in AddMeshSphere: n = 200 gives headers of 200 and 2
    // rows. These meshes get no solid number.
    for (int first = 0; first < n; first += 199) {
        const int last = std::min(n, first + 199);
        doc.AddEntityWithPoints(32, nullptr, last - first + 1, "");
        for (int i = first; i <= last; ++i) {
            std::vector<PointRecord> row;
            for (int k = 0; k <= n; ++k)
                row.push_back(at(100.0 * i / n, 100.0 * k / n));
            doc.AddEntityWithPoints(33, row.data(), int(row.size()), "");
        }
    }
}

void BM_LineWhereTwoFineMeshesMeet(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CTarvDoc doc;
        // The planes z = 50.3 and y = 50.2 meet in a line parallel to x. Grid lines lie 0.5 apart,
        // so in both meshes the line falls inside the cells between 50.0 and 50.5.
        AddGridMesh(doc, 200, [](double u, double v) { return PointRecord{u, v, 50.3, 1}; });
        const int32_t second = doc.GetEntityCount();
        AddGridMesh(doc, 200, [](double u, double v) { return PointRecord{u, 50.2, v, 1}; });
        (void)second;
        // One pick lies on each mesh, in the same order as the meshes were added.
        const PointRecord picks[2] = {{0.1, 0.1, 50.3, 1}, {0.1, 50.2, 0.1, 1}};
        state.ResumeTiming();
        CTarvSolid worker(doc);
        worker.SurfSurfCommand(picks, 2);
        benchmark::DoNotOptimize(doc.GetEntityCount());
    }
}
BENCHMARK(BM_LineWhereTwoFineMeshesMeet)->Unit(benchmark::kMillisecond)->Iterations(1);

// The check of a Boolean result for being closed, over a fine mesh sphere (n^2 cells).
void BM_ResultCheckedForClosure(benchmark::State& state)
{
    const int n = int(state.range(0));
    CTarvDoc doc;
    AddMeshSphere(doc, 0, 100, n, n, 1);
    for (auto _ : state) {
        CTarvSolid worker(doc);
        // The list is new for each pass, so no entries are carried over from the one before.
        std::vector<std::pair<int32_t, PointRecord>> moved;
        benchmark::DoNotOptimize(worker.CloseUpResult(1, 1, doc.GetPointCount(), {}, {}, moved));
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_ResultCheckedForClosure)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
