// The tables of a program on a drawing: parameter lines into settings, SYS and SYS$, bracket
// substitution and the text window's statements.
#include "commands/EngineFixture.h"

#include <cmath>
#include <functional>

#include "macro/DocMacroServices.h"
#include "macro/MacroPlayback.h"
#include "platform/ProgramWindowPort.h"
#include "support/FakeMessageSink.h"

namespace {

// Records what the text window is asked to show; INPUT answers from a script.
class RecordingProgramWindows : public ProgramWindowPort {
public:
    // Construction makes this object the program window port and destruction sets the port back to
    // null. As a fixture member it outlives TearDown, so a program that is ended there still finds
    // it installed.
    RecordingProgramWindows() { SetProgramWindowPort(this); }
    ~RecordingProgramWindows() override { SetProgramWindowPort(nullptr); }
    // The prompt and the escape flag are handed over before the accept check, so a cancelled
    // question can still report Escape. On refusal the text is left untouched.
    bool AskProgramInput(const std::string& prompt, std::string& text, bool& escape) override
    {
        prompts.push_back(prompt);
        escape = answerEscape;
        if (!accept)
            return false;
        text = answer;
        return true;
    }
    void CreateTextWindow(int rows, int columns) override
    {
        log.push_back(FormatOpen(rows, columns));
    }
    void DestroyTextWindow() override { log.push_back("close"); }
    void DrawTextWindowText(int column, int row, const std::string& text, std::uint32_t fg,
                            std::uint32_t bg) override
    {
        char buffer[64];
        // The column comes before the row, and both colours are eight hex digits, as in "7,5
        // 02000000/02FF0000 1.500". The text is appended outside the buffer, so its length cannot
        // cut the entry short.
        std::snprintf(buffer, sizeof buffer, "%d,%d %08X/%08X ", column, row, fg, bg);
        log.push_back(buffer + text);
    }
    void ClearTextWindow() override { log.push_back("cls"); }
    // Answers at once with a fixed key, so no test waits for the keyboard.
    int WaitForKey() override { return 65; }
    static std::string FormatOpen(int rows, int columns)
    {
        return "open " + std::to_string(rows) + "x" + std::to_string(columns);
    }
    std::vector<std::string> log;
    std::vector<std::string> prompts;
    std::string answer;
    bool accept = true;
    bool answerEscape = false;
};

// Puts back the settings these tests change.
void ResetSettings(CTarvApp& app)
{
    // Several of these values are also expected results in the tables below, for input that must
    // be refused: longitude 16, copies 2, arc angle 30. Changing one here means changing those
    // rows too.
    app.CurrentColor = 0x02000000;
    app.Arc2Radius = 160.0;
    app.CircleAsFace = 0;
    app.CircleAsPolyline = 0;
    app.SphereLongitude = 16;
    app.CylinderOrientation = 0;
    app.WallThick = 4.0;
    app.ArcAngle = 30.0;
    app.Repeat2NCopy[0] = app.Repeat2NCopy[1] = 2;
    app.FilletEdgeRadius[0] = app.FilletEdgeRadius[1] = 24.0;
    app.JoinEndPoint = 1;
    app.XyzInSize = 0.0;
    app.SelectScaleScale[2] = 1.0f;
    app.Text2DText.clear();
    app.Text2DAngle = 0.0;
    app.DimensionArrowhead = 1;
    app.UnitsPerInch = 1.0;
    app.PolyEdgeNSide = 6;
    app.AnglesClockwise = 0;
    app.SaveViewSettings = 1;
    app.SystemSetting7 = 3;
    app.LinearDimensionPrecision = 3;
    app.AngularDimensionPrecision = 2;
    app.DimensionSize = 1.0;
    app.DimensionOverShoot = 0.5;
    app.DimensionGap = 1.0;
    app.DimensionStyleFactor = 0.5;
    // Parameters still queued from an earlier step would otherwise be applied to the next command.
    app.FreeMacroParameters();
}

// Runs short programs, or single parameter and point lines, against the drawing of EngineTest and
// reads the outcome back from the application, the runner or the two recorders. The application
// object comes from GetTarvApp and is not rebuilt here, so tests put back the settings they
// change.
class DocMacroTablesTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Gives the block its full number of zeroed texts, so nothing written by an earlier test
        // can be read through SYS$.
        GetTarvApp().SysTextBlock.assign(CTarvApp::kSysTextCount,
                                         std::array<char, CTarvApp::kSysTextSize>{});
    }
    void TearDown() override
    {
        // Run leaves its runner attached to the drawing, so the program is ended first, while the
        // drawing and the recorders still exist.
        EndDocumentProgram(doc);
        EngineTest::TearDown();
    }
    // Runs program text on the drawing without commands; the runner stays for inspection.
    VelmacroRunner& Run(const std::string& program)
    {
        // The tests read a returned runner before they call Run again; the next call attaches a
        // new one to the same drawing.
        VelmacroRunner& runner = AttachNewRunner(doc);
        EXPECT_EQ(runner.LoadProgramBytes(program, "/tmp/t.vmc"), 1);
        // The state is set by hand because the loop below drives the statements in place of the
        // runner's own loop.
        runner.State = VelmacroRunner::kStateRunning;
        // Keeps the variables: the loop's end would clear them.
        std::string line;
        while (runner.CurrentLine < runner.LineCount() && runner.AbortFlag == 0) {
            line.assign(runner.Line(runner.CurrentLine));
            // The line number moves on before the statement runs, so a statement that sets
            // CurrentLine itself is not overridden afterwards.
            ++runner.CurrentLine;
            const int result = runner.ExecuteStatement(line);
            // Any result other than "next" ends the run, and the lines behind that statement are
            // not executed.
            if (result != VelmacroRunner::kResultNext)
                break;
        }
        return runner;
    }
    double Number(VelmacroRunner& runner, const char* name)
    {
        // The return value is ignored and the result starts at 0, so an evaluation that writes
        // nothing reads as 0. The name may be a whole expression, such as SYS(13).
        double value = 0.0;
        std::string text;
        runner.EvaluateExpression(name, value, text, VelmacroRunner::kModeEvaluate);
        return value;
    }
    std::string Text(VelmacroRunner& runner, const char* name)
    {
        double value = 0.0;
        std::string text;
        runner.EvaluateExpression(name, value, text, VelmacroRunner::kModeEvaluate);
        return text;
    }
    FakeMessageSink messages;
    RecordingProgramWindows windows;
};

TEST_F(DocMacroTablesTest, ParameterLinesSetTheCommandsSettings)
{
    CTarvApp& app = GetTarvApp();
    struct Case {
        std::uint16_t id;
        std::uint16_t keyword;
        const char* value;
        // The drawing's units factor for the row. Lengths are multiplied by it and angles, counts
        // and scales are not: radius 2 at 25.4 gives 50.8, wall thickness 2 at 8 gives 16, but
        // angle 45 stays 45.
        double unit;
        // Captures by reference and is called after the parameters are applied, so it sees the new
        // setting.
        std::function<double()> read;
        double expected;
    };
    // A value that is out of range or has too few numbers leaves the setting as it was: layer 300
    // stays at 1, "255, 0" keeps the old colour, and a lone "3" does not change the pair of
    // copies. The full colour "255, 0, 0" becomes 0x020000FF, with red in the lowest byte.
    // CircleAsFace counts its choices from 1, so "2" stores 1 and "3" is refused.
    const Case cases[] = {
        {10025, 41001, "255, 0, 0", 8, [&] { return double(app.CurrentColor); }, 0x020000FF},
        {10025, 41001, "255, 0", 8, [&] { return double(app.CurrentColor); }, 0x02000000},
        {10025, 41002, "3", 8, [&] { return double(doc.GetCurrentLayer()); }, 3},
        {10025, 41002, "300", 8, [&] { return double(doc.GetCurrentLayer()); }, 1},
        {10219, 41009, "2", 25.4, [&] { return app.Arc2Radius; }, 50.8},
        {10030, 41010, "3", 8, [&] { return double(app.CircleAsFace); }, 0},
        {10030, 41010, "2", 8, [&] { return double(app.CircleAsFace); }, 1},
        {10062, 41006, "1e10", 8, [&] { return double(app.SphereLongitude); }, 16},
        {10062, 41006, "24", 8, [&] { return double(app.SphereLongitude); }, 24},
        {10065, 41004, "300", 8, [&] { return double(app.CylinderOrientation); }, 0},
        {10079, 41017, "2", 8, [&] { return app.WallThick; }, 16},
        {10068, 41008, "45", 8, [&] { return app.ArcAngle; }, 45},
        {10076, 41008, "45", 8, [&] { return app.ArcAngle; }, 30}, // not Arc3's keyword
        {10160, 41026, "3,4", 8, [&] { return double(app.Repeat2NCopy[1]); }, 4},
        {10160, 41026, "3", 8, [&] { return double(app.Repeat2NCopy[0]); }, 2},
        {10327, 41009, "1,2", 8, [&] { return app.FilletEdgeRadius[1]; }, 16},
        {10195, 41029, "2", 8, [&] { return double(app.JoinEndPoint); }, 1},
        {10195, 41029, "0", 8, [&] { return double(app.JoinEndPoint); }, 0},
        {10354, 41021, "5", 8, [&] { return app.XyzInSize; }, 40},
        {10192, 41027, "1,2,3", 8, [&] { return double(app.SelectScaleScale[2]); }, 3},
        {10110, 41018, "Hallo", 8, [&] { return app.Text2DText == "Hallo" ? 1.0 : 0.0; }, 1},
    };
    // The rows are applied as commands of a program; the last check repeats the call with source
    // 0, where XyzIn behaves differently.
    frame.m_commandSource = CMDSRC_MACRO;
    for (const Case& c : cases) {
        // Fresh settings per row: the ones the rows read, as the application starts.
        ResetSettings(app);
        doc.SetCurrentLayer(1);
        doc.SetUnitsFactor(c.unit);
        app.AddMacroParameter(c.keyword, c.value);
        app.ApplyMacroParameters(doc, c.id);
        EXPECT_NEAR(c.read(), c.expected, 1e-9) << c.id << " " << c.keyword << " " << c.value;
        // The queue must be empty even when the value was refused or the keyword belongs to
        // another command, or it would reach the next command.
        EXPECT_TRUE(app.MacroParameters.empty());
    }
    // From the menu XyzIn forgets its size and type.
    frame.m_commandSource = 0;
    app.XyzInSize = 5.0;
    app.ApplyMacroParameters(doc, 10354);
    EXPECT_EQ(app.XyzInSize, 0.0);
    ResetSettings(app);
    doc.SetUnitsFactor(8.0);
}

TEST_F(DocMacroTablesTest, MacroPointsAreRelativeToTheOriginAndLimited)
{
    CTarvApp& app = GetTarvApp();
    app.FreeMacroPoints();
    app.PlaybackOrigin = {1.0, 2.0, 3.0, 1.0};
    app.AddMacroPoint(41000, "1, 1, 1");
    app.AddMacroPoint(41000, "1, 1");  // not three numbers
    app.AddMacroPoint(41043, "0 0 0"); // a snap keyword keeps the computed point
    // Two of the three lines count: the one with two numbers adds no point at all.
    ASSERT_EQ(app.MacroPoints.size(), 2u);
    // The written 1 is scaled by the units factor and then added to the origin's x of 1; the
    // origin itself is not scaled.
    EXPECT_EQ(app.MacroPoints[0].x, 1.0 + doc.GetUnitsFactor());
    // An offset of 0 leaves the origin's z of 3. That this point exists also shows that blanks
    // separate the numbers as well as commas do.
    EXPECT_EQ(app.MacroPoints[1].z, 3.0);
    // Far more points than the list takes; those beyond kMaxMacroPoints are dropped and the list
    // stays at the limit.
    for (int i = 0; i < 300; ++i)
        app.AddMacroPoint(41000, "0,0,0");
    EXPECT_EQ(app.MacroPoints.size(), CTarvApp::kMaxMacroPoints);
    app.AddMacroParameter(41018, std::string(300, 'x'));
    EXPECT_EQ(app.MacroParameters.back().text.size(), 199u);
    app.FreeMacroPoints();
    app.FreeMacroParameters();
    // The origin lives in the application, and the snap test after this one expects "12,11,0" to
    // land at 12, 11, which a leftover origin would shift.
    app.PlaybackOrigin = PointRecord{};
}

TEST_F(DocMacroTablesTest, MacroPointsSnapByTheirKeyword)
{
    CTarvApp& app = GetTarvApp();
    const double unit = doc.GetUnitsFactor();
    // With a factor of 1 the numbers in the rows are drawing coordinates; the old factor is put
    // back at the end.
    doc.SetUnitsFactor(1.0);
    PointRecord line[2] = {P(10, 10), P(50, 30)};
    ASSERT_EQ(doc.AddEntityWithPoints(1, line, 2, std::string()), 1);
    struct Case {
        std::uint16_t keyword;
        const char* text;
        PointRecord expected;
    };
    // The line runs from (10, 10) to (50, 30), so its midpoint is (30, 20). For the foot from (30,
    // 25), the offset (20, 15) projected on the direction (40, 20) gives 1100 / 2000 = 0.55, hence
    // (10 + 22, 10 + 11) = (32, 21). A snap that finds nothing keeps the computed point.
    const Case cases[] = {
        {41000, "12,11,0", P(12, 11)}, // PointXYZ: as computed
        {41038, "12,11,0", P(10, 10)}, // Gravity: the nearest end point
        {41038, "48,31,0", P(50, 30)},
        {41043, "12,11,0", P(30, 20)}, // Midpoint
        {41039, "30,25,0", P(32, 21)}, // Linesnap: the foot on the line
        {41041, "12,11,0", P(12, 11)}, // Int2 and LinePlane: as computed
        {41042, "12,11,0", P(12, 11)},
        {41045, "12,11,0", P(12, 11)}, // Planesnap without a plane: nothing found
    };
    for (const Case& c : cases) {
        // Clears the previous row's point, so that index 0 is the one under test.
        app.FreeMacroPoints();
        app.AddMacroPoint(c.keyword, c.text);
        ASSERT_EQ(app.MacroPoints.size(), 1u) << c.keyword;
        EXPECT_NEAR(app.MacroPoints[0].x, c.expected.x, 1e-6) << c.keyword << " " << c.text;
        EXPECT_NEAR(app.MacroPoints[0].y, c.expected.y, 1e-6) << c.keyword << " " << c.text;
        EXPECT_NEAR(app.MacroPoints[0].z, 0.0, 1e-6) << c.keyword;
    }
    app.FreeMacroPoints();
    doc.SetUnitsFactor(unit);
}

TEST_F(DocMacroTablesTest, SysValuesReadAndWriteWithinTheirRanges)
{
    struct Case {
        const char* program;
        const char* expression;
        double expected;
    };
    // A refused write keeps the value from the reset: SYS(35) stays 6 after 101, and SYS(7) takes
    // -7 but stays 3 after 8. SYS(13) is written in degrees and read in radians, so 90 comes back
    // as pi / 2. SYS(106) cuts 5.9 down to 5 instead of rounding.
    const Case cases[] = {
        {"SYS(13) = 90\n", "SYS(13)", 1.5707963267948966},
        {"SYS(104) = 2\n", "SYS(104)", 1},
        {"SYS(10) = 2\n", "SYS(10)", 1},
        {"SYS(10) = 25.4\n", "SYS(10)", 25.4},
        {"SYS(35) = 101\n", "SYS(35)", 6},
        {"SYS(3) = 256\n", "SYS(3)", 1},
        {"SYS(3) = 7\n", "SYS(3)", 7},
        {"SYS(445) = 5\n", "SYS(445)", 0},
        {"", "SYS(120)", 0},
        {"", "SYS(9)", 0},
        {"SYS(300) = 255\n", "SYS(300)", 255},
        {"SYS(301) = 256\n", "SYS(301)", 0},
        {"", "SYS(999)", 0},
        {"", "SYS(12345)", 0},
        {"SYS(23) = 0\n", "SYS(23)", 0},
        {"SYS(23) = 0\nSYS(23) = 1\n", "SYS(23)", 1},
        {"SYS(23) = 2\n", "SYS(23)", 1},
        {"SYS(22) = 0\n", "SYS(22)", 0},
        {"", "SYS(7)", 3},
        {"SYS(7) = -7\n", "SYS(7)", -7},
        {"SYS(7) = 8\n", "SYS(7)", 3},
        {"SYS(106) = 5.9\n", "SYS(106)", 5},
        {"", "SYS(433)", 2},
        {"", "SYS(134)", 0.5},
        {"SYS(137) = 2\n", "SYS(137)", 0.5},
        {"SYS(438) = 2.5\n", "SYS(438)", 2.5},
        {"SYS(438) = -1\n", "SYS(438)", 1},
        {"", "SYS(442)", 0.5},
        {"SYS(443) = 1001\n", "SYS(443)", 1},
        {"SYS(462) = 0\n", "SYS(462)", 0.5},
        {"SYS(462) = 3\n", "SYS(462)", 3},
    };
    for (const Case& c : cases) {
        ResetSettings(GetTarvApp());
        // The current layer belongs to the drawing, so ResetSettings does not cover it.
        doc.SetCurrentLayer(1);
        VelmacroRunner& runner = Run(c.program);
        EXPECT_NEAR(Number(runner, c.expression), c.expected, 1e-9) << c.program << c.expression;
        // Refused writes and unknown numbers such as SYS(12345) must pass silently, without a
        // message to the user.
        EXPECT_TRUE(messages.Messages().empty()) << c.program;
    }
    ResetSettings(GetTarvApp());
}

TEST_F(DocMacroTablesTest, SysTextsAndRegistersAcrossRuns)
{
    Run("SYS$(6) = \"eins\"\nSYS$(35) = \"nie\"\nSYS$(2) = \"" + std::string(90, 'r') + "\"\n");
    // An empty program on a new runner: whatever text is found now must have been kept outside the
    // first runner. "eins" was written through number 6 and is read through 20.
    VelmacroRunner& second = Run("");
    EXPECT_EQ(Text(second, "SYS$(20)"), "eins"); // the register outlived the first run
    EXPECT_EQ(Text(second, "SYS$(35)"), "");
    EXPECT_EQ(Text(second, "SYS$(2)"), ""); // the runner text did not
    EXPECT_EQ(Text(second, "SYS$(5)"), ""); // no drives
    EXPECT_EQ(Text(second, "SYS$(9)"), "");
    // Writing and reading on one runner shows that SYS$(2) does store text, cut from 90 to 80
    // characters, so the empty result above comes from the change of runner.
    VelmacroRunner& third = Run("SYS$(2) = \"" + std::string(90, 'r') + "\"\n");
    EXPECT_EQ(Text(third, "SYS$(2)"), std::string(80, 'r'));
}

TEST_F(DocMacroTablesTest, BracketSubstitutionStaysWithinEightyCharacters)
{
    VelmacroRunner& runner = Run("A = 2\nB$ = \"xy\"\n");
    // Applies to the row that ends in \xFF, which gives "4.00" and loses that byte; without it the
    // number is written in exponent form.
    runner.Precision = 2;
    struct Case {
        std::string text;
        bool quote;
        std::string expected;
    };
    // A number in exponent form takes 12 characters: after 60 letters the total of 72 fits, after
    // 70 it would be 82, so the value is left out whole and not cut. A missing closing bracket
    // still evaluates up to the end of the text.
    const Case cases[] = {
        {"<Radius [A*2]", false, "<Radius 4.000000e+00"},
        {"<Radius [A*2]\xFF", false, "<Radius 4.00"},
        {"<Text [B$]", true, "<Text \"xy\""},
        {"<Text [B$]", false, "<Text xy"},
        {"<Text [B$", false, "<Text xy"},
        {std::string(70, 'a') + "[A]", false, std::string(70, 'a')},
        {std::string(60, 'a') + "[A]", false, std::string(60, 'a') + "2.000000e+00"},
    };
    for (const Case& c : cases) {
        // The substitution edits its argument in place, so it works on a copy of the row.
        std::string text = c.text;
        SubstituteBracketExpressions(text, runner, c.quote);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST_F(DocMacroTablesTest, TextWindowStatementsAndInput)
{
    windows.answer = "3, 4";
    VelmacroRunner& runner =
        Run("WINDOW 10, 40\nCOLOR 17, 12\nPRINT \"ab\";\nPRINT \"c\"\nLOCATE 5, 7\n"
            "COLOR -1\nPRINT 1.5\nCLS\nINPUT \"Zahlen\", A, B\nINPUT \"Eins\", C, D\n");
    // LOCATE takes row then column, while the port gets column first, so "5, 7" is logged as
    // "7,5". Both texts are drawn at 1,1 because the log shows the position given to the port, and
    // COLOR -1 leaves the colours as they were.
    EXPECT_EQ(windows.log, (std::vector<std::string>{"open 10x40", "1,1 02000000/02FF0000 ab",
                                                     "1,1 02000000/02FF0000 c",
                                                     "7,5 02000000/02FF0000 1.500", "cls"}));
    EXPECT_EQ(Number(runner, "A"), 3);
    EXPECT_EQ(Number(runner, "B"), 4);
    EXPECT_EQ(windows.prompts, (std::vector<std::string>{"Zahlen", "Eins"}));
    // Switches the recorder to a cancelled question with Escape. The log keeps growing across both
    // runs, which is why only its last entry is checked below.
    windows.accept = false;
    windows.answerEscape = true;
    VelmacroRunner& cancelled =
        Run("WINDOW 2, 2\nX = 7\nINPUT \"?\", X\nY = SYS(999)\n>Line\n{\n}\n");
    EXPECT_EQ(Number(cancelled, "X"), 7); // a cancelled INPUT leaves the variable
    // SYS(999) reads 0 in the table of SYS values, where no question was asked; the 1 here comes
    // from the Escape reported by INPUT.
    EXPECT_EQ(Number(cancelled, "Y"), 1);
    EXPECT_EQ(windows.log.back(), "close"); // a command line closes the text window
}

} // namespace
