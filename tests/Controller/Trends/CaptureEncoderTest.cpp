/*
 * Checks the capture pipeline from raw samples to finished movie files, and the camera holder and
 * thumbnail helper beside it. Two free functions make solid-colour pictures and a continuous tone
 * with known times, so the tests can work out what the encoder should give back. The fixture runs
 * on a virtual clock, but encoding takes real time, so its helpers run the main run loop until the
 * encoder's inputs are ready. The encoder tests feed samples directly, while the engine test lets
 * the capture session produce them as the clock advances. The shared engine and camera outlive a
 * single test and are reset after each one.
 */
#include <cmath>
#include <fstream>
#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tools/Pictures/CameraEngine.h"
#include "Tools/Pictures/VideoEncoder.h"
#include "Tools/Pictures/XQCamera.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Canvas.h"
#include "kit/media/CaptureSession.h"
#include "kit/media/MediaAsset.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Screen.h"

namespace {

// The 64 by 48 picture matches the 48 and 64 that the tests pass to encoderForPath. Change them
// together.
kit::SampleBuffer videoSampleAt(double time, const kit::Color& color)
{
    kit::ImageContext context({64, 48}, true, 1);
    context.canvas().fill(color);
    kit::SampleBuffer sample;
    sample.type = kit::MediaType::video;
    sample.presentationTime = time;
    sample.duration = 1.0 / 30;
    sample.image = context.takeImage();
    return sample;
}

// `frames` frames of a 440 Hz tone in the given format, starting at frame `first` of the stream.
kit::SampleBuffer toneSample(int channels, int rate, int64_t first, int frames)
{
    kit::SampleBuffer sample;
    sample.type = kit::MediaType::audio;
    sample.channels = channels;
    sample.sampleRate = rate;
    sample.presentationTime = double(first) / rate;
    // Samples are interleaved by channel. The phase comes from the stream position `first + i`,
    // not from `i`, so consecutive pieces join without a jump. Each channel sits 0.01 above the
    // one before it, which lets a test tell after conversion which channels it got.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            sample.samples.push_back(float(0.5 * std::sin(2 * M_PI * 440 * double(first + i) / rate)) + 0.01f * c);
    return sample;
}

class CaptureEncoderTest : public kit::testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's folder.
        dir_ = std::filesystem::temp_directory_path() / ("kiv-capture-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        // The shared objects are reset first and the run loop is drained next, so work still
        // queued there runs before the folder is removed.
        CameraEngine::resetShared();
        XQCamera::sharedInstance().resetCamera();
        kit::RunLoop::main().runUntilIdle();
        std::error_code ec;
        // With the error code passed in, a failed removal does not throw out of the teardown.
        std::filesystem::remove_all(dir_, ec);
        VirtualClockTest::TearDown();
    }

    // Appends, waiting (in real time) while the input is busy.
    void append(VideoEncoder& encoder, const kit::SampleBuffer& sample, bool video)
    {
        auto input = video ? encoder.videoInput() : encoder.audioInput();
        // Before the first sample the writer's status is still unknown, so that sample is appended
        // without waiting. The ASSERT leaves only this helper; the calling test goes on after a
        // timeout.
        if (encoder.writer()->status() == kit::AssetWriterStatus::writing) {
            ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return input->isReadyForMoreMediaData(); }, 180));
        }
        EXPECT_TRUE(encoder.encodeFrame(sample, video, sample.presentationTime));
    }

    // Runs the capture session frame by frame, letting the encoder catch up after each frame, so
    // that no sample is dropped however slowly the machine encodes.
    void capture(CameraEngine& engine, double seconds)
    {
        // Rounding, not truncating, keeps a product that falls just under a whole number from
        // losing a frame.
        int frames = int(std::lround(seconds * kit::CaptureSession::kFrameRate));
        for (int i = 0; i < frames; ++i) {
            advance(1 / kit::CaptureSession::kFrameRate);
            // While the engine has no encoder there is nothing to wait for, and only the clock
            // moves.
            if (auto encoder = engine.encoder()) {
                ASSERT_TRUE(kit::RunLoop::main().runUntil(
                    [&] {
                        return encoder->videoInput()->isReadyForMoreMediaData() &&
                               encoder->audioInput()->isReadyForMoreMediaData();
                    },
                    30));
            }
        }
    }

    std::filesystem::path dir_;
};

TEST_F(CaptureEncoderTest, SoundOfAnyLayoutAndRateBecomesStereoAt44100)
{
    struct Case {
        int channels;
        int rate;
    };
    for (const Case& c : {Case{1, 48000}, Case{2, 44100}, Case{6, 22050}, Case{1, 8000}}) {
        SCOPED_TRACE(std::to_string(c.channels) + " ch " + std::to_string(c.rate));
        auto encoder = VideoEncoder::encoderForPath((dir_ / "convert.mov").string(), 48, 64, c.channels, c.rate);
        std::vector<float> out;
        // Whole frames only: 8000 / 30 gives 266, so thirty pieces hold 7980 frames, not 8000. The
        // expected length below therefore uses 30 * chunk, here 43989.75 output frames with a
        // tolerance of about 6.5.
        int chunk = c.rate / 30;
        for (int i = 0; i < 30; ++i) {
            // One encoder converts all thirty pieces in order; a break at a seam would show up in
            // the comparison with the unbroken tone below.
            auto converted = encoder->toStereo44k(toneSample(c.channels, c.rate, int64_t(i) * chunk, chunk));
            ASSERT_EQ(converted.channels, 2);
            ASSERT_EQ(converted.sampleRate, 44100);
            out.insert(out.end(), converted.samples.begin(), converted.samples.end());
        }
        // One second in, one second out, and the tone continues across the pieces.
        EXPECT_NEAR(double(out.size() / 2), 44100.0 * (30 * chunk) / c.rate, 44100.0 / c.rate + 1);
        double worst = 0;
        for (size_t k = 0; k + 1 < out.size() / 2; ++k) {
            double expected = 0.5 * std::sin(2 * M_PI * 440 * double(k) / 44100);
            worst = std::max(worst, std::abs(out[k * 2] - expected));
            // Mono must come out equal on both sides. With more channels the 0.01 step between the
            // first two must survive; averaging channels 0, 2 and 4 into the left side would raise
            // it by 0.02 and fail the limit on `worst`.
            EXPECT_NEAR(out[k * 2 + 1] - out[k * 2], c.channels > 1 ? 0.01 : 0, 1e-4) << k;
        }
        // Linear interpolation of a 440 Hz tone stays within a few hundredths at these rates.
        EXPECT_LT(worst, c.rate >= 22050 ? 0.01 : 0.05);
    }
}

TEST_F(CaptureEncoderTest, FramesAndToneReadBackAsH264AndAacFromTheFirstBuffer)
{
    struct Case {
        const char* name;
        int channels;
        int rate;
        double audioLead; // sound starts this much before the first picture
    };
    for (const Case& c :
         {Case{"plain", 2, 44100, 0}, Case{"mono48k", 1, 48000, 0}, Case{"soundfirst", 1, 48000, 0.5}}) {
        SCOPED_TRACE(c.name);
        std::string path = (dir_ / (std::string(c.name) + ".mov")).string();
        std::filesystem::create_directories(dir_);
        {
            // The temporary stream closes at the end of this statement, so the old file is
            // complete on disk before the encoder is made.
            std::ofstream(path) << "an older file";
        }
        auto encoder = VideoEncoder::encoderForPath(path, 48, 64, c.channels, c.rate);
        EXPECT_FALSE(std::filesystem::exists(path)) << "an existing file is removed first";

        // A sample whose data is not ready neither starts the writer nor moves the last frame time.
        auto early = videoSampleAt(5, kit::Color(1, 0, 0, 1));
        early.dataReady = false;
        EXPECT_FALSE(encoder->encodeFrame(early, true, 5));
        EXPECT_EQ(encoder->writer()->status(), kit::AssetWriterStatus::unknown);
        EXPECT_EQ(encoder->lastFrameTime(), 0);

        // A start well away from zero shows that file time counts from the first buffer: otherwise
        // the duration checked below would be about ten seconds too long.
        double start = 10;
        int chunk = c.rate / 30;
        int64_t audioFrame = int64_t(std::llround(start * c.rate));
        double videoStart = start + c.audioLead;
        // Sound covers its lead plus two seconds in pieces of 1/30 s: 60 pieces without a lead, 75
        // with a lead of 0.5.
        int audioPieces = int(std::lround((c.audioLead + 2) * 30));
        int videoIndex = 0;
        for (int i = 0; i < audioPieces; ++i) {
            double audioTime = double(audioFrame) / c.rate;
            // Pictures that are due go in before the sound of the same moment, at most 60 of them.
            // With a lead of 0.5 the first picture waits until piece 15, at 10.5 s. The 1e-9
            // absorbs rounding when both times should be equal.
            while (videoIndex < 60 && videoStart + videoIndex / 30.0 <= audioTime + 1e-9) {
                append(*encoder, videoSampleAt(videoStart + videoIndex / 30.0, kit::Color(0, 0.8, 0.2, 1)), true);
                ++videoIndex;
            }
            auto tone = toneSample(c.channels, c.rate, audioFrame, chunk);
            append(*encoder, tone, false);
            audioFrame += chunk;
        }
        // The last picture is number 59, so this is about 11.967 without a lead and 12.467 with
        // one, giving files of about 1.967 and 2.467 seconds.
        EXPECT_NEAR(encoder->lastFrameTime(), videoStart + (videoIndex - 1) / 30.0, 1e-9);
        bool finished = false;
        encoder->finishWithCompletionHandler([&] { finished = true; });
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return finished; }, 180));
        ASSERT_EQ(encoder->writer()->status(), kit::AssetWriterStatus::completed)
            << encoder->writer()->error()->description;
        auto asset = kit::MediaAsset::assetWithURL(path);
        EXPECT_EQ(asset->videoCodec(), "h264");
        EXPECT_EQ(asset->audioCodec(), "aac");
        // The file starts at the first buffer of either kind and ends at the last picture.
        EXPECT_NEAR(asset->duration(), encoder->lastFrameTime() - start, 0.1);
        // The time is counted from the start of the file, so with a lead of 0.5 the picture is
        // asked for at 0.6, after the first one has begun.
        auto first = asset->copyImageAtTime(c.audioLead > 0 ? c.audioLead + 0.1 : 0.1);
        ASSERT_TRUE(first);
    }
}

TEST_F(CaptureEncoderTest, EngineLeavesPausesOutOfTheFileAndNumbersItsFiles)
{
    auto engine = CameraEngine::sharedInstance();
    bool started = false;
    engine->startup([&] { started = true; });
    runUntilIdle();
    EXPECT_TRUE(started);
    ASSERT_TRUE(engine->session()->isRunning());
    engine->session()->videoSize = {64, 64};

    engine->startCapture();
    capture(*engine, 1);
    engine->pauseCapture();
    capture(*engine, 2);
    engine->resumeCapture();
    capture(*engine, 1);
    // The format came from the first sound sample (nobody set it).
    EXPECT_EQ(engine->channels(), 1);
    EXPECT_EQ(engine->samplerate(), 48000);
    // Four seconds pass on the clock, two of them paused: the offset holds the paused two and the
    // file the other two.
    EXPECT_NEAR(engine->timeOffset(), 2, 0.05);
    std::string url;
    bool stopped = false;
    engine->stopCapture([&](const std::string& u) {
        url = u;
        stopped = true;
    });
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return stopped; }, 180));
    ASSERT_FALSE(url.empty());
    EXPECT_EQ(std::filesystem::path(url).filename(), "capture0.mp4");
    // In the program's own temporary folder, not the machine's shared one.
    EXPECT_EQ(std::filesystem::path(url).parent_path(), std::filesystem::path(kit::files::temporaryFolder()));
    EXPECT_EQ(engine->currentFile(), 1);
    auto asset = kit::MediaAsset::assetWithURL(url);
    EXPECT_EQ(asset->videoCodec(), "h264");
    EXPECT_EQ(asset->audioCodec(), "aac");
    EXPECT_NEAR(asset->duration(), 2, 0.15) << "the two paused seconds are not in the file";

    // A capture that received nothing reports no file.
    engine->startCapture();
    // Without this reset the wait below would end at once on the first capture's result. `url`
    // still holds the earlier path, so finding it empty proves that the handler ran with an empty
    // string.
    stopped = false;
    engine->stopCapture([&](const std::string& u) {
        url = u;
        stopped = true;
    });
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return stopped; }, 180));
    EXPECT_TRUE(url.empty());
    std::error_code ec;
    // This file lies outside `dir_`, so the teardown does not remove it.
    std::filesystem::remove(kit::files::join(kit::files::temporaryFolder(), "capture0.mp4"), ec);
}

TEST_F(CaptureEncoderTest, CameraHolderAndThumbnail)
{
    auto& camera = XQCamera::sharedInstance();
    EXPECT_FALSE(camera.isLoad());
    auto view = camera.camerView();
    EXPECT_TRUE(view);
    EXPECT_TRUE(camera.isLoad());
    EXPECT_EQ(camera.camerView(), view) << "one camera until reset";
    camera.resetCamera();
    EXPECT_FALSE(camera.isLoad());

    // The expected 60 by 40 pixels are twice the 30 by 20 asked for, so the main screen is fixed
    // before the thumbnail is made.
    kit::Screen::configureMain(kit::Screen::Preset::standard);
    kit::ImageContext context({300, 200}, true, 1);
    context.canvas().fill(kit::Color(0, 0, 1, 1));
    auto picture = context.takeImage();
    auto thumbnail = makeThumbnailOfSize(*picture, {30, 20});
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->pixelWidth(), 60);
    EXPECT_EQ(thumbnail->pixelHeight(), 40);
    EXPECT_FALSE(makeThumbnailOfSize(*picture, {0, 20}));
}

} // namespace
