// libFuzzer target for the bitmap file reader: any bytes checked, read, decoded, painted and
// their palette made without harm; what reads writes and reads back as the same picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "display/Bitmaps.h"
#include "display/Dib.h"
#include "platform/RasterDC.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    BitmapFileInfo info;
    const bool fits = CheckBitmapFile(bytes, size, info);
    PackedDib dib;
    if (ReadBitmapFile(bytes, dib) != fits)
        std::abort();
    if (!fits)
        return 0;
    if (DibWidth(dib) != info.width || std::abs(DibHeight(dib)) != info.height)
        std::abort();
    DCBitmap picture;
    if (!DecodeDib(dib, picture))
        std::abort();
    if (picture.pixels.size() != std::size_t(picture.width) * std::size_t(picture.height))
        std::abort();
    std::vector<ColorRef> palette;
    CreateDibPalette(dib, palette);
    RasterDC dc(16, 16);
    PaintDib(dc, DCRect{-3, -2, 13, 9}, dib, DCRect{0, 0, info.width, info.height}, &palette);
    if (picture.pixels.size() <= 4096) {
        PackedDib again;
        DCBitmap back;
        if (!ReadBitmapFile(BuildBitmapFile(picture), again) || !DecodeDib(again, back) ||
            back.pixels != picture.pixels)
            std::abort();
    }
    return 0;
}
