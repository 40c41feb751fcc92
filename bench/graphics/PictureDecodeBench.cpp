// Pictures as a feed receives them: a camera-sized JPEG of about 1 MB decoded, decoded and scaled to
// the size a grid tile shows it at, and a screenful of such pictures decoded and scaled on the
// shared background pool (as the image downloader does) against the same work on one thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/base/Dispatch.h"
#include "kit/graphics/Image.h"

namespace {

// A 1440 x 1080 picture with fine detail everywhere (so that the JPEG stays large), encoded at the
// lowest quality that still gives at least 1 MB.
const std::string& megabyteJpeg()
{
    static const std::string data = [] {
        const int w = 1440, h = 1080;
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        uint32_t noise = 12345;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                noise = noise * 1664525u + 1013904223u;
                const uint32_t grain = (noise >> 24) & 0x3F;
                const uint32_t r = ((x * 255 / w) + grain) & 0xFF;
                const uint32_t g = ((y * 255 / h) + grain) & 0xFF;
                const uint32_t b = (((x ^ y) & 0x7F) + grain) & 0xFF;
                pixels[static_cast<size_t>(y) * w + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
            }
        auto picture = kit::Image::fromPixels(w, h, std::move(pixels));
        std::string jpeg;
        for (double quality = 0.5; quality <= 1.0; quality += 0.05) {
            jpeg = picture->jpegData(quality);
            if (jpeg.size() >= 1024 * 1024)
                break;
        }
        return jpeg;
    }();
    return data;
}

// A third of a 375-point row at 2x, the picture aspect-filled: what a three-picture grid shows.
constexpr kit::Size kTileSize{122, 122 * 1080.0 / 1440};

void BM_DecodeMegabyteJpeg(benchmark::State& state)
{
    const std::string& data = megabyteJpeg();
    for (auto _ : state) {
        auto picture = kit::Image::decode(data, 1);
        benchmark::DoNotOptimize(picture);
    }
    state.counters["bytes"] = static_cast<double>(data.size());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_DecodeMegabyteJpeg)->Unit(benchmark::kMillisecond);

void BM_DecodeAndScaleToTile(benchmark::State& state)
{
    const std::string& data = megabyteJpeg();
    for (auto _ : state) {
        auto picture = kit::Image::decode(data, 1);
        benchmark::DoNotOptimize(picture->resized(kTileSize, 2));
    }
    state.counters["bytes"] = static_cast<double>(data.size());
}
BENCHMARK(BM_DecodeAndScaleToTile)->Unit(benchmark::kMillisecond);

// Sixteen pictures decoded and scaled on the background pool, waited for; the counters give the
// same work on the calling thread and the speed-up of the pool over it.
void BM_DecodeSixteenOnThePool(benchmark::State& state)
{
    const std::string& data = megabyteJpeg();
    constexpr int kPictures = 16;
    auto decodeOne = [&data] { benchmark::DoNotOptimize(kit::Image::decode(data, 1)->resized(kTileSize, 2)); };

    using Clock = std::chrono::steady_clock;
    const auto serialStart = Clock::now();
    for (int i = 0; i < kPictures; ++i)
        decodeOne();
    const double serialMs = std::chrono::duration<double, std::milli>(Clock::now() - serialStart).count();

    std::vector<double> poolTimes;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::mutex mutex;
        std::condition_variable finished;
        int left = kPictures;
        for (int i = 0; i < kPictures; ++i)
            kit::dispatch::async([&] {
                decodeOne();
                std::lock_guard lock(mutex);
                if (--left == 0)
                    finished.notify_one();
            });
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return left == 0; });
        poolTimes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(poolTimes.begin(), poolTimes.end());
    const double poolMedian = poolTimes.empty() ? 0 : poolTimes[poolTimes.size() / 2];
    state.counters["one_thread_ms"] = serialMs;
    state.counters["pool_p50_ms"] = poolMedian;
    state.counters["speedup"] = poolMedian > 0 ? serialMs / poolMedian : 0;
    state.counters["hardware_threads"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(BM_DecodeSixteenOnThePool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
