// The shading's integer and fixed arithmetic: lights, face colours, shadow, lattice noise, rings.
#include "ShadeFixture.h"

#include <cstring>

#include "geometry/Kernel.h"
#include "geometry/PlaneRotation.h"

namespace {

// Adds a material whose bytes are the same in every test except for the last two, so a difference
// between two results comes from those. The index is looked up by name once the record has been
// added.
std::uint16_t AddMaterialBytes(CTarvDoc& doc, const char* name, std::uint8_t byte9,
                               std::uint8_t byte10 = 30)
{
    MaterialRecord m;
    const std::uint8_t bytes[11] = {2, 100, 13, 75, 20, 0, 0, 0, 0, byte9, byte10};
    std::memcpy(m.bytes, bytes, sizeof bytes);
    // strncpy fills up to 16 bytes with zeros after a shorter name; a name of 16 characters or
    // more is cut and gets no terminator.
    std::strncpy(reinterpret_cast<char*>(m.bytes + MaterialRecord::kNameOffset), name, 16);
    doc.AddMaterial(m);
    return std::uint16_t(doc.FindMaterial(name));
}

// For the tests that need a document with lights, materials or faces. The pure arithmetic further
// down uses plain tests without a view.
class ShadeLightsTest : public ShadeFixture {};

// Light 0 starts off and dark, light 1 is turned by half a circle to shine from behind, and light
// 2 is an ordinary one that has to survive.
TEST_F(ShadeLightsTest, PrepareLightsForcesLightZeroAndDropsLightsFromBehind)
{
    doc.lights[0].on = 0;
    doc.lights[0].intensity = 0.0f;
    doc.lights[1] = DocumentLight{1, 3.14159265f, 0.0f, 0.5f};
    doc.lights[2] = DocumentLight{1, 0.5f, 0.25f, 0.5f};
    CTarvShade shade(&doc);
    EXPECT_EQ(shade.PrepareLights(), 1);
    // The changes are written to the document itself and not only to the renderer's copy: light 0
    // is switched on at full intensity and light 1 is switched off.
    EXPECT_EQ(doc.lights[0].on, 1);
    EXPECT_EQ(doc.lights[0].intensity, 1.0f);
    EXPECT_EQ(doc.lights[1].on, 0);
    EXPECT_EQ(shade.GetLight(1).on, 0);
    EXPECT_EQ(shade.GetLight(2).on, 1);
    const ShadeLight& l = shade.GetLight(2);
    // The first angle turns the light sideways and the second up or down, with the sign of y
    // reversed. For 0.5 and 0.25 that makes x about 0.4645 and y about -0.2474.
    EXPECT_NEAR(l.direction[0], std::sin(0.5) * std::cos(0.25), 1e-7);
    EXPECT_NEAR(l.direction[1], -std::sin(0.25), 1e-7);
    // A highlight vector of length 1 makes its dot product with a unit normal the cosine itself.
    const double len = std::sqrt(l.highlight[0] * l.highlight[0] + l.highlight[1] * l.highlight[1] +
                                 l.highlight[2] * l.highlight[2]);
    EXPECT_NEAR(len, 1.0, 1e-12);
}

TEST_F(ShadeLightsTest, LightTermsAndHighlights)
{
    CTarvShade shade(&doc);
    ASSERT_EQ(shade.PrepareLights(), 1);                      // light 0 straight from the eye
    EXPECT_DOUBLE_EQ(shade.LightTerm(0, 1.0, 0.0, 0.0), 0.0); // perpendicular to the eye
    EXPECT_DOUBLE_EQ(shade.LightTerm(0, 0.0, 0.0, -1.0), 1.0);
    EXPECT_DOUBLE_EQ(shade.LightTerm(0, 0.0, 0.0, 1.0), 1.0); // lit from both sides
    // The normal (0, 0.6, -0.8) has length 1, so its cosine with the eye direction is 0.8.
    EXPECT_NEAR(shade.AverageLightTerm(0.0, 0.6, -0.8), 0.8, 1e-12);

    // n above 100: a cosine above 0.99955 is pure white; below it a highlight is added.
    double m = 0.3;
    // The normal (0, 0.02, -1) has a cosine of about 0.99980 and passes the limit, so the call
    // returns 1 and leaves m alone. The third argument, about 0.955, is the cosine whose 150th
    // power is 0.001.
    EXPECT_EQ(shade.AddHighlight(150.0, 0.6, std::pow(0.001, 1.0 / 150), 0.0, 0.02, -1.0, m), 1);
    EXPECT_DOUBLE_EQ(m, 0.3);
    const double c = 1.0 / std::sqrt(1.0 + 0.04 * 0.04);
    // With 0.04 the cosine is about 0.99920, just below the limit. Its 150th power is about 0.887,
    // so 0.532 is added and m becomes about 0.832.
    EXPECT_EQ(shade.AddHighlight(150.0, 0.6, 0.0, 0.0, 0.04, -1.0, m), 0);
    EXPECT_NEAR(m, 0.3 + std::pow(c, 150) * 0.6, 1e-12);
    m = 0.3;
    // Even a cosine of exactly 1 adds only the strength here: 0.3 + 0.6 = 0.9.
    EXPECT_EQ(shade.AddHighlight(50.0, 0.6, 0.0, 0.0, 0.0, -1.0, m), 0); // n <= 100: no white
    EXPECT_NEAR(m, 0.9, 1e-12);
}

// The light term as its angles define it, the way the renderer took it before it decided by
// cosines.
double LightTermByAngles(const ShadeLight& light, double nx, double ny, double nz)
{
    KnowHalfAngle(light);
    PointRecord n{nx, ny, nz, 1.0};
    // The normal is turned into the light's plane first, so that its direction there can be taken
    // as a plain angle from x and y.
    RotateToPlane(n, light.rotation);
    double a1, d;
    AngleOfVector2D(n.x - light.origin[0], n.y - light.origin[1], &a1);
    AngleDifference(a1, light.halfAngle, &d);
    // The two folds bring the difference down to a quarter turn, since a normal and its opposite
    // count alike: 200 degrees becomes 160 and then 20.
    if (d > kPi)
        d = 2 * kPi - d;
    if (d > kPi / 2)
        d = kPi - d;
    // A normal too near the perpendicular of the half direction gets no light. With a half eye
    // angle of 15 degrees, d = 80 is 10 away from 90 and gives 0, while d = 20 is 70 away and is
    // lit.
    if (light.halfEyeAngle >= std::fabs(kPi / 2 - d))
        return 0.0;
    const double v[3] = {nx, ny, nz};
    return std::fabs(CosineBetween(v, light.direction));
}

TEST_F(ShadeLightsTest, LightTermsAreThoseOfTheAnglesToTheBit)
{
    // Light 0 from the eye, and lights at angles that give the light plane a half eye angle.
    doc.lights[1] = DocumentLight{1, 0.5f, 0.25f, 1.0f};
    doc.lights[2] = DocumentLight{1, -1.2f, 0.7f, 0.5f};
    doc.lights[3] = DocumentLight{1, 2.5f, -0.4f, 0.5f};
    CTarvShade shade(&doc);
    ASSERT_EQ(shade.PrepareLights(), 1);
    int unlit = 0, lit = 0;
    for (int k = 0; k < 4; ++k) {
        const ShadeLight& light = shade.GetLight(k);
        ASSERT_EQ(light.on, 1);
        // Steps of 3 degrees both ways give 61 * 120 = 7320 normals per light and 29280 for the
        // four.
        for (int i = 0; i <= 60; ++i)
            for (int j = 0; j < 120; ++j) {
                const double lat = -kPi / 2 + kPi * i / 60, lon = 2 * kPi * j / 120;
                const double n[3] = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon),
                                     std::sin(lat)};
                const double term = shade.LightTerm(k, n[0], n[1], n[2]);
                // Compared exactly and not with a tolerance: near the border between lit and
                // unlit, a difference in the last bit could turn a term into 0.
                EXPECT_EQ(term, LightTermByAngles(light, n[0], n[1], n[2]))
                    << k << " " << n[0] << " " << n[1] << " " << n[2];
                (term == 0.0 ? unlit : lit) += 1;
            }
        // A zero normal and the normal along the light's plane axis.
        EXPECT_EQ(shade.LightTerm(k, 0, 0, 0), LightTermByAngles(light, 0, 0, 0));
    }
    // These counts keep the comparison from passing on one kind of answer alone.
    EXPECT_GT(unlit, 100); // both answers were met
    EXPECT_GT(lit, 10000);
}

TEST(ShadeShadowTest, ShadowLevelNearIsShadowLevelToTheBit)
{
    // Finely through every level, with the last level as the row loop passes it, with every
    // other hint, and just either side of each level's edge.
    int last = -1;
    // m runs from -0.01 to 2.5, which goes past both ends of the scale: 255 at 0 and below, 0 from
    // about 1.4974 upwards.
    for (int i = -100; i <= 25000; ++i) {
        const double m = i * 1e-4;
        ASSERT_EQ(ShadowLevelNear(m, last), ShadowLevel(m)) << m;
        // 37 and 257 have no common factor, so from i = 0 on the hints go through all values from
        // -1 to 255 in a scattered order. For negative i the remainder is negative too, and i =
        // -100 gives the hint -103.
        int hint = (i * 37) % 257 - 1;
        ASSERT_EQ(ShadowLevelNear(m, hint), ShadowLevel(m)) << m;
    }
    for (int level = 0; level <= 256; ++level) {
        // This solves (1.385 - ln(1 + 2m)) * 184.1155 = level for m. Level 193 gives about 0.2002
        // and level 194 about 0.1964, so the m values between those two have level 193.
        const double x = std::exp(1.385 - level / 184.11552346570397);
        const double edge = (x - 1.0) / 2.0;
        for (double m : {edge, std::nextafter(edge, 0.0), std::nextafter(edge, 10.0),
                         edge * (1 - 1e-9), edge * (1 + 1e-9), edge * (1 - 1e-12)})
            for (int hint : {level - 1, level, level + 1}) {
                // The hint is copied because the call may change it, and the loop variable has to
                // stay as it is.
                int h = hint;
                ASSERT_EQ(ShadowLevelNear(m, h), ShadowLevel(m)) << m;
            }
    }
    int h = 3;
    EXPECT_EQ(ShadowLevelNear(std::nan(""), h), 255);
    EXPECT_EQ(ShadowLevelNear(1e300, h), 0);
}

TEST(ShadeVectorTest, CosineAndAngle)
{
    // The vectors are not of length 1 on purpose: the functions have to divide by the lengths
    // themselves. With a zero vector that division is impossible, and the answer is 0 for both the
    // cosine and the angle.
    const double x[3] = {2, 0, 0}, y[3] = {0, 3, 0}, zero[3] = {0, 0, 0}, d[3] = {1, 1, 0};
    EXPECT_DOUBLE_EQ(CosineBetween(x, y), 0.0);
    EXPECT_DOUBLE_EQ(CosineBetween(x, zero), 0.0);
    EXPECT_DOUBLE_EQ(AngleBetween(zero, y), 0.0);
    EXPECT_NEAR(AngleBetween(x, d), 0.7853981633974483, 1e-12);
    EXPECT_DOUBLE_EQ(CosineBetween(x, x), 1.0);
}

TEST(ShadeShadowTest, ShadowLevelPins)
{
    // For m = 0.2, ln(1.4) is about 0.3365, and (1.385 - 0.3365) * 184.1155 is about 193.05, cut
    // to 193. Negative values and NaN are held at 255, large values at 0.
    struct Row {
        double m;
        int level;
    } rows[] = {{0.0, 255},  {-1.0, 255}, {0.2, 193},         {0.5, 127},
                {1.4974, 0}, {3.0, 0},    {std::nan(""), 255}};
    for (const Row& r : rows)
        EXPECT_EQ(ShadowLevel(r.m), r.level) << r.m;
}

TEST_F(ShadeLightsTest, ShadowTableAndDarkening)
{
    CTarvShade shade(&doc);
    // The divisor has to be set before the table is built, since the entries depend on it. The
    // values below fit ln(1 + depth / divisor) * 0.64 / 255: for depth 30 and divisor 12 that is
    // ln(3.5) * 0.64 / 255, about 0.0031442.
    shade.SetShadowDivisor(12);
    shade.BuildShadowTable();
    EXPECT_EQ(shade.GetShadowEntry(0), 0.0f);
    EXPECT_FLOAT_EQ(shade.GetShadowEntry(30), 0.0031441892f);
    EXPECT_FLOAT_EQ(shade.GetShadowEntry(255), 0.0077862698f);
    struct Row {
        ColorRef color;
        int depth, level;
        int r, g, b;
    } rows[] = {
        {MakeRgb(200, 100, 50), 30, 255, 39, 0, 0},
        {MakeRgb(200, 100, 50), 30, 128, 119, 19, 0},
        {MakeRgb(200, 100, 50), 0, 255, 200, 100, 50}, // no shadow depth: nothing darkens
        {MakeRgb(200, 100, 50), 30, 0, 200, 100, 50},
    };
    for (const Row& r : rows) {
        const ShadeChannels c = shade.DarkenColor(r.color, r.depth, r.level);
        EXPECT_EQ(c.r, r.r);
        EXPECT_EQ(c.g, r.g);
        EXPECT_EQ(c.b, r.b);
    }
    // This repeats the first row just before the table changes, so a remembered answer would
    // belong to exactly the input that is asked for again below. There the loss is 0.0034793271 *
    // 255 * 200, about 177.4, which leaves 22.
    EXPECT_EQ(shade.DarkenColor(MakeRgb(200, 100, 50), 30, 255).r, 39);
    shade.SetShadowDivisor(10);
    shade.BuildShadowTable();
    EXPECT_FLOAT_EQ(shade.GetShadowEntry(30), 0.0034793271f);
    // The same colour, depth and level again darken by the new table.
    EXPECT_EQ(shade.DarkenColor(MakeRgb(200, 100, 50), 30, 255).r, 22);
}

TEST_F(ShadeLightsTest, FaceColorsOfBlackFacesAndBrightMaterials)
{
    const std::uint16_t dim = AddMaterialBytes(doc, "Dim", 12);
    const std::uint16_t black = std::uint16_t(doc.FindMaterial("Black")); // byte 9 = 27
    const std::uint16_t glare = AddMaterialBytes(doc, "Glare", 250);
    // A black face has no channel that could be scaled up, so it gets a grey that depends on byte
    // 9: 31 per channel for 12 and 68 for 27. The expected colours hold red in the lowest byte, so
    // 0x003E7D is red 125, green 62 and blue 0.
    struct Row {
        ColorRef color;
        std::uint16_t material;
        ColorRef shade;
    } rows[] = {
        {0x02000000, dim, 0x021F1F1F},
        {0x02000000, black, 0x02444444},
        // Byte 9 above 100 from a file: each channel is held at 255, none carries over.
        {MakeRgb(255, 128, 0), glare, 0x0200FFFF},
        {MakeRgb(100, 50, 0), dim, 0x02003E7D}, // brightened by a quarter
    };
    std::vector<std::int32_t> faces;
    for (const Row& r : rows) {
        faces.push_back(AddPlane({SP(0, 0), SP(10, 0), SP(10, 10)}, r.color));
        // AddPlane has already given the face its default material; this replaces it with the one
        // from the row.
        doc.SetEntityMaterial(faces.back(), r.material);
    }
    CTarvShade shade(&doc);
    double top, bottom;
    shade.ProjectFacesToView(view, top, bottom, nullptr, nullptr);
    ASSERT_EQ(shade.PrepareFaceColors(), 1);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        EXPECT_EQ(shade.GetFaceColor(faces[i]), rows[i].shade) << i;
        EXPECT_EQ(shade.GetFacePaletteColor(faces[i]), rows[i].shade) << i;
    }
}

TEST(ShadeNoiseTest, LatticeNoiseCornersAndContinuity)
{
    struct Row {
        std::int32_t x, y, z;
        double v[4];
    } rows[] = {
        {0,
         0,
         0,
         {-0.2817909838631749, -0.2817909838631749, -0.2817909838631749, -0.2817909838631749}},
        {1,
         2,
         3,
         {-0.7440137220546603, -0.8412958206608891, 0.34466946963220835, -0.8992333123460412}},
        // Large lattice sums wrap in 32 bits instead of overflowing.
        {-5,
         7,
         100000,
         {-0.8430790556594729, 0.6244860058650374, -0.8349841153249145, 0.6739582503214478}},
    };
    for (const Row& r : rows) {
        LatticeCell cell;
        // The even entries of a cell hold its lower corner and the odd ones its upper corner.
        // Corner 0 needs only the lower one, so the others are not set here.
        cell.cell[0] = r.x;
        cell.cell[2] = r.y;
        cell.cell[4] = r.z;
        double out[4];
        LatticeNoise(cell, 0, 0, out);
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(out[i], r.v[i]) << r.x << " " << i;
    }
    // At fraction 0 a blended cell is its first corner, at fraction 1 its far corner.
    LatticeCell cell;
    const std::int32_t base[3] = {4, -2, 9};
    for (int i = 0; i < 3; ++i) {
        cell.cell[2 * i] = base[i];
        cell.cell[2 * i + 1] = base[i] + 1;
    }
    double corner0[4], corner7[4], blended[4];
    LatticeNoise(cell, 0, 0, corner0);
    LatticeNoise(cell, 0, 7, corner7);
    // The second argument is the number of axes to blend over, while 0 reads the single corner
    // named by the third. No fraction has been set yet, so this also relies on a new cell starting
    // at fraction 0.
    LatticeNoise(cell, 3, 0, blended);
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(blended[i], corner0[i]);
    cell.fraction[0] = cell.fraction[1] = cell.fraction[2] = 1.0;
    LatticeNoise(cell, 3, 0, blended);
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(blended[i], corner7[i]);
    // The next cell starts where this one ends.
    LatticeCell next = cell;
    // The next cell is one step on along all three axes, so its first corner (5, -1, 10) is the
    // far corner of the cell based at (4, -2, 9). Equal values there mean that the noise has no
    // jump between the cells.
    for (int i = 0; i < 3; ++i) {
        next.cell[2 * i] = base[i] + 1;
        next.cell[2 * i + 1] = base[i] + 2;
        next.fraction[i] = 0.0;
    }
    double start[4];
    LatticeNoise(next, 3, 0, start);
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(start[i], corner7[i]);
}

TEST(ShadeTextureTest, WoodRingsAndTheirWidth)
{
    // The width is 60 times the scale but at least 5: a scale of 0.09 gives 5.4 and is cut to 5,
    // and a scale of 0 still gives 5, so a ring never has zero width.
    struct Row {
        double scale;
        int width;
    } rows[] = {{0.5, 30}, {0.08, 5}, {0.09, 5}, {0.1, 6}, {1.0, 60}, {0.0, 5}};
    for (const Row& r : rows)
        EXPECT_EQ(WoodRingWidth(r.scale), r.width) << r.scale;
    CTarvShade shade;
    // Starts at a value the call never gives, which shows that the offset is written even where
    // nothing is darkened.
    double offset = 1.0;
    const double origin[3] = {0.0, 0.0, 0.0};
    shade.WoodRingOffset(origin, 0.5, offset);
    EXPECT_EQ(offset, 0.0);
    // Along a ring's radius the darker outer 30 percent repeats every 30 units.
    int dark = 0;
    // 300 steps cross ten rings of width 30. The exact comparison works because the offset takes
    // only two fixed values and is not computed from the distance.
    for (int i = 0; i < 300; ++i) {
        double o = 0.0;
        const double point[3] = {0.0, double(i), 0.0};
        shade.WoodRingOffset(point, 0.5, o);
        EXPECT_TRUE(o == 0.0 || o == -0.1);
        dark += o != 0.0;
    }
    EXPECT_GT(dark, 0);
    EXPECT_LT(dark, 300);
}

TEST(ShadeTextureTest, PatternsBendOrKeepTheVector)
{
    CTarvShade shade;
    double q[3] = {0.3, 0.4, 0.5};
    EXPECT_EQ(shade.ApplyTexture(q, 0.0, 0), 0);
    EXPECT_EQ(shade.ApplyTexture(q, 100.0, 6), 0);
    // A bent normal has to come back with length 1, because the light terms are cosines taken from
    // it.
    double bump[3] = {0.0, 0.0, -1.0};
    EXPECT_EQ(shade.ApplyTexture(bump, 100.0, 4), 1);
    EXPECT_NEAR(bump[0] * bump[0] + bump[1] * bump[1] + bump[2] * bump[2], 1.0, 1e-12);
    // A huge or infinite point stays in a valid lattice cell.
    double far[3] = {1e300, -1e300, std::numeric_limits<double>::infinity()};
    shade.ApplyTexture(far, 100.0, 5);
    double n[3] = {0.0, 0.0, -1.0};
    // The fixed seed makes the roughening the same in each run. The normal starts with x and y at
    // exactly 0, so anything else in them comes from the call.
    shade.Random().Seed(7);
    shade.RoughenNormal(n, 2.5);
    EXPECT_TRUE(n[0] != 0.0 || n[1] != 0.0);
}

} // namespace
