#pragma once

#include <memory>
#include <string>

#include "kit/ui/View.h"

// The player of live streams and recordings: made for an address with a set of options, it gives a
// view to place on screen, prepares (opens and buffers), plays, pauses, stops and shuts down, and
// posts a notification when its first video frame has been shown. Built on kit::Player, so it plays
// progressive http(s) files and live MPEG-TS or HLS streams, and steps with kit::Clock. The
// addresses are a server's: only http(s) ones open, and what they lead to (playlists, segments,
// redirects) may use only http, https, tcp, tls, hls and crypto; anything else (a local file
// included) fails the playback.
//
// Notifications (object = the media player):
// - kMediaPlayerFirstVideoFrameRenderedNotification: the first picture is on screen; the duration
//   is known by then.
// - kMediaPlayerPlaybackDidFinishNotification: the stream or recording ended (userInfo "reason": 0
//   ended) or failed (reason 1, with "error" and "code"; a stream without data for the stall time
//   fails with -1001).
namespace kit {

class Player;
class PlayerLayer;

inline constexpr const char* kMediaPlayerFirstVideoFrameRenderedNotification =
    "kit.MediaPlayer.firstVideoFrameRendered";
inline constexpr const char* kMediaPlayerPlaybackDidFinishNotification = "kit.MediaPlayer.playbackDidFinish";

// The player's scaling modes in their usual numbering.
enum class MediaScalingMode { none = 0, aspectFit = 1, aspectFill = 2, fill = 3 };

struct MediaPlayerOptions {
    // Seconds without data before a stream fails with a time-out.
    double stallTimeout = 10;
    bool playsSound = true;
    static MediaPlayerOptions defaultOptions() { return {}; }
};

// The view a media player draws into: its video fills the view by the player's scaling mode.
class MediaPlayerView final : public View {
public:
    static std::shared_ptr<MediaPlayerView> create(const Rect& frame = {});
    const std::shared_ptr<PlayerLayer>& playerLayer() const { return playerLayer_; }

protected:
    friend class kit::Creation;
    explicit MediaPlayerView(const Rect& frame = {});
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<PlayerLayer> playerLayer_;
};

class MediaPlayer final : public std::enable_shared_from_this<MediaPlayer> {
public:
    static std::shared_ptr<MediaPlayer> create(
        const std::string& url, const MediaPlayerOptions& options = MediaPlayerOptions::defaultOptions());
    MediaPlayer(std::string url, MediaPlayerOptions options);
    ~MediaPlayer();

    const std::string& url() const { return url_; }
    std::shared_ptr<View> view();

    MediaScalingMode scalingMode() const { return scalingMode_; }
    void setScalingMode(MediaScalingMode mode);

    // Opens the address and starts buffering; play() before it prepares too.
    void prepareToPlay();
    bool isPreparedToPlay() const;
    void play();
    void pause();
    // Pauses and returns to the start (a recording) or drops the stream (live); play() starts again.
    void stop();
    // Stops for good and frees the decoder and the view's picture.
    void shutdown();
    bool isPlaying() const;

    // Seconds; 0 until known and for live streams.
    double duration() const;
    double currentPlaybackTime() const;
    // Seeks a recording; ignored for live streams.
    void setCurrentPlaybackTime(double seconds);

    // The underlying player (tests, the desktop shell).
    const std::shared_ptr<Player>& player() const { return player_; }

    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

private:
    void ensurePlayer();
    void observe();

    std::string url_;
    MediaPlayerOptions options_;
    std::shared_ptr<Player> player_;
    std::shared_ptr<MediaPlayerView> view_;
    MediaScalingMode scalingMode_ = MediaScalingMode::aspectFit;
    bool firstFrameShown_ = false;
    bool shutDown_ = false;
    uint64_t frameObserver_ = 0;
    struct Tokens;
    std::unique_ptr<Tokens> tokens_;
};

} // namespace kit
