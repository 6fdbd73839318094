// Loading program text: line ends, trimming, normalising, labels, sections and limits.
#include "macro/MacroTestSupport.h"

#include <filesystem>

#include "resources/Strings.h"

namespace {

// Reads the loaded program back through the runner, so the tests compare what was really stored
// and not what was handed in.
class MacroLoader : public MacroFixture {
protected:
    std::vector<std::string> StoredLines() const
    {
        std::vector<std::string> lines;
        for (int i = 0; i < runner.LineCount(); ++i)
            lines.emplace_back(runner.Line(i));
        return lines;
    }
    double LabelLine(const std::string& label)
    {
        const int symbol = runner.Storage.FindSymbol(label);
        double value = -99;
        if (symbol != 0)
            runner.Storage.GetNumericElement(symbol, 0, value);
        return value;
    }
};

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

} // namespace

TEST_F(MacroLoader, LineEndsTrimmingAndNormalising)
{
    const std::string longLine(300, 'A');
    // LF, CR and CR LF each end a line. Empty lines aren't stored, so "\n\r" gives the same two
    // lines although it counts as two ends. A line is cut at 255 characters and the rest becomes
    // the next line: 300 gives 255 and 45. A tab outside quotes turns into a blank, and a blank
    // before a trailing comment stays in the stored text. On section lines only the text inside
    // square brackets is put in upper case.
    const LineCase cases[] = {
        {"line feeds", "A=1\nB=2\n", {"A=1", "B=2"}},
        {"carriage returns", "A=1\rB=2\r", {"A=1", "B=2"}},
        {"cr lf", "A=1\r\nB=2\r\n", {"A=1", "B=2"}},
        {"lf cr is two line ends", "A=1\n\rB=2", {"A=1", "B=2"}},
        {"last line without a line end", "A=1\r\nB=2", {"A=1", "B=2"}},
        {"ctrl-z anywhere", "A\x1a=1\r\n\x1a\x1a", {"A=1"}},
        {"300 characters", longLine + "\r\n", {std::string(255, 'A'), std::string(45, 'A')}},
        {"blanks, tabs and comments", "  \tA = 1 \t\r\n\r\n   \r\n' note\r\n", {"A = 1"}},
        {"upper case outside quotes", "print \"Hello, World\" ' greet\r\n",
         {"PRINT \"Hello, World\" "}},
        {"tabs in quotes stay", "a$ = \"x\ty\"\tb\r\n", {"A$ = \"x\ty\" B"}},
        {"section lines keep case but brackets", ">Line\r\n{\r\n<PointXYZ [x+1],\"y\" [a$ + \"q\"]\r\n}\r\n",
         {">Line", "{", "<PointXYZ [X+1],\"y\" [A$ + \"q\"]", "}"}},
        {"unclosed bracket runs to the end", ">Line\r\n{\r\n<Color [c\r\n}\r\n",
         {">Line", "{", "<Color [C", "}"}},
    };
    // One runner serves all cases, so each pass also shows that a load replaces the lines of the
    // load before it.
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(runner.LoadProgramBytes(c.bytes), 1);
        EXPECT_EQ(StoredLines(), c.lines);
        EXPECT_EQ(runner.CurrentLine, 0);
    }
    // The sink isn't cleared between the cases, so this holds for all of them together.
    EXPECT_TRUE(sink.Messages().empty());
}

TEST_F(MacroLoader, Labels)
{
    ASSERT_EQ(runner.LoadProgramBytes("X1: PRINT \"A:B\"\r\nPRINT \"C:D\"\r\nLABEL77:\r\n"
                                      "A = 1\r\nQ: PRINT 2\r\nLAB$_1: ' only a comment\r\n"),
              1);
    EXPECT_EQ(StoredLines(),
              (std::vector<std::string>{"PRINT \"A:B\"", "PRINT \"C:D\"", "A = 1", "Q: PRINT 2"}));
    EXPECT_EQ(LabelLine("X1:"), 0);
    EXPECT_EQ(LabelLine("LABEL77:"), 2);
    EXPECT_EQ(LabelLine("LAB$_1:"), 4);
    // A single letter before the colon makes no label, so "Q: PRINT 2" keeps its whole text and no
    // symbol is added.
    EXPECT_EQ(runner.Storage.FindSymbol("Q:"), 0);
    EXPECT_EQ(runner.AbortFlag, 0);
    EXPECT_EQ(sink.BeepCount(), 0);
}

TEST_F(MacroLoader, LabelOfEightCharactersIsTooLong)
{
    // During the first load only a beep sounds; the line is skipped and the run will not start.
    ASSERT_EQ(runner.LoadProgramBytes("LABEL888: PRINT 1\r\nPRINT 2\r\n"), 1);
    EXPECT_EQ(StoredLines(), std::vector<std::string>{"PRINT 2"});
    EXPECT_EQ(sink.BeepCount(), 1);
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_EQ(runner.AbortFlag, 1);
    // The state is set by hand to show that AbortFlag alone keeps the loop from running a line.
    runner.State = VelmacroRunner::kStateRunning;
    runner.RunProgramLoop();
    EXPECT_TRUE(handler.printed.empty());
}

TEST_F(MacroLoader, DuplicateLabelFailsTheLoad)
{
    EXPECT_EQ(runner.LoadProgramBytes("AB: A = 1\r\nAB: A = 2\r\n"), 0);
    EXPECT_EQ(runner.State, VelmacroRunner::kStateIdle);
    // A failed load leaves no lines behind, not even those read before the error.
    EXPECT_EQ(runner.LineCount(), 0);
    EXPECT_EQ(sink.BeepCount(), 1);
    // While a program runs (CHAIN) the same error is shown.
    runner.LoadProgramBytes("A = 1\r\n");
    // The state before the load decides how an error is reported: idle gives a beep, running gives
    // a message.
    runner.State = VelmacroRunner::kStateRunning;
    EXPECT_EQ(runner.LoadProgramBytes("AB: A = 1\r\nAB: A = 2\r\n"), 0);
    ASSERT_EQ(sink.Messages().size(), 1u);
    // A shown error is its number followed by the string resource 50000 + number, here 50054 for
    // error 54.
    EXPECT_EQ(sink.Messages()[0].text, "Error 54.\n\n" + LoadResStringOrEmpty(50054));
}

TEST_F(MacroLoader, SectionGrammar)
{
    struct GrammarCase {
        const char* program;
        const char* message; // null: loads
    };
    // Comments and blank lines may stand between the ">" line and its "{", plain statements may
    // stand inside the section, and the program text may end before the "}". A second ">" is
    // refused both before the "{" and inside the open section, with the same message.
    const GrammarCase cases[] = {
        {">Line\r\n' c\r\n\r\n{\r\n<PointXYZ 1,2,3\r\nA = 1\r\n}\r\n", nullptr},
        {">Line\r\n{\r\n", nullptr},
        {">Line\r\n>Circle\r\n", "Missing parameter section of Tarvendix command"},
        {">Line\r\n{\r\n>Circle\r\n", "Missing parameter section of Tarvendix command"},
        {"}\r\n", "Missing '{' for Tarvendix command parameter section"},
        {">Line\r\n}\r\n", "Missing '{' for Tarvendix command parameter section"},
        {"<Color 1\r\n", "A Tarvendix parameter command is not in a parameter section"},
        {">Line\r\n<Color 1\r\n", "A Tarvendix parameter command is not in a parameter section"},
        {"{\r\n", "'{' should only be used after a Tarvendix command"},
        {">Line\r\n{\r\n{\r\n", "'{' should only be used after a Tarvendix command"},
    };
    for (const GrammarCase& c : cases) {
        SCOPED_TRACE(c.program);
        // The sink must be emptied for each case, because a failing case expects exactly one
        // message.
        sink.Clear();
        const int loaded = runner.LoadProgramBytes(c.program);
        if (c.message == nullptr) {
            EXPECT_EQ(loaded, 1);
            EXPECT_TRUE(sink.Messages().empty());
        } else {
            EXPECT_EQ(loaded, 0);
            ASSERT_EQ(sink.Messages().size(), 1u);
            EXPECT_EQ(sink.Messages()[0].text, c.message);
            EXPECT_EQ(runner.State, VelmacroRunner::kStateIdle);
        }
    }
}

TEST_F(MacroLoader, ScrambledFiles)
{
    // The plain text mixes all three line ends, so a wrongly restored CR or LF would change the
    // list of lines.
    const std::string plain = "print \"Scrambled\"\r\nA=1\rB=2\nC=3\r\n";
    const std::string scrambled = ScrambleProgramText(plain);
    // The leading 0x1A byte marks a scrambled program; only the text after it is scrambled.
    ASSERT_EQ(scrambled[0], '\x1a');
    EXPECT_NE(scrambled.substr(1), plain);
    ASSERT_EQ(runner.LoadProgramBytes(scrambled), 1);
    EXPECT_EQ(runner.Scrambled, 1);
    EXPECT_EQ(StoredLines(),
              (std::vector<std::string>{"PRINT \"Scrambled\"", "A=1", "B=2", "C=3"}));
    // Loading plain text afterwards must turn the flag off again, as it belongs to the last load.
    ASSERT_EQ(runner.LoadProgramBytes(plain), 1);
    EXPECT_EQ(runner.Scrambled, 0);
}

TEST_F(MacroLoader, LineAndBlockLimits)
{
    std::string program;
    for (int i = 0; i < 4096; ++i)
        program += "A=1\r\n";
    // 4096 lines are the most a program can hold; one more makes the whole load fail with a beep.
    ASSERT_EQ(runner.LoadProgramBytes(program), 1);
    EXPECT_EQ(runner.LineCount(), 4096);
    EXPECT_EQ(runner.LoadProgramBytes(program + "A=2\r\n"), 0);
    EXPECT_EQ(sink.BeepCount(), 1);

    // Long lines fill 4096-byte text blocks; 97 blocks remain beside the fixed ones.
    std::string wide;
    // Each stored line has 254 characters: A=" is 3, the x's are 250 and the closing quote is 1.
    // Sixteen of them fit in a 4096-byte block and a seventeenth doesn't, so 16 * 97 lines fill 97
    // blocks. That is 1552 lines, far below the line limit, so the block limit is the one met.
    const std::string line = "A=\"" + std::string(250, 'x') + "\"\r\n";
    for (int i = 0; i < 16 * 97; ++i)
        wide += line;
    ASSERT_EQ(runner.LoadProgramBytes(wide), 1);
    EXPECT_EQ(runner.Storage.UsedBlockHandles(), 100);
    EXPECT_EQ(runner.LoadProgramBytes(wide + line), 0);
    // Two beeps in all, since the one from the line limit above is still counted.
    EXPECT_EQ(sink.BeepCount(), 2);
    // The failed load gives every handle back, the fixed blocks included.
    EXPECT_EQ(runner.Storage.UsedBlockHandles(), 0);
}

TEST_F(MacroLoader, EscStopsTheLoad)
{
    pump.SetAbort(true);
    // A load stopped by Esc answers 0 like a failed one, but neither beeps nor shows a message.
    EXPECT_EQ(runner.LoadProgramBytes("A=1\r\n"), 0);
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_EQ(sink.BeepCount(), 0);
}

TEST_F(MacroLoader, MissingFileLoadsNothingSilently)
{
    EXPECT_EQ(runner.LoadProgram("/nonexistent/dir/x.vmc"), 0);
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(CommandNameTable, SortedCaseInsensitiveAndUnique)
{
    CCommandNameTable table;
    table.InsertCommandName("Line", 10025);
    table.InsertCommandName("circle", 10030);
    table.InsertCommandName("Arc", 10031);
    // This name differs from "Line" only in case, so it is dropped and the first id, 10025, stays.
    // That leaves four entries from five calls.
    table.InsertCommandName("LINE", 10099);
    table.InsertCommandName(std::string(40, 'Z'), 10040);
    ASSERT_EQ(table.Entries().size(), 4u);
    EXPECT_EQ(table.Entries()[0].name, "Arc");
    EXPECT_EQ(table.Entries()[1].name, "circle");
    EXPECT_EQ(table.Entries()[2].name, "Line");
    // Names are cut to 30 characters when they are stored.
    EXPECT_EQ(table.Entries()[3].name.size(), 30u);
    EXPECT_EQ(table.FindCommandName("line"), 10025);
    EXPECT_EQ(table.FindCommandName("LINE"), 10025);
    EXPECT_EQ(table.FindCommandName("CIRCLE"), 10030);
    // Only whole names match: "Line" isn't found through "Lines", and an empty name gives 0.
    EXPECT_EQ(table.FindCommandName("Lines"), 0);
    EXPECT_EQ(table.FindCommandName(""), 0);
}

TEST(CommandNameTable, BuiltFromTheStrings)
{
    CCommandNameTable table;
    // Build asks for strings by id and passes over the ids without one. Ids below 41000 are stored
    // 30000 lower, so 40025 becomes 10025 and 40999 becomes 10999; 41000 and above are kept as
    // they are.
    table.Build([](unsigned id) -> std::optional<std::string> {
        switch (id) {
        case 40025: return "Line";
        case 40999: return "Last";
        case 41000: return "PointXYZ";
        case 41001: return "Color";
        case 41002: return "line"; // already present
        default: return std::nullopt;
        }
    });
    EXPECT_EQ(table.Entries().size(), 4u);
    EXPECT_EQ(table.FindCommandName("LINE"), 10025);
    EXPECT_EQ(table.FindCommandName("last"), 10999);
    EXPECT_EQ(table.FindCommandName("pointxyz"), 41000);
    EXPECT_EQ(table.FindCommandName("Color"), 41001);
    // The runner's own table holds the parameter keywords of the string tables.
    FakeMessageSink sink;
    VelmacroRunner runner;
    EXPECT_EQ(runner.CommandNames().FindCommandName("POINTXYZ"), 41000);
}

TEST_F(MacroLoader, FixtureFilesPassAndFail)
{
    const std::filesystem::path root = std::filesystem::path(TARV_TEST_DATA) / "macro";
    for (const char* folder : {"pass", "fail"}) {
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            SCOPED_TRACE(entry.path().string());
            // The folder alone decides the expected result, so a new program file put in either
            // one is tested without a change here.
            EXPECT_EQ(runner.LoadProgram(entry.path().string()),
                      std::string(folder) == "pass" ? 1 : 0);
        }
    }
    handler.printed.clear();
    ASSERT_EQ(runner.LoadProgram((root / "pass" / "sum.vmc").string()), 1);
    runner.State = VelmacroRunner::kStateRunning;
    runner.RunProgramLoop();
    EXPECT_EQ(handler.printed, std::vector<std::string>{"Sum: 55.000"});
}
