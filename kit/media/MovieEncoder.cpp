/*
 * Encodes pictures to H.264 and sound to AAC and muxes them into one movie file or an HLS playlist
 * with .ts segments. create() sets up muxer, encoders and header before it hands out an object.
 * Pictures go to their encoder at once, while sound passes through a FIFO that cuts it into
 * encoder-sized frames; both end in sendAndWrite(), which feeds the muxer. finish() must come
 * last: it empties the FIFO and the encoders, writes the trailer and renames the temporary file
 * into place. Without it the destructor calls cancel(), which drops that file.
 */
#include "kit/media/MovieEncoder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include "kit/base/Files.h"
#include "kit/base/Text.h"
#include "kit/media/MediaReader.h"

namespace kit::media {

namespace {

// Video timestamps count in 1/600 s, QuickTime's usual scale: 24, 25, 30 and 60 fps are exact.
constexpr AVRational kVideoTimeBase{1, 600};

std::string encoderErrorText(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, buffer, sizeof buffer);
    return buffer;
}

// A `code` of 0 means that FFmpeg gave no reason, so `what` stands alone without a colon and an
// error text.
Error encodeError(const std::string& what, int code)
{
    return mediaError(kMediaErrorEncodeFailed, what + (code ? ": " + encoderErrorText(code) : std::string()));
}

} // namespace

// When open() fails halfway, the unique_ptr destroys the encoder, and the destructor releases
// whatever was set up until then. `local` lets open() write its error without a null check.
std::unique_ptr<MovieEncoder> MovieEncoder::create(const std::string& path, const MovieSettings& settings, Error* error)
{
    configureFFmpegLogging();
    Error local;
    std::unique_ptr<MovieEncoder> encoder(new MovieEncoder());
    if (!encoder->open(path, settings, error ? error : &local))
        return nullptr;
    return encoder;
}

bool MovieEncoder::open(const std::string& path, const MovieSettings& requested, Error* error)
{
    settings_ = requested;
    // Clearing the lowest bit makes both sizes even, as YUV 4:2:0 halves the colour planes in each
    // direction: 1081 becomes 1080. A size of 1 becomes 0 and is refused below.
    settings_.width &= ~1;
    settings_.height &= ~1;
    if (path.empty() || (settings_.hasVideo && (settings_.width < 2 || settings_.height < 2)) ||
        (!settings_.hasVideo && !settings_.hasAudio)) {
        *error = mediaError(kMediaErrorInvalidArgument, "invalid movie settings");
        return false;
    }
    path_ = path;
    // "/a/b.mp4" gives "/a"; a bare "b.mp4" gives an empty folder, for which nothing is made and
    // "." stands in further down.
    std::string folder = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
    if (!folder.empty() && !files::makeFolders(folder)) {
        *error = mediaError(kMediaErrorCannotWrite, "the folder cannot be made");
        return false;
    }
    std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    segmented_ = settings_.container == "hls";
    // The negated comparison also refuses NaN. The prefix becomes part of a "%d" file name
    // pattern, so a '%' in it would be read as a format and a '/' would lead into another folder.
    if (segmented_ &&
        (!(settings_.segmentSeconds > 0) || settings_.segmentListSize < 1 || settings_.firstSegmentNumber < 0 ||
         settings_.segmentPrefix.empty() || settings_.segmentPrefix.find_first_of("/%") != std::string::npos)) {
        *error = mediaError(kMediaErrorInvalidArgument, "invalid segment settings");
        return false;
    }
    // A live stream's muxer writes its playlist and segments itself, each through a temporary file.
    tempPath_ = segmented_ ? path
                           : files::join(folder.empty() ? "." : folder,
                                         "." + name + "." + uuidString().substr(0, 8) + ".part");

    int made = avformat_alloc_output_context2(&output_, nullptr, settings_.container.c_str(), tempPath_.c_str());
    if (made < 0 || !output_) {
        *error = encodeError("the container cannot be made", made);
        return false;
    }
    // Set for containers such as MP4 that keep the codecs' parameter sets in their header instead
    // of in the packets.
    bool globalHeader = output_->oformat->flags & AVFMT_GLOBALHEADER;

    if (settings_.hasVideo) {
        // libx264 comes first because preset, tune and crf below are its options. Another H.264
        // encoder still opens: avcodec_open2() leaves entries it does not know in the dictionary
        // and does not fail on them.
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        if (!codec)
            codec = avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!codec) {
            *error = encodeError("no H.264 encoder", 0);
            return false;
        }
        video_ = avcodec_alloc_context3(codec);
        video_->width = settings_.width;
        video_->height = settings_.height;
        video_->pix_fmt = AV_PIX_FMT_YUV420P;
        video_->time_base = kVideoTimeBase;
        // Only the nominal rate, 30 when none is given. The time at which a frame is shown comes
        // from its pts.
        video_->framerate = av_d2q(settings_.frameRate > 0 ? settings_.frameRate : 30, 1000);
        video_->gop_size = settings_.keyFrameInterval;
        // Without B-frames, packets leave the encoder in the order in which the frames are shown.
        video_->max_b_frames = 0;
        video_->thread_count = 2;
        // A buffer as large as the rate holds one second of video: with 4,000,000 bit/s, a burst
        // may use up to 4,000,000 bits before the cap bites.
        if (settings_.maxVideoBitRate > 0) {
            video_->rc_max_rate = settings_.maxVideoBitRate;
            video_->rc_buffer_size = settings_.maxVideoBitRate;
        }
        // A segment must decode on its own: its key frame carries the parameter sets, which a
        // global header would keep out of the stream.
        if (globalHeader && !segmented_)
            video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "preset", settings_.preset.c_str(), 0);
        // Turns off the encoder's look-ahead and frame delay, so a live picture's packet comes out
        // without waiting for later pictures.
        if (segmented_)
            av_dict_set(&options, "tune", "zerolatency", 0);
        av_dict_set(&options, "crf", std::to_string(settings_.crf).c_str(), 0);
        av_dict_set(&options, "profile", "main", 0);
        int opened = avcodec_open2(video_, codec, &options);
        av_dict_free(&options);
        if (opened < 0) {
            *error = encodeError("the H.264 encoder cannot start", opened);
            return false;
        }
        videoStream_ = avformat_new_stream(output_, nullptr);
        // Only a proposal: avformat_write_header() may choose another time base, which is why
        // sendAndWrite() rescales each packet.
        videoStream_->time_base = kVideoTimeBase;
        // Must follow avcodec_open2(), which fills in the extradata that the stream's parameters
        // copy.
        avcodec_parameters_from_context(videoStream_->codecpar, video_);
    }
    if (settings_.hasAudio) {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec) {
            *error = encodeError("no AAC encoder", 0);
            return false;
        }
        audio_ = avcodec_alloc_context3(codec);
        // Planar float: one plane for each channel. The FIFO has the same layout, so addAudio()
        // splits its interleaved input.
        audio_->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio_->sample_rate = settings_.sampleRate;
        av_channel_layout_default(&audio_->ch_layout, settings_.channels);
        audio_->bit_rate = settings_.audioBitRate;
        // Audio timestamps count samples: at 48000 Hz, one second is 48000.
        audio_->time_base = {1, settings_.sampleRate};
        if (globalHeader)
            audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int opened = avcodec_open2(audio_, codec, nullptr);
        if (opened < 0) {
            *error = encodeError("the AAC encoder cannot start", opened);
            return false;
        }
        audioStream_ = avformat_new_stream(output_, nullptr);
        audioStream_->time_base = audio_->time_base;
        avcodec_parameters_from_context(audioStream_->codecpar, audio_);
        // frame_size is known only after the encoder is opened. Room for four frames (4096 samples
        // at 1024 each) is just the start, as the FIFO grows when more is written.
        fifo_ = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, settings_.channels, audio_->frame_size * 4);
    }
    packet_ = av_packet_alloc();
    // The HLS muxer opens its files itself, so this path needs no temporary file and leaves
    // output_->pb alone.
    if (segmented_)
        return writeSegmentedHeader(error);
    // The file is private from its creation (0600), as every file of the home; FFmpeg then opens
    // the existing file, which keeps its mode.
    int fd = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = mediaError(kMediaErrorCannotWrite, "the file cannot be written: " + std::string(std::strerror(errno)));
        return false;
    }
    ::close(fd);
    int io = avio_open(&output_->pb, tempPath_.c_str(), AVIO_FLAG_WRITE);
    if (io < 0) {
        *error = mediaError(kMediaErrorCannotWrite, "the file cannot be written: " + encoderErrorText(io));
        return false;
    }
    AVDictionary* muxOptions = nullptr;
    // Moves the index to the front of the file when the trailer is written, so playback can start
    // before the whole file has arrived.
    if (settings_.fastStart)
        av_dict_set(&muxOptions, "movflags", "+faststart", 0);
    int header = avformat_write_header(output_, &muxOptions);
    av_dict_free(&muxOptions);
    if (header < 0) {
        *error = encodeError("the file header cannot be written", header);
        return false;
    }
    return true;
}

// Starts the HLS muxer. The segments lie beside the playlist: prefix "live" and first number 5
// give live5.ts, then live6.ts.
bool MovieEncoder::writeSegmentedHeader(Error* error)
{
    std::string folder = path_.substr(0, path_.find_last_of('/') == std::string::npos ? 0 : path_.find_last_of('/'));
    std::string pattern = files::join(folder.empty() ? "." : folder, settings_.segmentPrefix + "%d.ts");
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", settings_.segmentSeconds);
    AVDictionary* muxOptions = nullptr;
    av_dict_set(&muxOptions, "hls_time", seconds, 0);
    av_dict_set(&muxOptions, "hls_list_size", std::to_string(settings_.segmentListSize).c_str(), 0);
    av_dict_set(&muxOptions, "start_number", std::to_string(settings_.firstSegmentNumber).c_str(), 0);
    // Segments that drop out of the list are deleted, files appear under their final name only
    // when complete, and the trailer does not mark the playlist as ended.
    av_dict_set(&muxOptions, "hls_flags", "delete_segments+temp_file+omit_endlist", 0);
    av_dict_set(&muxOptions, "hls_segment_filename", pattern.c_str(), 0);
    int header = avformat_write_header(output_, &muxOptions);
    av_dict_free(&muxOptions);
    if (header < 0) {
        *error = encodeError("the stream cannot be started", header);
        return false;
    }
    // Tells cancel() that a trailer may be written, which FFmpeg allows only after a successful
    // header.
    segmentedHeaderWritten_ = true;
    return true;
}

// An encoder dropped without finish() is cancelled first, while the muxer and its file are still
// there. The file is closed before the context is freed, because avformat_free_context() does not
// close it.
MovieEncoder::~MovieEncoder()
{
    if (!finished_)
        cancel();
    av_packet_free(&packet_);
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    if (fifo_)
        av_audio_fifo_free(fifo_);
    if (output_) {
        if (output_->pb)
            avio_closep(&output_->pb);
        avformat_free_context(output_);
    }
}

// Ends the movie without a result. Repeated calls do nothing, and setting finished_ first makes
// addVideoFrame(), addAudio() and finish() refuse from then on.
void MovieEncoder::cancel()
{
    if (finished_)
        return;
    finished_ = true;
    // The segment muxer frees its segment buffer only in its trailer: a stream stopped halfway
    // ends its last segment there (the playlist stays open: omit_endlist).
    if (segmented_ && segmentedHeaderWritten_ && output_)
        av_write_trailer(output_);
    if (output_ && output_->pb)
        avio_closep(&output_->pb);
    // For a live stream tempPath_ is the playlist itself, so it is left in place.
    if (!tempPath_.empty() && !segmented_)
        ::unlink(tempPath_.c_str());
}

// Sends one frame, or null to flush the encoder, then writes every packet that is ready. Since
// each call drains the encoder until it wants more input, the next send finds room. An error sets
// failed_, which stops further input.
bool MovieEncoder::sendAndWrite(AVCodecContext* codec, AVStream* stream, const AVFrame* frame, Error* error)
{
    int sent = avcodec_send_frame(codec, frame);
    if (sent < 0 && sent != AVERROR_EOF) {
        failed_ = true;
        *error = encodeError("encoding failed", sent);
        return false;
    }
    for (;;) {
        int got = avcodec_receive_packet(codec, packet_);
        // EAGAIN means that the encoder needs another frame first; EOF means that a flush has
        // delivered everything.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0) {
            failed_ = true;
            *error = encodeError("encoding failed", got);
            return false;
        }
        // From encoder ticks to the muxer's: pts 300 at 1/600 s becomes 45000 in a stream that
        // counts in 1/90000 s.
        av_packet_rescale_ts(packet_, codec->time_base, stream->time_base);
        packet_->stream_index = stream->index;
        // Holds packets back as needed to order sound and video by time. It takes over the
        // packet's reference, so packet_ can be used again.
        int written = av_interleaved_write_frame(output_, packet_);
        av_packet_unref(packet_);
        if (written < 0) {
            failed_ = true;
            *error = mediaError(kMediaErrorCannotWrite, "the file cannot be written: " + encoderErrorText(written));
            return false;
        }
    }
}

// Expects a YUV 4:2:0 frame of the movie's size; addImage() and addAnyVideoFrame() convert to that
// before they call it.
bool MovieEncoder::addVideoFrame(const AVFrame* frame, double seconds, Error* error)
{
    Error local;
    Error* out = error ? error : &local;
    if (!video_ || finished_ || failed_) {
        *out = mediaError(kMediaErrorInvalidArgument, "the movie takes no video now");
        return false;
    }
    int64_t pts = std::llround(seconds * kVideoTimeBase.den);
    // Timestamps must rise, so a frame that rounds to a tick already used is dropped and still
    // counts as success: after 0.5 s (pts 300), one at 0.5005 s also gives 300.
    if (pts <= lastVideoPts_)
        return true;
    // The clone shares the pixels but has its own fields, so the caller's frame keeps its pts and
    // picture type.
    AVFrame* copy = av_frame_clone(frame);
    if (!copy) {
        *out = encodeError("out of memory", 0);
        return false;
    }
    copy->pts = pts;
    // A decoded frame still carries the type it had in its source, which the encoder would take as
    // an order. NONE leaves the choice to the encoder.
    copy->pict_type = AV_PICTURE_TYPE_NONE;
    // Each segment of a live stream starts on a key frame at its own time.
    if (segmented_ && seconds + 1e-6 >= nextKeyFrameTime_) {
        copy->pict_type = AV_PICTURE_TYPE_I;
        // The next multiple of the segment length after this frame: with 2 s segments, a frame at
        // 4.5 s gives (floor(2.25) + 1) * 2 = 6. Boundaries skipped by a gap are not made up for.
        // The 1e-6 lets a time just below a boundary count as on it.
        nextKeyFrameTime_ = (std::floor((seconds + 1e-6) / settings_.segmentSeconds) + 1) * settings_.segmentSeconds;
    }
    bool ok = sendAndWrite(video_, videoStream_, copy, out);
    av_frame_free(&copy);
    if (ok) {
        lastVideoPts_ = pts;
        lastVideoTime_ = seconds;
        ++videoFrames_;
    }
    return ok;
}

bool MovieEncoder::addImage(const Image& image, double seconds, FrameFit fit, Error* error)
{
    FramePtr frame = scaler_.fromImage(image, settings_.width, settings_.height, AV_PIX_FMT_YUV420P, fit);
    // A failed conversion leaves failed_ unset, so the movie can go on with the next picture.
    if (!frame) {
        if (error)
            *error = encodeError("the picture cannot be converted", 0);
        return false;
    }
    return addVideoFrame(frame.get(), seconds, error);
}

bool MovieEncoder::addAnyVideoFrame(const AVFrame* frame, double seconds, FrameFit fit, Error* error)
{
    // A frame that already fits goes in without a pass through the scaler.
    if (frame->width == settings_.width && frame->height == settings_.height && frame->format == AV_PIX_FMT_YUV420P)
        return addVideoFrame(frame, seconds, error);
    FramePtr converted = scaler_.convert(frame, settings_.width, settings_.height, AV_PIX_FMT_YUV420P, fit);
    if (!converted) {
        if (error)
            *error = encodeError("the frame cannot be converted", 0);
        return false;
    }
    return addVideoFrame(converted.get(), seconds, error);
}

// `samples` counts per channel, so `interleaved` must hold samples * channels floats. Sound that
// follows on is appended; a larger gap or step back starts a new run at its own time.
bool MovieEncoder::addAudio(const float* interleaved, int samples, double seconds, Error* error)
{
    Error local;
    Error* out = error ? error : &local;
    if (!audio_ || finished_ || failed_) {
        *out = mediaError(kMediaErrorInvalidArgument, "the movie takes no sound now");
        return false;
    }
    if (samples <= 0)
        return true;
    int channels = settings_.channels;
    int64_t at = std::llround(seconds * settings_.sampleRate);
    // nextAudioPts_ is the time of the first sample in the FIFO, and INT64_MIN before any sound.
    // With 10240 and 300 samples waiting, the next block is expected at 10540.
    int64_t expected = nextAudioPts_ == INT64_MIN ? at : nextAudioPts_ + av_audio_fifo_size(fifo_);
    // A difference of up to one encoder frame (1024 samples, about 21 ms at 48000 Hz) counts as
    // rounding: the block is appended without a gap, and its own time is ignored.
    if (nextAudioPts_ == INT64_MIN || std::llabs(at - expected) > audio_->frame_size) {
        // A new start or a jump: what is buffered goes out at its own time, the rest starts anew.
        if (nextAudioPts_ != INT64_MIN && !drainAudioFifo(true, out))
            return false;
        if (nextAudioPts_ != INT64_MIN && at < nextAudioPts_)
            at = nextAudioPts_; // never overlap what was written
        nextAudioPts_ = at;
    }
    std::vector<std::vector<float>> planes(static_cast<size_t>(channels),
                                           std::vector<float>(static_cast<size_t>(samples)));
    for (int i = 0; i < samples; ++i)
        for (int c = 0; c < channels; ++c)
            planes[c][i] = interleaved[static_cast<size_t>(i) * channels + c];
    std::vector<void*> pointers;
    for (auto& plane : planes)
        pointers.push_back(plane.data());
    if (av_audio_fifo_write(fifo_, pointers.data(), samples) < samples) {
        *out = encodeError("out of memory", 0);
        return false;
    }
    // Fewer samples than a full frame stay in the FIFO for the next call or for finish().
    return drainAudioFifo(false, out);
}

// Cuts the FIFO into encoder frames. With flushAll the rest goes out too: 2500 samples make frames
// of 1024, 1024 and 452, the last filled up with 572 samples of silence.
bool MovieEncoder::drainAudioFifo(bool flushAll, Error* error)
{
    // A frame_size of 0 means that the encoder takes any number of samples, so a size is chosen
    // here.
    int frameSize = audio_->frame_size > 0 ? audio_->frame_size : 1024;
    while (av_audio_fifo_size(fifo_) >= frameSize || (flushAll && av_audio_fifo_size(fifo_) > 0)) {
        int n = std::min(frameSize, av_audio_fifo_size(fifo_));
        FramePtr frame = makeFrame();
        frame->nb_samples = frameSize;
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = settings_.sampleRate;
        av_channel_layout_copy(&frame->ch_layout, &audio_->ch_layout);
        if (av_frame_get_buffer(frame.get(), 0) < 0) {
            *error = encodeError("out of memory", 0);
            return false;
        }
        // Silence goes in first and the read then covers the first n samples, which leaves the end
        // of a short frame silent instead of undefined.
        av_samples_set_silence(frame->extended_data, 0, frameSize, settings_.channels, AV_SAMPLE_FMT_FLTP);
        av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame->extended_data), n);
        frame->pts = nextAudioPts_;
        nextAudioPts_ += n;
        if (!sendAndWrite(audio_, audioStream_, frame.get(), error))
            return false;
    }
    return true;
}

bool MovieEncoder::finish(Error* error)
{
    Error local;
    Error* out = error ? error : &local;
    if (finished_) {
        *out = mediaError(kMediaErrorInvalidArgument, "the movie is already closed");
        return false;
    }
    bool ok = !failed_;
    // The FIFO must be emptied before the null frame below, after which the encoder takes no more
    // sound.
    if (ok && audio_ && nextAudioPts_ != INT64_MIN)
        ok = drainAudioFifo(true, out);
    if (ok && video_)
        ok = sendAndWrite(video_, videoStream_, nullptr, out);
    if (ok && audio_)
        ok = sendAndWrite(audio_, audioStream_, nullptr, out);
    // Either a picture or some sound is enough; a movie with neither is refused and removed.
    if (ok && videoFrames_ == 0 && nextAudioPts_ == INT64_MIN) {
        *out = mediaError(kMediaErrorEncodeFailed, "nothing was written");
        ok = false;
    }
    if (ok) {
        int trailer = av_write_trailer(output_);
        if (trailer < 0) {
            *out = mediaError(kMediaErrorCannotWrite, "the file cannot be finished: " + encoderErrorText(trailer));
            ok = false;
        }
    }
    if (!ok) {
        cancel();
        return false;
    }
    // Closing writes out what is still buffered, so it has to come before the rename.
    avio_closep(&output_->pb);
    finished_ = true;
    if (segmented_)
        return true;
    // rename() replaces an older movie at path_ in one step, so a reader sees the old file or the
    // finished new one, never a half-written one.
    if (std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        ::unlink(tempPath_.c_str());
        *out = mediaError(kMediaErrorCannotWrite, "the file cannot be put in place");
        return false;
    }
    return true;
}

} // namespace kit::media
