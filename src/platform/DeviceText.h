// Measuring and drawing device text for the memory surfaces (a glyph renderer plugs in here).
#pragma once

#include "platform/DeviceContext.h"

#include <string_view>

// Monochrome text for raster surfaces: no antialiasing, every pixel either set or left alone.
class DeviceTextRenderer {
public:
    virtual ~DeviceTextRenderer() = default;
    // Width and height of the text cell of `text` (Windows-1252 bytes) without escapement.
    virtual DCSize MeasureText(const DCFont& font, std::string_view text) = 0;
    virtual DCTextMetrics GetMetrics(const DCFont& font) = 0;
    // Sets the pixels of the glyphs to `color` (0x00bbggrr); `origin` is the top left of the
    // text cell in surface pixels, the text runs along the font's escapement from there.
    // Only pixels inside `clip` (surface pixels) are touched.
    virtual void RenderText(DCBitmap& surface, DCPoint origin, const DCFont& font,
                            std::string_view text, ColorRef color, const DCRegion& clip) = 0;
};

// Null when none is installed: surfaces then draw no text and measure it as 0.
DeviceTextRenderer* GetDeviceTextRenderer();
void SetDeviceTextRenderer(DeviceTextRenderer* renderer);
