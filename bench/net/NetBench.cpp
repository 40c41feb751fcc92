// Image cache hits (memory and disk) and a loopback GET round trip through the network thread to
// the in-process sandbox and back to the main run loop.
#include <benchmark/benchmark.h>

#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/net/HttpSession.h"
#include "kit/net/ImageCache.h"
#include "sandbox/InProcess.h"

namespace {

// Set-up such as filling a cache or starting the sandbox is done before the timing loop, so the
// loops hold lookups or requests. The cache benchmarks look up addresses they have just stored,
// and the network one sends a request only after the previous wait has ended.
std::string temporaryFolder()
{
    // mkdtemp replaces the six X's in this string's own buffer, so it must be modifiable and end
    // in them.
    std::string pattern = "/tmp/kiv-bench-net-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : "/tmp";
}

void BM_ImageCacheMemoryHit(benchmark::State& state)
{
    std::string folder = temporaryFolder();
    kit::net::ImageCache cache(folder);
    // Even at four bytes a pixel, a hundred 64 x 64 pictures come to about 1.6 million, well under
    // this limit.
    cache.setTotalCostLimit(10'000'000);
    for (int i = 0; i < 100; ++i)
        cache.storeInMemory(kit::Image::blank(64, 64), "http://127.0.0.1/p" + std::to_string(i) + ".jpg");
    // Cycles through the stored addresses: i = 100 asks for p0 again. Building the address string
    // is part of the time.
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.imageFromMemory("http://127.0.0.1/p" + std::to_string(i++ % 100) + ".jpg"));
    kit::files::remove(folder);
}
BENCHMARK(BM_ImageCacheMemoryHit);

void BM_ImageCacheDiskHit(benchmark::State& state)
{
    std::string folder = temporaryFolder();
    kit::net::ImageCache cache(folder);
    auto picture = kit::Image::blank(640, 640);
    std::string jpeg = picture->jpegData(0.5);
    cache.store(picture, jpeg, "http://127.0.0.1/big.jpg");
    for (auto _ : state) {
        // Emptied on each pass so that memory cannot answer for the disk; the clearing is timed as
        // well.
        cache.clearMemory();
        benchmark::DoNotOptimize(cache.imageFromDisk("http://127.0.0.1/big.jpg"));
    }
    kit::files::remove(folder);
}
BENCHMARK(BM_ImageCacheDiskHit)->Unit(benchmark::kMicrosecond);

void BM_LoopbackGetRoundTrip(benchmark::State& state)
{
    sandbox::InProcess sandbox;
    // One session serves all iterations, so its creation is not measured.
    auto session = kit::net::HttpSession::create();
    const std::string url = sandbox.baseUrl() + "/storage/missing.png";
    for (auto _ : state) {
        bool done = false;
        session->dataTask(kit::net::Request{.url = url},
                          [&](const kit::net::Response&, const std::optional<kit::Error>&) { done = true; });
        // The main loop must run here for the completion to arrive. Any answer ends the wait, as
        // the callback looks at neither response nor error.
        kit::RunLoop::main().runUntil([&] { return done; }, 10);
    }
}
BENCHMARK(BM_LoopbackGetRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace
