// Box buttons on the desktop's face: greyed ones show the face alone, pictures take the face.
#include <gtest/gtest.h>

#include <QPainter>

#include "bars/CommandGroupState.h"
#include "platform/SystemColors.h"
#include "ui/ButtonFace.h"
#include "ui/MainToolBar.h"
#include "ui/QtGroupBoxes.h"
#include "ui/QtToolImages.h"

namespace {

const QColor kFace(192, 192, 192);

// A greyed grid button shows its face alone; pressed and greyed, its picture moved down and right.
TEST(ButtonFace, AGreyedToolButtonShowsNoPictureUnlessPressed)
{
    ResetSysColors();
    const QPixmap image = ToolStripImage(5019, 1);
    ASSERT_FALSE(image.isNull());
    auto paint = [&](std::uint16_t style) {
        QImage canvas(27, 27, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        QPainter p(&canvas);
        DrawToolButton(p, QRect(0, 0, 27, 27), image, style);
        return canvas;
    };
    const QImage raised = paint(0), greyed = paint(kButtonDisabled);
    const QImage picture = image.toImage();
    const QPoint at((27 - 16) / 2, (27 - 15) / 2);
    int lines = 0;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x) {
            const QRgb p = picture.pixel(x, y) & 0xFFFFFF;
            if (p == (kFace.rgb() & 0xFFFFFF))
                continue;
            ++lines;
            EXPECT_EQ(raised.pixel(at + QPoint(x, y)), picture.pixel(x, y));
            EXPECT_EQ(greyed.pixel(at + QPoint(x, y)), kFace.rgb()) << x << "," << y;
        }
    EXPECT_GT(lines, 0);
    const QImage down = paint(kButtonDisabled | kButtonPressed);
    EXPECT_EQ(down.copy(QRect(at + QPoint(1, 1), QSize(16, 15))),
              picture.convertToFormat(QImage::Format_RGB32));
}

// The table's silver background takes the desktop's face; lines keep their colours.
TEST(ButtonFace, APictureTakesTheFaceColourForItsBackground)
{
    QImage picture(3, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(192, 192, 192));
    picture.setPixel(1, 0, qRgb(0, 0, 0));
    picture.setPixel(2, 0, qRgb(255, 255, 255));
    const QColor face(239, 239, 239);
    const QImage out = OnButtonFace(picture, QColor(192, 192, 192), face);
    EXPECT_EQ(out.pixel(0, 0), face.rgb());
    EXPECT_EQ(out.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(out.pixel(2, 0), qRgb(255, 255, 255));
    // Under the classic colours the strip pictures are unchanged.
    ResetSysColors();
    const QPixmap image = ToolStripImage(5019, 1);
    EXPECT_EQ(
        image.toImage().convertToFormat(QImage::Format_RGB32),
        ToolStripPixmap(5019).copy(16, 0, 16, 15).toImage().convertToFormat(QImage::Format_RGB32));
}

} // namespace
