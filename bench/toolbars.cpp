// Speed of the tool boxes' hit tests and of showing a started command on the command group.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "doc/CMainFrame.h"
#include "doc/CommandGroupState.h"
#include "doc/ToolGroups.h"
#include "platform/TimerService.h"

namespace {

// Hit tests over every pixel of an 11-button box in 2 columns, as mouse moves do.
void BM_BoxHitTest(benchmark::State& state)
{
    const GridMetrics m = FloatingBoxMetrics(4, 4);
    const DCSize size = GridWindowSize(m, 2, 11);
    std::int64_t tests = 0;
    for (auto _ : state) {
        int sum = 0;
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x)
                sum += GridHitTest(m, 2, 11, {x, y});
        benchmark::DoNotOptimize(sum);
        tests += std::int64_t(size.cx) * size.cy;
    }
    state.SetItemsProcessed(tests);
}
BENCHMARK(BM_BoxHitTest);

class NoTimers : public TimerService {
public:
    void SetTimer(int, int, std::function<void()>) override {}
    void KillTimer(int) override {}
};

// The command engine shows every started command on the group's buttons.
void BM_SelectCommand(benchmark::State& state)
{
    CMainFrame frame;
    NoTimers timers;
    CommandGroupState group(frame, timers, 0, nullptr, nullptr);
    group.SetButtons(GetToolGroupInfo(ToolGroup::Command).ids, 5001);
    const std::uint16_t commands[] = {10025, 10211, 10017, 10114, 10022, 10081, 10136};
    std::int64_t n = 0;
    for (auto _ : state) {
        for (std::uint16_t id : commands)
            group.SelectCommand(id);
        benchmark::DoNotOptimize(group.PressedIndex());
        n += 7;
    }
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_SelectCommand);

} // namespace
