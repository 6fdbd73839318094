// Little-endian byte reading and writing, truncated input and atomic saves.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

#include "platform/ByteIO.h"

namespace {

// Checks the byte layout, the reader's failure state and file saving. The memory tests mostly fill
// a ByteWriter or a small array and read it through a ByteReader, whole or cut short; the file
// tests work in real directories. Those come from this helper, which empties and recreates a
// directory by name under TARV_TEST_OUT, so leftovers of an earlier run cannot upset the counts of
// directory entries. Tests need different names, as a call wipes what is there.
std::filesystem::path TempDir(const char* name)
{
    const std::filesystem::path dir = std::filesystem::path(TARV_TEST_OUT) / "byteio" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace

TEST(ByteIO, WriterAndReaderAgreeOnLittleEndian)
{
    ByteWriter writer;
    writer.WriteU8(0xAB);
    writer.WriteI16(-2);
    writer.WriteU16(0x1234);
    writer.WriteI32(-100000);
    writer.WriteU32(0xDEADBEEF);
    writer.WriteFloat(1.5f);
    writer.WriteDouble(-0.25);
    writer.WriteBytes("xy");
    // No padding, length or terminator: 27 bytes. -100000 is 0xFFFE7960, hence 60 79 FE FF, and
    // 1.5f is 0x3FC00000, hence 00 00 C0 3F.
    const std::vector<std::uint8_t> expected = {
        0xAB, 0xFE, 0xFF, 0x34, 0x12, 0x60, 0x79, 0xFE, 0xFF, 0xEF, 0xBE, 0xAD, 0xDE, 0x00,
        0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0xBF, 'x',  'y'};
    EXPECT_EQ(writer.Bytes(), expected);

    ByteReader reader(std::span<const std::uint8_t>(writer.Bytes()));
    std::uint8_t u8 = 0;
    std::int16_t i16 = 0;
    std::uint16_t u16 = 0;
    std::int32_t i32 = 0;
    std::uint32_t u32 = 0;
    float f = 0;
    double d = 0;
    char text[2];
    EXPECT_TRUE(reader.ReadU8(u8) && reader.ReadI16(i16) && reader.ReadU16(u16) &&
                reader.ReadI32(i32) && reader.ReadU32(u32) && reader.ReadFloat(f) &&
                reader.ReadDouble(d) && reader.ReadBytes(text, 2));
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i32, -100000);
    EXPECT_EQ(u32, 0xDEADBEEFu);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -0.25);
    EXPECT_EQ(std::string(text, 2), "xy");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_FALSE(reader.Failed());
}

TEST(ByteIO, ShortReadsFailWithoutMovingAndStayFailed)
{
    const std::uint8_t bytes[] = {0x01, 0x02, 0x03};
    ByteReader reader(bytes, sizeof bytes);
    std::uint16_t u16 = 0;
    ASSERT_TRUE(reader.ReadU16(u16));
    EXPECT_EQ(u16, 0x0201);

    // Not 0 at the start, so the check below shows that a failed read writes 0.
    std::uint32_t u32 = 7;
    EXPECT_FALSE(reader.ReadU32(u32));
    EXPECT_EQ(u32, 0u);
    EXPECT_EQ(reader.Position(), 2u);
    EXPECT_TRUE(reader.Failed());

    // The byte that is there is not handed out after a failure.
    std::uint8_t u8 = 9;
    EXPECT_FALSE(reader.ReadU8(u8));
    EXPECT_EQ(u8, 0);
    // The position stayed at 2, so once the failure is cleared the third byte can be read.
    reader.ClearFailure();
    EXPECT_TRUE(reader.ReadU8(u8));
    EXPECT_EQ(u8, 3);
}

TEST(ByteIO, TruncatedInputAtEveryLength)
{
    ByteWriter writer;
    writer.WriteDouble(3.0);
    writer.WriteI32(5);
    // The full 12 bytes are left out, as they would succeed. From 8 to 11 the double is read and
    // the integer fails; below 8 the double already fails.
    for (std::size_t length = 0; length < writer.Size(); ++length) {
        ByteReader reader(writer.Bytes().data(), length);
        double d = 0;
        std::int32_t i = 0;
        const bool ok = reader.ReadDouble(d) && reader.ReadI32(i);
        EXPECT_FALSE(ok) << length;
        EXPECT_TRUE(reader.Failed()) << length;
        EXPECT_LE(reader.Position(), length);
    }
}

TEST(ByteIO, SkipSeekPeekAndHugeSizesStayInside)
{
    const std::uint8_t bytes[] = {1, 2, 3, 4};
    ByteReader reader(bytes, sizeof bytes);
    EXPECT_TRUE(reader.Skip(1));
    auto peeked = reader.Peek(2);
    ASSERT_TRUE(peeked);
    EXPECT_EQ((*peeked)[0], 2);
    EXPECT_EQ(reader.Position(), 1u);
    EXPECT_FALSE(reader.Peek(4));
    std::vector<std::uint8_t> out;
    // With the position at 1, adding SIZE_MAX wraps around to 0; a check on that sum would let the
    // read through.
    EXPECT_FALSE(reader.ReadBytes(out, SIZE_MAX));
    EXPECT_TRUE(out.empty());
    reader.ClearFailure();
    EXPECT_FALSE(reader.Skip(SIZE_MAX));
    reader.ClearFailure();
    // Position 4 is the end and a valid place to stand; 5 is past it.
    EXPECT_TRUE(reader.Seek(4));
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_FALSE(reader.Seek(5));
}

TEST(ByteIO, PatchesOnlyInsideWhatWasWritten)
{
    ByteWriter writer;
    writer.WriteU32(0);
    writer.WriteU16(0);
    EXPECT_TRUE(writer.PatchU32(0, 0x04030201));
    EXPECT_TRUE(writer.PatchU16(4, 0x0605));
    // Bytes 3 to 6 are needed but the last written one is 5, so a patch that fits in part is
    // refused whole.
    EXPECT_FALSE(writer.PatchU32(3, 1));
    EXPECT_FALSE(writer.PatchU16(SIZE_MAX, 1));
    EXPECT_EQ(writer.Bytes(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(ByteIO, FilesLoadWholeAndSaveAtomically)
{
    const auto dir = TempDir("save");
    const std::string path = (dir / "plan.tw3").string();
    ASSERT_TRUE(WriteFileAtomically(path, std::string_view("old")));
    ::chmod(path.c_str(), 0640);

    ByteWriter writer;
    writer.WriteBytes("new content");
    ASSERT_TRUE(writer.SaveToFile(path));
    ByteReader reader;
    ASSERT_TRUE(reader.OpenFile(path));
    EXPECT_EQ(reader.Size(), 11u);
    char first = 0;
    reader.ReadBytes(&first, 1);
    EXPECT_EQ(first, 'n');
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // A new file put in the place of the old one would come with its own mode, so the save has to
    // carry 0640 over.
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // Nothing but the target is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              1);

    // A save that cannot happen leaves the old file alone.
    EXPECT_FALSE(WriteFileAtomically((dir / "missing" / "x.tw3").string(), std::string_view("x")));
    EXPECT_FALSE(ReadFileBytes((dir / "missing.tw3").string()));
    EXPECT_FALSE(reader.OpenFile((dir / "missing.tw3").string()));
    EXPECT_TRUE(reader.Failed());
}

TEST(ByteIO, SavingThroughASymbolicLinkKeepsTheLink)
{
    const auto dir = TempDir("link");
    std::filesystem::create_directories(dir / "real");
    const auto target = dir / "real" / "tarv3d.ini";
    const auto link = dir / "tarv3d.ini";
    ASSERT_TRUE(WriteFileAtomically(target.string(), std::string_view("old")));
    // The relative target counts from the directory of the link, not from the working directory,
    // and the save must resolve it that way.
    std::filesystem::create_symlink(std::filesystem::path("real") / "tarv3d.ini", link);

    ASSERT_TRUE(WriteFileAtomically(link.string(), std::string_view("new")));
    // Renaming a new file over the link itself would replace it and leave the target old.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    const auto bytes = ReadFileBytes(target.string());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "new");
    // Nothing is left beside either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "real"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(ByteIO, MovedReaderKeepsItsOwnBytes)
{
    ByteReader first(std::vector<std::uint8_t>{7, 8});
    ByteReader second(std::move(first));
    std::uint8_t value = 0;
    EXPECT_TRUE(second.ReadU8(value));
    EXPECT_EQ(value, 7);
    // The bytes went to the second reader; the first must report none and refuse to read.
    EXPECT_EQ(first.Size(), 0u);
    EXPECT_FALSE(first.ReadU8(value));
}
