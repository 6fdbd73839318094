// The HPGL fixture folders: pass adds entities, fail adds nothing, indeterminate reads unharmed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "doc/CTarvDoc.h"
#include "exchange/HpglReader.h"
#include "support/FakeMessageSink.h"

// Runs every file of the three HPGL folders through ImportHpglBytes, each into a fresh document,
// and judges the entity count by folder. The import returns 1 for fail files too, so an empty
// drawing is the only sign of a refusal. One sink serves the whole run and has to be empty at the
// end.
TEST(HpglSeeds, EveryFixtureFolder)
{
    FakeMessageSink sink;
    const std::filesystem::path root = std::filesystem::path(TARV_TEST_DATA) / "hpgl";
    int seen = 0;
    for (const char* kind : {"pass", "fail", "indeterminate"}) {
        for (const auto& entry : std::filesystem::directory_iterator(root / kind)) {
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
            CTarvDoc doc;
            EXPECT_EQ(ImportHpglBytes(doc, bytes), 1);
            const std::string folder = kind;
            if (folder == "pass") {
                EXPECT_GT(doc.GetEntityCount(), 0);
            } else if (folder == "fail") {
                EXPECT_EQ(doc.GetEntityCount(), 0);
            }
            // Done for all three folders, indeterminate included: whatever was stored must have
            // finite coordinates.
            std::vector<PointRecord> points(static_cast<std::size_t>(doc.GetPointCount()));
            doc.GetPoints(0, doc.GetPointCount(), points.data());
            for (const PointRecord& p : points)
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            ++seen;
        }
    }
    // Without a least count, emptied folders would let the test pass.
    EXPECT_GE(seen, 10);
    EXPECT_TRUE(sink.Texts().empty());
}
