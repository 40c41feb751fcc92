#include <gtest/gtest.h>
#include <httplib.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/media/MediaAsset.h"
#include "kit/media/MediaPlayer.h"
#include "kit/media/Player.h"
#include "kit/testing/VirtualClock.h"
#include "kiv/SourceDir.h"
#include "sandbox/InProcess.h"
#include "sandbox/LiveStreams.h"
#include "sandbox/Store.h"

using namespace kit;

namespace {

std::vector<std::string> segmentNames(const std::string& playlist)
{
    std::vector<std::string> names;
    size_t at = 0;
    while (at < playlist.size()) {
        size_t end = playlist.find('\n', at);
        std::string line = playlist.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line[0] != '#')
            names.push_back(line);
        at = end == std::string::npos ? playlist.size() : end + 1;
    }
    return names;
}

int64_t segmentNumber(const std::string& name)
{
    return std::stoll(name.substr(std::string("segment").size()));
}

std::string dataFolder()
{
    return kit::files::join(KIV_SOURCE_DIR, "sandbox/data");
}

// A scratch storage folder for a stream of our own.
class ScratchFolder {
public:
    ScratchFolder()
    {
        path_ = "/tmp/kiv-live-XXXXXX";
        if (!mkdtemp(path_.data()))
            path_.clear();
    }
    ~ScratchFolder() { kit::files::remove(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Waits, without moving any clock, until `done` holds or `bound` seconds of real time passed.
bool waitFor(const std::function<bool()>& done, double bound)
{
    return RunLoop::main().runUntil(done, bound);
}

// The mean difference (0..255) between a picture's part at `rect` and `expected`.
double difference(const Image& frame, const Rect& rect, const Image& expected)
{
    double sum = 0;
    int n = 0;
    for (int y = 0; y < expected.pixelHeight(); ++y) {
        for (int x = 0; x < expected.pixelWidth(); ++x) {
            Color a = frame.pixelColor(int(rect.origin.x) + x, int(rect.origin.y) + y);
            Color b = expected.pixelColor(x, y);
            sum += std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
            n += 3;
        }
    }
    return sum / n * 255;
}

} // namespace

// A stream is drawn only once read: its playlist lists the latest segments of 2 s (H.264 640 x 360
// and AAC, each playable alone) and older segments are deleted; nobody reading, it stops, and a
// later read starts it anew with later segment numbers.
TEST(LiveStreams, RollsSegmentsOnlyWhileRead)
{
    ScratchFolder storage;
    ASSERT_FALSE(storage.path().empty());
    sandbox::Store store(dataFolder());
    store.setBaseUrl("http://127.0.0.1:1");
    // Twenty seconds made at once: more segments than the playlist keeps.
    sandbox::LiveStreams live(store, storage.path(), {.idleSeconds = 3, .firstSegmentWait = 120, .prerollSeconds = 20});
    EXPECT_EQ(live.runningStreams(), 0u);
    EXPECT_FALSE(kit::files::exists(kit::files::join(storage.path(), "live"))) << "nothing made before a read";

    auto first = live.playlist(9001);
    ASSERT_TRUE(first);
    EXPECT_NE(first->find("#EXT-X-TARGETDURATION:2"), std::string::npos) << *first;
    EXPECT_EQ(first->find("#EXT-X-ENDLIST"), std::string::npos) << "a live playlist stays open";
    // Until the preroll is made the playlist grows; then it rolls.
    std::vector<std::string> names;
    ASSERT_TRUE(waitFor(
        [&] {
            auto playlist = live.playlist(9001);
            names = playlist ? segmentNames(*playlist) : std::vector<std::string>{};
            return !names.empty() && segmentNumber(names.front()) >= 3;
        },
        120));
    EXPECT_EQ(names.size(), size_t(sandbox::LiveStreams::kListedSegments));
    EXPECT_FALSE(live.segment(9001, "segment0.ts")) << "old segments are deleted";
    std::string folder = kit::files::join(storage.path(), "live/9001/stream");
    std::string newest = kit::files::join(folder, names.back());
    auto asset = MediaAsset::assetWithURL(newest);
    EXPECT_EQ(asset->videoCodec(), "h264");
    EXPECT_EQ(asset->audioCodec(), "aac");
    EXPECT_EQ(asset->naturalSize().width, 640);
    EXPECT_EQ(asset->naturalSize().height, 360);
    EXPECT_NEAR(asset->duration(), 2.0, 0.15);
    EXPECT_TRUE(asset->copyImageAtTime(0)) << "a segment decodes alone";
    ASSERT_TRUE(live.segment(9001, names.back()));
    for (const std::string bad : {"../index.m3u8", "segment.ts", "segment1.mp4", "index.m3u8", "segment-1.ts"})
        EXPECT_FALSE(live.segment(9001, bad)) << bad;

    // Nobody reads: the drawing stops.
    ASSERT_TRUE(waitFor([&] { return live.runningStreams() == 0; }, 120));
    auto again = live.playlist(9001);
    ASSERT_TRUE(again);
    auto restarted = segmentNames(*again);
    ASSERT_FALSE(restarted.empty());
    EXPECT_GT(segmentNumber(restarted.front()), segmentNumber(names.back()));

    EXPECT_FALSE(live.playlist(9003)) << "a room not on air has no stream";
    EXPECT_FALSE(live.playlist(4242)) << "no such room";
}

// A stream of still pictures (a walk whose pictures repeat): every segment shows the first frame,
// its clock at 00:00, however late in the stream it comes.
TEST(LiveStreams, AStillStreamShowsItsFirstFrameThroughout)
{
    ScratchFolder storage;
    ASSERT_FALSE(storage.path().empty());
    sandbox::Store store(dataFolder());
    store.setBaseUrl("http://127.0.0.1:1");
    sandbox::LiveStreams live(store, storage.path(),
                              {.idleSeconds = 3, .firstSegmentWait = 120, .prerollSeconds = 6, .stillPictures = true});
    std::vector<std::string> names;
    ASSERT_TRUE(waitFor(
        [&] {
            auto playlist = live.playlist(9001);
            names = playlist ? segmentNames(*playlist) : std::vector<std::string>{};
            return names.size() >= 3;
        },
        120));
    const std::string folder = kit::files::join(storage.path(), "live/9001/stream");
    for (const auto& name : {names.front(), names.back()}) {
        SCOPED_TRACE(name);
        auto frame = MediaAsset::assetWithURL(kit::files::join(folder, name))->copyImageAtTime(0);
        ASSERT_TRUE(frame);
        EXPECT_EQ(sandbox::liveSecondsShown(*frame), 0);
    }
}

// The picture carries its time twice: the clock ("01:00") and a row of blocks that a decoded
// frame gives back.
TEST(LiveStreams, FramesShowTheirTime)
{
    auto backdrop = sandbox::drawLiveBackdrop({"鉴定师老周", "在线答疑", nullptr});
    ASSERT_TRUE(backdrop);
    const std::pair<double, const char*> cases[] = {{0, "00:00"}, {59.96, "00:59"}, {60, "01:00"}, {754.5, "12:34"}};
    for (const auto& [seconds, clock] : cases) {
        SCOPED_TRACE(clock);
        EXPECT_EQ(sandbox::liveClockText(seconds), clock);
        auto frame = sandbox::drawLiveFrame(*backdrop, seconds);
        ASSERT_TRUE(frame);
        EXPECT_EQ(sandbox::liveSecondsShown(*frame), int(std::floor(seconds)));
        EXPECT_LT(difference(*frame, sandbox::liveClockRect(), *sandbox::drawLiveClock(seconds)), 1.0);
    }
    EXPECT_EQ(sandbox::liveSecondsShown(*Image::blank(320, 180)), -1) << "not a picture of the stream";
}

class LiveRoomPlayback : public kit::testing::VirtualClockTest {
protected:
    struct Observed {
        int firstFrames = 0;
        int finished = 0;
        Json finishInfo;
        ObserverToken first, finish;
    };

    std::shared_ptr<MediaPlayer> open(const std::string& url, Observed& observed)
    {
        auto player = MediaPlayer::create(url, MediaPlayerOptions{30, false});
        observed.first = NotificationCenter::defaultCenter().addObserver(
            kMediaPlayerFirstVideoFrameRenderedNotification, [&](const Notification&) { ++observed.firstFrames; },
            player.get());
        observed.finish = NotificationCenter::defaultCenter().addObserver(
            kMediaPlayerPlaybackDidFinishNotification,
            [&](const Notification& n) {
                ++observed.finished;
                observed.finishInfo = n.userInfo;
            },
            player.get());
        player->view();
        player->prepareToPlay();
        player->play();
        return player;
    }

    // Moves the player's clock in steps, each waiting a little real time for the stream's bytes;
    // bounded in steps, never by a fixed sleep.
    bool playUntil(const std::function<bool()>& done, int steps = 1200, double step = 0.05)
    {
        for (int i = 0; i < steps && !done(); ++i) {
            advance(step);
            RunLoop::main().runUntil(done, 0.05);
        }
        return done();
    }

    sandbox::InProcess sandbox_;
};

// The player shows a live room's stream and ends once the switch ends the live: the room's status
// becomes 0, its playlist is closed, and the IM side is told which room ended.
TEST_F(LiveRoomPlayback, ShowsTheLiveAndEndsAfterTheSwitch)
{
    std::vector<Json> ended;
    auto observer = sandbox_.server().liveStreams().addLiveEndedObserver(
        [&](const Json& room) { ended.push_back(room); });
    Observed observed;
    auto player = open(sandbox_.baseUrl() + "/live/9001/index.m3u8", observed);
    ASSERT_TRUE(playUntil([&] { return observed.firstFrames == 1 || observed.finished > 0; })) << "the first frame";
    ASSERT_EQ(observed.finished, 0) << observed.finishInfo.dump();
    EXPECT_TRUE(player->player()->currentItem()->isLive());
    auto image = player->player()->currentImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 360);
    EXPECT_GE(sandbox::liveSecondsShown(*image), 0) << "a picture of the stream";

    httplib::Client client(sandbox_.baseUrl());
    auto refused = client.Post("/sandbox/live/end", "roomId=9003", "application/x-www-form-urlencoded");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 404) << "a room not on air";
    auto answer = client.Post("/sandbox/live/end", "roomId=9001", "application/x-www-form-urlencoded");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200) << answer->body;
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(json::text(ended[0], "leancloudRoomId"), "conv9001");
    EXPECT_EQ(json::integer(ended[0], "status"), 0);
    auto doc = sandbox_.server().store().get("room");
    EXPECT_EQ(json::integer(doc["rooms"][0], "status"), 0);
    auto playlist = client.Get("/live/9001/index.m3u8");
    ASSERT_TRUE(playlist);
    EXPECT_NE(playlist->body.find("#EXT-X-ENDLIST"), std::string::npos) << playlist->body;
    EXPECT_EQ(sandbox_.server().liveStreams().runningStreams(), 0u);

    ASSERT_TRUE(playUntil([&] { return observed.finished > 0; }, 1200, 0.1)) << "the player ends";
    EXPECT_EQ(json::integer(observed.finishInfo, "reason"), 0) << observed.finishInfo.dump();
    player->shutdown();
    sandbox_.server().liveStreams().removeLiveEndedObserver(observer);
}

// The replay reports its length, and sought to one minute it shows the clock at 01:00; the seek
// went through byte ranges.
TEST_F(LiveRoomPlayback, ReplaySeeksToTheClock)
{
    // The replay made before the player asks (a loaded machine takes longer to make it than the
    // player waits for its first answer); what is measured here is the seek.
    ASSERT_FALSE(sandbox_.server().liveStreams().replayPath(9002).empty());
    Observed observed;
    auto player = open(sandbox_.baseUrl() + "/live/9002/replay.mp4", observed);
    ASSERT_TRUE(playUntil([&] { return observed.firstFrames == 1 || observed.finished > 0; }, 6000));
    ASSERT_EQ(observed.finished, 0) << observed.finishInfo.dump();
    EXPECT_FALSE(player->player()->currentItem()->isLive());
    EXPECT_NEAR(player->duration(), sandbox::LiveStreams::kReplaySeconds, 0.1);

    player->setCurrentPlaybackTime(60);
    ImagePtr shown;
    ASSERT_TRUE(playUntil([&] {
        shown = player->player()->currentImage();
        return shown && sandbox::liveSecondsShown(*shown) == 60;
    })) << "the picture of second 60";
    // The clock reads 01:00, not its neighbours.
    Rect clock = sandbox::liveClockRect();
    double atMinute = difference(*shown, clock, *sandbox::drawLiveClock(60));
    EXPECT_LT(atMinute, difference(*shown, clock, *sandbox::drawLiveClock(59)));
    EXPECT_LT(atMinute, difference(*shown, clock, *sandbox::drawLiveClock(61)));
    EXPECT_LT(atMinute, 12.0);
    player->shutdown();

    bool ranged = false;
    for (const auto& request : sandbox_.requestLog("/live/9002/replay.mp4"))
        ranged = ranged || request.httpStatus == 206;
    EXPECT_TRUE(ranged) << "the player read a part of the replay";
}

// Byte ranges of the replay: one range gives 206 with its bytes, a range past the end 416, and
// several ranges the whole file.
TEST(LiveReplay, AnswersByteRanges)
{
    sandbox::InProcess sandbox;
    httplib::Client client(sandbox.baseUrl());
    client.set_read_timeout(600);
    auto whole = client.Get("/live/9003/replay.mp4");
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->status, 200);
    const std::string& bytes = whole->body;
    ASSERT_GT(bytes.size(), 10000u);
    EXPECT_EQ(whole->get_header_value("Accept-Ranges"), "bytes");
    EXPECT_LT(bytes.find("moov"), bytes.find("mdat")) << "the index first";
    std::string size = std::to_string(bytes.size());
    struct Case {
        std::string range;
        int status;
        size_t first, last; // inclusive, for 206
    };
    const Case cases[] = {
        {"bytes=0-99", 206, 0, 99},
        {"bytes=100-", 206, 100, bytes.size() - 1},
        {"bytes=-50", 206, bytes.size() - 50, bytes.size() - 1},
        {"bytes=10-" + std::to_string(bytes.size() + 500), 206, 10, bytes.size() - 1},
        {"bytes=" + size + "-", 416, 0, 0},
        {"bytes=0-1,5-9", 200, 0, bytes.size() - 1}, // several ranges: the whole file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        auto answer = client.Get("/live/9003/replay.mp4", {{"Range", c.range}});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        if (c.status == 416)
            EXPECT_EQ(answer->get_header_value("Content-Range"), "bytes */" + size);
        if (c.status != 206) {
            EXPECT_EQ(answer->body.size(), c.status == 200 ? bytes.size() : 0u);
            continue;
        }
        EXPECT_EQ(answer->body.size(), c.last - c.first + 1);
        EXPECT_TRUE(answer->body == bytes.substr(c.first, c.last - c.first + 1)) << "the bytes of the range";
        EXPECT_EQ(answer->get_header_value("Content-Range"),
                  "bytes " + std::to_string(c.first) + "-" + std::to_string(c.last) + "/" + size);
    }
    for (const std::string path : {"/live/9999/replay.mp4", "/live/x/replay.mp4", "/live/9001/other.mp4"}) {
        auto answer = client.Get(path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 404) << path;
    }
}

// The stream fault: under `stall` a room's playlist stays as the first read after the stall found
// it while the stream itself moves on; once the fault ends the playlist moves on again. The IM
// faults are refused without an IM service, and their member or room must be a number.
TEST(LiveStall, APlaylistStaysUntilTheFaultEnds)
{
    sandbox::InProcess sandbox;
    auto& server = sandbox.server();
    httplib::Client client(sandbox.baseUrl());
    auto get = [&] {
        auto answer = client.Get("/live/9001/index.m3u8");
        return answer && answer->status == 200 ? answer->body : std::string();
    };
    ASSERT_FALSE(get().empty());
    std::string error;
    ASSERT_TRUE(server.applyImOrStreamFault("stall", error)) << error;
    const std::string held = get();
    ASSERT_FALSE(held.empty());
    auto moved = [&] {
        auto now = server.liveStreams().playlist(9001);
        return now && segmentNames(*now) != segmentNames(held);
    };
    ASSERT_TRUE(waitFor(moved, 120)) << "the stream itself goes on";
    EXPECT_EQ(get(), held);
    server.clearFaults();
    EXPECT_NE(segmentNames(get()), segmentNames(held));

    struct Case {
        const char* text;
        bool applies;
    };
    const Case cases[] = {
        {"stall:9001", true}, {"stall:", false},   {"stall:/live", false},   {"im-drop:10001", false},
        {"im-drop:ab", false}, {"im-down:10001", false}, {"im-token", false}, {"im-slow:4000", false},
        {"im-slow:4s", false}, {"im-sideways", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        error.clear();
        EXPECT_EQ(server.applyImOrStreamFault(c.text, error), c.applies);
        EXPECT_EQ(error.empty(), c.applies) << error;
    }
    server.clearFaults();
}
