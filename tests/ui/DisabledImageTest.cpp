// Greyed buttons: the picture's lines embossed in shadow over a highlight copy, pixel by pixel.
#include <gtest/gtest.h>

#include <QPainter>

#include "doc/CommandGroupState.h"
#include "platform/SystemColors.h"
#include "ui/DisabledImage.h"
#include "ui/MainToolBar.h"
#include "ui/QtGroupBoxes.h"
#include "ui/QtToolImages.h"

namespace {

const QColor kFace(192, 192, 192), kLight(255, 255, 255), kShadow(128, 128, 128);

TEST(DisabledImage, LinesBecomeShadowOverAHighlightCopyAndTheFaceStaysClear)
{
    // 4 x 3 picture: a black, a red and a dark grey line pixel; face and white are background.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(kFace);
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    picture.setPixel(2, 1, qRgb(255, 0, 0));
    picture.setPixel(3, 2, qRgb(128, 128, 128));
    picture.setPixel(1, 2, qRgb(255, 255, 255));
    const QImage out = DisabledButtonImage(picture, kFace, kLight, kShadow);
    ASSERT_EQ(out.size(), QSize(5, 4));
    const struct {
        int x, y;
        QRgb expected;
    } cases[] = {
        {0, 0, kShadow.rgba()},    {1, 1, kLight.rgba()},  // black line and its highlight
        {2, 1, kShadow.rgba()},    {3, 2, kShadow.rgba()}, // a shadow hides the highlight under it
        {4, 3, kLight.rgba()},                             // the highlight past the picture's edge
        {1, 2, qRgba(0, 0, 0, 0)},                         // white counts as background
        {1, 0, qRgba(0, 0, 0, 0)}, {0, 3, qRgba(0, 0, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(out.pixel(c.x, c.y), c.expected) << c.x << "," << c.y;
    EXPECT_TRUE(DisabledButtonImage(QImage(), kFace, kLight, kShadow).isNull());
}

// A greyed grid button keeps its picture: shadow where the raised picture has its lines.
TEST(DisabledImage, AGreyedToolButtonShowsItsPictureEmbossed)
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
            if (p == (kFace.rgb() & 0xFFFFFF) || p == (kLight.rgb() & 0xFFFFFF))
                continue;
            ++lines;
            EXPECT_EQ(raised.pixel(at + QPoint(x, y)), picture.pixel(x, y));
            EXPECT_EQ(greyed.pixel(at + QPoint(x, y)), kShadow.rgb()) << x << "," << y;
        }
    EXPECT_GT(lines, 0);
    // Pressed and greyed: the picture itself, moved down and right.
    const QImage down = paint(kButtonDisabled | kButtonPressed);
    EXPECT_EQ(down.copy(QRect(at + QPoint(1, 1), QSize(16, 15))),
              picture.convertToFormat(QImage::Format_RGB32));
}

// The table's silver background takes the desktop's face; lines keep their colours.
TEST(DisabledImage, APictureTakesTheFaceColourForItsBackground)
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
    // Greyed on that face: the former background stays clear.
    const QImage greyed = DisabledButtonImage(out, face, kLight, kShadow);
    EXPECT_EQ(qAlpha(greyed.pixel(0, 0)), 0);
    EXPECT_EQ(greyed.pixel(1, 0), kShadow.rgba());
    // Under the classic colours the strip pictures are unchanged.
    ResetSysColors();
    const QPixmap image = ToolStripImage(5019, 1);
    EXPECT_EQ(
        image.toImage().convertToFormat(QImage::Format_RGB32),
        ToolStripPixmap(5019).copy(16, 0, 16, 15).toImage().convertToFormat(QImage::Format_RGB32));
}

} // namespace
