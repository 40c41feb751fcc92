// The discover tab of member 10001 at 375x667 @2x (750x1334 pixels), its notice answer in:
// - frames while the first clock-in piece is dragged across the grid and back, 8 points a frame
//   (the target moved, the window laid out and drawn), beside the same frames drawn straight through
//   Canvas and the ratio of the two; a first pass is warm-up;
// - the first frame after the "/notice/list" answer: the grid reloaded as the answer does, laid out
//   and drawn;
// - an unchanged frame: the window drawn again with nothing changed.
// Times are wall time and the main thread's processor time (`cpu_*`).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/trends/TrendsBenchSupport.h"

#include "Controller/Discover/XQDiscoverViewController.h"
#include "kit/graphics/Canvas.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Renderer.h"

namespace {

using trends_bench::FrameClock;
using trends_bench::millisSince;
using trends_bench::threadCpuMillis;

constexpr int64_t kMember = 10001;

// Gives null when the rooms have not arrived within the limit of 120, so callers test the result
// before they touch the screen.
std::shared_ptr<XQDiscoverViewController> openDiscover(trends_bench::SandboxApp& app)
{
    auto screen = XQDiscoverViewController::init();
    app.show(screen);
    if (!app.runUntil([&] { return screen->rooms().has_value(); }, 120))
        return nullptr;
    // The condition is never true, so this turns the loop for its whole limit of 2; the result
    // carries no news and is dropped.
    app.runUntil([] { return false; }, 2); // the covers and icons come in
    return screen;
}

// One interactive movement stays open from before the warm-up until after the last frame. Each
// iteration times two things apart: the window's own frame, then the same content drawn straight
// to a canvas. The benchmark's own time spans both and the collecting between them, so the
// counters are the figures to read.
void BM_DiscoverDragFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("discover-drag", kMember);
    auto screen = openDiscover(app);
    // The drag runs from item 0 to item 5 of section 3, and the attributes of both are
    // dereferenced below, so six pieces are the least that will do.
    if (!screen || screen->clockInSource().size() < 6) {
        state.SkipWithError("the discover answer did not arrive");
        return;
    }
    auto grid = screen->collectionView();
    const auto first = kit::IndexPath::forItem(0, 3);
    grid->scrollToItemAtIndexPath(first, kit::CollectionViewScrollPosition::top, false);
    app.window().layoutIfNeeded();
    auto start = grid->layoutAttributesForItemAtIndexPath(first)->frame.center();
    auto end = grid->layoutAttributesForItemAtIndexPath(kit::IndexPath::forItem(5, 3))->frame.center();
    kit::RenderSurface surface(app.window().bounds().size, 2);
    // Same size and scale as the surface, so the ratio compares equal numbers of pixels.
    kit::ImageContext plainContext(app.window().bounds().size, true, 2);
    trends_bench::PlainFrame plain;
    if (!grid->beginInteractiveMovementForItemAtIndexPath(first)) {
        state.SkipWithError("the piece did not lift");
        return;
    }
    // The division is cut to a whole number and one is added, so a step is never longer than 8
    // points and the count is never zero: 250 points give 31 + 1 = 32 steps of about 7.8 points.
    const int steps = static_cast<int>(std::hypot(end.x - start.x, end.y - start.y) / 8) + 1;
    int i = 0, direction = 1;
    auto step = [&] {
        // Turning before the move keeps i within 0 and steps: at i = steps the next call goes to
        // steps - 1, and t stays between 0 and 1.
        if (i + direction > steps || i + direction < 0)
            direction = -direction;
        i += direction;
        double t = static_cast<double>(i) / steps;
        grid->updateInteractiveMovementTargetPosition({start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t});
    };
    // There and back takes 2 * steps, so this makes two round trips and leaves i at 0, where the
    // measured frames start.
    for (int warm = 0; warm < 4 * steps; ++warm) {
        step();
        kit::RunLoop::main().runUntilIdle();
        surface.render(app.window(), kit::Color::whiteColor());
    }
    std::vector<double> frames, cpus, direct;
    for (auto _ : state) {
        const auto begin = FrameClock::now();
        const double cpuStart = threadCpuMillis();
        step();
        // Work that the move posts to the main loop is run inside the timed part, so it counts
        // towards the frame.
        kit::RunLoop::main().runUntilIdle();
        app.window().layoutIfNeeded();
        surface.render(app.window(), kit::Color::whiteColor());
        frames.push_back(millisSince(begin));
        cpus.push_back(threadCpuMillis() - cpuStart);
        benchmark::DoNotOptimize(surface.data());
        // Collecting comes after the frame's times are taken and before the direct clock starts,
        // so it burdens neither figure.
        plain.collect(app.window());
        const auto plainStart = FrameClock::now();
        plain.draw(plainContext.canvas());
        direct.push_back(millisSince(plainStart));
    }
    grid->cancelInteractiveMovement();
    trends_bench::reportPercentiles(state, "", frames);
    trends_bench::reportPercentiles(state, "cpu_", cpus);
    state.counters["canvas_p99_ms"] = trends_bench::percentileOf(direct, 0.99);
    // The floor of 1e-9 keeps the division defined if the direct percentile is 0.
    state.counters["p99_to_canvas"] =
        trends_bench::percentileOf(frames, 0.99) / std::max(1e-9, trends_bench::percentileOf(direct, 0.99));
    state.SetLabel("target p99 2.6 ms, 750x1334");
}
// With 600 frames the 99th percentile rests on about the six slowest.
BENCHMARK(BM_DiscoverDragFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

// The answer is fetched once, in openDiscover; each iteration only reloads the grid from what the
// screen already holds.
void BM_DiscoverFirstFrameAfterNoticeAnswer(benchmark::State& state)
{
    trends_bench::SandboxApp app("discover-answer", kMember);
    auto screen = openDiscover(app);
    if (!screen) {
        state.SkipWithError("the discover answer did not arrive");
        return;
    }
    kit::RenderSurface surface(app.window().bounds().size, 2);
    // Drawn once untimed, so the surface's very first drawing is not among the samples.
    surface.render(app.window(), kit::Color::whiteColor());
    std::vector<double> frames, cpus;
    for (auto _ : state) {
        const auto begin = FrameClock::now();
        const double cpuStart = threadCpuMillis();
        screen->collectionView()->reloadData();
        app.window().layoutIfNeeded();
        surface.render(app.window(), kit::Color::whiteColor());
        frames.push_back(millisSince(begin));
        cpus.push_back(threadCpuMillis() - cpuStart);
        benchmark::DoNotOptimize(surface.data());
    }
    trends_bench::reportPercentiles(state, "", frames);
    trends_bench::reportPercentiles(state, "cpu_", cpus);
    state.SetLabel("target p50 22 ms");
}
BENCHMARK(BM_DiscoverFirstFrameAfterNoticeAnswer)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_DiscoverUnchangedFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("discover-still", kMember);
    auto screen = openDiscover(app);
    if (!screen) {
        state.SkipWithError("the discover answer did not arrive");
        return;
    }
    kit::RenderSurface surface(app.window().bounds().size, 2);
    // Layout and one drawing are done before the loop, so that the first counted frame already
    // repeats an earlier one.
    app.window().layoutIfNeeded();
    surface.render(app.window(), kit::Color::whiteColor());
    for (auto _ : state) {
        surface.render(app.window(), kit::Color::whiteColor());
        benchmark::DoNotOptimize(surface.data());
    }
    state.SetLabel("target 3 us");
}
// At the target of 3 us, 20000 frames take about 60 ms in all.
BENCHMARK(BM_DiscoverUnchangedFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000);

} // namespace
