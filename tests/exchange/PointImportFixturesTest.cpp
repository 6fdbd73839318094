// The metafile and XYZ fixtures: pass must import, fail must be refused (XYZ: add nothing),
// indeterminate must not crash; every fuzz find joins one of the folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "exchange/DxfTestSupport.h"

namespace {

// A file that cannot be opened yields an empty string and no error, so the caller would import
// zero bytes.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Looks at one folder without its subfolders. The order of the files is up to the file system, and
// a missing folder throws.
std::vector<std::filesystem::path> FilesIn(const std::string& dir)
{
    std::vector<std::filesystem::path> out;
    const std::filesystem::path root = std::filesystem::path(TARV_TEST_DATA) / dir;
    for (const auto& entry : std::filesystem::directory_iterator(root))
        if (entry.is_regular_file())
            out.push_back(entry.path());
    return out;
}

class PointImportFixtures : public DxfImportTest {};

TEST_F(PointImportFixtures, Metafiles)
{
    for (const char* kind : {"pass", "fail", "indeterminate"}) {
        const std::vector<std::filesystem::path> files = FilesIn(std::string("wmf/") + kind);
        // Without this an empty folder would pass unnoticed, since the loop below would have
        // nothing to check.
        EXPECT_FALSE(files.empty()) << kind;
        for (const std::filesystem::path& path : files) {
            SCOPED_TRACE(path.string());
            // Each file starts from an empty drawing, so the entity count below belongs to it
            // alone.
            doc.ResetDrawing();
            int result = 0;
            {
                CTvImport worker(&doc);
                result = worker.ImportWmfBytes(ReadAll(path), path.string());
            }
            // Files of the third kind fall through both branches: they only have to come back from
            // the import, with whatever result.
            if (std::string(kind) == "pass") {
                EXPECT_EQ(result, 1);
                EXPECT_GT(doc.GetEntityCount(), 0);
            } else if (std::string(kind) == "fail") {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(doc.GetEntityCount(), 0);
            }
        }
    }
}

TEST_F(PointImportFixtures, PointLists)
{
    // The loop overwrites these two application settings. The checks inside do not leave the test
    // on failure, so the restore at its end is reached.
    const int16_t type = GetTarvApp().XyzInType;
    const double size = GetTarvApp().XyzInSize;
    for (const char* kind : {"pass", "fail", "indeterminate"}) {
        const std::vector<std::filesystem::path> files = FilesIn(std::string("xyz/") + kind);
        EXPECT_FALSE(files.empty()) << kind;
        for (const std::filesystem::path& path : files) {
            // Every list runs in all four modes, since each mode makes its entities from the same
            // points in its own way.
            for (int16_t mode = 1; mode <= 4; ++mode) {
                SCOPED_TRACE(path.string() + " mode " + std::to_string(mode));
                doc.ResetDrawing();
                GetTarvApp().XyzInType = mode;
                GetTarvApp().XyzInSize = 0.5;
                int result = 0;
                {
                    CTvImport worker(&doc);
                    result = worker.ImportXyzBytes(ReadAll(path), path.string());
                }
                // Holds for the "fail" files too: a list without usable points is a finished
                // import that adds nothing, unlike a refused metafile, which returns 0.
                EXPECT_EQ(result, 1);
                if (std::string(kind) == "pass") {
                    EXPECT_GT(doc.GetEntityCount(), 0);
                } else if (std::string(kind) == "fail") {
                    EXPECT_EQ(doc.GetEntityCount(), 0);
                }
            }
        }
    }
    GetTarvApp().XyzInType = type;
    GetTarvApp().XyzInSize = size;
}

} // namespace
