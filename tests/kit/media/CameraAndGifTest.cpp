/*
 * Checks the camera controller, the recorder, the animated image view and the media reader against
 * pictures and movies the tests make themselves. The fixture tests move time by hand: advance()
 * steps the virtual clock that drives live pictures and animation, while runUntil() on the main
 * loop waits in real time for work done on other threads. Camera results come back through a
 * delegate that stores them for the assertions. Availability, authorization, the shared recorder
 * and an environment variable are process-wide, so the fixture puts them back after each test.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <vips/vips8>

#include "MediaTestSupport.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Files.h"
#include "kit/media/CameraController.h"
#include "kit/media/MediaAsset.h"
#include "kit/media/MediaReader.h"
#include "kit/media/Recorder.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/AnimatedImageView.h"
#include "kit/ui/View.h"

using namespace kit;

namespace {

class CameraAndGifTest : public kit::testing::VirtualClockTest {
protected:
    // Runs after a failed ASSERT too, so a test that stops halfway with the camera unavailable or
    // denied does not pass that state on to the next one.
    void TearDown() override
    {
        ::unsetenv("KIV_CAMERA_VIDEO");
        Recorder::resetShared();
        CameraController::setCameraAvailable(true);
        CameraController::setAuthorizationStatus(AuthorizationStatus::authorized);
        VirtualClockTest::TearDown();
    }

    // Steps the virtual clock at the camera's pace until `done`; each step waits a little real
    // time for a video, which opens off the main thread. Bounded in steps.
    bool stepUntil(const std::function<bool()>& done)
    {
        // `done` is asked before each step, so a condition that already holds moves no time. The
        // bound comes to 300 / 15 = 20 virtual seconds and about 300 * 0.05 = 15 real seconds of
        // waiting.
        for (int i = 0; i < 300 && !done(); ++i) {
            advance(1.0 / 15);
            RunLoop::main().runUntil(done, 0.05);
        }
        // Asked once more because the loop can run out right after the step that fulfilled the
        // condition.
        return done();
    }
};

// Keeps the two callbacks of one shot in separate lists, so a test can see that the first has come
// while the second is still outstanding.
struct ShotRecorder : CameraControllerDelegate {
    std::vector<CapturedImage> shots, normalized;
    int failures = 0;
    void cameraControllerDidFinishCapturingImage(CameraController&, const CapturedImage& image) override
    {
        shots.push_back(image);
    }
    void cameraControllerDidFinishNormalizingCapturedImage(CameraController&, const CapturedImage& image) override
    {
        normalized.push_back(image);
    }
    void cameraControllerDidFail(CameraController&, const Error&) override { ++failures; }
};

TEST_F(CameraAndGifTest, CameraShowsAMovingPictureAndReportsShotsTwice)
{
    auto camera = CameraController::create();
    auto delegate = std::make_shared<ShotRecorder>();
    camera->delegate = delegate;
    camera->captureSize = {400, 300};
    camera->view()->setFrame({0, 0, 90, 120});
    camera->startRunning();
    auto before = camera->view()->layer().contents();
    advance(1.0);
    auto after = camera->view()->layer().contents();
    ASSERT_TRUE(before && after);
    EXPECT_NE(before->pixelVector(), after->pixelVector()) << "the live picture moves with the clock";

    camera->setFlashMode(CameraFlashMode::on);
    camera->setCameraDevice(1);
    camera->takePicture();
    // Checked without running the main loop: the first callback must come from within
    // takePicture() itself.
    ASSERT_EQ(delegate->shots.size(), 1u);
    const auto& shot = delegate->shots[0];
    // The full image keeps its pixels lying down at 400 x 300 and only its orientation says it is
    // turned. Normalising turns the pixels themselves, which is why the width expected further
    // down is 300.
    EXPECT_EQ(shot.fullImage->orientation(), ImageOrientation::right);
    EXPECT_EQ(shot.fullImage->pixelWidth(), 400);
    EXPECT_EQ(shot.fullImage->pixelHeight(), 300);
    EXPECT_LT(shot.previewImage->pixelWidth(), shot.previewImage->pixelHeight()) << "the preview is upright";
    EXPECT_TRUE(delegate->normalized.empty()) << "normalising runs off the main thread";
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !delegate->normalized.empty(); }, 180));
    EXPECT_EQ(delegate->normalized[0].normalizedImage->orientation(), ImageOrientation::up);
    EXPECT_EQ(delegate->normalized[0].normalizedImage->pixelWidth(), 300);

    // The switch is static and also reaches a controller that is already running: its next shot
    // must end in the failure callback.
    CameraController::setCameraAvailable(false);
    camera->takePicture();
    EXPECT_EQ(delegate->failures, 1);
    auto denied = CameraController::create();
    // Made available again before the start, so that the denied authorization alone has to keep
    // this controller from running.
    CameraController::setCameraAvailable(true);
    CameraController::setAuthorizationStatus(AuthorizationStatus::denied);
    denied->startRunning();
    EXPECT_FALSE(denied->isRunning());
}

// The video named by KIV_CAMERA_VIDEO stands for the camera: the live picture, a shot and a
// recorded segment show its frames (one colour a second), never the synthetic scene.
TEST_F(CameraAndGifTest, VideoFileStandsForTheCamera)
{
    std::string movie = media_test::writeMovie("camera-source.mp4", {4, 160, 120, 30, false, "mp4"});
    ::setenv("KIV_CAMERA_VIDEO", movie.c_str(), 1);
    // Created after the variable is set, so the video is in place whenever the controller looks
    // for it.
    auto camera = CameraController::create();
    auto delegate = std::make_shared<ShotRecorder>();
    camera->delegate = delegate;
    camera->captureSize = {400, 300};
    camera->startRunning();
    // No picture yet counts as "not shown", so this can be polled while the video is still
    // opening.
    auto shows = [](const std::shared_ptr<View>& view, int second) {
        auto picture = view->layer().contents();
        return picture && media_test::secondShown(*picture) == second;
    };
    ASSERT_TRUE(stepUntil([&] { return shows(camera->view(), 0); })) << "the video's first second";
    // Lands in second 1 only if less than 0.5 s of the video had passed when its first picture was
    // seen: 0.1 + 1.5 = 1.6 is still second 1, 0.6 + 1.5 = 2.1 would not be.
    advance(1.5);
    EXPECT_TRUE(shows(camera->view(), 1)) << "the live picture follows the video";

    camera->takePicture();
    ASSERT_EQ(delegate->shots.size(), 1u);
    EXPECT_EQ(media_test::secondShown(*delegate->shots[0].previewImage), 1);
    EXPECT_EQ(delegate->shots[0].fullImage->pixelWidth(), 400);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !delegate->normalized.empty(); }, 180));
    EXPECT_EQ(media_test::secondShown(*delegate->normalized[0].normalizedImage), 1);
    camera->stopRunning();

    // The recorder films the same video.
    auto recorder = Recorder::sharedRecorder();
    recorder->videoSize = {160, 160};
    auto preview = View::create({0, 0, 100, 100});
    recorder->setPreviewView(preview);
    recorder->setSession(RecordSession::create());
    recorder->startRunning();
    // Recording starts only once the preview shows second 0, so the segment's early frames have
    // that second's colour.
    ASSERT_TRUE(stepUntil([&] { return shows(preview, 0); }));
    recorder->record();
    advance(0.5);
    // Empty until the callback comes, which tells "not finished yet" from "finished with false"; a
    // plain bool would make a failed recording look like a time-out.
    std::optional<bool> made;
    recorder->pause([&](bool m) { made = m; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return made.has_value(); }, 180));
    ASSERT_TRUE(*made);
    auto segment = MediaAsset::assetWithURL(recorder->session()->segments().at(0)->url());
    // 0.2 s lies well inside the 0.5 s recorded.
    auto frame = segment->copyImageAtTime(0.2);
    ASSERT_TRUE(frame);
    EXPECT_EQ(media_test::secondShown(*frame), 0);
}

// A GIF's frames play each for its own delay in the animated image view.
TEST_F(CameraAndGifTest, GifFramesPlayWithTheirDelays)
{
    std::vector<unsigned char> rgba;
    const unsigned char colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (auto& c : colours)
        for (int i = 0; i < 8 * 8; ++i)
            rgba.insert(rgba.end(), {c[0], c[1], c[2], 255});
    VIPS_INIT("test");
    // Three 8 x 8 frames stacked into one strip 24 rows high, 8 * 24 * 4 = 768 bytes. libvips uses
    // the vector's memory without copying it, so `rgba` has to live until the GIF is written.
    auto strip = vips::VImage::new_from_memory(rgba.data(), rgba.size(), 8, 24, 4, VIPS_FORMAT_UCHAR);
    strip = strip.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    // Cuts the strip into 24 / 8 = 3 pages, which the GIF writer saves as frames; without it the
    // result would be one tall still picture.
    strip.set("page-height", 8);
    // Milliseconds, one for each page; the decoder's delays below are in seconds.
    strip.set("delay", std::vector<int>{100, 500, 200});
    strip.set("loop", 0);
    void* buffer = nullptr;
    size_t size = 0;
    strip.write_to_buffer(".gif", &buffer, &size);
    std::string gif(static_cast<char*>(buffer), size);
    // The buffer belongs to the caller and comes from GLib's allocator; the string above already
    // holds its own copy.
    g_free(buffer);

    auto image = Image::decode(gif);
    ASSERT_TRUE(image && image->isAnimated());
    EXPECT_EQ(image->frames().size(), 3u);
    EXPECT_EQ(image->frameDelays(), (std::vector<double>{0.1, 0.5, 0.2}));

    auto view = AnimatedImageView::create({0, 0, 8, 8});
    view->setAnimatedImage(image);
    auto shown = [&] { return view->layer().contents()->pixelColor(4, 4); };
    EXPECT_GT(shown().red, 0.9);
    // Red lasts until 0.1 s, green until 0.6 s and blue until 0.8 s. The checks fall at 0.3
    // (green), 0.65 (blue) and 0.85, which is 0.05 into the second pass (red).
    advance(0.3);
    EXPECT_GT(shown().green, 0.9);
    advance(0.35);
    EXPECT_GT(shown().blue, 0.9);
    advance(0.2);
    EXPECT_GT(shown().red, 0.9) << "it loops";
}

// Damaged copies of a good movie (bytes changed, cut short) never crash or hang the reader.
TEST(DamagedMediaTest, ReaderSurvivesDamagedBytes)
{
    std::string good =
        files::read(media_test::writeMovie("damage-source.mp4", {1, 96, 64, 15, true, "mp4"})).value_or("");
    ASSERT_GT(good.size(), 500u);
    // A fixed seed gives the same damage on every run, so a failing round can be repeated by its
    // number.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 40; ++round) {
        std::string bytes = good;
        // Odd rounds are also cut to a length from 0 to one byte less than the whole, so the data
        // can end up empty; the byte changes below check for that before taking a remainder.
        if (round % 2)
            bytes.resize(next() % bytes.size());
        for (int flips = 0; flips < 1 + round % 7; ++flips)
            if (!bytes.empty())
                bytes[next() % bytes.size()] = char(next());
        Error error;
        auto reader = media::MediaReader::openMemory(bytes, {}, &error);
        // Refusing the data is a valid outcome as long as the error says something; otherwise the
        // reader has to come to an end below.
        if (!reader) {
            EXPECT_FALSE(error.description.empty());
            continue;
        }
        media::FramePtr frame = media::makeFrame();
        int reads = 0;
        // A reader that never ends leaves the loop with `reads` at 501, and one that ends only on
        // the 500th read leaves it at 500. Both fail the check below.
        while (reads++ < 500) {
            auto result = reader->read(frame.get(), &error);
            if (result == media::ReadResult::end || result == media::ReadResult::error)
                break;
        }
        EXPECT_LT(reads, 500) << "round " << round;
    }
}

} // namespace
