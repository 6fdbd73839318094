// Small hand-written files for the importers' placement and message mends: attributes at their
// insertion point, composite members with their own matrix, parameter-space curves, rotated
// array inserts, undefined blocks, metafile sizes, umlauts in messages, a full store's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "exchange/CTvImport.h"
#include "exchange/DxfTestSupport.h"
#include "exchange/IgesTestSupport.h"
#include "exchange/WmfTestSupport.h"
#include "modelling/CTarvCmdSave.h"
#include "support/WholeDrawing.h"

namespace {

using G = std::vector<std::pair<int, std::string>>;

// The box of an entity's points.
struct Box {
    double x0 = 1e300, y0 = 1e300, z0 = 1e300, x1 = -1e300, y1 = -1e300, z1 = -1e300;
};

Box BoxOf(const std::vector<PointRecord>& points)
{
    Box b;
    for (const PointRecord& p : points) {
        b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y), b.z0 = std::min(b.z0, p.z);
        b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y), b.z1 = std::max(b.z1, p.z);
    }
    return b;
}

// An attribute box: lower left at the insertion point, along x, as high as the text setting.
void ExpectAttributeAt(const CTarvDoc& doc, int32_t i, double x, double y, double z, double h)
{
    ASSERT_EQ(doc.GetEntityType(i), 15);
    EntityRecord record;
    std::vector<PointRecord> p;
    doc.GetEntityWithPoints(i, record, p);
    ASSERT_EQ(p.size(), 4u);
    ExpectPoint(p[0], x, y, z, 1e-6);
    EXPECT_GT(p[1].x - p[0].x, 0.0); // a width of its own
    EXPECT_NEAR(p[1].y, y, 1e-6);
    EXPECT_NEAR(p[2].y - p[0].y, h, 1e-6);
    EXPECT_NEAR(p[2].x, x, 1e-6);
    ExpectPoint(p[3], p[1].x, p[2].y, z, 1e-6);
}

TEST(AttributeBox, DxfAttribInAnInsertLandsAtItsPointInEveryView)
{
    WholeDrawing drawing;
    ASSERT_NE(drawing.doc, nullptr);
    CTarvDoc& doc = *drawing.doc;
    FakeMessageSink messages;
    const double height = GetTarvApp().Text2DSize;
    const double u = doc.GetUnitsFactor();
    const G groups = {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},   {2, "B"},
                      {0, "ATTRIB"},  {1, "W1"},     {10, "1"},      {20, "2"},
                      {40, "2.5"},    {0, "ENDBLK"}, {0, "ENDSEC"},  {0, "SECTION"},
                      {2, "ENTITIES"}, {0, "INSERT"}, {2, "B"},      {10, "10"},
                      {20, "20"},     {0, "ENDSEC"}, {0, "EOF"}};
    const int32_t before = doc.GetEntityCount();
    {
        CTvImport worker(&doc);
        ASSERT_EQ(worker.ImportDxfBytes(Dxf(groups), "attrib.dxf"), 1);
    }
    // The one in the block stays where the block puts it; the insert's copy is moved with it.
    ASSERT_EQ(doc.GetEntityCount(), before + 2);
    ExpectAttributeAt(doc, before, 1 * u, 2 * u, 0, 2.5 * u);
    ExpectAttributeAt(doc, before + 1, 11 * u, 22 * u, 0, 2.5 * u);
    // Nothing far away: the drawing's box is that of the two attributes.
    PointRecord box[2];
    doc.GetDrawingBox(box, 0);
    EXPECT_GT(box[0].x, 0.5 * u);
    EXPECT_LT(box[1].y, 30 * u);
    EXPECT_NEAR(box[0].z, 0.0, 0.1);
    EXPECT_NEAR(box[1].z, 0.0, 0.1);
    GetTarvApp().Text2DSize = height;
}

// The Attribute command builds through the same call: at the entered point, whichever view
// is active and whatever its zoom.
TEST(AttributeBox, AttributeCommandBuildsAtTheEnteredPoint)
{
    WholeDrawing drawing;
    ASSERT_NE(drawing.doc, nullptr);
    CTarvDoc& doc = *drawing.doc;
    const double height = GetTarvApp().Text2DSize;
    GetTarvApp().Text2DSize = 4.0;
    for (int v = 0; v < int(doc.GetViews().size()); ++v) {
        SCOPED_TRACE(v);
        CTarvView& view = drawing.View(v);
        view.scale *= 3.0;
        view.BuildViewMatrix();
        PointRecord points[5] = {{5.0, 6.0, 7.0, 1.0}};
        const int32_t before = doc.GetEntityCount();
        EXPECT_EQ(CTarvCmdSave(doc, &view).BuildText(1, "Pos", 1, points), 1);
        ASSERT_EQ(doc.GetEntityCount(), before + 1);
        ExpectAttributeAt(doc, before, 5, 6, 7, 4.0);
    }
    GetTarvApp().Text2DSize = height;
}

class IgesMendsTest : public DxfImportTest {
protected:
    int ImportIges(const std::vector<IgesTestEntry>& list)
    {
        doc.ResetDrawing();
        doc.SetUnitsFactor(1.0);
        messages.Clear();
        CTvImport worker(&doc);
        return worker.ImportIgesBytes(IgesText(list));
    }
};

// A composite's member with its own matrix is placed by it first, then by the composite's.
TEST_F(IgesMendsTest, CompositeMemberTakesItsOwnMatrix)
{
    const std::vector<IgesTestEntry> list = {
        {124, "1.,0.,0.,5.,0.,1.,0.,5.,0.,0.,1.,0."},        // the member's: by (5, 5)
        {100, "0.,5.,0.,10.,0.,0.,0.", 0, 0, 0, 0},          // half circle, x 0..10
        {124, "1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,3."},        // the composite's: z by 3
        {102, "1,@1", 0, 0, 0, 2},
    };
    ASSERT_EQ(ImportIges(list), 1);
    const auto e = Entities();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].type, 1);
    const Box b = BoxOf(e[0].points);
    EXPECT_NEAR(b.x0, 5.0, 1e-9);
    EXPECT_NEAR(b.x1, 15.0, 1e-9);
    EXPECT_NEAR(b.y0, 5.0, 1e-9);
    EXPECT_NEAR(b.y1, 10.0, 1e-9);
    EXPECT_NEAR(b.z0, 3.0, 1e-9);
    EXPECT_NEAR(b.z1, 3.0, 1e-9);
}

// A curve on a surface: its parameter-space curve (a 1 by 2 pi outline) stays out, the model
// curve comes in, and the skipped type is listed, umlauts and all.
TEST_F(IgesMendsTest, ParameterSpaceCurvesAreSkippedAndReported)
{
    const std::vector<IgesTestEntry> list = {
        {106, "2,3,0.,0.,0.,1.,0.,0.,1.,6.283,0.", 12},       // in the surface's parameters
        {110, "0.,0.,0.,10.,0.,0."},                          // in the model
        {142, "1,0,@0,@1,1"},
    };
    ASSERT_EQ(ImportIges(list), 1);
    const auto e = Entities();
    ASSERT_EQ(e.size(), 1u);
    ExpectPoint(e[0].points[1], 10, 0, 0);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Nicht \xFC" "bernommene Eintr\xE4ge:\nTyp 142: 1");
}

// An array insert's grid turns with the insert: columns along its x, rows along its y.
TEST_F(DxfImportTest, RotatedArrayInsertTurnsItsGrid)
{
    const G groups = {{0, "SECTION"}, {2, "BLOCKS"},  {0, "BLOCK"},    {2, "B"},   {0, "LINE"},
                      {11, "1"},      {0, "ENDBLK"},  {0, "ENDSEC"},   {0, "SECTION"},
                      {2, "ENTITIES"}, {0, "INSERT"}, {2, "B"},        {41, "2"},  {42, "2"},
                      {50, "90"},     {70, "2"},      {71, "2"},       {44, "10"}, {45, "20"},
                      {0, "ENDSEC"},  {0, "EOF"}};
    ASSERT_EQ(Import(Dxf(groups)), 1);
    const auto e = Entities();
    ASSERT_EQ(e.size(), 4u);
    // Steps turned by 90 degrees, not scaled: columns go along +y, rows along -x.
    const double starts[4][2] = {{0, 0}, {0, 10}, {-20, 0}, {-20, 10}};
    for (size_t i = 0; i < 4; ++i) {
        ExpectPoint(e[i].points[0], starts[i][0], starts[i][1], 0);
        ExpectPoint(e[i].points[1], starts[i][0], starts[i][1] + 2, 0); // the scaled block
    }
}

TEST_F(DxfImportTest, InsertOfAnUndefinedBlockIsReported)
{
    const G withBlocks = {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},   {2, "B"},
                          {0, "LINE"},    {11, "1"},     {0, "ENDBLK"},  {0, "ENDSEC"},
                          {0, "SECTION"}, {2, "ENTITIES"}, {0, "INSERT"}, {2, "NOPE"},
                          {0, "INSERT"},  {2, "B"},      {0, "ENDSEC"},  {0, "EOF"}};
    ASSERT_EQ(Import(Dxf(withBlocks)), 1);
    EXPECT_EQ(Types(), std::vector<uint16_t>{1});
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("\nINSERT ohne Block \"NOPE\": 1"), std::string::npos)
        << messages.Texts()[0];
    // Without any BLOCKS section every insert is one.
    doc.ResetDrawing();
    doc.SetUnitsFactor(1.0);
    messages.Clear();
    ASSERT_EQ(Import(EntitiesDxf({{0, "INSERT"}, {2, "X"}, {0, "INSERT"}, {2, "X"}})), 1);
    EXPECT_TRUE(Types().empty());
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("\nINSERT ohne Block \"X\": 2"), std::string::npos)
        << messages.Texts()[0];
}

// Some writers count the 22-byte placeable header in the metafile's size; a size that does
// not fit the file even so is still refused.
TEST_F(DxfImportTest, MetafileSizeCountingThePlaceableHeader)
{
    WmfWriter wmf;
    wmf.Rec(0x041B, {10, 10, 0, 0});
    const std::string plain = wmf.File();
    auto withSize = [&](int more) {
        std::string bytes = plain;
        uint32_t words = 0;
        for (int k = 0; k < 4; ++k)
            words |= uint32_t(uint8_t(bytes[22 + 6 + k])) << (8 * k);
        words += uint32_t(more);
        for (int k = 0; k < 4; ++k)
            bytes[size_t(22 + 6 + k)] = char((words >> (8 * k)) & 0xFF);
        return bytes;
    };
    struct Case {
        int more;
        int result;
        size_t entities;
    } const cases[] = {{0, 1, 1}, {11, 1, 1}, {12, 0, 0}, {100, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.more);
        doc.ResetDrawing();
        messages.Clear();
        CTvImport worker(&doc);
        EXPECT_EQ(worker.ImportWmfBytes(withSize(c.more), "size.wmf"), c.result);
        EXPECT_EQ(Entities().size(), c.entities);
        EXPECT_EQ(messages.Texts().size(), c.result ? 0u : 1u);
    }
}

// A sink that notes where the view looks when the message comes.
class LookingSink : public FakeMessageSink {
public:
    int ShowMessage(const std::string& title, const std::string& text, unsigned style) override
    {
        if (view)
            targets.push_back(view->target.x);
        return FakeMessageSink::ShowMessage(title, text, style);
    }
    CTarvView* view = nullptr;
    std::vector<double> targets;
};

// A full store stops the import; what came in is fitted into the views before the message.
TEST(FullStoreImport, TheViewsShowWhatCameInBeforeTheMessage)
{
    CTarvDoc small(StorePageSizes{4, 64});
    small.SetUnitsFactor(1.0);
    CTarvView view;
    view.Attach(&small, nullptr);
    view.SetDefaultCamera(1.0);
    view.OnSize(400, 300);
    view.BuildViewMatrix();
    small.AddView(&view);
    LookingSink sink;
    sink.view = &view;
    G groups = {{0, "SECTION"}, {2, "ENTITIES"}};
    for (int i = 0; i < 500; ++i) {
        groups.push_back({0, "LINE"});
        groups.push_back({10, "500"});
        groups.push_back({11, "501"});
    }
    groups.push_back({0, "ENDSEC"});
    {
        CTvImport worker(&small);
        EXPECT_EQ(worker.ImportDxfBytes(Dxf(groups), "full.dxf"), 0);
    }
    EXPECT_GT(small.GetEntityCount(), 0);
    ASSERT_EQ(sink.targets.size(), 1u);
    EXPECT_NEAR(sink.targets[0], 500.5, 1.0); // fitted onto the lines
    small.RemoveView(&view);
}

} // namespace
