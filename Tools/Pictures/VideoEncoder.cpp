/*
 * Turns captured samples into a movie file through one asset writer with a video and an audio
 * input. Construction clears the path and attaches both inputs; the first ready sample then starts
 * the writer and fixes where the timeline begins. Video is appended as it came, while sound first
 * goes through toStereo44k, whose interpolation state runs on from sample to sample, so sound must
 * arrive in order. Finishing closes the range at the last accepted video time.
 */
#include "Tools/Pictures/VideoEncoder.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "kit/base/Log.h"

std::shared_ptr<VideoEncoder> VideoEncoder::encoderForPath(const std::string& path, int height, int width, int channels,
                                                           double samples)
{
    return std::make_shared<VideoEncoder>(path, height, width, channels, samples);
}

VideoEncoder::VideoEncoder(const std::string& path, int height, int width, int channels, double samples) : path_(path)
{
    (void)channels;
    (void)samples;
    std::error_code ec;
    // The error_code form does not throw: a missing file is no error, and a failed removal is
    // ignored.
    std::filesystem::remove(path, ec);
    writer_ = kit::AssetWriter::create(path, "mov");
    kit::VideoSettings settings;
    settings.width = width;
    settings.height = height;
    settings.aspectFill = true;
    videoInput_ = kit::AssetWriterInput::videoInput(settings);
    videoInput_->expectsMediaDataInRealTime = true;
    writer_->addInput(videoInput_);
    audioInput_ = kit::AssetWriterInput::audioInput();
    audioInput_->expectsMediaDataInRealTime = true;
    writer_->addInput(audioInput_);
}

bool VideoEncoder::encodeFrame(const kit::SampleBuffer& sample, bool isVideo, double videoPts)
{
    if (!sample.dataReady)
        return false;
    // The status is read again below, so if starting leaves the writer failed, this same call logs
    // it and returns false.
    if (writer_->status() == kit::AssetWriterStatus::unknown) {
        if (writer_->startWriting())
            writer_->startSessionAtSourceTime(sample.presentationTime);
    }
    if (writer_->status() == kit::AssetWriterStatus::failed) {
        kit::log::warning("writer error " + (writer_->error() ? writer_->error()->description : std::string()));
        return false;
    }
    if (isVideo) {
        if (!videoInput_->isReadyForMoreMediaData())
            return false;
        bool appended = videoInput_->appendSampleBuffer(sample);
        // A refused frame leaves the time alone, so the file's end is not moved to a frame it
        // lacks.
        if (appended)
            lastFrameTime_ = videoPts;
        return appended;
    }
    if (!audioInput_->isReadyForMoreMediaData())
        return false;
    return audioInput_->appendSampleBuffer(toStereo44k(sample));
}

kit::SampleBuffer VideoEncoder::toStereo44k(const kit::SampleBuffer& sample)
{
    kit::SampleBuffer out;
    out.type = kit::MediaType::audio;
    out.channels = 2;
    out.sampleRate = kSampleRate;
    out.dataReady = sample.dataReady;
    int channels = sample.channels > 0 ? sample.channels : 1;
    // Integer division drops an incomplete last frame: 7 values in 2 channels give 3 frames.
    int frames = int(sample.samples.size()) / channels;
    auto left = [&](int i) { return sample.samples[size_t(i) * size_t(channels)]; };
    auto right = [&](int i) { return sample.samples[size_t(i) * size_t(channels) + (channels > 1 ? 1 : 0)]; };
    if (sample.sampleRate == kSampleRate || sample.sampleRate <= 0) {
        out.presentationTime = sample.presentationTime;
        out.samples.resize(size_t(frames) * 2);
        for (int i = 0; i < frames; ++i) {
            out.samples[size_t(i) * 2] = left(i);
            out.samples[size_t(i) * 2 + 1] = right(i);
        }
        out.duration = double(frames) / kSampleRate;
        return out;
    }
    // A carried frame and position count in input frames of the old rate, so a new rate starts
    // again from the sample's first frame.
    if (convertRate_ != sample.sampleRate) {
        convertRate_ = sample.sampleRate;
        havePrevious_ = false;
        position_ = 0;
    }
    // Linear interpolation over [previous frame, this sample's frames]; index 0 is the previous
    // frame when there is one.
    int offset = havePrevious_ ? 1 : 0;
    int length = frames + offset;
    auto at = [&](int index, int channel) -> float {
        if (index < offset)
            return previous_[channel];
        return channel == 0 ? left(index - offset) : right(index - offset);
    };
    double step = double(sample.sampleRate) / kSampleRate;
    double p = position_;
    // With a carried frame, index 0 lies one input frame before this sample: p = 0.5 starts half
    // an input frame before its time.
    out.presentationTime = sample.presentationTime + (p - offset) / sample.sampleRate;
    // At 22050 Hz the step is 0.5, so a first sample of 4 frames gives 7 outputs (p = 0 to 3) and
    // leaves p = 3.5. That stores position 0.5, and the next sample begins halfway between the
    // carried frame and its own first one.
    while (length > 0 && p <= double(length - 1)) {
        auto index = int(std::floor(p));
        double fraction = p - index;
        int next = index + 1 < length ? index + 1 : index;
        for (int c = 0; c < 2; ++c)
            out.samples.push_back(float(at(index, c) * (1 - fraction) + at(next, c) * fraction));
        p += step;
    }
    if (frames > 0) {
        previous_[0] = left(frames - 1);
        previous_[1] = right(frames - 1);
        position_ = p - double(length - 1);
        havePrevious_ = true;
    }
    out.duration = double(out.samples.size() / 2) / kSampleRate;
    return out;
}

void VideoEncoder::finishWithCompletionHandler(std::function<void()> completion)
{
    writer_->endSessionAtSourceTime(lastFrameTime_);
    writer_->finishWritingWithCompletionHandler(std::move(completion));
}
