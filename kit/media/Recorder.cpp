/*
 * Records camera pictures and sound into movie segments and collects them in a session. A timer on
 * the main run loop drives tick, which takes a picture, shows it in the preview and, while
 * recording, hands it with a matching slice of sound to a serial queue. That queue does the
 * encoder work: record queues the opening, tick the appends and pause the closing, so their order
 * there is the order of the calls. pause then returns to the main loop to add the finished piece
 * to the session and report it. State shared by the two sides sits in a Segment that each queued
 * job keeps alive.
 */
#include "kit/media/Recorder.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

#include "kit/base/Clock.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"
#include "kit/media/AudioOutput.h"
#include "kit/media/MediaAsset.h"
#include "kit/media/MediaReader.h"
#include "kit/media/MovieEncoder.h"
#include "kit/media/Player.h"
#include "kit/media/SampleLibrary.h"
#include "kit/ui/View.h"

namespace kit {

namespace {

constexpr double kFrameRate = 30;
constexpr int kSampleRate = 44100;

// The queue is allocated once and not deleted, so no static destructor tears it down at exit while
// jobs may still be waiting.
dispatch::SerialQueue& recordingQueue()
{
    static auto* queue = new dispatch::SerialQueue("kit.media.recorder");
    return *queue;
}

std::shared_ptr<Recorder>& sharedSlot()
{
    static std::shared_ptr<Recorder> shared;
    return shared;
}

} // namespace

// --- Segments and sessions -------------------------------------------------------------------------------

std::shared_ptr<RecordSessionSegment> RecordSessionSegment::segmentWithURL(const std::string& url)
{
    // Live sources are refused along with files that hold no video, since a segment needs a fixed
    // duration.
    auto probe = media::probeMedia(url);
    if (!probe.ok || !probe.info.hasVideo || probe.info.live)
        return nullptr;
    return std::make_shared<RecordSessionSegment>(url, probe.info.duration);
}

ImagePtr RecordSessionSegment::thumbnail() const
{
    return MediaAsset::assetWithURL(url_)->copyImageAtTime(0);
}

std::shared_ptr<RecordSession> RecordSession::create()
{
    return std::make_shared<RecordSession>();
}

RecordSession::RecordSession() : identifier_(uuidString()) {}

std::string RecordSession::segmentsDirectory() const
{
    return files::join(files::temporaryFolder(), "RecordSession-" + identifier_);
}

std::string RecordSession::outputUrl() const
{
    // Any fileType other than "mov" gives the mp4 ending.
    return files::join(files::temporaryFolder(), identifier_ + "-RecordSession." + (fileType == "mov" ? "mov" : "mp4"));
}

double RecordSession::duration() const
{
    double total = 0;
    for (const auto& segment : segments_)
        total += segment->duration();
    return total;
}

void RecordSession::addSegment(RecordSessionSegmentPtr segment)
{
    if (segment)
        segments_.push_back(std::move(segment));
}

bool RecordSession::addSegmentWithURL(const std::string& url)
{
    auto segment = RecordSessionSegment::segmentWithURL(url);
    if (!segment)
        return false;
    segments_.push_back(std::move(segment));
    return true;
}

bool RecordSession::removeSegmentAtIndex(size_t index, bool deleteFile)
{
    if (index >= segments_.size())
        return false;
    // The file goes first because its path is read from the element that erase destroys.
    if (deleteFile)
        files::remove(segments_[index]->url());
    segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

void RecordSession::removeAllSegments(bool deleteFiles)
{
    // Removing from the end shifts no elements and keeps the index in range until the list is
    // empty.
    while (!segments_.empty())
        removeSegmentAtIndex(segments_.size() - 1, deleteFiles);
}

std::shared_ptr<MediaAsset> RecordSession::assetRepresentingSegments() const
{
    if (segments_.empty())
        return nullptr;
    std::vector<std::string> urls;
    for (const auto& segment : segments_)
        urls.push_back(segment->url());
    return MediaAsset::assetWithSegments(std::move(urls));
}

// --- Recorder ------------------------------------------------------------------------------------------------

// The segment being recorded: its encoder lives on the recording queue.
struct Recorder::Segment {
    // Held by each queued job while it uses encoder or error. Once error is set, later appends are
    // skipped and pause cancels the file instead of finishing it.
    std::mutex mutex;
    std::unique_ptr<media::MovieEncoder> encoder;
    std::optional<Error> error;
    std::string path;
};

// The camera's picture from a video file, when one is named.
struct Recorder::CameraVideo {
    std::shared_ptr<Player> player;
};

std::shared_ptr<Recorder> Recorder::sharedRecorder()
{
    auto& slot = sharedSlot();
    if (!slot)
        slot = std::make_shared<Recorder>();
    return slot;
}

// Stops the recorder before letting go of it, because other owners may keep it alive. The next
// sharedRecorder call makes a new one.
void Recorder::resetShared()
{
    auto& slot = sharedSlot();
    if (slot)
        slot->stopRunning();
    slot.reset();
}

Recorder::Recorder() = default;

Recorder::~Recorder()
{
    if (tickTimer_)
        RunLoop::main().cancel(tickTimer_);
}

void Recorder::startRunning()
{
    if (running_)
        return;
    running_ = true;
    sceneStart_ = Clock::monotonic();
    microphone_ = media::AudioInput::open();
    // An unset or empty variable leaves the synthetic scene in use. The video loops without sound,
    // as the recorded sound comes from the microphone or the tone.
    const char* video = std::getenv("KIV_CAMERA_VIDEO");
    if (video && *video && !cameraVideo_) {
        cameraVideo_ = std::make_unique<CameraVideo>();
        cameraVideo_->player = Player::playerWithURL(video);
        cameraVideo_->player->setPlaysSound(false);
        cameraVideo_->player->setLoops(true);
        cameraVideo_->player->play();
    }
    scheduleTick();
}

void Recorder::stopRunning()
{
    // An open segment is closed first; its queued job finishes on its own and does not need the
    // camera to run.
    if (recording_)
        pause();
    running_ = false;
    cameraVideo_.reset();
    microphone_.reset();
    if (tickTimer_)
        RunLoop::main().cancel(tickTimer_);
    tickTimer_ = 0;
}

void Recorder::setPreviewView(const std::shared_ptr<View>& view)
{
    // The old view would otherwise keep showing the last picture set on it.
    if (auto old = preview_.lock())
        old->layer().setContents(nullptr);
    preview_ = view;
    if (view) {
        view->layer().setContentsGravity(aspectFill ? ContentsGravity::resizeAspectFill
                                                    : ContentsGravity::resizeAspect);
        view->layer().setMasksToBounds(true);
    }
}

void Recorder::setSession(std::shared_ptr<RecordSession> session)
{
    // pause captures the current session, so the open segment still lands in the old one.
    // Replacing session_ first would file it under the new session.
    if (recording_)
        pause();
    session_ = std::move(session);
}

void Recorder::scheduleTick()
{
    std::weak_ptr<Recorder> weak = weak_from_this();
    // Each timer fires once and tick schedules the next. The weak reference lets a recorder be
    // destroyed while a tick is pending.
    tickTimer_ = RunLoop::main().schedule(Clock::now() + 1 / kFrameRate, [weak] {
        if (auto self = weak.lock()) {
            // Cleared before tick runs, because tick schedules a new timer only when none is set.
            self->tickTimer_ = 0;
            self->tick();
        }
    });
}

ImagePtr Recorder::cameraFrame(double now)
{
    // Until the video player has its first image, the synthetic scene stands in.
    if (cameraVideo_ && cameraVideo_->player->currentImage())
        return cameraVideo_->player->currentImage();
    return media::syntheticCameraFrame(int(videoSize.width), int(videoSize.height), now, device);
}

void Recorder::record()
{
    if (recording_)
        return;
    if (!running_)
        startRunning();
    if (!session_)
        session_ = RecordSession::create();
    recording_ = true;
    segmentFrames_ = 0;
    if (microphone_)
        microphone_->clear(); // a segment's sound starts with its first picture
    segment_ = std::make_shared<Segment>();
    // The serial counts on across sessions, and the random part keeps names apart between
    // recorders that write to the same folder.
    segment_->path = files::join(session_->segmentsDirectory(), "segment-" + std::to_string(++segmentSerial_) + "-" +
                                                                    uuidString().substr(0, 8) + ".mp4");
    media::MovieSettings settings;
    settings.container = "mp4";
    settings.width = int(videoSize.width);
    settings.height = int(videoSize.height);
    settings.frameRate = kFrameRate;
    // One key frame per 30 frames, which is one a second.
    settings.keyFrameInterval = int(kFrameRate);
    // The job gets its own reference, since segment_ may be moved out by pause before the queue
    // reaches it. A failed opening is kept in error and makes the later jobs skip their work.
    auto segment = segment_;
    recordingQueue().async([segment, settings] {
        std::lock_guard lock(segment->mutex);
        Error error;
        segment->encoder = media::MovieEncoder::create(segment->path, settings, &error);
        if (!segment->encoder)
            segment->error = error;
    });
}

void Recorder::tick()
{
    if (!running_)
        return;
    // The scene moves with the camera's own time, the same from each start on.
    ImagePtr frame = cameraFrame(Clock::monotonic() - sceneStart_);
    if (auto view = preview_.lock())
        view->layer().setContents(frame);
    if (recording_ && segment_ && frame) {
        // The time comes from the frame count and not from the clock, so a late tick leaves no
        // gap: frame 45 is always at 1.5 s.
        double time = double(segmentFrames_) / kFrameRate;
        ++segmentFrames_;
        // One frame's worth of sound: from the microphone (silence where it has not caught up), or
        // a soft 440 Hz tone from the stand-in microphone.
        int first = int(std::llround(time * kSampleRate));
        // The count is the difference of two rounded positions, so neighbouring slices meet
        // without gap or overlap. At these rates each is 1470 samples: frame 2 starts at 2940 and
        // ends at 4410.
        int count = int(std::llround((time + 1 / kFrameRate) * kSampleRate)) - first;
        std::vector<float> samples(size_t(count) * 2);
        if (microphone_) {
            microphone_->read(samples.data(), count);
        } else {
            // The phase uses the position in the segment, first + i, so the tone runs on smoothly
            // from slice to slice. Left and right get the same value.
            for (int i = 0; i < count; ++i)
                samples[size_t(i) * 2] = samples[size_t(i) * 2 + 1] = float(
                    0.1 * std::sin(2 * M_PI * 440 * (first + i) / kSampleRate));
        }
        bool fill = aspectFill;
        auto segment = segment_;
        // Everything is captured by value, because the main loop may change aspectFill or open
        // another segment before this job runs.
        recordingQueue().async([segment, frame, time, samples = std::move(samples), count, fill] {
            std::lock_guard lock(segment->mutex);
            if (!segment->encoder || segment->error)
                return;
            Error error;
            if (!segment->encoder->addImage(*frame, time,
                                            fill ? media::FrameFit::aspectFill : media::FrameFit::aspectFit, &error) ||
                !segment->encoder->addAudio(samples.data(), count, time, &error))
                segment->error = error;
        });
        if (auto d = delegate.lock())
            d->recorderDidAppendVideoSampleBuffer(*this);
    }
    // The delegate may have stopped the recorder, or stopped and restarted it. Checking both
    // values avoids a tick after a stop and a second timer after a restart.
    if (running_ && !tickTimer_)
        scheduleTick();
}

void Recorder::pause(std::function<void(bool)> completion)
{
    // Even with nothing to close, the completion is posted to the main loop and not called inside
    // pause.
    if (!recording_ || !segment_) {
        if (completion)
            dispatch::main([completion] { completion(false); });
        return;
    }
    // From here on tick appends nothing to this segment, and record may open the next one at once
    // while this one is still being finished.
    recording_ = false;
    auto segment = std::move(segment_);
    auto session = session_;
    int64_t frames = segmentFrames_;
    std::weak_ptr<Recorder> weak = weak_from_this();
    recordingQueue().async([segment, session, frames, weak, completion] {
        bool made = false;
        {
            std::lock_guard lock(segment->mutex);
            if (segment->encoder) {
                Error error;
                // finish is reached only with at least one frame and no earlier error. In the
                // other cases, and when finish itself fails, the encoder is cancelled.
                made = frames > 0 && !segment->error && segment->encoder->finish(&error);
                if (!made)
                    segment->encoder->cancel();
                segment->encoder.reset();
            }
        }
        // The length follows from the frame count: 45 frames give 1.5 s.
        double duration = double(frames) / kFrameRate;
        std::string path = segment->path;
        dispatch::main([weak, session, made, path, duration, completion] {
            RecordSessionSegmentPtr piece;
            if (made && session) {
                piece = std::make_shared<RecordSessionSegment>(path, duration);
                session->addSegment(piece);
            }
            auto self = weak.lock();
            // The session already holds the piece when the delegate hears of it. If the recorder
            // is gone, the piece is still added and the completion still runs.
            if (self && piece) {
                if (auto d = self->delegate.lock())
                    d->recorderDidCompleteSegment(*self, piece);
            }
            if (completion)
                completion(made);
        });
    });
}

} // namespace kit
