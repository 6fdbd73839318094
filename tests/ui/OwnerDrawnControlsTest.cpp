// The info boxes' owner-drawn controls: the arrow pictures and the entity colour button.
#include <gtest/gtest.h>

#include <QImage>

#include "ui/QtInfobox.h"

TEST(OwnerDrawnControlsTest, ArrowItemsTakeTheirBitmaps)
{
    struct Case {
        int data;
        int bitmap;
    };
    for (const Case& c : {Case{0, 5014}, Case{1, 5015}, Case{2, 5016}, Case{3, 5017},
                          Case{7, 5015}, Case{-1, 5015}}) {
        EXPECT_EQ(CArrowCombo::ArrowBitmap(c.data), c.bitmap) << c.data;
        const QPixmap picture = CArrowCombo::ArrowPicture(c.data);
        EXPECT_EQ(picture.size(), QSize(60, 17)) << c.data;
    }
    // The image table's pictures: each style its own head on the same line.
    struct Pixel {
        int data, x, y;
        bool black;
    };
    for (const Pixel& c : {Pixel{0, 9, 8, true}, Pixel{1, 9, 8, false}, Pixel{2, 5, 8, true},
                           Pixel{3, 5, 8, true}, Pixel{3, 9, 5, false}, Pixel{0, 30, 8, true},
                           Pixel{1, 30, 8, true}, Pixel{2, 30, 2, false}}) {
        const QImage image = CArrowCombo::ArrowPicture(c.data).toImage();
        EXPECT_EQ(image.pixelColor(c.x, c.y) == QColor(Qt::black), c.black)
            << c.data << " at " << c.x << "," << c.y;
    }
}

TEST(OwnerDrawnControlsTest, ColorButtonWithoutADrawingShowsOnlyItsFace)
{
    CEntityColorButton button;
    button.resize(40, 20);
    const QImage image = button.grab().toImage();
    // Inside the 2-pixel border the face colour is untouched.
    EXPECT_EQ(image.pixelColor(20, 10), button.palette().button().color());
}
