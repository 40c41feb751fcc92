/*
 * Plays a recording from a web address and keeps a control bar in step with it. viewDidLoad builds
 * the player, lays the panel over its picture and starts a one-second timer. The panel calls in
 * through play, pause, seek and fullScreen; the timer sends the playback position the other way
 * through changeProgress. player_ stays null when the address is refused, so the methods that use
 * it test it first. Going off screen stops the timer and the player, and disappeared_ tells
 * viewWillAppear that there is something to resume.
 */
#include "Controller/Live/XQLiveReplyViewController.h"

#include "Controller/Live/XQLiveRoomMode.h"
#include "Util/VexorConstants.h"
#include "kit/base/Timer.h"
#include "kit/media/MediaPlayer.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewAnimation.h"

namespace {

// fullScreen and tapBackButton treat every orientation other than kReplyPortrait as turned.
constexpr int kReplyPortrait = 1;
constexpr int kReplyLandscape = 3;

} // namespace

std::shared_ptr<XQLiveReplyViewController> XQLiveReplyViewController::initWithUrl(std::string url, std::string title)
{
    return kit::create<XQLiveReplyViewController>(std::move(url), std::move(title));
}

// The panel is made here and not in viewDidLoad, so controlPanel() can be used before the view
// loads.
XQLiveReplyViewController::XQLiveReplyViewController(std::string url, std::string title)
    : playUrl_(std::move(url)), replyName_(std::move(title)), controlPanel_(XQLiveReplyPanel::create())
{
}

// Either pointer may be null: the timer before viewDidLoad, the player also after a refused
// address.
XQLiveReplyViewController::~XQLiveReplyViewController()
{
    if (timer_)
        timer_->invalidate();
    if (player_)
        player_->shutdown();
}

uint32_t XQLiveReplyViewController::supportedInterfaceOrientations() const
{
    return kit::InterfaceOrientationMask::portrait | kit::InterfaceOrientationMask::landscapeLeft |
           kit::InterfaceOrientationMask::landscapeRight;
}

void XQLiveReplyViewController::viewDidLoad()
{
    setNavgationBarStyle(XQBarStyle::dark);
    XQViewController::viewDidLoad();
    setTitle(replyName_);
    auto root = view();
    // Only a server's address: the player would open any other one as a local file.
    if (liveIsWebAddress(playUrl_))
        player_ = kit::MediaPlayer::create(playUrl_);
    // Without a player an empty view takes its place, so the layout and the tap below work the
    // same.
    playerView_ = player_ ? player_->view() : kit::View::create();
    root->addSubview(playerView_);
    if (player_)
        player_->setScalingMode(kit::MediaScalingMode::aspectFit);
    root->setBackgroundColor(kit::Color::blackColor());
    kit::makeConstraints(playerView_, [&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
    root->addSubview(controlPanel_);
    // Set here because shared_from_this needs a shared_ptr that already owns the object, which the
    // constructor does not have.
    controlPanel_->setDelegate(std::static_pointer_cast<XQLiveReplyViewController>(shared_from_this()));
    kit::makeConstraints(controlPanel_, [&](kit::ConstraintMaker& make) {
        make.left().bottom().width().equalTo(root);
        make.height().equalTo(65.0);
    });
    // The tap recognizer belongs to this screen's own view, so a strong pointer in its block would
    // form a cycle and keep the destructor from running.
    std::weak_ptr<XQLiveReplyViewController> weak =
        std::static_pointer_cast<XQLiveReplyViewController>(shared_from_this());
    if (player_) {
        player_->prepareToPlay();
        player_->play();
        std::weak_ptr<kit::MediaPlayer> weakPlayer = player_;
        firstFrameToken_ = kit::NotificationCenter::defaultCenter().addObserver(
            kit::kMediaPlayerFirstVideoFrameRenderedNotification, [weak, weakPlayer](const kit::Notification& n) {
                auto screen = weak.lock();
                auto player = weakPlayer.lock();
                // The observer is registered by name alone, so another player's first frame
                // arrives here too; without the sender check it would trigger didPlay for this
                // screen.
                if (screen && player && n.object.get() == player.get())
                    screen->didPlay();
            });
    }
    startTimer();
    root->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto screen = weak.lock())
            screen->viewTaped();
    }));
}

// Stops the previous timer first, so repeated calls leave one running and not two ticks a second.
void XQLiveReplyViewController::startTimer()
{
    if (timer_)
        timer_->invalidate();
    std::weak_ptr<XQLiveReplyViewController> weak =
        std::static_pointer_cast<XQLiveReplyViewController>(shared_from_this());
    // Holds the screen weakly: it is released when it leaves, whatever stopped the timer.
    timer_ = kit::Timer::scheduled(1.0, true, [weak](kit::Timer&) {
        if (auto screen = weak.lock())
            screen->changeProgress();
    });
}

// Stopping a timer leaves timer_ set, so the null test alone would report a stopped one as
// running.
bool XQLiveReplyViewController::timerRunning() const
{
    return timer_ && timer_->isValid();
}

void XQLiveReplyViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    // Back after a cancelled swipe or a screen on top: playback and progress go on.
    if (!disappeared_)
        return;
    disappeared_ = false;
    startTimer();
    // Resumes only while the play button is selected, so a recording the user had paused stays
    // paused on return.
    if (player_ && controlPanel_->playButton()->isSelected())
        player_->play();
}

void XQLiveReplyViewController::viewWillDisappear(bool animated)
{
    XQViewController::viewWillDisappear(animated);
    disappeared_ = true;
    if (timer_)
        timer_->invalidate();
    if (player_)
        player_->pause();
}

void XQLiveReplyViewController::play()
{
    if (player_)
        player_->play();
}

void XQLiveReplyViewController::pause()
{
    if (player_)
        player_->pause();
}

// Playback is started before the position is set, so a seek also ends a pause: seek(90) on a
// paused recording plays on from 90 seconds.
void XQLiveReplyViewController::seek(float seconds)
{
    if (!player_)
        return;
    if (!player_->isPlaying())
        player_->play();
    player_->setCurrentPlaybackTime(static_cast<double>(seconds));
}

// Toggles by comparing with portrait alone: 1 goes to 3, while 3 or any other value goes to 1.
void XQLiveReplyViewController::fullScreen()
{
    setDeviceOrientation(currentDeviceOrientation() == kReplyPortrait ? kReplyLandscape : kReplyPortrait);
}

// In landscape the first tap only turns the device back; the base class handles a tap made in
// portrait, so leaving from landscape takes two.
void XQLiveReplyViewController::tapBackButton()
{
    if (currentDeviceOrientation() != kReplyPortrait) {
        setDeviceOrientation(kReplyPortrait);
        return;
    }
    XQViewController::tapBackButton();
}

// Runs at the first rendered frame and gives the slider the recording's length as its range, in
// the same unit as the positions seek receives.
void XQLiveReplyViewController::didPlay()
{
    if (player_)
        controlPanel_->sliderView()->setMaximumValue(static_cast<float>(player_->duration()));
}

// Ticks during a pause change nothing on the panel.
void XQLiveReplyViewController::changeProgress()
{
    if (player_ && player_->isPlaying())
        controlPanel_->updateTime(player_->currentPlaybackTime());
}

// barHidden_ flips before the animation starts, so it holds the state being moved to, not the one
// on screen.
void XQLiveReplyViewController::viewTaped()
{
    barHidden_ = !barHidden_;
    auto nav = navigationController();
    // Without a navigation controller this stays empty and the panel fades alone.
    std::weak_ptr<kit::View> bar = nav ? std::static_pointer_cast<kit::View>(nav->navigationBar()) : nullptr;
    std::weak_ptr<kit::View> panel = controlPanel_;
    auto setAlpha = [bar, panel](double alpha) {
        if (auto b = bar.lock())
            b->setAlpha(alpha);
        if (auto p = panel.lock())
            p->setAlpha(alpha);
    };
    auto setHidden = [bar, panel](bool hidden) {
        if (auto b = bar.lock())
            b->setHidden(hidden);
        if (auto p = panel.lock())
            p->setHidden(hidden);
    };
    // Unhiding comes before the fade, since a hidden view would not show its alpha rising.
    if (!barHidden_) {
        setHidden(false);
        kit::ViewAnimation::animateWithDuration(0.25, [setAlpha] { setAlpha(1.0); });
        return;
    }
    std::weak_ptr<XQLiveReplyViewController> weak =
        std::static_pointer_cast<XQLiveReplyViewController>(shared_from_this());
    kit::ViewAnimation::animateWithDuration(0.25, [setAlpha] { setAlpha(0.01); },
                                            [weak, setHidden](bool) {
                                                auto screen = weak.lock();
                                                // Checks the state again because a tap may come
                                                // during the fade. If one tap hides the bars and
                                                // another follows 0.1 s later, barHidden_ is false
                                                // when the first fade ends, and the bars stay
                                                // visible.
                                                if (screen && screen->barHidden_)
                                                    setHidden(true);
                                            });
}
