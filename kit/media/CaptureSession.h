#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "kit/graphics/Geometry.h"
#include "kit/media/AssetWriter.h"

// The platform's capture session with its default camera and microphone as inputs and a video and
// an audio data output: while running it delivers timed samples of the stand-in camera (the moving
// synthetic scene on kit::Clock) and of the stand-in microphone (a soft 440 Hz tone in the
// microphone's own format, mono at 48 kHz unless told otherwise). Samples come on the main loop,
// 30 pictures a second of kit::Clock time and one piece of sound per picture, so a test that
// advances the virtual clock by one second receives exactly 30 of each. Presentation times are
// kit::Clock seconds. Main thread only.
namespace kit {

class View;

class CaptureSession final : public std::enable_shared_from_this<CaptureSession> {
public:
    static constexpr double kFrameRate = 30;

    static std::shared_ptr<CaptureSession> create();
    ~CaptureSession();

    // The picture size of the video output's samples.
    Size videoSize{640, 640};
    // The microphone's format.
    int audioChannels = 1;
    int audioSampleRate = 48000;
    // 0 back camera, 1 front.
    int device = 0;

    // The data outputs' delegates.
    std::function<void(const SampleBuffer& sample)> onVideoSample;
    std::function<void(const SampleBuffer& sample)> onAudioSample;

    void startRunning();
    void stopRunning();
    bool isRunning() const { return running_; }

    // The view that shows the live picture (aspect fill); nullptr clears it.
    void setPreviewView(const std::shared_ptr<View>& view);

private:
    void scheduleTick();
    void tick();

    bool running_ = false;
    uint64_t tickTimer_ = 0;
    int64_t frames_ = 0;
    int64_t audioFrames_ = 0;
    double startTime_ = 0;
    std::weak_ptr<View> preview_;
};

} // namespace kit
