// The sandbox's live rooms (sandbox/LiveStreams.h):
// - live segments made on one core: 20 s of stream (ten 2 s segments, drawn and encoded as the
//   live stream draws them) made at once, against real time (the target: at least twice as fast);
// - how soon kit's media player shows the first frame of a live room's stream that nobody read
//   before (the stream starts with the first read; the target: within 3 s).

#include <benchmark/benchmark.h>

#include <sched.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "kit/base/Files.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/media/MediaPlayer.h"
#include "kiv/SourceDir.h"
#include "sandbox/InProcess.h"
#include "sandbox/LiveStreams.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The process's processor time in seconds (every thread's).
double processCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Keeps the calling thread, and every thread it starts from now on, on one processor.
bool pinToOneCore()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return false;
    int first = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE && first < 0; ++cpu)
        if (CPU_ISSET(cpu, &set))
            first = cpu;
    CPU_ZERO(&set);
    CPU_SET(first, &set);
    return first >= 0 && sched_setaffinity(0, sizeof set, &set) == 0;
}

void unpin()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 0; cpu < int(std::thread::hardware_concurrency()); ++cpu)
        CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
}

void BM_LiveSegmentsOnOneCore(benchmark::State& state)
{
    constexpr double kStreamSeconds = 20;
    std::string storage = "/tmp/kiv-live-bench-XXXXXX";
    if (!mkdtemp(storage.data())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    if (!pinToOneCore()) {
        state.SkipWithError("cannot keep to one core");
        return;
    }
    double elapsed = 0, first = 0, cpu = 0;
    for (auto _ : state) {
        sandbox::Store store(std::string(KIV_SOURCE_DIR) + "/sandbox/data");
        store.setBaseUrl("http://127.0.0.1:1");
        // The whole stretch is due at once: it is made as fast as the core allows.
        sandbox::LiveStreams live(store, storage, {.idleSeconds = 600, .firstSegmentWait = 600,
                                                   .prerollSeconds = kStreamSeconds + 2});
        const std::string last = kit::files::join(
            storage, "live/9001/stream/segment" + std::to_string(int(kStreamSeconds / 2) - 1) + ".ts");
        auto start = Clock::now();
        const double cpuStart = processCpuSeconds();
        if (!live.playlist(9001)) {
            state.SkipWithError("the stream did not start");
            break;
        }
        first = since(start);
        // The tenth segment is in place once the frame after it is encoded.
        while (!kit::files::exists(last) && since(start) < 600)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        elapsed = since(start);
        cpu = processCpuSeconds() - cpuStart;
        live.stopAll();
    }
    unpin();
    kit::files::remove(storage);
    state.counters["stream_s"] = kStreamSeconds;
    state.counters["made_in_s"] = elapsed;
    state.counters["first_segment_s"] = first;
    state.counters["cpu_s"] = cpu;
    state.counters["x_real_time"] = elapsed > 0 ? kStreamSeconds / elapsed : 0;
    std::printf("live segments: %.0f s of stream made in %.2f s on one core (%.2f s of processor time): %.1fx real time "
                "(target >= 2x); first segment after %.2f s\n",
                kStreamSeconds, elapsed, cpu, elapsed > 0 ? kStreamSeconds / elapsed : 0, first);
}
BENCHMARK(BM_LiveSegmentsOnOneCore)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LiveFirstFrame(benchmark::State& state)
{
    double worst = 0, cpu = 0;
    for (auto _ : state) {
        sandbox::InProcess sandbox;
        auto player = kit::MediaPlayer::create(sandbox.baseUrl() + "/live/9001/index.m3u8",
                                               kit::MediaPlayerOptions{10, false});
        bool shown = false, finished = false;
        auto shownToken = kit::NotificationCenter::defaultCenter().addObserver(
            kit::kMediaPlayerFirstVideoFrameRenderedNotification, [&](const kit::Notification&) { shown = true; },
            player.get());
        auto finishedToken = kit::NotificationCenter::defaultCenter().addObserver(
            kit::kMediaPlayerPlaybackDidFinishNotification, [&](const kit::Notification&) { finished = true; },
            player.get());
        player->view();
        auto start = Clock::now();
        const double cpuStart = processCpuSeconds();
        player->prepareToPlay();
        player->play();
        kit::RunLoop::main().runUntil([&] { return shown || finished; }, 60);
        double seconds = since(start);
        cpu = std::max(cpu, processCpuSeconds() - cpuStart);
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        player->shutdown();
        if (!shown) {
            state.SkipWithError("no first frame");
            break;
        }
    }
    state.counters["worst_s"] = worst;
    state.counters["worst_cpu_s"] = cpu;
    std::printf("live first frame: within %.2f s of opening the stream (at most %.2f s of processor time, the sandbox's "
                "stream and the player together; target 3 s)\n",
                worst, cpu);
}
BENCHMARK(BM_LiveFirstFrame)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
