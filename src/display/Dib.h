// Packed device-independent bitmaps: BMP file reading with its checks, sizes, palettes, paint.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/DeviceContext.h"

// A packed DIB: the bitmap file without its 14-byte file header (bitmap header, colour table,
// pixel rows). Only ReadBitmapFile fills one, so its header has passed every check.
struct PackedDib {
    std::vector<std::uint8_t> bytes;
    bool IsEmpty() const { return bytes.empty(); }
};

// What the headers of a bitmap file say, once they have passed every check.
struct BitmapFileInfo {
    std::uint32_t headerSize = 0; // 12: the core form; 40 and more: the information form
    std::int32_t width = 0;
    std::int32_t height = 0; // always positive; topDown tells the row order
    bool topDown = false;
    int bitsPerPixel = 0;
    int compression = 0; // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    std::uint32_t colors = 0;
    std::uint32_t tableSize = 0;
    std::uint32_t maskSize = 0; // the three masks after a 40-byte header with bit fields
    std::uint64_t rowsSize = 0; // bytes of pixel rows the file must hold (0 for RLE)
};

inline constexpr int kMaxBitmapSide = 32768;
// The decoded picture is held as 32-bit pixels: this many at most.
inline constexpr std::uint64_t kMaxBitmapPixels = std::uint64_t(1) << 26;

// The checks of a bitmap file's headers: "BM", a 12-byte or a 40-and-more-byte header, width
// and height nonzero and at most 32768 (a negative height: rows top-down), one plane, 1, 4,
// 8, 16, 24 or 32 bits, a known compression, at most 2^bits colours, table and rows inside
// the file. head holds the file's first bytes (up to 14 + 124 suffice), fileSize its length.
bool CheckBitmapFile(std::span<const std::uint8_t> head, std::uint64_t fileSize,
                     BitmapFileInfo& info);
// Reads a bitmap file; false, with dib left empty, for a file the checks refuse.
bool ReadBitmapFile(std::span<const std::uint8_t> file, PackedDib& dib);
bool ReadBitmapFile(const std::string& path, PackedDib& dib);

std::int32_t DibWidth(const PackedDib& dib);
std::int32_t DibHeight(const PackedDib& dib);
std::uint32_t DibNumColors(const PackedDib& dib);
std::uint32_t DibPaletteSize(const PackedDib& dib);

// The pixels of the DIB, top row first; false when nothing could be decoded.
bool DecodeDib(const PackedDib& dib, DCBitmap& picture);
// The DIB rectangle (top-down rows) of the DIB drawn into dest; the number of rows drawn, 0
// for an empty DIB. A given palette is selected into the surface first.
int PaintDib(DeviceContext& dc, const DCRect& dest, const PackedDib& dib, const DCRect& source,
             const std::vector<ColorRef>* palette = nullptr);
// The DIB's colour table as a palette; false when it has none.
bool CreateDibPalette(const PackedDib& dib, std::vector<ColorRef>& palette);
