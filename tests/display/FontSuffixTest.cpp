// Font descriptions of texts: the fixed layout written and read, and the current text font.
#include "display/FontSuffix.h"
#include "doc/CTarvApp.h"
#include "platform/FontService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Checks how a text carries its font: a mark byte 0x14 behind the characters, then weight in three
// digits, italic in one, character set and pitch in three each, and the face name; a further mark
// opens an optional measurement. The first tests call the free format and parse functions, which
// work on values passed in. The later ones go through the application object, whose current text
// font is shared by the whole process. Those run in a fixture that puts the font back afterwards.
// The last test sends stored sample files down both paths.
const std::string kMark(1, '\x14');

// TextFont() returns a reference into the shared application object, so a test's changes would
// leak into the next one without the restore in TearDown. The copy also serves as the known
// starting font in the corpus test.
class CurrentFontTest : public ::testing::Test {
protected:
    void SetUp() override { saved = GetTarvApp().TextFont(); }
    void TearDown() override { GetTarvApp().TextFont() = saved; }
    LogFont saved;
};

// The ten digits have no separators, so a value that spilled over its width would shift what
// follows. The fourth case shows the handling: weight 1000 is capped to 999, italic 7 becomes 1,
// character set 300 wraps to 300 - 256 = 044, and pitch -3 wraps to 253. The last face is cut to
// 31 characters.
TEST(FontSuffixFormat, FixedWidthFieldsAndFace)
{
    struct Case {
        int weight, italic, charSet, pitch;
        const char* face;
        std::string expected;
    } cases[] = {
        {700, 0, 0, 34, "Arial", kMark + "7000000034Arial"},
        {400, 1, 2, 18, "Times New Roman", kMark + "4001002018Times New Roman"},
        {100, 0, 255, 49, "X", kMark + "1000255049X"},
        // Out-of-range values keep every field's width.
        {1000, 7, 300, -3, "", kMark + "9991044253"},
        {400, 0, 0, 34, "A-face-name-that-is-far-longer-than-31", kMark + "4000000034" +
                                                                 "A-face-name-that-is-far-longer-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFontSuffix(c.weight, c.italic, c.charSet, c.pitch, c.face), c.expected)
            << c.face;
    // Ties round as printf's %1.2f rounds them (0.125 is exact: to even).
    EXPECT_EQ(FormatMeasurementSuffix(16.0, 0.125, 90.0), kMark + "1 16.00 0.12 90.00");
}

TEST(FontSuffixParse, FieldsMeasurementAndCutInput)
{
    // One result object serves the whole test, so each parse has to clear what the one before
    // left. The first cut case expects every flag false right after a parse that had set them.
    FontSuffixFields f;
    EXPECT_FALSE(ParseFontSuffixFields("Hello", f));

    // The digits split as 600, 1, 300, 034. Three digits can hold more than a byte, so 300 is
    // stored as 44. The trailing carriage return and line feed do not become part of the face.
    ASSERT_TRUE(ParseFontSuffixFields("Hello" + kMark + "6001300034Liberation Sans\r\n", f));
    EXPECT_EQ(f.weight, 600);
    EXPECT_EQ(f.italic, 1);
    EXPECT_EQ(f.charSet, 300 % 256);
    EXPECT_EQ(f.pitchAndFamily, 34);
    EXPECT_EQ(f.face, "Liberation Sans");
    EXPECT_FALSE(f.hasMeasurement);

    // The second mark ends the face, so it stays "Arial". The measurement's numbers are split at
    // blanks and need no decimals: "45" reads as 45.0.
    ASSERT_TRUE(ParseFontSuffixFields("T" + kMark + "4000000034Arial" + kMark + "1 12.50 0.80 45", f));
    EXPECT_EQ(f.face, "Arial");
    ASSERT_TRUE(f.hasMeasurement);
    EXPECT_EQ(f.deviceDigit, 1);
    ASSERT_EQ(f.valueCount, 3);
    EXPECT_DOUBLE_EQ(f.values[0], 12.5);
    EXPECT_DOUBLE_EQ(f.values[1], 0.8);
    EXPECT_DOUBLE_EQ(f.values[2], 45.0);

    // Cut descriptions: what is complete is read, nothing past the end.
    struct Cut {
        // The flags tell which fields were complete. A field counts once its full width is there:
        // "700100" leaves two digits for the character set, so that flag stays false. A bad digit
        // stops the reading: in "7x01000034F" nothing after the broken weight is taken.
        std::string text;
        bool weight, italic, charSet, pitch, face;
    } cuts[] = {
        {"x" + kMark, false, false, false, false, false},
        {"x" + kMark + "70", false, false, false, false, false},
        {"x" + kMark + "700", true, false, false, false, false},
        {"x" + kMark + "7001", true, true, false, false, false},
        {"x" + kMark + "700100", true, true, false, false, false},
        {"x" + kMark + "7001000", true, true, true, false, false},
        {"x" + kMark + "7001000034", true, true, true, true, false},
        {"x" + kMark + "7001000034F", true, true, true, true, true},
        {"x" + kMark + "7x01000034F", false, false, false, false, false},
    };
    for (const Cut& c : cuts) {
        // A copy on the heap of exactly the text's size lets the sanitizer catch over-reads.
        std::string text = c.text;
        text.shrink_to_fit();
        // True means just that a mark was found, even with nothing behind it; callers must look at
        // the has flags before using a field.
        ASSERT_TRUE(ParseFontSuffixFields(std::string_view(text.data(), text.size()), f));
        EXPECT_EQ(f.hasWeight, c.weight) << text.size();
        EXPECT_EQ(f.hasItalic, c.italic) << text.size();
        EXPECT_EQ(f.hasCharSet, c.charSet) << text.size();
        EXPECT_EQ(f.hasPitchAndFamily, c.pitch) << text.size();
        EXPECT_EQ(f.hasFace, c.face) << text.size();
    }
    // A face longer than 31 characters is cut.
    ASSERT_TRUE(ParseFontSuffixFields(kMark + "4000000034" + std::string(50, 'F'), f));
    EXPECT_EQ(f.face.size(), 31u);
}

TEST_F(CurrentFontTest, AppendOnceWithTheCurrentFont)
{
    CTarvApp& app = GetTarvApp();
    app.TextFont().faceName = "Arial";
    app.TextFont().charSet = 0;
    app.TextFont().pitchAndFamily = 34;
    // Style 1 is weight 700 without italic, which gives the leading "7000" in the expected text.
    app.SetFontStyle(1);
    std::string text = "Hello";
    app.AppendFontSuffix(text);
    EXPECT_EQ(text, "Hello" + kMark + "7000000034Arial");
    // The text already carries a description, so a second call must leave it alone instead of
    // stacking another one.
    app.AppendFontSuffix(text);
    EXPECT_EQ(text, "Hello" + kMark + "7000000034Arial");
}

TEST_F(CurrentFontTest, ParseNormalisesTheStyle)
{
    CTarvApp& app = GetTarvApp();
    struct Case {
        std::string text;
        // The current font keeps two weights: 600 and 900 become 700, while 100 becomes 400. The
        // free parser, in contrast, reports 600 as it stands.
        int weight;
        int italic;
        const char* face;
    } cases[] = {
        {"a" + kMark + "6000000034Liberation Serif", 700, 0, "Liberation Serif"},
        {"a" + kMark + "4001000034Arial", 400, 1, "Arial"},
        {"a" + kMark + "9001000034Arial" + kMark + "1 10.00 1.00 0.00", 700, 1, "Arial"},
        {"a" + kMark + "1000000034DejaVu Sans\n", 400, 0, "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        app.ParseFontSuffix(c.text);
        EXPECT_EQ(app.TextFont().weight, c.weight) << c.text;
        EXPECT_EQ(app.TextFont().italic, c.italic) << c.text;
        EXPECT_EQ(app.TextFont().faceName, c.face) << c.text;
    }
    // Presetting a different value proves that 161 came from the text and was not left over from
    // an earlier case.
    app.TextFont().charSet = 7;
    app.ParseFontSuffix("a" + kMark + "4000161034Z");
    EXPECT_EQ(app.TextFont().charSet, 161);

    // No description, or a cut one, changes nothing it does not hold.
    LogFont before = app.TextFont();
    app.ParseFontSuffix("plain text");
    EXPECT_EQ(app.TextFont(), before);
    // Two digits are no complete weight, so the font stays as it was although a mark is present.
    app.ParseFontSuffix("cut" + kMark + "70");
    EXPECT_EQ(app.TextFont(), before);
}

TEST_F(CurrentFontTest, SetFontStyleTable)
{
    CTarvApp& app = GetTarvApp();
    // Bit 0 of the style selects weight 700 and bit 1 italic, so style 3 has both.
    const int expected[4][2] = {{400, 0}, {700, 0}, {400, 1}, {700, 1}};
    for (int style = 0; style < 4; ++style) {
        app.SetFontStyle(style);
        EXPECT_EQ(app.TextFont().weight, expected[style][0]);
        EXPECT_EQ(app.TextFont().italic, expected[style][1]);
    }
    // Styles outside 0 to 3 are ignored: the font still holds style 3 from the last round of the
    // loop.
    app.SetFontStyle(4);
    app.SetFontStyle(-1);
    EXPECT_EQ(app.TextFont().weight, 700);
    EXPECT_EQ(app.TextFont().italic, 1);
}

TEST_F(CurrentFontTest, LoadFontByFaceTakesOutlineFamiliesOnly)
{
    CTarvApp& app = GetTarvApp();
    app.TextFont().faceName = "Arial";
    // An unusual height shows that loading a face replaces the name and pitch but leaves the size
    // alone.
    app.TextFont().height = 33;
    app.LoadFontByFace("Liberation Mono");
    EXPECT_EQ(app.TextFont().faceName, "Liberation Mono");
    EXPECT_EQ(app.TextFont().pitchAndFamily, 0x31);
    EXPECT_EQ(app.TextFont().height, 33);
    // The metric twin's name is kept as the drawing names it.
    app.LoadFontByFace("Arial");
    EXPECT_EQ(app.TextFont().faceName, "Arial");
    EXPECT_EQ(app.TextFont().pitchAndFamily, 0x22);
    // Unknown names, other letter cases and generic names change nothing.
    for (const char* name : {"No Such Face", "liberation mono", "sans-serif", "Fixed", ""}) {
        app.LoadFontByFace(name);
        EXPECT_EQ(app.TextFont().faceName, "Arial") << name;
    }
}

// Every seed and fuzz find: a complete description reads back the same after formatting, the
// face never ends in a line end, and only "pass" files carry a complete description.
TEST_F(CurrentFontTest, CorpusFilesParseAndFormatBack)
{
    const auto root = std::filesystem::path(TARV_TEST_DATA) / "fontsuffix";
    // Counted so that folders with too few samples fail the test instead of passing it with
    // nothing checked.
    int files = 0;
    for (const char* folder : {"pass", "fail", "indeterminate"}) {
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            SCOPED_TRACE(entry.path().string());
            ++files;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
            text.shrink_to_fit();
            FontSuffixFields f;
            const bool found = ParseFontSuffixFields(std::string_view(text.data(), text.size()), f);
            // These samples contain a mark but break off before the pitch field is complete.
            if (std::string_view(folder) == "fail") {
                EXPECT_TRUE(found);
                EXPECT_FALSE(f.hasPitchAndFamily);
            }
            EXPECT_LE(f.face.size(), std::size_t(kFontSuffixFaceMax));
            if (!f.face.empty()) {
                EXPECT_NE(f.face.back(), '\r');
                EXPECT_NE(f.face.back(), '\n');
            }
            // The pitch is the last of the fixed fields, so its flag implies that weight, italic
            // and character set were read too and can be formatted again.
            if (f.hasPitchAndFamily) {
                FontSuffixFields back;
                ASSERT_TRUE(ParseFontSuffixFields(
                    FormatFontSuffix(f.weight, f.italic, f.charSet, f.pitchAndFamily, f.face),
                    back));
                EXPECT_EQ(back.weight, f.weight);
                EXPECT_EQ(back.charSet, f.charSet);
                EXPECT_EQ(back.face, f.face);
            }
            GetTarvApp().ParseFontSuffix(text);
            // Without a face in the file the current one must survive. That comparison holds
            // because the saved font is put back at the end of each round.
            EXPECT_EQ(GetTarvApp().TextFont().faceName, f.hasFace ? f.face : saved.faceName);
            GetTarvApp().TextFont() = saved;
        }
    }
    EXPECT_GE(files, 10);
}

} // namespace
