// Button pictures on the desktop's face: the pictures' own background takes the face colour.
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>

// The picture with every pixel of `background` (the colour the image table drew it on)
// turned to `face`, so a picture sits on the desktop's buttons without a square of its own.
QImage OnButtonFace(const QImage& image, QColor background, QColor face);
// A strip picture on the desktop's button face (the table draws on the classic silver).
QPixmap OnButtonFacePixmap(const QPixmap& image);
