// The greyed look of a button picture: its drawn pixels embossed in highlight and shadow.
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>

// The picture as a greyed button shows it, one pixel wider and higher than the picture:
// every pixel that is neither `face` nor `highlight` (the picture's own lines) becomes
// `shadow`, with a `highlight` copy one pixel right and down under it; the rest is clear.
QImage DisabledButtonImage(const QImage& image, QColor face, QColor highlight, QColor shadow);
// The same in the desktop's button colours.
QPixmap DisabledButtonPixmap(const QPixmap& image);
