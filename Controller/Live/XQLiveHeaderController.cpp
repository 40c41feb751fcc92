/*
 * Plays a live room's stream and lays the room's controls, barrage, gift banner, info panel and
 * sliding consulting window over the video. The parts made in setup have to exist before
 * viewDidLoad, which places them, starts the player and subscribes to IM messages. The room mode
 * and the full screen flag together decide which buttons show, whether chat flies over the picture
 * and how video and consulting window share the width. Leaving, turning the screen and closing a
 * consultation are passed on to a weakly held delegate. removeNoticeObserving undoes the IM
 * subscriptions.
 */
#include "Controller/Live/XQLiveHeaderController.h"

#include "Controller/Live/XQLiveRoomMode.h"
#include <limits>

#include "Controller/Live/XQLiveConsultingViewController.h"
#include "Tools/Share/XQShareViewController.h"
#include "Util/VexorConstants.h"
#include "Util/XQAlertWindow.h"
#include "View/Live/XQBarrageView.h"
#include "View/Live/XQGiftEffectView.h"
#include "core/KQUtilText.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/Json.h"
#include "kit/base/Log.h"
#include "kit/base/Timer.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/media/MediaPlayer.h"
#include "kit/net/Error.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/PopAnimation.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Window.h"
#include "ui/TQNumberLabel.h"
#include "ui/XQEnlargeEdgeButton.h"

namespace {

constexpr double kHeaderCoinJumpSeconds = 4.0;

// The consulting window's fixed width and its sliding offsets both come from here, and they have
// to agree for the window to stop flush with the edge. On a screen 400 wide the window is 200
// wide; offset 0 puts it at 200 to 400.
double consultHalfWidth()
{
    return kScreenSize().width / 2;
}

std::string consultRemainingText(int64_t minutes)
{
    return "剩余" + std::to_string(minutes) + "分钟";
}

} // namespace

std::shared_ptr<XQLiveHeaderController> XQLiveHeaderController::initWithModel(std::shared_ptr<ATRoomModel> room)
{
    return kit::create<XQLiveHeaderController>(std::move(room));
}

// A null room is replaced by an empty record, and setRoomModel refuses null as well, because the
// other methods read roomModel_ without checking it.
XQLiveHeaderController::XQLiveHeaderController(std::shared_ptr<ATRoomModel> room)
    : roomModel_(room ? std::move(room) : std::make_shared<ATRoomModel>())
{
}

// The timers' callbacks hold the header weakly, so they do not keep it alive; they are still
// invalidated here so that neither goes on firing for a header that is gone. The player is shut
// down explicitly as well.
XQLiveHeaderController::~XQLiveHeaderController()
{
    if (timer_)
        timer_->invalidate();
    if (replayTimer_)
        replayTimer_->invalidate();
    if (player_)
        player_->shutdown();
    kit::log::debug("XQLiveHeaderController被释放");
}

// This needs shared_from_this, so it has to run after the object is owned by a shared_ptr and
// cannot be moved into the constructor. The views made here are placed later by setupViews and
// setupPlayer, which expect them to be there.
void XQLiveHeaderController::setup()
{
    XQViewController::setup();
    identifier_ = KQUtil::genUniqueId();
    infoView_ = XQLiveHeaderInfoView::create();
    barrageSwitchButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    liveReadyImageView_ = kit::ImageView::createWithImage(kit::Image::named("23_live_ready"));
    // This is the distance the info panel travels when showOrHideHeaderInfoView slides it out over
    // the top edge.
    headerHeight_ = liveVideoHeight();
    giftEffectView_ = XQGiftEffectView::create();
    consultingController_ = XQLiveConsultingViewController::initWithRoom(*roomModel_);
    std::weak_ptr<XQLiveHeaderController> weak = std::static_pointer_cast<XQLiveHeaderController>(shared_from_this());
    tokens_.push_back(kit::NotificationCenter::defaultCenter().addObserver(
        kit::kApplicationWillEnterForegroundNotification, [weak](const kit::Notification&) {
            if (auto header = weak.lock())
                header->hideEffectView();
        }));
}

void XQLiveHeaderController::viewDidLoad()
{
    setNavgationBarStyle(XQBarStyle::untouched);
    XQViewController::viewDidLoad();
    // The views come before the IM subscriptions below, so a message that arrives straight after
    // subscribing finds the coin label, the barrage and the consulting bubble in place.
    setupViews();
    auto self = std::static_pointer_cast<XQLiveHeaderController>(shared_from_this());
    // This list has to match the one in removeNoticeObserving; a type added here alone would stay
    // subscribed after the header is told to stop.
    for (XQIMType type : {XQIMType::AudienceNum, XQIMType::CommonChat, XQIMType::Gift, XQIMType::ConsultingChat})
        XQIMManager::shareInstance().addObserver(self, type);
    std::weak_ptr<XQLiveHeaderController> weak = self;
    tapSelfGesture_ = std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto header = weak.lock())
            header->tapSelf();
    });
    // tapAdded_ records whether the recogniser is on the view, so that setFullScreen, which may be
    // called repeatedly with the same value, never adds or removes it twice in a row.
    if (!fullScreen_) {
        view()->addGestureRecognizer(tapSelfGesture_);
        tapAdded_ = true;
    }
    view()->setClipsToBounds(true);
    // Coming back to the foreground opens the stream anew instead of resuming the old player. The
    // observer added in setup for the same notification hides the gift banner.
    tokens_.push_back(kit::NotificationCenter::defaultCenter().addObserver(
        kit::kApplicationWillEnterForegroundNotification, [weak](const kit::Notification&) {
            if (auto header = weak.lock())
                header->reloadPlayer();
        }));
}

// --- Views ------------------------------------------------------------------------------------------------

void XQLiveHeaderController::setupViews()
{
    auto root = view();
    std::weak_ptr<XQLiveHeaderController> weak = std::static_pointer_cast<XQLiveHeaderController>(shared_from_this());
    // Turns a method into a button callback that holds the header weakly. The header owns its
    // buttons, so a strong reference inside the callback would form a cycle and keep both alive.
    auto action = [weak](void (XQLiveHeaderController::*method)()) {
        return [weak, method] {
            if (auto header = weak.lock())
                ((*header).*method)();
        };
    };
    root->setBackgroundColor(kit::Color::blackColor());
    // The video goes in first, so that everything added after it lies above it.
    setupPlayer();

    blackBackView_ = kit::ImageView::createWithImage(kit::Image::named("23_mask"));
    root->addSubview(blackBackView_);
    kit::makeConstraints(blackBackView_, [&](kit::ConstraintMaker& make) {
        make.top().left().right().equalTo(root);
        make.height().equalTo(70.0);
    });
    barrageView_ = XQBarrageView::create();
    root->addSubview(barrageView_);
    kit::makeConstraints(barrageView_, [&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });

    // The full screen button and the barrage switch are anchored to the consulting view's left
    // edge, so that view must be in the hierarchy before their constraints are made.
    setupConsultingViews(root);
    auto consultView = consultingController_->view();

    closeButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    closeButton_->setImage(kit::Image::named("23_close"), kit::ControlState::normal);
    closeButton_->addTarget(action(&XQLiveHeaderController::closeTaped), kit::ControlEvents::touchUpInside);
    root->addSubview(closeButton_);
    kit::makeConstraints(closeButton_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{33, 33});
        make.top().equalTo(root).offset(25);
        make.left().equalTo(root).offset(15);
    });
    auto fullScreenButton = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
    fullScreenButton->setEnlargeEdge(20);
    fullScreenButton_ = fullScreenButton;
    fullScreenButton_->setImage(kit::Image::named("232_live_fullscreen"), kit::ControlState::normal);
    fullScreenButton_->addTarget(action(&XQLiveHeaderController::fullScreenTaped), kit::ControlEvents::touchUpInside);
    root->addSubview(fullScreenButton_);
    kit::makeConstraints(fullScreenButton_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{33, 33});
        make.top().equalTo(root).offset(25);
        // Following the consulting view instead of the root makes the button slide left with the
        // window when it opens, so it stays over the video.
        make.right().equalTo(kit::leftAnchor(consultView)).offset(-5);
    });
    barrageSwitchButton_->addTarget(action(&XQLiveHeaderController::barrageButtonTaped),
                                    kit::ControlEvents::touchUpInside);
    barrageSwitchButton_->setImage(kit::Image::named("232_barrage_on"), kit::ControlState::normal);
    barrageSwitchButton_->setImage(kit::Image::named("232_barrage_off"), kit::ControlState::selected);
    barrageSwitchButton_->setHidden(true);
    root->addSubview(barrageSwitchButton_);
    kit::AutoLayout::setTranslatesAutoresizingMaskIntoConstraints(*barrageSwitchButton_, false);
    // The full screen button takes up 5 + 33 = 38 points left of the consulting view, so a gap of
    // 62 leaves 24 points between the two buttons. The constraint is kept because
    // placeBarrageSwitch changes the gap later.
    barrageRightCons_ = kit::rightAnchor(barrageSwitchButton_).constraintEqualToAnchor(kit::leftAnchor(consultView), -62);
    kit::LayoutConstraint::activateConstraints({
        barrageRightCons_,
        kit::widthAnchor(barrageSwitchButton_).constraintEqualToConstant(33),
        kit::heightAnchor(barrageSwitchButton_).constraintEqualToConstant(33),
        kit::centerYAnchor(barrageSwitchButton_).constraintEqualToAnchor(kit::centerYAnchor(closeButton_)),
    });

    audienceNumView_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    audienceNumView_->setImage(kit::Image::named("232_live_coin_total"), kit::ControlState::normal);
    audienceNumView_->setContentHorizontalAlignment(kit::ContentHorizontalAlignment::left);
    audienceNumView_->addTarget(action(&XQLiveHeaderController::rewardTaped), kit::ControlEvents::touchUpInside);
    root->addSubview(audienceNumView_);
    kit::makeConstraints(audienceNumView_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{95, 15});
        make.left().equalTo(root).offset(20);
        make.bottom().equalTo(root).offset(-15);
    });
    xqllarLabel_ = TQNumberLabel::create();
    // The number overlaps the reward button added before it; with interaction off, a tap on the
    // digits goes through to that button.
    xqllarLabel_->setUserInteractionEnabled(false);
    xqllarLabel_->setFontColor(kit::Color::fromWhite(1));
    xqllarLabel_->setString(std::to_string(roomModel_->kol.amount));
    root->addSubview(xqllarLabel_);
    kit::makeConstraints(xqllarLabel_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{95, 15});
        make.left().equalTo(root).offset(10);
        make.bottom().equalTo(root).offset(-15);
    });

    timerView_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    timerView_->setBackgroundImage(kit::Image::named("23_timer"), kit::ControlState::normal);
    timerView_->setTitle(consultRemainingText(countdown_), kit::ControlState::normal);
    timerView_->titleLabel()->setFont(XQTheme::fontRegular(11));
    timerView_->setTitleColor(kit::Color::fromWhite(1), kit::ControlState::normal);
    timerView_->setHidden(true);
    root->addSubview(timerView_);
    kit::makeConstraints(timerView_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{75, 23});
        make.top().equalTo(root).offset(30);
        make.right().equalTo(root);
    });
    timeOutWarningLabel_ = kit::Label::create();
    timeOutWarningLabel_->setBackgroundColor(colorFromHex(0x373F5E, 0.8));
    timeOutWarningLabel_->setFont(XQTheme::fontRegular(11));
    timeOutWarningLabel_->setTextAlignment(kit::TextAlignment::center);
    timeOutWarningLabel_->setTextColor(kit::Color::fromWhite(1));
    timeOutWarningLabel_->setText("咨询时间已过，等待主播关闭");
    timeOutWarningLabel_->setHidden(true);
    root->addSubview(timeOutWarningLabel_);
    kit::makeConstraints(timeOutWarningLabel_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{kScreenSize().width, 25});
        make.left().bottom().equalTo(root);
    });

    infoView_->setDelegate(std::static_pointer_cast<XQLiveHeaderController>(shared_from_this()));
    root->addSubview(infoView_);
    kit::AutoLayout::setTranslatesAutoresizingMaskIntoConstraints(*infoView_, false);
    // The panel is as large as the header and hangs on this top constraint alone vertically.
    // Constant 0 shows it, and showOrHideHeaderInfoView animates the constant to minus
    // headerHeight_ to move it out; clipping on the root view hides what sticks out.
    constraint_ = kit::topAnchor(infoView_).constraintEqualToAnchor(kit::topAnchor(root));
    kit::LayoutConstraint::activateConstraints({
        constraint_,
        kit::leftAnchor(infoView_).constraintEqualToAnchor(kit::leftAnchor(root)),
        kit::widthAnchor(infoView_).constraintEqualToAnchor(kit::widthAnchor(root)),
        kit::heightAnchor(infoView_).constraintEqualToAnchor(kit::heightAnchor(root)),
    });
    infoView_->fillModel(roomModel_);
}

void XQLiveHeaderController::setupConsultingViews(const std::shared_ptr<kit::View>& root)
{
    std::weak_ptr<XQLiveHeaderController> weak = std::static_pointer_cast<XQLiveHeaderController>(shared_from_this());
    auto consultView = consultingController_->view();
    consultView->setHidden(true);
    root->addSubview(consultView);
    kit::AutoLayout::setTranslatesAutoresizingMaskIntoConstraints(*consultView, false);
    // In the closed position the window is pushed right until a strip of consultExposedWidth
    // remains inside the header. Its left edge is then at the header's width minus that strip,
    // which is where the buttons anchored to it sit.
    consultOffset_ = consultHalfWidth() - consultExposedWidth;
    consultRightCons_ = kit::rightAnchor(consultView).constraintEqualToAnchor(kit::rightAnchor(root), consultOffset_);
    kit::LayoutConstraint::activateConstraints({
        consultRightCons_,
        kit::topAnchor(consultView).constraintEqualToAnchor(kit::topAnchor(root)),
        kit::bottomAnchor(consultView).constraintEqualToAnchor(kit::bottomAnchor(root)),
        kit::widthAnchor(consultView).constraintEqualToConstant(consultHalfWidth()),
    });
    // Each direction has its own recogniser, but both end in the same toggle, so a swipe either
    // way opens a closed window and closes an open one.
    for (uint32_t direction : {kit::SwipeGestureRecognizer::Direction::left, kit::SwipeGestureRecognizer::Direction::right}) {
        auto swipe = std::make_shared<kit::SwipeGestureRecognizer>([weak](kit::GestureRecognizer&) {
            if (auto header = weak.lock())
                header->newMsgBubbleTaped();
        });
        swipe->direction = direction;
        consultView->addGestureRecognizer(swipe);
    }

    auto moveButton = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
    moveButton->setEnlargeEdge(20);
    consultMoveButton_ = moveButton;
    consultMoveButton_->layer().setCornerRadius(4.0);
    consultMoveButton_->setBackgroundColor(colorFromHex(0x21232B));
    consultMoveButton_->setImage(kit::Image::named("232_consult_move_left"), kit::ControlState::normal);
    consultMoveButton_->setImage(kit::Image::named("232_consult_move_right"), kit::ControlState::selected);
    consultMoveButton_->setHidden(true);
    consultMoveButton_->addTarget(kit::weakAction(weak, &XQLiveHeaderController::consultingHideTaped),
                                  kit::ControlEvents::touchUpInside);
    root->addSubview(consultMoveButton_);
    kit::AutoLayout::setTranslatesAutoresizingMaskIntoConstraints(*consultMoveButton_, false);
    // With the window closed, the 25-wide handle reaches 21 points out over the video and 4 into
    // the window. changeHeaderWithConsultRightOffset makes it 20 wide with 10 on each side when
    // the window is open.
    moveLeftCons_ = kit::leftAnchor(consultMoveButton_).constraintEqualToAnchor(kit::leftAnchor(consultView), -21);
    moveWidthCons_ = kit::widthAnchor(consultMoveButton_).constraintEqualToConstant(25);
    kit::LayoutConstraint::activateConstraints({
        moveLeftCons_,
        moveWidthCons_,
        kit::heightAnchor(consultMoveButton_).constraintEqualToConstant(45),
        kit::centerYAnchor(consultMoveButton_).constraintEqualToAnchor(kit::centerYAnchor(consultView)),
    });

    consultNewMsgView_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    consultNewMsgView_->layer().setCornerRadius(15.0);
    consultNewMsgView_->setBackgroundImage(kit::Image::named("232_consult_msg_remind"), kit::ControlState::normal);
    consultNewMsgView_->setTitleColor(kit::Color::fromWhite(1), kit::ControlState::normal);
    consultNewMsgView_->titleLabel()->setFont(XQTheme::fontRegular(13));
    consultNewMsgView_->setTitleEdgeInsets({0, -5, 0, 0});
    consultNewMsgView_->addTarget(kit::weakAction(weak, &XQLiveHeaderController::newMsgBubbleTaped),
                                  kit::ControlEvents::touchUpInside);
    root->addSubview(consultNewMsgView_);
    kit::makeConstraints(consultNewMsgView_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{34, 34});
        make.right().equalTo(kit::leftAnchor(consultView)).offset(-5);
        make.bottom().equalTo(root).offset(-12);
    });
    // This comes last because refreshBubble takes the bubble's existence as the sign that the
    // views are built, and then reads the move button without a check of its own.
    setConsultNewMsgCount(0);
}

// --- Player -----------------------------------------------------------------------------------------------------

std::shared_ptr<kit::MediaPlayer> XQLiveHeaderController::makePlayer() const
{
    // Only a server's address: the player would open any other one as a local file.
    const std::string& url = roomModel_->stream.playUrl;
    if (!liveIsWebAddress(url))
        return nullptr;
    return kit::MediaPlayer::create(url);
}

// Serves both the first load and reloadPlayer. Without a usable address a plain black view takes
// the player's place, so the ready picture and the constraints still have something to hold on to.
void XQLiveHeaderController::setupPlayer()
{
    auto root = view();
    // reloadPlayer has normally put a new player here already; on the first load there is none, so
    // it is made now.
    if (!player_)
        player_ = makePlayer();
    playerView_ = player_ ? player_->view() : kit::View::create();
    playerView_->setBackgroundColor(kit::Color::blackColor());
    if (player_) {
        player_->setScalingMode(kit::MediaScalingMode::aspectFill);
        player_->prepareToPlay();
        std::weak_ptr<XQLiveHeaderController> weak =
            std::static_pointer_cast<XQLiveHeaderController>(shared_from_this());
        // The callbacks compare the sender with this player and with the header's current one. A
        // late notification from a player that reloadPlayer has replaced therefore neither hides
        // the ready picture nor starts another replay.
        std::weak_ptr<kit::MediaPlayer> weakPlayer = player_;
        // A first frame counts only from this header's own player.
        firstFrameToken_ = kit::NotificationCenter::defaultCenter().addObserver(
            kit::kMediaPlayerFirstVideoFrameRenderedNotification, [weak, weakPlayer](const kit::Notification& n) {
                auto header = weak.lock();
                auto player = weakPlayer.lock();
                if (header && player && n.object.get() == player.get() && header->player_ == player)
                    header->didPlay();
            });
        finishToken_ = kit::NotificationCenter::defaultCenter().addObserver(
            kit::kMediaPlayerPlaybackDidFinishNotification, [weak, weakPlayer](const kit::Notification& n) {
                auto header = weak.lock();
                auto player = weakPlayer.lock();
                // A stream that stopped coming (the player's time-out), not one refused or missing.
                if (header && player && n.object.get() == player.get() && header->player_ == player &&
                    kit::json::integer(n.userInfo, "reason") == 1 &&
                    kit::json::integer(n.userInfo, "code") == kit::net::kURLErrorTimedOut)
                    header->streamFailed();
            });
    }
    root->addSubview(playerView_);
    root->addSubview(liveReadyImageView_);
    kit::makeConstraints(liveReadyImageView_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(playerView_);
        make.bottom().equalTo(playerView_);
    });
    kit::AutoLayout::setTranslatesAutoresizingMaskIntoConstraints(*playerView_, false);
    // A reload keeps the offset the consulting window gave the video.
    videoRightCons_ = kit::rightAnchor(playerView_).constraintEqualToAnchor(kit::rightAnchor(root), -videoOffset_);
    kit::LayoutConstraint::activateConstraints({
        kit::leftAnchor(playerView_).constraintEqualToAnchor(kit::leftAnchor(root)),
        kit::topAnchor(playerView_).constraintEqualToAnchor(kit::topAnchor(root)),
        videoRightCons_,
        kit::heightAnchor(playerView_).constraintEqualToAnchor(kit::heightAnchor(root)),
    });
    if (player_)
        player_->play();
}

// Replaces the player and its view with new ones for the room's current address. The order
// matters: the old view's constraints have to be found while playerView_ still points to it, and
// the old player is stopped and shut down before the next is made.
void XQLiveHeaderController::reloadPlayer()
{
    if (!isViewLoaded())
        return;
    // The constraints of the old player's view and of the ready picture placed on it go with them:
    // left on the header, they would hold the new view where the old one (gone, read as nothing)
    // was, and the new view would get no size (a black header while the stream plays).
    std::vector<std::shared_ptr<kit::LayoutConstraint>> stale;
    for (const auto& constraint : kit::AutoLayout::constraints(*view())) {
        for (const auto& item : {constraint->firstItem(), constraint->secondItem()})
            if (item && (item == playerView_ || item == liveReadyImageView_)) {
                stale.push_back(constraint);
                // The ready picture's constraints have the player view as their other item, so
                // both items match; leaving the loop here puts such a constraint in the list once.
                break;
            }
    }
    kit::LayoutConstraint::deactivateConstraints(stale);
    playerView_->removeFromSuperview();
    if (player_) {
        player_->stop();
        player_->shutdown();
    }
    player_ = makePlayer();
    liveReadyImageView_->removeFromSuperview();
    // The picture covers the wait until the new player's first frame, when didPlay hides it again.
    liveReadyImageView_->setHidden(false);
    setupPlayer();
    // setupPlayer adds the video on top of the existing subviews; without this step it would cover
    // the buttons, the info panel and the consulting window.
    view()->sendSubviewToBack(playerView_);
}

// Shows the ready picture and tries the stream again after kReplaySeconds. If the new player also
// times out, its finish notification leads back here, so the attempts go on until the stream
// returns or the header goes away.
void XQLiveHeaderController::streamFailed()
{
    kit::log::info("live stream failed; it is opened again in a moment");
    liveReadyImageView_->setHidden(false);
    // A replay that is still waiting is dropped first, so repeated failures leave one pending
    // replay and not several.
    if (replayTimer_)
        replayTimer_->invalidate();
    std::weak_ptr<XQLiveHeaderController> weak = std::static_pointer_cast<XQLiveHeaderController>(shared_from_this());
    replayTimer_ = kit::Timer::scheduled(kReplaySeconds, false, [weak](kit::Timer&) {
        if (auto header = weak.lock()) {
            header->replayTimer_.reset();
            header->reloadPlayer();
        }
    });
}

// Runs at the first frame of each player, after a reload too. An info panel that is showing is
// slid away then, so the picture can be seen; one that is already out stays out.
void XQLiveHeaderController::didPlay()
{
    kit::log::debug("didPlay.");
    if (showHeader_)
        showOrHideHeaderInfoView();
    liveReadyImageView_->setHidden(true);
}

void XQLiveHeaderController::showOrHideHeaderInfoView()
{
    if (constraint_) {
        auto spring = kit::pop::SpringAnimation::animationWithPropertyNamed(kit::pop::kLayoutConstraintConstant);
        // The target is chosen from the state before the flip below. With a headerHeight_ of 200,
        // a visible panel goes to -200 and the flag becomes false; the next call brings it back to
        // 0 and the flag to true.
        spring->toValue = showHeader_ ? -headerHeight_ : 0.0;
        kit::pop::addAnimation(*constraint_, spring, "popAniUpDown");
    }
    showHeader_ = !showHeader_;
}

void XQLiveHeaderController::tapSelf()
{
    showOrHideHeaderInfoView();
    XQAnalytics::recordEventVersion2Value("live", "showHeader");
}

// --- Full screen and the top buttons -------------------------------------------------------------------------

void XQLiveHeaderController::setFullScreen(bool fullScreen)
{
    // Loading first lets the lines below use the info panel, the buttons and the tap recogniser
    // even if nobody has shown the header yet.
    loadViewIfNeeded();
    fullScreen_ = fullScreen;
    if (fullScreen) {
        infoView_->setHidden(true);
        liveReadyImageView_->setHidden(true);
        if (tapAdded_)
            view()->removeGestureRecognizer(tapSelfGesture_);
        tapAdded_ = false;
    } else {
        infoView_->setHidden(false);
        liveReadyImageView_->setHidden(true);
        if (!tapAdded_)
            view()->addGestureRecognizer(tapSelfGesture_);
        tapAdded_ = true;
    }
    // placeGiftEffectView skips a banner that already has a superview. Taking it out here makes
    // the next gift place it again, with the position for the new screen form.
    giftEffectView_->removeFromSuperview();
    chengeTopButtons(fullScreen);
}

// The gap is a positive distance from the switch's right edge to the consulting view's left edge;
// it is negated because the constraint measures to the right.
void XQLiveHeaderController::placeBarrageSwitch(double gap)
{
    barrageGap_ = gap;
    if (barrageRightCons_)
        barrageRightCons_->setConstant(-gap);
}

// Sets the top buttons for the full screen flag and the current room mode, so setRoomMode has to
// store the mode before calling it. The barrage switch shows under the same condition that lets
// processingMessage send text to the barrage.
void XQLiveHeaderController::chengeTopButtons(bool fullScreen)
{
    if (!isViewLoaded())
        return;
    const bool asker = roomMode_ == XQLiveRoomMode::myConsulting;
    closeButton_->setImage(kit::Image::named(fullScreen ? "232_live_fullscreen_quit" : "23_close"),
                           kit::ControlState::normal);
    barrageSwitchButton_->setHidden(!(fullScreen || asker));
    fullScreenButton_->setHidden(asker);
    // The asker has no full screen button but has the 75-wide timer tag at the right edge; a gap
    // of 76 keeps the switch to the left of it. For the others 62 leaves room for the full screen
    // button.
    placeBarrageSwitch(asker ? 76 : 62);
}

// The one button has three meanings, tested in this order: the asker is asked to confirm closing
// the consultation, a full screen viewer goes back to the small picture, and anyone else leaves
// the room. An asker in full screen therefore gets the question first.
void XQLiveHeaderController::closeTaped()
{
    auto delegate = delegate_.lock();
    if (roomMode_ == XQLiveRoomMode::myConsulting) {
        std::weak_ptr<XQLiveHeaderController> weak =
            std::static_pointer_cast<XQLiveHeaderController>(shared_from_this());
        closeAlertWindow_ = XQAlertWindow::makeWithTitle("你确定要关闭咨询吗？", std::string(), "取消", "确定", nullptr, [weak] {
            auto header = weak.lock();
            if (!header)
                return;
            // The delegate is looked up again when the member confirms, since it may have gone
            // while the question was on screen.
            if (auto d = header->delegate_.lock())
                d->liveHeaderControllerWillCloseConsulting();
        });
        closeAlertWindow_->window()->setWindowLevel(std::numeric_limits<float>::max());
        closeAlertWindow_->showWindow();
        return;
    }
    if (fullScreen_) {
        if (delegate)
            delegate->liveHeaderControllerWillChangeScreenDirection();
        return;
    }
    // The sound and picture stop at once, without waiting for the delegate to take the room down.
    if (player_)
        player_->pause();
    if (delegate)
        delegate->liveHeaderControllerWillLeaveRoom();
}

void XQLiveHeaderController::fullScreenTaped()
{
    if (auto d = delegate_.lock())
        d->liveHeaderControllerWillChangeScreenDirection();
}

void XQLiveHeaderController::rewardTaped()
{
    if (auto d = delegate_.lock())
        d->liveHeaderControllerWillEnterRankingList();
}

// Selected means off. The barrage view is hidden but not emptied or stopped, and processingMessage
// goes on pushing lines into it.
void XQLiveHeaderController::barrageButtonTaped()
{
    barrageSwitchButton_->setSelected(!barrageSwitchButton_->isSelected());
    barrageView_->setHidden(barrageSwitchButton_->isSelected());
}

void XQLiveHeaderController::liveHeaderInfoViewShare(int64_t roomId, const std::string& title,
                                                     const std::string& content)
{
    if (auto share = XQShareViewController::sharedInstance())
        share->configShareWithRoomId(roomId, title, content);
}

void XQLiveHeaderController::headerTaped(const ATUsersModel& user)
{
    if (auto d = delegate_.lock())
        d->enterUserInfo(user);
}

// --- Room record and messages ---------------------------------------------------------------------------------

void XQLiveHeaderController::setRoomModel(std::shared_ptr<ATRoomModel> room)
{
    if (!room)
        return;
    roomModel_ = std::move(room);
    if (!isViewLoaded())
        return;
    infoView_->updateHeaderInfo(roomModel_);
    // This runs to the record's full total, whereas gifts add their amounts one by one, so a new
    // record also brings the shown number back in line with the room's.
    xqllarLabel_->jumpNumberWithDuration(kHeaderCoinJumpSeconds, roomModel_->kol.amount);
}

// Reverses the coins that processingMessage added for a gift: an amount of 30 is animated as -30.
// Zero and negative amounts are ignored, and so is a call before the label exists.
void XQLiveHeaderController::takeBackGift(const XQLiveMsgGiftModel& gift)
{
    if (xqllarLabel_ && gift.gift.amount > 0)
        xqllarLabel_->jumpNumberWithDurationAddNumber(kHeaderCoinJumpSeconds, -gift.gift.amount);
}

void XQLiveHeaderController::processingMessage(const XQIMCommonModel& model)
{
    // Text flies over the video in full screen and for the asker; in the other cases this method
    // sends nothing to the barrage.
    const bool barrage = fullScreen_ || roomMode_ == XQLiveRoomMode::myConsulting;
    switch (model.category()) {
    case XQIMType::CommonChat:
        if (auto* dialog = std::get_if<XQLiveMsgDialogModel>(&model.attachment); dialog && barrage && barrageView_)
            barrageView_->pushMessage(dialog->content);
        return;
    case XQIMType::Gift: {
        auto* gift = std::get_if<XQLiveMsgGiftModel>(&model.attachment);
        // Gifts with any other effect value are dropped whole: no banner, no coins, no barrage
        // line. Effect 0 gets the banner, and both 0 and 1 add their amount to the counter.
        if (!gift || (gift->gift.effect != 0 && gift->gift.effect != 1))
            return;
        if (gift->gift.effect == 0)
            showGiftEffectAnimation(*gift);
        if (xqllarLabel_)
            xqllarLabel_->jumpNumberWithDurationAddNumber(kHeaderCoinJumpSeconds, gift->gift.amount);
        if (barrage && barrageView_)
            barrageView_->pushGiftMessage(gift->userInfo.userName + "送给了主播" + gift->gift.name);
        return;
    }
    case XQIMType::ConsultingChat: {
        auto* dialog = std::get_if<XQLiveMsgDialogModel>(&model.attachment);
        if (!dialog || !currentQuestion_)
            return;
        const int32_t sender = dialog->userInfo.userId;
        // Only the two sides of the current consultation count, the asker and the room's host. The
        // count also rises while the window is open, where refreshBubble keeps it hidden, and the
        // next toggle clears it.
        if (sender == currentQuestion_->userInfo.userId || sender == roomModel_->kol.userInfo.userId)
            setConsultNewMsgCount(consultNewMsgCount_ + 1);
        return;
    }
    default:
        return;
    }
}

void XQLiveHeaderController::removeNoticeObserving()
{
    for (XQIMType type : {XQIMType::AudienceNum, XQIMType::CommonChat, XQIMType::Gift, XQIMType::ConsultingChat})
        XQIMManager::shareInstance().removeObserver(this, type);
    consultingController_->removeNoticeObserving();
}

// --- Consulting window ------------------------------------------------------------------------------------------

void XQLiveHeaderController::setCurrentQuestion(std::shared_ptr<ATSolveModel> question)
{
    currentQuestion_ = std::move(question);
    consultingController_->setCurrentQuestion(currentQuestion_);
}

// Switches the whole header to a mode. The mode is stored before the count and the buttons are
// refreshed, since both read it. The asker and the audience end with the window closed; the
// remaining modes open it beside the video.
void XQLiveHeaderController::setRoomMode(XQLiveRoomMode mode)
{
    loadViewIfNeeded();
    roomMode_ = mode;
    consultingController_->setRoomMode(mode);
    setConsultNewMsgCount(0);
    chengeTopButtons(fullScreen_);
    if (mode == XQLiveRoomMode::myConsulting) {
        addConsultingTimer();
        if (currentQuestion_) {
            const ATUsersModel& asker = currentQuestion_->userInfo;
            // The panel is updated only with a complete set of icon, name and question; with one
            // missing it keeps what it showed before.
            if (!asker.icon.empty() && !asker.userName.empty() && !currentQuestion_->question.empty())
                infoView_->updateConsulterInfo(asker.icon, asker.userName, currentQuestion_->question);
        }
        changeHeaderWithHideConsultingWindow(true);
        return;
    }
    // Each mode but myConsulting stops the countdown and puts it back to its full length, so the
    // next consultation starts afresh.
    clearConsultingTimer();
    if (mode == XQLiveRoomMode::audience) {
        infoView_->fillModel(roomModel_);
        infoView_->changeBuyerMode(false);
        changeHeaderWithHideConsultingWindow(true);
        return;
    }
    if (enterConsulterModel_) {
        const ATUsersModel& asker = enterConsulterModel_->userInfo;
        if (!asker.icon.empty() && !asker.userName.empty())
            infoView_->updateConsulterInfo(asker.icon, asker.userName, enterConsulterModel_->question);
    }
    consultingController_->view()->setHidden(false);
    consultMoveButton_->setHidden(false);
    changeHeaderWithHideConsultingWindow(false);
}

void XQLiveHeaderController::changeHeaderWithHideConsultingWindow(bool hide)
{
    if (!isViewLoaded())
        return;
    if (hide) {
        std::weak_ptr<XQLiveHeaderController> weak =
            std::static_pointer_cast<XQLiveHeaderController>(shared_from_this());
        // The window and its handle are hidden in the completion, so they stay visible while they
        // slide out. The handle's selected state is cleared there too, as it stands for an open
        // window.
        changeHeaderWithConsultRightOffset(consultHalfWidth() - consultExposedWidth, 0, [weak](bool) {
            auto header = weak.lock();
            if (!header)
                return;
            header->consultingController_->view()->setHidden(true);
            header->consultMoveButton_->setHidden(true);
            header->consultMoveButton_->setSelected(false);
        });
        return;
    }
    consultingController_->view()->setHidden(false);
    consultMoveButton_->setHidden(false);
    consultMoveButton_->setSelected(true);
    changeHeaderWithConsultRightOffset(0, consultHalfWidth(), nullptr);
}

// Moves the window and the video's right edge together. With a 400-wide screen, opening passes 0
// and 200: the window covers 200 to 400 and the video shrinks to 0 to 200. Closing passes a video
// offset of 0, which gives the video the full width again. If the view is not loaded, the
// completion is not called.
void XQLiveHeaderController::changeHeaderWithConsultRightOffset(double consultOffset, double videoOffset,
                                                                std::function<void(bool)> completion)
{
    if (!isViewLoaded())
        return;
    const bool fullView = videoOffset > 0;
    moveLeftCons_->setConstant(fullView ? -10 : -21);
    moveWidthCons_->setConstant(fullView ? 20 : 25);
    // Both offsets are stored as well as animated; setupPlayer uses videoOffset_ to give a
    // reloaded video the same width.
    consultOffset_ = consultOffset;
    videoOffset_ = videoOffset;
    std::weak_ptr<kit::View> root = view();
    auto consult = consultRightCons_;
    auto video = videoRightCons_;
    kit::ViewAnimation::animateWithDuration(
        0.25, 0, 0,
        [root, consult, video, consultOffset, videoOffset] {
            consult->setConstant(consultOffset);
            video->setConstant(-videoOffset);
            if (auto v = root.lock())
                v->layoutIfNeeded();
        },
        [completion](bool finished) {
            if (completion)
                completion(finished);
        });
}

// Toggles between open and the narrow strip. Unlike changeHeaderWithHideConsultingWindow it hides
// nothing after closing, so the strip and the handle remain for opening the window again.
void XQLiveHeaderController::consultingHideTaped()
{
    if (consultMoveButton_->isSelected())
        changeHeaderWithConsultRightOffset(consultHalfWidth() - consultExposedWidth, 0, nullptr);
    else
        changeHeaderWithConsultRightOffset(0, consultHalfWidth(), nullptr);
    // The state is flipped before the count is cleared because refreshBubble reads it. The
    // delegate then gets true when the window has just been closed and false when it has been
    // opened.
    consultMoveButton_->setSelected(!consultMoveButton_->isSelected());
    setConsultNewMsgCount(0);
    if (auto d = delegate_.lock())
        d->liveHeaderControllerDidMoveConsultingWindow(!consultMoveButton_->isSelected());
}

// The bubble is shown only while the window is closed, so a tap on it opens the window. The swipes
// on the window come through here too and may close it.
void XQLiveHeaderController::newMsgBubbleTaped()
{
    consultingHideTaped();
}

void XQLiveHeaderController::setConsultNewMsgCount(int64_t count)
{
    consultNewMsgCount_ = count;
    refreshBubble();
}

void XQLiveHeaderController::refreshBubble()
{
    if (!consultNewMsgView_)
        return;
    consultNewMsgView_->setTitle(std::to_string(consultNewMsgCount_), kit::ControlState::normal);
    // The bubble needs a closed window, at least one message and a member who is not the asker.
    // Any change to one of these calls for another refresh, which setConsultNewMsgCount performs.
    consultNewMsgView_->setHidden(!(!consultMoveButton_->isSelected() && consultNewMsgCount_ > 0 &&
                                    roomMode_ != XQLiveRoomMode::myConsulting));
}

// Starts a one-minute tick. An earlier timer is dropped so that two do not count down together;
// the minutes left are not reset here but in clearConsultingTimer.
void XQLiveHeaderController::addConsultingTimer()
{
    if (timer_)
        timer_->invalidate();
    std::weak_ptr<XQLiveHeaderController> weak = std::static_pointer_cast<XQLiveHeaderController>(shared_from_this());
    timer_ = kit::Timer::scheduled(60.0, true, [weak](kit::Timer&) {
        if (auto header = weak.lock())
            header->consultingCountDown();
    });
    timerView_->setHidden(false);
}

// Counts one minute off. From 5 the tag reads 4, 3, 2 and 1, and the fifth tick reaches 0: the tag
// gives way to the warning line and the timer ends. The consultation itself is not closed here.
void XQLiveHeaderController::consultingCountDown()
{
    --countdown_;
    if (countdown_ > 0) {
        timerView_->setTitle(consultRemainingText(countdown_), kit::ControlState::normal);
        return;
    }
    timerView_->setHidden(true);
    timeOutWarningLabel_->setHidden(false);
    // With the timer tag gone, the barrage switch can move into the freed place.
    placeBarrageSwitch(5);
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

void XQLiveHeaderController::clearConsultingTimer()
{
    // The tag stands for the whole set of countdown views; before they are built there is nothing
    // to put back.
    if (!timerView_)
        return;
    timerView_->setHidden(true);
    timeOutWarningLabel_->setHidden(true);
    countdown_ = 5;
    timerView_->setTitle(consultRemainingText(countdown_), kit::ControlState::normal);
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

// --- Gift banner ----------------------------------------------------------------------------------------------

void XQLiveHeaderController::placeGiftEffectView()
{
    if (giftEffectView_->superview())
        return;
    auto root = view();
    root->addSubview(giftEffectView_);
    kit::remakeConstraints(giftEffectView_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(root).offset(15);
        make.size().equalTo(kit::Size{215, 38});
        if (fullScreen_)
            make.top().equalTo(root).offset(77);
        else
            make.bottom().equalTo(root).offset(-40);
    });
    // The banner gets its frame now, before the caller starts the animation on it.
    root->layoutIfNeeded();
}

// Compares a gift with the last one that opened a banner. The same sender and the same gift
// continue that banner as a combo; a change of either starts anew. If A sends a gift twice, then B
// sends it and then A again, the result is banner, combo, banner, banner.
void XQLiveHeaderController::showGiftEffectAnimation(const XQLiveMsgGiftModel& model)
{
    if (focusGiftModel_ && model.userInfo.userId == focusGiftModel_->userInfo.userId &&
        model.gift.giftId == focusGiftModel_->gift.giftId) {
        kit::log::debug("giftId:" + std::to_string(focusGiftModel_->gift.giftId) + " " + std::to_string(model.gift.giftId) +
                        "  userId:" + std::to_string(focusGiftModel_->userInfo.userId) + " " +
                        std::to_string(model.userInfo.userId));
        displayContinueHit(model);
        kit::log::debug("连击");
        return;
    }
    auto banner = displayGiftFromModel(model);
    banner->delayHide(nullptr);
    focusGiftModel_ = model;
}

std::shared_ptr<XQGiftEffectView> XQLiveHeaderController::displayGiftFromModel(const XQLiveMsgGiftModel& model)
{
    loadViewIfNeeded();
    placeGiftEffectView();
    giftEffectView_->fillModel(model);
    // The one banner view is used for every gift, so alpha and visibility are restored after an
    // earlier hide before it is animated again.
    giftEffectView_->setAlpha(1);
    giftEffectView_->setHidden(false);
    giftEffectView_->showAnimation();
    return giftEffectView_;
}

void XQLiveHeaderController::displayContinueHit(const XQLiveMsgGiftModel& model)
{
    loadViewIfNeeded();
    placeGiftEffectView();
    giftEffectView_->showContinueAni(model, nullptr);
}

void XQLiveHeaderController::hideEffectView()
{
    giftEffectView_->delayHide(nullptr);
}
