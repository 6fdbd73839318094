// libFuzzer target: loading program text, then scanning, evaluating and running each line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "macro/VelmacroRunner.h"
#include "platform/EventPump.h"

namespace {

// CHAIN and RUN must not start anything.
class NoLauncher : public CProgramLauncher {
public:
    bool StartProgram(const std::string&, const std::string&) override { return true; }
};

// Presses Esc after a fixed number of questions, so that endless programs end too.
class CountingPump : public EventPump {
public:
    int left = 0;
    void PumpPendingEvents() override {}
    bool IsLeftClickWaiting() override { return false; }
    bool IsAbortRequested() override { return --left < 0; }
    void ClearAbort() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static NoLauncher launcher;
    VelmacroRunner runner;
    runner.SetProgramLauncher(&launcher);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (runner.LoadProgramBytes(bytes, "fuzz.vmc") == 0)
        return 0;
    runner.State = VelmacroRunner::kStateRunning;
    const int lines = runner.LineCount();
    for (int i = 0; i < lines && i < 64; ++i) {
        const std::string line(runner.Line(i));
        CMacroTokens tokens;
        ScanExpression(line, tokens);
        for (int mode = 0; mode <= 3; ++mode) {
            double value = 0;
            std::string text;
            runner.AbortFlag = 0;
            runner.EvaluateExpression(line, value, text, mode);
        }
        int length = 0;
        const int code = LookupStatementKeyword(line, length);
        if (code == kStmtChain || code == kStmtRun || runner.State != VelmacroRunner::kStateRunning)
            continue;
        runner.AbortFlag = 0;
        runner.CurrentLine = i + 1;
        runner.ExecuteStatement(line);
        if (runner.LineCount() != lines)
            break;
    }

    // The whole program through the run loop: jumps, loops, handlers. Programs that CHAIN or
    // RUN are left out, as they could name any file (a device that never ends).
    for (int i = 0; i < runner.LineCount(); ++i) {
        const std::string_view line = runner.Line(i);
        if (line.find("CHAIN") != std::string_view::npos ||
            line.find("RUN") != std::string_view::npos)
            return 0;
    }
    static CountingPump pump;
    pump.left = 2000;
    SetEventPump(&pump);
    VelmacroRunner whole;
    whole.SetProgramLauncher(&launcher);
    if (whole.LoadProgramBytes(bytes, "fuzz.vmc") != 0) {
        whole.State = VelmacroRunner::kStateRunning;
        while (whole.State == VelmacroRunner::kStateRunning && pump.left >= 0)
            whole.RunProgramLoop();
    }
    SetEventPump(nullptr);
    return 0;
}
