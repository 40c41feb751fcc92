// The detail page of the sandbox's post with 230 replies at 375x667 @2x, opened by id: the first
// frame after the answer (the answer handled on the main loop, the window laid out and drawn). The
// first opening has nothing cached; later ones show the cached page before the answer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "bench/trends/TrendsBenchSupport.h"

#include "Controller/Forum/XQPostsDetailViewController.h"
#include "kit/ui/Renderer.h"

namespace {

using trends_bench::FrameClock;
using trends_bench::millisSince;
using trends_bench::percentileOf;

// The sample post with 230 replies, read by a member who wrote none of them.
constexpr int64_t kLongPostForBench = 4301;
constexpr int64_t kPostReader = 10120;

// Opens the page, draws its frame before the answer, then turns the main loop one step at a time
// until the first reply page is in: that turn plus laying out and drawing the next frame is the
// first frame after the answer. Milliseconds; negative when no answer came. `handled` and `laidOut`
// are the times into the frame at which the answer was handled and the window laid out.
double openPostAndTimeFirstFrame(trends_bench::SandboxApp& app, std::shared_ptr<XQPostsDetailViewController>& page,
                                 kit::RenderSurface& surface, double& handled, double& laidOut)
{
    page = XQPostsDetailViewController::initWithPostsId(kLongPostForBench);
    app.nav()->pushViewController(page, false);
    kit::RunLoop::main().runUntilIdle();
    surface.render(app.window(), kit::Color::whiteColor());
    const auto deadline = FrameClock::now() + std::chrono::seconds(120);
    while (FrameClock::now() < deadline) {
        const auto turn = FrameClock::now();
        kit::RunLoop::main().runUntilIdle();
        if (!page->isRequestFirstPage() && page->postsModel() && page->postsModel()->postsId == kLongPostForBench &&
            !page->replyList().empty()) {
            handled = millisSince(turn);
            app.window().layoutIfNeeded();
            laidOut = millisSince(turn);
            surface.render(app.window(), kit::Color::whiteColor());
            return millisSince(turn);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return -1;
}

void BM_PostDetailFirstFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("post-detail-first", kPostReader);
    app.show(kit::create<kit::ViewController>());
    kit::RenderSurface surface(app.window().bounds().size, 2);
    std::vector<double> firsts, handledTimes, laidOutTimes;
    size_t replies = 0;
    for (auto _ : state) {
        std::shared_ptr<XQPostsDetailViewController> page;
        double handled = 0, laidOut = 0;
        const double first = openPostAndTimeFirstFrame(app, page, surface, handled, laidOut);
        if (first < 0) {
            state.SkipWithError("the post's answer did not arrive");
            return;
        }
        firsts.push_back(first);
        handledTimes.push_back(handled);
        laidOutTimes.push_back(laidOut);
        replies = page->replyList().size();
        app.nav()->popViewControllerAnimated(false);
        kit::RunLoop::main().runUntilIdle();
    }
    state.counters["replies"] = static_cast<double>(replies);
    state.counters["first_open_ms"] = firsts.front();
    state.counters["p50_ms"] = percentileOf(firsts, 0.5);
    state.counters["max_ms"] = percentileOf(firsts, 1);
    state.counters["answer_handled_p50_ms"] = percentileOf(handledTimes, 0.5);
    state.counters["laid_out_p50_ms"] = percentileOf(laidOutTimes, 0.5);
    state.counters["first_open_answer_handled_ms"] = handledTimes.front();
    state.counters["first_open_laid_out_ms"] = laidOutTimes.front();
    state.SetLabel("target 50 ms");
}
BENCHMARK(BM_PostDetailFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace
