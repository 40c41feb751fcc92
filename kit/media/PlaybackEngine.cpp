/*
 * Decodes a movie on a thread of its own and hands out its pictures by time. run() reads frames,
 * converts them and fills queue_, and sends sound straight to the audio device; takeFrameAt() and
 * peekFirstFrame() serve pictures from that queue on the caller's thread. mutex_ guards the queue,
 * the look and the seek state, and changed_ wakes either side when the queue or the seek state
 * changes. A seek empties the queue and raises generation_, which keeps out pictures decoded
 * before it. Events are posted to the main thread.
 */
#include "kit/media/PlaybackEngine.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>

extern "C" {
#include <libavutil/frame.h>
}

#include "kit/base/Dispatch.h"
#include "kit/media/AudioOutput.h"
#include "kit/media/FrameConvert.h"
#include "kit/media/LookFilter.h"

namespace kit::media {

namespace {

// Counts decoding threads rather than engines: after a failure the thread is no longer counted
// though its engine still exists.
std::atomic<int> gRunning{0};

// How much sound may wait in the device queue before the decoder holds back.
constexpr double kMaxQueuedSound = 1.0;

} // namespace

int PlaybackEngine::runningCount()
{
    return gRunning.load();
}

PlaybackEngine::PlaybackEngine(Options options, Events events)
    : options_(std::move(options)), events_(std::move(events)), control_(std::make_shared<ReadControl>()),
      look_(options_.look), alive_(std::make_shared<bool>(true))
{
    control_->stallTimeout.store(options_.stallTimeout);
    if (options_.playSound)
        audio_ = AudioOutput::open();
    if (audio_)
        audio_->setPaused(true);
    gRunning.fetch_add(1);
    thread_ = std::thread([this] {
        run();
        gRunning.fetch_sub(1);
    });
}

PlaybackEngine::~PlaybackEngine()
{
    alive_.reset();
    control_->cancel();
    {
        // Taking the mutex after cancelling means a waiter has either seen the cancel or is
        // already asleep, so the notify below cannot fall between its test and its sleep.
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void PlaybackEngine::post(std::function<void()> task)
{
    // Expires when the destructor drops alive_, so a task still queued at that moment does
    // nothing.
    std::weak_ptr<bool> alive = alive_;
    dispatch::main([alive, task = std::move(task)] {
        if (alive.lock())
            task();
    });
}

void PlaybackEngine::run()
{
    MediaReader::Options readerOptions;
    readerOptions.control = control_;
    readerOptions.serverAddressesOnly = options_.serverAddressesOnly;
    readerOptions.decodeAudio = audio_ != nullptr;
    Error error;
    auto reader = MediaReader::openSegments(options_.urls, readerOptions, &error);
    if (!reader) {
        if (!control_->cancelled.load())
            post([events = events_, error] {
                if (events.failed)
                    events.failed(error);
            });
        std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
        return;
    }
    StreamInfo info = reader->info();
    post([events = events_, info] {
        if (events.ready)
            events.ready(info);
    });

    double frameDuration = info.frameRate > 0 ? 1.0 / info.frameRate : 1.0 / 30;
    FrameScaler scaler;
    LookFilter lookFilter;
    AudioResampler resampler(AudioOutput::kSampleRate, AudioOutput::kChannels, AV_SAMPLE_FMT_S16);
    FramePtr frame = makeFrame();
    FramePtr candidate; // the last frame before a seek's target, shown when no frame starts exactly there
    double skipUntil = -std::numeric_limits<double>::infinity();
    uint64_t generation = 0;

    // Scales and filters without holding the lock. The raw picture is kept beside the filtered one
    // so that withLook() can apply another look later.
    auto convert = [&](const AVFrame* source, double time, uint64_t gen) {
        PhotoLook look;
        {
            std::lock_guard lock(mutex_);
            look = look_;
        }
        DecodedFrame decoded;
        decoded.time = time;
        decoded.raw = scaler.toImage(source, info.rotation, options_.maxPicturePixels);
        decoded.image = decoded.raw;
        if (!look.isEmpty()) {
            FramePtr filtered = lookFilter.apply(source, look, AV_PIX_FMT_BGRA);
            if (filtered) {
                decoded.image = scaler.toImage(filtered.get(), info.rotation, options_.maxPicturePixels);
                decoded.look = look;
            }
        }
        if (!decoded.image)
            return;
        std::lock_guard lock(mutex_);
        // A seek came during the conversion: this picture belongs to the old position and must not
        // enter the emptied queue.
        if (gen != generation_ || seekPending_)
            return;
        queue_.push_back(std::move(decoded));
        changed_.notify_all();
    };

    for (;;) {
        bool doSeek = false;
        double target = 0;
        {
            std::unique_lock lock(mutex_);
            // After the end the thread sleeps here until a seek or a cancel instead of quitting,
            // so a finished movie can be sought again.
            changed_.wait(lock, [&] {
                return control_->cancelled.load() || seekPending_ ||
                       (!ended_ && queue_.size() < options_.maxQueuedFrames);
            });
            if (control_->cancelled.load())
                break;
            if (seekPending_) {
                seekPending_ = false;
                ended_ = false;
                doSeek = true;
                target = seekTarget_;
            }
            generation = generation_;
        }
        if (doSeek) {
            Error seekError;
            if (reader->seek(target, &seekError)) {
                skipUntil = target;
                candidate.reset();
            }
            // Cleared a second time because sound from the old position may have been pushed after
            // seek() cleared it.
            if (audio_)
                audio_->clear();
        }
        ReadResult result = reader->read(frame.get(), &error);
        if (result == ReadResult::video) {
            double time = reader->frameTime(frame.get(), result);
            // A frame that is over by the target is held, not shown. At 30 fps with target 1.01,
            // the frame at 0.967 is over at 1.0 and held; the one at 1.0 lasts to 1.033 and is
            // shown.
            if (time + frameDuration <= skipUntil + 1e-6) {
                candidate.reset(av_frame_clone(frame.get()));
                continue;
            }
            // Where frames lie far apart the held one covers the target: with frames at 0.5 and
            // 2.0 and target 1.0, the first is queued with time 1.0, then the second.
            if (candidate && time > skipUntil + 1e-6)
                convert(candidate.get(), skipUntil, generation);
            candidate.reset();
            skipUntil = -std::numeric_limits<double>::infinity();
            convert(frame.get(), time, generation);
            continue;
        }
        if (result == ReadResult::audio) {
            if (!audio_ || reader->frameTime(frame.get(), result) < skipUntil)
                continue;
            int samples = 0;
            auto pcm = resampler.convert(frame.get(), &samples);
            if (options_.volume < 1) {
                auto* sample = reinterpret_cast<int16_t*>(pcm.data());
                for (size_t i = 0; i < pcm.size() / sizeof(int16_t); ++i)
                    sample[i] = static_cast<int16_t>(sample[i] * options_.volume);
            }
            audio_->push(reinterpret_cast<const int16_t*>(pcm.data()), samples);
            std::unique_lock lock(mutex_);
            // Waits in slices of 20 ms to measure the device's queue again, and leaves early for a
            // seek or a cancel.
            while (audio_->queuedSeconds() > kMaxQueuedSound && !control_->cancelled.load() && !seekPending_)
                changed_.wait_for(lock, std::chrono::milliseconds(20));
            continue;
        }
        if (result == ReadResult::end) {
            // The target lay past the last frame, so that frame is queued with the target's time:
            // a seek to 10 in a clip of 8 seconds still gives a picture.
            if (candidate)
                convert(candidate.get(), skipUntil, generation);
            candidate.reset();
            std::lock_guard lock(mutex_);
            if (generation == generation_ && !seekPending_)
                ended_ = true;
            changed_.notify_all();
            continue;
        }
        // An error: a cancelled read just ends; anything else is reported once.
        if (!control_->cancelled.load())
            post([events = events_, error] {
                if (events.failed)
                    events.failed(error);
            });
        break;
    }
    std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
}

// Only notes the target and leaves the reader to run(). If several calls come before the thread
// wakes, the last target wins.
void PlaybackEngine::seek(double seconds)
{
    std::lock_guard lock(mutex_);
    queue_.clear();
    ++generation_;
    seekPending_ = true;
    seekTarget_ = std::max(0.0, seconds);
    ended_ = false;
    if (audio_)
        audio_->clear();
    changed_.notify_all();
}

// Pictures already queued keep their old look until withLook() redoes them on the way out.
void PlaybackEngine::setLook(const PhotoLook& look)
{
    std::lock_guard lock(mutex_);
    look_ = look;
}

void PlaybackEngine::setPlaying(bool playing)
{
    std::lock_guard lock(mutex_);
    playing_ = playing;
    if (audio_)
        audio_->setPaused(!playing);
}

// True when waiting longer cannot help: no more frames will come, or a later one is queued, which
// shows that those up to `time` have arrived.
bool PlaybackEngine::waitCondition(std::unique_lock<std::mutex>& lock, double time)
{
    (void)lock;
    if (stopped_ || (ended_ && !seekPending_))
        return true;
    return !queue_.empty() && queue_.back().time > time + 1e-6;
}

// Removes the pictures due by `time` and returns the newest. With 0.00, 0.033 and 0.067 queued and
// time 0.05, it drops the first, returns the second and leaves the third. The look is applied
// after the lock is released, so filtering does not hold up the decoder.
std::optional<DecodedFrame> PlaybackEngine::takeFrameAt(double time, bool wait, double maxWaitSeconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxWaitSeconds);
    std::optional<DecodedFrame> latest;
    PhotoLook look;
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            while (!queue_.empty() && queue_.front().time <= time + 1e-6) {
                latest = std::move(queue_.front());
                queue_.pop_front();
                changed_.notify_all();
            }
            if (!wait || waitCondition(lock, time) || (!queue_.empty() && queue_.front().time > time + 1e-6))
                break;
            if (changed_.wait_until(lock, deadline) == std::cv_status::timeout)
                break;
        }
        look = look_;
    }
    if (!latest)
        return std::nullopt;
    return withLook(std::move(*latest), look);
}

// Starts again from raw, since filtering the finished picture would stack one look on another. If
// the filter fails, the plain picture is shown.
DecodedFrame PlaybackEngine::withLook(DecodedFrame frame, const PhotoLook& look)
{
    if (frame.look == look || !frame.raw)
        return frame;
    frame.image = look.isEmpty() ? frame.raw : look.apply(*frame.raw);
    if (!frame.image)
        frame.image = frame.raw;
    frame.look = look;
    return frame;
}

// Copies the picture and leaves it in the queue for takeFrameAt().
std::optional<DecodedFrame> PlaybackEngine::peekFirstFrame(bool wait, double maxWaitSeconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxWaitSeconds);
    std::unique_lock lock(mutex_);
    while (wait && queue_.empty() && !stopped_ && !(ended_ && !seekPending_)) {
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout)
            break;
    }
    if (queue_.empty())
        return std::nullopt;
    DecodedFrame first = queue_.front();
    PhotoLook look = look_;
    lock.unlock();
    return withLook(std::move(first), look);
}

double PlaybackEngine::nextFrameTime()
{
    std::lock_guard lock(mutex_);
    return queue_.empty() ? std::numeric_limits<double>::infinity() : queue_.front().time;
}

// A pending seek counts as more to come, unless the thread has stopped.
bool PlaybackEngine::isDrained()
{
    std::lock_guard lock(mutex_);
    return queue_.empty() && ((ended_ && !seekPending_) || stopped_);
}

} // namespace kit::media
