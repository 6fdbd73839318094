// The lighting model: derived light directions, face colours, light terms, highlights, shadow.
#include "display/CTarvShade.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "doc/CTarvDoc.h"
#include "geometry/Kernel.h"
#include "geometry/PlaneRotation.h"

namespace {

double Length3(const double a[3])
{
    return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
}

// CosineBetween with the two lengths given: a light's are made once, a pixel's normal's once
// for all the lights.
double CosineOfLengths(const double a[3], double la, const double b[3], double lb)
{
    if (la == 0.0 || lb == 0.0 || !std::isfinite(la * lb))
        return 0.0;
    const double c = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb);
    if (!(c == c))
        return 0.0;
    return std::clamp(c, -1.0, 1.0);
}

} // namespace

double CosineBetween(const double a[3], const double b[3])
{
    return CosineOfLengths(a, Length3(a), b, Length3(b));
}

double AngleBetween(const double a[3], const double b[3])
{
    const double la = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
    const double lb = b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
    if (la == 0.0 || lb == 0.0)
        return 0.0;
    return std::acos(CosineBetween(a, b));
}

int ShadowLevel(double brightness)
{
    const double m = brightness == brightness ? std::max(brightness, 0.0) : 0.0;
    const double v = 184.11552346570397 * std::max(0.0, 1.385 - std::log(2.0 * m + 1.0));
    return int(std::clamp(v, 0.0, 255.0));
}

namespace {

// The brightness bands of the shadow levels: level L for 1 + 2M from lo[L] to hi[L], each
// band pulled in by a billionth of its ends. The level's real edges lie where
// 184.1155… (1.385 − ln x) is a whole number; the computed level differs from the real
// one by about 1e-13, so inside a band it is surely L. Level 255 (only near M = 0) has no
// band.
struct ShadowBands {
    double lo[256], hi[256];
};

const ShadowBands& Bands()
{
    static const ShadowBands bands = [] {
        ShadowBands b{};
        auto edge = [](int level) { return std::exp(1.385 - level / 184.11552346570397); };
        for (int level = 0; level < 255; ++level) {
            b.lo[level] = edge(level + 1) * (1.0 + 1e-9);
            b.hi[level] = level == 0 ? std::numeric_limits<double>::infinity()
                                     : edge(level) * (1.0 - 1e-9);
        }
        b.lo[255] = 1.0;
        b.hi[255] = 0.0;
        return b;
    }();
    return bands;
}

} // namespace

int ShadowLevelNear(double brightness, int& last)
{
    // Neighbouring pixels mostly share a level: two comparisons instead of a logarithm.
    const double m = brightness == brightness ? std::max(brightness, 0.0) : 0.0;
    const double x = 2.0 * m + 1.0;
    const ShadowBands& b = Bands();
    if (last >= 0 && last < 256 && x >= b.lo[last] && x <= b.hi[last])
        return last;
    last = ShadowLevel(brightness);
    return last;
}

int CTarvShade::PrepareLights()
{
    for (CellRange& c : m_cellRanges)
        c.lightKnown = false; // the terms kept were for the lights before
    auto& records = m_document->lights;
    records[0].on = 1;
    if (records[0].intensity == 0.0f)
        records[0].intensity = 1.0f;
    int usable = 0;
    for (std::size_t k = 0; k < records.size(); ++k) {
        ShadeLight& light = m_lights[k];
        light = ShadeLight{};
        if (!records[k].on)
            continue;
        const double a = records[k].angle1;
        const double b = records[k].angle2;
        light.intensity = records[k].intensity;
        light.half[0] = std::sin(a / 2) * std::cos(b / 2);
        light.half[1] = -std::sin(b / 2);
        light.half[2] = -std::cos(a / 2) * std::cos(b / 2);
        light.direction[0] = std::sin(a) * std::cos(b);
        light.direction[1] = -std::sin(b);
        light.direction[2] = -std::cos(a) * std::cos(b);
        const double* L = light.direction;
        double hx, hy, hz, length;
        Delta3D(0.0, 0.0, 0.0, L[0] / 2, L[1] / 2, (L[2] - 1.0) / 2, &hx, &hy, &hz, &length);
        if (length < 1e-6) {
            // Shining from behind the faces (to the float angles' precision): it can light
            // nothing the eye sees.
            records[k].on = 0;
            continue;
        }
        light.highlight[0] = hx / length;
        light.highlight[1] = hy / length;
        light.highlight[2] = hz / length;
        light.directionLength = Length3(light.direction);
        light.highlightLength = Length3(light.highlight);
        light.on = 1;
        const PointRecord v{0.0, 0.0, -1.0, 1.0};
        const PointRecord o{0.0, 0.0, 0.0, 1.0};
        const PointRecord l{L[0], L[1], L[2], 1.0};
        double nx, ny, nz;
        if (PlaneNormalOf3Points(v, o, l, &nx, &ny, &nz, 1) != 0) {
            light.halfEyeAngle = 0.0;
            light.rotation = PlaneRotation{1.0, 0.0, 1.0, 0.0};
        } else {
            PlaneRotationFromNormal(nx, ny, nz, &light.rotation);
            PointRecord rv = v, ro = o, rl = l;
            RotateToPlane(rv, light.rotation);
            RotateToPlane(ro, light.rotation);
            RotateToPlane(rl, light.rotation);
            double av, al, d;
            AngleOfVector2D(rv.x - ro.x, rv.y - ro.y, &av);
            AngleOfVector2D(rl.x - ro.x, rl.y - ro.y, &al);
            AngleDifference(av, al, &d);
            if (d > kPi)
                d = 2 * kPi - d;
            light.halfEyeAngle = d / 2;
        }
        usable = 1;
    }
    return usable;
}

int CTarvShade::PrepareFaceColors()
{
    CTarvDoc& doc = *m_document;
    int any = 0;
    MaterialRecord material;
    for (std::int32_t e = 0; e < std::int32_t(m_faces.size()); ++e) {
        const std::uint16_t type = doc.GetEntityType(e);
        if (!TakesPart(e) || (type != 31 && type != 32 && type != 33))
            continue;
        any = 1;
        const ColorRef c = doc.GetEntityColor(e);
        double r = GetRValue(c) / 255.0 * 100.0;
        double g = GetGValue(c) / 255.0 * 100.0;
        double b = GetBValue(c) / 255.0 * 100.0;
        double m = std::max({r, g, b});
        if (m == 0.0)
            r = g = b = m = 10.0;
        double s = 1.25;
        if (1.25 * m > 100.0)
            s = 100.0 / m;
        r *= s;
        g *= s;
        b *= s;
        m *= s;
        doc.GetMaterial(doc.GetEntityMaterial(e), material);
        double f = material.bytes[9] / m;
        if (f < 1.0)
            f = 1.0;
        // A minimum brightness above 100 from a file would carry into the next channel.
        auto channel = [f](double v) {
            return ColorRef(std::clamp(f * v / 100.0 * 255.0, 0.0, 255.0));
        };
        const ColorRef shade = 0x02000000 | channel(r) | (channel(g) << 8) | (channel(b) << 16);
        SetFaceColor(e, shade);
        SetFacePaletteColor(e, shade);
    }
    return any;
}

void KnowHalfAngle(const ShadeLight& light)
{
    // What of a light term does not depend on the normal, made once per light.
    PointRecord o{0.0, 0.0, 0.0, 1.0};
    PointRecord h{light.half[0], light.half[1], light.half[2], 1.0};
    RotateToPlane(o, light.rotation);
    RotateToPlane(h, light.rotation);
    light.origin[0] = o.x;
    light.origin[1] = o.y;
    AngleOfVector2D(h.x - o.x, h.y - o.y, &light.halfAngle);
    // A zero vector has the angle 0, as (1, 0) has.
    const bool zero = h.x - o.x == 0.0 && h.y - o.y == 0.0;
    light.halfVector[0] = zero ? 1.0 : h.x - o.x;
    light.halfVector[1] = zero ? 0.0 : h.y - o.y;
    light.halfLength2 =
        light.halfVector[0] * light.halfVector[0] + light.halfVector[1] * light.halfVector[1];
    const double sine = std::sin(light.halfEyeAngle);
    light.halfEyeSine2 = sine * sine;
    light.halfAngleKnown = true;
}

namespace {

// Whether a light misses a normal whose direction in the light's plane is u, by the
// angle test of LightTerm done without angles: the acute angle d between u and the half way
// vector w reaches π/2 − h (h the half eye angle, 0 … π/2) exactly when cos² d = (u·w)² /
// (|u|² |w|²) is at most sin² h. 1 lit, 0 missed, -1 too close to tell (or a zero vector):
// the angles decide then. The two ways differ by about 1e-15, far inside the margin.
int LitByCosine(const ShadeLight& light, double ux, double uy)
{
    if (ux == 0.0 && uy == 0.0)
        ux = 1.0; // the angle 0, as for the half way vector
    const double uu = ux * ux + uy * uy;
    if (!(uu > 1e-150 && light.halfLength2 > 1e-150))
        return -1;
    const double dot = ux * light.halfVector[0] + uy * light.halfVector[1];
    const double cos2 = dot * dot / (uu * light.halfLength2);
    if (!std::isfinite(cos2))
        return -1;
    if (cos2 > light.halfEyeSine2 + 1e-10)
        return 1;
    if (cos2 < light.halfEyeSine2 - 1e-10)
        return 0;
    return -1;
}

} // namespace

double CTarvShade::LightTerm(int k, double nx, double ny, double nz) const
{
    const ShadeLight& light = m_lights[std::size_t(k & 7)];
    if (!light.halfAngleKnown)
        KnowHalfAngle(light);
    // RotateToPlane's x and y, written out: this runs for every light at every pixel, and
    // the depth it would also turn is not needed. The same operations give the same bits.
    const PlaneRotation& r = light.rotation;
    const double x1 = nx * r.cosY - nz * r.sinY;
    const double z1 = nx * r.sinY + nz * r.cosY;
    const double y1 = ny * r.cosX - z1 * r.sinX;
    const double ux = x1 - light.origin[0], uy = y1 - light.origin[1];
    int lit = LitByCosine(light, ux, uy);
    if (lit < 0) {
        double a1, d;
        AngleOfVector2D(ux, uy, &a1);
        AngleDifference(a1, light.halfAngle, &d);
        if (d > kPi)
            d = 2 * kPi - d;
        if (d > kPi / 2)
            d = kPi - d;
        lit = light.halfEyeAngle >= std::fabs(kPi / 2 - d) ? 0 : 1;
    }
    if (!lit)
        return 0.0;
    const double v[3] = {nx, ny, nz};
    return std::fabs(CosineOfLengths(v, NormalLength(v), light.direction, light.directionLength));
}

double CTarvShade::NormalLength(const double v[3]) const
{
    // A pixel asks for its normal's length once for the light terms and once per highlight.
    if (!(v[0] == m_lengthOf[0] && v[1] == m_lengthOf[1] && v[2] == m_lengthOf[2])) {
        std::copy_n(v, 3, m_lengthOf);
        m_length = Length3(v);
    }
    return m_length;
}

double CTarvShade::AverageLightTerm(double nx, double ny, double nz) const
{
    double sum = 0.0, weight = 0.0;
    for (int k = 0; k < 8; ++k) {
        if (!m_lights[std::size_t(k)].on)
            continue;
        const double i = m_lights[std::size_t(k)].intensity;
        sum += i * LightTerm(k, nx, ny, nz);
        weight += i;
    }
    // No lit weight (every light on at intensity 0): no light reaches the face.
    return weight != 0.0 ? sum / weight : 0.0;
}

int CTarvShade::AddHighlight(double n, double ks, double threshold, double nx, double ny, double nz,
                             double& brightness) const
{
    const double v[3] = {nx, ny, nz};
    double weight = 0.0, sum = 0.0;
    for (const ShadeLight& light : m_lights) {
        if (!light.on)
            continue;
        const double c =
            std::fabs(CosineOfLengths(v, NormalLength(v), light.highlight, light.highlightLength));
        if (n > 100.0 && c > 0.99955)
            return 1;
        weight += light.intensity;
        if (c >= threshold)
            sum += std::pow(c, n) * light.intensity * ks;
    }
    if (weight != 0.0)
        brightness += sum / weight;
    return 0;
}

void CTarvShade::BuildShadowTable()
{
    m_darkKnown = false;
    const double k = m_shadowDivisor;
    for (int i = 0; i < 256; ++i) {
        const float ln = float(std::log(1.0 + i / k));
        m_shadow[std::size_t(i)] = float(double(ln) / 25.0 * 16.0 / 255.0);
    }
}

ShadeChannels CTarvShade::DarkenColor(ColorRef color, int shadowDepth, int level) const
{
    // A span asks for the same colour, depth and level pixel after pixel.
    if (m_darkKnown && color == m_darkColor && shadowDepth == m_darkDepth && level == m_darkLevel)
        return m_dark;
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    const int m = std::max({r, g, b});
    const double t = double(m_shadow[std::size_t(shadowDepth & 255)]) * level * m;
    auto darken = [t](int c) { return t > c ? 0 : int(c - t); };
    m_dark = {darken(r), darken(g), darken(b)};
    m_darkColor = color;
    m_darkDepth = shadowDepth;
    m_darkLevel = level;
    m_darkKnown = true;
    return m_dark;
}
