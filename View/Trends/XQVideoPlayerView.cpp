/*
 * Plays one video beneath a cover picture, a play button and a progress ring. Setting an address
 * resets the view and loads the cover; a tap then plays the cached file or downloads it first,
 * after a question where the network tool asks for one. A view made from a file address skips the
 * question, cache and download. The player's rate notifications bring the cover back on a stop and
 * hide it shortly after a start. Each reset raises generation_, which callbacks of earlier
 * downloads compare with their own copy before they touch the view.
 */
#include "View/Trends/XQVideoPlayerView.h"

#include <mutex>

#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "Util/XQVideoCache.h"
#include "core/KQUtilImages.h"
#include "core/XQAnalytics.h"
#include "core/XQNetWorkTool.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Json.h"
#include "kit/base/Log.h"
#include "kit/graphics/Image.h"
#include "kit/media/MediaAsset.h"
#include "kit/media/Player.h"
#include "kit/media/PlayerLayer.h"
#include "kit/ui/Button.h"
#include "kit/ui/CircularProgressView.h"
#include "kit/ui/ImageView.h"

namespace {

constexpr double kRingSide = 68;
// The white circle lies this far outside the ring on each side, so it measures 68 + 2 * 3.5 = 75
// across.
constexpr double kRingOutset = 3.5;
constexpr float kRingStep = 0.01f;

} // namespace

// The ring's last drawn fraction for one download; the reporting thread reads and writes it.
struct XQVideoPlayerView::RingState {
    // Guards lastShown, since progress may be reported from any thread.
    std::mutex mutex;
    float lastShown = 0;
    // Set before the state is handed to the download and only read afterwards, so it is read
    // without the lock.
    uint64_t generation = 0;
};

std::optional<XQformType> XQformTypeFromRaw(int64_t raw)
{
    // Checked before the cast so that no value outside the range becomes an enum: 2 is converted,
    // 3 and -1 give nullopt.
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<XQformType>(raw);
}

std::shared_ptr<XQVideoPlayerView> XQVideoPlayerView::init()
{
    return kit::create<XQVideoPlayerView>();
}

std::shared_ptr<XQVideoPlayerView> XQVideoPlayerView::initWithFileUrl(const std::string& fileUrl, bool repet)
{
    auto view = init();
    view->videoUrl_ = fileUrl; // no change steps: the file's item is prepared here
    view->initUseFileUrl_ = true;
    view->repet_ = repet;
    // playWithFileUrl starts the player without setting an item, so the item has to be in place
    // beforehand.
    view->player()->replaceCurrentItemWithPlayerItem(kit::PlayerItem::playerItemWithURL(fileUrl));
    view->previewImageView_->setHidden(true);
    view->playButton_->setHidden(true);
    return view;
}

XQVideoPlayerView::XQVideoPlayerView() : kit::View(kit::Rect{}) {}

XQVideoPlayerView::~XQVideoPlayerView()
{
    stopObserver_.reset();
    rateObserver_.reset();
}

void XQVideoPlayerView::setup()
{
    kit::View::setup();
    networkTool_ = &XQNetWorkTool::sharedInstance();
    ring_ = std::make_shared<RingState>();
    setBackgroundColor(kit::Color::blackColor());
    // Sublayer 0 keeps the video beneath the cover, the button and the ring. The call also creates
    // the player and its rate observer.
    layer().insertSublayer(playerLayer(), 0);

    previewImageView_ = kit::ImageView::create();
    previewImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    previewImageView_->setClipsToBounds(true);
    addSubview(previewImageView_);

    // The button and the observers keep their handlers, so a strong pointer in them could keep the
    // view alive through its own members. Each handler locks the weak pointer and does nothing
    // once the view is gone.
    std::weak_ptr<View> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<XQVideoPlayerView>(weak.lock()); };
    playButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    playButton_->setImage(kit::Image::named("22_play"), kit::ControlState::normal);
    playButton_->addTarget(
        [self] {
            if (auto view = self())
                view->playTaped();
        },
        kit::ControlEvents::touchUpInside);
    addSubview(playButton_);

    // Called for its effect: the getter creates the ring and adds it here, after the cover and the
    // button and therefore above them.
    progressView();
    circleView_ = kit::View::create();
    circleView_->setUserInteractionEnabled(false);
    // 68 / 2 + 3.5 = 37.5 is half the side that layoutSubviews gives this view, which makes its
    // border a circle.
    circleView_->layer().setCornerRadius(kRingSide / 2 + kRingOutset);
    circleView_->layer().setBorderWidth(2.0);
    circleView_->layer().setBorderColor(kit::Color::whiteColor());
    progressView_->addSubview(circleView_);

    // No sender is named, so one post of this notification resets each live player view.
    stopObserver_ = kit::NotificationCenter::defaultCenter().addObserver(kNotificationVideoStop,
                                                                         [self](const kit::Notification&) {
                                                                             if (auto view = self())
                                                                                 view->reset();
                                                                         });
}

const std::shared_ptr<kit::CircularProgressView>& XQVideoPlayerView::progressView()
{
    if (!progressView_) {
        progressView_ = kit::CircularProgressView::create();
        progressView_->trackTintColor = kit::Color::clearColor();
        progressView_->progressTintColor = kit::Color::whiteColor();
        progressView_->thicknessRatio = 1.0;
        progressView_->setHidden(true);
        progressView_->setAlpha(0.8);
        progressView_->setUserInteractionEnabled(false);
        addSubview(progressView_);
    }
    return progressView_;
}

const std::shared_ptr<kit::Player>& XQVideoPlayerView::player()
{
    if (!player_) {
        player_ = kit::Player::create();
        std::weak_ptr<View> weak = weak_from_this();
        // The player is passed as the sender, so that the rate changes of other players do not
        // reach this view.
        rateObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
            kit::kPlayerRateNotification,
            [weak](const kit::Notification& note) {
                if (auto view = std::static_pointer_cast<XQVideoPlayerView>(weak.lock()))
                    view->rateChanged(kit::json::number(note.userInfo, "new"));
            },
            player_.get());
    }
    return player_;
}

const std::shared_ptr<kit::PlayerLayer>& XQVideoPlayerView::playerLayer()
{
    if (!playerLayer_) {
        playerLayer_ = kit::PlayerLayer::playerLayerWithPlayer(player());
        playerLayer_->setFrame(bounds());
    }
    return playerLayer_;
}

void XQVideoPlayerView::layoutSubviews()
{
    kit::View::layoutSubviews();
    kit::Rect b = bounds();
    // The player layer is not a subview and has to be sized by hand with the view.
    playerLayer()->setFrame(b);
    previewImageView_->setFrame(b);
    // Without an image the button still gets a 50 by 50 area. In a view of 300 by 200 that puts it
    // at (125, 75).
    kit::Size image = playButton_->imageForState(kit::ControlState::normal)
                          ? playButton_->imageForState(kit::ControlState::normal)->size()
                          : kit::Size{50, 50};
    playButton_->setFrame(
        {(b.size.width - image.width) / 2, (b.size.height - image.height) / 2, image.width, image.height});
    progressView_->setFrame({(b.size.width - kRingSide) / 2, (b.size.height - kRingSide) / 2, kRingSide, kRingSide});
    // These are the ring's own coordinates, as the circle is its subview; the negative origin
    // centres the larger circle around it.
    circleView_->setFrame({-kRingOutset, -kRingOutset, kRingSide + 2 * kRingOutset, kRingSide + 2 * kRingOutset});
}

// --- Address ------------------------------------------------------------------------------------------

void XQVideoPlayerView::setVideoUrl(std::optional<std::string> url)
{
    kit::log::debug("video url: " + (url ? *url : std::string("(none)")));
    // No address leaves the current video and its state untouched. An empty string does go
    // through, and playTaped later refuses it.
    if (!url)
        return;
    videoUrl_ = std::move(url);
    // Raises the generation, so a download still running for the former address can no longer
    // start playing here.
    reset();
    previewImageView_->setHidden(false);
    auto& margins = kMarginManager();
    KQUtil::ImageLoadOptions options;
    options.defaultImage = kPlaceholderImage();
    options.scaleSize = previewImageView_->frame().size;
    options.round = false;
    options.placeHolderContentMode = 2;
    KQUtil::loadImage(previewImageView_,
                      KQUtil::videoPreviewUrl(*videoUrl_, {margins.followTrendsWidth, margins.followTrendsHeight}),
                      options);
}

std::shared_ptr<kit::Image> XQVideoPlayerView::coverImage() const
{
    return previewImageView_->image();
}

// --- Playing ------------------------------------------------------------------------------------------

void XQVideoPlayerView::playTaped()
{
    if (!isLogin())
        XQAnalytics::recordEventVersion2Value("firstPage", "play");
    if (formType_ == XQformType::recordPreview)
        XQAnalytics::recordEventVersion2Value("record", "preview");
    else if (formType_ == XQformType::trendsHome)
        XQAnalytics::recordEventVersion2Value("trendsHome", "play");
    // Comes before the network checks, because a file view needs neither the question nor the
    // cache.
    if (initUseFileUrl_) {
        playWithFileUrl();
        return;
    }
    // A view that never got an address has nothing to play.
    if (!videoUrl_ || videoUrl_->empty())
        return;
    // The tap ends here with the question; clickedButtonAtIndex calls playTaped again when the
    // member agrees.
    if (networkTool_->needHint()) {
        if (alert_.lock())
            return; // the question already shows
        // The order of the buttons matters: cancel is index 0 and the continue button index 1,
        // which clickedButtonAtIndex tests for.
        auto alert = kit::AlertView::makeWithTitle("", std::string(kCellularQuestion), kit::sharedFrom(this),
                                                   std::string("取消"), {"继续播放"});
        alert_ = alert;
        alert->show();
        return;
    }
    if (auto path = XQVideoCache::sharedInstance().loadVideoFromCacheFile(*videoUrl_)) {
        playWithPath(*path);
        return;
    }
    startDownload(*videoUrl_);
}

void XQVideoPlayerView::startDownload(const std::string& url)
{
    showRing(true);
    playButton_->setHidden(true);
    // Each download gets its own state, so its throttle starts at 0 and late reports of an earlier
    // download cannot disturb it.
    auto ring = std::make_shared<RingState>();
    ring->generation = generation_;
    ring_ = ring;
    progressView_->setProgress(0);
    std::weak_ptr<View> weak = weak_from_this();
    uint64_t generation = generation_;
    // The callbacks hold the view weakly, so a download does not prolong its life. The completion
    // changes views directly, without a dispatch of its own, and therefore has to arrive on the
    // main loop.
    XQVideoCache::sharedInstance().loadVideoData(
        url,
        [weak, ring](float fraction) { ringProgress(weak, ring, fraction); },
        [weak, generation](const std::optional<std::string>& path) {
            auto view = std::static_pointer_cast<XQVideoPlayerView>(weak.lock());
            // A reset or another address since the start: the file stays cached, nothing plays.
            if (!view || view->generation_ != generation)
                return;
            if (path) {
                view->playWithPath(*path);
                return;
            }
            // A failed download returns to the idle look, so the member can tap again.
            view->showRing(false);
            view->progressView_->setProgress(0);
            view->playButton_->setHidden(false);
        });
}

void XQVideoPlayerView::downloadProgress(float fraction)
{
    // Feeds the same throttle as the download's own callback, using the state of the latest
    // download.
    if (ring_)
        ringProgress(weak_from_this(), ring_, fraction);
}

void XQVideoPlayerView::ringProgress(const std::weak_ptr<kit::View>& weak, const std::shared_ptr<RingState>& ring,
                                     float fraction)
{
    // Any thread: the throttle runs here, only the ring update goes to the main loop.
    {
        std::lock_guard<std::mutex> lock(ring->mutex);
        // Small steps are dropped to spare the main loop: after 0.50 a report of 0.505 is ignored
        // and 0.52 is drawn. Steps backwards are dropped too, and so is NaN, because the
        // comparison is negated.
        if (!(fraction - ring->lastShown > kRingStep))
            return;
        ring->lastShown = fraction;
    }
    kit::dispatch::main([weak, ring, fraction] {
        auto view = std::static_pointer_cast<XQVideoPlayerView>(weak.lock());
        // Checked again on the main loop, since a reset may have run between the report and this
        // block.
        if (view && view->generation_ == ring->generation)
            view->progressView_->setProgress(fraction);
    });
}

void XQVideoPlayerView::showRing(bool shown)
{
    progressView()->setHidden(!shown);
}

void XQVideoPlayerView::playWithPath(const std::string& path)
{
    // Reached from the cache as well as after a download, so button and ring are both set here
    // whatever they showed. The cover stays for now; rateChanged takes it away once the player
    // runs.
    player()->replaceCurrentItemWithPlayerItem(kit::PlayerItem::playerItemWithURL(path));
    player_->play();
    playButton_->setHidden(true);
    showRing(false);
    progressView_->setProgress(0);
}

void XQVideoPlayerView::playWithFileUrl()
{
    player()->play();
    // The cover goes at once here, without waiting for the delayed step in rateChanged.
    previewImageView_->setHidden(true);
    playButton_->setHidden(true);
    showRing(false);
    progressView_->setProgress(0);
}

void XQVideoPlayerView::rateChanged(double rate)
{
    // The cast cuts off the fraction, so a rate of 0.5 is handled as a stop and 1.0 as playing.
    if (static_cast<int64_t>(rate) == 0) {
        statusDidChanged();
        return;
    }
    kit::log::debug("rate is not 0 = " + std::to_string(rate));
    std::weak_ptr<View> weak = weak_from_this();
    kit::dispatch::after(kCoverHideDelay, [weak] {
        auto view = std::static_pointer_cast<XQVideoPlayerView>(weak.lock());
        // A stop in the meantime keeps the cover.
        if (view && view->player_ && view->player_->rate() != 0)
            view->previewImageView_->setHidden(true);
    });
}

// Runs on each stop the player reports, not just at the end of the video.
void XQVideoPlayerView::statusDidChanged()
{
    kit::log::debug("play end.");
    if (!repet_)
        playButton_->setHidden(false);
    previewImageView_->setHidden(false);
    // Rewinds so that the next start begins at the front; a repeating view starts again right
    // below, provided it still has an item.
    player()->seekToTime(0);
    if (repet_ && player_->currentItem())
        player_->play();
}

void XQVideoPlayerView::reset()
{
    // Makes pending download callbacks stale. The download itself is not cancelled.
    ++generation_;
    // A repeating view keeps its item and the state of its button; only the cover and the ring are
    // put back.
    if (!repet_) {
        player()->replaceCurrentItemWithPlayerItem(nullptr);
        playButton_->setHidden(false);
    }
    previewImageView_->setHidden(false);
    showRing(false);
    progressView_->setProgress(0);
}

double XQVideoPlayerView::videoDuration() const
{
    // Reads the member and not player(), which would create a player just to answer 0.
    if (!player_ || !player_->currentItem())
        return 0;
    return player_->currentItem()->duration();
}

std::shared_ptr<kit::Image> XQVideoPlayerView::thumbnailWithSourceURL(const std::string& url)
{
    auto asset = kit::MediaAsset::assetWithURL(url);
    kit::Error error;
    // Takes the frame at time 0. A missing asset and a failed copy both end in the warning and the
    // named fallback image.
    auto image = asset ? asset->copyImageAtTime(0, &error) : nullptr;
    if (image)
        return image;
    kit::log::warning("video thumbnail: " + error.description);
    return kit::Image::namedIfExists("some generic thumbnail");
}

void XQVideoPlayerView::clickedButtonAtIndex(kit::AlertView&, int64_t buttonIndex)
{
    // Cleared first, or playTaped could take the answered question for one still showing and
    // return.
    alert_.reset();
    if (buttonIndex != 1)
        return;
    // Has to precede playTaped, which asks needHint again on its way to the video.
    networkTool_->setIsHint(true);
    playTaped();
}
