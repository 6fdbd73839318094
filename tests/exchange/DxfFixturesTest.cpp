// The hand-made DXF fixtures: pass/ imports, fail/ is refused cleanly, indeterminate/ survives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "exchange/DxfTestSupport.h"

namespace {

// Runs each file under pass, fail and indeterminate through the importer, on one shared document
// that is reset before each import. The folder decides what is expected: result 1 with at least
// one entity, result 0 with exactly one message, or no demand on either. Whatever the result, no
// entity may keep a bit of the state mask 0x18.
std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST_F(DxfImportTest, FixtureFolders)
{
    const std::filesystem::path root = std::filesystem::path(TARV_TEST_DATA) / "dxf";
    int files = 0;
    for (const char* folder : {"pass", "fail", "indeterminate"}) {
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            SCOPED_TRACE(entry.path().string());
            ++files;
            doc.ResetDrawing();
            doc.SetUnitsFactor(1.0);
            messages.Clear();
            const int result = Import(ReadBytes(entry.path()));
            if (std::string(folder) == "pass") {
                EXPECT_EQ(result, 1);
                EXPECT_GT(doc.GetEntityCount(), 0);
            } else if (std::string(folder) == "fail") {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(messages.Texts().size(), 1u);
            }
            for (const ImportedEntity& e : Entities())
                EXPECT_EQ(e.state & 0x18, 0);
        }
    }
    // A floor on the count, so that emptied folders cannot let the loops pass without importing
    // anything.
    EXPECT_GE(files, 10);
}

} // namespace
