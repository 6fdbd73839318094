// Pictures written as bitmap files: the one writer of file header, information header and rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DeviceContext.h"

// The picture as a bitmap file, rows bottom-up. Without a palette 24 bits per pixel (our
// surfaces are true-colour, so no colour table); with one (an 8-bit surface's, up to 256
// colours) 8 bits and a 256-entry table, each pixel its nearest palette entry. Empty for an
// empty picture.
std::vector<std::uint8_t> BuildBitmapFile(const DCBitmap& picture,
                                          const std::vector<ColorRef>* palette = nullptr);
// That file written beside and renamed over an existing one. 1 when written, 0 for an empty
// picture or a failed write (the old file stays).
int WriteBitmapFile(const DCBitmap& picture, const std::string& path,
                    const std::vector<ColorRef>* palette = nullptr);
