// temporary probes
#include "macro/MacroTestSupport.h"

namespace { class Probe : public MacroFixture {}; }

// Runs short programs through the fixture and prints each source with its output and last error
// number, to be read rather than compared. They cover block IF and FOR, operator order, string
// functions, arrays and error handling.
TEST_F(Probe, Many)
{
    const char* programs[] = {
        "FOR I=1TO 3\nPRINT I\nNEXT\n",
        "X = 1E400\nPRINT X > 1\n",
        "A$ = CHR$(0) + \"B\"\nPRINT LEN(A$)\n",
        "A = 2\nIF A = 2 THEN\nIF A = 3 THEN\nPRINT 1\nELSE\nPRINT 2\nENDIF\nELSE\nPRINT 3\nENDIF\n",
        "IF 0 THEN\nPRINT 1\nELSE\nIF 1 THEN\nPRINT 2\nENDIF\nENDIF\nPRINT 3\n",
        "FOR I = 1 TO 2\nIF I = 1 THEN\nPRINT \"A\"\nELSE\nPRINT \"B\"\nENDIF\nNEXT\n",
        "A = 10\nB = A / 4\nPRINT B\nPRINT A \\ 4\n",
        "PRINT 1 = 1 = 1\nPRINT 2 > 1 AND 3 > 2\n",
        "A$ = \"X\"\nIF A$ = \"X\" AND 1 THEN PRINT 5\n",
        "PRINT -2 ^ 2\n",
        "PRINT 2 ^ -1\n",
        "PRINT 3 - -1\n",
        "ON ERROR GOTO H1\nGOSUB S1\nPRINT 7\nEND\nS1: A = 1/0\nRETURN\nH1: PRINT ERR(0)\nRESUME\n",
        "DIM A(3), B$(2)\nA(3) = 4\nB$(2) = \"Q\"\nPRINT A(3)\nPRINT B$(2)\n",
        "X = SQR(2) + ABS(-1) * 2\nPRINT X\n",
        "PRINT MID$(\"HELLO\", 0, 2)\n",
        "PRINT INSTR(\"ABC\", \"\")\n",
        "PRINT \"A\" + STRING$(\"B\", 2)\n",
        "A = 5\nPRINT -A\nPRINT NOT A\n",
        "PRINT ERR\n",
        "A(1) = 3\n",
        "DIM A(2)\nDIM A(3)\n",
        };
    for (const char* p : programs) {
        // All programs share one fixture and so one runner. Without these two clears, a program
        // would be shown with the output of those before it, and an old error would be reported as
        // its own.
        sink.Clear();
        handler.printed.clear();
        Run(p);
        std::string out;
        // Each printed text gets a closing bar, so "A" and "B" appear as "A|B|" and an empty text
        // still shows.
        for (auto& s : handler.printed) out += s + "|";
        // err=0 means that no message was shown.
        printf("--- %s\n=> %s err=%d\n", p, out.c_str(), LastShownError());
        if (!sink.Messages().empty()) printf("   msg: %s\n", sink.Messages().back().text.c_str());
    }
}
