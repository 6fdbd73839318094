// The layer item drawing the layer lists share: text, colours, strike-out, focus.
#include "bars/OwnerDrawn.h"
#include "doc/CTarvDoc.h"
#include "platform/FontService.h"
#include "platform/FreeTypeTextRenderer.h"
#include "platform/RasterDC.h"
#include "platform/RecordingDC.h"
#include "platform/SystemColors.h"
#include "store/LayersAndMarks.h"
#include "support/ImageCompare.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Draws single layer items through DrawLayerItem and checks them in two ways. RecordingDC keeps a
// log of the drawing calls, which Find searches by prefix, and RasterDC keeps pixels that are
// compared directly. Each test sets flags or names on a CTarvDoc, and Item packs the layer number
// into the structure the drawing code reads. System colours and the device text renderer are
// process-wide, so tests that depend on them call ResetSysColors or hold a PinnedText while
// drawing.
const std::string kPinnedFont = std::string(TARV_TEST_DATA) + "/fonts/LiberationSans-Regular.ttf";

// Device text from the pinned font for one test.
class PinnedText {
public:
    // The renderer is built from m_fonts, so m_fonts has to stay declared before it: members are
    // constructed in declaration order.
    PinnedText() : m_renderer(m_fonts)
    {
        m_fonts.RegisterFontFile("Arial", kPinnedFont);
        // Saved before the replacement on the next line; in the other order the destructor would
        // put back a pointer to this object's own dead renderer.
        m_previous = GetDeviceTextRenderer();
        SetDeviceTextRenderer(&m_renderer);
    }
    // A destructor's body runs before its members are destroyed, so the global pointer has left
    // m_renderer by the time that goes.
    ~PinnedText() { SetDeviceTextRenderer(m_previous); }

private:
    FontService m_fonts;
    FreeTypeTextRenderer m_renderer;
    DeviceTextRenderer* m_previous = nullptr;
};

DrawItemStruct Item(DeviceContext& dc, int layer, unsigned state = 0,
                    unsigned action = ODA_DRAWENTIRE, int top = 0)
{
    DrawItemStruct item;
    item.dc = &dc;
    item.rect = DCRect{0, top, 320, top + kLayerItemHeight};
    item.action = action;
    item.state = state;
    // The layer sits in the upper 16 bits: layer 3 becomes 0x00030000 and the lower half stays
    // zero.
    item.itemData = std::uint32_t(layer) << 16;
    return item;
}

// Gives the first logged line that starts with the prefix. If the call was never made the result
// is empty, so the comparison fails instead of reading past the log.
std::string Find(const std::vector<std::string>& log, const std::string& prefix)
{
    for (const std::string& line : log)
        if (line.rfind(prefix, 0) == 0)
            return line;
    return {};
}

std::string Hex(ColorRef c)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", c);
    return text;
}

// Star or blank, the number in three places, two blanks, then the name: six characters before the
// name. Layer 7 has a name of 5, so 39 blanks fill it to 50; layer 200 has 6 + 20 + 24.
TEST(LayerItem, TextHoldsStarNumberAndNamePaddedToFifty)
{
    CTarvDoc doc;
    doc.SetLayerName(7, "W\xE4nde");
    doc.SetLayerFlags(7, kLayerInUse | kLayerVisible);
    doc.SetLayerFlags(12, kLayerVisible);
    doc.SetLayerName(200, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"); // cut to the table's 20 places
    EXPECT_EQ(FormatLayerItemText(doc, 7), "*  7  W\xE4nde" + std::string(39, ' '));
    EXPECT_EQ(FormatLayerItemText(doc, 12), "  12  " + std::string(44, ' '));
    EXPECT_EQ(FormatLayerItemText(doc, 200), " 200  ABCDEFGHIJKLMNOPQRST" + std::string(24, ' '));
}

// Selection decides the background, visibility decides whether the text is grey, and the bar is
// left out only when a layer is both visible and editable.
TEST(LayerItem, ColoursAndStrikeOutFollowTheFlags)
{
    ResetSysColors();
    const ColorRef window = GetSysColor(COLOR_WINDOW);
    const ColorRef text = GetSysColor(COLOR_WINDOWTEXT);
    const ColorRef highlight = GetSysColor(COLOR_HIGHLIGHT);
    const ColorRef highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    struct Case {
        unsigned flags;
        bool selected;
        ColorRef fore, back;
        bool struck;
    };
    const Case cases[] = {
        {kLayerVisible | kLayerEditable, false, text, window, false},
        {kLayerVisible | kLayerEditable, true, highlightText, highlight, false},
        // Holding entities, visible, not editable: normal colour, struck out.
        {kLayerInUse | kLayerVisible, false, text, window, true},
        // Hidden: light grey even on the highlight, struck out.
        {kLayerEditable, true, kHiddenLayerTextColor, highlight, true},
        {0, false, kHiddenLayerTextColor, window, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " selected " << c.selected);
        CTarvDoc doc;
        doc.SetLayerFlags(3, std::uint8_t(c.flags));
        RecordingDC dc;
        DrawLayerItem(Item(dc, 3, c.selected ? unsigned(ODS_SELECTED) : 0u), &doc);
        const std::vector<std::string>& log = dc.GetLog();
        EXPECT_EQ(Find(log, "SelectFont"),
                  std::string("SelectFont -13 0 0 400 0 0 ") + (c.struck ? "1" : "0") + " 0 Arial");
        EXPECT_EQ(Find(log, "SetTextColor"), "SetTextColor " + Hex(c.fore));
        EXPECT_EQ(Find(log, "FillRect"), "FillRect 0 0 320 20 0 " + Hex(c.back));
        // The prefix "TextOut 0 10 " has 13 characters, so 16 keeps just the star column and the
        // two blanks ahead of the digit 3.
        EXPECT_EQ(Find(log, "TextOut").substr(0, 16),
                  std::string("TextOut 0 10 ") +
                      ((c.flags & unsigned(kLayerInUse)) ? "*  " : "   "));
    }
}

TEST(LayerItem, NothingWithoutADrawingOrOutsideTheLayers)
{
    CTarvDoc doc;
    RecordingDC dc;
    DrawLayerItem(Item(dc, 3), nullptr);
    // Layer 256 is refused, although its number fits the upper half of the item data.
    DrawLayerItem(Item(dc, 256), &doc);
    DrawItemStruct noDc = Item(dc, 3);
    noDc.dc = nullptr;
    DrawLayerItem(noDc, &doc);
    EXPECT_TRUE(dc.GetLog().empty()) << dc.GetLogText();
}

TEST(LayerItem, FocusOutlineSitsOnePixelInsideTopAndBottomAndUndoesItself)
{
    CTarvDoc doc;
    RasterDC dc(320, 20, 0x123456);
    // A copy, so later drawing on dc cannot alter the picture it is compared with.
    const DCBitmap before = dc.GetBitmap();
    DrawLayerItem(Item(dc, 1, ODS_FOCUS, ODA_FOCUS), &doc);
    const DCBitmap& after = dc.GetBitmap();
    auto changed = [&](int x, int y) {
        const std::size_t i = std::size_t(y) * 320 + std::size_t(x);
        return after.pixels[i] != before.pixels[i];
    };
    // In an item 20 high the outline uses rows 1 and 18. The untouched point (5,10) shows that a
    // focus action neither fills the background nor draws text.
    EXPECT_TRUE(changed(0, 1));
    EXPECT_TRUE(changed(0, 18));
    EXPECT_FALSE(changed(0, 0));
    EXPECT_FALSE(changed(0, 19));
    EXPECT_FALSE(changed(5, 10));
    // The same outline drawn twice must restore every pixel, which lets the focus be removed
    // without repainting the item.
    DrawLayerItem(Item(dc, 1, ODS_FOCUS, ODA_FOCUS), &doc);
    EXPECT_EQ(dc.GetBitmap().pixels, before.pixels);
}

TEST(LayerItem, StrikeOutRunsThroughThePaddingAndTheItemIsCut)
{
    // Must outlive both draws below; the fixed font file keeps the glyphs equal to those in the
    // stored picture.
    PinnedText pinned;
    ResetSysColors();
    CTarvDoc doc;
    doc.SetLayerFlags(1, kLayerVisible | kLayerEditable);
    doc.SetLayerFlags(2, kLayerVisible);
    RasterDC dc(320, 2 * kLayerItemHeight, 0x00FF00);
    DrawLayerItem(Item(dc, 1, 0, ODA_DRAWENTIRE, 0), &doc);
    DrawLayerItem(Item(dc, 2, 0, ODA_DRAWENTIRE, kLayerItemHeight), &doc);
    const DCBitmap& b = dc.GetBitmap();
    // Beyond the digits lies only padding: a struck item shows its bar there.
    auto darkInColumn = [&](int x, int top) {
        // Only pure black counts as dark, which is why the system colours are reset before
        // drawing.
        for (int y = top; y < top + kLayerItemHeight; ++y)
            if (b.pixels[std::size_t(y) * 320 + std::size_t(x)] == 0)
                return true;
        return false;
    };
    EXPECT_FALSE(darkInColumn(150, 0));
    EXPECT_TRUE(darkInColumn(150, kLayerItemHeight));
    // Nothing of the surface's green is left: the items cover their rectangles.
    EXPECT_EQ(std::count(b.pixels.begin(), b.pixels.end(), 0x00FF00u), 0);
    EXPECT_TRUE(MatchesGolden(b, "doc/layer-items.png"));
}

} // namespace
