// The consulting report list scrolled: the member's 23 reports paged in from the embedded
// sandbox, then the list scrolled down and up 16 points a frame, each frame (the scroll step, the
// loop's work, layout and drawing at 2x) timed.
#include <benchmark/benchmark.h>

#include "bench/trends/TrendsBenchSupport.h"

#include "Controller/Live/XQLiveReportListViewController.h"
#include "core/RZAutoCodingWarp.h"

namespace {

void BM_ReportListScrollFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("report-list", 10001);
    auto list = XQLiveReportListViewController::initWithUser(KQUserManager::sharedInstance().getUserInfo());
    app.show(list);
    auto rows = [&] { return list->dataSource()->modelArray().size(); };
    if (!trends_bench::pageIn(app, *list, rows, 23) || rows() < 23) {
        state.SkipWithError("the reports did not arrive");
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
BENCHMARK(BM_ReportListScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace
