/*
 * Opens files, web addresses or bytes in memory with FFmpeg and hands out decoded video and audio
 * frames one by one. openSegments() and openMemory() check the input and build the reader, and
 * openSegment() sets up the demuxer and decoders of one file. read() feeds packets to the decoders
 * and moves on to the next file once the current one is drained; offsets_ joins the files into one
 * timeline for frameTime() and seek(). A shared ReadControl lets a cancel or a stall break off
 * FFmpeg's blocking calls.
 */
#include "kit/media/MediaReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include "kit/base/Clock.h"

namespace kit::media {

namespace {

// The most pixels a decoded picture may hold (a 8K frame); a file that claims more is refused.
constexpr int64_t kMaxPixels = 8192LL * 8192;
// Damaged packets tolerated in a row before the data counts as unreadable.
constexpr int kMaxBadPacketsInRow = 64;

// Containers that the players and the library read. Anything else (playlists of local files,
// concatenation scripts, raw image sequences, device inputs) is refused.
constexpr const char* kFileFormats = "mov,mp4,m4a,3gp,3g2,mj2,mpegts,matroska,webm,flv,avi,mp3,aac,wav,ogg,mpeg,h264";
// The same list plus hls: playlists are read only from a network address, not from a file or
// memory.
constexpr const char* kNetworkFormats =
    "mov,mp4,m4a,3gp,3g2,mj2,mpegts,hls,matroska,webm,flv,avi,mp3,aac,wav,ogg,mpeg,h264";

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

bool isNetworkAddress(const std::string& url)
{
    return startsWith(url, "http://") || startsWith(url, "https://");
}

// FFmpeg polls this during blocking input and gives up on a non-zero answer. The pointer is the
// reader's ReadControl, which must outlive the format context.
int interruptCallback(void* opaque)
{
    auto* control = static_cast<ReadControl*>(opaque);
    return control->shouldInterrupt() ? 1 : 0;
}

// Gives the clockwise turn that shows the picture upright, as 0, 90, 180 or 270. FFmpeg's angle is
// counterclockwise, hence the minus: an angle of 90 becomes -90, then 270.
int displayRotation(const AVStream* stream)
{
    const uint8_t* matrix = nullptr;
#if LIBAVCODEC_VERSION_MAJOR >= 60
    const AVPacketSideData* side = av_packet_side_data_get(
        stream->codecpar->coded_side_data, stream->codecpar->nb_coded_side_data, AV_PKT_DATA_DISPLAYMATRIX);
    if (side)
        matrix = side->data;
#else
    matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
#endif
    if (!matrix)
        return 0;
    double angle = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    // A matrix that cannot be inverted gives NaN, which must not reach lround.
    if (std::isnan(angle))
        return 0;
    int degrees = static_cast<int>(std::lround(-angle)) % 360;
    degrees = degrees < 0 ? degrees + 360 : degrees;
    // Rounds to the nearest quarter turn: 88 gives 133 / 90 * 90 = 90, and 350 gives 395 / 90 * 90
    // = 360, which the last step turns into 0.
    return (degrees + 45) / 90 * 90 % 360;
}

std::string avErrorText(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, buffer, sizeof buffer);
    return buffer;
}

// Bytes in memory as an FFmpeg input.
struct MemoryInput {
    // Borrowed from the reader's memory_, which must stay unchanged while the input is open.
    const std::string* bytes = nullptr;
    int64_t position = 0;

    static int read(void* opaque, uint8_t* buffer, int size)
    {
        auto* in = static_cast<MemoryInput*>(opaque);
        int64_t left = static_cast<int64_t>(in->bytes->size()) - in->position;
        // FFmpeg expects the end as AVERROR_EOF; a count of 0 is not a valid end mark for a read
        // callback.
        if (left <= 0)
            return AVERROR_EOF;
        int n = static_cast<int>(std::min<int64_t>(left, size));
        std::memcpy(buffer, in->bytes->data() + in->position, static_cast<size_t>(n));
        in->position += n;
        return n;
    }

    static int64_t seek(void* opaque, int64_t offset, int whence)
    {
        auto* in = static_cast<MemoryInput*>(opaque);
        int64_t size = static_cast<int64_t>(in->bytes->size());
        // With AVSEEK_SIZE FFmpeg only asks for the total size, so the position must not move.
        if (whence == AVSEEK_SIZE)
            return size;
        // The mask drops FFmpeg's extra flag bits from whence. With 1000 bytes, SEEK_END and
        // offset -100 lead to 900; a target of exactly 1000 is allowed, and the next read then
        // reports the end.
        int64_t base = (whence & 3) == SEEK_CUR ? in->position : (whence & 3) == SEEK_END ? size : 0;
        int64_t target = base + offset;
        if (target < 0 || target > size)
            return AVERROR(EINVAL);
        in->position = target;
        return target;
    }
};

} // namespace

// --- ReadControl ------------------------------------------------------------------------------------

void ReadControl::touch()
{
    // Restarts the stall clock. The reader calls this around its blocking FFmpeg calls, so the
    // limit applies to each such call and not to the whole playback.
    lastProgress.store(Clock::monotonic());
}

// Cancelling is tested before the clock. A stall also sets timedOut, because FFmpeg's return code
// alone does not tell the callers which of the two stopped it.
bool ReadControl::shouldInterrupt()
{
    if (cancelled.load())
        return true;
    if (Clock::monotonic() - lastProgress.load() > stallTimeout.load()) {
        timedOut.store(true);
        return true;
    }
    return false;
}

// --- What a stream's playlists may open -------------------------------------------------------------

// Every address FFmpeg opens for a network source (the address itself, then a playlist's variants,
// renditions, keys and segments) goes through here. A master playlist is read only as the address
// itself: one met below it (a variant, or a segment, that is a master again) is refused. FFmpeg's
// HLS reader would open such a segment with a nested HLS reader, which cannot open anything of its
// own and then reads from variants it never set up (a crash inside av_read_frame).
namespace {

// Holds FFmpeg's own open function, which guardedOpen() wraps, and the number of successful opens
// for reading so far.
struct OpenGuard {
    int (*open)(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) = nullptr;
    int opened = 0;
};

bool holdsMasterPlaylist(std::string_view bytes)
{
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    // A byte order mark before the tag would otherwise hide a playlist from the comparison below.
    if (bytes.substr(0, kBom.size()) == kBom)
        bytes.remove_prefix(kBom.size());
    return bytes.substr(0, 7) == "#EXTM3U" && bytes.find("#EXT-X-STREAM-INF") != std::string_view::npos;
}

int guardedOpen(AVFormatContext* format, AVIOContext** pb, const char* url, int flags, AVDictionary** options)
{
    // The format's opaque pointer must be the segment's OpenGuard, with open already filled in;
    // openSegment() sets both before FFmpeg opens anything.
    auto* guard = static_cast<OpenGuard*>(format->opaque);
    int result = guard->open(format, pb, url, flags, options);
    // Failed opens and opens for writing are not counted. The first counted one is the address
    // itself, which may be a master playlist, so it passes unread.
    if (result < 0 || !(flags & AVIO_FLAG_READ) || guard->opened++ == 0)
        return result;
    // What the first read brings (one read from the start of the buffer), then back to its start:
    // the seek stays inside the buffer, so nothing is asked of the server twice.
    unsigned char head[4096];
    int got = avio_read_partial(*pb, head, sizeof head);
    // A failed read, or a failed return to the start, leaves got negative and ends in the refusal
    // below: the caller would otherwise get a stream with its first bytes gone.
    if (got > 0 && avio_seek(*pb, 0, SEEK_SET) != 0)
        got = AVERROR(EIO);
    if (got >= 0 && !holdsMasterPlaylist({reinterpret_cast<const char*>(head), size_t(got)}))
        return result;
    av_log(format, AV_LOG_ERROR, "refused: %s is a master playlist inside a playlist\n", url);
    // On an error the caller gets no stream to close, so it is closed here, through the format's
    // own close function where there is one, and the pointer is cleared.
    if (format->io_close2)
        format->io_close2(format, *pb);
    else
        avio_closep(pb);
    *pb = nullptr;
    return AVERROR_INVALIDDATA;
}

} // namespace

// --- One opened file --------------------------------------------------------------------------------

struct MediaReader::Segment {
    // The segment owns the format, the input, both decoders and the packet. FFmpeg also keeps
    // pointers to its memory and guard members, so a Segment must stay at one address; it lives
    // behind a unique_ptr for that.
    AVFormatContext* format = nullptr;
    // Set only when reading from memory; for files and networks FFmpeg makes and closes the input
    // itself.
    AVIOContext* io = nullptr;
    MemoryInput memory;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVPacket* packet = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    double videoStart = 0; // seconds of the first timestamp of each stream
    double audioStart = 0;
    AVRational videoBase{1, 1};
    AVRational audioBase{1, 1};
    double duration = 0;
    // Set once the packets have run out; the decoders then give up the frames they still hold,
    // each until its own drained flag is set.
    bool draining = false;
    bool videoDrained = false;
    bool audioDrained = false;
    AVCodecContext* pending = nullptr; // a decoder that may hold more frames after the last packet
    int badPacketsInRow = 0;
    OpenGuard guard; // a network source's opens (format->opaque)

    // Each of these calls accepts null, so a half-built segment can be destroyed too. The format
    // is closed before the custom input it reads from, and the buffer is freed through io because
    // FFmpeg may have replaced the one first given.
    ~Segment()
    {
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

namespace {

// Gives an open decoder that the caller must free, or nullptr when FFmpeg has none for the codec
// or it does not start.
AVCodecContext* openDecoder(AVStream* stream, int threads)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
        return nullptr;
    if (avcodec_parameters_to_context(context, stream->codecpar) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    // The size check in openSegment() sees only what the container claims; this makes the decoder
    // itself refuse a larger picture found in the data.
    context->max_pixels = kMaxPixels;
    context->thread_count = threads;
    context->pkt_timebase = stream->time_base;
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

// Turns the stream's first timestamp into seconds: 126000 in units of 1/90000 is 1.4. A stream
// that does not state its start counts from 0.
double startSeconds(const AVStream* stream)
{
    if (stream->start_time == AV_NOPTS_VALUE)
        return 0;
    return static_cast<double>(stream->start_time) * av_q2d(stream->time_base);
}

} // namespace

// The idle release is registered once per process. Callers keep the returned Hold for as long as
// they use FFmpeg objects, frames included.
kit::lazy::Hold useFFmpeg()
{
    static std::once_flag once;
    std::call_once(once, [] { kit::lazy::releaseWhenIdle("FFMPEG", kFFmpegIdleSeconds); });
    return kit::lazy::Hold("FFMPEG");
}

kit::lazy::Hold useFilters()
{
    static std::once_flag once;
    std::call_once(once, [] { kit::lazy::releaseWhenIdle("AVFILTER", kFFmpegIdleSeconds); });
    return kit::lazy::Hold("AVFILTER");
}

void configureFFmpegLogging()
{
    // The level is the libraries' own state: libraries let go and loaded again start from their
    // default. Without a stand-in (openCount stays 0) it is set once.
    static std::mutex mutex;
    static bool configured = false;
    static unsigned long configuredOpen = 0;
    // Taken before the open count is compared, so the library is held while its level is checked
    // and set.
    auto use = useFFmpeg();
    std::lock_guard lock(mutex);
    // Skips the work while the same loading is still in place. If the level was set at count 1 and
    // the library was since let go and loaded again, the count is 2 and the level is set anew.
    if (configured && configuredOpen == kit::lazy::openCount("FFMPEG") &&
        (configuredOpen == 0 || kit::lazy::isLoaded("FFMPEG")))
        return;
    const char* level = std::getenv("KIV_LOG_LEVEL");
    av_log_set_level(level && std::string_view(level) == "debug" ? AV_LOG_WARNING : AV_LOG_QUIET);
    configured = true;
    // Read after the level is set, so a loading caused by that call is already in the count.
    configuredOpen = kit::lazy::openCount("FFMPEG");
}

bool isOpenableMediaAddress(const std::string& url)
{
    // The path later goes to FFmpeg as a C string, which ends at the first NUL: a longer text
    // would be checked than is opened.
    if (url.empty() || url.find('\0') != std::string::npos)
        return false;
    if (isNetworkAddress(url) || startsWith(url, "file://"))
        return true;
    // A plain path: no scheme, so FFmpeg's other protocols (pipes, subfiles, concatenations) never run.
    return url.find(':') == std::string::npos;
}

// Builds the new segment completely before it replaces the current one, so a failure leaves the
// reader on its old segment. Each early return frees what was made so far through the Segment's
// destructor. The error pointer must not be null.
bool MediaReader::openSegment(size_t index, Error* error)
{
    auto segment = std::make_unique<Segment>();
    segment->format = avformat_alloc_context();
    if (!segment->format) {
        *error = mediaError(kMediaErrorUnknown, "out of memory");
        return false;
    }
    segment->format->interrupt_callback = {interruptCallback, control_.get()};
    AVDictionary* dict = nullptr;
    std::string path;
    if (fromMemory_) {
        segment->memory.bytes = &memory_;
        constexpr int kBufferSize = 32 * 1024;
        auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
        segment->io = avio_alloc_context(buffer, kBufferSize, 0, &segment->memory, MemoryInput::read, nullptr,
                                         MemoryInput::seek);
        // Until the input exists nothing else owns the buffer, so it has to be freed by hand here.
        if (!segment->io) {
            av_free(buffer);
            *error = mediaError(kMediaErrorUnknown, "out of memory");
            return false;
        }
        segment->format->pb = segment->io;
        // Tells FFmpeg that the input is not its own, so closing the format leaves it for the
        // Segment's destructor.
        segment->format->flags |= AVFMT_FLAG_CUSTOM_IO;
        av_dict_set(&dict, "format_whitelist", kFileFormats, 0);
    } else {
        const std::string& url = urls_[index];
        bool network = isNetworkAddress(url);
        path = startsWith(url, "file://") ? url.substr(7) : url;
        // What a server's address, its playlists and its redirects may lead to: never a local file
        // or another of FFmpeg's protocols.
        av_dict_set(&dict, "protocol_whitelist", network ? "http,https,tcp,tls,hls,crypto" : "file", 0);
        av_dict_set(&dict, "format_whitelist", network ? kNetworkFormats : kFileFormats, 0);
        if (network) {
            // FFmpeg's open function is saved before it is replaced, and all this must happen
            // before avformat_open_input, whose first open already goes through the wrapper.
            segment->guard.open = segment->format->io_open;
            segment->format->opaque = &segment->guard;
            segment->format->io_open = guardedOpen;
            // Live streams start sooner with a shorter probe; files carry their own index.
            av_dict_set(&dict, "analyzeduration", "2000000", 0);
            av_dict_set(&dict, "reconnect", "0", 0);
        }
    }
    // Time spent before this, such as probing the files of a joined list, must not count as a
    // stall.
    control_->touch();
    AVFormatContext* format = segment->format;
    int opened = avformat_open_input(&format, fromMemory_ ? nullptr : path.c_str(), nullptr, &dict);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed on success and on
    // failure.
    av_dict_free(&dict);
    if (opened < 0) {
        segment->format = nullptr; // freed by avformat_open_input on failure
        // An interrupted open returns only a general code, so the control's flags are asked first
        // for the real reason.
        if (control_->timedOut.load())
            *error = timeoutError();
        else if (control_->cancelled.load())
            *error = mediaError(kMediaErrorOperationCancelled, "cancelled");
        else
            *error = mediaError(kMediaErrorFailedToLoadMedia, "cannot open the media: " + avErrorText(opened));
        return false;
    }
    segment->format = format;
    control_->touch();
    if (avformat_find_stream_info(format, nullptr) < 0) {
        *error = control_->timedOut.load() ? timeoutError()
                                           : mediaError(kMediaErrorFileFormatNotRecognized, "no readable streams");
        return false;
    }
    control_->touch();

    int threads = options_.videoThreads;
    segment->videoIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // Passing the video index makes FFmpeg prefer an audio track of the same programme, which
    // matters when a transport stream carries several.
    segment->audioIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, segment->videoIndex, nullptr, 0);
    if (segment->videoIndex >= 0) {
        AVStream* stream = format->streams[segment->videoIndex];
        const AVCodecParameters* par = stream->codecpar;
        // The product is taken in 64 bits because two large int sizes could overflow. 8192 x 8192
        // just passes and 8193 x 8192 does not; the video is then treated as absent, and the audio
        // can still be used.
        if (par->width <= 0 || par->height <= 0 || int64_t(par->width) * par->height > kMaxPixels) {
            segment->videoIndex = -1;
        } else {
            if (options_.decodeVideo) {
                segment->video = openDecoder(stream, threads);
                // A track without a working decoder counts as absent. When decoding is off no
                // decoder is tried, so a probe still reports such a track.
                if (!segment->video)
                    segment->videoIndex = -1;
            }
        }
    }
    if (segment->audioIndex >= 0 && options_.decodeAudio) {
        segment->audio = openDecoder(format->streams[segment->audioIndex], 1);
        if (!segment->audio)
            segment->audioIndex = -1;
    }
    // An index of -1 here may also mean a track that was dropped above, not only one the file
    // lacks.
    if (segment->videoIndex < 0 && segment->audioIndex < 0) {
        *error = mediaError(kMediaErrorFileFormatNotRecognized, "no video or audio track");
        return false;
    }
    // Packets of streams we do not decode are dropped by the demuxer itself.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        bool used = (int(i) == segment->videoIndex && options_.decodeVideo) ||
                    (int(i) == segment->audioIndex && options_.decodeAudio);
        // For a probe, which decodes neither kind, this discards all streams.
        format->streams[i]->discard = used ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    segment->packet = av_packet_alloc();
    if (!segment->packet) {
        *error = mediaError(kMediaErrorUnknown, "out of memory");
        return false;
    }

    StreamInfo info;
    info.formatName = format->iformat && format->iformat->name ? format->iformat->name : "";
    // FFmpeg counts the container's length in microseconds: 12500000 becomes 12.5 seconds. Without
    // a known length it stays at info's initial value.
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        info.duration = static_cast<double>(format->duration) / AV_TIME_BASE;
    bool liveFormat = info.formatName == "hls" ||
                      (info.formatName == "mpegts" && !fromMemory_ && isNetworkAddress(urls_[index]));
    // Live means no known length, or an HLS or network transport stream whose input cannot seek:
    // such a stream may carry an estimated length and still have no way back.
    info.live = info.duration <= 0 || (liveFormat && !(format->pb && format->pb->seekable));
    if (segment->videoIndex >= 0) {
        AVStream* stream = format->streams[segment->videoIndex];
        info.hasVideo = true;
        info.width = stream->codecpar->width;
        info.height = stream->codecpar->height;
        info.rotation = displayRotation(stream);
        AVRational rate = av_guess_frame_rate(format, stream, nullptr);
        // 0 stands for an unknown rate; callers that divide by it must test for that.
        info.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
        info.videoCodec = avcodec_get_name(stream->codecpar->codec_id);
        segment->videoBase = stream->time_base;
        segment->videoStart = startSeconds(stream);
    }
    if (segment->audioIndex >= 0) {
        AVStream* stream = format->streams[segment->audioIndex];
        info.hasAudio = true;
        info.sampleRate = stream->codecpar->sample_rate;
#if LIBAVCODEC_VERSION_MAJOR >= 60 || (LIBAVCODEC_VERSION_MAJOR == 59 && LIBAVCODEC_VERSION_MINOR >= 24)
        info.channels = stream->codecpar->ch_layout.nb_channels;
#else
        info.channels = stream->codecpar->channels;
#endif
        info.audioCodec = avcodec_get_name(stream->codecpar->codec_id);
        segment->audioBase = stream->time_base;
        segment->audioStart = startSeconds(stream);
    }
    // One timeline for both streams: both count from the earlier of their starts.
    double start = std::min(segment->videoIndex >= 0 ? segment->videoStart : 1e18,
                            segment->audioIndex >= 0 ? segment->audioStart : 1e18);
    // With video starting at 1.40 and audio at 1.35, both count from 1.35, so the first picture
    // appears at 0.05 and the two stay in step. A missing stream enters as 1e18 and never wins the
    // minimum.
    segment->videoStart = segment->audioStart = start;
    segment->duration = info.duration;
    // The description stays that of the first segment opened; moving on to later ones does not
    // change the reported size, rotation or codecs.
    if (!haveInfo_) {
        info_ = info;
        haveInfo_ = true;
    }
    // The assignment frees the previous segment. current_ has to change with it, because
    // frameTime() adds the offset of the current index to times of this segment.
    segment_ = std::move(segment);
    current_ = index;
    return true;
}

std::unique_ptr<MediaReader> MediaReader::open(const std::string& url, const Options& options, Error* error)
{
    return openSegments({url}, options, error);
}

std::unique_ptr<MediaReader> MediaReader::openSegments(const std::vector<std::string>& urls, const Options& options,
                                                       Error* error)
{
    configureFFmpegLogging();
    Error local;
    Error* out = error ? error : &local;
    if (urls.empty()) {
        *out = mediaError(kMediaErrorInvalidArgument, "no media to open");
        return nullptr;
    }
    // All addresses are checked before the first is opened, so one bad entry refuses the whole
    // list without any reading.
    for (const auto& url : urls) {
        if (!isOpenableMediaAddress(url)) {
            *out = mediaError(kMediaErrorInvalidArgument, "the address is not a file or web address");
            return nullptr;
        }
        if (options.serverAddressesOnly && !isNetworkAddress(url)) {
            *out = mediaError(kMediaErrorInvalidArgument, "the address is not a web address");
            return nullptr;
        }
    }
    std::unique_ptr<MediaReader> reader(new MediaReader());
    reader->urls_ = urls;
    reader->options_ = options;
    reader->control_ = options.control ? options.control : std::make_shared<ReadControl>();
    // Each segment starts where the one before ends on the joined timeline.
    double total = 0;
    for (size_t i = 0; i < urls.size(); ++i) {
        // Files of 4.0, 2.5 and 3.0 seconds get the offsets 0, 4.0 and 6.5, and the total is 9.5.
        reader->offsets_.push_back(total);
        // A single address is not probed: its length comes from its own opening, and a live stream
        // is not connected to twice.
        if (urls.size() == 1)
            break;
        auto probe = probeMedia(urls[i]);
        if (!probe.ok) {
            *out = probe.error;
            return nullptr;
        }
        total += probe.info.duration;
    }
    if (!reader->openSegment(0, out))
        return nullptr;
    if (urls.size() > 1) {
        // Replaces the first file's length, which openSegment() stored, by that of the whole list.
        // Clearing live lets seek() work on the joined files.
        reader->info_.duration = total;
        reader->info_.live = false;
    }
    return reader;
}

std::unique_ptr<MediaReader> MediaReader::openMemory(std::string_view bytes, const Options& options, Error* error)
{
    configureFFmpegLogging();
    Error local;
    Error* out = error ? error : &local;
    std::unique_ptr<MediaReader> reader(new MediaReader());
    reader->fromMemory_ = true;
    // The reader keeps its own copy, so the caller's bytes may go once this returns.
    reader->memory_.assign(bytes.data(), bytes.size());
    // A placeholder that gives the single segment an index; in memory mode it is never opened as
    // an address.
    reader->urls_ = {"memory"};
    reader->offsets_ = {0};
    reader->options_ = options;
    reader->control_ = options.control ? options.control : std::make_shared<ReadControl>();
    if (!reader->openSegment(0, out))
        return nullptr;
    return reader;
}

// Defined here because destroying segment_ needs the full Segment type.
MediaReader::~MediaReader() = default;

// The time on the joined timeline, worked out with the current segment's time bases: ask before
// the next read() or seek(), which may switch segments. With offset 4.0, start 1.4 and timestamp
// 216000 at 1/90000, it is 4.0 + (2.4 - 1.4) = 5.0.
double MediaReader::frameTime(const AVFrame* frame, ReadResult kind) const
{
    if (!segment_)
        return 0;
    int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    // A frame without any timestamp is placed at the start of its segment.
    if (pts == AV_NOPTS_VALUE)
        return offsets_[current_];
    bool video = kind == ReadResult::video;
    double seconds = static_cast<double>(pts) * av_q2d(video ? segment_->videoBase : segment_->audioBase);
    double start = video ? segment_->videoStart : segment_->audioStart;
    // Samples before the common start would come out negative, into the previous segment's time,
    // so they are held at the segment's start.
    return offsets_[current_] + std::max(0.0, seconds - start);
}

// Loops until it has one frame, the end or an error. Each turn first empties the decoder fed last,
// then drains at the end of the file, and only then reads another packet. A successful open must
// have set segment_.
ReadResult MediaReader::read(AVFrame* frame, Error* error)
{
    Error local;
    Error* out = error ? error : &local;
    av_frame_unref(frame);
    for (;;) {
        // Looked up again on each turn, since openSegment() below replaces the segment and frees
        // the old one.
        Segment& s = *segment_;
        // One packet can yield several frames, so the same decoder is asked until it has no more.
        // This also makes room in it before the next packet is sent.
        if (s.pending) {
            int got = avcodec_receive_frame(s.pending, frame);
            if (got == 0)
                return s.pending == s.video ? ReadResult::video : ReadResult::audio;
            s.pending = nullptr;
        }
        if (s.draining) {
            // All remaining video comes out before the remaining audio, so times may step back in
            // these last frames.
            if (s.video && !s.videoDrained) {
                if (avcodec_receive_frame(s.video, frame) == 0)
                    return ReadResult::video;
                s.videoDrained = true;
            }
            if (s.audio && !s.audioDrained) {
                if (avcodec_receive_frame(s.audio, frame) == 0)
                    return ReadResult::audio;
                s.audioDrained = true;
            }
            // The next file is opened only after both decoders have given up their last frames, as
            // replacing the segment would lose them.
            if (current_ + 1 < urls_.size() && !fromMemory_) {
                if (!openSegment(current_ + 1, out))
                    return ReadResult::error;
                continue;
            }
            return ReadResult::end;
        }
        // Data already buffered can be read without FFmpeg polling the interrupt callback, so a
        // cancel is looked for here as well.
        if (control_->cancelled.load()) {
            *out = mediaError(kMediaErrorOperationCancelled, "cancelled");
            return ReadResult::error;
        }
        // The time the caller let pass between two reads, for example while paused, must not count
        // as a stall.
        control_->touch();
        int got = av_read_frame(s.format, s.packet);
        control_->touch();
        if (got < 0) {
            if (control_->timedOut.load()) {
                *out = timeoutError();
                return ReadResult::error;
            }
            if (control_->cancelled.load()) {
                *out = mediaError(kMediaErrorOperationCancelled, "cancelled");
                return ReadResult::error;
            }
            // An error with the input at its end is taken as the end, so a file cut short still
            // gives the frames decoded so far.
            if (got != AVERROR_EOF && !(s.format->pb && avio_feof(s.format->pb))) {
                *out = mediaError(kMediaErrorFailedToLoadMedia, "the media cannot be read: " + avErrorText(got));
                return ReadResult::error;
            }
            s.draining = true;
            // A null packet tells the decoder that no more will come, which makes it release the
            // frames it was holding back.
            if (s.video)
                avcodec_send_packet(s.video, nullptr);
            if (s.audio)
                avcodec_send_packet(s.audio, nullptr);
            continue;
        }
        AVCodecContext* decoder = nullptr;
        if (s.packet->stream_index == s.videoIndex)
            decoder = s.video;
        else if (s.packet->stream_index == s.audioIndex)
            decoder = s.audio;
        // Packets of other streams, or of a track whose decoding is off, have no decoder and are
        // skipped.
        if (!decoder) {
            av_packet_unref(s.packet);
            continue;
        }
        int sent = avcodec_send_packet(decoder, s.packet);
        av_packet_unref(s.packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
            // Up to 64 refused packets in a row are skipped and the 65th ends the reading. The
            // count is shared by both decoders, and any accepted packet sets it back to 0.
            if (++s.badPacketsInRow > kMaxBadPacketsInRow) {
                *out = mediaError(kMediaErrorDecodeFailed, "the media data is damaged");
                return ReadResult::error;
            }
            continue;
        }
        s.badPacketsInRow = 0;
        s.pending = decoder;
    }
}

// Moves to the segment that holds the time, then to a key frame normally at or before it, so
// callers decode forward and drop what is too early. Negative times count as 0.
bool MediaReader::seek(double seconds, Error* error)
{
    Error local;
    Error* out = error ? error : &local;
    if (info_.live) {
        *out = mediaError(kMediaErrorInvalidArgument, "a live stream cannot seek");
        return false;
    }
    seconds = std::max(0.0, seconds);
    size_t index = 0;
    // With offsets 0, 4.0 and 6.5, a seek to 5.0 stops at index 1 and leaves 1.0 within it. A time
    // past the end stays in the last segment.
    while (index + 1 < offsets_.size() && offsets_[index + 1] <= seconds)
        ++index;
    double within = seconds - offsets_[index];
    // The start of a segment is reached by opening it again: always exact, whatever the container's
    // index says about priming samples before time 0.
    bool reopen = index != current_ || !segment_ || within <= 1e-3;
    if (reopen && !openSegment(index, out))
        return false;
    // The segment was just opened again and already stands at its start, so no seek is needed.
    if (within <= 1e-3)
        return true;
    Segment& s = *segment_;
    control_->touch();
    int stream = s.videoIndex >= 0 ? s.videoIndex : s.audioIndex;
    AVRational base = stream == s.videoIndex ? s.videoBase : s.audioBase;
    // The common start, taken off in frameTime(), is added back: 1.0 within a segment that starts
    // at 1.4 gives 2.4 / (1/90000) = 216000. videoStart also serves audio-only media, since both
    // starts hold the same value.
    int64_t target = static_cast<int64_t>((within + s.videoStart) / av_q2d(base));
    // Where the container offers no earlier point, the second try accepts a later one.
    if (av_seek_frame(s.format, stream, target, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(s.format, stream, target, 0) < 0) {
        *out = mediaError(kMediaErrorFailedToLoadMedia, "cannot seek in the media");
        return false;
    }
    // The decoders still hold frames and references from the old position. Flushing also ends
    // their drain state, so a seek after the end of the media can decode again.
    if (s.video)
        avcodec_flush_buffers(s.video);
    if (s.audio)
        avcodec_flush_buffers(s.audio);
    s.pending = nullptr;
    // Without this, read() would go on draining, or move to the next segment, instead of reading
    // from the new position.
    s.draining = s.videoDrained = s.audioDrained = false;
    return true;
}

// Opens the address without decoders just to read its description, then closes it. On failure ok
// is not set and the error tells why.
ProbeResult probeMedia(const std::string& url)
{
    ProbeResult result;
    MediaReader::Options options;
    options.decodeAudio = false;
    options.decodeVideo = false;
    auto reader = MediaReader::open(url, options, &result.error);
    if (!reader)
        return result;
    result.ok = true;
    result.info = reader->info();
    return result;
}

} // namespace kit::media
