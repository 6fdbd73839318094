// Pictures: bitmap files drawn into a surface, and pictures written as bitmap files.
#include "display/Bitmaps.h"

#include "platform/ByteIO.h"
#include "platform/RasterDC.h"

void DrawBitmapFile(DeviceContext& dc, CTarvView& view, const std::string& path,
                    const PointRecord* corners, int count)
{
    // Reading and drawing bitmap files is not built yet: the picture draws nothing.
    (void)dc, (void)view, (void)path, (void)corners, (void)count;
}

void PaintDib(DeviceContext& dc, const DCRect& dest, const DCBitmap& picture,
              const DCRect& source)
{
    dc.StretchDIBits(dest, picture, source, SRCCOPY);
}

std::vector<std::uint8_t> BuildBitmapFile(const DCBitmap& picture)
{
    std::vector<std::uint8_t> out;
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() < std::size_t(picture.width) * std::size_t(picture.height))
        return out;
    const std::uint32_t rowSize = ((std::uint32_t(picture.width) * 24 + 31) / 8) & ~3u;
    const std::uint32_t imageSize = rowSize * std::uint32_t(picture.height);
    auto u16 = [&](std::uint32_t v) {
        out.push_back(std::uint8_t(v & 0xFF));
        out.push_back(std::uint8_t((v >> 8) & 0xFF));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    out.reserve(54 + imageSize);
    u16(0x4D42);
    u32(54 + imageSize);
    u16(0);
    u16(0);
    u32(54);
    u32(40);
    u32(std::uint32_t(picture.width));
    u32(std::uint32_t(picture.height));
    u16(1);
    u16(24);
    u32(0);
    u32(imageSize);
    u32(0);
    u32(0);
    u32(0); // no colour table at 24 bits
    u32(0);
    for (int y = picture.height - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        for (int x = 0; x < picture.width; ++x) {
            const ColorRef c =
                PixelToColorRef(picture.pixels[std::size_t(y) * std::size_t(picture.width) +
                                               std::size_t(x)]);
            out.push_back(std::uint8_t(GetBValue(c)));
            out.push_back(std::uint8_t(GetGValue(c)));
            out.push_back(std::uint8_t(GetRValue(c)));
        }
        out.resize(start + rowSize, 0);
    }
    return out;
}

int WriteBitmapFile(const DCBitmap& picture, const std::string& path)
{
    const std::vector<std::uint8_t> bytes = BuildBitmapFile(picture);
    return !bytes.empty() && WriteFileAtomically(path, bytes) ? 1 : 0;
}
