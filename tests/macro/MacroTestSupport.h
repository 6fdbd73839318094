// Fakes and a fixture for running macro programs headless in tests.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "macro/CountedString.h"
#include "macro/VelmacroRunner.h"
#include "support/FakeCommandPoster.h"
#include "support/FakeEventPump.h"
#include "support/FakeMessageSink.h"

// Drawing values from tables.
class FakeMacroHost : public CMacroHost {
public:
    // An entry missing from these maps is no error: numbers read as 0, texts as empty and layer
    // flags as 6, so a test sets only what it needs.
    std::map<int, double> sysValues;
    std::map<int, std::string> sysTexts;
    std::map<int, int> layerFlags;
    int currentLayer = 0;
    // Every value passed to SetProgramRunning, in the order of the calls.
    std::vector<int> runningSettings;

    double GetSysValue(VelmacroRunner&, int number) override
    {
        // find is used because operator[] would add an entry for each number a program merely asks
        // about.
        auto it = sysValues.find(number);
        return it == sysValues.end() ? 0.0 : it->second;
    }
    std::string GetSysText(VelmacroRunner&, int number) override
    {
        auto it = sysTexts.find(number);
        return it == sysTexts.end() ? std::string() : it->second;
    }
    bool WorldToScreen(double x, double y, double, double& sx, double& sy) override
    {
        // The axes differ in scale and offset so that a mix-up shows: (2, 3) becomes (21, 62). z
        // has no influence and the call does not fail.
        sx = 10 * x + 1;
        sy = 20 * y + 2;
        return true;
    }
    int GetLayerFlags(int layer) override
    {
        auto it = layerFlags.find(layer);
        return it == layerFlags.end() ? 6 : it->second;
    }
    int GetCurrentLayer() override { return currentLayer; }
    // Index 3 gives an area of 103 and a length of 203, so a result tells both which call was made
    // and with which index.
    double GetArea(int index) override { return 100.0 + index; }
    double GetLength(int index) override { return 200.0 + index; }
    bool ParseLength(std::string_view text, double& value) override
    {
        // Feet and inches as the drawing's parser reads them: 1'6 is 18.
        const std::size_t foot = text.find('\'');
        // A quote mark anywhere selects feet and inches. foot + 1 may equal the text's length,
        // which substr allows; the inches part is then empty.
        if (foot != std::string_view::npos) {
            value = 12.0 * ParseLeadingNumber(text.substr(0, foot)) +
                    ParseLeadingNumber(text.substr(foot + 1));
            return true;
        }
        // Text that does not start like a number is refused and value keeps what it had. The test
        // for empty text comes first because text[0] is read after it.
        if (text.empty() || !((text[0] >= '0' && text[0] <= '9') || text[0] == '-' ||
                              text[0] == '.'))
            return false;
        // The minus is cut off before parsing and applied afterwards: "-2.5" is read as 2.5 and
        // negated.
        value = text[0] == '-' ? -ParseLeadingNumber(text.substr(1)) : ParseLeadingNumber(text);
        return true;
    }
    void SetProgramRunning(int running) override { runningSettings.push_back(running); }
};

// PRINT and MESSAGE collect their texts; other statements of the drawing fail with 100.
class FakeStatementHandler : public CMacroStatementHandler {
public:
    // One entry per PRINT or MESSAGE that evaluated without an error, in program order.
    std::vector<std::string> printed;
    std::vector<std::string> commandLines;
    std::vector<std::string> parameterLines;
    int endRuns = 0;
    // What RunCommandLine returns, so a test can choose the outcome; RunParameterLine returns 1
    // whatever is set here.
    int postResult = 1;
    int silentStopCode = 0; // this statement stops the run without an error (a cancelled input)

    int ExecuteStatementCode(VelmacroRunner& runner, int code, std::string& line,
                             int argumentStart) override
    {
        // Comes before the check for PRINT, so even that statement can be made to stop the run. No
        // error is raised on this path.
        if (code == silentStopCode)
            return VelmacroRunner::kResultStop;
        if (code != kStmtPrint && code != kStmtMessage) {
            runner.RaiseProgramError(100);
            return VelmacroRunner::kResultStop;
        }
        // argumentStart must not exceed the line's length, or substr throws. Trailing blanks go
        // first, so that a separator behind them is found, and then one ';' or ',' is dropped: "A;
        // " becomes "A".
        std::string args = line.substr(argumentStart);
        while (!args.empty() && args.back() == ' ')
            args.pop_back();
        if (!args.empty() && (args.back() == ';' || args.back() == ','))
            args.pop_back();
        double value = 0.0;
        std::string text;
        const int status =
            runner.EvaluateExpression(args, value, text, VelmacroRunner::kModeList);
        if (status == VelmacroRunner::kStatusError)
            return VelmacroRunner::kResultStop;
        // Numbers are written with the runner's current Precision; any other status that is not an
        // error means that the result is in text.
        printed.push_back(status == VelmacroRunner::kStatusNumber
                              ? FormatFixed(value, runner.Precision)
                              : text);
        return VelmacroRunner::kResultNext;
    }
    int RunCommandLine(VelmacroRunner&, std::string& line) override
    {
        commandLines.push_back(line);
        return postResult;
    }
    int RunParameterLine(VelmacroRunner&, std::string& line) override
    {
        parameterLines.push_back(line);
        return 1;
    }
    void EndRun(VelmacroRunner&) override { ++endRuns; }
};

// A runner with fakes; Run loads a program text and runs it to its end.
class MacroFixture : public ::testing::Test {
protected:
    // The runner is given pointers to host and handler. Both are declared before it, so they are
    // built first and destroyed last; keep that order when adding members.
    MacroFixture() : runner(&host, &handler) {}

    // Loads text as Run does (state 0, then 2) and runs the loop once.
    bool Load(const std::string& text)
    {
        const int loaded = runner.LoadProgramBytes(text, "prog.vmc");
        // Set only after a successful load, so a refused program leaves the state as
        // LoadProgramBytes left it.
        if (loaded != 0)
            runner.State = VelmacroRunner::kStateRunning;
        return loaded != 0;
    }
    std::vector<std::string> Run(const std::string& text)
    {
        // A program that fails to load is not run. The returned list is all the handler has
        // collected, so a second Run in one test also returns the first one's output unless it is
        // cleared.
        if (Load(text))
            runner.RunProgramLoop();
        return handler.printed;
    }
    // Evaluates one expression in a running program.
    int Evaluate(const std::string& expression, double& value, std::string& text,
                 int mode = VelmacroRunner::kModeEvaluate)
    {
        // A one-line program is loaded only when none is running; its loop is not started. A test
        // that called Load before keeps its own program.
        if (runner.State != VelmacroRunner::kStateRunning) {
            runner.LoadProgramBytes("REM = 0\r\n", "prog.vmc");
            runner.State = VelmacroRunner::kStateRunning;
        }
        return runner.EvaluateExpression(expression, value, text, mode);
    }
    // The number of the error shown last ("Error 26 ..." gives 26), 0 when none was shown.
    int LastShownError() const
    {
        if (sink.Messages().empty())
            return 0;
        const std::string& text = sink.Messages().back().text;
        // Skips the 6 characters of "Error "; atoi then stops at the blank after the number. Only
        // the newest message counts, and it must be at least that long.
        return std::atoi(text.c_str() + 6);
    }

    FakeMessageSink sink;
    FakeEventPump pump;
    FakeCommandPoster poster;
    FakeMacroHost host;
    FakeStatementHandler handler;
    VelmacroRunner runner;
};
