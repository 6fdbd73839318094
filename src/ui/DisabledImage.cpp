// Button pictures on the desktop's face: the greyed look and the face-coloured background.
#include "ui/DisabledImage.h"

#include "platform/SystemColors.h"

namespace {

QColor SysColor(int index)
{
    const ColorRef c = GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

QImage DisabledButtonImage(const QImage& image, QColor face, QColor highlight, QColor shadow)
{
    if (image.isNull())
        return QImage();
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    const int w = source.width(), h = source.height();
    // One pixel more each way gives the shifted highlight of the last column and row a place.
    QImage out(w + 1, h + 1, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    // Colours are compared without their alpha, which the line test checks on its own.
    const QRgb faceRgb = face.rgb() & 0xFFFFFF, lightRgb = highlight.rgb() & 0xFFFFFF;
    // A line pixel: drawn (not clear) and neither the face nor the highlight colour, as the
    // monochrome mask of the first platform took it.
    auto line = [&](int x, int y) {
        const QRgb p = source.pixel(x, y);
        // A pixel less than about half opaque counts as clear.
        if (qAlpha(p) < 128)
            return false;
        const QRgb rgb = p & 0xFFFFFF;
        return rgb != faceRgb && rgb != lightRgb;
    };
    // The highlight goes first so that the shadow pass can overwrite it where both fall. For line
    // pixels at 3,3 and 4,4 the highlight lands on 4,4 and 5,5, then the shadow takes 3,3 and 4,4,
    // and only 5,5 stays light.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (line(x, y))
                out.setPixel(x + 1, y + 1, highlight.rgba());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (line(x, y))
                out.setPixel(x, y, shadow.rgba());
    return out;
}

QPixmap DisabledButtonPixmap(const QPixmap& image)
{
    if (image.isNull())
        return QPixmap();
    return QPixmap::fromImage(DisabledButtonImage(image.toImage(), SysColor(COLOR_BTNFACE),
                                                  SysColor(COLOR_BTNHIGHLIGHT),
                                                  SysColor(COLOR_BTNSHADOW)));
}

QImage OnButtonFace(const QImage& image, QColor background, QColor face)
{
    // In ARGB32 setPixel takes a colour; in an indexed picture it would expect a palette index.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    if (background.rgb() == face.rgb())
        return out;
    const QRgb from = background.rgb() & 0xFFFFFF;
    // A pixel must be fully opaque to match, and face.rgb() is opaque too, so its alpha stays 255.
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
    // A null picture comes back as it is, and a silver face needs no change.
    if (image.isNull() || face == silver)
        return image;
    return QPixmap::fromImage(OnButtonFace(image.toImage(), silver, face));
}
