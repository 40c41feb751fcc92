// The detail page of the sandbox's trend with 230 replies (pages of 200) at 375x667 @2x: the first
// frame after the answer (the answer handled on the main loop, the window laid out and drawn), and
// frames of the page scrolled 16 points a frame through its 200 replies (median and 99th
// percentile).
#include <benchmark/benchmark.h>

#include <memory>
#include <thread>
#include <vector>

#include "bench/trends/TrendsBenchSupport.h"

#include "Controller/Trends/XQTrendsDetailViewController.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/TableView.h"

namespace {

using trends_bench::FrameClock;
using trends_bench::millisSince;
using trends_bench::percentileOf;

// The sample trend with 230 replies and a member who is not its author.
constexpr int64_t kLongTrend = 2100;
constexpr int64_t kReader = 10003;

// Opens the page, draws its first frame before the answer, then runs the main loop one turn at a
// time until the 200 replies are in: the turn that handled the answer plus laying out and drawing
// the next frame is the first frame after the answer. Returns it in milliseconds (negative: no
// answer).
double openAndTimeFirstFrame(trends_bench::SandboxApp& app, std::shared_ptr<XQTrendsDetailViewController>& page,
                             kit::RenderSurface& surface, double& handled)
{
    page = XQTrendsDetailViewController::initWithTrendsId(kLongTrend);
    app.nav()->pushViewController(page, false);
    kit::RunLoop::main().runUntilIdle();
    surface.render(app.window(), kit::Color::whiteColor());
    // A later opening shows the cached replies at once; the answer is in when the first page's
    // request has ended.
    const auto deadline = FrameClock::now() + std::chrono::seconds(120);
    while (FrameClock::now() < deadline) {
        const auto turn = FrameClock::now();
        kit::RunLoop::main().runUntilIdle();
        if (!page->isRequestFirstPage() && page->trendsModel() && page->replyList().size() == 200) {
            handled = millisSince(turn);
            app.window().layoutIfNeeded();
            surface.render(app.window(), kit::Color::whiteColor());
            return millisSince(turn);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return -1;
}

void BM_TrendDetailFirstFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("trend-detail-first", kReader);
    app.show(kit::create<kit::ViewController>());
    kit::RenderSurface surface(app.window().bounds().size, 2);
    std::vector<double> firsts, handledTimes;
    for (auto _ : state) {
        std::shared_ptr<XQTrendsDetailViewController> page;
        double handled = 0;
        const double first = openAndTimeFirstFrame(app, page, surface, handled);
        if (first < 0) {
            state.SkipWithError("the trend's answer did not arrive");
            return;
        }
        firsts.push_back(first);
        handledTimes.push_back(handled);
        app.nav()->popViewControllerAnimated(false);
        kit::RunLoop::main().runUntilIdle();
    }
    // The first opening has no cached replies; later ones show the cached page before the answer.
    state.counters["first_open_ms"] = firsts.front();
    state.counters["p50_ms"] = percentileOf(firsts, 0.5);
    state.counters["max_ms"] = percentileOf(firsts, 1);
    state.counters["answer_handled_p50_ms"] = percentileOf(handledTimes, 0.5);
    state.SetLabel("target 50 ms");
}
BENCHMARK(BM_TrendDetailFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_TrendDetailScrollFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("trend-detail-scroll", kReader);
    app.show(kit::create<kit::ViewController>());
    kit::RenderSurface surface(app.window().bounds().size, 2);
    std::shared_ptr<XQTrendsDetailViewController> page;
    double handled = 0;
    if (openAndTimeFirstFrame(app, page, surface, handled) < 0) {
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

    std::vector<double> frames;
    for (auto _ : state) {
        step();
        kit::RunLoop::main().runUntilIdle();
        const auto start = FrameClock::now();
        app.window().layoutIfNeeded();
        surface.render(app.window(), kit::Color::whiteColor());
        frames.push_back(millisSince(start));
        benchmark::DoNotOptimize(surface.data());
    }
    state.counters["replies"] = static_cast<double>(page->replyList().size());
    state.counters["p50_ms"] = percentileOf(frames, 0.5);
    state.counters["p99_ms"] = percentileOf(frames, 0.99);
    state.counters["max_ms"] = percentileOf(frames, 1);
    state.SetLabel("target p99 4 ms, 750x1334");
}
BENCHMARK(BM_TrendDetailScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace
