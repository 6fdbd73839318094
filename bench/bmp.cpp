// Bitmap files of 1920 x 1080 pixels at 24 and 8 bits: built from a picture and read back
// into one (headers checked, rows decoded), in MB/s of file bytes.
#include <benchmark/benchmark.h>

#include <vector>

#include "display/Bitmaps.h"
#include "display/Dib.h"
#include "platform/DeviceContext.h"

namespace {

// Makes a synthetic picture and times turning it into the bytes of a bitmap file and back again,
// all in memory. An argument of 8 first recolours the picture from a palette and hands that
// palette to the builder; 24 passes no palette. The reader's file is built once, before its loop.
DCBitmap Picture()
{
    DCBitmap picture{1920, 1080, {}};
    picture.pixels.resize(std::size_t(1920) * 1080);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = std::uint32_t((i * 2654435761u) >> 8) & 0xFFFFFF;
    return picture;
}

// An 8-bit screen's palette: 256 colours, the picture's pixels taken from them.
std::vector<ColorRef> Palette(DCBitmap& picture)
{
    std::vector<ColorRef> palette;
    // Entry 40, for example, is red 40, green 215 and blue 24, since 280 & 0xFF is 24.
    for (int i = 0; i < 256; ++i)
        palette.push_back(MakeRgb(i, 255 - i, (i * 7) & 0xFF));
    // 31 and 256 share no factor, so any 256 pixels in a row use every palette entry once.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const ColorRef c = palette[(i * 31) % 256];
        // Pixels hold red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so the colour is
        // taken apart and packed again.
        picture.pixels[i] = (std::uint32_t(GetRValue(c)) << 16) |
                            (std::uint32_t(GetGValue(c)) << 8) | std::uint32_t(GetBValue(c));
    }
    return palette;
}

void BM_WriteBitmap(benchmark::State& state)
{
    DCBitmap picture = Picture();
    std::vector<ColorRef> palette;
    if (state.range(0) == 8)
        palette = Palette(picture);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> file =
            BuildBitmapFile(picture, palette.empty() ? nullptr : &palette);
        // Summed over the passes, so the total below is not multiplied by the iterations.
        bytes += file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(std::int64_t(bytes));
}
BENCHMARK(BM_WriteBitmap)->Arg(24)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_ReadBitmap(benchmark::State& state)
{
    DCBitmap picture = Picture();
    std::vector<ColorRef> palette;
    if (state.range(0) == 8)
        palette = Palette(picture);
    const std::vector<std::uint8_t> file =
        BuildBitmapFile(picture, palette.empty() ? nullptr : &palette);
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Both are new in each pass, so their allocation is part of the measured time.
        PackedDib dib;
        DCBitmap back;
        ReadBitmapFile(file, dib);
        DecodeDib(dib, back);
        bytes += file.size();
        benchmark::DoNotOptimize(back.pixels.data());
    }
    state.SetBytesProcessed(std::int64_t(bytes));
}
BENCHMARK(BM_ReadBitmap)->Arg(24)->Arg(8)->Unit(benchmark::kMillisecond);

} // namespace
