// Program errors: the handler, the message format and the texts 50000 + n.
#include "macro/MacroTestSupport.h"

#include <optional>
#include <set>

#include "resources/Strings.h"

namespace {

class MacroErrors : public MacroFixture {};

} // namespace

// Runs a whole program into an error and compares the complete message: number and line, the
// source line itself, then the text from string 50000 + 26. DIM A(10) ends at subscript 10, so 11
// is the first one out of range.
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

// A scrambled program keeps its source to itself: the message has neither the line number nor the
// statement, and a full stop takes the place of the colon.
TEST_F(MacroErrors, ScrambledProgramsHideTheLine)
{
    Run(ScrambleProgramText("DIM A(10)\r\nA(11) = 1\r\n"));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "Error 26.\n\n" + LoadResStringOrEmpty(50026));
}

TEST_F(MacroErrors, LongLinesAreCutToTheMessageHead)
{
    // Five characters before the q's and five after them make 250. Adding a number to a string
    // then raises error 102.
    const std::string line = "A = \"" + std::string(240, 'q') + "\" + 1";
    ASSERT_EQ(line.size(), 250u);
    Run(line + "\n");
    ASSERT_EQ(sink.Messages().size(), 1u);
    const std::string head = "Error 102 (Line 1):\n\n";
    // Number, line and statement share 255 characters. The head takes 21, so 234 characters of the
    // statement remain and the cut falls inside the q's. The error text is added after the cut and
    // is not shortened.
    const std::string expected =
        head + line.substr(0, 255 - head.size()) + "\n\n" + LoadResStringOrEmpty(50102);
    EXPECT_EQ(sink.Messages()[0].text, expected);
}

// Error 4 has no string of its own. The message must still show number and line, and the two line
// breaks before the missing text stay.
TEST_F(MacroErrors, NumberWithoutTextEndsWithTheLineBreaks)
{
    ASSERT_FALSE(LoadResString(50004).has_value());
    ASSERT_TRUE(Load("A = 1\nB = 2\n"));
    // Lines count from 1. The error is raised by hand, so the test places the runner on B = 2
    // itself.
    runner.CurrentLine = 2;
    runner.RaiseProgramError(4);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "Error 4 (Line 2):\n\nB = 2\n\n");
}

TEST_F(MacroErrors, ErrorTextsOfEveryRaisedNumberExist)
{
    // If one of these had no string, the user would see a number and a statement without an
    // explanation.
    for (int n : {2, 6, 7, 8, 11, 13, 15, 16, 22, 26, 32, 33, 34, 35, 36, 37, 38, 39, 40, 48, 49,
                  50, 51, 52, 53, 54, 55, 56, 58, 59, 69, 100, 102, 103, 104, 105})
        EXPECT_TRUE(LoadResString(50000 + n).has_value()) << n;
    EXPECT_EQ(LoadResStringOrEmpty(50059), "X ^ Y was encountered where X < 0.  X must be positive.");
}

// Fixes the wording letter by letter, double spaces included. The numbers have gaps, so the second
// half checks that those stay empty.
TEST_F(MacroErrors, ErrorTextsRowByRow)
{
    const std::pair<int, const char*> rows[] = {
        {1, "Out of memory.  There are too many numeric variables."},
        {2, "Invalid numeric expression."},
        {3, "'[' does not have a matching ']'."},
        {5, "There is an unmatched quote in a string constant."},
        {6, "There is an ELSE without a corresponding IF statement."},
        {7, "There is an ENDIF without a corresponding IF statement."},
        {8, "An invalid variable name was encountered."},
        {11, "A FOR statement is nested too deeply."},
        {13, "A FOR statement has invalid syntax."},
        {15, "An IF statement has invalid syntax."},
        {16, "A Block IF statement does not have a corresponding END IF statement."},
        {21, "Invalid syntax in OPEN statement."},
        {22, "Invalid file name."},
        {23, "CLOSE statement was encountered when the file was not open."},
        {26, "The subscript is out of range in a numeric array."},
        {28, "The external subroutine file could not be loaded."},
        {29, "An external subroutine has not been loaded and a CALLEXT statement was encountered."},
        {31, "A DO statement is nested too deeply."},
        {32, "Invalid syntax in DO statement."},
        {33, "No LOOP statement was found for the DO statement."},
        {34, "The EXIT statement is not inside a loop."},
        {35, "A FOR or DO statement does not have a corresponding LOOP or NEXT statement."},
        {36, "Out of string space."},
        {37, "Out of symbol space."},
        {38, "Invalid syntax."},
        {39, "An variable has been re-dimensioned."},
        {40, "There is a FOR statement without a corresponding NEXT statement."},
        {41, "A String is too long - more than 80 characters."},
        {42, "An error occurred reading a disk file."},
        {43, "A disk file read was attempted after end-of-file was reached."},
        {44, "A disk file read was attempted when the file was not open for input."},
        {45, "A disk file write was attempted when the file was not open for output."},
        {46, "A disk file could not be opened."},
        {47, "The expression in a POINTVAL statement is larger than the number of points "
             "currently set."},
        {48, "Not enough memory is available to run a program."},
        {49, "Not enough memory is available to read the program."},
        {50, "The label in a GOTO or GOSUB statement was not found."},
        {51, "A GOSUB statement is nested too deeply."},
        {52, "A RETURN statement was encountered without a GOSUB."},
        {53, "Too many symbols are in the program."},
        {54, "There is a duplicate label in program."},
        {55, "A label name is too long.  It must be a maximum of 7 characters plus a colon."},
        {56, "The program file could not be opened."},
        {57, "The subscript was out of range in a Layer statement."},
        {58, "A division by 0 was attempted."},
        {59, "X ^ Y was encountered where X < 0.  X must be positive."},
        {60, "The entity number was out of range in an ENTITY statement."},
        {61, "Syntax error in GET or PUT statement."},
        {62, "File I/O error in GET or PUT statement."},
        {63, "Invalid record length in OPEN statement."},
        {64, "Invalid record number in GET or PUT statement."},
        {65, "The file number in an OPEN statement was already open."},
        {66, "Error in CALLEXT statement."},
        {67, "Invalid precision in PRECISION statement."},
        {68, "A window was already open when a WINDOW statement was executed."},
        {69, "Too many strings are in the program."},
        {92, "SYS(92) is no longer supported.  Please use SYS$(92) to get the entity color."},
        {100, "An error occurred in a Tarvendix command."},
        {102, "An expression is invalid.  This is caused by a syntax error."},
        {103, "An expression or statement is too complex."},
        {104, "An invalid argument was used with a numeric function."},
        {105, "Too many files are open for a Chain or Run statement.  A maximum of three files "
              "can be open."},
        {106, "A get or a put statement was attempted when the file was not open or was not "
              "opened for random access (R)."},
        {107, "The layer number was out of range in a Layer statement."},
    };
    // Collects the numbers of the table, so that the loop below needs no second list. A new row is
    // taken out of the gap check by itself.
    std::set<int> withText;
    for (const auto& [n, text] : rows) {
        // Comparing optionals makes a missing string fail as well, rather than pass for an empty
        // one.
        EXPECT_EQ(LoadResString(50000 + n), std::optional<std::string>(text)) << n;
        withText.insert(n);
    }
    // Every other number from 1 to 107 has no text.
    for (int n = 1; n <= 107; ++n) {
        if (withText.count(n) == 0) {
            EXPECT_FALSE(LoadResString(50000 + n).has_value()) << n;
        }
    }
}

// Raises both errors by hand, without running the program, to follow the handler's state step by
// step.
TEST_F(MacroErrors, CaughtErrorsRecordTheirPlace)
{
    ASSERT_TRUE(Load("ON ERROR GOTO H1\nA = 1\nA = 1 / 0\nA = 3\nH1: A = 4\n"));
    runner.CurrentLine = 3;
    runner.OnErrorLine = 4;
    runner.RaiseProgramError(58);
    // ErrorLine and ErrorCode keep where it happened and what it was, as CurrentLine moves on to
    // the handler. No message appears and the program is not aborted.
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

// With no program loaded there is no line to report, so the error gives a beep and no message. The
// abort flag is set all the same.
TEST_F(MacroErrors, IdleRunnerOnlyBeeps)
{
    runner.RaiseProgramError(-49);
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_EQ(sink.BeepCount(), 1);
    EXPECT_EQ(runner.AbortFlag, 1);
}
