// Throughput of the IGES import (entities per second): 100,000 entries, composite curves
// listed before the three lines each joins, from memory into a drawing without views.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "doc/CTarvDoc.h"
#include "exchange/CTvImport.h"

namespace {

// Writes an IGES text in memory and times its import into a fresh document. GeneratedIges fills
// the directory and parameter sections side by side, because their records refer to each other by
// sequence number, and Record gives the lines their fixed width. Four entries form a group, a
// composite curve and the three lines it joins. The run is accepted when the document ends up with
// one entity per group.
void Record(std::string& out, const char* text, char section, int seq)
{
    char line[96];
    // The format both pads and cuts the text to 72 columns. The section letter and seven digits
    // make 80, and CR LF brings a record to 82 bytes.
    std::snprintf(line, sizeof line, "%-72.72s%c%7d\r\n", text, section, seq);
    out += line;
}

std::string GeneratedIges(int groups)
{
    std::string d, p;
    int pSeq = 0;
    char text[200]; // a type, a comma and up to 159 characters of parameters
    auto entry = [&](int type, const char* params) {
        // The size of d divided by 82 is the number of directory records so far. An entry takes
        // two, so after one entry the next number is 164 / 82 + 1 = 3.
        const int seq = int(d.size() / 82) + 1;
        // pSeq + 1 is the parameter record written at the end of this call, so pSeq must not
        // advance before this line.
        std::snprintf(text, sizeof text, "%8d%8d%8d%8d%8d%8d%8d%8d%8s", type, pSeq + 1, 0, 0, 1,
                      0, 0, 0, "00000000");
        Record(d, text, 'D', seq);
        std::snprintf(text, sizeof text, "%8d%8d%8d%8d%8d", type, 0, 3, 1, 0);
        Record(d, text, 'D', seq + 1);
        std::snprintf(text, sizeof text, "%d,%s;", type, params);
        char piece[80];
        // Columns 65 to 72 of a parameter record point back to its directory entry, which leaves
        // 64 for the parameters.
        std::snprintf(piece, sizeof piece, "%-64.64s%8d", text, seq);
        Record(p, piece, 'P', ++pSeq);
    };
    char params[160];
    for (int g = 0; g < groups; ++g) {
        // Four entries of two records make 8 per group: group 2 starts at 17 and its lines are 19,
        // 21 and 23.
        const int first = 8 * g + 1; // this group's composite entry
        std::snprintf(params, sizeof params, "3,%d,%d,%d", first + 2, first + 4, first + 6);
        entry(102, params);
        const double x = (g % 500) * 3.0, y = (g / 500) * 2.0;
        for (int k = 0; k < 3; ++k) {
            std::snprintf(params, sizeof params, "%.4f,%.4f,0.,%.4f,%.4f,0.", x + k, y, x + k + 1,
                          y);
            entry(110, params);
        }
    }
    std::string out;
    Record(out, "Benchmark", 'S', 1);
    Record(out, "1H,,1H;;", 'G', 1);
    out += d;
    out += p;
    Record(out, "S      1G      1", 'T', 1);
    return out;
}

void BM_ImportIges(benchmark::State& state)
{
    const int entries = int(state.range(0));
    const std::string text = GeneratedIges(entries / 4);
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CTarvDoc>();
        state.ResumeTiming();
        {
            CTvImport worker(doc.get());
            benchmark::DoNotOptimize(worker.ImportIgesBytes(text));
        }
        state.PauseTiming();
        // The lines end up inside their composites, so 100,000 entries should leave 25,000
        // entities.
        if (doc->GetEntityCount() != entries / 4)
            state.SkipWithError("not every composite imported");
        doc.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(std::int64_t(entries) * state.iterations());
}

} // namespace

BENCHMARK(BM_ImportIges)->Arg(100000)->Unit(benchmark::kMillisecond);
