// Linear and angular dimensions built from entered points, drawn and stored as parts, and the
// builders of texts, attributes, arrows and dimensions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "commands/Snaps.h"
#include "display/CTvText.h"
#include "files/LegacyDimensions.h"
#include "modelling/CTarvCmdSave.h"
#include "modelling/DimensionTestSupport.h"
#include "modelling/DimensionTexts.h"
#include "modelling/Dimensions.h"
#include "platform/CommandRouting.h"
#include "platform/RecordingDC.h"

namespace {

// Builds linear dimensions (command 10120) and angular ones (10121) from entered points and checks
// what ends up in the drawing. BuildDim hands the points to CTarvCmdSave::BuildDimension, which
// with DimensionType 0 stores one entity, type 75 with twelve points or type 74 with nine, and
// with DimensionType 1 stores the separate lines, arcs, arrows and texts. ExpandDimension turns a
// stored dimension into such parts, and DrawDimension draws a preview without storing. Other tests
// cover text, attribute and arrow commands and the document's command map. The settings come from
// the shared application object, which the base fixture restores.
class DimensionsTest : public DimensionFixture {
protected:
    // The entity a dimension command leaves, or -1 when it left none.
    int32_t BuildDim(uint16_t id, std::vector<PointRecord> entered, int* result = nullptr)
    {
        const int32_t before = doc.GetEntityCount();
        // The builder gets a buffer of kBuilderPointRoom points, and the separate count tells how
        // many of them were entered. The entered list must not be longer than that room, since the
        // copy does not check it.
        std::vector<PointRecord> room(kBuilderPointRoom);
        std::copy(entered.begin(), entered.end(), room.begin());
        const int r =
            CTarvCmdSave(doc, &views[0]).BuildDimension(id, room.data(), int(entered.size()));
        if (result)
            *result = r;
        // The result alone does not tell whether something was built, because a dimension that
        // cannot be completed also returns 1; the entity count decides. With DimensionType 1 the
        // index returned is that of the last part only.
        return doc.GetEntityCount() > before ? doc.GetEntityCount() - 1 : -1;
    }
    // The types of the entities from `first` on, counted.
    std::map<int, int> PartTypes(int32_t first) const
    {
        // Reading a missing type through operator[] gives 0, which lets the tests compare the
        // count of an absent part directly.
        std::map<int, int> types;
        for (int32_t e = first; e < doc.GetEntityCount(); ++e)
            ++types[doc.GetEntityType(e)];
        return types;
    }
    // The tolerance holds for each coordinate by itself, not for the distance between the points.
    static bool Near(const PointRecord& a, const PointRecord& b, double tolerance = 1e-6)
    {
        return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
               std::fabs(a.z - b.z) <= tolerance;
    }
    // The pair (a, b) in either order.
    static bool SamePair(const PointRecord& p, const PointRecord& q, const PointRecord& a,
                         const PointRecord& b)
    {
        return (Near(p, a) && Near(q, b)) || (Near(p, b) && Near(q, a));
    }
};

TEST_F(DimensionsTest, LinearByOrientationAndPoints)
{
    // Orientation 4 measures along the line between the points, while 1, 2 and 3 measure only the
    // extent in x, y or z. The vertical row goes from (0, 0) to (30, 100), so its measured points
    // are (0, 0) and (0, 100). In the first aligned row the third point lies 30 off the line,
    // which puts the arrow tips at (0, 30) and (100, 30). An extent below 0.1 builds nothing.
    struct Row {
        const char* what;
        int orientation;
        std::vector<PointRecord> entered;
        bool built;
        PointRecord p0{}, p1{}, tip1{}, tip2{};
    } rows[] = {
        {"aligned, three points",
         4,
         {P(0, 0), P(100, 0), P(50, 30)},
         true,
         P(0, 0),
         P(100, 0),
         P(0, 30),
         P(100, 30)},
        {"aligned, third equals second",
         4,
         {P(0, 0), P(100, 0), P(100, 0)},
         true,
         P(0, 0),
         P(100, 0),
         P(0, 0),
         P(100, 0)},
        {"aligned, two points",
         4,
         {P(0, 0), P(60, 80)},
         true,
         P(0, 0),
         P(60, 80),
         P(0, 0),
         P(60, 80)},
        {"horizontal, two points",
         1,
         {P(0, 0), P(100, 50)},
         true,
         P(0, 0),
         P(100, 0),
         P(50, 75),
         P(150, 75)},
        {"horizontal, two points of equal y", 1, {P(0, 0), P(100, 0)}, false},
        {"horizontal, x extent below 0.1", 1, {P(0, 0), P(0.05, 100), P(20, 50)}, false},
        {"vertical, three points",
         2,
         {P(0, 0), P(30, 100), P(60, 50)},
         true,
         P(0, 0),
         P(0, 100),
         P(60, -50),
         P(60, 50)},
        {"depth, two points",
         3,
         {P(0, 0, 0), P(0, 0, 100)},
         true,
         P(0, 0, 0),
         P(0, 0, 100),
         P(1, 0, 1),
         P(1, 0, 101)},
        {"points closer than 0.1", 4, {P(0, 0), P(0.05, 0.05), P(10, 10)}, false},
        {"under 1e-20 apart", 4, {P(0, 0), P(1e-21, 0), P(5, 5)}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        app.DimensionOrientation = std::int16_t(row.orientation);
        const int32_t e = BuildDim(10120, row.entered);
        ASSERT_EQ(e >= 0, row.built);
        if (!row.built)
            continue;
        EXPECT_EQ(doc.GetEntityType(e), 75);
        const std::vector<PointRecord> p = Points(e);
        ASSERT_EQ(p.size(), 12u);
        // Both ends may be stored in either order, so the measured points (0 and 1) and the arrow
        // tips (7 and 9) are compared as pairs.
        EXPECT_TRUE(SamePair(p[0], p[1], row.p0, row.p1));
        EXPECT_TRUE(SamePair(p[7], p[9], row.tip1, row.tip2));
        // The text frame is one text height long; the arrow tips lie on the extension lines.
        EXPECT_NEAR(Distance(p[10], p[11]), 16.0, 1e-9);
        std::string text;
        doc.GetStringToCString(text, doc.GetEntityStringId(e));
        EXPECT_EQ(text.size() >= 25 ? text.substr(0, 4) : "", std::string("+)(("));
        // Character 20 stands directly behind the 25 characters of the linear style code.
        EXPECT_EQ(text[25], 20);
    }
}

TEST_F(DimensionsTest, AlignedExtensionLinesStandOffTheMeasuredPoints)
{
    const int32_t e = BuildDim(10120, {P(0, 0), P(100, 0), P(50, 30)});
    ASSERT_GE(e, 0);
    const std::vector<PointRecord> p = Points(e);
    // Gap 1 and overshoot 0.5 text heights (16).
    const PointRecord first = Near(p[0], P(0, 0)) ? P(0, 0) : P(100, 0);
    // The extension line starts one gap, 1 x 16, off the measured point and ends one overshoot,
    // 0.5 x 16 = 8, beyond the dimension line at y 30, hence 16 and 38.
    EXPECT_TRUE(Near(p[2], P(first.x, 16)));
    EXPECT_TRUE(Near(p[3], P(first.x, 38)));
    EXPECT_GT(p[9].x, p[7].x); // the dimension line runs towards larger x
}

TEST_F(DimensionsTest, ArrowsCollapseWhenTheTextDoesNotFit)
{
    // Points 6 and 8 are the tails of the arrows, 7 and 9 their tips. A length of 10 has no room
    // for a text 16 high, so each tail falls onto its tip; the length of 500 further down keeps
    // them apart.
    const int32_t e = BuildDim(10120, {P(0, 0), P(10, 0), P(5, 20)});
    ASSERT_GE(e, 0);
    const std::vector<PointRecord> p = Points(e);
    EXPECT_TRUE(Near(p[6], p[7]));
    EXPECT_TRUE(Near(p[8], p[9]));
    const int32_t wide = BuildDim(10120, {P(0, 0), P(500, 0), P(250, 20)});
    const std::vector<PointRecord> q = Points(wide);
    EXPECT_FALSE(Near(q[6], q[7]));
    EXPECT_GT(Distance(q[6], q[8]), 32.0); // text room between the tails
}

TEST_F(DimensionsTest, ReversedTextExchangesTheFramePoints)
{
    for (uint16_t id : {uint16_t(10120), uint16_t(10121)}) {
        SCOPED_TRACE(id);
        const std::vector<PointRecord> entered = {P(0, 0), P(100, 0), P(40, 60)};
        const std::vector<PointRecord> plain = Points(BuildDim(id, entered));
        app.DimensionTextReversed = 1;
        const std::vector<PointRecord> reversed = Points(BuildDim(id, entered));
        // The setting goes back to 0 here so that the second command's plain dimension is not
        // built reversed.
        app.DimensionTextReversed = 0;
        ASSERT_EQ(plain.size(), reversed.size());
        // The text frame takes the last two points of both kinds, 10 and 11 of twelve or 7 and 8
        // of nine, so counting from the end serves both.
        const std::size_t n = plain.size();
        EXPECT_TRUE(Near(plain[n - 2], reversed[n - 1]));
        EXPECT_TRUE(Near(plain[n - 1], reversed[n - 2]));
    }
}

TEST_F(DimensionsTest, AStoredThreePointDimensionIsDrawnAndKept)
{
    const PointRecord three[3] = {P(0, 0), P(100, 0), P(50, 30)};
    EntityRecord record;
    record.type = 75;
    record.color = 0x02000000;
    ASSERT_EQ(doc.AddEntityRecord(record, DefaultLinearDimensionText(), three, 3, 0), 1);
    // The dimension is marked before it is expanded, since only then can the loop below show that
    // its parts do not take over the mark.
    Mark(0);
    // The mark records the state of the store before the parts are added, and RestoreStore uses it
    // to take them out again.
    const StoreMark mark = MarkStore(doc);
    ExpandDimension(doc, &views[0], 0);
    for (int32_t e = 1; e < doc.GetEntityCount(); ++e)
        EXPECT_EQ(doc.GetEntityFlags(e) & 1, 0); // the parts of a marked dimension are no mark
    std::map<int, int> parts = PartTypes(1);
    EXPECT_EQ(parts[1], 2);  // the extension lines
    EXPECT_EQ(parts[24], 2); // the arrows
    EXPECT_EQ(parts[3], 1);  // the value text
    RestoreStore(doc, mark);
    EXPECT_EQ(doc.GetEntityCount(), 1);
    EXPECT_EQ(doc.GetEntityPointCount(0), 3);
    // Expanding works out the full layout without writing it back: the stored entity still has its
    // three points, with the third one unchanged.
    EXPECT_EQ(Points(0)[2].y, 30.0);
}

TEST_F(DimensionsTest, UndrawableStoredDimensionsDrawNothing)
{
    // Each row lacks something the layout needs: twelve equal points leave no direction between P7
    // and P9, two points make no angle, and nine equal points span no plane.
    struct Row {
        const char* what;
        int type;
        std::vector<PointRecord> points;
    } rows[] = {
        {"linear with P7 on P9", 75, std::vector<PointRecord>(12, P(5, 5))},
        {"angular with two points", 74, {P(0, 0), P(10, 0)}},
        {"angular without plane", 74, std::vector<PointRecord>(9, P(1, 1))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new drawing for each row makes the entity added below number 0, the one that is then
        // expanded.
        Fresh();
        EntityRecord record;
        record.type = uint16_t(row.type);
        ASSERT_EQ(doc.AddEntityRecord(record, DefaultLinearDimensionText(), row.points.data(),
                                      int(row.points.size()), 0),
                  1);
        ExpandDimension(doc, &views[0], 0);
        EXPECT_EQ(doc.GetEntityCount(), 1);
    }
}

TEST_F(DimensionsTest, AngularFromThreeOrFourPoints)
{
    // At a distance of 100 this angle puts the arm points about 0.0087 apart, so they are
    // different points but their angle is too small to build.
    const double tiny = 0.005 * kDegree;
    // The first point is the vertex and the next two give the arms. Radius 80 is the distance from
    // the vertex to the third point, and 50 is the distance to the fourth where one is entered.
    // Straight arms fail because all three points lie on one line and fix no plane.
    struct Row {
        const char* what;
        std::vector<PointRecord> entered;
        bool built;
        double radius;
    } rows[] = {
        {"three points", {P(0, 0), P(100, 0), P(0, 80)}, true, 80.0},
        {"four points", {P(0, 0), P(100, 0), P(0, 80), P(50, 0)}, true, 50.0},
        {"vertex on an arm point", {P(0, 0), P(0, 0), P(0, 80)}, false, 0.0},
        {"arm points coincide", {P(0, 0), P(50, 50), P(50, 50)}, false, 0.0},
        {"arms 0.005 degrees apart",
         {P(0, 0), P(100, 0), P(100 * std::cos(tiny), 100 * std::sin(tiny))},
         false,
         0.0},
        {"fourth point on the vertex", {P(0, 0), P(100, 0), P(0, 80), P(0, 0)}, false, 0.0},
        {"straight arms", {P(0, 0), P(100, 0), P(-100, 0)}, false, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const int32_t before = doc.GetEntityCount();
        int result = 0;
        const int32_t e = BuildDim(10121, row.entered, &result);
        EXPECT_EQ(result, 1); // nothing completed is no failure
        ASSERT_EQ(e >= 0, row.built);
        if (!row.built) {
            EXPECT_EQ(doc.GetEntityCount(), before);
            continue;
        }
        EXPECT_EQ(doc.GetEntityType(e), 74);
        const std::vector<PointRecord> p = Points(e);
        ASSERT_EQ(p.size(), 9u);
        // Point 0 is the vertex, and points 1 and 2 lie on the arc, one on each arm.
        EXPECT_NEAR(Distance(p[0], p[1]), row.radius, 1e-9);
        EXPECT_NEAR(Distance(p[0], p[2]), row.radius, 1e-9);
        EXPECT_NEAR(Distance(p[7], p[8]), 16.0, 1e-9);
    }
}

TEST_F(DimensionsTest, AngularArcsAndArrowsNeedRoom)
{
    // Text position 0, text height 16: an arc needs a sweep x radius above 96, arrows 64.
    struct Row {
        // The sweep is a quarter turn, about 1.571. Radius 100 gives 157, enough for arcs and
        // arrows; 50 gives 78.5, above 64 but not above 96, so only the arrows remain; 30 gives 47
        // and leaves neither. Text position 1 draws one arc even at radius 30.
        double radius;
        int position;
        int arcs;
        int arrows;
    } rows[] = {{100, 0, 2, 2}, {50, 0, 0, 2}, {30, 0, 0, 0}, {30, 1, 1, 0}};
    // With type 1 the dimension is stored as its separate parts, which is why no entity of type 74
    // is expected below.
    app.DimensionType = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.radius) + " " + std::to_string(row.position));
        app.DimensionTextPosition = std::int16_t(row.position);
        const int32_t first = doc.GetEntityCount();
        int result = 0;
        // The fourth point lies on the first arm at the row's radius and so fixes the size of the
        // arc.
        BuildDim(10121, {P(0, 0), P(100, 0), P(0, 100), P(row.radius, 0)}, &result);
        EXPECT_EQ(result, 1);
        std::map<int, int> parts = PartTypes(first);
        EXPECT_EQ(parts[16], row.arcs);
        EXPECT_EQ(parts[24], row.arrows);
        EXPECT_EQ(parts[74], 0);
        EXPECT_EQ(parts[3], 1);
        // One group holds all parts of the dimension.
        for (int32_t e = first; e < doc.GetEntityCount(); ++e)
            EXPECT_EQ(doc.GetEntityGroup(e), doc.GetEntityGroup(first));
        // The loop would also pass if every part carried group 0, so the number itself is checked
        // as well.
        EXPECT_NE(doc.GetEntityGroup(first), 0);
    }
}

TEST_F(DimensionsTest, PlainPartsRefusedHalfWayLeaveNothing)
{
    StorePageSizes sizes;
    sizes.entityPage = 4; // 400 entities
    sizes.pointPage = 64;
    CTarvDoc small(sizes);
    const PointRecord line[2] = {P(0, 0), P(1, 1)};
    // Filling up to 398 leaves room for two more entities, while a linear dimension needs five:
    // two lines, two arrows and a text. The build therefore starts and is refused on the way.
    while (small.GetEntityCount() < 398)
        ASSERT_EQ(small.AddEntityWithPoints(1, line, 2, {}), 1);
    app.DimensionType = 1;
    const int32_t entities = small.GetEntityCount();
    const int32_t points = small.GetPointCount();
    // The next group number and the next free string are noted before the build. If the refused
    // build kept either of them, asking again afterwards would give a different number.
    const int group = small.NewGroupId();
    int32_t freeString = 0;
    small.FindFreeStringId(freeString);
    std::vector<PointRecord> room(kBuilderPointRoom);
    room[0] = P(0, 0);
    room[1] = P(300, 0);
    room[2] = P(150, 40);
    // A refused build returns 0, unlike a dimension that cannot be completed, which returns 1. The
    // view is null here, so the builder has to manage without one.
    EXPECT_EQ(CTarvCmdSave(small, nullptr).BuildDimension(10120, room.data(), 3), 0);
    EXPECT_EQ(small.GetEntityCount(), entities);
    EXPECT_EQ(small.GetPointCount(), points);
    EXPECT_EQ(small.NewGroupId(), group);
    int32_t afterString = 0;
    small.FindFreeStringId(afterString);
    EXPECT_EQ(afterString, freeString);
    // One that cannot be completed adds nothing, succeeds and keeps no number either.
    room[1] = P(0, 0);
    EXPECT_EQ(CTarvCmdSave(small, nullptr).BuildDimension(10120, room.data(), 3), 1);
    EXPECT_EQ(small.NewGroupId(), group);
}

TEST_F(DimensionsTest, BuildersOfTextsAndArrows)
{
    app.Text2DText = "ABC";
    app.TextDeviceMode = 0;
    // The cursor point is set away from the origin so that a text placed there by default would be
    // noticed.
    views[0].cursorPoint = P(20, 10);
    // Text2D without a point: at the cursor point.
    EXPECT_EQ(RunPoints(10110, {}), 1);
    ASSERT_EQ(doc.GetEntityCount(), 1);
    EXPECT_EQ(doc.GetEntityType(0), 3);
    ASSERT_EQ(doc.GetEntityPointCount(0), 4);
    EXPECT_TRUE(Near(Points(0)[0], P(20, 10), 1e-9));

    // An attribute is laid out with the device's fonts, whatever the setting says.
    EXPECT_EQ(RunPoints(10114, {P(-30, -20)}), 1);
    ASSERT_EQ(doc.GetEntityCount(), 2);
    EXPECT_EQ(doc.GetEntityType(1), 15);
    std::string text;
    doc.GetStringToCString(text, doc.GetEntityStringId(1));
    // Two characters 20 divide the stored attribute string into three pieces.
    EXPECT_EQ(std::count(text.begin(), text.end(), char(20)), 2) << text;

    // A two-point arrow is stored with four: the tip twice, the second moved by the head.
    app.DimensionArrowhead = 2;
    EXPECT_EQ(RunPoints(10017, {P(0, 0), P(10, 0)}), 1);
    ASSERT_EQ(doc.GetEntityCount(), 3);
    EXPECT_EQ(doc.GetEntityType(2), 24);
    EXPECT_EQ(doc.GetEntityPointCount(2), 4);
    const std::vector<PointRecord> arrow = Points(2);
    EXPECT_TRUE(Near(arrow[2], P(10, 0)));
    // The second point moves on along the arrow by a head of 16, the text size at ArrowSize 1: 10
    // + 16 = 26.
    EXPECT_TRUE(Near(arrow[3], P(26, 0)));
    EXPECT_EQ(int(GetEntityRecord(2).arrowStyle), 2);

    // A dimension is built at Text2DSize x DimensionSize, and the size comes back.
    app.DimensionSize = 2.0;
    const int32_t e = BuildDim(10120, {P(0, 0), P(400, 0), P(200, 50)});
    ASSERT_GE(e, 0);
    EXPECT_EQ(app.Text2DSize, 16.0);
    const std::vector<PointRecord> p = Points(e);
    EXPECT_NEAR(Distance(p[10], p[11]), 32.0, 1e-9);
    EXPECT_EQ(GetEntityRecord(e).lineWidth, 1.0f);
    EXPECT_EQ(GetEntityRecord(e).attribute2, 1.0f);
}

TEST_F(DimensionsTest, StoredStyleReadsOnlyThePointsTheEntityHas)
{
    std::vector<PointRecord> full = {P(0, 0),    P(100, 0),  P(0, 10),  P(0, 50),
                                     P(100, 12), P(100, 50), P(30, 40), P(0, 40),
                                     P(70, 40),  P(100, 40), P(50, 30), P(50, 50)};
    // The text height is the length of the frame between the last two points, here from (50, 30)
    // to (50, 50), so 20. An entity with three points has no frame, and the settings' 16 and 0.5
    // stay. A frame of no length gives height 0, and the overshoot factor keeps its setting
    // because nothing can be divided by that height.
    struct Row {
        const char* what;
        int count;
        double height;    // the text height read
        double overshoot; // the overshoot factor read
    } rows[] = {
        {"twelve points", 12, 20.0, 12.0 / 20.0},
        {"three points from a file", 3, 16.0, 0.5},
        {"a text frame of no length", 12, 0.0, 0.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Fresh();
        std::vector<PointRecord> points(full.begin(), full.begin() + row.count);
        // The row with height 0 closes its text frame by putting the last point on the one before
        // it.
        if (row.height == 0.0)
            points[11] = points[10];
        EntityRecord record;
        record.type = 75;
        ASSERT_EQ(
            doc.AddEntityRecord(record, DefaultLinearDimensionText(), points.data(), row.count, 0),
            1);
        // The record is read back because firstPoint, which the style reader needs to find the
        // points, is known only once the store has placed them.
        doc.GetEntity(0, record);
        CTvText text(&doc, &views[0], DefaultLinearDimensionText(), &record);
        LoadDimensionStyle(nullptr, 75, row.count, record.firstPoint, 2.0, text);
        EXPECT_NEAR(text.Dimension().textHeight, row.height, 1e-9);
        // The 2.0 passed above is the arrow factor, so the arrow size follows the height that was
        // read: 40, 32 and 0.
        EXPECT_NEAR(text.Dimension().arrowSize, 2.0 * row.height, 1e-9);
        EXPECT_NEAR(text.Dimension().overShootFactor, row.overshoot, 1e-9);
    }
}

TEST_F(DimensionsTest, PreviewDrawsAndAddsNothing)
{
    for (int type : {75, 74}) {
        SCOPED_TRACE(type);
        RecordingDC dc;
        CTvText text(&doc, &views[0], "", nullptr);
        PointRecord points[3] = {P(0, 0), P(100, 0), P(30, 60)};
        int count = 3;
        DrawDimension(&dc, type, points, count, 0, 4, text);
        // The log must hold something, or a preview that draws nothing would pass the checks that
        // follow.
        EXPECT_FALSE(dc.GetLog().empty());
        EXPECT_EQ(doc.GetEntityCount(), 0);
        EXPECT_EQ(points[1].x, 100.0); // the caller's points stay
    }
}

TEST_F(DimensionsTest, DocumentMapStartsTheCommands)
{
    // Dropping the level after each command lets the next one start with none running.
    for (uint16_t id : {10017, 10110, 10114, 10120, 10121, 10318, 10337}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(doc.OnCmdMsg(id, 0));
        EXPECT_EQ(doc.GetRunningCommand(), id);
        EndCommand(0, EndDropLevel, 0, doc);
    }
    CCmdUI ui;
    ui.id = 10371;
    ASSERT_TRUE(doc.OnUpdateCmdMsg(ui));
    // In an empty drawing both 10371 and 10337 are disabled.
    EXPECT_FALSE(ui.enabled);
    ui.id = 10337;
    ASSERT_TRUE(doc.OnUpdateCmdMsg(ui));
    EXPECT_FALSE(ui.enabled);
    Line(P(0, 0), P(1, 1));
    // The id is still 10337. The flag is cleared first so that the handler itself has to switch it
    // on for a drawing with one line.
    ui.enabled = false;
    ASSERT_TRUE(doc.OnUpdateCmdMsg(ui));
    EXPECT_TRUE(ui.enabled);
    // Delete Last runs at once.
    ASSERT_TRUE(doc.OnCmdMsg(10371, 0));
    EXPECT_EQ(doc.GetEntityCount(), 0);
}

} // namespace
