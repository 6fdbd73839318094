// Closed meshes in parallel views: leaving out their turned-away cells changes no pixel of the
// quick, fine or hidden-surface picture; open meshes keep every cell.
#include "ShadeFixture.h"

#include <functional>
#include <string>

namespace {

// Renders a scene of Chrome meshes with and without the skipping of turned-away cells and expects
// identical pixels. The test parameter is an index into kScenes, whose entry adds its bands or
// torus to the fixture's document. Picture then renders that same document for each command and
// setting, so the scene is added once and the pictures differ only in the skip flag. The closed
// scenes have cells to leave out; the open ones show their inside through the opening.
class ShadeTurnedAwayTest : public ShadeFixture, public ::testing::WithParamInterface<int> {
public:
    void SetUp() override
    {
        ShadeFixture::SetUp();
        width = 120;
        height = 90;
        view.OnSize(width, height);
        view.windowCenterX = width / 2.0;
        view.windowCenterY = height / 2.0;
        view.elevation = 0.35;
        view.azimuth = 0.25;
        view.BuildViewMatrix();
    }
    std::vector<std::uint32_t> Picture(std::uint16_t command, bool skip)
    {
        // A new shade for each picture keeps state of one run out of the next. The pixels are
        // returned by value, so the second picture cannot overwrite the first before they are
        // compared.
        doc.SetRunningCommand(command);
        doc.shadingQuality = command == 10013 ? 1 : 0;
        CTarvShade shade(&doc);
        shade.SetSkipTurnedAway(skip);
        EXPECT_EQ(shade.Render(nullptr, &view, nullptr), 1);
        return Screen().pixels;
    }
    // rows of latitude from lat0 to lat1, columns of longitude once around (turn -1 the
    // other way round), centre (cx, cy).
    void AddBand(double cx, double cy, double r, double lat0, double lat1, int rows, int columns,
                 double turn, ColorRef color)
    {
        // Dividing by rows - 1 and columns - 1 makes the last row reach lat1 and the last column
        // return to the first; with 25 columns the step is 15 degrees and column 24 closes the
        // circle. Both counts must be at least 2. A turn of -1 reverses the order of the columns
        // and with it the side the cells face.
        std::vector<std::vector<PointRecord>> grid;
        for (int i = 0; i < rows; ++i) {
            const double lat = lat0 + (lat1 - lat0) * i / (rows - 1);
            std::vector<PointRecord> row;
            for (int j = 0; j < columns; ++j) {
                const double lon = turn * 6.2831853071796 * j / (columns - 1);
                row.push_back(SP(cx + r * std::cos(lat) * std::cos(lon),
                                 cy + r * std::cos(lat) * std::sin(lon), r * std::sin(lat)));
            }
            grid.push_back(row);
        }
        AddMesh(grid, color, "Chrome", 1);
    }
    void AddTorus(double R, double r, int rows, int columns, ColorRef color)
    {
        // Both u and v run a full circle, so the last row and column repeat the first and the
        // surface has no opening. With R = 24 and r = 9 it reaches from 15 to 33 around the axis.
        std::vector<std::vector<PointRecord>> grid;
        for (int i = 0; i < rows; ++i) {
            const double u = 6.2831853071796 * i / (rows - 1);
            std::vector<PointRecord> row;
            for (int j = 0; j < columns; ++j) {
                const double v = 6.2831853071796 * j / (columns - 1);
                row.push_back(SP((R + r * std::cos(v)) * std::cos(u),
                                 (R + r * std::cos(v)) * std::sin(u), r * std::sin(v)));
            }
            grid.push_back(row);
        }
        AddMesh(grid, color, "Chrome", 1);
    }
};

// A quarter turn, the latitude of a pole: a band from -kQuarter to kQuarter shrinks to a point at
// both ends and is closed.
const double kQuarter = 1.5707963267949;

const struct Scene {
    const char* name;
    std::function<void(ShadeTurnedAwayTest&)> add;
} kScenes[] = {
    {"TwoSpheresOverlapping",
     [](ShadeTurnedAwayTest& t) {
         t.AddBand(-8, 0, 25, -kQuarter, kQuarter, 24, 25, 1, 0x02C08040);
         t.AddBand(14, 6, 18, -kQuarter, kQuarter, 18, 19, 1, 0x024080C0);
     }},
    {"SphereInsideOut",
     [](ShadeTurnedAwayTest& t) {
         t.AddBand(0, 0, 30, -kQuarter, kQuarter, 20, 21, -1, 0x0280C040);
     }},
    // Open: one or the other is seen from inside, through its opening.
    {"OpenBowl",
     [](ShadeTurnedAwayTest& t) { t.AddBand(0, 0, 30, -kQuarter, 0.2, 14, 25, 1, 0x02C04080); }},
    {"OpenCap",
     [](ShadeTurnedAwayTest& t) { t.AddBand(0, 0, 30, -0.2, kQuarter, 14, 25, 1, 0x02C04080); }},
    {"Torus", [](ShadeTurnedAwayTest& t) { t.AddTorus(24, 9, 30, 17, 0x0240C0C0); }},
};

TEST_P(ShadeTurnedAwayTest, PicturesAreTheSameWithAndWithoutTheTurnedAwayCells)
{
    kScenes[GetParam()].add(*this);
    for (std::uint16_t command : {10014, 10013, 10020}) {
        SCOPED_TRACE("command " + std::to_string(command));
        const std::vector<std::uint32_t> all = Picture(command, false);
        EXPECT_EQ(Picture(command, true), all);
        // Two blank pictures would match as well, so pixels that are not white are counted in the
        // reference picture.
        int drawn = 0;
        for (std::uint32_t p : all)
            drawn += p != 0xFFFFFF;
        EXPECT_GT(drawn, 500); // the scene is in the picture
    }
}

// The end of the range is excluded: 0 to 4 are the five entries of kScenes, and a sixth scene
// needs Range(0, 6).
INSTANTIATE_TEST_SUITE_P(Scenes, ShadeTurnedAwayTest, ::testing::Range(0, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // The name becomes part of the test's name, so it has to be unique
                             // and made of letters, digits or underscores.
                             return std::string(kScenes[info.param].name);
                         });

} // namespace
