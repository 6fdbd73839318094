// The metafile export: placeable header, the fit to 32000 units, the records, the view kept.
#include "exchange/ExportFixture.h"

#include <cstdlib>

#include "platform/ByteIO.h"
#include "platform/MetafileDC.h"

namespace {

// Metafiles are little-endian. The casts to uint8_t keep a byte such as 0xCD from being
// sign-extended and spoiling the upper half.
uint16_t Word(const std::string& b, std::size_t at)
{
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

int16_t Signed(const std::string& b, std::size_t at)
{
    return int16_t(Word(b, at));
}

// The low word comes first, so bytes D7 CD C6 9A read as 0x9AC6CDD7.
uint32_t Dword(const std::string& b, std::size_t at)
{
    return Word(b, at) | (uint32_t(Word(b, at + 2)) << 16);
}

// The parameters leave out the record's size and function, which take three words.
struct MetaRecord {
    uint16_t function;
    std::vector<int16_t> params;
};

// The records after the 22-byte placeable header and the 18-byte metafile header.
std::vector<MetaRecord> Records(const std::string& b)
{
    // Sizes count 16-bit words, so a record of size 5 is 10 bytes long and has two parameters. The
    // walk ends at a size under 3, which could not hold the record's own head and at 0 would never
    // advance, at a record running past the end, or after function 0. That terminator is still
    // added, so callers can check that it comes last.
    std::vector<MetaRecord> out;
    std::size_t at = 22 + 18;
    while (at + 6 <= b.size()) {
        const uint32_t size = Dword(b, at);
        if (size < 3 || at + size * 2 > b.size())
            break;
        MetaRecord r{Word(b, at + 4), {}};
        for (uint32_t i = 3; i < size; ++i)
            r.params.push_back(Signed(b, at + 2 * i));
        out.push_back(r);
        at += size * 2;
        if (r.function == 0)
            break;
    }
    return out;
}

class MetafileExportTest : public ExportTest {
protected:
    MetafileExportTest()
    {
        view.projection = 1;
        view.elevation = 0.0;
        view.azimuth = 0.0;
        view.windowCenterX = 320;
        view.windowCenterY = 240;
        // The matrix is built from the fields above, so it has to come after them.
        view.BuildViewMatrix();
    }
    std::string Export()
    {
        // The answer is the path the faked save dialog returns; tests read it again after the
        // export.
        dialogs.answer = temp.File("out.wmf");
        CTvExport worker(doc);
        EXPECT_EQ(worker.ExportMetafile(), 1);
        return ReadWhole(dialogs.answer);
    }
};

// The last of the eleven header words is the XOR of the ten before it, so XORing all of them gives
// 0. The third box goes beyond the 16-bit range to test the limiting of coordinates.
TEST(PlaceableHeaderTest, WordsXorToZero)
{
    for (const auto& box : {std::array<int, 4>{0, 0, 32000, 16000},
                            std::array<int, 4>{-16000, -300, 16000, 300},
                            std::array<int, 4>{-70000, 5, 70000, 99999}}) {
        const std::vector<uint8_t> h = MakePlaceableHeader(box[0], box[1], box[2], box[3]);
        ASSERT_EQ(h.size(), 22u);
        uint16_t sum = 0;
        for (std::size_t i = 0; i < 22; i += 2)
            sum ^= uint16_t(h[i] | (h[i + 1] << 8));
        EXPECT_EQ(sum, 0);
        const std::string s(h.begin(), h.end());
        EXPECT_EQ(Dword(s, 0), 0x9AC6CDD7u);
        // Byte 14 holds the units per inch.
        EXPECT_EQ(Word(s, 14), 576);
        EXPECT_GE(Signed(s, 10), Signed(s, 6)); // a box kept within 16 bits does not wrap
    }
}

TEST_F(MetafileExportTest, WiderDrawingIsFittedTo32000AndTheViewKept)
{
    Add(1, {P(0, 0), P(100, 0), P(100, 20)});
    // The export fits the drawing by changing the view, so the values are noted here and compared
    // exactly afterwards.
    const double scale = view.scale, cx = view.windowCenterX, cy = view.windowCenterY;
    const std::string b = Export();
    EXPECT_EQ(view.scale, scale);
    EXPECT_EQ(view.windowCenterX, cx);
    EXPECT_EQ(view.windowCenterY, cy);

    ASSERT_GT(b.size(), 40u);
    uint16_t sum = 0;
    for (std::size_t i = 0; i < 22; i += 2)
        sum ^= Word(b, i);
    EXPECT_EQ(sum, 0);
    // The placeable header stores the box as left, top, right, bottom from byte 6 on.
    const int left = Signed(b, 6), top = Signed(b, 8), right = Signed(b, 10),
              bottom = Signed(b, 12);
    // The fit spans the margined box over 32000 units; the box read again lies inside it.
    EXPECT_GT(right - left, 28000);
    EXPECT_LE(right - left, 32000);
    EXPECT_LT(bottom - top, 32000);
    // The metafile header counts its words and its largest record.
    EXPECT_EQ(Word(b, 22), 1);
    EXPECT_EQ(Word(b, 24), 9);
    EXPECT_EQ(Word(b, 26), 0x0300);
    // The size at byte 28 counts words from the metafile header on, without the 22 placeable
    // bytes.
    EXPECT_EQ(Dword(b, 28) * 2, b.size() - 22);

    const std::vector<MetaRecord> records = Records(b);
    ASSERT_GE(records.size(), 3u);
    // The window origin and then its extent must come first and agree with the placeable box. Both
    // records store y before x, hence top before left and height before width.
    EXPECT_EQ(records[0].function, 0x020B);
    EXPECT_EQ(records[0].params, (std::vector<int16_t>{int16_t(top), int16_t(left)}));
    EXPECT_EQ(records[1].function, 0x020C);
    EXPECT_EQ(records[1].params,
              (std::vector<int16_t>{int16_t(bottom - top), int16_t(right - left)}));
    EXPECT_EQ(records.back().function, 0);
    uint32_t largest = 0;
    int lines = 0;
    for (const MetaRecord& r : records) {
        // Adds back the three words of size and function that Records leaves out, to compare with
        // the largest record size in the header.
        largest = std::max<uint32_t>(largest, uint32_t(r.params.size() + 3));
        // Lines may be written as single LineTo records (0x0213) or as a polyline (0x0325); either
        // will do.
        lines += r.function == 0x0213 || r.function == 0x0325;
    }
    EXPECT_EQ(Dword(b, 34), largest);
    EXPECT_GE(lines, 1);
}

TEST_F(MetafileExportTest, BoxFarFromTheOriginStaysWithin16Bits)
{
    Add(1, {P(0, 0), P(100, 0), P(100, 20)});
    // A centre of 60000 lies above 32767, the largest signed 16-bit coordinate, so unshifted
    // output would wrap around.
    view.windowCenterX = 60000;
    view.BuildViewMatrix();
    const std::string b = Export();
    EXPECT_EQ(view.windowCenterX, 60000);
    const int left = Signed(b, 6), right = Signed(b, 10);
    EXPECT_LT(left, right);
    EXPECT_GT(right - left, 28000);
    const std::vector<MetaRecord> records = Records(b);
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[0].params[1], left);
    EXPECT_EQ(records[1].params[1], right - left);
    // Every line end lies inside the box.
    for (const MetaRecord& r : records)
        if (r.function == 0x0213 || r.function == 0x0214) {
            // MoveTo and LineTo store y first, so params[1] is x. One unit of slack allows for
            // rounding.
            EXPECT_GE(r.params[1], left - 1);
            EXPECT_LE(r.params[1], right + 1);
        }
}

// Nothing is added, so there is no extent to divide by when fitting; the scale must stay and the
// box must still not be empty.
TEST_F(MetafileExportTest, DrawingWithoutWidthOrHeightKeepsTheZoom)
{
    const double scale = view.scale;
    const std::string b = Export();
    EXPECT_EQ(view.scale, scale);
    EXPECT_GT(Signed(b, 10), Signed(b, 6)); // a box of at least one unit
    EXPECT_GT(Signed(b, 12), Signed(b, 8));
    // The handle word at byte 4 and the reserved words at 16 and 18 are left out, so they must
    // cancel out, as they do when zero.
    EXPECT_EQ(Word(b, 20) ^ Word(b, 0) ^ Word(b, 2) ^ Word(b, 6) ^ Word(b, 8) ^ Word(b, 10) ^
                  Word(b, 12) ^ Word(b, 14),
              0);
}

// No answer is set for the dialog, which stands for a cancel. The dialog must still have been
// asked once, with its title and suggested name.
TEST_F(MetafileExportTest, CancelWritesNothing)
{
    Add(1, {P(0, 0), P(10, 10)});
    CTvExport worker(doc);
    EXPECT_EQ(worker.ExportMetafile(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].title, "Save Windows Metafile");
    EXPECT_EQ(dialogs.requests[0].initialName, "PART.wmf");
}

TEST_F(MetafileExportTest, UnwritableDestinationGetsAMessageAndTheViewIsKept)
{
    Add(1, {P(0, 0), P(10, 10)});
    const double scale = view.scale;
    // The directory "missing" is never created, so the file cannot be opened there.
    dialogs.answer = temp.File("missing/out.wmf");
    CTvExport worker(doc);
    EXPECT_EQ(worker.ExportMetafile(), 0);
    // The view must be restored on the failing path as well.
    EXPECT_EQ(view.scale, scale);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find(dialogs.answer), std::string::npos);
}

// Compares the export byte for byte with a stored file, so any change in record order, colours or
// rounding shows up.
TEST_F(MetafileExportTest, SmallMetafileGolden)
{
    Add(1, {P(0, 0), P(40, 0), P(40, 20), P(0, 20), P(0, 0)}, 1, 0x020000FF);
    Add(1, {P(0, 0), P(40, 20)}, 1, 0x02FF0000);
    const std::string b = Export();
    const std::string path = std::string(TARV_TEST_DATA) + "/exchange/small.wmf";
    const std::optional<std::vector<uint8_t>> want = ReadFileBytes(path);
    // A missing golden file or a set TARV_WRITE_GOLDEN writes the new bytes to the output
    // directory and fails on purpose, so a regenerating run cannot pass as a comparison. The
    // stored file itself is not touched.
    if (!want || std::getenv("TARV_WRITE_GOLDEN")) {
        std::filesystem::create_directories(TARV_TEST_OUT);
        WriteFileAtomically(std::string(TARV_TEST_OUT) + "/small.wmf", b);
        FAIL() << "golden small.wmf written to " << TARV_TEST_OUT;
    }
    EXPECT_EQ(b, std::string(want->begin(), want->end()));
}

// An outside reader: wmf2svg (libwmf-bin) turns the metafile into the drawn lines.
TEST_F(MetafileExportTest, OutsideReaderDrawsTheLines)
{
    // The shell's "command -v" exits with non-zero when the tool is not found.
    if (std::system("command -v wmf2svg >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "wmf2svg is missing";
    Add(1, {P(0, 0), P(40, 0), P(40, 20)}, 1, 0x020000FF);
    Export();
    const std::string svg = temp.File("out.svg");
    const std::string command =
        "wmf2svg -o " + svg + " " + dialogs.answer + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string text = ReadWhole(svg);
    EXPECT_NE(text.find("<svg"), std::string::npos);
    // The polyline's two red segments come out as lines of that stroke.
    int red = 0;
    // Counts the matches by searching on from one past the last hit; three points give two
    // segments, so at least two are expected.
    for (std::size_t at = text.find("stroke:red"); at != std::string::npos;
         at = text.find("stroke:red", at + 1))
        ++red;
    EXPECT_GE(red, 2) << text.substr(0, 2000);
    EXPECT_NE(text.find("<line"), std::string::npos);
}

} // namespace
