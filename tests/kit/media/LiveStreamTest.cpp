#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <httplib.h>
#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/media/MediaPlayer.h"
#include "kit/media/PlaybackEngine.h"
#include "kit/media/Player.h"
#include "kit/testing/VirtualClock.h"

using namespace kit;

namespace {

// A live MPEG-TS stream on the loopback interface: it sends the stream's bytes, then keeps the
// connection open without sending anything more, as a stalled broadcast does.
class StallingStreamServer {
public:
    explicit StallingStreamServer(std::string bytes) : bytes_(std::move(bytes))
    {
        server_.Get("/live.ts", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("video/mp2t", [this](size_t offset, httplib::DataSink& sink) {
                if (offset < bytes_.size()) {
                    size_t n = std::min<size_t>(32 * 1024, bytes_.size() - offset);
                    return sink.write(bytes_.data() + offset, n);
                }
                // Stalled: nothing more until the test ends. Polls so that stop() ends it.
                while (!stopping_.load())
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return false;
            });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~StallingStreamServer()
    {
        stopping_.store(true);
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/live.ts"; }

private:
    std::string bytes_;
    httplib::Server server_;
    std::atomic<bool> stopping_{false};
    int port_ = 0;
    std::thread thread_;
};

class LiveStreamTest : public kit::testing::VirtualClockTest {};

TEST_F(LiveStreamTest, PlaysThenReportsATimeOutWhenTheServerStopsSending)
{
    media_test::MovieSpec spec;
    spec.seconds = 3;
    spec.container = "mpegts";
    std::string stream = files::read(media_test::writeMovie("live.ts", spec)).value_or("");
    ASSERT_GT(stream.size(), 1000u);
    StallingStreamServer server(stream);

    auto player = MediaPlayer::create(server.url(), MediaPlayerOptions{5, false});
    int firstFrames = 0, finished = 0;
    Json finishInfo;
    auto firstToken = NotificationCenter::defaultCenter().addObserver(kMediaPlayerFirstVideoFrameRenderedNotification,
        [&](const Notification&) { ++firstFrames; }, player.get());
    auto finishToken = NotificationCenter::defaultCenter().addObserver(kMediaPlayerPlaybackDidFinishNotification,
        [&](const Notification& n) {
            ++finished;
            finishInfo = n.userInfo;
        },
        player.get());
    auto view = player->view();
    player->setScalingMode(MediaScalingMode::aspectFill);
    player->prepareToPlay();
    player->play();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return player->isPreparedToPlay(); }, 20));
    EXPECT_TRUE(player->player()->currentItem()->isLive());
    EXPECT_EQ(player->duration(), 0);

    // Frames come as the virtual clock moves; each step waits a little real time for the decoder.
    for (int i = 0; i < 200 && player->player()->framesShown() < 15; ++i) {
        advance(0.05);
        RunLoop::main().runUntil([&] { return player->player()->framesShown() >= 15; }, 0.05);
    }
    EXPECT_EQ(firstFrames, 1);
    EXPECT_GE(player->player()->framesShown(), 15);
    EXPECT_TRUE(player->isPlaying());

    // The server has sent everything and stalls: past the 5 s of virtual time without data the
    // stream fails with a time-out. The loop is bounded in steps, never in wall-clock time.
    for (int i = 0; i < 60 && finished == 0; ++i) {
        advance(1);
        RunLoop::main().runUntil([&] { return finished > 0; }, 0.3);
    }
    ASSERT_EQ(finished, 1);
    EXPECT_EQ(json::integer(finishInfo, "reason"), 1);
    EXPECT_EQ(json::integer(finishInfo, "code"), net::kURLErrorTimedOut);
    EXPECT_FALSE(player->isPlaying());

    player->shutdown();
    EXPECT_EQ(media::PlaybackEngine::runningCount(), 0);
}

// A player released while its reader is blocked on a stalled stream frees everything at once.
TEST_F(LiveStreamTest, ReleasedMidReadStopsAtOnce)
{
    media_test::MovieSpec spec;
    spec.seconds = 1;
    spec.container = "mpegts";
    std::string stream = files::read(media_test::writeMovie("short-live.ts", spec)).value_or("");
    StallingStreamServer server(stream);
    auto player = Player::playerWithURL(server.url());
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return player->currentItem()->status() != PlayerItemStatus::unknown; }, 20));
    player->play();
    advance(0.5);
    EXPECT_EQ(media::PlaybackEngine::runningCount(), 1);
    player.reset();
    EXPECT_EQ(media::PlaybackEngine::runningCount(), 0);
}

} // namespace
