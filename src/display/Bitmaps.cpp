// Pictures written as bitmap files: the one writer of file header, information header and rows.
#include "display/Bitmaps.h"

#include <unordered_map>

#include "platform/ByteIO.h"
#include "platform/RasterDC.h"

namespace {

// Least significant byte first, as bitmap files require, whatever the byte order of the machine.
// Bits above the low 16 are dropped.
void Put16(std::uint8_t* at, std::uint32_t v)
{
    at[0] = std::uint8_t(v & 0xFF);
    at[1] = std::uint8_t((v >> 8) & 0xFF);
}

// Two Put16 calls, low half first: 0x11223344 is stored as 44 33 22 11.
void Put32(std::uint8_t* at, std::uint32_t v)
{
    Put16(at, v & 0xFFFF);
    Put16(at + 2, v >> 16);
}

// Index of the palette entry nearest to a pixel (0x00rrggbb); exact entries first.
class NearestEntry {
public:
    // Only a reference to the palette is kept, so the palette must outlive the object. Indices are
    // held in a byte, which limits it to 256 entries.
    explicit NearestEntry(const std::vector<ColorRef>& palette) : m_palette(palette)
    {
        // emplace keeps the first entry for a key, so of two equal colours the lower index wins.
        // The mask drops flag bits in a colour's top byte, which pixels do not carry.
        for (std::size_t i = 0; i < palette.size(); ++i)
            m_exact.emplace(ColorRefToPixel(palette[i] & 0xFFFFFF), std::uint8_t(i));
    }
    // A run of equal pixels is answered from the last result without a hash lookup. The caller
    // masks the top byte off first, as the keys have none.
    std::uint8_t operator()(std::uint32_t pixel)
    {
        if (m_hasLast && pixel == m_lastPixel)
            return m_lastIndex;
        m_hasLast = true;
        m_lastPixel = pixel;
        m_lastIndex = Find(pixel);
        return m_lastIndex;
    }

private:
    // A colour missing from the palette is searched for once, by squared RGB distance, and then
    // stored in m_exact with its result. On a tie the lower index stays, because only a smaller
    // distance replaces the best.
    std::uint8_t Find(std::uint32_t pixel)
    {
        const auto found = m_exact.find(pixel);
        if (found != m_exact.end())
            return found->second;
        const ColorRef c = PixelToColorRef(pixel);
        int best = 0;
        long bestDistance = -1;
        for (std::size_t i = 0; i < m_palette.size(); ++i) {
            const long dr = GetRValue(c) - GetRValue(m_palette[i]);
            const long dg = GetGValue(c) - GetGValue(m_palette[i]);
            const long db = GetBValue(c) - GetBValue(m_palette[i]);
            const long d = dr * dr + dg * dg + db * db;
            if (bestDistance < 0 || d < bestDistance)
                best = int(i), bestDistance = d;
        }
        m_exact.emplace(pixel, std::uint8_t(best));
        return std::uint8_t(best);
    }

    const std::vector<ColorRef>& m_palette;
    bool m_hasLast = false;
    std::uint32_t m_lastPixel = 0;
    std::uint8_t m_lastIndex = 0;
    std::unordered_map<std::uint32_t, std::uint8_t> m_exact;
};

} // namespace

std::vector<std::uint8_t> BuildBitmapFile(const DCBitmap& picture,
                                          const std::vector<ColorRef>* palette)
{
    std::vector<std::uint8_t> out;
    const std::size_t w = std::size_t(picture.width > 0 ? picture.width : 0);
    const std::size_t h = std::size_t(picture.height > 0 ? picture.height : 0);
    if (w == 0 || h == 0 || picture.pixels.size() < w * h)
        return out;
    // A palette that is empty or has more than 256 entries is passed over, and the file gets 24
    // bits per pixel.
    const bool indexed = palette && !palette->empty() && palette->size() <= 256;
    const std::uint32_t bits = indexed ? 8 : 24;
    const std::uint32_t colors = indexed ? 256 : 0;
    const std::uint32_t tableSize = colors * 4;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits give (120 + 31) / 8 = 18, cut
    // to 16 for 15 bytes of data.
    const std::uint32_t rowSize = ((std::uint32_t(w) * bits + 31) / 8) & ~3u;
    const std::uint32_t imageSize = rowSize * std::uint32_t(h);
    // 14 bytes of file header and 40 of information header; with a colour table the rows begin at
    // 54 + 1024 = 1078.
    const std::uint32_t offset = 54 + tableSize;
    // The zero fill supplies what is not set below: reserved fields, no compression, row padding
    // and the table entries beyond a short palette.
    out.assign(std::size_t(offset) + imageSize, 0);
    std::uint8_t* p = out.data();
    Put16(p, 0x4D42);
    Put32(p + 2, offset + imageSize);
    Put32(p + 10, offset);
    Put32(p + 14, 40);
    Put32(p + 18, std::uint32_t(w));
    Put32(p + 22, std::uint32_t(h));
    Put16(p + 26, 1);
    Put16(p + 28, bits);
    Put32(p + 34, imageSize);
    Put32(p + 46, colors);
    if (indexed) {
        for (std::size_t i = 0; i < palette->size(); ++i) {
            std::uint8_t* e = p + 54 + i * 4;
            e[0] = std::uint8_t(GetBValue((*palette)[i]));
            e[1] = std::uint8_t(GetGValue((*palette)[i]));
            e[2] = std::uint8_t(GetRValue((*palette)[i]));
        }
        NearestEntry nearest(*palette);
        for (std::size_t y = 0; y < h; ++y) {
            // The surface has its top row first and the file its bottom row, so file row 0 is read
            // from row h - 1.
            const std::uint32_t* src = picture.pixels.data() + (h - 1 - y) * w;
            std::uint8_t* row = p + offset + y * rowSize;
            for (std::size_t x = 0; x < w; ++x)
                row[x] = nearest(src[x] & 0xFFFFFF);
        }
        return out;
    }
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint32_t* src = picture.pixels.data() + (h - 1 - y) * w;
        std::uint8_t* row = p + offset + y * rowSize;
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint32_t px = src[x];
            // Pixels are 0x00rrggbb and the file wants blue, green, red.
            row[x * 3] = std::uint8_t(px & 0xFF);
            row[x * 3 + 1] = std::uint8_t((px >> 8) & 0xFF);
            row[x * 3 + 2] = std::uint8_t((px >> 16) & 0xFF);
        }
    }
    return out;
}

int WriteBitmapFile(const DCBitmap& picture, const std::string& path,
                    const std::vector<ColorRef>* palette)
{
    const std::vector<std::uint8_t> bytes = BuildBitmapFile(picture, palette);
    // An empty result stops before the write, so an existing file is not touched.
    return !bytes.empty() && WriteFileAtomically(path, bytes) ? 1 : 0;
}
