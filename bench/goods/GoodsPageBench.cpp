// The goods page as a member sees it, at 375x667 @2x (750x1334 pixels):
// - the everything tab of the sandbox's richest item (pages loaded until it holds 40 mixed rows:
//   reviews, trends, news and identify requests; pictures downloaded and cached) scrolled 16 points
//   a frame, the header and tab bar following it. Per frame: the offset change with the rows it
//   makes and fills, the page moving its header, the loop's work, layout and drawing. Target: the
//   whole frame's p99 within 2.6 ms.
// - the page of the review with 45 replies: the main-loop turn that handles its first answer plus
//   laying out and drawing the next frame, opened afresh each time (no cached replies). Target: p50
//   within 22 ms.
// - the goods page at rest: the window drawn again with nothing changed. Target: 3 us.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "bench/trends/TrendsBenchSupport.h"

#include "Controller/Goods/XQGoodsAllViewController.h"
#include "Controller/Goods/XQGoodsDetailFrameViewController.h"
#include "Controller/Goods/XQGoodsReplyDetailController.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/TableView.h"

namespace {

using trends_bench::FrameClock;
using trends_bench::millisSince;
using trends_bench::threadCpuMillis;

constexpr int32_t kRichGoods = 3009;
constexpr int32_t kReviewWithMany = 3223;

// The goods page pushed over a blank root, its everything tab holding at least `rows` rows.
std::shared_ptr<XQGoodsAllViewController> openGoodsPage(trends_bench::SandboxApp& app, size_t rows)
{
    app.show(kit::create<kit::ViewController>());
    auto page = XQGoodsDetailFrameViewController::initWithGoodsId(kRichGoods, "");
    app.nav()->pushViewController(page, false);
    kit::RunLoop::main().runUntilIdle();
    auto all = std::dynamic_pointer_cast<XQGoodsAllViewController>(page->mutilController()->viewControllers().at(0));
    auto count = [&] { return all->dataSource()->modelArray().size(); };
    if (!app.runUntil([&] { return count() > 0 && !all->isRequestFirstPage(); }, 120))
        return nullptr;
    while (count() < rows && all->hasNextPage()) {
        const size_t before = count();
        all->requestNextPage();
        if (!app.runUntil([&] { return !all->isRequestNextPage(); }, 120) || count() == before)
            break;
    }
    // The one-time hint goes as a member's tap would take it.
    app.runUntil([] { return false; }, 1);
    return count() >= rows ? all : nullptr;
}

void BM_GoodsEverythingScrollFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("goods-everything", 10001);
    auto all = openGoodsPage(app, 40);
    if (!all) {
        state.SkipWithError("the everything tab holds fewer than 40 rows");
        return;
    }
    auto table = all->tableView();
    trends_bench::TableScroll scroll(app, *table);
    scroll.warmUp();
    trends_bench::ScrollFrameTimes times(scroll.window());
    for (auto _ : state)
        times.measure(scroll);
    state.counters["rows"] = static_cast<double>(all->dataSource()->modelArray().size());
    times.report(state, trends_bench::ScrollFrameTimes::Cpu::report);
    state.SetLabel("target p99 2.6 ms, 750x1334");
}
BENCHMARK(BM_GoodsEverythingScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

// The first frame after the review's answer, in milliseconds; negative when no answer came.
struct FirstFrame {
    double frame = -1;
    double cpu = -1;
};

FirstFrame openReviewAfresh(trends_bench::SandboxApp& app, kit::RenderSurface& surface)
{
    RZAutoCodingWarp::clearAllCache();
    ATScoreModel score;
    score.scoreId = kReviewWithMany;
    score.goodsId = kRichGoods;
    auto detail = XQGoodsReplyDetailController::initWithScroeModel(score, false);
    app.nav()->pushViewController(detail, false);
    kit::RunLoop::main().runUntilIdle();
    surface.render(app.window(), kit::Color::whiteColor());
    FirstFrame result;
    const auto deadline = FrameClock::now() + std::chrono::seconds(120);
    while (FrameClock::now() < deadline) {
        const auto turn = FrameClock::now();
        const double cpuStart = threadCpuMillis();
        kit::RunLoop::main().runUntilIdle();
        if (!detail->isRequestFirstPage() && !detail->dataSource()->modelArray().empty()) {
            app.window().layoutIfNeeded();
            surface.render(app.window(), kit::Color::whiteColor());
            result.frame = millisSince(turn);
            result.cpu = threadCpuMillis() - cpuStart;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    app.nav()->popViewControllerAnimated(false);
    kit::RunLoop::main().runUntilIdle();
    return result;
}

void BM_ReviewDetailFirstFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("goods-review-first", 10001);
    app.show(kit::create<kit::ViewController>());
    kit::RenderSurface surface(app.window().bounds().size, 2);
    const FirstFrame processFirst = openReviewAfresh(app, surface);
    if (processFirst.frame < 0) {
        state.SkipWithError("the review's answer did not arrive");
        return;
    }
    std::vector<double> frames, cpus;
    for (auto _ : state) {
        const FirstFrame first = openReviewAfresh(app, surface);
        if (first.frame < 0) {
            state.SkipWithError("the review's answer did not arrive");
            return;
        }
        frames.push_back(first.frame);
        cpus.push_back(first.cpu);
    }
    state.counters["process_first_ms"] = processFirst.frame;
    trends_bench::reportPercentiles(state, "", frames);
    trends_bench::reportPercentiles(state, "cpu_", cpus);
    state.SetLabel("target p50 22 ms");
}
BENCHMARK(BM_ReviewDetailFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_GoodsPageUnchangedFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("goods-rest", 10001);
    if (!openGoodsPage(app, 10)) {
        state.SkipWithError("the everything tab did not arrive");
        return;
    }
    app.runUntil([] { return false; }, 2); // pictures in
    kit::RenderSurface surface(app.window().bounds().size, 2);
    surface.render(app.window(), kit::Color::whiteColor());
    for (auto _ : state) {
        surface.render(app.window(), kit::Color::whiteColor());
        benchmark::DoNotOptimize(surface.data());
    }
    state.SetLabel("target 3 us");
}
BENCHMARK(BM_GoodsPageUnchangedFrame)->Unit(benchmark::kMicrosecond);

} // namespace
