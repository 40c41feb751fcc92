// A member's wanted list as the member sees it: all 45 rows of the sandbox's wanted list (covers
// downloaded and cached) at 375x667 @2x (750x1334 pixels), scrolled 16 points a frame; per frame the
// window laid out and drawn, the median, 99th percentile and maximum. Target: the whole frame's p99
// within 2.6 ms.
//
// A keystroke in the review composer with 200 characters typed: the length check over the whole
// text, the edit, the counter and the hint. Target: p99 within 1 ms.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/trends/TrendsBenchSupport.h"

#include "Controller/Goods/XQAppraiseViewController.h"
#include "Controller/Goods/XQGoodsListViewController.h"
#include "core/RZAutoCodingWarp.h"

namespace {

void BM_WantedListScrollFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("goods-wanted", 10001);
    ATUsersModel member;
    member.userId = 10001;
    auto list = XQGoodsListViewController::init(member, XQGoodsListViewController::ListType::want);
    app.show(list);
    std::function<size_t()> rows = [&] { return list->dataSource()->modelArray().size(); };
    if (!trends_bench::pageIn(app, *list, rows, 45)) {
        state.SkipWithError("the wanted list did not arrive");
        return;
    }
    if (rows() < 45) {
        state.SkipWithError("the wanted list holds fewer than 45 rows");
        return;
    }
    auto table = list->tableView();
    trends_bench::TableScroll scroll(app, *table);
    scroll.warmUp();
    trends_bench::ScrollFrameTimes times(scroll.window());
    for (auto _ : state)
        times.measure(scroll);
    state.counters["rows"] = static_cast<double>(rows());
    times.report(state, trends_bench::ScrollFrameTimes::Cpu::report);
    state.SetLabel("target p99 2.6 ms, 750x1334");
}
BENCHMARK(BM_WantedListScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_ComposerKeystrokeAt200(benchmark::State& state)
{
    trends_bench::SandboxApp app("goods-composer", 10001);
    auto composer = XQAppraiseViewController::initWithGoodsId(3002);
    app.show(composer);
    auto text = composer->textView();
    std::string typed;
    for (int i = 0; i < 199; ++i)
        typed += i % 10 == 9 ? "👍🏽" : "好";
    text->setText(typed);
    text->setSelectedRange({kit::utf16Length(typed), 0});
    std::vector<double> wall, cpu;
    for (auto _ : state) {
        // The 200th character typed, then taken back: each a keystroke of its own.
        for (int stroke = 0; stroke < 2; ++stroke) {
            const double cpuStart = trends_bench::threadCpuMillis();
            const auto start = trends_bench::FrameClock::now();
            if (stroke == 0)
                text->insertText("鞋");
            else
                text->deleteBackward();
            wall.push_back(trends_bench::millisSince(start));
            cpu.push_back(trends_bench::threadCpuMillis() - cpuStart);
        }
    }
    trends_bench::reportPercentiles(state, "", wall);
    trends_bench::reportPercentiles(state, "cpu_", cpu);
    state.counters["characters"] = static_cast<double>(XQAppraiseViewController::characterCount(text->text()));
    state.SetLabel("target p99 1 ms a keystroke, 200 characters");
}
BENCHMARK(BM_ComposerKeystrokeAt200)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace
