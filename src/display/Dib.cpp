// Packed device-independent bitmaps: BMP file reading with its checks, sizes, palettes, paint.
#include "display/Dib.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

// Turns the bytes of a BMP file into a packed DIB and that into 32-bit pixels for painting.
// CheckDibHeader is the gate for both halves: the readers run it through CheckBitmapFile before
// they fill a PackedDib, and DecodeDib and CreateDibPalette run it again to get the offsets they
// index with. The decoder takes its sizes from the resulting BitmapFileInfo, so the bounds proved
// there are what keep its table and row reads inside the bytes. PaintDib decodes the whole picture
// on each call and keeps nothing between calls.
constexpr std::size_t kFileHeaderSize = 14;
// The longest header whose fields we read (V5); longer ones are read as far as that.
constexpr std::size_t kLongestHeader = 124;

// Little-endian, assembled byte by byte, so neither alignment nor the machine's byte order
// matters: bytes 28 00 (hex) give 40. There is no bounds check here; the caller must know that at
// + 1 lies inside b.
std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8);
}

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at)
{
    return U16(b, at) | (U16(b, at + 2) << 16);
}

// The checks on the bitmap header at the start of dib; dibSize is the whole DIB's length
// (head may hold only its first bytes).
bool CheckDibHeader(std::span<const std::uint8_t> head, std::uint64_t dibSize, BitmapFileInfo& info)
{
    // Starts from a cleared info, but a refusal further down can leave some fields filled, so info
    // means something only after a true result.
    info = BitmapFileInfo();
    if (head.size() < 4)
        return false;
    const std::uint32_t headerSize = U32(head, 0);
    // V4 and V5 headers begin as the 40-byte information header.
    if (headerSize != 12 && headerSize < 40)
        return false;
    // A long header may be cut off in head, since nothing past its first 40 bytes is read here. It
    // must still fit in the DIB as a whole.
    if (headerSize > dibSize || head.size() < std::min<std::size_t>(headerSize, 40))
        return false;
    const bool core = headerSize == 12;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t planes = 0;
    std::uint32_t used = 0;
    int compression = 0;
    if (core) {
        width = std::int16_t(U16(head, 4));
        height = std::int16_t(U16(head, 6));
        planes = U16(head, 8);
        info.bitsPerPixel = int(U16(head, 10));
    } else {
        width = std::int32_t(U32(head, 4));
        height = std::int32_t(U32(head, 8));
        planes = U16(head, 12);
        info.bitsPerPixel = int(U16(head, 14));
        const std::uint32_t c = U32(head, 16);
        if (c > 3)
            return false;
        compression = int(c);
        used = U32(head, 32);
    }
    // The height is range-checked while still signed and 64 bits wide, so the negation below
    // cannot overflow.
    if (width <= 0 || width > kMaxBitmapSide || height == 0 || height < -kMaxBitmapSide ||
        height > kMaxBitmapSide || planes != 1)
        return false;
    const int bits = info.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    if ((compression == 1 && bits != 8) || (compression == 2 && bits != 4) ||
        (compression == 3 && bits != 16 && bits != 32))
        return false;
    info.topDown = height < 0;
    if (info.topDown && (compression == 1 || compression == 2))
        return false; // compressed rows are always stored bottom-up
    if (info.topDown)
        height = -height;
    // Both sides can pass their own limit and still be too much together: 32768 x 32768 is 2^30
    // pixels, while 8192 x 8192 is exactly the 2^26 allowed.
    if (std::uint64_t(width) * std::uint64_t(height) > kMaxBitmapPixels)
        return false;
    // The exponent stops at 24, so a 32-bit picture may list at most 2^24 colours.
    const std::uint64_t maxColors = std::uint64_t(1) << std::min(bits, 24);
    if (used > maxColors)
        return false;
    // A count of 0 means a full table up to 8 bits (256 entries at 8 bits) and no table above
    // that. The core form has no such field and takes the same path with used still 0.
    std::uint64_t colors = used;
    if (colors == 0 && bits <= 8)
        colors = std::uint64_t(1) << bits;
    info.headerSize = headerSize;
    info.width = std::int32_t(width);
    info.height = std::int32_t(height);
    info.compression = compression;
    // Headers longer than 40 bytes hold the masks within themselves, so they add nothing between
    // header and table.
    info.maskSize = compression == 3 && headerSize == 40 ? 12 : 0;
    // Core entries take 3 bytes, the others 4. A 40-byte header with 256 colours gives 1024 bytes
    // of table, ending at 1064. The sums are 64-bit so that a large header size cannot wrap them.
    const std::uint64_t tableSize = colors * (core ? 3 : 4);
    const std::uint64_t tableEnd = std::uint64_t(headerSize) + info.maskSize + tableSize;
    if (tableEnd > dibSize)
        return false;
    info.colors = std::uint32_t(colors);
    info.tableSize = std::uint32_t(tableSize);
    if (compression == 0 || compression == 3) {
        // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
        // = 4 words, 16 bytes. RLE data has no such fixed size, so rowsSize stays 0 and the
        // decoder checks its own reads.
        const std::uint64_t rowBytes = (std::uint64_t(width) * std::uint64_t(bits) + 31) / 32 * 4;
        info.rowsSize = rowBytes * std::uint64_t(height);
        // The subtraction cannot wrap, because tableEnd was compared with dibSize above.
        if (info.rowsSize > dibSize - tableEnd)
            return false;
    }
    return true;
}

// One mask's value of a pixel word scaled to 0..255.
std::uint32_t MaskChannel(std::uint32_t word, std::uint32_t mask)
{
    // An empty mask has no lowest set bit, so the search below would shift past the word's width.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!(mask & (1u << shift)))
        ++shift;
    // top is the largest value the mask can hold, and adding half of it rounds to nearest. With
    // mask 0x7C00 the shift is 10 and top is 31, so a stored 16 becomes (4080 + 15) / 31 = 132 and
    // 31 becomes 255.
    const std::uint64_t top = mask >> shift;
    return std::uint32_t((std::uint64_t((word & mask) >> shift) * 255 + top / 2) / top);
}

} // namespace

bool CheckBitmapFile(std::span<const std::uint8_t> head, std::uint64_t fileSize,
                     BitmapFileInfo& info)
{
    info = BitmapFileInfo();
    // Of the file header just the two letters are looked at; the rows are taken to start right
    // behind the colour table. fileSize must cover head, which also keeps the subtraction below
    // from wrapping.
    if (head.size() < kFileHeaderSize || fileSize < head.size() || head[0] != 'B' || head[1] != 'M')
        return false;
    return CheckDibHeader(head.subspan(kFileHeaderSize), fileSize - kFileHeaderSize, info);
}

bool ReadBitmapFile(std::span<const std::uint8_t> file, PackedDib& dib)
{
    dib.bytes.clear();
    BitmapFileInfo info;
    if (!CheckBitmapFile(file, file.size(), info))
        return false;
    dib.bytes.assign(file.begin() + kFileHeaderSize, file.end());
    return true;
}

bool ReadBitmapFile(const std::string& path, PackedDib& dib)
{
    dib.bytes.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.seekg(0, std::ios::beg);
    // A failed tellg gives -1, which this length test refuses as well.
    if (length < std::streamoff(kFileHeaderSize) || !in)
        return false;
    // The headers are checked before the block for the whole file is made.
    std::uint8_t head[kFileHeaderSize + kLongestHeader] = {};
    const std::size_t headSize = std::min<std::size_t>(sizeof head, std::size_t(length));
    if (!in.read(reinterpret_cast<char*>(head), std::streamsize(headSize)))
        return false;
    BitmapFileInfo info;
    if (!CheckBitmapFile(std::span<const std::uint8_t>(head, headSize), std::uint64_t(length),
                         info))
        return false;
    std::vector<std::uint8_t> bytes(std::size_t(length) - kFileHeaderSize);
    // Reading the head moved the position past the file header, so the stream goes back to byte 14
    // to read the DIB from its start.
    in.seekg(std::streamoff(kFileHeaderSize), std::ios::beg);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        return false;
    // Filled after the last read has succeeded, so a file that breaks off midway leaves dib empty.
    dib.bytes = std::move(bytes);
    return true;
}

std::int32_t DibWidth(const PackedDib& dib)
{
    const std::span<const std::uint8_t> b(dib.bytes);
    // Twelve bytes cover the width and height of both header forms; anything shorter reports 0.
    if (b.size() < 12)
        return 0;
    return U32(b, 0) == 12 ? std::int16_t(U16(b, 4)) : std::int32_t(U32(b, 4));
}

std::int32_t DibHeight(const PackedDib& dib)
{
    const std::span<const std::uint8_t> b(dib.bytes);
    if (b.size() < 12)
        return 0;
    // The sign is kept as stored: a top-down DIB of 100 rows gives -100 here, whereas
    // BitmapFileInfo::height is 100.
    return U32(b, 0) == 12 ? std::int16_t(U16(b, 6)) : std::int32_t(U32(b, 8));
}

std::uint32_t DibNumColors(const PackedDib& dib)
{
    const std::span<const std::uint8_t> b(dib.bytes);
    if (b.size() < 12)
        return 0;
    int bits = 0;
    if (U32(b, 0) == 12) {
        bits = int(U16(b, 10));
    } else {
        if (b.size() < 40)
            return 0;
        // A stored count wins over the bit depth: an 8-bit DIB that lists 16 colours reports 16,
        // not 256.
        if (const std::uint32_t used = U32(b, 32))
            return used;
        bits = int(U16(b, 14));
    }
    return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
}

std::uint32_t DibPaletteSize(const PackedDib& dib)
{
    if (dib.bytes.size() < 4)
        return 0;
    return DibNumColors(dib) * (U32(dib.bytes, 0) == 12 ? 3 : 4);
}

bool DecodeDib(const PackedDib& dib, DCBitmap& picture)
{
    picture = DCBitmap();
    const std::span<const std::uint8_t> b(dib.bytes);
    BitmapFileInfo info;
    // bytes is a public member, so the checks are repeated here instead of being taken for
    // granted; the indexing below has no other protection.
    if (!CheckDibHeader(b, b.size(), info))
        return false;
    const bool core = info.headerSize == 12;
    const std::size_t tableAt = info.headerSize + info.maskSize;
    std::vector<std::uint32_t> table(info.colors);
    for (std::uint32_t i = 0; i < info.colors; ++i) {
        const std::size_t at = tableAt + std::size_t(i) * (core ? 3 : 4);
        table[i] = (std::uint32_t(b[at + 2]) << 16) | (std::uint32_t(b[at + 1]) << 8) | b[at];
    }
    // Pixels can hold an index past a shortened table, for example 200 with 16 colours listed;
    // those come out as 0.
    auto color = [&](std::uint32_t index) { return index < table.size() ? table[index] : 0u; };
    // These 5-5-5 masks serve 16-bit pixels without bit fields, the 8-8-8 ones below serve 32-bit
    // pixels.
    std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (info.bitsPerPixel == 32)
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    if (info.compression == 3) {
        // After a 40-byte header or inside a longer one: at byte 40 either way.
        if (52 <= b.size())
            for (int k = 0; k < 3; ++k)
                masks[k] = U32(b, 40 + std::size_t(k) * 4);
    }

    const int w = info.width;
    const int h = info.height;
    picture.width = w;
    picture.height = h;
    // RLE data may skip pixels or end early, and whatever it leaves out keeps colour 0 of the
    // table.
    picture.pixels.assign(std::size_t(w) * std::size_t(h), color(0));
    const std::size_t rowsAt = tableAt + info.tableSize;
    // Stored row r (0 = the first in the file) is picture row:
    auto pictureRow = [&](int r) { return info.topDown ? r : h - 1 - r; };

    if (info.compression == 1 || info.compression == 2) {
        const bool rle8 = info.compression == 1;
        std::size_t p = rowsAt;
        const std::size_t end = b.size();
        int x = 0;
        int y = 0;
        // x advances even when the pixel falls outside, so an overlong run is cut at the right
        // edge and does not wrap into the next row.
        auto put = [&](std::uint32_t index) {
            if (x < w && y < h)
                picture.pixels[std::size_t(pictureRow(y)) * std::size_t(w) + std::size_t(x)] =
                    color(index);
            ++x;
        };
        // Codes come in byte pairs. Data that ends without an end mark stops the loop, and the
        // rows decoded so far still count as a picture.
        while (p + 2 <= end && y < h) {
            const int count = b[p];
            const int value = b[p + 1];
            p += 2;
            if (count > 0) {
                // An RLE4 run alternates the two halves of its byte, high half first: count 3 with
                // value 0x12 puts 1, 2, 1.
                for (int i = 0; i < count; ++i)
                    put(rle8 ? std::uint32_t(value)
                             : std::uint32_t(i % 2 ? value & 0x0F : value >> 4));
            } else if (value == 0) {
                x = 0;
                ++y;
            } else if (value == 1) {
                break;
            } else if (value == 2) {
                if (p + 2 > end)
                    break;
                // A jump moves relative to the current pixel and leaves the skipped ones at the
                // fill colour.
                x += b[p];
                y += b[p + 1];
                p += 2;
            } else {
                // Literal pixels are padded to an even number of bytes: 5 RLE4 pixels take 3 bytes
                // and occupy 4.
                const std::size_t bytes = rle8 ? std::size_t(value) : std::size_t(value + 1) / 2;
                const std::size_t padded = (bytes + 1) & ~std::size_t(1);
                if (p + bytes > end)
                    break;
                for (int i = 0; i < value; ++i)
                    put(rle8 ? b[p + std::size_t(i)]
                             : std::uint32_t(i % 2 ? b[p + std::size_t(i / 2)] & 0x0F
                                                   : b[p + std::size_t(i / 2)] >> 4));
                // The padding byte may be missing at the very end of the data, so the step is
                // limited to what remains.
                p += std::min(padded, end - p);
            }
        }
        return true;
    }

    const int bits = info.bitsPerPixel;
    const std::size_t rowBytes = (std::size_t(w) * std::size_t(bits) + 31) / 32 * 4;
    for (int r = 0; r < h; ++r) {
        const std::uint8_t* row = b.data() + rowsAt + std::size_t(r) * rowBytes;
        std::uint32_t* out = picture.pixels.data() + std::size_t(pictureRow(r)) * std::size_t(w);
        switch (bits) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
            for (int x = 0; x < w; ++x)
                out[x] = color((row[x >> 3] >> (7 - (x & 7))) & 1);
            break;
        case 4:
            for (int x = 0; x < w; ++x)
                out[x] = color(x & 1 ? row[x >> 1] & 0x0F : row[x >> 1] >> 4);
            break;
        case 8:
            for (int x = 0; x < w; ++x)
                out[x] = color(row[x]);
            break;
        case 24:
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* px = row + std::size_t(x) * 3;
                out[x] = (std::uint32_t(px[2]) << 16) | (std::uint32_t(px[1]) << 8) | px[0];
            }
            break;
        default: // 16 and 32 bits through their masks
            for (int x = 0; x < w; ++x) {
                std::uint32_t word = 0;
                if (bits == 16)
                    word = std::uint32_t(row[x * 2]) | (std::uint32_t(row[x * 2 + 1]) << 8);
                else
                    word = std::uint32_t(row[x * 4]) | (std::uint32_t(row[x * 4 + 1]) << 8) |
                           (std::uint32_t(row[x * 4 + 2]) << 16) |
                           (std::uint32_t(row[x * 4 + 3]) << 24);
                out[x] = (MaskChannel(word, masks[0]) << 16) | (MaskChannel(word, masks[1]) << 8) |
                         MaskChannel(word, masks[2]);
            }
            break;
        }
    }
    return true;
}

int PaintDib(DeviceContext& dc, const DCRect& dest, const PackedDib& dib, const DCRect& source,
             const std::vector<ColorRef>* palette)
{
    DCBitmap picture;
    if (dib.IsEmpty() || !DecodeDib(dib, picture))
        return 0;
    // The palette goes in before the drawing call; with none, or an empty one, the surface keeps
    // its own.
    if (palette && !palette->empty())
        dc.SelectPalette(*palette);
    // Equal sizes copy the rows as they are; other sizes stretch the DIB rectangle. Our
    // surfaces do both in one call, the source rectangle in top-down rows either way.
    dc.StretchDIBits(dest, picture, source, SRCCOPY);
    // Equal sizes report the height of the whole picture, a stretch the height of the source
    // rectangle taken as positive.
    return dest.Width() == source.Width() && dest.Height() == source.Height()
               ? picture.height
               : std::abs(source.Height());
}

bool CreateDibPalette(const PackedDib& dib, std::vector<ColorRef>& palette)
{
    palette.clear();
    const std::span<const std::uint8_t> b(dib.bytes);
    BitmapFileInfo info;
    const std::uint32_t n = DibNumColors(dib);
    // DibNumColors copes with short data by itself, so it may run ahead of the check. Comparing n
    // with info.colors keeps the loop inside the table whose extent was verified.
    if (n == 0 || !CheckDibHeader(b, b.size(), info) || n > info.colors)
        return false;
    const bool core = info.headerSize == 12;
    const std::size_t at = info.headerSize + info.maskSize;
    palette.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::size_t e = at + std::size_t(i) * (core ? 3 : 4);
        // Table entries are stored blue, green, red, while MakeRgb takes red first.
        palette.push_back(MakeRgb(b[e + 2], b[e + 1], b[e]));
    }
    return true;
}
