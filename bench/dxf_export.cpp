// Throughput of the DXF export (entities/s and MB/s) over lines, planes, circles and meshes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "doc/CTarvDoc.h"
#include "exchange/CTvExport.h"

namespace {

// n entities in turn: a 4-point line, a quadrilateral plane, a circle, a 3 x 3 mesh (4 records).
void FillDrawing(CTarvDoc& doc, int n)
{
    // One record serves all entities; only its type changes, so all share layer 1 and the other
    // defaults.
    EntityRecord record;
    record.layer = 1;
    int made = 0;
    // i chooses the kind and the place, while made counts the records. A full turn of four kinds
    // adds 3 + 4 = 7 records, so the two drift apart.
    for (int i = 0; made < n; ++i) {
        const double x = i % 1000, y = i / 1000;
        switch (i % 4) {
        case 0: {
            // The last point is at z 1, so this line leaves the plane z = 0, unlike the
            // quadrilateral below.
            const PointRecord p[] = {{x, y, 0, 1}, {x + 1, y, 0, 1}, {x + 1, y + 1, 0, 1},
                                     {x, y + 1, 1, 1}};
            record.type = 1;
            doc.AddEntityRecord(record, "", p, 4, 0);
            ++made;
            break;
        }
        case 1: {
            const PointRecord p[] = {{x, y, 0, 1}, {x + 1, y, 0, 1}, {x + 1, y + 1, 0, 1},
                                     {x, y + 1, 0, 1}};
            record.type = 31;
            doc.AddEntityRecord(record, "", p, 4, 0);
            ++made;
            break;
        }
        case 2: {
            const PointRecord p[] = {{x, y, 0, 1}, {x + 1, y, 0, 1}, {x + 1, y, 0, 1},
                                     {x, y + 1, 0, 1}};
            record.type = 16;
            doc.AddEntityRecord(record, "", p, 4, 0);
            ++made;
            break;
        }
        default: {
            record.type = 32;
            doc.AddEntityRecord(record, "", nullptr, 0, 0);
            // The head is added without points, so its point count is set separately and holds the
            // number of rows, 3.
            doc.SetEntityPointCount(doc.GetEntityCount() - 1, 3);
            ++made;
            record.type = 33;
            // Also tests made, so the drawing gets exactly n records even when the limit falls
            // inside a mesh.
            for (int r = 0; r < 3 && made < n; ++r, ++made) {
                const PointRecord p[] = {{x, y + r, 0, 1}, {x + 1, y + r, 0, 1},
                                         {x + 2, y + r, 0, 1}};
                doc.AddEntityRecord(record, "", p, 3, 0);
            }
            break;
        }
        }
    }
}

void BM_DxfExport(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CTarvDoc doc;
    FillDrawing(doc, n);
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A new worker and string in each pass, so no state carries over from the last export.
        CTvExport worker(doc);
        std::string out;
        // Room for 400 bytes a record, 40 MB for 100,000, so that the string need not grow and
        // copy itself up to that size.
        out.reserve(std::size_t(n) * 400);
        worker.BuildDxf("", out);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * n);
    // bytes is the size of the last output. The drawing does not change between passes, so it
    // stands for each of them.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

BENCHMARK(BM_DxfExport)->Arg(10000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

} // namespace
