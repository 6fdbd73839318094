// Statements per second of the macro interpreter: FOR arithmetic, GOSUB/RETURN, strings.
#include <benchmark/benchmark.h>

#include <string>

#include "macro/VelmacroRunner.h"

namespace {

// Loads and runs a program; statementsPerPass is what one run executes.
void RunProgram(benchmark::State& state, const std::string& program, double statementsPerPass)
{
    // One runner serves all passes, but the program is loaded again in each, so the measured time
    // includes loading.
    VelmacroRunner runner;
    for (auto _ : state) {
        if (runner.LoadProgramBytes(program, "bench.vmc") == 0) {
            state.SkipWithError("program did not load");
            return;
        }
        // The state is set to running after each load and before the loop is entered.
        runner.State = VelmacroRunner::kStateRunning;
        runner.RunProgramLoop();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * statementsPerPass));
}

void ForLoopArithmetic(benchmark::State& state)
{
    // The FOR line counts once, the assignment and NEXT a million times each.
    RunProgram(state, "FOR I = 1 TO 1000000\nX = X + I * 2 / 3 - (I MOD 7)\nNEXT\n", 2e6 + 1);
}

void GosubReturn(benchmark::State& state)
{
    // A turn runs GOSUB, the assignment, RETURN and NEXT, which makes 400,000 statements; FOR and
    // END add two.
    RunProgram(state, "FOR I = 1 TO 100000\nGOSUB SUB1\nNEXT\nEND\nSUB1: X = X + 1\nRETURN\n",
               4e5 + 2);
}

void StringConcatenation(benchmark::State& state)
{
    // From an empty start the string grows by three characters a turn, so LEFT$ first cuts it at
    // turn 67, from 201 to 200, and the cost of a turn then stops growing.
    RunProgram(state, "FOR I = 1 TO 100000\nA$ = LEFT$(A$ + \"XY\" + CHR$(65 + I MOD 26), 200)\nNEXT\n",
               2e5 + 1);
}

} // namespace

BENCHMARK(ForLoopArithmetic)->Unit(benchmark::kMillisecond);
BENCHMARK(GosubReturn)->Unit(benchmark::kMillisecond);
BENCHMARK(StringConcatenation)->Unit(benchmark::kMillisecond);
