// Program errors: the handler, the message format and the texts 50000 + n.
#include "macro/MacroTestSupport.h"

#include "resources/Strings.h"

namespace {

class MacroErrors : public MacroFixture {};

} // namespace

TEST_F(MacroErrors, MessageNamesNumberLineAndText)
{
    Run("DIM A(10)\nA(11) = 1\n");
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text,
              "Error 26 (Line 2):\n\nA(11) = 1\n\nThe subscript is out of range in a numeric array.");
    EXPECT_EQ(sink.Messages()[0].title, "Tarvendix 3-D");
    EXPECT_EQ(sink.Messages()[0].style, unsigned(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_GE(sink.BeepCount(), 1);
}

TEST_F(MacroErrors, ScrambledProgramsHideTheLine)
{
    Run(ScrambleProgramText("DIM A(10)\r\nA(11) = 1\r\n"));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "Error 26.\n\n" + LoadResStringOrEmpty(50026));
}

TEST_F(MacroErrors, LongLinesAreCutToTheMessageHead)
{
    const std::string line = "A = \"" + std::string(240, 'q') + "\" + 1";
    ASSERT_EQ(line.size(), 250u);
    Run(line + "\n");
    ASSERT_EQ(sink.Messages().size(), 1u);
    const std::string head = "Error 102 (Line 1):\n\n";
    const std::string expected =
        head + line.substr(0, 255 - head.size()) + "\n\n" + LoadResStringOrEmpty(50102);
    EXPECT_EQ(sink.Messages()[0].text, expected);
}

TEST_F(MacroErrors, NumberWithoutTextEndsWithTheLineBreaks)
{
    ASSERT_FALSE(LoadResString(50004).has_value());
    ASSERT_TRUE(Load("A = 1\nB = 2\n"));
    runner.CurrentLine = 2;
    runner.RaiseProgramError(4);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "Error 4 (Line 2):\n\nB = 2\n\n");
}

TEST_F(MacroErrors, ErrorTextsOfEveryRaisedNumberExist)
{
    for (int n : {2, 6, 7, 8, 11, 13, 15, 16, 22, 26, 32, 33, 34, 35, 36, 37, 38, 39, 40, 48, 49,
                  50, 51, 52, 53, 54, 55, 56, 58, 59, 69, 100, 102, 103, 104, 105})
        EXPECT_TRUE(LoadResString(50000 + n).has_value()) << n;
    EXPECT_EQ(LoadResStringOrEmpty(50059), "X ^ Y was encountered where X < 0.  X must be positive.");
}

TEST_F(MacroErrors, CaughtErrorsRecordTheirPlace)
{
    ASSERT_TRUE(Load("ON ERROR GOTO H1\nA = 1\nA = 1 / 0\nA = 3\nH1: A = 4\n"));
    runner.CurrentLine = 3;
    runner.OnErrorLine = 4;
    runner.RaiseProgramError(58);
    EXPECT_EQ(runner.InError, 1);
    EXPECT_EQ(runner.ErrorLine, 3);
    EXPECT_EQ(runner.ErrorCode, 58);
    EXPECT_EQ(runner.CurrentLine, 4);
    EXPECT_EQ(runner.AbortFlag, 0);
    EXPECT_TRUE(sink.Messages().empty());
    // A second one while in error is not caught.
    runner.RaiseProgramError(2);
    EXPECT_EQ(runner.InError, 0);
    EXPECT_EQ(runner.AbortFlag, 1);
    EXPECT_EQ(LastShownError(), 2);
}

TEST_F(MacroErrors, IdleRunnerOnlyBeeps)
{
    runner.RaiseProgramError(-49);
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_EQ(sink.BeepCount(), 1);
    EXPECT_EQ(runner.AbortFlag, 1);
}
