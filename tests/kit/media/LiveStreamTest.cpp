#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <httplib.h>
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include "MediaTestSupport.h"
#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/VideoFrame.h"
#include "kit/media/MediaPlayer.h"
#include "kit/media/MediaReader.h"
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

// A recording cut into an HLS playlist of short MPEG-TS segments with FFmpeg's own muxer, as a
// streaming server publishes an ended broadcast: "index.m3u8" (closed with #EXT-X-ENDLIST) and
// "seg<N>.ts" in `folder`. False when FFmpeg refuses a step.
bool writeHlsRecording(const std::string& movie, const std::string& folder)
{
    auto ffmpeg = kit::media::useFFmpeg(); // FFmpeg stays loaded while this calls it
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, movie.c_str(), nullptr, nullptr) < 0)
        return false;
    AVFormatContext* out = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVDictionary* options = nullptr;
    bool ok = avformat_find_stream_info(in, nullptr) >= 0 &&
              avformat_alloc_output_context2(&out, nullptr, "hls", (folder + "/index.m3u8").c_str()) >= 0 && packet;
    for (unsigned i = 0; ok && i < in->nb_streams; ++i) {
        AVStream* stream = avformat_new_stream(out, nullptr);
        ok = stream && avcodec_parameters_copy(stream->codecpar, in->streams[i]->codecpar) >= 0;
        if (ok) {
            stream->codecpar->codec_tag = 0;
            stream->time_base = in->streams[i]->time_base;
        }
    }
    av_dict_set(&options, "hls_time", "1", 0);
    av_dict_set(&options, "hls_list_size", "0", 0);
    av_dict_set(&options, "hls_playlist_type", "vod", 0);
    av_dict_set(&options, "hls_segment_filename", (folder + "/seg%d.ts").c_str(), 0);
    ok = ok && avformat_write_header(out, &options) >= 0;
    while (ok && av_read_frame(in, packet) >= 0) {
        AVStream* from = in->streams[packet->stream_index];
        av_packet_rescale_ts(packet, from->time_base, out->streams[packet->stream_index]->time_base);
        packet->pos = -1;
        ok = av_interleaved_write_frame(out, packet) >= 0;
    }
    ok = ok && av_write_trailer(out) >= 0;
    av_dict_free(&options);
    av_packet_free(&packet);
    avformat_free_context(out);
    avformat_close_input(&in);
    return ok;
}

// Files of a folder over HTTP on the loopback interface.
class FolderServer {
public:
    explicit FolderServer(const std::string& folder)
    {
        server_.set_mount_point("/", folder);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~FolderServer()
    {
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& name) const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + name; }
    // Answers `path` with a redirect to `location` (call before any request).
    void redirect(const std::string& path, const std::string& location)
    {
        server_.Get(path, [location](const httplib::Request&, httplib::Response& response) {
            response.set_redirect(location);
        });
    }

private:
    httplib::Server server_;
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
    auto firstToken = NotificationCenter::defaultCenter().addObserver(
        kMediaPlayerFirstVideoFrameRenderedNotification, [&](const Notification&) { ++firstFrames; }, player.get());
    auto finishToken = NotificationCenter::defaultCenter().addObserver(
        kMediaPlayerPlaybackDidFinishNotification,
        [&](const Notification& n) {
            ++finished;
            finishInfo = n.userInfo;
        },
        player.get());
    auto view = player->view();
    player->setScalingMode(MediaScalingMode::aspectFill);
    player->prepareToPlay();
    player->play();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return player->isPreparedToPlay(); }, 180));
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

// Recordings over HTTP, as the replays and the short videos reach the player: an HLS playlist of
// segments (an ended broadcast) and a progressive MPEG-4 file. The player learns the length, shows
// the first picture, goes to a position further on and plays to the end.
TEST_F(LiveStreamTest, RecordingsOverHttpPlaySeekAndEnd)
{
    media_test::MovieSpec spec;
    spec.seconds = 4;
    std::string folder = files::join(files::temporaryFolder(), "http-recordings");
    files::remove(folder);
    ASSERT_TRUE(files::makeFolders(folder));
    media_test::MovieSpec ts = spec;
    ts.container = "mpegts";
    ASSERT_TRUE(writeHlsRecording(media_test::writeMovie("hls-source.ts", ts), folder));
    std::string playlist = files::read(folder + "/index.m3u8").value_or("");
    ASSERT_NE(playlist.find("#EXT-X-ENDLIST"), std::string::npos) << playlist;
    // The playlist's length is what its segments declare (FFmpeg's muxer may declare the last one
    // shorter than the movie runs); a progressive file's is the movie's.
    double declared = 0;
    for (size_t at = playlist.find("#EXTINF:"); at != std::string::npos; at = playlist.find("#EXTINF:", at + 1))
        declared += std::strtod(playlist.c_str() + at + 8, nullptr);
    ASSERT_GT(declared, 2.5);
    ASSERT_TRUE(files::writeAtomically(folder + "/movie.mp4",
                                       files::read(media_test::writeMovie("progressive.mp4", spec)).value_or("")));
    FolderServer server(folder);

    for (const std::string name : {"index.m3u8", "movie.mp4"}) {
        SCOPED_TRACE(name);
        auto player = MediaPlayer::create(server.url(name), MediaPlayerOptions{5, false});
        int firstFrames = 0, finished = 0;
        Json finishInfo;
        auto firstToken = NotificationCenter::defaultCenter().addObserver(
            kMediaPlayerFirstVideoFrameRenderedNotification, [&](const Notification&) { ++firstFrames; }, player.get());
        auto finishToken = NotificationCenter::defaultCenter().addObserver(
            kMediaPlayerPlaybackDidFinishNotification,
            [&](const Notification& n) {
                ++finished;
                finishInfo = n.userInfo;
            },
            player.get());
        auto view = player->view();
        player->setScalingMode(MediaScalingMode::aspectFit);
        player->prepareToPlay();
        player->play();
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return player->isPreparedToPlay(); }, 180));
        EXPECT_FALSE(player->player()->currentItem()->isLive()) << "a recording, not a live stream";
        EXPECT_NEAR(player->duration(), name == std::string("index.m3u8") ? declared : 4.0, 0.1);

        // Steps of virtual time; each waits a little real time for the bytes to arrive.
        auto playUntil = [&](const std::function<bool()>& done) {
            for (int i = 0; i < 300 && !done(); ++i) {
                advance(0.05);
                RunLoop::main().runUntil(done, 0.05);
            }
            return done();
        };
        ASSERT_TRUE(playUntil([&] { return firstFrames == 1; }));
        ASSERT_TRUE(player->player()->currentImage());
        EXPECT_EQ(media_test::secondShown(*player->player()->currentImage()), 0);

        player->setCurrentPlaybackTime(2.5);
        ASSERT_TRUE(playUntil([&] {
            auto image = player->player()->currentImage();
            return image && media_test::secondShown(*image) == 2;
        })) << "the picture of second 2";
        EXPECT_GE(player->currentPlaybackTime(), 2.5);
        EXPECT_TRUE(player->isPlaying());

        ASSERT_TRUE(playUntil([&] { return finished > 0; }));
        EXPECT_EQ(json::integer(finishInfo, "reason"), 0) << "ended, not failed";
        EXPECT_FALSE(player->isPlaying());
        player->shutdown();
        EXPECT_EQ(media::PlaybackEngine::runningCount(), 0);
    }
    files::remove(folder);
}

// A folder `name` under the temporary folder holding a one-second segment "seg.ts", "served.m3u8"
// naming it, and "local.m3u8" naming the same segment as a file of this machine (`segment`).
bool writePlaylistFolder(const std::string& name, std::string& segment, std::string& folder)
{
    media_test::MovieSpec spec;
    spec.seconds = 1;
    spec.container = "mpegts";
    segment = media_test::writeMovie(name + "-segment.ts", spec);
    folder = files::join(files::temporaryFolder(), name);
    files::remove(folder);
    auto playlist = [](const std::string& uri) {
        return "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:1.0,\n" + uri +
               "\n#EXT-X-ENDLIST\n";
    };
    return files::makeFolders(folder) &&
           files::writeAtomically(folder + "/seg.ts", files::read(segment).value_or("")) &&
           files::writeAtomically(folder + "/served.m3u8", playlist("seg.ts")) &&
           files::writeAtomically(folder + "/local.m3u8", playlist("file://" + segment));
}

// The media player opens a server's addresses only, and what they lead to may only be web
// protocols: a playlist naming a local file, a redirect to one, or an address that is a local
// file fail without a picture, while the same segment served over HTTP plays.
TEST_F(LiveStreamTest, ServerAddressesLeadToWebProtocolsOnly)
{
    std::string segment, folder;
    ASSERT_TRUE(writePlaylistFolder("refused-addresses", segment, folder));
    FolderServer server(folder);
    server.redirect("/moved.ts", "file://" + segment);

    struct Case {
        std::string url;
        bool plays;
    };
    const Case cases[] = {
        {server.url("served.m3u8"), true},
        {server.url("local.m3u8"), false},
        {server.url("moved.ts"), false},
        {"file://" + segment, false},
        {segment, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto player = MediaPlayer::create(c.url, MediaPlayerOptions{5, false});
        int firstFrames = 0, finished = 0;
        Json finishInfo;
        auto firstToken = NotificationCenter::defaultCenter().addObserver(
            kMediaPlayerFirstVideoFrameRenderedNotification, [&](const Notification&) { ++firstFrames; }, player.get());
        auto finishToken = NotificationCenter::defaultCenter().addObserver(
            kMediaPlayerPlaybackDidFinishNotification,
            [&](const Notification& n) {
                ++finished;
                finishInfo = n.userInfo;
            },
            player.get());
        auto view = player->view();
        player->prepareToPlay();
        player->play();
        for (int i = 0; i < 600 && firstFrames == 0 && finished == 0; ++i) {
            advance(0.05);
            RunLoop::main().runUntil([&] { return firstFrames > 0 || finished > 0; }, 0.05);
        }
        if (c.plays) {
            EXPECT_EQ(firstFrames, 1);
            EXPECT_EQ(finished, 0) << finishInfo.dump();
        } else {
            EXPECT_EQ(firstFrames, 0);
            ASSERT_EQ(finished, 1);
            EXPECT_EQ(json::integer(finishInfo, "reason"), 1) << finishInfo.dump();
        }
        player->shutdown();
    }
    files::remove(folder);
}

// The first-frame reader (a video row's cover) keeps the same rule: a served playlist's first
// frame comes over the web, and one whose playlist names a file of this machine gives none.
TEST_F(LiveStreamTest, AFirstFrameOfAServedPlaylistIsReadOverTheWebOnly)
{
    std::string segment, folder;
    ASSERT_TRUE(writePlaylistFolder("cover-addresses", segment, folder));
    FolderServer server(folder);
    EXPECT_TRUE(videoFirstFrame(server.url("served.m3u8")));
    EXPECT_FALSE(videoFirstFrame(server.url("local.m3u8")));
    files::remove(folder);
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
    ASSERT_TRUE(
        RunLoop::main().runUntil([&] { return player->currentItem()->status() != PlayerItemStatus::unknown; }, 180));
    player->play();
    advance(0.5);
    EXPECT_EQ(media::PlaybackEngine::runningCount(), 1);
    player.reset();
    EXPECT_EQ(media::PlaybackEngine::runningCount(), 0);
}

} // namespace

// A playlist is read as a playlist only where one belongs: a master playlist's variants that are
// master playlists again, or a segment that holds a master playlist, are refused before FFmpeg's
// stream reader opens them as media (it opened them with a nested reader and read from variants
// it never set up). The same master over proper variants reads.
TEST_F(LiveStreamTest, MasterPlaylistsBelowAPlaylistAreRefused)
{
    media_test::MovieSpec spec;
    spec.seconds = 1;
    spec.container = "mpegts";
    std::string segment = media_test::writeMovie("nested-segment.ts", spec);
    std::string folder = files::join(files::temporaryFolder(), "nested-playlists");
    files::remove(folder);
    ASSERT_TRUE(files::makeFolders(folder));
    ASSERT_TRUE(files::writeAtomically(folder + "/seg.ts", files::read(segment).value_or("")));
    auto media = [](const std::string& uri) {
        return "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:1.0,\n" + uri +
               "\n#EXT-X-ENDLIST\n";
    };
    auto master = [](const std::string& variant) {
        return "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000,RESOLUTION=64x64\n" + variant + "\n";
    };
    ASSERT_TRUE(files::writeAtomically(folder + "/media.m3u8", media("seg.ts")));
    ASSERT_TRUE(files::writeAtomically(folder + "/master.m3u8", master("media.m3u8")));
    ASSERT_TRUE(files::writeAtomically(folder + "/self.m3u8", master("self.m3u8")));
    ASSERT_TRUE(files::writeAtomically(folder + "/nested.m3u8", master("master.m3u8")));
    ASSERT_TRUE(files::writeAtomically(folder + "/master-segment.ts", master("media.m3u8")));
    ASSERT_TRUE(files::writeAtomically(folder + "/segment-is-master.m3u8", media("master-segment.ts")));
    FolderServer server(folder);

    struct Case {
        std::string name;
        bool reads;
    };
    const Case cases[] = {
        {"master.m3u8", true},
        {"media.m3u8", true},
        {"self.m3u8", false},
        {"nested.m3u8", false},
        {"segment-is-master.m3u8", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        media::MediaReader::Options options;
        options.serverAddressesOnly = true;
        options.videoThreads = 1;
        Error error;
        auto reader = media::MediaReader::open(server.url(c.name), options, &error);
        bool video = false;
        if (reader) {
            AVFrame* frame = av_frame_alloc();
            for (int i = 0; i < 8 && !video; ++i) {
                auto result = reader->read(frame, &error);
                if (result == media::ReadResult::end || result == media::ReadResult::error)
                    break;
                video = result == media::ReadResult::video;
            }
            av_frame_free(&frame);
        }
        EXPECT_EQ(video, c.reads) << error.localizedDescription();
    }
    files::remove(folder);
}
