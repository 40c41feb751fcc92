/*
 * Records camera and microphone samples into numbered MP4 files, with pauses cut out of the
 * timeline. After startup the session feeds its samples to captureOutput, which drops them unless
 * a capture is running and not paused. The encoder is made when the first picture arrives and is
 * handed over for finishing by stopCapture or shutdown. The flags, times and encoder are shared
 * between the callers and the sample callbacks, so these methods work on them under lock_.
 */
#include "Tools/Pictures/CameraEngine.h"

#include <cstdio>
#include <filesystem>

#include "Tools/Pictures/VideoEncoder.h"
#include "kit/base/Clock.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/Log.h"
#include "kit/media/CaptureSession.h"
#include "kit/ui/View.h"

namespace {

std::shared_ptr<CameraEngine>& sharedCameraEngine()
{
    static std::shared_ptr<CameraEngine> engine;
    return engine;
}

} // namespace

std::shared_ptr<CameraEngine> CameraEngine::sharedInstance()
{
    auto& engine = sharedCameraEngine();
    if (!engine)
        engine = std::make_shared<CameraEngine>();
    return engine;
}

// Code that still holds the old engine keeps it; the next sharedInstance call makes a new one.
void CameraEngine::resetShared()
{
    if (auto& engine = sharedCameraEngine()) {
        if (engine->session_)
            engine->session_->stopRunning();
        engine.reset();
    }
}

std::string CameraEngine::filePath(int index) const
{
    // The program's own temporary folder (under its home), not the machine's shared one: another
    // program there could have put a file, or a link, at this predictable name.
    return kit::files::join(kit::files::temporaryFolder(), "capture" + std::to_string(index) + ".mp4");
}

void CameraEngine::startup(std::function<void()> block)
{
    std::lock_guard guard(lock_);
    // A second startup does nothing, and its block is not run either.
    if (session_)
        return;
    double start = kit::Clock::monotonic();
    isCapturing_ = false;
    isPaused_ = false;
    discont_ = false;
    currentFile_ = 0;
    kit::log::info("Starting up server");
    session_ = kit::CaptureSession::create();
    cx_ = 640;
    cy_ = 640;
    session_->videoSize = {double(cx_), double(cy_)};
    // The engine owns the session and the session owns these callbacks, so a strong reference
    // would keep both alive for good. weak_from_this needs an engine owned by a shared_ptr, as
    // sharedInstance makes it.
    std::weak_ptr<CameraEngine> weak = weak_from_this();
    session_->onVideoSample = [weak](const kit::SampleBuffer& sample) {
        if (auto self = weak.lock())
            self->captureOutput(sample, true);
    };
    session_->onAudioSample = [weak](const kit::SampleBuffer& sample) {
        if (auto self = weak.lock())
            self->captureOutput(sample, false);
    };
    preview_ = kit::View::create();
    session_->setPreviewView(preview_);
    if (block)
        kit::dispatch::main(std::move(block));
    session_->startRunning();
    char line[64];
    std::snprintf(line, sizeof line, "startuptime:%f", kit::Clock::monotonic() - start);
    kit::log::info(line);
}

void CameraEngine::sessionShouldStartRunning()
{
    std::lock_guard guard(lock_);
    if (session_ && !session_->isRunning())
        session_->startRunning();
}

void CameraEngine::startCapture()
{
    std::lock_guard guard(lock_);
    if (isCapturing_)
        return;
    kit::log::info("starting capture");
    // No encoder is made here; captureOutput makes it with the first picture, so a capture stopped
    // before that leaves no file.
    encoder_.reset();
    isPaused_ = false;
    discont_ = false;
    timeOffset_ = 0;
    lastVideo_ = 0;
    lastAudio_ = 0;
    isCapturing_ = true;
}

void CameraEngine::stopCapture(std::function<void(const std::string&)> block)
{
    std::shared_ptr<VideoEncoder> encoder;
    {
        std::lock_guard guard(lock_);
        // Without a running capture the block is not called at all.
        if (!isCapturing_)
            return;
        // The file was named by the number when its first picture came; the next file takes the next.
        ++currentFile_;
        isPaused_ = true;
        isCapturing_ = false;
        // Taken out under the lock together with clearing isCapturing_, so a late sample can
        // neither write to this encoder nor make a new one.
        encoder = std::move(encoder_);
    }
    // No picture ever came, so there is no file: the block gets an empty path, on the main queue.
    if (!encoder) {
        if (block)
            kit::dispatch::main([block] { block(std::string()); });
        return;
    }
    auto writer = encoder->writer();
    std::string written = encoder->path();
    // The closure holds the encoder so that it lives until the file is finished. An empty path
    // tells the block that writing failed; here it runs wherever the encoder calls back.
    encoder->finishWithCompletionHandler([encoder, writer, written, block] {
        bool ok = writer->status() == kit::AssetWriterStatus::completed && std::filesystem::exists(written);
        if (block)
            block(ok ? written : std::string());
    });
}

void CameraEngine::pauseCapture()
{
    std::lock_guard guard(lock_);
    if (!isCapturing_)
        return;
    kit::log::info("Pausing capture");
    isPaused_ = true;
    // Stays set through resumeCapture, so that the first sound after the pause can work out how
    // much time to cut.
    discont_ = true;
}

void CameraEngine::resumeCapture()
{
    std::lock_guard guard(lock_);
    if (!isPaused_)
        return;
    kit::log::info("Resuming capture");
    isPaused_ = false;
}

void CameraEngine::setAudioFormat(int channels, double sampleRate)
{
    // captureOutput calls this with lock_ already held, so it relies on a mutex that the same
    // thread can take again.
    std::lock_guard guard(lock_);
    channels_ = channels;
    samplerate_ = sampleRate;
}

kit::SampleBuffer CameraEngine::adjustTime(const kit::SampleBuffer& sample, double offset)
{
    kit::SampleBuffer copy = sample;
    copy.presentationTime -= offset;
    return copy;
}

void CameraEngine::captureOutput(const kit::SampleBuffer& sample, bool isVideo)
{
    std::lock_guard guard(lock_);
    if (!isCapturing_ || isPaused_)
        return;
    if (!isVideo && channels_ == 0)
        setAudioFormat(sample.channels, sample.sampleRate);
    if (!encoder_ && isVideo)
        encoder_ = VideoEncoder::encoderForPath(filePath(currentFile_), cy_, cx_, channels_, samplerate_);
    if (discont_) {
        // Pictures are dropped until the first sound after a pause, because the gap is measured on
        // the sound track.
        if (isVideo)
            return;
        discont_ = false;
        double pts = sample.presentationTime - timeOffset_;
        kit::log::info("Setting offset from " + std::string(isVideo ? "video" : "audio"));
        if (lastAudio_ > 0) {
            // Makes the new sound start where the last one ended. If sound ended at 5.0 and
            // resumes at 8.0, the gap and offset are 3.0 and the sample moves to 5.0. If a later
            // pause runs from 7.0 on the file's timeline to a raw 14.0, pts is 11.0, the gap 4.0
            // and the offset 7.0.
            double gap = pts - lastAudio_;
            char line[96];
            std::snprintf(line, sizeof line, "Adding %f to %f (pts %f)", gap, timeOffset_, pts);
            kit::log::info(line);
            timeOffset_ += gap;
        }
        lastVideo_ = 0;
        lastAudio_ = 0;
    }
    kit::SampleBuffer shifted = timeOffset_ > 0 ? adjustTime(sample, timeOffset_) : sample;
    // End times are kept on the shifted timeline, which is why the offset is subtracted from pts
    // before the two are compared.
    double end = shifted.presentationTime + shifted.duration;
    if (isVideo)
        lastVideo_ = end;
    else
        lastAudio_ = end;
    if (!encoder_)
        return; // sound before the first picture: the file starts with its first picture
    encoder_->encodeFrame(shifted, isVideo, lastVideo_);
}

void CameraEngine::shutdown()
{
    std::shared_ptr<kit::CaptureSession> session;
    std::shared_ptr<VideoEncoder> encoder;
    {
        std::lock_guard guard(lock_);
        kit::log::info("shutting down server");
        // Both are moved out under the lock and stopped after it is released, so a callback
        // waiting for lock_ can go on, see isCapturing_ false and return.
        session = std::move(session_);
        encoder = std::move(encoder_);
        isCapturing_ = false;
    }
    if (session)
        session->stopRunning();
    if (encoder)
        encoder->finishWithCompletionHandler([] { kit::log::info("Capture completed"); });
}
