// The trend composer as a member scrolls it: six 1500 × 1500-pixel pictures in the grid, a
// three-option vote and a linked goods item, at 375 × 667 @2x (750 × 1334 pixels), scrolled 16
// points a frame down to the end and back. Per frame: laying out the window and drawing it on its
// surface; the median, the 99th percentile and the maximum. Target: 8 ms a frame.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "Controller/Publish/XQPublishTrendsViewController.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"

namespace {

using ComposerClock = std::chrono::steady_clock;

// The main thread's processor time, which the machine's load moves much less than the wall time.
double composerThreadCpuMillis()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double composerPercentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(p * double(values.size() - 1) + 0.5));
    return values[index];
}

// A 1500 × 1500-pixel picture with a gradient and a disc, as an edited photo is.
kit::ImagePtr composerPicture(int seed)
{
    kit::ImageContext context({1500, 1500}, true, 1);
    context.canvas().drawLinearGradient({{0, kit::Color::fromHSB((seed % 6) / 6.0, 0.6, 0.9)},
                                         {1, kit::Color::fromHSB(((seed + 2) % 6) / 6.0, 0.7, 0.5)}},
                                        {0, 0}, {1500, 1500});
    context.canvas().fillEllipse({375, 375, 750, 750}, kit::Color::whiteColor().withAlpha(0.5));
    return context.image();
}

void BM_TrendComposerScrollFrame(benchmark::State& state)
{
    kit::Screen::configureMain({375, 667}, 2);
    std::vector<std::shared_ptr<XQTagImageModel>> images;
    for (int i = 0; i < 6; ++i) {
        auto model = std::make_shared<XQTagImageModel>();
        model->image = composerPicture(i);
        images.push_back(model);
    }
    ATGoodsModel goods;
    goods.brandName = "Air Jordan";
    goods.title = "AJ1 芝加哥配色";
    goods.userPrice = "1299";
    auto composer = XQPublishTrendsViewController::initWithModelArray(images, goods);
    auto nav = kit::NavigationController::makeWithRootViewController(composer);
    auto window = kit::Window::create();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    kit::RunLoop::main().runUntilIdle();
    composer->publishCallVoteControllerDidSave({"左脚", "右脚", "都要"});
    composer->contentTextView()->setText("今天入手的新鞋，上脚很舒服，配色比图片上还要好看 👟");
    kit::RunLoop::main().runUntilIdle();
    window->layoutIfNeeded();

    auto scroll = composer->scrollView();
    kit::RenderSurface surface(window->bounds().size, 2);
    surface.render(*window, kit::Color::whiteColor());
    double y = 0, direction = 1;
    std::vector<double> frames, cpu;
    for (auto _ : state) {
        const double end = std::max(0.0, scroll->contentSize().height - scroll->bounds().size.height);
        if (y + direction * 16 > end || y + direction * 16 < 0)
            direction = -direction;
        y = std::clamp(y + direction * 16, 0.0, end);
        scroll->setContentOffset({0, y});
        kit::RunLoop::main().runUntilIdle();
        const auto start = ComposerClock::now();
        const double cpuStart = composerThreadCpuMillis();
        window->layoutIfNeeded();
        surface.render(*window, kit::Color::whiteColor());
        frames.push_back(std::chrono::duration<double, std::milli>(ComposerClock::now() - start).count());
        cpu.push_back(composerThreadCpuMillis() - cpuStart);
        benchmark::DoNotOptimize(surface.data());
    }
    state.counters["p50_ms"] = composerPercentile(frames, 0.5);
    state.counters["p99_ms"] = composerPercentile(frames, 0.99);
    state.counters["max_ms"] = composerPercentile(frames, 1);
    state.counters["cpu_p50_ms"] = composerPercentile(cpu, 0.5);
    state.counters["cpu_p99_ms"] = composerPercentile(cpu, 0.99);
    state.SetLabel("target 8 ms a frame, 750x1334");
    window->setHidden(true);
}
BENCHMARK(BM_TrendComposerScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
