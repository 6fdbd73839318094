// The import worker's hand-over of entities, the progress bar and the mends of the readers
// that need a drawing of their own (full store, vertex colours, zero-length widths).
#include <gtest/gtest.h>

#include <cmath>

#include "exchange/DxfTestSupport.h"
#include "exchange/ImportProgressDialog.h"
#include "platform/RasterDC.h"

namespace {

using G = std::vector<std::pair<int, std::string>>;

// Calls AddImportedEntity directly instead of parsing a file, so the worker's inBlock,
// currentColor and currentLayer are set by hand. Colour and layer must reach the entity in all
// cases. Only an ordinary entity outside a block gets flags 0 and raises entitiesCreated; block
// content and insert markers get flag 8 and stay out of the count.
TEST_F(DxfImportTest, AddedEntitiesAreStampedMarkedAndCounted)
{
    struct Case {
        const char* name;
        int16_t inBlock;
        uint16_t type;
        uint8_t state;
        int counted;
    };
    const std::vector<Case> cases = {
        {"plain", 0, 1, 0, 1},
        {"in a block", 1, 1, 8, 0},
        {"insert marker", 0, kImpInsertMarker, 8, 0},
        {"insert marker in a block", 1, kImpInsertMarker, 8, 0},
    };
    // One point list serves both kinds: a line takes the first two points, an insert marker all
    // four.
    const PointRecord line[4] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 1, 1}, {0, 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.ResetDrawing();
        // A fresh worker for each case starts the counter anew, so the expected count is 0 or 1
        // and not a running sum.
        CTvImport worker(&doc);
        worker.inBlock = c.inBlock;
        worker.currentColor = 0x020000FF;
        worker.currentLayer = 7;
        ASSERT_EQ(worker.AddImportedEntity(c.type, line, c.type == 1 ? 2 : 4, "B"), 1);
        // The drawing was just reset, and the new entity is looked up as the last one in the
        // store.
        const int32_t last = doc.GetEntityCount() - 1;
        EXPECT_EQ(doc.GetEntityColor(last), 0x020000FFu);
        EXPECT_EQ(doc.GetEntityLayer(last), 7);
        EXPECT_EQ(doc.GetEntityFlags(last), c.state);
        EXPECT_EQ(worker.entitiesCreated, c.counted);
    }
}

// A progress window over a raster surface.
class SurfaceWindow : public ImportProgressWindow {
public:
    void SetCaption(const std::string&) override {}
    void SetFieldText(int, const std::string&) override {}
    void ShowField(int, bool) override {}
    void Close() override {}
    // Only field 6441 reports a rectangle, 100 pixels wide, so one pixel of the bar stands for one
    // percent.
    bool GetFieldClientRect(int fieldId, DCRect& rect) override
    {
        rect = DCRect{0, 0, 100, 16};
        return fieldId == 6441;
    }
    DeviceContext* GetFieldDC(int) override { return &surface; }
    void ReleaseFieldDC(int, DeviceContext*) override {}
    DCFont GetDialogFont() override { return DCFont{}; }
    // The starting colour is neither the bar's blue nor white, so a pixel the dialog fails to
    // paint matches neither expectation.
    RasterDC surface{100, 16, 0x123456};
};

// The factory is a plain function without state of its own, so the test passes its window through
// this pointer. It must be set before the dialog is created.
SurfaceWindow* g_window = nullptr;

// Hands out the test's own stack object; the test keeps ownership.
ImportProgressWindow* MakeSurfaceWindow(ImportProgressDialog&)
{
    return g_window;
}

// The blue part ends at base + span * done / total. With base 25, span 50 and 0 of 10 done that is
// pixel 25; 5 of 10 over the full span gives 50. A total of 0 counts as nothing done, and 20 of 10
// stops at 100.
TEST(ImportProgress, BarPaintsTheDoneShareBlue)
{
    struct Case {
        int32_t done, total;
        int16_t base, span;
        int blueUpTo; // pixels of the bar left of it are blue (0x0000FF in the surface's RGB)
    };
    const std::vector<Case> cases = {{0, 0, 0, 100, 0},
                                     {5, 10, 0, 100, 50},
                                     {10, 10, 0, 100, 100},
                                     {0, 10, 25, 50, 25},
                                     {20, 10, 0, 100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.done);
        SurfaceWindow window;
        g_window = &window;
        SetImportProgressWindowFactory(&MakeSurfaceWindow);
        {
            // The inner block ends the dialog's life before the factory is reset and the window it
            // draws on goes away.
            ImportProgressDialog dialog;
            ASSERT_TRUE(dialog.Create());
            dialog.ShowProgress(c.done, c.total, c.base, c.span);
            // The corners show the two parts (the percentage sits in the middle).
            const ColorRef left = window.surface.GetPixel(0, 15);
            const ColorRef right = window.surface.GetPixel(99, 15);
            // The mask drops the top byte 0x02 and leaves 0xFF0000, since a ColorRef holds blue in
            // its third byte.
            const ColorRef kBlue = 0x02FF0000 & 0xFFFFFF;
            const ColorRef kWhite = 0xFFFFFF;
            EXPECT_EQ(left & 0xFFFFFF, c.blueUpTo > 0 ? kBlue : kWhite);
            EXPECT_EQ(right & 0xFFFFFF, c.blueUpTo >= 100 ? kBlue : kWhite);
            // Checks the exact edge: for 25 the pixel at 24 is still blue and the one at 25
            // already white.
            if (c.blueUpTo > 0 && c.blueUpTo < 100) {
                EXPECT_EQ(window.surface.GetPixel(c.blueUpTo - 1, 15) & 0xFFFFFF, kBlue);
                EXPECT_EQ(window.surface.GetPixel(c.blueUpTo, 15) & 0xFFFFFF, kWhite);
            }
        }
        // Without the reset a later dialog would be given a pointer to a window that no longer
        // exists.
        SetImportProgressWindowFactory(nullptr);
        g_window = nullptr;
    }
}

TEST_F(DxfImportTest, FullStoreStopsWithItsMessageAndNoStrays)
{
    // Pages of 4 entities: the store holds 400.
    CTarvDoc small(StorePageSizes{4, 64});
    small.SetUnitsFactor(1.0);
    G blocks = {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},  {2, "B"},       {0, "LINE"},
                {11, "1"},      {0, "ENDBLK"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}};
    // The 500 plain lines alone exceed the store's 400 places, so the import must run full part
    // way, with block content and inserts in play.
    for (int i = 0; i < 500; ++i) {
        blocks.push_back({0, "INSERT"});
        blocks.push_back({2, "B"});
        blocks.push_back({0, "LINE"});
        blocks.push_back({11, "1"});
    }
    blocks.push_back({0, "ENDSEC"});
    CTvImport worker(&small);
    EXPECT_EQ(worker.ImportDxfBytes(Dxf(blocks), "full.dxf"), 0);
    EXPECT_NE(small.GetStoreErrorFlags(), 0);
    ASSERT_EQ(messages.Texts().size(), 1u);
    // Bit 8 is the mark that block content and insert markers carry while importing. An aborted
    // import must clear the 0x18 bits too, or such entities would stay behind in the drawing.
    for (int32_t i = 0; i < small.GetEntityCount(); ++i)
        EXPECT_EQ(small.GetEntityFlags(i) & 0x18, 0);
}

// The vertices name the layer again but give no colour. That must not replace the header's colour
// 1, which is red, 0x020000FF.
TEST_F(DxfImportTest, VertexLayerKeepsTheHeadersColour)
{
    EXPECT_EQ(Import(EntitiesDxf({{0, "POLYLINE"},
                                  {8, "P"},
                                  {62, "1"},
                                  {0, "VERTEX"},
                                  {8, "P"},
                                  {10, "0"},
                                  {20, "0"},
                                  {0, "VERTEX"},
                                  {8, "P"},
                                  {10, "1"},
                                  {20, "0"},
                                  {0, "SEQEND"}})),
              1);
    ASSERT_EQ(Entities().size(), 1u);
    EXPECT_EQ(Entities()[0].color, 0x020000FFu);
}

// Three vertices at the same point give segments of length 0 while the widths 2 and 1 ask for an
// outline beside them. Dividing by that length would yield NaN or infinite coordinates.
TEST_F(DxfImportTest, ZeroLengthCentreLineWithWidthsStaysFinite)
{
    EXPECT_EQ(Import(EntitiesDxf({{0, "POLYLINE"},
                                  {40, "2"},
                                  {41, "1"},
                                  {0, "VERTEX"},
                                  {10, "1"},
                                  {20, "1"},
                                  {0, "VERTEX"},
                                  {10, "1"},
                                  {20, "1"},
                                  {0, "VERTEX"},
                                  {10, "1"},
                                  {20, "1"},
                                  {0, "SEQEND"}})),
              1);
    for (const ImportedEntity& e : Entities())
        for (const PointRecord& p : e.points)
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

} // namespace
