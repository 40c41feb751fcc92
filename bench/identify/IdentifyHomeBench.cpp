// The identify home's request grid as a member sees it: the sandbox's requests (two pages, their
// pictures downloaded and cached) at 375x667 @2x (750x1334 pixels), scrolled 16 points a frame.
// Per frame: laying out the window and drawing it on its surface; the median, 99th percentile and
// maximum. Target: 8 ms a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/trends/TrendsBenchSupport.h"

#include "Controller/Identify/XQIdentifyHomeController.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/TableView.h"

namespace {

using trends_bench::FrameClock;
using trends_bench::millisSince;
using trends_bench::percentileOf;

void BM_IdentifyHomeScrollFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("identify-home", 10001);
    auto home = XQIdentifyHomeController::init();
    app.show(home);
    if (!app.runUntil([&] { return !home->requests().empty() && !home->isRequestFirstPage(); }, 120)) {
        state.SkipWithError("the identify requests did not arrive");
        return;
    }
    home->requestNextPage();
    app.runUntil([&] { return !home->isRequestNextPage(); }, 60);
    auto table = home->tableView();
    trends_bench::TableScroll scroll(app, *table);
    scroll.warmUp();
    auto& window = scroll.window();

    std::vector<double> frame;
    for (auto _ : state) {
        scroll.step();
        kit::RunLoop::main().runUntilIdle();
        const auto start = FrameClock::now();
        window.layoutIfNeeded();
        scroll.render();
        frame.push_back(millisSince(start));
        benchmark::DoNotOptimize(scroll.surface().data());
    }
    state.counters["requests"] = static_cast<double>(home->requests().size());
    state.counters["p50_ms"] = percentileOf(frame, 0.5);
    state.counters["p99_ms"] = percentileOf(frame, 0.99);
    state.counters["max_ms"] = percentileOf(frame, 1);
    state.SetLabel("target 8 ms, 750x1334");
}
BENCHMARK(BM_IdentifyHomeScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
