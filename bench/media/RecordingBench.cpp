// Speed of the short-video tools against real time: the recorder filming five seconds of the
// synthetic camera at 640 x 640 into a segment (on the virtual clock, so the figure is the work,
// not the waiting), and the medium-preset export of that recording, plain and through a look.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "kit/base/Clock.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/media/AssetExportSession.h"
#include "kit/media/MediaAsset.h"
#include "kit/media/PhotoLook.h"
#include "kit/media/Recorder.h"

using namespace kit;

namespace {

constexpr double kRecordedSeconds = 5;

// Records `seconds` into a new session and returns it once the segment is closed.
std::shared_ptr<RecordSession> recordSeconds(double seconds)
{
    auto recorder = Recorder::sharedRecorder();
    recorder->videoSize = {640, 640};
    auto session = RecordSession::create();
    recorder->setSession(session);
    recorder->record();
    RunLoop::main().advance(seconds);
    std::optional<bool> made;
    recorder->pause([&](bool m) { made = m; });
    RunLoop::main().runUntil([&] { return made.has_value(); }, 600);
    return session;
}

void BM_RecordFiveSeconds640(benchmark::State& state)
{
    Clock::useVirtual();
    for (auto _ : state) {
        auto session = recordSeconds(kRecordedSeconds);
        state.PauseTiming();
        session->removeAllSegments(true);
        state.ResumeTiming();
    }
    Recorder::resetShared();
    state.counters["x_realtime"] = benchmark::Counter(kRecordedSeconds * double(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecordFiveSeconds640)->Unit(benchmark::kMillisecond)->UseRealTime();

void exportRecording(benchmark::State& state, const char* look)
{
    Clock::useVirtual();
    auto session = recordSeconds(kRecordedSeconds);
    std::string output = files::join(files::temporaryFolder(), "bench-export.mp4");
    for (auto _ : state) {
        auto exporter = AssetExportSession::create(session->assetRepresentingSegments(),
                                                   kAssetExportPresetMediumQuality);
        exporter->outputPath = output;
        if (auto chosen = PhotoLook::withFilterName(look))
            exporter->look = *chosen;
        bool done = false;
        exporter->exportAsynchronously([&] { done = true; });
        RunLoop::main().runUntil([&] { return done; }, 600);
    }
    session->removeAllSegments(true);
    Recorder::resetShared();
    state.counters["x_realtime"] = benchmark::Counter(kRecordedSeconds * double(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}

void BM_ExportMediumFiveSecondsPlain(benchmark::State& state)
{
    exportRecording(state, "");
}
BENCHMARK(BM_ExportMediumFiveSecondsPlain)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportMediumFiveSecondsNoir(benchmark::State& state)
{
    exportRecording(state, "CIPhotoEffectNoir");
}
BENCHMARK(BM_ExportMediumFiveSecondsNoir)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
