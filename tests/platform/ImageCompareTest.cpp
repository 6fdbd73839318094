// The golden-image helper: PNG round trips, refused corruption, and a golden drawing.
#include "support/ImageCompare.h"
#include "platform/RasterDC.h"

#include <gtest/gtest.h>

namespace {

// Pictures are checked from two sides here: a pixel buffer must survive encoding to PNG and
// decoding again, while damaged bytes must decode to nothing, and a scripted drawing on a small
// memory surface must agree with a stored picture. The drawing case relies on the order of its
// calls, since pen, brush, background mode and raster operation stay selected until replaced.
TEST(ImageCompare, PngRoundTripAndCorruptionRefused)
{
    DCBitmap bitmap{300, 120, {}};
    for (int i = 0; i < 300 * 120; ++i)
        bitmap.pixels.push_back(std::uint32_t(i * 2654435761u) & 0xFFFFFF);
    const std::vector<std::uint8_t> bytes = EncodePng(bitmap); // more than one stored block
    const std::optional<DCBitmap> back = DecodePng(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 300);
    EXPECT_EQ(back->height, 120);
    EXPECT_EQ(back->pixels, bitmap.pixels);

    // One changed bit in the middle is enough for refusal, so a decoder that accepted plausible
    // but altered pixels would fail here.
    std::vector<std::uint8_t> flipped = bytes;
    flipped[bytes.size() / 2] ^= 0x10;
    EXPECT_FALSE(DecodePng(flipped));
    for (size_t cut : {size_t(0), size_t(7), size_t(20), bytes.size() / 2, bytes.size() - 1}) {
        const std::vector<std::uint8_t> truncated(bytes.begin(),
                                                  bytes.begin() + std::ptrdiff_t(cut));
        EXPECT_FALSE(DecodePng(truncated)) << cut;
    }
}

// A drawing that exercises the pixel rules at once; the golden pins them down.
TEST(ImageCompare, RasterDrawingMatchesGolden)
{
    RasterDC dc(64, 48);
    dc.SelectBrush({false, MakeRgb(255, 255, 0)});
    dc.Rectangle({2, 2, 30, 20});
    dc.SelectPen({PenStyle::Solid, 3, MakeRgb(0, 0, 255)});
    dc.Ellipse({34, 4, 62, 28});
    dc.SelectPen({PenStyle::Dash, 1, MakeRgb(255, 0, 0)});
    dc.SetBkMode(BK_TRANSPARENT);
    dc.MoveTo(0, 46);
    dc.LineTo(63, 24);
    dc.SetROP2(R2_XORPEN);
    dc.SelectPen({PenStyle::Solid, 1, MakeRgb(255, 255, 255)});
    // The vertex order makes the outline cross itself, and the polygon is drawn under XOR.
    const DCPoint star[] = {{10, 44}, {20, 24}, {30, 44}, {6, 30}, {34, 30}};
    dc.SelectBrush({false, MakeRgb(0, 255, 255)});
    dc.Polygon(star, 5);
    EXPECT_TRUE(MatchesGolden(*dc.GetSurface(), "platform/raster_drawing.png"));
}

} // namespace
