// The preview bitmap written beside a double-precision binary save.
#include "FileTestSupport.h"

#include <fstream>

#include "display/Bitmaps.h"
#include "files/Previews.h"
#include "platform/RasterDC.h"
#include "support/ImageCompare.h"

namespace {

std::vector<std::uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
}

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) |
           (std::uint32_t(b[at + 2]) << 16) | (std::uint32_t(b[at + 3]) << 24);
}

// A white line, a red square and a mesh of two rows, in a view of 400 x 300 pixels.
struct PreviewDrawing : DocWithView {
    PreviewDrawing()
    {
        view.OnSize(400, 300);
        view.SetDefaultCamera(doc.GetUnitsFactor());
        view.BuildViewMatrix();
        EntityRecord record;
        record.type = 1;
        record.color = 0x02FFFFFF;
        const PointRecord line[2] = {{-200, -100, 0, 1}, {200, 100, 0, 1}};
        doc.AddEntityRecord(record, "", line, 2, 0);
        record.color = 0x020000FF;
        const PointRecord square[5] = {
            {-50, -50, 0, 1}, {50, -50, 0, 1}, {50, 50, 0, 1}, {-50, 50, 0, 1}, {-50, -50, 0, 1}};
        doc.AddEntityRecord(record, "", square, 5, 0);
        record.type = 32;
        record.color = 0x02008000;
        doc.AddEntityRecord(record, "", nullptr, 2, 0);
        for (int row = 0; row < 2; ++row) {
            record.type = 33;
            const PointRecord points[3] = {{100.0, 100.0 + 40 * row, 0, 1},
                                           {140.0, 100.0 + 40 * row, 0, 1},
                                           {180.0, 100.0 + 40 * row, 0, 1}};
            doc.AddEntityRecord(record, "", points, 3, 0);
        }
    }
    std::string Save(const std::string& path)
    {
        doc.pendingPath = path;
        const std::optional<std::vector<std::uint8_t>> bytes = WriteBinaryDrawing(doc, false);
        doc.pendingPath.clear();
        EXPECT_TRUE(bytes.has_value());
        return path;
    }
};

TEST(Preview, FileNames)
{
    struct Row {
        const char* drawing;
        const char* preview;
    } rows[] = {
        {"/d/PLAN.TW3", "/d/PLAN.prv"},
        {"plan.tw2", "plan.prv"},
        {"/a.b/plan", ""},  // a dot in a directory is no extension
        {"/d/.tw3", ""},     // the dot is the name's first character
        {"/a.b/c.d.tw3", "/a.b/c.d.prv"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PreviewFileName(row.drawing), row.preview) << row.drawing;
}

TEST(Preview, WrittenWithDoublePrecisionSavesOnly)
{
    TempDir dir;
    struct Row {
        const char* what;
        bool doublePrecision;
        std::uint16_t running;
        bool written;
    } rows[] = {
        {"double precision", true, 0, true},
        {"single precision", false, 0, false},
        {"a clipboard copy", true, kCommandEditCopy, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AppSettingsGuard guard;
        GetTarvApp().SaveDoublePrecision = row.doublePrecision ? 1 : 0;
        PreviewDrawing d;
        d.doc.SetRunningCommand(row.running);
        std::filesystem::remove(dir.File("PLAN.prv"));
        d.Save(dir.File("PLAN.TW3"));
        EXPECT_EQ(std::filesystem::exists(dir.File("PLAN.prv")), row.written);
    }
}

TEST(Preview, BitmapFileHeaderAndRows)
{
    DCBitmap picture;
    picture.width = 3;
    picture.height = 2;
    picture.pixels = {ColorRefToPixel(MakeRgb(255, 0, 0)), ColorRefToPixel(MakeRgb(0, 255, 0)),
                      ColorRefToPixel(MakeRgb(0, 0, 255)), ColorRefToPixel(MakeRgb(1, 2, 3)),
                      ColorRefToPixel(MakeRgb(4, 5, 6)),   ColorRefToPixel(MakeRgb(7, 8, 9))};
    const std::vector<std::uint8_t> bytes = BuildBitmapFile(picture);
    // Rows of 9 bytes padded to 12; the bottom row first, blue, green, red.
    const std::vector<std::uint8_t> want = {
        'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, // file header
        40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 24, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // information header
        3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0,              // bottom row
        0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0,        // top row
    };
    EXPECT_TRUE(SameBytes(bytes, want));
    EXPECT_TRUE(BuildBitmapFile(DCBitmap()).empty());
    EXPECT_EQ(WriteBitmapFile(DCBitmap(), "/nonexistent/x.prv"), 0);
}

TEST(Preview, PictureMatchesItsGoldenAndTheViewStaysAsItWas)
{
    TempDir dir;
    AppSettingsGuard guard;
    GetTarvApp().SaveDoublePrecision = 1;
    for (const char* name : {"PLAN.TW3", "PLAN.TW2"}) {
        SCOPED_TRACE(name);
        PreviewDrawing d;
        const double scale = d.view.scale;
        const double centreX = d.view.windowCenterX;
        const double centreY = d.view.windowCenterY;
        const bool twoD = std::string(name).find("TW2") != std::string::npos;
        d.doc.pendingPath = dir.File(name);
        ASSERT_TRUE(WriteBinaryDrawing(d.doc, twoD).has_value());
        d.doc.pendingPath.clear();
        EXPECT_EQ(d.view.scale, scale);
        EXPECT_EQ(d.view.windowCenterX, centreX);
        EXPECT_EQ(d.view.windowCenterY, centreY);

        const std::vector<std::uint8_t> file = ReadAll(dir.File("PLAN.prv"));
        ASSERT_GE(file.size(), 54u);
        EXPECT_EQ(U32(file, 18), 142u); // the wide layout's size
        EXPECT_EQ(U32(file, 22), 128u);
        EXPECT_EQ(file.size(), 54u + 128u * 428u);
        const DCBitmap* picture = GetTarvApp().PreviewDC->GetSurface();
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(SameBytes(BuildBitmapFile(*picture), file));
        EXPECT_TRUE(MatchesGolden(*picture, "files/save-preview.png"));
    }
}

TEST(Preview, AViewWithoutClientAreaGetsNoPicture)
{
    AppSettingsGuard guard;
    DocWithView d; // never sized
    EXPECT_FALSE(DrawSavePreview(d.doc, d.view, false));
}

} // namespace
