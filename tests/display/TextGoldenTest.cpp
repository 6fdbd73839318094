// Device text on the memory surface from the pinned font, compared with a golden image.
#include "platform/FontService.h"
#include "platform/FreeTypeTextRenderer.h"
#include "platform/RasterDC.h"
#include "support/ImageCompare.h"

#include <gtest/gtest.h>

namespace {

const std::string kPinnedFont = std::string(TARV_TEST_DATA) + "/fonts/LiberationSans-Regular.ttf";

TEST(DeviceText, GoldenFromThePinnedFont)
{
    FontService fonts;
    fonts.RegisterFontFile("Arial", kPinnedFont);
    FreeTypeTextRenderer renderer(fonts);
    DeviceTextRenderer* previous = GetDeviceTextRenderer();
    SetDeviceTextRenderer(&renderer);

    RasterDC dc(160, 90, 0xFFFFFF);
    dc.SetBkMode(BK_TRANSPARENT);
    DCFont font;
    font.face = "Arial";
    font.height = -20;
    dc.SelectFont(font);
    dc.SetTextColor(0x000000);
    dc.TextOut(4, 2, "Tarvendix 3-D");
    EXPECT_EQ(dc.GetTextExtent("Tarvendix 3-D").cy, dc.GetTextMetrics().height);

    // Turned by 30 degrees and clipped at the right.
    font.height = -16;
    font.escapement = 300;
    dc.SelectFont(font);
    dc.SetTextColor(0x0000FF);
    dc.IntersectClipRect(DCRect{0, 0, 120, 90});
    dc.TextOut(8, 60, "\xC4nderung");
    SetDeviceTextRenderer(previous);

    EXPECT_TRUE(MatchesGolden(dc.GetBitmap(), "display/device-text.png"));
}

} // namespace
