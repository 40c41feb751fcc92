/*
 * Delivers synthetic camera pictures and tone samples through one-shot main-loop timers. Starting
 * resets the counters and books the first tick; a tick sends its picture, then the matching sound,
 * then books the next. All times are computed from the start time and running counts, so rounding
 * does not build up.
 */
#include "kit/media/CaptureSession.h"

#include <cmath>

#include "kit/base/Clock.h"
#include "kit/base/RunLoop.h"
#include "kit/media/SampleLibrary.h"
#include "kit/ui/View.h"

namespace kit {

std::shared_ptr<CaptureSession> CaptureSession::create()
{
    return std::make_shared<CaptureSession>();
}

CaptureSession::~CaptureSession()
{
    if (tickTimer_)
        RunLoop::main().cancel(tickTimer_);
}

void CaptureSession::startRunning()
{
    // A second start would reset the counters and add another timer beside the pending one.
    if (running_)
        return;
    running_ = true;
    frames_ = 0;
    audioFrames_ = 0;
    startTime_ = Clock::now();
    scheduleTick();
}

void CaptureSession::stopRunning()
{
    running_ = false;
    if (tickTimer_) {
        RunLoop::main().cancel(tickTimer_);
        tickTimer_ = 0;
    }
}

void CaptureSession::setPreviewView(const std::shared_ptr<View>& view)
{
    preview_ = view;
}

void CaptureSession::scheduleTick()
{
    // A weak reference lets the session die while a timer is pending.
    std::weak_ptr<CaptureSession> weak = weak_from_this();
    // The first tick fires 1/30 s after the start, though its picture is stamped with the start
    // time itself.
    double due = startTime_ + double(frames_ + 1) / kFrameRate;
    tickTimer_ = RunLoop::main().schedule(due, [weak] {
        if (auto self = weak.lock()) {
            // The timer has fired, so its id is dropped before callbacks can call stopRunning.
            self->tickTimer_ = 0;
            self->tick();
        }
    });
}

void CaptureSession::tick()
{
    if (!running_)
        return;
    double time = startTime_ + double(frames_) / kFrameRate;
    ++frames_;
    // A callback may release the last outside reference; this one lasts until the tick ends.
    auto keepAlive = shared_from_this();
    SampleBuffer video;
    video.type = MediaType::video;
    video.presentationTime = time;
    video.duration = 1 / kFrameRate;
    video.image = media::syntheticCameraFrame(int(videoSize.width), int(videoSize.height), time, device);
    if (auto view = preview_.lock())
        view->layer().setContents(video.image);
    if (onVideoSample)
        onVideoSample(video);

    int rate = audioSampleRate > 0 ? audioSampleRate : 48000;
    int channels = audioChannels > 0 ? audioChannels : 1;
    // Rounding the running total, not each piece, keeps sound in step: at 11025 Hz the pieces
    // alternate between 368 and 367 samples.
    auto end = int64_t(std::llround(double(frames_) / kFrameRate * rate));
    SampleBuffer audio;
    audio.type = MediaType::audio;
    audio.sampleRate = rate;
    audio.channels = channels;
    audio.presentationTime = startTime_ + double(audioFrames_) / rate;
    audio.duration = double(end - audioFrames_) / rate;
    audio.samples.resize(size_t(end - audioFrames_) * size_t(channels));
    for (int64_t i = audioFrames_; i < end; ++i) {
        // The index counts from the start, so the tone's phase continues across pieces.
        auto value = float(0.1 * std::sin(2 * M_PI * 440 * double(i) / rate));
        for (int c = 0; c < channels; ++c)
            audio.samples[size_t(i - audioFrames_) * size_t(channels) + size_t(c)] = value;
    }
    audioFrames_ = end;
    // The video callback may have stopped the session, in which case no sound follows.
    if (onAudioSample && running_)
        onAudioSample(audio);
    if (running_)
        scheduleTick();
}

} // namespace kit
