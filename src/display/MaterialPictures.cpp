// The built-in material pictures, drawn from the built-in material table.
#include "display/MaterialPictures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/RasterDC.h"
#include "resources/Materials.h"
#include "store/MaterialTable.h"

namespace {

constexpr ColorRef kBackground = MakeRgb(192, 192, 192);

// A repeatable value in [0, 1) per integer cell: the speckles and blotches need no state.
double CellNoise(int x, int y)
{
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFF) / 65536.0;
}

// How the texture pattern (byte 5) lightens or darkens the colour at a picture pixel.
double PatternFactor(int pattern, int x, int y)
{
    switch (pattern) {
    case 1: { // marble: soft veins
        const double vein = std::sin(0.25 * (x + y) + 2.5 * std::sin(0.15 * y));
        return 0.85 + 0.15 * vein * vein;
    }
    case 2: { // brick: courses of 8 pixels, bricks of 16, every other course half offset
        const int course = y / 8;
        const int along = (x + (course % 2 ? 8 : 0)) % 16;
        return (y % 8 == 0 || along == 0) ? 1.6 : 0.95 + 0.1 * CellNoise(x / 16, course);
    }
    case 3: { // wood: rings round an axis off the picture
        const double r = std::hypot(double(x) - 80.0, double(y) * 0.35 - 10.0);
        return 0.82 + 0.18 * (0.5 + 0.5 * std::sin(r * 1.1));
    }
    case 4: // concrete: fine speckles
        return 0.85 + 0.3 * CellNoise(x, y);
    case 5: // leaves: blotches of 4 pixels
        return 0.7 + 0.5 * CellNoise(x / 4, y / 4);
    default:
        return 1.0;
    }
}

int Channel(double value)
{
    return std::clamp(int(std::lround(value)), 0, 255);
}

} // namespace

bool BuildMaterialPicture(std::string_view name, DCBitmap& picture)
{
    const std::optional<std::string_view> table = FindBuiltinMaterialTable();
    if (!table)
        return false;
    const std::string wanted(name.substr(0, MaterialRecord::kNameMax));
    const std::vector<MaterialRecord> records = ParseMaterialList(*table);
    const auto found = std::find_if(records.begin(), records.end(), [&](const MaterialRecord& r) {
        return MaterialNamesEqual(r.Name(), wanted.c_str());
    });
    if (wanted.empty() || found == records.end())
        return false;
    const std::uint8_t* b = found->bytes;
    const double ka = b[0] / 100.0, kd = b[1] / 100.0, ks = b[3] / 100.0;
    const double n = std::clamp(b[2] * 5.0, 2.5, 500.0);
    double rgb[3] = {double(b[6]), double(b[7]), double(b[8])};
    // The general material shades a face in its entity's colour: a neutral grey stands in.
    if (rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0 && MaterialNamesEqual(found->Name(), "General"))
        rgb[0] = rgb[1] = rgb[2] = 160.0;

    const int size = kMaterialPictureSize;
    DCBitmap out{size, size, std::vector<std::uint32_t>(std::size_t(size * size),
                                                        ColorRefToPixel(kBackground))};
    const double centre = (size - 1) / 2.0, radius = size / 2.0 - 4.0;
    // Light from the upper left and in front; the viewer looks along -z.
    const double light[3] = {-0.45, -0.55, 0.70};
    const double ll = std::sqrt(light[0] * light[0] + light[1] * light[1] + light[2] * light[2]);
    const double l[3] = {light[0] / ll, light[1] / ll, light[2] / ll};
    double h[3] = {l[0], l[1], l[2] + 1.0};
    const double hl = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
    for (double& c : h)
        c /= hl;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double nx = (x - centre) / radius, ny = (y - centre) / radius;
            const double rr = nx * nx + ny * ny;
            if (rr > 1.0)
                continue;
            const double nz = std::sqrt(1.0 - rr);
            const double diffuse = std::max(0.0, nx * l[0] + ny * l[1] + nz * l[2]);
            const double gloss = std::max(0.0, nx * h[0] + ny * h[1] + nz * h[2]);
            const double highlight = ks > 0.0 ? 255.0 * ks * std::pow(gloss, n) : 0.0;
            const double shade = (0.25 * ka + kd * diffuse) * PatternFactor(b[5], x, y);
            out.pixels[std::size_t(y * size + x)] = ColorRefToPixel(
                MakeRgb(Channel(rgb[0] * shade + highlight), Channel(rgb[1] * shade + highlight),
                        Channel(rgb[2] * shade + highlight)));
        }
    picture = std::move(out);
    return true;
}
