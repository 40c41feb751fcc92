// The me tab and the settings screen of member 10001 at 375x667 @2x (750x1334 pixels):
// - the me tab's first frame from the cache: a fresh tab (its profile, counts and trends read from
//   the caches an earlier visit filled) shown in the window, laid out and drawn, before any answer;
// - frames while the settings screen measures a cache of 2,000 picture files on the background
//   pool: per frame the main loop's queued work, the window laid out and drawn, from the screen's
//   first appearance until its size is shown.
// Times are wall time and the main thread's processor time (`cpu_*`).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/trends/TrendsBenchSupport.h"

#include "Controller/Me/XQMineViewController.h"
#include "Controller/Me/XQSettingViewController.h"
#include "core/KQUtilFiles.h"
#include "kit/net/HttpSession.h"
#include "kit/ui/Renderer.h"

namespace {

using trends_bench::FrameClock;
using trends_bench::millisSince;
using trends_bench::threadCpuMillis;

constexpr int64_t kMember = 10001;

bool quiet(trends_bench::SandboxApp& app)
{
    return app.runUntil([] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }, 120);
}

void BM_MeTabFirstFrameFromCache(benchmark::State& state)
{
    trends_bench::SandboxApp app("me-first-frame", kMember);
    auto first = XQMineViewController::init();
    app.show(first);
    if (!app.runUntil([&] { return first->userInfo().has_value(); }, 120) || !quiet(app)) {
        state.SkipWithError("the profile did not arrive");
        return;
    }
    kit::dispatch::drainBackground();
    kit::RunLoop::main().runUntilIdle();
    kit::RenderSurface surface(app.window().bounds().size, 2);
    std::vector<double> frames, cpus;
    for (auto _ : state) {
        const auto begin = FrameClock::now();
        const double cpuStart = threadCpuMillis();
        auto tab = XQMineViewController::init();
        app.nav()->setViewControllers({tab}, false);
        app.window().layoutIfNeeded();
        surface.render(app.window(), kit::Color::whiteColor());
        frames.push_back(millisSince(begin));
        cpus.push_back(threadCpuMillis() - cpuStart);
        benchmark::DoNotOptimize(surface.data());
        state.PauseTiming();
        quiet(app); // its refresh answered before the next one starts
        kit::RunLoop::main().runUntilIdle();
        state.ResumeTiming();
    }
    trends_bench::reportPercentiles(state, "", frames);
    trends_bench::reportPercentiles(state, "cpu_", cpus);
    state.SetLabel("target p50 22 ms");
}
BENCHMARK(BM_MeTabFirstFrameFromCache)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_FramesWhileTheCacheIsMeasured(benchmark::State& state)
{
    trends_bench::SandboxApp app("me-cache-size", kMember);
    // 2,000 cached pictures of 4 to 60 KB in the picture cache's folder.
    const std::filesystem::path folder = KQUtil::imageCachePath();
    std::filesystem::create_directories(folder);
    const std::string bytes(60 * 1024, 'x');
    for (int i = 0; i < 2000; ++i) {
        std::ofstream out(folder / ("bench-" + std::to_string(i) + ".jpg"), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(4096 + (i * 977) % (bytes.size() - 4096)));
    }
    app.show(kit::create<kit::ViewController>());
    kit::RenderSurface surface(app.window().bounds().size, 2);
    surface.render(app.window(), kit::Color::whiteColor());
    std::vector<double> frames, cpus;
    size_t measurements = 0;
    for (auto _ : state) {
        auto settings = XQSettingViewController::init();
        app.nav()->pushViewController(settings, false);
        while (!settings->calculateSizeFinished()) {
            const auto begin = FrameClock::now();
            const double cpuStart = threadCpuMillis();
            kit::RunLoop::main().runUntilIdle();
            app.window().layoutIfNeeded();
            surface.render(app.window(), kit::Color::whiteColor());
            frames.push_back(millisSince(begin));
            cpus.push_back(threadCpuMillis() - cpuStart);
            benchmark::DoNotOptimize(surface.data());
        }
        ++measurements;
        state.PauseTiming();
        app.nav()->popViewControllerAnimated(false);
        kit::dispatch::drainBackground();
        kit::RunLoop::main().runUntilIdle();
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["measurements"] = static_cast<double>(measurements);
    trends_bench::reportPercentiles(state, "", frames);
    trends_bench::reportPercentiles(state, "cpu_", cpus);
    state.SetLabel("target p99 2.6 ms, 2,000 files");
}
BENCHMARK(BM_FramesWhileTheCacheIsMeasured)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
