// Colour depth: the colour mode, the ramp palette, noise tables, error diffusion, pixel colours.
#include "display/CTarvShade.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "doc/CTarvDoc.h"

namespace {

// In a Windows colour value this high byte asks for the closest match in the selected palette.
// Colours made for printing leave ShadePixelColor without it.
constexpr ColorRef kPaletteFlag = 0x02000000;
// A wider window gets no error rows; FinishColorMode then falls back to dithering with step 16 or
// to mode 0.
constexpr int kMaxErrorWidth = 2000;

int Wrap1024(long long v)
{
    // The remainder keeps the sign of v in C++, so -1 would give -1. Adding 1024 turns that into
    // 1023, a valid table index.
    const long long m = v % 1024;
    return int(m < 0 ? m + 1024 : m);
}

} // namespace

void InitShadeNoiseTables(ShadeRandom& random, ShadeNoiseTables& tables)
{
    // The order of the three loops is part of the result: they draw from one random sequence, so
    // swapping them would change the dither pattern for a given seed. The values stay below 1.
    for (float& v : tables.a)
        v = float(random.Next() % 1024) / 1024.0f;
    for (float& v : tables.b)
        v = float(random.Next() % 1024) / 1024.0f;
    for (std::uint16_t& v : tables.index)
        v = std::uint16_t(random.Next() % 1024);
}

void CTarvShade::ChooseColorMode(DeviceContext& dc)
{
    CTarvDoc& doc = *m_document;
    // Cleared on each call, so RenderShaded has to set it for a printer after this method and not
    // before.
    m_printingOutput = 0;
    if (!dc.HasPalette()) {
        const int colors = dc.GetColorCount();
        // Modes -4 and -1 are provisional. They need the window's width to be settled, which
        // FinishColorMode does once the bounds are known.
        m_colorMode = (doc.uniformPalette && colors >= 1 && colors <= 16) ? -4 : 0;
        return;
    }
    auto standard = [&]() {
        doc.BuildPalette(nullptr, 0);
        if (doc.IsPaletteCreated()) {
            dc.SelectPalette(doc.GetPalette());
            dc.RealizePalette();
        }
        m_colorMode = -1;
    };
    if (doc.uniformPalette) {
        standard();
        return;
    }
    std::vector<ColorRef> colors;
    std::vector<std::int32_t> firstFace;
    // The search stops at the seventeenth different colour, since that already proves there are
    // too many for ramps. firstFace runs parallel to colors, so each colour can find a material
    // later.
    for (std::int32_t e = 0; e < std::int32_t(m_faces.size()) && colors.size() < 17; ++e) {
        const std::uint16_t type = doc.GetEntityType(e);
        if (!TakesPart(e) || (type != 31 && type != 32 && type != 33))
            continue;
        const ColorRef c = GetFacePaletteColor(e);
        if (std::find(colors.begin(), colors.end(), c) == colors.end()) {
            colors.push_back(c);
            firstFace.push_back(e);
        }
    }
    if (colors.size() > 16) {
        standard();
        return;
    }
    std::uint8_t table[768] = {};
    // Entries are three bytes each, so these lines make entry 1 red, entry 2 green and entry 3
    // white, with entry 0 left black. The ramps therefore start at position 4.
    table[3] = 255;
    table[7] = 255;
    table[9] = table[10] = table[11] = 255;
    const int n = int(colors.size());
    int position = 4;
    if (n > 0)
        for (int i = 0; i < n && position < 232; ++i) {
            MaterialRecord material;
            doc.GetMaterial(doc.GetEntityMaterial(firstFace[std::size_t(i)]), material);
            // The 232 entries are shared equally: three colours get 77 each and fill positions 4
            // to 234. The call itself moves position on.
            AddPaletteRamp(colors[std::size_t(i)], material.bytes[10], 232 / n, table, position);
        }
    doc.BuildPalette(table, 255);
    if (doc.IsPaletteCreated()) {
        dc.SelectPalette(doc.GetPalette());
        dc.RealizePalette();
    }
    // Fewer colours have longer ramps and can bear a finer dither step. The step must be a power
    // of two, because ShadePixelColor masks with it.
    m_colorMode = n <= 4 ? 2 : (n <= 8 ? 4 : 8);
}

void CTarvShade::AddPaletteRamp(ColorRef color, int shadowDepth, int count, std::uint8_t* table,
                                int& position) const
{
    double r = GetRValue(color) / 255.0 * 100.0;
    double g = GetGValue(color) / 255.0 * 100.0;
    double b = GetBValue(color) / 255.0 * 100.0;
    const double m = std::max({r, g, b});
    // Black has no channel to scale up, so its ramp starts from white and runs through greys.
    if (m == 0.0) {
        r = g = b = 100.0;
    } else {
        // The factor equals 100 / m and lifts the strongest channel to full while keeping the hue:
        // 20, 40, 50 become 40, 80, 100.
        const double f = 1.0 + (100.0 - m) / m;
        r *= f;
        g *= f;
        b *= f;
    }
    // Needs m_shadowDivisor, which RenderShaded sets first. With depth 12, divisor 12 and 58
    // entries, ln is 0.693 and the step about 0.0075, so the last entry lies about 0.43 below the
    // first. Depth 0 gives a flat ramp.
    const float ln = float(std::log(double(shadowDepth) / m_shadowDivisor + 1.0));
    const float step = float(float(float(double(ln) / 25.0) / 1.0) * 16.0 / (count + 1));
    auto value = [](double v) { return std::uint8_t(std::clamp(std::trunc(v), 0.0, 255.0)); };
    // The test on position keeps the writes inside the 768-byte table whatever count is asked for.
    for (int i = 0; i < count && position < 256; ++i, ++position) {
        const double v = i * double(step);
        table[position * 3] = value((r / 100.0 - v) * 255.0 + 0.5);
        table[position * 3 + 1] = value((g / 100.0 - v) * 255.0 + 0.5);
        table[position * 3 + 2] = value((b / 100.0 - v) * 255.0 + 0.5);
    }
}

void CTarvShade::FinishColorMode(const DeviceContext& dc)
{
    const bool screen = !dc.IsPrinter();
    m_hasErrorRows = false;
    if (m_colorMode == -1 || (m_colorMode == -4 && screen)) {
        // The bounds are inclusive, hence the 1. They must be set before this method runs, or the
        // error rows get the wrong width.
        const int width = m_right - m_left + 1;
        if (width >= 1 && width <= kMaxErrorWidth) {
            m_errorWidth = width;
            // Room for two rows of three channels per pixel: the row being painted and the one
            // below it.
            m_errors.assign(std::size_t(width) * 6, 0);
            m_hasErrorRows = true;
            m_colorMode = m_colorMode == -1 ? -2 : -3;
        } else {
            m_colorMode = m_colorMode == -1 ? 16 : 0;
        }
    }
    if (!screen)
        return;
    if (m_colorMode != -2 && m_colorMode != -3 && m_colorMode != 0)
        InitShadeNoiseTables(m_random, m_noise);
    if (m_colorMode == -2 || m_colorMode == -3)
        for (int e = 0; e < 256; ++e) {
            // These are the Floyd-Steinberg shares, tabulated by error size. Each is rounded down,
            // so an error of 100 passes on 43 + 18 + 31 + 6 = 98 and the rest is lost.
            m_weights[0][std::size_t(e)] = std::int16_t(e * 7 / 16);
            m_weights[1][std::size_t(e)] = std::int16_t(e * 3 / 16);
            m_weights[2][std::size_t(e)] = std::int16_t(e * 5 / 16);
            m_weights[3][std::size_t(e)] = std::int16_t(e / 16);
        }
}

void CTarvShade::StartErrorRow(int y)
{
    if (!m_hasErrorRows)
        return;
    const std::size_t row = std::size_t(m_errorWidth) * 3;
    // The two rows swap roles by parity, so what the last row left in next becomes current. This
    // works only if the method is called once for each row, in order.
    m_currentError = ((y - m_top) & 1) ? 1 : 0;
    const std::size_t next = std::size_t(1 - m_currentError) * row;
    std::fill(m_errors.begin() + std::ptrdiff_t(next),
              m_errors.begin() + std::ptrdiff_t(next + row), std::int16_t(0));
    // Nothing lies above the first row, so both halves start at zero.
    if (y == m_top)
        std::fill(m_errors.begin(), m_errors.end(), std::int16_t(0));
}

ColorRef CTarvShade::ShadePixelColor(DeviceContext& dc, ColorRef color, int shadowDepth, int level,
                                     int jitter, int mode, int x, int y)
{
    // In modes -2 and -3 the call has a lasting effect, so each pixel must be asked for once, from
    // left to right. In the other modes the result depends only on the arguments and the tables.
    const ShadeChannels d = DarkenColor(color, shadowDepth, level);
    int v[3] = {d.r, d.g, d.b};
    if (m_printingOutput)
        return MakeRgb(v[0], v[1], v[2]);
    if (mode == -2 || mode == -3) {
        if (!m_hasErrorRows || x < m_left || x > m_right)
            return kPaletteFlag | MakeRgb(v[0], v[1], v[2]);
        const std::size_t rowSize = std::size_t(m_errorWidth) * 3;
        std::int16_t* current = m_errors.data() + std::size_t(m_currentError) * rowSize;
        std::int16_t* next = m_errors.data() + std::size_t(1 - m_currentError) * rowSize;
        const int i = x - m_left;
        for (int c = 0; c < 3; ++c)
            v[c] = std::clamp(v[c] + current[i * 3 + c], 0, 255);
        int out[3];
        if (mode == -2) {
            const ColorRef n = dc.GetNearestColor(MakeRgb(v[0], v[1], v[2]));
            out[0] = GetRValue(n);
            out[1] = GetGValue(n);
            out[2] = GetBValue(n);
        } else {
            // Each channel goes fully on or off, the switch lying between 127 and 128.
            for (int c = 0; c < 3; ++c)
                out[c] = v[c] > 127 ? 255 : 0;
        }
        for (int c = 0; c < 3; ++c) {
            const int e = v[c] - out[c];
            // The table holds sizes only, so the sign is put back afterwards. A channel of 200
            // shown as 255 has error -55 and hands -24 to its right neighbour.
            const int a = std::min(std::abs(e), 255);
            const int sign = e < 0 ? -1 : 1;
            if (x < m_right)
                current[(i + 1) * 3 + c] =
                    std::int16_t(current[(i + 1) * 3 + c] + sign * m_weights[0][std::size_t(a)]);
            // Shares that would fall below the last row or beside the window are dropped, which
            // keeps the indices inside the rows.
            if (y < m_bottom) {
                if (x > m_left)
                    next[(i - 1) * 3 + c] =
                        std::int16_t(next[(i - 1) * 3 + c] + sign * m_weights[1][std::size_t(a)]);
                next[i * 3 + c] =
                    std::int16_t(next[i * 3 + c] + sign * m_weights[2][std::size_t(a)]);
                if (x < m_right)
                    next[(i + 1) * 3 + c] =
                        std::int16_t(next[(i + 1) * 3 + c] + sign * m_weights[3][std::size_t(a)]);
            }
        }
        return kPaletteFlag | MakeRgb(out[0], out[1], out[2]);
    }
    if (mode == 2 || mode == 4 || mode == 8 || mode == 16) {
        const int s = mode;
        // The table lookups take a plain remainder of px and py, so both must be non-negative
        // here.
        const int px = x >= 1024 || x < 0 ? Wrap1024(x) : x;
        const int py = y >= 1024 || y < 0 ? Wrap1024(y) : y;
        for (int c = 0; c < 3; ++c) {
            int value = v[c];
            // Values this close to the top are only masked; raising one by s could pass 255.
            if (value < 256 - s) {
                const int q = value % s;
                const float a = m_noise.a[std::size_t(
                    Wrap1024(m_noise.index[std::size_t((c + px) % 1024)] + 4LL * py + px))];
                // With s = 8 and value 101, q is 5 and t runs from 0 to 8. A t of 5 or less lifts
                // the value to 109, masked to 104; otherwise it drops to 96.
                const int t = int(a * float(s + 1));
                if (t <= q)
                    value += s;
                const float b = m_noise.b[std::size_t(
                    Wrap1024(m_noise.index[std::size_t((c + py) % 1024)] + 4LL * px + py))];
                // A jitter of 1 gives -1, 0 or 1 steps, and a jitter of 0 gives none. A shift that
                // would leave the range 0 to 255 is skipped.
                const int j = int(double(b) * 2 * jitter + 0.5) - jitter;
                if (value + j * s >= 0 && value + j * s <= 255)
                    value += j * s;
            }
            v[c] = value & ~(s - 1);
        }
        return kPaletteFlag | MakeRgb(v[0], v[1], v[2]);
    }
    return kPaletteFlag | MakeRgb(v[0], v[1], v[2]);
}
