/*
 * Plays one address through a Player and shows it in a view, turning the player's events into the
 * media player's own notifications. The Player is made late, by the first prepare or play, and the
 * view by the first view() call; whichever comes second connects the two. stop() keeps a
 * recording's player but drops a live stream's, so the next play() builds a new one, while
 * shutdown() bars any further player.
 */
#include "kit/media/MediaPlayer.h"

#include "kit/base/Json.h"
#include "kit/base/NotificationCenter.h"
#include "kit/media/Player.h"
#include "kit/media/PlayerLayer.h"

namespace kit {

// --- View -------------------------------------------------------------------------------------------------

std::shared_ptr<MediaPlayerView> MediaPlayerView::create(const Rect& frame)
{
    return kit::create<MediaPlayerView>(frame);
}

MediaPlayerView::MediaPlayerView(const Rect& frame) : View(frame), playerLayer_(PlayerLayer::create()) {}

void MediaPlayerView::setup()
{
    View::setup();
    setBackgroundColor(Color::blackColor());
    layer().insertSublayer(playerLayer_, 0);
    playerLayer_->setFrame(bounds());
}

void MediaPlayerView::layoutSubviews()
{
    // The video layer gets the view's bounds again at each layout, so it follows a resized view.
    playerLayer_->setFrame(bounds());
}

// --- Player -----------------------------------------------------------------------------------------------

struct MediaPlayer::Tokens {
    ObserverToken end;
    ObserverToken failed;
};

std::shared_ptr<MediaPlayer> MediaPlayer::create(const std::string& url, const MediaPlayerOptions& options)
{
    return std::make_shared<MediaPlayer>(url, options);
}

// Nothing is opened here. The empty Tokens exists from the start because observe() writes into it
// without a check.
MediaPlayer::MediaPlayer(std::string url, MediaPlayerOptions options)
    : url_(std::move(url)), options_(options), tokens_(std::make_unique<Tokens>())
{}

// Weak references to this object have already expired here, so the observers' callbacks find
// nothing and post nothing during the teardown.
MediaPlayer::~MediaPlayer()
{
    shutdown();
}

std::shared_ptr<View> MediaPlayer::view()
{
    if (!view_) {
        view_ = MediaPlayerView::create();
        // view_ must be set before this call, which otherwise only stores the mode and returns. It
        // brings a mode chosen earlier to the new layer.
        setScalingMode(scalingMode_);
        if (player_)
            view_->playerLayer()->setPlayer(player_);
    }
    return view_;
}

// The mode is kept even without a view, for view() to apply later. Both none and aspectFit show
// the whole picture with its proportions.
void MediaPlayer::setScalingMode(MediaScalingMode mode)
{
    scalingMode_ = mode;
    if (!view_)
        return;
    VideoGravity gravity = mode == MediaScalingMode::aspectFill ? VideoGravity::resizeAspectFill
                           : mode == MediaScalingMode::fill     ? VideoGravity::resize
                                                                : VideoGravity::resizeAspect;
    view_->playerLayer()->setVideoGravity(gravity);
}

void MediaPlayer::ensurePlayer()
{
    // After shutdown() this leaves player_ null, so callers test it again before use.
    if (player_ || shutDown_)
        return;
    auto item = PlayerItem::playerItemWithURL(url_);
    item->setStallTimeout(options_.stallTimeout);
    // The addresses it plays come from a server: a local file or another protocol is refused.
    item->setServerAddressesOnly(true);
    player_ = Player::create();
    player_->setPlaysSound(options_.playsSound);
    player_->replaceCurrentItemWithPlayerItem(item);
    // A live stream opened anew after stop() reports its first picture again.
    firstFrameShown_ = false;
    if (view_)
        view_->playerLayer()->setPlayer(player_);
    observe();
}

void MediaPlayer::observe()
{
    // The callbacks hold this object weakly: it owns the player, and the player holds the frame
    // callback, so a strong reference would keep both alive forever.
    std::weak_ptr<MediaPlayer> weak = weak_from_this();
    frameObserver_ = player_->addFrameObserver([weak](const ImagePtr&) {
        auto self = weak.lock();
        if (!self || self->firstFrameShown_)
            return;
        // Set before posting, so a handler that causes another frame callback cannot bring a
        // second notification.
        self->firstFrameShown_ = true;
        NotificationCenter::defaultCenter().post(kMediaPlayerFirstVideoFrameRenderedNotification, self);
    });
    // The item's address limits both observers to this player's item. It is taken once, so a new
    // item needs observe() to run again.
    const void* item = player_->currentItem().get();
    tokens_->end = NotificationCenter::defaultCenter().addObserver(
        kPlayerItemDidPlayToEndTimeNotification,
        [weak](const Notification&) {
            if (auto self = weak.lock())
                NotificationCenter::defaultCenter().post(kMediaPlayerPlaybackDidFinishNotification, self,
                                                         Json{{"reason", 0}});
        },
        item);
    tokens_->failed = NotificationCenter::defaultCenter().addObserver(
        kPlayerItemStatusNotification,
        [weak](const Notification& n) {
            auto self = weak.lock();
            // Only the change to failed is reported. The player may have been dropped by stop() or
            // shutdown() by the time this runs, hence the check before its item is used.
            if (!self || !self->player_ || json::integer(n.userInfo, "new") != int(PlayerItemStatus::failed))
                return;
            const auto& error = self->player_->currentItem()->error();
            Json info{{"reason", 1}};
            if (error) {
                info["error"] = error->description;
                info["code"] = error->code;
                info["domain"] = error->domain;
            }
            NotificationCenter::defaultCenter().post(kMediaPlayerPlaybackDidFinishNotification, self, info);
        },
        item);
}

void MediaPlayer::prepareToPlay()
{
    ensurePlayer();
}

bool MediaPlayer::isPreparedToPlay() const
{
    return player_ && player_->currentItem() && player_->currentItem()->status() == PlayerItemStatus::readyToPlay;
}

void MediaPlayer::play()
{
    ensurePlayer();
    if (player_)
        player_->play();
}

void MediaPlayer::pause()
{
    if (player_)
        player_->pause();
}

// A recording keeps its open item and goes back to 0. For a live stream the frame observer is
// removed while the player still exists, and url_ and the options remain for ensurePlayer() to
// start over.
void MediaPlayer::stop()
{
    if (!player_)
        return;
    player_->pause();
    if (player_->currentItem() && player_->currentItem()->isLive()) {
        // A live stream cannot go back: drop it and open it anew on the next play.
        if (view_)
            view_->playerLayer()->setPlayer(nullptr);
        player_->removeFrameObserver(frameObserver_);
        player_.reset();
        tokens_ = std::make_unique<Tokens>();
        return;
    }
    player_->seekToTime(0);
}

void MediaPlayer::shutdown()
{
    // Set first, so nothing that runs during the teardown can create a new player. A second call,
    // such as the destructor's, finds no player and does little.
    shutDown_ = true;
    tokens_ = std::make_unique<Tokens>();
    if (view_)
        view_->playerLayer()->setPlayer(nullptr);
    if (player_) {
        player_->removeFrameObserver(frameObserver_);
        player_->replaceCurrentItemWithPlayerItem(nullptr);
        player_.reset();
    }
}

bool MediaPlayer::isPlaying() const
{
    return player_ && player_->rate() > 0;
}

double MediaPlayer::duration() const
{
    return player_ && player_->currentItem() ? player_->currentItem()->duration() : 0;
}

double MediaPlayer::currentPlaybackTime() const
{
    return player_ ? player_->currentTime() : 0;
}

// A position set before the player exists is dropped, not remembered for later.
void MediaPlayer::setCurrentPlaybackTime(double seconds)
{
    if (player_)
        player_->seekToTime(seconds);
}

} // namespace kit
