// The preview bitmap written beside a double-precision binary save.
#include "FileTestSupport.h"

#include <fstream>

#include "display/Bitmaps.h"
#include "files/AsciiDrawingFile.h"
#include "files/Previews.h"
#include "platform/RasterDC.h"
#include "support/ImageCompare.h"

namespace {

// A file that cannot be opened gives an empty vector, so callers check the size before they index
// into it.
std::vector<std::uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
}

// Reads four bytes, lowest first, without a range check: at + 3 must lie inside the vector.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) |
           (std::uint32_t(b[at + 2]) << 16) | (std::uint32_t(b[at + 3]) << 24);
}

// A white line, a red square and a mesh of two rows, in a view of 400 x 300 pixels.
struct PreviewDrawing : DocWithView {
    PreviewDrawing()
    {
        // The base constructor set the camera while the view had no size, so camera and matrix are
        // set again once the size is known.
        view.OnSize(400, 300);
        view.SetDefaultCamera(doc.GetUnitsFactor());
        view.BuildViewMatrix();
        EntityRecord record;
        record.type = 1;
        record.color = 0x02FFFFFF;
        const PointRecord line[2] = {{-200, -100, 0, 1}, {200, 100, 0, 1}};
        doc.AddEntityRecord(record, "", line, 2, 0);
        // Red sits in the lowest byte of the colour. The square repeats its first corner as a
        // fifth point, because a type 1 entity is not closed by itself.
        record.color = 0x020000FF;
        const PointRecord square[5] = {
            {-50, -50, 0, 1}, {50, -50, 0, 1}, {50, 50, 0, 1}, {-50, 50, 0, 1}, {-50, -50, 0, 1}};
        doc.AddEntityRecord(record, "", square, 5, 0);
        record.type = 32;
        record.color = 0x02008000;
        // The mesh header is given a count of 2 and no points; the two rows added next are its
        // members. Line, square, header and rows make the 5 entities the tests below count.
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
        // The preview follows the drawing file once it is in place.
        EXPECT_EQ(doc.OnSaveDocument(path.c_str()), 1);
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
        {"/a.b/plan", ""}, // a dot in a directory is no extension
        {"/d/.tw3", ""},   // the dot is the name's first character
        {"/a.b/c.d.tw3", "/a.b/c.d.prv"},
    };
    // An empty expected name means that the drawing has no extension to replace. Only the last
    // extension is exchanged, so c.d.tw3 keeps its .d.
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
        // All rows share one directory, so the preview left by an earlier row would pass for one
        // written by this row.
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
    // The pixels are given top row first, while the file starts with the bottom row. Two rows of
    // 12 bytes make an image size of 24, and with 54 bytes of headers a file size of 78.
    const std::vector<std::uint8_t> bytes = BuildBitmapFile(picture);
    // Rows of 9 bytes padded to 12; the bottom row first, blue, green, red.
    const std::vector<std::uint8_t> want = {
        'B', 'M', 78,  0, 0,   0, 0,   0, 0, 0, 54, 0, 0, 0, // file header
        40,  0,   0,   0, 3,   0, 0,   0, 2, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0, 24,
        0,   0,   0,   0, 0,   0, 0,   0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, // information header
        3,   2,   1,   6, 5,   4, 9,   8, 7, 0, 0,  0,                       // bottom row
        0,   0,   255, 0, 255, 0, 255, 0, 0, 0, 0,  0,                       // top row
    };
    EXPECT_TRUE(SameBytes(bytes, want));
    // A picture without pixels has no file form: building gives no bytes and writing returns 0.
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
        // The preview is drawn through this same view, so the user's scale and window centre are
        // noted first and must be unchanged after the save.
        const double scale = d.view.scale;
        const double centreX = d.view.windowCenterX;
        const double centreY = d.view.windowCenterY;
        ASSERT_EQ(d.doc.OnSaveDocument(dir.File(name).c_str()), 1);
        EXPECT_EQ(d.view.scale, scale);
        EXPECT_EQ(d.view.windowCenterX, centreX);
        EXPECT_EQ(d.view.windowCenterY, centreY);

        const std::vector<std::uint8_t> file = ReadAll(dir.File("PLAN.prv"));
        // Guards the header reads below, which do not check the size themselves.
        ASSERT_GE(file.size(), 54u);
        EXPECT_EQ(U32(file, 18), 142u); // the wide layout's size
        EXPECT_EQ(U32(file, 22), 128u);
        // A row of 142 pixels takes 426 bytes and is padded to 428, a multiple of 4; 128 rows and
        // 54 bytes of headers make 54838.
        EXPECT_EQ(file.size(), 54u + 128u * 428u);
        // The application's preview surface still holds the picture after the save, so the file
        // can be compared with it byte by byte.
        const DCBitmap* picture = GetTarvApp().PreviewDC->GetSurface();
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(SameBytes(BuildBitmapFile(*picture), file));
        EXPECT_TRUE(MatchesGolden(*picture, "files/save-preview.png"));
    }
}

TEST(Preview, AViewWithoutClientAreaGetsNoPicture)
{
    AppSettingsGuard guard;
    // Without OnSize the view has no client area to draw, and the function has to report false.
    DocWithView d; // never sized
    EXPECT_FALSE(DrawSavePreview(d.doc, d.view, false));
}

} // namespace

namespace {

// The open dialog's preview control as the tests play it: a 110 x 102 surface.
struct PreviewControl {
    // DrawnColumns relies on this size and on the white background.
    RasterDC dc{110, 102, 0xFFFFFF};
    DCRect client{0, 0, 110, 102};
};

TEST(OpenPreview, BothReadersDrawTheSamePictureAndPutTheCameraBack)
{
    AppSettingsGuard guard;
    GetTarvApp().SaveDoublePrecision = 1;
    PreviewDrawing d;
    const std::vector<std::uint8_t> binary = WriteBinaryDrawing(d.doc, false).value();
    const std::string ascii = WriteAsciiDrawing(d.doc, false).value();
    const PointRecord target = d.view.target;
    const double scale = d.view.scale;

    PreviewControl fromBinary;
    // A preview moves the view's camera. The reader restores scale and window centre itself, but
    // the rest comes back only through the swap, so each preview needs this call before it and
    // SwapPreviousView after it.
    d.view.SavePreviousView();
    ByteReader archive(binary);
    CTarvRetrieveBinary binaryReader(&d.doc);
    ASSERT_EQ(binaryReader.DrawPreview(archive, fromBinary.dc, fromBinary.client), 1);
    EXPECT_EQ(d.view.scale, scale); // scale and window centre come back at once
    d.view.SwapPreviousView();      // the caller puts the rest of the camera back
    EXPECT_EQ(d.view.target.x, target.x);
    EXPECT_EQ(d.view.target.y, target.y);
    // Copied now, before the ASCII preview below draws. If there is no surface, the empty bitmap
    // makes the comparison fail instead of dereferencing null.
    const DCBitmap binaryPicture =
        GetTarvApp().PreviewDC->GetSurface() ? *GetTarvApp().PreviewDC->GetSurface() : DCBitmap();
    EXPECT_TRUE(MatchesGolden(fromBinary.dc.GetBitmap(), "files/open-preview.png"));
    // The application's preview bitmap holds the same picture.
    EXPECT_EQ(binaryPicture.pixels, fromBinary.dc.GetBitmap().pixels);

    PreviewControl fromAscii;
    d.view.SavePreviousView();
    CTarvRetrieveAscii asciiReader(&d.doc);
    asciiReader.DrawPreviewText(ascii, fromAscii.dc, fromAscii.client);
    EXPECT_EQ(d.view.scale, scale);
    d.view.SwapPreviousView();
    EXPECT_EQ(d.view.target.x, target.x);
    // The same golden as for the binary reader, which is how the two pictures are held equal.
    EXPECT_TRUE(MatchesGolden(fromAscii.dc.GetBitmap(), "files/open-preview.png"));
    EXPECT_EQ(d.doc.GetEntityCount(), 5); // nothing was added

    // An ASCII file is no binary drawing: nothing drawn, the ASCII preview takes it.
    PreviewControl untouched;
    // A colour that neither the fixture nor a cleared control has, so that even filling the
    // background would be noticed.
    untouched.dc.Clear(0x123456);
    ByteReader text(ascii);
    EXPECT_EQ(binaryReader.DrawPreview(text, untouched.dc, untouched.client), 0);
    EXPECT_EQ(untouched.dc.GetPixel(5, 5), 0x123456u);
}

// Columns of the control that hold a pixel other than the background.
std::pair<int, int> DrawnColumns(const RasterDC& dc)
{
    // Scans column by column and leaves a column at its first drawn pixel. A blank control gives
    // {-1, -1}, which the caller sees as a width of 1 and rejects.
    int first = -1, last = -1;
    for (int x = 0; x < 110; ++x)
        for (int y = 0; y < 102; ++y)
            if (dc.GetPixel(x, y) != 0xFFFFFFu) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST(OpenPreview, TheBoxFillsNinetyPercentOfTheTighterDirection)
{
    // Both texts describe a box of 100 by 50. In a control of 110 by 102 the width is tighter, 110
    // / 100 = 1.1 against 102 / 50 = 2.04, so the box should be 0.9 * 110 = 99 columns wide.
    struct Row {
        const char* what;
        std::string text;
    } rows[] = {
        {"a 2-D header (depth 0 to 0)",
         "0 0 100 50 0  0  0 Tarvendix 3D Ver. 5.0\r\n1 5 0 0 0 1 0 0 0 0 0 0\r\n"
         "0 0\r\n100 0\r\n100 50\r\n0 50\r\n0 0\r\n"},
        {"a header of four numbers (z 0 to 1)",
         "0 0 100 50\r\n1 5 0 0 0 1 0 0 0 0 0 0\r\n0 0 0\r\n100 0 0\r\n100 50 0\r\n0 50 0\r\n"
         "0 0 0\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DocWithView d;
        // Seen straight from above in parallel, the depth of the box, 0 or 1, has no effect on its
        // width, so both headers must give the same columns.
        d.view.projection = 1; // parallel, looking down
        d.view.elevation = 1.5707963267949;
        d.view.azimuth = 0.0;
        d.view.BuildViewMatrix();
        PreviewControl control;
        CTarvRetrieveAscii(&d.doc).DrawPreviewText(row.text, control.dc, control.client);
        const auto [first, last] = DrawnColumns(control.dc);
        EXPECT_NEAR(last - first + 1, 99, 1); // 0.9 of 110, centred on 55
        EXPECT_NEAR((first + last) / 2.0, 55.0, 1.0);
    }
}

TEST(OpenPreview, DamagedFilesStopWhereTheDamageIs)
{
    AppSettingsGuard guard;
    PreviewDrawing d;
    const std::string ascii = WriteAsciiDrawing(d.doc, false).value();
    const std::vector<std::uint8_t> binary = WriteBinaryDrawing(d.doc, false).value();
    // Cuts the file at every seventh length, starting with an empty one. No result is checked,
    // since a cut may fall before or after the first drawable entity; each call just has to return
    // and add nothing to the drawing.
    for (std::size_t cut = 0; cut < ascii.size(); cut += 7) {
        PreviewControl control;
        CTarvRetrieveAscii(&d.doc).DrawPreviewText(ascii.substr(0, cut), control.dc,
                                                   control.client);
    }
    for (std::size_t cut = 0; cut < binary.size(); cut += 5) {
        PreviewControl control;
        ByteReader archive(binary.data(), cut);
        CTarvRetrieveBinary(&d.doc).DrawPreview(archive, control.dc, control.client);
    }
    EXPECT_EQ(d.doc.GetEntityCount(), 5);
}

} // namespace

namespace {

// Every file of both corpora through both previews: nothing added, nothing overrun (mesh rows
// of unequal length were one such find).
TEST(OpenPreview, CorporaDrawWithoutHarm)
{
    int files = 0;
    // Each file goes through the binary preview whatever its format, and through the ASCII preview
    // when the binary one returns 0.
    for (const char* format : {"binary", "ascii"})
        files += ForEachCorpusFile(format, [](const std::string&, const std::string&,
                                              const std::vector<std::uint8_t>& bytes) {
            // A new document for each file, so the expected count is 0 and one file's view cannot
            // influence the next.
            DocWithView d;
            PreviewControl control;
            ByteReader archive(bytes);
            if (!CTarvRetrieveBinary(&d.doc).DrawPreview(archive, control.dc, control.client))
                CTarvRetrieveAscii(&d.doc).DrawPreviewText(
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                    control.dc, control.client);
            EXPECT_EQ(d.doc.GetEntityCount(), 0);
        });
    // Missing corpus directories are skipped silently, so without this check the test would pass
    // having read nothing.
    EXPECT_GT(files, 10);
}

} // namespace
