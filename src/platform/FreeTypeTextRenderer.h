// Device text for the memory surfaces: FreeType monochrome glyphs, turned by the escapement.
#pragma once

#include "platform/DeviceText.h"
#include "platform/FontService.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

class FreeTypeTextRenderer : public DeviceTextRenderer {
public:
    explicit FreeTypeTextRenderer(FontService& fonts);

    DCSize MeasureText(const DCFont& font, std::string_view text) override;
    DCTextMetrics GetMetrics(const DCFont& font) override;
    void RenderText(DCBitmap& surface, DCPoint origin, const DCFont& font, std::string_view text,
                    ColorRef color, const DCRegion& clip) override;

    // Drops the opened fonts (after fonts were registered anew).
    void ClearCache() { m_fonts.clear(); }

private:
    using FontKey = std::tuple<std::string, int, int, int, bool, int>;
    OutlineFont* FontFor(const DCFont& font);

    FontService& m_fontService;
    std::map<FontKey, std::unique_ptr<OutlineFont>> m_fonts;
};

// Installs a renderer over the process's font service as the surfaces' device text renderer.
void InstallFreeTypeTextRenderer();
