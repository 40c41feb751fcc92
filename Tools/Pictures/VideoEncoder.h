#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/media/AssetWriter.h"

// Writes captured video and audio samples into one QuickTime movie: H.264 at the given size
// (aspect fill) and AAC, 2 channels, 44.1 kHz, 64 kbit/s, both inputs in real-time mode. The first
// sample of either kind fixes the file's start. Sound in any other layout or rate is converted to
// 2 channels at 44.1 kHz. No lock of its own: the capture engine calls it one sample at a time.
class VideoEncoder final {
public:
    static constexpr int kSampleRate = 44100;

    // An existing file at `path` is removed first. `channels` and `samples` (the rate) describe the
    // sound the caller expects; each sample's own format is what gets converted.
    static std::shared_ptr<VideoEncoder> encoderForPath(const std::string& path, int height, int width, int channels,
                                                        double samples);

    // Appends the sample; false when its data is not ready, the writer failed ("writer error ..."
    // logged) or its input is busy. A video sample's `videoPts` becomes lastFrameTime.
    bool encodeFrame(const kit::SampleBuffer& sample, bool isVideo, double videoPts);
    // Ends the written range at the last video time and finishes the file, then the completion
    // (on the main loop).
    void finishWithCompletionHandler(std::function<void()> completion);

    std::string path() const { return path_; }
    double lastFrameTime() const { return lastFrameTime_; }
    const std::shared_ptr<kit::AssetWriter>& writer() const { return writer_; }
    const std::shared_ptr<kit::AssetWriterInput>& videoInput() const { return videoInput_; }
    const std::shared_ptr<kit::AssetWriterInput>& audioInput() const { return audioInput_; }

    VideoEncoder(const std::string& path, int height, int width, int channels, double samples);

    // The sample's sound as 2 channels at 44.1 kHz, as it is written: the first two channels (a
    // mono one on both), linearly resampled as one stream (positions carry over between samples of
    // the same rate).
    kit::SampleBuffer toStereo44k(const kit::SampleBuffer& sample);

private:
    std::string path_;
    double lastFrameTime_ = 0;
    std::shared_ptr<kit::AssetWriter> writer_;
    std::shared_ptr<kit::AssetWriterInput> videoInput_;
    std::shared_ptr<kit::AssetWriterInput> audioInput_;
    // Conversion state: the input format it applies to, the last stereo frame of the previous
    // sample and the next output's position in input frames relative to that frame.
    int convertRate_ = 0;
    bool havePrevious_ = false;
    float previous_[2] = {0, 0};
    double position_ = 0;
};
