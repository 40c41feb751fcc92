// The trends home's follow feed as a member sees it: the sandbox's feed (pages loaded until it
// holds 24 trends with pictures, its pictures downloaded and cached) in the home at 375x667 @2x
// (750x1334 pixels), scrolled 16 points a frame. Per frame: the offset change with the rows it
// makes and fills, the main loop's work, laying out the window and drawing it on its surface
// (which keeps its pixels), the median, 99th percentile and maximum. Beside it the same frames' fills, texts and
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

void BM_FollowFeedScrollFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("follow-feed", 10001);
    auto home = XQThredsViewController::init();
    app.show(home);
    auto feed = home->followListController();
    if (!app.runUntil([&] { return feed->rowCount() >= 20 && !feed->isRequestFirstPage(); }, 120)) {
        state.SkipWithError("the follow feed did not arrive");
        return;
    }
    // A page of 20 rows holds fewer than 20 trends (like notices, topic posts and a goods notice
    // stand among them): further pages come in until the feed holds kTrends trends.
    auto trends = [&] {
        size_t n = 0;
        for (size_t i = 0; i < feed->rowCount(); ++i)
            n += XQThredsListViewController::isTrendsType(feed->rowAt(i)->type) ? 1 : 0;
        return n;
    };
    constexpr size_t kTrends = 24;
    while (trends() < kTrends && feed->hasNextPage()) {
        const size_t before = feed->rowCount();
        feed->requestNextPage();
        if (!app.runUntil([&] { return !feed->isRequestNextPage(); }, 120) || feed->rowCount() == before)
            break;
    }
    if (trends() < 20) {
        state.SkipWithError("the follow feed holds fewer than 20 trends");
        return;
    }
    auto table = feed->tableView();
    trends_bench::TableScroll scroll(app, *table);
    scroll.warmUp();

    trends_bench::ScrollFrameTimes times(scroll.window());
    for (auto _ : state)
        times.measure(scroll);
    state.counters["rows"] = static_cast<double>(feed->rowCount());
    state.counters["trends"] = static_cast<double>(trends());
    times.report(state, trends_bench::ScrollFrameTimes::Cpu::report);
    state.SetLabel("target p99 4 ms, 750x1334");
}
BENCHMARK(BM_FollowFeedScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace
