// A member page of 45 trends or more as a member sees it: the sandbox's member page (pages loaded
// until the grid holds 45 trends, their pictures downloaded and cached) at 375x667 @2x (750x1334
// pixels), scrolled 16 points a frame. Per frame the offset change with the squares it makes and
// fills, the main loop's work, laying out the window and drawing it; beside it the same frames
// drawn straight on Cairo through Canvas, and the ratio. Two passes down and up are warm-up.
#include <benchmark/benchmark.h>

#include "bench/trends/TrendsBenchSupport.h"

#include "Controller/Me/XQMyPageViewController.h"
#include "api/tag/ATTagListFacade.h"
#include "kit/ui/CollectionView.h"

namespace {

// A third of the generated trends are this member's (sandbox/handlers/TrendFeed.cpp).
constexpr int32_t kMember = 10002;
constexpr size_t kTrends = 45;

void BM_MemberPageScrollFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("member-page", 10001, 150);
    // The sandbox makes its generated trends on a feed's first request; some are this member's.
    bool made = false;
    ATTagListFacade().listlimit(20, kMember, std::string(""), [&](auto, auto, auto) { made = true; });
    app.runUntil([&] { return made; }, 120);
    auto page = XQMyPageViewController::initWithUserId(kMember);
    app.show(page);
    auto count = [&] { return page->trendModelArray().size(); };
    if (!app.runUntil([&] { return page->userInfo().has_value() && !page->isRequestFirstPage(); }, 120)) {
        state.SkipWithError("the member page did not arrive");
        return;
    }
    while (count() < kTrends && page->hasNextPage()) {
        const size_t before = count();
        page->requestNextPage();
        if (!app.runUntil([&] { return !page->isRequestNextPage(); }, 120) || count() == before)
            break;
    }
    if (count() < kTrends) {
        state.SkipWithError("the member page holds fewer than 45 trends");
        return;
    }
    auto grid = page->collectionView();
    trends_bench::TableScroll scroll(app, *grid);
    scroll.warmUp();
    trends_bench::ScrollFrameTimes times(scroll.window());
    for (auto _ : state)
        times.measure(scroll);
    state.counters["trends"] = static_cast<double>(count());
    times.report(state, trends_bench::ScrollFrameTimes::Cpu::report);
    state.SetLabel("target p99 2.6 ms, 750x1334");
}
BENCHMARK(BM_MemberPageScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace
