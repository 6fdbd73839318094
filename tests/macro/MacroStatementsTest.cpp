// Statement dispatch and control flow, run as whole programs.
#include "macro/MacroTestSupport.h"

#include <filesystem>
#include <fstream>

#include "resources/Strings.h"

namespace {

// One program with everything it should print and the error number it should end with. Numbers are
// printed with three decimals, so PRINT 1 is expected as "1.000".
struct ProgramCase {
    const char* name;
    const char* program;
    std::vector<std::string> printed;
    int shownError; // 0: no message
};

class MacroStatements : public MacroFixture {};

} // namespace

TEST_F(MacroStatements, Programs)
{
    const ProgramCase cases[] = {
        {"if true only for exactly 1",
         "X = 2\nIF X THEN PRINT 1\nX = 1\nIF X THEN PRINT 2\nDO WHILE X\nPRINT 3\nX = 0\nLOOP\n",
         {"2.000", "3.000"}, 0},
        {"do while runs for any nonzero value", "X = 2\nDO WHILE X\nPRINT X\nX = X - 1\nLOOP\n",
         {"2.000", "1.000"}, 0},
        {"nested block if with else and end if",
         "A = 1\nB = 0\nIF A = 1 THEN\n PRINT \"A\"\n IF B = 1 THEN\n  PRINT \"B\"\n ELSE\n"
         "  PRINT \"NOT B\"\n  IF A THEN\n   PRINT \"C\"\n  END IF\n END IF\nELSE\n PRINT \"X\"\n"
         "ENDIF\nPRINT \"DONE\"\n",
         {"A", "NOT B", "C", "DONE"}, 0},
        {"false block runs its else part",
         "IF 0 THEN\nPRINT 1\nIF 1 THEN\nPRINT 2\nELSE\nPRINT 3\nENDIF\nELSE\nPRINT 4\nENDIF\n",
         {"4.000"}, 0},
        {"goto out of a block leaves it",
         "IF 1 THEN\nGOTO OUT\nENDIF\nOUT: PRINT 1\nIF 0 THEN\nPRINT 2\nENDIF\nPRINT 3\n",
         {"1.000", "3.000"}, 0},
        {"goto back to the block if's own line opens the block afresh",
         "N = 0\nTOP: IF N < 12 THEN\nN = N + 1\nGOTO TOP\nENDIF\nPRINT N\n", {"12.000"}, 0},
        {"goto inside the same block keeps it",
         "IF 1 THEN\nGOTO IN\nPRINT 9\nIN: PRINT 1\nELSE\nPRINT 2\nENDIF\nPRINT 3\n",
         {"1.000", "3.000"}, 0},
        {"for that never runs leaves no level",
         "FOR I = 5 TO 1\nPRINT I\nFOR J = 1 TO 2\nNEXT\nNEXT\nFOR A=1 TO 1\nFOR B=1 TO 1\n"
         "FOR C=1 TO 1\nFOR D=1 TO 1\nFOR E=1 TO 1\nFOR F=1 TO 1\nFOR G=1 TO 1\nFOR H=1 TO 1\n"
         "PRINT H\nNEXT\nNEXT\nNEXT\nNEXT\nNEXT\nNEXT\nNEXT\nNEXT\nPRINT I\n",
         {"1.000", "5.000"}, 0},
        {"for with step", "FOR I = 10 TO 1 STEP -4\nPRINT I\nNEXT I\nPRINT I\n",
         {"10.000", "6.000", "2.000", "-2.000"}, 0},
        {"for over an array element",
         "DIM A(3)\nFOR A(2) = 1 TO 2\nPRINT A(2)\nNEXT\n", {"1.000", "2.000"}, 0},
        {"exit for inside do inside for",
         "FOR I = 1 TO 3\nDO WHILE 1\nIF I = 2 THEN EXIT FOR\nEXIT DO\nLOOP\nPRINT I\nNEXT\n"
         "PRINT \"OUT\"\nFOR K = 1 TO 9\nDO WHILE 1\nEXIT FOR\nLOOP\nNEXT\nPRINT K\n",
         {"1.000", "OUT", "1.000"}, 0},
        {"gosub and return", "GOSUB SUB1\nPRINT 2\nEND\nSUB1: PRINT 1\nRETURN\n",
         {"1.000", "2.000"}, 0},
        {"on error and resume",
         "ON ERROR GOTO HANDLER\nPRINT 1\nA = 1 / 0\nPRINT 2\nEND\nHANDLER: PRINT ERR(0)\nRESUME\n",
         {"1.000", "58.000", "2.000"}, 0},
        {"resume at a label",
         "ON ERROR GOTO H1\nX = LOG(0)\nPRINT 9\nAGAIN: PRINT ERR(0)\nEND\nH1: RESUME AGAIN\n",
         {"0.000"}, 0},
        {"an error inside the handler is shown",
         "ON ERROR GOTO HANDLER\nA = 1 / 0\nPRINT 2\nEND\nHANDLER: PRINT 1\nB = SQRT(-1)\nRESUME\n",
         {"1.000"}, 104},
        {"a handler that runs off the end does not start again",
         "ON ERROR GOTO HANDLER\nA = 1 / 0\nEND\nHANDLER: PRINT ERR(0)\n", {"58.000"}, 0},
        {"a handler on the first line is no handler",
         "H0: PRINT 1\nON ERROR GOTO H0\nA = 1 / 0\n", {"1.000"}, 58},
        {"clear keeps labels and empties variables",
         "A = 5\nA$ = \"X\"\nCLEAR\nPRINT A\nPRINT A$ + \"-\"\nGOTO LAST\nPRINT 9\nLAST: PRINT 8\n",
         {"0.000", "-", "8.000"}, 0},
        {"string variables keep their own texts",
         "A$ = \"ONE\"\nB$ = \"TWO\"\nPRINT A$ + B$\nC$ = 1.5\nPRINT C$\n", {"ONETWO", "1.500"}, 0},
        {"a numeric variable reads a text as an expression",
         "A$ = \"2 * 3\"\nB = A$\nPRINT B\n", {"6.000"}, 0},
        {"end stops", "PRINT 1\nEND\nPRINT 2\n", {"1.000"}, 0},
        {"stop stops", "PRINT 1\nSTOP\nPRINT 2\n", {"1.000"}, 0},
        {"one-letter label is a statement", "X: PRINT 1\n", {}, 38},
        {"assignment without equals", "A 5\n", {}, 38},
        {"invalid variable", "3 = 4\n", {}, 8},
        {"string into numeric", "A = \"?\"\n", {}, 2},
        {"else without if", "ELSE\n", {}, 6},
        {"endif without if", "ENDIF\n", {}, 7},
        {"if without then", "IF 1 PRINT 1\n", {}, 15},
        {"if with a string condition", "IF \"A\" THEN PRINT 1\n", {}, 15},
        {"block if without endif", "IF 1 THEN\nPRINT 1\n", {}, 16},
        {"for without to", "FOR I = 1\nNEXT\n", {}, 13},
        {"for without next", "FOR I = 2 TO 1\n", {}, 40},
        {"do without while", "DO\nLOOP\n", {}, 32},
        {"do without loop", "DO WHILE 0\n", {}, 33},
        {"exit of nothing", "EXIT WHILE\n", {}, 34},
        {"exit outside a loop", "EXIT FOR\n", {}, 34},
        {"exit without next", "FOR I = 1 TO 2\nEXIT FOR\n", {}, 35},
        {"goto nowhere", "GOTO NOWHERE\n", {}, 50},
        {"return without gosub", "RETURN\n", {}, 52},
        {"on without error goto", "ON ERR GOTO X1\n", {}, 38},
        {"subscript out of range", "DIM A(10)\nA(10) = 1\nA(11) = 1\n", {}, 26},
        {"plain variable takes subscript 0 only", "A(0) = 1\nA(1) = 2\n", {}, 26},
        {"dim of an existing name", "A = 1\nDIM A(3)\n", {}, 39},
        {"drawing statement without the program", "REGEN\n", {}, 100},
        {"chain of a number", "CHAIN 5\n", {}, 22},
    };
    // All cases share one runner, so each also shows that the case before it, often ended by an
    // error, left nothing behind that changes the next run.
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.name);
        sink.Clear();
        handler.printed.clear();
        std::string program = c.program;
        Run(program);
        EXPECT_EQ(handler.printed, c.printed);
        EXPECT_EQ(LastShownError(), c.shownError);
        // The runner is idle again whether the program ended normally or with an error.
        EXPECT_EQ(runner.State, VelmacroRunner::kStateIdle);
    }
}

TEST_F(MacroStatements, GosubNestsEightDeep)
{
    std::string program = "N = 0\nGOSUB DEEP\nPRINT N\nEND\nDEEP: N = N + 1\n"
                          "IF N < LIMIT THEN GOSUB DEEP\nRETURN\n";
    // The first GOSUB is level 1 and each call adds 1 to N, so with LIMIT = 8 the eighth level
    // stops calling and eight RETURNs unwind. With LIMIT = 9 the subroutine calls once more at N =
    // 8, and that ninth level is error 51.
    Run("LIMIT = 8\n" + program);
    EXPECT_EQ(handler.printed, std::vector<std::string>{"8.000"});
    EXPECT_EQ(LastShownError(), 0);
    handler.printed.clear();
    Run("LIMIT = 9\n" + program);
    EXPECT_EQ(LastShownError(), 51);
}

TEST_F(MacroStatements, NestingLimitsOfForDoAndIf)
{
    std::string fors;
    std::string nexts;
    std::string dos;
    std::string loops;
    std::string ifs;
    std::string endifs;
    // Nine levels are one more than allowed for each kind of block.
    for (int i = 0; i < 9; ++i) {
        fors += "FOR I" + std::to_string(i) + " = 1 TO 1\n";
        nexts += "NEXT\n";
        dos += "DO WHILE 1\n";
        ifs += "IF 1 THEN\n";
        endifs += "ENDIF\n";
    }
    Run(fors + nexts);
    EXPECT_EQ(LastShownError(), 11);
    sink.Clear();
    // No LOOP lines are needed, because the conditions are true and the ninth DO fails before any
    // end of loop is looked for.
    Run(dos);
    EXPECT_EQ(LastShownError(), 11);
    sink.Clear();
    // The ENDIFs are there so that the depth, 103, is the error and not the missing end of a
    // block, 16.
    Run(ifs + endifs);
    EXPECT_EQ(LastShownError(), 103);
    sink.Clear();
    // "IF 1 THEN" with its line feed is 10 characters and "ENDIF" with its own is 6, so one of
    // each is cut off and eight remain, which is allowed.
    Run(ifs.substr(10) + "PRINT 1\n" + endifs.substr(6));
    EXPECT_EQ(LastShownError(), 0);
    EXPECT_EQ(handler.printed, std::vector<std::string>{"1.000"});
}

TEST_F(MacroStatements, StepZeroRunsUntilEsc)
{
    pump.SetAbort(false);
    ASSERT_TRUE(Load("FOR I = 1 TO 3 STEP 0\nN = N + 1\nNEXT\nPRINT \"NEVER\"\n"));
    // The loop asks before every line; the abort word turns on after many lines.
    struct CountingPump : FakeEventPump {
        int countdown = 3000;
        bool IsAbortRequested() override { return --countdown <= 0; }
    } counting;
    runner.RunProgramLoop();
    // A used-up countdown proves that the abort request ended the run.
    EXPECT_LE(counting.countdown, 0);
    EXPECT_TRUE(handler.printed.empty());
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_EQ(runner.State, VelmacroRunner::kStateIdle);
    // A run ended by Esc still posts the same end message, 10125, as a normal one.
    ASSERT_FALSE(poster.Posted().empty());
    EXPECT_EQ(poster.Posted().back().id, 10125);
}

TEST_F(MacroStatements, HandlerStatementStoppingWithoutAnErrorEndsTheRun)
{
    // Like a cancelled input inside the handler: the run ends instead of entering the
    // handler again and again (Esc after many lines stops a run that would not end).
    handler.silentStopCode = kStmtAnyKey;
    struct CountingPump : FakeEventPump {
        int countdown = 2000;
        bool IsAbortRequested() override { return --countdown <= 0; }
    } counting;
    Run("ON ERROR GOTO HANDLER\nA = 1 / 0\nEND\nHANDLER: PRINT ERR(0)\nANYKEY\nRESUME\n");
    // ERR(0) printed once means the handler was entered once.
    EXPECT_EQ(handler.printed, std::vector<std::string>{"58.000"});
    // What is left of the countdown shows that the run ended by itself and not through Esc.
    EXPECT_GT(counting.countdown, 0);
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_EQ(runner.State, VelmacroRunner::kStateIdle);
}

TEST_F(MacroStatements, CommandLinesGoToTheHandlerAndPauseTheRun)
{
    ASSERT_TRUE(Load(">Line\n{\n<Color 3\n}\nPRINT 1\nIF 0 THEN\n>Circle\nENDIF\nPRINT 2\n"));
    // A ">" line goes to the handler and the loop returns at once with the state still running.
    // Whoever called it must call it again to go on behind that line.
    runner.RunProgramLoop();
    EXPECT_EQ(handler.commandLines, std::vector<std::string>{">Line"});
    EXPECT_TRUE(handler.printed.empty());
    EXPECT_EQ(runner.State, VelmacroRunner::kStateRunning);
    // Section lines met by the loop itself: "<" goes to the handler, "{" and "}" are passed.
    runner.RunProgramLoop();
    EXPECT_EQ(handler.parameterLines, std::vector<std::string>{"<Color 3"});
    // The ">Circle" in the false block was never sent: skipped lines don't reach the handler.
    EXPECT_EQ(handler.commandLines, std::vector<std::string>{">Line"});
    EXPECT_EQ(handler.printed, (std::vector<std::string>{"1.000", "2.000"}));
    EXPECT_EQ(LastShownError(), 0);
}

TEST_F(MacroStatements, FailedCommandPostRaises100)
{
    // A post result of 0 means the command wasn't accepted. The run then stops with 100, the error
    // REGEN also gives in the table above.
    handler.postResult = 0;
    Run(">Line\n{\n}\n");
    EXPECT_EQ(LastShownError(), 100);
}

TEST_F(MacroStatements, RunEndCleansUpAndPostsEndProgram)
{
    Run("PRINT 1\n");
    EXPECT_EQ(handler.endRuns, 1);
    // The end of a run releases lines, symbols and blocks, so a test can't read a variable
    // afterwards; the program has to print it.
    EXPECT_EQ(runner.LineCount(), 0);
    EXPECT_EQ(runner.Storage.SymbolCount(), 0);
    EXPECT_EQ(runner.Storage.UsedBlockHandles(), 0);
    ASSERT_EQ(poster.Posted().size(), 1u);
    EXPECT_EQ(poster.Posted()[0].id, 10125);
    // The host is told 1 when the run starts and 0 when it ends.
    EXPECT_EQ(host.runningSettings, (std::vector<int>{1, 0}));
}

TEST_F(MacroStatements, StringAppendLoopDoesNotExhaustTheHeap)
{
    // A$ grows by 10 characters a pass and reaches 200 at pass 20; from then on each pass builds
    // 210 and cuts them back. Over 5000 passes about two million characters go into A$ and B$
    // together, so the run can end without an error only if replaced texts are taken back.
    Run("FOR I = 1 TO 5000\nA$ = LEFT$(A$ + \"ABCDEFGHIJ\", 200)\nB$ = A$\nNEXT\n"
        "PRINT LEN(A$)\nPRINT LEN(B$)\n");
    EXPECT_EQ(handler.printed, (std::vector<std::string>{"200.000", "200.000"}));
    EXPECT_EQ(LastShownError(), 0);
}

TEST_F(MacroStatements, HundredTextsFitAndTheNextIsOutOfStringSpace)
{
    // A$(1) to A$(100) take all 100 texts. Emptying A$(50) gives one back and A$(101) takes it.
    // A$(51) only replaces its own text, so it works with none free. A$(50) = "Z" would need one
    // more and raises 36. CHR$(I) makes each text different, so the 100 printed first shows that
    // the right one was read.
    Run("DIM A$(101)\nFOR I = 1 TO 100\nA$(I) = \"T\" + CHR$(I)\nNEXT\nPRINT ASC(RIGHT$(A$(100), 1))\n"
        "A$(50) = \"\"\nA$(101) = \"NEW\"\nPRINT A$(101)\nA$(51) = \"Y\"\n"
        "PRINT A$(51)\nA$(50) = \"Z\"\n");
    EXPECT_EQ(handler.printed, (std::vector<std::string>{"100.000", "NEW", "Y"}));
    EXPECT_EQ(LastShownError(), 36);
}

namespace {

// CHAIN and RUN get bare names in these tests, so the programs are written to a folder that is
// made the current one for the length of a test.
class MacroChain : public MacroFixture {
protected:
    void SetUp() override
    {
        // One folder per test: ctest runs the tests of this fixture side by side.
        directory = std::filesystem::path(TARV_TEST_OUT) / "macro-chain" /
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Removes what an earlier run left, so that only files written by the test itself can be
        // found.
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
        // The current folder belongs to the whole process; it must be saved before the change so
        // that TearDown can restore it.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(directory);
    }
    void TearDown() override { std::filesystem::current_path(previous); }
    void Write(const std::string& name, const std::string& text)
    {
        // Binary mode keeps the line ends as given on every platform. The stream is a temporary,
        // so the file is closed and complete when the statement ends.
        std::ofstream(directory / name, std::ios::binary) << text;
    }

    std::filesystem::path directory;
    std::filesystem::path previous;
};

// Records the command texts instead of starting anything, and gives the set answer.
struct FakeLauncher : CProgramLauncher {
    std::vector<std::string> started;
    bool answer = true;
    bool StartProgram(const std::string& text, const std::string&) override
    {
        started.push_back(text);
        return answer;
    }
};

} // namespace

TEST_F(MacroChain, ChainKeepsVariablesRunClearsThem)
{
    Write("second.vmc", "PRINT A\nPRINT A$\nGOTO ONLY1\n");
    // "SECOND" finds second.vmc, so the extension may be left out and the case may differ. The
    // variables survive CHAIN but the labels of the first program don't: GOTO ONLY1 in the second
    // one is error 50.
    Run("A = 4\nA$ = \"KEPT\"\nCHAIN \"SECOND\"\nONLY1: PRINT 9\n");
    EXPECT_EQ(handler.printed, (std::vector<std::string>{"4.000", "KEPT"}));
    EXPECT_EQ(LastShownError(), 50);

    handler.printed.clear();
    sink.Clear();
    Write("THIRD.VMX", "PRINT A\nPRINT LEN(A$)\n");
    // RUN reads the file name from N$ before it clears the variables, and it also finds a .VMX
    // file.
    Run("A = 4\nA$ = \"GONE\"\nN$ = \"third\"\nRUN N$\n");
    EXPECT_EQ(handler.printed, (std::vector<std::string>{"0.000", "0.000"}));
    EXPECT_EQ(LastShownError(), 0);
}

TEST_F(MacroChain, MissingProgramIsLoadError56)
{
    Run("CHAIN \"NOSUCH\"\n");
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text,
              "Error 56.\n\n" + LoadResStringOrEmpty(50056));
}

TEST_F(MacroChain, ProgramNamesGoToTheLauncher)
{
    FakeLauncher launcher;
    runner.SetProgramLauncher(&launcher);
    // A name ending in .exe or .com, in either case, goes to the launcher with its arguments still
    // attached. The macro then goes on with its next line, even after RUN.
    Run("CHAIN \"NOTEPAD.EXE PLAN.TXT\"\nPRINT 1\nRUN \"tool.com\"\nPRINT 2\n");
    EXPECT_EQ(launcher.started, (std::vector<std::string>{"NOTEPAD.EXE PLAN.TXT", "tool.com"}));
    EXPECT_EQ(handler.printed, (std::vector<std::string>{"1.000", "2.000"}));
    // A launcher that answers false gives error 56, the same as a macro program that can't be
    // found.
    launcher.answer = false;
    Run("RUN \"GONE.EXE\"\n");
    EXPECT_EQ(LastShownError(), 56);
}

TEST_F(MacroChain, ChainWithAllFilesOpenIsError105)
{
    // The file exists, so the error can't be the 56 of a missing program.
    Write("next.vmc", "PRINT 1\n");
    ASSERT_TRUE(Load("CHAIN \"NEXT\"\n"));
    // Marks slots 1 to 4 as open after the load, so that it is the CHAIN statement that finds none
    // free.
    for (int slot = 1; slot <= 4; ++slot)
        runner.Files[slot].mode = 1;
    runner.RunProgramLoop();
    EXPECT_EQ(LastShownError(), 105);
}
