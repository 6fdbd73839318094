// The info box of a large selection, and the number fields' reader over typed texts.
#include <benchmark/benchmark.h>

#include <string>

#include "LineDrawing.h"
#include "bars/CTvEdit.h"
#include "bars/Infoboxes.h"

namespace {

// The core half of showing the selection's box: kind, both flags and the row texts, for
// 10,000 marked entities of 409,600 sharing one solid, marked as a window over the grid's
// first half would mark them (every 20th entity of the first 200,000).
void BM_InfoboxForSelection(benchmark::State& state)
{
    LineDrawing drawing(409600, 1.0, 1.0);
    CTarvDoc& doc = drawing.doc;
    for (std::int32_t e = 0; e < 409600; e += 20) {
        EntityRecord r;
        doc.GetEntity(e, r);
        r.solid = 3;
        r.group = std::uint16_t(1 + (e % 40 == 0));
        doc.PutEntity(e, r);
        doc.SetEntityFlags(e, 1);
        if (e / 20 >= 9999)
            break;
    }
    doc.RebuildMarkedList();
    CInfoboxSet boxes;
    for (auto _ : state) {
        InfoboxSelection sel;
        ReadInfoboxSelection(doc, sel);
        CInfobox& box = BuildInfobox(boxes, doc, sel);
        benchmark::DoNotOptimize(box.Controls().data());
        if (box.GetText(6052) != "Solid") {
            state.SkipWithError("the box shows the wrong kind");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_InfoboxForSelection)->Unit(benchmark::kMicrosecond);

// Readings per second of the texts the field's table holds.
void BM_ReadNumber(benchmark::State& state)
{
    static const char* const kTexts[] = {
        "12.5",    "12.34567", "1e3",      "X: 12",   "45\xB0",     "5'6\"",  "6\"",     "2+3*4",
        "(2+3)*4", "7\\2",     "3>2",      "sin(30)", "ANGLE(0,1)", "SGN(0)", "[1/3]*3", "1/3*3",
        "-2^2",    "5/0",      "SQRT(-1)", "2--3",    "725",        "abc",    ".",       "1e20",
    };
    std::int64_t readings = 0;
    for (auto _ : state) {
        for (const char* text : kTexts) {
            double value = 7.0;
            CTvEdit edit;
            benchmark::DoNotOptimize(edit.ReadNumber(0.0, 360.0, 1, 1.0, &value, 3, text));
            benchmark::DoNotOptimize(value);
            ++readings;
        }
    }
    state.SetItemsProcessed(readings);
}
BENCHMARK(BM_ReadNumber);

} // namespace
