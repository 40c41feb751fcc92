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

void stepGrid(kit::TableView& table, double& y, double& direction)
{
    const double top = -table.contentInset().top;
    const double end = table.contentSize().height + table.contentInset().bottom - table.bounds().height();
    if (y + direction * 16 > end || y + direction * 16 < top)
        direction = -direction;
    y += direction * 16;
    table.setContentOffset({0, y});
}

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
    auto& window = app.window();
    kit::RenderSurface surface(window.bounds().size, 2);
    surface.render(window, kit::Color::whiteColor());

    // Down and up once with the loop running (every tile made, every picture asked for), then
    // again once the downloads have finished.
    double y = table->contentOffset().y, direction = 1;
    for (int pass = 0; pass < 2; ++pass) {
        const int frames = static_cast<int>(2 * (table->contentSize().height / 16 + 1));
        for (int i = 0; i < frames; ++i) {
            stepGrid(*table, y, direction);
            kit::RunLoop::main().runUntilIdle();
            surface.render(window, kit::Color::whiteColor());
        }
        app.runUntil([] { return false; }, 3);
    }

    std::vector<double> frame;
    for (auto _ : state) {
        stepGrid(*table, y, direction);
        kit::RunLoop::main().runUntilIdle();
        const auto start = FrameClock::now();
        window.layoutIfNeeded();
        surface.render(window, kit::Color::whiteColor());
        frame.push_back(millisSince(start));
        benchmark::DoNotOptimize(surface.data());
    }
    state.counters["requests"] = static_cast<double>(home->requests().size());
    state.counters["p50_ms"] = percentileOf(frame, 0.5);
    state.counters["p99_ms"] = percentileOf(frame, 0.99);
    state.counters["max_ms"] = percentileOf(frame, 1);
    state.SetLabel("target 8 ms, 750x1334");
}
BENCHMARK(BM_IdentifyHomeScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
