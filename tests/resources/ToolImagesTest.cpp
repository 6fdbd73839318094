// The button pictures: the table reads cleanly, every strip matches its bar's table, the
// pictures match their goldens, and a malformed table is refused line by line.
#include "bars/CommandGroupState.h"
#include "bars/ToolGroups.h"
#include "platform/FontService.h"
#include "platform/FreeTypeTextRenderer.h"
#include "resources/ResourceData.h"
#include "resources/ToolImages.h"
#include "support/ImageCompare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drops the zeros and keeps the order and any repeats. A zero in a bar's table has no image in the
// strip, so it must go before ids and images are compared one to one.
std::vector<std::uint16_t> NonZero(std::span<const std::uint16_t> ids)
{
    std::vector<std::uint16_t> out;
    for (std::uint16_t id : ids)
        if (id != 0)
            out.push_back(id);
    return out;
}

TEST(ToolImages, TheProgramsTableReadsWithoutAnError)
{
    // The table is a text resource; the same parser that reads it here is fed inline tables in the
    // tests below.
    const std::optional<std::string_view> text = FindResourceBlob("images/tools.txt");
    ASSERT_TRUE(text.has_value());
    std::vector<std::string> errors;
    const ToolImageTable table = ParseToolImageTable(*text, &errors);
    // The streamed part runs only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_GE(table.pictures.size(), 20u);
}

// Ties the drawn strips to the bars' id tables. An id added to a bar without its image, or put in
// another order, would shift the pictures after it onto the wrong buttons.
TEST(ToolImages, EveryStripHoldsOneImagePerIdOfItsTableInOrder)
{
    struct Case {
        int bitmap;
        std::vector<std::uint16_t> ids;
    };
    std::vector<Case> cases;
    cases.push_back({kMainToolBarBitmap, NonZero(MainToolBarIds())});
    for (ToolGroup g : {ToolGroup::Command, ToolGroup::View, ToolGroup::Color, ToolGroup::Material,
                        ToolGroup::Snap, ToolGroup::Macro}) {
        const ToolGroupInfo& info = GetToolGroupInfo(g);
        cases.push_back({info.bitmap, NonZero(info.ids)});
    }
    // Groups 1 to 9 have tables of their own; group 0 leads to the fall-back strip, checked
    // further down.
    for (int group = 1; group <= 9; ++group) {
        const FlyoutGroup& ids = FlyoutTable()[std::size_t(group)];
        // The span is cut to the group's own length, so entries of the row beyond it are not taken
        // for ids.
        cases.push_back({FlyoutGroupBitmap(group),
                         NonZero(std::span(ids.data(), std::size_t(FlyoutGroupLength(group))))});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitmap);
        EXPECT_EQ(ToolStripIds(c.bitmap), c.ids);
        const DCBitmap* strip = GetToolStrip(c.bitmap);
        ASSERT_NE(strip, nullptr);
        // Images stand side by side in one row, so the width gives their count: two images of 16
        // pixels make a strip 32 wide.
        EXPECT_EQ(strip->width, int(c.ids.size()) * kToolImageWidth);
        EXPECT_EQ(strip->height, kToolImageHeight);
    }
    // The fall-back strip of other groups and the info boxes' one-image strip are there too.
    EXPECT_NE(GetToolStrip(FlyoutGroupBitmap(0)), nullptr);
    EXPECT_EQ(ToolStripIds(5005).size(), 1u);
    EXPECT_EQ(GetToolStrip(4711), nullptr);
    // Positions count from 0: strip 5001 has 11 images, so 10 is the last, while 11 and -1 give no
    // value instead of a neighbouring image.
    EXPECT_FALSE(GetToolStripImage(5001, 11).has_value());
    EXPECT_FALSE(GetToolStripImage(5001, -1).has_value());
    ASSERT_TRUE(GetToolStripImage(5001, 10).has_value());
}

TEST(ToolImages, StripsMatchTheirGoldens)
{
    for (int bitmap : {2, 5000, 5001, 5003, 5004, 5005, 5006, 5007, 5008, 5009, 5010, 5011, 5012,
                       5013, 5018, 5019, 5020, 5044}) {
        SCOPED_TRACE(bitmap);
        const DCBitmap* strip = GetToolStrip(bitmap);
        ASSERT_NE(strip, nullptr);
        // The golden is named after the bitmap id, such as toolimages/strip5001.png, so a new
        // strip in the list needs a file of that name.
        EXPECT_TRUE(MatchesGolden(*strip, "toolimages/strip" + std::to_string(bitmap) + ".png"));
    }
}

TEST(ToolImages, NamedPicturesMatchTheirGoldensInThePinnedFont)
{
    FontService fonts;
    // Text asking for Arial is drawn from this test font file, so the pixels do not depend on the
    // fonts installed on the machine.
    fonts.RegisterFontFile("Arial",
                           std::string(TARV_TEST_DATA) + "/fonts/LiberationSans-Regular.ttf");
    FreeTypeTextRenderer renderer(fonts);
    DeviceTextRenderer* previous = GetDeviceTextRenderer();
    // The device renderer is shared by the whole program and held as a plain pointer. It must be
    // set before the pictures are rendered, since the goldens hold text drawn with the pinned
    // font.
    SetDeviceTextRenderer(&renderer);
    const ToolImageTable& table = GetToolImageTable();
    struct Case {
        const char* name;
        int width, height;
    };
    const Case cases[] = {{"IDB_SYSBTN", 12, 9}, {"IDB_SYSBTNDN", 12, 9}, {"OKU", 84, 23},
                          {"OKD", 84, 23},       {"OKF", 84, 23},         {"CANCELU", 84, 23},
                          {"CANCELD", 84, 23},   {"CANCELF", 84, 23},     {"5014", 60, 17},
                          {"5015", 60, 17},      {"5016", 60, 17},        {"5017", 60, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolPicture* picture = table.Find(c.name);
        ASSERT_NE(picture, nullptr);
        // The picture is rendered straight from the table for the comparison; the lookup by name
        // is checked apart from it below.
        const DCBitmap bitmap = RenderToolPicture(table, *picture);
        EXPECT_EQ(bitmap.width, c.width);
        EXPECT_EQ(bitmap.height, c.height);
        EXPECT_TRUE(MatchesGolden(bitmap, std::string("toolimages/") + c.name + ".png"));
        EXPECT_NE(GetNamedToolBitmap(c.name), nullptr);
    }
    // Must come before the end of the test: renderer and fonts are locals, and the shared pointer
    // would outlive them.
    SetDeviceTextRenderer(previous);
    EXPECT_EQ(GetNamedToolBitmap("HELPU"), nullptr);
    EXPECT_EQ(GetNamedToolBitmap("5001"), nullptr); // a strip is no named picture
}

TEST(ToolImages, MalformedLinesAreReportedAndSkipped)
{
    const std::string text = "line 1 1 2 2\r\n"       // 1: outside an image
                             "strip 77 silver\r\n"    // 2
                             "image 12\r"             // 3, CR alone ends a line
                             "pen mauve\n"            // 4: unknown colour
                             "line 1 2 3\n"           // 5: odd count
                             "rect 1 2 3 4 5\n"       // 6: too many
                             "circle 1 1 -2\n"        // 7: negative radius
                             "poly 1 1 2 2 x 3\n"     // 8: not a number
                             "dot 99999 1\n"          // 9: out of range
                             "wobble 1 2\n"           // 10: unknown step
                             "pen #12345g\n"          // 11: bad hex
                             "image 0\n"              // 12: id out of range
                             "fill red ; a comment\n" // 13: fine
                             "copy 77:12\n"           // 14: copies itself, harmless
                             "rect 0 0 3 3\n"         // 15: fine
                             "image 13\n"             // 16
                             "strip 77\n"             // 17: twice
                             "picture X 0 5\n"        // 18: empty size
                             "dot 1 1\n";             // 19: belongs to nothing
    std::vector<std::string> errors;
    const ToolImageTable table = ParseToolImageTable(text, &errors);
    const std::vector<std::string> expected = {
        "line 1: a drawing step outside an image",
        "line 4: unknown colour",
        "line 5: wrong count of numbers",
        "line 6: wrong count of numbers",
        "line 7: negative radius",
        "line 8: not a number in range",
        "line 9: not a number in range",
        "line 10: unknown step",
        "line 11: unknown colour",
        "line 12: image takes a command id",
        "line 17: the strip is there already",
        "line 18: picture takes a name, width, height and perhaps a background",
        "line 19: a drawing step outside an image",
    };
    // Comparing the whole list fixes wording, line numbers and order, and shows that the six good
    // lines of the 19 report nothing.
    EXPECT_EQ(errors, expected);
    // Neither the second strip 77 nor the picture of empty size leaves an entry behind.
    ASSERT_EQ(table.pictures.size(), 1u);
    ASSERT_EQ(table.pictures[0].images.size(), 2u);
    EXPECT_EQ(table.pictures[0].images[0].key, "12");
    // The three are fill, copy and rect; the self-copy counts as a step, because reading does not
    // follow copies.
    EXPECT_EQ(table.pictures[0].images[0].ops.size(), 3u);
    EXPECT_TRUE(table.pictures[0].images[1].ops.empty());
    // Drawing what was read never fails, the self-copy included.
    EXPECT_EQ(RenderToolPicture(table, table.pictures[0]).width, 32);
}

TEST(ToolImages, CopiesDrawTheirSourceAndCyclesEnd)
{
    std::vector<std::string> errors;
    // Image 2 copies image 1, then itself, then a name that does not exist. The last two are no
    // errors when read, and drawing must get past them to the line that follows. Image 2 sets no
    // pen of its own, yet its line is expected in red.
    const ToolImageTable table = ParseToolImageTable("strip 9 white\n"
                                                     "image 1\n"
                                                     "pen red\n"
                                                     "dot 3 4\n"
                                                     "image 2\n"
                                                     "copy 9:1\n"
                                                     "copy 9:2\n"
                                                     "copy NOWHERE\n"
                                                     "line 0 0 0 14\n",
                                                     &errors);
    ASSERT_TRUE(errors.empty());
    const DCBitmap b = RenderToolPicture(table, table.pictures[0]);
    ASSERT_EQ(b.width, 32);
    // Pixels lie row by row with no padding, 32 to a row: (19, 4) is at 4 * 32 + 19 = 147.
    auto at = [&](int x, int y) { return b.pixels[std::size_t(y * 32 + x)]; };
    EXPECT_EQ(at(3, 4), 0xFF0000u);
    // The copied dot keeps its place within the cell: the second cell starts at x = 16, so (3, 4)
    // becomes (19, 4).
    EXPECT_EQ(at(16 + 3, 4), 0xFF0000u);
    // The line keeps its end pixel, and each image stays in its cell.
    EXPECT_EQ(at(16, 14), 0xFF0000u);
    // x = 15 is the last column of the first cell, right beside the line, and must still show the
    // strip's white background.
    EXPECT_EQ(at(15, 14), 0xFFFFFFu);
}

} // namespace
