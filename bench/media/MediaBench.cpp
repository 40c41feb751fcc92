// Speed of the media layer: decoding a 720 x 1280 H.264 video on one core, encoding 640 x 640, the
// photo editor's strip of eight effects on 150-pixel thumbnails, and the library's thumbnail of a
// 4032 x 3024 JPEG side by side with the vipsthumbnail program on the same file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

extern "C" {
#include <libavutil/frame.h>
}

#include "kit/base/Files.h"
#include "kit/graphics/Canvas.h"
#include "kit/media/AssetsLibrary.h"
#include "kit/media/FrameConvert.h"
#include "kit/media/ImageEffects.h"
#include "kit/media/MediaReader.h"
#include "kit/media/MovieEncoder.h"
#include "kit/media/SampleLibrary.h"

using namespace kit;

namespace {

// The video and the photo are made on first use and kept in function-local statics, so a benchmark
// pays for its sample before its timing loop starts and later calls share the same file. The two
// decode benchmarks run through one routine and differ only in whether frames become images. The
// encoder benchmark likewise prepares its source frames ahead, which leaves encoder work in the
// loop. Results are reported in wall time, and the rate counters divide by that same time.
std::string benchFolder()
{
    static std::string folder = [] {
        std::string f = files::join(files::temporaryFolder(), "media-bench");
        files::makeFolders(f);
        return f;
    }();
    return folder;
}

// Five seconds of a moving street scene, 720 x 1280 at 30 frames a second.
const std::string& portraitVideo()
{
    // The initialiser runs once per process. The benchmark library may call a function several
    // times while it settles on an iteration count, and those calls must not encode the video
    // again.
    static std::string path = [] {
        std::string p = files::join(benchFolder(), "portrait-720x1280.mp4");
        media::MovieSettings settings;
        settings.width = 720;
        settings.height = 1280;
        settings.container = "mp4";
        settings.hasAudio = false;
        settings.crf = 23;
        Error error;
        auto encoder = media::MovieEncoder::create(p, settings, &error);
        // 150 frames at 1/30 s steps make the five seconds that decodeAll assumes; the last one
        // starts at 149/30, about 4.97 s.
        for (int i = 0; i < 150; ++i)
            encoder->addImage(*media::syntheticCameraFrame(720, 1280, i / 30.0, 0), i / 30.0, media::FrameFit::fill,
                              &error);
        encoder->finish(&error);
        return p;
    }();
    return path;
}

const std::string& bigJpeg()
{
    static std::string path = [] {
        std::string p = files::join(benchFolder(), "street-4032x3024.jpg");
        media::writeJpegWithOrientation(*media::syntheticCameraFrame(4032, 3024, 12.5, 0), p, 1, 90);
        return p;
    }();
    return path;
}

// Opens a new reader on each iteration and reads to the end, so opening the file is part of the
// figure.
void decodeAll(benchmark::State& state, bool toPictures)
{
    // Fetched before the loop, since the first call encodes the whole video.
    const std::string& path = portraitVideo();
    // Has to match the length portraitVideo writes, because the real-time factor is computed from
    // it.
    double duration = 5.0;
    int frames = 0;
    for (auto _ : state) {
        media::MediaReader::Options options;
        options.decodeAudio = false;
        // One decoding thread keeps the result a per-core figure, whatever machine runs it.
        options.videoThreads = 1;
        auto reader = media::MediaReader::open(path, options, nullptr);
        media::FramePtr frame = media::makeFrame();
        media::FrameScaler scaler;
        // Reset on each pass so the counter shows the frames of one pass; without it, ten passes
        // over 150 frames would report 1500.
        frames = 0;
        // Audio is switched off, so the pass goes on while video frames come and stops at any
        // other result.
        while (reader->read(frame.get(), nullptr) == media::ReadResult::video) {
            ++frames;
            if (toPictures)
                benchmark::DoNotOptimize(scaler.toImage(frame.get()));
        }
    }
    state.counters["frames"] = frames;
    // The rate divides by elapsed time: 10 iterations of 5 s finished in 2 s give 50 / 2 = 25
    // times real time.
    state.counters["x_realtime"] = benchmark::Counter(duration * double(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}

void BM_Decode720x1280OneCore(benchmark::State& state)
{
    decodeAll(state, false);
}
BENCHMARK(BM_Decode720x1280OneCore)->Unit(benchmark::kMillisecond)->UseRealTime();

// Same decode plus the conversion of each frame, so the gap to the plain decode benchmark is the
// cost of making pictures.
void BM_Decode720x1280ToPicturesOneCore(benchmark::State& state)
{
    decodeAll(state, true);
}
BENCHMARK(BM_Decode720x1280ToPicturesOneCore)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Encode640x640(benchmark::State& state)
{
    std::vector<media::FramePtr> frames;
    media::FrameScaler scaler;
    // One second of frames is drawn and converted to YUV up front, which keeps scene drawing and
    // colour conversion out of the timing.
    for (int i = 0; i < 30; ++i)
        frames.push_back(scaler.fromImage(*media::syntheticCameraFrame(640, 640, i / 30.0, 1), 640, 640,
                                          AV_PIX_FMT_YUV420P, media::FrameFit::fill));
    std::string path = files::join(benchFolder(), "encoded-640.mp4");
    const int total = 150; // five seconds
    for (auto _ : state) {
        media::MovieSettings settings; // the recorder's settings
        settings.container = "mp4";
        Error error;
        auto encoder = media::MovieEncoder::create(path, settings, &error);
        // 1470 samples per picture at 30 pictures a second make 44,100 a second; the buffer holds
        // two floats for each.
        std::vector<float> tone(1470 * 2, 0.05f);
        for (int i = 0; i < total; ++i) {
            // The 30 frames repeat while the timestamps keep rising: i = 31 sends frame 1 again,
            // at about 1.03 s.
            encoder->addVideoFrame(frames[size_t(i) % frames.size()].get(), i / 30.0, &error);
            encoder->addAudio(tone.data(), 1470, i / 30.0, &error);
        }
        // Finishing is inside the timed loop, so the cost of closing the movie counts too.
        encoder->finish(&error);
    }
    state.counters["x_realtime"] = benchmark::Counter(5.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Encode640x640)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EffectStripOfEight150px(benchmark::State& state)
{
    // Reading and shrinking the photo happens once here; an iteration then covers the whole strip,
    // not a single effect.
    ImagePtr thumbnail = squareThumbnailOfFile(bigJpeg(), 150);
    for (auto _ : state) {
        for (const auto& name : ImageEffectsController::effectNames())
            benchmark::DoNotOptimize(
                ImageEffectsController::apply(*thumbnail, "Effect=" + name + "|EffectOpacity=100"));
    }
}
BENCHMARK(BM_EffectStripOfEight150px)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibraryThumbnailOf4032x3024(benchmark::State& state)
{
    const std::string& path = bigJpeg();
    for (auto _ : state)
        benchmark::DoNotOptimize(squareThumbnailOfFile(path, 150));
}
BENCHMARK(BM_LibraryThumbnailOf4032x3024)->Unit(benchmark::kMillisecond)->UseRealTime();

// The vipsthumbnail program on the same file and size, its start-up included.
void BM_VipsthumbnailProgramOf4032x3024(benchmark::State& state)
{
    std::string out = files::join(benchFolder(), "vipsthumbnail-out.png");
    // The quotes keep the shell from splitting the paths, and discarding the output keeps it out
    // of the benchmark report.
    std::string command = "vipsthumbnail '" + bigJpeg() + "' -s 150x150 --smartcrop centre -o '" + out +
                          "' >/dev/null 2>&1";
    // The shell's lookup returns non-zero when the program is absent; the benchmark is then
    // skipped instead of timing a failing command.
    if (std::system("command -v vipsthumbnail >/dev/null 2>&1") != 0) {
        state.SkipWithError("vipsthumbnail is not installed");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(std::system(command.c_str()));
}
BENCHMARK(BM_VipsthumbnailProgramOf4032x3024)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
