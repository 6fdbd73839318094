// Pictures: bitmap files drawn into a surface.
#pragma once

#include <string>

#include "platform/DeviceContext.h"
#include "store/StoreTypes.h"

class CTarvView;

// The bitmap file drawn into the screen-aligned rectangle of two corner points (world points).
void DrawBitmapFile(DeviceContext& dc, CTarvView& view, const std::string& path,
                    const PointRecord* corners, int count);
// Stretches the source rectangle of the picture onto dest.
void PaintDib(DeviceContext& dc, const DCRect& dest, const DCBitmap& picture,
              const DCRect& source);
