// The hand-made IGES fixtures: pass/ imports, fail/ is refused cleanly, indeterminate/ survives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "exchange/DxfTestSupport.h"

namespace {

// Imports each IGES fixture file from memory and holds result, entities and messages against what
// its folder promises. The DXF test fixture lends the document, the message sink and the entity
// list. One document serves all files, so drawing, unit and messages are reset before each.
// ReadIgesBytes opens in binary mode to keep line ends as stored, and gives an empty string for a
// file it cannot open.
std::string ReadIgesBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST_F(DxfImportTest, IgesFixtureFolders)
{
    const std::filesystem::path root = std::filesystem::path(TARV_TEST_DATA) / "iges";
    int files = 0;
    for (const char* folder : {"pass", "fail", "indeterminate"}) {
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            SCOPED_TRACE(entry.path().string());
            ++files;
            doc.ResetDrawing();
            doc.SetUnitsFactor(1.0);
            messages.Clear();
            int result = 0;
            {
                CTvImport worker(&doc);
                result = worker.ImportIgesBytes(ReadIgesBytes(entry.path()));
            }
            if (std::string(folder) == "pass") {
                EXPECT_EQ(result, 1);
                EXPECT_GT(doc.GetEntityCount(), 0);
            } else if (std::string(folder) == "fail") {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(doc.GetEntityCount(), 0);
                EXPECT_EQ(messages.Texts().size(), 1u);
            }
            // 103 and 104 are the types that subfigure instances and matrices map to; no file may
            // leave one in the drawing.
            for (const ImportedEntity& e : Entities()) {
                EXPECT_NE(e.type, 103);
                EXPECT_NE(e.type, 104);
            }
        }
    }
    EXPECT_GE(files, 10);
}

} // namespace
