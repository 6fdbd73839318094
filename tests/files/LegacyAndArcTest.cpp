// Legacy dimension records, joined text lines and arc end placement of the drawing files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "files/LegacyDimensions.h"
#include "modelling/ArcPlacement.h"

namespace {

TEST(JoinTextLines, Cases)
{
    // Pieces are separated by zero bytes, so inputs that hold one are built with an explicit
    // length; otherwise the string would end at the first zero. The expected joins count the zeros
    // turned into \x14.
    const struct {
        const char* name;
        std::string input;
        std::string text;
        int joins;
    } cases[] = {
        {"one piece", "abc", "abc", 0},
        {"empty", "", "", 0},
        {"three pieces", std::string("a\0b\0c", 5), "a\x14" "b\x14" "c", 2},
        {"fourth piece dropped", std::string("a\0b\0c\0d", 7), "a\x14" "b\x14" "c", 2},
        {"separator already there", std::string("a\0b\x14" "c", 5), "a\x14" "b\x14" "c", 1},
        {"carriage return ends", std::string("ab\r\0cd", 6), "ab", 0},
        {"line feed at the end", "abc\n", "abc", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string buffer = c.input;
        // The terminator lies outside the length passed on the next line. The result is then read
        // as a C string, so whatever remains behind its first zero is ignored.
        buffer.push_back('\0');
        EXPECT_EQ(JoinTextLines(buffer.data(), int(c.input.size())), c.joins);
        EXPECT_EQ(std::string(buffer.c_str()), c.text);
    }
}

TEST(LegacyDimensions, LinearRecordBecomesTwelvePoints)
{
    // Dimension line from (0,0) to (100,0); extension lines up from y = -20; text height 16.
    double x[12] = {0, 100, 0, 0, 100, 100, 16, 0};
    // Slots 0 and 1 are the tips, 2 to 5 the extension lines, and x[6] is the text height. The
    // arrays have 12 places because the 8 points grow to 12 in place.
    double y[12] = {0, 0, -20, -2, -20, -2, 0, 0};
    double z[12] = {};
    uint16_t type = 18;
    int count = 8;
    std::string text;
    ASSERT_EQ(ConvertLegacyLinearDimension(type, x, y, z, count, text), 1);
    EXPECT_EQ(type, 75);
    EXPECT_EQ(count, 12);
    EXPECT_EQ(text, DefaultLinearDimensionText());
    EXPECT_NEAR(y[0], -28.0, 1e-12); // 8 units beyond the extension line's start
    // The tips move from slots 0 and 1 to 7 and 9.
    EXPECT_NEAR(x[7], 0.0, 1e-12);
    EXPECT_NEAR(x[9], 100.0, 1e-12);
    // The text box reaches 2.3 text heights to either side of the middle, 50 - 36.8 = 13.2 and 50
    // + 36.8 = 86.8, and half a height above and below the line.
    EXPECT_NEAR(x[6], 50.0 - 2.3 * 16, 1e-9);
    EXPECT_NEAR(x[8], 50.0 + 2.3 * 16, 1e-9);
    EXPECT_NEAR(y[10], -8.0, 1e-9);
    EXPECT_NEAR(y[11], 8.0, 1e-9);
    // Degenerate lines give no offset instead of a division by zero.
    double dx[12] = {};
    double dy[12] = {};
    double dz[12] = {};
    // The first call changed type and count to 75 and 12, so both are set back before the next
    // conversion.
    type = 18;
    count = 8;
    ASSERT_EQ(ConvertLegacyLinearDimension(type, dx, dy, dz, count, text), 1);
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(std::isfinite(dx[i]) && std::isfinite(dy[i]));
}

TEST(LegacyDimensions, DefaultTexts)
{
    const std::string linear = DefaultLinearDimensionText();
    EXPECT_EQ(linear.substr(0, 13), "+))()))+,()(+");
    // Split after the control characters, since the C and the digits behind them would otherwise
    // be read as part of the hex escapes.
    EXPECT_EQ(linear.substr(13), std::string("000050\x05" "C\x07" "100\x14" "4000000034Arial"));
    EXPECT_EQ(DefaultAngularDimensionText(),
              std::string("*)(+)+000050\x05" "C\x07" "100\x14" "4000000034Arial"));
}

TEST(LegacyDimensions, AngularRecord)
{
    // Vertex at the origin, tips on the x and y axes at radius 10; text height 16.
    double x[9] = {0, 10, 0, 0, 0, 0, 0, 0, 16};
    double y[9] = {0, 0, 10, 0, 0, 0, 0, 0, 0};
    double z[9] = {};
    uint16_t type = 19;
    std::string text;
    ASSERT_EQ(ConvertLegacyAngularDimension(type, x, y, z, 9, text), 1);
    EXPECT_EQ(type, 74);
    EXPECT_EQ(text, DefaultAngularDimensionText());
    // The middle of the quarter arc is at 45 degrees. The new points lie 8 and 24 beyond radius
    // 10, at 18 and 34, which are half and one and a half text heights.
    const double c = std::cos(3.1415926535898 / 4);
    EXPECT_NEAR(x[7], c * 18, 1e-9);
    EXPECT_NEAR(y[8], c * 34, 1e-9);
    // Collinear first points: not converted.
    double lx[9] = {0, 10, 20, 0, 0, 0, 0, 0, 16};
    double ly[9] = {};
    double lz[9] = {};
    type = 19;
    EXPECT_EQ(ConvertLegacyAngularDimension(type, lx, ly, lz, 9, text), 0);
    EXPECT_EQ(type, 19);
}

TEST(LegacyDimensions, ToLegacyOrder)
{
    // Each x is the point's own index, so the result shows which slot every value came from: the
    // tips 7 and 9 go first, then the extension lines, then the text height 16.
    PointRecord p[12];
    for (int i = 0; i < 12; ++i)
        p[i] = PointRecord{double(i), 0, 0, 1};
    ASSERT_EQ(ToLegacyLinearDimension(p), 1);
    const double want[8] = {7, 9, 2, 3, 4, 5, 16, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(p[i].x, want[i]) << i;
}

TEST(ArcPlacement, EndMovesOntoTheCircle)
{
    // Centre (1,1) and start (11,1) give radius 10. The end is 3 above the centre and moves
    // outward on its ray to (1,11).
    double x[3] = {1, 11, 1};
    double y[3] = {1, 1, 4};
    double z[3] = {0, 0, 0};
    ASSERT_EQ(PlaceArcEndOnCircleXYZ(x, y, z, 3), 1);
    EXPECT_NEAR(y[2], 11.0, 1e-12);
    EXPECT_NEAR(x[2], 1.0, 1e-12);
    // The end (3,4) is already 5 from the centre, the same as the start, and must stay where it
    // is.
    float fx[3] = {0, 0, 3};
    float fy[3] = {0, 5, 4};
    float fz[3] = {0, 0, 0};
    ASSERT_EQ(PlaceArcEndOnCircleF(fx, fy, fz, 3), 1);
    EXPECT_FLOAT_EQ(fx[2], 3.0f);
    EXPECT_FLOAT_EQ(fy[2], 4.0f);
    // An end on the centre closes the circle; a start on the centre or too few points: nothing.
    double cx[3] = {0, 5, 0};
    double cy[3] = {0, 0, 0};
    double cz[3] = {0, 0, 0};
    ASSERT_EQ(PlaceArcEndOnCircleXYZ(cx, cy, cz, 3), 1);
    EXPECT_EQ(cx[2], 5.0);
    double sx[3] = {0, 0, 7};
    EXPECT_EQ(PlaceArcEndOnCircleXYZ(sx, cy, cz, 3), 0);
    EXPECT_EQ(sx[2], 7.0);
    EXPECT_EQ(PlaceArcEndOnCircleXYZ(x, y, z, 2), 0);
}

} // namespace
