// Procedural textures: lattice noise, marble and bump normals, roughness and wood rings.
#include "display/CTarvShade.h"

#include <cmath>
#include <limits>

#include "geometry/PlaneRotation.h"

namespace {

// The hash of one weighted corner sum; all in wrapping unsigned 32-bit arithmetic.
double HashComponent(std::uint32_t n)
{
    n = (n << 13) ^ n;
    const std::uint32_t t = (n * (n * n * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
    // t runs from 0 to 2147483647, so the result lies in (-1, 1]: t = 0 gives 1, t = 1073741824
    // gives 0.
    return 1.0 - double(t) / 1073741824.0;
}

// floor of a finite value held within the 32-bit lattice; anything else is cell 0.
std::int32_t LatticeFloor(double v)
{
    if (!std::isfinite(v))
        return 0;
    const double f = std::floor(v);
    // The upper limit stops one short of the 32-bit maximum so that the neighbour cell c + 1 still
    // fits.
    if (f < -2147483647.0 || f > 2147483646.0)
        return 0;
    return std::int32_t(f);
}

} // namespace

// Each level settles one axis, z at depth 3 down to x at depth 1, by leaving or setting its bit in
// corners. Depth 0 hashes the chosen corner into three slopes and, in out[3], a value; a call at
// depth 3 therefore blends eight corners.
void LatticeNoise(const LatticeCell& lattice, int depth, int corners, double out[4])
{
    if (depth <= 0) {
        const std::uint32_t X = std::uint32_t(lattice.cell[corners & 1 ? 1 : 0]);
        const std::uint32_t Y = std::uint32_t(lattice.cell[corners & 2 ? 3 : 2]);
        const std::uint32_t Z = std::uint32_t(lattice.cell[corners & 4 ? 5 : 4]);
        out[0] = HashComponent(67u * X + 59u * Y + 71u * Z);
        out[1] = HashComponent(73u * X + 79u * Y + 83u * Z);
        out[2] = HashComponent(89u * X + 97u * Y + 101u * Z);
        out[3] = HashComponent(103u * X + 107u * Y + 109u * Z);
        return;
    }
    double a[4], b[4];
    LatticeNoise(lattice, depth - 1, corners, a);
    LatticeNoise(lattice, depth - 1, corners | (1 << (depth - 1)), b);
    const double f = lattice.fraction[depth - 1];
    for (int i = 0; i < 3; ++i)
        out[i] = (1 - f) * a[i] + f * b[i];
    const int s = depth - 1; // the slope along this axis
    // Cubic Hermite blend of the two end values and their slopes along this axis. f = 0 gives a[3]
    // and f = 1 gives b[3]; at f = 0.5 the four weights are 0.5, 0.5, 0.125 and -0.125.
    out[3] = (2 * f * f * f - 3 * f * f + 1) * a[3] + (3 - 2 * f) * f * f * b[3] +
             f * (f - 1) * (f - 1) * a[s] + f * f * (f - 1) * b[s];
}

int WoodRingWidth(double scale)
{
    const double w = 60 * scale;
    // The negated test also catches NaN, and the minimum of 5 keeps the ring modulo from dividing
    // by zero.
    if (!(w >= 5.0))
        return 5;
    return w < 1e6 ? int(w) : 1000000;
}

// Returns 1 when q was replaced and 0 when it is left as it came. q is both the lattice position,
// once scaled, and the vector that the noise vector g is compared or mixed with.
int CTarvShade::ApplyTexture(double q[3], double scale, int pattern)
{
    for (int i = 0; i < 3; ++i) {
        const double v = scale * q[i];
        const std::int32_t c = LatticeFloor(v);
        m_lattice.cell[2 * i] = c;
        m_lattice.cell[2 * i + 1] = std::int32_t(std::uint32_t(c) + 1u);
        // For v = -2.25 the cells are -3 and -2 and the fraction is 0.75.
        const double f = std::isfinite(v) ? v - std::floor(v) : 0.0;
        m_lattice.fraction[i] = (f >= 0.0 && f <= 1.0) ? f : 0.0;
    }
    double noise[4];
    LatticeNoise(m_lattice, 3, 0, noise);
    const double g[3] = {noise[3] * noise[0], noise[3] * noise[1], noise[3] * noise[2]};
    const double alpha = AngleBetween(g, q);
    switch (pattern) {
    case 1:
    case 5:
        if (alpha < (pattern == 1 ? 2.67035375555133 : 1.4137166941154102)) {
            q[0] = g[0];
            q[1] = g[1];
            q[2] = g[2];
            return 1;
        }
        return 0;
    case 4: {
        const double v[3] = {(2 * q[0] + g[0]) / 2, (2 * q[1] + g[1]) / 2, (2 * q[2] + g[2]) / 2};
        const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // g = -2q cancels to zero length and has no direction to normalise.
        if (l == 0.0 || !std::isfinite(l))
            return 0;
        q[0] = v[0] / l;
        q[1] = v[1] / l;
        q[2] = v[2] / l;
        return 1;
    }
    default:
        return 0;
    }
}

void CTarvShade::RoughenNormal(double n[3], double scale)
{
    const double m = (std::fabs(n[0]) + std::fabs(n[1]) + std::fabs(n[2])) / 3 * scale;
    double amplitude[3];
    // A zero component shaken in proportion to itself would never move, so it takes the scaled
    // mean instead: (0, 0, 1) at scale 0.3 gives x and y an amplitude of 0.1.
    for (int i = 0; i < 3; ++i)
        amplitude[i] = n[i] != 0.0 ? n[i] : m;
    const double old[3] = {n[0], n[1], n[2]};
    // A shaken normal of zero length would have no light: shake again (bounded).
    for (int tries = 0; tries < 64; ++tries) {
        for (int i = 0; i < 3; ++i)
            n[i] = old[i] + scale * (m_random.Next() - 16383) * amplitude[i] / 32767.0;
        if (n[0] != 0.0 || n[1] != 0.0 || n[2] != 0.0)
            return;
    }
}

void CTarvShade::WoodRingOffset(const double p[3], double scale, double& offset) const
{
    const PointRecord origin{0.0, 0.0, 0.0, 1.0};
    const PointRecord axis{10 * scale, 0.2, -scale, 1.0};
    PlaneRotation rotation;
    PlaneRotationFromSegment(origin, axis, &rotation);
    PointRecord q{p[0], p[1], p[2], 1.0};
    RotateToPlane(q, rotation);
    const double r = std::sqrt(q.x * q.x + q.y * q.y);
    const double theta = (q.x == 0.0 && q.y == 0.0) ? 0.0 : std::atan2(q.x, q.y);
    // The radius wobbles by up to 2 * scale, in twenty waves around the turn, and the phase drifts
    // along q.z.
    const double rr = r + 2 * scale * std::sin(20 * theta + q.z / 150);
    const int w = WoodRingWidth(scale);
    const double v = rr + 0.5;
    if (!std::isfinite(v) || std::fabs(v) > 9.0e18) {
        offset = 0.0;
        return;
    }
    const long long k = (long long)(v) % w;
    // At scale 1 a ring is 60 wide: k from 0 to 41 gives 0, k from 42 to 59 gives -0.1.
    offset = k < (7 * w) / 10 ? 0.0 : -0.1;
}
