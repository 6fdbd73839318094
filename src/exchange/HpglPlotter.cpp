// The HPGL plotter state: defaults, drawing-unit conversion, entity output, lines, rectangles,
// polygons, pens, scaling, fills and ticks.
#include <algorithm>
#include <cmath>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "exchange/HpglReader.h"

namespace {

// Holds the plotter's state and turns it into entities. Commands work in user units on m_pen and
// m_path; EmitHpglEntity converts to plotter units, then to drawing units, and adds the entity
// with the current pen's colour. EmitAs wraps it for a given type and pen state, while an open
// polygon recording blocks output and collects points in m_polygon instead. P1, P2 and the scale
// tie the two unit systems together, so changes to them go through checks that keep the scale
// finite and not zero.
int RoundClamped(double v, int lo, int hi)
{
    return static_cast<int>(std::lround(std::clamp(v, double(lo), double(hi))));
}

} // namespace

void CHpglReader::InitHpglState()
{
    m_commandCounter = 0;
    m_paramCount = 0;
    m_path.clear();
    m_pen = {};
    m_penNumber = 0;
    m_penColor = HpglPenColor(0);
    m_p1 = {522.0, 596.0};
    m_p2 = {15722.0, 10259.0};
    m_penDown = false;
    m_rotated = false;
    m_crPoint = {};
    m_labelLength = 0.0; // UC before any label takes no length
    m_entityType = 1;
    m_entityText.clear();
    m_emptySuffix.clear();
    GetTarvApp().AppendFontSuffix(m_emptySuffix);
    // Comes after P1, P2 and the parameter count are set: the defaults end in HpglTickLength,
    // which measures the corners and reads its percentages from the parameters, if there are any.
    SetHpglDefaults();
}

// Pen position, pen number, P1, P2 and rotation are left as they are.
void CHpglReader::SetHpglDefaults()
{
    m_run = 1.0;
    m_rise = 0.0;
    m_relativeDirection = false;
    m_terminator = 3;
    m_fillType = 1;
    m_fillAngle = 0.0;
    m_labelOrigin = 1;
    m_brokenLine = false;
    m_relative = false;
    m_polygonState = kPolygonOff;
    m_polygonCount = 0;
    m_subPathEnds.clear();
    m_scaling = false;
    m_xScale = m_yScale = 1.0;
    m_xOffset = m_yOffset = 0.0;
    m_charWidth = 0.285;
    m_charHeight = 0.375;
    m_relativeSize = false;
    m_slant = 0.0;
    m_symbolMode = false;
    HpglTickLength();
}

std::uint32_t CHpglReader::HpglPenColor(int pen)
{
    static constexpr std::uint8_t kRgb[7][3] = {
        {128, 0, 0}, {0, 128, 0}, {0, 0, 128}, {128, 128, 0},
        {0, 128, 128}, {128, 0, 128}, {128, 128, 128},
    };
    // Pens outside 2 to 8 share one value. Otherwise the row's first number goes into the lowest
    // byte: pen 3 takes row 1 and gives 0x02008000.
    if (pen < 2 || pen > 8)
        return 0x02000000u;
    const std::uint8_t* c = kRgb[pen - 2];
    return 0x02000000u | (std::uint32_t(c[2]) << 16) | (std::uint32_t(c[1]) << 8) | c[0];
}

// The name travels in m_entityText, which the next emit clears, so this call belongs right before
// the EmitAs of a hatch.
void CHpglReader::SetHpglHatchName()
{
    if (m_fillType == 3)
        m_entityText = m_brokenLine ? "DASH" : "LINES";
    else if (m_fillType == 4)
        m_entityText = m_brokenLine ? "DECKING" : "NET";
    else
        m_entityText = "NET3";
}

// The inverse of FromPlotter. It divides by the scales, which is why a scale of 0 must not be
// stored.
CHpglReader::Pt CHpglReader::ToPlotter(Pt p) const
{
    return {(p.x - m_xOffset) / m_xScale, (p.y - m_yOffset) / m_yScale};
}

CHpglReader::Pt CHpglReader::FromPlotter(Pt p) const
{
    return {p.x * m_xScale + m_xOffset, p.y * m_yScale + m_yOffset};
}

void CHpglReader::EmitHpglEntity()
{
    // The text is dropped even when nothing is drawn, so that it cannot end up on a later entity.
    if (!m_penDown || m_polygonState != kPolygonOff) {
        m_entityText.clear();
        return;
    }
    const std::size_t keep = m_path.size();
    // A hatch carries two more points: the first again to close the outline, and one a unit away
    // from it to show the fill angle. They are cut off again at the end, so callers find their
    // path unchanged.
    if (m_entityType == 17 && !m_path.empty()) {
        const Pt first = m_path.front();
        m_path.push_back(first);
        m_path.push_back({first.x + std::cos(m_fillAngle), first.y + std::sin(m_fillAngle)});
    }
    const bool enough = m_entityType == 1 ? m_path.size() >= 2 : !m_path.empty();
    if (enough) {
        m_out.clear();
        bool finite = true;
        for (const Pt& p : m_path) {
            const Pt q = ToPlotter(p);
            // The default P1 becomes the drawing's origin.
            double x = q.x * kUnit - 522.0 * kUnit;
            double y = q.y * kUnit - 596.0 * kUnit;
            if (m_rotated) {
                // A quarter turn counter-clockwise, shifted back to positive x. The old y is
                // needed for the new x, so that is worked out first.
                const double turned = 10259.0 * kUnit - y;
                y = x;
                x = turned;
            }
            finite = finite && std::isfinite(x) && std::isfinite(y);
            m_out.push_back(PointRecord{x, y, 0.0, 0.0});
        }
        // A plot whose numbers run out of range gives no entity rather than a broken one.
        if (finite) {
            std::string text;
            if (m_entityText.empty()) {
                text = m_emptySuffix;
            } else {
                text = m_entityText;
                GetTarvApp().AppendFontSuffix(text);
            }
            if (m_doc.AddEntityWithPoints(m_entityType, m_out.data(), int(m_out.size()),
                                          std::move(text)) == 1) {
                EntityRecord record;
                // The colour is written afterwards into the last entity, which is the one just
                // added.
                const int32_t last = m_doc.GetEntityCount() - 1;
                m_doc.GetEntity(last, record);
                record.color = m_penColor;
                m_doc.PutEntity(last, record);
            } else {
                ++m_refusals;
            }
        }
    }
    m_path.resize(keep);
    m_entityText.clear();
}

// Emits with a type and pen state for this one call and restores both. The path stays, but the
// entity text is gone afterwards.
void CHpglReader::EmitAs(std::uint16_t type, bool penDown)
{
    const bool savedPen = m_penDown;
    const std::uint16_t savedType = m_entityType;
    m_penDown = penDown;
    m_entityType = type;
    EmitHpglEntity();
    m_entityType = savedType;
    m_penDown = savedPen;
}

void CHpglReader::SetPath(std::initializer_list<Pt> points)
{
    m_path.assign(points.begin(), points.end());
}

void CHpglReader::AppendPathPoint(Pt p)
{
    if (static_cast<int>(m_path.size()) >= kPathPiece) {
        EmitAs(1, m_penDown);
        // The emit leaves the path intact, so its last point can open the next piece and the
        // pieces join up.
        const Pt last = m_path.back();
        m_path.clear();
        m_path.push_back(last);
    }
    m_path.push_back(p);
}

void CHpglReader::PolygonAppend(Pt p)
{
    if (m_polygonState == kPolygonOff)
        return;
    if (m_polygonCount == 0)
        m_polygonFirst = p;
    // The first point after a sub-path begins is kept apart, as HpglPolygonMode closes the
    // sub-path with it.
    if (m_polygonState == kPolygonPending) {
        m_subPathFirst = p;
        m_polygonState = kPolygonRecording;
    }
    // The buffer keeps its first 300 points; later ones are dropped.
    if (m_polygonCount < kPolygonRoom)
        m_polygon[static_cast<std::size_t>(++m_polygonCount)] = p;
}

void CHpglReader::PlotHpglPoints()
{
    if (m_paramCount < 2 || m_paramCount % 2 != 0)
        return;
    // A list cut into batches of 300 parameters goes on in the same path.
    if (m_penDown && !m_continued) {
        m_path.clear();
        m_path.push_back(m_pen);
        if (m_polygonState == kPolygonPending && m_polygonCount == 0)
            PolygonAppend(m_pen);
    }
    for (int i = 1; i + 1 <= m_paramCount; i += 2) {
        Pt p{Param(i), Param(i + 1)};
        if (m_relative)
            p = {m_pen.x + p.x, m_pen.y + p.y};
        // The pen still stands on the last point here, so the new piece starts where the full one
        // ended.
        if (static_cast<int>(m_path.size()) >= kPathPiece) {
            EmitAs(1, m_penDown);
            m_path.clear();
            m_path.push_back(m_pen);
        }
        if (m_penDown)
            PolygonAppend(p);
        m_path.push_back(p);
        // Set before the symbol is drawn, which is centred on the pen; the next relative pair also
        // counts from here.
        m_pen = p;
        if (m_symbolMode)
            DrawHpglSymbol();
    }
    // If the parameter list was cut, the path stays open for the next batch.
    if (!m_batchCut)
        EmitAs(1, m_penDown);
    m_crPoint = m_pen;
}

void CHpglReader::EmitTwoPointLine(Pt a, Pt b)
{
    SetPath({a, b});
    EmitAs(1, true);
}

// Kinds 1 and 3 take the corner relative to the pen; kinds 0 and 1 draw the edge, 2 and 3 fill.
// The pen does not move.
void CHpglReader::HpglRectangle(int kind)
{
    if (m_paramCount < 2 || m_polygonState != kPolygonOff)
        return;
    Pt c{Param(1), Param(2)};
    if (kind == 1 || kind == 3)
        c = {m_pen.x + c.x, m_pen.y + c.y};
    SetPath({m_pen, {c.x, m_pen.y}, c, {m_pen.x, c.y}});
    if (kind <= 1) {
        // An edge is closed here; for a fill EmitHpglEntity repeats the first point itself.
        m_path.push_back(m_pen);
        EmitAs(1, true);
    } else {
        SetHpglHatchName();
        EmitAs(17, true);
    }
}

// Mode 0 starts a polygon, 1 closes a sub-path and begins another, and other values close and end
// it.
void CHpglReader::HpglPolygonMode()
{
    if (m_paramCount == 0)
        return;
    const int n = RoundClamped(Param(1), -32768, 32767);
    if (n == 0) {
        m_polygonCount = 0;
        m_subPathEnds.clear();
        m_polygonState = kPolygonPending;
        return;
    }
    auto lastDiffers = [this](Pt p) {
        const Pt& last = m_polygon[static_cast<std::size_t>(m_polygonCount)];
        return m_polygonCount > 0 && (last.x != p.x || last.y != p.y);
    };
    auto append = [this](Pt p) {
        if (m_polygonCount < kPolygonRoom)
            m_polygon[static_cast<std::size_t>(++m_polygonCount)] = p;
    };
    if (!m_subPathEnds.empty() && lastDiffers(m_subPathFirst))
        append(m_subPathFirst);
    // After its own closing point a later sub-path also returns to the polygon's first point,
    // which keeps the fill outline in one piece. Triangles ABC and DEF are stored as A B C A D E F
    // D A, with ends at 4 and 9.
    if (lastDiffers(m_polygonFirst))
        append(m_polygonFirst);
    if (static_cast<int>(m_subPathEnds.size()) < kPolygonRoom)
        m_subPathEnds.push_back(m_polygonCount);
    m_polygonState = n == 1 ? kPolygonPending : kPolygonOff;
}

void CHpglReader::HpglEdgeOrFillPolygon(bool fill)
{
    if (fill) {
        // The hatch keeps to what one entity holds, with its two added points.
        const int n = std::min(m_polygonCount, kMaxEntityPoints - 2);
        m_path.assign(m_polygon.begin() + 1, m_polygon.begin() + 1 + n);
        SetHpglHatchName();
        EmitAs(17, true);
        return;
    }
    int from = 1;
    for (std::size_t k = 0; k < m_subPathEnds.size(); ++k) {
        int to = m_subPathEnds[k];
        // Leaves out the return to the polygon's first point. With ends at 4 and 9 the second edge
        // runs from 5 to 8, D E F D.
        if (k > 0)
            --to;
        m_path.clear();
        const bool savedPen = m_penDown;
        m_penDown = true;
        for (int i = from; i <= to && i <= m_polygonCount; ++i)
            AppendPathPoint(m_polygon[static_cast<std::size_t>(i)]);
        m_penDown = savedPen;
        EmitAs(1, true);
        from = m_subPathEnds[k] + 1;
    }
}

void CHpglReader::HpglFillType()
{
    const double v = m_paramCount > 0 ? Param(1) : 0.0;
    // The range is tested before rounding: 3.4 becomes 3, but 4.3 falls back to 1.
    m_fillType = (v >= 1.0 && v <= 4.0) ? static_cast<int>(std::lround(v)) : 1;
    // Without a third parameter the earlier angle stays.
    if (m_paramCount >= 3)
        m_fillAngle = Param(3) * M_PI / 180.0;
}

void CHpglReader::HpglLineType()
{
    // The sign is ignored. 0 or no parameter means solid, 1 to 6 broken, and higher numbers change
    // nothing.
    const int n = m_paramCount > 0 ? RoundClamped(std::fabs(Param(1)), 0, 32767) : 0;
    if (n == 0)
        m_brokenLine = false;
    else if (n <= 6)
        m_brokenLine = true;
}

void CHpglReader::HpglInputP1P2()
{
    const Pt oldP1 = m_p1, oldP2 = m_p2;
    Pt p1 = m_p1, p2 = m_p2;
    if (m_paramCount >= 4) {
        p1 = {Param(1), Param(2)};
        p2 = {Param(3), Param(4)};
    } else if (m_paramCount >= 2) {
        p1 = {Param(1), Param(2)};
        // With P1 alone given, P2 moves along and the rectangle keeps its size.
        p2 = {p1.x + (oldP2.x - oldP1.x), p1.y + (oldP2.y - oldP1.y)};
    } else {
        p1 = {522.0, 596.0};
        p2 = {15722.0, 10259.0};
    }
    // Equal x or equal y would leave no scale to divide by: both points stay.
    const bool usable = p1.x != p2.x && p1.y != p2.y && std::isfinite(p2.x - p1.x) &&
                        std::isfinite(p2.y - p1.y);
    if (usable) {
        // The user values at the old corners are carried over to the new ones. If x ran from 0 to
        // 100 and the corners move to 1000 and 11000, the scale becomes 0.01 and the offset -10,
        // so 1000 is 0 again and 11000 is 100.
        if (m_scaling) {
            const double x1 = oldP1.x * m_xScale + m_xOffset, x2 = oldP2.x * m_xScale + m_xOffset;
            const double y1 = oldP1.y * m_yScale + m_yOffset, y2 = oldP2.y * m_yScale + m_yOffset;
            const double xs = (x2 - x1) / (p2.x - p1.x);
            const double ys = (y2 - y1) / (p2.y - p1.y);
            const double xo = x1 - p1.x * xs, yo = y1 - p1.y * ys;
            if (xs != 0.0 && ys != 0.0 && std::isfinite(xs) && std::isfinite(ys) &&
                std::isfinite(xo) && std::isfinite(yo)) {
                m_xScale = xs;
                m_yScale = ys;
                m_xOffset = xo;
                m_yOffset = yo;
            }
        }
        m_p1 = p1;
        m_p2 = p2;
    }
    const int savedCount = m_paramCount;
    // The parameters here are coordinates, which HpglTickLength would read as percentages. With
    // the count at 0 it goes back to its default ticks for the new corners.
    m_paramCount = 0;
    HpglTickLength();
    m_paramCount = savedCount;
}

void CHpglReader::HpglScale()
{
    if (m_paramCount >= 1 && m_paramCount <= 3)
        return;
    double xs = 1.0, ys = 1.0, xo = 0.0, yo = 0.0;
    if (m_paramCount >= 4) {
        // The parameters are the user values at P1 and P2, x pair first. For 0 to 100 across the
        // default corners, x = 8122, halfway between them, becomes 50.
        xs = (Param(2) - Param(1)) / (m_p2.x - m_p1.x);
        ys = (Param(4) - Param(3)) / (m_p2.y - m_p1.y);
        xo = Param(1) - m_p1.x * xs;
        yo = Param(3) - m_p1.y * ys;
        // A zero or runaway scale would break every later point: the command is ignored.
        if (xs == 0.0 || ys == 0.0 || !std::isfinite(xs) || !std::isfinite(ys) ||
            !std::isfinite(xo) || !std::isfinite(yo))
            return;
    }
    // Pen and open path keep their place on the paper: they leave through the old scale, and come
    // back through the new one once it is stored.
    m_pen = ToPlotter(m_pen);
    for (Pt& p : m_path)
        p = ToPlotter(p);
    m_scaling = m_paramCount >= 4;
    m_xScale = xs;
    m_yScale = ys;
    m_xOffset = xo;
    m_yOffset = yo;
    m_pen = FromPlotter(m_pen);
    for (Pt& p : m_path)
        p = FromPlotter(p);
}

// Ticks are percentages of the P1-P2 distance at right angles to the axis: by default half a
// percent of 9663, about 48 plotter units, up and down. A single parameter leaves the negative
// side at 0.
void CHpglReader::HpglTickLength()
{
    double tp = 0.5, tn = 0.5;
    if (m_paramCount >= 1) {
        tp = Param(1);
        tn = m_paramCount >= 2 ? Param(2) : 0.0;
    }
    m_xTickUp = (m_p2.y - m_p1.y) * tp / 100.0 * m_yScale;
    m_xTickDown = (m_p2.y - m_p1.y) * tn / 100.0 * m_yScale;
    m_yTickRight = (m_p2.x - m_p1.x) * tp / 100.0 * m_xScale;
    m_yTickLeft = (m_p2.x - m_p1.x) * tn / 100.0 * m_xScale;
}

// Draws an upright tick through the pen, whether the pen is up or down, and leaves it in place.
void CHpglReader::HpglXTick()
{
    if (m_polygonState != kPolygonOff)
        return;
    EmitTwoPointLine({m_pen.x, m_pen.y + m_xTickUp}, {m_pen.x, m_pen.y - m_xTickDown});
}

void CHpglReader::HpglYTick()
{
    if (m_polygonState != kPolygonOff)
        return;
    EmitTwoPointLine({m_pen.x + m_yTickRight, m_pen.y}, {m_pen.x - m_yTickLeft, m_pen.y});
}
