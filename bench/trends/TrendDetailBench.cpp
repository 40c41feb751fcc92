// The detail page of the sandbox's trend with 230 replies (pages of 200) at 375x667 @2x: the first
// frame after the answer (the answer handled on the main loop, the window laid out and drawn), and
// frames of the page scrolled 16 points a frame through its 200 replies (median and 99th
// percentile).
//
// First frame: every measured opening is a first opening (the page's reply cache is cleared
// before it, so nothing is shown before the answer). The program's first opening also pays for
// what any first screen of a run pays (fonts and glyph caches, the measuring cells' first layout);
// it is a warm-up, reported apart as `process_first_ms` and not counted in the percentiles.
//
// Scrolling: one pass down and up before the measured frames (cells made, pictures asked for,
// decoded and cached) is warm-up and not counted.
//
// Times are wall time and the main thread's processor time (`cpu_*`): on a machine busy with other
// work the wall time's 99th percentile holds waits for a processor that the processor time leaves
// out.
#include <benchmark/benchmark.h>

#include <memory>
#include <thread>
#include <vector>

#include "bench/trends/TrendsBenchSupport.h"

#include "Controller/Trends/XQTrendsDetailViewController.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/ui/FrameDamage.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/TableView.h"

namespace {

using trends_bench::FrameClock;
using trends_bench::millisSince;
using trends_bench::percentileOf;
using trends_bench::threadCpuMillis;

// The sample trend with 230 replies and a member who is not its author.
constexpr int64_t kLongTrend = 2100;
constexpr int64_t kReader = 10003;

// The parts of a first frame after the answer, in milliseconds.
struct FirstFrame {
    double handled = -1; // the main-loop turn that handled the answer (wall)
    double frame = -1;   // that turn plus laying out and drawing the window (wall)
    double cpu = -1;     // the same in the main thread's processor time
};

// Opens the page, draws its first frame before the answer, then runs the main loop one turn at a
// time until the 200 replies are in: the turn that handled the answer plus laying out and drawing
// the next frame is the first frame after the answer. `frame` stays negative when no answer came.
FirstFrame openAndTimeFirstFrame(trends_bench::SandboxApp& app, std::shared_ptr<XQTrendsDetailViewController>& page,
                                 kit::RenderSurface& surface)
{
    FirstFrame result;
    page = XQTrendsDetailViewController::initWithTrendsId(kLongTrend);
    app.nav()->pushViewController(page, false);
    kit::RunLoop::main().runUntilIdle();
    surface.render(app.window(), kit::Color::whiteColor());
    // The answer is in when the first page's request has ended.
    const auto deadline = FrameClock::now() + std::chrono::seconds(120);
    while (FrameClock::now() < deadline) {
        const auto turn = FrameClock::now();
        const double cpuStart = threadCpuMillis();
        kit::RunLoop::main().runUntilIdle();
        if (!page->isRequestFirstPage() && page->trendsModel() && page->replyList().size() == 200) {
            result.handled = millisSince(turn);
            app.window().layoutIfNeeded();
            surface.render(app.window(), kit::Color::whiteColor());
            result.frame = millisSince(turn);
            result.cpu = threadCpuMillis() - cpuStart;
            return result;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return result;
}

// A first opening of the page: no cached replies, then back to the root.
FirstFrame openFresh(trends_bench::SandboxApp& app, kit::RenderSurface& surface)
{
    RZAutoCodingWarp::clearAllCache();
    std::shared_ptr<XQTrendsDetailViewController> page;
    FirstFrame frame = openAndTimeFirstFrame(app, page, surface);
    app.nav()->popViewControllerAnimated(false);
    kit::RunLoop::main().runUntilIdle();
    return frame;
}

void BM_TrendDetailFirstFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("trend-detail-first", kReader);
    app.show(kit::create<kit::ViewController>());
    kit::RenderSurface surface(app.window().bounds().size, 2);
    const FirstFrame processFirst = openFresh(app, surface);
    if (processFirst.frame < 0) {
        state.SkipWithError("the trend's answer did not arrive");
        return;
    }
    std::vector<double> frames, handledTimes, cpus;
    for (auto _ : state) {
        const FirstFrame first = openFresh(app, surface);
        if (first.frame < 0) {
            state.SkipWithError("the trend's answer did not arrive");
            return;
        }
        frames.push_back(first.frame);
        handledTimes.push_back(first.handled);
        cpus.push_back(first.cpu);
    }
    state.counters["process_first_ms"] = processFirst.frame;
    trends_bench::reportPercentiles(state, "", frames);
    trends_bench::reportPercentiles(state, "cpu_", cpus);
    state.counters["answer_handled_p50_ms"] = percentileOf(handledTimes, 0.5);
    state.SetLabel("target 50 ms");
}
BENCHMARK(BM_TrendDetailFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_TrendDetailScrollFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("trend-detail-scroll", kReader);
    app.show(kit::create<kit::ViewController>());
    kit::RenderSurface surface(app.window().bounds().size, 2);
    std::shared_ptr<XQTrendsDetailViewController> page;
    if (openAndTimeFirstFrame(app, page, surface).frame < 0) {
        state.SkipWithError("the trend's answer did not arrive");
        return;
    }
    auto table = page->tableView();
    // Down to the end of the 200 replies and back up, 16 points a frame; the end stops short of
    // the drag that would ask for the next page.
    double y = table->contentOffset().y, direction = 1;
    auto step = [&] {
        const double top = -table->contentInset().top;
        const double end = table->contentSize().height - table->bounds().height() - 32;
        if (y + direction * 16 > end || y + direction * 16 < top)
            direction = -direction;
        y += direction * 16;
        table->setContentOffset({0, y});
    };
    // One pass down and up with the loop running: cells made, pictures asked for and cached.
    const int warm = static_cast<int>(2 * (table->contentSize().height / 16 + 1));
    for (int i = 0; i < warm; ++i) {
        step();
        kit::RunLoop::main().runUntilIdle();
        surface.render(app.window(), kit::Color::whiteColor());
    }
    app.runUntil([] { return false; }, 3);

    std::vector<double> frames, cpus, drawn;
    // A frame is timed whole: the offset change, the rows it makes and fills, the loop's work, layout
    // and drawing.
    for (auto _ : state) {
        const auto start = FrameClock::now();
        const double cpuStart = threadCpuMillis();
        step();
        kit::RunLoop::main().runUntilIdle();
        app.window().layoutIfNeeded();
        surface.render(app.window(), kit::Color::whiteColor());
        frames.push_back(millisSince(start));
        cpus.push_back(threadCpuMillis() - cpuStart);
        benchmark::DoNotOptimize(surface.data());
        drawn.push_back(
            trends_bench::coveredShare(kit::lastFrameDamage(surface), surface.pixelWidth(), surface.pixelHeight()));
    }
    state.counters["replies"] = static_cast<double>(page->replyList().size());
    trends_bench::reportPercentiles(state, "", frames);
    trends_bench::reportPercentiles(state, "cpu_", cpus);
    // The share of the window's pixels a frame draws again.
    state.counters["drawn_p50"] = percentileOf(drawn, 0.5);
    state.counters["drawn_p99"] = percentileOf(drawn, 0.99);
    state.SetLabel("target p99 4 ms, 750x1334");
}
BENCHMARK(BM_TrendDetailScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace
