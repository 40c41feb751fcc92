// The trends home's follow feed as a member sees it: the sandbox's feed (20+ trends with pictures,
// its pictures downloaded and cached) in the home at 375x667 @2x (750x1334 pixels), scrolled 16
// points a frame. Per frame: laying out the window and drawing it on its surface (which keeps its
// pixels), the median, 99th percentile and maximum. Beside it the same frames' fills, texts and
// pictures drawn straight on Cairo through Canvas, and the ratio of the two. Two passes down and up
// the feed before the measured frames (cells made, pictures downloaded, decoded and cached) are
// warm-up and not counted. Frames are timed in wall time and in the main thread's processor time
// (`cpu_*`): on a machine busy with other work the wall time's 99th percentile holds waits for a
// processor that the processor time leaves out.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/trends/TrendsBenchSupport.h"

#include "Controller/Trends/XQThredsListViewController.h"
#include "Controller/Trends/XQThredsViewController.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/TableView.h"

namespace {

using trends_bench::FrameClock;
using trends_bench::millisSince;
using trends_bench::percentileOf;
using trends_bench::threadCpuMillis;

// Down to the end and back up, 16 points a frame.
void stepFeed(kit::TableView& table, double& y, double& direction)
{
    const double top = -table.contentInset().top;
    const double end = table.contentSize().height + table.contentInset().bottom - table.bounds().height();
    if (y + direction * 16 > end || y + direction * 16 < top)
        direction = -direction;
    y += direction * 16;
    table.setContentOffset({0, y});
}

void BM_FollowFeedScrollFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("follow-feed", 10001);
    auto home = XQThredsViewController::init();
    app.show(home);
    auto feed = home->followListController();
    if (!app.runUntil([&] { return feed->rowCount() >= 20 && !feed->isRequestNextPage(); }, 120)) {
        state.SkipWithError("the follow feed did not arrive");
        return;
    }
    auto table = feed->tableView();
    auto& window = app.window();
    kit::RenderSurface surface(window.bounds().size, 2);
    surface.render(window, kit::Color::whiteColor());

    // Once down and up with the loop running: every cell made, every picture asked for; then the
    // pictures' downloads finish and a second pass draws them all from the cache.
    double y = table->contentOffset().y, direction = 1;
    for (int pass = 0; pass < 2; ++pass) {
        const int frames = static_cast<int>(2 * (table->contentSize().height / 16 + 1));
        for (int i = 0; i < frames; ++i) {
            stepFeed(*table, y, direction);
            kit::RunLoop::main().runUntilIdle();
            surface.render(window, kit::Color::whiteColor());
        }
        app.runUntil([] { return false; }, 3);
    }

    trends_bench::PlainFrame plain;
    kit::ImageContext plainContext(window.bounds().size, true, 2);
    std::vector<double> layout, render, frame, direct, cpu;
    double texts = 0, pictures = 0;
    for (auto _ : state) {
        stepFeed(*table, y, direction);
        kit::RunLoop::main().runUntilIdle();
        const auto start = FrameClock::now();
        const double cpuStart = threadCpuMillis();
        window.layoutIfNeeded();
        const double laidOut = millisSince(start);
        const auto drawStart = FrameClock::now();
        surface.render(window, kit::Color::whiteColor());
        const double drawn = millisSince(drawStart);
        cpu.push_back(threadCpuMillis() - cpuStart);
        layout.push_back(laidOut);
        render.push_back(drawn);
        frame.push_back(laidOut + drawn);
        benchmark::DoNotOptimize(surface.data());

        plain.collect(window);
        const auto plainStart = FrameClock::now();
        plain.draw(plainContext.canvas());
        direct.push_back(millisSince(plainStart));
        texts += static_cast<double>(plain.texts());
        pictures += static_cast<double>(plain.pictures());
    }
    const double n = static_cast<double>(frame.size());
    state.counters["rows"] = static_cast<double>(feed->rowCount());
    state.counters["layout_p50_ms"] = percentileOf(layout, 0.5);
    state.counters["layout_p99_ms"] = percentileOf(layout, 0.99);
    state.counters["render_p50_ms"] = percentileOf(render, 0.5);
    state.counters["render_p99_ms"] = percentileOf(render, 0.99);
    state.counters["p50_ms"] = percentileOf(frame, 0.5);
    state.counters["p99_ms"] = percentileOf(frame, 0.99);
    state.counters["max_ms"] = percentileOf(frame, 1);
    state.counters["cpu_p50_ms"] = percentileOf(cpu, 0.5);
    state.counters["cpu_p99_ms"] = percentileOf(cpu, 0.99);
    state.counters["cpu_max_ms"] = percentileOf(cpu, 1);
    state.counters["canvas_p50_ms"] = percentileOf(direct, 0.5);
    state.counters["canvas_p99_ms"] = percentileOf(direct, 0.99);
    state.counters["p50_to_canvas"] = percentileOf(frame, 0.5) / std::max(1e-9, percentileOf(direct, 0.5));
    state.counters["p99_to_canvas"] = percentileOf(frame, 0.99) / std::max(1e-9, percentileOf(direct, 0.99));
    state.counters["texts_per_frame"] = texts / n;
    state.counters["pictures_per_frame"] = pictures / n;
    state.SetLabel("target p99 4 ms, 750x1334");
}
BENCHMARK(BM_FollowFeedScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace
