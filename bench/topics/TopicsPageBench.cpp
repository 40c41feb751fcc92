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
using trends_bench::percentileOf;

// Down to the end and back up, 16 points a frame.
void stepTopics(kit::TableView& table, double& y, double& direction)
{
    const double top = -table.contentInset().top;
    const double end = table.contentSize().height + table.contentInset().bottom - table.bounds().height();
    if (y + direction * 16 > end || y + direction * 16 < top)
        direction = -direction;
    y += direction * 16;
    table.setContentOffset({0, y});
}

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
    auto& window = app.window();
    kit::RenderSurface surface(window.bounds().size, 2);
    surface.render(window, kit::Color::whiteColor());

    // Once down and up with the loop running: every cell made, every picture asked for; then the
    // downloads finish and a second pass draws them all from the cache.
    double y = table->contentOffset().y, direction = 1;
    for (int pass = 0; pass < 2; ++pass) {
        const int frames = static_cast<int>(2 * (table->contentSize().height / 16 + 1));
        for (int i = 0; i < frames; ++i) {
            stepTopics(*table, y, direction);
            kit::RunLoop::main().runUntilIdle();
            surface.render(window, kit::Color::whiteColor());
        }
        app.runUntil([] { return false; }, 3);
    }

    trends_bench::PlainFrame plain;
    kit::ImageContext plainContext(window.bounds().size, true, 2);
    std::vector<double> layout, render, frame, direct;
    double texts = 0, pictures = 0;
    for (auto _ : state) {
        stepTopics(*table, y, direction);
        kit::RunLoop::main().runUntilIdle();
        const auto start = FrameClock::now();
        window.layoutIfNeeded();
        const double laidOut = millisSince(start);
        const auto drawStart = FrameClock::now();
        surface.render(window, kit::Color::whiteColor());
        const double drawn = millisSince(drawStart);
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
    const double n = static_cast<double>(std::max<size_t>(1, frame.size()));
    state.counters["content_pt"] = table->contentSize().height;
    state.counters["layout_p50_ms"] = percentileOf(layout, 0.5);
    state.counters["layout_p99_ms"] = percentileOf(layout, 0.99);
    state.counters["render_p50_ms"] = percentileOf(render, 0.5);
    state.counters["render_p99_ms"] = percentileOf(render, 0.99);
    state.counters["p50_ms"] = percentileOf(frame, 0.5);
    state.counters["p99_ms"] = percentileOf(frame, 0.99);
    state.counters["max_ms"] = percentileOf(frame, 1);
    state.counters["canvas_p50_ms"] = percentileOf(direct, 0.5);
    state.counters["canvas_p99_ms"] = percentileOf(direct, 0.99);
    state.counters["p50_to_canvas"] = percentileOf(frame, 0.5) / std::max(1e-9, percentileOf(direct, 0.5));
    state.counters["p99_to_canvas"] = percentileOf(frame, 0.99) / std::max(1e-9, percentileOf(direct, 0.99));
    state.counters["texts_per_frame"] = texts / n;
    state.counters["pictures_per_frame"] = pictures / n;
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
    state.counters["height_pt"] = height;
    state.counters["first_fit_ms"] = firstWall;
    state.counters["first_fit_cpu_ms"] = firstCpu;
    state.counters["p50_ms"] = percentileOf(wall, 0.5);
    state.counters["p99_ms"] = percentileOf(wall, 0.99);
    state.counters["cpu_p50_ms"] = percentileOf(cpu, 0.5);
    state.counters["cpu_p99_ms"] = percentileOf(cpu, 0.99);
    state.counters["cpu_max_ms"] = percentileOf(cpu, 1);
    state.counters["waited_fits"] = static_cast<double>(waited);
    state.SetLabel("target 1 ms a fit, 375 pt");
}
BENCHMARK(BM_TopicHeaderFit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace
