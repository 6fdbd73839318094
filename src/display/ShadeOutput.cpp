// Span shading: quick rows in one flat colour per span, fine rows with normals, highlights and
// textures, gathered into runs of equal colour.
#include "display/CTarvShade.h"

#include <algorithm>
#include <cmath>

#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"

namespace {

// The 0x02 high byte matches the one ShadePixelColor puts on its screen colours, so white can be
// compared with them when runs are gathered. ShadeRowFine masks it off again in mode 0.
constexpr ColorRef kWhite = 0x02FFFFFF;

// The factor multiplies the material's percentage scale, so pattern 1 with a scale byte of 50
// works at 0.5 * 40 = 20. Patterns without a case of their own, 0 and 3 among them, keep the plain
// percentage.
double TextureFactor(int pattern)
{
    switch (pattern) {
    case 1:
        return 40.0;
    case 2:
        return 2.5;
    case 4:
    case 5:
        return 100.0;
    default:
        return 1.0;
    }
}

int ToColumn(double v)
{
    // NaN is the one value unequal to itself. It must be caught first, because clamp would pass it
    // through and converting it to int is undefined.
    if (!(v == v))
        return 0;
    // The conversion truncates, so callers add 0.5 beforehand to round: 7.4 becomes column 7 and
    // 7.6 becomes column 8.
    return int(std::clamp(v, -32768.0, 32767.0));
}

// The clipping both row shadings share: false skips the span, stop ends the row.
bool ClipSpan(double& x0, double& x1, int left, int right, bool& stop, int& B, int& A)
{
    stop = false;
    if (left > x0)
        x0 = left;
    else if (x0 > right) {
        // Ending the row here is right only while the spans come ordered by their left ends: once
        // one starts beyond the right edge, those after it do too.
        stop = true;
        return false;
    }
    if (right < x1)
        x1 = right;
    else if (x1 < left)
        return false;
    // Both ends become inclusive columns, so a span from 3.2 to 5.6 covers columns 3 to 6, and a
    // span with B equal to A still paints one pixel.
    B = ToColumn(x0 + 0.5);
    A = ToColumn(x1 + 0.5);
    return A >= B;
}

} // namespace

// Goes from the face to its material number and from there to the record. Callers index bytes 0 to
// 10, so the array must hold all 11.
void CTarvShade::MaterialBytes(std::int32_t face, std::uint8_t bytes[11]) const
{
    MaterialRecord material;
    m_document->GetMaterial(m_document->GetEntityMaterial(face), material);
    std::copy_n(material.bytes, 11, bytes);
}

void CTarvShade::ShadeRowQuick(DeviceContext& dc, CTarvView& view, double y)
{
    (void)view;
    // Fills the span arrays and m_spanCount for this row. The loop below reads nothing else about
    // the geometry, so this call has to come first.
    CollectRowSpans(y);
    const int J = ToColumn(y + 0.5);
    const bool plainBrush = m_colorMode == 0 || m_document->uniformPalette;
    std::int32_t bytesOf = -1; // neighbouring spans mostly share their face, and so its bytes
    std::uint8_t bytes[11];
    for (int i = 0; i < m_spanCount; ++i) {
        double x0 = m_spanStart[std::size_t(i)], x1 = m_spanEnd[std::size_t(i)];
        const std::int32_t face = m_spanFaces[std::size_t(i)];
        if (face != bytesOf) {
            MaterialBytes(face, bytes);
            bytesOf = face;
        }
        bool stop = false;
        int B = 0, A = 0;
        if (!ClipSpan(x0, x1, m_left, m_right, stop, B, A)) {
            if (stop)
                break;
            continue;
        }
        const double ka = bytes[0] / 100.0, kd = bytes[1] / 100.0;
        double normal[3];
        ColorRef shade;
        if (!GetFaceNormalQuick(i, face, normal, shade))
            continue;
        // With bytes of 30 and 70 and a light term of 0.5, M is 0.3 + 0.7 * 0.5 = 0.65. A zero kd
        // skips the light sum, which could add nothing.
        const double M =
            kd == 0.0 ? ka : ka + kd * QuickLightTerm(i, face, normal);
        const int level = ShadowLevel(M);
        // Jitter and mode are passed as 0, so the colour is only darkened. No dithering or error
        // diffusion happens here, which is why one colour can stand for the whole span.
        ColorRef color = ShadePixelColor(dc, shade, bytes[10], level, 0, 0, B, J);
        if (plainBrush)
            color &= 0xFFFFFF;
        FillRun(dc, B, A, J, color, false);
    }
}

void CTarvShade::ShadeRowFine(DeviceContext& dc, CTarvView& view, double y)
{
    // Each span then takes one of two ways: a single normal when it is one pixel wide or plain
    // with equal end normals, otherwise a normal worked out for each pixel.
    CollectRowSpans(y);
    const int J = ToColumn(y + 0.5);
    const int mode = m_colorMode;
    auto brush = [mode](ColorRef c) { return mode == 0 ? (c & 0xFFFFFF) : c; };
    // Neighbouring spans mostly share their face: its bytes and its highlight's threshold
    // are taken once for a run of them.
    std::int32_t bytesOf = -1;
    std::uint8_t bytes[11];
    // The start value -1 can never match an exponent, since those are clamped to at least 2.5, so
    // the first highlight always computes its threshold.
    double thresholdOf = -1.0, knownThreshold = 0.0;
    for (int i = 0; i < m_spanCount; ++i) {
        const double sx0 = m_spanStart[std::size_t(i)], sx1 = m_spanEnd[std::size_t(i)];
        double x0 = sx0, x1 = sx1;
        const std::int32_t face = m_spanFaces[std::size_t(i)];
        if (face != bytesOf) {
            MaterialBytes(face, bytes);
            bytesOf = face;
        }
        int pattern = bytes[5];
        const double rawScale = bytes[4] / 100.0;
        if (rawScale == 0.0)
            pattern = 0;
        int F = 0, E = 1;
        // These columns come from the span before clipping, so a texture keeps its place on the
        // face when the window cuts the span. The forced E = F + 1 keeps the later division by E -
        // F from dividing by zero.
        if (pattern != 2) {
            F = ToColumn(sx0 + 0.5);
            E = ToColumn(sx1 + 0.5);
            if (E == F)
                E = F + 1;
        }
        bool stop = false;
        int B = 0, A = 0;
        if (!ClipSpan(x0, x1, m_left, m_right, stop, B, A)) {
            if (stop)
                break;
            continue;
        }
        const double ka = bytes[0] / 100.0, kd = bytes[1] / 100.0;
        const double ks = bytes[3] / 100.0;
        double n = bytes[2] * 5.0, threshold = 0.0;
        if (ks > 0.0) {
            n = std::clamp(n, 2.5, 500.0);
            if (n != thresholdOf) {
                // The threshold is the value whose n-th power is 0.001. A byte of 20 gives n = 100
                // and a threshold of about 0.933.
                knownThreshold = std::pow(0.001, 1.0 / n);
                thresholdOf = n;
            }
            threshold = knownThreshold;
        }
        const double scale = rawScale * TextureFactor(pattern);
        PointRecord w0{}, w1{};
        // Only patterns that depend on position need the span's ends in world space. They are
        // taken from the unclipped ends to agree with F and E.
        if (pattern != 0 && pattern != 2) {
            const double v0[3] = {sx0, y, m_spanStartDepth[std::size_t(i)]};
            const double v1[3] = {sx1, y, m_spanEndDepth[std::size_t(i)]};
            view.ViewToWorld(v0, w0);
            view.ViewToWorld(v1, w1);
        }
        ColorRef shade;
        if (!GetFaceNormals(i, face, shade))
            continue;
        double NL[3], NR[3];
        InterpolateSpanNormals(face, i, NL, NR, y);
        double offset = 0.0;
        auto brightness = [&](const double N[3]) {
            return kd == 0.0 ? ka : ka + kd * AverageLightTerm(N[0], N[1], N[2]);
        };
        double M;
        if (pattern == 2) {
            // Roughening works on a copy, because NL is still needed unchanged for the comparison
            // with NR and for the steps between them.
            double rough[3] = {NL[0], NL[1], NL[2]};
            RoughenNormal(rough, scale);
            M = brightness(rough);
        } else {
            M = brightness(NL);
        }
        int level = ShadowLevel(M);
        const bool differ = NL[0] != NR[0] || NL[1] != NR[1] || NL[2] != NR[2];
        if (!(A > B && (pattern != 0 || differ))) {
            bool white = false;
            if (ks > 0.0) {
                white = AddHighlight(n, ks, threshold, NL[0], NL[1], NL[2], M) != 0;
                level = white ? 0 : ShadowLevel(M);
            }
            const ColorRef spanColor =
                white ? kWhite : ShadePixelColor(dc, shade, bytes[10], level, 1, mode, B, J);
            // One fill is enough where the colour does not depend on the column. In the dithering
            // and diffusion modes a plain span goes on to the pixel loop instead.
            if (white || mode == 0 || (pattern != 0 && !m_document->uniformPalette)) {
                FillRun(dc, B, A, J, brush(spanColor), true);
                continue;
            }
            int runStart = B;
            ColorRef run = spanColor;
            // Column B was already computed for spanColor, so the loop starts one further on.
            // Asking for B again would pass its diffusion error on twice.
            for (int X = B + 1; X <= A; ++X) {
                const ColorRef c = ShadePixelColor(dc, shade, bytes[10], level, 1, mode, X, J);
                if (c != run) {
                    FillRun(dc, runStart, X - 1, J, brush(run), true);
                    runStart = X;
                    run = c;
                }
            }
            FillRun(dc, runStart, A, J, brush(run), true);
            continue;
        }
        // A is greater than B here, as the branch above takes the one-pixel spans, so the division
        // is sound.
        const double span = double(A - B);
        const double dN[3] = {(NR[0] - NL[0]) / span, (NR[1] - NL[1]) / span,
                              (NR[2] - NL[2]) / span};
        int runStart = B;
        ColorRef run = 0;
        int lastLevel = level;
        for (int X = B; X <= A; ++X) {
            double N[3];
            // Counting back from the right end gives exactly NR at X = A. With four steps from 0
            // to 1, dN is 0.25 and the second pixel gets 1 - 0.25 * 3 = 0.25.
            for (int c = 0; c < 3; ++c)
                N[c] = NR[c] - dN[c] * (A - X);
            const double len = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
            if (len == 0.0 || !std::isfinite(len)) {
                // Halfway between opposite end normals: the nearer end's stands in.
                const double* nearer = (X - B) * 2 <= (A - B) ? NL : NR;
                std::copy_n(nearer, 3, N);
            } else {
                for (double& c : N)
                    c /= len;
            }
            if (pattern >= 1 && pattern <= 5) {
                const double t = double(X - F) / double(E - F);
                double P[3] = {w0.x + (w1.x - w0.x) * t - m_textureOrigin.x,
                               w0.y + (w1.y - w0.y) * t - m_textureOrigin.y,
                               w0.z + (w1.z - w0.z) * t - m_textureOrigin.z};
                if (pattern == 2) {
                    RoughenNormal(N, scale);
                } else if (pattern == 3) {
                    WoodRingOffset(P, scale, offset);
                } else {
                    const double lp = std::sqrt(P[0] * P[0] + P[1] * P[1] + P[2] * P[2]);
                    if (lp != 0.0 && std::isfinite(lp)) {
                        double Q[3] = {2 * P[0] / lp, 2 * P[1] / lp, P[2] / lp};
                        const int f = ApplyTexture(Q, scale, pattern);
                        if (pattern == 1) {
                            // The offset can only darken: a light term of 0.5 gives 0.2 * (0.5 -
                            // 0.8) = -0.06, while 0.9 would give +0.02 and is cut to 0.
                            offset =
                                f ? std::min(0.0, 0.2 * (AverageLightTerm(Q[0], Q[1], Q[2]) - 0.8))
                                  : 0.0;
                        } else {
                            if (f) {
                                // The normal weighs 100 against the texture vector, so the surface
                                // is only tipped slightly. The sum is then brought back to unit
                                // length, or dropped if it has no length.
                                double bent[3] = {100 * N[0] + Q[0], 100 * N[1] + Q[1],
                                                  100 * N[2] + Q[2]};
                                const double lb = std::sqrt(bent[0] * bent[0] + bent[1] * bent[1] +
                                                            bent[2] * bent[2]);
                                if (lb != 0.0 && std::isfinite(lb))
                                    for (int c = 0; c < 3; ++c)
                                        N[c] = bent[c] / lb;
                            }
                            ApplyTexture(N, scale, pattern);
                        }
                    }
                }
            }
            double m = brightness(N);
            ColorRef c;
            if (ks > 0.0 && AddHighlight(n, ks, threshold, N[0], N[1], N[2], m)) {
                c = kWhite;
            } else {
                m += offset;
                // A negative offset can take a dark pixel below zero, so the brightness is held at
                // 0 before the level is looked up.
                if (m < 0.0)
                    m = 0.0;
                c = ShadePixelColor(dc, shade, bytes[10], ShadowLevelNear(m, lastLevel), 1,
                                    mode, X, J);
            }
            if (X == B) {
                run = c;
            } else if (c != run) {
                FillRun(dc, runStart, X - 1, J, brush(run), true);
                runStart = X;
                run = c;
            }
        }
        // The loop fills a run only when the colour changes, so the last run is still open here
        // and must be painted.
        FillRun(dc, runStart, A, J, brush(run), true);
    }
}
