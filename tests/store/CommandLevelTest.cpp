// The top command level's points and parameter text, and the reference points.
#include "StoreFixture.h"

// Exercises the small buffers a drawing keeps beside its entities: points gathered on the top
// command level, that level's parameter text and the reference points. Each test fills a fresh
// CTarvDoc past a limit or reads it before anything is there, then checks return values and stored
// counts. The points must go in through the document, since the level seen through
// GetCommandStack() is the same state.
TEST(CommandLevel, RepeatedPointsGetWZeroAndTheLevelStopsAt201)
{
    CTarvDoc doc;
    ASSERT_EQ(doc.AddLevelPoint(P(1, 2, 3)), 1);
    ASSERT_EQ(doc.AddLevelPoint(P(1, 2, 4)), 1);
    ASSERT_EQ(doc.AddLevelPoint(P(1, 2, 3)), 1);
    const CommandLevel& level = doc.GetCommandStack().Top();
    EXPECT_EQ(level.points[0].w, 1.0);
    EXPECT_EQ(level.points[1].w, 1.0);
    // The third point repeats the first, not its direct predecessor, so comparing with the last
    // point alone would miss it.
    EXPECT_EQ(level.points[2].w, 0.0);
    EXPECT_EQ(doc.GetPointsEntered(), 3);
    for (int i = 3; i < 201; ++i)
        ASSERT_EQ(doc.AddLevelPointEx(P(i), 0), 1);
    EXPECT_EQ(doc.AddLevelPoint(P(999)), 0);
    EXPECT_EQ(level.pointCount, 201);
    EXPECT_EQ(doc.GetPointsEntered(), 201);
}

TEST(CommandLevel, LastPointNeedsALevel)
{
    CTarvDoc doc;
    PointRecord p;
    EXPECT_EQ(doc.GetLastLevelPoint(p), 0);
    // A level now exists but holds no points, which must still read as no last point.
    doc.GetCommandStack().count = 1;
    EXPECT_EQ(doc.GetLastLevelPoint(p), 0);
    doc.AddLevelPoint(P(4, 5, 6));
    ASSERT_EQ(doc.GetLastLevelPoint(p), 1);
    EXPECT_EQ(p.y, 5);
}

TEST(CommandLevel, ParameterLineIsCutTo255)
{
    CTarvDoc doc;
    char buffer[256];
    EXPECT_EQ(doc.GetParameterLine(buffer), 0);
    std::string longText(300, 'p');
    doc.SetParameterLine(longText.c_str());
    EXPECT_NE(doc.GetParameterLine(buffer), 0);
    EXPECT_EQ(std::string(buffer).size(), 255u);
}

TEST(CommandLevel, ReferencePointsHoldEight)
{
    CTarvDoc doc;
    std::vector<PointRecord> points(10, P(1));
    // The return value is the number kept, so ten offered points are cut to eight.
    EXPECT_EQ(doc.SetReferencePoints(points.data(), 10), 8);
    EXPECT_EQ(doc.GetReferencePoints().count, 8);
    EXPECT_EQ(doc.SetReferencePoints(points.data(), 3), 3);
}
