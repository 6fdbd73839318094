// The built-in material pictures: one for every built-in material, lit, in its colour.
#include <gtest/gtest.h>

#include "display/MaterialPictures.h"
#include "platform/RasterDC.h"

namespace {

// Builds the material pictures by name and checks sample pixels instead of whole stored images, so
// small changes in shading do not break the tests. Pixels lie row by row with red in bits 16 to
// 23, green in 8 to 15 and blue in 0 to 7. The channel helpers return int, which keeps sums and
// doubled values from overflowing a byte.
std::uint32_t PixelAt(const DCBitmap& picture, int x, int y)
{
    return picture.pixels[std::size_t(y * picture.width + x)];
}
int Red(std::uint32_t p) { return int((p >> 16) & 0xFF); }
int Green(std::uint32_t p) { return int((p >> 8) & 0xFF); }
int Blue(std::uint32_t p) { return int(p & 0xFF); }

TEST(MaterialPictures, EveryBuiltInMaterialHasItsLitBall)
{
    const char* const names[] = {"GENERAL", "ALUMINUM", "ARMY", "BLACK", "BRICK", "BRASS",
                                 "CHERRY", "CHROME", "COBALT", "CONCRETE", "CRYSTALB", "GOLD",
                                 "LEAVES", "MARBLE", "OAK", "PEARL", "ROOF1", "ROYALB",
                                 "RUBY", "STEEL", "TURQ", "WALNUT", "WHITE"};
    const std::uint32_t background = ColorRefToPixel(MakeRgb(192, 192, 192));
    for (const char* name : names) {
        SCOPED_TRACE(name);
        DCBitmap picture;
        ASSERT_TRUE(BuildMaterialPicture(name, picture));
        ASSERT_EQ(picture.width, kMaterialPictureSize);
        ASSERT_EQ(picture.height, kMaterialPictureSize);
        ASSERT_EQ(picture.pixels.size(), std::size_t(64 * 64));
        // Opposite corners lie outside the ball and must show the plain grey.
        EXPECT_EQ(PixelAt(picture, 0, 0), background);
        EXPECT_EQ(PixelAt(picture, 63, 63), background);
        // Lit from the upper left: brighter there than at the lower right of the ball.
        const std::uint32_t lit = PixelAt(picture, 22, 22), dark = PixelAt(picture, 48, 48);
        // The three channels are added so that the test works for a material of any colour.
        EXPECT_GT(Red(lit) + Green(lit) + Blue(lit), Red(dark) + Green(dark) + Blue(dark));
    }
}

TEST(MaterialPictures, ColourNameCaseAndUnknownNames)
{
    DCBitmap ruby, lower;
    ASSERT_TRUE(BuildMaterialPicture("RUBY", ruby));
    ASSERT_TRUE(BuildMaterialPicture("ruby", lower));
    // Equal pixels for both spellings show that the name's case does not matter.
    EXPECT_EQ(ruby.pixels, lower.pixels);
    const std::uint32_t p = PixelAt(ruby, 32, 40); // off the highlight
    EXPECT_GT(Red(p), 2 * Green(p));
    EXPECT_GT(Red(p), 2 * Blue(p));
    DCBitmap gold;
    ASSERT_TRUE(BuildMaterialPicture("Gold", gold));
    const std::uint32_t g = PixelAt(gold, 32, 40);
    // The margin of 60 asks for a clear yellow tint, which a neutral grey, with red equal to blue,
    // would fail.
    EXPECT_GT(Red(g), Blue(g) + 60);
    // Brick shows its mortar: two pixels of one course row differ where a joint runs.
    DCBitmap brick, plain;
    ASSERT_TRUE(BuildMaterialPicture("BRICK", brick));
    ASSERT_TRUE(BuildMaterialPicture("COBALT", plain));
    EXPECT_NE(PixelAt(brick, 30, 32), PixelAt(brick, 30, 33));

    // Filled with a recognisable pixel: a name that is unknown or empty must return false and
    // leave the caller's picture as it was.
    DCBitmap untouched{1, 1, {7u}};
    EXPECT_FALSE(BuildMaterialPicture("NOSUCH", untouched));
    EXPECT_FALSE(BuildMaterialPicture("", untouched));
    EXPECT_EQ(untouched.pixels, std::vector<std::uint32_t>{7u});
}

} // namespace
