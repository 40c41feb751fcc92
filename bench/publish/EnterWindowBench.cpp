// The publish entry window rising over the trends home at 375 × 667 @2x (750 × 1334 pixels). Per
// frame: the springs step one frame (1/60 s on the kit clock), the live blur looks whether the home
// beneath changed and, when it did, takes a new picture of it, then the window is laid out and
// drawn on its surface; the median, the 99th percentile and the maximum. Argument 1: the home
// scrolls by one point every frame, so every frame takes a new picture (the worst case); 0: the
// home stands still, so the blur is only checked. When the rise has come to rest the window is
// hidden and shown again (outside the timing). Target: 16 ms a frame.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "Tools/Compose/XQTrendsEnterWindow.h"
#include "Controller/Trends/XQThredsViewController.h"
#include "kit/base/Clock.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"

namespace {

using EnterClock = std::chrono::steady_clock;

// The main thread's processor time, which the machine's load moves much less than the wall time.
double enterThreadCpuMillis()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double enterPercentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(p * double(values.size() - 1) + 0.5));
    return values[index];
}

std::shared_ptr<kit::ScrollView> enterBenchFirstScrollView(const std::shared_ptr<kit::View>& view)
{
    if (auto scroller = std::dynamic_pointer_cast<kit::ScrollView>(view))
        return scroller;
    for (const auto& sub : view->subviews())
        if (auto found = enterBenchFirstScrollView(sub))
            return found;
    return nullptr;
}

void BM_EnterWindowRiseFrame(benchmark::State& state)
{
    kit::Clock::useVirtual();
    kit::Screen::configureMain({375, 667}, 2);
    auto home = XQThredsViewController::init();
    auto nav = kit::NavigationController::makeWithRootViewController(home);
    auto host = kit::Window::create();
    host->setRootViewController(nav);
    host->makeKeyAndVisible();
    kit::RunLoop::main().runUntilIdle();
    host->layoutIfNeeded();

    auto scroller = enterBenchFirstScrollView(home->view());

    auto enter = XQTrendsEnterWindow::init();
    const double rest = 667 * XQTrendsEnterWindow::kRestShare;
    kit::RenderSurface surface(enter->bounds().size, 2);
    enter->showWindow();
    std::vector<double> frames, cpu;
    for (auto _ : state) {
        if (std::abs(enter->albumConstraint()->constant() - rest) < 0.01) {
            state.PauseTiming();
            enter->setHidden(true);
            for (const auto& c : {enter->cameraConstraint(), enter->albumConstraint(), enter->videoConstraint()})
                c->setConstant(667);
            enter->showWindow();
            state.ResumeTiming();
        }
        const auto start = EnterClock::now();
        const double cpuStart = enterThreadCpuMillis();
        kit::Clock::advance(1.0 / 60);
        if (state.range(0) != 0 && scroller) {
            const kit::Point offset = scroller->contentOffset();
            scroller->setContentOffset({offset.x, offset.y > 200 ? 0 : offset.y + 1});
        }
        kit::BlurView::updateLiveBlurs();
        enter->layoutIfNeeded();
        surface.render(*enter, kit::Color::clearColor());
        frames.push_back(std::chrono::duration<double, std::milli>(EnterClock::now() - start).count());
        cpu.push_back(enterThreadCpuMillis() - cpuStart);
        benchmark::DoNotOptimize(surface.data());
    }
    state.counters["p50_ms"] = enterPercentile(frames, 0.5);
    state.counters["p99_ms"] = enterPercentile(frames, 0.99);
    state.counters["max_ms"] = enterPercentile(frames, 1);
    state.counters["cpu_p50_ms"] = enterPercentile(cpu, 0.5);
    state.counters["cpu_p99_ms"] = enterPercentile(cpu, 0.99);
    state.counters["blurs"] = double(enter->bgImageView()->blurCount());
    state.SetLabel("target 16 ms a frame, 750x1334");
    enter->setHidden(true);
    host->setHidden(true);
}
BENCHMARK(BM_EnterWindowRiseFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
