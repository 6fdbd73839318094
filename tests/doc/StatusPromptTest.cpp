// Status prompts, the progress line, the progress dialog's percentage bar, dialog placement
// and the material pictures of the main frame.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "display/Bitmaps.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/FrameTestSupport.h"
#include "platform/EmbeddingHost.h"
#include "platform/RecordingDC.h"
#include "resources/Strings.h"

namespace {

// Drives the status output of the main frame and checks what reaches a recording window, device
// context or container. A prompt goes from a command id through the string resources to one
// message line. Progress goes to the frame's own panes, to the container of an embedded drawing or
// to the percentage field of a dialog, depending on the active child, the embedding host and the
// application's ProgressDialog pointer. The last two are global and point to locals here, so the
// tests that set them clear them at the end. Dialog placement, preview pictures and material names
// are checked as well.
std::string FirstLine(unsigned id)
{
    std::string text = LoadResStringOrEmpty(id);
    // Without a newline find returns npos, and substr then keeps the whole string.
    return text.substr(0, text.find('\n'));
}

// Compares whole entries, so coordinates and colour must match to the character. The position in
// the log and any further entries do not matter.
bool LogHas(const RecordingDC& dc, const std::string& line)
{
    for (const std::string& entry : dc.GetLog())
        if (entry == line)
            return true;
    return false;
}

class StatusTest : public testing::Test {
protected:
    void SetUp() override
    {
        frame.AttachWindow(&window);
        // The last prompt id is kept outside the frame and outlives it. Left over from an earlier
        // test, it could suppress the first message of this one as a repeat.
        ResetLastPromptId();
    }

    TempProfile profile;
    CMainFrame frame;
    RecordingFrameWindow window;
};

// The prompt's string id is the command id plus 10000, so 10025 looks up 20025. If that string is
// missing, the command's own id is tried, and after it the idle message 57345. The id that was
// found is remembered as the last prompt.
TEST_F(StatusTest, PromptPrefersThePromptStringThenTheCommandStringThenIdle)
{
    ASSERT_TRUE(LoadResString(20025)) << "the line command's prompt";
    ShowCommandPrompt(&frame, 10025);
    EXPECT_EQ(GetLastPromptId(), 20025);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages.back(), FirstLine(20025));

    // File New has a command string and no prompt (no id wraps round to a low number).
    ASSERT_TRUE(LoadResString(57600));
    ASSERT_FALSE(LoadResString(67600));
    ShowCommandPrompt(&frame, 57600);
    EXPECT_EQ(GetLastPromptId(), 57600);
    EXPECT_EQ(window.messages.back(), FirstLine(57600));

    // Neither string: the idle message, sent once however often asked.
    ASSERT_FALSE(LoadResString(9999));
    ASSERT_FALSE(LoadResString(19999));
    ShowCommandPrompt(&frame, 9999);
    ShowCommandPrompt(&frame, 9999);
    EXPECT_EQ(GetLastPromptId(), 57345);
    // One message for the line command, one for File New and one for the two calls with 9999.
    EXPECT_EQ(window.messages.size(), 3u);
    EXPECT_EQ(window.messages.back(), FirstLine(57345));

    // Ids 0 and -1 always send the idle message.
    ShowCommandPrompt(&frame, 0);
    // The idle message was already the last one shown, yet both calls send it again: these ids
    // bypass the check for repeats.
    ShowCommandPrompt(&frame, -1);
    EXPECT_EQ(window.messages.size(), 5u);
}

TEST_F(StatusTest, RepeatedPromptIsSentOnceUntilATextComesBetween)
{
    ShowCommandPrompt(&frame, 10025);
    ShowCommandPrompt(&frame, 10025);
    EXPECT_EQ(window.messages.size(), 1u);
    // A text given by the caller is sent as it is and sets the last id to -1. The next prompt
    // therefore counts as new, even if it is the one shown before the text.
    ShowCommandPrompt(&frame, 0, "Punkt 3 von 5");
    EXPECT_EQ(GetLastPromptId(), -1);
    EXPECT_EQ(window.messages.back(), "Punkt 3 von 5");
    ShowCommandPrompt(&frame, 10025);
    EXPECT_EQ(window.messages.size(), 3u);
    EXPECT_EQ(window.messages.back(), FirstLine(20025));
}

TEST_F(StatusTest, QuestionMarkPromptClearsTheLine)
{
    // The string "?" is not shown but sends an empty line. Its id is still remembered, so a second
    // call sends nothing.
    ASSERT_EQ(LoadResString(20370), std::optional<std::string>("?"));
    ShowCommandPrompt(&frame, 10370);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages.back(), "");
    EXPECT_EQ(GetLastPromptId(), 20370);
    ShowCommandPrompt(&frame, 10370);
    EXPECT_EQ(window.messages.size(), 1u);
}

TEST_F(StatusTest, BeginProgressFillsThePanesFromTheActiveDrawing)
{
    CTarvDoc doc;
    CTarvView view;
    doc.SetPointsEntered(3);
    view.scale = 1.5;
    view.projection = 1;
    frame.SetActiveChild(&doc, &view);
    frame.BeginProgressStatus();
    EXPECT_FALSE(window.statusBarShown);
    EXPECT_TRUE(window.progressLineShown);
    EXPECT_EQ(window.panes[0], "");
    EXPECT_EQ(window.panes[1], "3");
    EXPECT_EQ(window.panes[2], "1.50X");
    EXPECT_EQ(window.panes[3], "PARA");
    EXPECT_EQ(window.progressUpdates, 1);
    view.projection = 0;
    // The scale is written in the "C" locale whatever the user's locale is.
    const std::string oldLocale = std::setlocale(LC_NUMERIC, nullptr);
    // German writes a decimal comma, so formatting that followed the user's locale would give
    // "1,50X".
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    frame.BeginProgressStatus();
    std::setlocale(LC_NUMERIC, oldLocale.c_str());
    EXPECT_EQ(window.panes[2], "1.50X");
    EXPECT_EQ(window.panes[3], "PERS");
    frame.EndProgressStatus();
    EXPECT_TRUE(window.statusBarShown);
    EXPECT_FALSE(window.progressLineShown);
}

// The share is p = (start + span * done / total) / 100. For 50 of 100 with start 10 and span 90 it
// is (10 + 45) / 100 = 0.55, and the bar ends at 10 + 108 = 118.
struct BarCase {
    int done, total, start, span;
    int right; // pane 0 is 0..210 wide: the bar runs from 10 to 10 + 197 * p
};

TEST_F(StatusTest, ProgressBarFillsItsShareOfThePane)
{
    const BarCase cases[] = {
        {50, 100, 10, 90, 10 + int(197 * 0.55)},
        {0, 100, 0, 100, 10},
        {100, 100, 0, 100, 207},
        {1, 3, 0, 100, 10 + int(197 * (1.0 / 3.0))},
        {5, 0, 20, 50, 10 + int(197 * 0.2)}, // an empty total counts as no progress
    };
    for (const BarCase& c : cases) {
        // Emptied for each row, so the one fill examined below belongs to this call.
        window.fills.clear();
        frame.ShowProgressBar(c.done, c.total, std::int16_t(c.start), std::int16_t(c.span));
        ASSERT_EQ(window.fills.size(), 1u) << c.done << "/" << c.total;
        EXPECT_EQ(window.fills[0].rect, (DCRect{10, 3, c.right, 17})) << c.done << "/" << c.total;
        EXPECT_EQ(window.fills[0].color, kProgressLineColor);
    }
    // A start of -100 clears the pane and paints no bar. The text is set first so that the
    // clearing shows, and the fill left from the last row has to be gone too.
    window.panes[0] = "x";
    frame.ShowProgressBar(1, 2, -100, 0);
    EXPECT_EQ(window.panes[0], "");
    EXPECT_TRUE(window.fills.empty());
}

// A container that records what it is sent. The inPlaceBar switch decides which way progress
// takes: as a bar painted into the status bar's device context, or as a row of letters in a
// message string.
class ServingContainer : public NoContainer {
public:
    bool HasInPlaceStatusBar(CTarvDoc&) override { return inPlaceBar; }
    void SetInPlaceStatusPaneText(CTarvDoc&, int pane, const std::string& text) override
    {
        paneTexts.push_back(std::to_string(pane) + ":" + text);
    }
    DeviceContext* GetInPlaceStatusDC(CTarvDoc&, DCRect& client) override
    {
        client = DCRect{0, 0, 110, 20};
        return &dc;
    }
    void SendInPlaceMessageString(CTarvDoc&, const char* text) override
    {
        // A null text is written down as a word of its own, since it must stay distinct from an
        // empty text and a std::string cannot be built from null.
        messages.push_back(text ? text : "<null>");
    }

    bool inPlaceBar = false;
    RecordingDC dc{110, 20};
    std::vector<std::string> paneTexts;
    std::vector<std::string> messages;
};

TEST_F(StatusTest, EmbeddedDrawingReportsProgressToItsContainer)
{
    ServingContainer container;
    SetEmbeddingHost(&container);
    CTarvDoc doc;
    doc.hasServerItem = true; // served to a container
    frame.SetActiveChild(&doc, nullptr);

    frame.BeginProgressStatus();
    EXPECT_TRUE(window.statusBarShown); // the program's own bars stay as they are
    frame.ShowProgressBar(1, 4, 0, 100);
    frame.ShowProgressBar(9, 4, 0, 100); // past the end: at most 127 letters
    frame.ShowProgressBar(0, 0, -100, 0);
    frame.EndProgressStatus();
    // One message for each of the five calls: begin and clear send an empty text, the two bars
    // send letters, and the end sends null.
    ASSERT_EQ(container.messages.size(), 5u);
    EXPECT_EQ(container.messages[0], "");
    EXPECT_EQ(container.messages[1], std::string(32, 'I'));
    EXPECT_EQ(container.messages[2], std::string(127, 'I'));
    EXPECT_EQ(container.messages[3], "");
    EXPECT_EQ(container.messages[4], "<null>"); // no container status bar to invalidate

    container.inPlaceBar = true;
    frame.ShowProgressBar(1, 2, 0, 100);
    // The bar again leaves 13 pixels of the width free: 110 - 13 = 97, half of it cut to 48, and
    // 10 + 48 = 58.
    EXPECT_TRUE(LogHas(container.dc, "FillRect 10 3 58 17 0 0x02800000")) << container.dc.GetLogText();
    frame.ShowProgressBar(1, 2, -100, 0);
    ASSERT_EQ(container.paneTexts.size(), 1u);
    EXPECT_EQ(container.paneTexts[0], "0:");
    SetEmbeddingHost(nullptr);
}

// A dialog with a percentage field of 206 by 26 pixels; for other field ids the rectangle call
// returns false. The releases are counted to show that each device context obtained is given back.
class FieldHost : public ProgressFieldHost {
public:
    bool GetFieldClientRect(int fieldId, DCRect& rect) override
    {
        rect = DCRect{0, 0, 206, 26};
        return fieldId == kProgressPercentField;
    }
    DeviceContext* GetFieldDC(int) override { return &dc; }
    void ReleaseFieldDC(int, DeviceContext*) override { ++releases; }
    DCFont GetDialogFont() override { return DCFont{}; }

    RecordingDC dc{206, 26};
    int releases = 0;
};

TEST_F(StatusTest, ProgressPercentShowsTheShareInBlueAndTheRestInWhite)
{
    CTarvDoc doc;
    frame.SetActiveChild(&doc, nullptr);
    FieldHost host;
    GetTarvApp().ProgressDialog = &host;

    // The field inside its 3-pixel border is 3..203 wide, so a quarter ends at 53.
    frame.ShowProgressPercent(1, 4, 0, 100);
    EXPECT_TRUE(LogHas(host.dc, "FillRect 3 3 53 23 0 0x02ff0000")) << host.dc.GetLogText();
    EXPECT_TRUE(LogHas(host.dc, "FillRect 53 3 203 23 0 0x02ffffff")) << host.dc.GetLogText();
    int texts = 0;
    for (const std::string& entry : host.dc.GetLog())
        if (entry.rfind("TextOut", 0) == 0) {
            ++texts;
            EXPECT_NE(entry.find(" 25%"), std::string::npos) << entry;
        }
    EXPECT_EQ(texts, 2); // white on the bar, black beside it

    host.dc.ClearLog();
    // An empty total shows 0% here even though the start is 10, while ShowProgressBar falls back
    // to its start value.
    frame.ShowProgressPercent(3, 0, 10, 90);
    EXPECT_TRUE(LogHas(host.dc, "FillRect 3 3 203 23 0 0x02ffffff")) << host.dc.GetLogText();
    texts = 0;
    for (const std::string& entry : host.dc.GetLog())
        if (entry.rfind("TextOut", 0) == 0) {
            ++texts;
            // The space before the digit matters: "10%" also contains "0%" and would otherwise
            // pass.
            EXPECT_NE(entry.find(" 0%"), std::string::npos) << entry;
        }
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(host.releases, 2);

    // No active drawing: nothing is painted.
    host.dc.ClearLog();
    frame.SetActiveChild(nullptr, nullptr);
    frame.ShowProgressPercent(1, 4, 0, 100);
    EXPECT_TRUE(host.dc.GetLog().empty());
    GetTarvApp().ProgressDialog = nullptr;
}

struct CenterCase {
    DCSize dialog;
    DCRect window;
    DCPoint expected;
};

// The two axes are decided separately. The window's centre is (500, 400), so a dialog of 200 by
// 100 goes to (400, 350). At a width of 1000 only x changes to the screen's (1920 - 1000) / 2 =
// 460, and y stays 350.
TEST(CenterDialogTest, CentresOverTheWindowOrTheScreen)
{
    const DCSize screen{1920, 1080};
    const CenterCase cases[] = {
        {{200, 100}, {100, 100, 900, 700}, {400, 350}},
        {{1000, 100}, {100, 100, 900, 700}, {460, 350}}, // too wide: centred on the screen
        {{200, 700}, {100, 100, 900, 700}, {400, 190}},  // too tall likewise
        {{800, 600}, {100, 100, 900, 700}, {560, 240}},  // equal size counts as too small
    };
    for (const CenterCase& c : cases)
        EXPECT_EQ(CenterDialogPosition(c.dialog, screen, c.window), c.expected)
            << c.dialog.cx << "x" << c.dialog.cy;
}

TEST_F(StatusTest, PreviewBitmapTakesTheFileThenTheResourceCentredInTheItem)
{
    const std::string dir = testing::TempDir();
    const std::string oak = dir + "oak.mpv";
    const std::vector<ColorRef> palette(16, 0x00112233);
    ASSERT_EQ(WriteBitmapFile(DCBitmap{40, 20, std::vector<std::uint32_t>(800, 0x332211)}, oak,
                              &palette),
              1);
    CTarvDoc doc;
    RecordingDC dc(100, 100);
    // The picture is centred at its own size. For 40 by 20 the left edge is (100 - 40) / 2 = 30
    // and the top (60 - 20) / 2 = 20. The built-in 64 by 64 picture is taller than the item, so
    // its top is (60 - 64) / 2 = -2.
    const OwnerDrawItem item{&dc, DCRect{0, 0, 100, 60}};

    frame.DrawPreviewBitmap(oak, item); // no drawing active: nothing
    EXPECT_TRUE(dc.GetLog().empty());

    frame.SetActiveChild(&doc, nullptr);
    frame.DrawPreviewBitmap(oak, item);
    EXPECT_TRUE(LogHas(dc, "StretchDIBits 30 20 70 40 40 20 0 0 40 20 0x00cc0020"))
        << dc.GetLogText();
    EXPECT_TRUE(frame.IsPreviewPaletteCreated());
    // The file was written with 16 colours, but the palette made from it has 256 entries.
    ASSERT_EQ(frame.GetPreviewPalette().size(), 256u);
    EXPECT_EQ(frame.GetPreviewPalette()[0], 0x00112233u);

    dc.ClearLog();
    frame.DrawPreviewBitmap("BRICK.mpv", item); // no such file here: the built-in picture
    EXPECT_TRUE(LogHas(dc, "StretchDIBits 18 -2 82 62 64 64 0 0 64 64 0x00cc0020"))
        << dc.GetLogText();

    dc.ClearLog();
    frame.DrawPreviewBitmap("nothing.mpv", item); // neither: the item stays as painted
    EXPECT_TRUE(dc.GetLog().empty());
}

TEST(MaterialNameTest, StarsAtTheEndsAreDropped)
{
    // At most one star is taken from each end, so a doubled star leaves one behind. A lone star
    // leaves an empty name, and a star inside the name stays.
    const std::pair<const char*, const char*> cases[] = {
        {"*Oak*", "Oak"},     {"*Oak", "Oak"}, {"Oak*", "Oak"}, {"Oa*k", "Oa*k"},
        {"**Oak**", "*Oak*"}, {"*", ""},       {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(StripMaterialStars(in), out) << in;
}

TEST_F(StatusTest, SelectMaterialByNameLooksUpTheActiveDrawing)
{
    // Without a drawing the result is 0, while a name the drawing does not hold gives -1.
    EXPECT_EQ(frame.SelectMaterialByName("General"), 0); // no drawing active
    CTarvDoc doc;
    doc.LoadBuiltInMaterials();
    frame.SetActiveChild(&doc, nullptr);
    const int general = doc.FindMaterial("General");
    ASSERT_GE(general, 0);
    EXPECT_EQ(frame.SelectMaterialByName("*General*"), general);
    // The lookup ignores case, and one star at either end is enough to be stripped.
    EXPECT_EQ(frame.SelectMaterialByName("*general"), general);
    EXPECT_EQ(frame.SelectMaterialByName("Gen*eral"), -1);
}

} // namespace
