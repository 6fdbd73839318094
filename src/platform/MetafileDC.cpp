// The metafile device context's records, its object table and the placeable header.
#include "platform/MetafileDC.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns drawing calls into 16-bit metafile words and passes the drawing and state calls on to
// RecordingDC, so its state stays in step. Record appends each call to m_words in call order.
// Pens, brushes and fonts go through CreateObject and then ReplaceSelected, which together keep
// m_slots equal to the object table a player builds while reading. Close puts the header before
// the collected words and an end record after them, and MakePlaceableHeader makes the separate
// block that goes in front of that.
std::uint16_t W(long long value)
{
    return static_cast<std::uint16_t>(MetafileDC::Clamp16(value));
}

// The low word goes first: 0x00332211 becomes 0x2211, 0x0033.
void PushColor(std::vector<std::uint16_t>& params, ColorRef color)
{
    params.push_back(std::uint16_t(color & 0xFFFF));
    params.push_back(std::uint16_t((color >> 16) & 0x00FF));
}

void PutWord(std::vector<std::uint8_t>& out, std::uint16_t w)
{
    out.push_back(std::uint8_t(w & 0xFF));
    out.push_back(std::uint8_t(w >> 8));
}

void PutDword(std::vector<std::uint8_t>& out, std::uint32_t d)
{
    PutWord(out, std::uint16_t(d & 0xFFFF));
    PutWord(out, std::uint16_t(d >> 16));
}

// Bytes packed two to a word, padded with a zero.
void PushBytes(std::vector<std::uint16_t>& params, const char* bytes, std::size_t n)
{
    for (std::size_t i = 0; i < n; i += 2) {
        // Going through unsigned char keeps bytes above 0x7F from sign-extending into the other
        // half of the word. The bytes "ABC" give 0x4241, 0x0043.
        const std::uint16_t lo = static_cast<unsigned char>(bytes[i]);
        const std::uint16_t hi = i + 1 < n ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        params.push_back(std::uint16_t(lo | (hi << 8)));
    }
}

// Function numbers of the Windows metafile format. They are written out as they stand, so a
// changed value makes players execute something else.
enum : std::uint16_t {
    kSetBkColor = 0x0201,
    kSetBkMode = 0x0102,
    kSetRop2 = 0x0104,
    kSetTextColor = 0x0209,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kSetViewportOrg = 0x020D,
    kLineTo = 0x0213,
    kMoveTo = 0x0214,
    kExcludeClipRect = 0x0415,
    kIntersectClipRect = 0x0416,
    kEllipse = 0x0418,
    kRectangle = 0x041B,
    kSetPixel = 0x041F,
    kTextOut = 0x0521,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kSaveDC = 0x001E,
    kRestoreDC = 0x0127,
    kSelectObject = 0x012D,
    kDeleteObject = 0x01F0,
    kCreatePen = 0x02FA,
    kCreateBrush = 0x02FC,
    kCreateFont = 0x02FB,
};

} // namespace

MetafileDC::MetafileDC(int width, int height, int pixelsPerInch)
    : RecordingDC(width, height, pixelsPerInch, false)
{
}

// Saturates rather than wraps: 40000 becomes 32767, where a plain cast would give -25536 and throw
// the point to the opposite side.
std::int16_t MetafileDC::Clamp16(long long value)
{
    return static_cast<std::int16_t>(std::clamp<long long>(value, -32768, 32767));
}

// The size counts words and includes the three of size and function, so a LineTo is 5, 0, 0x0213,
// y, x. The largest size is kept for the header.
void MetafileDC::Record(std::uint16_t function, const std::vector<std::uint16_t>& params)
{
    const std::uint32_t size = std::uint32_t(3 + params.size());
    m_words.push_back(std::uint16_t(size & 0xFFFF));
    m_words.push_back(std::uint16_t(size >> 16));
    m_words.push_back(function);
    m_words.insert(m_words.end(), params.begin(), params.end());
    m_maxRecord = std::max(m_maxRecord, size);
}

// The create record carries no index; a player works it out by the same lowest-free rule, so
// m_slots must change only in step with the records. With entries 0 and 2 in use, the new object
// gets 1. The result has to go to ReplaceSelected, which selects it.
int MetafileDC::CreateObject(std::uint16_t function, const std::vector<std::uint16_t>& params)
{
    // A new object takes the lowest free entry of the table, as players expect.
    std::size_t slot = 0;
    while (slot < m_slots.size() && m_slots[slot])
        ++slot;
    if (slot == m_slots.size())
        m_slots.push_back(true);
    else
        m_slots[slot] = true;
    Record(function, params);
    return int(slot);
}

// The new object is selected before the old one is deleted, because an object still selected must
// not be deleted. Successive pens alone therefore take entries 0, 1, 0, 1. A slot of -1 means
// nothing was selected yet, and no delete record is written.
void MetafileDC::ReplaceSelected(int& slot, int created)
{
    Record(kSelectObject, {std::uint16_t(created)});
    if (slot >= 0) {
        Record(kDeleteObject, {std::uint16_t(slot)});
        m_slots[std::size_t(slot)] = false;
    }
    slot = created;
}

void MetafileDC::SetWindowOrg(int x, int y)
{
    // Coordinates are stored in reverse of the call's order, y before x; only the point lists of
    // Polyline and Polygon keep x first. The window origin is recorded here without a call to
    // RecordingDC.
    Record(kSetWindowOrg, {W(y), W(x)});
}

void MetafileDC::SetWindowExt(int cx, int cy)
{
    Record(kSetWindowExt, {W(cy), W(cx)});
}

DCPen MetafileDC::SelectPen(const DCPen& pen)
{
    // The width is stored as a point whose second word is 0. With the style and two colour words
    // that makes five parameters.
    std::vector<std::uint16_t> params = {std::uint16_t(pen.style), W(pen.width), 0};
    PushColor(params, pen.color & 0xFFFFFF);
    ReplaceSelected(m_pen, CreateObject(kCreatePen, params));
    return RecordingDC::SelectPen(pen);
}

DCBrush MetafileDC::SelectBrush(const DCBrush& brush)
{
    // Style 1 is a hollow brush and 0 a solid one; the word after the colour is the hatch, unused
    // by both.
    std::vector<std::uint16_t> params = {std::uint16_t(brush.hollow ? 1 : 0)};
    PushColor(params, brush.color & 0xFFFFFF);
    params.push_back(0);
    ReplaceSelected(m_brush, CreateObject(kCreateBrush, params));
    return RecordingDC::SelectBrush(brush);
}

DCFont MetafileDC::SelectFont(const DCFont& font)
{
    // The escapement appears twice because the record has a separate orientation, which here
    // follows it.
    std::vector<std::uint16_t> params = {W(font.height), W(font.width), W(font.escapement),
                                         W(font.escapement), W(font.weight)};
    const char flags[8] = {char(font.italic ? 1 : 0), char(font.underline ? 1 : 0),
                           char(font.strikeOut ? 1 : 0), char(font.charSet), 0, 0, 0, 0};
    PushBytes(params, flags, 8);
    // At most 31 bytes are copied into the zeroed buffer, so a long name is cut and the last byte
    // stays a terminator.
    char face[32] = {};
    std::memcpy(face, font.face.data(), std::min<std::size_t>(font.face.size(), 31));
    PushBytes(params, face, 32);
    ReplaceSelected(m_font, CreateObject(kCreateFont, params));
    return RecordingDC::SelectFont(font);
}

int MetafileDC::SetROP2(int rop2)
{
    Record(kSetRop2, {std::uint16_t(rop2), 0});
    return RecordingDC::SetROP2(rop2);
}

ColorRef MetafileDC::SetTextColor(ColorRef color)
{
    std::vector<std::uint16_t> params;
    // Only the low 24 bits reach the record, while the recorder gets the colour unmasked.
    PushColor(params, color & 0xFFFFFF);
    Record(kSetTextColor, params);
    return RecordingDC::SetTextColor(color);
}

ColorRef MetafileDC::SetBkColor(ColorRef color)
{
    std::vector<std::uint16_t> params;
    PushColor(params, color & 0xFFFFFF);
    Record(kSetBkColor, params);
    return RecordingDC::SetBkColor(color);
}

int MetafileDC::SetBkMode(int mode)
{
    Record(kSetBkMode, {std::uint16_t(mode), 0});
    return RecordingDC::SetBkMode(mode);
}

DCPoint MetafileDC::SetViewportOrg(int x, int y)
{
    Record(kSetViewportOrg, {W(y), W(x)});
    return RecordingDC::SetViewportOrg(x, y);
}

int MetafileDC::SaveDC()
{
    Record(kSaveDC, {});
    return RecordingDC::SaveDC();
}

bool MetafileDC::RestoreDC(int saved)
{
    // A relative level keeps its sign as two's complement: -1 is written as 0xFFFF.
    Record(kRestoreDC, {W(saved)});
    return RecordingDC::RestoreDC(saved);
}

int MetafileDC::IntersectClipRect(const DCRect& r)
{
    // Rectangles are written bottom, right, top, left, again the reverse of the usual argument
    // order.
    Record(kIntersectClipRect, {W(r.bottom), W(r.right), W(r.top), W(r.left)});
    return RecordingDC::IntersectClipRect(r);
}

int MetafileDC::ExcludeClipRect(const DCRect& r)
{
    Record(kExcludeClipRect, {W(r.bottom), W(r.right), W(r.top), W(r.left)});
    return RecordingDC::ExcludeClipRect(r);
}

void MetafileDC::MoveTo(int x, int y)
{
    Record(kMoveTo, {W(y), W(x)});
    RecordingDC::MoveTo(x, y);
}

void MetafileDC::LineTo(int x, int y)
{
    Record(kLineTo, {W(y), W(x)});
    RecordingDC::LineTo(x, y);
}

void MetafileDC::Polyline(const DCPoint* points, int count)
{
    if (points == nullptr || count <= 0)
        return;
    // The count is held to a signed 16-bit word; points beyond 32767 are left out of the record,
    // but the recorder still gets all of them. A full list has 65535 parameters, so its size of
    // 65538 needs both size words.
    std::vector<std::uint16_t> params = {std::uint16_t(std::min(count, 32767))};
    for (int i = 0; i < count && i < 32767; ++i) {
        params.push_back(W(points[i].x));
        params.push_back(W(points[i].y));
    }
    Record(kPolyline, params);
    RecordingDC::Polyline(points, count);
}

void MetafileDC::Polygon(const DCPoint* points, int count)
{
    if (points == nullptr || count <= 0)
        return;
    // Same layout and limit as Polyline; no closing point is added, since the polygon record
    // implies it.
    std::vector<std::uint16_t> params = {std::uint16_t(std::min(count, 32767))};
    for (int i = 0; i < count && i < 32767; ++i) {
        params.push_back(W(points[i].x));
        params.push_back(W(points[i].y));
    }
    Record(kPolygon, params);
    RecordingDC::Polygon(points, count);
}

void MetafileDC::Rectangle(const DCRect& r)
{
    Record(kRectangle, {W(r.bottom), W(r.right), W(r.top), W(r.left)});
    RecordingDC::Rectangle(r);
}

void MetafileDC::Ellipse(const DCRect& r)
{
    Record(kEllipse, {W(r.bottom), W(r.right), W(r.top), W(r.left)});
    RecordingDC::Ellipse(r);
}

ColorRef MetafileDC::SetPixel(int x, int y, ColorRef color)
{
    std::vector<std::uint16_t> params;
    PushColor(params, color & 0xFFFFFF);
    params.push_back(W(y));
    params.push_back(W(x));
    Record(kSetPixel, params);
    return RecordingDC::SetPixel(x, y, color);
}

void MetafileDC::TextOut(int x, int y, std::string_view text)
{
    // The count is in bytes, which lets a reader tell the padding from text. Three characters give
    // the count, two text words, y and x: an eight-word record.
    const std::size_t n = std::min<std::size_t>(text.size(), 32767);
    std::vector<std::uint16_t> params = {std::uint16_t(n)};
    PushBytes(params, text.data(), n);
    params.push_back(W(y));
    params.push_back(W(x));
    Record(kTextOut, params);
    RecordingDC::TextOut(x, y, text);
}

std::vector<std::uint8_t> MetafileDC::Close()
{
    // Works on a copy, so m_words is unchanged and more drawing or another Close may follow.
    std::vector<std::uint16_t> records = m_words;
    records.insert(records.end(), {3, 0, 0}); // the end record
    // The end record bypasses Record, so its three words are allowed for here when nothing longer
    // was drawn.
    const std::uint32_t maxRecord = std::max<std::uint32_t>(m_maxRecord, 3);
    std::vector<std::uint8_t> out;
    out.reserve(18 + records.size() * 2);
    PutWord(out, 1);      // a disk metafile
    PutWord(out, 9);      // header words
    PutWord(out, 0x0300); // version
    // The total is in words and includes this header: a lone LineTo gives 9 + 5 + 3 = 17, or 34
    // bytes.
    PutDword(out, std::uint32_t(9 + records.size()));
    // m_slots grows only when every entry is taken and never shrinks, so its size is the most
    // objects alive at once, which is the table a player must provide.
    PutWord(out, std::uint16_t(std::min<std::size_t>(m_slots.size(), 0xFFFF)));
    PutDword(out, maxRecord);
    PutWord(out, 0);
    for (std::uint16_t w : records)
        PutWord(out, w);
    return out;
}

// The box tells a reader the picture's physical size: at 576 units per inch, left 0 and right 1152
// make it two inches wide. The caller puts these bytes before those from Close, whose size fields
// do not count them.
std::vector<std::uint8_t> MakePlaceableHeader(int left, int top, int right, int bottom)
{
    const std::uint16_t words[10] = {0xCDD7,  0x9AC6,  0,   W(left), W(top),
                                     W(right), W(bottom), 576, 0,       0};
    std::uint16_t sum = 0;
    std::vector<std::uint8_t> out;
    for (std::uint16_t w : words) {
        // The checksum is an exclusive or, so all eleven words of the finished header combine to
        // 0.
        sum ^= w;
        PutWord(out, w);
    }
    PutWord(out, sum);
    return out;
}
