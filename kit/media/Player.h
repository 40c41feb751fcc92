#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/base/RunLoop.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"
#include "kit/media/MediaError.h"
#include "kit/media/PhotoLook.h"

// The platform's player: plays one item (a file, a progressive http(s) file, a live MPEG-TS or HLS
// stream, or a recording's joined segments) at a rate of 1 or 0, with seeking, an end-of-item
// notice and looping. Decoding runs on a background thread a bounded few frames ahead; the main
// loop shows each frame when it falls due on kit::Clock, so a test steps playback with the
// virtual clock. Frames that come late are dropped; playback never pauses for them. Sound goes to
// SDL2 when a real device exists (and the clock is real), otherwise the player is silent.
//
// Notifications (kit::NotificationCenter, object = the item or the player):
// - kPlayerItemDidPlayToEndTimeNotification: the item reached its end (also when looping).
// - kPlayerItemFailedToPlayToEndTimeNotification: reading failed while playing; userInfo holds
//   "error" (text) and "code"; a stalled stream fails with the time-out code -1001.
// - kPlayerItemStatusNotification: the item's status changed (userInfo "new": 0, 1, 2).
// - kPlayerRateNotification: the player's rate changed (userInfo "new" and "old"), the key-value
//   observation of "rate".
namespace kit {

class MediaAsset;
class Player;
class PlayerLayer;
namespace media {
class PlaybackEngine;
struct StreamInfo;
} // namespace media

inline constexpr const char* kPlayerItemDidPlayToEndTimeNotification = "AVPlayerItemDidPlayToEndTimeNotification";
inline constexpr const char* kPlayerItemFailedToPlayToEndTimeNotification =
    "AVPlayerItemFailedToPlayToEndTimeNotification";
inline constexpr const char* kPlayerItemStatusNotification = "kit.PlayerItem.status";
inline constexpr const char* kPlayerRateNotification = "kit.Player.rate";

enum class PlayerItemStatus { unknown, readyToPlay, failed };

// One item to play. It starts loading when a player takes it; an item belongs to one player at a
// time.
class PlayerItem final : public std::enable_shared_from_this<PlayerItem> {
public:
    static std::shared_ptr<PlayerItem> playerItemWithURL(const std::string& url);
    static std::shared_ptr<PlayerItem> playerItemWithAsset(std::shared_ptr<MediaAsset> asset);
    explicit PlayerItem(std::shared_ptr<MediaAsset> asset);

    const std::shared_ptr<MediaAsset>& asset() const { return asset_; }
    PlayerItemStatus status() const { return status_; }
    const std::optional<Error>& error() const { return error_; }
    // Seconds, known once ready; 0 before and for a live stream.
    double duration() const { return duration_; }
    bool isLive() const { return live_; }
    // The picture size as shown, known once ready.
    Size presentationSize() const { return presentationSize_; }

    // Seconds of kit::Clock time without data after which a read fails with a time-out (10 s).
    // Takes effect when a player next takes the item.
    double stallTimeout() const { return stallTimeout_; }
    void setStallTimeout(double seconds) { stallTimeout_ = seconds; }
    // Whether only http(s) addresses are played (the item fails on anything else, a local file
    // included). Takes effect when a player next takes the item.
    bool serverAddressesOnly() const { return serverAddressesOnly_; }
    void setServerAddressesOnly(bool only) { serverAddressesOnly_ = only; }

private:
    friend class Player;
    std::shared_ptr<MediaAsset> asset_;
    PlayerItemStatus status_ = PlayerItemStatus::unknown;
    std::optional<Error> error_;
    double duration_ = 0;
    bool live_ = false;
    Size presentationSize_;
    double stallTimeout_ = 10;
    bool serverAddressesOnly_ = false;
};

class Player final : public std::enable_shared_from_this<Player> {
public:
    static std::shared_ptr<Player> create();
    static std::shared_ptr<Player> playerWithURL(const std::string& url);
    static std::shared_ptr<Player> playerWithPlayerItem(std::shared_ptr<PlayerItem> item);
    Player();
    // Stops decoding at once and frees the item's decoder.
    ~Player();

    // --- Item ------------------------------------------------------------------------------------
    const std::shared_ptr<PlayerItem>& currentItem() const { return item_; }
    // Stops the old item's decoding and starts loading the new one at time 0. No item stops playing
    // (the rate becomes 0).
    void replaceCurrentItemWithPlayerItem(std::shared_ptr<PlayerItem> item);

    // --- Playback --------------------------------------------------------------------------------
    // 1 while playing (also while waiting for data), 0 when paused or at the end of the item.
    double rate() const { return rate_; }
    void setRate(double rate);
    void play() { setRate(1); }
    void pause() { setRate(0); }

    // Seconds on the item's timeline.
    double currentTime() const;
    // Moves to `seconds` (clamped to the item); the completion runs on the main loop with true, or
    // false when another seek replaced this one or the item changed. Live streams do not seek.
    void seekToTime(double seconds, std::function<void(bool finished)> completion = {});

    // When set, the item starts again from 0 at its end (posting the end notice) and the rate stays 1.
    bool loops() const { return loops_; }
    void setLoops(bool loops) { loops_ = loops; }

    // The look put on every frame shown (the empty look by default).
    const PhotoLook& look() const { return look_; }
    void setLook(const PhotoLook& look);

    // Whether the item's sound may play (when a device exists). Takes effect for the next item.
    bool playsSound() const { return playsSound_; }
    void setPlaysSound(bool plays) { playsSound_ = plays; }
    // The sound's volume, 0 (silent) to 1 (as recorded). Takes effect for the next item.
    float volume() const { return volume_; }
    void setVolume(float volume) { volume_ = volume < 0 ? 0 : (volume > 1 ? 1 : volume); }

    // The frame on show, nullptr before the first.
    ImagePtr currentImage() const { return currentImage_; }
    // Frames shown since the item was set.
    int64_t framesShown() const { return framesShown_; }

    // Called on the main loop with every new frame shown (player layers listen here).
    using FrameObserver = std::function<void(const ImagePtr&)>;
    uint64_t addFrameObserver(FrameObserver observer);
    void removeFrameObserver(uint64_t id);

    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

private:
    void startEngine();
    void stopEngine();
    void onReady(const media::StreamInfo& info);
    void onFailed(const Error& error);
    void changeRate(double rate);
    void setAnchor(double itemTime);
    double clockDelayUntil(double itemTime) const;
    void scheduleTick(double delay);
    void tick();
    void show(const ImagePtr& frame, const ImagePtr& raw);
    void reachedEnd(double time);
    void postItem(const char* name, const std::shared_ptr<PlayerItem>& item, std::optional<Error> error = {});

    std::shared_ptr<PlayerItem> item_;
    std::unique_ptr<media::PlaybackEngine> engine_;
    double rate_ = 0;
    double anchorTime_ = 0;  // item time at anchorClock_
    double anchorClock_ = 0; // kit::Clock::monotonic()
    bool loops_ = false;
    bool playsSound_ = true;
    float volume_ = 1;
    bool needFrame_ = false; // show the frame at the current time even while paused
    PhotoLook look_;
    ImagePtr currentImage_;
    ImagePtr currentRaw_; // the frame on show without the look
    int64_t framesShown_ = 0;
    RunLoop::TimerId tickTimer_ = 0;
    uint64_t seekSerial_ = 0;
    std::vector<std::pair<uint64_t, FrameObserver>> frameObservers_;
    uint64_t nextObserverId_ = 1;
};

} // namespace kit
