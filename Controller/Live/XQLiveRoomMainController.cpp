/*
 * Runs the live room screen. It keeps a portrait and a full-screen layout, moves the one video
 * header between them, and switches the room between audience, the viewer's own consultation and
 * somebody else's. Mode changes come from pushed messages, a repeating heartbeat and the viewer's
 * own actions, and they meet in setRoomMode, which passes the mode on to the header and gift
 * layers. Timestamps decide when a heartbeat snapshot is too old to override what a message has
 * set. Observers and heartbeat start after the entrance animation, and stopRoom ends them once the
 * screen leaves its parent.
 */
#include "Controller/Live/XQLiveRoomMainController.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

#include "Controller/Live/XQLiveEndViewController.h"
#include "Controller/Live/XQLiveRoomTempViewController.h"
#include "Model/Routes/LiveRoutes.h"
#include "Model/Routes/MeRoutes.h"
#include "Util/IM/XQIMParser.h"
#include "Util/VexorConstants.h"
#include "Util/XQAlertWindow.h"
#include "api/room/ATRoomSmallFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilText.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "kit/base/Clock.h"
#include "kit/base/Date.h"
#include "kit/base/Log.h"
#include "kit/base/Timer.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/media/MediaPlayer.h"
#include "kit/ui/Application.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PopAnimation.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Window.h"

namespace {

constexpr kit::Color kRoomBackground = kit::Color::fromHex(0x21232B);
constexpr const char* kRechargeAlertNotification = "XQCashierServiceRechargeAlert";
constexpr const char* kHostClosedTitle = "主播关闭了与你的互动";
// These two are compared with currentDeviceOrientation() and passed to setDeviceOrientation(), so
// they must follow the same numbering as those functions.
constexpr int kRoomDevicePortrait = 1;
constexpr int kRoomDeviceLandscape = 3;

// The viewer as every message of the room names it.
ATUsersModel liveRoomCurrentUser()
{
    return currentUserInfo();
}

// A decimal integer of seconds, or none for any other text.
std::optional<long long> secondsOf(const std::string& text)
{
    // Without this check an empty text would parse as 0: strtoll stops at once, end points at the
    // terminator and errno stays clear.
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    // strtoll sets errno on failure but does not clear it on success, so a value left by an
    // earlier call would reject a good number.
    errno = 0;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // errno catches values out of range, and end catches trailing text: "120" gives 120, while
    // "120s" and "1.5" give none.
    if (errno != 0 || !end || *end != '\0')
        return std::nullopt;
    return value;
}

// Whether the snapshot is older than the question: an absent time is older than any other, and
// nothing is older than an absent one.
bool isStale(const ATRoomModel& snapshot, const std::shared_ptr<ATSolveModel>& question)
{
    if (!question)
        return false;
    auto snap = secondsOf(snapshot.formatTime);
    auto asked = secondsOf(question->formatTime);
    if (!asked)
        return false;
    // Equal times count as current: against a question from 105, a snapshot from 100 is stale and
    // one from 105 is not.
    return !snap || *snap < *asked;
}

// The header takes the message form of a consultation, so a question is converted to it before
// being shown there.
std::shared_ptr<XQLiveMsgEnterConsultingModel> enterModelFrom(const ATSolveModel& q)
{
    return std::make_shared<XQLiveMsgEnterConsultingModel>(XQLiveMsgEnterConsultingModel::initWithSolve(q));
}

// The cast drops any fraction, so the text is a plain integer that secondsOf can read back.
std::string nowSecondsText()
{
    return std::to_string(static_cast<long long>(kit::date::now()));
}

} // namespace

// A null detail becomes an empty model, which lets the rest of the class dereference
// roomDetailModel_ without a check.
std::shared_ptr<XQLiveRoomMainController> XQLiveRoomMainController::initWithRoomDetail(
    std::shared_ptr<ATRoomDetailModel> detail)
{
    return kit::create<XQLiveRoomMainController>(detail ? std::move(detail) : std::make_shared<ATRoomDetailModel>());
}

// Expects a non-null detail, which the factory guarantees. The child controllers are not built
// here but in setup.
XQLiveRoomMainController::XQLiveRoomMainController(std::shared_ptr<ATRoomDetailModel> detail)
    : roomDetailModel_(std::move(detail)),
      orientationMask_(kit::InterfaceOrientationMask::portrait | kit::InterfaceOrientationMask::landscapeRight)
{
}

// The timer's callback holds the room weakly, so the timer does not keep it alive. It would go on
// ticking, though, if a room were destroyed without passing through stopRoom.
XQLiveRoomMainController::~XQLiveRoomMainController()
{
    if (heartTimer_)
        heartTimer_->invalidate();
}

// Builds the children and the two container views without laying anything out. viewDidLoad uses
// these members unchecked, so setup has to run before the view loads.
void XQLiveRoomMainController::setup()
{
    XQViewController::setup();
    identifier_ = KQUtil::genUniqueId();
    videoHeight_ = liveVideoHeight();
    // The header gets a copy of the room. When roomDetailModel_ is replaced, the new room must be
    // handed over again with setRoomModel, as heartRequest does.
    headerController_ = XQLiveHeaderController::initWithModel(std::make_shared<ATRoomModel>(roomDetailModel_->room));
    // The two layers show the same room; the flag tells the portrait layer (false) from the
    // full-screen one (true).
    giftController_ = XQGiftLayer::make(roomDetailModel_->room, false);
    fullscreenGiftController_ = XQGiftLayer::make(roomDetailModel_->room, true);
    groupInputController_ = XQLiveGroupChatViewController::init();
    privateInputController_ = XQLiveConsulterChatViewController::init();
    interactPoolController_ = XQInteractionPoolController::init();
    portraitView_ = kit::View::create();
    fullscreenView_ = kit::View::create();
}

// The name depends on kolId alone, so two rooms of the same host share it: id 42 gives
// "XQLiveRoomMainController_42".
std::string XQLiveRoomMainController::cacheFileName()
{
    return "XQLiveRoomMainController_" + std::to_string(roomModel().kol.kolId);
}

// The messages are kept as well as shown, because setupJoinedRoom shows them a second time in the
// consultation view when somebody else's consultation is already running. Needs the controllers
// that setup creates.
void XQLiveRoomMainController::setupHistoryMessages(std::vector<XQIMCommonModel> messages)
{
    historyMessages_ = std::move(messages);
    groupInputController_->showMessagesBeforeJoined(historyMessages_);
}

// --- Views ----------------------------------------------------------------------------------------------

void XQLiveRoomMainController::viewDidLoad()
{
    setNavgationBarStyle(XQBarStyle::untouched);
    setIsSweepBackDisabled(true);
    XQViewController::viewDidLoad();
    // The order sets the layers: logo at the back, portrait view above it, full-screen view on
    // top. The entrance animation comes after them because it moves constraints made by
    // setupPortraitFramework.
    setupBGLogo();
    setupPortraitFramework();
    setupFullScreenFramework();
    std::weak_ptr<XQLiveRoomMainController> weak =
        std::static_pointer_cast<XQLiveRoomMainController>(shared_from_this());
    // Joining waits for the animation to end. By then the room may be gone, stopped or still
    // outside the chat, and in each of those cases nothing is announced.
    showEntranceAnimation([weak] {
        auto room = weak.lock();
        if (room && room->haveJoined_ && !room->stopped_)
            room->setupLiveJoin();
    });
    auto& center = kit::NotificationCenter::defaultCenter();
    // The tokens are kept so that stopRoom can drop them, and the callback holds the room weakly
    // so that observing does not extend its life.
    tokens_.push_back(center.addObserver(kRechargeAlertNotification, [weak](const kit::Notification&) {
        if (auto room = weak.lock())
            room->needBePortrait();
    }));
    // The member's session ended (a logout, an expired login): the room closes with what was opened
    // from it, and the loading screen beneath it goes too.
    tokens_.push_back(KQUserManager::observeSessionEnd(
        kit::weakAction(weak, &XQLiveRoomMainController::leaveStackAfterSessionEnd)));
    tokens_.push_back(center.addObserver(kit::kDeviceOrientationDidChangeNotification, [](const kit::Notification&) {
        kit::log::debug("orientation " + std::to_string(currentDeviceOrientation()));
    }));
}

void XQLiveRoomMainController::setupBGLogo()
{
    auto root = view();
    root->setBackgroundColor(kRoomBackground);
    auto logo = kit::ImageView::createWithImage(kit::Image::named("23_bg_logo"));
    root->addSubview(logo);
    kit::makeConstraints(logo, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(root);
        // The logo reaches 34 points up behind the video: with a video height of 210 its top lies
        // at 176.
        make.top().equalTo(root).offset(videoHeight_ - 34);
    });
}

// Stacks the portrait layers from back to front as chat, header and gift layer. The chat fills the
// height below the video and is pinned by its bottom edge, the header by its top edge. Both of
// these constraints are kept in members, because the animations slide the views by changing their
// constants.
void XQLiveRoomMainController::setupPortraitFramework()
{
    auto root = view();
    auto self = std::static_pointer_cast<XQLiveRoomMainController>(shared_from_this());
    const kit::Size screen = kScreenSize();
    root->addSubview(portraitView_);
    kit::makeConstraints(portraitView_, [&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });

    privateInputController_->setTopViewController(self);
    groupInputController_->setTopViewController(self);
    addChildViewController(groupInputController_); // the chat's input bar follows the room's appearance
    auto chatView = groupInputController_->view();
    portraitView_->addSubview(chatView);
    // The anchors below are activated by hand, so the view must not also turn its autoresizing
    // mask into constraints, which would conflict with them.
    kit::AutoLayout::setTranslatesAutoresizingMaskIntoConstraints(*chatView, false);
    chatConstraint_ = kit::bottomAnchor(chatView).constraintEqualToAnchor(kit::bottomAnchor(portraitView_));
    kit::LayoutConstraint::activateConstraints({
        kit::leftAnchor(chatView).constraintEqualToAnchor(kit::leftAnchor(portraitView_)),
        chatConstraint_,
        kit::widthAnchor(chatView).constraintEqualToConstant(screen.width),
        kit::heightAnchor(chatView).constraintEqualToConstant(screen.height - videoHeight_),
    });
    interactPoolController_->setDelegate(self);
    // The pool sits inside the chat view, so it slides along whenever the chat is animated.
    chatView->addSubview(interactPoolController_->interactPoolView());

    headerController_->setDelegate(self);
    headerController_->consultingController()->setTopViewController(self);
    auto headerView = headerController_->view();
    portraitView_->addSubview(headerView);
    placeHeaderInPortrait();

    giftController_->setDelegate(self);
    auto giftView = giftController_->layerController().view();
    portraitView_->addSubview(giftView);
    kit::makeConstraints(giftView, [&](kit::ConstraintMaker& make) { make.edges().equalTo(portraitView_); });
}

// Created on first use, so callers need not care whether the full-screen layout exists yet. Code
// that only wants to close or hide the bar tests the member directly and so does not create one.
std::shared_ptr<XQChatReplyViewController> XQLiveRoomMainController::fullscreenReplyController()
{
    if (!fullscreenReplyController_)
        fullscreenReplyController_ = XQChatReplyViewController::init("和大家说点什么", false);
    return fullscreenReplyController_;
}

// Builds the whole full-screen layout ahead of time but hidden, so going full screen only swaps
// visibility and moves the header in. The reply view is added last and lies above the gift layer.
void XQLiveRoomMainController::setupFullScreenFramework()
{
    auto root = view();
    auto self = std::static_pointer_cast<XQLiveRoomMainController>(shared_from_this());
    fullscreenView_->setHidden(true);
    root->addSubview(fullscreenView_);
    kit::makeConstraints(fullscreenView_, [&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
    auto giftView = fullscreenGiftController_->layerController().view();
    fullscreenView_->addSubview(giftView);
    kit::makeConstraints(giftView, [&](kit::ConstraintMaker& make) { make.edges().equalTo(fullscreenView_); });
    fullscreenGiftController_->setDelegate(self);
    auto reply = fullscreenReplyController();
    fullscreenView_->addSubview(reply->view());
    kit::makeConstraints(reply->view(), [&](kit::ConstraintMaker& make) { make.edges().equalTo(fullscreenView_); });
    reply->setChatDelegate(self);
    reply->setDelegate(self);
    // The room applies the ban and the join itself (at the comment tap and at the send, with its own
    // messages), so the bar, which holds every text back until its host opens it, is opened for good.
    reply->setBlackListType(XQChatReplyViewController::XQChatBlacklistType::outList, "");
    // These two members, not the bar, hold the full-screen restriction. setupJoinedRoom and a ban
    // message change them, and the comment tap and the send test them together with haveJoined_.
    fullscreenBlackListType_ = XQChatBlacklistType::outList;
    fullscreenLimitMsg_.clear();
    reply->setTopViewController(self);
    reply->view()->setHidden(true);
}

// Slides header and chat in from outside the screen. Both constraints must already exist, so this
// runs after setupPortraitFramework.
void XQLiveRoomMainController::showEntranceAnimation(std::function<void()> completion)
{
    const double height = kScreenSize().height;
    // Start positions, with 0 as the resting place: on a screen 800 high with a video of 200, the
    // header starts 200 above its place and the chat 600 below it, just past the bottom edge.
    headerConstraint_->setConstant(-videoHeight_);
    chatConstraint_->setConstant(height - videoHeight_);
    auto header = kit::pop::SpringAnimation::animationWithPropertyNamed(kit::pop::kLayoutConstraintConstant);
    header->toValue = 0.0;
    header->springBounciness = 2;
    header->beginTime = kit::currentMediaTime() + 0.2;
    // Only the header's spring reports back, so completion runs once for the pair. The finished
    // flag is ignored, so an interrupted animation still leads on to the join.
    header->completionBlock = [completion](bool) {
        if (completion)
            completion();
    };
    kit::pop::addAnimation(*headerConstraint_, header, "headerBackAnimation");
    auto chat = kit::pop::SpringAnimation::animationWithPropertyNamed(kit::pop::kLayoutConstraintConstant);
    chat->toValue = 0.0;
    chat->springBounciness = 2;
    // The same delay as the header's, so both halves move together.
    chat->beginTime = kit::currentMediaTime() + 0.2;
    kit::pop::addAnimation(*chatConstraint_, chat, "chatBackAnimation");
}

void XQLiveRoomMainController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    // The bar belongs to the navigation controller and is shared with other screens, so it is
    // hidden on each appearance and restored in viewWillDisappear.
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(true);
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::lightContent);
    // The full-screen bar follows the keyboard from here on: it shows while its keyboard is up and
    // goes once it is down.
    fullscreenReplyController()->ownerWillAppear();
    headerController_->hideEffectView();
}

void XQLiveRoomMainController::viewWillDisappear(bool animated)
{
    XQViewController::viewWillDisappear(animated);
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false);
}

// A null parent means the screen has left its container, whether by a pop or by a rewritten stack,
// so the room is stopped here either way. A screen pushed on top leaves the parent in place and
// the room running.
void XQLiveRoomMainController::didMoveToParentViewController(kit::ViewController* parent)
{
    XQViewController::didMoveToParentViewController(parent);
    if (!parent)
        stopRoom();
}

// --- Navigation -------------------------------------------------------------------------------------------------

void XQLiveRoomMainController::uinifiedPush(const std::shared_ptr<kit::ViewController>& screen, bool animated)
{
    // Full screen is left first, so the new screen does not appear over the landscape layout.
    // Without a navigation controller or a screen, that is the only effect.
    needBePortrait();
    if (auto nav = navigationController(); nav && screen)
        nav->pushViewController(screen, animated);
}

// Works like uinifiedPush but presents from the navigation controller, so the room itself is not
// the presenter.
void XQLiveRoomMainController::uinifiedPresent(const std::shared_ptr<kit::ViewController>& screen, bool animated)
{
    needBePortrait();
    if (auto nav = navigationController(); nav && screen)
        nav->presentViewController(screen, animated);
}

// Only the vertical origin changes; the horizontal place and the size are carried over from the
// current frame.
void XQLiveRoomMainController::changeInteractView(double originY)
{
    const auto& pool = interactPoolController_->interactPoolView();
    kit::Rect frame = pool->frame();
    pool->setFrame({frame.x(), originY, frame.width(), frame.height()});
}

void XQLiveRoomMainController::enterUserInfo(const ATUsersModel& user)
{
    uinifiedPush(ScreenRouter::shared().make(XQMyPageRoute{.userInfo = user}), true);
}

void XQLiveRoomMainController::liveHeaderControllerWillEnterRankingList()
{
    XQAnalytics::recordEventVersion2Value("live", "rewardRank");
    uinifiedPush(ScreenRouter::shared().make(XQLiveRewardRankRoute{.room = roomModel()}), true);
}

void XQLiveRoomMainController::liveHeaderControllerWillLeaveRoom()
{
    leaveRoom();
}

// The viewer's way out: announce the departure, stop the heartbeat, then pop. The remaining
// cleanup follows in stopRoom when the pop removes the parent.
void XQLiveRoomMainController::leaveRoom()
{
    // Type 0 announces leaving, the counterpart of the 1 sent by setupLiveJoin. A viewer who never
    // joined has nothing to take back.
    if (haveJoined_)
        sendLive(XQIMType::AudienceInOut, XQLiveMsgAudienceInOutModel::initWithType(0, liveRoomCurrentUser()));
    XQAnalytics::recordEventVersion2Value("live", "closeLive");
    if (heartTimer_)
        heartTimer_->invalidate();
    auto nav = navigationController();
    if (!nav)
        return;
    auto stack = nav->viewControllers();
    if (stack.size() >= 2) {
        // Takes out the screen directly below, so a single pop skips it: home, loading, room
        // becomes home, room, and the pop lands on home.
        stack.erase(stack.end() - 2);
        nav->setViewControllers(stack, false);
    }
    nav->popViewControllerAnimated(true);
}

// Cuts the stack at the room, along with whatever lies above it: home, loading, room, profile
// becomes home. Nothing is sent and nothing is animated, unlike in leaveRoom.
void XQLiveRoomMainController::leaveStackAfterSessionEnd()
{
    auto nav = navigationController();
    if (!nav)
        return;
    auto stack = nav->viewControllers();
    // The room need not be on top, so it is looked up by identity. If it is no longer in the
    // stack, the stack is left alone.
    auto at = std::find(stack.begin(), stack.end(), shared_from_this());
    if (at == stack.end())
        return;
    // The test for begin comes first because there is no element before it to look at. A screen of
    // another type below the room stays.
    if (at != stack.begin() && std::dynamic_pointer_cast<XQLiveRoomTempViewController>(*(at - 1)))
        --at;
    stack.erase(at, stack.end());
    nav->setViewControllers(stack, false);
}

// Gives up what the room holds: timer, player, observers, alert and chat membership. Only the
// first call has an effect.
void XQLiveRoomMainController::stopRoom()
{
    if (stopped_)
        return;
    // Set before the cleanup, because processingMessage and a heartbeat answer still under way
    // test this flag and must not revive the room.
    stopped_ = true;
    if (heartTimer_)
        heartTimer_->invalidate();
    heartTimer_.reset();
    if (auto player = headerController_->player())
        player->pause();
    headerController_->removeNoticeObserving();
    groupInputController_->removeNoticeObserving();
    privateInputController_->removeNoticeObserving();
    for (const auto& gifts : {giftController_, fullscreenGiftController_})
        if (gifts)
            gifts->removeNoticeObserving();
    // Only a room that went through setupLiveJoin has these observers. The list of types must
    // match the one registered there, or an observer would stay behind.
    if (registered_)
        for (XQIMType type : {XQIMType::EnterConsultingMode, XQIMType::ForbidSpeaking, XQIMType::CloseConsultingMode,
                              XQIMType::LiveEnd})
            XQIMManager::shareInstance().removeObserver(this, type);
    registered_ = false;
    // The alert has a window of its own, which would otherwise stay above the next screen.
    if (alertWindow_)
        alertWindow_->hideWindow();
    tokens_.clear();
    // Tests haveJoined_ and not registered_: a viewer can close the room after joining the chat
    // but before the entrance animation ends, and must quit then too.
    if (haveJoined_)
        XQIMManager::shareInstance().quitLiveRoom();
}

// --- Joining and the heartbeat -----------------------------------------------------------------------------------

void XQLiveRoomMainController::sendLive(XQIMType type, XQLiveAttachment attachment)
{
    // The result callback is empty: the room carries on whether or not the notice was delivered,
    // and does not repeat it.
    XQIMManager::shareInstance().sendLiveDialog(XQIMCommonModel(type, std::move(attachment)), [](bool) {});
}

// Runs once the entrance animation is over and the chat is joined. It announces the viewer,
// subscribes to the four types that processingMessage handles, and only then applies the state the
// room already has.
void XQLiveRoomMainController::setupLiveJoin()
{
    sendLive(XQIMType::AudienceInOut, XQLiveMsgAudienceInOutModel::initWithType(1, liveRoomCurrentUser()));
    auto self = std::static_pointer_cast<XQLiveRoomMainController>(shared_from_this());
    for (XQIMType type : {XQIMType::EnterConsultingMode, XQIMType::ForbidSpeaking, XQIMType::CloseConsultingMode,
                          XQIMType::LiveEnd})
        XQIMManager::shareInstance().addObserver(self, type);
    // Tells stopRoom that there are observers to remove.
    registered_ = true;
    setupJoinedRoom();
}

// The stored value is the moment the ban began, not its end. A missing or non-numeric entry means
// no ban. The end is inclusive: with kSpeakBanSeconds at 1800, a ban stored at 1000 still runs at
// 2800.
bool XQLiveRoomMainController::speakBanRunning()
{
    auto& dict = dataSource()->modelDict();
    auto it = dict.find(kSpeakForbiddenKey);
    if (it == dict.end() || !it->second.json() || !it->second.json()->is_number())
        return false;
    const double banned = it->second.json()->get<double>();
    return kit::date::now() <= banned + kSpeakBanSeconds;
}

// Stores the present time over any earlier one, so a second ban starts the full period again. The
// save puts it where speakBanRunning looks on the next join.
void XQLiveRoomMainController::storeSpeakBan()
{
    dataSource()->modelDict()[kSpeakForbiddenKey] = kit::Object(kit::Json(kit::date::now()));
    dataSource()->save();
}

// Keeps the chat's top edge and the pool in step: an empty queue gives the space back to the chat,
// any other reserves the pool's height.
void XQLiveRoomMainController::refreshPool(const ATRoomDetailModel& detail)
{
    groupInputController_->setTopEdge(detail.solveQueue.empty() ? 0 : kInteractionPoolHeight);
    interactPoolController_->updateModels(detail.solveQueue);
}

// Brings the screen in line with the detail loaded before the join: speaking rights, gifts, queue,
// then a consultation that is already under way. Later changes come by message or heartbeat, which
// is why the timer starts last.
void XQLiveRoomMainController::setupJoinedRoom()
{
    // A running ban restricts both input bars and leaves the gift lists empty; the pool, the
    // consultation and the heartbeat go on.
    if (speakBanRunning()) {
        const std::string message = "你已被禁言" + std::to_string(30) + "分钟";
        groupInputController_->replyController()->setBlackListType(
            XQChatReplyViewController::XQChatBlacklistType::forbidSpeaking, message);
        // The full-screen bar itself stays open, so its ban is recorded here for the comment tap
        // and the send to check.
        fullscreenBlackListType_ = XQChatBlacklistType::forbidSpeaking;
        fullscreenLimitMsg_ = message;
    } else {
        groupInputController_->replyController()->setBlackListType(XQChatReplyViewController::XQChatBlacklistType::outList,
                                                                 "");
        giftController_->updateGifts(*roomDetailModel_);
        fullscreenGiftController_->updateGifts(*roomDetailModel_);
    }
    refreshPool(*roomDetailModel_);
    const ATKolModel& kol = roomModel().kol;
    // Status 1 means the host is in a consultation, the same reading as in updateRoomState.
    if (kol.status == 1) {
        auto q = std::make_shared<ATSolveModel>(kol.solve);
        if (isViewer(q->userInfo)) {
            // Must be set before the mode, because applyModeEffects passes myQuestion_ to the gift
            // layers while it applies myConsulting.
            myQuestion_ = q;
            setRoomMode(XQLiveRoomMode::myConsulting);
            headerController_->setCurrentQuestion(q);
        } else {
            startOthersConsulting(q);
            if (!historyMessages_.empty())
                headerController_->consultingController()->showMessagesBeforeJoined(historyMessages_);
        }
    }
    std::weak_ptr<XQLiveRoomMainController> weak =
        std::static_pointer_cast<XQLiveRoomMainController>(shared_from_this());
    // Repeats until invalidated. The weak capture keeps the timer from holding the room alive.
    heartTimer_ = kit::Timer::scheduled(kHeartInterval, true, [weak](kit::Timer&) {
        if (auto room = weak.lock())
            room->heartRequest();
    });
}

// A timer that was invalidated but not released, as after leaveRoom or showLiveEnd, counts as
// stopped too.
bool XQLiveRoomMainController::heartbeatRunning() const
{
    return heartTimer_ && heartTimer_->isValid();
}

// Asks for a fresh snapshot, so the room can catch up with changes no message told it about. The
// answer may come after the room has closed, hence the weak reference and the test of stopped_.
void XQLiveRoomMainController::heartRequest()
{
    std::weak_ptr<XQLiveRoomMainController> weak =
        std::static_pointer_cast<XQLiveRoomMainController>(shared_from_this());
    ATRoomSmallFacade().smallroomId(roomModel().roomId, [weak](std::shared_ptr<ATRoomSmallResult> result, auto, auto) {
        auto room = weak.lock();
        if (!room || room->stopped_)
            return;
        // A refusal or an answer without its room is a failed tick: the next one tries again.
        if (!result || result->status != 200 || result->data.room.roomId == 0)
            return;
        // Status 0 means the live is over. The check comes before the stored detail is replaced,
        // so an ended room goes straight to the end screen.
        if (result->data.room.status == 0) {
            room->showLiveEnd(result->data.room);
            return;
        }
        // Replaced before updateRoomState is called, since that method refreshes the pool from
        // this member and not from its argument.
        room->roomDetailModel_ = std::make_shared<ATRoomDetailModel>(result->data);
        room->headerController_->setRoomModel(std::make_shared<ATRoomModel>(room->roomDetailModel_->room));
        room->updateRoomState(room->roomDetailModel_->room);
    });
}

// Puts the end screen on top and then removes the room from beneath it, so going back does not
// return to a finished live. Removing the room from the stack also leads to stopRoom.
void XQLiveRoomMainController::showLiveEnd(const ATRoomModel& room)
{
    // Besides serving the comparison below, this reference keeps the room alive while it is taken
    // out of the stack.
    auto self = std::static_pointer_cast<XQLiveRoomMainController>(shared_from_this());
    uinifiedPush(XQLiveEndViewController::initWithRoom(std::make_shared<ATRoomModel>(room)), false);
    if (heartTimer_)
        heartTimer_->invalidate();
    auto nav = navigationController();
    if (!nav)
        return;
    auto stack = nav->viewControllers();
    // Only a room directly below the end screen is removed: home, room, end becomes home, end.
    // With another screen in between, the stack stays as it is.
    if (stack.size() >= 2 && stack[stack.size() - 2] == self) {
        stack.erase(stack.end() - 2);
        nav->setViewControllers(stack, false);
    }
}

// --- Consulting -----------------------------------------------------------------------------------------------

bool XQLiveRoomMainController::isViewer(const ATUsersModel& user) const
{
    // An id of 0 stands for no known user, so two users without an id do not count as the same
    // person.
    const int32_t viewer = liveRoomCurrentUser().userId;
    return viewer != 0 && user.userId == viewer;
}

// Shows a consultation learned from a snapshot rather than from a message. The question must not
// be null, since it is dereferenced for the header.
void XQLiveRoomMainController::startOthersConsulting(const std::shared_ptr<ATSolveModel>& q)
{
    headerController_->setCurrentQuestion(q);
    headerController_->setEnterConsulterModel(enterModelFrom(*q));
    othersQuestion_ = q;
    setRoomMode(XQLiveRoomMode::otherConsulting);
}

// The old mode is saved first, because the effects depend on whether the viewer's own consultation
// is being left. Setting the current mode again runs the effects again.
void XQLiveRoomMainController::setRoomMode(XQLiveRoomMode mode)
{
    const XQLiveRoomMode previous = roomMode_;
    roomMode_ = mode;
    applyModeEffects(previous);
}

// Passes the mode to both gift layers and the header, then takes the private chat away when the
// viewer's consultation ends or builds it when one begins. Before the view is loaded, the mode is
// passed on but no layout is touched.
void XQLiveRoomMainController::applyModeEffects(XQLiveRoomMode previous)
{
    for (const auto& gifts : {giftController_, fullscreenGiftController_}) {
        gifts->setRoomMode(roomMode_);
        // Rewards during the member's own consultation name it.
        if (roomMode_ == XQLiveRoomMode::myConsulting && myQuestion_)
            gifts->setQuestionApplied(*myQuestion_);
    }
    headerController_->setRoomMode(roomMode_);
    // The loaded check avoids creating the private chat's view merely to remove it.
    if (previous == XQLiveRoomMode::myConsulting && privateInputController_->isViewLoaded())
        privateInputController_->view()->removeFromSuperview();
    if (roomMode_ != XQLiveRoomMode::myConsulting || !isViewLoaded())
        return;
    // The private chat is placed in the portrait layout, so full screen has to be left first.
    needBePortrait();
    auto chat = privateInputController_->view();
    chat->removeFromSuperview();
    // Inserted right under the gift layer: the private chat covers the group chat, and gifts still
    // appear above it.
    portraitView_->insertSubviewBelowSubview(chat, giftController_->layerController().view());
    // This controller is not added as a child of the room, so its appearance callbacks are
    // triggered by hand.
    privateInputController_->beginAppearanceTransition(true, true);
    privateInputController_->endAppearanceTransition();
    const kit::Size screen = kScreenSize();
    kit::AutoLayout::setTranslatesAutoresizingMaskIntoConstraints(*chat, false);
    privateConstraint_ = kit::bottomAnchor(chat).constraintEqualToAnchor(kit::bottomAnchor(portraitView_));
    kit::LayoutConstraint::activateConstraints({
        kit::leftAnchor(chat).constraintEqualToAnchor(kit::leftAnchor(portraitView_)),
        privateConstraint_,
        kit::widthAnchor(chat).constraintEqualToConstant(screen.width),
        kit::heightAnchor(chat).constraintEqualToConstant(screen.height - videoHeight_),
    });
    privateInputController_->setRoomMode(roomMode_);
    const double down = screen.height - videoHeight_;
    std::weak_ptr<XQLiveRoomMainController> weak =
        std::static_pointer_cast<XQLiveRoomMainController>(shared_from_this());
    // Local copies, because the closures run later and the members may point elsewhere by then;
    // placeHeaderInPortrait, for one, replaces headerConstraint_.
    auto header = headerConstraint_, chatCons = chatConstraint_, privateCons = privateConstraint_;
    std::weak_ptr<kit::View> root = view();
    kit::ViewAnimation::animateWithDuration(
        0.25, 0, 0,
        [=] {
            // All three views slide out of sight and then spring back to 0 in the completion. On a
            // screen 800 high with a video of 200, the header goes to -200 and both chats go to
            // 600.
            header->setConstant(-videoHeight_);
            chatCons->setConstant(down);
            privateCons->setConstant(down);
            // A changed constant only moves a view at the next layout pass, so the pass has to
            // happen inside the animation block.
            if (auto v = root.lock())
                v->layoutIfNeeded();
        },
        [header, chatCons, privateCons](bool) {
            struct Back {
                std::shared_ptr<kit::LayoutConstraint> constraint;
                const char* key;
            };
            for (const Back& back : {Back{header, "headerBackAnimation"}, Back{chatCons, "chatBackAnimation"},
                                     Back{privateCons, "privateBackAnimation"}}) {
                auto spring = kit::pop::SpringAnimation::animationWithPropertyNamed(kit::pop::kLayoutConstraintConstant);
                spring->toValue = 0.0;
                kit::pop::addAnimation(*back.constraint, spring, back.key);
            }
        });
}

// Tells the viewer that the host ended the consultation. The change of mode is left to
// buttonTaped, so the room stays in the old mode until the button is pressed. A call made while
// the alert is up is dropped together with its action.
void XQLiveRoomMainController::showConsultingClosedAlert(std::function<void()> buttonTaped)
{
    // One alert at a time: a heartbeat that finds the host idle again leaves a shown one in place.
    if (alertWindow_ && alertWindow_->isShowing())
        return;
    alertWindow_ = XQAlertWindow::makeWithTitle(kHostClosedTitle, std::string(), "我知道了", std::move(buttonTaped));
    // The highest possible level puts the alert above the app's ordinary windows.
    alertWindow_->window()->setWindowLevel(std::numeric_limits<float>::max());
    alertWindow_->showWindow();
}

// Turns the pushed message into a question and enters the mode that fits its asker: myConsulting
// for the viewer, otherConsulting for anybody else.
void XQLiveRoomMainController::handleEnterConsulting(const XQIMCommonModel& model,
                                                     const XQLiveMsgEnterConsultingModel& payload)
{
    auto q = std::make_shared<ATSolveModel>();
    q->userInfo = payload.userInfo;
    q->question = payload.question;
    // The message's time becomes the question's time, which isStale later holds against
    // heartbeats: a consultation announced at 105 is not undone by a snapshot from 100.
    q->formatTime = std::to_string(model.time);
    q->solveId = static_cast<int32_t>(payload.solveId);
    if (isViewer(payload.userInfo)) {
        // Comes before the mode change, since the gift layers receive this question during it.
        myQuestion_ = q;
        headerController_->setCurrentQuestion(q);
        setRoomMode(XQLiveRoomMode::myConsulting);
        return;
    }
    setRoomMode(XQLiveRoomMode::otherConsulting);
    headerController_->setCurrentQuestion(q);
    headerController_->setEnterConsulterModel(enterModelFrom(*q));
    othersQuestion_ = q;
}

void XQLiveRoomMainController::handleCloseConsulting(const XQLiveMsgCloseConsultingModel& payload)
{
    // Only the host, or the asker of the running consultation, closes it, and only that one.
    const std::shared_ptr<ATSolveModel>& current =
        roomMode_ == XQLiveRoomMode::myConsulting ? myQuestion_ : othersQuestion_;
    // An absent sender has id 0, which must match neither the host nor an asker whose id is
    // missing as well.
    const int32_t sender = payload.userInfo.userId;
    const bool fromHost = sender != 0 && sender == roomModel().kol.userInfo.userId;
    const bool fromAsker = current && sender != 0 && sender == current->userInfo.userId;
    if (!current || payload.solveId != current->solveId || !(fromHost || fromAsker))
        return;
    std::weak_ptr<XQLiveRoomMainController> weak =
        std::static_pointer_cast<XQLiveRoomMainController>(shared_from_this());
    // Type 0 in the viewer's own consultation brings up the alert. The viewer's own closing sends
    // type 1 and has already switched the mode, so it needs none.
    if (roomMode_ == XQLiveRoomMode::myConsulting && payload.type == 0) {
        lastQuestion_ = myQuestion_;
        showConsultingClosedAlert([weak] {
            auto room = weak.lock();
            if (!room)
                return;
            // The question is dropped only after the mode has changed, when nothing needs it any
            // more.
            room->setRoomMode(XQLiveRoomMode::audience);
            room->myQuestion_.reset();
        });
    }
    if (roomMode_ == XQLiveRoomMode::otherConsulting) {
        // Kept before the reset below, because the end time still has to be written to it.
        lastQuestion_ = othersQuestion_;
        setRoomMode(XQLiveRoomMode::audience);
        othersQuestion_.reset();
    }
    // Stamps the question with the time it ended, so an older snapshot cannot reopen it: after an
    // end at 205, updateRoomState ignores a snapshot from 200 and accepts one from 206. While the
    // alert is up, this is the same object as myQuestion_, so its time moves too.
    if (lastQuestion_)
        lastQuestion_->formatTime = nowSecondsText();
}

// Picks the handler by payload and category together; a message in which the two disagree is
// ignored. After stopRoom nothing is handled.
void XQLiveRoomMainController::processingMessage(const XQIMCommonModel& model)
{
    if (stopped_)
        return;
    if (auto* enter = std::get_if<XQLiveMsgEnterConsultingModel>(&model.attachment);
        enter && model.category() == XQIMType::EnterConsultingMode) {
        handleEnterConsulting(model, *enter);
        return;
    }
    if (std::holds_alternative<XQLiveMsgLiveEndModel>(model.attachment) && model.category() == XQIMType::LiveEnd) {
        // Works on a copy with status 0, the value the heartbeat also takes for an ended live, so
        // the stored room is not altered.
        auto ended = roomModel();
        ended.status = 0;
        showLiveEnd(ended);
        return;
    }
    if (auto* ban = std::get_if<XQLiveMsgForbidModel>(&model.attachment);
        ban && model.category() == XQIMType::ForbidSpeaking) {
        // Only a ban on this viewer matters here; one without a user id or for another member
        // changes nothing.
        if (ban->userInfo.userId != 0 && ban->userInfo.userId == KQUserManager::sharedInstance().getUserInfo().userId) {
            storeSpeakBan();
            // Takes effect at the next comment tap or send, which both test these members.
            fullscreenBlackListType_ = XQChatBlacklistType::forbidSpeaking;
            fullscreenLimitMsg_ = "你已被禁言";
        }
        return;
    }
    if (auto* close = std::get_if<XQLiveMsgCloseConsultingModel>(&model.attachment);
        close && model.category() == XQIMType::CloseConsultingMode)
        handleCloseConsulting(*close);
}

// Reconciles the mode with a heartbeat snapshot. Any host status but 1 ends a running
// consultation; status 1 starts somebody else's, replaces the viewer's, or resumes the viewer's
// own. A stale snapshot returns before anything is changed, the pool included.
void XQLiveRoomMainController::updateRoomState(const ATRoomModel& r)
{
    const ATKolModel& kol = r.kol;
    std::weak_ptr<XQLiveRoomMainController> weak =
        std::static_pointer_cast<XQLiveRoomMainController>(shared_from_this());
    if (kol.status != 1) {
        if (othersQuestion_ && roomMode_ == XQLiveRoomMode::otherConsulting) {
            if (isStale(r, othersQuestion_))
                return;
            setRoomMode(XQLiveRoomMode::audience);
        }
        if (myQuestion_ && roomMode_ == XQLiveRoomMode::myConsulting) {
            if (isStale(r, myQuestion_))
                return;
            // The mode changes only when the viewer confirms, so following heartbeats come through
            // here again; the alert already on screen absorbs them.
            showConsultingClosedAlert([weak] {
                if (auto room = weak.lock())
                    room->setRoomMode(XQLiveRoomMode::audience);
            });
        }
    } else {
        auto q = std::make_shared<ATSolveModel>(kol.solve);
        if (roomMode_ == XQLiveRoomMode::audience && !isViewer(q->userInfo)) {
            // lastQuestion_ carries the time its consultation ended. While it is null nothing
            // counts as stale, so the first consultation is accepted.
            if (isStale(r, lastQuestion_))
                return;
            startOthersConsulting(q);
        }
        if (roomMode_ == XQLiveRoomMode::myConsulting && !isViewer(q->userInfo)) {
            if (isStale(r, myQuestion_))
                return;
            // The closure holds the new question, so it is still at hand when the viewer presses
            // the button, however much later that is.
            showConsultingClosedAlert([weak, q] {
                auto room = weak.lock();
                if (!room)
                    return;
                room->myQuestion_.reset();
                room->startOthersConsulting(q);
            });
        }
        // Resumes the viewer's consultation from audience and from otherConsulting alike. It is
        // skipped when already in that mode, so a heartbeat does not replay the slide animation.
        if (roomMode_ != XQLiveRoomMode::myConsulting && isViewer(q->userInfo)) {
            myQuestion_ = q;
            headerController_->setCurrentQuestion(q);
            setRoomMode(XQLiveRoomMode::myConsulting);
        }
    }
    // Reads the queue from the stored detail, which heartRequest replaced just before this call.
    refreshPool(*roomDetailModel_);
}

// Closes the viewer's own consultation from this side and returns to audience at once, with no
// alert.
void XQLiveRoomMainController::liveHeaderControllerWillCloseConsulting()
{
    if (!myQuestion_ || roomMode_ != XQLiveRoomMode::myConsulting)
        return;
    // Sent before the reset below, because the message needs the question's solveId.
    sendLive(XQIMType::CloseConsultingMode,
             XQLiveMsgCloseConsultingModel::initWithType(1, myQuestion_->solveId, liveRoomCurrentUser()));
    myQuestion_.reset();
    setRoomMode(XQLiveRoomMode::audience);
}

// A successful application enters the consultation directly, without waiting for a room message.
// Should one for this viewer arrive later, handleEnterConsulting replaces the question with its
// own data.
void XQLiveRoomMainController::giftViewControllerDidApplySucceed(std::shared_ptr<ATSolveModel> question)
{
    myQuestion_ = question;
    headerController_->setCurrentQuestion(question);
    setRoomMode(XQLiveRoomMode::myConsulting);
}

// Makes room for the pool before adding the entry, since the queue may have been empty and the top
// edge 0.
void XQLiveRoomMainController::enterInteractPool(const ATSolveQueueModel& queued)
{
    groupInputController_->setTopEdge(kInteractionPoolHeight);
    interactPoolController_->appendModel(queued);
}

// Shows the viewer's own gift locally in the header and the group chat. A message with no gift in
// it is ignored.
void XQLiveRoomMainController::giftViewControllerDidPayForGift(const XQIMCommonModel& message)
{
    auto* gift = std::get_if<XQLiveMsgGiftModel>(&message.attachment);
    if (!gift)
        return;
    headerController_->processingMessage(message);
    groupInputController_->processingMessage(message);
    // The private chat shows only gifts of type 1, and only while the viewer's own consultation is
    // running.
    if (roomMode_ == XQLiveRoomMode::myConsulting && gift->type == 1)
        privateInputController_->processingMessage(message);
}

void XQLiveRoomMainController::giftViewControllerDidPayForLeaving(const XQIMCommonModel& message)
{
    headerController_->processingMessage(message);
}

// Takes a refused gift back from the header; the chats are not touched.
void XQLiveRoomMainController::giftViewControllerRewardRefused(const XQIMCommonModel& message)
{
    if (auto* gift = std::get_if<XQLiveMsgGiftModel>(&message.attachment))
        headerController_->takeBackGift(*gift);
}

// --- Full screen ------------------------------------------------------------------------------------------------

void XQLiveRoomMainController::liveHeaderControllerWillChangeScreenDirection()
{
    setFullScreen(!fullScreen_);
}

// Does nothing in portrait, so callers need no check of their own, and neither the forced rotation
// nor the analytics event happens needlessly.
void XQLiveRoomMainController::needBePortrait()
{
    if (fullScreen_)
        setFullScreen(false);
}

// Closes the input of the layout being left, turns the device, then swaps the layouts and tells
// the header. Ending the edit comes first because the portrait view is hidden later on and its
// keyboard should not outlive it.
void XQLiveRoomMainController::setFullScreen(bool fullScreen)
{
    if (fullScreen) {
        // Nothing of the portrait input stays open; the question panel closes.
        if (auto chat = groupInputController_->replyController(); chat && chat->inputTextIsFirstResponder())
            chat->cancelEdit();
        giftController_->cancelApplyConsulting();
    } else {
        if (fullscreenReplyController_ && fullscreenReplyController_->inputTextIsFirstResponder())
            fullscreenReplyController_->cancelEdit();
        fullscreenGiftController_->cancelApplyConsulting();
    }
    fullScreen_ = fullScreen;
    // Raised only for the forced turn below and lowered right after it.
    shouldRotate_ = true;
    XQAnalytics::recordEventVersion2Value("live", fullScreen ? "fullScreen" : "closeFullScreen");
    if (fullScreen) {
        // Setting the orientation the device already reports would be no change, so it is moved
        // away first: 3 goes to 1 and then back to 3.
        if (currentDeviceOrientation() == kRoomDeviceLandscape)
            setDeviceOrientation(kRoomDevicePortrait);
        setDeviceOrientation(kRoomDeviceLandscape);
    } else {
        if (currentDeviceOrientation() == kRoomDevicePortrait)
            setDeviceOrientation(kRoomDeviceLandscape);
        setDeviceOrientation(kRoomDevicePortrait);
    }
    shouldRotate_ = false;
    ajustUIWithFullScreen(fullScreen);
    headerController_->setFullScreen(fullScreen);
}

// Moves the single header view into the other layout and swaps which container is visible. Before
// the view is loaded there is nothing to move, as viewDidLoad starts in portrait.
void XQLiveRoomMainController::ajustUIWithFullScreen(bool fullScreen)
{
    if (!isViewLoaded())
        return;
    auto headerView = headerController_->view();
    headerView->removeFromSuperview();
    if (fullScreen) {
        // This constraint was activated by hand and is not among those that remakeConstraints
        // replaces, so it is switched off separately.
        if (headerConstraint_)
            headerConstraint_->setActive(false);
        portraitView_->setHidden(true);
        fullscreenView_->setHidden(false);
        // The header fills the screen here, so it has to lie under the gift layer or it would
        // cover it.
        fullscreenView_->insertSubviewBelowSubview(headerView, fullscreenGiftController_->layerController().view());
        kit::remakeConstraints(headerView, [&](kit::ConstraintMaker& make) { make.edges().equalTo(fullscreenView_); });
        view()->layoutIfNeeded();
        return;
    }
    portraitView_->setHidden(false);
    fullscreenView_->setHidden(true);
    // Restores the order from setup, with the header above the group chat and below the gift
    // layer.
    portraitView_->insertSubviewAboveSubview(headerView, groupInputController_->view());
    placeHeaderInPortrait();
    view()->layoutIfNeeded();
}

// The header's place in portrait: left and top on the portrait view (the top kept for the
// springs), the screen's width by the video's height. Full screen remakes them.
void XQLiveRoomMainController::placeHeaderInPortrait()
{
    auto headerView = headerController_->view();
    // This runs again on each return from full screen. Without switching the old constraint off,
    // two would fix the header's top at once, perhaps with different constants.
    if (headerConstraint_)
        headerConstraint_->setActive(false);
    kit::remakeConstraints(headerView, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(portraitView_);
        make.size().equalTo(kit::Size{kScreenSize().width, videoHeight_});
    });
    // A new object with constant 0, so the header comes back at its resting place and later
    // animations must use the member's current value.
    headerConstraint_ = kit::topAnchor(headerView).constraintEqualToAnchor(kit::topAnchor(portraitView_));
    headerConstraint_->setActive(true);
}

// Makes room for the consultation window: 25 points when it is aside, otherwise half the screen's
// width plus 25, so a width of 800 gives -425.
void XQLiveRoomMainController::liveHeaderControllerDidMoveConsultingWindow(bool aside)
{
    fullscreenGiftController_->bottomViewAnimateOffset(aside ? -25 : -(kScreenSize().width * 0.5 + 25));
}

void XQLiveRoomMainController::giftViewControllerWillComment()
{
    // A restricted member is told why instead of getting the keyboard.
    if (fullscreenBlackListType_ != XQChatBlacklistType::outList || !haveJoined_) {
        // A missing join takes precedence over a ban, so its text is shown even if a ban message
        // is stored.
        KQUtil::showText(haveJoined_ ? fullscreenLimitMsg_ : std::string("加入聊天失败"), view());
        return;
    }
    auto reply = fullscreenReplyController();
    // Shown by hand for the first focus; after that replyViewControllerKeyboardPopUp hides it when
    // the keyboard goes down.
    reply->view()->setHidden(false);
    reply->replyBecomeFirstResponseder();
}

void XQLiveRoomMainController::giftViewControllerDidClickRecharge()
{
    needBePortrait();
}

// Ties the bar's visibility to the keyboard, so ending the edit elsewhere also hides the bar. The
// height is not needed.
void XQLiveRoomMainController::replyViewControllerKeyboardPopUp(bool up, double)
{
    if (fullscreenReplyController_)
        fullscreenReplyController_->view()->setHidden(!up);
}

// Checks the right to speak again, because a ban may have arrived after the keyboard opened. A
// refused text is not sent, and the bar closes.
void XQLiveRoomMainController::chatReplyViewControllerDidSendText(const std::string& text)
{
    if (fullscreenBlackListType_ != XQChatBlacklistType::outList || !haveJoined_) {
        KQUtil::showText(haveJoined_ ? fullscreenLimitMsg_ : std::string("加入聊天失败"), view());
        if (fullscreenReplyController_)
            fullscreenReplyController_->cancelEdit();
        return;
    }
    XQIMCommonModel message(XQIMType::CommonChat, XQLiveMsgDialogModel::initWithContent(text, liveRoomCurrentUser()));
    // The viewer's text is shown in the header and the group chat before it is sent, so it appears
    // without waiting for the server.
    headerController_->processingMessage(message);
    groupInputController_->processingMessage(message);
    XQIMManager::shareInstance().sendLiveDialog(message, [](bool) {});
    if (fullscreenReplyController_)
        fullscreenReplyController_->cancelEdit();
    XQAnalytics::recordEventVersion2Value("live", "videoCommment");
}
