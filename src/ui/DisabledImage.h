// Button pictures on the desktop's face: the greyed look (lines embossed in highlight and
// shadow) and the pictures' own background taking the face colour.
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

// The picture with every pixel of `background` (the colour the image table drew it on)
// turned to `face`, so a picture sits on the desktop's buttons without a square of its own.
QImage OnButtonFace(const QImage& image, QColor background, QColor face);
// A strip picture on the desktop's button face (the table draws on the classic silver).
QPixmap OnButtonFacePixmap(const QPixmap& image);
