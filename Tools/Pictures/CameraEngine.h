#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "kit/media/AssetWriter.h"

namespace kit {
class CaptureSession;
class View;
} // namespace kit
class VideoEncoder;

// A capture engine: records the camera and the microphone of a capture session into numbered
// movie files "capture<n>.mp4" in the temporary folder, with pause and resume (the paused time is
// taken out of the file's timeline). The sound's format is taken from the first audio sample when
// nobody set it. Samples arrive on the main loop (the platform's capture session stand-in); the
// engine's state is guarded by its own lock all the same.
class CameraEngine final : public std::enable_shared_from_this<CameraEngine> {
public:
    static std::shared_ptr<CameraEngine> sharedInstance();
    // Tests: shuts the shared engine down and forgets it.
    static void resetShared();

    // Builds and starts the session (once); `block` runs on the main loop.
    void startup(std::function<void()> block);
    void sessionShouldStartRunning();
    void startCapture();
    // Finishes the current file; `block` gets its path, or an empty path when nothing was written.
    void stopCapture(std::function<void(const std::string& url)> block);
    void pauseCapture();
    void resumeCapture();
    void shutdown();

    // The session's sample callback.
    void captureOutput(const kit::SampleBuffer& sample, bool isVideo);
    // A copy of the sample with `offset` seconds taken off its time.
    static kit::SampleBuffer adjustTime(const kit::SampleBuffer& sample, double offset);
    // Records the stream's sound format.
    void setAudioFormat(int channels, double sampleRate);

    std::shared_ptr<kit::View> getPreviewLayer() const { return preview_; }
    const std::shared_ptr<kit::CaptureSession>& session() const { return session_; }
    bool isCapturing() const { return isCapturing_; }
    bool isPaused() const { return isPaused_; }
    int currentFile() const { return currentFile_; }
    double timeOffset() const { return timeOffset_; }
    int channels() const { return channels_; }
    double samplerate() const { return samplerate_; }
    const std::shared_ptr<VideoEncoder>& encoder() const { return encoder_; }

    CameraEngine() = default;

private:
    std::string filePath(int index) const;

    std::recursive_mutex lock_;
    std::shared_ptr<kit::CaptureSession> session_;
    std::shared_ptr<kit::View> preview_;
    std::shared_ptr<VideoEncoder> encoder_;
    bool isCapturing_ = false;
    bool isPaused_ = false;
    bool discont_ = false;
    int currentFile_ = 0;
    double timeOffset_ = 0;
    double lastVideo_ = 0;
    double lastAudio_ = 0;
    int cx_ = 640;
    int cy_ = 640;
    int channels_ = 0;
    double samplerate_ = 0;
};
