// A device context that writes Windows-metafile records for every drawing call it is given.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/RecordingDC.h"

// Keeps the recorder's state and log; besides, each call becomes its metafile record, pens,
// brushes and fonts objects of the metafile's table. Coordinates are held within 16 bits.
class MetafileDC : public RecordingDC {
public:
    explicit MetafileDC(int width = 640, int height = 480, int pixelsPerInch = 96);

    void SetWindowOrg(int x, int y);
    void SetWindowExt(int cx, int cy);

    DCPen SelectPen(const DCPen& pen) override;
    DCBrush SelectBrush(const DCBrush& brush) override;
    DCFont SelectFont(const DCFont& font) override;
    int SetROP2(int rop2) override;
    ColorRef SetTextColor(ColorRef color) override;
    ColorRef SetBkColor(ColorRef color) override;
    int SetBkMode(int mode) override;
    DCPoint SetViewportOrg(int x, int y) override;
    int SaveDC() override;
    bool RestoreDC(int saved) override;
    int IntersectClipRect(const DCRect& rect) override;
    int ExcludeClipRect(const DCRect& rect) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Polyline(const DCPoint* points, int count) override;
    void Polygon(const DCPoint* points, int count) override;
    void Rectangle(const DCRect& rect) override;
    void Ellipse(const DCRect& rect) override;
    ColorRef SetPixel(int x, int y, ColorRef color) override;
    void TextOut(int x, int y, std::string_view text) override;

    // The whole metafile (header, records, end record), little-endian.
    std::vector<std::uint8_t> Close();

    static std::int16_t Clamp16(long long value);

private:
    void Record(std::uint16_t function, const std::vector<std::uint16_t>& params);
    int CreateObject(std::uint16_t function, const std::vector<std::uint16_t>& params);
    void ReplaceSelected(int& slot, int created);

    std::vector<std::uint16_t> m_words; // the records
    std::vector<bool> m_slots;          // object table entries in use
    std::uint32_t m_maxRecord = 0;
    int m_pen = -1;
    int m_brush = -1;
    int m_font = -1;
};

// The 22-byte placeable header in front of a metafile: the box, 576 units per inch and the
// checksum of its first ten words.
std::vector<std::uint8_t> MakePlaceableHeader(int left, int top, int right, int bottom);
