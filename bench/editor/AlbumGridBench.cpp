// The album grid while a member scrolls: the sample library's camera roll (40-odd pictures) in the
// picker's grid with the camera tile and three ticks, the table moved 16 points a frame, each frame
// laying the rows out and drawing the window at 750 x 1334 pixels (@2x). The first pass down and up
// is timed apart (`first_pass_*`): its frames wait for thumbnails not yet decoded, which the grid
// decodes off the main thread from its opening. Then the counted frames: the median and the 99th
// percentile (target: 8 ms).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "Tools/Pictures/ZPKAssetTablePicker.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/media/AssetsLibrary.h"
#include "kit/media/SampleLibrary.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"

namespace {

using GridClock = std::chrono::steady_clock;

// The main thread's processor time, which the machine's load moves much less than the wall time.
double gridThreadCpuMillis()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double gridPercentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5))];
}

void BM_AlbumGridScrollFrame(benchmark::State& state)
{
    // A home of its own with the sample pictures.
    std::string home = (std::filesystem::temp_directory_path() / "kiv-bench-album-grid").string();
    std::filesystem::remove_all(home);
    kit::files::makeFolders(home);
    kit::files::setHome(home);
    kit::AssetsLibrary::setAuthorizationStatus(kit::AuthorizationStatus::authorized);
    if (!kit::media::installSampleLibrary(kit::AssetsLibrary::libraryFolder())) {
        state.SkipWithError("no sample library");
        return;
    }
    kit::Screen::configureMain(kit::Screen::Preset::standard);
    auto picker = ZPKImagePickerController::initImagePicker();
    picker->maximumImagesCount = 6;
    picker->setMediaTypes({kUTTypeImage});
    auto window = kit::Window::create({0, 0, 375, 667});
    window->setRootViewController(picker);
    window->makeKeyAndVisible();
    auto grid = [&] { return std::dynamic_pointer_cast<ZPKAssetTablePicker>(picker->topViewController()); };
    kit::RunLoop::main().runUntil([&] { return grid() && grid()->isLoaded(); }, 60);
    if (!grid() || !grid()->isLoaded()) {
        state.SkipWithError("the grid did not load");
        return;
    }
    for (size_t index : {size_t(1), size_t(4), size_t(6)})
        grid()->toggleAssetAtIndex(index);
    kit::RunLoop::main().runUntilIdle();
    auto table = grid()->tableView();
    window->layoutIfNeeded();
    double end = std::max(0.0, table->contentSize().height - table->bounds().size.height);
    double y = 0, direction = 1;
    kit::RenderSurface surface({375, 667}, 2);
    surface.render(*window);
    std::vector<double> cpu;
    auto frame = [&] {
        y += 16 * direction;
        if (y >= end || y <= 0)
            direction = -direction;
        const auto start = GridClock::now();
        const double cpuStart = gridThreadCpuMillis();
        table->setContentOffset({0, std::clamp(y, 0.0, end)});
        window->layoutIfNeeded();
        surface.render(*window);
        benchmark::DoNotOptimize(surface.data());
        cpu.push_back(gridThreadCpuMillis() - cpuStart);
        return std::chrono::duration<double, std::milli>(GridClock::now() - start).count();
    };
    std::vector<double> firstPass;
    do
        firstPass.push_back(frame());
    while (!(direction > 0 && y <= 0));
    cpu.clear();
    std::vector<double> frames;
    for (auto _ : state)
        frames.push_back(frame());
    state.counters["first_pass_p50_ms"] = gridPercentile(firstPass, 0.5);
    state.counters["first_pass_max_ms"] = gridPercentile(firstPass, 1);
    state.counters["median_ms"] = gridPercentile(frames, 0.5);
    state.counters["p99_ms"] = gridPercentile(frames, 0.99);
    state.counters["cpu_p50_ms"] = gridPercentile(cpu, 0.5);
    state.counters["cpu_p99_ms"] = gridPercentile(cpu, 0.99);
    window->setHidden(true);
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_AlbumGridScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
