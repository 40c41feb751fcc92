// A topic's newest posts list as a member sees it: the sandbox's big topic (its first page of 20
// real posts with pictures, goods and latest replies, the pictures downloaded and cached) at 375x667
// @2x (750x1334 pixels), scrolled 16 points a frame. Per frame: laying out the window and drawing
// it on its surface, the median, 99th percentile and maximum. Beside it the same frames' fills,
// texts and pictures drawn straight on Cairo through Canvas, and the ratio of the two.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/trends/TrendsBenchSupport.h"

#include "Controller/Forum/XQPostsListViewController.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/TableView.h"

namespace {

void BM_PostsListScrollFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("posts-list", 10001);
    ATForumModel forum;
    forum.forumId = 4010;
    auto list = XQPostsListViewController::initWithModel(forum, XQPostsListType::newPosts);
    list->setTopViewController(list);
    app.show(list);
    if (!app.runUntil([&] { return list->loadOver() && !list->isRequestFirstPage(); }, 120)) {
        state.SkipWithError("the posts did not arrive");
        return;
    }
    auto table = list->tableView();
    trends_bench::TableScroll scroll(app, *table);
    scroll.warmUp();

    trends_bench::ScrollFrameTimes times(scroll.window());
    for (auto _ : state)
        times.measure(scroll);
    state.counters["rows"] = static_cast<double>(list->postsArray().size());
    times.report(state, trends_bench::ScrollFrameTimes::Cpu::omit);
    state.SetLabel("target p99 4 ms, 750x1334");
}
BENCHMARK(BM_PostsListScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace
