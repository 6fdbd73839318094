// The server item with a test host's stream: store and reload, the extent in hundredths of a
// millimetre without overflow, the picture from the extent's corner, no active view.
#include <gtest/gtest.h>

#include "doc/CTarvApp.h"
#include "doc/CTarvSrvrItem.h"
#include "modelling/CTarvCmdExec.h"
#include "platform/ClipboardPort.h"
#include "platform/RecordingDC.h"
#include "support/FakeMessageSink.h"
#include "support/WholeDrawing.h"

namespace {

// Carries drawings through the server item and checks what comes out: entities written to a byte
// stream and read into a second drawing, pixel extents turned into hundredths of a millimetre,
// output shifted to the corner of the view extents, and a marked entity copied by way of the
// clipboard. Serialize works in both directions, with true as its second argument to write and
// false to read, so the clipboard data can be read back by the same method that reloads a stored
// drawing.
TEST(ServerItem, StoreAndReloadGiveTheSameEntities)
{
    std::vector<std::uint8_t> stream;
    {
        WholeDrawing drawing;
        ASSERT_NE(drawing.doc, nullptr);
        const PointRecord a[2] = {{0, 0, 0, 1}, {10, 20, 0, 1}};
        const PointRecord b[3] = {{1, 2, 3, 1}, {4, 5, 6, 1}, {7, 8, 9, 1}};
        drawing.doc->AddEntityWithPoints(1, a, 2, {});
        drawing.doc->AddEntityWithPoints(2, b, 3, {});
        CTarvSrvrItem item(*drawing.doc);
        ASSERT_TRUE(item.Serialize(stream, true));
        EXPECT_FALSE(stream.empty());
        std::vector<std::uint8_t> linked;
        CTarvSrvrItem link(*drawing.doc, true);
        EXPECT_TRUE(link.Serialize(linked, true));
        EXPECT_TRUE(linked.empty()); // a linked item writes nothing
    }
    // The reload goes into a second drawing, so the two entities counted below can only have come
    // from the stream.
    WholeDrawing fresh;
    ASSERT_NE(fresh.doc, nullptr);
    CTarvSrvrItem item(*fresh.doc);
    ASSERT_TRUE(item.Serialize(stream, false));
    ASSERT_EQ(fresh.doc->GetEntityCount(), 2);
    EntityRecord first, second;
    fresh.doc->GetEntity(0, first);
    fresh.doc->GetEntity(1, second);
    EXPECT_EQ(first.pointCount, 2);
    EXPECT_EQ(second.pointCount, 3);
    EXPECT_EQ(second.type, 2);
    // Bytes that hold no stored drawing must be reported by a false result.
    std::vector<std::uint8_t> garbage = {1, 2, 3};
    EXPECT_FALSE(item.Serialize(garbage, false));
}

TEST(ServerItem, ExtentInHundredthsOfAMillimetre)
{
    struct Case {
        std::int64_t pixels;
        int ppi;
        int himetric;
    };
    // The result is pixels * 2540 / ppi, cut to a whole number: 200 * 2540 / 96 is 5291.67 and
    // gives 5291. A resolution of 0 gives 0 and no division, and a result too large for 32 bits
    // stops at the largest int.
    const Case cases[] = {
        {200, 96, 5291},
        {96, 96, 2540},
        {2'000'000, 96, 52'916'666}, // times 2540 passes 32 bits
        {10, 0, 0},
        {std::int64_t(1) << 40, 1, 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTarvSrvrItem::PixelsToHimetric(c.pixels, c.ppi), c.himetric) << c.pixels;

    WholeDrawing drawing;
    ASSERT_NE(drawing.doc, nullptr);
    drawing.doc->itemExtentX = drawing.doc->itemExtentY = 200;
    CTarvSrvrItem item(*drawing.doc);
    DCSize size;
    ASSERT_TRUE(item.OnGetExtent(size, 96));
    EXPECT_EQ(size, (DCSize{5291, 5291})); // an empty drawing: the item extent
}

TEST(ServerItem, PictureStartsAtTheExtentsCornerAndNeedsAView)
{
    WholeDrawing drawing;
    ASSERT_NE(drawing.doc, nullptr);
    const PointRecord a[2] = {{0, 0, 0, 1}, {10, 20, 0, 1}};
    drawing.doc->AddEntityWithPoints(1, a, 2, {});
    CTarvSrvrItem item(*drawing.doc);
    CTarvView* view = CTarvDoc::GetActiveView();
    ASSERT_NE(view, nullptr);
    double rect[4] = {0, 0, 0, 0};
    drawing.doc->GetViewExtents(*view, rect, 0);
    RecordingDC dc(400, 300);
    ASSERT_TRUE(item.OnDraw(dc));
    ASSERT_FALSE(dc.GetLog().empty());
    // The shift must be the first record, or output before it would land unshifted. The corner is
    // cut to a whole pixel before its sign is turned, so 12.7 would give -12.
    EXPECT_EQ(dc.GetLog().front(), "SetViewportOrg " + std::to_string(-int(rect[0])) + " " +
                                       std::to_string(-int(rect[1])));
    DCSize size;
    item.OnGetExtent(size, 96);
    // With an entity in the drawing the width comes from the view extents, right minus left, and
    // not from the item extent.
    EXPECT_EQ(size.cx, CTarvSrvrItem::PixelsToHimetric(int(rect[2] - rect[0]), 96));

    CTarvDoc other;
    FakeMessageSink messages;
    CTarvSrvrItem orphan(other);
    RecordingDC empty(10, 10);
    // Drawing without a view still returns true; the user gets one message and one beep, and the
    // device context stays untouched.
    EXPECT_TRUE(orphan.OnDraw(empty));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"No Active View!"});
    EXPECT_EQ(messages.BeepCount(), 1);
    EXPECT_TRUE(empty.GetLog().empty());
}

TEST(ServerItem, CopyGoesThroughTheItemAndMakesNoEmbedding)
{
    WholeDrawing drawing;
    ASSERT_NE(drawing.doc, nullptr);
    MemoryClipboard clipboard;
    SetClipboardPort(&clipboard);
    const PointRecord a[2] = {{0, 0, 0, 1}, {10, 20, 0, 1}};
    const PointRecord b[2] = {{5, 5, 0, 1}, {30, 40, 0, 1}};
    drawing.doc->AddEntityWithPoints(1, a, 2, {});
    drawing.doc->AddEntityWithPoints(1, b, 2, {});
    drawing.doc->SetEntityFlags(1, 1);
    drawing.doc->UpdateMarkedList(1, 1);
    EXPECT_EQ(CTarvCmdExec(*drawing.doc).OnEditCopy(), 1);
    const auto copied = clipboard.GetData(kNativeClipboardFormatName);
    const auto picture = clipboard.GetMetafilePicture();
    // The port points to a local clipboard, so it is taken off before the test can end. Both
    // results are fetched first and checked afterwards, so a failing ASSERT cannot return with the
    // port still set.
    SetClipboardPort(nullptr);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->mappingMode, 8);
    EXPECT_GT(picture->xExt, 0);
    EXPECT_GT(picture->metafile.size(), 18u); // the header and records
    ASSERT_TRUE(copied);
    // The copied stream holds the marked line only.
    WholeDrawing fresh;
    ASSERT_NE(fresh.doc, nullptr);
    std::vector<std::uint8_t> stream = *copied;
    ASSERT_TRUE(CTarvSrvrItem(*fresh.doc).Serialize(stream, false));
    EXPECT_EQ(fresh.doc->GetEntityCount(), 1);
    // Copy makes no embedding: prompts and progress stay the drawing's own.
    EXPECT_FALSE(drawing.doc->hasServerItem);
}

} // namespace
