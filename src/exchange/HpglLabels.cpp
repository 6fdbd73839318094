// HPGL labels, symbols and user-defined characters: label settings, text boxes, glyph strokes.
#include <algorithm>
#include <cmath>

#include "exchange/HpglReader.h"
#include "geometry/Kernel.h"

// Keeps the label settings and draws labels, plotted symbols and user-defined characters with
// them. The setting commands store plain values; this method turns them into a direction, a
// character size and a slant angle, and must run before text is placed, since P1, P2 or the scale
// may have changed. Text passes through m_entityText, is shifted for its label origin and goes out
// as a four-point box, after which the pen stands where the next character belongs. m_crPoint
// remembers where the text was anchored, for carriage returns.
void CHpglReader::ComputeHpglLabelGeometry()
{
    double run = m_run;
    // Relative directions are shares of the P1-P2 rectangle. With the default corners, 1,1 gives a
    // run of 15200 / 9663 = 1.57 and so the direction of the diagonal, about 32 degrees.
    if (m_relativeDirection)
        run = run * (m_p2.x - m_p1.x) / (m_p2.y - m_p1.y);
    double dx = 0.0, dy = 0.0, length = 0.0;
    Delta2D(0.0, 0.0, run, m_rise, &dx, &dy, &length);
    // With no usable length the previous direction stays in force.
    if (length > 0.0 && std::isfinite(length)) {
        m_cos = run / length;
        m_sin = m_rise / length;
        AngleOfVector2D(run, m_rise, &m_theta);
    }
    if (m_relativeSize) {
        // Relative sizes are percentages of the P1-P2 distance, so characters grow with that
        // rectangle. Absolute ones are multiplied by 400: the default 0.285 makes 114 plotter
        // units.
        m_w = (m_p2.x - m_p1.x) / 100.0 * m_charWidth * m_xScale;
        m_h = (m_p2.y - m_p1.y) / 100.0 * m_charHeight * m_yScale;
    } else {
        m_w = m_charWidth * m_xScale * 400.0;
        m_h = m_charHeight * m_yScale * 400.0;
    }
    // The angle between baseline and upright strokes: 90 degrees for slant 0, 45 for slant 1.
    m_phi = M_PI / 2.0 - std::atan(m_slant);
}

void CHpglReader::HpglAbsoluteDirection()
{
    // Both values 0 have no direction: the old one stays.
    if (m_paramCount >= 2 && Param(1) == 0.0 && Param(2) == 0.0)
        return;
    if (m_paramCount == 1 && Param(1) == 0.0)
        return;
    m_relativeDirection = false;
    m_run = m_paramCount >= 1 ? Param(1) : 1.0;
    m_rise = m_paramCount >= 2 ? Param(2) : 0.0;
}

void CHpglReader::HpglRelativeDirection()
{
    if (m_paramCount >= 2 && Param(1) == 0.0 && Param(2) == 0.0)
        return;
    if (m_paramCount == 1 && Param(1) == 0.0)
        return;
    m_relativeDirection = true;
    m_run = m_paramCount >= 1 ? Param(1) : 1.0;
    m_rise = m_paramCount >= 2 ? Param(2) : 0.0;
}

void CHpglReader::HpglRelativeCharSize()
{
    if (m_paramCount == 1)
        return;
    m_relativeSize = true;
    if (m_paramCount == 0) {
        // Percentages that give the default size again: 11400 / 15200 = 0.75, and 0.75 percent of
        // 15200 is 114.
        m_charWidth = 11400.0 / (m_p2.x - m_p1.x);
        m_charHeight = 15000.0 / (m_p2.y - m_p1.y);
    } else {
        m_charWidth = Param(1);
        m_charHeight = Param(2);
    }
}

void CHpglReader::HpglSymbolMode()
{
    // The symbol is read straight from the input, not as a parameter. A semicolon or a character
    // of class 7 ends symbol mode.
    ReadHpglChar();
    if (m_class == 7 || m_raw == ';') {
        m_symbolMode = false;
        return;
    }
    m_symbol = static_cast<char>(m_upper);
    m_symbolMode = m_upper >= 33 && m_upper <= 126;
}

// Moves a point two character heights below the baseline, at right angles to it; for level text y
// falls by 2 * m_h.
void CHpglReader::MoveAcrossBaseline(Pt& p) const
{
    p.x += 2.0 * m_h * m_sin;
    p.y -= 2.0 * m_h * m_cos;
}

// Shifts the pen from the anchor to the start of the text. m_labelLength and the label geometry
// must be up to date. Origin 5 with length 100 and height 20 gives (-50, -10), which centres the
// text on the anchor.
void CHpglReader::ApplyHpglLabelOrigin()
{
    const double L = m_labelLength, w = m_w, h = m_h;
    double xo = 0.0, yo = 0.0;
    switch (m_labelOrigin) {
    case 2: yo = -0.2 * h; break;
    case 3: yo = -h; break;
    case 4: xo = -L / 2; break;
    case 5: xo = -L / 2; yo = -h / 2; break;
    case 6: xo = -L / 2; yo = -h; break;
    case 7: xo = -L; break;
    case 8: xo = -L; yo = -h / 2; break;
    case 9: xo = -L; yo = -h; break;
    case 11: xo = w / 2; yo = h / 2; break;
    case 12: xo = w / 2; yo = -h / 2; break;
    case 13: xo = w / 2; yo = -1.5 * h; break;
    case 14: xo = -L / 2; yo = h / 2; break;
    case 15: xo = -L / 2; yo = h / 2; break;
    case 16: xo = -L / 2; yo = 1.5 * h; break;
    case 17: xo = -w / 2 - L; yo = h / 2; break;
    case 18: xo = -w / 2 - L; yo = -h / 2; break;
    case 19: xo = -w / 2 - L; yo = -1.5 * h; break;
    default: break;
    }
    m_crPoint = m_pen;
    // The offsets run along and across the baseline, so they are turned into the label's direction
    // here.
    m_pen.x += xo * m_cos - yo * m_sin;
    m_pen.y += xo * m_sin + yo * m_cos;
}

void CHpglReader::AddLabelEntity(const std::string& text)
{
    ApplyHpglLabelOrigin();
    const Pt p0 = m_pen;
    const Pt p1{p0.x + m_labelLength * m_cos, p0.y + m_labelLength * m_sin};
    // The upper left corner follows the slanted upright, and the fourth corner completes the
    // parallelogram.
    const Pt p2{p0.x + m_h * std::cos(m_theta + m_phi), p0.y + m_h * std::sin(m_theta + m_phi)};
    const Pt p3{p1.x + p2.x - p0.x, p1.y + p2.y - p0.y};
    SetPath({p0, p1, p2, p3});
    m_entityText = text;
    EmitAs(3, m_penDown);
    // Counted from the anchor, not from the shifted box. The half width is the gap that the label
    // length leaves out after its last character.
    m_pen = {m_crPoint.x + (m_labelLength + m_w / 2) * m_cos,
             m_crPoint.y + (m_labelLength + m_w / 2) * m_sin};
}

void CHpglReader::DrawHpglLabelText()
{
    if (m_entityText.empty())
        return;
    const std::string text = m_entityText;
    // A character takes its width and a gap of half a width, without a gap at the end: four
    // characters make 5.5 widths, and the pen then moves on by 6.
    m_labelLength = (1.5 * double(text.size()) - 0.5) * m_w;
    AddLabelEntity(text);
}

void CHpglReader::ReadHpglLabel()
{
    if (m_polygonState != kPolygonOff)
        return;
    const bool savedPen = m_penDown;
    m_penDown = true;
    m_entityText.clear();
    ComputeHpglLabelGeometry();
    // A segment leaves room for the font description within the store's 255 characters.
    const int room = std::max(1, kTextRoom - static_cast<int>(m_emptySuffix.size()));
    for (;;) {
        ReadHpglChar();
        // The terminator is tested before the printable range, so a printable character can end a
        // label too.
        const bool ends = m_class == 7 || m_raw == m_terminator;
        if (!ends && m_raw >= 32 && m_raw <= 127) {
            m_entityText.push_back(static_cast<char>(m_raw));
            // A full text buffer goes out; the label goes on in a new segment.
            if (static_cast<int>(m_entityText.size()) >= room) {
                DrawHpglLabelText();
                m_entityText.clear();
            }
            continue;
        }
        // A control character first sends out the text before it, because a return or line feed
        // moves the pen for what follows.
        DrawHpglLabelText();
        m_entityText.clear();
        if (ends)
            break;
        if (m_raw == 13) {
            m_pen = m_crPoint;
        } else if (m_raw == 10) {
            MoveAcrossBaseline(m_pen);
            // The return point moves down as well, so a carriage return after a line feed stays on
            // the new line.
            MoveAcrossBaseline(m_crPoint);
        }
    }
    m_penDown = savedPen;
}

void CHpglReader::HpglCharacterPlot()
{
    if (m_paramCount == 1)
        return;
    ComputeHpglLabelGeometry();
    if (m_paramCount == 0) {
        MoveAcrossBaseline(m_crPoint);
        m_pen = m_crPoint;
        return;
    }
    const double dx = Param(1) * 1.5 * m_w;
    const double dy = Param(2) * 2.0 * m_h;
    m_pen.x += dx * m_cos - dy * m_sin;
    m_pen.y += dx * m_sin + dy * m_cos;
    m_labelLength = dx;
}

// Draws the symbol centred on the pen from inside PlotHpglPoints, whose path and pen position the
// label code overwrites; both are put back.
void CHpglReader::DrawHpglSymbol()
{
    const bool savedPen = m_penDown;
    const Pt savedPos = m_pen;
    const int savedOrigin = m_labelOrigin;
    const std::vector<Pt> savedPath = m_path; // the plot goes on after the symbol
    m_penDown = true;
    ComputeHpglLabelGeometry();
    m_labelOrigin = 5;
    m_entityText.assign(1, m_symbol);
    DrawHpglLabelText();
    m_entityText.clear();
    m_labelOrigin = savedOrigin;
    m_path = savedPath;
    m_penDown = savedPen;
    m_pen = savedPos;
}

void CHpglReader::HpglUserCharacter()
{
    if (m_paramCount <= 3 || m_polygonState != kPolygonOff)
        return;
    const bool savedPen = m_penDown;
    // The pen starts up, so increments before the first 9999 move the grid position without
    // drawing.
    m_penDown = false;
    ComputeHpglLabelGeometry();
    ApplyHpglLabelOrigin();
    double gx = 0.0, gy = 0.0;
    const double upCos = std::cos(m_theta + m_phi);
    auto gridPoint = [&]() {
        // A character is 32 grid units wide and high: with a width of 114, 16 units along the
        // baseline are 57.
        const double a = m_w * gx / 32.0 + upCos * m_h * gy / 32.0;
        const double b = m_h * gy / 32.0;
        return Pt{m_pen.x + a * m_cos - b * m_sin, m_pen.y + a * m_sin + b * m_cos};
    };
    m_path.clear();
    bool havePending = false;
    double pending = 0.0;
    for (int i = 1; i <= m_paramCount; ++i) {
        const double v = Param(i);
        // Values from 9999 up lower the pen and those from -9999 down raise it. The rest come in
        // pairs of increments, and a pair left half read is dropped at a pen change.
        if (v >= 9999.0) {
            m_penDown = true;
            m_path.clear();
            m_path.push_back(gridPoint());
            havePending = false;
        } else if (v <= -9999.0) {
            EmitAs(1, m_penDown);
            m_path.clear();
            m_penDown = false;
            havePending = false;
        } else if (!havePending) {
            pending = v;
            havePending = true;
        } else {
            havePending = false;
            gx += pending;
            gy += v;
            if (m_penDown) {
                m_path.push_back(gridPoint());
                if (m_path.size() > 199) {
                    EmitAs(1, true);
                    m_path.clear();
                }
            }
        }
    }
    if (!m_path.empty())
        EmitAs(1, m_penDown);
    m_path.clear();
    m_pen = {m_crPoint.x + 1.5 * m_w * m_cos, m_crPoint.y + 1.5 * m_w * m_sin};
    m_penDown = savedPen;
}
