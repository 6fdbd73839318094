// Sizing a pasted metafile picture and converting pixels to drawing units.
#include <gtest/gtest.h>

#include <cmath>

#include "handlers/CTarvDocPaste.h"
#include "support/WholeDrawing.h"

TEST(PasteSizeTest, MetafilePicturesSizeWithoutDividingByZero)
{
    // 1000 x 800 pixels on a 250 x 200 mm screen: 4 pixels per millimetre.
    const PasteDevice screen{1000, 250, 800, 200};
    struct Case {
        int mode, xExt, yExt;
        PasteDevice device;
        double width, height;
    };
    const Case cases[] = {
        {7, 0, 0, screen, 300, 300}, // isotropic without extents
        {8, 0, 500, screen, 300, 300},
        {8, 5000, 2500, screen, 200, 100}, // 50 x 25 mm
        {8, -2, -1, screen, 4800, 2400},   // aspect ratio only: kept 2 : 1
        {8, -2, 1, screen, 300, 300},      // negative x with y not negative
        {8, -2, 0, screen, 300, 300},
        {8, 5000, 2500, PasteDevice{1000, 0, 800, 0}, 300, 300}, // no physical size
        {8, -2, -1, PasteDevice{1000, 0, 800, 200}, 300, 300},
        {1, 200, 100, screen, 200, 100}, // MM_TEXT: pixels as they are
    };
    for (const Case& c : cases) {
        MetafilePicture picture;
        picture.mappingMode = c.mode;
        picture.xExt = c.xExt;
        picture.yExt = c.yExt;
        const PasteSize size = MeasureMetafilePicture(picture, c.device);
        EXPECT_EQ(size.width, c.width) << c.mode << " " << c.xExt << " " << c.yExt;
        EXPECT_EQ(size.height, c.height) << c.mode << " " << c.xExt << " " << c.yExt;
    }
}

TEST(PasteSizeTest, OneDrawingUnitIsMeasuredAlongWhicheverAxisShowsOnScreen)
{
    WholeDrawing drawing;
    CTarvView& view = drawing.View(1); // parallel, from the front
    view.BuildViewMatrix();
    const double front = PixelsPerDrawingUnit(view);
    EXPECT_GT(front, 0.0);
    // Looking along x: the x unit projects onto the origin, the z unit measures instead.
    view.azimuth = -1.5707963267949;
    view.elevation = 0.0;
    view.BuildViewMatrix();
    const double side = PixelsPerDrawingUnit(view);
    EXPECT_GT(side, 0.0);
    EXPECT_NEAR(side, front, front * 1e-6);
}
