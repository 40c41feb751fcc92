// The topics page as a member sees it: the sandbox's topics (carousel, hot topics, every page of the
// newest topics, their pictures downloaded and cached) at 375x667 @2x (750x1334 pixels), scrolled
// 16 points a frame. Per frame: laying out the window and drawing it on its surface, the median,
// 99th percentile and maximum of each; beside it the same frames' fills, texts and pictures drawn
// straight through kit's Canvas, and the ratio of the two. Target: layout and render p99 within
// 4 ms each.
//
// A topic's native header measured as its page measures it (the compressed fitting height of a new
// header at the screen's width), official and personal. Target: 1 ms a fit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/trends/TrendsBenchSupport.h"

#include "Controller/Forum/XQForumListViewController.h"
#include "Controller/Forum/XQForumMainViewController.h"
#include "View/Forum/XQFourmTitleExpandView.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/TableView.h"

namespace {

using trends_bench::FrameClock;
using trends_bench::millisSince;

void BM_TopicsPageScrollFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("topics-page", 10001);
    auto page = XQForumMainViewController::init();
    app.show(page);
    page->setIsInMainScreen(true);
    auto list = page->newestController();
    if (!app.runUntil([&] { return !list->isRequestFirstPage() && list->topicAt(0) != nullptr; }, 120)) {
        state.SkipWithError("the topics did not arrive");
        return;
    }
    // Every page of the newest topics.
    for (int asked = 0; asked < 20 && list->hasNextPage(); ++asked) {
        list->requestNextPage();
        app.runUntil([&] { return !list->isRequestNextPage(); }, 60);
    }
    auto table = list->tableView();
    trends_bench::TableScroll scroll(app, *table);
    scroll.warmUp();

    trends_bench::ScrollFrameTimes times(scroll.window());
    for (auto _ : state)
        times.measure(scroll);
    state.counters["content_pt"] = table->contentSize().height;
    times.report(state, trends_bench::ScrollFrameTimes::Cpu::omit);
    state.SetLabel("target layout and render p99 4 ms each, 750x1334");
}
BENCHMARK(BM_TopicsPageScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

ATForumModel benchTopic(int32_t type)
{
    ATForumModel topic;
    topic.forumId = 4002;
    topic.type = type;
    topic.title = type == 0 ? "球鞋清洁保养" : "实战篮球鞋的缓震与包裹，哪一双最适合外场？";
    topic.desc = "晒出你的刷鞋前后对比，分享清洁心得";
    topic.userInfo.userId = 10005;
    topic.userInfo.userName = "小白鞋清洁师";
    topic.formatTime = "2016-05-01";
    topic.readCount = 12345;
    topic.postsCount = 6;
    return topic;
}

// Arg: the topic's type (0 official, 1 personal). Each fit is timed on the wall clock and on the
// thread's processor clock: a fit whose wall time runs far past its processor time was waiting for
// the processor (another program ran), not working. The first fit of the process (fonts and text
// shaping loaded, nothing cached yet) is reported apart and left out of the percentiles.
void BM_TopicHeaderFit(benchmark::State& state)
{
    trends_bench::SandboxApp app("topic-header", 10001);
    const double width = kit::Screen::mainScreen().bounds().size.width;
    const ATForumModel topic = benchTopic(static_cast<int32_t>(state.range(0)));
    auto fitOnce = [&](double& wall, double& cpu) {
        // A fresh header each time, as a page makes one: nothing measured before is reused. Only
        // the fit is timed, not the making of the header.
        auto header = XQFourmTitleExpandView::initWithModel(topic);
        const double cpuStart = trends_bench::threadCpuMillis();
        const auto start = FrameClock::now();
        double height =
            kit::AutoLayout::systemLayoutSizeFittingSize(*header, {width, 0}, kit::layoutPriorityRequired).height;
        wall = millisSince(start);
        cpu = trends_bench::threadCpuMillis() - cpuStart;
        return height;
    };
    double firstWall = 0, firstCpu = 0;
    double height = fitOnce(firstWall, firstCpu);
    std::vector<double> wall, cpu;
    size_t waited = 0; // fits whose wall time ran over their processor time by more than 0.5 ms
    for (auto _ : state) {
        double w = 0, c = 0;
        height = fitOnce(w, c);
        wall.push_back(w);
        cpu.push_back(c);
        waited += w - c > 0.5 ? 1 : 0;
        benchmark::DoNotOptimize(height);
    }
    trends_bench::reportPercentiles(state, "", wall);
    trends_bench::reportPercentiles(state, "cpu_", cpu);
    state.counters["height_pt"] = height;
    state.counters["first_fit_ms"] = firstWall;
    state.counters["first_fit_cpu_ms"] = firstCpu;
    state.counters["waited_fits"] = static_cast<double>(waited);
    state.SetLabel("target 1 ms a fit, 375 pt");
}
BENCHMARK(BM_TopicHeaderFit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace
