// The drawing loop: pen widths, colours against the background, filters, the waiting click,
// culling, and golden images of a small drawing in a perspective and a parallel view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/DrawLoop.h"
#include "display/PrintAbort.h"
#include "doc/AppSeams.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/FontService.h"
#include "platform/RasterDC.h"
#include "platform/RecordingDC.h"
#include "support/ActiveViewScope.h"
#include "support/FakeEventPump.h"
#include "support/ImageCompare.h"

namespace {

// GoldenTest registers this file as "Arial", so the text in the golden images does not depend on
// the fonts installed on the machine.
const std::string kPinnedFont = std::string(TARV_TEST_DATA) + "/fonts/LiberationSans-Regular.ttf";

PointRecord P(double x, double y, double z = 0.0) { return {x, y, z, 1.0}; }

// An empty document shown in a 160 x 120 view whose centre is at 80, 60. Tests add entities, let
// the loop draw into a RecordingDC and judge from the logged pen selections what was drawn.
class DrawLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.Attach(&doc, nullptr);
        view.OnSize(160, 120);
        view.shown = 1;
        view.SetDefaultCamera(doc.GetUnitsFactor());
        view.windowCenterX = 80;
        view.windowCenterY = 60;
        // Built after the size, camera and centre are set. GoldenTest changes these later and
        // builds the matrix again in Render.
        view.BuildViewMatrix();
    }
    void TearDown() override {}
    // Appends a line and returns its index. The colour is set before the record is read back, so
    // the record put back with the new width already carries it.
    int AddLine(double x0, double y0, double x1, double y1, ColorRef color, float width = 0.0f)
    {
        const PointRecord points[2] = {P(x0, y0), P(x1, y1)};
        doc.AddEntityWithPoints(1, points, 2, {});
        const int index = doc.GetEntityCount() - 1;
        doc.SetEntityColor(index, color);
        EntityRecord record;
        doc.GetEntity(index, record);
        record.lineWidth = width;
        doc.PutEntity(index, record);
        return index;
    }
    // The entity pens the loop selected, in order.
    static std::vector<std::string> PenSelections(const RecordingDC& dc)
    {
        // The pen put back after an entity is logged too, so each drawn entity adds two entries
        // and its own pen stands at an even index.
        std::vector<std::string> pens;
        for (const std::string& line : dc.GetLog())
            if (line.rfind("SelectPen", 0) == 0)
                pens.push_back(line);
        return pens;
    }

    // Declared before the view that is attached to it, so it is destroyed after that view.
    CTarvDoc doc;
    CTarvView view;
};

TEST(PenWidthTest, RuleByTypeAndWidth)
{
    // Widths are rounded, with one pixel as the least: 1.5 gives 2, 2.6 and 3.2 give 3, while 0.4,
    // 0 and -3 give 1. Types 3 and 31 stay at one pixel even with widths of 5 and 4.
    struct Row {
        std::uint16_t type;
        float width;
        int pixels;
    } rows[] = {{1, 0.4f, 1}, {1, 0.5f, 1}, {1, 1.5f, 2}, {16, 2.6f, 3}, {4, 0.0f, 1},
                {3, 5.0f, 1}, {31, 4.0f, 1}, {2, 3.2f, 3}, {1, -3.0f, 1}};
    for (const Row& row : rows)
        EXPECT_EQ(CTarvDoc::GetEntityPenWidth(row.type, row.width), row.pixels)
            << row.type << " " << row.width;
}

TEST(EntityColorTest, SameAsBackgroundDrawsItsInverse)
{
    // Only the lower 24 bits are inverted; the top byte 0x02 stays. A colour that differs from the
    // background comes back unchanged.
    RasterDC dc(4, 4);
    EXPECT_EQ(EntityDrawColor(dc, 0x02000000, 0x02000000), 0x02FFFFFFu);
    EXPECT_EQ(EntityDrawColor(dc, 0x02FFFFFF, 0x02FFFFFF), 0x02000000u);
    EXPECT_EQ(EntityDrawColor(dc, 0x020000FF, 0x02FFFFFF), 0x020000FFu);
}

TEST_F(DrawLoopTest, EachEntityWithItsOwnPenAndMarkedOnesInMagenta)
{
    AddLine(0, 0, 100, 0, 0x020000FF, 1.5f);
    AddLine(0, 0, 0, 100, 0x0200FF00);
    // Marks the second line. Its magenta replaces the green only in the normal drawing, not during
    // the command below.
    doc.SetEntityFlags(1, 1);
    RecordingDC dc(160, 120);
    doc.DrawEntities(dc, view, nullptr);
    const std::vector<std::string> pens = PenSelections(dc);
    ASSERT_EQ(pens.size(), 4u); // each entity's pen and the one put back
    EXPECT_EQ(pens[0], "SelectPen 0 2 0x020000ff");
    // Index 2, because index 1 is the pen put back after the first line. This line has width 0 and
    // is drawn one pixel wide.
    EXPECT_EQ(pens[2], "SelectPen 0 1 0x02ff00ff");

    // While Copy runs only marked entities draw, in their own pens.
    doc.SetRunningCommand(57634);
    dc.ClearLog();
    doc.DrawEntities(dc, view, nullptr);
    const std::vector<std::string> copyPens = PenSelections(dc);
    ASSERT_EQ(copyPens.size(), 2u);
    EXPECT_EQ(copyPens[0], "SelectPen 0 1 0x0200ff00");
}

TEST_F(DrawLoopTest, HiddenLayersDeletedEntitiesAndCommandFilters)
{
    AddLine(0, 0, 10, 0, 0x02000001);
    AddLine(0, 0, 20, 0, 0x02000002);
    AddLine(0, 0, 30, 0, 0x02000003);
    // Each of these changes removes one line: the flags take out entity 1, the hidden layer entity
    // 2. Only entity 0 is left, with its two pen entries.
    doc.SetEntityFlags(1, 0xFE);
    doc.SetEntityLayer(2, 7);
    doc.SetLayerFlags(7, 4); // not visible
    RecordingDC dc(160, 120);
    doc.DrawEntities(dc, view, nullptr);
    EXPECT_EQ(PenSelections(dc).size(), 2u);
    doc.SetRunningCommand(10345); // texts only
    dc.ClearLog();
    doc.DrawEntities(dc, view, nullptr);
    EXPECT_TRUE(PenSelections(dc).empty());
}

TEST_F(DrawLoopTest, AWaitingClickStopsALongRepaint)
{
    for (int i = 0; i < 200; ++i)
        AddLine(0, i, 50, i, 0x02000000);
    FakeEventPump pump;
    // The queued answers are used first; once they run out, clickWaiting answers yes.
    pump.QueueClickAnswer(false);
    pump.QueueClickAnswer(false);
    pump.clickWaiting = true;
    RecordingDC dc(160, 120);
    doc.DrawEntities(dc, view, nullptr);
    // Two questions answered "no", the third "yes": the loop stops at once.
    EXPECT_EQ(pump.ClickQuestions(), 3);
    // The question comes once per kClickPollStride visible entities, before they are drawn. Two
    // strides were drawn before the third question stopped the loop, with two pen entries for each
    // entity.
    EXPECT_EQ(PenSelections(dc).size(), 2u * 2 * kClickPollStride);
    // While printing the click is not asked for.
    GetTarvApp().PrintingBusy = 1;
    dc.ClearLog();
    doc.DrawEntities(dc, view, nullptr);
    // The application object is shared, so the flag is cleared before the checks; left set, it
    // would keep the click from being asked for in the last part.
    GetTarvApp().PrintingBusy = 0;
    EXPECT_EQ(pump.ClickQuestions(), 3);
    EXPECT_EQ(PenSelections(dc).size(), 400u);
    // Entities on a hidden layer never hide the question from the visible ones.
    for (int i = 0; i < 200; i += kClickPollStride)
        doc.SetEntityLayer(i, 9);
    // Hides entities 0, kClickPollStride, 2 * kClickPollStride and so on. A loop that asked by
    // entity index would ask only at hidden ones, so the count has to follow the visible entities.
    doc.SetLayerFlags(9, 4);
    dc.ClearLog();
    doc.DrawEntities(dc, view, nullptr);
    // The click is still waiting, so the question before the first visible entity is answered yes
    // and nothing is drawn.
    EXPECT_EQ(pump.ClickQuestions(), 4);
    EXPECT_TRUE(PenSelections(dc).empty());
}

TEST_F(DrawLoopTest, WhilePrintingTheAbortWordEndsTheLoop)
{
    for (int i = 0; i < 40; ++i)
        AddLine(0, i, 50, i, 0x02000000);
    RecordingDC dc(160, 120);
    // Without a main frame the word is the procedure's own.
    ASSERT_EQ(GetMainFrame(), nullptr);
    // The function returns a reference, so the test can set the word directly. A nonzero word
    // makes the abort procedure return 0, which means stop; zero lets the printing go on.
    PrintAbortWord() = 1;
    EXPECT_EQ(PrintAbortProc(&dc, 0), 0);
    PrintAbortWord() = 0;
    EXPECT_EQ(PrintAbortProc(&dc, 0), 1);
    {
        ActiveViewScope scope;
        // Compares addresses: with a main frame present the word must be the frame's own member,
        // not a copy of it.
        EXPECT_EQ(&PrintAbortWord(), &scope.frame.m_abort);
        GetTarvApp().PrintingBusy = 1;
        doc.DrawEntities(dc, view, nullptr);
        // All 40 lines are drawn while the word is 0, with two pen entries each.
        EXPECT_EQ(PenSelections(dc).size(), 80u);
        // A Cancel of the progress dialog: the loop stops before the next entity.
        scope.frame.m_abort = 1;
        dc.ClearLog();
        EXPECT_EQ(PrintAbortProc(&dc, 0), 0);
        doc.DrawEntities(dc, view, nullptr);
        GetTarvApp().PrintingBusy = 0;
        EXPECT_TRUE(PenSelections(dc).empty());
    }
}

TEST_F(DrawLoopTest, CullingKeepsWhatTouchesTheClipBox)
{
    AddLine(-10, -10, 10, 10, 0x02000001);     // around the target: the centre
    AddLine(5000, 5000, 5100, 5100, 0x02000002); // far away
    RecordingDC dc(160, 120);
    // A box of 20 by 20 pixels around the window centre, where the first line passes. The second
    // line lies far outside it.
    const double clip[4] = {70, 50, 90, 70};
    doc.DrawEntities(dc, view, clip);
    EXPECT_EQ(PenSelections(dc).size(), 2u);
    doc.directDrawing = 1; // no culling while drawing directly
    dc.ClearLog();
    doc.DrawEntities(dc, view, clip);
    EXPECT_EQ(PenSelections(dc).size(), 4u);
}

TEST_F(DrawLoopTest, MeshRowDrawsItsGroupOnlyWithTheFlag)
{
    // The header has no points of its own; its count of 2 is the number of rows that follow. It
    // gets index 0 and the rows 1 and 2.
    doc.AddEntityWithPoints(32, nullptr, 2, {});
    const PointRecord row0[3] = {P(0, 0), P(10, 0), P(20, 0)};
    const PointRecord row1[3] = {P(0, 10), P(10, 10), P(20, 10)};
    doc.AddEntityWithPoints(33, row0, 3, {});
    doc.AddEntityWithPoints(33, row1, 3, {});
    RecordingDC dc(160, 120);
    // Index 1 is the first row. With a last argument of 0 it draws nothing; with 1 it draws the
    // group.
    DrawEntity(dc, view, 1, 0);
    EXPECT_TRUE(dc.GetLog().empty());
    DrawEntity(dc, view, 1, 1);
    EXPECT_FALSE(dc.GetLog().empty());
    // A row without a header before it draws nothing.
    CTarvDoc lone;
    lone.AddEntityWithPoints(33, row0, 3, {});
    CTarvView loneView;
    loneView.Attach(&lone, nullptr);
    dc.ClearLog();
    DrawEntity(dc, loneView, 0, 1);
    EXPECT_TRUE(dc.GetLog().empty());
}

// Fills the fixture's document with one drawing of many entity types and compares its raster image
// with stored ones. Any change to the entities, the window size or the font changes both images.
class GoldenTest : public DrawLoopTest {
protected:
    void SetUp() override
    {
        // The base attaches the view and sets the default camera first; the larger window and the
        // scale below then replace its values.
        DrawLoopTest::SetUp();
        GetFontService().RegisterFontFile("Arial", kPinnedFont);
        view.OnSize(240, 180);
        view.windowCenterX = 120;
        view.windowCenterY = 90;
        view.scale = 1.0;
        const auto add = [this](std::uint16_t type, std::vector<PointRecord> points,
                                ColorRef color, const char* text = "") {
            doc.AddEntityWithPoints(type, points.data(), int(points.size()), text);
            doc.SetEntityColor(doc.GetEntityCount() - 1, color);
        };
        add(1, {P(-80, -60), P(80, -60)}, 0x02000000);
        add(1, {P(-80, -50), P(-60, -30), P(-40, -50), P(-20, -30)}, 0x020000FF);
        add(16, {P(40, 30), P(60, 30)}, 0x02FF0000);
        add(16, {P(-40, 30), P(-20, 30), P(-40, 50)}, 0x02008000);
        add(4, {P(0, -40), P(20, -20), P(40, -40), P(60, -20)}, 0x02800080);
        add(11, {P(-80, 0), P(-60, 40), P(-40, -20), P(-20, 20)}, 0x02008080);
        add(12, {P(0, 0), P(20, 40), P(40, 0), P(60, 40), P(80, 0)}, 0x02808000);
        add(31, {P(-70, 60), P(-50, 60), P(-50, 80), P(-70, 80), P(-70, 60)}, 0x02404040);
        add(3, {P(0, 60), P(60, 60)}, 0x02000080, "Text");
        doc.AddEntityWithPoints(32, nullptr, 3, {});
        for (int r = 0; r < 3; ++r) {
            // The middle point stays at z = 0 while the ends rise by 10 per row, to 20 in the last
            // one, so the mesh is folded and not flat.
            const std::vector<PointRecord> row = {P(20, 70 + 8 * r, 10 * r), P(35, 70 + 8 * r),
                                                  P(50, 70 + 8 * r, 10 * r)};
            doc.AddEntityWithPoints(33, row.data(), 3, {});
        }
    }
    void TearDown() override
    {
        // The font service outlives the fixture; without this, later tests would still get the
        // pinned font for "Arial".
        GetFontService().ClearRegisteredFonts();
        DrawLoopTest::TearDown();
    }
    DCBitmap Render()
    {
        // The tests change camera fields between two calls, so the matrix is rebuilt before every
        // drawing.
        view.BuildViewMatrix();
        RasterDC dc(240, 180, 0xFFFFFF);
        doc.DrawEntities(dc, view, nullptr);
        return dc.GetBitmap();
    }
};

TEST_F(GoldenTest, PerspectiveAndParallelViews)
{
    EXPECT_TRUE(MatchesGolden(Render(), "display/drawloop-perspective.png"));
    // The same drawing again, now in parallel projection with both angles at 0. The default camera
    // has to be rendered first because these lines overwrite it.
    view.projection = 1;
    view.elevation = 0.0;
    view.azimuth = 0.0;
    EXPECT_TRUE(MatchesGolden(Render(), "display/drawloop-parallel.png"));
}

} // namespace
