// HLS playlists as the media player meets them: the input is served over loopback HTTP as a
// playlist (every ".m3u8" address, so master playlists reach their variants), beside a small real
// MPEG-TS segment (every ".ts" address) and a 16-byte key, and is opened with the players' own
// options (server addresses only, the web protocols' allow-list). Whatever the playlist says,
// nothing may crash, hang or reach anything but the server; the reads are bounded.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "fuzz/FuzzSupport.h"
#include "kit/graphics/Canvas.h"
#include "kit/media/MediaReader.h"
#include "kit/media/MovieWriter.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace {

// One second of 32 x 32 video with sound, as an MPEG-TS segment.
std::string makeSegment()
{
    kit::media::MovieSettings settings;
    settings.container = "mpegts";
    settings.width = 32;
    settings.height = 32;
    settings.frameRate = 10;
    settings.preset = "ultrafast";
    settings.keyFrameInterval = 5;
    std::string path = kit::files::join(fuzz::scratchFolder(), "segment.ts");
    kit::Error error;
    auto writer = kit::media::MovieWriter::create(path, settings, &error);
    if (!writer)
        return {};
    std::vector<float> samples(size_t(4410) * 2, 0.1f);
    for (int i = 0; i < 10; ++i) {
        kit::ImageContext context({32, 32}, true, 1);
        context.canvas().fill(kit::Color(i / 10.0, 0.4, 0.8));
        writer->addImage(*context.takeImage(), i / 10.0, &error);
        writer->addAudio(samples.data(), 4410, i / 10.0, &error);
    }
    writer->finish(&error);
    return kit::files::read(path).value_or("");
}

class PlaylistServer {
public:
    PlaylistServer() : segment_(makeSegment())
    {
        server_.Get(R"(/.*\.m3u8)", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            response.set_content(playlist_, "application/vnd.apple.mpegurl");
        });
        server_.Get(R"(/.*\.ts)", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(segment_, "video/mp2t");
        });
        server_.Get("/key", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(16, '\x2a'), "application/octet-stream");
        });
        // An answer's header and body are two writes: without this each waits out a delayed
        // acknowledgement (some 40 ms per request).
        server_.set_tcp_nodelay(true);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }

    void setPlaylist(std::string playlist)
    {
        std::lock_guard lock(mutex_);
        playlist_ = std::move(playlist);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/index.m3u8"; }

private:
    std::string segment_;
    httplib::Server server_;
    std::mutex mutex_;
    std::string playlist_;
    int port_ = 0;
    std::thread thread_; // runs for the whole process
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // FFmpeg stays loaded for the whole run: the end of the last use of an input would otherwise
    // leave a task for the main loop (which no fuzzer turns) to let the libraries go.
    static auto* ffmpeg = new kit::lazy::Hold(kit::media::useFFmpeg());
    (void)ffmpeg;
    kit::media::configureFFmpegLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0; // a playlist is a few kilobytes
    static auto* server = new PlaylistServer();
    server->setPlaylist(std::string(fuzz::textOf(data, size)));
    kit::media::MediaReader::Options options;
    options.serverAddressesOnly = true;
    options.videoThreads = 1; // no decoder threads started and joined per input
    options.control = std::make_shared<kit::media::ReadControl>();
    // A live playlist waits for its next version: a tenth of a second without progress (FFmpeg
    // looks at the interruption that often) ends the read.
    options.control->stallTimeout.store(0.1);
    kit::Error error;
    auto reader = kit::media::MediaReader::open(server->url(), options, &error);
    if (!reader)
        return 0;
    AVFrame* frame = av_frame_alloc();
    for (int i = 0; i < 4; ++i) {
        auto result = reader->read(frame, &error);
        if (result == kit::media::ReadResult::end || result == kit::media::ReadResult::error)
            break;
    }
    av_frame_free(&frame);
    return 0;
}
