/*
 * Tests playback on the virtual clock: opening, playing, seeking, looping, looks, layer drawing
 * and failing inputs, and also the pictures an asset gives without a player. A playback test makes
 * a player, waits in real time until the decoder thread has opened the item, and then moves the
 * clock by hand, so positions can be checked closely. The colour of the current image tells which
 * second is shown. The tests share one four-second movie and write changed copies under other
 * names.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/base/LazyLibrary.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/media/MediaAsset.h"
#include "kit/media/MediaReader.h"
#include "kit/media/PlaybackEngine.h"
#include "kit/media/Player.h"
#include "kit/media/SampleVideo.h"
#include "kit/media/PlayerLayer.h"
#include "kit/testing/VirtualClock.h"

using namespace kit;
using media_test::secondShown;

namespace {

class PlayerTest : public kit::testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        // The static makes the movie once per process, when the first test is set up. Later tests
        // read the same file, so a test must not change or remove it.
        static std::string movie = media_test::writeMovie("four-seconds.mp4");
        moviePath = movie;
    }

    // Waits (in real time, the virtual clock standing still) for the decoder thread to open the item.
    static bool waitReady(const std::shared_ptr<Player>& player)
    {
        // A failed item ends the wait too, since failing also leaves the unknown state; true
        // therefore means decided, not playable, and tests check the status themselves. The last
        // argument bounds the wait.
        return RunLoop::main().runUntil([&] { return player->currentItem()->status() != PlayerItemStatus::unknown; },
                                        20);
    }

    // Records the rate changes and end notices of one player.
    struct Recorder {
        std::vector<double> rates;
        int ends = 0;
        int failures = 0;
        Error lastError;
        ObserverToken rateToken, endToken, failToken;
        // The callbacks capture this, so a recorder must stay where it is once it watches. Rates
        // are observed on the player but ends and failures on the item current at the call, so an
        // item put in later would not be counted.
        void watch(const std::shared_ptr<Player>& player)
        {
            rateToken = NotificationCenter::defaultCenter().addObserver(
                kPlayerRateNotification,
                [this](const Notification& n) { rates.push_back(n.userInfo["new"].get<double>()); }, player.get());
            endToken = NotificationCenter::defaultCenter().addObserver(
                kPlayerItemDidPlayToEndTimeNotification, [this](const Notification&) { ++ends; },
                player->currentItem().get());
            failToken = NotificationCenter::defaultCenter().addObserver(
                kPlayerItemFailedToPlayToEndTimeNotification, [this](const Notification& n) {
                    ++failures;
                    lastError = {json::text(n.userInfo, "domain"), json::integer(n.userInfo, "code"),
                                 json::text(n.userInfo, "error")};
                });
        }
    };

    std::string moviePath;
};

TEST_F(PlayerTest, PlaysToTheEndWithRateOneThenZero)
{
    auto player = Player::playerWithURL(moviePath);
    Recorder recorder;
    recorder.watch(player);
    ASSERT_TRUE(waitReady(player));
    EXPECT_EQ(player->currentItem()->status(), PlayerItemStatus::readyToPlay);
    // The tolerance is a little over one frame, which is 0.033 s at 30 fps.
    EXPECT_NEAR(player->currentItem()->duration(), 4.0, 0.05);
    EXPECT_EQ(player->currentItem()->presentationSize(), Size(160, 120));

    // A ready, paused player shows its first frame.
    runUntilIdle();
    ASSERT_TRUE(player->currentImage());
    EXPECT_EQ(secondShown(*player->currentImage()), 0);

    player->play();
    EXPECT_EQ(recorder.rates, std::vector<double>{1});
    // The clock stops at 1.5, 2.5 and then 4.5 s of playing: within green, within blue, and past
    // the end.
    advance(1.5);
    EXPECT_NEAR(player->currentTime(), 1.5, 1e-3);
    EXPECT_EQ(secondShown(*player->currentImage()), 1);
    advance(1.0);
    EXPECT_EQ(secondShown(*player->currentImage()), 2);
    EXPECT_EQ(player->rate(), 1);
    EXPECT_EQ(recorder.ends, 0);

    advance(2.0);
    EXPECT_EQ(recorder.rates, (std::vector<double>{1, 0}));
    EXPECT_EQ(recorder.ends, 1);
    EXPECT_EQ(player->rate(), 0);
    // The player rests at the end with the last frame showing; it does not go back to zero by
    // itself.
    EXPECT_NEAR(player->currentTime(), 4.0, 0.05);
    EXPECT_EQ(secondShown(*player->currentImage()), 3);
    // Every frame of the four seconds was shown once on the virtual clock: none was late.
    EXPECT_GE(player->framesShown(), 119);
}

TEST_F(PlayerTest, SeeksToZeroAndPlaysAgain)
{
    auto player = Player::playerWithURL(moviePath);
    Recorder recorder;
    recorder.watch(player);
    ASSERT_TRUE(waitReady(player));
    player->play();
    advance(5);
    ASSERT_EQ(player->rate(), 0);

    bool finished = false;
    // The completion is checked only after the run loop has gone idle, which gives the seek and
    // its callback time to run.
    player->seekToTime(0, [&](bool done) { finished = done; });
    runUntilIdle();
    EXPECT_TRUE(finished);
    // The position after a seek is compared exactly, unlike the playing positions, which have a
    // tolerance.
    EXPECT_EQ(player->currentTime(), 0);
    EXPECT_EQ(secondShown(*player->currentImage()), 0);

    player->play();
    advance(3.2);
    EXPECT_EQ(player->rate(), 1);
    EXPECT_EQ(secondShown(*player->currentImage()), 3);
    // The second run comes to 4.2 s, past the end again, so the same recorder now holds two starts
    // and two stops.
    advance(1);
    EXPECT_EQ(recorder.ends, 2);
    EXPECT_EQ(recorder.rates, (std::vector<double>{1, 0, 1, 0}));
}

TEST_F(PlayerTest, SeekWhilePausedShowsTheFrameAtThatTime)
{
    auto player = Player::playerWithURL(moviePath);
    ASSERT_TRUE(waitReady(player));
    player->seekToTime(2.5);
    runUntilIdle();
    EXPECT_EQ(player->currentTime(), 2.5);
    EXPECT_EQ(secondShown(*player->currentImage()), 2);
    // A time beyond the movie is held to its end and does not fail.
    player->seekToTime(99);
    runUntilIdle();
    EXPECT_NEAR(player->currentTime(), 4.0, 0.05);
}

TEST_F(PlayerTest, LoopingKeepsRateOneAndPostsEachEnd)
{
    auto player = Player::playerWithURL(moviePath);
    Recorder recorder;
    recorder.watch(player);
    player->setLoops(true);
    ASSERT_TRUE(waitReady(player));
    player->play();
    advance(9.5);
    // 9.5 s are two whole passes of about 4 s and 1.5 s of the third, hence two end notices and a
    // green frame.
    EXPECT_EQ(recorder.ends, 2);
    // Going round posts no rate change: a stop and restart at each end would show here as further
    // 0 and 1 entries.
    EXPECT_EQ(recorder.rates, std::vector<double>{1});
    // The item's own duration is used, not 4, because a small difference from 4 would count twice
    // and could exceed the narrow tolerance.
    EXPECT_NEAR(player->currentTime(), 9.5 - 2 * player->currentItem()->duration(), 1e-3);
    EXPECT_EQ(secondShown(*player->currentImage()), 1);
}

TEST_F(PlayerTest, ReleasingAPlayerStopsDecodingAtOnce)
{
    auto player = Player::playerWithURL(moviePath);
    ASSERT_TRUE(waitReady(player));
    player->play();
    advance(0.5);
    // The count belongs to the class and not to this player, so 1 also needs earlier tests to have
    // left no engine running.
    EXPECT_EQ(media::PlaybackEngine::runningCount(), 1);
    // This drops the test's own reference. The count is read straight after, with no turn of the
    // run loop between, so the engine has to stop within the release.
    player.reset();
    EXPECT_EQ(media::PlaybackEngine::runningCount(), 0);
    advance(1); // nothing left scheduled that touches the player
}

#if KIV_LAZY_LIBS_ON
// Whether a library whose file name starts with `prefix` is mapped in this process.
static bool playerTestMaps(const std::string& prefix)
{
    // The slash ties the prefix to the start of a file name, and a version after ".so" still
    // matches. If the map cannot be read, the answer is false.
    const std::string maps = files::read("/proc/self/maps").value_or("");
    return maps.find("/" + prefix) != std::string::npos;
}

// FFmpeg (a lazily loaded group) is let go some seconds after the last player, reader or frame of it
// ends (libavfilter, which keeps it mapped, after the last look filter), and the next player loads
// it again and plays as before.
TEST_F(PlayerTest, FFmpegIsLetGoWhenNothingUsesItAndLoadedAgainByTheNextPlayer)
{
    auto player = Player::playerWithURL(moviePath);
    ASSERT_TRUE(waitReady(player));
    // The look brings in the filter library, which is why AVFILTER is expected to be loaded below.
    player->setLook(*PhotoLook::withFilterName("CIPhotoEffectNoir"));
    player->play();
    advance(1.5);
    ASSERT_TRUE(player->currentImage());
    auto grey = media_test::meanColor(*player->currentImage());
    EXPECT_NEAR(grey.r, grey.g, 2);
    EXPECT_TRUE(kit::lazy::isLoaded("AVFILTER"));
    player->setLook(PhotoLook());
    EXPECT_EQ(secondShown(*player->currentImage()), 1);
    EXPECT_TRUE(kit::lazy::isLoaded("FFMPEG"));
    EXPECT_FALSE(kit::lazy::release("FFMPEG")); // the player decodes
    // The count is kept so that a fresh load can be told from a library that merely stayed: the
    // next player must raise it by exactly one.
    const unsigned long opens = kit::lazy::openCount("FFMPEG");

    player.reset();
    EXPECT_EQ(media::PlaybackEngine::runningCount(), 0);
    // Checks on both sides of the limit: one second before it the library is still there, one
    // second after it is gone.
    advance(media::kFFmpegIdleSeconds - 1);
    EXPECT_TRUE(kit::lazy::isLoaded("FFMPEG"));
    advance(2);
    EXPECT_FALSE(kit::lazy::isLoaded("FFMPEG"));
    EXPECT_FALSE(kit::lazy::isLoaded("AVFILTER"));
    // Unmapped: this program links FFmpeg through the stand-in too (tests/kit/media/CMakeLists.txt).
    EXPECT_FALSE(playerTestMaps("libavcodec.so"));
    EXPECT_FALSE(playerTestMaps("libavformat.so"));

    player = Player::playerWithURL(moviePath);
    ASSERT_TRUE(waitReady(player));
    EXPECT_EQ(player->currentItem()->status(), PlayerItemStatus::readyToPlay);
    EXPECT_NEAR(player->currentItem()->duration(), 4.0, 0.05);
    EXPECT_EQ(kit::lazy::openCount("FFMPEG"), opens + 1);
    player->play();
    advance(2.5);
    ASSERT_TRUE(player->currentImage());
    EXPECT_EQ(secondShown(*player->currentImage()), 2);
    // A use that ends before the idle time is up puts the letting go off.
    advance(media::kFFmpegIdleSeconds + 1);
    // The player still exists although its movie is over, so no idle time has begun.
    EXPECT_TRUE(kit::lazy::isLoaded("FFMPEG"));
    player.reset();
    advance(media::kFFmpegIdleSeconds - 1);
    {
        // The braces end the probe's result before the clock moves on, so the idle time is counted
        // from here.
        auto probe = media::probeMedia(moviePath);
        EXPECT_TRUE(probe.ok);
    }
    // Past the idle time since the player, within it since the probe.
    advance(media::kFFmpegIdleSeconds - 0.5);
    // With K as the idle time, counted from the player's release: the probe ends at K - 1, so the
    // limit moves to 2K - 1. This check is at 2K - 1.5 and the last one at 2K - 0.5.
    EXPECT_TRUE(kit::lazy::isLoaded("FFMPEG"));
    advance(1);
    EXPECT_FALSE(kit::lazy::isLoaded("FFMPEG"));
}
#endif

TEST_F(PlayerTest, ReplacingTheItemWithNoneStops)
{
    auto player = Player::playerWithURL(moviePath);
    ASSERT_TRUE(waitReady(player));
    player->play();
    advance(0.5);
    player->replaceCurrentItemWithPlayerItem(nullptr);
    // The effects are checked without turning the run loop, so taking the item away has to stop
    // the rate, the engine and the picture within the call.
    EXPECT_EQ(player->rate(), 0);
    EXPECT_EQ(media::PlaybackEngine::runningCount(), 0);
    EXPECT_EQ(player->currentImage(), nullptr);
}

TEST_F(PlayerTest, LayerDrawsTheCurrentFrame)
{
    auto player = Player::playerWithURL(moviePath);
    auto layer = PlayerLayer::playerLayerWithPlayer(player);
    layer->setFrame({0, 0, 100, 100});
    ASSERT_TRUE(waitReady(player));
    runUntilIdle();
    ASSERT_TRUE(layer->isReadyForDisplay());
    // Aspect fit: a 4:3 picture in a square is letterboxed on black.
    EXPECT_EQ(layer->videoRect(), Rect(0, 12.5, 100, 75));
    layer->setVideoGravity(VideoGravity::resizeAspectFill);
    // Filling scales by 100/120 instead, so the width becomes 133.33 and runs over the sides.
    EXPECT_NEAR(layer->videoRect().width(), 133.33, 0.01);

    ImageContext context({100, 100}, true, 1);
    // Fitting is set again before drawing, since the pixel checks below rely on the bars.
    layer->setVideoGravity(VideoGravity::resizeAspect);
    layer->renderInContext(context.canvas());
    auto picture = context.takeImage();
    EXPECT_EQ(picture->pixelColor(50, 5), Color::blackColor());
    // The picture covers 12.5 to 87.5 from the top; the crop from 20 to 80 stays inside it, so no
    // black gets into the average.
    EXPECT_EQ(secondShown(*picture->cropped({0, 20, 100, 60})), 0);
}

TEST_F(PlayerTest, NoirLookTurnsFramesGrey)
{
    auto player = Player::playerWithURL(moviePath);
    ASSERT_TRUE(waitReady(player));
    player->setLook(*PhotoLook::withFilterName("CIPhotoEffectNoir"));
    player->play();
    advance(1.5);
    auto frame = player->currentImage();
    ASSERT_TRUE(frame);
    auto m = media_test::meanColor(*frame);
    // Grey means equal channels, and the tolerance takes up rounding in the colour conversion. The
    // source frame at 1.5 s is pure green, so without the look red and green would lie far apart.
    EXPECT_NEAR(m.r, m.g, 2);
    EXPECT_NEAR(m.g, m.b, 2);
    player->setLook(PhotoLook());
    // Clearing the look changes the frame already shown: the clock has not moved since the grey
    // one was read.
    EXPECT_EQ(secondShown(*player->currentImage()), 1);
}

// Inputs that are not playable video fail with an error and never crash or hang.
TEST_F(PlayerTest, UnplayableInputsFailWithAnError)
{
    std::string good = files::read(moviePath).value_or("");
    // Makes sure the movie was really read and that its first 200 bytes, used below, are only a
    // small part of it.
    ASSERT_GT(good.size(), 1000u);
    std::string folder = files::temporaryFolder();
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cases go from bytes with no movie structure at all to a real beginning with the rest cut
    // away.
    std::vector<Case> cases = {
        {"text.mp4", "this is not a video at all, just some words\n"},
        {"empty.mp4", ""},
        {"noise.mp4", std::string(20000, '\x5a')},
        {"header-only.mp4", good.substr(0, 200)},
    };
    for (const auto& c : cases) {
        std::string path = files::join(folder, c.name);
        ASSERT_TRUE(files::writeAtomically(path, c.bytes));
        auto player = Player::playerWithURL(path);
        ASSERT_TRUE(waitReady(player)) << c.name;
        EXPECT_EQ(player->currentItem()->status(), PlayerItemStatus::failed) << c.name;
        ASSERT_TRUE(player->currentItem()->error()) << c.name;
        EXPECT_FALSE(player->currentItem()->error()->description.empty());
    }
    auto missing = Player::playerWithURL(files::join(folder, "missing.mp4"));
    ASSERT_TRUE(waitReady(missing));
    EXPECT_EQ(missing->currentItem()->status(), PlayerItemStatus::failed);
    // FFmpeg takes an address that starts with "concat:" as a list of files to join. The player
    // has to end in the failed state for it, as for a missing file.
    auto refused = Player::playerWithURL("concat:/etc/passwd|/etc/hosts");
    ASSERT_TRUE(waitReady(refused));
    EXPECT_EQ(refused->currentItem()->status(), PlayerItemStatus::failed);
}

// A file cut short after its index plays what it has and then ends or fails; it never hangs.
TEST_F(PlayerTest, TruncatedFileEndsOrFails)
{
    std::string good = files::read(moviePath).value_or("");
    std::string path = files::join(files::temporaryFolder(), "truncated.mp4");
    // Two thirds of the bytes are kept. writeMovie asks for fast start with mp4, which puts the
    // index ahead of the media data, so the cut falls in the media.
    ASSERT_TRUE(files::writeAtomically(path, good.substr(0, good.size() * 2 / 3)));
    auto player = Player::playerWithURL(path);
    ASSERT_TRUE(waitReady(player));
    // Failing at opening is an accepted outcome; only an item that opened has to play and then
    // stop.
    if (player->currentItem()->status() == PlayerItemStatus::failed)
        return;
    player->play();
    // Six seconds are longer than the whole movie, so the rate must be zero by now whether the
    // item ended or failed.
    advance(6);
    EXPECT_EQ(player->rate(), 0);
}

TEST_F(PlayerTest, AssetDescribesAndPicturesTheMovie)
{
    auto asset = MediaAsset::assetWithURL(moviePath);
    EXPECT_TRUE(asset->isPlayable());
    EXPECT_NEAR(asset->duration(), 4.0, 0.05);
    EXPECT_EQ(asset->videoCodec(), "h264");
    EXPECT_EQ(asset->audioCodec(), "aac");
    EXPECT_EQ(asset->naturalSize(), Size(160, 120));
    auto at0 = asset->copyImageAtTime(0);
    auto at2 = asset->copyImageAtTime(2.5);
    ASSERT_TRUE(at0 && at2);
    EXPECT_EQ(secondShown(*at0), 0);
    EXPECT_EQ(secondShown(*at2), 2);

    // The same file twice makes a timeline of 8 s. Time 5.5 lies 1.5 s into the second copy and
    // must be green; the tolerance is doubled with the number of parts.
    auto joined = MediaAsset::assetWithSegments({moviePath, moviePath});
    EXPECT_NEAR(joined->duration(), 8.0, 0.1);
    auto at5 = joined->copyImageAtTime(5.5);
    ASSERT_TRUE(at5);
    EXPECT_EQ(secondShown(*at5), 1);
}

// A movie's picture converted at widths the scaler's vectors do not divide, again and again: it
// once wrote past a plain buffer there, which broke the heap of a later free (an optimised build
// aborted; the scaler's own vector code is not instrumented by the sanitizers).
TEST_F(PlayerTest, PicturesOfWidthsTheScalerVectorsDoNotDivide)
{
    std::string folder = files::temporaryFolder();
    for (int width : {18, 200, 360, 362}) {
        // Adds the width to the message of a failure inside the loop.
        SCOPED_TRACE(width);
        std::string path = files::join(folder, "width-" + std::to_string(width) + ".mp4");
        ASSERT_TRUE(kit::media::writeSampleVideo(path, width, 40, 1, 1));
        for (int round = 0; round < 3; ++round) {
            // Each round makes a new asset, so the picture is not served from an asset used
            // before.
            auto picture = MediaAsset::assetWithURL(path)->copyImageAtTime(0);
            ASSERT_TRUE(picture);
            // The picture must have exactly the movie's width, with no padding that a conversion
            // might add to its rows.
            ASSERT_EQ(picture->pixelWidth(), width);
            ASSERT_EQ(picture->pixelHeight(), 40);
        }
        files::remove(path);
    }
}

} // namespace
