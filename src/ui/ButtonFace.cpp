// Button pictures on the desktop's face: the face-coloured background.
#include "ui/ButtonFace.h"

#include "platform/SystemColors.h"

namespace {

QColor SysColor(int index)
{
    const ColorRef c = GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

QImage OnButtonFace(const QImage& image, QColor background, QColor face)
{
    // ARGB32 keeps the colour values apart from the alpha, so the comparison below sees plain
    // colours.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    if (background.rgb() == face.rgb())
        return out;
    const QRgb from = background.rgb() & 0xFFFFFF;
    // Only fully opaque pixels change; a half-clear one of the same colour keeps its value.
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if ((out.pixel(x, y) & 0xFFFFFF) == from && qAlpha(out.pixel(x, y)) == 255)
                out.setPixel(x, y, face.rgb());
    return out;
}

QPixmap OnButtonFacePixmap(const QPixmap& image)
{
    const QColor face = SysColor(COLOR_BTNFACE);
    const QColor silver(192, 192, 192);
    // On a desktop whose buttons are silver already, the picture is returned without a conversion.
    if (image.isNull() || face == silver)
        return image;
    return QPixmap::fromImage(OnButtonFace(image.toImage(), silver, face));
}
