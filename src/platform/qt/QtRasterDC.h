// Raster surfaces for the views: the memory DC whose pixels Qt shows as an image, no copy.
#pragma once

#include "platform/RasterDC.h"

#include <QImage>

// A QImage (RGB32) over the pixels of a surface; valid while the surface lives and keeps
// its size. Qt reads the 0x00rrggbb pixels as opaque RGB32.
QImage WrapSurfaceImage(DCBitmap& surface);
// The same, read-only: painting on the image copies it first.
QImage WrapSurfaceImage(const DCBitmap& surface);

class QtRasterDC : public RasterDC {
public:
    using RasterDC::RasterDC;
    // The surface as an image that shares its pixels.
    QImage Image() { return WrapSurfaceImage(GetBitmap()); }
};

// The factory the shell installs for the core: every surface is a QtRasterDC.
class QtRasterDCFactory : public DeviceContextFactory {
public:
    std::unique_ptr<DeviceContext> CreateRasterDC(int width, int height) override;
};

// The image of a surface the factory (or anyone) made; a null image for a DC without pixels.
QImage ImageOfDC(const DeviceContext& dc);
