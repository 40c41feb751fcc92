// The photo browser while a member swipes: five tagged pictures of 1080 x 1440 pixels, the paging
// container moved 16 points a frame, each frame tiling the pages and drawing the window at
// 750 x 1334 pixels (@2x). Figures per frame: the median and the 99th percentile (target: 16 ms).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "Tools/Browser/VQBPhotoBrowser.h"
#include "Model/Browser/VQBPhoto.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Canvas.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"

namespace {

using Clock = std::chrono::steady_clock;

// The main thread's processor time, which the machine's load moves much less than the wall time.
double browserThreadCpuMillis()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds both become milliseconds: 2 s and 500,000 ns give 2000.5.
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

kit::ImagePtr browserPicture(int seed)
{
    kit::ImageContext context({1080, 1440}, true, 1);
    // The seed picks both hues, so neighbouring pages differ: seed 4 runs from hue 0.4 to 0.7,
    // seed 8 from 0.8 to 0.1. The remainder keeps each hue below 1.
    context.canvas().drawLinearGradient({{0, kit::Color::fromHSB((seed % 10) / 10.0, 0.6, 0.9)},
                                         {1, kit::Color::fromHSB(((seed + 3) % 10) / 10.0, 0.7, 0.5)}},
                                        {0, 0}, {1080, 1440});
    context.canvas().fillEllipse({270, 360, 540, 720}, kit::Color::whiteColor().withAlpha(0.6));
    return context.image();
}

double browserPercentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Rounds to the nearest rank without interpolating. For 300 values, p = 0.99 gives 0.99 * 299
    // + 0.5 = 296.51, so index 296, the fourth largest.
    return values[std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5))];
}

void BM_BrowserSwipeFrame(benchmark::State& state)
{
    kit::Screen::configureMain(kit::Screen::Preset::standard);
    std::vector<std::shared_ptr<VQBPhoto>> photos;
    for (int i = 0; i < 5; ++i)
        photos.push_back(VQBPhoto::photoWithImage(browserPicture(i)));
    auto browser = VQBPhotoBrowser::initWithPhotos(photos);
    browser->displayDoneButton = false;
    browser->displayCounterLabel = true;
    auto window = kit::Window::create({0, 0, 375, 667});
    window->setRootViewController(browser);
    window->makeKeyAndVisible();
    // Lets the work queued by showing the window run before the paging view's width is read below.
    kit::RunLoop::main().runUntilIdle();
    auto paging = browser->pagingScrollView();
    double width = paging->frame().size.width;
    // Five pages side by side: the last one starts four widths in.
    double end = width * 4;
    double x = 0, direction = 1;
    kit::RenderSurface surface({375, 667}, 2);
    // One draw before the loop, so the first timed frame is not also the surface's first.
    surface.render(*window);
    std::vector<double> frames, cpu;
    for (auto _ : state) {
        x += 16 * direction;
        // Turns round at either end. x may pass the end by less than one step, which the clamp
        // below hides; the next step brings it back inside. With an end of 1500, 94 steps reach
        // 1504, the offset is held at 1500, and the next frame is at 1488.
        if (x >= end || x <= 0)
            direction = -direction;
        const auto start = Clock::now();
        const double cpuStart = browserThreadCpuMillis();
        paging->setContentOffset({std::clamp(x, 0.0, end), 0});
        window->layoutIfNeeded();
        surface.render(*window);
        // Wall and processor time cover the same work: moving the offset, tiling and layout, and
        // the draw.
        frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        cpu.push_back(browserThreadCpuMillis() - cpuStart);
        benchmark::DoNotOptimize(surface.data());
    }
    state.counters["median_ms"] = browserPercentile(frames, 0.5);
    state.counters["p99_ms"] = browserPercentile(frames, 0.99);
    state.counters["cpu_p50_ms"] = browserPercentile(cpu, 0.5);
    state.counters["cpu_p99_ms"] = browserPercentile(cpu, 0.99);
    window->setHidden(true);
}
// The count is fixed so that the percentiles rest on 300 frames, 4,800 points of travel in all.
BENCHMARK(BM_BrowserSwipeFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
