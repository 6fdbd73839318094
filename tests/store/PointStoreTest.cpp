// The point store: page boundaries, entity runs, mesh columns and cells, boxes and extents.
#include "StoreFixture.h"

// Checks the store that holds the points of all entities in one sequence cut into pages. Entities
// refer to runs in it by first point and count, and the two corners of the entity's box follow
// each run. The tests place runs across page ends with filler points, then read them back as
// lists, single points, mesh columns and mesh cells. The last ones deal with boxes, both those
// stored behind a run and the one computed for the whole drawing.
TEST(PointStore, AppendReachingTheCapacityAddsAPage)
{
    CTarvDoc doc(SmallPages(4, 16));
    std::vector<PointRecord> points(15, P(1));
    ASSERT_EQ(doc.AppendPoints(points.data(), 15), 1);
    EXPECT_EQ(doc.GetPointCapacity(), 16);
    ASSERT_EQ(doc.AppendPoint(P(2)), 1); // count + 1 == capacity
    EXPECT_EQ(doc.GetPointCapacity(), 32);
}

TEST(PointStore, FiveHundredFullPagesRefuseTheNextAppend)
{
    CTarvDoc doc(SmallPages(4, 16));
    std::vector<PointRecord> points(15, P(1));
    // 533 appends of 15 give 7995 points. Five more would reach 8000, which is 500 pages of 16,
    // and reaching the capacity already calls for another page.
    for (int i = 0; i < 533; ++i)
        ASSERT_EQ(doc.AppendPoints(points.data(), 15), 1) << i;
    EXPECT_EQ(doc.GetPointCount(), 7995);
    EXPECT_EQ(doc.AppendPoints(points.data(), 5), 0);
    EXPECT_EQ(doc.GetStoreErrorFlags(), kStoreErrorPoints);
    EXPECT_EQ(doc.GetPointCount(), 7995);
    EntityRecord record;
    record.type = 21;
    // Type 21 owns no points, yet the point store's error flag refuses it as well.
    EXPECT_EQ(doc.AddEntity(record, {}, 0), 0);
}

TEST(PointStore, RunAcrossThePageBoundaryReadsBack)
{
    CTarvDoc doc;
    // The filler leaves two free places on the first page, so the run of three takes points 16382,
    // 16383 and 16384 and crosses the boundary.
    std::vector<PointRecord> filler(16382, P(0));
    ASSERT_EQ(doc.AppendPoints(filler.data(), 16382), 1);
    std::vector<PointRecord> run = {P(1, 2, 3), P(4, 5, 6), P(7, 8, 9)};
    ASSERT_EQ(doc.AddEntityWithPoints(1, run.data(), 3, {}), 1);
    EXPECT_EQ(doc.GetEntityFirstPoint(0), 16382);
    std::vector<PointRecord> back;
    int count = 0;
    doc.GetEntityPointList(0, back, count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(back[1].x, 4); // point 16383
    EXPECT_EQ(back[2].x, 7); // point 16384, next page
    PointRecord all[5];
    // This call reads from the run's start and may go on into the box, so 5 covers three points
    // and two corners.
    EXPECT_EQ(doc.GetEntityPoints(0, 0, 5, all), 5);
    EXPECT_EQ(all[3].x, 1); // box minimum
    EXPECT_EQ(all[4].z, 9); // box maximum
    PointRecord untouched = P(-5);
    doc.GetEntityPoint(0, 3, untouched); // k == pointCount: the box is not reachable
    EXPECT_EQ(untouched.x, -5);
}

TEST(PointStore, MeshColumnAndCellAcrossPages)
{
    CTarvDoc doc(SmallPages(4, 16));
    // With 13 filler points the first row takes 13 to 15 and its box 16 and 17; the second row
    // takes 18 to 20. Column 2 is then points 15 and 20, on different pages.
    std::vector<PointRecord> filler(13, P(0));
    ASSERT_EQ(doc.AppendPoints(filler.data(), 13), 1);
    // The count 2 of the mesh header is the number of row entities that follow it.
    ASSERT_EQ(doc.AddEntityWithPoints(32, nullptr, 2, {}), 1);
    std::vector<PointRecord> row1 = {P(0, 0), P(1, 0), P(2, 0)};
    std::vector<PointRecord> row2 = {P(0, 1), P(1, 1), P(2, 1)};
    ASSERT_EQ(doc.AddEntityWithPoints(33, row1.data(), 3, {}), 1);
    ASSERT_EQ(doc.AddEntityWithPoints(33, row2.data(), 3, {}), 1);
    std::vector<PointRecord> column;
    int count = 0;
    doc.GetMeshColumnPoints(0, 2, column, count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(column[0].x, 2);
    EXPECT_EQ(column[1].y, 1);
    PointRecord cell[5];
    int n = 0;
    doc.GetMeshCell(cell, n, 1, 0);
    // The outline of a cell runs around its four corners and repeats the first one. cell[2] is the
    // corner diagonally opposite the start, at (1, 1).
    ASSERT_EQ(n, 5);
    EXPECT_EQ(cell[2].x, 1);
    EXPECT_EQ(cell[2].y, 1);
    EXPECT_EQ(cell[4].x, cell[0].x);

    std::vector<PointRecord> flat = {P(5, 5), P(5, 5)};
    ASSERT_EQ(doc.AddEntityWithPoints(33, flat.data(), 2, {}), 1);
    ASSERT_EQ(doc.AddEntityWithPoints(33, flat.data(), 2, {}), 1);
    // Entity 3 is the first flat row. The corners coincide, so repeated points fall away and two
    // are left.
    doc.GetMeshCell(cell, n, 3, 0);
    EXPECT_EQ(n, 2);
}

TEST(PointStore, XYZAppendsGiveWOne)
{
    CTarvDoc doc;
    // This puts a w of 0 into slot 0 without counting the point. The append then writes to the
    // same slot and must set w itself.
    PointRecord stale = {9, 9, 9, 0.0};
    ASSERT_EQ(doc.PutPoints(0, 1, &stale), 1);
    double x[] = {1, 2}, y[] = {3, 4}, z[] = {5, 6};
    ASSERT_EQ(doc.AppendPointsXYZ(x, y, z, 2), 1);
    float fx[] = {1.5f}, fy[] = {2.5f}, fz[] = {3.5f};
    ASSERT_EQ(doc.AppendPointsXYZFloat(fx, fy, fz, 1), 1);
    PointRecord out[3];
    doc.GetPoints(0, 3, out);
    EXPECT_EQ(out[0].w, 1.0);
    EXPECT_EQ(out[0].x, 1.0);
    EXPECT_EQ(out[1].w, 1.0);
    EXPECT_EQ(out[2].y, 2.5);
    EXPECT_EQ(out[2].w, 1.0);
}

TEST(PointStore, DrawingBoxOfOneVerticalLineAndEmptyDrawing)
{
    CTarvDoc doc;
    // The corners start at 7 to show that an empty drawing overwrites them.
    PointRecord box[2] = {P(7), P(7)};
    doc.GetDrawingBox(box, 0);
    EXPECT_EQ(box[0].x, 0.0);
    EXPECT_EQ(box[1].x, 0.01);
    AddLine(doc, {P(3, 4, 0), P(3, 4, 10)});
    doc.GetDrawingBox(box, 0);
    EXPECT_EQ(box[0].x, 3.0);
    // A box without extent on an axis is widened there by 0.01. The line is vertical, so x and y
    // grow to 3.01 and 4.01 while z keeps its 10.
    EXPECT_DOUBLE_EQ(box[1].x, 3.01);
    EXPECT_DOUBLE_EQ(box[1].y, 4.01);
    EXPECT_EQ(box[1].z, 10.0);
    // Entities on invisible layers do not count; with none counting the corners stay.
    doc.SetLayerFlags(1, 4);
    box[0] = P(1, 1, 1);
    box[1] = P(2, 2, 1);
    doc.GetDrawingBox(box, 0);
    EXPECT_EQ(box[0].x, 1.0);
    EXPECT_DOUBLE_EQ(box[1].z, 1.01);
}

TEST(PointStore, StoreEntityBoxOverwritesAfterPointsMoved)
{
    CTarvDoc doc;
    AddLine(doc, {P(0), P(1)});
    PointRecord moved[2] = {P(-4), P(8)};
    ASSERT_EQ(doc.PutPoints(0, 2, moved), 1);
    // Writing points does not refresh the box behind them. This call stores it again in the same
    // two places, so the point count stays 4.
    ASSERT_EQ(doc.StoreEntityBox(0, 1), 1);
    PointRecord min, max;
    doc.GetEntityBox(0, min, max);
    EXPECT_EQ(min.x, -4);
    EXPECT_EQ(max.x, 8);
    EXPECT_EQ(doc.GetPointCount(), 4);
}

TEST(PointStore, CircleBoxIsThatOfItsArcPoints)
{
    CTarvDoc doc;
    // Centre, start and end equal to start: a full circle of radius 10 around the origin.
    std::vector<PointRecord> circle = {P(0, 0), P(10, 0), P(10, 0)};
    ASSERT_EQ(doc.AddEntityWithPoints(16, circle.data(), 3, {}), 1);
    PointRecord min, max;
    doc.GetEntityBox(0, min, max);
    // The three stored points span x from 0 to 10, so -10 can come only from points along the arc.
    // The tolerance allows for an arc made of straight pieces.
    EXPECT_NEAR(min.x, -10.0, 0.1);
    EXPECT_NEAR(max.y, 10.0, 0.1);
    EXPECT_NEAR(min.y, -10.0, 0.1);
    EXPECT_EQ(doc.GetEntityPointCount(0), 3);
}

TEST(PointStore, WorkingPlaneBoxUsesTheDefiningPoints)
{
    CTarvDoc doc;
    AddLine(doc, {P(1, 2, 3), P(4, 6, 8)});
    WorkplaneRecord plane; // identity rotation, origin moved to (1, 1, 1)
    plane.offsetX = -1;
    plane.offsetY = -1;
    plane.offsetZ = -1;
    doc.SetWorkplane(plane);
    doc.SetWorkplaneOn(true);
    PointRecord min, max;
    ASSERT_EQ(doc.GetEntityBox(0, min, max), 1);
    // The box comes back in drawing coordinates. In the plane's own coordinates these values would
    // be 0 and 7.
    EXPECT_NEAR(min.x, 1, 1e-12);
    EXPECT_NEAR(max.z, 8, 1e-12);
}
