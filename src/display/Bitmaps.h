// Pictures: bitmap files drawn into a surface, and pictures written as bitmap files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DeviceContext.h"
#include "store/StoreTypes.h"

class CTarvView;

// The bitmap file drawn into the screen-aligned rectangle of two corner points (world points).
void DrawBitmapFile(DeviceContext& dc, CTarvView& view, const std::string& path,
                    const PointRecord* corners, int count);
// Stretches the source rectangle of the picture onto dest.
void PaintDib(DeviceContext& dc, const DCRect& dest, const DCBitmap& picture,
              const DCRect& source);

// The picture as a bitmap file of 24 bits per pixel (our surfaces are true-colour, so no
// colour table), rows bottom-up; written beside and renamed over an existing file. 1 when
// written, 0 for an empty picture or a failed write.
int WriteBitmapFile(const DCBitmap& picture, const std::string& path);
// The bytes of that file.
std::vector<std::uint8_t> BuildBitmapFile(const DCBitmap& picture);
