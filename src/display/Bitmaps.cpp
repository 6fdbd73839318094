// Pictures: bitmap files drawn into a surface.
#include "display/Bitmaps.h"

void DrawBitmapFile(DeviceContext& dc, CTarvView& view, const std::string& path,
                    const PointRecord* corners, int count)
{
    // Reading and drawing bitmap files is not built yet: the picture draws nothing.
    (void)dc, (void)view, (void)path, (void)corners, (void)count;
}

void PaintDib(DeviceContext& dc, const DCRect& dest, const DCBitmap& picture,
              const DCRect& source)
{
    dc.StretchDIBits(dest, picture, source, SRCCOPY);
}
