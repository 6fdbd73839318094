// The views' raster surfaces and their images.
#include "platform/qt/QtRasterDC.h"

// Lays QImage objects over a DCBitmap's 32-bit pixels without copying, and creates the raster DCs
// that carry such surfaces. Both wrappers give a null image when a side is not positive or there
// are fewer pixels than width times height. ImageOfDC reaches them through the DC's surface
// pointer.
QImage WrapSurfaceImage(DCBitmap& surface)
{
    if (surface.width <= 0 || surface.height <= 0 ||
        surface.pixels.size() < size_t(surface.width) * size_t(surface.height))
        return {};
    // Rows follow each other without padding: a width of 640 gives a stride of 2560 bytes.
    return QImage(reinterpret_cast<uchar*>(surface.pixels.data()), surface.width, surface.height,
                  qsizetype(surface.width) * 4, QImage::Format_RGB32);
}

QImage WrapSurfaceImage(const DCBitmap& surface)
{
    if (surface.width <= 0 || surface.height <= 0 ||
        surface.pixels.size() < size_t(surface.width) * size_t(surface.height))
        return {};
    return QImage(reinterpret_cast<const uchar*>(surface.pixels.data()), surface.width,
                  surface.height, qsizetype(surface.width) * 4, QImage::Format_RGB32);
}

std::unique_ptr<DeviceContext> QtRasterDCFactory::CreateRasterDC(int width, int height)
{
    return std::make_unique<QtRasterDC>(width, height);
}

QImage ImageOfDC(const DeviceContext& dc)
{
    const DCBitmap* surface = dc.GetSurface();
    return surface ? WrapSurfaceImage(*surface) : QImage();
}
