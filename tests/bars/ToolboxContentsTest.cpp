// What the tool groups' controls show: the projection list and its selection, the view
// read-outs, the colour fly-out picture and the fly-out groups' strips.
#include <gtest/gtest.h>

#include <cstring>

#include "bars/ToolboxContents.h"
#include "platform/RasterDC.h"
#include "resources/ToolImages.h"
#include "support/WholeDrawing.h"

namespace {

// The angles come in the order elevation, azimuth, roll. A name that does not fit is cut to one
// character less than the array holds.
NamedView Named(const char* name, std::int16_t projection, double v, double h, double r)
{
    NamedView view;
    view.projection = projection;
    view.elevation = v;
    view.azimuth = h;
    view.roll = r;
    std::strncpy(view.name.data(), name, view.name.size() - 1);
    return view;
}

TEST(ViewToolCombo, ListsTheSixProjectionsThenTheNamedViews)
{
    WholeDrawing drawing;
    drawing.doc->AddNamedView(Named("Eingang", 0, 0.1, 0.2, 0.0));
    const std::vector<std::string> entries = ViewComboEntries(drawing.doc);
    const std::vector<std::string> expected = {"Perspektive", "Isometrie",     "Vorderansicht",
                                               "Draufsicht",  "Seitenansicht", "Parallel",
                                               "Eingang"};
    EXPECT_EQ(entries, expected);
    // Without a document the six fixed entries remain, so named views start at index 6.
    EXPECT_EQ(ViewComboEntries(nullptr).size(), 6u);
}

TEST(ViewToolCombo, SelectsTheEntryThatDescribesTheCamera)
{
    WholeDrawing drawing;
    CTarvView& view = drawing.View(0);
    // A right angle to thirteen decimals. The comparison with it is exact: the second case differs
    // only in the last digit and already counts as a plain parallel view, entry 5.
    constexpr double kRight = 1.5707963267949;
    // A named view equal to the front view, and one of its own.
    drawing.doc->AddNamedView(Named("Vorn", 1, 0.0, 0.0, 0.0));
    // With the six fixed entries before them, "Vorn" is entry 6 and "Schräg" entry 7.
    drawing.doc->AddNamedView(Named("Schräg", 1, 0.25, 0.5, 0.125));
    struct Case {
        const char* what;
        std::int16_t projection;
        double v, h, r;
        int expected;
    };
    // The fixed projections are tried before the named views, so the front view gives 2 and not 6.
    // Projection 0 gives entry 0 whatever the angles are, projection 1 without a match falls back
    // to entry 5, and another projection word selects nothing, -1. A named view must match in all
    // three angles, roll included.
    const Case cases[] = {
        {"top as stored", 1, kRight, 0.0, 0.0, 3},
        {"top off by a digit", 1, 1.5707963267948, 0.0, 0.0, 5},
        {"front before the equal named view", 1, 0.0, 0.0, 0.0, 2},
        {"side", 1, 0.0, -kRight, 0.0, 4},
        {"named view", 1, 0.25, 0.5, 0.125, 7},
        {"named view, other roll", 1, 0.25, 0.5, 0.0, 5},
        {"named view in perspective", 0, 0.25, 0.5, 0.125, 0},
        {"isometric by its direction", 1, 0.6154797086703874, -0.7853981633974483, 0.0, 1},
        {"unknown projection word", 2, 0.3, 0.3, 0.0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.projection = c.projection;
        view.elevation = c.v;
        view.azimuth = c.h;
        view.roll = c.r;
        // The camera fields are written directly, so the axes have to be computed again before the
        // index is asked for; otherwise they would still belong to the case before.
        view.ComputeViewAxes();
        EXPECT_EQ(ViewComboIndex(view), c.expected);
    }
}

TEST(ViewToolReadouts, AnglesInDegreesLessTheWorkingPlaneAndTheDistanceInUnits)
{
    WholeDrawing drawing;
    CTarvView& view = drawing.View(0);
    // The angles are stored in radians: -0.349 is -20 degrees and 0.5236 is 30 degrees.
    view.azimuth = -0.3490658503988667;
    view.elevation = 0.5235987755983;
    view.roll = 0.0;
    // The read-out divides by the units factor and drops the decimals, so 1234.4 units show as
    // "1234" whatever factor the drawing has.
    view.eyeDistance = 1234.4 * drawing.doc->GetUnitsFactor(); // shown in drawing units
    EXPECT_EQ(ViewReadoutTexts(view), (std::array<std::string, 4>{"-20.0", "30.0", "0.0", "1234"}));
    // A camera aligned with the working plane reads 0.0 in every angle.
    WorkplaneRecord plane = drawing.doc->GetWorkplane();
    plane.azimuth = 0.7, plane.elevation = 0.2, plane.roll = 0.1;
    drawing.doc->SetWorkplane(plane);
    // The plane's angles are subtracted while the working plane is on: 0.7 - 0.7 gives "0.0" and
    // not the 40.1 degrees of the camera itself.
    drawing.doc->SetWorkplaneOn(true);
    view.azimuth = 0.7, view.elevation = 0.2, view.roll = 0.1;
    const std::array<std::string, 4> texts = ViewReadoutTexts(view);
    EXPECT_EQ(texts[0], "0.0");
    EXPECT_EQ(texts[1], "0.0");
    EXPECT_EQ(texts[2], "0.0");
}

TEST(ColorFlyout, RowTwoShowsItsRepeatedShadesAndNothingIsBuiltWithoutADrawing)
{
    DCBitmap bitmap;
    {
        CMainFrame frame;
        SetMainFrame(&frame);
        EXPECT_FALSE(BuildColorFlyoutBitmap(2, bitmap));
        // Taken back before the frame goes out of scope, so the global pointer does not outlive
        // it. The call after the block then covers the case of no frame at all.
        SetMainFrame(nullptr);
    }
    EXPECT_FALSE(BuildColorFlyoutBitmap(2, bitmap));
    WholeDrawing drawing;
    ASSERT_TRUE(BuildColorFlyoutBitmap(2, bitmap));
    // Eight colour cells of 16 pixels, 15 high.
    ASSERT_EQ(bitmap.width, 128);
    ASSERT_EQ(bitmap.height, 15);
    // Cells as pixels 0x00rrggbb: 0x02FF0000 is blue 255 in the colour word.
    const std::uint32_t expected[8] = {0x0000FF, 0x0000FF, 0x0000AA, 0x0000AA,
                                       0x0000AA, 0x000055, 0x000055, 0x000055};
    for (int k = 0; k < 8; ++k) {
        // The two pixels checked are the first of the cell's top row and the last of its bottom
        // row. For cell 1 they are 16 and 14 * 128 + 16 + 15 = 1823, so the colour has to reach
        // both corners.
        EXPECT_EQ(bitmap.pixels[std::size_t(16 * k)], expected[k]) << k;
        EXPECT_EQ(bitmap.pixels[std::size_t(14 * 128 + 16 * k + 15)], expected[k]) << k;
    }
    // Rows outside 0 to 6 take row 7's shades.
    DCBitmap other, seven;
    ASSERT_TRUE(BuildColorFlyoutBitmap(9, other));
    ASSERT_TRUE(BuildColorFlyoutBitmap(7, seven));
    EXPECT_EQ(other.pixels, seven.pixels);
}

TEST(FlyoutGroupStrips, LoadTheGroupsStripAndCopyOneImageOverASlot)
{
    ASSERT_TRUE(LoadFlyoutGroupBitmap(2));
    // The group number is not the strip's id: group 2 loads strip 5007 and group 0 loads 5020.
    // Each load replaces the bitmap the getter returns.
    EXPECT_EQ(GetFlyoutGroupBitmap().width, 7 * kToolImageWidth); // 5007: seven lines
    ASSERT_TRUE(LoadFlyoutGroupBitmap(0));
    EXPECT_EQ(GetFlyoutGroupBitmap().width, GetToolStrip(5020)->width);

    // Slot 2 of the command strip takes image 2 of 5007 (10017).
    DCBitmap strip = *GetToolStrip(5001);
    const DCBitmap lines = *GetToolStrip(5007);
    ASSERT_TRUE(CopyStripImage(lines, 2, strip, 2));
    // Slot 2 begins at x = 2 * 16 = 32, so columns 32 to 47 of the changed strip are cut out and
    // compared with the source image pixel by pixel.
    EXPECT_EQ(GetToolStripImage(5007, 2)->pixels, [&] {
        RasterDC dc(16, 15);
        dc.StretchDIBits({0, 0, 16, 15}, strip, {32, 0, 48, 15}, SRCCOPY);
        return dc.GetBitmap().pixels;
    }());
    // Images count from 0, so 7 is one past the last of seven. A slot beyond the strip and a
    // negative image are refused as well.
    EXPECT_FALSE(CopyStripImage(lines, 7, strip, 2));
    EXPECT_FALSE(CopyStripImage(lines, 0, strip, 11));
    EXPECT_FALSE(CopyStripImage(lines, -1, strip, 0));
}

} // namespace
