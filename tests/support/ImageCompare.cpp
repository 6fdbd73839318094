// PNG writing and reading for golden images, and the golden compare.
#include "support/ImageCompare.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Turns bitmaps into PNG bytes and back, and compares a rendered bitmap with a stored golden. The
// writer uses uncompressed deflate blocks, so no compression library is needed, and the reader
// accepts just that narrow form of PNG. MatchesGolden ties them together: in update mode it writes
// the golden, otherwise it reads it, compares pixel by pixel and leaves an actual and a diff image
// behind on failure. Pixels are 0xRRGGBB words, stored row by row from index 0.
const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Table-driven CRC-32, one byte per step, with the table built on first use. The value is inverted
// on entry and on exit, so an earlier result can be passed as crc to continue over more bytes; no
// bytes at all give 0.
std::uint32_t Crc32(const std::uint8_t* data, size_t size, std::uint32_t crc = 0)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// a is 1 plus the sum of the bytes and b sums the successive values of a. Reducing after each byte
// keeps both far below overflow. The single byte 1 gives a = 2, b = 2 and so 0x00020002.
std::uint32_t Adler32(const std::vector<std::uint8_t>& data)
{
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

std::uint32_t GetBig32(const std::uint8_t* p)
{
    // Widened before shifting, because a byte promotes to signed int and a high bit would land in
    // the sign. The caller must have checked that four bytes are there.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

// The length counts the data alone, while the CRC covers type and data; body joins the two for
// that reason. The type must have four characters.
void PutChunk(std::vector<std::uint8_t>& out, const char* type,
              const std::vector<std::uint8_t>& data)
{
    PutBig32(out, std::uint32_t(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBig32(out, Crc32(body.data(), body.size()));
}

} // namespace

std::vector<std::uint8_t> EncodePng(const DCBitmap& bitmap)
{
    std::vector<std::uint8_t> raw;
    // Each row is one filter byte plus three bytes per pixel: a 2 by 2 bitmap needs 2 * (2 * 3 +
    // 1) = 14 bytes.
    raw.reserve(size_t(bitmap.height) * (size_t(bitmap.width) * 3 + 1));
    for (int y = 0; y < bitmap.height; ++y) {
        raw.push_back(0); // filter: none
        for (int x = 0; x < bitmap.width; ++x) {
            const std::uint32_t p = bitmap.pixels[size_t(y) * size_t(bitmap.width) + size_t(x)];
            raw.push_back(std::uint8_t(p >> 16));
            raw.push_back(std::uint8_t(p >> 8));
            raw.push_back(std::uint8_t(p));
        }
    }
    // The zlib header: deflate with a 32 KB window. Read as one big-endian number it must divide
    // by 31, and 0x7801 = 31 * 991 does.
    std::vector<std::uint8_t> zlib{0x78, 0x01};
    size_t pos = 0;
    // A stored block has a 16-bit length, so 70000 bytes become blocks of 65535 and 4465, the
    // second marked final. Testing at the end gives even empty data its one final block.
    do {
        const size_t len = std::min<size_t>(raw.size() - pos, 65535);
        const bool final = pos + len == raw.size();
        zlib.push_back(final ? 1 : 0);
        zlib.push_back(std::uint8_t(len));
        zlib.push_back(std::uint8_t(len >> 8));
        zlib.push_back(std::uint8_t(~len));
        zlib.push_back(std::uint8_t(~len >> 8));
        zlib.insert(zlib.end(), raw.begin() + std::ptrdiff_t(pos),
                    raw.begin() + std::ptrdiff_t(pos + len));
        pos += len;
    } while (pos < raw.size());
    // The checksum covers the raw rows, not the block headers, and is big-endian, unlike the block
    // lengths.
    PutBig32(zlib, Adler32(raw));

    std::vector<std::uint8_t> out(std::begin(kSignature), std::end(kSignature));
    std::vector<std::uint8_t> header;
    PutBig32(header, std::uint32_t(bitmap.width));
    PutBig32(header, std::uint32_t(bitmap.height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter, no lace
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", zlib);
    PutChunk(out, "IEND", {});
    return out;
}

// Reads the subset EncodePng writes: 8-bit RGB, no interlace, filter 0 and stored blocks. Anything
// else, such as a golden saved again by an image editor with real compression, yields nullopt.
std::optional<DCBitmap> DecodePng(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < 8 ||
        !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
        return std::nullopt;
    size_t pos = 8;
    std::uint32_t width = 0, height = 0;
    bool haveHeader = false, haveEnd = false;
    std::vector<std::uint8_t> zlib;
    while (!haveEnd) {
        // Length, type and CRC take 12 bytes. The checks keep pos within the input, so the
        // unsigned subtraction cannot wrap.
        if (bytes.size() - pos < 12)
            return std::nullopt;
        const std::uint32_t length = GetBig32(&bytes[pos]);
        if (length > bytes.size() - pos - 12)
            return std::nullopt;
        const std::uint8_t* type = &bytes[pos + 4];
        const std::uint8_t* data = &bytes[pos + 8];
        if (Crc32(type, length + 4) != GetBig32(data + length))
            return std::nullopt;
        const std::string name(type, type + 4);
        if (name == "IHDR") {
            if (length != 13 || data[8] != 8 || data[9] != 2 || data[10] != 0 || data[11] != 0 ||
                data[12] != 0)
                return std::nullopt;
            width = GetBig32(data);
            height = GetBig32(data + 4);
            // The cap also keeps the int conversions and the size products below in range.
            if (width == 0 || height == 0 || width > 16384 || height > 16384)
                return std::nullopt;
            haveHeader = true;
        } else if (name == "IDAT") {
            // Image data may be split over several chunks; the pieces form one zlib stream.
            zlib.insert(zlib.end(), data, data + length);
        } else if (name == "IEND") {
            haveEnd = true;
        }
        // Chunks of other types are skipped once their CRC has matched.
        pos += 12 + size_t(length);
    }
    // At least 2 header and 4 checksum bytes, method 8 (deflate), no preset dictionary, and a
    // header divisible by 31.
    if (!haveHeader || zlib.size() < 6 || (zlib[0] & 0x0F) != 8 || (zlib[1] & 0x20) ||
        ((zlib[0] << 8) | zlib[1]) % 31 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> raw;
    size_t z = 2;
    for (bool final = false; !final;) {
        // Stored blocks end on a byte boundary, so the next block header can be read as a whole
        // byte.
        if (zlib.size() - z < 5 || (zlib[z] & 0x06) != 0) // stored blocks only
            return std::nullopt;
        final = zlib[z] & 1;
        const size_t len = zlib[z + 1] | (size_t(zlib[z + 2]) << 8);
        const size_t nlen = zlib[z + 3] | (size_t(zlib[z + 4]) << 8);
        // The second length is the complement of the first: 65535 pairs with 0.
        if ((len ^ 0xFFFF) != nlen || zlib.size() - z - 5 < len)
            return std::nullopt;
        raw.insert(raw.end(), zlib.begin() + std::ptrdiff_t(z + 5),
                   zlib.begin() + std::ptrdiff_t(z + 5 + len));
        z += 5 + len;
    }
    if (zlib.size() - z < 4 || GetBig32(&zlib[z]) != Adler32(raw))
        return std::nullopt;
    const size_t stride = size_t(width) * 3 + 1;
    // An exact match makes the row pointers below valid without further checks.
    if (raw.size() != stride * height)
        return std::nullopt;
    DCBitmap bitmap{int(width), int(height), {}};
    bitmap.pixels.reserve(size_t(width) * height);
    for (size_t y = 0; y < height; ++y) {
        const std::uint8_t* row = &raw[y * stride];
        if (row[0] != 0)
            return std::nullopt;
        for (size_t x = 0; x < width; ++x)
            bitmap.pixels.push_back((std::uint32_t(row[1 + 3 * x]) << 16) |
                                    (std::uint32_t(row[2 + 3 * x]) << 8) | row[3 + 3 * x]);
    }
    return bitmap;
}

// The folder must exist; MatchesGolden creates it first. If the file cannot be opened, the stream
// stays failed and the result is false.
bool WritePng(const std::string& path, const DCBitmap& bitmap)
{
    const std::vector<std::uint8_t> bytes = EncodePng(bitmap);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

std::optional<DCBitmap> ReadPng(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    return DecodePng(bytes);
}

testing::AssertionResult MatchesGolden(const DCBitmap& actual, const std::string& golden)
{
    return MatchesGolden(actual, golden, GoldenTolerance{});
}

testing::AssertionResult MatchesGolden(const DCBitmap& actual, const std::string& golden,
                                       const GoldenTolerance& tolerance)
{
    namespace fs = std::filesystem;
    const fs::path goldenPath = fs::path(TARV_TEST_DATA) / golden;
    const char* update = std::getenv("TARV_UPDATE_GOLDENS");
    // Just the exact value 1 switches to updating; the golden is then overwritten without a
    // compare.
    if (update && std::string(update) == "1") {
        fs::create_directories(goldenPath.parent_path());
        if (!WritePng(goldenPath.string(), actual))
            return testing::AssertionFailure() << "cannot write " << goldenPath;
        return testing::AssertionSuccess();
    }
    const std::optional<DCBitmap> expected = ReadPng(goldenPath.string());
    size_t differing = 0;
    // Starts as a copy of the actual image, which is what gets written when the golden is missing
    // or has another size.
    DCBitmap diff{actual.width, actual.height, actual.pixels};
    const bool sameSize =
        expected && expected->width == actual.width && expected->height == actual.height;
    if (sameSize) {
        size_t near = 0;
        for (size_t i = 0; i < actual.pixels.size(); ++i) {
            // Spends the allowance in pixel order: once tolerance.pixels near misses are used up,
            // further ones count as differing. A channelStep of 0 turns the allowance off.
            if (actual.pixels[i] != expected->pixels[i] && tolerance.channelStep > 0 &&
                near < tolerance.pixels) {
                int step = 0;
                // The largest difference of the three channels decides: 0x102030 against 0x112032
                // gives 2.
                for (int shift = 0; shift < 24; shift += 8)
                    step = std::max(step, std::abs(int((actual.pixels[i] >> shift) & 0xFF) -
                                                   int((expected->pixels[i] >> shift) & 0xFF)));
                if (step <= tolerance.channelStep) {
                    ++near; // within the allowance: counts as equal
                    continue;
                }
            }
            // Compares whole words, and decoded goldens have a zero top byte, so the actual pixels
            // need one too.
            if (actual.pixels[i] != expected->pixels[i]) {
                diff.pixels[i] = 0xFF0000;
                ++differing;
            } else {
                // Faint: a quarter of the colour towards white.
                const std::uint32_t p = actual.pixels[i];
                std::uint32_t faint = 0;
                // A channel of 0 becomes 255 - 255 / 4 = 192 and 255 stays 255, so the red marks
                // stand out.
                for (int shift = 0; shift < 24; shift += 8)
                    faint |= ((0xFF - ((0xFF - ((p >> shift) & 0xFF)) / 4)) & 0xFF) << shift;
                diff.pixels[i] = faint;
            }
        }
        if (differing == 0)
            return testing::AssertionSuccess();
    }
    const fs::path outDir = fs::path(TARV_TEST_OUT);
    fs::create_directories(outDir);
    // Folder and extension are dropped: shapes/box.png gives box.actual.png and box.diff.png.
    const std::string stem = fs::path(golden).stem().string();
    const fs::path actualPath = outDir / (stem + ".actual.png");
    const fs::path diffPath = outDir / (stem + ".diff.png");
    WritePng(actualPath.string(), actual);
    WritePng(diffPath.string(), diff);
    testing::AssertionResult failure = testing::AssertionFailure();
    if (!expected)
        failure << "golden " << goldenPath << " missing or unreadable";
    else if (!sameSize)
        failure << "size " << actual.width << "x" << actual.height << " instead of "
                << expected->width << "x" << expected->height;
    else
        failure << differing << " pixels differ from " << goldenPath;
    return failure << "; actual in " << actualPath << ", diff in " << diffPath;
}
