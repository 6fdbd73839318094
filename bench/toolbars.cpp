// Speed of the tool boxes' hit tests, of showing a started command and of the idle update.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "LineDrawing.h"
#include "bars/CBarCmdUI.h"
#include "bars/CommandGroupState.h"
#include "bars/ToolGroups.h"
#include "doc/CMainFrame.h"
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

// The idle pass over every shown button (five boxes, the macro box and the main tool bar)
// while a drawing of the largest size is active.
void BM_IdleUpdate(benchmark::State& state)
{
    static LineDrawing drawing(409600, 1.0, 1.0);
    CMainFrame frame;
    SetMainFrame(&frame);
    frame.SetActiveChild(&drawing.doc, &drawing.view);
    std::vector<std::vector<ButtonSlot>> forms;
    auto add = [&](std::span<const std::uint16_t> ids) {
        std::vector<ButtonSlot> cells;
        for (std::uint16_t id : ids)
            cells.push_back({id, std::uint16_t(id == 0 ? kButtonSeparator : 0), 0, 0});
        forms.push_back(std::move(cells));
    };
    for (int g = 0; g < kToolGroupCount; ++g)
        add(GetToolGroupInfo(ToolGroup(g)).ids);
    add(MainToolBarIds()); // the last form: the main tool bar, which never greys
    std::int64_t buttons = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < forms.size(); ++i) {
            const bool greys = i + 1 < forms.size();
            benchmark::DoNotOptimize(UpdateCommandButtons(forms[i], &drawing.view, greys));
            buttons += std::int64_t(forms[i].size());
        }
    }
    state.SetItemsProcessed(buttons);
    frame.SetActiveChild(nullptr, nullptr);
    SetMainFrame(nullptr);
}
BENCHMARK(BM_IdleUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
