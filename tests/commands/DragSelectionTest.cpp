// Dragging the selection: the press distances that start a move or copy, picture handles as
// drawn, the order of pictures and handles, and the reference point coming first.
#include "EngineFixture.h"
#include "modelling/Selection.h"

namespace {

class DragTest : public EngineTest {
protected:
    // Entity 0 is a marked diagonal line whose box is 20 by 20 with its low corner at (-10, -10);
    // the placement frame checks count on these numbers.
    void SetUp() override
    {
        EngineTest::SetUp();
        const PointRecord line[2] = {P(-10, -10), P(10, 10)};
        doc.AddEntityWithPoints(1, line, 2, {});
        Mark(0);
    }
    // A mark is kept in two places, the entity's flag and the drawing's marked list, and both are
    // set so that they agree.
    void Mark(int32_t entity)
    {
        doc.SetEntityFlags(entity, 1);
        doc.UpdateMarkedList(entity, 1);
    }
    // A picture of width 40 and height 30 (as drawn: |P1P2|) at (x, y).
    int32_t AddPicture(double x, double y)
    {
        const PointRecord corners[4] = {P(x, y), P(x + 40, y), P(x + 40, y + 30), P(x, y + 30)};
        doc.AddEntityWithPoints(90, corners, 4, {});
        const int32_t index = doc.GetEntityCount() - 1;
        Mark(index);
        return index;
    }
    void SetReference(const PointRecord& p) { doc.SetReferencePoints(&p, 1); }
    std::vector<uint16_t> Posted() const { return PostedIds(); }
};

struct PressCase {
    const char* name;
    PointRecord press;
    unsigned keys;
    int result;
    std::vector<uint16_t> posted;
};

TEST_F(DragTest, PressesNearTheReferencePointMoveOrCopy)
{
    SetReference(P(0, 0));
    // The limit of 5 units is inclusive and measured in a straight line: (3, 4) lies sqrt(9 + 16)
    // = 5 away and still starts the move.
    const PressCase cases[] = {
        {"exactly 5 units", P(5, 0), 0, 1, {10342}},
        {"5.5 units", P(5.5, 0), 0, 0, {}},
        {"diagonal within 5", P(3, 4), 0, 1, {10342}},
        {"Ctrl copies", P(0, 2), MK_CONTROL, 1, {10341}},
        {"Shift alone moves", P(0, 2), MK_SHIFT, 1, {10342}},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the posts of the earlier presses would be counted again.
        poster.Clear();
        EXPECT_EQ(StartDragAtPoint(doc, c.press, c.keys), c.result);
        EXPECT_EQ(Posted(), c.posted);
    }
    // The placement frame holds the marked box and the reference point relative to it.
    EXPECT_EQ(doc.placementFrame.size.x, 20.0);
    // The reference point (0, 0) less the box's low corner (-10, -10) gives 10.
    EXPECT_EQ(doc.placementFrame.points[0].x, 10.0);
    EXPECT_EQ(doc.placementFrame.count, 1);
}

TEST_F(DragTest, NoReferencePointStartsNothing)
{
    AddPicture(20, 20);
    // The press below falls exactly on the picture's first corner, so only the empty reference
    // list can keep the drag from starting.
    doc.SetReferencePoints(nullptr, 0);
    EXPECT_EQ(StartDragAtPoint(doc, P(20, 20), 0), 0);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(DragTest, PictureHandlesHitWhereTheyAreDrawn)
{
    // Far from every press, because a press near the reference point would start a move before any
    // handle is looked at.
    SetReference(P(-100, -100));
    const int32_t picture = AddPicture(20, 20);
    struct HandleCase {
        const char* name;
        PointRecord press;
        int handle; // -1: no hit
    };
    // The picture spans (20, 20) to (60, 50). Its diagonal is sqrt(40 * 40 + 30 * 30) = 50 long,
    // and taking that for the height would put the opposite corner at 20 + 50 = 70. The limit of 4
    // units is exclusive, unlike the 5 units of the reference point.
    const HandleCase cases[] = {
        {"first corner", P(20, 20), 0},
        {"opposite corner at the drawn height", P(60, 50), 2},
        {"where the diagonal would put it", P(60, 70), -1},
        {"exactly 4 units off", P(64, 50), -1},
        {"3.5 units off", P(63.5, 50), 2},
        {"middle of the right edge", P(60, 35), 5},
        {"middle of the top edge", P(40, 50), 6},
    };
    for (const HandleCase& c : cases) {
        SCOPED_TRACE(c.name);
        poster.Clear();
        const int result = StartDragAtPoint(doc, c.press, 0);
        EXPECT_EQ(result, c.handle >= 0 ? 1 : 0);
        // After a miss the edited rectangle and the drag mode may still hold the values of an
        // earlier hit, so they are not compared.
        if (c.handle < 0)
            continue;
        EXPECT_EQ(Posted(), std::vector<uint16_t>{10382});
        EXPECT_EQ(doc.GetEditedRectangle(), picture);
        EXPECT_EQ(doc.dragMode, c.handle);
    }
    // Handle order: corners 0 to 3 counter-clockwise on the screen, then the edge middles.
    const auto& handles = doc.pictureHandles;
    // The handles are kept in view coordinates, so the corners are converted before comparing.
    double p0[3], p2[3];
    views[0].WorldToView(P(20, 20), p0);
    views[0].WorldToView(P(60, 50), p2);
    EXPECT_NEAR(handles[0][0], p0[0], 1e-9);
    EXPECT_NEAR(handles[2][0], p2[0], 1e-9);
    EXPECT_NEAR(handles[2][1], p2[1], 1e-9);
    // Handle 4 is the middle of the edge from corner 0 to corner 1. Corner 1 has the same x as
    // corner 2, hence the mean with p2.
    EXPECT_NEAR(handles[4][0], (p0[0] + p2[0]) / 2.0, 1e-9);
}

TEST_F(DragTest, EarlierPictureAndLowerHandleWinAndTheReferencePointComesFirst)
{
    SetReference(P(-100, -100));
    const int32_t first = AddPicture(20, 20);
    AddPicture(21, 20);
    // The press lies exactly on the second picture's corner and 1 unit from the first one's, so
    // the first match wins and not the nearest.
    EXPECT_EQ(StartDragAtPoint(doc, P(21, 20), 0), 1);
    EXPECT_EQ(doc.GetEditedRectangle(), first);
    // A picture too small for its handles to part: the lower number wins.
    const PointRecord tiny[4] = {P(200, 200), P(202, 200), P(202, 202), P(200, 202)};
    doc.AddEntityWithPoints(90, tiny, 4, {});
    Mark(doc.GetEntityCount() - 1);
    // The press is 1 unit from corners 0 and 1 and exactly on handle 4, the middle of the edge,
    // yet handle 0 is taken.
    EXPECT_EQ(StartDragAtPoint(doc, P(201, 200), 0), 1);
    EXPECT_EQ(doc.dragMode, 0);
    // Now the reference point and the first picture's corner coincide. The posted 10342 instead of
    // 10382 shows which was tried first.
    SetReference(P(20, 20));
    poster.Clear();
    EXPECT_EQ(StartDragAtPoint(doc, P(20, 20), 0), 1);
    EXPECT_EQ(Posted(), std::vector<uint16_t>{10342});
}

} // namespace

namespace {

TEST_F(DragTest, DocumentStartsDragsOnlyWithMarkedEntities)
{
    ASSERT_TRUE(doc.OnCmdMsg(10342, CMDSRC_MENU));
    EXPECT_EQ(doc.GetRunningCommand(), 10342);
    EndCommand(0, EndDropLevel, 0, doc);
    doc.UnmarkEntities(1);
    // The message counts as handled even when no drag starts, so only the running command tells
    // the two outcomes apart.
    ASSERT_TRUE(doc.OnCmdMsg(10341, CMDSRC_MENU));
    EXPECT_NE(doc.GetRunningCommand(), 10341);
    // This command needs no marked entity and starts all the same.
    ASSERT_TRUE(doc.OnCmdMsg(10197, CMDSRC_MENU));
    EXPECT_EQ(doc.GetRunningCommand(), 10197);
}

} // namespace
