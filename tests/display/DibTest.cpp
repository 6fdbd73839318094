// Bitmap files read into packed DIBs: the header checks, the pixel formats, palettes, paint.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/Bitmaps.h"
#include "display/Dib.h"
#include "platform/ByteIO.h"
#include "platform/RasterDC.h"
#include "platform/RecordingDC.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as the format stores its numbers: 0x1234 is written as 34 12. Bits above the
// sixteenth are dropped.
void Put16(Bytes& b, std::uint32_t v)
{
    b.push_back(std::uint8_t(v & 0xFF));
    b.push_back(std::uint8_t((v >> 8) & 0xFF));
}

// Low half first, so 70000 (0x00011170) becomes 70 11 01 00. A negative height arrives here as its
// two's complement: -2 is written as FE FF FF FF.
void Put32(Bytes& b, std::uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A hand-assembled bitmap file; table entries are 0x00rrggbb.
struct BmpFields {
    // The tests fill these members by position, as in {40, 2, 1, 24, 0, {}, rows}, so reordering
    // them changes what each test file means. The value 12 selects the short header with 16-bit
    // sizes.
    std::uint32_t headerSize = 40;
    std::int32_t width = 1;
    // Negative for rows stored top first; a positive height means the bottom row comes first.
    std::int32_t height = 1;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> table;
    // The bytes exactly as stored, with each row padded to a multiple of four by the caller. With
    // compression 1 or 2 they are the run codes instead.
    Bytes rows;
    std::uint16_t planes = 1;
    // The number of table entries in use. 0 leaves the count to the bit depth, for example 256 at
    // 8 bits.
    std::uint32_t used = 0;
};

// Assembles the header, table and rows first and puts the 14-byte file header in front afterwards,
// because that header holds the total size. Nothing is checked, so the refusal tests can ask for
// impossible sizes, depths and compressions.
Bytes MakeBmp(const BmpFields& s)
{
    Bytes dib;
    Put32(dib, s.headerSize);
    if (s.headerSize == 12) {
        Put16(dib, std::uint32_t(s.width));
        Put16(dib, std::uint32_t(s.height));
        Put16(dib, s.planes);
        Put16(dib, s.bits);
    } else {
        Put32(dib, std::uint32_t(s.width));
        Put32(dib, std::uint32_t(s.height));
        Put16(dib, s.planes);
        Put16(dib, s.bits);
        Put32(dib, s.compression);
        // The image size stays 0 even for the run-length cases, so this field tells the reader
        // nothing about where the runs end.
        Put32(dib, 0);
        Put32(dib, 0);
        Put32(dib, 0);
        Put32(dib, s.used);
        Put32(dib, 0);
        // The fields above come to 40 bytes. A size of 124 is filled up with zeros, 40 changes
        // nothing, and 20 cuts the fields off after the compression.
        dib.resize(s.headerSize, 0);
    }
    // Blue goes first: 0x123456 is stored as 56 34 12. Entries take four bytes, but only three
    // after the 12-byte header.
    for (std::uint32_t c : s.table) {
        dib.push_back(std::uint8_t(c & 0xFF));
        dib.push_back(std::uint8_t((c >> 8) & 0xFF));
        dib.push_back(std::uint8_t((c >> 16) & 0xFF));
        if (s.headerSize != 12)
            dib.push_back(0);
    }
    dib.insert(dib.end(), s.rows.begin(), s.rows.end());
    Bytes file{'B', 'M'};
    Put32(file, std::uint32_t(14 + dib.size()));
    Put32(file, 0);
    Put32(file, std::uint32_t(14 + s.headerSize + s.table.size() * 4));
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

// Entry i repeats one hex digit six times, so a 4-bit pixel can be read off its colour: index 1 is
// 0x111111 and index 15 is white.
std::vector<std::uint32_t> Grey16()
{
    std::vector<std::uint32_t> t;
    for (std::uint32_t i = 0; i < 16; ++i)
        t.push_back(i * 0x111111);
    return t;
}

// Black except for one entry, so a pixel shows the colour only if exactly that index was looked
// up.
std::vector<std::uint32_t> Table256(std::uint32_t index, std::uint32_t color)
{
    std::vector<std::uint32_t> t(256, 0);
    t[index] = color;
    return t;
}

// Written 0x00rrggbb, like the table entries and the decoded pixels. Comparisons with a ColorRef
// palette go through MakeRgb instead.
constexpr std::uint32_t W = 0xFFFFFF;
constexpr std::uint32_t R = 0xFF0000;
constexpr std::uint32_t G = 0x00FF00;
constexpr std::uint32_t B = 0x0000FF;

struct PassCase {
    const char* name;
    BmpFields fields;
    int width;
    int height;
    std::vector<std::uint32_t> pixels; // top row first
};

// Rows are stored bottom first unless the height is negative. In the 1-bit case 0xA0 (101) is the
// bottom row and 0x40 (010) the top one, so the expected pixels begin 0, W, 0.
TEST(BitmapReader, ReadsEachFormToItsPixels)
{
    // In the RLE8 case 4,1 fills the bottom row with index 1, 0,0 ends the row, and 0,3,2,1,2,0
    // holds three literal pixels and a pad byte; 0,1 ends the picture, so the fourth top pixel
    // stays at index 0. In RLE4, 3,0x1F alternates the two nibbles: 1, F, 1. The 16-bit value
    // 0x7C1F has red and blue at 31 of 31 and green at 0, which widens to 0xFF00FF. The fourth
    // byte of a 32-bit pixel does not reach the result.
    const PassCase cases[] = {
        {"1 bit",
         {40, 3, 2, 1, 0, {0, W}, {0xA0, 0, 0, 0, 0x40, 0, 0, 0}},
         3,
         2,
         {0, W, 0, W, 0, W}},
        {"4 bits", {40, 2, 1, 4, 0, Grey16(), {0x1F, 0, 0, 0}}, 2, 1, {0x111111, W}},
        {"8 bits, 3 colours used",
         {40, 2, 2, 8, 0, {R, G, B}, {0, 1, 0, 0, 2, 0, 0, 0}, 1, 3},
         2,
         2,
         {B, R, R, G}},
        {"24 bits",
         {40, 2, 1, 24, 0, {}, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0}},
         2,
         1,
         {0x302010, 0x605040}},
        {"core header", {12, 2, 1, 8, 0, Table256(5, 0x123456), {5, 0, 0, 0}}, 2, 1, {0x123456, 0}},
        {"V5 header", {124, 1, 1, 24, 0, {}, {0x33, 0x22, 0x11, 0}}, 1, 1, {0x112233}},
        {"top-down", {40, 1, -2, 24, 0, {}, {0xFF, 0, 0, 0, 0, 0, 0xFF, 0}}, 1, 2, {B, R}},
        {"RLE8",
         {40, 4, 2, 8, 1, {0, R, G}, {4, 1, 0, 0, 0, 3, 2, 1, 2, 0, 0, 1}, 1, 3},
         4,
         2,
         {G, R, G, 0, R, R, R, R}},
        {"RLE4", {40, 3, 1, 4, 2, Grey16(), {3, 0x1F, 0, 1}}, 3, 1, {0x111111, W, 0x111111}},
        {"32 bits", {40, 1, 1, 32, 0, {}, {0x03, 0x02, 0x01, 0x7F}}, 1, 1, {0x010203}},
        {"16 bits", {40, 1, 1, 16, 0, {}, {0x1F, 0x7C, 0, 0}}, 1, 1, {0xFF00FF}},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = MakeBmp(c.fields);
        PackedDib dib;
        ASSERT_TRUE(ReadBitmapFile(file, dib));
        EXPECT_EQ(DibWidth(dib), c.width);
        // Either sign is accepted from DibHeight for the top-down case; the decoded picture below
        // must have a positive height.
        EXPECT_EQ(std::abs(DibHeight(dib)), c.height);
        DCBitmap picture;
        ASSERT_TRUE(DecodeDib(dib, picture));
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        EXPECT_EQ(picture.pixels, c.pixels);
    }
}

struct FailCase {
    const char* name;
    Bytes file;
};

// Takes the bytes by value, so the file passed in stays intact for the following cases.
Bytes WithByte(Bytes b, std::size_t at, std::uint8_t value)
{
    b[at] = value;
    return b;
}

Bytes Cut(Bytes b, std::size_t size)
{
    b.resize(size);
    return b;
}

TEST(BitmapReader, RefusesWhatTheHeadersDoNotHold)
{
    // A complete file: 4 pixels of 3 bytes make rows of 12 bytes without padding, 48 in all.
    // Taking one byte off the end therefore leaves the last row short.
    const Bytes good = MakeBmp({40, 4, 4, 24, 0, {}, Bytes(48, 0x55)});
    const Bytes eightBit =
        MakeBmp({40, 2, 1, 8, 0, std::vector<std::uint32_t>(256, G), {0, 0, 0, 0}});
    // The cuts fall in different parts: 14 bytes leave only the file header, 40 leave 26 bytes of
    // the 40-byte header, and 14 + 40 + 400 keep 100 of the 256 table entries. At 70000 x 70000
    // the rows would need 14.7 billion bytes, more than 32 bits can count, against the 48 given.
    const FailCase cases[] = {
        {"no BM", WithByte(good, 1, 'X')},
        {"14 bytes", Cut(good, 14)},
        {"cut header", Cut(good, 40)},
        {"a cut table", Cut(eightBit, 14 + 40 + 100 * 4)},
        {"cut rows", Cut(good, good.size() - 1)},
        {"300 colours at 8 bits",
         MakeBmp({40, 2, 1, 8, 0, std::vector<std::uint32_t>(300, G), {0, 0, 0, 0}, 1, 300})},
        {"width 0", MakeBmp({40, 0, 4, 24, 0, {}, Bytes(48, 0)})},
        {"height 0", MakeBmp({40, 4, 0, 24, 0, {}, Bytes(48, 0)})},
        {"70000 x 70000", MakeBmp({40, 70000, 70000, 24, 0, {}, Bytes(48, 0)})},
        {"two planes", MakeBmp({40, 4, 4, 24, 0, {}, Bytes(48, 0), 2})},
        {"compression 9", MakeBmp({40, 4, 4, 24, 9, {}, Bytes(48, 0)})},
        {"RLE8 at 24 bits", MakeBmp({40, 4, 4, 24, 1, {}, Bytes(48, 0)})},
        {"3 bits", MakeBmp({40, 4, 4, 3, 0, {}, Bytes(48, 0)})},
        {"header of 20 bytes", MakeBmp({20, 4, 4, 24, 0, {}, Bytes(48, 0)})},
        {"empty", Bytes()},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        PackedDib dib;
        // Old contents, so the test shows that a refused file empties the result and does not
        // leave the previous picture in it.
        dib.bytes = {1, 2, 3};
        EXPECT_FALSE(ReadBitmapFile(c.file, dib));
        EXPECT_TRUE(dib.IsEmpty());
        BitmapFileInfo info;
        EXPECT_FALSE(CheckBitmapFile(c.file, c.file.size(), info));
    }
}

TEST(BitmapReader, ReadsAFileFromDiskAndRefusesAMissingOne)
{
    const std::string path = testing::TempDir() + "dib_reader.bmp";
    const Bytes file = MakeBmp({40, 2, 1, 24, 0, {}, {1, 2, 3, 4, 5, 6, 0, 0}});
    // The stream is a temporary and closes at the end of this statement, so the bytes are on disk
    // before the read below.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    PackedDib dib;
    ASSERT_TRUE(ReadBitmapFile(path, dib));
    // A packed DIB starts at the info header; the 14 bytes of the file header are left out.
    EXPECT_EQ(dib.bytes.size(), file.size() - 14);
    // The same dib is used again, so this also checks that a missing file clears the picture read
    // before.
    EXPECT_FALSE(ReadBitmapFile(path + ".missing", dib));
    EXPECT_TRUE(dib.IsEmpty());
}

TEST(BitmapReader, ColourCountsAndPalettes)
{
    PackedDib dib;
    ASSERT_TRUE(ReadBitmapFile(MakeBmp({40, 1, 1, 24, 0, {}, {0, 0, 0, 0}}), dib));
    EXPECT_EQ(DibNumColors(dib), 0u);
    EXPECT_EQ(DibPaletteSize(dib), 0u);
    // Starts with one entry to show that a bitmap without a table empties the palette as well as
    // returning false.
    std::vector<ColorRef> palette{1};
    EXPECT_FALSE(CreateDibPalette(dib, palette));
    EXPECT_TRUE(palette.empty());

    // The used count of 3 wins over the 256 entries that 8 bits allow, which gives 3 * 4 = 12
    // bytes of table.
    ASSERT_TRUE(ReadBitmapFile(MakeBmp({40, 1, 1, 8, 0, {R, G, B}, {0, 0, 0, 0}, 1, 3}), dib));
    EXPECT_EQ(DibNumColors(dib), 3u);
    EXPECT_EQ(DibPaletteSize(dib), 12u);
    ASSERT_TRUE(CreateDibPalette(dib, palette));
    EXPECT_EQ(palette,
              (std::vector<ColorRef>{MakeRgb(255, 0, 0), MakeRgb(0, 255, 0), MakeRgb(0, 0, 255)}));

    // Table entries after the 12-byte header have three bytes, so 16 colours take 48 bytes and not
    // 64.
    ASSERT_TRUE(ReadBitmapFile(MakeBmp({12, 1, 1, 4, 0, Grey16(), {0, 0, 0, 0}}), dib));
    EXPECT_EQ(DibNumColors(dib), 16u);
    EXPECT_EQ(DibPaletteSize(dib), 48u);
}

TEST(BitmapReader, EqualRectanglesCopyAndAWiderOneStretches)
{
    PackedDib dib;
    ASSERT_TRUE(
        ReadBitmapFile(MakeBmp({40, 2, 1, 24, 0, {}, {0, 0, 0xFF, 0xFF, 0, 0, 0, 0}}), dib));
    RecordingDC log(20, 20);
    EXPECT_EQ(PaintDib(log, DCRect{10, 10, 12, 11}, dib, DCRect{0, 0, 2, 1}), 1);
    EXPECT_EQ(log.GetLog().back(), "StretchDIBits 10 10 12 11 2 1 0 0 2 1 0x00cc0020");
    // Filled with 0, so the two pixels right of the copied rectangle must still be 0 afterwards.
    RasterDC same(4, 1, 0);
    PaintDib(same, DCRect{0, 0, 2, 1}, dib, DCRect{0, 0, 2, 1});
    EXPECT_EQ(same.GetBitmap().pixels, (std::vector<std::uint32_t>{R, B, 0, 0}));
    // Two source pixels over four columns: each one is doubled, without blending at the border
    // between red and blue.
    RasterDC wider(4, 1, 0);
    PaintDib(wider, DCRect{0, 0, 4, 1}, dib, DCRect{0, 0, 2, 1});
    EXPECT_EQ(wider.GetBitmap().pixels, (std::vector<std::uint32_t>{R, R, B, B}));
    // An empty DIB is no error for the caller: nothing is painted and the result is 0.
    EXPECT_EQ(PaintDib(log, DCRect{0, 0, 4, 1}, PackedDib(), DCRect{0, 0, 2, 1}), 0);
}

TEST(BitmapWriter, TwentyFourAndEightBitFilesReadBackEqual)
{
    DCBitmap picture{99, 3, {}};
    // The three bytes of a pixel mostly differ (i = 1 gives 0x010203), so swapped channels or rows
    // would show. From i = 255 on the product passes 24 bits and the mask removes the excess.
    for (int i = 0; i < 99 * 3; ++i)
        picture.pixels.push_back(std::uint32_t(i * 0x010203) & 0xFFFFFF);
    const Bytes file24 = BuildBitmapFile(picture);
    ASSERT_EQ(file24.size(), 54u + 300u * 3u); // rows of 297 bytes padded to 300
    PackedDib dib;
    ASSERT_TRUE(ReadBitmapFile(file24, dib));
    DCBitmap back;
    ASSERT_TRUE(DecodeDib(dib, back));
    EXPECT_EQ(back.pixels, picture.pixels);

    const std::vector<ColorRef> palette{MakeRgb(0, 0, 0), MakeRgb(255, 0, 0), MakeRgb(0, 0, 255)};
    DCBitmap indexed{100, 50, std::vector<std::uint32_t>(5000, B)};
    // A single red pixel in the top left corner; rows written or read in the wrong order would
    // move it to the bottom.
    indexed.pixels[0] = R;
    const Bytes file8 = BuildBitmapFile(indexed, &palette);
    // 14 + 40 + 256 * 4 = 1078 bytes before the pixels, then 50 rows of 100 bytes, which need no
    // padding.
    ASSERT_EQ(file8.size(), 6078u);
    EXPECT_EQ(file8[10] | (file8[11] << 8), 1078);
    // The bit count lies 14 bytes into the info header, which itself starts at byte 14.
    EXPECT_EQ(file8[28], 8);
    ASSERT_TRUE(ReadBitmapFile(file8, dib));
    // The file carries a full table although the palette given has only three colours.
    EXPECT_EQ(DibNumColors(dib), 256u);
    ASSERT_TRUE(DecodeDib(dib, back));
    EXPECT_EQ(back.pixels, indexed.pixels);
}

// Every file under tests/data/bmp: pass reads and decodes, fail is refused, the rest must
// not crash.
TEST(BitmapReader, Corpus)
{
    namespace fs = std::filesystem;
    int files = 0;
    for (const std::string kind : {"pass", "fail", "indeterminate"}) {
        const fs::path dir = fs::path(TARV_TEST_DATA) / "bmp" / kind;
        if (!fs::exists(dir))
            continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            SCOPED_TRACE(entry.path().string());
            // A file that can't be opened counts as empty and so as refused; under "pass" that
            // fails the test.
            const Bytes bytes = ReadFileBytes(entry.path().string()).value_or(Bytes());
            PackedDib dib;
            const bool read = ReadBitmapFile(bytes, dib);
            DCBitmap picture;
            // Decoding is tried only after a successful read. A "fail" file must already be
            // refused by the read, and for "indeterminate" files no result is checked.
            const bool decoded = read && DecodeDib(dib, picture);
            if (kind == "pass") {
                EXPECT_TRUE(decoded);
            } else if (kind == "fail") {
                EXPECT_FALSE(read);
            }
            ++files;
        }
    }
    // Missing directories are skipped above, so without this a wrong data path would pass with
    // nothing tested.
    EXPECT_GT(files, 0);
}

// Writes the seed files of the corpus (run with --gtest_also_run_disabled_tests).
TEST(BitmapReader, DISABLED_WriteSeeds)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::path(TARV_TEST_DATA) / "bmp";
    // Creates the directory when needed and overwrites a seed of the same name. The stream closes
    // on return.
    auto save = [&](const char* kind, const char* name, const Bytes& bytes) {
        fs::create_directories(root / kind);
        std::ofstream out(root / kind / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    // Corpus asks only that these decode; the pixel values of such forms are compared in
    // ReadsEachFormToItsPixels.
    save("pass", "1bit.bmp", MakeBmp({40, 3, 2, 1, 0, {0, W}, {0xA0, 0, 0, 0, 0x40, 0, 0, 0}}));
    save("pass", "4bit.bmp", MakeBmp({40, 2, 1, 4, 0, Grey16(), {0x1F, 0, 0, 0}}));
    save("pass", "8bit-used3.bmp",
         MakeBmp({40, 2, 2, 8, 0, {R, G, B}, {0, 1, 0, 0, 2, 0, 0, 0}, 1, 3}));
    save("pass", "24bit.bmp", MakeBmp({40, 2, 1, 24, 0, {}, {1, 2, 3, 4, 5, 6, 0, 0}}));
    save("pass", "core-8bit.bmp", MakeBmp({12, 2, 1, 8, 0, Table256(5, 0x123456), {5, 0, 0, 0}}));
    save("pass", "v5-24bit.bmp", MakeBmp({124, 1, 1, 24, 0, {}, {0x33, 0x22, 0x11, 0}}));
    save("pass", "topdown.bmp", MakeBmp({40, 1, -2, 24, 0, {}, {0xFF, 0, 0, 0, 0, 0, 0xFF, 0}}));
    save("pass", "rle8.bmp",
         MakeBmp({40, 4, 2, 8, 1, {0, R, G}, {4, 1, 0, 0, 0, 3, 2, 1, 2, 0, 0, 1}, 1, 3}));
    save("pass", "rle4.bmp", MakeBmp({40, 3, 1, 4, 2, Grey16(), {3, 0x1F, 0, 1}}));
    save("pass", "16bit.bmp", MakeBmp({40, 1, 1, 16, 0, {}, {0x1F, 0x7C, 0, 0}}));
    save("pass", "32bit.bmp", MakeBmp({40, 1, 1, 32, 0, {}, {3, 2, 1, 0x7F}}));
    const Bytes good = MakeBmp({40, 4, 4, 24, 0, {}, Bytes(48, 0x55)});
    save("fail", "no-bm.bmp", WithByte(good, 1, 'X'));
    save("fail", "14-bytes.bmp", Cut(good, 14));
    save("fail", "cut-rows.bmp", Cut(good, good.size() - 1));
    save("fail", "300-colours.bmp",
         MakeBmp({40, 2, 1, 8, 0, std::vector<std::uint32_t>(300, G), {0, 0, 0, 0}, 1, 300}));
    save("fail", "70000.bmp", MakeBmp({40, 70000, 70000, 24, 0, {}, Bytes(48, 0)}));
    save("fail", "two-planes.bmp", MakeBmp({40, 4, 4, 24, 0, {}, Bytes(48, 0), 2}));
    save("fail", "compression9.bmp", MakeBmp({40, 4, 4, 24, 9, {}, Bytes(48, 0)}));
    // Runs that leave the picture, deltas past its end, a cut absolute run.
    save("indeterminate", "rle8-overrun.bmp",
         MakeBmp({40, 2, 2, 8, 1, {R, G}, {255, 1, 0, 2, 200, 200, 0, 9, 1}, 1, 2}));
    // The absolute run announces 7 pixels, which take four bytes, but only one byte follows, and
    // the row has room for just 5.
    save("indeterminate", "rle4-cut.bmp", MakeBmp({40, 5, 1, 4, 2, Grey16(), {0, 7, 0x12}}));
}

} // namespace
