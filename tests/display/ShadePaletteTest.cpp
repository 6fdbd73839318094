// Colour depth: the colour modes by device, the ramp palette, weights, error diffusion and
// noise dithering on small tables.
#include "ShadeFixture.h"

#include <set>
#include <string>

namespace {

// Checks how shading reduces colours for devices of limited depth, from the choice of mode down to
// single pixels. Mode() runs the preparing steps of a pass against a chosen device and returns the
// mode: a negative one spreads the error to device colours, a positive one is the step to which
// noise dithering cuts each channel, and 0 is plain colour. The tests then read the state this
// leaves in the fixture's document and worker, namely palette, weight tables and error rows, or
// shade pixels one by one. The end-to-end test renders whole views instead and inspects the fills
// the device received.
class ShadePaletteTest : public ShadeFixture {
protected:
    // n faces of distinct colours, the worker prepared as a pass does up to the rows.
    void AddFaces(int n)
    {
        // Red rises and green falls by 10 a face, so the colours stay distinct and within a byte
        // up to i = 25, where they are 255 and 5.
        for (int i = 0; i < n; ++i)
            AddPlane({SP(-40 + i, -30), SP(-38 + i, -30), SP(-38 + i, -20)},
                     MakeRgb(10 * i + 5, 255 - 10 * i, 40));
    }
    int Mode(DeviceContext& dc, int right)
    {
        // The order matters: the bounds have to be set before FinishColorMode, because the final
        // mode also depends on the width. The same 17 colours give -2 at right = 1999 and 16 at
        // right = 2000.
        double top, bottom;
        shade.ProjectFacesToView(view, top, bottom, nullptr, nullptr);
        shade.PrepareFaceColors();
        shade.ChooseColorMode(dc);
        shade.SetBounds(0, right, 0, 10);
        shade.FinishColorMode(dc);
        return shade.GetColorMode();
    }
    CTarvShade shade{&doc};
};

TEST_F(ShadePaletteTest, ColourModesByDevice)
{
    // right is inclusive, so 1999 means 2000 pixels, the widest case here that still diffuses
    // errors. With the uniform palette off, more face colours mean a coarser step: 3 give 2, 5
    // give 4, 16 give 8, and 17 go over to diffusion.
    struct Row {
        const char* name;
        int kind; // 0 true colour, 1 256-colour palette, 2 16 colours, 3 16-colour printer
        int uniform, faces, right, mode;
    } rows[] = {
        {"true colour", 0, 1, 1, 95, 0},
        {"palette, uniform on", 1, 1, 1, 95, -2},
        {"palette, uniform on, 2001 wide", 1, 1, 1, 2000, 16},
        {"palette, 17 colours", 1, 0, 17, 1999, -2},
        {"palette, 17 colours, 2001 wide", 1, 0, 17, 2000, 16},
        {"palette, 3 colours", 1, 0, 3, 95, 2},
        {"palette, 5 colours", 1, 0, 5, 95, 4},
        {"palette, 16 colours", 1, 0, 16, 95, 8},
        {"16 colours, uniform on", 2, 1, 1, 95, -3},
        {"16 colours, uniform on, 2001 wide", 2, 1, 1, 2000, 0},
        {"16 colours, uniform off", 2, 0, 1, 95, 0},
        {"16-colour printer, uniform on", 3, 1, 1, 95, -4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // All rows share one document, so faces left from the row before would add to the count of
        // colours.
        doc.SetEntityCount(0);
        doc.SetPointCount(0);
        doc.uniformPalette = std::int16_t(r.uniform);
        AddFaces(r.faces);
        RasterDC plain(8, 8);
        LimitedColorDC palette(8, 8, std::vector<ColorRef>(256, 0), true);
        LimitedColorDC sixteen(8, 8, SixteenColors(), false);
        LimitedColorDC printer(8, 8, SixteenColors(), false);
        // The printer has the same sixteen colours as the device before it; this flag alone turns
        // -3 into -4.
        printer.printer = true;
        DeviceContext* dcs[] = {&plain, &palette, &sixteen, &printer};
        EXPECT_EQ(Mode(*dcs[r.kind], r.right), r.mode);
    }
}

TEST_F(ShadePaletteTest, ThreeFaceColoursGetRampsOf77)
{
    doc.uniformPalette = 0;
    AddPlane({SP(0, 0), SP(5, 0), SP(5, 5)}, MakeRgb(255, 0, 0));
    AddPlane({SP(10, 0), SP(15, 0), SP(15, 5)}, MakeRgb(0, 255, 0));
    AddPlane({SP(20, 0), SP(25, 0), SP(25, 5)}, MakeRgb(0, 0, 255));
    AddPlane({SP(30, 0), SP(35, 0), SP(35, 5)}, MakeRgb(255, 0, 0)); // no fourth colour
    LimitedColorDC palette(8, 8, std::vector<ColorRef>(256, 0), true);
    // This call also writes the ramps into the document's palette, so it has to come before the
    // palette is read.
    EXPECT_EQ(Mode(palette, 95), 2);
    const std::vector<ColorRef>& p = doc.GetPalette();
    ASSERT_EQ(p.size(), 256u);
    // Each ramp falls from full colour to 56 in 77 entries, that is 76 steps of 199 / 76, about
    // 2.62; the second red is therefore 252. Three ramps fill 4 to 234, and the repeated red takes
    // none of its own.
    struct Entry {
        int index;
        ColorRef color;
    } entries[] = {{0, 0},
                   {1, MakeRgb(255, 0, 0)},
                   {2, MakeRgb(0, 255, 0)},
                   {3, MakeRgb(255, 255, 255)},
                   {4, MakeRgb(255, 0, 0)},
                   {5, MakeRgb(252, 0, 0)},
                   {80, MakeRgb(56, 0, 0)},
                   {81, MakeRgb(0, 255, 0)},
                   {157, MakeRgb(0, 56, 0)},
                   {158, MakeRgb(0, 0, 255)},
                   {234, MakeRgb(0, 0, 56)},
                   {235, 0}};
    for (const Entry& e : entries)
        EXPECT_EQ(p[std::size_t(e.index)], e.color) << e.index;
}

TEST_F(ShadePaletteTest, WeightTables)
{
    doc.uniformPalette = 1;
    AddFaces(1);
    LimitedColorDC sixteen(8, 8, SixteenColors(), false);
    ASSERT_EQ(Mode(sixteen, 3), -3);
    const auto& w = shade.GetWeightTables();
    // Each pin is a value followed by its 7/16, 3/16, 5/16 and 1/16 shares, cut to whole numbers:
    // 255 * 7 / 16 = 111.56 gives 111. The cut shares can add up to less than the value, as 15
    // gives 6 + 2 + 4 + 0 = 12.
    const int pins[][5] = {
        {255, 111, 47, 79, 15}, {16, 7, 3, 5, 1}, {15, 6, 2, 4, 0}, {0, 0, 0, 0, 0}};
    for (const auto& pin : pins)
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(w[std::size_t(t)][std::size_t(pin[0])], pin[t + 1]) << pin[0] << " " << t;
}

TEST_F(ShadePaletteTest, ErrorDiffusionToTheCornerColours)
{
    doc.uniformPalette = 1;
    AddFaces(1);
    LimitedColorDC sixteen(8, 8, SixteenColors(), false);
    // The first line traced: 100 goes to black and passes 43 on; 143 goes to white with error -112
    // and passes -49; 51 goes to black and passes 22; 122 goes to black. That is KWKK.
    struct Row {
        int values[4];
        const char* lines[3];
    } rows[] = {
        {{100, 100, 100, 100}, {"KWKK", "KWKW", "KWKK"}},
        {{60, 60, 60, 60}, {"KKKK", "KWKK", "KKWK"}},
        {{200, 50, 128, 127}, {"WKWK", "WKKW", "WKWK"}},
    };
    for (const Row& r : rows) {
        ASSERT_EQ(Mode(sixteen, 3), -3);
        shade.SetBounds(0, 3, 0, 2);
        for (int y = 0; y < 3; ++y) {
            // Called before the pixels of each row, top to bottom, because a row also takes up
            // error from the one above. That is why equal grey values give different lines.
            shade.StartErrorRow(y);
            std::string line;
            // Left to right, since each pixel takes 7/16 of its left neighbour's error.
            for (int x = 0; x < 4; ++x) {
                const int v = r.values[x];
                const ColorRef c =
                    shade.ShadePixelColor(sixteen, MakeRgb(v, v, v), 0, 0, 1, -3, x, y);
                // A high byte of 2 is the Windows mark for a palette-relative RGB value.
                EXPECT_EQ(c >> 24, 0x02u);
                line += (c & 0xFFFFFF) == 0xFFFFFF ? 'W' : ((c & 0xFFFFFF) == 0 ? 'K' : '?');
            }
            EXPECT_EQ(line, r.lines[y]) << r.values[0] << " row " << y;
        }
    }
}

TEST_F(ShadePaletteTest, NoiseDitheringSteps)
{
    RasterDC dc(8, 8);
    // With step s, q is the value modulo s and t is a * s; the value is cut to a multiple of s and
    // goes up one step if t is not above q. Equality counts, as the last row shows: t = q = 0
    // lifts 0 to 2. Jitter then reads b, where 0.5 changes nothing.
    struct Row {
        float a, b;
        int mode, jitter, value, result;
    } rows[] = {
        {0.5f, 0.5f, 4, 1, 101, 100},  // t = 2 above q = 1: stays, then cut
        {0.5f, 0.5f, 4, 1, 103, 104},  // t = 2 within q = 3: one step up
        {0.5f, 0.9f, 4, 1, 101, 104},  // jitter adds a step
        {0.5f, 0.0f, 4, 1, 101, 96},   // jitter takes one
        {0.0f, 0.9f, 4, 0, 101, 104},  // quick: no jitter; t = 0 steps up
        {0.5f, 0.9f, 4, 1, 254, 252},  // at 256 - s and above: only cut
        {0.5f, 0.9f, 16, 1, 250, 240}, // likewise for step 16
        {0.0f, 0.5f, 2, 1, 0, 2},
    };
    for (const Row& r : rows) {
        CTarvShade s;
        // Constant tables make the result independent of the pixel's place.
        s.NoiseTables().a.fill(r.a);
        s.NoiseTables().b.fill(r.b);
        s.NoiseTables().index.fill(0);
        // Column 1500 lies beyond the 1024 table entries, so the lookup must bring it back into
        // range.
        const ColorRef c = s.ShadePixelColor(dc, MakeRgb(r.value, r.value, r.value), 0, 0, r.jitter,
                                             r.mode, 1500, 7);
        EXPECT_EQ(c, 0x02000000u | MakeRgb(r.result, r.result, r.result))
            << r.mode << " " << r.value << " " << r.a << " " << r.b;
    }
}

TEST_F(ShadePaletteTest, EveryModeEndToEndOnTestSurfaces)
{
    struct Row {
        const char* name;
        bool palette;
        int uniform, faces, viewWidth, step; // step 0: error diffusion to the device's colours
    } rows[] = {
        {"256 colours, uniform palette: -2", true, 1, 1, 96, 0},
        {"16 colours, uniform palette: -3", false, 1, 1, 96, 255},
        {"256 colours, 3 face colours: 2", true, 0, 3, 96, 2},
        {"256 colours, 6 face colours: 4", true, 0, 6, 96, 4},
        {"256 colours, 9 face colours: 8", true, 0, 9, 96, 8},
        {"256 colours, uniform, 2001 wide: 16", true, 1, 1, 2001, 16},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        doc.SetEntityCount(0);
        doc.SetPointCount(0);
        doc.uniformPalette = std::int16_t(r.uniform);
        // Rebuilt for each row, before the device below is given the palette, so that ramps from
        // an earlier row do not carry over.
        doc.BuildPalette(nullptr, 0);
        view.OnSize(r.viewWidth, 24);
        view.windowCenterX = 20;
        view.windowCenterY = 12;
        view.BuildViewMatrix();
        // Faces are 3 units wide at a spacing of 4, so they never overlap and each colour keeps
        // its own area.
        for (int i = 0; i < r.faces; ++i)
            AddPlane({SP(-20 + 4 * i, -10), SP(-17 + 4 * i, -10), SP(-17 + 4 * i, 10),
                      SP(-20 + 4 * i, 10)},
                     MakeRgb(40 + 20 * i, 200 - 15 * i, 90));
        LimitedColorDC dc(r.viewWidth, 24, r.palette ? doc.GetPalette() : SixteenColors(),
                          r.palette);
        ASSERT_EQ(Render(10013, &dc), 1);
        ASSERT_GT(dc.written.size(), 2u);
        const std::vector<ColorRef> shown = dc.written;
        std::set<ColorRef> distinct;
        for (std::size_t i = 1; i < shown.size(); ++i) { // fill 0 is the background
            const ColorRef c = shown[i];
            EXPECT_EQ(c >> 24, 0x02u) << std::hex << c;
            distinct.insert(c);
            for (int v : {GetRValue(c), GetGValue(c), GetBValue(c)}) {
                if (r.step == 255) {
                    EXPECT_TRUE(v == 0 || v == 255) << v;
                } else if (r.step > 0) {
                    EXPECT_EQ(v % r.step, 0) << v;
                }
            }
            // A diffused colour must be its own nearest colour, which holds only if the device
            // really has it; the mask drops the 0x02 mark before comparing.
            if (r.step == 0) {
                EXPECT_EQ(dc.GetNearestColor(c), c & 0xFFFFFF) << std::hex << c;
            }
        }
        // Flat faces of constant brightness still get different device colours pixel by pixel.
        EXPECT_GT(distinct.size(), 2u);
    }
}

TEST(ShadeNoiseTablesTest, RepeatFromTheSameSeed)
{
    ShadeRandom a, b;
    a.Seed(1);
    b.Seed(1);
    ShadeNoiseTables ta, tb;
    InitShadeNoiseTables(a, ta);
    InitShadeNoiseTables(b, tb);
    EXPECT_EQ(ta.a, tb.a);
    EXPECT_EQ(ta.index, tb.index);
    for (std::size_t i = 0; i < 1024; ++i) {
        // Entries of index select places in tables of 1024, so 1024 itself would already be out of
        // range.
        EXPECT_LT(ta.index[i], 1024);
        EXPECT_GE(ta.a[i], 0.0f);
        EXPECT_LT(ta.b[i], 1.0f);
    }
    // Two equal tables would tie the jitter to the rounding threshold at every entry.
    EXPECT_NE(ta.a, ta.b);
}

} // namespace
