/*
 * Makes live video on demand. A request for the playlist of a room on air starts a thread that
 * draws frames with a running clock, adds a tone and writes HLS segments in step with real time,
 * until reads cease or the live ends. A replay goes through the same frame loop, but is written in
 * one go as an MP4. The picture shows its second as text and as a row of blocks, which can be read
 * back from a decoded frame. A room's Stream holds what its thread and its readers share, under
 * its own mutex; mutex_ guards the map of streams and the observers.
 */
#include "sandbox/LiveStreams.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "kit/base/Files.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Path.h"
#include "kit/media/MovieWriter.h"
#include "sandbox/SamplePictures.h"
#include "sandbox/Store.h"

namespace sandbox {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr const char* kPlaylistName = "index.m3u8";
constexpr const char* kSegmentPrefix = "segment";
constexpr const char* kEndList = "#EXT-X-ENDLIST";
constexpr int kSampleRate = 44100;
// An integer division: the frame rate has to divide 44100 evenly, or the tone of a frame would be
// shorter than its picture.
constexpr int kSamplesPerFrame = kSampleRate / LiveStreams::kFrameRate;
// The row of blocks that carries the stream's whole seconds: one block a bit, lowest first.
constexpr int kSecondsBits = 12;
constexpr double kBitsTop = 342;
constexpr double kBitSide = 16;
constexpr double kBitStep = 24;
constexpr double kBitsLeft = 8;

kit::media::MovieSettings movieSettings()
{
    // The key frame interval is exactly one segment long, so that a segment can be cut on a key
    // frame and starts with a picture that decodes by itself.
    kit::media::MovieSettings settings;
    settings.width = LiveStreams::kWidth;
    settings.height = LiveStreams::kHeight;
    settings.frameRate = LiveStreams::kFrameRate;
    settings.preset = "ultrafast";
    settings.crf = 26;
    settings.keyFrameInterval = int(LiveStreams::kSegmentSeconds * LiveStreams::kFrameRate);
    settings.sampleRate = kSampleRate;
    settings.channels = 2;
    return settings;
}

// A tone of 440 Hz, louder for the first tenth of every second: `kSamplesPerFrame` stereo samples
// from `seconds` on.
void tone(std::vector<float>& samples, double seconds)
{
    samples.resize(size_t(kSamplesPerFrame) * 2);
    // The phase comes from the absolute sample number, not from the start of the frame, so the
    // wave runs on without a click from one frame's samples to the next.
    int64_t first = std::llround(seconds * kSampleRate);
    for (int i = 0; i < kSamplesPerFrame; ++i) {
        double s = double(first + i) / kSampleRate;
        double level = std::fmod(s, 1.0) < 0.1 ? 0.25 : 0.08;
        float v = float(level * std::sin(2 * M_PI * 440 * s));
        samples[size_t(i) * 2] = samples[size_t(i) * 2 + 1] = v;
    }
}

// The media encoder creates its files with the process's umask: those of a stream or replay are
// made the owner's alone, as everything else in the home.
void keepOwnersOnly(const std::string& folder)
{
    namespace fs = std::filesystem;
    // Errors are swallowed on purpose: a folder that is missing or a file that goes while the loop
    // runs must not end the drawing thread with an exception.
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code ignored;
        if (it->is_regular_file(ignored))
            fs::permissions(it->path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace,
                            ignored);
    }
}

// Writes frames from `first` (a frame number) while `keepGoing(frame)` answers true.
bool writeFrames(kit::media::MovieWriter& writer, const kit::Image& backdrop, int64_t first,
                 const std::function<bool(int64_t)>& keepGoing, bool still = false)
{
    std::vector<float> samples;
    kit::Error error;
    kit::ImagePtr stillFrame = still ? drawLiveFrame(backdrop, 0) : nullptr;
    // keepGoing is asked before frame n is drawn, and it may block: the live stream paces itself
    // in there, while a replay only compares numbers and runs as fast as it can encode. Being told
    // to stop counts as success; only a failed draw or write gives false.
    for (int64_t n = first; keepGoing(n); ++n) {
        double t = double(n) / LiveStreams::kFrameRate;
        auto frame = still ? stillFrame : drawLiveFrame(backdrop, t);
        if (!frame || !writer.addImage(*frame, t, &error))
            return false;
        tone(samples, t);
        if (!writer.addAudio(samples.data(), kSamplesPerFrame, t, &error))
            return false;
    }
    return true;
}

std::string text(const kit::Json& value, const char* key)
{
    return value.is_object() && value.contains(key) && value[key].is_string() ? value[key].get<std::string>() : "";
}

// Closes a playlist with the end mark (once).
void closePlaylist(const std::string& path)
{
    // A playlist that is missing stays missing, and one that already has the mark is left as it
    // is, so calling this again changes nothing.
    auto playlist = kit::files::read(path);
    if (!playlist || playlist->find(kEndList) != std::string::npos)
        return;
    if (!playlist->empty() && playlist->back() != '\n')
        playlist->push_back('\n');
    kit::files::writeAtomically(path, *playlist + kEndList + "\n");
}

// Accepts the prefix, at least one digit and ".ts": "segment12.ts" leaves 12 - 7 - 3 = 2
// characters, "12", while "segment.ts" leaves none and is refused. As no slash or further dot can
// pass, the name stays a single file inside the stream's folder when it is joined to it.
bool isSegmentName(const std::string& name)
{
    const std::string prefix = kSegmentPrefix;
    if (name.size() > 40 || !name.starts_with(prefix) || !name.ends_with(".ts"))
        return false;
    std::string number = name.substr(prefix.size(), name.size() - prefix.size() - 3);
    return !number.empty() &&
           std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); });
}

} // namespace

// --- Drawing --------------------------------------------------------------------------------------

kit::ImagePtr drawLiveBackdrop(const LiveRoomLook& look)
{
    const double w = LiveStreams::kWidth, h = LiveStreams::kHeight;
    kit::ImageContext context({w, h}, true, 1);
    kit::Canvas& c = context.canvas();
    c.drawLinearGradient({{0, kit::Color(0.16, 0.18, 0.26)}, {1, kit::Color(0.05, 0.05, 0.08)}}, {0, 0}, {0, h});
    if (look.cover) {
        kit::Size size = look.cover->size();
        // The larger ratio makes the cover fill the picture, with the excess cut equally on both
        // sides. A cover twice as wide as the picture and just as high gives max(0.5, 1) = 1, and
        // half of its width falls outside.
        double scale = std::max(w / size.width, h / size.height);
        double cw = size.width * scale, ch = size.height * scale;
        c.drawImage(*look.cover, {(w - cw) / 2, (h - ch) / 2, cw, ch}, kit::BlendMode::normal, 0.75);
    }
    c.fillRect({0, 0, w, 64}, kit::Color(0, 0, 0, 0.55));
    c.fillPath(kit::Path::roundedRect({12, 14, 52, 24}, 6), kit::Color(0.9, 0.15, 0.2));
    c.drawText("LIVE", {19, 17}, kit::Font::boldSystemFont(14), kit::Color(1, 1, 1));
    c.drawText(look.hostName, {76, 8}, kit::Font::boldSystemFont(22), kit::Color(1, 1, 1));
    c.drawText(look.subject, {76, 38}, kit::Font::systemFont(15), kit::Color(1, 1, 1, 0.85));
    // The strip under the seconds' blocks.
    c.fillRect({0, kBitsTop - 4, w, h - kBitsTop + 4}, kit::Color(0, 0, 0));
    return context.takeImage();
}

// The small addition keeps a frame time that rounding left just under a whole second from showing
// the second before. 125 s gives "02:05"; negative times give "00:00", and the minutes start again
// at 00 after 99:59.
std::string liveClockText(double seconds)
{
    int whole = std::max(0, int(std::floor(seconds + 1e-6)));
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d", whole / 60 % 100, whole % 60);
    return clock;
}

// The clock's place in the frame, in pixels from the top left. Its size is also the size of the
// picture drawLiveClock makes, which drawLiveFrame draws at its origin unscaled.
kit::Rect liveClockRect()
{
    return {440, 262, 184, 68};
}

kit::ImagePtr drawLiveClock(double seconds)
{
    kit::Rect rect = liveClockRect();
    kit::ImageContext context(rect.size, true, 1);
    kit::Canvas& c = context.canvas();
    c.fill(kit::Color(0.08, 0.08, 0.1));
    c.drawText(liveClockText(seconds), {14, 6}, kit::Font::boldSystemFont(46), kit::Color(1, 1, 1));
    return context.takeImage();
}

// Draws on a fresh canvas and leaves the backdrop untouched, so one backdrop serves a whole
// stream. The clock's text and the blocks take the same rounded second and therefore change in the
// same frame.
kit::ImagePtr drawLiveFrame(const kit::Image& backdrop, double seconds)
{
    const double w = LiveStreams::kWidth;
    kit::ImageContext context({w, double(LiveStreams::kHeight)}, true, 1);
    kit::Canvas& c = context.canvas();
    c.drawImage(backdrop, {0, 0});
    // Motion: a dot that sweeps the picture and bobs.
    double x = 40 + (w - 120) * (0.5 + 0.5 * std::sin(seconds * 1.3));
    // The dot's top runs from 90 to 210 and its lower edge reaches 250 at most, so it stays below
    // the title bar (64) and above the clock (262) and the blocks (342).
    double y = 150 + 60 * std::sin(seconds * 2.1);
    c.fillEllipse({x, y, 40, 40}, kit::Color(1, 0.8, 0.1));
    c.fillEllipse({x + 10, y + 10, 20, 20}, kit::Color(1, 1, 1));
    kit::Rect clock = liveClockRect();
    c.drawImage(*drawLiveClock(seconds), clock.origin);
    int whole = std::max(0, int(std::floor(seconds + 1e-6)));
    // Second 5 lights blocks 0 and 2 (1 + 4). Twelve blocks count to 4095, so after 4096 s the row
    // starts again from 0 while the text goes on.
    for (int bit = 0; bit < kSecondsBits; ++bit) {
        bool on = (whole >> bit) & 1;
        c.fillRect({kBitsLeft + bit * kBitStep, kBitsTop, kBitSide, kBitSide},
                   on ? kit::Color(1, 1, 1) : kit::Color(0.1, 0.1, 0.1));
    }
    return context.takeImage();
}

// Reads the second back from the row of blocks. Gives -1 for a frame of another size, or when a
// block is neither clearly dark nor clearly light, rather than a guessed number.
int liveSecondsShown(const kit::Image& frame)
{
    if (frame.pixelWidth() != LiveStreams::kWidth || frame.pixelHeight() != LiveStreams::kHeight)
        return -1;
    int seconds = 0;
    for (int bit = 0; bit < kSecondsBits; ++bit) {
        // The middle of the block, away from the edges that compression blurs.
        double sum = 0;
        // Averages the 8 by 8 pixels in the middle of a 16 pixel block. The blocks are drawn at 1
        // and 0.1, so the band from 0.35 to 0.65 leaves room for compression on either side.
        int n = 0;
        for (int dy = 4; dy < 12; ++dy) {
            for (int dx = 4; dx < 12; ++dx) {
                kit::Color color = frame.pixelColor(int(kBitsLeft + bit * kBitStep) + dx, int(kBitsTop) + dy);
                sum += (color.red + color.green + color.blue) / 3;
                ++n;
            }
        }
        double level = sum / n;
        if (level > 0.35 && level < 0.65)
            return -1;
        if (level >= 0.65)
            seconds |= 1 << bit;
    }
    return seconds;
}

// --- Streams --------------------------------------------------------------------------------------

struct LiveStreams::Stream {
    // Set once when the Stream is made and read without the lock; the fields below the mutex are
    // shared with the drawing thread and need it.
    std::string folder;
    std::mutex mutex;
    std::condition_variable changed;
    std::thread thread;
    bool running = false;  // drawing and serving its segments
    bool drawing = false;  // the drawing thread has not finished (it may be closing its files)
    bool stopping = false; // asked to stop
    bool ready = false;    // the playlist of the running stream lists a segment
    bool failed = false;   // the running stream could not be written
    // The last time a playlist or segment was asked for; the drawing thread measures its idle time
    // from here.
    SteadyClock::time_point lastRead;
    int64_t nextSegment = 0; // the number of the first segment of the next start

    std::string playlistPath() const { return kit::files::join(folder, kPlaylistName); }

    // Under `mutex`: stops the drawing thread and waits for it (the lock is let go meanwhile).
    void stop(std::unique_lock<std::mutex>& lock)
    {
        stopping = true;
        changed.notify_all();
        if (thread.joinable()) {
            // The thread is moved out before the lock is let go, so another stop meanwhile finds
            // nothing to join. Joining with the lock held would never end, since the drawing
            // thread needs it to see `stopping` and to report that it has finished.
            std::thread drawing;
            drawing.swap(thread);
            lock.unlock();
            drawing.join();
            lock.lock();
        }
    }
};

LiveStreams::LiveStreams(Store& store, std::string storageFolder)
    : LiveStreams(store, std::move(storageFolder), Options{})
{}

// The storage folder may be empty: playlist and replayPath then answer with nothing for any room.
LiveStreams::LiveStreams(Store& store, std::string storageFolder, Options options)
    : store_(store), storageFolder_(std::move(storageFolder)), options_(options)
{}

// The threads have to be joined first: destroying a std::thread that is still joinable ends the
// program.
LiveStreams::~LiveStreams()
{
    stopAll();
}

// A copy of the room's record, or a null value when the document has no such room or not the
// expected shape; callers test for null.
kit::Json LiveStreams::room(int64_t roomId) const
{
    auto doc = store_.view("room");
    if (!doc->is_object() || !doc->contains("rooms") || !(*doc)["rooms"].is_array())
        return nullptr;
    for (const auto& room : (*doc)["rooms"])
        if (room.is_object() && room.contains("roomId") && room["roomId"].is_number_integer() &&
            room["roomId"].get<int64_t>() == roomId)
            return room;
    return nullptr;
}

std::string LiveStreams::folderFor(int64_t roomId) const
{
    return kit::files::join(kit::files::join(storageFolder_, "live"), std::to_string(roomId));
}

// The Stream is made on first use and stays in the map when its thread stops, which is how the
// segment numbers carry on at the next start. mutex_ is let go on return, before the caller locks
// the stream's own mutex.
std::shared_ptr<LiveStreams::Stream> LiveStreams::streamFor(int64_t roomId)
{
    std::lock_guard lock(mutex_);
    auto& stream = streams_[roomId];
    if (!stream) {
        stream = std::make_shared<Stream>();
        stream->folder = kit::files::join(folderFor(roomId), "stream");
    }
    return stream;
}

namespace {

// Whatever the record lacks stays empty. A cover from anywhere but the samples folder, or with a
// further slash in its name, is left out and the backdrop shows its plain gradient.
LiveRoomLook lookOf(const kit::Json& room, const std::string& storageFolder)
{
    LiveRoomLook look;
    if (room.contains("kol") && room["kol"].is_object())
        look.hostName = text(room["kol"].value("userInfo", kit::Json::object()), "userName");
    look.subject = text(room, "subject");
    // The cover is one of the sample pictures ("…/storage/samples/sample03.jpg").
    std::string cover = text(room, "cover");
    const std::string samples = "/storage/samples/";
    if (auto at = cover.rfind(samples); at != std::string::npos) {
        std::string name = cover.substr(at + samples.size());
        std::string folder = kit::files::join(storageFolder, "samples");
        if (name.find('/') == std::string::npos && generateSamplePicture(folder, name))
            if (auto bytes = kit::files::read(kit::files::join(folder, name)))
                look.cover = kit::Image::decode(*bytes);
    }
    return look;
}

// Gives 0 for a missing or non-integer value. For "status" that is the same as an ended live, so a
// room without one is never taken to be on air.
int64_t integer(const kit::Json& value, const char* key)
{
    return value.is_object() && value.contains(key) && value[key].is_number_integer() ? value[key].get<int64_t>() : 0;
}

} // namespace

// Starts the stream when it is not running and waits for its first segment. Answers nothing for an
// unknown room, for a status other than 1 (on air) or 0 (ended), or when no segment comes within
// firstSegmentWait.
std::optional<std::string> LiveStreams::playlist(int64_t roomId)
{
    kit::Json record = storageFolder_.empty() ? kit::Json() : room(roomId);
    if (record.is_null())
        return std::nullopt;
    auto stream = streamFor(roomId);
    bool onAir = integer(record, "status") == 1;
    std::unique_lock lock(stream->mutex);
    if (!onAir) {
        // An ended live keeps its last playlist, closed, for the players still reading it.
        lock.unlock();
        if (integer(record, "status") != 0)
            return std::nullopt;
        closePlaylist(stream->playlistPath());
        return kit::files::read(stream->playlistPath());
    }
    // Noted before any waiting, so that a running stream near its idle limit sees this reader and
    // goes on.
    stream->lastRead = SteadyClock::now();
    // A stream that stopped for want of readers closes its files before a new one starts.
    stream->changed.wait(lock, [&] { return stream->running || !stream->drawing; });
    if (!stream->running) {
        // Assigning to a joinable std::thread would end the program, so the old one is joined
        // first. Holding the lock here is no deadlock: the thread clears `drawing` in its last
        // locked block and does not need the mutex again.
        if (stream->thread.joinable())
            stream->thread.join(); // it has finished
        {
            LiveRoomLook look = lookOf(record, storageFolder_);
            // The old playlist has to go before the thread starts: the thread sets `ready` as soon
            // as a playlist file exists, and a leftover one would be handed out as the new
            // stream's.
            kit::files::remove(stream->folder);
            kit::files::makeFolders(stream->folder);
            // Set under the lock before the thread exists, so a second reader arriving now finds a
            // running stream and waits for its segment instead of starting another.
            stream->running = true;
            stream->drawing = true;
            stream->stopping = false;
            stream->ready = false;
            stream->failed = false;
            Options options = options_;
            // The thread keeps the Stream alive through this pointer and works on copies of the
            // look and the options, so it does not touch the LiveStreams object itself.
            std::shared_ptr<Stream> self = stream;
            stream->thread = std::thread([self, look = std::move(look), options] {
                kit::media::MovieSettings settings = movieSettings();
                settings.container = "hls";
                settings.segmentSeconds = kSegmentSeconds;
                settings.segmentListSize = kListedSegments;
                settings.segmentPrefix = kSegmentPrefix;
                int64_t firstSegment;
                {
                    std::lock_guard guard(self->mutex);
                    firstSegment = self->nextSegment;
                }
                // Numbers go on from the previous run, so a player that kept reading does not meet
                // an old segment name with new content.
                settings.firstSegmentNumber = firstSegment;
                kit::Error error;
                auto writer = kit::media::MovieWriter::create(self->playlistPath(), settings, &error);
                auto backdrop = writer ? drawLiveBackdrop(look) : nullptr;
                // The stream's time 0 is `preroll` before now: that much is made at once, so the
                // first reader gets a segment without waiting for one to be due.
                auto origin = SteadyClock::now() - std::chrono::duration_cast<SteadyClock::duration>(
                                                       std::chrono::duration<double>(options.prerollSeconds));
                int64_t frames = 0;
                bool written = writer && backdrop && writeFrames(*writer, *backdrop, 0, [&](int64_t n) {
                                   // Frame n is not written yet at this point, so this is the
                                   // count of frames written so far; it is needed for the next
                                   // segment number below.
                                   frames = n;
                                   if (n % settings.keyFrameInterval == 1)
                                       keepOwnersOnly(self->folder); // a segment begun since
                                   // With a preroll of 3 s, the frames before t = 3 are already
                                   // due and are written without a pause; the one for t = 5 waits
                                   // until 2 s after the start.
                                   auto due = origin + std::chrono::duration_cast<SteadyClock::duration>(
                                                           std::chrono::duration<double>(double(n) / kFrameRate));
                                   std::unique_lock guard(self->mutex);
                                   if (!self->ready && kit::files::exists(self->playlistPath())) {
                                       self->ready = true;
                                       self->changed.notify_all();
                                   }
                                   // Sleeps until the frame is due, with the lock released. Only
                                   // `stopping` cuts the sleep short; the other notifications on
                                   // `changed` are for the readers.
                                   self->changed.wait_until(guard, due, [&] { return self->stopping; });
                                   if (self->stopping)
                                       return false;
                                   auto idle = std::chrono::duration<double>(SteadyClock::now() - self->lastRead);
                                   if (idle.count() > options.idleSeconds) {
                                       // `drawing` stays true until the files are closed, so a
                                       // reader arriving in between waits for that and then starts
                                       // a new stream in a cleared folder.
                                       self->running = false; // later reads start anew
                                       return false;
                                   }
                                   return true;
                               }, options.stillPictures);
                written = written && writer->finish(&error);
                // The writer goes before the permissions are set, so that files it creates or
                // replaces while finishing are covered as well.
                writer.reset();
                keepOwnersOnly(self->folder);
                std::lock_guard guard(self->mutex);
                int64_t segmentFrames = int64_t(kSegmentSeconds * kFrameRate);
                // With 50 frames a segment, a start at 7 and 120 frames written, segments 7, 8 and
                // 9 were used and the next is 7 + 2 + 1 = 10. After exactly 100 frames it is 10
                // too: a number may be left out, but none is used twice.
                self->nextSegment = firstSegment + frames / segmentFrames + 1;
                self->running = false;
                self->drawing = false;
                if (!written)
                    self->failed = true;
                self->changed.notify_all();
            });
        }
    }
    // Returns at once when the stream already has a segment. A failure or a stop also ends the
    // wait, so a reader does not sit out the full time for a stream that will not come.
    bool came = stream->changed.wait_for(lock, std::chrono::duration<double>(options_.firstSegmentWait),
                                         [&] { return stream->ready || stream->failed || !stream->running; });
    if (!came || !stream->ready)
        return std::nullopt;
    // The file is read without the lock, so a slow read does not hold up the next frame.
    lock.unlock();
    return kit::files::read(stream->playlistPath());
}

// The room only has to exist, not to be on air, so players can still fetch the last segments of an
// ended live. A read counts against the idle limit just as a playlist read does, but only while
// the stream runs.
std::optional<std::string> LiveStreams::segment(int64_t roomId, const std::string& name)
{
    if (!isSegmentName(name) || room(roomId).is_null())
        return std::nullopt;
    auto stream = streamFor(roomId);
    {
        std::lock_guard lock(stream->mutex);
        if (stream->running)
            stream->lastRead = SteadyClock::now();
    }
    return kit::files::read(kit::files::join(stream->folder, name));
}

// Makes the replay on the first request and hands out the same file afterwards. An empty path
// means an unknown room, no storage folder or a failed write.
std::string LiveStreams::replayPath(int64_t roomId)
{
    kit::Json record = storageFolder_.empty() ? kit::Json() : room(roomId);
    if (record.is_null())
        return {};
    std::string path = kit::files::join(folderFor(roomId), "replay.mp4");
    // One at a time: a replay takes some seconds to make, and two requests must not both make it.
    std::lock_guard lock(replayMutex_);
    if (kit::files::exists(path))
        return path;
    kit::media::MovieSettings settings = movieSettings();
    settings.container = "mp4";
    // Puts the MP4's index at the front, so a player can begin before it has the whole file.
    settings.fastStart = true;
    kit::Error error;
    auto writer = kit::media::MovieWriter::create(path, settings, &error);
    // No writer means no backdrop either, so testing the backdrop below covers both.
    auto backdrop = writer ? drawLiveBackdrop(lookOf(record, storageFolder_)) : nullptr;
    const int64_t frames = int64_t(kReplaySeconds * kFrameRate);
    const bool written = backdrop && writeFrames(*writer, *backdrop, 0, [&](int64_t n) { return n < frames; }) &&
                         writer->finish(&error);
    writer.reset();
    keepOwnersOnly(folderFor(roomId));
    if (!written)
        return {};
    return path;
}

// Only a room with status 1 can be ended; a second call finds status 0, returns false and tells no
// observer. The status changes before the stream stops, so that readers who look the room up from
// then on do not start it again.
bool LiveStreams::endLive(int64_t roomId)
{
    kit::Json ended;
    store_.update("room", [&](kit::Json& doc) {
        if (!doc.is_object() || !doc.contains("rooms") || !doc["rooms"].is_array())
            return;
        for (auto& record : doc["rooms"]) {
            if (integer(record, "roomId") == roomId && integer(record, "status") == 1) {
                record["status"] = 0;
                // Copied after the change, so observers receive the record with status 0.
                ended = record;
            }
        }
    });
    if (ended.is_null())
        return false;
    auto stream = streamFor(roomId);
    {
        std::unique_lock lock(stream->mutex);
        stream->stop(lock);
        stream->running = false;
    }
    // Only after the drawing thread is joined: while it runs, the encoder could rewrite the
    // playlist and lose the end mark.
    closePlaylist(stream->playlistPath());
    // Observers are called on copies, without mutex_, so that one may add or remove observers or
    // call back into this object. One removed during these calls may still be called this once.
    std::vector<LiveEndedObserver> observers;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, observer] : observers_)
            observers.push_back(observer);
    }
    for (const auto& observer : observers)
        observer(ended);
    return true;
}

uint64_t LiveStreams::addLiveEndedObserver(LiveEndedObserver observer)
{
    std::lock_guard lock(mutex_);
    uint64_t id = nextObserver_++;
    observers_.emplace(id, std::move(observer));
    return id;
}

void LiveStreams::removeLiveEndedObserver(uint64_t id)
{
    std::lock_guard lock(mutex_);
    observers_.erase(id);
}

// Takes mutex_ first and a stream's mutex inside it. Nothing in this code takes them the other way
// round, and that has to stay so, or two threads could wait for each other.
size_t LiveStreams::runningStreams() const
{
    std::lock_guard lock(mutex_);
    size_t running = 0;
    for (const auto& [id, stream] : streams_) {
        std::lock_guard streamLock(stream->mutex);
        running += stream->running ? 1 : 0;
    }
    return running;
}

void LiveStreams::stopAll()
{
    // The list is copied so that mutex_ is free during the joins, which last until each encoder
    // has closed its files; the shared pointers keep the streams alive meanwhile.
    std::vector<std::shared_ptr<Stream>> streams;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, stream] : streams_)
            streams.push_back(stream);
    }
    for (const auto& stream : streams) {
        std::unique_lock lock(stream->mutex);
        stream->stop(lock);
        stream->running = false;
    }
}

} // namespace sandbox
