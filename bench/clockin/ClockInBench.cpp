// The main page of the sandbox's clock-in 5001 at 375x667 @2x for member 10001:
// - the first frame from the page's cache record (its detail and 30 newest records, as three pages
//   left it), drawn before any answer: the page made and pushed, the window laid out and drawn;
// - frames of the page scrolled 16 points a frame through its ranking, hottest and newest grids
//   (median and 99th percentile; one pass down and up first is warm-up);
// - an unchanged frame between two marquee ticks: the window drawn again with nothing changed.
// Times are wall time and the main thread's processor time (`cpu_*`).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/trends/TrendsBenchSupport.h"

#include "Controller/ClockIn/ClockInFeature.h"
#include "Controller/ClockIn/XQClockInMainViewController.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/TableView.h"

namespace {

using trends_bench::FrameClock;
using trends_bench::millisSince;
using trends_bench::threadCpuMillis;

constexpr int64_t kClockIn = 5001;
constexpr int64_t kMember = 10001;

// Opens the page and loads its first three pages, then keeps its record with those 30 records and
// makes the detail endpoint refuse from then on, so that every later opening draws the cache.
bool fillCache(trends_bench::SandboxApp& app)
{
    auto page = XQClockInMainViewController::initWithClockInId(kClockIn);
    app.nav()->pushViewController(page, false);
    if (!app.runUntil([&] { return page->detail() && !page->isRequestFirstPage(); }, 120))
        return false;
    for (int more = 0; more < 2; ++more) {
        page->requestNextPage();
        if (!app.runUntil([&] { return !page->isRequestNextPage(); }, 120))
            return false;
    }
    const bool full = page->dataSource()->modelArray().size() >= 30;
    page->dataSource()->save();
    app.sandbox().server().router().replace("GET", "/clockIn/detail", sandbox::Access::signed_,
                                            [](sandbox::Context&) { return sandbox::Reply::fail(500, "busy"); });
    app.nav()->popViewControllerAnimated(false);
    kit::RunLoop::main().runUntilIdle();
    return full;
}

void BM_ClockInMainFirstFrameFromCache(benchmark::State& state)
{
    trends_bench::SandboxApp app("clockin-first", kMember);
    ClockInFeature::registerFeature({});
    app.show(kit::create<kit::ViewController>());
    if (!fillCache(app)) {
        state.SkipWithError("the clock-in's pages did not arrive");
        return;
    }
    kit::RenderSurface surface(app.window().bounds().size, 2);
    std::vector<double> frames, cpus;
    for (auto _ : state) {
        RZAutoCodingWarp::dropMemoryTier();
        const auto start = FrameClock::now();
        const double cpuStart = threadCpuMillis();
        auto page = XQClockInMainViewController::initWithClockInId(kClockIn);
        app.nav()->pushViewController(page, false);
        app.window().layoutIfNeeded();
        surface.render(app.window(), kit::Color::whiteColor());
        frames.push_back(millisSince(start));
        cpus.push_back(threadCpuMillis() - cpuStart);
        if (page->dataSource()->modelArray().size() < 30) {
            state.SkipWithError("the page did not draw its cached records");
            return;
        }
        app.runUntil([&] { return !page->isRequestFirstPage(); }, 120);
        app.nav()->popViewControllerAnimated(false);
        kit::RunLoop::main().runUntilIdle();
    }
    trends_bench::reportPercentiles(state, "", frames);
    trends_bench::reportPercentiles(state, "cpu_", cpus);
    state.SetLabel("target p50 22 ms");
}
BENCHMARK(BM_ClockInMainFirstFrameFromCache)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_ClockInMainScrollFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("clockin-scroll", kMember);
    ClockInFeature::registerFeature({});
    app.show(kit::create<kit::ViewController>());
    if (!fillCache(app)) {
        state.SkipWithError("the clock-in's pages did not arrive");
        return;
    }
    auto page = XQClockInMainViewController::initWithClockInId(kClockIn);
    app.nav()->pushViewController(page, false);
    app.runUntil([&] { return !page->isRequestFirstPage(); }, 120);
    trends_bench::TableScroll scroll(app, *page->tableView());
    scroll.warmUp();
    trends_bench::ScrollFrameTimes times(scroll.window());
    for (auto _ : state)
        times.measure(scroll);
    state.counters["rows"] = static_cast<double>(page->dataSource()->modelArray().size());
    times.report(state, trends_bench::ScrollFrameTimes::Cpu::report);
    state.SetLabel("target p99 2.6 ms, 750x1334");
}
BENCHMARK(BM_ClockInMainScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_ClockInMarqueeUnchangedFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("clockin-marquee", kMember);
    ClockInFeature::registerFeature({});
    app.show(kit::create<kit::ViewController>());
    auto page = XQClockInMainViewController::initWithClockInId(kClockIn);
    app.nav()->pushViewController(page, false);
    if (!app.runUntil([&] { return page->detail() && !page->isRequestFirstPage(); }, 120)) {
        state.SkipWithError("the clock-in did not arrive");
        return;
    }
    kit::RenderSurface surface(app.window().bounds().size, 2);
    app.window().layoutIfNeeded();
    surface.render(app.window(), kit::Color::whiteColor());
    for (auto _ : state) {
        surface.render(app.window(), kit::Color::whiteColor());
        benchmark::DoNotOptimize(surface.data());
    }
    state.SetLabel("target 3 us");
}
BENCHMARK(BM_ClockInMarqueeUnchangedFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000);

} // namespace
