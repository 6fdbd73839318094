// The coordinate bar's typed flags, number reading and the pinned cursor point.
#include <gtest/gtest.h>

#include "bars/CoordinateEntry.h"

namespace {

// Checks how text typed in the coordinate bar becomes a pinned cursor point. Six flags, absolute
// X, Y, Z and then relative DX, DY, DZ, say which texts count, and setting one clears the other
// flag of its axis. A flagged text is read as a number or formula and added to the origin or the
// base point, while an unflagged or unreadable axis keeps the cursor's value. With a working plane
// the values are plane coordinates and the result is in world coordinates.
TEST(CoordinateEntry, AFieldClearsItsOpposite)
{
    std::int16_t flags[6] = {};
    EXPECT_FALSE(AnyTypedFlag(flags));
    EXPECT_TRUE(SetTypedFlag(flags, 6004)); // DX
    EXPECT_TRUE(SetTypedFlag(flags, 6001)); // then X: the absolute value wins
    EXPECT_TRUE(SetTypedFlag(flags, 6003));
    EXPECT_TRUE(SetTypedFlag(flags, 6006)); // DZ over Z
    // Ids 6001 to 6006 map to indices 0 to 5, so 6004 set index 3 until 6001 cleared it, and 6006
    // cleared the index 2 that 6003 had set.
    const std::int16_t want[6] = {1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(flags[i], want[i]) << i;
    EXPECT_FALSE(SetTypedFlag(flags, 6000));
    EXPECT_FALSE(SetTypedFlag(flags, 6007));
    EXPECT_TRUE(AnyTypedFlag(flags));
}

TEST(CoordinateEntry, ReadsNumbersInTheCLocale)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"10", true, 20.0},  {" -2.5 ", true, -5.0}, {"+1e3", true, 2000.0}, {"1,5", false, 0},
        {"abc", false, 0},   {"", false, 0},         {"2e10", false, 0},     {"nan", false, 0},
        {"1e10", true, 2e10},
        // Formulas read as every number field reads them; a lone "." is no coordinate.
        {"4*2+2", true, 20.0}, {"[1/4]*8", true, 4.0}, {".", false, 0}, {"2*", false, 0},
        {"1e9*100", false, 0},
    };
    for (const Case& c : cases) {
        double v = -1.0;
        // The factor 2 multiplies the result, but the size limit applies before it: 1e10 passes
        // and gives 2e10, while a typed 2e10 is refused.
        EXPECT_EQ(ReadTypedNumber(c.text, 2.0, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST(CoordinateEntry, TypedValuesPinThePoint)
{
    struct Case {
        std::int16_t flags[6];
        const char* texts[6];
        double want[3];
        const char* what;
    };
    // DX adds 10 to the base x of 5 and gives 15. Absolute X adds 3 to the origin x of 1 and gives
    // 4, and the text 10 beside it is ignored because its flag is 0.
    const Case cases[] = {
        {{0, 0, 0, 1, 0, 0}, {"", "", "", "10", "", ""}, {15, 7, 8}, "DX 10 after (5, 0, 0)"},
        {{1, 0, 0, 0, 0, 0}, {"3", "", "", "10", "", ""}, {4, 7, 8}, "X from the origin"},
        {{0, 1, 1, 0, 0, 0}, {"", "x", "2", "", "", ""}, {6, 7, 5}, "an unreadable Y stays"},
        {{0, 0, 0, 0, 0, 0}, {"1", "1", "1", "1", "1", "1"}, {6, 7, 8}, "no flags"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypedCoordinates typed;
        for (int i = 0; i < 6; ++i)
            typed.texts[i] = c.texts[i];
        typed.origin = {1, 2, 3, 0};
        typed.base = {5, 0, 0, 0};
        double xyz[3] = {6, 7, 8};
        ApplyTypedCoordinates(c.flags, typed, xyz);
        for (int a = 0; a < 3; ++a)
            EXPECT_DOUBLE_EQ(xyz[a], c.want[a]) << a;
    }
}

TEST(CoordinateEntry, TheWorkingPlaneTakesPlaneCoordinates)
{
    // A plane lifted by 10 along z: typed X, Y, Z are measured in it.
    WorkplaneRecord plane;
    plane.offsetZ = 10.0;
    double lifted[3] = {0, 0, 0};
    WorkplaneToWorld(lifted, plane);
    TypedCoordinates typed;
    typed.texts = {"1", "2", "3", "", "", ""};
    typed.plane = &plane;
    const std::int16_t flags[6] = {1, 1, 1, 0, 0, 0};
    // Starts away from the expected point, so an axis left untouched shows up.
    double xyz[3] = {50, 50, 50};
    ApplyTypedCoordinates(flags, typed, xyz);
    double want[3] = {1, 2, 3};
    WorkplaneToWorld(want, plane);
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(xyz[a], want[a], 1e-9) << a;
    EXPECT_NE(lifted[2], 0.0) << "the plane must move points for this test to mean anything";
}

} // namespace

namespace {

TEST(CoordinateEntry, EnterFlagsTheAxesNotTypedYet)
{
    // DY is typed already, so Enter must leave Y unset: one axis never holds both flags.
    std::int16_t flags[6] = {0, 0, 0, 0, 1, 0};
    SetEnterTypedFlags(flags, false);
    const std::int16_t absolute[6] = {1, 0, 1, 0, 1, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(flags[i], absolute[i]) << i;
    std::int16_t fresh[6] = {};
    SetEnterTypedFlags(fresh, true);
    const std::int16_t relative[6] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(fresh[i], relative[i]) << i;
}

} // namespace
