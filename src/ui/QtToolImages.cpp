// The button pictures of the image table as Qt pixmaps, drawn once and kept.
#include "ui/QtToolImages.h"

#include <QHash>
#include <QString>

#include "platform/qt/QtRasterDC.h"
#include "resources/ToolImages.h"
#include "ui/QtLayerCombo.h"

namespace {

QPixmap PixmapOf(const DCBitmap* bitmap)
{
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0)
        return QPixmap();
    return QPixmap::fromImage(WrapSurfaceImage(*bitmap).copy());
}

} // namespace

QPixmap ToolStripPixmap(int bitmap)
{
    // Boxes paint their cells from the strips on every repaint.
    static QHash<int, QPixmap> strips;
    auto it = strips.find(bitmap);
    if (it == strips.end())
        it = strips.insert(bitmap, PixmapOf(GetToolStrip(bitmap)));
    return it.value();
}

QPixmap NamedBitmapPixmap(std::string_view name)
{
    // The dialog buttons carry words: device text must be there before they are drawn.
    EnsureDeviceText();
    static QHash<QString, QPixmap> pictures;
    const QString key = QString::fromLatin1(name.data(), qsizetype(name.size()));
    auto it = pictures.find(key);
    if (it == pictures.end())
        it = pictures.insert(key, PixmapOf(GetNamedToolBitmap(name)));
    return it.value();
}
