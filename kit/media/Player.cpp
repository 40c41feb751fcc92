/*
 * Plays one item by mapping clock time to item time and showing the decoded frames as they fall
 * due. Position is stored as an anchor, an item time paired with a clock reading, and is moved on
 * by the rate when asked for. Taking an item starts an engine; its ready event starts a chain of
 * one-shot ticks, each of which takes a due frame, passes it to the observers, handles the end and
 * schedules the next tick. Nothing here is locked, so calls belong on the main loop, where the
 * engine's events arrive too.
 */
#include "kit/media/Player.h"

#include <algorithm>
#include <cmath>

#include "kit/base/Clock.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Json.h"
#include "kit/base/NotificationCenter.h"
#include "kit/media/MediaAsset.h"
#include "kit/media/PlaybackEngine.h"

namespace kit {

namespace {

// How often a player looks again while it waits for data it has not got yet.
constexpr double kPollInterval = 1.0 / 60;
// Frames this close before a tick count as due (the virtual clock's rounding at 1.7e9 s is 2e-7).
constexpr double kDueTolerance = 1e-4;

} // namespace

// --- PlayerItem ---------------------------------------------------------------------------------------

PlayerItem::PlayerItem(std::shared_ptr<MediaAsset> asset) : asset_(std::move(asset)) {}

std::shared_ptr<PlayerItem> PlayerItem::playerItemWithURL(const std::string& url)
{
    return std::make_shared<PlayerItem>(MediaAsset::assetWithURL(url));
}

std::shared_ptr<PlayerItem> PlayerItem::playerItemWithAsset(std::shared_ptr<MediaAsset> asset)
{
    return std::make_shared<PlayerItem>(std::move(asset));
}

// --- Player: making -----------------------------------------------------------------------------------

Player::Player() = default;

std::shared_ptr<Player> Player::create()
{
    return std::make_shared<Player>();
}

std::shared_ptr<Player> Player::playerWithURL(const std::string& url)
{
    return playerWithPlayerItem(PlayerItem::playerItemWithURL(url));
}

// Goes through create() because loading needs a player already held by a shared_ptr: startEngine()
// takes weak_from_this() and changeRate() calls shared_from_this().
std::shared_ptr<Player> Player::playerWithPlayerItem(std::shared_ptr<PlayerItem> item)
{
    auto player = create();
    player->replaceCurrentItemWithPlayerItem(std::move(item));
    return player;
}

Player::~Player()
{
    if (tickTimer_)
        RunLoop::main().cancel(tickTimer_);
    stopEngine();
}

// --- Item ---------------------------------------------------------------------------------------------

void Player::stopEngine()
{
    engine_.reset(); // interrupts a blocked read and joins the decoding thread
}

void Player::startEngine()
{
    if (!item_ || !item_->asset())
        return;
    media::PlaybackEngine::Options options;
    options.urls = item_->asset()->urls();
    options.stallTimeout = item_->stallTimeout();
    options.serverAddressesOnly = item_->serverAddressesOnly();
    options.playSound = playsSound_;
    options.volume = volume_;
    options.look = look_;
    // Weak references, because the player owns the engine and the engine keeps these callbacks;
    // strong ones would form a cycle and the player would never be destroyed.
    std::weak_ptr<Player> weak = weak_from_this();
    std::weak_ptr<PlayerItem> weakItem = item_;
    media::PlaybackEngine::Events events;
    events.ready = [weak, weakItem](const media::StreamInfo& info) {
        auto self = weak.lock();
        if (self && self->item_ == weakItem.lock())
            self->onReady(info);
    };
    events.failed = [weak, weakItem](const Error& error) {
        auto self = weak.lock();
        if (self && self->item_ == weakItem.lock())
            self->onFailed(error);
    };
    engine_ = std::make_unique<media::PlaybackEngine>(std::move(options), std::move(events));
    // Passes on a rate set before this engine existed, as changeRate() can only tell an engine
    // that is already there.
    engine_->setPlaying(rate_ > 0);
}

void Player::replaceCurrentItemWithPlayerItem(std::shared_ptr<PlayerItem> item)
{
    if (item == item_)
        return;
    stopEngine();
    // Makes the completions of seeks still pending on the old item report false.
    ++seekSerial_;
    item_ = std::move(item);
    currentImage_ = nullptr;
    currentRaw_ = nullptr;
    framesShown_ = 0;
    needFrame_ = true;
    anchorTime_ = 0;
    anchorClock_ = Clock::monotonic();
    if (item_) {
        item_->status_ = PlayerItemStatus::unknown;
        item_->error_.reset();
        startEngine();
    } else if (rate_ != 0) {
        changeRate(0);
    }
}

// --- Timeline -----------------------------------------------------------------------------------------

double Player::currentTime() const
{
    // Until the item is ready the time stands still at the anchor, even at rate 1, so loading does
    // not use up the timeline.
    if (!item_ || item_->status_ != PlayerItemStatus::readyToPlay || rate_ == 0)
        return anchorTime_;
    // With anchor time 12 taken at clock 100, clock 103.5 at rate 1 gives 15.5; an item 15 seconds
    // long holds it at 15.
    double t = anchorTime_ + (Clock::monotonic() - anchorClock_) * rate_;
    if (!item_->live_ && item_->duration_ > 0)
        t = std::min(t, item_->duration_);
    return t;
}

void Player::setAnchor(double itemTime)
{
    anchorTime_ = itemTime;
    anchorClock_ = Clock::monotonic();
}

// The inverse of currentTime(): with anchor time 12 at clock 100 and rate 1, item time 12.5 falls
// at clock 100.5, so at clock 100.2 the delay is 0.3. A time already past gives 0.
double Player::clockDelayUntil(double itemTime) const
{
    if (rate_ <= 0)
        return kPollInterval;
    double at = anchorClock_ + (itemTime - anchorTime_) / rate_;
    return std::max(0.0, at - Clock::monotonic());
}

void Player::setRate(double rate)
{
    rate = std::max(0.0, rate);
    if (rate == rate_)
        return;
    changeRate(rate);
    if (rate > 0)
        scheduleTick(0);
}

void Player::changeRate(double rate)
{
    double old = rate_;
    // Must come before rate_ changes, since currentTime() still needs the old rate. Pausing 5
    // seconds after an anchor at 0 stores 5; with the rate zeroed first it would fall back to 0.
    setAnchor(currentTime());
    rate_ = rate;
    if (engine_)
        engine_->setPlaying(rate > 0);
    auto self = shared_from_this();
    NotificationCenter::defaultCenter().post(kPlayerRateNotification, self, Json{{"new", rate}, {"old", old}});
}

void Player::seekToTime(double seconds, std::function<void(bool)> completion)
{
    uint64_t serial = ++seekSerial_;
    bool live = item_ && item_->live_;
    if (item_ && !live) {
        seconds = std::max(0.0, seconds);
        // The duration is known only once the item is ready, so an earlier seek is limited at 0
        // alone. Its target stays in the anchor, and onReady() starts from there.
        if (item_->status_ == PlayerItemStatus::readyToPlay && item_->duration_ > 0)
            seconds = std::min(seconds, item_->duration_);
        setAnchor(seconds);
        if (engine_)
            engine_->seek(seconds);
        needFrame_ = true;
        scheduleTick(0);
    }
    if (!completion)
        return;
    std::weak_ptr<Player> weak = weak_from_this();
    dispatch::main([weak, serial, live, completion = std::move(completion)] {
        auto self = weak.lock();
        // If a seek with serial 7 is followed by one with serial 8 before this runs, the first
        // reports false and the second true. It does not wait for the new frame to be shown.
        completion(self && self->seekSerial_ == serial && !live);
    });
}

void Player::setLook(const PhotoLook& look)
{
    if (look == look_)
        return;
    look_ = look;
    if (engine_)
        engine_->setLook(look);
    // The frame on show takes the new look at once (frames already decoded take it when shown).
    if (currentRaw_) {
        // Starts from the raw picture, because applying the look to currentImage_ would stack it
        // on the previous one.
        auto image = look.isEmpty() ? currentRaw_ : look.apply(*currentRaw_);
        if (image)
            show(image, currentRaw_);
    }
}

// --- Events from the decoder ----------------------------------------------------------------------------

void Player::onReady(const media::StreamInfo& info)
{
    item_->status_ = PlayerItemStatus::readyToPlay;
    item_->live_ = info.live;
    item_->duration_ = info.live ? 0 : info.duration;
    item_->presentationSize_ = {double(info.displayWidth()), double(info.displayHeight())};
    // Takes anchorTime_ rather than currentTime(), which now counts from the old clock reading:
    // after 2 seconds of loading at rate 1, playback would begin 2 seconds in.
    setAnchor(anchorTime_); // the timeline starts moving now
    needFrame_ = true;
    postItem(kPlayerItemStatusNotification, item_);
    scheduleTick(0);
}

void Player::onFailed(const Error& error)
{
    auto self = shared_from_this();
    auto item = item_;
    // Read before the status is overwritten; an item that never became ready gets the status
    // notice but not the failed-to-play one.
    bool wasReady = item->status_ == PlayerItemStatus::readyToPlay;
    item->status_ = PlayerItemStatus::failed;
    item->error_ = error;
    if (rate_ != 0)
        changeRate(0);
    postItem(kPlayerItemStatusNotification, item);
    if (wasReady)
        postItem(kPlayerItemFailedToPlayToEndTimeNotification, item, error);
}

void Player::postItem(const char* name, const std::shared_ptr<PlayerItem>& item, std::optional<Error> error)
{
    Json info = Json::object();
    info["new"] = static_cast<int>(item->status_);
    if (error) {
        info["error"] = error->description;
        info["code"] = error->code;
        info["domain"] = error->domain;
    }
    NotificationCenter::defaultCenter().post(name, item, info);
}

// --- Showing frames ---------------------------------------------------------------------------------------

void Player::scheduleTick(double delay)
{
    if (tickTimer_)
        RunLoop::main().cancel(tickTimer_);
    std::weak_ptr<Player> weak = weak_from_this();
    tickTimer_ = RunLoop::main().schedule(Clock::now() + delay, [weak] {
        if (auto self = weak.lock()) {
            // Cleared before tick() runs, as tick() usually stores a new timer id here that must
            // not be lost.
            self->tickTimer_ = 0;
            self->tick();
        }
    });
}

void Player::show(const ImagePtr& frame, const ImagePtr& raw)
{
    currentImage_ = frame;
    currentRaw_ = raw;
    ++framesShown_;
    // Iterates over a copy so that an observer may add or remove observers during the call; one
    // removed meanwhile still gets this frame.
    auto observers = frameObservers_;
    for (auto& [id, observer] : observers)
        observer(frame);
}

uint64_t Player::addFrameObserver(FrameObserver observer)
{
    uint64_t id = nextObserverId_++;
    frameObservers_.emplace_back(id, std::move(observer));
    return id;
}

void Player::removeFrameObserver(uint64_t id)
{
    std::erase_if(frameObservers_, [id](const auto& entry) { return entry.first == id; });
}

void Player::reachedEnd(double time)
{
    auto item = item_;
    if (loops_ && !item->live_) {
        postItem(kPlayerItemDidPlayToEndTimeNotification, item);
        // Rewinds only if the item is still current and playing, in case an observer of the end
        // notice replaced or paused it.
        if (item_ == item && rate_ > 0) {
            setAnchor(0);
            if (engine_)
                engine_->seek(0);
        }
        return;
    }
    setAnchor(time);
    // Comes before the end notice, so that an observer which starts playback again is not paused
    // afterwards.
    changeRate(0);
    postItem(kPlayerItemDidPlayToEndTimeNotification, item);
}

void Player::tick()
{
    if (!engine_ || !item_ || item_->status_ != PlayerItemStatus::readyToPlay)
        return;
    auto self = shared_from_this(); // observers may release the player
    auto item = item_;
    const bool live = item->live_;
    const double duration = item->duration_;
    // On the virtual clock the main loop waits for the decoder, so that what shows at a time does
    // not depend on thread scheduling. A live stream is never waited for: its data comes when it comes.
    const bool wait = Clock::isVirtual() && !live && (rate_ > 0 || needFrame_);
    double now = currentTime();
    // For a 10 second item the end counts as reached from 9.9999.
    bool atEnd = rate_ > 0 && !live && duration > 0 && now >= duration - kDueTolerance;

    auto frame = engine_->takeFrameAt(atEnd ? duration : now + kDueTolerance, wait);
    // Covers a first frame that lies later than the current time, such as one at 0.08 while paused
    // at 0. It is only peeked at, so it stays queued for its own time.
    if (!frame && needFrame_)
        frame = engine_->peekFirstFrame(wait);
    if (frame) {
        needFrame_ = false;
        show(frame->image, frame->raw);
        // Observers called by show() may have replaced the item, which makes the values read above
        // stale.
        if (item_ != item || !engine_)
            return;
    }
    if (rate_ > 0 && (atEnd || (live && engine_->isDrained()))) {
        reachedEnd(atEnd ? duration : now);
        if (item_ != item)
            return;
    }
    if (rate_ > 0) {
        // The next frame's time, or the end; while the decoder has nothing queued yet, look again soon.
        double next = engine_->nextFrameTime();
        // No frame queued but more to come means polling. Once drained, the wait runs to the end
        // instead: at 8.5 of 10 seconds with rate 1, the next tick is 1.5 seconds away.
        if (std::isinf(next) && !engine_->isDrained())
            scheduleTick(kPollInterval);
        else
            scheduleTick(clockDelayUntil(!live && duration > 0 ? std::min(next, duration) : next));
    } else if (needFrame_) {
        // While paused, ticks go on only until the awaited frame has been shown; after that a seek
        // or a new rate starts them again.
        scheduleTick(kPollInterval);
    }
}

} // namespace kit
