// Slide shows: the bitmap names, making the slides of a template, and playing a list on the
// fake clock.
#include "AnimationFixture.h"

#include <cstdio>

#include "display/Bitmaps.h"
#include "display/FileNames.h"
#include "display/KeyframeTemplates.h"
#include "display/ShadeCommands.h"
#include "display/SlideShows.h"

namespace {

namespace fs = std::filesystem;

// Takes slide shows from a template text to bitmaps, to a list file and back to the screen.
// CreateSlideShow reads the template's frames, writes a numbered bitmap per slide and lists them;
// PlaySlides reads such a list and shows the pictures for whole seconds of the fake clock. The
// tests drive both directly and through RunShadingCommand, with file dialogs answered from
// prepared paths. The template here has two frames, the second reached with 4 interpolation steps,
// and most tests that make slides build on it.
const std::string kTemplate = "TV3-V05.00-01/95 - Tarvendix Animationsdatei\r\n"
                              "0  ;0-Wireframe, 1-Shading, 2-Hidden Line\r\n"
                              ";Zoom Factor, View Distance\r\n"
                              "1.000 1000.000\r\n"
                              ";X Angle, Y Angle, Z Angle\r\n"
                              "0.000 0.000 0.000\r\n"
                              ";View Reference Point\r\n"
                              "0.000 0.000 0.000\r\n"
                              ";Frame Interpolation (from previous to this frame)\r\n"
                              "4\r\n"
                              ";Zoom Factor, View Distance\r\n"
                              "1.000 1000.000\r\n"
                              ";X Angle, Y Angle, Z Angle\r\n"
                              "0.100 0.050 0.000\r\n"
                              ";View Reference Point\r\n"
                              "0.000 0.000 0.000\r\n";

// The first line of a list. Two lines per slide follow: the bitmap's path, then four numbers for
// its place and size.
const std::string kListHeader = "TV3-V05.00-01/95 Tarvendix Animation BMP Listdatei\r\n";

TEST(SlideNames, DirectoryStemAndNumber)
{
    struct Case {
        const char* list;
        int n;
        const char* name;
    };
    // The number has at least three digits and the stem is cut so that both fit in eight
    // characters: "walking" gives "walki" + "005", but "walk" + "1000". A short stem such as "ab"
    // is not padded. Dots in the directory do not count as the start of an extension.
    const Case cases[] = {
        {"/anim/walking.shw", 0, "/anim/walki000.bmp"},
        {"/anim/walking.shw", 5, "/anim/walki005.bmp"},
        {"/anim/walking.shw", 42, "/anim/walki042.bmp"},
        {"/anim/walking.shw", 999, "/anim/walki999.bmp"},
        {"/anim/walking.shw", 1000, "/anim/walk1000.bmp"},
        {"/anim/walking.shw", 1234, "/anim/walk1234.bmp"},
        {"/anim/Walking.SHW", 7, "/anim/Walki007.bmp"},
        {"/anim.d/ab.shw", 3, "/anim.d/ab003.bmp"},
        {"/anim.d/ab.shw", 1000, "/anim.d/ab1000.bmp"},
        {"walk", 1, "walk001.bmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SlideBitmapName(c.list, c.n), c.name) << c.list << " " << c.n;
    // An extension is replaced whatever its case, and added where the last part of the path has
    // none; the dot in "/a.b" is left alone.
    EXPECT_EQ(WithExtension("/a.b/Plan.SV3", ".shw"), "/a.b/Plan.shw");
    EXPECT_EQ(WithExtension("/a.b/plan", ".shw"), "/a.b/plan.shw");
}

// The four dialogs of templates and lists: each asks for its kind of file, and a cancel or an
// empty name leaves the path as it was.
TEST_F(AnimationTest, TheDialogsOfTemplatesAndListsAskForTheirKindOfFile)
{
    const std::string kAll = "Alle Dateien (*.*)";
    struct Case {
        int which; // 0 save template, 1 open template, 2 make slides, 3 open list
        const char* title;
        const char* filter;
        const char* pattern;
        const char* extension;
        bool open;
        int mode;
    };
    // The \xF6 stands in a literal of its own because a hex escape takes in every hex digit after
    // it, and the two f of "ffnen" would become part of the number.
    const Case cases[] = {
        {0, "Animation als Template-Datei speichern", "Animation Dateien (*.sv3)", "*.sv3",
         "sv3", false, 1},
        {1, "Template-Datei \xF6" "ffnen", "Animation Dateien (*.sv3)", "*.sv3", "sv3", true, 6},
        {2, "Animation erstellen", "Animation Datei (*.shw)", "*.shw", "shw", false, 7},
        {3, "Animationsdatei \xF6" "ffnen", "Animation Datei (*.shw)", "*.shw", "shw", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const unsigned flags = c.open ? kDlgFileMustExist : kDlgPathMustExist;
        // Gives the four prompts one shape, so that a single loop can check them. Their further
        // results, such as the mode or the seconds, are not looked at here.
        auto prompt = [&](std::string& path) {
            std::int16_t templateMode = 0;
            int renderMode = 0;
            float seconds = 0.0f;
            switch (c.which) {
            case 0:
                return PromptSaveTemplateName(path, flags, templateMode, doc);
            case 1:
                return PromptOpenTemplateName(path, flags, doc);
            case 2:
                return PromptCreateSlidesName(path, flags, renderMode, doc);
            default:
                return PromptOpenSlideShowName(path, flags, seconds, doc);
            }
        };
        // The empty answer stands for a cancel or an empty name: the prompt returns 0 and
        // "proposed" must survive. The other answer returns 1 and replaces it.
        const std::string answers[] = {"", PathOf("chosen")};
        for (const std::string& answer : answers) {
            // Cleared for each call, so that requests[0] is the one just made.
            dialogs.requests.clear();
            dialogs.paths = {answer};
            std::string path = "proposed";
            EXPECT_EQ(prompt(path), answer.empty() ? 0 : 1);
            EXPECT_EQ(path, answer.empty() ? "proposed" : answer);
            ASSERT_EQ(dialogs.requests.size(), 1u);
            const FileDialogRequest& r = dialogs.requests[0];
            EXPECT_EQ(r.title, c.title);
            ASSERT_EQ(r.filters.size(), 2u);
            EXPECT_EQ(r.filters[0].description, c.filter);
            EXPECT_EQ(r.filters[0].patterns, c.pattern);
            EXPECT_EQ(r.filters[1].description, kAll);
            EXPECT_EQ(r.filters[1].patterns, "*.*");
            EXPECT_EQ(r.initialName, "proposed");
            EXPECT_EQ(r.defaultExtension, c.extension);
            EXPECT_EQ(r.mustExist, c.open);
            // Opening demands an existing file; saving asks before overwriting one. No dialog here
            // does both.
            EXPECT_EQ(r.overwritePrompt, !c.open);
            EXPECT_EQ(r.mode, c.mode);
        }
    }
}

class SlideShowTest : public AnimationTest {
protected:
    void SetUp() override
    {
        // The base has to be set up first, since the view is used at once. The end points are
        // chosen in client pixels and turned into world points, which puts the document's one line
        // from (12,10) to (50,38) on the screen.
        AnimationTest::SetUp();
        PointRecord line[2];
        view.ClientToWorld(DCPoint{12, 10}, line[0]);
        view.ClientToWorld(DCPoint{50, 38}, line[1]);
        doc.AddEntityWithPoints(1, line, 2, {});
    }
    // Makes the slides of the template text into the list; the result.
    int Make(const std::string& listPath, int mode, const std::string& text = kTemplate)
    {
        // CreateSlideShow reads from an open file, so the text goes to disk first. The file stays
        // the caller's to close.
        const std::string t = PathOf("walking.sv3");
        WriteText(t, text);
        std::FILE* file = std::fopen(t.c_str(), "r");
        const int result = CreateSlideShow(view.GetScreenDC(), view, file, listPath, mode, doc);
        std::fclose(file);
        return result;
    }
    void Play(const std::string& listPath, float seconds)
    {
        std::FILE* file = std::fopen(listPath.c_str(), "rb");
        // This leaves only Play when it fails, not the test that called it.
        ASSERT_NE(file, nullptr);
        PlaySlides(view.GetScreenDC(), view, file, seconds, doc);
        std::fclose(file);
    }
    std::vector<std::string> ListedBitmaps(const std::string& listPath)
    {
        std::vector<std::string> out;
        const std::string text = ReadText(listPath);
        std::size_t at = 0;
        while ((at = text.find(".bmp\r\n", at)) != std::string::npos) {
            // Goes back from the extension to the line break before it. For a path on the first
            // line rfind finds none, and npos + 1 wraps to 0, the start of the text. The search is
            // for lower-case ".bmp" only.
            const std::size_t start = text.rfind('\n', at) + 1;
            out.push_back(text.substr(start, at + 4 - start));
            at += 4;
        }
        return out;
    }
    ColorRef Pixel(int x, int y) { return view.GetScreenDC()->GetPixel(x, y); }
};

TEST_F(SlideShowTest, StepsFourInFrameTwoGiveSixSlidesTheLastAtFrameTwo)
{
    const std::string list = PathOf("walking.shw");
    ASSERT_EQ(Make(list, 0), 1);
    std::vector<std::string> expected;
    // One slide for the first frame, four steps in between and the second frame itself make six,
    // numbered 0 to 5.
    for (int n = 0; n <= 5; ++n)
        expected.push_back(PathOf("walki00" + std::to_string(n) + ".bmp"));
    EXPECT_EQ(ListedBitmaps(list), expected);
    for (const std::string& bitmap : expected)
        EXPECT_TRUE(fs::exists(bitmap)) << bitmap;
    // A search backwards from position 0 can only match at the start, so this checks that the list
    // begins with its header.
    EXPECT_EQ(ReadText(list).rfind(kListHeader, 0), 0u);
    // The angles pass through float, so the expected value is 0.1f widened to double, which is not
    // the double 0.1. The template's first angle ends up in elevation and its second in azimuth,
    // and CreateSlideShow leaves the view at the last frame.
    EXPECT_EQ(view.elevation, double(0.1f));
    EXPECT_EQ(view.azimuth, double(0.05f));
    // Each slide reached the screen before the next was made.
    EXPECT_GE(window.pictures.size(), 6u);
}

TEST_F(SlideShowTest, ATemplateCutInsideAFrameKeepsTheSlidesSoFar)
{
    const std::string list = PathOf("cut.shw");
    // The text stops just before the second frame's angles. The first frame is complete, so one
    // slide is kept and the result is still 1; a wrong header gives 0.
    const std::string cut = kTemplate.substr(0, kTemplate.find("0.100 0.050"));
    EXPECT_EQ(Make(list, 0, cut), 1);
    EXPECT_EQ(ListedBitmaps(list).size(), 1u);
    EXPECT_EQ(Make(PathOf("bad.shw"), 0, "TV3-V05.00-01/95 - Kein Kopf\r\n"), 0);
}

TEST_F(SlideShowTest, HiddenModeWithOneEntityGivesWireFrameSlides)
{
    ASSERT_EQ(Make(PathOf("wire.shw"), 0), 1);
    ASSERT_EQ(Make(PathOf("hide.shw"), 2), 1);
    // The document holds a single line, so mode 2 has to write the same bytes as mode 0. "wire"
    // and "hide" have four letters and keep their whole stem before the three digits.
    for (int n = 0; n <= 5; ++n) {
        const std::string k = "00" + std::to_string(n) + ".bmp";
        EXPECT_EQ(ReadText(PathOf("wire" + k)), ReadText(PathOf("hide" + k))) << n;
    }
}

TEST_F(SlideShowTest, ALongPathIsMadeAndPlayed)
{
    const fs::path deep = dir / std::string(120, 'd') / std::string(60, 'e');
    fs::create_directories(deep);
    const std::string list = (deep / "walking.shw").string();
    // Makes sure the path really is long, whatever directory the fixture runs in.
    ASSERT_GT(list.size(), 200u);
    ASSERT_EQ(Make(list, 0), 1);
    ASSERT_EQ(ListedBitmaps(list).size(), 6u);
    const std::int64_t start = clock.WholeSeconds();
    Play(list, 1.0f);
    EXPECT_EQ(clock.WholeSeconds() - start, 6); // six slides, a second each
}

TEST_F(SlideShowTest, DisplayTimesAreWholeSecondsOfTheClock)
{
    DCBitmap picture{4, 4, std::vector<std::uint32_t>(16, 0x0000FFu)};
    ASSERT_EQ(WriteBitmapFile(picture, PathOf("one000.bmp")), 1);
    const std::string list = PathOf("one.shw");
    WriteText(list, kListHeader + PathOf("one000.bmp") + "\r\n10 20 4 4\r\n");
    struct Case {
        float seconds;
        std::int64_t endsAt; // milliseconds on the fake clock, from 250
    };
    // The player waits for whole seconds of the clock, not for a length of time. Starting at 250
    // ms, 1.0 ends when second 1 has begun, after about 760 ms, and 1.5 needs second 2. Times of
    // 0.1 and 0.0 still wait for the next full second.
    const Case cases[] = {{0.1f, 1010}, {1.0f, 1010}, {1.5f, 2010}, {0.0f, 1010}};
    for (const Case& c : cases) {
        // The clock goes back to 250 for each case, since the waiting time depends on where in the
        // second it starts.
        clock.milliseconds = 250;
        Play(list, c.seconds);
        EXPECT_EQ(clock.milliseconds, c.endsAt) << c.seconds;
    }
    // The dialog's 0 is taken as 0.1, its default is 1.0.
    struct Typed {
        const char* text;
        float seconds;
    };
    // Text that gives no finite number, such as "" or "inf", falls back to the default, while 2.5
    // is passed on as typed.
    for (const Typed& t : {Typed{"0", 0.1f}, Typed{"", 1.0f}, Typed{"2.5", 2.5f},
                           Typed{"inf", 1.0f}}) {
        dialogs.paths = {list};
        dialogs.field = t.text;
        std::string path;
        // Starts at a value that none of the cases expects, so a prompt that leaves it unset is
        // noticed.
        float seconds = -1.0f;
        ASSERT_EQ(PromptOpenSlideShowName(path, 0, seconds, doc), 1);
        EXPECT_FLOAT_EQ(seconds, t.seconds) << t.text;
    }
    EXPECT_EQ(dialogs.requests.back().mode, 2);
    EXPECT_FLOAT_EQ(dialogs.requests.back().slideSeconds, 1.0f);
}

TEST_F(SlideShowTest, TheBackgroundReturnsAroundASmallerSlide)
{
    // Paints one pixel with the view's own background to learn its colour, which the checks below
    // compare with.
    view.FillBackground(*view.GetScreenDC(), DCRect{0, 0, 1, 1});
    const ColorRef background = Pixel(0, 0);
    DCBitmap big{64, 48, std::vector<std::uint32_t>(64 * 48, 0xFF0000u)};
    DCBitmap small{10, 10, std::vector<std::uint32_t>(100, 0x00FF00u)};
    ASSERT_EQ(WriteBitmapFile(big, PathOf("big.bmp")), 1);
    ASSERT_EQ(WriteBitmapFile(small, PathOf("small.BMP")), 1);
    const std::string list = PathOf("two.shw");
    // The numbers are left, lower edge, width and height: "20 30 10 10" covers 20 to 29 both ways,
    // so (25,25) lies in the small slide. The points (5,5) and (60,44) were covered by the big
    // slide only and must show the background again.
    WriteText(list, kListHeader + PathOf("big.bmp") + "\r\n0 48 64 48\r\n" +
                        PathOf("small.BMP") + "\r\n20 30 10 10\r\n");
    Play(list, 1.0f);
    EXPECT_EQ(Pixel(5, 5), background);
    EXPECT_EQ(Pixel(60, 44), background);
    EXPECT_NE(Pixel(25, 25), background);
    // Only the small slide: the rest of the client area is cleared at once.
    view.GetScreenDC()->FillRect(DCRect{0, 0, 64, 48}, DCBrush{false, 0x123456});
    WriteText(list, kListHeader + PathOf("small.BMP") + "\r\n20 30 10 10\r\n");
    Play(list, 1.0f);
    EXPECT_EQ(Pixel(2, 2), background);
    EXPECT_NE(Pixel(25, 25), background);
}

TEST_F(SlideShowTest, ListsThatAreNotPlayed)
{
    DCBitmap picture{4, 4, std::vector<std::uint32_t>(16, 0x0000FFu)};
    ASSERT_EQ(WriteBitmapFile(picture, PathOf("p.bmp")), 1);
    const std::string body = PathOf("p.bmp") + "\r\n10 20 4 4\r\n";
    // The bitmap exists and can be read, so only the list itself can be the reason for not
    // playing: another header, an older one, none, a left edge that is not a number, or no line of
    // numbers after the path.
    const std::string lists[] = {
        "TV3-V05.00-01/95 Tarvendix Animationsdatei\r\n" + body, // a template's header
        "TV3-V04.00-01/95 Tarvendix Animation BMP Listdatei\r\n" + body,
        body,
        kListHeader + PathOf("p.bmp") + "\r\nnan 20 4 4\r\n",
        kListHeader + PathOf("p.bmp") + "\r\n",
    };
    for (const std::string& text : lists) {
        WriteText(PathOf("x.shw"), text);
        // Showing a slide sleeps on the fake clock, so an unchanged count means that nothing was
        // shown.
        const int sleeps = clock.sleeps;
        Play(PathOf("x.shw"), 1.0f);
        EXPECT_EQ(clock.sleeps, sleeps) << text;
    }
}

TEST_F(SlideShowTest, TheFollowUpMakesTheSlidesOfTheTemplateJustSaved)
{
    const std::string t = PathOf("walking.sv3");
    WriteText(t, kTemplate);
    doc.animationFileName = t;
    // This command takes the template from doc.animationFileName without a dialog and writes the
    // list beside it, with .shw in place of .sv3. Afterwards the document holds the list's name,
    // which a later play can use.
    ASSERT_EQ(RunShadingCommand(doc, 10348, 0, nullptr, 0), 1);
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_EQ(ListedBitmaps(PathOf("walking.shw")).size(), 6u);
    EXPECT_EQ(doc.animationFileName, PathOf("walking.shw"));
    // The making leaves the view's camera as it found it.
    EXPECT_NE(view.elevation, double(0.1f));
    // 10344 asks for both names and the mode.
    dialogs.paths = {t, PathOf("shaded.shw")};
    // The two paths answer the dialogs in turn, first the template, then the list; the radio
    // choice gives the mode for the slides.
    dialogs.radio = 1;
    ASSERT_EQ(RunShadingCommand(doc, 10344, 0, nullptr, 0), 1);
    ASSERT_EQ(dialogs.requests.size(), 2u);
    // The second dialog proposes the name of the template just chosen, with the list's extension.
    EXPECT_EQ(dialogs.requests[1].initialName, PathOf("walking.shw"));
    EXPECT_EQ(dialogs.requests[1].mode, 7);
    EXPECT_EQ(ListedBitmaps(PathOf("shaded.shw")).size(), 6u);
    // 10316 plays the list the dialog names.
    dialogs.paths = {PathOf("shaded.shw")};
    // Six slides at the default of one second each move the clock on by six whole seconds.
    const std::int64_t start = clock.WholeSeconds();
    ASSERT_EQ(RunShadingCommand(doc, 10316, 0, nullptr, 0), 1);
    EXPECT_EQ(clock.WholeSeconds() - start, 6);
}

TEST_F(SlideShowTest, AListThatCannotBeWrittenIsReported)
{
    // Nothing here creates the directory "none", so the list cannot be opened for writing.
    const std::string list = PathOf("none/walking.shw");
    EXPECT_EQ(Make(list, 0), 0);
    // Stops the test if there is no message, because back() on an empty list is undefined.
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_NE(messages.Texts().back().find(list), std::string::npos);
}

} // namespace
