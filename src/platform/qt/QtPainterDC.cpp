// The painter device context: GDI's calls mapped onto QPainter, device pixels throughout.
#include "platform/qt/QtPainterDC.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainterPath>
#include <QString>

#include <algorithm>

namespace {

// Carries out the core's device context calls on the caller's QPainter. What is selected lives in
// m_state; the Apply methods push pen, brush and clip from there to the painter, so a saved copy
// of the state is enough for RestoreDC to set them again. Font, text colours and background mode
// are not pushed but read when text is drawn or measured. Clip regions are in device coordinates,
// while drawing is shifted by the viewport origin.
QString FromCp1252(std::string_view text)
{
    // Latin-1 matches Windows-1252 outside 0x80 to 0x9f, which drawings rarely hold.
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QRegion ToQRegion(const DCRegion& region)
{
    // QRect is given a width and a height because a DCRect's right and bottom lie just outside it.
    QRegion out;
    for (const DCRect& r : region.Rects())
        out += QRect(r.left, r.top, r.Width(), r.Height());
    return out;
}

} // namespace

QColor ToQColor(ColorRef c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QtPainterDC::QtPainterDC(QPainter& painter, DCSize size, DCSize pixelsPerInch, bool isPrinter)
    : m_painter(painter), m_size(size), m_ppi(pixelsPerInch), m_isPrinter(isPrinter)
{
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    // Pictures keep their pixels when scaled, on paper as on the screen, and a PDF stores
    // them without loss (a lossy store blurs the sharp edges of a drawing's bitmaps).
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter.setRenderHint(QPainter::LosslessImageRendering, true);
    // The painter arrives with a pen and brush of its own; these calls bring it in line with
    // m_state before anything is drawn.
    ApplyPen();
    ApplyBrush();
}

void QtPainterDC::ApplyPen()
{
    const DCPen& p = m_state.pen;
    if (p.style == PenStyle::Null) {
        m_painter.setPen(Qt::NoPen);
        return;
    }
    QPen pen(ToQColor(p.color));
    // Width 0 becomes 1, the one-pixel line that GDI draws for it.
    pen.setWidth(std::max(1, p.width));
    // Flat ends stop at the end point, where Qt's default square cap would lengthen a thick line
    // by half its width.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    switch (p.style) {
    case PenStyle::Dash:
        pen.setStyle(Qt::DashLine);
        break;
    case PenStyle::Dot:
        pen.setStyle(Qt::DotLine);
        break;
    case PenStyle::DashDot:
        pen.setStyle(Qt::DashDotLine);
        break;
    case PenStyle::DashDotDot:
        pen.setStyle(Qt::DashDotDotLine);
        break;
    default:
        pen.setStyle(Qt::SolidLine);
        break;
    }
    // These two modes replace the pen's colour but keep its width and style. A null pen has
    // already returned above and stays invisible.
    if (m_state.rop2 == R2_WHITE)
        pen.setColor(Qt::white);
    else if (m_state.rop2 == R2_BLACK)
        pen.setColor(Qt::black);
    m_painter.setPen(pen);
}

void QtPainterDC::ApplyBrush()
{
    if (m_state.brush.hollow)
        m_painter.setBrush(Qt::NoBrush);
    else
        m_painter.setBrush(ToQColor(m_state.brush.color));
}

void QtPainterDC::ApplyClip()
{
    if (!m_state.clip) {
        if (m_sheet)
            m_painter.setClipRect(*m_sheet);
        else
            m_painter.setClipping(false);
        return;
    }
    // The sheet limit narrows only what the painter shows. The state keeps the clip as it was
    // selected, so GetClipBox does not reflect the sheet.
    m_painter.setClipRegion(m_sheet ? ToQRegion(*m_state.clip).intersected(*m_sheet)
                                    : ToQRegion(*m_state.clip));
}

void QtPainterDC::SetSheetLimit(const QRect& sheet)
{
    m_sheet = sheet;
    // Selecting the current clip again leaves the state as it is but hands the new limit to the
    // painter.
    SelectClipRegion(m_state.clip ? &*m_state.clip : nullptr);
}

DCPen QtPainterDC::SelectPen(const DCPen& pen)
{
    const DCPen old = m_state.pen;
    m_state.pen = pen;
    ApplyPen();
    return old;
}

DCBrush QtPainterDC::SelectBrush(const DCBrush& brush)
{
    const DCBrush old = m_state.brush;
    m_state.brush = brush;
    ApplyBrush();
    return old;
}

DCFont QtPainterDC::SelectFont(const DCFont& font)
{
    const DCFont old = m_state.font;
    m_state.font = font;
    return old;
}

int QtPainterDC::SetROP2(int rop2)
{
    const int old = m_state.rop2;
    m_state.rop2 = rop2;
    // Paper shows no XOR: what the screen inverts is drawn plainly on a page.
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The pen is built anew because R2_WHITE and R2_BLACK override its colour; on leaving them the
    // selected colour has to come back.
    ApplyPen();
    return old;
}

ColorRef QtPainterDC::SetTextColor(ColorRef color)
{
    const ColorRef old = m_state.textColor;
    m_state.textColor = color;
    return old;
}

ColorRef QtPainterDC::SetBkColor(ColorRef color)
{
    const ColorRef old = m_state.bkColor;
    m_state.bkColor = color;
    return old;
}

int QtPainterDC::SetBkMode(int mode)
{
    const int old = m_state.bkMode;
    m_state.bkMode = mode;
    return old;
}

DCPoint QtPainterDC::SetViewportOrg(int x, int y)
{
    const DCPoint old = m_state.viewportOrg;
    m_state.viewportOrg = {x, y};
    // The origin is absolute, so the old shift is dropped first: setting x to 10 and then to 20
    // ends at 20, not 30.
    m_painter.resetTransform();
    m_painter.translate(x, y);
    return old;
}

int QtPainterDC::SaveDC()
{
    // The number returned is the depth after saving: the first save answers 1 and sits at index 0.
    m_saved.push_back(m_state);
    return int(m_saved.size());
}

bool QtPainterDC::RestoreDC(int saved)
{
    if (m_saved.empty())
        return false;
    // A negative number takes the newest save. Zero wraps round to a huge index and is refused by
    // the check below.
    const size_t index = saved < 0 ? m_saved.size() - 1 : size_t(saved - 1);
    if (index >= m_saved.size())
        return false;
    m_state = m_saved[index];
    // The restored save and those made after it are dropped: with three saves, RestoreDC(2) takes
    // index 1 and leaves one.
    m_saved.resize(index);
    ApplyPen();
    ApplyBrush();
    ApplyClip();
    SetViewportOrg(m_state.viewportOrg.x, m_state.viewportOrg.y);
    return true;
}

int QtPainterDC::SelectClipRegion(const DCRegion* region)
{
    if (region)
        m_state.clip = *region;
    else
        m_state.clip.reset();
    // The clip is in device coordinates, before the viewport origin.
    const QTransform t = m_painter.transform();
    m_painter.resetTransform();
    ApplyClip();
    m_painter.setTransform(t);
    return m_state.clip ? m_state.clip->Kind() : SIMPLEREGION;
}

int QtPainterDC::IntersectClipRect(const DCRect& rect)
{
    // Without a clip the whole surface is the starting region. The work is done on a copy, and an
    // empty result is still a clip, unlike the null region that lifts it.
    DCRegion r = m_state.clip.value_or(DCRegion({0, 0, m_size.cx, m_size.cy}));
    r.Intersect(rect);
    return SelectClipRegion(&r);
}

int QtPainterDC::ExcludeClipRect(const DCRect& rect)
{
    DCRegion r = m_state.clip.value_or(DCRegion({0, 0, m_size.cx, m_size.cy}));
    r.Subtract(rect);
    return SelectClipRegion(&r);
}

int QtPainterDC::GetClipBox(DCRect& box) const
{
    if (!m_state.clip) {
        box = {0, 0, m_size.cx, m_size.cy};
        return SIMPLEREGION;
    }
    box = m_state.clip->BoundingBox();
    return m_state.clip->Kind();
}

void QtPainterDC::MoveTo(int x, int y)
{
    m_state.position = {x, y};
}

void QtPainterDC::LineTo(int x, int y)
{
    if (m_state.rop2 != R2_NOP)
        m_painter.drawLine(m_state.position.x, m_state.position.y, x, y);
    // The position moves even when R2_NOP draws nothing, so the next line starts from the right
    // point.
    m_state.position = {x, y};
}

void QtPainterDC::Polyline(const DCPoint* points, int count)
{
    if (!points || count < 2 || m_state.rop2 == R2_NOP)
        return;
    QPolygon poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i)
        poly << QPoint(points[i].x, points[i].y);
    m_painter.drawPolyline(poly);
}

void QtPainterDC::Polygon(const DCPoint* points, int count)
{
    if (!points || count < 2)
        return;
    QPolygon poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i)
        poly << QPoint(points[i].x, points[i].y);
    m_painter.drawPolygon(poly);
}

void QtPainterDC::Rectangle(const DCRect& rect)
{
    // The outline of a QRect drawn with a one-pixel pen reaches one pixel past its width, hence
    // the 1 taken off: left 10 and right 20 draw columns 10 to 19.
    m_painter.drawRect(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
}

void QtPainterDC::Ellipse(const DCRect& rect)
{
    m_painter.drawEllipse(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
}

void QtPainterDC::FillRect(const DCRect& rect, const DCBrush& brush)
{
    if (brush.hollow || rect.IsEmpty())
        return;
    // A fill has no outline, so the full width is right here: left 10 and right 20 fill columns 10
    // to 19.
    m_painter.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()),
                       ToQColor(brush.color));
}

void QtPainterDC::InvertRect(const DCRect&)
{
    // Paper cannot be inverted; the marks that invert on screen do not print.
}

ColorRef QtPainterDC::SetPixel(int x, int y, ColorRef color)
{
    m_painter.fillRect(QRect(x, y, 1, 1), ToQColor(color));
    return color & 0xFFFFFF;
}

ColorRef QtPainterDC::GetPixel(int, int) const
{
    // The painter gives no way to read pixels back, so the answer is GDI's value for an invalid
    // colour.
    return 0xFFFFFFFF;
}

QFont QtPainterDC::MakeFont() const
{
    const DCFont& f = m_state.font;
    QFont font;
    if (!f.face.empty())
        font.setFamily(FromCp1252(f.face));
    // The sign of the height is dropped, so 12 and -12 both give 12 pixels. Zero becomes 1,
    // because Qt refuses a pixel size of zero or less.
    font.setPixelSize(std::max(1, f.height < 0 ? -f.height : f.height));
    font.setWeight(QFont::Weight(std::clamp(f.weight, 100, 900)));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    return font;
}

void QtPainterDC::TextOut(int x, int y, std::string_view text)
{
    const QFont font = MakeFont();
    const QFontMetrics metrics(font, m_painter.device());
    const QString s = FromCp1252(text);
    // Font, pen and transform change only up to the restore, after which the painter matches
    // m_state again.
    m_painter.save();
    m_painter.setFont(font);
    m_painter.translate(x, y);
    // Escapement counts tenths of a degree anticlockwise, while Qt turns clockwise: 900 becomes
    // -90 and the text runs upwards. The turn comes after the shift, so it is about (x, y).
    if (m_state.font.escapement != 0)
        m_painter.rotate(-m_state.font.escapement / 10.0);
    // The background is filled in the turned frame and before the text, so it lies behind the
    // letters at every angle.
    if (m_state.bkMode == BK_OPAQUE)
        m_painter.fillRect(QRect(0, 0, metrics.horizontalAdvance(s), metrics.height()),
                           ToQColor(m_state.bkColor));
    m_painter.setPen(ToQColor(m_state.textColor));
    // GDI places text by the cell's top left corner.
    m_painter.drawText(QPoint(0, metrics.ascent()), s);
    m_painter.restore();
}

DCSize QtPainterDC::GetTextExtent(std::string_view text)
{
    const QFontMetrics metrics(MakeFont(), m_painter.device());
    return {metrics.horizontalAdvance(FromCp1252(text)), metrics.height()};
}

DCTextMetrics QtPainterDC::GetTextMetrics()
{
    const QFontMetrics m(MakeFont(), m_painter.device());
    DCTextMetrics t;
    t.height = m.height();
    t.ascent = m.ascent();
    t.descent = m.descent();
    // The part of the cell above the font's pixel size: a height of 15 with size 12 gives 3, and a
    // smaller cell gives 0.
    t.internalLeading = std::max(0, m.height() - MakeFont().pixelSize());
    t.externalLeading = std::max(0, m.leading());
    t.aveCharWidth = m.averageCharWidth();
    t.maxCharWidth = m.maxWidth();
    return t;
}

void QtPainterDC::StretchDIBits(const DCRect& dest, const DCBitmap& bitmap, const DCRect& source,
                                std::uint32_t)
{
    // QImage trusts the size it is given, so a bitmap with fewer pixels than width times height is
    // refused. The product is taken in size_t, where an int could overflow.
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() < size_t(bitmap.width) * size_t(bitmap.height))
        return;
    // A copy that owns its pixels (only the part shown), opaque: a recording device (the
    // print preview's pages) keeps the image, paints it after the caller's bitmap has gone,
    // and would take the surface's zero top bytes for transparency.
    QImage part = QImage(reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.width,
                         bitmap.height, bitmap.width * 4, QImage::Format_RGB32)
                      .copy(QRect(source.left, source.top, source.Width(), source.Height()));
    // Where the source rectangle reaches outside the bitmap, the copy holds zeros, which turn into
    // opaque black here.
    for (int y = 0; y < part.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            row[x] |= 0xFF000000u;
    }
    m_painter.drawImage(QRect(dest.left, dest.top, dest.Width(), dest.Height()), part);
}

void QtPainterDC::BitBlt(int x, int y, int width, int height, DeviceContext& source, int sx, int sy,
                         std::uint32_t rop)
{
    // These two operations use no source pixels, so they are done before the source is asked for
    // its surface.
    if (rop == WHITENESS || rop == BLACKNESS) {
        m_painter.fillRect(QRect(x, y, width, height), rop == WHITENESS ? Qt::white : Qt::black);
        return;
    }
    const DCBitmap* surface = source.GetSurface();
    if (!surface)
        return;
    // Both rectangles have the same size, so nothing is scaled. The operation code is not used
    // further on; the pixels are simply copied.
    StretchDIBits({x, y, x + width, y + height}, *surface, {sx, sy, sx + width, sy + height}, rop);
}
