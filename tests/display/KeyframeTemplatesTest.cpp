// Key-frame templates: the bytes written, the reading rules, limits and cut files, and the
// end of the animation commands with its follow-up.
#include "AnimationFixture.h"

#include <cmath>
#include <cstdio>

#include "display/KeyframeTemplates.h"
#include "display/ShadeCommands.h"

namespace {

// Checks key-frame templates in both directions against one text, kGolden. TwoFrames records two
// cameras that must format to exactly that text. Read goes the other way, through a real file into
// a fresh key-frame block on the document. While a block is open, record 0 holds the view's own
// camera, the frames start at 1, and animationCount is one past the last frame. EndKeyframes
// empties the block and gives the view its camera back, so a test looks at the records before
// calling it. The later tests reach the same code through the save and edit commands, with
// scripted dialog answers.
const char kGolden[] =
    "TV3-V05.00-01/95 - Tarvendix Animationsdatei\r\n"
    "0  ;0-Wireframe, 1-Shading, 2-Hidden Line\r\n"
    ";Zoom Factor, View Distance\r\n"
    "1.235 1000.000\r\n"
    ";X Angle, Y Angle, Z Angle\r\n"
    "0.785 -0.349 0.000\r\n"
    ";View Reference Point\r\n"
    "0.000 0.000 0.000\r\n"
    ";Frame Interpolation (from previous to this frame)\r\n"
    "4\r\n"
    ";Zoom Factor, View Distance\r\n"
    "2.000 500.500\r\n"
    ";X Angle, Y Angle, Z Angle\r\n"
    "1.000 -1.000 0.250\r\n"
    ";View Reference Point\r\n"
    "10.000 -20.000 30.125\r\n";

// Must stay equal to the first line of kGolden, because the truncation test uses its length as the
// point below which reading has to fail.
const std::string kHeader = "TV3-V05.00-01/95 - Tarvendix Animationsdatei\r\n";

class TemplateTest : public AnimationTest {
protected:
    // Reads the text as a template into a fresh block; the result.
    int Read(const std::string& text)
    {
        const std::string path = PathOf("t.sv3");
        WriteText(path, text);
        // The block must be open before the reader runs, and it stays open on return, whatever the
        // result, so that the caller can inspect the records and then end it.
        BeginKeyframes(doc);
        std::FILE* file = std::fopen(path.c_str(), "r");
        EXPECT_NE(file, nullptr);
        const int result = ReadKeyframeTemplate(file, doc);
        std::fclose(file);
        return result;
    }
    // A frame's number is its index, since record 0 is the base camera. The reference is good only
    // until EndKeyframes empties the vector.
    const KeyframeRecord& R(int k) const { return doc.keyframes[std::size_t(k)]; }
    // Leaves the block open with both frames in it. Azimuth, roll and target go through the view
    // because Record has no parameters for them, apart from the target's x.
    void TwoFrames()
    {
        BeginKeyframes(doc);
        view.azimuth = -0.3490658503988667;
        view.roll = 0.0;
        view.target = {0, 0, 0, 1};
        // More digits than the three decimals of the template, so rounding shows: 0.7854 is
        // written as 0.785 and 1.23456 as 1.235.
        Record(1, 0.7854, 1.23456, 1000.0);
        view.azimuth = -1.0;
        view.roll = 0.25;
        view.target = {10.0, -20.0, 30.125, 1.0};
        // The 4 becomes the interpolation line between the two frames. Frame 1 has no such line,
        // as nothing comes before it.
        Record(2, 1.0, 2.0, 500.5, 10.0, 4);
    }
};

TEST_F(TemplateTest, TwoFramesAreWrittenAsTheGoldenBytes)
{
    TwoFrames();
    EXPECT_EQ(FormatKeyframeTemplate(doc), kGolden);
    // Read back: the 32-bit floats nearest the written values; projection 0 (perspective).
    EndKeyframes(doc);
    ASSERT_EQ(Read(kGolden), 1);
    EXPECT_EQ(doc.animationCount, 3);
    // The comparison is exact, so the expected value must take the same path through a float. The
    // double 1.235 would differ in its last digits.
    EXPECT_EQ(R(1).scale, double(1.235f));
    EXPECT_EQ(R(1).elevation, double(0.785f));
    EXPECT_EQ(R(2).steps, 4);
    // 30.125 is a sum of powers of two and fits a float exactly, so it needs no cast.
    EXPECT_EQ(R(2).target.z, 30.125);
    EXPECT_EQ(R(2).projection, 0);
    EXPECT_EQ(R(1).steps, 0);
    EndKeyframes(doc);
}

TEST_F(TemplateTest, ReadingRules)
{
    // The smallest complete frame: a line of two numbers, then two lines of three. The first angle
    // 0.1 and the target z of 6 identify it in the checks below.
    const std::string frame1 = "1 2\r\n0.1 0.2 0.3\r\n4 5 6\r\n";
    struct Case {
        const char* name;
        std::string text;
        int result;
        int count;
        double steps2; // frame 2's steps when there is one
    };
    // Number lines are recognised by how many numbers they hold, but the steps line by its place
    // after a target, so an empty one gives 0. With the blank in "1 2 " that line is no pair; it
    // and "0 0 0" are passed over until the next "1 2". A cut frame 2 still counts, giving count 3
    // with its steps stored though the result is 0, while a cut frame 1 leaves the count at 1.
    // Steps are limited to 1000 either way.
    const Case cases[] = {
        {"only frame 1", kHeader + frame1, 1, 2, 0},
        {"end right after a target", kHeader + frame1 + "3\r\n1 2\r\n1 1 1\r\n2 2 2\r\n", 1, 3,
         3},
        {"empty steps line", kHeader + frame1 + "\r\n1 2\r\n1 1 1\r\n2 2 2\r\n", 1, 3, 0},
        {"blank before the line end makes three", kHeader + "1 2 \r\n0 0 0\r\n1 2\r\n" +
                                                      "0.1 0.2 0.3\r\n4 5 6\r\n",
         1, 2, 0},
        {"comments and other counts passed over",
         kHeader + ";x\r\n1 2 3 4\r\n" + frame1 + ";Frame\r\n-7\r\n;c\r\n1 2\r\n1 1 1\r\n2 2 2\r\n",
         1, 3, -7},
        {"cut frame 2", kHeader + frame1 + "3\r\n1 2\r\n1 1 1\r\n", 0, 3, 3},
        {"cut frame 1", kHeader + "1 2\r\n0.1 0.2 0.3\r\n", 0, 1, 0},
        {"old version", std::string("TV3-V04.00-01/95 - Tarvendix Animationsdatei\r\n") + frame1,
         0, 1, 0},
        {"no header string", std::string("TV3-V05.00-01/95 - Animationsdatei\r\n") + frame1, 0, 1,
         0},
        {"empty file", std::string(), 0, 1, 0},
        {"huge steps", kHeader + frame1 + "1e9\r\n1 2\r\n1 1 1\r\n2 2 2\r\n", 1, 3, 1000},
        {"huge negative steps", kHeader + frame1 + "-1e9\r\n1 2\r\n1 1 1\r\n2 2 2\r\n", 1, 3,
         -1000},
        {"an angle not finite ends as a cut file",
         kHeader + frame1 + "3\r\n1 2\r\ninf 1 1\r\n2 2 2\r\n", 0, 3, 3},
        {"nan in frame 1", kHeader + "1 nan\r\n0.1 0.2 0.3\r\n4 5 6\r\n", 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.text), c.result);
        EXPECT_EQ(doc.animationCount, c.count);
        if (c.count >= 2) {
            EXPECT_FLOAT_EQ(float(R(1).elevation), 0.1f);
            EXPECT_EQ(R(1).target.z, 6.0);
        }
        if (c.count >= 3) {
            EXPECT_EQ(R(2).steps, c.steps2);
        }
        // Holds for failed reads too: a frame 2 that was counted but cut short must not leave an
        // infinity or a nan for later camera arithmetic.
        for (int k = 1; k < doc.animationCount; ++k)
            EXPECT_TRUE(std::isfinite(R(k).elevation) && std::isfinite(R(k).eyeDistance));
        EndKeyframes(doc);
    }
}

TEST_F(TemplateTest, AFrameFromATemplateSwitchesTheViewToPerspective)
{
    ASSERT_EQ(Read(kGolden), 1);
    // The view starts parallel, so the 0 after applying can only come from the template's record.
    ASSERT_EQ(view.projection, 1);
    ApplyKeyframe(nullptr, 2, doc);
    EXPECT_EQ(view.projection, 0);
    EndKeyframes(doc);
    EXPECT_EQ(view.projection, 1);
}

TEST_F(TemplateTest, TwoHundredFiftyFramesStopAtTheBlockAndSaySo)
{
    std::string text = kHeader + std::string("1 2\r\n0 0 0\r\n0 0 0\r\n");
    // Each frame's steps equal its own number, which lets the check below tell which frame was
    // stored last.
    for (int k = 2; k <= 250; ++k)
        text += std::to_string(k) + "\r\n1 2\r\n" + std::to_string(k) + " 0 0\r\n0 0 0\r\n";
    EXPECT_EQ(Read(text), 1);
    // The block has 200 records, the base camera and frames 1 to 199. Steps of 199 in the last one
    // show that frames 200 to 250 were dropped and did not overwrite it. The read still succeeds,
    // with a single message.
    EXPECT_EQ(doc.animationCount, 200);
    EXPECT_EQ(R(199).steps, 199);
    EXPECT_EQ(messages.Texts().size(), 1u);
    EndKeyframes(doc);
}

TEST_F(TemplateTest, EveryTruncationOfTheGoldenFileIsReadSafely)
{
    const std::string golden = kGolden;
    // Runs up to and including the full size, so the last round reads the whole file. In between,
    // the result depends on where the cut falls, and only the count's bounds are checked: 1 for
    // the base alone, 3 for both frames.
    for (std::size_t n = 0; n <= golden.size(); ++n) {
        SCOPED_TRACE(n);
        const int result = Read(golden.substr(0, n));
        EXPECT_GE(doc.animationCount, 1);
        EXPECT_LE(doc.animationCount, 3);
        if (n < kHeader.size()) {
            EXPECT_EQ(result, 0);
        }
        if (n == golden.size()) {
            EXPECT_EQ(result, 1);
        }
        EndKeyframes(doc);
    }
}

TEST_F(TemplateTest, SaveWritesAfterOkAndLeavesTheFollowUpOnlyForThisSave)
{
    const std::string path = PathOf("walk.sv3");
    struct Case {
        const char* name;
        std::int16_t action;
        std::string answer;
        bool pictures;
        int written;
        std::int16_t pending;
    };
    const Case cases[] = {
        {"ok with pictures", 1, path, true, 1, 10348},
        {"ok without", 1, path, false, 1, 0},
        {"cancelled dialog", 1, "", true, 0, 0},
        {"pane's cancel", 2, path, true, 0, 0},
    };
    // Gives the default template name its folder and stem, which the last check of this test
    // relies on.
    doc.SetPathName(PathOf("plan.Tw3"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed before each case, so that the file's existence afterwards proves this case wrote
        // it.
        std::filesystem::remove(path);
        app.AnimationFollowUp = 1; // left from an earlier save
        app.PendingCommand = 0;
        app.AnimationLock = 10317;
        TwoFrames();
        doc.keyframeAction = c.action;
        // An empty answer stands for a cancelled dialog.
        dialogs.paths = {c.answer};
        dialogs.checkBox = c.pictures;
        dialogs.requests.clear();
        EXPECT_EQ(RunShadingCommand(doc, 10317, 0, nullptr, 0), c.written);
        EXPECT_EQ(app.PendingCommand, c.pending);
        // The lock is released and the block ended in all four cases, whether or not a file was
        // written.
        EXPECT_EQ(app.AnimationLock, 0);
        EXPECT_TRUE(doc.keyframes.empty());
        EXPECT_EQ(std::filesystem::exists(path), c.written == 1);
        if (c.written) {
            EXPECT_EQ(ReadText(path), kGolden);
        }
        if (c.action == 1) {
            ASSERT_EQ(dialogs.requests.size(), 1u);
            EXPECT_EQ(dialogs.requests[0].mode, 1);
        }
    }
    // The first default name came from the drawing's, later ones from the template's.
    doc.animationFileName.clear();
    // With no remembered template name the default is built from the drawing's path: plan.Tw3
    // gives plan.sv3.
    EXPECT_EQ(DefaultAnimationFileName(doc, ".sv3"), PathOf("plan.sv3"));
}

TEST_F(TemplateTest, ATemplateThatCannotBeWrittenIsReported)
{
    TwoFrames();
    doc.keyframeAction = 1;
    // The folders are not created, so opening the file for writing fails.
    const std::string path = PathOf("missing/dir/walk.sv3");
    dialogs.paths = {path};
    EXPECT_EQ(SaveKeyframeTemplate(doc), 0);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find(path), std::string::npos);
    // A failed write ends the block just as a successful one does.
    EXPECT_TRUE(doc.keyframes.empty());
}

TEST_F(TemplateTest, EditReadsATemplateOverTheViewsCamera)
{
    const std::string path = PathOf("edit.sv3");
    WriteText(path, kGolden);
    // Taken before the edit, which moves the view to frame 1 as soon as the template is read.
    const double elevation = view.elevation;
    const double scale = view.scale;
    dialogs.paths = {path};
    ASSERT_EQ(EditAnimationFile(doc), 1);
    EXPECT_EQ(doc.animationCount, 3);
    EXPECT_EQ(doc.animationCurrent, 1);
    EXPECT_EQ(view.elevation, double(0.785f));
    // Record 0 must hold the camera from before the read, or ending the edit could not bring it
    // back.
    EXPECT_EQ(doc.keyframes[0].elevation, elevation);
    EXPECT_EQ(doc.keyframes[0].scale, scale);
    EndKeyframes(doc);
    // A cut template leaves the view as it was.
    WriteText(path, kHeader + "1 2\r\n");
    dialogs.paths = {path};
    EXPECT_EQ(EditAnimationFile(doc), 0);
    EXPECT_TRUE(doc.keyframes.empty());
    EXPECT_EQ(view.elevation, elevation);
}

TEST_F(TemplateTest, EditStartsOnlyOverAnEntityAndATemplateRead)
{
    const std::string path = PathOf("edit.sv3");
    WriteText(path, kGolden);
    dialogs.paths = {path};
    OnEditAnimation(doc, 10343); // an empty drawing: no dialog
    EXPECT_TRUE(dialogs.requests.empty());
    const PointRecord line[2] = {{0, 0, 0, 1}, {10, 0, 0, 1}};
    // One line entity is enough for the drawing to count as not empty, so the next call gets as
    // far as the dialog.
    doc.AddEntityWithPoints(1, line, 2, {});
    dialogs.paths = {""};
    OnEditAnimation(doc, 10343); // cancelled
    EXPECT_NE(doc.GetRunningCommand(), 10343);
    EXPECT_TRUE(doc.keyframes.empty());
    dialogs.paths = {path};
    OnEditAnimation(doc, 10343);
    // The command becomes the running one only now that a template has been read, and its block
    // stays open for it.
    EXPECT_EQ(doc.GetRunningCommand(), 10343);
    EXPECT_EQ(doc.animationCount, 3);
    EndKeyframes(doc);
}

} // namespace
