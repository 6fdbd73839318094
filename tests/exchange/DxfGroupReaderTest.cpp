// The DXF group reader over line ends, byte-order marks, comments, big numbers and damage.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "exchange/CTvImport.h"

namespace {

// Feeds raw bytes to ReadDxfGroup through the input fields of a CTvImport built without a
// document, and compares the groups that come out. Each call leaves its result in the worker: the
// code, the value text and, for the coordinate code tried here, the parsed number with its
// validity. A negative code ends the reading at the regular end and at damage alike; only
// damagedLine tells the two apart, with 0 for no damage.
struct GroupCase {
    const char* name;
    std::string bytes;
    std::vector<std::pair<int, std::string>> groups; // up to the end
    int damagedLine;
};

std::vector<std::pair<int, std::string>> ReadAll(CTvImport& w, std::string_view bytes)
{
    w.input = bytes;
    w.inputPos = 0;
    w.lineNumber = 0;
    w.damagedLine = 0;
    std::vector<std::pair<int, std::string>> out;
    // The bound of 100 groups turns a reader that never reports the end into a failed comparison
    // instead of a hang.
    for (int guard = 0; guard < 100; ++guard) {
        ReadDxfGroup(w);
        if (w.groupCode < 0)
            break;
        out.push_back({w.groupCode, w.valueText});
    }
    return out;
}

TEST(DxfGroupReader, ReadsGroupsWhateverTheirForm)
{
    const std::string longValue(300, 'x');
    const std::vector<GroupCase> cases = {
        {"LF", "0\nLINE\n8\nA\n", {{0, "LINE"}, {8, "A"}}, 0},
        {"CR LF", "0\r\nLINE\r\n8\r\nA\r\n", {{0, "LINE"}, {8, "A"}}, 0},
        {"CR", "0\rLINE\r8\rA\r", {{0, "LINE"}, {8, "A"}}, 0},
        {"no end on the last line", "0\nLINE\n8\nA", {{0, "LINE"}, {8, "A"}}, 0},
        {"blanks around the code", "  0\nLINE\n 8 \nA\n", {{0, "LINE"}, {8, "A"}}, 0},
        {"comment inside a pair",
         "0\nSECTION\n999\nnote\n2\nENTITIES\n",
         {{0, "SECTION"}, {2, "ENTITIES"}},
         0},
        {"extended data skipped", "1001\nAPP\n1040\n2.5\n8\nB\n", {{8, "B"}}, 0},
        {"EOF under group 0", "0\nLINE\n0\nEOF\n8\nA\n", {{0, "LINE"}}, 0},
        {"EOF under any code", "0\nLINE\n8\nEOF\n8\nA\n", {{0, "LINE"}}, 0},
        {"eof in lower case", "0\nLINE\n0\neof\n", {{0, "LINE"}}, 0},
        {"300-character value", "1\n" + longValue + "\n8\nA\n", {{1, longValue}, {8, "A"}}, 0},
        {"code that is no number", "0\nLINE\nten\n5\n", {{0, "LINE"}}, 3},
        {"code with a fraction", "0\nLINE\n8.5\nA\n", {{0, "LINE"}}, 3},
        {"code beyond 16 bits", "0\nLINE\n70000\nA\n", {{0, "LINE"}}, 3},
        {"trailing blank lines end the input", "0\nLINE\n\n\n", {{0, "LINE"}}, 0},
        {"code without its value", "0\nLINE\n8\n", {{0, "LINE"}}, 0},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTvImport w(nullptr);
        EXPECT_EQ(ReadAll(w, c.bytes), c.groups);
        EXPECT_EQ(w.damagedLine, c.damagedLine);
    }
}

TEST(DxfGroupReader, NumbersAreClampedAndKeptOnlyWhenTheyParse)
{
    struct NumberCase {
        const char* value;
        bool valid;
        double number;
    };
    // The float 1.0e30f widened to double is not the double 1.0e30, so the expected limit has to
    // go through the same rounding.
    const double limit = double(1.0e30f);
    const std::vector<NumberCase> cases = {
        {"2.5", true, 2.5},      {" -3 ", true, -3.0},  {"+4", true, 4.0},   {"1e40", true, limit},
        {"-1e40", true, -limit}, {"1e-400", true, 0.0}, {"abc", false, 0.0}, {"1.5x", false, 0.0},
        {"nan", false, 0.0},     {"", false, 0.0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.value);
        CTvImport w(nullptr);
        const std::string bytes = std::string("10\n") + c.value + "\n";
        w.input = bytes;
        ReadDxfGroup(w);
        // A value that does not parse still delivers its group; only numberValid turns false.
        ASSERT_EQ(w.groupCode, 10);
        EXPECT_EQ(w.numberValid, c.valid);
        if (c.valid) {
            EXPECT_DOUBLE_EQ(w.number, c.number);
        }
    }
}

} // namespace
