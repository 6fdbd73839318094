// The drawing's server item: what a host stores, sizes and has drawn of the drawing.
#pragma once

#include "platform/DeviceContext.h"

#include <cstdint>
#include <span>
#include <vector>

class CTarvDoc;

class CTarvSrvrItem {
public:
    // The item the host holds while it lives; a linked item stores nothing.
    explicit CTarvSrvrItem(CTarvDoc& doc, bool linked = false);
    ~CTarvSrvrItem();
    CTarvSrvrItem(const CTarvSrvrItem&) = delete;
    CTarvSrvrItem& operator=(const CTarvSrvrItem&) = delete;

    // Storing writes the drawing into the host's storage stream; loading reads it back.
    // False when nothing could be written or read.
    bool Serialize(std::vector<std::uint8_t>& stream, bool storing);
    // The content extent in hundredths of a millimetre by the screen's logical inch.
    bool OnGetExtent(DCSize& size, int logicalPixelsPerInch);
    bool OnDraw(DeviceContext& dc);
    // Puts the drawing (during Copy and Cut its marked entities) on the clipboard in our own
    // format; a failed write leaves the clipboard as it was.
    bool OnGetClipboardData();

    // The size in pixels, the document's item extent for an empty drawing.
    static DCSize PixelExtent(CTarvDoc& doc);
    // Pixels to hundredths of a millimetre, in 64 bits (a zoomed extent times 2540 passes 32).
    static int PixelsToHimetric(std::int64_t pixels, int pixelsPerInch);

private:
    CTarvDoc& m_doc;
    bool m_linked;
};
